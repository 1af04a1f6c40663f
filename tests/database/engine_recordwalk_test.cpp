// The walk of every stored record of a kind in number order
// (RecordStore::ForEachStored), which reads blocks near each other in the
// file as one run: each record is handed once, in order, with the bytes a
// read of it alone gives, however the blocks of its kind lie between those
// of other kinds; and the tree judgement built on it still finds a damaged
// link wherever the record lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RecordTrees.h"

using orv::RecordKind;

namespace {

class RecordWalkTest : public EngineTest {
 protected:
  // Individuals numbered in groups, each group followed by marriages that
  // take the blocks between: some groups close to the next, some far.
  void MakeSpreadFamily() {
    engine->Blocks().BeginBatch();
    const int gaps[] = {0, 3, 40, 1, 400, 0, 90, 2000, 5, 0};
    std::int32_t person = 0;
    for (const int marriages : gaps) {
      for (int i = 0; i < 37; ++i) {
        ++person;
        ASSERT_EQ(engine->Records().NewRecord(
                      RecordKind::Individual, false,
                      [&](std::int32_t r, std::uint8_t* rec) {
                        orv::PutI32(rec + orv::IndividualRec::kCreatedOffset, 1700000000 + r);
                      }),
                  person);
        ASSERT_EQ(engine->Trees().InsertInTree(RecordKind::Individual, person), 1);
      }
      for (int m = 0; m < marriages; ++m)
        ASSERT_GT(engine->Records().NewRecord(RecordKind::Marriage, false), 0);
    }
    ASSERT_TRUE(engine->Blocks().EndBatch());
    people = person;
  }

  std::int32_t people = 0;
};

TEST_F(RecordWalkTest, EveryRecordOnceInOrderWithItsOwnBytes) {
  MakeSpreadFamily();
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "reopened" : "as written");
    if (reopened) {
      ASSERT_EQ(Reopen(), 1);
    }
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::Marriage}) {
      std::vector<std::int32_t> seen;
      std::vector<std::string> wrong;
      const std::size_t size = orv::LayoutOf(kind).size;
      engine->Records().ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* rec) {
        seen.push_back(r);
        std::vector<std::uint8_t> alone(size);
        if (!rec || engine->Records().ReadRaw(kind, r, alone.data()) != 1 ||
            !std::equal(alone.begin(), alone.end(), rec))
          wrong.push_back(std::to_string(r));
      });
      const std::int32_t highest = engine->Records().Highest(kind);
      ASSERT_GT(highest, 300);
      ASSERT_EQ(seen.size(), static_cast<std::size_t>(highest));
      for (std::int32_t r = 1; r <= highest; ++r)
        ASSERT_EQ(seen[static_cast<std::size_t>(r - 1)], r);
      EXPECT_TRUE(wrong.empty()) << wrong.size() << " records differ, the first " << wrong[0];
    }
  }
}

// A parent link damaged on the file, in the first or last record of a block,
// of a run, or of a block far from the others, leaves the tree not whole.
TEST_F(RecordWalkTest, ADamagedLinkIsFoundWhereverItsRecordLies) {
  MakeSpreadFamily();
  ASSERT_EQ(Reopen(), 1);
  ASSERT_TRUE(engine->Trees().TreeIsWhole(RecordKind::Individual));
  const std::int32_t perBlock = orv::LayoutOf(RecordKind::Individual).perBlock;
  const std::int32_t picks[] = {1, perBlock, perBlock + 1, 37, 38, 150, 185, 186, 300, people};
  for (const std::int32_t r : picks) {
    SCOPED_TRACE(r);
    const std::int64_t link = engine->Records().LocateRecord(RecordKind::Individual, r) + 250;
    const std::int32_t parent = FileI32(link);
    PokeFile(link, I32Bytes(parent == 0 ? people : 0));
    ASSERT_EQ(Reopen(), 1);
    EXPECT_FALSE(engine->Trees().TreeIsWhole(RecordKind::Individual));
    PokeFile(link, I32Bytes(parent));
    ASSERT_EQ(Reopen(), 1);
    EXPECT_TRUE(engine->Trees().TreeIsWhole(RecordKind::Individual));
  }
}

// The same judgement made a stretch at a time (RecordTrees::WholeJudgement,
// the reading ahead's): whatever the stretch, every record is read once and
// the tree judged as the whole walk judges it, and no step reads more than
// the whole blocks its stretch asks for (one at the least).
TEST_F(RecordWalkTest, TheJudgementInStepsReadsEachRecordOnceAndNoMoreThanAStretch) {
  MakeSpreadFamily();
  const std::int32_t perBlock = orv::LayoutOf(RecordKind::Individual).perBlock;
  const std::int64_t link = engine->Records().LocateRecord(RecordKind::Individual, 186) + 250;
  const std::int32_t parent = FileI32(link);
  for (const bool damaged : {false, true}) {
    PokeFile(link, I32Bytes(damaged ? (parent == 0 ? people : 0) : parent));
    ASSERT_EQ(Reopen(), 1);
    for (const std::int64_t stretch :
         {std::int64_t{1}, std::int64_t{perBlock} - 1, std::int64_t{perBlock},
          std::int64_t{3} * perBlock + 5, std::int64_t{100000}}) {
      SCOPED_TRACE(std::string(damaged ? "damaged" : "whole") + ", a stretch of " +
                   std::to_string(stretch));
      std::int64_t inStep = 0, mostInStep = 0, read = 0;
      RecordTrees::WholeJudgement judgement(engine->Trees(), RecordKind::Individual,
                                            [&](std::int32_t, const std::uint8_t*) { ++inStep; });
      int steps = 0;
      for (bool judged = false; !judged; ++steps) {
        ASSERT_LT(steps, 10000);
        inStep = 0;
        judged = judgement.Step(stretch);
        mostInStep = std::max(mostInStep, inStep);
        read += inStep;
      }
      EXPECT_EQ(judgement.Whole(), !damaged);
      EXPECT_EQ(read, people);
      EXPECT_LE(mostInStep, std::max<std::int64_t>(perBlock, stretch / perBlock * perBlock));
      EXPECT_GT(steps, stretch < people ? 1 : 0);
    }
  }
}

}  // namespace
