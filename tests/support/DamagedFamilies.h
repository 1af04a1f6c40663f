#pragma once
// The families the damage tests of Check/Repair break and repair: the
// sample family and a generated one, each made through the database calls
// and left closed, the bytes of a file's blocks by type, and the family
// file, checks and expectations those tests share. Needs
// KORVANE_SAMPLE_DESCRIPTION and the korvane_sample library.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "SampleBuilder.h"
#include "SampleDescription.h"
#include "SourceRecord.h"
#include "TempDir.h"
#include "TestHelpers.h"

// A family of count people: couples of neighbours, each couple with the two
// people after them as children, a note on every tenth person, a source
// cited by every twentieth.
inline bool BuildGeneratedFamily(const std::string& path, int count) {
  if (DbCreate(path, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1)
    return false;
  static const char* const kSurnames[] = {"Ek", "Berg", "Lind", "Strand", "Holm", "Sjö", "Dahl"};
  static const char* const kGivens[] = {"Anna", "Per", "Karin", "Olof", "Brita", "Nils", "Stina"};
  bool ok = true;
  DbBeginBatch();
  for (int i = 0; i < count; ++i) {
    CIndividualRecord person;
    person.surname = kSurnames[(i * 3) % 7];
    person.givenNames[0] = kGivens[i % 7];
    person.givenNames[1] = "N" + std::to_string(i);
    person.sex = (i & 1) ? 'F' : 'M';
    person.birth.date.year = static_cast<std::uint16_t>(1700 + i % 200);
    person.birth.place[0] = "Socken " + std::to_string(i % 40);
    ok &= DbAddRecord(db::kIndividual, 0, &person) == i + 1;
  }
  CSourceRecord source;
  source.title = "Husförhör";
  ok &= DbAddRecord(db::kSource, 0, &source) == 1;
  for (int i = 1; i + 3 <= count; i += 4) {
    const std::int32_t m = DbSetRelation(i, i + 1, db::kRelHusband, 0);
    ok &= m > 0;
    ok &= DbSetRelation(i + 2, 0, db::kRelParents, m) > 0;
    ok &= DbSetRelation(i + 3, 0, db::kRelParents, m) > 0;
  }
  for (int i = 1; i <= count; i += 10)
    ok &= DbSetNotes(i, "Noted about person " + std::to_string(i) + ".", 0, 0, db::kIndividual) > 0;
  for (int i = 1; i <= count; i += 20)
    ok &= CurrentDatabase->engine->Owners().NewCitation(false, 1, i, db::kOwnerIndividual) > 0;
  ok &= DbEndBatch() == 1;
  return DbCloseCurrent() == 1 && ok;
}

// The sample family from its description; false with error set when it
// could not be made.
inline bool BuildSampleFamily(const std::string& path, std::string& error) {
  std::vector<std::string> errors;
  const sample::Description description =
      sample::ParseDescription(ReadAll(KORVANE_SAMPLE_DESCRIPTION), errors);
  if (!errors.empty()) {
    error = errors.front();
    return false;
  }
  sample::BuildCounts counts;
  return sample::BuildFamilyFile(description, path, counts, error);
}

// A generated family of `people` individuals (0: the sample family); false
// with error set when it could not be made.
inline bool BuildFamily(const std::string& path, int people, std::string& error) {
  if (people == 0) return BuildSampleFamily(path, error);
  if (BuildGeneratedFamily(path, people)) return true;
  error = "the generated family could not be made";
  return false;
}

// Damage of some bytes of a family file: what it is, where, and the bytes.
struct ByteDamage {
  const char* name;
  std::int64_t at;
  std::string bytes;
};

// The four bytes of a number as the file holds them.
inline std::string I32Bytes(std::int32_t v) {
  std::string b(4, '\0');
  orv::PutI32(reinterpret_cast<std::uint8_t*>(b.data()), v);
  return b;
}

// Damage of the header's counts, of the DBMap (at dbMap) and of the type
// map that the open tells of, on the clean file.
inline std::vector<ByteDamage> HeaderAndMapDamages(const std::string& clean, std::int64_t dbMap) {
  // The type-map position of the block that would start at the file's end.
  const std::int64_t endPosition =
      (static_cast<std::int64_t>(clean.size()) - orv::kBlocksOffset) / orv::kBlockSize;
  return {
      {"header counts a million individuals", orv::kHeadHighestIndividual, I32Bytes(1000000)},
      {"DBMap counts blocks of the type-map kind",
       dbMap + orv::DBMap::CountOffset(0, orv::kBlockFirst), std::string("\x80\0", 2)},
      {"DBMap counts more blocks of individuals",
       dbMap + orv::DBMap::CountOffset(0, orv::kBlockIndividuals), std::string("\x7f\0", 2)},
      {"type map gives the position at the file's end a kind never written",
       orv::FirstBlockOffset(0) + endPosition, std::string("\x10", 1)},
  };
}

// Whether Check/Repair clears stray bytes where blocks of the type hold
// nothing: the slots after the highest number of a numbered kind (its
// extension's too) and after the last slot of each block, and a string
// store's space after its last entry.
inline bool ClearsUnusedSpace(int blockType) {
  if (blockType == orv::kBlockNames || blockType == orv::kBlockOtherNames) return true;
  for (const orv::RecordKind k :
       {orv::RecordKind::Individual, orv::RecordKind::IndividualExt, orv::RecordKind::Marriage,
        orv::RecordKind::NoteBlock, orv::RecordKind::FamilyLink, orv::RecordKind::Citation,
        orv::RecordKind::Source, orv::RecordKind::SourceExt, orv::RecordKind::Repository,
        orv::RecordKind::UserEvent, orv::RecordKind::EventType, orv::RecordKind::Contact,
        orv::RecordKind::Multimedia})
    if (orv::LayoutOf(k).blockType == blockType) return true;
  return false;
}

// The bytes of every block of each type in type-map order: the records and
// texts of the file as the engine numbers them.
using Blocks = std::map<int, std::string>;

inline Blocks BlocksByType(const std::string& file) {
  Blocks out;
  ORV3& engine = *CurrentDatabase->engine;
  for (int g = 0; g < engine.Blocks().GroupCount(); ++g) {
    const orv::GroupIndex* group = engine.Blocks().Group(g);
    for (int t = 1; t <= orv::kMapTypes; ++t) {
      if (t == orv::kBlockFirst || t == orv::kBlockDBMap) continue;
      for (int j = 0; group && j < group->TypeCount(t); ++j) {
        const std::int64_t at = orv::BlockOffset(g, group->Position(t, j));
        out[t] += file.substr(static_cast<std::size_t>(at), orv::kBlockSize);
      }
    }
  }
  return out;
}

// A family file to damage, the checks run on it, and the fake ports they
// talk to.
class DamagedFamilyFile {
 protected:
  // Check (0) or Check/Repair (1) of the open file; the problems counted.
  unsigned long Check(int repair) {
    CDatabaseChecker checker(file, reportPath, *CurrentDatabase, repair);
    EXPECT_EQ(checker.Run(), 1);
    checker.Finish();
    report = ReadAll(reportPath);
    return checker.ProblemCount();
  }

  // Opens the damaged file as a user who answers OK at the open's question
  // whether to go on.
  int OpenGoingOn() {
    boxes.QueueAnswer(plat::kIdOk);
    const int opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
    boxes.DropAnswers();
    return opened;
  }

  // Check/Repair of the closed file (as the File menu runs it with no file
  // open), until it finds nothing (twice at most). A repair converges when
  // its first run leaves nothing to find, or the second run finds only what
  // it cannot mend and so changes nothing.
  void RepairClosed() {
    repairConverges = true;
    for (int n = 0; n < 2; ++n) {
      const std::string before = n == 0 && !undoFirstRepair ? std::string() : ReadAll(file);
      CFamilyDatabase other;
      ASSERT_GT(other.OpenForCheck(file, true), 0);
      CFamilyDatabase* const saved = CurrentDatabase;
      CurrentDatabase = &other;
      const unsigned long found = Check(1);
      if (n == 0) {
        repairFound = found;
        repairReport = report;
      }
      // KORVANE_REPAIR_REPORT=1 prints each repair's report (to follow one walk row).
      if (std::getenv("KORVANE_REPAIR_REPORT"))
        std::printf("=== REPAIR %d\n%s\n", n, report.c_str());
      CurrentDatabase = saved;
      other.Close();
      if (found == 0) break;
      if (n == 0 && undoFirstRepair) WriteAll(file, before);
      if (n == 1 && ReadAll(file) != before) repairConverges = false;
    }
  }

  // After a repair of the open file: a second check finds nothing, the
  // reopened file is not told damaged, its blocks of each type hold what
  // expected holds (the bytes at stray taken from clean first: a stray
  // byte may stay where its block's kind writes over it), its header is
  // header when that is given, and it still checks clean. The file is left
  // closed.
  void ExpectRepairedTo(const Blocks& expected, const std::vector<std::size_t>& stray = {},
                        const std::string& header = {}) {
    const std::string repairReport = report;
    EXPECT_EQ(Check(0), 0u) << report << "\nafter the repair:\n" << repairReport;
    ASSERT_EQ(DbCloseCurrent(), 1);
    std::string repaired = ReadAll(file);
    for (const std::size_t at : stray) repaired[at] = clean[at];
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    const Blocks after = BlocksByType(repaired);
    for (const auto& [type, content] : expected)
      EXPECT_TRUE(after.count(type) && after.at(type) == content)
          << "blocks of type " << type << "\n" << repairReport;
    if (!header.empty()) {
      // The header's bytes that differ, as "offset:before>after".
      std::string differences;
      for (std::size_t i = 0; i < header.size(); ++i)
        if (repaired[i] != header[i])
          differences += std::to_string(i) + ":" +
                         std::to_string(static_cast<std::uint8_t>(header[i])) + ">" +
                         std::to_string(static_cast<std::uint8_t>(repaired[i])) + " ";
      EXPECT_EQ(differences, "") << repairReport;
    }
    EXPECT_EQ(Check(0), 0u) << report;
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  TempDir dir;
  std::string file = dir.File("Släkt Åsa.orv");
  unsigned long repairFound = 0;  // what RepairClosed's first pass found
  std::string repairReport;       // and its report
  bool repairConverges = true;    // whether RepairClosed's repair converged
  // Puts back what RepairClosed's first run changed, as a repair that does
  // not converge leaves its second run to change it again (for the walks'
  // own tests).
  bool undoFirstRepair = false;
  std::string reportPath = dir.File("checkfix.rpt");
  std::string clean, report;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
};

// The sample family (parameter false) or a generated one of 2,000 people
// (true), built before each test as the clean file; closed after it.
class SampleOrLargeFamilyTest : public ::testing::TestWithParam<bool>, protected DamagedFamilyFile {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(BuildFamily(file, GetParam() ? 2000 : 0, error)) << error;
    clean = ReadAll(file);
  }
  void TearDown() override { DbCloseCurrent(); }
};
