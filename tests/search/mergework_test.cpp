// The match work file: record layout, both build modes, pair and group
// walks, duplicate tests under the match options and the merged marks.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KinFixture.h"
#include "MergeWorkFile.h"
#include "ParamNames.h"

namespace {

// The sort window's counters as the build sets them.
struct SortCounters : SortCounterPort {
  // Build reports through this port. The values are stored so that a test can check afterwards
  // what was told and in which order.
  void Begin(const std::string& c, std::int32_t n) override {
    caption = c;
    records = n;
  }
  void SetProcessed(std::int32_t n) override { processed.push_back(n); }
  void SetSorted(std::int32_t n) override { sorted.push_back(n); }
  // Gives the same answer at each call, so a cancel takes effect the first time Build asks.
  bool CancelRequested() override { return cancel; }
  // Counted rather than flagged, because a build has to end the display exactly once, cancelled or
  // not.
  void End() override { ++ends; }
  std::string caption;
  // -1 is no possible count, so it tells a Begin that never came from one with 0 records.
  std::int32_t records = -1;
  std::vector<std::int32_t> processed, sorted;
  bool cancel = false;
  int ends = 0;
};

// The length is passed because the keys contain NULs, at which a plain C string would end.
std::string Bytes(const MergeWorkRecord& r) {
  return std::string(reinterpret_cast<const char*>(r.bytes), MergeWorkRecord::kSize);
}

// Lowest byte first on any machine: 258 gives 02 01 00 00. The shift works on an unsigned value,
// so negative numbers are well defined too.
std::string Le(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i)
    s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record has 20 bytes: RIN and position with four each, then a 12-byte key. In name mode the key
// is surname code, NUL, given name code, NUL and two blanks, 5 + 5 + 2. In SBN mode it is a
// ten-byte field, a NUL and the sex; AB-12 fills its field with a NUL and four blanks. The
// explicit length 12 keeps the NULs inside the expected strings.
TEST(MergeWorkRecordTest, LayoutOfBothModes) {
  struct Case {
    MergeWorkRecord record;
    std::string expected;
  } cases[] = {
      {MergeWorkRecord::MakeName(7, 3, "Lind", "Anna"),
       Le(7) + Le(3) + std::string("L530\0A500\0  ", 12)},
      // An empty name codes as a NUL followed by the blank fill.
      {MergeWorkRecord::MakeName(258, 0, "", "Olaf"),
       Le(258) + Le(0) + std::string("\0    O410\0  ", 12)},
      {MergeWorkRecord::MakeSbn(5, "AB-12", 'F'),
       Le(5) + Le(0) + std::string("AB-12\0    \0F", 12)},
      // Only the first ten characters of a long SBN are kept.
      {MergeWorkRecord::MakeSbn(9, "123456789012", 'M'),
       Le(9) + Le(0) + std::string("1234567890\0M", 12)},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.record), c.expected);
}

TEST(MergeWorkRecordTest, OrderAndGroupsOfBothModes) {
  const auto a = MergeWorkRecord::MakeName(9, 0, "Lind", "Anna");
  const auto b = MergeWorkRecord::MakeName(2, 0, "Lynd", "Ana");  // same codes, lower RIN
  const auto c = MergeWorkRecord::MakeName(1, 0, "Lind", "Berta");
  // The key decides first and the RIN only breaks ties: a and b share both codes, so 9 sorts after
  // 2. Berta sorts after a by her code, although her RIN is 1.
  EXPECT_GT(CompareNameKeyRIN(&a, &b), 0);
  EXPECT_LT(CompareNameKeyRIN(&a, &c), 0);
  EXPECT_TRUE(SameMergeKey(a, b, CMergeWorkFile::kNameMode));
  EXPECT_FALSE(SameMergeKey(a, c, CMergeWorkFile::kNameMode));

  const auto m = MergeWorkRecord::MakeSbn(4, "100", 'M');
  const auto u = MergeWorkRecord::MakeSbn(3, "100", 'U');
  const auto x = MergeWorkRecord::MakeSbn(1, "100", '?');
  // Any letter other than M and F counts as a blank, which sorts first.
  EXPECT_LT(CompareSBNKeyRIN(&u, &m), 0);
  EXPECT_TRUE(SameMergeKey(u, x, CMergeWorkFile::kSbnMode));
  // Both sexes count as blank, so the keys are equal and RIN 3 sorts after RIN 1.
  EXPECT_GT(CompareSBNKeyRIN(&u, &x), 0);
  // The sex is part of the key, so one SBN with two sexes makes two groups.
  EXPECT_FALSE(SameMergeKey(m, u, CMergeWorkFile::kSbnMode));
}

TEST(MergeWorkRecordTest, WorkFilePathKeepsTheFolders) {
  EXPECT_EQ(MergeWorkFilePath("/home/ann/trees/family.orv"), "/home/ann/trees/family.orm");
  // Only the last letter is replaced, by a small m whatever the case of the others.
  EXPECT_EQ(MergeWorkFilePath("a/b.ORV"), "a/b.ORm");
}

class MergeWorkFileTest : public KinFamilyFixture {
 protected:
  // Rewrites the stored record, so it must run before an SBN Build, which takes its keys from the
  // database. Returning the RIN lets it wrap Person. EXPECT is used because gtest's ASSERT macros
  // need a function returning void.
  static std::int32_t WithSbn(std::int32_t rin, const std::string& sbn) {
    CIndividualRecord r;
    EXPECT_EQ(DbGetIndividualRecord(rin, r, 9), 1);
    r.texts1[1] = sbn;
    EXPECT_EQ(family::Update(r, 0), 1);
    return rin;
  }
  // ReadAt returns false at the record count, which ends the loop; the RINs come in file order.
  std::vector<std::int32_t> Rins() const {
    std::vector<std::int32_t> rins;
    MergeWorkRecord r;
    for (std::int32_t p = 0; work.ReadAt(p, r); ++p) rins.push_back(r.Rin());
    return rins;
  }
  CMergeWorkFile work;
};

TEST_F(MergeWorkFileTest, NameModeFileIsByteExact) {
  const std::int32_t anna = Person("Anna", 'F', 1900);
  const std::int32_t olaf = Person("Olaf", 'M', 1901, "");
  const std::int32_t ana = Person("Ana", 'F', 1902, "Lynd");
  ASSERT_EQ(work.Build(CMergeWorkFile::kNameMode), 1);
  EXPECT_EQ(work.Path(), dir.File("family.orm"));
  // Empty surname first (its code starts with NUL), then L530 A500 by RIN.
  auto first = MergeWorkRecord::MakeName(olaf, 0, "", "Olaf");
  // The second argument is the position, which follows the sorted order and not the order of
  // creation.
  auto second = MergeWorkRecord::MakeName(anna, 1, "Lind", "Anna");
  auto third = MergeWorkRecord::MakeName(ana, 2, "Lynd", "Ana");
  EXPECT_EQ(FileBytes(work.Path()), Bytes(first) + Bytes(second) + Bytes(third));
  EXPECT_EQ(work.Count(), 3);
}

TEST_F(MergeWorkFileTest, CancelIsSilentAndAFileThatCannotBeMadeIsTold) {
  // 120 is no multiple of 50, so the final total shows up as a count of its own after 50 and 100.
  for (int i = 0; i < 120; ++i) Person("Anna", 'F', 1900);
  // Cancel at the first count of 50: no file, no message.
  SortCounters progress;
  progress.cancel = true;
  work.progress = &progress;
  // 2 means that no file was built, for a cancel as for a path that cannot be opened; only the
  // latter shows a box.
  EXPECT_EQ(work.Build(CMergeWorkFile::kNameMode), 2);
  EXPECT_FALSE(work.IsOpen());
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_EQ(progress.ends, 1);
  EXPECT_EQ(progress.processed, std::vector<std::int32_t>{50});
  // Shown and not cancelled: the three counters, each count of 50 and the
  // totals.
  SortCounters watched;
  work.progress = &watched;
  // The same object can build again after a cancelled build.
  ASSERT_EQ(work.Build(CMergeWorkFile::kNameMode), 1);
  EXPECT_EQ(work.Count(), 120);
  EXPECT_EQ(watched.caption, "Merge Sort File");
  EXPECT_EQ(watched.records, 120);
  EXPECT_EQ(watched.processed, (std::vector<std::int32_t>{50, 100, 120}));
  EXPECT_EQ(watched.sorted, (std::vector<std::int32_t>{50, 100, 120}));
  EXPECT_EQ(watched.ends, 1);
  // A folder that does not exist.
  work.progress = nullptr;
  // The second argument replaces the default path.
  EXPECT_EQ(work.Build(CMergeWorkFile::kNameMode, dir.File("missing/family.orm")), 2);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Unable to open merge file.");
  EXPECT_EQ(boxes.Calls()[0].caption, "Merge File Sort");
  boxes.Clear();
}

TEST_F(MergeWorkFileTest, SbnModeFileIsByteExactAndSkipsEmptySbns) {
  const std::int32_t a = WithSbn(Person("Anna", 'F'), "77");
  // Without an SBN he gets no record. Nils with 12 then comes before both 77s, which stand in RIN
  // order.
  Person("Olaf", 'M');
  const std::int32_t c = WithSbn(Person("Nils", 'M'), "12");
  const std::int32_t d = WithSbn(Person("Ida", 'F'), "77");
  ASSERT_EQ(work.Build(CMergeWorkFile::kSbnMode), 1);
  auto r0 = MergeWorkRecord::MakeSbn(c, "12", 'M');
  auto r1 = MergeWorkRecord::MakeSbn(a, "77", 'F');
  auto r2 = MergeWorkRecord::MakeSbn(d, "77", 'F');
  // MakeSbn takes no position and leaves it at 0, so the later records need theirs set by hand.
  r1.SetPosition(1);
  r2.SetPosition(2);
  EXPECT_EQ(FileBytes(work.Path()), Bytes(r0) + Bytes(r1) + Bytes(r2));
}

TEST_F(MergeWorkFileTest, NoSbnsBuildsNothing) {
  Person("Anna", 'F');
  Person("Anna", 'F');
  // The equal names do not help: SBN mode has nothing to store here.
  EXPECT_EQ(work.Build(CMergeWorkFile::kSbnMode), 2);
  EXPECT_FALSE(work.IsOpen());
  MergeWorkRecord out;
  // -1 tells that no file is open, while 0 means that an open file has no further pair.
  EXPECT_EQ(work.FindNextPair(-1, 1, CMergeWorkFile::kSbnMode, true, out), -1);
}

TEST_F(MergeWorkFileTest, PairsGroupsAndMergedMarks) {
  const std::int32_t solo = Person("Berta", 'F');
  const std::int32_t a1 = Person("Anna", 'F');
  const std::int32_t a2 = Person("Ana", 'F');
  const std::int32_t a3 = Person("Anne", 'F');  // A500 as well
  const std::int32_t o1 = Person("Olaf", 'M');
  const std::int32_t o2 = Person("Olof", 'M');
  ASSERT_EQ(work.Build(CMergeWorkFile::kNameMode), 1);
  // Berta has the lowest RIN, but her code sorts between the A and O groups.
  ASSERT_EQ(Rins(), (std::vector<std::int32_t>{a1, a2, a3, solo, o1, o2}));

  MergeWorkRecord pair;
  // The start position itself is left out, so -1 begins at record 0 and the position of the last
  // hit continues behind it.
  ASSERT_EQ(work.FindNextPair(-1, 1, CMergeWorkFile::kNameMode, false, pair), 1);
  EXPECT_EQ(pair.Rin(), a1);
  ASSERT_EQ(work.FindNextPair(pair.Position(), 1, CMergeWorkFile::kNameMode, false, pair), 1);
  EXPECT_EQ(pair.Rin(), a2);  // a2 and a3 are a pair too
  ASSERT_EQ(work.FindNextPair(pair.Position(), 1, CMergeWorkFile::kNameMode, false, pair), 1);
  // a3 at position 2 is passed over, because the record after it, Berta, has another key.
  EXPECT_EQ(pair.Rin(), o1);
  EXPECT_EQ(work.FindNextPair(pair.Position(), 1, CMergeWorkFile::kNameMode, false, pair), 0);
  // Backwards from the end.
  ASSERT_EQ(work.FindNextPair(5, -1, CMergeWorkFile::kNameMode, false, pair), 1);
  // o2 at the start position 5 is left out. Neither o1 nor Berta has an equal record before it, so
  // the first hit is a3 at 2.
  EXPECT_EQ(pair.Rin(), a3);

  // The group of three offers each later member with the same primary.
  MergeWorkRecord primary;
  ASSERT_TRUE(work.ReadAt(0, primary));
  MergeWorkRecord member = primary;
  // The last argument is how many members to pass over: 0 gives a2, 1 gives a3, and 2 runs out of
  // the group and gives -1. member is set back before each call so that counting starts at the
  // first record.
  EXPECT_EQ(work.GetGroupMember(1, member, CMergeWorkFile::kNameMode, 0), a2);
  member = primary;
  EXPECT_EQ(work.GetGroupMember(1, member, CMergeWorkFile::kNameMode, 1), a3);
  member = primary;
  EXPECT_EQ(work.GetGroupMember(1, member, CMergeWorkFile::kNameMode, 2), -1);

  // Position 0 is a valid record; the count is not.
  EXPECT_EQ(work.MarkMerged(0), 1);
  EXPECT_EQ(work.MarkMerged(work.Count()), 0);
  EXPECT_EQ(work.MarkMerged(-1), 0);
  // A merged record is no longer found by its RIN, but it keeps its place: o2 is still at 5.
  EXPECT_EQ(work.FindEntry(a1, CMergeWorkFile::kNameMode, false), -1);
  EXPECT_EQ(work.FindEntry(o2, CMergeWorkFile::kNameMode, false), 5);
  ASSERT_EQ(work.FindNextPair(-1, 1, CMergeWorkFile::kNameMode, false, pair), 1);
  EXPECT_EQ(pair.Rin(), a2);
  // A merged member ends a group walk.
  EXPECT_EQ(work.MarkMerged(2), 1);
  MergeWorkRecord out;
  EXPECT_EQ(work.FindDuplicate(pair, 1, CMergeWorkFile::kNameMode, -1, false, MatchOptions{}, out),
            0);
}

TEST_F(MergeWorkFileTest, WorkFileGoesWithItsObject) {
  Person("Anna", 'F');
  std::string path;
  {
    CMergeWorkFile own;
    ASSERT_EQ(own.Build(CMergeWorkFile::kNameMode), 1);
    // Copied out first, because the object and its file both go at the closing brace.
    path = own.Path();
    EXPECT_FALSE(FileBytes(path).empty());
  }
  EXPECT_FALSE(std::ifstream(path).good());
}

struct DuplicateCase {
  // Becomes the test's name and appears in its failure messages.
  const char* what;
  // The candidate (the primary is Anna Lind, F, born 1900, SBN "S1").
  const char* given;
  const char* surname;
  char sex;
  // 0 stands for no birth date.
  int born;
  // An empty string, here or in middle, means that the test does not write that field.
  const char* sbn;
  const char* middle;
  MatchOptions options;
  bool found;
};

// Parents are switched off before the change runs, so they play no part unless a case turns them
// on. A plain function pointer is enough because the lambdas capture nothing.
MatchOptions With(void (*change)(MatchOptions&)) {
  MatchOptions o;
  o.mrgParents = 0;
  change(o);
  return o;
}

class FindDuplicateTest : public MergeWorkFileTest,
                          public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(FindDuplicateTest, Decides) {
  const DuplicateCase& c = GetParam();
  const std::int32_t primary = WithSbn(Person("Anna", 'F', 1900), "S1");
  {
    CIndividualRecord r;
    ASSERT_EQ(DbGetIndividualRecord(primary, r, 9), 1);
    // givenNames[1] is the middle name. The primary has it in each case, but it counts only with
    // mrgMiddles set.
    r.givenNames[1] = "Maria";
    ASSERT_EQ(family::Update(r, 0), 1);
  }
  const std::int32_t other = Person(c.given, c.sex, c.born, c.surname);
  if (c.sbn[0] != 0) WithSbn(other, c.sbn);
  if (c.middle[0] != 0) {
    CIndividualRecord r;
    ASSERT_EQ(DbGetIndividualRecord(other, r, 9), 1);
    r.givenNames[1] = c.middle;
    ASSERT_EQ(family::Update(r, 0), 1);
  }
  ASSERT_EQ(work.Build(CMergeWorkFile::kNameMode), 1);
  MergeWorkRecord first;
  ASSERT_TRUE(work.ReadAt(work.FindEntry(primary, 0, false), first));
  MergeWorkRecord out;
  // -1 starts the search at the primary's own record; a position would continue behind an earlier
  // hit.
  const std::int32_t dup = work.FindDuplicate(first, 1, 0, -1, false, c.options, out);
  // The primary sorts first (lower RIN), so a forward search meets the candidate.
  EXPECT_EQ(dup, c.found ? other : 0) << c.what;
  if (c.found) {
    EXPECT_EQ(out.Position(), 1) << c.what;
  }
}

// Also shows the defaults at work: births in 1900 and 1910 match, 1911 is a year too far, a
// missing birth date fails, and SBN and middle name are not compared.
const MatchOptions kPlain = With([](MatchOptions&) {});

// Each candidate is called Ana Lind, so she shares the primary's group and only the tests after
// the key decide. A year limit of 0 demands the same year rather than switching the test off.
// gtest allows only letters, digits and underscores in test names, so the descriptions go through
// ParamName.
INSTANTIATE_TEST_SUITE_P(
    Options, FindDuplicateTest,
    ::testing::Values(
        DuplicateCase{"alike", "Ana", "Lind", 'F', 1905, "", "", kPlain, true},
        DuplicateCase{"other sex", "Ana", "Lind", 'M', 1900, "", "", kPlain, false},
        DuplicateCase{"unknown sex", "Ana", "Lind", 'U', 1900, "", "", kPlain, false},
        DuplicateCase{"years apart", "Ana", "Lind", 'F', 1911, "", "", kPlain, false},
        DuplicateCase{"at the limit", "Ana", "Lind", 'F', 1910, "", "", kPlain, true},
        DuplicateCase{"years 0, other year", "Ana", "Lind", 'F', 1901, "", "",
                      With([](MatchOptions& o) { o.mrgYears = 0; }), false},
        DuplicateCase{"years 0, same year", "Ana", "Lind", 'F', 1900, "", "",
                      With([](MatchOptions& o) { o.mrgYears = 0; }), true},
        DuplicateCase{"no birth date", "Ana", "Lind", 'F', 0, "", "", kPlain, false},
        DuplicateCase{"no birth date allowed", "Ana", "Lind", 'F', 0, "", "",
                      With([](MatchOptions& o) { o.mrgDOB = 1; }), true},
        DuplicateCase{"other SBN ignored", "Ana", "Lind", 'F', 1900, "S2", "", kPlain, true},
        DuplicateCase{"other SBN considered", "Ana", "Lind", 'F', 1900, "S2", "",
                      With([](MatchOptions& o) { o.mrgIds = 1; }), false},
        DuplicateCase{"same SBN considered", "Ana", "Lind", 'F', 1900, "S1", "",
                      With([](MatchOptions& o) { o.mrgIds = 1; }), true},
        DuplicateCase{"other middle ignored", "Ana", "Lind", 'F', 1900, "", "Karin", kPlain, true},
        DuplicateCase{"other middle considered", "Ana", "Lind", 'F', 1900, "", "Karin",
                      With([](MatchOptions& o) { o.mrgMiddles = 1; }), false},
        DuplicateCase{"alike middle considered", "Ana", "Lind", 'F', 1900, "", "Marie",
                      With([](MatchOptions& o) { o.mrgMiddles = 1; }), true}),
    [](const auto& info) { return ParamName(info.param.what); });

TEST_F(MergeWorkFileTest, SurnamelessAndParents) {
  MatchOptions options;
  options.mrgDOB = 1;
  // A primary without surname has no duplicate unless the option allows it.
  const std::int32_t p = Person("Olaf", 'M', 0, "");
  const std::int32_t q = Person("Olof", 'M', 0, "");
  ASSERT_EQ(work.Build(0), 1);
  MergeWorkRecord first, out;
  ASSERT_TRUE(work.ReadAt(0, first));
  EXPECT_EQ(work.FindDuplicate(first, 1, 0, -1, false, options, out), 0);
  options.mrgSurname = 1;
  // Neither man has parents, and mrgParents is still at its default: parents missing on both sides
  // do not prevent a pair.
  EXPECT_EQ(work.FindDuplicate(first, 1, 0, -1, false, options, out), q);

  // A father and his son of the same name are never a pair.
  const std::int32_t father = Person("Nils", 'M', 1900);
  const std::int32_t mrin = Marry(father, 0);
  // Born five years after his father, the son is within the year limit, so the limit is not what
  // keeps the two apart.
  const std::int32_t son = ChildOf(mrin, "Nils", 'M', 1905);
  // The file does not follow later changes in the database, so it is built again and the primary's
  // record read anew.
  ASSERT_EQ(work.Build(0), 1);
  ASSERT_TRUE(work.ReadAt(work.FindEntry(father, 0, false), first));
  EXPECT_EQ(work.FindDuplicate(first, 1, 0, -1, false, options, out), 0);
  EXPECT_EQ(IsParentOrChildByRIN(son, father), 1);
  EXPECT_EQ(IsParentOrChildByRIN(son, p), 0);
}

// A group longer than the records read at a time: the walk goes on across
// the reads, and a record marked merged reads back as merged.
TEST_F(MergeWorkFileTest, GroupLongerThanOneReadIsWalkedWhole) {
  constexpr int kPeople = 4200;
  DbBeginBatch();
  std::vector<std::int32_t> rins;
  // The common name puts everyone into one group. Even indexes are women and odd ones men, so each
  // direct neighbour fails the sex test.
  for (int i = 0; i < kPeople; ++i) rins.push_back(Person("Anna", i % 2 == 0 ? 'F' : 'M', 1900));
  ASSERT_EQ(DbEndBatch(), 1);
  ASSERT_EQ(work.Build(CMergeWorkFile::kNameMode), 1);
  ASSERT_EQ(work.Count(), kPeople);
  EXPECT_EQ(Rins(), rins);  // one group, in RIN order
  MatchOptions options;
  options.mrgParents = 0;
  // The woman at 4094 is paired with the next woman, at 4096, past a man.
  MergeWorkRecord primary, out;
  ASSERT_TRUE(work.ReadAt(4094, primary));
  EXPECT_EQ(work.FindDuplicate(primary, 1, CMergeWorkFile::kNameMode, -1, false, options, out),
            rins[4096]);
  EXPECT_EQ(out.Position(), 4096);
  // Further duplicates from the last one found; a merged member ends the walk.
  EXPECT_EQ(work.FindDuplicate(primary, 1, CMergeWorkFile::kNameMode, 4096, false, options, out),
            rins[4098]);
  ASSERT_EQ(work.MarkMerged(4098), 1);
  // Women from 4100 onwards are left, yet the result is 0, because the merged record at 4098 stops
  // the search. A man is merely passed over.
  EXPECT_EQ(work.FindDuplicate(primary, 1, CMergeWorkFile::kNameMode, 4096, false, options, out),
            0);
  MergeWorkRecord last;
  // The last valid position is the count less one; at the count itself ReadAt returns false.
  EXPECT_TRUE(work.ReadAt(kPeople - 1, last));
  EXPECT_EQ(last.Rin(), rins.back());
  EXPECT_FALSE(work.ReadAt(kPeople, last));
  // Backwards from a woman past the start of a read.
  ASSERT_TRUE(work.ReadAt(4098 - 2, primary));
  EXPECT_EQ(work.FindDuplicate(primary, -1, CMergeWorkFile::kNameMode, -1, false, options, out),
            rins[4094]);
}

TEST_F(MergeWorkFileTest, ParentsMustSoundAlike) {
  MatchOptions options;  // parents considered by default
  const std::int32_t dadA = Person("Erik", 'M', 1870);
  const std::int32_t dadB = Person("Sven", 'M', 1870, "Berg");
  // The girls agree in name code, sex and year; only the fathers, Erik Lind and Sven Berg, differ.
  // The 0 leaves the mother out.
  const std::int32_t kidA = ChildOf(Marry(dadA, 0), "Anna", 'F', 1900);
  const std::int32_t kidB = ChildOf(Marry(dadB, 0), "Ana", 'F', 1900);
  ASSERT_EQ(work.Build(0), 1);
  MergeWorkRecord first, out;
  ASSERT_TRUE(work.ReadAt(work.FindEntry(kidA, 0, false), first));
  EXPECT_EQ(work.FindDuplicate(first, 1, 0, -1, false, options, out), 0);
  // The options apply at search time, so the same file serves without a new Build. The pair now
  // found shows that the parents alone kept it back.
  options.mrgParents = 0;
  EXPECT_EQ(work.FindDuplicate(first, 1, 0, -1, false, options, out), kidB);
}

}  // namespace

namespace {

TEST_F(MergeWorkFileTest, MatchCursorWalksEveryPairInOrder) {
  MatchOptions options;
  options.mrgDOB = 1;
  const std::int32_t a1 = Person("Anna", 'F');
  const std::int32_t o1 = Person("Olaf", 'M');
  const std::int32_t a2 = Person("Ana", 'F');
  Person("Anna", 'M');  // other sex: in the group, never a pair
  const std::int32_t a3 = Person("Anne", 'F');
  const std::int32_t o2 = Person("Olof", 'M');
  Person("Berta", 'F');
  CMatchCursor cursor(CMergeWorkFile::kNameMode, options);
  // Start comes before the first Next, and its result tells whether there is anything to walk.
  ASSERT_TRUE(cursor.Start());
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  std::int32_t p = 0, d = 0;
  while (cursor.Next(p, d)) pairs.emplace_back(p, d);
  // Each primary meets all its later matches before the next primary takes over: a1 with a2 and
  // a3, then a2 with a3. No pair returns with its sides reversed, and Berta, alone in her group,
  // gives none.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected{
      {a1, a2}, {a1, a3}, {a2, a3}, {o1, o2}};
  EXPECT_EQ(pairs, expected);
  // Nobody here has an SBN, so Start fails, and Next then returns false at once, which ends a loop
  // like the one above.
  CMatchCursor empty(CMergeWorkFile::kSbnMode, options);
  EXPECT_FALSE(empty.Start());
  EXPECT_FALSE(empty.Next(p, d));
}

}  // namespace
