// Capitals with marks (Å, Ö) reach above their font's ascent: a label of one
// line at the top of its window and the program's
// question box show them whole once the program leaves room for them, at
// the font a label starts with and at one it is given later.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "AccentRoom.h"
#include "InkRows.h"
#include "Ports.h"
#include "QtPorts.h"

namespace {

const QString kText = QStringLiteral("Öhringen Åsa");

// The ink rows of label's text in a picture of it.
int LabelInkRows(QLabel& label) {
  const QImage image = label.grab().toImage();
  return InkRows(image, image.rect(), image.pixelColor(image.width() - 1, 0)).Rows();
}

}  // namespace

class AccentRoomTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { fw::LeaveRoomForAccents(*qApp); }

  void aLabelAtTheTopOfItsWindowShowsItsCapitalsWhole_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::newRow("the program's default font") << QString() << 0;
    QTest::newRow("the small dialog font") << QStringLiteral("MS Sans Serif") << 11;
    QTest::newRow("the family view's large font") << QStringLiteral("MS Sans Serif") << 24;
  }
  void aLabelAtTheTopOfItsWindowShowsItsCapitalsWhole() {
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(kText);
    layout->addWidget(label);
    layout->addStretch();
    if (pixels > 0) {
      QFont font(family);
      font.setPixelSize(pixels);
      label->setFont(font);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(LabelInkRows(*label), WholeTextRows(label->font(), kText));

    // A font given after the label showed gets its own room.
    QFont larger = label->font();
    larger.setPixelSize(QFontMetrics(larger).height() * 2);
    label->setFont(larger);
    QCoreApplication::processEvents();
    QCOMPARE(LabelInkRows(*label), WholeTextRows(larger, kText));
  }

  void aQuestionShowsItsCapitalsWhole() {
    int rows = -1, whole = 0;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        rows = LabelInkRows(*label);
        whole = WholeTextRows(label->font(), kText);
      }
      box->close();
    });
    fw::QtMessageBox().Show(fw::FromQString(kText), "Korvane",
                            plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2);
    QCOMPARE(rows, whole);
  }
};

QTEST_MAIN(AccentRoomTest)
#include "accentroom_qtest.moc"
