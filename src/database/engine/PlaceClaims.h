#pragma once
// Helpers the chain judges share. Claims of places in a chain, each a tuple
// whose last element is the member that claims the place the other elements
// name (the link before it, its owner): sorted, one kept per place, and the
// member of a place that two claim set to 0, for neither is sure.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

template <class Claim>
void KeepOneClaimPerPlace(std::vector<Claim>& claims) {
  constexpr std::size_t kMember = std::tuple_size_v<Claim> - 1;
  const auto place = [](Claim claim) {
    std::get<kMember>(claim) = {};
    return claim;
  };
  std::sort(claims.begin(), claims.end());
  std::size_t out = 0;
  for (std::size_t i = 0; i < claims.size();) {
    std::size_t j = i + 1;
    while (j < claims.size() && place(claims[j]) == place(claims[i])) ++j;
    claims[out] = claims[i];
    if (j - i > 1) std::get<kMember>(claims[out]) = {};
    ++out;
    i = j;
  }
  claims.resize(out);
}

// The entry of a table kept by record number (from 1); an empty one outside
// it.
template <class Entry>
const Entry& EntryByNumber(const std::vector<Entry>& table, std::int32_t number) {
  static const Entry kNone{};
  return number > 0 && static_cast<std::size_t>(number) < table.size()
             ? table[static_cast<std::size_t>(number)]
             : kNone;
}
