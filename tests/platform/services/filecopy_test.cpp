/*
 * Checks the texts of file error messages and the copying of files, on success and on failure.
 * Error codes carry a side: positive for the source, negative for the target, and the message
 * functions drop the sign when they print. The copy tests compare whole contents and count the
 * folder's entries, so a damaged old file or a forgotten work file shows. A full disk is imitated
 * by lowering the process's file size limit around a single copy.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FakePorts.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "StringIds.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // The i / 251 term shifts the sequence as it goes on, so blocks differ: byte 0 is 0 and byte
  // 32768 is 130. A round copied twice or out of order would therefore show.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

int CountFiles(const std::string& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    // Counts subfolders as well as files, but does not look inside them.
    ++n;
  }
  return n;
}

// CopyFileRaw while writes past 40000 bytes fail as on a full disk.
int CopyOntoAFullDisk(const std::string& source, const std::string& target, ReplaceSync sync) {
  // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the write
  // fail with an error that the copy can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit keeps its value, so an unprivileged process can
  // raise the soft one again.
  small.rlim_cur = 40000;
  // A positive code here cannot be mistaken for the -kFileDiskFull the callers expect, so a limit
  // that was not set fails the test.
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return plat::kFileGeneric;
  // The limit covers every file the process writes, so the result is kept and the old limit
  // restored before anything else runs.
  const int error = CopyFileRaw(source, target, false, sync);
  ::setrlimit(RLIMIT_FSIZE, &old);
  return error;
}

}  // namespace

TEST(FileMessages, FormatterFillsInsertsThenPlaceholdersOnce) {
  EXPECT_EQ(FormatInsertsAndArgs("Unexpected error in %s\nwhile trying to open %s:\n\n%d - %1",
                                 {"Access is denied to file"}, {"/a/b.orv", "Temp File", "5"}),
            "Unexpected error in /a/b.orv\nwhile trying to open Temp File:\n\n5 - Access is "
            "denied to file");
  // Inserted texts are not read again: a '%s' in a name stays.
  EXPECT_EQ(FormatInsertsAndArgs("%1 in %s (%d%%)", {"100%s"}, {"/x/50%d.orv", "7"}),
            "100%s in /x/50%d.orv (7%)");
  // "%1!lu!" takes the insert "3" and its format is skipped; "%2" has no insert and becomes empty;
  // "%-5ld" takes "9" without padding it to five.
  EXPECT_EQ(FormatInsertsAndArgs("%1!lu! of %2, %-5ld %.2s", {"3"}, {"9", "ab"}), "3 of , 9 ab");
  // A placeholder without an argument becomes empty, while an unknown letter and a lone '%' at the
  // end stay as they are.
  EXPECT_EQ(FormatInsertsAndArgs("%s %s %q 100%", {}, {"one"}), "one  %q 100%");
}

TEST(FileMessages, ErrorTextsOfEveryCause) {
  struct Case {
    int cause;
    const char* text;
  } cases[] = {
      {0, "File Error:"},
      {2, "file could not be located"},
      {3, "All or part of path for file was invalid"},
      {-5, "Access is denied to file"},
      {10, "Hardware input/output error"},
      {11, "Sharing violation"},
      {12, "Attempted to lock a region that was already locked"},
      {13, "Disk full"},
      {14, "End of file reached"},
      {15, "Unspecified"},
      {-99, "Unspecified"},
  };
  // The sign does not change the text: -5 reads as access denied. Codes without a text of their
  // own, such as -99, give "Unspecified".
  for (const auto& c : cases) EXPECT_EQ(GetFileErrorText(c.cause), c.text) << c.cause;
}

TEST(FileMessages, StopBoxesAndNothingForNoError) {
  plat::FakeMessageBox box;
  plat::ScopedMessageBox scoped(&box);
  ShowFileError(0, "/a.orv", "Temp File");
  ShowFileActionError(0, res::kIdsFileCopyAction, "/a.orv");
  EXPECT_TRUE(box.Calls().empty());

  // A target-side code: the message shows 13, without the minus.
  ShowFileError(-13, "/tmp/~KorDUPMR.TMP", "Temp File");
  ShowFileActionError(14, res::kIdsReadingFile, "/home/anna/smith.orv");
  ASSERT_EQ(box.Calls().size(), 2u);
  EXPECT_EQ(
      box.Calls()[0].text,
      "Unexpected error in /tmp/~KorDUPMR.TMP\nwhile trying to open Temp File:\n\n13 - Disk full");
  EXPECT_EQ(box.Calls()[1].text,
            "Unexpected error while attempting a Reading file.\nError occurred in file: "
            "/home/anna/smith.orv\n\n14 - End of file reached");
  for (const auto& call : box.Calls()) EXPECT_EQ(call.flags & plat::kMbIconMask, plat::kMbIconStop);
}

TEST(FileCopy, CopiesReplacesAndAppends) {
  TempDir dir;
  const std::string data = Pattern(100000);  // several rounds of 32768
  WriteAll(dir.File("src.orv"), data);
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.File("new.orv"), false), 0);
  EXPECT_EQ(ReadAll(dir.File("new.orv")), data);

  // Twice the length of the source, so a tail of old bytes would be left if the target were not
  // cut to size.
  WriteAll(dir.File("old.orv"), std::string(200000, 'o'));  // longer than the copy
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.File("old.orv"), false), 0);
  EXPECT_EQ(ReadAll(dir.File("old.orv")), data);

  WriteAll(dir.File("log.txt"), "head;");
  WriteAll(dir.File("tail.txt"), "tail");
  EXPECT_EQ(CopyFileRaw(dir.File("tail.txt"), dir.File("log.txt"), true), 0);
  EXPECT_EQ(ReadAll(dir.File("log.txt")), "head;tail");
  // The five are src.orv, new.orv, old.orv, log.txt and tail.txt.
  EXPECT_EQ(CountFiles(dir.Path()), 5);  // no work file left behind
}

TEST(FileCopy, FailuresCarryTheirSideAndLeaveFilesAlone) {
  TempDir dir;
  WriteAll(dir.File("src.orv"), "family");
  EXPECT_EQ(CopyFileRaw(dir.File("missing.orv"), dir.File("t.orv"), false), plat::kFileNotFound);
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.File("no/such/t.orv"), false),
            -plat::kFileNotFound);
  // Appending needs an existing target; it does not create one.
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.File("missing.log"), true), -plat::kFileNotFound);
  // Onto itself: refused, and the file keeps its contents.
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.File("src.orv"), false),
            -plat::kFileSharingViolation);
  // The extra "./" makes the two paths differ as text, so comparing strings would not catch that
  // both name one file.
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.File("./src.orv"), true),
            -plat::kFileSharingViolation);
  EXPECT_EQ(ReadAll(dir.File("src.orv")), "family");
  EXPECT_EQ(CopyFileRaw(dir.File("src.orv"), dir.Path(), false), -plat::kFileAccessDenied);

  plat::FakeMessageBox box;
  plat::ScopedMessageBox scoped(&box);
  EXPECT_EQ(CopyFileWithMessage(dir.File("src.orv"), dir.File("ok.orv"), false), 0);
  EXPECT_TRUE(box.Calls().empty());
  EXPECT_EQ(CopyFileWithMessage(dir.File("missing.orv"), dir.File("t.orv"), false), 2);
  EXPECT_EQ(CopyFileWithMessage(dir.File("src.orv"), dir.File("no/t.orv"), false), -2);
  ASSERT_EQ(box.Calls().size(), 2u);
  // The box names the file on the failing side: the source for the code 2 here, the target for the
  // -2 below.
  EXPECT_EQ(box.Calls()[0].text,
            "Unexpected error while attempting a file copy.\nError occurred "
            "in file: " +
                dir.File("missing.orv") + "\n\n2 - file could not be located");
  EXPECT_NE(box.Calls()[1].text.find(dir.File("no/t.orv")), std::string::npos);
}

TEST(FileCopy, AFailedReplaceKeepsTheOldTarget) {
  TempDir dir;
  WriteAll(dir.File("src.orv"), Pattern(100000));
  WriteAll(dir.File("target.orv"), "the user's old file");
  // The source has 100000 bytes and the limit is 40000, so the copy breaks partway. The old target
  // must still be whole, and a count of 2 shows that no partial work file remains.
  EXPECT_EQ(CopyOntoAFullDisk(dir.File("src.orv"), dir.File("target.orv"), ReplaceSync::kNow),
            -plat::kFileDiskFull);
  EXPECT_EQ(ReadAll(dir.File("target.orv")), "the user's old file");
  EXPECT_EQ(CountFiles(dir.Path()), 2);
}

// Into a folder of new files the copy goes straight under its name: an
// earlier copy of the same name is overwritten, and a copy cut short is not
// left behind.
TEST(FileCopy, ACopyIntoANewFolderIsWrittenStraightAndAFailedOneDeleted) {
  TempDir dir;
  const std::string data = Pattern(100000);
  WriteAll(dir.File("src.jpg"), data);
  WriteAll(dir.File("old.jpg"), std::string(200000, 'o'));
  EXPECT_EQ(
      CopyFileRaw(dir.File("src.jpg"), dir.File("new.jpg"), false, ReplaceSync::kIntoNewFolder), 0);
  EXPECT_EQ(ReadAll(dir.File("new.jpg")), data);
  EXPECT_EQ(
      CopyFileRaw(dir.File("src.jpg"), dir.File("old.jpg"), false, ReplaceSync::kIntoNewFolder), 0);
  EXPECT_EQ(ReadAll(dir.File("old.jpg")), data);
  EXPECT_EQ(CountFiles(dir.Path()), 3);
  // Opening the target for a straight overwrite would empty the source before it was read, so the
  // same-file check matters in this mode too.
  EXPECT_EQ(
      CopyFileRaw(dir.File("src.jpg"), dir.File("src.jpg"), false, ReplaceSync::kIntoNewFolder),
      -plat::kFileSharingViolation);
  EXPECT_EQ(ReadAll(dir.File("src.jpg")), data);

  EXPECT_EQ(
      CopyOntoAFullDisk(dir.File("src.jpg"), dir.File("cut.jpg"), ReplaceSync::kIntoNewFolder),
      -plat::kFileDiskFull);
  EXPECT_FALSE(std::filesystem::exists(dir.File("cut.jpg")));
  EXPECT_EQ(CountFiles(dir.Path()), 3);
}

TEST(FileCopy, CopyDataCountsAndStops) {
  TempDir dir;
  const std::string data = Pattern(70000);
  WriteAll(dir.File("src"), data);
  plat::FileHandle in, out;
  ASSERT_EQ(in.Open(dir.File("src"), plat::FileHandle::Access::ReadOnly), 0);
  ASSERT_EQ(out.Create(dir.File("dst")), 0);
  long long copied = -1;
  EXPECT_EQ(CopyFileData(out, in, 40000, &copied), 0);
  EXPECT_EQ(copied, 40000);
  // Both handles go on from where the first call left them, and -1 means up to the end. The count
  // is per call: 70000 - 40000 = 30000, not a running total.
  EXPECT_EQ(CopyFileData(out, in, -1, &copied), 0);  // the rest
  EXPECT_EQ(copied, 30000);
  out.Close();
  EXPECT_EQ(ReadAll(dir.File("dst")), data);

  // Writing into a file open for reading only fails on the target side.
  plat::FileHandle readOnly;
  ASSERT_EQ(readOnly.Open(dir.File("dst"), plat::FileHandle::Access::ReadOnly), 0);
  // The copies above left in at its end. Without the rewind there would be nothing to write, and
  // the read-only target would not be put to the test.
  ASSERT_TRUE(in.Seek(0));
  int error = CopyFileData(readOnly, in, -1, &copied);
  EXPECT_LT(error, 0);
  EXPECT_EQ(copied, 0);
}
