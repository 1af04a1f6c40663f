// A name comes back the same through an export and an import: the export
// writes no '/' on a NAME line but the two around the surname, whatever the
// name parts hold, and the import takes the parts back whole.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFamily.h"

namespace {

struct NameCase {
  const char* name;
  const char* line;  // the NAME value of the first file
};

const NameCase kNames[] = {
    {"SecondSurnamePair", "John /Smith/ /Jones/"},
    {"SlashInGivenNames", "John/Paul /Smith/"},
    {"ThreeSlashes", "Jean /Du/Pont/"},
    {"TextAfterSurname", "Anna /Cruz/ de la Vega"},
    {"SurnameOnly", "/Smith/"},
    {"GivenNamesOnly", "Mary Ann"},
    {"Plain", "Ola Nils /Lund/"},
    {"CommaInGivenNames", "Jean-Luc /Picard/ Jr., M.D."},
    {"CommasAndSuffix", "Anne,Marie /Du Bois/ III, Esq."},
    {"GivenNamesAfterTheSurnameWithPieces", "Robert /Capet/ de Clermont\n2 GIVN Robert"},
    {"SuffixWithCommaAfterGivn", "Jean-Luc /Picard/ Jr., M.D.\n2 GIVN Jean-Luc"},
};

class NameRoundTrip : public ExportFamilyFixture {
 protected:
  // The stored name parts of the only individual.
  static std::vector<std::string> Names() {
    const std::int32_t rin = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext);
    CIndividualRecord p;
    EXPECT_EQ(DbGetRecord(rin, db::kIndividual, &p), 1);
    return {p.surname, p.givenNames[0], p.givenNames[1], p.givenNames[2]};
  }
  // Every '/' of the export's NAME lines is one of the two around a surname.
  static void ExpectOnlySurnameSlashes(const std::string& text) {
    for (const std::string& line : GedcomLines(text)) {
      if (!line.starts_with("1 NAME ")) continue;
      EXPECT_EQ(std::count(line.begin(), line.end(), '/'), 2) << line;
      EXPECT_EQ(line.back(), '/') << line;
    }
  }
  // Exported, imported into a new file and exported again: the names kept
  // and the export stay the same.
  void ExpectStable(const std::string& label) {
    const std::vector<std::string> before = Names();
    const std::string first = Export(StandardFullLiving());
    ExpectOnlySurnameSlashes(first);
    ImportIntoNewFile(first, label + "2");
    EXPECT_EQ(Names(), before) << first;
    const std::string second = Export(StandardFullLiving());
    ImportIntoNewFile(second, label + "3");
    EXPECT_EQ(Names(), before) << second;
    EXPECT_EQ(NameAndPlaceLines(second), NameAndPlaceLines(first));
  }
};

class NameLines : public NameRoundTrip, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameLines, ImportExportImportKeepsTheNames) {
  ASSERT_EQ(ImportText(std::string("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME ") + GetParam().line +
                       "\n0 TRLR\n"),
            1)
      << importLog_;
  ExpectStable(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, NameLines, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           return std::string(info.param.name);
                         });

// A '/' typed into a name part on the edit screen is stored as typed.
TEST_F(NameRoundTrip, SlashTypedIntoANamePartComesBack) {
  CIndividualRecord p;
  p.givenNames[0] = "John/Johann";
  p.givenNames[1] = "Paul";
  p.surname = "Smith/Smed";
  ASSERT_GT(DbAddRecord(db::kIndividual, 0, &p), 0);
  ExpectStable("typed");
}

// The name pieces under NAME decide what its text is: GIVN gives the given
// names, a suffix or prefix that NSFX, TITL or NPFX holds is no given name,
// and a name without pieces keeps what its NAME line says.
struct NamePiecesCase {
  const char* label;
  const char* lines;  // NAME and the lines after it, within the INDI record
  const char* given;
  const char* surname;
  const char* suffix;
  const char* title;
};

const NamePiecesCase kNamePieces[] = {
    {"SuffixWithGivn", "1 NAME Vincent /Ferreira/ Jr\n2 GIVN Vincent\n2 SURN Ferreira\n2 NSFX Jr\n",
     "Vincent", "Ferreira", "Jr", ""},
    {"SuffixWithoutGivn", "1 NAME Vincent /Ferreira/ Jr\n2 NSFX Jr\n", "Vincent", "Ferreira", "Jr",
     ""},
    {"SuffixWithStopWithoutGivn", "1 NAME Carl /Berg/ Jr.\n2 NSFX Jr\n", "Carl", "Berg", "Jr", ""},
    {"SuffixFromTitlAfterName", "1 NAME John /Smith/ III\n1 TITL III\n", "John", "Smith", "III",
     ""},
    {"NoPiecesKeepsTheLine", "1 NAME John /Smith/ Jr.\n", "John Jr.", "Smith", "", ""},
    {"GivnDisagreesWithName", "1 NAME Bob /Ray/\n2 GIVN Robert James\n", "Robert James", "Ray", "",
     ""},
    {"PrefixSuffixAndGivn", "1 NAME Dr. John /Smith/ III\n2 NPFX Dr.\n2 GIVN John\n2 NSFX III\n",
     "John", "Smith", "III", "Dr."},
    {"PrefixWithoutGivn", "1 NAME Dr. John Paul /Smith/\n2 NPFX Dr.\n", "John Paul", "Smith", "",
     "Dr."},
    {"ParticleInSpfx", "1 NAME Jan /ten Meijen/\n2 GIVN Jan\n2 SPFX ten\n2 SURN Meijen\n", "Jan",
     "ten Meijen", "", ""},
    {"ParticleInSurn", "1 NAME Ludwig /van Beethoven/\n2 GIVN Ludwig\n2 SURN van Beethoven\n",
     "Ludwig", "van Beethoven", "", ""},
    {"SurnameAndSuffixOnly", "1 NAME /Smith/ Sr\n2 NSFX Sr\n", "", "Smith", "Sr", ""},
    {"TextAfterSurnameNoPieces", "1 NAME Anna /Cruz/ de la Vega\n", "Anna de la Vega", "Cruz", "",
     ""},
    {"ThreeGivenNamesAndSuffix",
     "1 NAME Mary Ann Lou /Lee/ Sr.\n2 GIVN Mary Ann Lou\n2 SURN Lee\n2 NSFX Sr.\n", "Mary Ann Lou",
     "Lee", "Sr.", ""},
};

TEST_F(NameRoundTrip, NamePiecesGiveTheNamePartsAndTenRoundTripsKeepThem) {
  std::string text = "0 HEAD\n1 SOUR Other\n1 CHAR ANSI\n";
  int n = 0;
  for (const NamePiecesCase& c : kNamePieces)
    text += "0 @I" + std::to_string(++n) + "@ INDI\n" + c.lines;
  text += "0 TRLR\n";
  ASSERT_EQ(ImportText(text), 1) << importLog_;
  // The individuals in RIN order are the cases in file order.
  auto expectCases = [&](int trip) {
    std::int32_t rin = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext);
    for (const NamePiecesCase& c : kNamePieces) {
      ASSERT_GT(rin, 0) << c.label;
      CIndividualRecord p;
      ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &p), 1);
      EXPECT_EQ(p.GetGivenNames(), c.given) << c.label << " trip " << trip;
      EXPECT_EQ(p.surname, c.surname) << c.label << " trip " << trip;
      EXPECT_EQ(p.suffix, c.suffix) << c.label << " trip " << trip;
      EXPECT_EQ(p.title, c.title) << c.label << " trip " << trip;
      rin = DbGetRIN(rin, db::kQueryIndividuals, db::kWalkNext);
    }
  };
  expectCases(0);
  for (int trip = 1; trip <= 10 && !HasFatalFailure(); ++trip) {
    const std::string exported = Export(StandardFullLiving());
    ImportIntoNewFile(exported, "trip" + std::to_string(trip));
    expectCases(trip);
  }
}

}  // namespace
