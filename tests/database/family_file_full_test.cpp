// A family file whose next block lies past what a text can be named by
// (2 GiB): a change that needs a new name, place or other text is refused
// whole, told with the box that says the file is full and what to do, and
// takes no block; a change the file can still name (texts it holds, a note,
// whose blocks are named by number) is made. Check finds the file sound
// afterwards, and reads a write position past the limit as the place it
// names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "FullFamily.h"
#include "EventTypeRecord.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "ORV3.h"
#include "StringIds.h"
#include "StringStore.h"
#include "StringTable.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

namespace {

// The bytes of the file that its records and texts lie in: the header, the
// first group's used blocks and the last group's type map, with the file's
// length. The note a clean close leaves (its time) is the one change a
// session that changed nothing may make.
std::string LiveBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  const std::string types = full_family::ReadRange(path, orv::FirstBlockOffset(0), orv::kBlockSize);
  const auto used = static_cast<int>(types.find_last_not_of('\0')) + 1;
  std::string all = full_family::ReadRange(path, 0, orv::BlockOffset(0, used));
  if (all.size() < static_cast<std::size_t>(orv::kMirrorOffset)) return {};
  std::fill_n(all.begin() + orv::kCleanClosePlace, orv::kCleanCloseSize, '\0');
  return std::to_string(st.st_size) + "|" + all + "|" +
         full_family::ReadRange(path, orv::FirstBlockOffset(full_family::kLastGroup), orv::kBlockSize);
}

// The new family of the fixture replaced by the full one, open.
class FamilyFileFullTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_EQ(DbCloseCurrent(), 1);
    std::remove(file.c_str());
    ASSERT_TRUE(full_family::Build(file));
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
  }
  int FullBoxes() const {
    int n = 0;
    for (const auto& call : boxes.Calls())
      n += call.text == res::LoadString(res::kIdsChangeNotMadeFileFull);
    return n;
  }

  const std::string& file = family;
  std::string reportPath = dir.File("checkfix.rpt");
};

struct Change {
  const char* what;
  // Makes the change through the calls; true when they said it was made.
  std::function<bool()> make;
  // Whether the file can name all it needs (it is made), or not (refused).
  bool nameable;
  // Whether what the change stored reads back (made) or is as before.
  std::function<bool()> readsBack;
};

CIndividualRecord Read(std::int32_t rin) {
  CIndividualRecord person;
  EXPECT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
  return person;
}

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"Add Individual with new names",
       [] {
         CIndividualRecord person;
         person.surname = "Neuname";
         person.givenNames[0] = "Gustav";
         person.sex = 'M';
         return DbAddRecord(db::kIndividual, 0, &person) > 0;
       },
       false,
       [] { return DbGetRecordCount(db::kIndividual) == 4; }},
      {"an edit that changes a place",
       [] {
         CIndividualRecord person = Read(2);
         person.birth.place[0] = full_family::Cp("Nyby socken");
         return DbUpdateRecord(2, db::kIndividual, &person) == 1;
       },
       false,
       [] { return Read(2).birth.place[0] == full_family::Cp("Nyby socken"); }},
      {"a picture with a new file name",
       [] {
         auto picture = std::make_unique<CMultimediaItem>();
         picture->fileName = full_family::Cp("Bilder/Örjan på bryggan.jpg");
         picture->kind = CMultimediaItem::kPhoto;
         return DbSaveMultimediaChain(2, picture.get(), db::kIndividual) == 1;
       },
       false,
       [] { return DbGetMultimediaHead(2, db::kIndividual) > 0; }},
      {"Add Individual with names the file holds",
       [] {
         CIndividualRecord person = full_family::Person(0);
         person.givenNames[0] = full_family::Cp("Märta");
         return DbAddRecord(db::kIndividual, 0, &person) == 4;
       },
       true,
       [] {
         return Read(4).givenNames[0] == full_family::Cp("Märta") &&
                Read(4).surname == full_family::Cp("Släkt");
       }},
      {"a long note",
       [] {
         std::string note;
         while (note.size() < 3 * orv::kBlockSize) note += full_family::Cp("Örjan skrev om gården och folket. ");
         return DbSetNotes(3, note, 0, 0, db::kIndividual) > 0;
       },
       true,
       [] {
         return DbGetNotes(3, 0, db::kIndividual, 0, 1, 0).rfind(full_family::Cp("Örjan skrev"), 0) == 0;
       }},
      {"Add Family with a new marriage place",
       [] {
         CMarriageRecord family;
         family.husband = 2;
         family.marriage.place[0] = full_family::Cp("Nyby kyrka");
         return DbAddRecord(db::kMarriage, 0, &family) > 0;
       },
       false,
       [] { return DbGetRecordCount(db::kMarriage) > 0; }},
      {"a new event type",
       [] {
         CEventTypeRecord type;
         type.SetTitle(full_family::Cp("Flytt till Amerika"));
         type.ownerKind = db::kOwnerIndividual;
         return DbAddRecord(db::kEventType, 0, &type) > 0;
       },
       false,
       [] {
         std::vector<CEventTypeRecord> types;
         DbGetRecord(0, db::kEventTypeList, &types);
         return std::any_of(types.begin(), types.end(), [](const CEventTypeRecord& t) {
           return t.title == full_family::Cp("Flytt till Amerika");
         });
       }},
  };
  return changes;
}

TEST_F(FamilyFileFullTest, AChangeNeedingATextPastTheLimitIsRefusedWholeAndTold) {
  ASSERT_EQ(CurrentDatabase->engine->Blocks().NextBlockOffset(),
            orv::BlockOffset(full_family::kLastGroup, full_family::kNextPosition));
  // The refused changes first: each leaves the file as the one before found it.
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    const std::string before = LiveBytes(file);
    const int refusedBefore = DbFileFullRefusals();
    boxes.Clear();
    const bool made = change.make();
    EXPECT_EQ(made, change.nameable);
    EXPECT_EQ(change.readsBack(), change.nameable);
    EXPECT_EQ(FullBoxes(), change.nameable ? 0 : 1);
    // One refused change counts once, however many of its texts had no room.
    EXPECT_EQ(DbFileFullRefusals() - refusedBefore, change.nameable ? 0 : 1);
    // Nothing of a refused change is kept, and no block was taken for it.
    if (!change.nameable) {
      EXPECT_EQ(LiveBytes(file), before);
    }
  }
}

TEST_F(FamilyFileFullTest, EveryRefusedChangeIsToldAndLeavesNothingForCheck) {
  // What Check finds in the family as built: only the positions the raised
  // allocation point skipped.
  std::string built;
  const unsigned long found = checkruns::Reported(file, reportPath, 0, built);
  EXPECT_EQ(found, 1u) << built;
  // The same change twice, then the others: each refusal has its box.
  const std::vector<int> order = {0, 0, 1, 2};
  for (const int i : order) EXPECT_FALSE(Changes()[static_cast<std::size_t>(i)].make());
  EXPECT_EQ(FullBoxes(), static_cast<int>(order.size()));
  // What the file can still name is made after the refusals.
  EXPECT_TRUE(Changes()[3].make());
  EXPECT_TRUE(Changes()[4].make());
  ASSERT_EQ(DbCloseCurrent(), 1);
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_TRUE(Changes()[3].readsBack());
  EXPECT_TRUE(Changes()[4].readsBack());
  for (int rin = 1; rin <= DbGetRecordCount(db::kIndividual); ++rin)
    EXPECT_FALSE(Read(rin).surname.empty()) << rin;
  // The refused changes and those made leave nothing more for Check.
  std::string report;
  EXPECT_EQ(checkruns::Reported(file, reportPath, 0, report), found) << report;
}

TEST_F(FamilyFileFullTest, CheckNamesAStoreBlockPastTheLimitWithoutANumberBelowZero) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  // A file an older program wrote on past the limit: the last group's last
  // position took a note block, a new group a names block with a text, and
  // the header's write position and block end of the names name places in
  // it, which read below zero as signed numbers.
  const int g = full_family::kLastGroup + 1;
  const std::int64_t block = orv::BlockOffset(g, 1);
  std::string head = full_family::ReadRange(file, 0, orv::kHeadTailOffset + orv::kHeadTailSize);
  std::string mirror = full_family::ReadRange(file, orv::kMirrorOffset, orv::kMirrorSize);
  auto* h = reinterpret_cast<std::uint8_t*>(head.data());
  const std::int64_t mapAt = orv::BlockNumberOffset(orv::GetI32(h + orv::kHeadDBMapBlock));
  std::string map = full_family::ReadRange(file, mapAt, orv::kBlockSize);
  auto* m = reinterpret_cast<std::uint8_t*>(map.data());
  const auto raise = [&](int group, int type) {
    const int at = orv::DBMap::CountOffset(group, type);
    orv::PutI16(m + at, static_cast<std::int16_t>(orv::GetI16(m + at) + 1));
    auto* mm = reinterpret_cast<std::uint8_t*>(mirror.data()) +
               orv::DBMap::MirrorOffset(group, type) - orv::kMirrorOffset;
    orv::PutI16(mm, static_cast<std::int16_t>(orv::GetI16(mm) + 1));
  };
  raise(full_family::kLastGroup, orv::kBlockNotes);
  raise(g, orv::kBlockNames);
  orv::PutI32(h + orv::kHeadNoteBlocks, orv::GetI32(h + orv::kHeadNoteBlocks) + 1);
  orv::PutI32(h + orv::kHeadNameBlocks, orv::GetI32(h + orv::kHeadNameBlocks) + 1);
  orv::PutI32(h + orv::kHeadGroups, g + 1);
  orv::PutI32(h + orv::kHeadUsedPositions, 2);
  const std::string text = "Gustav";
  orv::PutI32(h + orv::kHeadNameNext,
              static_cast<std::int32_t>(static_cast<std::uint32_t>(block + orv::kEntryText + 7)));
  orv::PutI32(h + orv::kHeadNameBlockEnd,
              static_cast<std::int32_t>(static_cast<std::uint32_t>(block + orv::kBlockSize)));
  std::string first(orv::kBlockSize, '\0');
  first[0] = static_cast<char>(orv::kBlockFirst);
  first[1] = static_cast<char>(orv::kBlockNames);
  std::string entry(orv::kBlockSize, '\0');
  entry.replace(orv::kEntryText, text.size(), text);
  entry[orv::kEntryKind] = 0;
  const std::string noteType(1, static_cast<char>(orv::kBlockNotes));
  ASSERT_TRUE(full_family::WriteRange(file, 0, head));
  ASSERT_TRUE(full_family::WriteRange(file, orv::kMirrorOffset, mirror));
  ASSERT_TRUE(full_family::WriteRange(file, mapAt, map));
  ASSERT_TRUE(full_family::WriteRange(
      file, orv::FirstBlockOffset(full_family::kLastGroup) + full_family::kNextPosition, noteType));
  ASSERT_TRUE(full_family::WriteRange(
      file, orv::BlockOffset(full_family::kLastGroup, full_family::kNextPosition),
      std::string(orv::kBlockSize, '\0')));
  ASSERT_TRUE(full_family::WriteRange(file, orv::FirstBlockOffset(g), first));
  ASSERT_TRUE(full_family::WriteRange(file, block, entry));
  std::string report;
  EXPECT_GT(checkruns::OnClosedFile(file, reportPath, false, report), 0u);
  EXPECT_NE(report.find("The names block at " + std::to_string(block) +
                        " lies past the last place the family file can name (2147483647)"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("18446744"), std::string::npos) << report;
  // A new text in such a file is refused as in any full one.
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  boxes.Clear();
  EXPECT_FALSE(Changes()[0].make());
  EXPECT_EQ(FullBoxes(), 1);
}

}  // namespace
