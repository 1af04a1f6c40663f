/*
 * Draws the field list and its in-cell editors with Qt and passes keys, clicks and focus changes
 * to list_, which decides what they do. An editor does not move between cells from its own key
 * handler, because the move may destroy it; it posts the move through RunPosted, which runs it
 * from the event loop. Keys pressed while a move is pending are held and replayed to whatever has
 * the focus afterwards. Work given to WhenIdle waits until no move or busy editor is left. The
 * scroll bar counts in lines, and painting, hit testing and editor placement all start from its
 * value.
 */
#include "FieldListWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <utility>

#include "CharacterMapPopup.h"
#include "CodePage.h"
#include "EditEnvironment.h"
#include "EditorKeys.h"
#include "QtPorts.h"
#include "StringListEx.h"

namespace {

// The lowest byte is red, then green, then blue: 0x0000FF gives (255, 0, 0), pure red.
QColor ColorOf(unsigned value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QRect ToQRect(const FieldRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The named keys are matched first, because some of them, such as Space, also carry printable text
// and would end as kCharacter. Tab and Backtab give the same key; HandleKey supplies the direction
// as shift.
EditorKey KeyOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return EditorKey::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return EditorKey::kEnter;
    case Qt::Key_PageUp:
      return EditorKey::kPageUp;
    case Qt::Key_PageDown:
      return EditorKey::kPageDown;
    case Qt::Key_Home:
      return EditorKey::kHome;
    case Qt::Key_End:
      return EditorKey::kEnd;
    case Qt::Key_Up:
      return EditorKey::kUp;
    case Qt::Key_Down:
      return EditorKey::kDown;
    case Qt::Key_Delete:
      return EditorKey::kDelete;
    case Qt::Key_Escape:
      return EditorKey::kEscape;
    case Qt::Key_Space:
      return EditorKey::kSpace;
    default:
      break;
  }
  // Text typed with Ctrl, Alt or Meta is a command and not input, so Ctrl+C becomes kOther.
  const QString text = event->text();
  if (!text.isEmpty() && text.front().isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return EditorKey::kCharacter;
  return EditorKey::kOther;
}

}  // namespace

// ---- the editors' common part ----

CCellEditorBase::CCellEditorBase(CFieldListWidget* list, QWidget* widget, int column, int row)
    : list_(list), widget_(widget), column_(column), row_(row) {}

CCellEditorBase::~CCellEditorBase() {
  // The map's callback holds a pointer to this editor, so the map is closed along with it.
  if (map_) map_->close();
}

void CCellEditorBase::Place(const FieldRect& rect, bool visible) {
  widget_->setGeometry(ToQRect(rect));
  widget_->setVisible(visible);
}

void CCellEditorBase::Focus() {
  // Qt remembers a focus request made to a hidden widget and grants it on showing; the test keeps
  // an editor that is out of view from taking the focus later.
  if (widget_->isVisible()) widget_->setFocus(Qt::OtherFocusReason);
}

bool CCellEditorBase::IsShown() const { return widget_->isVisible(); }

// Notes where a character from the map has to go, since the edit loses its focus and perhaps its
// selection to the popup. With "ohn" selected in "John" it saves 1 and 3; a bare caret after "Jo"
// saves 2 and 0.
void CCellEditorBase::SaveSelection() {
  QLineEdit* edit = TextTarget();
  if (edit == nullptr) return;
  if (edit->hasSelectedText()) {
    selectionStart_ = edit->selectionStart();
    selectionLength_ = static_cast<int>(edit->selectedText().size());
  } else {
    selectionStart_ = edit->cursorPosition();
    selectionLength_ = 0;
  }
}

void CCellEditorBase::InsertCharacter(unsigned char ch) {
  QLineEdit* edit = TextTarget();
  if (edit == nullptr) return;
  // Inserting replaces the saved selection. With 1 and 3 saved in "John", a picked "a" gives "Ja"
  // and the caret at 2; saving that caret with length 0 puts the next pick behind it.
  edit->setSelection(selectionStart_, selectionLength_);
  if (selectionLength_ == 0) edit->setCursorPosition(selectionStart_);
  const std::string text(1, static_cast<char>(ch));
  edit->insert(fw::ToQString(text));
  selectionStart_ = edit->cursorPosition();
  selectionLength_ = 0;
}

// Answers 1 when the map was opened, and 0 when the editor has no text part or the map is showing
// already. The selection is saved before the popup can take the focus, and an existing popup is
// used again.
int CCellEditorBase::ShowCharacterMap(int x, int y) {
  if (TextTarget() == nullptr) return 0;
  if (map_ && map_->isVisible()) return 0;
  SaveSelection();
  if (!map_)
    map_ = new CCharacterMapPopup(widget_, [this](unsigned char ch) { InsertCharacter(ch); });
  map_->OpenAt(list_->viewport(), QPoint(x, y));
  return 1;
}

// True means the key is used up and the caller must not pass it on to the Qt widget. The first
// test comes before all others: while a move is pending, the key belongs to the cell that opens
// next.
bool CCellEditorBase::HandleKey(QKeyEvent* event, CellKind kind, bool dropDownOpen) {
  if (list_->HoldKey(event)) return true;
  // The key may raise a question (Return as Tab); the editor outlives it.
  const CFieldListCtrl::EditorBusy busy(list_->List());
  if (event->key() == Qt::Key_F7 && kind != CellKind::kButton) {
    list_->PostCharacterMap();
    return true;
  }
  // Qt reports Shift+Tab as Key_Backtab, so that key counts as shift even without the modifier.
  const bool shift = (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // The setting goes in as a function, so it is looked up only if the translation needs it for
  // this key.
  const EditorKeyAction action =
      TranslateEditorKey(kind, KeyOf(event), shift, ctrl, dropDownOpen,
                         [] { return EditEnvironment().IsReturnAsTab(); });
  switch (action.kind) {
    case EditorKeyAction::kPass:
      return false;
    case EditorKeyAction::kNavigate:
      list_->PostNavigate(action.code);
      return true;
    case EditorKeyAction::kButton:
      list_->PostButton(column_, row_);
      return true;
    case EditorKeyAction::kSwallow:
      return true;
    case EditorKeyAction::kTypeInValue:
      list_->PostTypeInValue(event);
      return true;
    case EditorKeyAction::kDeleteChoice:
      // The key is used up even when no choice could be removed, so it does not go on to delete
      // text.
      if (auto* combo = dynamic_cast<CCellComboBox*>(this)) combo->DeleteSelectedChoice();
      return true;
  }
  return false;
}

// ---- edit ----

CCellEdit::CCellEdit(CFieldListWidget* list, const FieldEditorSetup& setup, QWidget* parent)
    : QLineEdit(parent),
      CCellEditorBase(list, this, setup.cell->GetColumn(), setup.cell->GetRow()) {
  setObjectName("CellEdit");
  setFont(list->font());
  // A limit of zero or less leaves Qt's own maximum. It is set before the text, so a longer stored
  // text is cut to fit as well.
  if (setup.textLimit > 0) setMaxLength(setup.textLimit);
  setText(fw::ToQString(setup.text));
  setGeometry(ToQRect(setup.rect));
  // A child created after its parent is already on screen stays hidden until shown, and it must be
  // visible to take the focus at once.
  show();
  setFocus(Qt::OtherFocusReason);
  selectAll();
}

std::string CCellEdit::GetText() const { return fw::FromQString(text()); }

int CCellEdit::LostCharacters() const {
  // Counts on the UTF-8 form of what was typed and not on GetText, whose conversion comes after
  // the point where a loss has to be noticed.
  return plat::Utf8LossCount(text().toStdString(), plat::ActiveCodePage());
}

void CCellEdit::SetText(const std::string& text) {
  setText(fw::ToQString(text));
  selectAll();
}

bool CCellEdit::event(QEvent* event) {
  // Caught here and not in keyPressEvent, because QWidget::event uses Tab to change the focus
  // before keyPressEvent would see it.
  if (event->type() == QEvent::KeyPress &&
      HandleKey(static_cast<QKeyEvent*>(event), CellKind::kEdit, false))
    return true;
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver Tab as an ordinary key press instead of matching it
    // against shortcuts.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) event->accept();
  }
  return QLineEdit::event(event);
}

void CCellEdit::focusOutEvent(QFocusEvent* event) {
  // Must come before the base call, which can drop the selection.
  SaveSelection();
  QLineEdit::focusOutEvent(event);
}

// ---- combo ----

CCellComboBox::CCellComboBox(CFieldListWidget* list, const FieldEditorSetup& setup, QWidget* parent)
    : QComboBox(parent),
      CCellEditorBase(list, this, setup.cell->GetColumn(), setup.cell->GetRow()),
      choices_(setup.choices),
      options_(setup.options),
      lastAccepted_(setup.text) {
  setObjectName("CellComboBox");
  setEditable(true);
  // Return does not add typed text to the items, and Qt's completer is off because OnTextEdited
  // does the completing.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setFont(list->font());
  setMaxVisibleItems(16);
  for (const std::string& choice : Choices()) addItem(fw::ToQString(choice));
  if (setup.textLimit > 0) lineEdit()->setMaxLength(setup.textLimit);
  // Adding the first item to an empty combo makes it current and shows it. Clearing the index and
  // then setting the text shows the cell's own value, even when it is not among the choices.
  setCurrentIndex(-1);
  lineEdit()->setText(fw::ToQString(setup.text));
  // Keys reach the combo itself when it has the focus, which hands them to
  // its edit part directly; both are watched.
  installEventFilter(this);
  lineEdit()->installEventFilter(this);
  view()->installEventFilter(this);
  // textEdited reports typing and not setText, so the text written back by OnTextEdited does not
  // call it again.
  connect(lineEdit(), &QLineEdit::textEdited, this, &CCellComboBox::OnTextEdited);
  setGeometry(ToQRect(setup.rect));
  show();
  setFocus(Qt::OtherFocusReason);
  lineEdit()->selectAll();
}

std::vector<std::string> CCellComboBox::Choices() const {
  if (choices_ == nullptr) return {};
  return std::vector<std::string>(choices_->begin(), choices_->end());
}

std::string CCellComboBox::GetText() const { return fw::FromQString(lineEdit()->text()); }

int CCellComboBox::LostCharacters() const {
  return plat::Utf8LossCount(lineEdit()->text().toStdString(), plat::ActiveCodePage());
}

// The new text also becomes the last accepted one, from which the next completion starts.
void CCellComboBox::SetText(const std::string& text) {
  lineEdit()->setText(fw::ToQString(text));
  lastAccepted_ = text;
}

void CCellComboBox::SelectChoice(const std::string& text) {
  // The match is exact and case-sensitive; a text that is not an item changes nothing.
  const int index = findText(fw::ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  setCurrentIndex(index);
  lastAccepted_ = text;
}

// The flag tells HandleKey whether the drop-down is open, because the same key can mean something
// else then.
void CCellComboBox::showPopup() {
  dropDownOpen_ = true;
  QComboBox::showPopup();
}

void CCellComboBox::hidePopup() {
  dropDownOpen_ = false;
  QComboBox::hidePopup();
}

bool CCellComboBox::DeleteSelectedChoice() {
  const int index = view()->currentIndex().row();
  if (index < 0 || choices_ == nullptr) return false;
  // The stored list may refuse the removal. The item goes only after it agreed, so both keep the
  // same indexes.
  if (!choices_->RemoveAt(index)) return false;
  removeItem(index);
  return true;
}

bool CCellComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // OnTextEdited is told the new text but not the key behind it, so the key is noted here,
    // before the edit part acts on it. A key without exactly one character of text, such as an
    // arrow, leaves 0 in lastChar_.
    lastDeleted_ = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    const QString typed = key->text();
    lastChar_ = typed.size() == 1 ? fw::FromQString(typed)[0] : 0;
    if (HandleKey(key, CellKind::kCombo, dropDownOpen_)) {
      // The key is kept from the view, which therefore would not close its popup; it is closed
      // here before the posted move leaves the cell.
      if (watched == view() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
        hidePopup();
      return true;
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) event->accept();
  } else if (event->type() == QEvent::FocusOut && watched == lineEdit()) {
    // The filter runs ahead of the edit's own focus handling, while the selection is still intact.
    SaveSelection();
  }
  return QComboBox::eventFilter(watched, event);
}

void CCellComboBox::OnTextEdited(const QString& text) {
  ComboTyping typing;
  typing.text = fw::FromQString(text);
  typing.caret = lineEdit()->cursorPosition();
  typing.deleted = lastDeleted_;
  typing.lastChar = lastChar_;
  typing.lastAccepted = lastAccepted_;
  const ComboTypingResult result = CompleteComboText(typing, options_, Choices());
  // Kept even when the text stays as typed, so the next key is judged against the current state.
  lastAccepted_ = result.lastAccepted;
  if (!result.changed) return;
  const QSignalBlocker block(this);
  // Choosing an index also writes that item's text into the edit, so the completed text is set
  // after it, and the selection last because setText clears it. A start of 2 and an end of 6
  // select four characters, which the next typed one replaces.
  if (result.selectedIndex >= 0) setCurrentIndex(result.selectedIndex);
  lineEdit()->setText(fw::ToQString(result.text));
  lineEdit()->setSelection(result.selectionStart, result.selectionEnd - result.selectionStart);
  if (result.selectionEnd == result.selectionStart)
    lineEdit()->setCursorPosition(result.selectionStart);
}

// ---- button ----

CCellButton::CCellButton(CFieldListWidget* list, const FieldEditorSetup& setup, QWidget* parent)
    : QPushButton(parent),
      CCellEditorBase(list, this, setup.cell->GetColumn(), setup.cell->GetRow()) {
  setObjectName("CellButton");
  setFont(list->font());
  setText(fw::ToQString(setup.text));
  setDefault(true);
  setGeometry(ToQRect(setup.rect));
  // A mouse click takes the same posted way as the button key in HandleKey, so the handler does
  // not run inside the button's own event.
  connect(this, &QPushButton::clicked, this, [this] { list_->PostButton(column_, row_); });
  show();
  setFocus(Qt::OtherFocusReason);
}

std::string CCellButton::GetText() const { return fw::FromQString(text()); }

void CCellButton::SetText(const std::string& text) { setText(fw::ToQString(text)); }

bool CCellButton::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      HandleKey(static_cast<QKeyEvent*>(event), CellKind::kButton, false))
    return true;
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) event->accept();
  }
  return QPushButton::event(event);
}

// ---- the list ----

CFieldListWidget::CFieldListWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("FieldList");
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(1);
  viewport()->setAutoFillBackground(true);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(palette);
  // The list calls back into this widget through the platform pointer, so it is set before the
  // list sets itself up.
  list_.SetPlatform(this);
  list_.SetupList();
}

CFieldListWidget::~CFieldListWidget() {
  // The owner is detached first, so nothing done while the lines go can reach it. The platform
  // stays until they are gone, since deleting them may still call this widget.
  list_.SetOwner(nullptr);
  list_.DeleteAllLines();
  list_.SetPlatform(nullptr);
}

void CFieldListWidget::SetupColumns(const QString& label, int labelWidth, const QString& value,
                                    int valueWidth, int buttonWidth) {
  list_.InsertColumn(fw::FromQString(label), labelWidth);
  list_.InsertColumn(fw::FromQString(value), valueWidth);
  list_.InsertColumn({}, buttonWidth);
}

// All positions are multiples of this height. A font 16 pixels high without leading gives 16 + 0 +
// 1 + 6 = 23.
int CFieldListWidget::GetLineHeight() const {
  const QFontMetrics metrics(font());
  return metrics.height() + metrics.leading() + 1 + 6;
}

int CFieldListWidget::GetItemsPerPage() const {
  // Counts whole lines below the header. With a viewport of 400 and a header and lines of 23 each,
  // 377 / 23 gives 16. It is at least 1, so a tiny window still scrolls by a line.
  return std::max(1, (viewport()->height() - GetHeaderHeight()) / GetLineHeight());
}

int CFieldListWidget::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void CFieldListWidget::Refresh() {
  const int page = GetItemsPerPage();
  verticalScrollBar()->setPageStep(page);
  // The largest value puts the last line at the bottom of the page: 40 lines with a page of 16
  // give 0 to 24. When all lines fit, the range is 0 to 0 and the bar is hidden.
  verticalScrollBar()->setRange(0, std::max(0, list_.GetLineCount() - page));
  viewport()->update();
}

FieldRect CFieldListWidget::GetLineRect(int line, bool ensureVisible) {
  if (ensureVisible) {
    Refresh();
    const int first = FirstVisibleLine();
    const int page = GetItemsPerPage();
    if (line < first) verticalScrollBar()->setValue(line);
    if (line >= first + page) verticalScrollBar()->setValue(line - page + 1);
  }
  const int top = GetHeaderHeight() + (line - FirstVisibleLine()) * GetLineHeight();
  return FieldRect{0, top, viewport()->width(), top + GetLineHeight()};
}

int CFieldListWidget::LineAt(QPoint point) const {
  if (point.y() < GetHeaderHeight()) return -1;
  const int line = FirstVisibleLine() + (point.y() - GetHeaderHeight()) / GetLineHeight();
  return line < list_.GetLineCount() ? line : -1;
}

int CFieldListWidget::ColumnAt(QPoint point) const {
  int left = 0;
  for (int c = 0; c < list_.GetColumnCount(); ++c) {
    const int width = list_.GetColumnWidth(c);
    // A column owns its left edge but not its right one: with widths of 175, 250 and 25, x = 175
    // is column 1 and x = 450 gives -1.
    if (point.x() >= left && point.x() < left + width) return c;
    left += width;
  }
  return -1;
}

std::unique_ptr<CFieldEditor> CFieldListWidget::CreateEditor(const FieldEditorSetup& setup) {
  switch (setup.kind) {
    case CellKind::kEdit:
      return std::make_unique<CCellEdit>(this, setup, viewport());
    case CellKind::kCombo:
      return std::make_unique<CCellComboBox>(this, setup, viewport());
    case CellKind::kButton:
      return std::make_unique<CCellButton>(this, setup, viewport());
  }
  return nullptr;
}

// The count goes up at once, not when the timer fires, so keys arriving in between are already
// held. It drops only after the work, so replayed keys meet the new cell. The flag around the work
// keeps focusInEvent from opening a cell when the focus falls back to the list. The timer is bound
// to this widget and does not fire once it is gone.
void CFieldListWidget::RunPosted(std::function<void()> work) {
  ++pendingMoves_;
  QTimer::singleShot(0, this, [this, work = std::move(work)] {
    inEditorChange_ = true;
    work();
    inEditorChange_ = false;
    viewport()->update();
    --pendingMoves_;
    ReplayHeldKeys();
    RunIdleWork();
  });
}

void CFieldListWidget::WhenIdle(std::function<void()> work) {
  idleWork_.push_back(std::move(work));
  list_.WaitForEditor();
  RunIdleWork();
}

// The state is tested when the timer fires, not when it is set, as a new move may have started by
// then.
void CFieldListWidget::RunIdleWork() {
  if (idleWork_.empty()) return;
  QTimer::singleShot(0, this, [this] {
    if (!IsIdle()) {
      // The end of the busy code or of the move runs it.
      list_.WaitForEditor();
      return;
    }
    // The queue is emptied before anything runs: work added meanwhile waits for its own turn, and
    // a second timer finds nothing left to repeat.
    for (const auto& work : std::exchange(idleWork_, {})) work();
  });
}

void CFieldListWidget::PostNavigate(int code) {
  RunPosted([this, code] { list_.OnNavigate(code); });
}

void CFieldListWidget::PostButton(int column, int row) {
  RunPosted([this, column, row] {
    list_.OnButton(column, row);
    // The button's editor closed with the press: open it again on its cell.
    list_.BeginEdit(column, row, true);
  });
}

void CFieldListWidget::PostTypeInValue(const QKeyEvent* event) {
  // The key is queued before the move is posted. After MoveToValue the replay sends it to the
  // editor that opened, so the character that caused the move is not lost.
  held_.push_back({event->key(), event->modifiers(), event->text()});
  RunPosted([this] { list_.MoveToValue(); });
}

bool CFieldListWidget::HoldKey(const QKeyEvent* event) {
  if (pendingMoves_ == 0 || event->type() != QEvent::KeyPress) return false;
  // The event ends with its handler, so key, modifiers and text are copied.
  held_.push_back({event->key(), event->modifiers(), event->text()});
  return true;
}

void CFieldListWidget::ReplayHeldKeys() {
  // A replayed Tab posts a move of its own: the keys after it wait again.
  while (pendingMoves_ == 0 && !held_.empty()) {
    // Each key is taken off the queue before it is sent, and the focus is asked for anew, since
    // the key before it may have moved it. With Tab, a, b held, Tab posts a move and the loop
    // stops; a and b follow into the next cell. Without a focused widget the rest is dropped.
    const HeldKey key = held_.front();
    held_.pop_front();
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
      held_.clear();
      return;
    }
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
    if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
  }
}

void CFieldListWidget::PostCharacterMap() {
  // Opens after the key event has returned. It does not count as a pending move, so keys are not
  // held for it.
  QTimer::singleShot(0, this, [this] { list_.ShowCharacterMapForCell(); });
}

// Walks Qt's focus chain past the list's own children and past widgets that are hidden, disabled
// or not reached by Tab. The chain is a ring, so coming back to the list means there is nowhere to
// go and the focus stays.
void CFieldListWidget::Leave(bool forward) {
  QWidget* next = forward ? nextInFocusChain() : previousInFocusChain();
  while (next != nullptr && next != this &&
         (isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() ||
          !next->isEnabled()))
    next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
  if (next != nullptr && next != this)
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void CFieldListWidget::LeaveForward() { Leave(true); }
void CFieldListWidget::LeaveBackward() { Leave(false); }

void CFieldListWidget::InvalidateLine(int line) {
  const FieldRect rect = GetLineRect(line, false);
  viewport()->update(ToQRect(rect));
}

void CFieldListWidget::InvalidateRect(const FieldRect& rect) {
  viewport()->update(ToQRect(rect).adjusted(-4, -4, 4, 4));
}

bool CFieldListWidget::focusNextPrevChild(bool next) {
  // Tab inside the list moves between its cells; the editors post it.
  if (isAncestorOf(focusWidget())) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void CFieldListWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // A closing editor can hand the focus back to the list in the middle of a move or click;
  // reacting here would open a second cell.
  if (inEditorChange_) return;
  if (event->reason() == Qt::BacktabFocusReason) {
    // Coming back from the next control: the last cell that opens.
    CFieldCell* cell = list_.GetCurrentCell();
    if (cell == nullptr || !cell->HasEditor()) {
      // Tries the last column of the last line first, and steps back from there if that cell does
      // not open.
      if (!list_.BeginEdit(list_.GetColumnCount() - 1, list_.GetLineCount() - 1, true))
        list_.MovePrevious();
      return;
    }
  }
  list_.OnSetFocus();
}

void CFieldListWidget::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QFont normal = font();
  QFont bold = normal;
  bold.setWeight(QFont::Bold);
  const int lineHeight = GetLineHeight();
  const int header = GetHeaderHeight();
  const QColor grid(0xD0, 0xD0, 0xD0);
  const int first = FirstVisibleLine();
  for (int line = first; line < list_.GetLineCount(); ++line) {
    const int top = header + (line - first) * lineHeight;
    if (top > viewport()->height()) break;
    CFieldLine* fieldLine = list_.GetLine(line);
    int left = 0;
    for (int column = 0; column < list_.GetColumnCount(); ++column) {
      const int width = list_.GetColumnWidth(column);
      const QRect cellRect(left, top, width, lineHeight);
      left += width;
      CFieldCell* cell = fieldLine->GetCell(column);
      if (cell == nullptr) continue;
      if (cell->backgroundColor != CFieldCell::kNoFill)
        p.fillRect(cellRect, ColorOf(cell->backgroundColor));
      // Only the label column can be bold, so a value stays in the normal font even if its cell
      // asks for bold.
      p.setFont(column == 0 && cell->IsBold() ? bold : normal);
      p.setPen(ColorOf(cell->GetTextColor()));
      QString text(column == 2 ? 2 : 1, QChar(' '));
      text += QString(cell->GetIndent(), QChar(' '));
      text += fw::ToQString(cell->GetText());
      // In the label column & marks the underlined letter. Elsewhere it is data, and drawText
      // would swallow it, so it is doubled: "Births & deaths" goes in as "Births && deaths" and is
      // drawn with one &.
      const int flags = Qt::AlignLeft | Qt::AlignVCenter |
                        (column == 0 ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
      p.drawText(cellRect.adjusted(0, 1, 0, 0), flags,
                 column == 0 ? text : text.replace('&', "&&"));
      p.setPen(grid);
      p.drawLine(cellRect.topRight(), cellRect.bottomRight());
    }
    p.setPen(grid);
    // After the loop left holds the sum of the column widths, so the line ends with the last
    // column and not at the viewport's edge.
    p.drawLine(0, top + lineHeight - 1, left, top + lineHeight - 1);
  }
  // The header, drawn last over any line scrolled under it.
  const QRect headerRect(0, 0, viewport()->width(), header);
  p.fillRect(headerRect, palette().color(QPalette::Button));
  p.setFont(normal);
  int left = 0;
  for (int column = 0; column < list_.GetColumnCount(); ++column) {
    const int width = list_.GetColumnWidth(column);
    const QRect rect(left, 0, width, header);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               fw::ToQString(list_.GetColumnHeading(column)));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect.topRight(), rect.bottomRight());
    left += width;
  }
  p.drawLine(0, header - 1, viewport()->width(), header - 1);
}

void CFieldListWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int line = LineAt(point);
  if (line < 0) return;
  // The press may close one editor and open another; the flag covers the focus changes this
  // causes.
  inEditorChange_ = true;
  list_.OnLButtonDown(ColumnAt(point), line);
  inEditorChange_ = false;
  viewport()->update();
}

void CFieldListWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page size is brought up to date first. Receivers of resized may then change column widths,
  // so the open editor is placed last, on the final geometry.
  Refresh();
  emit resized();
  list_.MoveCurrentEditor();
}

// The distances are ignored: painting starts from the bar's value, so a full repaint shows the new
// position, and the open editor is moved along with its cell.
void CFieldListWidget::scrollContentsBy(int, int) {
  viewport()->update();
  list_.MoveCurrentEditor();
}
