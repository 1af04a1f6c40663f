// The add-on and web commands in the application: the Tools menu's add-on
// items, a library add-on called with the closed family file's path and the
// current numbers, a program add-on started with the path on its command
// line, the web searches and their enabling, and the Help menu's pages.
#include <dlfcn.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>

#include "AddOnCommands.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "KorView.h"
#include "Launcher.h"
#include "MainFrame.h"
#include "NoFileDialogs.h"
#include "RecordAccess.h"
#include "WebLinks.h"

namespace {

// Returns the new record number, which the tests later compare with what the views and the add-on
// report.
std::int32_t AddPerson(const char* given1, const char* given2, const char* surname, char sex) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given1;
  person.givenNames[1] = given2;
  person.sex = sex;
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// Writes one complete add-on key, so "Lib" ends up under AddOn/Lib. All four values are written
// because a key that lacks one can be passed over, as Zeta is in the menu test. In the tests
// below, pass mode 0 hands over no path, while 1 and 2 do.
void PutAddOn(shell::MemoryKeyStore& store, const std::string& key, const std::string& menu,
              const std::string& target, int pass, const std::string& start = "/") {
  const std::string path = std::string("AddOn/") + key;
  store.WriteString(path, "Menu", menu);
  store.WriteString(path, "Target", target);
  store.WriteString(path, "StartIn", start);
  store.WriteInt(path, "PassFileName", pass);
}

// The test add-on, held open by the test so that what it kept stays after
// the application frees it.
struct TestLibrary {
  // The loader counts how often a library is opened, so while this handle is held another close in
  // the process only lowers the count and the library's static data survives. RTLD_NOW resolves
  // the symbols at once, so an unresolved one shows up here as a null handle.
  void* handle = dlopen(KORVANE_TEST_ADDON, RTLD_NOW);
  ~TestLibrary() {
    if (handle) dlclose(handle);
  }
};

// What the probe saw while the add-on ran.
bool g_probeRan = false;
// This and the flag below start at values the tests do not expect, so a probe that never ran
// cannot look like a closed file: -1 is neither open (1) nor closed (0).
bool g_databaseOpenDuringCall = true;
int g_fileOpenFlagDuringCall = -1;
// Set by StartApp and cleared in cleanup before the application is destroyed, so the probe never
// follows a stale pointer.
CKorApp* g_app = nullptr;

// A header value the probe writes into the closed family file, making it
// count more individuals than it holds; 0 writes nothing.
std::int32_t g_damageHighestTo = 0;
// Must be set together with g_damageHighestTo, since the probe opens the file by this path.
std::string g_familyPath;

// Runs inside the add-on's call. It is handed over as a plain function pointer without arguments,
// which is why its inputs and results are globals.
void Probe() {
  if (g_damageHighestTo != 0) {
    // Opening for both reading and writing keeps the existing contents; writing alone would empty
    // the file. The stream closes at the end of this block, so the bytes are written out before
    // the add-on returns.
    std::fstream file(g_familyPath, std::ios::in | std::ios::out | std::ios::binary);
    std::uint8_t value[4];
    orv::PutI32(value, g_damageHighestTo);
    file.seekp(orv::kHeadHighestIndividual);
    file.write(reinterpret_cast<const char*>(value), sizeof value);
  }
  g_probeRan = true;
  g_databaseOpenDuringCall = CurrentDatabase->IsOpen();
  g_fileOpenFlagDuringCall = g_app ? g_app->Files().fileOpen : -1;
}

// The texts of the menu's visible add-on items.
QStringList AddOnTexts(QMenu* menu) {
  // Collects the texts in menu order, which the tests rely on. An action without the property
  // reads as command 0, and a hidden item is left out, so unused add-on places do not show up in
  // the result.
  QStringList texts;
  for (QAction* action : menu->actions()) {
    const unsigned id = action->property("commandId").toUInt();
    if (id >= shell::kIdToolsAddOnFirst && id <= shell::kIdToolsAddOnLast && action->isVisible())
      texts << action->text();
  }
  return texts;
}

// Finds a menu through a command it contains, because an action knows the widgets it was added to.
// A menu with three or fewer actions is passed over, and null comes back when no larger one holds
// the command.
QMenu* DocumentMenu(CMainFrame* frame, unsigned memberId) {
  for (QObject* object : frame->CommandAction(memberId)->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(object))
      if (menu->actions().size() > 3) return menu;
  return nullptr;
}

// Saves a picture only when KORVANE_SHOTS names a folder. The menu is opened with popup, which
// does not block, and events are processed so that it is laid out and painted before the grab.
void Shot(QMenu* menu, const char* name) {
  if (!qEnvironmentVariableIsSet("KORVANE_SHOTS")) return;
  menu->popup(QPoint(0, 0));
  QApplication::processEvents();
  menu->grab().save(qEnvironmentVariable("KORVANE_SHOTS") + QLatin1Char('/') + QLatin1String(name));
  menu->hide();
}

}  // namespace

// Qt Test runs init and cleanup around each test slot, all on one object. Fakes held by value
// therefore keep their state between tests: the opened addresses are emptied in init, the
// Check/Repair list by the test that reads it. A test fills the profile and the key stores first
// and then calls StartApp, which builds the commands on them.
class AddOnCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    profile_ = std::make_unique<plat::FakeProfile>();
    scopedProfile_ = std::make_unique<plat::ScopedProfile>(profile_.get());
    shell_.opened.clear();
    scopedShell_ = std::make_unique<plat::ScopedShell>(&shell_);
    dir_ = std::make_unique<QTemporaryDir>();
    // Folder and file names both contain a blank, so every test that passes the path on also
    // exercises its quoting.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("my family")));
    path_ = dir_->filePath(QStringLiteral("my family/Berg family.orv")).toStdString();
    user_ = std::make_unique<shell::MemoryKeyStore>();
    system_ = std::make_unique<shell::MemoryKeyStore>();
  }
  // Also runs after a failed test, so it must cope with an application that was never made. The
  // application goes before the scoped fakes, which keeps them in place while it shuts down.
  void cleanup() {
    commands_ = nullptr;
    g_app = nullptr;
    app_.reset();
    // A check that fails inside StartApp can leave the file open with no application to close it.
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    scopedShell_.reset();
    scopedProfile_.reset();
    scopedBoxes_.reset();
  }

  void toolsMenuShowsTwentyAddOnsInListOrder() {
    // Makes Tool 100 to Tool 120, one more than the menu has places for. With three digits
    // throughout, text order and number order agree. The list runs backwards, so Tool 120 comes
    // first and Tool 100 is the one that finds no place.
    for (int i = 0; i < 21; ++i)
      PutAddOn(*user_, "Tool" + QString::number(100 + i).toStdString(),
               "Tool " + QString::number(100 + i).toStdString(), "/opt/tool", 0);
    // Without "PassFileName" a key is no add-on.
    user_->WriteString("AddOn/Zeta", "Menu", "Half Registered");
    user_->WriteString("AddOn/Zeta", "Target", "/opt/zeta");
    user_->WriteString("AddOn/Zeta", "StartIn", "/opt");
    StartApp(true);

    CMainFrame* frame = app_->GetMainFrame();
    QMenu* tools = DocumentMenu(frame, shell::kIdToolsPreferences);
    QVERIFY(tools);
    const QStringList texts = AddOnTexts(tools);
    QCOMPARE(texts.size(), 20);
    QCOMPARE(texts.front(), QStringLiteral("Tool 120"));
    QCOMPARE(texts.back(), QStringLiteral("Tool 101"));
    QVERIFY(!texts.contains(QStringLiteral("Half Registered")));
    QVERIFY(frame->CommandAction(shell::kIdToolsAddOnFirst)->isEnabled());
    Shot(tools, "tools-menu.png");

    // Registering a companion whose text is on the menu changes that item.
    QCOMPARE(commands_->List().Register("Again", "Tool 105", "/opt/new", "/opt/", 1), 1);
    // The menu is brought up to date by this call after a registration.
    commands_->UpdateAddOnMenu();
    // Still 21 although the key "Again" is new, because the entry was matched by its menu text.
    QCOMPARE(commands_->List().GetCount(), 21);
    // The list counts down from Tool 120 at position 0, so Tool 105 is at 120 - 105 = 15.
    QCOMPARE(commands_->List().GetAt(15)->target, std::string("/opt/new"));
    QCOMPARE(AddOnTexts(tools), texts);
  }

  void fewAddOnsHideTheOtherItems() {
    // Put in the second store while the first stays empty, so this also shows that both stores are
    // read.
    PutAddOn(*system_, "Only", "Only Tool", "/opt/only", 0);
    StartApp(true);
    CMainFrame* frame = app_->GetMainFrame();
    QMenu* tools = DocumentMenu(frame, shell::kIdToolsPreferences);
    QCOMPARE(AddOnTexts(tools), QStringList{QStringLiteral("Only Tool")});
    // A later registration brings the next item back.
    QCOMPARE(commands_->List().Register("Next", "Next Tool", "/opt/next", "/opt/", 0), 1);
    commands_->UpdateAddOnMenu();
    QCOMPARE(AddOnTexts(tools),
             (QStringList{QStringLiteral("Only Tool"), QStringLiteral("Next Tool")}));
    Shot(tools, "tools-menu-two.png");
  }

  void libraryAddOnIsCalledWithTheClosedFileAndCurrentNumbers() {
    TestLibrary library;
    StartWithLibraryAddOn(library);
    // A failed check returns only from the helper it is in, so the test has to ask before it goes
    // on.
    if (QTest::currentTestFailed()) return;
    const std::int32_t rin = app_->ActiveViewRin();
    // Either spouse may be the one shown after opening, so the number is read from the view and
    // not assumed.
    QVERIFY(rin == anna_ || rin == jan_);

    app_->GetMainFrame()->CommandAction(shell::kIdToolsAddOnFirst)->trigger();

    QCOMPARE(Call<int>(library, "TestAddOnCalls"), 1);
    QCOMPARE(Call<unsigned>(library, "TestAddOnSize"), 24u);
    QCOMPARE(QString::fromUtf8(Call<const char*>(library, "TestAddOnFile")),
             QString::fromStdString(path_));
    QCOMPARE(Call<int>(library, "TestAddOnRin"), rin);
    QCOMPARE(Call<int>(library, "TestAddOnMrin"), mrin_);
    // The file was closed for the call and is open again after it.
    QVERIFY(g_probeRan);
    QVERIFY(!g_databaseOpenDuringCall);
    QCOMPARE(g_fileOpenFlagDuringCall, 0);
    QVERIFY(CurrentDatabase->IsOpen());
    QCOMPARE(app_->Files().fileOpen, 1);
    QCOMPARE(app_->ActiveViewRin(), rin);

    // From the pedigree view as well, which shows its individual again.
    app_->ShowPedigreeView();
    // Waits with the event loop running until the new view exists and has an individual.
    QTRY_VERIFY(app_->ActivePedigreeView() && app_->ActiveViewRin() > 0);
    const std::int32_t pedigreeRin = app_->ActiveViewRin();
    // Taken before the add-on is started, because the call closes and reopens the file and these
    // are the numbers it should have been given.
    const auto pedigreeMrin = static_cast<int>(app_->ActivePedigreeView()->GetCurrentMarriage(0));
    app_->GetMainFrame()->CommandAction(shell::kIdToolsAddOnFirst)->trigger();
    // The count goes on from the first call because the test's own handle kept the library loaded
    // in between.
    QCOMPARE(Call<int>(library, "TestAddOnCalls"), 2);
    QCOMPARE(Call<int>(library, "TestAddOnRin"), pedigreeRin);
    QCOMPARE(Call<int>(library, "TestAddOnMrin"), pedigreeMrin);
    QVERIFY(!g_databaseOpenDuringCall);
    QVERIFY(CurrentDatabase->IsOpen());
    QCOMPARE(app_->ActiveViewRin(), pedigreeRin);
  }

  // An add-on that leaves the family file damaged, answered Cancel at the
  // reopen's question: Check/Repair is offered for the closed file, as the
  // question says; not repaired, the file is asked about again and stays
  // closed, and no window shows its family.
  void libraryAddOnLeavingADamagedFileCancelledAtTheReopenLeavesNoWindow() {
    TestLibrary library;
    StartWithLibraryAddOn(library);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(app_->GetMainFrame()->MDIClient()->subWindowList().size(), 1);
    g_familyPath = path_;
    // The file holds two individuals, so a header that claims a million cannot match its contents.
    g_damageHighestTo = 1000000;
    boxes_.QueueAnswer(plat::kIdCancel);
    boxes_.QueueAnswer(plat::kIdCancel);  // again, at the open after Check/Repair
    // The list outlives single tests, and the comparison below expects exactly one offer.
    dialogs_.checks.clear();
    app_->GetMainFrame()->CommandAction(shell::kIdToolsAddOnFirst)->trigger();
    // Reset before the checks, since a failing one would leave the function and a later test's
    // probe would damage its file as well.
    g_damageHighestTo = 0;
    QVERIFY(g_probeRan);
    QCOMPARE(dialogs_.checks, std::vector<std::string>{path_});
    QVERIFY(!CurrentDatabase->IsOpen());
    QCOMPARE(app_->Files().fileOpen, 0);
    QCOMPARE(app_->GetMainFrame()->MDIClient()->subWindowList().size(), 0);
  }

  void libraryAddOnGetsZeroWithoutACurrentIndividual() {
    PutAddOn(*user_, "Lib", "Library Tool", KORVANE_TEST_ADDON, 0);
    StartApp(false);
    // Loaded here and not through StartWithLibraryAddOn, which would open the family with two
    // people and so give a current individual.
    TestLibrary library;
    QVERIFY2(library.handle, dlerror());
    Arm(library);
    QCOMPARE(app_->ActiveViewRin(), 0);

    app_->GetMainFrame()->CommandAction(shell::kIdToolsAddOnFirst)->trigger();

    QCOMPARE(Call<int>(library, "TestAddOnCalls"), 1);
    QCOMPARE(Call<int>(library, "TestAddOnRin"), 0);
    QCOMPARE(Call<int>(library, "TestAddOnMrin"), 0);
    // Pass mode 0 hands over an empty text, not a missing one.
    const char* file = Call<const char*>(library, "TestAddOnFile");
    // Has to be checked on the pointer: fromUtf8 turns a null pointer into an empty string too, so
    // the comparison below cannot tell the two apart.
    QVERIFY(file != nullptr);
    QCOMPARE(QString::fromUtf8(file), QString());
    QVERIFY(CurrentDatabase->IsOpen());
  }

  void programAddOnArgumentsFollowThePassMode() {
    // The script's first argument names its output file and is shifted away, so the count it
    // writes is 1 with a path and 0 without. It writes to a temporary name and renames that at the
    // end, because the test waits only for the file to exist and must not read it half written.
    const QString script = dir_->filePath(QStringLiteral("args.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes its folder, its argument count and its arguments.
    file.write(
        "out=\"$(dirname \"$0\")/$1.args\"\nshift\n"
        "{ pwd; printf '%s\\n' \"$#\" \"$@\"; } > \"$out.tmp\" && mv \"$out.tmp\" "
        "\"$out\"\n");
    // Closing writes out the buffered text before the shell reads the script.
    file.close();
    const std::string start = dir_->path().toStdString() + "/my family";
    // Started through /bin/sh, so the script needs no execute permission. The trailing blank
    // separates the output name appended below.
    const std::string run = "/bin/sh \"" + script.toStdString() + "\" ";
    PutAddOn(*user_, "A", "Quoted", run + "quoted", 1, start);
    PutAddOn(*user_, "B", "Plain", run + "plain", 2, start);
    PutAddOn(*user_, "C", "None", run + "none", 0, start);
    StartApp(true);
    // The expected lines are the working folder, the argument count and then the arguments
    // themselves.
    struct Case {
      const char* menu;
      const char* out;
      QStringList lines;
    };
    const QString path = QString::fromStdString(path_);
    const QString folder = QString::fromStdString(start);
    QVERIFY(path.contains(QLatin1Char(' ')));
    const Case cases[] = {
        // The path with its blanks is one argument in either mode.
        {"Quoted", "quoted.args", {folder, QStringLiteral("1"), path}},
        {"Plain", "plain.args", {folder, QStringLiteral("1"), path}},
        {"None", "none.args", {folder, QStringLiteral("0")}},
    };
    for (const Case& c : cases) {
      // Looked up by text because the list need not keep the order in which the keys were put. The
      // position found is also the offset of the menu command.
      int index = -1;
      for (int i = 0; i < commands_->List().GetCount(); ++i)
        if (commands_->List().GetAt(i)->menuText == c.menu) index = i;
      QVERIFY(index >= 0);
      app_->GetMainFrame()
          ->CommandAction(shell::kIdToolsAddOnFirst + static_cast<unsigned>(index))
          ->trigger();
      const QString out = dir_->filePath(QLatin1String(c.out));
      // The program runs beside the test, so its output has to be waited for.
      QTRY_VERIFY(QFile::exists(out));
      QFile args(out);
      QVERIFY(args.open(QIODevice::ReadOnly));
      // The last line ends in a newline, which would otherwise add an empty part to the list.
      QCOMPARE(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
               c.lines);
    }
  }

  void webSearchesLookUpTheCurrentIndividual() {
    profile_->SetInt("Options", "Allow3PSearch", 1);
    StartApp(true);
    // Jan may be the one shown at first; Anna is chosen because her two given names show how each
    // address splits them.
    app_->ShowInActiveView(anna_);
    QTRY_COMPARE(app_->ActiveViewRin(), anna_);
    CMainFrame* frame = app_->GetMainFrame();
    QMenu* search = DocumentMenu(frame, shell::kIdSearchSeekwell);
    QVERIFY(search);
    // The menu is not really opened here, so the signal that goes with opening is sent by hand
    // before the items' state is checked.
    emit search->aboutToShow();
    for (unsigned id :
         {shell::kIdSearchSeekwell, shell::kIdSearchOutside1, shell::kIdSearchOutside2}) {
      QVERIFY2(frame->CommandAction(id)->isEnabled(), qPrintable(QString::number(id)));
      QVERIFY(search->actions().contains(frame->CommandAction(id)));
    }

    Shot(search, "search-menu.png");
    frame->CommandAction(shell::kIdSearchSeekwell)->trigger();
    frame->CommandAction(shell::kIdSearchOutside2)->trigger();
    commands_->OnWebSearch(shell::kWebSearchOutside3);
    // The kind without an address opens nothing.
    commands_->OnWebSearch(shell::kWebSearchNone);
    // Two searches came from the menu and one from the direct call; the kind without an address
    // adds nothing.
    QCOMPARE(shell_.opened.size(), std::size_t{3});
    // This address takes both given names as one value, with the blank written as %20, while the
    // second one opened has a separate field for the middle name.
    QVERIFY2(QString::fromStdString(shell_.opened[0])
                 .endsWith(QStringLiteral("?first_name=Anna%20Maria&last_name=de%20Vries")),
             shell_.opened[0].c_str());
    QVERIFY(shell_.opened[0].find(".example/Search/ancestorsearchresults.asp") !=
            std::string::npos);
    QVERIFY2(QString::fromStdString(shell_.opened[1])
                 .endsWith(QStringLiteral("&first=Anna&middle=Maria&last=de%20Vries")),
             shell_.opened[1].c_str());
    QVERIFY(QString::fromStdString(shell_.opened[2]).contains(QStringLiteral("/cgi-bin/iff?")));
  }

  void searchItemsAreDisabledWithoutACurrentIndividual() {
    profile_->SetInt("Options", "Allow3PSearch", 1);
    StartApp(false);
    CMainFrame* frame = app_->GetMainFrame();
    QMenu* search = DocumentMenu(frame, shell::kIdSearchSeekwell);
    emit search->aboutToShow();
    for (unsigned id :
         {shell::kIdSearchSeekwell, shell::kIdSearchOutside1, shell::kIdSearchOutside2})
      QVERIFY2(!frame->CommandAction(id)->isEnabled(), qPrintable(QString::number(id)));
    // Calling the handler directly goes past the disabled items, so this shows that the handler
    // itself opens nothing when there is no individual.
    for (int kind = 0; kind <= 4; ++kind) commands_->OnWebSearch(kind);
    QVERIFY(shell_.opened.empty());
  }

  void outsideSitesLeaveTheMenuWhenNotAllowed() {
    // Set before StartApp. Here the outside items are taken out of the menu altogether, unlike the
    // case without an individual, where they stay but are disabled.
    profile_->SetInt("Options", "Allow3PSearch", 0);
    StartApp(true);
    CMainFrame* frame = app_->GetMainFrame();
    QMenu* search = DocumentMenu(frame, shell::kIdSearchSeekwell);
    QVERIFY(search);
    QVERIFY(search->actions().contains(frame->CommandAction(shell::kIdSearchSeekwell)));
    QVERIFY(!search->actions().contains(frame->CommandAction(shell::kIdSearchOutside1)));
    QVERIFY(!search->actions().contains(frame->CommandAction(shell::kIdSearchOutside2)));
  }

  void settingsFilesHoldAddOnsAsKeys() {
    const QString file = dir_->filePath(QStringLiteral("settings.conf"));
    {
      // The block ends this store's life, and QSettings writes pending changes to the file when it
      // is destroyed, before the next store reads them.
      CSettingsKeyStore store(std::make_unique<QSettings>(file, QSettings::IniFormat), "Korvane/");
      QVERIFY(store.WriteString("AddOn/Beta Tool", "Menu", "Beta"));
      QVERIFY(store.WriteString("AddOn/Beta Tool", "Target", "/opt/beta"));
      QVERIFY(store.WriteString("AddOn/Beta Tool", "StartIn", "/opt"));
      QVERIFY(store.WriteInt("AddOn/Beta Tool", "PassFileName", 2));
      QVERIFY(store.WriteString("AddOn/Alpha", "Menu", "Alpha"));
      QVERIFY(store.WriteString("SOFTWARE/Quenmoor/Plotwell", "", "/opt/plotwell/plotwell"));
    }
    // Read back by another store on the same file.
    CSettingsKeyStore store(std::make_unique<QSettings>(file, QSettings::IniFormat), "Korvane/");
    // Alpha comes first although it was written later, so the names come back sorted.
    QCOMPARE(store.SubKeys("AddOn"), (std::vector<std::string>{"Alpha", "Beta Tool"}));
    QCOMPARE(store.ReadString("AddOn/Beta Tool", "Target"),
             std::optional<std::string>("/opt/beta"));
    QCOMPARE(store.ReadInt("AddOn/Beta Tool", "PassFileName"), std::optional<int>(2));
    // The value exists but its text, "Beta", is no number, so it reads as no value and not as 0.
    QVERIFY(!store.ReadInt("AddOn/Beta Tool", "Menu").has_value());
    QVERIFY(!store.ReadString("AddOn/Alpha", "Target").has_value());
    QCOMPARE(store.ReadString("SOFTWARE/Quenmoor/Plotwell", ""),
             std::optional<std::string>("/opt/plotwell/plotwell"));
    // The list takes the complete key only.
    shell::CAddOnList list(store, nullptr);
    // Alpha has only its menu text and is left out. The list also works with no second store.
    QCOMPARE(list.GetCount(), 1);
    QCOMPARE(list.GetAt(0)->passMode, 2);
    // Another prefix sees none of it.
    CSettingsKeyStore other(std::make_unique<QSettings>(file, QSettings::IniFormat), "");
    // The prefix is part of the stored path, so without it these keys are not found directly under
    // AddOn.
    QVERIFY(other.SubKeys("AddOn").empty());
  }

  void launcherStartsNothingForAnEmptyCommandLine() {
    // The results told apart here are -1 for nothing to start, 2 for a program that does not exist
    // and 0 for one that was started.
    QCOMPARE(LaunchCommandLine("", "/"), -1);
    QCOMPARE(LaunchCommandLine("  \t", "/"), -1);
    QCOMPARE(LaunchCommandLine("/no/such/program -a", "/"), 2);
    // A quoted program path with a blank, and its parameters.
    const QString folder = dir_->filePath(QStringLiteral("my family"));
    const QString program = folder + QStringLiteral("/touch it.sh");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The output names are relative, so the file turns up in the folder only if the launcher made
    // that the working folder. The bar after each argument shows where it ends: "two words" must
    // stay one argument.
    script.write("#!/bin/sh\nprintf '%s|' \"$@\" > launched.tmp && mv launched.tmp launched\n");
    script.close();
    // This script is started by its own path, so it has to be executable.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    QCOMPARE(LaunchCommandLine("\"" + program.toStdString() + "\" one \"two words\"",
                               folder.toStdString()),
             0);
    const QString out = folder + QStringLiteral("/launched");
    QTRY_VERIFY(QFile::exists(out));
    QFile launched(out);
    QVERIFY(launched.open(QIODevice::ReadOnly));
    QCOMPARE(launched.readAll(), QByteArray("one|two words|"));
  }

  void helpItemsOpenThePagesAndTheReadme() {
    StartApp(true);
    CMainFrame* frame = app_->GetMainFrame();
    // Ends in a slash because the readme's name follows it directly in the path expected below.
    commands_->programFolder = KORVANE_PROGRAM_DIR "/";
    for (unsigned id : {shell::kIdHelpPublisherHome, shell::kIdHelpFeedback,
                        shell::kIdToolsSeekwellService, shell::kIdHelpGettingStarted}) {
      QVERIFY2(frame->CommandAction(id)->isEnabled(), qPrintable(QString::number(id)));
      frame->CommandAction(id)->trigger();
    }
    QCOMPARE(shell_.opened.size(), std::size_t{4});
    // The commands were triggered in the order of the list above, so the first three entries are
    // web pages and the fourth is the readme.
    for (int i = 0; i < 3; ++i) {
      const QUrl url(QString::fromStdString(shell_.opened[static_cast<std::size_t>(i)]));
      QVERIFY2(url.isValid() && url.host().endsWith(QStringLiteral(".example")),
               shell_.opened[static_cast<std::size_t>(i)].c_str());
    }
    QCOMPARE(shell_.opened[3], std::string(KORVANE_PROGRAM_DIR "/readme.rtf"));
    // The document is there, beside the program.
    QFile readme(QString::fromStdString(shell_.opened[3]));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QVERIFY(readme.readAll().startsWith("{\\rtf1"));

    // Changed while the application is running: the next click already picks the German document,
    // so the language is not fixed at the start.
    profile_->SetString("Options", "LanguageUI", "DE");
    frame->CommandAction(shell::kIdHelpGettingStarted)->trigger();
    QCOMPARE(shell_.opened.back(), std::string(KORVANE_PROGRAM_DIR "/readmeDE.rtf"));

    QMenu* help = DocumentMenu(frame, shell::kIdHelpGettingStarted);
    QVERIFY(help);
    Shot(help, "help-menu.png");
  }

 private:
  // A family file with Anna Maria de Vries married to Jan Berg (people) or
  // none, opened by the application with the add-on commands.
  void StartApp(bool people) {
    // The file is made and filled through the database calls, then closed, so that the application
    // opens it itself from its command line as it would in use.
    QCOMPARE(DbCreate(path_, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path_, CFamilyDatabase::kCurrentFormat), 1);
    if (people) {
      anna_ = AddPerson("Anna", "Maria", "de Vries", 'F');
      jan_ = AddPerson("Jan", "", "Berg", 'M');
      // Jan is the husband and Anna his wife; the result is the marriage number the add-on is
      // expected to receive.
      mrin_ = DbSetRelation(jan_, anna_, db::kRelHusband, 0);
      QVERIFY(mrin_ > 0);
    }
    DbCloseCurrent();
    app_ = std::make_unique<CKorApp>();
    g_app = app_.get();
    app_->SetDialogs(&dialogs_);
    // The path is quoted because it contains blanks.
    QVERIFY(app_->InitInstance("-s \"" + path_ + "\""));
    QVERIFY(CurrentDatabase->IsOpen());
    commands_ = new CAddOnCommands(*app_, *user_, system_.get());
  }

  // The two-person family open, with the test library as the add-on that
  // is passed the family file's path, armed.
  void StartWithLibraryAddOn(TestLibrary& library) {
    // Registered before StartApp, so that the commands find it when they are built.
    PutAddOn(*user_, "Lib", "Library Tool", KORVANE_TEST_ADDON, 1);
    StartApp(true);
    QVERIFY2(library.handle, dlerror());
    Arm(library);
  }

  // Puts the results back to their unexpected values and hands the probe to the library. Opening
  // the same library twice in a process gives the same instance, so the probe set through the
  // test's handle is the one that runs when the application calls the add-on.
  void Arm(TestLibrary& library) {
    g_probeRan = false;
    g_databaseOpenDuringCall = true;
    g_fileOpenFlagDuringCall = -1;
    auto setProbe =
        reinterpret_cast<void (*)(void (*)())>(dlsym(library.handle, "TestAddOnSetProbe"));
    QVERIFY(setProbe);
    setProbe(&Probe);
  }

  // T must be the exact return type of the exported function, as dlsym gives an untyped address
  // and nothing checks the cast. A missing function ends the program, because the checking macros
  // return without a value and cannot be used here.
  template <class T>
  static T Call(TestLibrary& library, const char* name) {
    auto function = reinterpret_cast<T (*)()>(dlsym(library.handle, name));
    if (!function) qFatal("missing %s", name);
    return function();
  }

  plat::FakeMessageBox boxes_;
  std::unique_ptr<plat::FakeProfile> profile_;
  plat::FakeShell shell_;
  // Check/Repair is only named: the file it was offered for.
  struct CheckNamingDialogs : NoFileDialogs {
    // Only notes the path and repairs nothing, so the file is still damaged when it is opened
    // again and the question comes a second time.
    void RunCheckRepair(const std::string& path) override { checks.push_back(path); }
    std::vector<std::string> checks;
  } dialogs_;
  // The scoped objects are given the addresses of the fakes above, so they are declared after them
  // and destroyed before them.
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<plat::ScopedProfile> scopedProfile_;
  std::unique_ptr<plat::ScopedShell> scopedShell_;
  std::unique_ptr<QTemporaryDir> dir_;
  // The commands are handed these stores by reference and pointer, so the stores are declared
  // before the application and outlive it.
  std::unique_ptr<shell::MemoryKeyStore> user_, system_;
  std::unique_ptr<CKorApp> app_;
  CAddOnCommands* commands_ = nullptr;
  std::string path_;
  // Set only by StartApp with people; after a start without them they keep the numbers of an
  // earlier test.
  std::int32_t anna_ = 0, jan_ = 0, mrin_ = 0;
};

QTEST_MAIN(AddOnCommandsTest)
#include "addons_qtest.moc"
