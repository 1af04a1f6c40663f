#pragma once
// Re-pointing one link field of every record of a kind, in one walk.

#include <cstdint>
#include <unordered_map>

#include "RecordStore.h"

namespace orv {

// Walks the live records of Rec's kind from the highest number down, once,
// and points every reference (the member) to a key of moves at its value. 1,
// or 0 when a record could not be read or written (the walk stops there).
template <class Rec>
int ReplaceReferences(RecordStore& records, std::int32_t Rec::*member,
                      const std::unordered_map<std::int32_t, std::int32_t>& moves) {
  if (moves.empty()) return 1;
  for (std::int32_t r = records.Highest(Rec::kKind); r >= 1; --r) {
    Rec rec;
    const int live = records.IsLive(Rec::kKind, r);
    if (live == -1) continue;
    if (live != 1 || !records.Read(r, rec)) return 0;
    const auto move = moves.find(rec.*member);
    if (move == moves.end()) continue;
    rec.*member = move->second;
    if (!records.Write(r, rec)) return 0;
  }
  return 1;
}

}  // namespace orv
