// Parents of on small family files: make primary, spin, unlink, the
// relationship and its warning, a single family and a read-only file;
// screenshots when KORVANE_SHOTS names a folder.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "AddParentsDialog.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyLinkRecord.h"
#include "FindRecordDialog.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "KilledCalls.h"
#include "NotesDialogs.h"
#include "ParentsOfDialog.h"
#include "RecordAccess.h"
#include "SourceDialogs.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "UiTestSupport.h"

using namespace editui;
using List = std::vector<std::int32_t>;

namespace {

std::int32_t AddPerson(const char* surname, const std::string& given, char sex) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// The parents' MRINs in the child's stored chain order.
List StoredParents(std::int32_t child) {
  List links, out;
  DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, child, 0);
  for (std::int32_t n : links) {
    CFamilyLinkRecord link;
    if (DbGetRecord(n, db::kFamilyLink, &link) == 1) out.push_back(link.mrin);
  }
  return out;
}

// Shown on a writable or a read-only file, the password granted.
void Show(CParentsOfDialog& dialog, bool readOnly) {
  // The gate is set before the dialog is shown, so that showing it can already go by the read-only
  // answer. The first callback tells whether the file is read-only, the second grants the
  // password.
  dialog.gate = {[readOnly] { return readOnly; }, [] { return true; }};
  dialog.show();
  // Delivers the pending show and layout events, so that the visibility and height checks see the
  // finished window.
  QCoreApplication::processEvents();
}

// The parents' MRINs walked from the child's first link along the next
// numbers; empty when the walk does not come back to the first link.
List WalkedChain(std::int32_t child) {
  CIndividualRecord person;
  DbGetRecord(child, db::kIndividual, &person);
  const std::int32_t head = person.numbers[CIndividualRecord::kParentLink];
  List out;
  // The chain is a ring: with links 7 and 9, 7 leads to 9 and 9 back to 7, which ends the walk
  // with two marriages. The limit of ten stops a broken chain that circles without meeting its
  // head, such as 7, 9, 11, 9.
  for (std::int32_t n = head; n != 0 && out.size() < 10;) {
    CFamilyLinkRecord link;
    if (DbGetRecord(n, db::kFamilyLink, &link) != 1) return {};
    out.push_back(link.mrin);
    n = link.nextInParents;
    if (n == head) return out;
  }
  // Reached with head 0, where the child has no parents and out is empty, or when the walk ended
  // on a 0 or at the limit. The second case drops what was collected, so a broken ring cannot pass
  // for a good chain.
  return head == 0 ? out : List{};
}

// Reads the parents' marriage kept in the individual's own record, separately from the chain of
// links. The tests compare the two, since both must change together.
std::int32_t PrimaryParents(std::int32_t child) {
  CIndividualRecord person;
  DbGetRecord(child, db::kIndividual, &person);
  return person.numbers[CIndividualRecord::kParentsMrin];
}

}  // namespace

// Most tests make a child with MakeChild, act on a dialog and then read the file back through
// StoredParents, WalkedChain or PrimaryParents. Expected orders are written with mrins, whose
// index is the order in which the families were made.
class ParentsOfTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    file = std::make_unique<TempFamily>();
    QVERIFY(file->Opened());
  }
  // mrins must be emptied along with the file, as MakeChild only appends and the numbers mean
  // nothing in the next file.
  void cleanup() {
    file.reset();
    mrins.clear();
  }

  void relationshipItemsKeepTheirLetters() {
    const std::vector<RelationshipItem> withSealing = RelationshipItems(true);
    QCOMPARE(withSealing.size(), std::size_t(6));
    QCOMPARE(withSealing[0].text, std::string("Biological"));
    // Index 3 shows the difference between the two lists: it is 's' with sealing and 'c' without.
    // Code that picks an entry should therefore look up its letter, not a fixed index.
    QCOMPARE(withSealing[3].letter, 's');
    QCOMPARE(withSealing[5].text, std::string("Disproved"));
    QCOMPARE(withSealing[5].letter, 'd');
    const std::vector<RelationshipItem> without = RelationshipItems(false);
    QCOMPARE(without.size(), std::size_t(5));
    QCOMPARE(without[3].letter, 'c');
    QCOMPARE(without[3].text, std::string("Challenged"));
  }

  void reorderAndOkStoreTheChain() {
    const std::int32_t child = MakeChild(3);
    // The fake takes the place of the message box for this scope and records each call. Its empty
    // list at the end shows that neither the moves nor OK asked anything.
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CParentsOfDialog dialog(child, false);
    Show(dialog, false);
    auto* list = dialog.Control<QListWidget>(CParentsOfDialog::kIdcList);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Parents of Ann Child"));
    QCOMPARE(list->count(), 3);
    // A leading star marks the primary parents, a blank the others. The first line is the primary
    // one, so there is nothing to make primary while it is current.
    QVERIFY(list->item(0)->text().startsWith(QLatin1Char('*')));
    QVERIFY(!dialog.IsControlEnabled(CParentsOfDialog::kIdcMakePrimary));
    Shot(dialog, "parents_of");
    list->setCurrentRow(2);
    QVERIFY(dialog.IsControlEnabled(CParentsOfDialog::kIdcMakePrimary));
    // Row 2 goes to the top and stays current, giving families 2, 0, 1. The spin then moves it
    // down one, giving 0, 2, 1 with row 1 current, so family 0 is primary again when OK stores the
    // chain.
    dialog.MakePrimary();
    QVERIFY(list->item(0)->text().startsWith(QLatin1Char('*')));
    QVERIFY(list->item(1)->text().startsWith(QLatin1Char(' ')));
    QCOMPARE(list->currentRow(), 0);
    dialog.Spin(+1);
    QCOMPARE(list->currentRow(), 1);
    // Nothing is stored before OK.
    QCOMPARE(StoredParents(child), mrins);
    dialog.accept();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    QCOMPARE(StoredParents(child), (List{mrins[0], mrins[2], mrins[1]}));
    QCOMPARE(PrimaryParents(child), mrins[0]);
    QVERIFY(boxes.Calls().empty());
  }

  void notesOpenForTheIndividualAndMarkTheCaption() {
    const std::int32_t child = MakeChild(1);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CParentsOfDialog dialog(child, false);
    Show(dialog, false);
    QVERIFY(dialog.IsControlEnabled(CParentsOfDialog::kIdcNotes));
    QCOMPARE(dialog.GetControlText(CParentsOfDialog::kIdcNotes), std::string("N&otes"));
    bool seen = false;
    // This must be queued before the click, because the click opens a modal dialog and does not
    // return until that closes. The timer fires inside the modal loop, fills in the note and
    // presses OK.
    QTimer::singleShot(0, [&] {
      auto* notes = qobject_cast<notesui::CNotesDialog*>(QApplication::activeModalWidget());
      if (notes == nullptr) return;
      // Checks that the notes belong to this child and to the individual kind. If another window
      // is active the lambda returns first, and seen stays false for the check after the click.
      seen = notes->session.Rin() == child && notes->session.Kind() == 'I';
      notes->SetControlText(notesui::CNotesDialog::kIdcText, "Raised by an aunt.");
      notes->Control<QPushButton>(fw::kIdOk)->click();
    });
    dialog.Control<QPushButton>(CParentsOfDialog::kIdcNotes)->click();
    QVERIFY(seen);
    // The star goes in front of the whole caption and leaves the accelerator mark where it was.
    QCOMPARE(dialog.GetControlText(CParentsOfDialog::kIdcNotes), std::string("*N&otes"));
  }

  void sealingRowStoresOnOkAndItsSourcesButtonCitesTheLink() {
    const std::int32_t child = MakeChild(1);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CSourceRecord register_;
    register_.title = "Temple records";
    // The file needs one source, so that the selection dialog has a row 0 to pick.
    QVERIFY(DbAddRecord(db::kSource, 1, &register_) > 0);
    {
      // The scope destroys this dialog before the second one opens, so what the second shows has
      // been read back and not left over.
      CParentsOfDialog dialog(child, false);
      Show(dialog, false);
      QVERIFY(dialog.GetControl(CParentsOfDialog::kIdcSealingDate)->isVisible());
      QCOMPARE(dialog.GetControlText(CParentsOfDialog::kIdcSealingSources), std::string("S"));
      dialog.Control<QLineEdit>(CParentsOfDialog::kIdcSealingDate)
          ->setText(QStringLiteral("4 Jun 1925"));
      dialog.Control<QComboBox>(CParentsOfDialog::kIdcSealingTemple)
          ->setEditText(QStringLiteral("LOGAN"));
      // "S": a citation made in Sources for (its source picked first, as
      // the link has none) hangs on the family link.
      std::int32_t owner = 0;
      char letter = 0;
      // Two modal dialogs come one after the other, the source selection and then Sources for, so
      // a repeating timer handles whichever is active. A single shot would reach only the first.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* pick = qobject_cast<notesui::CSelectSourceDialog*>(modal)) {
          pick->Control<QListWidget>(notesui::CSelectSourceDialog::kIdcList)->setCurrentRow(0);
          pick->Control<QPushButton>(fw::kIdOk)->click();
        } else if (auto* sources = qobject_cast<notesui::CSourcesForDialog*>(modal)) {
          // Stopped before the dialog is filled in and closed, so the timer cannot come back to
          // this same dialog.
          poll.stop();
          owner = sources->model.Shown().ownerNumber;
          letter = sources->model.Shown().ownerLetter;
          sources->SetControlText(notesui::CSourcesForDialog::kIdcPage, "book 4");
          sources->Control<QPushButton>(fw::kIdOk)->click();
        }
      });
      poll.start(10);
      dialog.Control<QPushButton>(CParentsOfDialog::kIdcSealingSources)->click();
      QCOMPARE(letter, 'p');
      // The citation's owner is the number of the family link, not that of the child or the
      // marriage. Its owner letter is 'p'.
      QCOMPARE(owner, dialog.Links().Link(0).linkNumber);
      QCOMPARE(dialog.GetControlText(CParentsOfDialog::kIdcSealingSources), std::string("*S"));
      Shot(dialog, "parents_of_sealing");
      dialog.accept();
    }
    CParentsOfDialog again(child, false);
    Show(again, false);
    QCOMPARE(again.Control<QComboBox>(CParentsOfDialog::kIdcSealingTemple)->currentText(),
             QStringLiteral("LOGAN"));
    // The date is only checked to be there, not for its wording, while the temple must come back
    // exactly as entered.
    QVERIFY(!again.Control<QLineEdit>(CParentsOfDialog::kIdcSealingDate)->text().isEmpty());
    QCOMPARE(again.GetControlText(CParentsOfDialog::kIdcSealingSources), std::string("*S"));
    QVERIFY(boxes.Calls().empty());
  }

  // One, two and three parent families, with ZEL data shown and hidden:
  // the steps on screen, then OK; the stored chain is in the new order and
  // closes on its first link, which gives the primary parents, and the
  // in-memory individual follows.
  void everyFamilyCountWithAndWithoutZel() {
    struct Step {
      char what;  // 'c' select row, 'p' make primary, 's' spin by arg, 'u' unlink
      int arg;
    };
    struct Case {
      int families;
      std::vector<Step> steps;
      std::vector<int> order;  // indexes into the families made
    };
    // The third case in full: families 0, 1, 2; row 2 made primary gives 2, 0, 1; the spin down
    // gives 0, 2, 1; unlinking row 2, which is family 1, leaves 0, 2. The fourth case ends with a
    // spin up on the first row, which must change nothing.
    const Case cases[] = {
        {1, {{'c', 0}, {'u', 0}}, {}},
        {2, {{'c', 1}, {'p', 0}, {'c', 1}, {'u', 0}}, {1}},
        {3, {{'c', 2}, {'p', 0}, {'s', +1}, {'c', 2}, {'u', 0}}, {0, 2}},
        {3, {{'c', 1}, {'s', +1}, {'c', 0}, {'s', -1}}, {0, 2, 1}},
    };
    // The options are global, so the loop changes a copy of them and the saved value is put back
    // after the last case.
    const NodeOptions saved = GetNodeOptions();
    for (const bool zel : {true, false}) {
      NodeOptions options = saved;
      options.showZel = zel;
      SetNodeOptions(options);
      for (const Case& c : cases) {
        const QString what = QStringLiteral("%1 families, ZEL %2").arg(c.families).arg(zel);
        // init and cleanup run once for the whole function, not for each case. Without this, the
        // indexes in order would point at the families of the case before.
        mrins.clear();
        const std::int32_t child = MakeChild(c.families);
        CIndividualRecord record;
        QCOMPARE(DbGetRecord(child, db::kIndividual, &record), 1);
        CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
        // The test holds its own reference, so the node can still be read after the dialog is
        // gone. The Release at the end of the case gives it back.
        node->AddRef();
        plat::FakeMessageBox boxes;
        plat::ScopedMessageBox scoped{&boxes};
        {
          CParentsOfDialog dialog(child, false, nullptr, node);
          Show(dialog, false);
          auto* list = dialog.Control<QListWidget>(CParentsOfDialog::kIdcList);
          auto* relation = dialog.Control<QComboBox>(CParentsOfDialog::kIdcRelation);
          // Sealing data follows the option in two places that must agree: the date field is
          // visible, and the relationship list has its 's' entry, only when the option is on.
          QVERIFY2(dialog.GetControl(CParentsOfDialog::kIdcSealingDate)->isVisible() == zel,
                   qPrintable(what));
          QVERIFY2((relation->findData(int('s')) >= 0) == zel, qPrintable(what));
          for (const Step& step : c.steps) {
            switch (step.what) {
              case 'c':
                list->setCurrentRow(step.arg);
                // Make Primary is offered for any row but the first, which is the primary one
                // already.
                QVERIFY2(
                    dialog.IsControlEnabled(CParentsOfDialog::kIdcMakePrimary) == (step.arg > 0),
                    qPrintable(what));
                break;
              case 'p':
                dialog.MakePrimary();
                break;
              case 's':
                dialog.Spin(step.arg);
                break;
              case 'u':
                // The answer has to be waiting before the call, as Unlink asks its question and
                // acts on the reply before it returns.
                boxes.QueueAnswer(plat::kIdYes);
                dialog.Unlink();
                break;
            }
          }
          dialog.accept();
          QCOMPARE(dialog.result(), int(fw::kIdOk));
        }
        List expected;
        for (int i : c.order) expected.push_back(mrins[i]);
        QCOMPARE(StoredParents(child), expected);
        // The same order is checked by two routes: the list the database gives, and the next
        // numbers followed link by link. The second also shows that the ring closes on the link
        // named in the individual's record.
        QCOMPARE(WalkedChain(child), expected);
        // With the last family unlinked there is no front element, and 0 stands for no primary
        // parents.
        const std::int32_t primary = expected.empty() ? 0 : expected.front();
        QCOMPARE(PrimaryParents(child), primary);
        // The record is read again because the first copy was taken before the dialog changed the
        // links. The node's values are compared with this later state.
        CIndividualRecord stored;
        QCOMPARE(DbGetRecord(child, db::kIndividual, &stored), 1);
        QCOMPARE(node->GetLinks()->parentsMrin, primary);
        QCOMPARE(node->GetLinks()->parentLink, stored.numbers[CIndividualRecord::kParentLink]);
        QCOMPARE(int(node->GetLinks()->parentFamilyCount), int(expected.size()));
        node->Release();
      }
    }
    SetNodeOptions(saved);
  }

  // The parents the views show for the individual are the current line.
  void theShownParentsAreCurrent() {
    const std::int32_t child = MakeChild(3);
    CIndividualRecord record;
    QCOMPARE(DbGetRecord(child, db::kIndividual, &record), 1);
    CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
    node->AddRef();
    // Row 0 is tested with no chosen parents, a 0 in the node, where the dialog falls back to the
    // first line. Row 2 is tested with the marriage of the third family set as the chosen one.
    const int expected[] = {0, 2};
    for (int row : expected) {
      node->GetLinks()->chosenParentsMrin = row == 0 ? 0 : mrins[row];
      CParentsOfDialog dialog(child, false, nullptr, node);
      Show(dialog, false);
      QCOMPARE(dialog.Links().Current(), row);
      QCOMPARE(dialog.Control<QListWidget>(CParentsOfDialog::kIdcList)->currentRow(), row);
      dialog.reject();
    }
    node->Release();
  }

  void unlinkAsksAndTheLastClearsThePrimaryParents() {
    const std::int32_t child = MakeChild(2);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CParentsOfDialog dialog(child, false);
    Show(dialog, false);
    // Three questions in turn: No leaves both families, the first Yes removes the first and makes
    // the second primary, and the next Yes empties the chain. The file is read after each one
    // without OK, because Unlink writes at once.
    boxes.QueueAnswer(plat::kIdNo);
    dialog.Unlink();
    QCOMPARE(StoredParents(child), mrins);
    boxes.QueueAnswer(plat::kIdYes);
    dialog.Unlink();
    QCOMPARE(StoredParents(child), (List{mrins[1]}));
    QCOMPARE(PrimaryParents(child), mrins[1]);
    // The one line left is the first and so the primary one, which leaves Make Primary nothing to
    // do.
    QVERIFY(!dialog.IsControlEnabled(CParentsOfDialog::kIdcMakePrimary));
    boxes.QueueAnswer(plat::kIdYes);
    dialog.Unlink();
    QVERIFY(StoredParents(child).empty());
    QCOMPARE(PrimaryParents(child), 0);
    // The unlinks are already in the file, so there is nothing left for Cancel to take back.
    // Unlink is off too, as the list is empty.
    QVERIFY(!dialog.IsControlEnabled(fw::kIdCancel));
    QVERIFY(!dialog.IsControlEnabled(CParentsOfDialog::kIdcUnlink));
    QCOMPARE(boxes.Calls().size(), std::size_t(3));
    QCOMPARE(boxes.Calls()[0].text,
             std::string("This will unlink this child from the family.\nDo you want to continue?"));
  }

  void aSecondBiologicalFamilyWarnsAndAChangeIsAskedOnLeaving() {
    const std::int32_t child = MakeChild(2);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CParentsOfDialog dialog(child, false);
    Show(dialog, false);
    auto* list = dialog.Control<QListWidget>(CParentsOfDialog::kIdcList);
    auto* combo = dialog.Control<QComboBox>(CParentsOfDialog::kIdcRelation);
    list->setCurrentRow(1);
    // The test needs a second family that does not start as biological, otherwise choosing 'b'
    // would be no change and would give no warning.
    QVERIFY(dialog.Links().Link(1).firstParentRelation != 'b');
    combo->setCurrentIndex(combo->findData(int('b')));
    // Setting the index from code does not make a combo box emit activated, so the dialog's
    // handler is called directly after it.
    dialog.ChooseRelationship('b');
    QCOMPARE(boxes.Calls().size(), std::size_t(1));
    QCOMPARE(boxes.Calls()[0].text, std::string("Warning: You have given this individual more "
                                                "than one biological father and/or mother."));
    // The choice stays; leaving the line asks to save it.
    boxes.QueueAnswer(plat::kIdYes);
    list->setCurrentRow(0);
    QCOMPARE(boxes.Calls().size(), std::size_t(2));
    CFamilyLinkRecord stored;
    // Read from the file while the dialog is still open: the Yes on leaving the line has stored
    // the relationship without waiting for OK.
    QCOMPARE(DbGetRecord(dialog.Links().Link(1).linkNumber, db::kFamilyLink, &stored), 1);
    QCOMPARE(stored.firstParentRelation, 'b');
    dialog.reject();
  }

  // The warning comes with a change of the choice: picking the entry the
  // combo already shows, also after the line moved with what was typed for
  // it, warns no more.
  void theSecondBiologicalWarningComesOncePerChange() {
    const std::int32_t child = MakeChild(2);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CParentsOfDialog dialog(child, false);
    Show(dialog, false);
    auto* list = dialog.Control<QListWidget>(CParentsOfDialog::kIdcList);
    auto* combo = dialog.Control<QComboBox>(CParentsOfDialog::kIdcRelation);
    list->setCurrentRow(1);
    QVERIFY(dialog.Links().Link(1).firstParentRelation != 'b');
    struct Step {
      char letter;   // chosen in the combo; 'p' makes the current line primary
      int warnings;  // shown so far
    };
    // The second number is the running total of warnings. The first 'b' warns, and repeating it
    // does not, even after 'p' has moved the line to the top. Going to 'a' is a change but gives
    // no warning, and coming back to 'b' is a new change that brings the total to 2.
    const Step steps[] = {{'b', 1}, {'b', 1}, {'p', 1}, {'b', 1}, {'a', 1}, {'b', 2}, {'b', 2}};
    for (const Step& step : steps) {
      if (step.letter == 'p') {
        dialog.MakePrimary();
      } else {
        // As the user's pick in the drop-down list.
        const int index = combo->findData(int(step.letter));
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        // A real pick emits activated even when the entry is the one already shown. Sending it by
        // hand is what makes the repeated 'b' steps test anything.
        emit combo->activated(index);
      }
      QCOMPARE(int(boxes.Calls().size()), step.warnings);
    }
    QCOMPARE(combo->currentData().toInt(), int('b'));
    dialog.reject();
  }

  void addParentsFindsAMarriageAndLinksTheChild() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    const std::int32_t child = AddPerson("Child", "Ann", 'F');
    const std::int32_t parents = DbSetRelation(AddPerson("Dad", "Olle", 'M'),
                                               AddPerson("Mum", "Siv", 'F'), db::kRelHusband, 0);
    CAddParentsDialog dialog(child, 0);
    dialog.gate = {[] { return false; }, [] { return true; }};
    dialog.hooks.editMarriageOption = false;
    dialog.show();
    QCoreApplication::processEvents();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Parents for Ann Child"));
    // With no marriage chosen there is nothing to link the child to or to edit, so both buttons
    // are off. The Add Father button stands in place of the name until a father is known.
    QVERIFY(!dialog.IsControlEnabled(fw::kIdOk));
    QVERIFY(!dialog.IsControlEnabled(CAddParentsDialog::kIdcEditMarriage));
    QVERIFY(dialog.GetControl(CAddParentsDialog::kIdcAddFather)->isVisible());
    QVERIFY(!dialog.GetControl(CAddParentsDialog::kIdcFatherName)->isVisible());
    Shot(dialog, "add_parents_empty");
    // Search: the Find dialog in its MRIN mode names the parents' marriage.
    bool marriageMode = false;
    QTimer::singleShot(0, [&] {
      auto* find = qobject_cast<CFindRecordDialog*>(QApplication::activeModalWidget());
      if (find == nullptr) return;
      marriageMode = find->find.marriageMode;
      // The number typed is that of the marriage, not of a person, which fits only the mode noted
      // in the line above.
      find->SetControlText(CFindRecordDialog::kIdcNumber, std::to_string(parents));
      find->Control<QPushButton>(fw::kIdOk)->click();
    });
    dialog.Control<QPushButton>(CAddParentsDialog::kIdcSearch)->click();
    QVERIFY(marriageMode);
    QCOMPARE(dialog.Model().ChosenMrin(), parents);
    QVERIFY(!dialog.GetControl(CAddParentsDialog::kIdcAddFather)->isVisible());
    QCOMPARE(dialog.GetControlText(CAddParentsDialog::kIdcFatherName), std::string("Olle Dad"));
    QCOMPARE(dialog.GetControlText(CAddParentsDialog::kIdcMotherName), std::string("Siv Mum"));
    // The button's caption carries the number of the chosen marriage, so it must change along with
    // the choice.
    QCOMPARE(dialog.GetControlText(CAddParentsDialog::kIdcEditMarriage),
             "&Edit Marriage - " + std::to_string(parents));
    QVERIFY(dialog.IsControlEnabled(fw::kIdOk));
    Shot(dialog, "add_parents_chosen");
    // Pressed as a button rather than by calling accept, since a disabled button ignores a click
    // and the test would then fail on the result.
    dialog.Control<QPushButton>(fw::kIdOk)->click();
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    QVERIFY(dialog.resultLink > 0);
    QCOMPARE(StoredParents(child), (List{parents}));
    QVERIFY(boxes.Calls().empty());
  }

  // The two questions of Add Parents whose Yes writes at once: the child's
  // own parents found again ("... already exists as a child in this family.
  // Do you want to create a new marriage?") and its father found again
  // ("... already exists as a father in this family.\nDo you want to
  // continue?"). Return answers No and the file stays as it was; Yes writes
  // the new marriage.
  void addParentsQuestionsKeepTheFileOnReturn_data() {
    QTest::addColumn<bool>("findFather");
    QTest::addColumn<int>("answer");  // 0: Return, the box's default
    QTest::newRow("parents again, Return") << false << 0;
    QTest::newRow("parents again, Yes") << false << int(plat::kIdYes);
    QTest::newRow("father again, Return") << true << 0;
    QTest::newRow("father again, Yes") << true << int(plat::kIdYes);
  }
  void addParentsQuestionsKeepTheFileOnReturn() {
    QFETCH(bool, findFather);
    QFETCH(int, answer);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    const std::int32_t child = AddPerson("Child", "Ann", 'F');
    const std::int32_t father = AddPerson("Dad", "Olle", 'M');
    const std::int32_t mother = AddPerson("Mum", "Siv", 'F');
    const std::int32_t parents = DbSetRelation(father, mother, db::kRelHusband, 0);
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, parents) > 0);
    // Flushed before the state is taken and again before it is compared, so that writes still
    // waiting from the setup do not show up as a difference.
    DbFlush();
    const std::string before = killed::FamilyState(*CurrentDatabase->engine);
    const int marriagesBefore = DbGetActiveRecordCount(db::kMarriage);

    CAddParentsDialog dialog(child, 0);
    dialog.gate = {[] { return false; }, [] { return true; }};
    dialog.hooks.editMarriageOption = false;
    dialog.hooks.marriagesFor = [](std::int32_t) { return std::int32_t{0}; };
    dialog.show();
    QCoreApplication::processEvents();
    // For the Return rows nothing is queued, and the fake box then answers with its default
    // button.
    if (answer != 0) boxes.QueueAnswer(answer);
    QTimer::singleShot(0, [&] {
      auto* find = qobject_cast<CFindRecordDialog*>(QApplication::activeModalWidget());
      if (find == nullptr) return;
      // The same Find dialog serves both questions: it is given the father's own number when he is
      // looked for, and the marriage's number when Search is used.
      find->SetControlText(CFindRecordDialog::kIdcNumber,
                           std::to_string(findFather ? father : parents));
      find->Control<QPushButton>(fw::kIdOk)->click();
    });
    dialog.Control<QPushButton>(findFather ? CAddParentsDialog::kIdcFindFather
                                           : CAddParentsDialog::kIdcSearch)
        ->click();

    QCOMPARE(int(boxes.Calls().size()), 1);
    const plat::FakeMessageBox::Call& asked = boxes.Calls()[0];
    const std::string words =
        findFather ? res::LoadString(res::kIdsAlreadyFather) + "\n" +
                         res::LoadString(res::kIdsContinue)
                   : res::LoadString(res::kIdsAlreadyChild) + " " +
                         res::LoadString(res::kIdsCreateMarriage);
    QCOMPARE(asked.text, words);
    // The mask keeps only the bits that say which buttons the box has, so the icon and default
    // button flags do not disturb the comparison.
    QCOMPARE(asked.flags & plat::kMbButtonMask, unsigned(plat::kMbYesNo));
    DbFlush();
    if (answer == 0) {
      QCOMPARE(killed::FamilyState(*CurrentDatabase->engine), before);
      QCOMPARE(dialog.Model().ChosenMrin(), 0);
      // No must be the default button, so that pressing Return without reading the question writes
      // nothing.
      QCOMPARE(plat::DefaultAnswer(asked.flags), int(plat::kIdNo));
    } else {
      // Yes: a new marriage, chosen, with the father (and, for the parents
      // found again, the mother too).
      QCOMPARE(DbGetActiveRecordCount(db::kMarriage), marriagesBefore + 1);
      QVERIFY(dialog.Model().ChosenMrin() > 0);
      QVERIFY(dialog.Model().ChosenMrin() != parents);
      QCOMPARE(dialog.Model().Husband(), father);
      QCOMPARE(dialog.Model().Wife(), findFather ? 0 : mother);
    }
    dialog.reject();
  }

  void parentsOfAddAppendsTheNewFamily() {
    const std::int32_t child = MakeChild(1);
    // A marriage with a father only, its wife given as 0, is enough to be added as a second
    // family.
    const std::int32_t second = DbSetRelation(AddPerson("Dad", "Nils", 'M'), 0, db::kRelHusband, 0);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    CParentsOfDialog dialog(child, false);
    // Stands in for running the Add Parents dialog: it takes the marriage as if found, accepts,
    // and hands back the result the caller goes by. No modal loop is started.
    dialog.runAddParents = [second](CAddParentsDialog& add) {
      add.Model().TakeFound(second, true, add.hooks);
      add.accept();
      return add.result();
    };
    Show(dialog, false);
    QVERIFY(dialog.IsControlEnabled(CParentsOfDialog::kIdcAdd));
    dialog.Add();
    auto* list = dialog.Control<QListWidget>(CParentsOfDialog::kIdcList);
    QCOMPARE(list->count(), 2);
    // The new family goes to the end of the list and becomes current, while the first family stays
    // primary. OK then stores both in that order.
    QCOMPARE(list->currentRow(), 1);
    dialog.accept();
    QCOMPARE(StoredParents(child), (List{mrins[0], second}));
  }

  void aReadOnlyFileIsViewOnly() {
    const std::int32_t child = MakeChild(2);
    int editableHeight = 0;
    {
      // Measured on the same child, so both windows have the same two lines and differ only in
      // being read-only.
      CParentsOfDialog editable(child, false);
      Show(editable, false);
      editableHeight = editable.height();
    }
    CParentsOfDialog dialog(child, false);
    Show(dialog, true);
    for (int id : {CParentsOfDialog::kIdcUnlink, CParentsOfDialog::kIdcMakePrimary,
                   CParentsOfDialog::kIdcUp, CParentsOfDialog::kIdcAdd})
      QVERIFY(!dialog.GetControl(id)->isVisible());
    // The window closes in around what remains.
    QVERIFY2(dialog.height() < editableHeight,
             qPrintable(QStringLiteral("%1 / %2").arg(dialog.height()).arg(editableHeight)));
    dialog.Control<QListWidget>(CParentsOfDialog::kIdcList)->setCurrentRow(1);
    // The buttons are hidden, so the methods are called directly. Row 1 is current, where both
    // moves would otherwise have an effect, and after OK the stored chain must still be as it was
    // made.
    dialog.MakePrimary();
    dialog.Spin(-1);
    dialog.accept();
    QCOMPARE(StoredParents(child), mrins);
  }

 private:
  // Makes one child and links it to the given number of new marriages, whose parents are F0, F1
  // and so on. The links are added in turn, so the stored chain starts out equal to mrins. A
  // second call in the same test appends, so mrins must be cleared first.
  std::int32_t MakeChild(int families) {
    const std::int32_t child = AddPerson("Child", "Ann", 'F');
    for (int i = 0; i < families; ++i) {
      const std::string given = "F" + std::to_string(i);
      const std::int32_t m = DbSetRelation(AddPerson("Dad", given, 'M'),
                                           AddPerson("Mum", given, 'F'), db::kRelHusband, 0);
      Stored(DbSetRelation(child, 0, db::kRelParents, m), "child link");
      mrins.push_back(m);
    }
    return child;
  }

  std::unique_ptr<TempFamily> file;
  // The marriages of the families made, in the order they were linked. This is the starting order
  // the tests compare with, and it does not follow later moves.
  List mrins;
};

QTEST_MAIN(ParentsOfTest)
#include "parentsof_qtest.moc"
