// The block cache and the mapping of FileHandle against the file itself:
// random sequences of reads, writes (inside a block, across blocks, past the
// end with and without a gap), truncation and eviction through small caches,
// every read compared with what the file holds, read by a plain pread on a
// descriptor of its own. A failing sequence is printed whole, so that it can
// be turned into a case of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FileHandle.h"
#include "ReadViewBudget.h"
#include "TempDir.h"

namespace {

struct Shape {
  std::size_t blockSize;
  std::size_t maxBlocks;
  std::size_t mapBytes;  // 0: no mapping
  std::uint64_t span;    // positions used stay below this
  bool readView = false;  // the whole file mapped for reading, now and then again
};

class FileModel {
 public:
  FileModel(const std::string& path, const Shape& shape, std::uint32_t seed)
      : path_(path), shape_(shape), rng_(seed) {}

  // Runs one sequence; an empty string when every read matched the file,
  // else the sequence up to the first mismatch and what differed.
  std::string Run(int steps) {
    plat::FileHandle f;
    if (f.Create(path_) != plat::kFileOk) return "cannot create";
    const int raw = ::open(path_.c_str(), O_RDONLY);
    if (raw < 0) return "cannot open the reference";
    rawForSame_ = raw;
    // A start of a few blocks and a part, as a family file's end is.
    const std::uint64_t start = Pick(shape_.span / 2);
    Write(f, 0, start);
    f.EnableCache(shape_.blockSize, shape_.maxBlocks);
    if (shape_.mapBytes) f.EnableMapping(shape_.mapBytes);
    if (shape_.readView) {
      f.SetReadView(true);
      if (!f.HasReadView() && start > 0) return "no read view of the file";
    }
    std::string failure;
    for (int i = 0; i < steps && failure.empty(); ++i) {
      const std::uint64_t size = static_cast<std::uint64_t>(f.Size());
      const unsigned what = Pick(100);
      if (what < 45) {
        failure = Read(f, raw, size);
      } else if (what < 90) {
        std::uint64_t pos = 0;
        std::uint64_t len = 1 + Pick(shape_.blockSize * 2);
        switch (Pick(4)) {
          case 0: pos = size > 0 ? Pick(size) : 0; break;                 // inside or across
          case 1: pos = size; break;                                      // at the end
          case 2: pos = size + Pick(shape_.blockSize * 3); break;         // past it, a gap
          default: pos = Pick(shape_.span); len = 1 + Pick(16); break;    // anywhere, small
        }
        if (pos + len > shape_.span) len = pos < shape_.span ? shape_.span - pos : 1;
        if (!Write(f, pos, len)) failure = "write failed";
      } else if (what < 93) {
        const std::uint64_t to = Pick(shape_.span);
        log_ << "truncate " << to << "\n";
        if (!f.Truncate(to)) failure = "truncate failed";
      } else if (what < 95) {
        // The view taken again of the file as it now is, or given up.
        const bool on = shape_.readView && Pick(3) != 0;
        log_ << "read view " << (on ? "on" : "off") << "\n";
        f.SetReadView(on);
      } else {
        // Every block of the file in order, which evicts through the whole ring.
        for (std::uint64_t at = 0; at < size && failure.empty(); at += shape_.blockSize)
          failure = ReadRange(f, raw, at, 1, size);
      }
      if (failure.empty() && f.Size() != static_cast<long long>(FileSize(raw)))
        failure = "size differs";
    }
    // At the end every byte the file holds, through the handle.
    if (failure.empty()) failure = ReadRange(f, raw, 0, FileSize(raw) + 3, FileSize(raw));
    ::close(raw);
    if (failure.empty()) return {};
    return log_.str() + failure;
  }

 private:
  std::uint64_t Pick(std::uint64_t below) {
    return below == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, below - 1)(rng_);
  }
  static std::uint64_t FileSize(int fd) {
    const off_t end = ::lseek(fd, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
  }
  bool Write(plat::FileHandle& f, std::uint64_t pos, std::uint64_t len) {
    std::vector<std::uint8_t> data(len);
    // Never a zero, so that zeros read back where data was are seen.
    for (auto& b : data) b = static_cast<std::uint8_t>(1 + Pick(255));
    // Now and then the bytes the file holds already (a write left out).
    if (Pick(8) == 0) {
      const long long got = ::pread(rawForSame_, data.data(), len, static_cast<off_t>(pos));
      (void)got;
    }
    log_ << "write " << pos << " +" << len << "\n";
    return f.WriteAt(pos, data.data(), data.size());
  }
  std::string Read(plat::FileHandle& f, int raw, std::uint64_t size) {
    std::uint64_t pos = Pick(size + shape_.blockSize);
    std::uint64_t len = 1 + Pick(Pick(2) ? 8 : shape_.blockSize * 3);
    return ReadRange(f, raw, pos, len, size);
  }
  std::string ReadRange(plat::FileHandle& f, int raw, std::uint64_t pos, std::uint64_t len,
                        std::uint64_t size) {
    log_ << "read " << pos << " +" << len << "\n";
    std::vector<std::uint8_t> got(len, 0xEE), want(len, 0xEE);
    const long long n = f.ReadSomeAt(pos, got.data(), len);
    const ssize_t m = ::pread(raw, want.data(), len, static_cast<off_t>(pos));
    std::ostringstream out;
    if (n != m) {
      out << "read returned " << n << ", the file holds " << m << " (size " << size << ")";
      return out.str();
    }
    for (long long i = 0; i < n; ++i) {
      if (got[i] != want[i]) {
        out << "byte " << pos + i << ": cache 0x" << std::hex << int(got[i]) << ", file 0x"
            << int(want[i]);
        return out.str();
      }
    }
    return {};
  }

  std::string path_;
  Shape shape_;
  std::mt19937 rng_;
  std::ostringstream log_;
  int rawForSame_ = -1;
};

// The shapes: one to four small blocks (the ring turns at every few reads),
// 4 KB blocks with the mapping over chunks of 16 KB, one or two at a time,
// and each kind again under a read view of the whole file that the writes,
// growth and truncation go on under.
const Shape kShapes[] = {
    {16, 1, 0, 200},       {16, 2, 0, 200},        {16, 3, 0, 300},
    {16, 4, 0, 600},       {64, 2, 0, 1000},       {4096, 2, 0, 40000},
    {4096, 2, 16384, 90000}, {4096, 3, 32768, 90000},
    {16, 2, 0, 300, true},   {4096, 2, 0, 40000, true}, {4096, 2, 16384, 90000, true},
};

TEST(FileHandleCacheModel, EveryReadIsWhatTheFileHolds) {
  TempDir dir;
  constexpr int kSequencesPerShape = 300;
  int sequences = 0;
  for (const Shape& shape : kShapes) {
    const int steps = shape.blockSize >= 4096 ? 40 : 80;
    for (int s = 0; s < kSequencesPerShape; ++s) {
      const std::uint32_t seed = static_cast<std::uint32_t>(s * 7919 + shape.blockSize +
                                                            shape.maxBlocks * 131 + shape.mapBytes +
                                                            (shape.readView ? 7 : 0));
      // A new file each time: truncating one with unwritten data makes
      // some file systems write it out first.
      const std::string path = dir.File("model-" + std::to_string(sequences) + ".bin");
      FileModel model(path, shape, seed);
      const std::string failure = model.Run(steps);
      ::unlink(path.c_str());
      ++sequences;
      ASSERT_TRUE(failure.empty())
          << "block " << shape.blockSize << " x" << shape.maxBlocks << ", mapping "
          << shape.mapBytes << ", seed " << seed << ":\n"
          << failure;
    }
  }
  EXPECT_EQ(sequences, kSequencesPerShape * static_cast<int>(std::size(kShapes)));
}

// The sequence that let the ring hold one block twice: the partial last block
// given up while still named as the end of the file, the file grown past it,
// then the old end read back (a whole block now) and a write after it.
TEST(FileHandleCacheModel, AGivenUpLastBlockIsNotTakenAsTheEndAgain) {
  TempDir dir;
  const std::string path = dir.File("end.bin");
  plat::FileHandle f;
  ASSERT_EQ(f.Create(path), plat::kFileOk);
  constexpr std::size_t kBlock = 8192;
  std::vector<std::uint8_t> start(kBlock * 3 + kBlock / 2, 0xAB);
  ASSERT_TRUE(f.WriteAt(0, start.data(), start.size()));
  f.EnableCache(kBlock, 2);
  std::vector<std::uint8_t> b(kBlock);
  EXPECT_EQ(f.ReadSomeAt(3 * kBlock, b.data(), kBlock), static_cast<long long>(kBlock / 2));
  ASSERT_TRUE(f.ReadAt(0, b.data(), kBlock));
  ASSERT_TRUE(f.ReadAt(kBlock, b.data(), kBlock));
  const std::vector<std::uint8_t> grow(16384, 0xCD);
  ASSERT_TRUE(f.WriteAt(36864, grow.data(), grow.size()));
  ASSERT_TRUE(f.ReadAt(5 * kBlock, b.data(), kBlock));
  ASSERT_TRUE(f.ReadAt(3 * kBlock, b.data(), kBlock));
  const std::vector<std::uint8_t> small(16, 0x11);
  ASSERT_TRUE(f.WriteAt(5 * kBlock + 100, small.data(), small.size()));
  for (int round = 0; round < 3; ++round) {  // and the ring turns over it
    ASSERT_TRUE(f.ReadAt(5 * kBlock, b.data(), kBlock));
    EXPECT_EQ(b[0], 0xCD);
    EXPECT_EQ(b[100], 0x11);
    EXPECT_EQ(b[kBlock - 1], 0xCD);
    ASSERT_TRUE(f.ReadAt(round * kBlock, b.data(), kBlock));
  }
}

}  // namespace

// A file cut short by another program under the read view: a read of what
// it lost faults in the mapping, and is answered as the file now stands.
TEST(FileHandleCacheModel, AReadViewOfAFileCutShortReadsWhatTheFileHolds) {
  TempDir dir;
  const std::string path = dir.File("cut.bin");
  plat::FileHandle f;
  ASSERT_EQ(f.Create(path), plat::kFileOk);
  std::vector<std::uint8_t> bytes(5 * 4096);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(1 + i % 251);
  ASSERT_TRUE(f.WriteAt(0, bytes.data(), bytes.size()));
  f.EnableCache(4096, 2);
  f.SetReadView(true);
  ASSERT_TRUE(f.HasReadView());
  std::uint8_t b[16] = {};
  ASSERT_TRUE(f.ReadAt(3 * 4096 + 5, b, sizeof b));
  EXPECT_EQ(b[0], bytes[3 * 4096 + 5]);
  const int other = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::ftruncate(other, 4096), 0);
  ::close(other);
  EXPECT_EQ(f.ReadSomeAt(3 * 4096 + 5, b, sizeof b), 0);
  EXPECT_FALSE(f.HasReadView());
  ASSERT_TRUE(f.ReadAt(100, b, sizeof b));
  EXPECT_EQ(b[0], bytes[100]);
}

namespace {

// The file pages this process holds mapped, in KB (RssFile of
// /proc/self/status), read apart from the view's own look at them.
long MappedFileKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssFile:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

}  // namespace

// A file larger than the read view budget read through the view, twice, one
// small read on each page: every byte reads as the file holds it, and the
// process never holds much more than the budget of the file mapped (so that
// Check of a large family does not hold the whole family).
TEST(FileHandleCacheModel, AReadViewHoldsAboutItsBudgetOfTheFileMapped) {
  TempDir dir;
  const std::string path = dir.File("large.bin");
  plat::FileHandle f;
  ASSERT_EQ(f.Create(path), plat::kFileOk);
  constexpr std::size_t kFileBytes = std::size_t{48} << 20, kBudget = std::size_t{8} << 20;
  const auto byteAt = [](std::size_t at) { return static_cast<std::uint8_t>(at * 7 / 5); };
  std::vector<std::uint8_t> piece(std::size_t{1} << 20);
  for (std::size_t at = 0; at < kFileBytes; at += piece.size()) {
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = byteAt(at + i);
    ASSERT_TRUE(f.WriteAt(at, piece.data(), piece.size()));
  }
  ASSERT_TRUE(f.Flush());
  const long before = MappedFileKilobytes();
  ASSERT_GE(before, 0);
  struct Budget {
    std::uint64_t was = plat::ReadViewBudget();
    ~Budget() { plat::SetReadViewBudget(was); }
  } restore;
  plat::SetReadViewBudget(kBudget);
  f.SetReadView(true);
  ASSERT_TRUE(f.HasReadView());
  long most = 0;
  std::uint8_t b[300];
  for (int round = 0; round < 2; ++round)
    for (std::size_t at = round * 150; at + sizeof b <= kFileBytes; at += 4096) {
      ASSERT_TRUE(f.ReadAt(at, b, sizeof b));
      for (std::size_t i = 0; i < sizeof b; i += 37) ASSERT_EQ(b[i], byteAt(at + i)) << at + i;
      most = std::max(most, MappedFileKilobytes() - before);
    }
  EXPECT_TRUE(f.HasReadView());
  // Without the budget the whole file (48 MB) stays mapped.
  EXPECT_GT(most, 0);
  EXPECT_LT(most, static_cast<long>(2 * kBudget / 1024));
}
