#include "NumberIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BlockStore.h"
#include "RecordDescriptions.h"
#include "RecordStore.h"
#include "RecordTrees.h"
#include "Records.h"
#include "WalkedNumbers.h"

using namespace orv;

namespace {

constexpr std::size_t IndexOf(RecordKind kind) { return static_cast<std::size_t>(kind); }

// Numbers past the highest of every kind at a build, kept in the dense
// lists: the records a session adds.
constexpr std::size_t kDenseSpare = 65536;

// Kinds whose numbers NewRecord gives: links to the others (note blocks,
// extensions) never meet a new record.
bool Numbered(RecordKind kind) {
  return kind != RecordKind::NoteBlock && kind != RecordKind::IndividualExt &&
         kind != RecordKind::SourceExt;
}

bool IsTreeKind(RecordKind kind) {
  for (const RecordKind tree : RecordTrees::kTreeKinds)
    if (tree == kind) return true;
  return false;
}

// Offsets at which a deleted record keeps what is left of a record.
constexpr int kCitationOwner = 123;
constexpr int kNotePrevious = 4;
constexpr int kNoteOwner = 8;

}  // namespace

const std::vector<NumberIndex::Link>& NumberIndex::NumberLinksOf(RecordKind kind) {
  static const std::vector<std::vector<Link>> table = [] {
    std::vector<std::vector<Link>> links(std::size(kEveryRecordKind));
    for (const RecordKind kind : kEveryRecordKind) {
      // An extension left over from an earlier record of its number keeps
      // its links: whose it is, its stamp tells, not a mark.
      if (!Numbered(kind)) continue;
      std::vector<Link>& of = links[IndexOf(kind)];
      const auto add = [&of](int offset, RecordKind target) {
        for (const Link& l : of)
          if (l.offset == offset) return;
        of.push_back({offset, target});
      };
      for (const LinkField& link : DescriptionOf(kind).links)
        // A record tree's own links name records of the tree, which a new
        // record joins by its own walk.
        if (!link.anyKind && Numbered(link.target) && !(link.target == kind && IsTreeKind(kind)))
          add(link.offset, link.target);
      for (const CitationHead& head : CitationHeadsOf(kind)) add(head.offset, RecordKind::Citation);
    }
    return links;
  }();
  return table[IndexOf(kind)];
}

// ---- NamedBy -------------------------------------------------------------------

void NumberIndex::NamedBy::Reset(std::size_t numbers, std::size_t records) {
  of_.assign(records, 0);
  next_.assign(records, 0);
  first_.assign(numbers, 0);
  firstElsewhere_.clear();
}

std::int32_t NumberIndex::NamedBy::First(std::int32_t number) const {
  if (number >= 0 && static_cast<std::size_t>(number) < first_.size())
    return first_[static_cast<std::size_t>(number)];
  const auto at = firstElsewhere_.find(number);
  return at == firstElsewhere_.end() ? 0 : at->second;
}

void NumberIndex::NamedBy::SetFirst(std::int32_t number, std::int32_t record) {
  if (number >= 0 && static_cast<std::size_t>(number) < first_.size())
    first_[static_cast<std::size_t>(number)] = record;
  else if (record == 0)
    firstElsewhere_.erase(number);
  else
    firstElsewhere_[number] = record;
}

void NumberIndex::NamedBy::Set(std::int32_t record, std::int32_t number) {
  if (record <= 0) return;
  const auto at = static_cast<std::size_t>(record);
  if (at >= of_.size()) {
    if (number == 0) return;
    of_.resize(at + 1, 0);
    next_.resize(at + 1, 0);
  }
  const std::int32_t old = of_[at];
  if (old == number) return;
  if (old != 0) {
    std::int32_t before = 0;
    for (std::int32_t n = First(old); n != 0; before = n, n = next_[static_cast<std::size_t>(n)])
      if (n == record) {
        if (before == 0)
          SetFirst(old, next_[at]);
        else
          next_[static_cast<std::size_t>(before)] = next_[at];
        break;
      }
  }
  of_[at] = number;
  next_[at] = 0;
  if (number != 0) {
    next_[at] = First(number);
    SetFirst(number, record);
  }
}

std::vector<std::int32_t> NumberIndex::NamedBy::Naming(std::int32_t number) const {
  std::vector<std::int32_t> records;
  if (number == 0) return records;
  for (std::int32_t n = First(number); n != 0; n = next_[static_cast<std::size_t>(n)])
    records.push_back(n);
  return records;
}

// ---- the index -------------------------------------------------------------------

NumberIndex::NumberIndex(RecordStore& records) : records_(records) {}

bool NumberIndex::CheckedEachStep() {
  static const bool checked = std::getenv("KORVANE_CHECK_NUMBER_INDEX") != nullptr;
  return checked;
}

std::int32_t NumberIndex::CitationOwnerIn(const std::uint8_t* bytes) {
  return bytes && !IsDeletedRecord(RecordKind::Citation, bytes) ? GetI32(bytes + kCitationOwner)
                                                                : 0;
}

std::int32_t NumberIndex::NoteHeadOwnerIn(const std::uint8_t* bytes) {
  return bytes && GetI32(bytes + kNotePrevious) == 0 ? GetI32(bytes + kNoteOwner) : 0;
}

std::size_t NumberIndex::DenseNumbers() const {
  std::int32_t highest = 0;
  for (const RecordKind kind : kEveryRecordKind) highest = std::max(highest, records_.Highest(kind));
  return static_cast<std::size_t>(highest) + 1 + kDenseSpare;
}

void NumberIndex::Drop() {
  ownersBuilt_ = false;
  citations_ = NamedBy();
  noteHeads_ = NamedBy();
  watches_ = {};
  namingOf_.clear();
  targetsOf_.clear();
}

bool NumberIndex::Keeps() const {
  return ownersBuilt_ ||
         std::any_of(watches_.begin(), watches_.end(), [](const Watch& w) { return w.built; });
}

bool NumberIndex::WriteMatters(const BlockStore& blocks, std::int64_t pos,
                               std::size_t len) const {
  if (!Keeps() || len == 0) return false;
  const int type = blocks.BlockTypeAt(pos);
  const RecordKind* kind = nullptr;
  for (const RecordKind& k : kEveryRecordKind)
    if (LayoutOf(k).blockType == type) kind = &k;
  const std::int64_t inBlock = pos < kBlocksOffset ? -1 : (pos - kBlocksOffset) % kBlockSize;
  if (!kind) {
    // Not a record block; one that runs into the next block may reach one.
    return inBlock >= 0 && inBlock + static_cast<std::int64_t>(len) > kBlockSize &&
           WriteMatters(blocks, pos + (kBlockSize - inBlock),
                        len - static_cast<std::size_t>(kBlockSize - inBlock));
  }
  const RecordLayout& l = LayoutOf(*kind);
  const std::int64_t from = inBlock % l.size;
  // A write over more than one record is taken as one that matters.
  if (from + static_cast<std::int64_t>(len) > l.size) return true;
  const auto lands = [&](int at, int bytes) {
    return from < at + bytes && from + static_cast<std::int64_t>(len) > at;
  };
  // The bytes any kind's deleted mark is read from (Records.cpp).
  if (lands(0, 4) || lands(8, 4) || lands(29, 1)) return true;
  if (*kind == RecordKind::Citation && lands(kCitationOwner, 4)) return true;
  if (*kind == RecordKind::NoteBlock && (lands(kNotePrevious, 4) || lands(kNoteOwner, 4)))
    return true;
  for (const Link& link : NumberLinksOf(*kind))
    if (lands(link.offset, 4)) return true;
  return false;
}

void NumberIndex::BuildOwners() {
  const std::size_t dense = DenseNumbers();
  const auto records = [this](RecordKind kind) {
    return static_cast<std::size_t>(std::max(records_.Highest(kind), 0)) + 1;
  };
  citations_.Reset(dense, records(RecordKind::Citation));
  noteHeads_.Reset(dense, records(RecordKind::NoteBlock));
  BlockStore::ReadScope reading(records_.Blocks());
  records_.ForEachStored(RecordKind::Citation, [&](std::int32_t c, const std::uint8_t* rec) {
    citations_.Set(c, CitationOwnerIn(rec));
  });
  records_.ForEachStored(RecordKind::NoteBlock, [&](std::int32_t b, const std::uint8_t* rec) {
    noteHeads_.Set(b, NoteHeadOwnerIn(rec));
  });
  ownersBuilt_ = true;
}

std::vector<std::int32_t> NumberIndex::CitationsOwnedBy(std::int32_t owner) {
  CheckStep();
  if (!ownersBuilt_) BuildOwners();
  return citations_.Naming(owner);
}

std::vector<std::int32_t> NumberIndex::NoteHeadsOwnedBy(std::int32_t owner) {
  CheckStep();
  if (!ownersBuilt_) BuildOwners();
  return noteHeads_.Naming(owner);
}

void NumberIndex::BuildWatch(RecordKind target, std::int32_t asked) {
  Watch& watch = watches_[IndexOf(target)];
  watch = Watch{};
  watch.built = true;
  watch.above = records_.Highest(target);
  if (asked > 0) watch.also.insert(asked);
  // The delete chain: the numbers a new record takes before those past the
  // highest. It is walked as PopChainHead takes it, as far as it holds.
  const RecordLayout& l = LayoutOf(target);
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(l.size));
  WalkedNumbers walked;
  for (std::int32_t n = l.chainHeadField >= 0 ? records_.Blocks().Head().I32(l.chainHeadField) : 0;
       n > 0 && n <= watch.above && walked.Insert(n);) {
    watch.also.insert(n);
    if (l.linkOffset < 0 || !records_.ReadRaw(target, n, rec.data()) ||
        !IsDeletedRecord(target, rec.data()))
      break;
    n = GetI32(rec.data() + l.linkOffset);
  }
  // What was kept of this target goes; each naming record keeps the rest.
  for (auto it = namingOf_.lower_bound({static_cast<int>(target), 0});
       it != namingOf_.end() && it->first.first == static_cast<int>(target);) {
    for (const Key& naming : it->second) {
      auto& targets = targetsOf_[naming];
      targets.erase(std::remove(targets.begin(), targets.end(), it->first), targets.end());
      if (targets.empty()) targetsOf_.erase(naming);
    }
    it = namingOf_.erase(it);
  }
  BlockStore::ReadScope reading(records_.Blocks());
  for (const RecordKind kind : kEveryRecordKind) {
    std::vector<int> offsets;
    for (const Link& link : NumberLinksOf(kind))
      if (link.target == target) offsets.push_back(link.offset);
    if (offsets.empty()) continue;
    records_.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* bytes) {
      if (!bytes || IsDeletedRecord(kind, bytes)) return;
      for (const int offset : offsets) {
        const std::int32_t v = GetI32(bytes + offset);
        if (v == 0 || !watch.Watches(v)) continue;
        const Key naming{static_cast<int>(kind), n}, named{static_cast<int>(target), v};
        if (namingOf_[named].insert(naming).second) targetsOf_[naming].push_back(named);
      }
    });
  }
}

std::vector<std::pair<RecordKind, std::int32_t>> NumberIndex::LinksNaming(RecordKind kind,
                                                                          std::int32_t r) {
  CheckStep();
  std::vector<std::pair<RecordKind, std::int32_t>> naming;
  if (r <= 0) return naming;
  const Watch& watch = watches_[IndexOf(kind)];
  if (!watch.built || !watch.Watches(r)) BuildWatch(kind, r);
  const auto at = namingOf_.find({static_cast<int>(kind), r});
  if (at == namingOf_.end()) return naming;
  // Each as a scan would find it: a live record up to its kind's highest
  // whose link still names r.
  std::uint8_t bytes[kBlockSize];
  for (const auto& [k, n] : at->second) {
    const auto namingKind = static_cast<RecordKind>(k);
    if (n < 1 || n > records_.Highest(namingKind) || !records_.ReadRaw(namingKind, n, bytes) ||
        IsDeletedRecord(namingKind, bytes))
      continue;
    for (const Link& link : NumberLinksOf(namingKind))
      if (link.target == kind && GetI32(bytes + link.offset) == r) {
        naming.push_back({namingKind, n});
        break;
      }
  }
  return naming;
}

std::vector<NumberIndex::Key> NumberIndex::WatchedTargets(RecordKind kind,
                                                          const std::uint8_t* bytes) const {
  std::vector<Key> targets;
  if (IsDeletedRecord(kind, bytes)) return targets;
  for (const Link& link : NumberLinksOf(kind)) {
    const Watch& watch = watches_[IndexOf(link.target)];
    const std::int32_t v = GetI32(bytes + link.offset);
    if (!watch.built || v == 0 || !watch.Watches(v)) continue;
    const Key named{static_cast<int>(link.target), v};
    if (std::find(targets.begin(), targets.end(), named) == targets.end())
      targets.push_back(named);
  }
  return targets;
}

void NumberIndex::SetNaming(const Key& naming, std::vector<Key> targets) {
  if (const auto old = targetsOf_.find(naming); old != targetsOf_.end()) {
    for (const Key& target : old->second) {
      const auto at = namingOf_.find(target);
      if (at == namingOf_.end()) continue;
      at->second.erase(naming);
      if (at->second.empty()) namingOf_.erase(at);
    }
    targetsOf_.erase(old);
  }
  if (targets.empty()) return;
  for (const Key& target : targets) namingOf_[target].insert(naming);
  targetsOf_[naming] = std::move(targets);
}

void NumberIndex::Written(RecordKind kind, std::int32_t r, const std::uint8_t* bytes) {
  if (ownersBuilt_) {
    if (kind == RecordKind::Citation) citations_.Set(r, CitationOwnerIn(bytes));
    if (kind == RecordKind::NoteBlock) noteHeads_.Set(r, NoteHeadOwnerIn(bytes));
  }
  if (!NumberLinksOf(kind).empty() &&
      std::any_of(watches_.begin(), watches_.end(), [](const Watch& w) { return w.built; }))
    SetNaming({static_cast<int>(kind), r}, WatchedTargets(kind, bytes));
  CheckStep();
}

bool NumberIndex::SameAsFresh(std::string* difference) {
  const auto differs = [difference](const std::string& what) {
    if (difference) *difference = what;
    return false;
  };
  BlockStore::ReadScope reading(records_.Blocks());
  if (ownersBuilt_) {
    // Records past their kind's highest are no records to a scan: a new one
    // is written before its number is counted.
    for (const auto& [kind, kept, ownerIn] :
         {std::tuple{RecordKind::Citation, &citations_, &CitationOwnerIn},
          std::tuple{RecordKind::NoteBlock, &noteHeads_, &NoteHeadOwnerIn}}) {
      std::string found;
      records_.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* bytes) {
        const std::int32_t owner = ownerIn(bytes);
        if (!found.empty() || kept->Of(n) == owner) return;
        found = std::string(LayoutOf(kind).name) + " " + std::to_string(n) + " names " +
                std::to_string(owner) + ", kept as " + std::to_string(kept->Of(n));
      });
      if (!found.empty()) return differs(found);
      // Every kept list leads to the records that name its number.
      for (std::int32_t n = 1; n <= records_.Highest(kind); ++n) {
        const std::int32_t owner = kept->Of(n);
        if (owner == 0) continue;
        const std::vector<std::int32_t> listed = kept->Naming(owner);
        if (std::find(listed.begin(), listed.end(), n) == listed.end())
          return differs(std::string(LayoutOf(kind).name) + " " + std::to_string(n) +
                         " is not listed under " + std::to_string(owner));
      }
    }
  }
  // Each watched number: the live records naming it, kept and found.
  for (const RecordKind target : kEveryRecordKind) {
    const Watch& watch = watches_[IndexOf(target)];
    if (!watch.built) continue;
    std::set<std::pair<Key, Key>> found, kept;
    for (const RecordKind kind : kEveryRecordKind)
      for (const Link& link : NumberLinksOf(kind)) {
        if (link.target != target) continue;
        records_.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* bytes) {
          if (!bytes || IsDeletedRecord(kind, bytes)) return;
          const std::int32_t v = GetI32(bytes + link.offset);
          if (v != 0 && watch.Watches(v))
            found.insert({{static_cast<int>(target), v}, {static_cast<int>(kind), n}});
        });
      }
    for (auto it = namingOf_.lower_bound({static_cast<int>(target), 0});
         it != namingOf_.end() && it->first.first == static_cast<int>(target); ++it)
      for (const Key& naming : it->second)
        if (naming.second <= records_.Highest(static_cast<RecordKind>(naming.first)))
          kept.insert({it->first, naming});
    if (found != kept) {
      std::vector<std::pair<Key, Key>> only;
      std::set_symmetric_difference(found.begin(), found.end(), kept.begin(), kept.end(),
                                    std::back_inserter(only));
      const auto& [named, naming] = only.front();
      return differs(std::string(LayoutOf(static_cast<RecordKind>(naming.first)).name) + " " +
                     std::to_string(naming.second) + " naming " +
                     LayoutOf(target).name + " " + std::to_string(named.second) +
                     (found.count(only.front()) ? " is not kept" : " is kept but not found"));
    }
  }
  return true;
}

void NumberIndex::CheckStep() {
  if (!CheckedEachStep()) return;
  std::string difference;
  if (SameAsFresh(&difference)) return;
  std::fprintf(stderr, "number index differs from the file: %s\n", difference.c_str());
  std::abort();
}
