/*
 * Draws the pages of the Individual Summary and holds the entry points that paginate, clean up and
 * create its generator. The pass leaves one entry per page; for printing, the entry's individual
 * is laid out again with the same setup, and the items of the wanted page are drawn by kind. This
 * works only if pass and printing use equal options and device measures, since the page breaks are
 * worked out twice. The drawing helpers share the device's selected font, and the footnote numbers
 * shown on a page gather in numbers_.
 */
#include "IndividualSummaryGenerator.h"
#include "IndividualSummaryRun.h"

#include <algorithm>
#include <cstdio>

#include "CalendarMonth.h"
#include "ChartBox.h"
#include "CitationNumbers.h"
#include "CitationRecord.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyLinkRecord.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "RecordAccess.h"
#include "ReportKinds.h"
#include "ReportTitle.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SummaryText.h"
#include "TextMeasure.h"
#include "TextRoutines.h"
#include "TimeStamp.h"
#include "UserEventRecord.h"

namespace rpt {

namespace {

std::string S(unsigned id) { return res::LoadString(id); }

LogFont Arial(int height, int weight) {
  LogFont f;
  f.face = S(res::kIdsArial);
  f.height = height;
  f.weight = weight;
  return f;
}

// An unknown code gives an empty string, which Text then leaves undrawn.
std::string RelationshipWord(char code) {
  switch (code) {
    case 'a':
      return S(res::kIdsAdopted);
    case 'b':
      return S(res::kIdsBiological);
    case 'c':
      return S(res::kIdsChallenged);
    case 'd':
      return S(res::kIdsDisproved);
    case 'g':
      return S(res::kIdsGuardian);
    case 's':
      return S(res::kIdsSealing);
    default:
      return {};
  }
}

// A stamp of 0 means that no date is held; it gives an empty text instead of being formatted as a
// date.
std::string StampDate(std::int32_t stamp) {
  if (stamp == 0) return {};
  return FormatTimeAsDate(StampToTime(stamp));
}

}  // namespace

// Adds the blanks between the parts where they are missing. "Summary for", "Ann" and "draft"
// become "Summary for Ann draft"; without the name they become "Summary for draft", the one blank
// coming from the prefix.
std::string JoinSummaryTitle(const std::string& prefix, const std::string& name, bool useName,
                             const std::string& suffix) {
  std::string p = prefix;
  std::string s = suffix;
  if ((useName || !suffix.empty()) && !p.empty() && p.back() != ' ') p += ' ';
  if (useName && !s.empty() && s.front() != ' ') s.insert(s.begin(), ' ');
  return p + (useName ? name : std::string()) + s;
}

// Both the pass and PrintSummaryPage build their setup here, so that page size and line height
// agree and the pages break at the same items. With a family group band the usable height shrinks
// by that band.
SummaryWalkSetup MakeSummaryWalkSetup(ReportDevice* dc, const IndividualSummaryOptions& options) {
  SummaryWalkSetup setup;
  setup.dc = dc;
  setup.options = options;
  PrintableArea area;
  if (dc != nullptr)
    GetPrintableMargins(*dc, options.pageLM, options.pageTM, options.pageRM, options.pageBM, area,
                        false);
  setup.pageWidth = area.width;
  setup.pageHeight = area.height - (options.familyGroupBand ? kSummaryFamilyGroupBand : 0);
  const LogFont body = SummaryBodyFont(options);
  // At least 1, so that a layout stepping by line height always moves on.
  setup.lineHeight = std::max(1, SummaryLineHeight(body));
  setup.photoBand = SummaryPhotoBand(options);
  setup.topBand = kSummaryTopBand;
  setup.reservePhoto = options.photoReserve;
  return setup;
}

CIndividualSummaryGenerator::CIndividualSummaryGenerator(const IndividualSummaryOptions& options)
    : options_(options) {}

// Fills the fonts the drawing methods use, so it has to run before the first page is drawn. It
// also sets the shared style fonts to this report's body font and back to the normal style, so
// nothing is carried over from earlier text.
void CIndividualSummaryGenerator::CreateSummaryFonts(ReportDevice*) {
  titleFont_ = Arial(180, 600);
  sectionFont_ = Arial(150, 600);
  columnFont_ = Arial(130, 500);
  numberFont_ = Arial(86, 500);
  bodyFont_ = SummaryBodyFont(options_);
  const CStyleFontSet style = SummaryStyleFonts(bodyFont_);
  boldFont_ = *style.bold;
  italicFont_ = *style.italic;
  StyleFonts() = style;
  StyleFonts().small = numberFont_;
  StyleFonts().style = kStyleNormal;
}

int CIndividualSummaryGenerator::PrintPage(CReportJob& job, CPrintInfo* info) {
  if (info == nullptr) return 0;
  return PrintSummaryPage(job.DC(), info->currentPage, info->currentPage >= info->maxPage);
}

// In print state 4 the paginated pages are kept; in the other states they are cleaned up here,
// before the RTF document is finished.
void CIndividualSummaryGenerator::EndSummaryPrinting(ReportDevice* dc, CPrintInfo* info) {
  if (CurrentReportRunState().printState != 4) CleanupIndividualSummaryPages();
  FinishRTFDocument(dc, info);
}

// Leaves its font selected on the device. Code that measures after a call has to select the font
// it needs first, which is why columnFont_ is selected so often below. Empty text changes neither
// the font nor the noted depth.
void CIndividualSummaryGenerator::Text(ReportDevice* dc, const LogFont& font, int x, int y,
                                       const std::string& text) {
  if (text.empty()) return;
  dc->SelectFont(font);
  TextOutString(dc, x, y, text);
  Note(y - dc->GetTextExtent(text).cy);
}

void CIndividualSummaryGenerator::FramePhoto(ReportDevice* dc, const Rect& rect) {
  // Hollow, so that the frame leaves the picture visible.
  const LogBrush previous = dc->SelectBrush({0, true});
  Rectangle(dc, rect);
  dc->SelectBrush(previous);
}

// Draws with the pen the device has at the time and notes y as used.
void CIndividualSummaryGenerator::Rule(ReportDevice* dc, int left, int right, int y) {
  MoveTo(dc, left, y);
  LineTo(dc, right, y);
  Note(y);
}

void CIndividualSummaryGenerator::DoubleRule(ReportDevice* dc, const Frame& f, int y) {
  Rule(dc, f.left, f.right, y + 20);
  Rule(dc, f.left, f.right, y);
}

// Gives an empty string for a missing or unreadable person. With a width above 0 the name is
// condensed and a cut is marked; with 0 or less it comes whole. Widths depend on the selected
// font, so the caller selects the drawing font first.
std::string CIndividualSummaryGenerator::PersonName(std::int32_t rin, ReportDevice* dc,
                                                    int width) const {
  if (rin <= 0) return {};
  CIndividualRecord record;
  if (family::Read(record, rin) != 1) return {};
  const CIndividualNode node(record, 0, 0, 0, nullptr);
  const DeviceTextMeasure measure(dc);
  const std::string fitted = node.FormatName(options_.suppressRin ? 0 : 1,
                                             CIndividualNode::kMaxNameChars, width,
                                             width > 0 ? &measure : nullptr);
  // A name cut short shows the cut.
  const std::string tail = options_.suppressRin ? std::string() : "-" + std::to_string(rin);
  return width > 0 ? MarkCutName(dc, width, fitted, record.GetName(0, false, 1, false), tail)
                   : fitted;
}

// Turns the citations of one event or record into the footnote numbers of this individual. The
// letter tells which kind of owner the number refers to, so it has to match: an individual's RIN
// for a birth, an MRIN for a marriage. The result is empty when sources are off, the owner is
// missing or the entry holds no citations.
std::vector<std::int32_t> CIndividualSummaryGenerator::NumbersOf(char letter, std::int32_t owner,
                                                                 const SummaryPageEntry& entry) {
  std::vector<std::int32_t> numbers;
  if (!options_.sources || owner <= 0 || !entry.citations) return numbers;
  std::vector<std::int32_t> list;
  DbGetRinList(list, db::kCitation, owner, letter);
  for (std::int32_t c : list) {
    const int n = SummaryFootnoteNumber(c, *entry.citations);
    // A citation without a footnote number of its own is passed over, and the others are kept in
    // rising order.
    if (n > 0) InsertSortedNumber(n, numbers);
  }
  return numbers;
}

namespace {
// Footnote numbers as printed: "1,4,7".
std::string MarksText(const std::vector<std::int32_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    text += std::to_string(numbers[i]) + (i + 1 < numbers.size() ? "," : "");
  return text;
}
}  // namespace

// Draws the numbers in small type, raised above the line, and answers the x after them. They are
// also added to numbers_, the record of what this page cites. Without numbers x comes back
// unchanged.
int CIndividualSummaryGenerator::DrawMarks(ReportDevice* dc, int x, int y,
                                           std::vector<std::int32_t> numbers) {
  if (numbers.empty()) return x;
  const std::string text = MarksText(numbers);
  numbers_.insert(numbers_.end(), numbers.begin(), numbers.end());
  dc->SelectFont(columnFont_);
  // A quarter of a column-font digit. It is added because y grows upward.
  const int raise = dc->GetTextExtent("0").cy / 4;
  Text(dc, numberFont_, x, y + raise, text);
  return x + dc->GetTextExtent(text).cx;
}

// Measures in the column font of 130 although the marks are drawn at 86, so the room kept for them
// is generous.
int CIndividualSummaryGenerator::MarksWidth(ReportDevice* dc,
                                            const std::vector<std::int32_t>& numbers) const {
  if (numbers.empty()) return 0;
  dc->SelectFont(columnFont_);
  return dc->GetTextExtent(MarksText(numbers)).cx;
}

// Centres the text between the margins; the width has to be measured in the section font, hence
// the selection before it.
void CIndividualSummaryGenerator::DrawHeading(ReportDevice* dc, const Frame& f, int y,
                                              const std::string& text) {
  dc->SelectFont(sectionFont_);
  const int w = dc->GetTextExtent(text).cx;
  Text(dc, sectionFont_, f.left + (f.width - w) / 2, y, text);
}

// Draws one page on its own, without relying on the page before it. A page without a matching
// entry, or with an unreadable individual, gets an error line and still ends its RTF page, so that
// the pages after it stay in step.
int CIndividualSummaryGenerator::PrintSummaryPage(ReportDevice* dc, int page, bool lastPage) {
  if (dc == nullptr) return 0;
  numbers_.clear();
  lowest_ = 0;
  const LogFont previous = dc->SelectFont(columnFont_);
  const SummaryWalkSetup setup = MakeSummaryWalkSetup(dc, options_);
  SetPageMargins(dc, {options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM});
  PrintableArea area;
  GetPrintableMargins(*dc, options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM, area,
                      false);
  Frame f;
  f.left = area.left;
  f.top = -area.top;
  f.width = area.width;
  f.right = f.left + f.width;
  // Uses the setup's height, which already leaves out the family group band, and not the full
  // printable area.
  f.bottom = f.top - setup.pageHeight;
  // With left 400 and width 7700 this gives third 2966, so places start at 3316, the dates centre
  // on 2413, descriptions start at 5808 and motherX is 4450.
  f.third = f.left + f.width / 3;
  f.dateCentre = ((f.third + 350) + (f.left + 1110)) / 2;
  f.placeX = f.third + 350;
  f.descX = (f.third + f.right + 550) / 2;
  f.motherX = (f.right + f.left) / 2 + 200;
  f.nameX = options_.suppressRin ? f.left : f.left + 600;
  f.span = (options_.showZel ? f.right - 1400 : f.right) - f.nameX;
  // The marriage columns are fractions of the room right of nameX. With RINs and the sealing
  // column shown on that page, span is 6700 - 1000 = 5700, so the date column starts at 3083 and
  // the next one at 4597.
  f.marriageDateX = f.nameX + f.span * 2200 / 6020;
  f.sealX = f.marriageDateX + f.span * 1600 / 6020;
  f.lineStep = -setup.lineHeight;
  lowest_ = f.top;

  // The cast gives null both for a page without an entry and for an entry of another report, so
  // one test covers the two.
  auto* entry = dynamic_cast<SummaryPageEntry*>(FindPageEntryByPage(Paginator(), page));
  CIndividualRecord record;
  if (entry == nullptr || family::Read(record, entry->key) != 1) {
    Text(dc, columnFont_, 0, 0,
         S(res::kIdsSystemErrorSummary) + ":  " + S(res::kIdsUnableToPrintSummary));
    dc->SelectFont(previous);
    if (IsRTFMode() && !lastPage) EndRTFPage();
    return 1;
  }
  // The page's number within its individual.
  int first = page;
  // Walks back while the pages belong to the same individual. If pages 3 to 5 belong to one
  // person, page 4 finds first 3 and becomes that person's page 2.
  while (first > 1) {
    PageEntry* before = FindPageEntryByPage(Paginator(), first - 1);
    if (before == nullptr || before->key != entry->key) break;
    --first;
  }
  const int index = page - first + 1;
  // The entry's citations and repeat flags come from the pass; with them the second layout gives
  // the same footnote numbers and repeats.
  const SummaryLayout layout = LayOutIndividualSummary(
      entry->key, setup, index, entry->citations.get(), entry->repeatFlags.get());
  if (static_cast<int>(layout.pages.size()) >= index) lastStart_ = layout.pages[index - 1];

  // The node is counted by reference and released after the last item. A return added in between
  // would have to release it as well.
  CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
  node->AddRef();
  // DrawTitle moves this down when a photo needs more room; the header line and its two rules hang
  // below it.
  int band = f.top - 330;
  DrawTitle(dc, f, *node, entry->part == kSummaryStart, band);

  // Header line below the title band.
  Text(dc, columnFont_, f.left, band - 140, GetTodayString());
  char pageText[64];
  std::snprintf(pageText, sizeof pageText, "%s  %d", S(res::kIdsPage).c_str(), page);
  dc->SelectFont(columnFont_);
  Text(dc, columnFont_, f.right - dc->GetTextExtent(pageText).cx, band - 120, pageText);
  Rule(dc, f.left, f.right, band - 295);
  Rule(dc, f.left, f.right, band - 315);

  // The items carry their own positions, so drawing one does not depend on where the one before it
  // ended.
  for (const SummaryItem& item : layout.items) DrawItem(dc, f, item, record, *node, *entry);

  node->Release();
  dc->SelectFont(previous);
  if (IsRTFMode() && !lastPage) EndRTFPage();
  return 1;
}

// Draws the title in one of three forms: alone, above a centred photo, or in two lines beside a
// photo. It returns the lower edge of the title band in bandBottom and remembers where the title
// ended, so that the individual's footnote numbers can follow it.
void CIndividualSummaryGenerator::DrawTitle(ReportDevice* dc, const Frame& f,
                                            const CIndividualNode& node, bool firstPage,
                                            int& bandBottom) {
  const std::int32_t rin = node.GetRin();
  const int suffixKind = TitleSuffixKind(options_.suppressRin);
  const DeviceTextMeasure measure(dc);
  const auto name = [&](int room) { return TitlePersonName(rin, suffixKind, room, &measure); };
  std::string title =
      JoinSummaryTitle(options_.titlePrefix, name(-1), options_.useName, options_.titleSuffix);
  // With photoReserve the space is kept even when there is no photo, and the empty place is
  // framed. Later pages of the individual have no photo.
  const bool photo = firstPage && options_.photoOpt &&
                     (DbHasDefaultPhoto(rin, db::kIndividual) != 0 || options_.photoReserve);
  dc->SelectFont(titleFont_);
  int titleEnd = 0;
  int titleY = f.top;
  // A centred title keeps within the margins: in one longer than the line
  // the name is condensed (beside a photo, until its two lines fit).
  const std::string fullTitle = title;
  const auto join = [this](const std::string& shown) {
    return JoinSummaryTitle(options_.titlePrefix, shown, options_.useName, options_.titleSuffix);
  };
  // Beside a photo the title is left whole here, since it is first split in half and fitted line
  // by line below.
  if (!photo || options_.photoPlace == 1) title = FitTitle(dc, f.width, name, join);
  if (!photo) {
    const int w = dc->GetTextExtent(title).cx;
    Text(dc, titleFont_, f.left + (f.width - w) / 2, f.top, title);
    titleEnd = f.left + (f.width + w) / 2;
    bandBottom = f.top - 330;
  } else if (options_.photoPlace == 1) {
    const int w = dc->GetTextExtent(title).cx;
    Text(dc, titleFont_, f.left + (f.width - w) / 2, f.top, title);
    titleEnd = f.left + (f.width + w) / 2;
    Rect rect{f.left + (f.width - options_.photoX) / 2, f.top - 300,
              f.left + (f.width + options_.photoX) / 2, f.top - 300 - options_.photoY};
    // An answer of 0 means no picture was drawn, so the reserved rectangle gets a frame instead.
    if (DrawPictureEx(rin, dc, &rect, 0, 3, nullptr, db::kIndividual) == 0) FramePhoto(dc, rect);
    Note(f.top - 300 - options_.photoY);
    bandBottom = f.top - options_.photoY - 300;
  } else {
    // Two lines beside the photo: the name is condensed until both halves
    // fit; what is still too wide is cut with a mark.
    const int lineRoom = f.width - std::min(std::max(options_.photoX, 0), f.width / 3) - 50;
    std::string line1, line2;
    SplitTextInHalf(fullTitle, line1, line2);
    const auto tooWide = [&] {
      return std::max(dc->GetTextExtent(line1).cx, dc->GetTextExtent(line2).cx) > lineRoom;
    };
    // Starts with the room of two full lines and takes off a tenth each time, 12300 and then 11070
    // in that example. Halves are rarely equal, so one may still be too wide; after 8 tries the
    // ellipsis settles it.
    for (int room = 2 * lineRoom, tries = 0; tries < 8 && tooWide(); room = room * 9 / 10, ++tries)
      SplitTextInHalf(FitTitle(dc, room, name, join), line1, line2);
    line1 = FitTextWithEllipsis(dc, lineRoom, line1);
    line2 = FitTextWithEllipsis(dc, lineRoom, line2);
    const int w1 = dc->GetTextExtent(line1).cx, w2 = dc->GetTextExtent(line2).cx;
    int width = options_.photoX, height = options_.photoY;
    const int room = f.width - std::max(w1, w2) - 50;
    // The photo gives way to the title and keeps its shape. With 2650 left beside the text, a
    // photo of 3000 by 3600 becomes 2650 by 3180. The height has to be worked out first, while
    // width still holds the old value.
    if (room < width && width > 0) {
      height = height * std::max(room, 0) / width;
      width = std::max(room, 0);
    }
    const bool left = options_.photoPlace == 0;
    Rect rect = left ? Rect{f.left, f.top, f.left + width, f.top - height}
                     : Rect{f.right - width, f.top, f.right, f.top - height};
    int x1, x2;
    if (left) {
      // Each line is centred on its own in the space between the photo, with a gap of 50, and the
      // far margin.
      x1 = (width + f.right + f.left - w1 + 50) / 2;
      x2 = (width + f.right + f.left - w2 + 50) / 2;
    } else {
      x1 = (f.right + f.left - w1 - width - 50) / 2;
      x2 = (f.right + f.left - w2 - width - 50) / 2;
    }
    Text(dc, titleFont_, x1, f.top, line1);
    Text(dc, titleFont_, x2, f.top - 200, line2);
    // The footnote numbers follow the last line that has text, which is the first one when the
    // split left the second empty.
    titleEnd = line2.empty() ? x1 + w1 : x2 + w2;
    titleY = line2.empty() ? f.top : f.top - 200;
    if (DrawPictureEx(rin, dc, &rect, 0, left ? 5 : 6, nullptr, db::kIndividual) == 0)
      FramePhoto(dc, rect);
    Note(f.top - height);
    // At least 400, so that a low photo does not let the header line run into the second title
    // line, which starts 200 down in type 180 high.
    bandBottom = f.top - std::max(height, 400);
  }
  // The individual's own citations, after the title on the first page.
  if (firstPage && options_.sources) {
    const auto* entry =
        dynamic_cast<const SummaryPageEntry*>(FindPageEntry(Paginator(), node.GetRin()));
    if (entry != nullptr) {
      std::vector<std::int32_t> list;
      DbGetRinList(list, db::kCitation, rin, db::kOwnerIndividual);
      std::string marks;
      dc->SelectFont(numberFont_);
      // The numbers are joined in the order of the citation list and are not sorted as in
      // NumbersOf. Citations without a footnote number are passed over.
      for (std::int32_t c : list) {
        const int n = SummaryFootnoteNumber(c, *entry->citations);
        if (n <= 0) continue;
        marks += (marks.empty() ? "" : ",") + std::to_string(n);
        numbers_.push_back(n);
      }
      Text(dc, numberFont_, titleEnd, titleY, marks);
    }
  }
}

// Draws one item of the layout. The offsets used here for rules and column headings have to stay
// within the height the layout keeps for that kind of item, or the next item would be drawn over
// them.
void CIndividualSummaryGenerator::DrawItem(ReportDevice* dc, const Frame& f,
                                           const SummaryItem& item, const CIndividualRecord& record,
                                           const CIndividualNode& node,
                                           const SummaryPageEntry& entry) {
  const int y = f.top + item.y;
  switch (item.kind) {
    case SummaryItemKind::kEventHeadings: {
      Text(dc, columnFont_, f.left, y, S(res::kIdsEvent));
      dc->SelectFont(columnFont_);
      const std::string dates = S(res::kIdsDates);
      Text(dc, columnFont_, f.dateCentre - dc->GetTextExtent(dates).cx / 2, y, dates);
      Text(dc, columnFont_, f.placeX, y, S(res::kIdsPlace));
      Text(dc, columnFont_, f.descX, y, S(res::kIdsDescription));
      Rule(dc, f.left, f.right, y - 170);
      break;
    }
    case SummaryItemKind::kEventRow:
      DrawSummaryEventRow(dc, f, item.row, item.number, y, record, node, entry);
      break;
    case SummaryItemKind::kOrdinanceRule:
      // A continued part starts without the rule that sets the ordinances off from the events
      // above.
      if (!item.continued) Rule(dc, f.left, f.right, y);
      break;
    case SummaryItemKind::kDoubleRule:
      DoubleRule(dc, f, y);
      break;
    case SummaryItemKind::kNames:
      DrawNames(dc, f, y, record, node);
      break;
    case SummaryItemKind::kDescriptionLine:
      dc->SelectFont(bodyFont_);
      TabbedTextOutString(dc, f.left, y, item.text, 0, nullptr, 0);
      Note(y - dc->GetTextExtent(item.text).cy);
      break;
    case SummaryItemKind::kContactHeading:
      Text(dc, columnFont_, f.left, y, S(res::kIdsContact) + ":");
      break;
    case SummaryItemKind::kContactLine:
      Text(dc, columnFont_, f.left, y, item.text);
      break;
    case SummaryItemKind::kParentsHeading: {
      DrawHeading(dc, f, y, S(res::kIdsParents));
      Rule(dc, f.left, f.right, y - 170);
      if (!options_.suppressRin) Text(dc, columnFont_, f.left, y - 255, S(res::kIdsMrin));
      Text(dc, columnFont_, f.nameX, y - 255, S(res::kIdsFather));
      // The shift of 300 makes room for the MRIN column, and the relationship column moves the
      // other way. DrawSummaryParentRow works out the same positions, so both have to change
      // together.
      const int motherX = f.motherX + (options_.suppressRin ? 0 : 300);
      if (options_.relInd) {
        Text(dc, columnFont_, f.motherX - (options_.suppressRin ? 850 : 1150), y - 255,
             S(res::kIdsRelationship));
        Text(dc, columnFont_, f.right - 750, y - 255, S(res::kIdsRelationship));
      }
      Text(dc, columnFont_, motherX, y - 255, S(res::kIdsMother));
      Rule(dc, f.left, f.right, y - 467);
      break;
    }
    case SummaryItemKind::kParentRow:
      DrawSummaryParentRow(dc, f, item.number, y);
      break;
    case SummaryItemKind::kMarriagesHeading: {
      std::string heading = S(res::kIdsMarriages);
      if (item.continued) heading += " " + S(res::kIdsContinuedSummary);
      DrawHeading(dc, f, y, heading);
      Rule(dc, f.left, f.right, y - 170);
      if (!options_.suppressRin) Text(dc, columnFont_, f.left, y - 255, S(res::kIdsMrin));
      Text(dc, columnFont_, f.nameX, y - 255, S(res::kIdsSpouse));
      Text(dc, columnFont_, f.marriageDateX + 420, y - 255, S(res::kIdsMarriageDatePlace));
      if (options_.showZel)
        Text(dc, columnFont_, f.right - 1400 + 130, y - 255, S(res::kIdsSealedDatePlace));
      Rule(dc, f.left, f.right, y - 467);
      break;
    }
    case SummaryItemKind::kMarriageRow:
      DrawMarriageRow(dc, f, item.number, record.numbers[CIndividualRecord::kRin], y, entry);
      // The individual's own RIN goes along so that the row can tell which partner is the spouse.
      break;
    case SummaryItemKind::kNotesHeading:
      DrawNotesHeading(dc, f, y, res::kIdsNotesSummary, item.continued);
      break;
    case SummaryItemKind::kNotesLine:
      DrawTaggedLine(dc, f.left, y, item.text, item.style);
      break;
    case SummaryItemKind::kSourcesHeading:
      DrawNotesHeading(dc, f, y, res::kIdsSourcesSummary, item.continued);
      break;
    case SummaryItemKind::kSourceLine: {
      const int shown = item.number + 1;
      char prefix[24];
      // Numbers below 10 are measured with a second digit, 5 as "15. ", so that the text of
      // sources 1 to 99 starts at about the same place.
      std::snprintf(prefix, sizeof prefix, "%d. ", shown < 10 ? shown + 10 : shown);
      dc->SelectFont(bodyFont_);
      const int indent = dc->GetTextExtent(prefix).cx;
      // The number stands before the first line of a source; its further lines are only indented.
      // The number is recorded once for the same reason.
      if (item.row == 0) {
        Text(dc, bodyFont_, f.left, y, std::to_string(shown) + ". ");
        numbers_.push_back(shown);
      }
      DrawTaggedLine(dc, f.left + indent, y, item.text, item.style);
      break;
    }
  }
}

void CIndividualSummaryGenerator::DrawNotesHeading(ReportDevice* dc, const Frame& f, int y,
                                                   unsigned id, bool continued) {
  std::string heading = S(id);
  if (continued) heading += " " + S(res::kIdsContinuedSummary);
  DrawHeading(dc, f, y, heading);
  const int lh = -f.lineStep;
  // The rule lies one and a half line heights below the heading's top: with a line height of 150
  // at y - 225. lineStep is negative, so it is turned round first.
  Rule(dc, f.left, f.right, y - 2 * lh + lh / 2);
}

// Draws a line that may hold style tags. The style passed in is the one in force at the line's
// start, so bold or italic opened on an earlier line carries on here.
void CIndividualSummaryGenerator::DrawTaggedLine(ReportDevice* dc, int x, int y,
                                                 const std::string& text, std::uint8_t style) {
  ReportStyleFonts fonts;
  fonts.normal = bodyFont_;
  fonts.italic = italicFont_;
  fonts.bold = boldFont_;
  const LogFont& start = style == kStyleItalic ? italicFont_
                         : style == kStyleBold ? boldFont_
                                               : bodyFont_;
  dc->SelectFont(start);
  std::string line = text;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // Each call draws up to the next tag and answers the offset to go on from; an answer of 0 or
  // less ends the line. The loop runs once even for an empty line.
  int offset = 0;
  int cx = x;
  do {
    offset = CReportJob::DrawTextToNextTag(this, dc, fonts, line.c_str(),
                                           static_cast<int>(line.size()), cx, y, offset);
  } while (offset > 0);
  Note(y - dc->GetTextExtent("X").cy);
}

// First gathers label, date, place, description and footnote numbers for the kind of row, then
// fits them into the columns. An unknown kind or an unreadable user event draws nothing, and its
// line stays blank.
void CIndividualSummaryGenerator::DrawSummaryEventRow(ReportDevice* dc, const Frame& f, int kind,
                                                      std::int32_t userEvent, int y,
                                                      const CIndividualRecord& record,
                                                      const CIndividualNode& node,
                                                      const SummaryPageEntry& entry) {
  const std::int32_t rin = record.numbers[CIndividualRecord::kRin];
  const bool female = record.sex == 'F';
  std::string label, date, place, description;
  std::vector<std::int32_t> marks;
  auto fromEvent = [&](const CEventValue& v, char letter) {
    date = v.date.ToString();
    place = JoinPlaceParts(v.place);
    marks = NumbersOf(letter, rin, entry);
  };
  // For an ordinance the place column shows the temple code. The owner is passed in because the
  // sealing to parents is cited through another record.
  auto fromOrdinance = [&](const COrdinanceValue& v, char letter, std::int32_t owner) {
    date = v.date.ToString();
    place = v.templeCode;
    marks = NumbersOf(letter, owner, entry);
  };
  switch (kind) {
    case 1:
      label = S(res::kIdsBorn);
      fromEvent(record.birth, db::kOwnerBirth);
      break;
    case 2: {
      label = S(res::kIdsChristenedSummary);
      const std::int32_t type = record.numbers[CIndividualRecord::kChristeningType];
      CEventTypeRecord typeRecord;
      // A christening may have an event type of its own, whose title replaces the usual label. An
      // empty title or a missing type keeps the label.
      if (type > 0 && DbGetRecord(type, db::kEventType, &typeRecord) && !typeRecord.title.empty())
        label = typeRecord.title;
      fromEvent(record.christening, db::kOwnerChristening);
      break;
    }
    case 3:
      label = S(res::kIdsDied);
      fromEvent(record.death, db::kOwnerDeath);
      node.GetDetailText(1, description);
      break;
    case 4:
      label = S(female ? res::kIdsBuriedFemaleSummary : res::kIdsBuriedSummary);
      fromEvent(record.burial, db::kOwnerBurial);
      break;
    case 5: {
      CUserEventRecord event;
      if (family::Read(event, userEvent) != 1) return;
      label = event.GetLabel();
      date = event.GetDateString();
      std::unique_ptr<CEventTypeRecord> type;
      event.GetEventType(&type);
      // Only a type of dateKind 2 with a second date set is shown as a range, the two dates joined
      // by " - ".
      if (type && type->dateKind == 2 && event.GetSecondDate()->IsSet())
        date += " - " + event.GetSecondDateString();
      place = event.GetPlace();
      description = event.GetDescription();
      marks = NumbersOf(db::kOwnerIndividualUserEvent, userEvent, entry);
      break;
    }
    case 6:
      // The baptism row shows the baptism itself.
      label = S(female ? res::kIdsBaptizedFemale : res::kIdsBaptized);
      fromOrdinance(record.baptism, db::kOwnerBaptism, rin);
      break;
    case 7:
      label = S(res::kIdsEndowed);
      fromOrdinance(record.endowment, db::kOwnerEndowment, rin);
      break;
    case 8:
      label = S(res::kIdsSealPar);
      // Citations of this sealing belong to the family link record, so its number is the owner and
      // not the individual's RIN.
      fromOrdinance(record.sealingToParents, db::kOwnerFamilyLink,
                    record.numbers[CIndividualRecord::kParentLink]);
      break;
    default:
      return;
  }
  // Label, date and place keep to their columns. The date ends 200 before
  // the place column and takes the room the label leaves it; the label keeps
  // at least the room left of the date column. What does not fit is cut
  // with a mark, so a long label never hides the date.
  dc->SelectFont(columnFont_);
  const int space = dc->GetTextExtent(" ").cx;
  const int marksWidth = MarksWidth(dc, marks);
  const int dateEnd = f.placeX - 200;
  // A date column centred on dateCentre and ending at dateEnd would start at 2 * 2413 - 3116 =
  // 1710 on the page with left 400. The label is assured the room up to there, 1310 less a blank.
  const int labelColumn = std::max(0, 2 * f.dateCentre - dateEnd - space - f.left);
  std::string shownDate;
  // Without a date the label may run on to the end of the date column.
  int dateStart = dateEnd;
  if (!date.empty()) {
    const int labelTakes = std::min(dc->GetTextExtent(label).cx + marksWidth, labelColumn);
    shownDate = FitTextWithEllipsis(dc, dateEnd - f.left - labelTakes - space, date);
    dateStart = dateEnd - dc->GetTextExtent(shownDate).cx;
  }
  const std::string shownLabel =
      FitTextWithEllipsis(dc, dateStart - space - f.left - marksWidth, label);
  Text(dc, columnFont_, f.left, y, shownLabel);
  dc->SelectFont(columnFont_);
  // The numbers follow the label as it was cut, and their width was taken off its room beforehand,
  // so they do not reach into the date.
  DrawMarks(dc, f.left + dc->GetTextExtent(shownLabel).cx, y, marks);
  if (!shownDate.empty()) Text(dc, columnFont_, dateStart, y, shownDate);
  if (!place.empty()) {
    dc->SelectFont(columnFont_);
    // Ends 50 before the description column, whether or not this row has a description.
    Text(dc, columnFont_, f.placeX, y, FitTextWithEllipsis(dc, f.descX - 50 - f.placeX, place));
  }
  if (!description.empty()) {
    dc->SelectFont(columnFont_);
    // Cut at the margin with a mark, so that the reader sees the cut.
    Text(dc, columnFont_, f.descX, y, FitTextWithEllipsis(dc, f.right - f.descX, description));
    Note(y - 170);
  }
}

// Follows the link to its family and the family to the two parents. If either record cannot be
// read, the row stays empty.
void CIndividualSummaryGenerator::DrawSummaryParentRow(ReportDevice* dc, const Frame& f,
                                                       std::int32_t link, int y) {
  CFamilyLinkRecord record;
  if (family::Read(record, link) != 1) return;
  CMarriageRecord marriage;
  if (family::Read(marriage, record.mrin) != 1) return;
  dc->SelectFont(columnFont_);
  if (!options_.suppressRin) {
    const std::string mrin = std::to_string(record.mrin);
    Text(dc, columnFont_, f.left + 500 - dc->GetTextExtent(mrin).cx, y, mrin);
  }
  const int motherX = f.motherX + (options_.suppressRin ? 0 : 300);
  const int relX = f.motherX - (options_.suppressRin ? 850 : 1150);
  // PersonName measures before Text selects its font, so the column font has to be on the device
  // already.
  dc->SelectFont(columnFont_);
  // Each name ends 50 before the next column in use. With left 400, width 7700, MRINs and
  // relationships shown, the father gets 3300 - 1000 - 50 = 2250 and the mother 7350 - 4750 - 50 =
  // 2550.
  const int fatherRoom = (options_.relInd ? relX : motherX) - f.nameX - 50;
  Text(dc, columnFont_, f.nameX, y, PersonName(marriage.husband, dc, fatherRoom));
  const int motherRoom = (options_.relInd ? f.right - 750 : f.right) - motherX - 50;
  dc->SelectFont(columnFont_);
  Text(dc, columnFont_, motherX, y, PersonName(marriage.wife, dc, motherRoom));
  if (options_.relInd) {
    Text(dc, columnFont_, relX, y, RelationshipWord(record.firstParentRelation));
    Text(dc, columnFont_, f.right - 750, y, RelationshipWord(record.secondParentRelation));
  }
}

// Draws the spouse, the marriage date with its status, the place and, if chosen, the sealing. The
// columns come from the fractions in the frame, and texts that are too long are cut so that they
// do not meet. An unreadable marriage draws nothing.
void CIndividualSummaryGenerator::DrawMarriageRow(ReportDevice* dc, const Frame& f,
                                                  std::int32_t mrin, std::int32_t rin, int y,
                                                  const SummaryPageEntry& entry) {
  CMarriageRecord marriage;
  if (family::Read(marriage, mrin) != 1) return;
  dc->SelectFont(columnFont_);
  if (!options_.suppressRin) {
    const std::string number = std::to_string(mrin);
    Text(dc, columnFont_, f.nameX - 100 - dc->GetTextExtent(number).cx, y, number);
  }
  // The spouse is the partner who is not rin, so the individual's recorded sex plays no part.
  const std::int32_t spouse = marriage.husband == rin ? marriage.wife : marriage.husband;
  dc->SelectFont(columnFont_);
  std::string name = PersonName(spouse, dc, f.marriageDateX - f.nameX - 50);
  // Covers a marriage without a recorded spouse as well as a spouse whose record cannot be read.
  if (name.empty()) name = S(res::kIdsUnknownUpper);
  Text(dc, columnFont_, f.nameX, y, name);
  dc->SelectFont(columnFont_);
  DrawMarks(dc, f.nameX + dc->GetTextExtent(name).cx, y,
            NumbersOf(db::kOwnerMarriage, mrin, entry));

  // Gives the same position as sealX in the frame, 4597 in the example there.
  const int placeX = f.marriageDateX + f.span * 1600 / 6020;
  std::string date = marriage.marriage.date.ToString();
  const std::string status = marriage.status == 'D'   ? S(res::kIdsDivorced)
                             : marriage.status == 'N' ? S(res::kIdsNotMarried)
                                                      : std::string();
  // The status follows the date, or stands alone in the date column when there is no date.
  if (!status.empty()) date += date.empty() ? status : " " + status;
  const std::vector<std::int32_t> eventMarks = NumbersOf(db::kOwnerMarriageEvent, mrin, entry);
  if (!date.empty()) {
    // The date keeps to its column after the spouse's name: a long text
    // date is cut with a mark, not printed over the name.
    dc->SelectFont(columnFont_);
    // The text is set flush right, ending 70 before the place. A date without a day ends 300
    // further left, 4227 instead of 4527 in the example, unless the divorce text follows it. The
    // room for fitting shrinks by the same amount.
    int end = placeX - 70;
    if (marriage.marriage.date.IsSet() && marriage.marriage.date.day == 0 && marriage.status != 'D')
      end -= 300;
    const std::string shown = FitTextWithEllipsis(dc, end - f.marriageDateX, date);
    Text(dc, columnFont_, end - dc->GetTextExtent(shown).cx, y, shown);
  }
  const std::string place = JoinPlaceParts(marriage.marriage.place);
  const int placeEnd = options_.showZel ? f.right - 1400 : f.right;
  if (!place.empty()) {
    // A place too long for its column is cut with a mark, its numbers kept
    // within the column after it.
    dc->SelectFont(columnFont_);
    // The width of the footnote numbers comes off the place's room first, 6700 - 50 - 4597 = 2053
    // less the marks. Without a place the numbers stand at the start of the column.
    const std::string fitted =
        FitTextWithEllipsis(dc, placeEnd - 50 - placeX - MarksWidth(dc, eventMarks), place);
    Text(dc, columnFont_, placeX, y, fitted);
    dc->SelectFont(columnFont_);
    DrawMarks(dc, placeX + dc->GetTextExtent(fitted).cx, y, eventMarks);
  } else {
    dc->SelectFont(columnFont_);
    DrawMarks(dc, placeX, y, eventMarks);
  }
  if (options_.showZel) {
    // The date ends 570 before the margin and the temple code starts 500 before it, so the two
    // stand side by side whatever the length of the date.
    const std::string sealed = marriage.sealingToSpouse.date.ToString();
    dc->SelectFont(columnFont_);
    if (!sealed.empty())
      Text(dc, columnFont_, f.right - 570 - dc->GetTextExtent(sealed).cx, y, sealed);
    Text(dc, columnFont_, f.right - 500, y, marriage.sealingToSpouse.templeCode);
  }
}

void CIndividualSummaryGenerator::DrawNames(ReportDevice* dc, const Frame& f, int y,
                                            const CIndividualRecord& record,
                                            const CIndividualNode& node) {
  const int third = f.third;
  // The third column starts 500 left of twice the second one's position: 2 * 2966 - 500 = 5432 on
  // the example page, which gives its long labels more room.
  const int col3 = 2 * third - 500;
  std::string texts[5];
  for (int i = 0; i < 5; ++i) node.GetDetailText(i, texts[i]);
  const std::string nickLabel = S(res::kIdsNickname) + ": ";
  const std::string akaLabel = S(res::kIdsAka) + ": ";
  const std::string marriedLabel = S(res::kIdsMarriedName) + ": ";
  dc->SelectFont(columnFont_);
  // These widths have to be taken in the column font, the one the labels are drawn in, or the
  // values below would not line up.
  const int nickW = dc->GetTextExtent(nickLabel).cx;
  const int akaW = dc->GetTextExtent(akaLabel).cx;
  const int marriedW = dc->GetTextExtent(marriedLabel).cx;
  Text(dc, columnFont_, f.left, y - 85, nickLabel + node.GetNameExtension(0));
  Text(dc, columnFont_, third, y - 85, akaLabel + node.GetNameExtension(1));
  Text(dc, columnFont_, col3, y - 85, marriedLabel + texts[3]);

  const char sex = node.GetSexLetter();
  Text(dc, columnFont_, f.left, y - 255, S(res::kIdsSex) + ":");
  // A letter other than M or F leaves the place blank.
  Text(dc, columnFont_, f.left + nickW, y - 255,
       std::string(1, sex == 'M' || sex == 'F' ? sex : ' '));
  Text(dc, columnFont_, third, y - 255, S(res::kIdsIdSummary) + ":");
  Text(dc, columnFont_, third + akaW, y - 255, texts[0]);
  Text(dc, columnFont_, col3, y - 255, S(res::kIdsSbnSummary) + ":");
  Text(dc, columnFont_, col3 + marriedW, y - 255, texts[2]);

  Text(dc, columnFont_, f.left, y - 425, S(res::kIdsCreated) + ":");
  Text(dc, columnFont_, f.left + nickW, y - 425,
       StampDate(record.numbers[CIndividualRecord::kCreatedStamp]));
  Text(
      dc, columnFont_, third, y - 425,
      S(res::kIdsLastChanged) + ": " + StampDate(record.numbers[CIndividualRecord::kUpdatedStamp]));
  // The two submission dates appear only when their stamps are set, label included, while the
  // created and changed labels are always shown.
  if (record.trailing[0] != 0)
    Text(dc, columnFont_, col3, y - 425,
         S(res::kIdsSubmittedSb) + ": " + StampDate(record.trailing[0]));
  if (record.trailing[1] != 0)
    Text(dc, columnFont_, col3, y - 595,
         S(res::kIdsSubmittedLrl) + ": " + StampDate(record.trailing[1]));
}

}  // namespace rpt

namespace rpt {

// Prepares the pages and answers what PaginateIndividualSummary returns, or 0 without a device.
int PaginateIndividualSummaryRun(ReportDevice* dc, std::int32_t startRin, const CBitSet* set) {
  if (dc == nullptr) return 0;
  const IndividualSummaryOptions options = IndividualSummaryOptions::Load();
  SummaryRunRequest request;
  // Either the set or the single individual is filled in, never both. With listOpt on, startRin is
  // not used.
  if (options.listOpt)
    request.set = set;
  else
    request.individual = startRin;
  const SummaryWalkSetup setup = MakeSummaryWalkSetup(dc, options);
  return PaginateIndividualSummary(request, setup, CurrentPaginatorWindow());
}

void CleanupIndividualSummaryRun() { CleanupIndividualSummaryPages(); }

// Loads the options again instead of taking those of the pass. Settings changed between the two
// would give the second layout other page breaks than the entries were made for.
std::unique_ptr<CReportPageGenerator> MakeIndividualSummaryGenerator() {
  return std::make_unique<CIndividualSummaryGenerator>(IndividualSummaryOptions::Load());
}

}  // namespace rpt
