// The GEDCOM import's driver: reading the level-0 records, the
// cross-reference map, storing what each record leaves, the closing passes
// that link records and notes, and the import log. The record readers are in
// GedcomImportIndividuals, GedcomImportFamilies, GedcomImportSources and
// GedcomImportShared.

#include "GedcomImporter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include <sys/stat.h>

#include "CitationRecord.h"
#include "Clock.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbReplaceCalls.h"
#include "EventTypeRecord.h"
#include "FamilyLinkRecord.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "GedcomImportSupport.h"
#include "GedcomLineWriter.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "OrdinanceObject.h"
#include "OwnAncestor.h"
#include "Ports.h"
#include "ReplaceFile.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringStore.h"
#include "StringTable.h"
#include "TempleTable.h"
#include "TimeStamp.h"
#include "UserEventRecord.h"

namespace gedcom {

using namespace importing;

namespace {

constexpr const char* kVoidPointer =
    "The pointer '@VOID@' names no record; this line links nothing.";
constexpr const char* kNotWritten = "The family file could not be written (the disk may be full).";
constexpr const char* kImportUndone =
    "The import is undone: the family file keeps what it held before it.";

// The key of a child's link to a family.
std::int64_t ChildPair(std::int32_t family, std::int32_t child) {
  return (static_cast<std::int64_t>(family) << 32) | static_cast<std::uint32_t>(child);
}

// Adds an empty record of type; its record number, or 0 or less when full.
template <class Record>
std::int32_t AddBlankRecord(int type, int reuse) {
  Record record;
  return DbAddRecord(type, reuse, &record);
}

// Puts text as the first paragraph of a text field of a stored record.
template <class Record>
void PutNoteFirst(std::int32_t rin, int type, std::string Record::*field, const std::string& text) {
  Record record;
  if (DbGetRecord(rin, type, &record) != 1) return;
  std::string merged = text;
  AddParagraph(merged, record.*field);
  record.*field = merged;
  // A failed write is counted by the file, and the import ends as incomplete.
  (void)DbUpdateRecord(rin, type, &record);
}

const char* KindName(int type) {
  switch (type) {
    case db::kIndividual:
      return "an individual";
    case db::kMarriage:
      return "a family";
    case db::kSource:
      return "a source";
    case db::kRepository:
      return "a repository";
    case kNoteType:
      return "a note";
    case db::kMultimedia:
      return "a multimedia record";
  }
  return "a record";
}

// Whether record rin of type (a kind in kTakenOut) holds a record.
bool IsLive(int type, std::int32_t rin) {
  if (DbIsRecordDeleted(type, rin) != 0) return false;
  switch (type) {
    case db::kIndividual:
      return DbGetRecord(rin, type, std::make_unique<CIndividualRecord>().get()) == 1;
    case db::kMarriage:
      return DbGetRecord(rin, type, std::make_unique<CMarriageRecord>().get()) == 1;
    case db::kSource:
      return DbGetRecord(rin, type, std::make_unique<CSourceRecord>().get()) == 1;
    case db::kRepository:
      return DbGetRecord(rin, type, std::make_unique<CRepositoryRecord>().get()) == 1;
    case db::kCitation:
      return DbGetRecord(rin, type, std::make_unique<CCitationRecord>().get()) == 1;
    case db::kUserEvent:
      return DbGetRecord(rin, type, std::make_unique<CUserEventRecord>().get()) == 1;
    case db::kFamilyLink:
      return DbGetRecord(rin, type, std::make_unique<CFamilyLinkRecord>().get()) == 1;
    case db::kMultimedia:
      return DbGetRecord(rin, type, std::make_unique<CMultimediaItem>().get()) == 1;
  }
  return false;
}

// Whether the slot of record rin of type holds no record: one carrying its
// deleted mark, read without the whole record where the type has one.
bool IsFree(int type, std::int32_t rin) {
  if (type == db::kUserEvent || type == db::kMultimedia) return !IsLive(type, rin);
  return DbIsRecordDeleted(type, rin) != 0;
}

// What an import that cannot be undone takes out after a failed write: the
// records that hold others first, then what their deletes left behind.
constexpr int kTakenOut[] = {db::kMarriage,  db::kIndividual,  db::kSource,     db::kRepository,
                             db::kCitation,  db::kUserEvent,   db::kFamilyLink, db::kMultimedia};

int KindIndex(int type) {
  switch (type) {
    case db::kIndividual:
      return CGedcomImporter::kIndividuals;
    case db::kMarriage:
      return CGedcomImporter::kFamilies;
    case db::kSource:
      return CGedcomImporter::kSources;
    case db::kRepository:
      return CGedcomImporter::kRepositories;
  }
  return CGedcomImporter::kNotes;
}

}  // namespace

CGedcomImporter::CGedcomImporter(std::string path, std::string logPath, ImportOptions options,
                                 ImportProgress* progress)
    : path_(std::move(path)),
      logPath_(std::move(logPath)),
      options_(options),
      progress_(progress ? progress : &defaultProgress_),
      reader_(*this) {}

CGedcomImporter::~CGedcomImporter() { reader_.Close(); }

namespace {

// How every import log begins; an earlier log is known by it.
constexpr const char kLogHead[] = "GEDCOM Import Log - ";

// Whether the log may be written at path: nothing is there, or an earlier
// import log, and it is not the GEDCOM file being imported.
bool LogMayReplace(const std::string& path, const std::string& gedcomPath) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return !error;
  if (!gedcomPath.empty() && std::filesystem::equivalent(path, gedcomPath, error)) return false;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char head[sizeof kLogHead - 1] = {};
  const bool ours = std::fread(head, 1, sizeof head, file) == sizeof head &&
                    std::memcmp(head, kLogHead, sizeof head) == 0;
  std::fclose(file);
  return ours;
}

}  // namespace

std::string CGedcomImporter::FreeLogPath(const std::string& usual, const std::string& gedcomPath) {
  if (LogMayReplace(usual, gedcomPath)) return usual;
  const std::size_t slash = usual.rfind('/');
  const std::size_t dot = usual.rfind('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = extension ? usual.substr(0, dot) : usual;
  const std::string tail = extension ? usual.substr(dot) : std::string();
  for (int n = 2; n < 1000; ++n) {
    const std::string path = stem + " (" + std::to_string(n) + ")" + tail;
    if (LogMayReplace(path, gedcomPath)) return path;
  }
  return std::string();
}

std::string CGedcomImporter::LogPathFor(const std::string& familyPath,
                                        const std::string& gedcomPath) {
  const std::size_t slash = familyPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : familyPath.substr(0, slash + 1);
  std::string name = gedcomPath.substr(gedcomPath.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  const std::string usual = folder + name + ".lst";
  const std::string free = FreeLogPath(usual, gedcomPath);
  return free.empty() ? usual : free;
}

std::int32_t CGedcomImporter::RecordOf(const std::string& xref) const {
  const auto* entry = xrefs_.find(xref);
  return entry ? entry->second.rin : 0;
}

std::int32_t CGedcomImporter::RecordOf(const std::string& xref, int type) const {
  if (const auto apart = keptApart_.find({type, xref}); apart != keptApart_.end())
    return RecordOf(apart->second);
  const auto* entry = xrefs_.find(xref);
  return entry && entry->second.type == type ? entry->second.rin : 0;
}

// ---- reporting ---------------------------------------------------------

std::string CGedcomImporter::Position(const LinePosition& pos) const {
  if (pos.line <= 0) return "";
  return reader_.PositionText(pos);
}

void CGedcomImporter::TellRelationshipNotKept(const FamcLink& kept, const FamcLink& dropped,
                                              const char* keptTag, const char* droppedTag) {
  auto words = [](const FamcLink& l) {
    const std::string father = RelationshipWord(l.father, false);
    const std::string mother = RelationshipWord(l.mother, true);
    return father == mother ? father : father + "' and '" + mother;
  };
  Warning(dropped.said,
          Format("The %s line gives the relationship '%s' to the parents of family '%s'; it is "
                 "not kept, as the %s line at %s gives '%s' and a child has one link to a family.",
                 {droppedTag, words(dropped), FamilyXref(dropped.family), keptTag,
                  Position(kept.said), words(kept)}));
}

// The log is UTF-8 for a person to read: messages, which hold code page
// text, are converted; positions name files, whose names are UTF-8 already.
void CGedcomImporter::ReportError(const std::string& position, const std::string& message) {
  if (StoppedByRefusal(position, &message)) return;
  AddError(position, message);
}

void CGedcomImporter::AddError(const std::string& position, const std::string& message) {
  ++errors_;
  errorText_ += "ERROR " + std::to_string(errors_) + ": ";
  if (!position.empty()) errorText_ += position + ": ";
  errorText_ += plat::AnsiToUtf8(message) + "\n\n";
}

bool CGedcomImporter::RefusedForDamage() const {
  return DbChangesRefused() - DbFileFullRefusals() > refusedAtStart_;
}

std::string CGedcomImporter::RefusalReason() {
  const std::string refusal = res::LoadString(res::kIdsChangeNotMadeDamaged);
  return refusal.substr(0, refusal.find("\n\n"));
}

bool CGedcomImporter::StoppedByRefusal(const std::string& position, const std::string* message) {
  if (stoppedByRefusal_) return true;
  // A refusal is told as a failed write is (asked first: that costs nothing
  // while nothing was told).
  if (!WriteFailed() || !RefusedForDamage()) return false;
  // A change refused for the family file's damage ends the run where it
  // came, as a failed write does: one error gives the refusal's reason (the
  // failed step's own words where they name it), and nothing more of the
  // file is read or said; what the steps under way then fail at follows
  // from the refusal.
  stoppedByRefusal_ = true;
  reader_.Hold(true);
  const std::string reason = RefusalReason();
  AddError(position, message && message->find(reason) != std::string::npos ? *message : reason);
  return true;
}

void CGedcomImporter::ReportWarning(const std::string& position, const std::string& message) {
  if (StoppedByRefusal(position, nullptr)) return;
  errorText_ += "WARNING: ";
  if (!position.empty()) errorText_ += position + ": ";
  errorText_ += plat::AnsiToUtf8(message) + "\n\n";
}

void CGedcomImporter::PartOpened(const std::string& name) {
  lastPart_ = name;
  progress_->SetFile(name);
}

void CGedcomImporter::Error(const LinePosition& pos, const std::string& message) {
  ReportError(Position(pos), message);
}

void CGedcomImporter::Warning(const LinePosition& pos, const std::string& message) {
  ReportWarning(Position(pos), message);
}

void CGedcomImporter::SkipDeeper(int level) {
  while (const CGedcomLine* l = reader_.Next()) {
    if (l->level <= level) {
      reader_.PushBack();
      return;
    }
  }
}

void CGedcomImporter::ReportUnexpected(const CGedcomLine& line, const std::string& context,
                                       Pending* pending) {
  // A change date is read for what stands under it (a note is kept); the
  // record numbers of other programs have no field in the family file and
  // are named as not kept, but the lines under them are read.
  if (line.tagCode == kTagChan && pending && pending->ownerKind != 0) {
    (void)ReadChangeDate(line, *pending);
    return;
  }
  if (line.tagCode == kTagChan || line.tagCode == kTagQuay || line.tagCode == kTagRfn ||
      line.tagCode == kTagRin) {
    if (line.tagCode == kTagChan) TellValueNotKept(line);
    if (line.tagCode == kTagRfn || line.tagCode == kTagRin)
      NotKept(line.tag + " in " + context, nullptr, nullptr, line.position);
    ReadUnder(line, pending, context);
    return;
  }
  Error(line.position, Format("Unexpected tag '%s' in %s.", {line.tag, context}));
  DumpLines(line, pending);
}

void CGedcomImporter::ReadUnder(const CGedcomLine& line, Pending* pending,
                                const std::string& context) {
  // A pending of kind 0 belongs to no record: what it would hold is lost.
  const bool holds = pending && pending->ownerKind != 0;
  const bool cites = pending && (pending->ownerKind == db::kOwnerIndividual ||
                                 pending->ownerKind == db::kOwnerMarriage);
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    if (holds && sub.tagCode == kTagNote) {
      ReadNoteStructure(sub, *pending);
    } else if (cites && sub.tagCode == kTagSour) {
      const bool individual = pending->ownerKind == db::kOwnerIndividual;
      Warning(sub.position, Format("A citation of %s is kept as a citation of the %s.",
                                   {line.tag, individual ? "individual" : "family"}));
      ReadCitation(sub, pending->ownerKind, pending->citations, *pending);
    } else {
      ReportUnexpected(sub, context, pending);
    }
  }
}

CGedcomImporter::NotKeptKind& CGedcomImporter::NotKeptEntry(const std::string& kind) {
  const auto [at, added] = notKeptIndex_.try_emplace(kind, notKept_.size());
  if (added) notKept_.push_back(NotKeptKind{kind, 0, {}});
  return notKept_[at->second];
}

void CGedcomImporter::NotKept(const std::string& kind, const CGedcomLine* line, Pending* pending,
                              const LinePosition& where) {
  if (stoppedByRefusal_) return;
  NotKeptKind* it = &NotKeptEntry(kind);
  ++it->count;
  const LinePosition& at = line ? line->position : where;
  if (at.line > 0) it->where.push_back(at);
  if (!line) return;
  // The lines under it are not kept with it: each is named by its own line,
  // counted apart so that the kind's count stays the count of structures.
  auto text = [](const CGedcomLine& l) {
    std::string t = std::to_string(l.level) + " ";
    if (!l.xref.empty()) t += "@" + l.xref + "@ ";
    t += l.tag;
    if (!l.value.empty()) t += " " + (l.pointer ? "@" + l.value + "@" : l.value);
    return t + "\n";
  };
  std::string listing = text(*line);
  // The CONC and CONT lines of a value stand under its line too.
  std::vector<LinePosition> under = line->continuations;
  while (const CGedcomLine* l = reader_.Next()) {
    if (l->level <= line->level) {
      reader_.PushBack();
      break;
    }
    under.push_back(l->position);
    under.insert(under.end(), l->continuations.begin(), l->continuations.end());
    listing += text(*l);
  }
  if (!under.empty()) {
    NotKeptKind* below = &NotKeptEntry("line under " + kind);
    below->count += static_cast<long>(under.size());
    below->where.insert(below->where.end(), under.begin(), under.end());
  }
  if (options_.listingInNotes && pending) AddParagraph(pending->notes, listing);
}

void CGedcomImporter::DumpLines(const CGedcomLine& line, Pending* pending, bool toLog) {
  std::string listing;
  auto dump = [&](const CGedcomLine& l) {
    std::string text = std::to_string(l.level) + " ";
    if (!l.xref.empty()) text += "@" + l.xref + "@ ";
    text += l.tag;
    if (!l.value.empty()) text += " " + (l.pointer ? "@" + l.value + "@" : l.value);
    std::string indented = "\t";
    for (char c : text) {
      indented += c;
      if (c == '\n') indented += '\t';  // a CONT line stays inside the listing
    }
    if (toLog) errorText_ += plat::AnsiToUtf8(indented) + "\n";
    listing += text + "\n";
  };
  dump(line);
  while (const CGedcomLine* l = reader_.Next()) {
    if (l->level <= line.level) {
      reader_.PushBack();
      break;
    }
    dump(*l);
  }
  if (toLog) errorText_ += "\n";
  if (options_.listingInNotes && pending) AddParagraph(pending->notes, listing);
}

// ---- cross-references --------------------------------------------------

void CGedcomImporter::TellVoidPointer(const CGedcomLine& line, Pending* pending) {
  Warning(line.position, kVoidPointer);
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    NotKept(sub.tag + " under a pointer to @VOID@", &sub, pending);
  }
}

CGedcomImporter::Xref* CGedcomImporter::Entry(const std::string& xref) {
  auto* entry = xrefs_.find(xref);
  return entry ? &entry->second : nullptr;
}

std::int32_t CGedcomImporter::ResolveXref(int type, const std::string& id, const LinePosition& pos,
                                          bool defining) {
  if (!defining && id == kVoidXref && !voidDefined_) {
    Warning(pos, kVoidPointer);
    return 0;
  }
  // A record without an identifier cannot be referred to: it gets a key of
  // its own that no identifier of the file can have.
  const std::string xref = id.empty() && defining ? "\x01" + std::to_string(xrefs_.size()) : id;
  if (Xref* e = Entry(xref)) {
    if (e->type != type) {
      Error(pos, Format("'@%s@' is %s here, but it names %s.",
                        {xref, KindName(type), KindName(e->type)}));
      return -1;
    }
    if (defining) {
      if (e->defined)
        Error(pos, Format("%s is multiply defined at %s and %s.",
                          {Shown(xref), Position(e->position), Position(pos)}));
      else
        e->position = pos;
      e->defined = true;
    }
    return e->rin;
  }
  // The file defines the identifier later as another kind of record.
  if (!defining)
    if (const auto first = firstKinds_.find(xref); first != firstKinds_.end() && first->second != type) {
      Error(pos, Format("'@%s@' is %s here, but it names %s.",
                        {xref, KindName(type), KindName(first->second)}));
      return -1;
    }
  std::int32_t rin = 0;
  const int reuse = options_.reuseDeletedRecords ? 1 : 0;
  switch (type) {
    case db::kIndividual:
      rin = AddBlankRecord<CIndividualRecord>(type, reuse);
      break;
    case db::kMarriage:
      rin = AddBlankRecord<CMarriageRecord>(type, reuse);
      break;
    case db::kSource:
      rin = AddBlankRecord<CSourceRecord>(type, reuse);
      break;
    case db::kRepository:
      rin = AddBlankRecord<CRepositoryRecord>(type, reuse);
      break;
  }
  if (rin <= 0) {
    if (type == db::kIndividual)
      Error(pos, CannotAdd("individual"));
    else if (type == db::kMarriage)
      Error(pos, CannotAdd("family"));
    else
      Error(pos, CannotAdd(Format("%s for '@%s@'", {KindName(type), Shown(xref)})));
    return -1;
  }
  ++made_[KindIndex(type)];
  auto* entry = xrefs_.try_emplace(xref).first;
  Xref& e = entry->second;
  e.type = type;
  e.rin = rin;
  if (type == db::kMarriage) familyKeys_.try_emplace(rin, &entry->first);
  e.defined = defining;
  e.position = pos;
  // The kind the file first defines it as is asked only of identifiers
  // without an entry yet.
  firstKinds_.erase(xref);
  return rin;
}

// ---- storing what a record left ------------------------------------------

std::int32_t CGedcomImporter::DefineRecord(int type, const CGedcomLine& line, std::string& key,
                                           bool* definedBefore) {
  key = line.xref;
  if (const Xref* e = key.empty() ? nullptr : Entry(key); e && e->type != type)
    key = KeptApartKey(type, line.xref, line.position);
  const Xref* before = key.empty() ? nullptr : Entry(key);
  if (definedBefore) *definedBefore = before && before->defined;
  const std::int32_t rin = ResolveXref(type, key, line.position, true);
  if (rin < 0) {
    SkipDeeper(0);
    return rin;
  }
  if (key.empty()) key = xrefs_.back().first;
  return rin;
}

std::string CGedcomImporter::KeptApartKey(int type, const std::string& xref,
                                          const LinePosition& pos) {
  const auto [at, added] = keptApart_.try_emplace({type, xref});
  if (added) {
    // A key that no identifier of the file can have, as a record without one gets.
    at->second = "\x01" + std::to_string(xrefs_.size());
    apartXrefs_.emplace(at->second, xref);
    Warning(pos, Format("'@%s@' is %s here, but it names %s: this record is kept as a new one, "
                        "which the file's pointers to '@%s@' do not reach.",
                        {xref, KindName(type), KindName(Entry(xref)->type), xref}));
  }
  return at->second;
}

const std::string& CGedcomImporter::Shown(const std::string& key) const {
  const auto apart = apartXrefs_.find(key);
  return apart == apartXrefs_.end() ? key : apart->second;
}

bool CGedcomImporter::ReadBack(std::int32_t rin, int type, RecordRef record,
                               const CGedcomLine& line, const char* what) {
  if (DbGetRecord(rin, type, record) == 1) return true;
  Error(line.position, std::string("Can't read back ") + what + " '" + line.xref + "'.");
  SkipDeeper(0);
  return false;
}

void CGedcomImporter::UpdateRecord(std::int32_t rin, int type, RecordRef record,
                                   const CGedcomLine& line, const char* what) {
  if (DbUpdateRecord(rin, type, record) != 1)
    Error(line.position, std::string("Can't store ") + what + " '" + line.xref + "'.");
}

void CGedcomImporter::StorePending(Pending& p) {
  for (auto& ev : p.userEvents) {
    const char owner = p.ownerKind;
    CUserEventRecord record(p.owner, owner, ev.eventType, 0);
    // A TYPE that did not become the description describes the event
    // beside it: it is kept in the owner's notes, as the cause is.
    const bool typeApart = !ev.typeText.empty() && ev.typeText != ev.description;
    FitField(ev.description, orv::kEntryMaxText, "description of the " + ev.tag + " event",
             ev.position);
    record.SetDescription(ev.description);
    if (ev.confidential == 'Y') record.yesNo = 'Y';
    if (CPlaceEventObject* object = record.GetEvent()) {
      object->date = ev.value.date;
      for (int i = 0; i < 4; ++i) object->place[i] = ev.value.place[i];
    }
    *record.GetSecondDate() = ev.secondDate;
    const std::int32_t rin = DbAddRecord(db::kUserEvent, options_.reuseDeletedRecords, &record);
    if (rin <= 0 || DbLinkRecord(rin, db::kUserEvent, p.owner, owner) <= 0) {
      Error({}, "Can't add the " + ev.tag + " event of '" + p.xref + "'.");
      continue;
    }
    if (typeApart) AddParagraph(p.notes, ev.tag + " type: " + ev.typeText);
    if (!ev.cause.empty()) AddParagraph(p.notes, ev.tag + " cause: " + ev.cause);
    for (auto& c : ev.citations) {
      c.record.ownerLetter = owner == db::kOwnerIndividual ? db::kOwnerIndividualUserEvent
                                                           : db::kOwnerMarriageUserEvent;
      c.record.ownerNumber = rin;
      StoreCitation(c);
    }
  }
  if ((p.ownerKind == db::kOwnerIndividual || p.ownerKind == db::kOwnerMarriage) &&
      !p.notes.empty()) {
    const int type = p.ownerKind == db::kOwnerIndividual ? db::kIndividual : db::kMarriage;
    const long cuts = DbNoteCutCount();
    if (DbSetNotes(p.owner, p.notes, 0, 0, type) <= 0)
      Error({}, "Can't store the notes of '" + p.xref + "'.");
    const Xref* owner = p.xref.empty() ? nullptr : Entry(p.xref);
    TellNoteCut(cuts, owner ? LinePosition(owner->position) : LinePosition{}, p.xref);
  }
  for (auto& c : p.citations) {
    c.record.ownerNumber = p.owner;
    StoreCitation(c);
  }
  if (!p.media.empty()) {
    // A record defined twice keeps the links of both definitions, the
    // first definition's first.
    const int type = p.ownerKind == db::kOwnerIndividual ? db::kIndividual : db::kMarriage;
    const auto [at, added] = mediaOwnerIndex_.try_emplace({type, p.owner}, mediaOwners_.size());
    if (added) {
      mediaOwners_.push_back({type, p.owner, p.xref, std::move(p.media)});
    } else {
      auto& media = mediaOwners_[at->second].media;
      media.insert(media.end(), std::make_move_iterator(p.media.begin()),
                   std::make_move_iterator(p.media.end()));
    }
  }
}

// ---- the closing passes --------------------------------------------------

std::string CGedcomImporter::FamilyXref(std::int32_t mrin) const {
  const auto at = familyKeys_.find(mrin);
  return at == familyKeys_.end() ? std::to_string(mrin) : Shown(*at->second);
}

void CGedcomImporter::LinkRecords() {
  progress_->SetStatus("Linking records");
  // Here and in LinkNotes a failed write is counted by the file, and the
  // import ends as incomplete (Import); the linking goes on with the rest.
  // Each pass meets the entries in the order they were met.
  // Undefined records first: every kind is named in the log.
  for (const auto& [keyOf, e] : xrefs_) {
    if (LinkingStopped()) return;
    const std::string& key = Shown(keyOf);
    if (e.defined || e.rin <= 0) continue;
    switch (e.type) {
      case db::kIndividual: {
        Error(e.position, Format("The individual '%s' was not defined.", {key}));
        CIndividualRecord r;
        if (DbGetRecord(e.rin, db::kIndividual, &r) == 1) {
          r.surname = "<Unknown>";
          (void)DbUpdateRecord(e.rin, db::kIndividual, &r);
        }
        break;
      }
      case db::kMarriage:
        Error(e.position, Format("The family '%s' was not defined.", {key}));
        break;
      case db::kSource:
        Error(e.position, Format("The source '%s' was not defined.", {key}));
        break;
      case db::kRepository:
        Error(e.position, Format("The repository '%s' was not defined.", {key}));
        break;
    }
  }
  // Spouses, in the order the families were met.
  for (const auto& [keyOf, f] : xrefs_) {
    if (LinkingStopped()) return;
    if (f.type != db::kMarriage || !Stored(db::kMarriage, f.rin)) continue;
    if (f.husband > 0) (void)DbSetRelation(f.husband, 0, db::kRelHusband, f.rin);
    if (f.wife > 0) (void)DbSetRelation(f.wife, 0, db::kRelWife, f.rin);
  }
  // Children: a family's CHIL list in file order, then those linked only by
  // their own FAMC line (or the FAMC line of a sealing to parents). No link
  // makes anyone his own ancestor: one that would is refused and named at
  // each line that asks for it. Only a link that lies on a circle of the
  // links the file gives can close one, and only such a link is followed up.
  std::unordered_map<std::int64_t, std::int32_t> links;  // (family, child) -> family link
  const std::unordered_set<std::int64_t> onCircles = ChildLinksOnCircles();
  enum class Made { kNew, kAgain, kRefused, kNone };
  auto makeChild = [&](std::int32_t family, const Xref& child, const std::string& key,
                       const LinePosition& at, const char* tag) {
    const auto k = ChildPair(family, child.rin);
    if (links.count(k)) return Made::kAgain;
    if (!Stored(db::kMarriage, family) || !Stored(db::kIndividual, child.rin)) return Made::kNone;
    if (onCircles.count(k) && family::ChildOfMarriageMakesOwnAncestor(child.rin, family)) {
      if (at.line != 0) {
        const auto famcs = parentLinks_.Items(child.parentFamilies);
        const bool sealed = std::any_of(famcs.begin(), famcs.end(), [&](const FamcLink& l) {
          return l.family == family && l.sealed;
        });
        Error(at, Format("'%s' cannot be a child of family '%s': he or she would become his or "
                         "her own ancestor. The %s line is not kept%s.",
                         {key, FamilyXref(family), tag,
                          sealed ? ", nor the sealing to these parents" : ""}));
      }
      return Made::kRefused;
    }
    const std::int32_t link = DbSetRelation(child.rin, 0, db::kRelParents, family);
    if (link > 0) links[k] = link;
    return Made::kNew;
  };
  for (const auto& [keyOf, f] : xrefs_) {
    if (LinkingStopped()) return;
    if (f.type != db::kMarriage) continue;
    for (const auto& [entry, at] : childLinks_.Items(f.children)) {
      const Xref& child = entry->second;
      const std::string& key = Shown(entry->first);
      const Made made = makeChild(f.rin, child, key, at, "CHIL");
      if (made == Made::kAgain) {
        Warning(at, Format("The CHIL line names '%s' a second time as a child of family '%s'; "
                           "the family file links them once.",
                           {key, FamilyXref(f.rin)}));
      } else if (made == Made::kNew) {
        // The child's own FAMC lines name its parents: a CHIL line of
        // other parents is kept beside them, and said.
        const auto parents = parentLinks_.Items(child.parentFamilies);
        const auto named = [&](const FamcLink& l) { return l.named.line() != 0; };
        if (std::any_of(parents.begin(), parents.end(), named) &&
            std::none_of(parents.begin(), parents.end(), [&](const FamcLink& l) {
              return named(l) && l.family == f.rin;
            }))
          Warning(at, Format("'%s' names other parents in FAMC lines, not the family '%s'; the "
                             "CHIL line is kept.",
                             {key, FamilyXref(f.rin)}));
      }
    }
  }
  std::vector<std::int32_t> marriages;
  for (const auto& [keyOf, p] : xrefs_) {
    if (LinkingStopped()) return;
    if (p.type != db::kIndividual || p.rin <= 0) continue;
    const std::string& key = Shown(keyOf);
    for (const FamcLink& famc : parentLinks_.Items(p.parentFamilies)) {
      makeChild(famc.family, p, key, famc.named, "FAMC");
      const auto it = links.find(ChildPair(famc.family, p.rin));
      if (it == links.end()) continue;
      // The family file keeps one relationship for both parents and no status.
      // Said at the line that gave the last relationship or the status.
      const LinePosition said = famc.said.line() != 0 ? famc.said : p.position;
      if (famc.father != famc.mother)
        Warning(said, Format("The child '%s' has the relationships '%s' and '%s' to the "
                                   "parents of family '%s'; '%s' is kept for both.",
                                   {key, std::string(1, famc.father), std::string(1, famc.mother),
                                    FamilyXref(famc.family), std::string(1, famc.father)}));
      if (famc.status != 'V')
        Warning(said, Format("The status '%s' of the child '%s' in family '%s' is not kept.",
                                   {std::string(1, famc.status), key, FamilyXref(famc.family)}));
      // The link is written also for a birth: the family file makes a
      // second parent link adopted unless told otherwise.
      CFamilyLinkRecord link;
      if (DbGetRecord(it->second, db::kFamilyLink, &link) != 1) continue;
      if (link.firstParentRelation == famc.father && link.secondParentRelation == famc.father &&
          !famc.sealed)
        continue;
      link.firstParentRelation = link.secondParentRelation = famc.father;
      if (famc.sealed && famc.sealing >= 0)
        link.SetSealingEvent(std::make_unique<COrdinanceObject>(
            &sealings_[static_cast<std::size_t>(famc.sealing)], 'S'));
      (void)DbUpdateRecord(it->second, db::kFamilyLink, &link);
    }
    if (p.unplacedSealing >= 0) PlaceSealing(key, p);
    if (!p.parentFamilies.empty()) {
      // Mostly the parents are already the first the file named: the read
      // without names tells so, and only a change reads the whole record.
      const std::int32_t primary = parentLinks_.Front(p.parentFamilies).family;
      CIndividualRecord r;
      if (DbGetIndividualRecord(p.rin, r, 2) == 1 &&
          r.numbers[CIndividualRecord::kParentsMrin] != primary &&
          DbGetRecord(p.rin, db::kIndividual, &r) == 1 &&
          r.numbers[CIndividualRecord::kParentsMrin] != primary) {
        r.numbers[CIndividualRecord::kParentsMrin] = primary;
        (void)DbUpdateRecord(p.rin, db::kIndividual, &r);
      }
    }
    // A family is a marriage of its husband and wife alone.
    marriages.clear();
    std::size_t famsLines = 0;
    for (const auto& [family, at] : spouseLinks_.Items(p.spouseLines)) {
      const Xref& f = family->second;
      ++famsLines;
      if (f.type == db::kMarriage && f.husband != p.rin && f.wife != p.rin) {
        Warning(at, Format("The family '%s' does not name '%s' as a spouse; the FAMS line is not "
                           "kept.",
                           {family->first, key}));
        continue;
      }
      if (std::find(marriages.begin(), marriages.end(), f.rin) == marriages.end())
        marriages.push_back(f.rin);
      else
        Warning(at, Format("The FAMS line names the family '%s' a second time for '%s'; the "
                           "family file links them once.",
                           {family->first, key}));
    }
    if (famsLines >= 2 && (p.sex == 0 || p.sex == 'U'))
      Error(p.position, Format("Can't determine the sex of individual '%s'.", {key}));
    // The marriages in the order of the individual's FAMS lines.
    if (marriages.size() >= 2) OrderMarriages(key, p, marriages);
  }
}

std::unordered_set<std::int64_t> CGedcomImporter::ChildLinksOnCircles() const {
  // One node per individual and family; an edge from each child to each
  // family the file makes it a child of, and from each family to its husband
  // and wife.
  std::unordered_map<std::int32_t, int> individuals, families;
  int nodes = 0;
  for (const auto& [key, e] : xrefs_)
    if (e.rin > 0 && (e.type == db::kIndividual || e.type == db::kMarriage))
      (e.type == db::kIndividual ? individuals : families).try_emplace(e.rin, nodes++);
  std::vector<std::pair<int, int>> edges;
  std::vector<std::int64_t> childPairs;  // of the child edges, which come first
  auto node = [](const std::unordered_map<std::int32_t, int>& of, std::int32_t rin) {
    const auto at = of.find(rin);
    return at == of.end() ? -1 : at->second;
  };
  auto childEdge = [&](std::int32_t child, std::int32_t family) {
    const int from = node(individuals, child), to = node(families, family);
    if (from < 0 || to < 0) return;
    edges.emplace_back(from, to);
    childPairs.push_back(ChildPair(family, child));
  };
  for (const auto& [key, e] : xrefs_) {
    if (e.rin <= 0) continue;
    if (e.type == db::kMarriage) {
      for (const ChildLine& line : childLinks_.Items(e.children))
        childEdge(line.child->second.rin, e.rin);
    } else if (e.type == db::kIndividual) {
      for (const FamcLink& famc : parentLinks_.Items(e.parentFamilies)) childEdge(e.rin, famc.family);
    }
  }
  const std::size_t childEdges = edges.size();
  for (const auto& [key, e] : xrefs_) {
    if (e.rin <= 0 || e.type != db::kMarriage) continue;
    for (const std::int32_t spouse : {e.husband, e.wife})
      if (const int to = node(individuals, spouse); to >= 0)
        edges.emplace_back(node(families, e.rin), to);
  }
  std::unordered_set<std::int64_t> onCircles;
  if (childEdges == 0) return onCircles;
  const std::vector<int> component = StrongComponents(nodes, edges);
  for (std::size_t i = 0; i < childEdges; ++i)
    if (component[static_cast<std::size_t>(edges[i].first)] ==
        component[static_cast<std::size_t>(edges[i].second)])
      onCircles.insert(childPairs[i]);
  return onCircles;
}

void CGedcomImporter::OrderMarriages(const std::string& key, const Xref& person,
                                     std::vector<std::int32_t>& order) {
  // The spouse pass made the chain in the order the families stand in the
  // file: the families of the individual's FAMS lines come first, then any
  // family that names the individual without a FAMS line, as the chain
  // holds them.
  const std::vector<std::int32_t> chain = DbGetRelationChain(person.rin, db::kRelMarriages);
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](std::int32_t m) {
                               return std::find(chain.begin(), chain.end(), m) == chain.end();
                             }),
              order.end());
  for (const std::int32_t m : chain)
    if (std::find(order.begin(), order.end(), m) == order.end()) order.push_back(m);
  if (order == chain) return;
  if (DbSetOrder(person.rin, order, db::kRelMarriages, static_cast<int>(order.size())) != 1)
    Error(person.position,
          Format("The marriages of '%s' cannot be put in the order of the individual's FAMS "
                 "lines; they stay in the order the families stand in the file.",
                 {key}));
}

void CGedcomImporter::PlaceSealing(const std::string& key, const Xref& person) {
  const COrdinanceValue& sealing = sealings_[static_cast<std::size_t>(person.unplacedSealing)];
  // The link to the parent family: the primary one the file named, else the
  // first the individual has; without any, a link without a family.
  const std::int32_t wanted =
      person.parentFamilies.empty() ? 0 : parentLinks_.Front(person.parentFamilies).family;
  std::vector<std::int32_t> numbers;
  DbGetRelationList(numbers, db::kRelFamilyLinks, db::kRelParents, person.rin, 0);
  std::int32_t number = 0;
  for (std::int32_t n : numbers) {
    CFamilyLinkRecord link;
    if (DbGetRecord(n, db::kFamilyLink, &link) != 1 || !link.HasFamily()) continue;
    if (number == 0 || link.mrin == wanted) number = n;
    if (link.mrin == wanted) break;
  }
  if (number == 0) number = DbSetRelation(person.rin, 0, db::kRelParents, -1);
  CFamilyLinkRecord link;
  if (number <= 0 || DbGetRecord(number, db::kFamilyLink, &link) != 1) {
    Error(person.position,
          Format("The sealing to parents of '%s' cannot be stored: the link to the parents "
                 "cannot be made.",
                 {key}));
    return;
  }
  COrdinanceValue held;
  if (const COrdinanceObject* kept = link.GetSealingEvent()) held.SetFromObject(*kept);
  if (!IsOrdinanceValueEmpty(held)) {
    // The family's CHIL line sealed the child already: that sealing stands.
    if (held.date.ToString() != sealing.date.ToString() || held.templeCode != sealing.templeCode)
      Warning(person.position,
              Format("The sealing to parents of '%s' (%s %s) is not kept: its family's CHIL "
                     "line gives another (%s %s).",
                     {key, sealing.date.ToString(), sealing.templeCode, held.date.ToString(),
                      held.templeCode}));
    return;
  }
  link.SetSealingEvent(std::make_unique<COrdinanceObject>(&sealing, 'S'));
  if (DbUpdateRecord(number, db::kFamilyLink, &link) != 1)
    Error(person.position, Format("The sealing to parents of '%s' cannot be stored.", {key}));
}

void CGedcomImporter::LinkNotes() {
  progress_->SetStatus("Linking notes");
  std::set<std::string> linked = notesOfMedia_;
  std::string text;
  for (const NoteLink& link : noteLinks_) {
    if (LinkingStopped()) return;
    const char* kind = link.kind == '1'   ? "Citation"
                       : link.kind == '2' ? "Repository"
                       : link.kind == '3' ? "Source"
                       : link.kind == 'I' ? "Individual"
                       : link.kind == 'M' ? "Marriage"
                                          : "UNKNOWN";
    const int ownerType = link.kind == '1'   ? db::kCitation
                          : link.kind == '2' ? db::kRepository
                          : link.kind == '3' ? db::kSource
                          : link.kind == 'I' ? db::kIndividual
                                             : db::kMarriage;
    if (!Stored(ownerType, link.rin)) continue;
    const Xref* e = Entry(link.note);
    if (!e) {
      Error(link.position,
            Format("%s '%s' referenced undefined note '%s'.", {kind, link.owner, link.note}));
      continue;
    }
    if (e->type != kNoteType) {
      Error(link.position,
            Format("%s '%s' referenced non-note pointer '%s'.", {kind, link.owner, link.note}));
      continue;
    }
    linked.insert(link.note);
    if (!noteTexts_.Text(link.note, text)) {
      Error(link.position,
            Format("%s '%s' referenced undefined note '%s'.", {kind, link.owner, link.note}));
      continue;
    }
    const long cuts = DbNoteCutCount();
    switch (link.kind) {
      case 'I':
        (void)DbSetNotes(link.rin, text, 2, 0, db::kIndividual);
        break;
      case 'M':
        (void)DbSetNotes(link.rin, text, 2, 0, db::kMarriage);
        break;
      case '1':
        PutNoteFirst(link.rin, db::kCitation, &CCitationRecord::comments, text);
        break;
      case '2':
        // The family file keeps no note of a repository.
        NotKept("NOTE of a repository", nullptr, nullptr, link.position);
        break;
      case '3':
        PutNoteFirst(link.rin, db::kSource, &CSourceRecord::comments, text);
        break;
    }
    TellNoteCut(cuts, link.position, link.owner);
  }
  // A note is kept only in the records that point to it: one that no record
  // points to has no place in the family file, and is named with its first
  // words so that the user can find its text in the file.
  for (const auto& [key, entry] : xrefs_) {
    if (LinkingStopped()) return;
    const Xref* e = &entry;
    if (e->type != kNoteType || linked.contains(key)) continue;
    ++looseNotes_;
    (void)noteTexts_.Text(key, text);
    std::string start = Trim(text);
    std::replace_if(start.begin(), start.end(), [](char c) { return c == '\r' || c == '\n'; },
                    ' ');
    const bool longer = CharacterCount(start) > 60;
    start = FirstCharacters(start, 60) + (longer ? "..." : "");
    Warning(e->position, Format("The note '@%s@' is linked by no record and is not kept: '%s'.",
                                {key, start}));
  }
}

void CGedcomImporter::TellNoteCut(long cutsBefore, const LinePosition& pos,
                                  const std::string& owner) {
  if (DbNoteCutCount() <= cutsBefore) return;
  noteCutsTold_ += DbNoteCutCount() - cutsBefore;
  const std::string rest = DbLastNoteCut();
  std::string start = FirstCharacters(rest, 60);
  std::replace_if(start.begin(), start.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  Error(pos, Format("The notes of '%s' are longer than the %s characters a note holds; the last "
                    "%s characters are not kept, from '%s'.",
                    {owner, std::to_string(kNoteMaxCharacters), std::to_string(rest.size()),
                     start}));
}

std::string CGedcomImporter::CannotAdd(const std::string& what) const {
  // A refused import's later writes fail as a broken batch's do: the
  // refusal (its first paragraph) is the reason, not the disk.
  if (RefusedForDamage()) return "Can't add " + what + ": " + RefusalReason();
  return "Can't add " + what + ": " + (DbWriteFailures() > 0 ? kNotWritten : "Maxed out");
}

bool CGedcomImporter::WriteLog(const std::string& failure) {
  const std::time_t now = plat::Now();
  std::tm tm{};
  localtime_r(&now, &tm);
  char today[32];
  std::strftime(today, sizeof today, "%d %b %Y", &tm);
  std::string day = today;
  if (day.size() > 1 && day[0] == '0') day.erase(0, 1);
  std::string log = kLogHead + day + "\n\n";
  const std::string file = lastPart_.empty() ? reader_.PartFileName(0) : lastPart_;
  log += "    File:         " + file +
         (header_.headerDate.empty() ? "" : " (" + header_.headerDate + ")") + "\n";
  log +=
      "    Created by:   " +
      plat::AnsiToUtf8(header_.sourceSystem + " " + header_.productName + " " + header_.version) +
      "\n";
  log += "    Submitted by: " +
         (header_.submitterName.empty() ? std::string("<UNKNOWN>")
                                        : plat::AnsiToUtf8(header_.submitterName)) +
         "\n";
  // A run refused for the family file's damage stored nothing: its counts
  // are those the GEDCOM file defines.
  const long* counts = stoppedByRefusal_ ? defined_ : made_;
  log += "    Individuals:  " + std::to_string(counts[kIndividuals]) + "\n";
  log += "    Marriages:    " + std::to_string(counts[kFamilies]) + "\n";
  log += "    Sources:      " + std::to_string(counts[kSources]) + "\n";
  log += "    Repositories: " + std::to_string(counts[kRepositories]) + "\n";
  if (looseNotes_ > 0)
    log += "    Loose notes:  " + std::to_string(looseNotes_) +
           " (linked by no record, not kept; each is named below)\n";
  log += "    Errors:       " + std::to_string(errors_) + "\n\n";
  if (!failure.empty()) log += failure + "\n\n";
  if (errors_ > 0)
    log +=
        "The following lines in the GEDCOM file could not be processed due to\nunrecognizable "
        "tags or invalid data:\n\n";
  // The lines of errorText_ go to the file from where they are, and the
  // places of the structures not kept one kind at a time: a large import's
  // log is not held twice.
  const auto writeRest = [this](plat::FileHandle& f) {
    const auto put = [&f](const std::string& part) {
      return f.Write(part.data(), part.size()) == static_cast<long long>(part.size());
    };
    if (!put(errorText_)) return false;
    if (notKept_.empty()) return true;
    std::string rest =
        "These standard structures were read but are not kept: the family file has no place "
        "for them.\n\n";
    for (const NotKeptKind& k : notKept_)
      rest += "    " + plat::AnsiToUtf8(k.kind) + ": " + std::to_string(k.count) + "\n";
    // Where they are: each place, and how many more have none.
    rest += "\nWhere they are in the file:\n\n";
    if (!put(rest)) return false;
    for (const NotKeptKind& k : notKept_) {
      std::string places;
      for (const LinePosition& at : k.where) places += (places.empty() ? "" : "; ") + Position(at);
      const long elsewhere = k.count - static_cast<long>(k.where.size());
      if (elsewhere > 0)
        places += (places.empty() ? "" : "; and ") + std::to_string(elsewhere) + " more";
      if (!put("    " + plat::AnsiToUtf8(k.kind) + ": " + places + "\n")) return false;
    }
    return true;
  };
  // What took the log's place since its name was chosen is kept, and so is
  // the GEDCOM file itself: the log goes to a free name beside it.
  std::string free = FreeLogPath(logPath_, path_);
  int cause = plat::kFileAccessDenied;
  if (!free.empty()) {
    logPath_ = std::move(free);
    cause = ReplaceFileContents(logPath_, [&](plat::FileHandle& f) {
      return f.Write(log.data(), log.size()) == static_cast<long long>(log.size()) && writeRest(f);
    });
  }
  if (cause != plat::kFileOk) {
    plat::MessageBox("Can't write the import log " + plat::PathText(logPath_) + ": " +
                         GetFileErrorText(cause == plat::kFileGeneric ? plat::kFileDiskFull : cause),
                     "GEDCOM Import");
    return false;
  }
  return true;
}

std::pair<long, long> CGedcomImporter::TakeOutStored() {
  // Families first, so that no person is left as a spouse or child of one;
  // a record another one names goes after it. Besides the records of the
  // identifiers, each that holds a record now where none was at the start
  // (past the highest number of its kind, or a deleted one reused): the one
  // whose add failed half way is among them.
  long left[2] = {};
  for (int kind = 0; kind < kTakenOutKinds; ++kind) {
    const int type = kTakenOut[kind];
    std::set<std::int32_t> stored;
    for (const auto& [key, entry] : xrefs_)
      if (entry.type == type && entry.rin > 0) stored.insert(entry.rin);
    // A deleted record's number the import reused holds a record now.
    for (const std::int32_t rin : freeAtStart_[kind])
      if (IsLive(type, rin)) stored.insert(rin);
    for (std::int32_t rin = highestAtStart_[kind] + 1; rin <= DbGetRecordCount(type); ++rin)
      if (IsLive(type, rin)) stored.insert(rin);
    for (const std::int32_t rin : stored) {
      if (DbDeleteRecord(rin, type) == 1 && !IsLive(type, rin)) continue;
      if (type == db::kIndividual) ++left[0];
      if (type == db::kMarriage) ++left[1];
    }
  }
  return {left[0], left[1]};
}

bool CGedcomImporter::WriteFailed() const { return DbWriteFailures() > failuresAtStart_; }

void CGedcomImporter::CountDefinedRest() {
  reader_.Hold(false);
  const auto& kinds = RecordKinds();
  while (const CGedcomLine* l = reader_.NextAtLevel(0, false)) {
    if (l->tagCode == kTagTrlr) break;
    const TagCode tag = l->tagCode;
    const auto kind =
        std::find_if(kinds.begin(), kinds.end(), [tag](const RecordKind& k) { return k.tag == tag; });
    if (kind != kinds.end() && kind->counted >= 0) ++defined_[kind->counted];
  }
  reader_.Hold(true);
}

void CGedcomImporter::StopAtFullFile(const CGedcomLine& line, const std::int32_t* before) {
  fileFull_ = true;
  // The record met here and every record after it are not stored; the
  // identifiers those define are noted.
  notStored_ = 1;
  std::set<std::string> later;
  const auto& kinds = RecordKinds();
  while (const CGedcomLine* l = reader_.NextAtLevel(0, false)) {
    if (l->tagCode == kTagTrlr) break;
    const TagCode tag = l->tagCode;
    if (std::none_of(kinds.begin(), kinds.end(),
                     [tag](const RecordKind& k) { return k.tag == tag && k.type != 0; }))
      continue;
    ++notStored_;
    if (!l->xref.empty()) later.insert(l->xref);
  }
  // The stop is an error of the import, said where it came.
  Error(line.position,
        res::FormatString(res::kIdsImportStoppedHere, {std::to_string(notStored_ - 1)}));
  // The records this one made, and the one it defined when an earlier line
  // had made it: none of them holds all it was given.
  std::set<std::pair<int, std::int32_t>> out;
  for (int kind = 0; kind < kTakenOutKinds; ++kind)
    for (std::int32_t rin = before[kind] + 1; rin <= DbGetRecordCount(kTakenOut[kind]); ++rin)
      out.emplace(kTakenOut[kind], rin);
  if (const Xref* self = line.xref.empty() ? nullptr : Entry(line.xref); self && self->rin > 0)
    out.emplace(self->type, self->rin);
  // Records made for an identifier whose definition is not read now.
  for (const auto& [key, e] : xrefs_)
    if (!e.defined && e.rin > 0 && later.contains(key)) out.emplace(e.type, e.rin);
  TakeOutAtFullFile(out);
}

void CGedcomImporter::TakeOutAtFullFile(const std::set<std::pair<int, std::int32_t>>& out) {
  // Each record a delete of its own, but sources and repositories, which a
  // delete finds named by one walk over the citations or sources: those of
  // each kind go in one delete. The window tells how far it is and is asked
  // for Cancel every few hundred records and before each kind deleted in
  // one (a Yes ends the import there, and what is not taken out yet stays,
  // counted).
  constexpr long kPerQuestion = 256;
  const std::string total = std::to_string(out.size());
  long done = 0;
  std::set<std::pair<int, std::int32_t>> takenOut;
  const auto ask = [&] {
    progress_->SetStatus(
        res::FormatString(res::kIdsImportTakingOut, {std::to_string(done), total}));
    if (!linkingStopped_ && progress_->CancelRequested()) cancelled_ = linkingStopped_ = true;
  };
  for (const int type : kTakenOut) {
    std::vector<std::int32_t> ofKind;
    for (const auto& [outType, rin] : out)
      if (outType == type) ofKind.push_back(rin);
    if (type == db::kSource || type == db::kRepository) {
      if (ofKind.empty()) continue;
      std::vector<std::int32_t> live;
      for (const std::int32_t rin : ofKind)
        if (IsLive(type, rin)) live.push_back(rin);
      ask();
      done += static_cast<long>(ofKind.size());
      if (linkingStopped_) {
        leftByCancel_ += static_cast<long>(live.size());
        continue;
      }
      if (!live.empty())
        (void)(type == db::kSource ? DbDeleteSources(live) : DbDeleteRepositories(live));
      for (const std::int32_t rin : ofKind) takenOut.emplace(type, rin);
      continue;
    }
    for (const std::int32_t rin : ofKind) {
      if (done % kPerQuestion == 0) ask();
      ++done;
      if (linkingStopped_) {
        if (IsLive(type, rin)) ++leftByCancel_;
        continue;
      }
      if (IsLive(type, rin)) (void)DbDeleteRecord(rin, type);
      takenOut.emplace(type, rin);
    }
  }
  // The numbers past those the family held that the records taken out had
  // are given back: the family's highest numbers are as before them.
  if (!linkingStopped_)
    for (int kind = 0; kind < kTakenOutKinds; ++kind)
      (void)DbGiveBackNumbers(kTakenOut[kind], highestAtStart_[kind]);
  for (const auto& entry : xrefs_) {
    Xref& e = xrefs_.find(entry.first)->second;
    if (e.rin > 0 && takenOut.contains({e.type, e.rin})) {
      const bool counted = e.type == db::kIndividual || e.type == db::kMarriage ||
                           e.type == db::kSource || e.type == db::kRepository;
      if (counted && made_[KindIndex(e.type)] > 0) --made_[KindIndex(e.type)];
      e.rin = 0;
    }
    if (takenOut.contains({db::kIndividual, e.husband})) e.husband = 0;
    if (takenOut.contains({db::kIndividual, e.wife})) e.wife = 0;
  }
}

bool CGedcomImporter::Stored(int type, std::int32_t rin) const {
  return !fileFull_ || (rin > 0 && IsLive(type, rin));
}

void CGedcomImporter::Refresh() {
  progress_->SetDefined(defined_);
  progress_->SetCounts(made_, errors_);
  if (progress_->CancelRequested()) cancelled_ = true;
}

bool CGedcomImporter::LinkingStopped() {
  // A few hundred entries take well under a second on any family.
  constexpr long kEntriesPerQuestion = 256;
  if (linkingStopped_) return true;
  if (++linkEntries_ % kEntriesPerQuestion != 0) return false;
  if (cancelled_) {
    (void)plat::PumpWaitingMessages();
    return false;
  }
  if (progress_->CancelRequested()) cancelled_ = linkingStopped_ = true;
  return linkingStopped_;
}

// ---- the driver ----------------------------------------------------------

const std::vector<CGedcomImporter::RecordKind>& CGedcomImporter::RecordKinds() {
  static const std::vector<RecordKind> kinds = {
      {kTagHead, 0, -1, false, &CGedcomImporter::ReadHeaderRecord},
      {kTagSubm, 0, -1, false, &CGedcomImporter::ReadSubmitterRecord},
      {kTagIndi, db::kIndividual, kIndividuals, false, &CGedcomImporter::ReadIndividual},
      {kTagFam, db::kMarriage, kFamilies, false, &CGedcomImporter::ReadFamily},
      {kTagSour, db::kSource, kSources, false, &CGedcomImporter::ReadSource},
      {kTagRepo, db::kRepository, kRepositories, false, &CGedcomImporter::ReadRepository},
      {kTagNote, kNoteType, kNotes, true, &CGedcomImporter::ReadNoteRecord},
      {kTagXEventDefn, 0, -1, true, &CGedcomImporter::ReadEventDefinition},
      {kTagObje, db::kMultimedia, -1, false, &CGedcomImporter::ReadMultimediaRecord},
      {kTagSubn, 0, -1, false, &CGedcomImporter::SkipRecord},
  };
  return kinds;
}

void CGedcomImporter::ReadHeaderRecord(const CGedcomLine&) { ReadHeader(reader_, header_); }

void CGedcomImporter::ReadSubmitterRecord(const CGedcomLine&) { ReadSubmitter(reader_, header_); }

void CGedcomImporter::SkipRecord(const CGedcomLine&) { SkipDeeper(0); }

void CGedcomImporter::TellValueNotKept(const CGedcomLine& line) {
  if (line.value.empty()) return;
  std::string text = line.pointer ? "@" + line.value + "@" : line.value;
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  Warning(line.position,
          Format("The text '%s' of this %s line is not kept: the family file has no place for it.",
                 {text, line.tag}));
}

void CGedcomImporter::ReadRecords() {
  // A cancel in the first pass of a further part stops before its records.
  while (const CGedcomLine* l = cancelled_ ? nullptr : reader_.NextAtLevel(0, false)) {
    const CGedcomLine line = *l;
    if (line.tagCode == kTagTrlr) {
      TellValueNotKept(line);
      if (const long rest = reader_.SkipRest(); rest > 0)
        Warning(line.position,
                Format("The file ends with this TRLR line; %s lines after it were not read.",
                       {std::to_string(rest)}));
      break;
    }
    const auto& kinds = RecordKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const RecordKind& k) { return k.tag == line.tagCode; });
    // The highest numbers before the record: a record the family file
    // filled in is taken out with what it made.
    std::int32_t before[kTakenOutKinds];
    for (int k = 0; k < kTakenOutKinds; ++k) before[k] = DbGetRecordCount(kTakenOut[k]);
    if (kind == kinds.end()) {
      ReportUnexpected(line, "Top Level Record", nullptr);
    } else {
      if (kind->counted >= 0) ++defined_[kind->counted];
      if (!kind->valueRead) TellValueNotKept(line);
      (this->*kind->read)(line);
    }
    // A record that could not be written ends the import (see Import).
    if (WriteFailed()) return;
    if (DbFileFullRefusals() > fullAtStart_) return StopAtFullFile(line, before);
    // Every 32 records, and sooner where a few records hold many lines
    // (long notes): a record read after 4,096 lines since the last time.
    constexpr long kLinesPerQuestion = 4096;
    const LinePosition at = line.position;
    if (++recordsRead_ % 32 == 0 || at.part != askedAt_.part ||
        at.line - askedAt_.line >= kLinesPerQuestion) {
      askedAt_ = at;
      Refresh();
      if (cancelled_) return;
    }
  }
}

std::string CGedcomImporter::RefusalOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return "Can't open " + plat::PathText(path) + ": " + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return plat::PathText(path) + " is a folder, not a GEDCOM file.";
  if (!S_ISREG(st.st_mode))
    return plat::PathText(path) +
           " is not a file but a device, a named pipe or a socket: only a GEDCOM file can be "
           "imported.";
  if (st.st_size == 0) return plat::PathText(path) + " is empty: it holds nothing to import.";
  return {};
}

int CGedcomImporter::Import() {
  if (DbGetFormatVersion().empty()) {
    plat::MessageBox("GEDCOM import needs an open family file.", "GEDCOM Import");
    return 0;
  }
  failuresAtStart_ = DbWriteFailures();
  fullAtStart_ = DbFileFullRefusals();
  refusedAtStart_ = DbChangesRefused() - fullAtStart_;
  // Only a regular file that holds something is read: a folder, a device
  // or a named pipe is refused before it is opened (a pipe would block the
  // open until someone writes to it).
  if (const std::string refusal = RefusalOf(path_); !refusal.empty()) {
    plat::MessageBox(refusal, "GEDCOM Import", plat::kMbOk | plat::kMbIconExclamation);
    return 0;
  }
  // The window tells what runs from the start: the first pass over a large
  // file takes seconds, and Cancel is asked after each megabyte of it.
  progress_->SetFile(CGedcomLineReader::FileNameOf(path_));
  progress_->SetListingPath(logPath_);
  progress_->SetStatus("Reading GEDCOM file");
  reader_.SetScanWatch([this] {
    if (progress_->CancelRequested()) cancelled_ = true;
    return !cancelled_;
  });
  for (int kind = 0; kind < kTakenOutKinds; ++kind) {
    const int type = kTakenOut[kind];
    highestAtStart_[kind] = DbGetRecordCount(type);
    freeAtStart_[kind].clear();
    for (std::int32_t rin = 1; rin <= highestAtStart_[kind]; ++rin)
      if (IsFree(type, rin)) freeAtStart_[kind].push_back(rin);
  }
  const auto definitionSeen = [this](const std::string& xref, TagCode tag) {
    const auto& kinds = RecordKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const RecordKind& k) { return k.tag == tag; });
    if (kind != kinds.end() && kind->type != 0) firstKinds_.try_emplace(xref, kind->type);
    if (xref == kVoidXref) voidDefined_ = true;
  };
  if (!reader_.Open(path_, definitionSeen)) {
    plat::MessageBox("Can't open " + plat::PathText(path_) + ": " + std::strerror(errno),
                     "GEDCOM Import");
    return 0;
  }
  // Room for the identifiers up front rather than growing the table again
  // and again: as many as the file defines (the scan counted them), with
  // room for a few only referred to.
  xrefs_.reserve(firstKinds_.size() + firstKinds_.size() / 8 + 64);
  std::vector<CEventTypeRecord> types;
  DbGetRecord(0, db::kEventTypeList, &types);
  for (const CEventTypeRecord& t : types) {
    if (t.ownerKind != db::kOwnerIndividual && t.ownerKind != db::kOwnerMarriage) continue;
    auto& map = eventTypes_[t.ownerKind == db::kOwnerMarriage ? 1 : 0];
    map.emplace(Upper(t.tag.empty() ? t.title : t.tag), t.recordNumber);
  }
  noteCutsAtStart_ = DbNoteCutCount();
  // The records before the HEAD record are not read; each is named, the
  // file's first line aside when no HEAD comes, which the error below names.
  // A file whose first pass was cancelled is not read at all.
  std::vector<CGedcomLine> beforeHead;
  const CGedcomLine* head = nullptr;
  while (!cancelled_ && (head = reader_.NextAtLevel(0, true)) != nullptr &&
         head->tagCode != kTagHead)
    beforeHead.push_back(*head);
  for (const CGedcomLine& skipped : beforeHead)
    if (head || skipped.position.line != 1 || skipped.position.part != 0)
      Error(skipped.position,
            Format("Ignoring the %s record before the HEAD record.", {skipped.tag}));
  if (head) {
    headFound_ = true;
    TellValueNotKept(*head);
    ReadHeader(reader_, header_);
    ReadRecords();
  } else if (!cancelled_) {
    // Nothing of the file is read: said at its first line.
    Error({0, 1}, "Can't find HEAD record at the beginning of the file.");
  }
  progress_->SetDefined(defined_);
  progress_->SetCounts(made_, errors_);
  // What was read is linked also after a cancel while reading, so no record
  // is left without its family; a Yes during the linking stops it, and after
  // a failed write nothing more is written.
  if (headFound_ && !WriteFailed()) LinkRecords();
  // After the families' own notes, which a family's record sets whole.
  for (auto& [details, spouse, lines] : spouseLinkDetails_) {
    if (WriteFailed() || LinkingStopped()) break;
    // A FAMS line the family does not answer is not kept, nor what stands
    // under it.
    const Xref* family = Entry(details.xref);
    const Xref* person = Entry(spouse);
    if (!family || !person || person->rin <= 0 || !Stored(db::kMarriage, family->rin) ||
        (family->husband != person->rin && family->wife != person->rin)) {
      for (const LinePosition& at : lines)
        NotKept("line under a FAMS line that is not kept", nullptr, nullptr, at);
      continue;
    }
    const long cuts = DbNoteCutCount();
    if (!details.notes.empty() &&
        DbSetNotes(details.owner, details.notes, 2, 0, db::kMarriage) <= 0)
      Error({}, "Can't store the notes of '" + details.xref + "'.");
    TellNoteCut(cuts, {}, details.xref);
    details.notes.clear();
    StorePending(details);
  }
  if (!WriteFailed() && !linkingStopped_) LinkMultimedia();
  if (!WriteFailed() && !linkingStopped_) LinkNotes();
  // Texts of sources, citations and repositories cut in their records.
  if (const long untold = DbNoteCutCount() - noteCutsAtStart_ - noteCutsTold_; untold > 0)
    Error({}, Format("%s more texts were longer than the %s characters a note holds and were cut.",
                     {std::to_string(untold), std::to_string(kNoteMaxCharacters)}));
  // Last, so that no later store stamps the records again (a failed write
  // makes the import incomplete, below).
  for (const auto& [rin, stamp] : changeStamps_)
    if (!WriteFailed() && !linkingStopped_ && Stored(db::kIndividual, rin))
      (void)DbSetIndividualUpdateTime(rin, db::kIndividual, stamp);
  // A record whose writes failed (a full disk) is not whole. An undoable
  // import is put back whole by the batch's end; one that cannot be undone
  // keeps what it wrote, and no count of it is given as stored.
  const bool incomplete = WriteFailed();
  const bool undone = DbBatchBroken() == 1;  // the batch's end undoes it and tells so
  // Refused for the family file's damage, the import is undone as after a
  // failed write, and the log says why: the one error the refusal gave (said
  // here where no step said it), and the records the file defines, counted
  // past the stop without being read.
  const bool refused = RefusedForDamage();
  if (refused) {
    (void)StoppedByRefusal(std::string(), nullptr);
    CountDefinedRest();
  }
  std::string failure =
      (refused ? res::LoadString(res::kIdsChangeNotMadeDamaged) : std::string(kNotWritten)) + " " +
      kImportUndone;
  if (fileFull_ && !incomplete) {
    // What was stored before the family file filled is kept, whole.
    std::string full =
        res::FormatString(res::kIdsImportStoppedFileFull, {std::to_string(notStored_)});
    if (leftByCancel_ > 0)
      full += "\n\n" + res::FormatString(res::kIdsImportTakeOutCancelled,
                                          {std::to_string(leftByCancel_)});
    const bool fullLogged = WriteLog(full);
    progress_->SetStatus("");
    if (fullLogged) plat::Shell().Open(logPath_);
    plat::MessageBox(full, "GEDCOM Import", plat::kMbOk | plat::kMbIconExclamation);
    return 0;
  }
  if (incomplete && !undone) {
    // Stopped before its linking passes ended, no record of the import is
    // whole: each is taken out again, and what cannot be is named.
    const auto [individuals, families] = TakeOutStored();
    failure = res::FormatString(res::kIdsImportWriteTakenOut,
                                {std::to_string(individuals), std::to_string(families)});
  }
  const bool logged = WriteLog(incomplete ? failure : std::string());
  progress_->SetStatus("");
  if (logged) plat::Shell().Open(logPath_);
  if (incomplete) {
    if (!undone)
      plat::MessageBox(failure, "GEDCOM Import", plat::kMbOk | plat::kMbIconExclamation);
    return 0;
  }
  return headFound_ && !cancelled_ ? 1 : 0;
}

}  // namespace gedcom
