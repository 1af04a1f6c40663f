// Every window the program opens from every command of its menus and
// toolbar, and from the family view's own menu, on the sample family, with
// everything in it used the way a user could: each page shown, each field
// given a value, each button of any kind pressed (a button that opens a
// menu once for each of its entries), each menu a window holds run entry by
// entry, and in the editing screens' field lists each cell typed into and
// each cell button pressed. The windows those open are walked in turn,
// nested ones too; each window class is walked once a row, and met again it
// is only left. The members are taken from the window's own object tree.
//
// Then each window is left a way that does not save. With an edit password
// that is set and never given, no way of leaving saves either, its OK
// included: whatever was done, the family file keeps every byte.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AddParentsDialog.h"
#include "CharacterMapPopup.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyViewLayout.h"
#include "FamilyViewModel.h"
#include "FieldListWidget.h"
#include "FileLayout.h"
#include "FindRecordDialog.h"
#include "FindMultimediaDialog.h"
#include "FrameCommands.h"
#include "KorApp.h"
#include "KorView2.h"
#include "MDIChildWnd.h"
#include "MainFrame.h"
#include "ModalDriving.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "ORV3.h"
#include "ProgramCommands.h"
#include "SampleFamilyRun.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "WindowWalks.h"

Q_DECLARE_METATYPE(Closing)

namespace memberwalk {

using namespace shell;

// What a row asks beyond its way out.
enum RowFlag {
  kCellOpen = 1,        // a field-list cell is being typed in when the window is left
  kSaveYes = 2,         // "Do you want to save your changes?" answered Yes
  kMissingPicture = 4,  // the photo shown for Johan is moved away first
  kVerifyNames = 8,     // the preference that asks "Is this name correct?"
  kShowZel = 16,        // the preference that shows the ordinance fields
  kConfirm = 32,        // questions answered Yes (OK, Retry) rather than by default
  kPasswordGiven = 64,  // an edit password set, and given
  kReturnAnswers = 128, // questions answered as Return answers them (their default)
};

// What a row reached: the window classes, how many members of each kind
// were used, and the windows under which Find Multimedia Object showed.
struct Tally {
  QStringList windows;
  std::map<QString, int> kinds;
  QStringList findRoads;
  // Each question met (a message box or a question dialog of the program's
  // own), with the answer its Return gives.
  QStringList questions;
  void Question(const QString& line) {
    if (!questions.contains(line)) questions << line;
  }
  void Window(const QString& name) {
    if (!windows.contains(name)) windows << name;
  }
  QString Kinds() const {
    QStringList out;
    for (const auto& [kind, count] : kinds) out << QStringLiteral("%1 %2").arg(kind).arg(count);
    return out.join(QStringLiteral(", "));
  }
};

// The buttons that end a window or only show help (the dialogs' OK, Cancel
// and Help controls, whatever their captions): the walk leaves by its own
// way instead.
inline bool EndsWindow(const QAbstractButton* button) {
  static const QStringList names = {QStringLiteral("ctl%1").arg(fw::kIdOk),
                                    QStringLiteral("ctl%1").arg(fw::kIdCancel),
                                    QStringLiteral("ctl%1").arg(fw::kIdHelp)};
  static const QStringList texts = {QStringLiteral("OK"),    QStringLiteral("Cancel"),
                                    QStringLiteral("Close"), QStringLiteral("Help"),
                                    QStringLiteral("Yes"),   QStringLiteral("No")};
  return names.contains(button->objectName()) ||
         texts.contains(PlainText(button->text()).trimmed(), Qt::CaseInsensitive);
}

// Whether window is one of the program's own: the standard dialogs of Qt
// (files, colours, fonts, page setup) are left as they are, not walked.
inline bool OwnWindow(const QWidget* window) {
  const QMetaObject* meta = window->metaObject();
  while (meta != nullptr && QByteArray(meta->className()).startsWith('Q') == false)
    meta = meta->superClass();
  if (meta == nullptr) return false;
  static const QList<QByteArray> bases = {"QDialog", "QWidget", "QMainWindow", "QFrame", "QWizard"};
  return bases.contains(QByteArray(meta->className()));
}

// The buttons that hand the window's work on (and may end it): pressed
// after every other member.
inline bool HandsOn(const QAbstractButton* button) {
  static const QStringList texts = {QStringLiteral("Print"), QStringLiteral("Preview"),
                                    QStringLiteral("Export")};
  return texts.contains(PlainText(button->text()).trimmed(), Qt::CaseInsensitive);
}

inline QString ClassOf(const QObject* object) {
  return QString::fromLatin1(object->metaObject()->className());
}

// What names a member in a report: its caption, or its class and name.
inline QString Caption(QWidget* member) {
  if (auto* button = qobject_cast<QAbstractButton*>(member); button && !button->text().isEmpty())
    return PlainText(button->text());
  return ClassOf(member) + QLatin1Char(' ') + member->objectName();
}

// A question of the program's own: a dialog whose buttons answer it (Yes
// and No, or OK and Cancel, with Yes to All or Help perhaps), with nothing
// to fill in but check boxes.
inline bool IsQuestion(QWidget* window) {
  if (qobject_cast<QDialog*>(window) == nullptr || !OwnWindow(window)) return false;
  static const QStringList answers = {QStringLiteral("yes"), QStringLiteral("no"),
                                      QStringLiteral("ok"), QStringLiteral("cancel"),
                                      QStringLiteral("yes to all"), QStringLiteral("help")};
  QStringList seen;
  for (QWidget* member : window->findChildren<QWidget*>()) {
    if (member->window() != window || !member->isVisibleTo(window)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(member)) {
      if (qobject_cast<QCheckBox*>(button)) continue;
      const QString text = PlainText(button->text()).trimmed().toLower();
      if (!answers.contains(text)) return false;
      seen << text;
      continue;
    }
    auto* text = qobject_cast<QTextEdit*>(member);
    auto* plain = qobject_cast<QPlainTextEdit*>(member);
    if (qobject_cast<QLineEdit*>(member) || qobject_cast<QComboBox*>(member) ||
        qobject_cast<QAbstractItemView*>(member) || qobject_cast<QAbstractSpinBox*>(member) ||
        qobject_cast<CFieldListWidget*>(member) || (text && !text->isReadOnly()) ||
        (plain && !plain->isReadOnly()))
      return false;
  }
  return (seen.contains(QStringLiteral("yes")) && seen.contains(QStringLiteral("no"))) ||
         (seen.contains(QStringLiteral("ok")) && seen.contains(QStringLiteral("cancel")));
}

// The answer Return gives a message box of these flags.
inline QString AnswerName(int answer) {
  switch (answer) {
    case plat::kIdYes:
      return QStringLiteral("Yes");
    case plat::kIdNo:
      return QStringLiteral("No");
    case plat::kIdCancel:
      return QStringLiteral("Cancel");
    case plat::kIdRetry:
      return QStringLiteral("Retry");
    case plat::kIdAbort:
      return QStringLiteral("Abort");
    case plat::kIdIgnore:
      return QStringLiteral("Ignore");
    default:
      return QStringLiteral("OK");
  }
}

inline bool InFieldList(QWidget* member, QWidget* window) {
  for (QWidget* w = member->parentWidget(); w && w != window; w = w->parentWidget())
    if (qobject_cast<CFieldListWidget*>(w)) return true;
  return false;
}

// The walk of the windows that show while a command runs.
class MemberWalker : public ModalHandler {
 public:
  MemberWalker(Closing way, int flags, WalkBoxes& boxes, std::set<QString>& walked, Tally& tally,
               QWidget* frame)
      : way_(way), flags_(flags), boxes_(boxes), walked_(walked), tally_(tally), frame_(frame) {}

  // The command being run, for the report.
  QString command;

  // Called after each member was used, with what was used and where.
  std::function<void(const QString& what)> afterUse;

  // The value typed into a line edit of window; plain text by default.
  std::function<QString(QWidget* window, QLineEdit* edit)> valueFor;

  // Presses button as the walk presses every button: a button that opens a
  // menu again until each entry was chosen once; the windows it opens
  // meanwhile are walked, those that stay open are walked and closed.
  void Press(QAbstractButton* button) {
    const QPointer<QAbstractButton> held(button);
    EveryEntry(button->window(), [held] {
      if (!held || !held->isVisible() || !held->isEnabled()) return false;
      held->click();
      return true;
    });
  }

  // Opens the menu of widget by a right-button press until each entry was
  // chosen once.
  void RightClickMenus(QWidget* widget, QPoint at) {
    const QPointer<QWidget> held(widget);
    EveryEntry(nullptr, [held, at] {
      if (!held) return false;
      QTest::mousePress(held, Qt::RightButton, {}, at);
      if (held) QTest::mouseRelease(held, Qt::RightButton, {}, at);
      return true;
    });
  }

 private:
  static constexpr int kDepth = 4;     // windows walked inside one another
  static constexpr int kMetAgain = 8;  // windows of one class a command

  // A menu that opens: one entry chosen, queued (the entry may open a
  // window with a loop of its own).
  void Popup(QWidget* popup) override {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (menu == nullptr) {
      popup->close();
      return;
    }
    if (choosing_) return;
    choosing_ = true;
    QTimer::singleShot(0, this, [this, held = QPointer<QMenu>(menu)] {
      choosing_ = false;
      if (held && held->isVisible()) Choose(held);
    });
  }

  // Runs act (false when it cannot) again while the menu it opens has
  // entries not chosen yet; the windows other than owner that it leaves
  // open are walked and closed.
  void EveryEntry(const QWidget* owner, const std::function<bool()>& act) {
    for (int round = 0; round < 40; ++round) {
      const QWidgetList before = QApplication::topLevelWidgets();
      menuShown_ = false;
      menuHasMore_ = false;
      boxes_.NextAction();
      if (!act()) return;
      QApplication::processEvents();
      WalkNewWindows(before, owner);
      if (!menuShown_ || !menuHasMore_) return;
    }
  }

  // One entry of an open menu, the first not chosen before in a menu of the
  // same window and entries.
  void Choose(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    const QWidget* owner = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    const QString key = QString::fromLatin1(owner ? owner->metaObject()->className() : "") +
                        QLatin1Char('|') + texts.join(QLatin1Char('|'));
    std::set<QString>& chosen = menusChosen_[key];
    QAction* next = nullptr;
    int left = 0;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || action->menu() || !action->isEnabled() ||
          chosen.count(action->text()) != 0)
        continue;
      if (next == nullptr) next = action;
      ++left;
    }
    menuShown_ = true;
    menuHasMore_ = left > 1;
    if (next == nullptr) {
      menu->close();
      return;
    }
    chosen.insert(next->text());
    ++tally_.kinds[QStringLiteral("menu entry")];
    const QString what = QStringLiteral("the menu entry %1 of %2")
                             .arg(PlainText(next->text()), key.section(QLatin1Char('|'), 0, 0));
    menu->setActiveAction(next);
    QTest::keyClick(menu, Qt::Key_Return);
    if (afterUse) afterUse(what);
  }

  void First(const QPointer<QWidget>& window) override {
    // A window that keeps coming back after the row's way out (a setting
    // refused and asked again) is cancelled.
    if (++met_[ClassOf(window)] > kMetAgain) {
      if (auto* dialog = qobject_cast<QDialog*>(window.data())) dialog->reject();
      return;
    }
    // Answering as Return answers: a question of the program's own gets
    // Return at once (the family file is compared after the member that
    // raised it).
    if ((flags_ & kReturnAnswers) != 0 && IsQuestion(window)) {
      tally_.Window(ClassOf(window));
      AnswerByReturn(window);
      return;
    }
    under_.push_back(ClassOf(window));
    Arrive(window);
    if (window && window->isVisible()) CloseAs(window, way_);
    under_.pop_back();
  }

  // Presses Return in a question and notes it with the button that answered.
  void AnswerByReturn(const QPointer<QWidget>& window) {
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->isVisibleTo(window) && !label->text().trimmed().isEmpty())
        texts << label->text().simplified();
    QString answered = QStringLiteral("(no button)");
    QList<QMetaObject::Connection> watches;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (!qobject_cast<QCheckBox*>(button))
        watches << connect(button, &QAbstractButton::clicked, this, [&answered, button] {
          answered = PlainText(button->text()).trimmed();
        });
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window.data();
    QTest::keyClick(focus, Qt::Key_Return);
    for (const QMetaObject::Connection& watch : watches) disconnect(watch);
    tally_.Question(QStringLiteral("%1 \"%2\" (%3): Return answers %4")
                        .arg(ClassOf(window), texts.join(QLatin1Char(' ')),
                             window ? window->windowTitle() : QString(), answered));
    if (window && window->isVisible()) CloseAs(window, way_);
  }

  // A window met: counted, and walked unless its class was walked already
  // in this row or it lies too deep.
  void Arrive(const QPointer<QWidget>& window) {
    const QString name = ClassOf(window);
    tally_.Window(name);
    if (qobject_cast<CFindMultimediaDialog*>(window.data()) != nullptr) {
      // The window under it, or the command that loaded the picture.
      const QString road = under_.size() > 1 ? under_[under_.size() - 2] : command;
      if (!tally_.findRoads.contains(road)) tally_.findRoads << road;
    }
    if (walked_.count(name) == 0 && depth_ < kDepth && OwnWindow(window)) {
      walked_.insert(name);
      ++depth_;
      Walk(window);
      --depth_;
    }
  }

  // Windows that are not modal, opened since before from owner's walk: each
  // is walked and closed.
  void WalkNewWindows(const QWidgetList& before, const QWidget* owner) {
    QList<QPointer<QWidget>> opened;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!before.contains(top) && top != owner && top != frame_ && top->isVisible() &&
          !top->isModal() && !qobject_cast<QMenu*>(top))
        opened << top;
    for (const QPointer<QWidget>& top : opened) {
      if (!top || !top->isVisible()) continue;
      under_.push_back(ClassOf(top));
      Arrive(top);
      if (top) top->close();
      QApplication::processEvents();
      under_.pop_back();
    }
  }

  // Every page of window in turn, its fields, toggles and buttons; then,
  // page by page again, the buttons that hand the work on (the first that
  // ends the window ends the walk of it).
  void Walk(const QPointer<QWidget>& window) {
    std::set<QObject*> used;
    QList<QPointer<QTabWidget>> tabs;
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
      if (t->window() == window) tabs << t;
    for (int phase : {0, 2}) {
      WalkMembers(window, used, phase);
      for (const QPointer<QTabWidget>& t : tabs) {
        for (int page = 0; t && window && window->isVisible() && page < t->count(); ++page) {
          t->setCurrentIndex(page);
          if (phase == 0) ++tally_.kinds[QStringLiteral("tab page")];
          QApplication::processEvents();
          WalkMembers(window, used, phase);
        }
      }
    }
    if ((flags_ & kCellOpen) != 0 && window && window->isVisible()) LeaveCellOpen(window);
  }

  // Uses each member of window shown now and not used before, from phase
  // from on: fields and toggles (0), then the buttons (1), or only those
  // that hand the work on (2).
  void WalkMembers(const QPointer<QWidget>& window, std::set<QObject*>& used, int from) {
    const int last = from == 0 ? 1 : 2;
    for (int phase = from; phase <= last; ++phase) {
      QList<QPointer<QWidget>> members;
      for (QWidget* member : window->findChildren<QWidget*>()) {
        if (member->window() != window || used.count(member) != 0 || InFieldList(member, window))
          continue;
        auto* button = qobject_cast<QAbstractButton*>(member);
        const bool plain = button != nullptr && !button->isCheckable();
        const int memberPhase = !plain ? 0 : HandsOn(button) ? 2 : 1;
        if (memberPhase == phase) members << member;
      }
      for (const QPointer<QWidget>& member : members) {
        if (!window || !window->isVisible()) return;
        if (!member || used.count(member) != 0 || !member->isVisibleTo(window) ||
            !member->isEnabled())
          continue;
        used.insert(member);
        boxes_.NextAction();
        const QString what = Caption(member) + QStringLiteral(" in ") + ClassOf(window);
        Use(window, member);
        QApplication::processEvents();
        if (afterUse) afterUse(what);
      }
    }
  }

  void Count(const char* kind) { ++tally_.kinds[QString::fromLatin1(kind)]; }

  void Use(const QPointer<QWidget>& window, QWidget* member) {
    if (auto* list = qobject_cast<CFieldListWidget*>(member)) return WalkFieldList(window, list);
    if (auto* bar = qobject_cast<QMenuBar*>(member)) return RunMenuBar(bar);
    if (member->contextMenuPolicy() == Qt::CustomContextMenu) {
      const QPointer<QWidget> held(member);
      EveryEntry(window, [held] {
        if (!held) return false;
        emit held->customContextMenuRequested(held->rect().center());
        return true;
      });
    } else if (member->contextMenuPolicy() == Qt::ActionsContextMenu) {
      for (const QPointer<QAction> action : member->actions())
        if (action && action->isEnabled() && !action->isSeparator()) {
          Count("menu entry");
          action->trigger();
          QApplication::processEvents();
        }
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(member)) {
      // The first row chosen, so that what acts on a chosen row can.
      QAbstractItemModel* model = view->model();
      if (model == nullptr || model->rowCount(view->rootIndex()) == 0 ||
          qobject_cast<QComboBox*>(member->parentWidget()))
        return;
      view->setCurrentIndex(model->index(0, 0, view->rootIndex()));
      return Count("list row");
    }
    if (auto* combo = qobject_cast<QComboBox*>(member)) {
      if (combo->count() < 2) return;
      const int next = (combo->currentIndex() + 1) % combo->count();
      combo->setCurrentIndex(next);
      emit combo->activated(next);
      return Count("combo box");
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(member)) {
      if (spin->isReadOnly()) return;
      spin->setFocus();
      spin->stepBy(1);
      emit spin->editingFinished();
      return Count(qobject_cast<QDateTimeEdit*>(member) ? "date field" : "spin box");
    }
    if (auto* edit = qobject_cast<QLineEdit*>(member)) {
      QWidget* parent = edit->parentWidget();
      if (edit->isReadOnly() || qobject_cast<QComboBox*>(parent) ||
          qobject_cast<QAbstractSpinBox*>(parent))
        return;
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, valueFor ? valueFor(window, edit) : QStringLiteral("Borgholm"));
      if (edit) emit edit->editingFinished();
      return Count("line edit");
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(member)) {
      if (text->isReadOnly()) return;
      text->setFocus();
      QTest::keyClicks(text, QStringLiteral(" Borgholm"));
      return Count("text edit");
    }
    if (auto* text = qobject_cast<QTextEdit*>(member)) {
      if (text->isReadOnly()) return;
      text->setFocus();
      QTest::keyClicks(text, QStringLiteral(" Borgholm"));
      return Count("text edit");
    }
    auto* button = qobject_cast<QAbstractButton*>(member);
    if (button == nullptr || EndsWindow(button)) return;
    Count(qobject_cast<QCheckBox*>(button)      ? "check box"
          : qobject_cast<QRadioButton*>(button) ? "radio button"
          : qobject_cast<QToolButton*>(button)  ? "tool button"
                                                : "push button");
    Press(button);
  }

  // Each entry of each menu of a window's menu bar.
  void RunMenuBar(QMenuBar* bar) {
    std::vector<QPointer<QAction>> entries;
    for (QAction* top : bar->actions())
      if (top->menu()) CollectMenuCommands(top->menu(), entries);
    for (const QPointer<QAction>& entry : entries) {
      if (!entry || !bar->isVisible()) return;
      if (auto* menu = qobject_cast<QMenu*>(entry->parent())) emit menu->aboutToShow();
      if (!entry || !entry->isEnabled()) continue;
      boxes_.NextAction();
      Count("menu entry");
      entry->trigger();
      QApplication::processEvents();
    }
  }

  // Each cell of the list that opens an editor: text typed into a value
  // (and left with Tab, or put back when the list refuses it), a cell
  // button pressed.
  void WalkFieldList(const QPointer<QWidget>& window, CFieldListWidget* widget) {
    const QPointer<CFieldListWidget> list(widget);
    // Answering as Return answers, the first text typed holds a letter the
    // family file cannot hold, so that its question is met too.
    bool unheldTyped = (flags_ & kReturnAnswers) == 0;
    for (int line = 0; list && line < list->List().GetLineCount(); ++line) {
      for (int column = 1; list && column < list->List().GetColumnCount(); ++column) {
        if (!window || !window->isVisible()) return;
        CFieldListCtrl& grid = list->List();
        CFieldCell* cell = grid.GetCell(column, line);
        if (cell == nullptr || cell->IsReadOnly()) continue;
        boxes_.NextAction();
        if (grid.BeginEdit(column, line, true) != 1) continue;
        QApplication::processEvents();
        if (!list) return;
        cell = list->List().GetCurrentCell();
        if (cell == nullptr || cell->GetEditor() == nullptr) continue;
        const QPointer<QWidget> editor = dynamic_cast<QWidget*>(cell->GetEditor());
        if (cell->GetKind() == CellKind::kButton) {
          if (auto* button = qobject_cast<QAbstractButton*>(editor.data())) {
            Count("field-list cell button");
            const QWidgetList before = QApplication::topLevelWidgets();
            const QString what = QStringLiteral("the cell button of line %1 (%2) in %3")
                                     .arg(line)
                                     .arg(LineLabel(list, line), ClassOf(window));
            button->click();
            QApplication::processEvents();
            WalkNewWindows(before, window);
            if (afterUse) afterUse(what);
          }
          continue;
        }
        const std::string original = cell->PeekText();
        const QString typed = unheldTyped ? QStringLiteral("Borgholm")
                                          : QStringLiteral("Borgholm") + QChar(0x03A9);
        if (!TypeInto(editor, typed)) continue;
        unheldTyped = true;
        Count("field-list cell");
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        // A value the list refuses stays in its editor: the old one goes back.
        if (list && list->List().GetCurrentLine() == line &&
            list->List().GetCurrentColumn() == column && editor) {
          if (CFieldCell* still = list->List().GetCurrentCell();
              still != nullptr && still->GetEditor() != nullptr) {
            still->GetEditor()->SetText(original);
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
          }
        }
        if (afterUse)
          afterUse(QStringLiteral("the value of line %1 (%2) in %3")
                       .arg(line)
                       .arg(LineLabel(list, line), ClassOf(window)));
      }
    }
  }

  static QString LineLabel(CFieldListWidget* list, int line) {
    CFieldCell* label = list != nullptr ? list->List().GetCell(0, line) : nullptr;
    return label != nullptr ? QString::fromLatin1(label->PeekText().c_str()) : QString();
  }

  // Types text into a cell's editor; false for an editor that takes none.
  static bool TypeInto(const QPointer<QWidget>& editor, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(editor.data());
    if (auto* combo = qobject_cast<QComboBox*>(editor.data())) {
      edit = combo->lineEdit();
      if (edit == nullptr && combo->count() > 1) {
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        return true;
      }
    }
    if (edit == nullptr) return false;
    edit->selectAll();
    // QTest types the ASCII keys only; a letter beyond them goes in as typed.
    for (const QChar c : text) {
      if (c.unicode() < 128)
        QTest::keyClick(edit, c.toLatin1());
      else
        edit->insert(QString(c));
    }
    return true;
  }

  // Opens the first value cell of window's field lists that takes text and
  // types into it, so that the window is left with the editor open.
  void LeaveCellOpen(const QPointer<QWidget>& window) {
    for (CFieldListWidget* list : window->findChildren<CFieldListWidget*>()) {
      CFieldListCtrl& grid = list->List();
      for (int line = 0; line < grid.GetLineCount(); ++line) {
        CFieldCell* cell = grid.GetCell(1, line);
        if (cell == nullptr || cell->IsReadOnly() || cell->GetKind() != CellKind::kEdit) continue;
        if (grid.BeginEdit(1, line, true) != 1 || grid.GetCurrentCell() == nullptr) return;
        const QPointer<QWidget> editor = dynamic_cast<QWidget*>(grid.GetCurrentCell()->GetEditor());
        if (TypeInto(editor, QStringLiteral("Borgholm"))) Count("cell left open");
        return;
      }
    }
  }

  Closing way_;
  int flags_;
  WalkBoxes& boxes_;
  std::set<QString>& walked_;
  Tally& tally_;
  QWidget* frame_;
  std::map<QString, int> met_;
  std::map<QString, std::set<QString>> menusChosen_;
  QStringList under_;
  int depth_ = 0;
  bool choosing_ = false;
  bool menuShown_ = false;
  bool menuHasMore_ = false;
};

// The writes that are the design of what made them, with no password set;
// matched against what the walk used ("<caption> in <window class>", or a
// command's text). With the password refused none is let through.
struct ByDesign {
  const char* what;
  // The write leaves the live records as they were (a record reserved and
  // given back): their counts are compared instead of the bytes.
  bool keepsLive;
};
inline const ByDesign kByDesign[] = {
    // notesui::CSelectSourceDialog: Copy stores the copy of the chosen source
    // at once, after the password, and opens it for editing.
    {"Copy in notesui::CSelectSourceDialog", false},
    // Tools > Merge Duplicate Sources and Citations merges at once, after the
    // password, with no question (the copy above made a duplicate).
    {"Merge Duplicate Sources and Citations", false},
    // notesui::CSourcesForDialog: New saves the citation shown without
    // asking, after the password, before it starts the new one.
    {"New in notesui::CSourcesForDialog", false},
    // File > Close keeps the last individual shown, the close count of the
    // backup reminder and the file's options in the file's header.
    {"Close", false},
};

inline const ByDesign* DesignedWrite(const QString& what) {
  for (const ByDesign& write : kByDesign)
    if (what == QLatin1String(write.what)) return &write;
  return nullptr;
}

// The live records of each kind the family file counts.
inline std::vector<std::int32_t> LiveCounts() {
  // Counted by the engine: the record calls count only individuals and
  // marriages (any other kind is a "Bad Type" box and -1).
  std::vector<std::int32_t> counts;
  if (!CurrentDatabase->IsOpen() || !CurrentDatabase->engine) return counts;
  ORV3& engine = *CurrentDatabase->engine;
  for (const orv::RecordKind kind : orv::kEveryRecordKind) {
    std::int32_t live = 0;
    for (std::int32_t r = 1; r <= engine.Records().Highest(kind); ++r)
      if (engine.Records().IsLive(kind, r) == 1) ++live;
    counts.push_back(live);
  }
  return counts;
}

// The walk, on the sample family with a photo for Johan; a program of it
// names whether the password is refused and adds its rows (the way out and
// the flags).
class MemberWalkTest : public QObject {
  Q_OBJECT

 protected:
  virtual bool Locked() const = 0;
  virtual void AddRows() = 0;

 private:
  std::string pristine_;  // the family file's bytes each row starts from
  std::string photo_;     // Johan's photo
  std::string moved_;     // the folder it is moved to in the rows that miss it
  WalkBoxes boxes_;
  SampleFamilyApp run_;

  // A point of the family view on Johan's pane, found by the view's own
  // layout.
  static QPoint PrimaryPanePoint(QWidget* view) {
    const famview::Mapping map(view->width(), view->height());
    for (int y = 2; y < view->height(); y += 4)
      for (int x = 2; x < view->width(); x += 4)
        if (map.PaneAt(x, y) == famview::kPanePrimary) return {x + 4, y + 4};
    return {-1, -1};
  }

 private slots:
  void initTestCase() {
    const std::string error = run_.Prepare();
    QVERIFY2(error.empty(), error.c_str());
    // Johan gets a photo of his own, so that the multimedia windows, the
    // reports with photos and the missing-picture rows have one to show.
    photo_ = run_.dir.filePath(QStringLiteral("johan.png")).toStdString();
    moved_ = run_.dir.filePath(QStringLiteral("moved")).toStdString();
    std::filesystem::create_directories(moved_);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(QString::fromStdString(photo_)));
    QCOMPARE(DbOpen(run_.path, CFamilyDatabase::kCurrentFormat), 1);
    auto item = std::make_unique<CMultimediaItem>();
    item->kind = CMultimediaItem::kPhoto;
    item->fileName = photo_;
    item->caption = "Johan at Borgholm";
    const std::int32_t johan = RinOf("Johan");
    QVERIFY(johan > 0);
    QCOMPARE(DbSaveMultimediaChain(johan, item.get(), db::kIndividual), 1);
    DbCloseCurrent();
    pristine_ = ReadAll(run_.path);
  }

  void init() { run_.Begin(boxes_); }

  void cleanup() {
    run_.End();
    if (std::filesystem::exists(moved_ + "/johan.png"))
      std::filesystem::rename(moved_ + "/johan.png", photo_);
  }

  void everyMemberOfEveryWindow_data() {
    QTest::addColumn<Closing>("way");
    QTest::addColumn<int>("flags");
    AddRows();
  }
  // Walks every command's windows from a start on the family file as it
  // was, with the edit password refused or not set, leaving each window the
  // way asked.
  void everyMemberOfEveryWindow() {
    QFETCH(Closing, way);
    QFETCH(int, flags);
    const bool locked = Locked();
    run_.locked = locked;
    run_.prepare = [flags](CKorApp& app) {
      if ((flags & kPasswordGiven) != 0) {
        app.m_options.password = "Oak";
        app.m_editGate.decided = 1;
        app.m_editGate.granted = 1;
      }
      app.m_options.verifyNew = (flags & kVerifyNames) != 0 ? 1 : 0;
      app.m_options.showZel = (flags & kShowZel) != 0 ? 1 : 0;
      app.ApplyEditOptions();
    };
    boxes_.refusals = 0;
    boxes_.nameQuestions = 0;
    boxes_.resizedUnderQuestions = 0;
    boxes_.resizeUnderQuestions = true;
    boxes_.asked.clear();
    boxes_.defaults = locked || (flags & kReturnAnswers) != 0;
    boxes_.confirm = (flags & kConfirm) != 0;
    boxes_.saveAnswer = (flags & kSaveYes) != 0 ? plat::kIdYes : plat::kIdNo;
    // Answering Return: the save questions keep their own answer (Yes saves
    // what the user typed, as it should).
    boxes_.linkSaveAnswer = (flags & kReturnAnswers) != 0 ? boxes_.saveAnswer : 0;
    // A new name typed is meant (held until Save).
    boxes_.nameAnswer = plat::kIdYes;
    WriteAll(run_.path, pristine_);
    if ((flags & kMissingPicture) != 0) std::filesystem::rename(photo_, moved_ + "/johan.png");
    QStringList changedBy;
    QStringList refusedIn;
    // The questions whose Return (their default) acted, and the settings
    // written meanwhile.
    QStringList returnChanged;
    int returnActed = 0;
    std::set<QString> walked;
    Tally tally;
    QVERIFY(run_.Start());
    // What the first open writes of its own (the default event types) is
    // not a command's.
    DbFlush();
    std::string before = ReadAll(run_.path);
    // After each member used, each command and the family view's menu: the
    // file as it was, each change told with what made it.
    std::vector<std::int32_t> liveBefore = LiveCounts();
    const auto check = [&](const QString& what) {
      // A question answered by Return with Yes or OK keeps the settings as
      // they were (the placement of windows aside); the family file is
      // judged below like any change.
      std::vector<std::string> writes = run_.TakeSettingsWrites();
      std::erase_if(writes, [](const std::string& w) { return w.rfind("Windows/", 0) == 0; });
      for (const WalkBoxes::Asked& q : boxes_.asked)
        if ((q.flags & plat::kMbButtonMask) != plat::kMbOk)
          tally.Question(QStringLiteral("message box \"%1\": Return answers %2")
                             .arg(QString::fromStdString(q.text).simplified(),
                                  AnswerName(plat::DefaultAnswer(q.flags))));
      for (const WalkBoxes::Asked& q : std::exchange(boxes_.asked, {})) {
        // The save questions' Yes stores what the user typed: it is what
        // they ask.
        if (!WalkBoxes::ReturnActs(q) || q.text == res::LoadString(res::kIdsSaveChanges) ||
            q.text == res::LoadString(res::kIdsAskSave) ||
            q.text == res::LoadString(res::kIdsLinkChanged))
          continue;
        ++returnActed;
        if (!writes.empty())
          returnChanged << what + QStringLiteral(": \"") + QString::fromStdString(q.text) +
                               QStringLiteral("\" wrote ") +
                               QString::fromStdString(writes.front());
      }
      if (CurrentDatabase->IsOpen()) DbFlush();
      std::string now = ReadAll(run_.path);
      if (now == before) return;
      const ByDesign* design = locked ? nullptr : DesignedWrite(what);
      if (design == nullptr)
        changedBy << what;
      else if (design->keepsLive && LiveCounts() != liveBefore)
        changedBy << what + QStringLiteral(" (live records)");
      before = std::move(now);
      liveBefore = LiveCounts();
    };
    const auto judge = [&](const QString& what, int refusalsBefore) {
      if (boxes_.refusals != refusalsBefore && !refusedIn.contains(what)) refusedIn << what;
      check(what);
    };
    const auto walker = [&] {
      auto w = std::make_unique<MemberWalker>(way, flags, boxes_, walked, tally,
                                              run_.app->GetMainFrame());
      w->afterUse = check;
      // Find Multimedia Object is pointed at the folder the photo went to.
      w->valueFor = [this](QWidget* window, QLineEdit*) {
        return qobject_cast<CFindMultimediaDialog*>(window) ? QString::fromStdString(moved_)
                                                            : QStringLiteral("Borgholm");
      };
      return w;
    };
    {
      const int refusalsBefore = boxes_.refusals;
      auto w = walker();
      w->command = QStringLiteral("family view menu");
      CKorView2* view = run_.FamilyView();
      QVERIFY(view);
      const QPoint at = PrimaryPanePoint(view);
      QVERIFY(at.x() >= 0);
      w->RightClickMenus(view, at);
      judge(QStringLiteral("family view menu"), refusalsBefore);
      QVERIFY(run_.ShowJohan());
    }
    {
      // Add Parents on Johan as Parents of opens it on his parents' link:
      // Search finds his own parents again and Find Father his father, and
      // each question they raise is answered as the row answers.
      const int refusalsBefore = boxes_.refusals;
      const std::int32_t johan = RinOf("Johan");
      std::vector<std::int32_t> parents;
      DbGetRelationList(parents, db::kRelParents, 4, johan, 0);
      QVERIFY(!parents.empty());
      std::set<std::string> raised;
      for (const bool father : {false, true}) {
        boxes_.NextAction();
        editui::CAddParentsDialog add(johan, parents[0], run_.app->GetMainFrame());
        WhenModal<CFindRecordDialog>([&](CFindRecordDialog* find) {
          find->SetControlText(CFindRecordDialog::kIdcNumber,
                               std::to_string(father ? RinOf("Anders") : parents[0]));
          find->Control<QPushButton>(fw::kIdOk)->click();
        });
        // A screen that a Yes opens (Marriages for, the Marriage screen) is
        // left as Cancel leaves it.
        QTimer leave;
        QObject::connect(&leave, &QTimer::timeout, [] {
          auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          if (dialog && !qobject_cast<CFindRecordDialog*>(dialog)) dialog->reject();
        });
        leave.start(50);
        add.show();
        add.Control<QPushButton>(father ? editui::CAddParentsDialog::kIdcFindFather
                                        : editui::CAddParentsDialog::kIdcSearch)
            ->click();
        leave.stop();
        add.reject();
        for (const WalkBoxes::Asked& q : boxes_.asked) raised.insert(q.text);
      }
      // Without the right to edit, the family found again is only told.
      for (const std::string& question :
           {res::LoadString(res::kIdsAlreadyFather) + "\n" + res::LoadString(res::kIdsContinue),
            locked ? res::LoadString(res::kIdsAlreadyChild)
                   : res::LoadString(res::kIdsAlreadyChild) + " " +
                         res::LoadString(res::kIdsCreateMarriage)})
        QVERIFY2(raised.count(question) == 1, question.c_str());
      judge(QStringLiteral("Add Parents questions"), refusalsBefore);
      QVERIFY(run_.ShowJohan());
    }
    std::vector<QPointer<QAction>> actions = FrameCommands(*run_.app->GetMainFrame());
    QVERIFY(actions.size() > 40);
    for (std::size_t i = 0; i < actions.size(); ++i) {
      QPointer<QAction> action = actions[i];
      if (!action || action == run_.app->GetMainFrame()->CommandAction(kIdAppExit)) continue;
      run_.app->UpdateCommandStates();
      if (!action->isEnabled()) continue;
      const QString text = PlainText(action->text());
      const int refusalsBefore = boxes_.refusals;
      {
        auto w = walker();
        w->command = text;
        boxes_.NextAction();
        action->trigger();
        QApplication::processEvents();
      }
      judge(text, refusalsBefore);
      if (!run_.ShowJohan()) {
        // The file was closed or left: the walk goes on in a new start.
        run_.Stop();
        QVERIFY2(run_.Start(), qPrintable("start after " + text));
        actions = FrameCommands(*run_.app->GetMainFrame());
        DbFlush();
        before = ReadAll(run_.path);
      }
    }
    qInfo("windows: %s", qPrintable(tally.windows.join(QStringLiteral(", "))));
    qInfo("members used: %s", qPrintable(tally.Kinds()));
    QVERIFY2(changedBy.isEmpty(), qPrintable("changed the family file: " + changedBy.join(", ")));
    QVERIFY2(returnChanged.isEmpty(),
             qPrintable("Return changed the settings: " + returnChanged.join(", ")));
    qInfo("questions answered by a Return that acts: %d", returnActed);
    if ((flags & kReturnAnswers) != 0)
      qInfo("questions met, with the answer Return gives (%d):\n  %s",
            static_cast<int>(tally.questions.size()),
            qPrintable(tally.questions.join(QStringLiteral("\n  "))));
    // Each question the walk answered had its window resized under it.
    qInfo("windows resized under a question: %d", boxes_.resizedUnderQuestions);
    QVERIFY(boxes_.resizedUnderQuestions > 0);
    // The walk reached what it must, so that it cannot pass by reaching
    // nothing.
    for (const char* must : {"CEditIndividualDialog", "CReportsPropSheet",
                             "CMultimediaCollectionDialog", "notesui::CNotesDialog"})
      QVERIFY2(tally.windows.contains(QLatin1String(must)), must);
    for (const char* kind : {"field-list cell button", "field-list cell", "menu entry", "check box",
                             "line edit", "combo box"})
      QVERIFY2(tally.kinds[QLatin1String(kind)] > 0, kind);
    if ((flags & kCellOpen) != 0) QVERIFY(tally.kinds[QStringLiteral("cell left open")] > 0);
    // A new name typed asks about it while the preference is on.
    if ((flags & kVerifyNames) != 0) QVERIFY(boxes_.nameQuestions > 0);
    if ((flags & kMissingPicture) != 0) {
      qInfo("Find Multimedia Object under: %s",
            qPrintable(tally.findRoads.join(QStringLiteral(", "))));
      QVERIFY(tally.windows.contains(QStringLiteral("CFindMultimediaDialog")));
    }
    if (locked) {
      qInfo("refused in: %s", qPrintable(refusedIn.join(QStringLiteral(", "))));
      QVERIFY(!refusedIn.isEmpty());
    }
  }
};

}  // namespace memberwalk
