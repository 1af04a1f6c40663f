/*
 * Prints the columned lists (unlinked individuals, possible duplicates, sorted individuals and
 * marriages, end of line, missing ordinances and sealings, record problems) and the custom report,
 * and registers their paginators. Pagination comes first: PaginateKind hands each list to a
 * routine that sets up the records and page starts which the drawing reads back by page number.
 * BeginPrinting makes the fonts, DrawPage draws title, headings, body and footer, and EndPrinting
 * drops the work data and saves the RTF. Positions are thousandths of an inch with y falling down
 * the page. Headings and bodies compute the same column edges separately, so they must change
 * together.
 */
#include "ListPages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AppOptions.h"
#include "CalendarMonth.h"
#include "CodePage.h"
#include "CustomFieldCatalog.h"
#include "CustomReport.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FontDescription.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "ListPagination.h"
#include "ListsPageOptions.h"
#include "MarriageRecord.h"
#include "MergeWorkFile.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "RecordProblems.h"
#include "ReportKinds.h"
#include "ReportPrintSetup.h"
#include "ReportTitle.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SummaryText.h"
#include "TextMeasure.h"

using rpt::ReportDevice;

namespace {

constexpr int kFarRight = 11000;  // the last column's right end
// The room a right-aligned column leaves free at its left edge, so that its
// text never touches the text of the column before it.
constexpr int kColumnGap = 60;
// The widest values of the number columns: a record number of the family
// file has up to seven digits, a year four.
constexpr int kIdDigits = 7;
constexpr int kYearDigits = 4;
// The room a column between a date and a related MRIN leaves as drawn.
constexpr int kRelatedMrinRoom = 550;

// The width of the widest number of digits figures in the selected font.
int NumberRoom(ReportDevice* dc, int digits) {
  int widest = 0;
  for (char d = '0'; d <= '9'; ++d)
    widest = std::max(
        widest, dc->GetTextExtent(std::string(static_cast<std::size_t>(digits), d)).cx);
  return widest;
}

std::string S(unsigned id) { return res::LoadString(id); }

int ProfileInt(const char* section, const char* key, int def) {
  return plat::Profile().GetInt(section, key, def);
}

// Lets the name formatting of CIndividualNode measure with the report's own device, so names are
// fitted in the font that is selected when they are drawn. It keeps only the pointer, so dc must
// outlive it.
class DeviceMeasure : public plat::TextMeasure {
 public:
  explicit DeviceMeasure(ReportDevice* dc) : dc_(dc) {}
  int TextWidth(std::string_view text) const override { return dc_->GetTextExtent(text).cx; }
  int AverageCharWidth() const override { return dc_->GetTextExtent("x").cx; }
  // The pages are laid out in thousandths of an inch, so an inch has 1000 units whatever the
  // device resolution is.
  int PixelsPerInchY() const override { return 1000; }

 private:
  ReportDevice* dc_;
};

// Zero stands for nobody in the record links, so it is refused before any read. A result other
// than 1 from the read counts as failure, and the caller must then not use the record.
bool ReadPerson(std::int32_t rin, CIndividualRecord& record) {
  return rin > 0 && family::Read(record, rin) == 1;
}

// Formats the name to the width and then compares it, through MarkCutName, with the full name, so
// that a shortened name can be marked. The width is raised to at least 1 because callers pass
// differences of column edges, which can reach zero or less on narrow paper.
std::string NameOf(const CIndividualRecord& record, ReportDevice* dc, int width, bool givenFirst) {
  const CIndividualNode node(record, 0, 0, 0, nullptr);
  const DeviceMeasure measure(dc);
  const int w = std::max(width, 1);
  const std::string fitted = givenFirst ? node.FormatName(0, 80, w, &measure)
                                        : node.FormatNameSurnameFirst(80, w, &measure);
  return CReportGenerator::MarkCutName(dc, w, fitted, record.GetName(0, false, 0, false));
}

std::string PersonName(std::int32_t rin, ReportDevice* dc, int width, bool givenFirst = false) {
  CIndividualRecord record;
  return ReadPerson(rin, record) ? NameOf(record, dc, width, givenFirst) : std::string();
}

// Answers a reference into the caller's record, so it is valid only as long as that record. When
// both events are empty the second is returned, and its unset date then prints as nothing.
const CEventValue& EventOr(const CEventValue& first, const CEventValue& second) {
  return IsEventValueEmpty(first) ? second : first;
}

std::string DateText(const CDateValue& date) { return date.IsSet() ? date.Format() : ""; }

// A date range written in the standard words ("BET 1888 AND 1890", "FROM
// 1880 TO 1890") in its shorter forms that keep the kind of range, for a
// column too narrow for the words: the joining word given way to the mark
// ("BET 1888...1890"), then the end ("BET 1888..."). None for any other text.
std::vector<std::string> RangeForms(const std::string& text) {
  const std::string upper = plat::AnsiUpper(text);
  for (const auto& [open, join] : {std::pair{"BET ", " AND "}, std::pair{"BETWEEN ", " AND "},
                                   std::pair{"FROM ", " TO "}}) {
    if (upper.rfind(open, 0) != 0) continue;
    // The search starts behind the opening word. For "BET 1888 AND 1890" from is 4, at is 8 and to
    // is 13, which gives the start "BET 1888" and the end "1890". Places found in the upper-case
    // copy are used to cut the original, so both must have the same length.
    const std::size_t at = upper.find(join, std::string_view(open).size());
    if (at == std::string::npos) continue;
    const std::size_t from = std::string_view(open).size(), to = at + std::string_view(join).size();
    // A range that lacks its start or its end is not shortened here; the caller then cuts it like
    // any other text.
    if (at <= from || to >= text.size()) continue;
    const std::string start = text.substr(0, at);
    return {start + "..." + text.substr(to), start + "..."};
  }
  return {};
}

// Any other status gives an empty text, and WriteLeft then leaves the column blank.
std::string MarriageStatusText(char status) {
  if (status == 'D') return S(res::kIdsDivorced);
  if (status == 'N') return S(res::kIdsNotMarried);
  return {};
}

}  // namespace

// ---------------------------------------------------------------- frame

bool CListPagesGenerator::CustomIds() const { return ProfileInt("Options", "AppendVal", 0) == 2; }

// Record numbers end 120 before this column, so it moves right when seven digits need more than
// the usual 500. With idRoom_ at 525 the names start at 645 from the left margin; with 350 they
// stay at 500. Id texts have a fixed 1000 and are cut to it.
int CListPagesGenerator::NameColumn(const Geometry& g) const {
  return g.left + (CustomIds() ? 1000 : std::max(500, idRoom_ + 120));
}

// Tells how far the date columns move left so that a seven-digit MRIN fits between them and the
// related name. With idRoom_ at 525 the shift is 525 + 60 - 550 = 35; up to 490 it is 0 and the
// usual places stand.
int CListPagesGenerator::RelatedShift() const {
  return std::max(0, idRoom_ + kColumnGap - kRelatedMrinRoom);
}

// The MRIN is right-aligned 150 to the left of this column, which is why the same 150 is added to
// the number's room.
int CListPagesGenerator::HusbandColumn(const Geometry& g) const {
  return g.left + std::max(650, idRoom_ + 150);
}

// The year is right-aligned at 1450 from the right edge. Four digits up to 340 wide keep the
// column at 1850; a width of 400 moves it to 1450 + 400 + 60 = 1910, and the husband and wife
// columns shrink accordingly.
int CListPagesGenerator::YearColumn(const Geometry& g) const {
  return std::min(g.right - 1850, g.right - 1450 - yearRoom_ - kColumnGap);
}

// Must run before the column helpers are used, since they read idRoom_ and yearRoom_. It measures
// in the body font, in which the numbers are written, and puts the former font back.
void CListPagesGenerator::MeasureNumbers(ReportDevice* dc) {
  const rpt::LogFont previous = dc->SelectFont(bodyFont_);
  idRoom_ = NumberRoom(dc, kIdDigits);
  yearRoom_ = NumberRoom(dc, kYearDigits);
  dc->SelectFont(previous);
}

// The general switch turns shading off everywhere; the second option hides it in the preview only,
// so paper can be shaded while the screen is not.
bool CListPagesGenerator::Shading() const {
  if (ProfileInt("Options", "Shading", 1) == 0) return false;
  return !(previewing_ && CAppOptions::GetReportsHideShade() != 0);
}

// Runs before the first page, since the fonts, the shade colour and the preview state are set
// here. A preview state that was already set is kept, whatever ReportPreviewShown answers.
void CListPagesGenerator::BeginPrinting(ReportDevice*, CPrintInfo*) {
  CreateFonts();
  shade_.color = static_cast<rpt::ColorRef>(CAppOptions::GetReportsShadeClr());
  previewing_ = previewing_ || rpt::ReportPreviewShown();
}

void CListPagesGenerator::CreateFonts() {
  const std::string arial = S(res::kIdsArial);
  // Negative heights give the size of the characters in thousandths of an inch without the extra
  // leading, so -180 is about 13 points.
  titleFont_ = {-180, 700, false, false, arial};
  headingFont_ = {-150, 700, false, false, arial};
  bodyFont_ = {-135, 500, false, false, arial};
  footerFont_ = {-105, 500, false, false, arial};
  if (kind_ == rpt::kCustomReport) {
    // The custom report's fonts are the user's list fonts.
    auto font = [](const std::string& text, rpt::LogFont& out) {
      std::string face;
      int size = 10, weight = 400, italic = 0;
      ParseFontDescription(text, face, size, weight, italic);
      // Converts points, 72 to the inch, to thousandths of an inch: 10 points give 10 * 1000 / 72
      // = 138. The size, weight and italic set above stand in for parts the parser does not fill.
      out = {-(size * 1000 / 72), weight, italic != 0, false, face};
    };
    std::string text;
    CAppOptions::GetOptionsFontListTitle(text);
    font(text, titleFont_);
    CAppOptions::GetOptionsFontListHead(text);
    font(text, headingFont_);
    footerFont_ = headingFont_;
    CAppOptions::GetOptionsFontListBody(text);
    font(text, bodyFont_);
  }
}

int CListPagesGenerator::PrintPage(CReportJob& job, CPrintInfo* info) {
  DrawPage(job.DC(), info, &job);
  return 1;
}

void CListPagesGenerator::EndPrinting(ReportDevice* dc, CPrintInfo* info) {
  // In print state 4 the work data stay for further use; in other states they are released by the
  // same calls that RegisterMoreListReports pairs with each kind. The RTF is saved in either case.
  if (rpt::CurrentReportRunState().printState != 4) {
    switch (kind_) {
      case rpt::kIndividualsByRin:
      case rpt::kIndividualsByAlpha:
      case rpt::kMarriagesList:
      case rpt::kEndOfLine:
        rpt::CloseListWorkFile();
        break;
      case rpt::kCustomReport:
        rpt::CleanupCustomReportPages();
        break;
      default:
        rpt::CleanupListPages();
        break;
    }
  }
  SaveAndOpenRTF(dc, info);
}

// Gives the names two fifths of the width right of the name column, but no less than 2500.
// DrawHeadings and DrawProblems both take the column from here.
int CListPagesGenerator::ProblemColumn(const Geometry& g) const {
  return NameColumn(g) + std::max(2500, (g.right - NameColumn(g)) * 2 / 5);
}

// Draws one line for each problem text rather than for each record, so a record with many problems
// can run over to the next page. The page start therefore holds both an entry and a line within
// that entry's texts.
void CListPagesGenerator::DrawProblems(ReportDevice* dc, const Geometry& g, int page) {
  rpt::ProblemPageStart start;
  if (!rpt::GetProblemPage(page, start)) return;
  const rpt::RecordProblemOptions options = rpt::StoredRecordProblemOptions();
  const bool shading = Shading();
  const int problemX = ProblemColumn(g);
  const std::string mrinPrefix = S(res::kIdsMrin) + ":";
  int line = 0;
  int firstLine = start.line;
  for (std::int64_t n = start.entry; line < g.lines; ++n) {
    std::int32_t rin = 0, count = 0;
    if (!rpt::ReadProblemEntry(n, rin, count) || rin == 0) break;
    CIndividualRecord record;
    const bool read = ReadPerson(rin, record);
    std::vector<std::string> texts;
    // The texts are worked out again from the record and the stored options. PaginateKind counts
    // its lines with the same options, so a change of options between the two would make the page
    // starts point to the wrong lines.
    if (read) rpt::CRecordProblemChecker::Check(rin, options, &texts, &record, firstLine);
    // Only the first record of a page can begin in the middle of its texts; the records after it
    // start at their first line.
    firstLine = 0;
    for (const std::string& text : texts) {
      if (line >= g.lines) break;
      const int y = g.firstLine - kLineHeight * line;
      if (shading && line % 6 >= 3) Shade(dc, g, y);
      // A text that begins with the MRIN word and a colon is drawn without id and name in front.
      // Only the first five characters of both texts are compared.
      if (text.compare(0, 5, mrinPrefix, 0, 5) != 0)
        WriteIdAndName(dc, g, y, &record, rin, problemX - 100);
      WriteLeft(dc, 2, problemX, g.right, y, text);
      WriteListRow(dc, 0);
      ++line;
    }
  }
}

// Answers the printable area in thousandths of an inch. The stored paper size serves when dc is
// null or does not report a resolution and page width; otherwise 5100 pixels at 600 to the inch
// give a width of 8500.
CListPagesGenerator::Geometry CListPagesGenerator::PageGeometry(ReportDevice* dc) const {
  const rpt::Rect m = rpt::ReportMarginsOf(kind_);
  int width = paperWidth_, height = paperHeight_;
  if (dc != nullptr && dc->GetDeviceCaps(rpt::LOGPIXELSX) > 0 &&
      dc->GetDeviceCaps(rpt::PHYSICALWIDTH) > 0) {
    width = dc->GetDeviceCaps(rpt::PHYSICALWIDTH) * 1000 / dc->GetDeviceCaps(rpt::LOGPIXELSX);
    height = dc->GetDeviceCaps(rpt::PHYSICALHEIGHT) * 1000 / dc->GetDeviceCaps(rpt::LOGPIXELSY);
  }
  Geometry g;
  g.left = m.left;
  g.top = m.top;
  g.width = width - m.left - m.right;
  g.height = height - m.top - m.bottom;
  g.right = g.left + g.width;
  g.bottom = m.bottom;
  g.lines = LinesPerPage(g.height);
  // Body lines count down from here. The 700 below the top margin hold the title, the two heading
  // rows and the double rule, which are all placed relative to this value or to the top.
  g.firstLine = -g.top - 700;
  return g;
}

// Only the end-of-line report for one person, mode 1, has a title that depends on the data. If
// that person cannot be read, the plain title is used. The custom report takes its title from its
// layout and gets an empty text here.
std::string CListPagesGenerator::Title(rpt::ReportDevice* dc, int width) const {
  switch (kind_) {
    case rpt::kUnlinkedList:
      return S(res::kIdsUnlinkedCaption);
    case rpt::kDuplicatesList:
      return S(res::kIdsDuplicatesList);
    case rpt::kIndividualsByRin:
    case rpt::kIndividualsByAlpha:
      return S(res::kIdsSortedIndividualsList);
    case rpt::kEndOfLine: {
      const std::string title = S(res::kIdsEndOfLineReport);
      CIndividualRecord person;
      if (rpt::ListParams().mode != 1 || !ReadPerson(startRin_, person)) return title;
      // The name after "for" is condensed as the other titles' names are.
      const rpt::DeviceTextMeasure measure(dc);
      const auto name = [&](int room) {
        return rpt::TitlePersonName(startRin_, 0, room, dc != nullptr ? &measure : nullptr);
      };
      // The name is condensed until the whole title fits, so the words around it stay complete as
      // far as possible. The callback builds the title again for each form of the name that is
      // tried.
      return FitTitle(dc, width, name, [&](const std::string& shown) {
        return title + " " + S(res::kIdsFor) + " " + shown;
      });
    }
    case rpt::kMarriagesList:
      return S(res::kIdsSortedMarriagesList);
    case rpt::kIncompleteOrdinances:
      return S(res::kIdsMissingIndividualOrdinances);
    case rpt::kMissingSealings:
      return S(res::kIdsMissingMarriageSealings);
    case rpt::kRecordProblems:
      return S(res::kIdsRecordProblemsTitle);
    default:
      return {};
  }
}

// The band starts 30 above the text position and is one line high, so bands of adjacent lines join
// without a gap.
void CListPagesGenerator::Shade(ReportDevice* dc, const Geometry& g, int y) {
  const rpt::Rect r{g.left, y + 30, g.right, y + 30 - kLineHeight};
  FillRectPrintOnly(dc, &r, &shade_);
}

void CListPagesGenerator::WriteRight(ReportDevice* dc, int column, int left, int right, int y,
                                     const std::string& text) {
  if (text.empty()) return;
  const int room = right - left - kColumnGap;
  // A date range too wide for its column keeps its kind and as much of its
  // ends as fits, marked as cut.
  std::string fitted = text;
  if (dc->GetTextExtent(text).cx > room) {
    fitted.clear();
    // The forms are tried from the longest to the shortest, so the end of the range is given up
    // only when it cannot be shown. If none fits, the original text is cut with an ellipsis.
    for (const std::string& form : RangeForms(text))
      if (dc->GetTextExtent(form).cx <= room) {
        fitted = form;
        break;
      }
    if (fitted.empty()) fitted = FitTextWithEllipsis(dc, room, text);
  }
  AddColumnText(column, dc, right - dc->GetTextExtent(fitted).cx, y, fitted);
}

void CListPagesGenerator::WriteLeft(ReportDevice* dc, int column, int left, int right, int y,
                                    const std::string& text) {
  if (text.empty()) return;
  AddColumnText(column, dc, left, y, FitTextWithEllipsis(dc, right - left, text));
}

// Numbers are never cut, since a shortened record number would look like another valid one. The
// column helpers make room for them beforehand, up to the digits counted in kIdDigits and
// kYearDigits.
void CListPagesGenerator::WriteNumber(ReportDevice* dc, int column, int right, int y,
                                      std::int32_t number) {
  const std::string text = std::to_string(number);
  AddColumnText(column, dc, right - dc->GetTextExtent(text).cx, y, text);
}

// A null record means it could not be read: the number is still written so that the line shows
// which entry it is, but a custom id and the name are left out. Only the list by RIN puts given
// names first.
void CListPagesGenerator::WriteIdAndName(ReportDevice* dc, const Geometry& g, int y,
                                         const CIndividualRecord* record, std::int32_t rin,
                                         int nameRight) {
  const int nameX = NameColumn(g);
  if (CustomIds()) {
    if (record != nullptr) WriteLeft(dc, 0, g.left, nameX - kColumnGap, y, record->texts1[0]);
  } else {
    WriteNumber(dc, 0, nameX - 120, y, rin);
  }
  if (record != nullptr)
    AddColumnText(1, dc, nameX, y,
                  NameOf(*record, dc, nameRight - nameX, kind_ == rpt::kIndividualsByRin));
}

// Each column has one date, with the christening standing in for a missing birth and the burial
// for a missing death. bornRight is also the left edge of the second column.
void CListPagesGenerator::WriteDates(ReportDevice* dc, int y, const CIndividualRecord& record,
                                     int bornLeft, int bornRight, int diedRight) {
  WriteRight(dc, 2, bornLeft, bornRight, y,
             DateText(EventOr(record.birth, record.christening).date));
  WriteRight(dc, 3, bornRight, diedRight, y, DateText(EventOr(record.death, record.burial).date));
}

// Writes at most one related person, the first found in this order: a spouse, a parent unless
// spouseOrChildOnly is set, then a child. Each find writes the MRIN, the letter and the name in
// columns 4 to 6 and ends the search. When nobody is found the three columns stay empty.
void CListPagesGenerator::WriteRelated(ReportDevice* dc, const Geometry& g, int y, std::int32_t rin,
                                       int mrinRight, bool spouseOrChildOnly) {
  const int letterX = g.right - 2030, nameX = g.right - 1875;
  const int nameWidth = std::min(kFarRight, g.right) - nameX;
  std::vector<std::int32_t> marriages;
  DbGetRelationList(marriages, db::kRelSpouses, 0, rin, 0);
  auto show = [&](unsigned letter, std::int32_t mrin, std::int32_t person) {
    WriteNumber(dc, 4, mrinRight, y, mrin);
    WriteLeft(dc, 5, letterX, nameX, y, S(letter));
    AddColumnText(6, dc, nameX, y, PersonName(person, dc, nameWidth));
  };
  for (const std::int32_t mrin : marriages) {
    CMarriageRecord marriage;
    if (mrin <= 0 || family::Read(marriage, mrin) != 1) continue;
    // A marriage record names both partners, so the one that is not rin is the spouse. If that
    // side is 0 the loop goes on to the next marriage, and this one can still supply a child
    // below.
    const std::int32_t spouse = marriage.husband == rin ? marriage.wife : marriage.husband;
    if (spouse > 0) {
      show(4582, mrin, spouse);
      return;
    }
  }
  if (!spouseOrChildOnly) {
    CIndividualRecord record;
    CMarriageRecord parents;
    if (ReadPerson(rin, record)) {
      const std::int32_t mrin = record.numbers[CIndividualRecord::kParentsMrin];
      // A parents' marriage with neither husband nor wife is passed over, as there would be no
      // name to show. Of two known parents the husband is taken.
      if (mrin > 0 && family::Read(parents, mrin) == 1 &&
          (parents.husband != 0 || parents.wife != 0)) {
        show(4613, mrin, parents.husband != 0 ? parents.husband : parents.wife);
        return;
      }
    }
  }
  // The children come last and from the first marriage that has one. Zero entries are removed
  // first, so that front() is a real record number.
  for (const std::int32_t mrin : marriages) {
    std::vector<std::int32_t> children;
    if (mrin <= 0) continue;
    DbGetRelationList(children, db::kRelChildren, 0, mrin, 0);
    children.erase(std::remove(children.begin(), children.end(), 0), children.end());
    if (!children.empty()) {
      show(4614, mrin, children.front());
      return;
    }
  }
}

// Column numbers and edges here must equal those of the body methods, since the numbers tie
// heading and text together in the RTF and the edges align them on paper. Text is measured in the
// heading font, which stays selected afterwards.
void CListPagesGenerator::DrawHeadings(ReportDevice* dc, const Geometry& g) {
  dc->SelectFont(headingFont_);
  const int row1 = g.firstLine + 400, row2 = g.firstLine + 240;
  const int L = g.left, R = g.right;
  const int nameX = NameColumn(g);
  auto left = [&](int id, int x, int right, int y, const std::string& text) {
    AddColumnHeading(id, 'l', x, right, dc, x, y, text);
  };
  auto right = [&](int id, int l, int r, int y, const std::string& text) {
    AddColumnHeading(id, 'r', l, r, dc, r - dc->GetTextExtent(text).cx, y, text);
  };
  // Registered with 'r' like the headings over right-aligned columns, but drawn at the middle of
  // the column.
  auto centred = [&](int id, int l, int r, int y, const std::string& text) {
    AddColumnHeading(id, 'r', l, r, dc, (l + r - dc->GetTextExtent(text).cx) / 2, y, text);
  };
  auto idHeading = [&] {
    if (CustomIds())
      left(0, L, nameX, row2, S(res::kIdsId));
    else
      right(0, L, nameX - 120, row2, S(res::kIdsRin));
    left(1, nameX, nameX + 1000, row2, S(res::kIdsName));
  };
  auto dateHeadings = [&](int bornL, int bornR, int diedR) {
    right(2, bornL, bornR, row1, S(res::kIdsBornHeading));
    right(3, bornR, diedR, row1, S(res::kIdsDiedHeading));
    // Closes the upper heading row; the headings added after it belong to the lower one. The call
    // with true at the end of the method closes the last row.
    EndHeadingLine(0, false);
    idHeading();
    right(2, bornL, bornR, row2, "/" + S(res::kIdsChrAbbreviation));
    right(3, bornR, diedR, row2, "/" + S(res::kIdsBurAbbreviation));
  };
  // The MRIN column reaches from the dates to mrinRight.
  auto relatedHeadings = [&](int datesRight, int mrinRight, const std::string& text) {
    right(4, datesRight, mrinRight, row2, S(res::kIdsMrin));
    left(5, R - 2030, R - 1900, row2, "");
    left(6, R - 1875, std::min(kFarRight, R), row2, text);
  };
  switch (kind_) {
    case rpt::kDuplicatesList: {
      // The same arithmetic is in DrawDuplicates. With shift 0 the dates end 550 before r1, and
      // the related MRIN uses those 550.
      const int r1 = R - 2100, shift = RelatedShift();
      dateHeadings(r1 - 2950 - shift, r1 - 1750 - shift, r1 - 550 - shift);
      relatedHeadings(r1 - 550 - shift, r1,
                      S(res::kIdsSpouse) + ", " + S(res::kIdsParent) + " " + S(res::kIdsOr) +
                          " " + S(res::kIdsStatusChild));
      break;
    }
    case rpt::kUnlinkedList:
      dateHeadings(R - 3000, R - 1500, R);
      break;
    case rpt::kIndividualsByRin:
    case rpt::kIndividualsByAlpha:
    case rpt::kEndOfLine: {
      const int r2 = R - 2650 - RelatedShift();
      dateHeadings(r2 - 2400, r2 - 1200, r2);
      relatedHeadings(r2, R - 2100, S(kind_ == rpt::kEndOfLine ? 3648 : 3647));
      break;
    }
    case rpt::kIncompleteOrdinances:
      right(2, R - 5700, R - 4500, row1, S(res::kIdsBornHeading));
      right(3, R - 4500, R - 3300, row1, S(res::kIdsDiedHeading));
      centred(6, R - 1100, R, row1, S(res::kIdsSealedToHeading));
      EndHeadingLine(0, false);
      idHeading();
      right(2, R - 5700, R - 4500, row2, "/" + S(res::kIdsChrAbbreviation));
      right(3, R - 4500, R - 3300, row2, "/" + S(res::kIdsBurAbbreviation));
      right(4, R - 3300, R - 2200, row2, S(res::kIdsBaptized));
      right(5, R - 2200, R - 1100, row2, S(res::kIdsEndowed));
      right(6, R - 1100, R, row2, S(res::kIdsParentsHeading));
      break;
    case rpt::kMarriagesList: {
      const int husbandX = HusbandColumn(g);
      // Shares the space between the husband column and the marriage date among husband, wife and
      // place. With R at 8000 and husbandX at 1150 each gets (8000 - 1400 - 1150) / 3 = 1816;
      // DrawMarriages repeats the formula.
      const int w = (R - 1400 - husbandX) / 3;
      left(1, husbandX, husbandX + w, row1, S(res::kIdsHusband));
      centred(4, R - 1320, R - 320, row1, S(res::kIdsMarriage));
      EndHeadingLine(0, false);
      right(0, L, husbandX - 150, row2, S(res::kIdsMrin));
      left(1, husbandX, husbandX + w, row2, S(res::kIdsOldestChildNote));
      left(2, husbandX + w, husbandX + 2 * w, row2, S(res::kIdsWife));
      left(3, husbandX + 2 * w, R - 1400, row2, S(res::kIdsPlaceFamilyGroup));
      right(4, R - 1320, R - 320, row2, S(res::kIdsDateHeading));
      left(5, R - 300, R, row2, "");
      break;
    }
    case rpt::kMissingSealings: {
      const int husbandX = HusbandColumn(g), yearX = YearColumn(g);
      const int w = (yearX - husbandX) / 2;
      centred(3, R - 1800, R - 1450, row1, S(res::kIdsMarriage));
      centred(5, R - 800, R, row1, S(res::kIdsDateOf));
      EndHeadingLine(0, false);
      right(0, L, husbandX - 150, row2, S(res::kIdsMrin));
      left(1, husbandX, husbandX + w, row2, S(res::kIdsHusband));
      left(2, husbandX + w, yearX, row2, S(res::kIdsWife));
      right(3, yearX, R - 1450, row2, S(res::kIdsYear));
      left(4, R - 1400, R - 850, row2, "");
      right(5, R - 800, R, row2, S(res::kIdsSealing));
      break;
    }
    case rpt::kRecordProblems:
      EndHeadingLine(0, false);
      idHeading();
      left(2, ProblemColumn(g), R, row2, S(res::kIdsProblem));
      break;
    default:
      EndHeadingLine(0, false);
      break;
  }
  EndHeadingLine(0, true);
}

void CListPagesGenerator::DrawFooter(ReportDevice* dc, CPrintInfo* info, const Geometry& g) {
  // The rule lies 250 above the bottom margin: with a top of 500 and a height of 10000 it is at
  // -10250. The "Printed by" line and PlanCustom repeat this expression, so a change here needs
  // the same change there.
  const int rule = 250 - g.top - g.height;
  MoveToPrintOnly(dc, g.left, rule);
  LineToPrintOnly(dc, g.right, rule);
  const rpt::LogFont previous = dc->SelectFont(footerFont_);
  std::string today;
  FormatToday(today);
  SetFooterText(dc, (g.left + g.right - dc->GetTextExtent(today).cx) / 2, rule - 50, today);
  char label[96];
  std::snprintf(label, sizeof label, "%s  %d", S(res::kIdsPage).c_str(),
                info != nullptr ? info->currentPage : 1);
  SetFooterPageNumber(dc, g.right - dc->GetTextExtent(label).cx, rule - 50, label);
  // Comes after the footer's date and page number have been set, so that they are known when the
  // RTF footer is written.
  WriteRTFFooter(info);
  dc->SelectFont(previous);
}

// Draws one whole page; job may be null, which only leaves out the "Printed by" line. The font
// that was selected on entry is selected again at the end, through the value saved before the
// title.
void CListPagesGenerator::DrawPage(ReportDevice* dc, CPrintInfo* info, CReportJob* job) {
  if (dc == nullptr) return;
  const int page = info != nullptr ? info->currentPage : 1;
  if (kind_ == rpt::kCustomReport) {
    DrawCustom(dc, info, job, page);
    return;
  }
  const bool entryKinds = kind_ == rpt::kUnlinkedList || kind_ == rpt::kDuplicatesList ||
                          kind_ == rpt::kIncompleteOrdinances || kind_ == rpt::kMissingSealings;
  rpt::ListPageStart entry;
  // For the kinds with stored page starts, a page without one is left untouched. The sorted lists
  // are not tested here, as SpanOf can compute their pages from the line count.
  if (entryKinds && !rpt::FindListPage(page, entry)) return;
  rpt::ProblemPageStart problems;
  if (kind_ == rpt::kRecordProblems && !rpt::GetProblemPage(page, problems)) return;
  const Geometry g = PageGeometry(dc);
  SetPageMargins(dc, rpt::ReportMarginsOf(kind_));
  // Must precede DrawHeadings and the bodies, whose column places depend on the measured widths.
  MeasureNumbers(dc);

  const rpt::LogFont previous = dc->SelectFont(titleFont_);
  // A title longer than the line is cut with a mark.
  const std::string title = FitTextWithEllipsis(dc, g.width, Title(dc, g.width));
  SetHeaderTitle(dc, (g.left + g.right - dc->GetTextExtent(title).cx) / 2, -g.top, title);
  DrawHeadings(dc, g);
  WriteRTFListHeader(dc, info, false);
  for (const int y : {g.firstLine + 80, g.firstLine + 50}) {
    MoveToPrintOnly(dc, g.left, y);
    LineToPrintOnly(dc, g.right, y);
  }
  if (job != nullptr && !previewing_) {
    job->DrawPrintedByLine(dc, g.left, 250 - g.top - g.height - 70);
    SetFooterLeftText(res::LoadString(res::kIdsPrintedBy));
  }

  dc->SelectFont(bodyFont_);
  switch (kind_) {
    case rpt::kDuplicatesList:
      DrawDuplicates(dc, g, page);
      break;
    case rpt::kMarriagesList:
      DrawMarriages(dc, g, page);
      break;
    case rpt::kMissingSealings:
      DrawSealings(dc, g, page);
      break;
    case rpt::kRecordProblems:
      DrawProblems(dc, g, page);
      break;
    default:
      DrawIndividualLines(dc, g, page);
      break;
  }
  DrawFooter(dc, info, g);
  dc->SelectFont(previous);
}

// ---------------------------------------------------------------- custom report

CListPagesGenerator::CustomPlan CListPagesGenerator::PlanCustom(ReportDevice* dc,
                                                                const Geometry& g) const {
  CustomPlan plan;
  if (layout_ == nullptr) return plan;
  // Column places: widths in body-font characters, two characters apart,
  // wrapping to a further row when a column would pass the right edge. A
  // date column holds at least a whole date with a double year.
  const rpt::LogFont previous = dc->SelectFont(bodyFont_);
  const int average = std::max(1, dc->GetTextExtent("x").cx);
  const int dateWidth = dc->GetTextExtent("28 May 1888/1889").cx;
  dc->SelectFont(previous);
  int x = g.left, row = 0;
  for (const auto& column : layout_->columns) {
    int width = column->width * average;
    if (rpt::CustomFieldSortKind(column->fieldId) == CCustomReportSortKey::kDate)
      width = std::max(width, dateWidth);
    // The first column of a row is never wrapped, so a column wider than the page stays on its row
    // and is clipped at the right edge instead of producing empty rows.
    if (x > g.left && x + width > g.right) {
      ++row;
      x = g.left;
    }
    plan.places.push_back({row, x, std::min(x + width, g.right)});
    // With an average character of 70, a 20-character column is 1400 wide and the next one starts
    // 1400 + 140 further right.
    x += width + 2 * average;
  }
  plan.rows = row + 1;
  // Font heights are negative, so the sign is turned; a row is six fifths of the character height,
  // such as 138 * 6 / 5 = 165.
  plan.headRow = -headingFont_.height * 6 / 5;
  plan.bodyRow = std::max(1, -bodyFont_.height * 6 / 5);
  plan.headTop = -g.top + titleFont_.height - 150;
  plan.headBottom = plan.headTop - plan.headRow * plan.rows;
  // Leaves 180 under the headings, of which the two rules drawn by DrawCustom take the places at
  // 30 and 60.
  plan.firstRow = plan.headBottom - 60 - 120;
  // The last row ends above the footer's rule (the footer texts and the
  // "Printed by" line are under it).
  const int footerRule = 250 - g.top - g.height;
  // Counts lines that use all their rows. With 8000 free, a row of 165 and two rows a line this
  // gives 8000 / 330 = 24. At least 1 is answered so that pagination always moves on.
  plan.lines = std::max(1, (plan.firstRow - footerRule - 30) / (plan.bodyRow * plan.rows));
  // Counts single rows for lines that leave out empty ones: 8000 / 165 = 48 in the same example.
  // It is never below the rows of one full line, so that such a line has a page to go on.
  plan.pageRows = std::max(plan.rows, (plan.firstRow - footerRule - 30) / plan.bodyRow);
  return plan;
}

// Uses a temporary generator, for which BeginPrinting has not run, so the fonts are made here.
// Without a device it answers 0.
int CListPagesGenerator::CustomLinesPerPage(ReportDevice* dc, const CCustomReportLayout& layout) {
  if (dc == nullptr) return 0;
  CListPagesGenerator generator(rpt::kCustomReport, 0);
  generator.SetCustomLayout(&layout);
  generator.CreateFonts();
  // The plan mixes text widths from dc with thousandths of an inch, so the mapping mode must be
  // set before measuring. The caller's mode is put back afterwards.
  const int mode = dc->SetMapMode(rpt::MM_HIENGLISH);
  const int lines = generator.PlanCustom(dc, generator.PageGeometry(dc)).lines;
  dc->SetMapMode(mode);
  return lines;
}

// Gives the pagination the row of each column and the rows of a page, taken from the same plan
// that DrawCustom draws by. A null device gives an unfilled result.
rpt::CustomRowPlan CListPagesGenerator::CustomRows(ReportDevice* dc,
                                                   const CCustomReportLayout& layout) {
  rpt::CustomRowPlan rows;
  if (dc == nullptr) return rows;
  CListPagesGenerator generator(rpt::kCustomReport, 0);
  generator.SetCustomLayout(&layout);
  generator.CreateFonts();
  const int mode = dc->SetMapMode(rpt::MM_HIENGLISH);
  const CustomPlan plan = generator.PlanCustom(dc, generator.PageGeometry(dc));
  dc->SetMapMode(mode);
  for (const CustomPlan::Place& p : plan.places) rows.columnRows.push_back(p.row);
  rows.rowsPerPage = plan.pageRows;
  return rows;
}

// Draws lines of varying height, since rows without text are closed up; the records of a page
// therefore come from its stored start and end, not from a fixed line count. A negative start
// means there is no such page.
void CListPagesGenerator::DrawCustom(ReportDevice* dc, CPrintInfo* info, CReportJob* job,
                                     int page) {
  const std::int64_t first = rpt::CustomReportPageStart(page);
  if (layout_ == nullptr || first < 0) return;
  const Geometry g = PageGeometry(dc);
  SetPageMargins(dc, rpt::ReportMarginsOf(kind_));
  const CustomPlan plan = PlanCustom(dc, g);
  const std::vector<CustomPlan::Place>& places = plan.places;
  const int rows = plan.rows;
  const int bodyRow = plan.bodyRow;
  const rpt::LogFont previous = dc->SelectFont(titleFont_);
  SetHeaderTitle(dc, (g.left + g.right - dc->GetTextExtent(layout_->title).cx) / 2, -g.top,
                 layout_->title);

  dc->SelectFont(headingFont_);
  // In RTF each row is a layout of its own, its columns numbered from 0.
  std::vector<int> columnInRow(places.size());
  // Columns on rows 0, 0, 1, 1, 1 get the numbers 0, 1, 0, 1, 2. Headings and texts both use them,
  // so that they meet in the same RTF column.
  for (std::size_t i = 0; i < places.size(); ++i)
    columnInRow[i] = i > 0 && places[i - 1].row == places[i].row ? columnInRow[i - 1] + 1 : 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const CustomPlan::Place& p = places[i];
    const int y = plan.headTop - plan.headRow * p.row;
    const rpt::Rect clip{p.left, y, p.right, y - plan.headRow};
    AddColumnHeadingExt(columnInRow[i], 'l', p.left, p.right, dc, p.left, y, rpt::ETO_CLIPPED,
                        &clip, layout_->columns[i]->heading, nullptr);
    if (i + 1 == places.size() || places[i + 1].row != p.row) EndHeadingLine(0, true);
  }
  WriteRTFListHeader(dc, info, false);
  for (const int ruleY : {plan.headBottom - 60, plan.headBottom - 30}) {
    MoveToPrintOnly(dc, g.left, ruleY);
    LineToPrintOnly(dc, g.right, ruleY);
  }
  if (job != nullptr && !previewing_) {
    job->DrawPrintedByLine(dc, g.left, 250 - g.top - g.height - 70);
    SetFooterLeftText(res::LoadString(res::kIdsPrintedBy));
  }

  dc->SelectFont(bodyFont_);
  const bool shading = Shading();
  std::vector<int> columnRows, widths;
  for (const CustomPlan::Place& p : places) {
    columnRows.push_back(p.row);
    widths.push_back(p.right - p.left);
  }
  int y = plan.firstRow;
  const std::int64_t end = rpt::CustomReportPageEnd(page);
  for (std::int64_t n = first; n < end; ++n) {
    rpt::CustomReportLine line;
    if (!rpt::ReadCustomReportLine(n, line)) break;
    // An individual that cannot be read keeps its line with empty texts; a
    // row without a text takes no room.
    const std::vector<std::string> texts = rpt::CustomReportLineTexts(*layout_, line, dc, widths);
    std::vector<int> placed;
    const int taken = rpt::CustomReportLineRows(texts, columnRows, &placed);
    const int lineIndex = static_cast<int>(n - first);
    // Lines of one row are shaded in bands of three; lines with several layout rows are shaded
    // alternately, as they already form blocks of their own.
    const bool shaded = rows == 1 ? lineIndex % 6 >= 3 : lineIndex % 2 == 1;
    if (shading && shaded) {
      const rpt::Rect band{g.left, y, g.right, y - bodyRow * taken};
      FillRectPrintOnly(dc, &band, &shade_);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
      const CustomPlan::Place& p = places[i];
      const int row = placed[static_cast<std::size_t>(p.row)];
      // A negative place marks a layout row that has no text in this line. Later rows move up:
      // with the second of three rows empty, the third is drawn directly under the first.
      if (row < 0) continue;
      const int ty = y - bodyRow * row;
      const rpt::Rect clip{p.left, ty, p.right, ty - bodyRow};
      if (!texts[i].empty())
        AddColumnTextExt(columnInRow[i], dc, p.left, ty, rpt::ETO_CLIPPED, &clip, texts[i],
                         nullptr);
      // The row is closed at its last column even when that column's text is empty; otherwise its
      // texts would run on into the next row of the RTF.
      if (i + 1 == places.size() || places[i + 1].row != p.row) WriteListRow(dc, p.row);
    }
    // Moves down by the rows really used, the same number that set the height of the shaded band.
    y -= bodyRow * taken;
  }
  DrawFooter(dc, info, g);
  dc->SelectFont(previous);
}

// ---------------------------------------------------------------- bodies

namespace {
// The records of a page: [first, end) of the work file.
struct PageSpan {
  std::int64_t first = 0, end = 0;
};

// Uses the stored page starts where they exist, with the next page's start or the record count as
// the end. Without them, the four sorted kinds compute it: page 3 with 40 lines covers records 80
// to 120, cut to 95 if there are only 95. Other kinds get an empty span.
PageSpan SpanOf(int kind, int page, int lines) {
  PageSpan s;
  const std::int64_t count = rpt::ListRecordCount();
  rpt::ListPageStart entry, next;
  if (rpt::FindListPage(page, entry)) {
    s.first = entry.firstRecord;
    s.end = rpt::FindListPage(page + 1, next) ? next.firstRecord : count;
  } else if (kind == rpt::kIndividualsByRin || kind == rpt::kIndividualsByAlpha ||
             kind == rpt::kMarriagesList || kind == rpt::kEndOfLine) {
    s.first = static_cast<std::int64_t>(page - 1) * lines;
    s.end = s.first + lines;
  }
  s.end = std::min({s.end, count, s.first + lines});
  return s;
}
}  // namespace

// Serves the lists with one individual on each line. An entry of 0 ends the page, while a record
// that cannot be read keeps its line with just the number, so later lines stay in their places.
void CListPagesGenerator::DrawIndividualLines(ReportDevice* dc, const Geometry& g, int page) {
  const PageSpan span = SpanOf(kind_, page, g.lines);
  const bool shading = Shading();
  const int R = g.right;
  for (std::int64_t i = span.first; i < span.end; ++i) {
    const int line = static_cast<int>(i - span.first);
    const int y = g.firstLine - kLineHeight * line;
    const std::int32_t rin = rpt::ReadListEntry4(i);
    if (rin == 0) break;
    if (shading && line % 6 >= 3) Shade(dc, g, y);
    CIndividualRecord record;
    const bool read = ReadPerson(rin, record);
    switch (kind_) {
      case rpt::kUnlinkedList:
        // The name ends 100 before the date column, which starts at 3000 from the right edge; the
        // other kinds keep the same distance.
        WriteIdAndName(dc, g, y, read ? &record : nullptr, rin, R - 3100);
        if (read) WriteDates(dc, y, record, R - 3000, R - 1500, R);
        break;
      case rpt::kIncompleteOrdinances:
        WriteIdAndName(dc, g, y, read ? &record : nullptr, rin, R - 5800);
        if (read) {
          WriteDates(dc, y, record, R - 5700, R - 4500, R - 3300);
          WriteRight(dc, 4, R - 3300, R - 2200, y, DateText(record.baptism.date));
          WriteRight(dc, 5, R - 2200, R - 1100, y, DateText(record.endowment.date));
          WriteRight(dc, 6, R - 1100, R, y, DateText(record.sealingToParents.date));
        }
        break;
      default: {
        const int r2 = R - 2650 - RelatedShift();
        WriteIdAndName(dc, g, y, read ? &record : nullptr, rin, r2 - 2500);
        if (read) {
          WriteDates(dc, y, record, r2 - 2400, r2 - 1200, r2);
          // The end-of-line list passes true here, so parents are not offered as the related
          // person.
          WriteRelated(dc, g, y, rin, R - 2100, kind_ == rpt::kEndOfLine);
        }
        break;
      }
    }
    WriteListRow(dc, 0);
  }
}

void CListPagesGenerator::DrawDuplicates(ReportDevice* dc, const Geometry& g, int page) {
  const PageSpan span = SpanOf(kind_, page, g.lines);
  const bool shading = Shading();
  const int r1 = g.right - 2100, shift = RelatedShift();
  int line = 0;
  int group = -1;
  for (std::int64_t i = span.first; i < span.end && line < g.lines; ++i) {
    rpt::DuplicatesListEntry entry;
    if (!rpt::ReadListEntry8(i, entry) || entry.rin == 0) break;
    // An entry with continuation 0 begins a group. The first entry of a page does so too, even if
    // it continues a group from the page before, so that group never stays at -1. For
    // continuations 0, 1, 0, 1 the lines are 0, 1, 3, 4 and the second group is shaded.
    if (entry.continuation == 0 || group < 0) {
      ++group;
      if (entry.continuation == 0 && line > 0) ++line;  // the blank line before a group
    }
    const int y = g.firstLine - kLineHeight * line;
    if (shading && group % 2 == 1 && line >= 2) Shade(dc, g, y);
    CIndividualRecord record;
    const bool read = ReadPerson(entry.rin, record);
    WriteIdAndName(dc, g, y, read ? &record : nullptr, entry.rin, r1 - 3000 - shift);
    if (read) {
      WriteDates(dc, y, record, r1 - 2950 - shift, r1 - 1750 - shift, r1 - 550 - shift);
      WriteRelated(dc, g, y, entry.rin, r1, false);
    }
    WriteListRow(dc, 0);
    ++line;
  }
}

void CListPagesGenerator::DrawMarriages(ReportDevice* dc, const Geometry& g, int page) {
  const PageSpan span = SpanOf(kind_, page, g.lines);
  const bool shading = Shading();
  const int R = g.right;
  const int husbandX = HusbandColumn(g);
  const int w = (R - 1400 - husbandX) / 3;
  const bool byName = rpt::ListParams().mode != 0;
  for (std::int64_t i = span.first; i < span.end; ++i) {
    const int line = static_cast<int>(i - span.first);
    const int y = g.firstLine - kLineHeight * line;
    const std::int32_t mrin = rpt::ReadListEntry4(i);
    if (mrin == 0) break;
    if (shading && line % 6 >= 3) Shade(dc, g, y);
    WriteNumber(dc, 0, husbandX - 150, y, mrin);
    CMarriageRecord marriage;
    if (family::Read(marriage, mrin) == 1) {
      // A marriage with neither partner is shown by its first child, or by a fixed text when it
      // has none. Zero entries are removed from the list before that is decided.
      if (marriage.husband == 0 && marriage.wife == 0) {
        std::vector<std::int32_t> children;
        DbGetRelationList(children, db::kRelChildren, 0, mrin, 0);
        children.erase(std::remove(children.begin(), children.end(), 0), children.end());
        if (children.empty()) {
          WriteLeft(dc, 1, husbandX, husbandX + w - 50, y, S(res::kIdsEmptyMarriage));
        } else {
          // The asterisk hangs to the left of the column, so that the child's name lines up with
          // the husbands' names. It puts given names first when the mode is 0, whereas husband and
          // wife are written surname first.
          AddColumnText(1, dc, husbandX - dc->GetTextExtent("*").cx, y,
                        "*" + PersonName(children.front(), dc, w - 50, !byName));
        }
      } else {
        AddColumnText(1, dc, husbandX, y, PersonName(marriage.husband, dc, w - 50));
        AddColumnText(2, dc, husbandX + w, y, PersonName(marriage.wife, dc, w - 50));
      }
      WriteLeft(dc, 3, husbandX + 2 * w, R - 1400 - 50, y, marriage.marriage.FormatPlace(","));
      WriteRight(dc, 4, R - 1320, R - 320, y, DateText(marriage.marriage.date));
      WriteLeft(dc, 5, R - 300, R, y, MarriageStatusText(marriage.status));
    }
    WriteListRow(dc, 0);
  }
}

void CListPagesGenerator::DrawSealings(ReportDevice* dc, const Geometry& g, int page) {
  const PageSpan span = SpanOf(kind_, page, g.lines);
  const bool shading = Shading();
  const int R = g.right;
  const int husbandX = HusbandColumn(g);
  const int w = (YearColumn(g) - husbandX) / 2;
  for (std::int64_t i = span.first; i < span.end; ++i) {
    const int line = static_cast<int>(i - span.first);
    const int y = g.firstLine - kLineHeight * line;
    const std::int32_t mrin = rpt::ReadListEntry4(i);
    if (mrin == 0) break;
    if (shading && line % 6 >= 3) Shade(dc, g, y);
    WriteNumber(dc, 0, husbandX - 150, y, mrin);
    CMarriageRecord marriage;
    if (family::Read(marriage, mrin) == 1) {
      AddColumnText(1, dc, husbandX, y, PersonName(marriage.husband, dc, w - 50));
      AddColumnText(2, dc, husbandX + w, y, PersonName(marriage.wife, dc, w - 50));
      // Only the year is shown, and it is left blank for year 0 or for a date that holds a status
      // instead of a real date.
      if (marriage.marriage.date.year != 0 && !marriage.marriage.date.IsStatus())
        WriteNumber(dc, 3, R - 1450, y, marriage.marriage.date.year);
      WriteLeft(dc, 4, R - 1400, R - 850, y, MarriageStatusText(marriage.status));
      WriteRight(dc, 5, R - 800, R, y, DateText(marriage.sealingToSpouse.date));
    }
    WriteListRow(dc, 0);
  }
}

// ---------------------------------------------------------------- registration

namespace rpt {

namespace {

std::string UpperText(const std::string& text) { return plat::AnsiUpper(text); }

// The six match options the Duplicates List passes on, as the options store
// saved them before the report.
MatchOptions StoredMatchOptions() {
  MatchOptions m;
  m.mrgDOB = ProfileInt("Options", "MrgDOB", m.mrgDOB);
  m.mrgIds = ProfileInt("Options", "MrgIds", m.mrgIds);
  m.mrgMiddles = ProfileInt("Options", "MrgMiddles", m.mrgMiddles);
  m.mrgSurname = ProfileInt("Options", "MrgSurname", m.mrgSurname);
  m.mrgParents = ProfileInt("Options", "MrgParents", m.mrgParents);
  m.mrgYears = ProfileInt("Options", "MrgYears", m.mrgYears);
  return m;
}

// Answers the number of pages, or 0 for an unknown kind or when no line fits on a page. A null
// request means the current one. Name limits are passed on in upper case, so the case in which the
// user typed them makes no difference.
int PaginateKind(const PaginateArgs& args) {
  const ReportRequest& r = args.request != nullptr ? *args.request : CurrentReportRequest();
  const int lines = args.lines;
  if (lines <= 0) return 0;
  // The ZEL lists print with the choices their Options dialogs show.
  const ZelListOptions zel = ReadZelListOptions();
  switch (args.kind) {
    case kUnlinkedList:
      return PaginateUnlinkedList(lines);
    case kDuplicatesList:
      return PaginateDuplicatesList(StoredMatchOptions(), lines);
    case kIndividualsByRin:
      return PaginateSortedRINList(r.startRin, r.endRin, lines);
    case kIndividualsByAlpha:
      return PaginateAlphaList(UpperText(r.nameStart), UpperText(r.nameEnd), lines);
    case kMarriagesList:
      return PaginateMarriageList(r.mode, r.startRin, r.endRin, UpperText(r.nameStart),
                                  UpperText(r.nameEnd), lines);
    case kEndOfLine:
      return PaginateEndOfLineList(r.mode, r.startRin, lines);
    case kIncompleteOrdinances:
      return PaginateIncompleteOrdinances(lines, r.mode, r.count, UpperText(r.nameStart),
                                          UpperText(r.nameEnd), zel.deceased, zel.endOfLine,
                                          zel.submitted, zel.completed, zel.temple);
    case kRecordProblems: {
      const RecordProblemOptions options = StoredRecordProblemOptions();
      std::int32_t last = r.endRin;
      // An end of 0 or less means up to the last record. Sorted by name, the limit is the count of
      // active records; by number, it is the highest record number, which can be larger when
      // numbers are unused.
      if (last <= 0)
        last = options.sortByName != 0 ? DbGetActiveRecordCount(db::kIndividual)
                                       : DbGetMaxRecordCount(db::kIndividual);
      return PaginateRecordProblems(std::max(r.startRin, 1), last, options, lines);
    }
    case kMissingSealings:
      return PaginateMissingSealings(lines, r.mode, r.count, r.startRin, r.endRin, zel.deceased,
                                     zel.submitted, zel.completed, zel.temple);
    default:
      return 0;
  }
}

}  // namespace

// Must be called before any of these reports is requested. One factory serves all the classes,
// since the kind in its arguments selects the drawing; the starting person is read when a
// generator is made, not at registration.
void RegisterMoreListReports() {
  auto factory = [](const GeneratorArgs& args) -> std::unique_ptr<CReportPageGenerator> {
    return std::make_unique<CListPagesGenerator>(args.kind, CurrentReportRequest().startRin);
  };
  for (GeneratorClass cls :
       {GeneratorClass::kUnlinked, GeneratorClass::kDuplicates, GeneratorClass::kSortedIndividuals,
        GeneratorClass::kMarriages, GeneratorClass::kIncompleteOrdinances,
        GeneratorClass::kMissingSealings, GeneratorClass::kRecordProblems})
    RegisterReportGenerator(cls, factory);
  // The cleanup calls must match those in EndPrinting: these five kinds release their list pages,
  // while the four below only close the work file.
  for (int kind :
       {kUnlinkedList, kDuplicatesList, kIncompleteOrdinances, kMissingSealings, kRecordProblems})
    RegisterReportPaginator(kind, PaginateKind, [] { CleanupListPages(); });
  for (int kind : {kIndividualsByRin, kIndividualsByAlpha, kMarriagesList, kEndOfLine})
    RegisterReportPaginator(kind, PaginateKind, [] { CloseListWorkFile(); });
}

}  // namespace rpt
