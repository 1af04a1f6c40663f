// The import log goes beside the family file under the GEDCOM file's name,
// but never over a file it did not write: not the GEDCOM file being imported
// (a GEDCOM named g.lst in the family's folder), not a file of the user's.
// An earlier log of an import is written over; otherwise a free name is
// taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GedcomImporter.h"
#include "ImportFixture.h"
#include "TestHelpers.h"

namespace {

using gedcom::CGedcomImporter;

constexpr const char kGedcom[] = "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME Ann /Lind/\n0 TRLR\n";

bool IsLog(const std::string& path) {
  return ReadAll(path).rfind("GEDCOM Import Log - ", 0) == 0;
}

class ImportLogNameTest : public ImportFixture {};

TEST_F(ImportLogNameTest, TheUsualNameUnlessAFileNotOursHasIt) {
  std::filesystem::create_directory(dir.File("in"));
  const std::string gedcom = dir.File("in/kin.ged");
  WriteAll(gedcom, kGedcom);
  const std::string usual = dir.File("kin.lst");
  // Free: the usual name.
  EXPECT_EQ(CGedcomImporter::LogPathFor(family, gedcom), usual);
  // An earlier log: written over.
  WriteAll(usual, "GEDCOM Import Log - 1 Jan 2001\n\nold\n");
  EXPECT_EQ(CGedcomImporter::LogPathFor(family, gedcom), usual);
  // A file of the user's: the first free name beside it, an earlier log
  // there taken again.
  WriteAll(usual, "my own list\n");
  EXPECT_EQ(CGedcomImporter::LogPathFor(family, gedcom), dir.File("kin (2).lst"));
  WriteAll(dir.File("kin (2).lst"), "another list\n");
  WriteAll(dir.File("kin (3).lst"), "GEDCOM Import Log - 2 Jan 2001\n");
  EXPECT_EQ(CGedcomImporter::LogPathFor(family, gedcom), dir.File("kin (3).lst"));
  // A folder under the name is no log either.
  std::filesystem::remove(dir.File("kin (3).lst"));
  std::filesystem::create_directory(dir.File("kin (3).lst"));
  EXPECT_EQ(CGedcomImporter::LogPathFor(family, gedcom), dir.File("kin (4).lst"));

  // The import writes its log there and leaves the user's files alone.
  CGedcomImporter importer(gedcom, CGedcomImporter::LogPathFor(family, gedcom), {}, nullptr);
  EXPECT_EQ(importer.Import(), 1);
  EXPECT_EQ(importer.LogPath(), dir.File("kin (4).lst"));
  EXPECT_TRUE(IsLog(importer.LogPath()));
  EXPECT_EQ(ReadAll(usual), "my own list\n");
  EXPECT_EQ(ReadAll(dir.File("kin (2).lst")), "another list\n");
}

TEST_F(ImportLogNameTest, AGedcomNamedAsItsLogIsNeverWrittenOver) {
  // A GEDCOM file g.lst in the family's folder: its usual log is itself.
  const std::string gedcom = dir.File("g.lst");
  WriteAll(gedcom, kGedcom);
  const std::string log = CGedcomImporter::LogPathFor(family, gedcom);
  EXPECT_EQ(log, dir.File("g (2).lst"));
  CGedcomImporter importer(gedcom, log, {}, nullptr);
  EXPECT_EQ(importer.Import(), 1);
  EXPECT_EQ(ReadAll(gedcom), kGedcom);
  EXPECT_TRUE(IsLog(log));
  // A caller that names the GEDCOM file itself as the log, or a file put
  // under the chosen name while the import ran, gets a free name too.
  CGedcomImporter again(gedcom, gedcom, {}, nullptr);
  EXPECT_EQ(again.Import(), 1);
  EXPECT_EQ(ReadAll(gedcom), kGedcom);
  EXPECT_EQ(again.LogPath(), log);
  EXPECT_TRUE(IsLog(log));
}

}  // namespace
