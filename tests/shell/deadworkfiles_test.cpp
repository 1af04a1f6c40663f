// The work files a killed run left (Backup and Restore work files, a
// Restore's or a backup's temporary file beside its target, a conversion's
// family file under its temporary name) go at the next start, and only
// those: files of other names and the ones a running program holds stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeadWorkFiles.h"
#include "FileHandle.h"
#include "ReplaceFile.h"
#include "ScopedTempFolder.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

namespace fs = std::filesystem;

class DeadWorkFilesTest : public ::testing::Test {
 protected:
  static void Make(const std::string& path) { WriteAll(path, "left by a killed run"); }

  TempDir dir;
  std::string temp = dir.File("tmp");
  std::string family = dir.File("family");
  bool made = fs::create_directories(temp) && fs::create_directories(family);
  ScopedTempFolder scopedTemp{temp};
};

TEST_F(DeadWorkFilesTest, TheDeadOnesOfItsOwnNamesGoAndNothingElse) {
  ASSERT_TRUE(made);
  const std::vector<std::string> dead = {
      temp + "/orv0A1B2.TMP",          // a Backup's or Restore's work file
      family + "/orvFFFFF.TMP",        // a Restore's family file beside its target
      family + "/bak00010.TMP",        // a backup volume beside its chosen name
      family + "/~conv-Smith.orv",     // a conversion's new family file
      family + "/~conv-Smith.orx",     // and its companions
      family + "/~conv-Smith.ora",
  };
  const std::vector<std::string> kept = {
      family + "/Smith.orv",   family + "/Smith.orx",   family + "/orv0A1B.TMP",
      family + "/orvG0000.TMP", family + "/orv00000.tmp", family + "/~conv-Smith.txt",
      family + "/conv-Smith.orv", temp + "/bak00010.TMP", temp + "/~conv-Jones.orv",
  };
  for (const std::string& path : dead) Make(path);
  for (const std::string& path : kept) Make(path);

  // A running program's work files are held: a Restore's, and a
  // conversion's family file.
  plat::FileHandle restoring;
  const std::string held = CreateHeldTemp(restoring, temp, "orv");
  ASSERT_FALSE(held.empty());
  Make(family + "/~conv-Open.orv");
  plat::FileHandle converting;
  ASSERT_EQ(converting.Open(family + "/~conv-Open.orv", plat::FileHandle::Access::ReadWrite),
            plat::kFileOk);
  ASSERT_TRUE(converting.Lock(true));

  // The same folder twice, and an empty one (no family file open), change nothing.
  EXPECT_EQ(shell::RemoveDeadWorkFiles({family, "", family}), 4);
  for (const std::string& path : dead) EXPECT_FALSE(fs::exists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(family + "/~conv-Open.orv"));

  // Once its program is gone, a held file is dead too.
  restoring.Close();
  converting.Close();
  EXPECT_EQ(shell::RemoveDeadWorkFiles({family}), 2);
  EXPECT_FALSE(fs::exists(held));
  EXPECT_FALSE(fs::exists(family + "/~conv-Open.orv"));
}

}  // namespace
