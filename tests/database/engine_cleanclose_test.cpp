// The note of a clean close: a family file the program wrote and closed with
// its record trees whole and its individuals stamped opens without a walk of
// its records; a file changed since (its time, length or header), a session
// whose tree or individual was left damaged, or one that met damage leaves
// the next open to judge the trees again; a session that wrote nothing
// writes nothing at its close either.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AlphaIndexFile.h"
#include "AlphaNameRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileHandle.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "EventTypeRecord.h"
#include "ORV3.h"
#include "SourceRecord.h"
#include "OpenFamilyFixture.h"
#include "RecordTrees.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

class CleanCloseTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    for (int i = 0; i < 24; ++i) {
      CIndividualRecord person;
      person.surname = "Lindqvist" + std::string(1, static_cast<char>('a' + i % 7));
      person.givenNames[0] = "Per" + std::to_string(i);
      ASSERT_EQ(DbAddRecord(db::kIndividual, 0, &person), i + 1);
    }
    // Where individual 5's parent link lies: a value no tree walk accepts
    // there leaves the tree not whole.
    parentLink_ = CurrentDatabase->engine->Records().LocateRecord(RecordKind::Individual, 5) + 250;
    ASSERT_GT(parentLink_, 0);
  }

  static std::int64_t Modified(const std::string& path) {
    plat::FileHandle file;
    return file.Open(path, plat::FileHandle::Access::ReadOnly) == 0 ? file.ModifiedNanoseconds()
                                                                   : 0;
  }
  static bool SetModified(const std::string& path, std::int64_t modified) {
    plat::FileHandle file;
    return file.Open(path, plat::FileHandle::Access::ReadWrite) == 0 &&
           file.SetModifiedNanoseconds(modified);
  }
  // The time the note names, 0 when there is no note.
  std::int64_t NotedTime() const {
    const std::string bytes = ReadAll(family);
    const std::string note = bytes.substr(orv::kCleanClosePlace, orv::kCleanCloseSize);
    if (note.compare(0, 4, "KWHL") != 0) return 0;
    std::int64_t t = 0;
    for (int i = 7; i >= 0; --i) t = t << 8 | static_cast<std::uint8_t>(note[4 + i]);
    return t;
  }
  static std::string TreeDamageBox() {
    return res::FormatString(res::kIdsDamagedText, {res::LoadString(res::kIdsTreeNotWholeWhat)});
  }
  // Opens the family; true when the open told that a tree is not whole.
  bool OpenTellsTreeDamage() {
    boxes.Clear();
    EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    for (const auto& call : boxes.Calls())
      if (call.text == TreeDamageBox()) return true;
    return false;
  }
  void DamageTreeOnFile(std::string& bytes) const {
    bytes[static_cast<std::size_t>(parentLink_)] ^= 0x40;
  }

  std::int64_t parentLink_ = 0;
};

// What the open believes of a file closed clean, by what changed since:
// damage the note's time still names is taken on trust (the walk is spared),
// anything that shows a change is judged by the walk.
TEST_F(CleanCloseTest, TheNoteSparesTheWalkOnlyWhileTheFileIsAsItsCloseLeftIt) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);
  const std::int64_t noted = NotedTime();
  ASSERT_NE(noted, 0);
  ASSERT_EQ(Modified(family), noted);
  ASSERT_FALSE(OpenTellsTreeDamage());
  ASSERT_EQ(DbCloseCurrent(), 1);
  // The open and close of a file without an edit write nothing.
  ASSERT_EQ(ReadAll(family), clean);
  ASSERT_EQ(Modified(family), noted);

  struct Case {
    const char* what;
    bool timeAsNoted, headerChanged, longer, told;
  };
  const Case cases[] = {
      {"time as noted", true, false, false, false},
      {"time of the write", false, false, false, true},
      {"header changed, time as noted", true, true, false, true},
      {"file longer, time as noted", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = clean;
    DamageTreeOnFile(bytes);
    if (c.headerChanged) bytes[orv::kHeadTitle] ^= 0x01;
    if (c.longer) bytes.append(orv::kBlockSize, '\0');
    WriteAll(family, bytes);
    if (c.timeAsNoted) {
      ASSERT_TRUE(SetModified(family, noted));
    }
    EXPECT_EQ(OpenTellsTreeDamage(), c.told);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// The open of a file another program touched since its clean close walks
// every record of the tree kinds in place: it copies none of them, and
// still finds a tree damaged on the file.
TEST_F(CleanCloseTest, ATouchedOpenWalksTheRecordsInPlace) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "a tree damaged" : "clean");
    std::string bytes = clean;
    if (damaged) DamageTreeOnFile(bytes);
    WriteAll(family, bytes);
    EXPECT_EQ(OpenTellsTreeDamage(), damaged);
    EXPECT_EQ(CurrentDatabase->engine->Blocks().RunBytesCopied(), 0u);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// Every family counts as large to the open while one is held: its trees
// are judged after a touched open by the reading ahead.
struct EveryFamilyLarge {
  EveryFamilyLarge() { ORV3::SetTreesJudgedAtOpenUpTo(0); }
  ~EveryFamilyLarge() { ORV3::SetTreesJudgedAtOpenUpTo(-1); }
  EveryFamilyLarge(const EveryFamilyLarge&) = delete;
  EveryFamilyLarge& operator=(const EveryFamilyLarge&) = delete;
};

// The touched open of a large family reads no record of the trees and tells
// and writes nothing: the judgement it owes is made by the reading ahead,
// or by the first change before it writes anything, and acted on as the
// open would have (a tree not whole told, an individual without a stamp
// stamped, the close's note given only to a whole family).
TEST_F(CleanCloseTest, ATouchedOpenOfALargeFamilyLeavesTheTreesToTheReadingAheadOrTheFirstChange) {
  const std::int64_t stamp =
      CurrentDatabase->engine->Records().LocateRecord(RecordKind::Individual, 7) +
      orv::IndividualRec::kCreatedOffset;
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);
  const EveryFamilyLarge large;
  enum class Damage { None, Tree, Unstamped };
  const struct {
    const char* what;
    Damage damage;
    bool byChange;
  } cases[] = {
      {"whole, the reading ahead", Damage::None, false},
      {"whole, a change", Damage::None, true},
      {"a tree not whole, the reading ahead", Damage::Tree, false},
      {"a tree not whole, a change", Damage::Tree, true},
      {"an individual unstamped, the reading ahead", Damage::Unstamped, false},
      {"an individual unstamped, a change", Damage::Unstamped, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = clean;
    if (c.damage == Damage::Tree) DamageTreeOnFile(bytes);
    if (c.damage == Damage::Unstamped) bytes.replace(static_cast<std::size_t>(stamp), 4, 4, '\0');
    WriteAll(family, bytes);
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ORV3& e = *CurrentDatabase->engine;
    EXPECT_EQ(e.Records().WholeWalks(RecordKind::Individual), 0u);
    EXPECT_TRUE(e.TreesOwed());
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(ReadAll(family), bytes);
    if (c.byChange) {
      ASSERT_GT(DbSetNotes(3, "Moved to Uppsala.", 0, 0, db::kIndividual), 0);
    } else {
      for (int slice = 0; DbReadAhead(4000) == 1; ++slice) ASSERT_LT(slice, 1000);
    }
    EXPECT_FALSE(e.TreesOwed());
    int told = 0;
    for (const auto& call : boxes.Calls()) told += call.text == TreeDamageBox();
    EXPECT_EQ(told, c.damage == Damage::Tree ? 1 : 0);
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string closed = ReadAll(family);
    if (c.damage == Damage::Unstamped) {
      EXPECT_NE(orv::GetI32(reinterpret_cast<const std::uint8_t*>(closed.data()) + stamp), 0);
    }
    const bool wrote = c.byChange || c.damage == Damage::Unstamped;
    EXPECT_EQ(Modified(family) == NotedTime(), wrote && c.damage != Damage::Tree);
  }
}

// A tree damaged under a time the note still names (a copy that kept it):
// the open spares the walk and says nothing, and the first list walked from
// that tree judges it as the open would and tells it, with Check/Repair as
// the next step; its other lists, and a second walk, tell nothing more.
TEST_F(CleanCloseTest, AListFromATreeDamagedUnderAKeptTimeTellsIt) {
  for (const char* title : {"Parish Register", "Census 1881", "Tax Roll"}) {
    CSourceRecord source;
    source.title = title;
    ASSERT_GT(DbAddRecord(db::kSource, 1, &source), 0);
  }
  const std::int64_t sourceParent =
      CurrentDatabase->engine->Records().LocateRecord(RecordKind::Source, 2) + 471;
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::int64_t noted = NotedTime();
  ASSERT_NE(noted, 0);
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    std::string bytes = ReadAll(family);
    if (damaged) bytes[static_cast<std::size_t>(sourceParent)] ^= 0x40;
    WriteAll(family, bytes);
    ASSERT_TRUE(SetModified(family, noted));
    EXPECT_FALSE(OpenTellsTreeDamage());
    std::vector<CSourceRecord> sources;
    ASSERT_EQ(CurrentDatabase->engine->Calls().O3_GetRecord(0, db::kSourceList, &sources), 1);
    std::vector<CEventTypeRecord> types;
    ASSERT_EQ(CurrentDatabase->engine->Calls().O3_GetRecord(0, db::kEventTypeList, &types), 1);
    ASSERT_EQ(CurrentDatabase->engine->Calls().O3_GetRecord(0, db::kSourceList, &sources), 1);
    int told = 0;
    for (const auto& call : boxes.Calls()) told += call.text == TreeDamageBox();
    EXPECT_EQ(told, damaged ? 1 : 0);
    if (damaged) {
      EXPECT_NE(TreeDamageBox().find("Check/Repair"), std::string::npos);
    } else {
      EXPECT_EQ(sources.size(), 3u);
    }
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A tree damaged in the session itself is found by the close, which leaves
// no note: the next open judges the tree and tells it.
TEST_F(CleanCloseTest, ATreeLeftDamagedBySessionGetsNoNote) {
  ORV3& engine = *CurrentDatabase->engine;
  std::uint8_t rec[orv::IndividualRec::kSize];
  ASSERT_EQ(engine.Records().ReadRaw(RecordKind::Individual, 5, rec), 1);
  rec[250] ^= 0x40;
  ASSERT_EQ(engine.Records().WriteRaw(RecordKind::Individual, 5, rec), 1);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_NE(Modified(family), NotedTime());
  EXPECT_TRUE(OpenTellsTreeDamage());
  ASSERT_EQ(DbCloseCurrent(), 1);
  // Still no note after a session that met the damage, even one that wrote.
  EXPECT_TRUE(OpenTellsTreeDamage());
  CIndividualRecord person;
  person.surname = "Holm";
  (void)DbAddRecord(db::kIndividual, 0, &person);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_NE(Modified(family), NotedTime());
  EXPECT_TRUE(OpenTellsTreeDamage());
}

// An individual left without a creation stamp keeps the walk going: the
// close leaves no note, and the next open stamps it (and then, with nothing
// written since, leaves the file as that open made it).
TEST_F(CleanCloseTest, AnUnstampedIndividualGetsNoNoteAndItsStampAtTheNextOpen) {
  ORV3& engine = *CurrentDatabase->engine;
  std::uint8_t rec[orv::IndividualRec::kSize];
  ASSERT_EQ(engine.Records().ReadRaw(RecordKind::Individual, 7, rec), 1);
  orv::PutI32(rec + orv::IndividualRec::kCreatedOffset, 0);
  ASSERT_EQ(engine.Records().WriteRaw(RecordKind::Individual, 7, rec), 1);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_NE(Modified(family), NotedTime());
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->engine->Records().ReadRaw(RecordKind::Individual, 7, rec), 1);
  EXPECT_NE(orv::GetI32(rec + orv::IndividualRec::kCreatedOffset), 0);
  const std::string opened = ReadAll(family);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_EQ(ReadAll(family), opened);
  EXPECT_TRUE(boxes.Calls().empty());
}

// A file without the note (an older one, or one changed since) is opened
// with the walk as before; a session that writes nothing leaves it as it
// was, its time too, and a session that writes notes it.
TEST_F(CleanCloseTest, AFileWithoutTheNoteIsNotedOnlyByASessionThatWrites) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string bytes = ReadAll(family);
  bytes.replace(orv::kCleanClosePlace, orv::kCleanCloseSize, orv::kCleanCloseSize, '\0');
  WriteAll(family, bytes);
  const std::int64_t written = Modified(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_EQ(ReadAll(family), bytes);
  EXPECT_EQ(Modified(family), written);
  EXPECT_EQ(NotedTime(), 0);

  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_GT(DbSetNotes(3, "Moved to Uppsala.", 0, 0, db::kIndividual), 0);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_EQ(Modified(family), NotedTime());
  EXPECT_TRUE(boxes.Calls().empty());
}

// A session that writes nothing, and one opened read-only, leave the family
// file and its index as they were, to the byte and to their times.
TEST_F(CleanCloseTest, ASessionThatWritesNothingLeavesFileAndIndexAsTheyWere) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string ora = AlphaIndexFile::PathFor(family, 'a');
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  // The name index is built when first asked.
  CAlphaNameRecord entry;
  ASSERT_EQ(DbGetRecord(1, db::kAlphaNameOfRin, &entry), 1);
  ASSERT_EQ(DbCloseCurrent(), 1);
  ASSERT_FALSE(ReadAll(ora).empty());
  const std::string familyBytes = ReadAll(family), indexBytes = ReadAll(ora);
  const std::int64_t familyTime = Modified(family), indexTime = Modified(ora);
  // A write or a time set, even of what the file holds, moves its change time.
  const auto changed = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0
               ? std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec
               : std::int64_t{0};
  };
  const std::int64_t indexChanged = changed(ora);

  const struct {
    const char* what;
    std::function<void()> session;
  } cases[] = {
      {"opened and closed",
       [&] {
         ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
         CIndividualRecord person;
         ASSERT_GT(DbGetIndividualRecord(3, person, 1), 0);
         ASSERT_EQ(DbCloseCurrent(), 1);
       }},
      {"opened read-only",
       [&] {
         CFamilyDatabase check;
         ASSERT_EQ(check.OpenForCheck(family, false), 1);
         ASSERT_EQ(check.ReadOnly(), CFamilyDatabase::kReadOnly);
         check.Close();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.session();
    EXPECT_EQ(ReadAll(family), familyBytes);
    EXPECT_EQ(Modified(family), familyTime);
    EXPECT_EQ(ReadAll(ora), indexBytes);
    EXPECT_EQ(Modified(ora), indexTime);
    EXPECT_EQ(changed(ora), indexChanged);
    // The index is still taken as current.
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(CurrentDatabase->indexStale, 0);
    ASSERT_EQ(DbCloseCurrent(), 1);
    EXPECT_EQ(Modified(ora), indexTime);
    EXPECT_EQ(changed(ora), indexChanged);
  }
  EXPECT_TRUE(boxes.Calls().empty());
}

// The close judges the trees by the records the session wrote, and what it
// finds is what the walk of every record finds: changes the calls make keep
// the trees whole, and a record written with a link, a mark or a stamp that
// leaves a tree not whole, or a root moved in the header, is found.
TEST_F(CleanCloseTest, TheCloseJudgesWhatTheSessionWroteAsTheWholeWalkDoes) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);
  using Rec = std::uint8_t[orv::IndividualRec::kSize];
  // Rewrites individual r through f, as a whole-record write.
  const auto rewrite = [](ORV3& e, std::int32_t r, const std::function<void(Rec&)>& f) {
    Rec rec;
    ASSERT_EQ(e.Records().ReadRaw(RecordKind::Individual, r, rec), 1);
    f(rec);
    ASSERT_EQ(e.Records().WriteRaw(RecordKind::Individual, r, rec), 1);
  };
  // An individual of the name tree with a child, and that child.
  const auto withChild = [](ORV3& e, bool greater) {
    for (std::int32_t r = 1; r <= 24; ++r) {
      std::int32_t lesser = 0, more = 0;
      (void)e.Trees().GetTreeChildren(r, lesser, more);
      if ((greater ? more : lesser) != 0) return r;
    }
    return std::int32_t{0};
  };
  const struct {
    const char* what;
    bool whole;
    std::function<void(ORV3&)> change;
  } cases[] = {
      {"nothing written", true, [](ORV3&) {}},
      {"an individual added", true,
       [](ORV3&) {
         CIndividualRecord person;
         person.surname = "Aalto";
         ASSERT_GT(DbAddRecord(db::kIndividual, 0, &person), 0);
       }},
      {"individuals and a source added", true,
       [](ORV3&) {
         for (const char* surname : {"Zeller", "Aaberg", "Lindqvistd"}) {
           CIndividualRecord person;
           person.surname = surname;
           ASSERT_GT(DbAddRecord(db::kIndividual, 0, &person), 0);
         }
         CSourceRecord source;
         source.title = "Parish book";
         ASSERT_GT(DbAddRecord(db::kSource, 0, &source), 0);
       }},
      {"an individual renamed", true,
       [](ORV3&) {
         CIndividualRecord person;
         ASSERT_GT(DbGetIndividualRecord(9, person, 1), 0);
         person.surname = "Aaby";
         ASSERT_GT(DbUpdateRecord(9, db::kIndividual, &person), 0);
       }},
      {"an individual deleted", true, [](ORV3&) { ASSERT_GT(DbDeleteRecord(12, db::kIndividual), 0); }},
      {"a parent link changed", false,
       [&](ORV3& e) { rewrite(e, 5, [](Rec& rec) { rec[250] ^= 0x40; }); }},
      {"a lesser child dropped", false,
       [&](ORV3& e) {
         rewrite(e, withChild(e, false), [](Rec& rec) { orv::PutI32(rec + 242, 0); });
       }},
      {"a greater child dropped", false,
       [&](ORV3& e) {
         rewrite(e, withChild(e, true), [](Rec& rec) { orv::PutI32(rec + 246, 0); });
       }},
      {"a node marked deleted in place", false,
       [&](ORV3& e) { rewrite(e, withChild(e, false), [](Rec& rec) { rec[0] = 'D'; }); }},
      {"a stamp cleared", false,
       [&](ORV3& e) {
         rewrite(e, 7, [](Rec& rec) { orv::PutI32(rec + orv::IndividualRec::kCreatedOffset, 0); });
       }},
      {"the root moved", false,
       [](ORV3& e) {
         const std::int32_t root = e.Blocks().Head().I32(orv::kHeadIndividualRoot);
         e.Blocks().Head().SetI32(orv::kHeadIndividualRoot, root == 1 ? 2 : 1);
         ASSERT_TRUE(e.Blocks().WriteHeader(orv::HeadPart::Counters));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ORV3& e = *CurrentDatabase->engine;
    c.change(e);
    const std::optional<bool> judged = e.Trees().WrittenTreesWhole();
    // The walk of every record, as the open makes it.
    bool walked = true;
    for (const RecordKind kind : RecordTrees::kTreeKinds)
      walked = e.Trees().TreeIsWhole(kind, [&](std::int32_t, const std::uint8_t* rec) {
                 if (kind == RecordKind::Individual && rec && !orv::IsDeletedRecord(kind, rec) &&
                     orv::GetI32(rec + orv::IndividualRec::kCreatedOffset) == 0)
                   walked = false;
               }) && walked;
    ASSERT_TRUE(judged.has_value());
    EXPECT_EQ(*judged, c.whole);
    EXPECT_EQ(walked, c.whole);
    boxes.Clear();
    ASSERT_EQ(DbCloseCurrent(), 1);
    EXPECT_EQ(Modified(family) == NotedTime(), c.whole && std::string(c.what) != "nothing written");
  }
}

}  // namespace
