// A person who is his own ancestor: a line of parents (an individual's parent
// links, the husband and wife of each marriage they name, their parent links
// and so on up) that leads back to where it started, as a merge of a person
// with his grandson once made. Each record is sound on its own, so nothing is
// mended: the report names each circle, for the user to unlink the wrong
// parents.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "DatabaseChecker.h"
#include "DatabaseCheckerParts.h"
#include "ORV3.h"

using namespace orv;
using namespace checkrepair;

std::vector<std::int32_t> CDatabaseChecker::ParentsOf(std::int32_t person) {
  auto& records = engine_.Records();
  std::array<std::uint8_t, std::max({IndividualRec::kSize, MarriageRec::kSize, FamilyLinkRec::kSize})>
      buf;
  std::vector<std::int32_t> parents;
  const FamilyLinkJudge* links = Fresh(linkJudge_);
  const SpouseChainJudge* spouses = links ? Fresh(spouseJudge_) : nullptr;
  if (links && spouses) {
    // The same chain through the judges, which hold what the file does.
    if (spouses->PersonAt(person).live != 1) return parents;
    const std::int32_t first = links->Head(FamilyLinkJudge::kParents, person);
    Visited visited;
    for (std::int32_t l = first; l > 0 && visited.Insert(l);) {
      const FamilyLinkJudge::Link& link = links->At(l);
      if (link.live != 1 || link.child != person) break;
      const SpouseChainJudge::Marriage& marriage = spouses->MarriageAt(link.marriage);
      if (link.marriage > 0 && marriage.live == 1)
        for (const std::int32_t parent : {marriage.husband, marriage.wife})
          if (parent > 0) parents.push_back(parent);
      if (link.nextInChild == first) break;
      l = link.nextInChild;
    }
    return parents;
  }
  if (records.IsLive(RecordKind::Individual, person, buf.data()) != 1) return parents;
  IndividualRec individual;
  individual.Decode(buf.data());
  Visited visited;
  for (std::int32_t l = individual.firstParentLink; l > 0 && visited.Insert(l);) {
    // The chain ends where it leaves the individual's own links.
    FamilyLinkRec link;
    if (records.IsLive(RecordKind::FamilyLink, l, buf.data()) != 1) break;
    link.Decode(buf.data());
    if (link.child != person) break;
    MarriageRec marriage;
    if (link.marriage > 0 && records.IsLive(RecordKind::Marriage, link.marriage, buf.data()) == 1) {
      marriage.Decode(buf.data());
      for (const std::int32_t parent : {marriage.husband, marriage.wife})
        if (parent > 0) parents.push_back(parent);
    }
    if (link.nextInChild == individual.firstParentLink) break;
    l = link.nextInChild;
  }
  return parents;
}

int CDatabaseChecker::CheckOwnAncestors() {
  const std::int32_t highest = Highest(RecordKind::Individual);
  if (highest <= 0) return 1;
  std::vector<std::vector<std::int32_t>> parents(static_cast<std::size_t>(highest) + 1);
  for (std::int32_t n = 1; n <= highest; ++n) {
    if (stopped_) return 0;
    for (const std::int32_t p : ParentsOf(n))
      if (p <= highest) parents[n].push_back(p);
  }
  // A walk up every line of parents: one reached again while it is still on
  // the line being walked closes a circle.
  enum : std::uint8_t { kNotSeen, kOnLine, kDone };
  std::vector<std::uint8_t> state(parents.size(), kNotSeen);
  for (std::int32_t start = 1; start <= highest; ++start) {
    if (state[start] != kNotSeen) continue;
    std::vector<std::pair<std::int32_t, std::size_t>> line{{start, 0}};
    state[start] = kOnLine;
    while (!line.empty()) {
      auto& [person, next] = line.back();
      if (next == parents[person].size()) {
        state[person] = kDone;
        line.pop_back();
        continue;
      }
      const std::int32_t parent = parents[person][next++];
      if (state[parent] == kNotSeen) {
        state[parent] = kOnLine;
        line.emplace_back(parent, 0);
      } else if (state[parent] == kOnLine) {
        std::string circle;
        auto from = std::find_if(line.begin(), line.end(),
                                 [parent](const auto& step) { return step.first == parent; });
        for (; from != line.end(); ++from) circle += std::to_string(from->first) + " - ";
        circle += std::to_string(parent);
        if (!LogProblem(Format("Individual %lu is his or her own ancestor: each individual of "
                               "%s is a child of the next.",
                               U(parent), circle.c_str()),
                        false))
          return 0;
      }
    }
  }
  return stopped_ ? 0 : 1;
}
