// What the walks of the program's windows share: the application started on
// the sample family with Johan shown, the answers of its message boxes, and
// the closer of the modal windows that show while a command runs. Needs the
// sample family (SampleFamilyRun.h) and every screen library's commands.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// Message boxes of a walk: the first three of each action answered with
// their default (or, asked, with Yes, OK or Retry), then with the way out,
// so that a question asked again after each answer cannot hold the walk;
// without defaults every one the way out. The save question and "Is this
// name correct?" get their own answers when these are set.
class WalkBoxes : public plat::MessageBoxPort {
 public:
  // A question as it was answered.
  struct Asked {
    std::string text;
    unsigned flags = 0;
    int answer = 0;
  };

  int Show(const std::string& text, const std::string&, unsigned flags) override {
    const int answer = Answer(text, flags);
    asked.push_back({text, flags, answer});
    if (resizeUnderQuestions) ResizeUnderQuestion();
    return answer;
  }

  // Whether a question answered now took what Return gives, and that is Yes,
  // OK or Retry (the answer that acts).
  static bool ReturnActs(const Asked& q) {
    const unsigned buttons = q.flags & plat::kMbButtonMask;
    if (buttons == plat::kMbOk) return false;
    return q.answer == plat::DefaultAnswer(q.flags) &&
           (q.answer == plat::kIdYes || q.answer == plat::kIdOk || q.answer == plat::kIdRetry);
  }

  void NextAction() { shown_ = 0; }
  bool defaults = true;
  bool confirm = false;   // the answers given first are Yes, OK or Retry
  int saveAnswer = 0;     // "Do you want to save your changes?"; 0: as any other
  int linkSaveAnswer = 0; // the Parents of screen's save question; 0: as any other
  int nameAnswer = 0;     // "Is this name correct?"; 0: as any other
  int refusals = 0;       // the edit password gate's refusals shown
  int nameQuestions = 0;  // "Is this name correct?" asked
  // While each question is up, the window under it is made larger and then
  // given its size back, as a user may do before answering.
  bool resizeUnderQuestions = false;
  int resizedUnderQuestions = 0;
  // Every question shown, in order, with its answer (emptied by the walk).
  std::vector<Asked> asked;

 private:
  void ResizeUnderQuestion() {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) window = QApplication::activeWindow();
    if (window == nullptr || !window->isVisible() || window->isMaximized()) return;
    const QPointer<QWidget> held(window);
    const QSize size = window->size();
    window->resize(size + QSize(48, 32));
    if (held) held->resize(size);
    ++resizedUnderQuestions;
  }

  int Answer(const std::string& text, unsigned flags) {
    if (text == res::LoadString(res::kIdsNotAuthorized)) ++refusals;
    if (text.find(res::LoadString(res::kIdsIsNameCorrect)) != std::string::npos) {
      ++nameQuestions;
      if (nameAnswer != 0) return nameAnswer;
    }
    if (linkSaveAnswer != 0 && text == res::LoadString(res::kIdsLinkChanged)) return linkSaveAnswer;
    if (saveAnswer != 0 && (text == res::LoadString(res::kIdsSaveChanges) ||
                            text == res::LoadString(res::kIdsAskSave)))
      return saveAnswer;
    if (defaults && ++shown_ <= 3) return confirm ? Affirmative(flags) : plat::DefaultAnswer(flags);
    switch (flags & plat::kMbButtonMask) {
      case plat::kMbOkCancel:
      case plat::kMbRetryCancel:
      case plat::kMbYesNoCancel:
        return plat::kIdCancel;
      case plat::kMbYesNo:
        return plat::kIdNo;
      case plat::kMbAbortRetryIgnore:
        return plat::kIdAbort;
      default:
        return plat::kIdOk;
    }
  }

  static int Affirmative(unsigned flags) {
    switch (flags & plat::kMbButtonMask) {
      case plat::kMbYesNo:
      case plat::kMbYesNoCancel:
        return plat::kIdYes;
      case plat::kMbRetryCancel:
      case plat::kMbAbortRetryIgnore:
        return plat::kIdRetry;
      default:
        return plat::kIdOk;
    }
  }
  int shown_ = 0;
};

// Handles every modal window that shows while it lives: the first time a
// window is met, First acts on it (and should close it); a window that stays
// is then rejected, closed, and ended. A popup that shows is handed to
// Popup (closed by default). Each action is queued, so that a window it
// opens runs its own loop, in which the poll fires again; a window is
// handled once at a time.
class ModalHandler : public QObject {
 public:
  ModalHandler() {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.setInterval(5);
    poll_.start();
  }

 protected:
  virtual void First(const QPointer<QWidget>& window) = 0;
  virtual void Popup(QWidget* popup) { popup->close(); }
  // The windows being handled, innermost last.
  const std::vector<QWidget*>& Handling() const { return handling_; }

 private:
  void Look() {
    if (QWidget* popup = QApplication::activePopupWidget()) return Popup(popup);
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || busy_ || closing_.count(modal) != 0) return;
    auto [at, fresh] = tries_.try_emplace(modal, 0);
    if (fresh) connect(modal, &QObject::destroyed, this, [this, modal] { tries_.erase(modal); });
    const int attempt = at->second++;
    busy_ = true;
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(modal), attempt] {
      busy_ = false;
      if (window && window->isVisible()) Handle(window, attempt);
    });
  }

  void Handle(const QPointer<QWidget>& window, int attempt) {
    QWidget* const held = window.data();
    closing_.insert(held);
    handling_.push_back(held);
    auto* dialog = qobject_cast<QDialog*>(held);
    switch (attempt) {
      case 0:
        First(window);
        break;
      case 1:
        if (dialog) dialog->reject();
        break;
      case 2:
        window->close();
        break;
      default:
        if (dialog)
          dialog->done(QDialog::Rejected);
        else
          window->hide();
    }
    handling_.pop_back();
    closing_.erase(held);
  }

  QTimer poll_;
  std::set<QWidget*> closing_;
  std::vector<QWidget*> handling_;
  std::map<QWidget*, int> tries_;
  bool busy_ = false;
};

// The application on the sample family with the program's own dialogs and
// commands, Johan in the family view with one of its panes selected.
class SampleFamilyApp {
 public:
  QTemporaryDir dir;  // the family file's folder
  std::string path;
  bool locked = false;  // an edit password set, every ask of it refused
  int pane = shell::famview::kPanePrimary;
  // Run after the start, before the frame shows (options to set).
  std::function<void(CKorApp&)> prepare;
  std::unique_ptr<CKorApp> app;

  // The sample family built in dir; what went wrong, or empty.
  std::string Prepare() {
    if (!dir.isValid()) return "no temporary folder";
    std::string error;
    path = PrepareSampleRun(dir, error);
    return path.empty() ? error : std::string();
  }

  CKorView2* FamilyView() const {
    fw::CMDIChildWnd* child = app->GetMainFrame()->MDIGetActive();
    return child ? qobject_cast<CKorView2*>(child->GetActiveView()) : nullptr;
  }
  bool Start() {
    app = std::make_unique<CKorApp>();
    RegisterProgramCommands(*app);
    if (!app->InitInstance("-s " + path)) return false;
    if (locked) {
      // Every ask of the edit password is refused: each way of closing the
      // password dialog leaves it wrong or cancelled.
      app->m_options.password = "Oak";
      app->m_editGate = {};
    }
    if (prepare) prepare(*app);
    CMainFrame& frame = *app->GetMainFrame();
    frame.resize(1280, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) return false;
    return ShowJohan();
  }
  bool ShowJohan() {
    if (!CurrentDatabase->IsOpen()) return false;
    if (!FamilyView()) app->ShowFamilyView();
    CKorView2* view = FamilyView();
    if (!view) return false;
    app->ShowInActiveView(RinOf("Johan"));
    view->Model()->Click(pane, pane == shell::famview::kPaneChildren ? 0 : -1);
    app->UpdateCommandStates();
    QApplication::processEvents();
    return true;
  }
  void Stop() {
    if (app) app->ExitInstance();
    app.reset();
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
  }

  // The settings the program wrote since the last call ("section/value"),
  // a value written again unchanged left out.
  std::vector<std::string> TakeSettingsWrites() { return std::exchange(profile_.writes, {}); }

  // Before each row: the message boxes go to boxes, the settings to a
  // profile of the test's own. After it: stopped, the ports given back.
  void Begin(plat::MessageBoxPort& boxes) {
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(&boxes);
    scopedProfile_ = std::make_unique<plat::ScopedProfile>(&profile_);
  }
  void End() {
    Stop();
    scopedProfile_.reset();
    scopedBoxes_.reset();
  }

 private:
  // The settings, with the changes noted.
  class WalkProfile : public plat::FakeProfile {
   public:
    bool SetInt(const std::string& section, const std::string& value, int v) override {
      return Note(section, value, [&] { return FakeProfile::SetInt(section, value, v); });
    }
    bool SetString(const std::string& section, const std::string& value,
                   const std::string& v) override {
      return Note(section, value, [&] { return FakeProfile::SetString(section, value, v); });
    }
    bool Remove(const std::string& section, const std::string& value) override {
      return Note(section, value, [&] { return FakeProfile::Remove(section, value); });
    }
    std::vector<std::string> writes;

   private:
    template <class Write>
    bool Note(const std::string& section, const std::string& value, Write write) {
      const bool had = Has(section, value);
      const std::string before = GetString(section, value, "");
      const bool done = write();
      if (had != Has(section, value) || before != GetString(section, value, ""))
        writes.push_back(section + "/" + value);
      return done;
    }
  };

  WalkProfile profile_;
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<plat::ScopedProfile> scopedProfile_;
};
