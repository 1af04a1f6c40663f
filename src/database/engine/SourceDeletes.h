#pragma once
// Deleting many sources or repositories at once: what names them is found in
// one walk (over the citations, over the sources), not one walk per record.

#include <cstdint>
#include <vector>

class ORV3;

namespace orv {

// Deletes each live source of sources with its tree entry, texts and image,
// then every citation that names one of them. The sources deleted.
std::vector<std::int32_t> DeleteSources(ORV3& e, const std::vector<std::int32_t>& sources);
// Deletes each live repository of repositories with its tree entry, then
// clears every source's link to one of them. The repositories deleted.
std::vector<std::int32_t> DeleteRepositories(ORV3& e,
                                             const std::vector<std::int32_t>& repositories);

}  // namespace orv
