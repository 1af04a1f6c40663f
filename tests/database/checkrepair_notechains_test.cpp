// Note chains of two records that share blocks (as an edit cut short on a
// full disk once left them): Check finds them, one repair parts them, each
// record keeps its own text up to where its chain ran into the other's (or
// whole, where its own first block is still there to be linked again),
// and a second check finds nothing. Afterwards writing one record's notes
// leaves the other's alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "CitationRecord.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MarriedCouple.h"
#include "NoteLinkJudge.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "WriteFaultRun.h"

using orv::RecordKind;

namespace {

// A text whose every note block holds one piece of 244 characters, so that
// a chain cut after k blocks reads as the first k pieces.
std::string Pieces(const std::string& who, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string piece = who + " piece " + std::to_string(i) + " ";
    piece.resize(orv::NoteBlockRec::kTextSize, static_cast<char>('a' + i));
    text += piece;
  }
  return text;
}

// Whose notes are whose: an individual (its RIN) or the marriage.
enum Owner { kFirst, kSecond, kMarriage };

struct Sharing {
  const char* name;
  Owner loser, keeper;
  int keptBlocks;  // of the loser's chain, from its first
  // Makes the loser's chain run into the keeper's, given both chains.
  std::function<void(ORV3&, const std::vector<std::int32_t>& loser,
                     const std::vector<std::int32_t>& keeper)>
      damage;
  // The loser's own chain, whose first block no longer has its record's
  // field naming it, is given back whole.
  bool ownChainBack = false;
};

// Sets a link of a note block (0 next, 4 previous) as damage would.
void SetBlockLink(ORV3& e, std::int32_t block, int field, std::int32_t value) {
  std::uint8_t rec[orv::NoteBlockRec::kSize];
  ASSERT_EQ(e.Records().ReadRaw(RecordKind::NoteBlock, block, rec), 1);
  orv::PutI32(rec + field, value);
  ASSERT_EQ(e.Records().WriteRaw(RecordKind::NoteBlock, block, rec), 1);
}

void SetNext(ORV3& e, std::int32_t block, std::int32_t next) { SetBlockLink(e, block, 0, next); }

// Sets a link field of a record as damage would.
void PutLink(ORV3& e, RecordKind kind, std::int32_t r, int field, std::int32_t value) {
  std::uint8_t rec[orv::SourceRec::kSize];  // room for the largest record here
  ASSERT_EQ(e.Records().ReadRaw(kind, r, rec), 1);
  orv::PutI32(rec + field, value);
  ASSERT_EQ(e.Records().WriteRaw(kind, r, rec), 1);
}

// Block's chain goes on in another's at next, and the block that followed
// it no longer names it as the block before (the edit that left the
// chains so had given it back): nothing shows where the chain went on.
void RunInto(ORV3& e, const std::vector<std::int32_t>& chain, std::size_t at, std::int32_t next) {
  SetNext(e, chain[at], next);
  std::uint8_t rec[orv::NoteBlockRec::kSize];
  ASSERT_EQ(e.Records().ReadRaw(RecordKind::NoteBlock, chain[at + 1], rec), 1);
  orv::PutI32(rec + 4, 0);
  ASSERT_EQ(e.Records().WriteRaw(RecordKind::NoteBlock, chain[at + 1], rec), 1);
}

const Sharing kSharings[] = {
    {"TailRunsIntoAnothersChain", kFirst, kSecond, 3,
     [](ORV3& e, const auto& loser, const auto& keeper) { RunInto(e, loser, 2, keeper[1]); }},
    {"MarriageRunsIntoAnIndividual", kMarriage, kFirst, 1,
     [](ORV3& e, const auto& loser, const auto& keeper) { RunInto(e, loser, 0, keeper[3]); }},
    {"TwoRecordsNameOneFirstBlock", kSecond, kFirst, 0,
     [](ORV3& e, const auto&, const auto& keeper) {
       PutLink(e, RecordKind::Individual, 2, 226, keeper[0]);
     },
     true},
};

class SharedNoteChainsTest : public OpenFamilyFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_EQ(AddMarriedCouple(), 1);
    for (Owner o : {kFirst, kSecond, kMarriage}) {
      texts.push_back(Pieces(kNames[o], 5 - o));
      ASSERT_GT(DbSetNotes(o == kMarriage ? 1 : o + 1, texts[o], 0, 0, Type(o)), 0);
    }
  }

  static int Type(Owner o) { return o == kMarriage ? db::kMarriage : db::kIndividual; }
  static std::int32_t Number(Owner o) { return o == kMarriage ? 1 : o + 1; }
  std::string Notes(Owner o) { return DbGetNotes(Number(o), 0, Type(o), 0, 1, 0); }
  std::vector<std::int32_t> Chain(Owner o) {
    std::vector<std::int32_t> blocks;
    std::uint8_t rec[orv::NoteBlockRec::kSize];
    for (std::int32_t b = CurrentDatabase->engine->Notes().GetFirstNoteBlock(Number(o), Type(o));
         b > 0 && CurrentDatabase->engine->Records().ReadRaw(RecordKind::NoteBlock, b, rec);
         b = orv::GetI32(rec))
      blocks.push_back(b);
    return blocks;
  }
  // Opens the family file with bytes as its contents.
  void OpenAs(const std::string& bytes) {
    WriteAll(family, bytes);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  unsigned long Check(int repair) {
    const std::string reportPath = dir.File("checkfix.rpt");
    CDatabaseChecker checker(family, reportPath, *CurrentDatabase, repair);
    EXPECT_EQ(checker.Run(), 1);
    checker.Finish();
    report = ReadAll(reportPath);
    return checker.ProblemCount();
  }

  static constexpr const char* kNames[] = {"Ash", "Birch", "Wedding"};
  std::vector<std::string> texts;
  std::string report;
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
};

TEST_P(SharedNoteChainsTest, OneRepairPartsTheChainsKeepingEachText) {
  const Sharing& s = kSharings[GetParam()];
  const std::vector<std::int32_t> lost = Chain(s.loser), kept = Chain(s.keeper);
  ASSERT_GE(lost.size(), 3u);
  ASSERT_GE(kept.size(), 4u);
  s.damage(*CurrentDatabase->engine, lost, kept);
  if (HasFatalFailure()) return;

  const std::string kinds[] = {"Individual 1", "Individual 2", "Marriage 1"};
  const std::int32_t junction = s.keptBlocks == 0 ? kept[0] : Chain(s.loser)[s.keptBlocks];
  const std::string line = "The notes of " + kinds[s.loser] + " run into the notes of " +
                           kinds[s.keeper] + " at note block " + std::to_string(junction) + ".";
  EXPECT_GT(Check(0), 0u);
  EXPECT_NE(report.find(line + "\n"), std::string::npos) << report;
  EXPECT_GT(Check(1), 0u);
  EXPECT_NE(report.find(line + "  Ended the notes of " + kinds[s.loser] + " before it. (FIXED)"),
            std::string::npos)
      << report;
  EXPECT_EQ(Check(0), 0u) << report;

  const std::string keptText = texts[s.keeper];
  const std::string lostText =
      s.ownChainBack
          ? texts[s.loser]
          : texts[s.loser].substr(0, std::size_t{orv::NoteBlockRec::kTextSize} * s.keptBlocks);
  EXPECT_EQ(Notes(s.keeper), keptText);
  EXPECT_EQ(Notes(s.loser), lostText);
  // Writing one record's notes leaves the other's as they are.
  ASSERT_GT(DbSetNotes(Number(s.keeper), "Written again.", 0, 0, Type(s.keeper)), 0);
  EXPECT_EQ(Notes(s.loser), lostText);
  if (s.keptBlocks > 0 || s.ownChainBack) {
    ASSERT_GT(DbSetNotes(Number(s.loser), "Also again.", 0, 0, Type(s.loser)), 0);
    EXPECT_EQ(Notes(s.keeper), "Written again.");
  }
  EXPECT_EQ(Check(0), 0u) << report;
}

std::string SharingName(const ::testing::TestParamInfo<int>& info) {
  return kSharings[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Sharings, SharedNoteChainsTest,
                         ::testing::Range(0, static_cast<int>(std::size(kSharings))), SharingName);

}  // namespace

#include "OverLongNotes.h"

namespace {

// A chain longer than the note reader follows is named by Check, which
// cuts nothing of it.
class OverLongNoteChainTest : public SharedNoteChainsTest {};

TEST_F(OverLongNoteChainTest, CheckNamesTheChain) {
  MakeNotesOverLong(2, db::kIndividual);
  const std::size_t blocks = Chain(kSecond).size();
  ASSERT_EQ(blocks, NoteChains::kMaxChainBlocks + 1);
  EXPECT_GT(Check(0), 0u);
  EXPECT_NE(report.find("The notes of Individual 2 take 32001 note blocks; the program reads "
                        "only the first 32000.\n"),
            std::string::npos)
      << report.substr(0, 2000);
  EXPECT_GT(Check(1), 0u);
  EXPECT_EQ(Chain(kSecond).size(), blocks);
}

// A link to the next block damaged into a number no block has: the block
// that followed still names it as the one before and the same owner, so one
// repair links it again and the note stays whole.
class NoteNextLinkTest : public SharedNoteChainsTest {};

TEST_F(NoteNextLinkTest, ADamagedLinkToTheNextBlockIsFollowedByTheBackLinks) {
  const std::vector<std::int32_t> chain = Chain(kFirst);
  ASSERT_GE(chain.size(), 3u);
  SetNext(*CurrentDatabase->engine, chain[1], 0x5A5A);
  EXPECT_GT(Check(0), 0u);
  EXPECT_GT(Check(1), 0u);
  EXPECT_NE(report.find("Note block " + std::to_string(chain[1]) + " does not lead to block " +
                        std::to_string(chain[2]) + ", which follows it. Linked again. (FIXED)"),
            std::string::npos)
      << report;
  EXPECT_EQ(Check(0), 0u) << report;
  EXPECT_EQ(Notes(kFirst), texts[kFirst]);
}

// A next link set to 0, past the last block or to its own block cuts a
// chain short at a full block: the blocks after it still name the owner and
// the cut block before them. A read tells the cut once (a link of 0 too,
// since the blocks after it still follow the cut block by their back links)
// and shows the whole text, its blocks as the note judge places them. A text
// written over it then goes on: the chain is linked as placed and written
// over, its other blocks freed, and Check finds nothing left. A chain whose
// last block is full with nothing after it (every chain here) takes each
// change without a word.
TEST_F(NoteNextLinkTest, ANextLinkCutShortIsReadAndWrittenOverAsTheJudgePlacesIt) {
  enum Cut { kZero, kPastTheLast, kItself };
  const struct {
    Owner owner;
    std::size_t cutAfter;
    Cut to;
  } kCuts[] = {{kFirst, 0, kZero},         {kFirst, 2, kZero},       {kMarriage, 0, kZero},
               {kSecond, 1, kZero},        {kFirst, 0, kPastTheLast}, {kFirst, 2, kItself},
               {kMarriage, 0, kPastTheLast}, {kSecond, 1, kItself}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& cut : kCuts) {
    SCOPED_TRACE(std::string(kNames[cut.owner]) + " cut after block " +
                 std::to_string(cut.cutAfter) + " by " + std::to_string(cut.to));
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    const std::vector<std::int32_t> chain = Chain(cut.owner);
    ASSERT_GT(chain.size(), cut.cutAfter + 1);
    const std::int32_t next =
        cut.to == kZero          ? 0
        : cut.to == kPastTheLast ? CurrentDatabase->engine->Records().Highest(
                                       orv::RecordKind::NoteBlock) + 1
                                 : chain[cut.cutAfter];
    ASSERT_NO_FATAL_FAILURE(SetNext(*CurrentDatabase->engine, chain[cut.cutAfter], next));
    const std::string damaged = ReadAll(family);
    boxes.Clear();
    EXPECT_EQ(Notes(cut.owner), texts[cut.owner]);
    EXPECT_EQ(Notes(cut.owner), texts[cut.owner]);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text,
              res::FormatString(cut.owner == kMarriage ? res::kIdsMarriageNotesBrokenOff
                                                       : res::kIdsIndividualNotesBrokenOff,
                                {std::to_string(Number(cut.owner)),
                                 std::to_string(chain[cut.cutAfter])}) +
                  " " + res::LoadString(res::kIdsNoteTextShownAsPlaced) + "\n\n" +
                  res::LoadString(res::kIdsWhatToDoNext));
    boxes.Clear();
    const std::string whole = texts[cut.owner] + "Written over.";
    EXPECT_GT(DbSetNotes(Number(cut.owner), whole, 0, 0, Type(cut.owner)), 0);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    EXPECT_NE(ReadAll(family), damaged);
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Notes(cut.owner), whole);
    for (const Owner other : {kFirst, kSecond, kMarriage})
      if (other != cut.owner) {
        EXPECT_EQ(Notes(other), texts[other]);
      }
    // Its full last block with nothing after it reads without a word and
    // takes an appended text.
    boxes.Clear();
    ASSERT_GT(DbSetNotes(Number(cut.owner), "Appended.", 1, 0, Type(cut.owner)), 0);
    EXPECT_EQ(Notes(cut.owner), whole + "Appended.");
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}

// A record's notes field damaged to name no block: the chain's first block
// still names its owner's number. When one record of that number can own
// it, one repair links it again and the text is whole; when records of
// several kinds could (a block does not say its owner's kind), the text is
// never freed: the individual's notes take it and the report names the
// others. A deleted record of the number holds no notes field (a delete
// frees its notes in its own edit), so it never takes the chain from the
// one live record that could own it. Either way a second check finds
// nothing and the other records keep their notes.
class LostNoteHeadTest : public SharedNoteChainsTest {};

TEST_F(LostNoteHeadTest, AFirstBlockNoFieldNamesIsLinkedToAnOwnerAndNeverFreed) {
  const struct {
    const char* name;
    Owner cleared;
    bool anotherOwner;  // a marriage of the individual's number, without notes
    const char* line;
    bool deletedOwner = false;  // that marriage deleted again
  } cases[] = {
      {"individual 2", kSecond, false, "starts the notes of Individual 2"},
      {"individual 1 beside marriage 1's notes", kFirst, false, "starts the notes of Individual 1"},
      {"individual 2 beside a marriage 2", kSecond, true,
       "they may be Individual 2's notes or Marriage 2's notes."},
      {"individual 2 beside a deleted marriage 2", kSecond, true,
       "starts the notes of Individual 2, but its notes field does not name it.", true},
  };
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    if (c.anotherOwner) {
      ASSERT_EQ(DbSetRelation(1, 0, db::kRelHusband, 0), 2);
      if (c.deletedOwner) {
        ASSERT_EQ(DbDeleteRecord(2, db::kMarriage), 1);
      }
    }
    ORV3& e = *CurrentDatabase->engine;
    std::uint8_t rec[orv::IndividualRec::kSize];
    const std::int32_t who = Number(c.cleared);
    ASSERT_EQ(e.Records().ReadRaw(RecordKind::Individual, who, rec), 1);
    ASSERT_GT(orv::GetI32(rec + 226), 0);
    orv::PutI32(rec + 226, 0);
    ASSERT_EQ(e.Records().WriteRaw(RecordKind::Individual, who, rec), 1);

    EXPECT_GT(Check(0), 0u);
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
    EXPECT_GT(Check(1), 0u);
    EXPECT_EQ(report.find("Freed"), std::string::npos) << report;
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Notes(c.cleared), texts[c.cleared]);
    for (const Owner other : {kFirst, kSecond, kMarriage})
      if (other != c.cleared) {
        EXPECT_EQ(Notes(other), texts[other]) << kNames[other];
      }
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// A notes field one byte of which was damaged so that it names no block
// still tells whose lost chain it named. The chain goes back to that record
// even where another record of the number could hold it (individual 1
// without notes beside marriage 1) or a deleted record of the number may
// have left it.
TEST_F(LostNoteHeadTest, AFieldSetToZeroAsInvalidStillTellsWhoseChainItNamed) {
  const struct {
    const char* name;
    Owner damaged;
    bool firstWithoutNotes;   // individual 1's notes taken away first
    bool deletedMarriageTwo;  // a marriage 2 added and deleted again
  } cases[] = {{"marriage 1 beside individual 1 without notes", kMarriage, true, false},
               {"individual 2 beside a deleted marriage 2", kSecond, false, true}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : cases)
    for (const int byte : {0, 1, 2}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", byte " << byte);
      ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
      if (c.firstWithoutNotes) {
        ASSERT_EQ(DbDeleteNotes(1, db::kIndividual), 1);
      }
      if (c.deletedMarriageTwo) {
        ASSERT_EQ(DbSetRelation(1, 0, db::kRelHusband, 0), 2);
        ASSERT_EQ(DbDeleteRecord(2, db::kMarriage), 1);
      }
      const RecordKind kind = c.damaged == kMarriage ? RecordKind::Marriage : RecordKind::Individual;
      const int field = c.damaged == kMarriage ? 89 : 226;
      const std::int32_t first = Chain(c.damaged).at(0);
      PutLink(*CurrentDatabase->engine, kind, Number(c.damaged), field, first ^ (0x5A << (8 * byte)));
      EXPECT_GT(Check(0), 0u);
      EXPECT_GT(Check(1), 0u);
      EXPECT_NE(report.find("Note block " + std::to_string(first) + " starts the notes of " +
                            (c.damaged == kMarriage ? "Marriage 1" : "Individual 2")),
                std::string::npos)
          << report;
      EXPECT_EQ(Check(0), 0u) << report;
      EXPECT_EQ(Notes(c.damaged), texts[c.damaged]);
      EXPECT_EQ(Notes(kFirst), c.firstWithoutNotes ? std::string() : texts[kFirst]);
      for (const Owner other : {kSecond, kMarriage})
        if (other != c.damaged) {
          EXPECT_EQ(Notes(other), texts[other]) << kNames[other];
        }
      ASSERT_EQ(DbClose(), 1);
    }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// A notes field damaged to name no block at all (below 0, or far past the
// last block), beside a record of the number whose field reads 0: the one
// damaged field explains the lost chain, the 0 needs no damage, so the
// chain goes back to the damaged field's record.
TEST_F(LostNoteHeadTest, AFieldThatNamesNoBlockTakesItsChainBeforeAnEmptyField) {
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const std::int32_t value : {-1, -9, std::numeric_limits<std::int32_t>::min(), 0x40000000})
    for (const Owner damaged : {kFirst, kMarriage}) {
      const Owner empty = damaged == kFirst ? kMarriage : kFirst;
      SCOPED_TRACE(::testing::Message() << kNames[damaged] << "'s notes field set to " << value);
      ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
      ASSERT_EQ(DbDeleteNotes(Number(empty), Type(empty)), 1);
      const std::int32_t first = Chain(damaged).at(0);
      PutLink(*CurrentDatabase->engine,
              damaged == kMarriage ? RecordKind::Marriage : RecordKind::Individual,
              Number(damaged), damaged == kMarriage ? 89 : 226, value);
      EXPECT_GT(Check(1), 0u);
      EXPECT_NE(report.find("Note block " + std::to_string(first) + " starts the notes of " +
                            (damaged == kMarriage ? "Marriage 1" : "Individual 1")),
                std::string::npos)
          << report;
      EXPECT_EQ(Check(0), 0u) << report;
      EXPECT_EQ(Notes(damaged), texts[damaged]);
      EXPECT_EQ(Notes(empty), std::string());
      ASSERT_EQ(DbClose(), 1);
    }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// A notes field damaged to name a block of the free list: the free list is
// not the record's chain. One repair clears the field and links the
// record's own first block again, whole; the free blocks stay free, and
// notes written afterwards into them leave the record's notes alone.
TEST_F(LostNoteHeadTest, AFieldThatNamesAFreeBlockGetsItsOwnChainBack) {
  const struct {
    const char* name;
    Owner damaged;
    std::size_t freed;  // which block of the first individual's freed chain
  } cases[] = {{"individual 2, the free list's head", kSecond, 4},
               {"individual 2, a block inside the free list", kSecond, 2},
               {"marriage 1, the free list's last block", kMarriage, 0}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    ORV3& e = *CurrentDatabase->engine;
    const std::vector<std::int32_t> freed = Chain(kFirst);
    ASSERT_EQ(freed.size(), 5u);
    ASSERT_EQ(DbDeleteNotes(1, db::kIndividual), 1);
    ASSERT_EQ(e.Blocks().Head().I32(orv::kHeadNoteFreeHead), freed.back());
    const std::int32_t own = Chain(c.damaged).at(0);
    const RecordKind kind = c.damaged == kMarriage ? RecordKind::Marriage : RecordKind::Individual;
    const int field = c.damaged == kMarriage ? 89 : 226;
    const std::int32_t block = freed[c.freed];
    PutLink(e, kind, Number(c.damaged), field, block);
    EXPECT_GT(Check(1), 0u);
    EXPECT_NE(report.find("start at note block " + std::to_string(block) + ", a free block."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Note block " + std::to_string(own) + " starts the notes of " +
                          (c.damaged == kMarriage ? "Marriage 1" : "Individual 2")),
              std::string::npos)
        << report;
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Notes(c.damaged), texts[c.damaged]);
    EXPECT_EQ(e.Blocks().Head().I32(orv::kHeadNoteFreeHead), freed.back());
    ASSERT_GT(DbSetNotes(1, texts[kFirst], 0, 0, db::kIndividual), 0);
    for (const Owner o : {kFirst, kSecond, kMarriage}) EXPECT_EQ(Notes(o), texts[o]) << kNames[o];
    EXPECT_EQ(Check(0), 0u) << report;
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// A chain named by an event's notes field (as files from elsewhere hold) is
// that event's: Check neither frees it nor gives it to its owner's notes.
TEST_F(LostNoteHeadTest, AChainAnEventNamesIsLeftToTheEvent) {
  ORV3& e = *CurrentDatabase->engine;
  const std::vector<std::int32_t> chain = Chain(kSecond);
  ASSERT_FALSE(chain.empty());
  std::uint8_t rec[orv::IndividualRec::kSize];
  ASSERT_EQ(e.Records().ReadRaw(RecordKind::Individual, 2, rec), 1);
  orv::PutI32(rec + 22 + 30, chain[0]);  // the birth's notes
  orv::PutI32(rec + 226, 0);
  ASSERT_EQ(e.Records().WriteRaw(RecordKind::Individual, 2, rec), 1);
  Check(1);
  EXPECT_EQ(report.find("Note block " + std::to_string(chain[0])), std::string::npos) << report;
  ASSERT_EQ(e.Records().ReadRaw(RecordKind::Individual, 2, rec), 1);
  EXPECT_EQ(orv::GetI32(rec + 226), 0);
  EXPECT_EQ(orv::GetI32(rec + 52), chain[0]);
  std::string text;
  ASSERT_GT(e.Notes().ReadNoteChain(chain[0], text), 0);
  EXPECT_EQ(text, texts[kSecond]);
}

// Individual 2's death (it holds a place) with notes of its own, as files
// from elsewhere hold them, beside his own notes; then its notes field
// damaged. Check tells the damage once, not again as an invalid pointer of
// the record, and one Repair gives the death its notes back whole, leaving
// everyone else's as they were.
TEST_F(LostNoteHeadTest, ADamagedNotesFieldOfAnEventIsToldOnceAndMended) {
  constexpr int kDeathNotes = 98 + 30;
  ORV3& e = *CurrentDatabase->engine;
  CIndividualRecord person;
  ASSERT_EQ(DbGetRecord(2, db::kIndividual, &person), 1);
  person.death.place[0] = "Uppsala";
  ASSERT_EQ(DbUpdateRecord(2, db::kIndividual, &person), 1);
  // His notes become the death's, and he is given notes again.
  const std::vector<std::int32_t> death = Chain(kSecond);
  ASSERT_GE(death.size(), 3u);
  PutLink(e, RecordKind::Individual, 2, kDeathNotes, death[0]);
  PutLink(e, RecordKind::Individual, 2, 226, 0);
  const std::string own = "Sl\xE4kt \xC5sa i Uppsala.";
  ASSERT_GT(DbSetNotes(2, own, 0, 0, db::kIndividual), 0);
  ASSERT_EQ(Check(0), 0u) << report;
  const std::string b0 = std::to_string(death[0]);
  const std::int32_t firstOfFirst = Chain(kFirst)[0];
  const struct {
    const char* name;
    std::int32_t value;
    std::vector<std::string> lines;  // the Repair's, each said once
  } cases[] = {
      {"0", 0,
       {"Note block " + b0 + " starts the notes of Individual 2, but its notes field does not "
        "name it. Linked again."}},
      {"one past the last block", e.Records().Highest(RecordKind::NoteBlock) + 1,
       {"Note block " + b0 + " starts the notes of Individual 2, but its notes field does not "
        "name it. Linked again."}},
      {"another owner's block", firstOfFirst,
       {"The notes of Individual 2 run into the notes of Individual 1 at note block " +
            std::to_string(firstOfFirst) + ".  Ended the notes of Individual 2 before it.",
        "Note block " + b0 + " starts the notes of Individual 2, but its notes field does not "
        "name it. Linked again."}},
      {"the middle of its own chain", death[1],
       {"The Death Notes of Individual 2 start at note block " + b0 +
        ", but its Death Notes field names note block " + std::to_string(death[1]) +
        ", in their middle. Linked again."}},
  };
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    ORV3& opened = *CurrentDatabase->engine;
    PutLink(opened, RecordKind::Individual, 2, kDeathNotes, c.value);
    EXPECT_EQ(Check(0), c.lines.size()) << report;
    EXPECT_EQ(Check(1), c.lines.size()) << report;
    for (const std::string& line : c.lines) {
      const std::size_t at = report.find(line + " (FIXED)\n");
      EXPECT_NE(at, std::string::npos) << line << "\n" << report;
      EXPECT_EQ(report.find(line, at + 1), std::string::npos) << line << "\n" << report;
    }
    EXPECT_EQ(Check(0), 0u) << report;
    std::uint8_t rec[orv::IndividualRec::kSize];
    ASSERT_EQ(opened.Records().ReadRaw(RecordKind::Individual, 2, rec), 1);
    EXPECT_EQ(orv::GetI32(rec + kDeathNotes), death[0]);
    std::string text;
    ASSERT_GT(opened.Notes().ReadNoteChain(death[0], text), 0);
    EXPECT_EQ(text, texts[kSecond]);
    EXPECT_EQ(Notes(kSecond), own);
    EXPECT_EQ(Notes(kFirst), texts[kFirst]);
    EXPECT_EQ(Notes(kMarriage), texts[kMarriage]);
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// A family's first notes written in a batch without undo (as an import
// writes them), with each write failing in turn: a family whose notes field
// could not be written names no block, so no block is left with the text
// under the family's number. Individual 2, who shares the number and has no
// notes, gains no text from the Repair, whether the family stays or is
// taken out again as a failed import takes out what it stored.
TEST_F(LostNoteHeadTest, NotesWhoseFamilyCouldNotNameThemAreLeftToNoOneElse) {
  ASSERT_EQ(DbSetRelation(1, 0, db::kRelHusband, 0), 2);
  ASSERT_EQ(DbDeleteNotes(2, db::kIndividual), 1);
  const std::string text = "Sl\xE4kt \xC5sa flyttade tv\xE5 g\xE5nger.";
  const auto write = [&] {
    DbBeginBatch();
    const bool set = DbSetNotes(2, text, 0, 0, db::kMarriage) > 0;
    return DbEndBatch() == 1 && set ? 1 : 0;
  };
  for (const bool takenOut : {false, true}) {
    SCOPED_TRACE(takenOut ? "the family taken out" : "the family kept");
    WriteFaultRun run(family);
    ASSERT_EQ(run.Whole(write), 1);
    ASSERT_EQ(DbGetNotes(2, 0, db::kMarriage, 0, 1, 0), text);
    int lost = 0;
    run.EachFault(write, [&](const std::string&, int) {
      if (DbGetNotes(2, 0, db::kMarriage, 0, 1, 0) == text) return;
      ++lost;
      // A delete the family's damage refuses leaves it, as the import then
      // says.
      if (takenOut) (void)DbDeleteRecord(2, db::kMarriage);
      Check(1);
      EXPECT_EQ(Notes(kSecond), "") << report;
    });
    EXPECT_GT(lost, 0);
    run.Restore();
  }
}

}  // namespace

namespace {

// A letter of a note block's text damaged to zero: the note would read only
// up to it. Check names the block; one repair keeps the letters after it and
// shows the lost one as '?'; the other blocks of the chain are untouched.
struct LostLetter {
  const char* name;
  std::size_t block;   // of the first individual's chain
  std::size_t letter;  // in that block's text
};

const LostLetter kLostLetters[] = {
    {"FirstLetterOfTheNote", 0, 0},
    {"FirstLetterOfALaterBlock", 2, 0},
    {"ALetterInsideABlock", 1, 100},
};

class NoteLostLetterTest : public SharedNoteChainsTest {};

TEST_P(NoteLostLetterTest, IsNamedAndTheRestOfTheTextKept) {
  const LostLetter& l = kLostLetters[GetParam()];
  const std::vector<std::int32_t> chain = Chain(kFirst);
  ASSERT_GT(chain.size(), l.block);
  ORV3& e = *CurrentDatabase->engine;
  std::uint8_t rec[orv::NoteBlockRec::kSize];
  ASSERT_EQ(e.Records().ReadRaw(RecordKind::NoteBlock, chain[l.block], rec), 1);
  rec[12 + l.letter] = 0;
  ASSERT_EQ(e.Records().WriteRaw(RecordKind::NoteBlock, chain[l.block], rec), 1);
  ASSERT_NE(Notes(kFirst), texts[kFirst]);

  const std::string line =
      "Note block " + std::to_string(chain[l.block]) + " holds an empty letter inside its text.";
  EXPECT_GT(Check(0), 0u);
  EXPECT_NE(report.find(line + "\n"), std::string::npos) << report;
  EXPECT_GT(Check(1), 0u);
  EXPECT_NE(report.find(line + "  Shown as ?. (FIXED)"), std::string::npos) << report;
  EXPECT_EQ(Check(0), 0u) << report;
  std::string expected = texts[kFirst];
  expected[l.block * orv::NoteBlockRec::kTextSize + l.letter] = '?';
  EXPECT_EQ(Notes(kFirst), expected);
  EXPECT_EQ(Notes(kSecond), texts[kSecond]);
}

std::string LostLetterName(const ::testing::TestParamInfo<int>& info) {
  return kLostLetters[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Letters, NoteLostLetterTest,
                         ::testing::Range(0, static_cast<int>(std::size(kLostLetters))),
                         LostLetterName);

// The first block of a marriage's notes whose link back names the last
// block of the individual of the same number (owner numbers do not tell
// the kind): the block stays the marriage's, and the repairs leave both
// notes whole.
class NoteBackLinkTest : public SharedNoteChainsTest {};

TEST_F(NoteBackLinkTest, AFirstBlockStaysWithTheRecordThatNamesIt) {
  const std::vector<std::int32_t> individual = Chain(kFirst), marriage = Chain(kMarriage);
  ASSERT_GE(individual.size(), 2u);
  ASSERT_GE(marriage.size(), 2u);
  std::uint8_t rec[orv::NoteBlockRec::kSize];
  ORV3& e = *CurrentDatabase->engine;
  ASSERT_EQ(e.Records().ReadRaw(RecordKind::NoteBlock, marriage[0], rec), 1);
  orv::PutI32(rec + 4, individual.back());
  ASSERT_EQ(e.Records().WriteRaw(RecordKind::NoteBlock, marriage[0], rec), 1);
  for (int n = 0; n < 2 && Check(0) != 0; ++n) Check(1);
  EXPECT_EQ(Check(0), 0u) << report;
  EXPECT_EQ(Notes(kFirst), texts[kFirst]) << report;
  EXPECT_EQ(Notes(kMarriage), texts[kMarriage]) << report;
}

}  // namespace

namespace {

// A notes link damaged so that it names a block of another record's notes
// (its first block or one inside it), or a link to the next block damaged
// into another record's chain. A marriage 2 without notes shares the
// damaged individual's number, so that the block's owner number alone does
// not tell whose the lost chain is. The read shows none of the other
// record's text and tells of the damage once, with what to do; saving,
// appending or deleting those notes is refused with nothing written; one
// repair gives every record its own notes back. Deleting the damaged
// record is refused until the repair (its own blocks would be left behind)
// and leaves the other's notes whole. A next link whose blocks the back
// links still place (the note judge places every block) is read as placed,
// told also where it runs into a chain of the same number, and his notes
// saved over and his delete take them so (his other steps:
// NoteStepJudgeTest).
struct StrayLink {
  const char* name;
  Owner damaged, other;
  std::size_t otherBlock;  // of the other's chain, which the damaged link names
  bool nextLink;           // the damaged record's second block's next link, else its notes field
};

const StrayLink kStrayLinks[] = {
    {"FieldToAnothersFirstBlock", kSecond, kFirst, 0, false},
    {"FieldIntoAnothersChain", kSecond, kFirst, 2, false},
    {"MarriageFieldToAnIndividualsBlock", kMarriage, kSecond, 0, false},
    {"NextLinkIntoAnothersChain", kFirst, kSecond, 1, true},
    // The blocks it runs through name the number 1 as his do.
    {"NextLinkIntoTheSameNumbersMarriageChain", kFirst, kMarriage, 1, true},
    {"NextLinkToTheSameNumbersMarriageHead", kFirst, kMarriage, 0, true},
    // Individual 1 and marriage 1: every block names the number 1.
    {"FieldIntoTheSameNumbersMarriageChain", kFirst, kMarriage, 2, false},
    {"MarriageFieldIntoTheSameNumbersIndividual", kMarriage, kFirst, 1, false},
};

class StrayNotesLinkTest : public SharedNoteChainsTest {
 protected:
  void SetUp() override {
    SharedNoteChainsTest::SetUp();
    ASSERT_EQ(DbSetRelation(1, 0, db::kRelHusband, 0), 2);
  }
  void Damage(const StrayLink& s) {
    ORV3& e = *CurrentDatabase->engine;
    const std::int32_t to = Chain(s.other)[s.otherBlock];
    if (s.nextLink) {
      SetNext(e, Chain(s.damaged)[1], to);
      return;
    }
    if (s.damaged == kMarriage)
      PutLink(e, RecordKind::Marriage, Number(s.damaged), 89, to);
    else
      PutLink(e, RecordKind::Individual, Number(s.damaged), 226, to);
  }
  void ExpectOthersWhole(Owner damaged) {
    for (const Owner o : {kFirst, kSecond, kMarriage})
      if (o != damaged) {
        EXPECT_EQ(Notes(o), texts[o]) << kNames[o];
      }
  }
};

TEST_P(StrayNotesLinkTest, IsToldRefusedAndRepaired) {
  const StrayLink& s = kStrayLinks[GetParam()];
  const std::int32_t stray = Chain(s.other)[s.otherBlock];
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_NO_FATAL_FAILURE(Damage(s));
  const std::string damaged = ReadAll(family);
  ASSERT_NE(damaged, clean);
  boxes.Clear();

  const std::string shown = s.nextLink ? texts[s.damaged] : "";
  EXPECT_EQ(Notes(s.damaged), shown);
  EXPECT_EQ(Notes(s.damaged), shown);
  EXPECT_EQ(boxes.Calls().size(), 1u);
  ExpectOthersWhole(s.damaged);

  if (!s.nextLink) {
    EXPECT_EQ(DbSetNotes(Number(s.damaged), "Written over.", 0, 0, Type(s.damaged)), 0);
    EXPECT_EQ(DbSetNotes(Number(s.damaged), "Appended.", 1, 0, Type(s.damaged)), 0);
    EXPECT_EQ(DbDeleteNotes(Number(s.damaged), Type(s.damaged)), 0);
    ASSERT_FALSE(boxes.Calls().empty());
    EXPECT_EQ(boxes.Calls().back().text, res::LoadString(res::kIdsChangeNotMadeDamagedChain));
  }
  // The damage is told once, with what to do.
  const std::string told = "lead to note block " + std::to_string(stray) + ", which is not one of";
  int toldTimes = 0;
  for (const auto& box : boxes.Calls())
    if (box.text.find(told) != std::string::npos) {
      ++toldTimes;
      EXPECT_NE(box.text.find("Check/Repair"), std::string::npos) << box.text;
    }
  EXPECT_EQ(toldTimes, 1);
  EXPECT_EQ(ReadAll(family), damaged);
  ExpectOthersWhole(s.damaged);

  EXPECT_GT(Check(0), 0u);
  EXPECT_GT(Check(1), 0u);
  EXPECT_EQ(Check(0), 0u) << report;
  EXPECT_EQ(Notes(s.damaged), texts[s.damaged]) << report;
  ExpectOthersWhole(s.damaged);
  ASSERT_GT(DbSetNotes(Number(s.damaged), "After the repair.", 0, 0, Type(s.damaged)), 0);
  EXPECT_EQ(Notes(s.damaged), "After the repair.");
  ExpectOthersWhole(s.damaged);

  // The damaged record deleted before any repair: where its field left its
  // own chain, that chain still names its number without a head (a record
  // of the number could be given it); where its next link left the blocks
  // after it, they still name it as theirs. Either way the delete is
  // refused with nothing written; after the repair it goes through.
  ASSERT_EQ(DbClose(), 1);
  ASSERT_NO_FATAL_FAILURE(OpenAs(damaged));
  boxes.Clear();
  if (s.nextLink) {
    // Saved over as the judge places his blocks, the others' notes stay.
    EXPECT_EQ(DbSetNotes(Number(s.damaged), "Written over.", 0, 0, Type(s.damaged)), 1);
    EXPECT_EQ(Notes(s.damaged), "Written over.");
    ExpectOthersWhole(s.damaged);
    EXPECT_EQ(Check(0), 0u) << report;
    ASSERT_EQ(DbClose(), 1);
    ASSERT_NO_FATAL_FAILURE(OpenAs(damaged));
    EXPECT_EQ(DbDeleteRecord(Number(s.damaged), Type(s.damaged)), 1);
    ExpectOthersWhole(s.damaged);
    Check(1);
    EXPECT_EQ(Check(0), 0u) << report;
    ExpectOthersWhole(s.damaged);
    return;
  }
  EXPECT_EQ(DbDeleteRecord(Number(s.damaged), Type(s.damaged)), 0);
  ASSERT_FALSE(boxes.Calls().empty());
  EXPECT_EQ(boxes.Calls().back().text, res::LoadString(res::kIdsChangeNotMadeDamagedChain));
  EXPECT_EQ(ReadAll(family), damaged);
  ExpectOthersWhole(s.damaged);
  Check(1);
  EXPECT_EQ(Check(0), 0u) << report;
  ExpectOthersWhole(s.damaged);
  EXPECT_EQ(Notes(s.damaged), texts[s.damaged]) << report;
  ASSERT_EQ(DbDeleteRecord(Number(s.damaged), Type(s.damaged)), 1);
  ExpectOthersWhole(s.damaged);
  EXPECT_EQ(Check(0), 0u) << report;
}

std::string StrayLinkName(const ::testing::TestParamInfo<int>& info) {
  return kStrayLinks[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Links, StrayNotesLinkTest,
                         ::testing::Range(0, static_cast<int>(std::size(kStrayLinks))),
                         StrayLinkName);

}  // namespace

namespace {

// A source's or a citation's text link damaged into the notes of an
// individual, of another number or of the same number (whose blocks name
// the number the source's would): the read shows none of his text and
// tells of the damage, where the link names a block of another number or
// the middle of a chain (a link to the very head of a same-number chain
// reads as the source's own); saving the record is refused whole as a
// change into damage, and the individual's notes stay his.
class StrayTextLinkTest : public SharedNoteChainsTest {};

TEST_F(StrayTextLinkTest, ReadIsToldSavingIsRefusedAndTheNotesStay) {
  CSourceRecord source;
  source.title = "Parish book";
  source.comments = "Kept at the archive.";
  source.actualText = "Born the third.";
  ASSERT_EQ(DbAddRecord(db::kSource, 0, &source), 1);
  CCitationRecord citation;
  citation.sourceRin = 1;
  citation.ownerLetter = db::kOwnerIndividual;
  citation.ownerNumber = 2;
  citation.actualText = "Page text.";
  citation.comments = "Faded.";
  ASSERT_EQ(DbAddRecord(db::kCitation, 0, &citation), 1);
  const struct {
    const char* name;
    RecordKind kind;
    int type, field;
  } links[] = {{"source comments", RecordKind::Source, db::kSource, 459},
               {"source text", RecordKind::SourceExt, db::kSource, 8},
               {"citation text", RecordKind::Citation, db::kCitation, 1},
               {"citation comments", RecordKind::Citation, db::kCitation, 103}};
  const struct {
    Owner target;
    std::size_t block;
    bool toldOnRead;
  } targets[] = {{kSecond, 0, true}, {kFirst, 1, true}, {kFirst, 0, false}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& [target, block, toldOnRead] : targets)
    for (const auto& link : links) {
      SCOPED_TRACE(std::string(link.name) + " into block " + std::to_string(block) +
                   " of the notes of " + kNames[target]);
      ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
      const std::int32_t stray = Chain(target)[block];
      ASSERT_NO_FATAL_FAILURE(PutLink(*CurrentDatabase->engine, link.kind, 1, link.field, stray));
      const std::string damaged = ReadAll(family);
      boxes.Clear();

      // The texts the record shows, read twice.
      const auto shown = [&] {
        std::string both;
        for (int n = 0; n < 2; ++n) {
          if (link.type == db::kSource) {
            CSourceRecord read;
            EXPECT_EQ(DbGetRecord(1, db::kSource, &read), 1);
            both += read.comments + read.actualText;
          } else {
            CCitationRecord read;
            EXPECT_EQ(DbGetRecord(1, db::kCitation, &read), 1);
            both += read.comments + read.actualText;
          }
        }
        return both;
      };
      const std::string texts2 = shown();
      if (toldOnRead) {
        EXPECT_EQ(texts2.find(kNames[target]), std::string::npos) << texts2;
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_NE(boxes.Calls().front().text.find("lead to note block " + std::to_string(stray) +
                                                  ", which is not one of"),
                  std::string::npos)
            << boxes.Calls().front().text;
        EXPECT_NE(boxes.Calls().front().text.find("Check/Repair"), std::string::npos);
      } else {
        EXPECT_TRUE(boxes.Calls().empty());
      }

      // The record read and saved with new texts.
      const auto save = [](auto read, int type) {
        if (DbGetRecord(1, type, &read) != 1) return -1;
        read.actualText = "Written after the damage.";
        read.comments = "Also after it.";
        return DbUpdateRecord(1, type, &read);
      };
      EXPECT_EQ(link.type == db::kSource ? save(CSourceRecord{}, db::kSource)
                                         : save(CCitationRecord{}, db::kCitation),
                0);
      ASSERT_EQ(boxes.Calls().size(), toldOnRead ? 2u : 1u);
      EXPECT_EQ(boxes.Calls().back().text, res::LoadString(res::kIdsChangeNotMadeDamagedChain));
      EXPECT_EQ(ReadAll(family), damaged);
      EXPECT_EQ(Notes(target), texts[target]);
      ASSERT_EQ(DbClose(), 1);
    }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// A source's comments and a citation's text whose second block's next link
// leads back to itself, or into the other's text (whose blocks name the same
// number 1): the read tells whose text breaks off where, or runs into a block
// not its own, and the record shows its text whole, its blocks as the note
// judge places them (the third names the second before it); one repair
// leaves the text as shown.
TEST_F(StrayTextLinkTest, ATextThatLoopsIsShownAsTheJudgePlacesItAndTold) {
  const std::string text = Pieces("Parish", 3);
  CSourceRecord source;
  source.title = "Parish book";
  source.comments = text;
  ASSERT_EQ(DbAddRecord(db::kSource, 0, &source), 1);
  CCitationRecord citation;
  citation.sourceRin = 1;
  citation.ownerLetter = db::kOwnerIndividual;
  citation.ownerNumber = 2;
  citation.actualText = text;
  ASSERT_EQ(DbAddRecord(db::kCitation, 0, &citation), 1);
  const struct {
    RecordKind kind;
    int field;
    unsigned told;
    bool intoTheOther;  // else back to itself
  } texts3[] = {{RecordKind::Source, 459, res::kIdsSourceTextBrokenOff, false},
                {RecordKind::Citation, 1, res::kIdsCitationTextBrokenOff, false},
                {RecordKind::Source, 459, res::kIdsSourceTextStrayBlock, true},
                {RecordKind::Citation, 1, res::kIdsCitationTextStrayBlock, true}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& t : texts3) {
    const bool source = t.kind == RecordKind::Source;
    SCOPED_TRACE(std::string(source ? "source comments" : "citation text") +
                 (t.intoTheOther ? " into the other's" : " looping"));
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    ORV3& e = *CurrentDatabase->engine;
    std::uint8_t rec[orv::NoteBlockRec::kSize];
    const auto secondOf = [&](RecordKind kind, int field) {
      const std::int32_t first = rawfields::Get(e, kind, 1, field);
      EXPECT_EQ(e.Records().ReadRaw(RecordKind::NoteBlock, first, rec), 1);
      return orv::GetI32(rec);
    };
    const std::int32_t second = secondOf(t.kind, t.field);
    ASSERT_GT(second, 0);
    const std::int32_t to = !t.intoTheOther ? second
                            : source        ? secondOf(RecordKind::Citation, 1)
                                            : secondOf(RecordKind::Source, 459);
    ASSERT_GT(to, 0);
    ASSERT_NO_FATAL_FAILURE(SetNext(e, second, to));
    boxes.Clear();
    const auto shown = [&] {
      if (source) {
        CSourceRecord read;
        EXPECT_EQ(DbGetRecord(1, db::kSource, &read), 1);
        return read.comments;
      }
      CCitationRecord read;
      EXPECT_EQ(DbGetRecord(1, db::kCitation, &read), 1);
      return read.actualText;
    };
    EXPECT_EQ(shown(), text);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, res::FormatString(t.told, {"1", std::to_string(to)}) + " " +
                                         res::LoadString(res::kIdsNoteTextShownAsPlaced) +
                                         "\n\n" + res::LoadString(res::kIdsWhatToDoNext));
    EXPECT_GT(Check(1), 0u);
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(shown(), text);
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace

namespace {

// A back link in the middle of one record's notes set onto a block of the
// notes of another record of the same number (their blocks name the same
// owner): the record's notes field, every next link and the other chain's
// own links (its last block's next link of 0 among them) all tell where the
// block belongs, and outvote the one back link. Before the repair both
// notes read whole and the other record's notes take an appended text; one
// repair links the back link again and parts nothing.
class NotePreviousLinkTest : public SharedNoteChainsTest {};

TEST_F(NotePreviousLinkTest, ABackLinkOntoAnotherChainOfTheNumberIsLinkedAgain) {
  enum Onto { kOntoFirst, kOntoLast };
  const struct {
    Owner damaged;
    std::size_t block;  // of the damaged record's chain, from its first
    Owner other;
    Onto onto;
  } kCases[] = {{kFirst, 1, kMarriage, kOntoFirst}, {kFirst, 3, kMarriage, kOntoLast},
                {kFirst, 4, kMarriage, kOntoLast},  {kMarriage, 1, kFirst, kOntoLast},
                {kMarriage, 2, kFirst, kOntoFirst}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(kNames[c.damaged]) + " block " + std::to_string(c.block) +
                 " back onto " + kNames[c.other] + (c.onto == kOntoFirst ? " first" : " last"));
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    const std::vector<std::int32_t> damaged = Chain(c.damaged), other = Chain(c.other);
    ASSERT_GT(damaged.size(), c.block);
    const std::int32_t onto = c.onto == kOntoFirst ? other.front() : other.back();
    ASSERT_NO_FATAL_FAILURE(SetBlockLink(*CurrentDatabase->engine, damaged[c.block], 4, onto));
    boxes.Clear();
    EXPECT_EQ(Notes(c.damaged), texts[c.damaged]);
    EXPECT_EQ(Notes(c.other), texts[c.other]);
    EXPECT_GT(DbSetNotes(Number(c.other), "Appended.", 1, 0, Type(c.other)), 0);
    EXPECT_TRUE(boxes.Calls().empty());
    const std::string line = "The next pointer record does not point back to this record (" +
                             std::to_string(damaged[c.block - 1]) + ").";
    EXPECT_EQ(Check(0), 1u) << report;
    EXPECT_NE(report.find(line + "\n"), std::string::npos) << report;
    EXPECT_EQ(Check(1), 1u) << report;
    EXPECT_NE(report.find(line + "  Reset previous pointer of record " +
                          std::to_string(damaged[c.block]) + " to " +
                          std::to_string(damaged[c.block - 1]) + ". (FIXED)"),
              std::string::npos)
        << report;
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Notes(c.damaged), texts[c.damaged]);
    EXPECT_EQ(Notes(c.other), texts[c.other] + "Appended.");
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}

// A notes field set onto the first block of another chain of its record's
// number: two fields name that chain and the record's own chain has no
// head. The blocks name the number, not which record's field holds them,
// so the file reads the same whichever of the two fields was damaged. The
// repair keeps both texts, one on each record, and says that which went
// where was its choice; a second check finds nothing.
TEST_F(NotePreviousLinkTest, AHeadSetOntoAnotherChainOfTheNumberIsPartedAsAChoice) {
  const struct {
    Owner damaged, other;
    int field;
  } kCases[] = {{kFirst, kMarriage, 226}, {kMarriage, kFirst, 89}};
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(kNames[c.damaged]) + "'s notes onto " + kNames[c.other] + "'s");
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    const std::int32_t head = Chain(c.other).front();
    ASSERT_NO_FATAL_FAILURE(PutLink(*CurrentDatabase->engine,
                                    c.damaged == kMarriage ? RecordKind::Marriage
                                                           : RecordKind::Individual,
                                    Number(c.damaged), c.field, head));
    EXPECT_GT(Check(1), 0u);
    std::string parted;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
      if (line.find(" run into the notes of ") != std::string::npos) parted = line;
    EXPECT_NE(parted.find("at note block " + std::to_string(head) + "."), std::string::npos)
        << report;
    EXPECT_NE(parted.find("This was a choice:"), std::string::npos) << report;
    EXPECT_EQ(Check(0), 0u) << report;
    std::vector<std::string> now = {Notes(c.damaged), Notes(c.other)};
    std::vector<std::string> were = {texts[c.damaged], texts[c.other]};
    std::ranges::sort(now);
    std::ranges::sort(were);
    EXPECT_EQ(now, were);
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}

// A chain's last block whose next link leads back into the chain (onto
// itself or onto an earlier block) loops: Check tells it, and one repair
// ends the chain at that block, after which Check finds nothing and the
// notes are whole.
class NoteLoopTest : public SharedNoteChainsTest {
 protected:
  // The blocks of the free list, from its head, after the second
  // individual's notes are written short (which frees their other blocks).
  std::vector<std::int32_t> FreeBlocksAfterShortening() {
    std::vector<std::int32_t> free;
    EXPECT_GT(DbSetNotes(Number(kSecond), "Short again.", 0, 0, Type(kSecond)), 0);
    std::uint8_t rec[orv::NoteBlockRec::kSize];
    for (std::int32_t b = CurrentDatabase->engine->Blocks().Head().I32(orv::kHeadNoteFreeHead);
         b > 0 && free.size() < 8 &&
         CurrentDatabase->engine->Records().ReadRaw(RecordKind::NoteBlock, b, rec);
         b = orv::GetI32(rec))
      free.push_back(b);
    return free;
  }
  // One repair leaves a file that checks clean, or a second changes nothing.
  void ExpectRepairConverges() {
    Check(1);
    const std::string first = report;
    if (Check(0) == 0) return;
    const std::string repaired = ReadAll(family);
    Check(1);
    EXPECT_TRUE(ReadAll(family) == repaired)
        << "first repair:\n" << first << "second repair:\n" << report;
  }
};

TEST_F(NoteLoopTest, ALastBlockLinkedBackIntoItsChainIsEndedThere) {
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  const std::string kinds[] = {"Individual 1", "Individual 2", "Marriage 1"};
  for (const Owner owner : {kFirst, kSecond, kMarriage})
    for (const bool ontoItself : {true, false}) {
      SCOPED_TRACE(std::string(kNames[owner]) + (ontoItself ? " onto itself" : " onto its first"));
      ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
      const std::vector<std::int32_t> chain = Chain(owner);
      const std::int32_t onto = ontoItself ? chain.back() : chain.front();
      ASSERT_NO_FATAL_FAILURE(SetNext(*CurrentDatabase->engine, chain.back(), onto));
      const std::string line = "The notes of " + kinds[owner] + " loop back from note block " +
                               std::to_string(chain.back()) + " to note block " +
                               std::to_string(onto) + ".";
      EXPECT_EQ(Check(0), 1u) << report;
      EXPECT_NE(report.find(line + "\n"), std::string::npos) << report;
      EXPECT_EQ(Check(1), 1u) << report;
      EXPECT_NE(report.find(line + " Ended them at note block " + std::to_string(chain.back()) +
                            ". (FIXED)"),
                std::string::npos)
          << report;
      EXPECT_EQ(Check(0), 0u) << report;
      EXPECT_EQ(Notes(owner), texts[owner]);
      ASSERT_EQ(DbClose(), 1);
    }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}

// One link of any note block, kept or free, set to another block's number
// (its own, the ends of every chain, a free block's), to 0 or past the
// last: the repair converges. After one run Check finds nothing, or a
// second run changes nothing of the file.
TEST_F(NoteLoopTest, EveryRepairOfOneNoteLinkConverges) {
  const std::vector<std::int32_t> free = FreeBlocksAfterShortening();
  ASSERT_GE(free.size(), 2u);
  std::vector<std::int32_t> values{0};
  for (const Owner o : {kFirst, kSecond, kMarriage}) {
    values.push_back(Chain(o).front());
    values.push_back(Chain(o).back());
  }
  const std::int32_t highest = CurrentDatabase->engine->Records().Highest(RecordKind::NoteBlock);
  values.insert(values.end(), free.begin(), free.end());
  values.push_back(highest + 1);
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (std::int32_t b = 1; b <= highest; ++b)
    for (const int field : {0, 4}) {
      std::vector<std::int32_t> tried = values;
      tried.push_back(b);
      for (const std::int32_t v : tried) {
        ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
        std::uint8_t rec[orv::NoteBlockRec::kSize];
        ASSERT_EQ(CurrentDatabase->engine->Records().ReadRaw(RecordKind::NoteBlock, b, rec), 1);
        if (orv::GetI32(rec + field) != v) {
          SCOPED_TRACE("block " + std::to_string(b) + (field == 0 ? " next " : " previous ") +
                       std::to_string(v));
          ASSERT_NO_FATAL_FAILURE(SetBlockLink(*CurrentDatabase->engine, b, field, v));
          ExpectRepairConverges();
        }
        ASSERT_EQ(DbClose(), 1);
      }
    }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}


// One link of the note chains of individual 1's number damaged (his notes
// field, his Baptism's or the marriage's of the same number, or a block's
// next or back link), set to 0, the block itself, every other block of its chain, every
// block of the other chain of the number, blocks of another number's chain,
// a free block, past the last and below zero, or a block's owner number set
// to none, the other individual's, a number no record has or below zero
// (the last block's alone leaves both its links naming his chain); then a
// step on his notes: an appended text, a text written over them, their
// delete, or his own delete, which frees them. The step is refused with the damage box and
// nothing written exactly where the note judge, built over the whole file
// as Check/Repair builds it, cannot place every block of the number; else
// his notes read as it places them (the text a screen shows and a merge
// carries), the step goes on, and after it the Repair gives every record
// the notes the Repair alone gives, his with the step's text.
class NoteStepJudgeTest : public NoteLoopTest {
 protected:
  enum Step { kAppend, kWriteOver, kDelete, kDeleteHim };
  struct Row {
    RecordKind kind;  // Individual or Marriage (the notes field), or NoteBlock
    std::int32_t record;
    int at;
    std::int32_t value;
  };
  void SetUp() override {
    NoteLoopTest::SetUp();
    // Two blocks freed: written longer, then as they were.
    ASSERT_GT(DbSetNotes(Number(kSecond), Pieces("Birch", 6), 0, 0, Type(kSecond)), 0);
    ASSERT_GT(DbSetNotes(Number(kSecond), texts[kSecond], 0, 0, Type(kSecond)), 0);
    std::uint8_t rec[orv::NoteBlockRec::kSize];
    for (std::int32_t b = Engine().Blocks().Head().I32(orv::kHeadNoteFreeHead);
         b > 0 && free.size() < 8 && Engine().Records().ReadRaw(RecordKind::NoteBlock, b, rec);
         b = orv::GetI32(rec))
      free.push_back(b);
    ASSERT_EQ(free.size(), 2u);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  std::int32_t Get(const Row& row) {
    std::uint8_t rec[orv::SourceRec::kSize];
    EXPECT_EQ(Engine().Records().ReadRaw(row.kind, row.record, rec), 1);
    return orv::GetI32(rec + row.at);
  }
  std::vector<std::string> AllNotes() {
    return {Notes(kFirst), Notes(kSecond), Notes(kMarriage)};
  }
  // Whether the whole-file judge places every block of number 1 (placed:
  // his chain as it places it).
  bool JudgePlaces(std::vector<std::int32_t>& placed) {
    const NoteLinkJudge judge(Engine().Records());
    const std::vector<std::int32_t> heads = Engine().Notes().HeadsOfNumber(1);
    placed = judge.ChainFrom(Engine().Notes().GetFirstNoteBlock(1, db::kIndividual), 1, heads)
                 .blocks;
    return judge.PlacesEvery(1, heads);
  }
  bool Refused() {
    for (const auto& call : boxes.Calls())
      if (call.text == res::LoadString(res::kIdsChangeNotMadeDamagedChain)) return true;
    return false;
  }
  std::vector<std::int32_t> free;
};

TEST_F(NoteStepJudgeTest, TheStepDecidesAsTheJudgeAndLosesNothing) {
  const std::vector<std::int32_t> own = Chain(kFirst), wedding = Chain(kMarriage),
                                   other = Chain(kSecond);
  ASSERT_EQ(own.size(), 5u);
  ASSERT_EQ(wedding.size(), 3u);
  ASSERT_EQ(other.size(), 4u);
  const std::int32_t highest = Engine().Records().Highest(RecordKind::NoteBlock);
  std::vector<Row> rows;
  for (const auto& [chain, ownerKind, field, otherChain] :
       {std::tuple{own, RecordKind::Individual, 226, wedding},
        std::tuple{wedding, RecordKind::Marriage, 89, own}}) {
    std::vector<std::int32_t> values{0, other[0], other[2], other[3], highest + 1, -1};
    values.insert(values.end(), chain.begin(), chain.end());
    values.insert(values.end(), otherChain.begin(), otherChain.end());
    values.insert(values.end(), free.begin(), free.end());
    std::vector<Row> links{{ownerKind, 1, field, 0}};
    // His Baptism's notes field, empty: its chain would be an event's.
    if (ownerKind == RecordKind::Individual) links.push_back({ownerKind, 1, 188, 0});
    for (const std::int32_t b : chain)
      for (const int at : {0, 4}) links.push_back({RecordKind::NoteBlock, b, at, 0});
    for (Row link : links)
      for (const std::int32_t v : values)
        if (v != Get(link)) {
          link.value = v;
          rows.push_back(link);
        }
    for (const std::int32_t b : chain)
      for (const std::int32_t v :
           {0, Number(kSecond), Engine().Records().Highest(RecordKind::Individual) + 1, -1})
        rows.push_back({RecordKind::NoteBlock, b, 8, v});
  }
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind == RecordKind::NoteBlock ? "note block " : "notes field of ") +
                 std::to_string(row.record) + " +" + std::to_string(row.at) + " = " +
                 std::to_string(row.value));
    ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
    ASSERT_NO_FATAL_FAILURE(PutLink(Engine(), row.kind, row.record, row.at, row.value));
    const std::string damaged = ReadAll(family);
    ExpectRepairConverges();
    const std::vector<std::string> repaired = AllNotes();
    ASSERT_EQ(DbClose(), 1);
    for (const Step step : {kAppend, kWriteOver, kDelete, kDeleteHim}) {
      SCOPED_TRACE(step == kAppend      ? "append"
                   : step == kWriteOver ? "write over"
                   : step == kDelete    ? "delete"
                                        : "his delete");
      ASSERT_NO_FATAL_FAILURE(OpenAs(damaged));
      std::vector<std::int32_t> placed;
      const bool goesOn = JudgePlaces(placed);
      // His notes read as the judge places them: the text the Repair gives.
      if (goesOn) {
        EXPECT_EQ(Notes(kFirst), repaired[kFirst]);
      }
      boxes.Clear();
      const int done = step == kAppend      ? DbSetNotes(1, "Appended.", 1, 0, db::kIndividual)
                       : step == kWriteOver ? DbSetNotes(1, "Written over.", 0, 0, db::kIndividual)
                       : step == kDelete    ? DbDeleteNotes(1, db::kIndividual)
                                            : DbDeleteRecord(1, db::kIndividual);
      EXPECT_EQ(done > 0, goesOn) << "the step " << (done > 0 ? "went on" : "refused");
      if (done <= 0) {
        // Nothing written: the Repair gives what it gives alone.
        EXPECT_TRUE(Refused()) << "refused without the damage box";
        EXPECT_TRUE(ReadAll(family) == damaged) << "a refused step wrote";
        ASSERT_EQ(DbClose(), 1);
        continue;
      }
      ExpectRepairConverges();
      std::vector<std::string> expected = repaired;
      expected[kFirst] = step == kAppend      ? repaired[kFirst] + "Appended."
                         : step == kWriteOver ? "Written over."
                                              : "";
      EXPECT_EQ(AllNotes(), expected) << report;
      ASSERT_EQ(DbClose(), 1);
    }
  }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}

// Two links of the free list's blocks damaged at once (a block's links onto
// one another, onto a chain's block, 0 or past the last): the repair
// converges.
TEST_F(NoteLoopTest, EveryRepairOfTwoFreeBlockLinksConverges) {
  const std::int32_t highest = CurrentDatabase->engine->Records().Highest(RecordKind::NoteBlock);
  const std::vector<std::int32_t> free = FreeBlocksAfterShortening();
  ASSERT_GE(free.size(), 2u);
  std::vector<std::int32_t> values = free;
  values.push_back(0);
  values.push_back(Chain(kFirst).back());
  values.push_back(highest + 1);
  struct Damage {
    std::int32_t block;
    int field;
    std::int32_t value;
  };
  std::vector<Damage> damages;
  for (const std::int32_t b : free)
    for (const int field : {0, 4})
      for (const std::int32_t v : values) damages.push_back({b, field, v});
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (std::size_t i = 0; i < damages.size(); ++i)
    for (std::size_t j = i + 1; j < damages.size(); ++j) {
      const Damage& a = damages[i];
      const Damage& c = damages[j];
      if (a.block == c.block && a.field == c.field) continue;
      ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
      SCOPED_TRACE("block " + std::to_string(a.block) + "+" + std::to_string(a.field) + " = " +
                   std::to_string(a.value) + ", block " + std::to_string(c.block) + "+" +
                   std::to_string(c.field) + " = " + std::to_string(c.value));
      ASSERT_NO_FATAL_FAILURE(SetBlockLink(*CurrentDatabase->engine, a.block, a.field, a.value));
      ASSERT_NO_FATAL_FAILURE(SetBlockLink(*CurrentDatabase->engine, c.block, c.field, c.value));
      ExpectRepairConverges();
      ASSERT_EQ(DbClose(), 1);
    }
  ASSERT_NO_FATAL_FAILURE(OpenAs(clean));
}

}  // namespace
