// Odd but readable GEDCOM input: the family file stays sound (Check/Repair
// finds nothing), and what cannot be kept is named in the import log.

#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "MultimediaChain.h"

namespace {

const std::string kHead = "0 HEAD\n1 CHAR ANSI\n";
const std::string kTrailer = "0 TRLR\n";

std::string File(const std::string& body) { return kHead + body + kTrailer; }

// The number of the line of File(body) that reads text (the nth such line).
long LineOf(const std::string& body, const std::string& text, int nth = 1) {
  const std::string file = File(body);
  long number = 1;
  for (std::size_t at = 0; at < file.size(); ++number) {
    const std::size_t end = file.find('\n', at);
    if (file.compare(at, end - at, text) == 0 && --nth == 0) return number;
    at = end + 1;
  }
  ADD_FAILURE() << "no line '" << text << "'";
  return 0;
}

std::string At(long line) { return "test.GED, line " + std::to_string(line); }

class ImportIntegrity : public ImportFixture {
 protected:
  // Whether the log's list of where the structures of a kind not kept are
  // names the line.
  bool NamedAsNotKept(const std::string& kind, long line) const {
    const std::string head = "    " + kind + ": test.GED";
    const std::size_t from = importLog_.find(head);
    if (from == std::string::npos) return false;
    const std::size_t start = from + head.size() - std::string("test.GED").size();
    const std::string places = importLog_.substr(start, importLog_.find('\n', from) - start) + "\n";
    const std::string place = At(line);
    for (std::size_t p = places.find(place); p != std::string::npos; p = places.find(place, p + 1))
      if (places[p + place.size()] == ';' || places[p + place.size()] == '\n') return true;
    return false;
  }
  // Imports body and expects a file that Check/Repair finds sound.
  void ImportSound(const std::string& body) {
    ASSERT_EQ(ImportText(File(body)), 1) << importLog_;
    std::string report;
    EXPECT_EQ(CheckProblems(report), 0u) << report;
  }
};

TEST_F(ImportIntegrity, ThePersonWhoIsHusbandIsNotAlsoWife) {
  // Either role may come first; the second one is refused.
  ImportSound(
      "0 @I3@ INDI\n1 NAME Pat /Doe/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @I4@ INDI\n1 NAME Sam /Doe/\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I3@\n"
      "0 @F2@ FAM\n1 WIFE @I4@\n1 HUSB @I4@\n");
  EXPECT_EQ(Family("F1").husband, Rin("I3"));
  EXPECT_EQ(Family("F1").wife, 0);
  EXPECT_EQ(Family("F2").husband, 0);
  EXPECT_EQ(Family("F2").wife, Rin("I4"));
  EXPECT_EQ(Person("I4").sex, 'F');
  EXPECT_TRUE(LogHas("'I3' is already the husband in this family; the WIFE line is not kept."))
      << importLog_;
  EXPECT_TRUE(LogHas("'I4' is already the wife in this family; the HUSB line is not kept."));
  EXPECT_FALSE(LogHas("has been defined as the")) << "the refused role sets no sex";
  EXPECT_EQ(Relation(Rin("I3"), db::kRelMarriages), std::vector<std::int32_t>{Rin("F1")});
  EXPECT_EQ(Relation(Rin("I4"), db::kRelMarriages), std::vector<std::int32_t>{Rin("F2")});
}

TEST_F(ImportIntegrity, AFamilyKeepsItsFirstHusbandAndWife) {
  // A second, different spouse line of a role is refused and named in the
  // log; it sets no sex and links the person to no marriage.
  ImportSound(
      "0 @I1@ INDI\n1 NAME Al /Doe/\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Bo /Doe/\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Cy /Roe/\n1 FAMS @F1@\n"
      "0 @I4@ INDI\n1 NAME Di /Roe/\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 HUSB @I2@\n1 WIFE @I4@\n");
  EXPECT_EQ(Family("F1").husband, Rin("I1"));
  EXPECT_EQ(Family("F1").wife, Rin("I3"));
  EXPECT_TRUE(LogHas("This family already has a husband; the HUSB line for 'I2' is not kept."))
      << importLog_;
  EXPECT_TRUE(LogHas("This family already has a wife; the WIFE line for 'I4' is not kept."));
  EXPECT_EQ(Person("I2").sex, 'U');
  EXPECT_EQ(Person("I4").sex, 'U');
  EXPECT_TRUE(Relation(Rin("I2"), db::kRelMarriages).empty());
  EXPECT_TRUE(Relation(Rin("I4"), db::kRelMarriages).empty());
  EXPECT_EQ(Relation(Rin("I1"), db::kRelMarriages), std::vector<std::int32_t>{Rin("F1")});
  EXPECT_EQ(Relation(Rin("I3"), db::kRelMarriages), std::vector<std::int32_t>{Rin("F1")});
}

TEST_F(ImportIntegrity, StoredMultimediaLinksDrawNoError) {
  ImportSound(
      "0 @I70@ INDI\n1 NAME A /B/\n1 OBJE\n2 FILE a.jpg\n1 OBJE\n2 FILE b.wav\n"
      "0 @F1@ FAM\n1 HUSB @I70@\n1 OBJE\n2 FILE wedding.jpg\n");
  EXPECT_GT(DbGetMultimediaHead(Rin("I70"), db::kIndividual), 0);
  EXPECT_GT(DbGetMultimediaHead(Rin("F1"), db::kMarriage), 0);
  EXPECT_FALSE(LogHas("Can't store the multimedia links")) << importLog_;
  EXPECT_EQ(importer_->Errors(), 0) << importLog_;
}

TEST_F(ImportIntegrity, EachParentFamilyKeepsTheRelationshipItsLinesGive) {
  // The family file makes a second parent link adopted unless told
  // otherwise; an explicit or default birth is written to the link.
  ImportSound(
      "0 @F3@ FAM\n1 CHIL @I3@\n2 ADOP\n"
      "0 @I1@ INDI\n1 NAME A /B/\n1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI birth\n"
      "0 @I2@ INDI\n1 NAME C /B/\n1 FAMC @F1@\n1 FAMC @F2@\n"
      "0 @I3@ INDI\n1 NAME D /B/\n1 FAMC @F3@\n"
      "0 @I4@ INDI\n1 NAME E /B/\n1 FAMC @F1@\n2 PEDI\n3 TYPE step\n"
      "0 @F1@ FAM\n0 @F2@ FAM\n");
  EXPECT_EQ(Link("I1", "F1").firstParentRelation, 'b');
  EXPECT_EQ(Link("I1", "F2").firstParentRelation, 'b');
  EXPECT_EQ(Link("I2", "F2").firstParentRelation, 'b');
  // A FAMC without PEDI leaves what the family's CHIL line said.
  EXPECT_EQ(Link("I3", "F3").firstParentRelation, 'a');
  EXPECT_EQ(ParentFamilies("I3").size(), 1u);
  // A step child is kept as a foster child: the family file knows no step link.
  EXPECT_EQ(Link("I4", "F1").firstParentRelation, 'g');
}

TEST_F(ImportIntegrity, AttributeDetailsAreKeptOrLogged) {
  ImportSound(
      "0 @S1@ SOUR\n1 TITL Census\n"
      "0 @I1@ INDI\n1 NAME A /B/\n"
      "1 DSCR Tall, dark hair\n2 DATE 1900\n2 PLAC Oslo\n2 SOUR @S1@\n3 PAGE p. 4\n"
      "2 NOTE Seen at the fair\n"
      "1 TITL Jr.\n2 SOUR @S1@\n3 PAGE p. 5\n"
      "1 RELI Lutheran\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 6\n"
      "1 ALIA @I2@\n0 @I2@ INDI\n1 NAME C /D/\n");
  const CIndividualRecord p = Person("I1");
  EXPECT_EQ(p.texts2[2], "Tall, dark hair");
  EXPECT_EQ(p.suffix, "Jr.");
  std::vector<std::string> pages;
  for (const CCitationRecord& c : Citations(Rin("I1"), db::kOwnerIndividual))
    pages.push_back(c.pageText);
  EXPECT_EQ(pages, (std::vector<std::string>{"p. 4", "p. 5"}));
  EXPECT_EQ(DbGetNotes(Rin("I1"), 0, db::kIndividual, 0, 1, 0), "Seen at the fair");
  EXPECT_TRUE(LogHas("Unexpected tag 'DATE' in Individual Attribute.\n\n\t2 DATE 1900\n"))
      << importLog_;
  EXPECT_TRUE(LogHas("Unexpected tag 'PLAC' in Individual Attribute.\n\n\t2 PLAC Oslo\n"));
  EXPECT_TRUE(LogHas("A citation of DSCR is kept as a citation of the individual."));
  EXPECT_TRUE(LogHas("    ALIA pointing to a record: 1\n"));
  // RELI is an event: it keeps its date and citation.
  EXPECT_EQ(UserEvents(Rin("I1"), db::kOwnerIndividual).size(), 1u);
  EXPECT_FALSE(LogHas("in Individual Attribute.\n\n\t2 SOUR")) << importLog_;
}

TEST_F(ImportIntegrity, QualitiesAndScopesAreKeptOrCountedInTheLog) {
  ImportSound(
      "0 @S1@ SOUR\n1 TITL Census\n1 QUAY 3\n"
      "0 @I1@ INDI\n1 NAME A /B/\n"
      "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 QUAY 2\n3 _APPLIES_TO DATE\n"
      "2 SOUR @S1@\n3 QUAY 1\n3 REFN R-7\n2 SOUR @S1@\n3 QUAY high\n");
  const auto citations = Citations(Rin("I1"), db::kOwnerBirth);
  ASSERT_EQ(citations.size(), 3u);
  // What the family file keeps is kept; what it does not is counted once
  // per kind at the end of the log.
  int qualitiesKept = 0, referencesKept = 0;
  for (const CCitationRecord& c : citations) {
    qualitiesKept += c.quality <= 3 ? 1 : 0;
    referencesKept += c.detailText.empty() ? 0 : 1;
  }
  auto counted = [&](const std::string& kind, int count) {
    return count == 0 ? !LogHas("    " + kind + ":")
                      : LogHas("    " + kind + ": " + std::to_string(count) + "\n");
  };
  EXPECT_TRUE(counted("QUAY of a source", 1)) << importLog_;
  EXPECT_TRUE(counted("_APPLIES_TO of a citation", 1));
  EXPECT_TRUE(counted("QUAY of a citation", 2 - qualitiesKept));
  EXPECT_TRUE(counted("REFN of a citation", 1 - referencesKept));
  EXPECT_TRUE(LogHas("Invalid QUAY 'high' of a citation")) << importLog_;
  EXPECT_EQ(importer_->Errors(), 0) << importLog_;
}

TEST_F(ImportIntegrity, EventAddressesAreCountedOncePerKind) {
  const std::string body =
      "0 @I1@ INDI\n1 NAME A /B/\n"
      "1 BIRT\n2 DATE 1900\n2 ADDR Main St 1\n3 CITY Oslo\n2 PHON 555\n"
      "1 RESI\n2 ADDR Kaien 2\n1 OCCU Smith\n2 ADDR Forge lane\n"
      "0 @F1@ FAM\n1 MARR\n2 ADDR Town hall\n";
  ImportSound(body);
  // The CITY line under the first ADDR is named by its own line.
  EXPECT_TRUE(LogHas("    ADDR of an event: 4\n    line under ADDR of an event: 1\n"
                     "    PHON of an event: 1\n"))
      << importLog_;
  EXPECT_TRUE(LogHas("    line under ADDR of an event: test.GED, line 8\n")) << importLog_;
  EXPECT_FALSE(LogHas("Unexpected tag 'ADDR'"));
  EXPECT_EQ(importer_->Errors(), 0);
  // With the listing in the notes, the lines are kept there.
  gedcom::ImportOptions options;
  options.listingInNotes = true;
  ASSERT_EQ(ImportText(File(body), options), 1);
  const std::string notes = DbGetNotes(Rin("I1"), 0, db::kIndividual, 0, 1, 0);
  EXPECT_NE(notes.find("2 ADDR Main St 1\r\n3 CITY Oslo"), std::string::npos) << notes;
}

TEST_F(ImportIntegrity, NamePiecesAndNulBytesGiveSoundRecords) {
  ImportSound(
      "0 @I1@ INDI\n1 NAME Jan /ten Meijen/\n2 SPFX ten\n2 SURN Meijen\n"
      "0 @I2@ INDI\n1 NAME Robert /Capet/ de Clermont\n2 GIVN Robert\n2 SURN Capet\n"
      "0 @I3@ INDI\n1 NAME Ola /Nul" +
      std::string(1, '\0') + "lund/\n1 NOTE a" + std::string(1, '\0') + "b\n");
  EXPECT_EQ(Person("I1").surname, "ten Meijen");
  // GIVN gives the given names; the text after the surname goes to the
  // suffix, as the log says.
  EXPECT_EQ(Person("I2").GetGivenNames(), "Robert");
  EXPECT_EQ(Person("I2").suffix, "de Clermont");
  EXPECT_TRUE(LogHas("The NAME line's text 'de Clermont' after the surname is kept in the suffix"))
      << importLog_;
  EXPECT_EQ(Person("I3").surname, "Nullund");
  EXPECT_EQ(DbGetNotes(Rin("I3"), 0, db::kIndividual, 0, 1, 0), "ab");
  EXPECT_TRUE(LogHas("The value holds a NUL byte, which is left out.")) << importLog_;
}

TEST_F(ImportIntegrity, SpouseAgesAtFamilyEventsAreKeptInTheNotes) {
  ImportSound(
      "0 @F1@ FAM\n1 MARR\n2 DATE 1900\n2 HUSB\n3 AGE 25y\n2 WIFE\n3 AGE 22y\n"
      "3 _SHOE 38\n");
  EXPECT_EQ(DbGetNotes(Rin("F1"), 0, db::kMarriage, 0, 1, 0), "HUSB AGE 25y\r\n\r\nWIFE AGE 22y");
  EXPECT_TRUE(LogHas("Unexpected tag '_SHOE' in Event Detail Structure.")) << importLog_;
  EXPECT_FALSE(LogHas("Unexpected tag 'HUSB'"));
}

TEST_F(ImportIntegrity, MarriagesComeInTheOrderOfTheKeptFamsLines) {
  const std::string wives =
      "0 @I2@ INDI\n1 NAME Åsa /Släkt/\n1 SEX F\n"
      "0 @I3@ INDI\n1 NAME Märta /Öberg/\n1 SEX F\n"
      "0 @I4@ INDI\n1 NAME Ulla /Ström/\n1 SEX F\n"
      "0 @I5@ INDI\n1 NAME Nils /Ek/\n1 SEX M\n";
  const struct {
    const char* what;
    const char* fams;      // the FAMS lines of I1
    const char* families;  // F1 to F3, in file order
    std::vector<const char*> order;
    const char* said = "";  // what the log says
    const char* saidAt = "1 FAMS @F2@";  // at this line (its nth)
    int nth = 1;
  } cases[] = {
      {"a FAMS line of a family that does not name him is left out",
       "1 FAMS @F3@\n1 FAMS @F2@\n1 FAMS @F1@\n",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I3@\n"
       "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n",
       {"F3", "F1"},
       "The family 'F2' does not name 'I1' as a spouse; the FAMS line is not kept."},
      {"a family named by two FAMS lines comes where the first stands",
       "1 FAMS @F3@\n1 FAMS @F1@\n1 FAMS @F3@\n",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n",
       {"F3", "F1"},
       "The FAMS line names the family 'F3' a second time for 'I1'; the family file links them "
       "once.",
       "1 FAMS @F3@",
       2},
      {"a family that names him without a FAMS line of his comes after those with one",
       "1 FAMS @F3@\n1 FAMS @F1@\n",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n"
       "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n",
       {"F3", "F1", "F2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The families stand before him: they are met in file order.
    const std::string body =
        wives + c.families + "0 @I1@ INDI\n1 NAME Örjan /Släkt/\n1 SEX M\n" + std::string(c.fams);
    ImportSound(body);
    std::vector<std::int32_t> wanted;
    for (const char* family : c.order) wanted.push_back(Rin(family));
    EXPECT_EQ(Relation(Rin("I1"), db::kRelMarriages), wanted) << importLog_;
    EXPECT_FALSE(LogHas("cannot be put in the order")) << importLog_;
    if (*c.said != 0) {
      EXPECT_TRUE(LogHas(At(LineOf(body, c.saidAt, c.nth)) + ": " + c.said)) << importLog_;
    }
    if (*c.said == 0) {
      EXPECT_FALSE(LogHas("a second time")) << importLog_;
    }
  }
}

TEST_F(ImportIntegrity, LinesWithoutAPlaceAreNamedByTheirOwnLines) {
  // Each line the family file has no field for is named where it stands:
  // a privacy restriction, the submitters' interests, a format the file's
  // name does not give, and the continuation lines of an event's address.
  const struct {
    const char* what;
    std::string body;
    std::vector<std::pair<std::string, std::string>> named;  // kind, line
  } cases[] = {
      {"restriction of an individual",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 RESN privacy\n",
       {{"RESN of an individual", "1 RESN privacy"}}},
      {"restriction of a family",
       "0 @F1@ FAM\n1 RESN locked\n2 _WHY unknown\n",
       {{"RESN of a family", "1 RESN locked"}, {"line under RESN of a family", "2 _WHY unknown"}}},
      {"interests",
       "0 @U1@ SUBM\n1 NAME Åke\n0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 ANCI @U1@\n1 DESI @U1@\n",
       {{"ANCI of an individual", "1 ANCI @U1@"}, {"DESI of an individual", "1 DESI @U1@"}}},
      {"format beside the file",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 OBJE\n2 FORM jpeg\n2 FILE bild.png\n",
       {{"FORM of a multimedia link that its file name does not give", "2 FORM jpeg"}}},
      {"format under the file",
       "0 @F1@ FAM\n1 OBJE\n2 FILE ljud\n3 FORM wav\n",
       {{"FORM of a multimedia link that its file name does not give", "3 FORM wav"}}},
      {"address of an event",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 BIRT\n2 DATE 1900\n2 ADDR Storgatan 1\n"
       "3 CONT 123 45 Älvdalen\n3 CONC  län\n3 CONT Sverige\n3 CITY Älvdalen\n4 CONT by\n",
       {{"ADDR of an event", "2 ADDR Storgatan 1"},
        {"line under ADDR of an event", "3 CONT 123 45 Älvdalen"},
        {"line under ADDR of an event", "3 CONC  län"},
        {"line under ADDR of an event", "3 CONT Sverige"},
        {"line under ADDR of an event", "3 CITY Älvdalen"},
        {"line under ADDR of an event", "4 CONT by"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportSound(c.body);
    for (const auto& [kind, line] : c.named)
      EXPECT_TRUE(NamedAsNotKept(kind, LineOf(c.body, line))) << line << "\n" << importLog_;
  }
  // A format the file's name gives is kept with it: the export writes it
  // from the name.
  ImportSound("0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 OBJE\n2 FORM JPG\n2 FILE foto.jpg\n");
  EXPECT_FALSE(LogHas("FORM of a multimedia link")) << importLog_;
  EXPECT_GT(DbGetMultimediaHead(Rin("I1"), db::kIndividual), 0);
}

TEST_F(ImportIntegrity, AVoidPointerLinksNothingAndIsNamedAtEachLine) {
  const struct {
    const char* what;
    std::string body;
    std::vector<std::string> voids;                          // each line that points to @VOID@
    std::vector<std::pair<std::string, std::string>> under;  // kind, line named as not kept
  } cases[] = {
      {"parents",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 FAMC @VOID@\n2 PEDI adopted\n"
       "1 FAMC @VOID@\n2 PEDI foster\n",
       {"1 FAMC @VOID@"},
       {{"PEDI under a pointer to @VOID@", "2 PEDI adopted"},
        {"PEDI under a pointer to @VOID@", "2 PEDI foster"}}},
      {"spouse families",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 FAMS @VOID@\n1 FAMS @VOID@\n",
       {"1 FAMS @VOID@"},
       {}},
      {"husband, wife and child",
       "0 @F1@ FAM\n1 HUSB @VOID@\n1 WIFE @VOID@\n1 CHIL @VOID@\n2 _FREL adopted\n",
       {"1 HUSB @VOID@", "1 WIFE @VOID@", "1 CHIL @VOID@"},
       {{"_FREL under a pointer to @VOID@", "2 _FREL adopted"}}},
      {"sources",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 SOUR @VOID@\n2 PAGE 12\n1 BIRT\n2 SOUR @VOID@\n"
       "0 @F1@ FAM\n1 SOUR @VOID@\n",
       {"1 SOUR @VOID@", "2 SOUR @VOID@"},
       {{"PAGE under a pointer to @VOID@", "2 PAGE 12"}}},
      {"multimedia, notes and associates",
       "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 OBJE @VOID@\n1 NOTE @VOID@\n1 ASSO @VOID@\n"
       "2 RELA Gudfar\n1 OBJE\n2 FILE a.jpg\n2 NOTE @VOID@\n0 @S1@ SOUR\n1 TITL Kyrkbok\n"
       "1 NOTE @VOID@\n",
       {"1 OBJE @VOID@", "1 NOTE @VOID@", "1 ASSO @VOID@", "2 NOTE @VOID@"},
       {{"RELA under a pointer to @VOID@", "2 RELA Gudfar"}}},
      {"repository", "0 @S1@ SOUR\n1 TITL Kyrkbok\n1 REPO @VOID@\n", {"1 REPO @VOID@"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportSound(c.body);
    // Every such line, and only those.
    std::size_t lines = 0;
    for (const std::string& line : c.voids)
      for (int nth = 1;; ++nth) {
        const std::string file = File(c.body);
        std::size_t count = 0;
        for (std::size_t at = file.find(line + "\n"); at != std::string::npos;
             at = file.find(line + "\n", at + 1))
          if (at == 0 || file[at - 1] == '\n') ++count;
        if (static_cast<std::size_t>(nth) > count) break;
        ++lines;
        EXPECT_TRUE(LogHas("WARNING: " + At(LineOf(c.body, line, nth)) +
                           ": The pointer '@VOID@' names no record; this line links nothing.\n"))
            << line << " #" << nth << "\n"
            << importLog_;
      }
    std::size_t told = 0;
    for (std::size_t at = importLog_.find("names no record; this line links nothing.");
         at != std::string::npos;
         at = importLog_.find("names no record; this line links nothing.", at + 1))
      ++told;
    EXPECT_EQ(told, lines) << importLog_;
    for (const auto& [kind, line] : c.under)
      EXPECT_TRUE(NamedAsNotKept(kind, LineOf(c.body, line))) << line << "\n" << importLog_;
    // No record stands for it, and nothing is linked to one.
    EXPECT_EQ(Rin("VOID"), 0);
    using Importer = gedcom::CGedcomImporter;
    for (const auto kind :
         {Importer::kIndividuals, Importer::kFamilies, Importer::kSources, Importer::kRepositories})
      EXPECT_EQ(importer_->Made(kind), importer_->Defined(kind)) << kind << "\n" << importLog_;
    EXPECT_FALSE(LogHas("'VOID'")) << importLog_;
    if (Rin("I1") > 0) {
      EXPECT_TRUE(ParentFamilies("I1").empty());
      EXPECT_TRUE(Relation(Rin("I1"), db::kRelMarriages).empty());
      EXPECT_TRUE(Citations(Rin("I1"), db::kOwnerIndividual).empty());
      EXPECT_EQ(DbGetNotes(Rin("I1"), 0, db::kIndividual, 0, 1, 0), "");
    }
    if (Rin("F1") > 0) {
      EXPECT_EQ(Family("F1").husband, 0);
      EXPECT_EQ(Family("F1").wife, 0);
      EXPECT_TRUE(Children("F1").empty());
    }
  }
  // A file that defines a record of that identifier links to it.
  ImportSound(
      "0 @I1@ INDI\n1 NAME Åsa /Släkt/\n1 SEX F\n1 FAMS @VOID@\n"
      "0 @VOID@ FAM\n1 WIFE @I1@\n");
  EXPECT_EQ(Relation(Rin("I1"), db::kRelMarriages), std::vector<std::int32_t>{Rin("VOID")});
  EXPECT_FALSE(LogHas("names no record")) << importLog_;
}

TEST_F(ImportIntegrity, AWarningNamesTheFamilyOfTheLink) {
  // The family of a link is named by the file's identifier: one referred
  // to before its record, and one kept apart from an individual of the
  // same identifier.
  ImportSound(
      "0 @C1@ INDI\n1 NAME Åsa /Släkt/\n1 FAMC @F7@\n2 PEDI adopted\n3 _HUSB birth\n"
      "0 @X1@ INDI\n1 NAME Örjan /Ek/\n"
      "0 @F7@ FAM\n1 CHIL @C1@\n"
      "0 @X1@ FAM\n1 CHIL @C2@\n2 _FREL adopted\n2 _MREL birth\n"
      "0 @C2@ INDI\n1 NAME Märta /Ek/\n");
  EXPECT_TRUE(
      LogHas("The child 'C1' has the relationships 'b' and 'a' to the parents of family "
             "'F7'; 'b' is kept for both."))
      << importLog_;
  EXPECT_TRUE(
      LogHas("The child 'C2' has the relationships 'a' and 'b' to the parents of family "
             "'X1'; 'a' is kept for both."))
      << importLog_;
}

// Another program's record numbers have no field in the family file: each
// RIN and RFN line is named in the log where it stands, and a note under
// one is still kept.
TEST_F(ImportIntegrity, RecordNumbersOfAnotherProgramAreNamed) {
  const std::string body =
      "0 @I1@ INDI\n1 NAME Per /Lund/\n1 RIN 7\n1 RFN 42\n2 NOTE Under the number\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 RIN 8\n"
      "0 @S1@ SOUR\n1 TITL Kirkebok\n1 RIN 9\n";
  ImportSound(body);
  EXPECT_TRUE(NamedAsNotKept("RIN in Individual Record", LineOf(body, "1 RIN 7"))) << importLog_;
  EXPECT_TRUE(NamedAsNotKept("RFN in Individual Record", LineOf(body, "1 RFN 42"))) << importLog_;
  EXPECT_TRUE(NamedAsNotKept("RIN in Family Record", LineOf(body, "1 RIN 8"))) << importLog_;
  EXPECT_TRUE(NamedAsNotKept("RIN in Source Record", LineOf(body, "1 RIN 9"))) << importLog_;
  EXPECT_NE(DbGetNotes(Rin("I1"), 0, db::kIndividual, 0, 1, 0).find("Under the number"),
            std::string::npos);
}

// A link to parents that would make someone his own ancestor is refused at
// the line that asks for it, as every road of the screens refuses it; the
// other links stand, and Check finds no one his own ancestor.
TEST_F(ImportIntegrity, NoLinkMakesAnyoneHisOwnAncestor) {
  const std::string couple =
      "0 @I1@ INDI\n1 NAME Per /Lund/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Kari /Berg/\n1 SEX F\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Ola /Lund/\n1 SEX M\n1 FAMC @F1@\n";
  const std::string refused = "' cannot be a child of family '";
  const struct {
    const char* what;
    std::string body;
    const char* line;  // the line named (its nth)
    int nth;
    const char* said;  // the log's text after the line's place
    const char* person;
    std::vector<const char*> parents;  // the families he is a child of
  } cases[] = {
      {"his FAMC line names the family he is husband of",
       couple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                "0 @I9@ INDI\n1 NAME Ivar /Lund/\n1 SEX M\n1 FAMS @F0@\n"
                "0 @F0@ FAM\n1 HUSB @I9@\n1 CHIL @I1@\n"
                "0 @I1@ INDI\n1 FAMC @F1@\n1 FAMC @F0@\n",
       "1 FAMC @F1@", 2,
       "'I1' cannot be a child of family 'F1': he or she would become his or her own "
       "ancestor. The FAMC line is not kept.",
       "I1", {"F0"}},
      {"her FAMC line names the family she is wife of",
       couple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @I2@ INDI\n1 FAMC @F1@\n",
       "1 FAMC @F1@", 2,
       "'I2' cannot be a child of family 'F1': he or she would become his or her own "
       "ancestor. The FAMC line is not kept.",
       "I2", {}},
      {"the FAMC line of his sealing to parents names his own family",
       couple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                "0 @I1@ INDI\n1 SLGC\n2 DATE 1 JAN 1950\n2 TEMP SLAKE\n2 FAMC @F1@\n",
       "2 FAMC @F1@", 1,
       "'I1' cannot be a child of family 'F1': he or she would become his or her own "
       "ancestor. The FAMC line is not kept, nor the sealing to these parents.",
       "I1", {}},
      {"his family's CHIL line names him",
       couple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I1@\n",
       "1 CHIL @I1@", 1,
       "'I1' cannot be a child of family 'F1': he or she would become his or her own "
       "ancestor. The CHIL line is not kept.",
       "I1", {}},
      {"a CHIL line makes him his own grandchild",
       couple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I1@\n",
       "1 CHIL @I1@", 1,
       "'I1' cannot be a child of family 'F2': he or she would become his or her own "
       "ancestor. The CHIL line is not kept.",
       "I1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFamilyFile(std::string("own-") + std::to_string(&c - cases));
    ImportSound(c.body);
    EXPECT_TRUE(LogHas(At(LineOf(c.body, c.line, c.nth)) + ": " + c.said)) << importLog_;
    // Each refusal is said once, at its own line.
    const std::size_t first = importLog_.find(refused);
    EXPECT_EQ(importLog_.find(refused, first + 1), std::string::npos) << importLog_;
    std::vector<std::int32_t> parents;
    for (const char* family : c.parents) parents.push_back(Rin(family));
    EXPECT_EQ(ParentFamilies(c.person), parents);
    EXPECT_EQ(Person(c.person).numbers[CIndividualRecord::kParentsMrin],
              parents.empty() ? 0 : parents.front());
    // What else the file says stands: the couple and their child.
    EXPECT_EQ(Family("F1").husband, Rin("I1"));
    EXPECT_EQ(Family("F1").wife, Rin("I2"));
    EXPECT_EQ(ParentFamilies("I3"), std::vector<std::int32_t>{Rin("F1")});
  }
}

// A CHIL line that says again what one before it said, and one of a child
// whose own FAMC lines name other parents, are named at their lines.
TEST_F(ImportIntegrity, ARepeatedOrUnansweredChilLineIsNamed) {
  const std::string people =
      "0 @I1@ INDI\n1 NAME Per /Lund/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Nils /Ek/\n1 SEX M\n1 FAMS @F2@\n";
  const struct {
    const char* what;
    const char* lines;  // the families and the child
    const char* said;   // "" for nothing
    int nth;            // which "1 CHIL @I3@" line is named
    std::vector<const char*> parents;
  } cases[] = {
      {"a child named twice by his family's CHIL lines",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 CHIL @I3@\n"
       "0 @I3@ INDI\n1 NAME Ola /Lund/\n1 FAMC @F1@\n",
       "The CHIL line names 'I3' a second time as a child of family 'F1'; the family file links "
       "them once.",
       2, {"F1"}},
      {"a child whose FAMC line names another family",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I2@\n"
       "0 @I3@ INDI\n1 NAME Ola /Lund/\n1 FAMC @F2@\n",
       "'I3' names other parents in FAMC lines, not the family 'F1'; the CHIL line is kept.", 1,
       {"F1", "F2"}},
      {"a child whose FAMC line answers the CHIL line",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
       "0 @I3@ INDI\n1 NAME Ola /Lund/\n1 FAMC @F1@\n",
       "", 1, {"F1"}},
      {"a child without FAMC lines",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @I3@ INDI\n1 NAME Ola /Lund/\n", "", 1,
       {"F1"}},
      {"a child named by the CHIL lines of two families, each answered",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I3@\n"
       "0 @I3@ INDI\n1 NAME Ola /Lund/\n1 FAMC @F1@\n1 FAMC @F2@\n",
       "", 1, {"F1", "F2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFamilyFile(std::string("chil-") + std::to_string(&c - cases));
    const std::string body = people + c.lines;
    ImportSound(body);
    if (*c.said != 0) {
      EXPECT_TRUE(LogHas(At(LineOf(body, "1 CHIL @I3@", c.nth)) + ": " + c.said)) << importLog_;
    } else {
      EXPECT_FALSE(LogHas("CHIL line")) << importLog_;
    }
    std::vector<std::int32_t> parents;
    for (const char* family : c.parents) parents.push_back(Rin(family));
    EXPECT_EQ(ParentFamilies("I3"), parents);
    EXPECT_EQ(Children("F1"), std::vector<std::int32_t>{Rin("I3")});
  }
}

}  // namespace
