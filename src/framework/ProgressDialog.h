#pragma once
// The "Progress" window's dialog: a status line, a bar and a Cancel button
// that only raises a flag. It has no message loop of its own: the work that
// shows it advances the bar, lets waiting events through and tests
// IsCancelled between its steps.

#include "DialogBase.h"

class CProgressDialog : public fw::CDialogBase {
  Q_OBJECT

 public:
  static constexpr int IDD = 422;  // the dialog's template number
  static constexpr int kIdcProgress = 1458;
  static constexpr int kIdcStatus = 1459;

  CProgressDialog();

  bool IsCancelled() const { return cancelled_; }
  void SetRange(int low, int high);
  // Positions outside the range are held at its ends.
  void SetPos(int pos);
  int GetPos() const { return pos_; }
  void SetStep(int step) { step_ = step; }
  // One step; past the end of the range the bar starts again at its other end.
  void StepIt();
  void Advance(int delta) { SetPos(pos_ + delta); }

 protected:
  // Cancel and Escape: the flag is set, the button disabled, the window stays.
  void OnCancel() override;
  void OnOK() override {}

 private:
  void ShowPos();

  bool cancelled_ = false;
  int low_ = 0, high_ = 100, pos_ = 0, step_ = 10;
};
