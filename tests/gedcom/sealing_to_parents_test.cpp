// A sealing to parents read from an individual's SLGC line is kept on the
// link to the individual's parent family whether or not a FAMC line names
// that family, and on a link without a family when it has no parents; the
// export writes it back with its date and temple.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFamily.h"

namespace {

struct SealingCase {
  const char* label;
  const char* lines;     // the child's lines after its NAME
  const char* exported;  // the SLGC structure the export writes for it
};

const SealingCase kSealings[] = {
    {"BeforeFamc", "1 SLGC\n2 DATE 3 JUN 1950\n2 TEMP SLAKE\n1 FAMC @F1@\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 DATE 3 JUN 1950\r\n2 TEMP SLAKE\r\n"},
    {"AfterFamc", "1 FAMC @F1@\n1 SLGC\n2 DATE 4 JUN 1950\n2 TEMP SLAKE\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 DATE 4 JUN 1950\r\n2 TEMP SLAKE\r\n"},
    {"WithFamcLine", "1 FAMC @F1@\n1 SLGC\n2 FAMC @F1@\n2 DATE 5 JUN 1950\n2 TEMP SLAKE\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 DATE 5 JUN 1950\r\n2 TEMP SLAKE\r\n"},
    {"StatusAndDate", "1 FAMC @F1@\n1 SLGC\n2 STAT SUBMITTED\n3 DATE 6 JUN 1950\n2 TEMP SLAKE\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 STAT SUB\r\n3 DATE 6 JUN 1950\r\n2 TEMP SLAKE\r\n"},
    {"StatusOnly", "1 SLGC\n2 STAT COMPLETED\n2 TEMP SLAKE\n1 FAMC @F1@\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 STAT COMPLETED\r\n2 TEMP SLAKE\r\n"},
    {"DateOnly", "1 FAMC @F1@\n1 SLGC\n2 DATE 7 JUN 1950\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 DATE 7 JUN 1950\r\n"},
    {"ChildOnlyByChil", "1 SLGC\n2 DATE 8 JUN 1950\n2 TEMP SLAKE\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 DATE 8 JUN 1950\r\n2 TEMP SLAKE\r\n"},
    {"NoParents", "1 SLGC\n2 DATE 9 JUN 1950\n2 TEMP SLAKE\n",
     "1 SLGC\r\n2 DATE 9 JUN 1950\r\n2 TEMP SLAKE\r\n"},
    // A date beside the status is kept with it (a status the family file
    // keeps with no year, so as text); of a temple code and a place that
    // would be one, the first.
    {"DateBesideStatus",
     "1 FAMC @F1@\n1 SLGC\n2 DATE 1875\n2 FAMC @F1@\n2 TEMP ADELA\n2 PLAC Aberdeen, SD, USA\n"
     "2 STAT UNCLEARED\n",
     "1 SLGC\r\n2 FAMC @F1@\r\n2 DATE UNCLEARED 1875\r\n2 TEMP ADELA\r\n"},
};

gedcom::ExportOptions WithOrdinances() {
  gedcom::ExportOptions o;
  o.mode = gedcom::kExportStandard;
  o.fullLiving = true;
  o.zel = true;
  return o;
}

class SealingToParents : public ExportFamilyFixture {
 protected:
  // The INDI record of the individual with the given surname, in text.
  static std::string RecordOf(const std::string& text, const std::string& surname) {
    const std::size_t name = text.find("1 NAME Child /" + surname + "/\r\n");
    if (name == std::string::npos) return "";
    const std::size_t start = text.rfind("\r\n0 ", name);
    const std::size_t end = text.find("\r\n0 ", name);
    return text.substr(start + 2, end - start);
  }
  static void ExpectSealings(const std::string& text, const std::string& when) {
    for (const SealingCase& c : kSealings) {
      const std::string record = RecordOf(text, c.label);
      EXPECT_NE(record.find(c.exported), std::string::npos) << c.label << " " << when << ":\n"
                                                            << record;
    }
  }
};

TEST_F(SealingToParents, EachSlgcIsExportedWithItsDateAndTemple) {
  std::string text =
      "0 HEAD\n1 SOUR Other\n1 CHAR ANSI\n"
      "0 @I1@ INDI\n1 NAME Father /Parent/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mother /Parent/\n1 SEX F\n1 FAMS @F1@\n";
  std::string children;
  int n = 2;
  for (const SealingCase& c : kSealings) {
    const std::string id = "I" + std::to_string(++n);
    text += "0 @" + id + "@ INDI\n1 NAME Child /" + c.label + "/\n" + c.lines;
    if (std::string(c.label) != "NoParents") children += "1 CHIL @" + id + "@\n";
  }
  text += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + children + "0 TRLR\n";
  ASSERT_EQ(ImportText(text), 1) << importLog_;
  EXPECT_NE(importLog_.find("The family file keeps one temple of an ordinance: 'ADELA' is kept, "
                            "'Aberdeen, SD, USA' is not."),
            std::string::npos)
      << importLog_;
  // The link without a family that carries a sealing is sound to Check.
  std::string report;
  EXPECT_EQ(CheckProblems(report), 0u) << report;
  // Renumbered by the export, the family is still the first.
  const std::string first = Export(WithOrdinances());
  ExpectSealings(first, "exported");
  // The individual without parents is no child of any family.
  EXPECT_EQ(RecordOf(first, "NoParents").find("FAMC"), std::string::npos);
  ImportIntoNewFile(first, "again");
  ExpectSealings(Export(WithOrdinances()), "exported again");
}

}  // namespace
