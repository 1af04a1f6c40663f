// The generator's realistic families of 100,000 people (seeds 1 to 13, each
// a family file of more than one block group) import whole as the program
// imports (an undoable batch), Check finds the family clean, and its export
// imports again with the same people and families, clean too. Label
// realistic: minutes each, run only when asked (ctest -L realistic). Each
// GEDCOM file is generated into the test's own temporary folder, removed
// with it. KORVANE_REALISTIC_PEOPLE sets another size.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CustomEventTable.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "GedcomExporter.h"
#include "GedcomImporter.h"
#include "ORV3.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

int People() {
  const char* n = std::getenv("KORVANE_REALISTIC_PEOPLE");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}

// The generated file of a seed, made into folder; empty when it could not be.
std::string Generated(int seed, const TempDir& folder) {
  const std::string path =
      folder.File("seed" + std::to_string(seed) + "-" + std::to_string(People()) + ".ged");
  if (!std::filesystem::exists(KORVANE_GEDCOM_GENERATOR)) return {};
  const std::string command = std::string("python3 '") + KORVANE_GEDCOM_GENERATOR + "' --people " +
                              std::to_string(People()) + " --seed " + std::to_string(seed) +
                              " > '" + path + "'";
  return std::system(command.c_str()) == 0 ? path : std::string();
}

struct BigDrive : gedcom::GedcomDrive {
  bool IsRemovable(const std::string&) override { return false; }
  std::uint64_t FreeBytes(const std::string&) override { return 1ull << 40; }
};

struct Everyone : gedcom::ExportFilterSet {
  bool Contains(std::int32_t) const override { return true; }
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class RealisticFamilyTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { LoadCustomEventTable(); }
  void TearDown() override {
    DbCloseCurrent();
    FreeCustomEventTable();
  }

  // Imports gedcom into a new family file at family, as the program does;
  // the importer's counts of individuals and families.
  void Import(const std::string& gedcom, const std::string& family, long& people,
              long& families) {
    ASSERT_EQ(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    (void)DbBeginUndoableBatch();
    gedcom::CGedcomImporter importer(gedcom, dir.File("import.lst"), {});
    const int imported = importer.Import();
    ASSERT_EQ(DbEndBatch(), 1);
    ASSERT_EQ(imported, 1) << ReadAll(dir.File("import.lst")).substr(0, 3000);
    people = importer.Made(gedcom::CGedcomImporter::kIndividuals);
    families = importer.Made(gedcom::CGedcomImporter::kFamilies);
  }
  // Check of the open family file: the problems found.
  unsigned long Check(const std::string& family) {
    CDatabaseChecker checker(family, dir.File("check.rpt"), *CurrentDatabase, 0);
    EXPECT_EQ(checker.Run(), 1);
    checker.Finish();
    report = ReadAll(dir.File("check.rpt"));
    return checker.ProblemCount();
  }

  TempDir dir;
  std::string report;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
};

TEST_P(RealisticFamilyTest, ImportsChecksCleanAndItsExportImportsAgain) {
  const int seed = GetParam();
  const auto start = std::chrono::steady_clock::now();
  const std::string gedcom = Generated(seed, dir);
  ASSERT_FALSE(gedcom.empty()) << "the generator did not run";
  const double generated = Since(start);

  const std::string first = dir.File("realistic.orv");
  long people = 0, families = 0;
  Import(gedcom, first, people, families);
  if (HasFatalFailure()) return;
  const double imported = Since(start);
  EXPECT_EQ(people, People());
  EXPECT_EQ(CurrentDatabase->engine->Blocks().GroupCount(),
            CurrentDatabase->engine->Blocks().Head().I32(orv::kHeadGroups));
  const int groups = CurrentDatabase->engine->Blocks().GroupCount();
  EXPECT_EQ(Check(first), 0u) << report.substr(0, 4000);
  const double checked = Since(start);

  const std::string exported = dir.File("export.ged");
  {
    BigDrive drive;
    gedcom::CGedcomExporter exporter(drive);
    exporter.options.notesAndSources = 3;
    exporter.options.fullLiving = true;
    ASSERT_TRUE(exporter.Open(exported));
    exporter.SetFamilyPath(first);
    const Everyone everyone;
    EXPECT_TRUE(exporter.Export(nullptr, &everyone));
    ASSERT_TRUE(exporter.Close());
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
  const double exportedAt = Since(start);

  long peopleAgain = 0, familiesAgain = 0;
  Import(exported, dir.File("again.orv"), peopleAgain, familiesAgain);
  if (HasFatalFailure()) return;
  EXPECT_EQ(peopleAgain, people);
  EXPECT_EQ(familiesAgain, families);
  EXPECT_EQ(Check(dir.File("again.orv")), 0u) << report.substr(0, 4000);
  std::printf(
      "seed %d: %ld individuals, %ld families, %d block groups; generated %.1f s, imported %.1f "
      "s, checked %.1f s, exported %.1f s, imported again and checked %.1f s\n",
      seed, people, families, groups, generated, imported - generated, checked - imported,
      exportedAt - checked, Since(start) - exportedAt);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RealisticFamilyTest, ::testing::Range(1, 14));

}  // namespace
