#pragma once
// The writes of an undoable batch, kept in memory by page of the family
// file and written out together in file order. A batch cut short is put
// back from its undo file whatever part of it reached the family file, so
// its writes need not reach the file one by one in the order made: an
// import then costs a few large writes in place of a system call for every
// record, link and counter it writes. Reads see the kept writes.
//
// Needs: the file the writes go to (any RandomAccessFile), handed to each
// call; nothing else changes that file while writes are kept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "RandomAccessFile.h"

class WriteBehind {
 public:
  static constexpr std::size_t kPage = 4096;
  // Pages kept before they are all written out (16 MB).
  static constexpr std::size_t kMaxPages = 4096;
  // Pages written out by one write at most (1 MB).
  static constexpr std::size_t kRunPages = 256;

  // Starts keeping the writes of a file of size bytes whose structures
  // begin with a head of headEnd bytes (see WriteOut).
  void Start(long long size, long long headEnd = 0);
  // Pages kept before all are written out (kMaxPages unless set; at least 1).
  void SetMaxPages(std::size_t pages) { maxPages_ = pages > 0 ? pages : 1; }
  // Forgets what is kept and stops keeping.
  void Stop();
  bool On() const { return on_; }
  // Keeps a write; a page met for the first time takes the rest of its bytes
  // from io. false when that read failed (nothing of the write is kept).
  [[nodiscard]] bool Keep(plat::RandomAccessFile& io, std::int64_t pos, const void* data,
                          std::size_t len);
  bool Full() const { return kept_.size() >= maxPages_; }
  std::size_t KeptPages() const { return kept_.size(); }
  // Writes what is kept through io, the changed bytes of each run of
  // adjacent pages in one write: first the pages past the file's end (new
  // blocks), then those inside it, the head last, so that a write-out cut
  // short leaves no count or link on the file naming a block not yet there.
  // false when a write failed (then all stays kept). onWrite, when given,
  // is called after each write with the pages written so far; reads made
  // from it see the kept writes as before.
  [[nodiscard]] bool WriteOut(plat::RandomAccessFile& io,
                              const std::function<void(std::size_t pages)>& onWrite = {});
  // Reads as io.ReadSomeAt does, with the kept writes in place and the file
  // as long as they make it.
  long long Read(plat::RandomAccessFile& io, std::int64_t pos, void* data, std::size_t len);
  // The file's length with the kept writes (the file's own when none).
  long long Size(long long fileSize) const;

 private:
  struct Page {
    std::uint64_t index = 0;
    std::uint16_t from = kPage, to = 0;  // the changed bytes
    std::vector<std::uint8_t> bytes;     // the whole page as it now reads
  };
  Page* Find(std::uint64_t index) {
    return index < slots_.size() && slots_[index] >= 0 ? &kept_[slots_[index]] : nullptr;
  }
  Page* Take(plat::RandomAccessFile& io, std::uint64_t index);

  bool on_ = false;
  std::size_t maxPages_ = kMaxPages;
  long long headEnd_ = 0;
  long long fileSize_ = 0;  // the file's own length
  long long end_ = 0;       // the end of the last kept write
  std::vector<Page> kept_;
  std::vector<std::int32_t> slots_;  // by page: its place in kept_, or -1
  std::vector<std::vector<std::uint8_t>> spare_;  // the bytes of pages written out
  std::vector<std::uint8_t> run_;
};
