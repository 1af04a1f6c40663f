// Structures under an individual, a family or an event that the family file
// has no field of their own for: after an import and an export, each one is
// in the exported record of its owner under the tag path it is kept at, or
// the import log names its line. And notes longer than a note holds: cut at
// the reader's limit with a log line, never stored longer than they are read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportFamily.h"
#include "OverLongNotes.h"

namespace {

// One logical line of an exported record: its tag path below the record
// (its tag and its parents', "OBJE/FILE") and its value with CONC and CONT
// lines joined.
struct ExportedField {
  std::string path, value;
};

// The fields of the exported record whose level-0 line is "0 <pointer> ...".
std::vector<ExportedField> ExportedRecord(const std::string& exported, const std::string& pointer) {
  std::vector<ExportedField> out;
  std::vector<std::string> parents;
  bool inside = false;
  for (const std::string& raw : GedcomLines(exported)) {
    const int level = raw[0] - '0';
    if (level == 0) {
      inside = raw.starts_with("0 " + pointer + " ");
      continue;
    }
    if (!inside) continue;
    const std::size_t blank = raw.find(' ', 2);
    const std::string tag = raw.substr(2, blank == std::string::npos ? blank : blank - 2);
    const std::string value = blank == std::string::npos ? "" : raw.substr(blank + 1);
    if ((tag == "CONC" || tag == "CONT") && !out.empty()) {
      out.back().value += (tag == "CONT" ? "\n" : "") + value;
      continue;
    }
    parents.resize(static_cast<std::size_t>(level - 1));
    parents.push_back(tag);
    std::string path;
    for (const std::string& p : parents) path += (path.empty() ? "" : "/") + p;
    out.push_back({path, value});
  }
  return out;
}

// Where a structure is to be found after the import: exported under path in
// its owner's record ('I' the individual, 'F' the family) with the value
// (within the text for a NOTE), or named in the log by the number of the
// line logged, with the text the log quotes.
struct StructureCase {
  const char* name;
  const char* header;  // the HEAD's SOUR lines: the source system and its quirks
  const char* personLines;
  const char* familyLines;
  char owner;
  const char* path;    // null: the log names the line
  const char* value;   // exported value, or the text the log quotes
  const char* logged;  // the line the log names
};

const char* const kNoSystem = "1 SOUR Tester\n";
const char* const kKvt500 = "1 SOUR KVT\n2 VERS 5.00\n";
const char* const kMarlok20 = "1 SOUR Marlok\n2 VERS 2.0\n";
constexpr const char* kMarlokAddress =
    "1 EVEN At the farm\n2 TYPE Address\n2 ADDR Per Lund\n3 CONT Kaien 2\n3 CONT Postboks 7\n"
    "3 CONT c/o Hansen\n3 CONT Bergen, Hordaland 5003\n";

const StructureCase kStructures[] = {
    // CAUS under each event kept in a slot of its record.
    {"CauseOfBirth", kNoSystem,
     "1 BIRT\n2 DATE 1900\n2 CAUS Accident de tournoi, 10 jours d'agonie\n", "", 'I', "NOTE",
     "BIRT cause: Accident de tournoi, 10 jours d'agonie", nullptr},
    {"CauseOfChristening", kNoSystem, "1 CHR\n2 DATE 1900\n2 CAUS Fever at the font\n", "", 'I',
     "NOTE", "CHR cause: Fever at the font", nullptr},
    {"CauseOfBurial", kNoSystem, "1 BURI\n2 PLAC Voss\n2 CAUS Plague\n", "", 'I', "NOTE",
     "BURI cause: Plague", nullptr},
    {"CauseOfDeath", kNoSystem, "1 DEAT\n2 DATE 1950\n2 CAUS Fever\n", "", 'I', "DEAT/CAUS",
     "Fever", nullptr},
    {"CauseOfMarriage", kNoSystem, "", "1 MARR\n2 DATE 1920\n2 CAUS Arranged\n", 'F', "NOTE",
     "MARR cause: Arranged", nullptr},
    {"CauseOfASecondBirth", kNoSystem, "1 BIRT\n2 DATE 1900\n1 BIRT\n2 DATE 1901\n2 CAUS Recount\n",
     "", 'I', "NOTE", "BIRT cause: Recount", nullptr},
    // TYPE under a tagged event: the event's text when it has none, else
    // kept beside it.
    {"TypeOfAnOccupation", kNoSystem, "1 OCCU Farmer\n2 TYPE Tenant farmer\n", "", 'I', "NOTE",
     "OCCU type: Tenant farmer", nullptr},
    {"TypeOfABaptism", kNoSystem, "1 BAPM At home\n2 TYPE Emergency\n", "", 'I', "NOTE",
     "BAPM type: Emergency", nullptr},
    {"TypeOfAResidenceWithoutText", kNoSystem, "1 RESI\n2 TYPE Summer house\n2 PLAC Voss\n", "",
     'I', "RESI", "Summer house", nullptr},
    {"TypeOfADivorce", kNoSystem, "", "1 DIV Y\n2 DATE 1930\n2 TYPE Legal separation\n", 'F',
     "NOTE", "DIV type: Legal separation", nullptr},
    {"TypeOfAnEngagement", kNoSystem, "", "1 ENGA Formal\n2 TYPE Betrothal\n", 'F', "NOTE",
     "ENGA type: Betrothal", nullptr},
    // The family's count of children (the family file counts the children
    // it links) and its multimedia links.
    {"ChildCount", kNoSystem, "", "1 NCHI 2\n", 'F', nullptr, "NCHI of a family", "1 NCHI 2"},
    {"FamilyPhotoFile", kNoSystem, "", "1 OBJE\n2 FILE family.jpg\n2 TITL At the farm\n", 'F',
     "OBJE/FILE", "family.jpg", nullptr},
    {"FamilyPhotoTitle", kNoSystem, "", "1 OBJE\n2 FILE family.jpg\n2 TITL At the farm\n", 'F',
     "OBJE/TITL", "At the farm", nullptr},
    // An address of a system whose ADDR lines are the contact's six fields.
    {"SixAddressLines", kKvt500,
     "1 ADDR Kaien 2\n2 CONT Box 7\n2 CONT Oslo\n2 CONT Oslo fylke\n2 CONT 0150\n2 CONT Norway\n",
     "", 'I', "ADDR/CTRY", "Norway", nullptr},
    {"EightAddressLines", kKvt500,
     "1 ADDR Kaien 2\n2 CONT Box 7\n2 CONT Oslo\n2 CONT Oslo fylke\n2 CONT 0150\n2 CONT Norway\n"
     "2 CONT Seventh line\n2 CONT Eighth line\n",
     "", 'I', nullptr, "'Seventh line / Eighth line'", "1 ADDR Kaien 2"},
    // An "Address" event of a system that keeps the contact so.
    {"AddressEventStreet", kMarlok20, kMarlokAddress, "", 'I', "ADDR/ADR1", "Kaien 2", nullptr},
    {"AddressEventSecondLine", kMarlok20, kMarlokAddress, "", 'I', "ADDR/ADR2", "Postboks 7",
     nullptr},
    {"AddressEventCity", kMarlok20, kMarlokAddress, "", 'I', "ADDR/CITY", "Bergen", nullptr},
    {"AddressEventFurtherLine", kMarlok20, kMarlokAddress, "", 'I', nullptr, "'c/o Hansen'",
     "2 ADDR Per Lund"},
    {"AddressEventText", kMarlok20, kMarlokAddress, "", 'I', nullptr, "'At the farm'",
     "1 EVEN At the farm"},
};

class StructureKept : public ExportFamilyFixture,
                      public ::testing::WithParamInterface<StructureCase> {
 protected:
  static std::string File(const StructureCase& c) {
    return std::string("0 HEAD\n") + c.header + "1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Per /Lund/\n" +
           "1 SEX M\n" + c.personLines + "1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n" +
           c.familyLines + "0 TRLR\n";
  }
};

TEST_P(StructureKept, IsExportedUnderItsPathOrNamedInTheLogByLine) {
  const StructureCase& c = GetParam();
  const std::string file = File(c);
  ASSERT_EQ(ImportText(file), 1) << importLog_;
  const std::string exported = Export(AllButSubmitter());
  if (c.path) {
    const std::string pointer = c.owner == 'I' ? "@I" + std::to_string(Rin("I1")) + "@"
                                               : "@F" + std::to_string(Rin("F1")) + "@";
    bool found = false;
    for (const ExportedField& f : ExportedRecord(exported, pointer))
      if (f.path == c.path && (f.path == "NOTE" ? f.value.find(c.value) != std::string::npos
                                                : f.value == c.value))
        found = true;
    EXPECT_TRUE(found) << c.path << " " << c.value << " is not in " << pointer << ":\n"
                       << exported << "\nlog:\n"
                       << importLog_;
    return;
  }
  const std::vector<std::string> lines = GedcomLines([&] {
    std::string crlf;
    for (char ch : file) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return crlf;
  }());
  int number = 0;
  for (std::size_t i = 0; i < lines.size() && number == 0; ++i)
    if (lines[i] == c.logged) number = static_cast<int>(i + 1);
  ASSERT_GT(number, 0) << c.logged;
  // The log line that names the line, in a message or among the places of
  // what was not kept, says what it is.
  const std::string at = "test.GED, line " + std::to_string(number);
  bool named = false;
  for (std::size_t p = importLog_.find(at); p != std::string::npos && !named;
       p = importLog_.find(at, p + 1)) {
    const char next = p + at.size() < importLog_.size() ? importLog_[p + at.size()] : '\n';
    if (next != ':' && next != ';' && next != '\n') continue;
    const std::size_t begin = importLog_.rfind('\n', p) + 1;
    const std::size_t end = importLog_.find('\n', p);
    named = importLog_.substr(begin, end - begin).find(c.value) != std::string::npos;
  }
  EXPECT_TRUE(named) << at << " with " << c.value << "\n" << importLog_;
}

INSTANTIATE_TEST_SUITE_P(Structures, StructureKept, ::testing::ValuesIn(kStructures),
                         [](const auto& info) { return std::string(info.param.name); });

class LongNotes : public ExportFamilyFixture {};

// A NOTE one block longer than the note reader reads: the notes keep what
// a read gives back, and the log names the individual's line with what was
// cut.
TEST_F(LongNotes, AreCutAtTheReadersLimitWithALogLine) {
  const std::size_t limit = static_cast<std::size_t>(kNoteMaxCharacters);
  std::string file = "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Per /Lund/\n1 NOTE ";
  std::string text;
  for (int piece = 0; text.size() < limit + 244; ++piece) {
    std::string line = "Piece " + std::to_string(piece) + " ";
    line.resize(200, static_cast<char>('a' + piece % 26));
    file += (piece == 0 ? "" : "2 CONC ") + line + "\n";
    text += line;
  }
  file += "0 TRLR\n";
  ASSERT_EQ(ImportText(file), 1) << importLog_.substr(0, 2000);
  const std::string stored = DbGetNotes(Rin("I1"), 0, db::kIndividual, 0, 1, 0);
  EXPECT_FALSE(DbNotesTooLong());
  ASSERT_EQ(stored.size(), limit);
  EXPECT_TRUE(stored == text.substr(0, limit));
  const std::string line =
      "test.GED, line 3: The notes of 'I1' are longer than the 7808000 characters a note holds; "
      "the last " +
      std::to_string(text.size() - limit) + " characters are not kept, from '" +
      text.substr(limit, 60) + "'.";
  EXPECT_NE(importLog_.find(line), std::string::npos) << importLog_.substr(0, 2000);
}

// Notes an older writer left longer than the reader reads are exported as
// far as it reads, and the export's closing message says so.
TEST_F(LongNotes, ReadCutAreCountedInTheExportsMessage) {
  const std::int32_t rin = Person("Per", "Lund", 'M', "1900", "1950");
  MakeNotesOverLong(rin, db::kIndividual);
  (void)Export(AllButSubmitter());
  EXPECT_NE(exportSummary_.find(
                "Notes longer than the program reads, written as far as it reads: 1. Check/Repair "
                "names them."),
            std::string::npos)
      << exportSummary_;
}

}  // namespace
