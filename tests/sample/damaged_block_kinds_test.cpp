// A damaged type byte in a group's type map, together with a stray byte in
// the unused tail of its block (harmless alone), and two damaged type bytes
// at once, in the sample family and in a generated family of 60 people:
// one Check/Repair gives every block that reads back as one kind that kind,
// so every record and text comes back as it was, and a second check finds
// nothing. The same holds in a family of two block groups for each group's
// type bytes and type-map mark, and the user's next edits then hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DamagedFamilies.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "ORV3.h"
#include "ParamNames.h"
#include "StringStore.h"
#include "TestHelpers.h"
#include "TwoGroupFamily.h"

namespace {

// What a damaged type byte becomes.
enum class TypedAs {
  Free,         // 0: no block
  UnusedKind,   // a kind the file format does not use
  Descriptors,  // a kind the header counts but the engine never writes
  OtherKind,    // the next kind in use in the file
  Pairs,        // free, for every two kinds in use at once
};

struct BlockKindCase {
  std::string name;
  bool generated;  // the generated family, else the sample
  TypedAs to;
};

void PrintTo(const BlockKindCase& c, std::ostream* os) { *os << c.name; }

std::vector<BlockKindCase> BlockKindCases() {
  const std::pair<TypedAs, const char*> kinds[] = {{TypedAs::Free, "Free"},
                                                   {TypedAs::UnusedKind, "UnusedKind"},
                                                   {TypedAs::Descriptors, "Descriptors"},
                                                   {TypedAs::OtherKind, "OtherKind"},
                                                   {TypedAs::Pairs, "PairsFree"}};
  std::vector<BlockKindCase> out;
  for (const bool generated : {false, true})
    for (const auto& [to, name] : kinds)
      out.push_back({std::string(generated ? "Generated" : "Sample") + name, generated, to});
  return out;
}

// One kind of block in use: the last block of the kind (the one still being
// filled), and where in it the kind has written nothing yet.
struct KindBlock {
  int type;
  std::int64_t block;
  std::vector<int> unused;  // places in the block, from its start
};

class DamagedBlockKindTest : public ::testing::TestWithParam<BlockKindCase>,
                             protected DamagedFamilyFile {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(BuildFamily(file, GetParam().generated ? 60 : 0, error)) << error;
    clean = ReadAll(file);
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    expected = BlocksByType(clean);
    header = clean.substr(0, orv::kHeaderSize);
    ReadKindBlocks();
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
  void TearDown() override { DbCloseCurrent(); }

  void ReadKindBlocks() {
    ORV3& engine = *CurrentDatabase->engine;
    const orv::GroupIndex* group = engine.Blocks().Group(0);
    ASSERT_NE(group, nullptr);
    for (int t = 1; t <= orv::kMapTypes; ++t) {
      const int n = group->TypeCount(t);
      if (t == orv::kBlockFirst || t == orv::kBlockDBMap || n == 0) continue;
      const std::int64_t block = orv::BlockOffset(0, group->Position(t, n - 1));
      // Where the kind has written nothing: after the highest record, or
      // after the store's write position, when they lie in this block.
      // The slot right after the highest record is left alone: a byte
      // there reads as a record written before a crash.
      std::int64_t from = orv::kBlockSize;
      if (t == orv::kBlockNames || t == orv::kBlockOtherNames) {
        const orv::StoreFields& store = orv::StoreOfKind(t == orv::kBlockNames ? 0 : 4);
        // Two on from the write position: inside a next entry's links.
        from = engine.Blocks().Head().I32(store.nextField) + 2 - block;
      } else if (const orv::RecordLayout* layout = orv::LayoutOfBlockType(t)) {
        const std::int64_t last =
            engine.Records().LocateRecord(layout->kind, engine.Records().Highest(layout->kind));
        const std::int64_t slots = layout->perBlock * layout->size;
        from = last >= block && last < block + orv::kBlockSize
                   ? std::min(last - block + 2 * layout->size, slots)
                   : slots;
      }
      KindBlock kind{t, block, {}};
      // The first such byte, one halfway to the block's end, the last.
      for (const std::int64_t at : {from, (from + orv::kBlockSize) / 2,
                                    std::int64_t{orv::kBlockSize} - 1})
        if (at >= 0 && at < orv::kBlockSize &&
            std::find(kind.unused.begin(), kind.unused.end(), at) == kind.unused.end())
          kind.unused.push_back(static_cast<int>(at));
      kinds.push_back(kind);
    }
    ASSERT_GE(kinds.size(), 8u);
  }

  static std::size_t TypeByteOf(std::int64_t block) {
    return static_cast<std::size_t>(orv::FirstBlockOffset(0) +
                                    (block - orv::BlockOffset(0, 0)) / orv::kBlockSize);
  }

  // Writes bytes over the clean file, repairs it once and expects every
  // block back with its kind and its bytes (stray bytes aside), the header
  // as it was, a second check and a reopened file clean.
  void ExpectOneRepairRestores(const std::string& name,
                               const std::vector<std::pair<std::size_t, char>>& damage,
                               const std::vector<std::size_t>& stray) {
    SCOPED_TRACE(name);
    std::string bytes = clean;
    for (const auto& [at, b] : damage) bytes[at] = b;
    for (const std::size_t at : stray) bytes[at] = '\x5A';
    WriteAll(file, bytes);
    ASSERT_EQ(OpenGoingOn(), 1);
    EXPECT_GT(Check(0), 0u) << "the damage was not found";
    Check(1);
    ExpectRepairedTo(expected, stray, header);
  }

  std::string header;
  Blocks expected;
  std::vector<KindBlock> kinds;
};

TEST_P(DamagedBlockKindTest, OneRepairKeepsEveryBlockThatReadsAsItsKind) {
  const TypedAs to = GetParam().to;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const KindBlock& kind = kinds[i];
    const std::size_t typeByte = TypeByteOf(kind.block);
    if (to == TypedAs::Pairs) {
      // With every other kind after it, each with a stray byte where it
      // has written nothing.
      for (std::size_t j = i + 1; j < kinds.size(); ++j) {
        const KindBlock& other = kinds[j];
        std::vector<std::size_t> stray;
        for (const KindBlock* k : {&kind, &other})
          if (!k->unused.empty()) stray.push_back(static_cast<std::size_t>(k->block + k->unused[0]));
        ExpectOneRepairRestores(
            "types " + std::to_string(kind.type) + " and " + std::to_string(other.type) + " free",
            {{typeByte, '\0'}, {TypeByteOf(other.block), '\0'}}, stray);
      }
      continue;
    }
    const int typedAs = to == TypedAs::Free          ? 0
                        : to == TypedAs::UnusedKind  ? 16
                        : to == TypedAs::Descriptors ? orv::kBlockDescriptors
                                                     : kinds[(i + 1) % kinds.size()].type;
    const std::string name =
        "type " + std::to_string(kind.type) + " typed " + std::to_string(typedAs);
    ExpectOneRepairRestores(name, {{typeByte, static_cast<char>(typedAs)}}, {});
    for (const int unused : kind.unused) {
      const std::size_t at = static_cast<std::size_t>(kind.block + unused);
      // Alone the stray byte loses nothing. In a block of numbered records
      // or of a string store it is no record nor text: it is told as stray
      // bytes where none is, and one repair clears it; elsewhere it is
      // harmless.
      std::string bytes = clean;
      bytes[at] = '\x5A';
      WriteAll(file, bytes);
      ASSERT_EQ(OpenGoingOn(), 1);
      if (!ClearsUnusedSpace(kind.type)) {
        EXPECT_EQ(Check(0), 0u) << name << ", a stray byte alone at " << unused << "\n" << report;
        ASSERT_EQ(DbCloseCurrent(), 1);
      } else {
        EXPECT_EQ(Check(0), 1u) << name << ", a stray byte alone at " << unused << "\n" << report;
        EXPECT_TRUE(report.find(" lies after the last record (") != std::string::npos ||
                    report.find(" holds stray bytes after its last slot.") != std::string::npos ||
                    report.find(" holds stray bytes after its last entry (") != std::string::npos)
            << report;
        EXPECT_EQ(Check(1), 1u);
        EXPECT_EQ(Check(0), 0u) << report;
        ASSERT_EQ(DbCloseCurrent(), 1);
        EXPECT_TRUE(ReadAll(file).substr(orv::kBlocksOffset) == clean.substr(orv::kBlocksOffset))
            << "the stray byte was not cleared";
      }
      ExpectOneRepairRestores(name + ", a stray byte at " + std::to_string(unused),
                              {{typeByte, static_cast<char>(typedAs)}}, {at});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DamagedBlockKindTest, ::testing::ValuesIn(BlockKindCases()),
                         [](const auto& info) { return ParamName(info.param.name); });

// A family of two block groups (TwoGroupFamily.h), made once for the suite:
// each group's type bytes (of the full first group, the first and the last
// block of each kind) typed free, as a kind the format does not use, as the
// descriptors' kind and as the kind of the next walked block, and each
// group's type-map mark set to its bits changed by 0x5A, 0x74, 0, 0xFF and
// one less and one more. One Check/Repair gives every block back, and the
// user's next edits (a new person, a note on a person of each group) then
// check clean and read back without a group opened over the file.
struct TwoGroupRow {
  std::string name;
  std::size_t at;
  std::uint8_t value;
};

class TwoGroupBlockKindTest : public ::testing::Test, protected DamagedFamilyFile {
 protected:
  struct Made {
    std::string clean, header;
    Blocks expected;
    std::vector<TwoGroupRow> rows;
    std::int32_t later = 0;
  };
  static Made* made_;
  static void TearDownTestSuite() {
    delete made_;
    made_ = nullptr;
  }

  void SetUp() override {
    if (!made_) {
      auto made = std::make_unique<Made>();
      ASSERT_TRUE(two_groups::Build(file, made->later));
      made->clean = ReadAll(file);
      ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      ORV3& engine = *CurrentDatabase->engine;
      ASSERT_EQ(engine.Blocks().GroupCount(), 2);
      made->expected = BlocksByType(made->clean);
      made->header = made->clean.substr(0, orv::kHeaderSize);
      for (int g = 0; g < 2; ++g) {
        const orv::GroupIndex* group = engine.Blocks().Group(g);
        ASSERT_NE(group, nullptr);
        const std::string of = "group " + std::to_string(g);
        const auto first = static_cast<std::size_t>(orv::FirstBlockOffset(g));
        for (const int v : {orv::kBlockFirst ^ 0x5A, 0x74, 0x00, 0xFF, orv::kBlockFirst - 1,
                            orv::kBlockFirst + 1})
          made->rows.push_back({of + " mark set to " + std::to_string(v), first,
                                static_cast<std::uint8_t>(v)});
        const std::vector<int> positions = two_groups::WalkedPositions(*group);
        for (std::size_t i = 0; i < positions.size(); ++i) {
          const int type = group->TypeAt(positions[i]);
          int next = type;
          for (std::size_t j = 1; j < positions.size() && next == type; ++j)
            next = group->TypeAt(positions[(i + j) % positions.size()]);
          for (const int v : {0, 16, int{orv::kBlockDescriptors}, next})
            if (v != type)
              made->rows.push_back({of + " position " + std::to_string(positions[i]) + " (type " +
                                        std::to_string(type) + ") typed " + std::to_string(v),
                                    first + static_cast<std::size_t>(positions[i]),
                                    static_cast<std::uint8_t>(v)});
        }
      }
      ASSERT_EQ(DbCloseCurrent(), 1);
      made_ = made.release();
    }
    clean = made_->clean;
  }
  void TearDown() override { DbCloseCurrent(); }

  // Opens the file as a user who answers OK to every question.
  int OpenGoingOnAll() {
    for (int i = 0; i < 4; ++i) boxes.QueueAnswer(plat::kIdOk);
    const int opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
    boxes.DropAnswers();
    return opened;
  }

  void Walk(const std::vector<TwoGroupRow>& rows) {
    ASSERT_FALSE(rows.empty());
    const Made& m = *made_;
    for (const TwoGroupRow& row : rows) {
      SCOPED_TRACE(row.name);
      std::string bytes = m.clean;
      bytes[row.at] = static_cast<char>(row.value);
      WriteAll(file, bytes);
      ASSERT_EQ(OpenGoingOnAll(), 1);
      EXPECT_GT(Check(0), 0u) << "the damage was not found";
      Check(1);
      ExpectRepairedTo(m.expected, {}, m.header);
      if (HasFatalFailure()) return;
      // The user's next edits on the repaired family.
      boxes.Clear();
      ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      CIndividualRecord person;
      person.surname = "Probe";
      person.givenNames[0] = "Newcomer";
      const std::int32_t added = DbAddRecord(db::kIndividual, 0, &person);
      EXPECT_GT(added, m.later);
      for (const std::int32_t r : {std::int32_t{1}, m.later})
        EXPECT_GT(DbSetNotes(r, "Written after the repair.", 0, 0, db::kIndividual), 0) << r;
      EXPECT_EQ(CurrentDatabase->engine->Blocks().GroupCount(), 2);
      EXPECT_EQ(Check(0), 0u) << report;
      ASSERT_EQ(DbCloseCurrent(), 1);
      boxes.Clear();
      ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
      CIndividualRecord back;
      EXPECT_EQ(DbGetIndividualRecord(added, back, 10), 1);
      EXPECT_EQ(back.surname, "Probe");
      for (const std::int32_t r : {std::int32_t{1}, m.later})
        EXPECT_EQ(DbGetNotes(r, 0, db::kIndividual, 0, 1, 0), "Written after the repair.") << r;
      ASSERT_EQ(DbCloseCurrent(), 1);
    }
  }
};

TwoGroupBlockKindTest::Made* TwoGroupBlockKindTest::made_ = nullptr;

// Each group's mark with its bits changed and its first walked type byte
// typed free (each row takes seconds: the file is 64 MB).
TEST_F(TwoGroupBlockKindTest, EachGroupsMarkAndFirstTypeByte) {
  std::vector<TwoGroupRow> rows;
  for (const TwoGroupRow& row : made_->rows) {
    const bool mark = row.value == (orv::kBlockFirst ^ 0x5A) && row.name.find(" mark ") != std::string::npos;
    const bool firstFree = row.value == 0 && row.name.find(" position ") != std::string::npos &&
                           !rows.empty() && rows.back().name.find(" mark ") != std::string::npos;
    if (mark || firstFree) rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 4u);
  Walk(rows);
}

// Every row, in shards that run side by side.
constexpr int kTwoGroupShards = 4;
class WholeByteWalkTwoGroupBlockKinds : public TwoGroupBlockKindTest,
                                        public ::testing::WithParamInterface<int> {};

TEST_P(WholeByteWalkTwoGroupBlockKinds, EveryGroupsMarkAndTypeBytes) {
  std::vector<TwoGroupRow> rows;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < made_->rows.size();
       i += kTwoGroupShards)
    rows.push_back(made_->rows[i]);
  Walk(rows);
  std::printf("%zu rows of %zu\n", rows.size(), made_->rows.size());
}
INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkTwoGroupBlockKinds,
                         ::testing::Range(0, kTwoGroupShards));

}  // namespace
