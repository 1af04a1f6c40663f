/*
 * Scans the tail in runs of at most 1 MiB, so memory use stays fixed however long the file is.
 */
#include "ZeroTail.h"

#include <algorithm>
#include <vector>

#include "BlockStore.h"

bool ZerosToTheEnd(BlockStore& blocks, std::int64_t pos) {
  const long long size = blocks.FileSize();
  std::vector<std::uint8_t> run(std::size_t{1} << 20);
  for (std::int64_t at = std::max<std::int64_t>(pos, 0); at < size;) {
    // Cuts the last run to what remains: a 1.5 MiB tail is read as 1, then 0.5 MiB.
    const auto len = static_cast<std::size_t>(std::min<long long>(run.size(), size - at));
    if (!blocks.ReadRun(at, run.data(), len) ||
        std::any_of(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(len),
                    [](std::uint8_t b) { return b != 0; }))
      return false;
    at += static_cast<std::int64_t>(len);
  }
  return true;
}
