/*
 * Drives a progress dialog through thin forwarding calls, and lets a scope object stand in as the
 * platform layer's progress port for its lifetime. Constructing a window sets its caption, message
 * and range; Show is a separate call.
 */
#include "ProgressWindow.h"

#include "StringIds.h"
#include "StringTable.h"

CProgressWindow::CProgressWindow(unsigned captionId, unsigned messageId, int low, int high)
    : dialog_(std::make_unique<CProgressDialog>()) {
  dialog_->setWindowTitle(fw::ToQString(res::LoadString(captionId)));
  SetStatusTextId(messageId);
  SetRange(low, high);
}

CProgressWindow::~CProgressWindow() = default;

int CProgressWindow::Show() {
  // Read before show(), which changes the answer; the result is 1 if the window was already up,
  // else 0.
  const bool wasVisible = dialog_->isVisible();
  dialog_->show();
  // Centres only when going from hidden to visible, so a repeated Show doesn't move the window.
  if (!wasVisible) dialog_->CenterWindow();
  return wasVisible ? 1 : 0;
}

void CProgressWindow::Hide() { dialog_->hide(); }

int CProgressWindow::IsCancelled() const { return dialog_->IsCancelled() ? 1 : 0; }

void CProgressWindow::DisableCancel() { dialog_->EnableControl(fw::kIdCancel, false); }

void CProgressWindow::Advance(int delta) { dialog_->Advance(delta); }

void CProgressWindow::SetRange(int low, int high) { dialog_->SetRange(low, high); }

void CProgressWindow::SetPos(int pos) { dialog_->SetPos(pos); }

void CProgressWindow::SetStep(int step) { dialog_->SetStep(step); }

void CProgressWindow::StepIt() { dialog_->StepIt(); }

void CProgressWindow::SetStatusText(const std::string& text) {
  dialog_->SetControlText(CProgressDialog::kIdcStatus, text);
}

void CProgressWindow::SetStatusTextId(unsigned id) { SetStatusText(res::LoadString(id)); }

// Scopes must end in reverse order: with A then B, B puts back A, and A puts back what preceded
// it.
CProgressWindowScope::CProgressWindowScope() : previous_(plat::SetProgressPort(this)) {}

CProgressWindowScope::~CProgressWindowScope() {
  // Runs while this scope's previous port has not yet been put back.
  End();
  plat::SetProgressPort(previous_);
}
