/*
 * Copies the links between people and marriages into memory, then follows them to find a person's
 * chain, the marriages missing from it and where each of those belongs. A constructor fills either
 * plain vectors indexed by record number or, for a judge of some people, hash maps; MarriageAt,
 * PersonAt and ForEachMarriage hide which. Links may be damaged, so the walks along them keep the
 * numbers already met and stop at a repeat. JudgeOffChain builds on Chain, and PlacesEveryMarriage
 * on JudgeOffChain; PlacedChain gives a dependable order only once PlacesEveryMarriage has agreed.
 */
#include "SpouseChainJudge.h"

#include <algorithm>

#include "FileLayout.h"
#include "RecordStore.h"
#include "Records.h"

using namespace orv;

// The delegated constructor must size both vectors first, since the Take methods index them
// without growing them.
SpouseChainJudge::SpouseChainJudge(RecordStore& records)
    : SpouseChainJudge(records.Highest(RecordKind::Individual),
                       records.Highest(RecordKind::Marriage)) {
  records.ForEachWithState(
      RecordKind::Marriage,
      [&](std::int32_t m, int live, const std::uint8_t* b) { TakeMarriage(m, live, b); });
  records.ForEachWithState(
      RecordKind::Individual,
      [&](std::int32_t p, int live, const std::uint8_t* b) { TakePerson(p, live, b); });
}

SpouseChainJudge::SpouseChainJudge(std::int32_t highestPerson, std::int32_t highestMarriage) {
  // Record numbers start at 1 and index directly, so slot 0 stays unused: a highest number of 40
  // gives 41 slots, and 0 or less gives one.
  marriages_.resize(static_cast<std::size_t>(std::max(highestMarriage, 0)) + 1);
  people_.resize(static_cast<std::size_t>(std::max(highestPerson, 0)) + 1);
}

void SpouseChainJudge::TakeMarriage(std::int32_t m, int live, const std::uint8_t* b) {
  // There is no bounds check: m must not exceed the highest number given to the constructor.
  Marriage& at = marriages_[static_cast<std::size_t>(m)];
  at.live = live;
  // Of an unreadable record b is not looked at and the links stay 0. A deleted one (-1) still has
  // its links copied, so Chain can pass through it.
  if (live == 0) return;
  // The values follow the member order of Marriage; reordering that struct would silently swap
  // links here.
  at = {GetI32(b + kHusband),  GetI32(b + kWife),           GetI32(b + kHusbandNext),
        GetI32(b + kWifeNext), GetI32(b + kFirstChildLink), live};
}

void SpouseChainJudge::TakePerson(std::int32_t p, int live, const std::uint8_t* b) {
  Person& at = people_[static_cast<std::size_t>(p)];
  at.live = live;
  if (live == 0) return;
  at.firstMarriage = GetI32(b + kFirstMarriage);
  at.sex = b[0];
}

SpouseChainJudge::SpouseChainJudge(RecordStore& records, std::span<const std::int32_t> people,
                                   std::span<const std::int32_t> marriages)
    : partial_(true) {
  std::uint8_t b[std::max(MarriageRec::kSize, IndividualRec::kSize)];
  std::vector<std::int32_t> toRead(marriages.begin(), marriages.end());
  for (const std::int32_t p : people) {
    // A number listed twice is read once.
    if (p <= 0 || readPeople_.count(p)) continue;
    Person& at = readPeople_[p];
    at.live = records.IsLive(RecordKind::Individual, p, b);
    if (at.live == 0) continue;
    at.firstMarriage = GetI32(b + kFirstMarriage);
    at.sex = b[0];
    toRead.push_back(at.firstMarriage);
  }
  // Each marriage read leads on, for each of the people it names, by the
  // next link of that side: the chains and every run off them.
  while (!toRead.empty()) {
    const std::int32_t m = toRead.back();
    toRead.pop_back();
    // Unreadable marriages are in the map too, so this test ends loops of links and keeps any
    // marriage from being read twice.
    if (m <= 0 || readMarriages_.count(m)) continue;
    Marriage& at = readMarriages_[m];
    at.live = records.IsLive(RecordKind::Marriage, m, b);
    if (at.live == 0) continue;
    at = {GetI32(b + kHusband),  GetI32(b + kWife),           GetI32(b + kHusbandNext),
          GetI32(b + kWifeNext), GetI32(b + kFirstChildLink), at.live};
    for (const std::int32_t p : people) {
      if (p <= 0) continue;
      // Both sides are tested separately: a marriage that names p as husband and as wife leads on
      // by both links.
      if (at.husband == p) toRead.push_back(at.husbandNext);
      if (at.wife == p) toRead.push_back(at.wifeNext);
    }
  }
  // The map has no order of its own. Sorting makes this judge visit marriages as the whole one
  // does, which the answers that take the first by number depend on.
  for (const auto& [m, at] : readMarriages_) readOrder_.push_back(m);
  std::sort(readOrder_.begin(), readOrder_.end());
}

template <class Visit>
void SpouseChainJudge::ForEachMarriage(Visit visit) const {
  if (partial_) {
    for (const std::int32_t m : readOrder_) visit(m);
    return;
  }
  for (std::int32_t m = 1; static_cast<std::size_t>(m) < marriages_.size(); ++m) visit(m);
}

const SpouseChainJudge::Marriage& SpouseChainJudge::MarriageAt(std::int32_t m) const {
  static const Marriage kNone;
  if (partial_) {
    const auto at = readMarriages_.find(m);
    return at != readMarriages_.end() ? at->second : kNone;
  }
  // A number out of range yields the empty record with live 0, so callers can look up a damaged
  // link without checking it.
  return m > 0 && static_cast<std::size_t>(m) < marriages_.size()
             ? marriages_[static_cast<std::size_t>(m)]
             : kNone;
}

const SpouseChainJudge::Person& SpouseChainJudge::PersonAt(std::int32_t p) const {
  static const Person kNone;
  if (partial_) {
    const auto at = readPeople_.find(p);
    return at != readPeople_.end() ? at->second : kNone;
  }
  return p > 0 && static_cast<std::size_t>(p) < people_.size()
             ? people_[static_cast<std::size_t>(p)]
             : kNone;
}

std::int32_t SpouseChainJudge::NextFor(std::int32_t m, std::int32_t p) const {
  const Marriage& at = MarriageAt(m);
  // p must be above 0, as 0 would match an empty spouse field.
  return at.husband == p ? at.husbandNext : at.wife == p ? at.wifeNext : -1;
}

std::vector<std::int32_t> SpouseChainJudge::Chain(std::int32_t p) const {
  std::vector<std::int32_t> chain;
  if (PersonAt(p).live != 1) return chain;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t m = PersonAt(p).firstMarriage; m > 0 && seen.insert(m).second;) {
    if (MarriageAt(m).live == 0) break;
    const std::int32_t next = NextFor(m, p);
    // This also leaves out a marriage that names p but whose own next link is negative. With first
    // marriage 3, 3 leading to 8 and 8 back to 3, the chain is 3, 8.
    if (next < 0) break;
    chain.push_back(m);
    m = next;
  }
  return chain;
}

bool SpouseChainJudge::Holds(std::int32_t p, std::int32_t m) const {
  if (PersonAt(p).live != 1) return false;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t x = PersonAt(p).firstMarriage; x > 0 && seen.insert(x).second;) {
    // Tested before the marriage is looked at, so a marriage the chain points to counts as held
    // even where Chain leaves it out, being unreadable or not naming p.
    if (x == m) return true;
    if (MarriageAt(x).live == 0) return false;
    x = NextFor(x, p);
  }
  return false;
}

bool SpouseChainJudge::NamesSpouse(std::int32_t m, std::int32_t p) const {
  const Marriage& at = MarriageAt(m);
  return m > 0 && p > 0 && at.live == 1 && (at.husband == p || at.wife == p);
}

std::int32_t SpouseChainJudge::LostMarriageOf(
    std::int32_t p, const std::unordered_set<std::int32_t>& reached) const {
  std::vector<std::int32_t> lost, leadsTo;
  ForEachMarriage([&](std::int32_t x) {
    if (reached.count(x) || !NamesSpouse(x, p)) return;
    lost.push_back(x);
    leadsTo.push_back(NextFor(x, p));
  });
  // The first of a run of lost marriages is the one no other leads to.
  for (const std::int32_t x : lost)
    if (std::find(leadsTo.begin(), leadsTo.end(), x) == leadsTo.end()) return x;
  // Reached when each lost marriage is led to by another, as in a loop: the lowest number is
  // taken. Without a loop, 9 leading to 6 and 6 to 4 gives 9.
  return lost.empty() ? 0 : lost.front();
}

SpouseChainJudge::Role SpouseChainJudge::RoleOf(std::int32_t p) const {
  const auto roleIn = [&](std::int32_t m) -> char {
    const Marriage& at = MarriageAt(m);
    return p <= 0 || at.live != 1 ? 0 : at.husband == p ? 'M' : at.wife == p ? 'F' : 0;
  };
  Role role;
  // His own first-marriage field names the marriage that tells first;
  // else the first by number that names him.
  if (const std::int32_t head = PersonAt(p).firstMarriage; roleIn(head) != 0)
    role = {roleIn(head), head, true};
  ForEachMarriage([&](std::int32_t m) {
    const char sex = roleIn(m);
    if (sex == 0) return;
    if (role.sex == 0) role = {sex, m, true};
    // roleIn answers 'M' for a marriage naming p on both sides, so that case is tested apart. If
    // p's first marriage 8 names him as wife and marriage 3 as husband, the result is 'F', 8, not
    // agreed.
    if (sex != role.sex || (MarriageAt(m).husband == p && MarriageAt(m).wife == p))
      role.agreed = false;
  });
  return role;
}

SpouseChainJudge::Verdict SpouseChainJudge::JudgeOffChain(std::int32_t m, int side) const {
  const Marriage& at = MarriageAt(m);
  const std::int32_t p = side == kHusband ? at.husband : at.wife;
  const std::int32_t own = side == kHusband ? at.husbandNext : at.wifeNext;
  const std::int32_t other = side == kHusband ? at.wife : at.husband;
  // p's chain, each marriage with the one before it.
  const std::vector<std::int32_t> chain = Chain(p);
  std::unordered_set<std::int32_t> seen(chain.begin(), chain.end());
  // With chain 3, 8, 12 and m leading to 9 and 9 to 12, m goes back after 8; leading to 3 it would
  // go back as the first, with after 0.
  for (std::int32_t x = own; x > 0 && x != m;) {
    if (const auto held = std::find(chain.begin(), chain.end(), x); held != chain.end())
      return {OffChain::kBackInPlace, false, held == chain.begin() ? 0 : *(held - 1)};
    if (!seen.insert(x).second || MarriageAt(x).live != 1) break;
    x = NextFor(x, p);
  }
  if (PersonAt(p).firstMarriage > 0 && other == 0 && own == 0)
    return {OffChain::kSideCleared, true, 0};
  // A run of his marriages off the chain, linked by their own next links
  // to an end: more than one marriage names him through those links, so
  // his number in them is no damaged one. The run goes last, whole.
  std::unordered_set<std::int32_t> run{m};
  // Starting the run with m makes a link back to m end as a choice. Holds also catches a marriage
  // the chain points to but Chain left out.
  for (std::int32_t x = own; x != 0;) {
    if (x < 0 || !run.insert(x).second || !NamesSpouse(x, p) || Holds(p, x))
      return {OffChain::kTakenLast, true, 0};
    x = NextFor(x, p);
  }
  // Reached when the links end at 0. If m's own link is already 0, no other marriage bears out p's
  // number in it, so it stays a choice; m leading to 9 and 9 to 0 is certain.
  return {OffChain::kTakenLast, own == 0, 0};
}

bool SpouseChainJudge::PlacesEveryMarriage(std::int32_t p, bool onChain,
                                           std::vector<std::int32_t>* unplaced,
                                           std::int32_t appended) const {
  if (PersonAt(p).live != 1) return true;
  bool places = true;
  const auto unplace = [&](std::int32_t m) {
    places = false;
    // A negative link makes the answer false but is not listed, as it names no marriage.
    if (unplaced && m > 0) unplaced->push_back(m);
  };
  std::unordered_set<std::int32_t> chain;
  for (std::int32_t m = PersonAt(p).firstMarriage; m != 0;) {
    // The insert comes last, so a marriage that fails an earlier test never counts as part of the
    // chain.
    if (m < 0 || MarriageAt(m).live != 1 || NextFor(m, p) < 0 || !chain.insert(m).second) {
      unplace(m);
      break;
    }
    m = NextFor(m, p);
  }
  ForEachMarriage([&](std::int32_t m) {
    if (!NamesSpouse(m, p) || chain.count(m) || m == appended) return;
    if (onChain || JudgeOffChain(m, MarriageAt(m).husband == p ? kHusband : kWife).choice)
      unplace(m);
  });
  return places;
}

std::vector<std::int32_t> SpouseChainJudge::PlacedChain(std::int32_t p) const {
  std::vector<std::int32_t> chain = Chain(p);
  // Each marriage off the chain, in number order, with the run its own next
  // links make through marriages of p off it: the run goes in before the
  // chain's marriage it leads to, or last.
  ForEachMarriage([&](std::int32_t m) {
    // chain grows during the walk, so a marriage already put in with an earlier run is skipped
    // here.
    if (!NamesSpouse(m, p) || std::find(chain.begin(), chain.end(), m) != chain.end()) return;
    std::vector<std::int32_t> run{m};
    std::int32_t x = NextFor(m, p);
    while (x > 0 && std::find(chain.begin(), chain.end(), x) == chain.end() &&
           std::find(run.begin(), run.end(), x) == run.end() && NamesSpouse(x, p)) {
      run.push_back(x);
      x = NextFor(x, p);
    }
    const auto at = std::find(chain.begin(), chain.end(), x);
    // With chain 3, 8 and 5 leading to 9 and 9 to 8, the result is 3, 5, 9, 8. A run may also lead
    // to one placed earlier: with chain 3, 5 leading to 0 and 9 to 5, first 5 goes last, then 9
    // goes before it, giving 3, 9, 5.
    chain.insert(x > 0 ? at : chain.end(), run.begin(), run.end());
  });
  return chain;
}
