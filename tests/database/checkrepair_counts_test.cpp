// A damaged record count (a highest number in the header, a block count of
// the DBMap), or a lost text that keeps a record, in a small family whose marriages take every
// status a marriage may hold (married, divorced, not stated), with user events of their own types,
// contacts and pictures: the open holds every count to the records the file holds, so that a new
// record never takes a live one's number, and a repair keeps every record as it was and makes up
// none.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "MultimediaChain.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"
#include "UserEventRecord.h"

using orv::RecordKind;

namespace {

constexpr int kUserEventOwner = 8;  // the owner's number in a stored user event

class CheckRepairCountsTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ORV3& e = Engine();
    ASSERT_TRUE(workout::BuildSmallFamily(e));
    // Marriages 1-3 state no status; 4 is a marriage, 5 a divorce, and the
    // last one again states none.
    const std::int32_t spouses[3][2] = {{1, 4}, {3, 2}, {7, 6}};
    const char statuses[3] = {'M', 'D', 0};
    for (int m = 0; m < 3; ++m) {
      CMarriageRecord marriage;
      marriage.husband = spouses[m][0];
      marriage.wife = spouses[m][1];
      marriage.status = statuses[m];
      ASSERT_EQ(e.Calls().AddRecord(db::kMarriage, false, &marriage), m + 4);
    }
    for (int t = 0; t < 3; ++t) {
      CEventTypeRecord type;
      type.title = "Custom " + std::to_string(t);
      type.shortTitle = type.title;
      type.dateKind = 1;
      const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
      ASSERT_GT(typeNumber, 0);
      for (const std::int32_t owner : {2, 3}) {
        CUserEventRecord event(owner, db::kOwnerIndividual, typeNumber, 0);
        event.date.year = static_cast<std::uint16_t>(1900 + t);
        const std::int32_t number = DbAddRecord(db::kUserEvent, 0, &event);
        ASSERT_GT(number, 0);
        ASSERT_GT(DbLinkRecord(number, db::kUserEvent, owner, db::kOwnerIndividual), 0);
      }
    }
    for (const std::int32_t r : {1, 4, 6}) {
      CIndividualRecord person;
      ASSERT_EQ(e.Calls().O3_GetRecord(r, db::kIndividual, &person, 10), 1);
      person.contact[CIndividualRecord::kContactCity] = "Town " + std::to_string(r);
      ASSERT_EQ(e.Calls().UpdateRecord(r, db::kIndividual, &person), 1);
      CMultimediaList list;
      CMultimediaItem* tail = nullptr;
      // Individual 1 has one picture, the others two.
      for (int i = 0; i < (r == 1 ? 1 : 2); ++i) {
        auto item = std::make_unique<CMultimediaItem>();
        // Individual 6's second item is a sound.
        const bool sound = r == 6 && i == 1;
        item->fileName = (sound ? "song" : "photo") + std::to_string(r) + "_" + std::to_string(i) +
                         (sound ? ".wav" : ".jpg");
        item->kind = sound ? 'S' : 'P';
        CMultimediaItem* raw = item.get();
        (tail ? tail->next : list) = std::move(item);
        tail = raw;
      }
      ASSERT_EQ(DbSaveMultimediaChain(r, list.get(), db::kIndividual), 1);
    }
    for (const RecordKind kind : orv::kEveryRecordKind)
      highest.push_back(e.Records().Highest(kind));
    records = Records();
    ASSERT_EQ(DbCloseCurrent(), 1);
    clean = ReadAll(family);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }

  // Every record up to the clean highest number of each kind, as stored.
  std::vector<std::vector<std::uint8_t>> Records() {
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t k = 0; k < std::size(orv::kEveryRecordKind); ++k) {
      const std::int32_t upTo = highest.size() > k ? highest[k] : 0;
      for (std::int32_t r = 1; r <= upTo; ++r) {
        std::vector<std::uint8_t> bytes(orv::LayoutOf(orv::kEveryRecordKind[k]).size);
        Engine().Records().ReadRaw(orv::kEveryRecordKind[k], r, bytes.data());
        out.push_back(std::move(bytes));
      }
    }
    return out;
  }
  unsigned long Check(int repair) {
    const unsigned long found = checkruns::OnCurrent(family, reportPath, repair);
    report = ReadAll(reportPath);
    return found;
  }
  // The highest numbers that differ from the clean family's, "" for none.
  std::string HighestDiffering() {
    std::string out;
    for (std::size_t k = 0; k < std::size(orv::kEveryRecordKind); ++k)
      if (Engine().Records().Highest(orv::kEveryRecordKind[k]) != highest[k])
        out += std::string(orv::LayoutOf(orv::kEveryRecordKind[k]).name) + " " +
               std::to_string(Engine().Records().Highest(orv::kEveryRecordKind[k])) + " (was " +
               std::to_string(highest[k]) + ") ";
    return out;
  }

  // The damaged file, opened: a check finds the damage, one repair mends
  // it, and every record is as in the clean family. Left closed.
  void ExpectOneRepairKeepsEveryRecord(const std::string& damaged) {
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_GT(Check(0), 0u);
    Check(1);
    const std::string repairReport = report;
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(HighestDiffering(), "");
    const auto now = Records();
    for (std::size_t i = 0; i < now.size() && i < records.size(); ++i)
      EXPECT_TRUE(now[i] == records[i]) << "record " << i << " changed\n" << repairReport;
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  // The clean file with the 32-bit link at offset link set to each value
  // in turn: one repair mends each.
  void ExpectEachLinkRepaired(std::int64_t link, std::initializer_list<std::int32_t> values) {
    for (const std::int32_t to : values) {
      SCOPED_TRACE(to);
      std::string damaged = clean;
      orv::PutI32(reinterpret_cast<std::uint8_t*>(&damaged[static_cast<std::size_t>(link)]), to);
      ExpectOneRepairKeepsEveryRecord(damaged);
      if (HasFailure()) return;
    }
  }

  // The live user events of an event type.
  std::vector<std::int32_t> EventsOfType(std::int32_t type) {
    std::vector<std::int32_t> out;
    auto& records = Engine().Records();
    for (std::int32_t u = 1; u <= records.Highest(RecordKind::UserEvent); ++u) {
      orv::UserEventRec event;
      if (records.IsLive(RecordKind::UserEvent, u) == 1 && records.Read(u, event) &&
          event.eventType == type)
        out.push_back(u);
    }
    return out;
  }

  std::vector<std::int32_t> highest;
  std::vector<std::vector<std::uint8_t>> records;
  std::string clean, report;
  std::string reportPath = dir.File("checkfix.rpt");
};

// A damage of one byte: set to value ('='), changed by XOR ('^'), or one
// less or more ('-', '+').
struct Damage {
  const char* what;
  std::int64_t at;  // -1: the DBMap count of the block type in `type`
  int type;
  char op;
  std::uint8_t value;
};

TEST_F(CheckRepairCountsTest, ADamagedCountLosesAndMakesUpNoRecord) {
  const auto field = [](RecordKind kind) { return orv::LayoutOf(kind).highestField; };
  const Damage damages[] = {
      {"highest marriage lowered by one", orv::kHeadHighestMarriage, 0, '-', 0},
      {"highest marriage lowered to 1", orv::kHeadHighestMarriage, 0, '=', 1},
      {"highest marriage lowered to 0", orv::kHeadHighestMarriage, 0, '=', 0},
      {"highest marriage XOR 0x5A", orv::kHeadHighestMarriage, 0, '^', 0x5A},
      {"highest marriage high byte 0xFF", orv::kHeadHighestMarriage + 3, 0, '=', 0xFF},
      {"highest source raised by one", field(RecordKind::Source), 0, '+', 0},
      {"highest citation raised by one", field(RecordKind::Citation), 0, '+', 0},
      {"highest repository raised by one", field(RecordKind::Repository), 0, '+', 0},
      {"highest individual raised by one", field(RecordKind::Individual), 0, '+', 0},
      {"highest user event lowered to 0", field(RecordKind::UserEvent), 0, '=', 0},
      {"highest event type lowered by one", field(RecordKind::EventType), 0, '-', 0},
      {"highest contact lowered by one", field(RecordKind::Contact), 0, '-', 0},
      {"highest multimedia item lowered to 0", field(RecordKind::Multimedia), 0, '=', 0},
      {"DBMap count of user events 0", -1, orv::kBlockUserEvents, '=', 0},
      {"DBMap count of event types 0", -1, orv::kBlockEventTypes, '=', 0},
      {"DBMap count of contacts 0", -1, orv::kBlockContacts, '=', 0},
      {"DBMap count of multimedia 0", -1, orv::kBlockMultimedia, '=', 0},
  };
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::int64_t map =
      orv::BlockNumberOffset(Engine().Blocks().Head().I32(orv::kHeadDBMapBlock));
  ASSERT_EQ(DbCloseCurrent(), 1);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string damaged = clean;
    const std::size_t at =
        static_cast<std::size_t>(d.at >= 0 ? d.at : map + orv::DBMap::CountOffset(0, d.type));
    const auto was = static_cast<std::uint8_t>(clean[at]);
    damaged[at] = static_cast<char>(d.op == '='   ? d.value
                                    : d.op == '^' ? was ^ d.value
                                    : d.op == '-' ? was - 1
                                                  : was + 1);
    ASSERT_NE(damaged, clean);
    WriteAll(family, damaged);
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdOk);  // a box at the open: go on
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.DropAnswers();
    // A count in the header is held to the records at the open already.
    if (d.at >= 0) {
      EXPECT_EQ(HighestDiffering(), "");
    }
    for (int n = 0; n < 2 && Check(0) != 0; ++n) Check(1);
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(HighestDiffering(), "") << report;
    EXPECT_TRUE(Records() == records) << "a record changed\n" << report;
    ASSERT_EQ(DbCloseCurrent(), 1);
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    // The next marriage takes the next free number.
    CMarriageRecord marriage;
    marriage.husband = 5;
    marriage.wife = 2;
    EXPECT_EQ(Engine().Calls().AddRecord(db::kMarriage, false, &marriage), highest[2] + 1);
    ASSERT_EQ(DbCloseCurrent(), 1);
    if (HasFailure()) return;
  }
}

// An event type's title whose first letter is lost is that one text: the
// repair names the type again and keeps it, and every event of it keeps
// its type.
TEST_F(CheckRepairCountsTest, AnEventTypeWhoseTitleLostItsTextKeepsItsEvents) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  // The record store is the open engine's: it is asked for again after
  // each open.
  const std::int32_t type = Engine().Records().Highest(RecordKind::EventType);
  orv::EventTypeRec rec;
  ASSERT_EQ(Engine().Records().Read(type, rec), 1);
  ASSERT_EQ(Engine().Strings().GetText(rec.title), "Custom 2");
  const std::vector<std::int32_t> events = EventsOfType(type);
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string damaged = clean;
  damaged[static_cast<std::size_t>(rec.title + orv::kEntryText)] = 0;
  WriteAll(family, damaged);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_GT(Check(0), 0u);
  for (int n = 0; n < 2 && Check(0) != 0; ++n) Check(1);
  EXPECT_EQ(Check(0), 0u) << report;
  EXPECT_EQ(Engine().Records().IsLive(RecordKind::EventType, type), 1) << report;
  ASSERT_EQ(Engine().Records().Read(type, rec), 1);
  EXPECT_EQ(Engine().Strings().GetText(rec.title), "Custom 2") << report;
  EXPECT_EQ(EventsOfType(type), events) << report;
  EXPECT_EQ(HighestDiffering(), "");
}

// A user event whose owner number alone is lost (the first, the middle
// and the last of an individual's chain of three; the number set to 0, or
// made negative by its high byte) belongs to the owner of its chain again
// after one repair; nothing else changes.
TEST_F(CheckRepairCountsTest, AUserEventThatLostItsOwnerKeepsIt) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  auto& store = Engine().Records();
  std::vector<std::int32_t> chain;
  std::vector<std::uint8_t> ext(orv::IndividualExtRec::kSize);
  ASSERT_EQ(store.ReadRaw(RecordKind::IndividualExt, 2, ext.data()), 1);
  for (std::int32_t u = orv::GetI32(ext.data() + 4); u > 0 && chain.size() < 10;) {
    chain.push_back(u);
    orv::UserEventRec event;
    ASSERT_EQ(store.Read(u, event), 1);
    u = event.next;
  }
  ASSERT_EQ(chain.size(), 3u);
  const std::int64_t owners[] = {store.LocateRecord(RecordKind::UserEvent, chain[0]),
                                 store.LocateRecord(RecordKind::UserEvent, chain[1]),
                                 store.LocateRecord(RecordKind::UserEvent, chain[2])};
  ASSERT_EQ(DbCloseCurrent(), 1);
  // {byte of the owner number, value}: the low byte 0 (owner 0), the high
  // byte 0xFF (a negative owner).
  const std::pair<int, char> damages[] = {{0, 0}, {3, '\xFF'}};
  for (const std::int64_t at : owners)
    for (const auto& [byte, value] : damages) {
      SCOPED_TRACE("at " + std::to_string(at) + " byte " + std::to_string(byte));
      std::string damaged = clean;
      damaged[static_cast<std::size_t>(at + kUserEventOwner + byte)] = value;
      ExpectOneRepairKeepsEveryRecord(damaged);
      if (HasFailure()) return;
    }
}

// A link of the user event chains damaged: an individual's link to its
// first event set to none (its events still name it), to its own second
// event, or to an event of another individual's chain (which names the
// other back), and the last event's link to the next set to the first
// event of another individual. One repair takes the links back from the
// events' back links, and no event changes hands.
TEST_F(CheckRepairCountsTest, AUserEventChainLinkIsTakenFromTheBackLinks) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  auto& store = Engine().Records();
  std::int64_t firstLink[4] = {};
  std::vector<std::int32_t> chain[4];
  for (const std::int32_t r : {1, 2, 3}) {
    orv::IndividualExtRec ext;
    ASSERT_EQ(store.ReadIndividualExt(r, ext, false), 1);
    firstLink[r] = store.LocateRecord(RecordKind::IndividualExt, r) + 4;
    for (std::int32_t u = ext.firstUserEvent; u > 0 && chain[r].size() < 10;) {
      chain[r].push_back(u);
      orv::UserEventRec event;
      ASSERT_EQ(store.Read(u, event), 1);
      u = event.next;
    }
  }
  ASSERT_TRUE(chain[1].empty());
  ASSERT_EQ(chain[2].size(), 3u);
  ASSERT_EQ(chain[3].size(), 3u);
  const std::int64_t lastOf2 = store.LocateRecord(RecordKind::UserEvent, chain[2].back());
  ASSERT_EQ(DbCloseCurrent(), 1);
  const struct {
    std::int64_t at;
    std::int32_t link;
  } cases[] = {{firstLink[2], 0},           {firstLink[2], chain[2][1]},
               {firstLink[1], chain[3][0]}, {firstLink[2], chain[3][0]},
               {firstLink[2], chain[3][1]}, {firstLink[1], chain[3][1]},
               {lastOf2, chain[3][0]}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.at) + " link " + std::to_string(c.link));
    std::string damaged = clean;
    orv::PutI32(reinterpret_cast<std::uint8_t*>(&damaged[static_cast<std::size_t>(c.at)]), c.link);
    ExpectOneRepairKeepsEveryRecord(damaged);
    if (HasFailure()) return;
  }
}

// A picture chain's next or previous link damaged: the repair takes it back
// from the other item's link the other way, and both pictures stay as they
// were.
TEST_F(CheckRepairCountsTest, APictureChainLinkIsTakenBackFromTheOtherItem) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::int32_t first = DbGetMultimediaHead(4, db::kIndividual);
  ASSERT_GT(first, 0);
  orv::MultimediaRec item;
  ASSERT_EQ(Engine().Records().Read(first, item), 1);
  ASSERT_GT(item.next, 0);
  // The first item's next, the second's previous, and the second's next
  // (the chain's end).
  const std::int64_t second = Engine().Records().LocateRecord(RecordKind::Multimedia, item.next);
  const std::int64_t links[] = {Engine().Records().LocateRecord(RecordKind::Multimedia, first) + 4,
                                second + 8, second + 4};
  const std::int32_t another = DbGetMultimediaHead(6, db::kIndividual);
  ASSERT_GT(another, 0);
  ASSERT_LT(another, 256);
  ASSERT_EQ(DbCloseCurrent(), 1);
  // Changed bits, a high byte 0xFF, no item, and an item of another chain.
  for (const std::int64_t link : links)
    for (const auto& [offset, value, isXor] :
         {std::tuple{0, 0x5A, true}, std::tuple{3, 0xFF, false}, std::tuple{0, 0, false},
          std::tuple{0, another, false}}) {
      SCOPED_TRACE(std::to_string(link) + " byte " + std::to_string(offset));
      std::string damaged = clean;
      char& byte = damaged[static_cast<std::size_t>(link + offset)];
      byte = static_cast<char>(isXor ? byte ^ value : value);
      if (damaged == clean) continue;
      ExpectOneRepairKeepsEveryRecord(damaged);
      if (HasFailure()) return;
    }
}

// An item's kind letter lost (which reads as deleted) while its owner's
// chain holds it: the first and the last photo of a chain, and a sound at
// the end of another. One repair gives it the kind its file names, and the
// chain keeps every item.
TEST_F(CheckRepairCountsTest, AChainedItemThatLostItsKindKeepsItAndTheItemsAfterIt) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  auto& store = Engine().Records();
  std::vector<std::int64_t> kinds;
  for (const std::int32_t owner : {4, 6}) {
    const std::int32_t first = DbGetMultimediaHead(owner, db::kIndividual);
    orv::MultimediaRec item;
    ASSERT_EQ(store.Read(first, item), 1);
    ASSERT_GT(item.next, 0);
    if (owner == 4) kinds.push_back(store.LocateRecord(RecordKind::Multimedia, first) + 29);
    kinds.push_back(store.LocateRecord(RecordKind::Multimedia, item.next) + 29);
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
  for (const std::int64_t at : kinds) {
    SCOPED_TRACE(at);
    std::string damaged = clean;
    damaged[static_cast<std::size_t>(at)] = 0;
    ExpectOneRepairKeepsEveryRecord(damaged);
    if (HasFailure()) return;
  }
}

// An item's owner number damaged: the first and the second item of a
// chain, and an item alone in its chain, named as no one's, as another
// individual's with pictures or without, or with a high byte 0xFF. The
// chain (or the owner's head) tells the owner, and one repair gives it
// back, so that no item is cut from its chain.
TEST_F(CheckRepairCountsTest, AnItemWhoseOwnerNumberWasDamagedStaysInItsChain) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  auto& store = Engine().Records();
  const std::int32_t first = DbGetMultimediaHead(4, db::kIndividual);
  const std::int32_t alone = DbGetMultimediaHead(1, db::kIndividual);
  orv::MultimediaRec item;
  ASSERT_EQ(store.Read(alone, item), 1);
  ASSERT_EQ(item.next, 0);
  ASSERT_EQ(store.Read(first, item), 1);
  ASSERT_GT(item.next, 0);
  std::vector<std::int64_t> owners;
  for (const std::int32_t x : {first, item.next, alone})
    owners.push_back(store.LocateRecord(RecordKind::Multimedia, x));
  ASSERT_EQ(DbCloseCurrent(), 1);
  for (const std::int64_t at : owners)
    for (const auto& [offset, value] :
         {std::pair{0, 0}, std::pair{0, 6}, std::pair{0, 5}, std::pair{3, 0xFF}}) {
      SCOPED_TRACE(std::to_string(at) + " byte " + std::to_string(offset) + " = " +
                   std::to_string(value));
      std::string damaged = clean;
      damaged[static_cast<std::size_t>(at + offset)] = static_cast<char>(value);
      ExpectOneRepairKeepsEveryRecord(damaged);
      if (HasFailure()) return;
    }
}

// An individual's link to its first picture lost, moved to its own second
// item, or moved to another individual's first item: the items' back links
// tell the individual's chain, and one repair gives the link back.
TEST_F(CheckRepairCountsTest, AnIndividualsPictureLinkIsTakenFromTheItemsBackLinks) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  auto& store = Engine().Records();
  const std::int32_t first = DbGetMultimediaHead(4, db::kIndividual);
  orv::MultimediaRec item;
  ASSERT_EQ(store.Read(first, item), 1);
  const std::int32_t another = DbGetMultimediaHead(6, db::kIndividual);
  ASSERT_GT(item.next, 0);
  ASSERT_GT(another, 0);
  const std::int64_t link = store.LocateRecord(RecordKind::IndividualExt, 4) + 12;
  ASSERT_EQ(DbCloseCurrent(), 1);
  ExpectEachLinkRepaired(link, {0, item.next, another});
}

}  // namespace

namespace {

// A marriage's, a source's or a citation's link to its first picture lost,
// moved to its own second item, to an individual's item, or past the last
// item: the items' back links tell the owner's chain, and one repair gives
// the link back.
TEST_F(CheckRepairCountsTest, AnOwnersPictureLinkIsTakenFromTheItemsBackLinks) {
  static const struct {
    int type;
    RecordKind kind;  // the record that holds the link
    int offset;
  } kOwners[] = {{db::kMarriage, RecordKind::Marriage, 106},
                 {db::kSource, RecordKind::SourceExt, 0},
                 {db::kCitation, RecordKind::Citation, 107}};
  const std::string sound = clean;
  for (const auto& owner : kOwners) {
    SCOPED_TRACE(orv::LayoutOf(owner.kind).name);
    clean = sound;
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    CMultimediaList list;
    CMultimediaItem* tail = nullptr;
    for (int i = 0; i < 2; ++i) {
      auto item = std::make_unique<CMultimediaItem>();
      item->fileName = "owned_" + std::to_string(i) + ".jpg";
      item->kind = 'P';
      CMultimediaItem* raw = item.get();
      (tail ? tail->next : list) = std::move(item);
      tail = raw;
    }
    constexpr std::int32_t kOwner = 2;
    ASSERT_EQ(DbSaveMultimediaChain(kOwner, list.get(), owner.type), 1);
    auto& store = Engine().Records();
    const std::int32_t first = DbGetMultimediaHead(kOwner, owner.type);
    orv::MultimediaRec item;
    ASSERT_EQ(store.Read(first, item), 1);
    ASSERT_GT(item.next, 0);
    const std::int32_t another = DbGetMultimediaHead(6, db::kIndividual);
    ASSERT_GT(another, 0);
    const std::int32_t past = store.Highest(RecordKind::Multimedia) + 5;
    const std::int64_t at = store.LocateRecord(owner.kind, kOwner);
    ASSERT_GE(at, 0);
    highest.clear();
    for (const RecordKind kind : orv::kEveryRecordKind) highest.push_back(store.Highest(kind));
    records = Records();
    ASSERT_EQ(DbCloseCurrent(), 1);
    clean = ReadAll(family);
    ExpectEachLinkRepaired(at + owner.offset, {0, item.next, another, past});
    if (HasFailure()) return;
  }
}

}  // namespace
