// Facts that an export must write once and whole, read back the same: a
// baptism's "Place if living" (BAPL with its PLAC) and a divorce (one DIV
// line, its details under it).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFamily.h"
#include "ParamNames.h"

namespace {

gedcom::ExportOptions FullWithZel() {
  gedcom::ExportOptions o;
  o.mode = gedcom::kExportStandard;
  o.fullLiving = true;
  o.zel = true;
  o.ansel = false;  // letters as typed
  return o;
}

// The lines of text from the first that starts with from up to the next
// level-0 or level-1 line after it.
std::string Structure(const std::string& text, const std::string& from) {
  const std::vector<std::string> lines = GedcomLines(text);
  std::string out;
  bool in = false;
  for (const std::string& line : lines) {
    if (in && (line.starts_with("0 ") || line.starts_with("1 "))) break;
    if (!in && line.starts_with(from)) in = true;
    if (in) out += line + "\n";
  }
  return out;
}

int LinesStartingWith(const std::string& text, const std::string& start) {
  int n = 0;
  for (const std::string& line : GedcomLines(text))
    if (line.starts_with(start)) ++n;
  return n;
}

struct BaptismCase {
  const char* name;
  const char* lines;     // under the man's INDI record
  const char* exported;  // his BAPL structure in the export
  const char* place;     // the four place parts read, joined with "|"
};

const BaptismCase kBaptisms[] = {
    {"PlaceOnly", "1 BAPL\n2 PLAC Kalmar, Kalmar l\xE4n, Sweden\n",
     "1 BAPL\n2 PLAC Kalmar,Kalmar l\xE4n,Sweden\n", "Kalmar|Kalmar l\xE4n|Sweden|"},
    {"DateAndPlace", "1 BAPL\n2 DATE 2 MAY 1950\n2 PLAC Kalmar, Sweden\n",
     "1 BAPL\n2 DATE 2 MAY 1950\n2 PLAC Kalmar,Sweden\n", "Kalmar|Sweden||"},
    {"Temple", "1 BAPL\n2 DATE 1 JAN 1990\n2 TEMP SLAKE\n",
     "1 BAPL\n2 DATE 1 JAN 1990\n2 TEMP SLAKE\n", "|||"},
};

class BaptismPlace : public ExportFamilyFixture, public ::testing::WithParamInterface<BaptismCase> {
 protected:
  void ExpectRead(const BaptismCase& c) const {
    const CIndividualRecord p = ImportFixture::Person("I1");
    const auto& parts = p.fifthEvent.place;
    EXPECT_EQ(parts[0] + "|" + parts[1] + "|" + parts[2] + "|" + parts[3], c.place) << c.name;
    // The flag of a baptism recorded with a place goes with the place.
    EXPECT_EQ(p.flags, CEventValue::IsPlaceEmpty(&p.fifthEvent) ? 0 : 1) << c.name;
  }
};

TEST_P(BaptismPlace, IsExportedAndReadBackTheSame) {
  const BaptismCase& c = GetParam();
  ASSERT_EQ(ImportText(std::string("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Per /Lund/\n") +
                       "1 SEX M\n" + c.lines + "0 TRLR\n"),
            1)
      << importLog_;
  ExpectRead(c);
  const std::string first = Export(FullWithZel());
  EXPECT_EQ(Structure(first, "1 BAPL"), c.exported) << first;
  ImportIntoNewFile(first, "again");
  ExpectRead(c);
  const std::string second = Export(FullWithZel());
  EXPECT_EQ(Structure(second, "1 BAPL"), c.exported) << second;
}

INSTANTIATE_TEST_SUITE_P(Lines, BaptismPlace, ::testing::ValuesIn(kBaptisms),
                         [](const ::testing::TestParamInfo<BaptismCase>& info) {
                           return ParamName(info.param.name);
                         });

struct DivorceCase {
  const char* name;
  const char* lines;     // under the family record
  bool confidential;     // the export option
  const char* exported;  // the family's DIV structure in the export
};

const DivorceCase kDivorces[] = {
    {"Bare", "1 DIV Y\n", false, "1 DIV Y\n"},
    {"Dated", "1 DIV\n2 DATE 3 MAR 1990\n", false, "1 DIV \n2 DATE 3 MAR 1990\n"},
    {"PlaceOnly", "1 DIV\n2 PLAC Oslo\n", false, "1 DIV \n2 PLAC Oslo\n"},
    {"DatedAndPlaced", "1 DIV\n2 DATE 1990\n2 PLAC Oslo\n", false,
     "1 DIV \n2 DATE 1990\n2 PLAC Oslo\n"},
    // Its details left out of the export, the divorce is still said.
    {"ConfidentialLeftOut", "1 DIV\n2 DATE 1990\n2 _CONFIDENTIAL Y\n", false, "1 DIV Y\n"},
    {"ConfidentialWritten", "1 DIV\n2 DATE 1990\n2 _CONFIDENTIAL Y\n", true,
     "1 DIV \n2 DATE 1990\n2 _CONFIDENTIAL Y\n"},
};

class Divorce : public ExportFamilyFixture, public ::testing::WithParamInterface<DivorceCase> {};

TEST_P(Divorce, IsWrittenOnceWithItsDetails) {
  const DivorceCase& c = GetParam();
  ASSERT_EQ(
      ImportText(std::string("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Per /Lund/\n") +
                 "1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Kari /Berg/\n1 SEX F\n" +
                 "1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + c.lines + "0 TRLR\n"),
      1)
      << importLog_;
  gedcom::ExportOptions options = FullWithZel();
  options.confidential = c.confidential;
  std::string text = Export(options);
  for (const char* round : {"first", "second"}) {
    EXPECT_EQ(Family("F1").status, 'D') << round;
    EXPECT_EQ(LinesStartingWith(text, "1 DIV"), 1) << round << "\n" << text;
    EXPECT_EQ(Structure(text, "1 DIV"), c.exported) << round << "\n" << text;
    ImportIntoNewFile(text, std::string("again-") + round);
    text = Export(options);
  }
}

// A married family exported with its marriage event reads back married,
// export after export.
TEST_F(ExportFamilyFixture, AMarriedFamilyReadsBackMarried) {
  ASSERT_EQ(
      ImportText("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Per /Lund/\n1 SEX M\n1 FAMS @F1@\n"
                 "0 @I2@ INDI\n1 NAME Kari /Berg/\n1 SEX F\n1 FAMS @F1@\n"
                 "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _STAT Married\n"
                 "1 MARR\n2 DATE 12 MAY 1920\n2 PLAC Oslo\n0 TRLR\n"),
      1)
      << importLog_;
  std::string text = Export(FullWithZel());
  for (const char* round : {"first", "second"}) {
    EXPECT_EQ(Family("F1").status, 'M') << round;
    EXPECT_EQ(Structure(text, "1 MARR"), "1 MARR\n2 DATE 12 MAY 1920\n2 PLAC Oslo\n")
        << round << "\n" << text;
    ImportIntoNewFile(text, std::string("married-") + round);
    text = Export(FullWithZel());
  }
  EXPECT_EQ(Family("F1").status, 'M');
}

INSTANTIATE_TEST_SUITE_P(Lines, Divorce, ::testing::ValuesIn(kDivorces),
                         [](const ::testing::TestParamInfo<DivorceCase>& info) {
                           return ParamName(info.param.name);
                         });

}  // namespace
