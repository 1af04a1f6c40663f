// A GEDCOM import killed at each of its writes (before the write and after
// half of it), into a new family file and into the sample family: opened
// again, the family file is exactly as it was before the import, Check finds
// nothing, and the user is told that the import was undone. Also a kill
// while the open puts the file back: the next open does it again. A write of
// the import's end that fails while the program goes on: no later edit is
// lost. An import whose undo file is missing, damaged or never written:
// nothing of the undo is used, and the open says what of the import remains.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "CustomEventTable.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "GedcomImporter.h"
#include "IndividualRecord.h"
#include "KilledCalls.h"
#include "MemoryFile.h"
#include "ParamNames.h"
#include "SampleBuilder.h"
#include "SampleDescription.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

// The import's writes are written out every few pages of the family file,
// so that this small import is cut at many writes, as a large one is at
// each of its write-outs.
void WriteOutOften() { CurrentDatabase->engine->Blocks().SetWriteBehindPages(2); }

// Each line of before (a record of the family file before the import) is
// found unchanged in state.
void ExpectEveryLineKept(const std::string& before, const std::string& state, const char* what) {
  for (std::size_t at = 0, next; (next = before.find('\n', at)) != std::string::npos; at = next + 1)
    EXPECT_NE(state.find(before.substr(at, next + 1 - at)), std::string::npos)
        << what << before.substr(at, next - at);
}

// 36 people over three generations in 12 families, with events, notes (on
// people, families and one shared note record), three sources in one
// repository and citations of them.
std::string SmallFamilyGedcom() {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  g += "0 @R1@ REPO\n1 NAME County Archive\n";
  for (int s = 1; s <= 3; ++s)
    g += "0 @S" + std::to_string(s) + "@ SOUR\n1 TITL Parish book " + std::to_string(s) +
         "\n1 AUTH Clerk " + std::to_string(s) + "\n1 REPO @R1@\n";
  g += "0 @N1@ NOTE A note shared by several people,\n1 CONC long enough to take some room.\n";
  const auto familyOf = [](int person) {  // the family a person is a child in, or 0
    if (person >= 13 && person <= 24) return (person - 13) / 2 + 1;
    if (person >= 25) return (person - 25) / 2 + 7;
    return 0;
  };
  for (int i = 1; i <= 36; ++i) {
    const std::string n = std::to_string(i);
    g += "0 @I" + n + "@ INDI\n1 NAME Karin" + n + " /Lind" + std::to_string(i % 7) + "/\n";
    g += std::string("1 SEX ") + (i % 2 ? "M" : "F") + "\n";
    g += "1 BIRT\n2 DATE " + std::to_string(1 + i % 28) + " MAR " + std::to_string(1850 + i) +
         "\n2 PLAC Uppsala, Sweden\n";
    if (i % 3 == 0) g += "2 SOUR @S" + std::to_string(1 + i % 3) + "@\n3 PAGE p. " + n + "\n";
    if (i <= 12) g += "1 DEAT\n2 DATE " + std::to_string(1900 + i) + "\n";
    if (i % 5 == 0) g += "1 OCCU Farmer\n2 DATE " + std::to_string(1880 + i) + "\n";
    if (i % 4 == 1) g += "1 NOTE Notes of person " + n + ", who lived on the farm.\n";
    if (i % 9 == 0) g += "1 NOTE @N1@\n";
    if (i <= 24) g += "1 FAMS @F" + std::to_string((i + 1) / 2) + "@\n";
    if (familyOf(i) > 0) g += "1 FAMC @F" + std::to_string(familyOf(i)) + "@\n";
  }
  for (int f = 1; f <= 12; ++f) {
    const std::string n = std::to_string(f);
    g += "0 @F" + n + "@ FAM\n1 HUSB @I" + std::to_string(2 * f - 1) + "@\n1 WIFE @I" +
         std::to_string(2 * f) + "@\n";
    const int first = f <= 6 ? 13 + 2 * (f - 1) : 25 + 2 * (f - 7);
    g += "1 CHIL @I" + std::to_string(first) + "@\n1 CHIL @I" + std::to_string(first + 1) + "@\n";
    g += "1 MARR\n2 DATE " + std::to_string(1870 + f) + "\n2 PLAC Lund\n";
    if (f % 2 == 0) g += "2 SOUR @S1@\n3 PAGE Marriages " + n + "\n";
    if (f % 3 == 0) g += "1 NOTE Family " + n + " moved twice.\n";
  }
  return g + "0 TRLR\n";
}

struct Target {
  const char* name;
  bool sample;           // the sample family, else a new empty family file
  std::size_t shard = 0;  // the part of a long fault table the case runs
};

class ImportKilledTest : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    LoadCustomEventTable();
    WriteAll(gedcom, SmallFamilyGedcom());
    if (GetParam().sample) {
      std::vector<std::string> errors;
      const sample::Description description =
          sample::ParseDescription(ReadAll(KORVANE_SAMPLE_DESCRIPTION), errors);
      ASSERT_TRUE(errors.empty());
      sample::BuildCounts counts;
      std::string error;
      ASSERT_TRUE(sample::BuildFamilyFile(description, family, counts, error)) << error;
    } else {
      ASSERT_EQ(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    }
    // Opened once as the program does (a new file gets its event types).
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    baseProblems = CheckProblems();
    ASSERT_EQ(DbCloseCurrent(), 1);
    base = ReadAll(family);
  }
  void TearDown() override {
    DbCloseCurrent();
    FreeCustomEventTable();
  }

  // The import as the program runs it, in a child process whose writes to
  // the family file and to the undo file go through killers (at 0: none;
  // half: the killing write stores its first half). Without undoable the
  // import's undo file cannot be written and it runs as a plain batch.
  struct Child {
    long killAt = 0;
    bool half = false;
    long undoKillAt = 0;
    bool undoable = true;
    std::string openAs = {};  // the name the family file is opened by; "" its own
  };
  // The child's exit code: 9 when killed, 0 when it ran to the end; the
  // writes it made to each file when it was not killed.
  int RunChild(long killAt, bool half, long* writes = nullptr) {
    return RunChild(Child{killAt, half}, writes);
  }
  int RunChild(const Child& run, long* writes = nullptr, long* undoWrites = nullptr) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      if (DbOpen(run.openAs.empty() ? family : run.openAs, CFamilyDatabase::kCurrentFormat) != 1)
        _exit(3);
      killed::KilledAtWrite killer(CurrentDatabase->host.file, run.killAt, run.half);
      killed::KilledAtWrite undoKiller(CurrentDatabase->host.undo, run.undoKillAt, run.half);
      CurrentDatabase->host.io = &killer;
      CurrentDatabase->host.undoIo = &undoKiller;
      WriteOutOften();
      if (DbBeginUndoableBatch() != (run.undoable ? 1 : 0)) _exit(4);
      gedcom::CGedcomImporter importer(gedcom, dir.File("import.lst"), {}, nullptr);
      const int imported = importer.Import();
      if (DbEndBatch() != 1 || imported != 1) _exit(5);
      const std::string count =
          std::to_string(killer.Writes()) + " " + std::to_string(undoKiller.Writes());
      if (write(fds[1], count.data(), count.size()) != static_cast<ssize_t>(count.size())) _exit(6);
      DbCloseCurrent();
      _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (writes && !said.empty()) *writes = std::stol(said);
    if (undoWrites && !said.empty()) *undoWrites = std::stol(said.substr(said.find(' ')));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Restore() {
    DbCloseCurrent();
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path() != gedcom) std::filesystem::remove(entry.path());
    WriteAll(family, base);
  }

  // Restore, with no box of an earlier run left.
  void RestoreUntold() {
    Restore();
    boxes.Clear();
  }

  unsigned long CheckProblems() {
    CDatabaseChecker checker(family, dir.File("checkfix.rpt"), *CurrentDatabase, 0);
    EXPECT_EQ(checker.Run(), 1);
    return checker.ProblemCount();
  }

  // The open family file holds the bytes it held before the import, which
  // Check finds clean (so that Check finds this one clean too); a file that
  // differs is checked itself.
  void ExpectAsBefore() {
    if (ReadAll(family) == base) {
      EXPECT_EQ(baseProblems, 0u);
      return;
    }
    ADD_FAILURE() << "the file is not as before the import";
    EXPECT_EQ(CheckProblems(), 0u) << ReadAll(dir.File("checkfix.rpt"));
  }

  // How many boxes told that the import was undone.
  int ToldUndone() const {
    int told = 0;
    for (const auto& call : boxes.Calls())
      told += call.text == res::LoadString(res::kIdsBatchUndone);
    return told;
  }

  TempDir dir;
  std::string family = dir.File("family.orv");
  std::string gedcom = dir.File("small.ged");
  std::string base;
  unsigned long baseProblems = 0;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
};

TEST_P(ImportKilledTest, KilledAtAnyWriteTheFileOpensAsBeforeCheckedCleanAndTheUserIsTold) {
  long writes = 0;
  ASSERT_EQ(RunChild(0, false, &writes), 0);
  ASSERT_GT(writes, 50);
  // The whole import: the new records are there, nothing is told.
  boxes.Clear();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(ToldUndone(), 0);
  EXPECT_NE(ReadAll(family), base);
  EXPECT_FALSE(std::filesystem::exists(dir.File("family.oru")));
  EXPECT_EQ(CheckProblems(), 0u);
  for (long k = 1; k <= writes; ++k)
    for (const bool half : {false, true}) {
      SCOPED_TRACE("killed at write " + std::to_string(k) + (half ? " after half of it" : "") +
                   " of " + std::to_string(writes));
      Restore();
      ASSERT_EQ(RunChild(k, half), 9);
      boxes.Clear();
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      // The first write sets the batch's mark: before it nothing changed.
      EXPECT_EQ(ToldUndone(), k == 1 && !half ? 0 : 1);
      ExpectAsBefore();
      DbCloseCurrent();
      EXPECT_FALSE(std::filesystem::exists(dir.File("family.oru")));
      if (::testing::Test::HasFailure()) return;
    }
}

// The open that puts a killed import back is itself killed at each of its
// writes: the next open puts it back all the same.
TEST_P(ImportKilledTest, AKillWhileTheOpenUndoesTheImportIsUndoneAtTheNextOpen) {
  long writes = 0;
  ASSERT_EQ(RunChild(0, false, &writes), 0);
  Restore();
  ASSERT_EQ(RunChild(writes, false), 9);  // killed before the batch's last write
  const std::string cut = ReadAll(family);
  const std::string undo = ReadAll(dir.File("family.oru"));
  ASSERT_FALSE(undo.empty());
  long undoWrites = 0;
  for (long k = 1;; ++k) {
    SCOPED_TRACE("the open killed at write " + std::to_string(k));
    WriteAll(family, cut);
    WriteAll(dir.File("family.oru"), undo);
    const pid_t child = fork();
    if (child == 0) {
      // The open's writes go through the killer from the first one.
      plat::FileHandle file;
      if (file.Open(family, plat::FileHandle::Access::ReadWrite) != plat::kFileOk) _exit(3);
      killed::KilledAtWrite killer(file, k);
      EngineHost host;
      host.path = family;
      host.io = &killer;
      ORV3 engine(&host);
      _exit(engine.Open(false) == 1 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) break;  // the open made fewer writes than k
    ASSERT_EQ(WEXITSTATUS(status), 9);
    ++undoWrites;
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(ToldUndone(), 1);
    ExpectAsBefore();
    DbCloseCurrent();
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(undoWrites, 1);
}

// A disk that fills during the import, for the family file and the undo
// file beside it (room in bytes past what each holds): the import reports
// failure, and the file opened again is found clean by Check, with every
// record it held before.
TEST_P(ImportKilledTest, OnAFullDiskTheImportFailsAndLeavesAFileCheckFindsClean) {
  constexpr std::uint64_t kNone = FailingFile::kNoLimit;
  const struct {
    std::uint64_t family, undo;
  } kRooms[] = {{kNone, 0},    {kNone, 4200},  {kNone, 30000}, {100, kNone},
                {8292, kNone}, {16684, kNone}, {8292, 30000},  {16684, 4200}};
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::string before = killed::FamilyState(*CurrentDatabase->engine);
  for (const auto& room : kRooms) {
    SCOPED_TRACE("room " + std::to_string(room.family) + " for the family file, " +
                 std::to_string(room.undo) + " for the undo file");
    Restore();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const auto limit = [](std::uint64_t size, std::uint64_t extra) {
      return extra == kNone ? kNone : size + extra;
    };
    FullDiskFile familyDisk(CurrentDatabase->host.file, limit(base.size(), room.family));
    FullDiskFile undoDisk(CurrentDatabase->host.undo, limit(0, room.undo));
    CurrentDatabase->host.io = &familyDisk;
    CurrentDatabase->host.undoIo = &undoDisk;
    (void)DbBeginUndoableBatch();
    gedcom::CGedcomImporter importer(gedcom, dir.File("import.lst"), {}, nullptr);
    const int imported = importer.Import();
    const bool ended = DbEndBatch() == 1;
    EXPECT_FALSE(imported == 1 && ended && room.family != kNone) << "the disk never filled";
    EXPECT_FALSE(std::filesystem::exists(dir.File("family.oru")) && ended);
    DbCloseCurrent();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(CheckProblems(), 0u) << ReadAll(dir.File("checkfix.rpt"));
    // The records of before come first in the state, unchanged.
    const std::string now = killed::FamilyState(*CurrentDatabase->engine);
    ExpectEveryLineKept(before, now, "lost or changed: ");
    if (::testing::Test::HasFailure()) return;
  }
}

// One write of the import fails once: each write of its end (a held write
// or the header with its marks), every ninth write before it, and each
// write of its undo file. An import with a failed write of the family file
// never reports success; the user goes on and adds a person, writes a note
// and renames someone. Closed and opened again, every edit that answered
// success is there, an import whose end failed is there whole or not at
// all, Check finds nothing, and no box says the program stopped.
TEST_P(ImportKilledTest, AWriteOfTheImportFailingOnceIsNotToldAsDoneAndLosesNoLaterEdit) {
  struct Fault {
    bool undoFile;     // the write fails on the undo file, else the family file
    std::uint64_t at;  // the write's number, counted from 0
  };
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::int32_t individualsBefore = DbGetActiveRecordCount(db::kIndividual);
  const std::int32_t familiesBefore = DbGetActiveRecordCount(db::kMarriage);
  DbCloseCurrent();
  // Imports with the fault; the writes of each file before the end and
  // after it, and whether the end answered success.
  struct Run {
    std::uint64_t familyFrom = 0, familyTo = 0, undoFrom = 0, undoTo = 0;
    bool undoable = false, imported = false, ended = false;
  };
  const auto importWith = [&](OneWriteFailsFile& familyIo, OneWriteFailsFile& undoIo) {
    Run run;
    CurrentDatabase->host.io = &familyIo;
    CurrentDatabase->host.undoIo = &undoIo;
    run.undoable = DbBeginUndoableBatch() == 1;
    gedcom::CGedcomImporter importer(gedcom, dir.File("import.lst"), {}, nullptr);
    run.imported = importer.Import() == 1;
    run.familyFrom = familyIo.Writes();
    run.undoFrom = undoIo.Writes();
    run.ended = DbEndBatch() == 1;
    run.familyTo = familyIo.Writes();
    run.undoTo = undoIo.Writes();
    return run;
  };
  Run whole;
  std::int32_t individualsAfter = 0, familiesAfter = 0;
  {
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    OneWriteFailsFile familyIo(CurrentDatabase->host.file), undoIo(CurrentDatabase->host.undo);
    whole = importWith(familyIo, undoIo);
    ASSERT_TRUE(whole.undoable && whole.imported && whole.ended);
    individualsAfter = DbGetActiveRecordCount(db::kIndividual);
    familiesAfter = DbGetActiveRecordCount(db::kMarriage);
    DbCloseCurrent();
  }
  ASSERT_GT(individualsAfter, individualsBefore);
  std::vector<Fault> faults;
  for (std::uint64_t k = 0; k < whole.familyTo; ++k)
    if (k >= whole.familyFrom || k % 9 == 0) faults.push_back({false, k});
  for (std::uint64_t k = 0; k < whole.undoTo; ++k) faults.push_back({true, k});
  ASSERT_GE(whole.familyTo - whole.familyFrom, 2u);  // held writes and the header at least
  for (const Fault& fault : faults) {
    SCOPED_TRACE(std::string(fault.undoFile ? "undo" : "family") + " file write " +
                 std::to_string(fault.at) + " fails");
    Restore();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    std::int32_t added = 0;
    bool noted = false, renamed = false, endFailed = false, present = false;
    {
      const auto none = OneWriteFailsFile::kNone;
      OneWriteFailsFile familyIo(CurrentDatabase->host.file, fault.undoFile ? none : fault.at);
      OneWriteFailsFile undoIo(CurrentDatabase->host.undo, fault.undoFile ? fault.at : none);
      const Run run = importWith(familyIo, undoIo);
      // A write of the family file that failed is never told as success,
      // unless the batch wrote it again and the import is whole.
      if (!fault.undoFile && run.imported && run.ended) {
        EXPECT_EQ(DbGetActiveRecordCount(db::kIndividual), individualsAfter);
        EXPECT_EQ(DbGetActiveRecordCount(db::kMarriage), familiesAfter);
      }
      endFailed = !run.ended;
      CIndividualRecord person;
      person.surname = "Afterward";
      person.givenNames[0] = "Edit";
      person.sex = 'F';
      added = DbAddRecord(db::kIndividual, 0, &person);
      noted = DbSetNotes(1, "Written after the import.", 0, 0, db::kIndividual) > 0;
      CIndividualRecord other;
      // An import undone into a new family file leaves nobody to rename.
      present = DbGetIndividualRecord(2, other, 10) == 1;
      if (present) {
        other.surname = "Renamed";
        renamed = DbUpdateRecord(2, db::kIndividual, &other) == 1;
      }
      DbCloseCurrent();
    }
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    for (const auto& call : boxes.Calls())
      EXPECT_EQ(call.text.find("did not finish"), std::string::npos) << call.text;
    EXPECT_TRUE(added > 0 && noted && (renamed || !present))
        << "the edits after a failure were refused";
    CIndividualRecord read;
    if (added > 0) {
      EXPECT_EQ(DbGetIndividualRecord(added, read, 10), 1);
      EXPECT_EQ(read.surname, "Afterward");
    }
    if (noted) {
      EXPECT_NE(DbGetNotes(1, 0, db::kIndividual, 0, 1, 0).find("Written after the import."),
                std::string::npos);
    }
    if (renamed) {
      EXPECT_EQ(DbGetIndividualRecord(2, read, 10), 1);
      EXPECT_EQ(read.surname, "Renamed");
    }
    // An import whose end failed is there whole or undone; one that lost a
    // call on the way keeps every record of before.
    const std::int32_t individuals = DbGetActiveRecordCount(db::kIndividual) - (added > 0);
    const std::int32_t families = DbGetActiveRecordCount(db::kMarriage);
    if (endFailed) {
      EXPECT_TRUE((individuals == individualsAfter && families == familiesAfter) ||
                  (individuals == individualsBefore && families == familiesBefore))
          << individuals << " individuals, " << families << " families";
    } else {
      EXPECT_TRUE(individuals >= individualsBefore && families >= familiesBefore)
          << individuals << " individuals, " << families << " families";
    }
    // A record the import made by several calls may miss what a failed one
    // was to write (the user is sent to Check/Repair); elsewhere the file is
    // clean.
    if (endFailed || fault.undoFile) {
      EXPECT_EQ(CheckProblems(), 0u) << ReadAll(dir.File("checkfix.rpt"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("family.oru")));
    DbCloseCurrent();
    if (::testing::Test::HasFailure()) return;
  }
}

// A disk shared by the family file and its undo file, with room for so
// many bytes more than the files hold: a write that grows a file past the
// room stores what fits and fails, as a real full disk does.
struct SharedDisk {
  std::uint64_t room;
};
class OnSharedDisk : public PassThroughFile {
 public:
  OnSharedDisk(plat::RandomAccessFile& inner, SharedDisk& disk)
      : PassThroughFile(inner), disk_(disk) {}
  bool WriteAt(std::uint64_t pos, const void* data, std::size_t len) override {
    const auto size = static_cast<std::uint64_t>(std::max(0LL, inner_.Size()));
    const std::uint64_t grows = pos + len > size ? pos + len - std::max(pos, size) : 0;
    if (grows <= disk_.room) {
      disk_.room -= grows;
      return inner_.WriteAt(pos, data, len);
    }
    const std::uint64_t fits = std::max(pos, size) + disk_.room - pos;
    if (fits > 0) (void)inner_.WriteAt(pos, data, static_cast<std::size_t>(fits));
    disk_.room = 0;
    return false;
  }
  int LastErrno() const override { return ENOSPC; }

 private:
  SharedDisk& disk_;
};

// The import run again and again with one fault each: one write of the
// family file or of its undo file failing once, or the disk filling at one
// of twenty points of what the whole import adds to both files. The file
// opened again after each.
struct ImportOutcome {
  bool imported = false;  // the import answered success
  bool told = false;      // the import and the batch's end answered success
  std::string state;      // the family file opened again (killed::FamilyState)
};
class WriteFaultTable {
 public:
  using Import = std::function<ImportOutcome(const std::function<void()>&)>;
  struct Fault {
    std::string name;
    std::function<void()> wrap;  // puts the fault behind the family and undo files
  };

  // Measures the whole import (run by import after restore, which puts the
  // family file back) and lists a fault for each write it makes and each
  // point the disk fills at.
  std::vector<Fault> List(const Import& import, const std::function<void()>& restore,
                          const std::string& wholeState) {
    restore();
    disk_.room = kLarge;
    EXPECT_EQ(import([this] { OnDisk(); }).state, wholeState);
    const std::uint64_t added = kLarge - disk_.room;
    restore();
    std::uint64_t familyWrites = 0, undoWrites = 0;
    {
      std::unique_ptr<OneWriteFailsFile> familyCount, undoCount;
      (void)import([&] {
        familyCount = std::make_unique<OneWriteFailsFile>(CurrentDatabase->host.file);
        undoCount = std::make_unique<OneWriteFailsFile>(CurrentDatabase->host.undo);
        CurrentDatabase->host.io = familyCount.get();
        CurrentDatabase->host.undoIo = undoCount.get();
      });
      familyWrites = familyCount->Writes();
      undoWrites = undoCount->Writes();
    }
    EXPECT_GT(familyWrites, 50u);
    std::vector<Fault> faults;
    for (std::uint64_t k = 0; k < familyWrites + undoWrites; ++k) {
      const bool onUndo = k >= familyWrites;
      const std::uint64_t at = onUndo ? k - familyWrites : k;
      faults.push_back(
          {std::string(onUndo ? "undo" : "family") + " file write " + std::to_string(at) + " fails",
           [this, onUndo, at] {
             const auto none = OneWriteFailsFile::kNone;
             Put(std::make_unique<OneWriteFailsFile>(CurrentDatabase->host.file,
                                                     onUndo ? none : at),
                 std::make_unique<OneWriteFailsFile>(CurrentDatabase->host.undo,
                                                     onUndo ? at : none));
           }});
    }
    // The disk fills at twenty points; the first leaves room for the undo
    // file's head (an import that cannot begin its undo file asks first).
    for (std::uint64_t n = 1; n <= 20; ++n) {
      const std::uint64_t room = added * n / 21;
      faults.push_back({"the disk full after " + std::to_string(room) + " of " +
                            std::to_string(added) + " more bytes",
                        [this, room] {
                          disk_.room = room;
                          OnDisk();
                        }});
    }
    undoWrites_ = undoWrites;
    return faults;
  }
  std::uint64_t UndoWrites() const { return undoWrites_; }
  // Ends the fault of the last import.
  void Clear() {
    familyIo_.reset();
    undoIo_.reset();
  }

 private:
  static constexpr std::uint64_t kLarge = std::uint64_t{1} << 40;
  void OnDisk() {
    Put(std::make_unique<OnSharedDisk>(CurrentDatabase->host.file, disk_),
        std::make_unique<OnSharedDisk>(CurrentDatabase->host.undo, disk_));
  }
  void Put(std::unique_ptr<plat::RandomAccessFile> family,
           std::unique_ptr<plat::RandomAccessFile> undo) {
    familyIo_ = std::move(family);
    undoIo_ = std::move(undo);
    CurrentDatabase->host.io = familyIo_.get();
    CurrentDatabase->host.undoIo = undoIo_.get();
  }
  std::unique_ptr<plat::RandomAccessFile> familyIo_, undoIo_;
  SharedDisk disk_{0};
  std::uint64_t undoWrites_ = 0;
};

// The import as the program runs it, with the family file and the undo
// file behind wrap; the family file opened again. Every run stamps its
// records with the same time (see FixedClock).
ImportOutcome ImportBehind(const std::string& family, const std::string& gedcom,
                           const std::string& listing, const std::function<void()>& wrap,
                           const gedcom::ImportOptions& options = {}) {
  ImportOutcome outcome;
  EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  wrap();
  WriteOutOften();
  // An undo that cannot begin is asked about; the user goes on.
  (void)DbBeginUndoableBatch();
  gedcom::CGedcomImporter importer(gedcom, listing, options, nullptr);
  outcome.imported = importer.Import() == 1;
  outcome.told = DbEndBatch() == 1 && outcome.imported;
  DbCloseCurrent();
  EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  outcome.state = killed::FamilyState(*CurrentDatabase->engine);
  DbCloseCurrent();
  return outcome;
}

struct FixedClock {
  FixedClock() { plat::SetFixedTime(1000000000); }
  ~FixedClock() { plat::SetFixedTime(0); }
};

// A part of a fault table that runs as a test of its own, side by side with
// the others: every count-th fault from the index-th on.
struct FaultShard {
  std::size_t index = 0;
  std::size_t count = 1;
};

// The whole import, then the import with each fault of the table (of the
// shard) over the family file put back by restore; check sees each outcome
// beside the whole import's. The writes the whole import made to its undo
// file.
std::uint64_t RunWriteFaults(
    const WriteFaultTable::Import& import, const std::function<void()>& restore,
    const std::string& before,
    const std::function<void(const ImportOutcome& whole, const ImportOutcome& outcome)>& check,
    FaultShard shard = {}) {
  const ImportOutcome whole = import([] {});
  if (!whole.told || whole.state == before) {
    ADD_FAILURE() << "the import without a fault failed or stored nothing";
    return 0;
  }
  WriteFaultTable table;
  const std::vector<WriteFaultTable::Fault> faults = table.List(import, restore, whole.state);
  for (std::size_t i = shard.index; i < faults.size(); i += shard.count) {
    const auto& fault = faults[i];
    SCOPED_TRACE(fault.name);
    restore();
    const ImportOutcome outcome = import(fault.wrap);
    table.Clear();
    check(whole, outcome);
    if (::testing::Test::HasFailure()) break;
  }
  return table.UndoWrites();
}

// Every write of the import failing once (of the family file and of its undo
// file, the writes of its end included), and the disk filling at twenty
// points of what the import adds to both: the import is stored whole, each
// record as the whole import stores it, or it is undone whole, the family
// file byte for byte as before, and the user is told so, in one box. No box counts
// records as stored then.
TEST_P(ImportKilledTest, AnImportWhoseWritesFailIsStoredWholeOrUndoneWhole) {
  const FixedClock clock;
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::string before = killed::FamilyState(*CurrentDatabase->engine);
  DbCloseCurrent();
  const std::string undoPath = dir.File("family.oru");
  const auto import = [&](const std::function<void()>& wrap) {
    return ImportBehind(family, gedcom, dir.File("import.lst"), wrap);
  };
  int stored = 0, undone = 0;
  const std::uint64_t undoWrites = RunWriteFaults(
      import, [this] { RestoreUntold(); }, before,
      [&](const ImportOutcome& whole, const ImportOutcome& outcome) {
        for (const auto& call : boxes.Calls())
          EXPECT_EQ(call.text.find("stored:"), std::string::npos) << call.text;
        if (outcome.state == whole.state) {
          ++stored;
        } else {
          ++undone;
          EXPECT_FALSE(outcome.told) << "told as done, but not the whole import";
          EXPECT_EQ(outcome.state, before) << "neither the whole import nor undone";
          EXPECT_TRUE(ReadAll(family) == base) << "the family file is not as before the import";
          bool told = false;
          for (const auto& call : boxes.Calls())
            told = told || call.text == res::LoadString(res::kIdsImportWriteUndone);
          EXPECT_TRUE(told) << "the undo was not told";
          // One failure, one box: no "Write Error" asks for a Check/Repair
          // of a file that is as before.
          EXPECT_EQ(boxes.Calls().size(), 1u) << boxes.Calls().front().text;
        }
        EXPECT_FALSE(std::filesystem::exists(undoPath));
      });
  EXPECT_GT(undoWrites, 2u);
  // Both outcomes were met.
  EXPECT_GT(stored, 0);
  EXPECT_GT(undone, 0);
}

// The table is long: it runs in shards side by side, on each family.
constexpr std::size_t kWithoutUndoShards = 4;
class ImportWithoutUndoTest : public ImportKilledTest {};

// The same faults for an import whose undo file cannot begin (a folder in
// its way) and whose user went on without it: the import stops at its
// first failed write and takes out again what it stored. The box names
// exactly how many individuals and families of it the file still holds;
// with none, every individual and family of before is as it was, and no
// record of the import is there (no source, repository, citation, user
// event or family link either). An import told as done is there whole; one
// whose own writes went through and whose batch's end failed is left to the
// engine, which tells it. Run with the options the import dialog starts
// with (deleted record numbers reused), on a family that holds deleted
// records of every kind the import adds.
TEST_P(ImportWithoutUndoTest, AnImportWithoutUndoWhoseWritesFailKeepsNoRecordItDoesNotName) {
  const FixedClock clock;
  const std::string undoPath = dir.File("family.oru");
  // The live records of the open family file by kind.
  constexpr int kKinds = 7;
  const auto live = [] {
    std::array<std::int32_t, kKinds> counts{};
    const orv::RecordKind kinds[kKinds] = {
        orv::RecordKind::Individual, orv::RecordKind::Marriage,  orv::RecordKind::Source,
        orv::RecordKind::Repository, orv::RecordKind::Citation,  orv::RecordKind::UserEvent,
        orv::RecordKind::FamilyLink};
    RecordStore& records = CurrentDatabase->engine->Records();
    for (int k = 0; k < kKinds; ++k)
      for (std::int32_t rin = 1; rin <= records.Highest(kinds[k]); ++rin)
        counts[k] += records.IsLive(kinds[k], rin) == 1;
    return counts;
  };
  // Deleted records of every kind: the family imported once and each of its
  // families, individuals, sources and repositories deleted again.
  {
    gedcom::ImportOptions options;
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::array<std::int32_t, kKinds> start = live();
    const std::int32_t highest[] = {DbGetRecordCount(db::kMarriage),
                                    DbGetRecordCount(db::kIndividual),
                                    DbGetRecordCount(db::kSource),
                                    DbGetRecordCount(db::kRepository)};
    {
      gedcom::CGedcomImporter importer(gedcom, dir.File("first.lst"), options, nullptr);
      ASSERT_EQ(importer.Import(), 1);
    }
    const int types[] = {db::kMarriage, db::kIndividual, db::kSource, db::kRepository};
    for (int k = 0; k < 4; ++k)
      for (std::int32_t rin = highest[k] + 1; rin <= DbGetRecordCount(types[k]); ++rin) {
        if (k < 2) (void)DbUnlinkRIN(rin, types[k]);
        ASSERT_EQ(DbDeleteRecord(rin, types[k]), 1);
      }
    EXPECT_EQ(live(), start) << "the deletes left records of the first import";
    ASSERT_EQ(DbGetRecordCount(db::kCitation) > 0 && DbGetRecordCount(db::kFamilyLink) > 0, true);
    ASSERT_EQ(DbCloseCurrent(), 1);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path() != gedcom && entry.path() != family) std::filesystem::remove(entry.path());
    base = ReadAll(family);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::string before = killed::FamilyState(*CurrentDatabase->engine);
  const std::array<std::int32_t, kKinds> countsBefore = live();
  DbCloseCurrent();
  gedcom::ImportOptions defaults;  // as the import dialog starts
  defaults.reuseDeletedRecords = true;
  defaults.listingInNotes = false;
  defaults.importNotes = true;
  const auto import = [&](const std::function<void()>& wrap) {
    std::filesystem::create_directory(undoPath);
    return ImportBehind(family, gedcom, dir.File("import.lst"), wrap, defaults);
  };
  int stopped = 0;
  const std::uint64_t undoWrites = RunWriteFaults(
      import, [this] { RestoreUntold(); }, before,
      [&](const ImportOutcome& whole, const ImportOutcome& outcome) {
        if (outcome.told) {
          EXPECT_EQ(outcome.state, whole.state) << "told as done, but not the whole import";
        }
        if (outcome.imported) return;
        ++stopped;
        ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
        std::array<std::int32_t, kKinds> left = live();
        // What one failed write left half done is named by Check, and one
        // Repair mends it, keeping every record from before the import.
        if (CheckProblems() != 0) {
          {
            CDatabaseChecker repair(family, dir.File("checkfix.rpt"), *CurrentDatabase, 1);
            EXPECT_EQ(repair.Run(), 1);
          }
          EXPECT_EQ(CheckProblems(), 0u) << ReadAll(dir.File("checkfix.rpt"));
          const std::string repaired = killed::FamilyState(*CurrentDatabase->engine);
          ExpectEveryLineKept(before, repaired, "lost or changed by the Repair: ");
        }
        DbCloseCurrent();
        for (int k = 0; k < kKinds; ++k) left[k] -= countsBefore[k];
        const std::string told = res::FormatString(
            res::kIdsImportWriteTakenOut, {std::to_string(left[0]), std::to_string(left[1])});
        int shown = 0;
        for (const auto& call : boxes.Calls()) shown += call.text == told;
        EXPECT_EQ(shown, 1) << "the box does not name what the file keeps of the import: " << told;
        if (left[0] != 0 || left[1] != 0) return;
        const char* kinds[kKinds] = {"individuals",  "families",    "sources",     "repositories",
                                     "citations",    "user events", "family links"};
        for (int k = 2; k < kKinds; ++k) EXPECT_EQ(left[k], 0) << kinds[k] << " of the import are left";
        ExpectEveryLineKept(before, outcome.state, "lost or changed: ");
      },
      FaultShard{GetParam().shard, kWithoutUndoShards});
  EXPECT_EQ(undoWrites, 0u) << "the undo file was written";
  EXPECT_GT(stopped, 0);
}

// An import killed half way whose undo file cannot be trusted whole (it is
// missing, one byte of a block it keeps or of its head is damaged) or was
// never written (a folder in its way): the open uses nothing of it, recovers
// the file as after a plain batch, and says once that the import did not
// finish, why it could not be undone and how much of it remains.
TEST_P(ImportKilledTest, AnImportThatCannotBeUndoneIsLeftWholeAndTheOpenSaysWhatRemains) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::int32_t individualsBefore = DbGetActiveRecordCount(db::kIndividual);
  const std::int32_t familiesBefore = DbGetActiveRecordCount(db::kMarriage);
  DbCloseCurrent();
  long writes = 0;
  ASSERT_EQ(RunChild(0, false, &writes), 0);
  const std::string undoPath = dir.File("family.oru");
  constexpr std::size_t kUndoHead = 8 + 8 + 4096 + 4;  // magic, length, head bytes, checksum
  const struct Case {
    const char* name;
    unsigned reason;
    std::function<void()> spoil;  // what befalls the undo file after the kill
    bool undoable;
  } kCases[] = {
      {"missing", res::kIdsImportUndoMissing, [&] { std::filesystem::remove(undoPath); }, true},
      {"a damaged byte in a kept block", res::kIdsImportUndoDamaged,
       [&] {
         std::string undo = ReadAll(undoPath);
         ASSERT_GT(undo.size(), kUndoHead + 16 + 100);
         undo[kUndoHead + 16 + 100] ^= 0x40;
         WriteAll(undoPath, undo);
       },
       true},
      {"a damaged byte in its head", res::kIdsImportUndoDamaged,
       [&] {
         std::string undo = ReadAll(undoPath);
         ASSERT_GT(undo.size(), 30u);
         undo[30] ^= 0x01;
         WriteAll(undoPath, undo);
       },
       true},
      {"never written", res::kIdsImportUndoUnwritten, [] {}, false},
  };
  // One cut for the cases with an undo file, so that their opens can be
  // compared byte for byte (an import stamps its records with the time).
  Restore();
  ASSERT_EQ(RunChild(writes / 2, false), 9);
  const std::string cut = ReadAll(family);
  const std::string cutUndo = ReadAll(undoPath);
  std::string leftWithoutUndo;  // the file the first case's open leaves
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("an undo file ") + c.name);
    Restore();
    if (c.undoable) {
      WriteAll(family, cut);
      WriteAll(undoPath, cutUndo);
    } else {
      std::filesystem::create_directory(undoPath);
      ASSERT_EQ(RunChild(Child{writes / 2, false, 0, false}), 9);
      std::filesystem::remove(undoPath);
    }
    c.spoil();
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(ToldUndone(), 0);
    const std::int32_t individuals = DbGetActiveRecordCount(db::kIndividual) - individualsBefore;
    const std::int32_t families = DbGetActiveRecordCount(db::kMarriage) - familiesBefore;
    EXPECT_GT(individuals, 0);
    const std::string told = res::FormatString(
        res::kIdsImportLeft,
        {res::LoadString(c.reason),
         res::FormatString(res::kIdsImportLeftCounts,
                           {std::to_string(individuals), std::to_string(families)})});
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, told);
    DbCloseCurrent();
    // Nothing of an undo file that cannot be trusted is used.
    if (c.undoable) {
      if (leftWithoutUndo.empty())
        leftWithoutUndo = ReadAll(family);
      else
        EXPECT_TRUE(ReadAll(family) == leftWithoutUndo) << "the undo file was used in part";
    }
    // Told once: the next open is quiet and leaves no undo file.
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty());
    DbCloseCurrent();
    EXPECT_FALSE(std::filesystem::exists(undoPath));
    if (::testing::Test::HasFailure()) return;
  }
}

// The import killed at each write of its undo file (before it, and after
// half of it): the last block kept may be cut short, and its block was not
// written over yet. The undo file is still trusted, and the next open puts
// the file back whole.
TEST_P(ImportKilledTest, KilledWhileItsUndoFileIsWrittenTheImportIsUndoneWhole) {
  long undoWrites = 0;
  ASSERT_EQ(RunChild(Child{}, nullptr, &undoWrites), 0);
  ASSERT_GT(undoWrites, 2);
  for (long k = 1; k <= undoWrites; ++k)
    for (const bool half : {false, true}) {
      SCOPED_TRACE("killed at undo write " + std::to_string(k) + (half ? " after half of it" : "") +
                   " of " + std::to_string(undoWrites));
      Restore();
      ASSERT_EQ(RunChild(Child{0, half, k}), 9);
      boxes.Clear();
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      // The undo file's head is its first write: before it nothing changed.
      EXPECT_EQ(ToldUndone(), k == 1 ? 0 : 1);
      ExpectAsBefore();
      DbCloseCurrent();
      EXPECT_FALSE(std::filesystem::exists(dir.File("family.oru")));
      if (::testing::Test::HasFailure()) return;
    }
}

// The family file opened by a symbolic link in another folder and killed
// during an import, then opened by its own name (and the other way round):
// the undo file beside the file itself is found, the import is undone, and
// no companion file is left beside the link.
TEST_P(ImportKilledTest, AKilledImportIsUndoneWhateverNameTheFileIsOpenedBy) {
  TempDir elsewhere;
  const std::string link = elsewhere.File("family.orv");
  std::filesystem::create_symlink(family, link);
  long writes = 0;
  ASSERT_EQ(RunChild(Child{0, false, 0, true, link}, &writes), 0);
  ASSERT_GT(writes, 10);
  for (const bool throughLink : {true, false}) {
    SCOPED_TRACE(throughLink ? "killed through the link, opened by its own name"
                             : "killed by its own name, opened through the link");
    for (const long k : {writes / 3, writes - 1}) {
      SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + std::to_string(writes));
      RestoreUntold();
      ASSERT_EQ(RunChild(Child{k, false, 0, true, throughLink ? link : std::string()}), 9);
      EXPECT_TRUE(std::filesystem::exists(dir.File("family.oru")));
      ASSERT_EQ(DbOpen(throughLink ? family : link, CFamilyDatabase::kCurrentFormat), 1);
      EXPECT_EQ(ToldUndone(), 1);
      ExpectAsBefore();
      DbCloseCurrent();
      EXPECT_FALSE(std::filesystem::exists(dir.File("family.oru")));
      std::vector<std::string> besideLink;
      for (const auto& entry : std::filesystem::directory_iterator(elsewhere.Path()))
        besideLink.push_back(entry.path().filename().string());
      EXPECT_EQ(besideLink, std::vector<std::string>{"family.orv"});
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

const Target kTargets[] = {{"NewFamilyFile", false}, {"SampleFamily", true}};

INSTANTIATE_TEST_SUITE_P(Targets, ImportKilledTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return ParamName(info.param.name); });

std::vector<Target> ShardedTargets() {
  std::vector<Target> out;
  for (const Target& t : kTargets)
    for (std::size_t shard = 0; shard < kWithoutUndoShards; ++shard)
      out.push_back({t.name, t.sample, shard});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shards, ImportWithoutUndoTest, ::testing::ValuesIn(ShardedTargets()),
                         [](const auto& info) {
                           return ParamName(info.param.name) + "Shard" +
                                  std::to_string(info.param.shard);
                         });

}  // namespace
