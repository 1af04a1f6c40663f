// Every file the program writes for the user, written over an older file of
// its name while the disk fills at each point of the writing (the process
// may grow no file past a limit, so that every write from there on fails as
// on a full disk): a run that fails says so, the older file stays as it was
// and nothing of the failed run is left beside it; a run that succeeds leaves
// what a run with room leaves. Then every long operation with one fault at a
// time, over the family file's writes too: no run that failed or stopped is
// told as done, and the edit the user makes next is never lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "Backup.h"
#include "CustomReportCsv.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FamilyReunionFile.h"
#include "FileLayout.h"
#include "FileSizeLimit.h"
#include "FileSystem.h"
#include "GedcomExporter.h"
#include "GedcomImporter.h"
#include "IndividualRecord.h"
#include "MemoryFile.h"
#include "ORV3.h"
#include "OldFamilyWriter.h"
#include "Orv2Converter.h"
#include "RTFDocument.h"
#include "RTFElements.h"
#include "RecordAccess.h"
#include "RosterlySummary.h"
#include "TestHelpers.h"
#include "WebSiteFixture.h"

namespace {

namespace fs = std::filesystem;

// A file's bytes as a run decides them: a family file's note of its clean
// close holds the time the close gave the file, so it is left out.
std::string RunBytes(const std::string& path) {
  std::string bytes = ReadAll(path);
  if (bytes.rfind("ORV", 0) == 0 && bytes.size() >= orv::kCleanClosePlace + orv::kCleanCloseSize)
    std::fill_n(bytes.begin() + orv::kCleanClosePlace, orv::kCleanCloseSize, '\0');
  return bytes;
}

// Every file under folder (its subfolders' too) with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[fs::relative(entry.path(), folder).string()] =
        entry.is_regular_file() ? RunBytes(entry.path().string()) : std::string("(folder)");
  return files;
}

// Puts the folder's files back as a snapshot had them, and only those.
void PutBack(const std::string& folder, const std::map<std::string, std::string>& files) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) {
    const fs::path path = fs::path(folder) / name;
    if (bytes == "(folder)") {
      fs::create_directories(path);
    } else {
      fs::create_directories(path.parent_path());
      WriteAll(path.string(), bytes);
    }
  }
}

std::size_t LargestFile(const std::map<std::string, std::string>& files) {
  std::size_t largest = 0;
  for (const auto& [name, bytes] : files) largest = std::max(largest, bytes.size());
  return largest;
}

struct ExportDrive : gedcom::GedcomDrive {
  bool IsRemovable(const std::string&) override { return false; }
  std::uint64_t FreeBytes(const std::string&) override { return 1u << 30; }
};

struct Everyone : gedcom::ExportFilterSet {
  bool Contains(std::int32_t) const override { return true; }
};

// Lines of the comma-delimited file.
struct CsvLines : rpt::CustomCsvSource {
  Result Next(std::vector<std::string>& fields) override {
    if (next > 300) return kEnd;
    fields = {"Person " + std::to_string(next), std::to_string(1800 + next % 200)};
    ++next;
    return kLine;
  }
  int next = 1;
};

struct QuietView : orv2::ConverterView {
  void ShowPass(const std::string&) override {}
  void ShowCounter(const std::string&) override {}
  bool Pump() override { return true; }
  orv2::SourceNoteAnswer AskSourceNote(const std::string&, const orv2::SourceNote& note) override {
    orv2::SourceNoteAnswer answer;
    answer.note = note;
    return answer;
  }
};

class UserFileWrites : public webtest::WebSiteTest {
 protected:
  void SetUp() override {
    WebSiteTest::SetUp();
    // The work files of Backup and Restore go to a temporary folder of the
    // test's own, looked at with the targets'.
    const char* tmp = std::getenv("TMPDIR");
    savedTmp_ = tmp ? tmp : "";
    hadTmp_ = tmp != nullptr;
    fs::create_directories(work + "/tmp");
    setenv("TMPDIR", (work + "/tmp").c_str(), 1);
    root_ = Ancestors(Person("Root", "Line", 'M', 1900, 1970), 3, 1870);
    // Descendants with a phone each, for the reunion list.
    const std::int32_t father = Person("Adam", "Grey", 'M', 1940);
    const std::int32_t couple = Marry(father, Person("Eve", "Grey", 'F', 1942));
    for (int i = 0; i < 30; ++i) {
      const std::int32_t child = Person("Child" + std::to_string(i), "Grey", 'M', 1965);
      Child(couple, child);
      CIndividualRecord record;
      ASSERT_EQ(family::Read(record, child), 1);
      record.contact[CIndividualRecord::kContactPhone] = "555-01" + std::to_string(i);
      ASSERT_EQ(family::Update(record, 0), 1);
    }
    reunionStart_ = father;
    request.startRin = root_;
    settings.gedcom = true;
  }
  void TearDown() override {
    if (hadTmp_)
      setenv("TMPDIR", savedTmp_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    if (oldSource_.IsOpen()) oldSource_.Close();
    WebSiteTest::TearDown();
  }

  // An old-format family folder opened as the conversion's source.
  bool OpenOldFamily() {
    oldfamily::Writer writer;
    for (int i = 0; i < 40; ++i) {
      oldfamily::Individual person;
      person.surname = "Old";
      person.given[0] = "Person" + std::to_string(i);
      writer.Add(person);
    }
    const std::string folder = work + "/old/";
    fs::create_directories(folder);
    writer.Write(folder);
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &oldSource_;
    const int opened = DbOpen(folder, CFamilyDatabase::kOldFormat);
    CurrentDatabase = saved;
    return opened == 1;
  }

  struct UserFile {
    std::string name;
    std::string target;  // beside the others in the output folder
    // Writes the target; true when the run tells success.
    std::function<bool(const std::string& target)> write;
  };

  // The program's writers of user files, each run as its command runs it.
  std::vector<UserFile> Writers() {
    return {
        {"GEDCOM export", "family.ged",
         [this](const std::string& target) {
           ExportDrive drive;
           gedcom::CGedcomExporter exporter(drive);
           exporter.SetFamilyPath(family);
           if (!exporter.Open(target)) return false;
           Everyone all;
           exporter.Export(nullptr, &all);
           exporter.Close();
           return exporter.Complete();
         }},
        {"temple names summary", "family.orr",
         [this](const std::string& target) {
           gedcom::RosterlySummaryInput in;
           in.gedcomPath = out + "/family.ged";
           in.familyPath = family;
           in.reportPath = target;
           in.maxRin = DbGetMaxRecordCount(db::kIndividual);
           in.individualExported = [](std::int32_t) { return true; };
           in.marriageExported = [](std::int32_t) { return true; };
           return gedcom::RunRosterlySummary(in);
         }},
        {"report saved as RTF", "report.rtf",
         [](const std::string& target) {
           CRTFDocument document;
           for (int i = 0; i < 400; ++i)
             document.AddElement(std::make_unique<CRTFText>(
                 "Line " + std::to_string(i) + " of the report, long enough to fill pages.", 0,
                 20, false, false, false, CRTFText::kLeft, false));
           return document.WriteToFile(target) == 1;
         }},
        {"comma-delimited file", "people.csv",
         [](const std::string& target) {
           CsvLines lines;
           return rpt::ExportCustomCsv(target, {"Name", "Born"}, lines, {}).status ==
                  rpt::CustomCsvOutcome::kDone;
         }},
        {"reunion contact list", "reunion.txt",
         [this](const std::string& target) {
           return rpt::WriteFamilyReunionFile(target, reunionStart_,
                                              {rpt::FamilyReunionFileOptions::kPhone, false, 0});
         }},
        {"backup", "family.bak",
         [this](const std::string& target) {
           return backup::CompressToBackup(family, target) == backup::kBackupOk;
         }},
        {"restore", "restored.orv",
         [this](const std::string& target) {
           return backup::RestoreFromBackup(work + "/made.bak", target) == backup::kRestoreOk;
         }},
        {"conversion", "converted.orv",
         [this](const std::string& target) {
           QuietView view;
           orv2::COrv2Converter converter(oldSource_, {}, view);
           return converter.Run(target) == 1;
         }},
        {"web site", "web/MyFamily1",
         [this](const std::string&) { return Write() == web::WebRunResult::kComplete; }},
        {"Check report", "checkfix.rpt",
         [this](const std::string& target) { return CheckRepair(target, 0); }},
        {"Repair report", "checkfix.rpt",
         [this](const std::string& target) { return CheckRepair(target, 1); }},
    };
  }

  // A Check (repair 0) or Repair with its report at target, as the command
  // runs it; true when it is told as whole: it ran to its end and said
  // nothing of a report it could not open or write, or of a repair it could
  // not write.
  bool CheckRepair(const std::string& target, int repair) {
    const std::size_t earlier = boxes.Calls().size();
    CDatabaseChecker checker(family, target, *CurrentDatabase, repair);
    const int ran = checker.Run();
    checker.Finish();
    for (std::size_t i = earlier; i < boxes.Calls().size(); ++i) {
      const plat::FakeMessageBox::Call& box = boxes.Calls()[i];
      if (box.caption == "Check/Repair Failed" || box.text.rfind("Write Error", 0) == 0 ||
          box.text.find("could not be written") != std::string::npos ||
          box.text == "Failed to open report file")
        return false;
    }
    return ran == 1 && checker.Completed();
  }

  TempDir place;
  std::string work = place.Path() + "work";
  std::string out = base.Path() + "docs";  // the web site's folder is in it
  std::int32_t root_ = 0, reunionStart_ = 0;
  CFamilyDatabase oldSource_;
  std::string savedTmp_;
  bool hadTmp_ = false;
};

TEST_F(UserFileWrites, AFailedWriteKeepsTheOlderFileAndLeavesNothingElse) {
  ASSERT_EQ(backup::CompressToBackup(family, work + "/made.bak"), backup::kBackupOk);
  ASSERT_TRUE(OpenOldFamily());
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  for (const UserFile& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string target = out + "/" + writer.target;
    fs::create_directories(fs::path(target).parent_path());
    if (writer.target.find('/') != std::string::npos) {
      fs::create_directories(target);
      WriteAll(target + "/index.htm", "an older site");
    } else {
      WriteAll(target, "an older " + writer.name);
    }
    const auto before = Snapshot(out);
    const auto workBefore = Snapshot(work + "/tmp");
    ASSERT_TRUE(writer.write(target)) << "fails with room";
    const auto whole = Snapshot(out);
    ASSERT_NE(whole, before) << "writes nothing";
    EXPECT_EQ(Snapshot(work + "/tmp"), workBefore) << "leaves a work file";
    const std::size_t largest = LargestFile(whole);

    // The disk fills at the start, at the first bytes, and at forty places
    // spread over the largest file, the last byte of it included.
    std::vector<std::size_t> limits = {0, 1};
    for (std::size_t n = 1; n <= 40; ++n) limits.push_back(largest * n / 40 - (n == 40 ? 1 : 0));
    for (const std::size_t limit : limits) {
      SCOPED_TRACE("files stop at " + std::to_string(limit) + " bytes of " +
                   std::to_string(largest));
      PutBack(out, before);
      boxes.Clear();
      bool told = false;
      {
        FileSizeLimit full(limit);
        told = writer.write(target);
      }
      const auto now = Snapshot(out);
      if (told) {
        EXPECT_EQ(now, whole) << "a success that is not whole";
      } else {
        EXPECT_EQ(now, before) << "a failure that changed the files";
      }
      EXPECT_EQ(Snapshot(work + "/tmp"), workBefore) << "leaves a work file";
      if (HasFailure()) return;
    }
    PutBack(out, {});
  }
}

// Every writer of a single file, with its target a symbolic link to a file
// in another folder (a synced folder, say): the file the link names gets
// what a run on a plain file writes, the link stays as it was, and neither
// folder keeps anything else of the run.
TEST_F(UserFileWrites, ThroughASymbolicLinkTheFileItNamesIsWrittenAndTheLinkStays) {
  ASSERT_EQ(backup::CompressToBackup(family, work + "/made.bak"), backup::kBackupOk);
  ASSERT_TRUE(OpenOldFamily());
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  const std::string synced = base.Path() + "synced";  // beside the output folder
  // The files of a folder by name, a link taken as itself, not followed.
  const auto filesIn = [](const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
      files[entry.path().filename().string()] =
          entry.is_symlink() ? "(link)" : RunBytes(entry.path().string());
    return files;
  };
  for (const UserFile& writer : Writers()) {
    if (writer.target.find('/') != std::string::npos) continue;  // a folder
    SCOPED_TRACE(writer.name);
    const std::string target = out + "/" + writer.target;
    const std::string named = synced + "/" + writer.target;
    PutBack(out, {});
    PutBack(synced, {});
    ASSERT_TRUE(writer.write(target)) << "fails on a plain file";
    const auto plain = filesIn(out);
    ASSERT_EQ(plain.count(writer.target), 1u);

    // An absolute link, and a relative one through a second link.
    for (const bool relative : {false, true}) {
      SCOPED_TRACE(relative ? "a relative link to a link" : "an absolute link");
      PutBack(out, {});
      PutBack(synced, {{writer.target, "an older " + writer.name}});
      std::string linked = named;
      if (relative) {
        fs::create_symlink(writer.target, synced + "/link-" + writer.target);
        linked = "../synced/link-" + writer.target;
      }
      fs::create_symlink(linked, target);
      ASSERT_TRUE(writer.write(target)) << "fails through a link";
      ASSERT_TRUE(fs::is_symlink(target)) << "the link was replaced";
      EXPECT_EQ(fs::read_symlink(target).string(), linked);
      EXPECT_EQ(RunBytes(named), plain.at(writer.target)) << "the named file was not written";
      // Beside the link: what the plain run left besides its file.
      auto expected = plain;
      expected[writer.target] = "(link)";
      EXPECT_EQ(filesIn(out), expected);
      std::map<std::string, std::string> namedFolder = {{writer.target, plain.at(writer.target)}};
      if (relative) namedFolder["link-" + writer.target] = "(link)";
      EXPECT_EQ(filesIn(synced), namedFolder) << "a temporary file is left";
      if (HasFailure()) return;
    }
  }
  PutBack(out, {});
}

// Every writer of a single file aimed at the family file the program has
// open, at each of its companion files (the names come from the open file
// itself), and at links to them from the output folder: each one is
// refused, and the file aimed at is as it was (or still not there).
TEST_F(UserFileWrites, NoWriterReplacesTheOpenFamilyFileOrItsCompanions) {
  ASSERT_EQ(backup::CompressToBackup(family, work + "/made.bak"), backup::kBackupOk);
  ASSERT_TRUE(OpenOldFamily());
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  ASSERT_TRUE(CurrentDatabase->IsOpen());
  std::vector<std::string> targets =
      FamilyFileNames(DbGetFilePath(), CFamilyDatabase::kCurrentFormat);
  ASSERT_GE(targets.size(), 8u);
  fs::create_directories(out);
  for (const std::string& name : {std::string("link.orv"), std::string("link.bak"),
                                  std::string("link.ged"), std::string("link.rpt")}) {
    fs::create_symlink(family, out + "/" + name);
    targets.push_back(out + "/" + name);
  }
  fs::create_symlink(CompanionFilePath(family, CFamilyDatabase::kCurrentFormat, 'u'),
                     out + "/undo.orv");
  targets.push_back(out + "/undo.orv");
  const auto state = [](const std::string& path) {
    return fs::exists(path) ? ReadAll(path) : std::string("(none)");
  };
  for (const UserFile& writer : Writers()) {
    if (writer.target.find('/') != std::string::npos) continue;  // a folder
    SCOPED_TRACE(writer.name);
    for (const std::string& target : targets) {
      SCOPED_TRACE(target);
      // The summary's own place is the repository index's name: it writes
      // there by design (its own test shows it).
      if (writer.name == "temple names summary" && target == gedcom::RosterlyReportPath(family))
        continue;
      DbFlush();
      const std::string before = state(target), familyBefore = ReadAll(family);
      boxes.Clear();
      EXPECT_FALSE(writer.write(target)) << "told as done";
      DbFlush();
      EXPECT_EQ(state(target), before);
      EXPECT_TRUE(ReadAll(family) == familyBefore);
      EXPECT_TRUE(CurrentDatabase->IsOpen());
      if (HasFailure()) return;
    }
  }
}

// Every writer of a single file aimed at a file this user may not write:
// refused, and the file keeps its bytes and its mode.
TEST_F(UserFileWrites, NoWriterReplacesAReadOnlyFile) {
  ASSERT_EQ(backup::CompressToBackup(family, work + "/made.bak"), backup::kBackupOk);
  ASSERT_TRUE(OpenOldFamily());
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  fs::create_directories(out);
  // Everything the unprivileged user reads or makes files in.
  for (const std::string& folder : {place.Path(), base.Path(), out, work, work + "/tmp"})
    ::chmod(folder.c_str(), 0777);
  for (const auto& entry : fs::recursive_directory_iterator(work))
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  for (const UserFile& writer : Writers()) {
    if (writer.target.find('/') != std::string::npos) continue;  // a folder
    SCOPED_TRACE(writer.name);
    const std::string target = out + "/" + writer.target;
    WriteAll(target, "an older " + writer.name);
    ::chmod(target.c_str(), 0444);
    bool told = true;
    {
      AsUnprivilegedUser user;
      if (!user.Active()) GTEST_SKIP() << "no unprivileged user to run as";
      told = writer.write(target);
    }
    EXPECT_FALSE(told) << "told as done";
    EXPECT_EQ(ReadAll(target), "an older " + writer.name);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::remove(target);
  }
}

// Every long operation, run again and again with one fault at a time: the
// disk filling at points spread over what the run writes (no file of the
// process grows past the point: the user's files, the family file and its
// undo file alike), or one write of the family file failing. A run told as
// done leaves what a whole run leaves; and whatever the run did, the edit
// the user makes next, answered done, is in the family file opened again,
// which no box calls an unfinished run.
TEST_F(UserFileWrites, NoFailedRunIsToldAsDoneAndNoLaterEditIsLost) {
  ASSERT_EQ(backup::CompressToBackup(family, work + "/made.bak"), backup::kBackupOk);
  ASSERT_TRUE(OpenOldFamily());
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  const std::string gedcom = work + "/import.ged";
  {
    ExportDrive drive;
    gedcom::CGedcomExporter exporter(drive);
    exporter.SetFamilyPath(family);
    ASSERT_TRUE(exporter.Open(gedcom));
    Everyone all;
    exporter.Export(nullptr, &all);
    exporter.Close();
    ASSERT_TRUE(exporter.Complete());
  }
  struct Operation {
    std::string name;
    std::function<bool()> run;  // true when the run is told as done
  };
  std::vector<Operation> operations = {
      {"GEDCOM import",
       [&] {
         const bool undoable = DbBeginUndoableBatch() == 1;
         gedcom::CGedcomImporter importer(gedcom, out + "/import.lst", {}, nullptr);
         const int imported = importer.Import();
         const bool ended = DbEndBatch() == 1;
         return undoable && imported == 1 && ended;
       }},
      {"Check", [&] { return CheckRepair(out + "/checkfix.rpt", 0); }},
      {"Repair", [&] { return CheckRepair(out + "/checkfix.rpt", 1); }},
  };
  // The writers of user files: GEDCOM export, Backup, Restore, conversion,
  // web site and the rest.
  for (const UserFile& writer : Writers())
    operations.push_back(
        {writer.name, [this, writer] { return writer.write(out + "/" + writer.target); }});

  // Damage a Repair mends, so that it writes the family file: a sex letter
  // no one has.
  std::vector<std::uint8_t> raw(orv::LayoutOf(orv::RecordKind::Individual).size);
  ORV3& engine = *CurrentDatabase->engine;
  ASSERT_EQ(engine.Records().ReadRaw(orv::RecordKind::Individual, reunionStart_, raw.data()), 1);
  raw[0] = 'Q';
  ASSERT_EQ(engine.Records().WriteRaw(orv::RecordKind::Individual, reunionStart_, raw.data()), 1);
  fs::create_directories(out);
  WriteAll(out + "/web/MyFamily1/index.htm", "an older site");
  ASSERT_EQ(DbCloseCurrent(), 1);
  const auto familyBefore = Snapshot(dir.Path());
  const auto outBefore = Snapshot(out);
  const auto workBefore = Snapshot(work + "/tmp");
  const auto fresh = [&] {
    if (CurrentDatabase->IsOpen()) {
      EXPECT_EQ(DbCloseCurrent(), 1);
    }
    PutBack(dir.Path(), familyBefore);
    PutBack(out, outBefore);
    boxes.Clear();
    EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  };
  // What the user sees of a run's result: the files it wrote and how many
  // people and families the family file holds.
  const auto result = [&] {
    return std::make_pair(Snapshot(out), std::make_pair(DbGetActiveRecordCount(db::kIndividual),
                                                        DbGetActiveRecordCount(db::kMarriage)));
  };

  int toldDone = 0, toldFailed = 0;
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    // A whole run: its result and the writes it made to the family file.
    fresh();
    OneWriteFailsFile counted(CurrentDatabase->host.file);
    CurrentDatabase->host.io = &counted;
    ASSERT_TRUE(operation.run()) << "fails with room";
    CurrentDatabase->host.io = nullptr;
    const auto whole = result();
    const std::uint64_t familyWrites = counted.Writes();
    const std::uint64_t largest = LargestFile(whole.first);
    const std::uint64_t familyFrom = familyBefore.at("family.orv").size();
    const std::uint64_t familyTo = fs::file_size(family);

    // The faults: the disk full from the start, at its first byte, at points
    // spread over the largest file written, and over what the family file
    // grew by; one write of the family file failing, every few writes and
    // each of the last ten (the end of a batch, the header).
    struct Fault {
      std::string name;
      std::uint64_t at;
      bool disk;
    };
    std::vector<Fault> faults;
    std::vector<std::uint64_t> limits = {0, 1};
    for (std::uint64_t n = 1; n <= 20; ++n) limits.push_back(largest * n / 20 - (n == 20 ? 1 : 0));
    if (familyTo > familyFrom)
      for (std::uint64_t n = 0; n < 5; ++n)
        limits.push_back(familyFrom + (familyTo - familyFrom) * n / 5);
    // Room for the largest file, and room for every file the run writes
    // (its work files too).
    limits.push_back(largest);
    limits.push_back(std::max(largest, familyTo) * 4 + 65536);
    for (const std::uint64_t limit : limits)
      faults.push_back({"the disk full at " + std::to_string(limit) + " bytes", limit, true});
    const std::uint64_t step = std::max<std::uint64_t>(1, familyWrites / 30);
    for (std::uint64_t k = 0; k < familyWrites; ++k)
      if (k % step == 0 || k + 10 >= familyWrites)
        faults.push_back({"family file write " + std::to_string(k) + " of " +
                              std::to_string(familyWrites) + " fails",
                          k, false});

    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.name);
      fresh();
      bool told = false;
      {
        OneWriteFailsFile failing(CurrentDatabase->host.file,
                                  fault.disk ? OneWriteFailsFile::kNone : fault.at);
        CurrentDatabase->host.io = &failing;
        if (fault.disk) {
          FileSizeLimit full(fault.at);
          told = operation.run();
        } else {
          told = operation.run();
        }
        CurrentDatabase->host.io = nullptr;
      }
      if (told) {
        ++toldDone;
        EXPECT_TRUE(result() == whole) << "told as done, but not what a whole run leaves";
      } else {
        ++toldFailed;
      }
      EXPECT_EQ(Snapshot(work + "/tmp"), workBefore) << "leaves a work file";

      // The user goes on.
      CIndividualRecord person;
      person.surname = "Afterward";
      person.givenNames[0] = "Edit";
      person.sex = 'F';
      const std::int32_t added = DbAddRecord(db::kIndividual, 0, &person);
      EXPECT_GT(added, 0) << "the edit after the run was refused";
      ASSERT_EQ(DbCloseCurrent(), 1);
      boxes.Clear();
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      for (const auto& call : boxes.Calls())
        EXPECT_EQ(call.text.find("did not finish"), std::string::npos) << call.text;
      if (added > 0) {
        CIndividualRecord read;
        EXPECT_EQ(DbGetIndividualRecord(added, read, 10), 1);
        EXPECT_EQ(read.surname, "Afterward") << "the edit after the run is lost";
      }
      if (HasFailure()) return;
    }
  }
  // Both roads were taken: faults that failed runs, and points past the
  // last write that let runs finish.
  EXPECT_GT(toldDone, 0);
  EXPECT_GT(toldFailed, 0);
}

}  // namespace
