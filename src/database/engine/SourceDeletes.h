#pragma once
// Deleting many sources at once: their citations are found in one walk over
// the citations, not one walk per source.

#include <cstdint>
#include <vector>

class ORV3;

namespace orv {

// Deletes each live source of sources with its tree entry, texts and image,
// then every citation that names one of them. The sources deleted.
std::vector<std::int32_t> DeleteSources(ORV3& e, const std::vector<std::int32_t>& sources);

}  // namespace orv
