#include "PictureLinkJudge.h"

#include <algorithm>

#include "FileLayout.h"
#include "RecordStore.h"
#include "Records.h"

using namespace orv;

PictureLinkJudge::PictureLinkJudge(RecordStore& records) {
  const std::int32_t highest = std::max(records.Highest(RecordKind::Multimedia), 0);
  items_.resize(static_cast<std::size_t>(highest) + 1);
  records.ForEachStored(RecordKind::Multimedia, [&](std::int32_t x, const std::uint8_t* bytes) {
    if (!bytes || x <= 0 || x > highest) return;
    items_[static_cast<std::size_t>(x)] = {
        GetI32(bytes), GetI32(bytes + 4), GetI32(bytes + 8), bytes[28],
        !IsDeletedRecord(RecordKind::Multimedia, bytes) &&
            !records.TakenAsDeleted(RecordKind::Multimedia, x)};
  });
  for (std::int32_t x = 1; x <= highest; ++x)
    for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, true);
}

const PictureLinkJudge::Item& PictureLinkJudge::At(std::int32_t x) const {
  static const Item kNone;
  return x > 0 && static_cast<std::size_t>(x) < items_.size() ? items_[static_cast<std::size_t>(x)]
                                                               : kNone;
}

bool PictureLinkJudge::SameOwner(std::int32_t a, std::int32_t b) const {
  const Item &x = At(a), &y = At(b);
  return x.live && y.live && x.owner == y.owner && x.ownerKind == y.ownerKind;
}

void PictureLinkJudge::Name(std::int32_t x, Link link, bool add) {
  const Item& item = At(x);
  const std::int32_t to = item.*FieldOf(link);
  if (!item.live || to <= 0 || to == x) return;
  auto& named = namedBy_[link == Link::kNext ? 0 : 1];
  const Key key{item.owner, item.ownerKind, to};
  if (add) {
    named.emplace(key, x);
    return;
  }
  const auto [from, end] = named.equal_range(key);
  for (auto at = from; at != end; ++at)
    if (at->second == x) {
      named.erase(at);
      return;
    }
}

std::int32_t PictureLinkJudge::NamedByBackLink(std::int32_t x, Link link) const {
  const Item& item = At(x);
  if (!item.live) return 0;
  const auto& backs = namedBy_[link == Link::kNext ? 1 : 0];
  const Key key{item.owner, item.ownerKind, x};
  const auto at = backs.lower_bound(key);
  return at == backs.end() || at->first != key ? 0 : at->second;
}

bool PictureLinkJudge::Loops(std::int32_t x, std::int32_t to, Link link) const {
  if (to == x) return true;
  if (!At(x).live) return false;
  std::vector<bool> walked(items_.size(), false);
  for (std::int32_t at = to; at > 0 && static_cast<std::size_t>(at) < items_.size() &&
                             !walked[static_cast<std::size_t>(at)];) {
    walked[static_cast<std::size_t>(at)] = true;
    if (!SameOwner(at, x)) return false;
    at = At(at).*FieldOf(link);
    if (at == x) return true;
  }
  return false;
}

std::int32_t PictureLinkJudge::MutualNext(std::int32_t x) const {
  const Item& item = At(x);
  const std::int32_t after = item.live ? item.next : 0;
  return after != x && At(after).live && At(after).previous == x &&
                 At(after).ownerKind == item.ownerKind
             ? after
             : 0;
}

void PictureLinkJudge::Wrote(std::int32_t x, Link link, std::int32_t value) {
  if (x <= 0 || static_cast<std::size_t>(x) >= items_.size()) return;
  Name(x, link, false);
  items_[static_cast<std::size_t>(x)].*FieldOf(link) = value;
  Name(x, link, true);
}

void PictureLinkJudge::WroteOwner(std::int32_t x, std::int32_t owner) {
  if (x <= 0 || static_cast<std::size_t>(x) >= items_.size()) return;
  for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, false);
  items_[static_cast<std::size_t>(x)].owner = owner;
  for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, true);
}
