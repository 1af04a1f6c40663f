#pragma once
// Individuals kept in memory for a run of reads that meets the same people
// again and again (the pages of a web site).

#include <memory>

// While one lives, individuals read through DbGetRecord (by number) and
// DbGetIndividualRecord from the current family file are kept, a few hundred
// of them (the latest read of each slot), and a read of one kept at the same
// detail is answered from memory. What is kept goes with any write to the
// file or a change given up, with another file opened, and with the last one
// of these ended: a read answers what the file holds at that moment. A read
// that fails is not kept (the next one reads the file again). Nothing on an
// old-format family.
class DbReadCache {
 public:
  DbReadCache();
  ~DbReadCache();
  DbReadCache(const DbReadCache&) = delete;
  DbReadCache& operator=(const DbReadCache&) = delete;
};
