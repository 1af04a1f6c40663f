// The custom ID and the SBN typed in Edit Individual are what every reader
// of them shows, and the nickname and also-known-as name typed beside them
// are never shown in their place.
#include <gtest/gtest.h>

#include <string>

#include "DetailPane.h"
#include "EditFixture.h"
#include "EditSessions.h"
#include "FakeFieldList.h"
#include "FieldListRow.h"
#include "StringIds.h"

namespace {

// Types names and identifiers into an individual's edit rows, saves the session, and compares what
// the edit model, detail pane, list node and report name then show. The pane learns what to append
// to a name from the shared node options, while the list and report names take it as an argument.
// The fixture therefore keeps the options as they were and restores them after each test.
class IdentifierFieldsTest : public EditFamilyFixture {
 protected:
  void TearDown() override {
    SetNodeOptions(savedNodeOptions_);
    EditFamilyFixture::TearDown();
  }
  // Sets the value cell and commits its row to the model, the two steps that turn typed text into
  // model data. The label must belong to a row of the filled list.
  static int Type(CEditModel& model, CFieldListCtrl& list, int labelId, const std::string& text) {
    const int line = list.FindRowIndexById(labelId);
    EXPECT_GE(line, 0) << labelId;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(text);
    return list.GetRowObject(line)->Commit(&model, &list, cell);
  }
  // Changes a copy of the current options, so the other settings stay as they are.
  static void AppendToNames(int kind) {
    NodeOptions options = GetNodeOptions();
    options.appendVal = kind;
    SetNodeOptions(options);
  }

  // Initialized while the fixture is constructed, before the test body can call AppendToNames.
  NodeOptions savedNodeOptions_ = GetNodeOptions();
};

TEST_F(IdentifierFieldsTest, EveryReaderShowsTheIdAndSbnEditIndividualStored) {
  EditEnvironment().options.allowSbnEdit = true;
  std::int32_t rin = 0;
  {
    // The inner scope ends the session before anything is read back; only the record number is
    // carried out of it.
    CIndividualEditSession session(nullptr, nullptr, 1);
    rin = session.GetShownRin();
    ASSERT_GT(rin, 0);
    FakeList f;
    CEditModel& m = session.Model();
    m.FillList(f.list);
    EXPECT_EQ(Type(m, f.list, res::kIdsGivenName, "Anders"), 1);
    EXPECT_EQ(Type(m, f.list, res::kIdsSurname, "Berg"), 1);
    EXPECT_EQ(Type(m, f.list, res::kIdsSex, "Male"), 1);
    EXPECT_EQ(Type(m, f.list, res::kIdsNickname, "Ante"), 1);
    EXPECT_EQ(Type(m, f.list, res::kIdsAlsoKnownAs, "Anders the Elder"), 1);
    EXPECT_EQ(Type(m, f.list, res::kIdsCustomId, "K-17"), 1);
    EXPECT_EQ(Type(m, f.list, res::kIdsStirpbankNumber, "SB-4411"), 1);
    EditSessionHooks granted;
    ASSERT_EQ(session.Save(granted), editsession::kIdOk);
  }

  CIndividualRecord stored;
  ASSERT_EQ(DbGetIndividualRecord(rin, stored, 7), 1);
  CIndividualNode* node = Node(rin);
  CIndividualEditModel reopened;
  reopened.LoadFromIndividual(node);
  const CDetailPaneTexts pane = ReadDetailPane(rin, nullptr, false);
  const auto listName = [&](int kind) {
    return CIndividualNode(stored, 0, kind, 1000, nullptr).GetDisplayName();
  };
  // The kind goes through the shared options, so the pane has to be read anew after each change.
  const auto paneName = [&](int kind) {
    AppendToNames(kind);
    return ReadDetailPane(rin, nullptr, false).name;
  };

  // The initializers run in the order written, so paneName(2) sets and reads its option before
  // paneName(3) replaces it. Kind 2 joins the custom ID to the name with a hyphen, kind 3 the SBN.
  // A reader that took the wrong field would show "Ante" or "Anders the Elder" here.
  struct Case {
    const char* reader;
    std::string shown;
    std::string expected;
  } cases[] = {
      {"Edit Individual's custom ID", reopened.GetCustomId(), "K-17"},
      {"Edit Individual's SBN", reopened.GetSBN(), "SB-4411"},
      {"Edit Individual's nickname", reopened.GetNickname(), "Ante"},
      {"Edit Individual's also known as", reopened.GetAlsoKnownAs(), "Anders the Elder"},
      {"detail pane ID No", pane.id, "K-17"},
      {"detail pane SBN", pane.sbn, "SB-4411"},
      {"detail pane name with the custom ID", paneName(2), "Anders Berg-K-17"},
      {"detail pane name with the SBN", paneName(3), "Anders Berg-SB-4411"},
      {"list name with the custom ID", listName(2), "Anders Berg-K-17"},
      {"list name with the SBN", listName(3), "Anders Berg-SB-4411"},
      {"report name with the custom ID", stored.GetName(2, false, 1, false), "Anders Berg-K-17"},
      {"report name with the SBN", stored.GetName(3, false, 1, false), "Anders Berg-SB-4411"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected) << c.reader;

  // A name refreshed after Edit Individual saved new identifiers.
  CIndividualEditValues values = reopened.GetValues();
  // Slot 0 carries the custom ID and slot 2 the SBN, as the two refreshed names below confirm.
  values.detailTexts[0] = "K-18";
  values.detailTexts[2] = "SB-4412";
  node->SetFromScreen(values);
  node->UpdateDisplayName(2, 1000, nullptr);
  EXPECT_EQ(node->GetDisplayName(), "Anders Berg-K-18");
  node->UpdateDisplayName(3, 1000, nullptr);
  EXPECT_EQ(node->GetDisplayName(), "Anders Berg-SB-4412");
  node->Release();
}

}  // namespace
