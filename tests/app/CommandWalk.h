// Every command of the main frame that changes the family file, found at
// run time, run on the sample family with one link of the record it aims at
// damaged: its dialogs accepted as a user accepts them, the file closed and
// repaired, and every record compared, byte for byte and field by field,
// with the same command's run on the clean file (or with the clean file,
// when the change was refused with its box). A command that writes is one
// whose run on a copy of the family, its dialogs answered as the walk
// answers them, leaves other bytes in the family file or its companion
// files than the program's own open and close leave; each is walked, and so
// is each that asks the edit password or that its rule keeps from a
// read-only file, or named below with the reason it cannot be; a new one is
// walked without a change here. Every walked command runs again on families
// the open distrusts (one block's type byte damaged, OK at the open's
// question).
#pragma once

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WalkShard.h"
#include "Clock.h"
#include "CitationRecord.h"
#include "CommandRules.h"
#include "FrameTables.h"
#include "DamagedCommandRuns.h"
#include "FileDialogRun.h"
#include "FamilyViewLayout.h"
#include "CharacterMapPopup.h"
#include "FieldListCtrl.h"
#include "FieldListWidget.h"
#include "FamilyViewModel.h"
#include "KorView2.h"
#include "MarriageNode.h"
#include "SourceEditing.h"
#include "StringIds.h"
#include "StringTable.h"

namespace cmdwalk {

using namespace shell;
using namespace shell::famview;

// Where the family view is when a command runs: the individual shown and
// the pane selected. A command runs in the first of these that enables it.
struct Situation {
  const char* name;
  const char* given;
  int pane;
  int row;
};
inline const Situation kSituations[] = {
    {"Johan", "Johan", kPanePrimary, -1},
    {"Johan's marriage pane", "Johan", kPaneMarriage, -1},
    {"Johan's father pane", "Johan", kPaneFather, -1},
    {"Johan's first child", "Johan", kPaneChildren, 0},
    {"Anders", "Anders", kPanePrimary, -1},
};

// The commands that change the family file and cannot be walked, each with
// the reason.
struct NotWalked {
  unsigned id;
  const char* why;
};
inline const NotWalked kNotWalked[] = {
    {kIdFileCheckRepair, "it is the walk's own mend: each row ends with it"},
    {kIdFileRestore, "it replaces the whole family file with a backup's: nothing of the damaged "
                     "file is meant to be left"},
    {kIdFileDelete, "it removes the family file: no records are left to compare"},
    {kIdFileBackup, "it writes a backup beside the family file; the family file's records are "
                    "not its change (its close count aside)"},
};

// A copy of the sample family's source, made as the Source List's Copy makes
// one, cited for Johan: Merge Duplicate Sources and Citations is offered and
// has a source and a citation to merge.
inline bool AddDuplicateSource(const std::string& path) {
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  CCitationRecord citation;
  citation.sourceRin = sources::CopySource(1);
  citation.ownerLetter = db::kOwnerIndividual;
  citation.ownerNumber = RinOf("Johan");
  citation.pageText = "Folio 12";
  const bool ok = citation.sourceRin > 0 && citation.ownerNumber > 0 &&
                  DbAddRecord(db::kCitation, 0, &citation) > 0;
  return DbCloseCurrent() == 1 && ok;
}

inline const char* WhyNotWalked(unsigned id) {
  for (const NotWalked& n : kNotWalked)
    if (n.id == id) return n.why;
  return nullptr;
}

// A family file's bytes with the time its clean close noted left out: the
// file system's time of the close's last write, which no held clock gives.
template <class Bytes>
Bytes WithoutCloseTime(Bytes bytes) {
  constexpr int kTime = orv::kCleanClosePlace + 4;
  if (bytes.size() >= kTime + 8)
    for (int i = kTime; i < kTime + 8; ++i) bytes[i] = 0;
  return bytes;
}

// The files of the family file's folder and the folders below it (the
// program's runtime folder left out), by path, with their bytes (the family
// files' close time left out).
using Files = std::map<QString, QByteArray>;
inline Files FolderFiles(const QString& folder) {
  Files out;
  const QString runtime = QDir(folder).filePath(QStringLiteral("runtime"));
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    if (file.startsWith(runtime + QLatin1Char('/'))) continue;
    QFile in(file);
    QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    out[file] = file.endsWith(QLatin1String(".orv")) ? WithoutCloseTime(bytes) : bytes;
  }
  return out;
}
// The folder as files has it: each file written back, the others removed.
inline bool RestoreFolder(const QString& folder, const Files& files) {
  bool ok = true;
  for (const auto& [file, bytes] : FolderFiles(folder))
    if (!files.count(file)) ok &= QFile::remove(file);
  for (const auto& [file, bytes] : files) {
    QFile out(file);
    ok &= out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
  }
  return ok;
}
// The files that differ between want and got (changed, gone or new).
inline QStringList ChangedFiles(const Files& want, const Files& got) {
  QStringList out;
  for (const auto& [file, bytes] : want) {
    const auto found = got.find(file);
    if (found == got.end())
      out << QFileInfo(file).fileName() + QStringLiteral(" gone");
    else if (found->second != bytes)
      out << QFileInfo(file).fileName();
  }
  for (const auto& [file, bytes] : got)
    if (!want.count(file)) out << QFileInfo(file).fileName() + QStringLiteral(" new");
  return out;
}

// A family the open distrusts: the type byte of the first block of a kind
// set to a value.
struct Distrust {
  int blockType;
  std::uint8_t value;
  std::string Name() const {
    return "type byte of block kind " + std::to_string(blockType) + " set to " +
           std::to_string(int{value});
  }
};

// Rows that lose data today, each with its cause: the walk fails on a loss
// not named here, and on a row named here that no longer loses (then it is
// taken out).
struct OpenLoss {
  unsigned id;
  std::string damage;  // Damage::Name() or Distrust::Name()
  const char* cause;
};
// The same cause on the families whose first block of each of kinds has its
// type byte set to each of the walks' values.
inline void AddDistrustLosses(std::vector<OpenLoss>& out, unsigned id,
                              std::initializer_list<int> kinds, const char* cause) {
  for (const int kind : kinds)
    for (const std::uint8_t value : {0, 72, 102, 255})
      out.push_back({id, Distrust{kind, value}.Name(), cause});
}
inline const std::vector<OpenLoss> kOpenLosses = [] {
  std::vector<OpenLoss> out;
  return out;
}();
inline const OpenLoss* FindOpenLoss(unsigned id, const std::string& damage) {
  for (const OpenLoss& loss : kOpenLosses)
    if (loss.id == id && damage == loss.damage) return &loss;
  return nullptr;
}

// The fill steps: the input a command's windows need before OK makes a
// change. Keyed by command id; a command without one is accepted as shown.
// Types text into the value cell of the line labelled label in the first
// field list of window that has one, and leaves the cell as Tab does; false
// when window has no such line.
inline bool TypeIntoLine(QWidget* window, unsigned label, const QString& text) {
  for (CFieldListWidget* list : window->findChildren<CFieldListWidget*>()) {
    CFieldListCtrl& grid = list->List();
    const int line = grid.FindRowIndexById(static_cast<int>(label));
    if (line < 0 || grid.BeginEdit(1, line, true) != 1 || grid.GetCurrentCell() == nullptr)
      continue;
    auto* editor = dynamic_cast<QWidget*>(grid.GetCurrentCell()->GetEditor());
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) edit = combo->lineEdit();
    if (edit == nullptr) continue;
    edit->selectAll();
    for (const QChar c : text) QTest::keyClick(edit, c.toLatin1());
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    return true;
  }
  return false;
}

inline FillStep FillFor(unsigned id) {
  // The individual screens: a new individual gets a name, and an edited one
  // a new given name, in the first screen that shows the line.
  static const unsigned kIndividualScreens[] = {
      kIdEditIndividual, kIdAddIndividual, kIdAddUnlinkedIndividual, kIdAddFather,
      kIdAddFatherBox,   kIdAddMother,     kIdAddMotherBox,          kIdAddSpouse,
      kIdAddChild};
  if (std::find(std::begin(kIndividualScreens), std::end(kIndividualScreens), id) !=
      std::end(kIndividualScreens))
    return [typed = std::make_shared<bool>(false)](QWidget* window) {
      if (*typed) return;
      *typed = TypeIntoLine(window, res::kIdsGivenName, QStringLiteral("Walker"));
    };
  // The Notes window saves what was typed.
  if (id == kIdEditNotes)
    return [](QWidget* window) {
      if (auto* plain = window->findChild<QPlainTextEdit*>())
        plain->appendPlainText(QStringLiteral("Walked."));
      else if (auto* rich = window->findChild<QTextEdit*>())
        rich->append(QStringLiteral("Walked."));
    };
  return {};
}

// The file a command's file dialogs choose (empty: they are cancelled, so
// that no command writes another file by the walk): Import reads a small
// GEDCOM file of one family written for the walk.
inline QString FileFor(unsigned id, const QTemporaryDir& dir) {
  if (id != kIdFileImport) return {};
  const QString path = dir.filePath(QStringLiteral("walk.ged"));
  if (!QFile::exists(path))
    WriteAll(path.toStdString(),
             "0 HEAD\n1 CHAR ANSI\n1 GEDC\n2 VERS 5.5\n0 @I1@ INDI\n1 NAME Erik /Walk/\n"
             "1 SEX M\n1 BIRT\n2 DATE 4 MAR 1901\n1 FAMS @F1@\n0 @I2@ INDI\n"
             "1 NAME Maja /Walk/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n"
             "1 WIFE @I2@\n0 TRLR\n");
  return path;
}

// A command's menu place ("Edit > Notes..."); where no menu holds it, the
// text of its action (the pedigree boxes' commands) or its key.
inline QString MenuPlace(const std::vector<MenuItem>& items, unsigned id, const QString& above) {
  for (const MenuItem& item : items) {
    const QString text = PlainText(QString::fromStdString(item.text));
    const QString here = above.isEmpty() ? text : above + QStringLiteral(" > ") + text;
    if (item.IsPopup()) {
      const QString found = MenuPlace(item.items, id, here);
      if (!found.isEmpty()) return found;
    } else if (item.id == id) {
      return here;
    }
  }
  return {};
}
inline QString CommandName(unsigned id, const QAction* action = nullptr) {
  for (const unsigned menu : {kMenuDocument, kMenuNoDocument}) {
    const QString place = MenuPlace(FrameMenu(menu), id, {});
    if (!place.isEmpty()) return place;
  }
  if (action && !action->text().isEmpty()) return PlainText(action->text()) + QStringLiteral(" (box)");
  const std::string keys = AcceleratorKeys(id);
  return keys.empty() ? QStringLiteral("command %1").arg(id)
                      : QStringLiteral("key %1").arg(QString::fromStdString(keys));
}

// A command as the discovery found it.
struct Found {
  unsigned id = 0;
  QString text;
  int situation = -1;  // index in kSituations; -1 never enabled
  bool asksGate = false;
  bool writableOnly = false;  // its rule holds on a writable file, not on a read-only one
  QStringList windows;
  // The files its run on the clean family changed, beside what the open and
  // close alone change: it writes when there are any.
  QStringList written;
  bool Writes() const { return !written.isEmpty(); }
  // Walked: it writes, or the program itself says it may (it asks the edit
  // password, or its rule keeps it from a read-only file), since a command
  // that changes nothing on the clean family may write on a damaged one.
  bool Walked() const { return Writes() || asksGate || writableOnly; }
};

// What the rows of a command came to: the same as on the clean file,
// refused with the damage box, left unchanged by a command that wrote
// nothing, refused without the box or in part, not offered, data lost,
// and damages Check/Repair alone does not undo (which judge no command).
struct Counts {
  int rows = 0, same = 0, refused = 0, unchanged = 0, silent = 0, notOffered = 0, losses = 0,
      beyondRepair = 0;
  int open = 0;  // losses of a row named in kOpenLosses
};

class CommandWalkTest : public QObject {
  Q_OBJECT

 protected:
  // The damages of a command's row set: every one (the long walk), or a few.
  virtual bool Everything() const = 0;

  SampleFamilyApp run_;
  WalkBoxes boxes_;
  std::string clean_;
  std::map<unsigned, Found> found_;

  // The individuals of the situations by their given names, read on the
  // clean file: a family whose names the open distrusts shows them too.
  std::map<std::string, std::int32_t> rins_;

  // The family view placed as s has it; false when it cannot be.
  bool Place(const Situation& s) {
    if (!CurrentDatabase->IsOpen()) return false;
    CKorView2* view = run_.FamilyView();
    if (!view) {
      run_.app->ShowFamilyView();
      view = run_.FamilyView();
    }
    if (!view || !CurrentDatabase->IsOpen()) return false;
    const std::int32_t rin = rins_.count(s.given) ? rins_.at(s.given) : RinOf(s.given);
    if (rin <= 0) return false;
    run_.app->ShowInActiveView(rin);
    view->Model()->Click(s.pane, s.row);
    run_.app->UpdateCommandStates();
    QApplication::processEvents();
    return true;
  }

  bool StartOn(const std::string& bytes) {
    WriteAll(run_.path, bytes);
    boxes_.asked.clear();
    boxes_.NextAction();
    return run_.Start();
  }

  // Runs the command in its situation with its dialogs accepted; false when
  // it was not offered there.
  bool RunCommand(unsigned id, int situation, QStringList* windows = nullptr) {
    if (!Place(kSituations[situation])) return false;
    QAction* action = run_.app->GetMainFrame()->CommandAction(id);
    if (!action || !action->isEnabled()) return false;
    AcceptingHandler accept(FillFor(id));
    const QString file = FileFor(id, run_.dir);
    fw::ScopedFileDialogAnswerer answer([file](QFileDialog& dialog) {
      if (file.isEmpty()) return static_cast<QDialog&>(dialog).reject();
      dialog.selectFile(file);
      static_cast<QDialog&>(dialog).accept();
    });
    boxes_.NextAction();
    action->trigger();
    QApplication::processEvents();
    if (windows) *windows = accept.windows;
    return true;
  }

  // Every command of the frame, first run with the edit password set and
  // refused, which finds the first situation that offers each (and whether
  // it asks the password) with the file unchanged; their rules are read too.
  // Then each offered command runs alone on a copy of the clean family, and
  // what it changed in the folder tells whether it writes.
  void Discover() {
    QVERIFY(StartOn(clean_));
    const auto lock = [this] {
      run_.app->m_options.password = "Oak";
      run_.app->m_editGate = {};
      run_.app->m_editGate.decided = 1;
      run_.app->m_editGate.granted = 0;
    };
    lock();
    std::map<unsigned, QPointer<QAction>> commands = FrameCommandIds(*run_.app->GetMainFrame());
    QVERIFY(commands.size() > 40);
    for (const auto& command : commands) {
      const unsigned id = command.first;
      if (id == kIdAppExit) continue;  // it ends the program
      Found f;
      f.id = id;
      f.text = CommandName(id, command.second);
      CommandRule rule;
      if (FindCommandRule(id, rule) && Place(kSituations[0])) {
        // Every situation's context: a rule met in any of them on a
        // writable file and never on a read-only one.
        bool any = false, anyReadOnly = false;
        for (const Situation& s : kSituations) {
          if (!Place(s)) continue;
          CommandContext c = run_.app->CommandStateContext();
          c.readOnly = false;
          any |= IsRuleMet(rule, c);
          c.readOnly = true;
          anyReadOnly |= IsRuleMet(rule, c);
        }
        f.writableOnly = any && !anyReadOnly;
      }
      for (int s = 0; s < static_cast<int>(std::size(kSituations)); ++s) {
        if (!Place(kSituations[s])) break;
        QAction* action = run_.app->GetMainFrame()->CommandAction(id);
        if (!action || !action->isEnabled()) continue;
        const int refusals = boxes_.refusals;
        f.situation = s;
        RunCommand(id, s, &f.windows);
        f.asksGate = boxes_.refusals != refusals;
        break;
      }
      found_[id] = f;
      if (!CurrentDatabase->IsOpen() || !run_.FamilyView()) {
        // The file was closed or left: the discovery goes on in a new start.
        run_.Stop();
        QVERIFY(StartOn(clean_));
        lock();
      }
    }
    run_.Stop();
    FindWriters();
  }

  // The family file as the program leaves it when it opens bytes, shows the
  // situation and closes (it keeps the individual shown in the file), the
  // close time left out.
  std::string Alone(const std::string& bytes, int situation) {
    if (!StartOn(bytes)) return {};
    Place(kSituations[situation]);
    run_.Stop();
    return WithoutCloseTime(ReadAll(run_.path));
  }

  // Each offered command run on the clean family in a folder as it was
  // before: the files it changed, beside those the open, the view's move to
  // the command's situation and the close change.
  void FindWriters() {
    const QString folder = QFileInfo(QString::fromStdString(run_.path)).absolutePath();
    WriteAll(run_.path, clean_);
    const Files cleanFolder = FolderFiles(folder);
    const auto runAlone = [&](unsigned id, int situation) {
      if (!RestoreFolder(folder, cleanFolder) || !StartOn(clean_) ||
          !Place(kSituations[situation]))
        return false;
      if (id != 0) RunCommand(id, situation);
      run_.Stop();
      return true;
    };
    std::map<int, Files> opened;
    for (int s = 0; s < static_cast<int>(std::size(kSituations)); ++s) {
      QVERIFY(runAlone(0, s));
      opened[s] = FolderFiles(folder);
      // The same bytes each time (the clock is held), so that any other
      // byte is the command's.
      QVERIFY(runAlone(0, s));
      const QStringList unsteady = ChangedFiles(opened[s], FolderFiles(folder));
      QVERIFY2(unsteady.isEmpty(), qPrintable(unsteady.join(QStringLiteral(", "))));
    }
    for (auto& [id, f] : found_) {
      if (f.situation < 0) continue;
      QVERIFY2(runAlone(id, f.situation), qPrintable(f.text));
      f.written = ChangedFiles(opened[f.situation], FolderFiles(folder));
    }
    QVERIFY(RestoreFolder(folder, cleanFolder));
  }

  // The records after the command ran on bytes, the file closed and
  // repaired; offered tells whether the command ran, refused whether a box
  // named the damage and Check/Repair.
  Snapshot RunAndRepair(unsigned id, int situation, const std::string& bytes, bool& offered,
                        bool& refusalShown) {
    offered = false;
    refusalShown = false;
    if (!StartOn(bytes)) return {};
    // Id 0: the file only opened in the program and closed again.
    offered = id == 0 || RunCommand(id, situation);
    const std::string refusal = res::LoadString(res::kIdsChangeNotMadeDamagedChain);
    const std::string refusalKind = res::LoadString(res::kIdsChangeNotMadeDamaged);
    run_.Stop();
    raw_ = WithoutCloseTime(ReadAll(run_.path));
    for (const WalkBoxes::Asked& q : boxes_.asked)
      if (q.text == refusal || q.text == refusalKind) refusalShown = true;
    const std::string report = run_.dir.filePath(QStringLiteral("walk.rpt")).toStdString();
    if (RepairClosed(run_.path, report) < 0) return {};
    fields_ = FieldsOf(run_.path, &roots_);
    return RecordsOf(run_.path);
  }

  // The family file as the last RunAndRepair's run left it, before the
  // repair.
  std::string raw_;
  // The fields of the last RunAndRepair's file, and the roots of the clean
  // file they are told by.
  familyfields::Snapshot fields_;
  familyfields::RootSet roots_;

  // The lines of the field-by-field difference, those of noise left out.
  static std::vector<std::string> FieldDifferences(const familyfields::Snapshot& want,
                                                   const familyfields::Snapshot& got) {
    std::vector<std::string> lines;
    std::istringstream in(familyfields::Difference(want, got));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

  // The damages of the records a command in situation s aims at: the
  // individual shown (with his extension) and the view's current marriage.
  std::vector<Damage> DamagesFor(int situation) {
    std::vector<Damage> out;
    WriteAll(run_.path, clean_);
    if (DbOpen(run_.path, CFamilyDatabase::kCurrentFormat) != 1) return out;
    const Situation& s = kSituations[situation];
    const std::int32_t person = RinOf(s.given);
    std::vector<std::int32_t> marriages;
    DbGetRelationList(marriages, db::kRelMarriages, 4, person, 0);
    std::vector<std::pair<orv::RecordKind, std::int32_t>> targets = {
        {orv::RecordKind::Individual, person}, {orv::RecordKind::IndividualExt, person}};
    if (!marriages.empty()) targets.push_back({orv::RecordKind::Marriage, marriages.front()});
    for (const auto& [kind, record] : targets)
      for (const orv::LinkField& link : orv::DescriptionOf(kind).links) {
        const std::int32_t value = LinkValue(kind, record, link);
        if (value < 0) continue;
        const std::int32_t highest = CurrentDatabase->engine->Records().Highest(link.target);
        std::vector<std::pair<std::string, std::int32_t>> values = WalkValues(value, highest);
        // The short walk: each link set to 0 and to another record of its
        // kind.
        if (!Everything()) std::erase_if(values, [](const auto& v) {
            return v.first != "0" && v.first != "other";
          });
        for (const auto& [how, v] : values) out.push_back({kind, record, &link, v, how});
      }
    DbCloseCurrent();
    return out;
  }

 private slots:
  void initTestCase() {
    // The offscreen platform's note at every window shown would fill Qt
    // Test's budget of warnings and hide the walk's counts.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (type == QtWarningMsg && text.contains(QLatin1String("propagateSizeHints"))) return;
          if (previous) previous(type, context, text);
        });
    run_.Begin(boxes_);
    QCOMPARE(QString::fromStdString(run_.Prepare()), QString());
    QVERIFY(AddDuplicateSource(run_.path));
    boxes_.defaults = true;
    boxes_.confirm = true;
    // Save questions answered Yes: the user meant what the screen holds.
    boxes_.saveAnswer = plat::kIdYes;
    boxes_.nameAnswer = plat::kIdYes;
    clean_ = ReadAll(run_.path);
    // Every run stamps its records with the same second.
    plat::SetFixedTime(LocalTimeOf(2001, 7, 3, 9, 5));
    if (DbOpen(run_.path, CFamilyDatabase::kCurrentFormat) == 1) {
      roots_ = familyfields::Roots(*CurrentDatabase->engine);
      for (const Situation& s : kSituations) rins_[s.given] = RinOf(s.given);
      DbCloseCurrent();
    }
    Discover();
  }
  void cleanupTestCase() {
    run_.End();
    plat::SetFixedTime(0);
  }

  // Each command that writes is walked or named as not walkable with its
  // reason, and the commands that write are reported.
  void everyWritingCommandIsWalkedOrNamed() {
    QStringList walked, named, unnamed, ruleMisses, bytesOnly;
    for (const auto& [id, f] : found_) {
      // A command the rule keeps from a read-only file that no situation
      // offers cannot be run to tell.
      if (f.writableOnly && f.situation < 0 && !WhyNotWalked(id))
        unnamed << QStringLiteral("%1 (%2): never enabled").arg(f.text).arg(id);
      if (!f.Walked()) continue;
      if (f.Writes() && !f.writableOnly) ruleMisses << f.text;
      if (f.Writes() && !f.asksGate && !f.writableOnly) bytesOnly << f.text;
      const QString files =
          f.Writes() ? f.written.join(QStringLiteral(", ")) : QStringLiteral("nothing as answered");
      if (const char* why = WhyNotWalked(id))
        named << QStringLiteral("%1 (%2), writes %3: %4")
                     .arg(f.text)
                     .arg(id)
                     .arg(files)
                     .arg(QLatin1String(why));
      else if (f.situation >= 0)
        walked << QStringLiteral("%1 (%2) in %3, writes %4")
                      .arg(f.text)
                      .arg(id)
                      .arg(QLatin1String(kSituations[f.situation].name))
                      .arg(files);
    }
    QStringList others;
    for (const auto& [id, f] : found_)
      if (!f.Walked())
        others << QStringLiteral("%1 (%2) in %3: %4")
                      .arg(f.text)
                      .arg(id)
                      .arg(QLatin1String(f.situation < 0 ? "none" : kSituations[f.situation].name))
                      .arg(f.windows.join(QLatin1Char(',')));
    qInfo("not writing (%d):\n  %s", static_cast<int>(others.size()),
          qPrintable(others.join(QStringLiteral("\n  "))));
    qInfo("walked (%d):\n  %s", static_cast<int>(walked.size()),
          qPrintable(walked.join(QStringLiteral("\n  "))));
    qInfo("not walked (%d):\n  %s", static_cast<int>(named.size()),
          qPrintable(named.join(QStringLiteral("\n  "))));
    qInfo("writing commands the read-only rule does not tell: %s",
          qPrintable(ruleMisses.join(QStringLiteral(", "))));
    qInfo("writing by their bytes alone (no edit password asked, no read-only rule): %s",
          qPrintable(bytesOnly.join(QStringLiteral(", "))));
    QVERIFY(walked.size() >= 10);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    // Every command named as not walkable would be walked (else it is
    // taken out).
    for (const NotWalked& n : kNotWalked) {
      const auto f = found_.find(n.id);
      QVERIFY2(f != found_.end() && f->second.Walked(),
               qPrintable(CommandName(n.id) + QStringLiteral(" is named but not writing")));
    }
  }

 protected:
  // One row of a walk: a damage's name and the family file's bytes with it;
  // byRaw: the row is judged by its raw bytes too, beside its records.
  struct WalkRow {
    std::string name;
    std::string bytes;
    bool byRaw = false;
  };

  // Each writing command of this shard run on each of its rows, the file
  // repaired and compared with the command's run on the clean file: a row
  // is as that run, refused with the damage box and the file as before,
  // not offered, or (judged by raw bytes too) left unchanged by a command
  // that wrote nothing; anything else fails the walk (refused without a
  // box, written though refused, data lost).
  void WalkCommands(const std::function<std::vector<WalkRow>(const Found&)>& rowsFor) {
    QStringList losses, silent, table, beyond;
    std::set<const OpenLoss*> openSeen;
    Counts total;
    bool offered = false, shown = false;
    // The clean file as the program leaves it when it only opens and closes
    // it (it writes its default event types), repaired.
    const Snapshot opened = RunAndRepair(0, 0, clean_, offered, shown);
    QVERIFY(!opened.empty());
    const familyfields::Snapshot openedFields = fields_;
    QVERIFY(!openedFields.empty());
    // Each damage repaired with no command run: a damage Check/Repair alone
    // does not undo is told once and judges no command.
    std::map<std::string, bool> repairable;
    const Shard shard = ShardFromEnvironment();
    std::set<unsigned> walkedHere;
    std::set<std::string> rowsHere;
    // The file an open and close of each row alone leave, by row and
    // situation.
    std::map<std::pair<std::string, int>, std::string> alone;
    int walkedIndex = 0;
    for (const auto& [id, f] : found_) {
      if (!f.Walked() || WhyNotWalked(id) || f.situation < 0) continue;
      if (!shard.Takes(walkedIndex++)) continue;
      walkedHere.insert(id);
      const Snapshot cleanRun = RunAndRepair(id, f.situation, clean_, offered, shown);
      QVERIFY2(offered, qPrintable(f.text + " is not offered on the clean file"));
      const familyfields::Snapshot cleanRunFields = fields_;
      Noise noise;
      {
        const Snapshot again = RunAndRepair(id, f.situation, clean_, offered, shown);
        AddNoise(noise, cleanRun, again);
      }
      const bool changes = !Differences(opened, cleanRun, noise).empty();
      Counts c;
      for (const WalkRow& d : rowsFor(f)) {
        ++c.rows;
        rowsHere.insert(d.name);
        auto known = repairable.find(d.name);
        if (known == repairable.end()) {
          const Snapshot alone = RunAndRepair(0, 0, d.bytes, offered, shown);
          std::vector<std::string> lines = Differences(opened, alone, noise);
          for (std::string& line : FieldDifferences(openedFields, fields_))
            lines.push_back("field " + line);
          known = repairable.emplace(d.name, lines.empty()).first;
          if (!lines.empty())
            beyond << QString::fromStdString(d.name + ": " + lines.front()) +
                          (lines.size() > 1 ? QStringLiteral(" (and %1 more)").arg(lines.size() - 1)
                                            : QString());
        }
        if (!known->second) {
          ++c.beyondRepair;
          continue;
        }
        const Snapshot got = RunAndRepair(id, f.situation, d.bytes, offered, shown);
        const QString row = f.text + QStringLiteral(" / ") + QString::fromStdString(d.name);
        // A row is as a run when every byte of every record is, and every
        // field read through the record table is.
        std::vector<std::string> fromRun = Differences(cleanRun, got, noise);
        std::vector<std::string> fromFile = Differences(opened, got, noise);
        for (std::string& line : FieldDifferences(cleanRunFields, fields_))
          fromRun.push_back("field " + line);
        for (std::string& line : FieldDifferences(openedFields, fields_))
          fromFile.push_back("field " + line);
        const bool byRaw = d.byRaw;
        const auto unchanged = [&] {
          const std::string left = raw_;
          auto at = alone.find({d.name, f.situation});
          if (at == alone.end())
            at = alone.emplace(std::pair{d.name, f.situation}, Alone(d.bytes, f.situation)).first;
          return left == at->second;
        };
        if (byRaw && offered && unchanged()) {
          if (shown)
            ++c.refused;
          else
            ++c.unchanged;
        } else if (offered && fromRun.empty()) {
          ++c.same;
        } else if (fromFile.empty()) {
          if (!offered) {
            ++c.notOffered;
          } else if (shown && !byRaw) {
            ++c.refused;
          } else {
            ++c.silent;
            silent << row + (shown ? QStringLiteral(": written though refused")
                                   : QStringLiteral(": refused without a box"));
          }
        } else if (const OpenLoss* open = FindOpenLoss(id, d.name)) {
          ++c.open;
          openSeen.insert(open);
          qInfo("open fault: %s: %s", qPrintable(row), open->cause);
        } else {
          ++c.losses;
          const std::vector<std::string>& lines = offered ? fromRun : fromFile;
          for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
            qInfo("  %s: %s", qPrintable(row), lines[i].c_str());
          losses << row + (shown ? QStringLiteral(" (refused): ") : QStringLiteral(": ")) +
                        QString::fromStdString(lines.front()) +
                        (lines.size() > 1 ? QStringLiteral(" (and %1 more)").arg(lines.size() - 1)
                                          : QString());
        }
      }
      table << QStringLiteral("%1: rows %2, as clean %3, refused %4, unchanged %5, refused "
                              "silently or in part %6, not offered %7, losses %8 (open faults "
                              "%9), beyond Check/Repair %10%11")
                   .arg(f.text)
                   .arg(c.rows)
                   .arg(c.same)
                   .arg(c.refused)
                   .arg(c.unchanged)
                   .arg(c.silent)
                   .arg(c.notOffered)
                   .arg(c.losses + c.open)
                   .arg(c.open)
                   .arg(c.beyondRepair)
                   .arg(changes ? QString() : QStringLiteral(" (no change on the clean file)"));
      total.rows += c.rows;
      total.losses += c.losses;
      total.silent += c.silent;
    }
    qInfo("per command:\n  %s", qPrintable(table.join(QStringLiteral("\n  "))));
    qInfo("rows %d, losses %d, silent refusals %d", total.rows, total.losses, total.silent);
    qInfo("damages Check/Repair alone does not undo (%d):\n  %s", static_cast<int>(beyond.size()),
          qPrintable(beyond.join(QStringLiteral("\n  "))));
    QVERIFY(total.rows > 0);
    QVERIFY2(silent.isEmpty(), qPrintable("refused without a box or in part:\n" + silent.join('\n')));
    QVERIFY2(losses.isEmpty(), qPrintable("lost:\n" + losses.join('\n')));
    QStringList mended;
    for (const OpenLoss& loss : kOpenLosses)
      if (walkedHere.count(loss.id) && rowsHere.count(loss.damage) && !openSeen.count(&loss))
        mended << CommandName(loss.id) + QStringLiteral(" / ") + QString::fromStdString(loss.damage);
    QVERIFY2(mended.isEmpty(),
             qPrintable("no longer lost (take them out of the open faults): " + mended.join("; ")));
  }

  // The families the open distrusts: the first block of a kind with its type
  // byte set (the two string stores' and the individual extensions' to 0 in
  // the short walk, every kind's to each of four values in the whole one),
  // kept where the open asks its question (answered OK).
  std::vector<WalkRow> DistrustedFamilies() {
    std::vector<WalkRow> out;
    std::vector<std::pair<int, std::int64_t>> blocks;
    WriteAll(run_.path, clean_);
    if (DbOpen(run_.path, CFamilyDatabase::kCurrentFormat) != 1) return out;
    const auto& store = CurrentDatabase->engine->Blocks();
    for (int type = 1; type <= orv::kBlockMultimedia; ++type) {
      if (!Everything() && type != orv::kBlockNames && type != orv::kBlockOtherNames &&
          type != orv::kBlockIndividualExt)
        continue;
      for (int g = 0; g < store.GroupCount(); ++g)
        if (const orv::GroupIndex* group = store.Group(g); group && group->TypeCount(type) > 0) {
          blocks.push_back({type, orv::FirstBlockOffset(g) + group->Position(type, 0)});
          break;
        }
    }
    DbCloseCurrent();
    const std::vector<std::uint8_t> values =
        Everything() ? std::vector<std::uint8_t>{0, 72, 102, 255} : std::vector<std::uint8_t>{0};
    QStringList trusted;
    for (const auto& [type, at] : blocks)
      for (const std::uint8_t value : values) {
        const Distrust d{type, value};
        WalkRow row{d.Name(), clean_, true};
        row.bytes[static_cast<std::size_t>(at)] = static_cast<char>(value);
        if (row.bytes == clean_ || !StartOn(row.bytes)) continue;
        const bool asked = !boxes_.asked.empty();
        run_.Stop();
        if (asked)
          out.push_back(std::move(row));
        else
          trusted << QString::fromStdString(row.name);
      }
    QStringList names;
    for (const WalkRow& row : out) names << QString::fromStdString(row.name);
    qInfo("distrusted families: %s; opened without a question: %s",
          qPrintable(names.join(QStringLiteral(", "))), qPrintable(trusted.join(QStringLiteral(", "))));
    return out;
  }

 private slots:
  void damagedLinksLoseNothing() {
    WalkCommands([this](const Found& f) {
      std::vector<WalkRow> rows;
      for (const Damage& d : DamagesFor(f.situation)) {
        std::string bytes = Damaged(run_.path, clean_, d);
        if (!bytes.empty()) rows.push_back({d.Name(), std::move(bytes), false});
      }
      return rows;
    });
  }

  // Every walked command on each family the open distrusts.
  void distrustedFamiliesLoseNothing() {
    const std::vector<WalkRow> families = DistrustedFamilies();
    QVERIFY(!families.empty());
    WalkCommands([&families](const Found&) { return families; });
  }
};

}  // namespace cmdwalk
