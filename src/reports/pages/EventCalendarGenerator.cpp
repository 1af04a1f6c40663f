/*
 * Draws the month calendar and its list of further events from entries that an earlier pass
 * stored. BeginEventCalendar must come first: it sets the fonts and map mode and computes the
 * geometry that the drawing methods share. DrawEventCalendarPage then paints from back to front:
 * frame, title, on page 1 the grid with its events, and last the list. Entry list 0 feeds the day
 * boxes and list 1 the additional events. Both reach the same birthday and anniversary methods,
 * which fit the names to the width they are given. Coordinates are thousandths of an inch with y
 * growing upwards, so moving down the page subtracts.
 */
#include "EventCalendarGenerator.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "CodePage.h"
#include "DateKeywords.h"
#include "DateValue.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "NameFit.h"
#include "RecordAccess.h"
#include "ReportKinds.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

namespace {

// In thousandths of an inch under the map mode set in BeginEventCalendar, so 30 is 0.03 inch.
constexpr int kMargin = 30;
constexpr int kGap = 24;

// Replaces only the first "%d"; a text without one comes back unchanged.
std::string WithNumber(std::string text, int n) {
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

// Joins the non-empty parts with one blank where none is.
void AppendPart(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty() && out.back() != ' ' && part.front() != ' ') out += ' ';
  out += part;
}

// The surname of the husband of a woman's latest marriage (by marriage
// date, a marriage marked Not Married passed over); "" when none.
std::string LatestHusbandSurname(std::int32_t rin) {
  std::vector<std::int32_t> marriages;
  const int count = DbGetRelationCount(rin, db::kRelMarriages, 0, 1);
  if (count <= 0 || DbGetRelation(rin, db::kRelMarriages, count, marriages) <= 0) return {};
  // Starts below any real date, so that a marriage without a date, which compares as 0, 0, 0, can
  // still be chosen when there is no better one.
  std::tuple<int, int, int> latest{-1, -1, -1};
  std::int32_t husband = 0;
  for (const std::int32_t mrin : marriages) {
    CMarriageRecord marriage;
    if (mrin <= 0 || family::Read(marriage, mrin) != 1) continue;
    const CDateValue& d = marriage.marriage.date;
    if (d.month == CDateValue::kStatusNotMarried) continue;
    // A month above 12 is a status code and not a month; it counts as 0, or it would sort after
    // December of the same year.
    const std::tuple<int, int, int> when{d.year, d.month <= 12 ? d.month : 0, d.day};
    // With >= the later entry in the relation list wins between equal dates. A husband field that
    // is empty or holds the person's own number is passed over.
    if (marriage.husband != 0 && marriage.husband != rin && when >= latest) {
      latest = when;
      husband = marriage.husband;
    }
  }
  CIndividualRecord record;
  // An empty result tells ShortNameParts to keep the woman's own surname.
  if (husband == 0 || family::Read(record, husband) != 1) return {};
  return record.surname;
}

// Measures in the font selected on a report device.
class TextFontMeasure : public plat::TextMeasure {
 public:
  explicit TextFontMeasure(ReportDevice& dc) : dc_(dc) {}
  int TextWidth(std::string_view text) const override { return dc_.GetTextExtent(text).cx; }
  int AverageCharWidth() const override { return TextWidth("x"); }
  // One inch is 1000 units in the device's map mode, so this agrees with the widths measured
  // above.
  int PixelsPerInchY() const override { return 1000; }

 private:
  ReportDevice& dc_;
};

// The longest start of text that fits into width with "..." after it.
std::string WithEllipsis(const plat::TextMeasure& measure, const std::string& text, int width) {
  // The mark is measured together with the text in each round. When not even one character fits,
  // the result is "..." alone, which may then be wider than width.
  std::string cut = text;
  while (!cut.empty() && measure.TextWidth(cut + "...") > width) plat::DropLastCharacter(cut);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + "...";
}

}  // namespace

// The page count comes from the paginator's entries, so the pass must have run before; it decides
// which page is the last and ends no RTF page.
int CEventCalendarGenerator::PrintPage(CReportJob& job, CPrintInfo* info) {
  if (info == nullptr) return 0;
  return DrawEventCalendarPage(job.DC(), info->currentPage,
                               static_cast<int>(Paginator().pageEntries.size()));
}

void CEventCalendarGenerator::EndPrinting(ReportDevice* dc, CPrintInfo* info) {
  // In print state 4 the work files of the pass are kept; in any other state they are removed
  // here, after which no page can be drawn from them.
  if (CurrentReportRunState().printState != 4) CleanupCalendarPages();
  FinishRTFDocument(dc, info);
}

// Without a device only the fonts are set, and no layout is computed; DrawEventCalendarPage draws
// nothing until a layout has succeeded.
void CEventCalendarGenerator::BeginEventCalendar(ReportDevice* dc) {
  titleFont_ = CalendarFont(options_.titleFont);
  daysFont_ = CalendarFont(options_.daysFont);
  dateFont_ = CalendarFont(options_.dateFont);
  textFont_ = CalendarFont(options_.textFont);
  if (dc == nullptr) return;
  // Must come before the margins and the layout, which measure through this device and need the
  // same units as the drawing.
  dc->SetMapMode(MM_HIENGLISH);
  SetPageMargins(dc, {options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM});
  PrintableArea area;
  GetPrintableMargins(*dc, options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM, area,
                      false);
  laidOut_ = LayoutEventCalendar(options_, area, *dc, geometry_);
}

void CEventCalendarGenerator::Text(ReportDevice* dc, const LogFont& font, int x, int y,
                                   const std::string& text) {
  if (text.empty()) return;
  dc->SelectFont(font);
  TextOutString(dc, x, y, text);
}

int CEventCalendarGenerator::TextWidth(ReportDevice* dc, const std::string& text) const {
  // The caller's font is put back, so measuring a prefix in the middle of drawing does not change
  // what is selected.
  const LogFont previous = dc->SelectFont(textFont_);
  const int width = dc->GetTextExtent(text).cx;
  dc->SelectFont(previous);
  return width;
}

void CEventCalendarGenerator::ClippedText(ReportDevice* dc, int x, int y, int width,
                                          const std::string& text) {
  if (text.empty() || width <= 0) return;
  dc->SelectFont(textFont_);
  // The name was fitted apart from the number or word beside it; a line
  // that is still too wide whole (a font's kerning) shows its cut.
  const std::string fitted = FitTextWithEllipsis(dc, width - 1, text);
  // The rectangle reaches 0.3 inch above and below y, so in practice it clips at the sides and
  // leaves the height of the letters alone.
  const Rect clip{x, y + 300, x + width, y - 300};
  ExtTextOutString(dc, x, y, ETO_CLIPPED, &clip, fitted, nullptr);
}

bool CEventCalendarGenerator::ShortNameParts(std::int32_t rin, bool withSurname,
                                             std::vector<std::string>& given,
                                             std::string& surname) const {
  given.clear();
  surname.clear();
  CIndividualRecord record;
  if (rin <= 0 || family::Read(record, rin) != 1) return false;
  // The first detail text, when set, stands for all given names together; otherwise the non-empty
  // given names are taken in record order.
  if (!record.texts1[0].empty()) {
    given.push_back(record.texts1[0]);
  } else {
    for (const std::string& name : record.givenNames)
      if (!name.empty()) given.push_back(name);
  }
  if (!withSurname) return true;
  surname = record.surname;
  if (options_.womenName) {
    // The married-name text wins whatever the sex of the record; only without it is the husband's
    // surname looked up, and only for a woman.
    if (!record.texts2[1].empty()) {
      surname = record.texts2[1];
    } else if (record.sex == 'F') {
      const std::string married = LatestHusbandSurname(rin);
      if (!married.empty()) surname = married;
    }
  }
  return true;
}

std::string CEventCalendarGenerator::FittedShortName(ReportDevice* dc, std::int32_t rin,
                                                     bool withSurname, int width) const {
  std::vector<std::string> given;
  std::string surname;
  if (!ShortNameParts(rin, withSurname, given, surname))
    return res::LoadString(res::kIdsUnknownUpper);
  const LogFont previous = dc->SelectFont(textFont_);
  const TextFontMeasure measure(*dc);
  const int room = width - 1;  // narrower than width, as the clipped text is
  std::string fitted;
  // A surname that fills the room alone leaves nothing for given names, so the fitter is skipped
  // and the surname itself is cut.
  if (measure.TextWidth(surname) > room) {
    fitted = WithEllipsis(measure, surname, room);
  } else {
    // Each given name is a word of its own for the fitter: a word is shown
    // whole, as its initial, or not at all.
    NameFitInput in;
    in.surname = surname;
    for (const std::string& name : given) {
      // Splits at runs of blanks, so "Anna  Maria" gives the two parts "Anna" and "Maria". The
      // last word has no blank after it, and the minimum with the size ends it at the end of the
      // text.
      std::size_t at = 0;
      while ((at = name.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(name.find(' ', at), name.size());
        in.parts.push_back(name.substr(at, end - at));
        at = end;
      }
    }
    in.maxChars = 100;
    in.pixelWidth = room;
    in.dc = &measure;
    in.trim = true;
    fitted = FitNameGivenFirst(in);
    while (!fitted.empty() && fitted.back() == ' ') fitted.pop_back();
  }
  // Restored only after the fitting, because the measure reads whatever font the device has
  // selected.
  dc->SelectFont(previous);
  return fitted;
}

void CEventCalendarGenerator::DrawCalendarBirthday(ReportDevice* dc,
                                                   const CalendarEventRecord& event, int x, int y,
                                                   int width) {
  CIndividualRecord record;
  std::string prefix;
  // The age is shown only with a known birth year and below the limit: with ageUnder 18, a 17th
  // birthday prints "17 " before the name and an 18th prints the name alone.
  if (family::Read(record, event.record) == 1 && options_.age && record.birth.date.year != 0 &&
      event.years < options_.ageUnder) {
    prefix = std::to_string(event.years) + " ";
  }
  // The name gets the width the prefix leaves, so the age stays whole and the name is what gets
  // shortened.
  ClippedText(dc, x, y, width,
              prefix + FittedShortName(dc, event.record, true, width - TextWidth(dc, prefix)));
}

// Uses two lines: the years, the husband without surname and the joining word on the first, the
// wife with surname on the second. A marriage that can't be read prints the unknown word for both.
void CEventCalendarGenerator::DrawCalendarAnniversary(ReportDevice* dc,
                                                      const CalendarEventRecord& event, int x,
                                                      int y, int width) {
  CMarriageRecord marriage;
  const bool read = family::Read(marriage, event.record) == 1;
  std::string prefix;
  // A count of 0 years, or a marriage without a year, prints no number.
  if (read && event.years != 0 && marriage.marriage.date.year != 0)
    prefix = std::to_string(event.years) + " ";
  const std::string unknown = res::LoadString(res::kIdsUnknownUpper);
  const std::string tail = " " + res::LoadString(res::kIdsAndCalendar);
  const int room = width - kMargin;
  const std::string husband =
      read && marriage.husband != 0
          ? FittedShortName(dc, marriage.husband, false, room - TextWidth(dc, prefix + tail))
          : unknown;
  const std::string wife =
      read && marriage.wife != 0 ? FittedShortName(dc, marriage.wife, true, room) : unknown;
  ClippedText(dc, x, y, room, prefix + husband + tail);
  // The font height is negative, so adding 11/10 of it moves down: a height of -100 puts the wife
  // 110 units below the husband.
  ClippedText(dc, x, y + textFont_.height * 11 / 10, room, wife);
}

void CEventCalendarGenerator::DrawTitle(ReportDevice* dc, int page) {
  std::string month;
  if (options_.useName) {
    const auto& months = InterfaceDateKeywords().months.written;
    // The month option counts from 0, as DrawList's month + 1 shows, and the names used start at
    // entry 12 of the table. An index past its end leaves the year alone in the title.
    const std::size_t index = 12 + static_cast<std::size_t>(options_.month);
    if (index < months.size()) month = months[index];
    month += " " + std::to_string(options_.year);
  }
  const auto join = [&](const std::string& shown) {
    std::string title;
    AppendPart(title, options_.titlePrefix);
    if (!shown.empty()) AppendPart(title, shown);
    AppendPart(title, options_.titleSuffix);
    // Page 1 carries no page number; from page 2 on it is part of the fitted title and takes room
    // from the prefix and suffix.
    if (page > 1) AppendPart(title, WithNumber(res::LoadString(res::kIdsPageSuffix), page));
    return title;
  };
  dc->SelectFont(titleFont_);
  const Rect& f = geometry_.frame;
  // Within the frame like every title: the month stays, the prefix and the
  // suffix are cut with a mark.
  const std::string title =
      FitTitle(dc, f.right - f.left, [&](int) { return month; }, join);
  const int width = dc->GetTextExtent(title).cx;
  // Half of the unused width goes to the left: a title 3500 wide in a frame 7500 wide starts 2000
  // from the frame's left edge.
  Text(dc, titleFont_, f.left + (f.right - f.left - width) / 2, f.top - 40, title);
}

void CEventCalendarGenerator::DrawGrid(ReportDevice* dc) {
  const EventCalendarGeometry& g = geometry_;
  const CCalendarMonthLayout& m = g.month;
  for (int column = 0; column < 7; ++column) {
    // The remainder wraps the week round: with startDay 1 the columns show weekdays 1 to 6 and
    // then 0.
    const std::string name = res::LoadString(
        res::kIdsFirstWeekday + static_cast<unsigned>((options_.startDay + column) % 7));
    dc->SelectFont(daysFont_);
    const int w = dc->GetTextExtent(name).cx;
    Text(dc, daysFont_, g.gridLeft + column * m.columnWidth + (m.columnWidth - w) / 2, g.weekdayTop,
         name);
  }
  const LogPen oldPen = dc->SelectPen({PS_SOLID, 4, options_.lineColor});
  const LogBrush oldBrush = dc->SelectBrush({options_.backColor, false});
  // The boxes are drawn in a loop of their own before the numbers, so that no box filled later can
  // paint over a day number.
  for (int day = 1; day <= m.monthLength; ++day) {
    const Rect box = g.DayBox(day);
    RectangleXY(dc, box.left, box.top, box.right, box.bottom);
  }
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
  for (int day = 1; day <= m.monthLength; ++day) {
    const Rect box = g.DayBox(day);
    Text(dc, dateFont_, box.left + kMargin, box.top - kGap, std::to_string(day));
  }
}

void CEventCalendarGenerator::DrawBoxEvents(ReportDevice* dc) {
  const EventCalendarGeometry& g = geometry_;
  const CCalendarMonthLayout& m = g.month;
  // The line counter restarts whenever the day changes, so the entries must arrive grouped by day;
  // a day that came back later would be written over its first events.
  int day = 0, line = 0, markedDay = 0;
  CalendarEventRecord event;
  for (int i = 0; GetCalendarEntry(0, i, event) != 0; ++i) {
    // Days outside the month have no box, so such entries are skipped.
    if (event.day < 1 || event.day > m.monthLength) continue;
    if (event.day != day) {
      day = event.day;
      line = 0;
    }
    const Rect box = g.DayBox(day);
    if (event.kind == CalendarEventRecord::kMarker) {
      // Several markers for one day print a single asterisk. A marker sits beside the number and
      // uses up no event line.
      if (markedDay == day) continue;
      markedDay = day;
      // After the day number, on its line.
      dc->SelectFont(dateFont_);
      const int x = box.left + kMargin + dc->GetTextExtent(std::to_string(day)).cx;
      Text(dc, dateFont_, x, box.top - kGap, " *");
      continue;
    }
    const int x = box.left + m.textLeft;
    const int y = box.top - m.textTop - line * g.lineHeight;
    const int width = box.right - x - kMargin;
    if (event.kind == CalendarEventRecord::kAnniversary)
      DrawCalendarAnniversary(dc, event, x, y, width);
    else
      DrawCalendarBirthday(dc, event, x, y, width);
    line += event.Lines();
  }
}

void CEventCalendarGenerator::DrawList(ReportDevice* dc, int page, int start) {
  if (start < 0) return;
  const EventCalendarGeometry& g = geometry_;
  // The cursor is run from the first entry for every page, since a slot depends on all events
  // placed before it. Entries of earlier pages are placed but not drawn, and start serves only to
  // tell whether the page has a list.
  CalendarListCursor cursor(g.list);
  const Rect free = g.FreeCell();
  const int lh = g.lineHeight;
  int previousDay = -1;
  CalendarEventRecord event;
  for (int i = 0; GetCalendarEntry(1, i, event) != 0; ++i) {
    const bool opensDay = i == 0 || event.day != previousDay;
    previousDay = event.day;
    const CalendarListSlot slot = cursor.Place(event.Lines(), opensDay);
    if (slot.page < page) continue;
    // Relies on the cursor never going back a page, so nothing after this entry can belong here.
    if (slot.page > page) break;
    int x = 0, y = 0, width = 0;
    // Page 1 has only the free cells beside the grid's last days; further pages have no grid and
    // start their columns at the weekday row. Slot columns count from 1 and slot lines from 0
    // downwards.
    if (page == 1) {
      width = g.page1ColumnWidth;
      x = free.left + kMargin + (slot.column - 1) * width;
      y = free.top - kGap - slot.line * lh;
    } else {
      width = g.furtherColumnWidth;
      x = g.gridLeft + (slot.column - 1) * width;
      y = g.weekdayTop - slot.line * lh;
    }
    if (i == 0) {
      // The heading takes one event line: the event font, in bold.
      LogFont heading = textFont_;
      heading.weight = 700;
      Text(dc, heading, x, y, res::LoadString(res::kIdsAdditionalEvents));
      // The heading takes one line and a date two, and y moves down past them here. The cursor is
      // told only the event's own lines and whether it opens a day, so its slots must leave room
      // for both.
      y -= lh;
    }
    if (opensDay) {
      CDateValue date;
      date.Set(options_.year, options_.month + 1, event.day);
      Text(dc, dateFont_, x, y, date.Format());
      y -= 2 * lh;
    }
    if (event.kind == CalendarEventRecord::kAnniversary)
      DrawCalendarAnniversary(dc, event, x, y, width - kMargin);
    else
      DrawCalendarBirthday(dc, event, x, y, width - kMargin);
  }
}

// A month without any event says so in the free cells after its last day
// when they hold the text, or else centred in the room between the grid and
// the foot of the frame, so that it crosses no line.
void CEventCalendarGenerator::DrawNoEvents(ReportDevice* dc) {
  CalendarEventRecord event;
  // One entry in either list is enough to suppress the text.
  if (GetCalendarEntry(0, 0, event) != 0 || GetCalendarEntry(1, 0, event) != 0) return;
  const std::string text =
      res::LoadString(options_.living ? res::kIdsNoLivingEvents : res::kIdsNoEvents);
  const CCalendarMonthLayout& m = geometry_.month;
  const Rect& frame = geometry_.frame;
  const Rect free = geometry_.FreeCell();
  dc->SelectFont(textFont_);
  const int width = dc->GetTextExtent(text).cx;
  const int freeRight = geometry_.gridLeft + 7 * m.columnWidth;
  // The last week must leave at least one free cell, and the text needs a margin at both sides: a
  // text 1000 wide needs 1060.
  if (m.lastColumn < 6 && freeRight - free.left >= width + 2 * kMargin) {
    Text(dc, textFont_, free.left + kMargin, free.top - kGap, text);
    return;
  }
  const int gridBottom = geometry_.rowsTop - m.rows * m.rowHeight;
  const int lineHeight = -textFont_.height * 6 / 5;
  const int room = gridBottom - frame.bottom;
  // Centres the line in the room under the grid: with 500 of room and a line of 120 it starts 190
  // below the grid. With too little room it starts right at the grid's bottom edge.
  Text(dc, textFont_, frame.left + (frame.right - frame.left - width) / 2,
       gridBottom - std::max(0, (room - lineHeight) / 2), text);
}

int CEventCalendarGenerator::DrawEventCalendarPage(ReportDevice* dc, int page, int pageCount) {
  if (dc == nullptr || !laidOut_) return 0;
  const LogFont previousFont = dc->SelectFont(textFont_);
  const int start = CalendarPageStart(page);

  // The frame is drawn first because its fill would otherwise cover the title, the grid and the
  // list.
  ChartBox frame;
  frame.rect = geometry_.frame;
  frame.corners = options_.boxCorner;
  frame.fill = options_.boxShade;
  frame.pen = {PS_SOLID, options_.boxLine == 1 ? 10 : 4, options_.borderColor};
  frame.brush = {options_.shadeColor, false};
  DrawChartBox(*dc, frame, this);

  DrawTitle(dc, page);
  // The grid must precede its events, as its boxes are filled. Further pages show only the frame,
  // the title and the list.
  if (page == 1) {
    DrawGrid(dc);
    DrawBoxEvents(dc);
    DrawNoEvents(dc);
  }
  DrawList(dc, page, start);
  dc->SelectFont(previousFont);
  // The last page is left open here.
  if (IsRTFMode() && page < pageCount) EndRTFPage();
  return 1;
}

}  // namespace rpt
