#pragma once
// Helpers shared by the stages of the Check/Repair run (DatabaseChecker*.cpp).

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FileLayout.h"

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

// The bytes in which two numbers differ: a link that differs from a record's
// number in one byte only was that record's before one byte was damaged.
inline int BytesApart(std::int32_t a, std::int32_t b) {
  const auto diff = static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b);
  int bytes = 0;
  for (int shift = 0; shift < 32; shift += 8) bytes += ((diff >> shift) & 0xFFu) != 0;
  return bytes;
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

}  // namespace checkrepair
