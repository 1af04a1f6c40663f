// One damaged field followed by one ordinary step: a step that would take,
// reuse or free a number that a damaged link or a chain without its head
// still names, or write a chain from a notes field that names the middle of
// its own chain, is refused as damage with the file's bytes as they were,
// and Check/Repair then gives every record back to its owner. Where nothing
// is damaged the same steps go through.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "IndividualRecord.h"
#include "SourceRecord.h"

namespace {

using orv::RecordKind;

// A text of four note blocks (a block holds 244 characters).
std::string LongText(const std::string& what) {
  std::string text;
  for (int line = 1; text.size() < 800; ++line)
    text += what + " – rad " + std::to_string(line) + " i Släkt Åsas bok.\r\n";
  return text;
}

// The family of every chain (EveryChainFixture), with notes of several
// blocks for individual 2, marriage 2 and source 2's comments, individual 3
// deleted (marriage 3, which still has its citations, shares his number),
// and contacts for individuals 5 and 6.
class NextStepTest : public EveryChainFixture {
 public:
  using EveryChainFixture::Engine;
  using EveryChainFixture::I32;
  void SetUp() override {
    EveryChainFixture::SetUp();
    ASSERT_GT(DbSetNotes(2, personNotes, 0, 0, db::kIndividual), 0);
    ASSERT_GT(DbSetNotes(2, marriageNotes, 0, 0, db::kMarriage), 0);
    ASSERT_EQ(SetSourceComments(sourceComments), 1);
    ASSERT_EQ(DbDeleteRecord(3, db::kIndividual), 1);
    for (const std::int32_t rin : {5, 6}) {
      CIndividualRecord person;
      ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
      person.contact[CIndividualRecord::kContactPhone] = "555-0" + std::to_string(rin);
      ASSERT_EQ(DbUpdateRecord(rin, db::kIndividual, &person), 1);
    }
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    // The texts as a read gives them back (in the code page).
    personRead = Notes(2, db::kIndividual);
    marriageRead = Notes(2, db::kMarriage);
    commentsRead = SourceComments();
    ASSERT_FALSE(personRead.empty() || marriageRead.empty() || commentsRead.empty());
    boxes.Clear();
  }
  std::string SourceComments() {
    CSourceRecord source;
    return DbGetRecord(2, db::kSource, &source) == 1 ? source.comments : std::string();
  }
  std::string Notes(std::int32_t r, int type) { return DbGetNotes(r, 0, type, 0, 1, 0); }
  // The second block of the chain a notes field names.
  std::int32_t SecondBlock(RecordKind kind, std::int32_t r, int field) {
    return I32(RecordKind::NoteBlock, I32(kind, r, field), 0);
  }
  std::int32_t Contact(std::int32_t rin) { return I32(RecordKind::IndividualExt, rin, 16); }

  const std::string personNotes = LongText("Anns syster höll gården");
  const std::string marriageNotes = LongText("Lysning tre gånger");
  const std::string sourceComments = LongText("Avskrivet på länskontoret");
  std::string personRead, marriageRead, commentsRead;
};

struct Step {
  const char* name;
  // The one field damaged: the record, its field and the value (from the
  // family as the fixture left it).
  RecordKind kind;
  std::int32_t record;
  int field;
  std::function<std::int32_t(NextStepTest&)> value;
  std::function<long(NextStepTest&)> step;
  // What Check/Repair gives back after the refused step (original: the
  // field's value before the damage).
  std::function<void(NextStepTest&, std::int32_t)> givenBack;
};

const Step kSteps[] = {
    {"his notes field one block into his own chain, his notes saved", RecordKind::Individual, 2,
     226, [](NextStepTest& t) { return t.SecondBlock(RecordKind::Individual, 2, 226); },
     [](NextStepTest& t) {
       return DbSetNotes(2, t.personNotes + "Ett nytt stycke.", 0, 0, db::kIndividual);
     },
     [](NextStepTest& t, std::int32_t) { EXPECT_EQ(t.Notes(2, db::kIndividual), t.personRead); }},
    {"his notes field one block into his own chain, his delete", RecordKind::Individual, 2, 226,
     [](NextStepTest& t) { return t.SecondBlock(RecordKind::Individual, 2, 226); },
     [](NextStepTest&) { return DbDeleteRecord(2, db::kIndividual); },
     [](NextStepTest& t, std::int32_t) { EXPECT_EQ(t.Notes(2, db::kIndividual), t.personRead); }},
    {"a marriage's notes field one block into its own chain, its notes saved",
     RecordKind::Marriage, 2, 89,
     [](NextStepTest& t) { return t.SecondBlock(RecordKind::Marriage, 2, 89); },
     [](NextStepTest& t) {
       return DbSetNotes(2, t.marriageNotes + "Ett nytt stycke.", 0, 0, db::kMarriage);
     },
     [](NextStepTest& t, std::int32_t) { EXPECT_EQ(t.Notes(2, db::kMarriage), t.marriageRead); }},
    {"a source's comments field one block into its own chain, the comments saved",
     RecordKind::Source, 2, 459,
     [](NextStepTest& t) { return t.SecondBlock(RecordKind::Source, 2, 459); },
     [](NextStepTest& t) { return t.SetSourceComments(t.sourceComments + "Ett nytt stycke."); },
     [](NextStepTest& t, std::int32_t) { EXPECT_EQ(t.SourceComments(), t.commentsRead); }},
    {"a marriage's first citation lost, a person added in its deleted husband's number",
     RecordKind::Marriage, 3, 93, [](NextStepTest&) { return 0; },
     [](NextStepTest& t) {
       EXPECT_EQ(DbNextRecordNumber(db::kIndividual, 1), 3);
       return t.AddPerson();
     },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.I32(RecordKind::Marriage, 3, 93), original);
       EXPECT_EQ(DbIsRecordDeleted(db::kIndividual, 3), 1);
     }},
    {"a citation's previous link one past the last citation, a citation added",
     RecordKind::Citation, 1, 119,
     [](NextStepTest& t) { return t.Engine().Records().Highest(RecordKind::Citation) + 1; },
     [](NextStepTest& t) { return t.AddCitation(8, db::kOwnerIndividual); },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.I32(RecordKind::Citation, 1, 119), original);
     }},
    // Nothing else in the file names the source a citation names: the
    // repair tells it and sets none, but no new source takes the number.
    {"a citation's source one past the last source, a source added", RecordKind::Citation, 1,
     111, [](NextStepTest& t) { return t.Engine().Records().Highest(RecordKind::Source) + 1; },
     [](NextStepTest&) {
       CSourceRecord source;
       source.title = "Husförhörslängd för Åsa socken";
       return DbAddRecord(db::kSource, 0, &source);
     },
     [](NextStepTest& t, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::Citation, 1, 111), 0);
       EXPECT_EQ(DbIsRecordDeleted(db::kCitation, 1), 0);
     }},
    {"a marriage's husband one past the last individual, a person added at the end",
     RecordKind::Marriage, 1, 5,
     [](NextStepTest& t) { return t.Engine().Records().Highest(RecordKind::Individual) + 1; },
     [](NextStepTest& t) { return t.AddPerson(0); },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.I32(RecordKind::Marriage, 1, 5), original);
     }},
    {"a marriage's wife onto the deleted individual's number, a person added in it",
     RecordKind::Marriage, 1, 9, [](NextStepTest&) { return 3; },
     [](NextStepTest& t) {
       EXPECT_EQ(DbNextRecordNumber(db::kIndividual, 1), 3);
       return t.AddPerson();
     },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.I32(RecordKind::Marriage, 1, 9), original);
       EXPECT_EQ(DbIsRecordDeleted(db::kIndividual, 3), 1);
     }},
    {"an individual's first citation one past the last citation, a citation added",
     RecordKind::Individual, 7, 234,
     [](NextStepTest& t) { return t.Engine().Records().Highest(RecordKind::Citation) + 1; },
     [](NextStepTest& t) { return t.AddCitation(8, db::kOwnerIndividual); },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.I32(RecordKind::Individual, 7, 234), original);
     }},
    {"a marriage's notes lost, the delete of the individual of its number",
     RecordKind::Marriage, 2, 89, [](NextStepTest&) { return 0; },
     [](NextStepTest&) { return DbDeleteRecord(2, db::kIndividual); },
     [](NextStepTest& t, std::int32_t) { EXPECT_EQ(t.Notes(2, db::kMarriage), t.marriageRead); }},
    {"an individual's notes lost, the delete of the marriage of his number",
     RecordKind::Individual, 2, 226, [](NextStepTest&) { return 0; },
     [](NextStepTest&) { return DbDeleteRecord(2, db::kMarriage); },
     [](NextStepTest& t, std::int32_t) { EXPECT_EQ(t.Notes(2, db::kIndividual), t.personRead); }},
    {"a family's first child link lost, a child added to it", RecordKind::Marriage, 2, 13,
     [](NextStepTest&) { return 0; },
     [](NextStepTest&) { return DbSetRelation(5, 0, db::kRelParents, 2); },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.I32(RecordKind::Marriage, 2, 13), original);
       EXPECT_EQ(DbGetRelationChain(2, db::kRelChildren), (std::vector<std::int32_t>{7, 8}));
     }},
    {"an individual's contact link lost, his contact saved", RecordKind::IndividualExt, 5, 16,
     [](NextStepTest&) { return 0; },
     [](NextStepTest&) {
       CIndividualRecord person;
       if (DbGetRecord(5, db::kIndividual, &person) != 1) return 0L;
       person.contact[CIndividualRecord::kContactPhone] = "555-0105";
       return static_cast<long>(DbUpdateRecord(5, db::kIndividual, &person));
     },
     [](NextStepTest& t, std::int32_t original) {
       EXPECT_EQ(t.Contact(5), original);
       CIndividualRecord person;
       ASSERT_EQ(DbGetRecord(5, db::kIndividual, &person), 1);
       EXPECT_EQ(person.contact[CIndividualRecord::kContactPhone], "555-05");
     }},
    {"a contact link onto another individual's contact, the engine's delete",
     RecordKind::IndividualExt, 5, 16, [](NextStepTest& t) { return t.Contact(6); },
     [](NextStepTest& t) { return t.Engine().Calls().DllDeleteRecord(5, db::kIndividual); },
     [](NextStepTest&, std::int32_t) {
       CIndividualRecord person;
       ASSERT_EQ(DbGetRecord(6, db::kIndividual, &person), 1);
       EXPECT_EQ(person.contact[CIndividualRecord::kContactPhone], "555-06");
     }},
};

TEST_F(NextStepTest, AStepOntoTheDamageIsRefusedAndTheRepairGivesEveryRecordBack) {
  OnTheCleanFamily(kSteps, [&](const Step& c) {
    SCOPED_TRACE(c.name);
    const std::int32_t value = c.value(*this);
    const std::int32_t original = I32(c.kind, c.record, c.field);
    ASSERT_NE(original, value);
    Set(c.kind, c.record, c.field, value);
    const std::string before = ReadAll(family);
    boxes.Clear();
    EXPECT_LE(c.step(*this), 0);
    EXPECT_TRUE(Refused());
    EXPECT_TRUE(ReadAll(family) == before);
    EXPECT_GE(Check(1), 1u) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    c.givenBack(*this, original);
  });
}

// A list whose first citation reads deleted (its mark damaged) is cut at
// the read: a citation added to it would be written as the new head over
// the link Check/Repair follows to give the first citation back.
TEST_F(NextStepTest, ACitationAddedToAListWhoseFirstReadsDeletedIsRefused) {
  const std::int32_t first = I32(RecordKind::Individual, 1, 234);
  ASSERT_GT(first, 0);
  const std::int32_t mark = I32(RecordKind::Citation, first, 0);
  Set(RecordKind::Citation, first, 0, (mark & ~0xFF) | 'Y');
  const std::string before = ReadAll(family);
  boxes.Clear();
  EXPECT_LE(AddCitation(1, db::kOwnerIndividual), 0);
  EXPECT_TRUE(Refused());
  EXPECT_TRUE(ReadAll(family) == before);
  EXPECT_GE(Check(1), 1u) << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Individual, 1, 234), first);
  EXPECT_EQ(DbIsRecordDeleted(db::kCitation, first), 0);
  boxes.Clear();
  EXPECT_GT(AddCitation(1, db::kOwnerIndividual), 0);
  EXPECT_FALSE(Refused());
}

// A child whose one link names no parents, given a family: his link takes
// the marriage and joins its children, as their first where the marriage's
// head reads 0. With that head lost while its children's links still name
// it, the link would be written over the head Check/Repair follows.
TEST_F(NextStepTest, AChildWithoutParentsGivenAFamilyWhoseFirstChildLinkIsLostIsRefused) {
  ASSERT_GT(DbSetRelation(1, 0, db::kRelParents, -1), 0);
  const std::int32_t own = I32(RecordKind::Individual, 1, 222);
  ASSERT_EQ(I32(RecordKind::FamilyLink, own, 1), 0);
  const std::int32_t head = I32(RecordKind::Marriage, 2, 13);
  Set(RecordKind::Marriage, 2, 13, 0);
  const std::string before = ReadAll(family);
  boxes.Clear();
  EXPECT_LE(DbSetRelation(1, 0, db::kRelParents, 2), 0);
  EXPECT_TRUE(Refused());
  EXPECT_TRUE(ReadAll(family) == before);
  EXPECT_GE(Check(1), 1u) << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Marriage, 2, 13), head);
  EXPECT_EQ(DbGetRelationChain(2, db::kRelChildren), (std::vector<std::int32_t>{7, 8}));
  boxes.Clear();
  EXPECT_GT(DbSetRelation(1, 0, db::kRelParents, 2), 0);
  EXPECT_FALSE(Refused());
  EXPECT_EQ(I32(RecordKind::Individual, 1, 222), own);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// The same steps on the family without damage go through without a box.
TEST_F(NextStepTest, TheSameStepsWithoutDamageGoThrough) {
  OnTheCleanFamily(kSteps, [&](const Step& c) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    EXPECT_GT(c.step(*this), 0);
    EXPECT_FALSE(Refused());
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

}  // namespace
