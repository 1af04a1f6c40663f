// What names record numbers is read once, at the first add, and kept in
// memory from then on: damage written after that read, by a whole-record
// write or by a write into the record's bytes behind it, keeps the next add
// from the number it names, as a fresh read would; a change given up leaves
// nothing of itself in what is kept, and Check/Repair's mends are read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "IndividualRecord.h"
#include "NumberIndex.h"

namespace {

using orv::RecordKind;

class NumberIndexTest : public EveryChainFixture {
 public:
  using EveryChainFixture::Engine;
  using EveryChainFixture::I32;
  using EveryChainFixture::Set;
  // The field's bytes set behind the whole-record writes, as a mend of one
  // field writes them.
  void Put(RecordKind kind, std::int32_t r, int at, std::int32_t value) {
    std::uint8_t bytes[4];
    orv::PutI32(bytes, value);
    ASSERT_TRUE(Engine().Blocks().Put(Engine().Records().LocateRecord(kind, r) + at, bytes, 4));
  }
  // What is kept against a fresh read of the file.
  void ExpectKeptAsFresh() {
    std::string difference;
    EXPECT_TRUE(Engine().Numbers().SameAsFresh(&difference)) << difference;
  }
};

// A damaging write after the first add read what names the numbers: the
// field set to the number the next add of a kind takes.
struct LaterDamage {
  const char* name;
  RecordKind kind;
  std::int32_t record;
  int field;
  RecordKind added;  // an individual (reused numbers first) or a citation
  bool behind;       // written into the bytes, not as a whole record
};

const LaterDamage kLaterDamage[] = {
    {"a marriage's husband, a whole-record write", RecordKind::Marriage, 1, 5,
     RecordKind::Individual, false},
    {"a marriage's wife, written behind", RecordKind::Marriage, 2, 9, RecordKind::Individual, true},
    {"a citation's next link, a whole-record write", RecordKind::Citation, 1, 115,
     RecordKind::Citation, false},
    {"an individual's first citation, written behind", RecordKind::Individual, 7, 234,
     RecordKind::Citation, true},
};

TEST_F(NumberIndexTest, DamageWrittenAfterTheFirstAddKeepsTheNextAddFromItsNumber) {
  OnTheCleanFamily(kLaterDamage, [&](const LaterDamage& c) {
    SCOPED_TRACE(c.name);
    const bool individual = c.added == RecordKind::Individual;
    const auto add = [&] { return individual ? AddPerson() : AddCitation(8, db::kOwnerIndividual); };
    // The first add reads what names the numbers.
    ASSERT_GT(add(), 0);
    const std::int32_t value = Engine().Records().NextNumber(c.added, individual);
    ASSERT_NE(I32(c.kind, c.record, c.field), value);
    if (c.behind)
      Put(c.kind, c.record, c.field, value);
    else
      Set(c.kind, c.record, c.field, value);
    ExpectKeptAsFresh();
    const std::string before = ReadAll(family);
    boxes.Clear();
    EXPECT_LE(add(), 0);
    EXPECT_TRUE(Refused());
    EXPECT_TRUE(ReadAll(family) == before);
    ExpectKeptAsFresh();
  });
}

// A change given up after it wrote a spouse link back over the damage: the
// file keeps the damage, and so does what is kept in memory.
TEST_F(NumberIndexTest, AChangeGivenUpLeavesNothingOfItselfInWhatIsKept) {
  // The first add reads what names the numbers; the damage comes after it.
  ASSERT_GT(AddPerson(), 0);
  const std::int32_t next = Engine().Records().NextNumber(RecordKind::Individual, true);
  const std::int32_t husband = I32(RecordKind::Marriage, 1, 5);
  Set(RecordKind::Marriage, 1, 5, next);
  {
    BlockStore::EditScope edit(Engine().Blocks());
    Set(RecordKind::Marriage, 1, 5, husband);
    // While the change lasts, nothing names the number.
    EXPECT_TRUE(Engine().Numbers().LinksNaming(RecordKind::Individual, next).empty());
    ExpectKeptAsFresh();
    edit.GiveUp();
  }
  EXPECT_EQ(I32(RecordKind::Marriage, 1, 5), next);
  ExpectKeptAsFresh();
  const std::vector<std::pair<RecordKind, std::int32_t>> naming{{RecordKind::Marriage, 1}};
  EXPECT_EQ(Engine().Numbers().LinksNaming(RecordKind::Individual, next), naming);
  boxes.Clear();
  EXPECT_LE(AddPerson(), 0);
  EXPECT_TRUE(Refused());
}

// Check/Repair mends behind the whole-record writes; the next add reads
// the mended file and goes through, in the number that was named.
TEST_F(NumberIndexTest, AfterCheckRepairTheNamedNumberIsGivenAgain) {
  const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
  const std::int32_t husband = I32(RecordKind::Marriage, 1, 5);
  Set(RecordKind::Marriage, 1, 5, next);
  boxes.Clear();
  EXPECT_LE(AddPerson(0), 0);
  EXPECT_TRUE(Refused());
  EXPECT_GE(Check(1), 1u) << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Marriage, 1, 5), husband);
  boxes.Clear();
  EXPECT_EQ(AddPerson(0), next);
  EXPECT_FALSE(Refused());
  ExpectKeptAsFresh();
}

// ---- the reading ahead, in slices between the user's steps ----

// Reads ahead one step of whole blocks at a time until all is read; the
// number of slices it took.
int ReadAheadInSlices(NumberIndex& numbers) {
  int slices = 1;
  while (numbers.ReadAhead(0)) ++slices;
  return slices;
}

// A sliced reading of a family larger than a step of the reading, with a
// dangling spouse link (onto the number the next individual takes) and a
// note chain whose owner's notes field lost its head, holds what a whole
// reading at the first add holds.
TEST_F(NumberIndexTest, ASlicedReadingHoldsWhatAWholeReadingHolds) {
  DbBeginBatch();
  for (int i = 0; i < 1000; ++i) ASSERT_GT(AddPerson(0), 0);
  ASSERT_EQ(DbEndBatch(), 1);
  const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
  const std::int32_t head = I32(RecordKind::Individual, 2, 226);
  ASSERT_GT(head, 0);
  Set(RecordKind::Marriage, 1, 5, next);
  Set(RecordKind::Individual, 2, 226, 0);
  NumberIndex& sliced = Engine().Numbers();
  EXPECT_FALSE(sliced.ReadWhole());
  EXPECT_GT(ReadAheadInSlices(sliced), 2);
  EXPECT_TRUE(sliced.ReadWhole());
  ExpectKeptAsFresh();
  NumberIndex whole(Engine().Records());
  const std::vector<std::int32_t> heads = sliced.NoteHeadsOwnedBy(2);
  EXPECT_NE(std::find(heads.begin(), heads.end(), head), heads.end());
  std::int32_t highest = 0;
  for (const RecordKind kind : orv::kEveryRecordKind)
    highest = std::max(highest, Engine().Records().Highest(kind));
  for (std::int32_t r = 1; r <= highest + 1; ++r) {
    SCOPED_TRACE("number " + std::to_string(r));
    EXPECT_EQ(sliced.NoteHeadsOwnedBy(r), whole.NoteHeadsOwnedBy(r));
    EXPECT_EQ(sliced.CitationsOwnedBy(r), whole.CitationsOwnedBy(r));
  }
  const std::vector<std::pair<RecordKind, std::int32_t>> naming{{RecordKind::Marriage, 1}};
  EXPECT_EQ(sliced.LinksNaming(RecordKind::Individual, next), naming);
  EXPECT_EQ(whole.LinksNaming(RecordKind::Individual, next), naming);
  // Nothing was left for the add to read, and it is refused.
  EXPECT_TRUE(sliced.ReadWhole());
  const std::string before = ReadAll(family);
  boxes.Clear();
  EXPECT_LE(AddPerson(0), 0);
  EXPECT_TRUE(Refused());
  EXPECT_TRUE(ReadAll(family) == before);
}

// A write while the reading is part way, after each of its slices: damage
// written onto the next individual's number (as a whole record or behind
// it) is met by the next add, and damage mended leaves no entry behind.
TEST_F(NumberIndexTest, AWriteWhileTheReadingIsPartWayLeavesNothingStale) {
  int slices = 0;
  OnTheCleanFamily(std::vector<int>{0}, [&](int) { slices = ReadAheadInSlices(Engine().Numbers()); });
  ASSERT_GT(slices, 2);
  struct Case {
    std::string name;
    int after;         // slices read before the write
    bool behind;       // written into the bytes, not as a whole record
    bool damagedFirst; // the damage is there before the reading and mended
  };
  std::vector<Case> cases;
  for (int after = 1; after < slices; ++after)
    for (const bool behind : {false, true})
      for (const bool damagedFirst : {false, true})
        cases.push_back({std::string(damagedFirst ? "mended" : "damaged") +
                             (behind ? " behind" : " as a whole record") + " after slice " +
                             std::to_string(after),
                         after, behind, damagedFirst});
  OnTheCleanFamily(cases, [&](const Case& c) {
    SCOPED_TRACE(c.name);
    const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
    const std::int32_t husband = I32(RecordKind::Marriage, 1, 5);
    if (c.damagedFirst) Set(RecordKind::Marriage, 1, 5, next);
    NumberIndex& numbers = Engine().Numbers();
    for (int i = 0; i < c.after; ++i) ASSERT_TRUE(numbers.ReadAhead(0));
    const std::int32_t value = c.damagedFirst ? husband : next;
    if (c.behind)
      Put(RecordKind::Marriage, 1, 5, value);
    else
      Set(RecordKind::Marriage, 1, 5, value);
    ReadAheadInSlices(numbers);
    EXPECT_TRUE(numbers.ReadWhole());
    ExpectKeptAsFresh();
    boxes.Clear();
    if (c.damagedFirst) {
      EXPECT_EQ(AddPerson(0), next);
      EXPECT_FALSE(Refused());
    } else {
      EXPECT_LE(AddPerson(0), 0);
      EXPECT_TRUE(Refused());
    }
  });
}

// An add that comes while the reading is part way finishes it and judges
// by all of it: over damage read in no slice yet it is refused; on a clean
// family it goes through with all read and kept.
TEST_F(NumberIndexTest, AnAddBeforeTheReadingEndsFinishesIt) {
  OnTheCleanFamily(std::vector<bool>{true, false}, [&](bool damaged) {
    SCOPED_TRACE(damaged ? "damaged" : "clean");
    const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
    if (damaged) Set(RecordKind::Marriage, 1, 5, next);
    NumberIndex& numbers = Engine().Numbers();
    ASSERT_TRUE(numbers.ReadAhead(0));
    ASSERT_FALSE(numbers.ReadWhole());
    boxes.Clear();
    if (damaged) {
      EXPECT_LE(AddPerson(0), 0);
      EXPECT_TRUE(Refused());
      return;
    }
    EXPECT_EQ(AddPerson(0), next);
    EXPECT_FALSE(Refused());
    EXPECT_TRUE(numbers.ReadWhole());
    ExpectKeptAsFresh();
  });
}

// Inside a batch the index follows the batch's whole-record writes as it
// follows any other: read once, it is not read again after them, and it
// holds what a fresh read of the file finds, the writes the batch holds back
// included.
TEST_F(NumberIndexTest, ABatchsWritesKeepWhatIsKeptCurrent) {
  NumberIndex& numbers = Engine().Numbers();
  DbBeginBatch();
  (void)numbers.NoteHeadsOwnedBy(1);
  ASSERT_TRUE(numbers.Keeps());
  RecordStore& records = Engine().Records();
  const std::uint64_t walks = records.WholeWalks(RecordKind::NoteBlock);
  const std::int32_t added = AddPerson(0);
  ASSERT_GT(added, 0);
  ASSERT_GT(AddCitation(added, db::kOwnerIndividual), 0);
  ASSERT_GT(SetSourceComments("Kyrkbok, sida 12"), 0);
  ASSERT_GT(DbSetNotes(added, "Flyttade till Åsby.", 0, 0, db::kIndividual), 0);
  ASSERT_EQ(DbDeleteRecord(2, db::kIndividual), 1);
  // What is kept answers without reading the note blocks again.
  const std::vector<std::int32_t> owners{1, 2, added};
  std::vector<std::vector<std::int32_t>> heads, cited;
  for (const std::int32_t owner : owners) {
    heads.push_back(numbers.NoteHeadsOwnedBy(owner));
    cited.push_back(numbers.CitationsOwnedBy(owner));
  }
  // (A run that checks the index at each step reads the file for that.)
  if (!NumberIndex::CheckedEachStep()) {
    EXPECT_EQ(records.WholeWalks(RecordKind::NoteBlock), walks);
  }
  // And it is what a fresh read finds.
  ExpectKeptAsFresh();
  NumberIndex fresh(records);
  for (std::size_t i = 0; i < owners.size(); ++i) {
    SCOPED_TRACE("owner " + std::to_string(owners[i]));
    EXPECT_EQ(heads[i], fresh.NoteHeadsOwnedBy(owners[i]));
    EXPECT_EQ(cited[i], fresh.CitationsOwnedBy(owners[i]));
  }
  ASSERT_EQ(DbEndBatch(), 1);
}

}  // namespace
