// The user's next step after one damaged byte anywhere in the sample family,
// the second family (SecondFamily.h), the one with many records of every
// kind, or the third family (ThirdFamily.h), the one with every legal record
// state (the header, the block-count mirror, the type map, the DBMap, every
// record of every kind and the text stores): the open with each answer its
// question offers, every individual and marriage read as the family view
// reads them, then the screens' own edits, each aimed at the damaged record
// and its chain, then Check/Repair of the closed file. The repaired file
// checks clean and opens without a box, holds every individual and marriage
// it held (but the damaged record itself), keeps every edit that said yes,
// and every box an edit met names the damage and Check/Repair.
//
// The default run takes a few bytes of every region and the links of the
// family records; the walk over every byte (label bytewalk, in shards)
// gives each byte its bits changed by 0x5A, the value 0x74, 0 and 0xFF.
// A family of two block groups (TwoGroupFamily.h) gets the same over each
// group's type-map mark and type bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AddRelatives.h"
#include "CitationEditing.h"
#include "CitationRecord.h"
#include "ContactFields.h"
#include "DamagedEdits.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyLines.h"
#include "IndividualDelete.h"
#include "IndividualNode.h"
#include "MarriageRecord.h"
#include "MarriageNode.h"
#include "MergeIndividuals.h"
#include "MergeWorkFile.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NotesEditing.h"
#include "RecordAccess.h"
#include "Records.h"
#include "SecondFamily.h"
#include "ThirdFamily.h"
#include "TwoGroupFamily.h"

namespace {

// One damaged byte: its region, the record it lies in (0: none) and the
// individual and marriage the edits aim at.
struct Case {
  std::string region;
  orv::RecordKind kind = orv::RecordKind::Individual;
  std::int32_t record = 0;
  std::int64_t at = 0;
  std::uint8_t value = 0;
  std::int32_t person = 0, marriage = 0;
};

// What the walk met, in all and by region, and what went wrong, counted by
// kind, with the first case of each.
struct Figures {
  struct Counts {
    long cases = 0, markDamaged = 0, opened = 0, goingOn = 0, saidYes = 0, refused = 0,
         faults = 0;
    std::string Text() const {
      return "cases " + std::to_string(cases) + ", family mark damaged " +
             std::to_string(markDamaged) + ", opened " + std::to_string(opened) + " (" +
             std::to_string(goingOn) + " after OK at the question), edits said yes " +
             std::to_string(saidYes) + ", not made " + std::to_string(refused) + ", faults " +
             std::to_string(faults);
    }
  };
  Counts all;
  std::map<std::string, Counts> regions;
  std::map<std::string, long> faults;
  std::map<std::string, std::string> first;
  void Count(const Case& c, long Counts::*what) {
    ++(all.*what);
    ++(regions[c.region].*what);
  }
  void Fault(const std::string& kind, const Case& c, const std::string& detail) {
    Count(c, &Counts::faults);
    if (faults[kind]++ == 0)
      first[kind] = c.region + " record " + std::to_string(c.record) + " byte " +
                    std::to_string(c.at) + " = " + std::to_string(c.value) + ": " + detail;
  }
};

// An edit the screens make: its name, and the edit itself, which answers
// whether it said yes and, when it did, what the repaired file must show.
struct Edit {
  const char* name;
  std::function<bool(std::function<bool()>& kept)> run;
};

constexpr std::uint8_t kWalkValues[] = {0x5A, 0x74, 0x00, 0xFF};  // the first is an XOR

class DamagedGoingOn : public DamagedEditsFixture {
 protected:
  void SetUp() override {
    DamagedEditsFixture::SetUp();
    if (HasFatalFailure()) return;
    OnClean([&] { Learn(); });
  }

  // The regions of the clean file and what each record's edits aim at.
  void Learn() {
    ORV3& engine = *CurrentDatabase->engine;
    const orv::GroupIndex* group = engine.Blocks().Group(0);
    ASSERT_NE(group, nullptr);
    regions_.push_back({"header", orv::RecordKind::Individual, 0, 0, orv::kHeaderSize});
    regions_.push_back({"mirror", orv::RecordKind::Individual, 0, orv::kMirrorOffset,
                        2 * orv::kMirrorTypes});
    regions_.push_back({"type map", orv::RecordKind::Individual, 0, orv::FirstBlockOffset(0),
                        group->UsedPositions()});
    regions_.push_back({"DBMap", orv::RecordKind::Individual, 0,
                        orv::BlockNumberOffset(engine.Blocks().Head().I32(orv::kHeadDBMapBlock)),
                        orv::kMapRowBytes});
    for (const int store : {orv::kBlockNames, orv::kBlockOtherNames})
      for (int j = 0; j < group->TypeCount(store); ++j)
        regions_.push_back({store == orv::kBlockNames ? "names" : "other names",
                            orv::RecordKind::Individual, 0,
                            orv::BlockOffset(0, group->Position(store, j)), 512});
    for (const orv::RecordKind kind : orv::kEveryRecordKind) {
      const orv::RecordLayout& layout = orv::LayoutOf(kind);
      for (std::int32_t r = 1; r <= engine.Records().Highest(kind); ++r)
        regions_.push_back({std::string(layout.name), kind, r,
                            engine.Records().LocateRecord(kind, r), layout.size});
    }
    fallback_ = {1, FirstOf(DbGetRelationChain(1, db::kRelMarriages), 1)};
    for (std::int32_t r = DbGetRecordCount(db::kIndividual); r > 0; --r)
      if (DbIsRecordDeleted(db::kIndividual, r) == 0)
        parents_[r] = DbGetRelationChain(r, db::kRelParents);
    for (Region& region : regions_) region.aim = AimOf(engine, region);
    CSourceRecord source;
    ASSERT_EQ(DbGetRecord(1, db::kSource, &source), 1) << "the citations cite source 1";
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual); ++r) {
      CIndividualRecord p;
      if (DbIsRecordDeleted(db::kIndividual, r) == 0 && DbGetIndividualRecord(r, p, 11) == 1)
        names_[r] = p.surname + ", " + p.givenNames[0];
    }
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kMarriage); ++r) {
      CMarriageRecord m;
      if (DbIsRecordDeleted(db::kMarriage, r) == 0 && DbGetRecord(r, db::kMarriage, &m) == 1)
        spouses_[r] = std::make_pair(m.husband, m.wife);
    }
  }

  // Someone with no parents whom Add Child may give the marriage: no spouse
  // of it nor an ancestor of one (the clean family's lines).
  std::int32_t StrangerFor(std::int32_t marriage) const {
    std::vector<std::int32_t> line;
    if (const auto m = spouses_.find(marriage); m != spouses_.end())
      line = {m->second.first, m->second.second};
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto p = parents_.find(line[i]);
      if (p == parents_.end()) continue;
      for (const std::int32_t pm : p->second)
        if (const auto m = spouses_.find(pm); m != spouses_.end())
          for (const std::int32_t parent : {m->second.first, m->second.second})
            if (parent > 0 && std::ranges::find(line, parent) == line.end()) line.push_back(parent);
    }
    for (auto p = parents_.rbegin(); p != parents_.rend(); ++p)
      if (p->second.empty() && std::ranges::find(line, p->first) == line.end()) return p->first;
    return 0;
  }

  struct Aim {
    std::int32_t person = 0, marriage = 0;
  };
  struct Region {
    std::string name;
    orv::RecordKind kind;
    std::int32_t record;
    std::int64_t at;
    int size;
    Aim aim = {};
  };

  static std::int32_t FirstOf(const std::vector<std::int32_t>& list, std::int32_t otherwise) {
    return list.empty() ? otherwise : list.front();
  }
  // A person's own marriage, else the marriage of his parents.
  Aim PersonAim(std::int32_t person) const {
    if (person <= 0 || person > DbGetRecordCount(db::kIndividual)) return fallback_;
    return {person, FirstOf(DbGetRelationChain(person, db::kRelMarriages),
                            FirstOf(DbGetRelationChain(person, db::kRelParents), fallback_.marriage))};
  }
  // The record a byte lies in leads the edits: an individual to itself, a
  // marriage to itself and its husband (or wife), a family link to its
  // child and marriage, a record with an owner to the owner.
  Aim AimOf(ORV3& engine, const Region& region) const {
    if (region.record == 0) return fallback_;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(region.size));
    (void)engine.Records().ReadRaw(region.kind, region.record, raw.data());
    const auto owner = [&raw](int at) { return orv::GetI32(raw.data() + at); };
    switch (region.kind) {
      case orv::RecordKind::Individual:
      case orv::RecordKind::IndividualExt:
        return PersonAim(region.record);
      case orv::RecordKind::Marriage: {
        orv::MarriageRec m;
        m.Decode(raw.data());
        return {m.husband > 0 ? m.husband : m.wife > 0 ? m.wife : fallback_.person, region.record};
      }
      case orv::RecordKind::FamilyLink: {
        orv::FamilyLinkRec l;
        l.Decode(raw.data());
        return {l.child > 0 ? l.child : fallback_.person,
                l.marriage > 0 ? l.marriage : PersonAim(l.child).marriage};
      }
      case orv::RecordKind::NoteBlock:
        return PersonAim(owner(8));
      case orv::RecordKind::Citation:
        return PersonAim(owner(123));
      case orv::RecordKind::UserEvent: {
        orv::UserEventRec e;
        e.Decode(raw.data());
        if (e.ownerKind == 'M') return {fallback_.person, e.owner};
        return PersonAim(e.owner);
      }
      case orv::RecordKind::Contact:
      case orv::RecordKind::Multimedia:
        return PersonAim(owner(0));
      default:
        return fallback_;
    }
  }

  // The cases of the regions: every byte (whole) or a few of each region
  // and, with links, the link fields of every family record: every value
  // in each links-th record (and the first and last), the bits changed in
  // the others.
  std::vector<Case> Cases(bool whole, int shard, int shards, int links = 1) const {
    std::vector<Case> out;
    long n = 0;
    const auto add = [&](const Region& region, int offset, bool everyValue) {
      const std::int64_t at = region.at + offset;
      const auto was = static_cast<std::uint8_t>(clean[static_cast<std::size_t>(at)]);
      for (const std::uint8_t v : kWalkValues) {
        const std::uint8_t value = v == 0x5A ? static_cast<std::uint8_t>(was ^ v) : v;
        if (value == was || (!everyValue && v != 0x5A)) continue;
        // KORVANE_WALK_AT=<file offset> runs only the cases of that byte.
        static const char* only = std::getenv("KORVANE_WALK_AT");
        if (only ? std::to_string(at) != only : n++ % shards != shard) continue;
        out.push_back({region.name, region.kind, region.record, at, value, region.aim.person,
                       region.aim.marriage});
      }
    };
    for (const Region& region : regions_) {
      if (whole) {
        for (int i = 0; i < region.size; ++i) add(region, i, true);
        continue;
      }
      // A few bytes of each region, and of the family records the first
      // byte of each link field.
      const int step = std::max(region.size / 3, 1);
      if (region.record <= 1 || region.record == last(region.kind))
        for (int i = 0; i < region.size; i += step) add(region, i, false);
      if (links == 0) continue;
      const bool everyValue =
          region.record % links == 1 % links || region.record == last(region.kind);
      if (region.kind == orv::RecordKind::FamilyLink && region.record > 0)
        for (const int field : {1, 5, 13}) add(region, field, everyValue);
      if (region.kind == orv::RecordKind::Marriage && region.record > 0)
        for (const int field : {5, 9}) add(region, field, everyValue);
    }
    return out;
  }
  std::int32_t last(orv::RecordKind kind) const {
    std::int32_t highest = 0;
    for (const Region& region : regions_)
      if (region.record > 0 && region.kind == kind) highest = std::max(highest, region.record);
    return highest;
  }

  // The screens' edits, each aimed at c's individual and marriage.
  std::vector<Edit> Edits(const Case& c) {
    const std::int32_t p = c.person, m = c.marriage;
    return {
        {"Add Individual with a note",
         [this, p](std::function<bool()>& kept) {
           newcomer_ = 0;
           if (AddIndividualWithNotes("Came after the damage.", &newcomer_) != editsession::kIdOk)
             return false;
           const std::int32_t rin = newcomer_;
           // A deleted record damaged is the one aimed at: the newcomer may
           // take its number, and Edit Individual then renames the newcomer.
           kept = [rin, p]() -> bool {
             CIndividualRecord person;
             if (DbGetIndividualRecord(rin, person, 11) != 1) return false;
             const std::string notes = DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0);
             return (person.givenNames[0] == "Newcomer" ||
                     (rin == p && person.givenNames[0] == "Edited")) &&
                    (rin == p ? notes.starts_with("Came after the damage.")
                              : notes == "Came after the damage.");
           };
           return true;
         }},
        {"Add Child",
         [this, m](std::function<bool()>& kept) {
           const std::int32_t child = newcomer_ > 0 ? newcomer_ : StrangerFor(m);
           if (child == 0 || !addrelative::LinkChild(0, m, child).ok()) return false;
           kept = [child, m]() -> bool {
             const auto parents = DbGetRelationChain(child, db::kRelParents);
             return std::ranges::find(parents, m) != parents.end();
           };
           return true;
         }},
        {"Delete",
         [m](std::function<bool()>& kept) {
           // A new child of the aimed marriage, then deleted.
           const std::int32_t gone = NewPerson('F');
           if (gone == 0 || !addrelative::LinkChild(0, m, gone).ok()) return false;
           (void)shell::DeleteIndividualRecord(gone);
           if (DbIsRecordDeleted(db::kIndividual, gone) != 1) return false;
           kept = [gone, m]() -> bool {
             const auto children = DbGetRelationChain(m, db::kRelChildren);
             return DbIsRecordDeleted(db::kIndividual, gone) == 1 &&
                    std::ranges::find(children, gone) == children.end();
           };
           return true;
         }},
        {"Child Order",
         [m](std::function<bool()>& kept) {
           COrderList order;
           order.Load(m, COrderList::kChildren, 0);
           if (order.Numbers().size() < 2 || !order.MoveCurrent(1) || order.Store() == 0)
             return false;
           const std::vector<std::int32_t> asked = order.Numbers();
           // The order asked of the children both lists hold: the repair may
           // mend the damaged link itself.
           kept = [m, asked]() -> bool {
             const std::vector<std::int32_t> now = DbGetRelationChain(m, db::kRelChildren);
             const auto common = [](const std::vector<std::int32_t>& from,
                                    const std::vector<std::int32_t>& other) {
               std::vector<std::int32_t> out;
               for (const std::int32_t n : from)
                 if (std::ranges::find(other, n) != other.end()) out.push_back(n);
               return out;
             };
             return common(now, asked) == common(asked, now) && !common(now, asked).empty();
           };
           return true;
         }},
        {"Add Spouse",
         [this, p](std::function<bool()>& kept) {
           const std::int32_t spouse = NewPerson(DbGetSex(p) == 'M' ? 'F' : 'M');
           if (spouse == 0) return false;
           const addrelative::LinkResult linked = addrelative::LinkSpouse(p, spouse, 0);
           if (!linked.ok()) return false;
           kept = [p, spouse, mrin = linked.mrin]() -> bool {
             CMarriageRecord marriage;
             const auto chain = DbGetRelationChain(p, db::kRelMarriages);
             return std::ranges::find(chain, mrin) != chain.end() &&
                    DbGetRecord(mrin, db::kMarriage, &marriage) == 1 &&
                    (marriage.husband == spouse || marriage.wife == spouse);
           };
           return true;
         }},
        {"Add Parents",
         [this, p](std::function<bool()>& kept) {
           if (!addrelative::CanAddParent(p, 0, true)) return false;
           const std::int32_t father = NewPerson('M');
           if (father == 0) return false;
           const addrelative::LinkResult linked = addrelative::LinkParent(p, 0, father, true);
           if (!linked.ok()) return false;
           kept = [p, father, mrin = linked.mrin]() -> bool {
             CMarriageRecord marriage;
             const auto parents = DbGetRelationChain(p, db::kRelParents);
             return std::ranges::find(parents, mrin) != parents.end() &&
                    DbGetRecord(mrin, db::kMarriage, &marriage) == 1 && marriage.husband == father;
           };
           return true;
         }},
        {"Edit Individual",
         [p](std::function<bool()>& kept) {
           if (EditIndividual(p, [](CIndividualEditSession& s) {
                 FakeList f;
                 s.Model().FillList(f.list);
                 TypeInto(s.Model(), f.list, res::kIdsGivenName, "Edited");
               }) != editsession::kIdOk)
             return false;
           kept = [p]() -> bool {
             CIndividualRecord person;
             return DbGetIndividualRecord(p, person, 11) == 1 && person.givenNames[0] == "Edited";
           };
           return true;
         }},
        {"a contact",
         [p](std::function<bool()>& kept) {
           if (EditIndividual(p, [](CIndividualEditSession& s) {
                 CContactFields fields(*s.Node());
                 fields.values[CContactFields::kCity] = "Haparanda";
                 fields.ApplyTo(*s.Node());
               }) != editsession::kIdOk)
             return false;
           kept = [p]() -> bool {
             CIndividualNode* node = LoadNode(p);
             const bool has = node && CContactFields(*node).values[CContactFields::kCity] == "Haparanda";
             if (node) node->Release();
             return has;
           };
           return true;
         }},
        {"Edit Marriage",
         [m](std::function<bool()>& kept) {
           CMarriageRecord record;
           if (family::Read(record, m) != 1) return false;
           CMarriageNode* node = nullptr;
           SetMarriageRef(node, CMarriageNode::New(record));
           const bool divorced = record.status != 'D';
           int answer = 0;
           {
             CMarriageEditSession session(node);
             session.SetChanged();
             answer = session.Save(divorced, EditSessionHooks{});
           }
           ReleaseMarriageRef(node);
           if (answer != editsession::kIdOk) return false;
           kept = [m, divorced]() -> bool {
             CMarriageRecord now;
             return DbGetRecord(m, db::kMarriage, &now) == 1 && (now.status == 'D') == divorced;
           };
           return true;
         }},
        {"Merge",
         [p](std::function<bool()>& kept) {
           // A new twin of the aimed individual, with a note, merged into him
           // as the Merge screen merges a duplicate.
           const std::int32_t twin = NewPerson(DbGetSex(p) == 'F' ? 'F' : 'M');
           if (twin == 0 || DbSetNotes(twin, "Merged after the damage.", 0, 0, db::kIndividual) <= 0)
             return false;
           CIndividualRecord primary, duplicate;
           if (DbGetIndividualRecord(p, primary, 11) != 1 ||
               DbGetIndividualRecord(twin, duplicate, 11) != 1 ||
               MergeIndividuals(p, twin, PrecheckedChoices(primary, duplicate), MatchOptions{}) != 1)
             return false;
           kept = [p, twin]() -> bool {
             return DbIsRecordDeleted(db::kIndividual, twin) == 1 &&
                    DbGetNotes(p, 0, db::kIndividual, 0, 1, 0).find("Merged after the damage.") !=
                        std::string::npos;
           };
           return true;
         }},
        {"a note",
         [p](std::function<bool()>& kept) {
           if (AppendNotes(p, " Noted after the damage.") != notes::kSaved) return false;
           kept = [p]() -> bool {
             return DbGetNotes(p, 0, db::kIndividual, 0, 1, 0).ends_with("Noted after the damage.");
           };
           return true;
         }},
        {"a citation",
         [p](std::function<bool()>& kept) {
           const notes::EditGate granted{[] { return false; }, [] { return true; }};
           sources::CSourcesForModel model(0, p, 'I', 0);
           if (model.Open() && !model.BeginNew(granted)) return false;
           model.ChooseSource(1, false);
           model.Shown().pageText = "After the damage";
           if (!model.Ok(granted)) return false;
           kept = [p]() -> bool {
             std::vector<std::int32_t> citations;
             DbGetRinList(citations, db::kCitation, p, 'I');
             for (const std::int32_t c : citations) {
               CCitationRecord citation;
               if (DbGetRecord(c, db::kCitation, &citation) == 1 &&
                   citation.pageText == "After the damage")
                 return true;
             }
             return false;
           };
           return true;
         }},
        {"a picture",
         [p](std::function<bool()>& kept) {
           CMultimediaList items = Pictures(p);
           CMultimediaList* end = &items;
           while (*end) end = &(*end)->next;
           *end = std::make_unique<CMultimediaItem>();
           (*end)->fileName = "after.jpg";
           (*end)->kind = CMultimediaItem::kPhoto;
           if (DbSaveMultimediaChain(p, items.get(), db::kIndividual) != 1) return false;
           kept = [p]() -> bool {
             const CMultimediaList now = Pictures(p);
             for (const CMultimediaItem* item = now.get(); item; item = item->next.get())
               if (item->fileName == "after.jpg") return true;
             return false;
           };
           return true;
         }},
    };
  }

  // A new individual of a sex, as Add Individual stores one; 0 when refused.
  static std::int32_t NewPerson(char sex) {
    CIndividualRecord person;
    person.surname = "Probe";
    person.givenNames[0] = sex == 'M' ? "Anders" : "Anna";
    person.sex = sex;
    const std::int32_t rin = DbAddRecord(db::kIndividual, 0, &person);
    return rin > 0 ? rin : 0;
  }
  // The individual's multimedia chain, as its screen loads it.
  static CMultimediaList Pictures(std::int32_t rin) {
    return CurrentDatabase->LoadMultimediaList(DbGetMultimediaHead(rin, db::kIndividual));
  }
  static CIndividualNode* LoadNode(std::int32_t rin) {
    CIndividualRecord record;
    if (family::Read(record, rin) != 1) return nullptr;
    CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
    node->AddRef();
    return node;
  }
  // The Edit Individual screen of rin, changed by change, then saved.
  template <class Change>
  static int EditIndividual(std::int32_t rin, const Change& change) {
    CIndividualNode* node = LoadNode(rin);
    if (!node) return -1;
    int answer = 0;
    {
      CIndividualEditSession session(node, nullptr, 0);
      change(session);
      session.SetChanged();
      answer = session.Save(EditSessionHooks{});
    }
    node->Release();
    return answer;
  }

  // One case: the damaged file opened with the answer, everything read, the
  // edits, then the repair and what the repaired file shows.
  // Whether the open asked.
  bool Run(const Case& c, bool goOn, Figures& f) {
    std::string damaged = clean;
    damaged[static_cast<std::size_t>(c.at)] = static_cast<char>(c.value);
    WriteAll(file, damaged);
    boxes.Clear();
    f.Count(c, &Figures::Counts::cases);
    if (c.region == "header" && c.at < 4) {
      // Not a family file any more: refused, as it must be.
      f.Count(c, &Figures::Counts::markDamaged);
      return false;
    }
    if (goOn) boxes.QueueAnswer(plat::kIdOk);
    int opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
    boxes.DropAnswers();
    const bool asked = opened != 1;
    if (opened != 1) {
      // Cancel (the default) leaves it for Check/Repair, as the open core
      // then runs it.
      DbCloseCurrent();
      RepairClosed();
      boxes.Clear();
      opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
      if (opened != 1) {
        f.Fault("refused open", c, "");
        return asked;
      }
    } else if (goOn) {
      f.Count(c, &Figures::Counts::goingOn);
    }
    f.Count(c, &Figures::Counts::opened);
    (void)Family();  // every record read, every box a read shows
    const std::size_t read = boxes.Calls().size();
    std::vector<std::pair<const char*, std::function<bool()>>> kept;
    for (const Edit& edit : Edits(c)) {
      std::function<bool()> check;
      if (edit.run(check)) {
        f.Count(c, &Figures::Counts::saidYes);
        kept.emplace_back(edit.name, check);
      } else {
        f.Count(c, &Figures::Counts::refused);
      }
    }
    for (std::size_t i = read; i < boxes.Calls().size(); ++i) {
      const auto& call = boxes.Calls()[i];
      if ((call.flags & (plat::kMbYesNo | plat::kMbOkCancel | plat::kMbYesNoCancel)) == 0 &&
          call.text.find("Check/Repair") == std::string::npos)
        f.Fault("edit box without Check/Repair", c, call.text);
    }
    if (DbCloseCurrent() != 1) f.Fault("close failed", c, "");
    RepairClosed();
    boxes.Clear();
    if (DbOpen(file, CFamilyDatabase::kCurrentFormat) != 1) {
      f.Fault("repaired file refused", c, "");
      return asked;
    }
    if (!boxes.Calls().empty()) f.Fault("box after the repair", c, boxes.Calls().front().text);
    if (Check(0) != 0) f.Fault("check after the repair", c, report);
    for (const auto& [name, check] : kept)
      if (!check()) f.Fault(std::string("lost edit: ") + name, c, "");
    ExpectNothingLost(c, f);
    DbCloseCurrent();
    return asked;
  }

  // Every individual keeps its name and every marriage its spouses, but the
  // damaged record itself and the marriages the edits may fill.
  void ExpectNothingLost(const Case& c, Figures& f) const {
    const bool names = c.region.find("names") == std::string::npos;
    for (const auto& [rin, name] : names_) {
      if (c.record == rin && (c.kind == orv::RecordKind::Individual)) continue;
      CIndividualRecord p;
      if (DbIsRecordDeleted(db::kIndividual, rin) != 0 || DbGetIndividualRecord(rin, p, 11) != 1)
        f.Fault("lost individual", c, name);
      else if (names && p.surname + ", " + p.givenNames[0] != name &&
               !(rin == c.person && p.givenNames[0] == "Edited"))
        f.Fault("changed name", c, name + " is " + p.surname + ", " + p.givenNames[0]);
    }
    for (const auto& [mrin, spouses] : spouses_) {
      if (c.record == mrin && c.kind == orv::RecordKind::Marriage) continue;
      CMarriageRecord m;
      if (DbIsRecordDeleted(db::kMarriage, mrin) != 0 || DbGetRecord(mrin, db::kMarriage, &m) != 1)
        f.Fault("lost marriage", c, std::to_string(mrin));
      else if ((m.husband != spouses.first && spouses.first != 0) ||
               (m.wife != spouses.second && spouses.second != 0))
        f.Fault("changed spouses", c, std::to_string(mrin));
    }
  }

  // Each case with the default answer, and where the open asked whether to
  // go on, with OK too.
  void Walk(const std::vector<Case>& cases, Figures& f) {
    for (const Case& c : cases)
      if (Run(c, false, f)) Run(c, true, f);
  }

  // The cases of Cases(whole, shard, shards, links), walked and reported.
  void WalkCases(bool whole, int shard, int shards, int links = 1) {
    Figures f;
    Walk(Cases(whole, shard, shards, links), f);
    Report(f);
  }

  static void Report(const Figures& f) {
    std::string text = f.all.Text();
    for (const auto& [region, counts] : f.regions) text += "\n  " + region + ": " + counts.Text();
    for (const auto& [kind, count] : f.faults) text += "\n" + kind + ": " + std::to_string(count);
    std::printf("%s\n", text.c_str());
    for (const auto& [kind, first] : f.first) ADD_FAILURE() << kind << " (first: " << first << ")";
  }

  std::vector<Region> regions_;
  Aim fallback_;
  std::int32_t newcomer_ = 0;
  std::map<std::int32_t, std::vector<std::int32_t>> parents_;  // by individual
  std::map<std::int32_t, std::string> names_;
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> spouses_;
};

// A few bytes of every region and the link fields of the family records.
TEST_F(DamagedGoingOn, EditsAimedAtTheDamageOfEveryRegionLoseNothing) { WalkCases(false, 0, 1); }

// Every byte of every region with every value, in shards that run side by
// side.
constexpr int kShards = 16;
class WholeByteWalkGoingOnEdits : public DamagedGoingOn,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(WholeByteWalkGoingOnEdits, EveryByteOfTheSampleFamily) { WalkCases(true, GetParam(), kShards); }
INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkGoingOnEdits, ::testing::Range(0, kShards));

// A family the import makes, with event types of the user's own, opened
// once before the walk: an open that writes (the creation stamps it gives)
// writes nothing at the opens after it.
class DamagedGoingOnImported : public DamagedGoingOn {
 protected:
  // Makes the family into file, left closed; gedcom is the import's own.
  virtual void BuildImported(const std::string& gedcom) = 0;
  void BuildFamilyFile() override {
    LoadCustomEventTable();
    BuildImported(dir.File("family.ged"));
    if (HasFatalFailure()) return;
    OnClean([] {});
  }
  void TearDown() override {
    DamagedGoingOn::TearDown();
    FreeCustomEventTable();
  }
};

// The second family (SecondFamily.h): many records of every kind, families
// of every status, ordinances on family links, contacts and pictures, and
// individuals whose creation stamp the first open gives.
class DamagedGoingOnSecondFamily : public DamagedGoingOnImported {
 protected:
  void BuildImported(const std::string& gedcom) override { BuildSecondFamily(file, gedcom); }
};

// A few bytes of every region of it and the link fields of its family
// records, every value in every fourth one.
TEST_F(DamagedGoingOnSecondFamily, EditsAimedAtTheDamageOfEveryRegionLoseNothing) {
  WalkCases(false, 0, 1, 4);
}

class WholeByteWalkGoingOnEditsSecondFamily : public DamagedGoingOnSecondFamily,
                                              public ::testing::WithParamInterface<int> {};

TEST_P(WholeByteWalkGoingOnEditsSecondFamily, EveryByteOfTheSecondFamily) {
  WalkCases(true, GetParam(), kShards);
}
INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkGoingOnEditsSecondFamily,
                         ::testing::Range(0, kShards));

// The third family (ThirdFamily.h): sibling groups, families of one spouse,
// an empty family, sex letters in lower case, pictures of families and
// deleted records of every kind.
class DamagedGoingOnThirdFamily : public DamagedGoingOnImported {
 protected:
  void BuildImported(const std::string& gedcom) override { BuildThirdFamily(file, gedcom); }
};

// A few bytes of every region of it.
TEST_F(DamagedGoingOnThirdFamily, EditsAimedAtTheDamageOfEveryRegionLoseNothing) {
  WalkCases(false, 0, 1, 0);
}

class WholeByteWalkGoingOnEditsThirdFamily : public DamagedGoingOnThirdFamily,
                                             public ::testing::WithParamInterface<int> {};

TEST_P(WholeByteWalkGoingOnEditsThirdFamily, EveryByteOfTheThirdFamily) {
  WalkCases(true, GetParam(), kShards);
}
INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkGoingOnEditsThirdFamily, ::testing::Range(0, kShards));

// A family of two block groups (TwoGroupFamily.h): each group's type-map
// mark and type bytes (of the full first group, the first and the last
// block of each kind) are the regions, one byte each. The edits aim at
// person 1 and marriage 1 for the first group's bytes and at the first
// person of the second group for its own.
class DamagedGoingOnTwoGroups : public DamagedGoingOn {
 protected:
  void BuildFamilyFile() override { ASSERT_TRUE(two_groups::Build(file, later_)); }
  void SetUp() override {
    DamagedGoingOn::SetUp();
    if (HasFatalFailure()) return;
    OnClean([&] { GroupRegions(); });
  }
  void GroupRegions() {
    ORV3& engine = *CurrentDatabase->engine;
    ASSERT_EQ(engine.Blocks().GroupCount(), 2);
    regions_.clear();
    for (int g = 0; g < 2; ++g) {
      const orv::GroupIndex* group = engine.Blocks().Group(g);
      ASSERT_NE(group, nullptr);
      const std::string name = "group " + std::to_string(g);
      const Aim aim = g == 0 ? fallback_ : PersonAim(later_);
      regions_.push_back({name + " mark", orv::RecordKind::Individual, 0,
                          orv::FirstBlockOffset(g), 1, aim});
      for (const int k : two_groups::WalkedPositions(*group))
        regions_.push_back({name + " type byte", orv::RecordKind::Individual, 0,
                            orv::FirstBlockOffset(g) + k, 1, aim});
    }
  }
  std::int32_t later_ = 0;
};

// Each group's mark and its first type byte, bits changed (each row takes
// seconds: the file is 64 MB).
TEST_F(DamagedGoingOnTwoGroups, EditsAfterEachGroupsDamagedMapLoseNothing) {
  std::vector<Region> kept;
  for (const Region& region : regions_)
    if (region.name.ends_with(" mark") ||
        (region.name.ends_with(" type byte") && kept.back().name.ends_with(" mark")))
      kept.push_back(region);
  ASSERT_EQ(kept.size(), 4u);
  regions_ = kept;
  WalkCases(false, 0, 1, 0);
}

class WholeByteWalkGoingOnEditsTwoGroups : public DamagedGoingOnTwoGroups,
                                           public ::testing::WithParamInterface<int> {};

TEST_P(WholeByteWalkGoingOnEditsTwoGroups, EveryGroupsMarkAndTypeBytes) {
  WalkCases(true, GetParam(), kShards);
}
INSTANTIATE_TEST_SUITE_P(Shards, WholeByteWalkGoingOnEditsTwoGroups, ::testing::Range(0, kShards));

}  // namespace
