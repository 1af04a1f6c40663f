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
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "AddRelatives.h"
#include "CitationEditing.h"
#include "CitationRecord.h"
#include "Clock.h"
#include "CustomEventTable.h"
#include "ContactFields.h"
#include "DamagedEdits.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DiskSync.h"
#include "EveryLinkFamily.h"
#include "FakePorts.h"
#include "FamilyFields.h"
#include "FamilyLines.h"
#include "GedcomImporter.h"
#include "GlobalReplace.h"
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
#include "SourceEditing.h"
#include "SourceRecord.h"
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
  // For an edit of several steps, the steps before its last made alone:
  // where the last is refused, what they made stays, as the user made it.
  std::function<bool()> firstSteps = {};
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
           const std::int32_t gone = NewChild(m);
           if (gone == 0) return false;
           (void)shell::DeleteIndividualRecord(gone);
           if (DbIsRecordDeleted(db::kIndividual, gone) != 1) return false;
           kept = [gone, m]() -> bool {
             const auto children = DbGetRelationChain(m, db::kRelChildren);
             return DbIsRecordDeleted(db::kIndividual, gone) == 1 &&
                    std::ranges::find(children, gone) == children.end();
           };
           return true;
         },
         [m] { return NewChild(m) != 0; }},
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
             return KeepsOrder(DbGetRelationChain(m, db::kRelChildren), asked);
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
        {"Order Spouses",
         [p](std::function<bool()>& kept) {
           COrderList order;
           order.Load(p, COrderList::kSpouses, 0);
           if (order.Numbers().size() < 2 || !order.MoveCurrent(1) || order.Store() == 0)
             return false;
           kept = [p, asked = order.Numbers()]() -> bool {
             return KeepsOrder(DbGetRelationChain(p, db::kRelMarriages), asked);
           };
           return true;
         }},
        {"Unlink Individual",
         [m](std::function<bool()>& kept) {
           // A new child of the aimed marriage, then unlinked from it as the
           // family view's Unlink does.
           const std::int32_t child = NewPerson('M');
           if (child == 0 || !addrelative::LinkChild(0, m, child).ok() ||
               DbUnSetRelation(m, child, db::kRelChildren) < 0)
             return false;
           kept = [m, child]() -> bool {
             const auto parents = DbGetRelationChain(child, db::kRelParents);
             const auto now = DbGetRelationChain(m, db::kRelChildren);
             return DbIsRecordDeleted(db::kIndividual, child) == 0 &&
                    std::ranges::find(parents, m) == parents.end() &&
                    std::ranges::find(now, child) == now.end();
           };
           return true;
         }},
        {"Delete Marriage",
         [this, p](std::function<bool()>& kept) {
           // A new marriage of the aimed individual, deleted on its screen.
           const std::int32_t spouse = NewPerson(DbGetSex(p) == 'M' ? 'F' : 'M');
           if (spouse == 0) return false;
           const addrelative::LinkResult linked = addrelative::LinkSpouse(p, spouse, 0);
           if (!linked.ok() || !DeleteMarriageOnItsScreen(linked.mrin, boxes)) return false;
           kept = [p, mrin = linked.mrin]() -> bool {
             const auto chain = DbGetRelationChain(p, db::kRelMarriages);
             return DbIsRecordDeleted(db::kMarriage, mrin) == 1 &&
                    std::ranges::find(chain, mrin) == chain.end();
           };
           return true;
         }},
        {"Merge Sources",
         [p](std::function<bool()>& kept) {
           // Two sources alike, the second cited for the individual, merged.
           if (!AddTwinSources(p)) return false;
           plat::FakeProgress progress;
           plat::ScopedProgress shown{&progress};
           sources::CSourceListCache::Instance().Clear();
           const sources::MergeCounts counts = sources::MergeDuplicateSources(false);
           sources::CSourceListCache::Instance().Clear();
           if (counts.sources == 0) return false;
           kept = [p]() -> bool {
             std::vector<std::int32_t> citations;
             DbGetRinList(citations, db::kCitation, p, db::kOwnerIndividual);
             for (const std::int32_t c : citations) {
               CCitationRecord cited;
               CSourceRecord source;
               if (DbGetRecord(c, db::kCitation, &cited) == 1 && cited.pageText == "Merged source")
                 return DbGetRecord(cited.sourceRin, db::kSource, &source) == 1 &&
                        source.title == "Probe Register";
             }
             return false;
           };
           return true;
         },
         [p] { return AddTwinSources(p); }},
        {"Global Search and Replace",
         [p](std::function<bool()>& kept) {
           // The individual's birth place, renamed wherever it stands.
           CIndividualRecord person;
           if (DbGetIndividualRecord(p, person, 11) != 1 || person.birth.place[0].empty())
             return false;
           CGlobalReplaceJob job;
           job.target = CGlobalReplaceJob::kPlacesTarget;
           job.search = person.birth.place[0];
           job.replacement = person.birth.place[0] + " Parish";
           // A record whose new place cannot be stored is passed over: the
           // change the walk asks for is the aimed individual's.
           const auto renamed = [p, place = job.replacement]() -> bool {
             CIndividualRecord now;
             return DbGetIndividualRecord(p, now, 11) == 1 && now.birth.place[0] == place;
           };
           if (job.ReplacePlaces(nullptr) == 0 || !renamed()) return false;
           kept = renamed;
           return true;
         }},
        {"a user event",
         [p](std::function<bool()>& kept) {
           std::int32_t type = 0;
           for (std::int32_t t = 1; t <= DbGetRecordCount(db::kEventType) && type == 0; ++t)
             if (DbIsRecordDeleted(db::kEventType, t) == 0) type = t;
           if (type == 0) return false;
           const auto had = UserEvents(p);
           if (EditIndividual(p, [type](CIndividualEditSession& s) {
                 (void)s.AddUserEvent(type, EditSessionHooks{});
               }) != editsession::kIdOk)
             return false;
           kept = [p, had]() -> bool {
             const auto now = UserEvents(p);
             return now.size() == had.size() + 1 &&
                    std::ranges::equal(had, std::vector<std::int32_t>(now.begin(), now.end() - 1));
           };
           return true;
         }},
        {"a marriage's picture",
         [m](std::function<bool()>& kept) {
           CMultimediaList items = CurrentDatabase->LoadMultimediaList(
               DbGetMultimediaHead(m, db::kMarriage));
           CMultimediaList* end = &items;
           while (*end) end = &(*end)->next;
           *end = std::make_unique<CMultimediaItem>();
           (*end)->fileName = "wedding.jpg";
           (*end)->kind = CMultimediaItem::kPhoto;
           if (DbSaveMultimediaChain(m, items.get(), db::kMarriage) != 1) return false;
           kept = [m]() -> bool {
             const CMultimediaList now =
                 CurrentDatabase->LoadMultimediaList(DbGetMultimediaHead(m, db::kMarriage));
             for (const CMultimediaItem* item = now.get(); item; item = item->next.get())
               if (item->fileName == "wedding.jpg") return true;
             return false;
           };
           return true;
         }},
        {"an import",
         [this](std::function<bool()>& kept) {
           const std::string gedcom = dir.File("more.ged");
           WriteAll(gedcom,
                    "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n0 @I1@ INDI\n"
                    "1 NAME Imported /Probe/\n1 SEX F\n1 BIRT\n2 DATE 1901\n2 PLAC Lund\n"
                    "1 NOTE Came with the import.\n0 TRLR\n");
           gedcom::CGedcomImporter importer(gedcom, gedcom + ".lst", {}, nullptr);
           if (importer.Import() != 1) return false;
           const std::int32_t rin = importer.RecordOf("I1");
           kept = [rin]() -> bool {
             CIndividualRecord person;
             return rin > 0 && DbGetIndividualRecord(rin, person, 11) == 1 &&
                    person.givenNames[0] == "Imported" &&
                    DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0) == "Came with the import.";
           };
           return true;
         }},
    };
  }

  // Whether now holds the entries both lists hold in the order asked.
  static bool KeepsOrder(const std::vector<std::int32_t>& now,
                         const std::vector<std::int32_t>& asked) {
    const auto common = [](const std::vector<std::int32_t>& from,
                           const std::vector<std::int32_t>& other) {
      std::vector<std::int32_t> out;
      for (const std::int32_t n : from)
        if (std::ranges::find(other, n) != other.end()) out.push_back(n);
      return out;
    };
    return common(now, asked) == common(asked, now) && !common(now, asked).empty();
  }
  static std::vector<std::int32_t> UserEvents(std::int32_t rin) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kUserEvent, rin, db::kOwnerIndividual);
    return list;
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
  // A new individual made a child of marriage m; 0 when refused.
  static std::int32_t NewChild(std::int32_t m) {
    const std::int32_t child = NewPerson('F');
    return child != 0 && addrelative::LinkChild(0, m, child).ok() ? child : 0;
  }
  // Two sources alike, the second cited for individual p.
  static bool AddTwinSources(std::int32_t p) {
    std::int32_t twins[2] = {};
    for (std::int32_t& twin : twins) {
      CSourceRecord source;
      source.title = "Probe Register";
      source.author = "Vestry";
      twin = DbAddRecord(db::kSource, 0, &source);
      if (twin <= 0) return false;
    }
    CCitationRecord citation;
    citation.sourceRin = twins[1];
    citation.ownerLetter = db::kOwnerIndividual;
    citation.ownerNumber = p;
    citation.pageText = "Merged source";
    return DbAddRecord(db::kCitation, 0, &citation) > 0;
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

// ---- The link walk -------------------------------------------------------
// Every link field of every record the record table names (each citation
// head among them) set to 0, to a number that names another record of its
// kind (of another owner where the family has one), and to the walks' other
// values (its low byte changed by 0x5A, set to 0x74, 0 and 0xFF, one up and
// one down); then each edit of the list, alone, aimed at the damaged
// record's owner and at the owner of the record the link now names, and
// Check/Repair of the closed file. Every field of every record of the
// repaired file (FamilyFields.h) is as in the clean file after the same
// edit, or as in the clean file where the edit was not made.

// Whether two pictures of a family differ only in order: each line of
// each record the same, the words after its field's name in any order.
// newRootsAllowed: as familyfields::Difference, roots a lacks that were made
// after it (an edit's new person, kept where its link was not made) are no
// difference.
inline bool SameButOrder(const familyfields::Snapshot& a, const familyfields::Snapshot& b,
                         bool newRootsAllowed = false) {
  const auto unordered = [](const std::string& text) {
    std::istringstream in(text);
    std::vector<std::multiset<std::string>> out;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      out.emplace_back(std::istream_iterator<std::string>(words),
                       std::istream_iterator<std::string>());
    }
    return out;
  };
  return std::ranges::all_of(a,
                             [&](const auto& record) {
                               const auto found = b.find(record.first);
                               return found != b.end() &&
                                      unordered(record.second) == unordered(found->second);
                             }) &&
         std::ranges::all_of(b, [&](const auto& record) {
           return a.count(record.first) != 0 ||
                  (newRootsAllowed && record.first.find(" new ") != std::string::npos);
         });
}

// Rows walked, rows with a loss and rows counted apart, by chain kind, by
// edit and by field, with the first loss of each.
struct LinkFigures {
  struct Counts {
    long rows = 0, saidYes = 0, losses = 0;
    // Apart from the losses: within a limit of the stored format, and
    // known and named.
    long limit = 0, open = 0;
  };
  std::map<std::string, Counts> chains, edits, fields;
  std::map<std::string, long> limits;
  std::map<std::string, std::string> first;
  void Count(const std::string& chain, const std::string& edit, const std::string& field, bool yes,
             const std::string& loss, const char* limit, bool open) {
    for (Counts* c : {&chains[chain], &edits[edit], &fields[field]}) {
      ++c->rows;
      c->saidYes += yes;
      c->losses += !loss.empty();
      c->limit += limit != nullptr;
      c->open += open;
    }
    if (limit) ++limits[limit];
    if (!loss.empty() && !first.count(chain + " / " + edit)) first[chain + " / " + edit] = loss;
  }
  std::string Text() const {
    std::string out;
    for (const auto& [title, table] : {std::pair{"chain kind", &chains}, std::pair{"edit", &edits},
                                       std::pair{"field", &fields}})
      for (const auto& [name, c] : *table)
        out += std::string(title) + " " + name + ": rows " + std::to_string(c.rows) +
               ", edits made " + std::to_string(c.saidYes) + ", losses " +
               std::to_string(c.losses) + ", accepted limit " + std::to_string(c.limit) +
               ", open " + std::to_string(c.open) + "\n";
    for (const auto& [limit, n] : limits)
      out += "accepted limit " + limit + ": " + std::to_string(n) + "\n";
    return out;
  }
};

// A one-ended link that names no record, which the repair tells as invalid
// and clears: it chooses nothing, so its report need not say it chose.
inline constexpr const char* kNoRecordTold = "one-ended link set to no record, told";

// A loss the walks know and name (below, with kOpenFieldLosses).
struct OpenFieldLoss;

// How a row's loss begins whose repair did not converge: Check was not clean
// after its first run and a second run changed the file again. Such a row
// is lost, whatever else it lost: no limit of the format or known loss
// covers it.
inline constexpr std::string_view kRepairDiverges =
    "the repair does not converge: its second run changed the file again\n";

// The families the link walk damages; the generated one is made by the
// GEDCOM generator and imported.
enum class LinkFamily { kSample, kSecond, kThird, kEveryChain, kGenerated };

// The walk compares what files hold, not what reaches the disk: its
// thousands of opens and closes are not made to wait for the disk.
class NoDiskSync : public plat::DiskSyncPort {
 public:
  int SyncFile(int) override { return 0; }
  int SyncFileSystem(const std::string&) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }
};

class LinkWalk : public DamagedGoingOn {
 protected:
  NoDiskSync noSync_;
  plat::ScopedDiskSync unsynced_{&noSync_};
  // One damaged link field and one value.
  struct LinkRow {
    orv::RecordKind kind;
    std::int32_t record;
    std::int64_t at;  // the field's place in the file
    std::string field, chain;
    std::int32_t value;
    bool another;  // the value names another live record of the link's kind
    std::vector<Aim> aims;
    bool oneEnded = false;  // the record it names names nothing back
    int width = 4;           // bytes written: a mark is one
    std::string valueClass;  // what the value is (the field walk's classes)
    std::int32_t was = 0;    // the clean value
    bool live = false;       // the value names a live record of a kind it may name
    // The value names the first block of another note chain whose blocks
    // name the record's own number as their owner.
    bool sameNumberHead = false;
    int offset = -1;  // the field's place in its record (the field walk's)
    // The first value of its class for its field (the field walk's): such a
    // row is walked with every step, the others with the step of their turn.
    bool firstOfClass = true;
  };

  // The edits the rows are followed by (each in turn): the list's own.
  virtual std::vector<Edit> WalkEdits(const Case& c) { return Edits(c); }

  virtual LinkFamily Which() const = 0;
  void BuildFamilyFile() override {
    switch (Which()) {
      case LinkFamily::kSample:
        DamagedGoingOn::BuildFamilyFile();
        return;
      case LinkFamily::kSecond:
      case LinkFamily::kThird:
        LoadCustomEventTable();
        imported_ = true;
        if (Which() == LinkFamily::kSecond)
          BuildSecondFamily(file, dir.File("family.ged"));
        else
          BuildThirdFamily(file, dir.File("family.ged"));
        if (HasFatalFailure()) return;
        OnClean([] {});  // the first open's stamps, written once
        return;
      case LinkFamily::kEveryChain:
        ASSERT_EQ(DbCreate(file, CFamilyDatabase::kCurrentFormat), 1);
        OnClean([] { ASSERT_TRUE(BuildEveryChain(*CurrentDatabase->engine)); });
        return;
      case LinkFamily::kGenerated: {
        LoadCustomEventTable();
        imported_ = true;
        const std::string generated = dir.File("generated.ged");
        const std::string command = std::string("python3 '") + KORVANE_GEDCOM_GENERATOR +
                                    "' --people 24 --seed 3 > '" + generated + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ImportNewFamily(file, dir.File("family.ged"), ReadAll(generated));
        if (HasFatalFailure()) return;
        ASSERT_EQ(DbCloseCurrent(), 1);
        OnClean([] {});
        return;
      }
    }
  }
  void SetUp() override {
    // The clean and the damaged file's edits stamp what they make alike.
    plat::SetFixedTime(LocalTimeOf(2001, 7, 3, 9, 5));
    DamagedGoingOn::SetUp();
    if (HasFatalFailure()) return;
    OnClean([&] {
      known_ = familyfields::Roots(*CurrentDatabase->engine);
      cleanFields_ = familyfields::Read(*CurrentDatabase->engine, &known_);
      LearnLinks();
    });
    if (HasFatalFailure()) return;
    // What the clean file's repair notes (a couple stated of one sex) is
    // no news of a row's damage.
    RepairClosed();
    std::istringstream notes(repairReport);
    for (std::string line; std::getline(notes, line);)
      if (line.starts_with("Note: ")) cleanNotes_.insert(line);
    WriteAll(file, clean);
  }
  void TearDown() override {
    DamagedGoingOn::TearDown();
    if (imported_) FreeCustomEventTable();
    plat::SetFixedTime(0);
  }

  // Whether a link has one end only: the kind it names holds no link back
  // to the kind that holds it (an individual and its extension, a source
  // and its extension, count as one), no owner field, and is no chain.
  static bool OneEnded(orv::RecordKind kind, const orv::LinkField& link) {
    using K = orv::RecordKind;
    const auto base = [](K k) {
      return k == K::IndividualExt ? K::Individual : k == K::SourceExt ? K::Source : k;
    };
    if (link.anyKind) return false;
    const auto namesBack = [&](K target) {
      return std::ranges::any_of(orv::DescriptionOf(target).links, [&](const orv::LinkField& l) {
        return l.anyKind || base(l.target) == base(kind) || std::string_view(l.name) == "previous";
      });
    };
    const K target = base(link.target);
    return !namesBack(target) &&
           !(target == K::Individual && namesBack(K::IndividualExt)) &&
           !(target == K::Source && namesBack(K::SourceExt));
  }

  static std::string ChainOf(orv::RecordKind kind, const orv::LinkField& link) {
    using K = orv::RecordKind;
    const std::string name = link.name;
    if (name == "lesser" || name == "greater" || name == "parent") return "record trees";
    switch (link.anyKind ? kind : link.target) {
      case K::NoteBlock:
        return "notes";
      case K::Citation:
        return "citations";
      case K::UserEvent:
        return "user events";
      case K::Multimedia:
        return "pictures";
      case K::FamilyLink:
        return "family links";
      case K::Marriage:
        if (kind == K::Individual || kind == K::Marriage) return "marriages";
        [[fallthrough]];
      default:
        return "other links";
    }
  }

  // Each link field of each record of the clean file, open, with its values
  // and aims.
  virtual void LearnLinks() {
    ORV3& engine = *CurrentDatabase->engine;
    for (const Region& region : regions_) {
      if (region.record == 0) continue;
      std::vector<std::uint8_t> raw(static_cast<std::size_t>(region.size));
      if (engine.Records().ReadRaw(region.kind, region.record, raw.data()) != 1) continue;
      std::vector<orv::LinkField> links = orv::DescriptionOf(region.kind).links;
      for (const orv::CitationHead& head : orv::CitationHeadsOf(region.kind))
        if (std::ranges::none_of(links, [&](const auto& l) { return l.offset == head.offset; }))
          links.push_back({head.name, head.offset, orv::RecordKind::Citation});
      for (const orv::LinkField& link : links) {
        const std::int32_t was = orv::GetI32(raw.data() + link.offset);
        const orv::RecordKind target = link.anyKind ? orv::RecordKind::Individual : link.target;
        const auto low = [was](int byte) { return (was & ~0xFF) | (byte & 0xFF); };
        const std::int32_t another = Another(engine, target, was, region);
        std::vector<std::int32_t> values = {0,
                                            another,
                                            low((was & 0xFF) ^ 0x5A),
                                            low(0x74),
                                            low(0x00),
                                            low(0xFF),
                                            low((was & 0xFF) + 1),
                                            low((was & 0xFF) - 1)};
        std::ranges::sort(values);
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (const std::int32_t value : values) {
          if (value == was || value < 0) continue;
          LinkRow row{region.kind, region.record, region.at + link.offset, link.name,
                      ChainOf(region.kind, link), value, value == another && another != 0,
                      {region.aim}, OneEnded(region.kind, link), 4, {}, was};
          row.live = engine.Records().IsLive(target, value) == 1;
          row.sameNumberHead = target == orv::RecordKind::NoteBlock && row.live &&
                               SameNumberHead(engine, value, region.record);
          // The classes the open losses name: none, and a number no record
          // has yet.
          if (value == 0) row.valueClass = "0";
          if (value == engine.Records().Highest(target) + 1) row.valueClass = "one past the last";
          const Aim named = NamedAim(engine, target, value);
          if (named.person != region.aim.person || named.marriage != region.aim.marriage)
            row.aims.push_back(named);
          links_.push_back(std::move(row));
        }
      }
    }
  }
  // A live record of the kind other than was (and than the record itself),
  // one another individual leads to where the family has one; 0 when none.
  std::int32_t Another(ORV3& engine, orv::RecordKind kind, std::int32_t was,
                       const Region& region) const {
    std::int32_t any = 0;
    for (std::int32_t r = 1; r <= engine.Records().Highest(kind); ++r) {
      if (r == was || (kind == region.kind && r == region.record) ||
          engine.Records().IsLive(kind, r) != 1)
        continue;
      if (any == 0) any = r;
      if (NamedAim(engine, kind, r).person != region.aim.person) return r;
    }
    return any;
  }
  // What the other fields of the file give the mark of record r of a kind:
  // an individual's sex by the role each live marriage that names him gives
  // ('M' as husband, 'F' as wife); an event type's owner letter by the
  // letters of its user events (two or more), else by the program's event table: the
  // letter of its kind's one row (a kind known by its tag, or its title
  // where it has none), or of a pair of rows the one that no other type of
  // the kind holds; a picture's owner kind by the kind of each owner
  // of its number whose chain holds it. No other mark has a field that
  // speaks of it (a marriage's status, a family link's relationship).
  static std::string MarkWitnesses(ORV3& engine, orv::RecordKind kind, std::int32_t r,
                                   const std::string& field) {
    std::string out;
    if (field == "owner kind" && kind == orv::RecordKind::EventType)
      return EventTypeLetterWitnesses(engine, r);
    if (field == "owner kind" && kind == orv::RecordKind::Multimedia)
      return PictureOwnerWitnesses(engine, r);
    if (kind != orv::RecordKind::Individual) return out;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(orv::MarriageRec::kSize));
    for (std::int32_t m = 1; m <= engine.Records().Highest(orv::RecordKind::Marriage); ++m)
      if (engine.Records().IsLive(orv::RecordKind::Marriage, m) == 1 &&
          engine.Records().ReadRaw(orv::RecordKind::Marriage, m, bytes.data()) == 1) {
        if (orv::GetI32(bytes.data() + 5) == r) out += 'M';
        if (orv::GetI32(bytes.data() + 9) == r) out += 'F';
      }
    return out;
  }

  static std::string EventTypeLetterWitnesses(ORV3& engine, std::int32_t r) {
    // Its user events where two or more name it (one event's type link
    // is as likely the damaged field as the letter).
    std::set<char> letters;
    int events = 0;
    orv::UserEventRec event;
    for (std::int32_t e = 1; e <= engine.Records().Highest(orv::RecordKind::UserEvent); ++e)
      if (engine.Records().IsLive(orv::RecordKind::UserEvent, e) == 1 &&
          engine.Records().Read(e, event) && event.eventType == r) {
        letters.insert(static_cast<char>(event.ownerKind));
        ++events;
      }
    if (events > 1) return std::string(letters.begin(), letters.end());
    letters.clear();
    // A kind of the table is known by its tag, or where it has none by its
    // title.
    orv::EventTypeRec type;
    if (!engine.Records().Read(r, type)) return {};
    const auto keyOf = [&engine](const orv::EventTypeRec& t) {
      const auto* at = reinterpret_cast<const char*>(t.tag.data());
      const std::string tag(at, strnlen(at, t.tag.size()));
      return tag.empty() ? "title " + engine.Strings().GetText(t.title) : "tag " + tag;
    };
    const std::string key = keyOf(type);
    const CCustomEventTable& table = CustomEventTable();
    for (int i = 0; i < table.GetSize(); ++i)
      if (const CEventTypeRecord* row = table.GetAt(i);
          row && (row->tag.empty() ? "title " + row->title : "tag " + row->tag) == key)
        letters.insert(row->ownerKind);
    if (letters.size() > 1) {
      orv::EventTypeRec twin;
      for (std::int32_t t = 1; t <= engine.Records().Highest(orv::RecordKind::EventType); ++t)
        if (t != r && engine.Records().IsLive(orv::RecordKind::EventType, t) == 1 &&
            engine.Records().Read(t, twin) && keyOf(twin) == key)
          letters.erase(static_cast<char>(twin.ownerLetter));
      if (letters.size() > 1) letters.clear();  // no twin: either kind fits
    }
    return std::string(letters.begin(), letters.end());
  }
  static std::string PictureOwnerWitnesses(ORV3& engine, std::int32_t x) {
    std::string out;
    orv::MultimediaRec item;
    if (!engine.Records().Read(x, item)) return out;
    static constexpr std::pair<orv::RecordKind, int> kOwners[] = {
        {orv::RecordKind::Individual, db::kIndividual},
        {orv::RecordKind::Marriage, db::kMarriage},
        {orv::RecordKind::Source, db::kSource},
        {orv::RecordKind::Citation, db::kCitation}};
    for (const auto& [kind, type] : kOwners) {
      if (item.owner <= 0 || engine.Records().IsLive(kind, item.owner) != 1) continue;
      std::set<std::int32_t> seen;
      orv::MultimediaRec at;
      for (std::int32_t m = engine.Owners().GetMultimediaHead(item.owner, type);
           m > 0 && seen.insert(m).second && engine.Records().Read(m, at); m = at.next)
        if (m == x) out += static_cast<char>(type);
    }
    return out;
  }

  // Whether note block b is the first block of a chain whose blocks name
  // record number n as their owner.
  static bool SameNumberHead(ORV3& engine, std::int32_t b, std::int32_t n) {
    orv::NoteBlockRec block;
    return engine.Records().Read(b, block) && block.previous == 0 && block.owner == n;
  }
  // What the edits aim at for record r of a kind.
  Aim NamedAim(ORV3& engine, orv::RecordKind kind, std::int32_t r) const {
    if (r <= 0 || r > engine.Records().Highest(kind) || engine.Records().LocateRecord(kind, r) < 0)
      return fallback_;
    return AimOf(engine, Region{"", kind, r, engine.Records().LocateRecord(kind, r),
                                orv::LayoutOf(kind).size});
  }

  // The clean file with edit (-1: none) aimed at aim made: whether it said
  // yes, and what the file holds.
  // firstOnly: the edit's first steps alone (no: it has none).
  std::pair<bool, familyfields::Snapshot> CleanAfter(int edit, const Aim& aim,
                                                     bool firstOnly = false) {
    const auto key = std::tuple{edit, aim.person, aim.marriage, firstOnly};
    if (const auto found = cleanAfter_.find(key); found != cleanAfter_.end()) return found->second;
    std::pair<bool, familyfields::Snapshot> out{false, cleanFields_};
    const Case aimed{"", orv::RecordKind::Individual, 0, 0, 0, aim.person, aim.marriage};
    const std::optional<Edit> made =
        edit < 0 ? std::nullopt
                 : std::optional<Edit>(std::move(WalkEdits(aimed)[static_cast<std::size_t>(edit)]));
    if (made && (!firstOnly || made->firstSteps)) {
      WriteAll(file, clean);
      boxes.Clear();
      EXPECT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      newcomer_ = 0;
      std::function<bool()> kept;
      out.first = firstOnly ? made->firstSteps() : made->run(kept);
      DbCloseCurrent();
      EXPECT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
      out.second = familyfields::Read(*CurrentDatabase->engine, &known_);
      DbCloseCurrent();
    }
    return cleanAfter_[key] = out;
  }

  // One row: the damaged file opened (with OK at the open's question when
  // goOn), read, edited, closed and repaired; the loss, or "".
  std::string RunLink(const LinkRow& row, const Aim& aim, int edit, bool goOn, bool& asked,
                      bool& yes, bool& orderOnly) {
    const auto cleanAfter = CleanAfter(edit, aim);
    // What an edit of several steps leaves when its last step is refused.
    const auto firstSteps = CleanAfter(edit, aim, true);
    std::string damaged = clean;
    char bytes[4];
    orv::PutI32(reinterpret_cast<std::uint8_t*>(bytes), row.value);
    damaged.replace(static_cast<std::size_t>(row.at), static_cast<std::size_t>(row.width), bytes,
                    static_cast<std::size_t>(row.width));
    WriteAll(file, damaged);
    boxes.Clear();
    // The open's question answered one way or the other: go on, or leave
    // the file for Check/Repair.
    boxes.QueueAnswer(goOn ? plat::kIdOk : plat::kIdCancel);
    int opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
    boxes.DropAnswers();
    asked = opened != 1 || std::ranges::any_of(boxes.Calls(), [](const plat::FakeMessageBox::Call& call) {
              return (call.flags & plat::kMbButtonMask) != plat::kMbOk;
            });
    told_ = asked;
    diverged_ = false;
    if (opened != 1) {
      DbCloseCurrent();
      RepairClosed();
      diverged_ = !repairConverges;
      boxes.Clear();
      opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
      if (opened != 1) return "the repaired file is refused";
    }
    (void)Family();
    yes = false;
    if (edit >= 0) {
      newcomer_ = 0;
      std::function<bool()> kept;
      yes = WalkEdits(Case{"", row.kind, row.record, row.at, 0, aim.person, aim.marriage})
                [static_cast<std::size_t>(edit)]
                    .run(kept);
    }
    told_ = told_ || !boxes.Calls().empty();
    if (DbCloseCurrent() != 1) return "the close failed";
    RepairClosed();
    diverged_ = diverged_ || !repairConverges;
    newNotes_ = NewNotes(repairReport);
    told_ = told_ || repairFound > 0 || !newNotes_.empty();
    boxes.Clear();
    if (DbOpen(file, CFamilyDatabase::kCurrentFormat) != 1) return "the repaired file is refused";
    markWitnesses_ = row.width == 1
                         ? MarkWitnesses(*CurrentDatabase->engine, row.kind, row.record, row.field)
                         : std::string();
    std::string loss;
    if (diverged_) loss = std::string(kRepairDiverges) + repairReport;
    if (Check(0) != 0) loss = "a check after the repair finds: " + report;
    // An edit the walk makes in steps (a new person, then the link) may
    // have kept a new record before the step that was not made.
    const familyfields::Snapshot after = familyfields::Read(*CurrentDatabase->engine, &known_);
    orderOnly = loss.empty() && SameButOrder(yes ? cleanAfter.second : cleanFields_, after, !yes);
    std::string lost = familyfields::Difference(yes ? cleanAfter.second : cleanFields_, after, !yes);
    // A refused edit of several steps, told, keeps what its first steps
    // made: the records they linked to the family are no loss.
    if (!yes && told_ && firstSteps.first && !lost.empty() &&
        familyfields::Difference(firstSteps.second, after, true).empty())
      lost.clear();
    loss += lost;
    if (std::getenv("KORVANE_LINK_ROW") && !loss.empty()) {
      for (const auto& [id, fields] : (yes ? cleanAfter.second : cleanFields_))
        if (after.count(id) && after.at(id) != fields)
          std::printf("=== EXPECTED %s\n%s\n=== GOT\n%s\n", id.c_str(), fields.c_str(), after.at(id).c_str());
      std::printf("=== REPORT\n%s\n=== REPAIR\n%s\n", report.c_str(), repairReport.c_str());
    }
    DbCloseCurrent();
    return loss;
  }

  // The limit of the stored format a loss of row stands within, or null:
  // the damaged file is byte for byte another legal file.
  // A mark's row is judged by what RunLink's repaired file gives it
  // (markWitnesses_) and by the notes of its repair (newNotes_).
  const char* AcceptedLimit(const LinkRow& row, bool orderOnly, bool told,
                            const std::string& loss) const;
  // The open loss (kOpenFieldLosses) a loss of row after step edit is, or
  // null.
  static const OpenFieldLoss* FindOpenLoss(const LinkRow& row, const std::string& edit,
                                           const std::string& lost);
  // Whether a repair's report says that what it did was a choice the file
  // could not make for it: the words of its lines of doubt.
  static bool TellsDoubt(const std::string& report) {
    static constexpr std::string_view kDoubt[] = {"choice", "could not be told", "nothing tells",
                                                  "if they belong", "if it belongs"};
    return std::ranges::any_of(
        kDoubt, [&](std::string_view words) { return report.find(words) != std::string::npos; });
  }

  // The rows of shard (of shards), each with no edit and each edit, each
  // aim; chains only: the links of chains alone. The counts are printed; a
  // loss within a limit of the stored format, whose repair (where it found
  // the damage) says it chose, is counted apart, an open loss is counted and
  // printed, and every other loss fails the test.
  void WalkLinks(int shard, int shards,
                 const std::function<bool(const LinkRow&, std::size_t, int)>& walked) {
    LinkFigures f;
    const std::size_t editCount = WalkEdits(Case{}).size();
    std::vector<std::string> names = {"none"};
    for (const Edit& e : WalkEdits(Case{})) names.push_back(e.name);
    long n = 0, chosen = 0;
    for (std::size_t i = 0; i < links_.size(); ++i)
      for (int edit = -1; edit < static_cast<int>(editCount); ++edit)
        if (walked(links_[i], i, edit)) chosen += static_cast<long>(links_[i].aims.size());
    std::printf("%ld rows of %zu damaged links\n", chosen / shards, links_.size());
    std::fflush(stdout);
    for (std::size_t i = 0; i < links_.size(); ++i) {
      const LinkRow& row = links_[i];
      for (const Aim& aim : row.aims)
        for (int edit = -1; edit < static_cast<int>(editCount); ++edit) {
          static const char* onlyRow = std::getenv("KORVANE_LINK_ROW");
          const std::string rowText = std::string(orv::LayoutOf(row.kind).name) + " " +
                                      std::to_string(row.record) + " " + row.field + " = " +
                                      std::to_string(row.value);
          if (!walked(row, i, edit)) continue;
          if (onlyRow ? rowText != onlyRow : n++ % shards != shard) continue;
          for (const bool goOn : {false, true}) {
            bool asked = false, yes = false, orderOnly = false;
            std::string loss = RunLink(row, aim, edit, goOn, asked, yes, orderOnly);
            const std::string name = names[static_cast<std::size_t>(edit + 1)];
            const char* limit = nullptr;
            const OpenFieldLoss* open = nullptr;
            if (!loss.empty()) {
              limit = AcceptedLimit(row, orderOnly, told_, loss);
              // A repair that met the damage says that what it did there was
              // a choice the file could not make for it.
              if (limit && limit != kNoRecordTold && (repairFound > 0 || !newNotes_.empty()) &&
                  !TellsDoubt(repairReport)) {
                loss = std::string("the repair states as certain what the file cannot tell (") +
                       limit + "):\n" + repairReport + loss;
                limit = nullptr;
              }
              open = limit ? nullptr : FindOpenLoss(row, name, loss);
              if (!limit)
                std::printf("%s %s %d %s = %d (aim %d/%d, edit %s%s):\n%s\n",
                            open ? "OPEN LOSS" : "LOSS", orv::LayoutOf(row.kind).name, row.record,
                            row.field.c_str(), row.value, aim.person, aim.marriage, name.c_str(),
                            goOn ? ", OK at the open" : "", loss.c_str());
            }
            f.Count(row.chain, name,
                    std::string(orv::LayoutOf(row.kind).name) + " " + row.field, yes,
                    loss.empty() || limit || open ? "" :
                    std::string(orv::LayoutOf(row.kind).name) + " " + std::to_string(row.record) +
                        " " + row.field + " = " + std::to_string(row.value) + " (aim " +
                        std::to_string(aim.person) + "/" + std::to_string(aim.marriage) +
                        (goOn ? ", OK at the open" : "") + "):\n" + loss,
                    limit, open != nullptr);
            if (!asked) break;  // OK at a question never asked walks the same
          }
        }
    }
    std::printf("%s", f.Text().c_str());
    for (const auto& [where, loss] : f.first) ADD_FAILURE() << where << ": " << loss;
  }

  // The note lines of a repair's report that the clean file's repair does
  // not make, one a line.
  std::string NewNotes(const std::string& repairReport) const {
    std::string out;
    std::istringstream in(repairReport);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("Note: ") && !cleanNotes_.count(line)) out += line + "\n";
    return out;
  }

  familyfields::RootSet known_;
  familyfields::Snapshot cleanFields_;
  std::set<std::string> cleanNotes_;  // the notes of the clean file's repair
  std::string newNotes_;              // RunLink's repair's notes (NewNotes)
  std::string markWitnesses_;         // what RunLink's repaired file gives its mark
  // Whether RunLink's row was told: a box at the open or the edits, or
  // something the repair found.
  bool told_ = false;
  // Whether a repair of RunLink's row did not converge.
  bool diverged_ = false;
  std::vector<LinkRow> links_;
  std::map<std::tuple<int, std::int32_t, std::int32_t, bool>,
           std::pair<bool, familyfields::Snapshot>>
      cleanAfter_;
  bool imported_ = false;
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

// The link walk, in the walk's label (bytewalk): the links of the chains of
// every owner in the family of every chain set to 0 and to another record of
// their kind, each row with no edit and one edit of the list in turn; and in
// shards, every link of each family with every value and every edit.
template <LinkFamily F>
class LinkWalkOf : public LinkWalk {
 protected:
  LinkFamily Which() const override { return F; }
  // Each link of a chain set to 0 and to another record of its kind, read
  // and repaired without an edit and with one edit of the list, the next
  // edit for the next row.
  void WalkChains() {
    const int edits = static_cast<int>(Edits(Case{}).size());
    WalkLinks(0, 1, [edits](const LinkRow& row, std::size_t i, int edit) {
      return row.chain != "record trees" && row.chain != "other links" &&
             (row.value == 0 || row.another) &&
             (edit < 0 || edit == static_cast<int>(i % static_cast<std::size_t>(edits)));
    });
  }
};
using LinkWalkEveryChain = LinkWalkOf<LinkFamily::kEveryChain>;
class WholeByteWalkLinkChains : public LinkWalkEveryChain {};
TEST_F(WholeByteWalkLinkChains, EveryChainLinkDamagedThenEveryEditLosesNothing) { WalkChains(); }

// Shards of each family (sample, second, third, every chain), each a few
// minutes long: the second and third families hold ten times the links.
constexpr int kLinkShards[] = {24, 240, 240, 16};
constexpr int kAllLinkShards = 24 + 240 + 240 + 16;
// The family and shard of a parameter.
std::pair<int, int> LinkShard(int param) {
  int family = 0;
  while (param >= kLinkShards[family]) param -= kLinkShards[family++];
  return {family, param};
}
class WholeByteWalkLinks : public LinkWalk, public ::testing::WithParamInterface<int> {
 protected:
  LinkFamily Which() const override {
    return static_cast<LinkFamily>(LinkShard(GetParam()).first);
  }
};
TEST_P(WholeByteWalkLinks, EveryLinkWithEveryValueThenEveryEdit) {
  const auto [family, shard] = LinkShard(GetParam());
  WalkLinks(shard, kLinkShards[family], [](const LinkRow&, std::size_t, int) { return true; });
}
std::string LinkShardName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Sample", "Second", "Third", "EveryChain"};
  const auto [family, shard] = LinkShard(info.param);
  return std::string(kNames[family]) + "Shard" + std::to_string(shard);
}
INSTANTIATE_TEST_SUITE_P(Families, WholeByteWalkLinks, ::testing::Range(0, kAllLinkShards),
                         LinkShardName);

// ---- The field walk ------------------------------------------------------
// Every field the record table gives each kind (its marks, its links with
// each citation head, its counts, and a text reference whose 0 reads as
// deleted) of every live record, set to every value of its domain, by
// class: for a link 0, the record itself, every other live record of each
// kind the field may name, every deleted record's number, one past the
// last record, one up and one down, and values below zero; for a mark
// every other value a live record holds there and the value a deleted
// record holds; for a count every value from none to past its chain. Each
// row is followed by no step and by the next steps aimed at the damaged
// record, at the record the value names and at the records of their
// numbers, the open's question answered both ways, then Check/Repair of the
// closed file: the repair converges, and the repaired file checks clean and
// holds every field of the clean file after the same step. What the stored
// format cannot tell from a legal file is counted apart (AcceptedLimit); a
// loss named in kOpenFieldLosses is counted and printed, every other fails
// the walk.

// Whether each line a loss (familyfields::Difference) takes or adds names
// the field (its "name " or "name:" line), so that nothing else is lost.
inline bool OnlyField(const std::string& loss, const std::string& field) {
  std::istringstream in(loss);
  bool any = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("- ") && !line.starts_with("+ ")) continue;
    const std::size_t text = line.find_first_not_of(' ', 2);
    if (text == std::string::npos || !(line.compare(text, field.size() + 1, field + " ") == 0 ||
                                       line.compare(text, field.size() + 1, field + ":") == 0))
      return false;
    any = true;
  }
  return any;
}

// Whether each line a loss takes or adds is a record's raw bytes line
// (familyfields' "bytes +offset=value ...") and the lines differ only in the
// byte at offset.
inline bool OnlyByte(const std::string& loss, int offset) {
  if (offset < 0) return false;
  const std::string token = " +" + std::to_string(offset) + "=";
  std::istringstream in(loss);
  std::multiset<std::string> lost, gained;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("in ")) continue;
    const std::size_t text = line.find_first_not_of(' ', 2);
    if ((!line.starts_with("- ") && !line.starts_with("+ ")) || text == std::string::npos ||
        line.compare(text, 6, "bytes ") != 0)
      return false;
    std::string rest = line.substr(text);
    if (const std::size_t at = rest.find(token); at != std::string::npos)
      rest.erase(at, rest.find(' ', at + 1) - at);
    (line[0] == '-' ? lost : gained).insert(rest);
  }
  return !lost.empty() && lost == gained;
}

// Whether a loss only moves what records hold: the lines (or, texts only,
// the non-empty quoted texts) the records lose are those they gain (a
// citation chain hung under another head of its owner or of another record
// of its number; a note given to another record of its number).
inline bool OnlyMoved(const std::string& loss, bool textsOnly) {
  std::istringstream in(loss);
  std::multiset<std::string> lost, gained;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("in ")) continue;
    if (!line.starts_with("- ") && !line.starts_with("+ ")) return false;
    auto& side = line[0] == '-' ? lost : gained;
    const std::size_t open = line.find('"'), close = line.rfind('"');
    if (!textsOnly)
      side.insert(line.substr(2));
    else if (open != std::string::npos && close > open + 1)
      side.insert(line.substr(open, close - open + 1));
  }
  return !lost.empty() && lost == gained;
}

// Whether a loss only moves a marriage's one spouse to its other side: the
// husband and wife lines trade values, one of which is "none".
inline bool OnlyLoneSpouseSideMoved(const std::string& loss) {
  std::istringstream in(loss);
  std::map<std::string, std::string> lost, gained;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("in ")) continue;
    const std::size_t colon = line.find(": ");
    if ((!line.starts_with("- ") && !line.starts_with("+ ")) || colon == std::string::npos)
      return false;
    (line[0] == '-' ? lost : gained)[line.substr(2, colon - 2)] = line.substr(colon + 2);
  }
  return lost.size() == 2 && gained.size() == 2 && lost.count("husband") == 1 &&
         lost.count("wife") == 1 && gained.count("husband") == 1 && gained.count("wife") == 1 &&
         lost["husband"] == gained["wife"] && lost["wife"] == gained["husband"] &&
         (lost["husband"] == "none") != (lost["wife"] == "none");
}

// A loss the walk knows and names: the kind, the field, the value class and
// the step (a null field, class or step: every one), whether the field's
// own line must be all that differs, and the cause.
struct OpenFieldLoss {
  const char* kind;
  const char* field;
  const char* valueClass;
  const char* edit;
  bool fieldOnly;
  const char* cause;
};
inline const std::vector<OpenFieldLoss> kOpenFieldLosses = {
    {"individual extension", "user events with citations", nullptr, nullptr, true,
     "Check does not weigh the count against the individual's user events that have citations"},
    {"individual extension", "parent links with citations", nullptr, nullptr, true,
     "Check does not weigh the count against the individual's parent links that have citations"},
};

// The walks' judgement of a loss (LinkWalk's, the field walk's as well).
const char* LinkWalk::AcceptedLimit(const LinkRow& row, bool orderOnly, bool told,
                                    const std::string& loss) const {
  if (loss.starts_with(kRepairDiverges)) return nullptr;
  if (row.oneEnded && row.live && OnlyField(loss, row.field))
    return "one-ended link naming another record";
  // Such a link set to none or to no record (one past the last, a deleted
  // record's number): the value was held in that one field, and nothing
  // else in the file names the record it named. None is a legal value (a
  // citation of no source, an event of no type), so the file is another
  // legal file; no record is told, and set to none. Nothing else changes.
  static const std::set<std::pair<std::string, std::string>> kLinksNamedByNoOne = {
      {"citation", "source"},
      {"source", "repository"},
      {"user event", "event type"},
      {"individual extension", "christening type"}};
  if (!row.live && OnlyField(loss, row.field) &&
      kLinksNamedByNoOne.count({orv::LayoutOf(row.kind).name, row.field}) != 0) {
    if (row.value == 0) return "one-ended link set to none, a legal value";
    if (told) return kNoRecordTold;
  }
  if (orderOnly && row.chain == "family links") return "order of children";
  if (row.chain == "citations" && OnlyMoved(loss, false)) return "a citation's list and owner kind";
  // A note chain whose head field reads 0 is the note of the one live
  // record of its number with empty notes that may own it. A head field
  // set onto another chain of its record's number leaves two heads on one
  // chain and the other chain without one: the blocks name the number, not
  // which of its records' fields holds them.
  if (row.chain == "notes" && (row.value == 0 || row.sameNumberHead) && OnlyMoved(loss, true))
    return "a note's owner kind";
  // A spouse or marriage link set from empty onto a record that may take
  // it: the file is another legal file.
  static const std::set<std::string> kSpouseLinks = {
      "husband", "wife", "husband's next marriage", "wife's next marriage", "first marriage"};
  if (row.was == 0 && row.live && kSpouseLinks.count(row.field) != 0 &&
      (row.kind == orv::RecordKind::Marriage || row.kind == orv::RecordKind::Individual))
    return "a spouse or marriage link set from empty";
  // The one spouse of a marriage set to none: the file is the legal file
  // whose spouse stood on the other side, that side's number damaged. The
  // repair gives the spouse back on the side the sex names, told as a choice.
  if (row.kind == orv::RecordKind::Marriage && (row.field == "husband" || row.field == "wife") &&
      row.value == 0 && told && OnlyLoneSpouseSideMoved(loss))
    return "a lone spouse set to none, the side told as a choice";
  // A deleted mark on a record whose other fields do not tell its live
  // value (a marriage's status): kept, told, and the mark set to "not
  // stated".
  if (told && row.width == 1 && row.valueClass == "deleted mark" && OnlyField(loss, row.field))
    return "a mark's live value the file does not hold, told";
  // A mark set to another value a live record holds there: the file is
  // another legal file. Where no other field speaks of the mark (a
  // marriage's status, a family link's relationship), or where those that
  // do give the new value (a husband's 'M' set to 'm'), nothing can tell
  // it. Where they give another (a husband's sex set to 'F': a couple
  // stated so is legal too; an event type's letter its twin holds; a
  // picture's owner kind whose chain does not hold it), the repair must
  // name the record and say that what it did was a choice.
  if (row.width == 1 && row.valueClass == "another live mark" && OnlyField(loss, row.field)) {
    if (markWitnesses_.empty()) return "a mark no other field speaks of";
    const char value = row.kind == orv::RecordKind::Individual
                           ? static_cast<char>(std::toupper(row.value & 0xFF))
                           : static_cast<char>(row.value & 0xFF);
    if (std::ranges::all_of(markWitnesses_, [value](char w) { return w == value; }))
      return "a mark set to the value the fields around it give";
    if (row.kind == orv::RecordKind::Individual) {
      if (told && TellsDoubt(newNotes_) &&
          newNotes_.find("RIN " + std::to_string(row.record) + " ") != std::string::npos)
        return "a mark set against the fields around it, kept and told as a choice";
    } else if (told) {
      // A line of the repair (not of the clean file's) that names records
      // of the kind, this one among them, and tells its doubt.
      const std::string kindWords =
          row.kind == orv::RecordKind::EventType ? "event type" : "multimedia record";
      const std::string number = std::to_string(row.record);
      const auto namesIt = [&](std::string line) {
        std::ranges::transform(line, line.begin(), [](unsigned char c) { return std::tolower(c); });
        if (line.find(kindWords) == std::string::npos) return false;
        for (std::size_t at = line.find(number); at != std::string::npos;
             at = line.find(number, at + 1))
          if ((at == 0 || !std::isdigit(static_cast<unsigned char>(line[at - 1]))) &&
              (at + number.size() == line.size() ||
               !std::isdigit(static_cast<unsigned char>(line[at + number.size()]))))
            return true;
        return false;
      };
      std::istringstream lines(repairReport);
      for (std::string line; std::getline(lines, line);)
        if (!cleanNotes_.count(line) && TellsDoubt(line) && namesIt(line))
          return "a mark set against the fields around it, told as a choice";
    }
  }
  return nullptr;
}

const OpenFieldLoss* LinkWalk::FindOpenLoss(const LinkRow& row, const std::string& edit,
                                            const std::string& lost) {
  // A known value "* text" fits every value that ends with text.
  const auto fits = [](const char* known, const std::string& value) {
    return known == nullptr || value == known ||
           (known[0] == '*' && value.ends_with(std::string_view(known + 1)));
  };
  if (lost.starts_with(kRepairDiverges)) return nullptr;
  for (const OpenFieldLoss& loss : kOpenFieldLosses)
    if (loss.kind == std::string_view(orv::LayoutOf(row.kind).name) &&
        fits(loss.field, row.field) &&
        (!loss.fieldOnly || OnlyField(lost, row.field) || OnlyByte(lost, row.offset)) &&
        fits(loss.valueClass, row.valueClass) && fits(loss.edit, edit))
      return &loss;
  return nullptr;
}

// Runs by field and by value class: same as clean (nothing told), told and
// given back, lost, a limit of the stored format, and open losses; and of
// the runs that left a difference, those nothing told (silent) and those
// whose repair told as certain what the file cannot tell (wrongly told,
// lost as well).
struct FieldFigures {
  struct Counts {
    long runs = 0, same = 0, told = 0, lost = 0, limit = 0, open = 0, silent = 0, wrong = 0;
  };
  std::map<std::string, Counts> fields, classes;
  std::map<std::string, long> limits;
  std::vector<std::string> losses;
  enum Outcome { kSame, kTold, kLost, kLimit, kOpen };
  void Count(const std::string& field, const std::string& valueClass, Outcome outcome,
             bool silent = false, bool wrong = false) {
    for (Counts* c : {&fields[field], &classes[valueClass]}) {
      ++c->runs;
      c->same += outcome == kSame;
      c->told += outcome == kTold;
      c->lost += outcome == kLost;
      c->limit += outcome == kLimit;
      c->open += outcome == kOpen;
      c->silent += silent;
      c->wrong += wrong;
    }
  }
  std::string Text() const {
    std::string out;
    for (const auto& [title, table] :
         {std::pair{"field", &fields}, std::pair{"value class", &classes}})
      for (const auto& [name, c] : *table)
        out += std::string(title) + " " + name + ": runs " + std::to_string(c.runs) +
               ", same as clean " + std::to_string(c.same) + ", told " + std::to_string(c.told) +
               ", lost " + std::to_string(c.lost) + ", accepted limit " +
               std::to_string(c.limit) + ", open " + std::to_string(c.open) + ", silent " +
               std::to_string(c.silent) + ", wrongly told " + std::to_string(c.wrong) + "\n";
    for (const auto& [limit, n] : limits) out += "accepted limit " + limit + ": " + std::to_string(n) + "\n";
    return out;
  }
};

class FieldWalk : public LinkWalk {
 protected:
  // The next steps: Add Individual, a citation added, Notes appended and
  // saved, Merge, Edit Individual's Save with the given name changed, Add
  // Child, and Delete of the aimed individual himself and of the aimed
  // marriage itself on its screen.
  std::vector<Edit> WalkEdits(const Case& c) override {
    std::vector<Edit> out;
    for (Edit& e : Edits(c))
      for (const char* name : {"Add Individual with a note", "a citation", "a note", "Merge",
                               "Edit Individual", "Add Child"})
        if (std::string_view(e.name) == name) out.push_back(std::move(e));
    out.push_back({"Delete the Marriage", [this, m = c.marriage](std::function<bool()>& kept) {
                     if (m <= 0 || DbIsRecordDeleted(db::kMarriage, m) != 0) return false;
                     const auto children = DbGetRelationChain(m, db::kRelChildren);
                     CMarriageRecord record;
                     if (DbGetRecord(m, db::kMarriage, &record) != 1 ||
                         !DeleteMarriageOnItsScreen(m, boxes))
                       return false;
                     kept = [m, children, h = record.husband, w = record.wife]() -> bool {
                       if (DbIsRecordDeleted(db::kMarriage, m) != 1) return false;
                       for (const std::int32_t spouse : {h, w})
                         if (spouse > 0 &&
                             std::ranges::count(DbGetRelationChain(spouse, db::kRelMarriages), m))
                           return false;
                       return std::ranges::none_of(children, [m](std::int32_t child) {
                         return std::ranges::count(DbGetRelationChain(child, db::kRelParents), m);
                       });
                     };
                     return true;
                   }});
    out.push_back({"Delete Individual", [p = c.person](std::function<bool()>& kept) {
                     if (p <= 0 || DbIsRecordDeleted(db::kIndividual, p) != 0) return false;
                     (void)shell::DeleteIndividualRecord(p);
                     if (DbIsRecordDeleted(db::kIndividual, p) != 1) return false;
                     kept = [p]() -> bool { return DbIsRecordDeleted(db::kIndividual, p) == 1; };
                     return true;
                   }});
    return out;
  }

  // The kinds a link may name: its target, or for an owner field every kind
  // that heads a chain of the record's kind (an extension as its record).
  static std::vector<orv::RecordKind> NameableKinds(orv::RecordKind kind,
                                                    const orv::LinkField& link) {
    using K = orv::RecordKind;
    if (!link.anyKind) return {link.target};
    std::vector<K> out;
    for (const orv::RecordDescription& d : orv::EveryDescription()) {
      const bool heads =
          d.kind != kind &&
          (std::ranges::any_of(d.links,
                               [&](const orv::LinkField& l) { return !l.anyKind && l.target == kind; }) ||
           (kind == K::Citation && !orv::CitationHeadsOf(d.kind).empty()));
      const K owner = d.kind == K::IndividualExt ? K::Individual
                      : d.kind == K::SourceExt   ? K::Source
                                                 : d.kind;
      if (heads && std::ranges::find(out, owner) == out.end()) out.push_back(owner);
    }
    return out;
  }

  // The values of a link field that holds was, by class, each once: none,
  // the record itself, every other live record of each kind it may name
  // (the heads and middles of the other chains of its number among them),
  // every deleted record's number, one past the last, one up and one down,
  // and values below zero.
  std::vector<std::pair<std::string, std::int32_t>> LinkValues(ORV3& engine, const Region& region,
                                                               const orv::LinkField& link,
                                                               std::int32_t was) const {
    std::vector<std::pair<std::string, std::int32_t>> out = {{"0", 0}};
    for (const orv::RecordKind k : NameableKinds(region.kind, link)) {
      const std::string name = orv::LayoutOf(k).name;
      for (std::int32_t r = 1; r <= engine.Records().Highest(k); ++r) {
        const int live = engine.Records().IsLive(k, r);
        if (live == 1)
          out.emplace_back(k == region.kind && r == region.record ? "itself" : "another " + name, r);
        else if (live == -1)
          out.emplace_back("deleted " + name, r);
      }
      out.emplace_back("one past the last", engine.Records().Highest(k) + 1);
    }
    out.emplace_back("+1", was + 1);
    out.emplace_back("-1", was - 1);
    for (const std::int32_t below : {-1, -std::max(was, 2), std::numeric_limits<std::int32_t>::min()})
      out.emplace_back("below zero", below);
    std::vector<std::pair<std::string, std::int32_t>> once;
    for (const auto& [valueClass, value] : out)
      if (value != was &&
          std::ranges::none_of(once, [v = value](const auto& o) { return o.second == v; }))
        once.emplace_back(valueClass, value);
    return once;
  }

  // How many records of kind counted the owner of region's record holds in
  // the chain a count field of it counts among: the chain the owner's (or
  // for an extension, its record's) link to the kind heads, followed by the
  // kind's next link of the same name ("first parent link", "next parent
  // link") or its plain "next".
  static int ChainLength(ORV3& engine, const Region& region, orv::RecordKind counted) {
    using K = orv::RecordKind;
    const orv::RecordDescription& members = orv::DescriptionOf(counted);
    for (const K owner : {region.kind, region.kind == K::IndividualExt ? K::Individual
                                       : region.kind == K::SourceExt  ? K::Source
                                                                      : region.kind}) {
      std::vector<std::uint8_t> raw(static_cast<std::size_t>(orv::LayoutOf(owner).size));
      if (engine.Records().ReadRaw(owner, region.record, raw.data()) != 1) continue;
      for (const orv::LinkField& head : orv::DescriptionOf(owner).links) {
        if (head.anyKind || head.target != counted || head.event >= 0) continue;
        const std::string_view name = head.name;
        const std::string own =
            "next" + std::string(name.starts_with("first") ? name.substr(5) : std::string_view());
        const orv::LinkField* next = nullptr;
        for (const orv::LinkField& l : members.links)
          if (l.name == own || (!next && std::string_view(l.name) == "next")) next = &l;
        if (!next) continue;
        // A ring (an individual's parent links) ends where it began.
        std::vector<std::uint8_t> member(static_cast<std::size_t>(orv::LayoutOf(counted).size));
        std::set<std::int32_t> seen;
        for (std::int32_t r = orv::GetI32(raw.data() + head.offset);
             r > 0 && seen.insert(r).second &&
             engine.Records().ReadRaw(counted, r, member.data()) == 1;
             r = orv::GetI32(member.data() + next->offset)) {
        }
        return static_cast<int>(seen.size());
      }
    }
    return 0;
  }

  // The individual and marriage of number n where either is live.
  std::optional<Aim> SharingAim(ORV3& engine, std::int32_t n) const {
    const bool person = n > 0 && engine.Records().IsLive(orv::RecordKind::Individual, n) == 1;
    const bool marriage = n > 0 && engine.Records().IsLive(orv::RecordKind::Marriage, n) == 1;
    if (!person && !marriage) return std::nullopt;
    return Aim{person ? n : fallback_.person, marriage ? n : fallback_.marriage};
  }

  void AddRow(ORV3& engine, const Region& region, const std::string& field, int offset, int width,
              const std::string& valueClass, std::int32_t value, std::int32_t was,
              const std::vector<orv::RecordKind>& names, const std::string& chain, bool oneEnded) {
    LinkRow row{region.kind, region.record, region.at + offset, field, chain, value, false,
                {region.aim}, oneEnded, width, valueClass, was};
    row.offset = offset;
    std::vector<Aim> aims;
    for (const orv::RecordKind k : names) {
      row.another = row.another || (value > 0 && engine.Records().IsLive(k, value) == 1);
      aims.push_back(NamedAim(engine, k, value));
    }
    row.live = row.another;
    row.sameNumberHead = row.live && std::ranges::count(names, orv::RecordKind::NoteBlock) != 0 &&
                         SameNumberHead(engine, value, region.record);
    row.firstOfClass = classesMet_.insert({row.at, row.valueClass}).second;
    for (const std::int32_t n : {region.record, value})
      if (const auto aim = SharingAim(engine, n)) aims.push_back(*aim);
    for (const Aim& aim : aims)
      if (std::ranges::none_of(row.aims, [&](const Aim& a) {
            return a.person == aim.person && a.marriage == aim.marriage;
          }))
        row.aims.push_back(aim);
    links_.push_back(std::move(row));
  }
  std::set<std::pair<std::int64_t, std::string>> classesMet_;  // AddRow's fields and classes

  // Each field of each live record of the clean file, open, with its values.
  void LearnLinks() override {
    ORV3& engine = *CurrentDatabase->engine;
    for (const Region& region : regions_) {
      if (region.record == 0 || engine.Records().IsLive(region.kind, region.record) != 1) continue;
      std::vector<std::uint8_t> raw(static_cast<std::size_t>(region.size));
      if (engine.Records().ReadRaw(region.kind, region.record, raw.data()) != 1) continue;
      std::vector<std::uint8_t> deleted(raw.size());
      orv::MakeDeletedRecord(region.kind, deleted.data(), 0);
      const orv::RecordDescription& d = orv::DescriptionOf(region.kind);
      // A mark: the value a deleted record holds there, and every other
      // value a live record may hold.
      for (const orv::MarkField& mark : d.marks) {
        const auto at = static_cast<std::size_t>(mark.offset);
        if (raw[at] != deleted[at])
          AddRow(engine, region, mark.name, mark.offset, 1, "deleted mark", deleted[at], raw[at],
                 {}, "marks", false);
        for (const char legal : mark.live) {
          const auto value = static_cast<std::uint8_t>(legal);
          if (value != raw[at] && value != deleted[at])
            AddRow(engine, region, mark.name, mark.offset, 1, "another live mark", value, raw[at],
                   {}, "marks", false);
        }
      }
      // A count of the owner's records of a chain: every value from none to
      // all the chain holds, one more, and a full byte.
      for (const orv::CountField& count : d.counts) {
        const std::uint8_t was = raw[static_cast<std::size_t>(count.offset)];
        const int members = ChainLength(engine, region, count.counted);
        for (int value = 0; value <= members + 1; ++value)
          if (value != was)
            AddRow(engine, region, count.name, count.offset, 1,
                   value <= members ? "count within its chain" : "count past its chain", value, was,
                   {}, "counts", false);
        if (was != 0xFF)
          AddRow(engine, region, count.name, count.offset, 1, "count past its chain", 0xFF, was, {},
                 "counts", false);
      }
      // A text reference whose 0 makes the record read as deleted (an
      // event type's title).
      for (const orv::TextFields& texts : d.texts)
        for (int i = 0; i < texts.count; ++i) {
          const int at = texts.offset + 4 * i;
          std::vector<std::uint8_t> zero = raw;
          orv::PutI32(zero.data() + at, 0);
          if (orv::GetI32(raw.data() + at) != 0 && orv::IsDeletedRecord(region.kind, zero.data()))
            AddRow(engine, region, "text " + std::to_string(at), at, 4, "deleted mark", 0,
                   orv::GetI32(raw.data() + at), {}, "marks", false);
        }
      std::vector<orv::LinkField> links = d.links;
      for (const orv::CitationHead& head : orv::CitationHeadsOf(region.kind))
        if (std::ranges::none_of(links, [&](const auto& l) { return l.offset == head.offset; }))
          links.push_back({head.name, head.offset, orv::RecordKind::Citation});
      for (const orv::LinkField& link : links) {
        const std::int32_t was = orv::GetI32(raw.data() + link.offset);
        for (const auto& [valueClass, value] : LinkValues(engine, region, link, was))
          AddRow(engine, region, link.name, link.offset, 4, valueClass, value, was,
                 NameableKinds(region.kind, link), ChainOf(region.kind, link),
                 OneEnded(region.kind, link));
      }
    }
  }

  // The rows taken (by their number among all rows and the step), each with
  // no step and each step at each aim; counts printed, and every loss that
  // is neither a limit nor open fails.
  void WalkFields(const std::function<bool(const LinkRow&, std::size_t, int)>& taken) {
    const FieldFigures f = CountFields(taken);
    for (const std::string& loss : f.losses) ADD_FAILURE() << loss;
  }
  // The same walk, its counts printed and given back.
  FieldFigures CountFields(const std::function<bool(const LinkRow&, std::size_t, int)>& taken) {
    FieldFigures f;
    std::vector<std::string> names = {"none"};
    for (const Edit& e : WalkEdits(Case{})) names.push_back(e.name);
    const int editCount = static_cast<int>(names.size()) - 1;
    // Each row and step asked once (taken may count what it took).
    std::vector<bool> chosen(links_.size() * static_cast<std::size_t>(editCount + 1));
    long rows = 0;
    for (std::size_t i = 0; i < links_.size(); ++i)
      for (int edit = -1; edit < editCount; ++edit)
        if (taken(links_[i], i, edit)) {
          chosen[i * static_cast<std::size_t>(editCount + 1) + static_cast<std::size_t>(edit + 1)] = true;
          rows += edit < 0 ? 1 : static_cast<long>(links_[i].aims.size());
        }
    std::printf("%ld rows (with their aims) of %zu damaged fields\n", rows, links_.size());
    std::fflush(stdout);
    for (std::size_t i = 0; i < links_.size(); ++i) {
      const LinkRow& row = links_[i];
      const std::string field = std::string(orv::LayoutOf(row.kind).name) + " " + row.field;
      // KORVANE_LINK_ROW="<kind> <record> <field> = <value>" walks that row alone.
      static const char* onlyRow = std::getenv("KORVANE_LINK_ROW");
      const std::string rowText = std::string(orv::LayoutOf(row.kind).name) + " " +
                                  std::to_string(row.record) + " " + row.field + " = " +
                                  std::to_string(row.value);
      for (int edit = -1; edit < editCount; ++edit) {
        if (onlyRow ? rowText != onlyRow
                    : !chosen[i * static_cast<std::size_t>(editCount + 1) +
                              static_cast<std::size_t>(edit + 1)])
          continue;
        // With no step the aim makes no difference.
        const std::size_t aims = edit < 0 ? 1 : row.aims.size();
        for (std::size_t a = 0; a < aims; ++a)
          for (const bool goOn : {false, true}) {
            bool asked = false, yes = false, orderOnly = false;
            const std::string loss = RunLink(row, row.aims[a], edit, goOn, asked, yes, orderOnly);
            const std::string& step = names[static_cast<std::size_t>(edit + 1)];
            FieldFigures::Outcome outcome = told_ ? FieldFigures::kTold : FieldFigures::kSame;
            bool wrong = false;
            if (!loss.empty()) {
              const char* limit = AcceptedLimit(row, orderOnly, told_, loss);
              // A repair that met the damage says that what it did there was
              // a choice the file could not make for it.
              wrong = limit && limit != kNoRecordTold &&
                      (repairFound > 0 || !newNotes_.empty()) && !TellsDoubt(repairReport);
              if (wrong) limit = nullptr;
              const OpenFieldLoss* open = limit ? nullptr : FindOpenLoss(row, step, loss);
              outcome = limit ? FieldFigures::kLimit
                        : open ? FieldFigures::kOpen
                               : FieldFigures::kLost;
              if (limit) ++f.limits[limit];
              const std::string where =
                  field + " of " + std::to_string(row.record) + " = " + std::to_string(row.value) +
                  " (" + row.valueClass + ", was " + std::to_string(row.was) + "; aim " +
                  std::to_string(row.aims[a].person) + "/" + std::to_string(row.aims[a].marriage) +
                  ", step " + step +
                  (goOn ? ", OK at the open" : asked ? ", Cancel at the open" : "") + ")";
              if (!limit)
                std::printf("%s %s:\n%s\n", open ? "OPEN LOSS" : "LOSS", where.c_str(),
                            loss.c_str());
              // Every silent run, one line each, for the walk's figures.
              if (!told_)
                std::printf("SILENT %s: %s\n", where.c_str(),
                            limit ? limit : open ? open->cause : "lost");
              if (outcome == FieldFigures::kLost)
                f.losses.push_back(where + (wrong ? ": the repair states as certain what the file "
                                                    "cannot tell:\n" + repairReport
                                                  : std::string(":\n")) +
                                   loss);
            }
            f.Count(field, row.valueClass, outcome, !loss.empty() && !told_, wrong);
            if (!asked) break;  // OK at a question never asked walks the same
          }
      }
    }
    std::printf("%s", f.Text().c_str());
    std::fflush(stdout);
    return f;
  }
};

template <LinkFamily F>
class FieldWalkOf : public FieldWalk {
 protected:
  LinkFamily Which() const override { return F; }
};

// The plain run: on the sample family, every field of individual 1 and of
// the first record of every other kind, each value class once, the step of
// the row's turn.
class FieldWalkSample : public FieldWalkOf<LinkFamily::kSample> {};
TEST_F(FieldWalkSample, EveryFieldOfTheFirstRecordsWithEveryValueClass) {
  std::set<std::string> seen;
  const int edits = static_cast<int>(WalkEdits(Case{}).size());
  WalkFields([&seen, edits](const LinkRow& row, std::size_t i, int edit) {
    if (row.record != 1) return false;
    const std::string key = std::to_string(static_cast<int>(row.kind)) + row.field + row.valueClass;
    if (edit != static_cast<int>(i % static_cast<std::size_t>(edits + 1)) - 1) return false;
    return seen.insert(key).second;
  });
}

// A repair that does not converge is lost to the walk, whatever else the
// row shows: a row the walk passes as told, walked again with a repair
// whose first run is put back, so that its second run changes the file.
TEST_F(FieldWalkSample, ARowWhoseRepairDoesNotConvergeIsLost) {
  const auto counted = [&](std::size_t only) {
    return CountFields([only](const LinkRow&, std::size_t i, int edit) { return i == only && edit < 0; });
  };
  std::optional<std::size_t> told;
  for (std::size_t i = 0; i < links_.size() && !told; ++i)
    if (links_[i].record == 1 && links_[i].valueClass == "0") {
      const FieldFigures::Counts c = counted(i).classes.at("0");
      if (c.told == c.runs) told = i;
    }
  ASSERT_TRUE(told) << "no row of the first records set to 0 is told and given back";
  undoFirstRepair = true;
  const FieldFigures::Counts c = counted(*told).classes.at("0");
  EXPECT_GT(c.runs, 0);
  EXPECT_EQ(c.lost, c.runs);
}

// A notes field set onto the first block of another chain of its record's
// number leaves two fields on one chain and the other chain with none: the
// blocks name the number, not the kind of record whose field holds them.
// The walk counts such a row within that limit of the format where the
// repair tells its choice, never lost.
TEST_F(FieldWalkSample, ANotesFieldOntoAnotherChainOfItsNumberIsWithinTheFormatsLimit) {
  std::vector<std::size_t> rows;
  OnClean([&] {
    ORV3& engine = *CurrentDatabase->engine;
    for (std::size_t i = 0; i < links_.size(); ++i) {
      const LinkRow& row = links_[i];
      orv::NoteBlockRec block;
      if (row.chain == "notes" && row.kind != orv::RecordKind::NoteBlock &&
          row.valueClass == "another note block" &&
          engine.Records().Read(row.value, block) && block.previous == 0 &&
          block.owner == row.record)
        rows.push_back(i);
    }
  });
  ASSERT_FALSE(rows.empty()) << "no notes field of the sample may name another chain of its number";
  const FieldFigures f = CountFields([&rows](const LinkRow&, std::size_t i, int edit) {
    return edit < 0 && std::ranges::count(rows, i) != 0;
  });
  const FieldFigures::Counts& c = f.classes.at("another note block");
  EXPECT_EQ(c.runs, static_cast<long>(rows.size()));
  EXPECT_EQ(c.lost, 0) << "\n" << [&] {
    std::string all;
    for (const std::string& loss : f.losses) all += loss + "\n";
    return all;
  }();
  EXPECT_EQ(c.wrong, 0);
}

// A married individual's sex set to another legal value than his roles
// give (a husband's 'M' to 'F' or 'U'): the file reads as a couple stated
// so, which is legal, but the marriages speak against it. The repair keeps
// the sex and says so as a choice; the walk counts such a row told within
// the format's limit, never silent or lost. A mark no other field speaks of
// (a marriage's status) is within the limit as it stands.
TEST_F(FieldWalkSample, AMarkTheFieldsAroundItSpeakAgainstIsToldNeverSilent) {
  std::vector<std::size_t> against, unspoken;
  OnClean([&] {
    ORV3& engine = *CurrentDatabase->engine;
    for (std::size_t i = 0; i < links_.size(); ++i) {
      const LinkRow& row = links_[i];
      if (row.valueClass != "another live mark") continue;
      const std::string roles = MarkWitnesses(engine, row.kind, row.record, row.field);
      const char value = static_cast<char>(std::toupper(row.value & 0xFF));
      if (roles.empty() && row.kind == orv::RecordKind::Marriage)
        unspoken.push_back(i);
      else if (std::ranges::any_of(roles, [value](char r) { return r != value; }))
        against.push_back(i);
    }
  });
  ASSERT_FALSE(against.empty()) << "no married individual of the sample";
  ASSERT_FALSE(unspoken.empty()) << "no marriage status of the sample";
  for (const auto& [rows, spokenOf] :
       {std::pair{against, true}, std::pair{unspoken, false}}) {
    SCOPED_TRACE(spokenOf ? "sexes against the roles" : "marriage statuses");
    const FieldFigures f = CountFields([&rows](const LinkRow&, std::size_t i, int edit) {
      return edit < 0 && std::ranges::count(rows, i) != 0;
    });
    const FieldFigures::Counts& c = f.classes.at("another live mark");
    EXPECT_EQ(c.runs, static_cast<long>(rows.size()));
    EXPECT_EQ(c.lost, 0) << "\n" << (f.losses.empty() ? "" : f.losses.front());
    EXPECT_EQ(c.wrong, 0);
    if (spokenOf) {
      EXPECT_EQ(c.silent, 0);
    }
    EXPECT_EQ(c.limit, c.runs);
  }
}

// An event type's owner letter and a picture's owner kind set to another
// legal value against what the rest of the file says of them (the letters
// of the type's user events, its twin of the same kind in the program's
// event table; the owner chain that holds the picture): the repair gives
// the value back, or says it chose, and the walk counts such a row told,
// never silent and never within the format's limit unasked.
class FieldWalkSecond : public FieldWalkOf<LinkFamily::kSecond> {};
TEST_F(FieldWalkSecond, AnEventTypesLetterAndAPicturesOwnerKindAreWeighedNeverSilent) {
  // A few rows of each kind, each value its witnesses speak against.
  std::map<orv::RecordKind, std::vector<std::size_t>> rows;
  OnClean([&] {
    ORV3& engine = *CurrentDatabase->engine;
    for (std::size_t i = 0; i < links_.size(); ++i) {
      const LinkRow& row = links_[i];
      if (row.valueClass != "another live mark" ||
          (row.kind != orv::RecordKind::EventType && row.kind != orv::RecordKind::Multimedia) ||
          rows[row.kind].size() >= 4)
        continue;
      const std::string witnesses = MarkWitnesses(engine, row.kind, row.record, row.field);
      if (!witnesses.empty() && std::ranges::any_of(witnesses, [&](char w) {
            return w != static_cast<char>(row.value & 0xFF);
          }))
        rows[row.kind].push_back(i);
    }
  });
  for (const auto& [kind, taken] : rows) {
    SCOPED_TRACE(orv::LayoutOf(kind).name);
    ASSERT_FALSE(taken.empty());
    const FieldFigures f = CountFields([&taken](const LinkRow&, std::size_t i, int edit) {
      return edit < 0 && std::ranges::count(taken, i) != 0;
    });
    const FieldFigures::Counts& c = f.classes.at("another live mark");
    EXPECT_EQ(c.runs, static_cast<long>(taken.size()));
    EXPECT_EQ(c.lost, 0) << "\n" << (f.losses.empty() ? "" : f.losses.front());
    EXPECT_EQ(c.silent, 0);
    EXPECT_EQ(c.wrong, 0);
  }
  EXPECT_EQ(rows.size(), 2u) << "the family holds no event type or no picture so witnessed";
}

// Every field of every family with every value of its domain in shards
// (label bytewalk), each a few minutes long: the sample, the second, the
// third and the generated family (the second and third hold fifty times
// the sample's values). The first value of each class of a field is walked
// with every step, the others with no step and the step of their turn.
constexpr LinkFamily kFieldFamilies[] = {LinkFamily::kSample, LinkFamily::kSecond,
                                         LinkFamily::kThird, LinkFamily::kGenerated};
constexpr int kFieldShards[] = {32, 1024, 1024, 64};
constexpr int kAllFieldShards = 32 + 1024 + 1024 + 64;
std::pair<int, int> FieldShard(int param) {
  int family = 0;
  while (param >= kFieldShards[family]) param -= kFieldShards[family++];
  return {family, param};
}
class WholeByteWalkFields : public FieldWalk, public ::testing::WithParamInterface<int> {
 protected:
  LinkFamily Which() const override { return kFieldFamilies[FieldShard(GetParam()).first]; }
};
TEST_P(WholeByteWalkFields, EveryFieldWithEveryValueClassThenEveryStep) {
  const auto [family, shard] = FieldShard(GetParam());
  const int shards = kFieldShards[family];
  const auto steps = static_cast<std::size_t>(WalkEdits(Case{}).size());
  WalkFields([shard, shards, steps](const LinkRow& row, std::size_t i, int edit) {
    return static_cast<int>(i % static_cast<std::size_t>(shards)) == shard &&
           (row.firstOfClass || edit < 0 || static_cast<std::size_t>(edit) == i / shards % steps);
  });
}
std::string FieldShardName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Sample", "Second", "Third", "Generated"};
  const auto [family, shard] = FieldShard(info.param);
  return std::string(kNames[family]) + "Shard" + std::to_string(shard);
}
INSTANTIATE_TEST_SUITE_P(Families, WholeByteWalkFields, ::testing::Range(0, kAllFieldShards),
                         FieldShardName);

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
