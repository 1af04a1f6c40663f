#include "DatabaseChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "AlphaIndexFile.h"
#include "Ansel.h"
#include "AnselCompare.h"
#include "DatabaseCheckerParts.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "MixedCase.h"
#include "ORV3.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace orv;
using namespace checkrepair;

// ---- trees -------------------------------------------------------------------

int CDatabaseChecker::CheckTreeOrder(Rec& rec, int linkOffset, const std::string& text) {
  int mask = 0;
  for (int i = 0; i < 3; ++i) {
    const std::int32_t to = GetI32(rec.bytes.data() + linkOffset + 4 * i);
    if (to == 0 || engine_.Records().IsLive(rec.kind, to) == 1) mask |= 1 << i;
  }
  if (mask == 7) return 1;
  bool fixed = false;
  if (repair_) {
    // A link onto a record that is not live holds no place in the tree: it
    // is cleared first, so that taking the record out of the tree writes no
    // links into that record (a deleted one would be left with stray bytes
    // its own check has passed already).
    for (int i = 0; i < 3; ++i)
      if ((mask & 1 << i) == 0) PutI32(rec.bytes.data() + linkOffset + 4 * i, 0);
    fixed = WriteRecord(rec) &&
            engine_.Trees().Resort(rec.kind, rec.number, rec.bytes.data()) == 1;
    fixed = fixed && WriteRecord(rec);
  }
  return LogProblem(Format(text.c_str(), U(rec.number)), fixed);
}

int CDatabaseChecker::KeyOrderLines(
    RecordKind kind, const std::string& kindName, std::vector<std::string>& lines,
    const std::function<void(std::int32_t, const std::uint8_t*)>& visit) {
  if (!Step(0, -1)) return 0;
  for (const RecordTrees::OrderFault& f : engine_.Trees().KeyOrderFaults(kind, visit)) {
    if (f.child == 0)
      lines.push_back(Format("%s %lu is out of order.", kindName.c_str(), U(f.node)));
    else
      lines.push_back(Format(f.greater ? "%s %lu greater pointer (%ld) is not greater."
                                       : "%s %lu less pointer (%ld) is not less.",
                             kindName.c_str(), U(f.node), L(f.child)));
  }
  return 1;
}

CDatabaseChecker::NameEntry CDatabaseChecker::DecodeNameEntry(const std::uint8_t* buf,
                                                              std::int64_t pos) {
  NameEntry e;
  e.offset = static_cast<std::int32_t>(pos);
  e.lesser = GetI32(buf + kEntryLesser);
  e.greater = GetI32(buf + kEntryGreater);
  e.parent = GetI32(buf + kEntryParent);
  e.kind = buf[kEntryKind];
  while (e.length < kEntryMaxSize - kEntryText && buf[kEntryText + e.length] != 0) ++e.length;
  return e;
}

bool CDatabaseChecker::StoreEntry(int which, std::int32_t offset) const {
  constexpr std::size_t kWords = kBlockSize / 64;
  EntryBits& entries = entryBits_[which];
  const std::vector<std::int32_t>& walked = storeEntries_[which];
  if (!entries.made) {
    entries.made = true;
    entries.rowOf.assign(
        walked.empty() || walked.back() < 0 ? 0
                                            : static_cast<std::size_t>(walked.back()) / kBlockSize + 1,
        -1);
    entries.bits.clear();
    for (const std::int32_t at : walked) {
      if (at < 0) continue;
      std::int32_t& row = entries.rowOf[static_cast<std::size_t>(at) / kBlockSize];
      if (row < 0) {
        row = static_cast<std::int32_t>(entries.bits.size() / kWords);
        entries.bits.resize(entries.bits.size() + kWords, 0);
      }
      const std::size_t bit = static_cast<std::size_t>(at) % kBlockSize;
      entries.bits[static_cast<std::size_t>(row) * kWords + bit / 64] |= std::uint64_t{1}
                                                                         << (bit % 64);
    }
  }
  if (offset < 0) return std::binary_search(walked.begin(), walked.end(), offset);
  const std::size_t block = static_cast<std::size_t>(offset) / kBlockSize;
  if (block >= entries.rowOf.size() || entries.rowOf[block] < 0) return false;
  const std::size_t bit = static_cast<std::size_t>(offset) % kBlockSize;
  return (entries.bits[static_cast<std::size_t>(entries.rowOf[block]) * kWords + bit / 64] >>
          (bit % 64)) &
         1u;
}

bool CDatabaseChecker::InStoreTree(std::int32_t offset, int type) {
  const int which = type == kBlockNames ? 0 : 1;
  std::unordered_set<std::int32_t>& reached = treeEntries_[which];
  if (!treeEntriesRead_[which]) {
    treeEntriesRead_[which] = true;
    const StoreFields& store = StoreOfKind(type == kBlockNames ? 0 : 4);
    const auto inStore = [&](std::int32_t v) {
      for (const std::int64_t start : blocks_[type])
        if (start <= v && v + kEntryText < start + kBlockSize) return true;
      return false;
    };
    std::vector<std::int32_t> todo;
    if (inStore(head_.I32(store.rootField))) todo.push_back(head_.I32(store.rootField));
    while (!todo.empty()) {
      const std::int32_t node = todo.back();
      todo.pop_back();
      std::uint8_t buf[kEntryMaxSize] = {};
      if (!reached.insert(node).second || !engine_.Blocks().ReadAt(node, buf, kEntryText + 1))
        continue;
      const NameEntry e = DecodeNameEntry(buf, node);
      for (const std::int32_t child : {e.lesser, e.greater})
        if (child != 0 && inStore(child)) todo.push_back(child);
    }
  }
  return reached.count(offset) != 0;
}

std::int64_t CDatabaseChecker::NextProvedEntry(int type, std::int64_t pos, std::int64_t blockEnd,
                                               bool byTree) {
  for (std::int64_t q = pos + 1; blockEnd - q >= kEntryMaxSize; ++q)
    if (NamedByField(static_cast<std::int32_t>(q), type) ||
        (byTree && InStoreTree(static_cast<std::int32_t>(q), type)))
      return q;
  return -1;
}

bool CDatabaseChecker::LinkedByParent(std::int64_t offset) {
  // An entry whose parent's link leads to it, or into its own text (that
  // link damaged): a damaged link above them both, or the parent's link
  // itself, may have cut it from the tree, but its parent link still
  // tells where it hangs.
  // The whole entry where the file holds it, else (at the file's end) its
  // links alone.
  std::uint8_t entry[kEntryMaxSize] = {}, above[kEntryText] = {};
  const bool whole = engine_.Blocks().ReadAt(offset, entry, sizeof entry);
  if (!whole && !engine_.Blocks().ReadAt(offset, entry, kEntryText)) return false;
  std::uint8_t* text = entry + kEntryText;
  const std::int64_t end =
      whole ? offset + kEntryText + (std::find(text, std::end(entry), std::uint8_t{0}) - text)
            : offset;
  const std::int32_t parent = GetI32(entry + kEntryParent);
  if (parent <= 0 || parent == offset || !engine_.Blocks().ReadAt(parent, above, sizeof above))
    return false;
  for (const int link : {kEntryLesser, kEntryGreater})
    if (const std::int32_t to = GetI32(above + link); to >= offset && to <= end) return true;
  return false;
}

std::int64_t CDatabaseChecker::CutTextRest(int type, const NameEntry& e, std::int64_t blockEnd) {
  if (e.length == 0 || NamedByField(e.offset, type) || InStoreTree(e.offset, type) ||
      LinkedByParent(e.offset))
    return -1;
  const int firstKind = type == kBlockNames ? 0 : 4;
  const bool storeKind = e.kind >= firstKind && e.kind < firstKind + 4;
  const std::int64_t end = std::min<std::int64_t>(e.offset + kEntryText + e.length + 1, blockEnd);
  for (std::int64_t q = e.offset + 1; q <= end; ++q) {
    if (q == end && storeKind) break;
    if (NamedByField(static_cast<std::int32_t>(q), type) ||
        InStoreTree(static_cast<std::int32_t>(q), type))
      return q;
  }
  return -1;
}

int CDatabaseChecker::ClearCutTextRest(int type, std::int64_t from, std::int64_t to) {
  const std::size_t length = static_cast<std::size_t>(to - from);
  std::vector<std::uint8_t> bytes(length);
  if (!engine_.Blocks().ReadAt(from, bytes.data(), length)) {
    Line("FILE READ ERROR");
    return 0;
  }
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return 1;
  const std::vector<std::uint8_t> zeros(length, 0);
  const bool cleared = repair_ && engine_.Blocks().Put(from, zeros.data(), length);
  return LogProblem(Format("%s entry %lu is preceded by stray bytes (%lu).",
                           type == kBlockNames ? "Name" : "Other name", U(to), U(from)),
                    cleared);
}

int CDatabaseChecker::CheckUnusedStoreSpace(int type, std::int64_t from, std::int64_t blockEnd) {
  // After a block's last entry (its store's write position in the newest
  // block) no entry is written: bytes there are stray, and taken for an
  // entry they would make up a name. What a field names is left.
  const std::size_t length = static_cast<std::size_t>(blockEnd - from);
  std::vector<std::uint8_t> bytes(length);
  if (!engine_.Blocks().ReadAt(from, bytes.data(), length) ||
      std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }))
    return 1;
  for (std::int64_t q = from; q < blockEnd; ++q)
    if (NamedByField(static_cast<std::int32_t>(q), type)) return 1;
  const std::vector<std::uint8_t> zeros(length, 0);
  const bool cleared = repair_ && engine_.Blocks().Put(from, zeros.data(), length);
  return LogProblem(
      Format("%s block at %lu holds stray bytes after its last entry (%lu).",
             type == kBlockNames ? "Names" : "Other names", U(blockEnd - kBlockSize), U(from)),
      cleared);
}

int CDatabaseChecker::CheckNames(int type) {
  const bool names = type == kBlockNames;
  const StoreFields& store = StoreOfKind(names ? 0 : 4);
  const std::int32_t count = head_.I32(store.countField);
  const char* title = names ? "Checking Names:" : "Checking Other Names:";
  if (!names && blocks_[type].empty()) {
    if (count > 0) {
      if (!LogProblem(Format("Resetting %s count from %ld to 0 (block count was invalid)",
                             "Other name record", static_cast<long>(count)),
                      false))
        return 0;
      head_.SetI32(store.countField, 0);
      MarkHeaderDirty(store.countField);
    }
    return Stage(title, 0);
  }
  if (!Stage(title, count)) return 0;

  // The entries in file order: each block holds entries while a whole
  // entry still fits; the last ends at the store's write position.
  std::vector<NameEntry> entries;
  std::unordered_map<std::int32_t, std::size_t> at;
  // Read as the place it names: one past the file's limit is no number
  // below zero.
  const std::int64_t writePos = StoredPosition(head_.I32(store.nextField));
  const auto& storeBlocks = blocks_[type];
  for (std::size_t bi = 0; bi < storeBlocks.size(); ++bi) {
    const std::int64_t blockEnd = storeBlocks[bi] + kBlockSize;
    const bool last = bi + 1 == storeBlocks.size();
    // Texts are named by 32-bit offsets: what a block past them holds
    // cannot be named (a file an older program wrote on past the limit),
    // and no place in it is read as a number below zero.
    if (blockEnd > kLastNamedByte) {
      if (!LogProblem(Format("The %s block at %lu lies past the last place the family file can "
                             "name (%lu): no text in it can be named.",
                             names ? "names" : "other names", U(storeBlocks[bi]),
                             U(kLastNamedByte)),
                      false))
        return 0;
      continue;
    }
    // Where the block's entries end and its unused space begins, when the
    // walk reaches that place.
    std::int64_t unusedFrom = -1;
    for (std::int64_t pos = storeBlocks[bi];;) {
      // Past the write position an entry that a field or the tree proves is
      // an entry still: damage lowered the position, and new entries would
      // be written over it.
      // A write position past the limit names no place of the store: the
      // entries end where no field or tree link proves one.
      if (last && (pos >= writePos || writePos > kLastNamedByte) &&
          (blockEnd - pos < kEntryMaxSize ||
           (!NamedByField(static_cast<std::int32_t>(pos), type) &&
            !InStoreTree(static_cast<std::int32_t>(pos), type)))) {
        unusedFrom = pos;
        if (pos != writePos) {
          if (repair_) {
            head_.SetI32(store.nextField, static_cast<std::int32_t>(pos));
            MarkHeaderDirty(store.nextField);
          }
          const char* what = names ? "names" : "other names";
          if (!LogProblem(writePos > kLastNamedByte
                              ? Format("The write position of the %s (%lu) lies past the last "
                                       "place the family file can name (%lu); their entries end "
                                       "at %lu.",
                                       what, U(writePos), U(kLastNamedByte), U(pos))
                              : Format("The write position of the %s (%lu) is not where their "
                                       "entries end (%lu).",
                                       what, U(writePos), U(pos)),
                          repair_ != 0))
            return 0;
        }
        break;
      }
      if (blockEnd - pos < kEntryMaxSize) {
        if (!last) unusedFrom = pos;
        break;
      }
      std::uint8_t buf[kEntryMaxSize] = {};
      if (!engine_.Blocks().ReadAt(pos, buf, sizeof buf)) {
        Line("FILE READ ERROR");
        return 0;
      }
      NameEntry e = DecodeNameEntry(buf, pos);
      // Bytes that no field or tree link proves to be an entry, read as one
      // that covers a proved entry (or meets it with a kind of the other
      // store), are what is left of a text a stray zero cut short: the
      // walk goes on at that entry, and the bytes are cleared.
      if (const std::int64_t proved = CutTextRest(type, e, blockEnd); proved > 0) {
        if (!ClearCutTextRest(type, pos, proved)) return 0;
        pos = proved;
        continue;
      }
      // A text that runs over an entry of the store's tree lost its
      // terminating zero: it ends before that entry, which keeps its own
      // text. (A field alone proves nothing inside a text: a damaged one
      // may name any place.) A text followed by a proved entry, or by the
      // write position, is whole: a damaged tree link may lead into its
      // middle too, and only a field naming that place outweighs its end.
      const std::int64_t after = pos + kEntryText + e.length + 1;
      // So is a text followed by the block's unused space (no room for an
      // entry, or a blank where the block's entries end), or by an entry
      // whose parent's link leads to it (a damaged link above them both may
      // have cut them from the tree).
      const auto wholeByWhatFollows = [&] {
        if (blockEnd - after < kEntryMaxSize) return after <= blockEnd;
        std::uint8_t next[kEntryText + 1] = {};
        if (!engine_.Blocks().ReadAt(after, next, sizeof next)) return false;
        return std::all_of(std::begin(next), std::end(next),
                           [](std::uint8_t v) { return v == 0; }) ||
               LinkedByParent(after);
      };
      const bool endsBeforeEntry = NamedByField(static_cast<std::int32_t>(after), type) ||
                                   InStoreTree(static_cast<std::int32_t>(after), type) ||
                                   (last && after == writePos) || wholeByWhatFollows();
      // An entry the text runs over hangs where its parent's link leads
      // (or is the root); a place inside a text that a damaged link leads
      // to has no such parent.
      const auto hangsInTree = [&](std::int64_t at) {
        return at == head_.I32(store.rootField) || LinkedByParent(at);
      };
      for (int length = 1; length < e.length; ++length) {
        const std::int64_t next = pos + kEntryText + length + 1;
        const bool named = NamedByField(static_cast<std::int32_t>(next), type);
        if (!InStoreTree(static_cast<std::int32_t>(next), type) || (endsBeforeEntry && !named) ||
            (!named && !hangsInTree(next)))
          continue;
        const std::uint8_t zero = 0;
        const bool ended = repair_ && engine_.Blocks().Put(next - 1, &zero, 1);
        if (!LogProblem(
                Format("Name %lu runs into the name after it; it is ended there.", U(e.offset)),
                ended))
          return 0;
        e.length = length;
        break;
      }
      const int n = e.length;
      if (n == 0) {
        // No text: the end of the block's entries, or an entry whose text
        // was lost. Where it ends cannot be read, so the walk goes on where
        // an entry is proved to start (named by a field or in the tree),
        // and bytes in between are never taken for entries.
        const bool blank = e.lesser == 0 && e.greater == 0 && e.parent == 0 && e.kind == 0;
        const bool proved = NamedByField(e.offset, type) || (!blank && InStoreTree(e.offset, type));
        if (proved && textlessEntries_.insert(e.offset).second &&
            !LogProblem(Format("Name %lu has no text; what names it is cleared.", U(e.offset)),
                        repair_ != 0))
          return 0;
        // (Past a blank the tree is read only when a field names a later
        // place: a sound store ends its block's entries with one.)
        pos = NextProvedEntry(type, pos, blockEnd, !blank);
        if (blank && pos >= 0) pos = NextProvedEntry(type, e.offset, blockEnd, true);
        if (pos < 0) {
          if (blank && !last) unusedFrom = e.offset;
          break;
        }
        continue;
      }
      e.ansel.assign(reinterpret_cast<const char*>(buf + kEntryText),
                     static_cast<std::size_t>(std::min(n, kEntryMaxText)));
      e.text = AnselToAnsi(e.ansel);
      at[e.offset] = entries.size();
      entries.push_back(std::move(e));
      pos += kEntryText + n + 1;
      if (!Step(static_cast<long>(entries.size()), count)) return 0;
    }
    if (unusedFrom >= 0 && !CheckUnusedStoreSpace(type, unusedFrom, blockEnd)) return 0;
  }

  const int which = names ? 0 : 1;
  auto& walked = storeEntries_[which];
  walked.clear();
  walked.reserve(entries.size());
  for (const NameEntry& e : entries) walked.push_back(e.offset);
  std::sort(walked.begin(), walked.end());
  walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
  walked.shrink_to_fit();
  entryBits_[which].made = false;
  storeEntriesWalked_[which] = true;
  if (!CheckEntryKinds(type, entries)) return 0;

  // Tree order of every entry; the lines wait for the outcome of a rebuild.
  std::vector<std::string> lines;
  bool rebuild = false;
  const auto pointsToEntry = [&](std::int32_t v) { return v == 0 || at.count(v) != 0; };
  for (const NameEntry& e : entries) {
    if (!pointsToEntry(e.lesser) || !pointsToEntry(e.greater) || !pointsToEntry(e.parent)) {
      lines.push_back("Bad name tree.");
      rebuild = true;
      break;
    }
    // The store's own order; the same kind and bytes twice (left so by
    // Change Names to Mixed Case) belong on the greater side.
    const auto order = [&](std::int32_t child) {
      const NameEntry& c = entries[at[child]];
      const int cmp = StoreCompare(c.text, e.text);
      if (cmp != kAlphaEqual) return cmp;
      const int tie = EntryTieOrder(c.kind, c.ansel, e.kind, e.ansel);
      return tie == kAlphaEqual ? kAlphaAfter : tie;
    };
    if (e.lesser != 0 && order(e.lesser) != kAlphaBefore) {
      lines.push_back(Format("Name %lu less pointer (%ld) is not less.", U(e.offset), L(e.lesser)));
      rebuild = true;
    }
    if (e.greater != 0 && order(e.greater) != kAlphaAfter) {
      lines.push_back(
          Format("Name %lu greater pointer (%ld) is not greater.", U(e.offset), L(e.greater)));
      rebuild = true;
    }
  }
  if (static_cast<std::int64_t>(entries.size()) != count) {
    bool fixed = false;
    if (repair_) {
      head_.SetI32(store.countField, static_cast<std::int32_t>(entries.size()));
      MarkHeaderDirty(store.countField);
      fixed = true;
    }
    if (!LogProblem(Format("The file header name count (%ld) does not match tree count (%lu).",
                           L(count), U(entries.size())),
                    fixed))
      return 0;
  }
  if (!rebuild) {
    // Every entry must be reached once from the root through its children.
    std::unordered_set<std::int32_t> reached;
    std::vector<std::int32_t> todo;
    if (head_.I32(store.rootField) != 0) todo.push_back(head_.I32(store.rootField));
    while (!todo.empty() && !rebuild) {
      const std::int32_t node = todo.back();
      todo.pop_back();
      const auto it = at.find(node);
      if (it == at.end() || !reached.insert(node).second) {
        rebuild = true;
        break;
      }
      for (const std::int32_t child : {entries[it->second].lesser, entries[it->second].greater})
        if (child != 0) todo.push_back(child);
    }
    if (rebuild || reached.size() != entries.size()) {
      lines.push_back("Bad name tree.");
      rebuild = true;
    }
  }
  const bool fixed = rebuild && repair_ && RebuildNameTree(store, entries);
  for (const std::string& line : lines)
    if (!LogProblem(line, fixed)) return 0;
  return stopped_ ? 0 : 1;
}

bool CDatabaseChecker::RebuildNameTree(const StoreFields& store, std::vector<NameEntry>& entries) {
  if (entries.empty()) {
    // No entry left (a store cut off by the end of the file): no root.
    head_.SetI32(store.rootField, 0);
    MarkHeaderDirty(store.rootField);
    return true;
  }
  // Every entry is checked before any pointer changes, so that a bad one
  // leaves the tree as it was.
  for (const NameEntry& e : entries) {
    if (e.length < 1 || e.length > kEntryMaxText) {
      Line(Format("Bad name at offset %lu; name tree NOT fixed.", U(e.offset)));
      return false;
    }
  }
  plat::Progress().Begin("Rebuilding name tree...", static_cast<int>(entries.size()));
  // The tree is made as the store's own adds make it: in key order (texts
  // that collate equal by their stored letters, then in the order they were
  // stored), the store's first entry at the root and each other entry below
  // every entry of higher priority. Such a tree is one for its entries
  // whatever order they came in, so an intact store's tree is made again as
  // it was, and sorted texts give no deep one.
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto before = [&](std::size_t a, std::size_t b) {
    const NameEntry& x = entries[a];
    const NameEntry& y = entries[b];
    const int cmp = StoreCompare(x.text, y.text);
    return cmp == kAlphaBefore ||
           (cmp == kAlphaEqual && EntryTieOrder(x.kind, x.ansel, y.kind, y.ansel) == kAlphaBefore);
  };
  std::stable_sort(order.begin(), order.end(), before);
  std::vector<std::int32_t> lesser(entries.size(), 0), greater(entries.size(), 0),
      parent(entries.size(), 0);
  // The entries were walked in the store's block order: the first is the root.
  const auto rank = [&](std::size_t i) {
    return i == 0 ? std::uint64_t{1} << 32 : std::uint64_t{TreapPriority(entries[i].offset)};
  };
  std::vector<std::size_t> spine;  // the right spine of the tree made so far
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k % 1000 == 0) plat::Progress().SetPosition(static_cast<int>(k));
    const std::size_t i = order[k];
    const std::uint64_t priority = rank(i);
    // An entry the same as the one before it (a damaged store may hold two)
    // goes to that one's greater side: a lesser side holds only entries
    // that come before.
    const bool same = k > 0 && !before(order[k - 1], i);
    std::size_t below = entries.size();  // the last entry taken off the spine
    while (!same && !spine.empty() && rank(spine.back()) < priority) {
      below = spine.back();
      spine.pop_back();
    }
    if (below != entries.size()) {
      lesser[i] = entries[below].offset;
      parent[below] = entries[i].offset;
    }
    if (!spine.empty()) {
      greater[spine.back()] = entries[i].offset;
      parent[i] = entries[spine.back()].offset;
    }
    spine.push_back(i);
  }
  bool written = true;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    NameEntry& e = entries[i];
    if (e.lesser == lesser[i] && e.greater == greater[i] && e.parent == parent[i]) continue;
    std::uint8_t links[12];
    PutI32(links + kEntryLesser, lesser[i]);
    PutI32(links + kEntryGreater, greater[i]);
    PutI32(links + kEntryParent, parent[i]);
    if (!engine_.Blocks().Put(e.offset, links, sizeof links)) {
      written = false;
      continue;
    }
    e.lesser = lesser[i];
    e.greater = greater[i];
    e.parent = parent[i];
  }
  head_.SetI32(store.rootField, entries[spine.front()].offset);
  MarkHeaderDirty(store.rootField);
  plat::Progress().End();
  return written;
}

// ---- change names to mixed case ------------------------------------------------

int CDatabaseChecker::ChangeNamesToMixedCase(unsigned long* changedOut) {
  const StoreFields& store = StoreOfKind(0);
  const std::int32_t count = head_.I32(store.countField);
  const std::int32_t endPos = head_.I32(store.nextField);
  auto& progress = plat::Progress();
  progress.Begin(res::LoadString(res::kIdsAppName),
                 static_cast<int>(std::max<std::int32_t>(count, 0)));
  progress.SetText(res::LoadString(res::kIdsChangingNames));

  // The run is one change (the engine's edit journal): a kill or a failed
  // write leaves every name as it was or the whole run done, never a names
  // store half rewritten or its tree half rebuilt.
  BlockStore::EditScope whole(engine_.Blocks());
  // Every entry is read, so that a rebuild after Cancel still has the whole
  // store; only those before Cancel are rewritten.
  std::vector<NameEntry> entries;
  unsigned long changed = 0;
  bool cancelled = false;
  int result = 1;
  for (int bi = 0; result && static_cast<std::int32_t>(entries.size()) < count; ++bi) {
    const std::int64_t block = FindBlock(bi, kBlockNames);
    if (block < 0) break;
    const std::int64_t blockEnd = block + kBlockSize;
    std::int64_t pos = block;
    for (; blockEnd - pos >= kEntryMaxSize && pos < endPos &&
           static_cast<std::int32_t>(entries.size()) < count;) {
      std::uint8_t buf[kEntryMaxSize] = {};
      if (!engine_.Blocks().ReadAt(pos, buf, sizeof buf)) {
        result = 0;
        break;
      }
      NameEntry e = DecodeNameEntry(buf, pos);
      const int n = e.length;
      std::string text(reinterpret_cast<const char*>(buf + kEntryText),
                       static_cast<std::size_t>(n));
      const std::size_t index = entries.size();
      if (index % 100 == 0 && !cancelled) {
        progress.SetPosition(static_cast<int>(index));
        if (!plat::PumpWaitingMessages() || progress.CancelRequested()) cancelled = true;
      }
      if (!cancelled) {
        const std::string mixed = names::ToMixedCase(text, e.kind);
        if (mixed != text && mixed.size() == text.size() &&
            engine_.Strings().ReplaceEntryText(e.offset, mixed, false)) {
          ++changed;
          text = mixed;
        }
      }
      e.text = AnselToAnsi(text);
      e.ansel = text;
      entries.push_back(std::move(e));
      pos += kEntryText + n + 1;
    }
  }
  progress.End();
  if (!result) {
    whole.GiveUp();
    return 0;
  }
  if (changed > 0 && RebuildNameTree(store, entries)) {
    if (headerDirty_ && engine_.Blocks().WriteHeader(HeadPart::Counters)) headerDirty_ = false;
  }
  // Not on the file: the engine has told the user that the change was not made.
  if (!whole.End()) return 0;
  if (changedOut) *changedOut = changed;
  const std::string checked = std::to_string(static_cast<unsigned long>(count));
  const std::string changedText = std::to_string(changed);
  plat::MessageBox(FormatInsertsAndArgs(res::LoadString(res::kIdsNamesChanged),
                                        {checked, changedText}, {checked, changedText}),
                   res::LoadString(res::kIdsAppName), plat::kMbOk);
  return 1;
}
