// Every file the program writes for the user, written over an older file of
// its name while the disk fills at each point of the writing (the process
// may grow no file past a limit, so that every write from there on fails as
// on a full disk): a run that fails says so, the older file stays as it was
// and nothing of the failed run is left beside it; a run that succeeds leaves
// what a run with room leaves.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Backup.h"
#include "CustomReportCsv.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FamilyReunionFile.h"
#include "FileSystem.h"
#include "GedcomExporter.h"
#include "IndividualRecord.h"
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

// Every file under folder (its subfolders' too) with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[fs::relative(entry.path(), folder).string()] =
        entry.is_regular_file() ? ReadAll(entry.path().string()) : std::string("(folder)");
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

// While one lives, no file of this process grows past limit bytes: the write
// that would fails with EFBIG (its signal ignored), as a full disk fails it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit now = saved_;
    now.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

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
    };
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

}  // namespace
