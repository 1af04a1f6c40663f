// Small field accessors of the engine: deleted marks, sex, parents, event
// types by title, time fields, labels, multimedia paths, replacements and
// ordinance states.
#include "FieldAccessors.h"

#include <algorithm>

#include "Ansel.h"
#include "CodePage.h"
#include "DateValue.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyLinks.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordMaps.h"
#include "RecordStore.h"
#include "ReplaceReferences.h"
#include "StringIds.h"
#include "StringStores.h"
#include "StringTable.h"

using namespace orv;
namespace maps = orv::maps;

namespace {

// The stored date is unpacked into a CDateValue first, because the state is worked out from the
// date and not from the packed ordinance. The letter says which ordinance is judged; the callers
// pass 'B', 'E', 'P' or 'S'.
int StateOf(ORV3& e, const PackedOrdinance& o, char letter) {
  CDateValue date;
  maps::LoadDate(e, o.date, date);
  return CDateValue::GetOrdinanceState(&date, letter);
}

}  // namespace

FieldAccessors::FieldAccessors(ORV3& engine, EngineHost* host, RecordStore& records,
                               StringStores& strings, FamilyLinks& families)
    : engine_(engine), host_(host), records_(records), strings_(strings), families_(families) {}

// Compares the record's first byte with the mark its kind uses when deleted, 'D' or 'Y'. The
// answer 0 also covers a type not listed here and a record that cannot be read, so it does not
// prove that the record is live.
int FieldAccessors::IsRecordDeleted(int type, std::int32_t number) {
  RecordKind kind;
  std::uint8_t mark;
  switch (type) {
    case db::kIndividual:
      kind = RecordKind::Individual, mark = 'D';
      break;
    case db::kMarriage:
      kind = RecordKind::Marriage, mark = 'D';
      break;
    case db::kFamilyLink:
      kind = RecordKind::FamilyLink, mark = 'D';
      break;
    case db::kSource:
      kind = RecordKind::Source, mark = 'Y';
      break;
    case db::kRepository:
      kind = RecordKind::Repository, mark = 'Y';
      break;
    case db::kCitation:
      kind = RecordKind::Citation, mark = 'Y';
      break;
    default:
      return 0;
  }
  // Sized from the layout because the record kinds share this one raw read.
  std::vector<std::uint8_t> buf(LayoutOf(kind).size);
  if (!records_.ReadRaw(kind, number, buf.data())) return 0;
  return buf[0] == mark ? 1 : 0;
}

// Gives byte 0 as it stands, with no check that the individual is live. IsRecordDeleted looks for
// 'D' in the same byte, so a deleted individual yields 'D' here, and an unreadable one 0.
int FieldAccessors::GetSex(std::int32_t rin) {
  std::uint8_t buf[IndividualRec::kSize];
  if (!records_.ReadRaw(RecordKind::Individual, rin, buf)) return 0;
  return buf[0];
}

// Only the first parent link decides; later links in the ring are not looked at. A link can exist
// without a family, and then its marriage is 0 and counts as no parents.
int FieldAccessors::HasParents(std::int32_t rin) {
  IndividualRec person;
  if (records_.IsLive(RecordKind::Individual, rin) != 1 || !records_.Read(rin, person)) return 0;
  if (person.firstParentLink <= 0) return 0;
  FamilyLinkRec link;
  if (records_.IsLive(RecordKind::FamilyLink, person.firstParentLink) != 1 ||
      !records_.Read(person.firstParentLink, link))
    return 0;
  return link.marriage > 0 ? 1 : 0;
}

// Scans upwards from 1, so the lowest numbered live type wins when two share a title. The match is
// exact, letter case included. When nothing matches, the result is 0 and rec is left as the caller
// passed it.
std::int32_t FieldAccessors::FindEventType(const std::string& title, CEventTypeRecord& rec) {
  const std::int32_t highest = records_.Highest(RecordKind::EventType);
  for (std::int32_t t = 1; t <= highest; ++t) {
    EventTypeRec stored;
    if (records_.IsLive(RecordKind::EventType, t) != 1 || !records_.Read(t, stored)) continue;
    if (strings_.GetText(stored.title) == title) {
      maps::LoadEventType(engine_, t, stored, rec, true);
      return t;
    }
  }
  return 0;
}

int FieldAccessors::SetIndividualTimeField(std::int32_t rin, int offset, std::int32_t value) {
  // The offset goes straight into the raw record, so anything but the start of one of these three
  // adjacent four-byte fields is refused; 260, say, would overwrite halves of two of them.
  if (offset != 258 && offset != 262 && offset != 266) return 0;
  std::uint8_t buf[IndividualRec::kSize];
  if (records_.IsLive(RecordKind::Individual, rin, buf) != 1) return 0;
  PutI32(buf + offset, value);
  return records_.WriteRaw(RecordKind::Individual, rin, buf);
}

int FieldAccessors::GetChristeningLabel(std::int32_t rin, std::string& out) {
  // The default label is set before the live check, so out holds usable text even when the
  // individual is not live.
  out = res::LoadString(res::kIdsChristening);
  const int live = records_.IsLive(RecordKind::Individual, rin);
  if (live != 1) return live;
  IndividualExtRec ext;
  records_.ReadIndividualExt(rin, ext, false);
  EventTypeRec type;
  if (ext.christeningLabel > 0 &&
      records_.IsLive(RecordKind::EventType, ext.christeningLabel) == 1 &&
      records_.Read(ext.christeningLabel, type)) {
    CEventTypeRecord rec;
    maps::LoadEventType(engine_, ext.christeningLabel, type, rec, true);
    out = rec.title;
  }
  // Tells whether the individual is live, not whether a label of its own was found.
  return live;
}

int FieldAccessors::SetRelationshipIndicator(std::int32_t rin, const std::string& text) {
  if (records_.IsLive(RecordKind::Individual, rin) != 1) return 0;
  IndividualExtRec ext;
  if (!records_.ReadIndividualExt(rin, ext)) return 0;
  // The text reference is updated in ext, so the record has to be written afterwards for the
  // change to be kept.
  strings_.SetTextReference(text, maps::kKindOther, ext.relationshipText);
  return records_.Write(rin, ext);
}

// Returns how many records were rewritten. Only files directly in the old folder match; those in
// its subfolders stay as they are. From "/pics/" to "/new", "/pics/a.jpg" has folder "/pics" and
// rest "/a.jpg", and becomes "/new/a.jpg".
int FieldAccessors::ChangeMultimediaFolder(const std::string& oldFolder,
                                           const std::string& newFolder) {
  if (host_->readOnly) return 0;
  auto folderOf = [](const std::string& path) {
    const auto cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
  };
  auto strip = [](std::string f) {
    while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f;
  };
  const std::string from = strip(oldFolder);
  int changed = 0;
  const std::int32_t highest = records_.Highest(RecordKind::Multimedia);
  for (std::int32_t m = 1; m <= highest; ++m) {
    MultimediaRec item;
    if (records_.IsLive(RecordKind::Multimedia, m) != 1 || !records_.Read(m, item)) continue;
    const std::string path = strings_.GetText(item.path);
    // The path's first line is the file; a photo disc's label may follow.
    const auto lineEnd = path.find('\n');
    // The label is cut off before the folder is sought, since a slash in it would be taken for the
    // last separator. Without a line end the whole path is the file.
    const std::string file = path.substr(0, lineEnd);
    const std::string folder = folderOf(file);
    // Folders are the file system's: on Linux one that differs only in
    // letter case is another folder.
    if (folder != from) continue;
    // Taken from path and not from file, so that the separator and any label line are carried
    // over.
    const std::string rest = path.substr(folder.size());
    strings_.SetTextReference(strip(newFolder) + rest, maps::kKindOther5, item.path);
    if (records_.Write(m, item)) ++changed;
  }
  return changed;
}

int FieldAccessors::ReplaceCitationSource(std::int32_t oldSource, std::int32_t newSource) {
  return orv::ReplaceReferences(records_, &CitationRec::source, {{oldSource, newSource}});
}

int FieldAccessors::ReplaceSourceRepository(std::int32_t oldRepository,
                                            std::int32_t newRepository) {
  return orv::ReplaceReferences(records_, &SourceRec::repository, {{oldRepository, newRepository}});
}

// For an individual, only the first marriage is judged. The result -1 means that a record was not
// live or could not be read, which keeps it apart from a state of 0.
int FieldAccessors::SealingState(std::int32_t record, int type) {
  std::int32_t mrin = record;
  if (type == db::kIndividual) {
    IndividualRec person;
    if (records_.IsLive(RecordKind::Individual, record) != 1 || !records_.Read(record, person))
      return -1;
    mrin = person.firstMarriage;
  }
  MarriageRec m;
  if (records_.IsLive(RecordKind::Marriage, mrin) != 1 || !records_.Read(mrin, m)) return -1;
  return StateOf(engine_, m.sealing, 'S');
}

// Gathers the states of baptism, endowment, sealing to parents and each live marriage's sealing,
// then reduces them to one. An individual with no matching parent link adds no state for that
// sealing, so its absence does not lower the result.
int FieldAccessors::IndividualOrdinanceState(std::int32_t rin, std::int32_t marriage) {
  IndividualRec person;
  if (records_.IsLive(RecordKind::Individual, rin) != 1 || !records_.Read(rin, person)) return 0;
  std::vector<int> states;
  const int baptism = StateOf(engine_, person.baptism, 'B');
  states.push_back(baptism);
  states.push_back(StateOf(engine_, person.endowment, 'E'));
  // The sealing to parents of the first parent link to the marriage, or of
  // every parent link for -1.
  for (std::int32_t l : families_.Ring(FamilyLinks::kParents, rin)) {
    FamilyLinkRec link;
    if (!records_.Read(l, link)) continue;
    if (marriage != -1 && link.marriage != marriage) continue;
    states.push_back(StateOf(engine_, link.sealing, 'P'));
    if (marriage != -1) break;
  }
  std::vector<std::int32_t> marriages;
  families_.GetRelationList(marriages, db::kRelSpouses, 0, rin);
  for (std::int32_t m : marriages) {
    MarriageRec rec;
    if (records_.IsLive(RecordKind::Marriage, m) == 1 && records_.Read(m, rec))
      states.push_back(StateOf(engine_, rec.sealing, 'S'));
  }
  // The order of the tests matters: a single 0 outweighs a 3, and a 3 outweighs the rest. States
  // 1, 3 and 0 give 0; 1, 3 and 1 give 3; with neither 0 nor 3 present, the baptism's state stands
  // for all.
  if (std::find(states.begin(), states.end(), 0) != states.end()) return 0;
  if (std::find(states.begin(), states.end(), 3) != states.end()) return 3;
  return baptism;
}

int FieldAccessors::FamilyOrdinanceState(std::int32_t record, int type) {
  std::int32_t mrin = record;
  if (type == db::kIndividual) {
    IndividualRec person;
    if (records_.IsLive(RecordKind::Individual, record) != 1 || !records_.Read(record, person))
      return 0;
    mrin = person.firstMarriage;
  }
  std::vector<std::int32_t> children;
  if (families_.GetRelation(mrin, db::kRelChildren, 0x7fffffff, children) != 1 || children.empty())
    return 0;
  int state = 0;
  bool any3 = false;
  for (std::int32_t child : children) {
    if (child <= 0) continue;
    // Passing the marriage limits the child's sealing to parents to this family; links to other
    // parents do not count.
    state = IndividualOrdinanceState(child, mrin);
    if (state == 0) return 0;
    if (state == 3) any3 = true;
  }
  // Without a 3, the last child's state is the answer. If every child number was skipped, state is
  // still 0.
  return any3 ? 3 : state;
}
