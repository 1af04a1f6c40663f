/*
 * Copies files in fixed rounds and turns failures into message texts. CopyFileWithMessage wraps
 * CopyFileRaw, which picks one of three ways to open the target (append, straight into a new
 * folder, or replace through a temporary file), and all three end in CopyFileData. The sign of an
 * error travels through the whole chain: positive blames the source, negative the target, and the
 * message texts use the absolute value. Both message functions build their text with
 * FormatInsertsAndArgs.
 */
#include "FileCopy.h"

#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "FileSystem.h"
#include "FileUtil.h"
#include "Ports.h"
#include "ReplaceFile.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

constexpr std::size_t kCopyChunk = 32768;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A short write may come with an errno that maps to kFileOk; it then counts as a full disk. So the
// result is never 0, which the callers of CopyFileData would take for success.
int WriteCause(const plat::FileHandle& file) {
  int cause = plat::FileErrorFromErrno(file.LastErrno());
  return cause == plat::kFileOk ? plat::kFileDiskFull : cause;
}

}  // namespace

std::string FormatInsertsAndArgs(std::string_view text,
                                 std::initializer_list<std::string_view> inserts,
                                 std::initializer_list<std::string_view> args) {
  std::vector<std::string_view> ins(inserts), arg(args);
  std::size_t nextArg = 0;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    std::size_t j = i + 1;
    if (text[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // At most two digits are read, so %123 is insert 12 followed by a 3. In "%1!s! x" the type
    // ends at index 4, j becomes 5 and i 4, and the loop goes on at the blank.
    if (text[j] >= '1' && text[j] <= '9') {
      std::size_t n = static_cast<std::size_t>(text[j] - '0');
      ++j;
      if (j < text.size() && IsDigit(text[j]))
        n = n * 10 + static_cast<std::size_t>(text[j++] - '0');
      if (j < text.size() && text[j] == '!') {
        std::size_t close = text.find('!', j + 1);
        if (close != std::string_view::npos) j = close + 1;
      }
      if (n <= ins.size()) out += ins[n - 1];
      i = j - 1;
      continue;
    }
    // A printf-style placeholder: flags, width, precision, length, type.
    while (j < text.size() && std::strchr("-+ #0", text[j])) ++j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j < text.size() && text[j] == '.') {
      ++j;
      while (j < text.size() && IsDigit(text[j])) ++j;
    }
    while (j < text.size() && std::strchr("hlL", text[j])) ++j;
    if (j < text.size() && std::strchr("sdiuxXc", text[j])) {
      if (nextArg < arg.size()) out += arg[nextArg];
      ++nextArg;
      i = j;
      continue;
    }
    // No known type letter followed, so just the '%' is written and i stays: in "50% off" the
    // blank was skipped as a flag and is now copied with the rest as plain text.
    out += '%';
  }
  return out;
}

std::string GetFileErrorText(int cause) {
  int c = std::abs(cause);
  switch (c) {
    case plat::kFileHardIO:
      return res::LoadString(res::kIdsHardwareIoError);
    case plat::kFileDiskFull:
      return res::LoadString(res::kIdsDiskFull);
    case plat::kFileEndOfFile:
      return res::LoadString(res::kIdsEndOfFile);
    default:
      // Causes from 0 to kFileEndOfFile without a case above have consecutive string ids from the
      // base, so c is brought into that range first.
      if (c < 0 || c > plat::kFileEndOfFile) c = plat::kFileGeneric;
      return res::LoadString(res::kIdsFileErrorBase + static_cast<unsigned>(c));
  }
}

void ShowFileError(int error, const std::string& file, const std::string& action) {
  if (error == 0) return;
  std::string number = std::to_string(std::abs(error));
  std::string text =
      FormatInsertsAndArgs(res::LoadString(res::kIdsFileErrorMessage), {GetFileErrorText(error)},
                           {plat::PathText(file), action, number});
  plat::MessageBox(text, "", plat::kMbOk | plat::kMbIconStop);
}

void ShowFileActionError(int error, unsigned actionStringId, const std::string& file) {
  if (error == 0) return;
  std::string number = std::to_string(std::abs(error));
  std::string text = FormatInsertsAndArgs(
      res::LoadString(res::kIdsFileActionMessage),
      {res::LoadString(actionStringId), GetFileErrorText(error)}, {plat::PathText(file), number});
  plat::MessageBox(text, "", plat::kMbOk | plat::kMbIconStop);
}

int CopyFileWithMessage(const std::string& source, const std::string& target, bool append,
                        ReplaceSync sync, CopiedStart* start) {
  int error = CopyFileRaw(source, target, append, sync, start);
  if (error != 0) ShowFileActionError(error, res::kIdsFileCopyAction, error > 0 ? source : target);
  return error;
}

int CopyFileRaw(const std::string& source, const std::string& target, bool append,
                ReplaceSync sync, CopiedStart* start) {
  plat::FileHandle in;
  if (int cause = in.Open(source, plat::FileHandle::Access::ReadOnly)) return cause;
  // Copying a file onto itself would empty it before it is read.
  if (plat::IsSameFile(source, target)) return -plat::kFileSharingViolation;

  plat::FileHandle out;
  if (append) {
    if (int cause = out.Open(target, plat::FileHandle::Access::ReadWrite)) return -cause;
    long long size = out.Size();
    // Writing starts at the end, so the old contents stay in front of the copy.
    if (size < 0 || !out.Seek(static_cast<std::uint64_t>(size))) return -plat::kFileBadSeek;
    return CopyFileData(out, in, -1, nullptr, start);
  }

  if (sync == ReplaceSync::kIntoNewFolder) {
    if (int cause = out.Create(target)) return -cause;
    const int error = CopyFileData(out, in, -1, nullptr, start);
    out.Close();
    // A copy cut short is not left in the folder as if it were whole.
    if (error != 0) plat::DeleteFile(target);
    return error;
  }

  // A replaced target is written under a temporary name in its folder and
  // renamed over the old one only once it is complete.
  struct stat old {};
  // A rename needs write permission on the folder only, so a read-only file would be replaced
  // without this check; a directory is refused before any copying starts.
  if (::stat(target.c_str(), &old) == 0 && (S_ISDIR(old.st_mode) || !plat::IsWritable(target)))
    return -plat::kFileAccessDenied;
  // A file that a program has open is not replaced under it.
  if (plat::HoldOf(target) != plat::FileHold::None) return -plat::kFileSharingViolation;
  // The callback can answer ReplaceFileContents only yes or no, so the signed error leaves through
  // this variable. It is looked at first, since it may blame the source, while the cause returned
  // below is given as the target's.
  int copyError = 0;
  const int cause = ReplaceFileContents(
      target,
      [&](plat::FileHandle& out) {
        copyError = CopyFileData(out, in, -1, nullptr, start);
        return copyError == 0;
      },
      sync);
  if (copyError != 0) return copyError;
  return -cause;
}

int CopyFileData(plat::FileHandle& target, plat::FileHandle& source, long long count,
                 long long* copiedOut, CopiedStart* start) {
  if (start) *start = CopiedStart{};
  long long copied = 0;
  int error = 0;
  // Not zeroed: only bytes just read are written from it, and clearing it
  // would cost more than the whole copy of a small file (a site's picture).
  const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kCopyChunk]);
  if (!buffer) {
    error = plat::kFileGeneric;
  } else {
    // A count of -1 never reaches 0, so the loop then ends on a short read; a file of exactly
    // 32768 bytes takes a second read, which returns 0. A count of 40000 runs as 32768 and 7232
    // bytes.
    while (count != 0) {
      std::size_t want = kCopyChunk;
      if (count > 0 && static_cast<unsigned long long>(count) < want)
        want = static_cast<std::size_t>(count);
      long long got = source.Read(buffer.get(), want);
      if (got < 0) {
        error = plat::FileErrorFromErrno(source.LastErrno());
        if (error == plat::kFileOk) error = plat::kFileGeneric;
        break;
      }
      if (got > 0) {
        if (start && copied == 0)
          start->bytes.assign(reinterpret_cast<const char*>(buffer.get()),
                              static_cast<std::size_t>(got));
        // A short write is an error too. The round is then not added to copied, which counts fully
        // written rounds and may be less than what reached the target.
        if (target.Write(buffer.get(), static_cast<std::size_t>(got)) != got) {
          error = -WriteCause(target);
          break;
        }
        copied += got;
        if (count > 0) count -= got;
      }
      if (static_cast<std::size_t>(got) < kCopyChunk) break;
    }
  }
  if (copiedOut) *copiedOut = copied;
  if (start) start->size = copied;
  return error;
}
