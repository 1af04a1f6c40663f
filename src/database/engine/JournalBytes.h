// The byte helpers of the files that keep a change until it is whole (the
// edit journal and a batch's undo file): little-endian 64-bit numbers and the
// checksum that tells a whole entry from a cut one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv {

inline std::uint32_t JournalChecksum(const std::uint8_t* bytes, std::size_t len,
                                     std::uint32_t h = 2166136261u) {
  for (std::size_t i = 0; i < len; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

inline void PutI64(std::uint8_t* p, std::int64_t v) {
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
}

inline std::int64_t GetI64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return static_cast<std::int64_t>(v);
}

}  // namespace orv
