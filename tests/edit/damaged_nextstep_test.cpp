// The user's next step after a box that tells of damage in the sample family
// and asks for Check/Repair, made through the screens' own flows: a change
// that would write into the damaged record or its chain is refused whole
// with a box that says why, the file stays as it was, and the one repair
// then loses nothing; after OK at the open's question nothing is numbered
// or written through a map the open distrusts, and the open writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AddRelatives.h"
#include "CitationEditing.h"
#include "CitationRecord.h"
#include "ContactFields.h"
#include "DamagedEdits.h"
#include "EventTypeRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyLines.h"
#include "FamilyLinkRecord.h"
#include "FamilyLinks.h"
#include "IndividualDelete.h"
#include "IndividualNode.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NotesEditing.h"
#include "RecordAccess.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "UserEventBuilder.h"
#include "UserEventRecord.h"

namespace {

class DamagedNextStepTest : public DamagedEditsFixture {
 protected:
  // Opens the damaged file and reads one relation chain of a record, as the
  // family view does: the box that tells the damage comes once. The count
  // of boxes after the read.
  std::size_t OpenAndRead(const std::string& damaged, std::int32_t record, int relation,
                          const std::string& told) {
    WriteAll(file, damaged);
    boxes.Clear();
    EXPECT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    (void)DbGetRelationChain(record, relation);
    EXPECT_EQ(BoxesSaying(told), 1);
    return boxes.Calls().size();
  }
  // The damaged file opened and the marriage's Delete tried on its screen:
  // refused after the screen's question with the box that names the damage;
  // then the repair, and the file opened again.
  void DeleteRefusedThenRepaired(const std::string& damaged, std::int32_t marriage) {
    WriteAll(file, damaged);
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    const std::size_t opened = boxes.Calls().size();
    EXPECT_FALSE(DeleteMarriageOnItsScreen(marriage, boxes));
    // The screen's question, then the refusal.
    EXPECT_EQ(boxes.Calls().size(), opened + 2);
    ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, opened + 1);
    ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
  }
  // Mats, a child of one marriage, as the clean file holds him.
  struct Child {
    std::int32_t rin = 0;
    std::int32_t link = 0;  // his family link
    std::vector<std::int32_t> parents;
  };
  static void ReadMats(Child& mats) {
    mats.rin = Named("Mats");
    mats.parents = DbGetRelationChain(mats.rin, db::kRelParents);
    ASSERT_EQ(mats.parents.size(), 1u);
    for (const std::int32_t l :
         CurrentDatabase->engine->Families().Ring(FamilyLinks::kParents, mats.rin))
      mats.link = l;
    ASSERT_GT(mats.link, 0);
  }
  // The last individual of the sex with no marriage, or 0.
  static std::int32_t UnmarriedOf(char sex) {
    for (std::int32_t r = DbGetRecordCount(db::kIndividual); r > 0; --r)
      if (DbGetSex(r) == sex && DbGetRelationChain(r, db::kRelMarriages).empty()) return r;
    return 0;
  }
  // Pictures (file names, in order) saved as the owner's (of type) into the
  // clean file, which keeps them.
  void GivePictures(std::int32_t owner, int type, const std::vector<std::string>& pictures) {
    OnClean([&] {
      CMultimediaList items;
      for (auto name = pictures.rbegin(); name != pictures.rend(); ++name) {
        auto item = std::make_unique<CMultimediaItem>();
        item->fileName = *name;
        item->kind = CMultimediaItem::kPhoto;
        item->next = std::move(items);
        items = std::move(item);
      }
      ASSERT_EQ(DbSaveMultimediaChain(owner, items.get(), type), 1);
    });
    clean = ReadAll(file);
  }
  // The links both ways still place every picture of the owner: its delete
  // goes on and frees them all, leaving none that names it.
  void PictureOwnerDeleteFreesEveryPicture(const std::string& damaged, std::int32_t owner,
                                           int type) {
    WriteAll(file, damaged);
    boxes.Clear();
    ASSERT_EQ(OpenGoingOn(), 1);
    if (type == db::kIndividual)
      shell::DeleteIndividualRecord(owner);
    else
      EXPECT_EQ(DbDeleteRecord(owner, type), 1);
    EXPECT_EQ(DbIsRecordDeleted(type, owner), 1);
    for (std::int32_t x = 1; x <= DbGetRecordCount(db::kMultimedia); ++x) {
      CMultimediaItem item;
      if (DbIsRecordDeleted(db::kMultimedia, x) == 0 &&
          DbGetRecord(x, db::kMultimedia, &item) == 1) {
        EXPECT_FALSE(item.ownerNumber == owner && item.ownerType == type) << "picture " << x;
      }
    }
  }
};

// A family link's marriage number damaged (the link of Mats, a child of his
// parents' marriage): reading that marriage's children tells of it; Add
// Child of an existing person into the marriage, Child Order and Delete of
// Mats are then refused with the one box that names the damage, and the
// repair gives Mats back his parents and the children their order.
TEST_F(DamagedNextStepTest, AddChildAndChildOrderIntoADamagedChildRingAreRefused) {
  std::int32_t mats = 0, marriage = 0, matsLink = 0, stranger = 0;
  std::vector<std::int32_t> children;
  OnClean([&] {
    mats = Named("Mats");
    const std::vector<std::int32_t> parents = DbGetRelationChain(mats, db::kRelParents);
    ASSERT_FALSE(parents.empty());
    marriage = parents.front();
    children = DbGetRelationChain(marriage, db::kRelChildren);
    ASSERT_GE(children.size(), 2u);
    for (const std::int32_t l : CurrentDatabase->engine->Families().Ring(FamilyLinks::kParents, mats))
      matsLink = l;
    // Someone with no parents who is not of this marriage.
    CMarriageRecord m;
    ASSERT_EQ(DbGetRecord(marriage, db::kMarriage, &m), 1);
    for (std::int32_t r = DbGetRecordCount(db::kIndividual); r > 0 && stranger == 0; --r)
      if (r != m.husband && r != m.wife && DbGetRelationChain(r, db::kRelParents).empty())
        stranger = r;
  });
  ASSERT_GT(matsLink, 0);
  ASSERT_GT(stranger, 0);
  for (const std::int32_t value : {0, 4, 6, 14, 255}) {
    if (value == marriage) continue;
    SCOPED_TRACE("marriage number of the link set to " + std::to_string(value));
    const std::string damaged =
        Damaged(orv::RecordKind::FamilyLink, matsLink, 1, I32Bytes(value));
    (void)OpenAndRead(
        damaged, marriage, db::kRelChildren,
        "The children of marriage " + std::to_string(marriage) + " are damaged at family link");
    // Mats as the family view shows him: a marriage number the file never
    // gave is told at his parents too.
    (void)DbGetRelationChain(mats, db::kRelParents);
    const std::size_t read = boxes.Calls().size();
    EXPECT_FALSE(addrelative::LinkChild(0, marriage, stranger).ok());
    COrderList order;
    order.Load(marriage, COrderList::kChildren, 0);
    if (order.Numbers().size() >= 2) {
      EXPECT_TRUE(order.MoveCurrent(1));
      EXPECT_EQ(order.Store(), 0);
    }
    (void)shell::DeleteIndividualRecord(mats);
    EXPECT_EQ(DbIsRecordDeleted(db::kIndividual, mats), 0);
    ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
    ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
    EXPECT_EQ(DbGetRelationChain(marriage, db::kRelChildren), children);
    EXPECT_TRUE(DbGetRelationChain(stranger, db::kRelParents).empty());
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// An individual's first parent link set below zero (his parents ring reads
// empty while his family link still names him as its child), for Mats and
// for the sample's person whose link names no marriage: Add Child of him
// into another marriage would give him a ring of the new link alone and
// leave his own link behind, naming no marriage or one that no longer leads
// to him. It is refused with the box that names the damage, the file stays
// as it was, and the repair gives him back his parents; Add Child then goes
// on and makes him a child of that marriage.
TEST_F(DamagedNextStepTest, AddChildOfAnIndividualWhoseParentLinkHeadIsBelowZeroIsRefused) {
  struct Person {
    const char* who;
    std::int32_t rin = 0, link = 0;
    std::vector<std::int32_t> parents;
  };
  Person people[] = {{"Mats", 0, 0, {}}, {"a person whose link names no marriage", 0, 0, {}}};
  std::int32_t other = 0;
  OnClean([&] {
    Child mats;
    ASSERT_NO_FATAL_FAILURE(ReadMats(mats));
    people[0].rin = mats.rin;
    people[0].link = mats.link;
    for (std::int32_t l = 1; l <= DbGetRecordCount(db::kFamilyLink) && people[1].link == 0; ++l) {
      CFamilyLinkRecord record;
      if (DbIsRecordDeleted(db::kFamilyLink, l) == 0 &&
          DbGetRecord(l, db::kFamilyLink, &record) == 1 && record.mrin == 0) {
        people[1].link = l;
        people[1].rin = record.child;
      }
    }
    for (Person& p : people) p.parents = DbGetRelationChain(p.rin, db::kRelParents);
    // A marriage that is no parents' or own marriage of either.
    std::vector<std::int32_t> taken = mats.parents;
    for (const Person& p : people)
      for (const std::int32_t m : DbGetRelationChain(p.rin, db::kRelMarriages)) taken.push_back(m);
    for (std::int32_t m = DbGetRecordCount(db::kMarriage); m > 0 && other == 0; --m)
      if (DbIsRecordDeleted(db::kMarriage, m) == 0 &&
          std::find(taken.begin(), taken.end(), m) == taken.end())
        other = m;
  });
  ASSERT_GT(people[1].rin, 0) << "the sample must hold a link without parents";
  ASSERT_GT(other, 0);
  constexpr int kFirstParentLink = 222;
  for (const Person& p : people) {
    for (const std::int32_t value :
         std::set<std::int32_t>{-1, -p.link, std::numeric_limits<std::int32_t>::min()}) {
      SCOPED_TRACE(std::string(p.who) + ", first parent link set to " + std::to_string(value));
      const std::string damaged =
          Damaged(orv::RecordKind::Individual, p.rin, kFirstParentLink, I32Bytes(value));
      WriteAll(file, damaged);
      boxes.Clear();
      ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      const std::size_t opened = boxes.Calls().size();
      EXPECT_FALSE(addrelative::LinkChild(0, other, p.rin).ok());
      ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, opened);
      ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
      EXPECT_EQ(DbGetRelationChain(p.rin, db::kRelParents), p.parents);
      EXPECT_TRUE(addrelative::LinkChild(0, other, p.rin).ok());
      const std::vector<std::int32_t> after = DbGetRelationChain(p.rin, db::kRelParents);
      EXPECT_NE(std::find(after.begin(), after.end(), other), after.end());
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
  }
}

// The picture chain of Mats or of his parents' marriage with its head set
// to 0: the pictures still name their owner and link to each other both
// ways, so the picture judge places them all; the owner's delete goes on
// and frees every one of them.
TEST_F(DamagedNextStepTest, DeleteOfAnOwnerWhosePictureHeadIsLostFreesThemAll) {
  struct Row {
    const char* owner;
    orv::RecordKind headKind;
    int headOffset;
    int type;
  };
  const Row rows[] = {{"Mats", orv::RecordKind::IndividualExt, 12, db::kIndividual},
                      {"his parents' marriage", orv::RecordKind::Marriage, 106, db::kMarriage}};
  Child mats;
  OnClean([&] { ASSERT_NO_FATAL_FAILURE(ReadMats(mats)); });
  ASSERT_GT(mats.rin, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.owner);
    const std::int32_t owner = row.type == db::kIndividual ? mats.rin : mats.parents.front();
    const std::vector<std::string> pictures = {"portrait 1.jpg", "portrait 2.jpg"};
    ASSERT_NO_FATAL_FAILURE(GivePictures(owner, row.type, pictures));
    const std::string damaged = Damaged(row.headKind, owner, row.headOffset, I32Bytes(0));
    ASSERT_NO_FATAL_FAILURE(PictureOwnerDeleteFreesEveryPicture(damaged, owner, row.type));
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// The picture chain of an owner of each kind that holds pictures (Mats, his
// parents' marriage, a citation, a source) with its first item's next link
// set past the second onto the third: the second still names the owner,
// and its back link the first, so the picture judge places it there; the
// owner's delete goes on and frees all three.
TEST_F(DamagedNextStepTest, DeleteOfAnOwnerWhosePictureChainSkipsAnItemFreesThemAll) {
  struct Row {
    const char* owner;
    int type;
    std::int32_t number = 0;
  };
  Row rows[] = {{"Mats", db::kIndividual, 0},
                {"his parents' marriage", db::kMarriage, 0},
                {"a citation", db::kCitation, 0},
                {"a source", db::kSource, 0}};
  OnClean([&] {
    Child mats;
    ASSERT_NO_FATAL_FAILURE(ReadMats(mats));
    rows[0].number = mats.rin;
    rows[1].number = mats.parents.front();
    for (Row* row : {&rows[2], &rows[3]})
      for (std::int32_t r = 1; r <= DbGetRecordCount(row->type) && row->number == 0; ++r)
        if (DbIsRecordDeleted(row->type, r) == 0) row->number = r;
  });
  constexpr int kNext = 4;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.owner);
    ASSERT_GT(row.number, 0);
    const std::vector<std::string> pictures = {"view 1.jpg", "view 2.jpg", "view 3.jpg"};
    ASSERT_NO_FATAL_FAILURE(GivePictures(row.number, row.type, pictures));
    std::vector<std::int32_t> items;
    OnClean([&] {
      items = CurrentDatabase->engine->Owners().MultimediaChain(row.number, row.type);
    });
    ASSERT_EQ(items.size(), 3u);
    const std::string damaged =
        Damaged(orv::RecordKind::Multimedia, items[0], kNext, I32Bytes(items[2]));
    ASSERT_NO_FATAL_FAILURE(PictureOwnerDeleteFreesEveryPicture(damaged, row.number, row.type));
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A family link's marriage number damaged to the number the next new
// marriage takes: reading the child's parents tells of it, and Add Parents,
// which would make that marriage and so join it to the damaged link, is
// refused; the repair gives the child back its parents.
TEST_F(DamagedNextStepTest, AddParentsOnAChildWhoseLinkNamesAnUnmadeMarriageIsRefused) {
  Child mats;
  std::int32_t next = 0, father = 0;
  OnClean([&] {
    ASSERT_NO_FATAL_FAILURE(ReadMats(mats));
    next = DbGetRecordCount(db::kMarriage) + 1;
    father = UnmarriedOf('M');
  });
  ASSERT_GT(mats.link, 0);
  ASSERT_GT(father, 0);
  const std::string damaged = Damaged(orv::RecordKind::FamilyLink, mats.link, 1, I32Bytes(next));
  const std::size_t read =
      OpenAndRead(damaged, mats.rin, db::kRelParents,
                  "The parent families of individual " + std::to_string(mats.rin) +
                      " are damaged at family link " + std::to_string(mats.link));
  EXPECT_FALSE(addrelative::LinkParent(mats.rin, 0, father, true).ok());
  ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
  ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
  EXPECT_EQ(DbGetRelationChain(mats.rin, db::kRelParents), mats.parents);
  EXPECT_TRUE(DbGetRelationChain(father, db::kRelMarriages).empty());
}

// A family link's marriage number damaged to the number the next new
// marriage takes, with no read of the child's parents before: each step
// that would make that marriage (a marriage of two others, Add Parents on
// the child) is refused, since the damaged link would make the new couple
// the child's parents; the repair gives the child back his own.
TEST_F(DamagedNextStepTest, ANewMarriageInTheNumberADamagedLinkNamesIsRefused) {
  Child mats;
  std::int32_t next = 0, father = 0, mother = 0;
  OnClean([&] {
    ASSERT_NO_FATAL_FAILURE(ReadMats(mats));
    next = DbGetRecordCount(db::kMarriage) + 1;
    father = UnmarriedOf('M');
    mother = UnmarriedOf('F');
  });
  ASSERT_GT(mats.link, 0);
  ASSERT_GT(father, 0);
  ASSERT_GT(mother, 0);
  const std::string damaged = Damaged(orv::RecordKind::FamilyLink, mats.link, 1, I32Bytes(next));
  const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
      {"a marriage of two others", [&] { return addrelative::LinkSpouse(father, mother, 0).ok(); }},
      {"Add Parents on the child",
       [&] { return addrelative::LinkParent(mats.rin, 0, father, true).ok(); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    WriteAll(file, damaged);
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    const std::size_t opened = boxes.Calls().size();
    EXPECT_FALSE(step());
    // Add Parents reads the child's parents first, which tells the damage.
    ASSERT_GT(boxes.Calls().size(), opened) << "no refusal was told";
    EXPECT_EQ(boxes.Calls().back().text, res::LoadString(res::kIdsChangeNotMadeDamagedChain));
    EXPECT_TRUE(ReadAll(file) == damaged) << "a refused change wrote into the file";
    ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
    EXPECT_EQ(DbGetRelationChain(mats.rin, db::kRelParents), mats.parents);
    EXPECT_TRUE(DbGetRelationChain(father, db::kRelMarriages).empty());
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A family link's marriage number damaged to a live family with a mother
// and no father: no read tells of it, since the number is one the file
// gave, but Add Parents, which would make the father that family's husband,
// is refused as written into the damage; the repair gives the child back
// its parents and leaves the other family without a father.
TEST_F(DamagedNextStepTest, AddParentsThroughALinkNamingAnotherLiveFamilyIsRefused) {
  Child mats;
  std::int32_t motherOnly = 0, father = 0;
  OnClean([&] {
    ASSERT_NO_FATAL_FAILURE(ReadMats(mats));
    father = UnmarriedOf('M');
    const std::int32_t mother = UnmarriedOf('F');
    ASSERT_GT(mother, 0);
    motherOnly = DbSetRelation(mother, 0, db::kRelWife, 0);
  });
  ASSERT_GT(mats.link, 0);
  ASSERT_GT(father, 0);
  ASSERT_GT(motherOnly, 0);
  clean = ReadAll(file);
  OnClean([&] { family_ = Family(); });
  const std::string damaged =
      Damaged(orv::RecordKind::FamilyLink, mats.link, 1, I32Bytes(motherOnly));
  WriteAll(file, damaged);
  boxes.Clear();
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(DbGetRelationChain(mats.rin, db::kRelParents), std::vector<std::int32_t>{motherOnly});
  ASSERT_TRUE(addrelative::CanAddParent(mats.rin, motherOnly, true));
  const std::size_t read = boxes.Calls().size();
  EXPECT_FALSE(addrelative::LinkParent(mats.rin, motherOnly, father, true).ok());
  // Asked again, the refusal is told again.
  EXPECT_FALSE(addrelative::LinkParent(mats.rin, motherOnly, father, true).ok());
  EXPECT_EQ(boxes.Calls().size(), read + 2);
  ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
  ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
  EXPECT_EQ(DbGetRelationChain(mats.rin, db::kRelParents), mats.parents);
  EXPECT_TRUE(DbGetRelationChain(father, db::kRelMarriages).empty());
}

// A marriage's husband number set to his wife's: reading his marriages
// tells of it; Add Spouse on him and Spouse Order are then refused, and the
// repair gives the marriage back its husband.
TEST_F(DamagedNextStepTest, AddSpouseOnAnIndividualWithDamagedMarriagesIsRefused) {
  std::int32_t johan = 0, first = 0, spouse = 0;
  std::vector<std::int32_t> marriages;
  CMarriageRecord was;
  OnClean([&] {
    johan = Named("Johan");
    marriages = DbGetRelationChain(johan, db::kRelMarriages);
    ASSERT_GE(marriages.size(), 2u);
    first = marriages.front();
    ASSERT_EQ(DbGetRecord(first, db::kMarriage, &was), 1);
    ASSERT_EQ(was.husband, johan);
    for (std::int32_t r = DbGetRecordCount(db::kIndividual); r > 0 && spouse == 0; --r)
      if (DbGetSex(r) == 'F' && DbGetRelationChain(r, db::kRelMarriages).empty()) spouse = r;
  });
  ASSERT_GT(spouse, 0);
  const std::string damaged = Damaged(orv::RecordKind::Marriage, first, 5, I32Bytes(was.wife));
  const std::size_t read = OpenAndRead(damaged, johan, db::kRelMarriages,
                                       "The marriages of individual " + std::to_string(johan) +
                                           " are damaged at marriage " + std::to_string(first));
  EXPECT_FALSE(addrelative::LinkSpouse(johan, spouse, 0).ok());
  EXPECT_EQ(AddMarriageFor(johan), 0);
  ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
  ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
  EXPECT_EQ(DbGetRelationChain(johan, db::kRelMarriages), marriages);
  CMarriageRecord now;
  ASSERT_EQ(DbGetRecord(first, db::kMarriage, &now), 1);
  EXPECT_EQ(now.husband, johan);
  EXPECT_EQ(now.wife, was.wife);
  EXPECT_TRUE(DbGetRelationChain(spouse, db::kRelMarriages).empty());
}

// The type byte of a block the records of a kind are numbered through set to
// a value no kind holds, and OK at the open's question: the open writes
// nothing, a change that would number or write records of that kind is
// refused with the box that names the damage (not the screen's own failure
// box), and the repair brings back every record with no note lost.
TEST_F(DamagedNextStepTest, AfterOkNothingIsWrittenThroughADistrustedBlockMap) {
  std::int64_t notesType = 0, individualsType = 0;
  std::string notesOfOne;
  OnClean([&] {
    const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
    ASSERT_NE(group, nullptr);
    notesType = orv::FirstBlockOffset(0) + group->Position(orv::kBlockNotes, 0);
    individualsType = orv::FirstBlockOffset(0) + group->Position(orv::kBlockIndividuals, 0);
    notesOfOne = DbGetNotes(1, 0, db::kIndividual, 0, 1, 0);
  });
  const auto was = [&](std::int64_t at) { return static_cast<std::uint8_t>(clean[at]); };
  // A new individual's box names the block kinds: its own kind's blocks
  // are distrusted (an individuals block typed free) or the note it brings
  // would be written through distrusted blocks (a notes block), and what
  // links read through such blocks say is no reason of its own.
  struct Case {
    std::int64_t at;
    std::uint8_t value;
    unsigned refusal;
  };
  std::vector<Case> cases;
  for (const std::uint8_t v : {0, 11, 14, 0xFF, was(notesType) ^ 0x5A, was(notesType) ^ 0x74})
    cases.push_back({notesType, v, res::kIdsChangeNotMadeDamaged});
  cases.push_back({individualsType, 0, res::kIdsChangeNotMadeDamaged});
  for (const Case& c : cases) {
    SCOPED_TRACE("type byte " + std::to_string(c.at) + " set to " + std::to_string(c.value));
    std::string damaged = clean;
    damaged[static_cast<std::size_t>(c.at)] = static_cast<char>(c.value);
    WriteAll(file, damaged);
    boxes.Clear();
    ASSERT_EQ(OpenGoingOn(), 1);
    ASSERT_FALSE(boxes.Calls().empty()) << "the open did not tell of the damage";
    const std::size_t openBoxes = boxes.Calls().size();
    EXPECT_NE(AppendNotes(1, " Written after the damage."), notes::kSaved);
    ExpectRefusedInto(res::kIdsChangeNotMadeDamaged, damaged, openBoxes);
    const std::size_t notesBoxes = boxes.Calls().size();
    EXPECT_EQ(AddIndividualWithNotes("Came after the damage."), editsession::kStayOpen);
    ExpectRefusedInto(c.refusal, damaged, notesBoxes);
    ASSERT_EQ(DbCloseCurrent(), 1);
    EXPECT_TRUE(ReadAll(file) == damaged) << "the open or its close wrote into the file";
    // The next open tells the same.
    const auto told = boxes.Calls();
    boxes.Clear();
    ASSERT_EQ(OpenGoingOn(), 1);
    ASSERT_EQ(boxes.Calls().size(), openBoxes);
    for (std::size_t i = 0; i < openBoxes; ++i) EXPECT_EQ(boxes.Calls()[i].text, told[i].text);
    ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
    EXPECT_EQ(DbGetNotes(1, 0, db::kIndividual, 0, 1, 0), notesOfOne);
    // As the box says: the change again, now made.
    EXPECT_EQ(AppendNotes(1, " Written after the repair."), notes::kSaved);
    EXPECT_EQ(AddIndividualWithNotes("Came after the repair."), editsession::kIdOk);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A type byte of the type map damaged and OK at the open's question: a
// citation added to an individual on the Sources screen (the sources' or the
// individuals' block), and a contact saved on Edit Individual (the names'
// block), are refused with the box that names the damage, never with a
// screen's own message for a source, owner or name it could not read
// through the distrusted map ("Unable to add new citation", "You must enter
// at least one name"). The file stays as it was, the repair loses nothing,
// and the change is made after it. Each refusal is told.
TEST_F(DamagedNextStepTest, EditsThroughADamagedTypeMapAreRefusedForTheDamage) {
  // The Sources screen's new citation of source 1 for individual 1.
  const auto citation = [] {
    const notes::EditGate granted{[] { return false; }, [] { return true; }};
    sources::CSourcesForModel model(0, 1, 'I', 0);
    if (model.Open() && !model.BeginNew(granted)) return false;
    model.ChooseSource(1, false);
    model.Shown().pageText = "Cited after the damage";
    return model.Ok(granted);
  };
  // Edit Individual of individual 1 with its city changed, saved.
  const auto contact = [] {
    return SaveOnEditIndividual(1, [](CIndividualEditSession& session) {
             CContactFields fields(*session.Node());
             fields.values[CContactFields::kCity] = "Haparanda";
             fields.ApplyTo(*session.Node());
             session.SetChanged();
           }) == editsession::kIdOk;
  };
  struct Case {
    int kind;  // whose first block's type byte is damaged
    const char* edit;
    std::function<bool()> make;
  };
  const std::vector<Case> cases = {{orv::kBlockSources, "citation", citation},
                                   {orv::kBlockIndividuals, "citation", citation},
                                   {orv::kBlockNames, "contact", contact}};
  for (const Case& c : cases) {
    std::int64_t at = 0;
    OnClean([&] {
      const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
      ASSERT_NE(group, nullptr);
      at = orv::FirstBlockOffset(0) + group->Position(c.kind, 0);
    });
    const auto was = static_cast<std::uint8_t>(clean[static_cast<std::size_t>(at)]);
    for (const std::uint8_t value : {static_cast<std::uint8_t>(was ^ 0x5A), std::uint8_t{0x74},
                                     std::uint8_t{0}, std::uint8_t{0xFF}}) {
      SCOPED_TRACE(std::string(c.edit) + ", type byte " + std::to_string(at) + " set to " +
                   std::to_string(value));
      std::string damaged = clean;
      damaged[static_cast<std::size_t>(at)] = static_cast<char>(value);
      WriteAll(file, damaged);
      boxes.Clear();
      ASSERT_EQ(OpenGoingOn(), 1);
      ASSERT_FALSE(boxes.Calls().empty()) << "the open did not tell of the damage";
      const std::size_t openBoxes = boxes.Calls().size();
      // Made twice: each refusal is told, not only the first of the open.
      EXPECT_FALSE(c.make());
      EXPECT_FALSE(c.make());
      EXPECT_EQ(boxes.Calls().size(), openBoxes + 2);
      ExpectRefusedInto(res::kIdsChangeNotMadeDamaged, damaged, openBoxes);
      ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
      EXPECT_TRUE(c.make());
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
  }
}

// The first byte of an individual's or a marriage's notes link damaged so
// that it leads outside the note blocks: the open asks nothing, the Notes
// window's read tells of the damage with what to do, and saving or deleting
// those notes is then refused with the box that says why (not the window's
// own "could not be stored"), the file unchanged. The repair gives the notes
// back, and the change is made after it.
TEST_F(DamagedNextStepTest, NotesOverADamagedNotesLinkAreRefused) {
  struct Owner {
    char kind;
    orv::RecordKind record;
    int field;
    int apiType;
  };
  const Owner owners[] = {{notes::kIndividual, orv::RecordKind::Individual, 226, db::kIndividual},
                          {notes::kMarriage, orv::RecordKind::Marriage, 89, db::kMarriage}};
  for (const Owner& owner : owners) {
    std::string had;
    std::int32_t first = 0;
    OnClean([&] {
      had = DbGetNotes(1, 0, owner.apiType, 0, 1, 0);
      first = DbGetNoteBlock(1, owner.apiType);
    });
    const auto was = static_cast<std::uint8_t>(first & 0xFF);
    for (const std::uint8_t value : {static_cast<std::uint8_t>(was ^ 0x5A), std::uint8_t{0x74},
                                     std::uint8_t{0xFF}}) {
      SCOPED_TRACE(std::string("notes of ") + owner.kind + " 1, link's first byte " +
                   std::to_string(value));
      const std::string damaged =
          Damaged(owner.record, 1, owner.field, std::string(1, static_cast<char>(value)));
      WriteAll(file, damaged);
      boxes.Clear();
      ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
      notes::CNotesSession window(owner.kind, 1, "");
      EXPECT_EQ(window.Load(), "");
      ASSERT_EQ(BoxesSaying("lead to note block " + std::to_string(value)), 1);
      EXPECT_EQ(BoxesSaying("Check/Repair"), 1);
      const std::size_t read = boxes.Calls().size();
      // Each refusal is told, not only the first of the open.
      EXPECT_NE(window.Save("Written after the damage.", kNoPassword), notes::kSaved);
      EXPECT_NE(window.Save("Written again.", kNoPassword), notes::kSaved);
      EXPECT_NE(window.Delete(kNoPassword, nullptr), notes::kDeleted);
      EXPECT_EQ(boxes.Calls().size(), read + 3);
      ExpectRefusedInto(res::kIdsChangeNotMadeDamagedChain, damaged, read);
      ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
      EXPECT_EQ(DbGetNotes(1, 0, owner.apiType, 0, 1, 0), had);
      notes::CNotesSession again(owner.kind, 1, "");
      EXPECT_EQ(again.Load(), had);
      EXPECT_EQ(again.Save(had + " Written after the repair.", kNoPassword), notes::kSaved);
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
  }
}

// A family link's Sealing to Parent Notes field damaged (the link of Mats,
// his parents' marriage's child): past the last note block, onto the first
// note block of individual 1's notes, and its high byte 0xFF. Edit Marriage >
// Delete of his parents' marriage would keep or delete his link by that
// field: it is refused with the box that names the damage, the file stays as
// it was, and the repair keeps his parents. After it the delete goes through
// and leaves him no link.
TEST_F(DamagedNextStepTest, AMarriageDeleteIsNotDecidedByADamagedSealingNotesField) {
  Child mats;
  std::int32_t lastBlock = 0, othersHead = 0;
  OnClean([&] {
    ReadMats(mats);
    lastBlock = CurrentDatabase->engine->Records().Highest(orv::RecordKind::NoteBlock);
    othersHead = CurrentDatabase->engine->Notes().GetFirstNoteBlock(1, db::kIndividual);
  });
  ASSERT_GT(othersHead, 0) << "individual 1 must have notes";
  ASSERT_NE(mats.link, 1) << "the other notes must be another record's";
  constexpr int kSealingNotes = 17 + 14;
  const std::pair<const char*, std::string> cases[] = {
      {"past the last note block", I32Bytes(lastBlock + 3)},
      {"onto another chain's first block", I32Bytes(othersHead)},
      {"high byte 0xFF", I32Bytes(static_cast<std::int32_t>(0xFF000000u))},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string damaged = Damaged(orv::RecordKind::FamilyLink, mats.link, kSealingNotes, bytes);
    ASSERT_NO_FATAL_FAILURE(DeleteRefusedThenRepaired(damaged, mats.parents[0]));
    EXPECT_EQ(DbGetRelationChain(mats.rin, db::kRelParents), mats.parents);
    // As the box says: the delete again, now made.
    EXPECT_TRUE(DeleteMarriageOnItsScreen(mats.parents[0], boxes));
    EXPECT_TRUE(
        CurrentDatabase->engine->Families().Ring(FamilyLinks::kParents, mats.rin).empty());
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A field of Mats's parents' marriage or of Mats's family link that decides
// what the marriage's delete drops, damaged: the marriage's first child
// link set below zero, which no link ever is (the children ring reads empty
// while the children's links still name the marriage), or the first
// citation of the link's sealing to parents set below zero, past the last
// citation or onto another owner's live citation (the link would be kept
// for it, or its citations not freed). Deleting the marriage would leave a
// child's link behind, so the delete is refused with the box that names
// the damage, the file stays as it was, and after the repair the delete is
// made and takes the children's links with it.
TEST_F(DamagedNextStepTest, AMarriageDeleteIsNotDecidedByADamagedChildLinkField) {
  Child mats;
  std::vector<std::int32_t> children;
  std::int32_t lastCitation = 0, othersCitation = 0;
  OnClean([&] {
    ReadMats(mats);
    children = DbGetRelationChain(mats.parents[0], db::kRelChildren);
    lastCitation = CurrentDatabase->engine->Records().Highest(orv::RecordKind::Citation);
    // The first citation of a chain of another number than the link's.
    for (std::int32_t c = 1; c <= lastCitation && othersCitation == 0; ++c) {
      orv::CitationRec cit;
      if (DbIsRecordDeleted(db::kCitation, c) == 0 &&
          CurrentDatabase->engine->Records().Read(c, cit) && cit.owner > 0 &&
          cit.owner != mats.link && cit.previous == 0)
        othersCitation = c;
    }
  });
  ASSERT_GT(othersCitation, 0) << "the sample must hold citations";
  constexpr int kFirstChildLink = 13, kSealingCitation = 17 + 10;
  struct Row {
    const char* what;
    orv::RecordKind kind;
    std::int32_t record;
    int at;
    std::int32_t value;
  };
  const Row rows[] = {
      {"first child link -1", orv::RecordKind::Marriage, mats.parents[0], kFirstChildLink, -1},
      {"first child link minus a link", orv::RecordKind::Marriage, mats.parents[0], kFirstChildLink,
       -mats.link},
      {"first child link lowest", orv::RecordKind::Marriage, mats.parents[0], kFirstChildLink,
       std::numeric_limits<std::int32_t>::min()},
      {"sealing citation -2", orv::RecordKind::FamilyLink, mats.link, kSealingCitation, -2},
      {"sealing citation past the last", orv::RecordKind::FamilyLink, mats.link, kSealingCitation,
       lastCitation + 1},
      {"sealing citation onto another owner's", orv::RecordKind::FamilyLink, mats.link,
       kSealingCitation, othersCitation},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string damaged = Damaged(row.kind, row.record, row.at, I32Bytes(row.value));
    ASSERT_NO_FATAL_FAILURE(DeleteRefusedThenRepaired(damaged, mats.parents[0]));
    EXPECT_EQ(DbGetRelationChain(mats.parents[0], db::kRelChildren), children);
    EXPECT_TRUE(DeleteMarriageOnItsScreen(mats.parents[0], boxes));
    for (const std::int32_t child : children)
      EXPECT_TRUE(CurrentDatabase->engine->Families().Ring(FamilyLinks::kParents, child).empty())
          << "child " << child;
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// The sample's link of a person whose parents the file does not name (a
// family link that names no marriage and holds nothing) with its Sealing to
// Parent Notes field damaged as above: Check finds the link kept by that
// pointer alone, the repair clears the pointer, and the link stays the
// person's, naming no marriage.
TEST_F(DamagedNextStepTest, CheckFindsALinkThatNamesNoMarriageKeptByADamagedNotesField) {
  std::int32_t link = 0, child = 0, lastBlock = 0, othersHead = 0;
  OnClean([&] {
    for (std::int32_t l = 1; l <= DbGetRecordCount(db::kFamilyLink) && link == 0; ++l) {
      CFamilyLinkRecord record;
      if (DbIsRecordDeleted(db::kFamilyLink, l) == 0 &&
          DbGetRecord(l, db::kFamilyLink, &record) == 1 && record.mrin == 0) {
        link = l;
        child = record.child;
      }
    }
    lastBlock = CurrentDatabase->engine->Records().Highest(orv::RecordKind::NoteBlock);
    // The notes of an individual of another number than the link's.
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual) && othersHead == 0; ++r)
      if (r != link) othersHead = CurrentDatabase->engine->Notes().GetFirstNoteBlock(r, db::kIndividual);
  });
  ASSERT_GT(link, 0) << "the sample must hold a link without parents";
  ASSERT_GT(othersHead, 0);
  constexpr int kSealingNotes = 17 + 14;
  for (const std::int32_t value :
       {lastBlock + 3, othersHead, static_cast<std::int32_t>(0xFF000000u)}) {
    SCOPED_TRACE("notes field set to " + std::to_string(value));
    WriteAll(file, Damaged(orv::RecordKind::FamilyLink, link, kSealingNotes, I32Bytes(value)));
    const std::string told = "Family link " + std::to_string(link) + " names no marriage";
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_GT(Check(0), 0u);
    EXPECT_NE(report.find(told), std::string::npos) << report;
    ASSERT_EQ(DbCloseCurrent(), 1);
    // The repair mends the pointer (the note pass first, where it names
    // another record's chain).
    RepairClosed();
    EXPECT_GT(repairFound, 0u);
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Family(), family_);
    CFamilyLinkRecord kept;
    ASSERT_EQ(DbGetRecord(link, db::kFamilyLink, &kept), 1);
    EXPECT_EQ(kept.mrin, 0);
    EXPECT_EQ(kept.child, child);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// A family of one person with a contact, whose texts the other-name store
// holds in its one block.
class DamagedContactTextsTest : public DamagedEditsFixture {
 protected:
  void BuildFamilyFile() override {
    ASSERT_EQ(DbCreate(file, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord person;
    person.surname = "Strand";
    person.givenNames[0] = "Elin";
    person.sex = 'F';
    person.contact[CIndividualRecord::kContactAddress1] = "Storgatan 4";
    person.contact[CIndividualRecord::kContactPostalCode] = "972 31";
    person.contact[CIndividualRecord::kContactCountry] = "Sverige";
    person.contact[CIndividualRecord::kContactPhone] = "0920-123 45";
    person.contact[CIndividualRecord::kContactEmail] = "elin@strand.example";
    ASSERT_EQ(DbAddRecord(db::kIndividual, 0, &person), 1);
    // Her marriage, on a date kept as text (in the name store).
    CIndividualRecord husband;
    husband.surname = "Strand";
    husband.givenNames[0] = "Per";
    husband.sex = 'M';
    ASSERT_EQ(DbAddRecord(db::kIndividual, 0, &husband), 2);
    ASSERT_EQ(DbSetRelation(2, 1, db::kRelHusband, 0), 1);
    CMarriageRecord marriage;
    ASSERT_EQ(family::Read(marriage, 1), 1);
    marriage.marriage.date.textOnly = 1;
    marriage.marriage.date.text = "vid midsommar 1850";
    ASSERT_EQ(family::Update(marriage, 0), 1);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
  static std::string MarriageDateOf(std::int32_t mrin) {
    CMarriageRecord marriage;
    if (family::Read(marriage, mrin) != 1) return "<unreadable>";
    return std::to_string(marriage.marriage.date.textOnly) + marriage.marriage.date.text;
  }
  static std::string ContactOf(std::int32_t rin) {
    CIndividualRecord record;
    if (family::Read(record, rin) != 1) return "<unreadable>";
    std::string out;
    for (const std::string& field : record.contact) out += field + "|";
    return out;
  }
  // The file offset of the type byte of store's one block (0 when the store
  // has not one block); read on the open file.
  static std::int64_t StoreTypeByte(int store) {
    const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
    if (group == nullptr || group->TypeCount(store) != 1) return 0;
    return orv::FirstBlockOffset(0) + group->Position(store, 0);
  }
  // The clean file with the byte at `at` set to value, written and opened
  // with OK at the open's question, which told of the damage in the boxes
  // before opened: the damaged bytes, or empty when it did not open so.
  std::string OpenDamagedAt(std::int64_t at, std::uint8_t value, std::size_t& opened) {
    std::string damaged = clean;
    damaged[static_cast<std::size_t>(at)] = static_cast<char>(value);
    WriteAll(file, damaged);
    boxes.Clear();
    if (OpenGoingOn() != 1) return {};
    opened = boxes.Calls().size();
    return opened > 0 ? damaged : std::string();
  }
  // Edit Individual of rin with only the given name changed, saved: the
  // Save's answer.
  static int RenameOnItsScreen(std::int32_t rin, const std::string& given) {
    return SaveOnEditIndividual(rin, [&](CIndividualEditSession& session) {
      FakeList f;
      session.Model().FillList(f.list);
      TypeInto(session.Model(), f.list, res::kIdsGivenName, given);
      session.SetChanged();
    });
  }
};

// A string store's block type byte damaged and OK at the open's question:
// the texts of that store read empty but are unknown. An edit that would
// write that empty read back is refused with the box that names the damage,
// the file as it was, and the repair gives the texts back; the edit made
// after it loses nothing. The edits: Edit Individual's Save with only the
// given name changed, which would delete the contact whose texts the
// other-name store holds, and the marriage written back as read, which would
// keep its date without the text the name store holds.
TEST_F(DamagedContactTextsTest, WritesBackOverUnknownTextsAreRefused) {
  struct Case {
    int store;
    const char* shownHolds;              // a text of what must be kept
    std::function<std::string()> shown;  // what must be kept
    std::function<bool()> edit;          // whether the edit reached the file
  };
  const std::vector<Case> cases = {
      {orv::kBlockOtherNames, "Storgatan 4", [] { return ContactOf(1); },
       [] { return RenameOnItsScreen(1, "Elina") == editsession::kIdOk; }},
      {orv::kBlockNames, "vid midsommar 1850", [] { return MarriageDateOf(1); },
       [] {
         CMarriageRecord marriage;
         return family::Read(marriage, 1) == 1 && family::Update(marriage, 0) == 1;
       }},
  };
  for (const Case& c : cases) {
    std::int64_t at = 0;
    std::string kept;
    OnClean([&] {
      at = StoreTypeByte(c.store);
      kept = c.shown();
    });
    ASSERT_GT(at, 0);
    ASSERT_NE(kept.find(c.shownHolds), std::string::npos) << kept;
    for (const std::uint8_t value : {0, 72, 102, 255}) {
      SCOPED_TRACE(std::string(c.shownHolds) + ", type byte set to " + std::to_string(value));
      std::size_t opened = 0;
      const std::string damaged = OpenDamagedAt(at, value, opened);
      ASSERT_FALSE(damaged.empty()) << "the open did not tell of the damage";
      EXPECT_FALSE(c.edit());
      EXPECT_EQ(boxes.Calls().size(), opened + 1);
      ExpectRefusedInto(res::kIdsChangeNotMadeDamaged, damaged, opened);
      ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
      EXPECT_EQ(c.shown(), kept);
      EXPECT_TRUE(c.edit());
      EXPECT_EQ(c.shown(), kept);
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
  }
}

// The family above, whose texts lie in both string stores, with more of
// them for its first person: a citation with its entry date kept as text
// and a picture, the cited source's
// abbreviated title and supplement, and a user event of a type of the
// family's own with its description, a date, a second date kept as text and
// a place.
class DamagedStoreTextsTest : public DamagedContactTextsTest {
 protected:
  void BuildFamilyFile() override {
    DamagedContactTextsTest::BuildFamilyFile();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    CSourceRecord source;
    source.title = "Nederlulea husforhorslangd";
    source.abbreviatedTitle = "Nederlulea AI:12";
    source.titleSupplement = "1845-1850";
    ASSERT_EQ(DbAddRecord(db::kSource, 0, &source), 1);
    CCitationRecord citation;
    citation.sourceRin = 1;
    citation.ownerLetter = db::kOwnerIndividual;
    citation.ownerNumber = 1;
    citation.pageText = "Folio 12";
    citation.entryDate.textOnly = 1;
    citation.entryDate.text = "vid midsommar 1850";
    citation.image = std::make_unique<CMultimediaItem>();
    citation.image->fileName = "bilder/folio12.jpg";
    citation.image->caption = "Folio 12 i boken";
    ASSERT_EQ(DbAddRecord(db::kCitation, 0, &citation), 1);
    const std::int32_t event =
        AddIndividualUserEvent(1, "Flyttning", 2, true, [](CUserEventRecord& e) {
          e.description = "till Ranea";
          e.GetEvent()->date.Parse("1851");
          e.GetEvent()->place[0] = "Ranea";
          e.secondDate.textOnly = 1;
          e.secondDate.text = "om hosten 1852";
        });
    ASSERT_EQ(event, 1);
    CEventTypeRecord type;
    ASSERT_EQ(DbGetRecord(TypeOfEvent(), db::kEventType, &type), 1);
    type.verbPhrase = "flyttade";
    ASSERT_EQ(DbUpdateRecord(type.recordNumber, db::kEventType, &type), 1);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
  static std::int32_t TypeOfEvent() {
    CUserEventRecord event;
    return DbGetRecord(1, db::kUserEvent, &event) == 1 ? event.eventTypeNumber : 0;
  }
  static std::string DateText(const CDateValue& date) {
    return std::to_string(date.textOnly) + date.text;
  }
  // Each record's texts as they read.
  static std::string CitationTexts() {
    CCitationRecord c;
    if (DbGetRecord(1, db::kCitation, &c) != 1) return "<unreadable>";
    return DateText(c.entryDate) + "|" + c.pageText + "|" +
           (c.image ? c.image->fileName + "|" + c.image->caption : "<no picture>");
  }
  static std::string SourceTexts() {
    CSourceRecord s;
    if (DbGetRecord(1, db::kSource, &s) != 1) return "<unreadable>";
    return s.title + "|" + s.abbreviatedTitle + "|" + s.titleSupplement;
  }
  static std::string UserEventTexts() {
    CUserEventRecord e;
    if (DbGetRecord(1, db::kUserEvent, &e) != 1 || !e.GetEvent()) return "<unreadable>";
    return e.description + "|" + DateText(e.GetEvent()->date) + "|" + e.GetEvent()->place[0] +
           "|" + DateText(e.secondDate);
  }
  static std::string EventTypeTexts() {
    CEventTypeRecord t;
    if (DbGetRecord(TypeOfEvent(), db::kEventType, &t) != 1) return "<unreadable>";
    return t.title + "|" + t.verbPhrase;
  }
  // Record 1 of type read and written back as read.
  template <class Record>
  static bool WrittenBackAsRead(int type, std::int32_t rin = 1) {
    Record record;
    return DbGetRecord(rin, type, &record) == 1 && DbUpdateRecord(rin, type, &record) == 1;
  }
};

// Either string store's block type byte damaged and OK at the open's
// question: the texts of that store read empty but are unknown. A Save of
// each record that holds such texts, with nothing of them changed, either
// keeps every text or is refused whole with the box that names the damage
// (the file as it was); a date kept as text, which the Save would write back
// empty, refuses it. The repair gives every text back, and the Save made
// after it loses nothing.
TEST_F(DamagedStoreTextsTest, SavesOfRecordsWhoseTextsAreUnknownLoseNoText) {
  struct Case {
    const char* record;
    int refusedFor;  // the store whose damage must refuse the Save (0: keeping is enough)
    std::function<std::string()> shown;
    std::function<bool()> save;
  };
  const notes::EditGate granted{[] { return false; }, [] { return true; }};
  const std::vector<Case> cases = {
      // The Sources screen's Save with the page changed and back.
      {"citation", orv::kBlockNames, CitationTexts,
       [granted] {
         sources::CSourcesForModel model(1, 1, db::kOwnerIndividual, 0);
         if (!model.Open()) return false;
         const std::string page = model.Shown().pageText;
         model.Shown().pageText = page + " verso";
         if (!model.Ok(granted)) return false;
         model.Shown().pageText = page;
         return model.Ok(granted);
       }},
      {"source", 0, SourceTexts, [] { return WrittenBackAsRead<CSourceRecord>(db::kSource); }},
      {"user event", orv::kBlockNames, UserEventTexts,
       [] { return WrittenBackAsRead<CUserEventRecord>(db::kUserEvent); }},
      {"event type", 0, EventTypeTexts,
       [] { return WrittenBackAsRead<CEventTypeRecord>(db::kEventType, TypeOfEvent()); }},
      {"picture", 0, CitationTexts,
       [] {
         CCitationRecord c;
         return DbGetRecord(1, db::kCitation, &c) == 1 && c.image &&
                WrittenBackAsRead<CMultimediaItem>(db::kMultimedia, c.image->recordNumber);
       }},
  };
  for (const int store : {orv::kBlockNames, orv::kBlockOtherNames}) {
    std::int64_t at = 0;
    std::vector<std::string> kept;
    OnClean([&] {
      at = StoreTypeByte(store);
      for (const Case& c : cases) kept.push_back(c.shown());
    });
    ASSERT_GT(at, 0);
    for (const Case& c : cases) {
      const std::string& before = kept[static_cast<std::size_t>(&c - cases.data())];
      for (const std::uint8_t value : {0, 255}) {
        SCOPED_TRACE(std::string(c.record) + ", type byte of store " + std::to_string(store) +
                     " set to " + std::to_string(value));
        std::size_t opened = 0;
        const std::string damaged = OpenDamagedAt(at, value, opened);
        ASSERT_FALSE(damaged.empty()) << "the open did not tell of the damage";
        const bool saved = c.save();
        EXPECT_FALSE(saved && c.refusedFor == store) << "the date kept as text was written back";
        if (saved)
          EXPECT_EQ(boxes.Calls().size(), opened) << boxes.Calls().back().text;
        else
          ExpectRefusedInto(res::kIdsChangeNotMadeDamaged, damaged, opened);
        ASSERT_NO_FATAL_FAILURE(RepairThenReopen());
        EXPECT_EQ(c.shown(), before);
        EXPECT_TRUE(c.save());
        EXPECT_EQ(c.shown(), before);
        ASSERT_EQ(DbCloseCurrent(), 1);
      }
    }
  }
}

}  // namespace
