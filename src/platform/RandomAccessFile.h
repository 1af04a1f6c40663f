#pragma once
// What a storage engine needs of a file: exact and short positioned reads,
// positioned writes, flush, size and truncate, and the file's time of last
// change where it has one. The real file (FileHandle) is one; tests hand the
// engine files kept in memory or failing on purpose.

#include <cstddef>
#include <cstdint>

namespace plat {

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;

  // A positioned read that may come short at the end of the file; returns the
  // count read, or -1 on error.
  virtual long long ReadSomeAt(std::uint64_t pos, void* data, std::size_t len) = 0;
  // True only when every byte was written.
  [[nodiscard]] virtual bool WriteAt(std::uint64_t pos, const void* data, std::size_t len) = 0;
  [[nodiscard]] virtual bool Flush() = 0;
  // The length in bytes, or -1 when it cannot be had.
  virtual long long Size() const = 0;
  [[nodiscard]] virtual bool Truncate(std::uint64_t size) = 0;
  // True when a small write inside the file costs no system call (it is a
  // store into a mapping): many small writes then cost less than one write
  // of the bytes they span.
  virtual bool SmallWritesAreCheap() const { return false; }
  // The system's error number of the last transfer that failed (ENOSPC for
  // a full disk), 0 when the file does not know it.
  virtual int LastErrno() const { return 0; }
  // The time of the file's last change in nanoseconds since the epoch, as
  // the file system keeps it; 0 when the file does not know it (a file in
  // memory). Any write of the file changes it.
  virtual std::int64_t ModifiedNanoseconds() const { return 0; }
  // Sets that time; true only when the file system holds it exactly as
  // given afterwards.
  virtual bool SetModifiedNanoseconds(std::int64_t) { return false; }

  // ReadSomeAt of a long range read once (a walk of many records): a file
  // that keeps blocks in memory reads it past them, so that it neither
  // pushes out the blocks in use nor costs a call for each block.
  virtual long long ReadSomeAtPastCache(std::uint64_t pos, void* data, std::size_t len) {
    return ReadSomeAt(pos, data, len);
  }

  // Where the file can be read in place (a read view, FileHandle::
  // SetReadView): the bytes of the range as they are in the file, its pages
  // mapped, valid until the view is given back or the file written; nullptr
  // where they must be read (no view, a range past it, a page the file no
  // longer holds). The range is read through the pointer, not copied, so
  // that one long reading of records costs neither a copy nor a call per
  // block.
  virtual const std::uint8_t* ViewAt(std::uint64_t /*pos*/, std::size_t /*len*/) {
    return nullptr;
  }
  // Asks for the range to be read into memory ahead of its use, without
  // waiting (a reading in slices asks for its next stretch while the user
  // works); nothing where the file has no such reading.
  virtual void ReadSoon(std::uint64_t /*pos*/, std::size_t /*len*/) {}
  // Whether the range is in memory now, so that reading it in place waits
  // on no disk: true where the file cannot tell.
  virtual bool InMemory(std::uint64_t /*pos*/, std::size_t /*len*/) { return true; }
  // Turns the read view on or off where the file has one (FileHandle).
  virtual void SetReadView(bool /*on*/) {}
  virtual bool HasReadView() const { return false; }

  // An exact positioned read: true only when every byte came.
  bool ReadAt(std::uint64_t pos, void* data, std::size_t len) {
    return ReadSomeAt(pos, data, len) == static_cast<long long>(len);
  }

 protected:
  RandomAccessFile() = default;
  RandomAccessFile(const RandomAccessFile&) = default;
  RandomAccessFile& operator=(const RandomAccessFile&) = default;
};

}  // namespace plat
