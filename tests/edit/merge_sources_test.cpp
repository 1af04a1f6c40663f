// Merge Duplicate Sources and Citations on a small family file.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EditFixture.h"
#include "FileLayout.h"
#include "ORV3.h"
#include "RecordFieldRows.h"
#include "SourceEditing.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WriteFaultRun.h"

namespace {

class MergeSourcesTest : public EditFamilyFixture {
 protected:
  void TearDown() override {
    sources::CSourceListCache::Instance().Clear();
    EditFamilyFixture::TearDown();
  }
  static std::int32_t Repository(const char* name, const char* phone = "") {
    CRepositoryRecord r;
    r.name = name;
    r.phone = phone;
    return DbAddRecord(db::kRepository, 1, &r);
  }
  static std::int32_t Source(const char* title, const char* author, std::int32_t repository = 0) {
    CSourceRecord s;
    s.title = title;
    s.author = author;
    s.repositoryRin = repository;
    return DbAddRecord(db::kSource, 1, &s);
  }
  static std::int32_t Cite(std::int32_t source, std::int32_t owner, char letter, const char* page) {
    CCitationRecord c;
    c.sourceRin = source;
    c.ownerLetter = letter;
    c.ownerNumber = owner;
    c.pageText = page;
    return DbAddRecord(db::kCitation, 1, &c);
  }
  static std::vector<std::int32_t> Chain(std::int32_t owner, char letter) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kCitation, owner, letter);
    return list;
  }
  static bool Live(std::int32_t rin, int type) {
    CSourceRecord s;
    CRepositoryRecord r;
    return type == db::kSource ? DbGetRecord(rin, type, &s) == 1 : DbGetRecord(rin, type, &r) == 1;
  }

  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};
};

TEST_F(MergeSourcesTest, RepositoriesSourcesAndCitations) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t bo = Add("Lund", "Bo", 'M', 1898);
  const std::int32_t mrin = Marry(bo, ann);

  // Neighbours in name order merge: "Archive" twice. The first and third
  // "Library" are identical but the second (another phone) stands between.
  const std::int32_t archive1 = Repository("Archive");
  const std::int32_t archive2 = Repository("Archive");
  const std::int32_t library1 = Repository("Library", "1");
  const std::int32_t library2 = Repository("Library", "2");
  const std::int32_t library3 = Repository("Library", "1");

  // Two identical sources; the later in the source list survives.
  const std::int32_t censusA = Source("Census", "State", archive1);
  const std::int32_t censusB = Source("Census", "State", archive2);
  const std::int32_t other = Source("Census", "County");

  // Three identical citations on one birth, on a marriage event too.
  for (int i = 0; i < 3; ++i) Cite(censusA, ann, 'B', "p. 4");
  Cite(other, ann, 'B', "p. 4");
  for (int i = 0; i < 3; ++i) Cite(other, mrin, 'G', "12");
  // A user event's citations are not compared.
  const std::int32_t event = AddUserEvent(ann, "Emigration", 1);
  Cite(other, event, 'U', "1");
  Cite(other, event, 'U', "1");

  const sources::MergeCounts counts = sources::MergeDuplicateSources();
  EXPECT_EQ(counts.repositories, 1u);
  EXPECT_EQ(counts.sources, 1u);
  EXPECT_EQ(counts.citations, 4u);
  EXPECT_FALSE(counts.cancelled);
  EXPECT_NE(Live(archive1, db::kRepository), Live(archive2, db::kRepository));
  EXPECT_TRUE(Live(library1, db::kRepository));
  EXPECT_TRUE(Live(library2, db::kRepository));
  EXPECT_TRUE(Live(library3, db::kRepository));

  std::vector<CSourceRecord> list;
  ASSERT_EQ(DbGetRecord(1, db::kSourceList, &list), 1);
  int census = 0;
  std::int32_t survivor = 0;
  for (const auto& s : list)
    if (s.title == "Census" && s.author == "State") ++census, survivor = s.recordNumber;
  EXPECT_EQ(census, 1);
  EXPECT_TRUE(survivor == censusA || survivor == censusB);

  const auto births = Chain(ann, 'B');
  ASSERT_EQ(births.size(), 2u);
  CCitationRecord c;
  ASSERT_EQ(DbGetRecord(births[0], db::kCitation, &c), 1);
  EXPECT_EQ(c.sourceRin, survivor) << "citations follow the surviving source";
  EXPECT_EQ(Chain(mrin, 'G').size(), 1u);
  EXPECT_EQ(Chain(event, 'U').size(), 2u);

  ASSERT_FALSE(boxes.Calls().empty());
  EXPECT_EQ(boxes.Calls().back().text,
            "Merged duplicates:\n\n1 repositories\n1 source records\n4 source citations");
  EXPECT_EQ(progress.texts.front(), "Merging duplicate repositories...");
  EXPECT_EQ(progress.texts.back(), "Merging duplicate marriage citations...");
}

// A write that fails while citations or sources are pointed at the
// survivor stops the delete of what they still name: opened again, every
// citation's source and every source's repository is there.
TEST_F(MergeSourcesTest, AFailedWriteDeletesNothingStillNamed) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t archive1 = Repository("Archive");
  const std::int32_t archive2 = Repository("Archive");
  const std::int32_t register1 = Source("Register", "Clerk", archive1);
  const std::int32_t register2 = Source("Register", "Clerk", archive2);
  const std::vector<std::int32_t> citations{Cite(register1, ann, 'B', "1"),
                                            Cite(register1, ann, 'D', "2"),
                                            Cite(register2, ann, 'I', "3")};
  const auto merge = [] { return static_cast<int>(sources::MergeDuplicateSources(false).sources); };
  WriteFaultRun run(family);
  ASSERT_EQ(run.Whole(merge), 1);
  run.EachFault(merge, [&](const std::string&, int) {
    for (std::int32_t c : citations) {
      CCitationRecord citation;
      ASSERT_EQ(DbGetRecord(c, db::kCitation, &citation), 1);
      EXPECT_TRUE(Live(citation.sourceRin, db::kSource)) << "citation " << c;
    }
    for (std::int32_t s : {register1, register2}) {
      CSourceRecord source;
      if (DbGetRecord(s, db::kSource, &source) != 1) continue;
      EXPECT_TRUE(Live(source.repositoryRin, db::kRepository)) << "source " << s;
    }
  });
  run.Restore();
}

TEST_F(MergeSourcesTest, LaterOfTwoIdenticalSourcesSurvives) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t first = Source("Register", "Parish");
  const std::int32_t second = Source("Register", "Parish");
  std::vector<CSourceRecord> list;
  ASSERT_EQ(DbGetRecord(1, db::kSourceList, &list), 1);
  ASSERT_EQ(list.size(), 2u);
  const std::int32_t earlier = list[0].recordNumber;
  const std::int32_t later = list[1].recordNumber;
  const std::int32_t c = Cite(earlier, ann, 'D', "3");
  sources::MergeDuplicateSources(false);
  EXPECT_FALSE(Live(earlier, db::kSource));
  EXPECT_TRUE(Live(later, db::kSource));
  CCitationRecord back;
  ASSERT_EQ(DbGetRecord(c, db::kCitation, &back), 1) << "the citation is kept";
  EXPECT_EQ(back.sourceRin, later);
  (void)first;
  (void)second;
}

// Alike in all but the short title, two sources are two sources: both stay
// with their citations.
TEST_F(MergeSourcesTest, SourcesThatDifferInTheShortTitleAreKeptApart) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  std::int32_t kept[2] = {};
  for (int i = 0; i < 2; ++i) {
    CSourceRecord s;
    s.title = "Register";
    s.abbreviatedTitle = i == 0 ? "Reg. Voss" : "Reg. Vik";
    s.author = "Parish";
    kept[i] = DbAddRecord(db::kSource, 1, &s);
    Cite(kept[i], ann, 'B', "3");
  }
  EXPECT_EQ(sources::MergeDuplicateSources(false).sources, 0u);
  for (int i = 0; i < 2; ++i) {
    CSourceRecord back;
    ASSERT_EQ(DbGetRecord(kept[i], db::kSource, &back), 1);
    EXPECT_EQ(back.abbreviatedTitle, i == 0 ? "Reg. Voss" : "Reg. Vik");
  }
  const auto births = Chain(ann, 'B');
  ASSERT_EQ(births.size(), 2u);
  CCitationRecord c;
  ASSERT_EQ(DbGetRecord(births[0], db::kCitation, &c), 1);
  EXPECT_EQ(c.sourceRin, kept[0]);
}

// A pair stored in the family file: alike but in the row's field, or alike in
// everything (no row). apart: the records read back still differ in it.
struct StoredPair {
  std::string name;
  std::int32_t first = 0, second = 0;
  bool apart = false;
};

// Stores record a and a copy changed by row i of rows (none past the last
// row); readBack mends what the file keeps outside the record (the chain a
// citation is in) before the two records read back are compared.
template <class Record>
StoredPair StorePair(const std::vector<fieldrows::Row<Record>>& rows, std::size_t i, Record a,
                     void (*readBack)(Record&, const Record&) = nullptr) {
  Record b = a;
  if (i < rows.size()) rows[i].change(b);
  StoredPair pair{i < rows.size() ? rows[i].name : "alike " + std::to_string(i)};
  pair.first = DbAddRecord(Record::kRecordType, 1, &a);
  pair.second = DbAddRecord(Record::kRecordType, 1, &b);
  Record readA, readB;
  EXPECT_EQ(DbGetRecord(pair.first, Record::kRecordType, &readA), 1) << pair.name;
  EXPECT_EQ(DbGetRecord(pair.second, Record::kRecordType, &readB), 1) << pair.name;
  if (readBack) {
    readBack(readA, a);
    readBack(readB, b);
  }
  pair.apart = i < rows.size() && rows[i].differs(readA, readB);
  return pair;
}

template <class Record>
void ExpectMergedUnlessApart(const std::vector<StoredPair>& pairs, int fewestApart = 11) {
  int apart = 0;
  const auto live = [](std::int32_t rin) {
    Record record;
    return DbGetRecord(rin, Record::kRecordType, &record) == 1;
  };
  for (const StoredPair& pair : pairs) {
    if (pair.apart) {
      ++apart;
      EXPECT_TRUE(live(pair.first) && live(pair.second)) << pair.name << ": kept apart";
    } else {
      EXPECT_NE(live(pair.first), live(pair.second)) << pair.name << ": merged";
    }
  }
  EXPECT_GE(apart, fewestApart) << "most fields are kept by the family file";
}

// One pair of repositories per field of the repository's list, each named by
// a source, one pair alike in every field, and three alike: every field the
// file keeps keeps a pair apart, and the sources of the merged ones name the
// survivor.
TEST_F(MergeSourcesTest, RepositoriesThatDifferInAnyFieldAreKeptApart) {
  const auto rows = fieldrows::RowsOf<CRepositoryRecord>(records::FieldRole::kContent);
  std::vector<StoredPair> pairs;
  std::vector<std::pair<std::int32_t, std::int32_t>> named;  // source, its repository
  for (std::size_t i = 0; i < rows.size() + 1; ++i) {
    CRepositoryRecord a;
    a.name = "Archive " + std::to_string(i);
    a.address[0] = "Storgatan 1";
    a.address[1] = "Voss";
    a.phone = "55 12 00";
    a.note = "open Mondays";
    pairs.push_back(StorePair(rows, i, a));
    for (const std::int32_t r : {pairs.back().first, pairs.back().second})
      named.emplace_back(Source(("Register " + std::to_string(r)).c_str(), "Clerk", r), r);
  }
  std::vector<std::int32_t> depots;
  for (int i = 0; i < 3; ++i) {
    depots.push_back(Repository("Depot", "7"));
    named.emplace_back(Source(("Depot book " + std::to_string(i)).c_str(), "Clerk", depots.back()),
                       depots.back());
  }
  const sources::MergeCounts counts = sources::MergeDuplicateSources(false);
  // Every field but the note, which the family file does not keep.
  ExpectMergedUnlessApart<CRepositoryRecord>(pairs, static_cast<int>(rows.size()) - 1);
  const auto mergedPairs = static_cast<unsigned long>(
      std::count_if(pairs.begin(), pairs.end(), [](const StoredPair& p) { return !p.apart; }));
  EXPECT_EQ(counts.repositories, mergedPairs + 2);
  EXPECT_EQ(counts.sources, 0u);
  const auto survivorOf = [&](std::int32_t r) {
    for (const StoredPair& pair : pairs)
      if (!pair.apart && (r == pair.first || r == pair.second))
        return Live(pair.first, db::kRepository) ? pair.first : pair.second;
    if (std::find(depots.begin(), depots.end(), r) != depots.end())
      for (std::int32_t d : depots)
        if (Live(d, db::kRepository)) return d;
    return r;
  };
  for (const auto& [source, repository] : named) {
    CSourceRecord back;
    ASSERT_EQ(DbGetRecord(source, db::kSource, &back), 1);
    EXPECT_EQ(back.repositoryRin, survivorOf(repository)) << "source " << source;
    EXPECT_TRUE(Live(back.repositoryRin, db::kRepository)) << "source " << source;
  }
}

// One pair of sources per field of the source's list, each with a citation;
// two more alike in every field, with an image and without.
TEST_F(MergeSourcesTest, SourcesThatDifferInAnyFieldAreKeptApart) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t archive = Repository("Archive");
  const auto rows = fieldrows::RowsOf<CSourceRecord>(records::FieldRole::kContent);
  std::vector<StoredPair> pairs;
  std::vector<std::int32_t> citations;
  for (std::size_t i = 0; i < rows.size() + 2; ++i) {
    CSourceRecord a;
    a.title = "Register " + std::to_string(i);
    a.abbreviatedTitle = "Reg.";
    a.author = "Parish";
    a.abbreviatedAuthor = "Par.";
    a.publication = "Voss 1890";
    a.titleSupplement = "vol. 2";
    a.callNumber = "MS 4";
    a.comments = "copied";
    a.actualText = "entries";
    a.italicTitle = 1;
    a.repositoryRin = archive;
    if (i != rows.size() + 1) a.image = fieldrows::FullImage();
    pairs.push_back(StorePair(rows, i, a));
    citations.push_back(Cite(pairs.back().first, ann, 'B', "1"));
    citations.push_back(Cite(pairs.back().second, ann, 'D', "1"));
  }
  sources::MergeDuplicateSources(false);
  ExpectMergedUnlessApart<CSourceRecord>(pairs);
  for (std::int32_t c : citations) {
    CCitationRecord citation;
    ASSERT_EQ(DbGetRecord(c, db::kCitation, &citation), 1);
    EXPECT_TRUE(Live(citation.sourceRin, db::kSource)) << "citation " << c;
  }
}

// One pair of citations per field of the citation's list, each pair on a
// birth of its own; two more alike in every field, with an image and without.
TEST_F(MergeSourcesTest, CitationsThatDifferInAnyFieldAreKeptApart) {
  // A citation's source changed is the next source: "Census" of the town.
  Source("Census", "County");
  const std::int32_t census = Source("Census", "State");
  ASSERT_GT(Source("Census", "Town"), census);
  const auto rows = fieldrows::RowsOf<CCitationRecord>(records::FieldRole::kContent);
  std::vector<std::int32_t> people;
  for (std::size_t i = 0; i < rows.size() + 3; ++i) people.push_back(Add("Lund", "Ann", 'F', 1900));
  std::vector<StoredPair> pairs;
  for (std::size_t i = 0; i < rows.size() + 2; ++i) {
    CCitationRecord a;
    a.sourceRin = census;
    a.ownerLetter = db::kOwnerBirth;
    a.ownerNumber = people[i];
    a.pageText = "p. " + std::to_string(i);
    a.detailText = "entry 4";
    a.entryDate = CDateValue::DateValueFromParts(1950, 3, 1, 0);
    a.comments = "faded";
    a.actualText = "born 3 May";
    if (i != rows.size() + 1) a.image = fieldrows::FullImage();
    // The owner letter is kept by the chain the citation is in.
    pairs.push_back(StorePair<CCitationRecord>(
        rows, i, a, [](CCitationRecord& read, const CCitationRecord& stored) {
          read.ownerLetter = stored.ownerLetter;
        }));
  }
  sources::MergeDuplicateSources(false);
  ExpectMergedUnlessApart<CCitationRecord>(pairs);
}

TEST_F(MergeSourcesTest, CancelDuringRepositoryPassStillSummarizes) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  for (int i = 0; i < 40; ++i) Repository("Same");
  const std::int32_t s = Source("Census", "State");
  Cite(s, ann, 'B', "1");
  Cite(s, ann, 'B', "1");
  progress.cancelAfter = 0;
  const sources::MergeCounts counts = sources::MergeDuplicateSources();
  EXPECT_TRUE(counts.cancelled);
  EXPECT_EQ(counts.repositories, 39u) << "the repository pass finishes";
  EXPECT_EQ(counts.citations, 0u);
  EXPECT_EQ(Chain(ann, 'B').size(), 2u);
  EXPECT_EQ(boxes.Calls().back().text,
            "Merged duplicates:\n\n39 repositories\n0 source records\n0 source citations");
}

// Three sources (or repositories) of one title, the first two identical,
// the tree holding the second with the first as its lesser and the third
// as its greater child. One tree link turned onto another record makes the
// list in name order lead to a record twice; the family is opened again
// as the user goes on at the open's question.
class MergeSourcesThroughDamagedTree : public MergeSourcesTest {
 protected:
  struct Damage {
    const char* name;
    int record;  // 0, 1 or 2: of the three
    int link;    // 0 lesser, 1 greater
    int target;  // of the three
    std::vector<int> listed;
  };
  static std::vector<Damage> Damages() {
    return {{"the root's lesser link onto its greater child", 1, 0, 2, {2, 1, 2}},
            {"the greater child's lesser link onto the lesser child", 2, 0, 0, {0, 1, 0}}};
  }
  // linksAt: the place of the lesser link, the greater and the parent
  // following it.
  void DamageTree(orv::RecordKind kind, int linksAt, const std::int32_t (&three)[3],
               const Damage& damage) {
    ORV3& engine = *CurrentDatabase->engine;
    const auto links = [&](std::int32_t r) {
      std::vector<std::uint8_t> buf(static_cast<std::size_t>(orv::LayoutOf(kind).size));
      EXPECT_EQ(engine.Records().ReadRaw(kind, r, buf.data()), 1);
      return buf;
    };
    ASSERT_EQ(engine.Trees().TreeRoot(kind), three[1]);
    ASSERT_EQ(orv::GetI32(links(three[1]).data() + linksAt), three[0]);
    ASSERT_EQ(orv::GetI32(links(three[1]).data() + linksAt + 4), three[2]);
    std::vector<std::uint8_t> buf = links(three[damage.record]);
    orv::PutI32(buf.data() + linksAt + 4 * damage.link, three[damage.target]);
    ASSERT_EQ(engine.Records().WriteRaw(kind, three[damage.record], buf.data()), 1);
    DbCloseCurrent();
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdOk);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.DropAnswers();
  }
  // A new family for each damage.
  void Fresh() {
    sources::CSourceListCache::Instance().Clear();
    DbCloseCurrent();
    ASSERT_EQ(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
};

// No source is merged into itself or back into the one merged into it:
// every citation keeps a live source.
TEST_F(MergeSourcesThroughDamagedTree, ASourceListedTwiceKeepsItsCitations) {
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    Fresh();
    const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
    const std::int32_t three[3] = {Source("Register", "Clerk"), Source("Register", "Clerk"),
                                   Source("Register", "Vestry")};
    const std::int32_t cited[] = {Cite(three[0], ann, 'B', "1"), Cite(three[1], ann, 'D', "2"),
                                  Cite(three[2], ann, 'I', "3")};
    DamageTree(orv::RecordKind::Source, 463, three, damage);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<CSourceRecord> listed;
    ASSERT_EQ(DbGetRecord(1, db::kSourceList, &listed), 1);
    std::vector<std::int32_t> numbers, expected;
    for (const CSourceRecord& one : listed) numbers.push_back(one.recordNumber);
    for (const int i : damage.listed) expected.push_back(three[i]);
    ASSERT_EQ(numbers, expected);

    sources::MergeDuplicateSources(false);
    EXPECT_TRUE(Live(three[0], db::kSource) || Live(three[1], db::kSource));
    EXPECT_TRUE(Live(three[2], db::kSource));
    for (const std::int32_t citation : cited) {
      CCitationRecord kept;
      ASSERT_EQ(DbGetRecord(citation, db::kCitation, &kept), 1) << "citation " << citation;
      EXPECT_TRUE(Live(kept.sourceRin, db::kSource)) << "citation " << citation;
    }
    EXPECT_EQ(Chain(ann, 'B').size() + Chain(ann, 'D').size() + Chain(ann, 'I').size(), 3u);
  }
}

// Of the two identical repositories, the one is merged into the other,
// never both into each other and gone.
TEST_F(MergeSourcesThroughDamagedTree, ARepositoryListedTwiceIsMergedOnce) {
  const Damage damage = Damages()[1];
  const std::int32_t three[3] = {Repository("Archive"), Repository("Archive"),
                                 Repository("Archive", "3")};
  const std::int32_t held[] = {Source("Register", "Clerk", three[0]),
                               Source("Census", "State", three[1])};
  DamageTree(orv::RecordKind::Repository, 287, three, damage);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<CRepositoryRecord> listed;
  ASSERT_EQ(DbGetRecord(1, db::kRepositoryList, &listed), 1);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].recordNumber, listed[2].recordNumber);

  EXPECT_EQ(sources::MergeDuplicateSources(false).repositories, 1u);
  EXPECT_NE(Live(three[0], db::kRepository), Live(three[1], db::kRepository));
  for (const std::int32_t source : held) {
    CSourceRecord kept;
    ASSERT_EQ(DbGetRecord(source, db::kSource, &kept), 1);
    EXPECT_NE(kept.repositoryRin, 0) << "source " << source;
    EXPECT_TRUE(Live(kept.repositoryRin, db::kRepository)) << "source " << source;
  }
}

}  // namespace

// A family whose open distrusts the individuals' blocks (the type byte of
// their first block damaged, OK at the open's question): the merge, which
// finds the duplicates by reading them, is refused with the damage's box
// and writes nothing.
TEST_F(MergeSourcesTest, OnAFamilyTheOpenDistrustsIsRefusedWholeAndWritesNothing) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t register1 = Source("Register", "Clerk");
  const std::int32_t register2 = Source("Register", "Clerk");
  Cite(register1, ann, 'B', "1");
  Cite(register2, ann, 'B', "1");
  const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
  ASSERT_NE(group, nullptr);
  const auto typeByte = static_cast<std::size_t>(orv::FirstBlockOffset(0) +
                                                 group->Position(orv::kBlockIndividuals, 0));
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string damaged = ReadAll(family);
  damaged[typeByte] = 0;
  ASSERT_EQ(OpenGoingOn(damaged), 1);
  const std::size_t openBoxes = boxes.Calls().size();
  const sources::MergeCounts counts = sources::MergeDuplicateSources();
  EXPECT_EQ(counts.sources + counts.citations, 0u);
  ASSERT_EQ(boxes.Calls().size(), openBoxes + 1);
  EXPECT_EQ(boxes.Calls().back().text, res::LoadString(res::kIdsChangeNotMadeDamaged));
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_TRUE(ReadAll(family) == damaged) << "the refused merge wrote into the file";
}

namespace {

// A family that gives the merge something in every pass (two repositories,
// sources and citations of several owners alike) and something it must keep
// apart that only a text or an image tells (a citation with comments, a
// source with an actual text, a citation with a picture), with a contact, a
// user event and a child's parent link beside.
class MergeSourcesByDistrustedKind : public MergeSourcesTest {
 protected:
  void BuildFamily() {
    const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
    const std::int32_t bo = Add("Lund", "Bo", 'M', 1898);
    const std::int32_t mrin = Marry(bo, ann);
    CIndividualRecord eva;
    eva.contact[CIndividualRecord::kContactName] = "Eva Lund";
    const std::int32_t child = Add(eva, "Lund", "Eva", 'F');
    AddChild(mrin, child);
    ASSERT_GT(AddUserEvent(bo, "Occupation", 0, true, 1920), 0);
    const std::int32_t archive[] = {Repository("Archive"), Repository("Archive")};
    const std::int32_t register1 = Source("Register", "Clerk", archive[0]);
    const std::int32_t register2 = Source("Register", "Clerk", archive[1]);
    CSourceRecord withText;
    withText.title = "Register";
    withText.author = "Clerk";
    withText.SetActualText("Born at the mill");
    ASSERT_GT(DbAddRecord(db::kSource, 1, &withText), 0);
    for (const char letter : {'B', 'I'}) {
      Cite(register1, ann, letter, "1");
      Cite(register2, ann, letter, "1");
    }
    CCitationRecord commented;
    commented.sourceRin = register2;
    commented.ownerLetter = 'B';
    commented.ownerNumber = ann;
    commented.pageText = "1";
    commented.SetComments("The priest's hand");
    ASSERT_GT(DbAddRecord(db::kCitation, 1, &commented), 0);
    CCitationRecord pictured = commented;
    pictured.SetComments("");
    pictured.image = std::make_unique<CMultimediaItem>();
    pictured.image->fileName = "page1.jpg";
    ASSERT_GT(DbAddRecord(db::kCitation, 1, &pictured), 0);
    for (const std::int32_t s : {register1, register2}) Cite(s, mrin, 'M', "2");
    for (const std::int32_t s : {register1, register2}) Cite(s, child, 'P', "3");
  }
  // Merges on the family as the bytes hold it (OK at the open's question
  // where it asks); the file after the close.
  std::string MergeOn(const std::string& bytes, sources::MergeCounts& counts, bool& refused) {
    sources::CSourceListCache::Instance().Clear();
    EXPECT_EQ(OpenGoingOn(bytes), 1);
    const std::size_t before = boxes.Calls().size();
    counts = sources::MergeDuplicateSources(false);
    refused = boxes.Calls().size() == before + 1 &&
              boxes.Calls().back().text == res::LoadString(res::kIdsChangeNotMadeDamaged);
    EXPECT_TRUE(refused || boxes.Calls().size() == before) << LastMessage();
    EXPECT_EQ(DbCloseCurrent(), 1);
    return ReadAll(family);
  }
};

// Each kind of block distrusted at the open (the type byte of its first
// block set to 0): the merge is refused where it reads or writes that kind,
// and writes nothing; elsewhere it runs, and merges as on the clean family.
TEST_F(MergeSourcesByDistrustedKind, IsRefusedOnlyForTheKindsItReadsOrWrites) {
  BuildFamily();
  ASSERT_FALSE(HasFatalFailure());
  const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
  ASSERT_NE(group, nullptr);
  struct Row {
    int kind;
    bool refused;
  };
  const Row rows[] = {
      {orv::kBlockNames, true},         {orv::kBlockIndividuals, true},
      {orv::kBlockMarriages, true},     {orv::kBlockNotes, true},
      {orv::kBlockFamilyLinks, true},   {orv::kBlockCitations, true},
      {orv::kBlockSources, true},       {orv::kBlockRepositories, true},
      {orv::kBlockUserEvents, true},    {orv::kBlockEventTypes, false},
      {orv::kBlockIndividualExt, true}, {orv::kBlockContacts, false},
      {orv::kBlockOtherNames, true},    {orv::kBlockSourceExt, true},
      {orv::kBlockMultimedia, true},
  };
  std::vector<std::pair<int, std::size_t>> typeBytes;
  for (const Row& row : rows) {
    ASSERT_GT(group->TypeCount(row.kind), 0) << "the family has no block of kind " << row.kind;
    typeBytes.emplace_back(row.kind, static_cast<std::size_t>(orv::FirstBlockOffset(0) +
                                                              group->Position(row.kind, 0)));
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);

  sources::MergeCounts cleanCounts;
  bool cleanRefused = true;
  const std::string merged = MergeOn(clean, cleanCounts, cleanRefused);
  ASSERT_FALSE(cleanRefused);
  ASSERT_EQ(cleanCounts.repositories, 1u);
  ASSERT_EQ(cleanCounts.sources, 1u);
  ASSERT_GT(cleanCounts.citations, 0u);

  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto [kind, at] = typeBytes[i];
    SCOPED_TRACE("type byte of block kind " + std::to_string(kind) + " set to 0");
    std::string damaged = clean;
    damaged[at] = 0;
    sources::MergeCounts counts;
    bool refused = false;
    const std::string after = MergeOn(damaged, counts, refused);
    EXPECT_EQ(refused, rows[i].refused);
    if (refused) {
      EXPECT_EQ(counts.sources + counts.citations + counts.repositories, 0u);
      EXPECT_TRUE(after == damaged) << "the refused merge wrote into the file";
      continue;
    }
    EXPECT_EQ(counts.repositories, cleanCounts.repositories);
    EXPECT_EQ(counts.sources, cleanCounts.sources);
    EXPECT_EQ(counts.citations, cleanCounts.citations);
    // Past the header (which the open's held mends may have rewritten), the
    // blocks as the clean family's merge left them, the damaged byte aside.
    std::string expected = merged;
    expected[at] = 0;
    ASSERT_EQ(after.size(), expected.size());
    std::size_t differ = 0;
    for (std::size_t b = orv::kBlocksOffset; b < after.size(); ++b)
      if (after[b] != expected[b]) ++differ;
    EXPECT_EQ(differ, 0u) << "first difference at "
                          << std::mismatch(after.begin() + orv::kBlocksOffset, after.end(),
                                           expected.begin() + orv::kBlocksOffset)
                                     .first -
                                 after.begin();
  }
}

}  // namespace
