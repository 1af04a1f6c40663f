// Hand-written GEDCOM files whose content the import used to drop, cut or
// change without a word: each imports into a family file that Check finds
// clean, says in its log what it could not keep, and exports the same again
// after a second import.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ansel.h"
#include "CodePage.h"
#include "ExportFamily.h"
#include "ParamNames.h"
#include "ScopedCodePage.h"
#include "SourceRecord.h"

namespace {

// The export's lines after its header (which holds the day and the file name).
std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> out = GedcomLines(text);
  const auto first = std::find_if(out.begin() + (out.empty() ? 0 : 1), out.end(),
                                  [](const std::string& l) { return l.starts_with("0 "); });
  out.erase(out.begin(), first);
  return out;
}

bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = GedcomLines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

gedcom::ExportOptions Standard55() {
  gedcom::ExportOptions o;
  o.mode = gedcom::kExportStandard;
  o.fullLiving = true;
  o.notesAndSources = 3;
  return o;
}

class ImportFidelityTest : public ExportFamilyFixture {
 protected:
  using ImportFixture::Person;  // an imported individual by identifier

  // Check finds the open file clean, and its export imported into a new file
  // exports the same records, which Check finds clean too. The first export
  // (exportSummary_ and importLog_ stay those of the open file).
  std::string ExpectCleanAndStable(const gedcom::ExportOptions& options = Standard55()) {
    std::string report;
    EXPECT_EQ(CheckProblems(report), 0u) << report;
    const std::string first = Export(options);
    const std::string log = importLog_, summary = exportSummary_;
    ImportIntoNewFile(first, "again");
    EXPECT_EQ(CheckProblems(report), 0u) << report;
    EXPECT_EQ(Records(Export(options)), Records(first));
    importLog_ = log;
    exportSummary_ = summary;
    return first;
  }
};

// ---- letters ANSEL composes, from every encoding ----------------------------

// Vietnamese letters with two marks, Romanian comma below and letters of
// Latin Extended-B and Latin Extended Additional.
const std::vector<std::string> kNfc = {"Nguy\u1EC5n Th\u1ECB /Tr\u1EA7n/",
                                       "\u0218tefan /\u021Aurcanu/", "\u01F4or\u01F5i /\u1E30iro/",
                                       "A\u1E25mad /H\u1EC7/", "H\u00E0 N\u1ED9i"};
const std::vector<std::string> kNfd = {
    "Nguye\u0302\u0303n Thi\u0323 /Tra\u0302\u0300n/", "S\u0326tefan /T\u0326urcanu/",
    "G\u0301org\u0301i /K\u0301iro/", "Ah\u0323mad /He\u0323\u0302/", "Ha\u0300 No\u0323\u0302i"};
const std::vector<std::string> kAnsel = {
    "Nguy\xE3\xE4"
    "en Th\xF2i /Tr\xE3\xE1"
    "an/",
    "\xF7Stefan /\xF7Turcanu/", "\xE2Gor\xE2gi /\xE2Kiro/",
    "A\xF2hmad /H\xF2\xE3"
    "e/",
    "H\xE1"
    "a N\xF2\xE3oi"};

std::string LettersFile(const std::string& charset, const std::vector<std::string>& v) {
  return "0 HEAD\r\n1 CHAR " + charset + "\r\n0 @I1@ INDI\r\n1 NAME " + v[0] +
         "\r\n1 BIRT\r\n2 PLAC " + v[4] + "\r\n0 @I2@ INDI\r\n1 NAME " + v[1] +
         "\r\n0 @I3@ INDI\r\n1 NAME " + v[2] + "\r\n0 @I4@ INDI\r\n1 NAME " + v[3] +
         "\r\n0 TRLR\r\n";
}

std::string Utf16(const std::string& utf8, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t u = plat::NextUtf8(utf8, pos);
    const auto unit = static_cast<unsigned>(u);  // every letter here is in the BMP
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += little ? lo : hi;
    out += little ? hi : lo;
  }
  return out;
}

class ComposedLettersTest : public ImportFidelityTest, public ::testing::WithParamInterface<int> {};

TEST_P(ComposedLettersTest, EveryEncodingStoresTheSameAnselAndExportsIt) {
  ScopedCodePage page(GetParam());
  const std::string ansel = LettersFile("ANSEL", kAnsel);
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"UTF-8 composed", LettersFile("UTF-8", kNfc)},
      {"UTF-8 decomposed", LettersFile("UTF-8", kNfd)},
      {"UTF-16 LE", Utf16(LettersFile("UNICODE", kNfc), true)},
      {"UTF-16 BE", Utf16(LettersFile("UNICODE", kNfc), false)},
      {"ANSEL", ansel},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    ImportIntoNewFile(form.bytes, "letters");
    std::vector<std::string> stored;
    for (const char* xref : {"I1", "I2", "I3", "I4"}) {
      const CIndividualRecord p = Person(xref);
      stored.push_back(AnsiToAnsel(p.GetGivenNames() + " /" + p.surname + "/"));
    }
    stored.push_back(AnsiToAnsel(Person("I1").birth.place[0]));
    EXPECT_EQ(stored, kAnsel);
    EXPECT_FALSE(LogHas("replaced by '?'")) << importLog_;
    gedcom::ExportOptions options = Standard55();
    EXPECT_EQ(NameAndPlaceLines(ExpectCleanAndStable(options)), NameAndPlaceLines(ansel));
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, ComposedLettersTest, ::testing::Values(1252, 1250),
                         ParamNameOfCodePage());

// ---- what a FAMS line holds --------------------------------------------------

TEST_F(ImportFidelityTest, NotesAndCitationsUnderFamsGoToTheFamily) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Per /Lind/\r\n1 SEX M\r\n"
      "1 FAMS @F1@\r\n2 NOTE Married in the old church.\r\n2 SOUR @S1@\r\n3 PAGE p. 12\r\n"
      "2 _PREF Y\r\n2 NOTE @N1@\r\n0 @I2@ INDI\r\n1 NAME Eva /Berg/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
      "2 _PREF N\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE 1 MAY 1900\r\n"
      "1 NOTE The family's own note.\r\n0 @S1@ SOUR\r\n1 TITL Parish book\r\n"
      "0 @N1@ NOTE A shared note.\r\n0 TRLR\r\n",
      "fams");
  const std::string notes = DbGetNotes(Rin("F1"), 0, db::kMarriage, 0, 1, 0);
  EXPECT_NE(notes.find("The family's own note."), std::string::npos) << notes;
  EXPECT_NE(notes.find("Married in the old church."), std::string::npos) << notes;
  EXPECT_NE(notes.find("A shared note."), std::string::npos) << notes;
  const std::vector<CCitationRecord> cited = Citations(Rin("F1"), db::kOwnerMarriage);
  ASSERT_EQ(cited.size(), 1u);
  EXPECT_EQ(cited[0].pageText, "p. 12");
  EXPECT_EQ(cited[0].sourceRin, Rin("S1"));
  EXPECT_TRUE(LogHas("_PREF of a FAMS line: 2")) << importLog_;
  const std::string exported = ExpectCleanAndStable();
  EXPECT_NE(exported.find("Married in the old church."), std::string::npos);
}

// ---- escapes, cuts and characters ---------------------------------------------

TEST_F(ImportFidelityTest, CalendarEscapesAreWrittenAsTheyAre) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Ole /Holm/\r\n1 BIRT\r\n"
      "2 DATE @#DJULIAN@ 1 MAR 1700\r\n1 NOTE Write to ole@holm.example\r\n0 TRLR\r\n",
      "escape");
  const std::string exported = ExpectCleanAndStable();
  EXPECT_TRUE(HasLine(exported, "2 DATE @#DJULIAN@ 1 MAR 1700")) << exported;
  EXPECT_EQ(exported.find("@@#"), std::string::npos) << exported;
  EXPECT_NE(exported.find("ole@@holm.example"), std::string::npos) << exported;
}

// A place over 120 bytes and a date over 50 are cut between letters, never
// inside one; no export writes the family file's two-byte form.
TEST_F(ImportFidelityTest, CutsFallBetweenLetters) {
  for (const int codePage : {1252, 1250}) {
    SCOPED_TRACE(codePage);
    ScopedCodePage page(codePage);
    // In 1252 "ł" travels as two bytes: the first at byte 120 of the place,
    // and at byte 50 of the date.
    const std::string place = std::string(119, 'p') + "\u0142\u0141\u0111 end";
    const std::string date = "ABT 1900 in the winter of the great frost at " + std::string(4, 'x') +
                             "\u0142\u0141\u0111 and more";
    ImportIntoNewFile(
        "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ida /Krol/\r\n1 BIRT\r\n"
        "2 DATE " +
            date + "\r\n2 PLAC " + place + "\r\n0 TRLR\r\n",
        "cuts");
    const CIndividualRecord p = Person("I1");
    const std::string storedPlace = plat::AnsiToUtf8(p.birth.place[0]);
    const std::string storedDate = plat::AnsiToUtf8(p.birth.date.Format(false, 0, false, true));
    EXPECT_TRUE(place.starts_with(storedPlace)) << storedPlace;
    EXPECT_GE(storedPlace.size(), 119u);
    EXPECT_TRUE(date.starts_with(storedDate)) << storedDate;
    EXPECT_GE(storedDate.size(), 49u);
    gedcom::ExportOptions ansi = Standard55();
    ansi.ansel = false;
    const std::string exported = ExpectCleanAndStable(ansi);
    EXPECT_EQ(exported.find_first_of("\x81\x90"), std::string::npos);
  }
}

TEST_F(ImportFidelityTest, LatinOneBytesInAnAnselFileWithoutCharLineAreLogged) {
  ImportIntoNewFile("0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Jos\xE9 /M\xFCller/\r\n0 TRLR\r\n", "latin1");
  EXPECT_TRUE(LogHas("were left out or read as '?': 2")) << importLog_;
  EXPECT_TRUE(LogHas("no CHAR line")) << importLog_;
  ExpectCleanAndStable();
}

// A CHAR line that names a set the import does not know is a CHAR line still.
TEST_F(ImportFidelityTest, LatinOneBytesUnderAnUnknownCharLineNameThatLine) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR ISO-8859-1\r\n0 @I1@ INDI\r\n1 NAME Jos\xE9 /M\xFCller/\r\n0 TRLR\r\n",
      "latin1named");
  EXPECT_TRUE(LogHas("were left out or read as '?': 2")) << importLog_;
  EXPECT_TRUE(LogHas("names the character set 'ISO-8859-1', which is not known")) << importLog_;
  EXPECT_FALSE(LogHas("no CHAR line")) << importLog_;
}

TEST_F(ImportFidelityTest, ATrailerInTheMiddleSaysWhereReadingStopped) {
  ImportIntoNewFile(
      "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Read /One/\r\n0 TRLR\r\n0 @I2@ INDI\r\n"
      "1 NAME Lost /One/\r\n\r\n0 TRLR\r\n\x1A",
      "trailer");
  EXPECT_EQ(CountLive(db::kQueryIndividuals), 1);
  EXPECT_TRUE(
      LogHas("test.GED, line 4: The file ends with this TRLR line; 3 lines after it were "
             "not read."))
      << importLog_;
  ExpectCleanAndStable();
}

TEST_F(ImportFidelityTest, ControlCharactersInValuesAreLeftOutAndCounted) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME An\x01na /Ber\x1Bg\x7F/\r\n"
      "0 TRLR\r\n",
      "controls");
  EXPECT_EQ(Person("I1").GetGivenNames(), "Anna");
  EXPECT_EQ(Person("I1").surname, "Berg");
  EXPECT_TRUE(
      LogHas("test.GED, line 4: The value holds control characters, which are left out: 3."))
      << importLog_;
  ExpectCleanAndStable();
}

// The log is UTF-8 for a person: a letter beyond the code page is printed as
// itself, not as the family file's two-byte form.
TEST_F(ImportFidelityTest, TheLogPrintsLettersInUtf8) {
  for (const int codePage : {1252, 1250}) {
    SCOPED_TRACE(codePage);
    ScopedCodePage page(codePage);
    ImportIntoNewFile(
        "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME \u0141ukasz /Nowak/\r\n"
        "1 _ODD \u0141\u00F3d\u017A \u0131\r\n0 TRLR\r\n",
        "log");
    EXPECT_TRUE(LogHas("1 _ODD \u0141\u00F3d\u017A \u0131")) << importLog_;
  }
}

// ---- the ANSEL export's plain forms -------------------------------------------

TEST_F(ImportFidelityTest, APlainFormPutsNoSlashIntoAName) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna \u2030 /Berg/\r\n"
      "1 NOTE 5 \u2030 of the estate\r\n0 TRLR\r\n",
      "permille");
  const std::string exported = ExpectCleanAndStable();
  EXPECT_EQ(Person("I1").surname, "Berg");
  const std::vector<std::string> lines = GedcomLines(exported);
  const auto nameLine = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.starts_with("1 NAME "); });
  ASSERT_NE(nameLine, lines.end());
  EXPECT_EQ(std::count(nameLine->begin(), nameLine->end(), '/'), 2) << *nameLine;
  // Elsewhere the usual plain form; the summary names each replacement.
  EXPECT_NE(exported.find("5 o/oo of the estate"), std::string::npos);
  EXPECT_NE(exportSummary_.find(plat::Utf8ToAnsi("\u2030") + " -> o%oo"), std::string::npos)
      << plat::AnsiToUtf8(exportSummary_);
  EXPECT_NE(exportSummary_.find(plat::Utf8ToAnsi("\u2030") + " -> o/oo"), std::string::npos)
      << plat::AnsiToUtf8(exportSummary_);
}

// ---- the 4.0 form and repositories ------------------------------------------

TEST_F(ImportFidelityTest, TheFormFourExportIsAnsel) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME J\u00F6rg /\u0141ada/\r\n"
      "0 TRLR\r\n",
      "form40");
  gedcom::ExportOptions form40 = Standard55();
  form40.mode = gedcom::kExportGedcom40;
  form40.form55 = false;
  const std::string exported = ExpectCleanAndStable(form40);
  EXPECT_TRUE(HasLine(exported, "1 CHAR ANSEL")) << exported;
  EXPECT_TRUE(HasLine(exported,
                      "1 NAME J\xE8org /\xA1"
                      "ada/"))
      << exported;
}

TEST_F(ImportFidelityTest, ASourceKeepsItsFirstRepositoryWithItsOwnCallNumber) {
  ImportIntoNewFile(
      "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Ole /Holm/\r\n1 SOUR @S1@\r\n"
      "0 @S1@ SOUR\r\n1 TITL Parish book\r\n1 REPO @R1@\r\n2 CALN A-1\r\n1 REPO @R2@\r\n"
      "2 CALN B-2\r\n0 @R1@ REPO\r\n1 NAME First archive\r\n0 @R2@ REPO\r\n"
      "1 NAME Second archive\r\n0 TRLR\r\n",
      "repo");
  CSourceRecord source;
  ASSERT_EQ(DbGetRecord(Rin("S1"), db::kSource, &source), 1);
  EXPECT_EQ(source.repositoryRin, Rin("R1"));
  EXPECT_EQ(source.callNumber, "A-1");
  EXPECT_TRUE(LogHas("REPO of a source after its first: 1")) << importLog_;
  const std::string exported = ExpectCleanAndStable();
  EXPECT_EQ(exported.find("B-2"), std::string::npos);
}

// ---- what the file says, read as it says it ---------------------------------

TEST_F(ImportFidelityTest, Utf8LettersWithoutCharOrUnderAnselAreKept) {
  ScopedCodePage codePage(plat::kCodePageWestern);
  const char* charLines[] = {"", "1 CHAR ANSEL\r\n"};
  for (const char* charLine : charLines) {
    SCOPED_TRACE(charLine);
    const std::string name = *charLine ? "utf8ansel" : "utf8";
    ImportIntoNewFile(std::string("0 HEAD\r\n") + charLine +
                          "0 @I1@ INDI\r\n1 NAME J\xC3\xB6rg /M\xC3\xBCller/\r\n1 BIRT\r\n"
                          "2 PLAC Z\xC3\xBCrich\r\n0 TRLR\r\n",
                      name);
    const CIndividualRecord p = Person("I1");
    EXPECT_EQ(plat::AnsiToUtf8(p.givenNames[0]), "J\xC3\xB6rg");
    EXPECT_EQ(plat::AnsiToUtf8(p.surname), "M\xC3\xBCller");
    EXPECT_EQ(plat::AnsiToUtf8(p.birth.place[0]), "Z\xC3\xBCrich");
    EXPECT_TRUE(LogHas("it was read as UTF-8.")) << importLog_;
    // The export in ANSEL gives the same letters back.
    ExpectCleanAndStable();
  }
}

// The family file keeps one link of a child to a family: of two lines that
// give it different relationships, one is kept and the other named.
TEST_F(ImportFidelityTest, ASecondRelationshipToTheSameFamilyIsNamed) {
  struct Case {
    const char* name;
    std::string child;   // the lines of I1 after its NAME
    std::string family;  // the lines of F1 after its HUSB
    char kept;
    std::string told;
  };
  const std::string notKept = " to the parents of family 'F1'; it is not kept, as the ";
  const Case cases[] = {
      {"two FAMC", "1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F1@\n2 PEDI birth\n", "1 CHIL @I1@\n",
       'a',
       "test.GED, line 7: The FAMC line gives the relationship 'birth'" + notKept +
           "FAMC line at test.GED, line 5 gives 'adopted'"},
      {"two CHIL, birth second", "",
       "1 CHIL @I1@\n2 _FREL Adopted\n2 _MREL Adopted\n1 CHIL @I1@\n2 _FREL Natural\n",
       'a',
       "test.GED, line 13: The CHIL line gives the relationship 'birth'" + notKept +
           "CHIL line at test.GED, line 11 gives 'adopted'"},
      {"two CHIL, adopted second", "",
       "1 CHIL @I1@\n2 _FREL Natural\n1 CHIL @I1@\n2 _FREL Foster\n2 _MREL Foster\n", 'b',
       "test.GED, line 13: The CHIL line gives the relationship 'foster'" + notKept +
           "CHIL line at test.GED, line 10 gives 'birth'"},
      {"FAMC before a CHIL that says birth", "1 FAMC @F1@\n2 PEDI foster\n",
       "1 CHIL @I1@\n2 _FREL birth\n2 _MREL birth\n", 'g',
       "test.GED, line 13: The CHIL line gives the relationship 'birth'" + notKept +
           "FAMC line at test.GED, line 5 gives 'foster'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportIntoNewFile("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n" + c.child +
                          "0 @I2@ INDI\n1 NAME Bo /Lee/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n" +
                          c.family + "0 TRLR\n",
                      "relationships" + std::to_string(++n));
    const CFamilyLinkRecord link = Link("I1", "F1");
    EXPECT_EQ(link.firstParentRelation, c.kept);
    EXPECT_TRUE(LogHas(c.told)) << importLog_;
    EXPECT_EQ(ParentFamilies("I1").size(), 1u);
  }
}

// The first definition of an identifier says what it names: a pointer of
// another kind before it reaches nothing, and the record keeps its links.
TEST_F(ImportFidelityTest, APointerOfTheWrongKindBeforeTheDefinitionReachesNothing) {
  ImportIntoNewFile(
      "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 FAMS @I2@\n1 FAMS @F1@\n1 SOUR @N1@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @S1@\n"
      "0 @I2@ INDI\n1 NAME Bo /Lee/\n1 FAMS @F1@\n"
      "0 @N1@ NOTE A note\n0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n",
      "kinds");
  EXPECT_EQ(CountLive(db::kQueryIndividuals), 2);
  EXPECT_EQ(CountLive(db::kQueryMarriages), 1);
  EXPECT_EQ(CountLive(db::kQuerySources), 1);
  EXPECT_EQ(Family("F1").husband, Rin("I2"));
  EXPECT_EQ(Family("F1").wife, Rin("I1"));
  EXPECT_TRUE(Children("F1").empty());
  EXPECT_EQ(Relation(Rin("I1"), db::kRelMarriages), std::vector<std::int32_t>{Rin("F1")});
  EXPECT_TRUE(Citations(Rin("I1"), db::kOwnerIndividual).empty());
  for (const char* told :
       {"test.GED, line 4: '@I2@' is a family here, but it names an individual.",
        "test.GED, line 6: '@N1@' is a source here, but it names a note.",
        "test.GED, line 10: '@S1@' is an individual here, but it names a source."})
    EXPECT_TRUE(LogHas(told)) << told << "\n" << importLog_;
  EXPECT_FALSE(LogHas("kept as a new one")) << importLog_;
  EXPECT_FALSE(LogHas("already in use")) << importLog_;
  std::string report;
  EXPECT_EQ(CheckProblems(report), 0u) << report;
}

// A source without a title shows as "#<number>", and its export writes
// that as the title: the title read back gives no short title of its own.
TEST_F(ImportFidelityTest, ASourceWithoutTitleStaysWithoutShortTitle) {
  ImportIntoNewFile(
      "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SOUR @S1@\n2 PAGE 4\n0 @S1@ SOUR\n"
      "1 AUTH Someone\n0 TRLR\n",
      "untitled");
  const std::string title = "1 TITL #" + std::to_string(Rin("S1"));
  const std::string first = ExpectCleanAndStable();
  EXPECT_TRUE(HasLine(first, title)) << first;
  EXPECT_EQ(first.find("1 ABBR #"), std::string::npos) << first;
}

// The family file keeps the pieces of a suffix once, in whatever order the
// lines give them.
TEST_F(ImportFidelityTest, SuffixPiecesInAnotherOrderAreNotAddedAgain) {
  struct Case {
    const char* name;
    std::string lines;
    const char* given;
  };
  const Case cases[] = {
      {"NAME and NSFX", "1 NAME John /Doe/ II III\n2 NSFX III II\n", "John"},
      {"with GIVN", "1 NAME John /Doe/ II III\n2 GIVN John\n2 NSFX III II\n", "John"},
      {"two NSFX", "1 NAME John /Doe/\n2 NSFX III II\n2 NSFX II, III\n", "John"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportIntoNewFile("0 HEAD\n0 @I1@ INDI\n" + c.lines + "0 TRLR\n", "suffix" + std::to_string(++n));
    EXPECT_EQ(Person("I1").suffix, "III II");
    EXPECT_EQ(Person("I1").givenNames[0], c.given);
    EXPECT_EQ(Person("I1").givenNames[1], "");
  }
}

// Texts the family file has no place for are named, not dropped unsaid.
TEST_F(ImportFidelityTest, TextsWithoutPlaceAreNamed) {
  ImportIntoNewFile(
      "0 HEAD Head text\n0 @U1@ SUBM Submitter text\n1 NAME Sam\n0 @B1@ SUBN Submission text\n"
      "0 @F1@ FAM\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n2 CONT emale, says the clerk\n"
      "1 FAMC @F1@\n2 CONC 2\n0 TRLR Trailer text\n",
      "values");
  for (const char* told :
       {"test.GED, line 1: The text 'Head text' of this HEAD line is not kept",
        "test.GED, line 2: The text 'Submitter text' of this SUBM line is not kept",
        "test.GED, line 4: The text 'Submission text' of this SUBN line is not kept",
        "test.GED, line 8: The family file keeps the sex 'F'; the text 'F emale, says the clerk' "
        "of the SEX line is not kept.",
        "test.GED, line 10: 'FAMC' line is missing its pointer; its text '@F1@2' is not kept.",
        "test.GED, line 12: The text 'Trailer text' of this TRLR line is not kept"})
    EXPECT_TRUE(LogHas(told)) << told << "\n" << importLog_;
  EXPECT_EQ(Person("I1").sex, 'F');
}

}  // namespace
