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

}  // namespace
