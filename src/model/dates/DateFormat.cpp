// Writing dates in the user's style, in the interchange form, as a sentence
// and in columns.

#include <cstdio>
#include <string_view>

#include "CodePage.h"
#include "DateKeywords.h"
#include "DateValue.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Formats one number; the format must take exactly one int.
std::string Number(const char* format, int value) {
  // "%d", "%02d" and "%04d", the forms of nearly every date, without the
  // formatting call.
  const std::string_view form(format);
  if (form == "%d") return std::to_string(value);
  if (form == "%02d" || form == "%04d") {
    std::string out = std::to_string(value);
    const std::size_t width = form[2] - '0';
    // Zeros go after a minus sign, as printf puts them: -5 with "%04d" becomes "-005".
    if (out.size() < width) out.insert(value < 0 ? 1 : 0, width - out.size(), '0');
    return out;
  }
  // Other formats, such as the "%2.2d" of a second day, come here; the result is cut at 31
  // characters.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Years below 100 are filled to four digits, so 87 gives "0087" and cannot be taken for a day or a
// short form of 1987; 987 stays "987".
std::string YearText(int year) { return year < 100 ? Number("%04d", year) : Number("%d", year); }

char SeparatorFor(int option) {
  switch (option) {
    case 1:
      return '-';
    case 2:
      return '/';
    case 3:
      return '.';
    case 4:
      return '\t';
    default:
      return ' ';
  }
}

const std::string& Word(const std::vector<std::string>& list, std::size_t index) {
  static const std::string kUnknown = "???";
  return index < list.size() ? list[index] : kUnknown;
}

// The parts of a standard date, each formatted, and how to join them.
struct Parts {
  std::string qualifier, day, month, year;
};

// Joins the filled parts and skips empty ones, so no separator is doubled. The qualifier is
// followed by a blank whatever the separator is: "Abt", "5", "Jan", "1850" with '-' give "Abt
// 5-Jan-1850". With tabLayout a tab follows the qualifier even when it is empty, which keeps the
// date in the second column.
std::string Join(const std::string& qualifier, const std::string& first, const std::string& second,
                 const std::string& third, char separator, bool tabLayout) {
  std::string out = qualifier;
  if (tabLayout) out += '\t';
  bool any = false;
  for (const std::string* part : {&first, &second, &third}) {
    if (part->empty()) continue;
    if (any)
      out += separator;
    else if (!tabLayout && !qualifier.empty())
      out += ' ';
    out += *part;
    any = true;
  }
  return out;
}

}  // namespace

std::string CDateValue::FormatQualifier(bool longQualifier, bool interchange) const {
  if (qualifier == 0 || qualifier > kQualEst || year == 0) return {};
  // The list holds the short words at 1-6 and the long ones seven places later, with empty entries
  // at 0 and 7: Abt is 3, About is 10.
  const std::size_t index = qualifier + (longQualifier ? 7u : 0u);
  return interchange ? Word(EnglishDateKeywords().qualifiers.upper, index)
                     : Word(InterfaceDateKeywords().qualifiers.written, index);
}

std::string CDateValue::FormatDay() const {
  if (day == 0) return {};
  return Number(GetDateDisplayOptions().dayStyle == 1 ? "%02d" : "%d", day);
}

// Names come from one list, short ones at 0-11 and full ones at 12-23, so January is at 0 and at
// 12. Codes above 12 must be stopped before the lookup: 13 less 1 would find the full name of
// January.
std::string CDateValue::FormatMonth(bool interchange) const {
  if (month == 0) return {};
  if (interchange) {
    if (month > 12) return "???";
    return Word(EnglishDateKeywords().months.upper, month - 1u);
  }
  const std::vector<std::string>& names = InterfaceDateKeywords().months.written;
  switch (GetDateDisplayOptions().monthStyle) {
    case 0:
      return Number("%d", month);
    case 1:
      return Number("%02d", month);
    case 3:
      return month > 12 ? "???" : plat::AnsiUpper(Word(names, month - 1u));
    case 4:
      return month > 12 ? "???" : Word(names, month + 11u);
    case 5:
      return month > 12 ? "???" : plat::AnsiUpper(Word(names, month + 11u));
    default:
      return month > 12 ? "???" : Word(names, month - 1u);
  }
}

std::string CDateValue::FormatYear() const {
  if (year == 0) return {};
  return YearText(year);
}

namespace {

// Day with its second day, year with its dual year and BC word.
std::string DayPart(const CDateValue& d, int dayStyle, bool interchange, int qualifierMode) {
  // Bit 2 of qualifierMode leaves out the second day here and the dual year in YearPart. The
  // second day is zero-filled for every day style but 0, the first only for style 1: 5 and 6 give
  // "5/6" in style 0, "05/06" in style 1 and "5/06" in style 2.
  if (d.day == 0) return {};
  std::string out = Number(!interchange && dayStyle == 1 ? "%02d" : "%d", d.day);
  if (d.secondDay && !(qualifierMode & 2))
    out.append(1, '/').append(Number(!interchange && dayStyle != 0 ? "%2.2d" : "%d", d.secondDay));
  return out;
}

std::string YearPart(const CDateValue& d, int qualifierMode) {
  if (d.year == 0) return {};
  std::string out = YearText(d.year);
  if (d.dualYear && !(qualifierMode & 2)) {
    // dualYear is a difference, so 1750 with 1 gives "1750/1751". The second year is written as
    // wide as the first: 87 gives "0087/0088", and 99 gives "0099/0100" through the branch that
    // adds a single zero.
    const int second = d.year + d.dualYear;
    out += '/';
    if (second < 100)
      out += Number("%04d", second);
    else if (second < 1000 && d.year < 100)
      out += '0' + Number("%d", second);
    else
      out += Number("%d", second);
  }
  return out;
}

std::string BcWord(bool interchange) {
  return interchange ? Word(EnglishDateKeywords().status.upper, kBcWordIndex)
                     : Word(InterfaceDateKeywords().status.written, kBcWordIndex);
}

std::string StatusWord(int month, bool interchange) {
  if (month > CDateValue::kLastStatus) return "???";
  // Status codes follow the order of the word list: 13 is its first entry.
  const std::size_t index = static_cast<std::size_t>(month - CDateValue::kFirstStatus);
  return interchange ? Word(EnglishDateKeywords().status.upper, index)
                     : Word(InterfaceDateKeywords().status.written, index);
}

}  // namespace

// Text-only dates and status codes return early, without qualifier, options or BC word. For the
// rest, qualifierMode 1 drops the qualifier, 2 drops the second day and dual year, 3 drops both,
// and 4 writes the qualifier in lower case. The interchange form ignores the user's order and
// separator, uses English words and leaves out the qualifier Sub.
std::string CDateValue::Format(bool longQualifier, int qualifierMode, bool tabLayout,
                               bool interchange) const {
  if (textOnly) return text;
  if (month >= kFirstStatus) return StatusWord(month, interchange);
  const DateDisplayOptions& options = GetDateDisplayOptions();
  const char separator = interchange ? ' ' : SeparatorFor(options.separator);

  std::string qualifierText;
  if (qualifierMode != 1 && qualifierMode != 3 && !(interchange && qualifier == kQualSub)) {
    qualifierText = FormatQualifier(longQualifier, interchange);
    if (qualifierMode == 4) qualifierText = plat::AnsiLower(qualifierText);
  }
  const std::string dayText = DayPart(*this, options.dayStyle, interchange, qualifierMode);
  const std::string monthText = FormatMonth(interchange);
  std::string yearText = YearPart(*this, qualifierMode);

  std::string out;
  // Order 0 puts the month before the day; any other order, and the interchange form, puts the day
  // first.
  if (interchange || options.order != 0)
    out = Join(qualifierText, dayText, monthText, yearText, separator, tabLayout);
  else
    out = Join(qualifierText, monthText, dayText, yearText, separator, tabLayout);
  if (bc) out.append(1, ' ').append(BcWord(interchange));
  return out;
}

std::string CDateValue::ToString() const { return IsSet() ? Format() : std::string(); }

std::string CDateValue::FormatFitted(int width,
                                     const std::function<int(const std::string&)>& measure) const {
  std::string out = Format();
  if (measure(out) <= width) return out;
  // Typed text loses characters from its end, with room kept for the dots; at the least "..." is
  // returned, even if that is wider than width.
  if (textOnly) {
    while (!out.empty() && measure(out + "...") > width) plat::DropLastCharacter(out);
    return out + "...";
  }
  // Other dates lose whole words from the front, so the year stays longest: "Abt 5 Jan 1850", "5
  // Jan 1850", "Jan 1850", "1850". When no blank is left the loop stops, and the result may still
  // be too wide.
  while (measure(out) > width) {
    const std::size_t blank = out.find(' ');
    if (blank == std::string::npos) break;
    out.erase(0, blank + 1);
  }
  return out;
}

// Builds the date without its qualifier first, then lets the language decide where the qualifier
// and the words for "on" and "in" go.
std::string CDateValue::FormatPhrase(bool longQualifier, int qualifierMode) const {
  if (textOnly || month >= kFirstStatus) return Format(longQualifier, qualifierMode);
  // A copy, because the month style is changed below for this phrase only.
  DateDisplayOptions options = GetDateDisplayOptions();
  const std::string language = plat::AnsiUpper(options.language);
  const bool english = language == "EN" || language.empty();
  if (!english) options.monthStyle = 4;

  const char separator = SeparatorFor(options.separator);
  std::string dayText = DayPart(*this, options.dayStyle, false, qualifierMode);
  if (language == "DE" && !dayText.empty()) dayText += '.';
  std::string monthText;
  if (month != 0) {
    const std::vector<std::string>& names = InterfaceDateKeywords().months.written;
    switch (options.monthStyle) {
      case 0:
        monthText = Number("%d", month);
        break;
      case 1:
        monthText = Number("%02d", month);
        break;
      case 3:
        monthText = plat::AnsiUpper(Word(names, month - 1u));
        break;
      case 4:
        monthText = Word(names, month + 11u);
        break;
      case 5:
        monthText = plat::AnsiUpper(Word(names, month + 11u));
        break;
      default:
        monthText = Word(names, month - 1u);
        break;
    }
  }
  const std::string yearText = YearPart(*this, qualifierMode);
  // The qualifier is passed as empty, since its place is chosen further down.
  std::string core = options.order != 0 ? Join("", dayText, monthText, yearText, separator, false)
                                        : Join("", monthText, dayText, yearText, separator, false);
  if (bc) core.append(1, ' ').append(BcWord(false));

  // Without a year FormatQualifier returns nothing, so q must be 0 too; otherwise a phrase would
  // be built around an empty word.
  int q = (qualifierMode == 1 || qualifierMode == 3 || year == 0) ? 0 : qualifier;
  if (q > kQualEst) q = 0;
  std::string qualifierText = q ? FormatQualifier(longQualifier) : std::string();
  if (qualifierMode == 4) qualifierText = plat::AnsiLower(qualifierText);
  const std::string on = res::LoadString(res::kIdsOn);
  const std::string in = res::LoadString(res::kIdsInDate);
  const bool front = q == kQualAft || q == kQualBef || q == kQualAbt;

  std::string out;
  // Stays false while a qualifier still has to be written; the step after the language branches
  // then appends it.
  bool placed = q == 0;
  if (english || language == "ES" || language == "PT") {
    // The qualifier takes the place of the preposition: with Abt the phrase starts with that word,
    // without a qualifier it starts with "on" if there is a day and "in" if not.
    out = (q ? qualifierText : (day ? on : in)) + " " + core;
    placed = true;
  } else if (language == "FR") {
    if (front) {
      // French keeps the preposition between the qualifier and a date with a day; a month or year
      // alone follows the qualifier directly.
      out = qualifierText + (day ? " " + on : std::string()) + " " + core;
      placed = true;
    } else {
      out = (day ? on : in) + " " + core;
    }
  } else if (language == "DE") {
    if (front) {
      out = qualifierText + " " + core;
      placed = true;
    } else if (day) {
      out = on + " " + core;
    } else if (month) {
      out = in + " " + core;
    } else {
      // In German a year alone takes no preposition.
      out = core;
    }
  } else {
    out = core;
  }
  if (!placed) {
    // Cal, Sub and Est follow the date in parentheses. Aft, Bef and Abt get here only for
    // languages without a branch above and follow after a blank.
    if (q == kQualCal || q == kQualSub || q == kQualEst)
      out += " (" + qualifierText + ")";
    else
      out += " " + qualifierText;
  }
  return out;
}

std::string CDateValue::FormatColumns(bool longQualifier, int qualifierMode, bool pad) const {
  const DateDisplayOptions& options = GetDateDisplayOptions();
  const bool columns = options.order == 1 && options.separator == 0 &&
                       (options.monthStyle == 2 || options.monthStyle == 3) && !textOnly &&
                       month >= 1 && month <= 12;
  // The four columns need day-first order, blank separators, a short month name and a real month.
  // Any other date gets at most the one tab after the qualifier.
  if (!columns) return Format(longQualifier, qualifierMode, true);
  std::string qualifierText;
  if (qualifierMode != 1 && qualifierMode != 3) {
    qualifierText = FormatQualifier(longQualifier);
    if (qualifierMode == 4) qualifierText = plat::AnsiLower(qualifierText);
  }
  // Tabs are written for empty parts too, so a date without a day still has its month in the third
  // column.
  std::string out = qualifierText + '\t';
  if (day) out += Number("%02d", day);
  if (secondDay && !(qualifierMode & 2)) out.append(1, '/').append(Number("%02d", secondDay));
  out += '\t' + FormatMonth() + '\t';
  if (year) {
    std::string yearText = YearPart(*this, qualifierMode);
    // Only the first year is measured, so a dual part does not change the padding: 987/988 gets
    // one blank in front. Years below 100 already have four digits and get none.
    if (pad && year < 1000 && YearText(year).size() < 4)
      yearText.insert(0, 4 - YearText(year).size(), ' ');
    out += yearText;
  }
  if (bc) out.append(1, ' ').append(BcWord(false));
  return out;
}
