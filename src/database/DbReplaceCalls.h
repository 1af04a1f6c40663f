#pragma once
// Database calls that re-point many links in one walk over the records, for
// the merges that gather their changes first (the database calls of
// DbCalls.h otherwise).

#include <cstdint>
#include <unordered_map>
#include <vector>

// Re-points every citation whose source is a key of moves to the key's value,
// reading each citation once. 1, or 0 when no file is open or a citation could
// not be read or written (the walk stops there).
[[nodiscard]] int DbReplaceCitationSources(
    const std::unordered_map<std::int32_t, std::int32_t>& moves);
// The same for every source's repository, reading each source once.
[[nodiscard]] int DbReplaceSourceRepositories(
    const std::unordered_map<std::int32_t, std::int32_t>& moves);
// Deletes the sources (as DbDeleteRecord does one) as one change, their
// citations found in one walk over the citations. The sources deleted; none
// when the change could not be written.
[[nodiscard]] std::vector<std::int32_t> DbDeleteSources(const std::vector<std::int32_t>& sources);
// Deletes the repositories (as DbDeleteRecord does one) as one change, the
// sources' links to them cleared in one walk over the sources. The
// repositories deleted; none when the change could not be written.
[[nodiscard]] std::vector<std::int32_t> DbDeleteRepositories(
    const std::vector<std::int32_t>& repositories);
