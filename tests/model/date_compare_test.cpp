/*
 * Checks how dates are ordered, matched and counted. CompareCore compares the parts and can report
 * that there is no order. CompareOrder and SortCompare are checked on similar dates but encode
 * their results differently, so their return values must not be interchanged. The later tests
 * cover month lengths, day numbers, year differences, and dates built from separate parts or old
 * codes. Most dates are typed as text and parsed, while status codes, text-only dates and patterns
 * are set directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DateKeywords.h"
#include "DateValue.h"

namespace {

// The result of Parse is ignored, so a text that isn't understood shows up only through the
// comparison that uses it.
CDateValue Typed(const char* text) {
  CDateValue d;
  d.Parse(text, false, true);
  return d;
}

TEST(DateCompare, CoreOrderOfParts) {
  // A result of -2 means no order can be given, as for "Jan" against "1900", which share no part.
  // A missing day doesn't count as a difference, but a missing month does not hide differing
  // years. byQualifier is 1 only where the qualifier decided: "Aft 1900" against "1900" sets it,
  // whereas "Aft 1899" against "1900" is settled by the year.
  struct {
    const char* a;
    const char* b;
    int result;
    int byQualifier;
  } cases[] = {
      {"1 Jan 1900", "2 Jan 1900", -1, 0},
      {"Feb 1900", "Jan 1900", 1, 0},
      {"1899", "Jan 1900", -1, 0},
      {"5 Jan 1900", "5 Jan 1900", 0, 0},
      {"Jan 1900", "5 Jan 1900", 0, 0},
      {"Aft 1900", "1900", -1, 1},
      {"Bef 1900", "1900", 1, 1},
      {"Aft 1900", "Bef 1900", -1, 1},
      {"Aft 1900", "Aft 1900", 0, 0},
      {"Abt 1900", "1900", 0, 0},
      {"Aft Jan 1900", "Jan 1900", -1, 1},
      {"Aft 1899", "1900", -1, 0},
      {"500 BC", "100 BC", -1, 0},
      {"100 BC", "5", -1, 0},
      {"5", "100 BC", 1, 0},
      {"Jan", "1900", -2, 0},
      {"1900", "5 Jan", -2, 0},
      {"1900", "4 Jan", -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    // Starts at a value no case expects, so a CompareCore that failed to write it would be caught.
    int byQualifier = -1;
    EXPECT_EQ(Typed(c.a).CompareCore(Typed(c.b), &byQualifier), c.result);
    EXPECT_EQ(byQualifier, c.byQualifier);
  }
}

TEST(DateCompare, StatusCodesSortAfterMonths) {
  CDateValue status, date;
  // Status codes share the month field and lie above 12, so with equal years a status comes after
  // December. The qualifier output is optional and may be null.
  status.Set(1900, CDateValue::kStatusDone);
  date.Set(1900, 12, 31);
  EXPECT_EQ(status.CompareCore(date, nullptr), 1);
}

TEST(DateCompare, TextOnlyDatesCompareByYear) {
  CDateValue a, b, noYear;
  a.SetText("spring 1850");
  b.SetText("winter 1860");
  noYear.SetText("unknown");
  EXPECT_EQ(a.CompareCore(b, nullptr), -1);
  EXPECT_EQ(b.CompareCore(a, nullptr), 1);
  CDateValue c;
  c.SetText("summer 1850");
  // Equal years with different words give no order, and so does a text without a year. Only
  // comparing a text with the same text gives 0.
  EXPECT_EQ(a.CompareCore(c, nullptr), -2);
  EXPECT_EQ(a.CompareCore(noYear, nullptr), -2);
  EXPECT_EQ(a.CompareCore(Typed("1 Jan 1851"), nullptr), -1);
  EXPECT_EQ(a.CompareCore(a, nullptr), 0);
}

TEST(DateCompare, CompareOrderMarksQualifierDecisions) {
  // Here ±2 means that the qualifier decided and ±1 that the date parts did. This differs from
  // CompareCore, where -2 means no order; that case comes out as 0 here, the same as equal dates.
  EXPECT_EQ(Typed("Aft 1900").CompareOrder(Typed("1900")), -2);
  EXPECT_EQ(Typed("Bef 1900").CompareOrder(Typed("1900")), 2);
  EXPECT_EQ(Typed("1899").CompareOrder(Typed("1900")), -1);
  EXPECT_EQ(Typed("1901").CompareOrder(Typed("1900")), 1);
  EXPECT_EQ(Typed("Jan").CompareOrder(Typed("1900")), 0);
  EXPECT_EQ(Typed("1900").CompareOrder(Typed("1900")), 0);
}

TEST(DateCompare, SortCompareIsOneOrderBothWays) {
  std::vector<CDateValue> dates;
  for (const char* text :
       {"", "Jan", "5 Jan", "1900", "Aft 1900", "Bef 1900", "Abt 1900", "1 Jan 1900",
        "Aft 1 Jan 1900", "1745/46", "500 BC", "100 BC", "DNS", "Done", "Est 1899", "1901"})
    dates.push_back(Typed(text));
  CDateValue textA, textB, textNone;
  textA.SetText("spring 1850");
  textB.SetText("summer 1850");
  textNone.SetText("unknown");
  dates.push_back(textA);
  dates.push_back(textB);
  dates.push_back(textNone);
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const CDateValue& a : dates)
    for (const CDateValue& b : dates) {
      SCOPED_TRACE(a.Format() + " / " + b.Format());
      // Only the signs are compared, since the size of the result may vary. The 19 dates are also
      // compared with themselves, which requires 0, because no other sign equals its own negative.
      EXPECT_EQ(sign(a.SortCompare(b)), -sign(b.SortCompare(a)));
    }
}

TEST(DateCompare, SortCompareForUndatedAndTextDates) {
  CDateValue empty, bare, dated;
  // A text with no year in it sorts like an undated entry, ahead of dated ones, and two such texts
  // tie even when their words differ.
  bare.SetText("unknown");
  dated.Set(1900, 0);
  EXPECT_LT(empty.SortCompare(dated), 0);
  EXPECT_GT(dated.SortCompare(empty), 0);
  EXPECT_LT(bare.SortCompare(dated), 0);
  EXPECT_GT(dated.SortCompare(bare), 0);
  CDateValue bare2;
  bare2.SetText("lost");
  EXPECT_EQ(bare.SortCompare(bare2), 0);
  // Aft before plain, Bef after, from either side.
  EXPECT_LT(Typed("Aft 1900").SortCompare(Typed("1900")), 0);
  EXPECT_GT(Typed("1900").SortCompare(Typed("Aft 1900")), 0);
  EXPECT_GT(Typed("Bef 1900").SortCompare(Typed("1900")), 0);
  EXPECT_LT(Typed("1900").SortCompare(Typed("Bef 1900")), 0);
}

TEST(DateCompare, EqualsAndMatches) {
  EXPECT_TRUE(Typed("Abt 5 Jan 1745/46").Equals(Typed("Abt 5 Jan 1745/46")));
  EXPECT_FALSE(Typed("Abt 5 Jan 1900").Equals(Typed("5 Jan 1900")));
  EXPECT_FALSE(Typed("1900 BC").Equals(Typed("1900")));
  CDateValue a, b;
  a.SetText("Spring 1850");
  b.SetText("spring 1850");
  // Text is compared with its case, so "Spring" and "spring" are different dates here.
  EXPECT_FALSE(a.Equals(b));
  b.SetText("Spring 1850");
  EXPECT_TRUE(a.Equals(b));

  CDateValue pattern;
  // Parts left at 0 in the pattern are ignored: year 1900 alone accepts any day and month of that
  // year, but the era still has to agree. A month-only pattern likewise accepts any year and
  // ignores the other date's qualifier.
  pattern.Set(1900, 0);
  EXPECT_TRUE(pattern.Matches(Typed("5 Jan 1900")));
  EXPECT_FALSE(pattern.Matches(Typed("5 Jan 1901")));
  EXPECT_FALSE(pattern.Matches(Typed("1900 BC")));
  pattern.Set(0, 1);
  EXPECT_TRUE(pattern.Matches(Typed("Abt Jan 1800")));
  // A submitted status in the pattern also accepts a date typed with "Sub" and a year, although
  // the pattern has no year. The plain year is still refused.
  pattern.Set(0, CDateValue::kStatusSubmitted);
  EXPECT_TRUE(pattern.Matches(Typed("Sub 1900")));
  EXPECT_FALSE(pattern.Matches(Typed("1900")));
  pattern.Set(0, 0, 0, CDateValue::kQualSub);
  EXPECT_TRUE(pattern.Matches(Typed("Submitted")));
  EXPECT_FALSE(pattern.Matches(Typed("Abt 1900")));
}

TEST(DateCalendar, FebruaryFollowsTheOldRuleBefore1753) {
  // An unknown year allows 29 days, so that no possible date is rejected. Before 1753 every fourth
  // year is a leap year, so 1700 has 29 days; afterwards 1800 and 1900 have 28, and 2000 has 29
  // because 400 divides it.
  EXPECT_EQ(FebruaryDays(0), 29);
  EXPECT_EQ(FebruaryDays(1700), 29);
  EXPECT_EQ(FebruaryDays(1701), 28);
  EXPECT_EQ(FebruaryDays(1800), 28);
  EXPECT_EQ(FebruaryDays(1900), 28);
  EXPECT_EQ(FebruaryDays(2000), 29);
  EXPECT_EQ(DaysInMonth(4, 1900), 30);
  // With no month or with a status code, the widest limit of 31 applies.
  EXPECT_EQ(DaysInMonth(0, 1900), 31);
  EXPECT_EQ(DaysInMonth(CDateValue::kStatusDone, 1900), 31);
}

TEST(DateCalendar, DayNumbersIncreaseByOneEachDay) {
  EXPECT_EQ(DayNumber(1, 1, 1), 1);
  EXPECT_EQ(DayNumber(1701, 1, 1) - DayNumber(1700, 12, 31), 1);
  // Starting from 0 forces 1 January of year 1 to be day 1. The numbers must then run on without a
  // gap, also across the change of leap-year rule at 1753.
  long previous = 0;
  for (int year = 1; year <= 2400; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        const long number = DayNumber(year, month, day);
        ASSERT_EQ(number, previous + 1) << year << "-" << month << "-" << day;
        previous = number;
      }
}

TEST(DateCalendar, YearsBetweenAndSpans) {
  // The last year counts only once its day is reached: 4 June is one day short, giving 49, and 5
  // June gives 50. Without a day the months decide.
  EXPECT_EQ(Typed("5 Jun 1900").YearsBetween(Typed("4 Jun 1950"), false), 49);
  EXPECT_EQ(Typed("5 Jun 1900").YearsBetween(Typed("5 Jun 1950"), false), 50);
  EXPECT_EQ(Typed("Jun 1900").YearsBetween(Typed("May 1950"), false), 49);
  EXPECT_EQ(Typed("1900").YearsBetween(Typed("Jan"), false), -1);
  EXPECT_EQ(Typed("100 BC").YearsBetween(Typed("50 BC"), false), 50);
  // There is no year 0, so from 10 BC to 10 is 10 + 10 - 1 = 19 years.
  EXPECT_EQ(Typed("10 BC").YearsBetween(Typed("10"), false), 19);
  CDateValue status;
  status.Set(1950, CDateValue::kStatusDone);
  // A status can't be compared with a month, so the result is -1 unless the second argument is
  // true, when the years alone are subtracted.
  EXPECT_EQ(Typed("Dec 1900").YearsBetween(status, false), -1);
  EXPECT_EQ(Typed("Dec 1900").YearsBetween(status, true), 50);

  CDateValue d = Typed("31 Jan 1900");
  CDateValue span;
  // A span uses the date fields as amounts: 1 year, 11 months and 1 day. From 31 Jan 1900 that
  // reaches 31 Dec 1901 and then one day more, so the carry passes through month and year.
  span.Set(1, 11, 1);
  d.AddSpan(span);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.year, 1902);
}

TEST(DateValue, ConstructionFromPartsAndOldFormat) {
  // Parts that don't fit become 0 while the rest is kept. February 1900 has no 29th and 7 is not
  // accepted as a qualifier. In the second call month 13 is dropped, after which day 29 stands.
  CDateValue d = CDateValue::DateValueFromParts(1900, 2, 29, 7);
  EXPECT_EQ(d.year, 1900);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 0);
  EXPECT_EQ(d.qualifier, 0);
  d = CDateValue::DateValueFromParts(1700, 13, 29, 3);
  EXPECT_EQ(d.month, 0);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.qualifier, 3);

  // Codes 1 to 12 are months, where kind 0 to 3 gives Bef, Abt, no qualifier and Aft. Some higher
  // codes map to a status and then ignore kind, as code 14 with kind 1 shows. Codes 13, 30 and 31
  // turn into the text "See Notes" but keep the year.
  struct {
    int year, code, day, kind, dual;
    int month, qualifier, textOnly;
  } old[] = {
      {1900, 1, 5, 0, 0, 1, CDateValue::kQualBef, 0},
      {1900, 1, 5, 1, 0, 1, CDateValue::kQualAbt, 0},
      {1900, 1, 5, 2, 0, 1, 0, 0},
      {1900, 1, 5, 3, 0, 1, CDateValue::kQualAft, 0},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0, 14, 0, 1, 0, CDateValue::kStatusSubmitted, 0, 0},
      {0, 21, 0, 0, 0, CDateValue::kStatusDNSCAN, 0, 0},
      {0, 22, 0, 0, 0, CDateValue::kStatusDNS, 0, 0},
      {0, 29, 0, 0, 0, CDateValue::kStatusPre1970, 0, 0},
      {1850, 13, 0, 0, 0, 0, 0, 1},
      // Codes the old form names no status for keep its text status.
      {0, 30, 0, 2, 0, 0, 0, 1},
      {1888, 31, 4, 2, 0, 0, 0, 1},
  };
  for (const auto& o : old) {
    SCOPED_TRACE(o.code);
    CDateValue v;
    v.SetFromOldFormat(o.year, o.code, o.day, o.kind, o.dual);
    EXPECT_EQ(v.month, o.month);
    EXPECT_EQ(v.qualifier, o.qualifier);
    EXPECT_EQ(v.textOnly, o.textOnly);
    if (o.textOnly) {
      EXPECT_EQ(v.text, "See Notes");
      EXPECT_EQ(v.year, o.year);
      EXPECT_EQ(v.Format(false, 0, false, true), "See Notes");
    }
  }
  CDateValue a;
  // The last argument is the distance to the second year, not the year itself: 1745 + 1 prints as
  // 1745/1746.
  a.SetFromOldFormat(1745, 3, 2, 2, 1);
  EXPECT_EQ(a.Format(false, 0, false, true), "2 MAR 1745/1746");
}

TEST(DateValue, OrdinanceStates) {
  struct {
    int month;
    int qualifier;
    // The expected states for the letters B, E and P. One status can give different states by
    // letter: kStatusBIC yields 0, 0, 2 and kStatusChild yields 1, 1, 0.
    int b, e, p;
  } cases[] = {
      {CDateValue::kStatusBIC, 0, 0, 0, 2},       {CDateValue::kStatusDone, 0, 2, 2, 2},
      {CDateValue::kStatusChild, 0, 1, 1, 0},     {CDateValue::kStatusDNSCAN, 0, 1, 1, 1},
      {CDateValue::kStatusUncleared, 0, 0, 0, 0}, {CDateValue::kStatusCleared, 0, 3, 3, 3},
      {CDateValue::kStatusSubmitted, 0, 3, 3, 3}, {CDateValue::kStatusDead, 0, 0, 0, 0},
      {5, CDateValue::kQualSub, 3, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    CDateValue d;
    d.Set(0, c.month, 0, c.qualifier);
    EXPECT_EQ(CDateValue::GetOrdinanceState(&d, 'B'), c.b);
    EXPECT_EQ(CDateValue::GetOrdinanceState(&d, 'E'), c.e);
    EXPECT_EQ(CDateValue::GetOrdinanceState(&d, 'P'), c.p);
  }
  // Without a status, an ordinary date or a text counts as 2, while a null pointer and an empty
  // date both count as 0.
  CDateValue dated = Typed("1900");
  EXPECT_EQ(CDateValue::GetOrdinanceState(&dated, 'B'), 2);
  CDateValue text;
  text.SetText("temple record");
  EXPECT_EQ(CDateValue::GetOrdinanceState(&text, 'E'), 2);
  EXPECT_EQ(CDateValue::GetOrdinanceState(nullptr, 'B'), 0);
  CDateValue empty;
  EXPECT_EQ(CDateValue::GetOrdinanceState(&empty, 'B'), 0);
}

}  // namespace
