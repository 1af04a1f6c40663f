// The string stores: entries found by text and kind in the store's tree,
// added at the store's write position, and read back by reference.
#include "StringStores.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

#include "Ansel.h"
#include "AnselCompare.h"
#include "BlockStore.h"
#include "CodePage.h"
#include "ORV3.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TreeRotation.h"

using namespace orv;

namespace {

void Yo(const char* text) { plat::MessageBox(text, "Yo", plat::kMbOk); }

// The texts cached for the tree walks; dropped whole when this many are held.
constexpr std::size_t kMaxCachedTexts = 1 << 20;
constexpr std::size_t kMaxCachedKeys = 1 << 18;
constexpr std::size_t kMaxFoundTexts = 1 << 18;
constexpr std::size_t kMaxReadTexts = 1 << 16;
// The most entries a store may hold when a batch first searches it to be
// read whole then, and how many new entries wait for a tree at most.
constexpr std::int32_t kWholeLoadLimit = 1 << 16;
constexpr std::size_t kMaxWaiting = std::size_t{1} << 16;

// An entry's three tree links.
struct EntryLinks {
  std::int32_t lesser = 0, greater = 0, parent = 0;
};

}  // namespace

StringStores::StringStores(EngineHost* host, BlockStore& blocks)
    : host_(host), blocks_(blocks), head_(blocks.Head()) {
  blocks_.SetBeforeBatchEnd([this] { (void)HangAllWaiting(); });
}

StringStores::~StringStores() { blocks_.SetBeforeBatchEnd(nullptr); }

bool StringStores::InStoreBlock(std::int32_t offset, int len) {
  const int type = blocks_.BlockTypeAt(offset);
  if ((type == kBlockNames || type == kBlockOtherNames) && blocks_.InBlockOfType(offset, len, type))
    return true;
  blocks_.ReportDamage(res::LoadString(res::kIdsLinkOutsideText));
  return false;
}

int StringStores::ReadEntry(std::int32_t offset, StringEntry& entry, bool convert) {
  entry = StringEntry{};
  if (offset <= 0) return 0;
  // An entry never crosses the end of its block.
  if (!InStoreBlock(offset, kEntryText + 1)) return 0;
  const std::int64_t room = kBlockSize - (std::int64_t{offset} - kBlocksOffset) % kBlockSize;
  // Only the bytes read are looked at: the buffer needs no clearing.
  std::uint8_t buf[kEntryMaxSize];
  const long long got = blocks_.ReadSomeAt(
      offset, buf, static_cast<std::size_t>(std::min<std::int64_t>(room, sizeof buf)));
  if (got < kEntryText) return 0;
  entry.lesser = GetI32(buf + kEntryLesser);
  entry.greater = GetI32(buf + kEntryGreater);
  entry.parent = GetI32(buf + kEntryParent);
  entry.kind = buf[kEntryKind];
  const auto scanned = static_cast<std::size_t>(std::min<long long>(kEntryMaxText, got - kEntryText));
  const void* zero = std::memchr(buf + kEntryText, 0, scanned);
  const int n = static_cast<int>(zero ? static_cast<const std::uint8_t*>(zero) - (buf + kEntryText)
                                      : static_cast<std::ptrdiff_t>(scanned));
  entry.storedLength = n;
  entry.text.assign(reinterpret_cast<const char*>(buf + kEntryText), n);
  if (convert) entry.text = AnselToAnsi(entry.text);
  return entry.Size();
}

std::string StringStores::AnselTextOf(std::int32_t reference) {
  if (reference <= 0) return {};
  const auto it = entryTexts_.find(reference);
  if (it != entryTexts_.end()) return it->second;
  StringEntry entry;
  if (!ReadEntry(reference, entry, false)) return {};
  if (entryTexts_.size() >= kMaxCachedTexts) entryTexts_.clear();
  entryTexts_.emplace(reference, entry.text);
  return entry.text;
}

int StringStores::GetText(std::int32_t reference, std::string& out) {
  out.clear();
  // Most text fields of a record are empty (reference 0): nothing to read.
  if (reference <= 0) return 0;
  // The texts read are kept while nothing is written (or given up) and the
  // code page stays: a run of reads (a report, a web site) meets the same
  // places and surnames again and again.
  const int codePage = plat::ActiveCodePage();
  if (readChanges_ != blocks_.Changes() || readCodePage_ != codePage ||
      textsRead_.size() >= kMaxReadTexts) {
    textsRead_.clear();
    readChanges_ = blocks_.Changes();
    readCodePage_ = codePage;
  }
  if (const auto it = textsRead_.find(reference); it != textsRead_.end()) {
    out = it->second;
    return 1;
  }
  StringEntry entry;
  if (!ReadEntry(reference, entry, true)) return 0;
  // What the reading wrote (a mend) leaves nothing kept.
  if (readChanges_ == blocks_.Changes()) textsRead_.emplace(reference, entry.text);
  out = std::move(entry.text);
  return 1;
}

std::string StringStores::GetText(std::int32_t reference) {
  std::string out;
  if (reference > 0) GetText(reference, out);
  return out;
}

bool StringStores::TextUnknown(std::int32_t reference) {
  if (reference <= 0) return false;
  const int type = blocks_.BlockTypeAt(reference);
  StringEntry entry;
  return (type != kBlockNames && type != kBlockOtherNames) ||
         !blocks_.InBlockOfType(reference, kEntryText + 1, type) ||
         ReadEntry(reference, entry, false) == 0;
}

bool StringStores::RefuseUnknownText() {
  blocks_.TellDamagedPartRefused(blocks_.DistrustsAKind() ? res::kIdsChangeNotMadeDamaged
                                                          : res::kIdsChangeNotMadeDamagedChain);
  return false;
}

std::int32_t StringStores::FindString(const std::string& text, int kind, std::int32_t& parent,
                                      bool sameBytes) {
  return FindStored(text, AnsiToAnsel(text, kEntryMaxText), kind, parent, sameBytes);
}

std::int32_t StringStores::FindStored(const std::string& text, const std::string& ansel, int kind,
                                      std::int32_t& parent, bool sameBytes, bool forAdd) {
  parent = 0;
  const StoreFields& store = StoreOfKind(kind);
  if (head_.I32(store.rootField) == 0) return 0;
  const bool held = NodesHeld();
  if (held && WholeInBatch(kind)) {
    if (forAdd && sameBytes) {
      const std::int32_t known = KnownWholeEntry(ansel, kind, parent);
      return known > 0 ? known : kWaitForTree;
    }
    // A search that weighs the tree needs every entry hung in it.
    if (!HangWaiting(StoreIndex(kind))) return -3;
  }
  // Texts the collation weighs as equal (differing only in marks it ignores)
  // are still different texts: only the same stored bytes find an entry, and
  // the bytes order such entries after the kind.
  const std::uint64_t foundHash = sameBytes ? FoundHash(text, kind) : 0;
  if (sameBytes)
    if (const std::int32_t known = KnownEntry(foundHash, ansel, kind, parent)) return known;
  const StoreComparer compare(text);
  const std::string& key = compare.Key();
  return Descend(store, key, held ? SortKeyHead(key) : 0, held ? SortKeyNext(key) : 0, kind,
                 sameBytes, held, foundHash, parent,
                 [&]() -> const std::string& { return ansel; });
}

template <class TieText>
std::int32_t StringStores::Descend(const StoreFields& store, const std::string& key,
                                   std::uint64_t keyHead, std::uint64_t keyNext, int kind,
                                   bool sameBytes, bool held, std::uint64_t foundHash,
                                   std::int32_t& parent, TieText tieText) {
  parent = 0;
  std::int32_t node = head_.I32(store.rootField);
  if (node == 0) return 0;
  // A tree that loops cannot be searched to an end. The header's count is
  // only the first bound: a count that damage lowered must not cut short a
  // search of a sound tree, so the room of the store's blocks bounds it.
  std::int64_t maxSteps = std::int64_t{head_.I32(store.countField)} + 2;
  bool roomBound = false;
  std::int32_t from = 0;  // the entry whose child node is (0: the root)
  for (std::int64_t steps = 0;; ++steps) {
    if (steps > maxSteps) {
      if (roomBound) return kTreeDamaged;
      maxSteps = StoreRoom(store) + 2;
      roomBound = true;
    }
    // The links and kind of each entry on the way; its text only when its
    // sort key is not kept or the keys tie.
    StringEntry entry;
    const EntryNode* kept = held ? HeldNode(node) : nullptr;
    if (kept) {
      entry.lesser = kept->lesser;
      entry.greater = kept->greater;
      entry.parent = kept->parent;
      entry.kind = kept->kind;
    } else {
      std::uint8_t head[kEntryText];
      if (!InStoreBlock(node, kEntryText + 1) || !blocks_.ReadAt(node, head, kEntryText))
        return kTreeDamaged;
      entry.lesser = GetI32(head + kEntryLesser);
      entry.greater = GetI32(head + kEntryGreater);
      entry.parent = GetI32(head + kEntryParent);
      entry.kind = head[kEntryKind];
    }
    // Each entry names the one it hangs under: a link that damage moved
    // leads to bytes that do not, and a new entry hung there would be
    // written over another's text.
    if (entry.parent != from || !StoreOfKindHolds(store, entry.kind)) return kTreeDamaged;
    if (held && !kept) kept = HoldNode(node, entry, StoredSortKey(AnselTextOf(node)));
    bool lesser;
    switch (kept ? CompareHeld(key, keyHead, keyNext, *kept)
                 : CompareSortKeys(key, EntrySortKey(node))) {
      case kAlphaEqual: {
        const std::string stored = kind == entry.kind ? AnselTextOf(node) : std::string();
        const int tie = EntryTieOrder(kind, sameBytes ? tieText() : stored, entry.kind, stored);
        if (tie == kAlphaEqual) {
          parent = entry.parent;
          if (sameBytes && foundHash != 0) KeepFound(foundHash, node);
          return node;
        }
        lesser = tie == kAlphaBefore;
        break;
      }
      case kAlphaBefore:
        lesser = true;
        break;
      case kAlphaAfter:
        lesser = false;
        break;
      default:
        Yo("Unknown Alpha Comparison");
        return -3;
    }
    const std::int32_t child = lesser ? entry.lesser : entry.greater;
    if (child == node) return kTreeDamaged;
    if (child == 0) {
      parent = node;
      return lesser ? -2 : -1;
    }
    from = node;
    node = child;
  }
}

bool StringStores::QuietEntry(std::int32_t offset, StringEntry& entry) {
  entry = StringEntry{};
  const int type = blocks_.BlockTypeAt(offset);
  if (offset <= 0 || (type != kBlockNames && type != kBlockOtherNames) ||
      !blocks_.InBlockOfType(offset, kEntryText + 1, type))
    return false;
  return ReadEntry(offset, entry, false) > 0 && entry.storedLength > 0;
}

bool StringStores::IsRoot(const StoreFields& store, std::int32_t offset) {
  StringEntry entry;
  if (!QuietEntry(offset, entry) || entry.parent != 0 || !StoreOfKindHolds(store, entry.kind) ||
      blocks_.BlockTypeAt(offset) != store.blockType)
    return false;
  for (const std::int32_t child : {entry.lesser, entry.greater}) {
    StringEntry below;
    if (child != 0 && (!QuietEntry(child, below) || below.parent != offset)) return false;
  }
  return true;
}

std::int64_t StringStores::StoreRoom(const StoreFields& store) const {
  return std::int64_t{blocks_.TypeMapBlocks(store.blockType)} * (kBlockSize / (kEntryText + 2));
}

bool StringStores::StoreOfKindHolds(const StoreFields& store, int kind) {
  return kind >= 0 && kind <= 7 && &StoreOfKind(kind) == &store;
}

std::uint64_t StringStores::FoundHash(const std::string& text, int kind) {
  const std::uint64_t hash = std::hash<std::string_view>{}(text) ^
                             (static_cast<std::uint64_t>(kind) * 0x9E3779B97F4A7C15u);
  return hash == 0 ? 1 : hash;
}

std::size_t StringStores::FoundSlot(std::uint64_t hash) const {
  const std::size_t mask = foundEntries_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  while (foundEntries_[at].hash != 0 && foundEntries_[at].hash != hash) at = (at + 1) & mask;
  return at;
}

void StringStores::KeepFound(std::uint64_t hash, std::int32_t offset) {
  // At most half the slots are used, so that a probe ends soon.
  if ((foundCount_ + 1) * 2 > foundEntries_.size()) {
    FoundTable held;
    held.swap(foundEntries_);
    foundEntries_.resize(std::max<std::size_t>(1024, held.size() * 2));
    for (const FoundEntry& entry : held)
      if (entry.hash != 0) foundEntries_[FoundSlot(entry.hash)] = entry;
  }
  FoundEntry& slot = foundEntries_[FoundSlot(hash)];
  if (slot.hash == 0) ++foundCount_;
  slot = {hash, offset};
}

std::int32_t StringStores::KnownEntry(std::uint64_t hash, const std::string& ansel, int kind,
                                      std::int32_t& parent) {
  const int codePage = plat::ActiveCodePage();
  if (codePage != foundCodePage_ || foundCount_ >= kMaxFoundTexts) {
    foundEntries_.clear();
    foundCount_ = 0;
    foundCodePage_ = codePage;
  }
  if (foundEntries_.empty()) return 0;
  FoundEntry& found = foundEntries_[FoundSlot(hash)];
  if (found.offset == 0) return 0;
  // Entries never move and a search meets a text's entry before any added
  // later; one rewritten since (in place, or by a repair) is searched again.
  // A text whose hash another has meets that one's entry, which fails the
  // check as well.
  const std::int32_t offset = found.offset;
  if (!EntryHolds(offset, ansel, kind, parent)) {
    found.offset = 0;
    return 0;
  }
  return offset;
}

bool StringStores::EntryHolds(std::int32_t offset, const std::string& ansel, int kind,
                              std::int32_t& parent) {
  const std::size_t len = kEntryText + ansel.size() + 1;
  std::uint8_t entry[kEntryMaxSize];
  const int type = blocks_.BlockTypeAt(offset);
  if ((type != kBlockNames && type != kBlockOtherNames) ||
      !blocks_.InBlockOfType(offset, static_cast<std::int64_t>(len), type) ||
      !blocks_.ReadAt(offset, entry, len) || entry[kEntryKind] != kind ||
      std::memcmp(entry + kEntryText, ansel.data(), ansel.size()) != 0 || entry[len - 1] != 0)
    return false;
  parent = GetI32(entry + kEntryParent);
  return true;
}

std::int32_t StringStores::AddEntry(const std::string& ansel, int kind, std::int32_t parent,
                                    std::int32_t found) {
  const StoreFields& store = StoreOfKind(kind);
  const bool empty = head_.I32(store.rootField) == 0 && found != kUnlinked;
  std::int32_t next = head_.I32(store.nextField);
  const std::int32_t end = head_.I32(store.endField);
  // The write position must lie in a block of the store with room for any
  // entry; a damaged one is left for a new block.
  const bool roomAtNext = std::int64_t{end} - next >= kEntryMaxSize &&
                          blocks_.InBlockOfType(next, kEntryMaxSize, store.blockType);
  if (empty || !roomAtNext) {
    // Entries are named by 32-bit offsets, and the header names the end of
    // the store's block too: a block that would end past them cannot hold
    // one. The text is refused (with the change it belongs to) before the
    // block is taken.
    const std::int64_t at = blocks_.NextBlockOffset();
    if (at >= 0 && at + kBlockSize > kLastNamedByte) {
      blocks_.TellFileFull();
      return 0;
    }
    const std::int64_t block = blocks_.AllocateBlock(store.blockType);
    if (block < 0) return 0;
    if (block + kBlockSize > kLastNamedByte) {
      blocks_.TellFileFull();
      return 0;
    }
    next = static_cast<std::int32_t>(block);
    head_.SetI32(store.endField, next + kBlockSize);
    if (empty) head_.SetI32(store.rootField, next);
  }
  const int size = static_cast<int>(ansel.size()) + kEntryText + 1;
  std::uint8_t buf[kEntryMaxSize] = {};
  PutI32(buf + kEntryParent, found < 0 ? parent : 0);
  buf[kEntryKind] = static_cast<std::uint8_t>(kind);
  std::memcpy(buf + kEntryText, ansel.data(), ansel.size());
  if (!blocks_.Put(next, buf, static_cast<std::size_t>(size))) {
    DropNodes();
    return 0;
  }
  bool heldNode = false;
  if (NodesHeld()) {
    StringEntry links;
    links.parent = GetI32(buf + kEntryParent);
    links.kind = kind;
    heldNode = HoldNode(next, links, StoredSortKey(ansel)) != nullptr;
  }
  entryTexts_[next] = ansel;
  const std::int32_t count = head_.I32(store.countField);
  head_.SetI32(store.countField,
               count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count);
  head_.SetI32(store.nextField, next + size);
  bool written = blocks_.WriteHeader(store.part);
  if (store.part == HeadPart::Counters) host_->nameEntries = head_.I32(store.countField);
  if (found == -2 || found == -1) {
    written = WriteEntryField(parent, found == -2 ? kEntryLesser : kEntryGreater, next) && written;
    if (written && Rebalances()) written = RaiseEntry(store, next);
  }
  BatchStore& batch = batchStores_[StoreIndex(kind)];
  if (found == kUnlinked && batch.whole == 1) {
    // Hung under nothing for damage: what is known no longer answers for
    // the store.
    batch.whole = -1;
    written = HangWaiting(StoreIndex(kind)) && written;
  } else if (batch.whole == 1) {
    KnowText(ansel, kind, next);
  }
  if (found == kWaitForTree) {
    batch.waiting.push_back(next);
    // An entry whose sort key cannot be held is hung at once, with those
    // waiting, and the store is searched through its tree from then on.
    if (!heldNode) batch.whole = -1;
    if (!heldNode || batch.waiting.size() >= kMaxWaiting)
      written = HangWaiting(StoreIndex(kind)) && written;
  }
  return written ? next : 0;
}

bool StringStores::Rebalances() const {
  return !host_->readOnly && (blocks_.InEdit() || (blocks_.InBatch() && blocks_.BatchUndoable()));
}

bool StringStores::RaiseEntry(const StoreFields& store, std::int32_t x) {
  const auto read = [this](std::int32_t at, EntryLinks& links) {
    if (const EntryNode* kept = HeldNode(at)) {
      links = {kept->lesser, kept->greater, kept->parent};
      return true;
    }
    std::uint8_t b[12];
    if (at <= 0 || !InStoreBlock(at, kEntryText + 1) || !blocks_.ReadAt(at, b, sizeof b))
      return false;
    links = {GetI32(b + kEntryLesser), GetI32(b + kEntryGreater), GetI32(b + kEntryParent)};
    return true;
  };
  const auto write = [this](std::int32_t at, const EntryLinks& links) {
    std::uint8_t b[12];
    PutI32(b + kEntryLesser, links.lesser);
    PutI32(b + kEntryGreater, links.greater);
    PutI32(b + kEntryParent, links.parent);
    const bool written = blocks_.Put(at, b, sizeof b);
    LinkWritten(at, kEntryLesser, links.lesser, written);
    LinkWritten(at, kEntryGreater, links.greater, written);
    LinkWritten(at, kEntryParent, links.parent, written);
    return written;
  };
  const std::uint32_t priority = TreapPriority(x);
  // Each rotation takes x one level up: the tree's depth bounds them. The
  // root stays where it is (the store's first entry, which readers of the
  // file take for the root): the balancing works below it.
  for (std::int64_t steps = std::int64_t{head_.I32(store.countField)} + 2; steps > 0; --steps) {
    EntryLinks X, P;
    if (!read(x, X) || X.parent == 0) return true;
    const std::int32_t p = X.parent;
    if (TreapPriority(p) >= priority || !read(p, P) || P.parent == 0) return true;
    const std::int32_t g = P.parent;
    const std::int32_t moved = RotateLinks(x, p, X, P);
    if (moved < 0) return true;  // the parent does not hold x: a damaged link is left alone
    EntryLinks G;
    if (!read(g, G) || (G.lesser != p && G.greater != p)) return true;
    if (!write(p, P) || !write(x, X)) return false;
    if (moved != 0 && !WriteEntryField(moved, kEntryParent, p)) return false;
    if (!WriteEntryField(g, G.lesser == p ? kEntryLesser : kEntryGreater, x)) return false;
  }
  return true;
}

std::int32_t StringStores::FindOrAddString(const std::string& text, int kind, bool replace) {
  if (text.empty()) return 0;
  return FindOrAddStored(text, AnsiToAnsel(text, kEntryMaxText), kind, replace);
}

std::int32_t StringStores::FindOrAddStored(const std::string& text, const std::string& ansel,
                                           int kind, bool replace) {
  std::int32_t parent = 0;
  const std::int32_t found = FindStored(text, ansel, kind, parent, !replace, true);
  if (found > 0) {
    if (!replace) return found;
    // Rewriting in place keeps the entry's size, which the walks through a
    // store's blocks step by; a text of another length gets an entry of its
    // own, right after the found one in the tree.
    if (ReplaceEntryText(found, text, true)) return found;
    StringEntry entry;
    if (!ReadEntry(found, entry, false)) return 0;
    std::int32_t node = found;
    bool lesser = false;
    if (entry.greater != 0 && entry.greater != found) {
      node = entry.greater;
      lesser = true;
      const std::int64_t maxSteps = std::int64_t{head_.I32(StoreOfKind(kind).countField)} + 2;
      for (std::int64_t steps = 0; steps <= maxSteps; ++steps) {
        StringEntry e;
        if (!ReadEntry(node, e, false)) return 0;
        if (e.lesser == 0 || e.lesser == node) break;
        node = e.lesser;
      }
    }
    return AddEntry(ansel, kind, node, lesser ? -2 : -1);
  }
  // A tree that damage broke is not written through: the entry is written
  // at the store's position hung under nothing, so that the record keeps its
  // text, and Check/Repair hangs it into the tree it rebuilds.
  if (found == kTreeDamaged) return AddEntry(ansel, kind, 0, kUnlinked);
  if (found == kWaitForTree) return AddEntry(ansel, kind, 0, kWaitForTree);
  if (found < -2) return 0;
  return AddEntry(ansel, kind, parent, found);
}

int StringStores::SetTextReference(const std::string& text, int kind, std::int32_t& field) {
  // The same stored bytes, not an equal collation, leave the field as it is.
  const std::string ansel = AnsiToAnsel(text, kEntryMaxText);
  if (ansel == AnselTextOf(field)) return 0;
  field = text.empty() ? 0 : FindOrAddStored(text, ansel, kind, false);
  return 1;
}

int StringStores::ReplaceEntryText(std::int32_t offset, const std::string& text, bool convert) {
  if (offset <= 0) return 0;
  StringEntry entry;
  if (!ReadEntry(offset, entry, false)) return 0;
  std::string ansel = convert ? AnsiToAnsel(text, kEntryMaxText) : text;
  if (ansel.size() > static_cast<std::size_t>(kEntryMaxText)) ansel.resize(kEntryMaxText);
  if (static_cast<int>(ansel.size()) != entry.storedLength) return 0;
  if (host_->readOnly) return 1;
  // The waiting entries are hung by the texts they were written with. A
  // text rewritten may leave the tree out of its order, where a descent no
  // longer meets every text: the stores are searched through their trees
  // for the rest of the batch, as outside one.
  if (NodesHeld()) {
    if (!HangAllWaiting()) return 0;
    rewriteInBatch_ = true;
    rewriteBatch_ = blocks_.UndoableBatches();
  }
  ++textChanges_;
  entryKeys_.erase(offset);
  DropNodes();
  if (!blocks_.Put(std::int64_t{offset} + kEntryText, ansel.data(), ansel.size())) return 0;
  entryTexts_[offset] = ansel;
  return 1;
}

void StringStores::ForgetKept() {
  entryTexts_.clear();
  textsRead_.clear();
  entryKeys_.clear();
  foundEntries_.clear();
  foundCount_ = 0;
  DropNodes();
  ++textChanges_;
}

bool StringStores::NodesHeld() {
  const bool batch = !host_->readOnly && blocks_.InBatch() && blocks_.BatchUndoable();
  const int codePage = plat::ActiveCodePage();
  if (!batch || nodesBatch_ != blocks_.UndoableBatches() || nodesCodePage_ != codePage) {
    // Entries that wait for a tree of this batch are hung by the keys they
    // are held with before the keys go.
    if (batch && nodesBatch_ == blocks_.UndoableBatches()) (void)HangAllWaiting();
    DropNodes();
    nodesBatch_ = blocks_.UndoableBatches();
    nodesCodePage_ = codePage;
  }
  return batch;
}

namespace {

// The slot of offset in a table of nodes (a power of two in size), or the
// empty slot where it goes.
template <class Table>
std::size_t NodeSlot(const Table& nodes, std::int32_t offset) {
  const std::size_t mask = nodes.size() - 1;
  std::size_t at = static_cast<std::size_t>(static_cast<std::uint32_t>(offset) * 0x9E3779B1u) & mask;
  while (nodes[at].offset != 0 && nodes[at].offset != offset) at = (at + 1) & mask;
  return at;
}

// Entries held at most (40 bytes each, the table at most three quarters
// full), and the bytes of their keys.
constexpr std::size_t kMaxHeldNodes = std::size_t{3} << 19;
constexpr std::size_t kMaxHeldKeyBytes = std::size_t{64} << 20;

}  // namespace

StringStores::EntryNode* StringStores::HeldNode(std::int32_t offset) {
  if (nodes_.empty() || offset <= 0) return nullptr;
  EntryNode& node = nodes_[NodeSlot(nodes_, offset)];
  return node.offset == offset ? &node : nullptr;
}

StringStores::EntryNode* StringStores::HoldNode(std::int32_t offset, const StringEntry& links,
                                                const std::string& key) {
  if (offset <= 0 || nodeCount_ >= kMaxHeldNodes ||
      nodeKeys_.size() + key.size() + 1 > kMaxHeldKeyBytes ||
      key.size() > std::numeric_limits<std::uint16_t>::max())
    return nullptr;
  if ((nodeCount_ + 1) * 4 > nodes_.size() * 3) {
    NodeTable held;
    held.swap(nodes_);
    nodes_.resize(std::max<std::size_t>(4096, held.size() * 2));
    for (const EntryNode& node : held)
      if (node.offset != 0) nodes_[NodeSlot(nodes_, node.offset)] = node;
  }
  EntryNode& node = nodes_[NodeSlot(nodes_, offset)];
  if (node.offset == 0) ++nodeCount_;
  node.offset = offset;
  node.lesser = links.lesser;
  node.greater = links.greater;
  node.parent = links.parent;
  node.kind = static_cast<std::uint8_t>(links.kind);
  node.head = SortKeyHead(key);
  node.next = SortKeyNext(key);
  node.keyAt = static_cast<std::uint32_t>(nodeKeys_.size());
  node.keyLength = static_cast<std::uint16_t>(key.size());
  nodeKeys_.insert(nodeKeys_.end(), key.begin(), key.end());
  nodeKeys_.push_back('\0');
  return &node;
}

void StringStores::LinkWritten(std::int32_t offset, int field, std::int32_t value, bool written) {
  if (nodes_.empty()) return;
  // A write of anything but a link (a kind, a text) leaves nothing held.
  if (!written ||
      (field != kEntryLesser && field != kEntryGreater && field != kEntryParent)) {
    DropNodes();
    return;
  }
  EntryNode* node = HeldNode(offset);
  if (!node) return;
  if (field == kEntryLesser) node->lesser = value;
  if (field == kEntryGreater) node->greater = value;
  if (field == kEntryParent) node->parent = value;
}

int StringStores::CompareHeld(const std::string& key, std::uint64_t head, std::uint64_t next,
                              const EntryNode& node) const {
  const int byStart = CompareKeyStarts(head, next, node.head, node.next);
  if (byStart != kHeadsUndecided) return byStart;
  // Over the shorter key and its terminating zero, as CompareSortKeys.
  const int r = std::memcmp(key.c_str(), nodeKeys_.data() + node.keyAt,
                            std::min<std::size_t>(key.size(), node.keyLength) + 1);
  return r == 0 ? kAlphaEqual : (r > 0 ? kAlphaAfter : kAlphaBefore);
}

void StringStores::DropNodes() {
  NodeTable().swap(nodes_);
  std::vector<char>().swap(nodeKeys_);
  nodeCount_ = 0;
  // An entry still waiting is left hung under nothing: only where the
  // batch is given up (a failed write) or the file read again.
  for (BatchStore& batch : batchStores_) {
    batch.whole = 0;
    std::vector<std::int32_t>().swap(batch.waiting);
  }
  std::vector<TextSlot>().swap(batchTexts_);
  batchTextCount_ = 0;
}

void StringStores::EndOfBatch() {
  if (NodesHeld()) (void)HangAllWaiting();
  DropNodes();
}

bool StringStores::WholeInBatch(int kind) {
  BatchStore& batch = batchStores_[StoreIndex(kind)];
  if (rewriteInBatch_ && rewriteBatch_ == blocks_.UndoableBatches()) batch.whole = -1;
  if (batch.whole == 0) batch.whole = LoadWhole(StoreOfKind(kind)) ? 1 : -1;
  return batch.whole == 1;
}

bool StringStores::LoadWhole(const StoreFields& store) {
  const std::int32_t count = head_.I32(store.countField);
  const std::int32_t root = head_.I32(store.rootField);
  if (count < 0 || count > kWholeLoadLimit) return false;
  // In key order is not needed: every entry once, each naming the one above
  // it, as many as the store counts.
  std::vector<std::pair<std::int32_t, std::int32_t>> todo;  // entry, the one above
  if (root != 0) todo.emplace_back(root, 0);
  std::int32_t reached = 0;
  struct Known {
    std::int32_t at;
    int kind;
    std::string text;
  };
  std::vector<Known> known;
  while (!todo.empty()) {
    const auto [at, from] = todo.back();
    todo.pop_back();
    StringEntry entry;
    if (++reached > count || !QuietEntry(at, entry) || entry.parent != from ||
        !StoreOfKindHolds(store, entry.kind) || blocks_.BlockTypeAt(at) != store.blockType)
      return false;
    if (!HeldNode(at) && !HoldNode(at, entry, StoredSortKey(entry.text))) return false;
    known.push_back({at, entry.kind, std::move(entry.text)});
    for (const std::int32_t child : {entry.lesser, entry.greater})
      if (child != 0) todo.emplace_back(child, at);
  }
  if (reached != count) return false;
  for (const Known& k : known) KnowText(k.text, k.kind, k.at);
  return true;
}

std::uint64_t StringStores::TextHash(std::string_view ansel, int kind) {
  const std::uint64_t hash = std::hash<std::string_view>{}(ansel) * 0x9E3779B97F4A7C15u +
                             static_cast<std::uint64_t>(kind) + 1;
  return hash == 0 ? 1 : hash;
}

void StringStores::KnowText(const std::string& ansel, int kind, std::int32_t offset) {
  if ((batchTextCount_ + 1) * 2 > batchTexts_.size()) {
    std::vector<TextSlot> held;
    held.swap(batchTexts_);
    batchTexts_.resize(std::max<std::size_t>(4096, held.size() * 2));
    const std::size_t mask = batchTexts_.size() - 1;
    for (const TextSlot& slot : held) {
      if (slot.hash == 0) continue;
      std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
      while (batchTexts_[at].hash != 0) at = (at + 1) & mask;
      batchTexts_[at] = slot;
    }
  }
  const std::uint64_t hash = TextHash(ansel, kind);
  const std::size_t mask = batchTexts_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  while (batchTexts_[at].hash != 0) at = (at + 1) & mask;
  batchTexts_[at] = {hash, offset};
  ++batchTextCount_;
}

std::int32_t StringStores::KnownWholeEntry(const std::string& ansel, int kind,
                                           std::int32_t& parent) {
  if (batchTexts_.empty()) return 0;
  const std::uint64_t hash = TextHash(ansel, kind);
  const std::size_t mask = batchTexts_.size() - 1;
  // Texts of one hash (of another text as well) are each looked at.
  for (std::size_t at = static_cast<std::size_t>(hash) & mask; batchTexts_[at].hash != 0;
       at = (at + 1) & mask)
    if (batchTexts_[at].hash == hash && EntryHolds(batchTexts_[at].offset, ansel, kind, parent))
      return batchTexts_[at].offset;
  return 0;
}

bool StringStores::HangWaiting(int storeIndex) {
  BatchStore& batch = batchStores_[storeIndex];
  if (batch.waiting.empty()) return true;
  const StoreFields& store = StoreOfKind(storeIndex == 0 ? 0 : 4);
  struct Waiting {
    std::uint64_t head, next;
    std::uint32_t keyAt;
    std::uint16_t keyLength;
    std::uint8_t kind;
    std::int32_t offset;
  };
  std::vector<Waiting> order;
  order.reserve(batch.waiting.size());
  for (const std::int32_t offset : batch.waiting) {
    const EntryNode* node = HeldNode(offset);
    if (!node) {
      // Every waiting entry's node is held (else it was hung at once): the
      // table was dropped with them.
      batch.waiting.clear();
      return false;
    }
    order.push_back({node->head, node->next, node->keyAt, node->keyLength, node->kind, offset});
  }
  batch.waiting.clear();
  // The tree's order: the sort key, then the kind, then the stored bytes.
  const auto before = [this](const Waiting& a, const Waiting& b) {
    int c = CompareKeyStarts(a.head, a.next, b.head, b.next);
    if (c == kHeadsUndecided) {
      const int r = std::memcmp(nodeKeys_.data() + a.keyAt, nodeKeys_.data() + b.keyAt,
                                std::min(a.keyLength, b.keyLength) + std::size_t{1});
      c = r == 0 ? kAlphaEqual : (r > 0 ? kAlphaAfter : kAlphaBefore);
    }
    if (c == kAlphaEqual)
      c = EntryTieOrder(a.kind, AnselTextOf(a.offset), b.kind, AnselTextOf(b.offset));
    return c == kAlphaBefore;
  };
  std::sort(order.begin(), order.end(), before);
  std::string key;
  for (const Waiting& w : order) {
    key.assign(nodeKeys_.data() + w.keyAt, w.keyLength);
    std::int32_t parent = 0;
    const std::int32_t found =
        Descend(store, key, w.head, w.next, w.kind, true, true, 0, parent,
                [&]() -> std::string { return AnselTextOf(w.offset); });
    // An entry the tree cannot take (damage on the way, or its very text
    // hung already) stays hung under nothing, for Check/Repair to hang.
    if (found != -1 && found != -2) continue;
    if (!WriteEntryField(w.offset, kEntryParent, parent) ||
        !WriteEntryField(parent, found == -2 ? kEntryLesser : kEntryGreater, w.offset) ||
        (Rebalances() && !RaiseEntry(store, w.offset)))
      return false;
  }
  return true;
}

const std::string& StringStores::EntrySortKey(std::int32_t offset) {
  const int codePage = plat::ActiveCodePage();
  if (codePage != keysCodePage_ || entryKeys_.size() >= kMaxCachedKeys) {
    entryKeys_.clear();
    keysCodePage_ = codePage;
  }
  const auto it = entryKeys_.find(offset);
  if (it != entryKeys_.end()) return it->second;
  return entryKeys_.emplace(offset, StoredSortKey(AnselTextOf(offset))).first->second;
}

int StringStores::WriteEntryField(std::int32_t offset, int fieldOffset, std::int32_t value) {
  if (offset <= 0 || !InStoreBlock(offset, kEntryText + 1)) return 0;
  std::uint8_t b[4];
  PutI32(b, value);
  const bool written = blocks_.Put(std::int64_t{offset} + fieldOffset, b, 4);
  LinkWritten(offset, fieldOffset, value, written);
  return written ? 1 : 0;
}

int StringStores::FindText(const std::string& text, int kind, std::string& out) {
  out.clear();
  if (text.empty()) return 0;
  std::int32_t parent = 0;
  const std::int32_t found = FindString(text, kind, parent);
  if (found <= 0) return 0;
  return GetText(found, out);
}

int StringStores::RecoverStringStores() {
  int mended = 0;
  for (int kind : {0, 4}) {
    const StoreFields& store = StoreOfKind(kind);
    // Blocks are allocated in ascending positions of the last group, so the
    // store's last block in group and position order is its newest.
    std::int64_t firstBlock = -1, lastBlock = -1;
    for (int g = 0; g < blocks_.GroupCount(); ++g) {
      const GroupIndex* group = blocks_.Group(g);
      const int n = group ? group->TypeCount(store.blockType) : 0;
      if (n <= 0) continue;
      if (firstBlock < 0) firstBlock = BlockOffset(g, group->Position(store.blockType, 0));
      lastBlock = BlockOffset(g, group->Position(store.blockType, n - 1));
    }
    if (lastBlock < 0) continue;
    auto written = [this](std::int64_t offset) {
      std::uint8_t head[kEntryText + 1] = {};
      if (blocks_.ReadSomeAt(offset, head, sizeof head) < static_cast<long long>(sizeof head))
        return false;
      return std::any_of(std::begin(head), std::end(head), [](std::uint8_t b) { return b != 0; });
    };
    bool changed = false;
    if (head_.I32(store.rootField) == 0 && written(firstBlock)) {
      head_.SetI32(store.rootField, static_cast<std::int32_t>(firstBlock));
      changed = true;
    }
    // A root that damage moved is found again above the first entry, so
    // that new texts are hung into the tree the store holds; when it cannot
    // be, the searches find the tree damaged and write nothing through it.
    // Check/Repair's own open leaves it for the check to find and write.
    if (!host_->damageLeftToCheck && head_.I32(store.rootField) != 0 &&
        !IsRoot(store, head_.I32(store.rootField))) {
      std::int32_t at = static_cast<std::int32_t>(firstBlock);
      StringEntry entry;
      for (std::int64_t steps = StoreRoom(store); steps > 0 && QuietEntry(at, entry); --steps) {
        if (entry.parent == 0) {
          if (IsRoot(store, at)) {
            head_.SetI32(store.rootField, at);
            changed = true;
          }
          break;
        }
        StringEntry parent;
        if (!QuietEntry(entry.parent, parent) || (parent.lesser != at && parent.greater != at))
          break;
        at = entry.parent;
      }
    }
    std::int64_t next = head_.I32(store.nextField);
    std::int64_t end = head_.I32(store.endField);
    if (end != lastBlock + kBlockSize || next < lastBlock || next > end) {
      // The stored position lies in an older block: the newest block holds
      // entries from its start on (or none, and then it is used from there).
      next = lastBlock;
      end = lastBlock + kBlockSize;
      changed = true;
    }
    std::int32_t count = head_.I32(store.countField);
    const std::int64_t stored = next;
    bool onEntry = false;
    std::int32_t past = 0;
    StringEntry entry;
    // The newest block holds its entries one after the other from its
    // start: they are walked from there, so that a position that damage
    // moved back into them is taken past them, and nothing is written over
    // a text. Entries past the stored position are new ones (a change cut
    // short) and are counted.
    for (std::int64_t at = lastBlock; end - at > kEntryText && written(at);) {
      // An entry is written whole, text and all: bytes past the position
      // that hold no text are not one (a stray byte in the unused space).
      const int size = ReadEntry(static_cast<std::int32_t>(at), entry, false);
      if (size <= 0 || entry.storedLength == 0 || at + size > end) break;
      // Every entry but the store's root is linked under its parent, which
      // names it as a child: bytes that are not (stray bytes, or garbage
      // that reads as an entry) are none.
      if (head_.I32(store.rootField) != at) {
        // A parent outside the store ends the walk without a word: damage
        // inside the names is for Check/Repair to tell.
        StringEntry parent;
        if (entry.parent <= 0 || entry.parent == at ||
            !blocks_.InBlockOfType(entry.parent, kEntryText + 1,
                                   blocks_.BlockTypeAt(entry.parent)) ||
            (blocks_.BlockTypeAt(entry.parent) != kBlockNames &&
             blocks_.BlockTypeAt(entry.parent) != kBlockOtherNames) ||
            ReadEntry(entry.parent, parent, false) <= 0 ||
            (parent.lesser != at && parent.greater != at))
          break;
      }
      if (at == stored) onEntry = true;
      if (at >= stored) ++past;
      at += size;
      if (at > next) {
        next = at;
        changed = true;
      }
    }
    // A position inside an entry is damage, not the end of a change: the
    // entries after it were counted when they were written.
    if (onEntry) count += past;
    if (!changed) continue;
    head_.SetI32(store.nextField, static_cast<std::int32_t>(next));
    head_.SetI32(store.endField, static_cast<std::int32_t>(end));
    head_.SetI32(store.countField, count);
    ++mended;
  }
  // A mend of the open: memory holds it; a failed write is counted and told.
  if (mended) (void)blocks_.WriteHeader(HeadPart::Whole);
  return mended;
}
