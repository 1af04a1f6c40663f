// The database calls: the notes filter and note tags, dispatch on the
// database type with the unknown-type numbers, relations through the calls
// with their change-log lines, string stores and name comparison.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChangeLog.h"
#include "CitationRecord.h"
#include "Clock.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbReplaceCalls.h"
#include "EventTypeRecord.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyLinkRecord.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "OpenFamilyFixture.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "UserEventRecord.h"
#include "WriteFaultRun.h"

namespace fs = std::filesystem;

namespace {

using List = std::vector<std::int32_t>;

}  // namespace

// ---- the notes rules on texts ----

TEST(NotesFilter, ParagraphsByMark) {
  // A single line break stays inside a paragraph and a blank line ends it, so this text holds
  // four: a plain one of two lines, one marked with a tilde, one marked with an exclamation mark,
  // and a last plain one without a line end.
  const std::string stored = "Plain one\r\nsecond line\r\n\r\n~hidden\r\n\r\n!marked\r\n\r\nlast";
  const struct {
    // In the order FilterNotesText takes them: keep just the paragraphs marked with an exclamation
    // mark, keep those marked with a tilde, and take the leading mark off what is kept.
    bool onlyBang, withTilde, stripMarks;
    // A paragraph takes the blank line after it along. So the results for onlyBang end in a blank
    // line, which stood between "!marked" and "last", while the others end bare, as the stored
    // text does.
    const char* result;
  } cases[] = {
      {false, true, false, "Plain one\r\nsecond line\r\n\r\n~hidden\r\n\r\n!marked\r\n\r\nlast"},
      {false, false, false, "Plain one\r\nsecond line\r\n\r\n!marked\r\n\r\nlast"},
      {false, true, true, "Plain one\r\nsecond line\r\n\r\nhidden\r\n\r\nmarked\r\n\r\nlast"},
      {false, false, true, "Plain one\r\nsecond line\r\n\r\nmarked\r\n\r\nlast"},
      {true, false, false, "!marked\r\n\r\n"},
      {true, true, true, "marked\r\n\r\n"},
  };
  // The three flags are printed as digits, so a failure shown as 101 is the row with onlyBang and
  // stripMarks set.
  for (const auto& c : cases)
    EXPECT_EQ(FilterNotesText(stored, c.onlyBang, c.withTilde, c.stripMarks), c.result)
        << c.onlyBang << c.withTilde << c.stripMarks;
}

TEST(NotesFilter, NothingLeftGivesEmpty) {
  // The tilde hides its whole paragraph: the second line follows a single line break, so it goes
  // too although it has no mark of its own.
  EXPECT_EQ(FilterNotesText("~only hidden\r\nstill hidden", false, false, false), "");
  // onlyBang outweighs withTilde: asking for tilde paragraphs does not bring "~x" back when it
  // lacks the exclamation mark.
  EXPECT_EQ(FilterNotesText("no marks\r\n\r\n~x", true, true, false), "");
  // Blank lines before a paragraph go with the decision on the one before.
  EXPECT_EQ(FilterNotesText("A\r\n\r\n~h\r\n\r\n\r\n\r\nB", false, false, false), "A\r\n\r\nB");
}

TEST(NoteTags, TagsAndTaggedParagraphs) {
  // Three paragraphs carry a tag and two merely look like it. A space or a line break may follow
  // the colon of a tag, but in "NOTAG:x" text follows directly, and "plain text:" does not count
  // either.
  const std::string notes =
      "BIOGRAPHY: Born in a mill.\r\n\r\nplain text: no tag\r\n\r\nMILITARY:\r\nServed "
      "1914.\r\n\r\nBIOGRAPHY: Moved to town.\r\nMarried there.\r\n\r\nNOTAG:x";
  // Tags come in text order, colon included, and a tag used twice is listed twice, so a caller
  // that wants distinct tags has to drop the repeats itself.
  EXPECT_EQ(NoteTagsOf(notes), (std::vector<std::string>{"BIOGRAPHY:", "MILITARY:", "BIOGRAPHY:"}));
  // Without the tag, the space after it goes as well. The paragraphs found are joined by one blank
  // line, with none after the last, whatever stood between them in the notes.
  EXPECT_EQ(TaggedParagraphs(notes, "BIOGRAPHY:", false),
            "Born in a mill.\r\n\r\nMoved to town.\r\nMarried there.");
  EXPECT_EQ(TaggedParagraphs(notes, "BIOGRAPHY:", true),
            "BIOGRAPHY: Born in a mill.\r\n\r\nBIOGRAPHY: Moved to town.\r\nMarried there.");
  // Here the line break after "MILITARY:" goes with the tag, so the text does not start with an
  // empty line.
  EXPECT_EQ(TaggedParagraphs(notes, "MILITARY:", false), "Served 1914.");
  EXPECT_EQ(TaggedParagraphs(notes, "NOTAG:", false), "");
  // The tag has to match as a whole: "BIO" is the beginning of "BIOGRAPHY:" but finds nothing.
  EXPECT_EQ(TaggedParagraphs(notes, "BIO", false), "");
}

TEST(NoteTags, ReplaceTaggedParagraphs) {
  const std::string tag = "BIOGRAPHY:";
  const struct {
    const char* notes;
    // Given without the tag, which the function puts before each paragraph of it: "one", blank
    // line, "two" becomes two tagged paragraphs.
    const char* newText;
    // A removed paragraph takes one separator with it, so no doubled blank line is left between
    // its neighbours and none at the start or the end of the notes.
    const char* result;
  } cases[] = {
      // The first removed paragraph's place takes the new text.
      {"A\r\n\r\nBIOGRAPHY: old\r\n\r\nB\r\n\r\nBIOGRAPHY: older", "new",
       "A\r\n\r\nBIOGRAPHY: new\r\n\r\nB"},
      {"BIOGRAPHY: old\r\n\r\nB", "new", "BIOGRAPHY: new\r\n\r\nB"},
      {"A\r\n\r\nBIOGRAPHY: old", "new", "A\r\n\r\nBIOGRAPHY: new"},
      // No such paragraph: appended after an empty line.
      {"A", "one\r\n\r\ntwo", "A\r\n\r\nBIOGRAPHY: one\r\n\r\nBIOGRAPHY: two"},
      {"", "new", "BIOGRAPHY: new"},
      // An empty new text only removes.
      {"A\r\n\r\nBIOGRAPHY: old\r\n\r\nB", "", "A\r\n\r\nB"},
      {"BIOGRAPHY: old\r\n\r\nBIOGRAPHY: older", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceTaggedParagraphs(c.notes, c.newText, tag), c.result) << c.notes;
}

// One capital anywhere is enough to leave the text alone: "mcDonald" keeps its small m because of
// the D. Otherwise just the first letter is raised, not that of each word.
TEST(DbHelpers, CapitalizeIfNoCapitals) {
  EXPECT_EQ(CapitalizeIfNoCapitals("smith family"), "Smith family");
  EXPECT_EQ(CapitalizeIfNoCapitals("mcDonald"), "mcDonald");
  EXPECT_EQ(CapitalizeIfNoCapitals(""), "");
}

// ---- dispatch on the database type ----

class DbDispatchTest : public ::testing::Test {
 protected:
  // CurrentDatabase is shared by the whole test program. Any open file is closed first, since the
  // tests below overwrite the type by hand, and the type is saved after the close so that TearDown
  // puts back the closed state.
  void SetUp() override {
    DbCloseCurrent();
    savedType = CurrentDatabase->type;
  }
  void TearDown() override {
    CurrentDatabase->type = savedType;
    CurrentDatabase->host.logChanges = false;
  }
  // Hands over the texts of the boxes shown since the last call and forgets them, so each
  // comparison sees the boxes of one step. A test that skips this call has to clear the boxes
  // itself.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& c : boxes.Calls()) out.push_back(c.text);
    boxes.Clear();
    return out;
  }
  // The number in the box tells which call met the unknown type, but not uniquely: DbGetRIN and
  // DbGetMaxRecordCount both use 5, DbGetRecordCount and DbGetFormatVersion both use 6.
  static std::string Unknown(int n) {
    return "File Error\nUnknown File Type (" + std::to_string(n) + ")";
  }

  int savedType = 0;
  // Declared before the scope that points to it: members are destroyed in reverse order, so the
  // fake outlives its use.
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
};

// Runs each call with no database type set and checks both what it returns and the number in its
// one box. The table takes the calls with a numeric result; those that return text, and those that
// stay silent, follow it.
TEST_F(DbDispatchTest, NoDatabaseGetsTheUnknownTypeBoxAndTheFailureValue) {
  CurrentDatabase->type = CFamilyDatabase::kNoDatabase;
  CIndividualRecord person;
  List list{7, 8};
  std::string text = "x";
  const struct {
    const char* call;
    // The calls are wrapped so that differing result types fit one table. The braces in long{...}
    // refuse a narrowing conversion at compile time, so no result is cut short on the way.
    std::function<long()> run;
    // The failure value is 0 except for DbAlphaCompare, where 0 means equal. It gets two equal
    // strings here, so its -1 cannot be mistaken for a real comparison.
    long result;
    int number;
  } cases[] = {
      {"DbGetRecord", [&] { return long{DbGetRecord(1, db::kIndividual, &person)}; }, 0, 15},
      {"DbGetRecordCount", [] { return long{DbGetRecordCount(db::kIndividual)}; }, 0, 6},
      {"DbGetRIN", [] { return long{DbGetRIN(1, db::kQueryIndividuals, db::kWalkNextOrSame)}; }, 0,
       5},
      {"DbGetMaxRecordCount", [] { return long{DbGetMaxRecordCount(db::kIndividual)}; }, 0, 5},
      {"DbGetRelationList", [&] { return long{DbGetRelationList(list, db::kRelSpouses, 0, 1, 0)}; },
       0, 8},
      {"DbGetRinList",
       [&] { return long{DbGetRinList(list, db::kCitation, 1, db::kOwnerIndividual)}; }, 0, 9},
      {"DbSetRinList",
       [&] { return long{DbSetRinList(list, db::kUserEvent, 1, db::kOwnerIndividual)}; }, 0, 10},
      {"DbLinkRecord", [] { return long{DbLinkRecord(1, db::kMarriage, 1, db::kOwnerIndividual)}; },
       0, 11},
      {"DbUnLinkRecord",
       [] { return long{DbUnLinkRecord(1, db::kCitation, 1, db::kOwnerIndividual)}; }, 0, 12},
      {"DbGetIndividualRecord", [&] { return long{DbGetIndividualRecord(1, person, 1)}; }, 0, 13},
      {"DbGetUserEventTitle", [&] { return long{DbGetUserEventTitle(1, text)}; }, 0, 16},
      {"DbGetRelation", [&] { return long{DbGetRelation(1, db::kRelSpouses, 2, list)}; }, 0, 17},
      {"DbHasChildren", [] { return long{DbHasChildren(1, db::kIndividual)}; }, 0, 20},
      {"DbAddRecord", [&] { return long{DbAddRecord(db::kIndividual, 0, &person)}; }, 0, 22},
      {"DbUpdateRecord", [&] { return long{DbUpdateRecord(1, db::kIndividual, &person)}; }, 0, 24},
      {"DbDeleteRecord", [] { return long{DbDeleteRecord(1, db::kIndividual)}; }, 0, 25},
      {"DbSetRelation", [] { return long{DbSetRelation(1, 2, db::kRelHusband, 0)}; }, 0, 26},
      {"DbUnSetRelation", [] { return long{DbUnSetRelation(1, 2, db::kRelHusband)}; }, 0, 27},
      {"DbUnlinkRIN", [] { return long{DbUnlinkRIN(1, db::kIndividual)}; }, 0, 29},
      {"DbSetNotes", [] { return long{DbSetNotes(1, "x", 0, 0, db::kIndividual)}; }, 0, 31},
      {"DbSetOrder", [&] { return long{DbSetOrder(1, list, db::kRelChildren, 2)}; }, 0, 36},
      {"DbFindOrAddString", [&] { return long{DbFindOrAddString("x", 0, text)}; }, 0, 38},
      {"DbAlphaCompare", [] { return long{DbAlphaCompare("a", "a", 0)}; }, -1, 45},
      {"GetFileOption", [] { return long{CurrentDatabase->GetFileOption(1)}; }, 0, 48},
      {"DbGetNameTreeLinks",
       [] {
         // Both outputs start at 7 so that leaving them untouched shows: unless the call sets both
         // to 0, the lambda gives -99, which no row expects.
         std::int32_t lesser = 7, greater = 7;
         const int r = DbGetNameTreeLinks(1, lesser, greater);
         return lesser == 0 && greater == 0 ? long{r} : -99L;
       },
       0, 50},
  };
  for (const auto& c : cases) {
    // The call has to run before Texts() is read. Comparing with a list of one text also fails
    // when a call shows two boxes or none.
    EXPECT_EQ(c.run(), c.result) << c.call;
    EXPECT_EQ(Texts(), std::vector<std::string>{Unknown(c.number)}) << c.call;
  }
  // These two return text, so their failure value is the empty string and they do not fit the
  // table of numbers.
  EXPECT_EQ(DbGetNotes(1, 0, db::kIndividual, 0, 1, 0), "");
  EXPECT_EQ(Texts(), std::vector<std::string>{Unknown(30)});
  EXPECT_EQ(DbGetFormatVersion(), "");
  EXPECT_EQ(Texts(), std::vector<std::string>{Unknown(6)});

  // Silent ones.
  EXPECT_EQ(DbGetRelationCount(1, db::kRelSpouses, 0, 1), -1);
  // A record to be filled, as DbFindEventType needs one; the answer 0 says that nothing was found.
  CEventTypeRecord eventType;
  EXPECT_EQ(DbFindEventType("Immigration", eventType), 0);
  EXPECT_EQ(DbSetIndividualUpdateTime(1, db::kIndividual, 5), 0);
  DbFlush();
  // Checked once for all the calls since the last Texts(), DbFlush included, which has no result
  // to look at.
  EXPECT_TRUE(Texts().empty());
}

TEST_F(DbDispatchTest, OldFormatRefusals) {
  CurrentDatabase->type = CFamilyDatabase::kOldFormat;
  // Logging is switched on so that the failed add further down is made under the condition in
  // which a successful one could write a line.
  CurrentDatabase->host.logChanges = true;
  CIndividualRecord person;
  // On the old format these two refuse with -1 and without a box, whereas DbSetRinList with no
  // database at all gives 0 and shows box 10.
  EXPECT_EQ(DbSetRinList({1}, db::kRelChildren, 1, db::kOwnerMarriage), -1);
  EXPECT_EQ(DbGetRelationCount(1, db::kRelChildren, 0, 0), -1);
  FileOptions settings;
  EXPECT_EQ(CurrentDatabase->GetFileSettings(settings), 0);
  EXPECT_TRUE(Texts().empty());

  // An add on the old format gives 0 and no log line, logging or not.
  EXPECT_EQ(DbAddRecord(db::kIndividual, 0, &person), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Unknown(22)});

  // For individuals the old format answers from this number in the host, so 42 comes back without
  // any file being open.
  CurrentDatabase->host.highestIndividual = 42;
  EXPECT_EQ(DbGetMaxRecordCount(db::kIndividual), 42);
  // A record type it does not know gives -1 and a box of its own, not the unknown file type box.
  // The caption names the call with the prefix Dll, unlike the function called here.
  EXPECT_EQ(DbGetMaxRecordCount('x'), -1);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Bad Type");
  EXPECT_EQ(boxes.Calls()[0].caption, "DllGetMaxRecordCount");
  boxes.Clear();
  // TearDown restores the type and the logging flag but not this number, so it has to be put back
  // here or later tests would see 42.
  CurrentDatabase->host.highestIndividual = 0;

  // No type dispatch: the same answer on either format.
  for (int type : {CFamilyDatabase::kOldFormat, CFamilyDatabase::kCurrentFormat}) {
    // Setting the type opens nothing: no file is open in either round, so the call has to answer
    // without reaching for an engine.
    CurrentDatabase->type = type;
    EXPECT_EQ(DbGetActiveRecordCount(db::kSource), -1);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].caption, "DllGetActiveRecordCount");
    // Cleared within the loop, as the second round again expects exactly one box.
    boxes.Clear();
  }
}

// ---- calls on an open family file ----

class DbCallsTest : public OpenFamilyFixture {
 protected:
  // A new empty individual made by the engine.
  std::int32_t NewPerson() {
    // Goes straight to the engine's record store, past DbAddRecord, and returns the new record's
    // number. In a new family the numbers run from 1.
    return CurrentDatabase->engine->Records().NewRecord(orv::RecordKind::Individual, false);
  }
};

TEST_F(DbCallsTest, RelationsThroughTheCallsWithTheirLogLines) {
  const std::int32_t husband = NewPerson(), wife = NewPerson(), child = NewPerson(),
                     orphan = NewPerson();
  // Switched on after the people are made, so that the log compared at the end holds the lines of
  // the relations alone.
  CurrentDatabase->host.logChanges = true;

  // Joining two people makes the marriage and returns its number, which the child's link then
  // names as its parents' family.
  const std::int32_t m = DbSetRelation(husband, wife, db::kRelHusband, 0);
  ASSERT_GT(m, 0);
  ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, m), 0);
  // A family link without parents.
  ASSERT_GT(DbSetRelation(orphan, 0, db::kRelParents, -1), 0);

  List out;
  EXPECT_EQ(DbGetRelation(m, db::kRelSpouses, 2, out), 1);
  EXPECT_EQ(out, (List{husband, wife}));
  // Asked for five children, the list still comes back with the one there is: children are not
  // padded with zeros, as marriages are.
  EXPECT_EQ(DbGetRelation(m, db::kRelChildren, 5, out), 1);
  EXPECT_EQ(out, (List{child}));
  EXPECT_EQ(DbGetRelationCount(husband, db::kRelMarriages, 0, 1), 1);
  EXPECT_EQ(DbGetRelationCount(m, db::kRelChildren, 0, 0), 1);
  EXPECT_EQ(DbHasChildren(wife, db::kIndividual), 1);
  EXPECT_EQ(DbFindChildWithChildren(husband, m), child);

  // The stale 99 shows that the call replaces the list's contents and does not append to them.
  List parents{99};
  EXPECT_EQ(DbGetRelationList(parents, db::kRelParents, 4, child, 0), 1);
  EXPECT_EQ(parents, (List{m}));
  // The orphan has a family link, but one that names no marriage, so the answer is 0 and the list
  // is emptied of the marriage found before.
  EXPECT_EQ(DbGetRelationList(parents, db::kRelParents, 4, orphan, 0), 0);
  EXPECT_TRUE(parents.empty());

  // The whole log is compared, so order and absence count too: one marriage gives a line for each
  // spouse, the child gives one, and the orphan's link without parents gives none.
  EXPECT_EQ(Log(), Line("Lnk Sp  " + std::to_string(husband) + " " + std::to_string(m)) +
                       Line("Lnk Sp  " + std::to_string(wife) + " " + std::to_string(m)) +
                       Line("Lnk Ch  " + std::to_string(child) + " " + std::to_string(m)));
  EXPECT_TRUE(boxes.Calls().empty());
}

// Sources and repositories deleted many at once go as DbDeleteRecord takes
// one: each live one named in the log, what names it cleared (a source's
// repository, a source's citations), the rest left as they were.
TEST_F(DbCallsTest, DeletesOfManySourcesOrRepositoriesGoAsOneByOne) {
  const std::int32_t person = NewPerson();
  std::vector<std::int32_t> repositories, sources, citations;
  for (const char* name : {"Archive", "Library", "Depot"}) {
    CRepositoryRecord r;
    r.name = name;
    repositories.push_back(DbAddRecord(db::kRepository, 1, &r));
  }
  // Builds three separate strands, repository i named by source i and source i named by citation
  // i. Deleting the first two of a kind must then leave the third strand as it was.
  for (std::size_t i = 0; i < 3; ++i) {
    CSourceRecord s;
    s.title = std::string("Register ") + static_cast<char>('A' + i);
    s.repositoryRin = repositories[i];
    sources.push_back(DbAddRecord(db::kSource, 1, &s));
    CCitationRecord c;
    c.sourceRin = sources.back();
    c.ownerLetter = db::kOwnerIndividual;
    c.ownerNumber = person;
    citations.push_back(DbAddRecord(db::kCitation, 1, &c));
  }
  CurrentDatabase->host.logChanges = true;
  // A number past the last repository. It stands in each list of numbers to delete and must be
  // missing from the list returned, which names just what was really deleted.
  const std::int32_t absent = repositories.back() + 50;

  EXPECT_EQ(DbDeleteRepositories({repositories[0], repositories[1], absent}),
            (List{repositories[0], repositories[1]}));
  CSourceRecord source;
  // The sources outlive their repositories: the first two have the link set to 0, and the third
  // still names the repository that was not in the list.
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(DbGetRecord(sources[i], db::kSource, &source), 1);
    EXPECT_EQ(source.repositoryRin, i < 2 ? 0 : repositories[2]) << source.title;
  }
  EXPECT_EQ(DbDeleteSources({sources[0], sources[1], absent}), (List{sources[0], sources[1]}));
  // The one-by-one call for the last of each.
  EXPECT_EQ(DbDeleteRecord(repositories[2], db::kRepository), 1);
  // The lines carry names and titles, not numbers, and stand in the order of the calls, so "Depot"
  // comes last. The absent numbers leave no line.
  EXPECT_EQ(Log(), Line("Del Rep Archive") + Line("Del Rep Library") + Line("Del Src Register A") +
                       Line("Del Src Register B") + Line("Del Rep Depot"));
  CRepositoryRecord repository;
  // Just "not 1" is asked for, so the exact failure value of a read is left open here.
  for (std::int32_t r : repositories) EXPECT_NE(DbGetRecord(r, db::kRepository, &repository), 1);
  // Deleting the last repository by the single call clears the link in its source as the call for
  // many did, and the source itself stays.
  ASSERT_EQ(DbGetRecord(sources[2], db::kSource, &source), 1);
  EXPECT_EQ(source.repositoryRin, 0);
  CCitationRecord citation;
  // Citations go with their source, unlike sources, which stay when their repository goes. The
  // third citation still names its source.
  EXPECT_NE(DbGetRecord(citations[0], db::kCitation, &citation), 1);
  EXPECT_NE(DbGetRecord(citations[1], db::kCitation, &citation), 1);
  ASSERT_EQ(DbGetRecord(citations[2], db::kCitation, &citation), 1);
  EXPECT_EQ(citation.sourceRin, sources[2]);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(DbCallsTest, RelationChainsComeWithoutThePaddingOfACount) {
  const std::int32_t husband = NewPerson(), first = NewPerson(), second = NewPerson(),
                     child = NewPerson(), orphan = NewPerson();
  const std::int32_t m1 = DbSetRelation(husband, first, db::kRelHusband, 0);
  const std::int32_t m2 = DbSetRelation(husband, second, db::kRelHusband, 0);
  ASSERT_GT(m1, 0);
  ASSERT_GT(m2, 0);
  ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, m1), 0);
  // A second parents relation adds a family to the child and does not replace the first, so its
  // chain of parents reads m1, m2.
  ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, m2), 0);
  ASSERT_GT(DbSetRelation(orphan, 0, db::kRelParents, -1), 0);

  // A count pads the marriages with zeros; the chain is just the marriages.
  List padded;
  ASSERT_EQ(DbGetRelation(husband, db::kRelMarriages, 4, padded), 1);
  EXPECT_EQ(padded, (List{m1, m2, 0, 0}));

  const std::int32_t absent = orphan + 100;
  // An empty chain has several causes here: a person without marriages, a link that names no
  // family, and numbers past the last record. A caller cannot tell them apart by the result.
  const struct {
    std::int32_t rin;
    int relation;
    List chain;
  } cases[] = {
      {husband, db::kRelMarriages, {m1, m2}},
      {second, db::kRelMarriages, {m2}},
      {child, db::kRelMarriages, {}},
      {absent, db::kRelMarriages, {}},
      {child, db::kRelParents, {m1, m2}},
      {orphan, db::kRelParents, {}},  // a link without parents names no family
      {absent, db::kRelParents, {}},
      {m1, db::kRelChildren, {child}},
      {m2, db::kRelChildren, {child}},
      {m2 + 100, db::kRelChildren, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DbGetRelationChain(c.rin, c.relation), c.chain)
        << "record " << c.rin << ", relation " << c.relation;
  // Numbers of no record are a plain empty answer for these calls, with no box shown.
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(DbCallsTest, LinkAndUnlinkLogOnlyWhatSucceeded) {
  const std::int32_t a = NewPerson(), b = NewPerson(), c = NewPerson();
  const std::int32_t m = DbSetRelation(a, b, db::kRelHusband, 0);
  ASSERT_GT(m, 0);
  CurrentDatabase->host.logChanges = true;

  // The marriage goes into c's spouse chain: the engine's spouse line, then
  // the call's marriage line with the owner.
  EXPECT_GT(DbLinkRecord(m, db::kMarriage, c, db::kOwnerIndividual, 0, 1), 0);
  const std::string linked = Log();
  // The line end is part of the search, so that the owner's number must match in full: for owner
  // 3, a line ending in 30 would not pass.
  EXPECT_NE(linked.find("Lnk Mar " + std::to_string(m) + " " + std::to_string(c) + "\r\n"),
            std::string::npos)
      << linked;

  // A citation that is in no chain cannot be unlinked: no line.
  EXPECT_EQ(DbUnLinkRecord(1, db::kCitation, a, db::kOwnerIndividual), 0);
  // Nothing to unlink for another type (the engine says so).
  EXPECT_EQ(DbUnLinkRecord(m, db::kMarriage, a, db::kOwnerIndividual), 0);
  // Equal to the log taken before the two refused calls, so neither of them added a line.
  EXPECT_EQ(Log(), linked);
}

// A user event moved to another owner answers 1 only when it has left the
// old owner's chain for the new one's; an owner or event that is not live
// answers 0 and leaves the chains, and so does a write that fails.
TEST_F(DbCallsTest, MoveUserEventAnswersWhetherTheEventMoved) {
  const std::int32_t from = NewPerson(), to = NewPerson();
  // The record names its owner, and DbLinkRecord below then puts the event into that owner's
  // chain, which is what DbGetRinList reads.
  CUserEventRecord record(from, db::kOwnerIndividual, 0, 0);
  const std::int32_t event = DbAddRecord(db::kUserEvent, 0, &record);
  ASSERT_GT(event, 0);
  ASSERT_GT(DbLinkRecord(event, db::kUserEvent, from, db::kOwnerIndividual), 0);
  // Reads both owners' chains afresh at each use, so a comparison shows at once an event lost from
  // both or held by both.
  const auto chains = [&] {
    List a, b;
    DbGetRinList(a, db::kUserEvent, from, db::kOwnerIndividual);
    DbGetRinList(b, db::kUserEvent, to, db::kOwnerIndividual);
    return std::make_pair(a, b);
  };
  ASSERT_EQ(chains(), std::make_pair(List{event}, List{}));
  const auto move = [&] { return DbMoveUserEvent(event, 0, to, from, db::kOwnerIndividual); };
  // The move is tried here under failing writes, with both chains as text for the state to
  // compare. The rows below count on the event being back in the first owner's chain afterwards.
  ExpectDoneIsOnTheFile(family, move, 1, [&] {
    const auto [a, b] = chains();
    return ::testing::PrintToString(a) + " " + ::testing::PrintToString(b);
  });

  // The order of the rows matters: the refused moves come first because they expect the event
  // still with its old owner, and the one that succeeds takes it away for good.
  const struct {
    const char* what;
    std::int32_t event, owner;
    int answer;
    List fromChain, toChain;
  } cases[] = {
      {"to an owner that is not live", event, to + 100, 0, {event}, {}},
      {"an event that is not live", event + 100, to, 0, {event}, {}},
      {"to a live owner", event, to, 1, {}, {event}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DbMoveUserEvent(c.event, 0, c.owner, from, db::kOwnerIndividual), c.answer);
    EXPECT_EQ(chains(), std::make_pair(c.fromChain, c.toChain));
  }
}

TEST_F(DbCallsTest, OrderOfChildren) {
  const std::int32_t a = NewPerson(), b = NewPerson();
  const std::int32_t m = DbSetRelation(a, b, db::kRelHusband, 0);
  List kids;
  for (int i = 0; i < 3; ++i) {
    kids.push_back(NewPerson());
    ASSERT_GT(DbSetRelation(kids.back(), 0, db::kRelParents, m), 0);
  }
  List out;
  const List reversed{kids[2], kids[1], kids[0]};
  // The count equals the number of children and the list names each of them once, so it is
  // accepted and read back in the new order.
  EXPECT_EQ(DbSetOrder(m, reversed, db::kRelChildren, 3), 1);
  DbGetRelation(m, db::kRelChildren, 10, out);
  EXPECT_EQ(out, reversed);
  // count limits the list: two of three is not a permutation, nothing changes.
  EXPECT_EQ(DbSetOrder(m, kids, db::kRelChildren, 2), 0);
  DbGetRelation(m, db::kRelChildren, 10, out);
  EXPECT_EQ(out, reversed);
  // Moving a child of another marriage is refused.
  const std::int32_t other = DbSetRelation(NewPerson(), NewPerson(), db::kRelHusband, 0);
  // The arguments are the child, the marriage it leaves and the marriage it joins. The first try
  // names a marriage the child is not in and gives -1, and the second names the right one.
  EXPECT_EQ(DbMoveChildLink(kids[0], other, m), -1);
  EXPECT_EQ(DbMoveChildLink(kids[0], m, other), 1);
  DbGetRelation(other, db::kRelChildren, 10, out);
  EXPECT_EQ(out, List{kids[0]});
}

TEST_F(DbCallsTest, StringStoresAndNameOrder) {
  std::string stored;
  // The empty string is not stored: it has the number 0, and reading number 0 further down gives
  // the answer 0 and an empty text.
  EXPECT_EQ(DbFindOrAddString("", 2, stored), 0);
  const std::int32_t boston = DbFindOrAddString("Boston", 2, stored);
  ASSERT_GT(boston, 0);
  EXPECT_EQ(stored, "Boston");
  // Adding a string that is already there returns the number it has, so equal strings share one
  // entry.
  EXPECT_EQ(DbFindOrAddString("Boston", 2, stored), boston);
  EXPECT_EQ(DbGetString(boston, stored), 1);
  EXPECT_EQ(stored, "Boston");
  EXPECT_EQ(DbFindString("Boston", 2, stored), 1);
  EXPECT_EQ(DbFindString("Salem", 2, stored), 0);
  EXPECT_EQ(DbGetString(0, stored), 0);
  EXPECT_EQ(stored, "");

  // Just the sign of the result is checked, as with other comparisons of this kind; its size means
  // nothing.
  EXPECT_LT(DbAlphaCompare("Adams", "Baker", 0), 0);
  EXPECT_GT(DbAlphaCompare("Baker", "Adams", 0), 0);
  // With the last argument 1, the spaces and the tab around the name do not count; with 0 they
  // make the two names differ.
  EXPECT_EQ(DbAlphaCompare("  Adams\t", "Adams", 1), 0);
  EXPECT_NE(DbAlphaCompare("  Adams\t", "Adams", 0), 0);
}

TEST_F(DbCallsTest, CountsBatchAndVersion) {
  EXPECT_EQ(DbGetFormatVersion(), "400");
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), 0);
  NewPerson();
  NewPerson();
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), 2);
  // The highest number equals the count here because nothing was deleted; a deleted record would
  // leave a gap between the two.
  EXPECT_EQ(DbGetMaxRecordCount(db::kIndividual), 2);
  DbBeginBatch();
  EXPECT_TRUE(CurrentDatabase->engine->Blocks().InBatch());
  // A flush in the middle of a batch must not spoil it: the end of the batch still answers 1.
  DbFlush();
  EXPECT_EQ(DbEndBatch(), 1);
  EXPECT_FALSE(CurrentDatabase->engine->Blocks().InBatch());
  EXPECT_EQ(CurrentDatabase->GetFamilyName(), family);
  EXPECT_TRUE(boxes.Calls().empty());
}

// The GEDCOM export marks whom it writes by DbIndividualReadable: it must
// answer as a read of the individual does, deleted and unknown numbers too.
TEST_F(DbCallsTest, ReadableAnswersAsARead) {
  // Deleting the middle one of three leaves a hole below the highest number, a case that a mere
  // comparison with the last record would get wrong.
  const std::int32_t kept = NewPerson(), deleted = NewPerson(), last = NewPerson();
  ASSERT_EQ(DbDeleteRecord(deleted, db::kIndividual), 1);
  // Two live numbers, the deleted one, the one just past the last, zero and a negative number.
  for (const std::int32_t rin : {kept, deleted, last, last + 1, 0, -3}) {
    CIndividualRecord person;
    EXPECT_EQ(DbIndividualReadable(rin), DbGetIndividualRecord(rin, person, 1)) << rin;
  }
  // Fixed answers besides the comparison: if both calls were wrong in the same way, the loop above
  // would not show it.
  EXPECT_EQ(DbIndividualReadable(kept), 1);
  EXPECT_EQ(DbIndividualReadable(deleted), 0);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(DbCallsTest, FileSettingsSwitchLogging) {
  FileOptions settings;
  // Set by hand against what the file says. Reading the settings has to overwrite it with the
  // file's own value, which is off in a new family.
  CurrentDatabase->host.logChanges = true;
  ASSERT_EQ(CurrentDatabase->GetFileSettings(settings), 1);
  EXPECT_FALSE(settings.logChanges);
  EXPECT_FALSE(CurrentDatabase->host.logChanges);
  // The first record of this family, so it has the number 1 that the next line uses.
  NewPerson();
  EXPECT_GT(DbSetRelation(1, 0, db::kRelParents, 0), 0);
  // With logging off the log file is not even created by a change.
  EXPECT_FALSE(fs::exists(log));

  settings.logChanges = true;
  settings.optionA = 12;  // the home person
  // Storing the settings also switches the logging of the open family at once, without a reopen.
  ASSERT_EQ(CurrentDatabase->SetFileSettings(settings), 1);
  EXPECT_TRUE(CurrentDatabase->host.logChanges);
  // Closed and opened again so that the values checked next come from the file and not from
  // memory.
  DbCloseCurrent();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  FileOptions again;
  ASSERT_EQ(CurrentDatabase->GetFileSettings(again), 1);
  EXPECT_TRUE(again.logChanges);
  EXPECT_EQ(again.optionA, 12);
  EXPECT_TRUE(CurrentDatabase->host.logChanges);

  EXPECT_EQ(CurrentDatabase->GetFileOption(1), 0);
  EXPECT_EQ(CurrentDatabase->SetFileOption(1, 1), 1);
  EXPECT_EQ(CurrentDatabase->GetFileOption(1), 1);
}

// Whether changes are logged is the open file's own setting, whichever file
// was open before it.
TEST_F(DbCallsTest, EachOpenLogsAsItsOwnFileSays) {
  FileOptions on;
  on.logChanges = true;
  ASSERT_EQ(CurrentDatabase->SetFileSettings(on), 1);
  DbCloseCurrent();
  const std::string other = dir.File("other.orv");
  const std::string otherLog = dir.File("other.orl");
  ASSERT_EQ(DbCreate(other, CFamilyDatabase::kCurrentFormat), 1);

  // Two rounds, so that each file is opened after the other one: a flag carried over from the file
  // before would show as a line in the wrong log or as one missing.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(DbOpen(other, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_FALSE(CurrentDatabase->host.logChanges);
    EXPECT_GT(DbSetRelation(NewPerson(), 0, db::kRelParents, 0), 0);
    DbCloseCurrent();
    EXPECT_FALSE(fs::exists(otherLog));

    // In the first round no logged change has been made yet, so the log may not exist; an empty
    // text then stands for it and any line counts as growth.
    const std::string before = fs::exists(log) ? Log() : std::string();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(CurrentDatabase->host.logChanges);
    EXPECT_GT(DbSetRelation(NewPerson(), 0, db::kRelParents, 0), 0);
    DbCloseCurrent();
    ASSERT_TRUE(fs::exists(log));
    EXPECT_GT(Log().size(), before.size());
  }
  // Leaves the family open again, as the test found it.
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

TEST_F(DbCallsTest, NotesCallsOnRecordsAndBlocks) {
  const std::int32_t rin = NewPerson();
  EXPECT_EQ(DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0), "");
  // Block number 0 stands for a record without notes.
  EXPECT_EQ(DbGetNoteBlock(rin, db::kIndividual), 0);
  // Mode 2 on a record without notes acts as an append to nothing.
  const std::int32_t block = DbSetNotes(rin, "~Only hidden.", 2, 0, db::kIndividual);
  ASSERT_GT(block, 0);
  EXPECT_EQ(DbGetNoteBlock(rin, db::kIndividual), block);
  EXPECT_EQ(DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0), "~Only hidden.");
  // The notes exist, but their one paragraph has a tilde and is not asked for. An empty text
  // therefore does not prove that a record has no notes; DbGetNoteBlock does.
  EXPECT_EQ(DbGetNotes(rin, 0, db::kIndividual, 0, 0, 0), "");
  // With the fourth argument 1, the first is the number of the note block itself and not of a
  // record. Appending keeps the first block, so the same number comes back and the record's link
  // stays valid.
  EXPECT_EQ(DbSetNotes(block, "!Marked.", 2, 1, db::kIndividual), block);
  // Addressed by block again, with the last three arguments in the order of FilterNotesText:
  // marked paragraphs alone, no tilde ones, marks taken off.
  EXPECT_EQ(DbGetNotes(block, 1, db::kIndividual, 1, 0, 1), "Marked.");
  EXPECT_EQ(DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0), "~Only hidden.\r\n\r\n!Marked.");

  // Tagged paragraphs replaced until nothing is left: the notes go.
  EXPECT_EQ(DbReplaceTaggedNote(rin, "First.\r\n\r\nSecond.", "MILITARY:", 0, db::kIndividual),
            block);
  EXPECT_EQ(DbGetTaggedNote(rin, "MILITARY:", 1, 0, db::kIndividual),
            "MILITARY: First.\r\n\r\nMILITARY: Second.");
  // Removing the tagged paragraphs leaves the hidden and the marked one, so the notes live on in
  // the same block and its number is returned.
  EXPECT_EQ(DbReplaceTaggedNote(rin, "", "MILITARY:", 0, db::kIndividual), block);
  EXPECT_EQ(DbGetNoteTagList(rin, 0, db::kIndividual), std::vector<std::string>{});
  // Mode 0 replaces the whole text. The two untagged paragraphs are gone with it, which is why
  // removing this tag next leaves nothing.
  ASSERT_GT(DbSetNotes(rin, "BIOGRAPHY: One.\r\n\r\nBIOGRAPHY: Two.", 0, 0, db::kIndividual), 0);
  // Here 0 means that no notes are left, not that the call failed: the record's link is cleared as
  // well.
  EXPECT_EQ(DbReplaceTaggedNote(rin, "", "BIOGRAPHY:", 0, db::kIndividual), 0);
  EXPECT_EQ(DbGetNoteBlock(rin, db::kIndividual), 0);
  EXPECT_EQ(DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0), "");

  EXPECT_GT(DbSetNotes(rin, "Again.", 0, 0, db::kIndividual), 0);
  EXPECT_EQ(DbDeleteNotes(rin, db::kIndividual), 1);
  EXPECT_EQ(DbGetNoteBlock(rin, db::kIndividual), 0);
  EXPECT_TRUE(boxes.Calls().empty());
}
