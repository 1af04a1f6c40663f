/*
 * Shows an individual's marriages or a marriage's children as tabbed lines, either to put them in
 * a new order or to pick one marriage. Both dialogs take their lines from a COrderList and build
 * the labelled list through the same helper. In the order dialog order_ holds the real state and
 * the list widget only mirrors it: a row change is passed into order_, a move changes order_
 * first, and the widget is then refilled from it. OK hands the order to Store, whose result ends
 * the dialog.
 */
#include "OrderDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "NotesDialogs.h"
#include "QtPorts.h"
#include "QtTextMeasure.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TabbedListDelegate.h"

namespace editui {

namespace {

// The name label is made the list's buddy, so an ampersand in its text gives a shortcut that moves
// the focus to the list. The list has the stretch factor and takes the spare height in the layout
// passed as into.
QListWidget* ListWithLabels(fw::CDialogBase& dialog, int listId, const QString& name,
                            const QString& date, QVBoxLayout* into) {
  auto* labels = new QHBoxLayout;
  auto* nameLabel = dialog.AddControl(1012, new QLabel(name));
  labels->addWidget(nameLabel, 1);
  labels->addWidget(dialog.AddControl(1013, new QLabel(date)));
  auto* list = dialog.AddControl(listId, new QListWidget);
  nameLabel->setBuddy(list);
  list->setMinimumSize(dialog.DialogUnitsToPixels(230, 80));
  into->addLayout(labels);
  into->addWidget(list, 1);
  return list;
}

}  // namespace

CSpouseChildOrderDialog::CSpouseChildOrderDialog(QWidget* parent, std::int32_t owner,
                                                 COrderList::Mode mode, int index)
    : fw::CDialogBase(parent), gate(notesui::AppGate()) {
  // Loading comes before the widgets are built because the column stops further down are worked
  // out from the loaded lines.
  order_.Load(owner, mode, index);
  const bool children = mode == COrderList::kChildren;
  setWindowTitle(children ? QStringLiteral("Child Order") : QStringLiteral("Spouse Order"));
  auto* left = new QVBoxLayout;
  auto* orderRow = new QHBoxLayout;
  auto* orderLabel = new QLabel(QStringLiteral("&Order"));
  orderRow->addWidget(orderLabel);
  auto* position = AddControl(kIdcOrder, new QLineEdit);
  orderLabel->setBuddy(position);
  position->setReadOnly(true);
  position->setAlignment(Qt::AlignCenter);
  position->setMaximumWidth(DialogUnitsToPixels(24, 0).width());
  auto* up = AddControl(kIdcUp, new QToolButton);
  up->setArrowType(Qt::UpArrow);
  auto* down = AddControl(kIdcDown, new QToolButton);
  down->setArrowType(Qt::DownArrow);
  orderRow->addWidget(position);
  orderRow->addWidget(up);
  orderRow->addWidget(down);
  orderRow->addStretch();
  left->addLayout(orderRow);
  list_ = ListWithLabels(
      *this, kIdcList,
      children ? fw::ToQString(res::LoadString(res::kIdsChildLabel)) : QStringLiteral("&Spouse:"),
      children ? fw::ToQString(res::LoadString(res::kIdsChildDateLabel))
               : QStringLiteral("Marriage Date:"),
      left);
  // The columns hold the lines' dates in the list's font.
  std::vector<std::string> lines;
  {
    const fw::QtTextMeasure measure(list_->font());
    for (int i = 0; i < static_cast<int>(order_.Numbers().size()); ++i)
      lines.push_back(order_.LineText(i, &measure));
  }
  if (children)
    ShowAtTabStops(list_, *this, {157, 161, 175, 186, 201}, 0, lines);
  else
    ShowAtTabStops(list_, *this, {157, 171, 182, 197, 215}, 0, lines);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(OkCancelHelpColumn(*this, "OK"));
  Fill();
  // The box counts from 1 while the rows count from 0, so selecting row 0 shows 1.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    order_.SetCurrent(row);
    SetControlText(kIdcOrder, std::to_string(order_.Current() + 1));
  });
  connect(up, &QToolButton::clicked, this, [this] { Spin(-1); });
  connect(down, &QToolButton::clicked, this, [this] { Spin(+1); });
}

void CSpouseChildOrderDialog::Fill() {
  // Clearing and refilling moves the widget's current row. Without the block those changes would
  // reach order_.SetCurrent and overwrite the entry that is selected again at the end. The blocked
  // handler cannot update the position box either, so Fill sets it itself and leaves it empty when
  // nothing is current.
  QSignalBlocker block(list_);
  list_->clear();
  const fw::QtTextMeasure measure(list_->font());
  for (int i = 0; i < static_cast<int>(order_.Numbers().size()); ++i)
    AddTabbedLine(list_, order_.LineText(i, &measure));
  list_->setCurrentRow(order_.Current());
  SetControlText(kIdcOrder, order_.Current() < 0 ? "" : std::to_string(order_.Current() + 1));
}

void CSpouseChildOrderDialog::Spin(int step) {
  if (order_.MoveCurrent(step)) Fill();
}

void CSpouseChildOrderDialog::OnOK() {
  if (gate.checkPassword && !gate.checkPassword()) return;
  // A result of 0 from Store keeps the dialog open; any other value becomes the dialog's result. A
  // refused password also leaves it open, with the order on screen unchanged.
  const int result = order_.Store();
  if (result != 0) done(result);
}

COtherMarriagesDialog::COtherMarriagesDialog(QWidget* parent, std::int32_t rin, int index)
    : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("Other Marriages"));
  auto* left = new QVBoxLayout;
  list_ = ListWithLabels(*this, kIdcList, QStringLiteral("&Spouse:"),
                         QStringLiteral("Marriage Date:"), left);
  // The COrderList is needed only while the lines are made. Afterwards the row number alone gives
  // the result, so rows must stay in the order in which they were loaded.
  COrderList marriages;
  marriages.Load(rin, COrderList::kSpouses, index);
  const fw::QtTextMeasure measure(list_->font());
  std::vector<std::string> lines;
  for (int i = 0; i < static_cast<int>(marriages.Numbers().size()); ++i)
    lines.push_back(marriages.LineText(i, &measure));
  ShowAtTabStops(list_, *this, {157, 171, 182, 197, 215}, 0, lines);
  for (const std::string& line : lines) AddTabbedLine(list_, line);
  list_->setCurrentRow(marriages.Current());
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(OkCancelHelpColumn(*this, "OK"));
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void COtherMarriagesDialog::OnOK() {
  const int row = list_->currentRow();
  // The third line is row 2 and ends the dialog with 7. With no line selected, OK does nothing and
  // the dialog stays open.
  if (row >= 0) done(5 + row);
}

}  // namespace editui
