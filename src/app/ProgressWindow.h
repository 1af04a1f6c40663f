#pragma once
// The "Progress" window of long operations: a caption, a status line, a bar
// and a Cancel button that only raises a flag. It has no message loop of its
// own: the operation advances the bar, lets waiting events through with
// plat::PumpWaitingMessages() and tests IsCancelled between its steps.

#include <memory>
#include <string>

#include "ProgressDialog.h"
#include "QtPorts.h"

class CProgressWindow {
 public:
  // The window (hidden) with the caption and status texts of two string ids
  // and the bar at low of low..high.
  CProgressWindow(unsigned captionId, unsigned messageId, int low, int high);
  ~CProgressWindow();
  CProgressWindow(const CProgressWindow&) = delete;
  CProgressWindow& operator=(const CProgressWindow&) = delete;

  // Shows the window; nonzero when it was visible before.
  int Show();
  void Hide();
  int IsCancelled() const;
  // For steps that must not be interrupted.
  void DisableCancel();
  void Advance(int delta);
  void SetRange(int low, int high);
  void SetPos(int pos);
  void SetStep(int step);
  void StepIt();
  void SetStatusText(const std::string& text);
  void SetStatusTextId(unsigned id);

  CProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<CProgressDialog> dialog_;
};

// While it lives, the engine's long steps that report through the progress
// port (the build of the alphabetic index) show in the program's progress
// window, as they do through the Qt progress port; the port before it is set
// back at its end.
class CProgressWindowScope : public fw::QtProgress {
 public:
  CProgressWindowScope();
  ~CProgressWindowScope() override;
  CProgressWindowScope(const CProgressWindowScope&) = delete;
  CProgressWindowScope& operator=(const CProgressWindowScope&) = delete;

 private:
  plat::ProgressPort* previous_;
};
