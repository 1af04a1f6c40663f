// Bytes in record slots that no record uses (after the highest number of
// their kind) are no record, whatever they hold: a check reports them, one
// repair clears them and says so, the next check finds nothing, no record
// is made up and every record of the family is as it was. One damaged byte
// at each field of the first unused slot, a damaged sector and a block of
// garbage of each kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

const RecordKind kDamagedKinds[] = {RecordKind::Individual, RecordKind::Marriage,
                                    RecordKind::FamilyLink, RecordKind::Citation,
                                    RecordKind::NoteBlock};
const RecordKind kAllKinds[] = {RecordKind::Individual, RecordKind::Marriage,
                                RecordKind::NoteBlock,  RecordKind::FamilyLink,
                                RecordKind::Citation,   RecordKind::Source,
                                RecordKind::Repository, RecordKind::UserEvent,
                                RecordKind::EventType,  RecordKind::Contact,
                                RecordKind::Multimedia};

class CheckRepairUnusedSlotsTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(Engine()));
    for (const RecordKind kind : kAllKinds) highest.push_back(Engine().Records().Highest(kind));
    records = Records();
    ASSERT_EQ(DbClose(), 1);
    clean = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }

  // Every record up to the highest number of each kind, as stored.
  std::vector<std::vector<std::uint8_t>> Records() {
    std::vector<std::vector<std::uint8_t>> out;
    for (const RecordKind kind : kAllKinds)
      for (std::int32_t r = 1; r <= Engine().Records().Highest(kind); ++r) {
        std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
        Engine().Records().ReadRaw(kind, r, bytes.data());
        out.push_back(std::move(bytes));
      }
    return out;
  }
  unsigned long Check(int repair) {
    CDatabaseChecker checker(family, reportPath, *CurrentDatabase, repair);
    EXPECT_EQ(checker.Run(), 1);
    checker.Finish();
    report = ReadAll(reportPath);
    return checker.ProblemCount();
  }
  // Writes bytes over the closed clean file at their offsets and opens it.
  void Patch(std::int64_t at, const std::string& bytes) {
    ASSERT_EQ(DbCloseCurrent(), 1);
    std::string file = clean;
    file.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
    WriteAll(family, file);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // The damage is found by a check and a repair alike, mended by at most
  // repairs repairs, and leaves the family's records and numbers as they
  // were; the file ends up as clean as before the damage.
  void ExpectClearedAndNothingMadeUp(const std::string& what, int repairs) {
    SCOPED_TRACE(what);
    const unsigned long found = Check(0);
    EXPECT_GT(found, 0u) << "not found";
    const std::string checkReport = report;
    EXPECT_EQ(Check(1), found) << "check:\n" << checkReport << "\nrepair:\n" << report;
    for (int n = 1; n < repairs && Check(0) != 0; ++n) Check(1);
    EXPECT_EQ(Check(0), 0u) << report;
    for (std::size_t k = 0; k < std::size(kAllKinds); ++k)
      EXPECT_EQ(Engine().Records().Highest(kAllKinds[k]), highest[k]) << "kind " << k;
    EXPECT_TRUE(Records() == records) << "a record changed";
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string after = ReadAll(family);
    EXPECT_TRUE(after.size() == clean.size() && after.substr(orv::kBlocksOffset) ==
                                                    clean.substr(orv::kBlocksOffset))
        << "the blocks differ from the family's before the damage";
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // File offset of the first slot after the highest number of a kind.
  std::int64_t FirstUnused(RecordKind kind) {
    return Engine().Records().LocateRecord(kind, Engine().Records().Highest(kind) + 1);
  }
  static std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
  }

  std::vector<std::int32_t> highest;
  std::vector<std::vector<std::uint8_t>> records;
  std::string clean, report;
  std::string reportPath = dir.File("checkfix.rpt");
};

// One byte in each 4-byte word of the first unused slot of each kind (so in
// every field), at each place of the word in turn, and every byte of the
// first word, where the kinds keep their status; three values in turn.
TEST_F(CheckRepairUnusedSlotsTest, ADamagedByteInTheFirstUnusedSlotIsCleared) {
  const std::uint8_t values[] = {116, 1, 0xff};
  for (const RecordKind kind : kDamagedKinds) {
    const std::int64_t slot = FirstUnused(kind);
    ASSERT_GE(slot, 0) << "kind " << static_cast<int>(kind);
    const int size = orv::LayoutOf(kind).size;
    for (int offset = 0; offset < size; ++offset) {
      const int word = offset / 4;
      if (word > 0 && offset % 4 != word % 4) continue;
      const std::uint8_t value = values[word % 3];
      Patch(slot + offset, std::string(1, static_cast<char>(value)));
      ExpectClearedAndNothingMadeUp(std::string(orv::LayoutOf(kind).name) + " byte " +
                                        std::to_string(offset) + " = " + std::to_string(value),
                                    1);
      if (HasFailure()) return;
    }
  }
}

// A sector of garbage over the unused slots of each kind's block, and a
// whole block of garbage allocated to each kind after its records.
TEST_F(CheckRepairUnusedSlotsTest, GarbageInUnusedSlotsAndBlocksIsCleared) {
  for (const RecordKind kind : kDamagedKinds) {
    const orv::RecordLayout& layout = orv::LayoutOf(kind);
    const std::int64_t slot = FirstUnused(kind);
    ASSERT_GE(slot, 0);
    // The sector: from the first 512-byte boundary after the slot, within
    // the slots of its block.
    const std::int64_t block =
        orv::kBlocksOffset + (slot - orv::kBlocksOffset) / orv::kBlockSize * orv::kBlockSize;
    const std::int64_t slotsEnd = block + std::int64_t{layout.perBlock} * layout.size;
    const std::int64_t sector = (slot + 511) / 512 * 512;
    const std::int64_t length = std::min<std::int64_t>(512, slotsEnd - sector);
    if (length > 0) {
      Patch(sector, Garbage(static_cast<std::size_t>(length), 7 + static_cast<unsigned>(kind)));
      ExpectClearedAndNothingMadeUp(std::string(layout.name) + " sector", 2);
      if (HasFailure()) return;
    }
  }
  const std::string original = clean;
  for (const RecordKind kind : kDamagedKinds) {
    const orv::RecordLayout& layout = orv::LayoutOf(kind);
    // A second block of the kind, made as a new record there would make it.
    const std::int32_t inFirst = layout.perBlock;
    ASSERT_EQ(DbCloseCurrent(), 1);
    WriteAll(family, original);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(Engine().Blocks().EnsureRecordBlocks(inFirst + 1, layout.blockType, layout.perBlock),
              1);
    const std::int64_t second = Engine().Records().LocateRecord(kind, inFirst + 1);
    ASSERT_GE(second, 0);
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string grown = ReadAll(family);
    std::string damaged = grown;
    damaged.replace(static_cast<std::size_t>(second), orv::kBlockSize,
                    Garbage(orv::kBlockSize, 100 + static_cast<unsigned>(kind)));
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    clean = grown;
    ExpectClearedAndNothingMadeUp(std::string(layout.name) + " block", 2);
    if (HasFailure()) return;
  }
}

}  // namespace
