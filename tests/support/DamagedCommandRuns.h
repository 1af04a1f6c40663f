// The main frame's commands run on a family file the way a user runs them
// (every dialog answered with its OK or default, a fill step first where a
// dialog needs input), and the pieces that judge what a run left: which
// commands change the family file, the link bytes of a record damaged one at
// a time, Check/Repair of the closed file, and every stored record compared
// byte for byte and field by field. Needs the sample family
// (SampleFamilyRun.h) and every screen library's commands.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandIds.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FamilyFields.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "ModalDriving.h"
#include "ORV3.h"
#include "RecordDescriptions.h"
#include "TestHelpers.h"
#include "WindowWalks.h"

namespace cmdwalk {

// Every command the main frame holds (its menus, toolbar, keys and the
// commands other windows post to it), by the id the frame gives its action.
inline std::map<unsigned, QPointer<QAction>> FrameCommandIds(CMainFrame& frame) {
  std::map<unsigned, QPointer<QAction>> out;
  for (QAction* action : frame.findChildren<QAction*>()) {
    const QVariant id = action->property("commandId");
    if (id.isValid() && frame.CommandAction(id.toUInt()) == action) out[id.toUInt()] = action;
  }
  return out;
}

// A step that fills a window a command opens before its OK is pressed: the
// input a user gives where OK alone does nothing.
using FillStep = std::function<void(QWidget* window)>;

// While it lives, every modal window that shows is filled (when a step is
// given) and closed with its OK or default button, as a user accepts it;
// the class of each window met is noted.
class AcceptingHandler : public ModalHandler {
 public:
  explicit AcceptingHandler(FillStep fill = {}) : fill_(std::move(fill)) {}
  QStringList windows;

 protected:
  void First(const QPointer<QWidget>& window) override {
    windows << QString::fromLatin1(window->metaObject()->className());
    if (fill_) fill_(window.data());
    if (window && window->isVisible()) CloseAs(window.data(), Closing::kOkButton);
  }

 private:
  FillStep fill_;
};

// Every stored record of every kind, by kind and number.
using Snapshot = std::map<std::pair<int, std::int32_t>, std::vector<std::uint8_t>>;

inline Snapshot EveryRecord(ORV3& engine) {
  Snapshot out;
  for (const orv::RecordKind kind : orv::kEveryRecordKind)
    for (std::int32_t r = 1; r <= engine.Records().Highest(kind); ++r) {
      std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
      if (engine.Records().LocateRecord(kind, r) >= 0 &&
          engine.Records().ReadRaw(kind, r, bytes.data()) == 1)
        out[{static_cast<int>(kind), r}] = std::move(bytes);
    }
  return out;
}

// The records of the closed family file at path (empty when it does not
// open).
inline Snapshot RecordsOf(const std::string& path) {
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1 || !CurrentDatabase->engine) {
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    return {};
  }
  Snapshot out = EveryRecord(*CurrentDatabase->engine);
  DbCloseCurrent();
  return out;
}

// Every field of every record of the closed family file at path, read
// through the record table, roots told by number where known holds them.
inline familyfields::Snapshot FieldsOf(const std::string& path,
                                       const familyfields::RootSet* known) {
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1 || !CurrentDatabase->engine) {
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    return {};
  }
  familyfields::Snapshot out = familyfields::Read(*CurrentDatabase->engine, known);
  DbCloseCurrent();
  return out;
}

// Bytes that differ between two runs of the same command on the same file
// (what a run may vary by itself): each record's differing offsets.
using Noise = std::map<std::pair<int, std::int32_t>, std::set<std::size_t>>;

inline void AddNoise(Noise& noise, const Snapshot& a, const Snapshot& b) {
  for (const auto& [key, bytes] : a) {
    const auto other = b.find(key);
    if (other == b.end()) continue;
    for (std::size_t i = 0; i < bytes.size() && i < other->second.size(); ++i)
      if (bytes[i] != other->second[i]) noise[key].insert(i);
  }
}

// The records that differ between the two (noise left out), one line each:
// "kind 0 record 5: +22 +23", "kind 3 record 9 is gone", "... is new".
inline std::vector<std::string> Differences(const Snapshot& want, const Snapshot& got,
                                            const Noise& noise = {}) {
  std::vector<std::string> lines;
  const auto name = [](const std::pair<int, std::int32_t>& key) {
    return std::string(orv::LayoutOf(static_cast<orv::RecordKind>(key.first)).name) + " " +
           std::to_string(key.second);
  };
  for (const auto& [key, bytes] : want) {
    const auto found = got.find(key);
    if (found == got.end()) {
      lines.push_back(name(key) + " is gone");
      continue;
    }
    const auto quiet = noise.find(key);
    std::ostringstream at;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] != found->second[i] && (quiet == noise.end() || !quiet->second.count(i)))
        at << " +" << i << " " << int{bytes[i]} << "->" << int{found->second[i]};
    if (!at.str().empty()) lines.push_back(name(key) + ":" + at.str());
  }
  for (const auto& [key, bytes] : got)
    if (!want.count(key)) lines.push_back(name(key) + " is new");
  return lines;
}

// Check/Repair of the closed family file at path, as File > Check/Repair
// runs it on a file no window holds; the problems it found (-1: it did not
// run).
inline long RepairClosed(const std::string& path, const std::string& reportPath) {
  CFamilyDatabase check;
  if (check.OpenForCheck(path, true) != 1) return -1;
  CFamilyDatabase* const saved = CurrentDatabase;
  CurrentDatabase = &check;
  long found = -1;
  {
    CDatabaseChecker checker(path, reportPath, check, 1);
    if (checker.Run() == 1) found = static_cast<long>(checker.ProblemCount());
    checker.Finish();
  }
  CurrentDatabase = saved;
  check.Close();
  return found;
}

// One damaged link: a link field of a record set to a value.
struct Damage {
  orv::RecordKind kind;
  std::int32_t record;
  const orv::LinkField* field;
  std::int32_t value;
  std::string how;  // "0", "other", "xor 5A", ...
  std::string Name() const {
    return std::string(orv::LayoutOf(kind).name) + " " + std::to_string(record) + " " +
           field->name + " " + how;
  }
};

// The walks' values for a link that holds value (the others of its kind run
// to highest): 0, another record of its kind, and one damaged low byte (XOR
// 0x5A, 0x74, 0x00, 0xFF, one up, one down); values equal to the link's own
// or to one given before are left out.
inline std::vector<std::pair<std::string, std::int32_t>> WalkValues(std::int32_t value,
                                                                    std::int32_t highest) {
  const auto low = [value](std::uint8_t byte) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) & ~0xFFu) | byte);
  };
  const std::uint8_t own = static_cast<std::uint8_t>(value & 0xFF);
  std::int32_t other = value + 1 <= highest ? value + 1 : value - 1;
  if (other < 1) other = highest > 1 ? 2 : 1;
  const std::pair<std::string, std::int32_t> all[] = {
      {"0", 0},
      {"other", other},
      {"xor 5A", low(static_cast<std::uint8_t>(own ^ 0x5A))},
      {"74", low(0x74)},
      {"00", low(0x00)},
      {"FF", low(0xFF)},
      {"+1", low(static_cast<std::uint8_t>(own + 1))},
      {"-1", low(static_cast<std::uint8_t>(own - 1))},
  };
  std::vector<std::pair<std::string, std::int32_t>> out;
  std::set<std::int32_t> seen{value};
  for (const auto& v : all)
    if (seen.insert(v.second).second) out.push_back(v);
  return out;
}

// The clean file (bytes) with the damage made; empty when the record is not
// in it.
inline std::string Damaged(const std::string& path, const std::string& clean, const Damage& d) {
  WriteAll(path, clean);
  std::int64_t at = -1;
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) == 1 && CurrentDatabase->engine)
    at = CurrentDatabase->engine->Records().LocateRecord(d.kind, d.record);
  if (CurrentDatabase->IsOpen()) DbCloseCurrent();
  WriteAll(path, clean);
  if (at < 0) return {};
  std::string out = clean;
  std::uint8_t bytes[4];
  orv::PutI32(bytes, d.value);
  out.replace(static_cast<std::size_t>(at + d.field->offset), 4,
              reinterpret_cast<const char*>(bytes), 4);
  return out;
}

// The value of a link field of a record of the open file (-1: not read).
inline std::int32_t LinkValue(orv::RecordKind kind, std::int32_t record, const orv::LinkField& f) {
  std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
  if (!CurrentDatabase->engine ||
      CurrentDatabase->engine->Records().ReadRaw(kind, record, bytes.data()) != 1)
    return -1;
  return orv::GetI32(bytes.data() + f.offset);
}

}  // namespace cmdwalk
