// The progress of an import over a file of more than a megabyte: the window
// tells what runs before the first pass over the file, Cancel is asked
// during that pass, and a Yes at any question keeps exactly the people read
// when it was asked: the reading waits for the answer and ends at Yes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePorts.h"
#include "ImportFixture.h"
#include "TestHelpers.h"

namespace {

// People with long notes, so that the file is larger than the megabyte
// after which the first pass asks again.
constexpr int kPeople = 2500;

std::string LongFile() {
  const std::string note(480, 'x');
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= kPeople; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Åsa" + std::to_string(i) +
            " /Släkt/\n1 NOTE " + note + "\n";
  return text + "0 TRLR\n";
}

// The window as the import drives it: what it was told, in turn, with the
// people made by each question; the answer Yes at question yesAt (from 1).
class JournalProgress : public gedcom::ImportProgress {
 public:
  explicit JournalProgress(int yes) : yesAt(yes) {}
  void SetStatus(const std::string& text) override { journal.push_back("status " + text); }
  void SetCounts(const long (&made)[5], int) override { people = made[0]; }
  bool CancelRequested() override {
    ++asked;
    journal.push_back("asked with " + std::to_string(people));
    if (asked != yesAt) return false;
    peopleAtYes = people;
    return true;
  }
  // The questions before the first record was read (the first pass's).
  int AskedBeforeRecords() const {
    int n = 0;
    for (const std::string& entry : journal) n += entry == "asked with 0" ? 1 : 0;
    return n;
  }
  int yesAt;
  int asked = 0;
  long people = 0, peopleAtYes = -1;
  std::vector<std::string> journal;
};

using ImportProgressTest = ImportFixture;

TEST_F(ImportProgressTest, TheWindowTellsItsStatusBeforeTheFirstPassAndAsksDuringIt) {
  const std::string text = LongFile();
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  // Stopped at the first question of the reading of the records.
  JournalProgress progress(2);
  ASSERT_EQ(ImportText(text, {}, &progress), 0);
  // The status first, then a question after the pass's first megabyte,
  // before any record is read, then one after the first 32 records.
  ASSERT_GE(progress.journal.size(), 3u);
  EXPECT_EQ(progress.journal[0], "status Reading GEDCOM file");
  EXPECT_EQ(progress.journal[1], "asked with 0");
  EXPECT_EQ(progress.journal[2], "asked with 32");
  EXPECT_EQ(progress.AskedBeforeRecords(), 1);
}

// Yes at a question: the people read by then (the first pass's question
// comes before any; then one comes after every 32 records).
struct CancelCase {
  int yesAt;
  long people;
};

class ImportCancelTest : public ImportFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ImportCancelTest, YesKeepsThePeopleReadWhenItWasAskedAndReadsNoMore) {
  const CancelCase c = GetParam();
  JournalProgress progress(c.yesAt);
  EXPECT_EQ(ImportText(LongFile(), {}, &progress), 0);
  EXPECT_TRUE(importer_->Cancelled());
  EXPECT_EQ(progress.peopleAtYes, c.people);
  EXPECT_EQ(progress.asked, c.yesAt) << "asked again after Yes";
  EXPECT_EQ(CountLive(db::kQueryIndividuals), c.people);
  // A file whose first pass was stopped is not said to lack its HEAD.
  EXPECT_FALSE(LogHas("Can't find HEAD record")) << importLog_;
}

INSTANTIATE_TEST_SUITE_P(Questions, ImportCancelTest,
                         ::testing::Values(CancelCase{1, 0}, CancelCase{2, 32}, CancelCase{4, 96}));

// A few people with notes of many lines each, as a file of long notes: the
// reading asks for Cancel as it goes, not only after 32 records, and a Yes
// keeps the people read when it was asked.
TEST_F(ImportProgressTest, FewRecordsOfManyLinesAreAskedAboutAsTheyAreRead) {
  constexpr int kFew = 8;
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= kFew; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Åsa /Släkt/\n1 NOTE Anteckning\n";
    for (int line = 0; line < 3000; ++line) text += "2 CONT rad " + std::to_string(line) + "\n";
  }
  text += "0 TRLR\n";
  JournalProgress none(0);
  ASSERT_EQ(ImportText(text, {}, &none), 1);
  std::vector<std::string> reading;
  for (const std::string& entry : none.journal)
    for (int people = 1; people < kFew; ++people)
      if (entry == "asked with " + std::to_string(people)) reading.push_back(entry);
  ASSERT_GE(reading.size(), 3u);
  // Yes at the second of them.
  int yesAt = 0;
  for (const std::string& entry : none.journal) {
    if (entry.rfind("asked with ", 0) == 0) ++yesAt;
    if (entry == reading[1]) break;
  }
  NewFamilyFile("again");
  JournalProgress yes(yesAt);
  EXPECT_EQ(ImportText(text, {}, &yes), 0);
  EXPECT_TRUE(importer_->Cancelled());
  EXPECT_GT(yes.peopleAtYes, 0);
  EXPECT_LT(yes.peopleAtYes, kFew);
  EXPECT_EQ(CountLive(db::kQueryIndividuals), yes.peopleAtYes);
}

// A file whose people name the families, sources and notes defined after
// them, as a generated family's do: a Yes while the people are read leaves
// records made for identifiers whose definitions were not read, and the
// passes after the reading link them.
std::string ForwardFile(int people = kPeople) {
  const std::string note(480, 'y');
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  const int families = people / 2;
  for (int i = 1; i <= people; ++i) {
    const int family = (i + 1) / 2;
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Åsa" + std::to_string(i) +
            " /Släkt/\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
            std::to_string(1700 + i % 200) + "\n2 SOUR @S" + std::to_string(i % 7 + 1) +
            "@\n1 NOTE @N" + std::to_string(i) + "@\n1 FAMS @F" + std::to_string(family) + "@\n";
    if (family > 1) text += "1 FAMC @F" + std::to_string(family - 1) + "@\n";
  }
  for (int f = 1; f <= families; ++f) {
    text += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" + std::to_string(2 * f - 1) +
            "@\n1 WIFE @I" + std::to_string(2 * f) + "@\n";
    if (f < families) {
      text += "1 CHIL @I" + std::to_string(2 * f + 1) + "@\n";
      text += "1 CHIL @I" + std::to_string(2 * f + 2) + "@\n";
    }
  }
  for (int s = 1; s <= 7; ++s)
    text += "0 @S" + std::to_string(s) + "@ SOUR\n1 TITL Kyrkbok " + std::to_string(s) +
            "\n1 REPO @R1@\n";
  text += "0 @R1@ REPO\n1 NAME Arkivet i Åby\n";
  for (int i = 1; i <= people; ++i)
    text += "0 @N" + std::to_string(i) + "@ NOTE " + note + "\n";
  return text + "0 TRLR\n";
}

// The import of a file, with what the family stored at a question.
class StoredAtYesFixture : public ImportFixture {
 protected:
  // The records stored of each kind the import makes.
  static std::vector<int> StoredCounts() {
    std::vector<int> counts;
    for (const int kind : {db::kQueryIndividuals, db::kQueryMarriages, db::kQuerySources,
                           db::kQueryRepositories})
      counts.push_back(CountLive(kind));
    return counts;
  }
};

class ImportCancelStoresNothingMore : public StoredAtYesFixture,
                                      public ::testing::WithParamInterface<int> {
 protected:

  // A question answered Yes at question yesAt that notes what the family
  // file stored when it was asked; a question after the Yes is counted too.
  class StoredAtQuestion : public gedcom::ImportProgress {
   public:
    explicit StoredAtQuestion(int yes) : yesAt(yes) {}
    bool CancelRequested() override {
      if (++asked != yesAt) return false;
      storedAtYes = StoredCounts();
      return true;
    }
    int yesAt;
    int asked = 0;
    std::vector<int> storedAtYes;
  };
};

// Yes in the first pass, early in the reading of the people and later in it:
// the passes after the reading link what was read and store no record more.
TEST_P(ImportCancelStoresNothingMore, AfterYesTheFamilyHoldsWhatItHeldAtTheQuestion) {
  const std::string text = ForwardFile();
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  StoredAtQuestion question(GetParam());
  EXPECT_EQ(ImportText(text, {}, &question), 0);
  EXPECT_TRUE(importer_->Cancelled());
  EXPECT_EQ(question.asked, GetParam()) << "asked again after Yes";
  EXPECT_EQ(StoredCounts(), question.storedAtYes);
}

INSTANTIATE_TEST_SUITE_P(Questions, ImportCancelStoresNothingMore, ::testing::Values(1, 2, 6));

// Yes at a question asked during one of the passes after the reading: the
// pass named by its status, the question counted from its start. The
// passes ask after every 256 entries; the 300 people, 150 families, 300
// notes and 8 sources and repositories of the file make about three
// questions in each of the four walks of the linking of the records (the
// undefined, the spouses, the children, the people), and more while the
// notes are linked.
constexpr int kLaterPassPeople = 300;

struct LaterPassCase {
  const char* pass;
  int yesAt;
};

class ImportCancelInLaterPass : public StoredAtYesFixture,
                                public ::testing::WithParamInterface<LaterPassCase> {
 protected:
  // What the family holds of its people and families, a line each: the
  // marriages, parent families and note of each individual, the children of
  // each family. A link or note stored by a later pass changes it.
  static std::vector<std::string> LinksAndNotes() {
    std::vector<std::string> lines;
    for (std::int32_t r = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext); r > 0;
         r = DbGetRIN(r, db::kQueryIndividuals, db::kWalkNext)) {
      std::string line = "I" + std::to_string(r) + " marriages";
      for (const std::int32_t m : Relation(r, db::kRelMarriages))
        line += " " + std::to_string(m);
      std::vector<std::int32_t> parents;
      DbGetRelationList(parents, db::kRelParents, 4, r, 0);
      line += " parents";
      for (const std::int32_t m : parents) line += " " + std::to_string(m);
      line += " note " + DbGetNotes(r, 0, db::kIndividual, 0, 1, 0);
      lines.push_back(line);
    }
    for (std::int32_t m = DbGetRIN(0, db::kQueryMarriages, db::kWalkNext); m > 0;
         m = DbGetRIN(m, db::kQueryMarriages, db::kWalkNext)) {
      std::string line = "F" + std::to_string(m) + " children";
      for (const std::int32_t c : Relation(m, db::kRelChildren))
        line += " " + std::to_string(c);
      lines.push_back(line);
    }
    return lines;
  }
  // Notes at the Yes what the family holds; counts the questions after it.
  class YesInPass : public gedcom::ImportProgress {
   public:
    explicit YesInPass(LaterPassCase c) : wanted(c) {}
    void SetStatus(const std::string& text) override { status = text; }
    bool CancelRequested() override {
      if (said) {
        ++askedAfterYes;
        return true;
      }
      if (status != wanted.pass || ++askedInPass != wanted.yesAt) return false;
      said = true;
      storedAtYes = StoredCounts();
      linksAtYes = LinksAndNotes();
      return true;
    }
    LaterPassCase wanted;
    std::string status;
    int askedInPass = 0;
    int askedAfterYes = 0;
    bool said = false;
    std::vector<int> storedAtYes;
    std::vector<std::string> linksAtYes;
  };
};

// The passes that link what was read ask Cancel as they go; after a Yes
// there no link, note or record more is stored, and what was stored is whole.
TEST_P(ImportCancelInLaterPass, YesStopsThePassAndStoresNothingMore) {
  const LaterPassCase c = GetParam();
  YesInPass question(c);
  EXPECT_EQ(ImportText(ForwardFile(kLaterPassPeople), {}, &question), 0);
  ASSERT_TRUE(question.said) << "no question during " << c.pass << " (" << question.askedInPass
                             << " asked)";
  EXPECT_TRUE(importer_->Cancelled());
  EXPECT_EQ(question.askedAfterYes, 0) << "asked again after Yes";
  EXPECT_EQ(StoredCounts(), question.storedAtYes);
  const std::vector<std::string> links = LinksAndNotes();
  EXPECT_EQ(links.size(), question.linksAtYes.size());
  for (std::size_t k = 0; k < links.size() && k < question.linksAtYes.size(); ++k)
    ASSERT_EQ(links[k], question.linksAtYes[k]) << "stored after Yes";
  std::string report;
  EXPECT_EQ(CheckProblems(report), 0u) << report;
}

INSTANTIATE_TEST_SUITE_P(Questions, ImportCancelInLaterPass,
                         ::testing::Values(LaterPassCase{"Linking records", 1},
                                           LaterPassCase{"Linking records", 4},
                                           LaterPassCase{"Linking records", 7},
                                           LaterPassCase{"Linking records", 10},
                                           LaterPassCase{"Linking notes", 1}));

}  // namespace
