// The notes and source screens on a small family file: what their buttons
// store and show, with screenshots when KORVANE_SHOTS names a folder.
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include "AppScreens.h"
#include "CharacterMapPopup.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "ImageForDialog.h"
#include "IndividualRecord.h"
#include "NotesDialogs.h"
#include "QtPorts.h"
#include "RecordAccess.h"
#include "SourceDialogs.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

using namespace notesui;

namespace {

// Does nothing unless the variable is set, so a plain run opens no extra windows. The widget has
// to be shown and the pending events handled before the grab, because layout and painting happen
// there. Afterwards the widget is hidden again, even if the caller had shown it. The result of
// save is not checked, so a folder that does not exist fails no test.
void Shot(QWidget& w, const char* name) {
  if (!qEnvironmentVariableIsSet("KORVANE_SHOTS")) return;
  w.show();
  QCoreApplication::processEvents();
  w.grab().save(qEnvironmentVariable("KORVANE_SHOTS") + QLatin1Char('/') + QString::fromUtf8(name) +
                QStringLiteral(".png"));
  w.hide();
}

// Stores a new person and returns the record number that family::Add gives. The sex is F for
// whoever is made here, so a test that needs a husband gets him from the relation it sets and not
// from this field.
std::int32_t AddPerson(const char* surname, const char* given) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = 'F';
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// Returns the number of the new record. A repository of 0 means the source names none. Author and
// publication are the same for all sources made here, so tests tell sources apart by title or
// number.
std::int32_t AddSource(const char* title, std::int32_t repository = 0) {
  CSourceRecord s;
  s.title = title;
  s.author = "Parish office";
  s.publication = "Oslo, 1901";
  s.repositoryRin = repository;
  return DbAddRecord(db::kSource, 1, &s);
}

// The second address line is left empty on purpose of the layout: the tests expect it to show as a
// blank line between the street and the town, not to be closed up.
std::int32_t AddRepository(const char* name) {
  CRepositoryRecord r;
  r.name = name;
  r.address[0] = "1 Kirkegata";
  r.address[2] = "Oslo";
  r.phone = "555 0101";
  return DbAddRecord(db::kRepository, 1, &r);
}

// Ties a source to an owner by a letter and a number. The tests here use B with a person's number,
// which the source screens show under the heading BIRTH:. Citing the same source twice makes two
// records that differ only in the page.
std::int32_t Cite(std::int32_t source, std::int32_t owner, char letter, const char* page) {
  CCitationRecord c;
  c.sourceRin = source;
  c.ownerLetter = letter;
  c.ownerNumber = owner;
  c.pageText = page;
  return DbAddRecord(db::kCitation, 1, &c);
}

// Returns the texts from top to bottom, so comparing the result with a fixed list checks the
// sorting as well as the content.
QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

}  // namespace

// Drives the dialogs mainly by calling their methods directly, without a modal loop. What would
// need a user is replaced: runNested, chooseSource and chooseItem stand in for dialogs opened from
// a dialog, and the scoped fakes catch message boxes and settings. Results are then read from the
// controls, from the dialog's result or back from the database. The tests share no data, since
// init builds a new family file for each one and cleanup drops it.
class NotesDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this slot before each test function and cleanup after it, finding both by their
  // names, so renaming either would turn it into an ordinary test.
  void init() {
    // The folder comes first because the family file is created inside it.
    dir = std::make_unique<QTemporaryDir>();
    const std::string family = dir->filePath(QStringLiteral("family.orv")).toStdString();
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    // Ann is the only person in the file when a test starts, and the tests reach her through this
    // number.
    ann = AddPerson("Lund", "Ann");
    QVERIFY(ann > 0);
  }
  // The source list cache and the memorized citation belong to the whole process, not to a file,
  // so without clearing them one test's sources would still be there in the next. The database is
  // closed before the folder is removed, as its file lies in that folder.
  void cleanup() {
    sources::CSourceListCache::Instance().Clear();
    sources::MemorizedCitation().Clear();
    DbCloseCurrent();
    dir.reset();
  }

  // Several dialogs are opened one after the other on the same notes, each finding what the one
  // before left: saved text, then one tag of it, then a deletion, and at last a person without
  // notes.
  void notesDialogSavesDeletesAndCancels() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    // Notes are stored with CR LF line ends, while the edit control shows plain LF. The
    // comparisons before and after Save check the conversion in both directions.
    QVERIFY(DbSetNotes(ann, "Born at sea.\r\n\r\nBIRTH: On the ship Nordstjernen.", 0, 0,
                       db::kIndividual) != 0);
    Cite(AddSource("Ship list"), ann, 'B', "12");
    {
      // With an empty name the dialog looks the person up by number. The title is the tag, two
      // spaces and the rest, so without a tag it begins with the two spaces.
      CNotesDialog dialog('I', ann, "", "", nullptr);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("  Notes for Ann Lund"));
      auto* edit = dialog.Control<QPlainTextEdit>(CNotesDialog::kIdcText);
      QCOMPARE(edit->toPlainText(),
               QStringLiteral("Born at sea.\n\nBIRTH: On the ship Nordstjernen."));
      QVERIFY(dialog.IsControlEnabled(CNotesDialog::kIdcSources));
      Shot(dialog, "notes");
      dialog.ShowCharacterMap();
      QVERIFY(dialog.CharacterMap() != nullptr);
      QVERIFY(dialog.CharacterMap()->isVisible());
      // Only the length is compared, so the test does not depend on which character the map has
      // selected at first: one press adds one character.
      const int before = edit->toPlainText().size();
      dialog.CharacterMap()->SendSelected();
      QCOMPARE(edit->toPlainText().size(), before + 1);
      dialog.CharacterMap()->hide();
      // The two line ends at the end are there to be dropped: the stored text checked below stops
      // after "ship."
      edit->setPlainText(QStringLiteral("Born at sea.\n\nBIRTH: On the ship.\n\n"));
      dialog.Save();
      QCOMPARE(dialog.result(), int(notes::kSaved));
    }
    QCOMPARE(DbGetNotes(ann, 0, db::kIndividual, 0, 1, 0),
             std::string("Born at sea.\r\n\r\nBIRTH: On the ship."));
    {
      CNotesDialog dialog('I', ann, "BIRTH:", "Ann Lund", nullptr);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("BIRTH:  Notes for Ann Lund"));
      dialog.reject();
      QCOMPARE(dialog.result(), int(notes::kSaved));  // tagged text was read
    }
    {
      CNotesDialog dialog('I', ann, "", "", nullptr);
      // Starts at 0 so that the comparison below fails if Delete never asks. The handler's true
      // stands for agreeing to the question.
      unsigned asked = 0;
      dialog.confirm = [&](unsigned id) {
        asked = id;
        return true;
      };
      dialog.Delete();
      QCOMPARE(asked, 7148u);
      QCOMPARE(dialog.result(), int(notes::kDeleted));
    }
    // A note block of 0 means the person has no notes, so the deletion has reached the database
    // and did not just empty the screen.
    QCOMPARE(DbGetNoteBlock(ann, db::kIndividual), 0);
    // Nothing is left to read here, so closing the dialog gives kCancelled, unlike the tagged
    // dialog above, whose text had been read and which gave kSaved.
    CNotesDialog empty('I', ann, "", "", nullptr);
    empty.reject();
    QCOMPARE(empty.result(), int(notes::kCancelled));
  }

  // Builds one family with Bo as husband, Ann as his wife and Cai and Dag as children. Bo and Cai
  // have notes and Ann has none, so from Dag's dialog the menu must show both enabled and disabled
  // relatives.
  void editMenuDittoesRelativesAndTheLastNotes() {
    const std::int32_t bo = AddPerson("Lund", "Bo");
    const std::int32_t cai = AddPerson("Lund", "Cai");
    const std::int32_t dag = AddPerson("Lund", "Dag");
    // The call that joins the couple returns the number of their marriage record, which the loop
    // below needs to attach the children to both parents at once.
    const std::int32_t mrin = DbSetRelation(bo, ann, db::kRelHusband, 0);
    QVERIFY(mrin > 0);
    // Cai is linked before Dag and neither is given a birth date. The menu then offers Cai as
    // Dag's older sibling, so keep this order.
    for (std::int32_t child : {cai, dag})
      QVERIFY(DbSetRelation(child, 0, db::kRelParents, mrin) > 0);
    QVERIFY(DbSetNotes(bo, "Smith.\r\n\r\nBIRTH: In Lund.", 0, 0, db::kIndividual) != 0);
    QVERIFY(DbSetNotes(cai, "Sailor.", 0, 0, db::kIndividual) != 0);
    const std::int32_t caiBlock = DbGetNoteBlock(cai, db::kIndividual);

    // Starts at -1, which is no block number, so the later check for a value above 0 shows that
    // Save really called the handler.
    std::int32_t remembered = -1;
    CNotesDialog dialog('I', dag, "", "", nullptr);
    // The dialog does not keep the last notes itself but asks its owner for them and reports new
    // ones back. Handing out Cai's block here is what enables Ditto Last Record.
    dialog.lastNotesBlock = [&] { return caiBlock; };
    dialog.rememberNotesBlock = [&](std::int32_t block) { remembered = block; };
    dialog.show();
    // The keys sent below go through the window's shortcut handling, which needs a window that is
    // really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.Control<QPlainTextEdit>(CNotesDialog::kIdcText);
    edit->setFocus();

    // Alt+E opens the Edit menu; its letters run the commands.
    auto openMenu = [&] {
      QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
      QMap<QString, bool> state;
      // If the menu does not open in time the map comes back empty. The caller's visibility check
      // then fails, rather than the test hanging.
      if (!QTest::qWaitFor([&] { return dialog.EditMenu()->isVisible(); })) return state;
      // Separators are left out. The text is cut at the tab that divides a label from its
      // shortcut, so an entry such as "&Copy" and a tab with a key name after it is found under
      // "&Copy".
      for (QAction* a : dialog.EditMenu()->actions())
        if (!a->isSeparator()) state[a->text().section(QLatin1Char('\t'), 0, 0)] = a->isEnabled();
      return state;
    };
    QMap<QString, bool> menu = openMenu();
    QVERIFY(dialog.EditMenu()->isVisible());
    QCOMPARE(menu.value(QStringLiteral("Ditto &Last Record")), true);
    QCOMPARE(menu.value(QStringLiteral("Ditto &Father")), true);
    QCOMPARE(menu.value(QStringLiteral("Ditto &Mother")), false);  // Ann has no notes
    // Needed beside the check above, because value() also gives false for a key that is not in the
    // map. Together they show that the entry is present but disabled.
    QVERIFY(menu.contains(QStringLiteral("Ditto &Mother")));
    QCOMPARE(menu.value(QStringLiteral("Ditto &Older Sibling")), true);
    QVERIFY(!menu.contains(QStringLiteral("Ditto P&rimary")));  // no primary known
    QCOMPARE(menu.value(QStringLiteral("&Copy")), false);       // nothing selected
    // F is the underlined letter of Ditto Father. The edit control was empty, so afterwards it
    // holds Bo's notes and nothing else.
    QTest::keyClick(dialog.EditMenu(), Qt::Key_F);
    QTRY_VERIFY(!dialog.EditMenu()->isVisible());
    QCOMPARE(edit->toPlainText(), QStringLiteral("Smith.\n\nBIRTH: In Lund."));

    // The selection is replaced by the older sibling's notes.
    edit->selectAll();
    QVERIFY(openMenu().value(QStringLiteral("&Copy")));
    QTest::keyClick(dialog.EditMenu(), Qt::Key_O);
    QTRY_COMPARE(edit->toPlainText(), QStringLiteral("Sailor."));
    Shot(dialog, "notes-ditto");

    // Save remembers the new notes for Ditto Last Record.
    QTest::mouseClick(dialog.Control<QPushButton>(fw::kIdOk), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(notes::kSaved));
    QVERIFY(remembered > 0);
    QCOMPARE(remembered, DbGetNoteBlock(dag, db::kIndividual));
    // The second argument tells what the first one is: 1 goes with a note block, as here, and 0
    // with a person's number, as in the first test.
    QCOMPARE(DbGetNotes(remembered, 1, db::kIndividual, 0, 1, 0), std::string("Sailor."));

    // A tag's dialog takes the same tag of the relative; Primary is offered
    // when the owner knows one with notes.
    CNotesDialog birth('I', dag, "BIRTH:", "", nullptr);
    // The owner sets the primary person. In the dialog above it was left unset, and the entry was
    // missing from the menu altogether.
    birth.primary = bo;
    // A block of 0 means there are no last notes, which must disable the entry.
    birth.lastNotesBlock = [] { return 0; };
    birth.rememberNotesBlock = [](std::int32_t) {};
    birth.show();
    QVERIFY(QTest::qWaitForWindowExposed(&birth));
    QTest::keyClick(&birth, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(birth.EditMenu()->isVisible());
    // Both start at the value that would fail the checks below, so an entry missing from the menu
    // is noticed too.
    bool primaryOffered = false, lastOffered = true;
    for (QAction* a : birth.EditMenu()->actions()) {
      if (a->text() == QStringLiteral("Ditto P&rimary")) primaryOffered = a->isEnabled();
      if (a->text() == QStringLiteral("Ditto &Last Record")) lastOffered = a->isEnabled();
    }
    QVERIFY(primaryOffered);
    QVERIFY(!lastOffered);
    // R is the underlined letter of Ditto Primary. Only the text behind Bo's BIRTH: tag is taken,
    // without the tag itself and without "Smith."
    QTest::keyClick(birth.EditMenu(), Qt::Key_R);
    QTRY_COMPARE(birth.Control<QPlainTextEdit>(CNotesDialog::kIdcText)->toPlainText(),
                 QStringLiteral("In Lund."));
    birth.reject();
  }

  void characterMapKeepsClearOfTheCaretAndTheDialogHasALeastSize() {
    // Forty lines are more than the edit control shows at once, so the start and the end of the
    // text put the caret at opposite ends of it.
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "Line\r\n";
    QVERIFY(DbSetNotes(ann, lines + "End.", 0, 0, db::kIndividual) != 0);
    // F7 in a new dialog with the caret at the start or the end of 40 lines.
    struct Case {
      bool atEnd;
      bool mapAtTop;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
      CNotesDialog dialog('I', ann, "", "", nullptr);
      dialog.lastNotesBlock = [] { return 0; };
      dialog.rememberNotesBlock = [](std::int32_t) {};
      dialog.show();
      // F7 goes to the focused control, so the window has to be active and not merely visible.
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      auto* edit = dialog.Control<QPlainTextEdit>(CNotesDialog::kIdcText);
      edit->setFocus();
      edit->moveCursor(c.atEnd ? QTextCursor::End : QTextCursor::Start);
      QTest::keyClick(edit, Qt::Key_F7);
      QTRY_VERIFY(dialog.CharacterMap() && dialog.CharacterMap()->isVisible());
      CCharacterMapPopup* map = dialog.CharacterMap();
      // Can be worked out only once the map exists, because its height is part of it. With a
      // dialog 400 pixels high and a map of 100 the map's top is at 300, so its lower edge meets
      // the dialog's. The upper place is one pixel below the dialog's top.
      const QPoint bottom = dialog.mapToGlobal(QPoint(0, dialog.height() - map->height()));
      QCOMPARE(map->pos(), c.mapAtTop ? dialog.mapToGlobal(QPoint(0, 1)) : bottom);
      if (!c.atEnd) {
        Shot(dialog, "notes-charmap");
        // Typing from the map with the caret under it moves the map up.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(map, Qt::Key_Return);
        QCOMPARE(map->pos(), dialog.mapToGlobal(QPoint(0, 1)));
        // Forty times "Line" with its line end is 200 characters, "End." makes 204, and the one
        // sent from the map makes 205.
        QCOMPARE(edit->toPlainText().size(), 40 * 5 + 5);
      }
      QTest::keyClick(map, Qt::Key_Escape);
      QTRY_VERIFY(!map->isVisible());

      // Shrinking stops at 60 pixels of text and 20 past the Help button.
      const QRect text = edit->geometry();
      // QRect::bottom() is the last row inside the rectangle, one less than top plus height. For a
      // dialog 300 high and a text from 10 with height 250, bottom() is 259 and the margin 300 -
      // 259 - 1 = 40. The + 1 for the Help button below corrects right() in the same way.
      const int bottomMargin = dialog.height() - text.bottom() - 1;
      const int helpRight = dialog.Control<QPushButton>(fw::kIdHelp)->geometry().right() + 1;
      QCOMPARE(dialog.minimumSize(), QSize(helpRight + 20, text.top() + bottomMargin + 60));
      // Far below the least size in both directions, so Qt must hold the dialog at its minimum for
      // the next check to pass.
      dialog.resize(10, 10);
      QCOMPARE(dialog.size(), dialog.minimumSize());
      dialog.reject();
    }
  }

  // An asterisk before a row marks a tag the notes contain, and four spaces one they do not.
  // HOBBY: appears because the notes use it: it comes last, in grey.
  void selectorListsTagsAndAddsOne() {
    // The user's tag list is kept in the settings under "Note Tags", so with the fake the test
    // neither depends on nor changes the real ones.
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    QVERIFY(DbSetNotes(ann, "HOBBY: Sailing.\r\n\r\nBIRTH: At sea.", 0, 0, db::kIndividual) != 0);
    CNotesSelectorDialog selector(ann, nullptr);
    selector.gate = {[] { return false; }, [] { return true; }};
    auto* list = selector.Control<QListWidget>(CNotesSelectorDialog::kIdcList);
    const QStringList rows = Rows(list);
    QCOMPARE(rows.first(), QStringLiteral("*   All"));
    QVERIFY(rows.contains(QStringLiteral("*   BIRTH:")));
    QCOMPARE(rows.last(), QStringLiteral("*   HOBBY:"));
    QCOMPARE(list->item(list->count() - 1)->foreground().color(), QColor(128, 128, 128));
    QVERIFY(!selector.IsControlEnabled(CNotesSelectorDialog::kIdcRemove));
    Shot(selector, "notes_selector");

    // Add a two-word tag: after the warning the first word with a colon.
    selector.runNested = [](QDialog& d) {
      auto& tag = static_cast<CNoteTagDialog&>(d);
      tag.SetControlText(CNoteTagDialog::kIdcTag, "WAR SERVICE");
      tag.warn = [](const std::string&) { return true; };
      Shot(tag, "note_tag");
      tag.accept();
      return tag.result();
    };
    list->setCurrentRow(1);
    selector.AddTag();
    QCOMPARE(list->currentItem()->text(), QStringLiteral("    WAR:"));
    // The default is empty, so the comparison can succeed only if the tag was really written.
    QCOMPARE(profile.GetString("Note Tags", "Tag3", ""), std::string("WAR:"));
    QVERIFY(selector.IsControlEnabled(CNotesSelectorDialog::kIdcRemove));

    // Return on the questions of Defaults and Remove (their default
    // buttons) keeps the user's own tag.
    boxes.Clear();
    selector.RestoreDefaults();
    selector.RemoveTag();
    QCOMPARE(boxes.Calls().size(), std::size_t(2));
    QCOMPARE(boxes.Calls()[0].text, std::string("Revert to default tag list?"));
    QCOMPARE(profile.GetString("Note Tags", "Tag3", ""), std::string("WAR:"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("    WAR:"));

    // Opening the BIRTH: entry and cancelling refreshes (result 1).
    selector.runNested = [](QDialog& d) {
      d.reject();
      return d.result();
    };
    // The row is looked up by its text because its position depends on the tag list, which has
    // just grown by one.
    list->setCurrentRow(Rows(list).indexOf(QStringLiteral("*   BIRTH:")));
    selector.Open();
    QVERIFY(selector.notesChanged);
  }

  // On notes a screen holds for an individual not in the file yet, the
  // Selector lists their tags and the tag's Notes dialog saves into them,
  // writing nothing to the file.
  void selectorOnHeldNotesWritesIntoThem() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    // Writes out what init left pending, since otherwise those bytes could reach the file later
    // and look like a change made by the dialogs.
    DbFlush();
    const std::string before = ReadAll(CurrentDatabase->path);
    std::string held = "HOBBY: Sailing.";
    // The number 0 goes with a person who has no record, so the name and the notes are handed in.
    // The selector works on the string through the pointer, so the string has to outlive it.
    CNotesSelectorDialog selector(0, nullptr, "Clara Whitfield", &held);
    selector.gate = {[] { return false; }, [] { return true; }};
    QVERIFY(selector.windowTitle().contains(QStringLiteral("Clara Whitfield")));
    auto* list = selector.Control<QListWidget>(CNotesSelectorDialog::kIdcList);
    QCOMPARE(Rows(list).first(), QStringLiteral("*   All"));
    QCOMPARE(Rows(list).last(), QStringLiteral("*   HOBBY:"));
    const int birth = Rows(list).indexOf(QStringLiteral("    BIRTH:"));
    QVERIFY(birth > 0);
    // The selector opens a CNotesDialog for the chosen tag, already tied to the held text, so Save
    // can be called on it as on a stored person's notes.
    selector.runNested = [](QDialog& d) {
      auto& notes = static_cast<CNotesDialog&>(d);
      notes.gate = {[] { return false; }, [] { return true; }};
      notes.SetControlText(CNotesDialog::kIdcText, "At sea.");
      notes.Save();
      return d.result();
    };
    list->setCurrentRow(birth);
    selector.Open();
    QVERIFY(selector.notesChanged);
    // The new text is given its tag and put after the old, with a blank line between them.
    QCOMPARE(held, std::string("HOBBY: Sailing.\r\n\r\nBIRTH: At sea."));
    QVERIFY(Rows(list).contains(QStringLiteral("*   BIRTH:")));
    // Flushed once more before the comparison, so that a write still waiting in memory would show
    // up in the file.
    DbFlush();
    QVERIFY(ReadAll(CurrentDatabase->path) == before);
  }

  // Add, an invalid tag, OK on the warning box: the box and the tag dialog
  // close together, and the Notes Selector has the keyboard again.
  void selectorHasTheFocusAfterATagWarning() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    // The real message box is used here because the test is about where the focus goes when actual
    // windows close, which a fake cannot show.
    fw::QtMessageBox realBoxes;
    plat::ScopedMessageBox scopedBoxes{&realBoxes};
    CNotesSelectorDialog selector(ann, nullptr);
    selector.gate = {[] { return false; }, [] { return true; }};
    selector.show();
    selector.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&selector));
    bool warned = false;
    // The click on Add further down does not return until the tag dialog is closed, so whatever
    // must happen inside it is set up beforehand. This timer fires in the tag dialog's own event
    // loop.
    QTimer::singleShot(100, [&warned] {
      auto* tag = qobject_cast<CNoteTagDialog*>(QApplication::activeModalWidget());
      if (tag == nullptr) return;
      tag->SetControlText(CNoteTagDialog::kIdcTag, "WAR SERVICE");
      // Started before the click on OK for the same reason: that click does not return while the
      // warning box is open.
      QTimer::singleShot(100, [&warned] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        warned = true;
        box->button(QMessageBox::Ok)->click();
      });
      tag->Control<QPushButton>(fw::kIdOk)->click();
    });
    QTest::mouseClick(selector.GetControl(CNotesSelectorDialog::kIdcAdd), Qt::LeftButton);
    // Shows that the warning box did appear and was answered. Without this the focus checks would
    // prove little.
    QVERIFY(warned);
    QTRY_VERIFY(QApplication::activeWindow() == &selector);
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->window(), static_cast<QWidget*>(&selector));
  }

  // Two citations of one source for the same event must come out as two footnotes, numbered 1 and
  // 2, under a single heading.
  void viewSourcesShowsNumberedFootnotes() {
    const std::int32_t s = AddSource("Ship list");
    Cite(s, ann, 'B', "12");
    Cite(s, ann, 'B', "13");
    CViewSourcesDialog dialog(ann, 'I', "Ann Lund", false, nullptr);
    const QString text =
        dialog.Control<QPlainTextEdit>(CViewSourcesDialog::kIdcText)->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("BIRTH:\n\n1. ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\n\n2. ")));
    // The dialog is not on the screen, so isVisible() would be false for any of its controls.
    // isHidden() tells whether this one was hidden explicitly.
    QVERIFY(dialog.GetControl(CViewSourcesDialog::kIdcNext)->isHidden());
    Shot(dialog, "view_sources");
  }

  void selectRepositoryChoosesRenamesAndDeletes() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t city = AddRepository("City Archive");
    AddRepository("State Library");
    // With false as the second argument the dialog chooses a repository: it offers the empty entry
    // first and selects the given one, here row 1.
    CSelectRepositoryDialog dialog(city, false, nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    auto* list = dialog.Control<QListWidget>(CSelectRepositoryDialog::kIdcList);
    QCOMPARE(Rows(list), QStringList({"<< no repository >>", "City Archive", "State Library"}));
    QCOMPARE(list->currentRow(), 1);
    // The empty second address line stays as a blank line, and the text ends with a line end. The
    // edit dialog further down shows the same address without that last line end.
    QCOMPARE(dialog.GetControlText(CSelectRepositoryDialog::kIdcAddress),
             std::string("1 Kirkegata\n\nOslo\n"));
    Shot(dialog, "select_repository");

    // Renamed: moves to its sorted place, still selected, same number.
    QString shownAddress;
    dialog.runNested = [&shownAddress](QDialog& d) -> int {
      auto& r = static_cast<CRepositoryDialog&>(d);
      shownAddress = r.Control<QPlainTextEdit>(CRepositoryDialog::kIdcAddress)->toPlainText();
      Shot(r, "repository");
      r.SetControlText(CRepositoryDialog::kIdcName, "Town Archive");
      r.gate = {[] { return false; }, [] { return true; }};
      r.accept();
      return r.result();
    };
    // "City Archive" stood before "State Library" and "Town Archive" belongs after it, so the
    // entry moves from row 1 to row 2. The unchanged number shows that the record was edited and
    // not replaced.
    dialog.EditRepository();
    QCOMPARE(Rows(list), QStringList({"<< no repository >>", "State Library", "Town Archive"}));
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(dialog.SelectedNumber(), city);
    QCOMPARE(shownAddress, QStringLiteral("1 Kirkegata\n\nOslo"));

    // The empty entry can be chosen but not edited.
    list->setCurrentRow(0);
    QVERIFY(!dialog.IsControlEnabled(CSelectRepositoryDialog::kIdcEdit));
    // Called although its button is disabled: the method checks the selection itself and answers
    // with a message.
    dialog.EditRepository();
    QCOMPARE(QString::fromStdString(boxes.Calls().back().text),
             QStringLiteral("Please select a repository to edit"));
    dialog.Select();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    // Choosing the empty entry counts as a valid choice. It closes with OK and the number 0, the
    // value that stands for no repository in a source.
    QCOMPARE(dialog.chosen, 0);
  }

  void repositoryListAddsAndDeletes() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    AddRepository("State Library");
    // With true the same dialog maintains the list: there is no empty entry, OK is disabled and
    // the title differs.
    CSelectRepositoryDialog dialog(0, true, nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Repository List"));
    QVERIFY(!dialog.IsControlEnabled(fw::kIdOk));
    auto* list = dialog.Control<QListWidget>(CSelectRepositoryDialog::kIdcList);
    QCOMPARE(Rows(list), QStringList({"State Library"}));
    dialog.runNested = [](QDialog& d) -> int {
      auto& r = static_cast<CRepositoryDialog&>(d);
      r.gate = {[] { return false; }, [] { return true; }};
      r.accept();  // no name: refused
      // The refused accept leaves the dialog open with its contents, so the same handler can fill
      // in the name and try again.
      r.SetControlText(CRepositoryDialog::kIdcName, "Church Archive");
      // Five lines go into a record with fewer address fields. The first three take one line each,
      // and the fourth takes all the rest, so "Sweden" and "Europe" end up together there with CR
      // LF between them.
      r.Control<QPlainTextEdit>(CRepositoryDialog::kIdcAddress)
          ->setPlainText(QStringLiteral("Box 1\nLund\nSkane\nSweden\nEurope"));
      r.accept();
      return r.result();
    };
    dialog.AddRepository();
    QCOMPARE(QString::fromStdString(boxes.Calls().front().text),
             QStringLiteral("You must have a name."));
    QCOMPARE(Rows(list), QStringList({"Church Archive", "State Library"}));
    QCOMPARE(list->currentRow(), 0);
    const std::int32_t added = dialog.SelectedNumber();
    CRepositoryRecord stored;
    QCOMPARE(DbGetRecord(added, db::kRepository, &stored), 1);
    QCOMPARE(stored.address[3], std::string("Sweden\r\nEurope"));

    list->setCurrentRow(1);
    // Queued beforehand because DeleteRepository asks its question and acts on the answer within
    // the one call.
    boxes.QueueAnswer(plat::kIdYes);
    dialog.DeleteRepository();
    QVERIFY(
        QString::fromStdString(boxes.Calls().back().text)
            .startsWith(QStringLiteral("You are about to remove State Library as repository.")));
    QCOMPARE(Rows(list), QStringList({"Church Archive"}));
    QCOMPARE(list->currentRow(), 0);
    std::vector<CRepositoryRecord> left;
    // Reads the list from the database, which shows that the record is gone there and not only
    // from the screen.
    QCOMPARE(DbGetRecord(1, db::kRepositoryList, &left), 1);
    QCOMPARE(left.size(), std::size_t(1));
  }

  // The sample footnote follows the controls as they change, before anything is stored. Storing
  // happens only with an accepted title.
  void editSourceShowsLiveFootnoteAndStores() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t archive = AddRepository("City Archive");
    const std::int32_t s = AddSource("Ship list", archive);
    CEditSourceDialog dialog(s, nullptr);
    QCOMPARE(dialog.GetControlText(CEditSourceDialog::kIdcRepositoryName),
             std::string("City Archive"));
    QVERIFY(dialog.IsControlEnabled(CEditSourceDialog::kIdcImage));
    auto* sample = dialog.Control<QPlainTextEdit>(CEditSourceDialog::kIdcSample);
    QVERIFY(sample->toPlainText().contains(QStringLiteral("Ship list")));
    dialog.SetControlText(CEditSourceDialog::kIdcTitle, "Passenger list");
    QVERIFY(sample->toPlainText().contains(QStringLiteral("Passenger list")));
    dialog.SetCheck(CEditSourceDialog::kIdcItalics, 1);
    // The sample is plain text, so italics appear as the tags themselves around the title.
    QVERIFY(sample->toPlainText().contains(QStringLiteral("<I>Passenger list</I>")));
    Shot(dialog, "edit_source");
    dialog.gate = {[] { return false; }, [] { return true; }};
    // An empty title is refused with a message and the dialog stays usable, so the second accept,
    // with a title, succeeds.
    dialog.SetControlText(CEditSourceDialog::kIdcTitle, "");
    dialog.accept();
    QCOMPARE(QString::fromStdString(boxes.Calls().back().text),
             QStringLiteral("You must supply a title for this source."));
    dialog.SetControlText(CEditSourceDialog::kIdcTitle, "Passenger list");
    dialog.accept();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    CSourceRecord back;
    QCOMPARE(DbGetRecord(s, db::kSource, &back), 1);
    QCOMPARE(back.title, std::string("Passenger list"));
    QCOMPARE(back.italicTitle, std::uint8_t(1));
  }

  // The sources are added out of order, so the expected rows also check the sorting.
  void selectSourceListsAndDeletesLast() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    AddSource("Census 1910");
    AddSource("Ship list");
    AddSource("Birth register");
    CSelectSourceDialog dialog(true, "", "", nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    auto* list = dialog.Control<QListWidget>(CSelectSourceDialog::kIdcList);
    QCOMPARE(Rows(list), QStringList({"Birth register", "Census 1910", "Ship list"}));
    QCOMPARE(dialog.GetControlText(CSelectSourceDialog::kIdcAuthor), std::string("Parish office"));
    QVERIFY(dialog.GetControl(fw::kIdOk)->isHidden());
    Shot(dialog, "select_source");
    // The last row is deleted because no row follows to take its place: the selection has to step
    // back from 2 to 1, and the fields beside the list have to follow it.
    list->setCurrentRow(2);
    boxes.QueueAnswer(plat::kIdYes);
    dialog.DeleteSource();
    QCOMPARE(Rows(list), QStringList({"Birth register", "Census 1910"}));
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(dialog.GetControlText(CSelectSourceDialog::kIdcTitle), std::string("Census 1910"));
    std::vector<CSourceRecord> left;
    QCOMPARE(DbGetRecord(1, db::kSourceList, &left), 1);
    QCOMPARE(left.size(), std::size_t(2));
  }

  void selectSourceCopiesAndRenames() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    AddSource("Census 1910");
    AddSource("Ship list");
    // The third argument is joined to the title just as it is, which is why it begins with a
    // space.
    CSelectSourceDialog dialog(false, "Pick one", " for Birth of Ann Lund", nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Source for Birth of Ann Lund"));
    QCOMPARE(dialog.GetControlText(CSelectSourceDialog::kIdcLabel), std::string("Pick one"));
    // No citation is memorized at this point, since cleanup clears it after each test, so the
    // button for using it stays hidden.
    QVERIFY(dialog.GetControl(CSelectSourceDialog::kIdcUseMemorized)->isHidden());
    auto* list = dialog.Control<QListWidget>(CSelectSourceDialog::kIdcList);
    std::int32_t editedRin = 0;
    // Copy opens Edit Source on the copy; renaming it moves it to its place.
    dialog.runNested = [&editedRin](QDialog& d) -> int {
      auto& edit = static_cast<CEditSourceDialog&>(d);
      // Kept so that the checks below can show that the selected row, the stored record and the
      // chosen source are all the copy and not the original.
      editedRin = edit.rin;
      edit.gate = {[] { return false; }, [] { return true; }};
      edit.SetControlText(CEditSourceDialog::kIdcTitle, "Birth register");
      edit.accept();
      return edit.result();
    };
    // Row 0 is "Census 1910". After copying it stays in the list, and the renamed copy sorts
    // before it and becomes the selected row.
    list->setCurrentRow(0);
    dialog.CopySource();
    QCOMPARE(Rows(list), QStringList({"Birth register", "Census 1910", "Ship list"}));
    QCOMPARE(list->currentRow(), 0);
    auto& cache = sources::CSourceListCache::Instance().Entries();
    // SelectedIndex() gives a place in the shared cache, from which the record number is read.
    QCOMPARE(cache[dialog.SelectedIndex()].rin, editedRin);
    CSourceRecord copy;
    QCOMPARE(DbGetRecord(editedRin, db::kSource, &copy), 1);
    QCOMPARE(copy.title, std::string("Birth register"));
    // Only the title was changed in the handler, so the author shows that the other fields came
    // over from the original.
    QCOMPARE(copy.author, std::string("Parish office"));
    dialog.Select();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    QCOMPARE(dialog.chosen, editedRin);
  }

  void sourcesForStartsWithChoiceAndAddsCitations() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t s = AddSource("Ship list");
    {
      CSourcesForDialog dialog(0, ann, 'B', 0, "Birth of Ann Lund", nullptr);
      // Backing out of the choice of a source makes Start return false. The two citations counted
      // at the end show that this first dialog left none behind.
      dialog.chooseSource = [](std::int32_t&, bool&) { return false; };
      QVERIFY(!dialog.Start());
    }
    CSourcesForDialog dialog(0, ann, 'B', 0, "Birth of Ann Lund", nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    dialog.chooseSource = [s](std::int32_t& source, bool& memorized) {
      source = s;
      memorized = false;
      return true;
    };
    // Ann has no citation for her birth yet, so Start asks for a source first and must succeed
    // before the controls are used.
    QVERIFY(dialog.Start());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Sources for Birth of Ann Lund"));
    QCOMPARE(dialog.GetControlText(CSourcesForDialog::kIdcTitle), std::string("Ship list"));
    QCOMPARE(dialog.GetControlText(CSourcesForDialog::kIdcSelect), std::string("&Replace..."));
    QVERIFY(dialog.IsControlEnabled(CSourcesForDialog::kIdcActualText));
    dialog.SetControlText(CSourcesForDialog::kIdcPage, "p. 4");
    // Starts a second citation beside the first, which shows in the position text and as a second
    // tab. The page typed next belongs to the new one.
    dialog.NewCitation();
    QCOMPARE(dialog.GetControlText(CSourcesForDialog::kIdcPosition), std::string("2 of 2"));
    QCOMPARE(dialog.Control<QTabBar>(CSourcesForDialog::kIdcTabs)->count(), 2);
    dialog.SetControlText(CSourcesForDialog::kIdcPage, "p. 9");
    Shot(dialog, "sources_for");
    dialog.accept();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    std::vector<std::int32_t> chain;
    DbGetRinList(chain, db::kCitation, ann, 'B');
    // QCOMPARE leaves the test when it fails, so the second element is not read below unless it
    // exists.
    QCOMPARE(chain.size(), std::size_t(2));
    CCitationRecord c;
    QCOMPARE(DbGetRecord(chain[1], db::kCitation, &c), 1);
    QCOMPARE(c.pageText, std::string("p. 9"));
  }

  void imageForAttachesViewsAndRemoves() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const QString png = dir->filePath(QStringLiteral("page.png"));
    // Width and height differ, so mixing them up would be noticed in the size checks.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 170, 90));
    QVERIFY(picture.save(png));
    const QString broken = dir->filePath(QStringLiteral("broken.png"));
    {
      // The file object is closed at the end of this block, which writes the text to the disk
      // before the dialog tries to load it. The name ends like a picture's but the content is
      // none.
      QFile f(broken);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a picture");
    }

    CImageForDialog dialog("Ship list", nullptr, nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Image for Ship list"));
    QVERIFY(!dialog.IsControlEnabled(CImageForDialog::kIdcView));
    QVERIFY(!dialog.IsControlEnabled(CImageForDialog::kIdcRemove));
    QCOMPARE(dialog.GetControlText(CImageForDialog::kIdcAttach), std::string("&Attach..."));

    // Fills in what the user would pick. Returning true means a choice was made.
    dialog.chooseItem = [&png](AttachChoice& c) {
      c.path = png.toStdString();
      c.caption = "Page 12";
      return true;
    };
    dialog.Attach();
    QVERIFY(dialog.item != nullptr);
    QCOMPARE(int(dialog.item->width), 120);
    QCOMPARE(int(dialog.item->height), 80);
    QCOMPARE(dialog.item->kind, CMultimediaItem::kPhoto);
    QVERIFY(dialog.PreviewLoaded());
    // The button's label follows the state: "&Attach..." at the start, "Edit" while something is
    // attached, and "Attach..." after Remove.
    QCOMPARE(dialog.GetControlText(CImageForDialog::kIdcAttach), std::string("Edit"));
    QVERIFY(dialog.IsControlEnabled(CImageForDialog::kIdcView));
    dialog.View();
    Shot(dialog, "image_for");

    dialog.chooseItem = [&broken](AttachChoice& c) {
      c.path = broken.toStdString();
      return true;
    };
    // No message may have come up so far, so the single one counted below must belong to the
    // broken file.
    QVERIFY(boxes.Calls().empty());
    dialog.Attach();
    // The item is attached even though its picture cannot be loaded. It has a size of 0 by 0 and
    // no preview.
    QCOMPARE(int(dialog.item->width), 0);
    QCOMPARE(int(dialog.item->height), 0);
    QVERIFY(!dialog.PreviewLoaded());
    // The photo that cannot be loaded is told, by its file.
    QCOMPARE(boxes.Calls().size(), std::size_t(1));
    QVERIFY2(boxes.Calls()[0].text.find("broken.png") != std::string::npos,
             boxes.Calls()[0].text.c_str());

    dialog.Remove();
    QVERIFY(dialog.item == nullptr);
    QCOMPARE(dialog.GetControlText(CImageForDialog::kIdcAttach), std::string("Attach..."));
    QVERIFY(!dialog.IsControlEnabled(CImageForDialog::kIdcView));
    // The close box hands back what is attached, as Close does.
    dialog.chooseItem = [&png](AttachChoice& c) {
      c.path = png.toStdString();
      return true;
    };
    dialog.Attach();
    dialog.reject();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    QVERIFY(dialog.item != nullptr);
  }

  // A photo without a caption is shown in a window titled "Untitled Photo";
  // one with a caption takes the caption.
  void imageForTitlesThePhotoWindow() {
    const QString png = dir->filePath(QStringLiteral("page.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 200));
    QVERIFY(picture.save(png));
    std::vector<std::string> titles;
    // The hook is shared by the whole program and here holds a reference to the local list of
    // titles, so it must not stay set after this test.
    AppScreens().showPhoto = [&titles](QWidget*, QWidget* window, const CMultimediaItem&,
                                       const std::string& title) {
      titles.push_back(title);
      return window;
    };
    CImageForDialog dialog("Ship list", nullptr, nullptr);
    dialog.gate = {[] { return false; }, [] { return true; }};
    // The second Attach replaces the item of the first on the same dialog, so each round of View
    // sees only its own caption.
    for (const char* caption : {"", "Deck plan"}) {
      dialog.chooseItem = [&png, caption](AttachChoice& c) {
        c.path = png.toStdString();
        c.caption = caption;
        return true;
      };
      dialog.Attach();
      dialog.View();
    }
    // Taken back before the comparisons, because a failing QCOMPARE returns at once and would
    // leave the hook pointing at a list that is gone.
    AppScreens().showPhoto = nullptr;
    QCOMPARE(titles, (std::vector<std::string>{"Untitled Photo", "Deck plan"}));
    QCOMPARE(res::LoadString(res::kIdsPhoto), std::string("Photo"));
  }

  // Only a path with the ending pcd in small letters gets the disc label, on a second line and
  // without its first six characters. Capital letters, an empty label or another ending give the
  // path unchanged.
  void storedMultimediaNameTakesDiscLabelOnlyForLowerPcd() {
    QCOMPARE(StoredMultimediaName("/cd/img0001.pcd", "KODAK_PHOTOCD_1234"),
             std::string("/cd/img0001.pcd\nPHOTOCD_1234"));
    QCOMPARE(StoredMultimediaName("/cd/IMG0001.PCD", "KODAK_PHOTOCD_1234"),
             std::string("/cd/IMG0001.PCD"));
    QCOMPARE(StoredMultimediaName("/cd/img0001.pcd", ""), std::string("/cd/img0001.pcd"));
    QCOMPARE(StoredMultimediaName("/p/a.png", "DISC"), std::string("/p/a.png"));
  }

 private:
  // Owns the folder of the family file. Resetting it removes the folder with everything in it, so
  // the database has to be closed by then.
  std::unique_ptr<QTemporaryDir> dir;
  // Record number of the person init adds, set anew for each test.
  std::int32_t ann = 0;
};

// Makes the main function with an application object for widgets and runs the slots. The include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(NotesDialogsTest)
#include "notes_dialogs_qtest.moc"
