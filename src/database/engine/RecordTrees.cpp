// The record trees: individuals by name, sources and event types by title,
// repositories by name, each a binary search tree threaded through its
// records (lesser child, greater child, parent), with walks in key order and
// in number order, the find by name and the index files of sources and
// repositories.
//
// The trees are kept balanced as treaps: every record has a fixed priority
// derived from its number, and inserts and removes rotate so that a parent
// never has a lower priority than its children. Rotations keep the key order,
// so every walk lists the records exactly as an unbalanced tree built from
// the same inserts would, while sorted input (a GEDCOM file sorted by
// surname) no longer turns the tree into a list.
#include "RecordTrees.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ansel.h"
#include "AnselCompare.h"
#include "BlockStore.h"
#include "CodePage.h"
#include "DbCodes.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordStore.h"
#include "StringIds.h"
#include "StringTable.h"
#include "StringStores.h"
#include "TextMatch.h"
#include "TreeRotation.h"

using namespace orv;

namespace {

void Yo(const char* text) { plat::MessageBox(text, "Yo", plat::kMbOk); }

struct TreeFields {
  int linkOffset;  // lesser, greater and parent child fields follow each other
  int rootField;
  HeadPart rootPart;
};

const TreeFields* FieldsOf(RecordKind kind) {
  static constexpr TreeFields kIndividuals{242, kHeadIndividualRoot, HeadPart::Counters};
  static constexpr TreeFields kSources{463, kHeadSourceRoot, HeadPart::Counters};
  static constexpr TreeFields kRepositories{287, kHeadRepositoryRoot, HeadPart::Counters};
  static constexpr TreeFields kEventTypes{12, kHeadEventTypeRoot, HeadPart::Tail};
  switch (kind) {
    case RecordKind::Individual:
      return &kIndividuals;
    case RecordKind::Source:
      return &kSources;
    case RecordKind::Repository:
      return &kRepositories;
    case RecordKind::EventType:
      return &kEventTypes;
    default:
      return nullptr;
  }
}

// Record numbers of the tree kinds never exceed the highest number, so a
// walk of more steps than that is going round a loop.
std::int64_t StepLimit(std::int32_t highest) { return std::int64_t{highest} + 2; }

}  // namespace

RecordTrees::RecordTrees(EngineHost* host, BlockStore& blocks, RecordStore& records,
                         StringStores& strings)
    : host_(host), blocks_(blocks), records_(records), strings_(strings), head_(blocks.Head()) {
  records_.SetBeforeWrite([this](RecordKind kind, std::int32_t r) {
    NoteWrite(kind, r);
    if (kind == RecordKind::EventType)
      if (TitleNode* kept = TitleNodeIfAny(r)) kept->held = 0;
  });
}

int RecordTrees::LoCodeToHiCode(int blockType) {
  switch (blockType) {
    case kBlockIndividuals:
      return db::kIndividual;
    case kBlockMarriages:
      return db::kMarriage;
    case kBlockNotes:
      return db::kNoteBlock;
    case kBlockFamilyLinks:
      return db::kFamilyLink;
    case kBlockCitations:
      return db::kCitation;
    case kBlockSources:
      return db::kSource;
    case kBlockRepositories:
      return db::kRepository;
    case kBlockUserEvents:
      return db::kUserEvent;
    case kBlockEventTypes:
      return db::kEventType;
    case kBlockContacts:
      return db::kContact;
    default:
      Yo("Unknown type in LoCodeToHiCode");
      return 0;
  }
}

// ---- links -----------------------------------------------------------------

bool RecordTrees::ReadLinks(RecordKind kind, std::int32_t r, TreeLinks& links,
                            const std::uint8_t* stored) {
  links = TreeLinks{};
  const TreeFields* fields = FieldsOf(kind);
  if (!fields || r < 1 || r > records_.Highest(kind)) return false;
  if (kind == RecordKind::Individual) {
    if (const NameNode* kept = KeptNode(r)) {
      links = kept->links;
      return true;
    }
  }
  if (kind == RecordKind::EventType && KeptTitleLinks(r, links)) return true;
  if (HeldLinks(kind, r, links)) return true;
  if (stored) {
    links = LinksAt(stored + fields->linkOffset);
    return true;
  }
  const std::int64_t pos = records_.LocateRecord(kind, r);
  std::uint8_t b[12];
  if (pos < 0 || !blocks_.ReadAt(pos + fields->linkOffset, b, 12)) return false;
  links = LinksAt(b);
  return true;
}

RecordTrees::TreeLinks RecordTrees::LinksAt(const std::uint8_t* b) {
  return TreeLinks{GetI32(b), GetI32(b + 4), GetI32(b + 8)};
}

std::uint64_t RecordTrees::HeldKey(RecordKind kind, std::int32_t r) {
  return std::uint64_t{static_cast<std::uint32_t>(kind)} << 32 | static_cast<std::uint32_t>(r);
}

namespace {

// The first of the held links (in key order) at key or after it.
template <class Held>
auto FirstHeld(Held& held, std::uint64_t key) {
  return std::lower_bound(held.begin(), held.end(), key,
                          [](const auto& h, std::uint64_t k) { return h.key < k; });
}

}  // namespace

bool RecordTrees::HeldLinks(RecordKind kind, std::int32_t r, TreeLinks& links) const {
  if (heldLinks_.empty()) return false;
  const std::uint64_t key = HeldKey(kind, r);
  const auto it = FirstHeld(heldLinks_, key);
  if (it == heldLinks_.end() || it->key != key) return false;
  links = it->links;
  return true;
}

bool RecordTrees::WriteLinks(RecordKind kind, std::int32_t r, const TreeLinks& links) {
  const TreeFields* fields = FieldsOf(kind);
  if (!fields || records_.LocateRecord(kind, r) < 0) return false;
  NoteWrite(kind, r);
  // What is kept of the node follows its links.
  if (kind == RecordKind::Individual)
    if (NameNode* kept = NameNodeIfAny(r)) kept->links = links;
  if (kind == RecordKind::EventType)
    if (TitleNode* kept = TitleNodeIfAny(r)) kept->links = links;
  // A change's links are written when it ends: a record's links changed
  // again and again by the rotations of one insert reach the file once.
  if (changing_ > 0) {
    const std::uint64_t key = HeldKey(kind, r);
    const auto it = FirstHeld(heldLinks_, key);
    if (it != heldLinks_.end() && it->key == key)
      it->links = links;
    else
      heldLinks_.insert(it, HeldLink{key, links});
    return true;
  }
  return WriteLinksNow(kind, r, links);
}

bool RecordTrees::WriteHeldLinks() {
  bool written = true;
  for (const HeldLink& h : heldLinks_)
    written = WriteLinksNow(static_cast<RecordKind>(h.key >> 32),
                            static_cast<std::int32_t>(h.key & 0xFFFFFFFFU), h.links) &&
              written;
  // The room of a few links stays for the next change; a rebuild's goes.
  if (heldLinks_.size() > 1024)
    std::vector<HeldLink>().swap(heldLinks_);
  else
    heldLinks_.clear();
  return written;
}

bool RecordTrees::WriteLinksNow(RecordKind kind, std::int32_t r, const TreeLinks& links) {
  const TreeFields* fields = FieldsOf(kind);
  const std::int64_t pos = records_.LocateRecord(kind, r);
  if (!fields || pos < 0) return false;
  std::uint8_t b[12];
  PutI32(b, links.lesser);
  PutI32(b + 4, links.greater);
  PutI32(b + 8, links.parent);
  // In a batch the links wait in memory: a batch cut short has its trees
  // rebuilt when the file is opened next.
  if (!blocks_.PutLater(pos + fields->linkOffset, b, 12)) {
    // The node is read again, as the file has it.
    if (kind == RecordKind::Individual)
      if (NameNode* kept = NameNodeIfAny(r)) kept->writesPlusOne = 0;
    if (kind == RecordKind::EventType)
      if (TitleNode* kept = TitleNodeIfAny(r)) kept->held = 0;
    return false;
  }
  if (kind == RecordKind::Individual && host_->nameLinks.IsOpen() && !host_->readOnly) {
    PutI32(b, links.lesser == r ? 0 : links.lesser);
    PutI32(b + 4, links.greater == r ? 0 : links.greater);
    // A copy of the links that cannot be kept up is closed: it is built
    // again from the family file when next needed.
    if (!host_->nameLinks.WriteAt(std::uint64_t{8} * static_cast<std::uint32_t>(r), b, 8))
      host_->nameLinks.Close();
  }
  return true;
}

std::int32_t RecordTrees::TreeRoot(RecordKind kind) const {
  const TreeFields* fields = FieldsOf(kind);
  return fields ? head_.I32(fields->rootField) : 0;
}

void RecordTrees::SetTreeRoot(RecordKind kind, std::int32_t r) {
  const TreeFields* fields = FieldsOf(kind);
  head_.SetI32(fields->rootField, r);
  // In a batch the header waits for its end; outside one a failure is
  // counted and told (PutNow) and the change under way fails by the count.
  (void)blocks_.WriteHeader(fields->rootPart);
}

bool RecordTrees::InTree(RecordKind kind, std::int32_t r) {
  TreeLinks links;
  return ReadLinks(kind, r, links) && links.lesser != r && links.greater != r;
}

void RecordTrees::ForgetKept() {
  for (const auto& chunk : nameNodes_)
    if (chunk)
      for (std::size_t i = 0; i < kNodeChunk; ++i) chunk[i].writesPlusOne = 0;
  surnameKeys_.clear();
  givenKeys_.clear();
  std::vector<TitleKey>().swap(eventTypeKeys_);
  DropTitleNodes();
  heldLinks_.clear();
  for (const RecordKind kind : kTreeKinds) MarkTreeChanged(kind);
  if (host_->nameLinks.IsOpen()) host_->nameLinks.Close();
}

void RecordTrees::MarkTreeChanged(RecordKind kind) {
  if (kind == RecordKind::Individual) {
    host_->indexStale = 1;
    nameIndexReady_ = false;
  }
  if (kind == RecordKind::Source) host_->sourceIndex.MarkStale();
  if (kind == RecordKind::Repository) host_->repositoryIndex.MarkStale();
}

// ---- keys ------------------------------------------------------------------

std::string RecordTrees::GelAlphaName(std::int32_t r, int blockType) {
  switch (blockType) {
    case kBlockIndividuals: {
      IndividualRec p;
      if (!records_.ReadIndividual(r, p)) return {};
      std::string name = strings_.GetText(p.names[0]) + ",";
      for (int i = 1; i <= 3; ++i) {
        const std::string given = strings_.GetText(p.names[i]);
        if (!given.empty()) name += " " + given;
      }
      return name;
    }
    case kBlockSources: {
      SourceRec s;
      records_.Read(r, s);
      return AnselToAnsi(FieldText(s.title));
    }
    case kBlockRepositories: {
      RepositoryRec rep;
      records_.Read(r, rep);
      return AnselToAnsi(FieldText(rep.name));
    }
    case kBlockEventTypes: {
      EventTypeRec e;
      records_.Read(r, e);
      return strings_.GetText(e.title);
    }
    default:
      Yo("Unknown type in GelAlphaName");
      return {};
  }
}

RecordTrees::TreeKey RecordTrees::KeyOfRecord(RecordKind kind, std::int32_t r,
                                              const std::uint8_t* rec) {
  TreeKey key;
  std::vector<std::uint8_t> stored;
  if (!rec) {
    stored.resize(LayoutOf(kind).size);
    records_.ReadRaw(kind, r, stored.data());
    rec = stored.data();
  }
  switch (kind) {
    case RecordKind::Individual:
      key.surname = NameText(GetI32(rec + 1));
      key.given = GivenNamesText({GetI32(rec + 5), GetI32(rec + 9), GetI32(rec + 13)});
      break;
    case RecordKind::Source: {
      SourceRec s;
      s.Decode(rec);
      key.surname = AnselToAnsi(FieldText(s.title));
      break;
    }
    case RecordKind::Repository: {
      RepositoryRec rep;
      rep.Decode(rec);
      key.surname = AnselToAnsi(FieldText(rep.name));
      break;
    }
    case RecordKind::EventType:
      key.surname = AnselToAnsi(strings_.AnselTextOf(GetI32(rec)));
      break;
    default:
      break;
  }
  return key;
}

bool RecordTrees::NodeKey(RecordKind kind, std::int32_t r, TreeKey& key, TreeLinks& links) {
  std::uint8_t
      rec[IndividualRec::kSize > SourceRec::kSize ? IndividualRec::kSize : SourceRec::kSize];
  const TreeFields* fields = FieldsOf(kind);
  if (!fields || r < 1 || r > records_.Highest(kind) || !records_.ReadRaw(kind, r, rec))
    return false;
  key = KeyOfRecord(kind, r, rec);
  if (!HeldLinks(kind, r, links)) links = LinksAt(rec + fields->linkOffset);
  return true;
}

namespace {

// The tree order of a key against a node's key: surname() and given()
// compare the key's surname and given names with the node's.
template <class SurnameCompare, class GivenCompare>
int CompareTreeKeys(RecordKind kind, bool surnameEmpty, bool givenEmpty, bool nodeSurnameEmpty,
                    bool nodeGivenEmpty, const SurnameCompare& surname, const GivenCompare& given) {
  if (kind != RecordKind::Individual) return surname();
  if (!nodeSurnameEmpty) {
    const int c = surname();
    if (c != kAlphaEqual) return c;
  } else if (!surnameEmpty) {
    return kAlphaAfter;
  }
  if (!nodeGivenEmpty) return given();
  return givenEmpty ? kAlphaEqual : kAlphaAfter;
}

}  // namespace

// kAlphaEqual, kAlphaAfter (key sorts after node) or kAlphaBefore.
int RecordTrees::CompareKeys(RecordKind kind, const TreeKey& key, const TreeKey& node) {
  return CompareTreeKeys(
      kind, key.surname.empty(), key.given.empty(), node.surname.empty(), node.given.empty(),
      [&] { return KeyCompare(key.surname, node.surname, true); },
      [&] { return KeyCompare(key.given, node.given, true); });
}

const RecordTrees::NameNode* RecordTrees::KeptNode(std::int32_t r) const {
  const auto at = static_cast<std::size_t>(r);
  if (at / kNodeChunk >= nameNodes_.size() || !nameNodes_[at / kNodeChunk]) return nullptr;
  const NameNode& node = nameNodes_[at / kNodeChunk][at % kNodeChunk];
  return node.writesPlusOne != 0 && node.writesPlusOne == records_.IndividualWrites(r) + 1
             ? &node
             : nullptr;
}

RecordTrees::NameNode* RecordTrees::NameNodeIfAny(std::int32_t r) {
  const auto at = static_cast<std::size_t>(r);
  return at / kNodeChunk < nameNodes_.size() && nameNodes_[at / kNodeChunk]
             ? &nameNodes_[at / kNodeChunk][at % kNodeChunk]
             : nullptr;
}

void RecordTrees::KeepNode(std::int32_t r, const NameKeys& keys, const TreeLinks& links) {
  const auto at = static_cast<std::size_t>(r);
  // Only the chunks of the nodes kept are made: the first descents after an
  // open touch few of a large family's.
  const std::size_t chunk = at / kNodeChunk;
  if (nameNodes_.size() <= chunk) {
    nameNodes_.resize(chunk + 1);
    nameKeys_.resize(chunk + 1);
  }
  if (!nameNodes_[chunk]) {
    nameNodes_[chunk] = std::make_unique<NameNode[]>(kNodeChunk);
    nameKeys_[chunk] = std::make_unique<NameSortKeys[]>(kNodeChunk);
  }
  nameKeys_[chunk][at % kNodeChunk] = NameSortKeys{keys.surname, keys.given};
  NameNode& node = nameNodes_[at / kNodeChunk][at % kNodeChunk];
  node.links = links;
  node.surnameHead = SortKeyHead(keys.surname) | (keys.surnameEmpty ? kKeyHeadFlag : 0);
  node.givenHead = SortKeyHead(keys.given) | (keys.givenEmpty ? kKeyHeadFlag : 0);
  node.writesPlusOne = records_.IndividualWrites(r) + 1;
}

void RecordTrees::KeepNameKeysCurrent() {
  const int codePage = plat::ActiveCodePage();
  if (codePage == keysCodePage_ && strings_.TextChanges() == keysTextChanges_) return;
  keysCodePage_ = codePage;
  keysTextChanges_ = strings_.TextChanges();
  surnameKeys_.clear();
  givenKeys_.clear();
  std::vector<TitleKey>().swap(eventTypeKeys_);
  DropTitleNodes();
  for (const auto& chunk : nameNodes_)
    if (chunk)
      for (std::size_t i = 0; i < kNodeChunk; ++i) chunk[i].writesPlusOne = 0;
}

std::string RecordTrees::NameText(std::int32_t ref) {
  return AnselToAnsi(strings_.AnselTextOf(ref));
}

std::string RecordTrees::GivenNamesText(const GivenRefs& refs) {
  std::string text;
  for (const std::int32_t ref : refs) {
    const std::string part = NameText(ref);
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

void RecordTrees::NameKeysOf(const std::uint8_t* names, NameKeys& keys) {
  // The kept key of refs, made from text() when there is none.
  const auto keyOf = [](auto& kept, const auto& refs, const auto& text) -> const EntryKey& {
    auto it = kept.find(refs);
    if (it == kept.end()) {
      if (kept.size() >= kMaxEntryKeys) kept.clear();
      const std::string made = text();
      it = kept.emplace(refs, EntryKey{TreeSortKey(made), made.empty()}).first;
    }
    return it->second;
  };
  const std::int32_t surnameRef = GetI32(names);
  const EntryKey& surname = keyOf(surnameKeys_, surnameRef, [&] { return NameText(surnameRef); });
  keys.surname = surname.key;
  keys.surnameEmpty = surname.empty;
  const GivenRefs givenRefs{GetI32(names + 4), GetI32(names + 8), GetI32(names + 12)};
  const EntryKey& given = keyOf(givenKeys_, givenRefs, [&] { return GivenNamesText(givenRefs); });
  keys.given = given.key;
  keys.givenEmpty = given.empty;
}

const RecordTrees::NameNode* RecordTrees::IndividualNode(std::int32_t r) {
  if (const NameNode* kept = KeptNode(r)) return kept;
  // The names and the links are all a descent needs of the record.
  std::uint8_t rec[IndividualRec::kSize];
  const int linkOffset = FieldsOf(RecordKind::Individual)->linkOffset;
  if (records_.ReadRawPart(RecordKind::Individual, r, 1, 16, rec) != 1 ||
      records_.ReadRawPart(RecordKind::Individual, r, static_cast<std::size_t>(linkOffset), 12,
                           rec) != 1)
    return nullptr;
  TreeLinks links;
  if (!HeldLinks(RecordKind::Individual, r, links)) links = LinksAt(rec + linkOffset);
  NameKeys keys;
  NameKeysOf(rec + 1, keys);
  KeepNode(r, keys, links);
  return NameNodeIfAny(r);
}

const std::string* RecordTrees::EventTypeKey(std::int32_t r, TreeLinks& links) {
  constexpr RecordKind kind = RecordKind::EventType;
  std::uint8_t rec[EventTypeRec::kSize];
  if (r < 1 || r > records_.Highest(kind) || !records_.ReadRaw(kind, r, rec)) return nullptr;
  if (!HeldLinks(kind, r, links)) links = LinksAt(rec + FieldsOf(kind)->linkOffset);
  KeepNameKeysCurrent();
  const auto at = static_cast<std::size_t>(r);
  if (eventTypeKeys_.size() <= at) eventTypeKeys_.resize(at + 1);
  TitleKey& kept = eventTypeKeys_[at];
  const std::int32_t ref = GetI32(rec);
  // A title is named by its entry, whose text stays while the kept keys
  // hold; a record that names another entry has its key made again.
  if (kept.ref != ref || ref == 0) {
    kept.key = TreeSortKey(NameText(ref));
    kept.ref = ref;
  }
  return &kept.key;
}

RecordTrees::TitleNode* RecordTrees::TitleNodeIfAny(std::int32_t r) {
  const auto at = static_cast<std::size_t>(r);
  return r > 0 && at < titleNodes_.size() ? &titleNodes_[at] : nullptr;
}

bool RecordTrees::TitleNodesHeld() {
  // Only where the batch's own writes are all that change the records.
  if (host_->readOnly || !blocks_.InBatch() || !blocks_.BatchUndoable()) {
    DropTitleNodes();
    return false;
  }
  if (titleNodesBatch_ != blocks_.UndoableBatches()) {
    DropTitleNodes();
    titleNodesBatch_ = blocks_.UndoableBatches();
  }
  return true;
}

const RecordTrees::TitleNode* RecordTrees::EventTypeNode(std::int32_t r) {
  if (!TitleNodesHeld()) return nullptr;
  if (const TitleNode* kept = TitleNodeIfAny(r); kept && kept->held) return kept;
  TreeLinks links;
  // Made before the node is had: it may drop what is kept.
  const std::string* key = EventTypeKey(r, links);
  if (!key) return nullptr;
  const auto at = static_cast<std::size_t>(r);
  if (titleNodes_.size() <= at)
    titleNodes_.resize(std::max<std::size_t>(at + 1, titleNodes_.size() * 2));
  TitleNode& node = titleNodes_[at];
  node = TitleNode{links, 1, SortKeyHead(*key), SortKeyNext(*key)};
  return &node;
}

bool RecordTrees::KeptTitleLinks(std::int32_t r, TreeLinks& links) {
  const TitleNode* kept = TitleNodesHeld() ? TitleNodeIfAny(r) : nullptr;
  if (!kept || !kept->held) return false;
  links = kept->links;
  return true;
}

// ---- insert, remove, re-sort -----------------------------------------------

// Rotates x above its parent, keeping the key order.
void RecordTrees::RotateUp(RecordKind kind, std::int32_t x) {
  TreeLinks X, P;
  if (!ReadLinks(kind, x, X) || X.parent == 0 || !ReadLinks(kind, X.parent, P)) return;
  const std::int32_t p = X.parent;
  const std::int32_t g = P.parent;
  const std::int32_t moved = RotateLinks(x, p, X, P);
  if (moved < 0) return;  // the parent does not hold x: leave the damaged link alone
  WriteLinks(kind, p, P);
  WriteLinks(kind, x, X);
  TreeLinks M;
  if (moved != 0 && ReadLinks(kind, moved, M)) {
    M.parent = p;
    WriteLinks(kind, moved, M);
  }
  TreeLinks G;
  if (g == 0 || TreeRoot(kind) == p) {
    SetTreeRoot(kind, x);
  } else if (ReadLinks(kind, g, G)) {
    if (G.lesser == p) G.lesser = x;
    if (G.greater == p) G.greater = x;
    WriteLinks(kind, g, G);
  }
}

RecordTrees::ChangeMark::ChangeMark(RecordTrees& t) : t_(t) {
  if (t_.changing_++ == 0) t_.blocks_.MarkTreeChange(true);
}

RecordTrees::ChangeMark::~ChangeMark() {
  if (--t_.changing_ > 0) return;
  // The mark stays on the file until every link of the change is there: a
  // change cut short anywhere is rebuilt at the next open.
  t_.WriteHeldLinks();
  t_.blocks_.MarkTreeChange(false);
}

int RecordTrees::InsertInTree(RecordKind kind, std::int32_t r, std::uint8_t* rec) {
  const TreeFields* fields = FieldsOf(kind);
  if (!fields || r < 1 || r > records_.Highest(kind)) return 0;
  const bool individual = kind == RecordKind::Individual;
  const bool inPlace = individual && NameIndexKeptInPlace();
  const bool deferred = inPlace && !nameIndexReady_;
  const std::int32_t wasStale = host_->indexStale;
  MarkTreeChanged(kind);
  ChangeMark mark(*this);
  // The record may come with another title: its node is made again.
  if (kind == RecordKind::EventType)
    if (TitleNode* kept = TitleNodeIfAny(r)) kept->held = 0;
  // The new record's key is compared with every node on the way down.
  NameKeys mine;
  TreeKey key;
  std::optional<KeyComparer> surname, given;
  if (individual) {
    KeepNameKeysCurrent();
    std::uint8_t names[1 + 16];
    if (rec)
      std::memcpy(names + 1, rec + 1, 16);
    else if (records_.ReadRawPart(kind, r, 1, 16, names) != 1)
      return 0;
    NameKeysOf(names + 1, mine);
  } else {
    key = KeyOfRecord(kind, r, rec);
    surname.emplace(key.surname, true);
    given.emplace(key.given, true);
  }
  const std::int32_t root = TreeRoot(kind);
  int result = 1;
  if (root == 0 || root == r) {
    if (individual && host_->nameLinks.IsOpen() && !host_->readOnly &&
        !host_->nameLinks.Truncate(0))
      host_->nameLinks.Close();  // as in WriteLinks
    WriteLinks(kind, r, TreeLinks{});
    SetTreeRoot(kind, r);
    if (!individual) (void)blocks_.WriteHeader(HeadPart::Tail);  // as in SetTreeRoot
  } else {
    // Equal keys go to the lesser side for individuals, to the greater
    // side for the others.
    const std::int32_t highest = records_.Highest(kind);
    const std::int64_t limit = StepLimit(highest);
    std::int32_t node = root;
    TreeLinks links;
    bool greater = false;
    bool found = false;
    const std::uint64_t surnameHead = SortKeyHead(mine.surname);
    const std::uint64_t givenHead = SortKeyHead(mine.given);
    const std::uint64_t titleHead = surname ? SortKeyHead(surname->Key()) : 0;
    const std::uint64_t titleNext = surname ? SortKeyNext(surname->Key()) : 0;
    for (std::int64_t steps = 0; steps < limit; ++steps) {
      if (node == r) break;
      int c;
      if (individual) {
        // Every insert descends through the same upper nodes: what it needs
        // of them is kept rather than read and made again, and their heads
        // mostly tell the order without their whole keys.
        const NameNode* kept = node >= 1 && node <= highest ? IndividualNode(node) : nullptr;
        if (!kept) break;
        links = kept->links;
        const auto at = static_cast<std::size_t>(node);
        c = CompareTreeKeys(
            kind, mine.surnameEmpty, mine.givenEmpty, (kept->surnameHead & kKeyHeadFlag) != 0,
            (kept->givenHead & kKeyHeadFlag) != 0,
            [&] {
              const int h = CompareKeyHeads(surnameHead, kept->surnameHead);
              return h != kHeadsUndecided ? h
                                          : CompareSortKeys(mine.surname, KeptKeys(at).surname);
            },
            [&] {
              const int h = CompareKeyHeads(givenHead, kept->givenHead);
              return h != kHeadsUndecided ? h : CompareSortKeys(mine.given, KeptKeys(at).given);
            });
      } else if (kind == RecordKind::EventType) {
        if (const TitleNode* kept = EventTypeNode(node)) {
          links = kept->links;
          c = CompareKeyStarts(titleHead, titleNext, kept->keyHead, kept->keyNext);
          if (c == kHeadsUndecided)
            c = surname->ByKey(eventTypeKeys_[static_cast<std::size_t>(node)].key);
        } else {
          const std::string* nodeKey = EventTypeKey(node, links);
          if (!nodeKey) break;
          c = surname->ByKey(*nodeKey);
        }
      } else {
        TreeKey nodeKey;
        if (!NodeKey(kind, node, nodeKey, links)) break;
        c = CompareTreeKeys(
            kind, key.surname.empty(), key.given.empty(), nodeKey.surname.empty(),
            nodeKey.given.empty(), [&] { return (*surname)(nodeKey.surname); },
            [&] { return (*given)(nodeKey.given); });
      }
      greater = kind == RecordKind::Individual ? c == kAlphaAfter : c != kAlphaBefore;
      found = true;
      const std::int32_t child = greater ? links.greater : links.lesser;
      if (child == 0 || child == node) break;
      node = child;
    }
    if (!found || node == r) {
      // No node to hang it on: it stays out of the tree.
      WriteLinks(kind, r, TreeLinks{r, r, 0});
      result = 0;
    } else {
      (greater ? links.greater : links.lesser) = r;
      WriteLinks(kind, node, links);
      WriteLinks(kind, r, TreeLinks{0, 0, node});
      const std::uint32_t priority = TreapPriority(r);
      TreeLinks mine;
      for (std::int64_t steps = 0; steps < limit; ++steps) {
        if (!ReadLinks(kind, r, mine) || mine.parent == 0) break;
        if (TreapPriority(mine.parent) >= priority) break;
        RotateUp(kind, r);
      }
    }
  }
  TreeLinks now;
  ReadLinks(kind, r, now);
  if (rec) {
    PutI32(rec + fields->linkOffset, now.lesser);
    PutI32(rec + fields->linkOffset + 4, now.greater);
    PutI32(rec + fields->linkOffset + 8, now.parent);
  } else if (individual) {
    // The key was read from the file: the next descent through the new
    // node need not read it again.
    KeepNode(r, mine, now);
  }
  if (inPlace && result == 1) (void)PlaceInNameIndex(r, wasStale, deferred);
  return result;
}

int RecordTrees::RemoveFromTree(RecordKind kind, std::int32_t r, std::uint8_t* rec) {
  const TreeFields* fields = FieldsOf(kind);
  if (!fields) return 0;
  TreeLinks a;
  if (!ReadLinks(kind, r, a)) return 0;
  if (a.lesser == r || a.greater == r) return 1;
  const bool inPlace = kind == RecordKind::Individual && NameIndexKeptInPlace();
  const bool deferred = inPlace && !nameIndexReady_;
  const std::int32_t wasStale = host_->indexStale;
  const std::int32_t at = inPlace && !deferred && static_cast<std::size_t>(r) < namePosition_.size()
                              ? namePosition_[r]
                              : 0;
  MarkTreeChanged(kind);
  ChangeMark mark(*this);
  // Rotate r down until it has at most one child, the child of higher
  // priority going up each time.
  const std::int64_t limit = StepLimit(records_.Highest(kind));
  for (std::int64_t steps = 0; steps < limit && a.lesser != 0 && a.greater != 0; ++steps) {
    const std::int32_t up =
        TreapPriority(a.lesser) > TreapPriority(a.greater) ? a.lesser : a.greater;
    RotateUp(kind, up);
    TreeLinks after;
    if (!ReadLinks(kind, r, after) || after.parent != up) break;
    a = after;
  }
  std::int32_t replacement = a.lesser != 0 ? a.lesser : a.greater;
  if (a.lesser != 0 && a.greater != 0) {
    // Only after a damaged rotation: hang the greater subtree below the
    // lesser subtree's last node.
    std::int32_t d = a.lesser;
    TreeLinks D;
    for (std::int64_t steps = 0; steps < limit && ReadLinks(kind, d, D); ++steps) {
      if (D.greater == 0 || D.greater == d) break;
      d = D.greater;
    }
    D.greater = a.greater;
    WriteLinks(kind, d, D);
    TreeLinks G;
    if (ReadLinks(kind, a.greater, G)) {
      G.parent = d;
      WriteLinks(kind, a.greater, G);
    }
    replacement = a.lesser;
  }
  TreeLinks R;
  if (replacement != 0 && ReadLinks(kind, replacement, R)) {
    R.parent = a.parent;
    WriteLinks(kind, replacement, R);
  }
  TreeLinks P;
  if (TreeRoot(kind) == r) {
    SetTreeRoot(kind, replacement);
  } else if (ReadLinks(kind, a.parent, P)) {
    if (P.lesser == r) P.lesser = replacement;
    if (P.greater == r) P.greater = replacement;
    WriteLinks(kind, a.parent, P);
  }
  // Out of the tree: both children point at the record itself.
  WriteLinks(kind, r, TreeLinks{r, r, 0});
  if (rec) {
    PutI32(rec + fields->linkOffset, r);
    PutI32(rec + fields->linkOffset + 4, r);
    PutI32(rec + fields->linkOffset + 8, 0);
  }
  if (inPlace) (void)TakeFromNameIndex(r, at, wasStale, deferred);
  return 1;
}

int RecordTrees::Resort(RecordKind kind, std::int32_t r, std::uint8_t* rec) {
  if (!FieldsOf(kind)) return 0;
  ChangeMark mark(*this);
  if (InTree(kind, r)) RemoveFromTree(kind, r, nullptr);
  return InsertInTree(kind, r, rec);
}

// ---- mending ---------------------------------------------------------------

bool RecordTrees::TreeIsWhole(RecordKind kind,
                              const std::function<void(std::int32_t, const std::uint8_t*)>& visit) {
  WholeJudgement judgement(*this, kind, visit);
  while (!judgement.Step(INT64_MAX)) {
  }
  return judgement.Whole();
}

RecordTrees::WholeJudgement::WholeJudgement(
    RecordTrees& trees, RecordKind kind,
    std::function<void(std::int32_t, const std::uint8_t*)> visit)
    : trees_(trees), kind_(kind), visit_(std::move(visit)) {
  static_assert(sizeof(Node) == 16);
  highest_ = trees_.records_.Highest(kind);
  if (!FieldsOf(kind) || highest_ < 0) {
    done_ = true;
    return;
  }
  nodes_.resize(static_cast<std::size_t>(highest_) + 1);
}

std::int32_t RecordTrees::WholeJudgement::LastOfStep(std::int32_t from,
                                                     std::int64_t records) const {
  // Whole blocks: a step begins at a block's first record.
  const std::int64_t perBlock = orv::LayoutOf(kind_).perBlock;
  const std::int64_t blocks = std::max<std::int64_t>(1, records / perBlock);
  if (blocks >= (std::int64_t{highest_} - from + 1 + perBlock - 1) / perBlock) return highest_;
  return static_cast<std::int32_t>(from + blocks * perBlock - 1);
}

std::pair<std::int64_t, std::int64_t> RecordTrees::WholeJudgement::RangeAhead(
    std::int64_t records) const {
  if (done_ || read_ || next_ > highest_) return {0, 0};
  const std::int32_t last = LastOfStep(next_, records);
  const std::int64_t from = trees_.records_.LocateRecord(kind_, next_);
  const std::int64_t to = trees_.records_.LocateRecord(kind_, last);
  // Records spread far apart are not asked for as one range.
  constexpr std::int64_t kFarApart = std::int64_t{64} << 20;
  if (from < 0 || to < from || to - from > kFarApart) return {0, 0};
  return {from, to - from + orv::LayoutOf(kind_).size};
}

void RecordTrees::WholeJudgement::Take(std::int32_t r, const std::uint8_t* rec) {
  if (done_ || read_ || r < 1 || r > highest_ || !rec || IsDeletedRecord(kind_, rec) ||
      trees_.records_.TakenAsDeleted(kind_, r))
    return;
  Node& node = nodes_[static_cast<std::size_t>(r)];
  node.state = 1;
  ++live_;
  // Links kept in memory are newer than the file's.
  const NameNode* kept = kind_ == RecordKind::Individual ? trees_.KeptNode(r) : nullptr;
  if (kept)
    node.links = kept->links;
  else if (!trees_.HeldLinks(kind_, r, node.links))
    node.links = LinksAt(rec + FieldsOf(kind_)->linkOffset);
}

void RecordTrees::WholeJudgement::Read(std::int32_t to) {
  // The records are read once, in file order; the walk from the root then
  // follows the links kept in memory, each node's links and state in one
  // cache line. The whole range at once counts as a walk of every record.
  trees_.records_.ForEachStored(
      kind_,
      [&](std::int32_t r, const std::uint8_t* rec) {
        if (visit_) visit_(r, rec);
        Take(r, rec);
      },
      next_, next_ <= 1 && to >= highest_ ? INT32_MAX : to);
  next_ = to + 1;
  if (next_ <= highest_) return;
  EndReading();
}

void RecordTrees::WholeJudgement::EndReading() {
  read_ = true;
  queue_.reserve(static_cast<std::size_t>(live_) + 1);
  if (trees_.TreeRoot(kind_) != 0) queue_.emplace_back(trees_.TreeRoot(kind_), 0);
}

bool RecordTrees::WholeJudgement::Judge() {
  if (!done_ && !read_) {
    next_ = highest_ + 1;
    EndReading();
  }
  while (!Step(INT64_MAX)) {
  }
  return whole_;
}

bool RecordTrees::WholeJudgement::Walk(std::int64_t nodes) {
  // Level by level, each node asked for a few nodes before it is looked
  // at, so that the reads of the nodes, scattered over the table, overlap
  // instead of each waiting for the last. false: not whole.
  constexpr std::size_t kAhead = 24;
  for (std::int64_t n = 0; walked_ < queue_.size() && n < nodes; ++walked_, ++n) {
    if (walked_ + kAhead < queue_.size()) {
      const std::int32_t later = queue_[walked_ + kAhead].first;
      if (later >= 1 && later <= highest_)
        __builtin_prefetch(&nodes_[static_cast<std::size_t>(later)]);
    }
    const auto [r, parent] = queue_[walked_];
    if (r < 1 || r > highest_) return false;
    Node& node = nodes_[static_cast<std::size_t>(r)];
    if (node.state != 1) return false;
    const TreeLinks& links = node.links;
    if (links.parent != parent || links.lesser == r || links.greater == r) return false;
    node.state = 2;
    if (links.lesser != 0) queue_.emplace_back(links.lesser, r);
    if (links.greater != 0) queue_.emplace_back(links.greater, r);
  }
  return true;
}

bool RecordTrees::WholeJudgement::Step(std::int64_t records) {
  if (done_) return true;
  if (!read_) {
    Read(LastOfStep(next_, records));
    if (!read_ || records != INT64_MAX) return false;
  }
  if (!Walk(records)) {
    done_ = true;
    whole_ = false;
  } else if (walked_ == queue_.size()) {
    done_ = true;
    whole_ = static_cast<std::int64_t>(queue_.size()) == live_;
  }
  if (done_) std::vector<Node>().swap(nodes_);
  return done_;
}

// ---- what changed since the open ---------------------------------------------

namespace {

// The place of a tree kind in RecordTrees::kTreeKinds, -1 for another kind.
int TreeKindIndex(RecordKind kind) {
  for (int i = 0; i < 4; ++i)
    if (RecordTrees::kTreeKinds[i] == kind) return i;
  return -1;
}

}  // namespace

void RecordTrees::NoteWritesFrom(bool whole) {
  std::unordered_map<std::uint64_t, Written>().swap(written_);
  writtenKept_ = whole;
  for (int i = 0; i < 4; ++i) {
    rootFrom_[static_cast<std::size_t>(i)] = TreeRoot(kTreeKinds[i]);
    highestFrom_[static_cast<std::size_t>(i)] = records_.Highest(kTreeKinds[i]);
  }
}

void RecordTrees::NoteWrite(RecordKind kind, std::int32_t r) {
  if (!writtenKept_) return;
  const int i = TreeKindIndex(kind);
  if (i < 0) return;
  // A batch writes too much to be judged record by record.
  if (blocks_.InBatch() || written_.size() >= kMaxWritten) {
    writtenKept_ = false;
    std::unordered_map<std::uint64_t, Written>().swap(written_);
    return;
  }
  const auto [it, added] = written_.try_emplace(HeldKey(kind, r));
  if (!added || r > highestFrom_[static_cast<std::size_t>(i)]) return;
  // As the record stands before its first write: the file's bytes (with the
  // writes a batch holds), not the links a change keeps in memory.
  std::uint8_t rec[kBlockSize];
  it->second.wasLive = records_.IsLive(kind, r, rec) == 1;
  it->second.before = LinksAt(rec + FieldsOf(kind)->linkOffset);
}

std::optional<bool> RecordTrees::WrittenTreesWhole() {
  if (!writtenKept_ || records_.TakesAnyAsDeleted()) return std::nullopt;
  BlockStore::ReadScope reading(blocks_);
  // Records numbered since have no earlier state: they count as written.
  const auto written = [&](RecordKind kind, std::int32_t r) {
    return r > highestFrom_[static_cast<std::size_t>(TreeKindIndex(kind))] ||
           written_.count(HeldKey(kind, r)) != 0;
  };
  // A live node of the tree with its links, neither child naming itself.
  const auto node = [&](RecordKind kind, std::int32_t r, TreeLinks& links) {
    return records_.IsLive(kind, r) == 1 && ReadLinks(kind, r, links) && links.lesser != r &&
           links.greater != r;
  };
  // Nodes found on a sound path from their tree's root.
  std::unordered_map<std::uint64_t, bool> reached;
  const auto reachable = [&](RecordKind kind, std::int32_t r) {
    std::vector<std::uint64_t> path;
    const std::int64_t limit = StepLimit(records_.Highest(kind));
    for (std::int32_t x = r; static_cast<std::int64_t>(path.size()) <= limit;) {
      if (reached.count(HeldKey(kind, x)) != 0) break;
      TreeLinks links, above;
      if (!node(kind, x, links)) return false;
      path.push_back(HeldKey(kind, x));
      if (links.parent == 0) {
        if (TreeRoot(kind) != x) return false;
        break;
      }
      if (!node(kind, links.parent, above) || (above.lesser != x && above.greater != x))
        return false;
      x = links.parent;
    }
    if (static_cast<std::int64_t>(path.size()) > limit) return false;
    for (const std::uint64_t key : path) reached[key] = true;
    return true;
  };
  // Judges record r written since (before: as it stood then, when it did).
  const auto standsRight = [&](RecordKind kind, std::int32_t r, const Written* before) {
    std::uint8_t rec[kBlockSize];
    const bool live = records_.IsLive(kind, r, rec) == 1;
    TreeLinks links;
    if (live) {
      if (!reachable(kind, r) || !ReadLinks(kind, r, links)) return false;
      for (const std::int32_t child : {links.lesser, links.greater}) {
        TreeLinks below;
        if (child != 0 && (!node(kind, child, below) || below.parent != r)) return false;
      }
      if (kind == RecordKind::Individual && GetI32(rec + IndividualRec::kCreatedOffset) == 0)
        return false;
    }
    // A record nobody wrote still names its parent and children as it did:
    // the written record must still hold them.
    if (before && before->wasLive) {
      for (const std::int32_t child : {before->before.lesser, before->before.greater})
        if (child != 0 && child != r && !written(kind, child) &&
            (!live || (links.lesser != child && links.greater != child)))
          return false;
      const std::int32_t parent = before->before.parent;
      if (parent != 0 && !written(kind, parent) && (!live || links.parent != parent)) return false;
    }
    return true;
  };
  for (int i = 0; i < 4; ++i) {
    const RecordKind kind = kTreeKinds[i];
    const std::int32_t highest = records_.Highest(kind);
    const std::int32_t from = highestFrom_[static_cast<std::size_t>(i)];
    if (highest < from) return std::nullopt;
    const std::int32_t root = TreeRoot(kind);
    if (root != 0 && !reachable(kind, root)) return false;
    const std::int32_t rootBefore = rootFrom_[static_cast<std::size_t>(i)];
    if (rootBefore != 0 && rootBefore != root && !written(kind, rootBefore)) return false;
    for (std::int32_t r = from + 1; r <= highest; ++r)
      if (!standsRight(kind, r, nullptr)) return false;
  }
  for (const auto& [key, before] : written_) {
    const auto kind = static_cast<RecordKind>(key >> 32);
    const auto r = static_cast<std::int32_t>(key & 0xFFFFFFFFU);
    if (r > highestFrom_[static_cast<std::size_t>(TreeKindIndex(kind))]) continue;
    if (!standsRight(kind, r, &before)) return false;
  }
  return true;
}

int RecordTrees::RebuildTree(RecordKind kind) {
  if (!FieldsOf(kind)) return 0;
  ChangeMark mark(*this);
  MarkTreeChanged(kind);
  std::vector<std::int32_t> live;
  for (std::int32_t r = 1; r <= records_.Highest(kind); ++r)
    if (records_.IsLive(kind, r) == 1) {
      live.push_back(r);
      WriteLinks(kind, r, TreeLinks{r, r, 0});
    }
  SetTreeRoot(kind, 0);
  int result = 1;
  for (const std::int32_t r : live)
    if (!InsertInTree(kind, r)) result = 0;
  return result;
}

namespace {

template <class ReadFn>
std::vector<std::int32_t> InOrderBy(std::int32_t root, std::int32_t highest, const ReadFn& read);

}  // namespace

std::vector<RecordTrees::OrderFault> RecordTrees::KeyOrderFaults(
    RecordKind kind, const std::function<void(std::int32_t, const std::uint8_t*)>& visit) {
  std::vector<OrderFault> faults;
  const TreeFields* fields = FieldsOf(kind);
  if (!fields) return faults;
  BlockStore::ReadScope reading(blocks_);
  const std::int32_t highest = std::max(records_.Highest(kind), 0);
  // Every record's links and liveness, read once in number (file) order:
  // the walks below then read nothing of the file.
  const auto count = static_cast<std::size_t>(highest) + 1;
  std::vector<TreeLinks> links(count);
  constexpr std::uint8_t kLinksRead = 1, kLive = 2;
  std::vector<std::uint8_t> state(count, 0);
  const auto readLinks = [&](std::int32_t r, TreeLinks& out) {
    if (r < 1 || r > highest || !(state[static_cast<std::size_t>(r)] & kLinksRead)) return false;
    out = links[static_cast<std::size_t>(r)];
    return true;
  };
  const auto live = [&](std::int32_t r) {
    return r >= 1 && r <= highest && (state[static_cast<std::size_t>(r)] & kLive);
  };
  // The sort keys of the records compared, all in one text, each followed
  // by a zero (as CompareSortKeys reads a key's terminating zero): no
  // allocation per record. The texts are read as the file holds them now
  // (a check may have mended the stores since any key was kept); a name
  // that many records share is made once.
  struct Kept {
    std::size_t at = 0;
    std::uint32_t length = 0;
    bool empty = true;
  };
  struct Key {
    Kept surname, given;
  };
  std::string text;
  std::vector<Key> keys(count);
  const auto keep = [&](const std::string& named) {
    const std::string key = TreeSortKey(named);
    Kept kept{text.size(), static_cast<std::uint32_t>(key.size()), named.empty()};
    text.append(key).push_back('\0');
    return kept;
  };
  std::unordered_map<std::int32_t, Kept> surnames;
  std::unordered_map<GivenRefs, Kept, GivenRefsHash> givens;
  // Made in number order, which is the file's, with the links, from the
  // records read in runs (one that cannot be read so is read on its own):
  // the comparisons in tree order below read nothing.
  records_.ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* bytes) {
    if (visit) visit(r, bytes);
    if (r < 1 || r > highest) return;
    const auto at = static_cast<std::size_t>(r);
    if (ReadLinks(kind, r, links[at], bytes)) state[at] |= kLinksRead;
    if (records_.IsLive(kind, r) == 1) state[at] |= kLive;
    if (!live(r)) return;
    Key& key = keys[at];
    std::uint8_t
        room[IndividualRec::kSize > SourceRec::kSize ? IndividualRec::kSize : SourceRec::kSize];
    if (!bytes) records_.ReadRaw(kind, r, room);
    const std::uint8_t* rec = bytes ? bytes : room;
    if (kind == RecordKind::Individual) {
      const std::int32_t surname = GetI32(rec + 1);
      auto found = surnames.find(surname);
      if (found == surnames.end()) found = surnames.emplace(surname, keep(NameText(surname))).first;
      key.surname = found->second;
      const GivenRefs given{GetI32(rec + 5), GetI32(rec + 9), GetI32(rec + 13)};
      auto same = givens.find(given);
      if (same == givens.end()) same = givens.emplace(given, keep(GivenNamesText(given))).first;
      key.given = same->second;
    } else {
      key.surname = keep(KeyOfRecord(kind, r, rec).surname);
      key.given = keep(std::string());
    }
  });
  // The order of two kept keys, as CompareSortKeys: unsigned bytes over the
  // shorter key and its terminating zero.
  const auto compareKept = [&](const Kept& a, const Kept& b) {
    const int c = std::memcmp(text.data() + a.at, text.data() + b.at,
                              std::min(a.length, b.length) + std::size_t{1});
    return c == 0 ? kAlphaEqual : c > 0 ? kAlphaAfter : kAlphaBefore;
  };
  // kAlphaEqual, kAlphaAfter (r sorts after node) or kAlphaBefore, as
  // CompareKeys orders the records' texts.
  const auto compare = [&](std::int32_t r, std::int32_t node) {
    const Key& a = keys[static_cast<std::size_t>(r)];
    const Key& b = keys[static_cast<std::size_t>(node)];
    return CompareTreeKeys(
        kind, a.surname.empty, a.given.empty, b.surname.empty, b.given.empty,
        [&] { return compareKept(a.surname, b.surname); },
        [&] { return compareKept(a.given, b.given); });
  };
  for (std::int32_t r = 1; r <= highest; ++r) {
    if (!live(r) || !(state[static_cast<std::size_t>(r)] & kLinksRead)) continue;
    const TreeLinks& at = links[static_cast<std::size_t>(r)];
    for (const bool greater : {false, true}) {
      const std::int32_t child = greater ? at.greater : at.lesser;
      if (child <= 0 || child == r || !live(child)) continue;
      const int c = compare(child, r);
      if (c == (greater ? kAlphaBefore : kAlphaAfter)) faults.push_back({r, child, greater});
    }
  }
  if (!faults.empty()) return faults;
  // The key-order walk, over the links read above; a tree's first walk is
  // judged as TreeInOrder judges it.
  if (judgeAtWalk_ &&
      std::find(judgedAtWalk_.begin(), judgedAtWalk_.end(), kind) == judgedAtWalk_.end()) {
    judgedAtWalk_.push_back(kind);
    if (!TreeIsWhole(kind, nullptr))
      blocks_.ReportDamage(res::LoadString(res::kIdsTreeNotWholeWhat));
  }
  const std::vector<std::int32_t> order = InOrderBy(TreeRoot(kind), highest, readLinks);
  for (std::size_t i = 1; i < order.size(); ++i)
    if (compare(order[i], order[i - 1]) == kAlphaBefore) faults.push_back({order[i], 0, false});
  std::sort(faults.begin(), faults.end(),
            [](const OrderFault& a, const OrderFault& b) { return a.node < b.node; });
  return faults;
}

int RecordTrees::RecoverTreeChange() {
  // A batch's own mark is mended with the batch (trees included).
  const std::uint8_t mark = head_.Byte(kHeadBatchMark);
  if ((mark & kMarkTreeChange) == 0 || (mark & kMarkBatch) != 0 || host_->readOnly) return 0;
  // The mark is already set: this one clears it at its end.
  ChangeMark change(*this);
  for (const RecordKind kind : kTreeKinds)
    if (!TreeIsWhole(kind)) RebuildTree(kind);
  return 1;
}

// ---- walks -----------------------------------------------------------------

namespace {

// The child on the side a walk in the direction reaches first (before) or
// last (after).
std::int32_t Before(const RecordTrees::TreeLinks& links, RecordTrees::Direction dir) {
  return dir == RecordTrees::kForward ? links.lesser : links.greater;
}
std::int32_t After(const RecordTrees::TreeLinks& links, RecordTrees::Direction dir) {
  return dir == RecordTrees::kForward ? links.greater : links.lesser;
}

// The walks of a tree (its root, the step limit of its highest number) over
// the links read(r, links) gives (false: unreadable).
template <class ReadFn>
std::int32_t TreeEndBy(std::int32_t root, std::int64_t limit, RecordTrees::Direction dir,
                       const ReadFn& read) {
  std::int32_t node = root;
  RecordTrees::TreeLinks links;
  for (std::int64_t steps = 0; node != 0 && steps < limit; ++steps) {
    if (!read(node, links)) return 0;
    const std::int32_t before = Before(links, dir);
    if (before == 0 || before == node) return node;
    node = before;
  }
  return node;
}

template <class ReadFn>
std::int32_t TreeNextBy(std::int32_t r, std::int64_t limit, RecordTrees::Direction dir,
                        const ReadFn& read) {
  RecordTrees::TreeLinks links;
  if (!read(r, links)) return 0;
  const std::int32_t after = After(links, dir);
  if (after != 0 && after != r) {
    // The nearest record of the subtree beyond r.
    std::int32_t node = after;
    for (std::int64_t steps = 0; steps < limit; ++steps) {
      if (!read(node, links)) return 0;
      const std::int32_t before = Before(links, dir);
      if (before == 0 || before == node) return node;
      node = before;
    }
    return 0;
  }
  // Else the first ancestor that r lies before.
  std::int32_t child = r;
  std::int32_t parent = links.parent;
  for (std::int64_t steps = 0; parent != 0 && steps < limit; ++steps) {
    if (!read(parent, links)) return 0;
    if (Before(links, dir) == child) return parent;
    child = parent;
    parent = links.parent;
  }
  return 0;
}

// Every record of a tree in key order, as far as highest records.
template <class ReadFn>
std::vector<std::int32_t> InOrderBy(std::int32_t root, std::int32_t highest, const ReadFn& read) {
  std::vector<std::int32_t> out;
  const std::int64_t limit = StepLimit(highest);
  for (std::int32_t r = TreeEndBy(root, limit, RecordTrees::kForward, read);
       r != 0 && static_cast<std::int32_t>(out.size()) < highest;
       r = TreeNextBy(r, limit, RecordTrees::kForward, read))
    out.push_back(r);
  return out;
}

}  // namespace

std::int32_t RecordTrees::TreeEnd(RecordKind kind, Direction dir) {
  return TreeEndBy(TreeRoot(kind), StepLimit(records_.Highest(kind)), dir,
                   [&](std::int32_t r, TreeLinks& links) { return ReadLinks(kind, r, links); });
}

std::int32_t RecordTrees::TreeNext(RecordKind kind, std::int32_t r, Direction dir) {
  return TreeNextBy(r, StepLimit(records_.Highest(kind)), dir,
                    [&](std::int32_t n, TreeLinks& links) { return ReadLinks(kind, n, links); });
}

std::vector<std::int32_t> RecordTrees::TreeInOrder(RecordKind kind) {
  BlockStore::ReadScope reading(blocks_);
  if (judgeAtWalk_ && FieldsOf(kind) &&
      std::find(judgedAtWalk_.begin(), judgedAtWalk_.end(), kind) == judgedAtWalk_.end()) {
    judgedAtWalk_.push_back(kind);
    if (!TreeIsWhole(kind, nullptr)) blocks_.ReportDamage(res::LoadString(res::kIdsTreeNotWholeWhat));
  }
  return InOrderBy(TreeRoot(kind), records_.Highest(kind),
                   [&](std::int32_t r, TreeLinks& links) { return ReadLinks(kind, r, links); });
}

std::int32_t RecordTrees::NumberWalk(std::int32_t n, int mode, std::int32_t highest,
                                     const std::function<bool(std::int32_t)>& live) {
  std::int32_t r;
  int step;
  switch (mode) {
    case db::kWalkNextOrSame:
      r = n < 1 ? 1 : n;
      step = 1;
      break;
    case db::kWalkPreviousOrSame:
      r = n > highest ? highest : n;
      step = -1;
      break;
    case db::kWalkExact:
      return n >= 1 && n <= highest && live(n) ? n : 0;
    case db::kWalkNext:
      if (n >= highest) return 0;
      r = n < 0 ? 1 : n + 1;
      step = 1;
      break;
    case db::kWalkPrevious:
      if (n < 2) return 0;
      r = n - 1 > highest ? highest : n - 1;
      step = -1;
      break;
    default:
      return 0;
  }
  for (; r >= 1 && r <= highest; r += step)
    if (live(r)) return r;
  return 0;
}

std::int32_t RecordTrees::WalkByNumber(RecordKind kind, std::int32_t n, int mode) {
  BlockStore::ReadScope reading(blocks_);
  return NumberWalk(n, mode, records_.Highest(kind),
                    [&](std::int32_t r) { return records_.IsLive(kind, r) == 1; });
}

std::int32_t RecordTrees::FindByName(RecordKind kind, const std::string& text, int mode) {
  if (kind != RecordKind::Individual && kind != RecordKind::Source &&
      kind != RecordKind::Repository)
    return 0;
  TreeKey key;
  if (kind == RecordKind::Individual)
    SplitNameAtSeparator(text, key.surname, key.given);
  else
    key.surname = text;
  std::int32_t node = TreeRoot(kind);
  if (node == 0) return 0;
  const std::int64_t limit = StepLimit(records_.Highest(kind));
  int outcome = kAlphaBefore;
  for (std::int64_t steps = 0; steps < limit; ++steps) {
    TreeLinks links;
    TreeKey nodeKey;
    if (!NodeKey(kind, node, nodeKey, links)) return 0;
    outcome = CompareKeys(kind, key, nodeKey);
    if (outcome == kAlphaEqual) break;
    const std::int32_t child = outcome == kAlphaBefore ? links.lesser : links.greater;
    if (child == 0 || child == node) break;
    node = child;
  }
  const bool exact = outcome == kAlphaEqual;
  const bool after = outcome == kAlphaAfter;
  const bool before = outcome == kAlphaBefore;
  switch (mode) {
    case db::kWalkExact:
      return exact ? node : 0;
    case db::kWalkNext:
      return exact || after ? TreeNext(kind, node, kForward) : node;
    case db::kWalkNextOrSame:
      return after ? TreeNext(kind, node, kForward) : node;
    case db::kWalkPrevious:
      return exact || before ? TreeNext(kind, node, kBackward) : node;
    case db::kWalkPreviousOrSame:
      return before ? TreeNext(kind, node, kBackward) : node;
    default:
      plat::MessageBox("Invalid Option", "Adjust Alpha Rin", plat::kMbOk);
      return 0;
  }
}

// ---- index files of sources and repositories -------------------------------

int RecordTrees::BuildAlphaIndex(RecordKind kind) {
  AlphaIndexFile* file = kind == RecordKind::Source       ? &host_->sourceIndex
                         : kind == RecordKind::Repository ? &host_->repositoryIndex
                                                          : nullptr;
  if (!file) return 0;
  std::vector<std::int32_t> numbers;
  for (std::int32_t r : TreeInOrder(kind))
    if (records_.IsLive(kind, r) == 1) numbers.push_back(r);
  const char letter = kind == RecordKind::Source ? 's' : 'r';
  return file->Build(AlphaIndexFile::PathFor(host_->path, letter), numbers);
}

AlphaIndexFile* RecordTrees::AlphaIndex(RecordKind kind) {
  AlphaIndexFile* file = kind == RecordKind::Source       ? &host_->sourceIndex
                         : kind == RecordKind::Repository ? &host_->repositoryIndex
                                                          : nullptr;
  if (!file) return nullptr;
  if (file->IsStale() && !BuildAlphaIndex(kind)) return nullptr;
  return file;
}
