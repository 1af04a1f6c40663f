#include "DatabaseChecker.h"

#include "ContactLinkJudge.h"
#include "PictureLinkJudge.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "AlphaIndexFile.h"
#include "Ansel.h"
#include "AnselCompare.h"
#include "DatabaseCheckerParts.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "MixedCase.h"
#include "ORV3.h"
#include "Ports.h"
#include "ReadViewBudget.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace orv;
using namespace checkrepair;

CDatabaseChecker::CDatabaseChecker(const std::string& filePath, const std::string& reportPath,
                                   CFamilyDatabase& database, int repair,
                                   CheckRepairDisplay* display)
    : filePath_(filePath),
      reportPath_(reportPath),
      database_(database),
      engine_(*database.engine),
      repair_(repair),
      head_(database.engine->Blocks().Head()) {
  if (!reportPath_.empty())
    log_ = std::make_unique<CCheckRepairLog>(filePath_, reportPath_, repair_, display);
}

CDatabaseChecker::~CDatabaseChecker() = default;

// ---- report ----------------------------------------------------------------

int CDatabaseChecker::Stage(const std::string& title, long range) {
  if (stopped_) return 0;
  stage_ = title;
  if (log_ && !log_->ShowStage(title, 0, range, progressBase_)) stopped_ = true;
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::Step(long position, long range) {
  if (stopped_) return 0;
  if (log_ && !log_->ShowStage("", position, range, progressBase_)) stopped_ = true;
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::Line(const std::string& text) {
  if (stopped_) return 0;
  if (log_ && !log_->WriteLine(text, problems_)) stopped_ = true;
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::LogProblem(const std::string& text, bool fixed) {
  ++problems_;
  if (fixed) ++fixed_;
  return Line(fixed ? text + " (FIXED)" : text);
}

int CDatabaseChecker::LogNote(const std::string& text) { return Line("Note: " + text); }

// ---- header ------------------------------------------------------------------

void CDatabaseChecker::MarkHeaderDirty(int field) {
  if (field >= kHeadTailOffset)
    extensionHeaderDirty_ = true;
  else
    headerDirty_ = true;
}

std::int32_t CDatabaseChecker::Highest(RecordKind kind) const {
  return head_.I32(LayoutOf(kind).highestField);
}

CDatabaseChecker::FileStamp CDatabaseChecker::StampNow() const {
  FileStamp stamp;
  stamp.changes = engine_.Blocks().Changes();
  for (std::size_t i = 0; i < stamp.highest.size(); ++i)
    stamp.highest[i] = Highest(orv::kEveryRecordKind[i]);
  return stamp;
}

bool CDatabaseChecker::SetHighest(RecordKind kind, std::int32_t value) {
  const int field = LayoutOf(kind).highestField;
  head_.SetI32(field, value);
  MarkHeaderDirty(field);
  return true;
}

bool CDatabaseChecker::WriteRecord(Rec& rec) {
  return engine_.Records().WriteRaw(rec.kind, rec.number, rec.bytes.data()) != 0;
}

bool CDatabaseChecker::MendFields(Rec& rec,
                                  std::initializer_list<std::pair<int, std::int32_t>> fields) {
  if (!repair_) return false;
  const std::vector<std::uint8_t> was = rec.bytes;
  for (const auto& [offset, value] : fields) PutI32(rec.bytes.data() + offset, value);
  if (WriteRecord(rec)) return true;
  // A failed write leaves the fields as the file holds them (in place:
  // callers hold pointers into the bytes).
  std::copy(was.begin(), was.end(), rec.bytes.begin());
  return false;
}

// ---- the run -------------------------------------------------------------------

int CDatabaseChecker::Run() {
  completed_ = false;
  damageStop_ = false;
  if (log_ && !log_->Open(filePath_)) {
    stopped_ = true;
    return 0;
  }
  progressBase_ = 0;
  // What the run reads as deleted, and its maps of the records' deleted
  // marks, hold for its stages only; what names record numbers is read
  // again after its repairs, some written past the records' writes.
  struct Forget {
    RecordStore& records;
    NumberIndex& numbers;
    ~Forget() {
      records.ForgetTakenAsDeleted();
      records.KeepLiveMaps(false);
      numbers.Drop();
    }
  } forget{engine_.Records(), engine_.Numbers()};
  engine_.Numbers().Drop();
  // The passes read every record and follow every link, in no order the
  // block cache could keep up with on a large file: they read the file
  // through a mapping of it while the run lasts, which holds at most the
  // budget of its pages (a large family is not held whole).
  struct ReadView {
    plat::FileHandle& file;
    std::uint64_t budgetWas = plat::ReadViewBudget();
    ReadView(plat::FileHandle& f, std::uint64_t budget) : file(f) {
      plat::SetReadViewBudget(budget);
      file.SetReadView(true);
    }
    ~ReadView() {
      file.SetReadView(false);
      plat::SetReadViewBudget(budgetWas);
    }
  } view{database_.host.file, kReadViewBudget};
  if (!engine_.Blocks().ReadAt(0, fileHead_.Data(), kHeaderSize)) fileHead_ = head_;
  FindDamagedMarks();
  if (!Stage("Checking File Header:")) return 0;
  if (!CheckAlphaIndex()) return 0;
  progressBase_ = 2;
  if (!Stage("Checking File Map:")) return 0;
  // A repair's writes reach the file as one change (the engine's edit
  // journal), the mends the open holds with them: a kill or a failed write
  // at any point leaves the file as it was or wholly repaired. A run that
  // is stopped keeps what it mended so far, as one change too.
  std::optional<BlockStore::EditScope> whole;
  if (repair_) whole.emplace(engine_.Blocks(), BlockStore::EditScope::Mends::InEdit,
                             BlockStore::EditScope::Told::Repairs);
  if (!RunPasses()) {
    if (damageStop_) {
      // Damage the run cannot read past: the file is left as it was, the
      // open's held mends too, whatever the lines above marked (FIXED).
      if (whole) whole->GiveUp();
      whole.reset();
      if (repair_ && fixed_ > 0)
        Line("Nothing was written to the family file: no line above marked (FIXED) was mended.");
      return 0;
    }
    headerLeft_ = repair_ && (headerDirty_ || extensionHeaderDirty_);
    repairsLost_ = !WriteRepairs(whole);
    return 0;
  }

  progressBase_ = 99;
  if (!Stage("Writing report file...")) {
    repairsLost_ = !WriteRepairs(whole);
    return 0;
  }
  auto& blocks = engine_.Blocks();
  if (headerDirty_ && !blocks.WriteHeader(HeadPart::Counters))
    LogProblem("The file header could not be written.", false);
  if (extensionHeaderDirty_ && !blocks.WriteHeader(HeadPart::Tail))
    LogProblem("The file header could not be written.", false);
  if (!WriteRepairs(whole)) {
    repairsLost_ = true;
    if (!Line("The repairs could not be written to the file, which was left as it was: no "
              "line above marked (FIXED) was mended."))
      return 0;
  }
  if (headerDirty_ || extensionHeaderDirty_) {
    for (int i = 1; i <= 4; ++i) engine_.Records().RecountMaxVars(i);
  }
  std::string end = Format("\n\n%i errors were found.", static_cast<int>(problems_));
  if (problems_ != 0) {
    end +=
        "\n\nThe file contains errors.  We recommend that you restore the\nfile from a clean "
        "backup if you have one.  Otherwise, Korvane\ncan try to fix some problems but a loss of "
        "data\nis possible.";
    // Its own paragraph, not run on after "is possible."
    if (repair_)
      end += "\n\nIf the repaired file is still unsatisfactory, restore the file\nfrom a clean "
             "backup.";
  }
  if (!Line(end)) return 0;
  progressBase_ = 100;
  if (log_) log_->ShowStage("", 1, 1, 100);
  completed_ = true;
  return 1;
}

int CDatabaseChecker::RunPasses() {
  if (CheckFileMap() < 0 || stopped_) return 0;
  // An edit mark whose journal record does not agree with the file: the
  // open cut nothing off and cleared the mark in memory only; a repair
  // writes the header (with the other mends of the open, kept with the
  // repair's writes from its first one on).
  auto& opened = engine_.Blocks();
  // A change mark the program never writes: the open read the file as no
  // change under way and holds the mark cleared; a repair writes that.
  const int damagedMark = opened.DamagedChangeMark();
  if (damagedMark >= 0) {
    const bool fixed = repair_ && opened.WriteMends();
    if (!LogProblem(Format("The file header's mark of a change under way (%lu) is not one the "
                           "program writes.  The file was read as not in the middle of a change.",
                           U(damagedMark)),
                    fixed))
      return 0;
    if (fixed) opened.SettleDamagedChangeMark();
  }
  if (opened.JournalDoubtful()) {
    const bool fixed = repair_ && opened.WriteMends();
    if (!LogProblem("The file is marked as left in the middle of a change, but the record of "
                    "that change does not agree with the file.  Nothing of the file was cut off.",
                    fixed))
      return 0;
    if (fixed) opened.SettleDoubtfulJournal();
  }
  // Counts the open mended in memory (after a crash or damage) and not yet
  // written.
  if (!opened.JournalDoubtful() && damagedMark < 0 && opened.HoldsMends() &&
      !LogProblem("The file header and DBMap were mended in memory when the file was opened.",
                  repair_ && opened.WriteMends()))
    return 0;

  progressBase_ = 20;
  if (!Stage("Checking Blocks:")) return 0;
  // The blocks are settled: the record passes ask whether records are live
  // again and again, in no order of the file.
  engine_.Records().KeepLiveMaps(true);
  constexpr int kPassStep = 79 / 18;
  const auto pass = [&](int result) {
    progressBase_ += kPassStep;
    return result != 0 && !stopped_;
  };
  const auto titleOnly = [&](const char* title) { return pass(Stage(title)); };
  if (!CheckDeletedMarks() || !RestoreDeadMarks() || !RestoreLostEventOwners() || !RestoreMultimediaOwnerKinds() ||
      !RestoreLostMultimediaKinds() ||
      !RestoreMultimediaOwners())
    return 0;
  // The spouse and family link judges serve the stages up to the ancestors;
  // the later stages hold their own tables, and a damage path that asks
  // again reads the judges anew.
  const auto forgetLinkJudges = [&] {
    spouseJudge_ = {};
    linkJudge_ = {};
    return true;
  };
  return pass(CheckNames(kBlockNames)) && pass(CheckNames(kBlockOtherNames)) &&
         pass(CheckNotes()) && pass(CheckIndividuals()) && pass(CheckContacts()) &&
         pass(CheckMarriages()) && pass(CheckFamilyLinks()) && CheckOneSidedLinks() &&
         CheckOwnAncestors() && forgetLinkJudges() && pass(CheckRepositories()) &&
         pass(CheckSources()) &&
         titleOnly("Checking Descriptions:") && pass(CheckCitations()) &&
         titleOnly("Checking other ORV records:") && titleOnly("Checking Maps:") &&
         pass(CheckUserEvents()) && CheckCitedCounts() && pass(CheckEventTypes()) && pass(CheckMultimedia()) &&
         titleOnly("Checking Extended Maps:");
}

bool CDatabaseChecker::WriteRepairs(std::optional<BlockStore::EditScope>& whole) {
  if (!whole) return true;
  const bool written = whole->End();
  whole.reset();
  return written;
}

int CDatabaseChecker::Finish() {
  if (!log_) return 0;
  if (!completed_) TellStopped();
  const bool report = log_->Close(reportPath_, problems_ != 0);
  if (completed_ && !report && problems_ != 0) TellReportMissing();
  log_.reset();
  if (completed_ && problems_ == 0)
    plat::MessageBox("No problems were found.", "Check/Repair", plat::kMbOk);
  return 1;
}

void CDatabaseChecker::TellStopped() {
  using Cause = CCheckRepairLog::StopCause;
  // A stop the report log did not cause is the checker's own: damage it
  // cannot read past.
  static constexpr std::pair<Cause, unsigned> kWhy[] = {
      {Cause::Cancelled, res::kIdsCheckStopByUser},
      {Cause::Quit, res::kIdsCheckStopQuit},
      {Cause::NoWindow, res::kIdsCheckStopNoWindow},
      {Cause::ReportFull, res::kIdsCheckStopReportFull},
      {Cause::ReportFailed, res::kIdsCheckStopReportFailed}};
  unsigned why = res::kIdsCheckStopDamage;
  for (const auto& [cause, id] : kWhy)
    if (log_->Cause() == cause) why = id;
  const std::string found = std::to_string(problems_);
  std::string done;
  if (!repair_ || damageStop_)
    done = res::FormatString(res::kIdsCheckStopFound, {found});
  else if (repairsLost_)
    done = res::FormatString(res::kIdsCheckStopNotWritten, {found});
  else
    done = res::FormatString(res::kIdsCheckStopMended, {found, std::to_string(fixed_)});
  if (headerLeft_ && !repairsLost_) done += " " + res::LoadString(res::kIdsCheckStopHeaderLeft);
  const std::string reached = stage_.empty() ? std::string("Checking File Header:") : stage_;
  plat::MessageBox(
      res::FormatString(res::kIdsCheckStopped, {res::LoadString(why), reached, done}),
      "Check/Repair", plat::kMbOk | plat::kMbIconExclamation);
}

void CDatabaseChecker::TellReportMissing() {
  const std::string found = std::to_string(problems_);
  const std::string path = plat::PathText(reportPath_);
  plat::MessageBox(
      repair_ ? res::FormatString(res::kIdsCheckNoReportMended,
                                  {found, std::to_string(fixed_), path})
              : res::FormatString(res::kIdsCheckNoReport, {found, path}),
      "Check/Repair", plat::kMbOk | plat::kMbIconExclamation);
}
