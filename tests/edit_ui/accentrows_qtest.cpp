// The lists that draw their own lines at tab stops (Find Individual, the
// source and event lists) keep each line's capitals with their marks (Å, Ö)
// inside its row: the first row under the list's top edge, and a row whose
// marks would reach into the row above, where repainting the one row alone
// cuts them.
#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "DialogBase.h"
#include "InkRows.h"
#include "KinshipWidgets.h"
#include "QtPorts.h"
#include "TabbedListDelegate.h"

namespace {

const QString kLines[] = {QStringLiteral("Öhringen, Åke\t1796"),
                          QStringLiteral("Åkesdotter, Östen\t1745")};

using ListSetUp = std::function<void(QListWidget&, const fw::CDialogBase&)>;

}  // namespace

Q_DECLARE_METATYPE(ListSetUp)

class AccentRowsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachRowShowsItsCapitalsWhole_data() {
    QTest::addColumn<ListSetUp>("setUp");
    QTest::addColumn<int>("pixels");
    const ListSetUp tabStops = [](QListWidget& list, const fw::CDialogBase&) {
      list.setItemDelegate(new kinui::TabStopDelegate({250}, &list));
      for (const QString& line : kLines) list.addItem(line);
    };
    const ListSetUp fieldsInColumns = [](QListWidget& list, const fw::CDialogBase&) {
      auto* delegate = new kinui::TabStopDelegate({250}, &list);
      delegate->SetFieldsInColumns(true);
      list.setItemDelegate(delegate);
      for (const QString& line : kLines) list.addItem(line);
    };
    const ListSetUp tabbedLines = [](QListWidget& list, const fw::CDialogBase& dialog) {
      editui::ShowAtTabStops(&list, dialog, {110});
      for (const QString& line : kLines) editui::AddTabbedLine(&list, fw::FromQString(line));
    };
    for (int pixels : {0, 20}) {
      const QByteArray size = pixels ? QByteArrayLiteral(", large font") : QByteArray();
      QTest::newRow("tab stops" + size) << tabStops << pixels;
      QTest::newRow("fields in columns" + size) << fieldsInColumns << pixels;
      QTest::newRow("tabbed lines" + size) << tabbedLines << pixels;
    }
  }
  void eachRowShowsItsCapitalsWhole() {
    QFETCH(ListSetUp, setUp);
    QFETCH(int, pixels);
    fw::CDialogBase dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget;
    if (pixels > 0) {
      QFont font = list->font();
      font.setPixelSize(pixels);
      list->setFont(font);
    }
    layout->addWidget(list);
    setUp(*list, dialog);
    // No row current, selected or under the mouse: each shows its text alone.
    list->setCurrentRow(-1);
    list->clearSelection();
    list->setFocusPolicy(Qt::NoFocus);
    list->viewport()->setAttribute(Qt::WA_Hover, false);
    dialog.resize(500, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QColor base = list->viewport()->palette().color(QPalette::Base);
    for (int row = 0; row < 2; ++row) {
      // Only this row is painted, as when it alone changes.
      QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(base);
      const QRect rect = list->visualItemRect(list->item(row));
      list->viewport()->render(&image, rect.topLeft(), QRegion(rect));
      const QString text = QString(kLines[row]).replace(QLatin1Char('\t'), QLatin1Char(' '));
      QCOMPARE(InkRows(image, rect, base).Rows(), WholeTextRows(list->font(), text));
    }
  }
};

QTEST_MAIN(AccentRowsTest)
#include "accentrows_qtest.moc"
