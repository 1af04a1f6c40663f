/*
 * Checks the helpers that a site writer leans on: page file names, the site's folder name and
 * path, escaping of text and links, and the stored settings. Most tests run a table of inputs
 * against exact expected strings or result codes. The path test works on real folders under a
 * temporary directory, and the settings test on a fake profile, so each test sets up its own state
 * and they can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CodePage.h"
#include "FakePorts.h"
#include "ScopedCodePage.h"
#include "TempDir.h"
#include "WebFiles.h"
#include "WebSettings.h"

namespace {

TEST(SiteFileNames, PrefixAndStartPageName) {
  struct Case {
    bool optIndex;
    const char *start, *list, *index;
  } cases[] = {{false, "abcx.htm", "abcx2.htm", "abcx3.htm"},
               {true, "index.htm", "index2.htm", "index3.htm"}};
  for (const Case& c : cases) {
    // With the option set, "index" takes the place of "abcx", and the list and index pages add 2
    // and 3 to either stem.
    web::SiteFileNames names{"abc", c.optIndex};
    EXPECT_EQ(names.Start(), c.start);
    EXPECT_EQ(names.List(), c.list);
    EXPECT_EQ(names.Index(), c.index);
    // Generation, notes and citations pages carry the prefix either way.
    EXPECT_EQ(names.Generation(1), "abcg01.htm");
    // Two digits are a minimum, so 123 widens the name and is not cut.
    EXPECT_EQ(names.Generation(123), "abcg123.htm");
    EXPECT_EQ(names.Notes(7), "abcn07.htm");
    EXPECT_EQ(names.Citations(12), "abcc12.htm");
  }
  // Scrapbook numbers are written in hexadecimal and carry no prefix: 0x2a, or 42, gives sb2a.htm.
  EXPECT_EQ(web::SiteFileNames::Scrapbook(0x2a), "sb2a.htm");
  // Page numbers have two digits at least, as "%2.2d" writes them.
  const std::pair<int, const char*> numbers[] = {{0, "00"},    {7, "07"},   {99, "99"},
                                                 {100, "100"}, {-5, "-05"}, {-123, "-123"}};
  // The sign does not count as a digit, so -5 gives "-05".
  for (const auto& [n, text] : numbers) EXPECT_EQ(web::TwoDigits(n), text) << n;
}

// Characters unfit for a name are dropped before the nine are counted: "My Family 1850." loses its
// blanks and stops after the 1. A description with nothing usable gives an empty name.
TEST(FolderNameFromDescription, KeepsNineNameCharacters) {
  struct Case {
    const char *description, *folder;
  } cases[] = {
      {"My Family 1850.", "MyFamily1"}, {"", ""},
      {" . . / \\ : * ?", ""},          {"a$b%c'd-e_f@g~h`i!", "a$b%c'd-e"},
      {"{x}(y)#&+,;=[z]", "{x}(y)#&+"}, {"Caf\xe9 Ren\xe9", "Caf\xe9Ren\xe9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(web::FolderNameFromDescription(c.description), c.folder) << c.description;
}

// A letter the code page holds as a private pair (L with stroke, Z with dot
// in 1252) becomes its plain letter; one it holds as its own byte (in 1250)
// stays as it is, as the accented letters of 1252 do.
TEST(FolderNameFromDescription, LettersBeyondTheCodePageBecomeTheirPlainLetters) {
  struct Case {
    int codePage;
    const char *description, *folder;  // UTF-8
  } cases[] = {
      {1252, "Rodzina \u0141ukasiewicz", "RodzinaLu"},
      {1252, "\u017B\u0105d\u0142o \u0141\u00F3d\u017A", "ZadloL\u00F3dz"},
      {1252, "\u0110or\u0111evi\u0107", "Dordevic"},
      {1250, "Rodzina \u0141ukasiewicz", "Rodzina\u0141u"},
  };
  for (const Case& c : cases) {
    // The folder function is not told the code page, so this one must be in force during the call.
    ScopedCodePage codePage(c.codePage);
    const std::string folder =
        web::FolderNameFromDescription(plat::Utf8ToAnsi(c.description, c.codePage));
    // Converted back so that both sides are UTF-8. The limit counts letters after replacement:
    // "Rodzina" and "Lu" make nine.
    EXPECT_EQ(plat::AnsiToUtf8(folder, c.codePage), c.folder) << c.description;
  }
}

TEST(WebText, EscapesValuesAndEncodesLinks) {
  EXPECT_EQ(web::HtmlText("<script>&\"'"), "&lt;script&gt;&amp;&quot;&#39;");
  // Slashes stay as separators, while a percent sign becomes %25, so a part that is already
  // encoded would be encoded twice.
  EXPECT_EQ(web::UrlPart("a b#c%d\"e/f.htm"), "a%20b%23c%25d%22e/f.htm");
  // Encoding goes byte by byte, so one two-byte UTF-8 letter gives two escapes.
  EXPECT_EQ(web::UrlPart("\xc3\xa9"), "%C3%A9");
  // Href adds the separating # itself; one inside the anchor becomes %23.
  EXPECT_EQ(web::Href("x y.htm", "a#1"), "href=\"x%20y.htm#a%231\"");
}

// The plain text between the escaped characters is kept whole, wherever
// they stand: at either end, side by side, or none at all.
TEST(WebText, EscapesEveryMarkupCharacterWhereverItStands) {
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"", ""},
      {"Lowe, Ann", "Lowe, Ann"},
      {"&Co", "&amp;Co"},
      {"Smith & Sons", "Smith &amp; Sons"},
      {"O'Neil>", "O&#39;Neil&gt;"},
      {"<<>>", "&lt;&lt;&gt;&gt;"},
      {"\"quoted\" 'twice'", "&quot;quoted&quot; &#39;twice&#39;"},
      {"Z\xfcrich\r\nline", "Z\xfcrich\r\nline"},
      {"&amp;", "&amp;amp;"},
  };
  // Input counts as plain text, so "&amp;" is escaped again; escape a value once only.
  for (const auto& c : cases) EXPECT_EQ(web::HtmlText(c.text), c.html) << c.text;
  // The explicit length keeps the bytes after the NUL, where a plain C string would end.
  const std::string withNul("a\0<b", 4);
  EXPECT_EQ(web::HtmlText(withNul), std::string("a\0&lt;b", 7));
}

TEST(MakeSitePath, RefusesAnythingButAFolderBelowTheWebFolder) {
  TempDir dir;
  const std::string base = dir.Path() + "docs";
  std::filesystem::create_directories(base + "/web");
  std::filesystem::create_directories(dir.Path() + "elsewhere");
  // The name "link" is acceptable in itself; only resolving it shows that it leads out of the web
  // folder.
  std::filesystem::create_directory_symlink(dir.Path() + "elsewhere", base + "/web/link");
  struct Case {
    const char* name;
    web::SitePathCheck want;
  } cases[] = {
      {"", web::SitePathCheck::kEmpty},      {".", web::SitePathCheck::kBadName},
      {"..", web::SitePathCheck::kBadName},  {"../up", web::SitePathCheck::kBadName},
      {"a/b", web::SitePathCheck::kBadName}, {"a\\b", web::SitePathCheck::kBadName},
      {"c:", web::SitePathCheck::kBadName},  {"link", web::SitePathCheck::kOutside},
      {"Family", web::SitePathCheck::kOk},
  };
  for (const Case& c : cases) {
    // A non-empty start value shows that a refusal clears the path.
    std::string path = "unchanged";
    EXPECT_EQ(web::MakeSitePath(base, c.name, path), c.want) << c.name;
    if (c.want == web::SitePathCheck::kOk)
      EXPECT_EQ(path, std::filesystem::weakly_canonical(base + "/web/Family").string());
    else
      EXPECT_EQ(path, "") << c.name;
  }
  std::string path;
  // The name is valid here, so the result comes from the empty base alone.
  EXPECT_EQ(web::MakeSitePath("", "Family", path), web::SitePathCheck::kNoBase);
}

TEST(ChooseWebBase, FirstFolderThatIsSet) {
  EXPECT_EQ(web::ChooseWebBase("/w", "/d", "/data", "/f"), "/w");
  EXPECT_EQ(web::ChooseWebBase("", "/d", "/data", "/f"), "/d");
  EXPECT_EQ(web::ChooseWebBase("", "", "/data", "/f"), "/data");
  EXPECT_EQ(web::ChooseWebBase("", "", "", "/f"), "/f");
}

TEST(WebSettings, WritesWhatEachPageOwnsAndReadsItBack) {
  plat::FakeProfile profile;
  // Nothing has been written to the profile yet, so these are the defaults.
  web::WebSettings s = web::WebSettings::Read(profile);
  EXPECT_EQ(s.filePrefix, "orv");
  EXPECT_EQ(s.maxGens, 32);
  EXPECT_EQ(s.ancPrefix, "Ancestors of ");
  s.type = web::kSiteDescendants;
  s.photos = 1;
  s.video = true;  // not stored without the full scrapbook
  s.dups = true;   // not stored for a descendants site
  s.maxGens = 40;
  s.live = true;
  s.WriteSetupPage(profile);
  // Read afresh, so the checks see what was stored and not what s holds.
  const web::WebSettings back = web::WebSettings::Read(profile);
  EXPECT_EQ(back.type, web::kSiteDescendants);
  // 40 is above the ancestors limit of 32, yet a descendants site keeps it.
  EXPECT_EQ(back.maxGens, 40);
  EXPECT_TRUE(back.live);
  EXPECT_FALSE(back.video);
  EXPECT_FALSE(back.dups);
  EXPECT_EQ(web::MaxGenerationsFor(web::kSiteAncestors), 32);
  EXPECT_EQ(web::MaxGenerationsFor(web::kSiteSelected), 999);
}

}  // namespace
