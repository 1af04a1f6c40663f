// Replacing a file through a temporary file in its folder: a failed write
// leaves the old file whole and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "FileHandle.h"
#include "OtherProcess.h"
#include "ReplaceFile.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ReplaceFile, ReplacesOnlyWhenTheWriteCompletes) {
  TempDir dir;
  const std::string target = dir.File("layout.lyt");
  WriteAll(target, "old contents");
  ::chmod(target.c_str(), 0640);

  // A write that fails halfway leaves the old file and no temporary file.
  const int cause = ReplaceFileContents(
      target, [](plat::FileHandle& file) { return file.WriteAt(0, "new", 3) && false; });
  EXPECT_NE(cause, 0);
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"layout.lyt"});

  // A complete write replaces it and keeps its permission bits.
  ASSERT_EQ(
      ReplaceFileContents(target, [](plat::FileHandle& file) { return file.WriteAt(0, "new", 3); }),
      0);
  EXPECT_EQ(ReadAll(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"layout.lyt"});

  // A new file is created the same way.
  ASSERT_EQ(ReplaceFileContents(dir.File("new.fld"),
                                [](plat::FileHandle& file) { return file.WriteAt(0, "x", 1); }),
            0);
  EXPECT_EQ(ReadAll(dir.File("new.fld")), "x");
}

TEST(ReplaceFile, MissingFolderGivesTheCause) {
  TempDir dir;
  EXPECT_EQ(ReplaceFileContents(dir.File("none/file.lyt"), [](plat::FileHandle&) { return true; }),
            plat::kFileNotFound);
}

// A writer killed in the middle leaves its temporary file; the next write
// of a file beside it deletes that one, but neither the temporary file a
// running writer holds nor a file that only looks like one.
TEST(ReplaceFile, DeadTemporaryFilesGoAndHeldOnesStay) {
  TempDir dir;
  const std::string target = dir.File("layout.lyt");
  WriteAll(target, "old contents");
  const pid_t killed = fork();
  if (killed == 0) {
    CWholeFileWriter writer;
    if (writer.Open(target) == 0 && writer.Write("half of it")) _exit(9);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  const std::vector<std::string> left = FilesIn(dir.Path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(ReadAll(target), "old contents");

  std::string held;
  plat::FileHandle heldFile;
  OtherProcess running([&] { return !CreateHeldTemp(heldFile, dir.Path(), "layout.lyt").empty(); },
                       [] { return true; });
  ASSERT_TRUE(running.Holding());
  for (const std::string& name : FilesIn(dir.Path()))
    if (name != "layout.lyt" && std::find(left.begin(), left.end(), name) == left.end())
      held = name;
  ASSERT_FALSE(held.empty());
  for (const char* lookalike : {"lay1234.TMP", "lay12345.tmp", "layG2345.TMP", "lyt12345.TMP"})
    WriteAll(dir.File(lookalike), "not ours");

  CWholeFileWriter writer;
  ASSERT_EQ(writer.Open(target), 0);
  ASSERT_TRUE(writer.Write("new contents"));
  ASSERT_EQ(writer.Commit(), 0);
  EXPECT_EQ(ReadAll(target), "new contents");
  std::vector<std::string> expected = {"lay1234.TMP", "lay12345.tmp", "layG2345.TMP",
                                       "layout.lyt", "lyt12345.TMP", held};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(dir.Path()), expected);
  EXPECT_TRUE(running.Release());
  // Once its program is gone, the next start deletes it too.
  EXPECT_EQ(RemoveDeadTemps(dir.Path(), "layout.lyt"), 1);
  EXPECT_FALSE(fs::exists(dir.File(held)));
}

// A streamed file that meets a failed write is not put in place, and a
// writer dropped without its commit leaves nothing.
TEST(ReplaceFile, AStreamPutsItsFileInPlaceOnlyWhole) {
  TempDir dir;
  const std::string target = dir.File("list.txt");
  WriteAll(target, "old contents");
  {
    CWholeFileWriter writer;
    ASSERT_EQ(writer.Open(target), 0);
    ASSERT_TRUE(writer.Write("part"));
  }
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"list.txt"});

  CWholeFileWriter writer;
  ASSERT_EQ(writer.Open(target), 0);
  ASSERT_TRUE(writer.Write("part"));
  writer.File().Close();  // every later write fails
  EXPECT_FALSE(writer.Write("more"));
  EXPECT_TRUE(writer.Failed());
  EXPECT_NE(writer.Commit(), 0);
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"list.txt"});
}

// A file the user may not write is not replaced, even in a folder where a
// new file can be made; a file of that folder the user may write is.
TEST(ReplaceFile, AFileTheUserMayNotWriteStays) {
  TempDir dir;
  const std::string locked = dir.File("locked.ged");
  const std::string open = dir.File("open.ged");
  WriteAll(locked, "kept");
  WriteAll(open, "older");
  ::chmod(dir.Path().c_str(), 0777);
  ::chmod(locked.c_str(), 0444);
  ::chmod(open.c_str(), 0666);
  AsUnprivilegedUser user;
  if (!user.Active()) GTEST_SKIP() << "no unprivileged user to run as";
  CWholeFileWriter writer;
  EXPECT_EQ(writer.Open(locked), plat::kFileAccessDenied);
  EXPECT_EQ(ReplaceFileContents(locked, [](plat::FileHandle& file) {
              return file.WriteAt(0, "new", 3);
            }),
            plat::kFileAccessDenied);
  EXPECT_EQ(ReplaceFileContents(open, [](plat::FileHandle& file) {
              return file.WriteAt(0, "new", 3);
            }),
            0);
  EXPECT_EQ(ReadAll(locked), "kept");
  EXPECT_EQ(ReadAll(open), "new");
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"locked.ged", "open.ged"}));
}

// A target that is a symbolic link, in each of its shapes, for both ways of
// writing a whole file: the file the last link names is replaced (or made,
// when the link names none yet), the links stay, and no temporary file is
// left in either folder. Links in a circle are refused and stay.
TEST(ReplaceFile, ThroughASymbolicLinkTheFileItNamesIsReplacedAndTheLinkStays) {
  struct Shape {
    const char* name;
    // Makes the link at dir/out/list.txt; the path of the file it names
    // ("" for a circle).
    std::string (*make)(const std::string& dir);
  };
  const Shape kShapes[] = {
      {"absolute",
       [](const std::string& d) {
         fs::create_symlink(d + "synced/list.txt", d + "out/list.txt");
         return d + "synced/list.txt";
       }},
      {"relative",
       [](const std::string& d) {
         fs::create_symlink("../synced/list.txt", d + "out/list.txt");
         return d + "synced/list.txt";
       }},
      {"a link to a link in its own folder",
       [](const std::string& d) {
         fs::remove(d + "synced/list.txt");
         fs::create_symlink("real.txt", d + "synced/list.txt");
         fs::create_symlink(d + "synced/list.txt", d + "out/list.txt");
         return d + "synced/real.txt";
       }},
      {"naming no file yet",
       [](const std::string& d) {
         fs::remove(d + "synced/list.txt");
         fs::create_symlink(d + "synced/list.txt", d + "out/list.txt");
         return d + "synced/list.txt";
       }},
      {"in a circle",
       [](const std::string& d) {
         fs::create_symlink(d + "out/list.txt", d + "synced/loop.txt");
         fs::create_symlink(d + "synced/loop.txt", d + "out/list.txt");
         return std::string();
       }},
  };
  const std::function<int(const std::string&)> kWriters[] = {
      [](const std::string& path) {
        return ReplaceFileContents(path, [](plat::FileHandle& f) { return f.WriteAt(0, "new", 3); });
      },
      [](const std::string& path) {
        CWholeFileWriter writer;
        if (const int cause = writer.Open(path); cause != 0) return cause;
        return writer.Write("new") ? writer.Commit() : writer.Cause();
      },
  };
  for (const Shape& shape : kShapes)
    for (std::size_t w = 0; w < std::size(kWriters); ++w) {
      SCOPED_TRACE(std::string(shape.name) + (w == 0 ? ", replaced" : ", streamed"));
      TempDir dir;
      fs::create_directory(dir.File("out"));
      fs::create_directory(dir.File("synced"));
      WriteAll(dir.File("synced/list.txt"), "old contents");
      WriteAll(dir.File("synced/real.txt"), "old contents");
      const std::string named = shape.make(dir.Path());
      const std::string link = dir.File("out/list.txt");
      const std::string linked = fs::read_symlink(link).string();
      std::vector<std::string> synced = FilesIn(dir.File("synced"));
      if (!named.empty() && !fs::exists(named)) {
        synced.push_back(fs::path(named).filename().string());
        std::sort(synced.begin(), synced.end());
      }
      const int cause = kWriters[w](link);
      ASSERT_TRUE(fs::is_symlink(link)) << "the link was replaced";
      EXPECT_EQ(fs::read_symlink(link).string(), linked);
      if (named.empty()) {
        EXPECT_NE(cause, 0);
      } else {
        EXPECT_EQ(cause, 0);
        EXPECT_EQ(ReadAll(named), "new");
      }
      EXPECT_EQ(FilesIn(dir.File("out")), std::vector<std::string>{"list.txt"});
      EXPECT_EQ(FilesIn(dir.File("synced")), synced) << "a temporary file is left";
    }
}

}  // namespace
