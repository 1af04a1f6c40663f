#pragma once
// Zeros to the end of a family file: a file grown and never written past its
// last group (as some copies and disk tools leave it) holds no group there,
// and a new group may be opened over them.

#include <cstdint>

class BlockStore;

// true when every byte from pos to the end of the file is zero (and when pos
// lies at or past the end); false when one is not or a read fails.
bool ZerosToTheEnd(BlockStore& blocks, std::int64_t pos);
