#pragma once
// Helpers shared by the stages of the Check/Repair run (DatabaseChecker*.cpp).

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "FileLayout.h"
#include "Records.h"

namespace checkrepair {

inline std::string Format(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

inline unsigned long U(std::int64_t v) { return static_cast<unsigned long>(v); }
// A link field's value as it stands: damage can leave it below zero.
inline long L(std::int64_t v) { return static_cast<long>(v); }

// The bytes in which two numbers differ: a link that differs from a record's
// number in one byte only was that record's before one byte was damaged.
inline int BytesApart(std::int32_t a, std::int32_t b) {
  const auto diff = static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b);
  int bytes = 0;
  for (int shift = 0; shift < 32; shift += 8) bytes += ((diff >> shift) & 0xFFu) != 0;
  return bytes;
}

// A deleted record of the kind with the chain link the stored bytes hold:
// every other byte of a deleted record is zero.
inline std::vector<std::uint8_t> DeletedForm(orv::RecordKind kind, const std::uint8_t* stored) {
  const orv::RecordLayout& layout = orv::LayoutOf(kind);
  std::vector<std::uint8_t> form(static_cast<std::size_t>(layout.size));
  orv::MakeDeletedRecord(kind, form.data(),
                         layout.linkOffset >= 0 ? orv::GetI32(stored + layout.linkOffset) : 0);
  return form;
}

inline constexpr const char* kSetToZero = "Set the pointer to 0.";
// Where a note block's text starts: after its next, previous and owner fields.
inline constexpr int kNoteTextAt = 12;

// The record kind of a block type of fixed-size records with a live test
// (extensions and note blocks have none).
inline bool KindOfBlockType(int type, orv::RecordKind& kind) {
  const orv::RecordLayout* layout = orv::LayoutOfBlockType(type);
  if (!layout || layout->kind == orv::RecordKind::IndividualExt ||
      layout->kind == orv::RecordKind::SourceExt || layout->kind == orv::RecordKind::NoteBlock)
    return false;
  kind = layout->kind;
  return true;
}

// The links a walk of a chain or ring has met. Most chains are short: their
// first links are kept in place and searched through, and only a long
// chain's in a set, so that a walk of a short one allocates nothing.
class Visited {
 public:
  // False when v was met already.
  bool Insert(std::int32_t v) {
    if (!set_.empty()) return set_.insert(v).second;
    if (std::find(listed_.begin(), listed_.begin() + count_, v) != listed_.begin() + count_)
      return false;
    if (count_ < listed_.size()) {
      listed_[count_++] = v;
      return true;
    }
    set_.insert(listed_.begin(), listed_.end());
    return set_.insert(v).second;
  }
  bool Contains(std::int32_t v) const {
    return !set_.empty() ? set_.count(v) != 0
                         : std::find(listed_.begin(), listed_.begin() + count_, v) !=
                               listed_.begin() + count_;
  }

 private:
  std::array<std::int32_t, 32> listed_{};
  std::size_t count_ = 0;
  std::unordered_set<std::int32_t> set_;
};

}  // namespace checkrepair
