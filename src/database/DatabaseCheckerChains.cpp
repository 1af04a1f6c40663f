#include "DatabaseChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <tuple>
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
#include "RecordDescriptions.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace orv;
using namespace checkrepair;

// ---- chains ------------------------------------------------------------------

int CDatabaseChecker::CheckUserEventChain(std::int32_t first, Rec& ownerRec, int ownerField,
                                          const std::string& ownerKind) {
  auto& records = engine_.Records();
  std::array<std::uint8_t, UserEventRec::kSize> buf{}, other{};
  const std::int32_t owner = ownerRec.number;
  const std::uint8_t letter =
      ownerRec.kind == RecordKind::Marriage ? db::kOwnerMarriage : db::kOwnerIndividual;
  if (!eventJudge_)
    eventJudge_ = std::make_unique<OwnedChainJudge>(records, RecordKind::UserEvent);
  if (const std::int32_t head = OwnFirstUserEvent(first, owner, letter); head >= 0) {
    // The owner's link to its first event was damaged: its chain is the one
    // its events' back links make.
    const bool fixed = MendFields(ownerRec, {{ownerField, head}});
    const std::string fix = !repair_  ? ""
                            : head > 0 ? Format(" Set to %lu.", U(head))
                                       : std::string(" Set to zero.");
    if (!LogProblem(Format("The first user event (%ld) of %s %lu is not its own.%s", L(first),
                           ownerKind.c_str(), U(owner), fix.c_str()),
                    fixed))
      return 0;
    if (fixed) first = head;
  }
  Visited visited;
  std::vector<std::int32_t> order;  // the events met, in chain order
  std::int32_t before = 0;
  for (std::int32_t e = first; e != 0;) {
    if (e < 0 || !visited.Insert(e)) {
      // Cut the chain after the last event met once.
      bool fixed = false;
      if (repair_) {
        if (before == 0) {
          PutI32(ownerRec.bytes.data() + ownerField, 0);
          fixed = WriteRecord(ownerRec);
        } else if (records.ReadRaw(RecordKind::UserEvent, before, buf.data())) {
          PutI32(buf.data(), 0);
          fixed = records.WriteRaw(RecordKind::UserEvent, before, buf.data()) != 0;
        }
        // The event the loop ran back to, whose back link names the event
        // that closed it, takes the one before it in the chain again.
        const auto at = std::find(order.begin(), order.end(), e);
        if (fixed && at != order.end() &&
            records.IsLive(RecordKind::UserEvent, e, buf.data()) == 1 &&
            GetI32(buf.data() + 4) == before) {
          PutI32(buf.data() + 4, at == order.begin() ? 0 : *(at - 1));
          fixed = records.WriteRaw(RecordKind::UserEvent, e, buf.data()) != 0;
        }
      }
      return LogProblem(Format("Endless loop in user event chain for %s %lu.", ownerKind.c_str(),
                               U(ownerRec.number)),
                        fixed);
    }
    order.push_back(e);
    if (records.IsLive(RecordKind::UserEvent, e, buf.data()) == 0) break;
    // An event the chain reaches in its place (its back link names the
    // event before it) belongs to the chain's owner.
    if ((GetI32(buf.data() + 8) != owner || buf[12] != letter) &&
        GetI32(buf.data() + 4) == before) {
      const std::int32_t named = GetI32(buf.data() + 8);
      PutI32(buf.data() + 8, owner);
      buf[12] = letter;
      const bool fixed = repair_ && records.WriteRaw(RecordKind::UserEvent, e, buf.data()) != 0;
      if (!LogProblem(Format("User event %lu names owner %lu but belongs to %s %lu.", U(e),
                             U(named), ownerKind.c_str(), U(owner)),
                      fixed))
        return 0;
    }
    if (const std::int32_t previous = GetI32(buf.data() + 4);
        previous != before && previous <= eventJudge_->Highest() &&
        eventJudge_->BackLinkOutvoted(e)) {
      // The chain's other witnesses (the link that reaches it, the owner's
      // head field) outvote the back link. (A link past the last event is
      // told as invalid by the user events' pass.)
      PutI32(buf.data() + 4, before);
      const bool fixed = repair_ && records.WriteRaw(RecordKind::UserEvent, e, buf.data()) != 0;
      const std::string fix = !repair_ ? "" : Format(" Set to %lu.", U(before));
      const std::string line =
          before == 0 ? Format("User event %lu is the first user event of %s %lu, but names user "
                               "event %lu before it, which does not lead to it.%s",
                               U(e), ownerKind.c_str(), U(owner), U(previous), fix.c_str())
                      : Format("User event %lu follows user event %lu in the chain of %s %lu, but "
                               "names user event %lu before it.%s",
                               U(e), U(before), ownerKind.c_str(), U(owner), U(previous),
                               fix.c_str());
      if (!LogProblem(line, fixed)) return 0;
    }
    std::int32_t next = GetI32(buf.data());
    const std::int32_t follower = eventJudge_->FollowerByBackLink(e, owner, letter);
    if (follower > 0 && follower != next && !visited.Contains(follower)) {
      next = follower;
      PutI32(buf.data(), next);
      const bool fixed = repair_ && records.WriteRaw(RecordKind::UserEvent, e, buf.data()) != 0;
      if (!LogProblem(Format("User event %lu does not lead to user event %lu, which follows it.%s",
                             U(e), U(next), repair_ ? " Linked again." : ""),
                      fixed))
        return 0;
    } else if (next > 0 && next != e &&
               records.IsLive(RecordKind::UserEvent, next, other.data()) == 1 &&
               GetI32(other.data() + 4) != e &&
               (GetI32(other.data() + 8) != owner || other[12] != letter)) {
      // The event it leads to names another event before it and another
      // owner: the link leads into another owner's chain, which this one
      // must not take. The chain ends here.
      PutI32(buf.data(), 0);
      const bool fixed = repair_ && records.WriteRaw(RecordKind::UserEvent, e, buf.data()) != 0;
      if (!LogProblem(Format("User event %lu leads to user event %lu of another chain.%s", U(e),
                             U(next), repair_ ? " Set to zero." : ""),
                      fixed))
        return 0;
      break;
    }
    before = e;
    e = next;
  }
  return 1;
}

std::int32_t CDatabaseChecker::OwnFirstUserEvent(std::int32_t first, std::int32_t owner,
                                                 std::uint8_t letter) {
  auto& records = engine_.Records();
  const std::int32_t own = std::max(eventJudge_->FollowerByBackLink(0, owner, letter), 0);
  // No first event: the owner's own event that no owner links as its first.
  if (first == 0) return own > 0 && eventJudge_->HeadLinks(own) == 0 ? own : -1;
  // A first event that names an event before it, while an event of the
  // owner's own heads a chain no one links; or one that names another owner
  // back, and either an event before it or that owner's link to it as its
  // chain's first (it is the other owner's): this owner's link was damaged.
  std::array<std::uint8_t, UserEventRec::kSize> event{};
  if (first < 0 || records.IsLive(RecordKind::UserEvent, first, event.data()) != 1) return -1;
  const std::int32_t named = GetI32(event.data() + 8);
  const std::uint8_t namedLetter = event[12];
  const bool unclaimed = own > 0 && eventJudge_->HeadLinks(own) == 0;
  const bool hasBefore = GetI32(event.data() + 4) != 0;
  if (named == owner && namedLetter == letter) {
    // (Its own event, which an event before it leads to.)
    std::vector<std::uint8_t> before(UserEventRec::kSize);
    const std::int32_t previous = GetI32(event.data() + 4);
    return hasBefore && unclaimed && previous != first &&
                   records.IsLive(RecordKind::UserEvent, previous, before.data()) == 1 &&
                   GetI32(before.data()) == first
               ? own
               : -1;
  }
  if (named <= 0) return -1;
  if (hasBefore) return unclaimed ? own : 0;
  std::int32_t theirs = 0;
  if (namedLetter == db::kOwnerMarriage) {
    std::vector<std::uint8_t> marriage(MarriageRec::kSize);
    if (records.IsLive(RecordKind::Marriage, named, marriage.data()) == 1)
      theirs = GetI32(marriage.data() + 85);
  } else if (namedLetter == db::kOwnerIndividual) {
    std::vector<std::uint8_t> ext(IndividualExtRec::kSize);
    if (records.IsLive(RecordKind::Individual, named) == 1 &&
        records.LocateRecord(RecordKind::IndividualExt, named) >= 0 &&
        records.ReadRaw(RecordKind::IndividualExt, named, ext.data()))
      theirs = GetI32(ext.data() + 4);
  }
  return theirs != first ? -1 : unclaimed ? own : 0;
}

int CDatabaseChecker::CheckDeleteChain(RecordKind kind, const std::vector<std::int32_t>& deleted,
                                       const std::string& lineFormat) {
  const RecordLayout& layout = LayoutOf(kind);
  if (layout.chainHeadField < 0 || layout.linkOffset < 0) return 1;
  const std::int32_t head = head_.I32(layout.chainHeadField);
  const std::int32_t highest = Highest(kind);
  // The chain is sound when it runs from the head through deleted records
  // only, without a loop, and holds every deleted record.
  std::unordered_set<std::int32_t> members(deleted.begin(), deleted.end());
  std::unordered_set<std::int32_t> seen;
  std::vector<std::uint8_t> buf(layout.size);
  bool sound = true;
  for (std::int32_t r = head; r != 0;) {
    if (r < 0 || r > highest || !members.count(r) || !seen.insert(r).second ||
        !engine_.Records().ReadRaw(kind, r, buf.data())) {
      sound = false;
      break;
    }
    r = GetI32(buf.data() + layout.linkOffset);
  }
  if (sound && seen.size() == members.size()) return 1;
  bool fixed = false;
  if (repair_) {
    fixed = true;
    std::int32_t before = 0;
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
      if (!engine_.Records().ReadRaw(kind, *it, buf.data())) {
        fixed = false;
        continue;
      }
      PutI32(buf.data() + layout.linkOffset, before);
      if (!engine_.Records().WriteRaw(kind, *it, buf.data())) fixed = false;
      before = *it;
    }
    head_.SetI32(layout.chainHeadField, deleted.empty() ? 0 : deleted.front());
    MarkHeaderDirty(layout.chainHeadField);
  }
  return LogProblem(Format(lineFormat.c_str(), U(head)), fixed);
}

int CDatabaseChecker::CheckBackPointer(RecordKind kind, std::int32_t self, std::int32_t next,
                                       int previousOffset) {
  if (next <= 0 || next > Highest(kind)) return 1;
  std::vector<std::uint8_t> buf(LayoutOf(kind).size);
  if (!engine_.Records().ReadRaw(kind, next, buf.data())) return 1;
  if (GetI32(buf.data() + previousOffset) == self) return 1;
  if (!repair_)
    return LogProblem(
        Format("The next pointer record does not point back to this record (%lu).", U(self)),
        false);
  PutI32(buf.data() + previousOffset, self);
  const bool fixed = engine_.Records().WriteRaw(kind, next, buf.data()) != 0;
  return LogProblem(Format("The next pointer record does not point back to this record (%lu).  "
                           "Reset previous pointer of record %lu to %lu.",
                           U(self), U(next), U(self)),
                    fixed);
}

int CDatabaseChecker::CheckCitationChain(std::int32_t first, std::int32_t owner, Rec& ownerRec,
                                         int ownerFieldOffset, const std::string& ownerKind) {
  auto& records = engine_.Records();
  std::array<std::uint8_t, CitationRec::kSize> buf{};
  Visited visited;
  std::int32_t before = 0;
  for (std::int32_t c = first; c > 0;) {
    if (!visited.Insert(c)) {
      // The chain comes back to a citation it already passed: cut it there.
      bool fixed = false;
      if (repair_) {
        if (before == 0) {
          PutI32(ownerRec.bytes.data() + ownerFieldOffset, 0);
          fixed = WriteRecord(ownerRec);
        } else if (records.ReadRaw(RecordKind::Citation, before, buf.data())) {
          PutI32(buf.data() + 115, 0);
          fixed = records.WriteRaw(RecordKind::Citation, before, buf.data()) != 0;
        }
      }
      return LogProblem(Format("%s %lu citation chain loops back to citation %lu.",
                               ownerKind.c_str(), U(owner), U(c)),
                        fixed);
    }
    const int live = records.IsLive(RecordKind::Citation, c, buf.data());
    if (live == 0) break;
    if (live == -1) {
      if (!LogProblem(Format("%s %lu citation pointer %lu is deleted but is in citation chain.",
                             ownerKind.c_str(), U(owner), U(c)),
                      false))
        return 0;
      before = c;
      c = GetI32(buf.data() + 1);  // a deleted citation keeps its link there
      continue;
    }
    const std::int32_t previous = GetI32(buf.data() + 119);
    const std::int32_t found = GetI32(buf.data() + 123);
    if (before == 0 && previous != 0) {
      // The owner's field moved into the middle of a chain.
      std::string line;
      const std::int32_t lost = MovedCitationHead(
          c, owner, Format("%s %lu first citation", ownerKind.c_str(), U(owner)), line);
      if (lost >= 0) {
        const bool fixed = MendFields(ownerRec, {{ownerFieldOffset, lost}});
        if (!LogProblem(line, fixed)) return 0;
        visited = Visited();
        c = lost;
        continue;
      }
    }
    // A link onto the first citation of a chain a record links is the
    // damaged end; the citation pass cuts it.
    if (before != 0 && previous == 0 && CitationClaimedBy(c, found)) break;
    if (previous != before) {
      // A citation of this owner that no other citation leads to takes its
      // back link from the chain that reaches it.
      std::vector<std::uint8_t> other(CitationRec::kSize);
      const bool ownBackLinkOnly =
          found == owner && (previous <= 0 || previous == c ||
                             records.IsLive(RecordKind::Citation, previous, other.data()) != 1 ||
                             GetI32(other.data() + 115) != c);
      bool fixed = false;
      if (repair_ && ownBackLinkOnly) {
        PutI32(buf.data() + 119, before);
        fixed = records.WriteRaw(RecordKind::Citation, c, buf.data()) != 0;
      }
      if (!LogProblem(Format("%s %lu citation %lu previous pointer should be %lu but is %lu.%s",
                             ownerKind.c_str(), U(owner), U(c), U(before), U(previous),
                             fixed ? Format(" Set to %lu.", U(before)).c_str() : ""),
                      fixed))
        return 0;
    }
    if (found != owner && found > 0 &&
        (before == 0 ? previous != 0 || CitationClaimedBy(c, found) : previous != before)) {
      // The link leads into the chain of the owner the citation names, which
      // still holds it: the link is the damaged end. The first link is cut
      // (the citation pass gives the owner back a chain of its own); a later
      // one is mended there from the back links.
      if (before != 0) break;
      const bool fixed = MendFields(ownerRec, {{ownerFieldOffset, 0}});
      return LogProblem(Format("%s %lu first citation (%ld) names a citation of owner %lu, which "
                               "holds it.%s",
                               ownerKind.c_str(), U(owner), L(c), U(found),
                               repair_ ? " Set to zero." : ""),
                        fixed);
    }
    if (found != owner) {
      bool fixed = false;
      if (repair_) {
        PutI32(buf.data() + 123, owner);
        fixed = records.WriteRaw(RecordKind::Citation, c, buf.data()) != 0;
      }
      if (!LogProblem(Format("%s %lu citation pointer %ld pointing to wrong owner (%ld).",
                             ownerKind.c_str(), U(owner), L(c), L(found)),
                      fixed))
        return 0;
    }
    before = c;
    c = GetI32(buf.data() + 115);
  }
  return 1;
}

bool CDatabaseChecker::GiveLinkItsMarriage(std::int32_t link, std::int32_t m,
                                           std::uint8_t* linkBytes) {
  if (!repair_) return false;
  // The marriage the link names keeps it when its own child ring holds it.
  const std::int32_t named = GetI32(linkBytes + 1);
  std::vector<std::uint8_t> rec(LayoutOf(RecordKind::Marriage).size);
  if (engine_.Records().IsLive(RecordKind::Marriage, named, rec.data()) == 1) {
    std::vector<std::uint8_t> other(LayoutOf(RecordKind::FamilyLink).size);
    std::unordered_set<std::int32_t> visited;
    for (std::int32_t at = GetI32(rec.data() + 13); at > 0 && visited.insert(at).second;) {
      if (at == link) return false;
      if (engine_.Records().IsLive(RecordKind::FamilyLink, at, other.data()) != 1) break;
      at = GetI32(other.data() + 5);
    }
  }
  PutI32(linkBytes + 1, m);
  return engine_.Records().WriteRaw(RecordKind::FamilyLink, link, linkBytes) != 0;
}

const OwnedChainJudge& CDatabaseChecker::CitationJudge() {
  if (!citationJudge_)
    citationJudge_ = std::make_unique<OwnedChainJudge>(engine_.Records(), RecordKind::Citation);
  return *citationJudge_;
}

bool CDatabaseChecker::CitationClaimedBy(std::int32_t c, std::int32_t owner) {
  return CitationJudge().HeadedBy(c, owner);
}

std::int32_t CDatabaseChecker::MovedCitationHead(std::int32_t c, std::int32_t owner,
                                                 const std::string& what, std::string& line) {
  const std::uint64_t changes = engine_.Blocks().Changes();
  if (!currentCitationJudge_ || currentCitationJudgeAt_ != changes) {
    currentCitationJudge_ =
        std::make_unique<OwnedChainJudge>(engine_.Records(), RecordKind::Citation);
    currentCitationJudgeAt_ = changes;
  }
  const OwnedChainJudge& judge = *currentCitationJudge_;
  const OwnedChainJudge::Links& named = judge.At(c);
  if (!named.live || named.owner != owner || named.previous <= 0) return -1;
  const std::int32_t first = judge.FirstByBackLinks(c);
  if (first <= 0) return -1;
  std::vector<std::int32_t> firsts{first};
  if (judge.HeadLinks(first) != 0) firsts = judge.UnheadedFirsts(owner);
  if (firsts.empty()) {
    line = Format("%s (%ld) names the middle of a chain another link holds.%s", what.c_str(),
                  L(c), repair_ ? " Set to zero." : "");
    return 0;
  }
  line = Format("%s (%ld) names the middle of a chain; citation %lu starts a chain of owner %lu "
                "that no link names.",
                what.c_str(), L(c), U(firsts.front()), U(owner));
  if (firsts.size() > 1) {
    std::string others;
    for (std::size_t i = 1; i < firsts.size(); ++i)
      others += Format("%s%lu", others.empty() ? "" : ", ", U(firsts[i]));
    line += Format("  This was a choice: citation %s starts such a chain as well; move them if "
                   "they belong here.",
                   others.c_str());
  }
  if (repair_) line += Format("  Set to %lu.", U(firsts.front()));
  return firsts.front();
}

bool CDatabaseChecker::CountTellsLostCitations(RecordKind kind, std::int32_t r) {
  auto& records = engine_.Records();
  const CountField* count = CitedCountOf(RecordKind::IndividualExt, kind);
  const auto& heads = CitationHeadsOf(kind);
  if (!count || heads.size() != 1) return false;
  // The individual whose records of the kind the count counts.
  std::vector<std::uint8_t> rec(LayoutOf(kind).size);
  if (records.IsLive(kind, r, rec.data()) != 1 || GetI32(rec.data() + heads[0].offset) != 0)
    return false;
  std::int32_t person = 0;
  std::vector<std::uint8_t> ext(IndividualExtRec::kSize);
  if (kind == RecordKind::UserEvent) {
    if (rec[12] != static_cast<std::uint8_t>(db::kOwnerIndividual)) return false;
    person = GetI32(rec.data() + 8);
  } else if (kind == RecordKind::FamilyLink) {
    person = GetI32(rec.data() + 13);
  } else {
    return false;
  }
  if (records.IsLive(RecordKind::Individual, person) != 1 ||
      records.LocateRecord(RecordKind::IndividualExt, person) < 0 ||
      !records.ReadRaw(RecordKind::IndividualExt, person, ext.data()))
    return false;
  // His records that hold a chain, and whether r is one of his.
  const CitedChain chain = CitedChainOf(kind, person, ext.data());
  const bool his = std::find(chain.members.begin(), chain.members.end(), r) != chain.members.end();
  return his && ext[static_cast<std::size_t>(count->offset)] > chain.holding;
}

namespace {

// What the walk of a chain the +73/+74 counts count needs of one member.
struct CitedMember {
  std::int32_t next = 0, previous = 0, owner = 0;
  std::uint8_t ownerKind = 0;
  bool holds = false;  // it heads a chain of citations
};

// The person's chain of the kind from first, into chain (as
// CDatabaseChecker::CitedChainOf tells it): member(x, fields) fills in the
// fields of x and is false where x is no live record of the kind.
template <class Chain, class Member>
void WalkCitedChain(Chain& chain, RecordKind kind, std::int32_t person, std::int32_t first,
                    std::int32_t highest, Member&& member) {
  const bool events = kind == RecordKind::UserEvent;
  std::unordered_set<std::int32_t> seen;
  std::int32_t before = 0;
  CitedMember at;
  for (std::int32_t x = first; x != 0; before = x, x = at.next) {
    // A parent link ring closes on its first link.
    if (!events && x == first && before != 0) break;
    if (x < 0 || x > highest || !seen.insert(x).second || !member(x, at)) {
      chain.whole = false;
      break;
    }
    chain.members.push_back(x);
    if (at.holds) ++chain.holding;
    if (at.owner != person ||
        (events && (at.ownerKind != static_cast<std::uint8_t>(db::kOwnerIndividual) ||
                    at.previous != before)))
      chain.whole = false;
  }
}

// Where each kind keeps the link to the next member, the member's owner
// and (a user event's) the link to the one before and the owner's kind.
CitedMember CitedMemberOf(RecordKind kind, const std::uint8_t* rec) {
  const bool events = kind == RecordKind::UserEvent;
  CitedMember member;
  member.next = GetI32(rec + (events ? 0 : 9));
  member.owner = GetI32(rec + (events ? 8 : 13));
  if (events) {
    member.previous = GetI32(rec + 4);
    member.ownerKind = rec[12];
  }
  member.holds = GetI32(rec + CitationHeadsOf(kind)[0].offset) > 0;
  return member;
}

}  // namespace

CDatabaseChecker::CitedChain CDatabaseChecker::CitedChainOf(RecordKind kind, std::int32_t person,
                                                            const std::uint8_t* ext) {
  auto& records = engine_.Records();
  std::int32_t first = 0;
  if (kind == RecordKind::UserEvent) {
    first = GetI32(ext + 4);
  } else {
    std::vector<std::uint8_t> individual(IndividualRec::kSize);
    if (!records.ReadRaw(RecordKind::Individual, person, individual.data())) {
      CitedChain chain;
      chain.whole = false;
      return chain;
    }
    first = GetI32(individual.data() + 222);
  }
  std::vector<std::uint8_t> rec(LayoutOf(kind).size);
  CitedChain chain;
  WalkCitedChain(chain, kind, person, first, Highest(kind), [&](std::int32_t x, CitedMember& at) {
    if (records.IsLive(kind, x, rec.data()) != 1) return false;
    at = CitedMemberOf(kind, rec.data());
    return true;
  });
  return chain;
}

int CDatabaseChecker::CheckCitedCounts() {
  auto& records = engine_.Records();
  // Every record the chains are made of is read once, in file order, into
  // tables the chains are then walked in: the step writes nothing but the
  // counts, which no chain is made of.
  struct Kept {
    CitedMember member;
    bool live = false;
  };
  const auto members = [&](RecordKind kind) {
    std::vector<Kept> table(static_cast<std::size_t>(std::max(Highest(kind), 0)) + 1);
    ForEachLive(kind, [&](std::int32_t r, const std::uint8_t* bytes) {
      if (static_cast<std::size_t>(r) < table.size())
        table[static_cast<std::size_t>(r)] = {CitedMemberOf(kind, bytes), true};
    });
    return table;
  };
  const std::vector<Kept> events = members(RecordKind::UserEvent);
  const std::vector<Kept> links = members(RecordKind::FamilyLink);
  const std::int32_t people = std::max(Highest(RecordKind::Individual), 0);
  // Each individual's first parent link, where his record reads.
  std::vector<std::int32_t> firstLink(static_cast<std::size_t>(people) + 1);
  std::vector<bool> read(static_cast<std::size_t>(people) + 1);
  records.ForEachStored(RecordKind::Individual, [&](std::int32_t r, const std::uint8_t* bytes) {
    if (!bytes || r < 1 || r > people) return;
    firstLink[static_cast<std::size_t>(r)] = GetI32(bytes + 222);
    read[static_cast<std::size_t>(r)] = true;
  });
  // Each extension's first user event and counts, where it reads.
  const auto& counts = DescriptionOf(RecordKind::IndividualExt).counts;
  std::vector<std::int32_t> firstEvent(static_cast<std::size_t>(people) + 1);
  std::vector<bool> extRead(static_cast<std::size_t>(people) + 1);
  std::vector<std::uint8_t> storedCounts((static_cast<std::size_t>(people) + 1) * counts.size());
  records.ForEachStored(RecordKind::IndividualExt, [&](std::int32_t r, const std::uint8_t* bytes) {
    if (!bytes || r < 1 || r > people) return;
    const auto at = static_cast<std::size_t>(r);
    firstEvent[at] = GetI32(bytes + 4);
    for (std::size_t i = 0; i < counts.size(); ++i)
      storedCounts[at * counts.size() + i] = bytes[static_cast<std::size_t>(counts[i].offset)];
    extRead[at] = true;
  });
  const auto chainOf = [&](RecordKind kind, std::int32_t n) {
    const bool isEvents = kind == RecordKind::UserEvent;
    const std::vector<Kept>& table = isEvents ? events : links;
    const auto at = static_cast<std::size_t>(n);
    CitedChain chain;
    if (!isEvents && !read[at]) {
      chain.whole = false;
      return chain;
    }
    WalkCitedChain(chain, kind, n, isEvents ? firstEvent[at] : firstLink[at], Highest(kind),
                   [&](std::int32_t x, CitedMember& member) {
                     const auto i = static_cast<std::size_t>(x);
                     if (i >= table.size() || !table[i].live) return false;
                     member = table[i].member;
                     return true;
                   });
    return chain;
  };
  std::vector<std::uint8_t> bytes(IndividualExtRec::kSize);
  for (std::int32_t n = 1; n <= people && !stopped_; ++n) {
    const auto at = static_cast<std::size_t>(n);
    if (!extRead[at] || records.IsLive(RecordKind::Individual, n) != 1) continue;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const CountField& count = counts[i];
      const CitedChain chain = chainOf(count.counted, n);
      std::uint8_t& stored = storedCounts[at * counts.size() + i];
      if (stored == chain.holding) continue;
      const std::string found = res::FormatString(
          res::kIdsCheckCitedCountDiffers,
          {std::to_string(n), std::to_string(stored), count.name, std::to_string(chain.holding)});
      if (!chain.whole) {
        if (!LogProblem(found + " " + res::LoadString(res::kIdsCheckCitedCountChainDamaged),
                        false))
          return 0;
        continue;
      }
      bool fixed = false;
      if (repair_ && records.ReadRaw(RecordKind::IndividualExt, n, bytes.data())) {
        bytes[static_cast<std::size_t>(count.offset)] = static_cast<std::uint8_t>(chain.holding);
        fixed = records.WriteRaw(RecordKind::IndividualExt, n, bytes.data()) != 0;
        if (fixed) stored = static_cast<std::uint8_t>(chain.holding);
      }
      if (!LogProblem(
              repair_ ? found + " " + res::FormatString(res::kIdsCheckCitedCountSet,
                                                        {std::to_string(chain.holding)})
                      : found,
              fixed))
        return 0;
    }
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::CheckCitationOwners() {
  auto& records = engine_.Records();
  const std::int32_t highest = Highest(RecordKind::Citation);
  // Every place a chain of citations hangs, as the records hold it now.
  struct Slot {
    RecordKind kind;
    std::int32_t record;
    const CitationHead* head;
    std::int32_t value;
    bool cut = false;  // its link led into another owner's chain
    // Cut as the one of two links of its number naming one chain whose
    // event holds nothing: which of the two a lost chain was, nothing tells.
    bool yielded = false;
  };
  // The links that name something, in the order of kOwners, record and
  // head; a free link (0) is made a slot only when a lost chain may go to it
  // (ownerSlots): a family holds many more free links than chains.
  std::vector<Slot> slots;
  static const std::pair<RecordKind, const char*> kOwners[] = {
      {RecordKind::Individual, "Individual"},
      {RecordKind::Marriage, "Marriage"},
      {RecordKind::FamilyLink, "Family link"},
      {RecordKind::UserEvent, "User event"}};
  const auto kindName = [](RecordKind kind) {
    for (const auto& [k, name] : kOwners)
      if (k == kind) return name;
    return "Record";
  };
  for (const auto& [kind, name] : kOwners) {
    std::vector<std::uint8_t> rec(LayoutOf(kind).size);
    ForEachLiveRead(kind, rec, [&](std::int32_t r, const std::uint8_t* bytes) {
      for (const CitationHead& head : CitationHeadsOf(kind))
        if (const std::int32_t value = GetI32(bytes + head.offset); value != 0)
          slots.push_back({kind, r, &head, value});
    });
  }
  const std::size_t ordered = slots.size();
  // The slots by the chain they name (those naming one in slot order).
  std::vector<std::pair<std::int32_t, std::size_t>> claims;
  for (std::size_t i = 0; i < ordered; ++i)
    if (slots[i].value > 0) claims.emplace_back(slots[i].value, i);
  std::sort(claims.begin(), claims.end());
  const auto claimsOf = [&](std::int32_t value) {
    return std::equal_range(claims.begin(), claims.end(),
                            std::pair<std::int32_t, std::size_t>{value, 0},
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  const auto kindOrder = [](RecordKind kind) {
    return std::find_if(std::begin(kOwners), std::end(kOwners),
                        [&](const auto& owner) { return owner.first == kind; }) -
           std::begin(kOwners);
  };
  // Every citation link of the live records numbered owner, in slot order;
  // free ones are made slots (after the ordered ones) when first asked.
  const auto ownerSlots = [&](std::int32_t owner) {
    std::vector<std::size_t> found;
    for (const auto& [kind, name] : kOwners) {
      if (records.IsLive(kind, owner) != 1) continue;
      // The ordered slots of the record, then those made for it since.
      const auto key = std::make_pair(kindOrder(kind), owner);
      const auto from = static_cast<std::size_t>(
          std::lower_bound(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(ordered), key,
                           [&](const Slot& slot, const auto& k) {
                             return std::make_pair(kindOrder(slot.kind), slot.record) < k;
                           }) -
          slots.begin());
      for (const CitationHead& head : CitationHeadsOf(kind)) {
        std::size_t at = slots.size();
        for (std::size_t j = from; j < ordered && slots[j].kind == kind && slots[j].record == owner;
             ++j)
          if (slots[j].head == &head) at = j;
        for (std::size_t j = ordered; at == slots.size() && j < slots.size(); ++j)
          if (slots[j].kind == kind && slots[j].record == owner && slots[j].head == &head) at = j;
        if (at == slots.size()) slots.push_back({kind, owner, &head, 0});
        found.push_back(at);
      }
    }
    return found;
  };
  const auto setSlot = [&](Slot& slot, std::int32_t value) {
    std::vector<std::uint8_t> rec(LayoutOf(slot.kind).size);
    if (!repair_ || !records.ReadRaw(slot.kind, slot.record, rec.data())) return false;
    PutI32(rec.data() + slot.head->offset, value);
    return records.WriteRaw(slot.kind, slot.record, rec.data()) != 0;
  };
  // Cuts a slot's link, told with why.
  const auto cutSlot = [&](Slot& slot, const std::string& why) {
    const bool fixed = setSlot(slot, 0);
    slot.cut = true;
    return LogProblem(Format("%s %lu %s (%ld) %s.%s", kindName(slot.kind), U(slot.record),
                             slot.head->name, L(slot.value), why.c_str(),
                             repair_ ? " Set to zero." : ""),
                      fixed);
  };
  std::vector<std::uint8_t> cit(CitationRec::kSize);
  // The owner each citation is held to: its owner field, or the record a
  // repair (or, in a check, would) give it to.
  std::unordered_map<std::int32_t, std::int32_t> ownerOf;
  // A check writes nothing: while the file is as the run found it, a live
  // citation's links (all these steps read of it) are the citation judge's.
  const OwnedChainJudge* judged = repair_ ? nullptr : &CitationJudge();
  const std::uint64_t unchanged = engine_.Blocks().Changes();
  const auto liveCitation = [&](std::int32_t c) {
    if (c <= 0 || c > highest) return false;
    if (judged && c <= judged->Highest() && engine_.Blocks().Changes() == unchanged) {
      if (records.IsLiveWhole(RecordKind::Citation, c) != 1) return false;
      const OwnedChainJudge::Links& at = judged->At(c);
      PutI32(cit.data() + 115, at.next);
      PutI32(cit.data() + 119, at.previous);
      PutI32(cit.data() + 123, at.owner);
      return true;
    }
    return records.IsLive(RecordKind::Citation, c, cit.data()) == 1;
  };
  const auto namedOwner = [&](std::int32_t c) {
    const auto at = ownerOf.find(c);
    return at != ownerOf.end() ? at->second : GetI32(cit.data() + 123);
  };
  // A link moved into the middle of a chain of its own number gives way to
  // the chain's intact links: it names the first they lead back to, or the
  // chain of its number no link names. An individual's and a marriage's own
  // chains were judged with them (CheckCitationChain), as a check leaves
  // them: they are taken as named there.
  bool moved = false;
  for (Slot& slot : slots) {
    if (stopped_) return 0;
    if (!liveCitation(slot.value) || namedOwner(slot.value) != slot.record ||
        GetI32(cit.data() + 119) == 0)
      continue;
    std::string line;
    const std::int32_t lost = MovedCitationHead(
        slot.value, slot.record,
        Format("%s %lu %s", kindName(slot.kind), U(slot.record), slot.head->name), line);
    if (lost < 0) continue;
    const bool told = slot.head->event < 0 &&
                      (slot.kind == RecordKind::Individual || slot.kind == RecordKind::Marriage);
    if (!told && !LogProblem(line, setSlot(slot, lost))) return 0;
    slot.value = lost;
    slot.cut = lost == 0;
    moved = true;
  }
  if (moved) {
    claims.clear();
    for (std::size_t i = 0; i < ordered; ++i)
      if (slots[i].value > 0) claims.emplace_back(slots[i].value, i);
    std::sort(claims.begin(), claims.end());
  }
  // A chain's first citation that names another owner: where that owner
  // (its owner field, which a chain of that owner heads, or a citation
  // before it) still holds it, this record's link is the damaged end and is
  // cut; where nothing else holds it, its owner field is.
  for (std::size_t i = 0; i < slots.size() && !stopped_; ++i) {
    Slot& slot = slots[i];
    if (!liveCitation(slot.value)) continue;
    const std::int32_t named = namedOwner(slot.value);
    const auto [claimFrom, claimTo] = claimsOf(slot.value);
    if (named == slot.record) {
      // Two links of the owner's number name one chain: an event's link
      // whose event holds nothing gives it up to the one whose holds it.
      const auto holds = [&](const Slot& s) {
        std::vector<std::uint8_t> rec(LayoutOf(s.kind).size);
        return records.ReadRaw(s.kind, s.record, rec.data()) && HeadEventHolds(*s.head, rec.data());
      };
      const bool yields =
          claimTo - claimFrom > 1 && !holds(slot) &&
          std::any_of(claimFrom, claimTo, [&](const auto& claim) {
            const std::size_t j = claim.second;
            return j != i && !slots[j].cut && slots[j].record == named && holds(slots[j]);
          });
      if (yields && !cutSlot(slot, Format("names the citations another link of owner %lu "
                                          "holds, and its event holds nothing",
                                          U(named))))
        return 0;
      slot.yielded = yields;
      continue;
    }
    const bool othersHold =
        GetI32(cit.data() + 119) != 0 || std::any_of(claimFrom, claimTo, [&](const auto& claim) {
          return claim.second != i && slots[claim.second].record == named;
        });
    // An individual's and a marriage's own chains were judged with them
    // (CheckCitationChain), and told there.
    const bool told = slot.head->event < 0 &&
                      (slot.kind == RecordKind::Individual || slot.kind == RecordKind::Marriage);
    if (told) {
      if (othersHold)
        slot.cut = true;
      else
        ownerOf[slot.value] = slot.record;
      continue;
    }
    if (othersHold) {
      if (!cutSlot(slot, Format("names a citation of owner %lu, which holds it", U(named))))
        return 0;
      continue;
    }
    PutI32(cit.data() + 123, slot.record);
    const bool fixed = repair_ && records.WriteRaw(RecordKind::Citation, slot.value, cit.data()) != 0;
    ownerOf[slot.value] = slot.record;
    if (!LogProblem(Format("Citation %lu names owner %lu, but it heads the %s of %s %lu, which "
                           "nothing else holds.%s",
                           U(slot.value), U(named), slot.head->name, kindName(slot.kind),
                           U(slot.record), repair_ ? " Set to it." : ""),
                    fixed))
      return 0;
  }
  // A later citation of a chain whose owner field names another record,
  // where the citation before it leads to it and it leads back: the chain
  // and the link that heads it outweigh the one field, which is mended to
  // the chain's owner. An individual's and a marriage's own chains were
  // mended with them (CheckCitationChain).
  for (const Slot& slot : slots) {
    if (stopped_) break;
    if (slot.cut || (slot.head->event < 0 && (slot.kind == RecordKind::Individual ||
                                              slot.kind == RecordKind::Marriage)))
      continue;
    if (!liveCitation(slot.value) || namedOwner(slot.value) != slot.record) continue;
    std::unordered_set<std::int32_t> seen{slot.value};
    for (std::int32_t before = slot.value, c = GetI32(cit.data() + 115);
         c > 0 && seen.insert(c).second;) {
      if (!liveCitation(c) || GetI32(cit.data() + 119) != before) break;
      if (const std::int32_t named = namedOwner(c); named != slot.record) {
        PutI32(cit.data() + 123, slot.record);
        const bool fixed =
            repair_ && records.WriteRaw(RecordKind::Citation, c, cit.data()) != 0;
        ownerOf[c] = slot.record;
        if (!LogProblem(Format("%s %lu %s %lu names owner %lu, but the chain holds it.%s",
                               kindName(slot.kind), U(slot.record), slot.head->name, U(c),
                               U(named), repair_ ? Format(" Set to %lu.", U(slot.record)).c_str() : ""),
                        fixed))
          return 0;
      }
      before = c;
      c = GetI32(cit.data() + 115);
    }
  }
  // The citations the chains reach, each chain as far as its citations
  // name its record and lead back.
  std::vector<char> reached(static_cast<std::size_t>(std::max(highest, 0)) + 1, 0);
  const auto walk = [&](std::int32_t first, std::int32_t record) {
    for (std::int32_t c = first, before = 0;
         liveCitation(c) && !reached[static_cast<std::size_t>(c)] && namedOwner(c) == record &&
         GetI32(cit.data() + 119) == before;) {
      reached[static_cast<std::size_t>(c)] = 1;
      before = c;
      c = GetI32(cit.data() + 115);
    }
  };
  for (const Slot& slot : slots)
    if (!slot.cut) walk(slot.value, slot.record);
  // A citation that heads a chain no record's link reaches lost that link:
  // it goes back to the record it names, to the one link of that record
  // that names no chain (or names it in all but one byte). Where several
  // could hold it, it is never left to no one: the record's own citations
  // take it (else the first of its events that holds anything), and the
  // report names the others.
  for (std::int32_t c = 1; c <= highest && !stopped_; ++c) {
    if (reached[static_cast<std::size_t>(c)] || !liveCitation(c) || GetI32(cit.data() + 119) != 0)
      continue;
    const std::int32_t owner = namedOwner(c);
    if (owner <= 0) continue;
    // Two links of the number that name one chain, one byte off from c: one
    // of them was moved off c. Which one nothing tells, but c stays with
    // them rather than going to a record of the number that never held it.
    std::vector<std::size_t> could, oneByteOff, shared;
    for (const std::size_t i : ownerSlots(owner)) {
      const Slot& slot = slots[i];
      const bool free = slot.cut || slot.value <= 0 || slot.value > highest ||
                        records.IsLive(RecordKind::Citation, slot.value) != 1;
      if ((!free || slot.yielded) && BytesApart(slot.value, c) == 1) {
        const auto [from, to] = claimsOf(slot.value);
        if (std::any_of(from, to, [&](const auto& claim) {
              const Slot& other = slots[claim.second];
              return claim.second != i && (!other.cut || other.yielded) && other.record == owner;
            }))
          shared.push_back(i);
      }
      if (!free) continue;
      could.push_back(i);
      // A link a repair set to 0 as invalid, or cut as leading into another
      // owner's chain, is judged by the value it held.
      std::int32_t held = slot.value;
      if (held == 0)
        if (const auto zeroed = zeroedLinks_.find(
                {static_cast<int>(slot.kind), slot.record, slot.head->offset});
            zeroed != zeroedLinks_.end())
          held = zeroed->second;
      if (held != 0 && !slot.yielded && BytesApart(held, c) == 1) oneByteOff.push_back(i);
    }
    if (oneByteOff.size() != 1 && !shared.empty()) {
      could = shared;
      oneByteOff.clear();
    }
    if (could.empty()) {
      if (!LogProblem(Format("Citation %lu names owner %lu, but no citation link of a record of "
                             "that number is free to hold it.  It is left as it is.",
                             U(c), U(owner)),
                      false))
        return 0;
      continue;
    }
    std::size_t chosen = could.front();
    // Of several that could hold it, the one whose individual's count says
    // one of his records of its kind lost its citations.
    std::vector<std::size_t> counted;
    if (oneByteOff.size() != 1 && could.size() > 1)
      for (const std::size_t i : could)
        if (CountTellsLostCitations(slots[i].kind, slots[i].record)) counted.push_back(i);
    if (counted.size() == 1) oneByteOff = counted;
    if (oneByteOff.size() == 1) {
      chosen = oneByteOff.front();
    } else if (could.size() > 1) {
      std::vector<std::uint8_t> rec;
      const auto holds = [&](std::size_t i) {
        const Slot& slot = slots[i];
        rec.assign(LayoutOf(slot.kind).size, 0);
        return records.ReadRaw(slot.kind, slot.record, rec.data()) &&
               HeadEventHolds(*slot.head, rec.data());
      };
      const auto own = std::find_if(could.begin(), could.end(),
                                    [&](std::size_t i) { return slots[i].head->event < 0; });
      const auto held = std::find_if(could.begin(), could.end(), holds);
      chosen = own != could.end() ? *own : held != could.end() ? *held : could.front();
    }
    Slot& slot = slots[chosen];
    bool fixed = setSlot(slot, c);
    std::string line = Format("Citation %lu starts citations of %s %lu that none of its links "
                              "names.",
                              U(c), kindName(slot.kind), U(owner));
    if (could.size() > 1 && oneByteOff.size() != 1) {
      std::string others;
      for (const std::size_t i : could)
        if (i != chosen)
          others += Format("%s%s %lu's %s", others.empty() ? "" : ", ", kindName(slots[i].kind),
                           U(owner), slots[i].head->name);
      line += Format("  This was a choice: they may be the %s's or %s.", slot.head->name,
                     others.c_str());
      if (repair_)
        line += Format("  Given to the %s; move them if they belong elsewhere.", slot.head->name);
    } else if (repair_) {
      line += Format("  Set the %s to it.", slot.head->name);
    }
    // A link that yielded the chain it shared, where the lost chain went to
    // the other, names its own chain again.
    for (const std::size_t i : could) {
      Slot& other = slots[i];
      if (i == chosen || !other.yielded) continue;
      const bool back = setSlot(other, other.value);
      fixed = fixed && (back || !repair_);
      other.cut = other.yielded = false;
      line += Format("  %s %lu's %s keeps citation %lu.", kindName(other.kind), U(other.record),
                     other.head->name, U(other.value));
      walk(other.value, other.record);
    }
    if (!LogProblem(line, fixed)) return 0;
    slot.value = c;
    slot.cut = slot.yielded = false;
    walk(c, slot.record);
  }
  // Two links of one owner number that still name one chain, both of events
  // that hold something: nothing tells which of the two the chain is. It
  // stays with a record's own citations where one of them is those (else
  // with the first), and the other link is cut and the doubt told, so that
  // no change writes one chain through two links.
  std::vector<std::tuple<std::int32_t, std::int32_t, std::size_t>> sharing;
  for (std::size_t i = 0; i < slots.size() && !stopped_; ++i)
    if (!slots[i].cut && slots[i].value > 0)
      sharing.emplace_back(slots[i].value, slots[i].record, i);
  std::sort(sharing.begin(), sharing.end());
  for (std::size_t from = 0, to = 0; from < sharing.size() && !stopped_; from = to) {
    const auto [value, record, firstSlot] = sharing[from];
    for (to = from + 1; to < sharing.size() && std::get<0>(sharing[to]) == value &&
                        std::get<1>(sharing[to]) == record;
         ++to) {
    }
    if (to - from < 2 || !liveCitation(value) || namedOwner(value) != record) continue;
    std::size_t keeper = firstSlot;
    for (std::size_t k = from; k < to; ++k)
      if (slots[std::get<2>(sharing[k])].head->event < 0) {
        keeper = std::get<2>(sharing[k]);
        break;
      }
    const Slot& kept = slots[keeper];
    for (std::size_t k = from; k < to; ++k)
      if (std::get<2>(sharing[k]) != keeper &&
          !cutSlot(slots[std::get<2>(sharing[k])],
                   Format("names the citations %s %lu's %s holds as well, and nothing tells "
                          "which of the two they are; they stay there: move them if they belong "
                          "here",
                          kindName(kept.kind), U(kept.record), kept.head->name)))
        return 0;
  }
  return stopped_ ? 0 : 1;
}
