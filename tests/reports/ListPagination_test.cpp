// The list passes on small families: which records each kind selects, in
// which order, how pages are cut, and what happens when the sort fails.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DateValue.h"
#include "ListPagination.h"
#include "MergeWorkFile.h"
#include "OrdinanceNeeds.h"
#include "PaginatorState.h"
#include "ParamNames.h"
#include "ReportFamilies.h"
#include "ScopedCodePage.h"
#include "StringTable.h"

namespace {

// Reads the list back from the work file as 4-byte entries, index 0 up to the record count. The
// tests call it before CloseListWorkFile or CleanupListPages, while the result of the pass is
// still there to read.
std::vector<std::int32_t> Listed() {
  std::vector<std::int32_t> out;
  for (std::int64_t i = 0; i < rpt::ListRecordCount(); ++i) out.push_back(rpt::ReadListEntry4(i));
  return out;
}

// Pages are numbered from 1, and the first page number that FindListPage does not know ends the
// loop. A list without pages therefore gives an empty vector.
std::vector<std::int32_t> PageStarts() {
  std::vector<std::int32_t> out;
  rpt::ListPageStart entry;
  for (int page = 1; rpt::FindListPage(page, entry); ++page) out.push_back(entry.firstRecord);
  return out;
}

// A sort that refuses to open, or refuses the k-th record (from 1).
class FailingSort : public rpt::ListSort {
 public:
  // failAt counts Add calls from 1. The counter is raised before it is compared, so 0 matches no
  // call and means that no record is refused.
  FailingSort(bool opens, int failAt) : opens_(opens), failAt_(failAt) {}
  bool Open() override { return opens_; }
  // The record is copied, so the caller may reuse its buffer for the next one. A refused record is
  // not kept here; the pass itself has to list it, which is what the fallback test checks.
  bool Add(const std::uint8_t* record) override {
    if (++added_ == failAt_) return false;
    records_.emplace_back(record, record + rpt::kListSortRecordSize);
    return true;
  }
  void End() override {
    // The sort is stable, so people with equal name keys stay in the order in which they were
    // added.
    std::stable_sort(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
      return rpt::CompareListNameKeys(a.data(), b.data()) < 0;
    });
  }
  // Hands out a pointer into records_, which holds until Close clears them, and nullptr after the
  // last record. It has to follow End, which puts the records in name order.
  const std::uint8_t* Next() override {
    return next_ < records_.size() ? records_[next_++].data() : nullptr;
  }
  void Close() override { records_.clear(); }

 private:
  bool opens_;
  int failAt_;
  int added_ = 0;
  std::size_t next_ = 0;
  std::vector<std::vector<std::uint8_t>> records_;
};

class ListPagination : public ReportFamiliesFixture {
 protected:
  // The sort factory, the list parameters and the ordinance options are reached through free
  // functions and outlive a test. They are put back here, where it also happens after an ASSERT
  // has cut a test short, so one test cannot change the next. The base class goes last.
  void TearDown() override {
    rpt::CleanupListPages();
    rpt::SetListSortFactory(nullptr);
    rpt::ListParams().includeCompleted = 0;
    rpt::ListParams().includeSubmitted = 0;
    GetIncompleteOrdinanceOptions() = {};
    ReportFamiliesFixture::TearDown();
  }
  // Five unlinked people whose RIN order is not their name order.
  std::vector<std::int32_t> Scrambled() {
    // A braced list is evaluated from left to right, so the records are added in this order and
    // p[0] is Zed. By name the order is Amy Adams, Bea Adams, Carter, Moore, Young, which is p[1],
    // p[3], p[4], p[2], p[0]; the expected lists below are built on that.
    return {Person("Zed", "Young", 'M', 1900), Person("Amy", "Adams", 'F', 1901),
            Person("Max", "Moore", 'M', 1902), Person("Bea", "Adams", 'F', 1903),
            Person("Cal", "Carter", 'M', 1904)};
  }
};

TEST_F(ListPagination, NameKeysCollapseBlanksAndKeepInitials) {
  struct Case {
    const char *surname, *given, *second, *key;
  };
  // The keys are in capitals and padded with blanks to one width. A surname of nineteen letters
  // keeps its first sixteen and the given name follows without a gap, while a shorter surname is
  // parted from it by one blank. An empty surname still leaves that blank in front. Of the second
  // name two letters stay, so Quincy becomes QU.
  const Case cases[] = {
      {"Smith", "John", "", "SMITH JOHN                        "},
      {"Smith", "John", "Quincy", "SMITH JOHN QU                     "},
      {"de la Cruz", "Ana", "", "DE LA CRUZ ANA                    "},
      {"Abcdefghijklmnopqrs", "Given", "", "ABCDEFGHIJKLMNOPGIVEN             "},
      {"", "Solo", "", " SOLO                             "},
  };
  for (const Case& c : cases) {
    CIndividualRecord record;
    record.surname = c.surname;
    record.givenNames[0] = c.given;
    record.givenNames[1] = c.second;
    std::uint8_t out[rpt::kListSortRecordSize];
    rpt::BuildNameSortKey(record, 0x01020304, out);
    EXPECT_EQ(rpt::NameKeyOf(out), c.key) << c.surname;
    // The RIN opens the record with its low byte first: 0x01020304 is stored as 4, 3, 2, 1.
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[3], 1);
    // The twenty bytes between the RIN and the name have to be blank. The buffer starts
    // uninitialised, so this also shows that BuildNameSortKey fills them itself.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 4), 20), std::string(20, ' '));
  }
}

TEST_F(ListPagination, SortedRinListHoldsTheLiveRecordsOfTheRange) {
  const auto p = Scrambled();
  // Deleting Max leaves a hole in the middle of the RINs, which the range walk has to step over
  // without listing it or stopping there.
  ASSERT_EQ(DbDeleteRecord(p[2], db::kIndividual), 1);
  struct Case {
    std::int32_t first, last;
    std::vector<std::int32_t> expected;
  };
  // Besides the full range and a part of it, one range holds nothing but the deleted record and
  // one begins after the last RIN. Both give an empty list.
  const Case cases[] = {
      {1, 100, {p[0], p[1], p[3], p[4]}},
      {p[1], p[3], {p[1], p[3]}},
      {p[2], p[2], {}},
      {p[4] + 1, 100, {}},
  };
  for (const Case& c : cases) {
    // The result is the number of records and not of pages: the first case gives 4 although ten
    // lines fit on a page.
    const int count = rpt::PaginateSortedRINList(c.first, c.last, 10);
    EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.first;
    EXPECT_EQ(Listed(), c.expected) << c.first;
    EXPECT_EQ(rpt::ReadListEntry4(count), 0) << "one past the end";
    rpt::CloseListWorkFile();
  }
}

TEST_F(ListPagination, AlphaListFollowsTheNameIndexWithinTheBounds) {
  const auto p = Scrambled();
  struct Case {
    const char *start, *end;
    std::vector<std::int32_t> expected;
  };
  // An empty bound leaves its side open. "B" to "N" drops both Adams and Young and keeps Carter
  // and Moore. A bound may reach into the given name: "ADAMS, B" falls between Amy and Bea, so Amy
  // is left out and Bea is the first record.
  const Case cases[] = {
      {"", "", {p[1], p[3], p[4], p[2], p[0]}},
      {"B", "N", {p[4], p[2]}},
      {"ADAMS, B", "", {p[3], p[4], p[2], p[0]}},
      {"ZZZ", "", {}},
  };
  for (const Case& c : cases) {
    rpt::PaginateAlphaList(c.start, c.end, 10);
    EXPECT_EQ(Listed(), c.expected) << c.start << ".." << c.end;
    rpt::CloseListWorkFile();
  }
}

TEST_F(ListPagination, UnlinkedIndividualsByNameWithAPageEntryPerFullPage) {
  const auto p = Scrambled();
  const Collapse linked = BuildPedigreeCollapse();  // nobody here is unlinked
  (void)linked;
  // Here the result is the number of pages. Five records at two a page start pages at records 0, 2
  // and 4, and the last page has its entry although it holds a single record.
  EXPECT_EQ(rpt::PaginateUnlinkedList(2), 3);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{p[1], p[3], p[4], p[2], p[0]}));
  EXPECT_EQ(PageStarts(), (std::vector<std::int32_t>{0, 2, 4}));
}

TEST_F(ListPagination, AFamilyWithoutUnlinkedPeopleHasNoPage) {
  BuildPedigreeCollapse();
  // With no records there is not even an empty first page: the count is 0 and FindListPage already
  // fails for page 1.
  EXPECT_EQ(rpt::PaginateUnlinkedList(50), 0);
  EXPECT_TRUE(PageStarts().empty());
}

TEST_F(ListPagination, SortFallbacksListEveryRecordOnce) {
  const auto p = Scrambled();
  struct Case {
    bool opens;
    int failAt;
    unsigned message;
    std::vector<std::int32_t> expected;
  };
  // Traced for a refusal at the third record: Zed and Amy are in the sort and come out as Amy,
  // Zed; Max is the refused one and follows them, then Bea and Cal in RIN order. Nobody is lost or
  // listed twice, and the page count stays 3 in each case.
  const Case cases[] = {
      // Not opened: RIN order.
      {false, 0, 4645, {p[0], p[1], p[2], p[3], p[4]}},
      // Full at the third record: the two sorted, the third, then the rest.
      {true, 3, 4646, {p[1], p[0], p[2], p[3], p[4]}},
      // Full at the first: nothing sorted.
      {true, 1, 4646, {p[0], p[1], p[2], p[3], p[4]}},
  };
  for (const Case& c : cases) {
    // The lambda holds c by reference, so it must not be called after the loop; TearDown takes the
    // factory away. It builds a new FailingSort for each call, with its counters at zero.
    rpt::SetListSortFactory([&c] { return std::make_unique<FailingSort>(c.opens, c.failAt); });
    // Emptied for each case, so that the single message counted below belongs to this run.
    boxes.Clear();
    EXPECT_EQ(rpt::PaginateUnlinkedList(2), 3);
    EXPECT_EQ(Listed(), c.expected) << c.failAt;
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, res::LoadString(c.message));
    rpt::CleanupListPages();
  }
}

TEST_F(ListPagination, MarriagesByMrinOrBySpouseNameWithinTheNameRange) {
  // The order in which the two Person calls run is not fixed by the language, so the RINs of a
  // couple may fall either way. The test relies on the marriage numbers alone.
  const std::int32_t m1 = Marry(Person("Tom", "Young", 'M'), Person("Ann", "Baker", 'F'));
  const std::int32_t m2 = Marry(Person("Bob", "Adams", 'M'), Person("Cat", "Zane", 'F'));
  const std::int32_t m3 = Marry(Person("Dan", "Moore", 'M'), Person("Eve", "Moss", 'F'));
  struct Case {
    int order;
    std::int32_t first, last;
    const char *start, *end;
    std::vector<std::int32_t> expected;
  };
  // Order 0 goes by marriage number and uses first and last. Orders 1 and 2 go by the husband's
  // and the wife's name, and there 0 and 0 shut nothing out. By husband that is Adams, Moore,
  // Young; by wife Baker, Moss, Zane. The start bound is inclusive: "MOSS" keeps Moss.
  const Case cases[] = {
      {0, 1, 100, "", "", {m1, m2, m3}}, {0, m2, m3, "", "", {m2, m3}},
      {1, 0, 0, "", "", {m2, m3, m1}},   {2, 0, 0, "", "", {m1, m3, m2}},
      {1, 0, 0, "B", "N", {m3}},         {2, 0, 0, "MOSS", "", {m3, m2}},
  };
  for (const Case& c : cases) {
    rpt::PaginateMarriageList(c.order, c.first, c.last, c.start, c.end, 10);
    EXPECT_EQ(Listed(), c.expected) << c.order << " " << c.start;
    rpt::CloseListWorkFile();
  }
}

TEST_F(ListPagination, EndOfLineAncestorsAreListedOnceThroughACousinMarriage) {
  const Collapse f = BuildPedigreeCollapse();
  // The result counts the people listed, not pages. An ancestor who can be reached from Kevin
  // along more than one line must still be listed once, so the count is four.
  EXPECT_EQ(rpt::PaginateEndOfLineList(1, f.kevin, 10), 4);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{f.arthur, f.beatrice, f.edith, f.george}));
  rpt::CloseListWorkFile();
  // The whole file: the same four, with nobody's descendants.
  const std::int32_t loner = Person("Lone", "Aaron", 'M', 1900);
  // A first argument of 0 takes the whole file and needs no starting person. The loner has no
  // parents and so is an end of line too, which makes five, and the surname Aaron puts him first.
  EXPECT_EQ(rpt::PaginateEndOfLineList(0, 0, 10), 5);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{loner, f.arthur, f.beatrice, f.edith, f.george}));
}

TEST_F(ListPagination, NeedsOrdinanceByStateAndTheIncludeFields) {
  struct Case {
    int status;  // 0: nothing recorded; -1: a real date
    int submitted, completed, expected;
  };
  // A missing or uncleared ordinance is needed with both fields off. The completed field brings in
  // the completed, done and pre-1970 states, the submitted field brings in submitted and cleared.
  // A real date and the infant state are not needed even with both fields on.
  const Case cases[] = {
      {0, 0, 0, 1},
      {CDateValue::kStatusUncleared, 0, 0, 1},
      {-1, 1, 1, 0},
      {CDateValue::kStatusCompleted, 0, 0, 0},
      {CDateValue::kStatusCompleted, 0, 1, 1},
      {CDateValue::kStatusDone, 0, 1, 1},
      {CDateValue::kStatusPre1970, 0, 1, 1},
      {CDateValue::kStatusSubmitted, 0, 0, 0},
      {CDateValue::kStatusSubmitted, 1, 0, 1},
      {CDateValue::kStatusCleared, 1, 0, 1},
      {CDateValue::kStatusInfant, 1, 1, 0},
  };
  for (const Case& c : cases) {
    COrdinanceValue value;
    value.kind = 'B';
    // Status 0 leaves the date as it was constructed. The form of Set with two arguments stores a
    // status, the form with three a calendar date.
    if (c.status > 0) value.date.Set(0, c.status);
    if (c.status < 0) value.date.Set(1950, 3, 4);
    EXPECT_EQ(
        NeedsOrdinance(&value, IncompleteOrdinanceOptions{c.submitted != 0, c.completed != 0}),
        c.expected)
        << c.status;
  }
  // A null ordinance counts as nothing recorded and is therefore needed.
  EXPECT_EQ(NeedsOrdinance(nullptr, IncompleteOrdinanceOptions{}), 1);
}

TEST_F(ListPagination, IncompleteOrdinancesByYearsNamesAndEndOfLine) {
  const Collapse f = BuildPedigreeCollapse();
  // Temple status 2 (both) never asks for qualification: everyone needs all.
  struct Case {
    int startYear, endYear;
    const char *start, *end;
    int endOfLine;
    std::vector<std::int32_t> expected;
  };
  // Years of 0 and empty names leave the ranges open. Setting endOfLine to 0 takes out Arthur,
  // Beatrice, Edith and George, the same four that the end-of-line list finds. The years 1876 to
  // 1906 leave Diana, Frank and Helen, and the names "B" to "F" leave Beatrice and Edith.
  const Case cases[] = {
      {0,
       0,
       "",
       "",
       1,
       {f.arthur, f.charles, f.diana, f.frank, f.kevin, f.beatrice, f.edith, f.george, f.helen}},
      {0, 0, "", "", 0, {f.charles, f.diana, f.frank, f.kevin, f.helen}},
      {1876, 1906, "", "", 0, {f.diana, f.frank, f.helen}},
      {0, 0, "B", "F", 1, {f.beatrice, f.edith}},
  };
  for (const Case& c : cases) {
    rpt::PaginateIncompleteOrdinances(50, c.startYear, c.endYear, c.start, c.end, 0, c.endOfLine, 0,
                                      0, 2);
    EXPECT_EQ(Listed(), c.expected) << c.startYear << " " << c.start;
    rpt::CleanupListPages();
  }
}

TEST_F(ListPagination, MissingSealingsSkipAMarriageWithoutSpousesUnlessBoth) {
  const Couples c = BuildCouples();
  CMarriageRecord empty;
  const auto lonely = static_cast<std::int32_t>(family::Add(empty, 0));
  ASSERT_GT(lonely, 0);
  CMarriageRecord sealed;
  ASSERT_EQ(family::Read(sealed, c.married), 1);
  // With a sealing date this marriage is no longer missing one, so it must not appear in the list
  // below.
  sealed.sealingToSpouse.date.Set(1999, 1, 2);
  ASSERT_EQ(family::Update(sealed, 0), 1);

  rpt::PaginateMissingSealings(50, 0, 0, 1, 0, 0, 0, 0, 2);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{c.divorced, lonely}));
  rpt::CleanupListPages();
  // Qualified or not: the marriage without spouses has nobody to ask.
  for (int temple : {0, 1}) {
    // Only the absence of the marriage without spouses is checked for these two temple values, not
    // what else is listed.
    rpt::PaginateMissingSealings(50, 0, 0, 1, 0, 0, 0, 0, temple);
    for (std::int32_t mrin : Listed()) EXPECT_NE(mrin, lonely) << temple;
    rpt::CleanupListPages();
  }
}

class DuplicatesList : public ListPagination {
 protected:
  // With mrgYears at 2, people of one name born in the same year match, while births in 1900 and
  // 1950 do not.
  MatchOptions Options() const {
    MatchOptions m;
    m.mrgParents = 0;
    m.mrgYears = 2;
    return m;
  }
  // count people of one name born in year.
  std::vector<std::int32_t> Group(const char* given, const char* surname, int count, int year) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(Person(given, surname, 'M', year));
    return out;
  }
  // Duplicates are kept as 8-byte entries, a RIN with a continuation mark. The loop ends at the
  // first index that cannot be read.
  std::vector<rpt::DuplicatesListEntry> Entries() {
    std::vector<rpt::DuplicatesListEntry> out;
    rpt::DuplicatesListEntry e;
    for (std::int64_t i = 0; rpt::ReadListEntry8(i, e); ++i) out.push_back(e);
    return out;
  }
};

TEST_F(DuplicatesList, EachGroupOnceLowestRinFirst) {
  const auto a = Group("John", "Smith", 3, 1900);
  Person("John", "Smith", 'M', 1950);  // too far apart: no duplicate
  const auto b = Group("Pete", "Brown", 2, 1920);
  EXPECT_EQ(rpt::PaginateDuplicatesList(Options(), 50), 1);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 5u) << "the group of the second Smith is not listed again";
  std::vector<std::int32_t> rins;
  std::vector<std::int32_t> flags;
  for (const auto& x : e) {
    rins.push_back(x.rin);
    flags.push_back(x.continuation);
  }
  // Group order follows the match index (Brown before Smith by Soundex).
  EXPECT_EQ(rins, (std::vector<std::int32_t>{b[0], b[1], a[0], a[1], a[2]}));
  // The mark is 0 on the first member of a group and 1 on the others, so each 0 tells where a new
  // group begins.
  EXPECT_EQ(flags, (std::vector<std::int32_t>{0, 1, 0, 1, 1}));
}

TEST_F(DuplicatesList, AGroupNeverStartsOnTheLastThreeLines) {
  Group("Anna", "Abel", 2, 1900);
  Group("Bert", "Cole", 2, 1900);
  Group("Dora", "Dunn", 2, 1900);
  Group("Emil", "Fox", 4, 1900);
  // Six lines: group 1 on lines 1-2, blank, group 2 on 4-5; group 3 would
  // start on line 7 > 6 - 3, so page 2; the four-member group after it
  // runs over to page 3 with continuation entries.
  EXPECT_EQ(rpt::PaginateDuplicatesList(Options(), 6), 3);
  // Page 2 begins at entry 4 with the two Dunns, a blank line and three of the four Foxes, which
  // fills its six lines. The fourth Fox is entry 9 and stands alone on page 3.
  EXPECT_EQ(PageStarts(), (std::vector<std::int32_t>{0, 4, 9}));
  const auto e = Entries();
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[9].continuation, 1);
}

}  // namespace

namespace {

// ---- letters held as private pairs ----

// A list pass over the stroked-letters family with the list's range, and
// the records it must list.
struct StrokedListCase {
  const char* name;
  std::function<void()> paginate;
  int expected;  // -1: every live individual, -2: every live marriage
};

class StrokedLetterLists : public ListPagination,
                           public testing::WithParamInterface<StrokedListCase> {
 protected:
  // As a member it is in force before SetUp runs and until after TearDown, so the family is built
  // and listed under the same code page.
  ScopedCodePage codePage_{1252};
};

// Surnames beginning with L or D with stroke are in every range that holds
// their letter, as A with ring is: with the lists' default ranges (names up
// to "Z") each list holds every record, and "L".."L" and L with stroke alone
// both hold Lane and the two Lukasiewicz.
TEST_P(StrokedLetterLists, EveryRecordInTheRangeIsListed) {
  BuildStrokedLetters();
  GetParam().paginate();
  // The negative marks are turned into counts after the family has been built, so the expected
  // number follows the family and need not be kept in step by hand.
  const int expected = GetParam().expected == -1   ? DbGetActiveRecordCount(db::kIndividual)
                       : GetParam().expected == -2 ? DbGetActiveRecordCount(db::kMarriage)
                                                   : GetParam().expected;
  EXPECT_EQ(static_cast<int>(Listed().size()), expected);
  rpt::CleanupListPages();
}

// Code page 1252 has neither of these letters, so the bounds carry the form that Utf8ToAnsi gives
// them. The lambdas below read both strings when a test runs, not when the cases are listed.
const std::string kL = plat::Utf8ToAnsi("\u0141", 1252), kD = plat::Utf8ToAnsi("\u0110", 1252);

// The bounds L to L give two husbands but three individuals, because one of the wives has an L
// surname as well. GoogleTest accepts just letters, digits and underscores in a case name, so the
// names go through ParamName.
INSTANTIATE_TEST_SUITE_P(
    DefaultAndLetterRanges, StrokedLetterLists,
    testing::Values(
        StrokedListCase{"MarriagesByHusband",
                        [] { rpt::PaginateMarriageList(1, 1, 100, "", "Z", 50); }, -2},
        StrokedListCase{"MarriagesByWife",
                        [] { rpt::PaginateMarriageList(2, 1, 100, "", "Z", 50); }, -2},
        StrokedListCase{"MarriagesFromA", [] { rpt::PaginateMarriageList(1, 1, 100, "A", "Z", 50); },
                        -2},
        StrokedListCase{"MarriagesByMrin", [] { rpt::PaginateMarriageList(0, 1, 100, "", "", 50); },
                        -2},
        StrokedListCase{"Alphabetical", [] { rpt::PaginateAlphaList("", "Z", 50); }, -1},
        StrokedListCase{"EndOfLine", [] { rpt::PaginateEndOfLineList(0, 0, 50); }, -1},
        StrokedListCase{"IncompleteOrdinances",
                        [] { rpt::PaginateIncompleteOrdinances(50, 0, 0, "", "Z", 0, 1, 0, 0, 2); },
                        -1},
        StrokedListCase{"HusbandsUnderLWithStroke",
                        [] { rpt::PaginateMarriageList(1, 1, 100, kL, kL, 50); }, 2},
        StrokedListCase{"HusbandsUnderPlainL",
                        [] { rpt::PaginateMarriageList(1, 1, 100, "L", "L", 50); }, 2},
        StrokedListCase{"WivesUnderDWithStroke",
                        [] { rpt::PaginateMarriageList(2, 1, 100, kD, kD, 50); }, 1},
        StrokedListCase{"OrdinancesUnderLWithStroke",
                        [] { rpt::PaginateIncompleteOrdinances(50, 0, 0, kL, kL, 0, 1, 0, 0, 2); },
                        3}),
    [](const testing::TestParamInfo<StrokedListCase>& info) { return ParamName(info.param.name); });

// The name keys sort such a surname with its letter: D with stroke among
// the D's, L with stroke after Lane, as the family file's name order has it.
TEST_F(ListPagination, StrokedLettersSortWithTheirLetter) {
  ScopedCodePage codePage{1252};
  const StrokedLetters f = BuildStrokedLetters();
  rpt::PaginateMarriageList(1, 1, 100, "", "", 50);
  EXPECT_EQ(Listed(), f.marriages);
  rpt::CleanupListPages();
  // Wives: Adams, Đorđević, Łukasiewicz, Moore, Åkesson.
  rpt::PaginateMarriageList(2, 1, 100, "", "", 50);
  // The marriages are numbered in the husbands' name order, so the wives' order shows as 1, 2, 0,
  // 3, 4. In this sort A with ring comes after Moore, unlike the two stroked letters, which stand
  // with their plain ones.
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{f.marriages[1], f.marriages[2], f.marriages[0],
                                                 f.marriages[3], f.marriages[4]}));
}

}  // namespace
