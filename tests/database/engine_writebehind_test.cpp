// The write-behind of an undoable batch: reads see the kept writes as the
// file would hold them (across page borders, past the file's end), the file
// is untouched until they are written out, the written-out file is the one
// the writes made directly would give, in a few writes, and a failed read or
// write-out loses nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "MemoryFile.h"
#include "WriteBehind.h"

namespace {

constexpr std::size_t kPage = WriteBehind::kPage;

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * 7);
  return bytes;
}

std::vector<std::uint8_t> ReadBack(WriteBehind& behind, plat::RandomAccessFile& file,
                                   std::uint64_t pos, std::size_t len) {
  std::vector<std::uint8_t> out(len, 0xEE);
  const long long got = behind.Read(file, static_cast<std::int64_t>(pos), out.data(), len);
  out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return out;
}

TEST(WriteBehindTest, ReadsAndTheFileWrittenOutMatchDirectWrites) {
  // Random writes over a file of three pages and past its end, some across
  // page borders; after each, reads at random places agree with a file the
  // same writes went to directly.
  const std::vector<std::uint8_t> start = Filled(3 * kPage + 100, 1);
  MemoryFile file(start), direct(start);
  WriteBehind behind;
  behind.Start(file.Size());
  std::mt19937 random(5);
  for (int i = 0; i < 400; ++i) {
    const std::uint64_t pos = random() % (6 * kPage);
    const std::vector<std::uint8_t> bytes =
        Filled(1 + random() % (i % 10 == 0 ? 2 * kPage : 300), static_cast<std::uint8_t>(i));
    ASSERT_TRUE(behind.Keep(file, static_cast<std::int64_t>(pos), bytes.data(), bytes.size()));
    ASSERT_TRUE(direct.WriteAt(pos, bytes.data(), bytes.size()));
    ASSERT_EQ(behind.Size(file.Size()), direct.Size()) << "write " << i;
    const std::uint64_t at = random() % (7 * kPage);
    const std::size_t len = 1 + random() % (2 * kPage);
    std::vector<std::uint8_t> expected(len);
    expected.resize(static_cast<std::size_t>(std::max(0LL, direct.ReadSomeAt(at, expected.data(), len))));
    ASSERT_EQ(ReadBack(behind, file, at, len), expected) << "write " << i << ", read at " << at;
  }
  EXPECT_EQ(file.Bytes(), start) << "nothing reaches the file before the write-out";
  ASSERT_TRUE(behind.WriteOut(file));
  EXPECT_EQ(file.Bytes(), direct.Bytes());
  // Kept again after the write-out, read over the file as it now is.
  const std::vector<std::uint8_t> more = Filled(50, 9);
  ASSERT_TRUE(behind.Keep(file, 10, more.data(), more.size()));
  ASSERT_TRUE(direct.WriteAt(10, more.data(), more.size()));
  EXPECT_EQ(ReadBack(behind, file, 0, direct.Bytes().size() + 10), direct.Bytes());
  ASSERT_TRUE(behind.WriteOut(file));
  EXPECT_EQ(file.Bytes(), direct.Bytes());
}

TEST(WriteBehindTest, AdjacentChangesGoOutInOneWrite) {
  // A growing file's sixteen new pages written whole, and two changes in its
  // first page: two writes, not one per page or per change.
  MemoryFile inner(Filled(kPage, 3));
  OneWriteFailsFile file(inner);
  WriteBehind behind;
  behind.Start(file.Size());
  const std::vector<std::uint8_t> block = Filled(2 * kPage, 4);
  for (std::uint64_t b = 0; b < 8; ++b)
    ASSERT_TRUE(behind.Keep(file, static_cast<std::int64_t>((1 + 2 * b) * kPage), block.data(),
                            block.size()));
  const std::uint8_t two[2] = {0xAB, 0xCD};
  ASSERT_TRUE(behind.Keep(file, 100, two, 2));
  ASSERT_TRUE(behind.Keep(file, 300, two, 2));
  ASSERT_TRUE(behind.WriteOut(file));
  EXPECT_EQ(file.Writes(), 2u);
  EXPECT_EQ(inner.Size(), static_cast<long long>(17 * kPage));
  EXPECT_EQ(inner.Bytes()[300], 0xAB);
  EXPECT_EQ(inner.Bytes()[200], Filled(kPage, 3)[200]) << "bytes between changes kept";
}

TEST(WriteBehindTest, ALongRunGoesOutInPiecesInFileOrder) {
  // Six hundred new pages written whole make one run: it goes out in pieces
  // of kRunPages, so that the bytes gathered for a write stay small, and
  // the file holds what the writes made.
  constexpr std::size_t kPages = 600;
  MemoryFile inner(Filled(kPage, 3)), direct(Filled(kPage, 3));
  OneWriteFailsFile file(inner);
  WriteBehind behind;
  behind.Start(file.Size());
  for (std::size_t p = 1; p <= kPages; ++p) {
    const std::vector<std::uint8_t> page = Filled(kPage, static_cast<std::uint8_t>(p));
    ASSERT_TRUE(behind.Keep(file, static_cast<std::int64_t>(p * kPage), page.data(), kPage));
    ASSERT_TRUE(direct.WriteAt(p * kPage, page.data(), kPage));
  }
  ASSERT_TRUE(behind.WriteOut(file));
  EXPECT_EQ(file.Writes(), (kPages + WriteBehind::kRunPages - 1) / WriteBehind::kRunPages);
  EXPECT_EQ(inner.Bytes(), direct.Bytes());
}

TEST(WriteBehindTest, AFailedWriteOutKeepsEverything) {
  MemoryFile inner(Filled(2 * kPage, 2)), direct(Filled(2 * kPage, 2));
  OneWriteFailsFile file(inner, 1);
  WriteBehind behind;
  behind.Start(file.Size());
  const std::vector<std::uint8_t> bytes = Filled(40, 8);
  for (const std::uint64_t pos : {std::uint64_t{10}, 2 * kPage + 500, 5 * kPage}) {
    ASSERT_TRUE(behind.Keep(file, static_cast<std::int64_t>(pos), bytes.data(), bytes.size()));
    ASSERT_TRUE(direct.WriteAt(pos, bytes.data(), bytes.size()));
  }
  EXPECT_FALSE(behind.WriteOut(file));
  EXPECT_EQ(ReadBack(behind, file, 0, 6 * kPage), direct.Bytes());
  ASSERT_TRUE(behind.WriteOut(file));
  EXPECT_EQ(inner.Bytes(), direct.Bytes());
}

// A file whose reads fail: a page met for the first time cannot be kept.
class UnreadableFile : public PassThroughFile {
 public:
  using PassThroughFile::PassThroughFile;
  long long ReadSomeAt(std::uint64_t, void*, std::size_t) override { return -1; }
};

TEST(WriteBehindTest, AWriteWhosePageCannotBeReadIsNotKept) {
  MemoryFile inner(Filled(2 * kPage, 6));
  UnreadableFile file(inner);
  WriteBehind behind;
  behind.Start(file.Size());
  const std::vector<std::uint8_t> bytes = Filled(100, 1);
  // Across a page border: neither page keeps any of it.
  EXPECT_FALSE(behind.Keep(file, kPage - 50, bytes.data(), bytes.size()));
  EXPECT_EQ(behind.Size(file.Size()), static_cast<long long>(2 * kPage));
  EXPECT_EQ(ReadBack(behind, inner, 0, 2 * kPage), inner.Bytes());
  // A page wholly past the end needs no read.
  EXPECT_TRUE(behind.Keep(file, 3 * kPage, bytes.data(), bytes.size()));
  ASSERT_TRUE(behind.WriteOut(inner));
  EXPECT_EQ(inner.Size(), static_cast<long long>(3 * kPage + 100));
}

}  // namespace
