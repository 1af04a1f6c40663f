/*
 * Shows a person's dates, spouses and children in a floating window and lets the user jump to one
 * of those relatives. A show call places the window in its small or large form and remembers the
 * key, then OnLoad takes a reference on the person and fills the fields, using FillFamily and
 * FillMarriage for the large form. The parity of state_ tells the form even while hidden: odd is
 * small, even is large. The held person and marriage stay referenced until Clear, which also
 * blanks the status panes. A jump leaves through Post, which hands the view references of its own
 * and queues the hiding.
 */
#include "InfoBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>

#include "AccentRoom.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "MarriageNode.h"
#include "PedigreeLayout.h"
#include "QtPorts.h"
#include "QtTextMeasure.h"
#include "StatusPanes.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// The children list draws "<" (or a blank) and the name at a tab stop of 6
// dialog units, as the line "%c\t%s" says.
class TabStopDelegate : public fw::CAccentRowDelegate {
 public:
  // tabStop is in pixels, already converted from dialog units by the caller.
  TabStopDelegate(int tabStop, QObject* parent)
      : fw::CAccentRowDelegate(parent), tabStop_(tabStop) {}

  // The base style paints the row without its text, so background and selection look as usual, and
  // the two parts of the line are then drawn over it. For "<\tAnna" the tab is at 1: "<" goes to
  // the left edge and "Anna" starts tabStop_ pixels further right. A line without a tab is drawn
  // whole at the tab stop.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString line = opt.text;
    // The text must be emptied before the style draws the item, or it would appear a second time
    // under the two parts.
    opt.text.clear();
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    const QRect r = fw::AccentLineRect(opt.rect.adjusted(3, 0, 0, 0), opt.fontMetrics);
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, line.left(tab < 0 ? 0 : tab));
    painter->drawText(r.adjusted(tabStop_, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      tab < 0 ? line : line.mid(tab + 1));
    painter->restore();
  }

 private:
  int tabStop_;
};

QLabel* MakeText(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Names and places come from the user's data; as plain text, a "<" in them is shown and not read
  // as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A missing event counts as one without a date, so callers need no null check of their own.
bool HasDate(const CEventObject* event) { return event && event->GetDate()->IsSet(); }

}  // namespace

// Copying the struct adds no references, so of all the copies of one posted move just one may be
// released.
void InfoBoxMove::Release() {
  ReleaseIndividualRef(shown);
  ReleaseIndividualRef(target);
  ReleaseMarriageRef(marriage);
}

// The window is shown without being activated, so the keyboard focus stays where it was. The meta
// type is registered so that InfoBoxMove can travel through queued signals.
CInfoBox::CInfoBox(QWidget* view) : fw::CDialogBase(view), view_(view) {
  qRegisterMetaType<InfoBoxMove>();
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName(QStringLiteral("InfoBox"));

  content_ = new QWidget(this);
  auto* grid = new QGridLayout(content_);
  grid->setContentsMargins(6, 4, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // 298 and 274 give 302 pixels: the longest fitted line with four pixels to spare.
  const int textWidth = std::max(kBirthWidth, kSpouseWidth) + 4;

  auto* birthLabel = AddControl(kIdBirthLabel, MakeText(content_));
  auto* birthText = AddControl(kIdBirthText, MakeText(content_));
  birthText->setFixedWidth(textWidth);
  auto* marriageLabel = MakeText(content_);
  marriageLabel->setText(QStringLiteral("M:"));
  marriageText_ = AddControl(kIdMarriageText, MakeText(content_));
  marriageText_->setFixedWidth(textWidth);
  auto* deathLabel = AddControl(kIdDeathLabel, MakeText(content_));
  deathText_ = AddControl(kIdDeathText, MakeText(content_));
  ordinance_ = AddControl(kIdOrdinanceText, MakeText(content_));
  ordinance_->setText(QStringLiteral(" - BEPSC"));
  auto* deathRow = new QHBoxLayout;
  deathRow->setSpacing(1);
  deathRow->addWidget(deathText_, 1);
  deathRow->addWidget(ordinance_);
  birthLabel->setText(fw::ToQString(res::LoadString(res::kIdsBirthLetter) + ":"));
  deathLabel->setText(fw::ToQString(res::LoadString(res::kIdsDeathLetter) + ":"));

  auto* spouseLabel = MakeText(content_);
  spouseLabel->setText(QStringLiteral("Sp:"));
  spouses_ = AddControl(kIdSpouseField, new QComboBox(content_));
  auto* childrenLabel = MakeText(content_);
  childrenLabel->setText(QStringLiteral("Ch:"));
  childrenLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  children_ = AddControl(kIdChildrenList, new QListWidget(content_));
  const int tabStop = fw::DialogUnitsToPixelsX(6, BaseUnits());
  // The name starts at least 10 pixels in, however small the dialog units turn out, so it stays
  // clear of the "<".
  children_->setItemDelegate(new TabStopDelegate(std::max(tabStop, 10), children_));
  children_->setFixedHeight(children_->fontMetrics().height() * 6 + 6);

  grid->addWidget(birthLabel, 0, 0);
  grid->addWidget(birthText, 0, 1);
  grid->addWidget(marriageLabel, 1, 0);
  grid->addWidget(marriageText_, 1, 1);
  grid->addWidget(deathLabel, 2, 0);
  grid->addLayout(deathRow, 2, 1);
  grid->addWidget(spouseLabel, 3, 0);
  grid->addWidget(spouses_, 3, 1);
  grid->addWidget(childrenLabel, 4, 0);
  grid->addWidget(children_, 4, 1);

  // The content keeps the large form's size; the small form shows its top
  // part only.
  content_->adjustSize();
  // One pixel is left free on each side for the edge that paintEvent draws, hence the two extra
  // pixels in large_.
  content_->move(1, 1);
  large_ = content_->size() + QSize(2, 2);
  // The small form ends below the death line: the three date lines with
  // the layout's margins (38 % of the large form in the original proportions
  // of the controls, which the dialog font changes).
  const int rowHeight = std::max({birthText->sizeHint().height(), deathText_->sizeHint().height(),
                                  ordinance_->sizeHint().height()});
  const QMargins margins = grid->contentsMargins();
  // Border, top margin, the three rows and their spacing, a pixel of room
  // and the bottom border: the spouse field starts one spacing lower.
  const int datesBottom = 1 + margins.top() + 3 * rowHeight + 2 * grid->verticalSpacing() + 2;
  small_ = QSize(large_.width(), std::min(datesBottom, large_.height()));
  resize(large_);

  // Both fields are watched because Tab, Enter and the loss of focus are handled in eventFilter.
  for (QWidget* field : {static_cast<QWidget*>(spouses_), static_cast<QWidget*>(children_)})
    field->installEventFilter(this);
  connect(spouses_, qOverload<int>(&QComboBox::activated), this, &CInfoBox::OnSpouseChosen);
  connect(children_, &QListWidget::itemDoubleClicked, this, [this] { MoveToChild(); });
  clickTimer_.setSingleShot(true);
  clickTimer_.setInterval(QApplication::doubleClickInterval());
  // When the double-click time runs out, the next choice of the same spouse counts as a first one
  // again.
  connect(&clickTimer_, &QTimer::timeout, this, [this] { clickPending_ = false; });
  hide();
}

CInfoBox::~CInfoBox() { Clear(); }

// ---- showing ----------------------------------------------------------------

void CInfoBox::Place(const InfoBoxPlacement& placement, QSize size, bool resizeIt) {
  // The size is passed even when no resize is needed, as the corners below are worked out from it.
  if (resizeIt) resize(size);
  QPoint corner = pos();
  switch (placement.kind) {
    case 0:
      corner = QPoint(placement.x, placement.y);
      break;
    case 1:
      corner = QPoint(placement.x, placement.y - size.height());
      break;
    case 2:
      corner = QPoint(placement.x - size.width(), placement.y);
      break;
    case 3:
      // The point is the window's bottom-right corner here: (500, 400) with a size of 320 x 60
      // puts the top-left corner at (180, 340).
      corner = QPoint(placement.x - size.width(), placement.y - size.height());
      break;
    default:
      break;
  }
  // The window stays on the screen it opens on.
  if (QScreen* screen = QGuiApplication::screenAt(corner) ? QGuiApplication::screenAt(corner)
                                                          : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: an area from 0 to 1919 and a width
    // of 320 allow x up to 1600. The inner max keeps the upper limit from falling below the lower
    // one, which std::clamp does not permit, when the window is larger than the screen; its
    // top-left part then stays in view.
    corner.setX(std::clamp(corner.x(), area.left(),
                           std::max(area.left(), area.right() + 1 - size.width())));
    corner.setY(std::clamp(corner.y(), area.top(),
                           std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  move(corner);
  show();
}

// The same key with a person already held means the large form can be filled at once. A new key,
// or a key whose person has not been loaded yet, waits for OnLoad.
void CInfoBox::OnShowLarge(int key, const InfoBoxPlacement& placement) {
  // state_ still holds the previous form here, so the resize happens just when that was the small
  // one; state_ may change only after this call.
  Place(placement, large_, state_ % 2 == 1);
  if (key == shownKey_ && individual_) {
    FillFamily();
    // Tells the next OnLoad that its work is done.
    filled_ = true;
    update();
  } else {
    shownKey_ = key;
    filled_ = false;
  }
  state_ = kLargeShown;
}

void CInfoBox::OnShowSmall(int key, const InfoBoxPlacement& placement) {
  Place(placement, small_, state_ % 2 == 0);
  if (key == shownKey_) {
    // The small form shows no children, so they are given up, while marriage_ itself stays held.
    if (state_ == kLargeShown && marriage_) marriage_->ReleaseLoadedChildren();
  } else {
    shownKey_ = key;
  }
  filled_ = false;
  state_ = kSmallShown;
}

void CInfoBox::OnHide() {
  if (IsShown()) {
    hide();
    // Adding 2 turns 1 into 3 and 2 into 4: hidden, with the form kept for the next show.
    state_ += 2;
  }
  Clear();
  // Forgetting the key makes the next show wait for a fresh load, since Clear has dropped the
  // person.
  shownKey_ = -1;
  if (view_) view_->setFocus();
}

// ---- loading ----------------------------------------------------------------

int CInfoBox::OnLoad(CIndividualNode* individual) {
  // The mark works once: it skips the load that follows a filled OnShowLarge, and the load after
  // that runs in full.
  if (filled_) {
    filled_ = false;
    return 0;
  }
  if (!individual) return 0;
  // Loading the person already held skips Clear and just fills the lines again.
  if (individual_ != individual) {
    Clear();
    SetIndividualRef(individual_, individual);
  }
  setUpdatesEnabled(false);
  // The christening, burial and ordinances live in the detail part, read
  // for the time of this load.
  bool ownDetails = false;
  // Details that were there before belong to someone else and stay; ownDetails marks those read
  // here, which are dropped again at the end.
  if (!individual_->GetDetails()) {
    CIndividualRecord record;
    if (DbGetRecord(individual_->GetRin(), db::kIndividual, &record, 1, db::kWalkExact) == 1) {
      individual_->LoadLinks(record, 3);
      ownDetails = true;
    }
  }
  const fw::QtTextMeasure measure(font(), this);
  const int appendVal = GetNodeOptions().appendVal;

  std::string birthLetter, birthLine;
  // The christening stands in just when it has a date and the birth has none; a birth with only a
  // place then gives way to it, label and line together.
  if (!HasDate(individual_->GetBirth()) && HasDate(individual_->GetChristening())) {
    birthLetter = res::LoadString(res::kIdsChristeningLetter);
    birthLine =
        individual_->GetChristening()->FormatDatePlace(kLineChars, &measure, kBirthWidth, 0);
  } else {
    birthLetter = res::LoadString(res::kIdsBirthLetter);
    birthLine = individual_->FormatBirth(kLineChars, &measure, kBirthWidth);
  }
  SetControlText(kIdBirthLabel, birthLetter + ":");
  SetControlText(kIdBirthText, birthLine);

  int result = 0;
  // Both branches settle marriage_, which the sealing and children's status below depend on. The
  // small form needs the marriage line alone, so it leaves the spouse and children lists unfilled.
  if (state_ % 2 == 1) {
    individual_->LoadMarriages(2, appendVal, 0, nullptr);
    CIndividualLinks* links = individual_->GetLinks();
    CMarriageNode* chosen = links ? links->currentMarriage : nullptr;
    if (!chosen || individual_->GetLoadedMarriageCount() == 0) chosen = individual_->GetMarriage(0);
    SetMarriageRef(marriage_, chosen);
    marriageText_->setText(
        marriage_ ? fw::ToQString(marriage_->FormatMarriage(kLineChars, &measure, kMarriageWidth))
                  : QString());
    result = 1;
  } else {
    FillFamily();
  }

  const CIndividualLinks* links = individual_->GetLinks();
  if (GetNodeOptions().showZel && links) {
    const int flags = links->ordinanceFlags;
    int sealing = 0, childrenStatus = 0;
    if (marriage_) {
      if (const CSealingToSpouseOrdinance* s = marriage_->GetSealingEventIfAny())
        sealing = CDateValue::GetOrdinanceState(s->GetDate(), 'S');
      childrenStatus = DbGetChildrenOrdinanceStatus(marriage_->GetMrin(), db::kMarriage);
    }
    // The flags hold three values of two bits each: 57 (binary 111001) gives 1, 2 and 3. A sealing
    // state of 1 or less is passed as 0.
    ordinance_->setText(fw::ToQString(shell::pedigree::OrdinanceSummary(
        flags & 3, (flags >> 2) & 3, (flags >> 4) & 3, sealing > 1 ? sealing : 0, childrenStatus)));
    ordinance_->show();
  } else {
    ordinance_->hide();
  }

  // The death line may use the room the ordinance summary leaves.
  const int deathWidth =
      (ordinance_->isVisible() ? marriageText_->width() - ordinance_->sizeHint().width() - 1
                               : marriageText_->width()) *
      10 / 9;
  std::string deathLetter, deathLine;
  // Burial replaces death by the same rule as christening replaces birth.
  if (!HasDate(individual_->GetDeath()) && HasDate(individual_->GetBurial())) {
    deathLetter = res::LoadString(res::kIdsBurialLetter);
    deathLine = individual_->GetBurial()->FormatDatePlace(kLineChars, &measure, deathWidth, 0);
  } else {
    deathLetter = res::LoadString(res::kIdsDeathLetter);
    deathLine = individual_->FormatDeath(kLineChars, &measure, deathWidth);
  }
  SetControlText(kIdDeathLabel, deathLetter + ":");
  SetControlText(kIdDeathText, deathLine);

  if (ownDetails && individual_->GetLinks()) individual_->GetLinks()->details.reset();
  setUpdatesEnabled(true);
  update();
  return result;
}

// Picks the person's current marriage if it is among the loaded ones, else the first, and fills
// the spouse field from the loaded marriages. Without a marriage, the marriage line and the
// children list are emptied.
void CInfoBox::FillFamily() {
  if (!individual_) return;
  const int appendVal = GetNodeOptions().appendVal;
  individual_->LoadMarriages(2, appendVal, 0, nullptr);
  const CIndividualLinks* links = individual_->GetLinks();
  SendPane(shell::kPaneMarriages, links && links->marriageCount >= 0 ? links->marriageCount : -1);

  CMarriageNode* chosen = links ? links->currentMarriage : nullptr;
  int chosenIndex = -1;
  for (int i = 0; i < individual_->GetLoadedMarriageCount(); ++i)
    if (individual_->GetMarriage(i) == chosen) chosenIndex = i;
  if (chosenIndex < 0) {
    chosen = individual_->GetMarriage(0);
    chosenIndex = chosen ? 0 : -1;
  }
  // The old marriage's children go while it is still referenced here; after the next line it may
  // no longer exist.
  if (marriage_ && marriage_ != chosen) marriage_->ReleaseLoadedChildren();
  SetMarriageRef(marriage_, chosen);
  SendPane(shell::kPaneMrin, marriage_ ? marriage_->GetMrin() : -1);

  const fw::QtTextMeasure measure(spouses_->font(), spouses_);
  spouses_->clear();
  for (int i = 0; i < individual_->GetLoadedMarriageCount(); ++i) {
    CMarriageNode* marriage = individual_->GetMarriage(i);
    // The partner is whichever side is not the held person. A marriage with no partner still adds
    // a row, because OnSpouseChosen takes the row number as the marriage's index.
    CIndividualNode* partner =
        marriage->HusbandNode() == individual_ ? marriage->WifeNode() : marriage->HusbandNode();
    const std::string name =
        partner ? partner->FormatName(appendVal, kSpouseChars, kSpouseWidth, &measure)
                : res::LoadString(res::kIdsUnknown);
    spouses_->addItem(fw::ToQString(name));
  }
  // Setting the index in code does not emit activated, so this does not run OnSpouseChosen.
  spouses_->setCurrentIndex(chosenIndex);
  if (marriage_) {
    FillMarriage();
  } else {
    marriageText_->clear();
    children_->clear();
  }
}

// Needs marriage_ to be set; both callers see to that. Rows are added in child order, so that
// MoveToChild can use the row as the child's index.
void CInfoBox::FillMarriage() {
  const fw::QtTextMeasure measure(font(), this);
  marriageText_->setText(
      fw::ToQString(marriage_->FormatMarriage(kLineChars, &measure, kMarriageWidth)));
  children_->clear();
  marriage_->LoadChildren(2, GetNodeOptions().appendVal, 0, nullptr);
  SendPane(shell::kPaneMrin, marriage_->GetMrin());
  SendPane(shell::kPaneChildren, marriage_->GetLoadedChildCount());
  for (int i = 0; i < marriage_->GetLoadedChildCount(); ++i) {
    const CIndividualNode* child = marriage_->GetChild(i);
    children_->addItem(fw::ToQString(shell::pedigree::ChildLine(
        DbHasChildren(child->GetRin(), db::kIndividual) != 0, child->GetDisplayName())));
  }
}

// Can be called with nothing held. The marriage goes before the person's marriages are released,
// and its children before the marriage, so that nothing is used after its reference is gone.
void CInfoBox::Clear() {
  for (std::uintptr_t pane = shell::kPaneRin; pane <= shell::kPaneChildren; ++pane)
    SendPane(static_cast<int>(pane), shell::kClearPane);
  spouses_->clear();
  children_->clear();
  if (marriage_) {
    marriage_->ReleaseLoadedChildren();
    ReleaseMarriageRef(marriage_);
  }
  if (individual_) {
    individual_->ReleaseMarriages();
    ReleaseIndividualRef(individual_);
  }
  filled_ = false;
}

void CInfoBox::SendPane(int pane, std::intptr_t value) {
  // Without an application or a main frame the value is simply dropped.
  if (CKorApp* app = CKorApp::Instance())
    if (CMainFrame* frame = app->GetMainFrame())
      frame->OnSetStatusPane(static_cast<WPARAM>(pane), value);
}

// ---- moving to a relative -------------------------------------------------------

void CInfoBox::OnSpouseChosen(int index) {
  // Choosing another spouse shows that marriage. Choosing the one already shown twice within the
  // double-click time moves to that spouse; a single choice just starts the timer.
  if (!individual_) return;
  CMarriageNode* chosen = individual_->GetMarriage(index);
  if (!chosen) return;
  if (chosen != marriage_) {
    if (marriage_) marriage_->ReleaseLoadedChildren();
    SetMarriageRef(marriage_, chosen);
    FillMarriage();
    return;
  }
  if (clickPending_) {
    clickTimer_.stop();
    clickPending_ = false;
    MoveToSpouse();
  } else {
    clickPending_ = true;
    clickTimer_.start();
  }
}

// The move gets references of its own, because OnHide gives up the InfoBox's and the nodes must
// outlive it until the view is done.
void CInfoBox::Post(const InfoBoxMove& move) {
  InfoBoxMove counted;
  SetIndividualRef(counted.shown, move.shown);
  SetIndividualRef(counted.target, move.target);
  SetMarriageRef(counted.marriage, move.marriage);
  counted.kind = move.kind;
  // Hiding is queued because this can run inside a signal of the spouse field or the children
  // list, and Clear empties both. It is queued before the signal goes out, so a view connected by
  // a queued connection in the same thread finds the InfoBox already hidden.
  QMetaObject::invokeMethod(
      this, [this] { OnHide(); }, Qt::QueuedConnection);
  emit moveRequested(counted);
}

void CInfoBox::MoveToSpouse() {
  if (!marriage_ || !individual_) return;
  CIndividualNode* partner =
      marriage_->HusbandNode() != individual_ ? marriage_->HusbandNode() : marriage_->WifeNode();
  if (!partner) return;
  Post({individual_, partner, marriage_, 0});
}

void CInfoBox::MoveToChild() {
  if (!marriage_ || !individual_) return;
  CIndividualNode* child = marriage_->GetChild(children_->currentRow());
  if (!child) return;
  Post({individual_, child, marriage_, 1});
}

// ---- input and painting -----------------------------------------------------------

bool CInfoBox::eventFilter(QObject* watched, QEvent* event) {
  const bool spouseField = watched == spouses_;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      const bool back = key->key() == Qt::Key_Backtab;
      // Tab on the spouse field and Shift+Tab on the children list go to the other field; the
      // other two cases leave the InfoBox for the view, with m_leftByTab set before the focus
      // moves.
      if (spouseField != back) {
        (spouseField ? static_cast<QWidget*>(children_) : spouses_)->setFocus(Qt::TabFocusReason);
      } else {
        m_leftByTab = true;
        if (view_) view_->setFocus(Qt::TabFocusReason);
      }
      return true;
    }
    // The press is swallowed so that neither the field nor the dialog acts on it; the move follows
    // when the key is released.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
  } else if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      spouseField ? MoveToSpouse() : MoveToChild();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // The event is not consumed: the field still gets it and can update its own look.
    emit controlLeft(spouseField ? 1 : 2);
  }
  return fw::CDialogBase::eventFilter(watched, event);
}

// The base reject is not called, so the window stays open until the view answers with OnHide.
void CInfoBox::reject() { emit hideRequested(); }

void CInfoBox::paintEvent(QPaintEvent* event) {
  fw::CDialogBase::paintEvent(event);
  QPainter painter(this);
  // Qt's drawLine includes its end points, so the last column and row are at width - 1 and height
  // - 1. The grey lines come last and take the two corners they share with the white ones.
  const int right = width() - 1, bottom = height() - 1;
  painter.setPen(Qt::white);
  painter.drawLine(0, 0, right, 0);
  painter.drawLine(0, 0, 0, bottom);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawLine(right, 0, right, bottom);
  painter.drawLine(0, bottom, right, bottom);
}
