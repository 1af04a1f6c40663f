// What the user does next after opening a damaged family file: the open's
// question leaves the file alone unless the user chooses to go on, and a
// names-store position that damage moved back into stored names is taken
// past them, so that the next Add or rename writes no name over another.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "OpenFamilyFixture.h"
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

}  // namespace
