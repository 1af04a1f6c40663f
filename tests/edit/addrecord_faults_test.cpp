// Every screen that adds a record, run as its logic runs it: the record
// reaches the family file only inside its Save's one change. With one write
// of the Save failing (the disk stops there, or refuses that one write),
// Save either reports the record stored, and the file holds it whole, or
// reports it not stored with one box, and the file is byte for byte as it
// was (a screen that adds a relative may keep the new individual whole
// without the link, which is its own change). A screen that is open writes
// nothing, so that a kill, Cancel, No, Esc or Exit leaves the file as it was;
// a disk that fills while it is open is told at every Save.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AddRelatives.h"
#include "CitationEditing.h"
#include "CitationRecord.h"
#include "DatabaseChecker.h"
#include "EditFixture.h"
#include "EditSessions.h"
#include "EventTypes.h"
#include "FakeFieldList.h"
#include "FamilyDatabase.h"
#include "FieldListRow.h"
#include "KilledCalls.h"
#include "MemoryFile.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NotesEditing.h"
#include "RepositoryRecord.h"
#include "RowCitations.h"
#include "SourceEditing.h"
#include "SourceRecord.h"
#include "SparseDiskFile.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"
#include "WriteFaultRun.h"

namespace {

// Each live record of a type, one line: its letter, number and text.
template <class Record, class Text>
std::string LiveRecords(int type, const char* letter, const Text& text) {
  std::string out;
  for (std::int32_t n = 1; n <= DbGetRecordCount(type); ++n) {
    Record record;
    if (DbGetRecord(n, type, &record) == 1)
      out += letter + std::to_string(n) + " " + text(record) + "\n";
  }
  return out;
}

// Everything the calls read of the open family file that an add can
// change: individuals (with their notes and the first citation of their
// birth), marriages and links, sources, repositories, event types, user
// events, citations and multimedia items.
std::string Everything() {
  return killed::FamilyState(*CurrentDatabase->engine) +
         LiveRecords<CIndividualRecord>(
             db::kIndividual, "B",
             [](const auto& r) { return std::to_string(r.birth.firstCitation); }) +
         LiveRecords<CCitationRecord>(db::kCitation, "C",
                                      [](const auto& r) {
                                        return std::to_string(r.ownerNumber) + " " +
                                               std::to_string(r.sourceRin) + " " + r.pageText;
                                      }) +
         LiveRecords<CSourceRecord>(db::kSource, "S", [](const auto& r) { return r.title; }) +
         LiveRecords<CRepositoryRecord>(db::kRepository, "R",
                                        [](const auto& r) { return r.name + " " + r.phone; }) +
         LiveRecords<CEventTypeRecord>(db::kEventType, "T", [](const auto& r) { return r.title; }) +
         LiveRecords<CUserEventRecord>(
             db::kUserEvent, "U", [](const auto& r) { return std::to_string(r.ownerNumber); }) +
         LiveRecords<CMultimediaItem>(db::kMultimedia, "P",
                                      [](const auto& r) { return r.fileName; });
}

class AddRecordFaultTest : public EditFamilyFixture {
 protected:
  // Commits typed text into the value cell of the first line of labelId.
  static void Type(CEditModel& model, CFieldListCtrl& list, int labelId, const std::string& text) {
    const int line = list.FindRowIndexById(labelId);
    ASSERT_GE(line, 0) << labelId;
    CFieldCell* cell = list.GetCell(1, line);
    cell->SetText(text);
    ASSERT_EQ(list.GetRowObject(line)->Commit(&model, &list, cell), 1);
  }

  // What the Notes window does on a new individual's screen: the typed
  // notes saved, on the screen's held notes.
  static void WriteNotes(CIndividualEditSession& session, const std::string& text) {
    notes::CNotesSession notes(notes::kIndividual, session.GetRin(), "", &session.PendingNotes());
    notes.Load();
    const notes::EditGate gate{[] { return false; }, nullptr};
    EXPECT_EQ(notes.Save(text, gate), notes::kSaved);
  }
  // What a row's citation button does on a new individual's screen: Sources
  // for the row, a citation of the source added and OK.
  void CiteRow(CIndividualEditSession& session, const FakeList& f, int labelId,
               const char* page) {
    const int line = f.list.FindRowIndexById(labelId);
    ASSERT_GE(line, 0) << labelId;
    RowCitationOwner target;
    ASSERT_TRUE(IndividualRowCitations(session.Model(), session.GetRin(),
                                       f.list.GetRowObject(line), target));
    ASSERT_NE(target.held, nullptr) << "a new individual's citation is not held";
    const notes::EditGate gate{[] { return false; }, nullptr};
    sources::CSourcesForModel model(target.first, target.owner, target.letter, target.second);
    model.Hold(target.held);
    if (model.Open()) {
      ASSERT_TRUE(model.BeginNew(gate));
    }
    model.ChooseSource(sourceRin, false);
    model.Shown().pageText = page;
    ASSERT_TRUE(model.Ok(gate));
    (void)TakeRowCitations(target, &session.Model());
    session.SetChanged();
  }

  // The Add Individual screen's logic with a name typed (and the extras):
  // its Save's answer and the new RIN.
  enum class Extras { kNone, kEventAndPhoto, kNotesAndCitations };
  struct NewIndividual {
    int answer = 0;
    std::int32_t rin = 0;
  };
  NewIndividual SaveNewIndividual(const char* surname, Extras extras) {
    CIndividualEditSession session(nullptr, nullptr, 1);
    FakeList f;
    session.Model().FillList(f.list);
    Type(session.Model(), f.list, res::kIdsGivenName, "Newcomer");
    Type(session.Model(), f.list, res::kIdsSurname, surname);
    Type(session.Model(), f.list, res::kIdsSex, "Female");
    if (extras == Extras::kNotesAndCitations) {
      WriteNotes(session, "Came by ship.");
      CiteRow(session, f, res::kIdsTitleSuffix, "p. 1");
      CiteRow(session, f, res::kIdsBirth, "p. 2");
      CiteRow(session, f, res::kIdsBirth, "p. 3");
    }
    if (extras == Extras::kEventAndPhoto) {
      EXPECT_NE(session.AddUserEvent(eventType, granted), nullptr);
      auto item = std::make_unique<CMultimediaItem>();
      item->fileName = "probe.jpg";
      item->kind = CMultimediaItem::kPhoto;
      session.PendingMedia() = std::move(item);
    }
    NewIndividual out;
    out.answer = session.Save(granted);
    out.rin = session.GetRin();
    return out;
  }

  void SetUp() override {
    EditFamilyFixture::SetUp();
    // A family with a couple, a source and an event type to work on, and a
    // deleted individual whose number a new one takes.
    husband = Add("Probe", "Karl", 'M');
    const std::int32_t gone = Add("Gone", "Olle", 'M');
    ASSERT_EQ(DbDeleteRecord(gone, db::kIndividual), 1);
    marriage = addrelative::LinkSpouse(husband, Add("Probe", "Mia", 'F'), 0).mrin;
    ASSERT_GT(marriage, 0);
    CSourceRecord source;
    source.title = "Parish book";
    sourceRin = DbAddRecord(db::kSource, 1, &source);
    ASSERT_GT(sourceRin, 0);
    CEventTypeRecord type;
    type.title = "Emigration";
    type.ownerKind = db::kOwnerIndividual;
    type.dateKind = 1;
    eventType = DbAddRecord(db::kEventType, 0, &type);
    ASSERT_GT(eventType, 0);
  }

  struct Case {
    const char* name;
    std::function<int()> op;       // 1 when the screen reports the record stored
    std::function<int()> partial;  // the record stored without its link (or null)
  };
  std::vector<Case> Cases() {
    const auto individual = [this](Extras extras) {
      return [this, extras] {
        return SaveNewIndividual("Probe", extras).answer == editsession::kIdOk ? 1 : 0;
      };
    };
    // A relative: the new individual's Save, then the link the Add menu makes.
    const auto relative = [this](const std::function<bool(std::int32_t)>& link) {
      return [this, link] {
        const NewIndividual added = SaveNewIndividual("Probe", Extras::kNone);
        return added.answer == editsession::kIdOk && link(added.rin) ? 1 : 0;
      };
    };
    return {
        {"Add Individual", individual(Extras::kNone), nullptr},
        {"Add Individual with an event and a photo", individual(Extras::kEventAndPhoto), nullptr},
        {"Add Individual with notes and citations", individual(Extras::kNotesAndCitations),
         nullptr},
        {"Add Spouse",
         relative([this](std::int32_t rin) {
           return addrelative::LinkSpouse(husband, rin, 0).ok();
         }),
         individual(Extras::kNone)},
        {"Add Child",
         relative([this](std::int32_t rin) {
           return addrelative::LinkChild(husband, marriage, rin).ok();
         }),
         individual(Extras::kNone)},
        {"Add Father",
         relative([this](std::int32_t rin) {
           return addrelative::LinkParent(husband, 0, rin, true).ok();
         }),
         individual(Extras::kNone)},
        {"New Source",
         [] {
           CSourceRecord record;
           record.title = "Church book";
           return sources::StoreSource(record) > 0 ? 1 : 0;
         },
         nullptr},
        {"New Repository",
         [] {
           CRepositoryRecord record;
           return sources::StoreRepository(record, "County Archive", "Main Street\r\nLund", "555")
                          > 0
                      ? 1
                      : 0;
         },
         nullptr},
        {"Copy Source", [this] { return sources::CopySource(sourceRin) > 0 ? 1 : 0; }, nullptr},
        {"New Event Type",
         [] {
           CEventTypeList list;
           list.Load(db::kOwnerIndividual, 0);
           EventTypeFields fields;
           fields.title = "Naturalization";
           fields.shortTitle = "Naturalization";
           fields.dateKind = 1;
           return list.Add(fields) >= 0 ? 1 : 0;
         },
         nullptr},
    };
  }

  EditSessionHooks granted;
  std::vector<plat::FakeMessageBox::Call> told;  // the boxes of the last run
  std::int32_t husband = 0, marriage = 0, sourceRin = 0, eventType = 0;
};

// One failed write at each write of each screen's Save: stored whole, or
// told once and the file as before, byte for byte.
TEST_F(AddRecordFaultTest, AFailedWriteOfASaveLeavesTheFileAsBeforeOrTheRecordWhole) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    WriteFaultRun run(family);
    const std::string bytesBefore = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::string before = Everything();
    std::string partial;
    if (c.partial) {
      ASSERT_EQ(c.partial(), 1);
      partial = Everything();
      ASSERT_EQ(DbCloseCurrent(), 1);
      WriteAll(family, bytesBefore);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    }
    ASSERT_EQ(DbCloseCurrent(), 1);
    ASSERT_EQ(run.Whole(c.op), 1);
    const std::string whole = Everything();
    ASSERT_NE(whole, before);
    int notStored = 0;
    const auto op = [&] {
      boxes.Clear();
      const int answer = c.op();
      told = boxes.Calls();
      return answer;
    };
    run.EachFault(op, [&](const std::string&, int answer) {
      const std::string now = Everything();
      if (answer == 1) {
        EXPECT_EQ(now, whole) << "reported stored, but not whole";
        return;
      }
      ++notStored;
      // One failure, one box (a relative's Save and its link are two
      // changes, each told when its write failed).
      EXPECT_GE(told.size(), 1u);
      EXPECT_LE(told.size(), partial.empty() ? 1u : 2u);
      if (!partial.empty() && now == partial) return;
      EXPECT_EQ(now, before) << "reported not stored, but the file changed";
      // The box says the file is as it was exactly when it is, byte for byte
      // (else the failed write is told, and the next open finishes it).
      const bool asBefore = ReadAll(family) == bytesBefore;
      for (const auto& box : told) {
        const bool saysAsBefore = box.text == res::LoadString(res::kIdsChangeNotMadeDiskFull) ||
                                  box.text == res::LoadString(res::kIdsChangeNotMadeWriteFailed);
        EXPECT_EQ(saysAsBefore, asBefore) << box.text;
      }
    });
    EXPECT_GT(notStored, 0);
    boxes.Clear();
    run.Restore();
    ASSERT_EQ(DbCloseCurrent(), 1);
    WriteAll(family, bytesBefore);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
}

// The boxes of a Save that failed: one, which says the file is as it was,
// and again at the next failed Save of the same open file.
TEST_F(AddRecordFaultTest, EveryFailedSaveOnAFullDiskIsToldByOneTrueBox) {
  for (const Case& c : Cases()) {
    if (c.partial) continue;  // the relatives' Save is Add Individual's
    SCOPED_TRACE(c.name);
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string bytesBefore = ReadAll(family);
    MemoryFile memory = MemoryFile::FromFile(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    SparseDiskFile disk(memory, 4096, memory.Size());  // not a page more
    CurrentDatabase->host.io = &disk;
    boxes.Clear();
    for (int attempt = 1; attempt <= 2; ++attempt) {
      EXPECT_EQ(c.op(), 0);
      ASSERT_EQ(boxes.Calls().size(), static_cast<std::size_t>(attempt));
      const std::string& text = boxes.Calls().back().text;
      EXPECT_TRUE(text == res::LoadString(res::kIdsChangeNotMadeDiskFull) ||
                  text == res::LoadString(res::kIdsChangeNotMadeWriteFailed))
          << text;
    }
    EXPECT_TRUE(std::string(memory.Bytes().begin(), memory.Bytes().end()) == bytesBefore)
        << "the full disk's file changed";
    // Room made again: the same Save stores the record.
    disk.SetRoom(SparseDiskFile::kNoLimit);
    EXPECT_EQ(c.op(), 1);
    ASSERT_EQ(DbCloseCurrent(), 1);
    CurrentDatabase->host.io = nullptr;
    WriteAll(family, bytesBefore);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
}

// While the Add Individual screen is open nothing is written: a kill or an
// Exit leaves the file as it was. It shows the number its Save gives it
// (here a deleted individual's), and Cancel, No and a refused Save leave
// nothing behind.
TEST_F(AddRecordFaultTest, AnOpenAddScreenWritesNothingAndItsCancelLeavesNothing) {
  DbFlush();
  const std::string bytesBefore = ReadAll(family);
  const std::int32_t highest = DbGetRecordCount(db::kIndividual);
  struct Leave {
    const char* name;
    std::function<int(CIndividualEditSession&)> leave;
  };
  const Leave leaves[] = {
      {"Cancel without a change", [&](CIndividualEditSession& s) { return s.Cancel(granted); }},
      {"Cancel, then No",
       [&](CIndividualEditSession& s) {
         s.SetChanged();
         boxes.QueueAnswer(plat::kIdNo);
         return s.Cancel(granted);
       }},
      {"Save refused by the edit password",
       [&](CIndividualEditSession& s) {
         EditSessionHooks refused;
         refused.checkEditPassword = [] { return 0; };
         return s.Save(refused);
       }},
      {"Exit (the screen goes with the program)",
       [](CIndividualEditSession&) { return editsession::kIdCancel; }},
  };
  for (const Leave& l : leaves) {
    SCOPED_TRACE(l.name);
    {
      CIndividualEditSession session(nullptr, nullptr, 1);
      EXPECT_EQ(session.GetRin(), 0);
      EXPECT_EQ(session.GetShownRin(), 2) << "the deleted individual's number is the next";
      FakeList f;
      session.Model().FillList(f.list);
      Type(session.Model(), f.list, res::kIdsSurname, "Probe");
      EXPECT_TRUE(ReadAll(family) == bytesBefore) << "the open screen wrote";
      EXPECT_EQ(l.leave(session), editsession::kIdCancel);
    }
    EXPECT_TRUE(ReadAll(family) == bytesBefore) << "the screen left something behind";
    EXPECT_EQ(DbGetRecordCount(db::kIndividual), highest);
  }
  // Saved, it gets the number it showed.
  const NewIndividual saved = SaveNewIndividual("Probe", Extras::kNone);
  EXPECT_EQ(saved.answer, editsession::kIdOk);
  EXPECT_EQ(saved.rin, 2);
}

}  // namespace

namespace {

// What a new individual's screen holds (its notes, its own citations and a
// row's, which View Sources shows) reaches the file with its Save alone,
// inside the Save's one change. While the screen is open the file is as
// before, byte for byte (a kill there leaves the family as it was); Cancel
// with No, and a Save on a full disk, leave it so too; the Save after a
// failed one stores them all.
TEST_F(AddRecordFaultTest, ANewIndividualsNotesAndCitationsWaitForItsSave) {
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string bytesBefore = ReadAll(family);
  struct Use {
    const char* name;
    std::function<void(CIndividualEditSession&, const FakeList&)> use;
    std::function<void(std::int32_t rin)> expectStored;
  };
  const auto firstCitation = [](std::int32_t rin, char letter) {
    std::vector<std::int32_t> chain;
    DbGetRinList(chain, db::kCitation, rin, letter);
    EXPECT_EQ(chain.size(), 1u) << letter;
    CCitationRecord citation;
    if (!chain.empty()) {
      EXPECT_EQ(DbGetRecord(chain[0], db::kCitation, &citation), 1);
    }
    return citation;
  };
  const Use uses[] = {
      {"Notes",
       [](CIndividualEditSession& s, const FakeList&) { WriteNotes(s, "Came by ship."); },
       [](std::int32_t rin) {
         EXPECT_EQ(DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0), "Came by ship.");
       }},
      {"Sources: the individual's own citation, shown by View Sources",
       [this](CIndividualEditSession& s, const FakeList& f) {
         CiteRow(s, f, res::kIdsTitleSuffix, "p. 41");
         EXPECT_NE(sources::ViewSourcesText(s.Model().HeldCitedItems(false)).find("p. 41"),
                   std::string::npos);
       },
       [&](std::int32_t rin) {
         EXPECT_EQ(firstCitation(rin, db::kOwnerIndividual).pageText, "p. 41");
         CIndividualRecord person;
         ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
         std::vector<std::int32_t> chain;
         DbGetRinList(chain, db::kCitation, rin, db::kOwnerIndividual);
         ASSERT_FALSE(chain.empty());
         EXPECT_EQ(person.numbers[3], chain[0]);
       }},
      {"A row's citation (Birth)",
       [this](CIndividualEditSession& s, const FakeList& f) {
         CiteRow(s, f, res::kIdsBirth, "p. 42");
       },
       [](std::int32_t rin) {
         CIndividualRecord person;
         ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
         CCitationRecord citation;
         ASSERT_EQ(DbGetRecord(person.birth.firstCitation, db::kCitation, &citation), 1);
         EXPECT_EQ(citation.pageText, "p. 42");
         EXPECT_EQ(citation.ownerNumber, rin);
       }},
  };
  enum class Leave { kKill, kCancelNo, kFullDiskThenNo, kFullDiskThenSave };
  const struct {
    const char* name;
    Leave leave;
  } leaves[] = {{"killed while open", Leave::kKill},
                {"Cancel, then No", Leave::kCancelNo},
                {"a Save on a full disk, then Cancel and No", Leave::kFullDiskThenNo},
                {"a Save on a full disk, then Save with room made", Leave::kFullDiskThenSave}};
  for (const Use& u : uses) {
    for (const auto& l : leaves) {
      SCOPED_TRACE(std::string(u.name) + ", " + l.name);
      WriteAll(family, bytesBefore);
      MemoryFile memory = MemoryFile::FromFile(family);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      SparseDiskFile disk(memory, 4096, SparseDiskFile::kNoLimit);
      CurrentDatabase->host.io = &disk;
      const std::int32_t highest = DbGetRecordCount(db::kIndividual);
      const auto asBefore = [&] {
        DbFlush();
        return std::string(memory.Bytes().begin(), memory.Bytes().end()) == bytesBefore;
      };
      {
        CIndividualEditSession session(nullptr, nullptr, 1);
        FakeList f;
        session.Model().FillList(f.list);
        Type(session.Model(), f.list, res::kIdsSurname, "Probe");
        u.use(session, f);
        EXPECT_TRUE(asBefore()) << "the open screen wrote";
        if (l.leave == Leave::kFullDiskThenNo || l.leave == Leave::kFullDiskThenSave) {
          disk.SetRoom(static_cast<std::uint64_t>(memory.Size()));
          boxes.Clear();
          EXPECT_EQ(session.Save(granted), editsession::kStayOpen);
          EXPECT_EQ(boxes.Calls().size(), 1u);
          EXPECT_TRUE(asBefore()) << "the failed Save left something behind";
          EXPECT_EQ(session.GetRin(), 0);
          disk.SetRoom(SparseDiskFile::kNoLimit);
        }
        if (l.leave == Leave::kFullDiskThenSave) {
          ASSERT_EQ(session.Save(granted), editsession::kIdOk);
          const std::int32_t rin = session.GetRin();
          ASSERT_GT(rin, 0);
          CIndividualRecord person;
          ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
          EXPECT_EQ(person.surname, "Probe");
          u.expectStored(rin);
        } else if (l.leave != Leave::kKill) {
          boxes.QueueAnswer(plat::kIdNo);
          EXPECT_EQ(session.Cancel(granted), editsession::kIdCancel);
        }
      }
      if (l.leave != Leave::kFullDiskThenSave) {
        EXPECT_TRUE(asBefore()) << "the screen left something behind";
        EXPECT_EQ(DbGetRecordCount(db::kIndividual), highest);
      }
      ASSERT_EQ(DbCloseCurrent(), 1);
      CurrentDatabase->host.io = nullptr;
      if (::testing::Test::HasFailure()) break;
    }
  }
  WriteAll(family, bytesBefore);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace
