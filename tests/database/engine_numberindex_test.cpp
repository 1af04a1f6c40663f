// What names record numbers is read once, at the first add, and kept in
// memory from then on: damage written after that read, by a whole-record
// write or by a write into the record's bytes behind it, keeps the next add
// from the number it names, as a fresh read would; a change given up leaves
// nothing of itself in what is kept, and Check/Repair's mends are read again.
// The owner lists kept beside it (the records that name an owner, a
// marriage, a child or a spouse) answer a change's judgement as a scan of
// the file would, and once they are read an add or a delete reads no kind
// whole; no slice of the reading reads more than a step, however long a
// delete chain is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CitationRecord.h"
#include "ContactRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "EveryChainFixture.h"
#include "IndividualRecord.h"
#include "MemoryFile.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NumberIndex.h"

namespace {

using orv::RecordKind;

class NumberIndexTest : public EveryChainFixture {
 public:
  using EveryChainFixture::Engine;
  using EveryChainFixture::I32;
  using EveryChainFixture::Set;
  // The field's bytes set behind the whole-record writes, as a mend of one
  // field writes them.
  void Put(RecordKind kind, std::int32_t r, int at, std::int32_t value) {
    std::uint8_t bytes[4];
    orv::PutI32(bytes, value);
    ASSERT_TRUE(Engine().Blocks().Put(Engine().Records().LocateRecord(kind, r) + at, bytes, 4));
  }
  // What is kept against a fresh read of the file.
  void ExpectKeptAsFresh() {
    std::string difference;
    EXPECT_TRUE(Engine().Numbers().SameAsFresh(&difference)) << difference;
  }
  // Every owner list's answer for every number against an index read now.
  void ExpectListsAsFresh() {
    NumberIndex& kept = Engine().Numbers();
    NumberIndex fresh(Engine().Records());
    std::int32_t highest = 0;
    for (const RecordKind kind : orv::kEveryRecordKind)
      highest = std::max(highest, Engine().Records().Highest(kind));
    for (std::size_t list = 0; list < NumberIndex::kNamedLists; ++list)
      for (std::int32_t r = 1; r <= highest + 1; ++r) {
        const auto named = static_cast<NumberIndex::Named>(list);
        ASSERT_EQ(kept.RecordsNaming(named, r), fresh.RecordsNaming(named, r))
            << "list " << list << ", number " << r;
      }
  }
  bool NotedDamaged(RecordKind kind, std::int32_t r) {
    return Engine().Blocks().DamagedPartAt(Engine().Records().LocateRecord(kind, r),
                                           static_cast<std::size_t>(orv::LayoutOf(kind).size)) != 0;
  }
  std::uint64_t WholeWalks() { return Engine().Records().WholeKindWalks(); }

  using Steps = std::vector<std::pair<std::string, std::function<bool()>>>;
  // Each step goes on and reads no kind whole (the reading ran to its end
  // before), afterEach checking what it kept; nothing is refused and what
  // is kept is then what a fresh read finds.
  void ExpectEachGoesOnReadingNoKindWhole(const Steps& steps,
                                          const std::function<void()>& afterEach = {}) {
    for (const auto& [name, step] : steps) {
      SCOPED_TRACE(name);
      // afterEach may read the file whole: each step is counted alone.
      const std::uint64_t walks = WholeWalks();
      EXPECT_TRUE(step());
      EXPECT_EQ(WholeWalks(), walks);
      if (afterEach) afterEach();
    }
    EXPECT_FALSE(Refused());
    ExpectKeptAsFresh();
  }
};

// A damaging write after the first add read what names the numbers: the
// field set to the number the next add of a kind takes.
struct LaterDamage {
  const char* name;
  RecordKind kind;
  std::int32_t record;
  int field;
  RecordKind added;  // an individual (reused numbers first) or a citation
  bool behind;       // written into the bytes, not as a whole record
};

const LaterDamage kLaterDamage[] = {
    {"a marriage's husband, a whole-record write", RecordKind::Marriage, 1, 5,
     RecordKind::Individual, false},
    {"a marriage's wife, written behind", RecordKind::Marriage, 2, 9, RecordKind::Individual, true},
    {"a citation's next link, a whole-record write", RecordKind::Citation, 1, 115,
     RecordKind::Citation, false},
    {"an individual's first citation, written behind", RecordKind::Individual, 7, 234,
     RecordKind::Citation, true},
    // Owners named by number and owner kind.
    {"an individual's picture's owner, a whole-record write", RecordKind::Multimedia, 2, 0,
     RecordKind::Individual, false},
    {"a citation's picture's owner, written behind", RecordKind::Multimedia, 8, 0,
     RecordKind::Citation, true},
    {"an individual's user event's owner, a whole-record write", RecordKind::UserEvent, 4, 8,
     RecordKind::Individual, false},
};

TEST_F(NumberIndexTest, DamageWrittenAfterTheFirstAddKeepsTheNextAddFromItsNumber) {
  OnTheCleanFamily(kLaterDamage, [&](const LaterDamage& c) {
    SCOPED_TRACE(c.name);
    const bool individual = c.added == RecordKind::Individual;
    const auto add = [&] { return individual ? AddPerson() : AddCitation(8, db::kOwnerIndividual); };
    // The first add reads what names the numbers.
    ASSERT_GT(add(), 0);
    const std::int32_t value = Engine().Records().NextNumber(c.added, individual);
    ASSERT_NE(I32(c.kind, c.record, c.field), value);
    if (c.behind)
      Put(c.kind, c.record, c.field, value);
    else
      Set(c.kind, c.record, c.field, value);
    ExpectKeptAsFresh();
    const std::string before = ReadAll(family);
    boxes.Clear();
    EXPECT_LE(add(), 0);
    EXPECT_TRUE(Refused());
    EXPECT_TRUE(ReadAll(family) == before);
    ExpectKeptAsFresh();
  });
}

// A change given up after it wrote a spouse link back over the damage: the
// file keeps the damage, and so does what is kept in memory.
TEST_F(NumberIndexTest, AChangeGivenUpLeavesNothingOfItselfInWhatIsKept) {
  // The first add reads what names the numbers; the damage comes after it.
  ASSERT_GT(AddPerson(), 0);
  const std::int32_t next = Engine().Records().NextNumber(RecordKind::Individual, true);
  const std::int32_t husband = I32(RecordKind::Marriage, 1, 5);
  Set(RecordKind::Marriage, 1, 5, next);
  {
    BlockStore::EditScope edit(Engine().Blocks());
    Set(RecordKind::Marriage, 1, 5, husband);
    // While the change lasts, nothing names the number.
    EXPECT_TRUE(Engine().Numbers().LinksNaming(RecordKind::Individual, next).empty());
    ExpectKeptAsFresh();
    edit.GiveUp();
  }
  EXPECT_EQ(I32(RecordKind::Marriage, 1, 5), next);
  ExpectKeptAsFresh();
  const std::vector<std::pair<RecordKind, std::int32_t>> naming{{RecordKind::Marriage, 1}};
  EXPECT_EQ(Engine().Numbers().LinksNaming(RecordKind::Individual, next), naming);
  boxes.Clear();
  EXPECT_LE(AddPerson(), 0);
  EXPECT_TRUE(Refused());
}

// Check/Repair mends behind the whole-record writes; the next add reads
// the mended file and goes through, in the number that was named.
TEST_F(NumberIndexTest, AfterCheckRepairTheNamedNumberIsGivenAgain) {
  const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
  const std::int32_t husband = I32(RecordKind::Marriage, 1, 5);
  Set(RecordKind::Marriage, 1, 5, next);
  boxes.Clear();
  EXPECT_LE(AddPerson(0), 0);
  EXPECT_TRUE(Refused());
  EXPECT_GE(Check(1), 1u) << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Marriage, 1, 5), husband);
  boxes.Clear();
  EXPECT_EQ(AddPerson(0), next);
  EXPECT_FALSE(Refused());
  ExpectKeptAsFresh();
}

// ---- the reading ahead, in slices between the user's steps ----

// Reads ahead one step of whole blocks at a time until all is read; the
// number of slices it took.
int ReadAheadInSlices(NumberIndex& numbers) {
  int slices = 1;
  while (numbers.ReadAhead(0)) ++slices;
  return slices;
}

// A head of an individual's extension (his first user event, first picture
// or contact) set to the number the next record of its kind takes
// (individual 3 holds none of them). Where the extension is his, the new
// record would join his chain: its add is refused with nothing written,
// whether the damage came before the reading or after it, as a whole
// record or behind. An extension left over from an earlier individual of
// the number (its stamp another's), or one whose individual is deleted,
// names nothing: the add goes through in that number.
struct ExtensionHead {
  const char* name;
  int field;
  RecordKind added;
  bool readFirst;     // the reading ran to its end before the damage
  bool behind;        // written into the bytes, not as a whole record
  bool otherStamp;    // the extension's stamp differs from its individual's in every byte
  bool deletedFirst;  // the individual is deleted before the damage
};

const ExtensionHead kExtensionHeads[] = {
    {"his first user event, before the reading", 4, RecordKind::UserEvent, false, false, false,
     false},
    {"his first user event, a whole-record write after the reading", 4, RecordKind::UserEvent,
     true, false, false, false},
    {"his first user event, written behind after the reading", 4, RecordKind::UserEvent, true,
     true, false, false},
    {"a left-over first user event", 4, RecordKind::UserEvent, false, false, true, false},
    {"a left-over first user event, written behind after the reading", 4, RecordKind::UserEvent,
     true, true, true, false},
    {"the first user event of a deleted individual", 4, RecordKind::UserEvent, false, false,
     false, true},
    {"his first picture, after the reading", 12, RecordKind::Multimedia, true, false, false,
     false},
    {"his contact, before the reading", 16, RecordKind::Contact, false, false, false, false},
    {"a left-over contact, written behind", 16, RecordKind::Contact, false, true, true, false},
};

// A record of the kind added as its own add makes it: a user event of
// individual 1, a picture of no owner, a contact of individual 5.
std::int32_t AddOfKind(RecordKind kind, std::int32_t eventType) {
  switch (kind) {
    case RecordKind::UserEvent: {
      CUserEventRecord event(1, db::kOwnerIndividual, eventType, 0);
      return DbAddRecord(db::kUserEvent, 0, &event);
    }
    case RecordKind::Multimedia: {
      CMultimediaItem item;
      item.fileName = "loose.jpg";
      item.kind = 'P';
      return DbAddRecord(db::kMultimedia, 0, &item);
    }
    case RecordKind::Contact: {
      CContactRecord contact;
      contact.owner = 5;
      contact.texts[0] = "Kyrkogatan 9";
      return DbAddRecord(db::kContact, 0, &contact);
    }
    default:
      ADD_FAILURE() << "no add for kind " << orv::LayoutOf(kind).name;
      return 0;
  }
}

TEST_F(NumberIndexTest, AnExtensionsHeadKeepsItsNumberFromANewRecordWhereTheExtensionIsHis) {
  constexpr std::int32_t kIndividual = 3;
  OnTheCleanFamily(kExtensionHeads, [&](const ExtensionHead& c) {
    SCOPED_TRACE(c.name);
    if (c.deletedFirst) {
      ASSERT_EQ(DbDeleteRecord(kIndividual, db::kIndividual), 1);
    }
    if (c.readFirst) {
      ReadAheadInSlices(Engine().Numbers());
      ASSERT_TRUE(Engine().Numbers().ReadWhole());
    }
    const std::int32_t value = Engine().Records().NextNumber(c.added, false);
    ASSERT_EQ(I32(RecordKind::IndividualExt, kIndividual, c.field), 0);
    const auto write = [&](int at, std::int32_t v) {
      if (c.behind)
        Put(RecordKind::IndividualExt, kIndividual, at, v);
      else
        Set(RecordKind::IndividualExt, kIndividual, at, v);
    };
    if (c.otherStamp) write(0, I32(RecordKind::IndividualExt, kIndividual, 0) ^ 0x5A5A5A5A);
    write(c.field, value);
    ExpectKeptAsFresh();
    const bool his = !c.otherStamp && !c.deletedFirst;
    const std::string before = ReadAll(family);
    boxes.Clear();
    const std::int32_t added = AddOfKind(c.added, I32(RecordKind::UserEvent, 1, 17));
    if (his) {
      EXPECT_LE(added, 0);
      EXPECT_TRUE(Refused());
      EXPECT_TRUE(ReadAll(family) == before) << "a refused add wrote into the file";
    } else {
      EXPECT_EQ(added, value);
      if (c.added == RecordKind::UserEvent) {
        EXPECT_EQ(DbLinkRecord(added, db::kUserEvent, 1, db::kOwnerIndividual), 1);
      }
      EXPECT_FALSE(Refused());
    }
    ExpectKeptAsFresh();
  });
}

// A source's extension whose first picture is set to the number the next
// picture takes (source 2 has none). Where the source is live, the new
// picture would be named as its first: the add is refused with nothing
// written, whether the damage came before the reading or after it, as a
// whole record or behind. The extension of a deleted source names nothing.
struct SourceExtensionHead {
  const char* name;
  bool readFirst;     // the reading ran to its end before the damage
  bool behind;        // written into the bytes, not as a whole record
  bool deletedFirst;  // the source is deleted before the damage
};

const SourceExtensionHead kSourceExtensionHeads[] = {
    {"a live source, before the reading", false, false, false},
    {"a live source, a whole-record write after the reading", true, false, false},
    {"a live source, written behind after the reading", true, true, false},
    {"a deleted source", false, false, true},
};

TEST_F(NumberIndexTest, ASourceExtensionsFirstPictureKeepsItsNumberFromANewPictureWhileItLives) {
  constexpr std::int32_t kSource = 2;
  OnTheCleanFamily(kSourceExtensionHeads, [&](const SourceExtensionHead& c) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(Engine().Records().LocateRecord(RecordKind::SourceExt, kSource), 0);
    if (c.deletedFirst) {
      ASSERT_EQ(DbDeleteRecord(kSource, db::kSource), 1);
    }
    if (c.readFirst) {
      ReadAheadInSlices(Engine().Numbers());
      ASSERT_TRUE(Engine().Numbers().ReadWhole());
    }
    const std::int32_t value = Engine().Records().NextNumber(RecordKind::Multimedia, false);
    ASSERT_EQ(I32(RecordKind::SourceExt, kSource, 0), 0);
    if (c.behind)
      Put(RecordKind::SourceExt, kSource, 0, value);
    else
      Set(RecordKind::SourceExt, kSource, 0, value);
    ExpectKeptAsFresh();
    const std::string before = ReadAll(family);
    boxes.Clear();
    const std::int32_t added = AddOfKind(RecordKind::Multimedia, 0);
    if (!c.deletedFirst) {
      EXPECT_LE(added, 0);
      EXPECT_TRUE(Refused());
      EXPECT_TRUE(ReadAll(family) == before) << "a refused add wrote into the file";
    } else {
      EXPECT_EQ(added, value);
      EXPECT_FALSE(Refused());
    }
    ExpectKeptAsFresh();
  });
}

// ---- the owner lists ----

// Damage that a change's judgement must meet, written after the lists were
// read (as a whole record, or into its bytes behind the whole-record
// writes) or before any reading: the change is refused as a scan of the
// file refuses it, with nothing written, and the record that still names
// the owner is noted.
struct NamingDamage {
  const char* name;
  RecordKind kind;
  std::int32_t record;
  int field;
  std::int32_t value;
  bool behind;
  RecordKind named;  // the record that names the owner, and is noted
  std::int32_t namedRecord;
  std::function<long()> change;
};

// Individuals 1 to 8: 5 and 6 children of marriage 1 (1 and 2), 7 and 8 of
// marriage 2 (3 and 4) by family links 1 to 4, marriage 3 of 5 and 8 with
// no children; user events 1 to 3 of individual 1, 4 and 5 of individual 2;
// pictures 1 and 2 of individual 4.
const NamingDamage kNamingDamage[] = {
    {"an individual's first user event lost, his events saved", RecordKind::IndividualExt, 1, 4, 0,
     false, RecordKind::UserEvent, 1,
     [] { return DbSetRinList({}, db::kUserEvent, 1, db::kOwnerIndividual); }},
    {"a user event's owner moved onto another, his events saved", RecordKind::UserEvent, 4, 8, 1,
     true, RecordKind::UserEvent, 4,
     [] {
       return DbSetRinList({1, 2, 3, 5}, db::kUserEvent, 1, db::kOwnerIndividual);
     }},
    {"a picture's owner moved onto another, his delete", RecordKind::Multimedia, 1, 0, 8, true,
     RecordKind::Multimedia, 1, [] { return DbDeleteRecord(8, db::kIndividual); }},
    {"a marriage's first child link lost, its delete", RecordKind::Marriage, 1, 13, 0, true,
     RecordKind::FamilyLink, 1, [] { return DbDeleteRecord(1, db::kMarriage); }},
    {"a child's first parent link lost, his delete", RecordKind::Individual, 5, 222, 0, false,
     RecordKind::FamilyLink, 1, [] { return DbDeleteRecord(5, db::kIndividual); }},
    {"a marriage's wife moved onto an unmarried one, her delete", RecordKind::Marriage, 3, 9, 6,
     false, RecordKind::Marriage, 3, [] { return DbDeleteRecord(6, db::kIndividual); }},
    {"a marriage's husband moved onto an unmarried one, his delete", RecordKind::Marriage, 2, 5, 7,
     true, RecordKind::Marriage, 2, [] { return DbDeleteRecord(7, db::kIndividual); }},
};

TEST_F(NumberIndexTest, TheOwnerListsJudgeDamageAsAScanOfTheFileDoes) {
  struct Case {
    const NamingDamage* damage;
    bool readFirst;  // the lists read whole before the damage
  };
  std::vector<Case> cases;
  for (const NamingDamage& d : kNamingDamage)
    for (const bool readFirst : {true, false}) cases.push_back({&d, readFirst});
  OnTheCleanFamily(cases, [&](const Case& c) {
    const NamingDamage& d = *c.damage;
    SCOPED_TRACE(std::string(d.name) + (c.readFirst ? ", the lists read before" : ""));
    if (c.readFirst) {
      ReadAheadInSlices(Engine().Numbers());
      ASSERT_TRUE(Engine().Numbers().ReadWhole());
    }
    ASSERT_NE(I32(d.kind, d.record, d.field), d.value);
    if (d.behind)
      Put(d.kind, d.record, d.field, d.value);
    else
      Set(d.kind, d.record, d.field, d.value);
    if (c.readFirst) {
      ExpectKeptAsFresh();
      ExpectListsAsFresh();
    }
    const std::string before = ReadAll(family);
    boxes.Clear();
    EXPECT_LE(d.change(), 0);
    EXPECT_TRUE(Refused());
    EXPECT_TRUE(ReadAll(family) == before);
    EXPECT_TRUE(NotedDamaged(d.named, d.namedRecord));
    ExpectKeptAsFresh();
  });
}

// Adds, saves of an owner's events, deletes of individuals and marriages
// and damage written each way: after each the lists hold what an index
// read then would.
TEST_F(NumberIndexTest, TheOwnerListsFollowEveryWrite) {
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  const std::function<void()> steps[] = {
      [&] { ASSERT_GT(AddPerson(0), 0); },
      [&] {
        ASSERT_EQ(DbSetRinList({1, 3}, db::kUserEvent, 1, db::kOwnerIndividual), 1);
      },
      [&] { ASSERT_EQ(DbMoveUserEvent(4, 0, 8, 2, db::kOwnerIndividual), 1); },
      [&] { ASSERT_EQ(DbDeleteRecord(4, db::kIndividual), 1); },
      [&] { ASSERT_EQ(DbDeleteRecord(8, db::kIndividual), 1); },
      [&] { ASSERT_EQ(DbDeleteRecord(1, db::kMarriage), 1); },
      [&] { ASSERT_GT(AddCitation(6, db::kOwnerIndividual), 0); },
      [&] { Put(RecordKind::FamilyLink, 3, 13, 2); },
      [&] { Set(RecordKind::FamilyLink, 3, 1, 3); },
      [&] { Put(RecordKind::Marriage, 2, 9, 6); },
      [&] { Put(RecordKind::UserEvent, 5, 8, 6); },
      [&] { Put(RecordKind::Multimedia, 3, 0, 7); },
      [&] {
        CIndividualRecord person;
        ASSERT_EQ(DbGetRecord(3, db::kIndividual, &person), 1);
        person.contact[0] = "Storgatan 4";
        ASSERT_EQ(DbUpdateRecord(3, db::kIndividual, &person), 1);
      },
      [&] { Put(RecordKind::Contact, 1, 0, 5); },
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    boxes.Clear();
    steps[i]();
    ExpectKeptAsFresh();
    ExpectListsAsFresh();
    // Read again where a write behind dropped them.
    ReadAheadInSlices(Engine().Numbers());
  }
}

// Once the reading ran to its end, an add as the edit screen's Save makes
// it (the record and its events' list in one change) and deletes as Delete
// Individual makes them (his links, then the record, in one change) read
// no kind of record whole.
TEST_F(NumberIndexTest, AfterTheReadingAnAddOrADeleteReadsNoKindWhole) {
  // Individual 2 has contact details: the family holds a contact.
  CIndividualRecord sister;
  ASSERT_EQ(DbGetRecord(2, db::kIndividual, &sister), 1);
  sister.contact[0] = "Storgatan 4";
  ASSERT_EQ(DbUpdateRecord(2, db::kIndividual, &sister), 1);
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  const std::uint64_t walks = WholeWalks();
  for (const bool contact : {false, true}) {
    SCOPED_TRACE(contact ? "an add with contact details" : "an add");
    DbWholeChange change;
    CIndividualRecord person;
    person.surname = "Ström";
    person.givenNames[0] = "Åsa";
    person.sex = 'F';
    if (contact) person.contact[0] = "Kyrkogatan 9";
    const std::int32_t rin = DbAddRecord(db::kIndividual, 0, &person);
    ASSERT_GT(rin, 0);
    ASSERT_EQ(DbSetRinList({}, db::kUserEvent, rin, db::kOwnerIndividual), 1);
    ASSERT_TRUE(change.End());
    EXPECT_EQ(WholeWalks(), walks);
    CIndividualRecord stored;
    ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &stored), 1);
    EXPECT_EQ(stored.contact[0], person.contact[0]);
  }
  // A wife and child, a husband and father with user events, pictures'
  // owner, and a marriage left without its husband.
  for (const std::int32_t rin : {8, 1, 4}) {
    SCOPED_TRACE("individual " + std::to_string(rin));
    DbWholeChange change;
    ASSERT_NE(DbUnlinkRIN(rin, db::kIndividual), 0);
    ASSERT_NE(DbDeleteRecord(rin, db::kIndividual), 0);
    ASSERT_TRUE(change.End());
    EXPECT_EQ(WholeWalks(), walks);
  }
  EXPECT_FALSE(Refused());
  ExpectKeptAsFresh();
}

// Once the reading ran to its end, a new citation and a new user event (a
// first one of a person, a second one, and one more to an owner with
// longer chains) read no kind whole: the owner's chains are judged from
// the records the owner lists name.
TEST_F(NumberIndexTest, AfterTheReadingANewCitationOrUserEventReadsNoKindWhole) {
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  const std::int32_t bare = AddPerson(0);
  ASSERT_GT(bare, 0);
  const std::uint64_t walks = WholeWalks();
  for (const std::int32_t owner : {bare, bare, 3}) {
    SCOPED_TRACE("a citation of individual " + std::to_string(owner));
    EXPECT_GT(AddCitation(owner, db::kOwnerIndividual), 0);
    EXPECT_EQ(WholeWalks(), walks);
  }
  for (const std::int32_t owner : {bare, bare, 1}) {
    SCOPED_TRACE("a user event of individual " + std::to_string(owner));
    CUserEventRecord event(owner, db::kOwnerIndividual, I32(RecordKind::UserEvent, 1, 17), 0);
    const std::int32_t added = DbAddRecord(db::kUserEvent, 0, &event);
    ASSERT_GT(added, 0);
    EXPECT_EQ(DbLinkRecord(added, db::kUserEvent, owner, db::kOwnerIndividual), 1);
    EXPECT_EQ(WholeWalks(), walks);
  }
  EXPECT_FALSE(Refused());
  ExpectKeptAsFresh();
}

// After the reading, a change of a person's notes (new notes, notes written
// over, appended after a full block or deleted) and the delete of a person
// whose notes end in a full block read no kind whole: the note judge of his
// number reads the blocks the index names as his.
TEST_F(NumberIndexTest, AfterTheReadingAChangeOfNotesReadsNoKindWhole) {
  const std::string full(2 * orv::NoteBlockRec::kTextSize, 'n');
  const std::int32_t bare = AddPerson(0);
  ASSERT_GT(bare, 0);
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  ExpectEachGoesOnReadingNoKindWhole({
      {"new notes", [&] { return DbSetNotes(bare, full, 0, 0, db::kIndividual) > 0; }},
      {"written over", [&] { return DbSetNotes(2, full, 0, 0, db::kIndividual) > 0; }},
      {"appended", [&] { return DbSetNotes(2, "Sold in 1871.", 1, 0, db::kIndividual) > 0; }},
      {"deleted", [&] { return DbDeleteNotes(2, db::kIndividual) == 1; }},
      {"his delete", [&] { return DbDeleteRecord(bare, db::kIndividual) == 1; }},
  });
}

// Once the reading is done, a child's steps (Move Child, his unlink from a
// marriage, the delete of a family link), judged by the family-link judge
// of the rings they write, read no kind whole, and the lists of what leads
// to each family link follow their writes.
TEST_F(NumberIndexTest, AfterTheReadingAChildsStepReadsNoKindWhole) {
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  ExpectEachGoesOnReadingNoKindWhole(
      {
          {"move child 6 to marriage 3", [] { return DbMoveChildLink(6, 1, 3) == 1; }},
          {"unlink child 5 from marriage 1",
           [] { return DbUnSetRelation(1, 5, db::kRelChildren) == 1; }},
          {"delete family link 3", [] { return DbDeleteRecord(3, db::kFamilyLink) == 1; }},
      },
      [&] { ExpectListsAsFresh(); });
}

// Once the reading is done, the deletes of individuals and marriages,
// judged by the spouse judge of the people whose chains name the marriages
// they clear and by the family-link judge of the rings they write, read no
// kind whole, and the lists of what leads to each marriage follow their
// writes: a marriage with children unlinked and deleted as the screens do,
// a husband with a child, and a child who is a husband too.
TEST_F(NumberIndexTest, AfterTheReadingADeleteOfAMarriageOrAnIndividualReadsNoKindWhole) {
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  ExpectEachGoesOnReadingNoKindWhole(
      {
          {"marriage 2 unlinked and deleted",
           [] {
             DbWholeChange change;
             const bool done = DbUnlinkRIN(2, db::kMarriage) != 0 &&
                               DbDeleteRecord(2, db::kMarriage) == 1;
             return change.End() && done;
           }},
          {"individual 1 deleted", [] { return DbDeleteRecord(1, db::kIndividual) == 1; }},
          {"individual 5 deleted", [] { return DbDeleteRecord(5, db::kIndividual) == 1; }},
      },
      [&] { ExpectListsAsFresh(); });
}

// Once the reading is done, the steps on pictures, judged by the picture
// judge of the owner's number, read no kind whole: the pictures read, a
// first picture saved, and the deletes of their owners.
TEST_F(NumberIndexTest, AfterTheReadingAChangeOfPicturesReadsNoKindWhole) {
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  CMultimediaList barn = std::make_unique<CMultimediaItem>();
  barn->fileName = "barn.jpg";
  barn->kind = CMultimediaItem::kPhoto;
  ExpectEachGoesOnReadingNoKindWhole({
      {"his pictures read", [] { return DbGetOwnerMultimedia(4, db::kIndividual) != nullptr; }},
      {"its pictures read", [] { return DbGetOwnerMultimedia(1, db::kMarriage) != nullptr; }},
      {"a first picture saved",
       [&] { return DbSaveMultimediaChain(1, barn.get(), db::kIndividual) == 1; }},
      {"the citation's delete", [] { return DbDeleteRecord(1, db::kCitation) == 1; }},
      {"the marriage's delete", [] { return DbDeleteRecord(1, db::kMarriage) == 1; }},
      {"his delete", [] { return DbDeleteRecord(4, db::kIndividual) == 1; }},
  });
}

// Move Child with each of its writes failing in turn, alone (a full disk
// for a moment) or with every write after it (the disk stops, as a kill
// leaves it), the reading done before it: what is kept is what a reading of
// the file then finds.
TEST_F(NumberIndexTest, AChildsStepWhoseWriteFailsLeavesWhatIsKeptAsTheFile) {
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  // Runs the step through the file make gives, the reading done before it.
  const auto run =
      [&](const std::function<std::unique_ptr<plat::RandomAccessFile>(plat::RandomAccessFile&)>&
              make) {
        WriteAll(family, clean);
        ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
        ReadAheadInSlices(Engine().Numbers());
        ASSERT_TRUE(Engine().Numbers().ReadWhole());
        {
          const std::unique_ptr<plat::RandomAccessFile> io = make(CurrentDatabase->host.file);
          CurrentDatabase->host.io = io.get();
          (void)DbMoveChildLink(6, 1, 3);
          CurrentDatabase->host.io = nullptr;
        }
        ExpectKeptAsFresh();
        ExpectListsAsFresh();
        ASSERT_EQ(DbClose(), 1);
      };
  std::vector<std::uint64_t> ends;
  run([&](plat::RandomAccessFile& f) {
    struct Recorded : FailingFile {
      Recorded(plat::RandomAccessFile& f, std::vector<std::uint64_t>& ends)
          : FailingFile(f), ends_(ends) {}
      ~Recorded() override { ends_ = WriteEnds(); }
      std::vector<std::uint64_t>& ends_;
    };
    return std::make_unique<Recorded>(f, ends);
  });
  ASSERT_FALSE(ends.empty());
  for (std::size_t n = 0; n < ends.size() && !HasFailure(); ++n)
    for (const bool once : {true, false}) {
      SCOPED_TRACE(std::string(once ? "write " : "the disk stops at write ") + std::to_string(n));
      run([&](plat::RandomAccessFile& f) -> std::unique_ptr<plat::RandomAccessFile> {
        if (once) return std::make_unique<OneWriteFailsFile>(f, n);
        return std::make_unique<FailingFile>(f, n == 0 ? 0 : ends[n - 1]);
      });
    }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

// Once the reading ran to its end, a delete of a source reads no kind whole:
// the citations that go with it are those the list of each citation's
// source names, and those of another source stay.
TEST_F(NumberIndexTest, AfterTheReadingADeleteOfASourceReadsNoKindWhole) {
  ReadAheadInSlices(Engine().Numbers());
  ASSERT_TRUE(Engine().Numbers().ReadWhole());
  for (const std::int32_t owner : {1, 3}) ASSERT_GT(AddCitation(owner, db::kOwnerIndividual), 0);
  const auto citing = [](std::int32_t source) {
    std::vector<std::int32_t> found;
    for (std::int32_t c = 1; c <= DbGetRecordCount(db::kCitation); ++c) {
      CCitationRecord citation;
      if (DbIsRecordDeleted(db::kCitation, c) == 0 &&
          DbGetRecord(c, db::kCitation, &citation) == 1 && citation.sourceRin == source)
        found.push_back(c);
    }
    return found;
  };
  ASSERT_GE(citing(1).size(), 2u);
  const std::vector<std::int32_t> kept = citing(2);
  const std::uint64_t walks = WholeWalks();
  ASSERT_EQ(DbDeleteRecord(1, db::kSource), 1);
  EXPECT_EQ(WholeWalks(), walks);
  EXPECT_TRUE(citing(1).empty());
  EXPECT_EQ(citing(2), kept);
  EXPECT_FALSE(Refused());
  ExpectKeptAsFresh();
}

// A delete puts its number at the head of its kind's delete chain, which
// the next add takes: the reading in slices reads it again, and the add
// then reads no kind whole.
TEST_F(NumberIndexTest, ADeleteIsReadAgainBeforeTheAddThatTakesItsNumber) {
  NumberIndex& numbers = Engine().Numbers();
  ReadAheadInSlices(numbers);
  ASSERT_EQ(DbDeleteRecord(6, db::kIndividual), 1);
  EXPECT_FALSE(numbers.ReadWhole());
  EXPECT_GT(ReadAheadInSlices(numbers), 1);
  EXPECT_TRUE(numbers.ReadWhole());
  ExpectKeptAsFresh();
  const std::uint64_t walks = WholeWalks();
  EXPECT_EQ(AddPerson(1), 6);
  EXPECT_EQ(WholeWalks(), walks);
  EXPECT_FALSE(Refused());
}

// However long a delete chain is, one slice reads at most a step of it:
// the window answers between the slices.
TEST_F(NumberIndexTest, NoSliceReadsMoreThanAStepWhateverTheDeleteChainHolds) {
  const std::int64_t step = NumberIndex::MostRecordsAStepReads();
  DbBeginBatch();
  std::int32_t last = 0;
  for (std::int64_t i = 0; i < step + 100; ++i) {
    last = AddPerson(0);
    ASSERT_GT(last, 0);
    ASSERT_EQ(DbDeleteRecord(last, db::kIndividual), 1);
  }
  ASSERT_EQ(DbEndBatch(), 1);
  NumberIndex& numbers = Engine().Numbers();
  EXPECT_FALSE(numbers.ReadWhole());
  std::uint64_t most = 0;
  for (bool more = true; more;) {
    const std::uint64_t before = numbers.RecordsReadAhead();
    more = numbers.ReadAhead(0);
    most = std::max(most, numbers.RecordsReadAhead() - before);
  }
  EXPECT_LE(most, static_cast<std::uint64_t>(step));
  EXPECT_TRUE(numbers.ReadWhole());
  ExpectKeptAsFresh();
  // The whole chain was read: the add takes its head without reading more.
  const std::uint64_t walks = WholeWalks();
  EXPECT_EQ(AddPerson(1), last);
  EXPECT_EQ(WholeWalks(), walks);
}

// On a clock on which every record read takes the same time, every slice
// ends within its budget, however long the delete chain is and whatever
// the stretches of the reading read: also a slice whose chain ends part
// way and whose next stretch, a block of a pass, reads more records than
// any stretch of the chain before it (every budget from one step to two
// puts the chain's end at another place in its slice).
TEST_F(NumberIndexTest, EverySliceEndsWithinItsBudgetWhateverTheDeleteChainHolds) {
  const std::int64_t step = NumberIndex::MostRecordsAStepReads();
  DbBeginBatch();
  for (std::int64_t i = 0; i < 2 * step + 300; ++i) {
    const std::int32_t r = AddPerson(0);
    ASSERT_GT(r, 0);
    ASSERT_EQ(DbDeleteRecord(r, db::kIndividual), 1);
  }
  ASSERT_EQ(DbEndBatch(), 1);
  NumberIndex& numbers = Engine().Numbers();
  numbers.SetClock([&numbers] { return static_cast<double>(numbers.RecordsReadAhead()); });
  std::vector<std::int64_t> budgets;
  for (std::int64_t budget = step; budget <= 2 * step; ++budget) budgets.push_back(budget);
  budgets.insert(budgets.end(), {3 * step, 10 * step});
  for (const std::int64_t budget : budgets) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    numbers.Drop();
    int slice = 0;
    for (bool more = true; more; ++slice) {
      const std::uint64_t before = numbers.RecordsReadAhead();
      more = numbers.ReadAhead(budget);
      EXPECT_LE(numbers.RecordsReadAhead() - before, static_cast<std::uint64_t>(budget))
          << "slice " << slice;
    }
    EXPECT_TRUE(numbers.ReadWhole());
  }
  numbers.SetClock(nullptr);
  ExpectKeptAsFresh();
}

// A sliced reading of a family larger than a step of the reading, with a
// dangling spouse link (onto the number the next individual takes) and a
// note chain whose owner's notes field lost its head, holds what a whole
// reading at the first add holds.
TEST_F(NumberIndexTest, ASlicedReadingHoldsWhatAWholeReadingHolds) {
  DbBeginBatch();
  for (int i = 0; i < 1000; ++i) ASSERT_GT(AddPerson(0), 0);
  ASSERT_EQ(DbEndBatch(), 1);
  const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
  const std::int32_t head = I32(RecordKind::Individual, 2, 226);
  ASSERT_GT(head, 0);
  Set(RecordKind::Marriage, 1, 5, next);
  Set(RecordKind::Individual, 2, 226, 0);
  NumberIndex& sliced = Engine().Numbers();
  EXPECT_FALSE(sliced.ReadWhole());
  EXPECT_GT(ReadAheadInSlices(sliced), 2);
  EXPECT_TRUE(sliced.ReadWhole());
  ExpectKeptAsFresh();
  NumberIndex whole(Engine().Records());
  const std::vector<std::int32_t> heads = sliced.NoteBlocksOwnedBy(2);
  EXPECT_NE(std::find(heads.begin(), heads.end(), head), heads.end());
  std::int32_t highest = 0;
  for (const RecordKind kind : orv::kEveryRecordKind)
    highest = std::max(highest, Engine().Records().Highest(kind));
  for (std::int32_t r = 1; r <= highest + 1; ++r) {
    SCOPED_TRACE("number " + std::to_string(r));
    EXPECT_EQ(sliced.NoteBlocksOwnedBy(r), whole.NoteBlocksOwnedBy(r));
    EXPECT_EQ(sliced.CitationsOwnedBy(r), whole.CitationsOwnedBy(r));
  }
  const std::vector<std::pair<RecordKind, std::int32_t>> naming{{RecordKind::Marriage, 1}};
  EXPECT_EQ(sliced.LinksNaming(RecordKind::Individual, next), naming);
  EXPECT_EQ(whole.LinksNaming(RecordKind::Individual, next), naming);
  // Nothing was left for the add to read, and it is refused.
  EXPECT_TRUE(sliced.ReadWhole());
  const std::string before = ReadAll(family);
  boxes.Clear();
  EXPECT_LE(AddPerson(0), 0);
  EXPECT_TRUE(Refused());
  EXPECT_TRUE(ReadAll(family) == before);
}

// A write while the reading is part way, after each of its slices: damage
// written onto the next individual's number (as a whole record or behind
// it) is met by the next add, and damage mended leaves no entry behind.
TEST_F(NumberIndexTest, AWriteWhileTheReadingIsPartWayLeavesNothingStale) {
  int slices = 0;
  OnTheCleanFamily(std::vector<int>{0}, [&](int) { slices = ReadAheadInSlices(Engine().Numbers()); });
  ASSERT_GT(slices, 2);
  struct Case {
    std::string name;
    int after;         // slices read before the write
    bool behind;       // written into the bytes, not as a whole record
    bool damagedFirst; // the damage is there before the reading and mended
  };
  std::vector<Case> cases;
  for (int after = 1; after < slices; ++after)
    for (const bool behind : {false, true})
      for (const bool damagedFirst : {false, true})
        cases.push_back({std::string(damagedFirst ? "mended" : "damaged") +
                             (behind ? " behind" : " as a whole record") + " after slice " +
                             std::to_string(after),
                         after, behind, damagedFirst});
  OnTheCleanFamily(cases, [&](const Case& c) {
    SCOPED_TRACE(c.name);
    const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
    const std::int32_t husband = I32(RecordKind::Marriage, 1, 5);
    if (c.damagedFirst) Set(RecordKind::Marriage, 1, 5, next);
    NumberIndex& numbers = Engine().Numbers();
    for (int i = 0; i < c.after; ++i) ASSERT_TRUE(numbers.ReadAhead(0));
    const std::int32_t value = c.damagedFirst ? husband : next;
    if (c.behind)
      Put(RecordKind::Marriage, 1, 5, value);
    else
      Set(RecordKind::Marriage, 1, 5, value);
    ReadAheadInSlices(numbers);
    EXPECT_TRUE(numbers.ReadWhole());
    ExpectKeptAsFresh();
    boxes.Clear();
    if (c.damagedFirst) {
      EXPECT_EQ(AddPerson(0), next);
      EXPECT_FALSE(Refused());
    } else {
      EXPECT_LE(AddPerson(0), 0);
      EXPECT_TRUE(Refused());
    }
  });
}

// An add that comes while the reading is part way finishes it and judges
// by all of it: over damage read in no slice yet it is refused; on a clean
// family it goes through with all read and kept.
TEST_F(NumberIndexTest, AnAddBeforeTheReadingEndsFinishesIt) {
  OnTheCleanFamily(std::vector<bool>{true, false}, [&](bool damaged) {
    SCOPED_TRACE(damaged ? "damaged" : "clean");
    const std::int32_t next = Engine().Records().Highest(RecordKind::Individual) + 1;
    if (damaged) Set(RecordKind::Marriage, 1, 5, next);
    NumberIndex& numbers = Engine().Numbers();
    ASSERT_TRUE(numbers.ReadAhead(0));
    ASSERT_FALSE(numbers.ReadWhole());
    boxes.Clear();
    if (damaged) {
      EXPECT_LE(AddPerson(0), 0);
      EXPECT_TRUE(Refused());
      return;
    }
    EXPECT_EQ(AddPerson(0), next);
    EXPECT_FALSE(Refused());
    EXPECT_TRUE(numbers.ReadWhole());
    ExpectKeptAsFresh();
  });
}

// Inside a batch the index follows the batch's whole-record writes as it
// follows any other: read once, it is not read again after them, and it
// holds what a fresh read of the file finds, the writes the batch holds back
// included.
TEST_F(NumberIndexTest, ABatchsWritesKeepWhatIsKeptCurrent) {
  NumberIndex& numbers = Engine().Numbers();
  DbBeginBatch();
  (void)numbers.NoteBlocksOwnedBy(1);
  ASSERT_TRUE(numbers.Keeps());
  RecordStore& records = Engine().Records();
  const std::uint64_t walks = records.WholeWalks(RecordKind::NoteBlock);
  const std::int32_t added = AddPerson(0);
  ASSERT_GT(added, 0);
  ASSERT_GT(AddCitation(added, db::kOwnerIndividual), 0);
  ASSERT_GT(SetSourceComments("Kyrkbok, sida 12"), 0);
  ASSERT_GT(DbSetNotes(added, "Flyttade till Åsby.", 0, 0, db::kIndividual), 0);
  ASSERT_EQ(DbDeleteRecord(2, db::kIndividual), 1);
  // What is kept answers without reading the note blocks again.
  const std::vector<std::int32_t> owners{1, 2, added};
  std::vector<std::vector<std::int32_t>> heads, cited;
  for (const std::int32_t owner : owners) {
    heads.push_back(numbers.NoteBlocksOwnedBy(owner));
    cited.push_back(numbers.CitationsOwnedBy(owner));
  }
  // (A run that checks the index at each step reads the file for that.)
  if (!NumberIndex::CheckedEachStep()) {
    EXPECT_EQ(records.WholeWalks(RecordKind::NoteBlock), walks);
  }
  // And it is what a fresh read finds.
  ExpectKeptAsFresh();
  NumberIndex fresh(records);
  for (std::size_t i = 0; i < owners.size(); ++i) {
    SCOPED_TRACE("owner " + std::to_string(owners[i]));
    EXPECT_EQ(heads[i], fresh.NoteBlocksOwnedBy(owners[i]));
    EXPECT_EQ(cited[i], fresh.CitationsOwnedBy(owners[i]));
  }
  ASSERT_EQ(DbEndBatch(), 1);
}

}  // namespace
