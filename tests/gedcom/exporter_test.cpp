// The export job over a family file built through the database calls: exact
// bytes of a small family, the reduced living individual, selections of the
// web generator, one-sided families, disks and submission stamps.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "EveryLetter.h"
#include "FakePorts.h"
#include "FamilyLinkRecord.h"
#include "GedcomExporter.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "OpenFamilyFixture.h"
#include "PreparerRecord.h"
#include "RecordAccess.h"
#include "RepositoryRecord.h"
#include "ScopedCodePage.h"
#include "SourceRecord.h"
#include "UserEventRecord.h"

namespace {

using gedcom::CGedcomExporter;
using gedcom::SelectionEntry;

// Stands in for the disk the exporter asks about. It gives the same answers for any path, and its
// free space does not shrink as the export writes, so a test sets the size of a disk with capacity
// alone.
struct BigDrive : gedcom::GedcomDrive {
  bool IsRemovable(const std::string&) override { return removable; }
  std::uint64_t FreeBytes(const std::string&) override { return capacity; }
  bool removable = false;
  // 1u << 30 is 1,073,741,824 bytes, far more than the exports here take, so a test meets the disk
  // limit only when it lowers this itself.
  std::uint64_t capacity = 1u << 30;
};

// Selects individuals by RIN from a plain set. The set is public so that a test can add a person
// between two runs and pass the same filter again.
struct SetFilter : gedcom::ExportFilterSet {
  explicit SetFilter(std::set<std::int32_t> r) : rins(std::move(r)) {}
  bool Contains(std::int32_t rin) const override { return rins.count(rin) != 0; }
  std::set<std::int32_t> rins;
};

// Base of the exporter tests: helpers that build a family through the database calls, and Run,
// which exports it to out.ged and gives back the bytes. The options and the drive are fields, so a
// change made for one Run stays in force for the next Run of the same test.
class ExporterTest : public OpenFamilyFixture {
 protected:
  // Adds a person and answers the RIN. The dates are texts for CDateValue::Parse, and a null
  // leaves that date unset. A text that does not parse fails the test, but the person is still
  // added, because the checks are EXPECTs in a function that returns a value.
  static std::int32_t Person(const char* given, const char* surname, char sex,
                             const char* born = nullptr, const char* died = nullptr) {
    CIndividualRecord p;
    p.surname = surname;
    p.givenNames[0] = given;
    p.sex = sex;
    if (born) {
      EXPECT_EQ(p.birth.date.Parse(born), 1);
    }
    if (died) {
      EXPECT_EQ(p.death.date.Parse(died), 1);
    }
    return static_cast<std::int32_t>(family::Add(p, 0));
  }
  // Answers the number of the marriage, which the tests use as the MRIN and look for as @F1@ and
  // so on in the exported text.
  static std::int32_t Marry(std::int32_t husband, std::int32_t wife) {
    return DbSetRelation(husband, wife, db::kRelHusband, 0);
  }
  // The ASSERT ends only this helper when it fails. The calling test carries on, so the failure is
  // reported here while later checks still run.
  static void AddChild(std::int32_t child, std::int32_t mrin) {
    ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, mrin), 0);
  }

  // Runs an export to out.ged and answers the file's text.
  std::string Run(const std::vector<SelectionEntry>* selection, const SetFilter* filter,
                  bool expectComplete = true) {
    // A new exporter for each run, so counts, summary and open file start afresh and only options_
    // and drive_ carry over.
    CGedcomExporter exporter(drive_);
    // The options are copied before Open, the order kept wherever a test sets up an exporter by
    // hand. Changing options_ after this line has no effect on the current run.
    exporter.options = options_;
    EXPECT_TRUE(exporter.Open(dir.File("out.ged")));
    // This is the path that the Rosterly summary prints after "Records selected from:".
    exporter.SetFamilyPath(family);
    // An EXPECT and not an ASSERT, so that the file is closed and its text returned even when the
    // result is not the one awaited.
    EXPECT_EQ(exporter.Export(selection, filter), expectComplete);
    exporter.Close();
    summary_ = exporter.Summary();
    // Reads whatever stands under the name after Close. When an export did not complete, that is
    // the file an earlier run left there.
    return ReadAll(dir.File("out.ged"));
  }
  // The lines of a text without the header (up to the first level-0 line
  // after HEAD).
  static std::string Body(const std::string& text) {
    // The search starts at HEAD and the + 2 steps over the CR LF, so the result begins with the
    // level digit: a file of header and trailer alone gives "0 TRLR\r\n". Tests use this where a
    // tag they look for, such as SOUR or CONT, also occurs in the header.
    const std::size_t start = text.find("\r\n0 ", text.find("0 HEAD"));
    return start == std::string::npos ? text : text.substr(start + 2);
  }

  BigDrive drive_;
  // Left as constructed, these give the 5.5 form in ANSEL, without ordinances, multimedia, contact
  // block, submitter or confidential events. The tests switch on what they need.
  gedcom::ExportOptions options_;
  // The summary text of the latest Run, taken after Close.
  std::string summary_;
};

// Ola (dead, notes, nickname with "@", accent in the wife's name) and Kari
// marry and divorce; their son Per is living and adopted;
// Anne has only a cause of death and a 300-character description.
class SmallFamilyTest : public ExporterTest {
 protected:
  // The order of the Person calls matters: a new family numbers them 1 to 4, and the expected
  // texts name them as @I1@ to @I4@. A person added by a test afterwards gets 5.
  void SetUp() override {
    ExporterTest::SetUp();
    ola = Person("Ola", "Lund", 'M', "4 May 1850", "1920");
    // \xE9 is the e with acute accent as a single byte of the code page. The ANSI export writes
    // this byte as it is, the ANSEL export turns it into two.
    kari = Person("Kari", "Berg\xE9", 'F', nullptr, "1901");
    // With a birth in 1990 and no death, Per is the one the exporter treats as living.
    per = Person("Per", "Lund", 'M', "1990");
    anne = Person("", "Holm", 'F', "1800");
    CIndividualRecord p;
    // Records are changed by reading the whole record, setting fields and updating it, so fields
    // not named here keep what Person stored.
    ASSERT_EQ(family::Read(p, ola), 1);
    p.birth.place[0] = "Bergen";
    p.birth.place[1] = "Hordaland";
    // The "@" has to come out doubled, since GEDCOM uses a single one to enclose record pointers.
    p.nameExtensions[0] = "Ola @ home";  // nickname
    ASSERT_EQ(family::Update(p, 0), 1);
    ASSERT_EQ(family::Read(p, anne), 1);
    p.texts2[0] = "Fever";                // cause of death
    p.texts2[2] = std::string(300, 'd');  // physical description: 255 are stored
    ASSERT_EQ(family::Update(p, 0), 1);
    // The line break splits the note in the export: the second line becomes a CONT in the 5.5 form
    // and a NOTE of its own in the 4.0 form.
    ASSERT_GT(DbSetNotes(ola, "Sailor at sea.\r\nMail: ola@lund.no", 0, 0, db::kIndividual), 0);
    mrin = Marry(ola, kari);
    CMarriageRecord m;
    ASSERT_EQ(family::Read(m, mrin), 1);
    ASSERT_EQ(m.marriage.date.Parse("12 Jun 1875"), 1);
    m.marriage.place[0] = "Voss";
    // The status is what brings the "1 DIV Y" line. No divorce event with date or place is stored.
    m.status = 'D';
    ASSERT_EQ(family::Update(m, 0), 1);
    AddChild(per, mrin);
    std::vector<std::int32_t> links;
    // How a child belongs to its parents is kept in the link record between child and family, not
    // in either of them, so the link is looked up from the child's side.
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, per, 0);
    ASSERT_EQ(links.size(), 1u);
    CFamilyLinkRecord link;
    ASSERT_EQ(DbGetRecord(links[0], db::kFamilyLink, &link), 1);
    // 'a' for both parents gives the line "2 PEDI adopted" under the child's FAMC.
    link.firstParentRelation = 'a';
    link.secondParentRelation = 'a';
    ASSERT_EQ(DbUpdateRecord(links[0], db::kFamilyLink, &link), 1);
    // A set of bits: 1 writes notes and 2 writes citations with their sources, so 3 writes both.
    // Most tests here want notes alone.
    options_.notesAndSources = 1;
  }
  // RINs of the four people and the number of the marriage, set in SetUp. With the fresh family
  // they are 1, 2, 3, 4 and 1.
  std::int32_t ola = 0, kari = 0, per = 0, anne = 0, mrin = 0;
};

// The change stamp of a record changed at the fixture's today.
constexpr const char* kChan = "1 CHAN\r\n2 DATE 3 JUL 2001\r\n3 TIME 09:05:00\r\n";

// The header that the options as constructed give, without the trailer, so that tests can append
// either "0 TRLR" or records. Date and time are the fixture's fixed clock, and the FILE line holds
// the name that Run uses.
constexpr const char* kHeader55Ansel =
    "0 HEAD\r\n1 SOUR ORV\r\n2 NAME Korvane\r\n2 VERS 1.0.0.0\r\n2 CORP Quenmoor\r\n"
    "3 ADDR 14 Harbour Row\r\n4 CONT Quenmoor Bay\r\n1 DEST ORV\r\n1 DATE 3 JUL 2001\r\n"
    "2 TIME 09:05:00\r\n1 FILE out.ged\r\n1 GEDC\r\n2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n"
    "1 CHAR ANSEL\r\n1 LANG English\r\n";

// The header's FILE line names the file alone, in the export's character
// set, whatever the folder and the file are named.
TEST_F(SmallFamilyTest, FileLineNamesTheFileAlone) {
  options_.form55 = true;
  options_.ansel = false;
  const std::string folder = dir.File("Släkt Åsa");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // Folder and file name both hold letters outside ASCII, and the file name an apostrophe, so that
  // either a folder left in the line or a wrong conversion of the name shows up.
  const std::string path = folder + "/Ærø's.ged";
  CGedcomExporter exporter(drive_);
  exporter.options = options_;
  ASSERT_TRUE(exporter.Open(path));
  exporter.SetFamilyPath(family);
  // Selecting nobody leaves only header and trailer, which is enough for a test of the FILE line.
  SetFilter none(std::set<std::int32_t>{});
  exporter.Export(nullptr, &none);
  exporter.Close();
  const std::string text = ReadAll(path);
  // The match runs from the line break before FILE to the GEDC line, so nothing may stand before
  // or after the name. Both letters are single bytes, as the ANSI option asks, not the two-byte
  // UTF-8 of the path.
  EXPECT_NE(text.find("\r\n1 FILE \xC6r\xF8's.ged\r\n1 GEDC\r\n"), std::string::npos) << text;
}

// Compares the complete file, so it pins the order of lines and records as well as their content.
// A deliberate change to the output format has to be carried into this text.
TEST_F(SmallFamilyTest, Standard55AnselExactBytes) {
  SetFilter all({ola, kari, per, anne});
  // ANSEL puts the accent before its letter, so the stored \xE9 becomes \xE2 followed by a plain
  // e. The literals are cut between the two because "\xE2e" would be read as one longer hex
  // escape. Per, living, has only LIVING, sex and family link, without birth or change stamp.
  // Anne's 255 stored letters come out as 93 + 93 + 69 over one DSCR and two CONC lines.
  const std::string expected =
      std::string(kHeader55Ansel) +
      "0 @I1@ INDI\r\n1 NAME Ola /Lund/\r\n2 GIVN Ola\r\n2 SURN Lund\r\n2 NICK Ola @@ home\r\n"
      "1 SEX M\r\n1 BIRT\r\n2 DATE 4 MAY 1850\r\n2 PLAC Bergen,Hordaland\r\n1 DEAT\r\n"
      "2 DATE 1920\r\n1 FAMS @F1@\r\n1 NOTE Sailor at sea.\r\n2 CONT Mail: ola@@lund.no\r\n" +
      kChan +
      "0 @I2@ INDI\r\n1 NAME Kari /Berg\xE2"
      "e/\r\n2 GIVN Kari\r\n2 SURN Berg\xE2"
      "e\r\n"
      "1 SEX F\r\n1 DEAT\r\n2 DATE 1901\r\n1 FAMS @F1@\r\n" +
      kChan +
      "0 @I3@ INDI\r\n1 NAME LIVING\r\n1 SEX M\r\n1 FAMC @F1@\r\n2 PEDI adopted\r\n"
      "0 @I4@ INDI\r\n1 NAME /Holm/\r\n2 SURN Holm\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1800\r\n"
      "1 DEAT Y\r\n2 CAUS Fever\r\n1 DSCR " +
      std::string(93, 'd') + "\r\n2 CONC " + std::string(93, 'd') + "\r\n2 CONC " +
      std::string(69, 'd') + "\r\n" + kChan +
      "0 @F1@ FAM\r\n1 DIV Y\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n"
      "1 MARR\r\n2 DATE 12 JUN 1875\r\n2 PLAC Voss\r\n0 TRLR\r\n";
  EXPECT_EQ(Run(nullptr, &all), expected);
  // Per is counted although his record is reduced, and the word "marriages" does not change for a
  // count of one.
  EXPECT_EQ(summary_, "4 individuals exported\n1 marriages exported");
}

// The older form is chosen by two options that go together, form55 off and the mode
// kExportGedcom40. ANSEL is switched off as well, to see the stored bytes unchanged.
TEST_F(SmallFamilyTest, Gedcom40AnsiForm) {
  options_.form55 = false;
  options_.ansel = false;
  options_.mode = gedcom::kExportGedcom40;
  options_.fullLiving = true;
  // Anne is left out so that Per's is the last individual record. His FAMC line then stands
  // directly before the family, which lets one search below show that neither PEDI nor a change
  // stamp follows it.
  SetFilter all({ola, kari, per});
  const std::string text = Run(nullptr, &all);
  EXPECT_NE(text.find("1 SOUR ORV 4.0\r\n"), std::string::npos);
  EXPECT_NE(text.find("2 VERS 4.0\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n"), std::string::npos);
  // Names without the 5.5 parts, the wife's accent as stored, notes as NOTE
  // lines, no pedigree lines.
  EXPECT_NE(text.find("1 NAME Ola /Lund/\r\n1 SEX M\r\n"), std::string::npos);
  // The byte is the one SetUp stored, since the ANSI form does no ANSEL conversion.
  EXPECT_NE(text.find("1 NAME Kari /Berg\xE9/\r\n"), std::string::npos);
  EXPECT_NE(text.find("1 NOTE Sailor at sea.\r\n1 NOTE Mail: ola@@lund.no\r\n"), std::string::npos);
  EXPECT_NE(text.find("1 FAMC @F1@\r\n0 @F1@ FAM\r\n1 DIV Y\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1 MARR\r\n2 DATE 12 JUN 1875\r\n2 PLAC Voss\r\n0 TRLR"), std::string::npos);
  // Searched in the body only, because the header has a CONT line of its own in the address. The
  // blanks around the tag keep it from matching inside a word.
  for (const char* tag : {"GIVN", "NICK", "PEDI", "CONT"})
    EXPECT_EQ(Body(text).find(std::string(" ") + tag + " "), std::string::npos) << tag;
}

// Per's record under three settings. Full information on the living brings the name with it, even
// with namesOnLiving off, and adds the birth. With names alone the name parts are written but no
// date.
TEST_F(SmallFamilyTest, LivingIndividualByOptions) {
  struct Case {
    bool fullLiving, namesOnLiving;
    std::string record;
  };
  const Case cases[] = {
      {false, false, "0 @I3@ INDI\r\n1 NAME LIVING\r\n1 SEX M\r\n1 FAMC @F1@\r\n"},
      {false, true,
       "0 @I3@ INDI\r\n1 NAME Per /Lund/\r\n2 GIVN Per\r\n2 SURN Lund\r\n1 SEX M\r\n"
       "1 FAMC @F1@\r\n"},
      {true, false,
       "0 @I3@ INDI\r\n1 NAME Per /Lund/\r\n2 GIVN Per\r\n2 SURN Lund\r\n1 SEX M\r\n"
       "1 BIRT\r\n2 DATE 1990\r\n1 FAMC @F1@\r\n"},
  };
  SetFilter all({ola, kari, per});
  // Both options are set in each turn, since options_ still holds the values of the turn before.
  // The file out.ged is written anew each time.
  for (const Case& c : cases) {
    options_.fullLiving = c.fullLiving;
    options_.namesOnLiving = c.namesOnLiving;
    const std::string text = Run(nullptr, &all);
    EXPECT_NE(text.find(c.record), std::string::npos) << text;
  }
}

// Ties the numbered text slots of an individual to their tags, so a change in the order of the
// slots shows up here.
TEST_F(SmallFamilyTest, IndividualTextsUnderTheirTags) {
  CIndividualRecord p;
  ASSERT_EQ(family::Read(p, kari), 1);
  // The slots and their tags: nameExtensions 0 is NICK and 1 is _AKA; texts2 holds CAUS, _MARNM
  // and DSCR at 0, 1 and 2; texts1 holds REFN at 0 and SBN at 1. In the file SBN comes before
  // REFN, the reverse of the slot order.
  p.nameExtensions[0] = "Kaja";
  p.nameExtensions[1] = "Karen";
  p.texts2[0] = "Old age";
  p.texts2[1] = "Lund";
  p.texts2[2] = "Tall";
  p.texts1[0] = "Ref 9";
  p.texts1[1] = "SB-22";
  ASSERT_EQ(family::Update(p, 0), 1);
  SetFilter only({kari});
  // Kari alone does not bring in her marriage, so the body holds her record and the trailer.
  const std::string body = Body(Run(nullptr, &only));
  for (const char* line : {"2 NICK Kaja\r\n2 _AKA Karen\r\n2 _MARNM Lund\r\n",
                           "2 DATE 1901\r\n2 CAUS Old age\r\n1 DSCR Tall\r\n1 SBN SB-22\r\n"
                           "1 REFN Ref 9\r\n"})
    EXPECT_NE(body.find(line), std::string::npos) << line << body;
  // The 4.0 form keeps the reference number and leaves out the SBN.
  options_.form55 = false;
  options_.mode = gedcom::kExportGedcom40;
  const std::string form40 = Body(Run(nullptr, &only));
  // DSCR followed directly by REFN shows that the SBN line between them is gone, not moved.
  EXPECT_NE(form40.find("1 DSCR Tall\r\n1 REFN Ref 9\r\n"), std::string::npos) << form40;
  EXPECT_EQ(form40.find("SBN"), std::string::npos) << form40;
}

TEST_F(SmallFamilyTest, DeathCauseWrittenUnderOneDeat) {
  struct Case {
    const char* died;
    const char* cause;
    std::string lines;
  };
  // A cause without a date, or the word Deceased, gives "1 DEAT Y". "Dead" counts as a date text
  // and gives a DATE line instead, and a year gives its DATE with the cause after it.
  const Case cases[] = {
      {nullptr, "Fever", "1 DEAT Y\r\n2 CAUS Fever\r\n"},
      {"Deceased", "Fever", "1 DEAT Y\r\n2 CAUS Fever\r\n"},
      {"Deceased", "", "1 DEAT Y\r\n"},
      {"Dead", "", "1 DEAT\r\n2 DATE DEAD\r\n"},
      {"1821", "Fever", "1 DEAT\r\n2 DATE 1821\r\n2 CAUS Fever\r\n"},
      {"1821", "", "1 DEAT\r\n2 DATE 1821\r\n"},
  };
  for (const Case& c : cases) {
    CIndividualRecord p;
    ASSERT_EQ(family::Read(p, anne), 1);
    // The record still holds what the case before stored. Without this reset, a case with no died
    // text would keep an older date.
    p.death.date = CDateValue{};
    if (c.died) {
      ASSERT_EQ(p.death.date.Parse(c.died), 1);
    }
    // Set in each case, also to the empty string, so that the "Fever" from SetUp or from an
    // earlier case is removed.
    p.texts2[0] = c.cause;
    ASSERT_EQ(family::Update(p, 0), 1);
    SetFilter only({anne});
    const std::string body = Body(Run(nullptr, &only));
    EXPECT_NE(body.find(c.lines), std::string::npos) << body;
    // First and last match being the same place means one DEAT line. The check above has already
    // made sure there is at least one.
    EXPECT_EQ(body.find("1 DEAT"), body.rfind("1 DEAT")) << body;
  }
}

// A filter that holds nobody and no filter at all, with no selection list either, give the same
// file. Both count as a complete export, since Run expects true.
TEST_F(SmallFamilyTest, EmptySelectionWritesHeaderAndTrailer) {
  SetFilter none(std::set<std::int32_t>{});
  EXPECT_EQ(Run(nullptr, &none), std::string(kHeader55Ansel) + "0 TRLR\r\n");
  EXPECT_EQ(Run(nullptr, nullptr), std::string(kHeader55Ansel) + "0 TRLR\r\n");
}

// Follows a citation of Ola's birth to the source it cites and on to the repository that holds the
// source. Only Ola is selected, so the other two records can come into the file only through him.
TEST_F(SmallFamilyTest, CitationsBringTheirSourcesAndRepositories) {
  CRepositoryRecord archive;
  archive.name = "State Archive";
  archive.address[0] = "Box 1";
  archive.address[2] = "Bergen";
  // The records are added from the far end, since the source needs the number of the repository
  // and the citation that of the source.
  const std::int32_t repo = DbAddRecord(db::kRepository, 0, &archive);
  ASSERT_GT(repo, 0);
  CSourceRecord book;
  book.title = "Parish book";
  book.author = "Vicar";
  book.repositoryRin = repo;
  const std::int32_t source = DbAddRecord(db::kSource, 0, &book);
  ASSERT_GT(source, 0);
  // Adds a citation and then links it to Ola. The same letter goes into the citation and into the
  // link, and says which of his events is cited. The ASSERTs leave only this lambda when they
  // fail.
  auto cite = [&](std::int32_t src, char kind, const char* page) {
    CCitationRecord c;
    c.sourceRin = src;
    c.pageText = page;
    c.ownerLetter = kind;
    c.ownerNumber = ola;
    const std::int32_t n = DbAddRecord(db::kCitation, 0, &c);
    ASSERT_GT(n, 0);
    ASSERT_GT(DbLinkRecord(n, db::kCitation, ola, kind), 0);
  };
  cite(source, db::kOwnerBirth, "p. 12");
  // 3 is notes (1) and citations (2) together.
  options_.notesAndSources = 3;
  SetFilter only({ola});
  const std::string body = Body(Run(nullptr, &only));
  // The SOUR line belongs under the birth, so it has to stand after the birthplace and before the
  // DEAT line, one level below BIRT.
  EXPECT_NE(body.find("2 PLAC Bergen,Hordaland\r\n2 SOUR @S1@\r\n3 PAGE p. 12\r\n1 DEAT"),
            std::string::npos)
      << body;
  // Ola's change stamp is followed at once by the source, the source by its repository and that by
  // the trailer. The address has slots 0 and 2 filled, and the empty slot 1 leaves no blank CONT
  // line.
  EXPECT_NE(body.find("2 CONT Mail: ola@@lund.no\r\n" + std::string(kChan) +
                      "0 @S1@ SOUR\r\n"
                      "1 REPO @REPO1@\r\n1 TITL Parish book\r\n1 AUTH Vicar\r\n"
                      "0 @REPO1@ REPO\r\n1 NAME State Archive\r\n1 ADDR Box 1\r\n"
                      "2 CONT Bergen\r\n0 TRLR\r\n"),
            std::string::npos)
      << body;
  // The 4.0 form writes them as notes with headings, and no SOUR record.
  options_.form55 = false;
  options_.mode = gedcom::kExportGedcom40;
  // Taken from the body, because the header's own SOUR line would make the search for SOUR below
  // fail.
  const std::string form40 = Body(Run(nullptr, &only));
  EXPECT_NE(form40.find("1 NOTE !BIRTH: "), std::string::npos) << form40;
  EXPECT_NE(form40.find("p. 12"), std::string::npos) << form40;
  EXPECT_EQ(form40.find("SOUR"), std::string::npos) << form40;
  // The options last from one Run to the next, so the standard form is put back before the last
  // part.
  options_.form55 = true;
  options_.mode = gedcom::kExportStandard;

  // Without bit 1 the citations, and with them the source, stay out.
  options_.notesAndSources = 1;
  // This text includes the header, so the searches name the pointer @S1@ and not just the tag
  // SOUR.
  const std::string notesOnly = Run(nullptr, &only);
  EXPECT_EQ(notesOnly.find("SOUR @S1@"), std::string::npos);
  EXPECT_EQ(notesOnly.find("0 @S1@"), std::string::npos);
}

TEST_F(SmallFamilyTest, OrdinancesWithTheZelOption) {
  CIndividualRecord p;
  ASSERT_EQ(family::Read(p, ola), 1);
  ASSERT_EQ(p.baptism.date.Parse("1 Jan 1900"), 1);
  p.baptism.templeCode = "SLAKE";
  // The endowment has a status and no date. It still has to be written, as ENDL with a STAT line
  // and no DATE.
  p.endowment.date.Set(0, CDateValue::kStatusCompleted);  // a status alone
  ASSERT_EQ(family::Update(p, 0), 1);
  CMarriageRecord m;
  ASSERT_EQ(family::Read(m, mrin), 1);
  ASSERT_EQ(m.sealingToSpouse.date.Parse("2 Feb 1910"), 1);
  m.sealingToSpouse.templeCode = "LOGAN";
  ASSERT_EQ(family::Update(m, 0), 1);
  SetFilter all({ola, kari});

  // The option is off as constructed, so neither the individual's ordinances nor the couple's
  // sealing may leave a trace, the temple code included.
  const std::string without = Body(Run(nullptr, &all));
  for (const char* tag : {"BAPL", "ENDL", "SLGS", "TEMP"})
    EXPECT_EQ(without.find(tag), std::string::npos) << tag;

  options_.zel = true;
  const std::string body = Body(Run(nullptr, &all));
  // The match runs into the FAMS line, which shows that nothing else follows the status and that
  // the ordinances come before the family links.
  EXPECT_NE(body.find("1 BAPL\r\n2 DATE 1 JAN 1900\r\n2 TEMP SLAKE\r\n1 ENDL\r\n"
                      "2 STAT COMPLETED\r\n1 FAMS"),
            std::string::npos)
      << body;
  // The sealing to spouse is stored in the marriage, so it is written in the family record, after
  // the marriage event.
  EXPECT_NE(body.find("1 MARR\r\n2 DATE 12 JUN 1875\r\n2 PLAC Voss\r\n1 SLGS\r\n"
                      "2 DATE 2 FEB 1910\r\n2 TEMP LOGAN\r\n"),
            std::string::npos)
      << body;
}

// The first run goes through undisturbed and shows the texts of the progress window. The second is
// cancelled twice, with a different answer to the question each time.
TEST_F(SmallFamilyTest, ProgressAndCancel) {
  plat::FakeProgress progress;
  plat::ScopedProgress scoped(&progress);
  SetFilter all({ola, kari, per, anne});
  // The mode supplies the "Type: Lineroll" text, which is set before the selection and again when
  // the writing starts.
  options_.mode = gedcom::kExportLineroll;
  Run(nullptr, &all);
  EXPECT_EQ(progress.titles, (std::vector<std::string>{"GEDCOM Export"}));
  EXPECT_EQ(progress.texts,
            (std::vector<std::string>{"Type: Lineroll", "Selecting data for export...",
                                      "Type: Lineroll"}));
  EXPECT_EQ(progress.ends, 1);
  EXPECT_TRUE(boxes.Calls().empty());

  // Cancel, then No: the export goes on; Cancel again, then Yes: the file
  // goes and the summary says so.
  progress.cancelAfter = 2;
  // The answers are taken in the order they were queued: No at the first question, Yes at the
  // second.
  boxes.QueueAnswer(plat::kIdNo);
  boxes.QueueAnswer(plat::kIdYes);
  // Built by hand, because the test asks the exporter for Cancelled and IndividualsWritten after
  // the export. The other file name keeps out.ged of the first run from being mistaken for a file
  // left behind.
  CGedcomExporter exporter(drive_);
  exporter.options = options_;
  ASSERT_TRUE(exporter.Open(dir.File("quit.ged")));
  EXPECT_FALSE(exporter.Export(nullptr, &all));
  exporter.Close();
  EXPECT_TRUE(exporter.Cancelled());
  // The undisturbed run showed no box, so both calls come from the two cancels.
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(boxes.Calls()[0].text,
            "Export is not complete.\n\nIf you quit now, you will likely have problems with "
            "your file.\n\nAre you sure you want to quit?");
  EXPECT_EQ(boxes.Calls()[0].flags, plat::kMbYesNo | plat::kMbIconExclamation);
  EXPECT_FALSE(std::filesystem::exists(dir.File("quit.ged")));
  // A search backwards from position 0 can match only at the start, so this checks how the summary
  // begins.
  EXPECT_EQ(exporter.Summary().rfind("The GEDCOM export was cancelled", 0), 0u);
  // One individual was already written when the second cancel was confirmed. The count stays,
  // although the file is gone.
  EXPECT_EQ(exporter.IndividualsWritten(), 1);
}

// Two kinds of event type: one without a GEDCOM tag, written as EVEN with its title as TYPE, and
// one with a tag, written under that tag. The second event is also confidential, so it appears
// only when the option asks for it.
TEST_F(SmallFamilyTest, UserEventsTaggedUntaggedAndConfidential) {
  CEventTypeRecord apprenticeship;
  apprenticeship.title = "Apprenticeship";
  apprenticeship.shortTitle = "Apprent";
  apprenticeship.verbPhrase = "apprenticed";
  const std::int32_t untagged = DbAddRecord(db::kEventType, 0, &apprenticeship);
  ASSERT_GT(untagged, 0);
  CEventTypeRecord emigration;
  emigration.title = "Emigration";
  emigration.tag = "EMIG";
  emigration.hasTag = 1;
  const std::int32_t tagged = DbAddRecord(db::kEventType, 0, &emigration);
  ASSERT_GT(tagged, 0);
  // Adds an event of Ola's and links it to him. 'Y' in yesNo marks the event as confidential.
  auto add = [&](std::int32_t type, const char* description, char confidential) {
    CUserEventRecord ev(ola, db::kOwnerIndividual, type, 0);
    ev.SetDescription(description);
    ev.yesNo = confidential;
    const long n = family::Add(ev, 0);
    ASSERT_GT(n, 0);
    ASSERT_GT(DbLinkRecord(static_cast<std::int32_t>(n), db::kUserEvent, ola, db::kOwnerIndividual),
              0);
  };
  add(untagged, "as a miller", 'N');
  add(tagged, "to Dakota", 'Y');
  SetFilter only({ola});
  std::string body = Body(Run(nullptr, &only));
  EXPECT_NE(body.find("1 EVEN as a miller\r\n2 TYPE Apprenticeship\r\n1 NOTE"), std::string::npos)
      << body;
  // The confidential event is missing altogether, not written with a mark, as long as the option
  // is off.
  EXPECT_EQ(body.find("EMIG"), std::string::npos);
  // The type without a tag needs a definition record so that its title, short title and verb
  // phrase go along with the file. It is the last record before the trailer.
  EXPECT_NE(body.find("0 _EVENT_DEFN Apprenticeship\r\n1 TYPE I\r\n1 TITL Apprenticeship\r\n"
                      "2 ABBR Apprent\r\n1 _VERB apprenticed\r\n1 _DATE_TYPE 1\r\n0 TRLR"),
            std::string::npos)
      << body;

  options_.confidential = true;
  options_.mode = gedcom::kExportStirpbank;  // no event definitions outside mode 3
  body = Body(Run(nullptr, &only));
  // With the option on, the tagged event follows the other under EMIG, with no TYPE line, and
  // carries the _CONFIDENTIAL mark.
  EXPECT_NE(body.find("2 TYPE Apprenticeship\r\n1 EMIG to Dakota\r\n2 _CONFIDENTIAL Y\r\n"),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find("_EVENT_DEFN"), std::string::npos);
}

// An event whose type was lost (Check/Repair clears a type that is gone)
// is written as a plain EVEN with its date, not left out.
TEST_F(SmallFamilyTest, AnEventWithoutATypeIsWrittenAsAPlainEvent) {
  // 0 is an event with no type at all, and 9999 a number that none of the types in this small
  // family has. Both have to give the same output.
  for (const std::int32_t type : {0, 9999}) {
    SCOPED_TRACE(type);
    CUserEventRecord ev(ola, db::kOwnerIndividual, type, 0);
    ev.SetDescription("as a farmhand");
    ASSERT_EQ(ev.GetEvent()->date.Parse("1880"), 1);
    const long n = family::Add(ev, 0);
    ASSERT_GT(n, 0);
    ASSERT_GT(DbLinkRecord(static_cast<std::int32_t>(n), db::kUserEvent, ola, db::kOwnerIndividual),
              0);
    SetFilter only({ola});
    const std::string body = Body(Run(nullptr, &only));
    // The final "1 " shows that the date is the last line under the event.
    EXPECT_NE(body.find("1 EVEN as a farmhand\r\n2 DATE 1880\r\n1 "), std::string::npos) << body;
    EXPECT_EQ(body.find("TYPE"), std::string::npos) << body;
    EXPECT_EQ(body.find("_EVENT_DEFN"), std::string::npos) << body;
    // Removed so that the next turn finds only its own event in the file.
    ASSERT_EQ(DbDeleteRecord(static_cast<std::int32_t>(n), db::kUserEvent), 1);
  }
}

// The items form a chain through next, and the head stands for the whole list when it is saved.
// FORM comes from the extension of the file name.
TEST_F(SmallFamilyTest, MultimediaWithTheOption) {
  CMultimediaItem photo;
  photo.fileName = "/pictures/ola.jpg";
  photo.caption = "Ola at sea";
  photo.kind = CMultimediaItem::kPhoto;
  // The default flag becomes "_PRIM Y" and the scrapbook flag "_SCBK Y". Each item here has one of
  // the two, so a mix-up of the flags would show in both.
  photo.flags = CMultimediaItem::kFlagDefault;
  auto sound = std::make_unique<CMultimediaItem>();
  sound->fileName = "/sounds/song.wav";
  sound->kind = CMultimediaItem::kSound;
  sound->flags = CMultimediaItem::kFlagScrapbook;
  // The photo owns the sound from here on, and the local pointer is empty after the move.
  photo.next = std::move(sound);
  ASSERT_GE(DbSaveMultimediaChain(ola, &photo, db::kIndividual), 0);
  SetFilter only({ola});
  EXPECT_EQ(Run(nullptr, &only).find("OBJE"), std::string::npos);
  options_.multimedia = true;
  const std::string body = Body(Run(nullptr, &only));
  // The sound has no caption, and so no TITL line between its FILE and _SCBK lines.
  EXPECT_NE(body.find("1 OBJE\r\n2 FORM jpg\r\n2 FILE /pictures/ola.jpg\r\n2 TITL Ola at sea\r\n"
                      "2 _SCBK N\r\n2 _PRIM Y\r\n2 _TYPE PHOTO\r\n1 OBJE\r\n2 FORM wav\r\n"
                      "2 FILE /sounds/song.wav\r\n2 _SCBK Y\r\n2 _PRIM N\r\n2 _TYPE SOUND\r\n"
                      "0 TRLR"),
            std::string::npos)
      << body;
}

// The printed summary of a Rosterly submission, compared whole. It is written next to the family
// file and opened through the shell, but only when the report option is on.
TEST_F(SmallFamilyTest, RosterlySummary) {
  options_.mode = gedcom::kExportRosterly;
  options_.zel = true;
  // None of the three has an ordinance that qualifies. They are listed all the same because every
  // selected individual is submitted, which is why each entry ends with "This record added to
  // facilitate a sealing to spouse."
  options_.submitAllSelected = true;
  SetFilter some({ola, kari, anne});
  const std::string report = dir.File("family.orr");
  // Marking without the report creates no file, and none is opened.
  plat::FakeShell noShell;
  // With this fake in place, an attempt to open the report is recorded and not carried out, so the
  // test can show that none was made.
  plat::ScopedShell scopedNoShell(&noShell);
  options_.markSubmitted = true;
  Run(nullptr, &some);
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_TRUE(noShell.opened.empty());
  options_.markSubmitted = false;
  options_.submissionReport = true;
  // A second fake takes over from the first, so its list holds only what this run opened.
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  Run(nullptr, &some);
  EXPECT_EQ(shell.opened, (std::vector<std::string>{report}));
  const std::string sep = "-------------------------------------------------------------------\r\n";
  const std::string pad56 = std::string(56, ' ');
  // Fills a name up to the 56 columns of the report: "Ola Lund" has 8 letters and gets 48 blanks.
  // It counts bytes, so it serves only for names in plain ASCII of at most 56 letters; Kari's line
  // is put together by hand.
  auto padded = [&](const std::string& name) { return name + pad56.substr(name.size()); };
  // Ten characters, eleven bytes in UTF-8.
  const std::string kari56 = "Kari Berg\xC3\xA9" + pad56.substr(10);
  // The totals are 0 because each ordinance is either not needed or not qualified. The codes
  // column after a name stays as eight blanks, and the lines end in CR LF like the GEDCOM file
  // itself.
  const std::string expected =
      "Korvane\r\nTemple Names Preparation Summary\r\nFile: " + dir.File("out.ged") +
      "\r\nDate:  3 Jul 2001\r\n" + sep +
      "Instructions: Review the information on the report for accuracy. Then take the labeled "
      "disk to your local Arvendel Center, run the file through the Rosterly program there, and "
      "submit the file that Rosterly creates.\r\n" +
      sep + "Codes:\r\n    B-Baptism\r\n    E-Endowment\r\n    SP-Seal to Parents\r\n" +
      "    SS-Seal to Spouse\r\n" + sep + "Records selected from: " + family + "\r\n" + sep +
      "Individuals                                   Qualified Ordinances\r\n" + sep +
      padded("Ola Lund") + "        \r\n  Birth: 4 May 1850   Bergen, Hordaland\r\n" +
      "B: (Not needed)\r\nE: (Not needed)\r\nSP: (Not qualified) No father\r\n" +
      "This record added to facilitate a sealing to spouse.\r\n---\r\n" + kari56 +
      "        \r\n  Death: 1901   \r\n" + "B: (Not qualified) Missing event date/place\r\n" +
      "E: (Not qualified) Missing event date/place\r\n" +
      "SP: (Not qualified) Missing event date/place\r\n" +
      "This record added to facilitate a sealing to spouse.\r\n---\r\n" + padded("Holm") +
      "        \r\n  Birth: 1800   \r\n" + "B: (Not qualified) Missing event date/place\r\n" +
      "E: (Not qualified) Missing event date/place\r\n" +
      "SP: (Not qualified) Missing event date/place\r\n" +
      "This record added to facilitate a sealing to spouse.\r\n---\r\n" + sep +
      "Total Individual Ordinances -- B: 0  E: 0  SP: 0\r\n\r\n" + sep +
      "Marriages                                     Qualified Ordinances\r\n" + sep +
      padded("Ola Lund") +
      "\r\nKari Berg\xC3\xA9\r\n   Marriage: 12 Jun 1875-MRIN 1 -    Voss\r\n" +
      "SS: (Not needed)\r\n---\r\n" + sep + "Total Marriage Ordinances -- SS: 0\r\n\r\n";
  // The summary is a text for a person to read on this desktop: UTF-8, the
  // accented name as its characters.
  EXPECT_EQ(ReadAll(report), expected);

  // A name of 56 characters or more is not padded: its codes follow it.
  const std::int32_t longName =
      Person(std::string(30, 'G').c_str(), std::string(30, 'S').c_str(), 'M', "1700", "1790");
  // Adds the person to the filter already in use. The name is 30 + 1 + 30 = 61 letters, over the
  // 56 of the column, so only the eight blanks of the empty codes column follow it.
  some.rins.insert(longName);
  Run(nullptr, &some);
  EXPECT_NE(
      ReadAll(report).find(std::string(30, 'G') + " " + std::string(30, 'S') + "        \r\n"),
      std::string::npos);
}

// The summary with every letter of code pages 1250 and 1252 in a listed
// person's given name, under either active code page: UTF-8 throughout, each
// letter as itself, and the name's column filled by letters, not bytes.
TEST_F(SmallFamilyTest, RosterlySummaryHoldsEveryLetter) {
  options_.mode = gedcom::kExportRosterly;
  options_.zel = true;
  // Needed for Kari to be listed at all, since none of her own ordinances qualifies.
  options_.submitAllSelected = true;
  options_.submissionReport = true;
  SetFilter some({ola, kari, anne});
  const std::string report = dir.File("family.orr");
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  // The code page is set inside the loop, and ScopedCodePage ends with each turn, so the two pages
  // do not affect each other.
  for (const int codePage : {plat::kCodePageWestern, plat::kCodePageCentralEuropean}) {
    ScopedCodePage page(codePage);
    for (const LetterGroup& g : CodePageLetterGroups(24)) {
      CIndividualRecord person;
      ASSERT_EQ(family::Read(person, kari), 1);
      // The name is stored in the bytes of the active code page. The report is then compared with
      // the UTF-8 form of the same group.
      person.givenNames[0] = g.ansi;
      ASSERT_EQ(family::Update(person, 0), 1);
      Run(nullptr, &some);
      const std::string text = ReadAll(report);
      EXPECT_EQ(StrayCharacters(text), "") << codePage;
      // Kari's surname was stored with the byte \xE9, which is the same letter in both code pages,
      // so this ending holds for either one.
      const std::string name = g.utf8 + " Berg\xC3\xA9";
      // The 6 counts the blank, the four letters of Berg and the accented letter. A group of 24
      // letters makes 30, which leaves 26 blanks up to column 56; counting bytes would give fewer.
      const std::size_t letters = plat::CharacterCount(g.ansi) + 6;
      EXPECT_NE(text.find(name + std::string(56 - letters, ' ') + "        \r\n"),
                std::string::npos)
          << codePage << " " << g.utf8;
    }
  }
}

// Without submitAllSelected a Rosterly export drops those who need nothing. Someone kept only for
// a relative's sake is written with the own ordinances marked DONTDOIT.
TEST_F(SmallFamilyTest, RosterlyExportsOnlyWhoNeedsAnOrdinance) {
  // The fifth person of the family, looked for below as @I5@. Full dates and a place for both
  // birth and death are what let him qualify, while Anne has only a year of birth.
  const std::int32_t sven = Person("Sven", "Dahl", 'M', "1 Jan 1800", "1 Jan 1880");
  CIndividualRecord p;
  ASSERT_EQ(family::Read(p, sven), 1);
  p.birth.place[0] = "Oslo";
  p.death.place[0] = "Oslo";
  ASSERT_EQ(family::Update(p, 0), 1);
  options_.mode = gedcom::kExportRosterly;
  options_.zel = true;
  SetFilter some({sven, anne, kari});
  const std::string body = Body(Run(nullptr, &some));
  // Anne needs nothing and is nobody's parent or spouse: left out. Kari
  // stays for her sealing to Ola, and her own ordinances are not to be done.
  EXPECT_EQ(body.find("0 @I4@"), std::string::npos) << body;
  // Kari's record is cut out from its start to the start of Sven's, which follows because of his
  // higher RIN. Both positions are checked first, as substr throws on a position past the end.
  const std::size_t kariAt = body.find("0 @I2@ INDI"), svenAt = body.find("0 @I5@ INDI");
  ASSERT_NE(kariAt, std::string::npos);
  ASSERT_NE(svenAt, std::string::npos);
  // The two marks stand right after her death date, one for baptism and one for endowment.
  EXPECT_NE(body.substr(kariAt, svenAt - kariAt)
                .find("2 DATE 1901\r\n1 BAPL\r\n2 STAT DONTDOIT\r\n1 ENDL\r\n2 STAT DONTDOIT\r\n"),
            std::string::npos)
      << body;
  // Sven qualifies for both: nothing held back.
  EXPECT_EQ(body.substr(svenAt).find("DONTDOIT"), std::string::npos) << body;

  // Both spouses selected and their sealing qualifies: the family goes with
  // nothing held back.
  SetFilter couple({ola, kari});
  // From here on the name means this text and hides the path of the family file. Run still uses
  // the path.
  const std::string family = Body(Run(nullptr, &couple));
  const std::size_t famAt = family.find("0 @F1@ FAM");
  ASSERT_NE(famAt, std::string::npos) << family;
  // A sealing that is to be done leaves no SLGS line in the family. One held back would show as
  // SLGS with a status.
  EXPECT_EQ(family.substr(famAt).find("SLGS"), std::string::npos) << family;

  // With submit-all-selected every selected individual goes.
  options_.submitAllSelected = true;
  const std::string all = Body(Run(nullptr, &some));
  EXPECT_NE(all.find("0 @I4@"), std::string::npos);
  // Kari's marks are gone too: with this option nothing is held back for anyone selected.
  EXPECT_EQ(all.find("DONTDOIT"), std::string::npos);
}

// A child whose baptism and endowment are done and whose parents are dead
// and named: only the sealing to parents qualifies. Marking stores it as
// submitted in the child's link to the family, so the next submission does
// not send it again.
TEST_F(SmallFamilyTest, RosterlyMarksAQualifyingSealingToParents) {
  // Adds a person with full dates and a place for birth and death, as Sven had in the test above
  // to qualify. It uses EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  const auto dead = [](const char* given, char sex, const char* born, const char* died) {
    const std::int32_t rin = Person(given, "Dahl", sex, born, died);
    CIndividualRecord p;
    EXPECT_EQ(family::Read(p, rin), 1);
    p.birth.place[0] = "Oslo";
    p.death.place[0] = "Oslo";
    EXPECT_EQ(family::Update(p, 0), 1);
    return rin;
  };
  const std::int32_t nils = dead("Nils", 'M', "1 Jan 1770", "1 Jan 1840");
  const std::int32_t stina = dead("Stina", 'F', "1 Jan 1775", "1 Jan 1845");
  const std::int32_t sven = dead("Sven", 'M', "1 Jan 1800", "1 Jan 1880");
  CIndividualRecord p;
  ASSERT_EQ(family::Read(p, sven), 1);
  // With both dates set these two ordinances count as done, which leaves only the sealing to
  // parents for Sven.
  ASSERT_EQ(p.baptism.date.Parse("1 Jan 1900"), 1);
  ASSERT_EQ(p.endowment.date.Parse("2 Jan 1900"), 1);
  ASSERT_EQ(family::Update(p, 0), 1);
  const std::int32_t parents = Marry(nils, stina);
  AddChild(sven, parents);
  // Reads the sealing date from the stored link at each call, so a call after the export sees what
  // the export wrote. A missing link or a link without a sealing event gives an unset date.
  const auto sealing = [&] {
    std::vector<std::int32_t> links;
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, sven, 0);
    CFamilyLinkRecord link;
    EXPECT_EQ(links.size(), 1u);
    if (links.empty() || DbGetRecord(links[0], db::kFamilyLink, &link) != 1) return CDateValue();
    return link.GetSealingEvent() != nullptr ? link.GetSealingEvent()->date : CDateValue();
  };
  // Nothing is stored before the export, so the date found afterwards can come only from the
  // marking.
  ASSERT_FALSE(sealing().IsSet());

  options_.mode = gedcom::kExportRosterly;
  options_.zel = true;
  options_.submitAllSelected = true;
  options_.submissionReport = true;
  options_.markSubmitted = true;
  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  SetFilter chosen({nils, stina, sven});
  Run(nullptr, &chosen);
  const std::string report = ReadAll(dir.File("family.orr"));
  // Two baptisms and two endowments are those of Nils and Stina, whose own are not done, and the
  // one sealing is Sven's.
  EXPECT_NE(report.find("Total Individual Ordinances -- B: 2  E: 2  SP: 1"), std::string::npos)
      << report;
  CDateValue today;
  today.SetToday();
  const CDateValue marked = sealing();
  // The qualifier marks the date as a submission, and the date itself is the day of the export.
  EXPECT_EQ(marked.qualifier, CDateValue::kQualSub);
  EXPECT_EQ(marked.year, today.year);
  EXPECT_EQ(marked.month, today.month);
  EXPECT_EQ(marked.day, today.day);
  // Baptism and endowment keep their own dates.
  ASSERT_EQ(family::Read(p, sven), 1);
  EXPECT_EQ(p.baptism.date.ToString(), "1 Jan 1900");
  EXPECT_EQ(p.endowment.date.ToString(), "2 Jan 1900");

  // Submitted once, nothing qualifies again: the parents' baptisms and
  // endowments were marked with it.
  Run(nullptr, &chosen);
  // Only the marks stored by the first run differ between the two runs, so the zeros show that the
  // marks are read back and respected.
  EXPECT_NE(ReadAll(dir.File("family.orr"))
                .find("Total Individual Ordinances -- B: 0  E: 0  SP: 0"),
            std::string::npos);
}

TEST_F(SmallFamilyTest, HeaderByModeFormAndLanguage) {
  struct Case {
    int mode;
    bool form55, ansel;
    const char* language;
    std::string header;
  };
  // Builds the expected file of header and trailer. An empty destination or language stands for a
  // line that is left out, not for a line with no value.
  auto header = [](const char* sour, const char* dest, const char* vers, const char* chr,
                   const char* lang) {
    std::string h = std::string("0 HEAD\r\n1 SOUR ") + sour +
                    "\r\n2 NAME Korvane\r\n2 VERS 1.0.0.0\r\n2 CORP Quenmoor\r\n"
                    "3 ADDR 14 Harbour Row\r\n4 CONT Quenmoor Bay\r\n";
    if (*dest) h += std::string("1 DEST ") + dest + "\r\n";
    h += "1 DATE 3 JUL 2001\r\n2 TIME 09:05:00\r\n1 FILE out.ged\r\n1 GEDC\r\n2 VERS ";
    h += std::string(vers) + "\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR " + chr + "\r\n";
    if (*lang) h += std::string("1 LANG ") + lang + "\r\n";
    return h + "0 TRLR\r\n";
  };
  // Each mode has its own DEST, except that the standard and the 4.0 form share ORV; the 4.0 form
  // also adds its version to the SOUR line. Mode 7 is none of the named ones and gets no DEST
  // line, and the language code NO gives no LANG line.
  const Case cases[] = {
      {gedcom::kExportGedcom40, false, true, "EN",
       header("ORV 4.0", "ORV", "4.0", "ANSEL", "English")},
      {gedcom::kExportStirpbank, true, true, "DE",
       header("ORV", "STIRPBNK", "5.5", "ANSEL", "German")},
      {gedcom::kExportRosterly, true, false, "FR",
       header("ORV", "Rosterly", "5.5", "ANSI", "French")},
      {gedcom::kExportStandard, true, true, "PT",
       header("ORV", "ORV", "5.5", "ANSEL", "Portuguese")},
      {gedcom::kExportLineroll, true, true, "ES", header("ORV", "LRL", "5.5", "ANSEL", "Spanish")},
      {7, true, true, "NO", header("ORV", "", "5.5", "ANSEL", "")},
  };
  SetFilter none(std::set<std::int32_t>{});
  for (const Case& c : cases) {
    // Run does not set the program's language, so the exporter is set up here. Its options start
    // from their own defaults, not from options_.
    CGedcomExporter exporter(drive_);
    exporter.options.mode = c.mode;
    exporter.options.form55 = c.form55;
    exporter.options.ansel = c.ansel;
    exporter.program.language = c.language;
    ASSERT_TRUE(exporter.Open(dir.File("out.ged")));
    EXPECT_TRUE(exporter.Export(nullptr, &none));
    exporter.Close();
    EXPECT_EQ(ReadAll(dir.File("out.ged")), c.header) << c.mode;
  }
}

// A folder that does not exist makes Open fail and show a box at once.
TEST_F(SmallFamilyTest, OutputThatCannotBeCreated) {
  CGedcomExporter exporter(drive_);
  EXPECT_FALSE(exporter.Open(dir.File("no-such-folder/out.ged")));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Could not create GEDCOM file.");
  EXPECT_EQ(boxes.Calls()[0].caption, "EXPORT FAILED");
  SetFilter none(std::set<std::int32_t>{});
  // Calling Export after a failed Open is allowed and simply answers false.
  EXPECT_FALSE(exporter.Export(nullptr, &none));
}

TEST_F(SmallFamilyTest, ContactBlockWithTheOption) {
  CIndividualRecord p;
  ASSERT_EQ(family::Read(p, ola), 1);
  using R = CIndividualRecord;
  // Only some of the contact fields are filled, and the empty ones leave no line. Phone and e-mail
  // are written at level 1 after the ADDR block, not inside it.
  p.contact[R::kContactName] = "Ola Lund";
  p.contact[R::kContactAddress1] = "Kaien 2";
  p.contact[R::kContactCity] = "Bergen";
  p.contact[R::kContactPhone] = "555 1234";
  p.contact[R::kContactEmail] = "ola@lund.no";
  ASSERT_EQ(family::Update(p, 0), 1);
  SetFilter only({ola});
  // Searched with its level, since the header has an ADDR line at level 3.
  EXPECT_EQ(Run(nullptr, &only).find("1 ADDR"), std::string::npos);
  options_.contact = true;
  EXPECT_NE(Run(nullptr, &only)
                .find("1 ADDR\r\n2 _NAME Ola Lund\r\n2 ADR1 Kaien 2\r\n"
                      "2 CITY Bergen\r\n1 PHON 555 1234\r\n1 _EMAIL ola@@lund.no\r\n"),
            std::string::npos);
}

TEST_F(SmallFamilyTest, SubmitterFromThePreparer) {
  options_.submitter = true;
  SetFilter none(std::set<std::int32_t>{});
  // An empty preparer writes no submitter.
  EXPECT_EQ(Run(nullptr, &none), std::string(kHeader55Ansel) + "0 TRLR\r\n");
  // address1 stays empty on purpose: the first line that is filled opens the ADDR, and the next
  // one follows as CONT.
  CPreparerRecord prep;
  prep.givenNames = "Siri";
  prep.surname = "Moe";
  prep.address2 = "Storgata 1";
  prep.address3 = "Oslo";
  prep.sbn = "SB-1";
  prep.email = "siri@moe.no";
  // The preparer has one fixed record number, so it is updated in place and not added.
  ASSERT_EQ(DbUpdateRecord(CPreparerRecord::kRecordNumber, db::kPreparer, &prep), 1);
  // The header ends with a pointer to the submitter, and the record it points to comes directly
  // after it.
  const std::string submitter =
      "1 SUBM @SUB1@\r\n0 @SUB1@ SUBM\r\n1 NAME Siri Moe\r\n1 ADDR Storgata 1\r\n"
      "2 CONT Oslo\r\n";
  EXPECT_EQ(Run(nullptr, &none),
            std::string(kHeader55Ansel) + submitter + "1 _EMAIL siri@@moe.no\r\n0 TRLR\r\n");
  options_.mode = gedcom::kExportStirpbank;
  // The SBN was missing from the standard export above and appears here between the address and
  // the e-mail.
  EXPECT_NE(Run(nullptr, &none).find(submitter + "1 SBN SB-1\r\n1 _EMAIL"), std::string::npos);
}

// Kari and her son are enough to bring in their family. It must not point to Ola, who has no
// record in the file, so the HUSB line is left out while WIFE and CHIL stay.
TEST_F(SmallFamilyTest, FamilyWhoseHusbandIsNotExported) {
  SetFilter some({kari, per});
  const std::string body = Body(Run(nullptr, &some));
  EXPECT_EQ(body.find("0 @I1@"), std::string::npos);
  EXPECT_NE(body.find("0 @F1@ FAM\r\n1 DIV Y\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n"), std::string::npos)
      << body;
  EXPECT_NE(body.find("1 FAMS @F1@"), std::string::npos);
}

TEST_F(SmallFamilyTest, FamilyMarkedByALaterIndividualKeepsEarlierLinks) {
  // Ola (RIN 1) does not bring in his marriage (Kari is not selected); Per
  // (RIN 3) does, after Ola was considered: Ola still gets his FAMS line.
  SetFilter some({ola, per});
  const std::string body = Body(Run(nullptr, &some));
  // These two positions hide the RINs of the same names, so the filter has to be built above them.
  const std::size_t ola = body.find("0 @I1@ INDI"), per = body.find("0 @I3@ INDI");
  ASSERT_NE(ola, std::string::npos);
  EXPECT_NE(body.substr(ola, per - ola).find("1 FAMS @F1@"), std::string::npos) << body;
  EXPECT_NE(body.find("0 @F1@ FAM"), std::string::npos);
}

// Records that no individual reaches: a family with neither spouse nor
// child, holding a note and a marriage place; a source that nothing cites and
// a repository that no source holds. An export of every live individual is
// one of the whole file and writes them (the source and the repository with
// the sources option); one of some of the individuals does not, nor does a
// submission.
TEST_F(SmallFamilyTest, RecordsNoIndividualReachesAreWrittenByAnExportOfEveryone) {
  // A marriage added directly, without Marry, so it has neither spouse nor child.
  CMarriageRecord empty;
  empty.marriage.place[0] = "Lonely place";
  const std::int32_t lone = static_cast<std::int32_t>(family::Add(empty, 0));
  ASSERT_GT(lone, mrin);
  ASSERT_GT(DbSetNotes(lone, "Kept from a family of nobody", 0, 0, db::kMarriage), 0);
  CSourceRecord book;
  book.title = "Book that no one cites";
  const std::int32_t source = DbAddRecord(db::kSource, 0, &book);
  ASSERT_GT(source, 0);
  CRepositoryRecord archive;
  archive.name = "Archive that holds nothing";
  const std::int32_t repo = DbAddRecord(db::kRepository, 0, &archive);
  ASSERT_GT(repo, 0);
  // A deleted individual is not one of everyone.
  CIndividualRecord gone;
  // The deleted person gets a number of their own and stays out of all the sets below. The export
  // of the other four must still pass as one of everyone.
  ASSERT_EQ(family::Read(gone, Person("Gone", "Away", 'M')), 1);
  ASSERT_EQ(family::Delete(gone), 1);
  const std::string lonely = "0 @F" + std::to_string(lone) + "@ FAM\r\n";
  struct Case {
    const char* what;
    std::set<std::int32_t> rins;
    int notesAndSources;
    gedcom::ExportMode mode;
    bool family, sources;
  };
  const std::set<std::int32_t> all = {ola, kari, per, anne};
  // The older form has no source records, so it writes the lonely family without the source and
  // the repository. Leaving out the first or the last person is tried separately, so that a check
  // of only one end of the list would be caught.
  const Case cases[] = {
      {"everyone", all, 3, gedcom::kExportStandard, true, true},
      {"everyone without sources", all, 1, gedcom::kExportStandard, true, false},
      {"everyone in the older form", all, 3, gedcom::kExportGedcom40, true, false},
      {"everyone in a submission", all, 3, gedcom::kExportLineroll, false, false},
      {"all but the last", {ola, kari, per}, 3, gedcom::kExportStandard, false, false},
      {"all but the first", {kari, per, anne}, 3, gedcom::kExportStandard, false, false},
      {"one", {anne}, 3, gedcom::kExportStandard, false, false}};
  for (const Case& c : cases) {
    SetFilter filter(c.rins);
    options_.notesAndSources = c.notesAndSources;
    options_.mode = c.mode;
    // The older form is the only case with form55 off; both options are set again in every turn.
    options_.form55 = c.mode != gedcom::kExportGedcom40;
    const std::string body = Body(Run(nullptr, &filter));
    const std::size_t at = body.find(lonely);
    // Compares found with expected, so one line covers the cases that must write the family and
    // those that must not.
    EXPECT_EQ(at != std::string::npos, c.family) << c.what << "\n" << body;
    // The family that Kari reaches is written in every mode.
    if (c.rins.count(kari) != 0) {
      EXPECT_NE(body.find("0 @F" + std::to_string(mrin) + "@ FAM\r\n"), std::string::npos)
          << c.what << "\n"
          << body;
    }
    EXPECT_EQ(body.find("0 @S" + std::to_string(source) +
                        "@ SOUR\r\n1 TITL Book that no one cites") != std::string::npos,
              c.sources)
        << c.what << "\n"
        << body;
    EXPECT_EQ(body.find("0 @REPO" + std::to_string(repo) +
                        "@ REPO\r\n1 NAME Archive that holds nothing") != std::string::npos,
              c.sources)
        << c.what << "\n"
        << body;
    if (at == std::string::npos) continue;
    // Cuts out the lonely family alone, up to the next level-0 line, so that the searches below
    // cannot match in another record.
    const std::string record = body.substr(at, body.find("\r\n0 ", at) - at);
    EXPECT_NE(record.find("2 PLAC Lonely place"), std::string::npos) << record;
    EXPECT_NE(record.find("1 NOTE Kept from a family of nobody"), std::string::npos) << record;
    EXPECT_EQ(record.find("HUSB"), std::string::npos) << record;
    // The two are the marriage of Ola and Kari and the lonely one.
    EXPECT_NE(summary_.find("2 marriages exported"), std::string::npos) << summary_;
  }
}

// Three generations: Gorm and Gunn are Ola's parents; Ola and Kari are
// Per's.
class GenerationsTest : public SmallFamilyTest {
 protected:
  // The new grandparents get the RINs 5 and 6 and their marriage the number 2, which the tests
  // below expect as @I5@, @I6@ and @F2@.
  void SetUp() override {
    SmallFamilyTest::SetUp();
    gorm = Person("Gorm", "Lund", 'M', "1800");
    gunn = Person("Gunn", "Dal", 'F', "1802");
    grandparents = Marry(gorm, gunn);
    AddChild(ola, grandparents);
    options_.fullLiving = true;
  }
  // Exports by a selection list with no filter, and answers the pointers of the records in the
  // order of the file: individuals by RIN, then families. Header and trailer are passed over,
  // since they have no pointer.
  std::vector<std::string> Records(const std::vector<SelectionEntry>& selection) {
    const std::string text = Run(&selection, nullptr);
    std::vector<std::string> records;
    // The + 4 steps over CR, LF, the level and the blank to the first "@". For "\r\n0 @I1@ INDI"
    // the next blank is at 8, so 8 - 4 = 4 characters are taken, "@I1@".
    for (std::size_t at = text.find("\r\n0 @"); at != std::string::npos;
         at = text.find("\r\n0 @", at + 1))
      records.push_back(text.substr(at + 4, text.find(' ', at + 4) - at - 4));
    return records;
  }
  std::int32_t gorm = 0, gunn = 0, grandparents = 0;
};

// The third value of an entry is one less than the number of generations, so 0 is the person alone
// and 1 adds one generation.
TEST_F(GenerationsTest, WebGeneratorDescendantsAndAncestors) {
  using R = std::vector<std::string>;
  // Count 2 (entry 1): the person, spouses, marriages and children.
  EXPECT_EQ(Records({{ola, SelectionEntry::kDescendants, 1}}), (R{"@I1@", "@I2@", "@I3@", "@F1@"}));
  // Count 1 (entry 0): the person alone.
  EXPECT_EQ(Records({{ola, SelectionEntry::kDescendants, 0}}), (R{"@I1@"}));
  // Ancestors, count 2: the person, its parents and its primary parent family.
  EXPECT_EQ(Records({{ola, SelectionEntry::kAncestors, 1}}), (R{"@I1@", "@I5@", "@I6@", "@F2@"}));
  // With one generation not even the family of the parents is written.
  EXPECT_EQ(Records({{ola, SelectionEntry::kAncestors, 0}}), (R{"@I1@"}));
  // Per's grandparents' family is written with its husband and wife, and
  // the marriage of Ola and Kari with Ola's parents as a FAMC.
  EXPECT_EQ(Records({{per, SelectionEntry::kAncestors, 2}}),
            (R{"@I1@", "@I2@", "@I3@", "@I5@", "@I6@", "@F1@", "@F2@"}));
}

TEST_F(GenerationsTest, WalksEndOnACircularReference) {
  // Gorm, Ola's father, is also made a child of Ola and Kari, so both walks
  // meet individuals they have walked already.
  AddChild(gorm, mrin);
  // 50 is far more than the generations there are, so the walk has to end by itself. The 7 are
  // five individuals, all but Anne, and two families, each written once in spite of the circle.
  EXPECT_EQ(Records({{per, SelectionEntry::kAncestors, 50}}).size(), 7u);
  EXPECT_EQ(Records({{gorm, SelectionEntry::kDescendants, 50}}).size(), 7u);
}

// The exported file is on the disk before it takes its name, and its
// folder before and after the rename, so that a power cut leaves the older
// file or the whole new one.
TEST_F(SmallFamilyTest, TheExportIsSyncedWithItsFolderAroundTheRename) {
  SetFilter all({ola, kari, per, anne});
  // Records the calls in order in place of real syncing, so the test can check their sequence.
  plat::FakeDiskSync sync;
  plat::ScopedDiskSync scopedSync{&sync};
  const std::string whole = Run(nullptr, &all);
  ASSERT_NE(whole.find("0 TRLR"), std::string::npos);
  const std::string folder = "folder " + std::filesystem::path(dir.File("out.ged"))
                                             .parent_path()
                                             .string() + "/";
  // The file itself comes first, then its folder twice: once before the rename and once after it.
  EXPECT_EQ(sync.calls, (std::vector<std::string>{"file", folder, folder}));
}

TEST_F(SmallFamilyTest, RemovableDiskSetAndFullFixedDisk) {
  SetFilter all({ola, kari, per, anne});
  // Exported first with ample space, to learn the full size and the bytes that the pieces must add
  // up to.
  const std::string whole = Run(nullptr, &all);
  // Each disk holds a little more than a third of the file.
  drive_.removable = true;
  // For a file of 3000 bytes this is 1040 a disk: two disks hold 2080 and are too few, three hold
  // 3120 and are enough.
  drive_.capacity = whole.size() / 3 + 40;
  Run(nullptr, &all);
  // The first disk needs no prompt, so three disks give two boxes.
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_NE(boxes.Calls()[0].text.find("#2 and click OK"), std::string::npos);
  EXPECT_NE(boxes.Calls()[1].text.find("#3 and click OK"), std::string::npos);
  // The pieces joined in order equal the file written in one go, so the split adds and loses
  // nothing, wherever it falls.
  EXPECT_EQ(
      ReadAll(dir.File("out.ged")) + ReadAll(dir.File("out.G00")) + ReadAll(dir.File("out.G01")),
      whole);
  boxes.Clear();

  // The same capacity on a fixed disk: there is no next disk to ask for, so the export has to give
  // up.
  drive_.removable = false;
  // What stands under the name now is the first disk's piece of the run before.
  const std::string before = ReadAll(dir.File("out.ged"));
  // Run reads out.ged afterwards. As the failed export leaves the old file in place, this is again
  // that first piece, and therefore has no trailer.
  const std::string part = Run(nullptr, &all, false);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Not enough disk space to complete.");
  EXPECT_EQ(part.find("0 TRLR"), std::string::npos);
  // Nothing was exported, and the box counts nothing as exported.
  EXPECT_EQ(ReadAll(dir.File("out.ged")), before);
  EXPECT_EQ(summary_,
            "The GEDCOM export is not complete: no file was written, and a file of the chosen "
            "name is as it was before.");
}

TEST_F(SmallFamilyTest, SubmissionStampedOnlyAfterTheTrailer) {
  options_.mode = gedcom::kExportStirpbank;
  SetFilter all({ola, kari, per, anne});
  // Writes pending changes out before the bytes are read. Otherwise the flush after the failed run
  // could change the file for reasons that have nothing to do with the export.
  DbFlush();
  const std::string before = ReadAll(family);
  drive_.capacity = 600;  // the header fits, the records do not
  Run(nullptr, &all, false);
  DbFlush();
  // Not one byte of the family file may change when the export stops part way, so nobody is marked
  // as submitted in a file that was not finished.
  EXPECT_EQ(ReadAll(family), before);
  drive_.capacity = 1u << 30;
  Run(nullptr, &all);
  DbFlush();
  // The same export with enough space does change the family file, which shows that the comparison
  // above would have noticed a stamp.
  EXPECT_NE(ReadAll(family), before);
}

}  // namespace
