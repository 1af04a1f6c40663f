// Sources, citations and repositories through the database calls: the View
// Sources text, the citation screen's model for every owner letter, the
// source and repository stores, the address text and the source cache.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "CitationEditing.h"
#include "EditFixture.h"
#include "RawFields.h"
#include "RepositoryRecord.h"
#include "ScopedCodePage.h"
#include "SourceEditing.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WriteFaultRun.h"

namespace {

using sources::CSourcesForModel;
using sources::SaveAnswer;

// A gate that lets a store through. The second function is the deciding one: the refusing gate
// used further down differs from this one only there.
notes::EditGate Granted() {
  return {[] { return false; }, [] { return true; }};
}

class SourcesTest : public EditFamilyFixture {
 protected:
  // The source list and the memorized citation are shared objects that outlive a fixture. Left
  // filled, they would hand the next test record numbers from another family file.
  void TearDown() override {
    sources::CSourceListCache::Instance().Clear();
    sources::MemorizedCitation().Clear();
    EditFamilyFixture::TearDown();
  }
  static std::int32_t AddSource(const char* title, const char* author = "",
                                std::int32_t repository = 0) {
    CSourceRecord s;
    s.title = title;
    s.author = author;
    s.repositoryRin = repository;
    const std::int32_t n = DbAddRecord(db::kSource, 1, &s);
    // EXPECT, not ASSERT, because an ASSERT can only stand in a function returning void. After a
    // failure the test goes on with the bad number, so look at the first failure reported.
    EXPECT_GT(n, 0);
    return n;
  }
  static std::int32_t AddRepository(const char* name) {
    CRepositoryRecord r;
    r.name = name;
    const std::int32_t n = DbAddRecord(db::kRepository, 1, &r);
    EXPECT_GT(n, 0);
    return n;
  }
  // Letter and owner number belong together: depending on the letter, the number is that of a
  // person, a marriage, an event or a parents link. A number of the wrong kind would attach the
  // citation to another record.
  static std::int32_t Cite(std::int32_t source, std::int32_t owner, char letter, const char* page) {
    CCitationRecord c;
    c.sourceRin = source;
    c.ownerLetter = letter;
    c.ownerNumber = owner;
    c.pageText = page;
    const std::int32_t n = DbAddRecord(db::kCitation, 1, &c);
    EXPECT_GT(n, 0) << letter;
    return n;
  }
  // Reads the numbers back through the database, not through a model, so it shows what was really
  // stored. The tests rely on its order, taking index 0 as the first citation.
  static std::vector<std::int32_t> Chain(std::int32_t owner, char letter) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kCitation, owner, letter);
    return list;
  }
  static std::string Page(std::int32_t citation) {
    CCitationRecord c;
    return DbGetRecord(citation, db::kCitation, &c) == 1 ? c.pageText : "<none>";
  }
};

TEST_F(SourcesTest, ViewSourcesHeadingsNumberingAndZel) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  EXPECT_EQ(sources::ViewSourcesText(sources::CollectCitations(ann, 'I', true)), "");

  const std::int32_t census = AddSource("Census 1910");
  Cite(census, ann, db::kOwnerBirth, "12");
  Cite(census, ann, db::kOwnerBirth, "13");
  // Added after the two birth citations, yet expected first in the collected list: the order
  // follows the kind of owner, not the order of adding.
  Cite(census, ann, db::kOwnerIndividual, "1");
  Cite(census, ann, db::kOwnerBaptism, "7");
  const std::int32_t event = AddUserEvent(ann, "Emigration", 1);
  Cite(census, event, db::kOwnerIndividualUserEvent, "9");

  // The last argument decides whether the baptism citation is collected. With false the letters
  // are "IBBU"; with true the same four come first and 'A' follows them.
  const auto hidden = sources::CollectCitations(ann, 'I', false);
  std::string letters;
  for (const auto& item : hidden) letters += item.ownerLetter;
  EXPECT_EQ(letters, "IBBU");
  const auto shown = sources::CollectCitations(ann, 'I', true);
  letters.clear();
  for (const auto& item : shown) letters += item.ownerLetter;
  EXPECT_EQ(letters, "IBBUA");

  const std::string text = sources::ViewSourcesText(hidden);
  // The person's own citation takes number 1, so the birth heading is followed by 2. The second
  // birth citation is 3 without a heading of its own, and numbering runs on to 4 under the event's
  // heading instead of starting again.
  const std::size_t birth = text.find("BIRTH:\r\n\r\n2. ");
  ASSERT_NE(birth, std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\n3. ", birth), std::string::npos) << text;
  EXPECT_EQ(text.find("BIRTH:", birth + 1), std::string::npos) << "one heading for both";
  EXPECT_NE(text.find("EMIGRATION:\r\n\r\n4. "), std::string::npos) << text;
  EXPECT_LT(text.find("1. "), birth);
  EXPECT_NE(text.find("Census 1910"), std::string::npos);
}

// The heading of a user event is its title in capitals of the code page:
// national letters and those that travel as private pairs too.
TEST_F(SourcesTest, ViewSourcesHeadingsUseTheCodePagesCapitals) {
  struct Case {
    int codePage;
    const char* title;
    const char* heading;
  } cases[] = {
      {1252, "émigration över åsen", "ÉMIGRATION ÖVER ÅSEN:"},
      {1250, "wyjazd łódź", "WYJAZD ŁÓDŹ:"},
      {1252, "wyjazd łódź", "WYJAZD ŁÓDŹ:"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the code page of one case does not reach the next. The
    // conversions to and from UTF-8 below have to run while it is in force.
    ScopedCodePage page(c.codePage);
    const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
    const std::int32_t census = AddSource("Census 1910");
    // Titles are written here in UTF-8 and converted to the page under test. The running number
    // keeps the second and third cases apart, as both use the same words.
    const std::string title = plat::Utf8ToAnsi(c.title) + " " + std::to_string(++n);
    const std::int32_t event = AddUserEvent(ann, title.c_str(), 1);
    Cite(census, event, db::kOwnerIndividualUserEvent, "9");
    const std::string text =
        plat::AnsiToUtf8(sources::ViewSourcesText(sources::CollectCitations(ann, 'I', false)));
    // Puts the number before the colon: "WYJAZD ŁÓDŹ:" loses its last byte and becomes "WYJAZD
    // ŁÓDŹ 2:" in the second case. Cutting one byte is right because the colon is a single byte in
    // UTF-8. Each pass adds a new person with one citation, so the number after the heading is 1
    // each time.
    const std::string heading = std::string(c.heading, std::strlen(c.heading) - 1) + " " +
                                std::to_string(n) + ":\r\n\r\n1. ";
    EXPECT_NE(text.find(heading), std::string::npos) << c.codePage << ": " << text;
  }
}

TEST_F(SourcesTest, CitationsForEveryOwnerLetter) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t bo = Add("Lund", "Bo", 'M', 1898);
  const std::int32_t mother = Add("Berg", "Eva", 'F', 1870);
  const std::int32_t mrin = Marry(bo, ann);
  // A family with a mother and no father, made so that Ann has parents and with them a link record
  // that can own citations.
  const std::int32_t parents = Marry(0, mother);
  AddChild(parents, ann);
  std::vector<std::int32_t> links;
  // The letter 'p' is owned by the link between child and parents, not by the person, so its
  // number has to be looked up.
  DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, ann, 0);
  ASSERT_FALSE(links.empty());
  const std::int32_t personEvent = AddUserEvent(ann, "Census", 1);
  CEventTypeRecord censusType;
  CUserEventRecord marriageEvent(mrin, db::kOwnerMarriage, DbFindEventType("Census", censusType),
                                 0);
  // Before "::" the name family means the namespace, even though the fixture also has a member
  // called family, the file used further down. The event is then linked to its marriage in a step
  // of its own.
  const auto mEvent = static_cast<std::int32_t>(family::Add(marriageEvent, 0));
  ASSERT_GT(DbLinkRecord(mEvent, db::kUserEvent, mrin, db::kOwnerMarriage), 0);

  const std::int32_t s1 = AddSource("Parish book");
  const std::int32_t s2 = AddSource("Tax list");
  // The owner changes with the letter: seven letters belong to the person, 'p' to the parents
  // link, 'U' to the personal event, 'G', 'M' and 'S' to the marriage, and 'V' to the marriage's
  // event. These are thirteen separate chains, so each one starts empty although many share a
  // number.
  struct Owner {
    char letter;
    std::int32_t owner;
  } owners[] = {{'I', ann},  {'B', ann},  {'C', ann},      {'D', ann},         {'R', ann},
                {'A', ann},  {'E', ann},  {'p', links[0]}, {'U', personEvent}, {'G', mrin},
                {'M', mrin}, {'S', mrin}, {'V', mEvent}};
  for (const Owner& o : owners) {
    SCOPED_TRACE(o.letter);
    // An owner without citations starts on a new one with the source choice.
    CSourcesForModel model(0, o.owner, o.letter, ann);
    // False is not a failure here. It says that no stored citation was found and that the model
    // has begun a new one, which already counts as 1 of 1.
    ASSERT_FALSE(model.Open());
    EXPECT_TRUE(model.IsNew());
    EXPECT_EQ(model.PositionText(), "1 of 1");
    model.ChooseSource(s1, false);
    model.Shown().pageText = "first";
    ASSERT_TRUE(model.Ok(Granted()));
    ASSERT_EQ(Chain(o.owner, o.letter).size(), 1u);

    // New, memorize, paste, move and edit, then read back.
    ASSERT_TRUE(model.BeginNew(Granted()));
    EXPECT_EQ(model.PositionText(), "2 of 2");
    model.ChooseSource(s2, false);
    model.Shown().pageText = "second";
    // Memorizes the citation as typed, before it has been stored. The paste then opens a third
    // citation with the same source and page, while the second one is kept as well.
    model.Memorize();
    ASSERT_TRUE(model.PasteMemorized(Granted()));
    EXPECT_EQ(model.Shown().pageText, "second");
    // Leaving a citation stores it: the pasted one is counted afterwards although Ok was not
    // called for it.
    ASSERT_TRUE(model.MoveTo(1, Granted()));
    EXPECT_EQ(model.Count(), 3);
    EXPECT_EQ(model.Shown().pageText, "first");
    model.Shown().pageText = "first, edited";
    // The same rule for an edit: moving away from the first citation is what writes "first,
    // edited", which the chain read next must show.
    ASSERT_TRUE(model.MoveTo(3, Granted()));

    const auto chain = Chain(o.owner, o.letter);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(Page(chain[0]), "first, edited");
    EXPECT_EQ(Page(chain[1]), "second");
    EXPECT_EQ(Page(chain[2]), "second");
    CCitationRecord pasted;
    // The page alone would not prove the paste, so the source is checked too: it must be the
    // second one, chosen before memorizing.
    ASSERT_EQ(DbGetRecord(chain[2], db::kCitation, &pasted), 1);
    EXPECT_EQ(pasted.sourceRin, s2);

    // Delete from the end down; the last delete closes.
    bool deleted = false;
    // The return value says whether the dialog should close, not whether something was deleted;
    // that is told through the pointer. Starting at 3 of 3, the first delete leaves 2 of 2 and
    // returns false, the second returns false again, and the third empties the chain and returns
    // true.
    EXPECT_FALSE(model.Delete(
        Granted(), [](unsigned) { return true; }, &deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(model.PositionText(), "2 of 2");
    EXPECT_FALSE(model.Delete(Granted(), [](unsigned) { return true; }));
    EXPECT_TRUE(model.Delete(Granted(), [](unsigned) { return true; }));
    EXPECT_TRUE(Chain(o.owner, o.letter).empty());
  }
}

TEST_F(SourcesTest, OpensOnGivenCitationAndNewAfterThreeShowsFourOfFour) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t s = AddSource("Parish book");
  Cite(s, ann, 'B', "a");
  const std::int32_t second = Cite(s, ann, 'B', "b");
  Cite(s, ann, 'B', "c");
  CSourcesForModel model(second, ann, 'B', 0);
  ASSERT_TRUE(model.Open());
  EXPECT_EQ(model.Position(), 2);
  EXPECT_EQ(model.Shown().pageText, "b");
  // A number that is not in the owner's chain is no error: the model opens on the first citation
  // instead.
  CSourcesForModel other(9999, ann, 'B', 0);
  ASSERT_TRUE(other.Open());
  EXPECT_EQ(other.Position(), 1);

  ASSERT_TRUE(model.BeginNew(Granted()));
  EXPECT_EQ(model.PositionText(), "4 of 4");
  EXPECT_EQ(model.TabCount(), 4);
  // Cancelling returns to the citation shown before the new one was begun, here the second, and
  // not to the last of the chain. The count falls back from 4 to 3, since the new one was never
  // stored.
  model.CancelNew();
  EXPECT_EQ(model.PositionText(), "2 of 3");
  EXPECT_EQ(model.Shown().pageText, "b");
}

TEST_F(SourcesTest, SaveDecisionQualityAndRefusal) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  CSourceRecord graded;
  graded.title = "Graded";
  // The source's first format byte is what a new citation takes as its quality; the last check of
  // this test expects this 2.
  graded.formatBytes[0] = 2;
  const std::int32_t s = DbAddRecord(db::kSource, 1, &graded);
  const std::int32_t plain = AddSource("Plain");
  const std::int32_t c = Cite(plain, ann, 'D', "x");

  CSourcesForModel model(c, ann, 'D', 0);
  ASSERT_TRUE(model.Open());
  // Nothing changed: done without asking for the password.
  const notes::EditGate refused{[] { return false; }, [] { return false; }};
  EXPECT_EQ(model.Save(false, refused), SaveAnswer::kDone);
  model.Shown().comments = "checked";
  // The same call with the same gate as before: the edited comment alone turns the answer from
  // done to refused. The gate is consulted only when there is something to write.
  EXPECT_EQ(model.Save(false, refused), SaveAnswer::kRefused);
  EXPECT_FALSE(model.Ok(refused));
  // Asked and answered No: done, nothing stored.
  EXPECT_EQ(model.Save(true, Granted(), [](unsigned id) { return id != 5372; }), SaveAnswer::kDone);
  CCitationRecord stored;
  ASSERT_EQ(DbGetRecord(c, db::kCitation, &stored), 1);
  EXPECT_EQ(stored.comments, "");

  // Replacing the source keeps the quality; a new citation takes the source's.
  const std::uint8_t before = model.Shown().quality;
  // Putting another source on an existing citation must not overwrite a quality the user may have
  // set. On the new citation below the same call does set it, to 2.
  model.ChooseSource(s, false);
  EXPECT_EQ(model.Shown().quality, before);
  ASSERT_TRUE(model.BeginNew(Granted()));
  model.ChooseSource(s, false);
  EXPECT_EQ(model.Shown().quality, 2);
}

TEST_F(SourcesTest, CitationImageIsStoredAndRemoved) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t c = Cite(AddSource("Ship list"), ann, 'B', "12");
  CSourcesForModel model(c, ann, 'B', 0);
  ASSERT_TRUE(model.Open());
  auto item = std::make_unique<CMultimediaItem>();
  item->kind = CMultimediaItem::kPhoto;
  item->fileName = "/pictures/page12.png";
  item->width = 120;
  // The model takes over the item, and the local pointer is empty from here on. The image alone
  // must make the citation count as changed, or Ok would have nothing to store.
  model.SetImage(std::move(item));
  EXPECT_TRUE(model.Changed());
  ASSERT_TRUE(model.Ok(Granted()));
  CCitationRecord back;
  ASSERT_EQ(DbGetRecord(c, db::kCitation, &back), 1);
  ASSERT_NE(back.image, nullptr);
  EXPECT_EQ(back.image->fileName, "/pictures/page12.png");
  EXPECT_EQ(back.image->width, 120);

  // A second model reads the citation again, so the removal is tried on an image that came from
  // the file and not on the one handed over above.
  CSourcesForModel again(c, ann, 'B', 0);
  ASSERT_TRUE(again.Open());
  again.SetImage(nullptr);
  ASSERT_TRUE(again.Ok(Granted()));
  // The record still holds the image from the first read. Finding it null also shows that reading
  // a citation without an image empties the field.
  ASSERT_EQ(DbGetRecord(c, db::kCitation, &back), 1);
  EXPECT_EQ(back.image, nullptr);
}

TEST_F(SourcesTest, FailedCitationAddKeepsTheDialogOpen) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  CSourcesForModel model(0, 999999, 'B', 0);  // an owner that does not exist
  // An owner that does not exist looks at first like an owner without citations: Open just begins
  // a new one. The failure appears only when Ok tries to add the record, and false from Ok is what
  // keeps the dialog open.
  ASSERT_FALSE(model.Open());
  model.ChooseSource(AddSource("Parish book"), false);
  EXPECT_FALSE(model.Ok(Granted()));
  EXPECT_NE(LastMessage().find("Unable to create a Citation Record"), std::string::npos);
  (void)ann;
}

TEST_F(SourcesTest, EditSourceKeepsFieldsItDoesNotShow) {
  CSourceRecord imported;
  imported.title = "Church register";
  imported.abbreviatedTitle = "Ch. reg.";
  imported.abbreviatedAuthor = "Parish";
  imported.titleSupplement = "vol. 2";
  imported.formatBytes[0] = 1;
  const std::int32_t rin = DbAddRecord(db::kSource, 1, &imported);
  ASSERT_GT(rin, 0);

  CSourceRecord record;
  ASSERT_EQ(DbGetRecord(rin, db::kSource, &record), 1);
  // The route of an edit: copy the shown fields out of the record, change them, and apply them to
  // the same record that was read. Applying them to an empty record instead would lose the short
  // title, the supplement and the format byte, which the checks below expect unchanged.
  sources::SourceFields fields = sources::FieldsOf(record);
  fields.author = "Vicar Holm";
  fields.italics = true;
  sources::ApplyFields(fields, record);
  ASSERT_EQ(sources::StoreSource(record), rin);

  CSourceRecord back;
  ASSERT_EQ(DbGetRecord(rin, db::kSource, &back), 1);
  EXPECT_EQ(back.author, "Vicar Holm");
  EXPECT_EQ(back.italicTitle, 1);
  EXPECT_EQ(back.abbreviatedTitle, "Ch. reg.");
  EXPECT_EQ(back.abbreviatedAuthor, "Parish");
  EXPECT_EQ(back.titleSupplement, "vol. 2");
  EXPECT_EQ(back.formatBytes[0], 1);

  // A new source is added, then written.
  CSourceRecord fresh;
  sources::SourceFields f;
  f.title = "Tax list";
  sources::ApplyFields(f, fresh);
  // The same call serves new and existing sources. The record read above came back with its own
  // number, while this one is given a new number, which is the only way for the caller to learn
  // it.
  const std::int32_t added = sources::StoreSource(fresh);
  ASSERT_GT(added, 0);
  ASSERT_EQ(DbGetRecord(added, db::kSource, &back), 1);
  EXPECT_EQ(back.title, "Tax list");
}

// A source read from GEDCOM without ABBR has its title as its short title
// too. Renamed on the screen, the short title (which no screen shows) follows,
// so that the footnote and the export name it by the new title; a short
// title of its own stays.
TEST_F(SourcesTest, AShortTitleThatRepeatedTheTitleFollowsARename) {
  // A short title equal to the old title follows the rename, "P. b." is kept, and an empty one
  // stays empty instead of being filled with the new title.
  struct Case {
    const char* shortTitle;
    const char* expected;  // after renaming "Parish book" to "Parish register"
  } cases[] = {{"Parish book", "Parish register"}, {"P. b.", "P. b."}, {"", ""}};
  for (const Case& c : cases) {
    CSourceRecord imported;
    imported.title = "Parish book";
    imported.abbreviatedTitle = c.shortTitle;
    const std::int32_t rin = DbAddRecord(db::kSource, 1, &imported);
    ASSERT_GT(rin, 0);
    CSourceRecord record;
    ASSERT_EQ(DbGetRecord(rin, db::kSource, &record), 1);
    sources::SourceFields fields = sources::FieldsOf(record);
    fields.title = "Parish register";
    sources::ApplyFields(fields, record);
    ASSERT_EQ(sources::StoreSource(record), rin);
    CSourceRecord back;
    ASSERT_EQ(DbGetRecord(rin, db::kSource, &back), 1);
    EXPECT_EQ(back.title, "Parish register") << c.shortTitle;
    EXPECT_EQ(back.abbreviatedTitle, c.expected) << c.shortTitle;
    // The footnote is made from the record read back, and in none of the three cases may it still
    // name the old title.
    const std::string footnote = sources::SampleFootnote(back);
    EXPECT_EQ(footnote.find("Parish book"), std::string::npos) << footnote;
  }
}

TEST_F(SourcesTest, LostRepositoryIsDroppedAndSampleFootnoteFollowsFields) {
  const std::int32_t archive = AddRepository("County Archive");
  const std::int32_t rin = AddSource("Census 1910", "State", archive);
  CSourceRecord record;
  ASSERT_EQ(DbGetRecord(rin, db::kSource, &record), 1);
  // With the repository still there, the function returns false and leaves the number alone.
  EXPECT_FALSE(sources::DropLostRepository(record));
  EXPECT_EQ(record.repositoryRin, archive);

  ASSERT_EQ(DbDeleteRecord(archive, db::kRepository), 1);
  record.repositoryRin = archive;  // as a record read before the delete
  // True tells the caller that the number was dropped; the record given is changed in place, to 0.
  EXPECT_TRUE(sources::DropLostRepository(record));
  EXPECT_EQ(record.repositoryRin, 0);

  sources::SourceFields f = sources::FieldsOf(record);
  const std::string plain = sources::SampleFootnote(record);
  EXPECT_NE(plain.find("Census 1910"), std::string::npos);
  f.italics = true;
  // The footnote is made from the record in memory, so applying the fields is enough to see a
  // change. Nothing has been stored since the delete.
  sources::ApplyFields(f, record);
  EXPECT_NE(sources::SampleFootnote(record).find("<I>Census 1910</I>"), std::string::npos);
  f.title = "Census 1920";
  sources::ApplyFields(f, record);
  EXPECT_NE(sources::SampleFootnote(record).find("Census 1920"), std::string::npos);
}

TEST_F(SourcesTest, CopySourceAndCache) {
  // Added in reverse title order, so that a cache sorted by record number would fail the check.
  const std::int32_t b = AddSource("Beta");
  const std::int32_t a = AddSource("Alpha");
  auto& cache = sources::CSourceListCache::Instance();
  ASSERT_TRUE(cache.Fill());
  ASSERT_EQ(cache.Entries().size(), 2u);
  EXPECT_EQ(cache.Entries()[0].rin, a);  // title order
  EXPECT_EQ(cache.Entries()[1].rin, b);

  const std::int32_t copy = sources::CopySource(a);
  ASSERT_GT(copy, 0);
  CSourceRecord c;
  ASSERT_EQ(DbGetRecord(copy, db::kSource, &c), 1);
  EXPECT_EQ(c.title, "Alpha");
  cache.Append(copy);
  // Retire: the last entry is removed, another one cleared.
  cache.Retire(0);
  EXPECT_EQ(cache.Entries()[0].rin, 0);
  // Index 2 is the appended copy and the last of three entries, so this one really goes and the
  // size falls to 2.
  cache.Retire(2);
  EXPECT_EQ(cache.Entries().size(), 2u);
  // Copying a source that does not exist gives 0 and a message, not a new empty source.
  EXPECT_EQ(sources::CopySource(987654), 0);
  EXPECT_NE(LastMessage().find("Unable to create new copy of source"), std::string::npos);
}

TEST(RepositoryAddress, JoinAndSplit) {
  // Empty lines at the end are dropped, while those before a filled line are kept, because the
  // position of a line is its field. With "UK" in the fourth line alone, three line breaks come
  // before it.
  struct Join {
    std::string lines[4];
    std::string text;
  } joins[] = {
      {{"1 High St", "", "Leeds", ""}, "1 High St\r\n\r\nLeeds"},
      {{"1 High St", "Leeds", "", ""}, "1 High St\r\nLeeds"},
      {{"", "", "", "UK"}, "\r\n\r\n\r\nUK"},
      {{"", "", "", ""}, ""},
  };
  for (const Join& j : joins) EXPECT_EQ(sources::JoinAddress(j.lines), j.text);

  // Four fields have to hold any number of lines, so the last one takes the rest with its breaks:
  // "d\r\ne" in the first case. A bare "\n" divides lines as well, and fields without a line are
  // empty.
  struct Split {
    std::string text;
    std::array<std::string, 4> lines;
  } splits[] = {
      {"a\r\nb\r\nc\r\nd\r\ne", {"a", "b", "c", "d\r\ne"}},
      {"a\nb", {"a", "b", "", ""}},
      {"a\r\n\r\nc", {"a", "", "c", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Split& s : splits) EXPECT_EQ(sources::SplitAddress(s.text), s.lines) << s.text;
}

TEST_F(SourcesTest, RepositoryStoreWritesShownFields) {
  CRepositoryRecord imported;
  imported.name = "Archive";
  const std::int32_t rin = DbAddRecord(db::kRepository, 1, &imported);
  CRepositoryRecord record;
  ASSERT_EQ(DbGetRecord(rin, db::kRepository, &record), 1);
  // Set in memory after the read, to see that storing the shown fields leaves the rest of the
  // caller's record as it was.
  record.note = "kept";
  ASSERT_EQ(sources::StoreRepository(record, "State Archive", "1 Main\r\n\r\nOslo\r\nNorway\r\nEU",
                                     "555"),
            rin);
  CRepositoryRecord back;
  ASSERT_EQ(DbGetRecord(rin, db::kRepository, &back), 1);
  EXPECT_EQ(back.name, "State Archive");
  EXPECT_EQ(back.address[1], "");
  // Five lines were typed, so the fourth field carries two of them. Joining the fields again gives
  // the typed text unchanged, which the last check confirms.
  EXPECT_EQ(back.address[3], "Norway\r\nEU");
  EXPECT_EQ(back.phone, "555");
  EXPECT_EQ(record.note, "kept") << "the note read is not emptied";
  EXPECT_EQ(sources::JoinAddress(back.address), "1 Main\r\n\r\nOslo\r\nNorway\r\nEU");
}

// A citation, source or repository that did not reach the file is not
// reported stored (its dialog stays open with what was typed): whatever
// write fails, an answer of success finds the file, opened again, as the
// store left it without a fault.
TEST_F(SourcesTest, AStoreReportedDoneIsOnTheFile) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t source = AddSource("Ship list");
  const std::int32_t repository = AddRepository("Archive");
  const std::int32_t citation = Cite(source, ann, 'B', "12");
  // Each case pairs a store that answers whether it succeeded with a reader of the one field it
  // changes. The lambdas hold references to the locals above, which live as long as the table
  // does.
  struct Case {
    const char* what;
    std::function<bool()> store;
    std::function<std::string()> stored;
  } const cases[] = {
      {"citation",
       [&] {
         CSourcesForModel model(citation, ann, 'B', 0);
         // A record that cannot be opened counts as not stored. Only an answer of success obliges
         // the file to hold the new text, so an early false is a valid outcome under a failing
         // write.
         if (!model.Open()) return false;
         model.Shown().pageText = "13";
         return model.Ok(Granted());
       },
       [&] { return Page(citation); }},
      {"source",
       [&] {
         CSourceRecord record;
         // Read anew in each run, so a run after a failed write starts from what the file holds
         // and not from a title changed in memory.
         if (DbGetRecord(source, db::kSource, &record) != 1) return false;
         record.title = "Passenger list";
         return sources::StoreSource(record) == source;
       },
       [&] {
         CSourceRecord record;
         return DbGetRecord(source, db::kSource, &record) == 1 ? record.title : "<none>";
       }},
      {"repository",
       [&] {
         CRepositoryRecord record;
         if (DbGetRecord(repository, db::kRepository, &record) != 1) return false;
         return sources::StoreRepository(record, "State Archive", "", "555") == repository;
       },
       [&] {
         CRepositoryRecord record;
         return DbGetRecord(repository, db::kRepository, &record) == 1 ? record.name : "<none>";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Turns the bool into the number the helper compares; the 1 passed to it below is the answer
    // that counts as done.
    const auto store = [&] { return c.store() ? 1 : 0; };
    ExpectDoneIsOnTheFile(family, store, 1, c.stored);
  }
}

// A Save the engine refuses for a damaged note chain (the head of the
// source's comments or of the citation's text lost while its blocks still
// name the record) is told by the damage box alone; one of a record that is
// not live, or of a citation whose source is not, says so.
TEST_F(SourcesTest, ARefusedSaveIsToldByOneBox) {
  const std::int32_t ann = Add("Lund", "Ann", 'F', 1900);
  const std::int32_t source = AddSource("Ship list");
  const std::int32_t citation = Cite(source, ann, 'B', "12");
  CSourceRecord withComments;
  ASSERT_EQ(DbGetRecord(source, db::kSource, &withComments), 1);
  withComments.SetComments("Seen in Oslo.");
  ASSERT_EQ(sources::StoreSource(withComments), source);
  CCitationRecord withText;
  ASSERT_EQ(DbGetRecord(citation, db::kCitation, &withText), 1);
  withText.SetActualText("Born at sea.");
  ASSERT_EQ(DbUpdateRecord(citation, db::kCitation, &withText), 1);
  // Closed before the bytes are copied, so that the copy holds everything written so far.
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);

  // A failure in the preparation returns true, the wrong answer for these cases, so that a source
  // that could not be read is not mistaken for a refused save.
  const auto saveSource = [&](std::int32_t number) {
    CSourceRecord record;
    if (DbGetRecord(source, db::kSource, &record) != 1) return true;
    // The number is the only difference between the two uses: the source's own number reaches the
    // damaged chain, while the next number, which no record has, makes the store aim at a source
    // that is not live.
    record.recordNumber = number;
    record.SetComments("Seen again.");
    // Emptied directly before the save, so the single box counted later is one shown by the save
    // and not by the read.
    boxes.Clear();
    return sources::StoreSource(record) != 0;
  };
  const auto saveCitation = [&](std::int32_t sourceRin) {
    CSourcesForModel model(citation, ann, 'B', 0);
    if (!model.Open()) return true;
    model.Shown().SetActualText("Read again.");
    // Set directly, not through ChooseSource, so that a number without a live source reaches the
    // save.
    model.Shown().sourceRin = sourceRin;
    boxes.Clear();
    return model.Ok(Granted());
  };
  // The expected damage message comes from the string table, so a change of its wording does not
  // break the test.
  const std::string damaged = res::LoadString(res::kIdsChangeNotMadeDamagedChain);
  struct Case {
    const char* what;
    orv::RecordKind kind;  // the record whose notes head is lost, at head (0: none)
    int head;
    std::function<bool()> save;
    std::string told;
  } const cases[] = {
      {"the source's comments lost", orv::RecordKind::Source, 459,
       [&] { return saveSource(source); }, damaged},
      {"the citation's text lost", orv::RecordKind::Citation, 1,
       [&] { return saveCitation(source); }, damaged},
      {"a source not live", orv::RecordKind::Source, 0, [&] { return saveSource(source + 1); },
       "Failed to update a source"},
      {"a citation of a source not live", orv::RecordKind::Citation, 0,
       [&] { return saveCitation(source + 1); }, "Unable to update citation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same saved bytes, so the damage done in one does not reach the
    // next. This needs the database closed, which the end of each pass sees to.
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    if (c.head != 0) {
      const std::int32_t number = c.kind == orv::RecordKind::Source ? source : citation;
      // The head must be there before it is set to 0; otherwise nothing would be damaged and the
      // case would prove nothing.
      ASSERT_NE(rawfields::Get(*CurrentDatabase->engine, c.kind, number, c.head), 0);
      rawfields::Set(*CurrentDatabase->engine, c.kind, number, c.head, 0);
    }
    EXPECT_FALSE(c.save());
    // Gathers the texts of all boxes, so that a failure shows what was told and not just how many
    // times.
    std::string shown;
    for (const auto& call : boxes.Calls()) shown += call.text + "\n--\n";
    EXPECT_EQ(boxes.Calls().size(), 1u) << shown;
    // The count above is checked with EXPECT, which lets the test go on, so an empty list has to
    // stop here before its first element is used.
    ASSERT_FALSE(boxes.Calls().empty());
    // Searching backwards from position 0 can match only at the start, so this tests that the box
    // begins with the expected text; more may follow it.
    EXPECT_EQ(boxes.Calls()[0].text.rfind(c.told, 0), 0u) << shown;
    ASSERT_EQ(DbClose(), 1);
  }
  // The loop leaves the database closed; it is opened again so that the test ends with an open
  // family, as it began.
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

TEST(SourcesForCaption, SuffixTable) {
  // "Sealing to Parents" is shortened to "Sealing" before the name, while other titles are used
  // whole. A second name follows a slash, and without a title the name stands alone with no "of".
  EXPECT_EQ(sources::SourcesForSuffix("Sealing to Parents", "Ann Lund", ""), "Sealing of Ann Lund");
  EXPECT_EQ(sources::SourcesForSuffix("Birth", "Ann Lund", ""), "Birth of Ann Lund");
  EXPECT_EQ(sources::SourcesForSuffix("Marriage", "Bo Lund", "Ann Lund"),
            "Marriage of Bo Lund/Ann Lund");
  EXPECT_EQ(sources::SourcesForSuffix("", "Ann Lund", ""), "Ann Lund");
}

}  // namespace
