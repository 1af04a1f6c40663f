// Deleting a record deletes its own citations and user events only: a
// damaged head link that leads into another owner's chain leaves that
// owner's records as they were, for Check/Repair to settle.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "SourceRecord.h"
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

}  // namespace
