/*
 * Supplies the parts that edit screens share: the list owner that turns a finished cell into a
 * commit on the model, button pictures, the session's links to the application, window placement,
 * shortcuts and closing. The helpers work on the screen, list or model passed to them. Those that
 * need the application test for its object first, so a screen can also run without one. A screen
 * adds its keys once its list exists and calls ReleaseScreen when it is destroyed.
 */
#include "EditScreenParts.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include "CalculatorDialogs.h"
#include "CharacterMapPopup.h"
#include "FieldListRow.h"
#include "FieldListWidget.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "PickerDialogs.h"
#include "ResizableDialog.h"
#include "SourceDialogs.h"
#include "UserEventRecord.h"

namespace editui {

// Returns 1 only when the row refuses the commit; 0 covers a stored value as well as a cell with
// nothing to store. Column 1 is the value column, and other columns are ignored. While dropping is
// set nothing is committed, which lets a closing screen discard its open editor.
int CScreenListOwner::OnCellDone(const FieldCellDone& done) {
  if (dropping || done.list == nullptr || done.column != 1 || done.cell == nullptr) return 0;
  CFieldListRow* row = done.list->GetRowObject(done.row);
  if (row == nullptr) return 0;
  if (!row->IsChanged(model_, done.list, done.cell)) return 0;
  // Told after the commit, which may ask the user first ("Is this name
  // correct?"): the screen then shows what was stored.
  const int committed = row->Commit(model_, done.list, done.cell);
  if (onChanged_) onChanged_();
  return committed ? 0 : 1;
}

// Draws a 20 by 20 icon, filled yellow when there is data and white when there is none. The
// half-pixel coordinates centre the thin pen on whole pixels, which keeps straight edges crisp
// under antialiasing.
QIcon ButtonPicture(int kind, bool hasData) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 40);
  const QColor fill = hasData ? QColor(240, 200, 60) : QColor(255, 255, 255);
  p.setPen(QPen(ink, 1.2));
  p.setBrush(fill);
  switch (kind) {
    case 0:  // an envelope
      p.drawRect(QRectF(2.5, 5.5, 15, 10));
      p.drawLine(QPointF(2.5, 5.5), QPointF(10, 11));
      p.drawLine(QPointF(17.5, 5.5), QPointF(10, 11));
      break;
    case 1:  // a framed picture
      p.drawRect(QRectF(2.5, 3.5, 15, 13));
      p.drawLine(QPointF(4, 15), QPointF(8, 9));
      p.drawLine(QPointF(8, 9), QPointF(11, 13));
      p.drawLine(QPointF(11, 13), QPointF(13, 11));
      p.drawLine(QPointF(13, 11), QPointF(16, 15));
      break;
    case 2:  // a note sheet
      p.drawRect(QRectF(4.5, 2.5, 11, 15));
      // Gives three lines, at y = 6, 9 and 12; the next step, 15, is past the limit.
      for (int y = 6; y <= 14; y += 3) p.drawLine(QPointF(6.5, y), QPointF(13.5, y));
      break;
    default:  // a book
      p.drawRect(QRectF(3.5, 3.5, 13, 13));
      p.drawLine(QPointF(10, 3.5), QPointF(10, 16.5));
      break;
  }
  return QIcon(pixmap);
}

EditSessionHooks ApplicationHooks(QWidget* parent) {
  EditSessionHooks hooks;
  hooks.checkEditPassword = [] {
    CKorApp* app = CKorApp::Instance();
    // Without an application there is no password to ask for, and 1 lets the edit go ahead.
    return app != nullptr ? app->CheckEditPassword() : 1;
  };
  hooks.setDittoIndividual = [](std::int32_t rin) {
    CKorApp* app = CKorApp::Instance();
    CMainFrame* frame = app != nullptr ? app->GetMainFrame() : nullptr;
    if (frame != nullptr) frame->OnSetDittoRin(0, rin);
  };
  // parent is kept as a raw pointer, so the hooks must not be used after that widget is gone.
  hooks.askSex = [parent] {
    CSexDialog dialog(parent);
    dialog.exec();
    return dialog.choice;
  };
  return hooks;
}

WindowRect RectOf(const QWidget* window) {
  const QRect r = window->geometry();
  // The far edges are computed because QRect::right() is left + width - 1: a window at 100 that is
  // 300 wide gives 400 here, not 399.
  return WindowRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void PlaceOnFirstShow(fw::CResizableDialog* dialog, const std::string& name, bool& placed) {
  if (placed) return;
  placed = true;
  int minWidth = 0, minHeight = 0;
  LoadMinimumSize(name, dialog->width(), dialog->height(), minWidth, minHeight);
  // Set before the stored geometry is applied, so that Qt enlarges a stored size that is below the
  // minimum.
  dialog->setMinimumSize(minWidth, minHeight);
  WindowRect stored;
  if (LoadPlacement(name, RectOf(dialog), stored))
    dialog->setGeometry(stored.left, stored.top, stored.Width(), stored.Height());
  dialog->SetMinimumTrackSize(minWidth, minHeight);
}

void FitValueColumn(CFieldListWidget* list) {
  // The value column gets what the other two leave: if they take 180 of 500 pixels, it becomes 320
  // wide. When nothing is left, the old width stays.
  const int width = list->viewport()->width() - kLabelWidth - kMarkerWidth;
  if (width > 0) list->List().SetColumnWidth(1, width);
  list->Refresh();
  list->viewport()->update();
}

void GoToSection(CFieldListWidget* list, int labelId) {
  const int line = list->List().FindRowIndexById(labelId);
  // A section without a row in this list is passed over, so its key does nothing.
  if (line < 0) return;
  list->List().BeginEdit(1, line, true);
  list->setFocus();
}

CUserEventRecord* UserEventOfRow(CEditModel& model, const CFieldListRow* row) {
  return row != nullptr ? model.KeptUserEvent(row->GetLinked()) : nullptr;
}

void RunRowSourcesFor(QWidget* screen, const RowCitationOwner& target, const std::string& name1,
                      const std::string& name2) {
  CKorApp* app = CKorApp::Instance();
  // The screen gives up the accelerator keys while the nested dialog runs and gets them back
  // afterwards, whoever held them before.
  if (app != nullptr) app->SetAcceleratorWindow(nullptr);
  notesui::RunSourcesFor(screen, target.owner, target.letter, target.second, target.label, name1,
                         name2, target.first, target.held);
  if (app != nullptr) app->SetAcceleratorWindow(screen);
}

void RunDateCalculator(QWidget* parent) {
  CDateCalculatorDialog dialog(parent);
  dialog.exec();
}

void AddEditingKeys(QWidget* screen, CFieldListWidget* list) {
  AddShortcut(screen, "F7", [list] { list->List().ShowCharacterMapForCell(); });
  AddShortcut(screen, "Shift+F7", [screen] { RunDateCalculator(screen); });
}

void AddShortcut(QWidget* screen, const char* keys, std::function<void()> handler) {
  // The screen is both parent and context of the shortcut, so shortcut and handler go when it is
  // destroyed.
  QObject::connect(new QShortcut(QKeySequence(QString::fromLatin1(keys)), screen),
                   &QShortcut::activated, screen, std::move(handler));
}

// Returns false when the list is idle and the caller may close at once. True means that closing is
// pending, and cancel will be called later.
bool CloseAfterBusyEditor(QWidget* screen, CFieldListWidget* list, std::function<void()> cancel) {
  if (list->IsIdle()) return false;
  static const char* const kWaiting = "closeAfterEditor";
  // A second request while one is waiting is swallowed, so cancel is queued only once. The flag is
  // a property of the widget, so each screen has its own.
  if (screen->property(kWaiting).toBool()) return true;
  screen->setProperty(kWaiting, true);
  // The screen may be destroyed before the list becomes idle; the guarded pointer then reads null
  // and the callback does nothing.
  const QPointer<QWidget> held(screen);
  list->WhenIdle([held, cancel = std::move(cancel)] {
    if (!held) return;
    held->setProperty(kWaiting, false);
    // A screen hidden in the meantime has already been closed and must not be cancelled again.
    if (held->isVisible()) cancel();
  });
  return true;
}

void ReleaseScreen(QWidget* screen, CFieldListWidget* list) {
  // Detached before the lines are deleted, so that deleting them cannot report back to an owner
  // that is itself being destroyed.
  list->List().SetOwner(nullptr);
  list->List().DeleteAllLines();
  CKorApp* app = CKorApp::Instance();
  if (app != nullptr && app->GetAcceleratorWindow() == screen) app->SetAcceleratorWindow(nullptr);
}

}  // namespace editui
