#include "GedcomOutput.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Ansel.h"
#include "CodePage.h"
#include "FileUtil.h"
#include "Ports.h"
#include "StringTable.h"

namespace gedcom {

namespace {

// The drive's free bytes as a 32-bit count, as the disk accounting keeps it.
constexpr std::uint64_t kMaxCountedFree = 0xFFFFFFFFull;

std::uint64_t Clamp(std::uint64_t free) { return free > kMaxCountedFree ? kMaxCountedFree : free; }

// "<level> NAME ..." (whose slashes mark the surname) or a line of a name
// piece, which has to agree with it.
bool IsNameLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == 0 || i >= line.size() || line[i] != ' ') return false;
  const std::string_view rest = line.substr(i + 1);
  const std::string_view tag = rest.substr(0, rest.find(' '));
  for (std::string_view name :
       {"NAME", "GIVN", "SURN", "NPFX", "NSFX", "SPFX", "NICK", "_AKA", "_MARNM"})
    if (tag == name) return true;
  return false;
}

}  // namespace

bool SystemDrive::IsRemovable(const std::string& path) {
  return GetPathDriveType(path) == kDriveRemovable;
}

std::uint64_t SystemDrive::FreeBytes(const std::string& path) {
  std::uint32_t high = 0;
  const std::uint32_t low = GetDiskFreeBytes(path, &high);
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

namespace {

// Lines are gathered and written this many bytes at a time.
constexpr std::size_t kWriteChunk = 64 * 1024;

}  // namespace

GedcomOutput::~GedcomOutput() { part_.Abandon(); }

bool GedcomOutput::Open(const std::string& path) {
  if (part_.Open(path) != 0) return false;
  parts_ = {path};
  removable_ = drive_.IsRemovable(path);
  free_ = Clamp(drive_.FreeBytes(path));
  written_ = 0;
  partCounter_ = 0;
  changedDisk_ = false;
  failed_ = false;
  pending_.clear();
  return true;
}

bool GedcomOutput::WritePending() {
  const bool ok = part_.Write(pending_);
  pending_.clear();
  return ok;
}

bool GedcomOutput::CommitPart() {
  const bool written = WritePending();
  return part_.Commit(sync_) == 0 && written;
}

std::string GedcomOutput::PartName(int counter) const {
  const std::filesystem::path first(parts_.front());
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".G%2.2d", counter % 100);
  return (first.parent_path() / (first.stem().string() + suffix)).string();
}

bool GedcomOutput::Fail(bool reportWrite) {
  if (!failed_ && reportWrite)
    plat::MessageBox(res::FormatInserts(kWriteFailed, {parts_.back()}), kExportCaption,
                     plat::kMbOk | plat::kMbIconExclamation);
  failed_ = true;
  return false;
}

// Closes the full part and opens the next on a new disk; false on Cancel or
// when the part cannot be created.
bool GedcomOutput::NextDisk() {
  // The full part takes its name once it is whole, before its disk goes.
  if (!CommitPart()) return Fail(true);
  const std::string prompt = res::FormatInserts(kInsertDisk, {std::to_string(partCounter_ + 2)});
  const unsigned flags = plat::kMbOkCancel | plat::kMbIconInformation;
  if (plat::MessageBox(prompt, kExportCaption, flags) != plat::kIdOk) return Fail(false);
  const std::string name = PartName(partCounter_);
  std::error_code ec;
  std::filesystem::remove(name, ec);
  free_ = Clamp(drive_.FreeBytes(name));
  while (free_ == 0) {
    if (plat::MessageBox(prompt, kExportCaption, flags) != plat::kIdOk) return Fail(false);
    free_ = Clamp(drive_.FreeBytes(name));
  }
  parts_.push_back(name);
  if (part_.Open(name) != 0) return Fail(true);
  written_ = 0;
  changedDisk_ = true;
  return true;
}

namespace {

// A line of plain ASCII letters (no NUL, nothing at or above 0x80) reads the
// same in ANSEL, in either code page and in the file: most lines are such.
bool IsPlainAscii(std::string_view line) {
  // Eight bytes at a time: none may have its high bit set or be zero.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + i, 8);
    if (((word | ((word - kOnes) & ~word)) & kHighs) != 0) return false;
  }
  for (; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b == 0 || b >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool GedcomOutput::WriteLine(std::string_view line) {
  if (failed_ || !part_.IsOpen()) return false;
  if (IsPlainAscii(line)) return Append(line, line.size() + 2);
  std::vector<AnselReplacement> changed;
  std::string bytes;
  if (ansel_) {
    bytes = AnsiToPureAnsel(line, plat::ActiveCodePage(), &changed, IsNameLine(line));
  } else {
    bytes = plat::WithoutPrivateChars(line, plat::ActiveCodePage());
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      if (plat::PrivateCharAt(line, i) == 0) continue;
      changed.push_back({std::string(line.substr(i, 2)),
                         plat::WithoutPrivateChars(line.substr(i, 2), plat::ActiveCodePage())});
      ++i;
    }
    // A lead byte left without its pair (text cut inside a letter before
    // cuts kept letters whole) is no character of either code page.
    for (char& c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b != plat::kPrivateLead && b != plat::kPrivateLead2) continue;
      changed.push_back({std::string(1, c), std::string(1, plat::kUnmappableAnsi)});
      c = plat::kUnmappableAnsi;
    }
  }
  for (const AnselReplacement& c : changed) {
    auto it = std::find_if(replaced_.begin(), replaced_.end(), [&c](const Replaced& r) {
      return r.original == c.original && r.written == c.written;
    });
    if (it == replaced_.end()) it = replaced_.insert(replaced_.end(), {c.original, c.written, 0});
    ++it->count;
  }
  return Append(bytes, bytes.size() + 2);
}

// Adds the converted line and its CR LF (size bytes in all) to the part.
bool GedcomOutput::Append(std::string_view bytes, std::size_t size) {
  // Counted after the conversion: that is what reaches the disk.
  while (written_ + size > free_) {
    if (!removable_) {
      plat::MessageBox(kNotEnoughSpace, kExportCaption, plat::kMbOk | plat::kMbIconExclamation);
      return Fail(false);
    }
    if (!NextDisk()) return false;
  }
  pending_ += bytes;
  pending_ += "\r\n";
  if (pending_.size() >= kWriteChunk && !WritePending()) return Fail(true);
  written_ += size;
  if (changedDisk_) {
    ++partCounter_;
    changedDisk_ = false;
  }
  return true;
}

bool GedcomOutput::Close() {
  if (!part_.IsOpen()) return !failed_;
  if (failed_) {
    part_.Abandon();
    return false;
  }
  return CommitPart() ? true : Fail(true);
}

void GedcomOutput::Discard() {
  part_.Abandon();
  pending_.clear();
  std::error_code ec;
  // The parts already whole on their disks (the one in the drive) go too.
  for (std::size_t i = 0; i + 1 < parts_.size(); ++i) std::filesystem::remove(parts_[i], ec);
  parts_.clear();
  failed_ = true;
}

}  // namespace gedcom
