// Chains of one owner's records (user events, multimedia items) damaged by
// one byte so that they run into another owner's chain or loop: the owner's
// list shows only its own records, the damage is told once with Check/Repair
// as the next step, no change writes through the chain (so no other owner's
// record moves), and the repair loses nothing. And the screens' changes that
// add a relative, or delete one, in a file with a damaged family link: made
// whole or not at all, each refusal told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AddRelatives.h"
#include "DamagedEdits.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyLinks.h"
#include "IndividualDelete.h"
#include "IndividualNode.h"
#include "MultimediaChain.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "UserEventRecord.h"

namespace {

constexpr int kNext = 0;          // a user event's link to the next one
constexpr int kItemNext = 4;      // a multimedia item's link to the next one
constexpr int kRingNextChild = 5; // a family link's next link of its marriage's children

// The sample family with user events and pictures: individual 1 ("other")
// got his three events and two pictures first, so that they hold numbers 1
// and on; individual 2 ("owner") has two of each after them.
class DamagedChainsTest : public DamagedEditsFixture {
 protected:
  static constexpr std::int32_t kOther = 1, kOwner = 2;

  void BuildFamilyFile() override {
    DamagedEditsFixture::BuildFamilyFile();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    CEventTypeRecord type;
    type.title = "Occupation";
    type.shortTitle = type.title;
    type.dateKind = 1;
    typeNumber_ = DbAddRecord(db::kEventType, 0, &type);
    ASSERT_GT(typeNumber_, 0);
    for (const auto& [owner, count] : {std::pair{kOther, 3}, std::pair{kOwner, 2}}) {
      for (int i = 0; i < count; ++i) {
        CUserEventRecord event(owner, db::kOwnerIndividual, typeNumber_, 0);
        event.date.year = static_cast<std::uint16_t>(1850 + i);
        const std::int32_t number = DbAddRecord(db::kUserEvent, 0, &event);
        ASSERT_GT(number, 0);
        ASSERT_EQ(DbLinkRecord(number, db::kUserEvent, owner, db::kOwnerIndividual), 1);
      }
      CMultimediaList list;
      CMultimediaItem* tail = nullptr;
      for (int i = 0; i < 2; ++i) {
        auto item = std::make_unique<CMultimediaItem>();
        item->fileName = "photo" + std::to_string(owner) + "_" + std::to_string(i) + ".jpg";
        item->kind = CMultimediaItem::kPhoto;
        CMultimediaItem* raw = item.get();
        (tail ? tail->next : list) = std::move(item);
        tail = raw;
      }
      ASSERT_EQ(DbSaveMultimediaChain(owner, list.get(), db::kIndividual), 1);
    }
    ASSERT_EQ(Events(kOther), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(Events(kOwner), (std::vector<std::int32_t>{4, 5}));
    ASSERT_EQ(Pictures(kOther), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(Pictures(kOwner), (std::vector<std::int32_t>{3, 4}));
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  static std::vector<std::int32_t> Events(std::int32_t owner) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kUserEvent, owner, db::kOwnerIndividual);
    return list;
  }
  static std::vector<std::int32_t> Pictures(std::int32_t owner) {
    std::vector<std::int32_t> list;
    CMultimediaList items = DbGetOwnerMultimedia(owner, db::kIndividual);
    for (const CMultimediaItem* i = items.get(); i; i = i->next.get())
      list.push_back(i->recordNumber);
    DbFreeMultimediaList(items);
    return list;
  }
  // Edit Individual of rin saved with nothing typed, or with a new event
  // of the fixture's type added.
  int Save(std::int32_t rin, bool newEvent) const {
    return SaveOnEditIndividual(rin, [&](CIndividualEditSession& session) {
      if (newEvent) {
        EXPECT_NE(session.AddUserEvent(typeNumber_, EditSessionHooks{}), nullptr);
      }
    });
  }
  // Opens the damaged file: the open itself tells nothing.
  void OpenDamaged(const std::string& damaged) {
    WriteAll(file, damaged);
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  }
  std::int32_t typeNumber_ = 0;
  // The one box of the damage: its words, the program's caption and
  // Check/Repair as the next step.
  void ExpectToldOnce(const std::string& words) {
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_NE(boxes.Calls()[0].text.find(words), std::string::npos) << boxes.Calls()[0].text;
    EXPECT_NE(boxes.Calls()[0].text.find("Check/Repair"), std::string::npos);
    EXPECT_EQ(boxes.Calls()[0].caption, "Korvane");
  }
};

// One link of a person's user events damaged: a next link led into the
// other person's chain, back into his own, or cut to 0, or his head field
// moved. His list shows his events as the judge of his number places them
// (a damage the read meets told once, with Check/Repair as the next step).
// Where the judge places every event of his, his Edit Individual saved with
// an event added goes on: the event follows his others, the other person's
// chain is left as it was, and Check/Repair then finds the families as they
// were and keeps all three. Where it cannot, the Save is refused with the
// damage box and the file stays as it was. The same before the idle
// reading has read the number index.
TEST_F(DamagedChainsTest, AUserEventChainIsShownAndSavedAsItsJudgePlacesIt) {
  constexpr int kFirstUserEvent = 4;  // in the individual's extension
  struct Case {
    const char* name;
    orv::RecordKind kind;
    std::int32_t record;
    int at;
    std::int32_t value;
    std::string told;  // empty: the read meets nothing to tell
    std::vector<std::int32_t> shown;
    bool goesOn;
  };
  const Case cases[] = {
      {"last event leads to the other's first (low byte +1)", orv::RecordKind::UserEvent, 5,
       kNext, 1, "The user events of individual 2 are damaged at user event 1; they are shown",
       {4, 5}, true},
      {"last event leads to the other's last", orv::RecordKind::UserEvent, 5, kNext, 3,
       "The user events of individual 2 are damaged at user event 3; they are shown", {4, 5},
       true},
      {"last event leads back to his first", orv::RecordKind::UserEvent, 5, kNext, 4,
       res::LoadString(res::kIdsLoopInUserEventsPlaced), {4, 5}, true},
      {"first event leads to the other's first", orv::RecordKind::UserEvent, 4, kNext, 1,
       "The user events of individual 2 are damaged at user event 1", {4, 5}, true},
      {"first event's next link cut to 0", orv::RecordKind::UserEvent, 4, kNext, 0, "", {4, 5},
       true},
      {"his head names his last event", orv::RecordKind::IndividualExt, kOwner, kFirstUserEvent,
       5, "", {5}, false},
      {"his head cut to 0", orv::RecordKind::IndividualExt, kOwner, kFirstUserEvent, 0, "", {},
       false},
  };
  for (const Case& c : cases)
    for (const bool indexRead : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (indexRead ? ", the number index read"
                                                      : ", before the number index is read"));
      const std::string damaged = Damaged(c.kind, c.record, c.at, I32Bytes(c.value));
      ASSERT_NO_FATAL_FAILURE(OpenDamaged(damaged));
      // The screens are opened once the idle reading has read the number
      // index, or before it has: the list and the Save are the same.
      while (indexRead && DbReadAhead(0) == 1) {
      }
      EXPECT_EQ(Events(kOwner), c.shown);
      EXPECT_EQ(Events(kOwner), c.shown);
      if (c.told.empty()) {
        EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
      } else {
        ASSERT_NO_FATAL_FAILURE(ExpectToldOnce(c.told));
        // The box says what the list shows: every event, as placed.
        EXPECT_EQ(boxes.Calls()[0].text.find("not used"), std::string::npos);
      }
      EXPECT_EQ(Events(kOther), (std::vector<std::int32_t>{1, 2, 3}));
      const std::size_t read = boxes.Calls().size();
      if (!c.goesOn) {
        EXPECT_EQ(Save(kOwner, true), editsession::kStayOpen);
        EXPECT_EQ(boxes.Calls().size(), read + 1) << "the refused Save is told";
        ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
        ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
        EXPECT_EQ(Events(kOwner), (std::vector<std::int32_t>{4, 5}));
        ASSERT_EQ(DbCloseCurrent(), 1);
        continue;
      }
      EXPECT_EQ(Save(kOwner, false), editsession::kIdOk);
      EXPECT_EQ(Save(kOwner, true), editsession::kIdOk);
      EXPECT_EQ(boxes.Calls().size(), read) << boxes.Calls().back().text;
      const std::vector<std::int32_t> saved = Events(kOwner);
      ASSERT_EQ(saved.size(), 3u);
      for (const std::int32_t e : c.shown)
        EXPECT_NE(std::find(saved.begin(), saved.end(), e), saved.end()) << e;
      EXPECT_EQ(Events(kOther), (std::vector<std::int32_t>{1, 2, 3}));
      ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
      EXPECT_EQ(Events(kOwner), saved);
      EXPECT_EQ(Events(kOther), (std::vector<std::int32_t>{1, 2, 3}));
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
}

// A person's last picture's next link damaged into the other person's
// chain or back to his first: the links both ways still place his own two,
// so they read as his without a box; a new list of pictures for him goes
// on and frees his own two, and the other keeps his.
TEST_F(DamagedChainsTest, AMultimediaChainIntoAnotherOwnersOrLoopingIsReadAsPlaced) {
  struct Case {
    const char* name;
    std::int32_t next;
  };
  const Case cases[] = {{"last picture leads to the other's first (low byte +1)", 1},
                        {"last picture leads to the other's last", 2},
                        {"last picture leads back to his first", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged =
        Damaged(orv::RecordKind::Multimedia, 4, kItemNext, I32Bytes(c.next));
    ASSERT_NO_FATAL_FAILURE(OpenDamaged(damaged));
    EXPECT_EQ(Pictures(kOwner), (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(Pictures(kOwner), (std::vector<std::int32_t>{3, 4}));
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(Pictures(kOther), (std::vector<std::int32_t>{1, 2}));
    auto replaced = std::make_unique<CMultimediaItem>();
    replaced->fileName = "new.jpg";
    replaced->kind = CMultimediaItem::kPhoto;
    EXPECT_EQ(DbSaveMultimediaChain(kOwner, replaced.get(), db::kIndividual), 1);
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(Pictures(kOwner).size(), 1u);
    EXPECT_EQ(Pictures(kOther), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// The sample family's damaged family links, with the screens' Add > Add New
// and Delete Individual made on them.
class DamagedRelativesTest : public DamagedEditsFixture {
 protected:
  // The Add New screen of a relative with a name typed, its Save linking
  // the new individual by link: the Save's answer.
  static int AddNewRelative(const std::function<bool(std::int32_t)>& link) {
    CIndividualEditSession session(nullptr, nullptr, 1);
    FakeList f;
    session.Model().FillList(f.list);
    TypeInto(session.Model(), f.list, res::kIdsGivenName, "Newcomer");
    TypeInto(session.Model(), f.list, res::kIdsSurname, "Probe");
    TypeInto(session.Model(), f.list, res::kIdsSex, "Male");
    session.SetChanged();
    session.JoinOnSave(link);
    return session.Save(EditSessionHooks{});
  }
};

// One children link of a marriage damaged (to another family's link, or to
// a number past the file): Add Child > Add New is refused whole (no new
// individual is written), each refusal and each Delete Individual of the
// father is told, the father stays, and the file is as it was. The closing
// count does not call the refusals write errors.
TEST_F(DamagedRelativesTest, AddChildNewAndDeleteFatherOnADamagedChildRingAreRefusedWhole) {
  std::int32_t marriage = 0, father = 0, firstLink = 0, strayLink = 0;
  std::vector<std::int32_t> children;
  OnClean([&] {
    const std::int32_t mats = Named("Mats");
    marriage = DbGetRelationChain(mats, db::kRelParents).front();
    children = DbGetRelationChain(marriage, db::kRelChildren);
    ASSERT_GE(children.size(), 2u);
    CMarriageRecord m;
    ASSERT_EQ(DbGetRecord(marriage, db::kMarriage, &m), 1);
    father = m.husband;
    firstLink = CurrentDatabase->engine->Families().Ring(FamilyLinks::kChildren, marriage).front();
    // A link of another family's children.
    for (std::int32_t other = 1; other <= DbGetRecordCount(db::kMarriage) && strayLink == 0;
         ++other)
      if (other != marriage)
        for (const std::int32_t l :
             CurrentDatabase->engine->Families().Ring(FamilyLinks::kChildren, other))
          strayLink = l;
  });
  ASSERT_GT(father, 0);
  ASSERT_GT(strayLink, 0);
  for (const std::int32_t value : {strayLink, 100000}) {
    SCOPED_TRACE("children link set to " + std::to_string(value));
    const std::string damaged =
        Damaged(orv::RecordKind::FamilyLink, firstLink, kRingNextChild, I32Bytes(value));
    WriteAll(file, damaged);
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    (void)DbGetRelationChain(marriage, db::kRelChildren);
    EXPECT_EQ(BoxesSaying("The children of marriage " + std::to_string(marriage)), 1);
    const std::size_t read = boxes.Calls().size();
    const std::int32_t individuals = DbGetRecordCount(db::kIndividual);
    const auto addChild = [&](std::int32_t rin) {
      return addrelative::LinkChild(0, marriage, rin).ok();
    };
    EXPECT_EQ(AddNewRelative(addChild), editsession::kStayOpen);
    EXPECT_EQ(AddNewRelative(addChild), editsession::kStayOpen);
    EXPECT_EQ(DbGetRecordCount(db::kIndividual), individuals);
    EXPECT_EQ(boxes.Calls().size(), read + 2);
    EXPECT_TRUE(shell::DeleteIndividualRecord(father).empty());
    EXPECT_TRUE(shell::DeleteIndividualRecord(father).empty());
    EXPECT_NE(DbIsRecordDeleted(db::kIndividual, father), 1);
    EXPECT_EQ(boxes.Calls().size(), read + 4) << "a refused delete was not told";
    ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
    const std::size_t beforeClose = boxes.Calls().size();
    ASSERT_EQ(DbCloseCurrent(), 1);
    for (std::size_t i = beforeClose; i < boxes.Calls().size(); ++i)
      EXPECT_EQ(boxes.Calls()[i].text.find(res::LoadString(res::kIdsChangeNotMadeKind)),
                std::string::npos)
          << boxes.Calls()[i].text;
    EXPECT_TRUE(ReadAll(file) == damaged);
    ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
    EXPECT_EQ(DbGetRelationChain(marriage, db::kRelChildren), children);
    // As the box says: the change again, now made whole.
    EXPECT_EQ(AddNewRelative(addChild), editsession::kIdOk);
    EXPECT_EQ(DbGetRecordCount(db::kIndividual), individuals + 1);
    EXPECT_EQ(DbGetRelationChain(marriage, db::kRelChildren).size(), children.size() + 1);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A child's parent-family link damaged to a marriage the file never made:
// Add Father > Add New is refused whole, and no father is left unlinked.
TEST_F(DamagedRelativesTest, AddFatherNewOnADamagedParentLinkIsRefusedWhole) {
  std::int32_t mats = 0, link = 0, next = 0;
  OnClean([&] {
    mats = Named("Mats");
    for (const std::int32_t l : CurrentDatabase->engine->Families().Ring(FamilyLinks::kParents, mats))
      link = l;
    next = DbGetRecordCount(db::kMarriage) + 1;
  });
  ASSERT_GT(link, 0);
  const std::string damaged = Damaged(orv::RecordKind::FamilyLink, link, 1, I32Bytes(next));
  WriteAll(file, damaged);
  boxes.Clear();
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  (void)DbGetRelationChain(mats, db::kRelParents);
  const std::size_t read = boxes.Calls().size();
  ASSERT_EQ(read, 1u);
  const std::int32_t individuals = DbGetRecordCount(db::kIndividual);
  EXPECT_EQ(AddNewRelative([&](std::int32_t rin) {
              return addrelative::LinkParent(mats, 0, rin, true).ok();
            }),
            editsession::kStayOpen);
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), individuals);
  ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
  ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), individuals);
  ASSERT_EQ(DbCloseCurrent(), 1);
}

}  // namespace
