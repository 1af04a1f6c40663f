// The multimedia chains that individuals, marriages, sources and citations
// own: the head an owner holds, the first item of a chain and the delete of
// a whole chain.
#include "OwnerChains.h"

#include "BlockStore.h"
#include "ChainDamage.h"
#include "DbCodes.h"
#include "NumberIndex.h"
#include "PictureLinkJudge.h"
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

constexpr int kPictureOwnerTypes[] = {db::kIndividual, db::kMarriage, db::kSource, db::kCitation};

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

RecordKind OwnerChains::OwnerRecordOf(int type) {
  switch (type) {
    case db::kIndividual:
      return RecordKind::Individual;
    case db::kMarriage:
      return RecordKind::Marriage;
    case db::kSource:
      return RecordKind::Source;
    default:
      return RecordKind::Citation;
  }
}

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

void OwnerChains::HeadWalkedItems(std::int32_t head, std::vector<std::int32_t>& items) {
  // The item the head names, and an older writer's items after it, which
  // name no owner.
  MultimediaRec rec;
  WalkedNumbers walked;
  for (std::int32_t x = head; x > 0 && walked.Insert(x) && records_.Read(x, rec); x = rec.next) {
    items.push_back(x);
    if (rec.owner != 0) break;
  }
}

std::vector<std::int32_t> OwnerChains::PlacedPictures(std::int32_t owner, int type,
                                                      std::int32_t head, bool& every,
                                                      std::vector<std::int32_t>& unplaced) {
  BlockStore::ReadScope reading(records_.Blocks());
  const auto kind = static_cast<std::uint8_t>(type);
  const auto placed = [&](const PictureLinkJudge& judge) {
    every = judge.PlacesEvery(owner, kind, head, &unplaced);
    return judge.ChainOf(owner, kind, head).items;
  };
  if (!numbers_) return placed(PictureLinkJudge(records_));
  std::vector<std::int32_t> items =
      numbers_->RecordsNaming(NumberIndex::Named::PictureOwner, owner);
  HeadWalkedItems(head, items);
  return placed(PictureLinkJudge(records_, items));
}

bool OwnerChains::PicturesPlaced(std::int32_t owner, int type, std::int32_t head,
                                 std::vector<std::int32_t>& placed) {
  bool every = false;
  std::vector<std::int32_t> unplaced;
  placed = PlacedPictures(owner, type, head, every, unplaced);
  if (!every) placed.clear();
  return every;
}

bool OwnerChains::MultimediaPlaced(std::int32_t owner, int type, std::int32_t head,
                                   std::vector<std::int32_t>* placed) {
  if (placed) placed->clear();
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  bool every = false;
  std::vector<std::int32_t> unplaced;
  std::vector<std::int32_t> chain = PlacedPictures(owner, type, head, every, unplaced);
  if (every) {
    if (placed) *placed = std::move(chain);
    return true;
  }
  // The owner's head record, the items the chain in doubt holds and those
  // it leaves out.
  std::vector<std::pair<RecordKind, std::int32_t>> named{{HeadRecordOf(type), owner}};
  for (const std::int32_t x : chain) named.push_back({RecordKind::Multimedia, x});
  for (const std::int32_t x : unplaced) named.push_back({RecordKind::Multimedia, x});
  if (named.size() == 1 && head > 0) named.push_back({RecordKind::Multimedia, head});
  return RefuseDamagedRecords(records_, named);
}

int OwnerChains::FreeMultimedia(std::int32_t owner, int type, std::int32_t head) {
  if (!records_.Blocks().JudgesEmptyHeads())
    return head > 0 ? DeleteMultimediaChainOf(head, owner, type) : 1;
  bool every = false;
  std::vector<std::int32_t> unplaced;
  for (const std::int32_t x : PlacedPictures(owner, type, head, every, unplaced))
    if (!deletes_.DeleteMultimedia(x)) return 0;
  return 1;
}

int OwnerChains::UnlinkMultimedia(std::int32_t item) {
  MultimediaRec rec;
  if (records_.IsLive(RecordKind::Multimedia, item) != 1 || !records_.Read(item, rec)) return 1;
  if ((rec.owner != 0 || rec.value28 != 0) && records_.Blocks().JudgesEmptyHeads())
    return UnlinkPlaced(item, rec);
  // In a batch, and for an older writer's item, which names no owner and no
  // owner kind: a neighbour of the same owner whose link names the item gets
  // the item's other neighbour in its place.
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

int OwnerChains::UnlinkPlaced(std::int32_t item, const MultimediaRec& rec) {
  // The chains that may hold the item: of its owner number and owner kind,
  // any chain of that number that takes it in (its owner kind alone
  // damaged), and the chains of the neighbours that link to it both ways
  // (its owner number damaged).
  std::vector<std::pair<std::int32_t, int>> concerned{{rec.owner, rec.value28}};
  const auto neighbour = [&](std::int32_t n, std::int32_t MultimediaRec::*back) {
    MultimediaRec other;
    if (n > 0 && n != item && records_.IsLive(RecordKind::Multimedia, n) == 1 &&
        records_.Read(n, other) && other.*back == item && other.owner > 0)
      concerned.push_back({other.owner, other.value28});
  };
  neighbour(rec.previous, &MultimediaRec::next);
  neighbour(rec.next, &MultimediaRec::previous);
  std::vector<std::int32_t> numbers;
  for (const auto& [number, type] : concerned)
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
  struct Holder {
    std::int32_t owner = 0;
    int type = 0;
    std::int32_t head = 0;
    std::vector<std::int32_t> chain;
  } holder;
  int holders = 0;
  std::vector<std::pair<RecordKind, std::int32_t>> named{{RecordKind::Multimedia, item}};
  {
    BlockStore::ReadScope reading(records_.Blocks());
    std::vector<std::int32_t> items{item, rec.previous, rec.next};
    std::vector<std::int32_t> heads;
    for (const std::int32_t number : numbers)
      for (const int type : kPictureOwnerTypes) {
        heads.push_back(GetMultimediaHead(number, type));
        if (numbers_) HeadWalkedItems(heads.back(), items);
      }
    if (numbers_)
      for (const std::int32_t number : numbers) {
        if (number <= 0) continue;
        const std::vector<std::int32_t> naming =
            numbers_->RecordsNaming(NumberIndex::Named::PictureOwner, number);
        items.insert(items.end(), naming.begin(), naming.end());
      }
    const PictureLinkJudge judge =
        numbers_ ? PictureLinkJudge(records_, items) : PictureLinkJudge(records_);
    auto head = heads.begin();
    for (const std::int32_t number : numbers)
      for (const int type : kPictureOwnerTypes) {
        const std::int32_t read = *head++;
        const auto kind = static_cast<std::uint8_t>(type);
        std::vector<std::int32_t> chain = judge.ChainOf(number, kind, read).items;
        const bool holds = std::find(chain.begin(), chain.end(), item) != chain.end();
        if (!holds && std::find(concerned.begin(), concerned.end(), std::pair{number, type}) ==
                          concerned.end())
          continue;
        std::vector<std::int32_t> unplaced;
        if (!judge.PlacesEvery(number, kind, read, &unplaced)) {
          named.push_back({HeadRecordOf(type), number});
          for (const std::int32_t x : unplaced) named.push_back({RecordKind::Multimedia, x});
        }
        if (holds) {
          ++holders;
          holder = {number, type, read, std::move(chain)};
        }
      }
  }
  // Taken out only where one chain holds it and every chain it touches is
  // placed whole: else its neighbours' links could not be told.
  if (named.size() > 1 || holders != 1) {
    RefuseDamagedRecords(records_, named);
    return 0;
  }
  std::vector<std::int32_t> left;
  for (const std::int32_t x : holder.chain)
    if (x != item) left.push_back(x);
  // The chain left is linked as placed: only links that differ are written.
  for (std::size_t i = 0; i < left.size(); ++i) {
    MultimediaRec m;
    if (!records_.Read(left[i], m)) return 0;
    const std::int32_t previous = i > 0 ? left[i - 1] : 0;
    const std::int32_t next = i + 1 < left.size() ? left[i + 1] : 0;
    if (m.previous == previous && m.next == next) continue;
    m.previous = previous;
    m.next = next;
    if (!records_.Write(left[i], m)) return 0;
  }
  const std::int32_t first = left.empty() ? 0 : left.front();
  if (holder.head == first || records_.IsLive(OwnerRecordOf(holder.type), holder.owner) != 1)
    return 1;
  return SetMultimediaHead(holder.owner, holder.type, first) >= 0 ? 1 : 0;
}

std::int32_t OwnerChains::GetMultimediaHead(std::int32_t owner, int type) {
  return WithMultimediaHead(records_, owner, type, false,
                            [](auto&, std::int32_t& field) -> std::int32_t { return field; });
}

std::int32_t OwnerChains::SetMultimediaHead(std::int32_t owner, int type, std::int32_t head) {
  return WithMultimediaHead(records_, owner, type, true,
                            [&](auto& rec, std::int32_t& field) -> std::int32_t {
                              // A field below 0 named no item.
                              const std::int32_t old = std::max(field, 0);
                              if (field == head) return old;
                              field = head;
                              return records_.Write(owner, rec) ? old : -1;
                            });
}

std::vector<std::int32_t> OwnerChains::MultimediaChain(std::int32_t owner, int type) {
  std::vector<std::int32_t> chain;
  const std::int32_t head = GetMultimediaHead(owner, type);
  // Where the witnesses place every item of the owner, a damaged link they
  // outvote (a head below 0 among them) neither hides an item nor stops a
  // change.
  if (JudgesByNumbers()) {
    bool every = false;
    std::vector<std::int32_t> unplaced;
    chain = PlacedPictures(owner, type, head, every, unplaced);
    if (every) return chain;
    chain.clear();
  }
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
