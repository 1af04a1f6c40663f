// The Family Reunion Contact List file: the phone, address and e-mail lists
// of a small made-up family read through a fake source, who is left out, and
// the whole run over a family file ending in the desktop's text editor.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FakePorts.h"
#include "FamilyReunionFile.h"
#include "MemoryFile.h"
#include "ReportFamilies.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

using Field = CIndividualRecord::ContactField;
using Options = rpt::FamilyReunionFileOptions;

// People and marriages kept in maps.
class FakeReunionSource : public rpt::ReunionSource {
 public:
  // Returns false for an unknown RIN and leaves out untouched; otherwise out receives a copy, so a
  // caller changing it does not alter the stored family.
  bool ReadIndividual(std::int32_t rin, CIndividualRecord& out) override {
    auto it = people.find(rin);
    if (it == people.end()) return false;
    out = it->second;
    return true;
  }
  bool ReadMarriage(std::int32_t mrin, CMarriageRecord& out) override {
    auto it = marriages.find(mrin);
    if (it == marriages.end()) return false;
    out = it->second;
    return true;
  }
  // Indexing the map gives a person without marriages an empty list instead of failing, at the
  // price of inserting that empty entry.
  std::vector<std::int32_t> Marriages(std::int32_t rin) override { return spouses[rin]; }

  CIndividualRecord& Add(std::int32_t rin, const std::string& given, const std::string& surname,
                         char sex, int born = 0) {
    // The returned reference points into a std::map, whose elements stay put when others are
    // inserted. That is why Family() can go on filling in one person after adding the next. Adding
    // the same RIN again changes the existing person.
    CIndividualRecord& p = people[rin];
    p.numbers[CIndividualRecord::kRin] = rin;
    p.givenNames[0] = given;
    p.surname = surname;
    p.sex = sex;
    // A born of 0 leaves the birth date unset, which the christening case needs; any other year is
    // stored as 1 January.
    if (born != 0) p.birth.date.Set(born, 1, 1);
    return p;
  }
  void Marry(std::int32_t mrin, std::int32_t husband, std::int32_t wife) {
    marriages[mrin].husband = husband;
    marriages[mrin].wife = wife;
    // The marriage is filed under both partners, so it is found from either side. Mary's entry
    // depends on this: her own RIN has to lead to marriage 10 and from there to Tom.
    spouses[husband].push_back(mrin);
    spouses[wife].push_back(mrin);
  }

  std::map<std::int32_t, CIndividualRecord> people;
  std::map<std::int32_t, CMarriageRecord> marriages;
  std::map<std::int32_t, std::vector<std::int32_t>> spouses;
};

void SetAddress(CIndividualRecord& p, const std::string& street1, const std::string& street2) {
  p.contact[Field::kContactAddress1] = street1;
  p.contact[Field::kContactAddress2] = street2;
  p.contact[Field::kContactCity] = "Provo";
  p.contact[Field::kContactState] = "UT";
  p.contact[Field::kContactPostalCode] = "84601";
  p.contact[Field::kContactCountry] = "USA";
}

// The family: RINs 1-9 are the prepared sequence; 20 is Mary's husband.
FakeReunionSource Family() {
  FakeReunionSource s;
  CIndividualRecord& john = s.Add(1, "John", "Smith", 'M', 1950);
  john.contact[Field::kContactPhone] = "555-1234";
  john.contact[Field::kContactEmail] = "john@example.org";
  SetAddress(john, "1 Main St", "");
  CIndividualRecord& never = s.Add(2, "Nora", "Smith", 'F', 1899);  // "nc": never listed
  never.contact[Field::kContactName] = "nc";
  never.contact[Field::kContactPhone] = "555-0000";
  // Mary gets no contact data of her own, so a number, address or surname Brown in her entry can
  // only have come through marriage 10.
  s.Add(3, "Mary", "Smith", 'F', 1960);  // listed as a Brown, with his data
  CIndividualRecord& tom = s.Add(20, "Tom", "Brown", 'M', 1958);
  tom.contact[Field::kContactPhone] = "555-9999";
  tom.contact[Field::kContactEmail] = "browns@example.org";
  SetAddress(tom, "9 Elm Rd", "Unit 2");
  s.Marry(10, 20, 3);
  s.Add(4, "Old", "Timer", 'M', 1899);                               // born before 1900
  s.Add(5, "New", "Timer", 'M', 1900);                               // not before 1900
  // With a limit of 1900, Old (1899) is listed without contact data and New (1900) is not, which
  // pins the comparison as strictly before.
  s.Add(6, "Chris", "Timer", 'U').christening.date.Set(1850, 1, 1);  // by christening
  CIndividualRecord& rear = s.Add(7, "Rae", "Rear", 'F', 1970);
  // The line break inside the second street field makes it print as two lines, so this address
  // fills six lines with nothing to spare: name, street, two from this field, city, country.
  SetAddress(rear, "4 Back Lane", "Flat B\r\nRear entrance");
  // At 23 digits this is three longer than the phone column; the list is expected to keep the
  // first 20.
  rear.contact[Field::kContactPhone] = "12345678901234567890123";
  CIndividualRecord& bud = s.Add(8, "Robert", "Smith", 'M', 1940);
  bud.givenNames[1] = "James";
  bud.title = "Dr.";
  bud.nameExtensions[0] = "Bud";
  // An empty contact name counts as none, so the name is built from the record. The phone list
  // then shows "Smith, Bud": the name extension replaces Robert James, and the title is left out.
  bud.contact[Field::kContactName] = "";
  bud.contact[Field::kContactPhone] = "555-8888";
  CIndividualRecord& whites = s.Add(9, "Anne", "White", 'F', 1975);
  // A contact name is printed as it stands, without turning it surname first, and replaces "White,
  // Anne".
  whites.contact[Field::kContactName] = "The Whites";
  whites.contact[Field::kContactEmail] = "whites@example.org";
  whites.contact[Field::kContactPhone] = "555-7777";
  return s;
}

std::string Write(FakeReunionSource& source, Options options) {
  // The closing 0 ends the list. The lambda below indexes without a bounds check, so the writer
  // must stop there and not ask for a later position. RIN 20 is absent on purpose: Tom is reached
  // only through Mary.
  const std::vector<std::int32_t> sequence = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  MemoryFile file;
  EXPECT_TRUE(rpt::WriteFamilyReunionEntries(
      file, [&](std::int64_t n) { return sequence[static_cast<std::size_t>(n)]; }, options,
      source));
  std::string out(static_cast<std::size_t>(file.Size()), '\0');
  file.ReadAt(0, out.data(), out.size());
  return out;
}

std::string Pad(std::string text, std::size_t width) {
  // resize also shortens, so a text longer than width would be cut here, not just padded.
  text.resize(width, ' ');
  return text;
}

// The phone column: a blank, the number right-justified in 20, the line end.
std::string Phone(const std::string& number) {
  // The number may have at most 20 characters: the subtraction is unsigned and would wrap to a
  // huge count. "555-1234" has 8, so it gets 12 blanks after the leading one.
  return " " + std::string(20 - number.size(), ' ') + number + "\r\n";
}

TEST(FamilyReunionFile, PhoneList) {
  FakeReunionSource source = Family();
  const std::string withOld = Write(source, {Options::kPhone, true, 1900});
  // Entries without a number end right after the name, with no padding to 48. Nora is missing
  // although she has a phone and was born in 1899, so the "nc" mark outranks both.
  EXPECT_EQ(withOld, Pad("Smith, John", 48) + Phone("555-1234") + Pad("Brown, Mary", 48) +
                         Phone("555-9999") + "Timer, Old\r\n" + "Timer, Chris\r\n" +
                         Pad("Rear, Rae", 48) + Phone("12345678901234567890") +
                         Pad("Smith, Bud", 48) + Phone("555-8888") + Pad("The Whites", 48) +
                         Phone("555-7777"));
  // Without include-no-contact nobody is listed without data.
  const std::string without = Write(source, {Options::kPhone, false, 1900});
  // The year limit is still 1900 here, so the limit alone admits nobody; the flag has to be on as
  // well.
  EXPECT_EQ(without.find("Timer"), std::string::npos);
  EXPECT_NE(without.find("Brown, Mary"), std::string::npos);
}

TEST(FamilyReunionFile, AddressListTakesSixLinesAnEntry) {
  FakeReunionSource source = Family();
  const std::string out = Write(source, {Options::kAddress, false, 0});
  // Short entries are filled up with empty lines: John uses four lines and gets two, Mary uses
  // five and gets one, Rae gets none. Names run given name first here, unlike the phone and e-mail
  // lists.
  EXPECT_EQ(out,
            "John Smith\r\n1 Main St\r\nProvo, UT  84601\r\nUSA\r\n\r\n\r\n"
            "Mary Brown\r\n9 Elm Rd\r\nUnit 2\r\nProvo, UT  84601\r\nUSA\r\n\r\n"
            "Rae Rear\r\n4 Back Lane\r\nFlat B\r\nRear entrance\r\nProvo, UT  84601\r\nUSA\r\n");
}

TEST(FamilyReunionFile, EmailList) {
  FakeReunionSource source = Family();
  const std::string out = Write(source, {Options::kEmail, false, 0});
  // E-mail addresses follow one blank and are not right-justified. Rae and Bud have no e-mail and
  // drop out, although the phone list has them.
  EXPECT_EQ(out, Pad("Smith, John", 48) + " john@example.org\r\n" + Pad("Brown, Mary", 48) +
                     " browns@example.org\r\n" + Pad("The Whites", 48) + " whites@example.org\r\n");
}

TEST(FamilyReunionFile, NamesAreCutAndMarriedNamesWin) {
  FakeReunionSource s;
  // Fifty letters of surname overrun the 48-wide name column, so the comma and the given name are
  // lost entirely.
  CIndividualRecord& longName = s.Add(1, "Maximilian", std::string(50, 'W'), 'M');
  longName.contact[Field::kContactPhone] = "1";
  CIndividualRecord& married = s.Add(2, "Ann", "Green", 'F');
  // This text is used unchanged as the name, in place of "Green, Ann".
  married.texts2[1] = "Mrs. Ann Black";
  married.contact[Field::kContactPhone] = "2";
  const std::vector<std::int32_t> sequence = {1, 2, 0};
  MemoryFile file;
  ASSERT_TRUE(rpt::WriteFamilyReunionEntries(
      file, [&](std::int64_t n) { return sequence[static_cast<std::size_t>(n)]; },
      {Options::kPhone, false, 0}, s));
  std::string out(static_cast<std::size_t>(file.Size()), '\0');
  file.ReadAt(0, out.data(), out.size());
  EXPECT_EQ(out, std::string(48, 'W') + Phone("1") + Pad("Mrs. Ann Black", 48) + Phone("2"));
}

TEST(FamilyReunionFile, AFailedWriteIsReported) {
  FakeReunionSource source = Family();
  const std::vector<std::int32_t> sequence = {1, 3, 0};
  MemoryFile memory;
  FailingFile failing(memory, 10);
  // Both RINs yield a phone line, John's own and Tom's for Mary, so the writer has output to lose
  // and must return false.
  EXPECT_FALSE(rpt::WriteFamilyReunionEntries(
      failing, [&](std::int64_t n) { return sequence[static_cast<std::size_t>(n)]; },
      {Options::kPhone, false, 0}, source));
}

class FamilyReunionFileRun : public ReportFamiliesFixture {};

TEST_F(FamilyReunionFileRun, WritesTheDescendantsAndOpensTheFile) {
  const std::int32_t father = Person("Adam", "Grey", 'M', 1940);
  const std::int32_t mother = Person("Eve", "Grey", 'F', 1942);
  const std::int32_t son = Person("Cain", "Grey", 'M', 1965);
  const std::int32_t family = Marry(father, mother);
  Child(family, son);
  CIndividualRecord record;
  // The stored record is read first so that the update changes the phone and keeps the rest of the
  // son's data.
  ASSERT_EQ(family::Read(record, son), 1);
  record.contact[Field::kContactPhone] = "555-4242";
  ASSERT_EQ(family::Update(record, 0), 1);

  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  TempDir dir;
  const std::string path = dir.File("reunion.txt");
  ASSERT_TRUE(rpt::WriteFamilyReunionFile(path, father, {Options::kPhone, false, 0}));
  // The parents have no contact data and the flag is off, so the son's line is the whole file.
  EXPECT_EQ(ReadAll(path), Pad("Grey, Cain", 48) + Phone("555-4242"));
  EXPECT_EQ(shell.opened, std::vector<std::string>{path});

  // A file that cannot be created: reported, nothing opened.
  shell.opened.clear();
  EXPECT_FALSE(rpt::WriteFamilyReunionFile(dir.File("no/such/dir.txt"), father,
                                           {Options::kPhone, false, 0}));
  EXPECT_TRUE(shell.opened.empty());
  // This must stop the test on failure, since back() needs at least one recorded message.
  ASSERT_FALSE(boxes.Calls().empty());
  EXPECT_NE(boxes.Calls().back().text.find("List File"), std::string::npos);
}

}  // namespace

namespace {

// Descendants none of whom has contact data of the list type (nor a spouse
// with some): the user is told so, no file is made and nothing is opened.
// With the phone list the son's address does not count.
TEST_F(FamilyReunionFileRun, NobodyToContactWritesNoFileAndSaysSo) {
  const std::int32_t father = Person("Adam", "Grey", 'M', 1940);
  const std::int32_t mother = Person("Eve", "Grey", 'F', 1942);
  const std::int32_t son = Person("Cain", "Grey", 'M', 1965);
  Child(Marry(father, mother), son);
  CIndividualRecord record;
  ASSERT_EQ(family::Read(record, son), 1);
  record.contact[Field::kContactAddress1] = "1 Main St";
  ASSERT_EQ(family::Update(record, 0), 1);

  plat::FakeShell shell;
  plat::ScopedShell scopedShell(&shell);
  TempDir dir;
  for (const int listType : {Options::kPhone, Options::kEmail}) {
    // Clearing in each round lets the count of exactly one below refer to this list type alone.
    boxes.Clear();
    const std::string path = dir.File("reunion" + std::to_string(listType) + ".txt");
    EXPECT_FALSE(rpt::WriteFamilyReunionFile(path, father, {listType, false, 0})) << listType;
    EXPECT_FALSE(std::filesystem::exists(path)) << listType;
    EXPECT_TRUE(shell.opened.empty()) << listType;
    ASSERT_EQ(boxes.Calls().size(), 1u) << listType;
    EXPECT_EQ(boxes.Calls()[0].text,
              "No one in the list has an address, a phone number or an e-mail address to list, "
              "so no file was written.");
    EXPECT_EQ(boxes.Calls()[0].caption, "Family Reunion Contact List");
  }
  // The address list has the son.
  boxes.Clear();
  const std::string path = dir.File("addresses.txt");
  // The same stored family now succeeds, which shows that the refusals above came from the list
  // type and not from the descendants.
  EXPECT_TRUE(rpt::WriteFamilyReunionFile(path, father, {Options::kAddress, false, 0}));
  EXPECT_NE(ReadAll(path).find("1 Main St"), std::string::npos);
  EXPECT_TRUE(boxes.Calls().empty());
}

}  // namespace
