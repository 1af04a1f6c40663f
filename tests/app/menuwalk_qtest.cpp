// Every command of every menu of the main frame on the sample family, with
// the program's own dialogs, and every modal window it opens, nested ones
// too: each page of a tabbed window is shown in turn, then the window is
// closed one way (Esc where the focus is, the window's close button, its
// Cancel or Close button, its OK or default button), each command twice in
// a row. Its worth is in the sanitizer build with the leak checker on: a
// write through freed memory, or a leak, on any screen's road stops it with
// the sanitizer's report.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <algorithm>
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

using namespace shell;

namespace {

// Message boxes answered with their default button, from the fourth in one
// command on with the way out, so that a question asked again after each
// answer cannot hold the walk.
class WalkBoxes : public plat::MessageBoxPort {
 public:
  int Show(const std::string& text, const std::string&, unsigned flags) override {
    if (text == res::LoadString(res::kIdsNotAuthorized)) ++refusals;
    if (++shown_ <= 3) return plat::DefaultAnswer(flags);
    switch (flags & plat::kMbButtonMask) {
      case plat::kMbOkCancel:
      case plat::kMbRetryCancel:
      case plat::kMbYesNoCancel: return plat::kIdCancel;
      case plat::kMbYesNo: return plat::kIdNo;
      case plat::kMbAbortRetryIgnore: return plat::kIdAbort;
      default: return plat::kIdOk;
    }
  }
  void NextCommand() { shown_ = 0; }
  int refusals = 0;  // the edit password gate's refusals shown

 private:
  int shown_ = 0;
};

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
// the way asked, the ones opened from it with Esc; a window that stays is
// rejected, then closed, then ended.
class ModalCloser : public QObject {
 public:
  explicit ModalCloser(Closing way) : way_(way) {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.setInterval(5);
    poll_.start();
  }
  QStringList seen;

 private:
  void Look() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || busy_ || closing_.count(modal) != 0) return;
    int& tries = tries_[modal];
    if (tries == 0) seen << QString::fromLatin1(modal->metaObject()->className());
    if (!first_) first_ = modal;
    // The action is queued: a window it opens runs its own loop, in which
    // this timer must fire again.
    busy_ = true;
    const int attempt = tries++;
    const Closing way = modal == first_ ? way_ : Closing::kEscape;
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(modal), attempt, way] {
      busy_ = false;
      if (window && window->isVisible()) Close(window, attempt, way);
    });
  }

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

  // One close of a window at a time: the pages and buttons a close visits
  // run event loops in which the timer fires again, and it then closes only
  // the windows they open, never the one under way.
  void Close(const QPointer<QWidget>& window, int attempt, Closing way) {
    QWidget* const held = window.data();
    closing_.insert(held);
    CloseOnce(window, attempt, way);
    closing_.erase(held);
  }

  void CloseOnce(const QPointer<QWidget>& window, int attempt, Closing way) {
    auto* dialog = qobject_cast<QDialog*>(window.data());
    switch (attempt) {
      case 0: {
        VisitPages(window);
        if (way == Closing::kButtons && window) PressButtons(window);
        if (!window || !window->isVisible()) return;
        CloseAs(window, way);
        return;
      }
      case 1:
        if (dialog) dialog->reject();
        return;
      case 2:
        window->close();
        return;
      default:
        if (dialog)
          dialog->done(QDialog::Rejected);
        else
          window->hide();
    }
  }

  Closing way_;
  QTimer poll_;
  QPointer<QWidget> first_;
  std::set<QWidget*> closing_;
  std::map<QWidget*, int> tries_;
  bool busy_ = false;
};

void CollectActions(QMenu* menu, std::vector<QPointer<QAction>>& actions) {
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu() != nullptr)
      CollectActions(action->menu(), actions);
    else
      actions.emplace_back(action);
  }
}

// Every command of the menus, then the toolbar's buttons that no menu holds.
std::vector<QPointer<QAction>> AllCommands(CMainFrame& frame) {
  std::vector<QPointer<QAction>> actions;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu()) CollectActions(top->menu(), actions);
  for (QToolBar* bar : frame.findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (!action->isSeparator() &&
          std::find(actions.begin(), actions.end(), QPointer<QAction>(action)) == actions.end())
        actions.emplace_back(action);
  return actions;
}

}  // namespace

Q_DECLARE_METATYPE(Closing)

class MenuWalkTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::string path_;
  WalkBoxes boxes_;
  plat::FakeProfile profile_;
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<plat::ScopedProfile> scopedProfile_;
  std::unique_ptr<CKorApp> app_;
  bool locked_ = false;
  int pane_ = famview::kPanePrimary;  // the family view's pane selected before each command

  CKorView2* FamilyView() const {
    fw::CMDIChildWnd* child = app_->GetMainFrame()->MDIGetActive();
    return child ? qobject_cast<CKorView2*>(child->GetActiveView()) : nullptr;
  }

  // The application with the program's own dialogs, Johan in the family
  // view, the walk's pane selected.
  bool Start() {
    app_ = std::make_unique<CKorApp>();
    RegisterProgramCommands(*app_);
    if (!app_->InitInstance("-s " + path_)) return false;
    if (locked_) {
      // Every ask of the edit password is refused: each way of closing the
      // password dialog leaves it wrong or cancelled.
      app_->m_options.password = "Oak";
      app_->m_editGate = {};
    }
    CMainFrame& frame = *app_->GetMainFrame();
    frame.resize(1280, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) return false;
    return ShowJohan();
  }
  bool ShowJohan() {
    if (!CurrentDatabase->IsOpen()) return false;
    if (!FamilyView()) app_->ShowFamilyView();
    CKorView2* view = FamilyView();
    if (!view) return false;
    app_->ShowInActiveView(RinOf("Johan"));
    view->Model()->Click(pane_, pane_ == famview::kPaneChildren ? 0 : -1);
    app_->UpdateCommandStates();
    QApplication::processEvents();
    return true;
  }
  void Stop() {
    if (app_) app_->ExitInstance();
    app_.reset();
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    std::string error;
    path_ = PrepareSampleRun(dir_, error);
    QVERIFY2(!path_.empty(), error.c_str());
  }

  void init() {
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    scopedProfile_ = std::make_unique<plat::ScopedProfile>(&profile_);
  }

  void cleanup() {
    Stop();
    scopedProfile_.reset();
    scopedBoxes_.reset();
  }

  void everyCommandAndItsWindows_data() {
    QTest::addColumn<Closing>("way");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("pane");
    const int primary = famview::kPanePrimary;
    QTest::newRow("escape") << Closing::kEscape << false << primary;
    QTest::newRow("windowClose") << Closing::kWindowClose << false << primary;
    QTest::newRow("cancelButton") << Closing::kCancelButton << false << primary;
    QTest::newRow("okButton") << Closing::kOkButton << false << primary;
    QTest::newRow("buttons") << Closing::kButtons << false << primary;
    // With an edit password that is never given, no command, window or
    // button changes a byte of the family file, whichever pane is selected:
    // the selection enables other commands (Unlink, Edit of a relative,
    // Order Children).
    for (const auto& [name, pane] :
         {std::pair{"primary", primary}, std::pair{"marriage", int{famview::kPaneMarriage}},
          std::pair{"spouse", int{famview::kPaneSpouse}},
          std::pair{"child", int{famview::kPaneChildren}}}) {
      QTest::addRow("locked, okButton, %s", name) << Closing::kOkButton << true << pane;
      QTest::addRow("locked, buttons, %s", name) << Closing::kButtons << true << pane;
    }
  }
  void everyCommandAndItsWindows() {
    QFETCH(Closing, way);
    QFETCH(bool, locked);
    QFETCH(int, pane);
    locked_ = locked;
    pane_ = pane;
    boxes_.refusals = 0;
    std::string before = ReadAll(path_);
    QStringList changedBy;
    QStringList refusedIn;
    QVERIFY(Start());
    std::vector<QPointer<QAction>> actions = AllCommands(*app_->GetMainFrame());
    QVERIFY(actions.size() > 40);
    std::set<QString> walked;
    QStringList windows;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      QPointer<QAction> action = actions[i];
      if (!action || action == app_->GetMainFrame()->CommandAction(kIdAppExit)) continue;
      const QString text = PlainText(action->text());
      for (int round = 0; round < 2 && action; ++round) {
        app_->UpdateCommandStates();
        if (!action->isEnabled()) break;
        ModalCloser closer(way);
        boxes_.NextCommand();
        const int refusalsBefore = boxes_.refusals;
        action->trigger();
        QApplication::processEvents();
        walked.insert(text);
        if (boxes_.refusals != refusalsBefore && !refusedIn.contains(text)) refusedIn << text;
        if (locked) {
          if (CurrentDatabase->IsOpen()) DbFlush();
          // Each command is judged by what it changed itself.
          if (std::string now = ReadAll(path_); now != before) {
            changedBy << text;
            before = std::move(now);
          }
        }
        for (const QString& name : closer.seen)
          if (!windows.contains(name)) windows << name;
        if (!ShowJohan()) {
          // The file was closed or left: the walk goes on in a new start,
          // on the same menu actions of the new frame.
          Stop();
          QVERIFY2(Start(), qPrintable("start after " + text));
          actions = AllCommands(*app_->GetMainFrame());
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
