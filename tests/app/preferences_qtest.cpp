// The Preferences sheet and the Fonts, Password and Colors dialogs driven
// through their controls on a real family file: what OK and Cancel write,
// the controls that follow one another, and the pictures of every page.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <set>

#include "AppScreens.h"
#include "ChosenFile.h"
#include "ColorsDialog.h"
#include "CommandIds.h"
#include "DateValue.h"
#include "DbCalls.h"
#include "EditEnvironment.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyFileInfo.h"
#include "FileSystem.h"
#include "FontListDialog.h"
#include "IndividualNode.h"
#include "KorApp.h"
#include "KorView2.h"
#include "MainFrame.h"
#include "MeasureEdit.h"
#include "PasswordDialog.h"
#include "PreferencesSheet.h"
#include "QtPorts.h"
#include "SettingsChoosers.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SystemColors.h"

using Sheet = COptionsPropSheet;

namespace {

// A profile that remembers which values were written or removed.
class RecordingProfile : public plat::MemoryProfile {
 public:
  // The key is noted before the call is passed on, so writing a value the profile already holds
  // still counts as a write. Keys read "Section/Name", for example "Options/LanguageUI".
  bool SetInt(const std::string& s, const std::string& v, int x) override {
    writes.insert(s + "/" + v);
    return MemoryProfile::SetInt(s, v, x);
  }
  bool SetString(const std::string& s, const std::string& v, const std::string& x) override {
    writes.insert(s + "/" + v);
    return MemoryProfile::SetString(s, v, x);
  }
  // A removal is noted with a leading "-", which keeps it apart from a write of the same value and
  // still makes writes non-empty. A test that expects an empty set therefore rules out removals
  // too.
  bool Remove(const std::string& s, const std::string& v) override {
    writes.insert("-" + s + "/" + v);
    return MemoryProfile::Remove(s, v);
  }
  // Being a set, it tells whether a value was touched, not how often or in what order: count gives
  // 0 or 1.
  std::set<std::string> writes;
};

// Near the left end: check boxes and radio buttons take clicks only on their
// mark and text.
void Click(QWidget* w) {
  // Half the width is the limit for very narrow widgets, so the click stays inside them: a button
  // 10 pixels wide is clicked at x = 5, one 80 wide at x = 8.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(8, w->width() / 2), w->height() / 2));
}

// Selecting everything first makes the first key replace the old text, so "650" typed over "10"
// gives "650" and not "10650". The keys go through the edit's own input handling, which setText
// would pass by. An empty text sends no keys and leaves the old contents; use clear() for that.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Every visible label and button of w is at least as wide as its text needs.
void CheckNothingCut(QWidget* w) {
  // Layout requests still waiting in the event queue are delivered now, so that the widths
  // compared below are the final ones.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (!qobject_cast<QLabel*>(c) && !qobject_cast<QAbstractButton*>(c)) continue;
    // Children of a page that is not showing count as invisible and are passed over, so a sheet's
    // page has to be made active before it is checked.
    if (!c->isVisible()) continue;
    if (qobject_cast<fw::CMeasureEdit*>(c->parentWidget())) continue;  // its spin buttons
    if (auto* label = qobject_cast<QLabel*>(c); label && label->frameShape() != QFrame::NoFrame)
      continue;  // samples fitted to their width
    // A failure returns from this function only. The test is marked as failed, but the caller
    // carries on with its next statement.
    QVERIFY2(c->width() >= c->sizeHint().width(),
             qPrintable(c->objectName() + QStringLiteral(" ") + c->metaObject()->className()));
  }
}

// Does nothing unless KORVANE_SHOTS is set to the folder that receives the pictures. The outcome
// of the save is not looked at, so a folder that does not exist leaves the test result unchanged.
void Shot(QWidget* w, const QString& name) {
  if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
    w->grab().save(qEnvironmentVariable("KORVANE_SHOTS") + QStringLiteral("/") + name);
}

// Runs action on the modal dialog that opens next, from the event loop.
template <class D>
void OnNextModal(std::function<void(D*)> action) {
  // Call this before the step that opens the dialog: a modal exec() blocks its caller, and the
  // timer fires inside the dialog's own event loop. The action has to close the dialog, or that
  // step never returns. Callers may capture their locals by reference because the action runs
  // while they are still waiting in that step.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    action(dialog);
  });
}

}  // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one and each
// data row. Every test thus starts with a new family file, an empty profile and default options,
// and none relies on what an earlier one stored.
class PreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  // The order matters: the file must be created and opened as the current database before info can
  // read its options and preparer from it.
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    family = dir->filePath(QStringLiteral("family.orv")).toStdString();
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    info = CFamilyFileInfo();
    info.ReadFileOptions(1);
    info.ReadPreparer();
    profile = std::make_unique<RecordingProfile>();
    // The port is a plain pointer to an object owned here. cleanup has already set it to null, so
    // replacing the previous profile above leaves no port pointing at a destroyed one.
    plat::SetProfilePort(profile.get());
    plat::SetMessageBoxPort(&boxes);
    // boxes is a member that lives through all the tests, so messages of the previous test are
    // dropped here; tests count the calls from zero.
    boxes.Clear();
    options = CAppOptions();
    prefs::ResetDesktopChoosers();
    // Reporting no printer gives the same result on every machine, whether or not one is
    // installed. The Fonts page test depends on it.
    prefs::DesktopChoosers().hasPrinter = [] { return false; };
  }
  // Runs after a failed test as well. The ports are cleared while the objects they point at still
  // exist, and the database is closed before the temporary folder that holds it is deleted, since
  // some platforms refuse to delete an open file.
  void cleanup() {
    plat::SetProfilePort(nullptr);
    plat::SetMessageBoxPort(nullptr);
    DbCloseCurrent();
    dir.reset();
  }

  // The month list and the wait time are both changed and then abandoned. The last page index does
  // change in options, but only in memory: the profile sees no write at all.
  void cancelWritesNothingButTheLastPageIndex() {
    Sheet sheet(options, &info, shell::kPageGeneral);
    sheet.show();
    sheet.SetActivePage(shell::kPageFormats);
    auto* formats = sheet.Page(shell::kPageFormats);
    formats->Control<QComboBox>(Sheet::kIdcMonth)->setCurrentIndex(3);
    sheet.SetActivePage(shell::kPageInfoBox);
    Type(sheet.Page(shell::kPageInfoBox)->Control<QLineEdit>(Sheet::kIdcWait),
         QStringLiteral("650"));
    // The sheet's own buttons are found by object name, which is "ctl" followed by the command id.
    Click(sheet.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(fw::kIdCancel)));
    QCOMPARE(sheet.result(), int(QDialog::Rejected));
    QVERIFY(!sheet.isVisible());
    QVERIFY(profile->writes.empty());
    QCOMPARE(options.lastPrefsPage, int(shell::kPageInfoBox));
    QCOMPARE(options.monthStyle, 2);
    QCOMPARE(options.infoTimeOut, 1000);
  }

  // Changes controls on five pages and then presses OK once, to show that the pages are stored
  // together and that each value is converted from what the control shows to what the profile
  // keeps.
  void okStoresTheConvertedValues() {
    Sheet sheet(options, &info, -1);
    sheet.show();
    auto* infoBox = sheet.Page(shell::kPageInfoBox);
    Type(infoBox->Control<QLineEdit>(Sheet::kIdcWait), QStringLiteral("650"));
    auto* formats = sheet.Page(shell::kPageFormats);
    // A separator is picked first so that the month style chosen next has something to override:
    // with "AUG" the separators at +1 and +3 are disabled and the choice falls back to the first
    // one. That is why DSep is stored as 0 below.
    formats->SetCheck(Sheet::kIdcSepSpace + 2, 1);
    formats->Control<QComboBox>(Sheet::kIdcMonth)->setCurrentIndex(3);  // "AUG"
    QVERIFY(!formats->IsControlEnabled(Sheet::kIdcSepSpace + 1));
    QVERIFY(!formats->IsControlEnabled(Sheet::kIdcSepSpace + 3));
    QCOMPARE(formats->GetCheck(Sheet::kIdcSepSpace), 1);
    QCOMPARE(formats->GetControlText(Sheet::kIdcDateSample), std::string("Bef 3 AUG 1886"));
    auto* folders = sheet.Page(shell::kPageFolders);
    const QString data = dir->path() + QStringLiteral("/data");
    QVERIFY(QDir().mkpath(data));
    folders->SetControlText(Sheet::kIdcFolder[0], fw::FromQString(data));
    auto* preparer = sheet.Page(shell::kPagePreparer);
    preparer->SetControlText(Sheet::kIdcPreparer[1], "Lovell");
    auto* multimedia = sheet.Page(shell::kPageMultimedia);
    auto* time = multimedia->Control<fw::CMeasureEdit>(Sheet::kIdcSlideTime);
    QCOMPARE(time->text(), QStringLiteral("2.0"));
    Click(time->UpButton());
    // Each click adds a tenth, so 2.0 becomes 2.2, which is stored in tenths as 22.
    Click(time->UpButton());

    Click(sheet.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(fw::kIdOk)));
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    // The field counts tenths of a second and the profile milliseconds. 650 tenths would be 65000,
    // yet 60000 is stored: the value is capped at one minute even though the field accepts the
    // entry.
    QCOMPARE(profile->GetInt("Options", "InfoTimeOut", -1), 60000);
    QCOMPARE(profile->GetInt("Options", "DMM", -1), 3);
    QCOMPARE(profile->GetInt("Options", "DSep", -1), 0);
    // The folder was entered without a closing slash and is stored with one.
    QCOMPARE(profile->GetString("Folders", "Data", ""), fw::FromQString(data) + "/");
    QCOMPARE(profile->GetInt("Multimedia", "MMSlideTime", -1), 22);
    // A second object reads the preparer back from the database, which proves that the name
    // reached the file and not just the info object the sheet was given.
    CFamilyFileInfo stored;
    QCOMPARE(stored.ReadPreparer(), 1);
    QCOMPARE(stored.surname, std::string("Lovell"));
  }

  // Each folder's "..." asks in a folder dialog titled for that folder and
  // opened where the folder now is; the folder picked (national letters and
  // all) replaces the text, and Cancel keeps it.
  void folderButtonsAskInAFolderDialog() {
    Sheet sheet(options, &info, shell::kPageFolders);
    sheet.show();
    auto* folders = sheet.Page(shell::kPageFolders);
    const QString start = dir->filePath(QStringLiteral("start"));
    const QString picked = dir->filePath(QStringLiteral("Släkt Åsa"));
    QVERIFY(QDir().mkpath(start) && QDir().mkpath(picked));
    // Relies on the numbering of the ids: each button is its edit's id plus 1, and the five dialog
    // titles are consecutive strings starting at kIdsSelectDataFolder, in the order of the
    // folders.
    for (int i = 0; i < 5; ++i) {
      auto* edit = folders->Control<QLineEdit>(Sheet::kIdcFolder[i]);
      edit->setText(start);
      QString title, opened;
      bool folderMode = false;
      {
        // The inner braces end this object before the cancelling answerer below is installed, so
        // each of the two clicks meets its own answer.
        ChosenFile chosen(picked, [&](QFileDialog& dialog) {
          title = dialog.windowTitle();
          opened = dialog.directory().absolutePath();
          folderMode = dialog.fileMode() == QFileDialog::Directory;
        });
        Click(folders->GetControl(Sheet::kIdcFolder[i] + 1));
        QCOMPARE(chosen.asked, 1);
      }
      QCOMPARE(title, fw::ToQString(res::LoadString(res::kIdsSelectDataFolder + unsigned(i))));
      QCOMPARE(opened, start);
      QVERIFY(folderMode);
      QCOMPARE(edit->text(), picked);
      // This answerer picks nothing, which stands for Cancel; the text must remain the folder
      // picked by the first click.
      fw::ScopedFileDialogAnswerer cancel([](QFileDialog&) {});
      Click(folders->GetControl(Sheet::kIdcFolder[i] + 1));
      QCOMPARE(edit->text(), picked);
    }
  }

  void fiveTenthsAreStoredAs500AndOutOfRangeKeepsTheSheetOpen() {
    Sheet sheet(options, &info, shell::kPageGeneral);
    sheet.show();
    auto* infoBox = sheet.Page(shell::kPageInfoBox);
    Type(infoBox->Control<QLineEdit>(Sheet::kIdcWait), QStringLiteral("700"));
    sheet.accept();
    // A QDialog reports Rejected until it is accepted, so this shows that accept() was refused.
    // The sheet was opened on the General page and moves by itself to the page with the wrong
    // entry.
    QCOMPARE(sheet.result(), int(QDialog::Rejected));  // still open
    QCOMPARE(sheet.ActivePage(), int(shell::kPageInfoBox));
    QCOMPARE(boxes.Calls().size(), std::size_t{1});
    QCOMPARE(boxes.Calls()[0].text, std::string("Please enter an integer between 0 and 655."));
    Type(infoBox->Control<QLineEdit>(Sheet::kIdcWait), QStringLiteral("5"));
    sheet.accept();
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    // 5 tenths of a second times 100 gives 500 milliseconds.
    QCOMPARE(profile->GetInt("Options", "InfoTimeOut", -1), 500);
    // No page was chosen by hand here: the index remembered is that of the page the refused OK
    // moved to.
    QCOMPARE(options.lastPrefsPage, int(shell::kPageInfoBox));
  }

  void controlsFollowOneAnother() {
    // The dependent option starts at 0 although its master is on. That lets the second click below
    // show that switching the master back on also ticks the dependent box, rather than restoring
    // its earlier state.
    options.showZel = 1;
    options.showZelRpt = 0;
    options.floaterOpt = 1;
    Sheet sheet(options, &info, shell::kPageGeneral);
    sheet.show();
    auto* general = sheet.Page(shell::kPageGeneral);
    QVERIFY(general->IsControlEnabled(Sheet::kIdcShowZelRpt));
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    Click(general->GetControl(Sheet::kIdcShowZel));
    QCOMPARE(general->GetCheck(Sheet::kIdcShowZel), 0);
    QVERIFY(!general->IsControlEnabled(Sheet::kIdcShowZelRpt));
    QCOMPARE(general->GetCheck(Sheet::kIdcShowZelRpt), 0);
    Click(general->GetControl(Sheet::kIdcShowZel));
    QVERIFY(general->IsControlEnabled(Sheet::kIdcShowZelRpt));
    QCOMPARE(general->GetCheck(Sheet::kIdcShowZelRpt), 1);

    // The language in force: no message, nothing stored.
    auto* language = general->Control<QComboBox>(Sheet::kIdcLanguage);
    QCOMPARE(language->itemData(language->currentIndex()).toString(), QStringLiteral("EN"));
    // Qt emits activated only when the user picks an entry, even the current one, and not on
    // setCurrentIndex. The signal is therefore emitted by hand to act out picking the language
    // already in use.
    emit language->activated(language->currentIndex());
    QVERIFY(boxes.Calls().empty());
    QCOMPARE(profile->writes.count("Options/LanguageUI"), std::size_t{0});

    // The page is made active before its controls are clicked, so that the mouse events go to
    // widgets that are showing.
    sheet.SetActivePage(shell::kPageInfoBox);
    auto* infoBox = sheet.Page(shell::kPageInfoBox);
    QVERIFY(infoBox->IsControlEnabled(Sheet::kIdcWait));
    // With no floating box there is nothing to wait for, so the wait field follows the radio
    // buttons: disabled for the first choice, enabled again for the third.
    Click(infoBox->GetControl(Sheet::kIdcFloatNone));
    QVERIFY(!infoBox->IsControlEnabled(Sheet::kIdcWait));
    Click(infoBox->GetControl(Sheet::kIdcFloatNone + 2));
    QVERIFY(infoBox->IsControlEnabled(Sheet::kIdcWait));

    sheet.SetActivePage(shell::kPageMultimedia);
    auto* multimedia = sheet.Page(shell::kPageMultimedia);
    QVERIFY(!multimedia->IsControlEnabled(Sheet::kIdcSlideRatio));
    Click(multimedia->GetControl(Sheet::kIdcSlideRatioChoice));
    QVERIFY(multimedia->IsControlEnabled(Sheet::kIdcSlideRatio));
    QCOMPARE(multimedia->GetControlText(Sheet::kIdcSlideRatio), std::string("50%"));

    sheet.SetActivePage(shell::kPageFormats);
    auto* formats = sheet.Page(shell::kPageFormats);
    Click(formats->GetControl(Sheet::kIdcTruncate));
    // The two choices shorten the same name differently: the first keeps one middle name in full
    // and drops the other, the second reduces both to initials.
    QCOMPARE(formats->GetControlText(Sheet::kIdcNameSample), std::string("Martin Evan Crane"));
    Click(formats->GetControl(Sheet::kIdcTruncate + 1));
    QCOMPARE(formats->GetControlText(Sheet::kIdcNameSample), std::string("Martin E D Crane"));
    // The narrowest place sample keeps less than the widest.
    QVERIFY(formats->GetControlText(Sheet::kIdcPlaceSamples[0]).size() <
            formats->GetControlText(Sheet::kIdcPlaceSamples[2]).size());
    sheet.reject();
  }

  void passwordInChangeModeShowsTheStoredOneAndClearingItUnlocks() {
    options.SetPassword("Oak");
    int gateAsked = 0;
    Sheet sheet(options, &info, shell::kPageGeneral);
    // Takes the place of the question for the editing password and counts how often it is asked;
    // returning true lets the change go ahead.
    sheet.checkEditPassword = [&gateAsked] {
      ++gateAsked;
      return true;
    };
    sheet.show();
    QString shown, title;
    // Queued before the click, because the click does not return until the password dialog has
    // closed. By then shown and title have been filled in.
    OnNextModal<CPasswordDialog>([&](CPasswordDialog* d) {
      shown = d->Control<QLineEdit>(CPasswordDialog::kIdcPassword)->text();
      title = d->windowTitle();
      Shot(d, QStringLiteral("password.png"));
      d->Control<QLineEdit>(CPasswordDialog::kIdcPassword)->clear();
      Click(d->GetControl(fw::kIdOk));
    });
    Click(sheet.Page(shell::kPageGeneral)->GetControl(Sheet::kIdcPassword));
    QCOMPARE(gateAsked, 1);
    QCOMPARE(shown, QStringLiteral("Oak"));
    QCOMPARE(title, QStringLiteral("Change Password"));
    QCOMPARE(options.password, std::string());
    // The fallback "x" tells an empty stored password from a missing value, which would come back
    // as "x". Both checks are made before the sheet is closed, so the change takes effect with the
    // dialog's own OK and does not wait for the sheet's.
    QCOMPARE(profile->GetString("Options", "Pwd", "x"), std::string());
    sheet.reject();

    // A refused gate opens no dialog.
    options.SetPassword("Oak");
    Sheet refused(options, &info, shell::kPageGeneral);
    refused.checkEditPassword = [] { return false; };
    refused.show();
    Click(refused.Page(shell::kPageGeneral)->GetControl(Sheet::kIdcPassword));
    // Some other modal widget may be active, so only a password dialog counts as a failure.
    QVERIFY(!QApplication::activeModalWidget() ||
            !qobject_cast<CPasswordDialog*>(QApplication::activeModalWidget()));
    QCOMPARE(options.password, std::string("Oak"));
    refused.reject();
  }

  void colorsDialogPicksByTheSpotClickedAndWindowsColorsStoreNothing() {
    CColorsDialog dialog(options);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* combo = dialog.Control<QComboBox>(CColorsDialog::kIdcWhich);
    QCOMPARE(combo->count(), 5);
    const shell::ColorsSample s = dialog.Sample()->Layout();
    // Points are taken from the sample's own layout, so they hold for any font size. At
    // mid-height, 2 pixels from the left edge hits the name's text, while 2 pixels from the right
    // edge hits the background beyond it. The point (1, 1) used last lies outside the boxes, on
    // the window background.
    const int y = (s.nameBox.top + s.nameBox.bottom) / 2;
    QTest::mouseClick(dialog.Sample(), Qt::LeftButton, {}, QPoint(s.nameBox.right - 2, y));
    QCOMPARE(combo->currentText(), QStringLiteral("Name Background"));
    QTest::mouseClick(dialog.Sample(), Qt::LeftButton, {}, QPoint(s.nameBox.left + 2, y));
    QCOMPARE(combo->currentText(), QStringLiteral("Name Text"));
    QTest::mouseClick(dialog.Sample(), Qt::LeftButton, {},
                      QPoint(s.selectedBox.right - 2, s.selectedBox.top + 2));
    QCOMPARE(combo->currentText(), QStringLiteral("Selected Name Background"));
    QTest::mouseClick(dialog.Sample(), Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(combo->currentText(), QStringLiteral("Window Background"));

    // Change Color edits the colour chosen in the list.
    prefs::DesktopChoosers().color = [](QWidget*, QColor& c) {
      c = QColor(0x12, 0x34, 0x56);
      return true;
    };
    combo->setCurrentIndex(shell::ColorsModel::kNameBackground);
    Click(dialog.GetControl(CColorsDialog::kIdcChange));
    // Colours are kept with red in the lowest byte, so red 0x12, green 0x34 and blue 0x56 become
    // 0x563412.
    QCOMPARE(dialog.Model().colors[shell::ColorsModel::kNameBackground], 0x563412u);
    CheckNothingCut(&dialog);
    Shot(&dialog, QStringLiteral("colors.png"));

    // Pressed after a colour was changed, so the edit has to be discarded too: OK leaves none of
    // the five values in the profile, and the options take their colours from the system.
    Click(dialog.GetControl(CColorsDialog::kIdcWindowsColors));
    Click(dialog.GetControl(fw::kIdOk));
    for (const char* name : {"ColorNameText", "ColorNameBackground", "ColorSelectedNameText",
                             "ColorSelectedNameBackground", "ColorBackground"})
      QVERIFY2(!profile->Has("Options", name), name);
    QCOMPARE(static_cast<unsigned>(options.colorNameBackground),
             plat::GetSystemColor(plat::SystemColor::kWindow));
  }

  void fontsPageChangesWithinLimitsAndNeedsAPrinterForReportNotes() {
    Sheet sheet(options, &info, shell::kPageFonts);
    sheet.show();
    auto* fonts = sheet.Page(shell::kPageFonts);
    QCOMPARE(fonts->GetControlText(Sheet::kIdcFontViews), std::string("Arial Normal"));
    std::vector<shell::FontChoiceLimits> offered;
    // Answers with 40 points each time, more than the notes font allows, and records the limits
    // each button passes to the chooser.
    prefs::DesktopChoosers().font = [&offered](QWidget*, QFont& f,
                                               const shell::FontChoiceLimits& limits) {
      offered.push_back(limits);
      f = QFont(QStringLiteral("Courier"));
      f.setPointSize(40);
      return true;
    };
    Click(fonts->GetControl(Sheet::kIdcFontNotesEditChange));
    // The 40 points picked are brought down to the limit of 32 by the page, not by the chooser.
    // The font for the views passes a limit of 0 and its description shows no size at all.
    QCOMPARE(fonts->GetControlText(Sheet::kIdcFontNotesEdit), std::string("Courier Normal 32pt"));
    Click(fonts->GetControl(Sheet::kIdcFontViewsChange));
    QCOMPARE(fonts->GetControlText(Sheet::kIdcFontViews), std::string("Courier Normal"));
    QCOMPARE(offered.size(), std::size_t{2});
    QCOMPARE(offered[0].maxPoints, 32);
    QVERIFY(!offered[0].trueTypeOnly);
    QVERIFY(offered[1].trueTypeOnly);
    QCOMPARE(offered[1].maxPoints, 0);
    // hasPrinter answers false, as set in init, so the button shows a message and the font for the
    // report notes stays as it was.
    Click(fonts->GetControl(Sheet::kIdcFontNotesReportChange));
    QCOMPARE(boxes.Calls().size(), std::size_t{1});
    QCOMPARE(boxes.Calls()[0].text, std::string("Unable to connect to printer"));
    QCOMPARE(fonts->GetControlText(Sheet::kIdcFontNotesReport),
             std::string("Times New Roman Normal 9pt"));
    Click(fonts->GetControl(Sheet::kIdcFontDefaults));
    QCOMPARE(fonts->GetControlText(Sheet::kIdcFontNotesEdit),
             std::string("Times New Roman Normal 9pt"));
    sheet.reject();
  }

  void filePageChangesTheRelationshipIndicatorsThroughTheirDialog() {
    int runs = 0;
    // Acts in place of the indicators dialog by changing the option in the database directly. The
    // page must then read the option again for its text to change from not showing to showing.
    AppScreens().setRelationshipIndicators = [&](QWidget*, std::int32_t) {
      ++runs;
      CurrentDatabase->SetFileOption(1, 1);  // the user turned the indicators on
    };
    // Set before the sheet is built, so that the page starts from the known state "not showing".
    CurrentDatabase->SetFileOption(1, 0);
    {
      Sheet sheet(options, &info, shell::kPageFile);
      sheet.show();
      auto* file = sheet.Page(shell::kPageFile);
      QCOMPARE(file->GetControlText(Sheet::kIdcRelationship), res::LoadString(res::kIdsNotShowing));
      QVERIFY(file->IsControlEnabled(Sheet::kIdcRelationshipChange));
      Click(file->GetControl(Sheet::kIdcRelationshipChange));
      QCOMPARE(runs, 1);
      QCOMPARE(file->GetControlText(Sheet::kIdcRelationship), res::LoadString(res::kIdsShowing));
      sheet.reject();
    }
    // The hook is global and refers to the local runs, so it has to be cleared before this
    // function returns.
    AppScreens().setRelationshipIndicators = nullptr;
  }

  void filePageFlushesTheLogAndPicksTheHomePerson() {
    const std::string log = dir->filePath(QStringLiteral("family.orl")).toStdString();
    {
      // An empty log with the family file's base name is made before the sheet is opened, because
      // the page offers flushing and viewing according to whether that file exists.
      QFile f(QString::fromStdString(log));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Sheet sheet(options, &info, shell::kPageFile);
    sheet.findIndividual = [](std::int32_t& rin) {
      rin = 17;
      return true;
    };
    sheet.show();
    auto* file = sheet.Page(shell::kPageFile);
    QCOMPARE(file->GetControlText(Sheet::kIdcLogChanges), std::string("Lo&g to 'family.orl'"));
    QVERIFY(file->IsControlEnabled(Sheet::kIdcLogFlush));
    QVERIFY(!file->IsControlEnabled(Sheet::kIdcRelationshipChange));
    Click(file->GetControl(Sheet::kIdcLogFlush));
    // Flushing deletes the log file itself, and the View button goes grey as there is nothing left
    // to show.
    QVERIFY(!plat::FileExists(log));
    QVERIFY(!file->IsControlEnabled(Sheet::kIdcLogView));
    Click(file->GetControl(Sheet::kIdcSearch));
    // Finding a person also ticks the box for using a RIN, so that the number 17 filled in takes
    // effect without a further click.
    QCOMPARE(file->GetCheck(Sheet::kIdcUseRin), 1);
    QCOMPARE(file->GetControlText(Sheet::kIdcHomeRin), std::string("17"));
    sheet.accept();
    CFamilyFileInfo stored;
    QCOMPARE(stored.ReadFileOptions(1), 1);
    QCOMPARE(stored.settings.homeRin, 17);
  }

  void fontsDialogListsEntriesAndEndsAtOnceWithoutAny() {
    CFontsDialog empty;
    // With no entries exec() returns Cancel without waiting for the user; if it did wait, the test
    // would hang here.
    QCOMPARE(empty.exec(), fw::kIdCancel);

    CFontsDialog dialog;
    dialog.fonts.caption = "Report Fonts";
    // Each entry has a name, its font now and its default font. The parts of a font are joined by
    // semicolons and shown with spaces: "Arial;Bold;16pt" appears as "Arial Bold 16pt".
    dialog.fonts.entries = {
        {"Title", "Arial;Bold;16pt", "Arial;Bold;14pt", 0, 0, 0},
        {"Names", "Times New Roman;Normal;9pt", "Courier;Normal;10pt", 0, 0, 0}};
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Report Fonts"));
    QCOMPARE(dialog.GetControlText(CFontsDialog::kIdcDescription), std::string("Arial Bold 16pt"));
    dialog.Control<QComboBox>(CFontsDialog::kIdcList)->setCurrentIndex(1);
    QCOMPARE(dialog.GetControlText(CFontsDialog::kIdcDescription),
             std::string("Times New Roman Normal 9pt"));
    CheckNothingCut(&dialog);
    Shot(&dialog, QStringLiteral("fonts.png"));
    Click(dialog.GetControl(CFontsDialog::kIdcDefaults));
    QCOMPARE(dialog.GetControlText(CFontsDialog::kIdcDescription),
             std::string("Courier Normal 10pt"));
    // The second entry was selected when the button was pressed, yet the first has gone from 16pt
    // to 14pt as well: the defaults are restored for the whole list.
    QCOMPARE(dialog.fonts.entries[0].description, std::string("Arial;Bold;14pt"));

    CFontsDialog hidden;
    hidden.fonts.showDefaults = 0;
    hidden.fonts.entries = dialog.fonts.entries;
    hidden.show();
    QVERIFY(!hidden.GetControl(CFontsDialog::kIdcDefaults)->isVisible());
  }

  // The sheet opens with the keyboard in the first field of its page, so
  // that on a new family file's "Prepared by" page the first word typed is
  // the preparer's given name.
  void sheetOpensWithTheKeyboardInTheFirstField_data() {
    // Qt Test runs the test of the same name once for each row, with init and cleanup around each.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("field");
    QTest::newRow("Prepared by") << int(shell::kPagePreparer) << Sheet::kIdcPreparer[0];
    QTest::newRow("Folders") << int(shell::kPageFolders) << Sheet::kIdcFolder[0];
  }
  void sheetOpensWithTheKeyboardInTheFirstField() {
    QFETCH(int, page);
    QFETCH(int, field);
    // The application opens the family file itself, so the one opened by init is closed first. It
    // is opened again at the end, which puts back the state cleanup expects.
    DbCloseCurrent();
    plat::FakeShell shell;
    // Declared outside the inner braces so that the fake shell outlives the application that uses
    // it.
    plat::ScopedShell scopedShell{&shell};
    {
      CKorApp app;
      // The path is put in quotes so that a temporary folder with a space in its name remains one
      // argument.
      QVERIFY(app.InitInstance("-s \"" + family + "\""));
      QString typed;
      bool seen = false, pageHidden = true, closedByEsc = false;
      OnNextModal<COptionsPropSheet>([&](COptionsPropSheet* sheet) {
        seen = true;
        auto* edit = sheet->Page(page)->Control<QLineEdit>(field);
        QVERIFY(edit);
        edit->clear();
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        // The keys go to whichever widget has the focus, not to the edit. "Anna" turns up in the
        // edit only if the sheet really put the focus there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Anna"));
        typed = edit->text();
        // Esc in the field closes the sheet; the page is not blanked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // isHidden() is true only for a widget that was itself hidden, not for one whose parent
        // closed. It therefore tells Esc closing the whole sheet from Esc hiding just the page
        // inside it.
        pageHidden = sheet->Page(page)->isHidden();
        closedByEsc = !sheet->isVisible();
        // If Esc did not close the sheet, it is closed here, so that ShowPreferences returns and
        // the checks below can report the failure.
        if (sheet->isVisible()) sheet->reject();
      });
      app.ShowPreferences(page);
      QVERIFY(seen);
      QCOMPARE(typed, QStringLiteral("Anna"));
      QVERIFY(!pageHidden);
      QVERIFY(closedByEsc);
      app.GetMainFrame()->close();
      app.ExitInstance();
    }
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }

  void toolsPreferencesOpensTheSheetOnTheLastPageAndAppliesDisplayOptions() {
    DbCloseCurrent();
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    {
      CKorApp app;
      QVERIFY(app.InitInstance("-s \"" + family + "\""));
      QAction* command = app.GetMainFrame()->CommandAction(shell::kIdToolsPreferences);
      QVERIFY(command);
      QVERIFY(command->isEnabled());
      app.m_options.lastPrefsPage = shell::kPageFormats;
      int opened = -1;
      OnNextModal<COptionsPropSheet>([&](COptionsPropSheet* sheet) {
        opened = sheet->ActivePage();
        sheet->Page(shell::kPageFormats)->Control<QComboBox>(Sheet::kIdcMonth)->setCurrentIndex(1);
        sheet->accept();
      });
      command->trigger();
      QCOMPARE(opened, int(shell::kPageFormats));
      QCOMPARE(app.m_options.monthStyle, 1);
      // The accepted month style must reach the global date options as well as the application's
      // own, without a restart.
      QCOMPARE(GetDateDisplayOptions().monthStyle, 1);  // what the views format with
      app.GetMainFrame()->close();
      app.ExitInstance();
    }
    // These options are global and would otherwise carry over into later tests.
    SetDateDisplayOptions(DateDisplayOptions());
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }

  void closingPreferencesAppliesTheEditAndRecordOptionsAtOnce() {
    DbCloseCurrent();
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    // Accepting the sheet changes the global node options, so they are kept here and put back at
    // the end.
    const NodeOptions nodesBefore = GetNodeOptions();
    {
      CKorApp app;
      QVERIFY(app.InitInstance("-s \"" + family + "\""));
      app.m_options.lastPrefsPage = shell::kPageGeneral;
      // The values in force are noted and later compared with their opposites, so the test holds
      // whichever way the defaults are set.
      const bool zel = app.m_options.showZel != 0;
      const bool verify = app.m_options.verifyNew != 0;
      const bool sbn = app.m_options.allowSbnEdit != 0;
      QCOMPARE(EditEnvironment().options.showZel, zel);
      OnNextModal<COptionsPropSheet>([&](COptionsPropSheet* sheet) {
        auto* page = sheet->Page(shell::kPageGeneral);
        Click(page->Control<QWidget>(Sheet::kIdcAppendNothing + 1));
        for (int id : {Sheet::kIdcShowZel, Sheet::kIdcVerifyNew, Sheet::kIdcAllowSbnEdit})
          Click(page->Control<QWidget>(id));
        sheet->accept();
      });
      app.GetMainFrame()->CommandAction(shell::kIdToolsPreferences)->trigger();
      QCOMPARE(app.m_options.appendVal, 1);
      QCOMPARE(GetNodeOptions().appendVal, 1);  // the names the lists build
      QVERIFY(app.ActiveFamilyView());
      // The open family view has options of its own, so they are checked apart from the global
      // ones: updating only the global set would leave the view out of date.
      QCOMPARE(app.ActiveFamilyView()->Model()->Options().appendVal, 1);  // the family view
      QCOMPARE(app.ActiveFamilyView()->Model()->Options().showZel, !zel);
      QCOMPARE(GetNodeOptions().showZel, !zel);
      QCOMPARE(EditEnvironment().options.showZel, !zel);
      QCOMPARE(EditEnvironment().options.verifyNew, !verify);
      QCOMPARE(EditEnvironment().options.allowSbnEdit, !sbn);
      app.GetMainFrame()->close();
      app.ExitInstance();
    }
    SetNodeOptions(nodesBefore);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }

  void everyPageFitsAndNothingIsCut() {
    info.givenName = "Ada";
    Sheet sheet(options, &info, shell::kPageGeneral);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // Indexed by page number, so the names must follow the order of the pages and there must be
    // one for each of kPrefsPageCount.
    const QStringList names = {"general", "file",       "infobox", "preparer",
                               "fonts",   "multimedia", "formats", "folders"};
    for (int i = 0; i < shell::kPrefsPageCount; ++i) {
      sheet.SetActivePage(i);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      // Every page has to fit a screen of 1024 by 768; the message gives the size found, for
      // example "1100x700".
      QVERIFY2(sheet.width() <= 1024 && sheet.height() <= 768,
               qPrintable(QStringLiteral("%1x%2").arg(sheet.width()).arg(sheet.height())));
      CheckNothingCut(sheet.Page(i));
      Shot(&sheet, QStringLiteral("prefs-%1.png").arg(names[i]));
    }
    sheet.reject();
  }

 private:
  std::unique_ptr<QTemporaryDir> dir;
  // Path of the family file inside dir; it is valid only until cleanup removes the folder.
  std::string family;
  std::unique_ptr<RecordingProfile> profile;
  plat::FakeMessageBox boxes;
  // The sheets work on this object and on info directly, so tests can read the results here after
  // OK or Cancel.
  CAppOptions options;
  CFamilyFileInfo info;
};

// The test class is declared in a source file instead of a header, so the meta-object code
// generated for it has to be included below.
QTEST_MAIN(PreferencesTest)
#include "preferences_qtest.moc"
