// Both ends of a link are witnesses: one link field damaged (set to 0, or
// moved onto a record of another owner) in a small family that holds a
// chain at every place the record table names one is found by a check, and
// one repair gives back every note, citation, parent link and picture from
// the end that still names it, so that every byte of every record is as
// before and a second check finds nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CheckRuns.h"
#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryLinkFamily.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "KilledCalls.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "OpenFamilyFixture.h"
#include "RecordBytes.h"
#include "RecordDescriptions.h"
#include "SourceRecord.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

using recordbytes::Differences;
using recordbytes::EveryRecord;
using recordbytes::Snapshot;

std::int32_t I32(ORV3& e, RecordKind kind, std::int32_t r, int offset) {
  std::vector<std::uint8_t> buf(orv::LayoutOf(kind).size);
  e.Records().ReadRaw(kind, r, buf.data());
  return orv::GetI32(buf.data() + offset);
}

void PokeBytes(ORV3& e, RecordKind kind, std::int32_t r, int offset, std::int32_t value,
               int width) {
  std::vector<std::uint8_t> buf(orv::LayoutOf(kind).size);
  ASSERT_EQ(e.Records().ReadRaw(kind, r, buf.data()), 1);
  if (width == 4)
    orv::PutI32(buf.data() + offset, value);
  else
    buf[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
  ASSERT_EQ(e.Records().WriteRaw(kind, r, buf.data()), 1);
}

struct Damage {
  const char* name;
  RecordKind kind;
  std::int32_t record;
  int offset;
  // The value written there; for a link moved onto another owner's record,
  // made from the family (which record that is).
  std::function<std::int32_t(ORV3&)> value;
  int width = 4;
};

std::function<std::int32_t(ORV3&)> Zero() {
  return [](ORV3&) { return 0; };
}
// The note block after the first block of the chain a field names.
std::function<std::int32_t(ORV3&)> SecondBlockOf(RecordKind kind, std::int32_t r, int offset) {
  return [=](ORV3& e) { return I32(e, RecordKind::NoteBlock, I32(e, kind, r, offset), 0); };
}
// A note block number past the last.
std::function<std::int32_t(ORV3&)> PastTheLastNoteBlock(std::int32_t by) {
  return [=](ORV3& e) { return e.Records().Highest(RecordKind::NoteBlock) + by; };
}
// The link a field of another record holds.
std::function<std::int32_t(ORV3&)> LinkOf(RecordKind kind, std::int32_t r, int offset) {
  return [=](ORV3& e) { return I32(e, kind, r, offset); };
}

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> rows = {
      // Citation links set to 0: the citations still name their owner.
      {"individual's first citation", RecordKind::Individual, 3, 234, Zero()},
      {"birth citation", RecordKind::Individual, 3, 22 + 26, Zero()},
      {"christening citation", RecordKind::Individual, 3, 60 + 26, Zero()},
      {"death citation", RecordKind::Individual, 3, 98 + 26, Zero()},
      {"burial citation", RecordKind::Individual, 3, 136 + 26, Zero()},
      {"baptism citation", RecordKind::Individual, 3, 174 + 10, Zero()},
      {"endowment citation", RecordKind::Individual, 3, 196 + 10, Zero()},
      {"marriage's first citation", RecordKind::Marriage, 3, 93, Zero()},
      {"marriage event citation", RecordKind::Marriage, 3, 17 + 26, Zero()},
      {"sealing to spouse citation", RecordKind::Marriage, 3, 55 + 10, Zero()},
      {"sealing to parents citation", RecordKind::FamilyLink, 3, 17 + 10, Zero()},
      // Citation links moved onto another owner's citation.
      {"first citation moved onto another person's",
       RecordKind::Individual, 4, 234, LinkOf(RecordKind::Individual, 3, 234)},
      {"birth citation moved onto another person's birth citation",
       RecordKind::Individual, 6, 22 + 26, LinkOf(RecordKind::Individual, 5, 22 + 26)},
      {"marriage citation moved onto another marriage's", RecordKind::Marriage, 2, 93,
       LinkOf(RecordKind::Marriage, 1, 93)},
      {"sealing citation moved onto another family link's", RecordKind::FamilyLink, 4, 17 + 10,
       LinkOf(RecordKind::FamilyLink, 3, 17 + 10)},
      // Note links set to 0: each block still names its owner.
      {"individual's long notes", RecordKind::Individual, 1, 226, Zero()},
      {"individual's notes", RecordKind::Individual, 2, 226, Zero()},
      {"individual's short notes", RecordKind::Individual, 5, 226, Zero()},
      {"marriage's notes of a number others share", RecordKind::Marriage, 1, 89, Zero()},
      {"marriage's notes", RecordKind::Marriage, 2, 89, Zero()},
      {"source's comments", RecordKind::Source, 2, 459, Zero()},
      {"source's text", RecordKind::SourceExt, 2, 8, Zero()},
      {"citation's text", RecordKind::Citation, 2, 1, Zero()},
      {"citation's comments", RecordKind::Citation, 2, 103, Zero()},
      // A note link moved into the middle of its own chain: its blocks'
      // back links lead to the head.
      {"individual's long notes moved onto their second block", RecordKind::Individual, 1, 226,
       SecondBlockOf(RecordKind::Individual, 1, 226)},
      // An empty note link set past the last block: no block names the
      // record.
      {"empty source text set past the last block", RecordKind::SourceExt, 1, 8,
       PastTheLastNoteBlock(1)},
      {"empty source text set far past the last block", RecordKind::SourceExt, 1, 8,
       PastTheLastNoteBlock(200)},
      {"empty individual notes set past the last block", RecordKind::Individual, 4, 226,
       PastTheLastNoteBlock(1)},
      // Family links: the family's ring still names the child.
      {"child's first parent link", RecordKind::Individual, 6, 222, Zero()},
      {"child's first parent link of a second family", RecordKind::Individual, 7, 222, Zero()},
      // A picture's owner kind: its owner's chain still holds it.
      {"first picture's owner kind set to 0", RecordKind::Multimedia, 1, 28, Zero(), 1},
      {"last picture's owner kind set to 0", RecordKind::Multimedia, 2, 28, Zero(), 1},
      {"picture's owner kind changed by a bit pattern", RecordKind::Multimedia, 1, 28,
       [](ORV3&) { return db::kIndividual ^ 0x5A; }, 1},
  };
  return rows;
}

class WitnessTest : public OpenFamilyFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(Build(Engine()));
  }
  virtual bool Build(ORV3& e) { return BuildEveryLink(e); }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  // The damage is found by a check, and one repair gives every record back
  // as it was.
  void ExpectFoundAndMended(const Damage& damage) {
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    const Snapshot before = EveryRecord(Engine());
    const std::string state = killed::FamilyState(Engine());
    const std::int32_t value = damage.value(Engine());
    ASSERT_NE(value, damage.width == 4 ? I32(Engine(), damage.kind, damage.record, damage.offset)
                                       : -1);
    PokeBytes(Engine(), damage.kind, damage.record, damage.offset, value, damage.width);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Differences(before, EveryRecord(Engine())), "");

    EXPECT_GE(Check(0), 1u) << "the damage is not found";
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    EXPECT_EQ(Differences(before, EveryRecord(Engine())), "") << repaired;
    EXPECT_EQ(killed::FamilyState(Engine()), state);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
  std::string report = dir.File("family.rpt");
};

TEST_P(WitnessTest, CheckFindsItAndRepairGivesEveryRecordBackWhole) {
  ExpectFoundAndMended(Damages()[static_cast<std::size_t>(GetParam())]);
}

std::string DamageName(const ::testing::TestParamInfo<int>& info) {
  return killed::TestName(Damages()[static_cast<std::size_t>(info.param)].name);
}

INSTANTIATE_TEST_SUITE_P(EachLink, WitnessTest,
                         ::testing::Range(0, static_cast<int>(Damages().size())), DamageName);

// A chain whose place among several of its owner's cannot be told (individual
// 5's birth citation, while his other citation links are all free) is never
// left to no one: the repair gives it to the individual's own citations and
// the report names the places it may belong to.
TEST_F(WitnessTest, ACitationWhosePlaceCannotBeToldStaysWithItsOwnerAndIsTold) {
  ORV3& e = Engine();
  const std::int32_t birth = I32(e, RecordKind::Individual, 5, 22 + 26);
  ASSERT_GT(birth, 0);
  PokeBytes(e, RecordKind::Individual, 5, 22 + 26, 0, 4);
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  const std::string text = ReadAll(report);
  EXPECT_NE(text.find("Citation " + std::to_string(birth) + " starts citations of Individual 5"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Birth citation"), std::string::npos) << text;
  std::vector<std::int32_t> own;
  e.Owners().GetRinList(own, db::kCitation, 5, db::kOwnerIndividual);
  EXPECT_EQ(own, std::vector<std::int32_t>{birth});
  EXPECT_EQ(I32(e, RecordKind::Citation, birth, 123), 5);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// A note chain that several records of its owner's number could hold is
// never freed: it goes to the first of them and the report names the others.
TEST_F(WitnessTest, NotesSeveralRecordsCouldHoldAreKeptAndTold) {
  ORV3& e = Engine();
  // Source 1's comments, while citation 1's text and comments are free.
  CSourceRecord source;
  ASSERT_EQ(e.Calls().O3_GetRecord(1, db::kSource, &source, 1), 1);
  source.SetComments("From the vestry.");
  ASSERT_EQ(e.Calls().UpdateRecord(1, db::kSource, &source), 1);
  const std::int32_t first = I32(e, RecordKind::Source, 1, 459);
  ASSERT_GT(first, 0);
  PokeBytes(e, RecordKind::Source, 1, 459, 0, 4);
  EXPECT_GE(Check(1), 1u);
  const std::string text = ReadAll(report);
  EXPECT_NE(text.find("may be Source 1's comments or"), std::string::npos) << text;
  EXPECT_EQ(text.find("Freed"), std::string::npos) << text;
  EXPECT_EQ(I32(e, RecordKind::Source, 1, 459), first);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// Individual 2's notes link moved onto marriage 2's notes: both name one
// chain, and individual 2's own notes head a chain no field names. Nothing
// in a note block tells its owner's kind, so nothing tells which of the two
// links was moved: both texts are kept, one on each record, and the report
// says they may be the other way.
TEST_F(WitnessTest, NotesTwoRecordsOfOneNumberNamedAreKeptAndTheDoubtTold) {
  ORV3& e = Engine();
  const std::int32_t person = I32(e, RecordKind::Individual, 2, 226);
  const std::int32_t marriage = I32(e, RecordKind::Marriage, 2, 89);
  ASSERT_GT(person, 0);
  ASSERT_GT(marriage, 0);
  PokeBytes(e, RecordKind::Individual, 2, 226, marriage, 4);
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  const std::string text = ReadAll(report);
  EXPECT_EQ((std::set<std::int32_t>{I32(e, RecordKind::Individual, 2, 226),
                                    I32(e, RecordKind::Marriage, 2, 89)}),
            (std::set<std::int32_t>{person, marriage}))
      << text;
  EXPECT_EQ(text.find("Freed"), std::string::npos) << text;
  EXPECT_NE(text.find("nothing tells which of the two these notes are"), std::string::npos)
      << text;
  EXPECT_NE(text.find("if they belong the other way"), std::string::npos) << text;
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// Pictures of owners of one number and different kinds (marriage 1, source 1
// and citation 1 hold items 3-4, 5-6 and 7-8): a back link moved onto the
// item of another kind's owner is mended from the other end, and the owner
// it now names keeps its own chain.
const std::vector<Damage>& ChainDamages() {
  static const std::vector<Damage> rows = {
      {"citation's picture led back to a source's", RecordKind::Multimedia, 8, 8,
       LinkOf(RecordKind::Multimedia, 5, 4)},
      {"source's picture led back to a marriage's", RecordKind::Multimedia, 6, 8,
       LinkOf(RecordKind::Multimedia, 3, 4)},
  };
  return rows;
}

class ChainWitnessTest : public WitnessTest {
 protected:
  bool Build(ORV3& e) override { return BuildEveryChain(e); }
};

TEST_P(ChainWitnessTest, CheckFindsItAndRepairGivesEveryRecordBackWhole) {
  const Damage& damage = ChainDamages()[static_cast<std::size_t>(GetParam())];
  // The rows name the items the family is built with.
  for (const std::int32_t item : {damage.record, damage.value(Engine())})
    ASSERT_NE(I32(Engine(), RecordKind::Multimedia, item, 0), 0);
  ASSERT_EQ(I32(Engine(), RecordKind::Multimedia, damage.record, 0),
            I32(Engine(), RecordKind::Multimedia, damage.value(Engine()), 0));
  ExpectFoundAndMended(damage);
}

INSTANTIATE_TEST_SUITE_P(EachLink, ChainWitnessTest,
                         ::testing::Range(0, static_cast<int>(ChainDamages().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return killed::TestName(
                               ChainDamages()[static_cast<std::size_t>(info.param)].name);
                         });

// One field damaged where the other end of its link, the owner's head, the
// record's own owner field and the chain that holds it still tell where it
// belongs: the repair keeps what those intact witnesses say, never the
// damaged value, and a value that names no record is no reason to cut an
// intact link elsewhere. The family is every chain's, with individual 5
// married twice (marriages 3 and 4, the second of no wife).
std::function<std::int32_t(ORV3&)> PastTheLast(RecordKind kind, std::int32_t by) {
  return [=](ORV3& e) { return e.Records().Highest(kind) + by; };
}
std::function<std::int32_t(ORV3&)> Value(std::int32_t value) {
  return [=](ORV3&) { return value; };
}

const std::vector<Damage>& IntactEndDamages() {
  static const std::vector<Damage> rows = {
      // Marriage chains: marriage 3's husband's next link still names 4.
      {"first marriage set past the last marriage", RecordKind::Individual, 5, 218,
       PastTheLast(RecordKind::Marriage, 13)},
      {"first marriage set just past the last marriage", RecordKind::Individual, 5, 218,
       PastTheLast(RecordKind::Marriage, 1)},
      {"husband's next marriage set past the last marriage", RecordKind::Marriage, 3, 77,
       PastTheLast(RecordKind::Marriage, 13)},
      {"husband's next marriage set just past the last marriage", RecordKind::Marriage, 3, 77,
       PastTheLast(RecordKind::Marriage, 1)},
      // A birth citation led back onto a marriage's last citation (whose
      // next link is 0): the birth head and the marriage citation's next
      // link both say where it is. Individual 3's birth citation (5) and
      // marriage 3's citation (11) name one owner number; individual 5's
      // (2) and marriage 1's (3) two.
      {"birth citation's previous link onto a marriage's last citation", RecordKind::Citation, 5,
       119, LinkOf(RecordKind::Marriage, 3, 93)},
      {"birth citation's previous link onto another number's marriage citation",
       RecordKind::Citation, 2, 119, LinkOf(RecordKind::Marriage, 1, 93)},
      // A picture's owner kind set to another legal kind: its owner's chain
      // and its owner number agree.
      {"marriage's picture said to be an individual's", RecordKind::Multimedia, 3, 28,
       Value(db::kIndividual), 1},
      {"source's picture said to be a citation's", RecordKind::Multimedia, 5, 28,
       Value(db::kCitation), 1},
      {"citation's picture said to be a source's", RecordKind::Multimedia, 8, 28,
       Value(db::kSource), 1},
      {"individual's picture said to be a marriage's", RecordKind::Multimedia, 1, 28,
       Value(db::kMarriage), 1},
      // A picture chain that loops.
      {"last picture's next link set to itself", RecordKind::Multimedia, 2, 4, Value(2)},
      {"first picture's previous link set to itself", RecordKind::Multimedia, 1, 8, Value(1)},
      {"last picture's next link set to the first", RecordKind::Multimedia, 2, 4, Value(1)},
      {"marriage's last picture's next link set to itself", RecordKind::Multimedia, 4, 4,
       Value(4)},
      // A user event's owner number lost: its chain still holds it.
      {"last user event's owner set to 0", RecordKind::UserEvent, 3, 8, Zero()},
      {"last user event's owner made negative by its high byte", RecordKind::UserEvent, 3, 8,
       Value(static_cast<std::int32_t>(0x80000001U))},
      {"marriage's last user event's owner set to 0", RecordKind::UserEvent, 7, 8, Zero()},
  };
  return rows;
}

class IntactEndsTest : public WitnessTest {
 protected:
  bool Build(ORV3& e) override {
    if (!BuildEveryChain(e)) return false;
    CMarriageRecord second;
    second.husband = 5;
    second.marriage.date.year = 1899;
    return e.Calls().AddRecord(db::kMarriage, false, &second) == 4;
  }
};

TEST_P(IntactEndsTest, CheckFindsItAndRepairKeepsWhatTheIntactEndsSay) {
  ORV3& e = Engine();
  // The rows name the records the family is built with.
  ASSERT_EQ(I32(e, RecordKind::Individual, 5, 218), 3);
  ASSERT_EQ(I32(e, RecordKind::Marriage, 3, 77), 4);
  ASSERT_EQ(I32(e, RecordKind::Marriage, 4, 9), 0);
  for (const auto& [person, birth, marriage, citation] :
       {std::tuple{5, 2, 1, 3}, std::tuple{3, 5, 3, 11}}) {
    ASSERT_EQ(I32(e, RecordKind::Individual, person, 22 + 26), birth);
    ASSERT_EQ(I32(e, RecordKind::Citation, birth, 119), 0);
    ASSERT_EQ(I32(e, RecordKind::Marriage, marriage, 93), citation);
    ASSERT_EQ(I32(e, RecordKind::Citation, citation, 115), 0);
  }
  for (const auto& [item, owner] : {std::pair{1, 4}, {2, 4}, {3, 1}, {4, 1}, {5, 1}, {8, 1}})
    ASSERT_EQ(I32(e, RecordKind::Multimedia, item, 0), owner) << item;
  for (const auto& [event, owner] : {std::pair{3, 1}, {7, 1}})
    ASSERT_EQ(I32(e, RecordKind::UserEvent, event, 8), owner) << event;
  ExpectFoundAndMended(IntactEndDamages()[static_cast<std::size_t>(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(EachLink, IntactEndsTest,
                         ::testing::Range(0, static_cast<int>(IntactEndDamages().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return killed::TestName(
                               IntactEndDamages()[static_cast<std::size_t>(info.param)].name);
                         });

// Individual 3's death citation link moved onto his christening citations:
// his death citations head a chain no link reaches, and two of his links
// name one chain. Nothing tells which of the two was moved, but the lost
// chain goes back to one of them, never to user event 3 (another person's
// event of the number), and the report names both places.
TEST_F(ChainWitnessTest, AChainTwoLinksOfItsOwnerShareGoesBackToOneOfThem) {
  ORV3& e = Engine();
  constexpr int kDeath = 98 + 26, kChristening = 60 + 26;
  const std::int32_t death = I32(e, RecordKind::Individual, 3, kDeath);
  const std::int32_t christening = I32(e, RecordKind::Individual, 3, kChristening);
  ASSERT_GT(death, 0);
  ASSERT_GT(christening, 0);
  ASSERT_EQ((death ^ christening) & ~0xFF, 0) << "one damaged byte makes the one the other";
  ASSERT_EQ(e.Records().IsLive(RecordKind::UserEvent, 3), 1);
  const int eventCitation = orv::CitationHeadsOf(RecordKind::UserEvent).front().offset;
  ASSERT_EQ(I32(e, RecordKind::UserEvent, 3, eventCitation), 0);
  PokeBytes(e, RecordKind::Individual, 3, kDeath, christening, 4);
  EXPECT_GE(Check(1), 1u);
  const std::string text = ReadAll(report);
  EXPECT_EQ(I32(e, RecordKind::UserEvent, 3, eventCitation), 0) << text;
  const std::set<std::int32_t> heads = {I32(e, RecordKind::Individual, 3, kDeath),
                                        I32(e, RecordKind::Individual, 3, kChristening)};
  EXPECT_EQ(heads, (std::set<std::int32_t>{death, christening})) << text;
  EXPECT_NE(text.find("This was a choice: they may be the"), std::string::npos) << text;
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

}  // namespace
