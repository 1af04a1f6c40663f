/*
 * Builds a progress dialog and keeps the bar's range, position and step in its own fields.
 * SetRange, SetPos and StepIt settle the position there first, and ShowPos then copies it to the
 * bar.
 */
#include "ProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

CProgressDialog::CProgressDialog() : fw::CDialogBase(nullptr) {
  auto* status = AddControl(kIdcStatus, new QLabel);
  auto* bar = AddControl(kIdcProgress, new QProgressBar);
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  status->setMinimumWidth(DialogUnitsToPixels(200, 0).width());
  status->setWordWrap(true);
  bar->setTextVisible(false);
  bar->setMinimumHeight(DialogUnitsToPixels(0, 10).height());
  cancel->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* top = new QVBoxLayout(this);
  top->addWidget(status);
  top->addWidget(bar);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetMinimumSize);

  connect(cancel, &QPushButton::clicked, this, &CProgressDialog::reject);
  SetRange(0, 100);
}

void CProgressDialog::OnCancel() {
  // Nothing in this class clears the flag, so a cancelled dialog stays cancelled.
  cancelled_ = true;
  EnableControl(fw::kIdCancel, false);
}

void CProgressDialog::SetRange(int low, int high) {
  low_ = low;
  // A high end below the low one is raised to it: 10 and 5 give the range 10 to 10.
  high_ = std::max(low, high);
  if (auto* bar = Control<QProgressBar>(kIdcProgress)) bar->setRange(low_, high_);
  pos_ = low_;
  ShowPos();
}

void CProgressDialog::SetPos(int pos) {
  pos_ = std::min(high_, std::max(low_, pos));
  ShowPos();
}

void CProgressDialog::StepIt() {
  // Summed in long long so that a large step cannot overflow int. The excess past an end is
  // dropped: in 0 to 100, a step of 30 from 90 gives 0, not 20.
  const long long next = static_cast<long long>(pos_) + step_;
  if (next > high_)
    pos_ = low_;
  else if (next < low_)
    pos_ = high_;
  else
    pos_ = static_cast<int>(next);
  ShowPos();
}

void CProgressDialog::ShowPos() {
  if (auto* bar = Control<QProgressBar>(kIdcProgress)) bar->setValue(pos_);
}
