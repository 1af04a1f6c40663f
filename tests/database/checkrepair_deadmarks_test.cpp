// A live record whose mark alone reads as its kind's deleted value (one
// byte, or the owner or title field that is the kind's mark set to 0) is
// still a record: it is not on its kind's delete chain and it holds what a
// deleted record never holds. Over every live record of every kind with a
// delete chain in a small family that holds each kind: the read that meets
// the record tells the damage, one repair gives every record back as it was
// (the mark where the file cannot tell its live value is named in the
// report), and a second check finds nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "CustomEventTable.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "EveryChainFixture.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "MarriageRecord.h"
#include "RecordBytes.h"
#include "RecordDescriptions.h"
#include "Records.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

// Where a kind keeps the mark that says a record is deleted, and the value
// (a byte, or a field of four bytes) that says so.
struct DeletedMark {
  RecordKind kind;
  int offset;
  int width;
  std::int32_t value;
};

std::optional<DeletedMark> DeletedMarkOf(RecordKind kind) {
  static const std::vector<DeletedMark> marks = {
      {RecordKind::Individual, 0, 1, 'D'}, {RecordKind::Marriage, 0, 1, 'D'},
      {RecordKind::FamilyLink, 0, 1, 'D'}, {RecordKind::Citation, 0, 1, 'Y'},
      {RecordKind::Source, 0, 1, 'Y'},     {RecordKind::Repository, 0, 1, 'Y'},
      {RecordKind::UserEvent, 8, 4, 0},    {RecordKind::EventType, 0, 4, 0},
      {RecordKind::Contact, 0, 4, 0},      {RecordKind::Multimedia, 29, 1, 0}};
  for (const DeletedMark& mark : marks)
    if (mark.kind == kind) return mark;
  return std::nullopt;
}

class DeadMarkTest : public EveryChainFixture {
 protected:
  void SetUp() override {
    EveryChainFixture::SetUp();
    // A family of children only (individual 1's parents, unknown): its
    // first child link is its one field beside the mark.
    ASSERT_GT(Engine().Families().DLLSETORV3RELATION(1, 0, db::kRelParents, 0), 0);
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    ASSERT_EQ(DbClose(), 1);
    clean = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // The family as it was built, open again.
  void Restore() {
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, clean);
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  void PutMark(const DeletedMark& mark, std::int32_t r) {
    std::vector<std::uint8_t> buf(orv::LayoutOf(mark.kind).size);
    ASSERT_EQ(Engine().Records().ReadRaw(mark.kind, r, buf.data()), 1);
    if (mark.width == 4)
      orv::PutI32(buf.data() + mark.offset, mark.value);
    else
      buf[static_cast<std::size_t>(mark.offset)] = static_cast<std::uint8_t>(mark.value);
    ASSERT_EQ(Engine().Records().WriteRaw(mark.kind, r, buf.data()), 1);
  }
  // Reads the chains that hold a record of the kind (an owner's citations
  // of every place, user events or pictures), from the owner the record
  // named before it was damaged.
  void ReadHoldingChains(RecordKind kind, const std::vector<std::uint8_t>& was) {
    std::vector<std::int32_t> list;
    if (kind == RecordKind::Citation)
      for (const char letter : std::string_view("IBCDRAEPpMGSUV"))
        Engine().Owners().GetRinList(list, db::kCitation, orv::GetI32(was.data() + 123), letter);
    if (kind == RecordKind::UserEvent)
      Engine().Owners().UserEventChain(orv::GetI32(was.data() + 8), static_cast<char>(was[12]));
    if (kind == RecordKind::Multimedia)
      Engine().Owners().MultimediaChain(orv::GetI32(was.data()), was[28]);
  }
  // Loads the event type table and adds a type of each of its rows, first
  // to last; the test frees the table.
  void AddTableTypes(std::int32_t& first, std::int32_t& last) {
    LoadCustomEventTable();
    ASSERT_GT(CustomEventTable().GetSize(), 0) << "strings 4300 on are missing";
    first = Engine().Records().Highest(RecordKind::EventType) + 1;
    ASSERT_EQ(Engine().Calls().AddDefaultEventTypes(), 1);
    last = Engine().Records().Highest(RecordKind::EventType);
  }
  std::string clean;
};

TEST_F(DeadMarkTest, EveryLiveRecordIsToldAndGivenBackWhole) {
  int records = 0;
  for (const orv::RecordDescription& description : orv::EveryDescription()) {
    const RecordKind kind = description.kind;
    // A free note block is told by what it holds, not by a mark.
    if (orv::LayoutOf(kind).chainHeadField < 0 || kind == RecordKind::NoteBlock) continue;
    const std::optional<DeletedMark> mark = DeletedMarkOf(kind);
    ASSERT_TRUE(mark) << orv::LayoutOf(kind).name << " has a delete chain but no mark here";
    const std::int32_t highest = Engine().Records().Highest(kind);
    for (std::int32_t r = 1; r <= highest; ++r) {
      ASSERT_NO_FATAL_FAILURE(Restore());
      if (Engine().Records().IsLive(kind, r) != 1) continue;
      ++records;
      const std::string name = std::string(orv::LayoutOf(kind).name) + " " + std::to_string(r);
      SCOPED_TRACE(name);
      const recordbytes::Snapshot before = recordbytes::EveryRecord(Engine());
      ASSERT_NO_FATAL_FAILURE(PutMark(*mark, r));
      ASSERT_EQ(DbClose(), 1);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      workout::ReadWhole(Engine());
      ReadHoldingChains(kind, before.at({static_cast<int>(kind), r}));
      EXPECT_FALSE(boxes.Calls().empty()) << "nothing told";

      EXPECT_GE(Check(1), 1u);
      const std::string repaired = ReadAll(report);
      // A mark the file cannot tell is chosen, and the report says so.
      std::vector<recordbytes::Byte> chosen;
      if (repaired.find("could not be told from the file") != std::string::npos)
        for (int i = 0; i < mark->width; ++i) chosen.push_back({kind, r, mark->offset + i});
      EXPECT_EQ(recordbytes::Differences(before, recordbytes::EveryRecord(Engine()), chosen), "")
          << repaired;
      EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    }
  }
  EXPECT_GT(records, 0);
}

// An empty family (nothing but its blank mark beside its status) whose
// status reads deleted: it is not on the delete chain, and its blank mark is
// a byte only a live record is written with. Check names it, one repair
// gives it back with its status "not stated", and the next check is clean.
TEST_F(DeadMarkTest, AnEmptyFamilyMarkedDeletedIsGivenBack) {
  CMarriageRecord empty;
  const std::int32_t m = Engine().Calls().AddRecord(db::kMarriage, false, &empty);
  ASSERT_GT(m, 0);
  const recordbytes::Snapshot before = recordbytes::EveryRecord(Engine());
  ASSERT_NO_FATAL_FAILURE(PutMark(*DeletedMarkOf(RecordKind::Marriage), m));
  ASSERT_NE(Engine().Records().IsLive(RecordKind::Marriage, m), 1);
  EXPECT_GE(Check(0), 1u);
  EXPECT_NE(ReadAll(report).find("Marriage " + std::to_string(m) + " is marked deleted"),
            std::string::npos)
      << ReadAll(report);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(Engine().Records().IsLive(RecordKind::Marriage, m), 1) << ReadAll(report);
  EXPECT_EQ(recordbytes::Differences(before, recordbytes::EveryRecord(Engine()),
                                     {{RecordKind::Marriage, m, 0}}),
            "");
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// Individual 5's notes field set to 0 while a deleted record of another
// kind shares his number: a deleted record holds no notes field, so the
// chain is his, and one repair links it again with nothing freed.
TEST_F(DeadMarkTest, NotesOfANumberADeletedRecordSharesGoBackToTheLiveOne) {
  const struct {
    const char* name;
    std::vector<int> types;  // of the records 5 deleted
    bool marriage5;          // empty marriages added first, to reach number 5
  } deleted[] = {{"citation 5", {db::kCitation}, false},
                 {"citation 5 and marriage 5", {db::kCitation, db::kMarriage}, true}};
  for (const auto& c : deleted) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Restore());
    while (c.marriage5 && Engine().Records().Highest(RecordKind::Marriage) < 5) {
      CMarriageRecord empty;
      ASSERT_GT(Engine().Calls().AddRecord(db::kMarriage, false, &empty), 0);
    }
    std::string notes;
    ASSERT_EQ(Engine().Notes().GetNotesText(5, false, db::kIndividual, notes), 1);
    ASSERT_FALSE(notes.empty());
    for (const int type : c.types) ASSERT_EQ(DbDeleteRecord(5, type), 1);
    const std::int32_t first = I32(RecordKind::Individual, 5, 226);
    ASSERT_GT(first, 0);
    Set(RecordKind::Individual, 5, 226, 0);

    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    EXPECT_NE(repaired.find("Note block " + std::to_string(first) +
                            " starts the notes of Individual 5, but its notes field does not "
                            "name it. Linked again."),
              std::string::npos)
        << repaired;
    EXPECT_EQ(repaired.find("Freed"), std::string::npos) << repaired;
    std::string after;
    EXPECT_EQ(Engine().Notes().GetNotesText(5, false, db::kIndividual, after), 1);
    EXPECT_EQ(after, notes);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
}

// Individual 6 (a woman without a marriage) given a new marriage, whose wife's
// place is empty, as her first marriage: the file reads the same as one
// whose link to the marriage was damaged, so the repair's line says that
// giving her the marriage was a choice.
TEST_F(DeadMarkTest, AFreeSpouseSideTakenIsToldAsAChoice) {
  CMarriageRecord marriage;
  marriage.husband = 7;
  const std::int32_t m = Engine().Calls().AddRecord(db::kMarriage, false, &marriage);
  ASSERT_GT(m, 0);
  std::vector<std::uint8_t> person(orv::IndividualRec::kSize);
  ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Individual, 6, person.data()), 1);
  ASSERT_EQ(person[0], 'F');
  ASSERT_EQ(orv::GetI32(person.data() + 218), 0);
  orv::PutI32(person.data() + 218, m);
  ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::Individual, 6, person.data()), 1);

  EXPECT_GE(Check(1), 1u);
  const std::string repaired = ReadAll(report);
  EXPECT_NE(repaired.find("Individual 6 marriage chain bad in MRIN " + std::to_string(m) +
                          ". The marriage names the individual now. This was a choice"),
            std::string::npos)
      << repaired;
  std::vector<std::uint8_t> stored(orv::MarriageRec::kSize);
  ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Marriage, m, stored.data()), 1);
  EXPECT_EQ(orv::GetI32(stored.data() + 9), 6);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// An event type whose title reference alone reads 0 (its deleted mark),
// among the event type table's kinds and types of the user's own: the file
// still holds the title's text, and one repair gives it back whole (the
// table's title for a kind of the table, the one text that stands where the
// type stands for one of the user's own) and says it chose. A type renamed
// before, whose first title still stands beside its new one, and a type of
// the user's own whose title a kind of the table holds as well, cannot be
// told and get their short title, told so.
TEST_F(DeadMarkTest, AnEventTypesLostTitleComesBackWhole) {
  // The family's own type (1) holds a title the table holds as well.
  std::int32_t firstOfTable = 0, lastOfTable = 0;
  ASSERT_NO_FATAL_FAILURE(AddTableTypes(firstOfTable, lastOfTable));
  const auto addOwn = [](const char* title, const char* shortTitle) {
    CEventTypeRecord type;
    type.title = plat::Utf8ToAnsi(title);
    type.shortTitle = shortTitle;
    type.dateKind = 1;
    return DbAddRecord(db::kEventType, 0, &type);
  };
  ASSERT_GT(addOwn("Flytt till Åsa", "Flytt"), 0);
  ASSERT_GT(addOwn("Resa över Öresund", "Resa"), 0);
  const std::int32_t renamed = addOwn("Vigsel i Kyrkan", "Vigsel");
  ASSERT_GT(renamed, 0);
  CEventTypeRecord type;
  ASSERT_EQ(DbGetRecord(renamed, db::kEventType, &type), 1);
  type.title = plat::Utf8ToAnsi("Vigsel i Kyrkån");
  ASSERT_EQ(DbUpdateRecord(renamed, db::kEventType, &type), 1);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  ASSERT_EQ(DbClose(), 1);
  const std::string types = ReadAll(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);

  const std::int32_t highest = Engine().Records().Highest(RecordKind::EventType);
  int table = 0, own = 0;
  for (std::int32_t r = 1; r <= highest; ++r) {
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, types);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    if (Engine().Records().IsLive(RecordKind::EventType, r) != 1) continue;
    ASSERT_EQ(DbGetRecord(r, db::kEventType, &type), 1);
    const std::string title = Engine().Strings().GetText(I32(RecordKind::EventType, r, 0));
    SCOPED_TRACE("event type " + std::to_string(r) + " \"" + title + "\"");
    const std::int32_t was = I32(RecordKind::EventType, r, 0);
    bool shared = false;
    for (std::int32_t t = 1; t <= highest; ++t)
      shared = shared || (t != r && Engine().Records().IsLive(RecordKind::EventType, t) == 1 &&
                          I32(RecordKind::EventType, t, 0) == was);
    Set(RecordKind::EventType, r, 0, 0);

    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    const std::string told = "Event type " + std::to_string(r) + " is marked deleted";
    EXPECT_NE(repaired.find(told), std::string::npos) << repaired;
    const bool ofTable = r >= firstOfTable && r <= lastOfTable;
    if (r == renamed || (shared && !ofTable)) {
      const std::string shortTitle =
          "Its title could not be told from the file and was set to its short title (\"" +
          type.shortTitle + "\").";
      EXPECT_NE(repaired.find(shortTitle), std::string::npos) << repaired;
      EXPECT_EQ(Engine().Strings().GetText(I32(RecordKind::EventType, r, 0)), type.shortTitle);
    } else {
      EXPECT_NE(repaired.find("Its title was chosen as \"" + plat::AnsiToUtf8(title) + "\""),
                std::string::npos)
          << repaired;
      EXPECT_EQ(I32(RecordKind::EventType, r, 0), was);
      ++(ofTable ? table : own);
    }
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
  EXPECT_EQ(own, 2);
  EXPECT_EQ(table, CustomEventTable().GetSize());
  FreeCustomEventTable();
}

// Types of the user's own made one after another, the second deleted: the
// lost title of the type made before it or after it has the deleted type's
// title beside it in the title order, and the store order tells them apart
// (the repair says it chose). Once a type's title was changed, its first
// title stands in the store as well and nothing tells them apart: the short
// title stands for it, told so.
TEST_F(DeadMarkTest, ALostTitleBesideADeletedTypesTitleIsToldByTheStoreOrder) {
  const auto addOwn = [](int n) {
    CEventTypeRecord type;
    type.title = plat::Utf8ToAnsi("Resa till Åsa " + std::to_string(n));
    type.shortTitle = "Resa " + std::to_string(n);
    type.dateKind = 1;
    return DbAddRecord(db::kEventType, 0, &type);
  };
  std::int32_t own[4] = {};
  for (int i = 0; i < 4; ++i) {
    own[i] = addOwn(i + 1);
    ASSERT_GT(own[i], 0);
  }
  ASSERT_EQ(own[3], own[0] + 3);
  ASSERT_EQ(DbDeleteRecord(own[1], db::kEventType), 1);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  ASSERT_EQ(DbClose(), 1);
  const std::string made = ReadAll(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  CEventTypeRecord third;
  ASSERT_EQ(DbGetRecord(own[2], db::kEventType, &third), 1);
  third.title = plat::Utf8ToAnsi("Resa till Åsa 3 igen");
  ASSERT_EQ(DbUpdateRecord(own[2], db::kEventType, &third), 1);
  ASSERT_EQ(DbClose(), 1);
  const std::string renamed = ReadAll(family);

  struct Row {
    const std::string* file;
    int type;    // of own
    bool whole;  // the title comes back, else its short title stands
  };
  const Row rows[] = {{&made, 0, true}, {&made, 2, true}, {&renamed, 0, false},
                      {&renamed, 2, false}};
  for (const Row& row : rows) {
    const std::int32_t r = own[row.type];
    WriteAll(family, *row.file);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::int32_t was = I32(RecordKind::EventType, r, 0);
    const std::string title = Engine().Strings().GetText(was);
    SCOPED_TRACE("event type " + std::to_string(r) + " \"" + title + "\"");
    Set(RecordKind::EventType, r, 0, 0);

    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    if (row.whole) {
      EXPECT_NE(repaired.find("Its title was chosen as \"" + plat::AnsiToUtf8(title) + "\""),
                std::string::npos)
          << repaired;
      EXPECT_NE(repaired.find("This was a choice."), std::string::npos) << repaired;
      EXPECT_EQ(I32(RecordKind::EventType, r, 0), was);
    } else {
      EXPECT_NE(repaired.find("Its title could not be told from the file and was set to its "
                              "short title (\"Resa " +
                              std::to_string(row.type + 1) + "\")."),
                std::string::npos)
          << repaired;
      EXPECT_EQ(Engine().Strings().GetText(I32(RecordKind::EventType, r, 0)),
                "Resa " + std::to_string(row.type + 1));
    }
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace

namespace {

// An event type's owner letter damaged (to 0): the event type table pairs an
// individual's and a family's kind of one tag, and the family holds both,
// so the twin of the same tag tells which of the two this one is: one repair
// gives every type of the table its letter back, as certain. A type of the
// user's own that no event uses and no table row names is given the mark's
// letter, told as a choice.
TEST_F(DeadMarkTest, AnEventTypesLostOwnerLetterIsToldByItsTwin) {
  std::int32_t firstOfTable = 0, lastOfTable = 0;
  ASSERT_NO_FATAL_FAILURE(AddTableTypes(firstOfTable, lastOfTable));
  CEventTypeRecord own;
  own.title = "Voyage";
  own.shortTitle = "Voyage";
  own.dateKind = 1;
  const std::int32_t ownType = DbAddRecord(db::kEventType, 0, &own);
  ASSERT_GT(ownType, 0);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  constexpr int kLetter = 46;
  std::vector<std::int32_t> types{ownType};
  int twinned = 0;
  for (std::int32_t r = firstOfTable; r <= lastOfTable; ++r) types.push_back(r);
  OnTheCleanFamily(types, [&](std::int32_t r) {
    SCOPED_TRACE("event type " + std::to_string(r));
    std::vector<std::uint8_t> bytes(orv::LayoutOf(RecordKind::EventType).size);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, r, bytes.data()), 1);
    const std::uint8_t letter = bytes[kLetter];
    const std::string tag(reinterpret_cast<const char*>(bytes.data() + 37),
                          strnlen(reinterpret_cast<const char*>(bytes.data() + 37), 7));
    bool twin = false;
    std::vector<std::uint8_t> other(bytes.size());
    for (std::int32_t t = firstOfTable; t <= lastOfTable; ++t)
      twin = twin || (t != r && Engine().Records().ReadRaw(RecordKind::EventType, t, other.data()) &&
                      !tag.empty() &&
                      std::string(reinterpret_cast<const char*>(other.data() + 37),
                                  strnlen(reinterpret_cast<const char*>(other.data() + 37), 7)) ==
                          tag &&
                      other[kLetter] != letter);
    bytes[kLetter] = 0;
    ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::EventType, r, bytes.data()), 1);
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, r, bytes.data()), 1);
    const bool choice = repaired.find("This was a choice") != std::string::npos;
    if (r == ownType) {
      EXPECT_TRUE(choice) << repaired;
    } else if (twin) {
      ++twinned;
      EXPECT_EQ(bytes[kLetter], letter) << repaired;
      EXPECT_FALSE(choice) << repaired;
    }
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
  EXPECT_GT(twinned, 0);
  FreeCustomEventTable();
}

// An event type's owner letter set to the other legal letter: a file of
// another legal state, but for what else speaks of it. Two or more user
// events of a type tell its letter; the texts of a table type tell it where they are
// the table's for one kind of its tag alone; where the table gives both
// kinds of a tag the same texts, the twin that holds the same letter tells
// that one of the two was the other kind, and the repair gives it to the
// one a new family file makes in that place, told as a choice. A type the
// user made, one with a single user event (whose type link is as likely the
// damaged field) and an import's type of a tag the table gives the other
// kind have no such witness: Check finds no problem (the single event, now
// of the other kind than its type, is noted and kept as a choice).
TEST_F(DeadMarkTest, AnEventTypesOwnerLetterSetToTheOtherKindIsWeighedByItsWitnesses) {
  std::int32_t firstOfTable = 0, lastOfTable = 0;
  ASSERT_NO_FATAL_FAILURE(AddTableTypes(firstOfTable, lastOfTable));
  const auto addType = [](const char* title, const char* tag, char letter) {
    CEventTypeRecord type;
    type.title = title;
    type.tag = tag;
    type.hasTag = tag[0] != 0;
    type.ownerKind = letter;
    return DbAddRecord(db::kEventType, 0, &type);
  };
  const std::int32_t voyage = addType("Voyage", "", db::kOwnerMarriage);
  const std::int32_t imported = addType("RESI", "RESI", db::kOwnerMarriage);
  const std::int32_t unused = addType("Pilgrimage", "", db::kOwnerIndividual);
  ASSERT_GT(voyage, 0);
  ASSERT_GT(imported, 0);
  ASSERT_GT(unused, 0);
  // Two events of marriage 1 tell the voyage's letter; one alone tells
  // nothing (its type link is as likely damaged as the letter).
  const std::int32_t once = addType("Wedding Journey", "", db::kOwnerMarriage);
  for (const std::int32_t type : {voyage, voyage, once}) {
    CUserEventRecord event(1, db::kOwnerMarriage, type, 0);
    const std::int32_t e = DbAddRecord(db::kUserEvent, 0, &event);
    ASSERT_GT(e, 0);
    ASSERT_EQ(DbLinkRecord(e, db::kUserEvent, 1, db::kOwnerMarriage), 1);
  }
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  constexpr int kLetter = 46;
  const CCustomEventTable& table = CustomEventTable();
  // Whether the table gives the other kind of the tag of row the same texts.
  const auto twinAlike = [&](const CEventTypeRecord& row) {
    for (int i = 0; i < table.GetSize(); ++i)
      if (const CEventTypeRecord* o = table.GetAt(i);
          o != &row && o->tag == row.tag && o->ownerKind != row.ownerKind &&
          o->title == row.title && o->shortTitle == row.shortTitle &&
          o->abbreviation == row.abbreviation && o->verbPhrase == row.verbPhrase &&
          o->placePreposition == row.placePreposition && o->dateKind == row.dateKind &&
          o->hasDescription == row.hasDescription)
        return true;
    return false;
  };
  std::vector<std::int32_t> types{voyage, imported, unused, once};
  for (std::int32_t r = firstOfTable; r <= lastOfTable; ++r) types.push_back(r);
  int choices = 0;
  OnTheCleanFamily(types, [&](std::int32_t r) {
    SCOPED_TRACE("event type " + std::to_string(r));
    std::vector<std::uint8_t> bytes(orv::LayoutOf(RecordKind::EventType).size);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, r, bytes.data()), 1);
    const std::uint8_t letter = bytes[kLetter];
    bytes[kLetter] = letter == db::kOwnerIndividual ? db::kOwnerMarriage : db::kOwnerIndividual;
    ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::EventType, r, bytes.data()), 1);
    if (r == imported || r == unused || r == once) {
      EXPECT_EQ(Check(1), 0u) << ReadAll(report);
      // Its one event is of the other kind now: kept, and told as a choice.
      if (r == once) {
        EXPECT_NE(ReadAll(report).find("Note: Event type " + std::to_string(r) +
                                       " was kept as the event type of user event "),
                  std::string::npos)
            << ReadAll(report);
      }
      return;
    }
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, r, bytes.data()), 1);
    EXPECT_EQ(bytes[kLetter], letter) << repaired;
    const bool choice = repaired.find("This was a choice") != std::string::npos;
    CEventTypeRecord type;
    ASSERT_EQ(DbGetRecord(r, db::kEventType, &type), 1);
    bool alike = false;
    for (int i = 0; i < table.GetSize(); ++i)
      if (const CEventTypeRecord* row = table.GetAt(i);
          r >= firstOfTable && row->tag == type.tag && row->title == type.title &&
          row->ownerKind == static_cast<char>(letter))
        alike = twinAlike(*row);
    EXPECT_EQ(choice, alike) << repaired;
    choices += choice;
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
  EXPECT_GT(choices, 0);
  // The letter lost instead (0): one repair gives it back where the file
  // tells it (a twin of a kind the table knows by its title alone too) and
  // leaves nothing for the next.
  OnTheCleanFamily(types, [&](std::int32_t r) {
    SCOPED_TRACE("event type " + std::to_string(r) + ", letter lost");
    std::vector<std::uint8_t> bytes(orv::LayoutOf(RecordKind::EventType).size);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, r, bytes.data()), 1);
    const std::uint8_t letter = bytes[kLetter];
    bytes[kLetter] = 0;
    ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::EventType, r, bytes.data()), 1);
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, r, bytes.data()), 1);
    if (r != imported) {
      EXPECT_EQ(bytes[kLetter], letter) << repaired;
    }
    EXPECT_EQ(Check(0), 0u) << ReadAll(report) << "\nafter:\n" << repaired;
  });
  FreeCustomEventTable();
}

// A user event or an individual's christening title naming an event type of
// the other kind (an individual's event, a marriage's type): nothing the
// program writes, but a file whose link, or whose type's letter, lost one
// byte. Nothing tells which of the two, nor what type the link named: Check
// tells it, and the repair keeps both and says that this was its choice. A
// user event beside others of its owner's kind on that type (as the record
// calls may make them) and a link onto a type of its own kind tell nothing.
TEST_F(DeadMarkTest, ALinkOntoAnEventTypeOfTheOtherKindIsToldAndKept) {
  std::int32_t firstOfTable = 0, lastOfTable = 0;
  ASSERT_NO_FATAL_FAILURE(AddTableTypes(firstOfTable, lastOfTable));
  constexpr int kLetter = 46;
  // The first table type of each letter, and an event of each owner kind.
  std::map<char, std::int32_t> typeOf, eventOf;
  std::vector<std::uint8_t> bytes(orv::LayoutOf(RecordKind::EventType).size);
  for (std::int32_t t = firstOfTable; t <= lastOfTable; ++t) {
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::EventType, t, bytes.data()), 1);
    typeOf.emplace(static_cast<char>(bytes[kLetter]), t);
  }
  std::vector<std::uint8_t> event(orv::LayoutOf(RecordKind::UserEvent).size);
  for (std::int32_t e = 1; e <= Engine().Records().Highest(RecordKind::UserEvent); ++e)
    if (Engine().Records().ReadRaw(RecordKind::UserEvent, e, event.data()) == 1 &&
        orv::GetI32(event.data() + 8) > 0)
      eventOf.emplace(static_cast<char>(event[12]), e);
  constexpr char kI = db::kOwnerIndividual, kM = db::kOwnerMarriage;
  ASSERT_TRUE(typeOf.count(kI) && typeOf.count(kM) && eventOf.count(kI) && eventOf.count(kM));
  struct Case {
    const char* what;
    RecordKind kind;
    std::int32_t record;
    int at;
    std::int32_t type;
    std::string told;  // the line Check gives; empty: none
    std::string kept;  // the repair's
  };
  const auto whose = [](char letter) {
    return std::string(letter == kI ? "an individual's" : "a marriage's");
  };
  // The event of one owner kind set onto the table's type of the other.
  const auto eventOntoOther = [&](const char* what, char own, char other) {
    const std::string e = std::to_string(eventOf[own]), t = std::to_string(typeOf[other]);
    return Case{what, RecordKind::UserEvent, eventOf[own], 17, typeOf[other],
                "Note: User event " + e + " is " + whose(own) + ", but its event type " + t +
                    " is " + whose(other) + " kind.",
                "Note: Event type " + t + " was kept as the event type of user event " + e +
                    ". This was a choice:"};
  };
  const std::string marriages = std::to_string(typeOf[kM]);
  const Case cases[] = {
      eventOntoOther("an individual's event, a marriage's type", kI, kM),
      eventOntoOther("a marriage's event, an individual's type", kM, kI),
      {"a christening, a marriage's type", RecordKind::IndividualExt, 1, 8, typeOf[kM],
       "Note: The christening of RIN 1 is titled by event type " + marriages +
           ", a marriage's kind.",
       "Note: Event type " + marriages +
           " was kept as the christening title of RIN 1. This was a choice:"},
      {"a christening, an individual's type", RecordKind::IndividualExt, 1, 8, typeOf[kI], "", ""},
      {"an individual's event, an individual's type", RecordKind::UserEvent, eventOf[kI], 17,
       typeOf[kI], "", ""},
  };
  OnTheCleanFamily(cases, [&](const Case& c) {
    SCOPED_TRACE(c.what);
    Set(c.kind, c.record, c.at, c.type);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    const std::string checked = ReadAll(report);
    EXPECT_EQ(Check(1), 0u) << ReadAll(report);
    const std::string repaired = ReadAll(report);
    EXPECT_EQ(I32(c.kind, c.record, c.at), c.type) << repaired;
    if (c.told.empty()) {
      EXPECT_EQ(repaired.find("Note:"), std::string::npos) << repaired;
      return;
    }
    EXPECT_NE(checked.find(c.told), std::string::npos) << checked;
    EXPECT_EQ(checked.find(c.kept), std::string::npos) << checked;
    EXPECT_NE(repaired.find(c.kept), std::string::npos) << repaired;
  });
  FreeCustomEventTable();
}

}  // namespace

namespace {

// A man who stands as a wife (a legal state) whose sex byte alone reads
// deleted: the role is the one thing the file still holds of his sex, and
// a spouse of either sex may stand in either role, so the repair that sets
// the role's sex says that it chose.
TEST_F(DeadMarkTest, ASexToldByARoleAloneIsToldAsAChoice) {
  std::int32_t marriage = 0, wife = 0;
  for (std::int32_t m = 1; m <= Engine().Records().Highest(RecordKind::Marriage) && !wife; ++m)
    if (Engine().Records().IsLive(RecordKind::Marriage, m) == 1 &&
        I32(RecordKind::Marriage, m, 9) > 0) {
      marriage = m;
      wife = I32(RecordKind::Marriage, m, 9);
    }
  ASSERT_GT(wife, 0);
  std::vector<std::uint8_t> person(orv::IndividualRec::kSize);
  ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Individual, wife, person.data()), 1);
  person[0] = 'M';
  ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::Individual, wife, person.data()), 1);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  const std::optional<DeletedMark> mark = DeletedMarkOf(RecordKind::Individual);
  ASSERT_TRUE(mark);
  ASSERT_NO_FATAL_FAILURE(PutMark(*mark, wife));
  EXPECT_GE(Check(1), 1u);
  const std::string repaired = ReadAll(report);
  EXPECT_NE(repaired.find("as the wife of marriage " + std::to_string(marriage) +
                          ". This was a choice:"),
            std::string::npos)
      << repaired;
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

}  // namespace
