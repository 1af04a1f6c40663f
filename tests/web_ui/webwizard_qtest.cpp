// The Create Web Page wizard: the boxes that follow their controlling
// choice, the generation ranges, the folder that follows the description,
// the back-link pair, the prefix that OK needs, and a whole run that writes
// a site.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "ChosenFile.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "QtPorts.h"
#include "RecordAccess.h"
#include "WebWizardDialogs.h"

// Drives the real wizard windows against a small database, with fakes for the profile, message
// boxes and progress. Qt runs init before each test slot and cleanup after it, so a test starts
// with a new folder, one person and a fresh context, which it may change before it builds a page.
// The fakes are declared ahead of the page in each test, so they are destroyed after it and
// outlive whatever the page does while closing.
class WebWizardTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    family = dir->filePath(QStringLiteral("family.orv")).toStdString();
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord person;
    person.surname = "Ames";
    person.givenNames[0] = "Adam";
    person.sex = 'M';
    person.birth.date.Set(1800, 5, 1);
    person.death.date.Set(1870, 5, 1);
    // The record number that Add returns becomes the start person of the wizard; the pages read
    // the name "Adam Ames" through it.
    rin = static_cast<std::int32_t>(family::Add(person, 0));
    QVERIFY(rin > 0);
    // Starting from an empty context drops what the test before changed, such as showZel or an
    // openInBrowser callback that refers to a local variable of that test.
    context = WebWizardContext{};
    context.startRin = rin;
    context.showZel = true;
    context.documentsFolder = dir->filePath(QStringLiteral("docs")).toStdString();
    context.programWebFolder = KORVANE_WEB_PICTURES;
    context.preparer = {"Ann Able", "1 Road", "Town", "", "555", "ann@example.org"};
    context.today = "3 Jul 2001";
    context.familyPath = family;
  }
  void cleanup() {
    // The database is closed first because its file lies in the folder that the next line deletes.
    DbCloseCurrent();
    dir.reset();
  }

  void enableRulesFollowTheirBoxes() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CWebPageSetupPage page(context);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto enabled = [&](int id) { return page.IsControlEnabled(id); };
    QVERIFY(enabled(CWebPageSetupPage::kIdcActText) && enabled(CWebPageSetupPage::kIdcDups));
    // The test relies on the defaults of an empty profile: source on, ancestors chosen and Photos
    // 1, which is not enough for video and audio.
    QVERIFY(!enabled(CWebPageSetupPage::kIdcVideo));  // Photos is 1 by default
    // A click toggles the box, so this one turns source off; the check above has shown that it
    // started on.
    page.Control<QCheckBox>(CWebPageSetupPage::kIdcSource)->click();
    QVERIFY(!enabled(CWebPageSetupPage::kIdcActText) && !enabled(CWebPageSetupPage::kIdcComments));
    page.Control<QCheckBox>(CWebPageSetupPage::kIdcGenrl)->click();
    for (int id :
         {CWebPageSetupPage::kIdcMarked, CWebPageSetupPage::kIdcEmbed, CWebPageSetupPage::kIdcLink})
      QVERIFY(!enabled(id));
    page.Control<QRadioButton>(CWebPageSetupPage::kIdcDescendants)->click();
    QVERIFY(!enabled(CWebPageSetupPage::kIdcDups));
    page.Control<QRadioButton>(CWebPageSetupPage::kIdcPhotosFull)->click();
    QVERIFY(enabled(CWebPageSetupPage::kIdcVideo) && enabled(CWebPageSetupPage::kIdcAudio));
    page.Control<QRadioButton>(CWebPageSetupPage::kIdcSelected)->click();
    // For a selected site the person line shows a count instead of a name, and the button beside
    // it changes its label. Going back to ancestors must bring the start person's name back.
    QCOMPARE(page.GetControlText(CWebPageSetupPage::kIdcPerson), std::string("Individuals: 0"));
    QCOMPARE(page.GetControlText(CWebPageSetupPage::kIdcSearch), std::string("&Select"));
    page.Control<QRadioButton>(CWebPageSetupPage::kIdcAncestors)->click();
    QCOMPARE(page.GetControlText(CWebPageSetupPage::kIdcPerson), std::string("Adam Ames"));
    Shot(page, "web-setup.png");
  }

  void zelHiddenStoresZero() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    // Must be set before the page is built, since the page gets the context in its constructor.
    context.showZel = false;
    CWebPageSetupPage page(context);
    // Stands in for the second page and cancels at once, so that Next can be tested by itself.
    page.runFinishPage = [](CWebPageFinishPage&) { return fw::kIdCancel; };
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.GetControl(CWebPageSetupPage::kIdcZel)->isHidden());
    page.Control<QPushButton>(CWebPageSetupPage::kIdcNext)->click();
    // The fallback is 1, so reading 0 proves that the page really stored it.
    QCOMPARE(profile.GetInt("Web", "Zel", 1), 0);
  }

  // The upper limit depends on the site type: 33 generations are refused for ancestors, where 32
  // still pass, but accepted for descendants. Zero is refused for descendants.
  void generationRangesBySiteType() {
    struct Case {
      int typeButton;
      const char* gens;
      bool accepted;
    } cases[] = {{CWebPageSetupPage::kIdcAncestors, "33", false},
                 {CWebPageSetupPage::kIdcAncestors, "32", true},
                 {CWebPageSetupPage::kIdcDescendants, "33", true},
                 {CWebPageSetupPage::kIdcDescendants, "0", false}};
    for (const Case& c : cases) {
      // New fakes for each case keep a generation count stored by one case from being loaded by
      // the next.
      plat::FakeProfile profile;
      plat::ScopedProfile scopedProfile{&profile};
      plat::FakeMessageBox boxes;
      plat::ScopedMessageBox scopedBoxes{&boxes};
      CWebPageSetupPage page(context);
      bool finishRan = false;
      page.runFinishPage = [&](CWebPageFinishPage&) {
        finishRan = true;
        return int(fw::kIdCancel);
      };
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      page.Control<QRadioButton>(c.typeButton)->click();
      page.Control<QLineEdit>(CWebPageSetupPage::kIdcMaxGens)->setText(c.gens);
      page.Control<QPushButton>(CWebPageSetupPage::kIdcNext)->click();
      QCOMPARE(finishRan, c.accepted);
      // A refused number keeps the setup page open for correction. An accepted one closes it, even
      // though the finish page was cancelled.
      QCOMPARE(page.isVisible(), !c.accepted);
      // The value is stored before or despite the cancel. The fallback 0 differs from both
      // accepted counts, so a missing entry would fail here.
      if (c.accepted) QCOMPARE(profile.GetInt("Web", "MaxGens", 0), std::atoi(c.gens));
    }
  }

  void selectedSiteNeedsASelection() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    CWebPageSetupPage page(context);
    // The stub keeps a real second page from opening, should Next ever let an empty selection
    // through.
    page.runFinishPage = [](CWebPageFinishPage&) { return int(fw::kIdCancel); };
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.Control<QRadioButton>(CWebPageSetupPage::kIdcSelected)->click();
    page.Control<QPushButton>(CWebPageSetupPage::kIdcNext)->click();
    QVERIFY(page.isVisible());
    QCOMPARE(boxes.Calls().back().caption, std::string("No selected individuals"));
  }

  void folderFollowsTheDescriptionUntilTyped() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CWebPageFinishPage page(context);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Finish stays disabled as long as there is no folder name to write to.
    QVERIFY(!page.IsControlEnabled(CWebPageFinishPage::kIdcFinish));
    auto* description = page.Control<QLineEdit>(CWebPageFinishPage::kIdcDescription);
    // Typed key by key, so the folder is worked out again after each letter, as it is for a user.
    QTest::keyClicks(description, "My Family 1850.");
    QCOMPARE(page.GetControlText(CWebPageFinishPage::kIdcFolder), std::string("MyFamily1"));
    QVERIFY(page.IsControlEnabled(CWebPageFinishPage::kIdcFinish));
    QVERIFY(page.SitePathText().ends_with("/web/MyFamily1"));
    description->clear();
    // A lone full stop gives no usable folder name: the description is filled but the folder stays
    // empty, and Finish must be disabled again.
    QTest::keyClicks(description, ".");
    QCOMPARE(page.GetControlText(CWebPageFinishPage::kIdcFolder), std::string(""));
    QVERIFY(!page.IsControlEnabled(CWebPageFinishPage::kIdcFinish));
    // Typing in the folder box cuts its tie to the description, so "Other" must not replace
    // "Mine".
    QTest::keyClicks(page.Control<QLineEdit>(CWebPageFinishPage::kIdcFolder), "Mine");
    QTest::keyClicks(description, "Other");
    QCOMPARE(page.GetControlText(CWebPageFinishPage::kIdcFolder), std::string("Mine"));
    QCOMPARE(page.GetControlText(CWebPageFinishPage::kIdcTitle),
             std::string("Ancestors of Adam Ames"));
    Shot(page, "web-finish.png");
  }

  // Select asks for the background picture in an open dialog, first in the
  // program's background folder, then where the chosen picture lies; the
  // page names the picture, and Cancel keeps it.
  void backgroundIsChosenInAnOpenDialog() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CWebPageFinishPage page(context);
    page.show();
    // The space and the letters outside ASCII check that the path survives its way through the
    // dialog and back to the label.
    const QString folder = dir->filePath(QStringLiteral("Släkt Åsa"));
    const QString picture = folder + QStringLiteral("/paper.jpg");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(KORVANE_WEB_PICTURES "/backgrnd/paleblue.jpg"), picture));
    QStringList opened;
    QString title;
    bool existingFile = false;
    // Called with each dialog that opens. It gathers the start folders in order, while title and
    // mode keep the values of the last dialog.
    const auto look = [&](QFileDialog& dialog) {
      opened << dialog.directory().absolutePath();
      title = dialog.windowTitle();
      existingFile = dialog.fileMode() == QFileDialog::ExistingFile;
    };
    auto* select = page.Control<QPushButton>(CWebPageFinishPage::kIdcSelectBackground);
    {
      // Answers the dialog with the picture. The block ends its life before the next answerer is
      // set up.
      ChosenFile chosen(picture, look);
      select->click();
      QCOMPARE(chosen.asked, 1);
    }
    auto* named = page.Control<QLabel>(CWebPageFinishPage::kIdcBackground);
    QCOMPARE(named->text(), picture);
    {
      // This answerer only looks and picks no file, which stands for Cancel.
      fw::ScopedFileDialogAnswerer cancelled(look);
      select->click();
    }
    QCOMPARE(named->text(), picture);
    // Comparing the whole list also proves that exactly two dialogs opened: first in the program's
    // folder, then where the chosen picture lies.
    QCOMPARE(opened, QStringList({QStringLiteral(KORVANE_WEB_PICTURES "/backgrnd"), folder}));
    QCOMPARE(title, QStringLiteral("Open Photo File for Web Page Background Image"));
    QVERIFY(existingFile);
  }

  void backLinkNeedsBothOrNeither() {
    struct Case {
      const char *address, *text;
      bool closes;
    } cases[] = {{"", "", true},
                 {"http://x.example/", "Back", true},
                 {"http://x.example/", "", false},
                 {"", "Back", false}};
    for (const Case& c : cases) {
      plat::FakeProfile profile;
      plat::ScopedProfile scopedProfile{&profile};
      plat::FakeMessageBox boxes;
      plat::ScopedMessageBox scopedBoxes{&boxes};
      CWebAdvancedHtmlDialog dialog;
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      dialog.SetControlText(CWebAdvancedHtmlDialog::kIdcBackLink, c.address);
      dialog.SetControlText(CWebAdvancedHtmlDialog::kIdcBackLinkText, c.text);
      // Calls what OK would call. A half-filled pair must keep the dialog open with one message,
      // while the other cases close it silently.
      dialog.accept();
      QCOMPARE(dialog.isVisible(), !c.closes);
      QCOMPARE(boxes.Calls().size(), std::size_t(c.closes ? 0 : 1));
      // The fallback "unset" tells a value that was never written from an empty one that was: the
      // first case stores "", the third stores nothing.
      QCOMPARE(profile.GetString("Web", "BackLink", "unset"),
               std::string(c.closes ? c.address : "unset"));
    }
  }

  void advancedOptionsOkNeedsAPrefix() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CWebAdvancedOptionsDialog dialog;
    // Set before the dialog is shown, so that the prefix box starts filled and OK enabled.
    dialog.prefix = "abc";
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.IsControlEnabled(fw::kIdOk));
    dialog.Control<QLineEdit>(CWebAdvancedOptionsDialog::kIdcPrefix)->clear();
    QVERIFY(!dialog.IsControlEnabled(fw::kIdOk));
    QTest::keyClicks(dialog.Control<QLineEdit>(CWebAdvancedOptionsDialog::kIdcPrefix), "xyz1");
    // Four keys are typed but the last one does not get in, which leaves "xyz".
    QCOMPARE(dialog.GetControlText(CWebAdvancedOptionsDialog::kIdcPrefix), std::string("xyz"));
    QVERIFY(dialog.IsControlEnabled(fw::kIdOk));
    Shot(dialog, "web-options.png");
  }

  void finishWritesTheSiteAndOffersTheBrowser() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProgress progress;
    plat::ScopedProgress scopedProgress{&progress};
    std::string opened;
    context.openInBrowser = [&](const std::string& page) { opened = page; };
    // The answers are used in the order they are queued, so they must follow the order in which
    // the wizard asks.
    boxes.QueueAnswer(plat::kIdOk);   // the completion message
    boxes.QueueAnswer(plat::kIdYes);  // view in the browser
    CWebPageSetupPage page(context);
    // Shows the real finish page without a modal loop, fills it in and clicks Finish. The site is
    // written during that click, so the files can be checked as soon as Next returns.
    page.runFinishPage = [&](CWebPageFinishPage& finish) {
      finish.show();
      QTest::keyClicks(finish.Control<QLineEdit>(CWebPageFinishPage::kIdcDescription), "Ames");
      finish.Control<QPushButton>(CWebPageFinishPage::kIdcFinish)->click();
      return finish.result();
    };
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.Control<QPushButton>(CWebPageSetupPage::kIdcNext)->click();
    const std::string site = context.documentsFolder + "/web/Ames";
    QVERIFY(std::filesystem::exists(site + "/index.htm"));
    QVERIFY(std::filesystem::exists(site + "/images/home.jpg"));
    // The page hands over the resolved path, which differs from the plain one where the temporary
    // folder is reached through a link.
    QCOMPARE(opened, std::filesystem::weakly_canonical(site).string() + "/index.htm");
    bool completed = false;
    // Looks through all messages instead of one position, so that another message before or after
    // it does not matter.
    for (const auto& call : boxes.Calls())
      completed = completed || call.text.starts_with("Web page creation complete!");
    QVERIFY(completed);
  }

  // A folder of that name is there: the question says that all it holds
  // goes, and No leaves it whole.
  void anExistingFolderIsReplacedOnlyWhenTheUserSaysSo() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    // The folder that the description "Ames" leads to, made beforehand so that Finish finds it in
    // use.
    const std::string site = context.documentsFolder + "/web/Ames";
    std::filesystem::create_directories(site + "/letters");
    { std::ofstream(site + "/letters/1901.txt") << "Dear Ann"; }
    boxes.QueueAnswer(plat::kIdNo);
    bool stayed = false;
    CWebPageSetupPage page(context);
    page.runFinishPage = [&](CWebPageFinishPage& finish) {
      finish.show();
      QTest::keyClicks(finish.Control<QLineEdit>(CWebPageFinishPage::kIdcDescription), "Ames");
      finish.Control<QPushButton>(CWebPageFinishPage::kIdcFinish)->click();
      // Noted here because the reject that follows hides the page; after a No it must still be
      // open, so the user can choose another name.
      stayed = finish.isVisible();
      finish.reject();
      return finish.result();
    };
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.Control<QPushButton>(CWebPageSetupPage::kIdcNext)->click();
    QVERIFY(stayed);
    // Guards the indexing below, which needs at least one message.
    QVERIFY(!boxes.Calls().empty());
    QCOMPARE(boxes.Calls()[0].caption, std::string("Folder Exists"));
    const std::string& question = boxes.Calls()[0].text;
    QVERIFY2(question.find("Every file and folder in it will be deleted") != std::string::npos,
             question.c_str());
    // Both halves count: the old letter is still there, and nothing of the new site was written
    // beside it.
    QVERIFY(std::filesystem::exists(site + "/letters/1901.txt"));
    QVERIFY(!std::filesystem::exists(site + "/index.htm"));
  }

 private:
  // Saves a picture of the widget into the folder named by KORVANE_SHOTS and does nothing when
  // that variable is not set, so ordinary runs leave no files behind.
  static void Shot(QWidget& widget, const char* name) {
    if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
      widget.grab().save(qEnvironmentVariable("KORVANE_SHOTS") + "/" + name);
  }

  // Owns the temporary folder; resetting it removes the folder with the database and any site
  // written there.
  std::unique_ptr<QTemporaryDir> dir;
  std::string family;
  std::int32_t rin = 0;
  WebWizardContext context;
};

// Supplies main with a Qt application. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(WebWizardTest)
#include "webwizard_qtest.moc"
