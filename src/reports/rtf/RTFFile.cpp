/*
 * Collects an RTF document's bytes for a file or for memory. WriteString and Write both end in
 * Put, which appends to memory_ or to buffer_; FlushBuffer hands buffer_ to the file writer once
 * it reaches 64 KB, and again at Close. The state flows one way: after failed_ is set, Put ignores
 * its input until Open or OpenMemory starts afresh.
 */
#include "RTFFile.h"

namespace {
constexpr std::size_t kBufferBytes = 64 * 1024;
}

CRTFFile::~CRTFFile() { Abandon(); }

bool CRTFFile::Open(const std::string& path) {
  Close();
  failed_ = false;
  cause_ = 0;
  last_ = 0;
  path_ = path;
  inMemory_ = false;
  int cause = file_.Open(path);
  if (cause != plat::kFileOk) {
    failed_ = true;
    cause_ = cause;
    return false;
  }
  open_ = true;
  buffer_.clear();
  buffer_.reserve(kBufferBytes);
  return true;
}

void CRTFFile::OpenMemory() {
  Close();
  failed_ = false;
  cause_ = 0;
  last_ = 0;
  path_.clear();
  memory_.clear();
  inMemory_ = true;
  open_ = true;
}

bool CRTFFile::Close() {
  // Close may be called again without a second Commit; after a failed Open it still answers false.
  if (!open_) return !failed_;
  if (!inMemory_) {
    FlushBuffer();
    // An earlier failure skips Commit, so unfinished output never takes the file's name.
    if (const int cause = failed_ ? cause_ : file_.Commit(); cause != plat::kFileOk) {
      failed_ = true;
      cause_ = cause;
      file_.Abandon();
    }
  }
  open_ = false;
  return !failed_;
}

void CRTFFile::Abandon() {
  if (open_ && !inMemory_) file_.Abandon();
  buffer_.clear();
  open_ = false;
}

void CRTFFile::WriteString(std::string_view text) {
  if (text.empty()) return;
  last_ = text.back();
  Put(text);
}

void CRTFFile::Write(const void* data, std::size_t size) {
  Put(std::string_view(static_cast<const char*>(data), size));
}

void CRTFFile::Put(std::string_view bytes) {
  if (!open_ || failed_) return;
  std::string& out = inMemory_ ? memory_ : buffer_;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    out.append(bytes.substr(start, i - start));
    out.append("\r\n");
    start = i + 1;
  }
  out.append(bytes.substr(start));
  if (!inMemory_ && buffer_.size() >= kBufferBytes) FlushBuffer();
}

bool CRTFFile::FlushBuffer() {
  if (buffer_.empty() || failed_) {
    buffer_.clear();
    return !failed_;
  }
  if (!file_.Write(buffer_)) {
    failed_ = true;
    cause_ = file_.Cause();
  }
  buffer_.clear();
  return !failed_;
}
