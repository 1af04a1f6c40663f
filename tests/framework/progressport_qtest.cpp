// The progress window of the engine's long steps: up and painted when a step
// begins, before any of its work, painted again at each new position and
// text, and Cancel (or a request to quit) seen at the step's next position.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QtTest>
#include <vector>

#include "QtPorts.h"

namespace {

const QString kCaption = QStringLiteral("Säkerhetskopia Åsa");

// The visible top-level window with the step's caption, else nullptr.
QWidget* StepWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == kCaption) return w;
  return nullptr;
}

// Notes the paints of the step's window: the window's own and, for its bar
// and its labels, the value or text they showed when painted.
class PaintWatch : public QObject {
 public:
  PaintWatch() { qApp->installEventFilter(this); }
  ~PaintWatch() override { qApp->removeEventFilter(this); }

  int windowPaints = 0;
  std::vector<int> barValues;
  std::vector<QString> texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Paint || !widget || widget->window()->windowTitle() != kCaption)
      return false;
    if (widget->isWindow()) ++windowPaints;
    if (auto* bar = qobject_cast<QProgressBar*>(widget)) barValues.push_back(bar->value());
    if (auto* label = qobject_cast<QLabel*>(widget)) texts.push_back(label->text());
    return false;
  }
};

// The Qt pump for the life of the object.
class QtPump {
 public:
  QtPump() : previous_(plat::SetMessagePumpPort(&pump_)) {}
  ~QtPump() { plat::SetMessagePumpPort(previous_); }

 private:
  fw::QtMessagePump pump_;
  plat::MessagePumpPort* previous_;
};

// A click as the window system delivers it: queued until events are let through.
void PostClick(QWidget* target) {
  const QPointF at = QRectF(target->rect()).center();
  const QPointF global = target->mapToGlobal(at);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        target, new QMouseEvent(type, at, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
}

QAbstractButton* CancelButton(QWidget* window) {
  for (auto* button : window->findChildren<QAbstractButton*>())
    if (button->text() == QStringLiteral("Cancel")) return button;
  return nullptr;
}

}  // namespace

class ProgressPortTest : public QObject {
  Q_OBJECT

 private slots:
  // A step that works long before its first position shows its window all
  // the same: up, modal and painted when Begin returns. A step of unknown
  // length (range 0) too.
  void theWindowIsUpAndPaintedWhenTheStepBegins_data() {
    QTest::addColumn<int>("range");
    QTest::newRow("counted") << 200;
    QTest::newRow("unknown length") << 0;
  }
  void theWindowIsUpAndPaintedWhenTheStepBegins() {
    QFETCH(int, range);
    QtPump pump;
    fw::QtProgress progress;
    PaintWatch watch;
    progress.Begin(fw::FromQString(kCaption), range);
    QWidget* window = StepWindow();
    QVERIFY2(window, "no window when the step begins");
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QVERIFY2(watch.windowPaints > 0, "the window is not painted when the step begins");
    QVERIFY(!watch.barValues.empty());
    QCOMPARE(watch.barValues.back(), 0);
    progress.End();
    QVERIFY2(!StepWindow(), "left on the screen");
  }

  // Each new text and position is on the screen when the call returns.
  void eachPositionAndTextIsPaintedAsTheStepRuns() {
    QtPump pump;
    fw::QtProgress progress;
    PaintWatch watch;
    progress.Begin(fw::FromQString(kCaption), 200);
    progress.SetText(fw::FromQString(QStringLiteral("Packar släkten Åsa...")));
    QVERIFY(!watch.texts.empty());
    QCOMPARE(watch.texts.back(), QStringLiteral("Packar släkten Åsa..."));
    for (const int position : {50, 120, 200}) {
      progress.SetPosition(position);
      QVERIFY(!watch.barValues.empty());
      QCOMPARE(watch.barValues.back(), position);
    }
    QVERIFY(StepWindow());
    progress.End();
  }

  // Cancel is seen at the next position and stays seen; the window stays up
  // until the step ends. A request to quit the program cancels too, and is
  // left for the main loop.
  void cancelAndQuitAreSeenAtTheNextPosition() {
    QtPump pump;
    fw::QtProgress progress;
    progress.Begin(fw::FromQString(kCaption), 10);
    QWidget* window = StepWindow();
    QVERIFY(window);
    QAbstractButton* cancel = CancelButton(window);
    QVERIFY(cancel);
    QVERIFY(!progress.CancelRequested());
    PostClick(cancel);
    QVERIFY2(!progress.CancelRequested(), "seen before events were let through");
    progress.SetPosition(1);
    QVERIFY(progress.CancelRequested());
    progress.SetPosition(2);
    QVERIFY(progress.CancelRequested());
    QVERIFY(StepWindow());
    progress.End();
    QVERIFY(!StepWindow());

    // A new step starts without the old Cancel.
    progress.Begin(fw::FromQString(kCaption), 10);
    QVERIFY(!progress.CancelRequested());
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    progress.SetText("Packar...");
    QVERIFY(progress.CancelRequested());
    progress.End();
    // The request waits for the main loop; it is not acted on here.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
  }
};

QTEST_MAIN(ProgressPortTest)
#include "progressport_qtest.moc"
