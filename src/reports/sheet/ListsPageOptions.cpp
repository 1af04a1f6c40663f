/*
 * Gathers the ranges, margins and settings behind the Lists page and turns them into a ListsChoice
 * for FillListsRequest. The constructor draws starting values from the sheet's kept choices, the
 * profile and the live record numbers; WriteSettings later returns the margins, the ranges and,
 * for the problems list, its settings. The selected index sits in a static that outlives the
 * object, so the next one opens on the same list. End-of-line, marriage sort and ZEL values go
 * through their own read and write functions, which WriteSettings does not call. The range checks
 * yield a string id or 0, and CheckMessage turns an id into text.
 */
#include "ListsPageOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CodePage.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {
namespace {

int GetInt(const char* section, const char* key, int def) {
  return plat::Profile().GetInt(section, key, def);
}
void PutInt(const char* section, const char* key, int value) {
  plat::Profile().SetInt(section, key, value);
}

// Upper case, each private pair as the letter it sorts with.
std::string SortUpper(const std::string& text) {
  return plat::SortText(plat::AnsiUpper(text), plat::ActiveCodePage());
}

// A kept number range held to the file's live numbers, so that the option
// dialogs, which take only live numbers, show a range they accept: none kept
// (0) is the first live number for a start and the last for an end, and a
// bound beyond the live numbers is held to them. A file without live
// records leaves the range as it is.
void HoldToLive(std::int32_t& start, std::int32_t& end, std::int32_t first, std::int32_t last) {
  // With live numbers 3 to 90, a kept 0 to 200 becomes 3 to 90. The bounds are held separately and
  // never swapped, so a reversed pair such as 50 to 10 stays reversed; order is left to the check
  // functions.
  if (first <= 0 || last < first) return;
  if (start <= 0) start = first;
  if (end <= 0) end = last;
  start = std::clamp(start, first, last);
  end = std::clamp(end, first, last);
}

}  // namespace

int& ChosenListIndex() {
  static int index = 0;
  return index;
}

// The choices pointer is not owned, and WriteSettings writes through it again, so the choice state
// must still exist at that point.
CListsPageOptions::CListsPageOptions(bool zel, CReportChoiceState* kept, const LiveNumbers& l,
                                     bool reportPending)
    : showZel(zel), choices(kept), live(l) {
  const std::string lastName = res::LoadString(res::kIdsListRangeEnd);
  // Even slots are range starts and odd slots are ends: an empty start with the resource text as
  // end. Kept choices, when there are any, replace these defaults as a whole.
  texts = {"", lastName, "", lastName, "", lastName};
  numbers = {-1, -1, -1, -1, -1, -1};
  if (choices != nullptr) {
    texts = choices->rangeTexts;
    numbers = choices->rangeNumbers;
  }
  // -1: the first live record for a start, the last for an end.
  const std::int32_t lows[] = {live.firstRin, live.firstMrin, live.firstRin};
  // The tables are indexed by pair: pair 1 is the MRIN range in slots 2 and 3, while pairs 0 and 2
  // are bounded by RINs.
  const std::int32_t highs[] = {live.lastRin, live.lastMrin, live.lastRin};
  for (int pair = 0; pair < 3; ++pair) {
    if (numbers[2 * pair] == -1) numbers[2 * pair] = lows[pair];
    if (numbers[2 * pair + 1] == -1) numbers[2 * pair + 1] = highs[pair];
    std::int32_t start = numbers[2 * pair], end = numbers[2 * pair + 1];
    // Kept numbers may come from a time when other records were live, so they are held to the
    // present ones even when they are not -1.
    HoldToLive(start, end, lows[pair], highs[pair]);
    numbers[2 * pair] = start;
    numbers[2 * pair + 1] = end;
  }

  // The profile has one pair of years for both ZEL lists, so both get the same values here.
  // Without a pending run the years keep their member defaults, 0 and 2047, and the sealings cover
  // the whole live MRIN range.
  if (reportPending) {
    const ZelListOptions z = ReadZelListOptions();
    zelNameStart = z.startName;
    zelNameEnd = z.endName;
    zelStartYear = sealStartYear = z.startYear;
    zelEndYear = sealEndYear = z.endYear;
    sealMrinStart = z.startMrin;
    sealMrinEnd = z.endMrin;
  } else {
    zelNameEnd = lastName;
    sealMrinStart = live.firstMrin;
    sealMrinEnd = live.lastMrin;
  }
  // StartId and EndId read as 0 when nothing is stored; this turns them into the first and last
  // live MRIN.
  HoldToLive(sealMrinStart, sealMrinEnd, live.firstMrin, live.lastMrin);

  // The end-of-line choice its dialog shows and stores.
  endOfLineType = ReadEndOfLineType();
  listIndex = ChosenListIndex();
  // The shared index may come from an object that showed the ZEL lists. With 12 lists, a kept 13
  // falls back to 0, and the line below stores that 0 so that both copies agree.
  if (listIndex < 0 || listIndex >= ListCount()) listIndex = 0;
  ChosenListIndex() = listIndex;
  marriageSort = ReadMarriageSort();

  // Each member's present value is passed as the default, so a key missing from the profile leaves
  // the value set in the header.
  ProblemSettings& p = problems;
  p.moLowest = GetInt(kProblemsSection, "MoLowest", p.moLowest);
  p.moHighest = GetInt(kProblemsSection, "MoHighest", p.moHighest);
  p.faLowest = GetInt(kProblemsSection, "FaLowest", p.faLowest);
  p.faHighest = GetInt(kProblemsSection, "FaHighest", p.faHighest);
  p.hwSpan = GetInt(kProblemsSection, "HWSpan", p.hwSpan);
  p.checkZel = GetInt(kProblemsSection, "CheckZEL", p.checkZel);
  p.checkMcOrder = GetInt(kProblemsSection, "CheckMCOrder", p.checkMcOrder);
  p.sort = GetInt(kProblemsSection, "Sort", p.sort);
  margins.left = GetInt(kMarginSection, "PageLM", margins.left);
  margins.right = GetInt(kMarginSection, "PageRM", margins.right);
  margins.top = GetInt(kMarginSection, "PageTM", margins.top);
  margins.bottom = GetInt(kMarginSection, "PageBM", margins.bottom);
}

void CListsPageOptions::SelectList(int index) {
  // An index outside the shown lists is ignored and both copies stay as they were; without the ZEL
  // lists this refuses 12 to 14.
  if (index < 0 || index >= ListCount()) return;
  listIndex = index;
  ChosenListIndex() = index;
}

bool CListsPageOptions::HasOptionsDialog(int index) {
  switch (index) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
      return true;
    default:
      return false;
  }
}

bool CListsPageOptions::UsesStartingPerson(int index) {
  // 14 is the family ordinance summary, for which FillListsRequest sends the starting person as
  // startRin.
  return index == kEndOfLineList || index == kReunionList || index == 14;
}

CListsPageOptions::Enabled CListsPageOptions::EnabledStates() const {
  Enabled e;
  e.options = HasOptionsDialog(listIndex);
  e.startingPerson = UsesStartingPerson(listIndex);
  // The reunion list has nothing to preview, because FillRequest starts no report for it.
  e.preview = listIndex != kReunionList;
  e.okReadsOk = listIndex == kReunionList;
  return e;
}

void CListsPageOptions::WriteSettings() {
  ChosenListIndex() = listIndex;
  PutInt(kMarginSection, "PageLM", margins.left);
  PutInt(kMarginSection, "PageRM", margins.right);
  PutInt(kMarginSection, "PageTM", margins.top);
  PutInt(kMarginSection, "PageBM", margins.bottom);
  // Problem settings reach the profile only while that list is selected; the ranges below are
  // returned whichever list is selected.
  if (listIndex == kProblemsList) {
    const ProblemSettings& p = problems;
    PutInt(kProblemsSection, "MoLowest", p.moLowest);
    PutInt(kProblemsSection, "MoHighest", p.moHighest);
    PutInt(kProblemsSection, "FaLowest", p.faLowest);
    PutInt(kProblemsSection, "FaHighest", p.faHighest);
    PutInt(kProblemsSection, "HWSpan", p.hwSpan);
    PutInt(kProblemsSection, "CheckZEL", p.checkZel);
    PutInt(kProblemsSection, "CheckMCOrder", p.checkMcOrder);
    PutInt(kProblemsSection, "Sort", p.sort);
  }
  if (choices != nullptr) {
    choices->rangeTexts = texts;
    choices->rangeNumbers = numbers;
  }
}

bool CListsPageOptions::FillRequest(ReportRequest& request) {
  // Returning false tells the caller that no report starts; the callback, if set, does the work
  // instead. The print state is cleared before the callback runs.
  if (listIndex == kReunionList) {
    CurrentReportRunState().printState = 0;
    if (writeReunionList) writeReunionList();
    return false;
  }
  ListsChoice c;
  c.listIndex = listIndex;
  c.rinStart = numbers[0];
  c.rinEnd = numbers[1];
  c.nameStart = texts[0];
  c.nameEnd = texts[1];
  c.marriageSort = marriageSort;
  c.mrinStart = numbers[2];
  c.mrinEnd = numbers[3];
  c.marriageNameStart = texts[2];
  c.marriageNameEnd = texts[3];
  c.problemsByName = problems.sort != 0;
  c.problemsNameStart = texts[0];
  c.problemsNameEnd = texts[1];
  c.endOfLine = endOfLineType;
  c.startingRin = startingRin;
  // The source is asked for at run time and only for this list. With no callback, or an answer of
  // 0, sourceRin stays 0 and FillListsRequest returns false.
  if (listIndex == kCitationsList && chooseSource) c.sourceRin = chooseSource();
  // The request has no year fields, so the start year travels as the mode and the end year as the
  // count, here and for the sealings below.
  c.zelMode = zelStartYear;
  c.zelCount = zelEndYear;
  c.zelNameStart = zelNameStart;
  c.zelNameEnd = zelNameEnd;
  c.sealMode = sealStartYear;
  c.sealCount = sealEndYear;
  c.sealMrinStart = sealMrinStart;
  c.sealMrinEnd = sealMrinEnd;
  return FillListsRequest(c, request);
}

unsigned CheckRinOrder(std::int32_t start, std::int32_t end) { return end < start ? 3241 : 0; }

unsigned CheckNameOrder(const std::string& start, const std::string& end) {
  // strcmp orders by unsigned byte value, so the result does not depend on the locale. "smith" to
  // "Jones" compares S with J and gives 3242, while "adams" to "Adams" is equal and passes.
  return std::strcmp(SortUpper(start).c_str(), SortUpper(end).c_str()) > 0 ? 3242 : 0;
}

unsigned CheckMarriageNameOrder(const std::string& start, const std::string& end) {
  return plat::CompareAnsi(start, end, true) > 0 ? 3242 : 0;
}

unsigned CheckProblemsRins(std::int32_t start, std::int32_t end, std::int32_t firstLive,
                           std::int32_t lastLive) {
  // With live numbers 1 to 100, 20 to 5 gives 3241 and 20 to 500 gives 3243. A range that is both
  // reversed and outside gets the order warning.
  if (end < start) return 3241;
  if (start < firstLive || start > lastLive || end < firstLive || end > lastLive) return 3243;
  return 0;
}

std::string CheckMessage(unsigned id, std::int32_t firstLive, std::int32_t lastLive) {
  const std::string text = res::LoadString(id);
  // Only 3243 is used as a format, so a percent sign in another warning stays as it is. Its
  // resource text must take exactly two long values, first then last; a result over 159 characters
  // is cut.
  if (id != 3243) return text;
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, text.c_str(), static_cast<long>(firstLive),
                static_cast<long>(lastLive));
  return buffer;
}

void WriteEndOfLineType(int type) { PutInt("EOLRpt", "Type", type); }
// The default 1 makes FillListsRequest send the starting person; type 0 sends 0 instead.
int ReadEndOfLineType() { return GetInt("EOLRpt", "Type", 1); }
// Any value but 0 sorts by name, so a profile without the key gives the name order.
int ReadMarriageSort() { return GetInt("MarLst", "Sort", 1); }
void WriteMarriageSort(int sort) { PutInt("MarLst", "Sort", sort); }

ZelListOptions ReadZelListOptions() {
  const char* s = CListsPageOptions::kZelSection;
  ZelListOptions o;
  o.deceased = GetInt(s, "Deceased", o.deceased);
  o.endOfLine = GetInt(s, "EOL", o.endOfLine);
  o.submitted = GetInt(s, "Sub", o.submitted);
  o.completed = GetInt(s, "Complete", o.completed);
  o.temple = GetInt(s, "Temple", o.temple);
  o.startYear = GetInt(s, "StartYr", o.startYear);
  o.endYear = GetInt(s, "EndYr", o.endYear);
  // One record serves both ZEL dialogs: names belong to the ordinances and MRINs to the sealings.
  // A missing name reads as empty and a missing MRIN as 0.
  o.startName = plat::Profile().GetString(s, "StartNm", "");
  o.endName = plat::Profile().GetString(s, "EndNm", "");
  o.startMrin = GetInt(s, "StartId", 0);
  o.endMrin = GetInt(s, "EndId", 0);
  return o;
}

namespace {

// The choices both ZEL lists keep; the ordinances list keeps its end-of-line
// choice among them.
void WriteZelShared(const char* s, const ZelListOptions& o, bool endOfLine) {
  PutInt(s, "Deceased", o.deceased);
  // When the sealings are saved the stored EOL is left alone, so the ordinances choice survives.
  if (endOfLine) PutInt(s, "EOL", o.endOfLine);
  PutInt(s, "Sub", o.submitted);
  PutInt(s, "Complete", o.completed);
  PutInt(s, "Temple", o.temple);
  PutInt(s, "StartYr", o.startYear);
  PutInt(s, "EndYr", o.endYear);
}

}  // namespace

// StartId and EndId are not touched, so saving here keeps the stored sealings range. The shared
// choices, years included, do change for both lists.
void WriteZelOrdinances(const ZelListOptions& o) {
  const char* s = CListsPageOptions::kZelSection;
  WriteZelShared(s, o, true);
  plat::Profile().SetString(s, "StartNm", o.startName);
  plat::Profile().SetString(s, "EndNm", o.endName);
}

// The stored names are left as they are, for the same reason in reverse.
void WriteZelSealings(const ZelListOptions& o) {
  const char* s = CListsPageOptions::kZelSection;
  WriteZelShared(s, o, false);
  PutInt(s, "StartId", o.startMrin);
  PutInt(s, "EndId", o.endMrin);
}

}  // namespace rpt
