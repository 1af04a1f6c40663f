#pragma once
// A string store's tree as a reader of the stored layout walks it: from the
// entry the header names as the root, which is the store's first entry (the
// start of its first block in type-map order), each entry reached once and
// naming the one above it.

#include <cstdint>
#include <ostream>
#include <set>
#include <vector>

#include "FileLayout.h"
#include "ORV3.h"
#include "StringStore.h"

struct StoreTreeWalk {
  std::int32_t firstEntry = 0;  // the start of the store's first block (0: none)
  std::int32_t root = 0;        // the header's root
  std::int32_t count = 0;       // the header's entry count
  std::int32_t reached = 0;     // entries reached from the root, each once
  bool linksAgree = true;       // each reached entry names the one above it

  bool RootIsFirstAndReachesAll() const {
    return root == firstEntry && reached == count && linksAgree;
  }
};

inline std::ostream& operator<<(std::ostream& out, const StoreTreeWalk& w) {
  return out << "first entry " << w.firstEntry << ", root " << w.root << ", " << w.reached
             << " of " << w.count << " entries reached" << (w.linksAgree ? "" : ", links disagree");
}

// The walk of the store of kind (0 the name store, 4 the other-name store).
inline StoreTreeWalk WalkStoreTree(ORV3& engine, int kind) {
  const orv::StoreFields& store = orv::StoreOfKind(kind);
  StoreTreeWalk walk;
  for (int g = 0; g < engine.Blocks().GroupCount() && walk.firstEntry == 0; ++g) {
    const orv::GroupIndex* group = engine.Blocks().Group(g);
    if (group && group->TypeCount(store.blockType) > 0)
      walk.firstEntry =
          static_cast<std::int32_t>(orv::BlockOffset(g, group->Position(store.blockType, 0)));
  }
  walk.root = engine.Blocks().Head().I32(store.rootField);
  walk.count = engine.Blocks().Head().I32(store.countField);
  std::set<std::int32_t> seen;
  std::vector<std::pair<std::int32_t, std::int32_t>> todo;  // entry, the one above
  if (walk.root != 0) todo.emplace_back(walk.root, 0);
  while (!todo.empty() && walk.reached <= walk.count) {
    const auto [at, from] = todo.back();
    todo.pop_back();
    orv::StringEntry e;
    if (!seen.insert(at).second || engine.Strings().ReadEntry(at, e, false) <= 0 ||
        e.parent != from) {
      walk.linksAgree = false;
      continue;
    }
    ++walk.reached;
    for (const std::int32_t child : {e.lesser, e.greater})
      if (child != 0) todo.emplace_back(child, at);
  }
  return walk;
}
