#include "DateArithmetic.h"

#include <algorithm>

namespace kin {

int DaysInMonth(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
      return 31;
  }
}

CountedDate ToCounted(const CDateValue& date) {
  CountedDate out;
  out.year = date.bc ? 1 - static_cast<int>(date.year) : static_cast<int>(date.year);
  out.month = date.month >= 1 && date.month <= 12 ? date.month : 1;
  out.day = date.day >= 1 ? date.day : 1;
  return out;
}

CDateValue FromCounted(const CountedDate& date) {
  CDateValue out;
  const bool bc = date.year <= 0;
  out.Set(bc ? 1 - date.year : date.year, date.month, date.day, 0, 0, 0, bc);
  return out;
}

int CalculatorMonthLength(int year, int month) {
  // A BC year is a leap year by its BC number (4 BC is one, 1 BC is not), as
  // the dates the program accepts have it.
  return DaysInMonth(year <= 0 ? 1 - year : year, month);
}

namespace {

// The start moved on by whole months, its day limited to the month's length.
CountedDate AddMonths(const CountedDate& start, int months) {
  const int total = start.year * 12 + (start.month - 1) + months;
  // Floor division keeps the month right for years before 0.
  const int y = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int m = total - y * 12 + 1;
  const int d = std::min(start.day, CalculatorMonthLength(y, m));
  return CountedDate{y, m, d};
}

}  // namespace

CountedDate ComputeStart(const CountedDate& end, const DateSpan& span) {
  // The end computation backwards: the days first, then the whole months,
  // so that the start plus the span gives the end again.
  int y = end.year, m = end.month, d = end.day - span.days;
  while (d < 1) {
    if (--m < 1) {
      y -= 1;
      m = 12;
    }
    d += CalculatorMonthLength(y, m);
  }
  return AddMonths(CountedDate{y, m, d}, -(span.years * 12 + span.months));
}

CountedDate ComputeEnd(const CountedDate& start, const DateSpan& span) {
  CountedDate at = AddMonths(start, span.years * 12 + span.months);
  int y = at.year, m = at.month, d = at.day;
  int r = span.days;
  while (r != 0) {
    const int L = CalculatorMonthLength(y, m);
    if (d + r <= L) {
      d += r;
      break;
    }
    r = d + r - L;
    d = 0;
    if (++m > 12) {
      y += 1;
      m = 1;
    }
  }
  return CountedDate{y, m, d};
}

bool ComputeDifference(const CountedDate& start, const CountedDate& end, DateSpan& span) {
  const auto later = [](const CountedDate& a, const CountedDate& b) {
    if (a.year != b.year) return a.year > b.year;
    if (a.month != b.month) return a.month > b.month;
    return a.day > b.day;
  };
  if (later(start, end)) return false;
  // As many whole months as the start can move on without passing the end
  // (its day limited as the end computation limits it), then the days left:
  // never negative, and start plus the difference gives the end again.
  int months = (end.year - start.year) * 12 + (end.month - start.month);
  CountedDate at = AddMonths(start, months);
  if (at.day > end.day) at = AddMonths(start, --months);
  span.years = months / 12;
  span.months = months % 12;
  span.days = at.month == end.month ? end.day - at.day
                                    : CalculatorMonthLength(at.year, at.month) - at.day + end.day;
  return true;
}

bool CalendarHiddenFor(const CDateValue& date) {
  const int v = static_cast<int>(date.year) * 100 + date.month;
  return v != 0 && (v <= 175209 || date.bc);
}

}  // namespace kin
