// One GEDCOM file with every tag the import reads, in each structure it reads
// it, with values at and over the widths of the fields they fill, repeated
// lines of one-value fields, name shapes, and unknown and misplaced tags.
// After the import each of its lines, as the import's own line reader reads
// it, is in the export of what was imported, in the record made from the
// line's record and under the line's tag path, or the log names its line
// number: no line is lost without a word. The same walk runs over the file
// with every value given twice, over the file as written by each source
// system of the import's quirk table and by an unknown one, over every tag
// of the tag table under every structure of the file, and over the GEDCOM
// files written by others.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "CodePage.h"
#include "ExportFamily.h"
#include "GedcomHeader.h"
#include "GedcomImportSupport.h"
#include "GedcomLineReader.h"
#include "GedcomTags.h"
#include "MultimediaChain.h"
#include "ParamNames.h"
#include "TempDir.h"
#include "TestHelpers.h"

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
      "2 CAUS Cause of the birth",
      "2 ADDR Birth address",
      "3 CONT Second birth address line",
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
      // The given names of a comma list, and NAME lines with text after the
      // surname that the pieces do or do not account for.
      "0 @I4@ INDI",
      "1 NAME Joseph Patrick /Kennedy/",
      "2 GIVN Joseph, Patrick",
      "0 @I5@ INDI",
      "1 NAME Anna,Maria /Holm/",
      "2 GIVN Anna,Maria",
      "0 @I6@ INDI",
      "1 NAME John /Smith/ III",
      "2 GIVN John",
      "2 NSFX Jr",
      "0 @I7@ INDI",
      "1 NAME John /Smith/ Jr",
      "2 GIVN John",
      "0 @I8@ INDI",
      "1 NAME Robert /CAPET/ de CLERMONT",
      "2 GIVN Robert",
      "2 NSFX de, CLERMONT",
      // An address of seven lines, and an address given as an event, as
      // some source systems write them.
      "1 ADDR Address line one",
      "2 CONT Address line two",
      "2 CONT Address line three",
      "2 CONT Address line four",
      "2 CONT Address line five",
      "2 CONT Address line six",
      "2 CONT Address line seven",
      "1 EVEN Value of the address event",
      "2 TYPE Address",
      "2 ADDR Contact of the event",
      "3 CONT Street of the event",
      "3 CONT Middle line of the event",
      "3 CONT Eventtown, Vestland 5004",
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
      // Records that no record links.
      "0 @N9@ NOTE A note that no record links",
      "0 @M9@ OBJE",
      "1 FILE unlinked.jpg",
      "1 TITL A picture that no record links",
      "0 @S9@ SOUR",
      "1 TITL A source that no record cites",
      "1 NOTE A note of the uncited source",
      "0 @R9@ REPO",
      "1 NAME A repository that no source holds",
      "0 @F9@ FAM",
      "1 NOTE A note of a family of nobody",
      "0 @X1@ _UNKNOWNREC",
      "1 NAME unknown record",
      "0 TRLR",
  };
  return f;
}

// A text as lines of a GEDCOM file.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Upper case, runs of blanks as one, no blank beside a comma: the export
// joins place parts without a blank and writes dates and words its own way.
std::string Plain(const std::string& text) {
  // The export writes the status Submitted as its short word.
  if (text == "SUBMITTED") return "SUB";
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == ',')) continue;
    if (c == ',' && !out.empty() && out.back() == ' ') out.pop_back();
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One logical line of a GEDCOM file as the import's own line reader gives
// it, with where it stands.
struct WalkLine {
  gedcom::CGedcomLine line;
  std::string where;  // "x.GED, line n", as the log names it
  std::string path;   // the tags from the level-0 record down to this line's
  std::size_t record = 0;                // index of the level-0 line above it
  std::vector<std::size_t> ancestors;  // indexes, from the level-0 line down
};

// The shortest name of a tag's code in the import's tag table; an unknown
// tag as written.
std::string CanonicalTag(const std::string& tag) {
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> out;
    for (const gedcom::TagName& t : gedcom::TagTable()) {
      // The extension form when there is one, else the short form.
      std::string& name = out[t.code];
      const auto rank = [](std::string_view n) {
        return std::make_tuple(n.empty() || n[0] != '_', n.size(), n);
      };
      if (name.empty() || rank(t.name) < rank(name)) name = std::string(t.name);
    }
    return out;
  }();
  const auto it = names.find(gedcom::LookupTag(tag));
  return it == names.end() || it->first == gedcom::kTagUnknown ? tag : it->second;
}

class QuietSink : public gedcom::GedcomReportSink {
 public:
  void ReportError(const std::string&, const std::string&) override {}
  void ReportWarning(const std::string&, const std::string&) override {}
};

// Every logical line of a GEDCOM file, read through the import's reader in
// the character set and with the quirks its header gives.
std::vector<WalkLine> ReadGedcom(const std::string& path) {
  QuietSink sink;
  gedcom::CGedcomHeaderInfo info;
  gedcom::CharacterSet set;
  {
    gedcom::CGedcomLineReader header(sink);
    if (!header.Open(path)) return {};
    if (header.FindNextAtLevel(0, gedcom::kTagHead)) gedcom::ReadHeader(header, info);
    set = header.GetCharacterSet();
  }
  gedcom::CGedcomLineReader reader(sink);
  if (!reader.Open(path)) return {};
  reader.SetCharacterSet(set);
  reader.SetQuirkFlags(info.quirkFlags);
  std::vector<WalkLine> out;
  std::vector<std::size_t> stack;
  while (const gedcom::CGedcomLine* l = reader.Next()) {
    WalkLine w{*l, reader.PositionText(l->position), "", 0, {}};
    while (!stack.empty() && out[stack.back()].line.level >= l->level) stack.pop_back();
    w.ancestors = stack;
    w.record = stack.empty() ? out.size() : stack.front();
    // Each tag by the name its code has in the tag table: a long form or a
    // form without "_" is the same tag.
    const std::string tag = CanonicalTag(l->tag);
    w.path = stack.empty() ? tag : out[stack.back()].path + "/" + tag;
    stack.push_back(out.size());
    out.push_back(std::move(w));
  }
  return out;
}

// The export by record: each record's lines as path and plain value.
struct ExportIndex {
  struct Entry {
    std::string path, value;
  };
  std::map<std::string, std::vector<Entry>> records;

  static std::string KeyOf(const gedcom::CGedcomLine& head) {
    if (!head.xref.empty()) return head.xref;
    return head.tag + ":" + Plain(head.value);
  }
  explicit ExportIndex(const std::string& path) {
    const std::vector<WalkLine> lines = ReadGedcom(path);
    for (const WalkLine& w : lines) {
      const std::string key = KeyOf(lines[w.record].line);
      // A path below the record, without the record's own tag.
      const std::size_t slash = w.path.find('/');
      const std::string below = slash == std::string::npos ? "" : w.path.substr(slash + 1);
      const std::string value = w.line.pointer ? "@" + w.line.value + "@" : w.line.value;
      records[key].push_back({below, Plain(value)});
    }
  }
};

// What an import made of a file, walked line by line: each line is in the
// export's record of the same person, family or source under the same tag
// path, or the log names its line, or it is one the import passes over by
// design.
struct Walk {
  long kept = 0, logged = 0, byDesign = 0;
  std::vector<std::string> lost;  // "x.GED, line n: 1 TAG value   [path]"

  std::string LostText() const {
    std::string all;
    for (const std::string& s : lost) all += s + "\n";
    return all;
  }
};

// Prints a walk's counts, so that a run tells how each file's lines fared.
void PrintCounts(const std::string& what, const Walk& walk) {
  std::printf("%s: %ld kept, %ld named in the log, %ld passed over by design, %zu neither\n",
              what.c_str(), walk.kept, walk.logged, walk.byDesign, walk.lost.size());
}

std::string LineText(const gedcom::CGedcomLine& l) {
  std::string text = std::to_string(l.level) + " ";
  if (!l.xref.empty()) text += "@" + l.xref + "@ ";
  text += l.tag;
  if (!l.value.empty()) text += " " + (l.pointer ? "@" + l.value + "@" : l.value);
  return text;
}

// How the import reads a level-0 record of a tag (null for a tag it does
// not read as a record).
const gedcom::CGedcomImporter::RecordKind* RecordKindOf(const std::string& tag) {
  const auto& kinds = gedcom::CGedcomImporter::RecordKinds();
  const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) {
    return k.tag == gedcom::LookupTag(tag);
  });
  return kind == kinds.end() ? nullptr : &*kind;
}

// The record the import made from a level-0 line: of the line's kind, also
// when its identifier named a record of another kind before.
std::int32_t RecordMadeFrom(const gedcom::CGedcomImporter& importer, const gedcom::CGedcomLine& head) {
  const auto* kind = RecordKindOf(head.tag);
  return kind && kind->type != 0 ? importer.RecordOf(head.xref, kind->type) : 0;
}

// The export's key of a record the import made from an identifier: its
// letter and record number.
std::string ExportKey(const std::string& recordTag, std::int32_t rin) {
  if (rin <= 0) return "";
  if (recordTag == "INDI") return "I" + std::to_string(rin);
  if (recordTag == "FAM") return "F" + std::to_string(rin);
  if (recordTag == "SOUR") return "S" + std::to_string(rin);
  if (recordTag == "REPO") return "REPO" + std::to_string(rin);
  return "";
}

// Lines that tell the import about the file rather than hold its data: the
// header, the submitter (named in the log's head), the submission and the
// trailer; and what the family file has no place for by design and the
// import passes over (a citation's identifier, the time of a date, the
// change date of a record other than an individual, a quality outside a
// citation). Another program's record numbers (RIN, RFN) are named in the log.
bool PassedOverByDesign(const std::vector<WalkLine>& lines, const WalkLine& w) {
  static const std::set<std::string> records = {"HEAD", "SUBM", "SUBN", "TRLR"};
  if (records.count(lines[w.record].line.tag) != 0) return true;
  static const std::set<std::string> tags = {"_RIN"};
  if (tags.count(w.line.tag) != 0) return true;
  const std::string parent =
      w.ancestors.empty() ? "" : lines[w.ancestors.back()].line.tag;
  if (w.line.tag == "TIME" && parent == "DATE") return true;
  // A change date is kept for an individual only: the date and time of
  // another record's CHAN; a CHAN line has no value. What else stands under a
  // CHAN (a note) is kept or named like any line, and so is a text on the
  // CHAN line itself.
  if (w.line.tag == "CHAN" && w.line.value.empty()) return true;
  if (w.line.tag == "QUAY" && parent != "SOUR") return true;
  const bool inChange = std::any_of(w.ancestors.begin(), w.ancestors.end(), [&](std::size_t a) {
    return lines[a].line.tag == "CHAN";
  });
  return inChange && lines[w.record].line.tag != "INDI" &&
         (w.line.tag == "DATE" || (w.line.tag == "TIME" && parent == "DATE"));
}

// Where a line may be kept in the export: a record (its export key, "*" any
// record, "_EVENT_DEFN:*" any event type), a path below the record, and the
// value written there.
struct Place {
  std::string key, path, value;
};

// The given names of a GIVN line are separated by commas; a suffix's pieces
// too.
std::string Pieces(const std::string& text) {
  std::string out = Plain(text);
  for (char& c : out)
    if (c == ',') c = ' ';
  return Plain(out);
}

class Oracle {
 public:
  Oracle(const std::vector<WalkLine>& lines, const std::string& log, const ExportIndex& exported,
         const gedcom::CGedcomImporter& importer)
      : lines_(lines), log_(log), exported_(exported), importer_(importer),
        quirks_(importer.Header().quirkFlags) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].line.level != 0 || lines[i].line.xref.empty()) continue;
      defined_.emplace(lines[i].line.xref, i);
      definedAs_.emplace(std::make_pair(lines[i].line.tag, lines[i].line.xref), i);
    }
  }

  Walk Run() const {
    Walk walk;
    for (const WalkLine& w : lines_) {
      if (PassedOverByDesign(lines_, w) || AddressEventMark(w)) {
        ++walk.byDesign;
      } else if (Kept(w)) {
        ++walk.kept;
      } else if (Logged(w)) {
        ++walk.logged;
        // The CONC and CONT lines of a value that the log names only among
        // the places of what was not kept are named there by their own lines.
        if (!ValueInLog(w) && log_.find(w.where + ": ") == std::string::npos)
          for (const gedcom::LinePosition& c : w.line.continuations)
            if (NamedIn(log_, PlaceOf(w, c)) == std::string::npos)
              walk.lost.push_back(PlaceOf(w, c) + ": a continuation of " + LineText(w.line) +
                                  "   [" + w.path + "]");
      } else {
        walk.lost
            .push_back(w.where + ": " + LineText(w.line) + "   [" + w.path + "]");
      }
    }
    return walk;
  }

 private:
  // From the source system that writes the contact address as an event
  // (0x100), the first TYPE "Address" of an individual's EVEN marks the
  // event as the contact, which the family file keeps in its fields.
  bool AddressEventMark(const WalkLine& w) const {
    if (quirks_ != 0x100 || w.line.tag != "TYPE" || w.ancestors.size() != 2) return false;
    const gedcom::CGedcomLine& event = lines_[w.ancestors.back()].line;
    return event.tag == "EVEN" && lines_[w.record].line.tag == "INDI" &&
           gedcom::importing::EqualNoCase(gedcom::importing::Trim(w.line.value), "Address");
  }
  // The export key of the record an identifier names.
  std::string KeyOfXref(const std::string& xref) const {
    const auto d = defined_.find(xref);
    if (d == defined_.end()) return "";
    return ExportKey(lines_[d->second].line.tag, RecordMadeFrom(importer_, lines_[d->second].line));
  }
  // The record a pointer names: notes and multimedia objects by their own
  // kind, as the import finds them; any other by the identifier's first
  // definition.
  // The index of its line, or npos.
  std::size_t Pointed(const gedcom::CGedcomLine& l) const {
    if (l.tag == "NOTE" || l.tag == "OBJE") {
      const auto as = definedAs_.find({l.tag, l.value});
      return as == definedAs_.end() ? std::string::npos : as->second;
    }
    const auto d = defined_.find(l.value);
    return d == defined_.end() ? std::string::npos : d->second;
  }
  // The value of a line as the export writes it: a pointer renumbered, a
  // note's text in the place of its pointer.
  std::string ValueOf(const gedcom::CGedcomLine& l) const {
    if (!l.pointer) return l.value;
    const std::size_t d = Pointed(l);
    if (d != std::string::npos && lines_[d].line.tag == "NOTE") return lines_[d].line.value;
    const std::string key = KeyOfXref(l.value);
    return key.empty() ? "@" + l.value + "@" : "@" + key + "@";
  }
  // The FILE of an OBJE record.
  std::string FileOf(std::size_t record) const {
    for (std::size_t i = record + 1; i < lines_.size() && lines_[i].line.level > 0; ++i)
      if (lines_[i].line.tag == "FILE") return lines_[i].line.value;
    return "";
  }

  std::vector<Place> PlacesOf(const WalkLine& w) const {
    const gedcom::CGedcomLine& l = w.line;
    const WalkLine& head = lines_[w.record];
    const std::string record = head.line.tag;
    std::string key;
    if (record == "NOTE" || record == "OBJE")
      key = "*";  // kept with the records that link it
    else if (record == "_EVENT_DEFN")
      key = "_EVENT_DEFN:*";
    else if (!head.line.xref.empty())
      key = ExportKey(record, RecordMadeFrom(importer_, head.line));
    const std::size_t slash = w.path.find('/');
    std::string below = slash == std::string::npos ? "" : w.path.substr(slash + 1);
    std::string value = ValueOf(l);
    const std::size_t d = l.pointer ? Pointed(l) : std::string::npos;
    if (d != std::string::npos && lines_[d].line.tag == "OBJE") {
      value = FileOf(d);  // the object is written in the place of its pointer
      below += "/FILE";
    }
    if (record == "NOTE" && below.empty()) below = "NOTE";
    if (record == "OBJE") {
      below = below.empty() ? "OBJE/FILE" : "OBJE/" + below;
      if (l.level == 0) value = FileOf(w.record);
    }
    std::vector<Place> out = {{key, below, value}};
    auto also = [&](const std::string& path, const std::string& v) {
      out.push_back({key, path, v});
    };
    auto parentOf = [&](int up) -> const gedcom::CGedcomLine& {
      return lines_[w.ancestors[w.ancestors.size() - static_cast<std::size_t>(up)]].line;
    };
    const std::string tag = l.tag;
    const std::string parent = w.ancestors.size() > 1 ? parentOf(1).tag : "";
    // The notes of a record and of all its structures are written as one.
    if (tag == "NOTE" && l.level > 1) also("NOTE", value);
    // A citation under a line that keeps its value alone is one of the
    // record: it, and what stands under it, is written under the record.
    {
      const std::size_t at = ("/" + below + "/").rfind("/SOUR/");
      if (at != std::string::npos && at > 0) also(below.substr(at), value);
    }
    // The family file keeps these texts in the notes of the record.
    if (tag == "AGE" || tag == "AGNC") also("NOTE", tag + " " + value);
    if (tag == "AGE" && (parent == "HUSB" || parent == "WIFE"))
      also("NOTE", parent + " AGE " + value);
    if (tag == "MEDI") also("NOTE", "Source Media Type: " + value);
    // A multimedia format is written from the file's name, under OBJE.
    if (tag == "FORM" && below.ends_with("FILE/FORM"))
      also(below.substr(0, below.size() - std::string("FILE/FORM").size()) + "FORM", value);
    // The cause of an event the family file keeps no cause with.
    if (tag == "CAUS") also("NOTE", value);
    // The type of an event of a tag of its own describes it: the event's own
    // line holds it, or, beside a text of its own, the owner's notes.
    if (tag == "TYPE" && !parent.empty() && parent != "EVEN" && below.ends_with("/TYPE")) {
      also(below.substr(0, below.size() - 5), value);
      also("NOTE", parent + " type: " + value);
    }
    // An ordinance's status and its date are written together.
    if (tag == "DATE" && (parent == "BAPL" || parent == "ENDL" || parent == "SLGC" ||
                          parent == "SLGS"))
      also(below.substr(0, below.size() - 4) + "STAT/DATE", value);
    // A citation of a date or a place is one of its event; one of the name,
    // of an attribute or of a sealing to parents is one of the individual.
    for (const char* from : {"DATE/SOUR", "PLAC/SOUR"}) {
      const std::size_t at = below.find(from);
      if (at != std::string::npos) also(below.substr(0, at) + below.substr(at + 5), value);
    }
    static const std::set<std::string> heldByRecord = {"NAME", "REFN", "IDNO", "SBN", "DSCR",
                                                       "TITL", "ALIA", "SLGC"};
    const std::size_t first = below.find('/');
    if (first != std::string::npos && heldByRecord.count(below.substr(0, first)) &&
        below.find("SOUR") == first + 1)
      also(below.substr(first + 1), value);
    // The individual's contact and numbers under the tags the export writes.
    if (record == "INDI") {
      static const std::map<std::string, std::string> contact = {
          {"ADDR", "ADDR/ADR1"}, {"ADDR/NAME", "ADDR/_NAME"}, {"ADDR/_NAME", "ADDR/_NAME"},
          {"ADDR/PHON", "PHON"}, {"ADDR/_EMAIL", "_EMAIL"},   {"ADDR/_URL", "_URL"},
          {"IDNO", "REFN"},      {"REFN", "SBN"},             {"TITL", "NAME/NSFX"},
          {"ALIA", "NAME/_AKA"}};
      if (const auto it = contact.find(below); it != contact.end()) also(it->second, value);
    }
    if (record == "REPO" && below.starts_with("ADDR/")) also("ADDR", value);
    if (record == "REPO" && below == "ADDR/PHON") also("PHON", value);
    if (below == "REPO/CALN") also("CALN", value);
    if (below == "FAMC/PEDI/_HUSB" || below == "FAMC/PEDI/_WIFE") also("FAMC/PEDI", value);
    // What stands under a FAMS line, at any depth, is the family's (a note
    // or a citation as the family's own); what stands under a CHIL line is
    // the child's link to the family.
    const gedcom::CGedcomLine* outer =
        w.ancestors.size() > 1 ? &parentOf(static_cast<int>(w.ancestors.size()) - 1) : nullptr;
    if (outer && (outer->tag == "FAMS" || outer->tag == "CHIL")) {
      const gedcom::CGedcomLine& link = *outer;
      const std::string linked = link.pointer ? KeyOfXref(link.value) : "";
      const std::string rest = below.substr(below.find('/') + 1);
      if (link.tag == "FAMS") {
        out.push_back({linked, rest, value});
        if (tag == "NOTE") out.push_back({linked, "NOTE", value});
        const std::size_t at = ("/" + rest + "/").rfind("/SOUR/");
        if (at != std::string::npos && at > 0) out.push_back({linked, rest.substr(at), value});
      }
      if (link.tag == "CHIL" && (tag == "_FREL" || tag == "_MREL" || tag == "ADOP"))
        out.push_back({linked, "FAMC/PEDI", tag == "ADOP" ? "adopted" : value});
      if (link.tag == "CHIL" && rest.starts_with("SLGC")) out.push_back({linked, rest, value});
    }
    return out;
  }

  bool Found(const Place& p, const std::string& tag) const {
    const bool names = tag == "GIVN" || tag == "NSFX" || tag == "NPFX" || tag == "SPFX" ||
                       tag == "SURN" || p.path.ends_with("NSFX");
    const std::string wanted = names ? Pieces(p.value) : Plain(p.value);
    auto inRecord = [&](const std::vector<ExportIndex::Entry>& entries, bool anyDepth) {
      for (const ExportIndex::Entry& e : entries) {
        if (!(e.path == p.path || (anyDepth && e.path.ends_with("/" + p.path)))) continue;
        const std::string have = names ? Pieces(e.value) : e.value;
        if (wanted.empty() || have == wanted) return true;
        // One of a name piece's comma list.
        for (std::size_t at = 0; names && at <= e.value.size();) {
          const std::size_t end = std::min(e.value.find(',', at), e.value.size());
          if (Pieces(e.value.substr(at, end - at)) == wanted) return true;
          at = end + 1;
        }
        if (wanted.size() >= 4 && have.find(wanted) != std::string::npos) return true;
      }
      return false;
    };
    if (p.key == "*" || p.key == "_EVENT_DEFN:*") {
      for (const auto& [k, entries] : exported_.records)
        if ((p.key == "*" || k.starts_with("_EVENT_DEFN:")) && inRecord(entries, p.key == "*"))
          return true;
      return false;
    }
    const auto it = exported_.records.find(p.key);
    return it != exported_.records.end() && inRecord(it->second, false);
  }

  bool Kept(const WalkLine& w) const {
    const gedcom::CGedcomLine& l = w.line;
    // A structure without a value of its own holds only its lines.
    const std::size_t index = static_cast<std::size_t>(&w - lines_.data());
    if (l.level > 0 && l.value.empty() && index + 1 < lines_.size() &&
        lines_[index + 1].line.level > l.level) {
      bool all = true;
      for (std::size_t i = index + 1; i < lines_.size() && lines_[i].line.level > l.level; ++i)
        if (lines_[i].line.level == l.level + 1 && !PassedOverByDesign(lines_, lines_[i]))
          all = all && (Kept(lines_[i]) || Logged(lines_[i]));
      if (all) return true;
    }
    // A birth pedigree is the link's default, which the export leaves unsaid.
    if (l.tag == "PEDI" && (Plain(l.value) == "BIRTH" || Plain(l.value) == "NATURAL") &&
        !w.ancestors.empty() && lines_[w.ancestors.back()].line.tag == "FAMC")
      return Kept(lines_[w.ancestors.back()]);
    const std::string record = lines_[w.record].line.tag;
    // A text on the line of a record that reads none is not kept.
    if (l.level == 0 && !l.value.empty())
      if (const auto* kind = RecordKindOf(record); kind && !kind->valueRead) return false;
    if (l.level == 0 && (record == "INDI" || record == "FAM" || record == "SOUR" ||
                         record == "REPO"))
      return RecordMadeFrom(importer_, l) > 0;  // the record was made; its lines are walked
    if (l.level == 0 && record == "_EVENT_DEFN")
      return exported_.records.count("_EVENT_DEFN:" + Plain(l.value)) != 0 ||
             Found({"_EVENT_DEFN:*", "TITL/ABBR", l.value}, l.tag);
    // A NAME line: its given names, surname and the text after it each in
    // the name the export writes.
    if (l.tag == "NAME" && l.level == 1 && record == "INDI" && !l.pointer) {
      const std::string key = ExportKey(record, RecordMadeFrom(importer_, lines_[w.record].line));
      std::string v = l.value;
      std::replace(v.begin(), v.end(), '_', ' ');
      const std::size_t s1 = v.find('/'), s2 = s1 == std::string::npos ? s1 : v.find('/', s1 + 1);
      const std::string given = v.substr(0, s1);
      const std::string surname =
          s1 == std::string::npos ? "" : v.substr(s1 + 1, s2 == std::string::npos ? s2 : s2 - s1 - 1);
      const std::string after = s2 == std::string::npos ? "" : v.substr(s2 + 1);
      auto part = [&](const std::string& text, std::initializer_list<const char*> paths) {
        if (Plain(text).empty()) return true;
        for (const char* path : paths)
          if (Found({key, path, text}, "NSFX")) return true;
        return false;
      };
      return part(given, {"NAME/GIVN"}) && part(surname, {"NAME/SURN"}) &&
             part(after, {"NAME/NSFX", "NAME/GIVN"});
    }
    // The primary mark of a parent link is kept as the order of the links.
    if (l.tag == "_PRIMARY" || l.tag == "_PRIM") {
      if (!w.ancestors.empty() && lines_[w.ancestors.back()].line.tag == "FAMC")
        return Kept(lines_[w.ancestors.back()]);
    }
    // A citation of a source named by its title: a source of that title.
    if (l.tag == "SOUR" && !l.pointer && l.level > 0) {
      for (const auto& [k, entries] : exported_.records)
        for (const ExportIndex::Entry& e : entries)
          if (e.path == "TITL" && e.value == Plain(l.value)) {
            const std::vector<Place> places = PlacesOf(w);
            for (const Place& p : places)
              if (Found({p.key, p.path, "@" + k + "@"}, "SOUR")) return true;
          }
      return false;
    }
    for (const Place& p : PlacesOf(w))
      if (!p.key.empty() && Found(p, l.tag)) return true;
    return false;
  }

  // Where the log names a line: at a message, or among the places of what
  // was not kept.
  static std::size_t NamedIn(const std::string& text, const std::string& where,
                             std::size_t from = 0) {
    for (std::size_t p = text.find(where, from); p != std::string::npos;
         p = text.find(where, p + 1)) {
      const char next = p + where.size() < text.size() ? text[p + where.size()] : '\n';
      if (next == ':' || next == ';' || next == '\n') return p;
    }
    return std::string::npos;
  }
  // Whether a message of the log at the ancestor copies the line.
  bool CopiedUnder(const WalkLine& ancestor, const WalkLine& w) const {
    std::string copy = "\t";  // as the log copies it: each of its lines indented
    for (char c : plat::AnsiToUtf8(LineText(w.line))) {
      copy += c;
      if (c == '\n') copy += '\t';
    }
    copy += '\n';
    for (std::size_t at = NamedIn(log_, ancestor.where); at != std::string::npos;
         at = NamedIn(log_, ancestor.where, at + 1)) {
      const std::size_t end = log_.find("\n\n", log_.find("\n\t", at) + 1);
      const std::string entry = log_.substr(at, end == std::string::npos ? end : end - at + 1);
      if (entry.find(copy) != std::string::npos) return true;
    }
    return false;
  }
  // "x.GED, line n" of a continuation line of w (in w's part).
  static std::string PlaceOf(const WalkLine& w, const gedcom::LinePosition& c) {
    return w.where.substr(0, w.where.rfind(' ') + 1) + std::to_string(c.line);
  }
  // Whether each line of a value the log names stands in the log too.
  bool ValueInLog(const WalkLine& w) const {
    const std::string value = plat::AnsiToUtf8(w.line.value);
    for (std::size_t at = 0; at <= value.size();) {
      const std::size_t end = std::min(value.find("\r\n", at), value.size());
      const std::string piece = value.substr(at, end - at);
      if (!piece.empty() && log_.find(piece) == std::string::npos) return false;
      at = end + 2;
    }
    return true;
  }
  // Named by its own line, or copied whole into the message of a line above
  // it; a line above it named among the places of what was not kept does not
  // name it.
  bool Logged(const WalkLine& w) const {
    if (NamedIn(log_, w.where) != std::string::npos) return true;
    for (std::size_t a : w.ancestors)
      if (CopiedUnder(lines_[a], w)) return true;
    return false;
  }

  const std::vector<WalkLine>& lines_;
  const std::string& log_;
  const ExportIndex& exported_;
  const gedcom::CGedcomImporter& importer_;
  std::uint32_t quirks_;
  std::map<std::string, std::size_t> defined_;
  std::map<std::pair<std::string, std::string>, std::size_t> definedAs_;  // by tag and identifier
};

Walk WalkImport(const std::vector<WalkLine>& lines, const std::string& log,
                const ExportIndex& exported, const gedcom::CGedcomImporter& importer) {
  return Oracle(lines, log, exported, importer).Run();
}

class EveryLine : public ExportFamilyFixture {
 protected:
  // Imports the text, exports all of it, and walks its lines.
  Walk ImportAndWalk(const std::string& text) {
    EXPECT_EQ(ImportText(text), 1) << importLog_;
    return ExportAndWalk(dir.File("test.ged"));
  }
  Walk ExportAndWalk(const std::string& path) {
    gedcom::ExportOptions options = AllButSubmitter();
    // ANSEL holds every letter the family file holds, those beyond its code
    // page too, as the import's reader gives them.
    options.ansel = true;
    exported_ = Export(options);
    return WalkImport(ReadGedcom(path), importLog_, ExportIndex(dir.File("out.ged")), *importer_);
  }

  std::string Explain(const Walk& walk) const {
    return "lines neither exported nor named in the log:\n" + walk.LostText() + "\nlog:\n" +
           importLog_ + "\nexport:\n" + exported_;
  }
  std::string exported_;
};

TEST_F(EveryLine, EachLineIsExportedOrNamedInTheLog) {
  const Walk walk = ImportAndWalk(Joined(FixtureLines()));
  PrintCounts("fixture", walk);
  EXPECT_TRUE(walk.lost.empty()) << Explain(walk);
  EXPECT_GT(walk.kept, 0);
}

// The fixture's records and structures that hold lines, each once: the
// line's index and the paths of the lines above it.
std::vector<std::size_t> ParentsOfTheFixture(const std::vector<WalkLine>& lines) {
  static const std::set<std::string> skipped = {"HEAD", "SUBM", "SUBN", "TRLR"};
  std::set<std::string> seen;
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (skipped.count(lines[lines[i].record].line.tag) != 0) continue;
    const bool hasLines = i + 1 < lines.size() && lines[i + 1].line.level > lines[i].line.level;
    if ((hasLines || lines[i].line.level == 0) && seen.insert(lines[i].path).second)
      out.push_back(i);
  }
  return out;
}

// One name per tag code of the import's tag table: the short form.
std::vector<std::string> TagNamesOfTheTable() {
  std::map<int, std::string> names;
  for (const gedcom::TagName& t : gedcom::TagTable()) {
    std::string& name = names[t.code];
    if (name.empty() || t.name.size() < name.size()) name = std::string(t.name);
  }
  std::vector<std::string> out;
  for (const auto& [code, name] : names) out.push_back(name);
  return out;
}

// The fixture, then for each structure of it a new record with the lines
// above that structure and under it each tag of the import's tag table once,
// with the value the fixture gives that tag elsewhere.
std::string EveryTagUnderEachParent() {
  const std::vector<std::string> fixture = FixtureLines();
  TempDir temp;
  WriteAll(temp.File("fixture.ged"), Joined(fixture));
  const std::vector<WalkLine> lines = ReadGedcom(temp.File("fixture.ged"));
  std::vector<std::string> out(fixture.begin(), fixture.end() - 1);  // without TRLR
  int record = 0, value = 0;
  static const std::set<std::string> skipped = {"HEAD", "SUBM", "SUBN", "TRLR"};
  std::map<std::string, std::string> values;  // the first value of each tag
  for (const WalkLine& w : lines)
    if (w.line.level > 0 && !w.line.value.empty() && w.line.value.size() <= 200 &&
        w.line.value.find('\n') == std::string::npos &&
        skipped.count(lines[w.record].line.tag) == 0)
      values.emplace(w.line.tag, w.line.pointer ? "@" + w.line.value + "@" : w.line.value);
  for (std::size_t parent : ParentsOfTheFixture(lines)) {
    const WalkLine& p = lines[parent];
    std::vector<std::size_t> chain = p.ancestors;
    chain.push_back(parent);
    for (std::size_t c : chain) {
      const gedcom::CGedcomLine& l = lines[c].line;
      std::string text = std::to_string(l.level) + " ";
      if (l.level == 0)
        text += "@P" + std::to_string(++record) + "@ ";
      else if (!l.xref.empty())
        text += "@" + l.xref + "@ ";
      text += l.tag;
      if (!l.value.empty())
        text += " " + (l.pointer ? "@" + l.value + "@" : l.value.substr(0, l.value.find('\n')));
      out.push_back(text);
    }
    for (const std::string& tag : TagNamesOfTheTable()) {
      if (tag == "CONC" || tag == "CONT") continue;  // a part of the value above, no line
      // The value the fixture gives the tag elsewhere, so that the line is
      // one a file may hold; a text of its own for a tag it gives none.
      // A free text is made unique, so that it is found only where it went.
      const auto given = values.find(tag);
      std::string text = "Pair" + std::to_string(++value) + " " + tag;
      if (given != values.end()) {
        const std::string& v = given->second;
        const bool word = v.front() == '@' || v.find_first_of("0123456789") != std::string::npos ||
                          std::none_of(v.begin(), v.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
        text = word ? v : v + " Pair" + std::to_string(value);
      }
      out.push_back(std::to_string(p.line.level + 1) + " " + tag + " " + text);
    }
  }
  // Each new source, repository and event type is cited, held or used, so
  // that the export writes it.
  for (int r = 1; r <= record; ++r) {
    const std::string p = "@P" + std::to_string(r) + "@";
    const auto head = std::find_if(out.begin(), out.end(), [&](const std::string& line) {
      return line.starts_with("0 " + p + " ");
    });
    const std::string kind = head->substr(head->find(' ', 2) + 1);
    if (kind.starts_with("SOUR")) out.push_back("0 @Q" + std::to_string(r) + "@ INDI\n1 SOUR " + p);
    if (kind.starts_with("REPO"))
      out.push_back("0 @Q" + std::to_string(r) + "@ SOUR\n1 REPO " + p + "\n0 @QI" +
                    std::to_string(r) + "@ INDI\n1 SOUR @Q" + std::to_string(r) + "@");
  }
  out.push_back("0 TRLR");
  return Joined(out);
}

// Each tag of the import's tag table under each structure the fixture holds.
TEST_F(EveryLine, EachTagUnderEachStructure) {
  const Walk walk = ImportAndWalk(EveryTagUnderEachParent());
  PrintCounts("fixture, each tag under each structure", walk);
  EXPECT_TRUE(walk.lost.empty()) << walk.lost.size() << " lost\n" << Explain(walk);
}

// Another value of the same kind: the value once more would be kept by
// being the same.
std::string OtherValue(const std::string& value) {
  static const std::map<std::string, std::string> words = {
      {"M", "F"},         {"F", "M"},         {"Y", "N"},         {"N", "Y"},
      {"SLAKE", "LOGAN"}, {"LOGAN", "SLAKE"}, {"PHOTO", "SOUND"}, {"DATE", "PLACE"},
      {"adopted", "foster"}, {"birth", "adopted"}, {"SUBMITTED", "COMPLETED"}};
  if (const auto it = words.find(value); it != words.end()) return it->second;
  std::string other = value;
  const std::size_t digit = other.find_last_of("0123456789");
  if (digit != std::string::npos) {
    other[digit] = static_cast<char>('0' + (other[digit] - '0' + 5) % 10);
    return other;
  }
  return other + " Twin";
}

// The fixture with each line that holds a value and nothing under it given
// twice, the second time with another value.
std::string EveryValueTwice() {
  const std::vector<std::string> fixture = FixtureLines();
  TempDir temp;
  WriteAll(temp.File("fixture.ged"), Joined(fixture));
  const std::vector<WalkLine> lines = ReadGedcom(temp.File("fixture.ged"));
  static const std::set<std::string> skipped = {"HEAD", "SUBM", "SUBN", "TRLR"};
  std::vector<std::string> out;
  std::size_t next = 0;  // the first fixture line not yet written
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const gedcom::CGedcomLine& l = lines[i].line;
    const long end = i + 1 < lines.size() ? lines[i + 1].line.position.line - 1
                                          : static_cast<long>(fixture.size());
    for (; static_cast<long>(next) < end; ++next) out.push_back(fixture[next]);
    const bool leaf = i + 1 == lines.size() || lines[i + 1].line.level <= l.level;
    if (!leaf || l.level == 0 || l.pointer || l.value.empty() ||
        l.value.find('\n') != std::string::npos ||
        skipped.count(lines[lines[i].record].line.tag) != 0)
      continue;
    out.push_back(std::to_string(l.level) + " " + l.tag + " " +
                  OtherValue(l.value.size() > 200 ? l.value.substr(0, 200) : l.value));
  }
  for (; next < fixture.size(); ++next) out.push_back(fixture[next]);
  return Joined(out);
}

// A field that holds one value, given twice: the second value is kept too,
// or named in the log.
TEST_F(EveryLine, EachValueGivenTwice) {
  const Walk walk = ImportAndWalk(EveryValueTwice());
  PrintCounts("fixture, each value twice", walk);
  EXPECT_TRUE(walk.lost.empty()) << walk.lost.size() << " lost\n" << Explain(walk);
}

// The fixture read as written by each source system whose quirks the
// import knows, and by one it does not know.
class EveryLineOfASourceSystem : public EveryLine,
                                 public ::testing::WithParamInterface<gedcom::QuirkRow> {};

TEST_P(EveryLineOfASourceSystem, EachLineIsExportedOrNamedInTheLog) {
  const gedcom::QuirkRow& row = GetParam();
  std::vector<std::string> fixture = FixtureLines();
  const auto source = std::find(fixture.begin(), fixture.end(), "1 SOUR Tester");
  ASSERT_NE(source, fixture.end());
  ASSERT_EQ(*(source + 2), "2 VERS 1.0");
  *source = "1 SOUR " + std::string(row.id);
  *(source + 2) = "2 VERS " + std::string(row.version.empty() ? "1.0" : row.version);
  const Walk walk = ImportAndWalk(Joined(fixture));
  std::string system = std::string(row.id);
  if (!row.version.empty()) system += " " + std::string(row.version);
  PrintCounts("fixture as written by " + system, walk);
  ASSERT_EQ(importer_->Header().quirkFlags, row.flags);
  EXPECT_TRUE(walk.lost.empty()) << walk.lost.size() << " lost\n" << Explain(walk);
}

std::vector<gedcom::QuirkRow> QuirkRowsAndAnUnknownSystem() {
  const auto table = gedcom::SourceSystemQuirkTable();
  std::vector<gedcom::QuirkRow> rows(table.begin(), table.end());
  rows.push_back({"Unknown System", "9.9", 0});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(QuirkTable, EveryLineOfASourceSystem,
                         ::testing::ValuesIn(QuirkRowsAndAnUnknownSystem()),
                         [](const auto& info) {
                           std::string name = std::string(info.param.id) + "_" +
                                              std::string(info.param.version);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + std::to_string(info.index);
                         });

// How a file stores its letters: one byte each, or two in either order,
// after the byte order mark it begins with, if any.
struct Encoding {
  std::size_t width = 1;
  bool bigEndian = false;
  std::string mark;

  explicit Encoding(const std::string& bytes) {
    const auto at = [&](std::size_t i) {
      return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x20;
    };
    if (at(0) == 0xFE && at(1) == 0xFF) {
      *this = TwoBytes(true, bytes.substr(0, 2));
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
      *this = TwoBytes(false, bytes.substr(0, 2));
    } else if (at(0) == 0 && at(1) != 0) {
      *this = TwoBytes(true, "");
    } else if (at(0) != 0 && at(1) == 0) {
      *this = TwoBytes(false, "");
    }
  }
  // The letter of the code unit at a byte offset.
  unsigned Unit(const std::string& bytes, std::size_t at) const {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (width == 1) return b(at);
    return bigEndian ? b(at) << 8 | b(at + 1) : b(at + 1) << 8 | b(at);
  }
  // A text of ASCII letters in this encoding.
  std::string Encode(const std::string& ascii) const {
    if (width == 1) return ascii;
    std::string out;
    for (char c : ascii) {
      out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
  }

 private:
  Encoding() = default;
  static Encoding TwoBytes(bool big, std::string mark) {
    Encoding e;
    e.width = 2;
    e.bigEndian = big;
    e.mark = std::move(mark);
    return e;
  }
};

// The file with a child line put under each of its lines, those of the
// header, the submitter, the submission and the trailer aside: kind 0 a NOTE,
// 1 a SOUR with a PAGE, 2 a tag no program knows, each with a text of its
// own; the citations' source is added before TRLR. The lines put in are in
// the file's own encoding, one byte or two to a letter. added: how many
// child lines were put in.
std::string WithAChildUnderEachLine(const std::string& path, int kind, int* added = nullptr) {
  const std::string all = ReadAll(path);
  const Encoding encoding(all);
  const std::string bytes = all.substr(encoding.mark.size());
  const std::size_t step = encoding.width;
  // The physical lines as stored, without their ends.
  std::vector<std::string> physical;
  const auto isEnd = [&](std::size_t at) {
    const unsigned u = encoding.Unit(bytes, at);
    return u == '\r' || u == '\n';
  };
  for (std::size_t at = 0; at + step <= bytes.size();) {
    std::size_t end = at;
    while (end + step <= bytes.size() && !isEnd(end)) end += step;
    physical.push_back(bytes.substr(at, end - at));
    // CR LF, LF CR, CR or LF: one line end.
    if (end + step <= bytes.size()) {
      const unsigned first = encoding.Unit(bytes, end);
      end += step;
      if (end + step <= bytes.size() && isEnd(end) && encoding.Unit(bytes, end) != first)
        end += step;
    }
    at = end;
  }
  const std::vector<WalkLine> lines = ReadGedcom(path);
  static const std::set<std::string> skipped = {"HEAD", "SUBM", "SUBN", "TRLR"};
  std::map<long, std::vector<std::string>> before;  // by physical line number
  long trailer = static_cast<long>(physical.size()) + 1;
  int n = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const gedcom::CGedcomLine& l = lines[i].line;
    if (l.level == 0 && l.tag == "TRLR") trailer = std::min(trailer, l.position.line);
    if (skipped.count(lines[lines[i].record].line.tag) != 0) continue;
    const long next = i + 1 < lines.size() ? lines[i + 1].line.position.line
                                           : static_cast<long>(physical.size()) + 1;
    const std::string level = std::to_string(l.level + 1), id = std::to_string(++n);
    std::vector<std::string>& at = before[next];
    if (kind == 0) at.push_back(level + " NOTE Child note " + id);
    if (kind == 1) {
      at.push_back(level + " SOUR @CHILDS@");
      at.push_back(std::to_string(l.level + 2) + " PAGE Child page " + id);
    }
    if (kind == 2) at.push_back(level + " _CHILDX Child tag " + id);
  }
  if (added) *added = n;
  // The cited source, when a citation was put in.
  if (kind == 1 && n > 0)
    before[trailer].insert(before[trailer].end(), {"0 @CHILDS@ SOUR", "1 TITL Child source"});
  std::string out = encoding.mark;
  const std::string end = encoding.Encode("\n");
  for (long number = 1; number <= static_cast<long>(physical.size()) + 1; ++number) {
    if (const auto it = before.find(number); it != before.end())
      for (const std::string& child : it->second) out += encoding.Encode(child) + end;
    if (number <= static_cast<long>(physical.size())) out += physical[number - 1] + end;
  }
  return out;
}

const char* const kChildKinds[] = {"NoChild", "ChildNote", "ChildCitation", "ChildUnknownTag"};

// How many of a file's lines, as the import's reader reads them, are child
// lines of a kind put in by WithAChildUnderEachLine.
int ChildLinesRead(const std::string& path, int kind) {
  static const char* const prefix[] = {"Child note ", "Child page ", "Child tag "};
  int n = 0;
  for (const WalkLine& w : ReadGedcom(path))
    if (w.line.value.starts_with(prefix[kind])) ++n;
  return n;
}

// The fixture with a line under each of its lines, of each kind.
class EveryLineWithAChild : public EveryLine, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLineWithAChild, EachChildIsKeptOrNamedByItsOwnLine) {
  TempDir temp;
  WriteAll(temp.File("fixture.ged"), Joined(FixtureLines()));
  const Walk walk = ImportAndWalk(WithAChildUnderEachLine(temp.File("fixture.ged"), GetParam()));
  PrintCounts(std::string("fixture, ") + kChildKinds[GetParam() + 1], walk);
  EXPECT_TRUE(walk.lost.empty()) << walk.lost.size() << " lost\n" << Explain(walk);
}

INSTANTIATE_TEST_SUITE_P(Children, EveryLineWithAChild, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kChildKinds[info.param + 1]); });

// The GEDCOM files of the project's samples, written by others, walked the
// same way, as they are and with a line of each kind under each line; the
// counts of each are printed.
std::vector<std::string> SampleFiles() {
  std::vector<std::string> out;
  const std::filesystem::path root = KORVANE_GEDCOM_SAMPLES;
  if (!std::filesystem::is_directory(root)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && ext == ".ged")
      out.push_back(std::filesystem::relative(entry.path(), root).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(EveryLineSamples, TheSampleFolderHoldsGedcomFiles) {
  EXPECT_GE(SampleFiles().size(), 7u) << KORVANE_GEDCOM_SAMPLES;
}

class EveryLineOfASample : public EveryLine,
                           public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(EveryLineOfASample, EachLineIsExportedOrNamedInTheLog) {
  const auto& [file, kind] = GetParam();
  const std::string path = std::string(KORVANE_GEDCOM_SAMPLES) + "/" + file;
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  // Imported under the name the walk's positions use.
  const std::string copy = dir.File(std::filesystem::path(path).filename().string());
  if (kind < 0) {
    std::filesystem::copy_file(path, copy);
  } else {
    int added = 0;
    WriteAll(copy, WithAChildUnderEachLine(path, kind, &added));
    // Each line put in is read back, in the file's own encoding.
    ASSERT_EQ(ChildLinesRead(copy, kind), added) << file;
  }
  Import(copy);
  const Walk walk = ExportAndWalk(copy);
  PrintCounts(file + ", " + kChildKinds[kind + 1], walk);
  EXPECT_TRUE(walk.lost.empty()) << walk.lost.size() << " lost\n" << Explain(walk);
}

INSTANTIATE_TEST_SUITE_P(Samples, EveryLineOfASample,
                         ::testing::Combine(::testing::ValuesIn(SampleFiles()),
                                            ::testing::Values(-1, 0, 1, 2)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param) + "_" +
                                              kChildKinds[std::get<1>(info.param) + 1];
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Every tag of the import's tag table is in the fixture, so that a tag the
// import learns is tried here too.
TEST(EveryLineFixture, HoldsEveryTagOfTheTagTable) {
  std::set<int> used;
  for (const std::string& text : FixtureLines()) {
    std::size_t at = 2;
    if (text[at] == '@') at = text.find(' ', at) + 1;
    used.insert(gedcom::LookupTag(text.substr(at, text.find(' ', at) - at)));
  }
  std::vector<std::string> missing;
  for (const gedcom::TagName& t : gedcom::TagTable())
    if (used.insert(t.code).second) missing.push_back(std::string(t.name));
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (const std::string& s : missing) all += s + " ";
    return all;
  }();
}

// ---- Level-0 record shapes ------------------------------------------------
// Files of the level-0 record kinds the import's own dispatch reads (those
// an identifier names), in each shape that has lost lines before: two kinds
// sharing an identifier, a kind defined twice with a picture, a note, a
// citation and an event in each definition, OBJE records with and without
// FILE, linked and not, and a text on each record line, on a CHAN line and
// on an inline OBJE line. The every-line walk judges each.

// The tag of a record kind as a file writes it.
std::string TagOfKind(const gedcom::CGedcomImporter::RecordKind& kind) {
  for (const gedcom::TagName& t : gedcom::TagTable())
    if (t.code == kind.tag) return CanonicalTag(std::string(t.name));
  return "";
}

// The kinds of record an identifier names, in the dispatch's order.
std::vector<std::string> IdentifiedKinds() {
  std::vector<std::string> out;
  for (const auto& kind : gedcom::CGedcomImporter::RecordKinds())
    if (kind.type != 0) out.push_back(TagOfKind(kind));
  return out;
}

// A record of a kind under the identifier, its values marked with n so that
// each definition's are found apart. extras: a text on the record line, on
// a CHAN line and on an inline OBJE line.
std::vector<std::string> ShapeRecord(const std::string& tag, const std::string& xref, int n,
                                     bool extras = false) {
  const std::string k = std::to_string(n);
  std::string head = "0 @" + xref + "@ " + tag;
  if (extras && tag != "NOTE") head += " Record line text " + k;
  std::vector<std::string> out = {head};
  const std::vector<std::string> change = {"1 CHAN Change text " + k, "2 DATE 1 JAN 2001"};
  if (tag == "INDI" || tag == "FAM") {
    const std::string who = tag == "INDI" ? "Person" : "Family";
    if (tag == "INDI") out.push_back("1 NAME Shape" + k + " /Person/");
    out.insert(out.end(), {"1 CENS", "2 DATE 1 JAN 19" + k + "0", "2 PLAC " + who + "town" + k,
                           "1 NOTE " + who + " note " + k, "1 SOUR @SRC@",
                           "2 PAGE " + who + " page " + k, "1 OBJE",
                           "2 FILE " + who + k + ".jpg", "2 TITL " + who + " picture " + k});
    if (extras) out.insert(out.end(), {"1 OBJE Inline text " + k, "2 FILE inline" + k + ".jpg"});
  } else if (tag == "SOUR") {
    out.insert(out.end(), {"1 TITL Source title " + k, "1 AUTH Author " + k,
                           "1 PUBL Publisher " + k, "1 NOTE Source note " + k});
  } else if (tag == "REPO") {
    out.insert(out.end(), {"1 NAME Repository " + k, "1 ADDR Street " + k, "2 CITY Town" + k,
                           "1 PHON 555-000" + k, "1 NOTE Repository note " + k});
  } else if (tag == "NOTE") {
    out[0] += " Note text " + k;
    out.push_back("1 CONT Note line " + k);
  } else if (tag == "OBJE") {
    out.insert(out.end(), {"1 FILE object" + k + ".jpg", "1 TITL Object title " + k,
                           "1 NOTE Object note " + k});
  }
  if (extras) out.insert(out.end(), change.begin(), change.end());
  return out;
}

// A whole file: the header, the cited source, the records, and a person who
// links the identifier as a note and as a multimedia object when asked.
std::string ShapeFile(const std::vector<std::vector<std::string>>& records, bool linkNote,
                      bool linkObject) {
  std::vector<std::string> lines = {"0 HEAD", "1 SOUR Tester", "1 CHAR ANSI",
                                    "0 @SRC@ SOUR", "1 TITL Shape source"};
  for (const auto& r : records) lines.insert(lines.end(), r.begin(), r.end());
  if (linkNote || linkObject) {
    lines.insert(lines.end(), {"0 @LINK@ INDI", "1 NAME Linker /Shape/"});
    if (linkNote) lines.push_back("1 NOTE @X1@");
    if (linkObject) lines.push_back("1 OBJE @X1@");
  }
  lines.push_back("0 TRLR");
  return Joined(lines);
}

struct RecordShape {
  std::string name, group, text;
};

void PrintTo(const RecordShape& shape, std::ostream* out) { *out << shape.name; }

std::vector<RecordShape> RecordShapes() {
  std::vector<RecordShape> out;
  const std::vector<std::string> kinds = IdentifiedKinds();
  auto links = [](const std::string& a, const std::string& b) {
    return std::make_pair(a == "NOTE" || b == "NOTE", a == "OBJE" || b == "OBJE");
  };
  // Every ordered pair of kinds sharing an identifier, and each kind twice.
  for (const std::string& a : kinds)
    for (const std::string& b : kinds) {
      const auto [note, object] = links(a, b);
      out.push_back({a == b ? a + "DefinedTwice" : a + "Then" + b, a == b ? "twice" : "pair",
                     ShapeFile({ShapeRecord(a, "X1", 1), ShapeRecord(b, "X1", 2)}, note, object)});
    }
  // OBJE with and without FILE (GEDCOM 5.5's BLOB), linked and not; an
  // inline link without FILE.
  const std::vector<std::string> blob = {
      "0 @X1@ OBJE", "1 FORM PICT", "1 TITL Blob title", "1 BLOB",
      "2 CONT .HM.......k.1..F.jwA.Dzzzzw............A....1.........0U.66..E.8",
      "1 NOTE Blob note", "2 CONT on two lines"};
  for (const bool linked : {false, true}) {
    const std::string how = linked ? "Linked" : "Unlinked";
    out.push_back({"ObjeWithFile" + how, "obje", ShapeFile({ShapeRecord("OBJE", "X1", 1)}, false, linked)});
    out.push_back({"ObjeWithoutFile" + how, "obje", ShapeFile({blob}, false, linked)});
  }
  out.push_back({"ObjeWithANoteRecord", "obje",
                 ShapeFile({{"0 @X1@ OBJE", "1 FILE noted.jpg", "1 NOTE @N1@"},
                            {"0 @N1@ NOTE Pointed note", "1 CONT of the object"},
                            {"0 @I1@ INDI", "1 NAME Inline /Shape/", "1 OBJE", "2 FILE own.jpg",
                             "2 NOTE @N1@"}},
                           false, true)});
  out.push_back({"InlineObjeWithoutFile", "obje",
                 ShapeFile({{"0 @I1@ INDI", "1 NAME Inline /Shape/", "1 OBJE", "2 TITL Lone title",
                             "2 NOTE Lone note"}},
                           false, false)});
  // A text on each record line (on the line, or in a CONT directly under
  // it), on its CHAN line and on an inline OBJE line.
  for (const std::string& kind : kinds) {
    const auto [note, object] = links(kind, kind);
    out.push_back({kind + "TextOnItsLines", "value",
                   ShapeFile({ShapeRecord(kind, "X1", 1, true)}, note, object)});
    std::vector<std::string> continued = ShapeRecord(kind, "X1", 1);
    continued.insert(continued.begin() + 1, "1 CONT Continued record text");
    out.push_back({kind + "ContinuedRecordLine", "value", ShapeFile({continued}, note, object)});
  }
  return out;
}

class RecordShapeLines : public EveryLine, public ::testing::WithParamInterface<RecordShape> {};

TEST_P(RecordShapeLines, EachLineIsExportedOrNamedInTheLog) {
  const Walk walk = ImportAndWalk(GetParam().text);
  PrintCounts("record shape " + GetParam().group + " " + GetParam().name, walk);
  EXPECT_TRUE(walk.lost.empty()) << walk.lost.size() << " lost\n" << Explain(walk);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecordShapeLines, ::testing::ValuesIn(RecordShapes()),
                         [](const auto& info) { return info.param.name; });

// The shapes come from the dispatch: each kind an identifier names is in
// them, so that a record kind the import learns is tried here too.
TEST(RecordShapeTable, CoversEveryIdentifiedKindOfTheDispatch) {
  const std::vector<std::string> kinds = IdentifiedKinds();
  EXPECT_GE(kinds.size(), 6u);
  std::set<std::string> pairs;
  for (const RecordShape& shape : RecordShapes())
    if (shape.group == "pair") pairs.insert(shape.name);
  EXPECT_EQ(pairs.size(), kinds.size() * (kinds.size() - 1));
}

// A record whose identifier named a record of another kind is kept whole as
// a record of its own kind; a record defined twice keeps both pictures.
TEST_F(EveryLine, ARecordOfAnotherKindIsKeptApartAndTwicePicturesAreBoth) {
  ASSERT_EQ(ImportText(ShapeFile({ShapeRecord("FAM", "X1", 1), ShapeRecord("INDI", "X1", 2),
                                  ShapeRecord("INDI", "I2", 1), ShapeRecord("INDI", "I2", 2)},
                                 false, false)),
            1)
      << importLog_;
  const std::int32_t person = importer_->RecordOf("X1", db::kIndividual);
  ASSERT_GT(person, 0) << importLog_;
  EXPECT_GT(importer_->RecordOf("X1", db::kMarriage), 0);
  CIndividualRecord r;
  ASSERT_EQ(DbGetRecord(person, db::kIndividual, &r), 1);
  EXPECT_EQ(r.surname, "Person");
  EXPECT_NE(importLog_.find("this record is kept as a new one"), std::string::npos) << importLog_;
  std::vector<std::string> files;
  for (std::int32_t item = DbGetMultimediaHead(importer_->RecordOf("I2"), db::kIndividual);
       item > 0 && files.size() < 10;) {
    CMultimediaItem read;
    ASSERT_EQ(DbGetRecord(item, db::kMultimedia, &read), 1);
    files.push_back(read.fileName);
    item = read.nextRecordNumber;
  }
  EXPECT_EQ(files, (std::vector<std::string>{"Person1.jpg", "Person2.jpg"}));
}

}  // namespace
