// An owner whose first-citation, notes or first-user-event link reads 0
// while records still name it from the other end (a citation's or user
// event's owner, a note block's owner number) is not taken for one without
// them: a change that relies on the lost head (the first citation, notes or
// user event, the owner's delete) is refused as damage, with nothing
// written, until Check/Repair links them again. An owner's first-citation
// link that leads to another owner's citation, or into the middle of a
// chain, is read as damage: the owner shows none of those citations and
// nothing is written through the link. Where nothing names an owner the
// same changes go through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FileLayout.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

namespace {

using orv::RecordKind;

// The family of every chain: individuals 1 to 8, marriages 1 to 3, sources 1
// and 2; every citation link of individual 3, marriage 3 and family link 3;
// the notes of individual 1 and 5, marriage 1, and every note field of
// number 2; user events of individuals 1 and 2 and of marriage 1.
// Individual 8 has no notes, citations or user events.
class EmptyOwnerHeadsTest : public EveryChainFixture {
 public:
  void SetUp() override {
    EveryChainFixture::SetUp();
    boxes.Clear();
  }
  // Every stored byte of the records these changes write.
  std::vector<std::uint8_t> Records() {
    std::vector<std::uint8_t> all;
    for (const RecordKind kind :
         {RecordKind::Individual, RecordKind::IndividualExt, RecordKind::Marriage,
          RecordKind::FamilyLink, RecordKind::Citation, RecordKind::Source, RecordKind::SourceExt,
          RecordKind::NoteBlock, RecordKind::UserEvent}) {
      const RecordKind numbered = kind == RecordKind::IndividualExt ? RecordKind::Individual
                                  : kind == RecordKind::SourceExt   ? RecordKind::Source
                                                                    : kind;
      const std::int32_t highest = Engine().Records().Highest(numbered);
      all.push_back(static_cast<std::uint8_t>(highest));
      std::vector<std::uint8_t> raw(orv::LayoutOf(kind).size);
      for (std::int32_t r = 1; r <= highest; ++r)
        if (Engine().Records().ReadRaw(kind, r, raw.data()))
          all.insert(all.end(), raw.begin(), raw.end());
    }
    return all;
  }
  bool NotedDamaged(RecordKind kind, std::int32_t r) {
    return Engine().Blocks().DamagedPartAt(Engine().Records().LocateRecord(kind, r),
                                           static_cast<std::size_t>(orv::LayoutOf(kind).size)) != 0;
  }
  // Sets citation 2's actual text to text.
  long SetCitationText(const std::string& text) {
    CCitationRecord citation;
    if (DbGetRecord(2, db::kCitation, &citation) != 1) return -1;
    citation.SetActualText(text);
    return DbUpdateRecord(2, db::kCitation, &citation);
  }
  std::vector<std::int32_t> Citations(std::int32_t owner, char letter) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kCitation, owner, letter);
    return list;
  }
};

struct LostHead {
  const char* name;
  RecordKind kind;  // the record whose head link is set to 0
  std::int32_t record;
  int field;
  RecordKind named;  // a record that still names the owner
  std::function<long(EmptyOwnerHeadsTest&)> change;
};

const LostHead kLostHeads[] = {
    {"a birth's first citation, a birth citation added", RecordKind::Individual, 3, 22 + 26,
     RecordKind::Citation, [](EmptyOwnerHeadsTest& t) { return t.AddCitation(3, db::kOwnerBirth); }},
    {"an individual's first citation, his delete", RecordKind::Individual, 3, 234,
     RecordKind::Citation, [](EmptyOwnerHeadsTest&) { return DbDeleteRecord(3, db::kIndividual); }},
    {"a marriage's first citation, a citation added", RecordKind::Marriage, 3, 93,
     RecordKind::Citation,
     [](EmptyOwnerHeadsTest& t) { return t.AddCitation(3, db::kOwnerMarriage); }},
    {"a marriage event's first citation, the marriage's delete", RecordKind::Marriage, 3, 17 + 26,
     RecordKind::Citation, [](EmptyOwnerHeadsTest&) { return DbDeleteRecord(3, db::kMarriage); }},
    {"an individual's notes, notes written", RecordKind::Individual, 2, 226,
     RecordKind::NoteBlock,
     [](EmptyOwnerHeadsTest&) { return DbSetNotes(2, "Written anew.", 0, 0, db::kIndividual); }},
    {"an individual's notes, his delete", RecordKind::Individual, 2, 226, RecordKind::NoteBlock,
     [](EmptyOwnerHeadsTest&) { return DbDeleteRecord(2, db::kIndividual); }},
    {"a marriage's notes, notes added", RecordKind::Marriage, 2, 89, RecordKind::NoteBlock,
     [](EmptyOwnerHeadsTest&) { return DbSetNotes(2, "Added.", 1, 0, db::kMarriage); }},
    {"a marriage's notes, its delete", RecordKind::Marriage, 2, 89, RecordKind::NoteBlock,
     [](EmptyOwnerHeadsTest&) { return DbDeleteRecord(2, db::kMarriage); }},
    {"a source's comments, comments saved", RecordKind::Source, 2, 459, RecordKind::NoteBlock,
     [](EmptyOwnerHeadsTest& t) { return t.SetSourceComments("Seen again."); }},
    {"a citation's text, text saved", RecordKind::Citation, 2, 1, RecordKind::NoteBlock,
     [](EmptyOwnerHeadsTest& t) { return t.SetCitationText("Read again."); }},
    {"an individual's first user event, his events saved", RecordKind::IndividualExt, 1, 4,
     RecordKind::UserEvent,
     [](EmptyOwnerHeadsTest&) { return DbSetRinList({}, db::kUserEvent, 1, db::kOwnerIndividual); }},
    {"an individual's first user event, his delete", RecordKind::IndividualExt, 1, 4,
     RecordKind::UserEvent, [](EmptyOwnerHeadsTest&) { return DbDeleteRecord(1, db::kIndividual); }},
    {"a marriage's first user event, its events saved", RecordKind::Marriage, 1, 85,
     RecordKind::UserEvent,
     [](EmptyOwnerHeadsTest&) { return DbSetRinList({}, db::kUserEvent, 1, db::kOwnerMarriage); }},
    {"a marriage's first user event, its delete", RecordKind::Marriage, 1, 85,
     RecordKind::UserEvent, [](EmptyOwnerHeadsTest&) { return DbDeleteRecord(1, db::kMarriage); }},
};

TEST_F(EmptyOwnerHeadsTest, ALostHeadThatItsOtherEndStillNamesRefusesTheChange) {
  OnTheCleanFamily(kLostHeads, [&](const LostHead& c) {
    SCOPED_TRACE(c.name);
    const std::int32_t head = I32(c.kind, c.record, c.field);
    ASSERT_GT(head, 0);
    Set(c.kind, c.record, c.field, 0);
    const std::vector<std::uint8_t> before = Records();
    boxes.Clear();
    EXPECT_LE(c.change(*this), 0);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Records(), before);
    // Nothing is written into the owner, nor into what names it, until
    // Check/Repair.
    EXPECT_TRUE(NotedDamaged(c.kind, c.record));
    EXPECT_TRUE(NotedDamaged(c.named, head));
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

TEST_F(EmptyOwnerHeadsTest, EmptyHeadsThatNoRecordNamesAreNoDamage) {
  const std::function<long()> changes[] = {
      [&] { return AddCitation(8, db::kOwnerBirth); },
      [&] { return DbSetNotes(8, "A first note.", 0, 0, db::kIndividual); },
      [&] { return DbSetNotes(3, "A first note.", 0, 0, db::kMarriage); },
      [&] {
        std::vector<std::int32_t> events;
        DbGetRinList(events, db::kUserEvent, 2, db::kOwnerIndividual);
        return events.empty() ? 0 : DbMoveUserEvent(events[0], 0, 8, 2, db::kOwnerIndividual);
      },
      [&] { return DbDeleteRecord(3, db::kMarriage); },
      [&] { return DbDeleteRecord(8, db::kIndividual); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    boxes.Clear();
    EXPECT_GT(changes[i](), 0);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  }
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// A user-event chain that a damaged link cuts short (a next link set to 0, a
// head moved onto the second event or past the file) leaves events that
// still name their owner; one whose last event lost its owner number reads
// that event as deleted, though the chain still leads to it. A change of the owner's events written over the
// chain as it reads would leave them for good: it is refused as damage,
// with nothing written, and Check/Repair links them again. The same list
// saved again writes nothing and is no refusal. Where the judge of the
// owner's number places every event (a next link cut to 0), the list shows
// them all, also before the number index is read.
TEST_F(EmptyOwnerHeadsTest, AUserEventChainCutShortRefusesAChangeOfItsEvents) {
  // Individual 1 has user events 1, 2 and 3, individual 2 has 4 and 5,
  // marriage 1 has 6 and 7.
  const std::vector<std::int32_t> list = {4};
  const struct {
    const char* name;
    RecordKind kind;
    std::int32_t record;
    int field;
    std::int32_t value;
    std::int32_t leftOut;  // an event the chain no longer reaches
    std::function<long()> change;
    bool placed = false;  // the judge places it, and the read shows it
  } cases[] = {
      {"a next link set to 0, another's event saved with them", RecordKind::UserEvent, 1, 0, 0, 2,
       [] { return DbSetRinList({1, 5}, db::kUserEvent, 1, db::kOwnerIndividual); }, true},
      {"a head moved onto the second event, the events saved", RecordKind::IndividualExt, 1, 4,
       2, 1, [] { return DbSetRinList({}, db::kUserEvent, 1, db::kOwnerIndividual); }},
      {"a head past the file, an event linked", RecordKind::IndividualExt, 1, 4, 91, 1,
       [&list] { return DbSetRinList(list, db::kUserEvent, 1, db::kOwnerIndividual); }},
      {"a marriage's next link set to 0, its events saved", RecordKind::UserEvent, 6, 0, 0, 7,
       [] { return DbSetRinList({}, db::kUserEvent, 1, db::kOwnerMarriage); }, true},
      // The last event's owner number lost: it reads as deleted, but the
      // event before it still leads to it.
      {"the last event's owner set to 0, another's event moved in", RecordKind::UserEvent, 3, 8,
       0, 3, [] { return DbMoveUserEvent(4, 0, 1, 2, db::kOwnerIndividual); }},
      {"the last event's owner made negative, another's event saved with them",
       RecordKind::UserEvent, 3, 8, static_cast<std::int32_t>(0x80000001U), 3,
       [] { return DbSetRinList({1, 2, 5}, db::kUserEvent, 1, db::kOwnerIndividual); }},
      {"a marriage's last event's owner set to 0, its events saved", RecordKind::UserEvent, 7, 8,
       0, 7, [] { return DbSetRinList({}, db::kUserEvent, 1, db::kOwnerMarriage); }},
  };
  OnTheCleanFamily(cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    Set(c.kind, c.record, c.field, c.value);
    const RecordKind ownerKind =
        c.kind == RecordKind::UserEvent && c.record >= 6 ? RecordKind::Marriage
                                                         : RecordKind::IndividualExt;
    const char letter = ownerKind == RecordKind::Marriage ? db::kOwnerMarriage
                                                          : db::kOwnerIndividual;
    std::vector<std::int32_t> shown;
    DbGetRinList(shown, db::kUserEvent, 1, letter);
    EXPECT_EQ(std::ranges::count(shown, c.leftOut), c.placed ? 1 : 0);
    // The list as it reads, saved again, writes nothing.
    std::vector<std::uint8_t> before = Records();
    boxes.Clear();
    EXPECT_EQ(DbSetRinList(shown, db::kUserEvent, 1, letter), 1);
    EXPECT_FALSE(Refused());
    EXPECT_EQ(Records(), before);
    EXPECT_LE(c.change(), 0);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Records(), before);
    EXPECT_TRUE(NotedDamaged(ownerKind, 1));
    EXPECT_TRUE(NotedDamaged(RecordKind::UserEvent, c.leftOut));
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    std::vector<std::int32_t> mended;
    DbGetRinList(mended, db::kUserEvent, 1, letter);
    EXPECT_EQ(std::ranges::count(mended, c.leftOut), 1);
  });
}

// A next link set to 0 where the back link of the event after it still
// places that event there (individual 1's events 1, 2 and 3; event 2's next
// link cut): an event moved in from another owner is appended after the
// last event the back links place, not after the cut, and after
// Check/Repair the chain holds every event, the moved one last.
TEST_F(EmptyOwnerHeadsTest, ACutChainWhoseBackLinksPlaceItsEventsTakesAMovedEventLast) {
  Set(RecordKind::UserEvent, 2, 0, 0);
  boxes.Clear();
  EXPECT_EQ(DbMoveUserEvent(4, 0, 1, 2, db::kOwnerIndividual), 1);
  EXPECT_FALSE(Refused());
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  std::vector<std::int32_t> mended;
  DbGetRinList(mended, db::kUserEvent, 1, db::kOwnerIndividual);
  EXPECT_EQ(mended, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// A user event's first-citation link damaged (individual 1's events have no
// citations, his extension counts none): saving his events as they are, or
// with another's event after them, leaves his events' links and the count
// as they read, so the repair that clears the link keeps the count right.
TEST_F(EmptyOwnerHeadsTest, SavingAnOwnersEventsWhereTheyStayKeepsTheirCitationCount) {
  const auto cited = [this] {
    std::vector<std::uint8_t> ext(orv::LayoutOf(RecordKind::IndividualExt).size);
    EXPECT_TRUE(Engine().Records().ReadRaw(RecordKind::IndividualExt, 1, ext.data()));
    return ext[73];
  };
  const std::vector<std::int32_t> lists[] = {{1, 2, 3}, {1, 2, 3, 5}};
  ASSERT_EQ(cited(), 0);
  OnTheCleanFamily(lists, [&](const std::vector<std::int32_t>& list) {
    SCOPED_TRACE(list.size());
    Set(RecordKind::UserEvent, 1, 21 + 26, 90);
    boxes.Clear();
    EXPECT_EQ(DbSetRinList(list, db::kUserEvent, 1, db::kOwnerIndividual), 1);
    EXPECT_TRUE(boxes.Calls().empty());
    std::vector<std::int32_t> events;
    DbGetRinList(events, db::kUserEvent, 1, db::kOwnerIndividual);
    EXPECT_EQ(events, list);
    EXPECT_EQ(cited(), 0);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(cited(), 0);
  });
}

// Individual 1's first-citation link moved onto individual 3's citation 4,
// or marriage 3's onto the second citation of individual 3's chain: the
// owner shows none of them, a citation added to it is refused, and the
// chain it leads into is as it was.
TEST_F(EmptyOwnerHeadsTest, AFirstCitationLinkIntoAnotherChainIsDamageNoAddWritesThrough) {
  const std::int32_t second = AddCitation(3, db::kOwnerIndividual);
  ASSERT_GT(second, 0);
  ASSERT_EQ(Citations(3, db::kOwnerIndividual), (std::vector<std::int32_t>{4, second}));
  const struct {
    const char* name;
    RecordKind kind;
    std::int32_t record;
    int field;
    char letter;
    std::int32_t into;
  } cases[] = {{"another owner's citation", RecordKind::Individual, 1, 234, db::kOwnerIndividual, 4},
               {"the middle of a chain of the same number", RecordKind::Marriage, 3, 93,
                db::kOwnerMarriage, second}};
  OnTheCleanFamily(cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    Set(c.kind, c.record, c.field, c.into);
    boxes.Clear();
    EXPECT_TRUE(Citations(c.record, c.letter).empty());
    EXPECT_FALSE(boxes.Calls().empty());
    const std::vector<std::uint8_t> before = Records();
    EXPECT_LE(AddCitation(c.record, c.letter), 0);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(Citations(3, db::kOwnerIndividual), (std::vector<std::int32_t>{4, second}));
  });
}

// Individual 3's own first-citation link, or marriage 3's, moved onto
// individual 3's birth citations: two links of the number name one chain,
// and nothing tells whose it is. Both still read it, but a citation added
// through either link is refused with nothing written, so that no new
// citation goes into a chain Check/Repair may give to the other link.
TEST_F(EmptyOwnerHeadsTest, TwoLinksOfOneNumberNamingOneChainTakeNoNewCitation) {
  const std::int32_t birth = I32(RecordKind::Individual, 3, 22 + 26);
  ASSERT_GT(birth, 0);
  const std::vector<std::int32_t> births = Citations(3, db::kOwnerBirth);
  ASSERT_FALSE(births.empty());
  const struct {
    const char* name;
    RecordKind kind;
    int field;
    char letter;
  } cases[] = {{"the individual's own link", RecordKind::Individual, 234, db::kOwnerIndividual},
               {"the marriage's own link", RecordKind::Marriage, 93, db::kOwnerMarriage}};
  OnTheCleanFamily(cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    Set(c.kind, 3, c.field, birth);
    const char letters[] = {c.letter, static_cast<char>(db::kOwnerBirth)};
    for (const char letter : letters) {
      SCOPED_TRACE(letter);
      EXPECT_EQ(Citations(3, letter), births);
      boxes.Clear();
      const std::vector<std::uint8_t> before = Records();
      EXPECT_LE(AddCitation(3, letter), 0);
      EXPECT_TRUE(Refused());
      EXPECT_EQ(Records(), before);
    }
  });
}

// A citation whose owner field was set to the number of a marriage made
// after the damage, while its own owner's chain still holds it, is not that
// marriage's: the new marriage's delete goes through without a box, and
// Check/Repair gives the citation back to the chain that holds it. A
// citation that names the marriage and that no chain holds still refuses
// the delete.
TEST_F(EmptyOwnerHeadsTest, ACitationAnotherChainHoldsDoesNotKeepANewMarriageFromItsDelete) {
  const std::int32_t second = AddCitation(3, db::kOwnerIndividual);
  ASSERT_GT(second, 0);
  const std::int32_t birthHead = I32(RecordKind::Individual, 3, 22 + 26);
  const std::int32_t ownHead = I32(RecordKind::Individual, 3, 234);
  const std::int32_t marriageHead = I32(RecordKind::Marriage, 3, 93);
  const std::int32_t stray = AddCitation(8, db::kOwnerIndividual);
  ASSERT_GT(stray, 0);
  ASSERT_EQ(Citations(3, db::kOwnerIndividual), (std::vector<std::int32_t>{ownHead, second}));
  const struct {
    const char* name;
    std::int32_t citation;
    bool held;  // a chain holds it
  } cases[] = {{"the head of a birth's chain", birthHead, true},
               {"the second citation of an individual's chain", second, true},
               {"a marriage's first citation", marriageHead, true},
               {"a citation no chain holds", stray, false}};
  OnTheCleanFamily(cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    if (!c.held) Set(RecordKind::Individual, 8, 234, 0);
    const std::int32_t owner = I32(RecordKind::Citation, c.citation, 123);
    const std::int32_t mrin = DbSetRelation(8, 0, db::kRelHusband, 0);
    ASSERT_EQ(mrin, 4);
    Set(RecordKind::Citation, c.citation, 123, mrin);
    boxes.Clear();
    EXPECT_EQ(DbDeleteRecord(mrin, db::kMarriage) == 1, c.held);
    EXPECT_EQ(Refused(), !c.held);
    EXPECT_EQ(DbIsRecordDeleted(db::kMarriage, mrin) == 1, c.held);
    EXPECT_GE(Check(1), 1u) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    if (c.held) {
      EXPECT_EQ(I32(RecordKind::Citation, c.citation, 123), owner);
    }
    EXPECT_EQ(Citations(3, db::kOwnerBirth), std::vector<std::int32_t>{birthHead});
    EXPECT_EQ(Citations(3, db::kOwnerIndividual), (std::vector<std::int32_t>{ownHead, second}));
  });
}

// The same for notes: a note block whose owner field was set to the number
// of a marriage made after the damage, while the notes field of its own
// record still names it, heads that record's chain: the new marriage's
// delete goes through without a box, and Check/Repair gives the block back
// its owner with the text whole. A head that no notes field names still
// refuses the delete.
TEST_F(EmptyOwnerHeadsTest, ANoteBlockAnotherRecordsNotesNameDoesNotKeepANewMarriageFromItsDelete) {
  const struct {
    const char* name;
    RecordKind kind;  // the record whose notes field names the block
    std::int32_t record;
    int field;
    bool held;  // the field still names it
  } cases[] = {{"an individual's notes", RecordKind::Individual, 5, 226, true},
               {"a marriage's notes", RecordKind::Marriage, 1, 89, true},
               {"a source's comments", RecordKind::Source, 2, 459, true},
               {"a citation's text", RecordKind::Citation, 2, 1, true},
               {"notes no field names", RecordKind::Individual, 5, 226, false}};
  OnTheCleanFamily(cases, [&](const auto& c) {
    SCOPED_TRACE(c.name);
    const std::int32_t head = I32(c.kind, c.record, c.field);
    ASSERT_GT(head, 0);
    const std::int32_t owner = I32(RecordKind::NoteBlock, head, 8);
    std::string text;
    ASSERT_GT(Engine().Notes().ReadNoteChain(head, text), 0);
    if (!c.held) Set(c.kind, c.record, c.field, 0);
    const std::int32_t mrin = DbSetRelation(8, 0, db::kRelHusband, 0);
    ASSERT_EQ(mrin, 4);
    Set(RecordKind::NoteBlock, head, 8, mrin);
    boxes.Clear();
    EXPECT_EQ(DbDeleteRecord(mrin, db::kMarriage) == 1, c.held);
    EXPECT_EQ(Refused(), !c.held);
    EXPECT_EQ(DbIsRecordDeleted(db::kMarriage, mrin) == 1, c.held);
    EXPECT_EQ(NotedDamaged(RecordKind::NoteBlock, head), !c.held);
    EXPECT_GE(Check(1), 1u) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    if (c.held) {
      EXPECT_EQ(I32(RecordKind::NoteBlock, head, 8), owner);
      EXPECT_EQ(I32(c.kind, c.record, c.field), head);
      std::string after;
      EXPECT_GT(Engine().Notes().ReadNoteChain(head, after), 0);
      EXPECT_EQ(after, text);
    }
  });
}

}  // namespace
