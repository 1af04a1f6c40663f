// Check/Repair of the family chains (a person's marriages through the
// husband's and wife's next links, a marriage's children and a person's
// parent families through the family links) with one link damaged: set to
// every other member of its kind, to itself, to 0, and to a deleted record.
// A repair converges: Check finds nothing after it, or a second repair
// changes nothing of the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyWorkout.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

std::int32_t I32(ORV3& e, RecordKind kind, std::int32_t r, int offset) {
  std::vector<std::uint8_t> buf(orv::LayoutOf(kind).size);
  e.Records().ReadRaw(kind, r, buf.data());
  return orv::GetI32(buf.data() + offset);
}

void Poke(ORV3& e, RecordKind kind, std::int32_t r, int offset, std::int32_t value) {
  std::vector<std::uint8_t> buf(orv::LayoutOf(kind).size);
  ASSERT_EQ(e.Records().ReadRaw(kind, r, buf.data()), 1);
  orv::PutI32(buf.data() + offset, value);
  ASSERT_EQ(e.Records().WriteRaw(kind, r, buf.data()), 1);
}

class FamilyChainRepairTest : public OpenFamilyFixture {
 protected:
  // The small family (marriages 1: 1+2, 2: 3+4, 3: 5+8 with 5, 6 children
  // of 1 and 7, 8 of 2), marriage 4 of 1 and 8 (second in both chains), a
  // child of it, and a person, a marriage and a family link deleted.
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ORV3& e = Engine();
    ASSERT_TRUE(workout::BuildSmallFamily(e));
    ASSERT_EQ(e.Families().DLLSETORV3RELATION(1, 8, db::kRelHusband, 0), 4);
    ASSERT_GT(e.Families().DLLSETORV3RELATION(7, 0, db::kRelParents, 4), 0);
    CIndividualRecord stranger;
    stranger.surname = "Elm";
    stranger.sex = 'M';
    const std::int32_t gone = e.Calls().AddRecord(db::kIndividual, false, &stranger);
    ASSERT_GT(gone, 0);
    const std::int32_t marriage = e.Families().DLLSETORV3RELATION(gone, 0, db::kRelHusband, 0);
    ASSERT_GT(marriage, 0);
    const std::int32_t link = e.Families().DLLSETORV3RELATION(6, 0, db::kRelParents, marriage);
    ASSERT_GT(link, 0);
    ASSERT_EQ(DbDeleteRecord(marriage, db::kMarriage), 1);
    ASSERT_EQ(DbDeleteRecord(gone, db::kIndividual), 1);
    for (const auto& [kind, r] : {std::pair{RecordKind::Individual, gone},
                                  std::pair{RecordKind::Marriage, marriage},
                                  std::pair{RecordKind::FamilyLink, link}}) {
      ASSERT_EQ(e.Records().IsLive(kind, r), -1) << static_cast<int>(kind) << " " << r;
      deleted[kind] = r;
    }
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  void Reopen(const std::string& bytes) {
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, bytes);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // The live records of a kind, then 0, the deleted one and past the last.
  std::vector<std::int32_t> Values(RecordKind kind) {
    std::vector<std::int32_t> values;
    const std::int32_t highest = Engine().Records().Highest(kind);
    for (std::int32_t r = 1; r <= highest; ++r)
      if (Engine().Records().IsLive(kind, r) == 1) values.push_back(r);
    values.insert(values.end(), {0, deleted[kind], highest + 1});
    return values;
  }
  // One repair leaves a file Check finds clean, or a second repair changes
  // nothing; false (with the reports) where neither holds.
  bool RepairConverges(std::string& reports) {
    Check(1);
    reports = ReadAll(report);
    if (Check(0) == 0) return true;
    const std::string repaired = ReadAll(family);
    Check(1);
    reports += "second repair:\n" + ReadAll(report);
    return ReadAll(family) == repaired;
  }
  std::map<RecordKind, std::int32_t> deleted;
  std::string report = dir.File("family.rpt");
};

struct ChainField {
  RecordKind kind;   // of the record that holds it
  int offset;
  RecordKind names;  // the kind of record it names
  const char* name;
};

constexpr ChainField kChainFields[] = {
    {RecordKind::Individual, 218, RecordKind::Marriage, "first marriage"},
    {RecordKind::Individual, 222, RecordKind::FamilyLink, "first parent link"},
    {RecordKind::Marriage, 5, RecordKind::Individual, "husband"},
    {RecordKind::Marriage, 9, RecordKind::Individual, "wife"},
    {RecordKind::Marriage, 13, RecordKind::FamilyLink, "first child link"},
    {RecordKind::Marriage, 77, RecordKind::Marriage, "husband's next marriage"},
    {RecordKind::Marriage, 81, RecordKind::Marriage, "wife's next marriage"},
    {RecordKind::FamilyLink, 1, RecordKind::Marriage, "marriage"},
    {RecordKind::FamilyLink, 5, RecordKind::FamilyLink, "next child of the marriage"},
    {RecordKind::FamilyLink, 9, RecordKind::FamilyLink, "next parent family of the child"},
    {RecordKind::FamilyLink, 13, RecordKind::Individual, "child"},
};

// Every link of the family chains of every live record, set to every value
// Values gives (and the record's own number): the repair converges.
TEST_F(FamilyChainRepairTest, EveryRepairOfOneFamilyLinkConverges) {
  struct Run {
    ChainField field;
    std::int32_t record, value;
  };
  std::vector<Run> runs;
  for (const ChainField& field : kChainFields) {
    std::vector<std::int32_t> values = Values(field.names);
    for (std::int32_t r : Values(field.kind)) {
      if (Engine().Records().IsLive(field.kind, r) != 1) continue;
      std::vector<std::int32_t> tried = values;
      if (field.kind == field.names) tried.push_back(r);
      for (std::int32_t v : tried)
        if (I32(Engine(), field.kind, r, field.offset) != v) runs.push_back({field, r, v});
    }
  }
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.field.name) + " of " +
                 orv::LayoutOf(run.field.kind).name + " " + std::to_string(run.record) +
                 " set to " + std::to_string(run.value));
    ASSERT_NO_FATAL_FAILURE(Reopen(clean));
    ASSERT_NO_FATAL_FAILURE(Poke(Engine(), run.field.kind, run.record, run.field.offset, run.value));
    std::string reports;
    EXPECT_TRUE(RepairConverges(reports)) << reports;
  }
}


// Individual 1's marriages 1, 4 and a third of his alone, one next link
// damaged: where the cut-off marriage's own next link leads back into his
// chain, or on through his other cut-off marriages, the file tells where it
// belongs and the repair says so without a choice; where it leads nowhere,
// the line says the repair chose. His marriages are whole again after one
// repair and Check then finds nothing.
TEST_F(FamilyChainRepairTest, AMarriageOffItsSpousesChainIsToldByItsOwnNextLinks) {
  const std::int32_t third = Engine().Families().DLLSETORV3RELATION(1, 0, db::kRelHusband, 0);
  ASSERT_GT(third, 4);
  const std::vector<std::int32_t> whole{1, 4, third};
  ASSERT_EQ(DbGetRelationChain(1, db::kRelMarriages), whole);
  const std::string off = " points to husband but husband doesn't point to marriage.";
  const std::string choice = "This was a choice";
  const struct {
    const char* name;
    std::int32_t marriage, value;  // the husband's next link of marriage set to value
    std::string line;              // the repair's line
    bool chosen;
    std::vector<std::int32_t> after;  // his marriages after the repair
  } cases[] = {
      {"the first's link skips the second", 1, third,
       "Marriage 4" + off +
           " The marriage was linked back among the husband's marriages where its own next link "
           "leads on.",
       false, whole},
      {"the first's link lost before a run of two", 1, 0,
       "Marriage 4" + off +
           " The marriage was put last among the husband's marriages with the marriages of his "
           "its own next link leads on to.",
       false, whole},
      {"the second's link lost before a marriage of his alone", 4, 0,
       "Marriage " + std::to_string(third) + off +
           " The husband's own marriages are whole and the marriage has no other spouse: set to "
           "0. " + choice,
       true, {1, 4}},
  };
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Reopen(clean));
    ASSERT_NO_FATAL_FAILURE(Poke(Engine(), RecordKind::Marriage, c.marriage, 77, c.value));
    EXPECT_GE(Check(0), 1u);
    EXPECT_EQ(ReadAll(report).find(choice), std::string::npos) << "a check chooses nothing";
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    EXPECT_NE(repaired.find(c.line), std::string::npos) << repaired;
    EXPECT_EQ(repaired.find(choice) != std::string::npos, c.chosen) << repaired;
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(DbGetRelationChain(1, db::kRelMarriages), c.after);
  }
}

}  // namespace
