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
};

// Links that only order records (trees, a chain's way back) are no data.
bool OnlyOrders(const orv::LinkField& link) {
  const std::string name = link.name;
  return name == "lesser" || name == "greater" || name == "parent" || name == "previous";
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
        if (was == 0) continue;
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
  const auto add = [&e](const char* given) {
    CIndividualRecord person;
    person.surname = "Probe";
    person.givenNames[0] = given;
    person.sex = 'F';
    return e.Calls().AddRecord(db::kIndividual, false, &person);
  };
  const std::int32_t spare = add("Spare");
  ASSERT_GT(spare, 0);
  ASSERT_EQ(DbDeleteRecord(spare, db::kIndividual), 1);
  const familyfields::RootSet known = familyfields::Roots(e);
  const std::int32_t first = add("Anna");
  const familyfields::Snapshot withFirst = familyfields::Read(e, &known);
  ASSERT_EQ(DbDeleteRecord(first, db::kIndividual), 1);
  const std::int32_t second = add("Anna");
  ASSERT_GT(second, 0);
  ASSERT_NE(second, first);
  const familyfields::Snapshot withSecond = familyfields::Read(e, &known);
  EXPECT_EQ(familyfields::Difference(withFirst, withSecond), "");
  // Told apart from another newcomer.
  ASSERT_EQ(DbDeleteRecord(second, db::kIndividual), 1);
  ASSERT_GT(add("Berta"), 0);
  EXPECT_NE(familyfields::Difference(withFirst, familyfields::Read(e, &known)), "");
}

}  // namespace
