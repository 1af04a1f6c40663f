#pragma once
// Notes one note block longer than the note reader follows, as a writer
// without the limit (an older program) left them in a family file: the
// program's own writers stop at the limit, so the extra block is linked by
// hand after a chain filled to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "ORV3.h"

// Gives individual or marriage rin (type) of the open file such notes; the
// text of the block past the limit, which no read gives back.
inline std::string MakeNotesOverLong(std::int32_t rin, int type) {
  ORV3& e = *CurrentDatabase->engine;
  EXPECT_GT(DbSetNotes(rin, std::string(NoteChains::kMaxChainText, 'n'), 0, 0, type), 0);
  std::uint8_t block[orv::NoteBlockRec::kSize] = {};
  std::int32_t last = 0;
  for (std::int32_t b = e.Notes().GetFirstNoteBlock(rin, type);
       b > 0 && e.Records().ReadRaw(orv::RecordKind::NoteBlock, b, block);
       b = orv::GetI32(block))
    last = b;
  const std::int32_t extra = e.Notes().NewNoteBlock(false, rin);
  EXPECT_GT(extra, 0);
  const std::string tail(orv::NoteBlockRec::kTextSize, 'z');
  std::uint8_t rec[orv::NoteBlockRec::kSize] = {};
  orv::PutI32(rec + 4, last);
  orv::PutI32(rec + 8, rin);
  std::copy(tail.begin(), tail.end(), rec + 12);
  EXPECT_EQ(e.Records().WriteRaw(orv::RecordKind::NoteBlock, extra, rec), 1);
  EXPECT_EQ(e.Records().ReadRaw(orv::RecordKind::NoteBlock, last, block), 1);
  orv::PutI32(block, extra);
  EXPECT_EQ(e.Records().WriteRaw(orv::RecordKind::NoteBlock, last, block), 1);
  return tail;
}
