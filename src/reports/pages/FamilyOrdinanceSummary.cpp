/*
 * Prepares and prints the table of ordinance dates for an individual and the ancestor couples. The
 * pass walks up the family by recursion, turns each heading, person and marriage into a text line
 * and charges its height to a cursor, which decides the page breaks. Printing takes no body data
 * from the family records: it reads a page's lines back from the work files and draws them by kind
 * letter. Both halves share the column table, the height constants and the cursor, so a height
 * changed in the drawing must be changed in the pass too.
 */
#include "FamilyOrdinanceSummary.h"

#include <algorithm>
#include <cstdio>

#include "AppOptions.h"
#include "CalendarMonth.h"
#include "ChartBox.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyLinkRecord.h"
#include "FileSystem.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "IndividualSummaryGenerator.h"
#include "MarriageRecord.h"
#include "PaginationRun.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "ReportKinds.h"
#include "ReportProgress.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SummaryText.h"
#include "TextMeasure.h"

namespace rpt {

namespace {

// Leads each field of a content line. FosField blanks it inside a field, so SplitFields can cut at
// it without any escapes.
constexpr char kSeparator = '\x01';

std::string S(unsigned id) { return res::LoadString(id); }

// The chooser lives in a function-local static, so it exists from the first call on, whichever
// code asks first. An empty one means that the first marriage is taken.
FosMarriageChooser& Chooser() {
  static FosMarriageChooser chooser;
  return chooser;
}

LogFont Times(int height, int weight) {
  LogFont f;
  f.face = S(res::kIdsTimes);
  f.height = height;
  f.weight = weight;
  return f;
}

// Drops the kind letter and returns what follows each separator. Empty fields are kept, since a
// field's index selects its column: a kind letter with the fields "a", "" and "b" gives three
// entries.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t pos = line.find(kSeparator);
  while (pos != std::string::npos) {
    const std::size_t next = line.find(kSeparator, pos + 1);
    fields.push_back(
        line.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
    pos = next;
  }
  return fields;
}

// Builds a content line that SplitFields can take apart again. Each field goes through FosField,
// so a line feed in a name or place cannot end the line early.
std::string Join(char kind, std::initializer_list<std::string> fields) {
  std::string line(1, kind);
  for (const std::string& f : fields) {
    line += kSeparator;
    line += FosField(f);
  }
  return line;
}

// The first three ordinals are whole words from the string table; from 4 on the number gets the
// common suffix. FosHeadingLine passes depth - 3, so depth 4 asks for the first.
std::string Ordinal(int n) {
  switch (n) {
    case 1:
      return S(res::kIdsFirstOrdinal);
    case 2:
      return S(res::kIdsSecond);
    case 3:
      return S(res::kIdsThird);
    default:
      return std::to_string(n) + S(res::kIdsOrdinalSuffixTh);
  }
}

// The family link record decides when it can be read and names a family; otherwise the MRIN held
// in the individual's own record is used. Answers 0 for a missing or unreadable person.
std::int32_t ParentsMrinOf(std::int32_t rin) {
  CIndividualRecord record;
  if (rin <= 0 || family::Read(record, rin) != 1) return 0;
  const std::int32_t link = record.numbers[CIndividualRecord::kParentLink];
  CFamilyLinkRecord linkRecord;
  if (link > 0 && family::Read(linkRecord, link) == 1 && linkRecord.mrin != 0)
    return linkRecord.mrin;
  return record.numbers[CIndividualRecord::kParentsMrin];
}

}  // namespace

FamilyOrdinanceOptions::FamilyOrdinanceOptions()
    : titlePrefix(S(res::kIdsFamilyOrdinanceSummaryTitle) + " " + S(res::kIdsFor)) {}

// The title prefix set by the constructor serves as the fallback here, so the string table's
// wording stays when the profile holds none.
FamilyOrdinanceOptions FamilyOrdinanceOptions::Load() {
  FamilyOrdinanceOptions o;
  plat::ProfilePort& p = plat::Profile();
  o.generations = p.GetInt("FOSRpt", "Generations", 4);
  o.titlePrefix = p.GetString("FamOrdSumRpt", "TitlePrefix", o.titlePrefix);
  o.titleSuffix = p.GetString("FamOrdSumRpt", "TitleSuffix", "");
  o.useName = p.GetInt("IndRpt", "UseName", 1) != 0;
  o.pageLM = CAppOptions::GetLstRptPageLM();
  o.pageRM = CAppOptions::GetLstRptPageRM();
  o.pageTM = CAppOptions::GetLstRptPageTM();
  o.pageBM = CAppOptions::GetLstRptPageBM();
  o.nameFormat = p.GetInt(CAppOptions::kSection, "AppendVal", 0);
  return o;
}

void SetFosMarriageChooser(FosMarriageChooser chooser) { Chooser() = std::move(chooser); }

// The columns stand in the order of the fields that PersonLine and the marriage line write,
// because DrawLine pairs them by index. On a page no wider than 9000 the place column stays in the
// list with width 0, so the indexes after it do not shift.
std::vector<CFosColumn> BuildFosColumns(int left, int right) {
  CFosLineCursor probe;
  probe.left = left;
  probe.right = right;
  const int place = probe.IsWide() ? 2000 : 0;
  // Six equal steps share what the name, sex and place columns leave. For left 400 and right 8100
  // this is (7700 - 0 - 2750) / 6 = 825, so each date column is 725 wide with a gap of 100, and
  // the last one ends at 7950.
  const int h = (right - left - place - 2750) / 6;
  const int m = h - 100;
  const int base = left + 2700;
  std::vector<CFosColumn> c;
  c.push_back({"", left, left + 2500, DT_LEFT});
  c.push_back({S(res::kIdsSex), left + 2500, left + 2700, DT_LEFT});
  c.push_back({S(res::kIdsBirth), base, base + m, DT_RIGHT});
  c.push_back({S(res::kIdsPlace), base + h, base + h + place, DT_LEFT});
  c.push_back({S(res::kIdsDeath), base + h + place, base + h + place + m, DT_RIGHT});
  c.push_back({S(res::kIdsBaptism), base + 2 * h + place, base + 2 * h + place + m, DT_RIGHT});
  c.push_back({S(res::kIdsEndowment), base + 3 * h + place, base + 3 * h + place + m, DT_RIGHT});
  c.push_back({S(res::kIdsSealParents), base + 4 * h + place, base + 4 * h + place + m, DT_RIGHT});
  c.push_back({S(res::kIdsSealSpouse), base + 5 * h + place, base + 5 * h + place + m, DT_RIGHT});
  return c;
}

std::string FosField(std::string text) {
  for (char& ch : text)
    if (ch == '\n' || ch == '\r' || ch == kSeparator) ch = ' ';
  return text;
}

// Depth 2 gives kind 'A' with two fields, which DrawLine sets on two lines; the other depths give
// 'G' with one. CoupleSection must charge the matching height, kFosGroupHeading for 'A' and
// kFosHeading for 'G'.
std::string FosHeadingLine(int depth, bool male, const std::string& childName,
                           const std::string& rootName) {
  switch (depth) {
    case 0:
      return Join('G', {S(res::kIdsDepth0)});
    case 1:
      return Join('G', {S(res::kIdsDepth1)});
    case 2:
      return Join('A', {S(male ? res::kIdsFathersAncestors : res::kIdsMothersAncestors),
                        res::FormatString(male ? res::kIdsFathersParents : res::kIdsMothersParents,
                                          {childName, rootName})});
    case 3:
      return Join('G', {res::FormatString(male ? res::kIdsGrandfather : res::kIdsGrandmother,
                                          {childName})});
    default:
      return Join('G', {res::FormatString(male ? res::kIdsGreatGrandfatherParents
                                               : res::kIdsGreatGrandmotherParents,
                                          {Ordinal(depth - 3) + " ", childName})});
  }
}

CFamilyOrdinanceSummaryGenerator::CFamilyOrdinanceSummaryGenerator(
    std::int32_t rin, const FamilyOrdinanceOptions& options)
    : rin_(rin), options_(options) {
  titleFont_ = Times(180, 600);
  bodyFont_ = Times(100, 100);
  headingFont_ = Times(120, 1000);
  thinPen_ = {PS_SOLID, 20, 0};
  thickPen_ = {PS_SOLID, 40, 0};
  headingBrush_ = {0xF8F8F8, false};
}

// Deletes the work files of a generator that has set folder_, so another generator that prints
// from the same files has to open them before this one goes.
CFamilyOrdinanceSummaryGenerator::~CFamilyOrdinanceSummaryGenerator() { CloseFiles(true); }

// Can be called repeatedly: the handles are cleared after closing, and an empty folder_ means this
// generator has no files to delete. The files are closed before they are removed.
void CFamilyOrdinanceSummaryGenerator::CloseFiles(bool remove) {
  if (content_) std::fclose(content_);
  if (offsets_) std::fclose(offsets_);
  content_ = offsets_ = nullptr;
  if (remove && !folder_.empty()) {
    std::remove((folder_ + kContentName).c_str());
    std::remove((folder_ + kOffsetName).c_str());
    // The process's work folder goes with the summary's files, unless
    // another report's work files are still in it.
    plat::RemoveDirectory(folder_);
  }
}

// Puts the cursor at the top margin and builds the columns for the device. Both the pass and
// PrintFosPage call it, so they start from the same place when the device has the same printable
// area. Answers false without a device.
bool CFamilyOrdinanceSummaryGenerator::SetUpCursor(ReportDevice* dc) {
  PrintableArea area;
  if (dc == nullptr) return false;
  GetPrintableMargins(*dc, options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM, area,
                      false);
  // Heights run downward as negative numbers: a top margin of 500 and a height of 10000 give top
  // -500 and bottom -10500.
  cursor_.left = area.left;
  cursor_.right = area.left + area.width;
  cursor_.top = -area.top;
  cursor_.bottom = -area.top - area.height;
  cursor_.step = -kFosLine;
  cursor_.y = cursor_.top;
  columns_ = BuildFosColumns(cursor_.left, cursor_.right);
  return true;
}

// Gives an empty string for a missing or unreadable person. The name is measured in the font it
// will be drawn in, after which the device gets its previous font back. Without a device in dc_ it
// comes whole, whatever the width.
std::string CFamilyOrdinanceSummaryGenerator::NameOf(std::int32_t rin, int width,
                                                     const LogFont* font) {
  CIndividualRecord record;
  if (rin <= 0 || family::Read(record, rin) != 1) return {};
  const CIndividualNode node(record, 0, 0, 0, nullptr);
  std::string name;
  if (dc_ != nullptr && width >= 0) {
    const LogFont previous = dc_->SelectFont(font != nullptr ? *font : bodyFont_);
    const DeviceTextMeasure measure(dc_);
    name = node.FormatName(options_.nameFormat, 100, std::max(width, 1), &measure);
    dc_->SelectFont(previous);
  } else {
    name = node.FormatName(options_.nameFormat, 100, 0, nullptr);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Lets waiting messages through first, so that a press of Cancel can arrive during the pass. Once
// cancelled_ is set it stays set until the next pass, and the walk ends without further lines.
bool CFamilyOrdinanceSummaryGenerator::PersonLineAllowed() {
  if (cancelled_) return false;
  plat::MessagePump().PumpWaitingMessages();
  if (plat::Progress().CancelRequested()) cancelled_ = true;
  return !cancelled_;
}

// Writes eight fields in column order, from the name to the sealing to parents; the ninth column
// is filled by the marriage line. An unreadable person gives an empty line, which WriteLine skips
// without using any height.
std::string CFamilyOrdinanceSummaryGenerator::PersonLine(char kind, std::int32_t rin) {
  CIndividualRecord r;
  if (family::Read(r, rin) != 1) return {};
  // The name column is 2500 wide and 200 stays free. A child's name is indented by 350 in
  // DrawLine, so it gets 1950 instead of 2300.
  const int nameWidth = 2500 - 200 - (kind == 'C' ? 350 : 0);
  const bool born = r.birth.date.IsSet();
  // Without a birth date, both date and place come from the christening, so the two never mix
  // events.
  const CEventValue& first = born ? r.birth : r.christening;
  const char sex = r.sex == 'M' || r.sex == 'F' ? r.sex : ' ';
  return Join(kind,
              {NameOf(rin, nameWidth), std::string(1, sex), first.date.ToString(),
               JoinPlaceParts(first.place), r.death.date.ToString(), r.baptism.date.ToString(),
               r.endowment.date.ToString(), r.sealingToParents.date.ToString()});
}

void CFamilyOrdinanceSummaryGenerator::WriteLine(const std::string& line, int h) {
  if (line.empty() || content_ == nullptr) return;
  // A line that ends exactly on the bottom still fits: with bottom -10500 a line of 170 is taken
  // at y -10330, while at -10331 it moves on.
  if (pageOpen_ && cursor_.y - h < cursor_.bottom) {
    // The line would cross the bottom: it begins the next page.
    pageOpen_ = false;
    cursor_.y = cursor_.top;
    cursor_.Advance(-kFosHeader);
  }
  // A page is opened by its first line, not by the break before it, so a page without lines is
  // never counted or given an offset.
  if (!pageOpen_) {
    std::uint8_t bytes[4];
    // The offset is stored byte by byte, lowest first, as ReadPage expects it: 512 becomes 0, 2,
    // 0, 0.
    const auto offset = static_cast<std::uint32_t>(written_);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(offset >> (8 * i));
    std::fwrite(bytes, 1, 4, offsets_);
    ++pageCount_;
    pageOpen_ = true;
    passPages_.emplace_back();
    plat::Progress().SetText(std::string(CPreparingPages::kPagesLabel) + " " +
                             std::to_string(pageCount_));
  }
  std::fputs(line.c_str(), content_);
  std::fputc('\n', content_);
  // Counts the line feed as one byte, which holds because the file is open in binary mode. In text
  // mode a platform could write two bytes and the page offsets would drift.
  written_ += static_cast<long>(line.size()) + 1;
  passPages_.back().push_back(line);
  cursor_.Advance(-h);
}

// Starts from nothing each time: old files go, and the counters and the cancel state are reset.
// The device is kept in dc_ for NameOf while the pass runs and dropped on both ways out.
int CFamilyOrdinanceSummaryGenerator::PaginateFamilyOrdinanceSummary(ReportDevice* dc) {
  CloseFiles(true);
  passPages_.clear();
  pageCount_ = 0;
  pageOpen_ = false;
  cancelled_ = false;
  written_ = 0;
  dc_ = dc;
  // Of several marriages the user picks one before the pages are prepared
  // (so that the progress window is not over the chooser); leaving the
  // chooser without a pick cancels the summary.
  chosenMrin_ = 0;
  // The chooser is asked only when there is more than one marriage. Its early return comes before
  // Progress().Begin, so no progress window is left open.
  if (rin_ > 0 && Chooser()) {
    std::vector<std::int32_t> mrins;
    const int count = DbGetRelationCount(rin_, db::kRelMarriages, 0, 1);
    if (count > 0) DbGetRelation(rin_, db::kRelMarriages, count, mrins);
    if (mrins.size() > 1) {
      chosenMrin_ = Chooser()(rin_);
      if (chosenMrin_ == 0) {
        cancelled_ = true;
        dc_ = nullptr;
        return 0;
      }
    }
  }
  plat::Progress().Begin(S(res::kIdsFamilyOrdinanceSummaryTitle), 100);
  folder_ = PaginationWorkFolder(plat::TempFolder());
  content_ = std::fopen((folder_ + kContentName).c_str(), "wb");
  offsets_ = std::fopen((folder_ + kOffsetName).c_str(), "wb");
  int count = 0;
  if (content_ != nullptr && offsets_ != nullptr && SetUpCursor(dc)) {
    // Leaves room for the header that PrintFosPage draws on each page; WriteLine does the same
    // after a break.
    cursor_.Advance(-kFosHeader);
    rootName_ = NameOf(rin_, (cursor_.right - cursor_.left) / 2);
    CIndividualRecord root;
    // The individual enters as a "father" with child 0, so the first section is written whatever
    // the person's sex.
    if (rin_ > 0 && family::Read(root, rin_) == 1) Walk(0, rin_, true, 0);
    count = cancelled_ ? 0 : pageCount_;
  }
  CloseFiles(false);
  plat::Progress().SetPosition(100);
  plat::Progress().End();
  // A failed, empty or cancelled pass leaves no files, and its page count goes back to 0.
  if (count == 0) {
    CloseFiles(true);
    pageCount_ = 0;
  }
  dc_ = nullptr;
  return count;
}

// Goes up the family depth first, the father's line before the mother's. The depth limit also ends
// the recursion if the records form a loop. With 4 generations there are at most 1 + 1 + 2 + 4 = 8
// sections.
void CFamilyOrdinanceSummaryGenerator::Walk(std::int32_t child, std::int32_t person, bool isFather,
                                            int depth) {
  if (cancelled_ || person <= 0 || depth >= options_.generations) return;
  // The section of a couple hangs on the father, with the mother as spouse in it. The call for the
  // mother goes on to her parents without writing the couple twice.
  if (isFather) CoupleSection(person, child, depth);
  const std::int32_t parents = ParentsMrinOf(person);
  CMarriageRecord marriage;
  std::int32_t father = 0, mother = 0;
  if (parents > 0 && family::Read(marriage, parents) == 1) {
    father = marriage.husband;
    mother = marriage.wife;
  }
  Walk(person, father, true, depth + 1);
  Walk(person, mother, false, depth + 1);
}

// Writes one couple: heading, person, spouse, marriage and children. Cancel is checked before each
// person, so a section may end halfway; that does no harm, as a cancelled pass throws its pages
// away.
void CFamilyOrdinanceSummaryGenerator::CoupleSection(std::int32_t person, std::int32_t child,
                                                     int depth) {
  CIndividualRecord self;
  if (family::Read(self, person) != 1) return;
  CIndividualRecord childRecord;
  const bool haveChild = child > 0 && family::Read(childRecord, child) == 1;
  const bool childMale = haveChild && childRecord.sex == 'M';
  const int width = cursor_.right - cursor_.left;
  // At depth 2 the second heading line holds both the child's and the individual's name, so each
  // gets a quarter of the width instead of half.
  const std::string childName = haveChild ? NameOf(child, depth == 2 ? width / 4 : width / 2) : "";
  const std::string rootName = depth == 2 ? NameOf(rin_, width / 4) : rootName_;
  WriteLine(FosHeadingLine(depth, childMale, childName, rootName),
            depth == 2 ? kFosGroupHeading : kFosHeading);

  if (!PersonLineAllowed()) return;
  WriteLine(PersonLine('I', person), kFosLine);

  // The marriage: the chosen one of the individual, the one through which an
  // ancestor's child descends.
  std::int32_t mrin = 0;
  const int count = DbGetRelationCount(person, db::kRelMarriages, 0, 1);
  std::vector<std::int32_t> mrins;
  if (count > 0) DbGetRelation(person, db::kRelMarriages, count, mrins);
  // The first marriage is the default, the chooser's pick replaces it for the individual, and the
  // child's own family wins for an ancestor. A man with marriages 12 and 30 whose child belongs to
  // 30 is shown with 30.
  if (!mrins.empty()) mrin = mrins.front();
  if (depth == 0 && mrins.size() > 1 && chosenMrin_ != 0) mrin = chosenMrin_;
  if (haveChild) {
    const std::int32_t childFamily = ParentsMrinOf(child);
    if (childFamily != 0 && childFamily != mrin) mrin = childFamily;
  }
  CMarriageRecord marriage;
  if (mrin > 0 && family::Read(marriage, mrin) == 1) {
    const std::int32_t spouse = self.sex == 'M' ? marriage.wife : marriage.husband;
    if (spouse > 0 && spouse != person) {
      if (!PersonLineAllowed()) return;
      WriteLine(PersonLine('I', spouse), kFosLine);
    }
    std::string married = S(self.sex == 'F' ? res::kIdsMarriedFemale : res::kIdsMarried) + ": " +
                          marriage.marriage.date.ToString();
    if (marriage.status == 'D') married += S(res::kIdsDivorced);
    // The seven blanks between the two texts carry the sealing date to index 8, the spouse sealing
    // column.
    WriteLine(
        Join('M', {married, "", "", "", "", "", "", "", marriage.sealingToSpouse.date.ToString()}),
        kFosLine);
    const int children = DbGetRelationCount(mrin, db::kRelChildren, 0, 0);
    std::vector<std::int32_t> list;
    if (children > 0) DbGetRelation(mrin, db::kRelChildren, children, list);
    // Zero entries stand for no child; they are removed first so that the heading is not written
    // for an empty list.
    list.erase(std::remove(list.begin(), list.end(), 0), list.end());
    if (!list.empty()) {
      WriteLine(Join('C', {S(res::kIdsChildren)}), kFosLine);
      for (std::int32_t c : list) {
        if (!PersonLineAllowed()) return;
        WriteLine(PersonLine('C', c), kFosLine);
      }
    }
  }
  if (options_.generations > 0) plat::Progress().SetPosition(depth * 100 / options_.generations);
}

// Opens the files for reading. An empty folder_ shows that this generator has not paginated, so it
// has to find the folder and the page count itself.
void CFamilyOrdinanceSummaryGenerator::OpenFosFiles(ReportDevice*) {
  CloseFiles(false);
  // The preview's Print prints with a new generator from the files the
  // previewed run left in this process's folder.
  const bool fromPreview = folder_.empty();
  if (fromPreview) folder_ = PaginationWorkFolder(plat::TempFolder());
  content_ = std::fopen((folder_ + kContentName).c_str(), "rb");
  offsets_ = std::fopen((folder_ + kOffsetName).c_str(), "rb");
  // Each page has one four-byte offset, so a file of 12 bytes means 3 pages.
  if (fromPreview && offsets_ != nullptr && std::fseek(offsets_, 0, SEEK_END) == 0)
    pageCount_ = static_cast<int>(std::ftell(offsets_) / 4);
}

// Gives the lines between a page's offset and the next one's. An unopened file, a page below 1 or
// one past the last offset gives an empty list.
std::vector<std::string> CFamilyOrdinanceSummaryGenerator::ReadPage(int page) {
  std::vector<std::string> lines;
  if (content_ == nullptr || offsets_ == nullptr || page < 1) return lines;
  auto offsetOf = [&](int p, long& out) {
    std::uint8_t b[4];
    if (std::fseek(offsets_, static_cast<long>(p - 1) * 4, SEEK_SET) != 0 ||
        std::fread(b, 1, 4, offsets_) != 4)
      return false;
    out = static_cast<long>(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24));
    return true;
  };
  long start = 0, end = -1;
  if (!offsetOf(page, start)) return lines;
  // The last page has no following offset, so it is read to the end of the file.
  if (!offsetOf(page + 1, end)) end = -1;
  if (std::fseek(content_, start, SEEK_SET) != 0) return lines;
  std::string line;
  long pos = start;
  int ch;
  // Counts bytes in the same way as the pass did, one for each character and one for the line
  // feed, so the loop stops exactly at the next page's first line.
  while ((end < 0 || pos < end) && (ch = std::fgetc(content_)) != EOF) {
    ++pos;
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(ch);
    }
  }
  return lines;
}

int CFamilyOrdinanceSummaryGenerator::PrintPage(CReportJob& job, CPrintInfo* info) {
  if (info == nullptr) return 0;
  return PrintFosPage(job.DC(), info->currentPage, info->currentPage >= info->maxPage);
}

// Draws the header and then the stored lines. The header's steps of 470, 170, 100 and 170 add up
// to kFosHeader, the room the pass kept; a change to one of them has to go into that constant as
// well, or the body would no longer end where the pass planned.
int CFamilyOrdinanceSummaryGenerator::PrintFosPage(ReportDevice* dc, int page, bool lastPage) {
  if (dc == nullptr) return 1;
  dc_ = dc;
  SetPageMargins(dc, {options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM});
  SetUpCursor(dc);
  lowest_ = cursor_.top;
  const LogFont previous = dc->SelectFont(titleFont_);
  CFosLineCursor& c = cursor_;

  // Page header.
  // The title keeps within the margins like every titled report's: the
  // name condensed first, the prefix and suffix cut with a mark last.
  const int titleRoom = c.right - c.left;
  dc->SelectFont(titleFont_);
  const std::string title = FitTitle(
      dc, titleRoom,
      [&](int room) {
        if (!options_.useName) return std::string();
        return room < 0 ? NameOf(rin_, -1) : NameOf(rin_, std::max(room, 1), &titleFont_);
      },
      [&](const std::string& shown) {
        return JoinSummaryTitle(options_.titlePrefix, shown, options_.useName,
                                options_.titleSuffix);
      });
  dc->SelectFont(titleFont_);
  const Size titleSize = dc->GetTextExtent(title);
  TextOutString(dc, c.left + (c.right - c.left - titleSize.cx) / 2, c.y, title);
  c.Advance(-470);
  dc->SelectFont(bodyFont_);
  TextOutString(dc, c.left, c.y, GetTodayString());
  char pageText[96];
  // The text from the string table is itself the format and has to take two integers, the page and
  // then the page count.
  std::snprintf(pageText, sizeof pageText, S(res::kIdsPageOf).c_str(), page, pageCount_);
  DrawTextAligned(dc, pageText, {c.left, c.y, c.right, c.y - kFosLine}, DT_RIGHT);
  c.Advance(0);
  dc->SelectPen(thickPen_);
  MoveTo(dc, c.left, c.y);
  LineTo(dc, c.right, c.y);
  c.Advance(-100);
  for (const CFosColumn& col : columns_)
    DrawTextAligned(dc, col.heading, {col.left, c.y, col.right, c.y - kFosLine}, col.format);
  c.Advance(0);

  lastLines_ = ReadPage(page);
  for (const std::string& line : lastLines_) DrawLine(dc, line, c);

  dc->SelectFont(previous);
  if (IsRTFMode() && !lastPage) EndRTFPage();
  return 1;
}

// Draws one stored line and moves the cursor by the height WriteLine charged for its kind.
void CFamilyOrdinanceSummaryGenerator::DrawLine(ReportDevice* dc, const std::string& line,
                                                CFosLineCursor& c) {
  if (line.empty()) return;
  const std::vector<std::string> fields = SplitFields(line);
  const char kind = line[0];
  auto rule = [&] {
    dc->SelectPen(thinPen_);
    MoveTo(dc, c.left, c.y);
    LineTo(dc, c.right, c.y);
  };
  if (kind == 'G' || kind == 'A') {
    const int lines = kind == 'A' ? 2 : 1;
    // The band reaches to the second rule: 56 + 170 = 226 for 'G' and 396 for 'A'. The 56 left
    // blank below make up the 282 and 452 of the heading constants.
    const Rect band{c.left, c.y, c.right, c.y - (lines * kFosLine + kFosThird)};
    FillRect(dc, band, &headingBrush_);
    rule();
    c.Advance(-kFosThird);
    dc->SelectFont(headingFont_);
    for (int i = 0; i < lines && i < static_cast<int>(fields.size()); ++i) {
      DrawTextAligned(dc, fields[i], {columns_[0].left, c.y, c.right, c.y - kFosLine}, DT_LEFT);
      c.Advance(0);
    }
    rule();
    c.Advance(-kFosThird);
    dc->SelectFont(bodyFont_);
  } else {
    dc->SelectFont(bodyFont_);
    // Only the first field is indented, so that the dates stay in their columns. The children's
    // heading is a 'C' line too and lines up with the names below it.
    const int indent = kind == 'C' ? 350 : kind == 'M' ? 700 : 0;
    for (std::size_t i = 0; i < fields.size() && i < columns_.size(); ++i) {
      if (fields[i].empty()) continue;
      const CFosColumn& col = columns_[i];
      DrawTextAligned(
          dc, fields[i],
          {col.left + (i == 0 ? indent : 0), c.y, std::max(col.right, col.left), c.y - kFosLine},
          col.format);
    }
    c.Advance(0);
  }
  // The lowest point is the smallest y, because y falls down the page.
  lowest_ = std::min(lowest_, c.y);
}

// A cancelled or empty run deletes its files and leaves the RTF document unfinished.
int CFamilyOrdinanceSummaryGenerator::EndFosPrinting(ReportDevice* dc, CPrintInfo* info) {
  if (cancelled_ || pageCount_ == 0) {
    CloseFiles(true);
    return 0;
  }
  // A preview keeps the files for its Print command; printing deletes them.
  const int state = CurrentReportRunState().printState;
  CloseFiles(state != 2 && state != 3);
  FinishRTFDocument(dc, info);
  return 1;
}

}  // namespace rpt
