// A delete that walks a damaged chain: one field of the family of every
// chain damaged so that a chain the delete of an individual (or of the
// marriage he leaves empty) would free holds what is not his, or ends
// short of its end. Every road to that delete (Delete Individual, the
// engine's own delete, Merge with him as the duplicate, Edit Marriage >
// Delete) is refused with the box that names the damage, the file stays as
// it was, and Check/Repair then gives every record back. Without the damage
// the same deletes go through.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "CitationRecord.h"
#include "DamagedEdits.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbReplaceCalls.h"
#include "EveryChainFixture.h"
#include "IndividualDelete.h"
#include "IndividualRecord.h"
#include "MergeIndividuals.h"
#include "MultimediaChain.h"
#include "SourceRecord.h"

namespace {

using orv::RecordKind;

// The family of every chain (EveryChainFixture): individual 3 holds a
// citation at each of his heads, marriage 3 and family link 3 at theirs;
// individual 1 has a note of several blocks, three user events and a first
// citation with two pictures, individual 5 a birth citation with a text,
// and individual 4 two pictures.
class DamagedDeleteTest : public EveryChainFixture {
 public:
  using EveryChainFixture::I32;
  using EveryChainFixture::boxes;
  std::int32_t Highest(RecordKind kind) { return Engine().Records().Highest(kind); }
  bool Live(RecordKind kind, std::int32_t r) { return Engine().Records().IsLive(kind, r) == 1; }
  std::string Notes(std::int32_t rin) { return DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0); }
  // The citation is kept live, naming owner.
  void ExpectCitationKept(std::int32_t citation, std::int32_t owner) {
    EXPECT_TRUE(Live(RecordKind::Citation, citation)) << citation;
    EXPECT_EQ(I32(RecordKind::Citation, citation, 123), owner);
  }

  // Damages one field (value: from the value before) and runs step on the
  // damaged file: it is refused with the box, kept still holds and the file
  // is as it was; one repair then leaves it checking clean. The value
  // before the damage.
  std::int32_t RefusedThenRepaired(RecordKind kind, std::int32_t record, int field,
                                   const std::function<std::int32_t(std::int32_t)>& value,
                                   const std::function<bool()>& step,
                                   const std::function<bool()>& kept) {
    const std::int32_t was = I32(kind, record, field);
    const std::int32_t damaged = value(was);
    EXPECT_NE(was, damaged);
    Set(kind, record, field, damaged);
    const std::string before = ReadAll(family);
    boxes.Clear();
    EXPECT_FALSE(step());
    EXPECT_TRUE(Refused());
    EXPECT_TRUE(kept());
    EXPECT_TRUE(ReadAll(family) == before);
    EXPECT_GE(Check(1), 1u) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    return was;
  }

  // A person of his own, the primary a merge takes the duplicate into.
  std::int32_t AddPrimary(char sex) {
    CIndividualRecord person;
    person.surname = "Åkerlund";
    person.givenNames[0] = "Sölve";
    person.sex = sex;
    return DbAddRecord(db::kIndividual, 1, &person);
  }
};

// One damaged field and the individual whose delete walks into it.
struct Row {
  const char* name;
  RecordKind kind;
  std::function<std::int32_t(DamagedDeleteTest&)> record;
  int field;
  std::function<std::int32_t(DamagedDeleteTest&, std::int32_t was)> value;
  std::int32_t deleted;  // the individual deleted
  // The marriage his delete leaves empty, also deleted on its own screen
  // (0: none).
  std::int32_t marriage = 0;
  // A clean step before the damage (none: nothing).
  std::function<void()> prepare = nullptr;
  // What Check/Repair gives back after the refused delete (was: the
  // field's value before the damage, record: the damaged record, value:
  // the damaged value).
  std::function<void(DamagedDeleteTest&, std::int32_t was, std::int32_t record,
                     std::int32_t value)>
      givenBack = nullptr;
};

constexpr int kFirstCitation = 234;
constexpr int kBirthCitation = 22 + 26;
constexpr int kLinkSealingCitation = 17 + 10;
constexpr int kUserEventCitation = 21 + 26;
constexpr int kPictureHead = 12;  // an individual extension's
constexpr int kIndividualNotes = 226;
constexpr int kCitationPictures = 107;

// The damaged record kept live with the field's value given back.
std::function<void(DamagedDeleteTest&, std::int32_t, std::int32_t, std::int32_t)> FieldGivenBack(
    RecordKind kind, int field) {
  return [kind, field](DamagedDeleteTest& t, std::int32_t was, std::int32_t record, std::int32_t) {
    EXPECT_TRUE(t.Live(kind, record));
    EXPECT_EQ(t.I32(kind, record, field), was);
  };
}

// Individual 3's first citation: the value of a head damaged onto it.
std::int32_t HisFirstCitation(DamagedDeleteTest& t, std::int32_t) {
  return t.I32(RecordKind::Individual, 3, kFirstCitation);
}

// The citation a head was damaged onto is kept, naming the number the
// damaged record shares with its owner: which of the two records its chain
// hangs under is the repair's choice (a citation names a number only), but
// it is not freed.
void CitationsKept(DamagedDeleteTest& t, std::int32_t, std::int32_t record, std::int32_t value) {
  t.ExpectCitationKept(value, record);
}

// Individual 1's first note block.
std::int32_t HisFirstNoteBlock(DamagedDeleteTest& t) {
  return t.I32(RecordKind::Individual, 1, kIndividualNotes);
}

const Row kRows[] = {
    {"his empty birth citation head onto the citations of the marriage of his number",
     RecordKind::Individual, [](DamagedDeleteTest&) { return 1; }, kBirthCitation,
     [](DamagedDeleteTest& t, std::int32_t) { return t.I32(RecordKind::Marriage, 1, 93); }, 1, 0,
     nullptr, CitationsKept},
    {"the empty sealing citation head of the family link of his number onto his own citations",
     RecordKind::FamilyLink, [](DamagedDeleteTest&) { return 1; }, kLinkSealingCitation,
     [](DamagedDeleteTest& t, std::int32_t) {
       return t.I32(RecordKind::Individual, 1, kFirstCitation);
     },
     1, 0, nullptr, CitationsKept},
    {"his third user event's citation head onto the citations of the individual of its number",
     RecordKind::UserEvent, [](DamagedDeleteTest&) { return 3; }, kUserEventCitation,
     HisFirstCitation,
     1, 0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::UserEvent, 3, kUserEventCitation), was);
       t.ExpectCitationKept(HisFirstCitation(t, 0), 3);
     }},
    {"his first citation's owner onto another individual", RecordKind::Citation,
     [](DamagedDeleteTest& t) { return t.I32(RecordKind::Individual, 3, kFirstCitation); }, 123,
     [](DamagedDeleteTest&, std::int32_t) { return 5; }, 3, 0, nullptr,
     FieldGivenBack(RecordKind::Citation, 123)},
    {"his second note block's owner onto another individual", RecordKind::NoteBlock,
     [](DamagedDeleteTest& t) {
       return t.I32(RecordKind::NoteBlock, t.I32(RecordKind::Individual, 1, kIndividualNotes), 0);
     },
     8, [](DamagedDeleteTest&, std::int32_t) { return 2; }, 1, 0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t record, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::NoteBlock, record, 8), was);
       EXPECT_NE(t.Notes(1).find("Line 11 of a note"), std::string::npos) << t.Notes(1);
     }},
    {"his first user event's owner onto another individual", RecordKind::UserEvent,
     [](DamagedDeleteTest& t) { return t.I32(RecordKind::IndividualExt, 1, 4); }, 8, [](DamagedDeleteTest&, std::int32_t) { return 2; },
     1, 0, nullptr, FieldGivenBack(RecordKind::UserEvent, 8)},
    {"her second picture's owner onto another individual", RecordKind::Multimedia,
     [](DamagedDeleteTest& t) {
       return t.I32(RecordKind::Multimedia, t.I32(RecordKind::IndividualExt, 4, kPictureHead), 4);
     },
     0, [](DamagedDeleteTest&, std::int32_t) { return 1; }, 4, 0, nullptr,
     FieldGivenBack(RecordKind::Multimedia, 0)},
    {"his first citation's second picture's owner onto another citation", RecordKind::Multimedia,
     [](DamagedDeleteTest& t) {
       return t.I32(RecordKind::Multimedia,
                    t.I32(RecordKind::Citation, t.I32(RecordKind::Individual, 1, kFirstCitation),
                          kCitationPictures),
                    4);
     },
     0, [](DamagedDeleteTest&, std::int32_t) { return 2; }, 1, 0, nullptr,
     FieldGivenBack(RecordKind::Multimedia, 0)},
    {"the owner of his birth citation's text onto another citation", RecordKind::NoteBlock,
     [](DamagedDeleteTest& t) {
       return t.I32(RecordKind::Citation, t.I32(RecordKind::Individual, 5, kBirthCitation), 1);
     },
     8, [](DamagedDeleteTest&, std::int32_t) { return 1; }, 5, 0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t record, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::NoteBlock, record, 8), was);
       CCitationRecord citation;
       ASSERT_EQ(DbGetRecord(was, db::kCitation, &citation), 1);
       EXPECT_EQ(citation.actualText, "Born the fourth of May.");
     }},
    {"his birth citation's text field past the last note block", RecordKind::Citation,
     [](DamagedDeleteTest& t) { return t.I32(RecordKind::Individual, 5, kBirthCitation); }, 1,
     [](DamagedDeleteTest& t, std::int32_t) { return t.Highest(RecordKind::NoteBlock) + 1; }, 5,
     0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t record, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::Citation, record, 1), was);
       CCitationRecord citation;
       ASSERT_EQ(DbGetRecord(record, db::kCitation, &citation), 1);
       EXPECT_EQ(citation.actualText, "Born the fourth of May.");
     }},
    {"his live birth citation marked deleted", RecordKind::Citation,
     [](DamagedDeleteTest& t) { return t.I32(RecordKind::Individual, 3, kBirthCitation); }, 0,
     [](DamagedDeleteTest&, std::int32_t was) { return (was & ~0xFF) | 'Y'; }, 3, 0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t, std::int32_t record, std::int32_t) {
       EXPECT_TRUE(t.Live(RecordKind::Citation, record));
       EXPECT_EQ(t.I32(RecordKind::Individual, 3, kBirthCitation), record);
     }},
    {"his wife's side of his marriage past the last individual", RecordKind::Marriage,
     [](DamagedDeleteTest&) { return 2; }, 9,
     [](DamagedDeleteTest& t, std::int32_t) { return t.Highest(RecordKind::Individual) + 1; }, 3,
     0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::Marriage, 2, 9), was);
       EXPECT_EQ(DbGetRelationChain(2, db::kRelChildren), (std::vector<std::int32_t>{7, 8}));
     }},
    {"his wife's own link to their marriage lost", RecordKind::Individual,
     [](DamagedDeleteTest& t) { return t.I32(RecordKind::Marriage, 2, 9); }, 218,
     [](DamagedDeleteTest&, std::int32_t) { return 0; }, 3, 0, nullptr,
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t record, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::Individual, record, 218), was);
       EXPECT_EQ(t.I32(RecordKind::Marriage, 2, 9), record);
     }},
    {"the first child link of the marriage he alone is left in lost", RecordKind::Marriage,
     [](DamagedDeleteTest&) { return 2; }, 13, [](DamagedDeleteTest&, std::int32_t) { return 0; },
     3, 2, [] { ASSERT_EQ(DbDeleteRecord(4, db::kIndividual), 1); },
     [](DamagedDeleteTest& t, std::int32_t was, std::int32_t, std::int32_t) {
       EXPECT_EQ(t.I32(RecordKind::Marriage, 2, 13), was);
       EXPECT_EQ(DbGetRelationChain(2, db::kRelChildren), (std::vector<std::int32_t>{7, 8}));
     }},
};

// His notes' next link damaged where the note judge still places every
// block of his number (the back links tell the order).
const Row kPlacedNoteRows[] = {
    {"his first note block's next link onto the notes of another individual",
     RecordKind::NoteBlock, HisFirstNoteBlock, 0,
     [](DamagedDeleteTest& t, std::int32_t) {
       return t.I32(RecordKind::Individual, 5, kIndividualNotes);
     },
     1},
    {"his first note block's next link onto itself", RecordKind::NoteBlock, HisFirstNoteBlock, 0,
     [](DamagedDeleteTest& t, std::int32_t) { return HisFirstNoteBlock(t); }, 1},
    {"his first note block's next link past the last note block", RecordKind::NoteBlock,
     HisFirstNoteBlock, 0,
     [](DamagedDeleteTest& t, std::int32_t) { return t.Highest(RecordKind::NoteBlock) + 1; }, 1},
};

// The roads to the delete: each answers whether it went through.
struct Road {
  const char* name;
  enum Kind { kIndividual, kMerge, kMarriage } kind;
  std::function<bool(DamagedDeleteTest&, const Row&, std::int32_t primary)> run;
};

const Road kRoads[] = {
    {"Delete Individual", Road::kIndividual,
     [](DamagedDeleteTest&, const Row& row, std::int32_t) {
       (void)shell::DeleteIndividualRecord(row.deleted);
       return DbIsRecordDeleted(db::kIndividual, row.deleted) == 1;
     }},
    {"the engine's delete", Road::kIndividual,
     [](DamagedDeleteTest&, const Row& row, std::int32_t) {
       return DbDeleteRecord(row.deleted, db::kIndividual) == 1 &&
              DbIsRecordDeleted(db::kIndividual, row.deleted) == 1;
     }},
    {"Merge with him as the duplicate", Road::kMerge,
     [](DamagedDeleteTest&, const Row& row, std::int32_t primary) {
       CIndividualRecord kept, duplicate;
       if (DbGetIndividualRecord(primary, kept, 11) != 1 ||
           DbGetIndividualRecord(row.deleted, duplicate, 11) != 1)
         return false;
       return MergeIndividuals(primary, row.deleted, PrecheckedChoices(kept, duplicate),
                               MatchOptions{}) == 1 &&
              DbIsRecordDeleted(db::kIndividual, row.deleted) == 1;
     }},
    {"Edit Marriage > Delete", Road::kMarriage,
     [](DamagedDeleteTest& t, const Row& row, std::int32_t) {
       return DeleteMarriageOnItsScreen(row.marriage, t.boxes) &&
              DbIsRecordDeleted(db::kMarriage, row.marriage) == 1;
     }},
};

// Runs run(road, row, primary) on the clean family for each row on each of
// its roads, after the row's clean step and the primary a merge takes him
// into.
template <class Run>
void OnEachRoad(DamagedDeleteTest& t, const Run& run, std::span<const Row> rows = kRows) {
  std::vector<std::pair<const Road*, const Row*>> cases;
  for (const Road& road : kRoads)
    for (const Row& row : rows)
      if (road.kind != Road::kMarriage || row.marriage != 0)
        cases.emplace_back(&road, &row);
  t.OnTheCleanFamily(cases, [&](const std::pair<const Road*, const Row*>& c) {
    const Road& road = *c.first;
    const Row& row = *c.second;
    SCOPED_TRACE(std::string(road.name) + ": " + row.name);
    if (row.prepare) {
      ASSERT_NO_FATAL_FAILURE(row.prepare());
    }
    const std::int32_t primary = t.AddPrimary(DbGetSex(row.deleted) == 'F' ? 'F' : 'M');
    ASSERT_GT(primary, 0);
    run(road, row, primary);
  });
}

TEST_F(DamagedDeleteTest, ADeleteThroughADamagedChainIsRefusedAndTheRepairGivesItBack) {
  OnEachRoad(*this, [&](const Road& road, const Row& row, std::int32_t primary) {
    const std::int32_t record = row.record(*this);
    ASSERT_GT(record, 0);
    std::int32_t value = 0;
    const std::int32_t was = RefusedThenRepaired(
        row.kind, record, row.field,
        [&](std::int32_t before) { return value = row.value(*this, before); },
        [&] { return road.run(*this, row, primary); },
        [&] { return DbIsRecordDeleted(db::kIndividual, row.deleted) == 0; });
    row.givenBack(*this, was, record, value);
  });
}

// His delete on every road goes on with no box where the note judge places
// every block of his number: a merge carries his whole notes to the kept
// person first, the notes his link was damaged onto stay as they were, and
// Check/Repair then leaves a file that checks clean with them kept.
TEST_F(DamagedDeleteTest, ADeleteThroughANoteLinkTheJudgePlacesGoesOnAndLosesNothing) {
  OnEachRoad(
      *this,
      [&](const Road& road, const Row& row, std::int32_t primary) {
        const std::int32_t record = row.record(*this);
        Set(row.kind, record, row.field, row.value(*this, I32(row.kind, record, row.field)));
        boxes.Clear();
        EXPECT_TRUE(road.run(*this, row, primary));
        EXPECT_FALSE(Refused());
        if (road.kind == Road::kMerge) {
          const std::string carried = Notes(primary);
          EXPECT_NE(carried.find("Line 0 of a note"), std::string::npos) << carried;
          EXPECT_NE(carried.find("Line 11 of a note"), std::string::npos) << carried;
        }
        Check(1);
        EXPECT_EQ(Check(0), 0u) << ReadAll(report);
        EXPECT_EQ(Notes(5), "A short note.");
        EXPECT_EQ(DbGetNotes(1, 0, db::kMarriage, 0, 1, 0), "Married in the spring.");
      },
      kPlacedNoteRows);
}

// Unlink takes him out of his marriages as a delete does: a marriage whose
// other side names no live individual cannot be told empty or not.
TEST_F(DamagedDeleteTest, AnUnlinkFromAMarriageWhoseOtherSpouseIsNoOneIsRefused) {
  const std::int32_t wife = I32(RecordKind::Marriage, 2, 9);
  Set(RecordKind::Marriage, 2, 9, Highest(RecordKind::Individual) + 1);
  const std::string before = ReadAll(family);
  boxes.Clear();
  EXPECT_EQ(DbUnlinkRIN(3, db::kIndividual), 0);
  EXPECT_TRUE(Refused());
  EXPECT_TRUE(ReadAll(family) == before);
  EXPECT_GE(Check(1), 1u) << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Marriage, 2, 9), wife);
  boxes.Clear();
  EXPECT_EQ(DbUnlinkRIN(3, db::kIndividual), 1);
  EXPECT_FALSE(Refused());
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// A source's delete frees its comments, its text and its pictures and
// deletes the citations that name it, each with its own text, comments and
// pictures. One field damaged so that a chain it frees ends short, or one
// of its number outlives it: the delete of the Sources list and the one a
// merge of sources makes are refused with the box, the file stays as it
// was, and Check/Repair gives every part back.
TEST_F(DamagedDeleteTest, ASourceDeleteThroughADamagedChainIsRefusedAndTheRepairGivesItBack) {
  constexpr int kSourceComments = 459, kExtText = 8, kCitationText = 1;
  const struct {
    const char* name;
    RecordKind kind;
    std::function<std::int32_t(DamagedDeleteTest&)> record;
    int field;
    std::function<std::int32_t(DamagedDeleteTest&, std::int32_t was)> value;
    std::function<std::int32_t(DamagedDeleteTest&)> source;  // the source deleted
  } rows[] = {
      {"its comments field 0", RecordKind::Source, [](DamagedDeleteTest&) { return 2; },
       kSourceComments, [](DamagedDeleteTest&, std::int32_t) { return 0; },
       [](DamagedDeleteTest&) { return 2; }},
      {"its text field past the last block", RecordKind::SourceExt,
       [](DamagedDeleteTest&) { return 2; }, kExtText,
       [](DamagedDeleteTest& t, std::int32_t) { return t.Highest(RecordKind::NoteBlock) + 1; },
       [](DamagedDeleteTest&) { return 2; }},
      {"the text field of a citation of it 0", RecordKind::Citation,
       [](DamagedDeleteTest&) { return 2; }, kCitationText,
       [](DamagedDeleteTest&, std::int32_t) { return 0; },
       [](DamagedDeleteTest& t) { return t.I32(RecordKind::Citation, 2, 111); }},
  };
  const struct {
    const char* name;
    std::function<bool(std::int32_t)> run;
  } roads[] = {
      {"the Sources list's delete",
       [](std::int32_t s) { return DbDeleteRecord(s, db::kSource) == 1; }},
      {"a merge's delete of the duplicate",
       [](std::int32_t s) { return DbDeleteSources({s}) == std::vector<std::int32_t>{s}; }},
  };
  // Every part the rows damage, as the clean family holds it.
  const auto parts = [] {
    CSourceRecord source;
    CCitationRecord citation;
    EXPECT_EQ(DbGetRecord(2, db::kSource, &source), 1);
    EXPECT_EQ(DbGetRecord(2, db::kCitation, &citation), 1);
    return std::vector<std::string>{source.comments, source.actualText, citation.actualText,
                                    std::to_string(DbGetMultimediaHead(1, db::kSource))};
  };
  std::string comments;
  for (int line = 0; line < 12; ++line)
    comments += "Page " + std::to_string(line) + " of the register, copied at the county office.\r\n";
  ASSERT_EQ(SetSourceComments(comments), 1);
  const std::vector<std::string> clean = parts();
  ASSERT_EQ(clean[0], comments);
  ASSERT_EQ(clean[2], "Born the fourth of May.");
  ASSERT_NE(clean[3], "0");
  std::vector<std::pair<std::size_t, std::size_t>> cases;
  for (std::size_t r = 0; r < std::size(rows); ++r)
    for (std::size_t road = 0; road < std::size(roads); ++road) cases.emplace_back(r, road);
  ASSERT_EQ(DbClose(), 1);
  const std::string pristine = ReadAll(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  // Its comments' only block linked onto itself: the note judge places the
  // block, so both deletes free it and go on, and Check/Repair then leaves
  // a file that checks clean.
  OnTheCleanFamily(std::vector<std::size_t>{0, 1}, [&](std::size_t road) {
    SCOPED_TRACE(std::string(roads[road].name) + ": its comments' block linked onto itself");
    const std::int32_t block = I32(RecordKind::Source, 2, kSourceComments);
    ASSERT_GT(block, 0);
    Set(RecordKind::NoteBlock, block, 0, block);
    boxes.Clear();
    EXPECT_TRUE(roads[road].run(2));
    EXPECT_FALSE(Refused());
    Check(1);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
  ASSERT_EQ(DbClose(), 1);
  WriteAll(family, pristine);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  OnTheCleanFamily(cases, [&](const std::pair<std::size_t, std::size_t>& c) {
    const auto& row = rows[c.first];
    SCOPED_TRACE(std::string(roads[c.second].name) + ": " + row.name);
    const std::int32_t source = row.source(*this);
    ASSERT_GT(source, 0);
    const std::int32_t record = row.record(*this);
    ASSERT_GT(record, 0);
    RefusedThenRepaired(
        row.kind, record, row.field, [&](std::int32_t before) { return row.value(*this, before); },
        [&] { return roads[c.second].run(source); },
        [&] { return Live(RecordKind::Source, source); });
    EXPECT_EQ(parts(), clean);
    // Mended, the same delete goes through.
    boxes.Clear();
    EXPECT_TRUE(roads[c.second].run(source));
    EXPECT_FALSE(Refused());
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

TEST_F(DamagedDeleteTest, TheSameDeletesWithoutDamageGoThrough) {
  OnEachRoad(*this, [&](const Road& road, const Row& row, std::int32_t primary) {
    boxes.Clear();
    EXPECT_TRUE(road.run(*this, row, primary));
    EXPECT_FALSE(Refused());
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

}  // namespace
