/*
 * Collects the text report of a check run in memory, writes it out in large pieces and keeps a
 * progress window in step with it. The constructor measures the free space and writes the heading;
 * Open shows the window, ShowStage and WriteLine then feed both report and window, and Close or
 * the destructor puts the report in place. The text passes through WriteUtf8, which budgets it
 * against the free space. A stop is remembered in stopped_ and cause_, so that later stage and
 * line calls answer 0 at once.
 */
#include "CheckRepairLog.h"

#include "CalendarMonth.h"
#include "CodePage.h"
#include "FileSystem.h"
#include "Ports.h"
#include "StorageMedium.h"

namespace {

// The size from which waiting lines go to the file.
constexpr std::size_t kPendingLimit = 64 * 1024;

// The folder a file goes to: its path up to the last separator, else ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/checkfix.rpt" the separator is at 0, and cutting there would give an empty path instead
  // of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

CCheckRepairLog::CCheckRepairLog(const std::string& filePath, const std::string& reportPath,
                                 int options, CheckRepairDisplay* display)
    : display_(display), options_(options) {
  freeBytes_ = plat::StorageMedium().FreeBytes(FolderOf(reportPath));
  if (report_.Open(reportPath) != plat::kFileOk) {
    plat::MessageBox("Failed to open report file", "ERROR", plat::kMbOk);
    return;
  }
  Write("File Check/Repair Report\n\n");
  Write("Date: " + GetTodayString() + "\n");
  // The path is the file system's bytes, UTF-8 as the rest of the report.
  WriteUtf8("File location: " + filePath + "\n");
}

CCheckRepairLog::~CCheckRepairLog() {
  PutAway();
  if (display_) display_->Close();
}

int CCheckRepairLog::Open(const std::string& filePath) {
  plat::PumpWaitingMessages();
  if (!display_) return 1;
  if (!display_->Open(filePath)) return Stop(StopCause::NoWindow);
  display_->SetTotalBar(0);
  display_->ResetStageBar();
  display_->SetErrorCount("0");
  return 1;
}

int CCheckRepairLog::Write(const std::string& text) { return WriteUtf8(plat::AnsiToUtf8(text)); }

int CCheckRepairLog::WriteUtf8(const std::string& text) {
  // Without an open report this answers 1, so a run whose report could not be opened still goes
  // through its stages and drives the window.
  if (!report_.IsOpen()) return 1;
  // A report that stopped (the lines of its constructor go on) is told once.
  if (stopped_) return 0;
  // Text still waiting in pending_ is already counted, and each piece is charged one byte extra.
  // With 100 bytes free and 90 counted, a text of 9 passes (100) and one of 10 is refused (101)
  // before it is buffered.
  if (bytesWritten_ + text.size() + 1 > freeBytes_) return StopFull();
  bytesWritten_ += text.size() + 1;
  pending_ += text;
  if (pending_.size() >= kPendingLimit && !WritePending()) return 0;
  return 1;
}

int CCheckRepairLog::StopFull() {
  if (!stopped_)
    plat::MessageBox("Not enough disk space to complete report.", "Check/Repair Failed",
                     plat::kMbOk | plat::kMbIconExclamation);
  return Stop(StopCause::ReportFull);
}

bool CCheckRepairLog::WritePending() {
  const bool written = report_.Write(pending_);
  pending_.clear();
  if (written) return true;
  if (report_.Cause() == plat::kFileDiskFull) StopFull();
  // After a full disk this call changes nothing, because StopFull has already set the cause; other
  // failures get ReportFailed here.
  Stop(StopCause::ReportFailed);
  return false;
}

void CCheckRepairLog::PutAway() {
  if (!report_.IsOpen()) return;
  // Only a report that failed is abandoned. After a cancel or quit the lines gathered so far are
  // still written and the report takes its name.
  const bool failed = cause_ == StopCause::ReportFull || cause_ == StopCause::ReportFailed;
  if (failed || !WritePending()) {
    report_.Abandon();
    return;
  }
  const int cause = report_.Commit();
  placed_ = cause == plat::kFileOk;
  if (cause == plat::kFileDiskFull) StopFull();
}

int CCheckRepairLog::Stop(StopCause cause) {
  if (!stopped_) cause_ = cause;
  stopped_ = true;
  return 0;
}

int CCheckRepairLog::PollCancel() {
  if (stopped_) return 0;
  if (--countdown_ >= 0) return 1;
  countdown_ = 50;
  if (!plat::PumpWaitingMessages()) return Stop(StopCause::Quit);
  if (display_ && display_->TakeCancel()) {
    const int answer =
        plat::MessageBox("Check/Repair is not complete.\nAre you sure you want to quit?",
                         "Check/Repair", plat::kMbYesNo | plat::kMbIconExclamation);
    if (answer == plat::kIdYes) return Stop(StopCause::Cancelled);
  }
  return 1;
}

int CCheckRepairLog::ShowStage(const std::string& title, long position, long range,
                               int totalPercent) {
  if (stopped_) return 0;
  if (position == 0) {
    if (display_) {
      display_->SetStage(title);
      display_->ResetStageBar();
    }
    if (!Write("\n" + title + "\n")) return 0;
    lastStagePercent_ = 0;
    if (range < 0) {
      if (display_) display_->SetCount("0");
    } else {
      const std::string count = std::to_string(static_cast<unsigned long>(range));
      if (display_) display_->SetCount(count);
      if (!Write(count + " records.\n")) return 0;
    }
  }
  if (range > 0 && position > 0) {
    // The division rounds down: with 250 records, position 2 gives 0 and position 3 gives 1, which
    // is the first step of the bar.
    const int percent = static_cast<int>(position * 100 / range);
    if (percent != lastStagePercent_) {
      lastStagePercent_ = percent;
      if (display_) display_->StepStageBar();
    }
  }
  // A total outside 1 to 100 counts as 0. lastTotalPercent_ starts at -1, so the first 0 still
  // sets the bar, while repeated values leave it alone.
  if (totalPercent > 100 || totalPercent <= 0) {
    if (display_ && lastTotalPercent_ != 0) display_->SetTotalBar(0);
    lastTotalPercent_ = 0;
  } else if (totalPercent != lastTotalPercent_) {
    lastTotalPercent_ = totalPercent;
    if (display_) display_->SetTotalBar(totalPercent);
  }
  return PollCancel();
}

int CCheckRepairLog::WriteLine(const std::string& text, unsigned long errorCount) {
  if (stopped_) return 0;
  if (!Write(text + "\n")) return 0;
  if (display_) display_->SetErrorCount(std::to_string(errorCount));
  return PollCancel();
}

bool CCheckRepairLog::Close(const std::string& reportPath, bool show) {
  if (report_.IsOpen()) {
    if (display_) display_->SetStage("Writing report file...");
    PutAway();
  }
  if (display_) {
    display_->Close();
    // The display is not owned here; dropping the pointer keeps the destructor from closing the
    // window a second time.
    display_ = nullptr;
  }
  if (show && placed_) plat::Shell().Open(reportPath);
  return placed_;
}
