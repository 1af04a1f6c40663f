#include "OwnedChainJudge.h"

#include <algorithm>
#include <unordered_set>

#include "DbCodes.h"
#include "RecordDescriptions.h"
#include "PlaceClaims.h"
#include "RecordStore.h"

using namespace orv;

namespace {

// Where the kind keeps its next, back and owner links (and owner letter).
struct MemberFields {
  int next, previous, owner, letter;
};

MemberFields FieldsOf(RecordKind kind) {
  return kind == RecordKind::Citation ? MemberFields{115, 119, 123, -1} : MemberFields{0, 4, 8, 12};
}

}  // namespace

OwnedChainJudge::OwnedChainJudge(RecordStore& records, RecordKind kind) : kind_(kind) {
  const MemberFields fields = FieldsOf(kind);
  const std::int32_t highest = std::max(records.Highest(kind), 0);
  links_.resize(static_cast<std::size_t>(highest) + 1);
  namedByNext_.assign(links_.size(), 0);
  records.ForEachStored(kind, [&](std::int32_t m, const std::uint8_t* bytes) {
    if (!bytes || m <= 0 || m > highest) return;
    links_[static_cast<std::size_t>(m)] = {
        GetI32(bytes + fields.next), GetI32(bytes + fields.previous),
        GetI32(bytes + fields.owner),
        fields.letter >= 0 ? bytes[fields.letter] : std::uint8_t{0}, false};
  });
  for (std::int32_t m = 1; m <= highest; ++m)
    links_[static_cast<std::size_t>(m)].live = records.IsLive(kind, m) == 1;

  // The head fields of every record that can head a chain of the kind.
  const auto addHead = [&](std::int32_t first, std::int32_t record, std::uint8_t letter) {
    if (first > 0) heads_[first].emplace_back(record, letter);
  };
  if (kind == RecordKind::Citation) {
    for (const RecordKind owner : {RecordKind::Individual, RecordKind::Marriage,
                                   RecordKind::FamilyLink, RecordKind::UserEvent}) {
      const auto& heads = CitationHeadsOf(owner);
      records.ForEachStored(owner, [&](std::int32_t r, const std::uint8_t* bytes) {
        if (!bytes || records.IsLive(owner, r) != 1) return;
        for (const CitationHead& head : heads)
          addHead(GetI32(bytes + head.offset), r, static_cast<std::uint8_t>(head.letter));
      });
    }
  } else {
    records.ForEachStored(RecordKind::IndividualExt, [&](std::int32_t r, const std::uint8_t* bytes) {
      if (bytes && records.IsLive(RecordKind::Individual, r) == 1)
        addHead(GetI32(bytes + 4), r, static_cast<std::uint8_t>(db::kOwnerIndividual));
    });
    records.ForEachStored(RecordKind::Marriage, [&](std::int32_t r, const std::uint8_t* bytes) {
      if (bytes && records.IsLive(RecordKind::Marriage, r) == 1)
        addHead(GetI32(bytes + 85), r, static_cast<std::uint8_t>(db::kOwnerMarriage));
    });
  }

  const auto sameOwner = [](const Links& a, const Links& b) {
    return a.owner == b.owner && a.letter == b.letter;
  };
  for (std::int32_t m = 1; m <= highest; ++m) {
    const Links& member = links_[static_cast<std::size_t>(m)];
    const std::int32_t next = member.next;
    if (!member.live || member.owner <= 0 || next <= 0 || next > highest || next == m ||
        !At(next).live || !sameOwner(At(next), member))
      continue;
    std::int32_t& named = namedByNext_[static_cast<std::size_t>(next)];
    named = named == 0 ? m : -1;
  }
  for (std::int32_t m = 1; m <= highest; ++m) {
    const Links& member = links_[static_cast<std::size_t>(m)];
    if (member.live && member.previous >= 0 && member.owner > 0 && !BackLinkOutvoted(m))
      after_.emplace_back(member.previous, member.owner, member.letter, m);
  }
  KeepOneClaimPerPlace(after_);
}

bool OwnedChainJudge::BackLinkOutvoted(std::int32_t m) const {
  const Links& member = At(m);
  if (!member.live || member.previous <= 0) return false;
  if (member.previous == m) return true;  // nothing comes before itself
  const Links& before = At(member.previous);
  const bool confirmed = before.live && before.next == m && before.owner == member.owner &&
                         before.letter == member.letter;
  if (confirmed) return false;
  // A chain's first member, as a head field of its owner names it.
  if (HeadedBy(m, member.owner, member.letter)) return true;
  const std::int32_t named = namedByNext_[static_cast<std::size_t>(m)];
  return named != 0 && named != member.previous;
}

std::int32_t OwnedChainJudge::FollowerByBackLink(std::int32_t b, std::int32_t owner,
                                                 std::uint8_t letter) const {
  const auto at =
      std::lower_bound(after_.begin(), after_.end(), std::make_tuple(b, owner, letter, 0));
  return at != after_.end() && std::get<0>(*at) == b && std::get<1>(*at) == owner &&
                 std::get<2>(*at) == letter
             ? std::get<3>(*at)
             : -1;
}

int OwnedChainJudge::HeadLinks(std::int32_t m) const {
  const auto found = heads_.find(m);
  return found != heads_.end() ? static_cast<int>(found->second.size()) : 0;
}

bool OwnedChainJudge::HeadedBy(std::int32_t m, std::int32_t owner, std::uint8_t letter) const {
  const auto found = heads_.find(m);
  if (found == heads_.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](const auto& head) {
    return head.first == owner && (kind_ == RecordKind::Citation || letter == 0 ||
                                   head.second == letter);
  });
}

bool OwnedChainJudge::Loops(std::int32_t first) const {
  std::unordered_set<std::int32_t> passed;
  for (std::int32_t m = first; m > 0 && At(m).live;) {
    if (!passed.insert(m).second) return true;
    m = At(m).next;
  }
  return false;
}
