// A GEDCOM import into a family file whose next block lies past what a text
// can be named by: the records whose texts the file holds are stored; at
// the first record that needs a new text the import stops, takes that
// record out, keeps what it stored before whole and says how many records
// of the GEDCOM file were not stored. A record whose picture the linking
// passes have no room for is taken out and counted the same way, and the
// numbers of deleted records the records not stored took are free again.
// Check finds the file sound.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FullFamily.h"
#include "ImportFixture.h"
#include "MultimediaChain.h"
#include "RecordStore.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

namespace {

class ImportFileFullTest : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    DbCloseCurrent();
    std::remove(family.c_str());
    ASSERT_TRUE(full_family::Build(family));
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
  }
  // Imports text as the program does, in an undoable batch.
  int ImportInBatch(const std::string& text) {
    (void)DbBeginUndoableBatch();
    const int result = ImportText(text);
    EXPECT_EQ(DbEndBatch(), 1);
    return result;
  }
};

// Individuals whose names and places the family file holds.
std::string Known(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + (i % 2 ? "Åsa" : "Märta") +
            " /Släkt/\n1 SEX F\n1 BIRT\n2 PLAC Älvdalens socken\n";
  return text;
}

TEST_F(ImportFileFullTest, StopsAtTheFirstRecordWithoutRoomAndCountsWhatWasNotStored) {
  // What Check finds in the family as built: only the positions its raised
  // allocation point skipped.
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string built;
  const unsigned long found = checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, built);
  EXPECT_EQ(found, 1u) << built;
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  boxes.Clear();
  const std::int32_t before = DbGetRecordCount(db::kIndividual);
  // Åsa (I1) names a family that comes after the stop: the family made for
  // that name is not stored either.
  const std::string text = "0 HEAD\n1 CHAR UTF-8\n" + Known(1, 1) + "1 FAMC @F1@\n" + Known(2, 3) +
                           "0 @I4@ INDI\n1 NAME Gustav /Neuname/\n1 SEX M\n" + Known(5, 6) +
                           "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n0 TRLR\n";
  EXPECT_EQ(ImportInBatch(text), 0);
  // The stored three are whole; Gustav and all after him are not stored.
  EXPECT_EQ(CountLive(db::kQueryIndividuals), before + 3);
  for (const char* xref : {"I1", "I2", "I3"}) EXPECT_GT(Rin(xref), 0) << xref;
  for (const char* xref : {"I4", "I5", "I6", "F1"}) EXPECT_EQ(Rin(xref), 0) << xref;
  for (std::int32_t rin = 1; rin <= DbGetRecordCount(db::kIndividual); ++rin) {
    CIndividualRecord person;
    if (DbGetRecord(rin, db::kIndividual, &person) != 1 || DbIsRecordDeleted(db::kIndividual, rin))
      continue;
    EXPECT_EQ(person.surname, full_family::Cp("Släkt")) << rin;
    EXPECT_FALSE(person.givenNames[0].empty()) << rin;
    EXPECT_EQ(person.birth.place[0], full_family::Cp("Älvdalens socken")) << rin;
  }
  EXPECT_EQ(CountLive(db::kQueryMarriages), 0);
  EXPECT_TRUE(Relation(Rin("I1"), db::kRelParents).empty());
  const std::string told = res::FormatString(res::kIdsImportStoppedFileFull, {"4"});
  int toldBoxes = 0;
  for (const auto& call : boxes.Calls()) toldBoxes += call.text == told;
  EXPECT_EQ(toldBoxes, 1);
  EXPECT_NE(importLog_.find(told), std::string::npos) << importLog_;
  EXPECT_NE(importLog_.find("Individuals:  3\n"), std::string::npos) << importLog_;
  // The import leaves nothing more for Check.
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string report;
  EXPECT_EQ(checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report), found)
      << report;
}

// Individuals first, each naming the family he is a spouse in, and the
// families after them, as most files are written: the family file fills at
// an individual, and the families made for the names are taken out one by
// one. The window shows how far the take-out is and is asked for Cancel.
class TakeOutWatch : public gedcom::ImportProgress {
 public:
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  bool CancelRequested() override {
    return !cancelAt.empty() && !statuses.empty() && statuses.back() == cancelAt;
  }
  // The statuses that told the take-out's progress.
  std::vector<std::string> TakeOutStatuses(const std::string& total) const {
    std::vector<std::string> told;
    for (const std::string& s : statuses)
      for (int done = 0; done <= 4096; done += 256)
        if (s == TakingOut(done, total)) told.push_back(s);
    return told;
  }
  static std::string TakingOut(int done, const std::string& total) {
    return res::FormatString(res::kIdsImportTakingOut, {std::to_string(done), total});
  }
  std::vector<std::string> statuses;
  std::string cancelAt;
};

constexpr int kTakenOutFamilies = 300;

// 2 * kTakenOutFamilies spouses whose names the family holds, one whose name
// it has no room for, then the families.
std::string SpousesBeforeTheirFamilies() {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= 2 * kTakenOutFamilies; ++i)
    text += Known(i, i) + "1 FAMS @F" + std::to_string((i + 1) / 2) + "@\n";
  text += "0 @I9999@ INDI\n1 NAME Gustav /Neuname/\n1 SEX M\n";
  for (int f = 1; f <= kTakenOutFamilies; ++f)
    text += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" + std::to_string(2 * f - 1) +
            "@\n1 WIFE @I" + std::to_string(2 * f) + "@\n";
  return text + "0 TRLR\n";
}

TEST_F(ImportFileFullTest, ATakeOutOfManyFamiliesReadsTheFileOnceAndGivesBackTheirNumbers) {
  const std::int32_t individuals = DbGetRecordCount(db::kIndividual);
  const std::int32_t marriages = DbGetRecordCount(db::kMarriage);
  const RecordStore& records = CurrentDatabase->engine->Records();
  const std::uint64_t walks = records.WholeWalks(orv::RecordKind::NoteBlock);
  TakeOutWatch watch;
  (void)DbBeginUndoableBatch();
  EXPECT_EQ(ImportText(SpousesBeforeTheirFamilies(), {}, &watch), 0);
  // Every family's delete judged what names its number, each from what the
  // first (at most) read.
  EXPECT_LE(records.WholeWalks(orv::RecordKind::NoteBlock), walks + 1);
  EXPECT_EQ(DbEndBatch(), 1);
  // The families and the individual the family file had no room for went,
  // and so did the numbers they took.
  EXPECT_EQ(CountLive(db::kQueryMarriages), 0);
  EXPECT_EQ(DbGetRecordCount(db::kMarriage), marriages);
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), individuals + 2 * kTakenOutFamilies);
  EXPECT_EQ(Rin("I9999"), 0);
  for (const char* xref : {"F1", "F300"}) EXPECT_EQ(Rin(xref), 0) << xref;
  // Its progress was shown as it went; no question was answered Yes.
  const std::string total = std::to_string(kTakenOutFamilies + 1);
  EXPECT_EQ(watch.TakeOutStatuses(total),
            (std::vector<std::string>{TakeOutWatch::TakingOut(0, total),
                                      TakeOutWatch::TakingOut(256, total)}));
  // The stop is an error of the import, and the records not stored (the
  // individual and every family) are counted.
  EXPECT_TRUE(LogHas("Errors:       1\n")) << importLog_;
  EXPECT_TRUE(LogHas(res::FormatString(res::kIdsImportStoppedHere,
                                       {std::to_string(kTakenOutFamilies)})))
      << importLog_;
  const std::string told =
      res::FormatString(res::kIdsImportStoppedFileFull, {std::to_string(kTakenOutFamilies + 1)});
  EXPECT_TRUE(LogHas(told)) << importLog_;
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string report;
  EXPECT_EQ(checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report), 1u)
      << report;
}

// A Yes during the take-out stops the import there: what was taken out
// stays out, and the records it left are counted in the box and the log.
TEST_F(ImportFileFullTest, ACancelDuringTheTakeOutEndsItAndCountsWhatItLeft) {
  const std::string total = std::to_string(kTakenOutFamilies + 1);
  TakeOutWatch watch;
  watch.cancelAt = TakeOutWatch::TakingOut(256, total);
  (void)DbBeginUndoableBatch();
  EXPECT_EQ(ImportText(SpousesBeforeTheirFamilies(), {}, &watch), 0);
  EXPECT_EQ(DbEndBatch(), 1);
  // Families first, in their order: 256 went before the question.
  const int left = kTakenOutFamilies - 256;
  EXPECT_EQ(CountLive(db::kQueryMarriages), left);
  const std::string told =
      res::FormatString(res::kIdsImportStoppedFileFull, {total}) + "\n\n" +
      res::FormatString(res::kIdsImportTakeOutCancelled, {std::to_string(left + 1)});
  int toldBoxes = 0;
  for (const auto& call : boxes.Calls()) toldBoxes += call.text == told;
  EXPECT_EQ(toldBoxes, 1);
  EXPECT_TRUE(LogHas(told)) << importLog_;
  // Nothing after the stop was linked.
  EXPECT_TRUE(Relation(Rin("I1"), db::kRelSpouses).empty());
}

// Individuals citing sources and sources naming repositories, the records
// they name written after the individual the family file has no room for,
// as files that write their SOUR and REPO records last are: the sources and
// repositories made for the names are taken out each kind in one delete,
// which reads every citation and every source at most once.
std::string SourcesAndRepositoriesLast() {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= kTakenOutFamilies; ++i)
    text += Known(i, i) + "1 SOUR @S" + std::to_string(i) + "@\n";
  for (int i = 1; i <= kTakenOutFamilies; ++i)
    text += "0 @T" + std::to_string(i) + "@ SOUR\n1 REPO @R" + std::to_string(i) + "@\n";
  text += "0 @I9999@ INDI\n1 NAME Gustav /Neuname/\n1 SEX M\n";
  for (int i = 1; i <= kTakenOutFamilies; ++i)
    text += "0 @S" + std::to_string(i) + "@ SOUR\n1 TITL Kyrkbok " + std::to_string(i) + "\n";
  for (int i = 1; i <= kTakenOutFamilies; ++i)
    text += "0 @R" + std::to_string(i) + "@ REPO\n1 NAME Arkiv " + std::to_string(i) + "\n";
  return text + "0 TRLR\n";
}

TEST_F(ImportFileFullTest, ATakeOutOfSourcesAndRepositoriesReadsEachKindOnce) {
  const std::int32_t individuals = CountLive(db::kQueryIndividuals);
  const std::int32_t sources = CountLive(db::kQuerySources);
  const std::int32_t repositories = CountLive(db::kQueryRepositories);
  const RecordStore& records = CurrentDatabase->engine->Records();
  const std::uint64_t citationWalks = records.WholeWalks(orv::RecordKind::Citation);
  const std::uint64_t sourceWalks = records.WholeWalks(orv::RecordKind::Source);
  (void)DbBeginUndoableBatch();
  EXPECT_EQ(ImportText(SourcesAndRepositoriesLast()), 0);
  EXPECT_LE(records.WholeWalks(orv::RecordKind::Citation), citationWalks + 1);
  EXPECT_LE(records.WholeWalks(orv::RecordKind::Source), sourceWalks + 1);
  EXPECT_EQ(DbEndBatch(), 1);
  // The individuals and the sources stored before the stop stay; the
  // sources and repositories made for names defined after it went, and
  // with them the citations of the sources.
  EXPECT_EQ(CountLive(db::kQueryIndividuals), individuals + kTakenOutFamilies);
  EXPECT_EQ(CountLive(db::kQuerySources), sources + kTakenOutFamilies);
  EXPECT_EQ(CountLive(db::kQueryRepositories), repositories);
  for (const char* xref : {"S1", "S300", "R1", "R300"}) EXPECT_EQ(Rin(xref), 0) << xref;
  for (const char* xref : {"I1", "I300", "T1", "T300"}) EXPECT_GT(Rin(xref), 0) << xref;
  CSourceRecord kept;
  ASSERT_EQ(DbGetRecord(Rin("T1"), db::kSource, &kept), 1);
  EXPECT_EQ(kept.repositoryRin, 0);
  const std::string told = res::FormatString(
      res::kIdsImportStoppedFileFull, {std::to_string(2 * kTakenOutFamilies + 1)});
  EXPECT_TRUE(LogHas(told)) << importLog_;
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string report;
  EXPECT_EQ(checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report), 1u)
      << report;
}

// The records of the family, kind by kind: the numbers that hold a record.
using LiveRecords = std::map<int, std::set<std::int32_t>>;

// Whether number rin of type holds a record of it.
template <class Record, int kType>
bool Holds(std::int32_t rin) {
  auto record = std::make_unique<Record>();
  return DbIsRecordDeleted(kType, rin) == 0 && DbGetRecord(rin, kType, record.get()) == 1;
}

LiveRecords Live() {
  static constexpr std::pair<int, bool (*)(std::int32_t)> kKinds[] = {
      {db::kIndividual, &Holds<CIndividualRecord, db::kIndividual>},
      {db::kMarriage, &Holds<CMarriageRecord, db::kMarriage>},
      {db::kSource, &Holds<CSourceRecord, db::kSource>},
      {db::kRepository, &Holds<CRepositoryRecord, db::kRepository>},
      {db::kCitation, &Holds<CCitationRecord, db::kCitation>},
      {db::kUserEvent, &Holds<CUserEventRecord, db::kUserEvent>},
      {db::kFamilyLink, &Holds<CFamilyLinkRecord, db::kFamilyLink>},
      {db::kMultimedia, &Holds<CMultimediaItem, db::kMultimedia>},
  };
  LiveRecords live;
  for (const auto& [type, holds] : kKinds)
    for (std::int32_t rin = 1; rin <= DbGetRecordCount(type); ++rin)
      if (holds(rin)) live[type].insert(rin);
  std::vector<CEventTypeRecord> types;
  DbGetRecord(0, db::kEventTypeList, &types);
  for (const CEventTypeRecord& t : types) live[db::kEventType].insert(t.recordNumber);
  return live;
}

// A family whose records of each kind left deleted numbers behind (an
// import's, then deleted with their own records and an event type of their
// own), taken again by an import that reuses them.
class ImportFileFullReuseTest : public ImportFileFullTest {
 protected:
  // The full family made again, open.
  void Rebuild() {
    if (!DbGetFormatVersion().empty()) {
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
    std::remove(family.c_str());
    ASSERT_TRUE(full_family::Build(family, [this] {
      const std::string gone =
          "0 HEAD\n1 CHAR UTF-8\n0 @D1@ INDI\n1 NAME Dag /Borttagen/\n1 BIRT\n2 DATE 1900\n"
          "2 SOUR @S9@\n3 PAGE s. 4\n1 EVEN\n2 TYPE Flytt\n1 OBJE\n2 FILE Bilder/borta.jpg\n"
          "1 FAMC @DF@\n0 @D2@ INDI\n1 NAME Dora /Borttagen/\n1 FAMS @DF@\n0 @DF@ FAM\n"
          "1 WIFE @D2@\n1 CHIL @D1@\n0 @S9@ SOUR\n1 TITL Borttagen källa\n1 REPO @R9@\n"
          "0 @R9@ REPO\n1 NAME Borttaget arkiv\n0 TRLR\n";
      if (ImportText(gone) != 1) return false;
      const std::vector<std::int32_t> flytt = EventTypesTitled("Flytt");
      return flytt.size() == 1 && DbDeleteRecord(Rin("DF"), db::kMarriage) == 1 &&
             DbDeleteRecord(Rin("D1"), db::kIndividual) == 1 &&
             DbDeleteRecord(Rin("D2"), db::kIndividual) == 1 &&
             DbDeleteRecord(Rin("S9"), db::kSource) == 1 &&
             DbDeleteRecord(Rin("R9"), db::kRepository) == 1 &&
             DbDeleteRecord(flytt[0], db::kEventType) == 1;
    }));
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
  }
  static std::vector<std::int32_t> EventTypesTitled(const std::string& title) {
    std::vector<CEventTypeRecord> types;
    DbGetRecord(0, db::kEventTypeList, &types);
    std::vector<std::int32_t> out;
    for (const CEventTypeRecord& t : types)
      if (t.title == title) out.push_back(t.recordNumber);
    return out;
  }
};

struct FullImportRow {
  const char* what;
  std::string records;                // between HEAD and TRLR
  std::vector<const char*> stored;    // the individuals stored whole
  std::vector<const char*> notKept;   // the records not stored
};

TEST_F(ImportFileFullReuseTest, KeepsWhatItHeldAndTheRecordsStoredWholeAndGivesBackWhatItTook) {
  const std::string picture = "1 OBJE\n2 FILE Bilder/Åsa på bryggan.jpg\n2 TITL Bryggan\n";
  const std::string stop = "0 @I4@ INDI\n1 NAME Gustav /Neuname/\n1 SEX M\n";
  const FullImportRow rows[] = {
      {"a picture whose path the linking passes have no room for",
       Known(1, 1) + picture + Known(2, 3), {"I2", "I3"}, {"I1"}},
      {"a picture in the linking passes after the records stopped",
       Known(1, 2) + picture + stop + Known(5, 5), {"I1"}, {"I2", "I4", "I5"}},
      {"a new event type, whose number a deleted type left",
       Known(1, 2) + "0 @I3@ INDI\n1 NAME Märta /Släkt/\n1 EVEN\n2 TYPE Ny händelse\n" +
           Known(4, 4),
       {"I1", "I2"}, {"I3", "I4"}},
  };
  gedcom::ImportOptions reuse;
  reuse.reuseDeletedRecords = true;
  for (const FullImportRow& row : rows) {
    SCOPED_TRACE(row.what);
    // What Check finds in the family as built: only the positions its
    // raised allocation point skipped.
    Rebuild();
    ASSERT_EQ(DbCloseCurrent(), 1);
    std::string report;
    const unsigned long found =
        checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report);
    EXPECT_EQ(found, 1u) << report;
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
    const LiveRecords before = Live();
    ASSERT_FALSE(before.at(db::kIndividual).empty());
    (void)DbBeginUndoableBatch();
    EXPECT_EQ(ImportText("0 HEAD\n1 CHAR UTF-8\n" + row.records + "0 TRLR\n", reuse), 0);
    EXPECT_EQ(DbEndBatch(), 1);
    // Exactly what it held and the individuals stored whole, on numbers it
    // had free; each number the rest took is free again.
    LiveRecords expected = before;
    for (const char* xref : row.stored) {
      EXPECT_GT(Rin(xref), 0) << xref;
      expected[db::kIndividual].insert(Rin(xref));
    }
    for (const char* xref : row.notKept) EXPECT_EQ(Rin(xref), 0) << xref;
    EXPECT_EQ(Live(), expected);
    for (const char* xref : row.stored) {
      const CIndividualRecord person = Person(xref);
      EXPECT_EQ(person.surname, full_family::Cp("Släkt")) << xref;
      EXPECT_EQ(person.birth.place[0], full_family::Cp("Älvdalens socken")) << xref;
    }
    // Told once, with the true count, in the box and the log.
    const std::string told =
        res::FormatString(res::kIdsImportStoppedFileFull, {std::to_string(row.notKept.size())});
    int toldBoxes = 0;
    for (const auto& call : boxes.Calls()) toldBoxes += call.text == told;
    EXPECT_EQ(toldBoxes, 1);
    EXPECT_NE(importLog_.find(told), std::string::npos) << importLog_;
    EXPECT_NE(importLog_.find("Individuals:  " + std::to_string(row.stored.size()) + "\n"),
              std::string::npos)
        << importLog_;
    ASSERT_EQ(DbCloseCurrent(), 1);
    EXPECT_EQ(checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report), found)
        << report;
  }
}

// A definition that gives a type this import made (met first in an event)
// a title the family file has no room for: the type keeps its title, the
// update is refused whole, and the import stops at the definition and
// counts it and the records after it as not stored.
TEST_F(ImportFileFullReuseTest, ATypeGivenATitleWithoutRoomKeepsItsOwn) {
  Rebuild();
  const std::int32_t before = DbGetRecordCount(db::kIndividual);
  (void)DbBeginUndoableBatch();
  EXPECT_EQ(ImportText("0 HEAD\n1 CHAR UTF-8\n" + Known(1, 1) + "1 EVEN\n2 TYPE Flytt\n" +
                       "0 _EVENT_DEFN Flytt\n1 TITL Flytt till Åsby gård\n" + Known(2, 2) +
                       "0 TRLR\n"),
            0);
  EXPECT_EQ(DbEndBatch(), 1);
  const std::vector<std::int32_t> flytt = EventTypesTitled("Flytt");
  ASSERT_EQ(flytt.size(), 1u);
  EXPECT_EQ(DbIsRecordDeleted(db::kEventType, flytt[0]), 0);
  // Åsa, stored before the definition, keeps her event of that type.
  ASSERT_GT(Rin("I1"), 0);
  std::vector<std::int32_t> events;
  DbGetRinList(events, db::kUserEvent, Rin("I1"), db::kOwnerIndividual);
  ASSERT_EQ(events.size(), 1u);
  CUserEventRecord event;
  ASSERT_EQ(DbGetRecord(events[0], db::kUserEvent, &event), 1);
  EXPECT_EQ(event.eventTypeNumber, flytt[0]);
  EXPECT_EQ(Rin("I2"), 0);
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), before + 1);
  const std::string told = res::FormatString(res::kIdsImportStoppedFileFull, {"2"});
  int toldBoxes = 0;
  for (const auto& call : boxes.Calls()) toldBoxes += call.text == told;
  EXPECT_EQ(toldBoxes, 1);
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string report;
  EXPECT_EQ(checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report), 1u)
      << report;
}

}  // namespace
