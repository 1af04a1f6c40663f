// The alphabetic index of individuals: the ".orx" link file, the in-order
// walk that writes ".ora", its reuse of an older and longer index file, the
// progress display with Cancel, a tree with a cycle, ReadAlphaEntry, the
// name-tree links call, and the index kept current in place through adds,
// deletes and renames.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AlphaIndexBuilder.h"
#include "AlphaIndexFile.h"
#include "AlphaNameRecord.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileSystem.h"
#include "IndividualRecord.h"
#include "MemoryFile.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

namespace fs = std::filesystem;

namespace {

// The int32 values of a file, little-endian.
std::vector<std::int32_t> Numbers(const std::string& path) {
  const std::string bytes = ReadAll(path);
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
    out.push_back(orv::GetI32(reinterpret_cast<const std::uint8_t*>(bytes.data() + i)));
  return out;
}

class AlphaIndexTest : public OpenFamilyFixture {
 protected:
  std::int32_t AddPerson(const std::string& surname, const std::string& given = "") {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    const std::int32_t rin = DbAddRecord(db::kIndividual, 0, &person);
    EXPECT_GT(rin, 0);
    return rin;
  }
  // The individuals as the calls list them in name order.
  static std::vector<std::int32_t> ListedInNameOrder() {
    std::vector<std::int32_t> out;
    CAlphaNameRecord entry;
    for (std::int32_t pos = DbGetRIN(0, db::kQueryNamePositions, db::kWalkNextOrSame); pos != 0;
         pos = DbGetRIN(pos, db::kQueryNamePositions, db::kWalkNext)) {
      if (DbGetRecord(pos, db::kAlphaName, &entry) != 1) break;
      out.push_back(entry.rin);
    }
    return out;
  }
  std::int32_t Entries() { return CurrentDatabase->engine->Trees().NameIndexEntries(); }

  std::string ora = dir.File("family.ora");
  std::string orx = dir.File("family.orx");
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};
};

TEST_F(AlphaIndexTest, IndexListsEveryoneInNameOrderWithAClosingZero) {
  const std::int32_t smith = AddPerson("Smith", "John");
  const std::int32_t adams = AddPerson("Adams", "Zed");
  const std::int32_t miller = AddPerson("Miller", "Ann");
  const std::int32_t brown = AddPerson("Brown");
  const std::int32_t gone = AddPerson("Zander");
  ASSERT_EQ(DbDeleteRecord(gone, db::kIndividual), 1);

  ASSERT_EQ(Entries(), 4);
  EXPECT_EQ(Numbers(ora), (std::vector<std::int32_t>{adams, brown, miller, smith, 0}));
  CFamilyDatabase& db = *CurrentDatabase;
  EXPECT_EQ(db.indexStale, 0);
  EXPECT_EQ(db.alphaEntries, 4);
  EXPECT_TRUE(db.host.alphaFile.IsOpen());
  // The working file is gone once the index is written.
  EXPECT_FALSE(db.indexFile.IsOpen());
  EXPECT_FALSE(fs::exists(orx));
  ASSERT_EQ(progress.titles, std::vector<std::string>{"Korvane"});
  EXPECT_EQ(progress.texts,
            std::vector<std::string>{"Creating the alphabetic index file. Please wait..."});
  EXPECT_EQ(progress.ends, 1);

  EXPECT_EQ(ListedInNameOrder(), (std::vector<std::int32_t>{adams, brown, miller, smith}));
  EXPECT_EQ(DbGetRIN(miller, db::kQueryIndividualPositions, db::kWalkExact), 3);
  CAlphaNameRecord entry;
  ASSERT_EQ(DbGetRecord(miller, db::kAlphaNameOfRin, &entry), 1);
  EXPECT_EQ(entry.secondNumber, 3);
  EXPECT_EQ(entry.surname, "Miller");
  EXPECT_TRUE(boxes.Calls().empty());

  // A current index is kept over close and open and read without a rebuild.
  DbClose();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->indexStale, 0);
  EXPECT_EQ(ListedInNameOrder(), (std::vector<std::int32_t>{adams, brown, miller, smith}));
  EXPECT_EQ(progress.titles.size(), 1u);
}

TEST_F(AlphaIndexTest, FamilyWithoutIndividualsWritesOnlyTheClosingSlot) {
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Numbers(ora), std::vector<std::int32_t>{0});
  EXPECT_EQ(CurrentDatabase->alphaEntries, 0);
  EXPECT_EQ(CurrentDatabase->indexStale, 0);
}

// The index file is reused in place: a rebuild with fewer entries than the
// file held before must end it right after the new closing 0.
TEST_F(AlphaIndexTest, ShorterRebuildCutsTheReusedFile) {
  std::vector<std::int32_t> rins;
  for (const char* name : {"E", "D", "C", "B", "A"}) rins.push_back(AddPerson(name));
  ASSERT_EQ(Entries(), 5);
  ASSERT_EQ(fs::file_size(ora), 24u);
  ASSERT_EQ(DbDeleteRecord(rins[2], db::kIndividual), 1);  // C
  ASSERT_EQ(DbDeleteRecord(rins[0], db::kIndividual), 1);  // E
  ASSERT_EQ(Entries(), 3);
  // (The moves reach the file when it is closed.)
  CurrentDatabase->engine->Trees().WriteNameIndexBack();
  EXPECT_EQ(Numbers(ora), (std::vector<std::int32_t>{rins[4], rins[3], rins[1], 0}));

  // A stale index from an earlier, longer file left beside the family file
  // (older than it) is opened by the freshness test and then rewritten.
  DbClose();
  WriteAll(ora, std::string(4 * 40, '\x7F'));
  plat::SetFileModified(ora, 1'000'000'000);
  plat::SetFileModified(family, 1'000'000'100);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->indexStale, 1);
  ASSERT_TRUE(CurrentDatabase->host.alphaFile.IsOpen());
  ASSERT_EQ(Entries(), 3);
  // (The moves reach the file when it is closed.)
  CurrentDatabase->engine->Trees().WriteNameIndexBack();
  EXPECT_EQ(Numbers(ora), (std::vector<std::int32_t>{rins[4], rins[3], rins[1], 0}));
}

// Enough individuals for the progress display to be asked for Cancel in
// both steps (once every 256 steps).
class AlphaIndexCancelTest : public AlphaIndexTest {
 protected:
  void SetUp() override {
    AlphaIndexTest::SetUp();
    DbBeginBatch();
    for (int i = 0; i < 300; ++i) people.push_back(AddPerson("P" + std::to_string(2000 - i)));
    ASSERT_EQ(DbEndBatch(), 1);
  }
  std::vector<std::int32_t> people;
};

TEST_F(AlphaIndexCancelTest, CancelDuringTheLinkFileRemovesIt) {
  progress.cancelAfter = 1;  // the first question, at RIN 256
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(DbGetRIN(0, db::kQueryNamePositions, db::kWalkNextOrSame), 0);
  CFamilyDatabase& db = *CurrentDatabase;
  EXPECT_EQ(db.indexStale, 1);
  EXPECT_FALSE(db.indexFile.IsOpen());
  EXPECT_FALSE(fs::exists(orx));
  EXPECT_EQ(progress.ends, 2);  // each request tried and was cancelled
  EXPECT_EQ(progress.position, 256);

  // Without Cancel the next request builds it.
  progress.cancelAfter = -1;
  EXPECT_EQ(Entries(), 300);
  EXPECT_EQ(db.indexStale, 0);
}

TEST_F(AlphaIndexCancelTest, CancelDuringTheWalkKeepsTheIndexStale) {
  progress.cancelAfter = 2;  // the walk's first question
  EXPECT_EQ(Entries(), 0);
  CFamilyDatabase& db = *CurrentDatabase;
  EXPECT_EQ(db.indexStale, 1);
  EXPECT_EQ(db.alphaEntries, 0);
  EXPECT_FALSE(db.host.alphaFile.IsOpen());
  // The link file stays open and follows the tree, so the next build skips
  // step 1 and still sees a person added meanwhile.
  ASSERT_TRUE(db.indexFile.IsOpen());
  const std::int32_t first = AddPerson("A");
  progress.cancelAfter = -1;
  progress.cancelTests = 0;
  ASSERT_EQ(Entries(), 301);
  std::vector<std::int32_t> want = {first};
  for (auto it = people.rbegin(); it != people.rend(); ++it) want.push_back(*it);
  want.push_back(0);
  EXPECT_EQ(Numbers(ora), want);
  EXPECT_FALSE(fs::exists(orx));

  // A stale index is deleted at close (a batch leaves it to a rebuild).
  DbBeginBatch();
  AddPerson("B");
  ASSERT_EQ(DbEndBatch(), 1);
  progress.cancelAfter = 1;
  progress.cancelTests = 0;
  EXPECT_EQ(Entries(), 0);
  DbClose();
  EXPECT_FALSE(fs::exists(ora));
  EXPECT_FALSE(fs::exists(orx));
}

// Broken links: the walk gives up after three steps per individual, says so
// and leaves the index stale.
TEST_F(AlphaIndexTest, TreeWithACycleStopsWithTheIndexingError) {
  AddPerson("B");
  AddPerson("A");
  AddPerson("C");
  ORV3& engine = *CurrentDatabase->engine;
  const std::int32_t root = engine.Trees().TreeRoot(orv::RecordKind::Individual);
  std::int32_t lesser = 0, greater = 0;
  ASSERT_EQ(DbGetNameTreeLinks(root, lesser, greater), 1);
  ASSERT_TRUE(lesser > 0 || greater > 0);
  // A child's link on the far side leads back up to the root.
  const std::int32_t child = lesser > 0 ? lesser : greater;
  orv::IndividualRec person;
  ASSERT_TRUE(engine.Records().Read(child, person));
  (lesser > 0 ? person.treeGreater : person.treeLesser) = root;
  std::uint8_t buf[orv::IndividualRec::kSize];
  person.Encode(buf);
  ASSERT_EQ(engine.Records().WriteRaw(orv::RecordKind::Individual, child, buf), 1);

  EXPECT_EQ(Entries(), 0);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].caption, "ORV Error");
  EXPECT_EQ(boxes.Calls()[0].text,
            "An error was encountered during indexing. Before continuing, please run "
            "Check/Repair to see if the problem can be fixed.");
  EXPECT_EQ(boxes.Calls()[0].flags & plat::kMbIconMask, plat::kMbIconStop);
  EXPECT_EQ(CurrentDatabase->indexStale, 1);
  EXPECT_FALSE(CurrentDatabase->host.alphaFile.IsOpen());
}

// The builder's steps on their own, over a host with a hand-made tree.
TEST(AlphaIndexBuilder, WalkWritesLesserSubtreeThenTheNodeThenGreater) {
  TempDir dir;
  EngineHost host;
  host.path = dir.File("family.orv");
  WriteAll(host.path, "family");
  //        4
  //      2   6
  //     1 3 5  7
  const std::int32_t links[8][2] = {{0, 0}, {0, 0}, {1, 3}, {0, 0}, {2, 6}, {0, 0}, {5, 7}, {0, 0}};
  CAlphaIndexBuilder builder(host, 4, 7,
                             [&](std::int32_t rin, std::int32_t& lesser, std::int32_t& greater) {
                               lesser = links[rin][0];
                               greater = links[rin][1];
                               return 1;
                             });
  ASSERT_EQ(builder.BuildLinkFile(), 1);
  EXPECT_EQ(host.indexStale, 1);
  const std::vector<std::int32_t> linkFile = {0, 0, 0, 0, 1, 3, 0, 0, 2, 6, 0, 0, 5, 7, 0, 0};
  EXPECT_EQ(Numbers(dir.File("family.orx")), linkFile);
  ASSERT_EQ(builder.BuildIndexFile(), 1);
  EXPECT_EQ(Numbers(dir.File("family.ora")), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(host.alphaEntries, 7);
  EXPECT_EQ(host.indexStale, 0);
  EXPECT_FALSE(fs::exists(dir.File("family.orx")));
  EXPECT_EQ(ReadAll(host.path), "family");
}

// Index names that lead back to the family file are never opened.
TEST(AlphaIndexBuilder, CompanionThatIsTheFamilyFileIsLeftAlone) {
  TempDir dir;
  EngineHost host;
  host.path = dir.File("family.orv");
  WriteAll(host.path, "family");
  fs::create_symlink(host.path, dir.File("family.orx"));
  CAlphaIndexBuilder builder(host, 0, 3,
                             [](std::int32_t, std::int32_t&, std::int32_t&) { return 0; });
  EXPECT_EQ(builder.Run(), CAlphaIndexBuilder::kNoFile);
  EXPECT_EQ(ReadAll(host.path), "family");
  EXPECT_TRUE(fs::is_symlink(dir.File("family.orx")));
}

TEST(ReadAlphaEntry, PositionsOutsideAndShortReads) {
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scoped{&boxes};
  MemoryFile file({7, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0});
  const struct {
    std::int32_t position, count, want;
    const char* box;  // nullptr: none
  } cases[] = {
      {1, 2, 7, nullptr},        {2, 2, 9, nullptr},         {0, 2, 0, "Record Error"},
      {3, 2, 0, "Record Error"}, {-1, 2, 0, "Record Error"}, {4, 5, 0, "Read Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    boxes.Clear();
    EXPECT_EQ(ReadAlphaEntry(c.position, file, c.count), c.want);
    if (c.box) {
      ASSERT_EQ(boxes.Calls().size(), 1u);
      EXPECT_EQ(boxes.Calls()[0].text, c.box);
      EXPECT_EQ(boxes.Calls()[0].caption, "Alpha File");
    } else {
      EXPECT_TRUE(boxes.Calls().empty());
    }
  }
}

TEST_F(AlphaIndexTest, NameTreeLinksOfLiveAndDeletedIndividuals) {
  std::vector<std::int32_t> rins;
  for (const char* name : {"M", "A", "Z", "K", "Q"}) rins.push_back(AddPerson(name));
  ASSERT_EQ(DbDeleteRecord(rins[2], db::kIndividual), 1);
  for (std::int32_t rin : rins) {
    SCOPED_TRACE(rin);
    orv::IndividualRec stored;
    ASSERT_TRUE(CurrentDatabase->engine->Records().Read(rin, stored));
    const bool live = rin != rins[2];
    std::int32_t lesser = -5, greater = -5;
    EXPECT_EQ(DbGetNameTreeLinks(rin, lesser, greater), live ? 1 : 0);
    EXPECT_EQ(lesser, live ? stored.treeLesser : 0);
    EXPECT_EQ(greater, live ? stored.treeGreater : 0);
  }
  std::int32_t lesser = -5, greater = -5;
  EXPECT_EQ(DbGetNameTreeLinks(99, lesser, greater), 0);
  EXPECT_TRUE(boxes.Calls().empty());
}

// Single adds, deletes and renames after the index was read move their
// entries in place: the list, every position and the file answer as a fresh
// build of the name tree would, with no rebuild (no progress display) on
// the way. Surnames repeat and some are empty, so that equal keys and the
// ends of the order are moved too.
class AlphaIndexInPlaceTest : public AlphaIndexTest {
 protected:
  static std::string Surname(unsigned n) {
    static const char* const kSurnames[] = {"", "Adams", "Brown", "Miller", "Smith", "Zander"};
    return kSurnames[n % 6];
  }
  static std::string Given(unsigned n) {
    static const char* const kGivens[] = {"Ann", "", "John", "Zed"};
    return kGivens[n % 4];
  }
  void Rename(std::int32_t rin, const std::string& surname, const std::string& given) {
    CIndividualRecord person;
    ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
    person.surname = surname;
    person.givenNames[0] = given;
    ASSERT_EQ(DbUpdateRecord(rin, db::kIndividual, &person, 0), 1);
  }
  // One change picked at random: an add (always while fewer than addBelow
  // are live), or a delete or a rename of one of live.
  void RandomChange(std::mt19937& pick, std::vector<std::int32_t>& live, std::size_t addBelow) {
    const unsigned what = pick() % 3;
    const std::size_t at = pick() % live.size();
    if (what == 0 || live.size() < addBelow) {
      live.push_back(AddPerson(Surname(pick()), Given(pick())));
    } else if (what == 1) {
      ASSERT_EQ(DbDeleteRecord(live[at], db::kIndividual), 1);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      Rename(live[at], Surname(pick()), Given(pick()));
    }
  }
  // Closes the family and opens it again, its index kept current.
  void ReopenIndexCurrent() {
    DbClose();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(CurrentDatabase->indexStale, 0);
  }
  // The index answers like the name tree walked in order, in the calls
  // and, once the moves held back are written as the close writes them, in
  // the file (entries, then the closing slot).
  void ExpectAsFreshBuild(bool writeBack = true) {
    const std::vector<std::int32_t> tree =
        CurrentDatabase->engine->Trees().TreeInOrder(orv::RecordKind::Individual);
    ASSERT_EQ(ListedInNameOrder(), tree);
    for (std::size_t i = 0; i < tree.size(); ++i) {
      CAlphaNameRecord entry;
      ASSERT_EQ(DbGetRecord(tree[i], db::kAlphaNameOfRin, &entry), 1);
      ASSERT_EQ(entry.secondNumber, static_cast<std::int32_t>(i + 1)) << "RIN " << tree[i];
    }
    if (!writeBack) return;
    CurrentDatabase->engine->Trees().WriteNameIndexBack();
    std::vector<std::int32_t> file = Numbers(ora);
    ASSERT_EQ(file.size(), tree.size() + 1);
    file.pop_back();
    ASSERT_EQ(file, tree);
    EXPECT_EQ(CurrentDatabase->indexStale, 0);
  }
};

TEST_F(AlphaIndexInPlaceTest, AddsDeletesAndRenamesAnswerLikeAFreshBuild) {
  std::vector<std::int32_t> live;
  for (unsigned i = 0; i < 40; ++i) live.push_back(AddPerson(Surname(i * 7), Given(i)));
  ASSERT_EQ(Entries(), 40);
  ASSERT_EQ(progress.titles.size(), 1u);
  // Kept over a close, the index is read (not built) at the next open.
  DbClose();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->indexStale, 0);

  std::mt19937 pick(7);
  for (int step = 0; step < 90; ++step) {
    SCOPED_TRACE(step);
    ASSERT_NO_FATAL_FAILURE(RandomChange(pick, live, 10));
    ExpectAsFreshBuild(step % 4 == 3);
    // A process stopped now leaves a file stamped for no family file.
    ASSERT_EQ(Numbers(ora).back(), 0);
  }
  EXPECT_EQ(progress.titles.size(), 1u);

  // Stamped at the close and trusted at the next open; a build from the
  // tree alone writes the same file.
  CurrentDatabase->engine->Trees().WriteNameIndexBack();
  const std::vector<std::int32_t> kept = Numbers(ora);
  DbClose();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->indexStale, 0);
  ExpectAsFreshBuild();
  DbClose();
  ASSERT_TRUE(fs::remove(ora));
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(Entries(), static_cast<std::int32_t>(live.size()));
  EXPECT_EQ(Numbers(ora), kept);
  EXPECT_EQ(progress.titles.size(), 2u);
  EXPECT_TRUE(boxes.Calls().empty());
}

// A move of the index (an add, a rename) clears the file's closing slot at
// once and leaves its entries as they were: they are written once, from the
// first entry moved on, at the close, or before a check reads the file.
TEST_F(AlphaIndexInPlaceTest, MovesReachTheFileOnceAtTheClose) {
  for (unsigned i = 0; i < 60; ++i) AddPerson(Surname(i * 5 + 1), Given(i));
  ASSERT_EQ(Entries(), 60);
  DbClose();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->indexStale, 0);
  std::vector<std::int32_t> kept = Numbers(ora);
  ASSERT_EQ(kept.size(), 61u);
  kept.back() = 0;

  AddPerson("Aalto", "Ann");  // first in name order: every entry moves
  Rename(30, "Zetterberg", "Olof");
  ExpectAsFreshBuild(false);
  EXPECT_EQ(Numbers(ora), kept);

  CDatabaseChecker checker(family, dir.File("checkfix.rpt"), *CurrentDatabase, 0);
  checker.Run();
  checker.Finish();
  EXPECT_EQ(checker.ProblemCount(), 0u) << ReadAll(dir.File("checkfix.rpt"));
  AddPerson("Berg", "Eva");
  DbClose();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->indexStale, 0);
  ExpectAsFreshBuild();
  EXPECT_EQ(Entries(), 62);
}

// Changes made before the index is first read in a session do not read it:
// each is kept as a move and the closing slot cleared at once; the moves
// reach the file at the close (or go into the index when it is first read),
// which then lists everyone as a build from the tree would, with no rebuild.
TEST_F(AlphaIndexInPlaceTest, ChangesBeforeTheIndexIsReadReachItAsAFreshBuild) {
  std::vector<std::int32_t> live;
  for (unsigned i = 0; i < 30; ++i) live.push_back(AddPerson(Surname(i * 7), Given(i)));
  ASSERT_EQ(Entries(), 30);
  const std::size_t builds = progress.titles.size();
  std::mt19937 pick(11);
  for (const bool readBetween : {false, true}) {
    SCOPED_TRACE(readBetween ? "index read part of the way" : "index never read");
    ReopenIndexCurrent();
    std::vector<std::int32_t> kept = Numbers(ora);
    kept.back() = 0;
    for (int step = 0; step < 24; ++step) {
      ASSERT_NO_FATAL_FAILURE(RandomChange(pick, live, 0));
      if (!readBetween || step < 12) {
        // Nothing of the file but its closing slot is written yet.
        ASSERT_EQ(Numbers(ora), kept);
        ASSERT_EQ(CurrentDatabase->indexStale, 0);
      }
      if (readBetween && step == 12) ExpectAsFreshBuild(false);
    }
    ReopenIndexCurrent();
    ExpectAsFreshBuild();
    EXPECT_EQ(progress.titles.size(), builds);
  }
  // Moves none of which goes first: only the file from the first entry they
  // name on is read and written again.
  ReopenIndexCurrent();
  AddPerson("Miller", "Olof");
  ASSERT_EQ(DbDeleteRecord(live[live.size() / 2], db::kIndividual), 1);
  ReopenIndexCurrent();
  ExpectAsFreshBuild();
  EXPECT_EQ(progress.titles.size(), builds);
  EXPECT_TRUE(boxes.Calls().empty());
}

// Moves that do not fit the file they were kept for (another writer changed
// it meanwhile) leave no index that lists anyone wrongly: the file is
// dropped at the close and built anew when next needed.
TEST_F(AlphaIndexInPlaceTest, MovesThatDoNotFitTheFileLeaveItToARebuild) {
  for (unsigned i = 0; i < 12; ++i) AddPerson(Surname(i * 5 + 1), Given(i));
  ASSERT_EQ(Entries(), 12);
  ReopenIndexCurrent();
  const std::size_t builds = progress.titles.size();
  // "Miller" goes after an individual the file no longer lists.
  AddPerson("Miller", "Karl");
  std::vector<std::int32_t> numbers = Numbers(ora);
  std::string bytes(4 * numbers.size(), '\0');
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    orv::PutI32(reinterpret_cast<std::uint8_t*>(bytes.data() + 4 * i), 900 + static_cast<int>(i));
  WriteAll(ora, bytes);
  DbClose();
  EXPECT_FALSE(fs::exists(ora));
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ExpectAsFreshBuild();
  EXPECT_EQ(progress.titles.size(), builds + 1);
}

// A long run of changes with no read of the index between them ends in a
// rebuild part of the way; what the index answers after it is still right.
TEST_F(AlphaIndexInPlaceTest, LongRunOfRenamesWithoutReadsStaysRight) {
  std::vector<std::int32_t> rins;
  for (unsigned i = 0; i < 30; ++i) rins.push_back(AddPerson(Surname(i), Given(i)));
  ASSERT_EQ(Entries(), 30);
  for (unsigned i = 0; i < 300; ++i)
    Rename(rins[(i * 7) % rins.size()], Surname(i * 5 + 1), Given(i * 3));
  ASSERT_EQ(Entries(), 30);
  ExpectAsFreshBuild();
}

// A batch changes many entries at once: its index is left to one rebuild,
// which agrees with the tree.
TEST_F(AlphaIndexInPlaceTest, ChangesInABatchLeaveTheIndexToOneRebuild) {
  for (unsigned i = 0; i < 12; ++i) AddPerson(Surname(i), Given(i));
  ASSERT_EQ(Entries(), 12);
  DbBeginBatch();
  for (unsigned i = 0; i < 5; ++i) AddPerson(Surname(i + 3), Given(i + 1));
  ASSERT_EQ(DbEndBatch(), 1);
  EXPECT_EQ(CurrentDatabase->indexStale, 1);
  ASSERT_EQ(Entries(), 17);
  EXPECT_EQ(progress.titles.size(), 2u);
  ExpectAsFreshBuild();
}

}  // namespace
