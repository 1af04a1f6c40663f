// One program writes a family file at a time: while another process holds
// the file, this one neither opens it for writing, nor empties, replaces or
// deletes it, and the holder's records survive; a process that dies lets go
// of the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Backup.h"
#include "Clock.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileHandle.h"
#include "FileSystem.h"
#include "IndividualRecord.h"
#include "OpenFamilyFiles.h"
#include "OtherProcess.h"
#include "ReplaceFile.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

std::int32_t AddPerson(const std::string& surname) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = "Ann";
  person.sex = 'F';
  return DbAddRecord(db::kIndividual, 0, &person);
}

std::string SurnameOf(std::int32_t rin) {
  CIndividualRecord person;
  return DbGetIndividualRecord(rin, person, 10) == 1 ? person.surname : "(none)";
}

class FamilyFileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetFixedTime(LocalTimeOf(2002, 3, 4, 5, 6));
    ASSERT_EQ(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(AddPerson("First"), 1);
    DbCloseCurrent();
  }
  void TearDown() override {
    DbCloseCurrent();
    plat::SetFixedTime(0);
  }

  // The other process opens the family file as this program does and adds
  // a person; when let go, it adds another and closes the file.
  OtherProcess Writer() {
    return OtherProcess(
        [this] {
          return DbOpen(family, CFamilyDatabase::kCurrentFormat) == 1 &&
                 CurrentDatabase->ReadOnly() == 0 && AddPerson("Second") == 2;
        },
        [] { return AddPerson("Third") == 3 && DbCloseCurrent() == 1; });
  }

  TempDir dir;
  std::string family = dir.File("family.orv");
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
};

}  // namespace

TEST_F(FamilyFileLockTest, AFileAnotherProgramWritesIsNeitherOpenedNorReplaced) {
  // A backup of the file as it is now, and another family file.
  ASSERT_EQ(backup::CompressToBackup(family, dir.File("family.bak")), backup::kBackupOk);
  const std::string other = dir.File("other.orv");
  ASSERT_EQ(DbCreate(other, CFamilyDatabase::kCurrentFormat), 1);

  OtherProcess writer = Writer();
  ASSERT_TRUE(writer.Holding());
  const std::string held = ReadAll(family);

  EXPECT_EQ(DbCheckWriteAccess(family), 1);
  EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 0);
  EXPECT_EQ(CurrentDatabase->engine, nullptr);
  EXPECT_EQ(DbCreate(family, CFamilyDatabase::kCurrentFormat), 0);
  EXPECT_EQ(backup::RestoreFromBackup(dir.File("family.bak"), family),
            backup::kRestoreHeld);
  EXPECT_EQ(CopyFileRaw(other, family, false), -plat::kFileSharingViolation);
  EXPECT_EQ(DbDeleteFamilyFile(family), 0);
  EXPECT_TRUE(shell.trashed.empty());
  EXPECT_EQ(ReadAll(family), held);

  // The holder goes on writing, and everything it wrote is there.
  ASSERT_TRUE(writer.Release());
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(CurrentDatabase->ReadOnly(), 0);
  EXPECT_EQ(DbGetActiveRecordCount(db::kIndividual), 3);
  EXPECT_EQ(SurnameOf(2), "Second");
  EXPECT_EQ(SurnameOf(3), "Third");
  DbCloseCurrent();

  // Let go, the file may be replaced again.
  EXPECT_EQ(backup::RestoreFromBackup(dir.File("family.bak"), family), backup::kRestoreOk);
}

// Every whole-file writer asks the lock as Restore does: an export, a
// report, a backup or a web site aimed at a family file another program has
// open leaves it as it was, and the save dialogs say why.
TEST_F(FamilyFileLockTest, NoWholeFileWriterReplacesAFileAnotherProgramHolds) {
  const std::string other = dir.File("other.orv");
  ASSERT_EQ(DbCreate(other, CFamilyDatabase::kCurrentFormat), 1);
  // A writer that began before the other program opened the file.
  CWholeFileWriter early;
  ASSERT_EQ(early.Open(family), plat::kFileOk);
  ASSERT_TRUE(early.Write("0 HEAD\n"));

  OtherProcess writer = Writer();
  ASSERT_TRUE(writer.Holding());
  const std::string held = ReadAll(family);
  EXPECT_EQ(early.Commit(), plat::kFileSharingViolation);
  CWholeFileWriter late;
  EXPECT_EQ(late.Open(family), plat::kFileSharingViolation);
  EXPECT_EQ(ReplaceFileContents(family,
                                [](plat::FileHandle& f) { return f.Write("0 HEAD\n", 7) == 7; }),
            plat::kFileSharingViolation);
  EXPECT_NE(backup::CompressToBackup(other, family), backup::kBackupOk);
  // A web site's folder that holds it is not replaced either.
  EXPECT_EQ(plat::HeldFileUnder(dir.Path()), family);
  EXPECT_EQ(ReadAll(family), held);
  EXPECT_TRUE(boxes.Calls().empty());
  // The save dialogs refuse it with the words of Save As.
  EXPECT_TRUE(plat::RefuseHeldFile(family));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text,
            res::FormatString(res::kIdsSaveAsHeld, {plat::PathText(family)}));
  EXPECT_FALSE(plat::RefuseHeldFile(other));
  EXPECT_EQ(boxes.Calls().size(), 1u);

  // Let go, it may be written again.
  ASSERT_TRUE(writer.Release());
  EXPECT_EQ(plat::HeldFileUnder(dir.Path()), "");
  CWholeFileWriter after;
  ASSERT_EQ(after.Open(family), plat::kFileOk);
  ASSERT_TRUE(after.Write("0 HEAD\n"));
  EXPECT_EQ(after.Commit(), plat::kFileOk);
  EXPECT_EQ(ReadAll(family), "0 HEAD\n");
}

TEST_F(FamilyFileLockTest, AFileThisProgramWritesIsHeldAgainstAnother) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  // The second process opens through an object of its own: the one it
  // took over from this process shares this process's open of the file.
  OtherProcess second(
      [this] {
        CFamilyDatabase other;
        return other.Open(family, CFamilyDatabase::kCurrentFormat) == 0 && !other.engine;
      },
      [] { return true; });
  EXPECT_TRUE(second.Holding()) << "a second process opened the file";
  EXPECT_TRUE(second.Release());
  EXPECT_EQ(AddPerson("Mine"), 2);
}

TEST_F(FamilyFileLockTest, AFileAnotherProgramReadsIsOfferedReadOnly) {
  OtherProcess reader = ReaderOf(family);
  ASSERT_TRUE(reader.Holding());
  EXPECT_EQ(DbCheckWriteAccess(family), 2);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(CurrentDatabase->ReadOnly(), 3);
  EXPECT_EQ(SurnameOf(1), "First");
  DbCloseCurrent();
  EXPECT_TRUE(reader.Release());
}

TEST_F(FamilyFileLockTest, AProgramKilledWhileWritingLetsGoOfTheFile) {
  OtherProcess writer = Writer();
  ASSERT_TRUE(writer.Holding());
  EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 0);
  writer.Kill();
  EXPECT_EQ(DbCheckWriteAccess(family), 1);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(CurrentDatabase->ReadOnly(), 0);
  EXPECT_EQ(SurnameOf(2), "Second");
}
