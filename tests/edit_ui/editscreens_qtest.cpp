// The Edit Individual and Edit Marriage screens on family files made
// through the database calls: typing into the field list and Save, Cancel
// on a new individual, New Event, Remove Event's enabling, the section keys,
// the marriage's Cancel question and Delete, the placement values; and
// pictures of both screens with and without ZEL rows.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "CalculatorDialogs.h"
#include "CharacterMapPopup.h"
#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditEnvironment.h"
#include "EditIndividualDialog.h"
#include "EventTypeDialogs.h"
#include "EventTypeRecord.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyLinkRecord.h"
#include "FieldListRow.h"
#include "FieldListTyping.h"
#include "FieldListWidget.h"
#include "KorApp.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageDialog.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "NotesDialogs.h"
#include "ParentsOfDialog.h"
#include "PasswordDialog.h"
#include "PickerDialogs.h"
#include "QtPorts.h"
#include "RecordAccess.h"
#include "SourceDialogs.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TempleTable.h"
#include "TestHelpers.h"
#include "UserEventRecord.h"

namespace {

// An empty result means no pictures. A variable that is set but empty gives the same result.
std::string Shots() {
  return qEnvironmentVariableIsSet("KORVANE_SHOTS")
             ? qEnvironmentVariable("KORVANE_SHOTS").toStdString()
             : std::string();
}

// With KORVANE_SHOTS set to "out", the name "sex" is written to out/sex.png. QPixmap's save does
// not create the directory, and its result is not checked, so a missing directory does not fail a
// test.
void Shoot(QWidget* window, const char* name) {
  const std::string shots = Shots();
  if (!shots.empty()) window->grab().save(QString::fromStdString(shots + "/" + name + ".png"));
}

// Runs act on the next modal dialog of type D once it shows.
template <class D>
void WhenModal(std::function<void(D*)> act) {
  // Arm this before the call that opens the dialog, since that call blocks: the timer fires in the
  // dialog's own event loop. It fires once, and if another widget is the active modal one then,
  // act does not run, so callers keep a flag or counter to prove that it did.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialog != nullptr) act(dialog);
  });
}

// Shows a screen as the active window, so that its keys reach it.
bool Show(QWidget* dialog) {
  // Keyboard focus is given only in the active window, so a test that sends keys to the focus
  // widget must wait for activation. False means the window system did not activate it in time.
  dialog->show();
  dialog->activateWindow();
  return QTest::qWaitForWindowActive(dialog);
}

// Runs press, which opens Sources for on an owner without citations: the
// first source is picked, the page typed and OK pressed. press's answer;
// caption (when given) is the Sources for caption.
int CiteWithFirstSource(const std::function<int()>& press, const char* page,
                        std::string* caption = nullptr) {
  // A repeating timer is used because two dialogs have to be answered in turn while press blocks.
  // A single shot would serve only the first. It is a local object, so the connection and its
  // references to locals end with this call.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* pick = qobject_cast<notesui::CSelectSourceDialog*>(modal)) {
      pick->Control<QListWidget>(notesui::CSelectSourceDialog::kIdcList)->setCurrentRow(0);
      pick->Control<QPushButton>(fw::kIdOk)->click();
    } else if (auto* sources = qobject_cast<notesui::CSourcesForDialog*>(modal)) {
      // Stopped before the page is set and OK pressed, so that a later tick cannot handle the same
      // dialog again while it is closing.
      poll.stop();
      if (caption != nullptr) *caption = sources->windowTitle().toStdString();
      sources->SetControlText(notesui::CSourcesForDialog::kIdcPage, page);
      sources->Control<QPushButton>(fw::kIdOk)->click();
    }
  });
  poll.start(10);
  // Both dialogs are served from inside this call, by ticks delivered in their event loops. It
  // returns once the screen has taken the outcome; callers expect 1 when a citation was made.
  return press();
}

}  // namespace

// Each test works on a family file of its own. Where a dialog is built on a node, it lives in an
// inner block, so that it is destroyed before the node is released and before the stored records
// are read back.
class EditScreensTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test. Assigning fresh options undoes what an earlier test switched, such as
  // verifyNew, autoNames or showZel, since cleanup leaves the options alone. The file must be
  // created and then opened; each call reports success as 1.
  void init() {
    dir = std::make_unique<TempDir>();
    QCOMPARE(DbCreate(dir->File("family.orv"), CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(dir->File("family.orv"), CFamilyDatabase::kCurrentFormat), 1);
    LoadTempleTable();
    EditEnvironment().options = EditOptions{};
  }
  // The callback set by the Enter-as-Tab test refers to a counter on that test's stack, so it must
  // not outlive the test. The database is closed before the directory that holds its file is
  // removed.
  void cleanup() {
    EditEnvironment().returnAsTab = nullptr;
    DbCloseCurrent();
    dir.reset();
  }

  // Types into a new individual, saves, and reads the record back under the number the screen
  // showed. The sex is left unset on purpose, so that Save has to ask for it.
  void addIndividualTypeAndSave() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
    // The number is already shown although the file holds no such record yet. It is kept because
    // the saved record must turn up under exactly this number.
    const std::int32_t rin = dialog.Session().GetShownRin();
    QVERIFY(rin > 0);
    QVERIFY(Show(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Individual"));
    QCOMPARE(dialog.GetControlText(CEditIndividualDialog::kIdcRin), "RIN: " + std::to_string(rin));
    CFieldListWidget* list = dialog.List();
    TypeInto(list, res::kIdsGivenName, "Clara");
    TypeInto(list, res::kIdsSurname, "Whitfield");
    // The id names the first row of an event and the last argument counts rows down from it. Id
    // 3710 alone is the birth date, with 1 the birth place, and id 7207 with 1 the endowment's
    // temple, as the stored record confirms below.
    TypeInto(list, 3710, "12 Mar 1901");
    TypeInto(list, 3710, "Dover", 1);
    TypeInto(list, 7207, "SALTB", 1);
    QVERIFY(dialog.Session().IsChanged());
    QCOMPARE(dialog.GetControlText(CEditIndividualDialog::kIdcHeading),
             std::string("Clara Whitfield"));
    Shoot(&dialog, "editindividual_zel");
    // Unknown sex is asked once at Save; Female is chosen.
    int asked = 0;
    // Armed before OK is pressed, because the press does not return until the sex has been chosen.
    // The counter then shows that the dialog really came up.
    WhenModal<CSexDialog>([&asked](CSexDialog* sex) {
      ++asked;
      sex->Control<QRadioButton>(CSexDialog::kIdcFemale)->click();
      Shoot(sex, "sex");
      sex->Control<QPushButton>(fw::kIdOk)->click();
    });
    dialog.Control<QPushButton>(fw::kIdOk)->click();
    QCOMPARE(asked, 1);
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    CIndividualRecord back;
    QCOMPARE(family::Read(back, rin), 1);
    QCOMPARE(back.surname, std::string("Whitfield"));
    QCOMPARE(back.givenNames[0], std::string("Clara"));
    QCOMPARE(back.sex, 'F');
    // The date was typed as text, so a matching year shows that it was parsed into its parts and
    // not kept as a plain string.
    QVERIFY(back.birth.date.year == 1901);
    QCOMPARE(back.birth.place[0], std::string("Dover"));
    QCOMPARE(back.endowment.templeCode, std::string("SALTB"));
    // The minimum size was stored at this first opening.
    QVERIFY(profile.GetInt("Windows", "Individual MinWidth", 0) > 0);
    QVERIFY(profile.GetInt("Windows", "Individual right", 0) > 0);
  }

  // A new given name is asked about in a real message box ("Is this name
  // correct?"); once the user says Yes the heading shows the name.
  void headingFollowsANameConfirmedInABox() {
    // The real box runs an event loop of its own, during which the screen can receive queued
    // events. A fake that answers at once would not go through that, so this test does not use
    // one.
    fw::QtMessageBox realBoxes;
    plat::ScopedMessageBox scopedBoxes{&realBoxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    EditEnvironment().options.verifyNew = true;
    CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
    QVERIFY(Show(&dialog));
    QString asked;
    // The box is answered a while after it shows, as a user does.
    QTimer::singleShot(200, [&asked] {
      // The timer is started before the typing, because TypeInto does not return while the box
      // waits. If no box is up when it fires, asked stays empty and the check of its ending fails.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked = box->text();
      box->button(QMessageBox::Yes)->click();
    });
    TypeInto(dialog.List(), res::kIdsGivenName, "Quintilla");
    QVERIFY2(asked.endsWith(QStringLiteral("Is this name correct?")), qPrintable(asked));
    // Polled, since the heading may be brought up to date only through the event loop after the
    // box has closed. No surname has been typed, so trimming removes any space left beside the
    // given name.
    QTRY_COMPARE(
        QString::fromStdString(dialog.GetControlText(CEditIndividualDialog::kIdcHeading)).trimmed(),
        QStringLiteral("Quintilla"));
  }

  // Keys typed faster than the screen moves between fields all land, in
  // the field they were typed for, with recent names to complete from.
  void fastTypingLandsEveryKey() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    // The remembered names begin like the typed ones: "Anna Lisa" shares "Anna " with "Anna
    // Maria", and "Jonsson" shares "Jon" with "Jones". A completion offered at that point has to
    // give way to the next key.
    EditEnvironment().options.autoNames = true;
    EditEnvironment().givenNames.Add("Anna Lisa");
    EditEnvironment().surnames.Add("Jonsson");
    CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
    QVERIFY(Show(&dialog));
    CFieldListWidget* list = dialog.List();
    const int given = list->List().FindRowIndexById(res::kIdsGivenName);
    QVERIFY(list->List().BeginEdit(1, given, true) == 1);
    // Leaving the given names asks the sex: Female.
    QTimer sexAnswer;
    // The sex question comes up in the middle of the typed keys, at a moment the test does not
    // control, so a repeating timer watches for it in place of a single shot.
    connect(&sexAnswer, &QTimer::timeout, [] {
      if (auto* sex = qobject_cast<CSexDialog*>(QApplication::activeModalWidget())) {
        sex->Control<QRadioButton>(CSexDialog::kIdcFemale)->click();
        sex->Control<QPushButton>(fw::kIdOk)->click();
      }
    });
    sexAnswer.start(10);
    // The focus widget is looked up again for each key, because a Tab moves the editing to another
    // cell. Keys sent to a remembered widget would go on landing in the old one.
    for (const QChar c : QStringLiteral("Anna Maria\tJones\t")) {
      QWidget* target = QApplication::focusWidget();
      QVERIFY(target != nullptr);
      if (c == QLatin1Char('\t'))
        QTest::keyClick(target, Qt::Key_Tab);
      else
        QTest::keyClick(target, c.toLatin1());
    }
    QTRY_VERIFY(list->List().GetCurrentLine() > given + 1);
    QCOMPARE(dialog.Session().Model().GetGivenName(), std::string("Anna Maria"));
    QCOMPARE(dialog.Session().Model().GetSurname(), std::string("Jones"));
    dialog.reject();
    // The name lists belong to the shared environment, and init resets only its options. Names
    // left here would be offered as completions in later tests.
    EditEnvironment().givenNames = CDittoList();
    EditEnvironment().surnames = CDittoList();
  }

  // The Enter-as-Tab question belongs to the Enter key: typing and Alt
  // keys in an open cell do not look the setting up.
  void onlyEnterLooksUpEnterAsTab() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    int asked = 0;
    // Enter then moves to the next field instead of pressing OK.
    EditEnvironment().returnAsTab = [&asked] {
      // Stands in for the lookup of the setting. Counting the calls is what tells a lookup made
      // for Enter from one made for any other key.
      ++asked;
      return true;
    };
    CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
    QVERIFY(Show(&dialog));
    CFieldListWidget* list = dialog.List();
    QVERIFY(list->List().BeginEdit(1, list->List().FindRowIndexById(res::kIdsSurname), true) == 1);
    // BeginEdit may give the focus a little later. Waiting until the focus widget lies inside the
    // list's viewport makes sure that cell is the editor and not a button of the screen.
    QTRY_VERIFY(QApplication::focusWidget() != nullptr &&
                list->viewport()->isAncestorOf(QApplication::focusWidget()));
    QWidget* cell = QApplication::focusWidget();
    // A letter, an Alt combination and a cursor key go to the open cell in turn. The counter must
    // still be 0 after the three and exactly 1 after Return.
    QTest::keyClick(cell, Qt::Key_L);
    QTest::keyClick(cell, Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(cell, Qt::Key_Left);
    QCOMPARE(asked, 0);
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(asked, 1);
    dialog.reject();
  }

  // The open Add Individual screen has written nothing (a kill leaves the
  // file as it was); Cancel, and No or Esc after a change, leave nothing.
  void cancelOnANewIndividualLeavesTheFileAsItWas() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    // Flushed first, so that earlier writes still held in memory are part of the snapshot.
    // Otherwise they could reach the file later and look like something the screen wrote.
    DbFlush();
    const std::string before = ReadAll(dir->File("family.orv"));
    // The untouched pass leaves by the Cancel button and must raise no box. The changed pass
    // leaves by Esc and must raise exactly one, answered No. Both end with the Cancel result and
    // the same bytes.
    for (const bool typed : {false, true}) {
      std::int32_t rin = 0;
      {
        CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
        rin = dialog.Session().GetShownRin();
        QVERIFY(Show(&dialog));
        QVERIFY(ReadAll(dir->File("family.orv")) == before);
        if (typed) {
          TypeInto(dialog.List(), res::kIdsSurname, "Whitfield");
          boxes.QueueAnswer(plat::kIdNo);  // "Do you want to save your changes?"
          QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
          dialog.Control<QPushButton>(fw::kIdCancel)->click();
        }
        QCOMPARE(dialog.result(), int(fw::kIdCancel));
      }
      CIndividualRecord back;
      // The number was only shown, not taken: reading it after the screen has gone must find no
      // individual.
      QVERIFY(family::Read(back, rin) != 1);
      QCOMPARE(boxes.Calls().size(), typed ? std::size_t{1} : std::size_t{0});
      boxes.Clear();
      DbFlush();
      QVERIFY(ReadAll(dir->File("family.orv")) == before);
    }
  }

  // A new individual has no name on the file yet: Notes and Sources are
  // captioned with the name typed on the screen.
  void notesAndSourcesOfANewIndividualNameIt() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
    QVERIFY(Show(&dialog));
    TypeInto(dialog.List(), res::kIdsGivenName, "Clara");
    TypeInto(dialog.List(), res::kIdsSurname, "Whitfield");
    // Both buttons are expected to use the name typed on the screen, since the file has none for
    // this person. Only the end of the title is compared, which leaves room for text in front of
    // the caption.
    const struct {
      int button;
      const char* caption;
    } cases[] = {{CEditIndividualDialog::kIdcNotes, "Notes for Clara Whitfield"},
                 {CEditIndividualDialog::kIdcSources, "View Sources for Clara Whitfield"}};
    for (const auto& c : cases) {
      QString title;
      // Takes whatever modal window is up and rejects it, so that the click that opened it can
      // return. With no window the title stays empty and the comparison fails.
      QTimer::singleShot(0, [&title] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          title = modal->windowTitle();
          static_cast<QDialog*>(modal)->reject();
        }
      });
      dialog.Control<QPushButton>(c.button)->click();
      QVERIFY2(title.endsWith(QString::fromLatin1(c.caption)), qPrintable(title));
    }
  }

  // On the Add Individual screen, Notes, a row's citation and Sources write
  // nothing: the file is as it was while the screen is open (a kill loses
  // nothing of the family), No to "save your changes?" leaves it so, and
  // Save stores the individual with its notes and citations.
  void notesAndCitationsOfANewIndividualWaitForItsSave() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    CSourceRecord register_;
    register_.title = "Parish register";
    // The source is stored before the snapshot is taken. The file may therefore differ from the
    // snapshot only by what the screen itself writes.
    QVERIFY(DbAddRecord(db::kSource, 1, &register_) > 0);
    const std::string path = dir->File("family.orv");
    DbFlush();
    const std::string before = ReadAll(path);
    // The order matters: the pass that does not save comes first and must leave the file
    // unchanged, because the second pass compares its open screen with the same snapshot before it
    // saves.
    for (const bool save : {false, true}) {
      std::int32_t rin = 0;
      {
        CEditIndividualDialog dialog(nullptr, nullptr, nullptr, 1);
        rin = dialog.Session().GetShownRin();
        QVERIFY(Show(&dialog));
        TypeInto(dialog.List(), res::kIdsGivenName, "Clara");
        TypeInto(dialog.List(), res::kIdsSurname, "Whitfield");
        WhenModal<notesui::CNotesDialog>([](notesui::CNotesDialog* notes) {
          notes->SetControlText(notesui::CNotesDialog::kIdcText, "Came by ship in 1880.");
          notes->Control<QPushButton>(fw::kIdOk)->click();
        });
        dialog.Control<QPushButton>(CEditIndividualDialog::kIdcNotes)->click();
        // The birth's place row (after its date row) holds its button.
        const int birth = dialog.List()->List().FindRowIndexById(3710) + 1;
        QVERIFY(birth >= 1);
        // Calls the row's citation handler directly, so its answer can be checked: 1 tells that a
        // citation was made. The source picked is the parish register stored at the start of the
        // test.
        QCOMPARE(CiteWithFirstSource([&] { return dialog.OnRowCitations(birth, 0); }, "p. 12"), 1);
        QString shown;
        WhenModal<notesui::CViewSourcesDialog>([&shown](notesui::CViewSourcesDialog* view) {
          shown =
              view->Control<QPlainTextEdit>(notesui::CViewSourcesDialog::kIdcText)->toPlainText();
          view->accept();
        });
        dialog.Control<QPushButton>(CEditIndividualDialog::kIdcSources)->click();
        QVERIFY2(shown.contains(QStringLiteral("p. 12")), qPrintable(shown));
        // The Notes window's Sources shows the held citation too.
        shown.clear();
        bool listed = false;
        // The inner call is made from within the Notes window, directly before Sources is clicked.
        // Armed any earlier, its single shot would fire while Notes was still the active dialog
        // and the view would be missed.
        WhenModal<notesui::CNotesDialog>([&](notesui::CNotesDialog* notes) {
          listed = notes->IsControlEnabled(notesui::CNotesDialog::kIdcSources);
          WhenModal<notesui::CViewSourcesDialog>([&shown](notesui::CViewSourcesDialog* view) {
            shown =
                view->Control<QPlainTextEdit>(notesui::CViewSourcesDialog::kIdcText)->toPlainText();
            view->accept();
          });
          notes->Control<QPushButton>(notesui::CNotesDialog::kIdcSources)->click();
          notes->reject();
        });
        dialog.Control<QPushButton>(CEditIndividualDialog::kIdcNotes)->click();
        QVERIFY(listed);
        QVERIFY2(shown.contains(QStringLiteral("p. 12")), qPrintable(shown));
        DbFlush();
        // The flush before this read forces out any write still waiting in memory, so equal bytes
        // mean that neither the notes nor the citation has been handed to the file.
        QVERIFY2(ReadAll(path) == before, "the open screen wrote");
        if (save) {
          // The sex was not typed, so Save stops to ask for it. Without this handler the click on
          // OK would wait for an answer.
          WhenModal<CSexDialog>([](CSexDialog* sex) {
            sex->Control<QRadioButton>(CSexDialog::kIdcFemale)->click();
            sex->Control<QPushButton>(fw::kIdOk)->click();
          });
          dialog.Control<QPushButton>(fw::kIdOk)->click();
          QCOMPARE(dialog.result(), int(fw::kIdOk));
        } else {
          boxes.QueueAnswer(plat::kIdNo);  // "Do you want to save your changes?"
          dialog.Control<QPushButton>(fw::kIdCancel)->click();
          QCOMPARE(dialog.result(), int(fw::kIdCancel));
          QCOMPARE(boxes.Calls().size(), std::size_t{1});
        }
      }
      CIndividualRecord back;
      if (!save) {
        QVERIFY(family::Read(back, rin) != 1);
        DbFlush();
        QVERIFY2(ReadAll(path) == before, "the cancelled screen left something behind");
        boxes.Clear();
        continue;
      }
      QCOMPARE(family::Read(back, rin), 1);
      QCOMPARE(back.surname, std::string("Whitfield"));
      QCOMPARE(DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0), std::string("Came by ship in 1880."));
      CCitationRecord cited;
      // The citation is reached through the stored birth and not by searching. This proves that
      // the event points at the record, while the owner number below proves the link in the other
      // direction.
      QCOMPARE(DbGetRecord(back.birth.firstCitation, db::kCitation, &cited), 1);
      QCOMPARE(cited.pageText, std::string("p. 12"));
      QCOMPARE(cited.ownerNumber, rin);
    }
  }

  // Notes saved from the open screen update the node at once. Pressing OK then writes the
  // individual again, and that write must carry the note link along and not put back a record
  // without notes.
  void notesWrittenFromTheScreenStayLinkedAfterSave() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t rin = AddPerson("Hale", "Anna", 'F');
    CIndividualNode* node = Node(rin);
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      QVERIFY(dialog.IsControlEnabled(CEditIndividualDialog::kIdcNotes));
      QVERIFY(dialog.IsControlEnabled(CEditIndividualDialog::kIdcSources));
      bool seen = false;
      QString title;
      QTimer::singleShot(0, [&] {
        auto* notes = qobject_cast<notesui::CNotesDialog*>(QApplication::activeModalWidget());
        if (notes == nullptr) return;
        // The Notes window must be bound to this person: the same number, and kind 'I' where the
        // marriage screen's test expects 'M'.
        seen = notes->session.Rin() == rin && notes->session.Kind() == 'I';
        notes->SetControlText(notesui::CNotesDialog::kIdcText, "Came by ship in 1880.");
        notes->Control<QPushButton>(fw::kIdOk)->click();
      });
      dialog.Control<QPushButton>(CEditIndividualDialog::kIdcNotes)->click();
      QVERIFY(seen);
      QVERIFY(node->HasNotes());
      dialog.Control<QPushButton>(fw::kIdOk)->click();
    }
    node->Release();
    CIndividualRecord back;
    QCOMPARE(family::Read(back, rin), 1);
    QVERIFY(back.numbers[CIndividualRecord::kFirstNote] != 0);
  }

  void rowCitationButtonOpensSourcesForTheEvent() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t rin = AddPerson("Hale", "Anna", 'F');
    CSourceRecord register_;
    register_.title = "Parish register";
    const std::int32_t source = DbAddRecord(db::kSource, 1, &register_);
    CCitationRecord cited;
    cited.sourceRin = source;
    // Owner letter 'B' together with the person's number ties the citation to the birth. The
    // button cell, the caption "Birth of Anna Hale" and the stored firstCitation checked below
    // depend on that pair.
    cited.ownerLetter = 'B';
    cited.ownerNumber = rin;
    cited.pageText = "folio 3";
    const std::int32_t citation = DbAddRecord(db::kCitation, 1, &cited);
    QVERIFY(citation > 0);
    CIndividualNode* node = Node(rin);
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      CFieldListWidget* list = dialog.Control<CFieldListWidget>(CEditIndividualDialog::kIdcList);
      // The birth's place row (after its date row) holds its button.
      const int line = list->List().FindRowIndexById(3710) + 1;
      QVERIFY(line >= 1);
      // GetCount of the button cell is compared with the citation's record number here, not with
      // how many citations there are.
      QCOMPARE(list->List().GetCell(2, line)->GetCount(), int(citation));
      QString caption;
      std::string page;
      // The press reaches the screen through the event queue: wait for the
      // dialog to show.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* sources =
            qobject_cast<notesui::CSourcesForDialog*>(QApplication::activeModalWidget());
        if (sources == nullptr) return;
        // Stopped before the dialog is used: OK runs further events, and another tick would read
        // and press the same dialog again.
        poll.stop();
        caption = sources->windowTitle();
        page = sources->model.Shown().pageText;
        Shoot(sources, "sources_for_birth");
        sources->Control<QPushButton>(fw::kIdOk)->click();
      });
      poll.start(10);
      // The button exists as a widget only while its cell is being edited, so the cell is opened
      // first and the button taken from its editor.
      QVERIFY(list->List().BeginEdit(2, line, true) == 1);
      auto* button = qobject_cast<QPushButton*>(
          dynamic_cast<QWidget*>(list->List().GetCurrentCell()->GetEditor()));
      QVERIFY(button != nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
      QTRY_VERIFY(!caption.isEmpty());
      QVERIFY2(caption.contains(QStringLiteral("Birth of Anna Hale")), qPrintable(caption));
      QCOMPARE(page, std::string("folio 3"));
      // OK in Sources for without a change must keep the cell on the same citation, and the Save
      // that follows must keep the birth's link to it.
      QCOMPARE(list->List().GetCell(2, line)->GetCount(), int(citation));
      dialog.Control<QPushButton>(fw::kIdOk)->click();
    }
    node->Release();
    CIndividualRecord back;
    QCOMPARE(family::Read(back, rin), 1);
    QCOMPARE(back.birth.firstCitation, citation);
  }

  void newEventIsShownAndOnlyItCanBeRemoved() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t rin = AddPerson("Hale", "Anna", 'F');
    CEventTypeRecord type;
    type.title = "Immigration";
    type.shortTitle = "Immig";
    type.ownerKind = 'I';
    const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
    CIndividualNode* node = Node(rin);
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      CFieldListWidget* list = dialog.List();
      // Makes a birth row current. A standard event cannot be removed, so the menu entry must be
      // disabled here; it becomes enabled once the added event's row is current.
      list->List().BeginEdit(1, list->List().FindRowIndexById(3710), true);
      QVERIFY(!RemoveEnabled(dialog));
      WhenModal<CSelectEventDialog>([](CSelectEventDialog* select) {
        Shoot(select, "selectevent");
        select->Control<QPushButton>(fw::kIdOk)->click();
      });
      dialog.OnNewEvent();
      // Shown, and in memory only until Save.
      std::vector<std::int32_t> events;
      // This reads the family file, while the checks after it read the screen's model. An empty
      // list beside one event in the model shows that the addition is still held in memory.
      DbGetRinList(events, db::kUserEvent, rin, db::kOwnerIndividual);
      QVERIFY(events.empty());
      QCOMPARE(dialog.Session().Model().UserEvents().size(), std::size_t{1});
      QCOMPARE(dialog.Session().Model().UserEvents().front()->eventTypeNumber, typeNumber);
      // The new row is current, and Remove is offered for it only.
      const int line = list->List().GetCurrentLine();
      QVERIFY(line > list->List().FindRowIndexById(res::kIdsOtherEvents));
      QVERIFY(RemoveEnabled(dialog));
      // Answers the delete question. Its text is built from the event type's title, "Immigration",
      // and not from the short title "Immig".
      boxes.QueueAnswer(plat::kIdYes);
      dialog.OnRemoveEvent();
      QCOMPARE(boxes.Calls().back().text,
               std::string("Are you sure you want to delete the Immigration Event?"));
      // The removed event was the only one, so the heading row goes as well and looking it up
      // gives a negative index.
      QVERIFY(list->List().FindRowIndexById(res::kIdsOtherEvents) < 0);
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
      DbGetRinList(events, db::kUserEvent, rin, db::kOwnerIndividual);
      QVERIFY(events.empty());
    }
    node->Release();
  }

  // An event added on the screen, with a date, a place and a citation made
  // in Sources for, reaches the file with Save alone; the screen opened
  // again shows it with its citation.
  void anAddedEventIsSavedWithItsCitation() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t rin = AddPerson("Hale", "Anna", 'F');
    CEventTypeRecord type;
    type.title = "Immigration";
    type.ownerKind = 'I';
    type.dateKind = 1;
    const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
    CSourceRecord shipList;
    shipList.title = "Ship list";
    const std::int32_t source = DbAddRecord(db::kSource, 1, &shipList);
    QVERIFY(source > 0);
    CIndividualNode* node = Node(rin);
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      CFieldListWidget* list = dialog.List();
      WhenModal<CSelectEventDialog>([](CSelectEventDialog* select) {
        select->Control<QPushButton>(fw::kIdOk)->click();
      });
      dialog.OnNewEvent();
      const int heading = list->List().FindRowIndexById(res::kIdsOtherEvents);
      // The added event takes three rows under the heading: date, place and citation button. With
      // the heading at row 20 they are 21, 22 and 23, which is why the date uses offset 1, the
      // place 2 and the citation handler heading + 3.
      QCOMPARE(list->List().GetCurrentLine(), heading + 1);
      TypeInto(list, res::kIdsOtherEvents, "1 May 1921", 1);
      TypeInto(list, res::kIdsOtherEvents, "Malmo", 2);
      std::string caption;
      QCOMPARE(CiteWithFirstSource([&] { return dialog.OnRowCitations(heading + 3, 0); }, "p. 12",
                                   &caption),
               1);
      QVERIFY2(caption.find(" of Anna Hale") != std::string::npos, caption.c_str());
      std::vector<std::int32_t> events;
      DbGetRinList(events, db::kUserEvent, rin, db::kOwnerIndividual);
      // The citation has been confirmed in its own dialog by now, yet its event must still be
      // absent from the file. Only the screen's OK stores the two.
      QVERIFY(events.empty());
      dialog.Control<QPushButton>(fw::kIdOk)->click();
      QCOMPARE(dialog.result(), int(fw::kIdOk));
    }
    node->Release();
    std::vector<std::int32_t> events;
    DbGetRinList(events, db::kUserEvent, rin, db::kOwnerIndividual);
    QCOMPARE(events.size(), std::size_t{1});
    CUserEventRecord event;
    QCOMPARE(family::Read(event, events[0]), 1);
    QCOMPARE(event.eventTypeNumber, typeNumber);
    QCOMPARE(event.GetPlace(), std::string("Malmo"));
    std::vector<std::int32_t> citations;
    // The citation belongs to the event and not to the person, so it is listed under the event's
    // new number with the owner code for an individual's user events. That number exists only once
    // Save has stored the event.
    DbGetRinList(citations, db::kCitation, events[0], db::kOwnerIndividualUserEvent);
    QCOMPARE(citations.size(), std::size_t{1});
    // QCOMPARE wants both sides of one type, so the 32-bit number is widened to match what
    // GetFirstCitation returns.
    QCOMPARE(event.GetFirstCitation(), long{citations[0]});
    CCitationRecord citation;
    QCOMPARE(DbGetRecord(citations[0], db::kCitation, &citation), 1);
    QCOMPARE(citation.sourceRin, source);
    QCOMPARE(citation.pageText, std::string("p. 12"));
    // The node is built again from the file, so the second screen can show only what was stored
    // and nothing left over from the first.
    node = Node(rin);
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      CFieldListWidget* list = dialog.List();
      const int heading = list->List().FindRowIndexById(res::kIdsOtherEvents);
      QVERIFY(heading >= 0);
      QCOMPARE(list->List().GetCell(1, heading + 1)->GetText(), std::string("1 May 1921"));
      QCOMPARE(list->List().GetCell(1, heading + 2)->GetText(), std::string("Malmo"));
      QCOMPARE(list->List().GetCell(2, heading + 3)->GetCount(), int(citations[0]));
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
    }
    node->Release();
  }

  // Alt+L goes to the ordinances only while they are shown; Alt+T to OTHER.
  void sectionKeysAndZelOff() {
    const std::int32_t rin = AddPerson("Hale", "Anna", 'F');
    for (const bool zel : {true, false}) {
      // Set before the dialog is built, since the rows are made from the options. The second pass
      // then has no ordinance section at all.
      EditEnvironment().options.showZel = zel;
      CIndividualNode* node = Node(rin);
      {
        CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
        QVERIFY(Show(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Individual"));
        CFieldListWidget* list = dialog.List();
        // Starts from a known line. With the ordinances hidden, Alt+L has nowhere to go and the
        // current line must still be 1.
        list->List().BeginEdit(1, 1, true);
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        const int ordinances = list->List().FindRowIndexById(res::kIdsOrdinances);
        QCOMPARE(ordinances >= 0, zel);
        // The editing lands on the section's first field.
        QCOMPARE(list->List().GetCurrentLine(), zel ? ordinances + 1 : 1);
        QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(list->List().GetCurrentLine(), list->List().FindRowIndexById(res::kIdsOther) + 1);
        if (!zel) Shoot(&dialog, "editindividual_nozel");
        dialog.Control<QPushButton>(fw::kIdCancel)->click();
      }
      node->Release();
    }
  }

  // A sealing to parents stored through Edit Parents stays when the screen
  // is saved afterwards, and the in-memory individual shows its state.
  void editParentsThenSaveKeepsTheSealing() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    EditEnvironment().options.showZel = true;
    const std::int32_t child = AddPerson("Hale", "Ida", 'F');
    const std::int32_t mrin = DbSetRelation(AddPerson("Hale", "Tom", 'M'),
                                            AddPerson("Ross", "Ann", 'F'), db::kRelHusband, 0);
    const std::int32_t link = DbSetRelation(child, 0, db::kRelParents, mrin);
    QVERIFY(link > 0);
    CIndividualNode* node = Node(child);
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      bool seen = false;
      // Fires inside the modal Parents screen that the menu action opens. The seen flag is needed
      // because the handler does nothing when another window is active.
      QTimer::singleShot(0, [&] {
        auto* parents = qobject_cast<editui::CParentsOfDialog*>(QApplication::activeModalWidget());
        if (parents == nullptr) return;
        seen = true;
        parents->Control<QLineEdit>(editui::CParentsOfDialog::kIdcSealingDate)
            ->setText(QStringLiteral("12 Mar 1901"));
        parents->Control<QComboBox>(editui::CParentsOfDialog::kIdcSealingTemple)
            ->setEditText(QStringLiteral("SLAKE"));
        parents->Control<QPushButton>(fw::kIdOk)->click();
      });
      QAction* editParents = nullptr;
      // The entry is found by its exact text, including the "&" that marks its mnemonic, so a
      // changed caption makes the null check fail.
      for (QAction* action : dialog.OptionsMenu()->actions())
        if (action->text() == QStringLiteral("Edit &Parents")) editParents = action;
      QVERIFY(editParents != nullptr);
      editParents->trigger();
      QVERIFY(seen);
      // The sealing state is held in bits 4 and 5 of the flags. A value of 0x25 shifted right by 4
      // is 2, and masking with 3 drops whatever lies above. The node must show the new state
      // before the screen is saved.
      QCOMPARE((node->GetLinks()->ordinanceFlags >> 4) & 3, CDateValue::kOrdinanceDone);
      dialog.Control<QPushButton>(fw::kIdOk)->click();
      QCOMPARE(dialog.result(), int(fw::kIdOk));
    }
    node->Release();
    CFamilyLinkRecord stored;
    // Read after the individual has been saved as well, so a save that wrote back an older copy of
    // the link would show up here as a missing sealing.
    QCOMPARE(DbGetRecord(link, db::kFamilyLink, &stored), 1);
    QVERIFY(stored.GetSealingEvent() != nullptr);
    QCOMPARE(stored.GetSealingEvent()->templeCode, std::string("SLAKE"));
    QVERIFY(stored.GetSealingEvent()->date.IsSet());
  }

  // The screen shows the second family's parents (chosen by the views);
  // Edit Parents unlinks that family, leaving the first link and its sealing
  // as they were: the birth is checked against the first family's marriage
  // from then on.
  void editParentsThatChangeTheParentsInUseRecheckTheBirth() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    // Makes a new couple on each call and stores a marriage date with only a year: month and day
    // are 0. The marriage number is what links the child to it.
    const auto marriedIn = [](int year) {
      const std::int32_t mrin = DbSetRelation(AddPerson("Hale", "Tom", 'M'),
                                              AddPerson("Ross", "Ann", 'F'), db::kRelHusband, 0);
      CMarriageRecord record;
      if (family::Read(record, mrin) == 1) {
        record.marriage.date = CDateValue::DateValueFromParts(year, 0, 0, 0);
        Stored(family::Update(record, 0), "marriage");
      }
      return mrin;
    };
    // The years are chosen around the births typed below. 1900 lies before the marriage of 1905,
    // which gives one warning; once that family is unlinked, 1901 is compared with 1885 and gives
    // none.
    const std::int32_t first = marriedIn(1885), second = marriedIn(1905);
    const std::int32_t child = AddPerson("Hale", "Ida", 'F');
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, first) > 0);
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, second) > 0);
    const std::string marriedAfter =
        "The parents' marriage date is after this individual's birth or christening.";
    CIndividualNode* node = Node(child);
    // Set before the dialog is built, so that the screen starts from the second family although
    // the first was linked earlier.
    node->GetLinks()->chosenParentsMrin = second;
    {
      CEditIndividualDialog dialog(nullptr, node, nullptr, 0);
      QVERIFY(Show(&dialog));
      TypeInto(dialog.List(), 3710, "1900");
      QCOMPARE(boxes.Calls().size(), std::size_t(1));
      QCOMPARE(boxes.Calls().back().text, marriedAfter);
      bool unlinked = false;
      WhenModal<editui::CParentsOfDialog>([&](editui::CParentsOfDialog* parents) {
        // Positions count from 0, so 1 is the second family. Starting on any other one ends the
        // handler early, and the unlinked flag then fails the test.
        if (parents->Links().Current() != 1) return;
        boxes.QueueAnswer(plat::kIdYes);
        parents->Unlink();
        unlinked = parents->Links().Count() == 1;
        parents->Control<QPushButton>(fw::kIdOk)->click();
      });
      for (QAction* action : dialog.OptionsMenu()->actions())
        if (action->text() == QStringLiteral("Edit &Parents")) action->trigger();
      QVERIFY(unlinked);
      QCOMPARE(node->GetLinks()->ParentsMrin(), first);
      // Drops the earlier warning and the unlink question, so that the empty list checked next
      // speaks for the second birth date alone.
      boxes.Clear();
      TypeInto(dialog.List(), 3710, "1901");
      QVERIFY(boxes.Calls().empty());
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
    }
    node->Release();
  }

  void marriageNotesOpenOnTheMarriage() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t mrin = TomAndAnn();
    CMarriageNode* node = Marriage(mrin);
    {
      CMarriageDialog dialog(nullptr, node);
      QVERIFY(Show(&dialog));
      bool seen = false;
      QString title;
      QTimer::singleShot(0, [&] {
        auto* notes = qobject_cast<notesui::CNotesDialog*>(QApplication::activeModalWidget());
        if (notes == nullptr) return;
        // Kind 'M' with the marriage number shows that the notes are those of the marriage and not
        // of one of the spouses.
        seen = notes->session.Rin() == mrin && notes->session.Kind() == 'M';
        title = notes->windowTitle();
        notes->Control<QPushButton>(fw::kIdCancel)->click();
      });
      dialog.Control<QPushButton>(CMarriageDialog::kIdcNotes)->click();
      QVERIFY(seen);
      QVERIFY2(title.endsWith(QStringLiteral("for Marriage of Tom Hale and Ann Ross")),
               qPrintable(title));
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
    }
    ReleaseMarriageRef(node);
  }

  // So&urce opens Sources for on the marriage record's own citations; its
  // caption and the Sources picture tell that the marriage has some.
  void marriageSourceOpensTheMarriagesOwnCitations() {
    // The same marriage is opened twice: first without a citation, when the caption has no mark,
    // then after one has been stored, when it starts with an asterisk. The node is made anew in
    // between, so that it is read with the citation in place.
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t mrin = TomAndAnn();
    CMarriageNode* node = Marriage(mrin);
    {
      CMarriageDialog dialog(nullptr, node);
      QVERIFY(Show(&dialog));
      QVERIFY(dialog.IsControlEnabled(CMarriageDialog::kIdcSource));
      QCOMPARE(dialog.GetControlText(CMarriageDialog::kIdcSource), std::string("So&urce"));
      QVERIFY(!dialog.Session().Model().HasCitations());
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
    }
    ReleaseMarriageRef(node);

    CSourceRecord register_;
    register_.title = "Parish register";
    CCitationRecord cited;
    cited.sourceRin = DbAddRecord(db::kSource, 1, &register_);
    cited.ownerLetter = 'M';
    cited.ownerNumber = mrin;
    cited.pageText = "folio 9";
    const std::int32_t citation = DbAddRecord(db::kCitation, 1, &cited);
    QVERIFY(citation > 0);
    node = Marriage(mrin);
    {
      CMarriageDialog dialog(nullptr, node);
      QVERIFY(Show(&dialog));
      QCOMPARE(dialog.GetControlText(CMarriageDialog::kIdcSource), std::string("*So&urce"));
      QVERIFY(dialog.Session().Model().HasCitations());
      QString caption;
      std::string page;
      WhenModal<notesui::CSourcesForDialog>([&](notesui::CSourcesForDialog* sources) {
        caption = sources->windowTitle();
        page = sources->model.Shown().pageText;
        Shoot(sources, "sources_for_marriage");
        sources->Control<QPushButton>(fw::kIdOk)->click();
      });
      QTest::mouseClick(dialog.GetControl(CMarriageDialog::kIdcSource), Qt::LeftButton);
      QVERIFY2(caption.endsWith(QStringLiteral("Tom Hale/Ann Ross")), qPrintable(caption));
      QCOMPARE(page, std::string("folio 9"));
      QCOMPARE(dialog.Session().Model().GetOwnFirstCitation(), citation);
      Shoot(&dialog, "marriage_source");
      // Gives the marriage a changed value to save. Afterwards the list of its citations must
      // still hold exactly the one stored before, neither dropped nor doubled.
      dialog.Control<QCheckBox>(CMarriageDialog::kIdcDivorced)->click();
      dialog.Control<QPushButton>(fw::kIdOk)->click();
    }
    ReleaseMarriageRef(node);
    std::vector<std::int32_t> chain;
    DbGetRinList(chain, db::kCitation, mrin, 'M');
    QCOMPARE(chain, std::vector<std::int32_t>{citation});
  }

  // View Sources is titled with the marriage; afterwards the So&urce caption
  // and the Sources picture show the marriage's citations as they are then.
  void marriageViewSourcesRefreshesTheSourcePictures() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t mrin = TomAndAnn();
    CMarriageNode* node = Marriage(mrin);
    {
      CMarriageDialog dialog(nullptr, node);
      QVERIFY(Show(&dialog));
      auto* sources = dialog.Control<QPushButton>(CMarriageDialog::kIdcSources);
      // Icons cannot be compared directly, so both states are drawn at the same size and compared
      // as images.
      const QImage without = sources->icon().pixmap(20, 20).toImage();
      QCOMPARE(dialog.GetControlText(CMarriageDialog::kIdcSource), std::string("So&urce"));
      // Citations the screen learns of without redrawing its buttons.
      dialog.Session().Model().SetOwnFirstCitation(7);
      QString viewed;
      WhenModal<notesui::CViewSourcesDialog>([&](notesui::CViewSourcesDialog* view) {
        viewed = view->windowTitle();
        view->Control<QPushButton>(fw::kIdOk)->click();
      });
      sources->click();
      QCOMPARE(viewed, QStringLiteral("View Sources for Marriage of Tom Hale and Ann Ross"));
      QCOMPARE(dialog.GetControlText(CMarriageDialog::kIdcSource), std::string("*So&urce"));
      QVERIFY(sources->icon().pixmap(20, 20).toImage() != without);
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
    }
    ReleaseMarriageRef(node);
  }

  // F7 opens the Character Map on the cell being edited and Shift+F7 the
  // Date Calculator, on both screens.
  void editingKeysOpenTheMapAndTheCalculator() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t husband = AddPerson("Hale", "Tom", 'M');
    const std::int32_t mrin =
        DbSetRelation(husband, AddPerson("Ross", "Ann", 'F'), db::kRelHusband, 0);
    CIndividualNode* person = Node(husband);
    CMarriageNode* marriage = Marriage(mrin);
    {
      // Both screens exist together and are shown in turn. Each one is hidden at the end of its
      // pass, so that the next can become the active window.
      CEditIndividualDialog individual(nullptr, person, nullptr, 0);
      CMarriageDialog couple(nullptr, marriage);
      struct Case {
        const char* name;
        QDialog* screen;
        CFieldListWidget* list;
        int row;
      };
      const Case cases[] = {{"individual", &individual, individual.List(), res::kIdsGivenName},
                            {"marriage", &couple, couple.List(), 7159}};
      for (const Case& c : cases) {
        QVERIFY(Show(c.screen));
        // The marriage id finds the date row, so 1 is added to reach the place. The given names
        // are a single row and need no offset.
        const int line = c.list->List().FindRowIndexById(c.row) + (c.row == 7159 ? 1 : 0);
        QVERIFY2(c.list->List().BeginEdit(1, line, true) == 1, c.name);
        auto* editor = dynamic_cast<CCellEditorBase*>(c.list->List().GetCurrentCell()->GetEditor());
        QVERIFY2(editor != nullptr, c.name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        QCoreApplication::processEvents();
        QVERIFY2(editor->Map() != nullptr && editor->Map()->isVisible(), c.name);
        Shoot(c.screen, c.name == std::string("marriage") ? "marriage_f7" : "individual_f7");
        // Esc must close only the map. The cell stays open behind it, and the Shift+F7 sent next
        // depends on that cell having the focus again.
        QTest::keyClick(editor->Map(), Qt::Key_Escape);
        QVERIFY(!editor->Map()->isVisible());
        bool calculator = false;
        // The calculator is modal, unlike the map, so its handler is armed before the key is sent;
        // the key press returns only after the handler has rejected the dialog.
        WhenModal<CDateCalculatorDialog>([&calculator](CDateCalculatorDialog* d) {
          calculator = true;
          d->reject();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7, Qt::ShiftModifier);
        QVERIFY2(calculator, c.name);
        c.screen->hide();
      }
      individual.Control<QPushButton>(fw::kIdCancel)->click();
      couple.Control<QPushButton>(fw::kIdCancel)->click();
    }
    person->Release();
    ReleaseMarriageRef(marriage);
  }

  // Alt+N, Alt+R and Alt+A, the mnemonics of Notes, Sources and Address,
  // open their dialogs (on Edit Marriage Alt+N and Alt+R).
  void buttonKeysOpenTheirDialogs() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t mrin = TomAndAnn();
    CMarriageRecord record;
    QCOMPARE(family::Read(record, mrin), 1);
    // The husband's number is taken from the marriage record, because TomAndAnn returns only the
    // marriage's.
    CIndividualNode* person = Node(record.husband);
    CMarriageNode* marriage = Marriage(mrin);
    {
      CEditIndividualDialog individual(nullptr, person, nullptr, 0);
      CMarriageDialog couple(nullptr, marriage);
      // The expected dialog is given as the class name Qt reports, namespace included, so one loop
      // can check different dialog types.
      struct Case {
        QDialog* screen;
        Qt::Key key;
        const char* dialog;
      };
      const Case cases[] = {{&individual, Qt::Key_N, "notesui::CNotesDialog"},
                            {&individual, Qt::Key_R, "notesui::CViewSourcesDialog"},
                            {&individual, Qt::Key_A, "editui::CContactInfoDialog"},
                            {&couple, Qt::Key_N, "notesui::CNotesDialog"},
                            {&couple, Qt::Key_R, "notesui::CViewSourcesDialog"}};
      for (const Case& c : cases) {
        QVERIFY(Show(c.screen));
        QString opened;
        // A mnemonic clicks its button after a short delay.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
          QWidget* modal = QApplication::activeModalWidget();
          // The screen itself is skipped, so that only a window opened on top of it counts.
          // Without a match the timer keeps looking until the wait below gives up.
          if (modal == nullptr || modal == c.screen) return;
          poll.stop();
          opened = QString::fromLatin1(modal->metaObject()->className());
          static_cast<QDialog*>(modal)->reject();
        });
        poll.start(5);
        QTest::keyClick(c.screen, c.key, Qt::AltModifier);
        QTRY_COMPARE(opened, QString::fromLatin1(c.dialog));
        c.screen->hide();
      }
      individual.Control<QPushButton>(fw::kIdCancel)->click();
      couple.Control<QPushButton>(fw::kIdCancel)->click();
    }
    person->Release();
    ReleaseMarriageRef(marriage);
  }

  // One marriage goes through three stages: left by Cancel with and without the ZEL rows, saved
  // after a Cancel that was itself cancelled, and finally deleted. Each stage starts from what the
  // one before left in the file.
  void marriageSaveCancelAndDelete() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t husband = AddPerson("Hale", "Tom", 'M');
    const std::int32_t wife = AddPerson("Ross", "Ann", 'F');
    const std::int32_t mrin = DbSetRelation(husband, wife, db::kRelHusband, 0);
    QVERIFY(mrin > 0);
    for (const bool zel : {true, false}) {
      EditEnvironment().options.showZel = zel;
      CMarriageNode* node = Marriage(mrin);
      {
        CMarriageDialog dialog(nullptr, node);
        QVERIFY(Show(&dialog));
        QCOMPARE(dialog.GetControlText(CMarriageDialog::kIdcHusband), std::string("Tom Hale"));
        QCOMPARE(dialog.GetControlText(CMarriageDialog::kIdcMrin), "MRIN: " + std::to_string(mrin));
        QCOMPARE(dialog.BuildMarriageTitle(), std::string("Marriage of Tom Hale and Ann Ross"));
        Shoot(&dialog, zel ? "marriage_zel" : "marriage_nozel");
        // Divorced alone is no change: Cancel ends without a question.
        dialog.Control<QCheckBox>(CMarriageDialog::kIdcDivorced)->click();
        dialog.Control<QPushButton>(fw::kIdCancel)->click();
        QCOMPARE(dialog.result(), int(fw::kIdCancel));
        QVERIFY(boxes.Calls().empty());
      }
      ReleaseMarriageRef(node);
    }
    CMarriageRecord stored;
    QCOMPARE(family::Read(stored, mrin), 1);
    // Divorced was ticked in both passes above and then cancelled, so the stored status must not
    // have become 'D'.
    QVERIFY(stored.status != 'D');

    // A typed place asks on Cancel; Cancel to the question keeps it open,
    // then Save writes it.
    CMarriageNode* node = Marriage(mrin);
    {
      CMarriageDialog dialog(nullptr, node);
      QVERIFY(Show(&dialog));
      TypeInto(dialog.List(), 7159, "Leeds", 1);
      // Queued before the button is pressed, because the fake box answers as soon as it is asked.
      // This Cancel refuses to leave, so the typed place has to survive until OK.
      boxes.QueueAnswer(plat::kIdCancel);
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
      QCOMPARE(boxes.Calls().back().text, std::string("Do you want to save your changes?"));
      QVERIFY(dialog.isVisible());
      dialog.Control<QCheckBox>(CMarriageDialog::kIdcDivorced)->click();
      dialog.Control<QPushButton>(fw::kIdOk)->click();
      QCOMPARE(dialog.result(), int(fw::kIdOk));
    }
    ReleaseMarriageRef(node);
    QCOMPARE(family::Read(stored, mrin), 1);
    QCOMPARE(stored.marriage.place[0], std::string("Leeds"));
    QCOMPARE(stored.status, 'D');

    node = Marriage(mrin);
    {
      CMarriageDialog dialog(nullptr, node);
      QVERIFY(Show(&dialog));
      boxes.QueueAnswer(plat::kIdOk);
      dialog.Control<QPushButton>(CMarriageDialog::kIdcDelete)->click();
      // A deleted marriage has nothing to save, so the screen ends with the Cancel result;
      // IsDeleted is what tells this apart from an ordinary Cancel. The dialog has given up its
      // node, but the test still holds a reference of its own to release.
      QCOMPARE(dialog.result(), int(fw::kIdCancel));
      QVERIFY(dialog.IsDeleted());
      QVERIFY(dialog.Node() == nullptr);
    }
    ReleaseMarriageRef(node);
    QVERIFY(family::Read(stored, mrin) != 1);
    std::vector<std::int32_t> marriages;
    // Asks from the wife's side, so a marriage record that was deleted while still linked from a
    // spouse would be noticed.
    DbGetRelationList(marriages, db::kRelSpouses, 0, wife, 0);
    QVERIFY(marriages.empty());
  }

  // Each way of leaving Edit Individual and Edit Marriage without saving
  // (Esc, the window's close button, Cancel answered No, Save with the edit
  // password refused) after a changed field, a changed place of a user event,
  // a removed user event, an added user event (with its date, place and a
  // citation made in Sources for), a name new to the file confirmed with
  // Verify new names on, or (ZEL shown) the citation button of the Sealing to
  // Parents of a person without parents pressed with the password refused,
  // leaves every byte of the family file as it was.
  void leavingWithoutSavingWritesNothing() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::int32_t husband = AddPerson("Hale", "Tom", 'M');
    const std::int32_t wife = AddPerson("Ross", "Ann", 'F');
    const std::int32_t mrin = DbSetRelation(husband, wife, db::kRelHusband, 0);
    QVERIFY(mrin > 0);
    // Gives the person and the marriage one census event each, with a place but no date. The event
    // is added first to get its number and then linked to its owner. The changes to an event's
    // place and its removal work on these events.
    for (const auto& [owner, kind] :
         {std::pair{husband, db::kOwnerIndividual}, std::pair{mrin, db::kOwnerMarriage}}) {
      CEventTypeRecord type;
      type.title = "Census";
      type.ownerKind = kind;
      type.dateKind = 1;
      CUserEventRecord event(owner, kind, DbAddRecord(db::kEventType, 0, &type), 0);
      event.GetEvent()->place[0] = "Goteborg";
      const auto number = static_cast<std::int32_t>(family::Add(event, 0));
      QVERIFY(number > 0);
      QVERIFY(DbLinkRecord(number, db::kUserEvent, owner, kind) > 0);
    }
    CSourceRecord shipList;
    shipList.title = "Ship list";
    QVERIFY(DbAddRecord(db::kSource, 1, &shipList) > 0);
    enum Change { kField, kEventPlace, kEventRemoved, kEventAdded, kNewName, kSealingCitation };
    enum Way { kEscape, kCloseButton, kCancelNo, kSaveRefused };
    // Indexed by the enum values above, so the order of the strings must follow the order of the
    // enumerators. They name the failing combination in each check.
    const char* const changes[] = {"field",         "event place", "event removed",
                                   "event added",   "new name",    "sealing citation"};
    const char* const ways[] = {"Esc", "close button", "Cancel, No", "Save, password refused"};
    const std::string path = dir->File("family.orv");
    // Six changes by four ways make 24 passes for the individual; without the sealing citation the
    // marriage has 20. The passes share one file, which works only because each must leave it
    // unchanged.
    for (const bool marriage : {false, true})
      for (const Change change :
           {kField, kEventPlace, kEventRemoved, kEventAdded, kNewName, kSealingCitation})
        for (const Way way : {kEscape, kCloseButton, kCancelNo, kSaveRefused}) {
          // The sealing to parents is the individual's.
          if (marriage && change == kSealingCitation) continue;
          const QByteArray what = QByteArray(marriage ? "marriage, " : "individual, ") +
                                  changes[change] + ", " + ways[way];
          DbFlush();
          const std::string before = ReadAll(path);
          boxes.Clear();
          // On for the new name alone. In the other passes a word such as "Malmo" could raise the
          // question too, and its box would use up an answer queued for a later one.
          EditEnvironment().options.verifyNew = change == kNewName;
          EditEnvironment().options.showZel = true;
          // The running program with an edit password not given, from the
          // step that asks it on.
          std::optional<CKorApp> app;
          // Does nothing the second time, since a refused sealing citation followed by a refused
          // Save calls it twice. The app is created this late so that the steps before run without
          // a password, and it ends with the pass.
          const auto refusing = [&app] {
            if (app) return;
            app.emplace();
            app->m_options.password = "Oak";
            app->m_editGate = {};
          };
          int asked = 0;
          CIndividualNode* person = marriage ? nullptr : Node(husband);
          CMarriageNode* couple = marriage ? Marriage(mrin) : nullptr;
          {
            Screen screen = OpenScreen(person, couple);
            auto& individualDialog = screen.individual;
            auto& marriageDialog = screen.marriage;
            fw::CDialogBase* dialog = screen.dialog;
            CFieldListWidget* list = screen.list;
            QVERIFY2(Show(dialog), what);
            const int heading = list->List().FindRowIndexById(res::kIdsOtherEvents);
            QVERIFY2(heading >= 0, what);
            if (change == kField) {
              if (marriage)
                TypeInto(list, 7159, "Malmo", 1);
              else
                TypeInto(list, res::kIdsSurname, "Lund");
            } else if (change == kNewName) {
              boxes.QueueAnswer(plat::kIdYes);  // Is this name correct?
              if (marriage)
                TypeInto(list, 7159, "Quintillaby", 1);
              else
                TypeInto(list, res::kIdsGivenName, "Quintilla");
              QVERIFY2(boxes.Calls().size() == 1, what);
            } else if (change == kSealingCitation) {
              // Tom has no parents: the button would make a family link.
              const int line = list->List().FindRowIndexById(res::kIdsSealingToParents);
              QVERIFY2(line >= 0, what);
              refusing();
              WhenModal<CPasswordDialog>([&asked](CPasswordDialog* password) {
                ++asked;
                password->reject();
              });
              boxes.QueueAnswer(plat::kIdOk);  // not authorized
              individualDialog->OnRowCitations(line + 1, 0);
              QVERIFY2(asked == 1, what);
              QVERIFY2(boxes.Calls().back().text == res::LoadString(res::kIdsNotAuthorized), what);
            } else if (change == kEventPlace) {
              TypeInto(list, res::kIdsOtherEvents, "Malmo", 2);
            } else if (change == kEventAdded) {
              WhenModal<CSelectEventDialog>([](CSelectEventDialog* select) {
                select->Control<QPushButton>(fw::kIdOk)->click();
              });
              if (marriage)
                marriageDialog->OnNewEvent();
              else
                individualDialog->OnNewEvent();
              // The new event's rows: date (current), place, then the one
              // with the citation button.
              const int line = list->List().GetCurrentLine();
              // The census event already fills the three rows under the heading, so the new event
              // must start below heading + 3.
              QVERIFY2(line > heading + 3, what);
              const CEventObject* event = list->List().GetRowObject(line)->GetLinked();
              QVERIFY2(event != nullptr, what);
              // The button row must belong to the same event as the date row. Otherwise the
              // citation made below would go to the census event.
              QVERIFY2(list->List().GetRowObject(line + 2)->GetLinked() == event, what);
              // TypeInto counts from the heading, so the absolute line is turned into an offset.
              // With the heading at 40 and the new event at 44, the date uses 4 and the place 5,
              // while the citation button is row 46.
              TypeInto(list, res::kIdsOtherEvents, "1 May 1921", line - heading);
              TypeInto(list, res::kIdsOtherEvents, "Malmo", line + 1 - heading);
              const int cited = CiteWithFirstSource(
                  [&] {
                    return marriage ? marriageDialog->OnRowCitations(line + 2, 0)
                                    : individualDialog->OnRowCitations(line + 2, 0);
                  },
                  "p. 12");
              QVERIFY2(cited == 1, what);
            } else {
              // Removal works on the event of the current row, so the census event's first row is
              // opened before the handler is called. It is the only event, which is why the
              // heading must disappear afterwards.
              list->List().BeginEdit(1, heading + 1, true);
              boxes.QueueAnswer(plat::kIdYes);
              if (marriage)
                marriageDialog->OnRemoveEvent();
              else
                individualDialog->OnRemoveEvent();
              QVERIFY2(list->List().FindRowIndexById(res::kIdsOtherEvents) < 0, what);
            }
            // The refusal is told first; the question after it is answered No.
            if (way == kSaveRefused) boxes.QueueAnswer(plat::kIdOk);
            boxes.QueueAnswer(plat::kIdNo);
            if (way == kSaveRefused) {
              refusing();
              // The sealing citation pass has already been asked for the password once, so the
              // check looks for one more and not for a total of one.
              const int askedBefore = asked;
              WhenModal<CPasswordDialog>([&asked](CPasswordDialog* password) {
                ++asked;
                password->reject();
              });
              dialog->Control<QPushButton>(fw::kIdOk)->click();
              QVERIFY2(asked == askedBefore + 1, what);
              QVERIFY2(boxes.Calls().back().text == res::LoadString(res::kIdsNotAuthorized), what);
              // A refused marriage stays open until it is left.
              if (dialog->isVisible()) dialog->Control<QPushButton>(fw::kIdCancel)->click();
            } else if (way == kEscape) {
              // The first Esc goes to the widget with the focus, which may be an open cell. If
              // that leaves the screen up, a second Esc goes to the screen itself.
              QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
              QTest::keyClick(focus, Qt::Key_Escape);
              if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
            } else if (way == kCloseButton) {
              dialog->close();
            } else {
              dialog->Control<QPushButton>(fw::kIdCancel)->click();
            }
            QVERIFY2(!dialog->isVisible(), what);
            // A refused button changed nothing on the screen: nothing to ask.
            if ((way != kSaveRefused || marriage) && change != kSealingCitation)
              QVERIFY2(boxes.Calls().back().text == "Do you want to save your changes?", what);
          }
          // Exactly one of the two nodes was made in this pass. It is released after the dialog
          // that used it has been destroyed.
          if (person) person->Release();
          if (couple) ReleaseMarriageRef(couple);
          DbFlush();
          QVERIFY2(ReadAll(path) == before, what);
        }
  }

  // Each way of leaving Edit Individual and Edit Marriage while a cell's
  // editor is still open (Esc in it, the window's close button, Cancel),
  // after another change: Yes to "Do you want to save your changes?" stores
  // what the screen shows, the open cell's text with the other change, as
  // Save does; No leaves every byte of the family file as it was.
  void leavingWithACellStillBeingEditedStoresItOnYes() {
    // Two screens, three ways of leaving and two answers make twelve passes. In each, one field is
    // changed and left while a second is still open, so the two values travel different ways to
    // the save.
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    enum Way { kEscape, kCloseButton, kCancel };
    const char* const ways[] = {"Esc", "close button", "Cancel"};
    const std::string path = dir->File("family.orv");
    for (const bool marriage : {false, true})
      for (const Way way : {kEscape, kCloseButton, kCancel})
        for (const int answer : {int{plat::kIdYes}, int{plat::kIdNo}}) {
          const QByteArray what = QByteArray(marriage ? "marriage, " : "individual, ") +
                                  ways[way] + (answer == plat::kIdYes ? ", Yes" : ", No");
          // A new couple is made for each pass, because a pass answered Yes changes the file. The
          // snapshot is taken after the couple has been stored.
          const std::int32_t husband = AddPerson("Hale", "Tom", 'M');
          const std::int32_t mrin =
              DbSetRelation(husband, AddPerson("Ross", "Ann", 'F'), db::kRelHusband, 0);
          QVERIFY2(mrin > 0, what);
          DbFlush();
          const std::string before = ReadAll(path);
          boxes.Clear();
          CIndividualNode* person = marriage ? nullptr : Node(husband);
          CMarriageNode* couple = marriage ? Marriage(mrin) : nullptr;
          {
            Screen screen = OpenScreen(person, couple);
            fw::CDialogBase* dialog = screen.dialog;
            CFieldListWidget* list = screen.list;
            QVERIFY2(Show(dialog), what);
            int placeLine = -1;
            if (marriage) {
              TypeInto(list, 7159, "2 Jun 1820");
              placeLine = list->List().FindRowIndexById(7159) + 1;
            } else {
              TypeInto(list, res::kIdsNickname, "Tommy");
              // The christening's rows: its date, then its place.
              const CEventObject* christening =
                  screen.individual->Session().Model().GetChristeningEvent();
              // The place row is found through the event object its rows are linked to. The first
              // linked row is the date, so the place is the next one; the loop stops as soon as
              // placeLine is set.
              for (int line = 0; line < list->List().GetLineCount() && placeLine < 0; ++line)
                if (list->List().GetRowObject(line)->GetLinked() == christening)
                  placeLine = line + 1;
            }
            QVERIFY2(placeLine > 0, what);
            QVERIFY2(list->List().BeginEdit(1, placeLine, true) == 1, what);
            auto* editor =
                dynamic_cast<QWidget*>(list->List().GetCurrentCell()->GetEditor());
            QVERIFY2(editor != nullptr, what);
            // The keys go to the editor and no Tab follows, so "Borgholm" exists only in the open
            // cell when the screen is left.
            QTest::keyClicks(editor, QStringLiteral("Borgholm"));
            boxes.QueueAnswer(answer);
            if (way == kEscape)
              QTest::keyClick(editor, Qt::Key_Escape);
            else if (way == kCloseButton)
              dialog->close();
            else
              dialog->Control<QPushButton>(fw::kIdCancel)->click();
            QVERIFY2(!dialog->isVisible(), what);
            QVERIFY2(boxes.Calls().back().text == "Do you want to save your changes?", what);
          }
          if (person) person->Release();
          if (couple) ReleaseMarriageRef(couple);
          DbFlush();
          if (answer == plat::kIdNo) {
            QVERIFY2(ReadAll(path) == before, what);
          } else if (marriage) {
            CMarriageRecord stored;
            QCOMPARE(family::Read(stored, mrin), 1);
            QVERIFY2(stored.marriage.place[0] == "Borgholm",
                     what + " " + stored.marriage.place[0].c_str());
            // Checks the field that was typed and left first: "2 Jun 1820" must be stored along
            // with the place from the open cell.
            QVERIFY2(stored.marriage.date.FormatYear() == "1820", what);
          } else {
            CIndividualRecord stored;
            QCOMPARE(family::Read(stored, husband), 1);
            QVERIFY2(stored.christening.place[0] == "Borgholm",
                     what + " " + stored.christening.place[0].c_str());
            QVERIFY2(stored.Nickname() == "Tommy", what);
          }
        }
  }

  // A text typed into a cell still open is a change of its own: Esc or
  // Cancel ask "Do you want to save your changes?" as the same edit does
  // once the cell is left; Yes stores it, No leaves the file as it was,
  // Cancel keeps the screen with the text. A cell opened and left as it was
  // asks nothing.
  void aTextTypedIntoTheOpenCellAsksOnLeaving() {
    // Sixteen passes: two screens, Esc or Cancel, and four answers. Here the open cell holds the
    // only change, so the screen has to look into the editor to know that there is anything to ask
    // about.
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    const std::string path = dir->File("family.orv");
    for (const bool marriage : {false, true})
      for (const bool esc : {true, false})
        for (const int answer : {int{plat::kIdYes}, int{plat::kIdNo}, int{plat::kIdCancel}, 0}) {
          const QByteArray what = QByteArray(marriage ? "marriage, " : "individual, ") +
                                  (esc ? "Esc, " : "Cancel, ") + QByteArray::number(answer);
          // Some passes save, so each gets its own couple and its own snapshot of the file.
          const NewCouple made = MarryAnew(path);
          QVERIFY2(made.mrin > 0, what);
          const std::int32_t husband = made.husband, mrin = made.mrin;
          const std::string& before = made.before;
          boxes.Clear();
          CIndividualNode* person = marriage ? nullptr : Node(husband);
          CMarriageNode* couple = marriage ? Marriage(mrin) : nullptr;
          const char* typed = marriage ? "2 Jun 1820" : "Tommy";
          {
            Screen screen = OpenScreen(person, couple);
            fw::CDialogBase* dialog = screen.dialog;
            CFieldListWidget* list = screen.list;
            QVERIFY2(Show(dialog), what);
            const int line =
                list->List().FindRowIndexById(marriage ? 7159 : int{res::kIdsNickname});
            QVERIFY2(list->List().BeginEdit(1, line, true) == 1, what);
            auto* editor = dynamic_cast<QWidget*>(list->List().GetCurrentCell()->GetEditor());
            QVERIFY2(editor != nullptr, what);
            // Answer 0: the cell left as it was.
            if (answer != 0) QTest::keyClicks(editor, QString::fromLatin1(typed));
            // Nothing is queued for answer 0, because an untouched cell must raise no question at
            // all.
            if (answer != 0) boxes.QueueAnswer(answer);
            if (esc)
              QTest::keyClick(editor, Qt::Key_Escape);
            else
              dialog->Control<QPushButton>(fw::kIdCancel)->click();
            if (answer == 0) {
              QVERIFY2(boxes.Calls().empty(), what);
              QVERIFY2(!dialog->isVisible(), what);
            } else {
              QVERIFY2(!boxes.Calls().empty(), what);
              QVERIFY2(boxes.Calls().back().text == "Do you want to save your changes?", what);
              // Only Cancel may keep the screen open; after Yes or No it must have closed.
              QCOMPARE(dialog->isVisible(), answer == plat::kIdCancel);
            }
            if (answer == plat::kIdCancel) {
              // The cell must still report its text as changed, or the next Cancel would end the
              // screen without a question. That second question is answered No, so this pass too
              // must leave the file as it was.
              QVERIFY2(list->List().CurrentEditChanged(), what);
              boxes.QueueAnswer(plat::kIdNo);
              dialog->Control<QPushButton>(fw::kIdCancel)->click();
              QVERIFY2(!dialog->isVisible(), what);
            }
          }
          if (person) person->Release();
          if (couple) ReleaseMarriageRef(couple);
          DbFlush();
          // Covers No, the untouched cell and Cancel followed by No. In these three cases the
          // bytes must equal the snapshot.
          if (answer != plat::kIdYes) {
            QVERIFY2(ReadAll(path) == before, what);
          } else if (marriage) {
            CMarriageRecord stored;
            QCOMPARE(family::Read(stored, mrin), 1);
            QVERIFY2(stored.marriage.date.FormatYear() == "1820", what);
          } else {
            CIndividualRecord stored;
            QCOMPARE(family::Read(stored, husband), 1);
            QVERIFY2(stored.Nickname() == "Tommy", what);
          }
        }
  }

 private:
  // Tom and Ann, married anew, and the family file's bytes then.
  struct NewCouple {
    // Both numbers start at 0, which the callers' test for a positive marriage number treats as
    // failure.
    std::int32_t husband = 0, mrin = 0;
    std::string before;
  };
  static NewCouple MarryAnew(const std::string& path) {
    NewCouple made;
    made.husband = AddPerson("Hale", "Tom", 'M');
    made.mrin = DbSetRelation(made.husband, AddPerson("Ross", "Ann", 'F'), db::kRelHusband, 0);
    // Without the flush the snapshot could miss the new couple, and the later comparison would
    // report their records as written by the screen.
    DbFlush();
    made.before = ReadAll(path);
    return made;
  }

  // Edit Marriage on couple, else Edit Individual on person, with its list.
  struct Screen {
    // OpenScreen fills one of the two owning pointers and leaves the other null. dialog and list
    // only point into that screen, so they are valid for as long as this object holds it.
    std::unique_ptr<CEditIndividualDialog> individual;
    std::unique_ptr<CMarriageDialog> marriage;
    fw::CDialogBase* dialog = nullptr;
    CFieldListWidget* list = nullptr;
  };
  static Screen OpenScreen(CIndividualNode* person, CMarriageNode* couple) {
    Screen screen;
    // A marriage node decides the screen even if a person is given too. The dialog lives on the
    // heap, so the plain pointers taken from it stay right when the result is moved to the caller.
    if (couple != nullptr) {
      screen.marriage = std::make_unique<CMarriageDialog>(nullptr, couple);
      screen.dialog = screen.marriage.get();
      screen.list = screen.marriage->List();
    } else {
      screen.individual = std::make_unique<CEditIndividualDialog>(nullptr, person, nullptr, 0);
      screen.dialog = screen.individual.get();
      screen.list = screen.individual->List();
    }
    return screen;
  }

  // Stores the smallest person the tests need and returns its number. The name goes into the
  // record as given, without passing the screen's checks, so no question is raised here.
  static std::int32_t AddPerson(const char* surname, const char* given, char sex) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = sex;
    return static_cast<std::int32_t>(family::Add(person, 0));
  }
  // Tom Hale married to Ann Ross: the marriage's number.
  static std::int32_t TomAndAnn() {
    // The order in which the two arguments are evaluated is not fixed, so a test must not assume
    // which spouse has the lower number.
    return DbSetRelation(AddPerson("Hale", "Tom", 'M'), AddPerson("Ross", "Ann", 'F'),
                         db::kRelHusband, 0);
  }
  // Builds a node from the stored record and takes one reference for the caller, who must call
  // Release after the dialog using it has gone. The number has to be that of a stored individual.
  static CIndividualNode* Node(std::int32_t rin) {
    CIndividualRecord record;
    family::Read(record, rin);
    CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
    node->AddRef();
    return node;
  }
  static CMarriageNode* Marriage(std::int32_t mrin) {
    CMarriageRecord record;
    family::Read(record, mrin);
    CMarriageNode* node = nullptr;
    // Storing through SetMarriageRef into a null pointer takes the caller's reference. It is given
    // back with ReleaseMarriageRef once the dialog has been destroyed.
    SetMarriageRef(node, CMarriageNode::New(record));
    return node;
  }
  // Also gives false when the entry is not in the menu, so a false alone does not prove that it is
  // disabled. The test that uses this also expects true later on, which shows that the entry
  // exists.
  static bool RemoveEnabled(CEditIndividualDialog& dialog) {
    for (QAction* action : dialog.OptionsMenu()->actions())
      if (action->text() == QStringLiteral("Remo&ve Event/Attribute")) return action->isEnabled();
    return false;
  }

  // Held by pointer so that cleanup can remove the directory between tests and init can make a new
  // one.
  std::unique_ptr<TempDir> dir;
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(EditScreensTest)
#include "editscreens_qtest.moc"
