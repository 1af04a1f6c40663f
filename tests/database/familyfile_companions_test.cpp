// No whole-file writer replaces a file of the family the program has open:
// each companion of a current-format family (the repository index's name
// among them), and each data file of an old family, whether that family is
// the one open or the source a conversion reads. The old family's open
// still keeps its own family.ini.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "OldFamilyWriter.h"
#include "OpenFamilyFiles.h"
#include "OpenFamilyFixture.h"
#include "Orv2Converter.h"
#include "PrivateProfile.h"
#include "ReplaceFile.h"
#include "TestHelpers.h"

namespace fs = std::filesystem;

namespace {

std::string StateOf(const std::string& path) {
  return fs::exists(path) ? ReadAll(path) : std::string("(none)");
}

// A writer aimed at path is refused, and path is as it was.
void ExpectRefused(const std::string& path) {
  SCOPED_TRACE(path);
  const std::string before = StateOf(path);
  CWholeFileWriter writer;
  EXPECT_NE(writer.Open(path), 0) << "not refused";
  if (writer.IsOpen()) {
    ASSERT_TRUE(writer.Write("a user's export"));
    (void)writer.Commit();
  }
  EXPECT_EQ(StateOf(path), before);
}

class NoWriterTest : public OpenFamilyFixture {};

// The companions of a family file by the last letter of their extension:
// alphabetic index, repository and source indexes, name-tree links, merge
// candidates, change log and the undo file of a batch.
TEST_F(NoWriterTest, ReplacesACompanionOfTheOpenFamilyFile) {
  for (const char letter : {'a', 'r', 's', 'x', 'm', 'l', 'u'}) {
    const std::string companion =
        CompanionFilePath(family, CFamilyDatabase::kCurrentFormat, letter);
    ASSERT_NE(companion, family);
    if (!fs::exists(companion)) WriteAll(companion, std::string("companion ") + letter);
    EXPECT_TRUE(plat::IsOpenFamilyFile(companion)) << companion;
    ExpectRefused(companion);
  }
}

// An old family in a folder of its own.
class OldFamilyFilesTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    oldfamily::Writer writer;
    for (const char* given : {"Anna", "Bo", "Cai"}) {
      oldfamily::Individual person;
      person.surname = "Old";
      person.given[0] = given;
      writer.Add(person);
    }
    writer.preparer[0] = "Preparer";
    writer.writePreparer = true;
    fs::create_directories(folder);
    writer.Write(folder);
  }
  void TearDown() override {
    old.Close();
    OpenFamilyFixture::TearDown();
  }
  int OpenOld() {
    CFamilyDatabase* const saved = CurrentDatabase;
    CurrentDatabase = &old;
    const int opened = DbOpen(folder, CFamilyDatabase::kOldFormat);
    CurrentDatabase = saved;
    return opened;
  }
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
      files[e.path().filename().string()] = ReadAll(e.path().string());
    return files;
  }

  std::string folder = dir.File("old") + "/";
  CFamilyDatabase old;
};

const char* const kOldDataFiles[] = {"indiv2.dat", "marr2.dat",   "name2.dat",  "notes2.dat",
                                     "indivex2.dat", "multim2.dat", "namadd2.dat", "family.ini"};

TEST_F(OldFamilyFilesTest, NoWriterReplacesADataFileOfTheOpenOldFamily) {
  ASSERT_EQ(OpenOld(), 1);
  // Its open keeps the recount schedule in its own family.ini.
  EXPECT_NE(ReadAll(folder + "family.ini").find("OpenCnt="), std::string::npos);
  CFamilyDatabase* const saved = CurrentDatabase;
  CurrentDatabase = &old;
  for (const char* name : kOldDataFiles) {
    ASSERT_TRUE(fs::exists(folder + name)) << name;
    EXPECT_TRUE(plat::IsOpenFamilyFile(folder + name)) << name;
    ExpectRefused(folder + name);
  }
  CurrentDatabase = saved;
  // Named by its individuals file, the family has the same files.
  const auto byFolder = FamilyFileNames(folder, CFamilyDatabase::kOldFormat);
  const auto byIndividuals = FamilyFileNames(folder + "indiv2.dat", CFamilyDatabase::kOldFormat);
  EXPECT_EQ(std::vector<std::string>(byFolder.begin() + 1, byFolder.end()),
            std::vector<std::string>(byIndividuals.begin() + 1, byIndividuals.end()));
}

// A conversion's destination that is a file of the old family it reads is
// refused: the old family stays whole, and no new file is made.
TEST_F(OldFamilyFilesTest, AConversionDoesNotWriteOverItsOwnSource) {
  ASSERT_EQ(OpenOld(), 1);
  struct QuietView : orv2::ConverterView {
    void ShowPass(const std::string&) override {}
    void ShowCounter(const std::string&) override {}
    bool Pump() override { return true; }
    orv2::SourceNoteAnswer AskSourceNote(const std::string&,
                                         const orv2::SourceNote& note) override {
      orv2::SourceNoteAnswer answer;
      answer.note = note;
      return answer;
    }
  } view;
  const auto before = Files();
  for (const char* name : kOldDataFiles) {
    SCOPED_TRACE(name);
    boxes.Clear();
    orv2::COrv2Converter converter(old, {}, view);
    EXPECT_EQ(converter.Run(folder + name), 0);
    EXPECT_FALSE(boxes.Calls().empty()) << "refused without a word";
    EXPECT_EQ(Files(), before);
  }
  // Elsewhere it converts.
  orv2::COrv2Converter converter(old, {}, view);
  EXPECT_EQ(converter.Run(dir.File("new.orv")), 1);
  EXPECT_EQ(Files(), before);
}

}  // namespace
