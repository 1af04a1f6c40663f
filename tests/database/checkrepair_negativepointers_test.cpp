// A pointer field whose high byte was set by damage holds a negative value.
// That is not "none" (0): the readers take it for no link and what it linked
// drops out of sight. Check names it; Repair mends it from the other side's
// link where one exists, clears it otherwise, and a second check finds
// nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyWorkout.h"
#include "KilledCalls.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

struct Field {
  const char* name;
  RecordKind kind;
  std::int32_t record;
  int offset;
  // The words of the check's line for it: "<kind> <n> <pointer> pointer".
  const char* line;
  // Another record links back to what the field named, so that a repair
  // gives the family back whole.
  bool backLinked;
};

const Field kFields[] = {
    {"IndividualNotes", RecordKind::Individual, 1, 226, "Individual 1 Notes pointer", true},
    {"MarriageNotes", RecordKind::Marriage, 1, 89, "Marriage 1 Notes pointer", true},
    {"SourceRepository", RecordKind::Source, 1, 475, "Source 1 Repository pointer", false},
    {"CitationSource", RecordKind::Citation, 1, 111, "Citation 1 Source pointer", false},
};

class NegativePointerTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(Engine()));
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  std::int32_t Get(const Field& f) {
    std::vector<std::uint8_t> buf(orv::LayoutOf(f.kind).size);
    EXPECT_EQ(Engine().Records().ReadRaw(f.kind, f.record, buf.data()), 1);
    return orv::GetI32(buf.data() + f.offset);
  }
  void Put(const Field& f, std::int32_t value) {
    std::vector<std::uint8_t> buf(orv::LayoutOf(f.kind).size);
    ASSERT_EQ(Engine().Records().ReadRaw(f.kind, f.record, buf.data()), 1);
    orv::PutI32(buf.data() + f.offset, value);
    ASSERT_EQ(Engine().Records().WriteRaw(f.kind, f.record, buf.data()), 1);
  }
  std::string report = dir.File("family.rpt");
};

TEST_F(NegativePointerTest, IsFoundAndRepaired) {
  for (const Field& f : kFields) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    const std::string before = killed::FamilyState(Engine());
    const std::int32_t was = Get(f);
    ASSERT_GT(was, 0) << "the fixture has no link there";
    const auto damaged = static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(was));
    Put(f, damaged);
    if (f.backLinked) {
      ASSERT_NE(killed::FamilyState(Engine()), before) << "the damage hides nothing";
    }

    EXPECT_GE(Check(0), 1u);
    const std::string found = ReadAll(report);
    // The line names the value the field holds, below zero as it is.
    EXPECT_NE(found.find(std::string(f.line) + " (" + std::to_string(damaged) + ")"),
              std::string::npos)
        << found;
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    if (f.backLinked) {
      EXPECT_EQ(Get(f), was);
      EXPECT_EQ(killed::FamilyState(Engine()), before);
    } else {
      EXPECT_EQ(Get(f), 0);
      Put(f, was);  // the next row starts from the whole family
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
