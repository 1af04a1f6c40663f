// The converter against the old family's links: every byte of every link
// field and notes pointer of a small old family changed, the converted family
// compared with the one the intact old family gives (the same family, or a
// summary that tells what disagreed: never a silent wrong family); and the
// item file names of old folders with plain, national and foreign letters,
// with either separator, converted into the same folder, a subfolder and
// another folder, each leading to its file afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Ansel.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "OldFamilyWriter.h"
#include "Orv2Audit.h"
#include "Orv2Converter.h"
#include "Orv2Layout.h"
#include "Orv2Reader.h"
#include "ScopedCodePage.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace fs = std::filesystem;

namespace {

class NoView : public orv2::ConverterView {
 public:
  void ShowPass(const std::string&) override {}
  void ShowCounter(const std::string&) override {}
  bool Pump() override { return true; }
  orv2::SourceNoteAnswer AskSourceNote(const std::string&, const orv2::SourceNote&) override {
    return {};
  }
};

oldfamily::Individual Person(const char* given, char sex, std::vector<std::string> notes = {}) {
  oldfamily::Individual p;
  p.surname = "Lund";
  p.given[0] = given;
  p.sex = sex;
  p.notes = std::move(notes);
  return p;
}

// Three generations: Otto with two wives and children by both, a son's
// family, a daughter's marriage, notes on four (Otto's over two blocks).
oldfamily::Writer SmallFamily() {
  oldfamily::Writer w;
  std::vector<std::string> long_notes;
  for (int i = 0; i < 6; ++i)
    long_notes.push_back("Otto's line " + std::to_string(i) + " of notes that fill blocks.");
  const auto otto = w.Add(Person("Otto", 'M', long_notes));
  const auto anna = w.Add(Person("Anna", 'F', {"Anna came from Ystad."}));
  const auto berta = w.Add(Person("Berta", 'F'));
  const auto karl = w.Add(Person("Karl", 'M', {"Karl was a smith."}));
  const auto lena = w.Add(Person("Lena", 'F'));
  const auto paul = w.Add(Person("Paul", 'M'));
  const auto ida = w.Add(Person("Ida", 'F'));
  const auto emil = w.Add(Person("Emil", 'M', {"Emil left for America."}));
  const auto hans = w.Add(Person("Hans", 'M'));
  oldfamily::Marriage m;
  m.marriage.date = {1820, 5, 1, 2, 0};
  const auto m1 = w.Marry(otto, anna, m);
  m.marriage.date = {1830, 5, 1, 2, 0};
  const auto m2 = w.Marry(otto, berta, m);
  m.marriage.date = {1850, 5, 1, 2, 0};
  const auto m3 = w.Marry(karl, ida, m);
  m.marriage.date = {1852, 5, 1, 2, 0};
  w.Marry(hans, lena, m);
  w.AddChild(m1, karl);
  w.AddChild(m1, lena);
  w.AddChild(m2, paul);
  w.AddChild(m3, emil);
  return w;
}

std::string GivenName(std::int32_t rin) {
  if (rin <= 0) return "-";
  CIndividualRecord r;
  return DbGetIndividualRecord(rin, r, 3) == 1 ? r.givenNames[0] : "?";
}

// The open family as lines, one for each individual, that do not depend on
// record numbers: parents, each marriage with its spouse, year and
// children, and the notes.
std::vector<std::string> Describe() {
  std::vector<std::string> lines;
  const std::int32_t count = DbGetRecordCount(db::kIndividual);
  for (std::int32_t n = 1; n <= count; ++n) {
    CIndividualRecord person;
    if (DbGetIndividualRecord(n, person, 3) != 1) continue;
    std::string line = person.givenNames[0] + " (" + std::string(1, person.sex) + ")";
    std::vector<std::int32_t> parents;
    DbGetRelationList(parents, db::kRelParents, 4, n, 0);
    for (const std::int32_t m : parents) {
      CMarriageRecord marriage;
      if (m <= 0 || DbGetRecord(m, db::kMarriage, &marriage) != 1) continue;
      line += " child of " + GivenName(marriage.husband) + "+" + GivenName(marriage.wife);
    }
    std::vector<std::int32_t> marriages;
    DbGetRelationList(marriages, db::kRelSpouses, 0, n, 0);
    for (const std::int32_t m : marriages) {
      CMarriageRecord marriage;
      if (m <= 0 || DbGetRecord(m, db::kMarriage, &marriage) != 1) continue;
      line += "; " + GivenName(marriage.husband) + "+" + GivenName(marriage.wife) + " " +
              std::to_string(marriage.marriage.date.year) + ":";
      std::vector<std::int32_t> children;
      DbGetRelationList(children, db::kRelChildren, 0, m, 0);
      std::vector<std::string> names;
      for (const std::int32_t c : children)
        if (c > 0) names.push_back(GivenName(c));
      std::sort(names.begin(), names.end());
      for (const std::string& c : names) line += " " + c;
    }
    line += " | " + DbGetNotes(n, 0, db::kIndividual, 0, 1, 0);
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class Orv2LinksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DbCloseCurrent();
    source.Close();
  }
  // Converts the old family in folder into new.orv with bytes written over
  // file at offset at, then puts the file back; the converter's result.
  int ConvertDamaged(const std::string& folder, const std::string& file, std::int64_t at,
                     const std::string& bytes) {
    const std::string original = ReadAll(folder + file);
    std::string damaged = original;
    damaged.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
    WriteAll(folder + file, damaged);
    boxes.Clear();
    fs::remove(dir.Path() + "new.orv");
    const int result = Convert(folder, dir.Path() + "new.orv");
    WriteAll(folder + file, original);
    return result;
  }
  // Converts the old family in folder into destination; the converter's
  // result, with the new family described when it was made.
  int Convert(const std::string& folder, const std::string& destination,
              std::vector<std::string>* described = nullptr, orv2::ConversionTally* tally = nullptr,
              std::vector<std::string>* unlinked = nullptr) {
    DbCloseCurrent();
    source.Close();
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    const int opened = DbOpen(folder, CFamilyDatabase::kOldFormat);
    CurrentDatabase = saved;
    if (opened != 1) return -1;
    orv2::COrv2Converter converter(source, {}, view);
    const int result = converter.Run(destination);
    if (tally) *tally = converter.Tally();
    if (unlinked) *unlinked = converter.Unlinked();
    if (result == 1 && described) {
      if (DbOpen(destination, CFamilyDatabase::kCurrentFormat) != 1) return -1;
      *described = Describe();
      DbCloseCurrent();
    }
    return result;
  }

  // Converts the old family in folder with file changed to changed into
  // new.orv and restores file; the converter's result, with the new family
  // as describe gives it when it was made.
  int ConvertChanged(const std::string& folder, const std::string& file,
                     const std::string& changed, const std::string& original,
                     std::vector<std::string> (*describe)(),
                     std::vector<std::string>& converted) {
    WriteAll(folder + file, changed);
    fs::remove(dir.Path() + "new.orv");
    boxes.Clear();
    converted.clear();
    const int result = Convert(folder, dir.Path() + "new.orv");
    if (result == 1) {
      EXPECT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
      converted = describe();
      DbCloseCurrent();
    }
    WriteAll(folder + file, original);
    return result;
  }

  // Converts the intact old family in folder into intact.orv, which needs
  // no summary; portrait gets the new family as describe gives it.
  void ConvertIntact(const std::string& folder, std::vector<std::string> (*describe)(),
                     std::vector<std::string>& portrait) {
    ASSERT_EQ(Convert(folder, dir.Path() + "intact.orv"), 1);
    ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
    ASSERT_EQ(DbOpen(dir.Path() + "intact.orv", CFamilyDatabase::kCurrentFormat), 1);
    portrait = describe();
    DbCloseCurrent();
  }

  // The note chains the old family in folder stores for individuals 1 to
  // people (by number; 0 unused) and its count of note blocks; false when
  // it does not open.
  bool StoredNoteChains(const std::string& folder, std::int32_t people,
                        std::vector<std::vector<std::int32_t>>& chains, std::int32_t& blocks) {
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    const bool opened = DbOpen(folder, CFamilyDatabase::kOldFormat) == 1;
    chains.assign(static_cast<std::size_t>(people) + 1, {});
    for (std::int32_t r = 1; opened && r <= people; ++r)
      chains[static_cast<std::size_t>(r)] =
          orv2::NoteBlockChain(source, orv2::RawNoteBlock(source, r));
    blocks = source.host.noteBlocks;
    CurrentDatabase = saved;
    source.Close();
    return opened;
  }

  TempDir dir;
  CFamilyDatabase source;
  NoView view;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
};

TEST_F(Orv2LinksTest, EveryChangedLinkByteGivesTheSameFamilyOrIsTold) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer family = SmallFamily();
  family.Write(oldDir);
  const std::string indiv = ReadAll(oldDir + "indiv2.dat");
  const std::string marr = ReadAll(oldDir + "marr2.dat");

  std::vector<std::string> intact;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv", &intact), 1);
  ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
  ASSERT_EQ(intact.size(), 9u);

  struct Field {
    const char* file;
    std::size_t recordSize, offset;
    int records;
    const char* name;
  };
  const Field fields[] = {
      {"indiv2.dat", 92, 74, 9, "older sibling"}, {"indiv2.dat", 92, 76, 9, "first marriage"},
      {"indiv2.dat", 92, 78, 9, "parents"},       {"indiv2.dat", 92, 90, 9, "notes"},
      {"marr2.dat", 28, 0, 4, "husband"},         {"marr2.dat", 28, 2, 4, "wife"},
      {"marr2.dat", 28, 4, 4, "youngest child"},  {"marr2.dat", 28, 23, 4, "husband's next"},
      {"marr2.dat", 28, 25, 4, "wife's next"},
  };
  int cases = 0, same = 0, told = 0;
  for (const Field& f : fields) {
    const std::string& original = std::string(f.file) == "indiv2.dat" ? indiv : marr;
    for (int record = 1; record <= f.records; ++record) {
      for (std::size_t byte = 0; byte < 2; ++byte) {
        const std::size_t at = static_cast<std::size_t>(record) * f.recordSize + f.offset + byte;
        const auto was = static_cast<unsigned char>(original[at]);
        for (const int value : {0, was + 1, was - 1, 0xFF}) {
          const auto now = static_cast<unsigned char>(value & 0xFF);
          if (now == was) continue;
          std::string changed = original;
          changed[at] = static_cast<char>(now);
          WriteAll(oldDir + f.file, changed);
          const std::string what = std::string(f.name) + " of record " + std::to_string(record) +
                                   " byte " + std::to_string(byte) + " = " + std::to_string(now);
          SCOPED_TRACE(what);
          fs::remove(dir.Path() + "new.orv");
          boxes.Clear();
          std::vector<std::string> converted;
          const int result = Convert(oldDir, dir.Path() + "new.orv", &converted);
          WriteAll(oldDir + f.file, original);
          ++cases;
          if (result == 1 && converted == intact) {
            ++same;
            continue;
          }
          // Another family, or none: the user is told, in one summary.
          ++told;
          ASSERT_EQ(boxes.Calls().size(), 1u) << "a wrong family converted silently";
          if (result == 1) {
            std::string diff;
            for (const std::string& line : converted)
              if (std::find(intact.begin(), intact.end(), line) == intact.end())
                diff += line + "\n";
            EXPECT_FALSE(boxes.Calls()[0].text.empty()) << diff;
          }
        }
      }
    }
  }
  std::printf("changed link bytes: %d, the same family: %d, another family told: %d\n", cases, same,
              told);
  EXPECT_EQ(same + told, cases);
}

// A marriage that names the husband as its wife: the wife who lists it is
// taken, the husband stays a husband, and the summary names the marriage.
TEST_F(Orv2LinksTest, AMarriageNamingTheWrongSpouseIsMendedFromTheOtherSide) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  SmallFamily().Write(oldDir);
  std::vector<std::string> intact;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv", &intact), 1);
  oldfamily::PatchU16(oldDir + "marr2.dat", 1 * 28 + 2, 1);  // marriage 1's wife: Otto
  boxes.Clear();
  std::vector<std::string> converted;
  orv2::ConversionTally tally;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "new.orv", &converted, &tally), 1);
  EXPECT_EQ(converted, intact);
  EXPECT_EQ(tally.disagreements, 1);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].text.find("Marriage 1 names individual 1 as a spouse"),
            std::string::npos)
      << boxes.Calls()[0].text;
}

// Old folders {plain, national letters, letters outside the code page} ×
// item names {a/b.jpg, a\b.jpg, national letters} × destinations {the same
// folder, a subfolder, another folder}: each item leads to its file from
// the new family file, and nothing is told; but a folder outside the code
// page, seen from another folder, can be no name of the family file: each
// such name is named in the summary.
TEST_F(Orv2LinksTest, ItemNamesLeadToTheirFilesFromEveryDestination) {
  ScopedCodePage page(plat::kCodePageWestern);
  const char* const folders[] = {"plain", "G\xC3\xA5rd", "\xCE\xA3\xCF\x80\xCE\xAF\xCF\x84\xCE\xB9",
                                 "\xE6\x9D\xB1\xE4\xBA\xAC"};
  struct Name {
    const char* stored;  // code page text, as the old family holds it
    const char* onDisk;  // the file under the old folder, the file system's bytes
  };
  const Name names[] = {
      {"a/b.jpg", "a/b.jpg"},
      {"a\\b.jpg", "a/b.jpg"},
      {"bilder\\J\xF8rg.jpg", "bilder/J\xC3\xB8rg.jpg"},
  };
  const char* const destinations[] = {"same", "subfolder", "other"};
  for (const char* folderName : folders) {
    for (const Name& name : names) {
      for (const std::string destination : destinations) {
        SCOPED_TRACE(std::string(folderName) + " " + name.stored + " " + destination);
        fs::remove_all(dir.Path() + "t");
        const std::string oldDir = dir.Path() + "t/" + folderName + "/";
        fs::create_directories(fs::path(oldDir + name.onDisk).parent_path());
        WriteAll(oldDir + name.onDisk, "picture");
        oldfamily::Writer w;
        auto p = Person("Otto", 'M');
        oldfamily::Media photo;
        photo.texts[0] = name.stored;
        photo.texts[3] = name.stored;  // its sound: the same file will do
        p.media = {photo};
        w.Add(p);
        w.Write(oldDir);
        const std::string newFile = destination == "same"        ? oldDir + "new.orv"
                                    : destination == "subfolder" ? oldDir + "sub/new.orv"
                                                                 : dir.Path() + "t/other/new.orv";
        fs::create_directories(fs::path(newFile).parent_path());
        boxes.Clear();
        std::vector<std::string> unlinked;
        ASSERT_EQ(Convert(oldDir, newFile, nullptr, nullptr, &unlinked), 1);
        if (plat::Utf8LossCount(folderName, plat::kCodePageWestern) > 0 && destination == "other") {
          EXPECT_EQ(unlinked, (std::vector<std::string>{name.stored, name.stored}));
          ASSERT_EQ(boxes.Calls().size(), 1u);
          EXPECT_NE(boxes.Calls()[0].text.find(name.stored), std::string::npos);
          continue;
        }
        EXPECT_TRUE(unlinked.empty()) << unlinked.front();
        EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
        ASSERT_EQ(DbOpen(newFile, CFamilyDatabase::kCurrentFormat), 1);
        CMultimediaList items = CurrentDatabase->LoadMultimediaList(
            CurrentDatabase->GetMultimediaHead(1, db::kIndividual));
        ASSERT_NE(items, nullptr);
        for (const std::string& path : {items->GetFullPath(), items->GetSoundPath()})
          EXPECT_TRUE(fs::exists(path) && fs::equivalent(path, oldDir + name.onDisk)) << path;
        DbCloseCurrent();
      }
    }
  }
}

// A drive path is kept as it is; it and a name whose file is gone lead to
// no file, and the summary names both.
TEST_F(Orv2LinksTest, NamesThatLeadNowhereAreNamedInTheSummary) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer w;
  auto p = Person("Otto", 'M');
  oldfamily::Media film, gone;
  film.kind = 'S';
  film.texts[0] = "C:\\FILM\\X.AVI";
  gone.texts[0] = "bilder\\borta.jpg";
  p.media = {film, gone};
  w.Add(p);
  w.Write(oldDir);
  fs::create_directories(dir.Path() + "new");
  std::vector<std::string> unlinked;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "new/new.orv", nullptr, nullptr, &unlinked), 1);
  EXPECT_EQ(unlinked, (std::vector<std::string>{"C:\\FILM\\X.AVI", "bilder\\borta.jpg"}));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].text.find("C:\\FILM\\X.AVI"), std::string::npos);
  EXPECT_NE(boxes.Calls()[0].text.find("bilder\\borta.jpg"), std::string::npos);
  ASSERT_EQ(DbOpen(dir.Path() + "new/new.orv", CFamilyDatabase::kCurrentFormat), 1);
  CMultimediaList items =
      CurrentDatabase->LoadMultimediaList(CurrentDatabase->GetMultimediaHead(1, db::kIndividual));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->GetFileName(), "C:\\FILM\\X.AVI");
}

}  // namespace

namespace {

// A widow of two marriages (Greta: Otto, then Sven), a husband of unknown
// sex (Sven), a deleted individual and a deleted marriage; notes over two
// blocks and one, pictures on three.
oldfamily::Writer WidowFamily() {
  oldfamily::Writer w;
  const auto photo = [](const char* file) {
    oldfamily::Media m;
    m.texts[0] = file;
    m.texts[1] = file;
    return std::vector<oldfamily::Media>{m};
  };
  std::vector<std::string> mill;
  for (int i = 0; i < 6; ++i) mill.push_back("Otto's mill, line " + std::to_string(i) + ", runs on.");
  mill.insert(mill.begin() + 3, "");
  auto otto = Person("Otto", 'M', mill);
  otto.media = photo("otto.jpg");
  const auto o = w.Add(otto);
  auto greta = Person("Greta", 'F', {"Greta sang in the choir."});
  greta.media = photo("greta.jpg");
  const auto g = w.Add(greta);
  const auto s = w.Add(Person("Sven", 'X', {"Sven came from Ystad."}));
  const auto k = w.Add(Person("Karl", 'M', {"Karl was a smith."}));
  auto anna = Person("Anna", 'F');
  anna.media = photo("anna.jpg");
  const auto a = w.Add(anna);
  oldfamily::Individual gone;
  gone.deleted = true;
  w.Add(gone);
  const auto l = w.Add(Person("Lisa", 'F', {"Lisa kept bees."}));
  const auto e = w.Add(Person("Emil", 'M'));
  oldfamily::Marriage m;
  m.marriage.date = {1820, 5, 1, 2, 0};
  const auto m1 = w.Marry(o, g, m);
  oldfamily::Marriage deleted;
  deleted.deleted = true;
  w.AddMarriage(deleted);
  m.marriage.date = {1831, 6, 2, 2, 0};
  m.status = 'Y';
  const auto m3 = w.Marry(s, g, m);
  m.marriage.date = {1850, 7, 3, 2, 0};
  m.status = 'N';
  w.Marry(e, a, m);
  w.AddChild(m1, k);
  w.AddChild(m1, a);
  w.AddChild(m3, l);
  return w;
}

// The open family as lines that do not depend on record numbers: each
// individual with sex, parents, notes and pictures; each marriage with its
// spouses, year, status and children.
// Adds the line that line(n, record) makes of each individual of the open
// family.
template <class Line>
void AddPersonLines(std::vector<std::string>& lines, Line line) {
  for (std::int32_t n = 1; n <= DbGetRecordCount(db::kIndividual); ++n) {
    CIndividualRecord person;
    if (DbGetIndividualRecord(n, person, 3) == 1) lines.push_back(line(n, person));
  }
}

std::vector<std::string> DescribeWhole() {
  std::vector<std::string> lines = Describe();
  AddPersonLines(lines, [](std::int32_t n, const CIndividualRecord& person) {
    std::string line = "pictures of " + person.givenNames[0] + ":";
    const CMultimediaList items =
        CurrentDatabase->LoadMultimediaList(CurrentDatabase->GetMultimediaHead(n, db::kIndividual));
    for (const CMultimediaItem* item = items.get(); item; item = item->next.get())
      line += " " + item->GetFileName();
    return line;
  });
  for (std::int32_t m = 1; m <= DbGetRecordCount(db::kMarriage); ++m) {
    CMarriageRecord marriage;
    if (DbGetRecord(m, db::kMarriage, &marriage) != 1) continue;
    std::vector<std::int32_t> children;
    DbGetRelationList(children, db::kRelChildren, 0, m, 0);
    std::vector<std::string> names;
    for (const std::int32_t c : children) names.push_back(GivenName(c));
    std::sort(names.begin(), names.end());
    std::string line = "marriage " + GivenName(marriage.husband) + "+" +
                       GivenName(marriage.wife) + " " +
                       std::to_string(marriage.marriage.date.year) + " " +
                       std::string(1, marriage.status ? marriage.status : '0') + ":";
    for (const std::string& c : names) line += " " + c;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Whether text names individual or marriage n ("Individual 3",
// "individuals 2 and 3", "Marriage 4").
bool NamesRecord(const std::string& text, bool marriage, std::int32_t n) {
  const std::string number = std::to_string(n);
  for (std::size_t at = text.find(number); at != std::string::npos;
       at = text.find(number, at + 1)) {
    const std::size_t end = at + number.size();
    if ((at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) ||
        (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))))
      continue;
    const std::string before = text.substr(at > 24 ? at - 24 : 0, at > 24 ? 24 : at);
    const std::string word = marriage ? "arriage" : "ndividual";
    if (before.find(word) != std::string::npos) return true;
    // Deep in a list: "individuals 2, 3, 4, 5, 6, 8 and 9".
    const std::size_t from = text.rfind(word, at);
    if (from == std::string::npos) continue;
    std::string list = text.substr(from + word.size(), at - from - word.size());
    for (std::size_t a; (a = list.find(" and ")) != std::string::npos;) list.erase(a, 4);
    if (list.find_first_not_of("s0123456789, ") == std::string::npos) return true;
  }
  return false;
}

// The lines of a summary.
std::vector<std::string> SummaryLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  lines.push_back(text.substr(from));
  return lines;
}

// The words of a summary line before its number.
std::string Unnamed(unsigned id) {
  const std::string text = res::LoadString(id);
  return text.substr(text.find('!') + 4, 20);
}

}  // namespace

// Every byte of every pointer field of the reader's own field table, of the
// note blocks' next pointers, of the multimedia offsets and of the sex and
// status bytes, over the widow's family, set to 0, one more, one less, 0xFF
// and (for sex and status) each letter the byte may hold: the converted
// family is compared, person by person, marriage by marriage, note by note
// and link by link, with the one the intact family gives. A family that
// differs must be told in the summary, and the summary must name the record
// whose byte was changed. The counts of each kind of field are printed.
TEST_F(Orv2LinksTest, WholeByteWalkOfTheReadersFieldsGivesTheSameFamilyOrIsTold) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer family = WidowFamily();
  family.Write(oldDir);
  for (const char* file : {"otto.jpg", "greta.jpg", "anna.jpg"}) WriteAll(oldDir + file, "image");

  std::vector<std::string> intact;
  std::string intactSummary;
  {
    ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv"), 1);
    // The husband of unknown sex is told as a man, which every conversion
    // below tells too.
    ASSERT_EQ(boxes.Calls().size(), 1u);
    intactSummary = boxes.Calls()[0].text;
    ASSERT_TRUE(NamesRecord(intactSummary, false, 3)) << intactSummary;
    ASSERT_EQ(DbOpen(dir.Path() + "intact.orv", CFamilyDatabase::kCurrentFormat), 1);
    intact = DescribeWhole();
    DbCloseCurrent();
  }
  std::string whole;
  for (const std::string& line : intact) whole += line + "\n";
  for (const char* line : {"marriage Sven+Greta 1831 D: Lisa", "pictures of Anna: old/anna.jpg",
                           "marriage Otto+Greta 1820 M: Anna Karl"})
    ASSERT_NE(std::find(intact.begin(), intact.end(), line), intact.end()) << whole;

  struct Field {
    std::string group;  // what the byte is, for the printed counts
    const char* file;
    std::size_t at, size;  // place of the field in the file, its bytes
    bool marriage;         // the record to name: a marriage, else an individual
    std::int32_t record;
    std::vector<int> letters;  // further values of a status byte
  };
  std::vector<Field> fields;
  const std::int32_t people = static_cast<std::int32_t>(family.people.size()) - 1;
  const std::int32_t marriages = static_cast<std::int32_t>(family.marriages.size()) - 1;
  const auto target = [](char t) {
    return t == 'n' ? "name entry" : t == 'm' ? "marriage" : t == 'i' ? "individual" : "notes";
  };
  for (const bool isMarriage : {false, true}) {
    const int type = isMarriage ? db::kMarriage : db::kIndividual;
    const std::size_t size = isMarriage ? 28 : 92;
    for (std::int32_t r = 1; r <= (isMarriage ? marriages : people); ++r) {
      const std::size_t base = static_cast<std::size_t>(r) * size;
      for (const orv2::PointerField& f : orv2::PointerFields(type))
        fields.push_back({std::string(isMarriage ? "marr2 " : "indiv2 ") + "to " +
                              target(f.target),
                          isMarriage ? "marr2.dat" : "indiv2.dat", base + f.at, 2, isMarriage,
                          r, {}});
      fields.push_back({isMarriage ? "marr2 status" : "indiv2 sex",
                        isMarriage ? "marr2.dat" : "indiv2.dat", base + orv2::StatusAt(type), 1,
                        isMarriage, r,
                        isMarriage ? std::vector<int>{'Y', 'N', 'D'}
                                   : std::vector<int>{'M', 'F', 'D'}});
    }
  }
  // Note blocks: the individual whose notes the block holds.
  {
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    for (std::int32_t r = 1; r <= people; ++r)
      for (const std::int32_t block :
           orv2::NoteBlockChain(source, orv2::RawNoteBlock(source, r)))
        fields.push_back({"notes2 next block", "notes2.dat",
                          static_cast<std::size_t>(block) * 256, 2, false, r, {}});
    CurrentDatabase = saved;
    source.Close();
  }
  for (std::int32_t r = 1; r <= people; ++r)
    fields.push_back({"indivex2 multimedia offset", "indivex2.dat",
                      static_cast<std::size_t>(r - 1) * 8, 4, false, r, {}});

  struct Count {
    int cases = 0, same = 0, told = 0, silent = 0, unnamed = 0;
  };
  std::map<std::string, Count> counts;
  std::map<std::string, std::string> originals;
  for (const Field& f : fields) {
    std::string& original = originals[f.file];
    if (original.empty()) original = ReadAll(oldDir + f.file);
    for (std::size_t byte = 0; byte < f.size; ++byte) {
      const std::size_t at = f.at + byte;
      const auto was = static_cast<unsigned char>(original[at]);
      std::vector<int> values = {0, was + 1, was - 1, 0xFF};
      values.insert(values.end(), f.letters.begin(), f.letters.end());
      std::set<unsigned char> tried;
      for (const int value : values) {
        const auto now = static_cast<unsigned char>(value & 0xFF);
        if (now == was || !tried.insert(now).second) continue;
        std::string changed = original;
        changed[at] = static_cast<char>(now);
        SCOPED_TRACE(f.group + " of " + (f.marriage ? "marriage " : "individual ") +
                     std::to_string(f.record) + " byte " + std::to_string(byte) + " = " +
                     std::to_string(now));
        std::vector<std::string> converted;
        const int result =
            ConvertChanged(oldDir, f.file, changed, original, DescribeWhole, converted);
        Count& count = counts[f.group];
        ++count.cases;
        if (result == 1 && converted == intact) {
          ++count.same;
          continue;
        }
        if (result == -1) {
          // A delete chain that runs in a circle: the old family is not
          // opened, and the conversion command names its chains.
          EXPECT_TRUE(orv2::DeleteChainDamaged(source));
          ++count.told;
          continue;
        }
        std::string diff;
        for (const std::string& line : converted)
          if (std::find(intact.begin(), intact.end(), line) == intact.end()) diff += line + "\n";
        // A name entry, a sex or a status letter changed for another is the
        // data itself, which nothing else in the family contradicts.
        const bool data = f.group.find("name entry") != std::string::npos ||
                          (f.size == 1 && now != 'D');
        if (boxes.Calls().empty() || boxes.Calls().back().text == intactSummary) {
          ++count.silent;
          if (!data) ADD_FAILURE() << "another family, silently:\n" << diff;
          continue;
        }
        ++count.told;
        EXPECT_EQ(boxes.Calls().size(), 1u);
        // The lines the intact family gives too tell nothing of this byte.
        std::string text;
        const std::vector<std::string> intactLines = SummaryLines(intactSummary);
        for (const std::string& line : SummaryLines(boxes.Calls().back().text))
          if (std::find(intactLines.begin(), intactLines.end(), line) == intactLines.end())
            text += line + "\n";
        if (NamesRecord(text, f.marriage, f.record)) continue;
        // A pointer emptied leaves notes or items that nobody names, which
        // can be counted but not given back.
        ++count.unnamed;
        EXPECT_TRUE(now == 0 && (text.find(Unnamed(res::kIdsOldNotesUnnamed)) != std::string::npos ||
                                 text.find(Unnamed(res::kIdsOldMediaUnnamed)) != std::string::npos))
            << text << "\n" << diff;
      }
    }
  }
  Count total;
  const auto print = [](const std::string& group, const Count& c) {
    std::printf("%-30s changed %4d  same family %4d  told %4d (record not named %2d)  silent %4d\n",
                group.c_str(), c.cases, c.same, c.told, c.unnamed, c.silent);
  };
  for (const auto& [group, c] : counts) {
    print(group, c);
    total.cases += c.cases;
    total.same += c.same;
    total.told += c.told;
    total.silent += c.silent;
    total.unnamed += c.unnamed;
  }
  print("all", total);
  EXPECT_EQ(total.same + total.told + total.silent, total.cases);
}

// One byte of the widow's family changed so that a live record reads as
// deleted, or one individual's notes or pictures lead into another's: the
// record is kept, nobody gets another's notes or pictures, and the summary
// names the record.
TEST_F(Orv2LinksTest, AContradictedDeleteMarkOrAnotherOnesNotesOrPictureAreToldAndNotGiven) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  WidowFamily().Write(oldDir);
  for (const char* file : {"otto.jpg", "greta.jpg", "anna.jpg"}) WriteAll(oldDir + file, "image");
  std::vector<std::string> intact;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv"), 1);
  // Sven's sex letter is neither M nor F, but his marriage names him as
  // husband: he is taken as a man, told.
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_NE(boxes.Calls()[0].text.find(FormatInsertsAndArgs(
                res::LoadString(res::kIdsOldSexByHusband), {"3"}, {})),
            std::string::npos)
      << boxes.Calls()[0].text;
  ASSERT_EQ(DbOpen(dir.Path() + "intact.orv", CFamilyDatabase::kCurrentFormat), 1);
  intact = DescribeWhole();
  DbCloseCurrent();
  // The places of the notes and pictures, as the old family stores them.
  CFamilyDatabase* saved = CurrentDatabase;
  CurrentDatabase = &source;
  ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
  const std::int32_t karlsBlock = orv2::RawNoteBlock(source, 4);
  const std::int32_t gretasBlock = orv2::RawNoteBlock(source, 2);
  const std::uint32_t ottosPicture = orv2::MultimediaOffsetOf(source, 1);
  CurrentDatabase = saved;
  source.Close();

  const struct {
    const char* what;
    const char* file;
    long long at;
    std::uint32_t value;
    int size;
    const char* told;
    std::vector<std::string> changed;  // lines of the new family unlike the intact one
  } cases[] = {
      {"marriage 1 marked deleted", "marr2.dat", 1 * 28 + 27, 'D', 1,
       "Marriage 1 is marked deleted", {"marriage Otto+Greta 1820 0: Anna Karl"}},
      {"Otto marked deleted", "indiv2.dat", 1 * 92 + 10, 'D', 1,
       "Individual 1 is marked deleted", {}},
      {"Karl's notes run on into Greta's", "notes2.dat", karlsBlock * 256LL,
       static_cast<std::uint32_t>(gretasBlock), 2, "notes of individual 4", {}},
      {"Anna names Otto's picture", "indivex2.dat", (5 - 1) * 8, ottosPicture, 4,
       "Individuals 1 and 5 name the same multimedia items",
       {"pictures of Anna:", "pictures of Otto:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string original = ReadAll(oldDir + c.file);
    std::string bytes = original;
    for (int i = 0; i < c.size; ++i)
      bytes[static_cast<std::size_t>(c.at + i)] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
    WriteAll(oldDir + c.file, bytes);
    boxes.Clear();
    fs::remove(dir.Path() + "new.orv");
    std::vector<std::string> converted;
    const int result = Convert(oldDir, dir.Path() + "new.orv");
    WriteAll(oldDir + c.file, original);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
    converted = DescribeWhole();
    DbCloseCurrent();
    std::vector<std::string> unlike;
    for (const std::string& line : converted)
      if (std::find(intact.begin(), intact.end(), line) == intact.end()) unlike.push_back(line);
    EXPECT_EQ(unlike, c.changed);
    EXPECT_EQ(converted.size(), intact.size());
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_NE(boxes.Calls()[0].text.find(c.told), std::string::npos) << boxes.Calls()[0].text;
  }
}

namespace {

// The items of the open family's individual n as "kind file width".
std::vector<std::string> ItemsOf(std::int32_t n) {
  std::vector<std::string> out;
  const CMultimediaList items =
      CurrentDatabase->LoadMultimediaList(CurrentDatabase->GetMultimediaHead(n, db::kIndividual));
  for (const CMultimediaItem* item = items.get(); item; item = item->next.get())
    out.push_back(std::string(1, item->kind) + " " + item->GetFileName() + " " +
                  std::to_string(item->width));
  return out;
}

}  // namespace

// One of the two deleted marks of an item in an individual's chain (its
// in-use word, its kind letter) set on a photo, a sound or a video: the
// chain and the other mark say it is in use, so the item is kept, of its
// kind, and the summary names the individual and the item. An item both of
// whose marks say deleted is left out without a word.
TEST_F(Orv2LinksTest, AnItemMarkedDeletedAgainstItsChainAndOtherMarkIsKeptAndTold) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer w;
  auto otto = Person("Otto", 'M');
  oldfamily::Media photo, sound, gone, film;
  photo.texts[0] = "otto.jpg";
  photo.crop[1] = 3;
  photo.width = 640;
  photo.height = 480;
  sound.kind = 'S';
  sound.texts[0] = "otto.wav";
  gone.kind = 'D';
  gone.inUse = false;
  gone.texts[0] = "gone.jpg";
  film.kind = 'V';
  film.texts[0] = "otto.avi";
  otto.media = {photo, sound, gone, film};
  w.Add(otto);
  auto anna = Person("Anna", 'F');
  oldfamily::Media hers;
  hers.texts[0] = "anna.jpg";
  hers.width = 320;
  anna.media = {hers};
  w.Add(anna);
  w.Write(oldDir);
  for (const char* file : {"otto.jpg", "otto.wav", "otto.avi", "anna.jpg"})
    WriteAll(oldDir + file, "clip");

  std::vector<std::vector<std::string>> intact(3);
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv"), 1);
  ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
  ASSERT_EQ(DbOpen(dir.Path() + "intact.orv", CFamilyDatabase::kCurrentFormat), 1);
  for (std::int32_t n = 1; n <= 2; ++n) intact[static_cast<std::size_t>(n)] = ItemsOf(n);
  DbCloseCurrent();
  ASSERT_EQ(intact[1], (std::vector<std::string>{"P old/otto.jpg 640", "S old/otto.wav 0",
                                                 "V old/otto.avi 0"}));

  // Where Otto's entries lie.
  std::vector<std::uint32_t> at;
  {
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    for (std::uint32_t s = orv2::MultimediaOffsetOf(source, 1); s != 0;) {
      at.push_back(s);
      orv2::MultimediaEntry e;
      ASSERT_TRUE(orv2::ReadMultimediaEntry(source, s, e));
      s = e.next;
    }
    CurrentDatabase = saved;
    source.Close();
  }
  ASSERT_EQ(at.size(), 4u);

  const struct {
    const char* what;
    std::size_t entry, offset;  // Otto's entry and the byte in it
    char now;
    int item;  // the item the summary names
  } cases[] = {
      {"photo not in use", 0, 3, 0, 1},   {"photo's letter D", 0, 17, 'D', 1},
      {"sound not in use", 1, 3, 0, 2},   {"sound's letter D", 1, 17, 'D', 2},
      {"video's letter D", 3, 17, 'D', 4},
  };
  const std::string original = ReadAll(oldDir + "multim2.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = original;
    bytes[at[c.entry] + c.offset] = c.now;
    WriteAll(oldDir + "multim2.dat", bytes);
    boxes.Clear();
    fs::remove(dir.Path() + "new.orv");
    const int result = Convert(oldDir, dir.Path() + "new.orv");
    WriteAll(oldDir + "multim2.dat", original);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
    for (std::int32_t n = 1; n <= 2; ++n)
      EXPECT_EQ(ItemsOf(n), intact[static_cast<std::size_t>(n)]) << n;
    DbCloseCurrent();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const std::string told =
        FormatInsertsAndArgs(res::LoadString(res::kIdsOldMediaMarkKept),
                             {"1", std::to_string(c.item)}, {});
    EXPECT_NE(boxes.Calls()[0].text.find(told), std::string::npos) << boxes.Calls()[0].text;
  }
}

// The next pointer of a note block that is full to its end set to 0, past
// the notes file, or to the block itself: the notes stop inside their text
// and the rest lies in blocks nobody names. The rest goes back to the notes
// it was cut from (to each its own when two are cut), and the summary names
// each individual.
TEST_F(Orv2LinksTest, NotesCutAtADamagedLinkGetTheirRestBackAndAreTold) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer w;
  const auto lines = [](const char* who, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
      out.push_back(std::string(who) + "'s line " + std::to_string(i) +
                    " of notes that run over several blocks.");
    return out;
  };
  w.Add(Person("Otto", 'M', lines("Otto", 11)));  // three blocks
  w.Add(Person("Anna", 'F', {"Anna came from Ystad."}));
  w.Add(Person("Karl", 'M', lines("Karl", 6)));  // two blocks
  w.Write(oldDir);

  std::vector<std::string> intact;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv", &intact), 1);
  ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
  std::vector<std::vector<std::int32_t>> chains;
  std::int32_t blocks = 0;
  ASSERT_TRUE(StoredNoteChains(oldDir, 3, chains, blocks));
  ASSERT_EQ(chains[1].size(), 3u);
  ASSERT_EQ(chains[3].size(), 2u);

  struct Cut {
    std::int32_t individual;
    std::size_t block;  // in his chain
    std::uint16_t next;
  };
  const std::uint16_t ottos = static_cast<std::uint16_t>(chains[1][0]);
  const struct {
    const char* what;
    std::vector<Cut> cuts;
  } cases[] = {
      {"Otto's first block leads to 0", {{1, 0, 0}}},
      {"Otto's second block leads to 0", {{1, 1, 0}}},
      {"Otto's first block leads past the file", {{1, 0, 0xFFFF}}},
      {"Otto's first block leads to itself", {{1, 0, ottos}}},
      {"Otto's and Karl's first blocks lead to 0", {{1, 0, 0}, {3, 0, 0}}},
  };
  const std::string original = ReadAll(oldDir + "notes2.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Cut& cut : c.cuts)
      oldfamily::PatchU16(oldDir + "notes2.dat",
                          chains[static_cast<std::size_t>(cut.individual)][cut.block] * 256LL,
                          cut.next);
    boxes.Clear();
    fs::remove(dir.Path() + "new.orv");
    std::vector<std::string> converted;
    const int result = Convert(oldDir, dir.Path() + "new.orv", &converted);
    WriteAll(oldDir + "notes2.dat", original);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(converted, intact);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const std::string& text = boxes.Calls()[0].text;
    for (const Cut& cut : c.cuts) {
      const std::size_t rest = chains[static_cast<std::size_t>(cut.individual)].size() - cut.block - 1;
      const std::string told =
          FormatInsertsAndArgs(res::LoadString(res::kIdsOldNotesRestTaken),
                               {std::to_string(cut.individual), std::to_string(rest)}, {});
      EXPECT_NE(text.find(told), std::string::npos) << text;
    }
    EXPECT_EQ(text.find(Unnamed(res::kIdsOldNotesUnnamed)), std::string::npos) << text;
  }
}

namespace {

// A family whose notes span blocks and end in a source note, with places and
// national letters: Erik and Maria with three children (Åsa the oldest, Nils
// the youngest), and their son Olof's marriage to Karin.
oldfamily::Writer WitnessFamily() {
  oldfamily::Writer w;
  const auto person = [](const char* given, char sex, std::vector<std::string> notes) {
    oldfamily::Individual p = Person(given, sex, std::move(notes));
    p.surname = "Hälsing";
    p.birth.date = {1800, 3, 4, 2, 0};
    p.birth.place[0] = "Vallsta";
    p.birth.place[1] = "Arbrå";
    p.birth.place[2] = "Gävleborg";
    return p;
  };
  std::vector<std::string> eriks;
  for (int i = 0; i < 15; ++i)
    eriks.push_back("Line " + std::to_string(i) + ": he farmed at Vallsta and kept the mill by the river.");
  eriks.push_back("");
  eriks.push_back("!BIRTH:Arbrå church book");
  const auto erik = w.Add(person("Erik", 'M', eriks));
  const auto maria = w.Add(person("Maria", 'F',
                                  {"Maria came from Färila. She had eleven siblings.",
                                   "Her father was a smith at Ljusdal, and her mother spun flax",
                                   "for the whole parish; Maria learned both crafts before",
                                   "she was twelve, and kept the flax garden all her life.",
                                   "She is buried at Arbrå beside Erik and their son Nils."}));
  const auto asa = w.Add(person("Åsa", 'F', {"Åsa married late."}));
  const auto olof = w.Add(person("Olof", 'M', {}));
  const auto nils = w.Add(person("Nils", 'M', {"Nils died young."}));
  const auto karin = w.Add(person("Karin", 'F', {"Karin came from Bollnäs."}));
  const auto m1 = w.Marry(erik, maria);
  w.Marry(olof, karin);
  w.AddChild(m1, asa);
  w.AddChild(m1, olof);
  w.AddChild(m1, nils);
  return w;
}

// Describe(), with each individual's whole name and birth place.
std::vector<std::string> DescribeNamed() {
  std::vector<std::string> lines = Describe();
  AddPersonLines(lines, [](std::int32_t, const CIndividualRecord& person) {
    std::string line = "name " + person.surname + " / " + person.givenNames[0] + " born";
    for (const std::string& part : person.birth.place) line += " " + part;
    return line;
  });
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// One damaged byte that the rest of the old family contradicts: a header
// count of the names or notes file below the file's length, a note block's
// next pointer that leads into another's first block or skips blocks, a
// child's parents field emptied. The family converts as the intact one does,
// and the summary names the individuals concerned with a true reason.
TEST_F(Orv2LinksTest, ADamagedByteThatTheRestOfTheFamilyContradictsGivesTheSameFamilyAndIsTold) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  WitnessFamily().Write(oldDir);
  std::vector<std::string> intact;
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv"), 1);
  ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
  ASSERT_EQ(DbOpen(dir.Path() + "intact.orv", CFamilyDatabase::kCurrentFormat), 1);
  intact = DescribeNamed();
  DbCloseCurrent();
  std::vector<std::vector<std::int32_t>> chains;
  std::int32_t blocks = 0;
  ASSERT_TRUE(StoredNoteChains(oldDir, 6, chains, blocks));
  const std::vector<std::int32_t>& eriks = chains[1];
  ASSERT_EQ(eriks.size(), 4u);
  ASSERT_EQ(chains[2].size(), 2u);
  ASSERT_EQ(eriks.back(), blocks);  // Erik's notes end the file
  const auto said = [](unsigned id, std::vector<std::int64_t> n) {
    std::vector<std::string> texts;
    for (const std::int64_t v : n) texts.push_back(std::to_string(v));
    while (texts.size() < 3) texts.emplace_back();
    return FormatInsertsAndArgs(res::LoadString(id), {texts[0], texts[1], texts[2]}, {});
  };

  struct Case {
    std::string what;
    const char* file;
    long long at;
    std::string bytes;
    std::vector<std::string> told;     // texts the summary holds
    std::vector<std::int32_t> named;   // individuals it names
    std::string untrue;                // a text it must not hold
  };
  const auto u16 = [](std::int32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  std::vector<Case> cases;
  for (std::int32_t stated = blocks - 1; stated >= 1 && stated >= blocks - 9; --stated)
    cases.push_back({"notes count " + std::to_string(blocks) + " -> " + std::to_string(stated),
                     "notes2.dat", 1, std::to_string(stated) + " ",
                     {said(res::kIdsOldNotesCountByLength, {stated, blocks})}, {}, ""});
  cases.push_back({"names count -> 1/", "name2.dat", 1, "1/",
                   {said(res::kIdsOldNameCountByLength, {1, 0})}, {}, ""});
  for (std::size_t k = 0; k + 1 < eriks.size(); ++k)
    for (const std::int32_t other : {2, 3, 6})
      cases.push_back({"Erik's block " + std::to_string(k) + " leads to individual " +
                           std::to_string(other) + "'s first block",
                       "notes2.dat", eriks[k] * 256LL, u16(chains[static_cast<std::size_t>(other)][0]),
                       {said(res::kIdsOldNotesLeadIntoFirst, {1, other})}, {1, other},
                       Unnamed(res::kIdsOldNotesUnnamed)});
  cases.push_back({"Erik's first block skips one", "notes2.dat", eriks[0] * 256LL, u16(eriks[2]),
                   {said(res::kIdsOldNotesSkippedTaken, {1, 1})}, {1}, ""});
  cases.push_back({"Erik's first block skips two", "notes2.dat", eriks[0] * 256LL, u16(eriks[3]),
                   {said(res::kIdsOldNotesSkippedTaken, {1, 2})}, {1}, ""});
  cases.push_back({"Erik's second block skips one", "notes2.dat", eriks[1] * 256LL, u16(eriks[3]),
                   {said(res::kIdsOldNotesSkippedTaken, {1, 1})}, {1}, ""});
  cases.push_back({"Erik names his second block first", "indiv2.dat", 1 * 92 + 90, u16(eriks[1]),
                   {said(res::kIdsOldNotesSkippedTaken, {1, 1})}, {1}, ""});
  // With no deleted individual, no free chain can begin in Nils's notes.
  cases.push_back({"the free chain's head names Nils's first block", "notes2.dat",
                   static_cast<long long>(orv2::kHeaderDeletedAt), std::to_string(chains[5][0]),
                   {said(res::kIdsOldNotesFreeHeadDamaged, {5, chains[5][0]})}, {5},
                   said(res::kIdsOldNotesFreeHeadChoice, {5})});
  // Nils is the youngest, Olof the middle, Åsa the oldest child.
  for (const std::int32_t child : {5, 4, 3})
    cases.push_back({"individual " + std::to_string(child) + " names no parents", "indiv2.dat",
                     child * 92LL + 78, u16(0), {said(res::kIdsOldChildFound, {child, 1})},
                     {child}, said(res::kIdsOldChildLeftOut, {1, child})});
  // A chain of children that runs on into the marriage's own husband, or into
  // the wife of its son: neither becomes a child of it.
  for (const std::int32_t spouse : {1, 6})
    cases.push_back({"Åsa's older sibling is individual " + std::to_string(spouse), "indiv2.dat",
                     3 * 92LL + 74, u16(spouse),
                     {said(res::kIdsOldChildLeftOutNoParents, {1, spouse})}, {spouse},
                     said(res::kIdsOldChildFound, {spouse, 1})});

  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.what == "names count -> 1/") {
      const std::string names = ReadAll(oldDir + "name2.dat");
      c.told[0] = said(res::kIdsOldNameCountByLength,
                       {1, static_cast<std::int64_t>(names.size() / 21 - 1)});
    }
    const int result = ConvertDamaged(oldDir, c.file, c.at, c.bytes);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
    const std::vector<std::string> converted = DescribeNamed();
    DbCloseCurrent();
    EXPECT_EQ(converted, intact);
    EXPECT_EQ(boxes.Calls().size(), 1u);
    if (boxes.Calls().empty()) continue;
    const std::string& text = boxes.Calls()[0].text;
    for (const std::string& t : c.told) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    for (const std::int32_t n : c.named) EXPECT_TRUE(NamesRecord(text, false, n)) << n << "\n" << text;
    if (!c.untrue.empty()) {
      EXPECT_EQ(text.find(c.untrue), std::string::npos) << text;
    }
  }
}

namespace {

// The open family's sources: title, text and items ("kind file" each).
struct SourceSeen {
  std::string title, text, items;
};
std::vector<SourceSeen> SourcesOfFamily() {
  std::vector<SourceSeen> out;
  for (std::int32_t n = 1; n <= DbGetRecordCount(db::kSource); ++n) {
    CSourceRecord s;
    if (DbGetRecord(n, db::kSource, &s) != 1) continue;
    SourceSeen seen{s.title, s.actualText, ""};
    const CMultimediaList items = DbGetOwnerMultimedia(n, db::kSource);
    for (const CMultimediaItem* item = items.get(); item; item = item->next.get())
      seen.items += std::string(seen.items.empty() ? "" : " ") + item->kind + " " +
                    item->GetFileName();
    out.push_back(seen);
  }
  return out;
}

}  // namespace

// Notes and pictures whose owner one damaged byte took away, and a picture
// whose kind letter is damaged: nothing the old family holds is dropped.
// Items that their entries still lead to stay with their owner, read as
// what their entries are; notes and items that no individual is given are
// kept in one source that the summary names.
TEST_F(Orv2LinksTest, NotesAndPicturesThatNobodyIsGivenAreKeptWhereTheSummarySays) {
  ScopedCodePage page(plat::kCodePageWestern);
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer w;
  const auto photo = [](const char* file, std::uint16_t width) {
    oldfamily::Media m;
    m.texts[0] = file;
    m.texts[1] = std::string("Bild av ") + file;
    m.width = width;
    return m;
  };
  auto otto = Person("Otto", 'M', {"Otto byggde kvarnen i Färila."});
  otto.media = {photo("otto1.jpg", 640), photo("otto2.jpg", 320), photo("otto3.jpg", 200)};
  w.Add(otto);
  auto asa = Person("\xC5sa", 'F', {"\xC5sa h\xF6ll bin vid Ljusnan."});
  asa.media = {photo("asa.jpg", 100)};
  w.Add(asa);
  // Without notes: Åsa's emptied notes field could as well be his.
  w.Add(Person("Nils", 'M'));
  w.Write(oldDir);
  for (const char* file : {"otto1.jpg", "otto2.jpg", "otto3.jpg", "asa.jpg"})
    WriteAll(oldDir + file, "image");
  ASSERT_EQ(Convert(oldDir, dir.Path() + "intact.orv"), 1);
  ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
  std::vector<std::vector<std::string>> intact(3);
  ASSERT_EQ(DbOpen(dir.Path() + "intact.orv", CFamilyDatabase::kCurrentFormat), 1);
  for (std::int32_t n = 1; n <= 2; ++n) intact[static_cast<std::size_t>(n)] = ItemsOf(n);
  EXPECT_TRUE(SourcesOfFamily().empty());
  DbCloseCurrent();
  ASSERT_EQ(intact[1], (std::vector<std::string>{"P old/otto1.jpg 640", "P old/otto2.jpg 320",
                                                 "P old/otto3.jpg 200"}));
  std::uint32_t ottosFirst = 0, asasFirst = 0;
  {
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    ottosFirst = orv2::MultimediaOffsetOf(source, 1);
    asasFirst = orv2::MultimediaOffsetOf(source, 2);
    CurrentDatabase = saved;
    source.Close();
  }
  const auto said = [](unsigned id, const char* a, const char* b) {
    return FormatInsertsAndArgs(res::LoadString(id), {a, b}, {});
  };
  const auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  };
  const char* const asasNotes = "bin vid Ljusnan.";
  const struct {
    std::string what;
    const char* file;
    long long at;
    std::string bytes;
    std::vector<std::string> items1, items2;  // Otto's and Åsa's items afterwards
    bool kept;                                // a source keeps what nobody is given
    const char* keptText;                     // words of its text
    const char* keptItems;
    std::string told;
  } cases[] = {
      {"Otto's first picture lettered S", "multim2.dat", ottosFirst + 17LL, "S", intact[1],
       intact[2], false, "", "", said(res::kIdsOldMediaKindRead, "1", "1")},
      {"Otto's first picture lettered X", "multim2.dat", ottosFirst + 17LL, "X", intact[1],
       intact[2], false, "", "", said(res::kIdsOldMediaKindRead, "1", "1")},
      {"Åsa's notes pointer emptied", "indiv2.dat", 2 * 92 + 90, std::string(2, '\0'), intact[1],
       intact[2], true, asasNotes, "", said(res::kIdsOldNotesOwnerUnclear, "1", "2 and 3")},
      {"Åsa's picture offset emptied", "indivex2.dat", 1 * 8, std::string(4, '\0'), intact[1],
       {}, true, "", "P old/asa.jpg", said(res::kIdsOldMediaUnnamed, "1", "")},
      {"Åsa names Otto's pictures", "indivex2.dat", 1 * 8, u32(ottosFirst), {}, {}, true, "",
       "P old/asa.jpg P old/otto1.jpg P old/otto2.jpg P old/otto3.jpg",
       said(res::kIdsOldMediaShared, "1", "2")},
  };
  ASSERT_NE(asasFirst, 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = ConvertDamaged(oldDir, c.file, c.at, c.bytes);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(ItemsOf(1), c.items1);
    EXPECT_EQ(ItemsOf(2), c.items2);
    const std::vector<SourceSeen> sources = SourcesOfFamily();
    DbCloseCurrent();
    EXPECT_EQ(sources.size(), c.kept ? 1u : 0u);
    if (c.kept && sources.size() == 1) {
      EXPECT_EQ(sources[0].title, res::LoadString(res::kIdsOldStrayTitle));
      if (*c.keptText) {
        EXPECT_NE(sources[0].text.find(c.keptText), std::string::npos) << sources[0].text;
      } else {
        EXPECT_EQ(sources[0].text, "");
      }
      EXPECT_EQ(sources[0].items, c.keptItems);
    }
    EXPECT_EQ(boxes.Calls().size(), 1u);
    if (boxes.Calls().empty()) continue;
    EXPECT_NE(boxes.Calls()[0].text.find(c.told), std::string::npos) << boxes.Calls()[0].text;
  }
}

// One individual's notes field damaged: it names a block past the end of
// the notes file, the middle of another's notes, or nothing. His own notes
// are then named by nobody, begin one byte away from what the field names,
// and go back to him, the summary naming him; the other keeps his notes
// whole. Where two individuals could own them (two fields naming one first
// block), they are kept in the source of what nobody is given, and the
// summary names both.
TEST_F(Orv2LinksTest, NotesThatADamagedNotesFieldLostGoBackToTheOneItFits) {
  const std::string oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  oldfamily::Writer family = WitnessFamily();
  family.people[4].notes = {"Olof byggde båtar vid Ljusnan."};  // everyone has notes
  family.Write(oldDir);
  const auto portrait = [] {
    std::vector<std::string> lines = DescribeNamed();
    for (const SourceSeen& s : SourcesOfFamily()) lines.push_back("source | " + s.text);
    return lines;
  };
  std::vector<std::string> intact;
  ConvertIntact(oldDir, portrait, intact);
  if (HasFatalFailure()) return;
  std::vector<std::vector<std::int32_t>> chains;
  std::int32_t blocks = 0;
  ASSERT_TRUE(StoredNoteChains(oldDir, 6, chains, blocks));
  ASSERT_EQ(chains[1].size(), 4u);  // Erik's
  ASSERT_EQ(chains[2].size(), 2u);  // Maria's
  const auto head = [&](std::int32_t r) { return chains[static_cast<std::size_t>(r)][0]; };
  const auto said = [](unsigned id, const std::string& a, const std::string& b) {
    return FormatInsertsAndArgs(res::LoadString(id), {a, b}, {});
  };
  const auto back = [&](std::int32_t r) {
    return said(res::kIdsOldNotesGivenBack, std::to_string(r),
                std::to_string(chains[static_cast<std::size_t>(r)].size()));
  };
  const struct {
    std::string what;
    std::int32_t individual, value;
    bool same;                       // the family converts as the intact one does
    std::vector<std::string> told;   // texts the summary holds
    std::string untrue;              // a text it must not hold
    const char* kept;                // words of the source of what nobody is given
  } cases[] = {
      {"Maria's field past the end by its low byte", 2, (head(2) & 0xFF00) | 0xFF, true,
       {back(2)}, said(res::kIdsOldNotesUnnamed, "2", ""), ""},
      {"Maria's field past the end by its high byte", 2, head(2) + 0x100, true, {back(2)}, "", ""},
      {"Maria's field on Erik's second block", 2, chains[1][1], true,
       {back(2), said(res::kIdsOldNotesInside, "2", "1")},
       said(res::kIdsOldNotesLeadIntoFirst, "1", "2"), ""},
      {"Erik's field on Maria's second block", 1, chains[2][1], true,
       {back(1), said(res::kIdsOldNotesInside, "1", "2")},
       said(res::kIdsOldNotesLeadIntoFirst, "2", "1"), ""},
      {"Åsa's field on Erik's third block", 3, chains[1][2], true, {back(3)},
       said(res::kIdsOldNotesLeadIntoFirst, "1", "3"), ""},
      {"Karin's field on Erik's last block", 6, chains[1][3], true, {back(6)},
       said(res::kIdsOldNotesLeadIntoFirst, "1", "6"), ""},
      {"Olof's field emptied, he alone without notes", 4, 0, true, {back(4)}, "", ""},
      {"Nils's field on Karin's first block", 5, head(6), false,
       {said(res::kIdsOldNotesOwnerUnclear, "1", "5 and 6")}, back(5), "Nils died young."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.value == 0 || c.value > blocks || c.value != head(c.individual));
    const std::string bytes{static_cast<char>(c.value & 0xFF), static_cast<char>(c.value >> 8)};
    ASSERT_EQ(ConvertDamaged(oldDir, orv2::kIndivFile,
                             c.individual * static_cast<long long>(orv2::kIndivSize) +
                                 static_cast<long long>(orv2::indiv::kNotes),
                             bytes),
              1);
    ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
    const std::vector<std::string> converted = portrait();
    const std::vector<SourceSeen> sources = SourcesOfFamily();
    DbCloseCurrent();
    if (c.same) {
      EXPECT_EQ(converted, intact);
    } else {
      EXPECT_NE(converted, intact);
    }
    if (*c.kept) {
      ASSERT_EQ(sources.size(), 1u);
      EXPECT_NE(sources[0].text.find(c.kept), std::string::npos) << sources[0].text;
    }
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const std::string& text = boxes.Calls()[0].text;
    for (const std::string& t : c.told) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    EXPECT_TRUE(NamesRecord(text, false, c.individual)) << text;
    if (!c.untrue.empty()) {
      EXPECT_EQ(text.find(c.untrue), std::string::npos) << text;
    }
  }
}

namespace {

// Whether line is the summary line of string id; args[k] then holds what
// fills its k-th insert.
bool Fills(const std::string& line, unsigned id, std::vector<std::string>& args) {
  const std::string form = res::LoadString(id);
  std::string pattern;
  std::vector<int> order;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '%' && i + 1 < form.size() &&
        std::isdigit(static_cast<unsigned char>(form[i + 1]))) {
      order.push_back(form[++i] - '0');
      if (form.compare(i + 1, 4, "!ld!") == 0) i += 4;
      pattern += "(.+?)";
      continue;
    }
    if (std::string("\\^$.|?*+()[]{}").find(form[i]) != std::string::npos) pattern += '\\';
    pattern += form[i];
  }
  std::smatch match;
  if (!std::regex_match(line, match, std::regex(pattern))) return false;
  args.assign(10, std::string());
  for (std::size_t k = 0; k < order.size(); ++k)
    args[static_cast<std::size_t>(order[k])] = match[k + 1].str();
  return true;
}

// Whether a summary line is about the given aspect of an individual it
// names (notes, pictures, sex, name), or about his whole record.
bool Concerns(const std::string& line, const std::string& aspect) {
  std::vector<std::string> args;
  for (const unsigned whole : {res::kIdsOldIndividualDamaged, res::kIdsOldIndividualMarkKept,
                               res::kIdsOldIndividualChainKept})
    if (Fills(line, whole, args)) return true;
  if (aspect == "notes") return line.find("note") != std::string::npos;
  if (aspect == "pictures") return line.find("multimedia") != std::string::npos;
  if (aspect == "sex") return line.find("sex") != std::string::npos;
  return true;
}

// Whether a summary line tells the given aspect of individual n as certain:
// his notes or items given back, kept or read as his, his sex taken from
// his marriages.
bool CallsCertain(const std::string& line, std::int32_t n, const std::string& aspect) {
  const struct {
    unsigned id;
    int who;  // the insert that names the individual
    const char* aspect;
  } certain[] = {
      {res::kIdsOldNotesLeadIntoFirst, 2, "notes"},  {res::kIdsOldNotesGivenBack, 1, "notes"},
      {res::kIdsOldNotesRestTaken, 1, "notes"},      {res::kIdsOldNotesSkippedTaken, 1, "notes"},
      {res::kIdsOldNotesFreeHeadDamaged, 1, "notes"}, {res::kIdsOldNotesCutInFileOrder, 2, "notes"},
      {res::kIdsOldMediaRunInto, 2, "pictures"},     {res::kIdsOldMediaMarkKept, 1, "pictures"},
      {res::kIdsOldMediaKindRead, 1, "pictures"},
      {res::kIdsOldSexByHusband, 1, "sex"},          {res::kIdsOldSexByWife, 1, "sex"},
      {res::kIdsOldSexLetterByHusband, 1, "sex"},    {res::kIdsOldSexLetterByWife, 1, "sex"},
  };
  std::vector<std::string> args;
  for (const auto& c : certain)
    if (aspect == c.aspect && Fills(line, c.id, args) &&
        args[static_cast<std::size_t>(c.who)] == std::to_string(n))
      return true;
  return false;
}

// The byte walk over the old format's witnesses: WitnessFamily with two
// pictures of Erik's, every byte of every field that the reader's own
// description of the old format lists (headers with their free chain
// heads, pointers, deleted chain links, marks, note block links,
// multimedia offsets and entries), set to other values; each conversion
// compared, individual by individual (names, sex, places, notes, links,
// pictures) and source by source, with the intact one. A difference is
// told only where, for each individual whose own notes, pictures, names or
// sex differ, a line of the summary names him and is about that aspect,
// and no line calls it certain (or, where only links differ, one
// individual or marriage involved is named), and the source of what nobody
// is given is named where a source differs; else it is a fault, except
// where the byte is the data itself (a name pointer, or a sex or status
// letter for another that is not the deleted mark and that nothing else
// contradicts: a husband's or wife's sex letter his marriages contradict).
class Orv2WitnessWalk : public Orv2LinksTest {
 protected:
  // The walks compare what the files hold, not what reaches the disk: their
  // thousands of conversions are not made to wait for it.
  plat::FakeDiskSync noSync;
  plat::ScopedDiskSync unsynced{&noSync};

  struct Field {
    std::string group;
    std::string file;
    std::size_t at, size;
    bool data = false;  // a name pointer or a letter that nothing else contradicts
    bool name = false;  // a name pointer
    std::int32_t individual = 0;  // the individual whose record holds it
  };
  struct Count {
    long runs = 0, same = 0, told = 0, wrong = 0, silent = 0, data = 0;
    long lost = 0;  // runs in which some text or picture reached no record
  };

  // The open family as lines, each about one aspect: an individual's sex,
  // notes, pictures, name or links, a marriage, a source.
  static std::vector<std::string> Portrait() {
    std::vector<std::string> lines;
    for (const std::string& line : DescribeWhole()) {
      if (line.rfind("pictures of ", 0) == 0 || line.rfind("marriage ", 0) == 0) {
        lines.push_back(line);
        continue;
      }
      const std::size_t open = line.find(" ("), bar = line.find(" | ");
      const std::string who = line.substr(0, open);
      lines.push_back("sex of " + who + ": " + line.substr(open + 2, 1));
      lines.push_back("notes of " + who + ": " + line.substr(bar + 3));
      lines.push_back(who + " links:" + line.substr(open + 4, bar - open - 4));
    }
    for (const std::string& line : DescribeNamed())
      if (line.rfind("name ", 0) == 0) lines.push_back(line);
    for (const SourceSeen& s : SourcesOfFamily())
      lines.push_back("source " + s.title + " | " + s.text + " | " + s.items);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // The individuals (by given name) a line of Portrait() is about, and
  // which aspect of theirs: "notes", "pictures", "sex", "name" (their own
  // data) or "links"; none for a source's line.
  static std::vector<std::string> About(const std::string& line, std::string& aspect) {
    aspect = "links";
    if (line.rfind("source ", 0) == 0) return {};
    for (const char* own : {"notes", "pictures", "sex"}) {
      const std::string prefix = std::string(own) + " of ";
      if (line.rfind(prefix, 0) == 0) {
        aspect = own;
        return {line.substr(prefix.size(), line.find(':') - prefix.size())};
      }
    }
    if (line.rfind("name ", 0) == 0) {
      aspect = "name";
      const std::size_t from = line.find(" / ") + 3;
      return {line.substr(from, line.find(" born") - from)};
    }
    if (line.rfind("marriage ", 0) == 0) {
      const std::size_t plus = line.find('+'), blank = line.find(' ', plus);
      return {line.substr(9, plus - 9), line.substr(plus + 1, blank - plus - 1)};
    }
    return {line.substr(0, line.find(" links:"))};
  }

  // Writes the family into old/ (Erik's and Maria's notes by turns where
  // byTurns) and returns the fields the reader describes.
  std::vector<Field> Prepare(bool byTurns = false) {
    oldfamily::Writer w = WitnessFamily();
    if (byTurns) w.interleavedNotes = {{1, 2}};
    oldfamily::Media picture, sound;
    picture.texts[0] = "erik.jpg";
    picture.width = 400;
    sound.kind = 'S';
    sound.texts[0] = "erik.wav";
    w.people[1].media = {picture, sound};
    return PrepareFamily(w, {"erik.jpg", "erik.wav"});
  }

  // Writes family w into old/ with the item files named and returns the
  // fields the reader describes.
  std::vector<Field> PrepareFamily(oldfamily::Writer& w, const std::vector<const char*>& files) {
    oldDir = dir.Path() + "old/";
    fs::create_directories(oldDir);
    w.Write(oldDir);
    for (const char* file : files) WriteAll(oldDir + file, "clip");
    numbers.clear();
    for (std::size_t r = 1; r < w.people.size(); ++r)
      numbers[w.people[r].given[0]] = static_cast<std::int32_t>(r);
    // A husband's or wife's sex letter is no data alone: his marriages tell it.
    std::set<std::int32_t> married;
    for (const oldfamily::Marriage& m : w.marriages)
      if (!m.deleted) married.insert({m.husband, m.wife});
    std::vector<Field> fields;
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    EXPECT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    for (const orv2::LinkField& f : orv2::LinkFields(source)) {
      const std::int32_t individual = f.owner == 'i' ? f.record : 0;
      const bool spousesSex = f.letter && individual != 0 && married.count(individual) != 0;
      fields.push_back({f.what, f.file, static_cast<std::size_t>(f.at), f.size,
                        f.nameEntry || (f.letter && !spousesSex), f.nameEntry, individual});
    }
    CurrentDatabase = saved;
    source.Close();
    return fields;
  }

  // Text without its blanks and line ends.
  static std::string Bare(const std::string& text) {
    std::string out;
    for (const char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
  }

  // Where a line of the live individuals' notes in the old family in oldDir
  // runs on from one note block into the next: its text in the first block
  // and in the second, blanks aside. A conversion that cuts notes between
  // those blocks splits the line there.
  struct BlockBreak {
    std::string before, after;
  };
  std::vector<BlockBreak> LinesOverBlockBreaks() {
    std::vector<BlockBreak> breaks;
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    EXPECT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    // A block's text as the new family stores notes and reads them back.
    const auto stored = [&](std::int32_t block) {
      return AnselToAnsi(AnsiToAnsel(orv2::NotesOfBlocks(source, {block})));
    };
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual); ++r) {
      if (DbIsRecordDeleted(db::kIndividual, r) != 0) continue;
      const std::vector<std::int32_t> chain =
          orv2::NoteBlockChain(source, orv2::RawNoteBlock(source, r));
      for (std::size_t k = 1; k < chain.size(); ++k) {
        if (orv2::NoteBlockPadded(source, chain[k - 1])) continue;
        const std::string first = stored(chain[k - 1]), second = stored(chain[k]);
        const std::size_t lastLine = first.find_last_of('\n', first.find_last_not_of("\r\n"));
        BlockBreak b{Bare(first.substr(lastLine == std::string::npos ? 0 : lastLine + 1)),
                     Bare(second.substr(0, second.find('\n')))};
        if (!b.before.empty() && !b.after.empty()) breaks.push_back(std::move(b));
      }
    }
    CurrentDatabase = saved;
    source.Close();
    return breaks;
  }

  // Whether a line of some individual's notes or a picture of the intact
  // portrait is nowhere in the converted one, neither with an individual
  // nor in a source: each line whole, blanks aside, or split only where it
  // runs on from one note block into the next (one of breaks), each part
  // whole.
  static bool Lost(const std::vector<std::string>& intact,
                   const std::vector<std::string>& converted,
                   const std::vector<BlockBreak>& breaks) {
    std::string all;
    for (const std::string& line : converted) all += Bare(line) + '\n';
    const auto kept = [&](const std::string& piece) {
      if (all.find(piece) != std::string::npos) return true;
      std::set<std::size_t> cuts = {0, piece.size()};
      for (const BlockBreak& b : breaks) {
        const std::string across = b.before + b.after;
        for (std::size_t at = piece.find(across); at != std::string::npos;
             at = piece.find(across, at + 1))
          cuts.insert(at + b.before.size());
      }
      if (cuts.size() == 2) return false;
      for (auto cut = cuts.begin(); std::next(cut) != cuts.end(); ++cut)
        if (all.find(piece.substr(*cut, *std::next(cut) - *cut)) == std::string::npos) return false;
      return true;
    };
    for (const std::string& line : intact) {
      const bool notes = line.rfind("notes of ", 0) == 0;
      if (!notes && line.rfind("pictures of ", 0) != 0) continue;
      const char end = notes ? '\n' : ' ';
      std::size_t from = line.find(':') + 1;
      for (std::size_t to; from < line.size(); from = to + 1) {
        to = line.find(end, from);
        if (to == std::string::npos) to = line.size();
        const std::string piece = Bare(line.substr(from, to - from));
        if (!piece.empty() && !kept(piece)) return true;
      }
    }
    return false;
  }

  static std::string ValueClass(unsigned char was, unsigned char now) {
    if (now == 0) return "0";
    if (now == ((was + 1) & 0xFF) || now == ((was - 1) & 0xFF)) return "+-1";
    if (now == 0xFF) return "FF";
    if (now >= '0' && now <= '9') return "digit";
    if ((now >= 'A' && now <= 'Z') || (now >= 'a' && now <= 'z')) return "letter";
    return "other";
  }

  // Whether the summary text tells the difference between the intact and
  // the converted portrait rightly. Each individual whose own notes,
  // pictures, sex or name differ is named in a line about that aspect (or
  // about his whole record), and no line calls that aspect of his certain:
  // what the file cannot tell is told as a choice or names every candidate.
  // Where only links differ, one individual or marriage involved is named;
  // where a source differs, the source of what nobody is given. An
  // individual whose name the damage changed is the one whose record holds
  // the damaged field.
  bool ToldRightly(const std::vector<std::string>& intact,
                   const std::vector<std::string>& converted, const std::string& text,
                   std::int32_t damaged, std::string& why) const {
    std::map<std::string, std::set<std::string>> ownDiff;
    std::set<std::string> linkDiff;
    bool sourceDiff = false;
    const auto note = [&](const std::vector<std::string>& from,
                          const std::vector<std::string>& to) {
      for (const std::string& line : from) {
        if (std::find(to.begin(), to.end(), line) != to.end()) continue;
        std::string aspect;
        const std::vector<std::string> who = About(line, aspect);
        if (who.empty()) sourceDiff = true;
        for (const std::string& w : who) {
          if (aspect == "links")
            linkDiff.insert(w);
          else
            ownDiff[w].insert(aspect);
        }
      }
    };
    note(converted, intact);
    note(intact, converted);
    const auto number = [&](const std::string& who) {
      const auto it = numbers.find(who);
      return it != numbers.end() ? it->second : damaged;
    };
    const std::vector<std::string> lines = SummaryLines(text);
    for (const auto& [who, aspects] : ownDiff) {
      const std::int32_t n = number(who);
      for (const std::string& aspect : aspects) {
        bool told = false;
        for (const std::string& line : lines) {
          if (!NamesRecord(line, false, n) || !Concerns(line, aspect)) continue;
          if (CallsCertain(line, n, aspect)) {
            why = "the " + aspect + " of individual " + who + " are called certain: " + line;
            return false;
          }
          told = true;
        }
        if (!told) {
          why = "no line tells the " + aspect + " of individual " + who;
          return false;
        }
      }
    }
    if (ownDiff.empty() && !linkDiff.empty() &&
        std::none_of(linkDiff.begin(), linkDiff.end(),
                     [&](const std::string& who) { return NamesRecord(text, false, number(who)); }) &&
        text.find("arriage ") == std::string::npos) {
      why = "no individual or marriage whose links differ is named";
      return false;
    }
    if (sourceDiff && text.find(res::LoadString(res::kIdsOldStrayTitle)) == std::string::npos) {
      why = "the source of what nobody is given is not named";
      return false;
    }
    return true;
  }

  // Walks the bytes of every shard-th field (of shards) with the values
  // valuesOf gives for the byte's intact value; prints the counts by field
  // and by field and value class.
  void Walk(const std::vector<Field>& fields, std::vector<int> (*valuesOf)(int was), int shard,
            int shards) {
    std::vector<std::string> intact;
    ConvertIntact(oldDir, Portrait, intact);
    if (HasFatalFailure()) return;
    const std::vector<BlockBreak> breaks = LinesOverBlockBreaks();
    std::map<std::string, Count> counts, byClass;
    std::map<std::string, std::string> originals;
    int n = 0;
    for (const Field& f : fields) {
      if (n++ % shards != shard) continue;
      std::string& original = originals[f.file];
      if (original.empty()) original = ReadAll(oldDir + f.file);
      for (std::size_t byte = 0; byte < f.size; ++byte) {
        const std::size_t at = f.at + byte;
        const auto was = static_cast<unsigned char>(original[at]);
        for (const int value : valuesOf(was)) {
          const auto now = static_cast<unsigned char>(value);
          if (now == was) continue;
          std::string changed = original;
          changed[at] = static_cast<char>(now);
          SCOPED_TRACE(f.group + " at " + std::to_string(at) + " = " + std::to_string(now));
          std::vector<std::string> converted;
          const int result = ConvertChanged(oldDir, f.file, changed, original, Portrait, converted);
          Count& count = counts[f.group];
          Count& inClass = byClass[f.group + " / " + ValueClass(was, now)];
          const auto add = [&](long Count::*what) {
            ++(count.*what);
            ++(inClass.*what);
          };
          add(&Count::runs);
          // The row of a run that loses, tells wrongly or is silent, to run it again.
          const std::string row = f.group + " / " + ValueClass(was, now) + ": " + f.file + " at " +
                                  std::to_string(at) + " = " + std::to_string(now);
          if (result == 1 && Lost(intact, converted, breaks)) {
            add(&Count::lost);
            std::printf("LOST %s\n", row.c_str());
          }
          if (result == 1 && converted == intact) {
            add(&Count::same);
            continue;
          }
          if (result == -1 && orv2::DeleteChainDamaged(source)) {
            add(&Count::told);
            continue;
          }
          std::string diff;
          for (const std::string& line : converted)
            if (std::find(intact.begin(), intact.end(), line) == intact.end()) diff += line + "\n";
          if (boxes.Calls().empty()) {
            if (f.data && (f.name || now != 'D')) {
              add(&Count::data);
              continue;
            }
            add(&Count::silent);
            std::printf("SILENT %s\n", row.c_str());
            ADD_FAILURE() << "another family, silently:\n" << diff;
            continue;
          }
          std::string why;
          if (result == 1 &&
              ToldRightly(intact, converted, boxes.Calls().back().text, f.individual, why)) {
            add(&Count::told);
            continue;
          }
          if (f.data && (f.name || now != 'D')) {
            add(&Count::data);
            continue;
          }
          add(&Count::wrong);
          std::printf("TOLD WRONGLY %s\n", row.c_str());
          ADD_FAILURE() << "another family, told wrongly (" << why << "):\n"
                        << diff << boxes.Calls().back().text;
        }
      }
    }
    const auto print = [](const std::string& group, const Count& c) {
      std::printf(
          "%-44s runs %6ld  same %6ld  told %6ld  told wrongly %5ld  silent %5ld  data %5ld  "
          "lost %5ld\n",
          group.c_str(), c.runs, c.same, c.told, c.wrong, c.silent, c.data, c.lost);
    };
    Count total;
    for (const auto& [group, c] : counts) {
      print(group, c);
      total.runs += c.runs;
      total.same += c.same;
      total.told += c.told;
      total.wrong += c.wrong;
      total.silent += c.silent;
      total.data += c.data;
      total.lost += c.lost;
    }
    print("all", total);
    for (const auto& [group, c] : byClass) print(group, c);
  }

  std::map<std::string, std::int32_t> numbers;  // individuals by given name
  std::string oldDir;
};

std::vector<int> EveryValue(int) {
  std::vector<int> all(256);
  for (int v = 0; v < 256; ++v) all[static_cast<std::size_t>(v)] = v;
  return all;
}

std::vector<int> SomeValues(int was) {
  return {0, (was + 1) & 0xFF, 0xFF};
}

// SomeValues, the sex letters and the deleted mark, and the numbers of the
// first twelve records and blocks.
std::vector<int> WiderValues(int was) {
  std::vector<int> values = {0,   (was + 1) & 0xFF, (was - 1) & 0xFF, 0xFF, 'M', 'F', 'U',
                             'D', 'm',              'f'};
  for (int v = 1; v <= 12; ++v) values.push_back(v);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

}  // namespace

// A few values of every byte but those of the name pointers, in the plain
// suite.
TEST_F(Orv2WitnessWalk, SomeValuesOfEveryWitnessByteGiveTheSameFamilyOrAreTold) {
  std::vector<Field> fields = Prepare();
  fields.erase(std::remove_if(fields.begin(), fields.end(), [](const Field& f) { return f.name; }),
               fields.end());
  Walk(fields, SomeValues, 0, 1);
}

constexpr int kWitnessWalkShards = 32;
class WholeByteWalkOfTheOldFormatsWitnesses : public Orv2WitnessWalk,
                                              public ::testing::WithParamInterface<int> {};
TEST_P(WholeByteWalkOfTheOldFormatsWitnesses, EveryValueOfEveryWitnessByte) {
  Walk(Prepare(), EveryValue, GetParam(), kWitnessWalkShards);
}
INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkOfTheOldFormatsWitnesses,
                         ::testing::Range(0, kWitnessWalkShards));

namespace {

// The bytes of v, lowest first.
std::string LittleEndian(std::uint32_t v, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
  return out;
}

// Lines of 83 characters whose fourth character is a blank: text over
// several blocks whose breaks between blocks do not tell by their letters
// where it goes on.
std::vector<std::string> Filler(const std::string& who, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line = "The " + who + "'s line " + std::to_string(i) + " tells";
    while (line.size() < 83) line += " more";
    lines.push_back(line.substr(0, 83));
  }
  return lines;
}

// Twelve individuals and six marriages, two of each deleted: Otto with two
// wives (Karl the only child of the first, Lena the oldest of the second),
// notes on most, Lena's and Paul's written by turns, the deleted Ida's notes
// kept on the notes file's free chain, Vera the one live individual without
// notes; Otto has a picture and a sound, Emil a picture.
oldfamily::Writer FreeChainFamily() {
  oldfamily::Writer w;
  w.keepFreedNotes = true;
  w.interleavedNotes = {{5, 6}};
  oldfamily::Media picture, sound, emils;
  picture.texts[0] = "otto.jpg";
  picture.width = 400;
  sound.kind = 'S';
  sound.texts[0] = "otto.wav";
  emils.texts[0] = "emil.jpg";
  auto otto = Person("Otto", 'M', Filler("Otto", 7));
  otto.media = {picture, sound};
  const auto o = w.Add(otto);
  const auto anna = w.Add(Person("Anna", 'F', {"Anna came from Ystad."}));
  const auto karl = w.Add(Person("Karl", 'M', {"Karl was a smith."}));
  const auto berta = w.Add(Person("Berta", 'F', {"Berta spun flax."}));
  const auto lena = w.Add(Person("Lena", 'F', Filler("Lena", 7)));
  const auto paul = w.Add(Person("Paul", 'M', Filler("Paul", 5)));
  auto ida = Person("Ida", 'F', Filler("Ida", 4));
  ida.deleted = true;
  w.Add(ida);
  auto emil = Person("Emil", 'M', {"Emil left for America."});
  emil.media = {emils};
  const auto e = w.Add(emil);
  const auto hans = w.Add(Person("Hans", 'M', {"Hans kept the mill."}));
  const auto vera = w.Add(Person("Vera", 'F'));
  const auto nils = w.Add(Person("Nils", 'M', {"Nils died young."}));
  auto greta = Person("Greta", 'F');
  greta.deleted = true;
  w.Add(greta);
  oldfamily::Marriage m, deleted;
  deleted.deleted = true;
  m.marriage.date = {1820, 5, 1, 2, 0};
  const auto m1 = w.Marry(o, anna, m);
  m.marriage.date = {1830, 5, 1, 2, 0};
  const auto m2 = w.Marry(o, berta, m);
  w.AddMarriage(deleted);
  m.marriage.date = {1850, 5, 1, 2, 0};
  w.Marry(e, lena, m);
  w.AddMarriage(deleted);
  m.marriage.date = {1852, 5, 1, 2, 0};
  const auto m6 = w.Marry(hans, vera, m);
  w.AddChild(m1, karl);
  w.AddChild(m2, lena);
  w.AddChild(m2, paul);
  w.AddChild(m6, nils);
  return w;
}

class Orv2OldFamilyFaults : public Orv2WitnessWalk {};

}  // namespace

// One damaged byte of an old family whose notes file keeps a deleted
// individual's text on its free chain: a notes field on the last block of
// chains written by turns, a notes field or a last next pointer on the free
// chain, the free chain's head or link damaged, the oldest or only child
// naming another marriage, a picture entry leading on into another's, a
// multimedia offset into no entry, a husband's or wife's sex letter lost
// or turned into the other. Every individual converts as in the
// intact family (names, sex, links, notes, pictures), the deleted text goes
// to no individual, and the summary says what was damaged or chosen, naming
// the individual, and nothing untrue.
TEST_F(Orv2OldFamilyFaults, OneByteGivesNoTextPictureOrChildToTheWrongRecord) {
  oldDir = dir.Path() + "old/";
  fs::create_directories(oldDir);
  FreeChainFamily().Write(oldDir);
  for (const char* file : {"otto.jpg", "otto.wav", "emil.jpg"}) WriteAll(oldDir + file, "clip");
  const auto split = [](const std::vector<std::string>& portrait, bool sources) {
    std::vector<std::string> out;
    for (const std::string& line : portrait)
      if ((line.rfind("source ", 0) == 0) == sources) out.push_back(line);
    return out;
  };
  std::vector<std::string> intact;
  ConvertIntact(oldDir, Portrait, intact);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(split(intact, true).empty());
  std::vector<std::vector<std::int32_t>> chains;
  std::int32_t blocks = 0;
  ASSERT_TRUE(StoredNoteChains(oldDir, 12, chains, blocks));
  std::vector<std::int32_t> freeChain;
  std::uint32_t emilsEntry = 0, ottosPicture = 0, ottosSound = 0;
  {
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    freeChain = orv2::NoteBlockChain(source, orv2::FreeNoteBlocks(source));
    emilsEntry = orv2::MultimediaOffsetOf(source, 8);
    orv2::MultimediaEntry first;
    ottosPicture = orv2::MultimediaOffsetOf(source, 1);
    ASSERT_TRUE(orv2::ReadMultimediaEntry(source, ottosPicture, first));
    ottosSound = first.next;
    CurrentDatabase = saved;
    source.Close();
  }
  // Lena's and Paul's chains by turns, Lena's last block not right after
  // the one before it; the free chain holds Ida's two blocks.
  const std::vector<std::int32_t>& lenas = chains[5];
  ASSERT_EQ(lenas.size(), 3u);
  ASSERT_EQ(chains[6].size(), 2u);
  ASSERT_EQ(lenas[1], chains[6][0] + 1);
  ASSERT_EQ(lenas[2], chains[6][1] + 1);
  ASSERT_EQ(chains[1].size(), 3u);
  ASSERT_EQ(freeChain.size(), 2u);
  ASSERT_TRUE(chains[10].empty());
  // Emil's only block and the free chain's head are one digit each: the
  // header's head set onto Emil's block is one byte.
  ASSERT_EQ(chains[8].size(), 1u);
  ASSERT_LT(chains[8][0], 10);
  ASSERT_LT(freeChain[0], 10);
  ASSERT_NE(emilsEntry, 0u);
  ASSERT_NE(ottosSound, 0u);

  const auto said = [](unsigned id, std::vector<std::string> args) {
    while (args.size() < 3) args.emplace_back();
    return FormatInsertsAndArgs(res::LoadString(id), {args[0], args[1], args[2]}, {});
  };
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  const auto u16 = [](std::int32_t v) { return LittleEndian(static_cast<std::uint32_t>(v), 2); };
  const auto u32 = [](std::uint32_t v) { return LittleEndian(v, 4); };
  const auto notesField = [](std::int32_t r) { return r * 92LL + orv2::indiv::kNotes; };
  const auto block = [](std::int32_t b) { return b * 256LL; };
  struct Patch {  // the bytes written over a file at a place
    const char* file;
    long long at;
    std::string bytes;
  };
  struct Case {
    std::string what;
    Patch patch;
    std::vector<std::string> told;    // texts the summary holds
    std::vector<std::string> untrue;  // texts it must not hold
    bool keptApart;                   // Ida's text kept in the source of what nobody is given
  };
  const std::string headText = n(freeChain[0]);
  const std::string ownerUnclear = res::LoadString(res::kIdsOldNotesOwnerUnclear);
  const std::string unclear = ownerUnclear.substr(ownerUnclear.find("could be"), 24);
  std::vector<Case> cases = {
      {"Otto's notes field on Lena's last block",
       {orv2::kIndivFile, notesField(1), u16(lenas[2])},
       {said(res::kIdsOldNotesInside, {"1", "5"}), said(res::kIdsOldNotesGivenBack, {"1", "3"})},
       {said(res::kIdsOldNotesLeadIntoFirst, {"5", "1"}),
        said(res::kIdsOldNotesRestTaken, {"5", "3"})},
       false},
      {"Anna's notes field on Lena's last block",
       {orv2::kIndivFile, notesField(2), u16(lenas[2])},
       {said(res::kIdsOldNotesInside, {"2", "5"}), said(res::kIdsOldNotesGivenBack, {"2", "1"})},
       {said(res::kIdsOldNotesLeadIntoFirst, {"5", "2"})},
       false},
      {"Vera's empty notes field on the free chain's head",
       {orv2::kIndivFile, notesField(10), u16(freeChain[0])},
       {said(res::kIdsOldNotesFreeHeadChoice, {"10"})},
       {},
       false},
      {"Vera's empty notes field on the free chain's second block",
       {orv2::kIndivFile, notesField(10), u16(freeChain[1])},
       {said(res::kIdsOldNotesOnFreeChain, {"10"})},
       {},
       false},
      {"Anna's notes field on the free chain's head",
       {orv2::kIndivFile, notesField(2), u16(freeChain[0])},
       {said(res::kIdsOldNotesFreeHeadChoice, {"2"}), said(res::kIdsOldNotesGivenBack, {"2", "1"})},
       {unclear},
       false},
      {"Hans's last next pointer on the free chain's head",
       {orv2::kNotesFile, block(chains[9][0]), u16(freeChain[0])},
       {said(res::kIdsOldNotesIntoFreeChain, {"9"})},
       {},
       false},
      {"Otto's last next pointer on the free chain's second block",
       {orv2::kNotesFile, block(chains[1][2]), u16(freeChain[1])},
       {said(res::kIdsOldNotesIntoFreeChain, {"1"})},
       {},
       false},
      {"the header's free chain head emptied",
       {orv2::kNotesFile, orv2::kHeaderDeletedAt, std::string(headText.size(), ' ')},
       {said(res::kIdsOldNotesFreedOrOwn, {"2", "10"})},
       {said(res::kIdsOldNotesGivenBack, {"10", "2"})},
       true},
      {"the header's free chain head on its second block",
       {orv2::kNotesFile, orv2::kHeaderDeletedAt, n(freeChain[1])},
       {},
       {},
       false},
      // Emil's field and the header both name his block: either could be
      // the damaged one, so he keeps his notes and Ida's are kept apart.
      {"the header's free chain head on Emil's only block",
       {orv2::kNotesFile, orv2::kHeaderDeletedAt, n(chains[8][0])},
       {said(res::kIdsOldNotesFreeHeadOrField, {"8", n(chains[8][0]), "2"})},
       {said(res::kIdsOldNotesGivenBack, {"8", "2"}), said(res::kIdsOldNotesFreeHeadChoice, {"8"})},
       true},
      {"the free chain's link emptied",
       {orv2::kNotesFile, block(freeChain[0]), u16(0)},
       {said(res::kIdsOldNotesFreedOrOwn, {"1", "10"})},
       {said(res::kIdsOldNotesGivenBack, {"10", "1"})},
       true},
  };
  // The free chain's link or its last link set onto a live individual's
  // first block: his notes are his, and the deleted text goes to no one.
  for (const auto& [who, r] : std::vector<std::pair<std::string, std::int32_t>>{
           {"Otto", 1}, {"Lena", 5}, {"Emil", 8}, {"Nils", 11}}) {
    const std::vector<std::string> untrue = {said(res::kIdsOldNotesFreeHeadChoice, {n(r)}),
                                             said(res::kIdsOldNotesOnFreeChain, {n(r)})};
    cases.push_back({"the free chain's link on " + who + "'s first block",
                     {orv2::kNotesFile, block(freeChain[0]), u16(chains[r][0])},
                     {},
                     untrue,
                     false});
    cases.push_back({"the free chain's last link on " + who + "'s first block",
                     {orv2::kNotesFile, block(freeChain[1]), u16(chains[r][0])},
                     {},
                     untrue,
                     false});
  }
  // A live chain's next pointer set onto a block of the free chain, where
  // its own rest lies among the blocks nobody's notes reach: the chain's
  // link is the damaged one, and its rest goes back to it.
  for (const auto& [who, r, at] : std::vector<std::tuple<std::string, std::int32_t, std::size_t>>{
           {"Otto's first", 1, 0}, {"Otto's second", 1, 1}, {"Lena's first", 5, 0}}) {
    for (std::size_t f = 0; f < freeChain.size(); ++f)
      cases.push_back({who + " next pointer on the free chain's block " + n(f + 1),
                       {orv2::kNotesFile, block(chains[r][at]), u16(freeChain[f])},
                       {said(res::kIdsOldNotesIntoFreeChain, {n(r)})},
                       {unclear},
                       false});
  }
  cases.insert(cases.end(), {
      {"Karl, the only child, names a deleted marriage",
       {orv2::kIndivFile, 3 * 92LL + 78, u16(3)},
       {said(res::kIdsOldChildTaken, {"3", "3", "1"})},
       {said(res::kIdsOldChildLeftOut, {"1", "3"})},
       false},
      {"Karl, the only child, names his father's other marriage",
       {orv2::kIndivFile, 3 * 92LL + 78, u16(2)},
       {said(res::kIdsOldChildTaken, {"3", "2", "1"})},
       {said(res::kIdsOldChildKept, {"3", "2"})},
       false},
      {"Lena, the oldest child, names her father's other marriage",
       {orv2::kIndivFile, 5 * 92LL + 78, u16(1)},
       {said(res::kIdsOldChildTaken, {"5", "1", "2"})},
       {said(res::kIdsOldChildKept, {"5", "1"})},
       false},
      {"Nils, the only child, names a deleted marriage",
       {orv2::kIndivFile, 11 * 92LL + 78, u16(5)},
       {said(res::kIdsOldChildTaken, {"11", "5", "6"})},
       {said(res::kIdsOldChildLeftOut, {"6", "11"})},
       false},
      {"Anna's multimedia offset inside the file's header",
       {orv2::kIndivexFile, (2 - 1) * 8LL, u32(8)},
       {said(res::kIdsOldMediaNoEntry, {"2"})},
       {said(res::kIdsOldMediaMarkKept, {"2", "1"}), said(res::kIdsOldMediaKindRead, {"2", "1"})},
       false},
      {"Anna's multimedia offset inside Otto's picture",
       {orv2::kIndivexFile, (2 - 1) * 8LL, u32(50)},
       {said(res::kIdsOldMediaNoEntry, {"2"})},
       {said(res::kIdsOldMediaMarkKept, {"2", "1"}), said(res::kIdsOldMediaKindRead, {"2", "1"})},
       false},
      {"Otto's sex byte F against both his marriages",
       {orv2::kIndivFile, 1 * 92LL + orv2::indiv::kSex, "F"},
       {said(res::kIdsOldSexLetterByHusband, {"1"})},
       {},
       false},
      {"Anna's sex byte M against her marriage",
       {orv2::kIndivFile, 2 * 92LL + orv2::indiv::kSex, "M"},
       {said(res::kIdsOldSexLetterByWife, {"2"})},
       {},
       false},
      {"Otto's sound leads on into the file's header",
       {orv2::kMultimFile, ottosSound + static_cast<long long>(orv2::mm::kNext), u32(8)},
       {said(res::kIdsOldMediaNoEntry, {"1"})},
       {said(res::kIdsOldMediaMarkKept, {"1", "3"}), said(res::kIdsOldMediaKindRead, {"1", "3"})},
       false},
      {"Otto's sound leads on into the middle of his picture",
       {orv2::kMultimFile, ottosSound + static_cast<long long>(orv2::mm::kNext),
        u32(ottosPicture + 18)},
       {said(res::kIdsOldMediaNoEntry, {"1"})},
       {said(res::kIdsOldMediaMarkKept, {"1", "3"}), said(res::kIdsOldMediaKindRead, {"1", "3"})},
       false},
      {"Emil's picture leads on into Otto's sound",
       {orv2::kMultimFile, emilsEntry + static_cast<long long>(orv2::mm::kNext), u32(ottosSound)},
       {said(res::kIdsOldMediaRunInto, {"8", "1"})},
       {},
       false},
  });
  for (const char letter : {'U', 'X', '\0', 'm', 'f', '7', '\xFF'}) {
    const std::string shown = std::to_string(static_cast<unsigned char>(letter));
    cases.push_back({"Otto's sex byte " + shown,
                     {orv2::kIndivFile, 1 * 92LL + orv2::indiv::kSex, std::string(1, letter)},
                     {said(res::kIdsOldSexByHusband, {"1"})},
                     {},
                     false});
    cases.push_back({"Anna's sex byte " + shown,
                     {orv2::kIndivFile, 2 * 92LL + orv2::indiv::kSex, std::string(1, letter)},
                     {said(res::kIdsOldSexByWife, {"2"})},
                     {},
                     false});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ConvertDamaged(oldDir, c.patch.file, c.patch.at, c.patch.bytes), 1);
    ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
    const std::vector<std::string> converted = Portrait();
    DbCloseCurrent();
    EXPECT_EQ(split(converted, false), split(intact, false));
    const std::vector<std::string> sources = split(converted, true);
    if (c.keptApart) {
      ASSERT_EQ(sources.size(), 1u);
      EXPECT_NE(sources[0].find("Ida's line"), std::string::npos) << sources[0];
    } else {
      EXPECT_TRUE(sources.empty()) << sources[0] << boxes.Calls()[0].text;
    }
    if (c.told.empty()) {
      EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text;
      continue;
    }
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const std::string& text = boxes.Calls()[0].text;
    for (const std::string& t : c.told)
      EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    for (const std::string& t : c.untrue)
      EXPECT_EQ(text.find(t), std::string::npos) << t << "\n" << text;
  }
}

// One damaged byte of the multimedia entries or offsets, in the family with
// Otto's picture and sound and Emil's picture and in the walk's family,
// where Erik's picture and sound are the only entries: an offset into the
// file's header or into his own picture, a sound's kind letter read as a picture's, a next offset
// into the middle of a picture or past the file's end, an in-use word's
// high byte (both of the last make chance entries from the end of the
// header run on to the file's end). No item is lost: the items that no valid
// entry chain names go to the source of what nobody is given, a source
// said to hold items holds them, and every other line converts as in the
// intact family.
TEST_F(Orv2OldFamilyFaults, DamagedMultimediaLosesNoItemAndTellsOnlyWhatIsKept) {
  const auto said = [](unsigned id, std::vector<std::string> args) {
    while (args.size() < 3) args.emplace_back();
    return FormatInsertsAndArgs(res::LoadString(id), {args[0], args[1], args[2]}, {});
  };
  const auto u32 = [](std::uint32_t v) { return LittleEndian(v, 4); };
  const std::string unnamed = said(res::kIdsOldMediaUnnamed, {"1"});
  const std::string anyUnnamed = unnamed.substr(unnamed.find(' '), 40);
  struct Case {
    std::string what;
    const char* file;
    long long at;
    std::string bytes;
    std::string moved;  // the individual whose pictures are no longer his
    std::string kept;   // the items of the source of what nobody is given
    std::vector<std::string> told, untrue;
  };
  // The cases for the family in oldDir, whose individual rin, named who,
  // has a picture and a sound (file names name.jpg and name.wav).
  const auto casesFor = [&](std::int32_t rin, const std::string& who, const std::string& file,
                            std::vector<Case>& cases) {
    std::uint32_t picture = 0, sound = 0;
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    picture = orv2::MultimediaOffsetOf(source, rin);
    orv2::MultimediaEntry first;
    const bool read = orv2::ReadMultimediaEntry(source, picture, first);
    sound = first.next;
    CurrentDatabase = saved;
    source.Close();
    ASSERT_TRUE(read);
    ASSERT_NE(sound, 0u);
    const std::string r = std::to_string(rin);
    const std::string items = "P old/" + file + ".jpg S old/" + file + ".wav";
    cases = {
        {who + "'s multimedia offset inside the file's header",
         orv2::kIndivexFile,
         (rin - 1) * 8LL,
         u32(8),
         who,
         items,
         {said(res::kIdsOldMediaUnnamed, {"2"})},
         {}},
        {who + "'s multimedia offset inside his picture",
         orv2::kIndivexFile,
         (rin - 1) * 8LL,
         u32(picture + 18),
         who,
         items,
         {said(res::kIdsOldMediaNoEntry, {r}), said(res::kIdsOldMediaUnnamed, {"2"})},
         {}},
        {who + "'s multimedia offset inside his picture's texts",
         orv2::kIndivexFile,
         (rin - 1) * 8LL,
         u32(picture + 47),
         who,
         items,
         {said(res::kIdsOldMediaNoEntry, {r}), said(res::kIdsOldMediaUnnamed, {"2"})},
         {}},
        {who + "'s sound's kind letter read as a picture's",
         orv2::kMultimFile,
         sound + static_cast<long long>(orv2::mm::kKind),
         "P",
         "",
         "",
         {said(res::kIdsOldMediaKindReadClip, {r, "2"})},
         {anyUnnamed}},
        {who + "'s sound leads on into the middle of his picture's texts",
         orv2::kMultimFile,
         sound + static_cast<long long>(orv2::mm::kNext),
         u32(picture + 47),
         "",
         "",
         {said(res::kIdsOldMediaNoEntry, {r})},
         {anyUnnamed}},
        // Bytes that make chance entries from the end of the file's header
        // run on to its end, over the first named one.
        {who + "'s sound's in-use word with a high byte of 35",
         orv2::kMultimFile,
         sound + static_cast<long long>(orv2::mm::kInUse) + 1,
         "#",
         "",
         "",
         {},
         {anyUnnamed, said(res::kIdsOldMediaNoEntry, {r})}},
        {who + "'s sound leads on past the end of the file",
         orv2::kMultimFile,
         sound + static_cast<long long>(orv2::mm::kNext) + 1,
         "#",
         "",
         "",
         {said(res::kIdsOldMediaNoEntry, {r})},
         {anyUnnamed}},
    };
  };
  const auto check = [&](const std::vector<Case>& cases) {
    std::vector<std::string> intact;
    ConvertIntact(oldDir, Portrait, intact);
    if (HasFatalFailure()) return;
    const std::vector<BlockBreak> breaks = LinesOverBlockBreaks();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(ConvertDamaged(oldDir, c.file, c.at, c.bytes), 1);
      ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
      const std::vector<std::string> converted = Portrait();
      DbCloseCurrent();
      const std::string text = boxes.Calls().empty() ? "" : boxes.Calls().back().text;
      EXPECT_FALSE(Lost(intact, converted, breaks)) << text;
      std::vector<std::string> sources, others, expected;
      for (const std::string& line : converted)
        (line.rfind("source ", 0) == 0 ? sources : others).push_back(line);
      for (const std::string& line : intact)
        if (c.moved.empty() || line.rfind("pictures of " + c.moved + ":", 0) != 0)
          expected.push_back(line);
      if (!c.moved.empty()) expected.push_back("pictures of " + c.moved + ":");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(others, expected) << text;
      if (c.kept.empty()) {
        EXPECT_TRUE(sources.empty()) << sources[0] << "\n" << text;
      } else {
        ASSERT_EQ(sources.size(), 1u) << text;
        EXPECT_EQ(sources[0].substr(sources[0].rfind(" | ") + 3), c.kept) << text;
      }
      for (const std::string& t : c.told)
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
      for (const std::string& t : c.untrue)
        EXPECT_EQ(text.find(t), std::string::npos) << t << "\n" << text;
    }
  };
  std::vector<Case> cases;
  {
    SCOPED_TRACE("Otto's family");
    oldDir = dir.Path() + "old/";
    fs::create_directories(oldDir);
    FreeChainFamily().Write(oldDir);
    for (const char* file : {"otto.jpg", "otto.wav", "emil.jpg"}) WriteAll(oldDir + file, "clip");
    casesFor(1, "Otto", "otto", cases);
    if (HasFatalFailure()) return;
    check(cases);
    if (HasFatalFailure()) return;
  }
  {
    SCOPED_TRACE("the walk's family");
    fs::remove_all(dir.Path() + "old/");
    boxes.Clear();
    Prepare();
    casesFor(1, "Erik", "erik", cases);
    if (HasFatalFailure()) return;
    check(cases);
  }
}

// One next pointer of a note block damaged so that two chains whose text
// runs on lead on into one block, in the walk's family (Olof, individual 4,
// the one without notes) written in one go or with Erik's and Maria's notes
// by turns. Where the file wrote one chain's block right before that block
// and blocks that nobody's notes reach right after the other's, the first
// keeps it and the blocks are the other's rest: the family converts as the
// intact one. Where the file's order does not tell, nothing is given to
// Olof, whose empty notes field is intact: the blocks are kept apart, told
// as could be the notes of either chain's owner or his.
TEST_F(Orv2OldFamilyFaults, NotesCutByADamagedLinkGoBackOnlyWhereTheFileSaysWhose) {
  const auto said = [](unsigned id, std::vector<std::string> args) {
    while (args.size() < 3) args.emplace_back();
    return FormatInsertsAndArgs(res::LoadString(id), {args[0], args[1], args[2]}, {});
  };
  struct Case {
    std::string what;
    bool byTurns;
    std::int32_t from, fromAt;  // the individual and the place in his chain of the damaged block
    std::int32_t to, toAt;      // the block it now leads to
    bool same;                  // the family converts as the intact one
    std::vector<std::string> told, untrue;
  };
  const std::string givenToOlof = said(res::kIdsOldNotesGivenBack, {"4", "1"}).substr(0, 48);
  // Told where individual cut loses the block to keeper and gets rest blocks back.
  const auto inOrder = [&](const char* cut, const char* keeper, const char* rest) {
    return std::vector<std::string>{said(res::kIdsOldNotesCutInFileOrder, {cut, keeper}),
                                    said(res::kIdsOldNotesRestTaken, {cut, rest})};
  };
  const std::string unclear = FormatInsertsAndArgs(
      res::LoadString(res::kIdsOldNotesOwnerUnclear), {"1", "1, 2 and 4"}, {});
  const std::string cutInOrder = res::LoadString(res::kIdsOldNotesCutInFileOrder).substr(0, 60);
  const std::vector<Case> cases = {
      {"Maria's first block leads on into Erik's second", false, 2, 0, 1, 1, true,
       inOrder("2", "1", "1"), {givenToOlof}},
      {"Maria's first block leads on into Erik's third", false, 2, 0, 1, 2, true,
       inOrder("2", "1", "1"), {givenToOlof}},
      {"Maria's first block leads on into Erik's last", false, 2, 0, 1, 3, true,
       inOrder("2", "1", "1"), {givenToOlof}},
      {"Erik's first block leads on into Maria's last", false, 1, 0, 2, 1, true,
       inOrder("1", "2", "3"), {givenToOlof}},
      {"Erik's second block leads on into Maria's last", false, 1, 1, 2, 1, true,
       inOrder("1", "2", "2"), {givenToOlof}},
      {"Erik's third block leads on into Maria's last", false, 1, 2, 2, 1, true,
       inOrder("1", "2", "1"), {givenToOlof}},
      {"by turns, Maria's first block leads on into Erik's third", true, 2, 0, 1, 2, false,
       {said(res::kIdsOldNotesMerge, {"1", "2"}), unclear}, {givenToOlof, cutInOrder}},
  };
  for (const bool byTurns : {false, true}) {
    Prepare(byTurns);
    boxes.Clear();
    fs::remove(dir.Path() + "intact.orv");
    std::vector<std::string> intact;
    ConvertIntact(oldDir, Portrait, intact);
    if (HasFatalFailure()) return;
    std::vector<std::vector<std::int32_t>> chains;
    std::int32_t blocks = 0;
    ASSERT_TRUE(StoredNoteChains(oldDir, 6, chains, blocks));
    ASSERT_EQ(chains[1].size(), 4u);
    ASSERT_EQ(chains[2].size(), 2u);
    ASSERT_TRUE(chains[4].empty());
    // Written in one go, each chain's blocks follow one another; by turns
    // Maria's first lies right after Erik's first, her second after his
    // second.
    ASSERT_EQ(chains[1][1] == chains[1][0] + 1, !byTurns);
    ASSERT_EQ(chains[2][0] == chains[1][0] + 1, byTurns);
    ASSERT_EQ(chains[2][1] == chains[1][1] + 1, byTurns);
    const std::vector<BlockBreak> breaks = LinesOverBlockBreaks();
    const std::string original = ReadAll(oldDir + orv2::kNotesFile);
    for (const Case& c : cases) {
      if (c.byTurns != byTurns) continue;
      SCOPED_TRACE(c.what);
      const auto blockOf = [&](std::int32_t who, std::int32_t place) {
        return chains[static_cast<std::size_t>(who)][static_cast<std::size_t>(place)];
      };
      const auto to = static_cast<std::uint32_t>(blockOf(c.to, c.toAt));
      std::string changed = original;
      changed.replace(static_cast<std::size_t>(blockOf(c.from, c.fromAt)) * 256, 2,
                      LittleEndian(to, 2));
      std::vector<std::string> converted;
      ASSERT_EQ(ConvertChanged(oldDir, orv2::kNotesFile, changed, original, Portrait, converted),
                1);
      ASSERT_EQ(boxes.Calls().size(), 1u);
      const std::string& text = boxes.Calls()[0].text;
      std::string why;
      EXPECT_TRUE(ToldRightly(intact, converted, text, 0, why)) << why << "\n" << text;
      EXPECT_EQ(converted == intact, c.same) << text;
      EXPECT_FALSE(Lost(intact, converted, breaks)) << text;
      const auto olofs = std::find_if(converted.begin(), converted.end(), [](const std::string& l) {
        return l.rfind("notes of Olof:", 0) == 0;
      });
      ASSERT_NE(olofs, converted.end());
      EXPECT_EQ(*olofs, "notes of Olof: ");
      if (!c.same) {
        // What nobody is given is kept whole: Maria's second block.
        const std::string kept = res::LoadString(res::kIdsOldStrayTitle);
        EXPECT_TRUE(std::any_of(converted.begin(), converted.end(), [&](const std::string& line) {
          return line.rfind("source " + kept, 0) == 0 &&
                 line.find("their son Nils") != std::string::npos;
        })) << text;
      }
      for (const std::string& t : c.told)
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
      for (const std::string& t : c.untrue)
        EXPECT_EQ(text.find(t), std::string::npos) << t << "\n" << text;
    }
  }
}

// The items the audit gives are read as it read them: an entry that cannot
// be read (past the file's end, or running over it) is told in the
// summary's words, naming its offset, and the others keep their order.
TEST_F(Orv2OldFamilyFaults, AnEntryThatCannotBeReadIsToldAndTheOthersKeepTheirOrder) {
  Prepare();
  CFamilyDatabase* saved = CurrentDatabase;
  CurrentDatabase = &source;
  ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
  const orv2::LinkAudit audit = orv2::AuditLinks(source);
  const std::vector<std::uint32_t>& eriks = audit.Media(1);
  ASSERT_EQ(eriks.size(), 2u);
  std::vector<std::string> notices;
  const CMultimediaList items =
      orv2::AuditedItems(source, audit, {eriks[0], 9999, 140, eriks[1]}, 1, notices);
  CurrentDatabase = saved;
  source.Close();
  std::string read;
  for (const CMultimediaItem* item = items.get(); item; item = item->next.get())
    read += std::string(1, item->kind) + " " + item->fileName + " " +
            std::to_string(item->ownerNumber) + ";";
  EXPECT_EQ(read, "P erik.jpg 1;S erik.wav 1;");
  const auto told = [](const char* at) {
    return FormatInsertsAndArgs(res::LoadString(res::kIdsOldMediaUnread), {at}, {});
  };
  EXPECT_EQ(notices, (std::vector<std::string>{told("9999"), told("140")}));
}

// Erik's multimedia offset lost, and his sound's kind letter turned into a
// picture's: nobody names the two items, and the sound reads only as a
// sound. Both are kept in the source of what nobody is given, each as it
// reads, and the summary's count of them holds.
TEST_F(Orv2OldFamilyFaults, ItemsNobodyNamesAreKeptAsTheyRead) {
  Prepare();
  std::uint32_t sound = 0;
  {
    CFamilyDatabase* saved = CurrentDatabase;
    CurrentDatabase = &source;
    ASSERT_EQ(DbOpen(oldDir, CFamilyDatabase::kOldFormat), 1);
    orv2::MultimediaEntry picture;
    const bool read =
        orv2::ReadMultimediaEntry(source, orv2::MultimediaOffsetOf(source, 1), picture);
    sound = picture.next;
    CurrentDatabase = saved;
    source.Close();
    ASSERT_TRUE(read);
    ASSERT_NE(sound, 0u);
  }
  std::string multim = ReadAll(oldDir + orv2::kMultimFile);
  multim[sound + orv2::mm::kKind] = 'P';
  WriteAll(oldDir + orv2::kMultimFile, multim);
  ASSERT_EQ(ConvertDamaged(oldDir, orv2::kIndivexFile, 0, std::string(4, '\0')), 1);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  const std::string& text = boxes.Calls()[0].text;
  EXPECT_NE(text.find(FormatInsertsAndArgs(res::LoadString(res::kIdsOldMediaUnnamed), {"2"}, {})),
            std::string::npos)
      << text;
  ASSERT_EQ(DbOpen(dir.Path() + "new.orv", CFamilyDatabase::kCurrentFormat), 1);
  const std::vector<SourceSeen> sources = SourcesOfFamily();
  DbCloseCurrent();
  ASSERT_EQ(sources.size(), 1u) << text;
  EXPECT_EQ(sources[0].items, "P old/erik.jpg S old/erik.wav") << text;
}

// The walk's judge of lost text, on FreeChainFamily, whose Lena has notes
// over three blocks, each line running on from one block into the next:
// her notes cut between two of her blocks keep all her text (the
// conversion of her first block leading on into Paul's second, and the
// same cut by hand, the rest in the source of what nobody is given); cut
// at a line end inside a block, or with a line gone, they do not.
TEST_F(Orv2OldFamilyFaults, TheLossJudgeSplitsALineOnlyWhereItRunsIntoTheNextBlock) {
  oldfamily::Writer w = FreeChainFamily();
  PrepareFamily(w, {"otto.jpg", "otto.wav", "emil.jpg"});
  std::vector<std::string> intact;
  ConvertIntact(oldDir, Portrait, intact);
  if (HasFatalFailure()) return;
  const std::vector<BlockBreak> breaks = LinesOverBlockBreaks();
  std::vector<std::vector<std::int32_t>> chains;
  std::int32_t blocks = 0;
  ASSERT_TRUE(StoredNoteChains(oldDir, 12, chains, blocks));
  ASSERT_EQ(chains[5].size(), 3u);
  ASSERT_EQ(chains[6].size(), 2u);
  const std::string own = "notes of Lena: ";
  const auto lenas = std::find_if(intact.begin(), intact.end(),
                                  [&](const std::string& line) { return line.rfind(own, 0) == 0; });
  ASSERT_NE(lenas, intact.end());
  const std::string text = lenas->substr(own.size());
  // Lena's notes with their text from at on in the source, without gone.
  const auto cut = [&](const std::string& at, const std::string& gone) {
    std::vector<std::string> out = intact;
    const std::size_t from = text.find(at);
    std::string rest = text.substr(from);
    if (!gone.empty()) rest.erase(rest.find(gone), gone.size());
    *std::find(out.begin(), out.end(), *lenas) = own + text.substr(0, from);
    out.push_back("source " + res::LoadString(res::kIdsOldStrayTitle) + " | " + rest + " | ");
    return out;
  };
  std::string notes = ReadAll(oldDir + orv2::kNotesFile);
  const std::string original = notes;
  notes.replace(static_cast<std::size_t>(chains[5][0]) * 256, 2,
                LittleEndian(static_cast<std::uint32_t>(chains[6][1]), 2));
  std::vector<std::string> intoPauls;
  ASSERT_EQ(ConvertChanged(oldDir, orv2::kNotesFile, notes, original, Portrait, intoPauls), 1);
  ASSERT_NE(intoPauls, intact);
  const struct {
    const char* what;
    std::vector<std::string> converted;
    bool lost;
  } cases[] = {
      {"Lena's first block leads on into Paul's second", intoPauls, false},
      {"cut where her line 3 runs on into her second block", cut("e Lena's line 3", ""), false},
      {"cut at the end of her line 1, inside her first block", cut("The Lena's line 2", ""), true},
      {"cut between her blocks, her line 4 gone", cut("e Lena's line 3", "The Lena's line 4"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lost(intact, c.converted, breaks), c.lost);
  }
}

// The walk over FreeChainFamily, whose notes file keeps a deleted
// individual's text on its free chain: some values of every byte but those
// of the name pointers (label bytewalk, as its name says).
TEST_F(Orv2OldFamilyFaults, ByteWalkOfTheFreeChainFamily) {
  oldfamily::Writer w = FreeChainFamily();
  std::vector<Field> fields = PrepareFamily(w, {"otto.jpg", "otto.wav", "emil.jpg"});
  fields.erase(std::remove_if(fields.begin(), fields.end(), [](const Field& f) { return f.name; }),
               fields.end());
  Walk(fields, WiderValues, 0, 1);
}
