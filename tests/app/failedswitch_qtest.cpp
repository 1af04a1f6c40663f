// Two family files open, one of them deleted outside the program, and its
// window made active: the switch fails ("Could not open file") and the other
// file is open again. The window of the file that is gone closes, and from
// the window left active every command of the menus and the toolbar acts on
// the file that window shows: after each, the active window (if any) is one
// of the open file, and the family file of the other name is never made
// again.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <map>

#include "AppCommandTest.h"
#include "CommandIds.h"
#include "FrameCommands.h"
#include "KorDoc.h"
#include "KorMDIChildWnd.h"
#include "MainFrame.h"
#include "ModalDriving.h"
#include "ProgramCommands.h"

namespace {

// Closes every modal window a command opens: Esc, then reject, then close.
class EscapeEverything : public QObject {
 public:
  EscapeEverything() {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start(10);
  }

 private:
  void Look() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    const int attempt = tries_[modal]++;
    if (attempt == 0) {
      CloseAs(modal, Closing::kEscape);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && attempt < 3) {
      dialog->reject();
    } else if (attempt < 6) {
      modal->close();
    } else if (auto* stuck = qobject_cast<QDialog*>(modal)) {
      stuck->done(QDialog::Rejected);
    } else {
      modal->hide();
    }
  }
  QTimer poll_;
  std::map<QWidget*, int> tries_;
};

}  // namespace

class FailedSwitchTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  plat::FakeMessageBox boxes_;
  plat::FakeProfile profile_;
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<plat::ScopedProfile> scopedProfile_;
  QueuedOpenDialogs dialogs_;
  std::unique_ptr<CKorApp> app_;

  QMdiArea* Area() { return app_->GetMainFrame()->MDIClient(); }
  static std::string PathOf(QMdiSubWindow* window) {
    auto* child = qobject_cast<CKorMDIChildWnd*>(window);
    auto* document = child ? qobject_cast<CKorDoc*>(child->GetActiveDocument()) : nullptr;
    return document != nullptr ? document->m_familyFilePath : std::string("<none>");
  }
  QMdiSubWindow* WindowOf(const std::string& path) {
    for (QMdiSubWindow* window : Area()->subWindowList())
      if (PathOf(window) == path) return window;
    return nullptr;
  }
  // What the active window shows is the file the commands act on.
  QString Mismatch() {
    QMdiSubWindow* active = Area()->activeSubWindow();
    if (active == nullptr) return {};
    const std::string shown = PathOf(active);
    const std::string open = CurrentDatabase->IsOpen() ? DbGetFilePath() : std::string();
    if (shown == open) return {};
    return QString::fromStdString("the window shows " + shown + ", the open file is " + open);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    scopedProfile_ = std::make_unique<plat::ScopedProfile>(&profile_);
    boxes_.Clear();
  }
  void cleanup() {
    if (app_) app_->ExitInstance();
    app_.reset();
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    scopedProfile_.reset();
    scopedBoxes_.reset();
  }

  void aWindowWhoseFileIsGoneClosesAndEveryCommandActsOnTheOpenFile() {
    const std::string karl = dir_->filePath("karl.orv").toStdString();
    const std::string ex = dir_->filePath("ex.orv").toStdString();
    QVERIFY(MakeOneManFamily(karl, "Karl", "Berg"));
    QVERIFY(MakeOneManFamily(ex, "Erik", "Holm"));
    app_ = std::make_unique<CKorApp>();
    app_->SetDialogs(&dialogs_);
    RegisterProgramCommands(*app_);
    QVERIFY(app_->InitInstance("-s " + karl));
    CMainFrame* frame = app_->GetMainFrame();
    frame->resize(1024, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    dialogs_.paths.push_back(ex);
    frame->CommandAction(shell::kIdFileOpen)->trigger();
    QCOMPARE(Area()->subWindowList().size(), 2);
    QCOMPARE(DbGetFilePath(), ex);
    Area()->setActiveSubWindow(WindowOf(karl));
    QTRY_COMPARE(DbGetFilePath(), karl);

    // Erik's file goes, outside the program; his window is made active.
    QVERIFY(WindowOf(karl)->isMaximized());
    QCOMPARE(std::remove(ex.c_str()), 0);
    boxes_.Clear();
    Area()->setActiveSubWindow(WindowOf(ex));
    QTRY_VERIFY(WindowOf(ex) == nullptr);
    QCOMPARE(boxes_.Calls().size(), std::size_t{1});
    QVERIFY(boxes_.Calls()[0].text.find("Could not open file") != std::string::npos);
    QCOMPARE(DbGetFilePath(), karl);
    QCOMPARE(Area()->subWindowList().size(), 1);
    QTRY_VERIFY(Area()->activeSubWindow() == WindowOf(karl));
    QVERIFY2(Mismatch().isEmpty(), qPrintable(Mismatch()));
    // The window left keeps the maximized state the windows had.
    QTRY_VERIFY(WindowOf(karl)->isMaximized());

    // Every command from the window left active.
    std::vector<QPointer<QAction>> actions = FrameCommands(*frame);
    QVERIFY(actions.size() > 40);
    // File > Close last: it closes the window and its file.
    std::stable_partition(actions.begin(), actions.end(), [frame](const QPointer<QAction>& a) {
      return a != frame->CommandAction(shell::kIdFileClose);
    });
    int run = 0;
    for (const QPointer<QAction>& action : actions) {
      if (!action || action == frame->CommandAction(shell::kIdAppExit)) continue;
      app_->UpdateCommandStates();
      if (!action->isEnabled()) continue;
      const QString text = PlainText(action->text());
      {
        EscapeEverything closer;
        action->trigger();
        QApplication::processEvents();
      }
      ++run;
      QVERIFY2(Mismatch().isEmpty(), qPrintable(text + ": " + Mismatch()));
      QVERIFY2(!QFile::exists(QString::fromStdString(ex)), qPrintable(text));
    }
    qInfo("commands run: %d", run);
    QVERIFY(run > 20);
  }
};

QTEST_MAIN(FailedSwitchTest)
#include "failedswitch_qtest.moc"
