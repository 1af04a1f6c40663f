// What the import does with the parts of a file that are easy to lose: NOTE
// records no record points to, lines under a line that holds a value, a
// value given twice, and the given names of a GIVN line. Each is kept in
// the family file or named in the log by its own line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CitationRecord.h"
#include "ExportFamily.h"

namespace {

// Whether the log names the line: its position followed by the end of the
// position (":" of a message, ";" or an end of line in a list of places).
bool NamesLine(const std::string& log, long line) {
  const std::string where = "test.GED, line " + std::to_string(line);
  for (std::size_t at = log.find(where); at != std::string::npos; at = log.find(where, at + 1)) {
    const char next = at + where.size() < log.size() ? log[at + where.size()] : '\n';
    if (next == ':' || next == ';' || next == '\n') return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

class LinesKept : public ExportFamilyFixture {
 protected:
  std::string Notes(const std::string& xref, int type = db::kIndividual) const {
    return DbGetNotes(Rin(xref), 0, type, 0, 1, 0);
  }
  std::vector<CCitationRecord> CitationsOf(const std::string& xref, char kind) const {
    return Citations(Rin(xref), kind);
  }
};

// ---- NOTE records no record points to ---------------------------------------

// The shape of a file whose program keeps its notes as records of their
// own: 200 NOTE records, one in ten of them pointed to by an individual.
TEST_F(LinesKept, LooseNotesAreEachNamedWithTheirLineAndFirstWordsAndCounted) {
  std::vector<std::string> lines = {"0 HEAD", "1 CHAR ANSI", "0 @I1@ INDI", "1 NAME Anna /Holm/"};
  for (int n = 10; n <= 200; n += 10) lines.push_back("1 NOTE @N" + std::to_string(n) + "@");
  std::vector<long> noteLine(201, 0);
  for (int n = 1; n <= 200; ++n) {
    noteLine[static_cast<std::size_t>(n)] = static_cast<long>(lines.size()) + 1;
    lines.push_back("0 @N" + std::to_string(n) + "@ NOTE Note " + std::to_string(n) +
                    ": went to British Guiana as a contract laborer in the 1850's and never "
                    "came back");
    lines.push_back("1 CONT to the village of his birth.");
  }
  lines.push_back("0 TRLR");
  ASSERT_EQ(ImportText(Joined(lines)), 1) << importLog_;
  EXPECT_TRUE(LogHas("    Loose notes:  180 (")) << importLog_.substr(0, 600);
  EXPECT_EQ(importer_->LooseNotes(), 180);
  const std::string notes = Notes("I1");
  for (int n = 1; n <= 200; ++n) {
    const std::string first = "Note " + std::to_string(n) + ": went to British Guiana";
    if (n % 10 == 0) {
      EXPECT_NE(notes.find(first), std::string::npos) << n;
      EXPECT_FALSE(NamesLine(importLog_, noteLine[static_cast<std::size_t>(n)])) << n;
      continue;
    }
    EXPECT_EQ(notes.find(first + " "), std::string::npos) << n;
    const std::string said = "test.GED, line " +
                             std::to_string(noteLine[static_cast<std::size_t>(n)]) +
                             ": The note '@N" + std::to_string(n) +
                             "@' is linked by no record and is not kept: '" + first;
    EXPECT_TRUE(LogHas(said)) << said << "\n" << importLog_.substr(0, 2000);
  }
}

TEST_F(LinesKept, AFileWithoutLooseNotesSaysNothingOfThem) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NOTE @N1@\n0 @N1@ NOTE Kept\n0 TRLR\n"),
            1);
  EXPECT_FALSE(LogHas("Loose notes")) << importLog_;
  EXPECT_EQ(importer_->LooseNotes(), 0);
}

// Records of the other kinds that nothing points to are records of the
// family file of their own (sources, repositories, families), or named in
// the log (a multimedia object, which is kept only in the records that link
// it).
TEST_F(LinesKept, OtherRecordsNothingPointsToAreKeptOrNamed) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n"
                       "0 @S1@ SOUR\n1 TITL Lonely source\n"
                       "0 @R1@ REPO\n1 NAME Lonely archive\n"
                       "0 @F1@ FAM\n1 NOTE Empty family note\n"
                       "0 @M1@ OBJE\n1 FILE lonely.jpg\n"
                       "0 TRLR\n"),
            1);
  CSourceRecord source;
  ASSERT_EQ(DbGetRecord(Rin("S1"), db::kSource, &source), 1);
  EXPECT_EQ(source.title, "Lonely source");
  CRepositoryRecord repository;
  ASSERT_EQ(DbGetRecord(Rin("R1"), db::kRepository, &repository), 1);
  EXPECT_EQ(repository.name, "Lonely archive");
  EXPECT_NE(Notes("F1", db::kMarriage).find("Empty family note"), std::string::npos);
  EXPECT_TRUE(NamesLine(importLog_, 9)) << importLog_;
}

// ---- lines under a line that holds a value -----------------------------------

struct UnderCase {
  const char* name;
  std::vector<std::string> lines;  // after HEAD; the line holding "Marker" is the one watched
};

class LinesUnder : public LinesKept, public ::testing::WithParamInterface<UnderCase> {};

// The marker line is in the export of the whole file, or the log names its
// own line.
TEST_P(LinesUnder, EachIsKeptOrNamedByItsOwnLine) {
  std::vector<std::string> lines = {"0 HEAD", "1 CHAR ANSI"};
  lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
  lines.push_back("0 TRLR");
  long marker = 0;
  std::string value;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (const std::size_t at = lines[i].find("Marker"); at != std::string::npos) {
      marker = static_cast<long>(i) + 1;
      value = lines[i].substr(at);
    }
  ASSERT_GT(marker, 0);
  ASSERT_EQ(ImportText(Joined(lines)), 1) << importLog_;
  gedcom::ExportOptions options = AllButSubmitter();
  options.ansel = false;
  const std::string exported = Export(options);
  EXPECT_TRUE(exported.find(value) != std::string::npos || NamesLine(importLog_, marker))
      << value << " at line " << marker << "\nlog:\n"
      << importLog_ << "\nexport:\n"
      << exported;
}

const std::vector<std::string> kPerson = {"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 FAMS @F1@",
                                          "1 SOUR @S1@", "0 @S1@ SOUR",      "1 TITL Parish book"};

std::vector<std::string> WithPerson(std::initializer_list<std::string> more) {
  std::vector<std::string> out = kPerson;
  out.insert(out.begin() + 2, more);
  return out;
}

std::vector<std::string> WithFamily(std::initializer_list<std::string> more) {
  std::vector<std::string> out = kPerson;
  out.insert(out.end(), {"0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I2@"});
  out.insert(out.end(), more);
  out.insert(out.end(), {"0 @I2@ INDI", "1 NAME Bo /Lee/", "1 FAMC @F1@"});
  return out;
}

const UnderCase kUnder[] = {
    {"CitationUnderANotePointer",
     WithPerson({"1 NOTE @N1@", "2 SOUR @S1@", "3 PAGE Marker page 993"})},
    {"NoteUnderGivn", WithPerson({"2 GIVN Ann", "3 NOTE Marker under GIVN"})},
    {"NoteUnderNick", WithPerson({"2 NICK Annie", "3 NOTE Marker under NICK"})},
    {"NoteUnderCaus", WithPerson({"1 BIRT", "2 CAUS Storm", "3 NOTE Marker under CAUS"})},
    {"NoteUnderAge", WithPerson({"1 BIRT", "2 AGE 0", "3 NOTE Marker under AGE"})},
    {"NoteUnderType", WithPerson({"1 OCCU Smith", "2 TYPE Trade", "3 NOTE Marker under TYPE"})},
    {"NoteUnderAgnc", WithPerson({"1 BIRT", "2 AGNC Parish", "3 NOTE Marker under AGNC"})},
    {"NoteUnderAddrCity",
     WithPerson({"1 ADDR Street 1", "2 CITY Oslo", "3 NOTE Marker under CITY"})},
    {"TypeUnderPhon", WithPerson({"1 PHON 555-0101", "2 TYPE Marker phone kind"})},
    {"NoteUnderPediOfFamc",
     WithPerson({"1 FAMC @F1@", "2 PEDI birth", "3 NOTE Marker under PEDI"})},
    {"NoteUnderFrel", WithFamily({"1 CHIL @I2@", "2 _FREL adopted", "3 NOTE Marker under _FREL"})},
    {"NoteUnderAdopOfChil", WithFamily({"1 CHIL @I2@", "2 ADOP", "3 NOTE Marker under ADOP"})},
    {"NoteUnderStat", WithFamily({"1 _STAT Married", "2 NOTE Marker under _STAT"})},
    {"NoteUnderHusb", WithFamily({"1 HUSB @I1@", "2 NOTE Marker under HUSB"})},
    {"PrefUnderHusb", WithFamily({"1 HUSB @I1@", "2 _PREF Marker Y"})},
    {"AgeUnderWife",
     WithFamily({"1 WIFE @I3@", "2 AGE Marker 42", "0 @I3@ INDI", "1 NAME Cy /Ray/"})},
    {"NoteUnderChanOfFamily",
     WithFamily({"1 CHAN", "2 DATE 1 JAN 2001", "2 NOTE Marker under family CHAN"})},
    {"NoteUnderRinOfFamily", WithFamily({"1 RIN 7", "2 NOTE Marker under RIN"})},
    {"NoteUnderAbbrOfSource",
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @S1@ SOUR", "1 ABBR Book", "2 NOTE Marker under ABBR"}},
    {"NoteUnderChanOfSource",
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @S1@ SOUR", "1 TITL Book", "1 CHAN", "2 DATE 1 JAN 2001",
      "2 NOTE Marker under source CHAN"}},
    {"NoteUnderChanOfRepository",
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @S1@ SOUR", "1 TITL Book", "1 REPO @R1@", "0 @R1@ REPO",
      "1 NAME Archive", "1 CHAN", "2 DATE 1 JAN 2001", "2 NOTE Marker under repository CHAN"}},
    {"NoteUnderQuayOfSource",
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @S1@ SOUR", "1 TITL Book", "1 QUAY 2",
      "2 NOTE Marker under QUAY"}},
    {"DeepLineUnderNotKeptStructure", WithFamily({"1 NCHI 2", "2 NOTE Count", "3 CONC ed twice",
                                                  "3 SOUR @S1@", "4 PAGE Marker deep"})},
    {"NoteUnderSex", WithPerson({"1 SEX M", "2 NOTE Marker under SEX"})},
    {"NoteUnderTime",
     WithPerson({"1 BIRT", "2 DATE 1 JAN 1900", "3 TIME 10:00", "4 NOTE Marker under TIME"})},
};

INSTANTIATE_TEST_SUITE_P(Lines, LinesUnder, ::testing::ValuesIn(kUnder),
                         [](const ::testing::TestParamInfo<UnderCase>& info) {
                           return std::string(info.param.name);
                         });

// A citation under a note pointer is a citation of the record, and its source
// is exported with it.
TEST_F(LinesKept, CitationUnderANotePointerCitesTheIndividual) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 NOTE @N1@\n"
                       "2 SOUR @S1@\n3 PAGE p. 12\n0 @N1@ NOTE Shared\n0 @S1@ SOUR\n"
                       "1 TITL Only cited under a note\n0 TRLR\n"),
            1)
      << importLog_;
  const auto cites = CitationsOf("I1", db::kOwnerIndividual);
  ASSERT_EQ(cites.size(), 1u) << importLog_;
  EXPECT_EQ(cites[0].pageText, "p. 12");
  EXPECT_EQ(cites[0].sourceRin, Rin("S1"));
  const std::string exported = Export(AllButSubmitter());
  EXPECT_NE(exported.find("Only cited under a note"), std::string::npos) << exported;
}

// A FAMS line the family does not answer is not kept: the note and the
// citation under it are not given to that family but each named by its
// lines; under a FAMS line the family answers they are the family's.
TEST_F(LinesKept, NotesAndCitationsUnderAFamsLineGoWhereTheLineGoes) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 FAMS @F9@\n"
                       "2 NOTE Under an unanswered link\n3 CONT second line\n2 SOUR @S1@\n"
                       "3 PAGE p. 7\n1 FAMS @F1@\n2 NOTE Under a kept link\n0 @F1@ FAM\n"
                       "1 WIFE @I1@\n0 @F9@ FAM\n0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n"),
            1)
      << importLog_;
  for (long line = 6; line <= 9; ++line) EXPECT_TRUE(NamesLine(importLog_, line)) << line;
  EXPECT_TRUE(CitationsOf("F9", db::kOwnerMarriage).empty());
  EXPECT_EQ(DbGetNotes(Rin("F9"), 0, db::kMarriage, 0, 1, 0), "");
  EXPECT_EQ(DbGetNotes(Rin("F1"), 0, db::kMarriage, 0, 1, 0), "Under a kept link");
}

// A record defined a second time keeps the notes of both definitions.
TEST_F(LinesKept, ARecordDefinedTwiceKeepsTheNotesOfBoth) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 NOTE First text\n"
                       "0 @F1@ FAM\n1 WIFE @I1@\n1 NOTE Family first\n0 @I1@ INDI\n"
                       "1 NOTE Second text\n0 @F1@ FAM\n1 NOTE Family second\n0 TRLR\n"),
            1)
      << importLog_;
  EXPECT_EQ(DbGetNotes(Rin("I1"), 0, db::kIndividual, 0, 1, 0), "First text\r\n\r\nSecond text");
  EXPECT_EQ(DbGetNotes(Rin("F1"), 0, db::kMarriage, 0, 1, 0),
            "Family first\r\n\r\nFamily second");
}

// Records before the HEAD record are not read, and each is named by its line.
TEST_F(LinesKept, RecordsBeforeTheHeaderAreEachNamed) {
  ImportText("0 @I1@ INDI\n1 NAME Ann /Lee/\n0 @S1@ SOUR\n0 HEAD\n1 CHAR ANSI\n0 TRLR\n");
  for (long line = 1; line <= 3; ++line) EXPECT_TRUE(NamesLine(importLog_, line)) << importLog_;
}

// ---- one value given twice -------------------------------------------------------

TEST_F(LinesKept, ACitationKeepsItsFirstDateAndNamesEachLaterOne) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 SOUR @S1@\n2 DATA\n"
                       "3 DATE 1 JAN 1900\n3 DATE 2 FEB 1902\n2 DATA\n3 DATE 3 MAR 1903\n"
                       "0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n"),
            1);
  const auto cites = CitationsOf("I1", db::kOwnerIndividual);
  ASSERT_EQ(cites.size(), 1u);
  CDateValue first;
  ASSERT_EQ(first.Parse("1 JAN 1900"), 1);
  EXPECT_EQ(cites[0].entryDate.ToString(), first.ToString());
  EXPECT_TRUE(NamesLine(importLog_, 7)) << importLog_;
  EXPECT_TRUE(NamesLine(importLog_, 9)) << importLog_;
}

// A repeated QUAY: what the log says of it agrees with what the citation
// keeps.
TEST_F(LinesKept, ARepeatedQualityIsSaidAsTheCitationKeepsIt) {
  ASSERT_EQ(ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 SOUR @S1@\n2 QUAY 1\n2 QUAY 3\n"
                       "0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n"),
            1);
  const auto cites = CitationsOf("I1", db::kOwnerIndividual);
  ASSERT_EQ(cites.size(), 1u);
  if (cites[0].quality == 1) {
    EXPECT_TRUE(LogHas("'1' is kept, '3' is not")) << importLog_;
  } else {
    EXPECT_FALSE(LogHas("is kept, '3' is not")) << importLog_;
    EXPECT_TRUE(LogHas("QUAY of a citation: 2\n")) << importLog_;
  }
  EXPECT_TRUE(NamesLine(importLog_, 6)) << importLog_;
}

// ---- given names and the text after the surname --------------------------------

struct GivenCase {
  const char* name;
  const char* nameLine;
  const char* givn;
  std::vector<std::string> given;  // given names 1-3
};

class GivenNames : public LinesKept, public ::testing::WithParamInterface<GivenCase> {};

TEST_P(GivenNames, AGivnListIsSplitAtEveryComma) {
  const GivenCase& c = GetParam();
  ASSERT_EQ(ImportText(std::string("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME ") + c.nameLine +
                       "\n2 GIVN " + c.givn + "\n0 TRLR\n"),
            1);
  const CIndividualRecord p = ImportFixture::Person("I1");
  EXPECT_EQ((std::vector<std::string>{p.givenNames[0], p.givenNames[1], p.givenNames[2]}), c.given);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, GivenNames,
    ::testing::Values(
        GivenCase{
            "CommaBlank", "Joseph Patrick /Kennedy/", "Joseph, Patrick", {"Joseph", "Patrick", ""}},
        GivenCase{"CommaAlone", "Anna Maria /Holm/", "Anna,Maria", {"Anna", "Maria", ""}},
        GivenCase{"BlankComma", "Carl Gustaf /Berg/", "Carl ,Gustaf", {"Carl", "Gustaf", ""}},
        GivenCase{"Four", "A B C D /Berg/", "A, B ,C,D", {"A", "B", "C D"}}),
    [](const ::testing::TestParamInfo<GivenCase>& info) { return std::string(info.param.name); });

struct AfterCase {
  const char* name;
  std::vector<std::string> lines;  // under "0 @I1@ INDI"
  std::vector<std::string> given;
  const char* suffix;
};

class TextAfterSurname : public LinesKept, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(TextAfterSurname, IsKeptAsTheSuffixOrInTheGivenNames) {
  const AfterCase& c = GetParam();
  std::vector<std::string> lines = {"0 HEAD", "1 CHAR ANSI", "0 @I1@ INDI"};
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  lines.push_back("0 TRLR");
  ASSERT_EQ(ImportText(Joined(lines)), 1);
  const CIndividualRecord p = ImportFixture::Person("I1");
  EXPECT_EQ((std::vector<std::string>{p.givenNames[0], p.givenNames[1], p.givenNames[2]}), c.given);
  EXPECT_EQ(p.suffix, c.suffix);
  EXPECT_TRUE(NamesLine(importLog_, 4)) << importLog_;  // where the text went
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextAfterSurname,
    ::testing::Values(
        AfterCase{"TitleWithGivn",
                  {"1 NAME Robert /Capet/ de Clermont", "2 GIVN Robert", "2 SURN Capet"},
                  {"Robert", "", ""},
                  "de Clermont"},
        AfterCase{
            "SuffixWithGivn", {"1 NAME John /Smith/ Jr", "2 GIVN John"}, {"John", "", ""}, "Jr"},
        AfterCase{"AfterAnNsfx",
                  {"1 NAME John /Smith/ Jr", "2 GIVN John", "2 NSFX III"},
                  {"John", "", ""},
                  "III, Jr"},
        AfterCase{"WithoutGivn", {"1 NAME John /Smith/ Jr"}, {"John", "Jr", ""}, ""}),
    [](const ::testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

}  // namespace
