// The edit-record model over family files made through the database calls:
// the sections and rows it lists, its user events, what the date rules and
// the name, place and temple checks say, and what rows store back.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "EditModel.h"
#include "FakeFieldList.h"
#include "FamilyLinkRecord.h"
#include "FieldListRow.h"
#include "OrdinanceObject.h"
#include "ParentLinks.h"
#include "PlaceEventObject.h"

namespace {

// Base for the tests below: it loads one individual model from nodes read out of the family file,
// and owns the reference to each node that it collects in nodes. A test that loads a second model
// by hand has to push its node there too, or nothing here releases it.
class EditModelTest : public EditFamilyFixture {
 protected:
  // The nodes give up their references before the base teardown runs, so none collected here is
  // still held by the test when the family fixture is taken down.
  void TearDown() override {
    for (CIndividualNode* node : nodes) node->Release();
    EditFamilyFixture::TearDown();
  }
  // The node goes into the vector before the model sees it, so TearDown releases it whatever the
  // load does. A test may call this again for another individual: the same model is loaded anew,
  // and the earlier node stays held until the end.
  CIndividualEditModel& Load(std::int32_t rin) {
    nodes.push_back(Node(rin));
    model.LoadFromIndividual(nodes.back());
    return model;
  }
  // Fills a fresh list on each call, so the ids show the model as it is now, not as it was when
  // some earlier list was filled. Headings count as rows and are returned too.
  std::vector<int> ListedLabels() {
    FakeList f;
    model.FillList(f.list);
    std::vector<int> ids;
    for (int i = 0; i < f.list.GetLineCount(); ++i)
      ids.push_back(f.list.GetRowObject(i)->GetLabelId());
    return ids;
  }
  // Commits typed text into the value cell of the row of labelId.
  int Type(CFieldListCtrl& list, int labelId, const std::string& text) {
    // The lookup goes by label id alone. Ids such as 4777 and 7186 occur in several rows, so a
    // test that wants one of those finds a neighbour with its own id and steps from there.
    const int line = list.FindRowIndexById(labelId);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void
    // and this one returns the result of Commit.
    EXPECT_GE(line, 0) << labelId;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(text);
    return list.GetRowObject(line)->Commit(&model, &list, cell);
  }

  // A date typed into a row and committed, and the message the date rules
  // show for it ("" when no rule breaks).
  struct RuleCase {
    int labelId;  // the date row's label
    const char* typed;
    const char* message;
  };
  // The commit has to return 1 whether or not a message is expected: a broken date rule warns, it
  // does not refuse the date. Boxes are cleared first, so an empty message means that this commit
  // showed none, not that an older one was overlooked.
  void CommitDate(CEditModel& owner, CFieldListCtrl& list, const RuleCase& c) {
    boxes.Clear();
    const int line = list.FindRowIndexById(c.labelId);
    ASSERT_GE(line, 0) << c.labelId;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(c.typed);
    EXPECT_EQ(list.GetRowObject(line)->Commit(&owner, &list, cell), 1) << c.typed;
    EXPECT_EQ(LastMessage(), c.message) << c.labelId << " " << c.typed;
  }

  // One reference is owned per entry. The same individual may appear twice when two models are
  // loaded from it.
  std::vector<CIndividualNode*> nodes;
  CIndividualEditModel model;
};

// Expected label ids by section, in list order, each starting with the id of the section's
// heading. The tests compare whole lists, so a row that is added, dropped or moved in the model
// has to be changed here as well.
const std::vector<int> kPersonal = {3718, 3733, 3734, 3735, 3736, 3737};
const std::vector<int> kEvents = {3719, 3710, 4777, 3711, 4777, 3712, 4777, 3713, 4777};
const std::vector<int> kOrdinances = {3720, 7101, 7316, 7315, 7207, 7186, 3715, 7186};
const std::vector<int> kOther = {3722, 4819, 3739, 4818, 4820, 4821, 3738};

// Keeps order and repeated ids, since both are part of what the tests compare.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// With showZel on, the list has 6 + 9 + 8 + 7 = 30 rows. With it off, the ordinance section goes
// together with its heading and the model has no baptism ordinance, while allowSbnEdit puts row
// 3740 just before 3738, which gives 6 + 9 + 8 = 23.
TEST_F(EditModelTest, SectionsAndRowsInOrderWithAndWithoutZel) {
  const std::int32_t anna = Add("Hale", "Anna", 'F', 1900);
  EditEnvironment().options.showZel = true;
  Load(anna);
  EXPECT_EQ(ListedLabels(), Join({kPersonal, kEvents, kOrdinances, kOther}));
  EXPECT_NE(model.GetBaptismOrdinance(), nullptr);

  // A separate model, with the options set before it loads, so that both its loading and its list
  // filling see the new settings and nothing is left from the first model.
  CIndividualEditModel plain;
  EditEnvironment().options.showZel = false;
  EditEnvironment().options.allowSbnEdit = true;
  nodes.push_back(Node(anna));
  plain.LoadFromIndividual(nodes.back());
  FakeList f;
  plain.FillList(f.list);
  std::vector<int> ids;
  for (int i = 0; i < f.list.GetLineCount(); ++i)
    ids.push_back(f.list.GetRowObject(i)->GetLabelId());
  EXPECT_EQ(ids, Join({kPersonal, kEvents, {3722, 4819, 3739, 4818, 4820, 4821, 3740, 3738}}));
  EXPECT_EQ(plain.GetBaptismOrdinance(), nullptr);
}

TEST_F(EditModelTest, UserEventsListRowsByTheirDateKind) {
  const std::int32_t anna = Add("Hale", "Anna", 'F');
  // The third argument is the date kind. Kinds 1 and 0 both list three rows (0, 4777, 3702), but
  // the first row of kind 0 is read-only. Residence, with kind 2 and the extra flag, lists five:
  // 0, 3703, 4777, 5233, 3702. The row that carries the event's own name has label id 0.
  AddUserEvent(anna, "Census", 1);
  AddUserEvent(anna, "Residence", 2, true);
  AddUserEvent(anna, "Hobby", 0);
  EditEnvironment().options.showZel = false;
  Load(anna);
  EXPECT_EQ(ListedLabels(), Join({kPersonal,
                                  kEvents,
                                  {3721, 0, 4777, 3702, 0, 3703, 4777, 5233, 3702, 0, 4777, 3702},
                                  kOther}));
  // These rows leave out the heading 3721, so Census takes 0 to 2, Residence 3 to 7, and Hobby
  // starts at 8.
  const auto& rows = model.OtherEventRows();
  EXPECT_EQ(rows[0]->GetLabel(), "Census");
  EXPECT_EQ(rows[3]->GetLabel(), "Residence");
  EXPECT_EQ(rows[0]->IsReadOnly(), 0);
  EXPECT_EQ(rows[8]->GetLabel(), "Hobby");
  EXPECT_EQ(rows[8]->IsReadOnly(), 1) << "no date for date kind 0";
  EXPECT_EQ(rows[8]->CreateLabelCell()->PeekText(), "Hobby") << "read-only: no colon";
  EXPECT_EQ(rows[0]->CreateLabelCell()->PeekText(), "Census:");
}

TEST_F(EditModelTest, RemovedUserEventsLeaveTheListAndTheHeadingWithTheLast) {
  const std::int32_t anna = Add("Hale", "Anna", 'F');
  AddUserEvent(anna, "Census", 1);
  AddUserEvent(anna, "Hobby", 1);
  EditEnvironment().options.showZel = false;
  Load(anna);
  model.RemoveUserEvent(model.UserEvents()[0].get());
  EXPECT_EQ(ListedLabels(), Join({kPersonal, kEvents, {3721, 0, 4777, 3702}, kOther}));
  // Index 1 is still Hobby although Census was removed before it: a removed event keeps its place
  // in UserEvents and is merely left out of the list. With no event left to show, the heading 3721
  // goes too.
  model.RemoveUserEvent(model.UserEvents()[1].get());
  EXPECT_EQ(ListedLabels(), Join({kPersonal, kEvents, kOther}));
}

TEST_F(EditModelTest, StoreUserEventsKeepsTheOthersInDateOrder) {
  const std::int32_t anna = Add("Hale", "Anna", 'F');
  // The events are made in the order 1930, 1920, 1910, so the order they were added in differs
  // from date order and the stored list can show which of the two was used.
  const std::int32_t late = AddUserEvent(anna, "Census", 1, false, 1930);
  const std::int32_t gone = AddUserEvent(anna, "Hobby", 1, false, 1920);
  const std::int32_t early = AddUserEvent(anna, "Residence", 1, false, 1910);
  Load(anna);
  // Removing inside the loop is possible because RemoveUserEvent leaves the entry in the vector,
  // so the iteration is not disturbed.
  for (const auto& event : model.UserEvents())
    if (event->recordNumber == gone) model.RemoveUserEvent(event.get());
  // The result counts the events kept, here 1910 and 1930. The removed one leaves both the owner's
  // list and the file, which is why reading its record fails below.
  EXPECT_EQ(model.StoreUserEvents(), 2);
  std::vector<std::int32_t> list;
  DbGetRinList(list, db::kUserEvent, anna, db::kOwnerIndividual);
  EXPECT_EQ(list, (std::vector<std::int32_t>{early, late}));
  CUserEventRecord removed;
  EXPECT_NE(family::Read(removed, gone), 1);
}

TEST_F(EditModelTest, TheFirstBrokenRuleInTableOrderSpeaksAndTheDateIsKept) {
  // The parents' years make single dates break several rules at once. For a birth in 1905 the
  // father would be 5 and the mother not yet born; in 1965 they are 65 and 15, which breaks
  // nothing.
  const std::int32_t father = Add("Hale", "Tom", 'M', 1900);
  const std::int32_t mother = Add("Quill", "Ada", 'F', 1950);
  const std::int32_t parents = Marry(father, mother);
  const std::int32_t child = Add("Hale", "Ben", 'M');
  AddChild(parents, child);
  Load(child);
  FakeList f;
  model.FillList(f.list);
  // The cases run in order on one model and build on each other. The birth 1965 and the death 1990
  // stay in place, so 1995 in row 3711 is 30 years after the birth and after the death, yet the
  // father's age of 95 is what gets reported. The burial in 1960 precedes both birth and death.
  const RuleCase cases[] = {
      // father + 12 years (rule 4) comes before the mother's birth (rule 7)
      {3710, "1905", "A parent would have been younger than 12 at this individual's birth."},
      {3710, "1965", ""},
      {3712, "2030", "The date is after today."},
      {3712, "1990", ""},
      // the father's 70 years (row 5) before the 8 years after birth and
      // the death (row 9)
      {3711, "1995", "The father would have been older than 70 at this individual's birth."},
      {3711, "1966", ""},
      // the birth's order rule (row 8) before the death's (row 10)
      {3713, "1960", "The burial date is before the birth date."},
  };
  for (const RuleCase& c : cases) {
    CommitDate(model, f.list, c);
    EXPECT_EQ(model.FindEventByLabel(c.labelId)->GetDateText(), c.typed);
  }
  // The head of the date history is the date committed last, even though that one drew a message.
  EXPECT_EQ(EditEnvironment().dates.GetHead(), "1960");
}

TEST_F(EditModelTest, TempleAndPlaceIfLivingClearEachOther) {
  const std::int32_t anna = Add("Hale", "Anna", 'F', 1900);
  Load(anna);
  FakeList f;
  model.FillList(f.list);
  // The line numbers are looked up once and used throughout, since these commits change cells but
  // do not move rows.
  const int templeLine = f.list.FindRowIndexById(7316);
  const int liveLine = f.list.FindRowIndexById(7315);
  EXPECT_EQ(Type(f.list, 7315, "Salem"), 1);
  EXPECT_EQ(model.IsPlaceIfLivingEmpty(), 0);
  EXPECT_EQ(model.GetLivePlaceEvent()->GetPlace(), "Salem");
  // The cell in column 2 can be edited in whichever of the two rows holds the value and is
  // read-only in the other. It swaps over when the temple is typed below.
  EXPECT_EQ(f.list.GetCell(2, liveLine)->IsReadOnly(), 0);
  EXPECT_EQ(f.list.GetCell(2, templeLine)->IsReadOnly(), 1);

  EXPECT_EQ(Type(f.list, 7316, "SALTB"), 1);
  // The pointer is used again after the next commit, which clears the code in this same object
  // instead of putting a new ordinance in its place.
  auto* baptism = static_cast<COrdinanceObject*>(model.GetBaptismOrdinance());
  EXPECT_EQ(baptism->templeCode, "SALTB");
  EXPECT_EQ(model.IsPlaceIfLivingEmpty(), 1);
  EXPECT_EQ(model.GetLivePlaceEvent()->GetPlace(), "");
  EXPECT_EQ(f.list.GetCell(1, liveLine)->PeekText(), "");
  EXPECT_EQ(f.list.GetCell(2, liveLine)->IsReadOnly(), 1);
  EXPECT_EQ(f.list.GetCell(2, liveLine)->PeekText(), "");
  EXPECT_EQ(f.list.GetCell(2, templeLine)->PeekText(), "s");

  // The other direction: typing a place empties the temple both in the ordinance and in what its
  // row shows.
  EXPECT_EQ(Type(f.list, 7315, "Lynn"), 1);
  EXPECT_EQ(baptism->templeCode, "");
  EXPECT_EQ(f.list.GetRowObject(templeLine)->GetText(), "");
}

TEST_F(EditModelTest, AnInvalidTempleIsShownAndTheOrdinanceKeepsItsTemple) {
  CIndividualRecord person;
  person.endowment.templeCode = "HARRO";
  const std::int32_t anna = Add(person, "Hale", "Anna", 'F');
  Load(anna);
  FakeList f;
  model.FillList(f.list);
  // The temple row shares its id 7186 with the one below 3715, so it is reached as the line after
  // the endowment row 7207.
  const int line = f.list.FindRowIndexById(7207) + 1;
  CFieldCell* cell = f.list.GetCell(1, line);
  cell->SetText("ZZZZZ");
  // An unknown code is still committed with 1: the row goes on showing what was typed, while the
  // ordinance behind it keeps HARRO. Row text and model value can therefore differ after a
  // warning.
  EXPECT_EQ(f.list.GetRowObject(line)->Commit(&model, &f.list, cell), 1);
  EXPECT_EQ(LastMessage(), "ZZZZZ is not a valid temple code");
  EXPECT_EQ(f.list.GetRowObject(line)->GetText(), "ZZZZZ");
  EXPECT_EQ(model.GetEndowmentOrdinance()->GetPlace(), "HARRO");
}

TEST_F(EditModelTest, ANewSecondGivenNamePromptsOnceWithTheWholeText) {
  // Adding these two puts Anna and Rose into the file's strings, so of the three names typed below
  // just Maria is new. The prompt nevertheless shows the whole text.
  Add("Hale", "Anna", 'F');
  Add("Hale", "Rose", 'F');
  const std::int32_t ben = Add("Hale", "Ben", 'M');
  EditEnvironment().options.verifyNew = true;
  Load(ben);
  FakeList f;
  model.FillList(f.list);
  std::string stored;
  ASSERT_EQ(DbFindString("Maria", 0, stored), 0);

  // Answered No, the commit returns 0 and leaves no trace: the name, the history of given names
  // and the file stay as they were. The answer is queued first because the commit asks at once.
  boxes.QueueAnswer(plat::kIdNo);
  EXPECT_EQ(Type(f.list, 3733, "Anna Maria Rose"), 0);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Anna Maria Rose\n\nIs this name correct?");
  EXPECT_EQ(model.GetGivenName(), "Ben");
  EXPECT_TRUE(EditEnvironment().givenNames.IsEmpty());
  EXPECT_EQ(DbFindString("Maria", 0, stored), 0);

  boxes.QueueAnswer(plat::kIdYes);
  EXPECT_EQ(Type(f.list, 3733, "Anna Maria Rose"), 1);
  // The boxes are not cleared between the two attempts, so 2 means one prompt for each.
  EXPECT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(model.GetGivenName(), "Anna Maria Rose");
  // Confirmed, the name waits for Save: nothing reaches the file before.
  EXPECT_EQ(DbFindString("Maria", 0, stored), 0);
  EXPECT_TRUE(model.HoldsNewString("Maria", 0));
  EXPECT_EQ(EditEnvironment().givenNames.GetHead(), "Anna Maria Rose");
  // The same name typed again is not asked about again.
  EXPECT_EQ(Type(f.list, 3733, "Anna Maria Rose"), 1);
  EXPECT_EQ(boxes.Calls().size(), 2u);

  // With verifyNew off a new text is taken without a question, but it still does not reach the
  // file at commit.
  EditEnvironment().options.verifyNew = false;
  boxes.Clear();
  EXPECT_EQ(Type(f.list, 4818, "Bessy"), 1);
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_EQ(DbFindString("Bessy", 0, stored), 0);
  EXPECT_EQ(model.GetNickname(), "Bessy");
}

TEST_F(EditModelTest, NameChecksWarnAndStillSetTheName) {
  const std::int32_t tom = Add("Hale", "Tom", 'M');
  const std::int32_t ada = Add("Quill", "Ada", 'F');
  Marry(tom, ada);
  Load(ada);
  FakeList f;
  model.FillList(f.list);
  // Ada's husband is a Hale, so this surname matches his. The check warns, yet the commit returns
  // 1 and the name enters the history.
  EXPECT_EQ(Type(f.list, 3734, "Hale"), 1);
  EXPECT_EQ(LastMessage(), "Surnames are the same.");
  EXPECT_EQ(EditEnvironment().surnames.GetHead(), "Hale");
  boxes.Clear();
  EXPECT_EQ(Type(f.list, 3734, "Dunkel"), 1);
  // A result of 0 from rfind with start position 0 means that the message begins with this text;
  // the rest of it is left open.
  EXPECT_EQ(LastMessage().rfind("Relationships and special terms", 0), 0u);
  EXPECT_EQ(model.GetSurname(), "Dunkel");
}

TEST_F(EditModelTest, SexAndOtherTextsReadBack) {
  CIndividualRecord person;
  // The model gives entry 0 of the name extensions as the nickname and entry 0 of the second texts
  // as the cause of death.
  person.nameExtensions[0] = "Nan";
  person.texts2[0] = "fever";
  const std::int32_t anna = Add(person, "Hale", "Anna", 'F');
  Load(anna);
  FakeList f;
  model.FillList(f.list);
  EXPECT_EQ(model.GetSex(), 'F');
  EXPECT_EQ(Type(f.list, 3737, "male"), 1);
  EXPECT_EQ(model.GetSex(), 'M');
  EXPECT_EQ(model.GetNickname(), "Nan");
  EXPECT_EQ(model.GetCauseOfDeath(), "fever");
  // The double space inside and the one at the end are tidied on commit, so "old  age " becomes
  // "old age". The row fills entry 1 of the detail texts.
  EXPECT_EQ(Type(f.list, 4820, "old  age "), 1);
  // The values combine what was typed with what was loaded and never touched, which is what a save
  // needs: sex and the detail text are new, nickname and given name come from the record.
  const CIndividualEditValues values = model.GetValues();
  EXPECT_EQ(values.sex, 'M');
  EXPECT_EQ(values.detailTexts[1], "old age");
  EXPECT_EQ(values.nameExtensions[0], "Nan");
  EXPECT_EQ(values.givenNames, "Anna");
  EXPECT_EQ(values.rin, anna);
}

TEST_F(EditModelTest, YesNoRowTakesYesInAnyCase) {
  const std::int32_t anna = Add("Hale", "Anna", 'F');
  AddUserEvent(anna, "Census", 1);
  Load(anna);
  FakeList f;
  model.FillList(f.list);
  const int line = f.list.FindRowIndexById(3702);
  CFieldCell* cell = f.list.GetCell(1, line);
  CFieldListRow* row = f.list.GetRowObject(line);
  EXPECT_EQ(row->GetText(), "No");
  cell->SetText("yes");
  // The change test compares the cell with the event, so it gives 1 before the commit and 0
  // afterwards, when the event holds 1.
  EXPECT_EQ(row->IsChanged(&model, &f.list, cell), 1);
  EXPECT_EQ(row->Commit(&model, &f.list, cell), 1);
  EXPECT_EQ(model.UserEvents()[0]->GetYesNo(), 1);
  EXPECT_EQ(row->IsChanged(&model, &f.list, cell), 0);
}

TEST_F(EditModelTest, MarriageModelListsItsSections) {
  const std::int32_t tom = Add("Hale", "Tom", 'M', 1900);
  const std::int32_t ada = Add("Quill", "Ada", 'F', 1902);
  const std::int32_t mrin = Marry(tom, ada);
  CMarriageRecord record;
  ASSERT_EQ(family::Read(record, mrin), 1);
  CMarriageNode* node = CMarriageNode::New(record);
  // This reference is given back by ReleaseMarriageRef at the end, because the fixture's vector
  // holds individual nodes and cannot take a marriage node.
  node->AddRef();
  CMarriageEditModel marriage;
  marriage.LoadFromMarriage(node);
  FakeList f;
  marriage.FillList(f.list);
  std::vector<int> ids;
  for (int i = 0; i < f.list.GetLineCount(); ++i)
    ids.push_back(f.list.GetRowObject(i)->GetLabelId());
  EXPECT_EQ(ids, (std::vector<int>{3719, 7159, 4777, 3720, 3714, 7186}));
  const int line = f.list.FindRowIndexById(7159);
  CFieldCell* cell = f.list.GetCell(1, line);
  // In 1920 the spouses are 20 and 18, so no rule speaks. In 1905 they would be 5 and 3, which
  // brings the age message, and the model takes the date all the same.
  cell->SetText("1920");
  EXPECT_EQ(f.list.GetRowObject(line)->Commit(&marriage, &f.list, cell), 1);
  EXPECT_EQ(LastMessage(), "");
  cell->SetText("1905");
  f.list.GetRowObject(line)->Commit(&marriage, &f.list, cell);
  EXPECT_EQ(LastMessage(), "A spouse would have been younger than 12 at the marriage.");
  EXPECT_EQ(marriage.GetValues().marriage.date.ToString(), "1905");
  ReleaseMarriageRef(node);
}

TEST_F(EditModelTest, MarriageAfterItsSealingIsToldAndALaterSealingPasses) {
  const std::int32_t mrin = Marry(Add("Hale", "Tom", 'M', 1795), Add("Quill", "Ada", 'F', 1798));
  CMarriageRecord record;
  ASSERT_EQ(family::Read(record, mrin), 1);
  CMarriageNode* node = CMarriageNode::New(record);
  node->AddRef();
  CMarriageEditModel marriage;
  marriage.LoadFromMarriage(node);
  FakeList f;
  marriage.FillList(f.list);
  // Rows 7159 marriage, 3714 sealing to spouse.
  const RuleCase cases[] = {
      {7159, "2 Jun 1850", ""},
      {3714, "1 Jan 1990", ""},
      {3714, "1 Jan 1848", "The sealing to spouse date is before the marriage date."},
      {3714, "2 Jun 1850", ""},
      {7159, "3 Jun 1850", "The marriage date is after the sealing to spouse date."},
      {7159, "1 Jun 1850", ""},
  };
  for (const RuleCase& c : cases) CommitDate(marriage, f.list, c);
  ReleaseMarriageRef(node);
}

// Parents of, opened from the screen, stores a sealing or a new primary
// family; the screen takes them again, so its Save neither writes the old
// sealing back over the stored one nor takes the individual back to the old
// first link.
TEST_F(EditModelTest, SaveAfterParentsOfKeepsWhatParentsOfStored) {
  struct Case {
    const char* what;
    bool makeSecondPrimary;
  };
  for (const Case& c : {Case{"the primary sealing changed", false},
                        Case{"the second family made primary with a sealing", true}}) {
    SCOPED_TRACE(c.what);
    EditEnvironment().options.showZel = true;
    const std::int32_t child = Add("Lind", "Ada", 'F', 1900);
    std::vector<std::int32_t> links;
    for (const char* given : {"One", "Two"}) {
      const std::int32_t mrin = Marry(Add("Lind", given, 'M', 1870), Add("Berg", given, 'F', 1872));
      links.push_back(DbSetRelation(child, 0, db::kRelParents, mrin));
      ASSERT_GT(links.back(), 0);
    }
    {
      // The first link gets its SLAKE sealing before the screen loads, so the model starts out
      // holding a value that Parents of then replaces in the file.
      CParentLinkList before;
      ASSERT_TRUE(before.Load(child));
      before.SetCurrent(0);
      before.SetSealing("12 Mar 1901", "SLAKE");
      ASSERT_TRUE(before.StoreCurrent());
    }
    Load(child);
    CIndividualNode* node = nodes.back();

    CParentLinkList parentsOf;
    ASSERT_TRUE(parentsOf.Load(child));
    parentsOf.SetIndividual(node);
    if (c.makeSecondPrimary) parentsOf.MakePrimary(1);
    // MakePrimary(1) moves the second family to the front, so index 0 here means the second link
    // in one case and the first in the other. LOGAN goes to whichever is primary now.
    parentsOf.SetCurrent(0);
    parentsOf.SetSealing("Cleared", "LOGAN");
    ASSERT_TRUE(parentsOf.Save());
    const std::int32_t head = parentsOf.Link(0).linkNumber;

    // Without this step the model would still hold the link and sealing it loaded, and the values
    // handed to the node below would carry them back.
    model.TakeParentLinks();
    const CIndividualEditValues values = model.GetValues();
    EXPECT_EQ(values.parentLink, head);
    EXPECT_EQ(values.sealingToParents.templeCode, "LOGAN");
    node->SetFromScreen(values);
    EXPECT_EQ(node->GetLinks()->parentLink, head);

    // Reads the link record from the file instead of asking the model, and gives an empty text
    // when the link has no sealing.
    auto storedTemple = [](std::int32_t link) {
      CFamilyLinkRecord record;
      EXPECT_EQ(DbGetRecord(link, db::kFamilyLink, &record), 1);
      return record.GetSealingEvent() != nullptr ? record.GetSealingEvent()->templeCode
                                                 : std::string();
    };
    EXPECT_EQ(storedTemple(head), "LOGAN");
    // When the second family became primary, the first link must keep its SLAKE; otherwise the
    // first link is the head itself and has LOGAN.
    EXPECT_EQ(storedTemple(links[0]), c.makeSecondPrimary ? "SLAKE" : "LOGAN");
  }
}

// The date rules check a birth against the parents, their marriage and the
// siblings of the parent family in use; when Parents of changes which
// family that is, the screen's rules follow it.
TEST_F(EditModelTest, DateRulesFollowTheParentFamilyParentsOfLeavesInUse) {
  const std::string married =
      "The parents' marriage date is after this individual's birth or christening.";
  const std::string olderSibling = "The next older sibling's birth date is after this birth date.";
  const std::string fatherOld =
      "The father would have been older than 70 at this individual's birth.";
  struct Case {
    const char* what;
    bool showZel;
    // Applied to the list whose link 0 is the first family, 1 the second.
    void (*change)(CParentLinkList&);
    // The message for a birth typed as 1900, 1908 and 1931 afterwards.
    std::string after[3];
  };
  // With the second family in use, 1900 comes before the marriage of 1905, and that message wins
  // over the sibling's. 1908 clears the marriage but precedes the sibling of 1911, and in 1931 the
  // father is 51, so nothing is said. With no family left, the same three births meet no parent
  // rule at all.
  const Case cases[] = {
      {"the second family made primary",
       true,
       [](CParentLinkList& l) {
         l.MakePrimary(1);
         ASSERT_TRUE(l.Save());
       },
       {married, olderSibling, ""}},
      {"the first family unlinked, without ZEL data",
       false,
       [](CParentLinkList& l) {
         l.SetCurrent(0);
         ASSERT_TRUE(l.UnlinkCurrent());
       },
       {married, olderSibling, ""}},
      {"both families unlinked",
       true,
       [](CParentLinkList& l) {
         // Each unlinking shortens the list, so the next family moves to index 0 and the loop ends
         // at zero.
         while (l.Count() > 0) {
           l.SetCurrent(0);
           ASSERT_TRUE(l.UnlinkCurrent());
         }
       },
       {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditEnvironment().options.showZel = c.showZel;
    // The first parents married in 1885 and had no other child; the second
    // married in 1905, younger, with a child born in 1911.
    const std::int32_t first =
        Marry(Add("Lind", "Olof", 'M', 1860), Add("Berg", "Stina", 'F', 1862));
    SetMarriageEvent(first, Year(1885), "Umea");
    const std::int32_t second = Marry(Add("Moss", "Karl", 'M', 1880), Add("Ek", "Lena", 'F', 1882));
    SetMarriageEvent(second, Year(1905), "Pitea");
    // Nils joins the family before the child does, which makes him the next older sibling whatever
    // birth date the child is given.
    AddChild(second, Add("Moss", "Nils", 'M', 1911));
    const std::int32_t child = Add("Lind", "Ada", 'F');
    AddChild(first, child);
    AddChild(second, child);
    Load(child);
    FakeList f;
    model.FillList(f.list);
    // Types over the birth left by the call before, so one list serves all six checks, three
    // before the change and three after.
    const auto messageFor = [&](const char* birth) {
      boxes.Clear();
      EXPECT_EQ(Type(f.list, 3710, birth), 1);
      return LastMessage();
    };
    const char* const births[] = {"1900", "1908", "1931"};
    // With the first family in use nothing stands against 1900 and 1908,
    // while its father would have been 71 in 1931.
    const std::string before[3] = {"", "", fatherOld};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(messageFor(births[i]), before[i]) << births[i];

    CParentLinkList parentsOf;
    ASSERT_TRUE(parentsOf.Load(child));
    ASSERT_EQ(parentsOf.Count(), 2);
    ASSERT_EQ(parentsOf.Link(0).mrin, first);
    // The list is given the same node the model was loaded from, so the change and the screen
    // concern one and the same individual.
    parentsOf.SetIndividual(nodes.back());
    c.change(parentsOf);
    model.TakeParentLinks();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(messageFor(births[i]), c.after[i]) << births[i];
  }
}

}  // namespace
