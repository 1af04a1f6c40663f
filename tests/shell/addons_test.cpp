// The add-on list read from the settings, registering add-ons and the
// companion programs, what an add-on is handed, the launcher's split of a
// command line, and the web links' addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AddOns.h"
#include "CommandIds.h"
#include "LaunchCommand.h"
#include "WebLinks.h"

namespace {

using shell::CAddOnEntry;
using shell::CAddOnList;
using shell::MemoryKeyStore;

// Writes the four values the list demands of a key, the pass mode as a number and the other three
// as text. A test that wants a broken key has to write its values itself.
void Put(MemoryKeyStore& store, const std::string& key, const std::string& menu,
         const std::string& target = "/opt/tool/run", int pass = 0) {
  const std::string path = "AddOn/" + key;
  store.WriteString(path, "Menu", menu);
  store.WriteString(path, "Target", target);
  store.WriteString(path, "StartIn", "/opt/tool/");
  store.WriteInt(path, "PassFileName", pass);
}

// The two-digit number makes the order by name the same as the order by number (Tool02 before
// Tool10), so Tool20 is the last key and Tool00 the first.
std::string Key(int i) {
  char name[16];
  // The size bounds the write. Tool20, the longest key used here, takes seven bytes with its
  // terminator.
  std::snprintf(name, sizeof name, "Tool%02d", i);
  return name;
}

// One key more than the menu has room for. Taken from the last to the first, Tool20 gets index 0,
// Tool01 index 19 and Tool00 index 20, so Tool00 is counted and GetAt finds it, but MenuTexts
// stops before it.
TEST(AddOnList, TwentyOneRegisteredShowTwentyAndTheLastEnumeratedIsUnreachable) {
  MemoryKeyStore user;
  for (int i = 0; i < 21; ++i) Put(user, Key(i), "Menu " + Key(i));
  CAddOnList list(user, nullptr);
  ASSERT_EQ(list.GetCount(), 21);
  const std::vector<std::string> texts = list.MenuTexts();
  // Asserted rather than expected, because front and back below need a vector that is not empty.
  ASSERT_EQ(texts.size(), 20u);
  // Keys are taken from the last to the first.
  EXPECT_EQ(texts.front(), "Menu Tool20");
  EXPECT_EQ(texts.back(), "Menu Tool01");
  EXPECT_EQ(list.GetAt(20)->menuText, "Menu Tool00");
  // Valid indexes run from 0 to GetCount() - 1, here 0 to 20. One past the end and a negative
  // index both give a null pointer, not some other entry.
  EXPECT_EQ(list.GetAt(21), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
}

// Every pass leaves one of the four values out of a second key and expects the complete key alone
// to be listed. A skipped key must not end the reading either, so the good one is still found
// beside it.
TEST(AddOnList, AKeyMissingAnyValueIsSkipped) {
  for (const char* missing : {"Menu", "Target", "StartIn", "PassFileName"}) {
    MemoryKeyStore user;
    Put(user, "Good", "Good Tool");
    const std::string path = "AddOn/Broken";
    // The three texts are written here except the missing one. PassFileName is left to the next
    // step, since it has to be a number.
    for (const char* value : {"Menu", "Target", "StartIn"})
      if (std::string(value) != missing) user.WriteString(path, value, "x");
    // With the number in place, a key that lacks a text lacks just that text, so nothing else can
    // explain why it is skipped.
    if (std::string(missing) != "PassFileName") user.WriteInt(path, "PassFileName", 1);
    CAddOnList list(user, nullptr);
    ASSERT_EQ(list.GetCount(), 1) << missing;
    EXPECT_EQ(list.GetAt(0)->menuText, "Good Tool");
  }
  // A pass mode written as text is not the number the list reads.
  MemoryKeyStore user;
  const std::string path = "AddOn/Text";
  for (const char* value : {"Menu", "Target", "StartIn", "PassFileName"})
    user.WriteString(path, value, "1");
  // This key has the four names, so its being left out can come only from the kind of the pass
  // mode.
  EXPECT_EQ(CAddOnList(user, nullptr).GetCount(), 0);
}

// The two stores are matched by key name and not by menu text: Mine and Theirs differ, yet the
// second Shared is dropped. The user's store is read first, which gives its entry index 0 and lets
// it win.
TEST(AddOnList, ReadsUserThenSystemAndTheUserKeepsAKeyOfTheSameName) {
  MemoryKeyStore user, system;
  Put(user, "Shared", "Mine", "/home/me/tool");
  Put(system, "Shared", "Theirs", "/usr/bin/tool");
  Put(system, "Other", "Site Tool", "/usr/bin/site");
  // The second store is a pointer because it may be absent; the other tests pass null and read the
  // user's store alone.
  CAddOnList list(user, &system);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0)->target, "/home/me/tool");
  EXPECT_EQ(list.GetAt(1)->menuText, "Site Tool");
}

TEST(AddOnList, LongTextsAreCut) {
  MemoryKeyStore user;
  // The menu text has 150 characters and the target 301 with its slash. The sizes below can equal
  // the limits only if both were cut, and the entry is kept rather than skipped.
  Put(user, "Long", std::string(150, 'm'), "/" + std::string(300, 't'));
  CAddOnList list(user, nullptr);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->menuText.size(), CAddOnEntry::kMaxMenuText);
  EXPECT_EQ(list.GetAt(0)->target.size(), CAddOnEntry::kMaxPath);
}

// Register looks for an entry with the same menu text. It finds the one read from the key Old and
// changes it where it stands, so the count stays at 1 while target, start folder and pass mode are
// the new ones.
TEST(AddOnList, RegisterWritesTheFourValuesAndUpdatesAnEntryOfTheSameMenuText) {
  MemoryKeyStore user;
  Put(user, "Old", "Plotwell", "/old/plotwell", 0);
  CAddOnList list(user, nullptr);
  ASSERT_EQ(list.Register("Plotwell", "Plotwell", "/new/plotwell", "/new/", 2), 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->target, "/new/plotwell");
  EXPECT_EQ(list.GetAt(0)->startFolder, "/new/");
  EXPECT_EQ(list.GetAt(0)->passMode, 2);
  // The new values are stored under AddOn/Plotwell. The key AddOn/Old, which the entry was first
  // read from, stays in the store with the same menu text.
  EXPECT_EQ(user.ReadString("AddOn/Plotwell", "Target"), "/new/plotwell");
  EXPECT_EQ(user.ReadInt("AddOn/Plotwell", "PassFileName"), 2);

  // An empty start folder is accepted and still counts as a value that is there, for the reload
  // below lists this key as well: Old, Plotwell and Second make three, against two entries in
  // memory.
  ASSERT_EQ(list.Register("Second", "Second", "/b", "", 0), 1);
  EXPECT_EQ(list.GetCount(), 2);
  // The next start reads both keys.
  EXPECT_EQ(CAddOnList(user, nullptr).GetCount(), 3);
}

// A registration takes four writes, so the store is made to give out after 0, 1, 2 or 3 of them.
// Register must then answer 0 and leave the list in memory without the entry, however far the
// writing got.
TEST(AddOnList, AFailedWriteRegistersNothing) {
  for (int writes = 0; writes < 4; ++writes) {
    MemoryKeyStore user;
    CAddOnList list(user, nullptr);
    user.writesLeft = writes;
    EXPECT_EQ(list.Register("T", "T", "/t", "/", 1), 0) << writes;
    EXPECT_EQ(list.GetCount(), 0) << writes;
  }
}

TEST(AddOnList, CompanionsFoundInstalledAreRegistered) {
  MemoryKeyStore user, machine;
  // This value holds the program's whole path, so the start folder is what stands before the file
  // name: /opt/plotwell/bin/. The InstallDir values below hold a folder, to which the program's
  // file name is added.
  machine.WriteString("SOFTWARE/Quenmoor/Plotwell", "", "/opt/plotwell/bin/plotwell");
  // This folder has no slash at its end and the Viewer's has one. Both must come out with a single
  // slash before the program name.
  machine.WriteString("SOFTWARE/Arvendel/Citewell", "InstallDir", "/opt/citewell");
  machine.WriteString("SOFTWARE/Arvendel/Viewer", "InstallDir", "/opt/viewer/");
  // A value of the wrong kind does not count.
  machine.WriteInt("SOFTWARE/Arvendel/Lineroll", "TARGETDIR", 7);
  // An earlier registration with an outdated target and another pass mode. It must be brought up
  // to date and not doubled.
  Put(user, "Citewell", "Citewell", "/stale/Citewell.exe", 1);
  CAddOnList list(user, nullptr);
  list.RegisterCompanions(machine);

  struct Expected {
    const char* menu;
    const char* target;
    const char* start;
    int pass;
  };
  // Citewell comes first because its old entry keeps index 0; Plotwell and the Viewer are added
  // behind it. Lineroll is absent, its value being a number.
  const Expected expected[] = {
      {"Citewell", "/opt/citewell/Citewell.exe", "/opt/citewell/", 0},
      {"Plotwell", "/opt/plotwell/bin/plotwell", "/opt/plotwell/bin/", 2},
      {"Lineroll Viewer", "/opt/viewer/Viewer.exe", "/opt/viewer/", 0},
  };
  // The assertion protects the loop, which uses the pointers from GetAt without testing them for
  // null.
  ASSERT_EQ(list.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const CAddOnEntry* entry = list.GetAt(i);
    EXPECT_EQ(entry->menuText, expected[i].menu);
    EXPECT_EQ(entry->target, expected[i].target);
    EXPECT_EQ(entry->startFolder, expected[i].start);
    EXPECT_EQ(entry->passMode, expected[i].pass);
  }
  // Registrations are written to the user's store; the machine's store is where the programs are
  // looked up.
  EXPECT_EQ(user.ReadString("AddOn/Lineroll Viewer", "StartIn"), "/opt/viewer/");
  EXPECT_FALSE(user.ReadString("AddOn/Lineroll", "Menu").has_value());

  // Now the value is text, and a second search adds Lineroll as the fourth entry. The three known
  // ones are found by their menu text and not added again.
  machine.WriteString("SOFTWARE/Arvendel/Lineroll", "TARGETDIR", "/opt/lineroll");
  list.RegisterCompanions(machine);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(3)->target, "/opt/lineroll/lrl.exe");
}

// Mode 0 hands over nothing, mode 1 the path even when it is empty, and mode 2 the path if there
// is one. FileText cannot tell the last two apart for an empty path, but FileArguments can: one
// empty argument against no argument.
TEST(AddOnEntry, PassModesShapeTheFileArgumentAndTheFileText) {
  struct Case {
    int pass;
    const char* path;
    std::vector<std::string> arguments;
    const char* file;
  };
  const Case cases[] = {
      {0, "/home/a b/family.orv", {}, ""},
      {1, "/home/a b/family.orv", {"/home/a b/family.orv"}, "/home/a b/family.orv"},
      {1, "", {""}, ""},
      // The path is one argument whatever it holds.
      {2, "/home/a b/\"x\" -y.orv", {"/home/a b/\"x\" -y.orv"}, "/home/a b/\"x\" -y.orv"},
      {2, "/home/ab/family.orv", {"/home/ab/family.orv"}, "/home/ab/family.orv"},
      {2, "", {}, ""},
  };
  for (const Case& c : cases) {
    // The target has a blank and an option in it to show that the file argument does not depend on
    // it.
    CAddOnEntry entry{"T", "/opt/t -x", "/", c.pass};
    EXPECT_EQ(entry.FileArguments(c.path), c.arguments) << c.pass << ' ' << c.path;
    EXPECT_EQ(entry.FileText(c.path), c.file) << c.pass;
  }
}

TEST(AddOnEntry, LibrariesAreKnownByTheirExtension) {
  struct Case {
    const char* target;
    bool library;
  };
  // The extension is compared without regard to letter case, as a whole (.sox is not .so), and on
  // the last part of the path, so a folder named a.so makes no library of the tool in it.
  const Case cases[] = {{"/opt/a/libtool.so", true}, {"/opt/a/LIBTOOL.SO", true},
                        {"/opt/a.so/tool", false},   {"/opt/a/tool", false},
                        {"/opt/a/tool.sox", false},  {"/opt/a/tool.dll", false}};
  for (const Case& c : cases)
    EXPECT_EQ((CAddOnEntry{"T", c.target, "", 0}.IsLibrary()), c.library) << c.target;
}

TEST(AddOnEntry, TheCallBlockCarriesSizeFileAndNumbers) {
  const std::string file = "/home/f.orv";
  const KorAddOnBlock block = shell::MakeAddOnBlock(file, 12, 0);
  EXPECT_EQ(block.size, 24u);
  EXPECT_EQ(block.reserved, 0u);
  // Two character pointers are compared by address here, so the block points into the caller's
  // string and holds no copy. The string must outlive the block and stay unchanged meanwhile.
  EXPECT_EQ(block.file, file.c_str());
  EXPECT_EQ(block.rin, 12);
  EXPECT_EQ(block.mrin, 0);
}

// After a closing quote the parameters keep their leading blank; after an unquoted program the
// separating blank or tab is dropped. A quote that is not closed makes the whole rest the program.
TEST(LaunchCommand, SplitsTheProgramFromItsParameters) {
  struct Case {
    const char* line;
    const char* program;
    const char* parameters;
  };
  const Case cases[] = {
      {"\"/opt/my tools/run\" -a \"/home/x y.orv\"", "/opt/my tools/run", " -a \"/home/x y.orv\""},
      {"\"/opt/my tools/run\"", "/opt/my tools/run", ""},
      {"\"/opt/unclosed tool -a", "/opt/unclosed tool -a", ""},
      {"/opt/tools/run -a b", "/opt/tools/run", "-a b"},
      {"  \t/opt/run\t-a", "/opt/run", "-a"},
      {"/opt/run", "/opt/run", ""},
  };
  for (const Case& c : cases) {
    const auto split = shell::SplitLaunchCommandLine(c.line);
    // An empty result must end the test here, since the next two lines reach into it.
    ASSERT_TRUE(split.has_value()) << c.line;
    EXPECT_EQ(split->program, c.program) << c.line;
    EXPECT_EQ(split->parameters, c.parameters) << c.line;
  }
  // Nothing, blanks alone and an empty pair of quotes name no program. The last has parameters,
  // but they cannot stand without one.
  for (const char* empty : {"", "   ", "\"\" -a"})
    EXPECT_FALSE(shell::SplitLaunchCommandLine(empty).has_value()) << '[' << empty << ']';
  // Text beyond the longest command line is not passed on.
  const std::string longLine = "/opt/run " + std::string(600, 'p');
  // The limit holds for the whole line and not for the parameters alone: "/opt/run " takes 9
  // characters, and the rest of the limit is left for the 600 letters.
  EXPECT_EQ(shell::SplitLaunchCommandLine(longLine)->parameters.size(),
            shell::kMaxLaunchCommandLine - 9);
}

// Kinds 0 and 1 join the three given names into one field. Kinds 2 and 3 send the first as first
// and the second as middle, so Louise is left out. Kinds 4 and 5 give an empty address.
TEST(WebLinks, SearchAddressesCarryTheNamesWithBlanksEncoded) {
  const shell::SearchName name{{"Anna", "Maria", "Louise"}, "de Vries"};
  struct Case {
    int kind;
    const char* address;
  };
  const Case cases[] = {
      {0,
       "https://www.seekwell.example/Search/ancestorsearchresults.asp?"
       "first_name=Anna%20Maria%20Louise&last_name=de%20Vries"},
      {1,
       "https://search.outside-one.example/cgi-bin/sse.dll?gl=allgs&gl=allgs&prox=1&"
       "gsfn=Anna%20Maria%20Louise&gsln=de%20Vries"},
      {2,
       "https://www.outside-two.example/genealogy/cgi-bin/iffgen?ref=gen&lo=li&lo=lglc&lo=la&"
       "lo=lffi&first=Anna&middle=Maria&last=de%20Vries"},
      {3,
       "https://www.outside-three.example/cgi-bin/iff?lo=li&lo=lglc&lo=la&lo=lffi&lo=lw&"
       "first=Anna&middle=Maria&last=de%20Vries"},
      {4, ""},
      {5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::WebSearchAddress(c.kind, name), c.address);

  const shell::SearchName two{{"Anna", "Maria", ""}, "de Vries"};
  const std::string seekwell = shell::WebSearchAddress(0, two);
  EXPECT_NE(seekwell.find("?first_name=Anna%20Maria&last_name=de%20Vries"), std::string::npos)
      << seekwell;
  // An empty second name leaves no blank of its own.
  const shell::SearchName gap{{"Anna", "", "Louise"}, "Berg"};
  // The & in the searched text shows that the field ends right after Louise, and the single %20
  // that the empty name added no second blank.
  EXPECT_NE(shell::WebSearchAddress(0, gap).find("first_name=Anna%20Louise&"), std::string::npos);
  // Only blanks are encoded.
  EXPECT_EQ(shell::EncodeBlanks("a b&c%d e"), "a%20b&c%d%20e");
}

// The answer is the kind WebSearchAddress takes. A command that is no web search gives -1, because
// 0 is already the first kind.
TEST(WebLinks, CommandsMapToSearchKinds) {
  EXPECT_EQ(shell::WebSearchKindOf(shell::kIdSearchSeekwell), 0);
  EXPECT_EQ(shell::WebSearchKindOf(shell::kIdSearchOutside1), 1);
  EXPECT_EQ(shell::WebSearchKindOf(shell::kIdSearchOutside2), 2);
  EXPECT_EQ(shell::WebSearchKindOf(shell::kIdSearchOutside3), 3);
  EXPECT_EQ(shell::WebSearchKindOf(shell::kIdSearchKind4), 4);
  EXPECT_EQ(shell::WebSearchKindOf(shell::kIdSearchHomePerson), -1);
}

// English is the language without a suffix; another language's code goes between readme and the
// extension.
TEST(WebLinks, GettingStartedDocumentFollowsTheInterfaceLanguage) {
  EXPECT_EQ(shell::GettingStartedPath("/opt/korvane/", "EN"), "/opt/korvane/readme.rtf");
  EXPECT_EQ(shell::GettingStartedPath("/opt/korvane/", "DE"), "/opt/korvane/readmeDE.rtf");
  // The folder is given without its closing slash here, and the slash is supplied.
  EXPECT_EQ(shell::GettingStartedPath("/opt/korvane", "FR"), "/opt/korvane/readmeFR.rtf");
}

}  // namespace
