// The multimedia chains that individuals, marriages, sources and citations
// own: the head an owner holds, the first item of a chain and the delete of
// a whole chain.
#include "OwnerChains.h"

#include "BlockStore.h"
#include "ChainDamage.h"
#include "DbCodes.h"
#include "NumberIndex.h"
#include "RecordDeletes.h"
#include "RecordStore.h"
#include "WalkedNumbers.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace orv;

namespace {

// Reads the record that holds the multimedia chain head of an owner of type
// kIndividual, kMarriage, kSource or kCitation and hands it to use with that
// field; -1 for another type or when the record cannot be read. Only for a
// change (forChange) is an extension's missing block made: a read writes
// nothing, and an owner whose extension is not there yet has no chain.
template <class Use>
std::int32_t WithMultimediaHead(RecordStore& records, std::int32_t owner, int type, bool forChange,
                                Use use) {
  const auto noExtension = [&](RecordKind base) {
    return !forChange && owner >= 1 && owner <= records.Highest(base) ? 0 : -1;
  };
  switch (type) {
    case db::kIndividual: {
      IndividualExtRec ext;
      if (!records.ReadIndividualExt(owner, ext, forChange))
        return noExtension(RecordKind::Individual);
      return use(ext, ext.firstMultimediaLink);
    }
    case db::kMarriage: {
      MarriageRec m;
      if (!records.Read(owner, m)) return -1;
      return use(m, m.firstMultimedia);
    }
    case db::kSource: {
      SourceExtRec ext;
      if (!records.ReadSourceExt(owner, ext, forChange)) return noExtension(RecordKind::Source);
      return use(ext, ext.multimedia);
    }
    case db::kCitation: {
      CitationRec c;
      if (!records.Read(owner, c)) return -1;
      return use(c, c.multimedia);
    }
    default:
      return -1;
  }
}

// The record that holds the head of an owner's chain, and the owner's name
// in a box.
RecordKind HeadRecordOf(int type) {
  switch (type) {
    case db::kIndividual:
      return RecordKind::IndividualExt;
    case db::kMarriage:
      return RecordKind::Marriage;
    case db::kSource:
      return RecordKind::SourceExt;
    default:
      return RecordKind::Citation;
  }
}

// The owner's head record, then each live item that names owner and its
// type (those the number index names, else every item) and is not among
// reached.
std::vector<std::pair<RecordKind, std::int32_t>> ItemsLeftOut(
    RecordStore& records, NumberIndex* numbers, std::int32_t owner, int type,
    const std::vector<std::int32_t>& reached) {
  std::vector<std::pair<RecordKind, std::int32_t>> named{{HeadRecordOf(type), owner}};
  std::vector<std::int32_t> candidates;
  if (numbers) candidates = numbers->RecordsNaming(NumberIndex::Named::PictureOwner, owner);
  BlockStore::ReadScope reading(records.Blocks());
  // An item's owner is at 0, its owner's type at 28.
  const auto leftOut = [&](std::int32_t item, const std::uint8_t* rec) {
    if (rec && !IsDeletedRecord(RecordKind::Multimedia, rec) && GetI32(rec) == owner &&
        rec[28] == static_cast<std::uint8_t>(type) &&
        std::find(reached.begin(), reached.end(), item) == reached.end())
      named.push_back({RecordKind::Multimedia, item});
  };
  records.ForEachListedOrStored(RecordKind::Multimedia, numbers ? &candidates : nullptr, leftOut);
  return named;
}
const char* OwnerWords(int type) {
  switch (type) {
    case db::kIndividual:
      return "The multimedia items of individual";
    case db::kMarriage:
      return "The multimedia items of marriage";
    case db::kSource:
      return "The multimedia items of source";
    default:
      return "The multimedia items of citation";
  }
}

}  // namespace

std::int32_t OwnerChains::FirstMultimediaItem(std::int32_t item) {
  if (item <= 0) return 0;
  // A chain cannot hold more items than the file has; more steps mean a loop.
  const std::int32_t highest = records_.Highest(RecordKind::Multimedia);
  std::int32_t current = item;
  for (std::int32_t steps = 0; steps <= highest; ++steps) {
    MultimediaRec rec;
    if (records_.IsLive(RecordKind::Multimedia, current) != 1 || !records_.Read(current, rec))
      return 0;
    if (rec.previous <= 0) return current;
    current = rec.previous;
  }
  return 0;
}

template <class Visit>
std::int32_t OwnerChains::WalkMultimediaChain(std::int32_t item, std::int32_t owner, int ownerType,
                                              Visit visit) {
  if (item <= 0) return 0;
  std::int32_t current = FirstMultimediaItem(item);
  if (current == 0) return item;
  WalkedNumbers seen;
  for (;;) {
    MultimediaRec rec;
    if (!seen.Insert(current) || records_.IsLive(RecordKind::Multimedia, current) != 1 ||
        !records_.Read(current, rec))
      return current;
    // A damaged link into another owner's chain must not delete that chain.
    if (owner > 0 && rec.owner != 0 && rec.owner != owner) return current;
    if (ownerType > 0 && rec.value28 != 0 && rec.value28 != ownerType) return current;
    const std::int32_t next = rec.next;
    if (!visit(current)) return -1;
    if (next <= 0) return 0;
    current = next;
  }
}

int OwnerChains::DeleteMultimediaChainOf(std::int32_t item, std::int32_t owner, int ownerType) {
  return WalkMultimediaChain(item, owner, ownerType, [this](std::int32_t current) {
           return deletes_.DeleteMultimedia(current) != 0;
         }) == 0
             ? 1
             : 0;
}

std::int32_t OwnerChains::MultimediaChainStop(std::int32_t item, std::int32_t owner,
                                              int ownerType) {
  BlockStore::ReadScope reading(records_.Blocks());
  return WalkMultimediaChain(item, owner, ownerType, [](std::int32_t) { return true; });
}

bool OwnerChains::MultimediaFreedWhole(std::int32_t item, std::int32_t owner, int ownerType) {
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  std::vector<std::int32_t> freed;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    (void)WalkMultimediaChain(item, owner, ownerType, [&](std::int32_t x) {
      freed.push_back(x);
      return true;
    });
  }
  const auto named = ItemsLeftOut(records_, numbers_, owner, ownerType, freed);
  return named.size() == 1 || RefuseDamagedRecords(records_, named);
}

int OwnerChains::UnlinkMultimedia(std::int32_t item) {
  MultimediaRec rec;
  if (records_.IsLive(RecordKind::Multimedia, item) != 1 || !records_.Read(item, rec)) return 1;
  // A neighbour of the same owner whose link names the item gets the
  // item's other neighbour in its place.
  const auto relink = [&](std::int32_t neighbour, std::int32_t MultimediaRec::*link,
                          std::int32_t other) -> int {
    MultimediaRec n;
    if (neighbour <= 0 || neighbour == item ||
        records_.IsLive(RecordKind::Multimedia, neighbour) != 1 || !records_.Read(neighbour, n) ||
        n.owner != rec.owner || n.value28 != rec.value28 || n.*link != item)
      return 0;
    n.*link = other;
    return records_.Write(neighbour, n) ? 1 : -1;
  };
  const int before = relink(rec.previous, &MultimediaRec::next, rec.next);
  const int after = relink(rec.next, &MultimediaRec::previous, rec.previous);
  if (before < 0 || after < 0) return 0;
  if (rec.owner <= 0 || GetMultimediaHead(rec.owner, rec.value28) != item) return 1;
  const std::int32_t head = before > 0 ? FirstMultimediaItem(rec.previous)
                            : after > 0 ? rec.next
                                        : 0;
  return SetMultimediaHead(rec.owner, rec.value28, head) >= 0 ? 1 : 0;
}

std::int32_t OwnerChains::GetMultimediaHead(std::int32_t owner, int type) {
  return WithMultimediaHead(records_, owner, type, false,
                            [](auto&, std::int32_t& field) -> std::int32_t { return field; });
}

std::int32_t OwnerChains::SetMultimediaHead(std::int32_t owner, int type, std::int32_t head) {
  return WithMultimediaHead(records_, owner, type, true,
                            [&](auto& rec, std::int32_t& field) -> std::int32_t {
                              const std::int32_t old = field;
                              if (old == head) return old;
                              field = head;
                              return records_.Write(owner, rec) ? old : -1;
                            });
}

std::vector<std::int32_t> OwnerChains::MultimediaChain(std::int32_t owner, int type) {
  std::vector<std::int32_t> chain;
  const std::int32_t head = GetMultimediaHead(owner, type);
  if (head <= 0) return chain;
  const auto damaged = [&](const std::vector<std::int32_t>& walked, std::int32_t at) {
    TellDamagedChain(records_, "Damaged multimedia items of a record",
                     DamagedChainText(OwnerWords(type), owner, "multimedia item", at),
                     HeadRecordOf(type), owner, RecordKind::Multimedia, walked, at);
  };
  // 1 for a live item of the owner, 0 for one the file does not hold, -1
  // for one that names another owner or reads deleted (a delete takes an
  // item off its chain in the same edit).
  const auto own = [&](std::int32_t item, MultimediaRec& rec) {
    const int live = records_.IsLive(RecordKind::Multimedia, item);
    if (live == -1) return -1;
    if (live != 1 || !records_.Read(item, rec)) return 0;
    return rec.owner == owner && rec.value28 == type ? 1 : -1;
  };
  // The owner's field may name any item of its chain: the first is found
  // through the previous links of the owner's items.
  std::vector<std::int32_t> back;
  WalkedNumbers before;
  MultimediaRec rec;
  for (std::int32_t item = head;;) {
    const int found = before.Insert(item) ? own(item, rec) : -1;
    if (found < 0) damaged(back, item);
    if (found <= 0) break;
    back.push_back(item);
    if (rec.previous <= 0) break;
    item = rec.previous;
  }
  if (back.empty()) return chain;
  WalkedNumbers seen;
  for (std::int32_t item = back.back(); item > 0; item = rec.next) {
    const int found = seen.Insert(item) ? own(item, rec) : -1;
    if (found < 0) damaged(chain, item);
    if (found <= 0) break;
    chain.push_back(item);
  }
  return chain;
}

bool OwnerChains::MultimediaWitnessed(std::int32_t owner, int type) {
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  const std::vector<std::int32_t> chain = MultimediaChain(owner, type);
  // A head that names an item after the chain's first (one whose previous
  // link leads to another item of the owner) is damaged: a list read from
  // the head on would leave out the items before it, and a save over it
  // would lose them. Check/Repair puts the head back on the first item.
  if (const std::int32_t head = GetMultimediaHead(owner, type);
      head > 0 && !chain.empty() && chain.front() != head)
    return RefuseDamagedRecords(records_,
                                {{HeadRecordOf(type), owner}, {RecordKind::Multimedia, head}});
  const auto named = ItemsLeftOut(records_, numbers_, owner, type, chain);
  return named.size() == 1 || RefuseWitnessedEmptyHead(records_, named);
}
