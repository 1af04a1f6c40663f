// Deleting a record deletes its own citations and user events only: a
// damaged head link that leads into another owner's chain leaves that
// owner's records as they were, for Check/Repair to settle.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyLinks.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

using orv::RecordKind;

namespace {

class DeleteOwnChainsTest : public OpenFamilyFixture {
 protected:
  ORV3& Engine() { return *CurrentDatabase->engine; }

  std::int32_t Person(const char* given) {
    CIndividualRecord person;
    person.surname = "Holm";
    person.givenNames[0] = given;
    person.sex = 'F';
    return DbAddRecord(db::kIndividual, 0, &person);
  }
  // A user event of an event type of its own, linked to owner.
  std::int32_t UserEvent(std::int32_t owner) {
    CEventTypeRecord type;
    type.title = "Flytt " + std::to_string(owner);
    type.shortTitle = type.title;
    type.dateKind = 1;
    const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
    EXPECT_GT(typeNumber, 0);
    CUserEventRecord event(owner, db::kOwnerIndividual, typeNumber, 0);
    const std::int32_t number = DbAddRecord(db::kUserEvent, 0, &event);
    EXPECT_GT(DbLinkRecord(number, db::kUserEvent, owner, db::kOwnerIndividual), 0);
    return number;
  }
  std::int32_t Field(RecordKind kind, std::int32_t r, int at) {
    return rawfields::Get(Engine(), kind, r, at);
  }
  void SetField(RecordKind kind, std::int32_t r, int at, std::int32_t value) {
    rawfields::Set(Engine(), kind, r, at, value);
  }
};

// Each row: the head link of the deleted person's that is damaged, and the
// kind of the chain it heads.
struct HeadRow {
  const char* name;
  RecordKind headKind;  // the record that holds the head link
  int headAt;
  RecordKind chainKind;
  // Her own citation still names her while none of her citation heads leads
  // to it (the others read 0): the delete is refused as damage.
  bool refused;
};

TEST_F(DeleteOwnChainsTest, AHeadLinkIntoAnotherOwnersChainDeletesNoneOfItsRecords) {
  const HeadRow rows[] = {
      {"first citation", RecordKind::Individual, 234, RecordKind::Citation, true},
      {"birth citation", RecordKind::Individual, 22 + 26, RecordKind::Citation, true},
      {"first user event", RecordKind::IndividualExt, 4, RecordKind::UserEvent, false},
  };
  CSourceRecord source;
  source.title = "Husförhör";
  const std::int32_t s = DbAddRecord(db::kSource, 0, &source);
  ASSERT_GT(s, 0);
  for (const HeadRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::int32_t gone = Person("Ada");
    const std::int32_t kept = Person("Berit");
    ASSERT_GT(kept, 0);
    std::int32_t own = 0, other = 0;
    if (row.chainKind == RecordKind::Citation) {
      const char letter = row.headAt == 234 ? db::kOwnerIndividual : db::kOwnerBirth;
      own = Engine().Owners().NewCitation(false, s, gone, letter);
      other = Engine().Owners().NewCitation(false, s, kept, letter);
    } else {
      own = UserEvent(gone);
      other = UserEvent(kept);
    }
    ASSERT_GT(own, 0);
    ASSERT_GT(other, 0);
    ASSERT_EQ(Field(row.headKind, gone, row.headAt), own);
    // The damage: Ada's head names Berit's record.
    SetField(row.headKind, gone, row.headAt, other);

    ASSERT_EQ(DbDeleteRecord(gone, db::kIndividual), row.refused ? 0 : 1);
    EXPECT_EQ(Engine().Records().IsLive(RecordKind::Individual, gone), row.refused ? 1 : -1);
    EXPECT_EQ(Engine().Records().IsLive(row.chainKind, other), 1) << "Berit's record was deleted";
    EXPECT_EQ(Field(row.chainKind, other, row.chainKind == RecordKind::Citation ? 123 : 8), kept);
    EXPECT_EQ(Field(row.headKind, kept, row.headAt), other);
    // The records the refusal noted take no change before Check/Repair.
    if (row.refused) checkruns::OnCurrent(family, dir.File("family.rpt"), 1);
  }
}

// Without damage a deleted person's chains go with her, the record whose
// owner field an older writer left 0 too.
TEST_F(DeleteOwnChainsTest, TheOwnersOwnChainGoesWhole) {
  CSourceRecord source;
  source.title = "Mantal";
  const std::int32_t s = DbAddRecord(db::kSource, 0, &source);
  const std::int32_t gone = Person("Cilla");
  const std::int32_t first = Engine().Owners().NewCitation(false, s, gone, db::kOwnerIndividual);
  const std::int32_t second = Engine().Owners().NewCitation(false, s, gone, db::kOwnerIndividual);
  ASSERT_GT(second, 0);
  SetField(RecordKind::Citation, second, 123, 0);
  ASSERT_EQ(DbDeleteRecord(gone, db::kIndividual), 1);
  EXPECT_NE(Engine().Records().IsLive(RecordKind::Citation, first), 1);
  EXPECT_NE(Engine().Records().IsLive(RecordKind::Citation, second), 1);
}

// A family link deleted by each road that deletes one (the child taken out
// of the family, the child deleted, the family deleted while the child has
// other parents, the link itself) frees the two blocks of its Sealing to
// Parent Notes with it: Check finds nothing, and the next notes written take
// both blocks. Where the notes field is damaged (past the last block, onto
// the father's notes, its high byte 0xFF) the link's own blocks could not
// be freed: the change is refused with the damage box and writes nothing.
TEST_F(DeleteOwnChainsTest, ADeletedFamilyLinkFreesItsSealingNotes) {
  struct Family {
    std::int32_t child = 0, marriage = 0, link = 0;
  };
  const std::pair<const char*, std::function<int(const Family&)>> roads[] = {
      {"child taken out",
       [](const Family& f) { return DbUnSetRelation(f.marriage, f.child, db::kRelChildren); }},
      {"child deleted", [](const Family& f) { return DbDeleteRecord(f.child, db::kIndividual); }},
      {"family deleted", [](const Family& f) { return DbDeleteRecord(f.marriage, db::kMarriage); }},
      {"link deleted", [](const Family& f) { return DbDeleteRecord(f.link, db::kFamilyLink); }},
  };
  enum Field { kSound, kPastTheLast, kFathersNotes, kHighByte };
  int made = 0;
  for (const auto& [what, road] : roads) {
    for (const Field field : {kSound, kPastTheLast, kFathersNotes, kHighByte}) {
      SCOPED_TRACE(std::string(what) + ", notes field " + std::to_string(field));
      const std::string file = dir.File("family" + std::to_string(++made) + ".orv");
      DbCloseCurrent();
      ASSERT_EQ(DbCreate(file, CFamilyDatabase::kCurrentFormat), 1);
      ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      const std::int32_t father = Person("Anders"), mother = Person("Brita"),
                         stepmother = Person("Cecilia");
      SetField(RecordKind::Individual, father, 0, 'M');
      ASSERT_GT(DbSetNotes(father, "Farmer at Lund.", 0, 0, db::kIndividual), 0);
      Family f;
      f.child = Person("Dora");
      f.marriage = DbSetRelation(father, mother, db::kRelHusband, 0);
      const std::int32_t second = DbSetRelation(father, stepmother, db::kRelHusband, 0);
      ASSERT_GT(f.marriage, 0);
      ASSERT_GT(second, 0);
      ASSERT_GT(DbSetRelation(f.child, 0, db::kRelParents, f.marriage), 0);
      ASSERT_GT(DbSetRelation(f.child, 0, db::kRelParents, second), 0);
      for (const std::int32_t l : Engine().Families().Ring(FamilyLinks::kParents, f.child))
        if (this->Field(RecordKind::FamilyLink, l, 1) == f.marriage) f.link = l;
      ASSERT_GT(f.link, 0);
      // Two blocks of notes of the link's sealing to parents, as an older
      // writer left them.
      const std::int32_t blocks[] = {Engine().Notes().NewNoteBlock(false, f.link),
                                     Engine().Notes().NewNoteBlock(false, f.link)};
      for (int b = 0; b < 2; ++b) {
        ASSERT_GT(blocks[b], 0);
        orv::NoteBlockRec block;
        ASSERT_EQ(Engine().Records().Read(blocks[b], block), 1);
        block.next = b == 0 ? blocks[1] : 0;
        block.previous = b == 0 ? 0 : blocks[0];
        const std::string text = "Sealed to parents, part " + std::to_string(b + 1);
        std::copy(text.begin(), text.end(), block.text.begin());
        ASSERT_EQ(Engine().Records().Write(blocks[b], block), 1);
      }
      const std::int32_t values[] = {
          blocks[0], Engine().Records().Highest(RecordKind::NoteBlock) + 1,
          DbGetNoteBlock(father, db::kIndividual),
          static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(blocks[0]))};
      SetField(RecordKind::FamilyLink, f.link, 31, values[field]);
      if (field == kSound) {
        ASSERT_EQ(checkruns::OnCurrent(file, dir.File("before.rpt"), 0), 0u)
            << ReadAll(dir.File("before.rpt"));
      }
      const std::string before = ReadAll(file);

      boxes.Clear();
      if (field != kSound) {
        EXPECT_EQ(road(f), 0);
        EXPECT_EQ(boxes.Calls().empty() ? std::string() : boxes.Calls().back().text,
                  res::LoadString(res::kIdsChangeNotMadeDamagedChain));
        EXPECT_EQ(Engine().Records().IsLive(RecordKind::FamilyLink, f.link), 1);
        EXPECT_TRUE(ReadAll(file) == before) << "the refused change wrote";
        continue;
      }
      ASSERT_EQ(road(f), 1);
      EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
      EXPECT_NE(Engine().Records().IsLive(RecordKind::FamilyLink, f.link), 1);
      EXPECT_EQ(checkruns::OnCurrent(file, dir.File("after.rpt"), 0), 0u)
          << ReadAll(dir.File("after.rpt"));
      // Notes of two blocks for the mother take the two freed.
      EXPECT_GT(DbSetNotes(mother, std::string(400, 'x'), 0, 0, db::kIndividual), 0);
      std::set<std::int32_t> taken;
      for (std::int32_t b = DbGetNoteBlock(mother, db::kIndividual); b > 0 && taken.size() < 3;
           b = this->Field(RecordKind::NoteBlock, b, 0))
        taken.insert(b);
      EXPECT_EQ(taken, (std::set<std::int32_t>{blocks[0], blocks[1]}));
    }
  }
}

}  // namespace
