// The roads that open, create, switch and close family files, driven with
// fake dialogs and document windows over real family files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "AppOptions.h"
#include "AsUnprivilegedUser.h"
#include "Clock.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyFileRoads.h"
#include "FileCopy.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "OldFamilyWriter.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

using shell::FamilyFileRoads;

// Stands in for the dialogs. Calls are noted in asked as a word with its details, so a test can
// compare which dialogs came and in what order. File dialogs take their answers from paths, the
// others from the fields below.
class FakeDialogs : public shell::FileDialogs {
 public:
  std::string AskOpenPath(const std::string& filter, const std::string& title,
                          const std::string&) override {
    asked.push_back("open:" + title);
    lastFilter = filter;
    return Next();
  }
  std::string AskSavePath(const std::string& title, const std::string&, const std::string& ext,
                          const std::string&, const std::vector<std::string>& forbid) override {
    asked.push_back("save:" + title);
    defaultExt = ext;
    // Kept so that a test can see which paths the dialog was told to refuse.
    forbidden = forbid;
    return Next();
  }
  int AskWelcome(std::string& path) override {
    asked.push_back("welcome");
    // The path is handed out whatever the answer; it counts only for the choice that opens a
    // searched file.
    path = welcomePath;
    return welcomeAnswer;
  }
  void ShowSplash() override { asked.push_back("splash"); }
  void ShowAbout() override { asked.push_back("about"); }
  void RunBackup() override { asked.push_back("backup"); }
  void RunCheckRepair(const std::string& path) override {
    asked.push_back("check:" + path);
    // A test puts the effect of a repair here. Without it the call is just noted and the file
    // stays as it was.
    if (onCheck) onCheck(path);
  }
  std::function<void(const std::string&)> onCheck;  // what the Check/Repair does
  void ShowPreparerPreferences() override { asked.push_back("preparer"); }
  void ImportGedcom(const std::string& path) override { asked.push_back("gedcom:" + path); }
  bool AskConversionOptions(const std::string& location, const std::string& title, long individuals,
                            orv2::ConversionOptions& options) override {
    asked.push_back("convert options:" + location + "|" + title + "|" +
                    std::to_string(individuals));
    // The options are filled in even when the dialog is then refused, so the caller has to go by
    // the returned value.
    options = conversionOptions;
    return acceptConversion;
  }
  int RunConverter(CFamilyDatabase& source, const orv2::ConversionOptions& options,
                   const std::string& destination) override {
    asked.push_back("convert:" + destination);
    usedOptions = options;
    // True only if the source has the old format and is a database of its own, so the conversion
    // does not read through the one that is current.
    sourceWasOld = source.type == CFamilyDatabase::kOldFormat && &source != CurrentDatabase;
    // Answers 0, a failed conversion, before anything is written at the destination.
    if (!runConverter) return 0;
    // Otherwise the real converter runs, and the tests can open and read the family file it makes.
    orv2::COrv2Converter converter(source, options, view);
    return converter.Run(destination);
  }
  // Shows nothing and never stops the run; a question about a source note gets the default answer.
  struct QuietView : orv2::ConverterView {
    void ShowPass(const std::string&) override {}
    void ShowCounter(const std::string&) override {}
    bool Pump() override { return true; }
    orv2::SourceNoteAnswer AskSourceNote(const std::string&, const orv2::SourceNote&) override {
      return {};
    }
  } view;
  orv2::ConversionOptions conversionOptions, usedOptions;
  bool acceptConversion = true, runConverter = true, sourceWasOld = false;

  std::string Next() {
    // An empty queue means Cancel. A road that asks once more than the test planned ends there
    // instead of looping.
    if (paths.empty()) return "";
    std::string p = paths.front();
    paths.pop_front();
    return p;
  }

  std::deque<std::string> paths;  // answers of the file dialogs in turn; "" = Cancel
  std::vector<std::string> asked, forbidden;
  std::string lastFilter, defaultExt, welcomePath;
  int welcomeAnswer = shell::kWelcomeCancel;
};

// Document windows as a list of paths, the last one active.
class FakeWindows : public shell::DocumentWindows {
 public:
  bool HasWindow(const std::string& path, bool anyName) override {
    // With anyName, two spellings of one file count as the same, by the rule the recent-file list
    // uses; otherwise the text must match exactly.
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
      return anyName ? shell::RecentFileList::SamePath(p, path) : p == path;
    });
  }
  std::vector<std::string> WindowPaths() override { return paths; }
  void CreateWindow() override {
    // The path is asked for at this moment, so a road has to set its openPath before it creates
    // the window.
    paths.push_back(openPath());
    log.push_back("create:" + paths.back());
  }
  void ActivateWindow(const std::string& path) override {
    // Noted before the search, so the entry shows the request even when no window has that path.
    // Activation here does not call back into the roads, so no change of file follows from it.
    log.push_back("activate:" + path);
    auto it = std::find_if(paths.begin(), paths.end(), [&](const std::string& p) {
      return shell::RecentFileList::SamePath(p, path);
    });
    if (it == paths.end()) return;
    // Copied before the erase, which would leave the iterator pointing at nothing usable. Going to
    // the end makes the window the active one.
    std::string p = *it;
    paths.erase(it);
    paths.push_back(p);
  }
  void DestroyActiveWindow() override {
    if (paths.empty()) return;
    log.push_back("destroy:" + paths.back());
    paths.pop_back();
  }
  void DestroyWindows(const std::string& path) override {
    // The entry records the request, not a success: it is written even if no window matches.
    // Windows of the same file go together, however their paths are spelled.
    log.push_back("destroy:" + path);
    std::erase_if(paths,
                  [&](const std::string& p) { return shell::RecentFileList::SamePath(p, path); });
  }
  void RepaintCurrentView() override { ++repaints; }
  std::int32_t CurrentViewRin() override { return viewRin; }

  std::function<std::string()> openPath;
  std::vector<std::string> paths, log;
  int repaints = 0;
  std::int32_t viewRin = 0;
};

class FamilyFileRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed time keeps what depends on the date the same in every run.
    plat::SetFixedTime(LocalTimeOf(2003, 2, 1, 10, 0));
    // Reads the path when a window is created, not now, while it is still empty.
    windows.openPath = [this] { return roads.openPath; };
    for (const std::string& f : {a, b}) {
      // Two empty current-format families, closed again, so a test starts with no file open.
      ASSERT_EQ(DbCreate(f, CFamilyDatabase::kCurrentFormat), 1);
      DbClose();
    }
  }
  void TearDown() override {
    // Tests end with or without an open file, so this is asked first. An open one is closed while
    // the temporary folder still exists.
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    plat::SetFixedTime(0);
  }

  // Opens path as File > Open does; the new window's block is the document's.
  void OpenThroughDialog(const std::string& path) {
    dialogs.paths.push_back(path);
    roads.OnFileOpen();
    // The roads read and write the settings through this pointer. It is set after the opening, as
    // the application's new document would do, and must be set before a close that is to store
    // something.
    roads.fileInfo = &info;
    // If the opening was refused with no file open, fileOpen is 0 and the block stays as it was.
    info.ReadFileOptions(roads.fileOpen);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& call : boxes.Calls()) out.push_back(call.text);
    return out;
  }
  bool Shown(const std::string& part) const {
    for (const std::string& t : Texts())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse. The folder comes before the paths
  // made from it, and options, dialogs and windows before the roads that are built on them.
  TempDir dir;
  std::string a = dir.File("alpha.orv");
  std::string b = dir.File("beta.orv");
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
  plat::FakeProfile profile;
  plat::ScopedProfile scopedProfile{&profile};
  CAppOptions options;
  FakeDialogs dialogs;
  FakeWindows windows;
  CFamilyFileInfo info;
  FamilyFileRoads roads{options, dialogs, windows};
};

TEST_F(FamilyFileRoadsTest, OpenGivesAWindowAndARecentEntry) {
  OpenThroughDialog(a);
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(roads.openPath, a);
  EXPECT_EQ(roads.openFolder, dir.Path());
  EXPECT_EQ(roads.openType, CFamilyDatabase::kCurrentFormat);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(windows.paths, std::vector<std::string>{a});
  EXPECT_EQ(roads.Recent().Get(0), a);
  // The guard rests at 1 and is 0 while a road is at work. Each road has to put it back, or later
  // switches are refused.
  EXPECT_EQ(roads.guard, 1);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"open:Open Family File"});
  EXPECT_NE(dialogs.lastFilter.find("GEDCOM (*.ged)"), std::string::npos);
  // The message is built only when the check fails, so taking the first text is no risk when there
  // is none.
  EXPECT_TRUE(boxes.Calls().empty()) << Texts()[0];
}

TEST_F(FamilyFileRoadsTest, OpeningASecondFileClosesTheFirstAndKeepsBothWindows) {
  OpenThroughDialog(a);
  OpenThroughDialog(b);
  EXPECT_EQ(DbGetFilePath(), b);
  // Windows are listed in the order they were made, recent files with the newest first. That is
  // why the same two paths appear in opposite orders.
  EXPECT_EQ(windows.paths, (std::vector<std::string>{a, b}));
  EXPECT_EQ(roads.Recent().Entries(), (std::vector<std::string>{b, a}));
}

TEST_F(FamilyFileRoadsTest, AnAlreadyShownPathOnlyActivatesItsWindow) {
  OpenThroughDialog(a);
  OpenThroughDialog(b);
  windows.log.clear();
  dialogs.paths.push_back(a);
  roads.OnFileOpen();
  // A single entry: no window is created or destroyed, and the file that is open stays open.
  EXPECT_EQ(windows.log, std::vector<std::string>{"activate:" + a});
  EXPECT_EQ(windows.paths.size(), 2u);
  EXPECT_EQ(DbGetFilePath(), b);  // the switch is the activation's business

  // The same from the recent-file list.
  windows.log.clear();
  // The index counts from 0 and the newest file is b, so 1 is a.
  roads.OpenRecentFile(1);
  EXPECT_EQ(windows.log, std::vector<std::string>{"activate:" + a});
  EXPECT_EQ(roads.guard, 1);
}

TEST_F(FamilyFileRoadsTest, AMissingRecentFileIsReportedAndDropped) {
  OpenThroughDialog(a);
  const std::string gone = dir.File("gone.orv");
  // The list is written straight into the profile, because a missing file could not get there by
  // being opened. The names count from 1 and the index from 0, so OpenRecentFile(1) means File2.
  profile.SetString("Recent File List", "File1", b);
  profile.SetString("Recent File List", "File2", gone);
  profile.SetString("Recent File List", "File3", a);
  roads.OpenRecentFile(1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Could not open file:\n\n" + gone});
  // The entry is taken out and the one after it moves up, so the list has no gap.
  EXPECT_EQ(roads.Recent().Entries(), (std::vector<std::string>{b, a}));
  // The open file was not touched.
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(roads.guard, 1);
}

// A file that is no family file, or whose header is cut, is refused with one
// message that names it, and the open file is never closed meanwhile.
TEST_F(FamilyFileRoadsTest, ADamagedFileIsReportedAndTheOpenFileKeepsItsState) {
  OpenThroughDialog(a);
  // The address of the engine tells a file that stayed open from one that was closed and opened
  // again, which the path alone would not.
  const auto* engine = CurrentDatabase->engine.get();
  // The first is long enough for a header but holds none. The second begins with ORV and ends
  // after 16 characters.
  for (const std::string& bytes : {std::string(4096, 'x'), std::string("ORV not a family")}) {
    const std::string damaged = dir.File("damaged.orv");
    WriteAll(damaged, bytes);
    boxes.Clear();
    OpenThroughDialog(damaged);
    ASSERT_EQ(Texts(),
              std::vector<std::string>{
                  damaged + "\n\nThe file appears to be damaged.\n\nRun Check/Repair (File menu) "
                            "on it, or replace it from its backup with File > Restore."});
    // The mask singles out the icon from the other flags of the box.
    EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbIconMask, unsigned{plat::kMbIconExclamation});
    EXPECT_EQ(roads.fileOpen, 1);
    EXPECT_EQ(DbGetFilePath(), a);
    EXPECT_EQ(CurrentDatabase->engine.get(), engine);
    EXPECT_EQ(windows.paths, std::vector<std::string>{a});
    EXPECT_EQ(roads.Recent().Entries(), std::vector<std::string>{a});
  }
}

// A family file whose header counts more than its blocks hold, opened over
// another: the question whether to go on is taken at its default, Cancel.
// The file is left as it was and Check/Repair is offered on it, as the
// question says, then the file is opened again. Only checked, it asks
// again; a second Cancel leaves it closed, and the file that was open comes
// back in its window, the list as it was. Repaired, it opens. Another
// refusal still only tells that the file is damaged.
TEST_F(FamilyFileRoadsTest, TheDamageQuestionsDefaultLeadsToCheckRepairOfTheClosedFile) {
  OpenThroughDialog(a);
  // The good contents are kept, first to build the damaged file and later to play the repair.
  const std::string clean = ReadAll(b);
  std::string bytes = clean;
  // The family is empty, so a highest individual of a million is far more than its blocks can
  // hold. Everything else in the header stays valid.
  orv::PutI32(reinterpret_cast<std::uint8_t*>(bytes.data()) + orv::kHeadHighestIndividual,
              1000000);
  WriteAll(b, bytes);
  boxes.Clear();
  dialogs.asked.clear();
  OpenThroughDialog(b);
  // The same question twice: at the first opening, and again after a Check/Repair that changed
  // nothing. No answer is queued, so both are taken at their default.
  ASSERT_EQ(Texts(), std::vector<std::string>(2, res::LoadString(res::kIdsHeldCountsText)));
  EXPECT_EQ(plat::DefaultAnswer(boxes.Calls()[0].flags), plat::kIdCancel);
  // One Check/Repair in spite of two Cancels: the second ends the attempt instead of offering the
  // repair again.
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"open:Open Family File", "check:" + b}));
  EXPECT_TRUE(ReadAll(b) == bytes) << "the Cancel changed the file";
  // The file a had to be closed for the attempt, so these lines check that it was brought back
  // with its window and the recent list unchanged.
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(windows.paths, std::vector<std::string>{a});
  EXPECT_EQ(roads.Recent().Entries(), std::vector<std::string>{a});

  // A Check/Repair that mends the file: it opens after it, with no more
  // questions.
  dialogs.onCheck = [&](const std::string& path) { WriteAll(path, clean); };
  boxes.Clear();
  dialogs.asked.clear();
  OpenThroughDialog(b);
  // One question, from the first opening. The one after the repair finds nothing to ask about.
  EXPECT_EQ(Texts(), std::vector<std::string>{res::LoadString(res::kIdsHeldCountsText)});
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"open:Open Family File", "check:" + b}));
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), b);
  EXPECT_EQ(windows.paths, (std::vector<std::string>{a, b}));
  EXPECT_EQ(roads.Recent().Entries(), (std::vector<std::string>{b, a}));
  // The repair would otherwise still be in force for the last part of the test.
  dialogs.onCheck = nullptr;

  // A file the open refuses outright offers no Check/Repair of its own.
  const std::string c = dir.File("gamma.orv");
  WriteAll(c, "ORV not a family");
  boxes.Clear();
  dialogs.asked.clear();
  OpenThroughDialog(c);
  // The file dialog is the sole entry, so no Check/Repair was started.
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"open:Open Family File"});
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         c + "\n\nThe file appears to be damaged.\n\nRun Check/Repair (File "
                             "menu) on it, or replace it from its backup with File > Restore."});
}

TEST_F(FamilyFileRoadsTest, OldFormatAndForeignFilesAreRefused) {
  OpenThroughDialog(a);
  // An old family whose other data files are missing cannot be converted;
  // the message names the first file that is missing.
  const std::string old = dir.File("indiv2.dat");
  WriteAll(old, "old");
  OpenThroughDialog(old);
  // The user chose indiv2.dat, which exists; name2.dat is the first of the others found missing.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Could not open file:\n\n" + dir.File("name2.dat")});
  // The opening dialog is still the last one asked, so the conversion options were not reached.
  EXPECT_EQ(dialogs.asked.back(), "open:Open Family File");
  // The open core itself never opens an old family.
  boxes.Clear();
  // Called directly with the old format, past the step that offers a conversion. The call answers
  // 0 and leaves a open.
  EXPECT_EQ(roads.OpenFamilyFile(old, CFamilyDatabase::kOldFormat), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"This is a ORV 2.x file.  You must convert this file "
                                              "to the new format before you can open it."});
  EXPECT_EQ(DbGetFilePath(), a);

  boxes.Clear();
  const std::string text = dir.File("notes.txt");
  WriteAll(text, "text");
  OpenThroughDialog(text);
  EXPECT_EQ(Texts(), std::vector<std::string>{text + " is not a ORV file."});

  const std::string gedcom = dir.File("tree.ged");
  // This file is not on the disk. The extension alone sends it to the import, and neither the open
  // file nor the windows change.
  OpenThroughDialog(gedcom);
  EXPECT_EQ(dialogs.asked.back(), "gedcom:" + gedcom);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(windows.paths, std::vector<std::string>{a});
}

TEST_F(FamilyFileRoadsTest, AReadOnlyFileIsOfferedReadOnly) {
  // Without write permission the opening for changes fails, which leads to the question.
  ASSERT_EQ(::chmod(b.c_str(), 0444), 0);
  // Root may write regardless of the permission bits, so the test has to give up that right. Where
  // it cannot, it is skipped rather than passed without proving anything.
  AsUnprivilegedUser nobody;
  if (!nobody.Active()) GTEST_SKIP() << "no unprivileged user to test permissions with";

  boxes.QueueAnswer(plat::kIdNo);
  EXPECT_EQ(roads.OpenFamilyFile(b, CFamilyDatabase::kCurrentFormat), 0);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text,
            b + "\n\nThis file cannot be opened for read-write access. Would you like to open it "
                "for read-only access?");
  EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbButtonMask, plat::kMbYesNo);
  EXPECT_EQ(roads.fileOpen, 0);
  // Saying No ends the road early, and the guard must be back at 1 on that way out too.
  EXPECT_EQ(roads.guard, 1);

  boxes.QueueAnswer(plat::kIdYes);
  EXPECT_EQ(roads.OpenFamilyFile(b, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(roads.fileOpen, 1);
  // The open itself counts as a full success; that the file is read-only is seen on the database.
  EXPECT_EQ(CurrentDatabase->ReadOnly(), CFamilyDatabase::kReadOnly);
  roads.CloseFamilyFile(0);
}

TEST_F(FamilyFileRoadsTest, AReadOnlyFileWithoutACurrentHeaderIsRefused) {
  const std::string never = dir.File("never.orv");
  // A file of 2048 zero bytes has no current header, and being read-only it cannot be given one.
  // It gets a message in place of the question about read-only access.
  WriteAll(never, std::string(2048, '\0'));
  ASSERT_EQ(::chmod(never.c_str(), 0444), 0);
  AsUnprivilegedUser nobody;
  if (!nobody.Active()) GTEST_SKIP() << "no unprivileged user to test permissions with";
  EXPECT_EQ(roads.OpenFamilyFile(never, CFamilyDatabase::kCurrentFormat), 0);
  EXPECT_EQ(Texts(),
            std::vector<std::string>{never + "\n\nCan't open this file because it is a read-only "
                                             "file and it has never been opened in this version "
                                             "of Korvane."});
  EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbIconMask, unsigned{plat::kMbIconExclamation});
}

// With an interval of 5 the closes 1 to 5 bring the count to 5 and ask nothing. The sixth goes
// past it, asks, and the count starts again at 0, so the next question comes at the twelfth.
TEST_F(FamilyFileRoadsTest, TheBackupReminderAsksAtTheCloseAfterTheInterval) {
  OpenThroughDialog(a);
  info.settings.backupInterval = 5;
  info.settings.closeCount = 0;
  std::vector<int> askedAt;
  for (int close = 1; close <= 12; ++close) {
    // The box collects the calls of the whole loop, so a question is recognised by the count
    // growing during this close.
    std::size_t before = boxes.Calls().size();
    roads.CloseFamilyFile(1);
    if (boxes.Calls().size() > before) askedAt.push_back(close);
    ASSERT_EQ(roads.OpenFamilyFile(a, CFamilyDatabase::kCurrentFormat), 1);
  }
  EXPECT_EQ(askedAt, (std::vector<int>{6, 12}));
  EXPECT_EQ(boxes.Calls()[0].text,
            a + "\n\nThis file has not been backed up recently.\nDo you wish to back it up now?");
  EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbIconMask, plat::kMbIconQuestion);

  // The count is written to the file; Yes runs the backup; without the
  // reminder flag nothing is counted.
  CFamilyFileInfo stored;
  // Read into a separate object, so the number comes from the file and not from the block the
  // roads use.
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_EQ(stored.settings.closeCount, 0);
  info.settings.closeCount = 5;
  // With 0 the count is stored as it is: 5 stays 5, where a counted close would have made it 6.
  roads.CloseFamilyFile(0);
  boxes.Clear();
  ASSERT_EQ(roads.OpenFamilyFile(a, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_EQ(stored.settings.closeCount, 5);
  boxes.QueueAnswer(plat::kIdYes);
  // This close counts to 6, past the interval of 5, so the question comes and the queued Yes
  // starts the backup.
  roads.CloseFamilyFile(1);
  EXPECT_EQ(dialogs.asked.back(), "backup");
  EXPECT_EQ(roads.fileOpen, 0);
}

TEST_F(FamilyFileRoadsTest, CloseStoresThePersonLastShown) {
  OpenThroughDialog(a);
  // The person the current view shows; the close asks the window for it and stores it as lastRin.
  windows.viewRin = 17;
  roads.CloseFamilyFile(0);
  ASSERT_EQ(roads.OpenFamilyFile(a, CFamilyDatabase::kCurrentFormat), 1);
  CFamilyFileInfo stored;
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_EQ(stored.settings.lastRin, 17);
  // The view still says 17, but the override takes its place in what is stored.
  roads.startPersonOverride = 4;
  roads.CloseFamilyFile(0);
  ASSERT_EQ(roads.OpenFamilyFile(a, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_EQ(stored.settings.lastRin, 4);
  // The path stays known after a close, for the start-up record.
  roads.CloseFamilyFile(0);
  // The state says closed while the path remains, so openPath alone does not tell whether a file
  // is open.
  EXPECT_EQ(roads.fileOpen, 0);
  EXPECT_EQ(roads.openPath, a);
}

// While editing is locked (an edit password not given) a close leaves the
// family file as it was: neither the person last shown nor the close count
// (nor the reminder it would bring) is written.
TEST_F(FamilyFileRoadsTest, ALockedCloseWritesNothing) {
  OpenThroughDialog(a);
  // With interval and count both at 1 an ordinary close would count to 2 and ask. The missing
  // question is therefore the lock's doing.
  info.settings.backupInterval = 1;
  info.settings.closeCount = 1;
  windows.viewRin = 17;
  // The roads ask this function when they close. False means that editing is locked.
  roads.editingOpen = [] { return false; };
  // Writes out what is still held in memory, so the copy read next is the complete state before
  // the close.
  DbFlush();
  const std::string before = ReadAll(a);
  roads.CloseFamilyFile(1);
  EXPECT_EQ(roads.fileOpen, 0);
  // Compared inside EXPECT_TRUE, so a failure does not print two whole family files.
  EXPECT_TRUE(ReadAll(a) == before);
  EXPECT_TRUE(boxes.Calls().empty());
  // Open again, the close writes as before.
  roads.editingOpen = [] { return true; };
  ASSERT_EQ(roads.OpenFamilyFile(a, CFamilyDatabase::kCurrentFormat), 1);
  roads.CloseFamilyFile(0);
  ASSERT_EQ(roads.OpenFamilyFile(a, CFamilyDatabase::kCurrentFormat), 1);
  CFamilyFileInfo stored;
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  // The same 17 that the locked close left out is stored once editing is open.
  EXPECT_EQ(stored.settings.lastRin, 17);
}

TEST_F(FamilyFileRoadsTest, NewCreatesOpensAndAsksForThePreparer) {
  OpenThroughDialog(a);
  const std::string fresh = dir.File("fresh.orv");
  dialogs.paths.push_back(fresh);
  roads.OnFileNew();
  EXPECT_EQ(DbGetFilePath(), fresh);
  // The open family's own path is passed to the save dialog as one it may not return, so a new
  // family cannot be laid over it.
  EXPECT_EQ(dialogs.forbidden, std::vector<std::string>{a});
  EXPECT_EQ(dialogs.defaultExt, ".orv");
  // The preparer is asked for last, after the file has been chosen; it is stored in the new family
  // file, which has to be open by then.
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"open:Open Family File",
                                                     "save:Create New Family File", "preparer"}));
  EXPECT_EQ(windows.paths, (std::vector<std::string>{a, fresh}));
  EXPECT_EQ(roads.Recent().Get(0), fresh);
  EXPECT_EQ(roads.guard, 1);
}

TEST_F(FamilyFileRoadsTest, NewThenCancelLeavesTheGuardSoActivationStillSwitches) {
  OpenThroughDialog(a);
  roads.OnFileNew();  // no path queued: Cancel
  EXPECT_EQ(roads.guard, 1);
  EXPECT_EQ(DbGetFilePath(), a);
  // This is the call an activated window leads to. It works only with the guard at 1, so a Cancel
  // that left it at 0 would stop windows from changing the file.
  EXPECT_TRUE(roads.SwitchToFile(b, CFamilyDatabase::kCurrentFormat));
  EXPECT_EQ(DbGetFilePath(), b);
  EXPECT_EQ(roads.openPath, b);
  // No switch while a road is under way.
  roads.guard = 0;
  EXPECT_FALSE(roads.SwitchToFile(a, CFamilyDatabase::kCurrentFormat));
  EXPECT_EQ(DbGetFilePath(), b);
}

TEST_F(FamilyFileRoadsTest, AFailedSwitchReopensThePreviousFile) {
  OpenThroughDialog(a);
  // The file goes away behind the program's back, so the switch fails at the opening, after a has
  // been given up.
  std::remove(b.c_str());
  // The answer is false although a file is open afterwards: it is the previous one, not the one
  // asked for.
  EXPECT_FALSE(roads.SwitchToFile(b, CFamilyDatabase::kCurrentFormat));
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(roads.guard, 1);
}

TEST_F(FamilyFileRoadsTest, ACreationFailureReopensThePreviousFile) {
  OpenThroughDialog(a);
  // The folder does not exist, so the creation fails after the dialog has already given its
  // answer.
  dialogs.paths.push_back(dir.File("no/such/folder/x.orv"));
  roads.OnFileNew();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot create file."});
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), a);
  // Nothing is asked after the save dialog: without a new file there is no preparer to enter.
  EXPECT_EQ(dialogs.asked.back(), "save:Create New Family File");
  EXPECT_EQ(roads.guard, 1);
}

// The chosen path belongs to another window, which shows a file about to be overwritten. That
// window goes first, then the one of the file being saved, and a single new window is made for the
// copy.
TEST_F(FamilyFileRoadsTest, SaveAsOntoAnotherOpenWindowsPathClosesThatWindowFirst) {
  OpenThroughDialog(b);
  OpenThroughDialog(a);
  windows.log.clear();
  const std::string original = ReadAll(a);
  dialogs.paths.push_back(b);
  roads.OnFileSaveAs();
  EXPECT_EQ(windows.log, (std::vector<std::string>{"destroy:" + b, "destroy:" + a, "create:" + b}));
  EXPECT_EQ(DbGetFilePath(), b);
  EXPECT_EQ(windows.paths, std::vector<std::string>{b});
  EXPECT_EQ(roads.Recent().Get(0), b);
  EXPECT_EQ(dialogs.asked.back(), "save:Save Family File As");
  EXPECT_EQ(roads.guard, 1);
  // Closed before the size is read, so nothing of the file is still held in memory.
  DbClose();
  EXPECT_EQ(ReadAll(b).size(), original.size());
}

TEST_F(FamilyFileRoadsTest, ASaveAsCopyFailureKeepsTheFileOpenAndAsksAgain) {
  OpenThroughDialog(a);
  windows.log.clear();
  // The first answer cannot be written to, the second is Cancel. Without the Cancel the road would
  // ask on, because a failed copy leads back to the dialog.
  dialogs.paths = {dir.File("no/such/folder/copy.orv"), ""};
  roads.OnFileSaveAs();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbIconMask, plat::kMbIconInformation);
  EXPECT_EQ(std::count(dialogs.asked.begin(), dialogs.asked.end(), "save:Save Family File As"), 2);
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), a);
  // No window was touched: the old ones are closed only once the copy has succeeded.
  EXPECT_TRUE(windows.log.empty());
  EXPECT_EQ(roads.guard, 1);
}

// A family whose file (or folder) is deleted while it is open: the first
// change written to it says so at once; Save As keeps everything, old and
// new, in a new file; Close asks first and keeps a copy when told to.
class DeletedWhileOpenTest : public FamilyFileRoadsTest {
 protected:
  // Opens a in a folder of its own with one person, then deletes the folder
  // and adds "Vera Gone": true when the box that tells it was the one shown.
  void OpenDeleteAndAdd() {
    std::filesystem::create_directories(gone);
    // A copy is used so that deleting its folder leaves a unharmed for the next round.
    std::filesystem::copy_file(a, family);
    OpenThroughDialog(family);
    // A failed assertion leaves this helper but not the test that called it, so a caller that goes
    // on must ask HasFailure.
    ASSERT_EQ(roads.fileOpen, 1);
    Add("Old", "Before");
    EXPECT_TRUE(boxes.Calls().empty());
    // On POSIX systems a deleted file lives on while a program has it open. That is why the family
    // can still be read, added to and saved elsewhere.
    std::filesystem::remove_all(gone);
    // The first write after the deletion, and the one that notices it.
    Add("Gone", "Vera");
    ASSERT_EQ(Texts(), std::vector<std::string>{"The family file " + family +
                                                " was deleted or moved; use File > Save As to "
                                                "keep it."});
    // Told once, not at every change.
    Add("Gone", "Second");
    EXPECT_EQ(boxes.Calls().size(), 1u);
    boxes.Clear();
  }
  void Add(const std::string& surname, const std::string& given) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = 'F';
    // The record number is 0 because the record is new. A positive answer is its number, so the
    // adding itself works even after the file is deleted.
    EXPECT_GT(DbAddRecord(db::kIndividual, 0, &person), 0);
  }
  // The surnames of the individuals of the family file at path.
  std::vector<std::string> PeopleOf(const std::string& path) {
    CFamilyDatabase other;
    // The Db calls work on CurrentDatabase, so it is pointed at a local database for the reading
    // and set back afterwards. The family the roads hold is not disturbed.
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &other;
    std::vector<std::string> names;
    if (DbOpen(path, CFamilyDatabase::kCurrentFormat) == 1) {
      // Record numbers begin at 1 and may include unreadable ones, which are passed over. The
      // names collected are the first given names, the ones listed in everyone.
      for (std::int32_t rin = 1; rin <= DbGetMaxRecordCount(db::kIndividual); ++rin) {
        CIndividualRecord r;
        if (DbGetRecord(rin, db::kIndividual, &r) == 1) names.push_back(r.givenNames[0]);
      }
      // Closed inside the branch, since a failed opening has nothing to close; the answer is then
      // an empty list.
      DbCloseCurrent();
    }
    CurrentDatabase = saved;
    return names;
  }

  std::string gone = dir.File("gone");
  std::string family = dir.File("gone/d.orv");
  // In the order of their record numbers: one person added before the deletion and two after it. A
  // copy made from the disk alone could not have the last two.
  const std::vector<std::string> everyone{"Before", "Vera", "Second"};
};

TEST_F(DeletedWhileOpenTest, SaveAsKeepsEverythingOldAndNew) {
  OpenDeleteAndAdd();
  const std::string kept = dir.File("kept.orv");
  dialogs.paths = {kept};
  roads.OnFileSaveAs();
  EXPECT_TRUE(boxes.Calls().empty()) << Texts().front();
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), kept);
  // The file is closed first, so PeopleOf reads what was really written to it.
  roads.CloseFamilyFile(0);
  EXPECT_EQ(PeopleOf(kept), everyone);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(DeletedWhileOpenTest, CloseAsksAndKeepsACopyWhenTold) {
  // The full text is compared, so the box must name the family and say what closing it would lose.
  const std::string question = "The family file " + family +
                               " was deleted or moved; use File > Save As to keep it.\n\nThe "
                               "program still holds it, and closing it now loses it, with every "
                               "change made to it. Save a copy of it now?";
  struct Case {
    const char* name;
    std::vector<int> answers;        // to the question, in turn
    std::vector<std::string> paths;  // of the save dialog, in turn ("" Cancel)
    // How many times the question must appear. Cancel in the save dialog loses nothing; it leads
    // back to the question, which makes two in the second case.
    int questions;
    bool kept;
  };
  const Case cases[] = {
      {"Yes, and a name", {plat::kIdYes}, {"rescued.orv"}, 1, true},
      {"Yes, Cancel in the dialog, Yes again", {plat::kIdYes, plat::kIdYes}, {"", "rescued.orv"},
       2, true},
      {"No", {plat::kIdNo}, {}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    OpenDeleteAndAdd();
    // OpenDeleteAndAdd can fail without ending this test, and the steps below would then work on
    // the wrong file.
    if (HasFailure()) return;
    for (const int answer : c.answers) boxes.QueueAnswer(answer);
    dialogs.paths.clear();
    // An empty text stays empty and means Cancel; a name is placed in the temporary folder.
    for (const std::string& p : c.paths) dialogs.paths.push_back(p.empty() ? p : dir.File(p));
    roads.OnFileClose();
    EXPECT_EQ(roads.fileOpen, 0);
    EXPECT_FALSE(CurrentDatabase->IsOpen());
    ASSERT_EQ(boxes.Calls().size(), static_cast<std::size_t>(c.questions));
    for (const auto& box : boxes.Calls()) EXPECT_EQ(box.text, question);
    // After No there must be no copy, after a name there must be one. Either way the family ends
    // up closed.
    EXPECT_EQ(std::filesystem::exists(dir.File("rescued.orv")), c.kept);
    if (c.kept) {
      // The copy must hold the persons added after the deletion too, not just what was last on the
      // disk.
      EXPECT_EQ(PeopleOf(dir.File("rescued.orv")), everyone);
      EXPECT_EQ(roads.Recent().Get(0), dir.File("rescued.orv"));
    }
    // Removed so that the next case starts without the file, and the No case cannot pass or fail
    // on a leftover.
    std::filesystem::remove(dir.File("rescued.orv"));
  }
}

// A family file that is there as before asks nothing at its close.
TEST_F(DeletedWhileOpenTest, AFileStillThereClosesWithoutAQuestion) {
  OpenThroughDialog(a);
  Add("Here", "Still");
  roads.OnFileClose();
  EXPECT_TRUE(boxes.Calls().empty());
  // The new person is in the file, so the quiet close did store the change.
  EXPECT_EQ(PeopleOf(a), std::vector<std::string>{"Still"});
}

TEST_F(FamilyFileRoadsTest, CloseCommandClosesTheFileAndItsWindow) {
  OpenThroughDialog(a);
  roads.OnFileClose();
  EXPECT_EQ(roads.fileOpen, 0);
  EXPECT_FALSE(CurrentDatabase->IsOpen());
  EXPECT_TRUE(windows.paths.empty());
}

// The choices run one after another on the same roads, so each starts from the file the last one
// left open: none, then b, then a.
TEST_F(FamilyFileRoadsTest, WelcomeChoices) {
  dialogs.welcomeAnswer = shell::kWelcomeCancel;
  roads.ShowWelcome();
  EXPECT_EQ(roads.fileOpen, 0);
  EXPECT_TRUE(windows.paths.empty());

  dialogs.welcomeAnswer = shell::kWelcomeSearched;
  dialogs.welcomePath = b;
  // The dialog's own path is opened directly, without the file dialog in between.
  roads.ShowWelcome();
  EXPECT_EQ(DbGetFilePath(), b);
  EXPECT_EQ(windows.paths, std::vector<std::string>{b});
  EXPECT_EQ(roads.Recent().Get(0), b);

  dialogs.welcomeAnswer = shell::kWelcomeOpen;
  // This choice goes on to the file dialog, so the path has to be queued for it.
  dialogs.paths.push_back(a);
  roads.ShowWelcome();
  EXPECT_EQ(DbGetFilePath(), a);

  dialogs.welcomeAnswer = shell::kWelcomeNew;
  roads.ShowWelcome();  // Cancel in the save dialog
  EXPECT_EQ(dialogs.asked.back(), "save:Create New Family File");
  // The cancelled creation leaves a open.
  EXPECT_EQ(DbGetFilePath(), a);
}

TEST_F(FamilyFileRoadsTest, StartupFile) {
  using Result = FamilyFileRoads::StartupResult;
  profile.SetString("Start Up", "FamilyFile", dir.File("gone.orv"));
  // A remembered file that is gone is dropped from the profile without a message, so the next
  // start does not look for it again.
  EXPECT_EQ(roads.OpenStartupFile(dir.File("gone.orv")), Result::kForgotten);
  EXPECT_FALSE(profile.Has("Start Up", "FamilyFile"));
  EXPECT_TRUE(boxes.Calls().empty());

  // Named on the command line, its absence is said; the remembered file stays.
  profile.SetString("Start Up", "FamilyFile", a);
  // With true the file was named on the command line. It is then reported and the answer is
  // kNotOpened; the profile is not changed, because the remembered file is another one.
  EXPECT_EQ(roads.OpenStartupFile(dir.File("gone.orv"), true), Result::kNotOpened);
  ASSERT_EQ(Texts(), std::vector<std::string>{"Could not open file:\n\n" + dir.File("gone.orv") +
                                              "\n\nFile not found."});
  EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbIconMask, unsigned{plat::kMbIconExclamation});
  EXPECT_EQ(profile.GetString("Start Up", "FamilyFile", ""), a);
  boxes.Clear();

  EXPECT_EQ(roads.OpenStartupFile(""), Result::kNone);
  // Told by the extension, since the file does not exist. Nothing is opened; the import is left to
  // the caller.
  EXPECT_EQ(roads.OpenStartupFile(dir.File("import.ged")), Result::kGedcom);
  EXPECT_EQ(roads.fileOpen, 0);

  EXPECT_EQ(roads.OpenStartupFile(a), Result::kOpened);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(roads.Recent().Get(0), a);
  // Start-up leaves the window to the application.
  EXPECT_TRUE(windows.paths.empty());
}

}  // namespace

namespace {

// ---- the conversion road ----

class ConversionRoadTest : public FamilyFileRoadsTest {
 protected:
  // Two equal persons, the second marked deleted, so a correct count gives 1 and not 2. Records
  // count from 1, which makes people[2] the second. The persons are added to old, so a second call
  // on the same writer would add two more.
  void WriteOld() {
    std::filesystem::create_directories(oldDir);
    oldfamily::Individual p;
    p.surname = "Pell";
    p.given[0] = "Ada";
    old.Add(p);
    old.Add(p);
    old.people[2].deleted = true;
    old.familyName = "The Pells";
    old.Write(oldDir);
  }
  std::string oldDir = dir.Path() + "old/";
  std::string target = dir.File("converted.orv");
  oldfamily::Writer old;
};

TEST_F(ConversionRoadTest, OpeningAnOldFamilyConvertsItAndOpensTheNewFile) {
  WriteOld();
  OpenThroughDialog(a);
  dialogs.conversionOptions.preserveNumbers = true;
  dialogs.paths.push_back(target);
  // OpenPath skips the file dialog. The one entry for it in the list below comes from opening a.
  roads.OpenPath(oldDir + "indiv2.dat");
  // The options come first, with the folder without its closing slash, the family's name and the
  // count of 1. Then the destination is chosen, and the converter runs last, so a Cancel on the
  // way costs nothing.
  EXPECT_EQ(dialogs.asked,
            (std::vector<std::string>{"open:Open Family File",
                                      "convert options:" + dir.Path() + "old|The Pells|1",
                                      "save:Create New Family File", "convert:" + target}));
  EXPECT_EQ(dialogs.defaultExt, ".orv");
  EXPECT_TRUE(dialogs.sourceWasOld);
  EXPECT_TRUE(dialogs.usedOptions.preserveNumbers);
  EXPECT_EQ(roads.fileOpen, 1);
  EXPECT_EQ(DbGetFilePath(), target);
  EXPECT_EQ(roads.Recent().Get(0), target);
  // The window of a stays and the new family gets one of its own.
  EXPECT_EQ(windows.paths, (std::vector<std::string>{a, target}));
  CIndividualRecord r;
  // Read through the database now open, which shows that the converted file can be used and holds
  // the old person.
  ASSERT_EQ(DbGetRecord(1, db::kIndividual, &r), 1);
  EXPECT_EQ(r.surname, "Pell");
  EXPECT_EQ(roads.guard, 1);
}

TEST_F(ConversionRoadTest, ACancelledIntroductionOrSaveLeavesTheOpenFile) {
  WriteOld();
  OpenThroughDialog(a);
  // First the options are refused, which must keep the save dialog from coming at all.
  dialogs.acceptConversion = false;
  roads.OpenPath(oldDir + "indiv2.dat");
  EXPECT_EQ(dialogs.asked.back(), "convert options:" + dir.Path() + "old|The Pells|1");
  dialogs.acceptConversion = true;
  // Now the options are accepted and no path is queued, so the road stops one step later.
  roads.OpenPath(oldDir + "indiv2.dat");  // the save dialog answers Cancel
  EXPECT_EQ(dialogs.asked.back(), "save:Create New Family File");
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(windows.paths, std::vector<std::string>{a});
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(roads.guard, 1);
}

TEST_F(ConversionRoadTest, AFailedConversionOpensNothing) {
  WriteOld();
  OpenThroughDialog(a);
  // The converter answers 0 and writes nothing, but the destination has been chosen by then.
  dialogs.runConverter = false;
  dialogs.paths.push_back(target);
  roads.OpenPath(oldDir + "indiv2.dat");
  EXPECT_EQ(dialogs.asked.back(), "convert:" + target);
  EXPECT_EQ(DbGetFilePath(), a);
  // Neither a window nor a recent entry may be made for a file that did not come about.
  EXPECT_EQ(windows.paths, std::vector<std::string>{a});
  EXPECT_EQ(roads.Recent().Get(0), a);
}

// An old family whose delete chain cannot be walked (it leads past the last
// record or runs in a circle) cannot be counted: the open says so and why,
// asks nothing more, and the open file stays as it was.
TEST_F(ConversionRoadTest, AnOldFamilyWhoseDeleteChainIsDamagedIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& folder);
  };
  // A record takes 92 bytes in indiv2.dat and 28 in marr2.dat, and record 0 is the head. A cut at
  // 2 * 92 = 184 bytes keeps the head and record 1 and loses record 2, the deleted one. The patch
  // in the last case writes 2 at that same offset, the start of record 2, so it names itself and
  // the chain runs in a circle.
  const Case kCases[] = {
      {"the head's digit 2 made 9",
       [](const std::string& folder) {
         std::string bytes = ReadAll(folder + "indiv2.dat");
         // The head then points to record 9, past the end of a file that has records 1 and 2.
         bytes[11] = '9';
         WriteAll(folder + "indiv2.dat", bytes);
       }},
      {"indiv2.dat cut before the deleted record",
       [](const std::string& folder) { std::filesystem::resize_file(folder + "indiv2.dat", 2 * 92); }},
      {"marr2.dat cut before the deleted marriage",
       [](const std::string& folder) { std::filesystem::resize_file(folder + "marr2.dat", 2 * 28); }},
      {"a deleted record naming itself next",
       [](const std::string& folder) { oldfamily::PatchU16(folder + "indiv2.dat", 2 * 92, 2); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The folder is rebuilt for each case, so one damage cannot carry over into the next.
    std::filesystem::remove_all(oldDir);
    std::filesystem::create_directories(oldDir);
    // Two individuals and two marriages, the second of each deleted.
    old = oldfamily::Writer();
    oldfamily::Individual p;
    p.surname = "Pell";
    old.Add(p);
    old.Add(p);
    old.people[2].deleted = true;
    old.Marry(1, 0);
    old.Marry(1, 0);
    old.marriages[2].deleted = true;
    old.Write(oldDir);
    // Damaged after the writing, so the rest of the family is whole and the chain is the one
    // cause.
    c.damage(oldDir);
    // From the second case on a is already open and shown, so this only activates its window. The
    // log of dialogs is cleared below for that reason.
    OpenThroughDialog(a);
    boxes.Clear();
    dialogs.asked.clear();
    roads.OpenPath(oldDir + "indiv2.dat");
    // The count is needed for the options dialog, so the refusal must come before any dialog.
    EXPECT_TRUE(dialogs.asked.empty());
    const std::string folder = dir.Path() + "old";
    EXPECT_EQ(Texts(), std::vector<std::string>{FormatInsertsAndArgs(
                           res::LoadString(res::kIdsOldDeleteChainDamaged), {folder}, {folder})});
    EXPECT_EQ(DbGetFilePath(), a);
    EXPECT_EQ(windows.paths, std::vector<std::string>{a});
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

// An old family that lacks one of its data files is refused with a message
// that names the missing file, not the one the user chose.
TEST_F(ConversionRoadTest, AnOldFamilyMissingADataFileNamesThatFile) {
  for (const char* missing : {"notes2.dat", "name2.dat", "marr2.dat"}) {
    SCOPED_TRACE(missing);
    std::filesystem::remove_all(oldDir);
    std::filesystem::create_directories(oldDir);
    // A new writer each time, because WriteOld adds its persons to whatever the writer holds
    // already.
    old = oldfamily::Writer();
    WriteOld();
    std::filesystem::remove(oldDir + missing);
    OpenThroughDialog(a);
    boxes.Clear();
    roads.OpenPath(oldDir + "indiv2.dat");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The name is searched for in the text, so the wording around it may change without breaking
    // the test.
    EXPECT_NE(texts[0].find(missing), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("indiv2.dat"), std::string::npos) << texts[0];
    EXPECT_EQ(DbGetFilePath(), a);
  }
}

TEST_F(ConversionRoadTest, AWindowOfTheChosenFileIsClosedFirst) {
  WriteOld();
  OpenThroughDialog(a);
  // The destination is the family now open and shown. It has to be closed and its window removed
  // before the converted file can take its place.
  dialogs.paths.push_back(a);  // the new file takes the open file's place
  roads.OpenPath(oldDir + "indiv2.dat");
  // Entry 0 is the creation of the window when a was opened. The conversion then brings that
  // window to the front and destroys it, in this order.
  EXPECT_EQ(windows.log[1], "activate:" + a);
  EXPECT_EQ(windows.log[2], "destroy:" + a);
  EXPECT_EQ(DbGetFilePath(), a);
  EXPECT_EQ(windows.paths, std::vector<std::string>{a});
  CIndividualRecord r;
  ASSERT_EQ(DbGetRecord(1, db::kIndividual, &r), 1);
  // The path is the same as before, so the person tells the files apart: a was created empty, and
  // Pell can come only from the conversion.
  EXPECT_EQ(r.surname, "Pell");
}

}  // namespace
