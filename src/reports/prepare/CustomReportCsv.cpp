/*
 * Exports the custom report as quoted, comma-separated lines, pulling them one at a time from a
 * source. ExportCustomReport runs the pass that fills the work file, then hands a
 * CustomReportFileLines reader to ExportCustomCsv, which owns the output file and shows the
 * messages. WriteCustomCsv formats the lines and reports just a status. The work file is shared
 * state: it must exist while the reader runs and is cleaned up afterwards.
 */
#include "CustomReportCsv.h"

#include "CodePage.h"
#include "CustomReport.h"
#include "FileCopy.h"
#include "FileHandle.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "ReplaceFile.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {
namespace {

constexpr std::int64_t kProgressEvery = 20;
constexpr std::size_t kFlushAt = 1 << 16;
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Collects lines and writes them in large pieces.
class BufferedOut {
 public:
  explicit BufferedOut(plat::RandomAccessFile& file) : file_(file) {}
  // True may mean only that the bytes were buffered, so a write error can surface at a later Put
  // or at the final Flush. The size is tested after appending, so the buffer may grow past 65536
  // bytes.
  bool Put(const std::string& bytes) {
    buffer_ += bytes;
    return buffer_.size() < kFlushAt || Flush();
  }
  bool Flush() {
    if (buffer_.empty()) return true;
    // Position and buffer change only after a successful write, so a failed piece stays queued for
    // the same offset.
    if (!file_.WriteAt(pos_, buffer_.data(), buffer_.size())) return false;
    pos_ += buffer_.size();
    buffer_.clear();
    return true;
  }

 private:
  plat::RandomAccessFile& file_;
  std::uint64_t pos_ = 0;
  std::string buffer_;
};

}  // namespace

std::string QuoteCsvField(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    // The extra quote goes in before the original one: a"b becomes "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// An empty text still yields a pair of quotes, so the column count holds; an empty list yields
// just the line end.
std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(',');
    line += QuoteCsvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

CustomCsvOutcome WriteCustomCsv(plat::RandomAccessFile& file,
                                const std::vector<std::string>& headings, CustomCsvSource& source,
                                const CustomCsvProgress& progress) {
  CustomCsvOutcome outcome;
  BufferedOut out(file);
  // UTF-8 with its byte-order mark, by which spreadsheets know it.
  if (!out.Put(std::string(kUtf8ByteOrderMark) + plat::AnsiToUtf8(CsvLine(headings)))) {
    outcome.status = CustomCsvOutcome::kWriteFailed;
    return outcome;
  }
  std::vector<std::string> fields;
  for (;;) {
    fields.clear();
    const CustomCsvSource::Result read = source.Next(fields);
    if (read == CustomCsvSource::kEnd) break;
    if (read == CustomCsvSource::kFailed) {
      outcome.status = CustomCsvOutcome::kReadFailed;
      break;
    }
    if (!out.Put(plat::AnsiToUtf8(CsvLine(fields)))) {
      outcome.status = CustomCsvOutcome::kWriteFailed;
      return outcome;
    }
    ++outcome.lines;
    // Asked at 20, 40 and so on. The callback is tested first because calling an empty
    // std::function throws.
    if (outcome.lines % kProgressEvery == 0 && progress && !progress(outcome.lines)) {
      outcome.status = CustomCsvOutcome::kCancelled;
      break;
    }
  }
  // Also reached after a failed read or a cancel; a failure here replaces either status.
  if (!out.Flush()) outcome.status = CustomCsvOutcome::kWriteFailed;
  return outcome;
}

CustomCsvOutcome ExportCustomCsv(const std::string& path, const std::vector<std::string>& headings,
                                 CustomCsvSource& source, const CustomCsvProgress& progress) {
  const std::string caption = res::LoadString(res::kIdsCustomReport);
  // Written beside its name and put in its place only when whole: a file
  // that fails or is stopped leaves an older one as it was.
  CWholeFileWriter file;
  if (const int error = file.Open(path); error != 0) {
    ShowFileError(error, caption, res::LoadString(res::kIdsDiskFile));
    return {CustomCsvOutcome::kCreateFailed, 0};
  }
  CustomCsvOutcome outcome = WriteCustomCsv(file.File(), headings, source, progress);
  // A read that failed leaves the lines before it, told as stopped early.
  const bool keep = outcome.status == CustomCsvOutcome::kDone ||
                    outcome.status == CustomCsvOutcome::kReadFailed;
  // A failed commit becomes a write failure here, before the messages below are chosen. A cancel
  // skips the commit and shows no message.
  if (keep && file.Commit() != 0) outcome.status = CustomCsvOutcome::kWriteFailed;
  file.Abandon();
  if (outcome.status == CustomCsvOutcome::kWriteFailed)
    plat::MessageBox(res::LoadString(res::kIdsInsufficientSpace) + " " + caption, caption,
                     plat::kMbOk | plat::kMbIconExclamation);
  else if (outcome.status == CustomCsvOutcome::kReadFailed)
    plat::MessageBox(res::LoadString(res::kIdsStoppedEarly), caption,
                     plat::kMbOk | plat::kMbIconExclamation);
  return outcome;
}

// The layout is kept by reference, so it must outlive this object.
CustomReportFileLines::CustomReportFileLines(const CCustomReportLayout& layout)
    : layout_(layout),
      person_(std::make_unique<CIndividualRecord>()),
      marriage_(std::make_unique<CMarriageRecord>()) {}

CustomReportFileLines::~CustomReportFileLines() = default;

CustomCsvSource::Result CustomReportFileLines::Next(std::vector<std::string>& fields) {
  CustomReportLine line;
  if (!ReadCustomReportLine(next_, line)) return kEnd;
  // Advanced before the person is read, so a call after kFailed takes the following line.
  ++next_;
  if (line.rin != lastRin_) {
    // Cleared before the read, so that after a failure person_ cannot pass for the previous RIN.
    lastRin_ = 0;
    if (family::Read(*person_, line.rin) != 1) return kFailed;
    lastRin_ = line.rin;
  }
  // Integer division drops the marriage index: 1203 gives MRIN 12.
  const std::int32_t mrin = line.marriageRef / 100;
  if (mrin > 0 && mrin != lastMrin_) {
    marriageRead_ = family::Read(*marriage_, mrin) == 1;
    // Remembered even when the read failed, so following lines of the same marriage reuse
    // marriageRead_ instead of trying again.
    lastMrin_ = mrin;
  }
  fields.clear();
  for (const auto& column : layout_.columns) {
    const bool marriageField = IsCustomMarriageField(column->fieldId);
    if (marriageField && (mrin <= 0 || !marriageRead_)) {
      // The empty text holds the column's place under its heading.
      fields.emplace_back();
      continue;
    }
    CustomReportFieldRequest request;
    request.fieldId = column->fieldId;
    request.option = column->option;
    request.widthChars = column->width;
    request.currentRin = marriageField ? line.rin : 0;
    fields.push_back(
        FormatCustomReportField(request, *person_, marriageField ? marriage_.get() : nullptr));
  }
  return kLine;
}

CustomCsvOutcome ExportCustomReport(const std::string& path, const CCustomReportLayout& layout,
                                    const std::vector<std::int32_t>& rins,
                                    const CustomCsvProgress& progress) {
  // Tested left to right, so the pass does not start without individuals or columns.
  const bool ready =
      !rins.empty() && !layout.columns.empty() && PaginateCustomReport(rins, layout, 0) > 0;
  if (!ready || CustomReportLineCount() == 0) {
    CleanupCustomReportPages();
    plat::MessageBox(res::LoadString(res::kIdsNothingToReport),
                     res::LoadString(res::kIdsCustomReport),
                     plat::kMbOk | plat::kMbIconExclamation);
    return {CustomCsvOutcome::kNothing, 0};
  }
  std::vector<std::string> headings;
  for (const auto& column : layout.columns) headings.push_back(column->heading);
  CustomReportFileLines lines(layout);
  CustomCsvOutcome outcome = ExportCustomCsv(path, headings, lines, progress);
  // Must wait until here, since the reader takes its lines from the work file throughout the
  // export.
  CleanupCustomReportPages();
  return outcome;
}

}  // namespace rpt
