/*
 * Tells whether a proposed parent link would close a loop in the pedigree. Each test reduces its
 * link to one question for AncestorsReach: who would become a parent, and who must not be found
 * among those parents or their ancestors. The walk reads parent families and their spouses from
 * the database as it goes.
 */
#include "OwnAncestor.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"

namespace family {
namespace {

// Whether one of starts, or an ancestor of one, is among targets.
bool AncestorsReach(const std::vector<std::int32_t>& starts,
                    const std::vector<std::int32_t>& targets) {
  const auto isTarget = [&](std::int32_t rin) {
    return std::find(targets.begin(), targets.end(), rin) != targets.end();
  };
  std::unordered_set<std::int32_t> seen;
  std::vector<std::int32_t> waiting;
  for (const std::int32_t rin : starts) {
    if (rin <= 0) continue;
    if (isTarget(rin)) return true;
    if (seen.insert(rin).second) waiting.push_back(rin);
  }
  std::vector<std::int32_t> families;
  while (!waiting.empty()) {
    const std::int32_t child = waiting.back();
    waiting.pop_back();
    families.clear();
    DbGetRelationList(families, db::kRelParents, 4, child, 0);
    for (const std::int32_t mrin : families) {
      std::int32_t parents[2] = {0, 0};
      if (mrin <= 0 || !SpousesOf(mrin, parents[0], parents[1])) continue;
      for (const std::int32_t parent : parents) {
        // Individuals are marked as seen before they are queued, so one reached by two lines is
        // expanded once and a stored circle runs dry. If 7 is a parent of 5 and 5 a parent of 7,
        // the second insert of 5 fails and the loop ends.
        if (parent <= 0 || !seen.insert(parent).second) continue;
        if (isTarget(parent)) return true;
        waiting.push_back(parent);
      }
    }
  }
  return false;
}

}  // namespace

bool SpousesOf(std::int32_t mrin, std::int32_t& husband, std::int32_t& wife) {
  husband = wife = 0;
  std::vector<std::int32_t> spouses;
  if (mrin <= 0 || DbGetRelation(mrin, db::kRelSpouses, 2, spouses) <= 0) return false;
  if (!spouses.empty()) husband = spouses[0];
  if (spouses.size() > 1) wife = spouses[1];
  return true;
}

bool IsAncestorOrSelf(std::int32_t ancestor, std::int32_t person) {
  return ancestor > 0 && AncestorsReach({person}, {ancestor});
}

bool ParentOfChildMakesOwnAncestor(std::int32_t parent, std::int32_t child) {
  return IsAncestorOrSelf(child, parent);
}

bool SpouseInMarriageMakesOwnAncestor(std::int32_t parent, std::int32_t mrin) {
  if (parent <= 0 || mrin <= 0) return false;
  std::vector<std::int32_t> children;
  DbGetRelationList(children, db::kRelChildren, 0, mrin, 0);
  std::erase_if(children, [](std::int32_t rin) { return rin <= 0; });
  // With no valid child number left there is nothing to meet, so the walk is skipped.
  return !children.empty() && AncestorsReach({parent}, children);
}

bool ChildOfMarriageMakesOwnAncestor(std::int32_t child, std::int32_t mrin) {
  std::int32_t husband = 0, wife = 0;
  if (child <= 0 || !SpousesOf(mrin, husband, wife)) return false;
  // A missing spouse is 0 here, which AncestorsReach skips among its starts.
  return AncestorsReach({husband, wife}, {child});
}

}  // namespace family
