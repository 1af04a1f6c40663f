// What the user does next after opening a damaged family file: the open's
// question leaves the file alone unless the user chooses to go on, and a
// names-store position that damage moved back into stored names is taken
// past them, so that the next Add or rename writes no name over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CustomEventTable.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "Records.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

class DistrustedOpenTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    const std::pair<const char*, const char*> names[] = {
        // Code page 1252 text, as the screens hand it over.
        {"J\xE4" "rberg", "Signe"}, {"Holm", "Gunnar"}, {"Szab\xF3", "G\xE1" "bor"},
        {"Lund", "Erik"},         {"Berg", "Karin"},  {"Nystr\xF6m", "Ola"},
    };
    for (const auto& [surname, given] : names) {
      CIndividualRecord person;
      person.surname = surname;
      person.givenNames[0] = given;
      const std::int32_t rin = DbAddRecord(db::kIndividual, 0, &person);
      ASSERT_GT(rin, 0);
      people.emplace_back(rin, std::string(surname) + ", " + given);
    }
    DbCloseCurrent();
    clean = ReadAll(family);
  }
  static std::string NameOf(std::int32_t rin) {
    CIndividualRecord read;
    if (DbGetIndividualRecord(rin, read, 11) != 1) return "?";
    return read.surname + ", " + read.givenNames[0];
  }
  std::int32_t I32(std::int64_t at) const {
    return orv::GetI32(reinterpret_cast<const std::uint8_t*>(clean.data()) + at);
  }

  std::vector<std::pair<std::int32_t, std::string>> people;
  std::string clean;
};

// The position of the next name (bytes 54-57 of the header) moved back: into
// the middle of a name, to the start of one, to the start of the block, and
// into the bytes before the store. The next Add and a rename keep every
// other name, at once and after the file is opened again.
TEST_F(DistrustedOpenTest, NamesPositionMovedBackWritesOverNoName) {
  const std::int32_t next = I32(orv::kHeadNameNext);
  const std::int32_t blockStart =
      next - static_cast<std::int32_t>((next - orv::kBlocksOffset) % orv::kBlockSize);
  ASSERT_GT(next - blockStart, 60) << "the names must fill part of their block";
  const std::pair<const char*, std::int32_t> cases[] = {
      {"into a name", next - 7},
      {"to the low byte's 0", next & ~0xFF},
      {"to the start of the block", blockStart},
      {"before the block", blockStart - 100},
  };
  for (const auto& [what, moved] : cases) {
    SCOPED_TRACE(what);
    std::string damaged = clean;
    orv::PutI32(reinterpret_cast<std::uint8_t*>(damaged.data()) + orv::kHeadNameNext, moved);
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord newcomer;
    newcomer.surname = "Probe";
    newcomer.givenNames[0] = "Newcomer";
    const std::int32_t added = DbAddRecord(db::kIndividual, 0, &newcomer);
    ASSERT_GT(added, 0);
    CIndividualRecord renamed;
    ASSERT_EQ(DbGetIndividualRecord(people[3].first, renamed, 11), 1);
    renamed.givenNames[0] = "Eriksson";
    ASSERT_EQ(DbUpdateRecord(people[3].first, db::kIndividual, &renamed), 1);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as edited" : "opened again");
      for (std::size_t i = 0; i < people.size(); ++i) {
        if (i != 3) {
          EXPECT_EQ(NameOf(people[i].first), people[i].second);
        }
      }
      EXPECT_EQ(NameOf(people[3].first), "Lund, Eriksson");
      EXPECT_EQ(NameOf(added), "Probe, Newcomer");
      DbCloseCurrent();
      if (pass == 0) {
        ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      }
    }
  }
}

// An open and a close with no change by the user leave a family the open
// distrusts as it was, byte for byte and with no file left beside it: what
// the open reads through the damage is never written back, and the default
// event types a family lacks, the creation stamps and the header's counts
// held to the blocks wait for a family that is trusted. Each row damages
// one type byte of a kind's first block (freed, moved to another kind, no
// kind's) or one header count. The same family undamaged gets the default
// event types at its open.
TEST_F(DistrustedOpenTest, AnOpenAndACloseWriteNothingIntoAFamilyTheOpenDistrusts) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ORV3& engine = *CurrentDatabase->engine;
  ASSERT_GT(
      DbSetNotes(people[0].first, "Notes that fill a block of their own.", 0, 0, db::kIndividual),
      0);
  ASSERT_GT(DbSetRelation(people[1].first, people[4].first, db::kRelHusband, 0), 0);
  CEventTypeRecord own;
  own.SetTitle("Emigration to Sweden");
  ASSERT_GT(DbAddRecord(db::kEventType, 0, &own), 0);
  // The type byte of the block that holds a file offset.
  const auto typeByteAt = [](std::int64_t at) {
    return orv::FirstBlockOffset(0) + (at - orv::BlockOffset(0, 0)) / orv::kBlockSize;
  };
  const auto typeByteOf = [&](orv::RecordKind kind) {
    return typeByteAt(engine.Records().LocateRecord(kind, 1));
  };
  // Bytes set in the family, each at its offset.
  using Patches = std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>>;
  const std::vector<std::pair<const char*, Patches>> rows = {
      {"an individual extension block freed", {{typeByteOf(orv::RecordKind::IndividualExt), {0}}}},
      {"an event type block moved to the notes",
       {{typeByteOf(orv::RecordKind::EventType), {orv::kBlockNotes}}}},
      {"a note block of no kind", {{typeByteOf(orv::RecordKind::NoteBlock), {0xFF}}}},
      {"a marriage block moved to the individual extensions",
       {{typeByteOf(orv::RecordKind::Marriage), {orv::kBlockIndividualExt}}}},
      {"the other names' block freed",
       {{typeByteAt(engine.Blocks().Head().I32(orv::kHeadOtherNameNext) - 1), {0}}}},
      {"the highest individual past the blocks", {{orv::kHeadHighestIndividual, {0xA0, 0x86, 1}}}},
      {"an individual without a creation stamp, an extension block freed",
       {{engine.Records().LocateRecord(orv::RecordKind::Individual, 1) +
             orv::IndividualRec::kCreatedOffset,
         {0, 0, 0, 0}},
        {typeByteOf(orv::RecordKind::IndividualExt), {0}}}},
  };
  DbCloseCurrent();
  const std::string made = ReadAll(family);
  const auto filesBeside = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      names.insert(entry.path().filename().string());
    return names;
  };
  LoadCustomEventTable();
  ASSERT_GT(CustomEventTable().GetSize(), 0);
  for (const auto& [what, patches] : rows) {
    SCOPED_TRACE(what);
    std::string damaged = made;
    for (const auto& [at, bytes] : patches)
      damaged.replace(static_cast<std::size_t>(at), bytes.size(),
                      reinterpret_cast<const char*>(bytes.data()), bytes.size());
    WriteAll(family, damaged);
    const std::set<std::string> before = filesBeside();
    ASSERT_EQ(OpenGoingOn(damaged), 1);
    EXPECT_FALSE(boxes.Calls().empty()) << "the open does not distrust the family";
    (void)DbAddMissingEventTypes();
    DbCloseCurrent();
    const std::string after = ReadAll(family);
    const auto differs = std::mismatch(damaged.begin(), damaged.end(), after.begin(), after.end());
    EXPECT_EQ(after.size(), damaged.size());
    EXPECT_TRUE(differs.first == damaged.end())
        << "first changed byte at " << (differs.first - damaged.begin());
    EXPECT_EQ(filesBeside(), before);
  }
  WriteAll(family, made);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(CurrentDatabase->engine->Records().GetRecordCount(db::kEventType),
            CustomEventTable().GetSize() + 1);
  DbCloseCurrent();
  FreeCustomEventTable();
}

}  // namespace
