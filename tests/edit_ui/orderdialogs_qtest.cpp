// Spouse Order, Child Order and Other Marriages on a small family file:
// the lines, the moves, the stored order and the results; screenshots when
// KORVANE_SHOTS names a folder.
#include <QListWidget>
#include <QtTest>

#include "DbCalls.h"
#include "DateValue.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FamilyLines.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "OrderDialogs.h"
#include "QtTextMeasure.h"
#include "RecordAccess.h"
#include "TabbedListDelegate.h"
#include "UiTestSupport.h"

using namespace editui;
using List = std::vector<std::int32_t>;

namespace {

// Each person gets the same birth date, so birth dates give nothing to tell the lines apart by.
// The returned record number is what DbSetRelation and the dialogs take later.
std::int32_t AddPerson(const char* surname, const char* given, char sex) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  person.birth.date.Set(1900, 1, 2);
  return static_cast<std::int32_t>(family::Add(person, 0));
}

QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

}  // namespace

// Qt Test runs init before and cleanup after each test function, and for each data row of a
// data-driven one. So each starts on a new family file, with me, marriages and kids filled again.
class OrderDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    file = std::make_unique<TempFamily>();
    // A failure here returns from init, and Qt Test then skips the test function instead of
    // running it on a file that did not open.
    QVERIFY(file->Opened());
    // A wife of unknown sex must not be listed as her own spouse.
    me = AddPerson("Berg", "Una", 'U');
    // Three marriages of the same person, kept in the order they are made: marriages[0] is with
    // Arne, [1] with Bjorn and [2] with Carl. The tests name lines by these indexes.
    for (const char* given : {"Arne", "Bjorn", "Carl"}) {
      const std::int32_t h = AddPerson("Dahl", given, 'M');
      marriages.push_back(DbSetRelation(h, me, db::kRelHusband, 0));
    }
    // The children all go to the first marriage. marriages[1] stays childless, which the date
    // column test needs to get exactly its own twelve lines.
    for (const char* given : {"Eva", "Finn", "Gro"}) {
      kids.push_back(AddPerson("Dahl", given, 'U'));
      QVERIFY(DbSetRelation(kids.back(), 0, db::kRelParents, marriages[0]) > 0);
    }
  }
  // The test object lives through the whole run and init only appends. Without clearing,
  // marriages[0] would still be a number from the file of the test before.
  void cleanup() {
    file.reset();
    marriages.clear();
    kids.clear();
  }

  void spouseOrderMovesAndStores() {
    CSpouseChildOrderDialog dialog(nullptr, me, COrderList::kSpouses, 0);
    dialog.gate.checkPassword = [] { return true; };
    auto* list = dialog.Control<QListWidget>(CSpouseChildOrderDialog::kIdcList);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Spouse Order"));
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Arne Dahl")));
    // The order box counts from 1 while list rows count from 0, so the first line shows "1".
    QCOMPARE(dialog.GetControlText(CSpouseChildOrderDialog::kIdcOrder), std::string("1"));
    Shot(dialog, "spouse_order");
    dialog.Spin(-1);  // already first
    QCOMPARE(dialog.Order().Numbers(), marriages);
    dialog.Spin(+1);
    QCOMPARE(dialog.GetControlText(CSpouseChildOrderDialog::kIdcOrder), std::string("2"));
    // The selection goes with the moved line: Arne went from row 0 to row 1 and is still current,
    // with Bjorn now above him.
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Bjorn Dahl")));
    dialog.accept();
    // The result is 5 plus the current row, here row 1, so 6.
    QCOMPARE(dialog.result(), 5 + 1);
    List stored;
    DbGetRelation(me, db::kRelMarriages, 3, stored);
    QCOMPARE(stored, (List{marriages[1], marriages[0], marriages[2]}));
  }

  void childOrderRefusedPasswordStoresNothing() {
    CSpouseChildOrderDialog dialog(nullptr, marriages[0], COrderList::kChildren, 2);
    // The gate captures this flag by reference, so setting it later changes the answer the same
    // open dialog gets at its second OK.
    bool allow = false;
    dialog.gate.checkPassword = [&] { return allow; };
    auto* list = dialog.Control<QListWidget>(CSpouseChildOrderDialog::kIdcList);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Child Order"));
    QCOMPARE(dialog.GetControlText(CSpouseChildOrderDialog::kIdcNameLabel), std::string("&Child:"));
    QCOMPARE(list->currentRow(), 2);
    Shot(dialog, "child_order");
    dialog.Spin(-1);
    // The dialog has to be on screen first, or the visibility check after the refused OK could not
    // tell a dialog that stayed open from one that was never shown.
    dialog.show();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    List stored;
    DbGetRelation(marriages[0], db::kRelChildren, 3, stored);
    // The dialog already holds the moved order, but the file must still have the children as init
    // linked them.
    QCOMPARE(stored, kids);
    allow = true;
    dialog.accept();
    // The dialog opened on row 2 and moved up once, so the current row is 1 and the result 6. The
    // last two children have changed places.
    QCOMPARE(dialog.result(), 5 + 1);
    DbGetRelation(marriages[0], db::kRelChildren, 3, stored);
    QCOMPARE(stored, (List{kids[0], kids[2], kids[1]}));
  }

  void otherMarriagesAnswersFivePlusTheLine() {
    CMarriageRecord m;
    QCOMPARE(family::Read(m, marriages[2]), 1);
    // The status letter is written to the file before the dialog opens. The line for this
    // marriage, the third, then ends in "(D)".
    m.status = 'D';
    QCOMPARE(family::Update(m, 0), 1);
    COtherMarriagesDialog dialog(nullptr, me, 1);
    auto* list = dialog.Control<QListWidget>(COtherMarriagesDialog::kIdcList);
    QCOMPARE(Rows(list).size(), 3);
    QVERIFY(Rows(list)[2].startsWith(QStringLiteral("Carl Dahl")));
    QVERIFY(Rows(list)[2].endsWith(QStringLiteral("(D)")));
    QCOMPARE(list->currentRow(), 1);
    Shot(dialog, "other_marriages");
    list->setCurrentRow(2);
    dialog.accept();
    QCOMPARE(dialog.result(), 5 + 2);
  }

  // Day, month and year stand in their columns with a blank between them,
  // in the list's own font, for every month written short ("May") or in
  // capitals ("MAY"): in Child Order (birth dates) and in Spouse Order and
  // Other Marriages (marriage dates).
  void dateColumnsKeepABlankBetweenTheirParts_data() {
    QTest::addColumn<int>("monthStyle");
    QTest::addColumn<int>("dialog");  // 0 Child Order, 1 Spouse Order, 2 Other Marriages
    // Two month styles times three dialogs make six rows, each run on its own new file.
    for (const int style : {2, 3})
      for (const int dialog : {0, 1, 2})
        QTest::addRow("month style %d, dialog %d", style, dialog) << style << dialog;
  }
  void dateColumnsKeepABlankBetweenTheirParts() {
    QFETCH(int, monthStyle);
    QFETCH(int, dialog);
    const DateDisplayOptions saved = GetDateDisplayOptions();
    DateDisplayOptions options = saved;
    options.monthStyle = monthStyle;
    SetDateDisplayOptions(options);
    // This marriage has no children from init, so Child Order lists just the twelve added below,
    // one born on the first of each month.
    const std::int32_t family = marriages[1];
    for (int month = 1; month <= 12; ++month) {
      CIndividualRecord child;
      child.surname = "Dahl";
      child.givenNames[0] = "Kid";
      child.sex = 'M';
      child.birth.date.Set(1876, month, 1);
      const auto rin = static_cast<std::int32_t>(family::Add(child, 0));
      QVERIFY(DbSetRelation(rin, 0, db::kRelParents, family) > 0);
    }
    for (std::size_t i = 0; i < marriages.size(); ++i) {
      CMarriageRecord m;
      QCOMPARE(family::Read(m, marriages[i]), 1);
      m.marriage.date.Set(1870, int(5 + i), 1);  // May, June, July
      QCOMPARE(family::Update(m, 0), 1);
    }
    // Holding the dialog by its base class lets one pointer own either kind until the function
    // ends, which keeps the list pointer usable in the checks.
    std::unique_ptr<fw::CDialogBase> shown;
    QListWidget* list = nullptr;
    if (dialog == 2) {
      auto* other = new COtherMarriagesDialog(nullptr, me, 0);
      shown.reset(other);
      list = other->Control<QListWidget>(COtherMarriagesDialog::kIdcList);
    } else {
      // One class serves both orders. The number passed with it is a marriage for kChildren and an
      // individual for kSpouses.
      auto* order = new CSpouseChildOrderDialog(
          nullptr, dialog == 0 ? family : me,
          dialog == 0 ? COrderList::kChildren : COrderList::kSpouses, 0);
      shown.reset(order);
      list = order->Control<QListWidget>(CSpouseChildOrderDialog::kIdcList);
    }
    // The options are global. They are put back once the dialog is built and before the layout
    // checks, because a failing check returns from the function at once.
    SetDateDisplayOptions(saved);
    auto* lines = dynamic_cast<CTabbedListDelegate*>(list->itemDelegate());
    QVERIFY(lines != nullptr);
    QCOMPARE(list->count(), dialog == 0 ? 12 : 3);
    const fw::QtTextMeasure measure(list->font());
    const int blank = measure.TextWidth(" ");
    for (int row = 0; row < list->count(); ++row) {
      const std::string line =
          list->item(row)->data(CTabbedListDelegate::kLineRole).toByteArray().toStdString();
      const std::vector<TabbedPiece> pieces = LayOutTabbedLine(line, lines->Stops(), measure);
      QVERIFY(pieces.size() >= 4);  // the name, day, month and year
      // Each piece must end at least one blank before the next begins: a piece at 100 that is 30
      // wide, with a blank of 4, needs the next at 134 or later. Writing i + 1 < size avoids the
      // unsigned wrap that size - 1 would give for an empty list.
      for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        QVERIFY2(pieces[i + 1].x >= pieces[i].x + measure.TextWidth(pieces[i].text) + blank,
                 qPrintable(QStringLiteral("%1: \"%2\" at %3, \"%4\" at %5")
                                .arg(QString::fromStdString(line).replace(QLatin1Char('\t'), QLatin1Char('|')))
                                .arg(QString::fromStdString(pieces[i].text))
                                .arg(pieces[i].x)
                                .arg(QString::fromStdString(pieces[i + 1].text))
                                .arg(pieces[i + 1].x)));
    }
  }

 private:
  std::unique_ptr<TempFamily> file;
  std::int32_t me = 0;
  List marriages, kids;
};

QTEST_MAIN(OrderDialogsTest)
#include "orderdialogs_qtest.moc"
