// The picker dialogs and the event type dialogs: what each button answers,
// what the radio buttons enable, the shorter Add or Select without Unknown,
// the live sample sentence, a predefined type's locks, and New, Edit and
// Delete in Select Event over a family file.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeDialogs.h"
#include "EventTypeRecord.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FindRecordDialog.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "PickerDialogs.h"
#include "RecordAccess.h"
#include "TempDir.h"

namespace {

// Does nothing unless KORVANE_SHOTS is set, so normal runs write no files. When it is set, its
// value is used as a directory and the picture goes to name.png inside it. The result of save() is
// ignored, so a directory that cannot be written does not fail a test.
void Shoot(QWidget* window, const char* name) {
  if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
    window->grab().save(qEnvironmentVariable("KORVANE_SHOTS") + QLatin1Char('/') +
                        QLatin1String(name) + QStringLiteral(".png"));
}

// Arms a single action on the next modal dialog. Call it before the exec() or click that opens the
// dialog, because that call blocks until the dialog closes. The action is copied into the timer's
// lambda, but whatever it captures by reference must still exist when the dialog runs.
template <class D>
void WhenModal(std::function<void(D*)> act) {
  // A zero timer fires only when an event loop runs next, which here is the dialog's own loop
  // inside exec().
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    // The cast gives null both when no modal widget is active and when it is of another class. In
    // either case the action is dropped without a retry.
    if (dialog != nullptr) act(dialog);
  });
}

// Only the two titles vary between calls; the other three fields get fixed values. setText
// replaces the old content, so the function can be called again on a dialog that has just refused
// a title.
void Fill(CDefineCustomEventDialog* d, const char* title, const char* shortTitle) {
  d->Control<QLineEdit>(CDefineCustomEventDialog::kIdcTitle)->setText(QString::fromLatin1(title));
  d->Control<QLineEdit>(CDefineCustomEventDialog::kIdcShortTitle)
      ->setText(QString::fromLatin1(shortTitle));
  d->Control<QLineEdit>(CDefineCustomEventDialog::kIdcAbbreviation)->setText(QStringLiteral("Xx"));
  d->Control<QLineEdit>(CDefineCustomEventDialog::kIdcVerb)->setText(QStringLiteral("moved"));
  d->Control<QLineEdit>(CDefineCustomEventDialog::kIdcPreposition)->setText(QStringLiteral("to"));
}

}  // namespace

class PickersTest : public QObject {
  Q_OBJECT

 private slots:
  void sexDialogWithoutAClickAnswersUnknown() {
    // A radio of 0 means that no button is clicked, and the dialog must then answer 2, the same as
    // an explicit Unknown.
    const struct {
      int radio;
      int choice;
    } cases[] = {{0, 2},
                 {CSexDialog::kIdcMale, 0},
                 {CSexDialog::kIdcFemale, 1},
                 {CSexDialog::kIdcUnknown, 2}};
    for (const auto& c : cases) {
      CSexDialog dialog;
      WhenModal<CSexDialog>([&c](CSexDialog* d) {
        if (c.radio != 0) d->Control<QRadioButton>(c.radio)->click();
        QTest::keyClick(d, Qt::Key_Escape);  // no Cancel: Esc does nothing
        d->Control<QPushButton>(fw::kIdOk)->click();
      });
      // This also proves that the Esc key did not close the dialog, since OK is what ended it.
      QCOMPARE(dialog.exec(), int(fw::kIdOk));
      QCOMPARE(dialog.choice, c.choice);
    }
  }

  // Add New answers the selection 0-4, Find Existing the selection plus 5.
  void addOrFindAnswersZeroToNine() {
    // The order matters: the position of a button in this array is the selection expected from it.
    const int radios[] = {
        CAddOrFindIndividualDialog::kIdcFather, CAddOrFindIndividualDialog::kIdcMother,
        CAddOrFindIndividualDialog::kIdcSpouse, CAddOrFindIndividualDialog::kIdcChild,
        CAddOrFindIndividualDialog::kIdcUnlinked};
    for (int find = 0; find < 2; ++find) {
      for (int index = 0; index < 5; ++index) {
        // Find Existing stays disabled for an unlinked individual, so 4 + 5 is not tried and the
        // answers covered here run from 0 to 8.
        if (find && index == 4) continue;
        CAddOrFindIndividualDialog dialog(true, true);
        dialog.caption = "Add to Tom Hale";
        // Shown with show() instead of exec(), so the test can click the buttons directly and read
        // result() afterwards.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add to Tom Hale"));
        // No radio button has been clicked yet, so there is nobody to find.
        QVERIFY(!dialog.IsControlEnabled(CAddOrFindIndividualDialog::kIdcFindExisting));
        dialog.Control<QRadioButton>(radios[index])->click();
        QCOMPARE(dialog.IsControlEnabled(CAddOrFindIndividualDialog::kIdcFindExisting), index != 4);
        dialog
            .Control<QPushButton>(find ? CAddOrFindIndividualDialog::kIdcFindExisting : fw::kIdOk)
            ->click();
        QCOMPARE(dialog.result(), int(fw::kIdOk));
        // For example, Mother is index 1: OK answers 1 and Find Existing answers 1 + 5 = 6.
        QCOMPARE(dialog.selection, index + 5 * find);
      }
    }
    // With false as the first argument Father cannot be chosen, while the true second argument
    // leaves Mother available.
    CAddOrFindIndividualDialog dialog(false, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.IsControlEnabled(CAddOrFindIndividualDialog::kIdcFather));
    QVERIFY(dialog.IsControlEnabled(CAddOrFindIndividualDialog::kIdcMother));
    Shoot(&dialog, "addorfind");
  }

  // The label above the radio buttons shows whole beside the buttons, at the
  // default font and at a larger one, with a caption longer than the label.
  void addOrFindShowsItsLabelWhole() {
    // 0 keeps the default font; 22 is a pixel size set on the dialog, from which its children
    // inherit.
    for (int pixels : {0, 22}) {
      CAddOrFindIndividualDialog dialog(true, true);
      // The escapes are Latin-1 bytes. A hex escape swallows every hex digit that follows it, so
      // each one here must be followed by a letter beyond f.
      dialog.caption = "Add to \xC5ke \xD6rjan \xD6hringen-Lindqvist";
      if (pixels > 0) {
        QFont font = dialog.font();
        font.setPixelSize(pixels);
        dialog.setFont(font);
      }
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QLabel* label = nullptr;
      for (QLabel* candidate : dialog.findChildren<QLabel*>())
        if (candidate->text().contains(QStringLiteral("Add a new or find an existing")))
          label = candidate;
      QVERIFY(label != nullptr && label->isVisible());
      // The leading line break makes the label two lines high, which is why two font heights are
      // required below, while only the second line has a width to check.
      QCOMPARE(label->text(), QStringLiteral("\nAdd a new or find an existing"));
      const QFontMetrics metrics(label->font());
      const QRect text = label->contentsRect();
      QVERIFY(metrics.horizontalAdvance(QStringLiteral("Add a new or find an existing")) <=
              text.width());
      QVERIFY(2 * metrics.height() <= text.height());
      // The label's rectangle is mapped to dialog coordinates because it is compared with
      // button->geometry(), which is relative to the button's parent.
      const QRect shown = QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size());
      QVERIFY(dialog.rect().contains(shown));
      for (int id : {int(fw::kIdOk), int(CAddOrFindIndividualDialog::kIdcFindExisting),
                     int(fw::kIdCancel)}) {
        QWidget* button = dialog.GetControl(id);
        QVERIFY(!shown.intersects(button->geometry()));
      }
    }
  }

  void addOrSelectAnswersAndShrinksWithoutUnknown() {
    // Each button ends exec() with its own code. Cancel needs -1 because 0 already means Add New.
    const struct {
      int button;
      int result;
    } cases[] = {{CAddOrSelectIndividualDialog::kIdcAddNew, 0},
                 {CAddOrSelectIndividualDialog::kIdcSelectExisting, 1},
                 {CAddOrSelectIndividualDialog::kIdcUnknown, 2},
                 {fw::kIdCancel, -1}};
    for (const auto& c : cases) {
      CAddOrSelectIndividualDialog dialog("Tom Hale", 3202, true);
      WhenModal<CAddOrSelectIndividualDialog>(
          [&c](CAddOrSelectIndividualDialog* d) { d->Control<QPushButton>(c.button)->click(); });
      QCOMPARE(dialog.exec(), c.result);
    }
    CAddOrSelectIndividualDialog with("Tom Hale", 3202, true);
    CAddOrSelectIndividualDialog without("Tom Hale", 3202, false);
    with.show();
    without.show();
    QVERIFY(QTest::qWaitForWindowExposed(&without));
    QVERIFY(!without.Control<QPushButton>(CAddOrSelectIndividualDialog::kIdcUnknown)->isVisible());
    QVERIFY(without.height() < with.height());
    QCOMPARE(with.Prompt(), std::string("Individual already exists as a father in this family."));
    // The same message number gives an empty prompt when the name is empty.
    CAddOrSelectIndividualDialog empty("", 3202, true);
    QCOMPARE(empty.Prompt(), std::string());
    Shoot(&with, "addorselect");
    Shoot(&without, "addorselect_nounknown");
  }

  void defineCustomEventSampleFollowsTheFields() {
    CDefineCustomEventDialog dialog('I');
    dialog.fields.dateKind = 0;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto sample = [&dialog] { return dialog.GetControlText(CDefineCustomEventDialog::kIdcSample); };
    // With verb and preposition empty and no date, the separating spaces remain, hence three of
    // them between He and Yuma.
    QCOMPARE(sample(), std::string("He   Yuma, Arizona."));
    QTest::keyClicks(dialog.Control<QLineEdit>(CDefineCustomEventDialog::kIdcVerb), "immigrated");
    QTest::keyClicks(dialog.Control<QLineEdit>(CDefineCustomEventDialog::kIdcPreposition), "to");
    dialog.Control<QRadioButton>(CDefineCustomEventDialog::kIdcDateSingle)->click();
    // The date goes between the verb and the preposition; the description, once switched on, goes
    // before the date.
    QCOMPARE(sample(), std::string("He immigrated 29 Feb 1980 to Yuma, Arizona."));
    dialog.Control<QCheckBox>(CDefineCustomEventDialog::kIdcUseDescription)->click();
    dialog.Control<QRadioButton>(CDefineCustomEventDialog::kIdcDateRange)->click();
    QCOMPARE(
        sample(),
        std::string("He immigrated [DESCRIPTION] 15 Mar 1980 - 14 Apr 1982 to Yuma, Arizona."));
    Shoot(&dialog, "definecustomevent");

    // The fields are filled in before show(). A predefined type locks both its title and OK, and
    // the 'M' kind starts its sentence with They where 'I' uses He.
    CDefineCustomEventDialog predefined('M');
    predefined.fields.title = "Census";
    predefined.fields.predefined = true;
    predefined.show();
    QVERIFY(QTest::qWaitForWindowExposed(&predefined));
    QVERIFY(!predefined.IsControlEnabled(CDefineCustomEventDialog::kIdcTitle));
    QVERIFY(!predefined.IsControlEnabled(fw::kIdOk));
    QCOMPARE(predefined.GetControlText(CDefineCustomEventDialog::kIdcSample).substr(0, 5),
             std::string("They "));
  }

  void selectEventNewEditDelete() {
    TempDir dir;
    QCOMPARE(DbCreate(dir.File("f.orv"), CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(dir.File("f.orv"), CFamilyDatabase::kCurrentFormat), 1);
    plat::FakeMessageBox boxes;
    // Message boxes go to the fake for the rest of the test, so a refusal is recorded in Calls()
    // instead of waiting for a user.
    plat::ScopedMessageBox scopedBoxes{&boxes};
    CEventTypeRecord census;
    census.title = "Census";
    census.shortTitle = "Cens";
    census.tag = "CENS";
    // The stored tag is what sets this type apart from the one added later through New: its Delete
    // button stays disabled.
    census.hasTag = 1;
    census.ownerKind = 'I';
    const std::int32_t censusNumber = DbAddRecord(db::kEventType, 0, &census);
    QVERIFY(censusNumber > 0);
    {
      CSelectEventDialog dialog("Anna Hale", 'I');
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Event for Anna Hale"));
      auto* list = dialog.Control<QListWidget>(CSelectEventDialog::kIdcList);
      QCOMPARE(list->count(), 1);
      QVERIFY(!dialog.IsControlEnabled(CSelectEventDialog::kIdcDelete));  // predefined

      // A title equal but for letter case is refused; the dialog stays open.
      WhenModal<CDefineCustomEventDialog>([&boxes](CDefineCustomEventDialog* d) {
        Fill(d, "CENSUS", "Cn");
        d->Control<QPushButton>(fw::kIdOk)->click();
        QVERIFY(d->isVisible());
        QCOMPARE(boxes.Calls().back().text,
                 std::string("The title \"CENSUS\" has already been used. Enter another title."));
        Fill(d, "Adoption", "Adopt");
        d->Control<QPushButton>(fw::kIdOk)->click();
      });
      // The click returns only after the nested dialog has closed, so the list can be checked on
      // the next line.
      dialog.Control<QPushButton>(CSelectEventDialog::kIdcNew)->click();
      QCOMPARE(list->count(), 2);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("Adoption"));
      QVERIFY(dialog.IsControlEnabled(CSelectEventDialog::kIdcDelete));
      Shoot(&dialog, "selectevent_types");

      WhenModal<CDefineCustomEventDialog>([](CDefineCustomEventDialog* d) {
        // The short title entered through New shows that Edit loaded the current item.
        QCOMPARE(d->GetControlText(CDefineCustomEventDialog::kIdcShortTitle), std::string("Adopt"));
        d->Control<QLineEdit>(CDefineCustomEventDialog::kIdcTitle)->setText(QStringLiteral("Walk"));
        d->Control<QPushButton>(fw::kIdOk)->click();
      });
      dialog.Control<QPushButton>(CSelectEventDialog::kIdcEdit)->click();
      QCOMPARE(list->item(1)->text(), QStringLiteral("Walk"));
      QCOMPARE(list->currentRow(), 1);

      // The answer is queued first because Delete asks for confirmation inside the click.
      boxes.QueueAnswer(plat::kIdYes);
      dialog.Control<QPushButton>(CSelectEventDialog::kIdcDelete)->click();
      QCOMPARE(list->count(), 1);
      // The deleted title stays in use while the dialog is open.
      WhenModal<CDefineCustomEventDialog>([&boxes](CDefineCustomEventDialog* d) {
        Fill(d, "walk", "Wk");
        d->Control<QPushButton>(fw::kIdOk)->click();
        QCOMPARE(boxes.Calls().back().text,
                 std::string("The title \"walk\" has already been used. Enter another title."));
        // The refusal keeps the dialog open, so it has to be cancelled for the outer click to
        // return.
        d->Control<QPushButton>(fw::kIdCancel)->click();
      });
      dialog.Control<QPushButton>(CSelectEventDialog::kIdcNew)->click();
      QCOMPARE(list->count(), 1);
      dialog.Control<QPushButton>(fw::kIdOk)->click();
      QCOMPARE(dialog.result(), int(fw::kIdOk));
      // Census is the only type left, and OK hands back its record number.
      QCOMPARE(dialog.chosen, censusNumber);
    }
    DbCloseCurrent();
  }

  // The picker runs Find, checks the chosen individual and shows a refusal
  // unless the user already answered inside the check.
  void pickRelativeByFindChecksTheChoice() {
    TempDir dir;
    QCOMPARE(DbCreate(dir.File("f.orv"), CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(dir.File("f.orv"), CFamilyDatabase::kCurrentFormat), 1);
    auto add = [](const char* given, char sex) {
      CIndividualRecord person;
      person.surname = "Hale";
      person.givenNames[0] = given;
      person.sex = sex;
      return static_cast<std::int32_t>(family::Add(person, 0));
    };
    const std::int32_t tom = add("Tom", 'M');
    const std::int32_t ann = add("Ann", 'F');
    const std::int32_t eve = add("Eve", 'F');
    // Makes Tom and Ann a couple, which the "spouse again" case below depends on.
    QVERIFY(DbSetRelation(tom, ann, db::kRelHusband, 0) > 0);
    // Each row gives the inputs of the check, then the message number and the exact box texts
    // expected. Rows with sex 0 expect no complaint about the sex.
    const struct {
      const char* what;
      std::int32_t chosen;  // 0: Find is cancelled
      char sex;
      bool show;
      int answer;  // to a question inside the check
      int message;
      std::vector<std::string> boxes;
    } cases[] = {
        {"free to link", eve, 'F', true, 0, 0, {}},
        {"wrong sex shown", eve, 'M', true, 0, 3755, {"The individual must be male."}},
        {"wrong sex kept quiet", eve, 'M', false, 0, 3755, {}},
        {"itself", tom, 0, true, 0, 7054, {"An individual cannot be linked to itself."}},
        {"spouse again, No: no second box",
         ann,
         0,
         true,
         plat::kIdNo,
         3200,
         {"Tom Hale is already in a marriage with Ann Hale.\nDo you want to create another "
          "marriage for them anyway?"}},
        {"cancelled", 0, 0, true, 0, 0, {}},
    };
    for (const auto& c : cases) {
      // A new fake for each case keeps boxes from earlier cases out of the comparison.
      plat::FakeMessageBox boxes;
      plat::ScopedMessageBox scopedBoxes{&boxes};
      if (c.answer != 0) boxes.QueueAnswer(c.answer);
      const std::int32_t chosen = c.chosen;
      WhenModal<CFindRecordDialog>([chosen](CFindRecordDialog* find) {
        if (chosen == 0) {
          find->reject();
          return;
        }
        find->SetControlText(CFindRecordDialog::kIdcNumber, std::to_string(chosen));
        find->accept();
      });
      // Starts at a value that no case expects, so a check that leaves it unset cannot pass for
      // the 0 of a free link.
      int message = -1;
      const std::int32_t result =
          PickRelativeByFind(tom, "Hale, Tom", "Father", c.sex, message, c.show, 0);
      // A refused choice is still returned: Eve picked as a male gives her number together with
      // message 3755. A caller must therefore look at message as well as at the result.
      QCOMPARE(result, c.chosen);
      // After a cancelled Find only the result 0 counts; message is not compared.
      if (c.chosen != 0) QCOMPARE(message, c.message);
      std::vector<std::string> shown;
      for (const auto& call : boxes.Calls()) shown.push_back(call.text);
      // The whole list is compared, so an extra box after the user's No would fail just as a
      // missing one would.
      QVERIFY2(shown == c.boxes, c.what);
    }
    int message = -1;
    // No action is armed for a dialog here: a null first argument must give 0 without opening
    // Find.
    QCOMPARE(SelectExistingRelative(nullptr, "Father", 'M', message, true, 0), 0);
    DbCloseCurrent();
  }
};

QTEST_MAIN(PickersTest)
#include "pickers_qtest.moc"
