#pragma once
// The record numbers a walk along a chain has met, so that a chain that
// loops ends at its first repeated step. Nearly every chain is a record or
// two long (a person's marriages, notes, citations): the first numbers are
// looked through in place, and only a longer chain is hashed, so a walk
// costs no allocation.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>

class WalkedNumbers {
 public:
  // true when n was not met before; it is met from now on.
  bool Insert(std::int32_t n) {
    if (hashed_.empty()) {
      const auto end = few_.begin() + static_cast<std::ptrdiff_t>(count_);
      if (std::find(few_.begin(), end, n) != end) return false;
      if (count_ < few_.size()) {
        few_[count_++] = n;
        return true;
      }
      hashed_.insert(few_.begin(), few_.end());
    }
    return hashed_.insert(n).second;
  }
  // How many numbers were met.
  std::size_t Size() const { return hashed_.empty() ? count_ : hashed_.size(); }

 private:
  std::array<std::int32_t, 16> few_{};
  std::size_t count_ = 0;
  std::unordered_set<std::int32_t> hashed_;
};
