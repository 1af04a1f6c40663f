/*
 * Draws a family group report, either filled in from the database or as a blank three-page form,
 * onto a device whose y axis runs upward. SetUp must run first, because the drawing methods rely
 * on the fonts and column positions it stores. For a filled report, DrawPage looks up the page's
 * entry in a page table built beforehand, loads the whole record, and hands both to the drawer for
 * family, children or notes pages. Where a page stops is read from the entry of the page after it.
 * The member y_ is the shared cursor: each block, heading or notes section starts there and moves
 * it down. entry_ and legendFlags_ carry the page's citation list and its collected relationship
 * codes.
 */
#include "FamilyGroupGenerator.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "AppOptions.h"
#include "CalendarMonth.h"
#include "ChartBox.h"
#include "CitationRecord.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyFileInfo.h"
#include "Ports.h"
#include "ReportKinds.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

namespace {

// Indexed by role number. Slots 0 and 1 hold no caption, and DrawNameRow checks that the role lies
// between 2 and 9 before it reads the table, so a new role needs both a slot here and a wider
// check there.
constexpr unsigned kIdsRoleCaptions[] = {0,
                                         0,
                                         res::kIdsHusband,
                                         res::kIdsWife,
                                         res::kIdsHusbandsFather,
                                         res::kIdsHusbandsMother,
                                         res::kIdsWifesFather,
                                         res::kIdsWifesMother,
                                         res::kIdsSpouse,
                                         res::kIdsOtherSpouse};

constexpr const char* kTitleFont = "Arial;Bold;16pt";
constexpr const char* kParentFont = "Times New Roman;Bold;12pt";
constexpr const char* kChildFont = "Times New Roman;Bold;11pt";
constexpr const char* kDataFont = "Times New Roman;Normal;9pt";
constexpr const char* kNotesFont = "Times New Roman;Normal;9pt";

std::string S(unsigned id) { return res::LoadString(id); }

std::string Option(const char* key, const char* def) {
  return plat::Profile().GetString("Options", key, def);
}

std::string Upper(const std::string& text) { return plat::AnsiUpper(text); }

// The format must take exactly one int. The result is cut at 63 characters, since snprintf keeps
// the last byte of the buffer for the terminator.
std::string Printf(const std::string& format, int value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return buffer;
}

}  // namespace

// Everything one page needs to know of its record, rebuilt for each page drawn. The entries point
// at page table entries that the record does not own, so the table has to outlive it.
struct CFamilyGroupGenerator::Record {
  FamilyGroupRequest request;
  FamilyGroupPeople people;
  FamilyGroupBlock husband, wife;
  std::vector<FamilyGroupBlock> children;
  std::vector<FamilyGroupNotesOwner> owners;  // owners with notes, in order
  std::vector<const FamilyGroupPageEntry*> entries;
  std::size_t index = 0;  // this page's place in entries

  // The following page of the same record, or null on the last one. The drawers use its start to
  // find out where the current page must stop.
  const FamilyGroupPageEntry* Next() const {
    return index + 1 < entries.size() ? entries[index + 1] : nullptr;
  }
};

// Where a notes-and-sources section begins.
struct CFamilyGroupGenerator::Section {
  int owner = kNotesOwnerMarriage;  // the first owner drawn (from the list's first)
  int offset = 0;                   // byte offset in that owner's notes
  bool fromFirstOwner = true;
  bool sourcesOnly = false;
  int citation = 0;    // first citation on a sources page
  int lineOffset = 0;  // its lines already printed
};

CFamilyGroupGenerator::CFamilyGroupGenerator(const FamilyGroupOptions& options,
                                             const FamilyGroupRunPerson& run)
    : o_(options), run_(run) {
  // Has to be set before Fonts and SetUp run, since the title font depends on it. Type 2 is the
  // blank form.
  blank_ = o_.type == 2;
  // Vertical text shifts by layout, negative because y grows upward. A layout outside 0 to 2 is
  // clamped, so 5 reads the last entry, -40 and -10.
  static constexpr int kC1[] = {-85, -44, -40}, kC2[] = {-20, -11, -10};
  c1_ = kC1[std::clamp(o_.layout, 0, 2)];
  c2_ = kC2[std::clamp(o_.layout, 0, 2)];
}

// Works out the column and edge positions from the options passed in and not from o_. Text is
// measured here, so the device must already be in the mapping mode used for drawing.
FamilyGroupGeometry CFamilyGroupGenerator::GeometryFor(ReportDevice& dc,
                                                       const FamilyGroupOptions& o) {
  FamilyGroupGeometry g;
  // The blank form ignores the chosen layout: it takes the heights of layout 0, and its ordinary
  // rows become as tall as its heading rows.
  const bool blank = o.type == 2;
  const FamilyGroupRows rows = FamilyGroupRowsOf(blank ? 0 : o.layout);
  g.H = rows.heading;
  g.R = blank ? rows.heading : rows.row;
  PrintableArea area;
  GetPrintableMargins(dc, o.pageLM, o.pageTM, o.pageRM, o.pageBM, area, false);
  // The same height, weight and face as captionBold_, in which DrawNameRow prints child numbers to
  // the left of the form. The width of two figures and a space is therefore kept free outside
  // formLeft.
  const LogFont previous = dc.SelectFont({-122, 800, false, false, S(res::kIdsArial)});
  const int numbers = dc.GetTextExtent("33 ").cx;
  dc.SelectFont(previous);
  const int titleHeight = -FamilyGroupFontOf(Option("FontFgrTitle", kTitleFont)).height;
  const int dataHeight = -FamilyGroupFontOf(Option("FontFgrData", kDataFont)).height;
  g.formLeft = area.left + numbers + 4;
  g.formRight = area.left + area.width - 4;
  // The printable area counts downward from the top as a positive distance, so it is negated to
  // become a y position.
  g.topY = -area.top - 4;
  g.footerY = -area.top - area.height + dataHeight + 20;
  g.formTop = blank ? g.topY - 354 : g.topY - titleHeight - 128;
  g.sexX = g.formLeft + 240;
  g.nameX = g.formLeft + 700;
  g.dateX = g.formLeft + 1700;
  g.descX = g.formLeft + 3500;
  g.zelX = g.formRight - 1900;
  g.templeX = g.formRight - 580;
  g.notesWidth = g.formRight - g.formLeft - 700;
  g.middleX = (g.formLeft + g.formRight) / 2;
  if (o.photoOpt && !blank) {
    const int automatic = rows.heading + 6 * rows.row;
    // A wanted width is capped by what the text columns leave. A form 7500 wide leaves 2440 for
    // the photo, or 4340 when the ordinance columns are off and their 1900 is free. A narrower
    // form that gives a negative result ends up with a width of 0.
    const int widest = g.formRight - g.formLeft - 5060 + (o.showZel ? 0 : 1900);
    g.photo = true;
    g.photoWidth = std::max(0, std::min(o.photoX > 0 ? o.photoX : automatic, widest));
    g.photoHeight = FamilyGroupPhotoHeight(rows, o.photoY);
    g.photoLeft = o.photoPlace == 0;
    // A photo on the left pushes the text columns right. With a photo 1000 wide, sexX moves from
    // formLeft + 240 to formLeft + 1240, while nameX moves by only 760, to formLeft + 1460.
    // middleX becomes the midpoint between the new sexX and formRight.
    if (g.photoLeft) {
      g.photoX = g.formLeft + 240;
      g.sexX += g.photoWidth;
      g.dateX += g.photoWidth;
      g.nameX += g.photoWidth - 240;
      g.middleX = (g.formRight + g.photoWidth + g.formLeft + 240) / 2;
    } else {
      // A photo on the right leaves the left columns alone and pulls the ordinance columns in by
      // its width. formRight stays the outer edge, so drawing code has to choose between photoX
      // and formRight itself.
      g.photoX = g.formRight - g.photoWidth;
      g.middleX = (g.formLeft + g.photoX) / 2;
      g.zelX -= g.photoWidth;
      g.templeX -= g.photoWidth;
    }
  }
  g.preparedHeight = o.includeSubmit || blank ? 3 * g.R : 0;
  // A heading and three rows, raised to the photo's height when room for photos is reserved.
  g.minBlock = g.H + 3 * g.R;
  if (g.photo && o.photoRsrv) g.minBlock = std::max(g.minBlock, g.photoHeight);
  g.labelOffset = dc.GetDeviceCaps(PHYSICALHEIGHT) > 6000 ? 20 : 10;
  return g;
}

// Sets the fonts and the heights derived from them. Heights are negative in the font records, so
// titleHeight_ and dataHeight_ negate them and must be taken after the fonts are final.
void CFamilyGroupGenerator::Fonts(ReportDevice& dc) {
  const std::string arial = S(res::kIdsArial);
  int dataPoints = 9;
  title_ = FamilyGroupFontOf(Option("FontFgrTitle", kTitleFont));
  // Replaces the font chosen in the options, so the blank form looks the same whatever title font
  // the user set.
  if (blank_) title_ = {-222, 800, false, false, arial};
  captionBold_ = {-122, 800, false, false, arial};
  smallCaption_ = {-98, 500, false, false, arial};
  captionData_ = {-114, 500, false, false, arial};
  captionHeading_ = {-114, 800, false, false, arial};
  data_ = FamilyGroupFontOf(Option("FontFgrData", kDataFont), &dataPoints);
  citation_ = data_;
  // Citation marks are two thirds of the data font's size in thousandths of an inch. 9 points
  // gives 9 * 2000 / 216 = 83, against 125 for the full size.
  citation_.height = -(dataPoints * 2000 / 216);
  parent_ = FamilyGroupFontOf(Option("FontFgrParent", kParentFont));
  child_ = FamilyGroupFontOf(Option("FontFgrChild", kChildFont));
  const std::string notes = Option("FontNotesRpt", kNotesFont);
  notes_ = FamilyGroupNoteFonts(notes);
  notesLine_ = FamilyGroupNotesLineHeight(notes);
  titleHeight_ = -title_.height;
  dataHeight_ = -data_.height;
  // Shading is on unless the option is 0, or a preview is showing and shading is hidden for
  // previews. When it is off the brush turns white but areas are still filled, so the rules around
  // a shaded heading have to be drawn after the fill either way.
  const bool shading = plat::Profile().GetInt("Options", "Shading", 1) != 0 &&
                       !(ReportPreviewShown() && CAppOptions::GetReportsHideShade() != 0);
  shade_ = {shading ? static_cast<ColorRef>(CAppOptions::GetReportsShadeClr()) : 0xFFFFFF, false};
  // The condensed layout uses thin rules throughout. This overwrites the pen, and nothing here
  // restores it.
  if (o_.layout == 2) thick_ = thin_;
  (void)dc;
}

// The mapping mode comes first because GeometryFor measures text in logical units. Top and bottom
// margins are negated since y runs upward from the page's top.
void CFamilyGroupGenerator::SetUp(ReportDevice& dc) {
  dc.SetMapMode(MM_HIENGLISH);
  SetPageMargins(&dc, {o_.pageLM, -o_.pageTM, o_.pageRM, -o_.pageBM});
  Fonts(dc);
  g_ = GeometryFor(dc, o_);
  // Both are tallies of the whole run and not of a page: rows dropped for lack of room, and the
  // note lines printed.
  overflowRows_ = 0;
  noteLines_.clear();
}

void CFamilyGroupGenerator::BeginPrinting(ReportDevice* dc, CPrintInfo*) {
  if (dc) SetUp(*dc);
}

// Returns 1 once a page has been handed to DrawPage, and 0 without a device or page information.
int CFamilyGroupGenerator::PrintPage(CReportJob& job, CPrintInfo* info) {
  if (job.DC() == nullptr || info == nullptr) return 0;
  DrawPage(*job.DC(), info->currentPage);
  // Page ends are written only between pages: a job of three pages gets one after page 1 and one
  // after page 2.
  if (IsRTFMode() && info->currentPage < info->maxPage) EndRTFPage();
  return 1;
}

void CFamilyGroupGenerator::EndPrinting(ReportDevice* dc, CPrintInfo* info) {
  // The page table belongs to filled reports, so the blank form leaves it alone, as does a run
  // whose print state is 4. The pages are looked up in it while drawing, so it must not be
  // released earlier.
  if (!blank_ && CurrentReportRunState().printState != 4) CleanupFamilyGroupPages();
  FinishRTFDocument(dc, info);
}

// ---- small drawing helpers -------------------------------------------------

void CFamilyGroupGenerator::Text(ReportDevice& dc, int x, int y, const std::string& text) {
  if (!text.empty()) TextOutString(&dc, x, y, text);
}

// The width is measured in whatever font is selected at the time, so the caller must select the
// font before the call.
void CFamilyGroupGenerator::RightText(ReportDevice& dc, int right, int y, const std::string& text) {
  if (!text.empty()) TextOutString(&dc, right - dc.GetTextExtent(text).cx, y, text);
}

void CFamilyGroupGenerator::Rule(ReportDevice& dc, int x1, int y1, int x2, int y2) {
  MoveTo(&dc, x1, y1);
  LineTo(&dc, x2, y2);
}

// Joins the numbers with commas and no spaces, so 1, 2 and 3 give "1,2,3". An empty list gives an
// empty string, which the callers use as the sign for no marks.
std::string CFamilyGroupGenerator::Marks(const std::vector<std::int32_t>& numbers) const {
  std::string text;
  for (const std::int32_t n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

// Shortens a list of marks to a width. For 1, 2, 3 and 4 with the lead "-", it returns "-1,2,3,4"
// if that fits, otherwise as many numbers as fit before ",...", such as "-1,2,...". The first
// number is kept even when it is too wide, so a room of 0 gives the shortest form, "-1,...". A
// single number is returned whole.
std::string CFamilyGroupGenerator::MarksWithin(ReportDevice& dc, const std::string& lead,
                                               const std::vector<std::int32_t>& numbers,
                                               int room) const {
  const std::string whole = lead + Marks(numbers);
  if (numbers.size() < 2 || dc.GetTextExtent(whole).cx <= room) return whole;
  std::string shown = lead + std::to_string(numbers[0]);
  // Stops before the last number, because the complete list has already been found too wide. Each
  // trial includes the closing ",..." so that the mark itself fits.
  for (std::size_t n = 1; n + 1 < numbers.size(); ++n) {
    std::string longer = shown + "," + std::to_string(numbers[n]);
    if (dc.GetTextExtent(longer + ",...").cx > room) break;
    shown = std::move(longer);
  }
  return shown + ",...";
}

// Gives the mark for a citation within the current page's citation list, or 0 when the page has
// none. It reads entry_, so DrawPage must set that before LoadRecord builds the blocks.
int CFamilyGroupGenerator::Number(std::int32_t citation) {
  if (entry_ == nullptr || !entry_->citations) return 0;
  return RecordCitationNumber(*entry_->citations, citation, [this](std::int32_t c) {
    // Footnote keys are cached by citation number, so a citation used in many places is read from
    // the database once. A failed read is cached as well, with the key of a cleared record.
    const auto found = footnoteOf_.find(c);
    if (found != footnoteOf_.end()) return found->second;
    CCitationRecord record;
    if (!DbGetRecord(c, db::kCitation, &record)) record.Clear();
    return footnoteOf_[c] = record.FootnoteKey();
  });
}

// ---- the record of a page ----------------------------------------------------

bool CFamilyGroupGenerator::LoadRecord(const FamilyGroupPageEntry& entry, Record& record) {
  // Finds the record's first page from this page's place in it. Table page 7 that is page 3 of a
  // record of 4 gives first = 5, so pages 5 to 8 are gathered.
  const std::int32_t first = entry.page - entry.pageInRecord + 1;
  for (std::int32_t page = first; page < first + entry.recordPageCount; ++page) {
    const FamilyGroupPageEntry* e = FindFamilyGroupPage(page);
    if (e == nullptr) continue;
    // The index is the place among the entries found, not pageInRecord - 1, because a page absent
    // from the table is skipped. The comparison is by address, so the entry must come from
    // FindFamilyGroupPage itself.
    if (e == &entry) record.index = record.entries.size();
    record.entries.push_back(e);
  }
  // A positive key is a family's record number. Otherwise the record stands for the person the run
  // started from, either as a child without parents on file or as a parent without a family.
  if (entry.key > 0) {
    record.request = {entry.key, FamilyRecordKind::Family, 0};
  } else {
    record.request = {run_.startRin,
                      run_.role == 3 ? FamilyRecordKind::LoneChild : FamilyRecordKind::LoneParent,
                      0};
  }
  // On failure the caller stops, leaving the page with its title alone.
  if (!ReadFamilyGroupPeople(record.request, record.people)) return false;
  FamilyGroupBlockSetup parents{o_, {}};
  // Without this callback the blocks are built without a way to number citations, which is how the
  // source option switches the marks off.
  if (o_.SourceNotesOn()) parents.number = [this](std::int32_t c) { return Number(c); };
  FamilyGroupBlockSetup children = parents;
  // With notes limited to the parents, children carry no citation marks. The copy is taken first
  // so that the parents' setup keeps its callback.
  if (o_.notePar) children.number = {};
  const std::int32_t mrin = entry.key;
  const bool loneChild = record.request.kind == FamilyRecordKind::LoneChild;
  // For a child without parents both spouse blocks are built for person 0. DrawBlock then prints
  // the blank name captions in place of a name.
  record.husband = BuildSpouseBlock(loneChild ? 0 : record.people.husband, mrin, kRoleHusband,
                                    loneChild ? FamilyGroupBlockSetup{o_, {}} : parents);
  record.wife = BuildSpouseBlock(loneChild ? 0 : record.people.wife, mrin, kRoleWife,
                                 loneChild ? FamilyGroupBlockSetup{o_, {}} : parents);
  for (const std::int32_t child : record.people.children)
    record.children.push_back(BuildChildBlock(child, children));
  // The order of these calls is the print order: marriage, husband, wife, children. Owners without
  // text are left out, so the first entry is the first owner that really prints, which
  // SectionStartsHere relies on.
  if (o_.GeneralNotesOn()) {
    const auto add = [&](int owner, std::int32_t number, bool marriage) {
      std::string text = FamilyGroupNotesOf(number, marriage, o_);
      if (!text.empty()) record.owners.push_back({owner, std::move(text)});
    };
    if (mrin > 0) add(kNotesOwnerMarriage, mrin, true);
    add(kNotesOwnerHusband, record.people.husband, false);
    add(kNotesOwnerWife, record.people.wife, false);
    if (!o_.notePar)
      for (std::size_t i = 0; i < record.people.children.size(); ++i)
        add(kNotesOwnerChild + static_cast<int>(i), record.people.children[i], false);
  }
  return true;
}

// ---- the page ------------------------------------------------------------------

void CFamilyGroupGenerator::DrawTitle(ReportDevice& dc, std::int32_t mrin) {
  std::string title = S(res::kIdsFamilyGroupRecordTitle);
  // The number is added only for a real family, so family 12 prints as the title followed by "-
  // 12". The blank form passes 0 and gets the bare title.
  if (mrin > 0 && !o_.suppressRin) title += "- " + std::to_string(mrin);
  const LogFont previous = dc.SelectFont(title_);
  const int width = dc.GetTextExtent(title).cx;
  // Adding to y moves text up, so a filled page's title sits a tenth of its height above topY.
  const int leading = blank_ ? 0 : titleHeight_ / 10;
  Text(dc, (g_.formLeft + g_.formRight - width) / 2, g_.topY + leading, title);
  dc.SelectFont(previous);
}

void CFamilyGroupGenerator::DrawPageNumber(ReportDevice& dc, const FamilyGroupPageEntry& entry) {
  dc.SelectFont(smallCaption_);
  const std::string text = S(res::kIdsPage) + " " + std::to_string(entry.pageInRecord) + " " +
                           S(res::kIdsOfFamilyGroup) + " " + std::to_string(entry.recordPageCount);
  // The small font's height is -98, so the text's top lies 118 above the form and its foot 20
  // above it.
  RightText(dc, g_.formRight, g_.formTop - smallCaption_.height + 20, text);
}

// Draws one page, numbered from the start of the report. A page missing from the table draws
// nothing.
void CFamilyGroupGenerator::DrawPage(ReportDevice& dc, int page) {
  dc.SetMapMode(MM_HIENGLISH);
  // DrawBlock collects the codes used on the page in these flags and DrawFoot prints the legend
  // from them, so they must start empty on each page.
  legendFlags_ = 0;
  if (blank_) {
    DrawBlankPage(dc, page);
    return;
  }
  const FamilyGroupPageEntry* entry = FindFamilyGroupPage(page);
  if (entry == nullptr) return;
  // Must come before LoadRecord, which numbers citations through this pointer.
  entry_ = entry;
  DrawTitle(dc, entry->key);
  Record record;
  if (!LoadRecord(*entry, record)) return;
  switch (entry->kind) {
    case kFamilyPage:
      DrawFamilyPage(dc, *entry, record);
      break;
    case kChildrenPage:
      DrawChildrenPage(dc, *entry, record);
      break;
    // Notes pages and sources pages share one drawer, which tells them apart by the entry's kind.
    default:
      DrawNotesPage(dc, *entry, record);
      break;
  }
  entry_ = nullptr;
}

// Tells whether notes and sources begin below the blocks on this page. The answer is taken from
// where the next page starts, so that drawing agrees with the page table.
bool CFamilyGroupGenerator::SectionStartsHere(const FamilyGroupPageEntry&,
                                              const Record& record) const {
  const bool sources = o_.SourceNotesOn() && entry_->citations && !entry_->citations->empty();
  if (record.owners.empty() && !sources) return false;
  const FamilyGroupPageEntry* next = record.Next();
  if (next == nullptr) return true;
  // Relies on the order of the page kinds: those below kNotesPage still have family or children
  // rows to print, so the section cannot begin yet.
  if (next->kind < kNotesPage) return false;
  // If the next page opens with the first owner at offset 0, the section begins there. Any later
  // start means that the earlier part belongs on this page.
  if (next->kind == kNotesPage)
    return !(next->lineOffset == 0 && next->start == record.owners.front().owner);
  // The next page holds sources. If there are notes, they must have been printed before it, hence
  // here; without notes, the section begins here only if the next page does not start with the
  // first line of the first citation.
  if (!record.owners.empty()) return true;
  return !(next->start == 0 && next->lineOffset == 0);
}

// Draws the parents, then as many children as belong here, then notes if they start here. The
// entry's start says which parent the page opens in, 1 for the husband and 2 for the wife, and
// lineOffset gives the first row.
void CFamilyGroupGenerator::DrawFamilyPage(ReportDevice& dc, const FamilyGroupPageEntry& entry,
                                           Record& record) {
  const bool firstPage = entry.pageInRecord == 1;
  const bool prepared = firstPage && o_.includeSubmit;
  const int legendRow = prepared && o_.Legend() ? g_.R : 0;
  // y falls down the page, so adding the height of the preparer box and legend row raises the
  // lowest line that rows may reach.
  const int limit = g_.footerY + (prepared ? g_.preparedHeight + legendRow : 0);
  DrawPageNumber(dc, entry);
  const FamilyGroupPageEntry* next = record.Next();
  const int husbandRows = record.husband.Rows(), wifeRows = record.wife.Rows();
  int hFrom = 0, hTo = husbandRows, wFrom = 0, wTo = wifeRows;
  bool husbandHere = entry.start != 2;
  if (entry.start == 1) hFrom = entry.lineOffset;
  if (entry.start == 2) wFrom = entry.lineOffset;
  bool wifeHere = true;
  // The next page's start ends this one. If the husband has 12 rows and the next page opens at his
  // row 8, rows 0 to 7 are drawn here, rows 8 to 11 follow there, and the wife waits for that page
  // too.
  if (next && next->kind == kFamilyPage && next->start == 1) {
    hTo = next->lineOffset;
    wifeHere = false;
    if (hTo == 0) husbandHere = false;  // the husband's block moved to the next page
  } else if (next && next->kind == kFamilyPage && next->start == 2) {
    // An offset of 0 means that no part of the wife's block is printed here, not even her name.
    wTo = next->lineOffset;
    if (wTo == 0) wifeHere = false;
  }
  y_ = g_.formTop;
  // Counts the height taken from the page body, including the box still to be drawn at the foot,
  // so that the notes are not given that room.
  int used = prepared ? g_.preparedHeight + legendRow : 0;
  const int before = y_;
  if (husbandHere) {
    DrawBlock(dc, record.husband, hFrom, hTo, limit, 0, false);
  } else if (entry.start == 2) {
    // A page that opens in the wife's rows repeats the husband's name as a reminder. Role 0 gives
    // a full heading row without a caption.
    DrawNameRow(dc, y_, 0, record.husband.name, record.husband.rin, {}, 0, 'M', false, false);
    y_ -= g_.H;
  }
  if (wifeHere && husbandHere && hTo < husbandRows) wifeHere = false;
  if (wifeHere) DrawBlock(dc, record.wife, wFrom, wTo, limit, 0, false);
  used += before - y_;
  // Children and notes may follow only when the wife's last row is on this page, otherwise they
  // would print ahead of her remaining rows.
  const bool complete = wifeHere && wTo == wifeRows;
  const bool childrenHere = complete && !record.children.empty();
  if (childrenHere) {
    DrawChildrenHeading(dc, y_);
    y_ -= g_.H;
    used += g_.H;
    const int top = y_;
    DrawChildren(dc, entry, record, 1, 0, limit);
    used += top - y_;
  } else {
    dc.SelectPen(thick_);
    // Closes the form, since no children heading follows to supply a rule under the parents.
    Rule(dc, g_.formLeft, y_, g_.formRight, y_);
  }
  if (complete) DrawSectionBelowBlocks(dc, entry, record, used);
  DrawFoot(dc, prepared, y_);
}

void CFamilyGroupGenerator::DrawSectionBelowBlocks(ReportDevice& dc,
                                                   const FamilyGroupPageEntry& entry,
                                                   Record& record, int used) {
  if (!SectionStartsHere(entry, record)) return;
  // Turns the height left over into whole note lines. A body of 9000 with 8000 used and lines of
  // 150 gives 6. An overfull page gives 0, and DrawNotesAndSources then draws nothing.
  const int lines = std::max(0, (g_.BodyHeight() - used) / notesLine_);
  DrawNotesAndSources(dc, entry, record, lines, Section{});
}

void CFamilyGroupGenerator::DrawChildrenPage(ReportDevice& dc, const FamilyGroupPageEntry& entry,
                                             Record& record) {
  DrawContinuationHeading(dc, record, true);
  DrawPageNumber(dc, entry);
  const int top = y_;
  DrawChildren(dc, entry, record, entry.start, entry.lineOffset, g_.footerY);
  // The pass counts the children from 3H + R.
  DrawSectionBelowBlocks(dc, entry, record, 3 * g_.H + g_.R + (top - y_));
  DrawFoot(dc, false, y_);
}

void CFamilyGroupGenerator::DrawNotesPage(ReportDevice& dc, const FamilyGroupPageEntry& entry,
                                          Record& record) {
  DrawContinuationHeading(dc, record, false);
  DrawPageNumber(dc, entry);
  Section start;
  // The entry's two numbers change meaning with its kind. On a notes page they are an owner code
  // and a byte offset in that owner's text; on a sources page they are a citation index and the
  // count of its lines already printed.
  if (entry.kind == kNotesPage) {
    start.owner = entry.start;
    start.offset = entry.lineOffset;
    start.fromFirstOwner = false;
  } else {
    start.sourcesOnly = true;
    start.citation = entry.start;
    start.lineOffset = entry.lineOffset;
  }
  // Here the lines are counted from the cursor below the heading down to the footer, so the
  // heading must be drawn first.
  const int lines = (y_ - g_.footerY) / notesLine_;
  DrawNotesAndSources(dc, entry, record, lines, start);
  DrawFoot(dc, false, y_);
}

void CFamilyGroupGenerator::DrawContinuationHeading(ReportDevice& dc, const Record& record,
                                                    bool children) {
  // Repeats both parents' names on a later page and leaves y_ under the last heading, two heading
  // rows below the form's top or three when children follow.
  y_ = g_.formTop;
  DrawNameRow(dc, y_, kRoleHusband, record.husband.name, record.husband.rin, {}, 0, 'M', false, false);
  y_ -= g_.H;
  DrawNameRow(dc, y_, kRoleWife, record.wife.name, record.wife.rin, {}, 0, 'F', false, false);
  y_ -= g_.H;
  if (children) {
    DrawChildrenHeading(dc, y_);
    y_ -= g_.H;
  }
}

// Draws children from number first, counted from 1, leaving out the first child's first
// firstOffset rows. Children are numbered from 1 here but stored from 0.
void CFamilyGroupGenerator::DrawChildren(ReportDevice& dc, const FamilyGroupPageEntry& entry,
                                         Record& record, int first, int firstOffset, int limit) {
  const FamilyGroupPageEntry* next = record.Next();
  // Only a following children page sets a stopping point. Before a notes page, or on the last
  // page, the children run to the end of the list and DrawBlock's limit is what holds them in.
  const bool bounded = next && next->kind == kChildrenPage;
  const int count = static_cast<int>(record.children.size());
  for (int n = std::max(1, first); n <= count; ++n) {
    const FamilyGroupBlock& child = record.children[n - 1];
    const int from = n == first ? firstOffset : 0;
    int to = child.Rows();
    // If the next page starts at child 4, row 0, the loop stops after child 3. If it starts at
    // child 4, row 2, rows 0 and 1 of child 4 are drawn here and the next turn stops the loop.
    if (bounded && n >= next->start) {
      if (n > next->start || next->lineOffset == 0) break;
      to = next->lineOffset;
    }
    const bool direct = o_.markDirect && entry.directChild == n;
    DrawBlock(dc, child, from, to, limit, n, direct);
  }
}

void CFamilyGroupGenerator::DrawFoot(ReportDevice& dc, bool preparedBy, int contentBottom) {
  // The legend shares the foot with the preparer box only when it is switched on. The row added
  // here matches the one that DrawFamilyPage keeps free.
  const int legendRow = preparedBy && o_.Legend() ? g_.R : 0;
  if (preparedBy) {
    int top = g_.footerY + legendRow + g_.preparedHeight;
    // The box normally stands on the footer. If the content has come lower than its top, the box
    // starts under the content instead of covering it.
    if (contentBottom < top) top = contentBottom;
    DrawPreparedBox(dc, top, false);
    if (o_.Legend())
      CReportJob::DrawRelationshipLegend(&dc, g_.formLeft, g_.footerY - 10, captionData_,
                                         captionHeading_, legendFlags_, g_.formRight, 0, o_.parInd,
                                         o_.relInd);
    return;
  }
  std::string today;
  FormatToday(today);
  dc.SelectFont(data_);
  Text(dc, g_.formLeft, g_.footerY - 10, today);
  if (o_.Legend())
    CReportJob::DrawRelationshipLegend(&dc, g_.formLeft + dc.GetTextExtent(today).cx + 200,
                                       g_.footerY - 10, captionData_, captionHeading_, legendFlags_,
                                       g_.formRight, 0, o_.parInd, o_.relInd);
}

void CFamilyGroupGenerator::DrawPreparedBox(ReportDevice& dc, int top, bool blank) {
  // Three rows of R, the same height that GeometryFor keeps in preparedHeight. With blank set,
  // only the frame and captions are drawn, to be filled in by hand.
  const int R = g_.R, d = g_.labelOffset;
  dc.SelectPen(thin_);
  RectangleXY(&dc, g_.formLeft, top, g_.formRight, top - 3 * R);
  Rule(dc, g_.formLeft, top - R, g_.formRight, top - R);
  Rule(dc, g_.formLeft, top - 2 * R, g_.formRight, top - 2 * R);
  dc.SelectFont(smallCaption_);
  const int x = g_.formLeft + g_.textInset;
  Text(dc, x, top - d, S(res::kIdsPreparedBy));
  Text(dc, g_.middleX, top - d, S(res::kIdsAddress));
  Text(dc, x, top - R - d, S(res::kIdsPhone));
  Text(dc, x, top - 2 * R - d, S(res::kIdsDatePrepared));
  if (blank) return;
  CFamilyFileInfo info;
  info.ReadPreparer();
  dc.SelectFont(data_);
  // From here y is the text's baseline, so top - R + 10 puts the value 10 above the rule under its
  // row. The captions above were placed by their top edge, and the old setting is restored before
  // the brackets below.
  const unsigned align = dc.SetTextAlign(TA_BASELINE);
  const int valueX = g_.formLeft + 720, addressX = g_.middleX + 520;
  Text(dc, valueX, top - R + 10, info.GetPreparerName());
  Text(dc, addressX, top - R + 10, info.address1);
  Text(dc, valueX, top - 2 * R + 10, info.phone);
  Text(dc, addressX, top - 2 * R + 10, info.address2);
  std::string today;
  FormatToday(today);
  const bool german = Upper(plat::Profile().GetString("Options", "LanguageUI", "EN")) == "DE";
  Text(dc, valueX + (german ? 150 : 0), top - 3 * R + 10, today);
  std::string rest = info.address3;
  // The third address line and the country share the last row. The three spaces go in only if
  // there is an address to separate from the country.
  if (!info.country.empty()) rest += (rest.empty() ? "" : "   ") + info.country;
  Text(dc, addressX, top - 3 * R + 10, rest);
  dc.SetTextAlign(align);
  // Without a phone number, a pair of brackets is printed in the phone row. They stand 400 apart,
  // at formLeft + 40 and + 440 in layout 0 and at + 340 and + 740 in the others.
  if (info.phone.empty()) {
    dc.SelectFont(data_);
    const int py = top - R + (o_.layout < 2 ? c1_ : 0) - d;
    Text(dc, g_.formLeft + 40 + (o_.layout == 0 ? 0 : 300), py, "(");
    Text(dc, g_.formLeft + 740 - (o_.layout == 0 ? 300 : 0), py, ")");
  }
}

// ---- rows and blocks -----------------------------------------------------------

void CFamilyGroupGenerator::DrawNameRow(ReportDevice& dc, int top, int role,
                                        const std::string& name, std::int32_t rin,
                                        const std::vector<std::int32_t>& marks, int childNumber,
                                        char sex, bool direct, bool photoBeside,
                                        int textRight) {
  // Draws the frame, caption and name of one person row, from top down, and leaves y_ to the
  // caller. Roles up to kRoleWife get a heading row that spans the form; later ones get an
  // ordinary row that starts at sexX.
  const int height = role <= kRoleWife ? g_.H : g_.R;
  const int bottom = top - height;
  // Only a photo on the right narrows the row. One on the left has already moved the columns
  // through the geometry.
  const int right = g_.photo && !g_.photoLeft && photoBeside ? g_.photoX : g_.formRight;
  if (role == kRoleHusband || role == kRoleWife || role == 0) {
    dc.SelectPen(thick_);
    Rule(dc, g_.formLeft, top, g_.formRight, top);
  }
  dc.SelectPen(thin_);
  if (role <= kRoleWife) {
    Rule(dc, g_.formLeft, bottom, right, bottom);
    Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
    Rule(dc, g_.formRight, top, g_.formRight, bottom);
  } else {
    // The first of each pair of parents also draws its upper edge. The rows after it use the lower
    // edge of the row above.
    if (role == kRoleHusbandFather || role == kRoleWifeFather) Rule(dc, g_.sexX, top, right, top);
    Rule(dc, g_.sexX, bottom, right, bottom);
    Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
    Rule(dc, right, top, right, bottom);
  }
  const int d = g_.labelOffset;
  // The range check must come before the table lookup, since role 0 is passed for the name
  // repeated on a wife's page.
  const unsigned captionId = role >= 2 && role <= 9 ? kIdsRoleCaptions[role] : 0;
  if (captionId != 0) {
    if (role <= kRoleWife) {
      dc.SelectFont(captionBold_);
      const int x = (photoBeside && g_.photoLeft ? g_.sexX : g_.formLeft) + g_.textInset;
      Text(dc, x, top - d, S(captionId));
    } else {
      dc.SelectFont(smallCaption_);
      Text(dc, g_.sexX + g_.textInset, top - d, S(captionId));
    }
  }
  const unsigned align = dc.SetTextAlign(TA_BASELINE);
  int x = 0, baseline = 0;
  if (role == kRoleChild) {
    dc.SelectFont(child_);
    x = g_.sexX + 40;
    baseline = bottom + 30;
  } else if (role <= kRoleWife) {
    dc.SelectFont(parent_);
    // Beside a photo on the left, the caption starts near sexX and nameX lies only 220 to its
    // right. The extra 350 moves the name to 570, clear of the caption.
    x = g_.nameX + (photoBeside && g_.photoLeft ? 350 : 0);
    baseline = bottom + 30;
  } else {
    dc.SelectFont(data_);
    const bool german = Upper(plat::Profile().GetString("Options", "LanguageUI", "EN")) == "DE";
    x = g_.sexX + 900 + (german ? 300 : 0);
    baseline = bottom + 20;
  }
  // The name keeps to its cell (narrowed by a photo column or by text on its
  // right, such as the MRIN) with its citation marks after it; a name too
  // long for it is cut with a mark before its record number, which stays
  // with the codes after it.
  LogFont nameFont;
  // Remembers whichever name font was chosen above, so that it can be selected again after the
  // marks are measured and its height used to raise them.
  dc.GetFont(nameFont);
  int marksWidth = 0;
  if (!marks.empty()) {
    dc.SelectFont(citation_);
    marksWidth = dc.GetTextExtent(Marks(marks)).cx;
    dc.SelectFont(nameFont);
  }
  // A textRight of 0 means that nothing stands to the right of the name. Otherwise the nearer of
  // the two edges counts, less 40.
  const int nameRight = (textRight > 0 ? std::min(textRight, right) : right) - 40;
  std::string body = name, tail;
  if (rin > 0 && !o_.suppressRin) {
    const std::string number = "-" + std::to_string(rin);
    // Splits off the record number and what follows it. "Ann Lee-12 ABC" with number 12 becomes
    // "Ann Lee" and "-12 ABC". The search runs from the end and accepts a match only before a
    // space or the end, so "-123" is passed over. A match at position 0 is refused, because it
    // would leave no name.
    for (std::size_t at = name.rfind(number); at != std::string::npos && at > 0;
         at = name.rfind(number, at - 1)) {
      const std::size_t end = at + number.size();
      if (end == name.size() || name[end] == ' ') {
        body = name.substr(0, at);
        tail = name.substr(at);
        break;
      }
    }
  }
  const int tailWidth = tail.empty() ? 0 : dc.GetTextExtent(tail).cx;
  // Only the body is shortened. The widths of the tail and marks are taken off the room first, so
  // both still fit after it.
  std::string shown = FitTextWithEllipsis(&dc, nameRight - x - marksWidth - tailWidth, body);
  // Without room for any of the name beside its number, the whole is cut.
  shown = shown.empty() && !body.empty()
              ? FitTextWithEllipsis(&dc, nameRight - x - marksWidth, name)
              : shown + tail;
  Text(dc, x, baseline, shown);
  const int nameWidth = shown.empty() ? 0 : dc.GetTextExtent(shown).cx;
  if (!marks.empty()) {
    dc.SelectFont(citation_);
    // The font height is negative, so subtracting it raises the marks: a height of -160 lifts them
    // by 120 above the name's baseline.
    Text(dc, x + nameWidth, baseline - nameFont.height * 3 / 4, Marks(marks));
  }
  dc.SetTextAlign(align);
  if (role == kRoleChild) {
    dc.SelectFont(captionBold_);
    const std::string number = std::to_string(childNumber) + " ";
    // Centres the number in the row's height. In a row of 200 with a font height of -122, the text
    // starts 39 below the top and leaves 39 under it. It ends at the form's left edge, in the
    // margin that GeometryFor kept free.
    RightText(dc, g_.formLeft, top - (height + captionBold_.height) / 2, number);
    const std::string letter = sex == 'M'   ? S(res::kIdsMaleLetter)
                               : sex == 'F' ? S(res::kIdsFemaleLetter)
                                            : "";
    if (!letter.empty()) {
      const unsigned a = dc.SetTextAlign(TA_BASELINE);
      // Centres the letter in the narrow column between the form's edge and sexX. The X for a
      // direct child uses the same column, one row of R lower.
      const int lx = (g_.formLeft + g_.sexX - dc.GetTextExtent(letter).cx) / 2;
      Text(dc, lx, bottom + 30, letter);
      if (direct)
        Text(dc, (g_.formLeft + g_.sexX - dc.GetTextExtent("X").cx) / 2, bottom + 30 - g_.R, "X");
      dc.SetTextAlign(a);
    }
    dc.SelectPen(thin_);
    Rule(dc, g_.sexX, top, g_.sexX, bottom);
  }
}

void CFamilyGroupGenerator::DrawChildrenHeading(ReportDevice& dc, int top) {
  const int bottom = top - g_.H;
  const int right = g_.photo && !g_.photoLeft ? g_.photoX : g_.formRight;
  // The fill comes before the rules, which it would otherwise cover. It stops at a photo on the
  // right, while the lower rule still runs to the form's edge.
  FillRect(&dc, {g_.formLeft, top, right, bottom}, &shade_);
  dc.SelectPen(thick_);
  Rule(dc, g_.formLeft, top, right, top);
  dc.SelectPen(thin_);
  Rule(dc, g_.formLeft, bottom, g_.formRight, bottom);
  Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
  Rule(dc, g_.formRight, top, g_.formRight, bottom);
  dc.SelectFont(captionBold_);
  // c2_ is negative, so this lowers the text by 80, 44 or 40 for layouts 0, 1 and 2.
  const int textTop = top + 4 * c2_;
  Text(dc, g_.formLeft + 40, textTop, S(res::kIdsChildren));
  Text(dc, g_.formLeft + 80 + dc.GetTextExtent(S(res::kIdsChildren)).cx + 100, textTop,
       S(res::kIdsChildrenHint));
  if (o_.showZel) {
    Text(dc, g_.zelX + 120, textTop, S(res::kIdsZelDates));
    Text(dc, g_.templeX + 120, textTop, S(res::kIdsOrdinanceTemple));
  }
}

// Draws one row of a block in one of three ways: a person row goes to DrawNameRow, a filler gets
// its frame alone, and the others get caption, date, place and description.
void CFamilyGroupGenerator::DrawRow(ReportDevice& dc, const FamilyGroupRow& row, int top,
                                    bool photoBeside) {
  if (row.kind == FamilyGroupRow::kPerson) {
    std::string mrin;
    int mrinX = 0;
    if (row.mrin > 0) {
      dc.SelectFont(data_);
      mrin = S(res::kIdsMrin) + ": " + std::to_string(row.mrin);
      const int right = g_.photo && !g_.photoLeft && photoBeside ? g_.photoX : g_.formRight;
      // The family number is placed before the name so that the name can be cut short of it. In
      // layouts 0 and 1 it starts no further right than 60 before templeX; in layout 2 it stands
      // against the right edge.
      mrinX = o_.layout == 2 ? right - 40 - dc.GetTextExtent(mrin).cx
                             : std::min(g_.templeX - 60, right - 40 - dc.GetTextExtent(mrin).cx);
    }
    // With the 40 that DrawNameRow takes off, the name ends at least 100 before the family number.
    DrawNameRow(dc, top, row.role, row.name, row.rin, row.nameMarks, 0, 'U', false, photoBeside,
                mrinX > 0 ? mrinX - 60 : 0);
    if (!mrin.empty()) {
      dc.SelectFont(data_);
      Text(dc, mrinX, top - g_.labelOffset, mrin);
    }
    return;
  }
  const int R = g_.R, bottom = top - R;
  // With ordinance columns on, the row ends at zelX, because the area beyond belongs to
  // DrawOrdinanceBox or to the sealing cell drawn below.
  const int rowRight = o_.showZel                                   ? g_.zelX
                       : (g_.photo && !g_.photoLeft && photoBeside) ? g_.photoX
                                                                    : g_.formRight;
  dc.SelectPen(thin_);
  Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
  Rule(dc, g_.formRight, top, g_.formRight, bottom);
  Rule(dc, g_.sexX, top, g_.sexX, bottom);
  Rule(dc, g_.sexX, bottom, rowRight, bottom);
  if (o_.showZel) Rule(dc, g_.zelX, top, g_.zelX, bottom);
  if (row.kind == FamilyGroupRow::kFiller) return;
  Rule(dc, g_.dateX, top, g_.dateX, bottom);
  int placeRight = rowRight;
  if (!row.description.empty()) {
    // A description takes the right half of the space after the date column, and the place must
    // then keep to the left half.
    placeRight = (g_.dateX + rowRight) / 2;
    Rule(dc, placeRight, top, placeRight, bottom);
  }
  // The caption shares its cell with the date: a long one (a user event's
  // title) is cut with a mark so that the date keeps its room beside it,
  // and never runs past the cell over the place. The row's citation numbers
  // follow the caption in the room the two leave; those that do not fit
  // give way to a mark ("-1,2,..."), so that many citations cut neither the
  // caption nor the date.
  int dateWanted = 0;
  if (!row.date.empty()) {
    dc.SelectFont(data_);
    dateWanted = dc.GetTextExtent(row.date).cx + 80;
    if (!row.marks.date.empty()) {
      dc.SelectFont(citation_);
      // Marks on the date are allowed at most 350, here and again where the date is placed, so a
      // long list of them cannot push the date out of its cell.
      dateWanted += std::min(350, dc.GetTextExtent(Marks(row.marks.date)).cx);
    }
  }
  // A photo on the left shifts both columns alike, so the cell stays 1380 wide. A date 500 wide
  // wants 580 and leaves 800 for the caption and its marks. A very wide date still leaves them a
  // third, 460.
  const int cell = g_.dateX - 40 - (g_.sexX + 40);
  const int captionAndMarks = std::max(cell / 3, cell - dateWanted);
  dc.SelectFont(citation_);
  // A room of 0 asks for the shortest form of the marks. Taking its width off the caption's room
  // in advance means that a long caption still leaves space for at least "-1,...".
  const int leastMarks =
      row.marks.row.empty() ? 0 : dc.GetTextExtent(MarksWithin(dc, "-", row.marks.row, 0)).cx;
  dc.SelectFont(smallCaption_);
  const std::string caption =
      FitTextWithEllipsis(&dc, captionAndMarks - leastMarks, row.caption);
  const int captionWidth = dc.GetTextExtent(caption).cx;
  Text(dc, g_.sexX + 40, top - g_.labelOffset, caption);
  int rowMarksWidth = 0;
  if (!row.marks.row.empty()) {
    dc.SelectFont(citation_);
    // The marks get what the caption really left, so a short caption lets more numbers show than
    // the minimum reserved above.
    const std::string marks = MarksWithin(dc, "-", row.marks.row, captionAndMarks - captionWidth);
    rowMarksWidth = dc.GetTextExtent(marks).cx;
    Text(dc, g_.sexX + 40 + captionWidth, top - g_.labelOffset, marks);
    dc.SelectFont(smallCaption_);
  }
  if (!row.place.empty()) Text(dc, g_.dateX + 40, top - 20, S(res::kIdsPlaceFamilyGroup));
  if (!row.description.empty())
    Text(dc, placeRight + 40, top - 20,
         S(o_.showZel && rowRight == g_.zelX ? res::kIdsDescriptionShort : res::kIdsDescription));
  const unsigned align = dc.SetTextAlign(TA_BASELINE);
  const int baseline = bottom + 20;
  dc.SelectFont(citation_);
  const std::string dateMarks = Marks(row.marks.date);
  const int marksWidth = std::min(350, dateMarks.empty() ? 0 : dc.GetTextExtent(dateMarks).cx);
  dc.SelectFont(data_);
  if (!row.date.empty()) {
    // The date keeps right of the row's caption and its numbers: one too
    // long for its cell is cut with a mark, not run over the caption and the
    // form's edge.
    const int captionEnd = g_.sexX + 40 + captionWidth + rowMarksWidth;
    const int room = g_.dateX - marksWidth - captionEnd - 40;
    const std::string date = FitTextWithEllipsis(&dc, room, row.date);
    const int width = dc.GetTextExtent(date).cx;
    int inset = o_.layout == 0 ? 80 : 40;
    // The gap before the column's edge is dropped if the date needs the space, so a tight date is
    // moved right before it would touch the caption.
    if (width + inset > room) inset = 0;
    const int right = g_.dateX - inset - marksWidth;
    Text(dc, right - width, baseline, date);
    if (!dateMarks.empty()) {
      dc.SelectFont(citation_);
      Text(dc, right, baseline + R / 5, dateMarks);
      dc.SelectFont(data_);
    }
  }
  if (!row.place.empty()) {
    const int x = g_.dateX + 340;
    // As x is dateX + 340, this comes to the cell's width less 980 and two text insets. The place
    // therefore stops at least 640 short of the cell's end, and its raised marks follow in that
    // space.
    const std::string place = FitTextWithEllipsis(
        &dc, placeRight - 2 * g_.textInset - 300 + g_.dateX - 2 * x, row.place);
    Text(dc, x, baseline, place);
    if (!row.marks.place.empty()) {
      const int px = x + dc.GetTextExtent(place).cx;
      dc.SelectFont(citation_);
      Text(dc, px, baseline + R / 5, Marks(row.marks.place));
      dc.SelectFont(data_);
    }
  }
  if (!row.description.empty()) {
    // The caption was drawn in the small font, so its width must be measured in that font to find
    // where the value starts.
    dc.SelectFont(smallCaption_);
    const int x = placeRight + 80 + dc.GetTextExtent(S(res::kIdsDescription)).cx;
    dc.SelectFont(data_);
    Text(dc, x, baseline, FitTextWithEllipsis(&dc, rowRight - 40 - x, row.description));
  }
  dc.SetTextAlign(align);
  // The sealing details use the ordinance columns beside the marriage row. DrawRow ended its lower
  // rule at zelX, so the cell draws the rest of that rule itself.
  if (row.kind == FamilyGroupRow::kMarried && row.sealingCell) {
    const int right = g_.photo && !g_.photoLeft ? g_.photoX : g_.formRight;
    dc.SelectPen(thin_);
    Rule(dc, g_.zelX, bottom, right, bottom);
    Rule(dc, g_.templeX, top, g_.templeX, bottom);
    dc.SelectFont(smallCaption_);
    Text(dc, g_.zelX + 40, top - g_.labelOffset,
         S(row.mrin > 0 ? res::kIdsSealedToSpouse : res::kIdsSealSp));
    dc.SelectFont(data_);
    const unsigned a = dc.SetTextAlign(TA_BASELINE);
    // Dates of three characters or fewer are left out: "1850" prints, a three-letter remnant does
    // not. DrawOrdinanceBox applies the same test.
    if (row.sealDate.size() > 3) RightText(dc, g_.templeX - 40, baseline, row.sealDate);
    if (!row.sealTemple.empty())
      Text(dc, (g_.templeX + right - dc.GetTextExtent(row.sealTemple).cx) / 2, baseline,
           row.sealTemple);
    if (!row.sealMarks.empty()) {
      dc.SelectFont(citation_);
      Text(dc, g_.templeX - 40, baseline + R / 5, Marks(row.sealMarks));
    }
    dc.SetTextAlign(a);
  }
}

void CFamilyGroupGenerator::DrawOrdinanceBox(ReportDevice& dc, const FamilyGroupBlock& block,
                                             int top, bool heading) {
  const int R = g_.R;
  const int right = g_.photo && !g_.photoLeft ? g_.photoX : g_.formRight;
  // Each ordinance takes one row and the heading one more, so three ordinances under a heading
  // make a box of 4 * R. It must use the same R as the rows on its left to line up with them.
  const int lines = static_cast<int>(block.ordinances.size()) + (heading ? 1 : 0);
  const int bottom = top - lines * R;
  dc.SelectPen(thin_);
  // The box first: its fill would cover a heading drawn before it.
  RectangleXY(&dc, g_.zelX, top, right, bottom);
  int y = top;
  if (heading) {
    FillRect(&dc, {g_.zelX, y, right, y - R}, &shade_);
    // The shading covers the box's edges around the heading.
    Rule(dc, g_.zelX, y - R, g_.zelX, y);
    Rule(dc, g_.zelX, y, right, y);
    Rule(dc, right, y, right, y - R);
    dc.SelectFont(captionBold_);
    Text(dc, g_.zelX + 120, y + 4 * c2_ + 40, S(res::kIdsZelDates));
    Text(dc, g_.templeX + 120, y + 4 * c2_ + 40, S(res::kIdsOrdinanceTemple));
    y -= R;
  }
  Rule(dc, g_.templeX, y, g_.templeX, bottom);
  for (const FamilyGroupOrdinance& line : block.ordinances) {
    Rule(dc, g_.zelX, y, right, y);
    dc.SelectFont(smallCaption_);
    Text(dc, g_.zelX + 40, y - g_.labelOffset, line.caption);
    dc.SelectFont(data_);
    const unsigned a = dc.SetTextAlign(TA_BASELINE);
    // Works from the right: the marks end 40 before templeX, and the date then ends where the
    // marks begin.
    int dateRight = g_.templeX - 40;
    if (!line.marks.empty()) {
      dc.SelectFont(citation_);
      const std::string marks = Marks(line.marks);
      dateRight -= dc.GetTextExtent(marks).cx;
      Text(dc, dateRight, y - R + 20 + R / 5, marks);
      dc.SelectFont(data_);
    }
    if (line.date.size() > 3) RightText(dc, dateRight, y - R + 20, line.date);
    if (!line.temple.empty())
      Text(dc, (g_.templeX + right - dc.GetTextExtent(line.temple).cx) / 2, y - R + 20,
           line.temple);
    dc.SetTextAlign(a);
    y -= R;
  }
}

// Draws the rows from up to, but not including, to, moves y_ below them and returns how many were
// drawn. A block split over two pages is drawn by two calls whose ranges meet.
int CFamilyGroupGenerator::DrawBlock(ReportDevice& dc, const FamilyGroupBlock& block, int from,
                                     int to, int limit, int childNumber, bool direct) {
  const int top = y_;
  const int R = g_.R, H = g_.H;
  const bool child = block.role == kRoleChild;
  // Photo space goes only to a known person and only to the first piece of a block, so a
  // continuation does not repeat the picture.
  const bool photoBeside = g_.photo && block.rin > 0 && from == 0;
  std::string name = block.name;
  if (block.rin > 0 && o_.Legend()) {
    std::string codes;
    // Also records in legendFlags_ which codes were used, for DrawFoot to explain. The codes
    // follow the name after a space, which is what DrawNameRow looks for when it separates the
    // record number.
    CReportJob::GetRelationshipCodes(codes, legendFlags_, DatabaseRelationshipLinks(), block.rin,
                                     o_.relInd, o_.parInd, 0);
    if (!codes.empty()) name += " " + codes;
  }
  // A continued child repeats its name in a row of R; a continued spouse
  // block in its heading row.
  const int nameHeight = child && from > 0 ? R : H;
  // An unknown spouse gets the empty form's captions, so that a name can be written in by hand. An
  // unknown child still gets its numbered name row.
  if (block.rin == 0 && !child && from == 0) {
    DrawBlankNameCaptions(dc, top, block.role);
  } else {
    DrawNameRow(dc, top, child ? kRoleChild : block.role, name, block.rin,
                from == 0 ? block.nameMarks : std::vector<std::int32_t>{}, childNumber, block.sex,
                direct && from == 0, photoBeside);
  }
  // The box hangs beside the rows, directly under the name row. Spouses get the column headings;
  // children do not, since the children heading already shows them.
  if (from == 0 && o_.showZel && !block.ordinances.empty())
    DrawOrdinanceBox(dc, block, top - H, !child);
  int y = top - nameHeight;
  int drawn = 0;
  for (int r = from; r < to && r < block.Rows(); ++r) {
    // A row that would pass the limit is counted and skipped. y does not move then, so the rows
    // after it in this block are skipped as well.
    if (y - R < limit) {
      ++overflowRows_;
      continue;
    }
    DrawRow(dc, block.rows[r], y, photoBeside);
    y -= R;
    ++drawn;
  }
  if (photoBeside) DrawPhoto(dc, block, top, y);
  // A whole block takes the height the pass measured for it.
  if (from == 0 && to >= block.Rows()) {
    int height = H + block.Rows() * R;
    // The photo counts toward the height if room is reserved for everyone or this person has one.
    // For a child with H 200, R 150 and 6 rows, the rows need 1100; a photo 1400 high makes the
    // block 1400.
    if (g_.photo && block.rin > 0 && (o_.photoRsrv || block.photo)) {
      if (child)
        height = std::max(height, g_.photoHeight);
      else
        height = MeasureSpouseBlock(block, FamilyGroupRows{H, R}, o_, g_.photoHeight);
    }
    if (top - height < limit && height > top - y) {
      // The photo would pass the foot: the rows alone count.
      height = top - y;
    }
    // Takes the lower of the two positions, so the cursor never climbs back over rows already
    // drawn.
    y = std::min(y, top - height);
  }
  y_ = y;
  return drawn;
}

void CFamilyGroupGenerator::DrawPhoto(ReportDevice& dc, const FamilyGroupBlock& block, int top,
                                      int bottom) {
  const bool condensed = o_.layout == 2;
  const int side = 3, above = condensed ? 6 : 16, below = condensed ? 9 : 24;
  const int left = g_.photoLeft ? g_.formLeft : g_.photoX;
  const int right = g_.photoLeft ? g_.sexX : g_.formRight;
  // The frame reaches down to the end of the rows or to the full photo height, whichever is lower,
  // so it fills the column beside a long block.
  const int low = std::min(bottom, top - g_.photoHeight);
  Rect rect{left + side, top - above, right - side, low + below};
  const int result = DrawPictureEx(block.rin, &dc, &rect, 0, 1, nullptr, db::kIndividual);
  // A nonzero result with reserved room gets a plain rectangle with the same bounds as the
  // picture.
  if (result != 0 && o_.photoRsrv) {
    dc.SelectPen(thin_);
    RectangleXY(&dc, left + side, top - above, right - side, low + below);
  }
}

// ---- notes and sources -------------------------------------------------------

void CFamilyGroupGenerator::SideRules(ReportDevice& dc, int top, int bottom) {
  dc.SelectPen(thin_);
  Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
  Rule(dc, g_.formRight, top, g_.formRight, bottom);
}

void CFamilyGroupGenerator::DrawNotesAndSources(ReportDevice& dc, const FamilyGroupPageEntry& entry,
                                                Record& record, int lines, const Section& start) {
  // Draws notes and then sources in at most the given number of lines, picking up where start
  // says. A heading takes two lines and should have at least two of text under it, so with fewer
  // than four nothing is drawn and y_ stays put.
  if (lines < 4) return;
  const int L = notesLine_;
  const int top = y_;
  int used = 0;
  const auto lineTop = [&] { return top - used * L; };
  // Finds where a line breaks by measuring it in the note fonts. It works on notes_, whose style
  // changes as tags are passed, so lines must be measured in order and each one once.
  const FamilyGroupLineFit fit = [&](std::string_view text) {
    return FitTextLine(text, dc, g_.notesWidth, g_.notesWidth / 80, &notes_);
  };
  ReportStyleFonts styles{notes_.normal, notes_.italic, notes_.bold, std::nullopt, 0};
  const auto drawLine = [&](std::string_view line, int x, int y, std::uint8_t style) {
    const std::string text(line);
    dc.SelectFont(*notes_.FontFor(style));
    int cx = x;
    int offset = 0;
    // A line is drawn in pieces, one for each run between formatting tags, until the offset
    // returned is 0 or reaches the end. The loop body runs at least once, even for an empty line.
    do {
      offset = CReportJob::DrawTextToNextTag(this, &dc, styles, text.c_str(),
                                             static_cast<int>(text.size()), cx, y, offset);
    } while (offset > 0 && offset < static_cast<int>(text.size()));
    noteLines_.push_back(text);
  };
  // Draws the lower edge and moves y_ under the section. Any exit after something has been drawn
  // must go through here, or the foot would be placed as though the section were absent.
  const auto close = [&] {
    SideRules(dc, top, lineTop());
    dc.SelectPen(thin_);
    Rule(dc, g_.formLeft, lineTop(), g_.formRight, lineTop());
    y_ = lineTop();
  };

  bool sectionHeading = false;
  if (o_.GeneralNotesOn() && !start.sourcesOnly) {
    bool started = start.fromFirstOwner;
    for (const FamilyGroupNotesOwner& owner : record.owners) {
      int offset = 0;
      if (!started) {
        // Owners before the starting one were printed on earlier pages. The offset applies to the
        // starting owner alone; later owners begin at 0.
        if (owner.owner != start.owner) continue;
        started = true;
        offset = start.offset;
      }
      // Leaves an owner for the next page if its heading would stand with fewer than two lines of
      // text below.
      if (lines - used < 4) return close();
      const int headingTop = lineTop();
      int x = g_.formLeft + 80;
      // The word for the section appears once, on the same line as the first owner's caption.
      // Later owners start at the left edge instead.
      if (!sectionHeading) {
        dc.SelectPen(thin_);
        Rule(dc, g_.formLeft, headingTop, g_.formRight, headingTop);
        dc.SelectFont(captionHeading_);
        Text(dc, g_.formLeft + g_.textInset, headingTop - 20, S(res::kIdsNotes));
        x = g_.formLeft + g_.textInset + dc.GetTextExtent(S(res::kIdsNotes)).cx + 150;
        sectionHeading = true;
      }
      dc.SelectFont(captionHeading_);
      std::string caption;
      std::int32_t person = 0;
      if (owner.owner == kNotesOwnerMarriage) {
        caption = Upper(S(res::kIdsMarriage));
      } else if (owner.owner == kNotesOwnerHusband) {
        caption = Upper(S(res::kIdsHusband));
        person = record.people.husband;
      } else if (owner.owner == kNotesOwnerWife) {
        caption = Upper(S(res::kIdsWife));
        person = record.people.wife;
      } else {
        const int index = owner.owner - kNotesOwnerChild;
        caption = Printf(S(res::kIdsChildNumber), index + 1);
        person = index < static_cast<int>(record.people.children.size())
                     ? record.people.children[index]
                     : 0;
      }
      Text(dc, x, headingTop - 20, caption);
      int after = x + dc.GetTextExtent(caption).cx;
      if (person > 0) {
        // Names line up at formLeft + 950 unless the caption is long. A caption ending at formLeft
        // + 900 puts the dash at + 960 and the name at + 1110.
        const int dash = std::max(g_.formLeft + 800, after + 60);
        Text(dc, dash, headingTop - 20, "-");
        const int nameX = std::max(g_.formLeft + 950, dash + 150);
        // The name leaves room for "(Continued)" inside the form.
        const int continued =
            offset > 0 ? 200 + dc.GetTextExtent(S(res::kIdsContinued)).cx : 0;
        const std::string name =
            FitTextWithEllipsis(&dc, g_.formRight - 40 - continued - nameX,
                                FamilyGroupPersonName(person, o_.suppressRin));
        Text(dc, nameX, headingTop - 20, name);
        after = nameX + dc.GetTextExtent(name).cx;
      }
      if (offset > 0) Text(dc, after + 200, headingTop - 20, S(res::kIdsContinued));
      used += 2;
      SideRules(dc, headingTop, lineTop());
      const std::string_view text = owner.text;
      std::size_t pos = static_cast<std::size_t>(std::max(0, offset));
      // Each owner starts in the normal style, so a tag left open in one person's notes does not
      // run on into the next person's.
      notes_.style = kStyleNormal;
      while (pos < text.size()) {
        // The page is full in the middle of a text. The page table's entry for the next page
        // carries the offset at which it resumes.
        if (lines - used <= 0) return close();
        // Read before the line is measured, because measuring may leave notes_ in the style that
        // the following line starts with.
        const std::uint8_t style = notes_.style;
        const std::size_t end = FamilyGroupNextLine(text, pos, fit);
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        drawLine(line, g_.formLeft + 350, lineTop(), style);
        SideRules(dc, lineTop(), lineTop() - L);
        ++used;
        // Steps over the break that ended the line, so that it is not printed as an empty line of
        // its own.
        pos = FamilyGroupSkipLineBreak(text, end);
      }
    }
    // The starting owner was not among those with notes, so nothing has been drawn and there is no
    // section to close.
    if (!started) return;
  }
  const std::vector<std::int32_t>* citations = entry.citations.get();
  if (!o_.SourceNotesOn() || citations == nullptr || citations->empty()) {
    // Without sources the section ends after the notes. If no notes were printed either, there is
    // nothing to close and y_ keeps its value.
    if (sectionHeading) close();
    return;
  }
  // The sources need the same four lines as an owner's notes. Otherwise only the notes are closed
  // here.
  if (lines - used < 4) return close();
  const int headingTop = lineTop();
  dc.SelectPen(thin_);
  Rule(dc, g_.formLeft, headingTop, g_.formRight, headingTop);
  dc.SelectFont(captionHeading_);
  std::string heading = S(res::kIdsSources);
  if (start.sourcesOnly && (start.citation > 0 || start.lineOffset > 0))
    heading += " " + S(res::kIdsContinued);
  Text(dc, g_.formLeft + g_.textInset, headingTop - 20, heading);
  SideRules(dc, headingTop, headingTop - L);
  ++used;
  Rule(dc, g_.formLeft, lineTop(), g_.formRight, lineTop());
  const std::size_t first = start.sourcesOnly ? static_cast<std::size_t>(start.citation) : 0;
  for (std::size_t c = first; c < citations->size(); ++c) {
    // A missing or shorter list counts as not seen before, so the index is checked against the
    // list before it is read.
    const bool seen =
        entry.citationSeen && c < entry.citationSeen->size() && (*entry.citationSeen)[c] != 0;
    const std::string text = FamilyGroupCitationText((*citations)[c], seen, o_);
    std::size_t pos = 0;
    notes_.style = kStyleNormal;
    int skip = c == first && start.sourcesOnly ? start.lineOffset : 0;
    // Finds the resume point by breaking the text again from its start, which also brings notes_
    // to the style in force there. This matches the earlier page only if the fonts and notesWidth
    // are unchanged.
    for (; skip > 0 && pos < text.size(); --skip)
      pos = FamilyGroupSkipLineBreak(text, FamilyGroupNextLine(text, pos, fit));
    // A citation continued from the previous page does not repeat its number.
    bool numbered = start.sourcesOnly && c == first && start.lineOffset > 0;
    while (pos < text.size()) {
      if (lines - used < 1) return close();
      if (!numbered) {
        // The number ends before the text's column, however many figures
        // it has.
        dc.SelectFont(*notes_.normal);
        const std::string number = std::to_string(c + 1) + ".";
        // The number ends at formLeft + 310, 40 before the text column, and grows to the left as
        // figures are added.
        Text(dc, g_.formLeft + 350 - 40 - dc.GetTextExtent(number).cx, lineTop(), number);
        numbered = true;
      }
      const std::uint8_t style = notes_.style;
      const std::size_t end = FamilyGroupNextLine(text, pos, fit);
      std::string_view line = std::string_view(text).substr(pos, end - pos);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      drawLine(line, g_.formLeft + 350, lineTop(), style);
      SideRules(dc, lineTop(), lineTop() - L);
      ++used;
      pos = FamilyGroupSkipLineBreak(text, end);
    }
  }
  close();
}

void CFamilyGroupGenerator::DrawPrintedBy(ReportDevice& dc, int y) {
  if (Job() != nullptr) Job()->DrawPrintedByLine(&dc, g_.formLeft, y);
}

// ---- the blank form -----------------------------------------------------------

void CFamilyGroupGenerator::DrawBlankNameCaptions(ReportDevice& dc, int top, int role) {
  // Used by the blank form and also by DrawBlock for a spouse who is not on file, so a change here
  // shows in filled reports too.
  const int bottom = top - g_.H;
  dc.SelectPen(thick_);
  Rule(dc, g_.formLeft, top, g_.formRight, top);
  dc.SelectPen(thin_);
  Rule(dc, g_.formLeft, bottom, g_.formRight, bottom);
  Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
  Rule(dc, g_.formRight, top, g_.formRight, bottom);
  dc.SelectFont(captionBold_);
  Text(dc, g_.formLeft + g_.textInset, top - g_.labelOffset,
       S(role == kRoleWife ? res::kIdsWife : res::kIdsHusband));
  dc.SelectFont(smallCaption_);
  Text(dc, g_.nameX, top - g_.labelOffset, S(res::kIdsGivenNames));
  Text(dc, g_.middleX, top - g_.labelOffset,
       S(role == kRoleWife ? res::kIdsMaiden : res::kIdsLast));
  // The small font's height is negative, so adding it places the second word of a caption one
  // line, 98, below the first.
  Text(dc, g_.middleX, top - g_.labelOffset + smallCaption_.height, S(res::kIdsNameWord));
  // The box of the "See Other Marriages" note, as wide as its caption.
  const int boxLeft =
      std::min(g_.templeX, g_.formRight - 80 -
                               std::max(dc.GetTextExtent(S(res::kIdsSee)).cx,
                                        dc.GetTextExtent(S(res::kIdsOtherMarriagesQuoted)).cx));
  Rule(dc, boxLeft, top, boxLeft, bottom);
  Text(dc, boxLeft + 40, top - g_.labelOffset, S(res::kIdsSee));
  Text(dc, boxLeft + 40, top - g_.labelOffset + smallCaption_.height,
       S(res::kIdsOtherMarriagesQuoted));
}

// The husband's block has five rows under the name and the wife's four, because the marriage is
// asked for once, under the husband.
void CFamilyGroupGenerator::DrawBlankSpouseBlock(ReportDevice& dc, int role) {
  const int top = y_;
  DrawBlankNameCaptions(dc, top, role);
  int y = top - g_.H;
  const char sex = role == kRoleWife ? 'F' : 'M';
  // The wife's form of the burial caption is taken from the string right after kIdsBuried, so
  // those two strings must stay next to each other in the table.
  std::vector<std::string> captions{S(res::kIdsBorn), S(res::kIdsChristened), S(res::kIdsDied),
                                    S(sex == 'F' ? res::kIdsBuried + 1 : res::kIdsBuried)};
  if (role == kRoleHusband) captions.push_back(S(res::kIdsMarried));
  for (const std::string& caption : captions) {
    FamilyGroupRow row;
    row.caption = caption;
    DrawRow(dc, row, y, false);
    y -= g_.R;
  }
  if (o_.showZel) {
    FamilyGroupBlock box;
    // These ids load the three ordinance captions, and DrawBlankChildBlock uses the same list.
    // With the heading the box is four rows high, exactly the height of the wife's four rows.
    for (unsigned id : {4089u, 4091u, 4093u}) box.ordinances.push_back({S(id), "", "", {}});
    DrawOrdinanceBox(dc, box, top - g_.H, true);
  }
  y_ = y;
}

void CFamilyGroupGenerator::DrawBlankChildBlock(ReportDevice& dc, int number) {
  // One name row, four event rows, a spouse row and a marriage row: H + 6 * R in all, the height
  // that DrawBlankPage checks for before calling.
  const int top = y_, bottom = top - g_.H;
  dc.SelectPen(thin_);
  Rule(dc, g_.formLeft, top, g_.formRight, top);
  Rule(dc, g_.formLeft, bottom, g_.formRight, bottom);
  Rule(dc, g_.formLeft, top, g_.formLeft, bottom);
  Rule(dc, g_.formRight, top, g_.formRight, bottom);
  Rule(dc, g_.sexX, top, g_.sexX, bottom);
  dc.SelectFont(captionBold_);
  // Page 1 numbers its children 1 to 3. Page 2 passes 0, so its blocks stay unnumbered for the
  // user to fill in.
  if (number > 0)
    RightText(dc, g_.formLeft, top - (g_.H + captionBold_.height) / 2,
              std::to_string(number) + " ");
  dc.SelectFont(smallCaption_);
  Text(dc, g_.formLeft + 20, top - g_.labelOffset, S(res::kIdsSexFamilyGroup));
  Text(dc, g_.sexX + 40, top - g_.labelOffset, S(res::kIdsGiven));
  Text(dc, g_.sexX + 40, top - g_.labelOffset + smallCaption_.height, S(res::kIdsNames));
  Text(dc, g_.middleX, top - g_.labelOffset, S(res::kIdsLast));
  Text(dc, g_.middleX, top - g_.labelOffset + smallCaption_.height, S(res::kIdsNameWord));
  int y = bottom;
  const std::vector<std::string> captions{S(res::kIdsBorn), S(res::kIdsChristened),
                                          S(res::kIdsDied), S(res::kIdsBuried)};
  for (const std::string& caption : captions) {
    FamilyGroupRow row;
    row.caption = caption;
    DrawRow(dc, row, y, false);
    y -= g_.R;
  }
  FamilyGroupRow spouse;
  // With no name and no record number set, a person row shows only its caption and frame.
  spouse.kind = FamilyGroupRow::kPerson;
  spouse.role = kRoleChildSpouse;
  DrawRow(dc, spouse, y, false);
  y -= g_.R;
  FamilyGroupRow married;
  married.caption = S(res::kIdsMarried);
  DrawRow(dc, married, y, false);
  y -= g_.R;
  if (o_.showZel) {
    FamilyGroupBlock box;
    for (unsigned id : {4089u, 4091u, 4093u}) box.ordinances.push_back({S(id), "", "", {}});
    // No heading row here, since the children heading names these columns. The box starts level
    // with the first event row.
    DrawOrdinanceBox(dc, box, bottom, false);
  }
  y_ = y;
}

void CFamilyGroupGenerator::DrawBlankPage(ReportDevice& dc, int page) {
  // The blank form has three pages: the family, more children, and a sheet for other marriages and
  // notes. Another page number draws nothing.
  if (page < 1 || page > 3) return;
  DrawTitle(dc, 0);
  dc.SelectFont(smallCaption_);
  Text(dc, g_.formRight - 1000, g_.formTop + 200, S(res::kIdsPage));
  Text(dc, g_.formRight - 350, g_.formTop + 200, S(res::kIdsOfFamilyGroup));
  y_ = g_.formTop;
  if (page == 1) {
    DrawBlankSpouseBlock(dc, kRoleHusband);
    DrawBlankSpouseBlock(dc, kRoleWife);
    DrawChildrenHeading(dc, y_);
    y_ -= g_.H;
    for (int n = 1; n <= 3; ++n) DrawBlankChildBlock(dc, n);
    // The box hangs 40 below the last child and not at the footer. The line after it therefore
    // goes down by that 40, the box's three rows and a gap of 50.
    DrawPreparedBox(dc, y_ - 40, true);
    DrawPrintedBy(dc, y_ - 40 - 3 * g_.R - 50);
    return;
  }
  DrawBlankNameCaptions(dc, y_, kRoleHusband);
  y_ -= g_.H;
  DrawBlankNameCaptions(dc, y_, kRoleWife);
  y_ -= g_.H;
  if (page == 2) {
    DrawChildrenHeading(dc, y_);
    y_ -= g_.H;
    // Six blocks, or as many as the paper holds above the "Printed by" line.
    const int block = g_.H + 6 * g_.R;
    for (int n = 0; n < 6 && y_ - block - 70 - CReportJob::kPrintedByHeight >= g_.footerY; ++n)
      DrawBlankChildBlock(dc, 0);
    DrawPrintedBy(dc, y_ - 70);
    return;
  }
  const int boxTop = y_;
  // Halfway between the form's top and the footer, with the two name rows included, so the upper
  // box is shorter than the lower one by 2 * H.
  const int middle = (g_.formTop + g_.footerY) / 2;
  dc.SelectPen(thin_);
  RectangleXY(&dc, g_.formLeft, boxTop, g_.formRight, g_.footerY);
  Rule(dc, g_.formLeft, middle, g_.formRight, middle);
  dc.SelectFont(captionHeading_);
  Text(dc, g_.formLeft + g_.textInset, boxTop - 20, S(res::kIdsOtherMarriages));
  int x = g_.formLeft + g_.textInset + dc.GetTextExtent(S(res::kIdsOtherMarriages)).cx + 200;
  dc.SelectFont(smallCaption_);
  // The hint shares a line with the heading, so it is fitted to the space left before the form's
  // right edge. Its font must be selected before the fitting.
  Text(dc, x, boxTop - 20,
       FitTextToWidth(&dc, {x, boxTop, g_.formRight - 40, boxTop - 200},
                      S(res::kIdsOtherMarriagesHint)));
  dc.SelectFont(captionHeading_);
  Text(dc, g_.formLeft + g_.textInset, middle - 20, S(res::kIdsNotesAndSources));
  x = g_.formLeft + g_.textInset + dc.GetTextExtent(S(res::kIdsNotesAndSources)).cx + 200;
  dc.SelectFont(smallCaption_);
  Text(dc, x, middle - 20, S(res::kIdsFurtherInformation));
  DrawPrintedBy(dc, g_.footerY - 50);
}

}  // namespace rpt
