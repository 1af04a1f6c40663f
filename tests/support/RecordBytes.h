#pragma once
// Every stored record of an open family as bytes, by kind and number, and
// the bytes in which two such snapshots differ: for tests that damage a
// record and expect a repair to give every record back as it was.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileLayout.h"
#include "ORV3.h"

namespace recordbytes {

using Snapshot = std::map<std::pair<int, std::int32_t>, std::vector<std::uint8_t>>;

inline Snapshot EveryRecord(ORV3& e) {
  Snapshot out;
  for (const orv::RecordKind kind : orv::kEveryRecordKind)
    for (std::int32_t r = 1; r <= e.Records().Highest(kind); ++r) {
      std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
      if (e.Records().LocateRecord(kind, r) >= 0 && e.Records().ReadRaw(kind, r, bytes.data()))
        out[{static_cast<int>(kind), r}] = std::move(bytes);
    }
  return out;
}

// A byte of one record a comparison passes over.
struct Byte {
  orv::RecordKind kind;
  std::int32_t record;
  int offset;
};

// The bytes that differ, one line each ("kind 7 record 3 +48: 12 -> 0"),
// but for `skip`.
inline std::string Differences(const Snapshot& before, const Snapshot& after,
                               const std::vector<Byte>& skip = {}) {
  const auto skipped = [&](const std::pair<int, std::int32_t>& key, std::size_t i) {
    for (const Byte& b : skip)
      if (static_cast<int>(b.kind) == key.first && b.record == key.second &&
          static_cast<std::size_t>(b.offset) == i)
        return true;
    return false;
  };
  std::ostringstream out;
  for (const auto& [key, bytes] : before) {
    const auto found = after.find(key);
    if (found == after.end()) {
      out << "kind " << key.first << " record " << key.second << " is gone\n";
      continue;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] != found->second[i] && !skipped(key, i))
        out << "kind " << key.first << " record " << key.second << " +" << i << ": "
            << int{bytes[i]} << " -> " << int{found->second[i]} << "\n";
  }
  for (const auto& [key, bytes] : after)
    if (!before.count(key)) out << "kind " << key.first << " record " << key.second << " is new\n";
  return out.str();
}

}  // namespace recordbytes
