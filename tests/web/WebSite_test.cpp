/*
 * Builds small families in the database, runs the web site writer on them and reads the finished
 * folder back to check pages, indexes, links, the GEDCOM download and whatever is left on disk.
 * The fixture tests fill the shared request and settings first, then write the site and look up
 * its files by path relative to the site folder. Expected texts hold record numbers, so the
 * records are created first and their numbers are built into the strings searched for. Tests that
 * write several sites change one or a few fields between runs, and a later run replaces the folder
 * of the earlier one unless the folder name changes. Failing runs are provoked through the fake
 * progress, disk sync and open-file ports, and are judged by the result code, the message boxes
 * and the untouched old site.
 */
#include "WebSiteFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "CodePage.h"
#include "EveryLetter.h"
#include "FakePorts.h"
#include "MultimediaChain.h"
#include "OpenFamilyFiles.h"
#include "ReportFamilies.h"
#include "ScopedCodePage.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WebSiteWriter.h"

namespace {
namespace fs = std::filesystem;
using namespace webtest;

TEST_F(WebSiteTest, AncestorsSiteFilesFrameAndNavigation) {
  const Collapse c = BuildPedigreeCollapse();
  AddNotes(c.arthur);
  request.startRin = c.kevin;
  settings.notePresent = 1;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  // The map goes from a path relative to the site folder to the bytes of that file. Its at()
  // throws on an absent page, which fails the test at that point instead of searching an empty
  // text.
  const auto files = SiteFiles(Site());
  for (const char* name : {"abcx.htm", "abcx2.htm", "abcx3.htm", "abcg01.htm", "MyFamily1.ged"})
    EXPECT_TRUE(files.count(name)) << name;
  EXPECT_FALSE(files.count("index.htm"));
  const std::string& start = files.at("abcx.htm");
  EXPECT_NE(start.find("<title>My Family</title>"), std::string::npos);
  EXPECT_NE(start.find("<h1 align=center>Ancestors of the family</h1>\r\n"), std::string::npos);
  EXPECT_NE(start.find("<li><a href=\"abcg01.htm\">Ancestors</a>\r\n</li>\r\n"), std::string::npos);
  // The size shown beside the link has to equal the length of the file as it finally stands on
  // disk, so the expected number is taken from the file that was read back.
  EXPECT_NE(start.find("<li><a href=\"MyFamily1.ged\">Download GEDCOM file</a> (" +
                       std::to_string(files.at("MyFamily1.ged").size()) + " bytes)</li>\r\n"),
            std::string::npos);
  EXPECT_NE(start.find("'Ahnentafel' numbering"), std::string::npos);
  // This is page 2 of 4, so First and Previous both lead to abcg01.htm, while Next leads to
  // abcg03.htm and Last to abcg04.htm.
  const std::string& page2 = files.at("abcg02.htm");
  EXPECT_NE(page2.find("<h2 align=center>Second Generation</h2>\r\n<hr>\r\n"), std::string::npos);
  // Text links: a blank after each link and one before the next.
  EXPECT_NE(page2.find("<p align=center>\r\n<a href=\"abcx.htm#TOC\">Home</a>\r\n  <a "
                       "href=\"abcg01.htm\">First</a>\r\n  <a href=\"abcg01.htm\">Previous</a>\r\n"
                       "  <a href=\"abcg03.htm\">Next</a>\r\n  <a href=\"abcg04.htm\">Last</a>"
                       "\r\n</p>\r\n"),
            std::string::npos);
  // Arthur is reached twice: the second listing refers to the first, and the
  // name index lists him twice, the second time marked.
  EXPECT_NE(AllText().find("</b> is printed as <a href=\"abcg04.htm#" + std::to_string(c.arthur) +
                           "\">#"),
            std::string::npos);
  EXPECT_NE(files.at("abcx3.htm").find(" (R)"), std::string::npos);
  // Linked notes: plain and marked paragraphs without the mark, never the
  // confidential one.
  const std::string all = AllText();
  EXPECT_NE(all.find("<p>Marked paragraph for the reports.</p>"), std::string::npos);
  EXPECT_EQ(all.find("Confidential paragraph"), std::string::npos);
  for (const auto& [path, text] : files)
    if (fs::path(path).extension() == ".htm") {
      EXPECT_EQ(text.find("!Marked"), std::string::npos);
    }
  ExpectCleanSite();
}

TEST_F(WebSiteTest, StartPersonWithoutAncestorsGetsOnePageWithAHomeLinkOnly) {
  // The arguments are given name, surname, sex, birth year and death year; the call returns the
  // new record number. The pages of the golden test show such a birth as 14 May and such a death
  // as 2 Nov of the year.
  request.startRin = Person("Solo", "Single", 'M', 1800, 1870);
  settings.gedcom = false;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const auto files = SiteFiles(Site());
  EXPECT_FALSE(files.count("abcg02.htm"));
  const std::string& page = files.at("abcg01.htm");
  // The single blank before the closing tag is the one that follows a text link. Any further link
  // would stand between the two and break the match.
  EXPECT_NE(page.find("<p align=center>\r\n<a href=\"abcx.htm#TOC\">Home</a>\r\n </p>\r\n"),
            std::string::npos);
  for (const char* word : {">First<", ">Previous<", ">Next<", ">Last<"})
    EXPECT_EQ(page.find(word), std::string::npos) << word;
  EXPECT_EQ(files.at("abcx.htm").find("Download GEDCOM"), std::string::npos);
  ExpectCleanSite();
}

TEST_F(WebSiteTest, GenerationSpillingOverAPageRepeatsItsHeading) {
  // With the root as generation 1, six generations of ancestors make seven in all, which is why
  // maxGens has to be 7 for the last one to be printed.
  request.startRin = Ancestors(Person("Root", "Line", 'M', 1900, 1970), 6, 1870);
  settings.maxGens = 7;
  settings.gedcom = false;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const auto files = SiteFiles(Site());
  // Generation 7 has 64 persons: two pages of 32.
  EXPECT_EQ(files.at("abcg07.htm").find("(Continued)"), std::string::npos);
  EXPECT_NE(files.at("abcg08.htm")
                .find("<h2 align=center>Seventh Generation</h2>\r\n"
                      "<h4 align=center>(Continued)</h4>\r\n<hr>"),
            std::string::npos);
  // Generations 1 to 6 hold 1, 2, 4, 8, 16 and 32 persons and take one page each, abcg01.htm to
  // abcg06.htm. The 64 of generation 7 take abcg07.htm and abcg08.htm, so a ninth page would mean
  // a wrong split.
  EXPECT_FALSE(files.count("abcg09.htm"));
  // The Last link of page 1 has to count the page that generation 7 spilled onto: it names page 8
  // although there are seven generations.
  EXPECT_NE(files.at("abcg01.htm").find("<a href=\"abcg08.htm\">Last</a>"), std::string::npos);
  ExpectCleanSite();
}

TEST_F(WebSiteTest, HostileValuesAreEscapedAndLinksStillWork) {
  // The surname combines characters with a meaning in HTML, in link addresses and in texts with
  // numbered placeholders such as %1. The byte E9 is an accented e in the Western code page and
  // has to come out as UTF-8.
  const std::string surname = "O\"Br & <script>alert('x')</script> %1 #2 Caf\xe9";
  const std::int32_t kid = Person("Kim %2", surname, 'M', 1900, 1970);
  const std::int32_t father = Person("Jos\xe9 <b>", surname, 'M', 1870, 1940);
  const std::int32_t mother = Person("Ann", "", 'F', 1872, 1950);
  Child(Marry(father, mother), kid);
  ASSERT_GT(
      DbSetNotes(father, "Note with <script>bad()</script> & %1 inside.", 0, 0, db::kIndividual),
      0);
  // A grandchild makes the kid a carried child on the descendants site.
  Child(Marry(kid, Person("Una", surname, 'F', 1901, 1971)), Person("Gil", surname, 'M', 1930));
  request.description = "Caf\xe9 <i>&";
  request.folderName = "a#b&c'%";
  // The selection is indexed by record number, so it needs the highest number plus one entries.
  // Entry 0 belongs to no person and stays false.
  request.selection.assign(static_cast<std::size_t>(std::max({kid, father, mother})) + 1, false);
  for (std::int32_t rin : {kid, father, mother}) request.selection[rin] = true;
  settings.notePresent = 0;
  // The ancestors site starts from the child and the descendants site from the father, so both
  // reach the same people from opposite ends. The selected site gets start 0, because its persons
  // come from request.selection.
  struct Case {
    int type;
    std::int32_t start;
  } cases[] = {
      {web::kSiteAncestors, kid}, {web::kSiteSelected, 0}, {web::kSiteDescendants, father}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    settings.type = c.type;
    request.startRin = c.start;
    ASSERT_EQ(Write(), web::WebRunResult::kComplete);
    // The folder keeps the odd characters unchanged on disk. Links into it have to escape them,
    // since a bare # would start a fragment and a bare % an escape sequence.
    const std::string site = request.webBase + "/web/a#b&c'%";
    const auto files = SiteFiles(site);
    // The download takes its name from the folder, so its link carries the same difficult
    // characters as well.
    ASSERT_TRUE(files.count("a#b&c'%.ged"));
    std::string all;
    for (const auto& [path, text] : files)
      if (fs::path(path).extension() == ".htm") all += text;
    // The search is case-sensitive, hence both spellings. An escaped value begins with an entity
    // instead of the bracket and so doesn't match.
    EXPECT_EQ(all.find("<script"), std::string::npos);
    EXPECT_EQ(all.find("<SCRIPT"), std::string::npos);
    // The values come back whole (the pages are UTF-8).
    const std::string decoded = HtmlDecode(all);
    EXPECT_NE(decoded.find(plat::AnsiToUtf8(surname)), std::string::npos);
    EXPECT_NE(decoded.find("Note with <script>bad()</script> & %1 inside."), std::string::npos);
    EXPECT_NE(decoded.find(plat::AnsiToUtf8("Jos\xe9 <b>")), std::string::npos);
    // The empty surname groups under NO_SURNAME.
    EXPECT_NE(files.at("abcx3.htm").find("<a name=\"NO_SURNAME\"></a>\r\n<h3>&lt;----&gt;</h3>"),
              std::string::npos);
    EXPECT_EQ(BrokenLinks(site), std::vector<std::string>{});
    for (const auto& [path, text] : files)
      if (fs::path(path).extension() == ".htm") {
        EXPECT_EQ(TidyFindings(site + "/" + path), std::vector<std::string>{}) << path;
      }
  }
}

TEST_F(WebSiteTest, LivingPeopleShowNoFactsAnywhere) {
  const std::int32_t kid = Person("Liam", "Lively", 'M', 1980);
  const std::int32_t father = Person("Walter", "Lively", 'M', 1900, 1960);
  // Lena has a birth but no death date, which makes her one of the living here. Her record is
  // built by hand because it needs a birth place that can be searched for; Walter, who died in
  // 1960, is the counterexample whose name must stay.
  CIndividualRecord mother;
  mother.surname = "Secretsurname";
  mother.givenNames[0] = "Lena";
  mother.sex = 'F';
  mother.birth.date.Set(1950, 3, 3);
  mother.birth.place[0] = "Secretville";
  const auto mrin = static_cast<std::int32_t>(family::Add(mother, 0));
  Child(Marry(father, mrin), kid);
  ASSERT_GT(DbSetNotes(mrin, "Private note text.", 0, 0, db::kIndividual), 0);
  request.startRin = kid;
  settings.live = true;
  settings.gedcom = true;
  // With doName off, the name of a living person is hidden along with the facts; with it on, the
  // name returns, but the birth place and the note stay hidden.
  struct Case {
    bool doName;
    std::vector<const char*> hidden, shown;
  } cases[] = {
      {false, {"Secretville", "Private note text", "Secretsurname", "Lena"}, {"Walter"}},
      {true, {"Secretville", "Private note text"}, {"Walter", "Lena Secretsurname"}},
  };
  for (const Case& c : cases) {
    settings.doName = c.doName;
    ASSERT_EQ(Write(), web::WebRunResult::kComplete);
    // The search covers the whole folder, and settings.gedcom is on, so a fact that is kept off
    // the pages but slips into the GEDCOM download fails the test too.
    for (const auto& [path, text] : SiteFiles(Site()))
      for (const char* secret : c.hidden)
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << path;
    for (const char* name : c.shown) EXPECT_NE(AllText().find(name), std::string::npos) << name;
    ExpectCleanSite();
  }
}

TEST_F(WebSiteTest, FailedRunLeavesTheOldSiteAlone) {
  request.startRin = Ancestors(Person("Root", "Line", 'M', 1900, 1970), 2, 1870);
  fs::create_directories(Site() + "/images");
  WriteAll(Site() + "/old.htm", "old site");
  // Zero makes the progress port report a cancel from the start, so the run fails while the old
  // site still lies in place.
  progress.cancelAfter = 0;
  EXPECT_EQ(Write(), web::WebRunResult::kFailed);
  EXPECT_EQ(ReadAll(Site() + "/old.htm"), "old site");
  // Nothing but the old site is left in the web folder.
  std::vector<std::string> left;
  // The iterator also returns names that start with a dot, so a forgotten staging folder such as
  // .MyFamily1.new would show up in the list.
  for (const auto& entry : fs::directory_iterator(request.webBase + "/web"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"MyFamily1"});
}

// A run killed between the two renames of its publish left the old site
// aside under ".NAME.old" and none under its name: the next run puts it
// back first, so that a run that then fails keeps it, and one that succeeds
// replaces it.
TEST_F(WebSiteTest, AnOldSiteLeftAsideByAKilledRunComesBack) {
  request.startRin = Ancestors(Person("Root", "Line", 'M', 1900, 1970), 1, 1870);
  const std::string web = request.webBase + "/web";
  for (const bool fails : {true, false}) {
    // The second pass has to start without the MyFamily1 folder of the first, otherwise it would
    // not be the state in which the old site exists under its aside name alone.
    fs::remove_all(web);
    fs::create_directories(web + "/.MyFamily1.old");
    WriteAll(web + "/.MyFamily1.old/old.htm", "old site");
    // A cancel count of 0 stops the run and -1 lets it finish. The two passes thus cover a
    // restored site that is kept and a restored site that is then replaced.
    progress.cancelAfter = fails ? 0 : -1;
    EXPECT_EQ(Write(), fails ? web::WebRunResult::kFailed : web::WebRunResult::kComplete);
    EXPECT_EQ(fs::exists(Site() + "/old.htm"), fails);
    EXPECT_EQ(fs::exists(Site() + "/abcg01.htm"), !fails);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(web))
      left.push_back(entry.path().filename().string());
    // Besides the site itself nothing may remain, so this also proves that the folder
    // .MyFamily1.old is gone after either outcome.
    EXPECT_EQ(left, std::vector<std::string>{"MyFamily1"}) << fails;
  }
}

// A site is on the disk before it is reported written: the staging folder
// is synced before it replaces the old site, and the rename after that.
// When either sync fails, the old site stays and the user is told.
TEST_F(WebSiteTest, SiteIsOnTheDiskBeforeItIsReportedWritten) {
  request.startRin = Ancestors(Person("Root", "Line", 'M', 1900, 1970), 1, 1870);
  const std::string web = request.webBase + "/web";
  const std::string staging = web + "/.MyFamily1.new";
  // The two error fields are what the fake returns from its two syncs, with 0 for success; syncs
  // is the exact list of calls expected, in order.
  struct Case {
    int fileSystemError, folderError;
    web::WebRunResult result;
    // After an EIO from the first sync the second is never asked for, so the list ends after one
    // entry. An ENOSPC from the second comes when the folders have already been swapped, so both
    // calls are listed and the old site has to be put back.
    std::vector<std::string> syncs;
  } cases[] = {
      {0, 0, web::WebRunResult::kComplete, {"file system " + staging, "folder " + web}},
      {EIO, 0, web::WebRunResult::kFailed, {"file system " + staging}},
      {0, ENOSPC, web::WebRunResult::kFailed, {"file system " + staging, "folder " + web}},
  };
  for (const Case& c : cases) {
    // A pass that succeeds leaves a new site behind. Each pass therefore lays out a fresh old site
    // whose marker file shows afterwards whether it was replaced.
    fs::remove_all(Site());
    fs::create_directories(Site());
    WriteAll(Site() + "/old.htm", "old site");
    plat::FakeDiskSync sync;
    sync.fileSystemError = c.fileSystemError;
    sync.folderError = c.folderError;
    // The scope object is declared after the fake it points to, so it is destroyed first and the
    // fake outlives its use.
    plat::ScopedDiskSync scopedSync{&sync};
    // The boxes collect messages across runs. Without the reset the third case would find the two
    // texts of the second case in front of its own two.
    boxes.Clear();
    EXPECT_EQ(Write(), c.result);
    EXPECT_EQ(sync.calls, c.syncs);
    const bool written = c.result == web::WebRunResult::kComplete;
    EXPECT_EQ(fs::exists(Site() + "/old.htm"), !written);
    EXPECT_EQ(fs::exists(Site() + "/abcg01.htm"), written);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(web))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"MyFamily1"});
    std::vector<std::string> told;
    for (const auto& call : boxes.Calls()) told.push_back(call.text);
    // A failed sync produces two boxes in this order: the report's own message, then the one about
    // the site. The wording is the same for EIO and ENOSPC.
    const std::vector<std::string> failed{
        "Insufficient disk space to complete the Ahnentafel Report",
        "The web site could not be written completely; the previous site, if any, is unchanged."};
    EXPECT_EQ(told, written ? std::vector<std::string>{} : failed);
  }
}

// A site whose folder holds a family file the program has open is not
// replaced (which would take the family file away with the old site): the
// user is told with the words of Save As, and the old site stays.
TEST_F(WebSiteTest, ASiteFolderThatHoldsAnOpenFamilyFileIsNotReplaced) {
  request.startRin = Person("Solo", "Single", 'M', 1800, 1870);
  fs::remove_all(Site());
  // The family file lies one level down in the site folder, so a check that looked at the top
  // level alone would miss it.
  fs::create_directories(Site() + "/data");
  const std::string kept = Site() + "/data/kept.orv";
  WriteAll(kept, "a family file");
  WriteAll(Site() + "/old.htm", "old site");
  // The callback stands in for a part of the program that has the file open. It captures the path
  // by value and returns it whenever the list of open files is asked for; the key is needed to
  // take it out again.
  const int key = plat::AddOpenFilesSource([kept] { return std::vector<std::string>{kept}; });
  boxes.Clear();
  EXPECT_EQ(Write(), web::WebRunResult::kFolderUnusable);
  // The source is removed before the ASSERT below, which leaves the test when it fails. A source
  // left behind would still report the file as open in later tests, and the last Write of this
  // test needs it gone.
  plat::RemoveOpenFilesSource(key);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text,
            kept + "\nThis file is already open.\nSelect a new file name or close the file.");
  EXPECT_EQ(ReadAll(kept), "a family file");
  EXPECT_EQ(ReadAll(Site() + "/old.htm"), "old site");
  // Nothing of the run is left beside the site.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(fs::path(Site()).parent_path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"MyFamily1"});
  // Closed, the family file no longer holds the site back.
  EXPECT_EQ(Write(), web::WebRunResult::kComplete);
}

TEST_F(WebSiteTest, ReplacingASiteKeepsABackgroundThatLivedInIt) {
  request.startRin = Person("Solo", "Single", 'M', 1800, 1870);
  fs::create_directories(Site() + "/images");
  WriteAll(Site() + "/images/paper.png", "picture bytes");
  WriteAll(Site() + "/old.htm", "old site");
  // The background picture lies inside the folder that is about to be replaced. It has to be
  // copied into the new site before the old one is removed, or the run would destroy its own
  // input.
  request.background = Site() + "/images/paper.png";
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  EXPECT_FALSE(fs::exists(Site() + "/old.htm"));
  EXPECT_EQ(ReadAll(Site() + "/images/paper.png"), "picture bytes");
  // Although the request gives a full path, the page has to refer to the copy by a path relative
  // to the site, so that the folder can be moved or uploaded.
  EXPECT_NE(ReadAll(Site() + "/abcg01.htm").find("<body background=\"images/paper.png\">"),
            std::string::npos);
}

TEST_F(WebSiteTest, FolderOutsideTheWebFolderIsRefusedBeforeAnythingIsTouched) {
  request.startRin = Person("Solo", "Single", 'M', 1800, 1870);
  fs::create_directories(request.webBase + "/web");
  WriteAll(request.webBase + "/keep.txt", "keep");
  // Below the web folder, the first name would mean the base folder that holds keep.txt, the
  // second the web folder itself, the third a folder beside it and the last a folder nested two
  // deep. A site has to be a direct child of the web folder.
  for (const char* name : {"..", ".", "../docs", "a/b"}) {
    request.folderName = name;
    EXPECT_EQ(Write(), web::WebRunResult::kFolderUnusable) << name;
  }
  EXPECT_EQ(ReadAll(request.webBase + "/keep.txt"), "keep");
}

TEST_F(WebSiteTest, SelectedSiteLinksTheLonerToTheIndividualsPage) {
  const std::int32_t husband = Person("Adam", "Ames", 'M', 1800, 1870);
  const std::int32_t wife = Person("Beth", "Ames", 'F', 1802, 1880);
  const std::int32_t mrin = Marry(husband, wife);
  const std::int32_t child = Person("Cid", "Ames", 'M', 1830, 1890);
  Child(mrin, child);
  // Carl has neither parents nor a marriage in the file, so no family entry can show him, and he
  // needs a place on a page for single persons.
  const std::int32_t loner = Person("Carl", "Cole", 'M', 1810, 1890);
  const std::int32_t daughterInLaw = Person("Dee", "Dunn", 'F', 1832, 1895);
  // With a marriage of his own Cid is both a child in the table of his parents and the head of
  // another family, which is what the plus sign and the carried link further down rely on.
  const std::int32_t own = Marry(child, daughterInLaw);
  // Adam's second marriage, to Eve, is a placed family of its own.
  const std::int32_t eve = Person("Eve", "Ames", 'F', 1810, 1890);
  const std::int32_t secondFamily = Marry(husband, eve);
  settings.type = web::kSiteSelected;
  request.selection.assign(static_cast<std::size_t>(eve) + 1, false);
  for (std::int32_t rin : {husband, wife, child, loner, daughterInLaw, eve})
    request.selection[rin] = true;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const auto files = SiteFiles(Site());
  // The three families, Adam with Beth, Cid with Dee and Adam with Eve, share page 1. Carl alone
  // fills page 2, so there is no third page.
  EXPECT_TRUE(files.count("abcg02.htm"));
  EXPECT_FALSE(files.count("abcg03.htm"));
  const std::string& index = files.at("abcx3.htm");
  EXPECT_NE(index.find("<a href=\"abcg02.htm#" + std::to_string(loner) + "\">"), std::string::npos);
  // Both partners link to their family; the child who heads a family of his
  // own is carried to it from his parents' table.
  for (std::int32_t rin : {husband, wife, child, daughterInLaw})
    EXPECT_NE(index.find("<a href=\"abcg01.htm#" + std::to_string(rin) + "\">"), std::string::npos)
        << rin;
  const std::string& page1 = files.at("abcg01.htm");
  EXPECT_NE(page1.find("<td valign=top>+</td>"), std::string::npos);
  // The number followed by C marks the line in the parents' table, and the bare number marks the
  // person's own entry. For Cid, record 3, the anchor 3C is followed by a link to #3, so the two
  // never collide on the page they share.
  EXPECT_NE(page1.find("<a name=\"" + std::to_string(child) + "C\"></a><a href=\"abcg01.htm#" +
                       std::to_string(child) + "\"><b>"),
            std::string::npos);
  EXPECT_GT(own, 0);
  EXPECT_NE(page1.find("<p><blockquote>Other marriages:\r\n<br><blockquote><a href=\"abcg01.htm#" +
                       std::to_string(eve) + "\">Ames, Eve</a>\r\n<br></blockquote>"),
            std::string::npos);
  EXPECT_GT(secondFamily, 0);
  // A selected child without a family of its own has its paragraph in the
  // table; an unselected one only its line.
  const std::int32_t second = Person("Ida", "Ames", 'F', 1833, 1899);
  const std::int32_t third = Person("Jon", "Ames", 'M', 1835, 1898);
  Child(mrin, second);
  Child(mrin, third);
  // Resizing fills the new entries with false. Ida is then switched on by hand and Jon is left
  // off, which gives one selected and one unselected child in the same table.
  request.selection.resize(static_cast<std::size_t>(third) + 1, false);
  request.selection[second] = true;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const std::string table = ReadAll(Site() + "/abcg01.htm");
  // Ida has no family entry to be carried to, so both of her anchors, the one with C and the bare
  // number, stand together in the table, and links to her number end there.
  EXPECT_NE(table.find("<a name=\"" + std::to_string(second) + "C\"></a><b><a name=\"" +
                       std::to_string(second) + "\"></a>Ida Ames</b> was born"),
            std::string::npos);
  // Jon's line names him but has no anchor, since he was not selected and nothing should link to
  // him.
  EXPECT_EQ(table.find("<a name=\"" + std::to_string(third) + "C\">"), std::string::npos);
  EXPECT_NE(table.find("<td><b>Jon Ames</b> was born on 14 May 1835"), std::string::npos);
  ExpectCleanSite();
  // The map still holds the pages of the first run, as it was read before the second Write. Page
  // titles of a selected site carry the bare number 02, where an ancestors page has abcg02.
  EXPECT_NE(files.at("abcg02.htm").find("<title>My Family - 02 - Generated by Korvane</title>"),
            std::string::npos);
  ExpectCleanSite();
}

}  // namespace

namespace {

TEST_F(WebSiteTest, DescendantsSiteCarriesChildrenForwardAndLinksBack) {
  const std::int32_t root = Person("Rolf", "Root", 'M', 1800, 1870);
  const std::int32_t wife = Person("Wanda", "Wise", 'F', 1802, 1880);
  const std::int32_t family = Marry(root, wife);
  const std::int32_t heir = Person("Hugo", "Root", 'M', 1830, 1900);
  const std::int32_t leaf = Person("Lisa", "Root", 'F', 1832, 1901);
  Child(family, heir);
  Child(family, leaf);
  const std::int32_t grandchild = Person("Gert", "Root", 'M', 1860, 1930);
  // Gert makes Hugo a parent, which is why Hugo is carried forward to an entry of his own in the
  // second generation.
  Child(Marry(heir, Person("Hilda", "Hart", 'F', 1835, 1905)), grandchild);
  // Lisa is married but has no children, so she is not carried forward and her husband is told
  // within her table line.
  Marry(Person("Lars", "Lund", 'M', 1830, 1890), leaf);
  AddNotes(leaf);
  request.startRin = root;
  settings.type = web::kSiteDescendants;
  settings.notePresent = 0;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const auto files = SiteFiles(Site());
  const std::string& first = files.at("abcg01.htm");
  EXPECT_NE(first.find("<h2 align=center>First Generation</h2>"), std::string::npos);
  // Hugo is carried forward (+, his number, his sex, the numeral) and linked
  // to his own entry; Lisa's paragraph, her notes and her husband stay in the table.
  EXPECT_NE(first.find("<tr><td valign=top>+</td>\r\n<td valign=top>2</td>\r\n<td valign=top>M"
                       "</td>\r\n<td valign=top align=right>i</td>\r\n<td><a name=\"" +
                       std::to_string(heir) + "C\"></a><a href=\"abcg02.htm#" +
                       std::to_string(heir) + "\"><b>"),
            std::string::npos);
  EXPECT_NE(first.find("<td valign=top align=right>ii</td>"), std::string::npos);
  // With notePresent at 0 the notes are expected to run on after two line breaks; the first test
  // sets it to 1 and looks for a paragraph element instead.
  EXPECT_NE(first.find("<br>\r\n<br>Plain paragraph of notes."), std::string::npos);
  EXPECT_NE(first.find("Lars"), std::string::npos);
  EXPECT_NE(files.at("abcg02.htm").find("<h2 align=center>Second Generation</h2>"),
            std::string::npos);
  // Anyone on the site has to be in the name index, whether they have an entry, stand in a table
  // line or appear as a spouse.
  for (std::int32_t rin : {root, wife, heir, leaf, grandchild})
    EXPECT_NE(files.at("abcx3.htm").find("#" + std::to_string(rin) + "\""), std::string::npos)
        << rin;
  ExpectCleanSite();
}

}  // namespace

namespace {

// A small ancestors site written out whole: the page frame, a generation
// page with its couple, the child link and the navigation, and both index
// files, line by line; surnames that differ only in case form two groups.
// A descendant listed twice (his parents are cousins) whose namesake is
// numbered between his two listings: the name index links each listing of
// him where his anchor is.
TEST_F(WebSiteTest, DescendantsIndexLinksEachListingBesideANamesake) {
  const std::int32_t root = Person("Rolf", "Lund", 'M', 1800, 1870);
  const std::int32_t rootFamily = Marry(root, Person("Rut", "Berg", 'F', 1802, 1871));
  const std::int32_t s1 = Person("Sven", "Lund", 'M', 1825, 1890);
  const std::int32_t s2 = Person("Per", "Lund", 'M', 1827, 1891);
  Child(rootFamily, s1);
  Child(rootFamily, s2);
  const std::int32_t s1Family = Marry(s1, Person("Asa", "Holm", 'F', 1826, 1892));
  const std::int32_t s2Family = Marry(s2, Person("Eva", "Ek", 'F', 1828, 1893));
  const std::int32_t g1 = Person("Gus", "Lund", 'M', 1850, 1910);
  const std::int32_t g3 = Person("Ole", "Lund", 'M', 1852, 1911);
  const std::int32_t g2 = Person("Gun", "Lund", 'F', 1853, 1912);
  // The order of the children matters. The third generation runs Gus, Ole, Gun, so the fourth
  // lists Dan through Gus, then the namesake through Ole, then Dan again through Gun, which puts
  // the namesake between the two listings.
  Child(s1Family, g1);
  Child(s1Family, g3);
  Child(s2Family, g2);
  const std::int32_t cousins = Marry(g1, g2);
  const std::int32_t dan = Person("Dan", "Lund", 'M', 1875, 1940);
  Child(cousins, dan);
  const std::int32_t namesake = Person("Dan", "Lund", 'M', 1876, 1941);
  Child(Marry(g3, Person("Ida", "Sand", 'F', 1854, 1913)), namesake);
  // A child of his own makes Dan a carried person with an entry in the next generation, while his
  // namesake remains a table line.
  Child(Marry(dan, Person("Kim", "Vik", 'F', 1877, 1942)), Person("Kai", "Lund", 'M', 1900, 1960));
  request.startRin = root;
  settings.type = web::kSiteDescendants;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const std::string index = SiteFiles(Site()).at("abcx3.htm");
  for (std::int32_t rin : {dan, namesake})
    EXPECT_NE(index.find("#" + std::to_string(rin) + "\""), std::string::npos) << rin;
  ExpectCleanSite();
}

TEST_F(WebSiteTest, GoldenAncestorsPages) {
  // The order of creation is part of the expected text. Kid, Dad and Mum become records 1, 2 and
  // 3, which happen to equal their Ahnentafel numbers; a person added before them would change the
  // anchors but not the numbers in front of the paragraphs.
  const std::int32_t kid = Person("Kid", "Smith", 'M', 1900, 1970);
  const std::int32_t father = Person("Dad", "SMITH", 'M', 1870, 1940);
  Child(Marry(father, Person("Mum", "Smith", 'F', 1870, 1940)), kid);
  request.startRin = kid;
  settings.gedcom = false;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const auto files = SiteFiles(Site());
  // The father of person 1 is number 2 and the mother number 3. The marriage is told in Dad's
  // paragraph and not repeated in Mum's, and as this is the last of two pages, neither Next nor
  // Last appears.
  EXPECT_EQ(files.at("abcg02.htm"),
            "<html>\r\n"
            "<head>\r\n"
            "<meta charset=\"utf-8\">\r\n"
            "<title>My Family - abcg02 - Generated by Korvane</title>\r\n"
            "</head>\r\n"
            "<body>\r\n"
            "<h3 align=center>Ancestors of the family</h3>\r\n"
            "<h2 align=center>Second Generation</h2>\r\n"
            "<hr>\r\n"
            "<p>2.\t<b><a name=\"2\"></a>Dad SMITH</b> was born on 14 May 1870. He died on 2 Nov "
            "1940. Dad married Mum Smith.</p>\r\n"
            "<p>3.\t<b><a name=\"3\"></a>Mum Smith</b> was born on 14 May 1870. She died on 2 Nov "
            "1940.</p>\r\n"
            "<blockquote><p><a href=\"abcg01.htm#1\">[Child]</a></p>\r\n"
            "</blockquote>\r\n"
            "<hr><p align=center>\r\n"
            "<a href=\"abcx.htm#TOC\">Home</a>\r\n"
            "  <a href=\"abcg01.htm\">First</a>\r\n"
            "  <a href=\"abcg01.htm\">Previous</a>\r\n"
            " </p>\r\n"
            "<p align=center><a href=\"abcx2.htm\">Surname List</a> | <a href=\"abcx3.htm\">Name "
            "Index</a>\r\n"
            "</p>\r\n"
            "</body>\r\n"
            "</html>\r\n");
  // The comparison is byte for byte. It includes the separator between surnames, a comma and a
  // carriage return without a line feed, while the other lines end in both.
  EXPECT_EQ(files.at("abcx2.htm"),
            "<html>\r\n"
            "<head>\r\n"
            "<meta charset=\"utf-8\">\r\n"
            "<title>My Family - Surname List - Generated by Korvane</title>\r\n"
            "</head>\r\n"
            "<body>\r\n"
            "<h3 align=center>Ancestors of the family</h3>\r\n"
            "<h2 align=center>Surname List</h2>\r\n"
            "<hr><p><a href=\"abcx3.htm#SMITH\">SMITH</a>\r\n"
            ",\r<a href=\"abcx3.htm#Smith\">Smith</a>\r\n"
            "</p>\r\n"
            "<hr><p align=center><a href=\"abcx.htm#TOC\">Home</a>\r\n"
            "</p>\r\n"
            "<p align=center><a href=\"abcx3.htm\">Name Index</a>\r\n"
            "</p>\r\n"
            "</body>\r\n"
            "</html>\r\n");
  // Within the group Smith the names follow the alphabet, Kid before Mum, although they come from
  // different pages. The blank that opens each link text fits what NameAfterSurname leaves of a
  // name like "Smith, Kid".
  EXPECT_EQ(files.at("abcx3.htm"),
            "<html>\r\n"
            "<head>\r\n"
            "<meta charset=\"utf-8\">\r\n"
            "<title>My Family - Name Index - Generated by Korvane</title>\r\n"
            "</head>\r\n"
            "<body>\r\n"
            "<h3 align=center>Ancestors of the family</h3>\r\n"
            "<h2 align=center>Name Index</h2>\r\n"
            "<hr><a name=\"SMITH\"></a>\r\n"
            "<h3>SMITH</h3>\r\n"
            "<blockquote><p><a href=\"abcg02.htm#2\"> Dad</a>\r\n"
            " b.1870</p>\r\n"
            "</blockquote>\r\n"
            "<a name=\"Smith\"></a>\r\n"
            "<h3>Smith</h3>\r\n"
            "<blockquote><p><a href=\"abcg01.htm#1\"> Kid</a>\r\n"
            " b.1900<br><a href=\"abcg02.htm#3\"> Mum</a>\r\n"
            " b.1870</p>\r\n"
            "</blockquote>\r\n"
            "<hr><p align=center><a href=\"abcx.htm#TOC\">Home</a>\r\n"
            "</p>\r\n"
            "<p align=center><a href=\"abcx2.htm\">Surname List</a>\r\n"
            "</p>\r\n"
            "</body>\r\n"
            "</html>\r\n");
}

}  // namespace

namespace {

TEST_F(WebSiteTest, CitationsScrapbookAndPicturePagesLinkUp) {
  const Citations c = BuildCitations();
  const std::string picture = base.Path() + "portrait.jpg";
  // A real picture is copied beside the test's data, so that the writer has an existing file to
  // take into the site.
  fs::copy_file(std::string(KORVANE_WEB_ICONS) + "/home.jpg", picture);
  CMultimediaItem item;
  item.kind = CMultimediaItem::kPhoto;
  item.fileName = picture;
  item.caption = "Portrait <1850>";
  // The item is flagged both as the person's default picture and as part of the scrapbook, so the
  // same record serves the single image and the scrapbook case.
  item.flags = CMultimediaItem::kFlagDefault | CMultimediaItem::kFlagScrapbook;
  ASSERT_GE(DbSaveMultimediaChain(c.person, &item, db::kIndividual), 0);
  // Starting from a child of the cited marriage puts Nora on the second page, and her citations
  // therefore belong in abcc02.htm, the partner of abcg02.htm.
  const std::int32_t child = Person("Cora", "North", 'F', 1830, 1900);
  Child(c.marriage, child);
  request.startRin = child;
  settings.gedcom = false;
  // The photos setting selects the link text: 1 links straight to the picture, 2 links to a
  // scrapbook page made for the person.
  struct Case {
    int photos;
    std::string link;
  } cases[] = {{1, "[image]</a>"}, {2, "[scrapbook]</a>"}};
  for (const Case& k : cases) {
    settings.photos = k.photos;
    ASSERT_EQ(Write(), web::WebRunResult::kComplete);
    const auto files = SiteFiles(Site());
    const std::string& parents = files.at("abcg02.htm");
    EXPECT_NE(parents.find(k.link), std::string::npos) << k.photos;
    // Nora's citations: numbered marks that lead into the citations page.
    ASSERT_TRUE(files.count("abcc02.htm"));
    EXPECT_NE(files.at("abcc02.htm").find("<a name=\"" + std::to_string(c.person) + "C1\">"),
              std::string::npos);
    EXPECT_NE(files.at("abcc02.htm").find("folio 41"), std::string::npos);
    // The page is named after the record number in hexadecimal, so record 26 would give
    // images/sb1a.htm. Even a 64-bit number with 16 digits needs 30 bytes with the terminator and
    // fits the buffer.
    char scrapbook[32];
    std::snprintf(scrapbook, sizeof scrapbook, "images/sb%lx.htm",
                  static_cast<unsigned long>(c.person));
    // A scrapbook page has to be absent in the first case too: the earlier site is replaced as a
    // whole, and a page nobody links to should not be written.
    EXPECT_EQ(files.count(scrapbook), k.photos == 2 ? 1u : 0u);
    if (k.photos == 2) {
      EXPECT_NE(files.at(scrapbook).find("<b>Portrait &lt;1850&gt;</b>"), std::string::npos);
    }
    ExpectCleanSite();
  }
}

TEST_F(WebSiteTest, IconThatCannotBeCopiedBecomesATextLink) {
  request.startRin = Ancestors(Person("Root", "Line", 'M', 1900, 1970), 1, 1870);
  settings.gedcom = false;
  request.icons.home = std::string(KORVANE_WEB_ICONS) + "/home.jpg";
  // The folder named here is never created, so copying this icon fails. The run still has to
  // complete, because an icon is not essential to a site.
  request.icons.next = base.Path() + "missing/next.jpg";
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const std::string page = ReadAll(Site() + "/abcg01.htm");
  // The Home link shows its picture while Next falls back to its word. An icon link is followed by
  // the line break without a blank, so one blank stands before Next instead of the two seen
  // between text links.
  EXPECT_NE(page.find("<a href=\"abcx.htm#TOC\"><img src=\"images/home.jpg\" border=0 ALT=\"Home\">"
                      "</a>\r\n <a href=\"abcg02.htm\">Next</a>"),
            std::string::npos)
      << page;
  EXPECT_TRUE(fs::exists(Site() + "/images/home.jpg"));
  ExpectCleanSite();
}

// Letters the code page lacks reach the pages as themselves (from the
// stored names and from the user's introduction), the name index follows the
// family file's collation (A ring with A, L with stroke with L), and a name
// cut to 255 characters at import still heads its surname's group.
TEST_F(WebSiteTest, NameIndexKeepsEveryLetterInTheFileOrder) {
  ScopedCodePage page(plat::kCodePageWestern);
  const std::string longGiven(255, 'V');
  // The people are created out of alphabetical order, so a correct index cannot come from record
  // order. The last one has the highest number, which later sizes the selection.
  std::vector<std::int32_t> people = {
      Person(plat::Utf8ToAnsi("W\u0142adys\u0142aw"), plat::Utf8ToAnsi("\u0141ukasiewicz"), 'M',
             1850, 1910),
      Person("Ann", "Zander", 'F', 1851, 1911),
      Person("Bo", plat::Utf8ToAnsi("\u00C5berg"), 'M', 1852, 1912),
      Person("Cy", "Adams", 'M', 1853, 1913),
      Person(longGiven, "Vogt", 'M', 1854, 1914),
  };
  settings.type = web::kSiteSelected;
  request.introduction = plat::Utf8ToAnsi("Rodzina \u0141ukasiewicz\u00F3w z \u0141odzi");
  request.selection.assign(static_cast<std::size_t>(people.back()) + 1, false);
  for (std::int32_t rin : people) request.selection[rin] = true;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const auto files = SiteFiles(Site());
  const std::string& index = files.at("abcx3.htm");
  std::vector<std::size_t> at;
  // The loop runs through the surnames in the expected order. With A ring equal to A, Åberg comes
  // before Adams on the second letter, and with the barred L equal to L, Łukasiewicz comes before
  // Vogt.
  for (const char* surname : {"<h3>\u00C5berg</h3>", "<h3>Adams</h3>", "<h3>\u0141ukasiewicz</h3>",
                              "<h3>Vogt</h3>", "<h3>Zander</h3>"}) {
    at.push_back(index.find(surname));
    // A heading that was not found is reported on its own here, because npos is the largest value
    // and would still pass as sorted at the end of the list.
    EXPECT_NE(at.back(), std::string::npos) << surname;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_NE(index.find("W\u0142adys\u0142aw"), std::string::npos);
  // This heading is the one used for persons without a surname. Finding it would mean that the
  // surname was lost, as could happen behind a given name of 255 characters.
  EXPECT_EQ(index.find("&lt;----&gt;"), std::string::npos);
  // A question mark is the usual substitute when a letter is forced through a code page that lacks
  // it, and none of the names here contains one.
  EXPECT_EQ(index.find('?'), std::string::npos);
  // The test does not say which page carries the introduction; one file that holds the text
  // unharmed is enough.
  bool introFound = false;
  for (const auto& [name, text] : files)
    introFound |= text.find("Rodzina \u0141ukasiewicz\u00F3w z \u0141odzi") != std::string::npos;
  EXPECT_TRUE(introFound);
}

// Every letter of code pages 1250 and 1252 in the family, under either
// active code page: each page is UTF-8, and every group of letters given as
// a name and a birth place is on the pages letter for letter.
class WebSiteEveryLetter : public WebSiteTest, public ::testing::WithParamInterface<int> {};

TEST_P(WebSiteEveryLetter, ThePagesHoldEveryLetter) {
  ScopedCodePage page(GetParam());
  // A group gives the same letters in two forms: ansi goes into the records, utf8 is what the
  // pages are searched for.
  const std::vector<LetterGroup> groups = CodePageLetterGroups(24);
  std::vector<std::int32_t> people;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    CIndividualRecord person;
    person.givenNames[0] = groups[i].ansi;
    person.surname = "Grey";
    person.sex = 'F';
    person.birth.date.Set(1850 + static_cast<int>(i), 1, 2);
    person.birth.place[0] = "Stad" + groups[i].ansi;
    person.death.date.Set(1920, 1, 2);
    const long rin = family::Add(person, 0);
    ASSERT_GT(rin, 0);
    people.push_back(static_cast<std::int32_t>(rin));
  }
  // None of these people is related to another, so the selected site is used, which takes its
  // persons from a list and needs no family ties.
  settings.type = web::kSiteSelected;
  request.selection.assign(static_cast<std::size_t>(people.back()) + 1, false);
  for (std::int32_t rin : people) request.selection[rin] = true;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  std::string pages;
  for (const auto& [name, text] : SiteFiles(Site())) {
    // Files other than pages are skipped because the UTF-8 rule does not hold for them; the GEDCOM
    // download, for one, is ANSEL.
    if (!name.ends_with(".htm") && !name.ends_with(".html")) continue;
    EXPECT_EQ(StrayCharacters(text), "") << name;
    pages += text;
  }
  for (const LetterGroup& g : groups) {
    // The given name is tied to the surname and the place to its prefix, so the letters count only
    // where they belong. A group found in the name cannot hide one that was lost in the place.
    EXPECT_NE(pages.find(g.utf8 + " Grey"), std::string::npos) << g.utf8;
    EXPECT_NE(pages.find("Stad" + g.utf8), std::string::npos) << "place " << g.utf8;
  }
}

// The suite runs once for each code page, and the generated test names end in cp and the number of
// the page.
INSTANTIATE_TEST_SUITE_P(CodePages, WebSiteEveryLetter,
                         ::testing::Values(plat::kCodePageWestern, plat::kCodePageCentralEuropean),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "cp" + std::to_string(info.param);
                         });

// The surname and its comma are cut off by length. "SMITH," takes 6 characters and leaves the
// blank and the given names, whatever the case; an empty surname takes the comma alone; and a
// surname longer than the whole name has to give an empty text instead of a cut beyond its end.
TEST(NameAfterSurname, CutHeldToTheName) {
  EXPECT_EQ(web::NameAfterSurname("SMITH, John Henry", "Smith"), " John Henry");
  EXPECT_EQ(web::NameAfterSurname(", Ann", ""), " Ann");
  EXPECT_EQ(web::NameAfterSurname("Lo", "Longer surname"), "");
}

}  // namespace

namespace {

TEST_F(WebSiteTest, RepeatsInFullKeepOneAnchorPerPage) {
  const Collapse c = BuildPedigreeCollapse();
  request.startRin = c.kevin;
  // With dups on, a person reached again is printed in full instead of by a reference to the first
  // listing. Both of Arthur's listings fall on page 4.
  settings.dups = true;
  settings.gedcom = false;
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const std::string page = ReadAll(Site() + "/abcg04.htm");
  // An anchor name has to be unique within a page, so the second paragraph must leave it out;
  // links to Arthur then lead to his first paragraph.
  const std::string anchor = "<a name=\"" + std::to_string(c.arthur) + "\"></a>";
  // Arthur's paragraph twice on the page, his anchor once.
  EXPECT_EQ(page.find("is printed as"), std::string::npos);
  const std::size_t at = page.find(anchor);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(page.find(anchor, at + 1), std::string::npos);
  // The inner search finds the first paragraph and the outer one goes on a character later. If
  // there were no first one, npos plus 1 would wrap to 0, and the outer search would fail as well.
  EXPECT_NE(page.find("Arthur Ashdown</b>", page.find("Arthur Ashdown</b>") + 1),
            std::string::npos);
  ExpectCleanSite();
}

}  // namespace

namespace {

// The download is ANSEL whichever GEDCOM kind the site offers.
TEST_F(WebSiteTest, GedcomDownloadOfEitherKindIsAnsel) {
  // The byte C5 is A with ring in the Western code page. A single letter with a diacritic is
  // enough to tell ANSEL from an ANSI or UTF-8 file.
  request.startRin = Person("\xC5sa", "Lind", 'F', 1900, 1970);
  settings.gedcom = true;
  for (const int gedType : {0, 1}) {
    SCOPED_TRACE(gedType);
    settings.gedType = gedType;
    ASSERT_EQ(Write(), web::WebRunResult::kComplete);
    const auto files = SiteFiles(Site());
    // The file is found by its extension, so the test does not depend on the name the download
    // gets.
    const auto ged = std::find_if(files.begin(), files.end(), [](const auto& f) {
      return fs::path(f.first).extension() == ".ged";
    });
    ASSERT_NE(ged, files.end());
    EXPECT_NE(ged->second.find("\r\n1 CHAR ANSEL\r\n"), std::string::npos) << ged->second;
    // ANSEL puts the diacritic before its letter, so the ring EA comes first and then a plain A.
    // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    EXPECT_NE(ged->second.find("1 NAME \xEA"
                               "Asa /Lind/\r\n"),
              std::string::npos)
        << ged->second;
  }
}

// The download holds the notes the pages publish: with "Marked (!) only"
// the marked paragraphs alone, otherwise every paragraph but the
// confidential one.
TEST_F(WebSiteTest, GedcomDownloadHoldsTheNotesThePagesDo) {
  const std::int32_t ann = Person("Ann", "Lind", 'F', 1900, 1970);
  AddNotes(ann);
  request.startRin = ann;
  settings.gedcom = true;
  settings.genrl = true;
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked);
    settings.markedNotes = marked;
    ASSERT_EQ(Write(), web::WebRunResult::kComplete);
    const auto files = SiteFiles(Site());
    const auto ged = std::find_if(files.begin(), files.end(), [](const auto& f) {
      return fs::path(f.first).extension() == ".ged";
    });
    ASSERT_NE(ged, files.end());
    EXPECT_NE(ged->second.find("Marked paragraph for the reports."), std::string::npos);
    // Comparing the search result with the negated setting checks both directions: the plain
    // paragraph has to be missing in the first pass and present in the second. The pages are held
    // to the same answer below, so download and pages cannot drift apart.
    EXPECT_EQ(ged->second.find("Plain paragraph of notes.") != std::string::npos, !marked)
        << ged->second;
    EXPECT_EQ(ged->second.find("Confidential paragraph"), std::string::npos);
    EXPECT_EQ(AllText().find("Plain paragraph of notes.") != std::string::npos, !marked);
  }
}

}  // namespace

// A site written into a folder with national letters, from pictures and
// sounds kept in such folders beside the family file: the items' names are
// family text, the folders the file system's own names.
TEST_F(WebSiteTest, SiteInANationalFolderCopiesPicturesFromNationalFolders) {
  ScopedCodePage page(plat::kCodePageWestern);
  const std::string picture = std::string(KORVANE_WEB_ICONS) + "/home.jpg";
  // The names range from letters the Western code page has to "Łódź", whose first and last letters
  // it lacks, so the paths cannot depend on the active code page.
  for (const std::string name : {"Släkt Åsa", "Łódź", "Ærø"}) {
    SCOPED_TRACE(name);
    const std::string folder = dir.File(name + "/Bilder " + name);
    fs::create_directories(folder);
    fs::copy_file(picture, folder + "/foto " + name + ".jpg", fs::copy_options::overwrite_existing);
    WriteAll(folder + "/röst.wav", "RIFF sound " + name);
    const std::int32_t person = Person("Ann", "Lind", 'F', 1900, 1970);
    CMultimediaItem item;
    item.kind = CMultimediaItem::kPhoto;
    // The picture is stored relative to the folder of the family file and the sound with its full
    // path, so both ways of naming an item are followed.
    item.fileName = plat::Utf8ToAnsi(name + "/Bilder " + name + "/foto " + name + ".jpg");
    item.soundFile = plat::Utf8ToAnsi(folder + "/röst.wav");
    item.flags = CMultimediaItem::kFlagDefault | CMultimediaItem::kFlagScrapbook;
    ASSERT_GE(DbSaveMultimediaChain(person, &item, db::kIndividual), 0);
    request.startRin = person;
    request.folderName = plat::Utf8ToAnsi("Webb " + name);
    // The background is given as the file system's own UTF-8 name, whereas the item names and the
    // site folder above are converted to family text first. Mixing up the two forms would lead to
    // a folder that does not exist.
    request.background = folder + "/foto " + name + ".jpg";
    settings.gedcom = true;  // the download is named after the site's folder
    settings.photos = 2;
    ASSERT_EQ(Write(name), web::WebRunResult::kComplete);
    const std::string site = request.webBase + "/web/Webb " + name;
    ASSERT_TRUE(fs::is_directory(site));
    char scrapbook[32];
    std::snprintf(scrapbook, sizeof scrapbook, "images/sb%lx.htm",
                  static_cast<unsigned long>(person));
    const auto files = SiteFiles(site);
    ASSERT_EQ(files.count(scrapbook), 1u);
    EXPECT_NE(files.at(scrapbook).find("[audio]</a>"), std::string::npos);
    // The copies hold the files' bytes.
    char copy[32];
    // Copies are named after the record number in hexadecimal and a two-digit counter. For record
    // 26 the picture becomes images/1a00.jpg and its sound images/1a01.wav, which keeps national
    // letters out of these names.
    std::snprintf(copy, sizeof copy, "images/%lx00.jpg", static_cast<unsigned long>(person));
    EXPECT_EQ(files.at(copy), ReadAll(picture));
    std::snprintf(copy, sizeof copy, "images/%lx01.wav", static_cast<unsigned long>(person));
    EXPECT_EQ(files.at(copy), "RIFF sound " + name);
    // The background keeps its own file name, so the same picture is in the site twice, once under
    // its number and once with its national letters.
    EXPECT_EQ(files.at("images/foto " + name + ".jpg"), ReadAll(picture));
    EXPECT_EQ(files.count("Webb " + name + ".ged"), 1u);
    EXPECT_EQ(BrokenLinks(site), std::vector<std::string>{});
  }
}

namespace {

// What one site read of the family is not kept for the next: a writer run
// again after the family changed shows the family as it is then.
TEST_F(WebSiteTest, ASecondRunShowsTheFamilyAsItIsThen) {
  const Citations c = BuildCitations();
  std::vector<std::int32_t> spouses;
  // The marriage returns both partners; the husband is expected first, and the checks on "Otto"
  // and "Otho" below depend on that.
  DbGetRelation(c.marriage, db::kRelSpouses, 2, spouses);
  ASSERT_EQ(spouses.size(), 2u);
  const std::int32_t husband = spouses[0];
  settings.type = web::kSiteSelected;
  request.selection.assign(static_cast<std::size_t>(std::max(c.person, husband)) + 1, false);
  request.selection[c.person] = request.selection[husband] = true;
  // One writer object is kept for both runs. With a new writer for the second run, data held over
  // inside the object would go unnoticed.
  web::CWebSiteWriter writer(settings, request);
  ASSERT_EQ(writer.Run(), web::WebRunResult::kComplete);
  std::string all = AllText();
  for (const char* before : {"Nora North", "North, Nora", "Parish Register of Saint Mary",
                             "North, Otto", "folio 41"})
    EXPECT_NE(all.find(before), std::string::npos) << before;
  EXPECT_EQ(all.find("folio 99"), std::string::npos);

  // Each record is read whole, changed in two fields and written back, so the remaining fields
  // survive. Nora keeps her given name, the husband changes both, which lets the test tell a stale
  // surname from a stale person.
  for (const auto& [rin, given] : {std::pair{c.person, "Nora"}, std::pair{husband, "Otho"}}) {
    CIndividualRecord person;
    ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
    person.surname = "Northe";
    person.givenNames[0] = given;
    ASSERT_EQ(DbUpdateRecord(rin, db::kIndividual, &person), 1);
  }
  CSourceRecord source;
  ASSERT_EQ(DbGetRecord(c.source, db::kSource, &source), 1);
  source.title = "Register of Saint Anne";
  ASSERT_EQ(DbUpdateRecord(c.source, db::kSource, &source), 1);
  // This adds a second citation and leaves the first in place, which is why folio 41 is not among
  // the texts expected to be gone.
  Cite(c.source, db::kOwnerBirth, c.person, "folio 99");

  ASSERT_EQ(writer.Run(), web::WebRunResult::kComplete);
  all = AllText();
  for (const char* after :
       {"Nora Northe", "Northe, Nora", "Northe, Otho", "Register of Saint Anne", "folio 99"})
    EXPECT_NE(all.find(after), std::string::npos) << after;
  // The new surname begins with the old one, so "Nora North" would still be found inside "Nora
  // Northe". The form with the comma cannot match "Northe, Nora" and does show a stale entry.
  for (const char* gone : {"North, Nora", "Parish Register of Saint Mary", "Otto"})
    EXPECT_EQ(all.find(gone), std::string::npos) << gone;
  ExpectCleanSite();
}

}  // namespace

namespace {

// A progress port that keeps the order of what it is told.
class OrderedProgress : public plat::FakeProgress {
 public:
  // The overrides note the call and then pass it on, so the counting and cancelling of the fake
  // still work while the order of calls is recorded.
  void Begin(const std::string& title, int r) override {
    log.push_back("begin " + title + " " + std::to_string(r));
    FakeProgress::Begin(title, r);
  }
  void SetRange(int r) override {
    log.push_back("range " + std::to_string(r));
    FakeProgress::SetRange(r);
  }
  void SetPosition(int pos) override {
    log.push_back("position " + std::to_string(pos));
    FakeProgress::SetPosition(pos);
  }
  void SetText(const std::string& text) override {
    log.push_back("text " + text);
    FakeProgress::SetText(text);
  }
  void End() override {
    log.push_back("end");
    FakeProgress::End();
  }
  // An entry is a word and its value in one string, for example "range 600", so a whole sequence
  // can be compared with a plain list.
  std::vector<std::string> log;
};

// The window of a site is up before the site is laid out: the walk of the
// families of a selected site is its first phase, with its own range and
// positions, and Cancel there stops the run before anything is written.
class WebSitePreparationTest : public WebSiteTest {
 protected:
  static constexpr int kCouples = 600;  // two reports of the walk
  void SetUp() override {
    WebSiteTest::SetUp();
    settings.type = web::kSiteSelected;
    std::int32_t last = 0;
    for (int i = 0; i < kCouples; ++i)
      last = Marry(Person("H\xe5kan", "Str\xf6m" + std::to_string(i), 'M', 1800, 1870),
                   Person("\xc5sa", "Lind" + std::to_string(i), 'F', 1802, 1871));
    // The last marriage having number 600 shows that the marriages were numbered from 1 without
    // gaps. The selection below relies on the same for the 1200 persons.
    ASSERT_EQ(last, kCouples);
    // There are 1201 entries, for the records 1 to 1200 and the unused number 0, which is switched
    // off again.
    request.selection.assign(static_cast<std::size_t>(2 * kCouples) + 1, true);
    request.selection[0] = false;
  }
  static std::string S(unsigned id) { return res::LoadString(id); }
  // This has to stand before the scope object that points to it: members are built in this order
  // and destroyed in reverse, so the port outlives its registration.
  OrderedProgress ordered;
  plat::ScopedProgress scoped{&ordered};
};

TEST_F(WebSitePreparationTest, TheWalkOfTheFamiliesShowsInTheWindowFirst) {
  ASSERT_EQ(Write(), web::WebRunResult::kComplete);
  const int pages = kCouples / web::kFamiliesPerPage;
  // The walk counts families up to 600 in two reports, and only then does the range change to the
  // number of pages. The range appearing twice is what shows the walk as a phase of its own.
  const std::vector<std::string> first = {
      "begin " + S(res::kIdsCreateWebPage) + " 0",
      "text " + S(res::kIdsPreparation),
      "range " + std::to_string(kCouples),
      "position " + std::to_string(web::kFamiliesPerReport),
      "position " + std::to_string(2 * web::kFamiliesPerReport),
      "range " + std::to_string(pages),
  };
  // The guard has to stop the test, because taking the first six entries of a shorter log would
  // read past its end.
  ASSERT_GE(ordered.log.size(), first.size());
  EXPECT_EQ(std::vector<std::string>(ordered.log.begin(), ordered.log.begin() + first.size()),
            first);
  // One window from the first step to the last: the GEDCOM download is
  // written inside it and does not end it.
  EXPECT_EQ(std::count_if(ordered.log.begin(), ordered.log.end(),
                          [](const std::string& e) { return e.rfind("begin ", 0) == 0; }),
            1);
  EXPECT_EQ(std::count(ordered.log.begin(), ordered.log.end(), "end"), 1);
  EXPECT_EQ(ordered.log.back(), "end");
  // The number is joined without a leading zero, unlike abcg01.htm, so kCouples has to be large
  // enough for at least ten pages.
  EXPECT_TRUE(fs::exists(Site() + "/abcg" + std::to_string(pages) + ".htm"));
  EXPECT_TRUE(fs::exists(Site() + "/MyFamily1.ged"));
}

TEST_F(WebSitePreparationTest, CancelDuringTheWalkWritesNothing) {
  // One report is let through and the cancel takes effect after it, in the middle of the walk, so
  // the second position is never announced.
  ordered.cancelAfter = 1;
  EXPECT_EQ(Write(), web::WebRunResult::kFailed);
  const std::vector<std::string> told = {
      "begin " + S(res::kIdsCreateWebPage) + " 0",
      "text " + S(res::kIdsPreparation),
      "range " + std::to_string(kCouples),
      "position " + std::to_string(web::kFamiliesPerReport),
      "end",
  };
  // The whole log is compared, not just its beginning: a range for the pages or a second position
  // after the cancel would fail here, and so would a window left open.
  EXPECT_EQ(ordered.log, told);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, S(res::kIdsNotWritten));
  // Neither the site nor its staging folder was made.
  EXPECT_FALSE(fs::exists(request.webBase + "/web") &&
               !fs::is_empty(request.webBase + "/web"));
}

}  // namespace
