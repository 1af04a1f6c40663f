/*
 * Puts the members of citation and user event chains in order from links that partly repeat each
 * other, so that one bad link need not lose a chain. Both constructors fill a table of members and
 * a list of head fields, then call SortHeads and Weigh, in that order. Weigh notes which member
 * each next link names, then keeps the back links that pass BackLinkOutvoted as a sorted list of
 * claims. ChainFrom walks a chain by weighing next links against those claims, and ChainsSound
 * does so for the heads of one owner. The queries are const and work from these tables alone.
 */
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

// Byte offsets within the stored record. A letter of -1 marks a kind without an owner letter;
// LinksOf then stores 0, so comparing letters never separates two citations.
MemberFields FieldsOf(RecordKind kind) {
  return kind == RecordKind::Citation ? MemberFields{115, 119, 123, -1} : MemberFields{0, 4, 8, 12};
}

OwnedChainJudge::Links LinksOf(const MemberFields& fields, const std::uint8_t* bytes, bool live) {
  return {GetI32(bytes + fields.next), GetI32(bytes + fields.previous),
          GetI32(bytes + fields.owner),
          fields.letter >= 0 ? bytes[fields.letter] : std::uint8_t{0}, live};
}

}  // namespace

OwnedChainJudge::OwnedChainJudge(RecordStore& records, RecordKind kind) : kind_(kind) {
  const MemberFields fields = FieldsOf(kind);
  highest_ = std::max(records.Highest(kind), 0);
  const std::int32_t highest = highest_;
  // One entry more than the highest number, so a record number is its own index. Entry 0 and
  // numbers the store passes over keep the default Links, which is not live.
  links_.resize(static_cast<std::size_t>(highest) + 1);
  records.ForEachStored(kind, [&](std::int32_t m, const std::uint8_t* bytes) {
    if (!bytes || m <= 0 || m > highest) return;
    links_[static_cast<std::size_t>(m)] = LinksOf(fields, bytes, false);
  });
  // The copy above leaves live false for each member. Only an answer of exactly 1 from IsLive
  // makes a member count as a witness.
  for (std::int32_t m = 1; m <= highest; ++m)
    links_[static_cast<std::size_t>(m)].live = records.IsLive(kind, m) == 1;

  // The head fields of every record that can head a chain of the kind.
  const auto addHead = [&](std::int32_t first, std::int32_t record, std::uint8_t letter) {
    // A head of 0 or less names no member, so an empty chain leaves no entry in heads_.
    if (first > 0) heads_.push_back({first, record, letter});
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
    // The head lies in the extension record, but whether it counts is decided by the individual of
    // the same number.
    records.ForEachStored(RecordKind::IndividualExt, [&](std::int32_t r, const std::uint8_t* bytes) {
      if (bytes && records.IsLive(RecordKind::Individual, r) == 1)
        addHead(GetI32(bytes + 4), r, static_cast<std::uint8_t>(db::kOwnerIndividual));
    });
    records.ForEachStored(RecordKind::Marriage, [&](std::int32_t r, const std::uint8_t* bytes) {
      if (bytes && records.IsLive(RecordKind::Marriage, r) == 1)
        addHead(GetI32(bytes + 85), r, static_cast<std::uint8_t>(db::kOwnerMarriage));
    });
  }
  // The heads must be sorted before Weigh, which reaches the binary search in HeadsNaming through
  // BackLinkOutvoted and HeadedBy.
  SortHeads();
  Weigh();
}

OwnedChainJudge::OwnedChainJudge(RecordStore& records, RecordKind kind, std::int32_t owner,
                                 std::span<const std::int32_t> members)
    : kind_(kind), partial_(true) {
  const MemberFields fields = FieldsOf(kind);
  highest_ = std::max(records.Highest(kind), 0);
  std::vector<std::uint8_t> bytes(LayoutOf(kind).size);
  const auto read = [&](std::int32_t m) {
    // A number found not live is stored too, as default Links, so no number is read twice.
    if (m <= 0 || m > highest_ || read_.count(m)) return;
    const bool live = records.IsLive(kind, m, bytes.data()) == 1;
    read_[m] = live ? LinksOf(fields, bytes.data(), true) : Links{};
  };
  for (const std::int32_t m : members) read(m);
  // The head fields of the records numbered owner.
  const auto addHead = [&](std::int32_t first, std::uint8_t letter) {
    if (first > 0) heads_.push_back({first, owner, letter});
  };
  std::vector<std::uint8_t> head(kBlockSize);
  if (kind == RecordKind::Citation) {
    for (const RecordKind holder : {RecordKind::Individual, RecordKind::Marriage,
                                    RecordKind::FamilyLink, RecordKind::UserEvent})
      if (records.IsLive(holder, owner) == 1 && records.ReadRaw(holder, owner, head.data()))
        for (const CitationHead& at : CitationHeadsOf(holder))
          addHead(GetI32(head.data() + at.offset), static_cast<std::uint8_t>(at.letter));
  } else {
    if (records.IsLive(RecordKind::Individual, owner) == 1 &&
        records.LocateRecord(RecordKind::IndividualExt, owner) >= 0 &&
        records.ReadRaw(RecordKind::IndividualExt, owner, head.data()))
      addHead(GetI32(head.data() + 4), static_cast<std::uint8_t>(db::kOwnerIndividual));
    if (records.IsLive(RecordKind::Marriage, owner) == 1 &&
        records.ReadRaw(RecordKind::Marriage, owner, head.data()))
      addHead(GetI32(head.data() + 85), static_cast<std::uint8_t>(db::kOwnerMarriage));
  }
  // The members the owner's members and heads name, as far as a back link
  // is weighed by them.
  for (const std::int32_t m : members) {
    // Goes one link out from the owner's members and no further: what a neighbour itself names is
    // not read unless a member or head names it too.
    const Links member = At(m);
    read(member.next);
    read(member.previous);
  }
  SortHeads();
  // The heads' members must be in read_ before Weigh, which goes through that map to build its
  // tables.
  for (const Head& head : heads_) read(head.first);
  Weigh();
}

void OwnedChainJudge::SortHeads() {
  std::sort(heads_.begin(), heads_.end(), [](const Head& a, const Head& b) {
    return std::tie(a.first, a.record, a.letter) < std::tie(b.first, b.record, b.letter);
  });
}

std::span<const OwnedChainJudge::Head> OwnedChainJudge::HeadsNaming(std::int32_t m) const {
  // The comparison looks at first alone, so the zeros in the probe do not matter. With heads
  // naming 5, 5 and 7, asking for 5 gives the first two and asking for 6 gives an empty span.
  const auto [from, to] = std::equal_range(
      heads_.begin(), heads_.end(), Head{m, 0, 0},
      [](const Head& a, const Head& b) { return a.first < b.first; });
  return {from, to};
}

void OwnedChainJudge::Weigh() {
  const auto sameOwner = [](const Links& a, const Links& b) {
    return a.owner == b.owner && a.letter == b.letter;
  };
  if (!partial_) namedByNext_.assign(links_.size(), 0);
  const auto eachMember = [&](const auto& visit) {
    if (partial_) {
      for (const auto& [m, member] : read_) visit(m, member);
    } else {
      for (std::int32_t m = 1; m <= highest_; ++m) visit(m, links_[static_cast<std::size_t>(m)]);
    }
  };
  eachMember([&](std::int32_t m, const Links& member) {
    const std::int32_t next = member.next;
    // A next link is a witness only between two different live members of the same owner and
    // letter.
    if (!member.live || member.owner <= 0 || next <= 0 || next > highest_ || next == m ||
        !At(next).live || !sameOwner(At(next), member))
      return;
    std::int32_t& named =
        partial_ ? namedByNextRead_[next] : namedByNext_[static_cast<std::size_t>(next)];
    // If 3 and then 8 name 5 as their next, the entry for 5 goes from 0 to 3 to -1, and a further
    // one leaves it at -1.
    named = named == 0 ? m : -1;
  });
  // Needs the finished counts of the pass above, since BackLinkOutvoted reads them. A back link of
  // 0 is kept as a claim to the first place; a negative one claims nothing.
  eachMember([&](std::int32_t m, const Links& member) {
    if (member.live && member.previous >= 0 && member.owner > 0 && !BackLinkOutvoted(m))
      after_.emplace_back(member.previous, member.owner, member.letter, m);
  });
  KeepOneClaimPerPlace(after_);
}

const OwnedChainJudge::Links& OwnedChainJudge::At(std::int32_t m) const {
  if (!partial_) return EntryByNumber(links_, m);
  // Static because a reference is returned; a number that was not read answers as not live.
  static const Links kNone{};
  const auto found = read_.find(m);
  return found != read_.end() ? found->second : kNone;
}

std::int32_t OwnedChainJudge::NamedByNext(std::int32_t m) const {
  if (!partial_) return EntryByNumber(namedByNext_, m);
  const auto found = namedByNextRead_.find(m);
  return found != namedByNextRead_.end() ? found->second : 0;
}

bool OwnedChainJudge::BackLinkOutvoted(std::int32_t m) const {
  const Links& member = At(m);
  if (!member.live || member.previous <= 0) return false;
  if (member.previous == m) return true;  // nothing comes before itself
  const Links& before = At(member.previous);
  const bool confirmed = before.live && before.next == m && before.owner == member.owner &&
                         before.letter == member.letter;
  // A back link its neighbour confirms stands even if a head field names m, so a head that points
  // into the middle of a chain does not cut it there.
  if (confirmed) return false;
  // A chain's first member, as a head field of its owner names it.
  if (HeadedBy(m, member.owner, member.letter)) return true;
  // Say 5 has back link 2, but 2 goes on to 9. If 3 of the same owner names 5 as next, 3 differs
  // from 2 and the back link loses. If no member names 5, it stands and 5 claims the place after
  // 2.
  const std::int32_t named = NamedByNext(m);
  return named != 0 && named != member.previous;
}

std::int32_t OwnedChainJudge::FollowerByBackLink(std::int32_t b, std::int32_t owner,
                                                 std::uint8_t letter) const {
  // Member 0 in the key sorts before any real number, so the search lands on the place's entry
  // even where that entry holds the 0 of a contested place.
  const auto at =
      std::lower_bound(after_.begin(), after_.end(), std::make_tuple(b, owner, letter, 0));
  return at != after_.end() && std::get<0>(*at) == b && std::get<1>(*at) == owner &&
                 std::get<2>(*at) == letter
             ? std::get<3>(*at)
             : -1;
}

// Counts fields, not records: one record with two head fields naming m adds 2.
int OwnedChainJudge::HeadLinks(std::int32_t m) const {
  return static_cast<int>(HeadsNaming(m).size());
}

bool OwnedChainJudge::HeadedBy(std::int32_t m, std::int32_t owner, std::uint8_t letter) const {
  const std::span<const Head> heads = HeadsNaming(m);
  return std::any_of(heads.begin(), heads.end(), [&](const Head& head) {
    // For citations the letter is ignored: heads_ keeps the letter of the head field, while the
    // citation's own Links carry 0.
    return head.record == owner && (kind_ == RecordKind::Citation || letter == 0 ||
                                    head.letter == letter);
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

std::int32_t OwnedChainJudge::FirstByBackLinks(std::int32_t m) const {
  std::unordered_set<std::int32_t> passed;
  for (;;) {
    const Links& member = At(m);
    if (!member.live || !passed.insert(m).second) return -1;
    if (member.previous == 0) return m;
    const Links& before = At(member.previous);
    if (!before.live || before.next != m || before.owner != member.owner ||
        before.letter != member.letter)
      return -1;
    m = member.previous;
  }
}

std::vector<std::int32_t> OwnedChainJudge::UnheadedFirsts(std::int32_t owner,
                                                          std::uint8_t letter) const {
  std::vector<std::int32_t> firsts;
  const auto consider = [&](std::int32_t m) {
    if (IsMember(m, owner, letter) && At(m).previous == 0 && HeadLinks(m) == 0)
      firsts.push_back(m);
  };
  if (partial_) {
    for (const auto& entry : read_) consider(entry.first);
    // The map has no fixed order, so the sort gives the number order that the loop below yields by
    // itself.
    std::sort(firsts.begin(), firsts.end());
  } else {
    for (std::int32_t m = 1; m <= highest_; ++m) consider(m);
  }
  return firsts;
}

OwnedChainJudge::Chain OwnedChainJudge::ChainFrom(std::int32_t head, std::int32_t owner,
                                                  std::uint8_t letter) const {
  Chain chain;
  if (head == 0) return chain;
  // A head that names a dead member or another owner's gives an empty, unsound chain, while a head
  // of 0 gives an empty, sound one.
  if (!IsMember(head, owner, letter)) {
    chain.sound = false;
    return chain;
  }
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t m = head; m != 0;) {
    chain.members.push_back(m);
    seen.insert(m);
    const std::int32_t follower = FollowerByBackLink(m, owner, letter);
    // Two claims to the place after m stop the walk even if m's next link is good. The members up
    // to m stay in the chain.
    if (follower == 0) {
      chain.sound = false;
      break;
    }
    const std::int32_t next = At(m).next;
    // A next link back to a passed member is ignored, so it cannot make the walk loop. If no claim
    // follows either, the chain ends there and still counts as sound.
    const bool nextOwn = next > 0 && !seen.count(next) && IsMember(next, owner, letter);
    if (nextOwn && At(next).previous == m) {
      m = next;
    } else if (follower > 0) {
      // A member that names this one before it, which no intact link
      // outvotes, follows it whatever the next link says.
      if (seen.count(follower)) {
        chain.sound = false;
        break;
      }
      // With 4's next link cut to 0 and 7 naming 4 as the one before it, the walk goes on from 4
      // to 7.
      m = follower;
    } else if (nextOwn) {
      // A next link onto a member whose back link does not name this one:
      // the damaged end where that member heads a chain its owner's head
      // field names, or where the member its back link names leads to it.
      const std::int32_t before = At(next).previous;
      const bool headed = before == 0 && HeadedBy(next, owner, letter);
      const bool placed = before > 0 && At(before).live && At(before).next == next;
      // If 4 names 9, but 9 names 6 and 6 names 9, the chain ends at 4. If 6 is dead or goes
      // elsewhere, 9 is taken after 4.
      m = headed || placed ? 0 : next;
    } else {
      m = 0;
    }
  }
  return chain;
}

bool OwnedChainJudge::ChainsSound(std::int32_t owner, std::uint8_t letter,
                                  std::span<const std::int32_t> except,
                                  std::vector<std::int32_t>* unplaced) const {
  bool sound = true;
  std::unordered_set<std::int32_t> placed;
  for (const Head& head : heads_) {
    if (head.record != owner || (kind_ == RecordKind::UserEvent && head.letter != letter)) continue;
    const Chain chain = ChainFrom(head.first, owner, kind_ == RecordKind::UserEvent ? letter : 0);
    sound = sound && chain.sound;
    // The insert stands first so that it runs even when sound is already false; otherwise later
    // members would be missing from placed and be reported as unplaced. Two heads that name the
    // same first member make the second insert fail, which is unsound.
    for (const std::int32_t m : chain.members) sound = placed.insert(m).second && sound;
  }
  if (!unplaced) return sound;
  const auto weigh = [&](std::int32_t m, const Links& member) {
    // Members left over do not change the result, so a caller has to look at both the return value
    // and unplaced.
    if (member.live && member.owner == owner && member.letter == letter && !placed.count(m) &&
        std::find(except.begin(), except.end(), m) == except.end())
      unplaced->push_back(m);
  };
  if (partial_) {
    for (const auto& [m, member] : read_) weigh(m, member);
  } else {
    for (std::int32_t m = 1; m <= highest_; ++m) weigh(m, links_[static_cast<std::size_t>(m)]);
  }
  // Numbers are added to what the caller's vector already holds, and the whole vector is sorted.
  std::sort(unplaced->begin(), unplaced->end());
  return sound;
}
