// Bytes in record slots that no record uses (after the highest number of
// their kind) are no record, whatever they hold: a check reports them, one
// repair clears them and says so, the next check finds nothing, no record
// is made up and every record of the family is as it was. One damaged byte
// at each field of the first unused slot, a damaged sector and a block of
// garbage of each kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "OpenFamilyFixture.h"
#include "RecordDescriptions.h"
#include "StringStore.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

const RecordKind kDamagedKinds[] = {
    RecordKind::Individual, RecordKind::Marriage,      RecordKind::FamilyLink, RecordKind::Citation,
    RecordKind::NoteBlock,  RecordKind::IndividualExt, RecordKind::SourceExt};

class CheckRepairUnusedSlotsTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(Engine()));
    TakeClean();
  }
  // What the family holds now is the clean state the damage is measured by.
  void TakeClean() {
    highest.clear();
    for (const RecordKind kind : orv::kEveryRecordKind)
      highest.push_back(Engine().Records().Highest(kind));
    records = Records();
    live = LiveRecords();
    ASSERT_EQ(DbCloseCurrent(), 1);
    clean = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }

  // The live records as the record calls give them: individuals and
  // marriages by their number walks, and every kind's live numbers.
  std::vector<std::vector<std::int32_t>> LiveRecords() {
    std::vector<std::vector<std::int32_t>> out;
    for (const int query : {db::kQueryIndividuals, db::kQueryMarriages}) {
      out.emplace_back();
      for (std::int32_t r = Engine().Calls().GetRIN(0, query, db::kWalkNextOrSame);
           r > 0 && out.back().size() < 10000; r = Engine().Calls().GetRIN(r, query, db::kWalkNext))
        out.back().push_back(r);
    }
    for (const RecordKind kind : orv::kEveryRecordKind) {
      out.emplace_back();
      for (std::int32_t r = 1; r <= Engine().Records().Highest(kind); ++r)
        if (Engine().Records().IsLive(kind, r) == 1) out.back().push_back(r);
    }
    return out;
  }

  // Every record up to the highest number of each kind, as stored.
  std::vector<std::vector<std::uint8_t>> Records() {
    std::vector<std::vector<std::uint8_t>> out;
    for (const RecordKind kind : orv::kEveryRecordKind)
      for (std::int32_t r = 1; r <= Engine().Records().Highest(kind); ++r) {
        std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
        Engine().Records().ReadRaw(kind, r, bytes.data());
        out.push_back(std::move(bytes));
      }
    return out;
  }
  unsigned long Check(int repair) {
    const unsigned long found = checkruns::OnCurrent(family, reportPath, repair);
    report = ReadAll(reportPath);
    return found;
  }
  // Writes bytes over the closed clean file at their offsets and opens it.
  void Patch(std::int64_t at, const std::string& bytes) {
    ASSERT_EQ(DbCloseCurrent(), 1);
    std::string file = clean;
    file.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
    WriteAll(family, file);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // The damage is found by a check and a repair alike, mended by at most
  // repairs repairs, and leaves the family's records and numbers as they
  // were; the file ends up as clean as before the damage.
  void ExpectClearedAndNothingMadeUp(const std::string& what, int repairs) {
    SCOPED_TRACE(what);
    const unsigned long found = Check(0);
    EXPECT_GT(found, 0u) << "not found";
    const std::string checkReport = report;
    EXPECT_EQ(Check(1), found) << "check:\n" << checkReport << "\nrepair:\n" << report;
    for (int n = 1; n < repairs && Check(0) != 0; ++n) Check(1);
    EXPECT_EQ(Check(0), 0u) << report;
    for (std::size_t k = 0; k < std::size(orv::kEveryRecordKind); ++k)
      EXPECT_EQ(Engine().Records().Highest(orv::kEveryRecordKind[k]), highest[k]) << "kind " << k;
    EXPECT_TRUE(Records() == records) << "a record changed";
    EXPECT_TRUE(LiveRecords() == live) << "the live records differ";
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string after = ReadAll(family);
    EXPECT_TRUE(after.size() == clean.size() &&
                after.substr(orv::kBlocksOffset) == clean.substr(orv::kBlocksOffset))
        << "the blocks differ from the family's before the damage";
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // File offset of the first slot after the highest number of a kind.
  std::int64_t FirstUnused(RecordKind kind) {
    return Engine().Records().LocateRecord(kind, Engine().Records().Highest(kind) + 1);
  }
  static std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
  }

  // One byte of each value in turn at each offset of a table: every byte
  // of the first word, then one byte of each further word (at each place of
  // the word in turn), so that every field is met; 1 to go on.
  bool DamageEachField(std::int64_t at, int size, const std::string& what) {
    const std::uint8_t values[] = {116, 1, 0xff};
    for (int offset = 0; offset < size; ++offset) {
      const int word = offset / 4;
      if (word > 0 && offset % 4 != word % 4) continue;
      const std::uint8_t value = values[word % 3];
      Patch(at + offset, std::string(1, static_cast<char>(value)));
      ExpectClearedAndNothingMadeUp(
          what + " byte " + std::to_string(offset) + " = " + std::to_string(value), 1);
      if (HasFailure()) return false;
    }
    return true;
  }

  // Deleted records of five kinds below their highest numbers, made by the
  // program's own deletes.
  std::vector<std::pair<RecordKind, std::int32_t>> DeleteOneOfEachKind() {
    auto& calls = Engine().Calls();
    auto& records = Engine().Records();
    CIndividualRecord person;
    person.surname = "Elm";
    EXPECT_EQ(calls.AddRecord(db::kIndividual, false, &person), 9);
    EXPECT_EQ(calls.AddRecord(db::kIndividual, false, &person), 10);
    CMarriageRecord marriage;
    EXPECT_EQ(calls.AddRecord(db::kMarriage, false, &marriage), 4);
    EXPECT_EQ(calls.AddRecord(db::kMarriage, false, &marriage), 5);
    const std::int32_t link = records.Highest(RecordKind::FamilyLink) + 1;
    EXPECT_GT(Engine().Families().DLLSETORV3RELATION(9, 0, db::kRelParents, 5), 0);
    EXPECT_GT(Engine().Families().DLLSETORV3RELATION(10, 0, db::kRelParents, 5), 0);
    const std::int32_t citation = Engine().Owners().NewCitation(false, 1, 9, db::kOwnerIndividual);
    EXPECT_GT(Engine().Owners().NewCitation(false, 1, 10, db::kOwnerIndividual), citation);
    CSourceRecord source;
    source.title = "Will";
    EXPECT_EQ(calls.AddRecord(db::kSource, false, &source), 3);
    EXPECT_EQ(calls.AddRecord(db::kSource, false, &source), 4);
    // The individual takes its family link and citation with it.
    auto& deletes = Engine().Deletes();
    EXPECT_EQ(deletes.DeleteIndividual(9), 1);
    EXPECT_EQ(deletes.DeleteMarriage(4), 1);
    EXPECT_EQ(deletes.DeleteSource(3), 1);
    const std::pair<RecordKind, std::int32_t> deleted[] = {{RecordKind::Individual, 9},
                                                           {RecordKind::Marriage, 4},
                                                           {RecordKind::FamilyLink, link},
                                                           {RecordKind::Citation, citation},
                                                           {RecordKind::Source, 3}};
    return {std::begin(deleted), std::end(deleted)};
  }

  std::vector<std::int32_t> highest;
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<std::vector<std::int32_t>> live;
  std::string clean, report;
  std::string reportPath = dir.File("checkfix.rpt");
};

// One byte in each 4-byte word of the first unused slot of each kind (so in
// every field), at each place of the word in turn, and every byte of the
// first word, where the kinds keep their status; three values in turn.
TEST_F(CheckRepairUnusedSlotsTest, ADamagedByteInTheFirstUnusedSlotIsCleared) {
  for (const RecordKind kind : kDamagedKinds) {
    const std::int64_t slot = FirstUnused(kind);
    ASSERT_GE(slot, 0) << "kind " << static_cast<int>(kind);
    if (!DamageEachField(slot, orv::LayoutOf(kind).size, orv::LayoutOf(kind).name)) return;
  }
}

// A deleted record below the highest number is a free slot whatever one
// damaged byte makes of it: a broken deleted mark does not make it a record
// (it stays on its delete chain), any other stray byte is cleared.
TEST_F(CheckRepairUnusedSlotsTest, ADamagedByteInADeletedSlotIsCleared) {
  const auto deleted = DeleteOneOfEachKind();
  ASSERT_FALSE(HasFailure());
  auto& records = Engine().Records();
  // (The free note blocks come after the records of the other kinds.)
  for (const auto& [kind, r] : deleted) {
    ASSERT_EQ(records.IsLive(kind, r), -1) << orv::LayoutOf(kind).name;
    ASSERT_LT(r, records.Highest(kind)) << orv::LayoutOf(kind).name;
  }
  // A shorter note frees the long note's later blocks, below the highest.
  ASSERT_EQ(Engine().Notes().SetNotes(1, "Short now.", 0, false, db::kIndividual), 1);
  // In the order a repair that mends the list gives it.
  ASSERT_TRUE(Engine().Notes().RebuildFreeList());
  const std::int32_t freeNote = Engine().Blocks().Head().I32(orv::kHeadNoteFreeHead);
  ASSERT_GT(freeNote, 0);
  ASSERT_LT(freeNote, records.Highest(RecordKind::NoteBlock));
  TakeClean();
  // A broken mark is told as such, and the slot is read as no record.
  Patch(Engine().Records().LocateRecord(RecordKind::Individual, 9), "t");
  EXPECT_EQ(Check(0), 1u) << report;
  EXPECT_NE(report.find("Individual 9 is on the delete chain but its deleted mark is damaged."),
            std::string::npos)
      << report;
  EXPECT_EQ(Engine().Records().IsLive(RecordKind::Individual, 9), 1)
      << "a report-only check wrote, or its reading outlived it";
  for (const auto& [kind, r] : deleted)
    if (!DamageEachField(Engine().Records().LocateRecord(kind, r), orv::LayoutOf(kind).size,
                         std::string("deleted ") + orv::LayoutOf(kind).name))
      return;
  DamageEachField(Engine().Records().LocateRecord(RecordKind::NoteBlock, freeNote),
                  orv::LayoutOf(RecordKind::NoteBlock).size, "free note block");
}

// The deleted record at the head of a delete chain with its mark damaged:
// a new record is added at the end, not over it, and the chain is left as
// it was, so that one repair finds the slot through the chain and marks it
// deleted again, keeping the new record.
TEST_F(CheckRepairUnusedSlotsTest, ADamagedMarkAtAChainsHeadIsNotReusedAndIsRepaired) {
  const auto deleted = DeleteOneOfEachKind();
  ASSERT_FALSE(HasFailure());
  TakeClean();
  CIndividualRecord person;
  person.surname = "Ash";
  CMarriageRecord marriage;
  CSourceRecord source;
  source.title = "Deed";
  const struct {
    RecordKind kind;
    int type;
    RecordRef record;
  } rows[] = {{RecordKind::Individual, db::kIndividual, &person},
              {RecordKind::Marriage, db::kMarriage, &marriage},
              {RecordKind::Source, db::kSource, &source}};
  for (const auto& row : rows) {
    const orv::RecordLayout& layout = orv::LayoutOf(row.kind);
    SCOPED_TRACE(layout.name);
    const std::int32_t head = Engine().Blocks().Head().I32(layout.chainHeadField);
    ASSERT_GT(head, 0);
    const std::int64_t at = Engine().Records().LocateRecord(row.kind, head);
    const std::int32_t next = Engine().Records().Highest(row.kind) + 1;
    Patch(at + orv::MarkOf(row.kind).offset, "t");
    EXPECT_EQ(Engine().Calls().AddRecord(row.type, true, row.record), next);
    EXPECT_EQ(Engine().Blocks().Head().I32(layout.chainHeadField), head);
    EXPECT_EQ(Check(1), 1u) << report;
    std::string name = layout.name;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    EXPECT_NE(report.find(name + " " + std::to_string(head) +
                          " is on the delete chain but its deleted mark is damaged. Marked "
                          "deleted. (FIXED)"),
              std::string::npos)
        << report;
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Engine().Records().IsLive(row.kind, head), -1);
    EXPECT_EQ(Engine().Records().IsLive(row.kind, next), 1);
    if (HasFailure()) return;
  }
}

// The bytes after the last slot of a block full of records are no record
// either: a stray byte there is told and cleared by one repair.
TEST_F(CheckRepairUnusedSlotsTest, ADamagedByteAfterTheLastSlotOfAFullBlockIsCleared) {
  auto& calls = Engine().Calls();
  auto& records = Engine().Records();
  const auto fill = [&](RecordKind kind, int type, auto record) {
    while (records.Highest(kind) < orv::LayoutOf(kind).perBlock)
      ASSERT_GT(calls.AddRecord(type, false, &record), 0);
  };
  CIndividualRecord person;
  person.surname = "Elm";
  fill(RecordKind::Individual, db::kIndividual, person);
  fill(RecordKind::Marriage, db::kMarriage, CMarriageRecord{});
  CSourceRecord source;
  source.title = "Will";
  fill(RecordKind::Source, db::kSource, source);
  CRepositoryRecord repository;
  repository.name = "Town Hall";
  fill(RecordKind::Repository, db::kRepository, repository);
  while (records.Highest(RecordKind::Citation) < orv::LayoutOf(RecordKind::Citation).perBlock)
    ASSERT_GT(Engine().Owners().NewCitation(false, 1, 3, db::kOwnerIndividual), 0);
  TakeClean();
  for (const RecordKind kind : {RecordKind::Individual, RecordKind::Marriage, RecordKind::Source,
                                RecordKind::Repository, RecordKind::Citation}) {
    const orv::RecordLayout& layout = orv::LayoutOf(kind);
    ASSERT_EQ(Engine().Records().Highest(kind), layout.perBlock);
    const std::int64_t tailAt =
        Engine().Records().LocateRecord(kind, layout.perBlock) + layout.size;
    const int tail = orv::kBlockSize - layout.perBlock * layout.size;
    const std::uint8_t values[] = {116, 1, 0xff};
    for (const int offset : {0, 1, tail / 2, tail - 1}) {
      const std::uint8_t value = values[offset % 3];
      Patch(tailAt + offset, std::string(1, static_cast<char>(value)));
      ExpectClearedAndNothingMadeUp(std::string(layout.name) + " tail byte " +
                                        std::to_string(offset) + " = " + std::to_string(value),
                                    1);
      if (HasFailure()) return;
    }
  }
}

// A sector of garbage over the unused slots of each kind's block, and a
// whole block of garbage allocated to each kind after its records.
TEST_F(CheckRepairUnusedSlotsTest, GarbageInUnusedSlotsAndBlocksIsCleared) {
  for (const RecordKind kind : kDamagedKinds) {
    const orv::RecordLayout& layout = orv::LayoutOf(kind);
    const std::int64_t slot = FirstUnused(kind);
    ASSERT_GE(slot, 0);
    // The sector: from the first 512-byte boundary after the slot, within
    // the slots of its block.
    const std::int64_t block =
        orv::kBlocksOffset + (slot - orv::kBlocksOffset) / orv::kBlockSize * orv::kBlockSize;
    const std::int64_t slotsEnd = block + std::int64_t{layout.perBlock} * layout.size;
    const std::int64_t sector = (slot + 511) / 512 * 512;
    const std::int64_t length = std::min<std::int64_t>(512, slotsEnd - sector);
    if (length > 0) {
      Patch(sector, Garbage(static_cast<std::size_t>(length), 7 + static_cast<unsigned>(kind)));
      ExpectClearedAndNothingMadeUp(std::string(layout.name) + " sector", 2);
      if (HasFailure()) return;
    }
  }
  const std::string original = clean;
  for (const RecordKind kind : kDamagedKinds) {
    const orv::RecordLayout& layout = orv::LayoutOf(kind);
    // A second block of the kind, made as a new record there would make it.
    const std::int32_t inFirst = layout.perBlock;
    ASSERT_EQ(DbCloseCurrent(), 1);
    WriteAll(family, original);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(Engine().Blocks().EnsureRecordBlocks(inFirst + 1, layout.blockType, layout.perBlock),
              1);
    const std::int64_t second = Engine().Records().LocateRecord(kind, inFirst + 1);
    ASSERT_GE(second, 0);
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string grown = ReadAll(family);
    std::string damaged = grown;
    damaged.replace(static_cast<std::size_t>(second), orv::kBlockSize,
                    Garbage(orv::kBlockSize, 100 + static_cast<unsigned>(kind)));
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    clean = grown;
    ExpectClearedAndNothingMadeUp(std::string(layout.name) + " block", 2);
    if (HasFailure()) return;
  }
}

// The string stores: bytes after the last entry of a full names block and
// after the write position of each store's newest block are no name. One
// damaged byte at each offset of an entry's head and in steps through the
// rest is told and cleared by one repair; neither the open nor the repair
// takes it for an entry.
TEST_F(CheckRepairUnusedSlotsTest, ADamagedByteInTheUnusedSpaceOfAStringStoreIsCleared) {
  // Long surnames fill the first names block so that a second one is begun.
  const std::int32_t firstNext = Engine().Blocks().Head().I32(orv::kHeadNameNext);
  const std::int64_t firstBlock =
      orv::kBlocksOffset + (firstNext - orv::kBlocksOffset) / orv::kBlockSize * orv::kBlockSize;
  for (int i = 0; Engine().Blocks().Head().I32(orv::kHeadNameNext) < firstBlock + orv::kBlockSize;
       ++i) {
    ASSERT_LT(i, 200);
    CIndividualRecord person;
    person.surname = std::string(180, static_cast<char>('a' + i % 26)) + std::to_string(i);
    person.texts2[0] = "Rev";  // a text of the other-name store
    ASSERT_GT(Engine().Calls().AddRecord(db::kIndividual, false, &person), 0);
  }
  TakeClean();
  // The first block's entries, in file order, end where its unused space begins.
  std::int64_t firstUnused = firstBlock;
  while (firstBlock + orv::kBlockSize - firstUnused >= orv::kEntryMaxSize) {
    const std::size_t text = static_cast<std::size_t>(firstUnused + orv::kEntryText);
    const std::size_t length = clean.find('\0', text) - text;
    if (length == 0) break;
    firstUnused += orv::kEntryText + static_cast<std::int64_t>(length) + 1;
  }
  ASSERT_GT(firstUnused, firstNext);
  struct Area {
    const char* what;
    std::int64_t from, end;
  };
  std::vector<Area> areas = {{"full names block", firstUnused, firstBlock + orv::kBlockSize}};
  for (const auto& [what, next, end] :
       {std::tuple("newest names block", orv::kHeadNameNext, orv::kHeadNameBlockEnd),
        std::tuple("newest other-names block", orv::kHeadOtherNameNext,
                   orv::kHeadOtherNameBlockEnd)}) {
    const orv::FileHead& head = Engine().Blocks().Head();
    ASSERT_GT(head.I32(end) - head.I32(next), orv::kEntryMaxSize) << what;
    areas.push_back({what, head.I32(next), head.I32(end)});
  }
  const std::uint8_t values[] = {116, 1, 0xff};
  for (const Area& area : areas) {
    for (std::int64_t at = area.from, step = 0; at < area.end;
         at += at - area.from < orv::kEntryText + 2 ? 1 : 97, ++step) {
      const std::uint8_t value = values[step % 3];
      Patch(at, std::string(1, static_cast<char>(value)));
      ExpectClearedAndNothingMadeUp(std::string(area.what) + " byte " +
                                        std::to_string(at - area.from) + " = " +
                                        std::to_string(value),
                                    1);
      if (HasFailure()) return;
    }
    // A sector of garbage where the next entry would go reads as entries
    // only to what does not check their links.
    const std::int64_t length = std::min<std::int64_t>(512, area.end - area.from);
    for (const unsigned seed : {3u, 4u}) {
      Patch(area.from, Garbage(static_cast<std::size_t>(length), seed));
      ExpectClearedAndNothingMadeUp(std::string(area.what) + " garbage " + std::to_string(seed), 2);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
