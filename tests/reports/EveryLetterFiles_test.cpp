// Every text file the reports write, with every letter of code pages 1250 and
// 1252 in the family, read back letter for letter, under either active code
// page: the family reunion contact lists and the custom report's
// comma-delimited file. Each is UTF-8 throughout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePage.h"
#include "CustomFieldCatalog.h"
#include "CustomReport.h"
#include "CustomReportCsv.h"
#include "EveryLetter.h"
#include "FakePorts.h"
#include "FamilyReunionFile.h"
#include "RecordAccess.h"
#include "ReportFamilies.h"
#include "ScopedCodePage.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

using Field = CIndividualRecord::ContactField;
using Options = rpt::FamilyReunionFileOptions;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The test parameter is the code page number. Each test makes it active itself with ScopedCodePage
// before it stores or compares any text.
class EveryLetterFiles : public ReportFamiliesFixture, public ::testing::WithParamInterface<int> {
 protected:
  // This override replaces the base version, so it has to call it explicitly. The custom report's
  // pages are cleaned up first, before the fixture's own teardown.
  void TearDown() override {
    rpt::CleanupCustomReportPages();
    ReportFamiliesFixture::TearDown();
  }
};

// Each child of the couple has a group of letters as contact name, street,
// city and country: every list holds each group whole, and the phone and
// e-mail lists fill the name's column to 48 letters, not bytes.
TEST_P(EveryLetterFiles, FamilyReunionLists) {
  ScopedCodePage page(GetParam());
  // A group must not exceed the 48 letters of the name column: Blanks takes an unsigned count, so
  // 48 - count would wrap to a huge length instead of going negative.
  constexpr std::size_t kGroup = 24;
  const std::vector<LetterGroup> groups = CodePageLetterGroups(kGroup);
  // With no groups the loops below would have nothing to compare, so too short a list stops the
  // test here.
  ASSERT_GT(groups.size(), 4u);
  const std::int32_t father = Person("Adam", "Grey", 'M', 1940);
  const std::int32_t family = Marry(father, Person("Eve", "Grey", 'F', 1942));
  std::vector<std::string> phone, email, address;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const LetterGroup& g = groups[i];
    const std::int32_t child = Person("Kid", "Grey", 'M', 1960 + static_cast<int>(i));
    Child(family, child);
    // The record is read only after Child has linked it, so that Update writes back the current
    // record with nothing but the contact fields changed.
    CIndividualRecord record;
    ASSERT_EQ(family::Read(record, child), 1);
    const std::string number = "555-" + std::to_string(1000 + i);
    const std::string mail = "kid" + std::to_string(i) + "@example.org";
    record.contact[Field::kContactName] = g.ansi;
    record.contact[Field::kContactAddress1] = g.ansi;
    record.contact[Field::kContactCity] = g.ansi;
    record.contact[Field::kContactCountry] = g.ansi;
    record.contact[Field::kContactPhone] = number;
    record.contact[Field::kContactEmail] = mail;
    ASSERT_EQ(family::Update(record, 0), 1);
    // The family holds every letter.
    ASSERT_EQ(family::Read(record, child), 1);
    // Checking the stored name first tells a letter lost in the family from one lost by the
    // report.
    ASSERT_EQ(plat::AnsiToUtf8(record.contact[Field::kContactName]), g.utf8);
    // Letters are counted in the code page text, since one letter can take several bytes in UTF-8
    // and g.utf8.size() would give too few blanks.
    const std::size_t count = plat::CharacterCount(g.ansi);
    // The number is right-aligned in 20 columns: "555-1000" has 8 characters, so 12 blanks precede
    // it, after the one that separates the columns.
    phone.push_back(g.utf8 + Blanks(48 - count) + " " + Blanks(20 - number.size()) + number +
                    "\r\n");
    email.push_back(g.utf8 + Blanks(48 - count) + " " + mail + "\r\n");
    // Name, street, city and country each take a line. The city is followed by a comma and three
    // blanks, and two empty lines close the entry.
    address.push_back(g.utf8 + "\r\n" + g.utf8 + "\r\n" + g.utf8 + ",   \r\n" + g.utf8 +
                      "\r\n\r\n\r\n");
  }

  plat::FakeShell shell;
  // Declared after shell, so it is destroyed first and never outlives the object it points to.
  plat::ScopedShell scopedShell(&shell);
  TempDir dir;
  const std::pair<int, const std::vector<std::string>*> lists[] = {
      {Options::kPhone, &phone}, {Options::kEmail, &email}, {Options::kAddress, &address}};
  for (const auto& [listType, entries] : lists) {
    const std::string path = dir.File("reunion" + std::to_string(listType) + ".txt");
    ASSERT_TRUE(rpt::WriteFamilyReunionFile(path, father, {listType, false, 0})) << listType;
    const std::string text = ReadAll(path);
    EXPECT_EQ(StrayCharacters(text), "") << listType;
    std::size_t total = 0;
    for (const std::string& entry : *entries) {
      EXPECT_NE(text.find(entry), std::string::npos) << listType << ": " << entry;
      total += entry.size();
    }
    // Finding each entry does not rule out extra text. Equal byte totals do: no heading and no
    // line for the parents may appear.
    EXPECT_EQ(text.size(), total) << listType;
  }
  EXPECT_TRUE(boxes.Calls().empty());
}

// Each person has a group of letters as given name and birth place.
TEST_P(EveryLetterFiles, CommaDelimitedFile) {
  ScopedCodePage page(GetParam());
  const std::vector<LetterGroup> groups = CodePageLetterGroups(20);
  std::vector<std::int32_t> people;
  for (const LetterGroup& g : groups) {
    CIndividualRecord person;
    person.givenNames[0] = g.ansi;
    person.surname = "Grey";
    person.sex = 'F';
    person.birth.date.Set(1900, 1, 2);
    person.birth.place[0] = g.ansi;
    const long rin = family::Add(person, 0);
    ASSERT_GT(rin, 0);
    people.push_back(static_cast<std::int32_t>(rin));
  }
  CCustomReportLayout layout;
  // The order here is the order of the fields in the expected row. Each std::pair deduces its
  // heading as const char*, which gives both elements the same type despite literals of different
  // lengths.
  for (const auto& [id, heading] : {std::pair{rpt::kFieldGivenSurname, "Given Surname"},
                                    std::pair{rpt::kFieldBirthPlace, "Birth Place"}}) {
    auto column = std::make_unique<CCustomReportColumn>();
    column->fieldId = id;
    column->width = 40;
    column->heading = heading;
    layout.columns.push_back(std::move(column));
  }
  TempDir dir;
  const std::string path = dir.File("letters.csv");
  const auto outcome = rpt::ExportCustomReport(path, layout, people);
  ASSERT_EQ(outcome.status, rpt::CustomCsvOutcome::kDone);
  const std::string text = ReadAll(path);
  EXPECT_EQ(StrayCharacters(text), "");
  for (const LetterGroup& g : groups)
    EXPECT_NE(text.find("\"" + g.utf8 + " Grey\",\"" + g.utf8 + "\"\r\n"), std::string::npos)
        << g.utf8;
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryLetterFiles,
                         ::testing::Values(plat::kCodePageWestern, plat::kCodePageCentralEuropean),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return "cp" + std::to_string(info.param);
                         });

}  // namespace
