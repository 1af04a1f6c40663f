// The logical picture of a family that the damage walks compare by: every
// link field the record table names is in it, and a root an edit adds is
// told by its texts wherever the file numbers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryLinkFamily.h"
#include "FamilyFields.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "OpenFamilyFixture.h"
#include "RecordDescriptions.h"

namespace {

class FamilyFieldsTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(BuildEveryChain(Engine()));
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  // A new individual, as the record calls add one; its number.
  std::int32_t AddPerson(const char* given) {
    CIndividualRecord person;
    person.surname = "Probe";
    person.givenNames[0] = given;
    person.sex = 'F';
    return Engine().Calls().AddRecord(db::kIndividual, false, &person);
  }
};

// Links that only order records (trees, a chain's way back) are no data.
bool OnlyOrders(const orv::LinkField& link) {
  const std::string name = link.name;
  return name == "lesser" || name == "greater" || name == "parent" || name == "previous";
}

// The first link of the ring a family link's field at (5: the family's
// children, 9: the child's parents) leads on in.
std::int32_t RingFirst(ORV3& e, const std::vector<std::uint8_t>& link, int at) {
  const orv::RecordKind owner = at == 5 ? orv::RecordKind::Marriage : orv::RecordKind::Individual;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(orv::LayoutOf(owner).size));
  const std::int32_t number = orv::GetI32(link.data() + (at == 5 ? 1 : 13));
  if (e.Records().ReadRaw(owner, number, raw.data()) != 1) return -1;
  return orv::GetI32(raw.data() + (at == 5 ? 13 : 222));
}

// Each link of each live record set to 0, one at a time, shows in the
// picture, and the picture is the same again once the link is back.
TEST_F(FamilyFieldsTest, EveryLinkTheTableNamesShows) {
  ORV3& e = Engine();
  const familyfields::Snapshot before = familyfields::Read(e);
  int links = 0;
  for (const orv::RecordKind kind : orv::kEveryRecordKind) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(orv::LayoutOf(kind).size));
    for (std::int32_t r = 1; r <= e.Records().Highest(kind); ++r) {
      if (e.Records().LocateRecord(kind, r) < 0 || e.Records().ReadRaw(kind, r, bytes.data()) != 1)
        continue;
      if (kind != orv::RecordKind::IndividualExt && kind != orv::RecordKind::SourceExt &&
          e.Records().IsLive(kind, r) != 1)
        continue;
      std::vector<int> fields;
      for (const orv::LinkField& link : orv::DescriptionOf(kind).links)
        if (!OnlyOrders(link)) fields.push_back(link.offset);
      for (const orv::CitationHead& head : orv::CitationHeadsOf(kind)) fields.push_back(head.offset);
      for (const int at : fields) {
        const std::int32_t was = orv::GetI32(bytes.data() + at);
        // The last link of a ring leads back to the first, which reads as
        // a chain that ends at 0.
        if (was == 0 || (kind == orv::RecordKind::FamilyLink && (at == 5 || at == 9) &&
                         was == RingFirst(e, bytes, at)))
          continue;
        ++links;
        std::vector<std::uint8_t> changed = bytes;
        orv::PutI32(changed.data() + at, 0);
        ASSERT_EQ(e.Records().WriteRaw(kind, r, changed.data()), 1);
        EXPECT_NE(familyfields::Difference(before, familyfields::Read(e)), "")
            << orv::LayoutOf(kind).name << " " << r << " +" << at;
        ASSERT_EQ(e.Records().WriteRaw(kind, r, bytes.data()), 1);
      }
    }
  }
  EXPECT_GT(links, 100);
  EXPECT_EQ(familyfields::Difference(before, familyfields::Read(e)), "");
}

// An individual added after the picture of the family before is the same
// root at whichever number the file gives it.
TEST_F(FamilyFieldsTest, ANewRootIsToldByItsTextsNotItsNumber) {
  ORV3& e = Engine();
  const std::int32_t spare = AddPerson("Spare");
  ASSERT_GT(spare, 0);
  ASSERT_EQ(DbDeleteRecord(spare, db::kIndividual), 1);
  const familyfields::RootSet known = familyfields::Roots(e);
  const std::int32_t first = AddPerson("Anna");
  const familyfields::Snapshot withFirst = familyfields::Read(e, &known);
  ASSERT_EQ(DbDeleteRecord(first, db::kIndividual), 1);
  const std::int32_t second = AddPerson("Anna");
  ASSERT_GT(second, 0);
  ASSERT_NE(second, first);
  const familyfields::Snapshot withSecond = familyfields::Read(e, &known);
  EXPECT_EQ(familyfields::Difference(withFirst, withSecond), "");
  // Told apart from another newcomer.
  ASSERT_EQ(DbDeleteRecord(second, db::kIndividual), 1);
  ASSERT_GT(AddPerson("Berta"), 0);
  EXPECT_NE(familyfields::Difference(withFirst, familyfields::Read(e, &known)), "");
}

// A note block freed by a deletion holds nothing: a record an edit adds
// (the duplicate a refused merge leaves) may take it without a difference.
TEST_F(FamilyFieldsTest, AFreedNoteBlockAnEditTakesIsNoDifference) {
  ORV3& e = Engine();
  const std::int32_t spare = AddPerson("Spare");
  ASSERT_GT(spare, 0);
  ASSERT_GT(DbSetNotes(spare, "Freed with its owner.", 0, 0, db::kIndividual), 0);
  const std::int32_t freed = DbGetNoteBlock(spare, db::kIndividual);
  ASSERT_GT(freed, 0);
  ASSERT_EQ(DbDeleteNotes(spare, db::kIndividual), 1);
  const familyfields::RootSet known = familyfields::Roots(e);
  const familyfields::Snapshot before = familyfields::Read(e, &known);
  const std::int32_t twin = AddPerson("Twin");
  ASSERT_GT(twin, 0);
  ASSERT_GT(DbSetNotes(twin, "Made before a refused step.", 0, 0, db::kIndividual), 0);
  ASSERT_EQ(DbGetNoteBlock(twin, db::kIndividual), freed) << "the new notes take the freed block";
  EXPECT_EQ(familyfields::Difference(before, familyfields::Read(e, &known), true), "");
}

}  // namespace
