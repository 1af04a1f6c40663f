// One GEDCOM file with every tag the import reads, in each structure it reads
// it, with values at and over the widths of the fields they fill, repeated
// lines of one-value fields, and unknown and misplaced tags. After the import
// each of its lines is in the export of what was imported, or the import log
// names it: no line is lost without a word.

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFamily.h"
#include "GedcomTags.h"

namespace {

// A value of exactly n characters that starts with its name, so that each
// one is found by itself.
std::string Wide(const std::string& name, std::size_t n) {
  std::string v = name + "-";
  for (char c = 'a'; v.size() < n; c = c == 'z' ? 'a' : static_cast<char>(c + 1)) v += c;
  return v.substr(0, n);
}

// The fixture, one line per element, with CONC lines where a value is to be
// longer than one line holds.
std::vector<std::string> FixtureLines() {
  const std::string l255 = Wide("DSCR255", 255);
  std::vector<std::string> f = {
      "0 HEAD",
      "1 SOUR Tester",
      "2 NAME Every Line",
      "2 VERS 1.0",
      "2 CORP Tester Corp",
      "1 DEST Anyone",
      "1 COPR Nobody",
      "1 LANG English",
      "1 DATE 1 JAN 2000",
      "1 FILE every.ged",
      "1 GEDC",
      "2 VERS 5.5",
      "2 FORM LINEAGE-LINKED",
      "1 CHAR ANSI",
      "1 SUBM @U1@",
      "0 @U1@ SUBM",
      "1 NAME Submitter Person",
      // The individual with every field of its own.
      "0 @I1@ INDI",
      "1 NAME Anders Bo /Carlsen/ Jr",
      "2 NPFX Dr.",
      "2 GIVN Anders Bo",
      "2 SPFX von",
      "2 SURN Carlsen",
      "2 NSFX Jr",
      "2 NICK Andy",
      "2 _AKA Andersen",
      "2 _MARNM Hansen",
      "2 NOTE A note of the name",
      "2 SOUR @S1@",
      "3 PAGE Name page",
      "2 _NAMEX unknown under NAME",
      "1 NAME Second /Name/",
      "1 SEX M",
      "1 SBN KWJ4-8T2",
      "1 REFN 1234567890",
      "1 PHON 555-0101",
      "1 _EMAIL anders@@example.org",
      "1 _URL www.example.org/anders",
      "1 ALIA Alias One",
      "1 ALIA Alias Two",
      "1 ALIA @I2@",
      "1 DSCR " + l255,
      "2 CONC " + Wide("DSCRTAIL", 20),
      "1 TITL Jr",
      "1 CAST Caste value",
      "1 NATI Nation value",
      "1 NCHI 3",
      "1 NMR 2",
      "1 PROP Property value",
      "1 BIRT",
      "2 DATE 1 JAN 1900",
      "3 TIME 10:00",
      "3 SOUR @S1@",
      "4 PAGE Birth date page",
      "2 PLAC " + Wide("PLAC120", 120),
      "3 SOUR @S1@",
      "4 PAGE Birth place page",
      "2 SOUR @S1@",
      "3 PAGE " + Wide("PAGE91", 91),
      "3 REFN Citation reference",
      "3 QUAY 2",
      "3 _APPLIES_TO DATE",
      "3 DATA",
      "4 DATE 2 FEB 1901",
      "4 TEXT Actual text of the birth",
      "3 NOTE Citation comment",
      "2 SOUR @S1@",
      "3 PAGE " + Wide("PAGE92", 92),
      "2 SOUR @S1@",
      "3 PAGE " + Wide("PAGE200", 200),
      "2 NOTE A note of the birth",
      "2 AGE 0",
      "2 AGNC Birth agency",
      "2 ADDR Birth address",
      "2 PHON 555-0102",
      "2 OBJE",
      "3 FILE birth.jpg",
      "2 _BIRTHX unknown under BIRT",
      "1 BIRT",
      "2 DATE 2 JAN 1900",
      "1 CHR",
      "2 DATE " + Wide("DATE60", 60),
      "2 PLAC " + Wide("PLAC130", 130),
      "1 DEAT",
      "2 DATE 1 JAN 1970",
      "2 CAUS Fever",
      "1 BURI",
      "2 DATE 5 JAN 1970",
      "2 PLAC Oslo, Oslo, Norway",
      "1 BAPL",
      "2 DATE 1 JAN 1920",
      "2 TEMP SLAKE",
      "2 SOUR @S1@",
      "3 PAGE Baptism page",
      "2 NOTE A note of the baptism",
      "1 ENDL",
      "2 STAT SUBMITTED",
      "3 DATE 2 JAN 1920",
      "2 PLAC LOGAN",
      "1 SLGC",
      "2 DATE 3 JAN 1920",
      "2 TEMP SLAKE",
      "2 FAMC @F2@",
      "1 FAMS @F1@",
      "2 NOTE A note of the spouse link",
      "1 FAMC @F2@",
      "2 PEDI adopted",
      "3 _HUSB adopted",
      "3 _WIFE adopted",
      "2 _PRIMARY Y",
      "2 NOTE A note of the parent link",
      "1 ADOP",
      "2 DATE 1 MAR 1901",
      "1 OCCU Carpenter",
      "2 DATE 1930",
      "1 EVEN Knighted",
      "2 TYPE Honour",
      "2 DATE 1940",
      "2 _DATE2 1941",
      "2 _CONFIDENTIAL Y",
      "1 EVEN",
      "2 TYPE Military",
      "1 NOTE A note of the individual",
      "2 CONT with a second line",
      "1 NOTE @N1@",
      "1 SOUR @S1@",
      "2 PAGE Individual page",
      "1 SOUR A source named by its title",
      "1 OBJE",
      "2 FILE portrait.jpg",
      "2 TITL Portrait",
      "2 FORM jpg",
      "2 NOTE A note of the portrait",
      "2 _PRIM Y",
      "2 _SCBK N",
      "2 _TYPE PHOTO",
      "1 OBJE @M1@",
      "1 ADDR Street 1",
      "2 ADR2 Street 2",
      "2 CITY Bergen",
      "2 STAE Vestland",
      "2 POST 5003",
      "2 CTRY Norway",
      "2 _NAME Anders Contact",
      "1 CHAN",
      "2 DATE 1 JAN 2001",
      "3 TIME 12:00:00",
      "1 ANCI @U1@",
      "1 DESI @U1@",
      "1 RESN privacy",
      "1 RFN 42",
      "1 RIN 7",
      "1 BAPM Lutheran baptism",
      "2 DATE 2 FEB 1900",
      "1 BARM",
      "2 DATE 1913",
      "1 BASM",
      "2 DATE 1914",
      "1 BLES",
      "2 DATE 1915",
      "1 CENS",
      "2 DATE 1910",
      "1 CHRA",
      "2 DATE 1916",
      "1 CONF",
      "2 DATE 1917",
      "1 CONL",
      "2 DATE 1918",
      "1 CREM",
      "2 DATE 1971",
      "1 EDUC Trade school",
      "1 EMIG",
      "2 DATE 1922",
      "1 FCOM",
      "2 DATE 1908",
      "1 GRAD",
      "2 DATE 1921",
      "1 IMMI",
      "2 DATE 1923",
      "1 NATU",
      "2 DATE 1930",
      "1 ORDI",
      "2 DATE 1924",
      "1 ORDN",
      "2 DATE 1926",
      "1 PROB",
      "2 DATE 1972",
      "1 RELI Lutheran",
      "1 RESI",
      "2 PLAC Stavanger",
      "1 RETI",
      "2 DATE 1965",
      "1 SSN 123-45-6789",
      "1 WILL",
      "2 DATE 1969",
      "1 PAGE misplaced page",
      "1 _UNKNOWN an unknown tag",
      "2 _DEEPER under it",
      // Further individuals: the fields the first one filled once more, by
      // the other tags that fill them.
      "0 @I2@ INDI",
      "1 NAME Berit /Dahl/",
      "1 SEX F",
      "1 FAMS @F1@",
      "1 IDNO " + Wide("IDNO12", 12),
      "1 REFN KWJ4-8T3",
      "1 ADDR",
      "2 ADR1 First line",
      "2 PHON 555-0103",
      "2 _EMAIL berit@@example.org",
      "2 _URL www.example.org/berit",
      "2 NAME Berit Contact",
      "0 @I3@ INDI",
      "1 NAME Carl /Carlsen/",
      "1 SEX M",
      "1 FAMC @F1@",
      "2 _PED_FATHER birth",
      "2 _PED_MOTHER birth",
      "1 BAPM",
      "2 _ALT_BIRTH Y",
      "2 DATE 3 MAR 1930",
      "1 ANCE misplaced ancestors",
      "1 ASSO @I1@",
      "2 RELA Godfather",
      "1 BLOB misplaced blob",
      "1 DESC misplaced descendants",
      "1 FAMF misplaced family file",
      "1 LEGA misplaced legatee",
      "1 ROLE misplaced role",
      "1 _SUBTYPE misplaced subtype",
      "1 SOUR @S1@",
      "2 PAGE Carl page",
      "2 _RIN 5",
      "0 @SB1@ SUBN",
      "1 NAME submission",
      "0 @F1@ FAM",
      "1 HUSB @I1@",
      "1 WIFE @I2@",
      "1 CHIL @I3@",
      "2 _FREL adopted",
      "2 _MREL birth",
      "2 SLGC",
      "3 DATE 4 JAN 1950",
      "3 TEMP SLAKE",
      "1 MARR",
      "2 DATE 1 JUN 1925",
      "2 PLAC Bergen",
      "2 SOUR @S1@",
      "3 PAGE Marriage page",
      "1 MARR",
      "2 DATE 2 JUN 1925",
      "1 DIV",
      "2 DATE 1 JUN 1935",
      "1 ENGA",
      "2 DATE 1 JAN 1925",
      "1 EVEN",
      "2 TYPE Feast",
      "1 ANUL",
      "2 DATE 1936",
      "1 CENS",
      "2 DATE 1930",
      "1 DIVF",
      "2 DATE 1934",
      "1 MARB",
      "2 DATE 1924",
      "1 MARC",
      "2 DATE 1925",
      "1 MARL",
      "2 DATE 1925",
      "1 MARS",
      "2 DATE 1926",
      "1 SLGS",
      "2 DATE 3 JUN 1925",
      "2 TEMP SLAKE",
      "2 SOUR @S1@",
      "3 PAGE Sealing page",
      "1 NCHI 1",
      "1 SOUR @S1@",
      "2 PAGE Family page",
      "1 NOTE A note of the family",
      "1 NOTE @N1@",
      "1 CHAN",
      "2 DATE 2 JAN 2001",
      "1 RESN locked",
      "1 _FAMX unknown in FAM",
      "0 @F2@ FAM",
      "1 CHIL @I1@",
      "0 @F3@ FAM",
      "1 _STAT Not_Married",
      "0 @S1@ SOUR",
      "1 TITL " + Wide("TITL", 200),
      "1 ABBR Abbreviated title",
      "1 AUTH " + Wide("AUTH", 150),
      "2 ABBR Auth short",
      "1 PUBL " + Wide("PUBL", 150),
      "1 CALN " + Wide("CALN", 100),
      "2 MEDI Book",
      "1 TEXT Source text",
      "1 QUAY 3",
      "1 REPO @R1@",
      "2 CALN Repository call number",
      "3 MEDI Film",
      "2 NOTE A note of the repository citation",
      "1 _ITALIC Y",
      "1 _PAREN Y",
      "1 _MASTER Y",
      "1 _OTHER Other text",
      "1 NOTE A note of the source",
      "1 NOTE @N1@",
      "1 _SOURX unknown in SOUR",
      "0 @R1@ REPO",
      "1 NAME " + Wide("REPONAME", 100),
      "1 ADDR " + Wide("ADDR", 60),
      "2 ADR1 Repository line 1",
      "2 ADR2 Repository line 2",
      "2 CITY Oslo",
      "2 STAE Oslo",
      "2 POST 0150",
      "2 CTRY Norway",
      "1 PHON " + Wide("PHON", 30),
      "1 NOTE A note of the repository",
      "1 _REPOX unknown in REPO",
      "0 @N1@ NOTE A shared note",
      "1 CONT with its second line",
      "0 @M1@ OBJE",
      "1 FILE shared.jpg",
      "1 TITL Shared picture",
      "0 _EVENT_DEFN Feast",
      "1 TYPE M",
      "1 TITL Feast day",
      "2 ABBR Feast",
      "1 ABBR FD",
      "1 _VERB celebrated",
      "1 _PREP at",
      "1 _DATE_TYPE 1",
      "1 _DESC_FLAG 1",
      "1 _SHORT_TITLE Fst",
      "0 @X1@ _UNKNOWNREC",
      "1 NAME unknown record",
      "0 TRLR",
  };
  return f;
}

// One line of the fixture.
struct FixtureLine {
  int number;  // 1-based
  int level;
  std::string tag, value;
  bool pointer;
};

FixtureLine Parse(int number, const std::string& text) {
  FixtureLine l{number, text[0] - '0', "", "", false};
  std::size_t at = 2;
  if (text[at] == '@') at = text.find(' ', at) + 1;
  const std::size_t end = text.find(' ', at);
  l.tag = text.substr(at, end == std::string::npos ? end : end - at);
  if (end != std::string::npos) l.value = text.substr(end + 1);
  l.pointer = l.value.size() > 2 && l.value.front() == '@' && l.value.back() == '@' &&
              std::count(l.value.begin(), l.value.end(), '@') == 2;
  return l;
}

// Upper case without blanks and commas: the export joins place parts
// without a blank and writes dates in its own form.
std::string Plain(const std::string& text) {
  // The export writes the status Submitted as its short word.
  if (text == "SUBMITTED") return "SUB";
  std::string out;
  for (char c : text)
    if (c != ' ' && c != ',' && c != '\r' && c != '\n')
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The export's values with their CONC and CONT lines joined, each logical
// line as "TAG value".
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& raw : GedcomLines(text)) {
    const FixtureLine l = Parse(0, raw);
    if ((l.tag == "CONC" || l.tag == "CONT") && !out.empty())
      out.back() += (l.tag == "CONT" ? "\n" : "") + l.value;
    else
      out.push_back(l.tag + " " + l.value);
  }
  return out;
}

// Lines that tell the import about the file rather than hold its data: the
// header and the submitter (kept in the log's head) and the submission, and
// what the family file has no place for by design and the import passes
// over (record numbers of other programs, the time of a date, interest and
// restriction marks, a multimedia format, the change date of a record other
// than an individual).
bool PassedOverByDesign(const FixtureLine& l, const std::vector<FixtureLine>& ancestors) {
  static const std::set<std::string> records = {"HEAD", "SUBM", "SUBN", "TRLR"};
  const std::string& record = ancestors.empty() ? l.tag : ancestors.front().tag;
  if (records.count(record) != 0) return true;
  const bool inChan = l.tag == "CHAN" || (ancestors.size() > 1 && ancestors[1].tag == "CHAN");
  if (inChan && record != "INDI") return true;
  static const std::set<std::string> tags = {"RFN",  "RIN",  "_RIN", "ANCI",
                                             "DESI", "RESN", "TIME", "FORM"};
  return tags.count(l.tag) != 0;
}

class EveryLine : public ExportFamilyFixture {};

TEST_F(EveryLine, EachLineIsExportedOrNamedInTheLog) {
  const std::vector<std::string> fixture = FixtureLines();
  std::string text;
  for (const std::string& line : fixture) text += line + "\n";
  ASSERT_EQ(ImportText(text), 1) << importLog_;
  const std::string log = importLog_;
  const std::string exported = Export(AllButSubmitter());
  std::string values;  // every logical line of the export, plain
  std::set<std::string> exportedTags;
  for (const std::string& l : LogicalLines(exported)) {
    values += Plain(l) + "\n";
    exportedTags.insert(l.substr(0, l.find(' ')));
  }
  // The log names a line by its position, within a message or among the
  // places of what was not kept.
  auto named = [&](int number) {
    const std::string at = "test.GED, line " + std::to_string(number);
    for (std::size_t p = log.find(at); p != std::string::npos; p = log.find(at, p + 1)) {
      const char next = p + at.size() < log.size() ? log[p + at.size()] : '\n';
      if (next == ':' || next == ';' || next == '\n') return true;
    }
    return false;
  };
  std::vector<FixtureLine> ancestors;
  // Each ancestor named in the log: the lines under a structure the log
  // names are named with it. A record named (a field of it cut, say) does
  // not name all its lines.
  std::vector<bool> namedAncestor;
  std::vector<bool> loggedAncestor;  // each ancestor named or quoted in the log
  std::vector<std::string> lost;
  for (std::size_t i = 0; i < fixture.size(); ++i) {
    const FixtureLine l = Parse(static_cast<int>(i + 1), fixture[i]);
    while (!ancestors.empty() && ancestors.back().level >= l.level) {
      ancestors.pop_back();
      namedAncestor.pop_back();
      loggedAncestor.pop_back();
    }
    const bool underNamed =
        std::find(namedAncestor.begin(), namedAncestor.end(), true) != namedAncestor.end();
    const bool byName = named(l.number);
    bool kept = false;
    if (l.pointer || l.value.empty())  // a structure or a link: written under its tag
      kept = exportedTags.count(l.tag) != 0;
    else
      kept = values.find(Plain(l.value)) != std::string::npos;
    // A text the log quotes (a value cut to its field is quoted as kept).
    // A text the log quotes: a value cut to its field is quoted as far as it
    // is kept, so its start is enough.
    const std::string quoted = l.value.substr(0, 8);
    const bool inLog = !l.pointer && quoted.size() == 8 && log.find(quoted) != std::string::npos;
    // A CONC or CONT line is part of the value of the line it continues.
    const bool continues = (l.tag == "CONC" || l.tag == "CONT") && !ancestors.empty();
    const bool partOfLogged = continues && loggedAncestor.back();
    if (!(kept || byName || inLog || underNamed || partOfLogged ||
          PassedOverByDesign(l, ancestors)))
      lost.push_back("line " + std::to_string(l.number) + ": " + fixture[i]);
    ancestors.push_back(l);
    namedAncestor.push_back(byName && l.level > 0);
    loggedAncestor.push_back(byName || inLog);
  }
  EXPECT_TRUE(lost.empty()) << "first line neither exported nor named in the log: "
                            << (lost.empty() ? "" : lost.front()) << "\nall of them:\n"
                            <<
      [&] {
        std::string all;
        for (const std::string& s : lost) all += s + "\n";
        return all;
      }() << "\nlog:\n" << log
                            << "\nexport:\n"
                            << exported;
}

// Every tag of the import's tag table is in the fixture, so that a tag the
// import learns is tried here too.
TEST(EveryLineFixture, HoldsEveryTagOfTheTagTable) {
  std::set<int> used;
  for (const std::string& text : FixtureLines()) used.insert(gedcom::LookupTag(Parse(0, text).tag));
  std::vector<std::string> missing;
  for (const gedcom::TagName& t : gedcom::TagTable())
    if (used.insert(t.code).second) missing.push_back(std::string(t.name));
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (const std::string& s : missing) all += s + " ";
    return all;
  }();
}

}  // namespace
