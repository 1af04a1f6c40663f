// Links known to one side only: a marriage and a spouse, a family link and
// the ring of its marriage or of its child. Each side alone is a sound
// record; a change stopped between its writes (a file written before edits
// were journaled) leaves them disagreeing. The side that is missing is
// added, so that nobody leaves a family the other side still shows.
#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "DatabaseChecker.h"
#include "DatabaseCheckerParts.h"
#include "ORV3.h"

using namespace orv;
using namespace checkrepair;

namespace {

// Fields of the stored records the rings and chains run through.
constexpr int kPersonFirstMarriage = 218;
constexpr int kPersonFirstParentLink = 222;
constexpr int kMarriageHusband = 5;
constexpr int kMarriageWife = 9;
constexpr int kMarriageFirstChildLink = 13;
constexpr int kMarriageHusbandNext = 77;
constexpr int kMarriageWifeNext = 81;
constexpr int kLinkMarriage = 1;
constexpr int kLinkNextInMarriage = 5;
constexpr int kLinkNextInChild = 9;
constexpr int kLinkChild = 13;

}  // namespace

// ---- spouses -----------------------------------------------------------------

bool CDatabaseChecker::SpouseChainHolds(std::int32_t p, std::int32_t m) {
  if (const SpouseChainJudge* judge = Fresh(spouseJudge_)) {
    if (judge->PersonAt(p).live != 1) return false;
    Visited visited;
    for (std::int32_t x = judge->PersonAt(p).firstMarriage; x > 0 && visited.Insert(x);) {
      if (x == m) return true;
      const SpouseChainJudge::Marriage& at = judge->MarriageAt(x);
      if (at.live == 0) return false;
      if (at.husband == p)
        x = at.husbandNext;
      else if (at.wife == p)
        x = at.wifeNext;
      else
        return false;
    }
    return false;
  }
  auto& records = engine_.Records();
  std::array<std::uint8_t, std::max(IndividualRec::kSize, MarriageRec::kSize)> buf;
  if (records.IsLive(RecordKind::Individual, p, buf.data()) != 1) return false;
  Visited visited;
  for (std::int32_t x = GetI32(buf.data() + kPersonFirstMarriage);
       x > 0 && visited.Insert(x);) {
    if (x == m) return true;
    if (records.IsLive(RecordKind::Marriage, x, buf.data()) == 0) return false;
    if (GetI32(buf.data() + kMarriageHusband) == p)
      x = GetI32(buf.data() + kMarriageHusbandNext);
    else if (GetI32(buf.data() + kMarriageWife) == p)
      x = GetI32(buf.data() + kMarriageWifeNext);
    else
      return false;
  }
  return false;
}

bool CDatabaseChecker::NamesSpouse(std::int32_t m, std::int32_t p) {
  std::array<std::uint8_t, MarriageRec::kSize> buf;
  return m > 0 && p > 0 && engine_.Records().IsLive(RecordKind::Marriage, m, buf.data()) == 1 &&
         (GetI32(buf.data() + kMarriageHusband) == p || GetI32(buf.data() + kMarriageWife) == p);
}

bool CDatabaseChecker::ChildOfMarriage(std::int32_t p, std::int32_t m) {
  return LinkJudge().ChildOfMarriage(p, m);
}

int CDatabaseChecker::SpouseSideFor(std::int32_t p, const std::uint8_t* person, std::int32_t m,
                                    const std::uint8_t* marriage, bool free, bool* chosen) {
  if (chosen) *chosen = false;
  // A side is p's to take when it is free, or when its number was moved by
  // damage: it names no live individual, one whose own chain does not hold
  // the marriage (p's does), or the one named on the other side as well.
  const std::int32_t husbandNumber = GetI32(marriage + kMarriageHusband);
  const std::int32_t wifeNumber = GetI32(marriage + kMarriageWife);
  std::array<std::uint8_t, IndividualRec::kSize> other;
  const bool twice = husbandNumber == wifeNumber && husbandNumber > 0 && husbandNumber != p &&
                     engine_.Records().IsLive(RecordKind::Individual, husbandNumber,
                                              other.data()) == 1 &&
                     SpouseChainHolds(husbandNumber, m);
  if (twice) {
    // One spouse named on both sides, the marriage in his own chain: one of
    // the two numbers is his, the other was p's. What tells which: a side's
    // next-marriage link that leads on into one of their chains, then his
    // sex, then p's. Where none tells, or they disagree, it is a choice.
    const std::int32_t q = husbandNumber;
    int votes[2] = {0, 0};  // for p on the husband's side, on the wife's
    const auto nextNames = [&](int nextField, std::int32_t who) {
      const std::int32_t next = GetI32(marriage + nextField);
      return next > 0 && next != m && NamesSpouse(next, who);
    };
    if (nextNames(kMarriageHusbandNext, p)) ++votes[0];
    if (nextNames(kMarriageWifeNext, p)) ++votes[1];
    if (nextNames(kMarriageHusbandNext, q)) ++votes[1];
    if (nextNames(kMarriageWifeNext, q)) ++votes[0];
    const char theirs = static_cast<char>(std::toupper(other[0]));
    const char own = static_cast<char>(std::toupper(person[0]));
    if (theirs == 'M') ++votes[1];
    if (theirs == 'F') ++votes[0];
    if (own == 'M') ++votes[0];
    if (own == 'F') ++votes[1];
    if (chosen) *chosen = (votes[0] > 0) == (votes[1] > 0);
    return votes[1] > votes[0] ? kMarriageWife : kMarriageHusband;
  }
  const auto open = [&](std::int32_t q) {
    return q == 0 ? free
                  : (q != p && (q < 0 || husbandNumber == wifeNumber ||
                                engine_.Records().IsLive(RecordKind::Individual, q) != 1 ||
                                !SpouseChainHolds(q, m)));
  };
  const bool husband = open(husbandNumber), wife = open(wifeNumber);
  if (husband && wife) return std::toupper(person[0]) == 'F' ? kMarriageWife : kMarriageHusband;
  return husband ? kMarriageHusband : wife ? kMarriageWife : 0;
}

template <class Judge>
const Judge& CDatabaseChecker::Current(KeptJudge<Judge>& kept) {
  const std::uint64_t changes = engine_.Blocks().Changes();
  if (!kept.judge || kept.readAt != changes) {
    if (!linkJudgesReadTogether_ && !spouseJudge_.judge && !linkJudge_.judge) {
      ReadLinkJudges();
    } else {
      kept.judge = std::make_unique<Judge>(engine_.Records());
      kept.readAt = changes;
      kept.highest = LinkedHighest();
    }
  }
  kept.unasked = false;
  return *kept.judge;
}

template <class Judge>
const Judge* CDatabaseChecker::Fresh(KeptJudge<Judge>& kept) {
  const bool fresh =
      kept.judge && kept.readAt == engine_.Blocks().Changes() && kept.highest == LinkedHighest();
  if (kept.unasked && !fresh) kept = {};
  if (!kept.judge) return &Current(kept);
  kept.unasked = false;
  return fresh ? kept.judge.get() : nullptr;
}

void CDatabaseChecker::ReadLinkJudges() {
  RecordStore& records = engine_.Records();
  const std::int32_t people = records.Highest(RecordKind::Individual);
  const std::int32_t marriages = records.Highest(RecordKind::Marriage);
  auto spouses = std::make_unique<SpouseChainJudge>(people, marriages);
  auto links =
      std::make_unique<FamilyLinkJudge>(records.Highest(RecordKind::FamilyLink), marriages, people);
  records.ForEachWithState(
      RecordKind::FamilyLink,
      [&](std::int32_t l, int live, const std::uint8_t* b) { links->TakeLink(l, live, b); });
  records.ForEachWithState(RecordKind::Marriage,
                           [&](std::int32_t m, int live, const std::uint8_t* b) {
                             spouses->TakeMarriage(m, live, b);
                             links->TakeOwner(FamilyLinkJudge::kChildren, m, live, b);
                           });
  records.ForEachWithState(RecordKind::Individual,
                           [&](std::int32_t p, int live, const std::uint8_t* b) {
                             spouses->TakePerson(p, live, b);
                             links->TakeOwner(FamilyLinkJudge::kParents, p, live, b);
                           });
  links->EndTaking();
  const std::uint64_t changes = engine_.Blocks().Changes();
  spouseJudge_ = {std::move(spouses), changes, LinkedHighest(), true};
  linkJudge_ = {std::move(links), changes, LinkedHighest(), true};
  linkJudgesReadTogether_ = true;
}

template const SpouseChainJudge* CDatabaseChecker::Fresh(KeptJudge<SpouseChainJudge>&);
template const FamilyLinkJudge* CDatabaseChecker::Fresh(KeptJudge<FamilyLinkJudge>&);

std::array<std::int32_t, 3> CDatabaseChecker::LinkedHighest() const {
  return {Highest(RecordKind::Individual), Highest(RecordKind::Marriage),
          Highest(RecordKind::FamilyLink)};
}

const SpouseChainJudge& CDatabaseChecker::SpouseJudge() { return Current(spouseJudge_); }

const FamilyLinkJudge& CDatabaseChecker::LinkJudge() { return Current(linkJudge_); }

std::string CDatabaseChecker::RoleChoiceText(const SpouseChainJudge::Role& role) {
  const bool husband = role.sex == 'M';
  return Format("as the %s of marriage %lu. This was a choice: the file holds no other witness "
                "of it, and a %s need not be a %s",
                husband ? "husband" : "wife", U(role.marriage), husband ? "husband" : "wife",
                husband ? "man" : "woman");
}

bool CDatabaseChecker::AppendToSpouseChain(std::int32_t p, std::uint8_t* person, Rec& marriage,
                                           int spouseField,
                                           const SpouseChainJudge::Verdict& verdict) {
  if (!repair_) return false;
  auto& records = engine_.Records();
  std::vector<std::uint8_t> other(MarriageRec::kSize);
  const SpouseChainJudge& judge = SpouseJudge();
  // The marriage whose field on p's side takes this one: the one its own
  // next link leads on from, else the chain's last (0: p's first-marriage
  // field). A chain member the file cannot read whole, or that names p on
  // neither side, was left bad by damage this run did not mend.
  std::int32_t last = 0;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t x = GetI32(person + kPersonFirstMarriage); x > 0 && seen.insert(x).second;
       x = judge.NextFor(x, p)) {
    if (judge.MarriageAt(x).live != 1 || judge.NextFor(x, p) < 0) return false;
    last = x;
  }
  if (verdict.what == SpouseChainJudge::OffChain::kBackInPlace) {
    last = verdict.after;
  } else if (verdict.choice) {
    const int nextField =
        spouseField == kMarriageHusband ? kMarriageHusbandNext : kMarriageWifeNext;
    PutI32(marriage.bytes.data() + nextField, 0);
    if (!WriteRecord(marriage)) return false;
  }
  if (last == 0) {
    PutI32(person + kPersonFirstMarriage, marriage.number);
    return records.WriteRaw(RecordKind::Individual, p, person) != 0;
  }
  if (!records.ReadRaw(RecordKind::Marriage, last, other.data())) return false;
  const int lastField = GetI32(other.data() + kMarriageHusband) == p ? kMarriageHusbandNext
                                                                     : kMarriageWifeNext;
  PutI32(other.data() + lastField, marriage.number);
  return records.WriteRaw(RecordKind::Marriage, last, other.data()) != 0;
}

// ---- children and parents ----------------------------------------------------

bool CDatabaseChecker::RingHolds(orv::RecordKind ownerKind, std::int32_t owner, std::int32_t link) {
  auto& records = engine_.Records();
  const bool children = ownerKind == RecordKind::Marriage;
  // The judge keeps the ring heads of live owners only.
  if (const FamilyLinkJudge* judge = Fresh(linkJudge_);
      judge && records.IsLiveWhole(ownerKind, owner) == 1) {
    Visited visited;
    for (std::int32_t l = judge->Head(children ? FamilyLinkJudge::kChildren
                                               : FamilyLinkJudge::kParents,
                                      owner);
         l > 0 && visited.Insert(l);) {
      if (l == link) return true;
      const FamilyLinkJudge::Link& at = judge->At(l);
      if (at.live != 1) return false;
      l = children ? at.nextInMarriage : at.nextInChild;
    }
    return false;
  }
  std::array<std::uint8_t, std::max(MarriageRec::kSize, IndividualRec::kSize)> buf;
  if (!records.ReadRaw(ownerKind, owner, buf.data())) return false;
  const std::int32_t first =
      GetI32(buf.data() + (children ? kMarriageFirstChildLink : kPersonFirstParentLink));
  Visited visited;
  for (std::int32_t l = first; l > 0 && visited.Insert(l);) {
    if (l == link) return true;
    if (records.IsLive(RecordKind::FamilyLink, l, buf.data()) != 1) return false;
    l = GetI32(buf.data() + (children ? kLinkNextInMarriage : kLinkNextInChild));
  }
  return false;
}

bool CDatabaseChecker::JoinRing(orv::RecordKind ownerKind, std::int32_t owner, std::int32_t link) {
  if (!repair_) return false;
  auto& records = engine_.Records();
  const bool children = ownerKind == RecordKind::Marriage;
  const int headField = children ? kMarriageFirstChildLink : kPersonFirstParentLink;
  const int nextField = children ? kLinkNextInMarriage : kLinkNextInChild;
  std::vector<std::uint8_t> ownerBytes(std::max(MarriageRec::kSize, IndividualRec::kSize));
  std::vector<std::uint8_t> linkBytes(FamilyLinkRec::kSize), buf(FamilyLinkRec::kSize);
  if (!records.ReadRaw(ownerKind, owner, ownerBytes.data()) ||
      !records.ReadRaw(RecordKind::FamilyLink, link, linkBytes.data()))
    return false;
  const std::int32_t first = GetI32(ownerBytes.data() + headField);
  // The ring's last link: the one that leads back to the first, nowhere, or
  // to a link met before.
  std::int32_t last = 0;
  Visited visited;
  for (std::int32_t l = first; l > 0 && visited.Insert(l);) {
    if (records.IsLive(RecordKind::FamilyLink, l, buf.data()) != 1) return false;
    last = l;
    const std::int32_t next = GetI32(buf.data() + nextField);
    if (next == first) break;
    l = next;
  }
  if (last == 0) {
    PutI32(linkBytes.data() + nextField, link);
    PutI32(ownerBytes.data() + headField, link);
    return records.WriteRaw(RecordKind::FamilyLink, link, linkBytes.data()) != 0 &&
           records.WriteRaw(ownerKind, owner, ownerBytes.data()) != 0;
  }
  PutI32(linkBytes.data() + nextField, first);
  if (!records.WriteRaw(RecordKind::FamilyLink, link, linkBytes.data()) ||
      !records.ReadRaw(RecordKind::FamilyLink, last, buf.data()))
    return false;
  PutI32(buf.data() + nextField, link);
  return records.WriteRaw(RecordKind::FamilyLink, last, buf.data()) != 0;
}

void CDatabaseChecker::ReadLinksByMarriage() {
  if (linksByMarriageRead_) return;
  linksByMarriageRead_ = true;
  std::array<std::uint8_t, FamilyLinkRec::kSize> link;
  for (std::int32_t l = 1; l <= Highest(RecordKind::FamilyLink); ++l)
    if (engine_.Records().IsLive(RecordKind::FamilyLink, l, link.data()) == 1)
      linksByMarriage_[GetI32(link.data() + kLinkMarriage)].push_back(l);
}

int CDatabaseChecker::RejoinLinksWithoutParents(Rec& rec) {
  auto& records = engine_.Records();
  const std::int32_t n = rec.number;
  std::array<std::uint8_t, std::max(FamilyLinkRec::kSize, IndividualRec::kSize)> buf;
  if (!linksWithoutParentsRead_) {
    linksWithoutParentsRead_ = true;
    for (std::int32_t l = 1; l <= Highest(RecordKind::FamilyLink); ++l)
      if (records.IsLive(RecordKind::FamilyLink, l, buf.data()) == 1 &&
          GetI32(buf.data() + kLinkMarriage) == 0)
        linksWithoutParents_[GetI32(buf.data() + kLinkChild)].push_back(l);
  }
  const auto own = linksWithoutParents_.find(n);
  if (own == linksWithoutParents_.end()) return 1;
  bool joined = false;
  for (const std::int32_t l : own->second) {
    // A link of a marriage is joined again from the marriage's children.
    if (records.IsLive(RecordKind::FamilyLink, l, buf.data()) != 1 ||
        GetI32(buf.data() + kLinkChild) != n || GetI32(buf.data() + kLinkMarriage) != 0 ||
        RingHolds(RecordKind::Individual, n, l))
      continue;
    if (LinkJudge().Holder(FamilyLinkJudge::kParents, l) != 0) continue;
    const bool fixed = JoinRing(RecordKind::Individual, n, l);
    if (!LogProblem(Format("Individual %lu has family link %lu without parents, which no parent "
                           "chain holds.%s",
                           U(n), U(l), repair_ ? " Joined to the individual's parent chain." : ""),
                    fixed))
      return 0;
    joined = joined || fixed;
  }
  if (!joined || !records.ReadRaw(RecordKind::Individual, n, buf.data())) return 1;
  PutI32(rec.bytes.data() + kPersonFirstParentLink, GetI32(buf.data() + kPersonFirstParentLink));
  return 1;
}

int CDatabaseChecker::CheckChildRing(Rec& rec) {
  auto& records = engine_.Records();
  const std::int32_t m = rec.number;
  std::vector<std::uint8_t> link(FamilyLinkRec::kSize);
  const std::int32_t first = GetI32(rec.bytes.data() + kMarriageFirstChildLink);
  // The links that name each marriage, which its ring should hold.
  ReadLinksByMarriage();
  // The ring as far as it holds the marriage's own links; the faults met
  // are told once the repair knows whether it linked the ring again.
  std::vector<std::int32_t> ring;
  std::unordered_set<std::int32_t> inRing;
  std::vector<std::string> faults;
  // Whether links other than l name the marriage (its own children).
  const auto namedByOthers = [&](std::int32_t l) {
    const auto named = linksByMarriage_.find(m);
    if (named == linksByMarriage_.end()) return false;
    std::vector<std::uint8_t> other(FamilyLinkRec::kSize);
    return std::any_of(named->second.begin(), named->second.end(), [&](std::int32_t o) {
      return o != l && records.IsLive(RecordKind::FamilyLink, o, other.data()) == 1 &&
             GetI32(other.data() + kLinkMarriage) == m;
    });
  };
  for (std::int32_t l = first; l > 0;) {
    if (records.IsLive(RecordKind::FamilyLink, l, link.data()) != 1) {
      faults.push_back(Format("Marriage %lu has a bad younger sibling chain.", U(m)));
      break;
    }
    if (const std::int32_t named = GetI32(link.data() + kLinkMarriage); named != m) {
      const std::string text = Format(
          "Marriage %lu points to family link for child %lu but the link doesn't point to "
          "marriage.",
          U(m), U(GetI32(link.data() + kLinkChild)));
      // Another marriage's ring holds the link, or the link is a ring of
      // its own met after the first, or met first while other links name
      // the marriage: the ring ran into another's (or no marriage's) links.
      if (LinkJudge().RingHolds(FamilyLinkJudge::kChildren, named, l) ||
          (GetI32(link.data() + kLinkNextInMarriage) == l && (l != first || namedByOthers(l)))) {
        faults.push_back(text);
        break;
      }
      if (!LogProblem(text, GiveLinkItsMarriage(l, m, link.data()))) return 0;
    }
    ring.push_back(l);
    inRing.insert(l);
    const std::int32_t next = GetI32(link.data() + kLinkNextInMarriage);
    if (next == first || next == 0) break;
    if (next < 0 || inRing.count(next)) {
      faults.push_back(Format("Endless loop in child chain in family %lu.", U(m)));
      break;
    }
    l = next;
  }
  // The links that name the marriage and that no ring holds: the ring lost
  // them where a link number was damaged.
  std::vector<std::int32_t> lost;
  std::unordered_map<std::int32_t, std::int32_t> nextOf;
  if (const auto named = linksByMarriage_.find(m); named != linksByMarriage_.end()) {
    for (const std::int32_t l : named->second) {
      if (inRing.count(l) || records.IsLive(RecordKind::FamilyLink, l, link.data()) != 1 ||
          GetI32(link.data() + kLinkMarriage) != m)
        continue;
      // Held by another marriage's ring (or by several).
      const std::int32_t holder = LinkJudge().Holder(FamilyLinkJudge::kChildren, l);
      const bool held = holder != 0 && holder != m;
      // Beside a sound ring, a link that is a ring of its own was another
      // marriage's (or no marriage's) and its marriage number was damaged.
      const bool own = GetI32(link.data() + kLinkNextInMarriage) == l;
      if (held || (own && faults.empty() && !ring.empty())) continue;
      lost.push_back(l);
      nextOf[l] = GetI32(link.data() + kLinkNextInMarriage);
      // Its next link tells the child after it; the link that named it
      // was the damaged one, so the child before it is the repair's choice.
      faults.push_back(
          Format("Individual %lu has marriage %lu as parents (family link %lu) but "
                 "the marriage does not list the child.%s",
                 U(GetI32(link.data() + kLinkChild)), U(m), U(l),
                 repair_ ? " It is listed again before the child its next link names; which "
                           "child came before it could not be told from the file."
                         : ""));
    }
  }
  if (faults.empty()) return 1;
  // The lost links in runs as their next links lead, each run before the
  // ring's link its last one leads to (after the ring's end when none).
  std::vector<std::int32_t> order = ring;
  std::unordered_set<std::int32_t> left(lost.begin(), lost.end());
  while (!left.empty()) {
    std::int32_t start = 0;
    for (const std::int32_t l : lost) {
      if (!left.count(l)) continue;
      const bool led = std::any_of(lost.begin(), lost.end(), [&](std::int32_t p) {
        return left.count(p) && p != l && nextOf[p] == l;
      });
      if (!led) {
        start = l;
        break;
      }
      if (start == 0) start = l;
    }
    std::vector<std::int32_t> run;
    for (std::int32_t l = start; left.count(l); l = nextOf[l]) {
      run.push_back(l);
      left.erase(l);
    }
    const auto at =
        order.empty() ? order.end() : std::find(order.begin() + 1, order.end(), nextOf[run.back()]);
    order.insert(at, run.begin(), run.end());
  }
  bool fixed = false;
  if (repair_) {
    fixed = true;
    for (std::size_t i = 0; i < order.size() && fixed; ++i) {
      fixed = records.ReadRaw(RecordKind::FamilyLink, order[i], link.data()) != 0;
      PutI32(link.data() + kLinkNextInMarriage, order[(i + 1) % order.size()]);
      fixed = fixed && records.WriteRaw(RecordKind::FamilyLink, order[i], link.data()) != 0;
    }
    const std::int32_t head = order.empty() ? 0 : order.front();
    if (fixed && head != first) {
      PutI32(rec.bytes.data() + kMarriageFirstChildLink, head);
      fixed = WriteRecord(rec);
    }
  }
  for (const std::string& fault : faults)
    if (!LogProblem(fault, fixed)) return 0;
  return 1;
}

int CDatabaseChecker::CheckOneSidedLinks() {
  auto& records = engine_.Records();
  std::vector<std::uint8_t> owner(std::max(MarriageRec::kSize, IndividualRec::kSize));
  std::vector<std::uint8_t> link(FamilyLinkRec::kSize);
  std::vector<std::uint8_t> named(owner.size());

  // Walks the ring of an owner (a child's parent links or a marriage's
  // children) and calls check(link, bytes) for each member the ring's owner
  // field names; ends at the first member that is not, which the other
  // stages judge.
  std::vector<std::int32_t> members;  // of the ring walked, kept for each walk
  const auto walk = [&](RecordKind kind, std::int32_t n, auto&& check) -> int {
    const bool children = kind == RecordKind::Marriage;
    if (const FamilyLinkJudge* judge = Fresh(linkJudge_)) {
      // The same walk through the judge's links, which the file holds.
      if (records.IsLiveWhole(kind, n) != 1) return 1;
      const std::int32_t first =
          judge->Head(children ? FamilyLinkJudge::kChildren : FamilyLinkJudge::kParents, n);
      Visited visited;
      members.clear();
      for (std::int32_t l = first; l > 0 && visited.Insert(l);) {
        const FamilyLinkJudge::Link& at = judge->At(l);
        if (at.live != 1 || (children ? at.marriage : at.child) != n) break;
        members.push_back(l);
        const std::int32_t next = children ? at.nextInMarriage : at.nextInChild;
        if (next == first) break;
        l = next;
      }
      for (const std::int32_t l : members) {
        if (judge->At(l).live != 1) continue;
        if (!check(l, &judge->At(l))) return 0;
      }
      return 1;
    }
    if (records.IsLive(kind, n, owner.data()) != 1) return 1;
    const std::int32_t first =
        GetI32(owner.data() + (children ? kMarriageFirstChildLink : kPersonFirstParentLink));
    Visited visited;
    members.clear();
    for (std::int32_t l = first; l > 0 && visited.Insert(l);) {
      if (records.IsLive(RecordKind::FamilyLink, l, link.data()) != 1 ||
          GetI32(link.data() + (children ? kLinkMarriage : kLinkChild)) != n)
        break;
      members.push_back(l);
      const std::int32_t next =
          GetI32(link.data() + (children ? kLinkNextInMarriage : kLinkNextInChild));
      if (next == first) break;
      l = next;
    }
    for (const std::int32_t l : members) {
      if (records.IsLive(RecordKind::FamilyLink, l, link.data()) != 1) continue;
      if (!check(l, nullptr)) return 0;
    }
    return 1;
  };

  // A child's parent link that its marriage's children lack, and a
  // marriage's child link that the child's parent links lack.
  static const struct {
    RecordKind owner, other;
    int otherField;
    const char* text;
  } kSides[] = {
      {RecordKind::Individual, RecordKind::Marriage, kLinkMarriage,
       "Individual %lu has marriage %lu as parents (family link %lu) but the marriage does not "
       "list the child."},
      {RecordKind::Marriage, RecordKind::Individual, kLinkChild,
       "Marriage %lu lists child %lu (family link %lu) but the child's parent links do not name "
       "the marriage."}};
  for (const auto& side : kSides) {
    const std::int32_t highest = Highest(side.owner);
    for (std::int32_t n = 1; n <= highest; ++n) {
      if (stopped_) return 0;
      // judged: the link as the judge holds it (its bytes are read only
      // where the rings disagree), else null with its bytes read.
      const int done = walk(side.owner, n, [&](std::int32_t l,
                                               const FamilyLinkJudge::Link* judged) -> int {
        const std::int32_t other =
            !judged ? GetI32(link.data() + side.otherField)
                    : (side.otherField == kLinkMarriage ? judged->marriage : judged->child);
        if (other <= 0 ||
            (judged ? records.IsLiveWhole(side.other, other)
                    : records.IsLive(side.other, other, named.data())) != 1 ||
            RingHolds(side.other, other, l))
          return 1;
        if (judged && (!records.ReadRaw(RecordKind::FamilyLink, l, link.data()) ||
                       !records.ReadRaw(side.other, other, named.data())))
          return 1;
        // A child's only parent link, a ring of its own among children too,
        // that names a marriage with children of its own was a link without
        // parents whose marriage number was damaged (the marriage's ring,
        // checked before, does not take it): it is one again.
        if (side.other == RecordKind::Marriage && GetI32(link.data() + kLinkNextInChild) == l &&
            GetI32(link.data() + kLinkNextInMarriage) == l &&
            GetI32(named.data() + kMarriageFirstChildLink) > 0) {
          PutI32(link.data() + kLinkMarriage, 0);
          const bool fixed = repair_ && records.WriteRaw(RecordKind::FamilyLink, l, link.data());
          return LogProblem(Format("Family link %lu of individual %lu names marriage %lu, whose "
                                   "children do not include it.%s",
                                   U(l), U(n), U(other), repair_ ? " Set to no parents." : ""),
                            fixed);
        }
        return LogProblem(Format(side.text, U(n), U(other), U(l)), JoinRing(side.other, other, l));
      });
      if (!done) return 0;
    }
  }
  return stopped_ ? 0 : 1;
}
