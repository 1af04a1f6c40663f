// A REFN line's value is the individual's SBN when it has an SBN's shape and
// its reference number otherwise, on import and through an export and an
// import again.

#include <string>

#include <gtest/gtest.h>

#include "ExportFamily.h"

namespace {

struct RefnCase {
  const char* refn;
  bool sbn;  // taken as the SBN
};

const RefnCase kRefns[] = {
    {"1234", false},    {"A1234", false},    {"KENNJP88", false}, {"1234567890", false},
    {"K1E4-56", false}, {"kwj4-8t2", false}, {"KWJ4-8", false},   {"0123-45", false},
    {"KWJ4-8T2", true}, {"1234-56", true},   {"BCDF-GH1", true},
};

class ReferenceNumbers : public ExportFamilyFixture {
 protected:
  // Each case's individual, in file order: its reference number and SBN.
  void ExpectFields(const std::string& when) {
    std::int32_t rin = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext);
    for (const RefnCase& c : kRefns) {
      ASSERT_GT(rin, 0) << c.refn;
      CIndividualRecord p;
      ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &p), 1);
      EXPECT_EQ(p.texts1[0], c.sbn ? "" : c.refn) << c.refn << " " << when;
      EXPECT_EQ(p.texts1[1], c.sbn ? c.refn : "") << c.refn << " " << when;
      rin = DbGetRIN(rin, db::kQueryIndividuals, db::kWalkNext);
    }
  }
};

TEST_F(ReferenceNumbers, RefnGoesToTheSbnOnlyInAnSbnsShape) {
  std::string text = "0 HEAD\n1 SOUR Other\n1 CHAR ANSI\n";
  int n = 0;
  for (const RefnCase& c : kRefns)
    text += "0 @I" + std::to_string(++n) + "@ INDI\n1 NAME A /B/\n1 REFN " + c.refn + "\n";
  text += "0 TRLR\n";
  ASSERT_EQ(ImportText(text), 1) << importLog_;
  ExpectFields("imported");
  const std::string exported = Export(StandardFullLiving());
  for (const RefnCase& c : kRefns) {
    const std::string line = std::string(c.sbn ? "1 SBN " : "1 REFN ") + c.refn + "\r\n";
    EXPECT_NE(exported.find(line), std::string::npos) << line << exported;
  }
  ImportIntoNewFile(exported, "again");
  ExpectFields("imported again");
}

}  // namespace
