// The Save, Cancel, Delete and New Event sequences of the individual and
// marriage editing screens, over family files made through the database
// calls, with the message boxes answered by the fake port.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "AddParents.h"
#include "AddRelatives.h"
#include "CitationEditing.h"
#include "CodePage.h"
#include "DamagedEdits.h"
#include "DatabaseChecker.h"
#include "DetailPane.h"
#include "EditFixture.h"
#include "EditSessions.h"
#include "EditorKeys.h"
#include "FakeFieldList.h"
#include "FamilyDatabase.h"
#include "FieldListRow.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "ORV3.h"
#include "RowCitations.h"
#include "ScopedCodePage.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SourceRecord.h"
#include "WindowPlacement.h"
#include "WriteFaultRun.h"

namespace {

class EditSessionTest : public EditFamilyFixture {
 protected:
  void TearDown() override {
    CurrentDatabase->host.readOnly = false;
    for (CIndividualNode* node : nodes) node->Release();
    EditFamilyFixture::TearDown();
  }
  // Commits typed text into the value cell of line (the first line of
  // labelId plus offset).
  static int Type(CEditModel& model, CFieldListCtrl& list, int labelId, const std::string& text,
                  int offset = 0) {
    const int line = list.FindRowIndexById(labelId) + offset;
    EXPECT_GE(line, offset) << labelId;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(text);
    return list.GetRowObject(line)->Commit(&model, &list, cell);
  }
  CIndividualNode* Keep(CIndividualNode* node) {
    nodes.push_back(node);
    return node;
  }
  static bool IsLive(int type, std::int32_t number) {
    return DbIsRecordDeleted(type, number) == 0 && number > 0;
  }
  static std::vector<std::int32_t> UserEventsOf(std::int32_t owner, char kind) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kUserEvent, owner, kind);
    return list;
  }
  static std::vector<std::int32_t> CitationsOf(std::int32_t owner, char letter) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kCitation, owner, letter);
    return list;
  }
  // An event type of an owner kind, with a single date and a description.
  static std::int32_t AddEventType(const char* title, char ownerKind) {
    CEventTypeRecord type;
    type.title = title;
    type.ownerKind = ownerKind;
    type.dateKind = 1;
    type.hasDescription = 1;
    return DbAddRecord(db::kEventType, 0, &type);
  }
  static std::int32_t AddSource(const char* title) {
    CSourceRecord source;
    source.title = title;
    return DbAddRecord(db::kSource, 1, &source);
  }
  // The line of row n (0 the first) of an event in the list; -1 none.
  static int LineOf(CFieldListCtrl& list, const CEventObject* event, int n) {
    for (int line = 0; line < list.GetLineCount(); ++line) {
      const CFieldListRow* row = list.GetRowObject(line);
      if (row != nullptr && row->GetLinked() == event && n-- == 0) return line;
    }
    return -1;
  }
  // Commits typed text into the value cell of a line, as the screen does.
  static int TypeAt(CEditModel& model, CFieldListCtrl& list, int line, const std::string& text) {
    EXPECT_GE(line, 0);
    if (line < 0) return 0;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(text);
    return list.GetRowObject(line)->Commit(&model, &list, cell);
  }
  // Types the date, place and description of a user event (with a single
  // date and a description) into its rows.
  static void FillEvent(CEditModel& model, CFieldListCtrl& list, const CEventObject* event) {
    EXPECT_EQ(TypeAt(model, list, LineOf(list, event, 0), "3 Apr 1921"), 1);
    EXPECT_EQ(TypeAt(model, list, LineOf(list, event, 1), "Malmo"), 1);
    EXPECT_EQ(TypeAt(model, list, LineOf(list, event, 2), "By ship"), 1);
  }
  // A citation of source with page made in Sources for through the button
  // of the event's last row, as the screen runs it (owner: the individual's
  // RIN with person, else the marriage's MRIN with couple). The count of
  // citations the row's button then shows (the first citation for one in
  // the file).
  static std::int32_t Cite(CIndividualEditModel* person, CMarriageEditModel* couple,
                           std::int32_t owner, CFieldListCtrl& list, const CEventObject* event,
                           std::int32_t source, const std::string& page) {
    const int line = LineOf(list, event, 3);
    EXPECT_GE(line, 0);
    if (line < 0) return 0;
    RowCitationOwner target;
    const CFieldListRow* row = list.GetRowObject(line);
    const bool cited = person != nullptr ? IndividualRowCitations(*person, owner, row, target)
                                         : MarriageRowCitations(*couple, owner, row, target);
    EXPECT_TRUE(cited);
    if (!cited) return 0;
    sources::CSourcesForModel sources(target.first, target.owner, target.letter, target.second);
    if (target.held != nullptr) sources.Hold(target.held);
    // An owner without citations starts with a new one.
    if (sources.Open()) {
      EXPECT_TRUE(sources.BeginNew(notes::EditGate{}));
    }
    sources.ChooseSource(source, false);
    sources.Shown().pageText = page;
    EXPECT_TRUE(sources.Ok(notes::EditGate{}));
    return TakeRowCitations(target, person);
  }

  EditSessionHooks granted;
  std::vector<CIndividualNode*> nodes;
};

TEST_F(EditSessionTest, NewIndividualTypedValuesReachTheFile) {
  CIndividualEditSession session(nullptr, nullptr, 1);
  const std::int32_t rin = session.GetShownRin();
  ASSERT_GT(rin, 0);
  EXPECT_TRUE(session.IsNew());
  FakeList f;
  session.Model().FillList(f.list);
  CEditModel& m = session.Model();
  EXPECT_EQ(Type(m, f.list, res::kIdsGivenName, "Clara Jane"), 1);
  EXPECT_EQ(Type(m, f.list, res::kIdsSurname, "Whitfield"), 1);
  EXPECT_EQ(Type(m, f.list, res::kIdsSex, "Female"), 1);
  EXPECT_EQ(Type(m, f.list, 3710, "12 Mar 1901"), 1);
  EXPECT_EQ(Type(m, f.list, 3710, "Dover, Kent", 1), 1);
  EXPECT_EQ(Type(m, f.list, 3712, "4 Jan 1970"), 1);
  EXPECT_EQ(Type(m, f.list, 7207, "SALTB", 1), 1);
  std::int32_t ditto = 0;
  granted.setDittoIndividual = [&ditto](std::int32_t r) { ditto = r; };
  EXPECT_EQ(session.Save(granted), editsession::kIdOk);

  CIndividualRecord back;
  ASSERT_EQ(family::Read(back, rin), 1);
  EXPECT_EQ(back.surname, "Whitfield");
  EXPECT_EQ(back.givenNames[0], "Clara");
  EXPECT_EQ(back.givenNames[1], "Jane");
  EXPECT_EQ(back.sex, 'F');
  EXPECT_TRUE(back.birth.date.Equals(Date(1901, 3, 12)));
  EXPECT_EQ(back.birth.place[0], "Dover");
  EXPECT_TRUE(back.death.date.Equals(Date(1970, 1, 4)));
  EXPECT_EQ(back.endowment.templeCode, "SALTB");
  EXPECT_EQ(ditto, rin);
  EXPECT_TRUE(boxes.Calls().empty()) << LastMessage();
}

// A place whose letter case alone was changed is stored as shown, in the
// event's row and in "Place if living", as the screen commits a changed row.
TEST_F(EditSessionTest, APlaceChangedInCaseAloneIsSaved) {
  ScopedCodePage page(plat::kCodePageWestern);
  EditEnvironment().options.showZel = true;
  struct Case {
    const char* what;
    int labelId;
    int offset;
    std::string before, typed;
  } cases[] = {
      {"birth place, national letters", 3710, 1,
       "\xE6r\xF8sk\xF8"
       "bing",
       "\xC6R\xD8SK\xD8"
       "BING"},
      {"birth place, plain letters", 3710, 1, "KrakOW test", "KRAKOW TEST"},
      {"death place", 3712, 1, "uppsala", "Uppsala"},
      {"place if living", res::kIdsPlaceIfLiving, 0, "", "Kalmar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CIndividualRecord person;
    person.birth.place[0] = c.labelId == 3710 ? c.before : "Lund";
    person.death.place[0] = c.labelId == 3712 ? c.before : "";
    const std::int32_t rin = Add(person, "Holm", "Eva", 'F');
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    CEditModel& m = session.Model();
    m.FillList(f.list);
    const auto typeAsScreen = [&](int labelId, int offset, const std::string& text) {
      const int line = f.list.FindRowIndexById(labelId) + offset;
      EXPECT_GE(line, offset) << labelId;
      CFieldCell* cell = f.list.GetCell(1, line);
      cell->SetText(text);
      CFieldListRow* row = f.list.GetRowObject(line);
      if (row->IsChanged(&m, &f.list, cell)) {
        EXPECT_EQ(row->Commit(&m, &f.list, cell), 1);
      }
    };
    if (c.labelId == res::kIdsPlaceIfLiving) {
      typeAsScreen(c.labelId, 0, "kalmar");
      ASSERT_EQ(session.Save(granted), editsession::kIdOk);
      CIndividualEditSession again(Keep(Node(rin)), nullptr, 0);
      FakeList g;
      again.Model().FillList(g.list);
      const int line = g.list.FindRowIndexById(c.labelId);
      ASSERT_GE(line, 0);
      CFieldCell* cell = g.list.GetCell(1, line);
      cell->SetText(c.typed);
      CFieldListRow* row = g.list.GetRowObject(line);
      EXPECT_EQ(again.Model().PlaceDiffers(row->GetLinked(), c.typed), 1);
      ASSERT_EQ(row->IsChanged(&again.Model(), &g.list, cell), 1);
      EXPECT_EQ(row->Commit(&again.Model(), &g.list, cell), 1);
      ASSERT_EQ(again.Save(granted), editsession::kIdOk);
      CIndividualRecord back;
      ASSERT_EQ(family::Read(back, rin), 1);
      EXPECT_EQ(back.fifthEvent.place[0], c.typed);
      continue;
    }
    typeAsScreen(c.labelId, c.offset, c.typed);
    ASSERT_EQ(session.Save(granted), editsession::kIdOk);
    CIndividualRecord back;
    ASSERT_EQ(family::Read(back, rin), 1);
    const CEventValue& event = c.labelId == 3710 ? back.birth : back.death;
    EXPECT_EQ(event.FormatPlace(", "), c.typed);
  }
}

// A baptism's "Place if living" is shown by the Individual List's detail
// pane beside the baptism, where a temple code stands otherwise; a temple
// entered later takes its place again.
TEST_F(EditSessionTest, PlaceIfLivingIsShownWithTheBaptism) {
  EditEnvironment().options.showZel = true;
  CIndividualRecord person;
  person.baptism.date.Set(1950, 5, 2);
  const std::int32_t rin = Add(person, "Holm", "Eva", 'F');
  const auto edit = [&](int labelId, const std::string& text) {
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(Type(session.Model(), f.list, labelId, text), 1);
    EXPECT_EQ(session.Save(granted), editsession::kIdOk);
  };

  edit(res::kIdsPlaceIfLiving, "Kalmar, Sweden");
  CIndividualRecord back;
  ASSERT_EQ(family::Read(back, rin), 1);
  EXPECT_EQ(back.fifthEvent.place[0], "Kalmar");
  EXPECT_EQ(back.flags, 1);  // the baptism is recorded with a place
  CDetailPaneTexts pane = ReadDetailPane(rin, nullptr);
  EXPECT_EQ(pane.ordinanceDate[0], "2 May 1950");
  EXPECT_EQ(pane.ordinanceTemple[0], "Kalmar,Sweden");

  edit(res::kIdsTemple, "SALTB");
  ASSERT_EQ(family::Read(back, rin), 1);
  EXPECT_TRUE(CEventValue::IsPlaceEmpty(&back.fifthEvent));
  EXPECT_EQ(back.flags, 0);
  pane = ReadDetailPane(rin, nullptr);
  EXPECT_EQ(pane.ordinanceTemple[0], "SALTB");

  // Baptized in life without a place (GEDCOM "LIVE"): an edit of another
  // field keeps that.
  CIndividualRecord live;
  live.flags = 1;
  const std::int32_t liveRin = Add(live, "Holm", "Ida", 'F');
  CIndividualEditSession session(Keep(Node(liveRin)), nullptr, 0);
  FakeList f;
  session.Model().FillList(f.list);
  EXPECT_EQ(Type(session.Model(), f.list, res::kIdsGivenName, "Ida Maria"), 1);
  EXPECT_EQ(session.Save(granted), editsession::kIdOk);
  ASSERT_EQ(family::Read(back, liveRin), 1);
  EXPECT_EQ(back.flags, 1);
  EXPECT_EQ(back.givenNames[1], "Maria");
}

// Completion in a place offers the rest of a recent entry but keeps the
// letters typed as typed; names complete to the entry as it is.
TEST_F(EditSessionTest, PlaceCompletionKeepsTheTypedLetters) {
  EditEnvironment().options.autoNames = true;
  CIndividualRecord person;
  const std::int32_t rin = Add(person, "Holm", "Eva", 'F');
  CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
  FakeList f;
  session.Model().FillList(f.list);
  const std::vector<std::string> recent = {"Krakow Test"};
  const auto complete = [&](int labelId, int offset, const std::string& typed) {
    const int line = f.list.FindRowIndexById(labelId) + offset;
    auto* cell = dynamic_cast<CComboFieldCell*>(f.list.GetCell(1, line));
    EXPECT_NE(cell, nullptr) << labelId;
    if (cell == nullptr) return std::string();
    const ComboTyping typing{typed, static_cast<int>(typed.size()), false, 0, ""};
    return CompleteComboText(typing, cell->GetOptions(), recent).text;
  };
  EXPECT_EQ(complete(3710, 1, "KRAKOW T"), "KRAKOW Test");
  EXPECT_EQ(complete(3712, 1, "krakow"), "krakow Test");
  EXPECT_EQ(complete(res::kIdsSurname, 0, "krakow"), "Krakow Test");
}

// Once the idle reading ran to its end, the Save of a new individual (its
// record, then the list of its user events) judges from what the reading
// keeps: it reads no kind of record whole, the first Save as the later.
TEST_F(EditSessionTest, AfterTheIdleReadingASaveOfANewIndividualReadsNoKindWhole) {
  const std::int32_t owner = Add("Vance", "Ida", 'F', 1900);
  ASSERT_GT(AddUserEvent(owner, "Occupation", 1, false, 1920), 0);
  const RecordStore& records = CurrentDatabase->engine->Records();
  for (const char* surname : {"Whitfield", "Ashby"}) {
    SCOPED_TRACE(surname);
    while (DbReadAhead(0) == 1) {
    }
    const std::uint64_t walks = records.WholeKindWalks();
    CIndividualEditSession session(nullptr, nullptr, 1);
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(Type(session.Model(), f.list, res::kIdsSurname, surname), 1);
    EXPECT_EQ(Type(session.Model(), f.list, res::kIdsSex, "Female"), 1);
    EXPECT_EQ(session.Save(granted), editsession::kIdOk);
    EXPECT_GT(session.GetRin(), 0);
    EXPECT_EQ(records.WholeKindWalks(), walks);
  }
}

// Once the idle reading ran to its end, each step of the Add menu and the
// screens that links or unlinks relatives, or hangs a citation on an owner,
// judges from what the reading keeps: it reads no kind of record whole.
TEST_F(EditSessionTest, AfterTheIdleReadingTheAddAndDeleteRoadsReadNoKindWhole) {
  // Two families of two generations with children, user events, notes and
  // citations, and people not married yet.
  const std::int32_t olof = Add("Berg", "Olof", 'M', 1880);
  const std::int32_t stina = Add("Berg", "Stina", 'F', 1882);
  const std::int32_t karl = Add("Berg", "Karl", 'M', 1905);
  const std::int32_t anna = Add("Berg", "Anna", 'F', 1907);
  const std::int32_t nils = Add("Lind", "Nils", 'M', 1904);
  const std::int32_t greta = Add("Lind", "Greta", 'F', 1906);
  const std::int32_t elsa = Add("Dahl", "Elsa", 'F', 1910);
  const std::int32_t johan = Add("Ek", "Johan", 'M', 1875);
  const std::int32_t lisa = Add("Ek", "Lisa", 'F', 1877);
  const std::int32_t parents = Marry(olof, stina);
  ASSERT_GT(parents, 0);
  AddChild(parents, karl);
  AddChild(parents, anna);
  const std::int32_t lind = Marry(nils, anna);
  ASSERT_GT(lind, 0);
  AddChild(lind, greta);
  ASSERT_GT(AddUserEvent(karl, "Occupation", 1, true, 1925), 0);
  ASSERT_GT(AddUserEvent(nils, "Residence", 1, false, 1930), 0);
  ASSERT_GT(DbSetNotes(olof, "Olof came from the coast.", 0, 0, db::kIndividual), 0);
  const std::int32_t source = AddSource("Parish book");
  ASSERT_GT(source, 0);
  // A citation made in Sources for on owner (letter) as its screen makes it.
  const auto cite = [&](std::int32_t owner, char letter, const char* page) {
    sources::CSourcesForModel model(0, owner, letter, 0);
    if (model.Open() && !model.BeginNew(notes::EditGate{})) return false;
    model.ChooseSource(source, false);
    model.Shown().pageText = page;
    return model.Ok(notes::EditGate{});
  };
  ASSERT_TRUE(cite(olof, db::kOwnerIndividual, "12"));
  ASSERT_TRUE(cite(lind, db::kOwnerMarriage, "14"));
  // The Save of a new individual on the Add Individual screen, joined to
  // the family by join as one change (the Add menu's road for a new
  // relative); whether it was saved and joined.
  const auto saveNew = [&](const char* given, const char* sex,
                           const std::function<bool(std::int32_t)>& join) {
    CIndividualEditSession session(nullptr, nullptr, 1);
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(Type(session.Model(), f.list, res::kIdsGivenName, given), 1);
    EXPECT_EQ(Type(session.Model(), f.list, res::kIdsSurname, "Holm"), 1);
    EXPECT_EQ(Type(session.Model(), f.list, res::kIdsSex, sex), 1);
    session.JoinOnSave(join);
    return session.Save(granted) == editsession::kIdOk && session.GetRin() > 0;
  };
  const addparents::Hooks asked{};
  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  const Step steps[] = {
      {"Add Spouse, a new spouse",
       [&] {
         return saveNew("Maja", "Female", [&](std::int32_t rin) {
           return addrelative::LinkSpouse(karl, rin, 0).ok();
         });
       }},
      {"Add Spouse, an existing individual",
       [&] { return addrelative::LinkSpouse(elsa, nils, 0).ok(); }},
      {"Add Father, a new father",
       [&] {
         return saveNew("Per", "Male", [&](std::int32_t rin) {
           return addrelative::LinkParent(elsa, 0, rin, true).ok();
         });
       }},
      {"Add Parents, a new marriage of an existing father and mother",
       [&] {
         addparents::CAddParentsModel model(nils);
         model.TakeAsParent(johan, asked);
         model.TakeParent(lisa, false, asked);
         return model.ChosenMrin() > 0 && model.Finish(asked) > 0;
       }},
      {"Delete Marriage on its screen", [&] { return DeleteMarriageOnItsScreen(lind, boxes); }},
      {"a new citation of an individual", [&] { return cite(karl, db::kOwnerIndividual, "20"); }},
      {"a new citation of a marriage", [&] { return cite(parents, db::kOwnerMarriage, "21"); }},
  };
  const RecordStore& records = CurrentDatabase->engine->Records();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    while (DbReadAhead(0) == 1) {
    }
    const std::uint64_t walks = records.WholeKindWalks();
    EXPECT_TRUE(step.run());
    EXPECT_EQ(records.WholeKindWalks(), walks);
  }
}

// A new individual reaches the file only with its Save: Cancel leaves
// none, and writes nothing.
TEST_F(EditSessionTest, CancelOnANewIndividualLeavesNoRecord) {
  const std::int32_t highest = DbGetRecordCount(db::kIndividual);
  {
    CIndividualEditSession session(nullptr, nullptr, 1);
    EXPECT_EQ(session.GetShownRin(), highest + 1);
    EXPECT_EQ(DbGetRecordCount(db::kIndividual), highest);
    EXPECT_EQ(session.Cancel(granted), editsession::kIdCancel);
    EXPECT_TRUE(session.IsClosing());
  }
  EXPECT_EQ(DbGetRecordCount(db::kIndividual), highest);
  EXPECT_TRUE(boxes.Calls().empty());
}

// Refused editing and a read-only file close the screen as cancelled,
// writing nothing.
TEST_F(EditSessionTest, RefusedSaveEndsCancelledAndWritesNothing) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only file" : "password refused");
    boxes.Clear();
    EditSessionHooks hooks;
    if (!readOnly) hooks.checkEditPassword = [] { return 0; };
    const std::int32_t highest = DbGetRecordCount(db::kIndividual);
    CIndividualEditSession session(nullptr, nullptr, 1);
    ASSERT_EQ(session.GetShownRin(), highest + 1);
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsSurname, "Ash");
    CurrentDatabase->host.readOnly = readOnly;
    EXPECT_EQ(session.Save(hooks), editsession::kIdCancel);
    CurrentDatabase->host.readOnly = false;
    EXPECT_EQ(LastMessage(), readOnly ? res::LoadString(res::kIdsReadOnlyDevice) : "");
    EXPECT_EQ(DbGetRecordCount(db::kIndividual), highest);
  }
}

// A new individual's pending pictures are stored with it: a Save reported
// done finds them on the file whatever write fails, and a Save whose items
// did not reach the file keeps the screen open with them still pending.
TEST_F(EditSessionTest, ANewIndividualSavedDoneHasItsPendingMediaOnTheFile) {
  std::int32_t rin = 0;
  bool pendingKept = true;
  const auto op = [&] {
    CIndividualEditSession session(nullptr, nullptr, 1);
    rin = session.GetShownRin();
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsSurname, "Ash");
    auto item = std::make_unique<CMultimediaItem>();
    item->fileName = "ash.jpg";
    item->kind = CMultimediaItem::kPhoto;
    session.PendingMedia() = std::move(item);
    const int answer = session.Save(granted);
    if (answer == editsession::kStayOpen && !session.PendingMedia()) pendingKept = false;
    return answer == editsession::kIdOk ? 1 : 0;
  };
  ExpectDoneIsOnTheFile(family, op, 1, [&] {
    CIndividualRecord back;
    std::string stored = family::Read(back, rin) == 1 ? back.surname : "no record";
    CMultimediaItem item;
    const std::int32_t head = DbGetMultimediaHead(rin, db::kIndividual);
    stored += head > 0 && DbGetRecord(head, db::kMultimedia, &item) == 1 ? ", " + item.fileName
                                                                         : ", no items";
    return stored;
  });
  EXPECT_TRUE(pendingKept);
}

TEST_F(EditSessionTest, ExistingIndividualRefusedSaveLeavesTheRecord) {
  const std::int32_t rin = Add("Hale", "Anna", 'F', 1900);
  CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
  FakeList f;
  session.Model().FillList(f.list);
  Type(session.Model(), f.list, res::kIdsSurname, "Changed");
  EditSessionHooks refused;
  refused.checkEditPassword = [] { return 0; };
  EXPECT_EQ(session.Save(refused), editsession::kIdCancel);
  CIndividualRecord back;
  ASSERT_EQ(family::Read(back, rin), 1);
  EXPECT_EQ(back.surname, "Hale");
}

// A child whose first parent link reads as none (one damaged byte) while
// his family still lists him: a Save with nothing typed makes no second,
// parentless link over it, so that Check/Repair gives him his parents back.
TEST_F(EditSessionTest, ASaveWithNothingTypedKeepsParentsADamagedLinkHides) {
  const std::int32_t father = Add("Hale", "Nils", 'M', 1870);
  const std::int32_t mother = Add("Berg", "Maja", 'F', 1872);
  const std::int32_t child = Add("Hale", "Olle", 'M', 1900);
  const std::int32_t marriage = DbSetRelation(father, mother, db::kRelHusband, 0);
  ASSERT_GT(marriage, 0);
  ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, marriage), 0);
  ORV3& engine = *CurrentDatabase->engine;
  std::uint8_t rec[orv::IndividualRec::kSize];
  ASSERT_EQ(engine.Records().ReadRaw(orv::RecordKind::Individual, child, rec), 1);
  const std::int32_t link = orv::GetI32(rec + 222);
  orv::PutI32(rec + 222, 0);
  ASSERT_EQ(engine.Records().WriteRaw(orv::RecordKind::Individual, child, rec), 1);
  const std::int32_t links = engine.Records().Highest(orv::RecordKind::FamilyLink);

  {
    CIndividualEditSession session(Keep(Node(child)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(session.Save(granted), editsession::kIdOk);
  }
  EXPECT_EQ(engine.Records().Highest(orv::RecordKind::FamilyLink), links)
      << "the Save made a family link";
  CDatabaseChecker repair(family, dir.File("family.rpt"), *CurrentDatabase, 1);
  ASSERT_EQ(repair.Run(), 1);
  repair.Finish();
  ASSERT_EQ(engine.Records().ReadRaw(orv::RecordKind::Individual, child, rec), 1);
  EXPECT_EQ(orv::GetI32(rec + 222), link);
  std::vector<std::int32_t> parents;
  DbGetRelationList(parents, db::kRelParents, 4, child, 0);
  EXPECT_EQ(parents, std::vector<std::int32_t>{marriage});
}

// What a screen typed stays out of the recent-entry lists when its Save is
// refused for the edit password (the individual's screen closes; the
// marriage's stays open and is then left with No), and stays in them when
// the Save is granted.
TEST_F(EditSessionTest, RefusedSaveKeepsTypedNamesOutOfTheRecentLists) {
  const std::int32_t rin = Add("Hale", "Anna", 'F', 1900);
  EditEnvironment().givenNames = CDittoList();
  EditEnvironment().places = CDittoList();
  EditEnvironment().givenNames.Add("Maja");
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted);
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsGivenName, "Quirina");
    EditSessionHooks hooks;
    hooks.checkEditPassword = [granted] { return granted ? 1 : 0; };
    EXPECT_EQ(session.Save(hooks), granted ? editsession::kIdOk : editsession::kIdCancel);
    EXPECT_EQ(EditEnvironment().givenNames.Find("Quirina") >= 0, granted);
    EXPECT_GE(EditEnvironment().givenNames.Find("Maja"), 0);
  }
  EditEnvironment().givenNames = CDittoList();
}

// A record holding letters the code page lacks keeps them letter for letter
// when the screen saves a change of another field, in either code page.
TEST_F(EditSessionTest, LettersTheCodePageLacksSurviveAnEditOfAnotherField) {
  for (int cp : {plat::kCodePageWestern, plat::kCodePageCentralEuropean}) {
    SCOPED_TRACE(cp);
    ScopedCodePage page(cp);
    CIndividualRecord person;
    person.birth.date = Year(1900);
    person.birth.place[0] = plat::Utf8ToAnsi("\u0141\u00F3d\u017A");
    person.birth.place[1] = plat::Utf8ToAnsi("\u015Ei\u015Fli");
    const std::string surname = plat::Utf8ToAnsi("\u0141ukasiewicz-Y\u0131ld\u0131z");
    const std::string given = plat::Utf8ToAnsi("W\u0142adys\u0142aw A\u011Fa \u00C6r\u00F8");
    const std::int32_t rin = Add(person, surname.c_str(), given.c_str(), 'M');
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(Type(session.Model(), f.list, res::kIdsSex, "Female"), 1);
    EXPECT_EQ(session.Save(granted), editsession::kIdOk);
    CIndividualRecord back;
    ASSERT_EQ(family::Read(back, rin), 1);
    EXPECT_EQ(back.sex, 'F');
    EXPECT_EQ(plat::AnsiToUtf8(back.surname), "\u0141ukasiewicz-Y\u0131ld\u0131z");
    EXPECT_EQ(
        plat::AnsiToUtf8(back.givenNames[0] + " " + back.givenNames[1] + " " + back.givenNames[2]),
        "W\u0142adys\u0142aw A\u011Fa \u00C6r\u00F8");
    EXPECT_EQ(plat::AnsiToUtf8(back.birth.place[0]), "\u0141\u00F3d\u017A");
    EXPECT_EQ(plat::AnsiToUtf8(back.birth.place[1]), "\u015Ei\u015Fli");
  }
}

// At least one of surname, given name and title prefix is needed.
TEST_F(EditSessionTest, NameCheck) {
  struct Case {
    int label;
    const char* text;
    int result;
  } cases[] = {{0, "", editsession::kStayOpen},
               {res::kIdsTitlePrefix, "Dr.", editsession::kIdOk},
               {res::kIdsTitleSuffix, "Jr.", editsession::kStayOpen},
               {res::kIdsGivenName, "Ann", editsession::kIdOk},
               {res::kIdsSurname, "Ash", editsession::kIdOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdOk);  // the Sex question is not asked through boxes
    CIndividualEditSession session(nullptr, nullptr, 1);
    FakeList f;
    session.Model().FillList(f.list);
    if (c.label != 0) Type(session.Model(), f.list, c.label, c.text);
    EXPECT_EQ(session.Save(granted), c.result);
    if (c.result == editsession::kStayOpen) {
      EXPECT_EQ(LastMessage(), "You must enter at least one name");
      EXPECT_EQ(session.GetFocusRow(), res::kIdsGivenName);
      EXPECT_EQ(session.GetRin(), 0) << "a new individual is in the file before its Save";
      EXPECT_EQ(session.Cancel(granted), editsession::kIdCancel);
    }
  }
}

// A new individual of unknown sex is asked once; the answer is stored.
TEST_F(EditSessionTest, UnknownSexOfANewIndividualIsAskedOnce) {
  struct Case {
    int choice;
    char stored;
  } cases[] = {{0, 'M'}, {1, 'F'}, {2, 'U'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    int asked = 0;
    EditSessionHooks hooks;
    hooks.askSex = [&asked, &c] {
      ++asked;
      return c.choice;
    };
    CIndividualEditSession session(nullptr, nullptr, 1);
    const std::int32_t rin = session.GetShownRin();
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsSurname, "Ash");
    EXPECT_EQ(session.Save(hooks), editsession::kIdOk);
    EXPECT_EQ(asked, 1);
    CIndividualRecord back;
    ASSERT_EQ(family::Read(back, rin), 1);
    EXPECT_EQ(back.sex, c.stored);
  }
  // A known sex and an existing individual are not asked.
  int asked = 0;
  EditSessionHooks hooks;
  hooks.askSex = [&asked] { return ++asked, 0; };
  const std::int32_t rin = Add("Hale", "Anna", ' ', 1900);
  CIndividualEditSession existing(Keep(Node(rin)), nullptr, 0);
  EXPECT_EQ(existing.Save(hooks), editsession::kIdOk);
  EXPECT_EQ(asked, 0);
}

// The sex asked at a Save whose change did not reach the file stays on the
// screen as it stays in the model: the next Save stores it without asking.
TEST_F(EditSessionTest, TheSexAskedAtAFailedSaveIsShownAndKept) {
  int asked = 0;
  EditSessionHooks hooks;
  hooks.askSex = [&asked] { return ++asked, 0; };
  CIndividualEditSession session(nullptr, nullptr, 1);
  FakeList f;
  session.Model().FillList(f.list);
  Type(session.Model(), f.list, res::kIdsSurname, "Ash");
  CFieldListRow* sex = f.list.FindRowById(res::kIdsSex);
  ASSERT_NE(sex, nullptr);
  ASSERT_NE(sex->GetValueCell(), nullptr);
  boxes.Clear();
  {
    OneWriteFailsFile failing(CurrentDatabase->host.file, 0);
    CurrentDatabase->host.io = &failing;
    const int result = session.Save(hooks);
    CurrentDatabase->host.io = nullptr;
    ASSERT_EQ(result, editsession::kStayOpen);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sex->GetValueCell()->GetText(), res::LoadString(res::kIdsSexMale));
  const std::int32_t rin = session.GetShownRin();
  EXPECT_EQ(session.Save(hooks), editsession::kIdOk);
  EXPECT_EQ(asked, 1);
  CIndividualRecord back;
  ASSERT_EQ(family::Read(back, rin), 1);
  EXPECT_EQ(back.sex, 'M');
}

TEST_F(EditSessionTest, CancelAsksOnlyAfterAChange) {
  const std::int32_t rin = Add("Hale", "Anna", 'F', 1900);
  {
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    EXPECT_EQ(session.Cancel(granted), editsession::kIdCancel);
    EXPECT_TRUE(boxes.Calls().empty());
  }
  struct Case {
    int answer;
    int result;
    const char* surname;
  } cases[] = {{plat::kIdCancel, editsession::kStayOpen, "Hale"},
               {plat::kIdNo, editsession::kIdCancel, "Hale"},
               {plat::kIdYes, editsession::kIdOk, "Hill"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    boxes.Clear();
    boxes.QueueAnswer(c.answer);
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsSurname, "Hill");
    session.SetChanged();
    EXPECT_EQ(session.Cancel(granted), c.result);
    EXPECT_EQ(LastMessage(), "Do you want to save your changes?");
    CIndividualRecord back;
    ASSERT_EQ(family::Read(back, rin), 1);
    EXPECT_EQ(back.surname, c.surname);
    if (c.result == editsession::kIdOk) {  // put it back for the next case
      back.surname = "Hale";
      ASSERT_EQ(family::Update(back, 0), 1);
    }
  }
}

// Yes to the question first takes the cell still being edited, as Save does:
// what it commits is stored; a cell that refuses its text keeps the screen
// open with nothing written. No and Cancel never take it.
TEST_F(EditSessionTest, CancelsYesTakesTheCellStillBeingEdited) {
  const std::int32_t rin = Add("Hale", "Anna", 'F', 1900);
  struct Case {
    int answer;
    bool cellTaken;
    int result;
    const char* surname;
    bool asked;  // the cell was asked for its text
  } cases[] = {{plat::kIdYes, true, editsession::kIdOk, "Holm", true},
               {plat::kIdYes, false, editsession::kStayOpen, "Hale", true},
               {plat::kIdNo, true, editsession::kIdCancel, "Hale", false},
               {plat::kIdCancel, true, editsession::kStayOpen, "Hale", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << ' ' << c.cellTaken);
    boxes.Clear();
    boxes.QueueAnswer(c.answer);
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsGivenName, "Anne");
    session.SetChanged();
    bool asked = false;
    const auto takeOpenEdit = [&] {
      asked = true;
      if (c.cellTaken) Type(session.Model(), f.list, res::kIdsSurname, "Holm");
      return c.cellTaken;
    };
    EXPECT_EQ(session.Cancel(granted, takeOpenEdit), c.result);
    EXPECT_EQ(asked, c.asked);
    CIndividualRecord back;
    ASSERT_EQ(family::Read(back, rin), 1);
    EXPECT_EQ(back.surname, c.surname);
    if (c.result == editsession::kIdOk) {
      EXPECT_EQ(back.givenNames[0], "Anne");
      back.surname = "Hale";
      back.givenNames[0] = "Anna";
      ASSERT_EQ(family::Update(back, 0), 1);
    }
  }
}

// A name or place part confirmed as new ("Is this name correct?" Yes) is
// written to the name store with the record, on Save: leaving the screen
// without saving, or a Save the edit password refuses, writes nothing.
TEST_F(EditSessionTest, NamesConfirmedNewReachTheNameStoreOnlyWithSave) {
  const std::int32_t rin = Add("Hale", "Anna", 'F', 1900);
  EditEnvironment().options.verifyNew = true;
  EditSessionHooks refused;
  refused.checkEditPassword = [] { return 0; };
  struct Case {
    const char* way;
    std::function<int(CIndividualEditSession&)> leave;
    bool stored;
  } cases[] = {
      {"Cancel, No",
       [this](CIndividualEditSession& s) {
         boxes.QueueAnswer(plat::kIdNo);
         return s.Cancel(granted);
       },
       false},
      {"Save refused", [&refused](CIndividualEditSession& s) { return s.Save(refused); }, false},
      {"Save", [this](CIndividualEditSession& s) { return s.Save(granted); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    DbFlush();
    const std::string before = ReadAll(CurrentDatabase->path);
    CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
    FakeList f;
    session.Model().FillList(f.list);
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdYes);  // Is this name correct?
    ASSERT_EQ(Type(session.Model(), f.list, res::kIdsGivenName, "Anna Quintilla"), 1);
    boxes.QueueAnswer(plat::kIdYes);
    ASSERT_EQ(Type(session.Model(), f.list, 3710, "Vimmerby, Kalmar", 1), 1);
    ASSERT_EQ(boxes.Calls().size(), 2u);
    session.SetChanged();
    c.leave(session);
    DbFlush();
    std::string out;
    EXPECT_EQ(DbFindString("Quintilla", 0, out), c.stored ? 1 : 0);
    EXPECT_EQ(DbFindString("Vimmerby", 2, out) != 0, c.stored);
    if (!c.stored) {
      EXPECT_EQ(ReadAll(CurrentDatabase->path), before);
    }
  }
}

TEST_F(EditSessionTest, NewEventCreatesAndLinksAUserEvent) {
  const std::int32_t rin = Add("Hale", "Anna", 'F', 1900);
  CEventTypeRecord type;
  type.title = "Immigration";
  type.ownerKind = 'I';
  const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
  CIndividualEditSession session(Keep(Node(rin)), nullptr, 0);
  EditSessionHooks refused;
  refused.checkEditPassword = [] { return 0; };
  EXPECT_EQ(session.AddUserEvent(typeNumber, refused), nullptr);
  EXPECT_TRUE(UserEventsOf(rin, 'I').empty());

  DbFlush();
  const std::string before = ReadAll(family);
  CFieldListRow* row = session.AddUserEvent(typeNumber, granted);
  ASSERT_NE(row, nullptr);
  // Shown, but only in memory until Save.
  ASSERT_EQ(session.Model().UserEvents().size(), 1u);
  EXPECT_EQ(session.Model().UserEvents().front()->eventTypeNumber, typeNumber);
  EXPECT_EQ(row->GetLinked(), session.Model().UserEvents().front().get());
  EXPECT_TRUE(UserEventsOf(rin, 'I').empty());
  DbFlush();
  EXPECT_TRUE(ReadAll(family) == before);
  // The new event is a change: Cancel asks.
  boxes.QueueAnswer(plat::kIdCancel);
  EXPECT_EQ(session.Cancel(granted), editsession::kStayOpen);
  EXPECT_EQ(LastMessage(), "Do you want to save your changes?");
  EXPECT_EQ(session.Save(granted), editsession::kIdOk);
  const std::vector<std::int32_t> linked = UserEventsOf(rin, 'I');
  ASSERT_EQ(linked.size(), 1u);
  CUserEventRecord event;
  ASSERT_EQ(family::Read(event, linked[0]), 1);
  EXPECT_EQ(event.eventTypeNumber, typeNumber);
  EXPECT_EQ(event.ownerNumber, rin);
}

// ---- marriage ----

class MarriageSessionTest : public EditSessionTest {
 protected:
  void SetUp() override {
    EditSessionTest::SetUp();
    husband = Add("Hale", "Tom", 'M', 1890);
    wife = Add("Ross", "Ann", 'F', 1892);
    mrin = Marry(husband, wife);
    ASSERT_GT(mrin, 0);
  }
  void TearDown() override {
    for (CMarriageNode*& node : marriages) ReleaseMarriageRef(node);
    EditSessionTest::TearDown();
  }
  CMarriageNode* Load() {
    CMarriageRecord record;
    EXPECT_EQ(family::Read(record, mrin), 1);
    marriages.push_back(nullptr);
    SetMarriageRef(marriages.back(), CMarriageNode::New(record));
    return marriages.back();
  }
  // Opens the screen of the marriage, or of the individual rin: its model.
  CEditModel& Open(bool marriage, std::int32_t rin, std::unique_ptr<CIndividualEditSession>& person,
                   std::unique_ptr<CMarriageEditSession>& couple) {
    if (marriage) {
      couple = std::make_unique<CMarriageEditSession>(Load());
      return couple->Model();
    }
    person = std::make_unique<CIndividualEditSession>(Keep(Node(rin)), nullptr, 0);
    return person->Model();
  }
  CMarriageRecord Stored() const {
    CMarriageRecord record;
    EXPECT_EQ(family::Read(record, mrin), 1);
    return record;
  }

  std::int32_t husband = 0, wife = 0, mrin = 0;
  std::deque<CMarriageNode*> marriages;
};

TEST_F(MarriageSessionTest, SaveWritesEventAndDivorced) {
  CMarriageEditSession session(Load());
  FakeList f;
  session.Model().FillList(f.list);
  EXPECT_EQ(Type(session.Model(), f.list, 7159, "5 May 1915"), 1);
  EXPECT_EQ(Type(session.Model(), f.list, 7159, "Leeds", 1), 1);
  EXPECT_EQ(session.Save(true, granted), editsession::kIdOk);
  const CMarriageRecord back = Stored();
  EXPECT_TRUE(back.marriage.date.Equals(Date(1915, 5, 5)));
  EXPECT_EQ(back.marriage.place[0], "Leeds");
  EXPECT_EQ(back.status, 'D');
  EXPECT_EQ(back.husband, husband);
  EXPECT_EQ(back.wife, wife);
}

TEST_F(MarriageSessionTest, SaveRefusedByPasswordOrReadOnlyStaysOpen) {
  CMarriageEditSession session(Load());
  EditSessionHooks refused;
  refused.checkEditPassword = [] { return 0; };
  EXPECT_EQ(session.Save(true, refused), editsession::kStayOpen);
  EXPECT_TRUE(boxes.Calls().empty());
  CurrentDatabase->host.readOnly = true;
  EXPECT_EQ(session.Save(true, granted), editsession::kStayOpen);
  CurrentDatabase->host.readOnly = false;
  EXPECT_EQ(LastMessage(), res::LoadString(res::kIdsReadOnlyDevice));
  EXPECT_NE(Stored().status, 'D');
}

TEST_F(MarriageSessionTest, RefusedSaveThenNoKeepsTypedPlacesOutOfTheRecentLists) {
  EditEnvironment().places = CDittoList();
  {
    CMarriageEditSession session(Load());
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(Type(session.Model(), f.list, 7159, "Quarnby", 1), 1);
    session.SetChanged();
    EditSessionHooks refused;
    refused.checkEditPassword = [] { return 0; };
    EXPECT_EQ(session.Save(true, refused), editsession::kStayOpen);
    boxes.QueueAnswer(plat::kIdNo);
    EXPECT_EQ(session.Cancel(true, granted), editsession::kIdCancel);
  }
  EXPECT_LT(EditEnvironment().places.Find("Quarnby"), 0);
  // Left with No without a refusal, the typed place stays a recent entry.
  {
    CMarriageEditSession session(Load());
    FakeList f;
    session.Model().FillList(f.list);
    EXPECT_EQ(Type(session.Model(), f.list, 7159, "Quarnby", 1), 1);
    session.SetChanged();
    boxes.QueueAnswer(plat::kIdNo);
    EXPECT_EQ(session.Cancel(true, granted), editsession::kIdCancel);
  }
  EXPECT_GE(EditEnvironment().places.Find("Quarnby"), 0);
  EditEnvironment().places = CDittoList();
}

// Divorced alone is no change: Cancel neither asks nor stores it.
TEST_F(MarriageSessionTest, CancelAsksOnlyAfterACellChange) {
  {
    CMarriageEditSession session(Load());
    EXPECT_EQ(session.Cancel(true, granted), editsession::kIdCancel);
    EXPECT_TRUE(session.IsCancelled());
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_NE(Stored().status, 'D');
  }
  struct Case {
    int answer;
    int result;
    bool cancelled;
  } cases[] = {{plat::kIdCancel, editsession::kStayOpen, false},
               {plat::kIdNo, editsession::kIdCancel, true},
               {plat::kIdYes, editsession::kIdOk, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    boxes.Clear();
    boxes.QueueAnswer(c.answer);
    CMarriageEditSession session(Load());
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, 7159, "Leeds", 1);
    session.SetChanged();
    EXPECT_EQ(session.Cancel(false, granted), c.result);
    EXPECT_EQ(session.IsCancelled(), c.cancelled);
    EXPECT_EQ(LastMessage(), "Do you want to save your changes?");
    EXPECT_EQ(Stored().marriage.place[0], c.result == editsession::kIdOk ? "Leeds" : "");
  }
}

TEST_F(MarriageSessionTest, DeleteUnlinksAndDeletes) {
  const std::int32_t child = Add("Hale", "Bob", 'M', 1920);
  AddChild(mrin, child);
  {
    boxes.QueueAnswer(plat::kIdCancel);
    CMarriageEditSession session(Load());
    EXPECT_EQ(session.Delete(granted), editsession::kStayOpen);
    EXPECT_FALSE(session.IsDeleted());
    EXPECT_TRUE(IsLive(db::kMarriage, mrin));
  }
  boxes.QueueAnswer(plat::kIdOk);
  CMarriageEditSession session(Load());
  EXPECT_EQ(session.Delete(granted), editsession::kIdCancel);
  EXPECT_EQ(LastMessage(), res::LoadString(res::kIdsAskDeleteMarriage));
  EXPECT_TRUE(session.IsDeleted());
  EXPECT_EQ(session.Node(), nullptr);
  EXPECT_FALSE(IsLive(db::kMarriage, mrin));
  std::vector<std::int32_t> list;
  DbGetRelationList(list, db::kRelSpouses, 0, husband, 0);
  EXPECT_TRUE(list.empty());
  DbGetRelationList(list, db::kRelParents, 4, child, 0);
  EXPECT_TRUE(list.empty());
}

// On a read-only file Delete shows why and deletes nothing.
// A marriage saved or deleted is reported so only when it is on the file:
// whatever write fails, an answer of done finds the file, opened again, as
// the call left it without a fault.
TEST_F(MarriageSessionTest, ASaveOrDeleteReportedDoneIsOnTheFile) {
  struct Case {
    const char* what;
    std::function<bool()> run;
    std::function<std::string()> stored;
  } const cases[] = {
      {"saved",
       [&] {
         CMarriageEditSession session(Load());
         FakeList f;
         session.Model().FillList(f.list);
         Type(session.Model(), f.list, 7159, "Leeds", 1);
         return session.Save(false, granted) == editsession::kIdOk;
       },
       [&] { return Stored().marriage.place[0]; }},
      {"deleted",
       [&] {
         boxes.QueueAnswer(plat::kIdOk);
         CMarriageEditSession session(Load());
         return session.Delete(granted) == editsession::kIdCancel && session.IsDeleted();
       },
       [&] { return std::string(IsLive(db::kMarriage, mrin) ? "live" : "gone"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto op = [&] { return c.run() ? 1 : 0; };
    ExpectDoneIsOnTheFile(family, op, 1, c.stored);
  }
}

TEST_F(MarriageSessionTest, DeleteOnAReadOnlyFileStops) {
  CMarriageEditSession session(Load());
  CurrentDatabase->host.readOnly = true;
  EXPECT_EQ(session.Delete(granted), editsession::kStayOpen);
  CurrentDatabase->host.readOnly = false;
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(LastMessage(), res::LoadString(res::kIdsReadOnlyDevice));
  EXPECT_FALSE(session.IsDeleted());
  EXPECT_TRUE(IsLive(db::kMarriage, mrin));
}

TEST_F(MarriageSessionTest, NewEventIsListedWhenTheUserEventsAreStored) {
  CEventTypeRecord type;
  type.title = "Banns";
  type.ownerKind = 'M';
  const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
  CMarriageEditSession session(Load());
  ASSERT_NE(session.AddUserEvent(typeNumber, granted), nullptr);
  EXPECT_TRUE(UserEventsOf(mrin, 'M').empty());
  EXPECT_EQ(session.Save(false, granted), editsession::kIdOk);
  EXPECT_EQ(UserEventsOf(mrin, 'M').size(), 1u);
}

// The order of the user events that does not reach the file (the list call
// answers 0, its change given up) is a failure the user is told of: Save,
// and Yes to Cancel's question, keep the screen open; either way the event
// the user removed is still in the file.
TEST_F(MarriageSessionTest, AnEventOrderThatDidNotReachTheFileIsToldAsAFailure) {
  struct Case {
    const char* what;
    bool marriage, save;
    int result;
  } const cases[] = {
      {"individual saved", false, true, editsession::kStayOpen},
      {"individual cancelled, Yes", false, false, editsession::kStayOpen},
      {"marriage saved", true, true, editsession::kStayOpen},
      {"marriage cancelled, Yes", true, false, editsession::kStayOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t owner = c.marriage ? mrin : husband;
    const char kind = c.marriage ? db::kOwnerMarriage : db::kOwnerIndividual;
    CUserEventRecord added(owner, kind, 0, 1);
    const auto event = static_cast<std::int32_t>(family::Add(added, 1));
    ASSERT_GT(event, 0);
    ASSERT_GT(DbLinkRecord(event, db::kUserEvent, owner, kind, 0, 1), 0);
    std::unique_ptr<CIndividualEditSession> person;
    std::unique_ptr<CMarriageEditSession> couple;
    CEditModel* model = nullptr;
    if (c.marriage) {
      couple = std::make_unique<CMarriageEditSession>(Load());
      model = &couple->Model();
    } else {
      person = std::make_unique<CIndividualEditSession>(Keep(Node(owner)), nullptr, 0);
      model = &person->Model();
    }
    ASSERT_EQ(model->UserEvents().size(), 1u);
    model->RemoveUserEvent(model->UserEvents().front().get());
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdYes);
    // The list's change is the first write: it fails, and is given up.
    OneWriteFailsFile failing(CurrentDatabase->host.file, 0);
    CurrentDatabase->host.io = &failing;
    int result = -1;
    if (c.marriage) {
      couple->SetChanged();
      result = c.save ? couple->Save(false, granted) : couple->Cancel(false, granted);
    } else {
      person->SetChanged();
      result = c.save ? person->Save(granted) : person->Cancel(granted);
    }
    CurrentDatabase->host.io = nullptr;
    EXPECT_EQ(result, c.result);
    // One failure, one box: the engine's, which says the file is as it was.
    EXPECT_EQ(LastMessage(), res::LoadString(res::kIdsChangeNotMadeWriteFailed));
    EXPECT_EQ(boxes.Calls().size(), c.save ? 1u : 2u);
    EXPECT_EQ(UserEventsOf(owner, kind), std::vector<std::int32_t>{event});
    ASSERT_EQ(DbDeleteRecord(event, db::kUserEvent), 1);
  }
}

// ---- window placement ----

TEST(WindowPlacement, MinimumSizeIsWrittenOnTheFirstOpeningOnly) {
  plat::FakeProfile profile;
  plat::ScopedProfile scoped{&profile};
  int w = 0, h = 0;
  LoadMinimumSize("Individual", 500, 400, w, h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 400);
  LoadMinimumSize("Individual", 800, 700, w, h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(profile.GetInt("Windows", "Individual MinWidth", 0), 500);
  EXPECT_EQ(profile.GetInt("Windows", "Individual MinHeight", 0), 400);
}

TEST(WindowPlacement, MinimisedWindowIsNotWrittenAndZeroWidthIsIgnored) {
  plat::FakeProfile profile;
  plat::ScopedProfile scoped{&profile};
  const WindowRect current{10, 10, 510, 410};
  WindowRect stored;
  EXPECT_FALSE(LoadPlacement("Marriage", current, stored));
  SavePlacement("Marriage", WindowRect{1, 2, 301, 202}, true);
  EXPECT_FALSE(LoadPlacement("Marriage", current, stored));
  SavePlacement("Marriage", WindowRect{1, 2, 301, 202}, false);
  EXPECT_TRUE(LoadPlacement("Marriage", current, stored));
  EXPECT_EQ(stored, (WindowRect{1, 2, 301, 202}));
  EXPECT_FALSE(LoadPlacement("Marriage", stored, stored));
}

}  // namespace

// Nothing the user changed on the individual or marriage screen reaches the
// file unless the user saves: after a changed field, a changed place of a
// user event, a removed user event or an added user event (with its date,
// place, description and a citation), Cancel answered No and Save refused by
// the edit password leave every byte of the family file as it was.
TEST_F(MarriageSessionTest, NothingReachesTheFileWithoutSaving) {
  const std::int32_t personEvent =
      AddIndividualUserEvent(husband, "Census", 1, false,
                             [](CUserEventRecord& e) { e.GetEvent()->place[0] = "Goteborg"; });
  CUserEventRecord banns(mrin, db::kOwnerMarriage, 0, 1);
  banns.GetEvent()->place[0] = "Leeds";
  const auto marriageEvent = static_cast<std::int32_t>(family::Add(banns, 1));
  ASSERT_GT(marriageEvent, 0);
  ASSERT_GT(DbLinkRecord(marriageEvent, db::kUserEvent, mrin, db::kOwnerMarriage), 0);
  const std::int32_t personType = AddEventType("Emigration", db::kOwnerIndividual);
  const std::int32_t marriageType = AddEventType("Banns", db::kOwnerMarriage);
  const std::int32_t source = AddSource("Ship list");

  enum Change { kField, kEventPlace, kEventRemoved, kEventAdded };
  enum Leave { kCancelNo, kSaveRefused };
  EditSessionHooks refused;
  refused.checkEditPassword = [] { return 0; };
  for (const bool marriage : {false, true})
    for (const Change change : {kField, kEventPlace, kEventRemoved, kEventAdded})
      for (const Leave leave : {kCancelNo, kSaveRefused}) {
        SCOPED_TRACE(std::string(marriage ? "marriage" : "individual") + " change " +
                     std::to_string(change) + " leave " + std::to_string(leave));
        DbFlush();
        const std::string before = ReadAll(family);
        std::unique_ptr<CIndividualEditSession> person;
        std::unique_ptr<CMarriageEditSession> couple;
        CEditModel* model = &Open(marriage, husband, person, couple);
        ASSERT_EQ(model->UserEvents().size(), 1u);
        CUserEventRecord* event = model->UserEvents().front().get();
        FakeList f;
        model->FillList(f.list);
        if (change == kField) {
          EXPECT_EQ(marriage ? Type(*model, f.list, 7159, "Malmo", 1)
                             : Type(*model, f.list, res::kIdsSurname, "Lund"),
                    1);
        }
        if (change == kEventPlace) event->GetEvent()->place[0] = "Malmo";
        if (change == kEventRemoved) model->RemoveUserEvent(event);
        if (change == kEventAdded) {
          const CFieldListRow* row = marriage ? couple->AddUserEvent(marriageType, granted)
                                              : person->AddUserEvent(personType, granted);
          ASSERT_NE(row, nullptr);
          f.list.Reload(model, nullptr);
          FillEvent(*model, f.list, row->GetLinked());
          EXPECT_GT(Cite(marriage ? nullptr : &person->Model(),
                         marriage ? &couple->Model() : nullptr, marriage ? mrin : husband,
                         f.list, row->GetLinked(), source, "p. 12"),
                    0);
          EXPECT_NE(model->HasCitations(), 0);
        }
        boxes.Clear();
        if (marriage) {
          couple->SetChanged();
          if (leave == kSaveRefused) {
            EXPECT_EQ(couple->Save(false, refused), editsession::kStayOpen);
          }
          boxes.QueueAnswer(plat::kIdNo);
          EXPECT_EQ(couple->Cancel(false, granted), editsession::kIdCancel);
        } else {
          person->SetChanged();
          if (leave == kSaveRefused) {
            EXPECT_EQ(person->Save(refused), editsession::kIdCancel);
          } else {
            boxes.QueueAnswer(plat::kIdNo);
            EXPECT_EQ(person->Cancel(granted), editsession::kIdCancel);
          }
        }
        EXPECT_EQ(LastMessage(),
                  leave == kCancelNo || marriage ? "Do you want to save your changes?" : "");
        DbFlush();
        EXPECT_TRUE(ReadAll(family) == before);
      }
  // Said Yes, the same changes are written.
  CIndividualEditSession session(Keep(Node(husband)), nullptr, 0);
  session.Model().UserEvents().front()->GetEvent()->place[0] = "Malmo";
  session.SetChanged();
  boxes.QueueAnswer(plat::kIdYes);
  EXPECT_EQ(session.Cancel(granted), editsession::kIdOk);
  CUserEventRecord back;
  ASSERT_EQ(family::Read(back, personEvent), 1);
  EXPECT_EQ(back.GetEvent()->place[0], "Malmo");
}

// A user event added on the screen (with a citation) and removed again
// before the user leaves leaves no trace: after Cancel answered No the file
// is as it was; Save writes no user event or citation record (not even one
// freed again), and for the marriage the same bytes as a Save of the
// untouched screen (an individual's Save also stamps the record).
TEST_F(MarriageSessionTest, AnAddedEventGivenUpIsTakenBack) {
  const std::int32_t personType = AddEventType("Emigration", db::kOwnerIndividual);
  const std::int32_t marriageType = AddEventType("Banns", db::kOwnerMarriage);
  const std::int32_t source = AddSource("Ship list");
  for (const bool marriage : {false, true})
    for (const bool save : {false, true}) {
      SCOPED_TRACE(std::string(marriage ? "marriage" : "individual") +
                   (save ? ", saved" : ", cancelled"));
      const auto leave = [&](CIndividualEditSession* person, CMarriageEditSession* couple) {
        boxes.QueueAnswer(plat::kIdNo);
        if (couple != nullptr)
          return save ? couple->Save(false, granted) : couple->Cancel(false, granted);
        return save ? person->Save(granted) : person->Cancel(granted);
      };
      // The untouched screen saved first: what the file holds after a Save
      // that writes no event.
      if (save) {
        std::unique_ptr<CIndividualEditSession> person;
        std::unique_ptr<CMarriageEditSession> couple;
        Open(marriage, wife, person, couple);
        ASSERT_EQ(leave(person.get(), couple.get()), editsession::kIdOk);
      }
      DbFlush();
      const std::string expected = ReadAll(family);
      const auto counts = [] {
        std::vector<std::int32_t> all;
        for (const int type : {db::kUserEvent, db::kCitation})
          all.insert(all.end(), {DbGetActiveRecordCount(type), DbGetMaxRecordCount(type)});
        return all;
      };
      const std::vector<std::int32_t> countsBefore = counts();
      boxes.Clear();
      std::unique_ptr<CIndividualEditSession> person;
      std::unique_ptr<CMarriageEditSession> couple;
      CEditModel& model = Open(marriage, wife, person, couple);
      FakeList f;
      model.FillList(f.list);
      const CFieldListRow* row = marriage ? couple->AddUserEvent(marriageType, granted)
                                          : person->AddUserEvent(personType, granted);
      ASSERT_NE(row, nullptr);
      f.list.Reload(&model, nullptr);
      auto* event = dynamic_cast<CUserEventRecord*>(row->GetLinked());
      ASSERT_NE(event, nullptr);
      FillEvent(model, f.list, event);
      EXPECT_GT(Cite(marriage ? nullptr : &person->Model(), marriage ? &couple->Model() : nullptr,
                     marriage ? mrin : wife, f.list, event, source, "p. 3"),
                0);
      model.RemoveUserEvent(event);
      EXPECT_EQ(model.KeptUserEvent(event), nullptr);
      EXPECT_EQ(model.HasCitations(), 0);
      EXPECT_EQ(leave(person.get(), couple.get()),
                save ? editsession::kIdOk : editsession::kIdCancel);
      EXPECT_EQ(LastMessage(), save ? "" : "Do you want to save your changes?");
      DbFlush();
      if (!save || marriage) {
        EXPECT_TRUE(ReadAll(family) == expected);
      }
      EXPECT_EQ(counts(), countsBefore);
      EXPECT_TRUE(UserEventsOf(marriage ? mrin : wife, marriage ? 'M' : 'I').empty());
    }
}

// Save, and Yes to Cancel's question, write an event added on the screen
// with its date, place, description and citations, all in one change; the
// screen opened again shows them. Whatever write fails, the file holds all
// of it (when Save says so) or none of it.
TEST_F(MarriageSessionTest, AnAddedEventIsWrittenWithEverythingTheScreenShows) {
  const std::int32_t personType = AddEventType("Emigration", db::kOwnerIndividual);
  const std::int32_t marriageType = AddEventType("Banns", db::kOwnerMarriage);
  const std::int32_t ship = AddSource("Ship list");
  const std::int32_t parish = AddSource("Parish register");
  for (const bool marriage : {false, true}) {
    const std::int32_t owner = marriage ? mrin : wife;
    const char kind = marriage ? 'M' : 'I';
    const char letter = marriage ? db::kOwnerMarriageUserEvent : db::kOwnerIndividualUserEvent;
    // What the file holds of the owner's user events and their citations.
    const auto stored = [&] {
      std::string text;
      for (const std::int32_t number : UserEventsOf(owner, kind)) {
        CUserEventRecord event;
        if (family::Read(event, number) != 1) return text + "unreadable event";
        text += std::to_string(event.eventTypeNumber) + " " + event.GetDateString() + " / " +
                event.GetPlace() + " / " + event.description + " / first " +
                std::to_string(event.GetFirstCitation()) + ":";
        for (const std::int32_t c : CitationsOf(number, letter)) {
          CCitationRecord citation;
          if (DbGetRecord(c, db::kCitation, &citation) != 1) return text + " unreadable citation";
          text += " " + std::to_string(c) + " " + std::to_string(citation.sourceRin) + " " +
                  citation.pageText;
        }
        text += "\n";
      }
      return text;
    };
    // Adds the event with two citations, then leaves by Save or by Yes.
    const auto edit = [&](bool yes) {
      std::unique_ptr<CIndividualEditSession> person;
      std::unique_ptr<CMarriageEditSession> couple;
      CEditModel* model = &Open(marriage, owner, person, couple);
      FakeList f;
      model->FillList(f.list);
      const CFieldListRow* row = marriage ? couple->AddUserEvent(marriageType, granted)
                                          : person->AddUserEvent(personType, granted);
      if (row == nullptr) return -1;
      f.list.Reload(model, nullptr);
      const CEventObject* event = row->GetLinked();
      FillEvent(*model, f.list, event);
      CIndividualEditModel* personModel = marriage ? nullptr : &person->Model();
      CMarriageEditModel* coupleModel = marriage ? &couple->Model() : nullptr;
      EXPECT_EQ(Cite(personModel, coupleModel, owner, f.list, event, ship, "p. 12"), 1);
      EXPECT_EQ(Cite(personModel, coupleModel, owner, f.list, event, parish, "folio 3"), 2);
      if (marriage) {
        if (!yes) return couple->Save(false, granted);
        boxes.QueueAnswer(plat::kIdYes);
        return couple->Cancel(false, granted);
      }
      if (!yes) return person->Save(granted);
      boxes.QueueAnswer(plat::kIdYes);
      return person->Cancel(granted);
    };
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(marriage ? "marriage" : "individual") + (yes ? ", Yes" : ", Save"));
      ASSERT_TRUE(UserEventsOf(owner, kind).empty());
      ASSERT_EQ(edit(yes), editsession::kIdOk);
      const std::vector<std::int32_t> events = UserEventsOf(owner, kind);
      ASSERT_EQ(events.size(), 1u);
      const std::vector<std::int32_t> citations = CitationsOf(events[0], letter);
      ASSERT_EQ(citations.size(), 2u);
      EXPECT_EQ(stored(), std::to_string(marriage ? marriageType : personType) +
                              " 3 Apr 1921 / Malmo / By ship / first " +
                              std::to_string(citations[0]) + ": " +
                              std::to_string(citations[0]) + " " + std::to_string(ship) +
                              " p. 12 " + std::to_string(citations[1]) + " " +
                              std::to_string(parish) + " folio 3\n");
      // Opened again, the screen shows the event, its fields and citations.
      std::unique_ptr<CIndividualEditSession> person;
      std::unique_ptr<CMarriageEditSession> couple;
      CEditModel& model = Open(marriage, owner, person, couple);
      ASSERT_EQ(model.UserEvents().size(), 1u);
      const CUserEventRecord& shown = *model.UserEvents().front();
      EXPECT_EQ(shown.GetLabel(), marriage ? "Banns" : "Emigration");
      EXPECT_EQ(shown.GetDateString(), "3 Apr 1921");
      EXPECT_EQ(shown.GetPlace(), "Malmo");
      EXPECT_EQ(shown.GetDescription(), "By ship");
      EXPECT_EQ(shown.GetFirstCitation(), citations[0]);
      EXPECT_NE(model.HasCitations(), 0);
      // Taken out again for the next case.
      ASSERT_EQ(DbSetRinList({}, db::kUserEvent, owner, kind), 1);
    }
    SCOPED_TRACE(marriage ? "marriage, write faults" : "individual, write faults");
    DbFlush();
    const std::string none = stored();
    WriteFaultRun run(family);
    ASSERT_EQ(run.Whole([&] { return edit(false); }), editsession::kIdOk);
    const std::string whole = stored();
    ASSERT_NE(whole, none);
    run.EachFault([&] { return edit(false); },
                  [&](const std::string&, int answer) {
                    const std::string found = stored();
                    if (answer == editsession::kIdOk) {
                      EXPECT_EQ(found, whole);
                    } else {
                      EXPECT_EQ(found, none);
                    }
                  });
    run.Restore();
  }
}
