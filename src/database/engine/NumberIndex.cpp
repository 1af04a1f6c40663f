#include "NumberIndex.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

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

// Records a step of a reading ahead reads at most: whole blocks, in runs.
constexpr std::int64_t kAheadStepBytes = kBlockSize;
// Entries of an owners' list a step of a reading ahead lays out at most.
constexpr std::size_t kLayOutChunk = std::size_t{1} << 16;

// Offsets at which a deleted record keeps what is left of a record.
constexpr int kCitationOwner = 123;
constexpr int kCitationSource = 111;
constexpr int kNoteOwner = 8;

// The kinds whose numbers an owner list names (its dense range is theirs).
enum class NamesOf {
  kAnyKind,
  kPeople,
  kIndividuals,
  kMarriages,
  kContacts,
  kSources,
  kFamilyLinks
};

bool NamesKind(NamesOf names, RecordKind kind) {
  switch (names) {
    case NamesOf::kAnyKind:
      return true;
    case NamesOf::kPeople:
      return kind == RecordKind::Individual || kind == RecordKind::Marriage;
    case NamesOf::kIndividuals:
      return kind == RecordKind::Individual;
    case NamesOf::kMarriages:
      return kind == RecordKind::Marriage;
    case NamesOf::kContacts:
      return kind == RecordKind::Contact;
    case NamesOf::kSources:
      return kind == RecordKind::Source;
    case NamesOf::kFamilyLinks:
      return kind == RecordKind::FamilyLink;
  }
  return false;
}

// An owner list's field: the kind whose records name a number in it, where,
// and the kinds of the numbers named.
struct ListField {
  RecordKind kind;
  int offset;
  NamesOf names;
};

// In the order of NumberIndex::Named.
constexpr std::array<ListField, NumberIndex::kNamedLists> kLists{{
    {RecordKind::Citation, kCitationOwner, NamesOf::kAnyKind},
    {RecordKind::NoteBlock, kNoteOwner, NamesOf::kAnyKind},
    {RecordKind::UserEvent, 8, NamesOf::kPeople},
    {RecordKind::Multimedia, 0, NamesOf::kAnyKind},
    {RecordKind::FamilyLink, 1, NamesOf::kMarriages},
    {RecordKind::FamilyLink, 13, NamesOf::kIndividuals},
    {RecordKind::Marriage, 5, NamesOf::kIndividuals},
    {RecordKind::Marriage, 9, NamesOf::kIndividuals},
    {RecordKind::Contact, 0, NamesOf::kIndividuals},
    {RecordKind::IndividualExt, 16, NamesOf::kContacts},
    {RecordKind::Citation, kCitationSource, NamesOf::kSources},
    {RecordKind::Marriage, 13, NamesOf::kFamilyLinks},
    {RecordKind::Individual, 222, NamesOf::kFamilyLinks},
    {RecordKind::FamilyLink, 5, NamesOf::kFamilyLinks},
    {RecordKind::FamilyLink, 9, NamesOf::kFamilyLinks},
    {RecordKind::Individual, 218, NamesOf::kMarriages},
    {RecordKind::Marriage, 77, NamesOf::kMarriages},
    {RecordKind::Marriage, 81, NamesOf::kMarriages},
}};

// A list whose kind holds fewer records than this part of the numbers it
// may name keeps every number by hash: a family of few pictures pays no
// room for a dense range of them.
constexpr std::size_t kDenseShare = 16;

constexpr NumberIndex::Named ListAt(std::size_t i) { return static_cast<NumberIndex::Named>(i); }

}  // namespace

const std::vector<NumberIndex::Link>& NumberIndex::NumberLinksOf(RecordKind kind) {
  static const std::vector<std::vector<Link>> table = [] {
    std::vector<std::vector<Link>> links(std::size(kEveryRecordKind));
    for (const RecordKind kind : kEveryRecordKind) {
      // An extension left over from an earlier record of its number keeps
      // its links: whose it is, its stamp tells, not a mark. An individual's
      // extension names the heads of his chains (which a new record would
      // join) and an event type, a source's extension its first picture:
      // their links are kept, and LinksNaming asks whose they are. A note
      // block names no record a new number is given to.
      if (kind == RecordKind::NoteBlock) continue;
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
  of_.clear();
  next_.clear();
  first_.clear();
  firstElsewhere_.clear();
  LayOut(numbers, records, SIZE_MAX);
}

bool NumberIndex::NamedBy::LayOut(std::size_t numbers, std::size_t records, std::size_t chunk) {
  // Room is taken at once (no page of it is touched yet); the entries are
  // cleared a chunk at a time.
  first_.reserve(numbers);
  of_.reserve(records);
  next_.reserve(records);
  for (const auto& [list, size] : {std::pair{&first_, numbers}, std::pair{&of_, records},
                                   std::pair{&next_, records}})
    if (list->size() < size) {
      list->resize(list->size() + std::min(chunk, size - list->size()), 0);
      return false;
    }
  return true;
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

std::int32_t NumberIndex::NumberIn(Named list, const std::uint8_t* bytes) {
  if (!bytes) return 0;
  const ListField& f = kLists[static_cast<std::size_t>(list)];
  // A note block has no deleted mark: a free block's owner is 0.
  if (f.kind == RecordKind::NoteBlock) return GetI32(bytes + kNoteOwner);
  return IsDeletedRecord(f.kind, bytes) ? 0 : GetI32(bytes + f.offset);
}

std::size_t NumberIndex::DenseNumbers(Named list) const {
  const ListField& f = kLists[static_cast<std::size_t>(list)];
  std::int32_t highest = 0;
  for (const RecordKind kind : kEveryRecordKind)
    if (NamesKind(f.names, kind)) highest = std::max(highest, records_.Highest(kind));
  const auto records = static_cast<std::size_t>(std::max(records_.Highest(f.kind), 0));
  if (records * kDenseShare < static_cast<std::size_t>(highest) + 1) return 0;
  return static_cast<std::size_t>(highest) + 1 + kDenseSpare;
}

void NumberIndex::Drop() {
  if (heldForBatch_) return;
  ahead_ = Ahead{};
  built_ = {};
  named_ = {};
  watches_ = {};
  namingOf_.clear();
  targetsOf_.clear();
}

bool NumberIndex::Keeps() const {
  return std::any_of(built_.begin(), built_.end(), [](bool b) { return b; }) || ahead_.begun ||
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
  for (const ListField& f : kLists)
    if (f.kind == *kind && lands(f.offset, 4)) return true;
  for (const Link& link : NumberLinksOf(*kind))
    if (lands(link.offset, 4)) return true;
  return false;
}

namespace {

std::size_t RecordsOf(const RecordStore& records, RecordKind kind) {
  return static_cast<std::size_t>(std::max(records.Highest(kind), 0)) + 1;
}

}  // namespace

void NumberIndex::BuildLists(RecordKind kind) {
  std::vector<std::size_t> lists;
  for (std::size_t i = 0; i < kNamedLists; ++i)
    if (kLists[i].kind == kind && !built_[i]) {
      named_[i].Reset(DenseNumbers(ListAt(i)), RecordsOf(records_, kind));
      lists.push_back(i);
    }
  if (lists.empty()) return;
  BlockStore::ReadScope reading(records_.Blocks());
  records_.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* rec) {
    for (const std::size_t i : lists) named_[i].Set(n, NumberIn(ListAt(i), rec));
  });
  for (const std::size_t i : lists) built_[i] = true;
}

std::vector<std::int32_t> NumberIndex::RecordsNaming(Named list, std::int32_t number) {
  CheckStep();
  FinishAhead();
  const auto i = static_cast<std::size_t>(list);
  if (!built_[i]) {
    if (heldForBatch_) return {};
    BuildLists(kLists[i].kind);
  }
  // In number order, as a scan meets them.
  std::vector<std::int32_t> records = named_[i].Naming(number);
  std::sort(records.begin(), records.end());
  return records;
}

NumberIndex::Watch NumberIndex::WatchAbove(RecordKind target, std::int32_t asked,
                                           ChainWalk& walk) const {
  Watch watch;
  watch.built = true;
  watch.above = records_.Highest(target);
  if (asked > 0) watch.also.insert(asked);
  const RecordLayout& l = LayoutOf(target);
  walk = ChainWalk{};
  walk.next = l.chainHeadField >= 0 ? records_.Blocks().Head().I32(l.chainHeadField) : 0;
  return watch;
}

int NumberIndex::WalkChain(RecordKind target, Watch& watch, ChainWalk& walk, int steps) const {
  // The delete chain: the numbers a new record takes before those past the
  // highest. It is walked as PopChainHead takes it, as far as it holds.
  const RecordLayout& l = LayoutOf(target);
  std::uint8_t rec[kBlockSize];  // room for a record of any kind
  int read = 0;
  for (; read < steps; ++read) {
    const std::int32_t n = walk.next;
    walk.next = 0;
    if (n <= 0 || n > watch.above || !walk.walked.Insert(n)) break;
    watch.also.insert(n);
    if (l.linkOffset < 0 || !records_.ReadRaw(target, n, rec) || !IsDeletedRecord(target, rec))
      break;
    walk.next = GetI32(rec + l.linkOffset);
  }
  return read;
}

NumberIndex::Watch NumberIndex::FreshWatch(RecordKind target, std::int32_t asked) const {
  ChainWalk walk;
  Watch watch = WatchAbove(target, asked, walk);
  while (walk.next != 0) WalkChain(target, watch, walk, kChainStepRecords);
  return watch;
}

bool NumberIndex::HoldsChainHead(RecordKind target) const {
  const RecordLayout& l = LayoutOf(target);
  const std::int32_t head =
      l.chainHeadField >= 0 ? records_.Blocks().Head().I32(l.chainHeadField) : 0;
  return head <= 0 || watches_[IndexOf(target)].Watches(head);
}

void NumberIndex::ForgetTarget(RecordKind target) {
  for (auto it = namingOf_.lower_bound({static_cast<int>(target), 0});
       it != namingOf_.end() && it->first.first == static_cast<int>(target);) {
    for (const Key& naming : it->second) {
      auto& targets = targetsOf_[naming];
      targets.erase(std::remove(targets.begin(), targets.end(), it->first), targets.end());
      if (targets.empty()) targetsOf_.erase(naming);
    }
    it = namingOf_.erase(it);
  }
}

void NumberIndex::AddNaming(const std::array<Watch, std::size(kEveryRecordKind)>& watches,
                            RecordKind kind, std::int32_t n, const std::uint8_t* bytes,
                            std::map<Key, std::set<Key>>& namingOf,
                            std::map<Key, std::vector<Key>>& targetsOf) {
  if (!bytes || IsDeletedRecord(kind, bytes)) return;
  for (const Link& link : NumberLinksOf(kind)) {
    const Watch& watch = watches[IndexOf(link.target)];
    const std::int32_t v = GetI32(bytes + link.offset);
    if (!watch.built || v == 0 || !watch.Watches(v)) continue;
    const Key naming{static_cast<int>(kind), n}, named{static_cast<int>(link.target), v};
    if (namingOf[named].insert(naming).second) targetsOf[naming].push_back(named);
  }
}

void NumberIndex::BuildWatch(RecordKind target, std::int32_t asked) {
  Watch& watch = watches_[IndexOf(target)];
  watch = FreshWatch(target, asked);
  // What was kept of this target goes; each naming record keeps the rest.
  ForgetTarget(target);
  // Only this target's watch: the others' lists are kept already.
  std::array<Watch, std::size(kEveryRecordKind)> only{};
  only[IndexOf(target)] = watch;
  BlockStore::ReadScope reading(records_.Blocks());
  for (const RecordKind kind : kEveryRecordKind) {
    const std::vector<Link>& links = NumberLinksOf(kind);
    if (std::none_of(links.begin(), links.end(),
                     [target](const Link& link) { return link.target == target; }))
      continue;
    records_.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* bytes) {
      AddNaming(only, kind, n, bytes, namingOf_, targetsOf_);
    });
  }
}

// ---- reading ahead -----------------------------------------------------------------

const std::vector<RecordKind>& NumberIndex::Passes() {
  static const std::vector<RecordKind> passes = [] {
    std::vector<RecordKind> kinds;
    for (const RecordKind kind : kEveryRecordKind)
      if (std::any_of(kLists.begin(), kLists.end(),
                      [kind](const ListField& f) { return f.kind == kind; }) ||
          !NumberLinksOf(kind).empty())
        kinds.push_back(kind);
    return kinds;
  }();
  return passes;
}

namespace {

// Records a step of a pass over the kind reads: whole blocks, about
// kAheadStepBytes.
std::int64_t PassStepRecords(RecordKind kind) {
  const RecordLayout& l = LayoutOf(kind);
  return std::max<std::int64_t>(1, kAheadStepBytes / (std::int64_t{l.size} * l.perBlock)) *
         l.perBlock;
}

// Whether a link of a kind the reading ahead walks names a record of target.
bool Linked(const std::vector<RecordKind>& passes, RecordKind target) {
  return std::any_of(passes.begin(), passes.end(), [target](RecordKind kind) {
    const std::vector<NumberIndex::Link>& links = NumberIndex::NumberLinksOf(kind);
    return std::any_of(links.begin(), links.end(),
                       [target](const NumberIndex::Link& link) { return link.target == target; });
  });
}

}  // namespace

std::int64_t NumberIndex::MostRecordsAStepReads() {
  std::int64_t most = kChainStepRecords;
  for (const RecordKind kind : Passes()) most = std::max(most, PassStepRecords(kind));
  return most;
}

bool NumberIndex::ReadWhole() const {
  if (std::any_of(built_.begin(), built_.end(), [](bool b) { return !b; })) return false;
  for (const RecordKind kind : Passes())
    for (const Link& link : NumberLinksOf(kind))
      if (!watches_[IndexOf(link.target)].built || !HoldsChainHead(link.target)) return false;
  return true;
}

void NumberIndex::BeginAhead() {
  ahead_ = Ahead{};
  ahead_.begun = true;
  for (std::size_t i = 0; i < kNamedLists; ++i) ahead_.lists[i] = !built_[i];
}

double NumberIndex::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool NumberIndex::Fits(std::int64_t records) {
  if (!slice_.on) return true;
  const double now = Now();
  slice_.stretch = now;
  if (slice_.first) {
    slice_.first = false;
    return true;
  }
  return now - slice_.start + static_cast<double>(records) * std::max(pace_, lastPace_) <
         slice_.budget;
}

void NumberIndex::Took(std::int64_t records) {
  if (!slice_.on || records <= 0) return;
  pace_ = std::max(pace_, (Now() - slice_.stretch) / static_cast<double>(records));
}

NumberIndex::Step NumberIndex::ReadAheadStep() {
  // First the watches not kept, or whose delete chain gained a head they do
  // not hold: each walks its delete chain, a step at a time.
  for (; ahead_.watched < std::size(kEveryRecordKind); ++ahead_.watched) {
    const RecordKind target = kEveryRecordKind[ahead_.watched];
    Watch& watch = ahead_.watches[IndexOf(target)];
    if (!ahead_.walking) {
      if ((watches_[IndexOf(target)].built && HoldsChainHead(target)) || !Linked(Passes(), target))
        continue;
      watch = WatchAbove(target, 0, ahead_.chain);
      ahead_.walking = true;
    }
    if (!Fits(kChainStepRecords)) return Step::kSliceOver;
    const int read = WalkChain(target, watch, ahead_.chain, kChainStepRecords);
    readAhead_ += static_cast<std::uint64_t>(read);
    Took(read);
    if (ahead_.chain.next == 0) {
      ahead_.walking = false;
      ++ahead_.watched;
    }
    return Step::kMore;
  }
  const std::vector<RecordKind>& passes = Passes();
  while (ahead_.kind < passes.size()) {
    const RecordKind kind = passes[ahead_.kind];
    std::vector<std::size_t> lists;
    for (std::size_t i = 0; i < kNamedLists; ++i)
      if (ahead_.lists[i] && kLists[i].kind == kind) lists.push_back(i);
    const std::vector<Link>& links = NumberLinksOf(kind);
    const bool naming = std::any_of(links.begin(), links.end(), [this](const Link& link) {
      return ahead_.watches[IndexOf(link.target)].built;
    });
    // An owner list is laid out where its pass begins, a chunk a step.
    for (const std::size_t i : lists)
      if (!ahead_.laidOut[i]) {
        if (!Fits(0)) return Step::kSliceOver;
        ahead_.laidOut[i] = ahead_.named[i].LayOut(DenseNumbers(ListAt(i)),
                                                   RecordsOf(records_, kind), kLayOutChunk);
        return Step::kMore;
      }
    if ((lists.empty() && !naming) || ahead_.next > records_.Highest(kind)) {
      ++ahead_.kind;
      ahead_.next = 1;
      continue;
    }
    const std::int64_t last =
        std::min<std::int64_t>(records_.Highest(kind), ahead_.next + PassStepRecords(kind) - 1);
    if (!Fits(last - ahead_.next + 1)) return Step::kSliceOver;
    const std::uint64_t before = readAhead_;
    BlockStore::ReadScope reading(records_.Blocks());
    records_.ForEachStored(
        kind,
        [&](std::int32_t n, const std::uint8_t* bytes) {
          ++readAhead_;
          for (const std::size_t i : lists) ahead_.named[i].Set(n, NumberIn(ListAt(i), bytes));
          if (naming) AddNaming(ahead_.watches, kind, n, bytes, ahead_.namingOf, ahead_.targetsOf);
        },
        ahead_.next, static_cast<std::int32_t>(last));
    ahead_.next = static_cast<std::int32_t>(last + 1);
    Took(static_cast<std::int64_t>(readAhead_ - before));
    return Step::kMore;
  }
  EndAhead();
  return Step::kDone;
}

void NumberIndex::EndAhead() {
  for (std::size_t i = 0; i < kNamedLists; ++i)
    if (ahead_.lists[i]) {
      named_[i] = std::move(ahead_.named[i]);
      built_[i] = true;
    }
  // The targets read here replace what was kept of them (a watch that lost
  // its chain's head); their lists join the others.
  for (std::size_t t = 0; t < watches_.size(); ++t)
    if (ahead_.watches[t].built) {
      if (watches_[t].built) ForgetTarget(kEveryRecordKind[t]);
      watches_[t] = std::move(ahead_.watches[t]);
    }
  for (auto& [named, naming] : ahead_.namingOf) namingOf_[named].insert(naming.begin(), naming.end());
  for (auto& [naming, targets] : ahead_.targetsOf) {
    std::vector<Key>& kept = targetsOf_[naming];
    kept.insert(kept.end(), targets.begin(), targets.end());
  }
  ahead_ = Ahead{};
  CheckStep();
}

bool NumberIndex::ReadAhead(std::int64_t budgetMicroseconds) {
  if (heldForBatch_) return false;
  if (!ahead_.begun) {
    if (ReadWhole()) return false;
    BeginAhead();
  }
  // A slice ends before the stretch that would take it past its budget at
  // the pace of this slice and the last.
  if (pace_ > 0) lastPace_ = pace_;
  pace_ = 0;
  slice_ = Slice{true, true, Now(), static_cast<double>(budgetMicroseconds), 0};
  Step step = Step::kMore;
  while (step == Step::kMore) step = ReadAheadStep();
  slice_.on = false;
  return step == Step::kSliceOver;
}

void NumberIndex::FinishAhead() {
  if (!ahead_.begun) return;
  while (ReadAheadStep() == Step::kMore) {
  }
}

void NumberIndex::HoldForBatch() {
  if (heldForBatch_) return;
  if (!ReadWhole()) {
    if (!ahead_.begun) BeginAhead();
    FinishAhead();
  }
  heldForBatch_ = true;
}

void NumberIndex::EndBatchHold() {
  if (!std::exchange(heldForBatch_, false)) return;
  Drop();
}

bool NumberIndex::ExtensionOfLiveIndividual(std::int32_t rin, const std::uint8_t* ext) const {
  std::uint8_t raw[IndividualRec::kSize];
  if (!records_.ReadRaw(RecordKind::Individual, rin, raw) || IsDeletedRecord(RecordKind::Individual, raw))
    return false;
  IndividualRec person;
  person.Decode(raw);
  IndividualExtRec extension;
  extension.Decode(ext);
  return records_.ExtensionIsOwn(rin, RecordStore::ExtensionStampOf(person), extension);
}

std::vector<std::pair<RecordKind, std::int32_t>> NumberIndex::LinksNaming(RecordKind kind,
                                                                          std::int32_t r) {
  CheckStep();
  std::vector<std::pair<RecordKind, std::int32_t>> naming;
  if (r <= 0) return naming;
  FinishAhead();
  const Watch& watch = watches_[IndexOf(kind)];
  if (!watch.built || !watch.Watches(r)) {
    if (heldForBatch_) return naming;
    BuildWatch(kind, r);
  }
  const auto at = namingOf_.find({static_cast<int>(kind), r});
  if (at == namingOf_.end()) return naming;
  // Each as a scan would find it: a live record up to its kind's highest
  // whose link still names r.
  std::uint8_t bytes[kBlockSize];
  for (const auto& [k, n] : at->second) {
    const auto namingKind = static_cast<RecordKind>(k);
    if (n < 1 || n > records_.Highest(namingKind) || !records_.ReadRaw(namingKind, n, bytes) ||
        IsDeletedRecord(namingKind, bytes) ||
        (namingKind == RecordKind::IndividualExt && !ExtensionOfLiveIndividual(n, bytes)) ||
        (namingKind == RecordKind::SourceExt && records_.IsLive(RecordKind::Source, n) != 1))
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
  if (heldForBatch_) return;
  // A reading part way may have passed r already: it starts again.
  if (ahead_.begun) ahead_ = Ahead{};
  for (std::size_t i = 0; i < kNamedLists; ++i)
    if (built_[i] && kLists[i].kind == kind) named_[i].Set(r, NumberIn(ListAt(i), bytes));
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
  // A check reads the file for itself, not for a change.
  const RecordStore::UncountedWalks uncounted(records_);
  // Records past their kind's highest are no records to a scan: a new one
  // is written before its number is counted.
  for (std::size_t i = 0; i < kNamedLists; ++i) {
    if (!built_[i]) continue;
    const RecordKind kind = kLists[i].kind;
    const NamedBy& kept = named_[i];
    const std::string field =
        std::string(LayoutOf(kind).name) + " at " + std::to_string(kLists[i].offset);
    std::string found;
    records_.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* bytes) {
      const std::int32_t named = NumberIn(ListAt(i), bytes);
      if (!found.empty() || kept.Of(n) == named) return;
      found = field + ": " + std::to_string(n) + " names " + std::to_string(named) + ", kept as " +
              std::to_string(kept.Of(n));
    });
    if (!found.empty()) return differs(found);
    // Every kept list leads to the records that name its number.
    for (std::int32_t n = 1; n <= records_.Highest(kind); ++n) {
      const std::int32_t named = kept.Of(n);
      if (named == 0) continue;
      const std::vector<std::int32_t> listed = kept.Naming(named);
      if (std::find(listed.begin(), listed.end(), n) == listed.end())
        return differs(field + ": " + std::to_string(n) + " is not listed under " +
                       std::to_string(named));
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
  // Held for a batch, it keeps the family as the batch found it.
  if (heldForBatch_ || !CheckedEachStep()) return;
  std::string difference;
  if (SameAsFresh(&difference)) return;
  std::fprintf(stderr, "number index differs from the file: %s\n", difference.c_str());
  std::abort();
}
