// One damaged byte in a small family (the sample family and an import with
// notes, citations, sources, repositories, user events and family links):
// the open, a check and at most two repairs leave a file that checks clean
// and opens without a box, every record as the family's export writes it
// and every list the screens show (event types, repositories, sources,
// names) as it was, but for the damaged record's own field or that one
// record, with each person's marriages and parent families and each
// family's children in their order, and what changed is told by the open or
// the check. A check never calls clean a file the open distrusts, nor a file
// whose records showed a box while they were read (every record is read
// before the check, and that read writes nothing); the repaired file's
// records read without a box; and the open refuses no file whose family
// mark is intact.
//
// Each open takes its boxes at their default, as Return does: a Cancel at
// the question whether to go on with a damaged file leaves it for
// Check/Repair, which opens it on its own; only a file that neither open
// takes counts as refused.
//
// Each byte gets its bits changed by 0x5A and the value 0x74. The default
// run takes the byte roles that tables of single records miss, in every
// record of their kind, and the whole header, in shards that run side by
// side; the header's and the DBMap's counts also get 0, 0xFF and one less
// and one more. The walk over every byte of the file (label bytewalk, in
// shards) gives every byte those values too, every type byte every kind and
// every text an empty first letter, over this family and over a second one
// with what the first lacks (see SecondImport; some of its individuals have
// no creation stamp, which each open gives them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CustomEventTable.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "GedcomExporter.h"
#include "GedcomImporter.h"
#include "GedcomOutput.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "ORV3.h"
#include "RecordDescriptions.h"
#include "RecordMaps.h"
#include "Records.h"
#include "RepositoryRecord.h"
#include "SampleBuilder.h"
#include "SampleDescription.h"
#include "SecondFamily.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringStore.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "ThirdFamily.h"
#include "TwoGroupFamily.h"

using orv::RecordKind;

namespace {

// 24 people in three generations and 8 families, with notes (one of them
// long enough for several note blocks), citations of two sources in two
// repositories, and user events of several types on people and families.
std::string SmallImport() {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  g += "0 @R1@ REPO\n1 NAME County Archive\n0 @R2@ REPO\n1 NAME Diocese Library\n";
  for (int s = 1; s <= 2; ++s)
    g += "0 @S" + std::to_string(s) + "@ SOUR\n1 TITL Church book " + std::to_string(s) +
         "\n1 AUTH Clerk " + std::to_string(s) + "\n1 REPO @R" + std::to_string(s) + "@\n";
  std::string longNote = "A long account of the farm";
  for (int i = 0; longNote.size() < 1800; ++i)
    longNote += ", and of the year " + std::to_string(1800 + i) + " when the harvest failed";
  const auto familyOf = [](int person) { return person > 8 ? (person - 9) / 4 + 1 : 0; };
  for (int i = 1; i <= 24; ++i) {
    const std::string n = std::to_string(i);
    g += "0 @I" + n + "@ INDI\n1 NAME Sven" + n + " /Moberg" + std::to_string(i % 5) + "/\n";
    g += std::string("1 SEX ") + (i % 2 ? "M" : "F") + "\n";
    g += "1 BIRT\n2 DATE " + std::to_string(1 + i % 28) + " JUN " + std::to_string(1840 + i) +
         "\n2 PLAC Kalmar, Sweden\n";
    if (i % 3 == 0) g += "2 SOUR @S" + std::to_string(1 + i % 2) + "@\n3 PAGE f. " + n + "\n";
    if (i % 2 == 0) g += "1 RESI\n2 DATE 1880\n2 PLAC Vimmerby\n";
    // (One date is a text only.)
    if (i % 4 == 1)
      g +=
          std::string("1 OCCU Farmer\n2 DATE ") + (i == 5 ? "the year of the fire" : "1875") + "\n";
    if (i % 5 == 0)
      g += "1 IMMI\n2 DATE 1890\n2 PLAC Minnesota\n2 SOUR @S1@\n3 PAGE l. " + n + "\n";
    if (i % 3 == 1) g += "1 NOTE Notes of person " + n + ", a crofter.\n";
    if (i == 7) g += "1 NOTE " + longNote + "\n";
    if (i <= 16) g += "1 FAMS @F" + std::to_string((i + 1) / 2) + "@\n";
    if (familyOf(i) > 0) g += "1 FAMC @F" + std::to_string(familyOf(i)) + "@\n";
  }
  for (int f = 1; f <= 8; ++f) {
    const std::string n = std::to_string(f);
    g += "0 @F" + n + "@ FAM\n1 HUSB @I" + std::to_string(2 * f - 1) + "@\n1 WIFE @I" +
         std::to_string(2 * f) + "@\n";
    if (f <= 4)
      for (int c = 0; c < 4; ++c) g += "1 CHIL @I" + std::to_string(9 + 4 * (f - 1) + c) + "@\n";
    g += "1 MARR\n2 DATE " + std::to_string(1860 + f) + "\n2 PLAC Vimmerby\n";
    if (f % 2 == 0) g += "2 SOUR @S2@\n3 PAGE Marriages " + n + "\n";
    if (f % 3 == 0) g += "1 DIV\n2 DATE 1899\n";
    if (f % 3 == 1) g += "1 NOTE Family " + n + " moved to town.\n";
  }
  return g + "0 TRLR\n";
}

// The record whose liveness an extension's fields follow (its own kind
// otherwise).
RecordKind OwnerOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::IndividualExt:
      return RecordKind::Individual;
    case RecordKind::SourceExt:
      return RecordKind::Source;
    default:
      return kind;
  }
}

// The walk's role of an owner's picture link, by the kind that keeps it.
std::string PictureLinkRole(RecordKind kind) {
  switch (kind) {
    case RecordKind::IndividualExt:
      return "an individual's picture link";
    case RecordKind::Marriage:
      return "a marriage's picture link";
    case RecordKind::Citation:
      return "a citation's picture link";
    case RecordKind::SourceExt:
      return "a source's picture link";
    default:
      return "a picture link of record kind " + std::to_string(static_cast<int>(kind));
  }
}

// Values a byte takes besides its two damages where a count or number is
// lowered or raised by little or by all: 0, 0xFF, one less, one more.
std::vector<std::uint8_t> WideValues(std::uint8_t was) {
  return {0, 0xFF, static_cast<std::uint8_t>(was - 1), static_cast<std::uint8_t>(was + 1)};
}

struct BigDrive : gedcom::GedcomDrive {
  bool IsRemovable(const std::string&) override { return false; }
  std::uint64_t FreeBytes(const std::string&) override { return 1u << 30; }
};

// Every individual the export meets, whatever the file's walks answer.
struct EveryoneFilter : gedcom::ExportFilterSet {
  bool Contains(std::int32_t) const override { return true; }
};

// What the family shows: per record of its export (by its cross-reference)
// and per list (by its name), the parts as sorted texts: a record's parts
// are its level-1 structures, a list's its entries each with the one before.
using View = std::map<std::string, std::multiset<std::string>>;

// The parts of two views that differ for a key: the larger of the parts
// only one side has.
std::size_t Differing(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::vector<std::string> onlyA, onlyB;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
  return std::max(onlyA.size(), onlyB.size());
}

// A list as records: each entry by its number (key "list #n", its text the
// one part), and its order as the one part of "list order".
void AddList(View& view, const std::string& name,
             const std::vector<std::pair<std::int32_t, std::string>>& entries) {
  std::string order;
  for (const auto& [n, text] : entries) {
    view[name + " #" + std::to_string(n)].insert(text);
    order += " " + std::to_string(n);
  }
  view[name + " order"].insert(order);
}

// Where a byte lies and what may change when it is damaged: per key the
// number of parts that may differ (kAny: the record may change or go).
constexpr int kAny = 1 << 20;
struct Region {
  std::string what;  // the role of the bytes, for the walk's figures
  std::map<std::string, int> budget;
  std::size_t from = 0;  // where in its record the bytes start
  // Per key, a text only the damaged record's own part holds: for such a
  // key only that one part may differ (go, or read otherwise), whatever
  // the budget says of the key's other parts.
  std::map<std::string, std::string> ownPart;
};

// The export's cross-reference of a record: I, F, S, or R (written REPO).
std::string Xref(char kind, std::int32_t n) {
  return "@" + (kind == 'R' ? std::string("REPO") : std::string(1, kind)) + std::to_string(n) + "@";
}

// The pictures of citation n, which no exported record holds.
std::string CitationKey(std::int32_t n) { return "citation pictures #" + std::to_string(n); }

// Every kind a block may be: free, the first block of a group, the DBMap,
// the two string stores and each kind of record the descriptions name.
std::vector<int> BlockKinds() {
  std::set<int> kinds{0, orv::kBlockFirst, orv::kBlockDBMap, orv::kBlockNames,
                      orv::kBlockOtherNames};
  for (const orv::RecordDescription& description : orv::EveryDescription())
    kinds.insert(orv::LayoutOf(description.kind).blockType);
  return {kinds.begin(), kinds.end()};
}

class ByteWalk {
 public:
  // Builds the family once per process: the sample family from the build's
  // description, opened as the program does, and the small import.
  static std::unique_ptr<ByteWalk>& Family() {
    static std::unique_ptr<ByteWalk> walk;
    return walk;
  }
  // Which family: 0 the first, 1 the second (see SecondImport), 2 the third
  // (see ThirdFamily.h), kTwoGroups one of two block groups (see
  // TwoGroupFamily.h).
  static constexpr int kTwoGroups = 3;
  static void Make(int fixture = 0) {
    Family() = std::make_unique<ByteWalk>();
    Family()->fixture_ = fixture;
    if (fixture == 1)
      Family()->BuildSecond();
    else if (fixture == 2)
      Family()->BuildThird();
    else if (fixture == kTwoGroups)
      Family()->BuildTwoGroups();
    else
      Family()->Build();
    if (::testing::Test::HasFatalFailure()) Family().reset();
  }

  // The records the four edits made (0 for one not made).
  struct Made {
    std::int32_t individual = 0, marriage = 0, source = 0;
    bool note = false;
    bool Whole() const { return Mask() == kAllEdits; }
    // Which were made: 1 the individual, 2 the spouse link, 4 the source,
    // 8 the note.
    int Mask() const {
      return (individual > 0 ? 1 : 0) | (marriage > 0 ? 2 : 0) | (source > 0 ? 4 : 0) |
             (note ? 8 : 0);
    }
  };
  static constexpr int kAllEdits = 15;
  // A user's ordinary edits on the open family: a new individual, a spouse
  // link between him and individual 2, a new source and a note on
  // individual 1.
  // mask: the edits to make (see Made::Mask).
  static Made FourEdits(int mask = kAllEdits) {
    Made made;
    CIndividualRecord person;
    person.surname = "Probe";
    person.givenNames[0] = "Newcomer";
    person.sex = 'M';
    if (mask & 1) made.individual = std::max(DbAddRecord(db::kIndividual, 0, &person), 0);
    if ((mask & 2) && made.individual > 0)
      made.marriage = std::max(DbSetRelation(made.individual, 2, db::kRelHusband, 0), 0);
    CSourceRecord source;
    source.title = "Parish book, after the damage";
    if (mask & 4) made.source = std::max(DbAddRecord(db::kSource, 0, &source), 0);
    if (mask & 8) made.note = DbSetNotes(1, "Written after the damage.", 0, 0, db::kIndividual) > 0;
    return made;
  }
  // The family as opened with the edits of mask made, and their numbers;
  // made once per mask on the family file (which holds it afterwards).
  const std::pair<Made, View>& EditedFor(int mask) {
    const auto known = edited_.find(mask);
    if (known != edited_.end()) return known->second;
    DbCloseCurrent();
    WriteAll(file_, opened_);
    auto& edited = edited_[mask];
    if (DbOpen(file_, CFamilyDatabase::kCurrentFormat) != 1) {
      ADD_FAILURE() << "the family does not open for its edits";
      return edited;
    }
    edited.first = FourEdits(mask);
    EXPECT_EQ(edited.first.Mask(), mask);
    EXPECT_EQ(Check(0), 0u) << report_;
    edited.second = WithoutEditTimes(Look(), edited.first);
    DbCloseCurrent();
    return edited;
  }
  // The view with the edits' records under the numbers they got in the
  // edited family: cross-references, list entries and list orders.
  static View Renumbered(const View& view, const Made& made, const Made& as) {
    std::map<std::string, std::string> xrefs, numbers[2];
    const auto pair = [&](char x, std::int32_t from, std::int32_t to, int list) {
      if (from <= 0 || from == to) return;
      xrefs["@" + std::string(1, x) + std::to_string(from) + "@"] =
          "@" + std::string(1, x) + std::to_string(to) + "@";
      if (list >= 0) numbers[list][std::to_string(from)] = std::to_string(to);
    };
    pair('I', made.individual, as.individual, 0);
    pair('F', made.marriage, as.marriage, -1);
    pair('S', made.source, as.source, 1);
    if (xrefs.empty()) return view;
    // Each "@X<n>@" replaced in one pass, so that numbers may trade places.
    const auto swapped = [&](const std::string& text) {
      std::string out;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('@', at);
        const std::size_t close = open == std::string::npos ? open : text.find('@', open + 1);
        if (close == std::string::npos) {
          out += text.substr(at);
          break;
        }
        const std::string xref = text.substr(open, close - open + 1);
        const auto to = xrefs.find(xref);
        out += text.substr(at, open - at) + (to == xrefs.end() ? xref : to->second);
        at = close + 1;
      }
      return out;
    };
    View out;
    for (const auto& [key, parts] : view) {
      std::string newKey = swapped(key);
      int list = key.rfind("names ", 0) == 0 ? 0 : key.rfind("sources ", 0) == 0 ? 1 : -1;
      std::multiset<std::string> newParts;
      if (list >= 0 && key.find(" #") != std::string::npos) {
        const std::size_t hash = key.find(" #");
        const auto to = numbers[list].find(key.substr(hash + 2));
        if (to != numbers[list].end()) newKey = key.substr(0, hash + 2) + to->second;
        newParts = parts;
      } else if (list >= 0 && key.size() > 6 && key.substr(key.size() - 6) == " order") {
        for (const std::string& part : parts) {
          std::string order;
          std::istringstream in(part);
          for (std::string n; in >> n;) {
            const auto to = numbers[list].find(n);
            order += " " + (to == numbers[list].end() ? n : to->second);
          }
          newParts.insert(order);
        }
      } else {
        for (const std::string& part : parts) newParts.insert(swapped(part));
      }
      out[newKey] = std::move(newParts);
    }
    return out;
  }

  // The records the edits change carry the time of the edit ("1 CHAN"),
  // which differs from run to run: the part is kept without it.
  static View WithoutEditTimes(View view, const Made& as) {
    for (const std::string& key : {Xref('I', as.individual), Xref('F', as.marriage),
                                   Xref('S', as.source), Xref('I', 1), Xref('I', 2)}) {
      const auto found = view.find(key);
      if (found == view.end()) continue;
      std::multiset<std::string> parts;
      for (const std::string& part : found->second)
        parts.insert(part.rfind("1 CHAN", 0) == 0 ? std::string("1 CHAN") : part);
      found->second = std::move(parts);
    }
    return view;
  }

  struct Outcome {
    bool loss = false;                // a record or list changed beyond the damaged one's own field
    bool untold = false;              // a change that neither the open nor the check told
    bool cleanButDistrusted = false;  // "No problems were found." over a box of the open
    bool notConverged = false;        // problems after two repairs, or a box at the next open
    bool refused = false;             // the open refused the damaged file (not a family file)
    bool repairedRefused = false;     // the open refused the repaired file
    bool readBoxClean = false;        // a box while records were read, and the check found nothing
    bool readBoxRepaired = false;     // a box while the repaired file's records were read
    bool readWrote = false;           // reading the records changed the file
    bool cancelled = false;           // the open's question taken at its default, Cancel
    bool oneByteAway = false;         // a record changed by a repair one byte from the damaged file
    bool editRefused = false;         // one of the four edits after the open was not made
    std::string detail;
  };

  // goOn: the user's next step after the open, the four edits (see
  // FourEdits), before the check; a Cancel at the open's question is
  // followed by Check/Repair of the closed file and the open again. The
  // edited family is then measured by the clean one with the same edits.
  Outcome Run(std::size_t at, std::uint8_t byte, bool goOn = false) {
    Outcome out;
    std::string damaged = clean_;
    damaged[at] = static_cast<char>(byte);
    DbCloseCurrent();
    WriteAll(file_, damaged);
    boxes_.Clear();
    bool toldBefore = false;  // Check/Repair of the closed file told what it found
    if (DbOpen(file_, CFamilyDatabase::kCurrentFormat) != 1) {
      if (!AskedToGoOn()) {
        out.refused = true;
        out.detail = "the open refused the file";
        return out;
      }
      // The user's answer, the box's default: the file is left as it was,
      // and Check/Repair opens it on its own.
      out.cancelled = true;
      if (ReadAll(file_) != damaged) {
        out.loss = true;
        out.detail = "\nthe Cancel at the open's box changed the file";
      }
      if (CurrentDatabase->OpenForCheck(file_, true) != 1) {
        out.refused = true;
        out.detail += "\nCheck/Repair refused the file left by the Cancel";
        return out;
      }
      if (goOn) {
        if (Check(0) == 0) {
          out.cleanButDistrusted = true;
          out.detail += "\nthe open's question, but the check of the closed file found nothing";
        }
        toldBefore = true;
        for (int n = 0; n < 2 && Check(0) > 0; ++n) Check(1);
        DbCloseCurrent();
        boxes_.Clear();
        if (DbOpen(file_, CFamilyDatabase::kCurrentFormat) != 1 || !boxes_.Calls().empty()) {
          out.notConverged = true;
          out.detail +=
              "\nthe file repaired closed opens with: " +
              (boxes_.Calls().empty() ? std::string("a refusal") : boxes_.Calls().back().text);
          return out;
        }
      }
    }
    const bool openTold = !boxes_.Calls().empty();
    // Every record read as the screens read it, before the check: a box it
    // raises is damage the check must see, and a read writes nothing.
    const std::size_t openBoxes = boxes_.Calls().size();
    const std::string opened = ReadAll(file_);
    (void)Look();
    const std::string read = ReadAll(file_);
    if (read != opened) {
      out.readWrote = true;
      std::size_t at = 0;
      while (at < std::min(read.size(), opened.size()) && read[at] == opened[at]) ++at;
      out.detail += "\nreading the records changed the file from byte " + std::to_string(at) +
                    " (" + RegionAt(at).what + "; " + std::to_string(opened.size()) +
                    " bytes, now " + std::to_string(read.size()) + ")";
    }
    const std::string readBox =
        boxes_.Calls().size() > openBoxes ? boxes_.Calls()[openBoxes].text : std::string();
    Made made;
    if (goOn) {
      const std::size_t editBoxes = boxes_.Calls().size();
      made = FourEdits();
      // An edit refused with a box (the write would go through a damaged
      // part) is told; the family is then measured by the clean one with
      // the edits that were made.
      if (!made.Whole() && boxes_.Calls().size() == editBoxes) {
        out.editRefused = true;
        out.detail += "\nan edit was refused without a word";
      }
    }
    if (goOn)
      for (const auto& call : boxes_.Calls())
        out.detail += "\nbefore the check: " + call.text.substr(0, 160);
    const unsigned long found = Check(0);
    // (After the edits, the open's own mends that it told of are written:
    // the walk without them judges the open against the check.)
    if (openTold && found == 0 && !goOn) {
      out.cleanButDistrusted = true;
      out.detail =
          "the open told: " + boxes_.Calls().front().text + "\nbut the check found nothing";
    }
    if (!readBox.empty() && found == 0) {
      out.readBoxClean = true;
      out.detail += "\nwhile records were read: " + readBox + "\nbut the check found nothing";
    }
    unsigned long left = found;
    std::string repairs;
    for (int n = 0; n < 2 && left > 0; ++n) {
      Check(1);
      repairs += report_;
      left = Check(0);
    }
    if (left > 0) {
      out.notConverged = true;
      out.detail += "\nafter two repairs: " + report_ + "\nrepairs: " + repairs;
    }
    DbCloseCurrent();
    // The repair gave back the family's own bytes: nothing changed.
    const std::string repaired = ReadAll(file_);
    if (!goOn && (repaired == clean_ || repaired == opened_)) return out;
    boxes_.Clear();
    if (DbOpen(file_, CFamilyDatabase::kCurrentFormat) != 1) {
      if (AskedToGoOn()) {
        out.notConverged = true;
        out.detail += "\nthe repaired file opens with: " + boxes_.Calls().back().text;
      } else {
        out.repairedRefused = true;
        out.detail += "\nthe repaired file is refused";
      }
      return out;
    }
    if (!boxes_.Calls().empty()) {
      out.notConverged = true;
      out.detail += "\nthe repaired file opens with: " + boxes_.Calls().front().text;
    }
    const std::size_t reopenBoxes = boxes_.Calls().size();
    const View looked = Look();
    if (boxes_.Calls().size() > reopenBoxes) {
      out.readBoxRepaired = true;
      out.detail +=
          "\nwhile the repaired file's records were read: " + boxes_.Calls()[reopenBoxes].text;
    }
    // With the edits, their records are measured by the clean family's with
    // the same edits, whatever numbers they got.
    const std::pair<Made, View>* edited = goOn ? &EditedFor(made.Mask()) : nullptr;
    const View after =
        edited ? WithoutEditTimes(Renumbered(looked, made, edited->first), edited->first) : looked;
    const View& expected = edited ? edited->second : view_;
    const std::map<std::string, int>& budget = RegionAt(at).budget;
    bool gone = false;  // a record, or a part of one, is no longer there
    std::set<std::string> keys;
    for (const auto& [key, parts] : expected) keys.insert(key);
    for (const auto& [key, parts] : after) keys.insert(key);
    for (const std::string& key : keys) {
      const auto before = expected.find(key);
      const auto now = after.find(key);
      const std::multiset<std::string> none;
      std::multiset<std::string> was = before == expected.end() ? none : before->second;
      std::multiset<std::string> is = now == after.end() ? none : now->second;
      const std::size_t orderAt = key.find(" order");
      // A record's order of links: the links to records that may change keep
      // their order, unless the record itself may change whole.
      if (orderAt != std::string::npos && key[0] == '@') {
        const auto own = budget.find(key.substr(0, orderAt));
        if (own != budget.end() && own->second == kAny) continue;
        const auto fixedLinks = [&](std::multiset<std::string>& parts) {
          std::string kept;
          for (const std::string& part : parts)
            for (std::size_t at = 0; at < part.size();) {
              // " TAG @X@" by " TAG @X@".
              const std::size_t xref = part.find(' ', at + 1);
              if (xref == std::string::npos) break;
              const std::size_t end = std::min(part.find(' ', xref + 1), part.size());
              if (!budget.count(part.substr(xref + 1, end - xref - 1)))
                kept += part.substr(at, end - at);
              at = end;
            }
          parts = {kept};
        };
        fixedLinks(was);
        fixedLinks(is);
        if (Differing(was, is) == 0) continue;
        out.loss = true;
        out.detail += "\n" + key + " changed";
        if (!was.empty() && !is.empty())
          out.detail += ":\n  was:" + *was.begin() + "\n  is:" + *is.begin();
        continue;
      }
      if (orderAt != std::string::npos) {
        // The order of the entries that may not change.
        const std::string list = key.substr(0, orderAt);
        const auto fixedOnly = [&](std::multiset<std::string>& parts) {
          std::string kept;
          for (const std::string& part : parts)
            for (std::size_t at = 0; at < part.size();) {
              const std::size_t end = std::min(part.find(' ', at + 1), part.size());
              const std::string n = part.substr(at + 1, end - at - 1);
              if (!budget.count(list + " #" + n)) kept += " " + n;
              at = end;
            }
          parts = {kept};
        };
        fixedOnly(was);
        fixedOnly(is);
      }
      const std::size_t differing = Differing(was, is);
      if (differing == 0) continue;
      // A one-line part of the damaged record's own (a text, a status or a
      // link, not a note) that went is that field emptied: a legal value,
      // as any other the field may be read as.
      const auto ownFieldEmptied = [&] {
        const auto own = budget.find(key);
        if (own == budget.end() || own->second != kAny || now == after.end() ||
            before == expected.end())
          return false;
        std::vector<std::string> lost;
        std::set_difference(before->second.begin(), before->second.end(), now->second.begin(),
                            now->second.end(), std::back_inserter(lost));
        return std::all_of(lost.begin(), lost.end(), [](const std::string& part) {
          return part.find('\n') == std::string::npos && part.rfind("1 NOTE", 0) != 0;
        });
      };
      if ((now == after.end() ||
           (before != expected.end() && now->second.size() < before->second.size())) &&
          !ownFieldEmptied()) {
        gone = true;
        out.detail += "\n" + key + (now == after.end() ? " went" : " lost a part");
        // Which part (its first line: tag and value), so that rows group.
        if (now != after.end()) {
          std::vector<std::string> lost;
          std::set_difference(before->second.begin(), before->second.end(), now->second.begin(),
                              now->second.end(), std::back_inserter(lost));
          for (std::size_t i = 0; i < lost.size() && i < 2; ++i)
            out.detail += "\n  lost: " + lost[i].substr(0, lost[i].find('\n')).substr(0, 80);
        }
      }
      const auto allowed = budget.find(key);
      const auto& ownParts = RegionAt(at).ownPart;
      if (const auto own = ownParts.find(key); own != ownParts.end()) {
        std::vector<std::string> lost, gained;
        std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(lost));
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(),
                            std::back_inserter(gained));
        if (lost.size() <= 1 && gained.size() <= lost.size() &&
            (lost.empty() || lost.front().find(own->second) != std::string::npos))
          continue;
      } else if (allowed != budget.end() && static_cast<int>(differing) <= allowed->second) {
        continue;
      }
      out.loss = true;
      out.detail += "\n" + key + ": " + std::to_string(differing) + " parts differ";
      if (before != expected.end() && now != after.end()) {
        std::vector<std::string> lost;
        std::set_difference(before->second.begin(), before->second.end(), now->second.begin(),
                            now->second.end(), std::back_inserter(lost));
        for (std::size_t i = 0; i < lost.size() && i < 3; ++i) out.detail += "\n  was: " + lost[i];
        std::vector<std::string> gained;
        std::set_difference(now->second.begin(), now->second.end(), before->second.begin(),
                            before->second.end(), std::back_inserter(gained));
        for (std::size_t i = 0; i < gained.size() && i < 3; ++i)
          out.detail += "\n  is: " + gained[i];
      }
    }
    // A text changed in the damaged record's own field may read as any
    // other; a record or part that went is told.
    if (gone && !openTold && !toldBefore && found == 0) {
      out.untold = true;
      out.detail += "\na record or part of one went and neither the open nor the check told";
    }
    // A repair that changed one byte of the records, to a file that opens
    // and checks clean, made the damaged file one byte's damage of the
    // repaired one as much as of the family's: nothing in the file tells
    // which of the two the user had (a marriage's empty side given a
    // husband, or the husband's chain that lost its last marriage), and the
    // repair took the other. The room after the header holds the journal
    // that each change writes.
    if (out.loss && repaired.size() == damaged.size()) {
      std::size_t differing = 0;
      for (std::size_t i = orv::kMirrorOffset; i < repaired.size() && differing < 2; ++i)
        differing += repaired[i] != damaged[i];
      if (differing == 1 &&
          repaired.compare(0, orv::kHeaderSize, damaged, 0, orv::kHeaderSize) == 0) {
        out.loss = false;
        out.oneByteAway = true;
      }
    }
    if (out.loss || out.notConverged || out.readBoxRepaired) out.detail += "\nrepairs:\n" + repairs;
    DbCloseCurrent();
    return out;
  }

  // Whether the open that failed ended at its question whether to go on
  // with a damaged file, answered by its default, Cancel.
  bool AskedToGoOn() const {
    if (boxes_.Calls().empty()) return false;
    const std::string& text = boxes_.Calls().back().text;
    return text == res::LoadString(res::kIdsHeldCountsText) ||
           text == res::LoadString(res::kIdsDoubtfulJournalText);
  }

  // The record or entry a byte belongs to, else the part of the file.
  const Region& RegionAt(std::size_t at) const {
    static const Region none{"beyond the blocks", {}, 0, {}};
    for (const auto* map : {&regions_, &areas_}) {
      const auto found = map->upper_bound(at);
      if (found == map->begin()) continue;
      const auto& [begin, span] = *std::prev(found);
      if (at < begin + span.first) return span.second;
    }
    return none;
  }
  // Where in its record or entry a byte lies (its offset from the start).
  std::size_t OffsetInRegion(std::size_t at) const {
    for (const auto* map : {&regions_, &areas_}) {
      const auto found = map->upper_bound(at);
      if (found == map->begin()) continue;
      if (at < std::prev(found)->first + std::prev(found)->second.first)
        return at - std::prev(found)->first + std::prev(found)->second.second.from;
    }
    return at;
  }
  // The roles the default run damages: file offsets and what they are.
  const std::vector<std::pair<std::size_t, std::string>>& Roles() const { return roles_; }
  // Values a role's byte is set to besides the two damages of every byte.
  std::vector<std::uint8_t> RoleValues(std::size_t at) const {
    const auto found = roleValues_.find(at);
    return found == roleValues_.end() ? std::vector<std::uint8_t>{} : found->second;
  }
  // Type bytes set to another kind in use, each with its kind.
  const std::vector<std::pair<std::size_t, std::uint8_t>>& KindRows() const { return kindRows_; }
  // Values the walk over every byte gives a byte besides the wide ones.
  std::vector<std::uint8_t> WholeValues(std::size_t at) const {
    const auto found = wholeValues_.find(at);
    return found == wholeValues_.end() ? std::vector<std::uint8_t>{} : found->second;
  }
  const std::string& Clean() const { return clean_; }

  ByteWalk() = default;
  ~ByteWalk() {
    DbCloseCurrent();
    FreeCustomEventTable();
  }

 private:
  void Build() {
    LoadCustomEventTable();
    std::vector<std::string> errors;
    const sample::Description description =
        sample::ParseDescription(ReadAll(KORVANE_SAMPLE_DESCRIPTION), errors);
    ASSERT_TRUE(errors.empty());
    sample::BuildCounts counts;
    std::string error;
    ASSERT_TRUE(sample::BuildFamilyFile(description, file_, counts, error)) << error;
    ASSERT_EQ(DbOpen(file_, CFamilyDatabase::kCurrentFormat), 1);
    Import(SmallImport());
    ASSERT_EQ(DbCloseCurrent(), 1);
    Settle();
  }

  void Import(const std::string& text) {
    const std::string gedcom = dir_.File("small.ged");
    WriteAll(gedcom, text);
    DbBeginBatch();
    gedcom::CGedcomImporter importer(gedcom, dir_.File("small.lst"), {}, nullptr);
    ASSERT_EQ(importer.Import(), 1);
    ASSERT_EQ(DbEndBatch(), 1);
  }

  // The second family (SecondFamily.h).
  void BuildSecond() {
    LoadCustomEventTable();
    BuildSecondFamily(file_, dir_.File("second.ged"));
    if (::testing::Test::HasFatalFailure()) return;
    Settle();
  }

  // The third family (ThirdFamily.h).
  void BuildThird() {
    LoadCustomEventTable();
    BuildThirdFamily(file_, dir_.File("third.ged"));
    if (::testing::Test::HasFatalFailure()) return;
    Settle();
  }

  // A family of two block groups (TwoGroupFamily.h).
  void BuildTwoGroups() {
    LoadCustomEventTable();
    std::int32_t later = 0;
    ASSERT_TRUE(two_groups::Build(file_, later));
    Settle();
  }

  // The built family is the clean one the damage is measured by.
  // A family with individuals without a stamp is stamped by its first open:
  // what the open makes of it (opened_) is then the family at every open.
  void Settle() {
    clean_ = ReadAll(file_);
    ASSERT_EQ(DbOpen(file_, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_TRUE(boxes_.Calls().empty());
    opened_ = ReadAll(file_);
    ASSERT_EQ(Check(0), 0u) << report_;
    view_ = Look();
    MapRegions();
    ASSERT_EQ(DbCloseCurrent(), 1);
    ASSERT_EQ(ReadAll(file_), opened_);
    ASSERT_TRUE(EditedFor(kAllEdits).first.Whole());
    WriteAll(file_, opened_);
    if (fixture_ == 1) {
      ASSERT_NE(opened_, clean_);
      // Stamped once: a second open writes nothing.
      WriteAll(file_, clean_);
      ASSERT_EQ(DbOpen(file_, CFamilyDatabase::kCurrentFormat), 1);
      ASSERT_EQ(ReadAll(file_), opened_);
      ASSERT_EQ(DbCloseCurrent(), 1);
      ASSERT_EQ(DbOpen(file_, CFamilyDatabase::kCurrentFormat), 1);
      ASSERT_EQ(DbCloseCurrent(), 1);
      ASSERT_EQ(ReadAll(file_), opened_);
    } else {
      ASSERT_EQ(opened_, clean_);
    }
  }

  unsigned long Check(int repair) {
    CDatabaseChecker checker(file_, reportPath_, *CurrentDatabase, repair);
    checker.Run();
    checker.Finish();
    report_ = ReadAll(reportPath_);
    return checker.ProblemCount();
  }

  View Look() {
    View view;
    BigDrive drive;
    {
      gedcom::CGedcomExporter exporter(drive);
      // Everything: notes, sources, the living in full, contacts, pictures.
      exporter.options.notesAndSources = 3;
      exporter.options.fullLiving = true;
      exporter.options.contact = true;
      exporter.options.multimedia = true;
      // The second family's ordinances on family links.
      exporter.options.zel = fixture_ == 1;
      const std::string out = dir_.File("look.ged");
      if (exporter.Open(out)) {
        exporter.SetFamilyPath(file_);
        const EveryoneFilter everyone;
        (void)exporter.Export(nullptr, &everyone);
        (void)exporter.Close();
        const std::string text = ReadAll(out);
        std::string key, part;
        std::map<std::string, std::string> links;
        const auto endPart = [&] {
          if (!key.empty() && !part.empty()) view[key].insert(part);
          part.clear();
        };
        for (std::size_t from = 0; from < text.size();) {
          std::size_t end = text.find('\n', from);
          if (end == std::string::npos) end = text.size();
          std::string line = text.substr(from, end - from);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          from = end + 1;
          if (line.rfind("0 ", 0) == 0) {
            endPart();
            // Records by their cross-reference, each with its own line, so
            // that a record with no line under it counts; the head (today's
            // date) is no record.
            key = line.size() > 2 && line[2] == '@' ? line.substr(2, line.find('@', 3) - 1) : "";
            if (!key.empty()) view[key].insert(line);
          } else if (line.rfind("1 ", 0) == 0) {
            endPart();
            part = line;
            // A person's marriages and parent families and a family's
            // children in the order the record's chains hold them.
            for (const char* tag : {"1 FAMS ", "1 FAMC ", "1 CHIL "})
              if (!key.empty() && line.rfind(tag, 0) == 0) links[key] += " " + line.substr(2);
          } else {
            part += "\n" + line;
          }
        }
        endPart();
        for (const auto& [record, order] : links) view[record + " order"].insert(order);
      }
    }
    std::vector<CEventTypeRecord> types;
    (void)DbGetRecord(0, db::kEventTypeList, &types);
    std::vector<std::pair<std::int32_t, std::string>> entries;
    for (const auto& t : types)
      entries.push_back({t.recordNumber, t.title + "|" + t.shortTitle + "|" + t.abbreviation + "|" +
                                             t.tag + "|" + t.verbPhrase + "|" +
                                             t.placePreposition});
    AddList(view, "event types", entries);
    entries.clear();
    std::vector<CRepositoryRecord> repositories;
    (void)DbGetRecord(0, db::kRepositoryList, &repositories);
    for (const auto& r : repositories) entries.push_back({r.recordNumber, r.name});
    AddList(view, "repositories", entries);
    entries.clear();
    std::vector<CSourceRecord> sources;
    (void)DbGetRecord(0, db::kSourceList, &sources);
    for (const auto& s : sources) entries.push_back({s.recordNumber, s.title});
    AddList(view, "sources", entries);
    entries.clear();
    // The pictures of sources and citations, which the export does not
    // write: each as a part of its owner's, as the export writes a person's.
    const auto pictures = [&](const std::string& key, std::int32_t owner, int type) {
      std::set<std::int32_t> seen;
      for (std::int32_t n = DbGetMultimediaHead(owner, type); n > 0 && seen.insert(n).second;) {
        CMultimediaItem item;
        if (DbGetRecord(n, db::kMultimedia, &item) != 1) break;
        view[key].insert("1 OBJE\n2 FILE " + item.fileName.substr(0, item.fileName.find('\n')) +
                         "\n2 TITL " + item.caption + "\n2 _TYPE " + std::to_string(item.kind));
        n = item.nextRecordNumber;
      }
    };
    for (const auto& source : sources)
      pictures(Xref('S', source.recordNumber), source.recordNumber, db::kSource);
    auto& store = CurrentDatabase->engine->Records();
    for (std::int32_t c = 1; c <= store.Highest(RecordKind::Citation); ++c)
      if (store.IsLive(RecordKind::Citation, c) == 1) pictures(CitationKey(c), c, db::kCitation);
    // People of the same name stand in the name list in any order among
    // themselves (a rebuilt tree may change it): they count by number.
    auto& trees = CurrentDatabase->engine->Trees();
    for (const std::int32_t r : trees.TreeInOrder(RecordKind::Individual))
      entries.push_back({r, trees.GelAlphaName(r, orv::kBlockIndividuals)});
    for (std::size_t i = 0; i < entries.size();) {
      std::size_t end = i + 1;
      while (end < entries.size() && entries[end].second == entries[i].second) ++end;
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(i),
                entries.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
    AddList(view, "names", entries);
    return view;
  }

  void Add(std::int64_t at, std::int64_t length, const std::string& what,
           std::map<std::string, int> budget, std::size_t from = 0,
           std::map<std::string, std::string> ownPart = {}) {
    if (at < 0 || length <= 0) return;
    regions_[static_cast<std::size_t>(at)] = {
        static_cast<std::size_t>(length),
        Region{what, std::move(budget), from, std::move(ownPart)}};
  }

  void Area(std::int64_t at, std::int64_t length, const std::string& what) {
    areas_[static_cast<std::size_t>(at)] = {static_cast<std::size_t>(length),
                                            Region{what, {}, 0, {}}};
  }

  // Which byte belongs to what, and what may change with it, from the
  // engine's own layout of the clean family.
  void MapRegions() {
    ORV3& e = *CurrentDatabase->engine;
    Area(0, orv::kHeaderSize, "the header");
    Area(orv::kHeaderSize, orv::kMirrorOffset - orv::kHeaderSize,
         "the room after the header (edit journal place, import counts)");
    Area(orv::kMirrorOffset, orv::kMirrorSize, "the block-count mirror");
    for (int g = 0; g < e.Blocks().GroupCount(); ++g) {
      const orv::GroupIndex* group = e.Blocks().Group(g);
      Area(orv::FirstBlockOffset(g), orv::kBlockSize, "a group's type map");
      for (int k = 1; group && k < group->UsedPositions(); ++k) {
        const int type = group->TypeAt(k);
        const orv::RecordLayout* layout = orv::LayoutOfBlockType(type);
        Area(orv::BlockOffset(g, k), orv::kBlockSize,
             type == orv::kBlockDBMap        ? std::string("the DBMap")
             : type == orv::kBlockNames      ? std::string("unused space of a names block")
             : type == orv::kBlockOtherNames ? std::string("unused space of an other-names block")
             : layout ? std::string("unused slots of a ") + layout->name + " block"
                      : "a block of type " + std::to_string(type));
      }
    }
    auto& records = e.Records();
    const auto highest = [&](RecordKind kind) { return records.Highest(kind); };
    const auto raw = [&](RecordKind kind, std::int32_t n) {
      std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
      records.ReadRaw(kind, n, bytes.data());
      return bytes;
    };
    // The records a user event, family link or citation shows in.
    std::map<std::int32_t, std::string> eventOwner, linkChild, linkMarriage;
    for (std::int32_t u = 1; u <= highest(RecordKind::UserEvent); ++u) {
      orv::UserEventRec ev;
      ev.Decode(raw(RecordKind::UserEvent, u).data());
      eventOwner[u] = Xref(ev.ownerKind == 'M' ? 'F' : 'I', ev.owner);
    }
    for (std::int32_t l = 1; l <= highest(RecordKind::FamilyLink); ++l) {
      orv::FamilyLinkRec link;
      link.Decode(raw(RecordKind::FamilyLink, l).data());
      linkChild[l] = Xref('I', link.child);
      linkMarriage[l] = Xref('F', link.marriage);
    }
    // A citation's or note's owner number may name a record of several kinds.
    const auto ownersOf = [&](std::int32_t n, std::map<std::string, int>& budget) {
      for (const std::string& key :
           {Xref('I', n), Xref('F', n), Xref('S', n), eventOwner[n], linkChild[n]})
        budget[key] = std::max(budget[key], 1);
    };
    const auto oneRecord = [&](char x, std::int32_t n) {
      return std::map<std::string, int>{{Xref(x, n), kAny}};
    };
    for (std::int32_t r = 1; r <= highest(RecordKind::Individual); ++r) {
      auto budget = oneRecord('I', r);
      budget["names #" + std::to_string(r)] = kAny;
      orv::IndividualRec person;
      person.Decode(raw(RecordKind::Individual, r).data());
      for (std::int32_t m = person.firstMarriage, steps = 0; m > 0 && steps < 50; ++steps) {
        budget[Xref('F', m)] = 1;
        orv::MarriageRec marriage;
        marriage.Decode(raw(RecordKind::Marriage, m).data());
        m = marriage.husband == r ? marriage.husbandNext : marriage.wifeNext;
      }
      Add(records.LocateRecord(RecordKind::Individual, r), orv::IndividualRec::kSize, "individual",
          budget);
      Add(records.LocateRecord(RecordKind::IndividualExt, r), orv::IndividualExtRec::kSize,
          "individual extension", oneRecord('I', r));
    }
    for (std::int32_t m = 1; m <= highest(RecordKind::Marriage); ++m) {
      auto budget = oneRecord('F', m);
      orv::MarriageRec marriage;
      marriage.Decode(raw(RecordKind::Marriage, m).data());
      budget[Xref('I', marriage.husband)] = 1;
      budget[Xref('I', marriage.wife)] = 1;
      for (const auto& [l, child] : linkChild)
        if (linkMarriage[l] == Xref('F', m)) budget[child] = 1;
      Add(records.LocateRecord(RecordKind::Marriage, m), orv::MarriageRec::kSize, "marriage",
          budget);
    }
    for (const auto& [l, child] : linkChild)
      Add(records.LocateRecord(RecordKind::FamilyLink, l), orv::FamilyLinkRec::kSize, "family link",
          {{child, 1}, {linkMarriage[l], 1}});
    // A user event's type may be damaged into another type: the event then
    // shows as that type, and its owner may show the part the old type
    // stood for (a divorce's "1 DIV Y"), as when the type itself changes.
    const int typeAt = FieldOffset(&orv::UserEventRec::eventType);
    for (std::int32_t u = 1; u <= highest(RecordKind::UserEvent); ++u) {
      const std::int64_t at = records.LocateRecord(RecordKind::UserEvent, u);
      Add(at, typeAt, "user event", {{eventOwner[u], 1}});
      Add(at + typeAt, 4, "user event", {{eventOwner[u], 2}}, typeAt);
      Add(at + typeAt + 4, orv::UserEventRec::kSize - typeAt - 4, "user event",
          {{eventOwner[u], 1}}, typeAt + 4);
    }
    for (std::int32_t c = 1; c <= highest(RecordKind::Citation); ++c) {
      std::map<std::string, int> budget;
      orv::CitationRec citation;
      citation.Decode(raw(RecordKind::Citation, c).data());
      ownersOf(citation.owner, budget);
      budget[CitationKey(c)] = kAny;
      Add(records.LocateRecord(RecordKind::Citation, c), orv::CitationRec::kSize, "citation",
          budget);
    }
    for (std::int32_t b = 1; b <= highest(RecordKind::NoteBlock); ++b) {
      std::map<std::string, int> budget;
      orv::NoteBlockRec block;
      block.Decode(raw(RecordKind::NoteBlock, b).data());
      ownersOf(block.owner, budget);
      // Its links may change nothing that shows; its text is the note's.
      const std::int64_t at = records.LocateRecord(RecordKind::NoteBlock, b);
      const int text = FieldOffset(&orv::NoteBlockRec::text);
      Add(at, text, "note block links", {});
      Add(at + text, orv::NoteBlockRec::kSize - text, "note block text", budget);
    }
    for (std::int32_t s = 1; s <= highest(RecordKind::Source); ++s) {
      auto budget = oneRecord('S', s);
      // The export writes the repositories its sources cite.
      orv::SourceRec source;
      source.Decode(raw(RecordKind::Source, s).data());
      if (source.repository > 0) budget[Xref('R', source.repository)] = kAny;
      budget["sources #" + std::to_string(s)] = kAny;
      Add(records.LocateRecord(RecordKind::Source, s), orv::SourceRec::kSize, "source", budget);
      Add(records.LocateRecord(RecordKind::SourceExt, s), orv::SourceExtRec::kSize,
          "source extension", oneRecord('S', s));
    }
    for (std::int32_t r = 1; r <= highest(RecordKind::Repository); ++r) {
      auto budget = oneRecord('R', r);
      budget["repositories #" + std::to_string(r)] = kAny;
      Add(records.LocateRecord(RecordKind::Repository, r), orv::RepositoryRec::kSize, "repository",
          budget);
    }
    for (std::int32_t t = 1; t <= highest(RecordKind::EventType); ++t) {
      std::map<std::string, int> budget{{"event types #" + std::to_string(t), kAny}};
      for (std::int32_t u = 1; u <= highest(RecordKind::UserEvent); ++u) {
        orv::UserEventRec ev;
        ev.Decode(raw(RecordKind::UserEvent, u).data());
        // Each event of the type shows it, and may bring the part the
        // type stands for (a divorce's "1 DIV Y") when its tag changes.
        if (ev.eventType == t) budget[eventOwner[u]] += 2;
      }
      Add(records.LocateRecord(RecordKind::EventType, t), orv::EventTypeRec::kSize, "event type",
          budget);
    }
    // A contact is its individual's address; a multimedia item one picture
    // of its owner's.
    for (std::int32_t c = 1; c <= highest(RecordKind::Contact); ++c) {
      orv::ContactRec contact;
      contact.Decode(raw(RecordKind::Contact, c).data());
      Add(records.LocateRecord(RecordKind::Contact, c), orv::ContactRec::kSize, "contact",
          {{Xref('I', contact.owner), 1}});
    }
    // Only the item's own picture may differ: its file names it.
    for (std::int32_t m = 1; m <= highest(RecordKind::Multimedia); ++m) {
      orv::MultimediaRec item;
      item.Decode(raw(RecordKind::Multimedia, m).data());
      const std::string owner = item.value28 == db::kCitation
                                    ? CitationKey(item.owner)
                                    : Xref(item.value28 == db::kMarriage ? 'F'
                                           : item.value28 == db::kSource ? 'S'
                                                                         : 'I',
                                           item.owner);
      std::string path = e.Strings().GetText(item.path);
      path = path.substr(0, path.find('\n'));
      Add(records.LocateRecord(RecordKind::Multimedia, m), orv::MultimediaRec::kSize, "multimedia",
          {{owner, 1}}, 0, {{owner, "\n2 FILE " + path + "\n"}});
    }
    // The string stores' entries: the records and lists that show the text.
    for (const int type : {int{orv::kBlockNames}, int{orv::kBlockOtherNames}}) {
      const orv::GroupIndex* group = e.Blocks().Group(0);
      for (int j = 0; group && j < group->TypeCount(type); ++j) {
        const std::size_t block =
            static_cast<std::size_t>(orv::BlockOffset(0, group->Position(type, j)));
        for (std::size_t at = block; at + orv::kEntryText < block + orv::kBlockSize;) {
          const std::size_t zero = clean_.find('\0', at + orv::kEntryText);
          if (zero == std::string::npos || zero == at + orv::kEntryText) break;
          const std::string text = clean_.substr(at + orv::kEntryText, zero - at - orv::kEntryText);
          // The records and list entries that show the text (each part
          // of a record that shows it), and the individuals' places in the
          // name list.
          std::map<std::string, int> budget;
          for (const auto& [key, parts] : view_)
            for (const std::string& part : parts)
              if (part.find(text) != std::string::npos && key.find(" order") == std::string::npos) {
                budget[key] = key[0] == '@' ? budget[key] + 1 : kAny;
                if (key.rfind("@I", 0) == 0)
                  budget["names #" + key.substr(2, key.size() - 3)] = kAny;
              }
          Add(static_cast<std::int64_t>(at), static_cast<std::int64_t>(zero + 1 - at),
              type == orv::kBlockNames ? "names entry" : "other-names entry", budget);
          roles_.push_back({zero, "a string's terminating zero"});
          for (int i = orv::kEntryLesser; i <= orv::kEntryKind; ++i)
            roles_.push_back({at + static_cast<std::size_t>(i), "a string entry's links and kind"});
          // A zero in the middle of the text cuts it short and leaves its
          // rest before the next entry.
          const std::size_t middle = at + orv::kEntryText + (zero - at - orv::kEntryText) / 2;
          roles_.push_back({middle, "a zero in a string's text"});
          roleValues_[middle].push_back(0);
          // An empty text: its first letter 0 (in the walk over every byte).
          wholeValues_[at + orv::kEntryText].push_back(0);
          at = zero + 1;
        }
      }
    }
    // The roles of the default run, in every record of their kind.
    const auto every = [&](RecordKind kind, std::initializer_list<std::pair<int, int>> fields,
                           const std::string& what) {
      for (std::int32_t n = 1; n <= highest(kind); ++n) {
        if (records.IsLive(kind, n) != 1) continue;
        const std::int64_t at = records.LocateRecord(kind, n);
        for (const auto& [offset, length] : fields)
          for (int i = 0; i < length; ++i)
            roles_.push_back({static_cast<std::size_t>(at + offset + i), what});
      }
    };
    every(RecordKind::EventType, {{FieldOffset(&orv::EventTypeRec::treeA), 12}},
          "an event type's tree links");
    every(RecordKind::Repository, {{FieldOffset(&orv::RepositoryRec::treeA), 12}},
          "a repository's tree links");
    every(RecordKind::Source, {{FieldOffset(&orv::SourceRec::treeA), 12}}, "a source's tree links");
    every(RecordKind::NoteBlock, {{FieldOffset(&orv::NoteBlockRec::next), 4}},
          "a note block's next link");
    every(RecordKind::UserEvent,
          {{FieldOffset(&orv::UserEventRec::next), 8}, {FieldOffset(&orv::UserEventRec::owner), 5}},
          "a user event's chain and owner");
    every(RecordKind::UserEvent, {{FieldOffset(&orv::UserEventRec::description), 4}},
          "a user event's description");
    // A date's first byte holds the bit that makes it a text.
    every(RecordKind::Individual, {{FieldOffset(&orv::IndividualRec::birth), 1}},
          "the first byte of an individual's birth date");
    // An owner number lowered to 0 (the family's owners lie below 256).
    for (std::int32_t u = 1; u <= highest(RecordKind::UserEvent); ++u)
      if (records.IsLive(RecordKind::UserEvent, u) == 1)
        roleValues_[static_cast<std::size_t>(records.LocateRecord(RecordKind::UserEvent, u) +
                                             FieldOffset(&orv::UserEventRec::owner))]
            .push_back(0);
    every(RecordKind::FamilyLink, {{FieldOffset(&orv::FamilyLinkRec::relation), 1}},
          "byte 0 of a family link");
    every(RecordKind::Marriage, {{FieldOffset(&orv::MarriageRec::status), 1}},
          "a marriage's status");
    // Every owner's picture link the record table names: of each owner of
    // pictures, and of the first live owner of its kind that owns none.
    for (const orv::RecordDescription& description : orv::EveryDescription()) {
      const orv::LinkField* link = orv::PictureLinkOf(description.kind);
      if (!link) continue;
      const RecordKind owner = OwnerOf(description.kind);
      bool none = false;
      for (std::int32_t n = 1; n <= highest(owner); ++n) {
        const std::int64_t at = records.LocateRecord(description.kind, n);
        if (records.IsLive(owner, n) != 1 || at < 0) continue;
        const bool owns =
            orv::GetI32(reinterpret_cast<const std::uint8_t*>(clean_.data()) + at + link->offset) !=
            0;
        if (!owns && none) continue;
        none = none || !owns;
        for (int i = 0; i < 4; ++i)
          roles_.push_back({static_cast<std::size_t>(at + link->offset + i),
                            PictureLinkRole(description.kind)});
      }
    }
    // The empty side of a family of children set to a child's number: its
    // own child named as its spouse.
    for (std::int32_t m = 1; m <= highest(RecordKind::Marriage); ++m) {
      orv::MarriageRec marriage;
      marriage.Decode(raw(RecordKind::Marriage, m).data());
      if (records.IsLive(RecordKind::Marriage, m) != 1 || marriage.firstChildLink <= 0) continue;
      orv::FamilyLinkRec link;
      link.Decode(raw(RecordKind::FamilyLink, marriage.firstChildLink).data());
      if (link.child <= 0 || link.child > 255) continue;
      for (const int side :
           {FieldOffset(&orv::MarriageRec::husband), FieldOffset(&orv::MarriageRec::wife)}) {
        const auto at =
            static_cast<std::size_t>(records.LocateRecord(RecordKind::Marriage, m) + side);
        if (orv::GetI32(reinterpret_cast<const std::uint8_t*>(clean_.data()) + at) != 0) continue;
        roles_.push_back({at, "a family of children's empty side"});
        roleValues_[at].push_back(static_cast<std::uint8_t>(link.child));
      }
    }
    // The child rings' link numbers moved by one or set to 0: a marriage's
    // first child link (of a marriage with children: a childless one shown
    // the link of a child of no marriage reads as that child's family) and
    // each link's next child link.
    const auto movedByOne = [&](std::size_t at, const std::string& what) {
      roles_.push_back({at, what});
      const std::uint8_t was = static_cast<std::uint8_t>(clean_[at]);
      for (const std::uint8_t v : {std::uint8_t{0}, static_cast<std::uint8_t>(was - 1),
                                   static_cast<std::uint8_t>(was + 1)})
        roleValues_[at].push_back(v);
    };
    for (std::int32_t m = 1; m <= highest(RecordKind::Marriage); ++m) {
      orv::MarriageRec marriage;
      marriage.Decode(raw(RecordKind::Marriage, m).data());
      if (records.IsLive(RecordKind::Marriage, m) != 1 || marriage.firstChildLink == 0) continue;
      for (int i = 0; i < 4; ++i)
        movedByOne(static_cast<std::size_t>(records.LocateRecord(RecordKind::Marriage, m) +
                                            FieldOffset(&orv::MarriageRec::firstChildLink) + i),
                   "a marriage's first child link");
    }
    for (std::int32_t l = 1; l <= highest(RecordKind::FamilyLink); ++l)
      for (int i = 0; records.IsLive(RecordKind::FamilyLink, l) == 1 && i < 4; ++i)
        movedByOne(static_cast<std::size_t>(records.LocateRecord(RecordKind::FamilyLink, l) +
                                            FieldOffset(&orv::FamilyLinkRec::nextInMarriage) + i),
                   "a family link's next child link");
    // A family link's child number and a citation's previous link with
    // their high byte 0xFF, and an event type's title with an empty first
    // letter.
    const auto highByteFF = [&](RecordKind kind, int field, const std::string& what) {
      for (std::int32_t n = 1; n <= highest(kind); ++n) {
        if (records.IsLive(kind, n) != 1) continue;
        const std::size_t at = static_cast<std::size_t>(records.LocateRecord(kind, n) + field + 3);
        roles_.push_back({at, what});
        roleValues_[at].push_back(0xFF);
      }
    };
    highByteFF(RecordKind::FamilyLink, FieldOffset(&orv::FamilyLinkRec::child),
               "a family link's child number");
    highByteFF(RecordKind::Citation, FieldOffset(&orv::CitationRec::previous),
               "a citation's previous link");
    for (std::int32_t t = 1; t <= highest(RecordKind::EventType); ++t) {
      if (records.IsLive(RecordKind::EventType, t) != 1) continue;
      orv::EventTypeRec type;
      type.Decode(raw(RecordKind::EventType, t).data());
      const std::size_t at = static_cast<std::size_t>(type.title + orv::kEntryText);
      roles_.push_back({at, "an event type title's first letter"});
      roleValues_[at].push_back(0);
    }
    // A user event's description and text date with an empty first letter.
    for (std::int32_t u = 1; u <= highest(RecordKind::UserEvent); ++u) {
      if (records.IsLive(RecordKind::UserEvent, u) != 1) continue;
      orv::UserEventRec ev;
      ev.Decode(raw(RecordKind::UserEvent, u).data());
      const auto emptied = [&](std::int32_t text, const std::string& what) {
        if (text <= 0) return;
        const std::size_t at = static_cast<std::size_t>(text + orv::kEntryText);
        roles_.push_back({at, what});
        roleValues_[at].push_back(0);
      };
      emptied(ev.description, "a user event description's first letter");
      for (const orv::PackedDate* date : {&ev.event.date, &ev.secondDate})
        if (date->TextOnly()) emptied(date->TextRef(), "a text date's first letter");
    }
    every(RecordKind::Individual, {{orv::IndividualRec::kCreatedOffset, 4}},
          "an individual's creation stamp");
    // The extensions, numbered like their records.
    const auto extensions = [&](RecordKind base, RecordKind kind,
                                const std::vector<std::pair<int, int>>& fields,
                                const std::string& what) {
      for (std::int32_t n = 1; n <= highest(base); ++n) {
        const std::int64_t at = records.LocateRecord(kind, n);
        if (records.IsLive(base, n) != 1 || at < 0) continue;
        for (const auto& [offset, length] : fields)
          for (int i = 0; i < length; ++i)
            roles_.push_back({static_cast<std::size_t>(at + offset + i), what});
      }
    };
    extensions(RecordKind::Individual, RecordKind::IndividualExt,
               {{FieldOffset(&orv::IndividualExtRec::stamp), 4},
                {FieldOffset(&orv::IndividualExtRec::christeningLabel), 4}},
               "an individual extension's stamp and christening type");
    std::vector<std::pair<int, int>> sourceTexts;
    for (const orv::TextFields& texts : orv::DescriptionOf(RecordKind::SourceExt).texts)
      sourceTexts.push_back({texts.offset, 4 * texts.count});
    extensions(RecordKind::Source, RecordKind::SourceExt, sourceTexts,
               "a source extension's texts");
    // Every value the description of its kind allows each mark of a live
    // record (in the walk over every byte).
    for (const orv::RecordDescription& description : orv::EveryDescription())
      for (const orv::MarkField& mark : description.marks)
        for (std::int32_t n = 1; n <= highest(description.kind); ++n) {
          if (records.IsLive(description.kind, n) != 1) continue;
          const std::size_t at =
              static_cast<std::size_t>(records.LocateRecord(description.kind, n) + mark.offset);
          for (const char value : mark.live)
            wholeValues_[at].push_back(static_cast<std::uint8_t>(value));
        }
    for (int i = 0; i < orv::kHeaderSize; ++i)
      roles_.push_back({static_cast<std::size_t>(i), "the header"});
    // The header's counts (each kind's highest number and block count, the
    // used positions and groups) also take the values that lower or raise
    // them by little or by all.
    std::set<int> counts{orv::kHeadUsedPositions, orv::kHeadGroups};
    for (const RecordKind kind :
         {RecordKind::Individual, RecordKind::Marriage, RecordKind::NoteBlock,
          RecordKind::FamilyLink, RecordKind::Citation, RecordKind::Source, RecordKind::Repository,
          RecordKind::UserEvent, RecordKind::EventType, RecordKind::Contact,
          RecordKind::Multimedia}) {
      counts.insert(orv::LayoutOf(kind).highestField);
      if (orv::BlockCountField(orv::LayoutOf(kind).blockType) >= 0)
        counts.insert(orv::BlockCountField(orv::LayoutOf(kind).blockType));
    }
    for (const int field : counts)
      for (int i = 0; i < 4; ++i) Wide(static_cast<std::size_t>(field + i));
    // Each group's type map (its used positions) and the DBMap row.
    for (int g = 0; g < e.Blocks().GroupCount(); ++g) {
      const orv::GroupIndex* group = e.Blocks().Group(g);
      if (!group) continue;
      const std::string of = g == 0 ? std::string() : " of group " + std::to_string(g);
      const std::vector<int> positions = two_groups::WalkedPositions(*group);
      // Every type byte of the group shown as every kind a block may be,
      // and free (see BlockKinds).
      for (const int k : positions)
        for (const int kind : BlockKinds())
          if (kind != group->TypeAt(k))
            kindRows_.push_back({static_cast<std::size_t>(orv::FirstBlockOffset(g) + k),
                                 static_cast<std::uint8_t>(kind)});
      roles_.push_back({static_cast<std::size_t>(orv::FirstBlockOffset(g)), "the type map's mark" + of});
      Wide(static_cast<std::size_t>(orv::FirstBlockOffset(g)));
      for (const int k : positions) {
        const std::size_t at = static_cast<std::size_t>(orv::FirstBlockOffset(g) + k);
        roles_.push_back({at, "a type byte" + of});
        roleValues_[at].push_back(orv::kBlockDBMap);
        // Every kind a block may be shown as, and free (in the walk over
        // every byte).
        for (const int kind : BlockKinds())
          wholeValues_[at].push_back(static_cast<std::uint8_t>(kind));
      }
    }
    const std::int64_t map = e.Blocks().Head().I32(orv::kHeadDBMapBlock);
    for (int i = 0; map > 0 && i < orv::kMapRowBytes; ++i) {
      roles_.push_back(
          {static_cast<std::size_t>(orv::BlockNumberOffset(map) + i), "the DBMap's counts"});
      Wide(static_cast<std::size_t>(orv::BlockNumberOffset(map) + i));
    }
  }

  // A byte that also takes 0, 0xFF and one less and one more than it holds.
  void Wide(std::size_t at) {
    const std::uint8_t was = static_cast<std::uint8_t>(clean_[at]);
    for (const std::uint8_t v : WideValues(was)) roleValues_[at].push_back(v);
  }

  int fixture_ = 0;
  // The clean family with the edits of each mask made (see EditedFor).
  std::map<int, std::pair<Made, View>> edited_;
  TempDir dir_;
  std::string file_ = dir_.File("Byte walk.orv");
  std::string reportPath_ = dir_.File("checkfix.rpt");
  std::string clean_, opened_, report_;
  View view_;
  std::map<std::size_t, std::pair<std::size_t, Region>> regions_;
  // The parts of the file outside records and entries, by where they start.
  std::map<std::size_t, std::pair<std::size_t, Region>> areas_;
  std::vector<std::pair<std::size_t, std::string>> roles_;
  std::map<std::size_t, std::vector<std::uint8_t>> roleValues_, wholeValues_;
  std::vector<std::pair<std::size_t, std::uint8_t>> kindRows_;
  plat::FakeMessageBox boxes_;
  plat::ScopedMessageBox scopedBoxes_{&boxes_};
  plat::FakeMessagePump pump_;
  plat::ScopedMessagePump scopedPump_{&pump_};
  plat::FakeShell shell_;
  plat::ScopedShell scopedShell_{&shell_};
};

// The two damages of a byte: its bits changed by 0x5A, and set to 0x74
// (not when it holds that already).
std::vector<std::uint8_t> Damages(std::uint8_t was) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(was ^ 0x5A)};
  if (was != 0x74) out.push_back(0x74);
  return out;
}

// Runs the cases at the offsets, counts what went wrong by the region of the
// byte, and fails with the first few of each kind.
struct Figures {
  long cases = 0, losses = 0, untold = 0, cleanButDistrusted = 0, notConverged = 0, refused = 0,
       refusedIntact = 0, repairedRefused = 0, readBoxClean = 0, readBoxRepaired = 0, readWrote = 0,
       cancelled = 0, oneByteAway = 0, editRefused = 0;
  std::map<std::string, long> regions, failedRegions;
  // Per block group of the damaged byte: the rows walked, those with a
  // loss, and those that failed in any way.
  struct GroupCounts {
    long rows = 0, losses = 0, failed = 0;
  };
  std::map<int, GroupCounts> groups;
  std::vector<std::string> first;  // the first few cases of each kind of failure
  std::map<std::string, int> shown;
};

// With wide, every byte also takes the wide values.
// With goOn, the four edits follow each open (see ByteWalk::Run).
Figures Walk(ByteWalk& walk, const std::vector<std::pair<std::size_t, std::string>>& offsets,
             bool wide = false, bool goOn = false) {
  Figures f;
  for (const auto& [at, role] : offsets) {
    const std::string& region = walk.RegionAt(at).what;
    const std::uint8_t was = static_cast<std::uint8_t>(walk.Clean()[at]);
    std::vector<std::uint8_t> values = Damages(was);
    std::vector<std::uint8_t> more = walk.RoleValues(at);
    if (wide) {
      for (const auto& extra : {WideValues(was), walk.WholeValues(at)})
        more.insert(more.end(), extra.begin(), extra.end());
    }
    for (const std::uint8_t value : more)
      if (value != was && std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
    for (const std::uint8_t byte : values) {
      const ByteWalk::Outcome o = walk.Run(at, byte, goOn);
      ++f.cases;
      Figures::GroupCounts* group =
          at >= static_cast<std::size_t>(orv::kBlocksOffset)
              ? &f.groups[static_cast<int>((at - orv::kBlocksOffset) / orv::kGroupBytes)]
              : nullptr;
      if (group) {
        ++group->rows;
        group->losses += o.loss;
      }
      ++f.regions[role.empty() ? region : role];
      f.losses += o.loss;
      f.untold += o.untold;
      f.oneByteAway += o.oneByteAway;
      f.editRefused += o.editRefused;
      f.cleanButDistrusted += o.cleanButDistrusted;
      f.notConverged += o.notConverged;
      f.refused += o.refused;
      f.repairedRefused += o.repairedRefused;
      f.readBoxClean += o.readBoxClean;
      f.readBoxRepaired += o.readBoxRepaired;
      f.readWrote += o.readWrote;
      f.cancelled += o.cancelled;
      // A file the open refuses whole is left as it is: nothing of it is
      // read or written. Only a damaged mark of a family file may be refused.
      const bool refusedIntact = o.refused && at >= orv::kHeadVersion300;
      if (refusedIntact) ++f.refusedIntact;
      const bool readFailed = o.readBoxClean || o.readBoxRepaired || o.readWrote;
      if (o.loss || o.untold || o.cleanButDistrusted || o.notConverged || o.repairedRefused ||
          refusedIntact || readFailed || o.editRefused) {
        ++f.failedRegions[role.empty() ? region : role];
        if (group) ++group->failed;
        const std::string kind = o.loss           ? "loss"
                                 : o.editRefused  ? "edit refused"
                                 : o.notConverged ? "not converged"
                                 : refusedIntact  ? "refused"
                                 : readFailed     ? "read"
                                                  : "other";
        // KORVANE_BYTEWALK_ROWS set: every failing row, to group them.
        static const bool every = std::getenv("KORVANE_BYTEWALK_ROWS") != nullptr;
        // KORVANE_BYTEWALK_FULL set: each row's whole detail, repair reports included.
        static const bool full = std::getenv("KORVANE_BYTEWALK_FULL") != nullptr;
        if (every || f.shown[kind]++ < (o.loss ? 8 : 3))
          f.first.push_back(kind + ": byte " + std::to_string(at) + " (" + region + " +" +
                            std::to_string(walk.OffsetInRegion(at)) + ", " + role +
                            ") = " + std::to_string(byte) + ":" +
                            (full ? o.detail : o.detail.substr(0, every ? 1200 : 3000)));
      }
    }
  }
  return f;
}

void ExpectNothingLost(const Figures& f) {
  std::string regions;
  for (const auto& [region, n] : f.regions)
    regions += "\n  " + region + ": " + std::to_string(n) + " cases, " +
               std::to_string(f.failedRegions.count(region) ? f.failedRegions.at(region) : 0) +
               " failed";
  for (const auto& [g, counts] : f.groups)
    regions += "\n  group " + std::to_string(g) + ": " + std::to_string(counts.rows) + " rows, " +
               std::to_string(counts.losses) + " with a loss, " + std::to_string(counts.failed) +
               " failed";
  std::printf(
      "%ld cases: %ld losses, %ld untold, %ld clean over a distrusted open, %ld not "
      "converged, %ld refused by the open (%ld with the family mark intact), %ld refused "
      "after repair, %ld boxes while records were read that the check did not see, %ld "
      "boxes while the repaired records were read, %ld reads that wrote; %ld cancelled at "
      "the open's question and repaired closed; %ld repaired one byte from the damaged "
      "file; %ld edits after the open refused%s\n",
      f.cases, f.losses, f.untold, f.cleanButDistrusted, f.notConverged, f.refused, f.refusedIntact,
      f.repairedRefused, f.readBoxClean, f.readBoxRepaired, f.readWrote, f.cancelled, f.oneByteAway,
      f.editRefused, regions.c_str());
  EXPECT_EQ(f.losses + f.untold + f.cleanButDistrusted + f.notConverged + f.repairedRefused +
                f.refusedIntact + f.readBoxClean + f.readBoxRepaired + f.readWrote + f.editRefused,
            0)
      << regions;
  for (const std::string& line : f.first) ADD_FAILURE() << line;
}

// The family is made once for the cases of a suite, at its first case: a
// build that fails then fails that case, where a failure in the suite's
// own set-up would show every case as skipped.
template <class Base, int kFixture = 0>
class ByteWalkSuite : public Base {
 public:
  static void TearDownTestSuite() {
    ByteWalk::Family().reset();
    made_ = false;
  }

 protected:
  void SetUp() override {
    Base::SetUp();
    if (made_) return;
    made_ = true;
    ByteWalk::Make(kFixture);
  }

 private:
  static inline bool made_ = false;
};

// The roles in shards that run side by side: shard n takes every
// kRoleShards-th role from the n-th on.
constexpr int kRoleShards = 8;
using CheckRepairByteWalk = ByteWalkSuite<::testing::TestWithParam<int>>;

TEST_P(CheckRepairByteWalk, EachByteRoleInEveryRecordOfItsKindAndTheWholeHeader) {
  ASSERT_TRUE(ByteWalk::Family());
  ByteWalk& walk = *ByteWalk::Family();
  ASSERT_FALSE(walk.Roles().empty());
  std::vector<std::pair<std::size_t, std::string>> roles;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < walk.Roles().size();
       i += kRoleShards)
    roles.push_back(walk.Roles()[i]);
  ExpectNothingLost(Walk(walk, roles));
}

INSTANTIATE_TEST_SUITE_P(Shards, CheckRepairByteWalk, ::testing::Range(0, kRoleShards));

// The third family's owners of pictures of every kind the record table
// names (individuals, marriages, sources, citations), some of the marriages
// families of children only: each byte of an owner's picture link, and an
// empty side given a child's number. In shards that run side by side (this
// walk runs in every plain run and under the sanitizers).
using CheckRepairMarriageRolesThirdFamily = ByteWalkSuite<::testing::TestWithParam<int>, 2>;

TEST_P(CheckRepairMarriageRolesThirdFamily, PictureLinksAndEmptySidesKeepTheFamilies) {
  ASSERT_TRUE(ByteWalk::Family());
  ByteWalk& walk = *ByteWalk::Family();
  std::vector<std::pair<std::size_t, std::string>> roles;
  std::set<std::string> kinds;
  std::set<std::string> expected{"a family of children's empty side"};
  for (const RecordKind kind : orv::kEveryRecordKind)
    if (orv::PictureLinkOf(kind)) expected.insert(PictureLinkRole(kind));
  std::size_t index = 0;
  for (const auto& role : walk.Roles())
    if (expected.count(role.second)) {
      if (index++ % kRoleShards == static_cast<std::size_t>(GetParam())) roles.push_back(role);
      kinds.insert(role.second);
    }
  // Every owner kind's link is walked: the family holds an owner of each.
  ASSERT_EQ(kinds, expected);
  ASSERT_FALSE(roles.empty());
  ExpectNothingLost(Walk(walk, roles));
}

INSTANTIATE_TEST_SUITE_P(Shards, CheckRepairMarriageRolesThirdFamily, ::testing::Range(0, kRoleShards));

// The roles of the header, the type map and the DBMap again, with the
// user's four edits between the open and the check (see ByteWalk::Run).
using CheckRepairByteWalkGoingOn = ByteWalkSuite<::testing::TestWithParam<int>>;

TEST_P(CheckRepairByteWalkGoingOn, EditsAfterTheOpenOfEachHeaderAndMapRole) {
  ASSERT_TRUE(ByteWalk::Family());
  ByteWalk& walk = *ByteWalk::Family();
  std::vector<std::pair<std::size_t, std::string>> roles;
  for (const auto& role : walk.Roles()) {
    const std::string& region = walk.RegionAt(role.first).what;
    if (region == "the header" || region == "a group's type map" || region == "the DBMap")
      roles.push_back(role);
  }
  ASSERT_FALSE(roles.empty());
  std::vector<std::pair<std::size_t, std::string>> shard;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < roles.size(); i += kRoleShards)
    shard.push_back(roles[i]);
  ExpectNothingLost(Walk(walk, shard, false, true));
}

INSTANTIATE_TEST_SUITE_P(Shards, CheckRepairByteWalkGoingOn, ::testing::Range(0, kRoleShards));

// Every type byte of each family set to every other kind a block may be
// (BlockKinds) and to free: the repair tells each block's kind from what it
// holds and gives the byte back. In shards that run side by side.
constexpr int kKindShards = 4;

void WalkKindRows(int shard) {
  ASSERT_TRUE(ByteWalk::Family());
  ByteWalk& walk = *ByteWalk::Family();
  ASSERT_FALSE(walk.KindRows().empty());
  long cases = 0;
  for (std::size_t i = static_cast<std::size_t>(shard); i < walk.KindRows().size();
       i += kKindShards) {
    const auto& [at, kind] = walk.KindRows()[i];
    const ByteWalk::Outcome o = walk.Run(at, kind);
    ++cases;
    EXPECT_FALSE(o.loss || o.untold || o.notConverged || o.refused || o.repairedRefused ||
                 o.readBoxClean || o.readBoxRepaired || o.readWrote)
        << "byte " << at << " = " << static_cast<int>(kind) << ":" << o.detail.substr(0, 3000);
  }
  std::printf("%ld type bytes set to another kind\n", cases);
}

using CheckRepairKindByteWalk = ByteWalkSuite<::testing::TestWithParam<int>>;
TEST_P(CheckRepairKindByteWalk, ABlockShownAsAnotherKindKeepsItsRecords) {
  WalkKindRows(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Shards, CheckRepairKindByteWalk, ::testing::Range(0, kKindShards));

using CheckRepairKindByteWalkSecondFamily = ByteWalkSuite<::testing::TestWithParam<int>, 1>;
TEST_P(CheckRepairKindByteWalkSecondFamily, ABlockShownAsAnotherKindKeepsItsRecords) {
  WalkKindRows(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Shards, CheckRepairKindByteWalkSecondFamily,
                         ::testing::Range(0, kKindShards));

using CheckRepairKindByteWalkThirdFamily = ByteWalkSuite<::testing::TestWithParam<int>, 2>;
TEST_P(CheckRepairKindByteWalkThirdFamily, ABlockShownAsAnotherKindKeepsItsRecords) {
  WalkKindRows(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Shards, CheckRepairKindByteWalkThirdFamily,
                         ::testing::Range(0, kKindShards));

// Every byte of the file, in shards that run side by side.
constexpr int kShards = 16;
using WholeByteWalk = ByteWalkSuite<::testing::TestWithParam<int>>;

// KORVANE_BYTEWALK_BYTES, a list of offsets, keeps those bytes alone (none:
// every byte).
std::set<std::size_t> ChosenBytes() {
  std::set<std::size_t> bytes;
  if (const char* list = std::getenv("KORVANE_BYTEWALK_BYTES")) {
    std::istringstream in(list);
    for (std::string one; std::getline(in, one, ',');)
      if (!one.empty()) bytes.insert(std::stoul(one));
  }
  return bytes;
}

// The bytes of a shard: every kShards-th from the shard's number on.
// KORVANE_BYTEWALK_REGION, when set, keeps the bytes of the regions whose
// name holds it, or with a leading '=' of the region of that very name (to
// look again at what failed, or to walk a region at a time); several such
// choices stand apart by '|'.
std::vector<std::pair<std::size_t, std::string>> ShardBytes(const ByteWalk& walk, int shard) {
  const char* only = std::getenv("KORVANE_BYTEWALK_REGION");
  std::vector<std::string> choices;
  for (std::string rest = only ? only : ""; only;) {
    const std::size_t bar = rest.find('|');
    choices.push_back(rest.substr(0, bar));
    if (bar == std::string::npos) break;
    rest = rest.substr(bar + 1);
  }
  const auto kept = [&](const std::string& region) {
    if (!only) return true;
    for (const std::string& choice : choices)
      if (choice[0] == '=' ? region == choice.substr(1) : region.find(choice) != std::string::npos)
        return true;
    return false;
  };
  const std::set<std::size_t> bytes = ChosenBytes();
  std::vector<std::pair<std::size_t, std::string>> offsets;
  for (std::size_t at = static_cast<std::size_t>(shard); at < walk.Clean().size(); at += kShards)
    if (kept(walk.RegionAt(at).what) && (bytes.empty() || bytes.count(at)))
      offsets.push_back({at, ""});
  return offsets;
}

TEST_P(WholeByteWalk, EveryByteOfTheFamily) {
  ASSERT_TRUE(ByteWalk::Family());
  ExpectNothingLost(Walk(*ByteWalk::Family(), ShardBytes(*ByteWalk::Family(), GetParam()), true));
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalk, ::testing::Range(0, kShards));

// The same over the second family.
using WholeByteWalkSecondFamily = ByteWalkSuite<::testing::TestWithParam<int>, 1>;

TEST_P(WholeByteWalkSecondFamily, EveryByteOfTheFamily) {
  ASSERT_TRUE(ByteWalk::Family());
  ExpectNothingLost(Walk(*ByteWalk::Family(), ShardBytes(*ByteWalk::Family(), GetParam()), true));
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkSecondFamily, ::testing::Range(0, kShards));

// The same over the third family.
using WholeByteWalkThirdFamily = ByteWalkSuite<::testing::TestWithParam<int>, 2>;

TEST_P(WholeByteWalkThirdFamily, EveryByteOfTheFamily) {
  ASSERT_TRUE(ByteWalk::Family());
  ExpectNothingLost(Walk(*ByteWalk::Family(), ShardBytes(*ByteWalk::Family(), GetParam()), true));
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkThirdFamily, ::testing::Range(0, kShards));

// The user's next step: every byte of the header, the block-count mirror,
// the type map and the DBMap, with every value of the walk over every byte,
// then the four edits between the open (each box at its default) and the
// check; the repaired family holds every record it held and the edits.
std::vector<std::pair<std::size_t, std::string>> GoingOnBytes(const ByteWalk& walk, int shard) {
  std::vector<std::pair<std::size_t, std::string>> out;
  for (const auto& [at, role] : ShardBytes(walk, shard)) {
    const std::string& region = walk.RegionAt(at).what;
    if (region == "the header" || region == "the block-count mirror" ||
        region == "a group's type map" || region == "the DBMap")
      out.push_back({at, role});
  }
  return out;
}

using WholeByteWalkGoingOn = ByteWalkSuite<::testing::TestWithParam<int>>;

TEST_P(WholeByteWalkGoingOn, EditsAfterTheOpenOfEveryHeaderAndMapByte) {
  ASSERT_TRUE(ByteWalk::Family());
  ExpectNothingLost(
      Walk(*ByteWalk::Family(), GoingOnBytes(*ByteWalk::Family(), GetParam()), true, true));
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkGoingOn, ::testing::Range(0, kShards));

using WholeByteWalkGoingOnSecondFamily = ByteWalkSuite<::testing::TestWithParam<int>, 1>;

TEST_P(WholeByteWalkGoingOnSecondFamily, EditsAfterTheOpenOfEveryHeaderAndMapByte) {
  ASSERT_TRUE(ByteWalk::Family());
  ExpectNothingLost(
      Walk(*ByteWalk::Family(), GoingOnBytes(*ByteWalk::Family(), GetParam()), true, true));
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkGoingOnSecondFamily, ::testing::Range(0, kShards));

// The family of two block groups (long notes fill the first): each group's
// mark and type bytes (of the full first group, the first and last block of
// each kind) with every value of the walk over every byte, every kind a
// block may be among them; without and with the user's four edits between
// the open and the check. The figures are printed per group. A row takes
// seconds (each open, check and export reads the 64 MB file): in shards of
// a few dozen rows each, which run side by side.
constexpr int kGroupShards = 24;

std::vector<std::pair<std::size_t, std::string>> GroupMapBytes(const ByteWalk& walk, int shard) {
  const std::set<std::size_t> bytes = ChosenBytes();
  std::vector<std::pair<std::size_t, std::string>> roles;
  for (const auto& role : walk.Roles())
    if ((role.second.rfind("the type map's mark", 0) == 0 ||
         role.second.rfind("a type byte", 0) == 0) &&
        (bytes.empty() || bytes.count(role.first)))
      roles.push_back(role);
  std::vector<std::pair<std::size_t, std::string>> out;
  for (std::size_t i = static_cast<std::size_t>(shard); i < roles.size(); i += kGroupShards)
    out.push_back(roles[i]);
  return out;
}

using WholeByteWalkTwoGroups = ByteWalkSuite<::testing::TestWithParam<int>, ByteWalk::kTwoGroups>;

TEST_P(WholeByteWalkTwoGroups, EveryGroupsMarkAndTypeBytes) {
  ASSERT_TRUE(ByteWalk::Family());
  const auto& roles = ByteWalk::Family()->Roles();
  ASSERT_EQ(std::count_if(roles.begin(), roles.end(),
                          [](const auto& role) { return role.second == "the type map's mark of group 1"; }),
            1);
  std::printf("Two block groups, shard %d, without edits after the open:\n", GetParam());
  ExpectNothingLost(Walk(*ByteWalk::Family(), GroupMapBytes(*ByteWalk::Family(), GetParam()), true));
}

TEST_P(WholeByteWalkTwoGroups, EditsAfterTheOpenOfEveryGroupsMarkAndTypeBytes) {
  ASSERT_TRUE(ByteWalk::Family());
  std::printf("Two block groups, shard %d, with the user's four edits after the open:\n",
              GetParam());
  ExpectNothingLost(
      Walk(*ByteWalk::Family(), GroupMapBytes(*ByteWalk::Family(), GetParam()), true, true));
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkTwoGroups, ::testing::Range(0, kGroupShards));

}  // namespace
