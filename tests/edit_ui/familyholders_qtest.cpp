// What the editing screens keep of a family file from one showing to the
// next (the source list of Edit > Source List and Select Source, the
// memorized citation) follows the family file that is open: after an
// import, another file opened, a Restore, a new file, a switch back, a new
// source or a rename, the list shows what the open file holds, and a
// citation memorized in one file is never offered in another.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <string>
#include <vector>

#include "Backup.h"
#include "CitationEditing.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "GedcomImporter.h"
#include "IndividualRecord.h"
#include "RecordAccess.h"
#include "SourceDialogs.h"
#include "SourceRecord.h"
#include "TempDir.h"

using notesui::CSelectSourceDialog;

namespace {

enum class Action { kImport, kSecondFile, kRestore, kNewFile, kSwitchBack, kNewSource, kRename };

std::int32_t AddSource(const std::string& title) {
  CSourceRecord s;
  s.title = title;
  return DbAddRecord(db::kSource, 1, &s);
}

// Makes a family file at path holding the sources titled, in that order.
bool MakeFamily(const std::string& path, const std::vector<std::string>& titles) {
  if (DbCreate(path, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1)
    return false;
  CIndividualRecord person;
  person.surname = "Lund";
  person.givenNames[0] = "Ann";
  bool ok = family::Add(person, 0) > 0;
  for (const std::string& title : titles) ok = ok && AddSource(title) > 0;
  DbCloseCurrent();
  return ok;
}

// The titles of the open family file's sources, sorted as the list shows them.
QStringList FileTitles() {
  std::vector<CSourceRecord> list;
  QStringList titles;
  if (DbGetRecord(1, db::kSourceList, &list) == 1)
    for (const CSourceRecord& s : list) titles << QString::fromLatin1(s.title.c_str());
  titles.sort();
  return titles;
}

struct Shown {
  QStringList rows;
  bool memorizedOffered = false;
};

// What Select Source shows now: in list mode (Edit > Source List) and as the
// choice of a citation's source, which must agree.
Shown ShowSelectSource() {
  Shown shown;
  for (const bool listMode : {true, false}) {
    CSelectSourceDialog dialog(listMode, "", "");
    auto* list = dialog.Control<QListWidget>(CSelectSourceDialog::kIdcList);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    rows.sort();
    if (listMode)
      shown.rows = rows;
    else if (rows != shown.rows)
      shown.rows << QStringLiteral("(the choice shows other rows)");
    if (!listMode)
      shown.memorizedOffered =
          !dialog.GetControl(CSelectSourceDialog::kIdcUseMemorized)->isHidden();
  }
  return shown;
}

}  // namespace

Q_DECLARE_METATYPE(Action)

class FamilyHoldersTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    DbCloseCurrent();
    sources::MemorizedCitation().Clear();
  }

  void listsFollowTheOpenFamilyFile_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("memorizedStays");
    QTest::newRow("import of a GEDCOM with a source") << Action::kImport << true;
    QTest::newRow("a second family file opened") << Action::kSecondFile << false;
    QTest::newRow("Restore of a backup with other sources") << Action::kRestore << false;
    QTest::newRow("File > New") << Action::kNewFile << false;
    QTest::newRow("a switch to another file and back") << Action::kSwitchBack << false;
    QTest::newRow("a new source stored elsewhere") << Action::kNewSource << true;
    QTest::newRow("the memorized citation's source renamed") << Action::kRename << false;
  }

  void listsFollowTheOpenFamilyFile() {
    QFETCH(Action, action);
    QFETCH(bool, memorizedStays);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProgress progress;
    plat::ScopedProgress scopedProgress{&progress};
    TempDir dir;
    const std::string first = dir.File("first.orv");
    const std::string second = dir.File("second.orv");
    const std::string other = dir.File("other.orv");
    const std::string backup = dir.File("other.bak");
    QVERIFY(MakeFamily(first, {"Hallstad parish register", "Census 1900"}));
    // The other files number their sources alike: source 1 is another source there.
    QVERIFY(MakeFamily(second, {"Otherplace church book", "Tax roll 1850"}));
    QVERIFY(MakeFamily(other, {"Tromso ledger", "Ship list 1866", "Parish book"}));
    QCOMPARE(backup::BackupWithMessage(other, backup), backup::kBackupOk);

    QCOMPARE(DbOpen(first, CFamilyDatabase::kCurrentFormat), 1);
    // A first showing fills the list; a citation on source 1 is memorized.
    QCOMPARE(ShowSelectSource().rows, FileTitles());
    std::vector<CSourceRecord> sources;
    QCOMPARE(DbGetRecord(1, db::kSourceList, &sources), 1);
    const std::int32_t hallstad = sources.back().title == "Hallstad parish register"
                                      ? sources.back().recordNumber
                                      : sources.front().recordNumber;
    {
      sources::CSourcesForModel model(0, 1, 'I', 0);
      model.Open();
      model.ChooseSource(hallstad, false);
      model.Shown().pageText = "folio 12";
      model.Memorize();
    }
    QVERIFY(sources::HasMemorizedCitation());
    QVERIFY(ShowSelectSource().memorizedOffered);

    switch (action) {
      case Action::kImport: {
        const std::string gedcom = dir.File("ship.ged");
        std::ofstream(gedcom) << "0 HEAD\n1 CHAR ANSI\n0 @S1@ SOUR\n1 TITL Imported ship list\n"
                                 "0 @I1@ INDI\n1 NAME Per /Holm/\n1 SOUR @S1@\n0 TRLR\n";
        QCOMPARE(DbBeginUndoableBatch(), 1);
        gedcom::CGedcomImporter importer(gedcom, dir.File("ship.lst"), {}, nullptr);
        QCOMPARE(importer.Import(), 1);
        QCOMPARE(DbEndBatch(), 1);
        break;
      }
      case Action::kSecondFile:
        QCOMPARE(DbOpen(second, CFamilyDatabase::kCurrentFormat), 1);
        break;
      case Action::kRestore:
        DbCloseCurrent();
        QCOMPARE(backup::RestoreWithMessage(backup, first), backup::kRestoreOk);
        QCOMPARE(DbOpen(first, CFamilyDatabase::kCurrentFormat), 1);
        break;
      case Action::kNewFile:
        QCOMPARE(DbCreate(dir.File("new.orv"), CFamilyDatabase::kCurrentFormat), 1);
        QCOMPARE(DbOpen(dir.File("new.orv"), CFamilyDatabase::kCurrentFormat), 1);
        break;
      case Action::kSwitchBack:
        QCOMPARE(DbOpen(second, CFamilyDatabase::kCurrentFormat), 1);
        QCOMPARE(ShowSelectSource().rows, FileTitles());
        QVERIFY(!sources::HasMemorizedCitation());
        QCOMPARE(DbOpen(first, CFamilyDatabase::kCurrentFormat), 1);
        break;
      case Action::kNewSource:
        QVERIFY(AddSource("Moving register") > 0);
        break;
      case Action::kRename: {
        CSourceRecord s;
        QCOMPARE(DbGetRecord(hallstad, db::kSource, &s), 1);
        s.title = "Hallstad church book";
        QCOMPARE(DbUpdateRecord(hallstad, db::kSource, &s, 0), 1);
        break;
      }
    }
    const Shown shown = ShowSelectSource();
    QCOMPARE(shown.rows, FileTitles());
    QCOMPARE(shown.memorizedOffered, memorizedStays);
    QCOMPARE(sources::HasMemorizedCitation(), memorizedStays);
    if (action == Action::kImport)
      QVERIFY(shown.rows.contains(QStringLiteral("Imported ship list")));
  }
};

QTEST_MAIN(FamilyHoldersTest)
#include "familyholders_qtest.moc"
