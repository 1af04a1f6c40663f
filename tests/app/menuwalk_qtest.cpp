// Every command of every menu of the main frame on the sample family, with
// the program's own dialogs, and every modal window it opens, nested ones
// too: each page of a tabbed window is shown in turn, then the window is
// closed one way (Esc where the focus is, the window's close button, its
// Cancel or Close button, its OK or default button), each command twice in
// a row. Its worth is in the sanitizer build with the leak checker on: a
// write through freed memory, or a leak, on any screen's road stops it with
// the sanitizer's report. Its rows run in shards side by side
// (KORVANE_WALK_SHARD, see WalkShard.h).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "CommandIds.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyViewLayout.h"
#include "FamilyViewModel.h"
#include "WalkShard.h"
#include "FrameCommands.h"
#include "KorApp.h"
#include "KorView2.h"
#include "MDIChildWnd.h"
#include "MainFrame.h"
#include "ModalDriving.h"
#include "ProgramCommands.h"
#include "SampleFamilyRun.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "WindowWalks.h"

using namespace shell;

namespace {

// The buttons that end a window or open no window of their own.
bool EndsOrHelps(const QAbstractButton* button) {
  static const QStringList texts = {
      QStringLiteral("OK"),   QStringLiteral("Cancel"), QStringLiteral("Close"),
      QStringLiteral("Help"), QStringLiteral("Yes"),    QStringLiteral("No"),
      QStringLiteral("Print"), QStringLiteral("Preview"), QStringLiteral("Export")};
  return texts.contains(PlainText(button->text()), Qt::CaseInsensitive);
}

// Shows each page of every tab widget of window in turn, ending on the
// page it was on.
void VisitPages(QWidget* window) {
  for (const QPointer<QTabWidget> tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs || !tabs->isVisibleTo(window)) continue;
    const int start = tabs->currentIndex();
    for (int i = 0; i < tabs->count() && tabs; ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
    }
    if (tabs) tabs->setCurrentIndex(start);
  }
}

// Closes every modal window that shows while a command runs: the first one
// the way asked, the ones opened from it with Esc.
class ModalCloser : public ModalHandler {
 public:
  explicit ModalCloser(Closing way) : way_(way) {}
  QStringList seen;

 protected:
  void First(const QPointer<QWidget>& window) override {
    seen << QString::fromLatin1(window->metaObject()->className());
    if (!first_) first_ = window;
    const Closing way = window == first_ ? way_ : Closing::kEscape;
    VisitPages(window);
    if (way == Closing::kButtons && window) PressButtons(window);
    if (!window || !window->isVisible()) return;
    CloseAs(window, way);
  }

 private:
  // Presses each push button of window that neither ends it nor is for
  // help, on each page of a tabbed one; the windows they open are closed
  // meanwhile.
  void PressButtons(const QPointer<QWidget>& window) {
    const QPointer<QTabWidget> tabs = window->findChild<QTabWidget*>();
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages && window && window->isVisible(); ++page) {
      if (tabs) tabs->setCurrentIndex(page);
      QList<QPointer<QPushButton>> buttons;
      for (QPushButton* button : window->findChildren<QPushButton*>())
        if (!EndsOrHelps(button)) buttons << button;
      for (const QPointer<QPushButton>& button : buttons) {
        if (!window || !window->isVisible()) break;
        if (button && button->isVisibleTo(window) && button->isEnabled()) button->click();
        QApplication::processEvents();
      }
    }
  }

  Closing way_;
  QPointer<QWidget> first_;
};

}  // namespace

Q_DECLARE_METATYPE(Closing)

class MenuWalkTest : public QObject {
  Q_OBJECT

  WalkBoxes boxes_;
  SampleFamilyApp run_;  // Johan shown, the walk's pane selected before each command

 private slots:
  void initTestCase() {
    const std::string error = run_.Prepare();
    QVERIFY2(error.empty(), error.c_str());
  }

  void init() { run_.Begin(boxes_); }

  void cleanup() { run_.End(); }

  void everyCommandAndItsWindows_data() {
    QTest::addColumn<Closing>("way");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("pane");
    const int primary = famview::kPanePrimary;
    const Shard shard = ShardFromEnvironment();
    int row = 0;
    const auto add = [&](const char* name, Closing way, bool locked, int pane) {
      if (shard.Takes(row++)) QTest::newRow(name) << way << locked << pane;
    };
    add("escape", Closing::kEscape, false, primary);
    add("windowClose", Closing::kWindowClose, false, primary);
    add("cancelButton", Closing::kCancelButton, false, primary);
    add("okButton", Closing::kOkButton, false, primary);
    add("buttons", Closing::kButtons, false, primary);
    // With an edit password that is never given, no command, window or
    // button changes a byte of the family file, whichever pane is selected:
    // the selection enables other commands (Unlink, Edit of a relative,
    // Order Children).
    for (const auto& [name, pane] :
         {std::pair{"primary", primary}, std::pair{"marriage", int{famview::kPaneMarriage}},
          std::pair{"spouse", int{famview::kPaneSpouse}},
          std::pair{"child", int{famview::kPaneChildren}}}) {
      add(qPrintable(QStringLiteral("locked, okButton, %1").arg(name)), Closing::kOkButton, true,
          pane);
      add(qPrintable(QStringLiteral("locked, buttons, %1").arg(name)), Closing::kButtons, true,
          pane);
    }
  }
  void everyCommandAndItsWindows() {
    QFETCH(Closing, way);
    QFETCH(bool, locked);
    QFETCH(int, pane);
    run_.locked = locked;
    run_.pane = pane;
    boxes_.refusals = 0;
    std::string before = ReadAll(run_.path);
    QStringList changedBy;
    QStringList refusedIn;
    QVERIFY(run_.Start());
    std::vector<QPointer<QAction>> actions = FrameCommands(*run_.app->GetMainFrame());
    QVERIFY(actions.size() > 40);
    std::set<QString> walked;
    QStringList windows;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      QPointer<QAction> action = actions[i];
      if (!action || action == run_.app->GetMainFrame()->CommandAction(kIdAppExit)) continue;
      const QString text = PlainText(action->text());
      for (int round = 0; round < 2 && action; ++round) {
        run_.app->UpdateCommandStates();
        if (!action->isEnabled()) break;
        ModalCloser closer(way);
        boxes_.NextAction();
        const int refusalsBefore = boxes_.refusals;
        action->trigger();
        QApplication::processEvents();
        walked.insert(text);
        if (boxes_.refusals != refusalsBefore && !refusedIn.contains(text)) refusedIn << text;
        if (locked) {
          if (CurrentDatabase->IsOpen()) DbFlush();
          // Each command is judged by what it changed itself.
          if (std::string now = ReadAll(run_.path); now != before) {
            changedBy << text;
            before = std::move(now);
          }
        }
        for (const QString& name : closer.seen)
          if (!windows.contains(name)) windows << name;
        if (!run_.ShowJohan()) {
          // The file was closed or left: the walk goes on in a new start,
          // on the same menu actions of the new frame.
          run_.Stop();
          QVERIFY2(run_.Start(), qPrintable("start after " + text));
          actions = FrameCommands(*run_.app->GetMainFrame());
          break;
        }
      }
    }
    qInfo("commands walked: %d; windows: %s", static_cast<int>(walked.size()),
          qPrintable(windows.join(QStringLiteral(", "))));
    QVERIFY(walked.size() > 40);
    QVERIFY(windows.contains(QStringLiteral("CReportsPropSheet")));
    // With the marriage selected, Edit opens the marriage's window.
    if (pane != famview::kPaneMarriage)
      QVERIFY(windows.contains(QStringLiteral("CEditIndividualDialog")));
    if (locked) {
      qInfo("refused in: %s", qPrintable(refusedIn.join(QStringLiteral(", "))));
      QVERIFY2(changedBy.isEmpty(), qPrintable("changed the family file: " + changedBy.join(", ")));
      QVERIFY(!refusedIn.isEmpty());
      // A relative selected enables Unlink, whose refusal must be shown.
      if (pane == famview::kPaneSpouse || pane == famview::kPaneChildren)
        QVERIFY2(refusedIn.contains(QStringLiteral("Unlink Individual")),
                 qPrintable("refused in: " + refusedIn.join(", ")));
    }
  }
};

QTEST_MAIN(MenuWalkTest)
#include "menuwalk_qtest.moc"
