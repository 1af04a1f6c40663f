#pragma once
// The sample family damaged and edited after the box that tells of it,
// through the flows the screens run: the clean file and what it shows, the
// boxes, Check/Repair of the closed file, and the screens' edits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DamagedFamilies.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditEnvironment.h"
#include "EditSessions.h"
#include "FakeFieldList.h"
#include "FieldListRow.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "NotesEditing.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempleTable.h"
#include "TestHelpers.h"

inline const notes::EditGate kNoPassword{[] { return false; }, nullptr};

// Deletes the marriage on its Edit Marriage screen, with OK at its question
// (answered through boxes): whether the screen deleted it.
inline bool DeleteMarriageOnItsScreen(std::int32_t mrin, plat::FakeMessageBox& boxes) {
  CMarriageRecord record;
  if (DbGetRecord(mrin, db::kMarriage, &record) != 1) return false;
  CMarriageNode* node = nullptr;
  SetMarriageRef(node, CMarriageNode::New(record));
  bool deleted = false;
  {
    CMarriageEditSession session(node);
    boxes.QueueAnswer(plat::kIdOk);
    (void)session.Delete(EditSessionHooks{});
    boxes.DropAnswers();
    deleted = session.IsDeleted();
  }
  ReleaseMarriageRef(node);
  return deleted;
}

// Edit Individual of rin with edit(session) made on its screen, then its
// Save: the Save's answer (-1 when rin cannot be read).
template <class Edit>
int SaveOnEditIndividual(std::int32_t rin, const Edit& edit) {
  CIndividualRecord record;
  if (family::Read(record, rin) != 1) return -1;
  CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
  node->AddRef();
  int answer = 0;
  {
    CIndividualEditSession session(node, nullptr, 0);
    edit(session);
    answer = session.Save(EditSessionHooks{});
  }
  node->Release();
  return answer;
}

class DamagedEditsFixture : public ::testing::Test, protected DamagedFamilyFile {
 protected:
  void SetUp() override {
    BuildFamilyFile();
    if (HasFatalFailure()) return;
    clean = ReadAll(file);
    OnClean([&] { family_ = Family(); });
    LoadTempleTable();
    options_ = EditEnvironment().options;
    EditEnvironment().options = EditOptions{};
  }
  void TearDown() override {
    DbCloseCurrent();
    EditEnvironment().options = options_;
  }

  // The family the tests damage, made into file and left closed: the
  // sample family unless a fixture makes another.
  virtual void BuildFamilyFile() {
    std::string error;
    ASSERT_TRUE(BuildSampleFamily(file, error)) << error;
  }

  // Each individual's name, parent marriages and marriages, and each
  // marriage's spouses and children, in their order.
  static std::string Family() {
    std::string out;
    const auto list = [&out](const std::vector<std::int32_t>& numbers) {
      for (const std::int32_t n : numbers) out += " " + std::to_string(n);
      out += ";";
    };
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual); ++r) {
      CIndividualRecord p;
      if (DbIsRecordDeleted(db::kIndividual, r) != 0 || DbGetIndividualRecord(r, p, 11) != 1)
        continue;
      out += "\nI" + std::to_string(r) + " " + p.surname + ", " + p.givenNames[0] + ":";
      list(DbGetRelationChain(r, db::kRelParents));
      list(DbGetRelationChain(r, db::kRelMarriages));
    }
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kMarriage); ++r) {
      CMarriageRecord m;
      if (DbIsRecordDeleted(db::kMarriage, r) != 0 || DbGetRecord(r, db::kMarriage, &m) != 1)
        continue;
      out += "\nM" + std::to_string(r) + " " + std::to_string(m.husband) + "+" +
             std::to_string(m.wife) + ":";
      list(DbGetRelationChain(r, db::kRelChildren));
    }
    return out;
  }
  // Runs read on the clean file, open.
  template <class Read>
  void OnClean(const Read& read) {
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    read();
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
  // The clean file with bytes at `at` of record n of a kind set.
  std::string Damaged(orv::RecordKind kind, std::int32_t n, int at, const std::string& bytes) {
    std::int64_t pos = -1;
    OnClean([&] { pos = CurrentDatabase->engine->Records().LocateRecord(kind, n); });
    EXPECT_GT(pos, 0);
    std::string out = clean;
    out.replace(static_cast<std::size_t>(pos + at), bytes.size(), bytes);
    return out;
  }
  static std::int32_t Named(const std::string& given) {
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual); ++r) {
      CIndividualRecord p;
      if (DbGetIndividualRecord(r, p, 11) == 1 && p.givenNames[0] == given) return r;
    }
    ADD_FAILURE() << given << " is not in the sample family";
    return 0;
  }
  int BoxesSaying(const std::string& text) const {
    int n = 0;
    for (const auto& call : boxes.Calls()) n += call.text.find(text) != std::string::npos;
    return n;
  }
  // Every box from the from-th on is the refusal, which names the damage
  // and Check/Repair (once per refused change, at least once), and the file
  // is as it was before the edits.
  void ExpectRefusedInto(unsigned refusal, const std::string& before, std::size_t from) {
    EXPECT_GT(boxes.Calls().size(), from) << "no refusal was told";
    for (std::size_t i = from; i < boxes.Calls().size(); ++i)
      EXPECT_EQ(boxes.Calls()[i].text, res::LoadString(refusal));
    EXPECT_TRUE(ReadAll(file) == before) << "a refused change wrote into the file";
  }
  // Check/Repair of the closed file, then the reopened file checks clean
  // and opens without a box.
  void RepairThenReopen() {
    ASSERT_EQ(DbCloseCurrent(), 1);
    RepairClosed();
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Family(), family_);
  }
  // Commits text into the value cell of the first line of label.
  static void TypeInto(CEditModel& model, CFieldListCtrl& list, int label, const std::string& text) {
    const int line = list.FindRowIndexById(label);
    ASSERT_GE(line, 0) << label;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(text);
    EXPECT_EQ(list.GetRowObject(line)->Commit(&model, &list, cell), 1);
  }
  // The Add Individual screen with a name typed and notes written in its
  // Notes window: the Save's answer, and the new RIN in rin (when given).
  static int AddIndividualWithNotes(const std::string& notesText, std::int32_t* rin = nullptr) {
    CIndividualEditSession session(nullptr, nullptr, 1);
    FakeList f;
    session.Model().FillList(f.list);
    TypeInto(session.Model(), f.list, res::kIdsGivenName, "Newcomer");
    TypeInto(session.Model(), f.list, res::kIdsSurname, "Probe");
    TypeInto(session.Model(), f.list, res::kIdsSex, "Female");
    session.SetChanged();
    if (!notesText.empty()) {
      notes::CNotesSession notes(notes::kIndividual, 0, "", &session.PendingNotes());
      notes.Load();
      EXPECT_EQ(notes.Save(notesText, kNoPassword), notes::kSaved);
    }
    const int answer = session.Save(EditSessionHooks{});
    if (rin) *rin = session.GetRin();
    return answer;
  }
  // The Notes window of individual rin: the notes with text appended.
  static int AppendNotes(std::int32_t rin, const std::string& text) {
    notes::CNotesSession notes(notes::kIndividual, rin, "");
    const std::string had = notes.Load();
    return notes.Save(had + text, kNoPassword);
  }

  EditOptions options_;
  std::string family_;  // Family() of the clean file
};
