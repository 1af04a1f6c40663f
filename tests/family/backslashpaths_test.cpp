// A family file whose folder or name holds a backslash, an ordinary letter
// of a file name on this system: records are added, read back after
// reopening, and every companion file lies beside the family file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "RecordAccess.h"
#include "TempDir.h"

namespace fs = std::filesystem;

TEST(BackslashPaths, FamilyFilesTakeTheirPathByteForByte) {
  const char* const names[] = {"x\\y.orv", "a\\b/Släkt\\Åsa.orv", "back\\slash\\", "c\\d/e.f\\g"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped{&boxes};
    TempDir dir;
    const std::string path = dir.File(name);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord person;
    person.surname = "Berg";
    person.givenNames[0] = "Åsa";
    const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
    EXPECT_GT(rin, 0);
    DbCloseCurrent();
    ASSERT_EQ(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord back;
    EXPECT_EQ(family::Read(back, rin), 1);
    EXPECT_EQ(back.surname, "Berg");
    DbCloseCurrent();
    // Nothing was made outside the family file's own folder.
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(entry.path().parent_path(), fs::path(path).parent_path()) << entry.path();
    }
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  }
}
