// Named files: the header in both versions, damaged headers, the enumerator
// of shared and family-file items, new file names, and writes that replace a
// file only when complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FileHandle.h"
#include "FileSystem.h"
#include "NamedFiles.h"
#include "OpenFamilyFixture.h"
#include "ScopedCodePage.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace fs = std::filesystem;

namespace {

// Low byte first: 0xFF1E comes out as 1E FF and 261 as 05 01. Bits above the sixteenth are lost,
// so a length has to fit in one word.
std::string Word(unsigned v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// The length word counts the closing zero: "Test" gives 05 00, the four letters and 00, seven
// bytes in all. An empty string would give length 1 and a zero byte, which is not the bare Word(0)
// used below for no owner.
std::string Text(const std::string& s) {
  return Word(static_cast<unsigned>(s.size() + 1)) + s + '\0';
}

// A marked header with an owner field of the given length word.
std::string Marked(const std::string& name, const std::string& ownerPart) {
  // ownerPart goes in as raw bytes, so a test can pass Text(...) for a whole owner, Word(0) for
  // none, or a length word that does not fit what follows it.
  return Word(0xFF1E) + Text(name) + ownerPart;
}

// The iterator gives entries in no fixed order, so they are sorted before a test compares them
// with a list.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Records what the enumerator hands on; answers from a list (1 when it runs out).
class Recorder : public CNamedFileEnumerator {
 public:
  using CNamedFileEnumerator::CNamedFileEnumerator;
  // A call is recorded even when its answer refuses the item, so seen can hold more entries than
  // Enumerate counts. The position of the call in seen picks the answer.
  int OnNamedFile(const std::string& name, const std::string& path) override {
    seen.emplace_back(name, fs::path(path).filename().string());
    const std::size_t i = seen.size() - 1;
    return i < answers.size() ? answers[i] : 1;
  }
  std::vector<std::pair<std::string, std::string>> seen;  // name, file name
  std::vector<int> answers;
};

TEST(NamedFileHeader, OldHeaderWithoutMarkerReadsAsVersion29) {
  TempDir dir;
  // The explicit length keeps the zeros inside the literal; without it the string would end after
  // the byte 05.
  WriteAll(dir.File("old.lyt"), std::string("\x05\x00Test\x00rest", 11));
  plat::FileHandle file;
  ASSERT_EQ(file.Open(dir.File("old.lyt"), plat::FileHandle::Access::ReadOnly), 0);
  std::string name;
  EXPECT_EQ(ReadNamedFileHeader(file, &name), 29);
  EXPECT_EQ(name, "Test");
  EXPECT_EQ(file.Tell(), 7u);  // the item's content follows
  // The position is now 7, where "re" would read as a length of 0x6572, far past the end. Getting
  // 29 again shows that the header is read from the start of the file wherever the position is,
  // and that the name may be null.
  EXPECT_EQ(ReadNamedFileHeader(file, nullptr), 29);
}

TEST(NamedFileHeader, RoundTripsInBothVersions) {
  TempDir dir;
  // Version 30 is marker, name and owner, with a zero word when there is no owner; version 29 is
  // the name alone. The first case has 2 + 13 + 2 = 17 bytes, the last one 2 + 8 = 10.
  const struct {
    int version;
    const char* name;
    const char* owner;
    std::string bytes;
  } cases[] = {
      {30, "Wide chart", "", Word(0xFF1E) + Text("Wide chart") + Word(0)},
      {30, "Mine", "Andersen.orv", Word(0xFF1E) + Text("Mine") + Text("Andersen.orv")},
      {29, "Old one", "", Text("Old one")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CNamedFileHeader header;
    header.version = c.version;
    header.name = c.name;
    header.owner = c.owner;
    ASSERT_EQ(header.Encode(), c.bytes);
    const std::string path = dir.File("item");
    // Bytes after the header make a read that goes too far show up in Tell.
    WriteAll(path, c.bytes + "CONTENT");
    plat::FileHandle file;
    ASSERT_EQ(file.Open(path, plat::FileHandle::Access::ReadOnly), 0);
    CNamedFileHeader read;
    EXPECT_EQ(read.Read(file), c.version);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.owner, c.owner);
    EXPECT_EQ(file.Tell(), c.bytes.size());
    std::string name;
    EXPECT_EQ(ReadNamedFileHeader(file, &name), c.version);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(file.Tell(), c.bytes.size());
  }
}

TEST(NamedFileHeader, ShortFilesReadAsZero) {
  TempDir dir;
  const std::string whole = Marked("Layout", Text("Family.orv"));
  // The whole header is 2 + 9 + 13 = 24 bytes and n stops at 23, so each shorter length is tried.
  // From n = 11 on the name is complete and only the owner is cut; the result must still be 0 and
  // the caller's string unchanged, so the name may be handed out only after the entire header has
  // been read.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    WriteAll(dir.File("cut"), whole.substr(0, n));
    plat::FileHandle file;
    ASSERT_EQ(file.Open(dir.File("cut"), plat::FileHandle::Access::ReadOnly), 0);
    std::string name = "untouched";
    EXPECT_EQ(ReadNamedFileHeader(file, &name), 0);
    EXPECT_EQ(name, "untouched");
  }
  // An old header whose name runs past the end.
  WriteAll(dir.File("cut"), Word(9) + "abc");
  plat::FileHandle file;
  ASSERT_EQ(file.Open(dir.File("cut"), plat::FileHandle::Access::ReadOnly), 0);
  // The length word promises nine bytes and only three follow.
  EXPECT_EQ(ReadNamedFileHeader(file, nullptr), 0);
}

TEST(NamedFileEnumerator, SharedItemsInTheFolder) {
  TempDir dir;
  Recorder items(".lyt");
  EXPECT_EQ(items.Pattern(), "*.lyt");
  // The extension may be given with or without its dot.
  EXPECT_EQ(Recorder("fld").Pattern(), "*.fld");
  items.SetFolder(dir.Path());
  WriteAll(dir.File("a.lyt"), Marked("Alpha", Word(0)) + "body");
  // This one covers two rules at once: the extension matches in any letter case, and a version 29
  // header is listed too.
  WriteAll(dir.File("b.LYT"), Text("Beta"));
  WriteAll(dir.File("c.lyt"), Marked("Gamma", Text("Other.orv")));  // owners do not matter here
  // The limit is 47 bytes with the closing zero: 47 letters make 48 and are refused, the 46 of the
  // next file make 47 and pass.
  WriteAll(dir.File("long.lyt"), Marked(std::string(47, 'x'), Word(0)));  // 48 with the zero
  WriteAll(dir.File("max.lyt"), Marked(std::string(46, 'y'), Word(0)));
  // A name length of 0 has not even a closing zero, and the file is left out.
  WriteAll(dir.File("empty.lyt"), Word(0xFF1E) + Word(0));
  WriteAll(dir.File("short.lyt"), "\x1E");
  WriteAll(dir.File("cut.lyt"), Word(0xFF1E) + Word(20) + "abc");
  WriteAll(dir.File("a.txt"), Marked("Text", Word(0)));
  // A folder whose name fits the pattern must not be taken for an item.
  fs::create_directory(dir.File("folder.lyt"));

  // Counted are a, b, c and max. The others fail by name length, a cut header, the extension or
  // being a folder.
  EXPECT_EQ(items.Enumerate(), 4);
  std::sort(items.seen.begin(), items.seen.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Alpha", "a.lyt"}, {"Beta", "b.LYT"}, {"Gamma", "c.lyt"}, {std::string(46, 'y'), "max.lyt"}};
  EXPECT_EQ(items.seen, want);

  // 0 skips a file, a negative answer ends the scan.
  Recorder stopping(".lyt");
  stopping.SetFolder(dir.Path());
  // The first item is skipped, the second counted, and the third ends the scan before the fourth
  // is handed on. The result is the count so far, 1, and not the negative answer.
  stopping.answers = {0, 1, -1};
  EXPECT_EQ(stopping.Enumerate(), 1);
  EXPECT_EQ(stopping.seen.size(), 3u);
}

class NamedFilesOfAFamilyTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    // Set before the base SetUp runs, because the tests rely on this very file being the open
    // family: its name gives the pattern's "And" and the owner in the headers.
    family = dir.File("Andersen.orv");
    OpenFamilyFixture::SetUp();
  }
};

TEST_F(NamedFilesOfAFamilyTest, OnlyItemsOfTheOpenFileAreListed) {
  Recorder items('t');
  // The letter t completes the extension .ort, and the first three letters of the family file's
  // name start the pattern.
  EXPECT_EQ(items.Pattern(), "And*.ort");
  EXPECT_EQ(items.Folder(), dir.Path());
  WriteAll(dir.File("And00001.ort"), Marked("Own owner", Text("Andersen.orv")));
  WriteAll(dir.File("And00002.ort"), Marked("Other owner", Text("Berg.orv")));
  // A version 29 header cannot name an owner, so the file name alone decides and the item is
  // listed. The same goes for the empty owner in the next file.
  WriteAll(dir.File("And00003.ort"), Text("Old header"));
  WriteAll(dir.File("And00004.ort"), Marked("No owner", Word(0)));
  // All 261 announced bytes are there, so it is the length itself that gets this owner refused,
  // not a cut file.
  WriteAll(dir.File("And00005.ort"), Marked("Owner too long", Word(261) + std::string(261, 'a')));
  WriteAll(dir.File("And00006.ort"), Marked("Owner cut", Word(13) + "Ander"));
  WriteAll(dir.File("And00007.orq"), Marked("Other kind", Word(0)));
  // The right owner does not help when the file name is outside the pattern And*.ort.
  WriteAll(dir.File("Berg0001.ort"), Marked("Other family", Text("Andersen.orv")));
  // Another family file of the same folder, whose name differs in case only.
  WriteAll(dir.File("And00008.ort"), Marked("Upper owner", Text("ANDERSEN.ORV")));
  EXPECT_EQ(items.Enumerate(), 3);
  std::vector<std::string> names;
  for (const auto& s : items.seen) names.push_back(s.first);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"No owner", "Old header", "Own owner"}));
}

TEST_F(NamedFilesOfAFamilyTest, HeadersNameTheOwnerWithoutItsFolder) {
  ASSERT_EQ(WriteNamedFileHeader(dir.File("mine.ort"), "Mine", false), 0);
  EXPECT_EQ(ReadAll(dir.File("mine.ort")), Marked("Mine", Text("Andersen.orv")));
  // The last argument marks a shared item, which gets a zero word in place of the owner although a
  // family file is open.
  ASSERT_EQ(WriteNamedFileHeader(dir.File("shared.lyt"), "Shared", true), 0);
  EXPECT_EQ(ReadAll(dir.File("shared.lyt")), Marked("Shared", Word(0)));

  Recorder items('t');
  ASSERT_EQ(items.CreateNamedFile("First"), 1);
  EXPECT_EQ(items.CreatedPath(), dir.File("And00001.ort"));
  ASSERT_EQ(items.CreateNamedFile("Second"), 1);
  EXPECT_EQ(items.CreatedPath(), dir.File("And00002.ort"));
  // mine.ort has the right owner too but does not fit And*.ort, so only the two created items
  // count.
  EXPECT_EQ(items.Enumerate(), 2);
}

TEST(NamedFileEnumerator, NewSharedFileNamesComeFromTheItemName) {
  TempDir dir;
  CNamedFileEnumerator layouts(".lyt");
  layouts.SetFolder(dir.Path());
  ASSERT_EQ(layouts.CreateNamedFile("My layout 2"), 1);
  // Blanks are dropped and the number takes the end of an eight-letter name: "Mylayout2" is cut to
  // seven letters and gets a 1.
  EXPECT_EQ(layouts.CreatedPath(), dir.File("Mylayou1.lyt"));
  ASSERT_EQ(layouts.CreateNamedFile("My layout 2"), 1);
  EXPECT_EQ(layouts.CreatedPath(), dir.File("Mylayou2.lyt"));
  // With 1 and 2 already made, this uses up the one-digit numbers. The next number, 10, needs two
  // places, so one more letter gives way and the name becomes Mylayo10.
  for (int i = 3; i <= 9; ++i) WriteAll(dir.File("Mylayou" + std::to_string(i) + ".lyt"), "x");
  ASSERT_EQ(layouts.CreateNamedFile("My layout 2"), 1);
  EXPECT_EQ(layouts.CreatedPath(), dir.File("Mylayo10.lyt"));
  plat::FileHandle file;
  ASSERT_EQ(file.Open(layouts.CreatedPath(), plat::FileHandle::Access::ReadOnly), 0);
  std::string name;
  EXPECT_EQ(ReadNamedFileHeader(file, &name), 30);
  // Only the file name is shortened; the header keeps the item's name in full, with its blanks.
  EXPECT_EQ(name, "My layout 2");

  // Short names are filled with zeros; nothing usable gives eight of them.
  ASSERT_EQ(layouts.CreateNamedFile("A b"), 1);
  EXPECT_EQ(layouts.CreatedPath(), dir.File("Ab000001.lyt"));
  ASSERT_EQ(layouts.CreateNamedFile(" \t "), 1);
  EXPECT_EQ(layouts.CreatedPath(), dir.File("00000001.lyt"));
}

// Family files and items named with national letters: new files are named
// in whole letters of the family file's name or the item's, and an item is
// listed for its family file also when an earlier version wrote the name in
// its header as code page text; one naming the family in other letter case,
// in either form, belongs to another family file.
TEST(NamedFilesInNationalLetters, FamilyItemsAreNamedAndListedByTheFamilyName) {
  ScopedCodePage page(plat::kCodePageWestern);
  struct Case {
    std::string family, pattern, created, upper;
  } cases[] = {
      {"Släkt Åsa", "Slä*.ort", "Slä00001.ort", "SLÄKT ÅSA.ORV"},
      {"Łódź", "Łód*.ort", "Łód00001.ort", "ŁÓDŹ.ORV"},
      {"Ærø", "Ærø*.ort", "Ærø00001.ort", "ÆRØ.ORV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    TempDir dir;
    fs::create_directories(dir.File(c.family));
    // The folder carries the national letters as well, so the whole path is put to the test and
    // not just the file name.
    const std::string folder = dir.File(c.family) + "/";
    ASSERT_EQ(DbCreate(folder + c.family + ".orv", CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(folder + c.family + ".orv", CFamilyDatabase::kCurrentFormat), 1);
    Recorder items('t');
    // Three letters are taken, not three bytes: "Slä" is four bytes in UTF-8 and "Łód" five, and a
    // cut by bytes would split a letter.
    EXPECT_EQ(items.Pattern(), c.pattern);
    ASSERT_EQ(items.CreateNamedFile("Mine"), 1);
    EXPECT_EQ(items.CreatedPath(), folder + c.created);
    EXPECT_EQ(ReadAll(folder + c.created), Marked("Mine", Text(c.family + ".orv")));
    // Nine bytes are the number and extension, "00001.ort". What is left is the three-letter
    // prefix, however many bytes it has.
    const std::string prefix = c.created.substr(0, c.created.size() - 9);
    WriteAll(folder + prefix + "00002.ort", Marked("Upper", Text(c.upper)));
    WriteAll(folder + prefix + "00003.ort",
             Marked("Code page", Text(plat::Utf8ToAnsi(c.family + ".orv"))));
    WriteAll(folder + prefix + "00004.ort", Marked("Other", Text(c.family + "2.orv")));
    WriteAll(folder + prefix + "00005.ort",
             Marked("Upper code page", Text(plat::Utf8ToAnsi(c.upper))));
    // Listed are the item just created and the one with the code page owner. "Other" shows that an
    // owner which merely begins with the family's name is not enough.
    EXPECT_EQ(items.Enumerate(), 2);
    std::vector<std::string> names;
    for (const auto& seen : items.seen) names.push_back(seen.first);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Code page", "Mine"}));
    // Closed here so that the next case can open its own family.
    DbCloseCurrent();
  }
}

// Two family files in one folder whose names differ only in letter case are
// two families: each lists the items it made and not the other's, though
// their file names may match either one's pattern.
TEST(NamedFilesInNationalLetters, FamiliesDifferingInCaseOnlyKeepTheirOwnItems) {
  ScopedCodePage page(plat::kCodePageWestern);
  const std::pair<std::string, std::string> cases[] = {
      {"Åsa", "åsa"}, {"Åsaby", "ÅsaBY"}, {"Andersen", "ANDERSEN"}, {"Släkt", "SLÄKT"}};
  for (const auto& [first, second] : cases) {
    SCOPED_TRACE(first + " and " + second);
    TempDir dir;
    std::string created[2];
    const std::string families[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      const std::string path = dir.File(families[i] + ".orv");
      ASSERT_EQ(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
      ASSERT_EQ(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
      Recorder items('t');
      ASSERT_EQ(items.CreateNamedFile("Item " + std::to_string(i)), 1);
      created[i] = fs::path(items.CreatedPath()).filename().string();
      DbCloseCurrent();
    }
    // "Åsaby" and "ÅsaBY" share their first three letters and so the same pattern. The second
    // family must take another number, or it would overwrite the first one's item.
    ASSERT_NE(created[0], created[1]);
    for (int i = 0; i < 2; ++i) {
      // The families are opened again only after both items exist, so each listing has the other
      // family's item in the folder to refuse.
      ASSERT_EQ(DbOpen(dir.File(families[i] + ".orv"), CFamilyDatabase::kCurrentFormat), 1);
      Recorder items('t');
      EXPECT_EQ(items.Enumerate(), 1) << families[i];
      ASSERT_EQ(items.seen.size(), 1u) << families[i];
      EXPECT_EQ(items.seen[0].first, "Item " + std::to_string(i));
      EXPECT_EQ(items.seen[0].second, created[i]);
      DbCloseCurrent();
    }
  }
}

TEST(NamedFilesInNationalLetters, SharedItemsAreNamedInTheItemsLetters) {
  ScopedCodePage page(plat::kCodePageWestern);
  const std::pair<std::string, std::string> cases[] = {
      {"Släkt Åsa", "SläktÅs1.lyt"}, {"Łódź 1900", "Łódź1901.lyt"}, {"Ærø", "Ærø00001.lyt"}};
  TempDir dir;
  CNamedFileEnumerator layouts(".lyt");
  layouts.SetFolder(dir.Path());
  for (const auto& [item, file] : cases) {
    // The name goes in as code page text and is turned back to UTF-8 for the comparison below.
    // "Łódź" must survive this too, although the western page has no Ł or ź. Its file name is
    // "Łódź190" plus the number 1.
    ASSERT_EQ(layouts.CreateNamedFile(plat::Utf8ToAnsi(item)), 1) << item;
    EXPECT_EQ(layouts.CreatedPath(), dir.File(file));
    plat::FileHandle handle;
    ASSERT_EQ(handle.Open(dir.File(file), plat::FileHandle::Access::ReadOnly), 0) << file;
    std::string name;
    EXPECT_EQ(ReadNamedFileHeader(handle, &name), 30);
    EXPECT_EQ(plat::AnsiToUtf8(name), item);
  }
}

// Shared items are written to the user's data folder, which an installed
// program's own folder is not; those kept beside the program before are
// still listed.
TEST(NamedFileEnumerator, SharedItemsLiveInTheUsersDataFolder) {
  TempDir data, old, home;
  const char* savedData = std::getenv("XDG_DATA_HOME");
  // Copied, because setenv may invalidate what getenv returned. Afterwards the pointer serves only
  // to tell whether the variable was set.
  const std::string restoreData = savedData ? savedData : "";
  const std::string restoreHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);

  Recorder layouts(".lyt");
  EXPECT_EQ(layouts.Folder(), data.Path() + "Korvane/");
  EXPECT_EQ(layouts.OldFolder(), fs::path(plat::ProgramPath()).parent_path().string() + "/");
  ASSERT_EQ(layouts.CreateNamedFile("Mine"), 1);
  EXPECT_EQ(layouts.CreatedPath(), data.Path() + "Korvane/Mine0001.lyt");
  // Points the old folder at an empty one, so the count does not depend on what lies beside the
  // test program.
  layouts.SetOldFolder(old.Path());
  WriteAll(old.File("older.lyt"), Marked("Older", Word(0)));
  EXPECT_EQ(layouts.Enumerate(), 2);
  const std::vector<std::pair<std::string, std::string>> want = {{"Mine", "Mine0001.lyt"},
                                                                 {"Older", "older.lyt"}};
  // Not sorted first: the user's folder is expected to be listed before the old one.
  EXPECT_EQ(layouts.seen, want);

  // Without XDG_DATA_HOME, the data home is ~/.local/share.
  ::unsetenv("XDG_DATA_HOME");
  // TempDir's path ends in a slash and HOME normally does not, so the last character is cut off.
  const std::string homeFolder = home.Path().substr(0, home.Path().size() - 1);
  ::setenv("HOME", homeFolder.c_str(), 1);
  EXPECT_EQ(CNamedFileEnumerator("fld").Folder(), home.Path() + ".local/share/Korvane/");

  ::setenv("HOME", restoreHome.c_str(), 1);
  // A variable that was not set has to be removed again; an empty value would not restore the same
  // state.
  if (savedData)
    ::setenv("XDG_DATA_HOME", restoreData.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

// A replaced item keeps its old bytes when the new ones cannot be written
// completely (here: its folder takes no temporary file).
TEST(NamedFileWrite, FailedReplaceLeavesTheOldItemWhole) {
  TempDir dir;
  const std::string folder = dir.File("shared");
  fs::create_directory(folder);
  const std::string target = folder + "/filter.fld";
  WriteAll(target, "old filter");
  // The other user needs to pass through the temporary folder to reach the target inside it.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  ::chmod(target.c_str(), 0666);  // the file itself may be written
  ::chmod(folder.c_str(), 0555);
  {
    // Root would ignore the permission bits, so the write runs as another user. The block ends
    // that before the folder's mode is changed back.
    AsUnprivilegedUser user;
    if (!user.Active()) GTEST_SKIP() << "cannot leave the privileged user";
    // Opening the target for writing in place would succeed here and destroy the old bytes. Access
    // is denied only because a new file cannot be made in the folder.
    EXPECT_EQ(WriteNamedFile(target, "Filter", "", "new filter"), plat::kFileAccessDenied);
  }
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadAll(target), "old filter");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"filter.fld"});

  ASSERT_EQ(WriteNamedFile(target, "Filter", "", "new filter"), 0);
  // The same call now goes through and replaces everything, header included; the listing after it
  // shows that no temporary file stays behind.
  EXPECT_EQ(ReadAll(target), Marked("Filter", Word(0)) + "new filter");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"filter.fld"});
}

}  // namespace
