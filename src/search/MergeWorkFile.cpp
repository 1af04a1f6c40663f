/*
 * Finds possible duplicates by sorting one small fixed-size record per individual, so that equal
 * keys lie side by side. Build reads the database, sorts on Soundex codes or on SBN and sex, and
 * writes the records to a temporary file in which each one carries its own index. The searches
 * then walk neighbouring records of equal key and test the individuals behind them against the
 * match options. A merged entry keeps its place and key but gets RIN 0, so the other positions
 * stay valid until the next build. CMatchCursor strings these searches together into a run over
 * the pairs.
 */
#include "MergeWorkFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "DiskSort.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "OwnAncestor.h"
#include "Ports.h"
#include "RelationshipSearch.h"
#include "Soundex.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

constexpr int kKeyAt = 8;

// Writes up to four code characters and a NUL, five bytes in all: a surname put at 8 fills 8 to 11
// with the NUL at 12, and the given name follows at 13. An empty name is coded as four blanks.
void PutSoundex(std::uint8_t* at, const std::string& name) {
  std::string code = name.empty() ? std::string("    ") : name;
  Soundex(code);
  // An empty code stays a NUL followed by the record's blank fill.
  const std::size_t n = code.size() < 4 ? code.size() : 4;
  std::memcpy(at, code.data(), n);
  at[n] = 0;
}

char SexLetterKey(std::uint8_t letter) { return letter == 'M' || letter == 'F' ? letter : ' '; }

// An SBN of ten characters has no NUL among its bytes, so the length is capped at ten.
std::string SbnText(const MergeWorkRecord& r) {
  const char* p = reinterpret_cast<const char*>(r.bytes + kKeyAt);
  std::size_t n = 0;
  while (n < 10 && p[n] != 0) ++n;
  return std::string(p, n);
}

// Compares the four code bytes of the surname, then those of the given name. Bytes after a short
// code must hold the same fill in every record, or equal codes would compare as different.
int CompareNameKey(const MergeWorkRecord& a, const MergeWorkRecord& b) {
  int c = std::memcmp(a.bytes + 8, b.bytes + 8, 4);
  if (c == 0) c = std::memcmp(a.bytes + 13, b.bytes + 13, 4);
  return c;
}

// Equal SBNs are split by sex, so a man and a woman with one SBN fall into different groups. An
// unknown sex sorts first, as blank is below 'F' and 'F' below 'M'.
int CompareSbnKey(const MergeWorkRecord& a, const MergeWorkRecord& b) {
  const int c = SbnText(a).compare(SbnText(b));
  if (c != 0) return c;
  return static_cast<int>(static_cast<unsigned char>(a.SexKey())) -
         static_cast<int>(static_cast<unsigned char>(b.SexKey()));
}

int CompareRins(const MergeWorkRecord& a, const MergeWorkRecord& b) {
  return a.Rin() < b.Rin() ? -1 : (a.Rin() > b.Rin() ? 1 : 0);
}

// Codes an empty name as PutSoundex does, so that both places agree on which names are equal.
std::string CodeOf(const std::string& name) {
  std::string code = name.empty() ? std::string("    ") : name;
  Soundex(code);
  return code;
}

bool HasBirthDate(const CIndividualRecord& r) { return r.birth.date.IsSet(); }

// Every parent family of a against every one of b: known fathers (and known
// mothers) must have equal Soundex codes of surname and first given name.
bool ParentsAgree(std::int32_t a, std::int32_t b) {
  std::vector<std::int32_t> familiesA, familiesB;
  DbGetRelationList(familiesA, db::kRelParents, 4, a, 0);
  DbGetRelationList(familiesB, db::kRelParents, 4, b, 0);
  const auto sameName = [](std::int32_t x, std::int32_t y) {
    // A missing or unreadable parent is no evidence against a match.
    if (x <= 0 || y <= 0) return true;
    CIndividualRecord rx, ry;
    if (DbGetIndividualRecord(x, rx, 3) != 1 || DbGetIndividualRecord(y, ry, 3) != 1) return true;
    return CodeOf(rx.surname) == CodeOf(ry.surname) &&
           CodeOf(rx.givenNames[0]) == CodeOf(ry.givenNames[0]);
  };
  for (std::int32_t fa : familiesA) {
    std::int32_t fatherA = 0, motherA = 0;
    if (fa <= 0 || !kin::SpousesOf(fa, fatherA, motherA)) continue;
    for (std::int32_t fb : familiesB) {
      std::int32_t fatherB = 0, motherB = 0;
      if (fb <= 0 || !kin::SpousesOf(fb, fatherB, motherB)) continue;
      // Here a is the father in b's parent family, so the two are parent and child, not one
      // person.
      if (fatherB == a) return false;
      if (!sameName(fatherA, fatherB) || !sameName(motherA, motherB)) return false;
    }
  }
  // Also reached when either individual has no parent family: only a contradiction rejects the
  // pair.
  return true;
}

}  // namespace

std::int32_t MergeWorkRecord::Get(int at) const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) |
                                   static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Stores the lowest byte first, whatever the machine's byte order: 300 becomes 44, 1, 0, 0. Get
// must read the bytes in the same order.
void MergeWorkRecord::Put(int at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

char MergeWorkRecord::SexKey() const { return SexLetterKey(bytes[19]); }

// The blank fill gives the unused bytes one fixed value, on which the key comparison relies. The
// position passed in is provisional, since Build replaces it after sorting.
MergeWorkRecord MergeWorkRecord::MakeName(std::int32_t rin, std::int32_t position,
                                          const std::string& surname, const std::string& given) {
  MergeWorkRecord r;
  std::memset(r.bytes, ' ', kSize);
  r.SetRin(rin);
  r.SetPosition(position);
  PutSoundex(r.bytes + 8, surname);
  PutSoundex(r.bytes + 13, given);
  return r;
}

MergeWorkRecord MergeWorkRecord::MakeSbn(std::int32_t rin, const std::string& sbn, char sex) {
  MergeWorkRecord r;
  std::memset(r.bytes, ' ', kSize);
  r.SetRin(rin);
  r.SetPosition(0);
  // A longer SBN is cut, so two that share their first ten characters get the same key. A shorter
  // one ends in a NUL: five characters fill bytes 8 to 12 and the NUL goes to 13.
  const std::size_t n = sbn.size() < 10 ? sbn.size() : 10;
  std::memcpy(r.bytes + 8, sbn.data(), n);
  if (n < 10) r.bytes[8 + n] = 0;
  r.bytes[18] = 0;
  r.bytes[19] = static_cast<std::uint8_t>(sex);
  return r;
}

// The RIN breaks ties, so within a group the lower RIN comes first and the order does not depend
// on how the sort treats equal keys.
int CompareNameKeyRIN(const void* a, const void* b) {
  const auto& x = *static_cast<const MergeWorkRecord*>(a);
  const auto& y = *static_cast<const MergeWorkRecord*>(b);
  const int c = CompareNameKey(x, y);
  return c != 0 ? c : CompareRins(x, y);
}

int CompareSBNKeyRIN(const void* a, const void* b) {
  const auto& x = *static_cast<const MergeWorkRecord*>(a);
  const auto& y = *static_cast<const MergeWorkRecord*>(b);
  const int c = CompareSbnKey(x, y);
  return c != 0 ? c : CompareRins(x, y);
}

// Leaves the RIN out, unlike the sort order: this decides where a group ends. The mode must be the
// one the file was built with, as the two layouts share the same bytes.
bool SameMergeKey(const MergeWorkRecord& a, const MergeWorkRecord& b, int mode) {
  return (mode == CMergeWorkFile::kSbnMode ? CompareSbnKey(a, b) : CompareNameKey(a, b)) == 0;
}

// Replaces the last character of the family file's path, so "family.xyz" gives "family.xym" in the
// same folder.
std::string MergeWorkFilePath(const std::string& familyPath) {
  if (familyPath.empty()) return "merge.dat";
  std::string path = familyPath;
  path.back() = 'm';
  return path;
}

int IsParentOrChildByRIN(std::int32_t a, std::int32_t b) {
  const auto parentOf = [](std::int32_t parent, std::int32_t child) {
    std::vector<std::int32_t> families;
    DbGetRelationList(families, db::kRelParents, 4, child, 0);
    for (std::int32_t mrin : families) {
      std::int32_t husband = 0, wife = 0;
      if (mrin > 0 && kin::SpousesOf(mrin, husband, wife) && (husband == parent || wife == parent))
        return true;
    }
    return false;
  };
  return parentOf(a, b) || parentOf(b, a) ? 1 : 0;
}

int IsAncestorOrDescendantByRIN(std::int32_t a, std::int32_t b) {
  // The same RIN twice must be caught here, because IsAncestorOrSelf also accepts the person
  // himself.
  if (a <= 0 || b <= 0 || a == b) return 0;
  // The rule of every road that links relatives: merged, the two would be
  // one person and his own ancestor.
  return family::IsAncestorOrSelf(a, b) || family::IsAncestorOrSelf(b, a) ? 1 : 0;
}

// Deletes the file from disk as well, so path_ must still name the open file when this is called.
// With count_ at 0, ReadAt and WriteAt refuse every position.
void CMergeWorkFile::Close() {
  windowCount_ = 0;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
  }
  count_ = 0;
  builtMode_ = -1;
}

namespace {

void TellSortFailure(unsigned id) {
  plat::MessageBox(res::LoadString(id), res::LoadString(res::kIdsMergeFileSort),
                   plat::kMbOk | plat::kMbIconExclamation);
}

// Ends the sort window whichever way the build ends.
struct ProgressScope {
  SortCounterPort* port;
  ~ProgressScope() {
    if (port != nullptr) port->End();
  }
  // Shows count in "Processed:" (or "Sorted:") every 50; true when Cancel
  // was pressed.
  bool Step(std::int32_t count, bool sorted = false) {
    // Cancel is looked at only on these counts as well, so a press takes effect at the next
    // multiple of 50.
    if (port == nullptr || count % 50 != 0) return false;
    Show(count, sorted);
    return port->CancelRequested();
  }
  void Show(std::int32_t count, bool sorted) {
    if (port == nullptr) return;
    if (sorted)
      port->SetSorted(count);
    else
      port->SetProcessed(count);
  }
};

}  // namespace

// Returns 1 when the file is built, and 2 on an error, on Cancel or when nobody has a key. Up to
// the call of Close an earlier work file stays usable, so a build that ends before it leaves that
// file as it was.
int CMergeWorkFile::Build(int mode, const std::string& path) {
  CDiskSort sort;
  if (sort.Open(MergeWorkRecord::kSize, false,
                mode == kSbnMode ? CompareSBNKeyRIN : CompareNameKeyRIN) < 0) {
    TellSortFailure(res::kIdsNoDiskSpace);
    return 2;
  }
  const std::int32_t maxRin = DbGetMaxRecordCount(db::kIndividual);
  if (progress != nullptr)
    progress->Begin(res::LoadString(res::kIdsMergeSortCaption),
                    DbGetActiveRecordCount(db::kIndividual));
  // Created right after Begin, so each return below also calls End.
  ProgressScope scope{progress};
  std::int32_t added = 0, read = 0;
  for (std::int32_t rin = 1; rin <= maxRin; ++rin) {
    CIndividualRecord person;
    // RINs without a readable record are gaps in the numbering and are passed over.
    if (DbGetIndividualRecord(rin, person, mode == kSbnMode ? 1 : 3) != 1) continue;
    if (scope.Step(++read)) return 2;
    MergeWorkRecord record;
    if (mode == kSbnMode) {
      // Without this, all individuals lacking an SBN would form one group per sex.
      if (person.texts1[1].empty()) continue;
      record = MergeWorkRecord::MakeSbn(rin, person.texts1[1], person.sex);
    } else {
      record = MergeWorkRecord::MakeName(rin, added, person.surname, person.givenNames[0]);
    }
    if (sort.Add(record.bytes) != 1) {
      TellSortFailure(res::kIdsNoDiskSpace);
      return 2;
    }
    ++added;
  }
  if (added == 0) return 2;
  sort.End();
  scope.Show(read, false);
  // The old file has to go before path_ changes, since Close removes whatever path_ names.
  Close();
  path_ = path.empty() ? MergeWorkFilePath(DbGetFilePath()) : path;
  file_ = std::fopen(path_.c_str(), "w+b");
  if (file_ == nullptr && path.empty() && CurrentDatabase != nullptr &&
      CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly) {
    // A family file on a read-only device keeps its work file elsewhere.
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error) {
      path_ = (temp / "merge.dat").string();
      file_ = std::fopen(path_.c_str(), "w+b");
    }
  }
  if (file_ == nullptr) {
    TellSortFailure(res::kIdsCannotOpen);
    return 2;
  }
  std::int32_t position = 0;
  while (const void* next = sort.Next()) {
    MergeWorkRecord record;
    std::memcpy(record.bytes, next, MergeWorkRecord::kSize);
    // The index in sorted order becomes the position. ReadAt finds a record by it, and the
    // searches continue from it.
    record.SetPosition(position);
    if (std::fwrite(record.bytes, MergeWorkRecord::kSize, 1, file_) != 1) {
      Close();
      TellSortFailure(res::kIdsNoDiskSpace);
      return 2;
    }
    ++position;
    if (scope.Step(position, true)) {
      Close();
      return 2;
    }
  }
  // Next returns null at a failure as well as at the end, so only this check tells a complete file
  // from a cut one.
  if (sort.Failed()) {
    Close();
    TellSortFailure(res::kIdsNoDiskSpace);
    return 2;
  }
  scope.Show(position, true);
  std::fflush(file_);
  // Set only now, so a half-written file is never readable through ReadAt.
  count_ = position;
  builtMode_ = mode;
  return 1;
}

// A group is read member by member, and each search reads it again: the
// records are read a window at a time, so that a record costs no seek.
bool CMergeWorkFile::ReadAt(std::int32_t position, MergeWorkRecord& out) const {
  if (file_ == nullptr || position < 0 || position >= count_) return false;
  if (position < windowFirst_ || position >= windowFirst_ + windowCount_) {
    // Emptied first, so that a failed seek does not leave the old window looking valid.
    windowCount_ = 0;
    // Rounds down to a window's start: with windows of 100 records, position 250 would load from
    // 200. The last window may hold fewer records.
    const std::int32_t first = position / kWindowRecords * kWindowRecords;
    const std::int32_t wanted = std::min(kWindowRecords, count_ - first);
    window_.resize(static_cast<std::size_t>(kWindowRecords) * MergeWorkRecord::kSize);
    if (std::fseek(file_, static_cast<long>(first) * MergeWorkRecord::kSize, SEEK_SET) != 0)
      return false;
    const std::size_t got =
        std::fread(window_.data(), MergeWorkRecord::kSize, static_cast<std::size_t>(wanted), file_);
    windowFirst_ = first;
    windowCount_ = static_cast<std::int32_t>(got);
    if (position >= windowFirst_ + windowCount_) return false;
  }
  std::memcpy(out.bytes,
              window_.data() + static_cast<std::size_t>(position - windowFirst_) *
                                   MergeWorkRecord::kSize,
              MergeWorkRecord::kSize);
  return true;
}

bool CMergeWorkFile::WriteAt(std::int32_t position, const MergeWorkRecord& record) {
  if (file_ == nullptr || position < 0 || position >= count_) return false;
  windowCount_ = 0;  // read again from the file, as written
  // The seek also serves as the step the C library demands between reading and writing on one
  // stream.
  if (std::fseek(file_, static_cast<long>(position) * MergeWorkRecord::kSize, SEEK_SET) != 0)
    return false;
  const bool ok = std::fwrite(record.bytes, MergeWorkRecord::kSize, 1, file_) == 1;
  std::fflush(file_);
  return ok;
}

// Looks for two neighbouring live records of equal key and gives the one met first in the
// direction of travel. With keys A, A, B at 0 to 2, forward from -1 gives record 0, and backward
// from 2 gives record 1. Returns 1 for a pair, 0 for none and -1 when the rebuild fails.
int CMergeWorkFile::FindNextPair(std::int32_t position, int direction, int mode, bool rebuild,
                                 MergeWorkRecord& out, std::int32_t maxRin) {
  if (rebuild && Build(mode) != 1) return -1;
  const auto usable = [&](const MergeWorkRecord& r) {
    return r.Rin() != 0 && (maxRin <= 0 || r.Rin() <= maxRin);
  };
  // The next record with a non-zero RIN from p (inclusive) in the direction.
  const auto nextLive = [&](std::int32_t p, MergeWorkRecord& r) -> std::int32_t {
    for (; p >= 0 && p < count_; p += direction) {
      if (!ReadAt(p, r)) return -1;
      if (maxRin > 0 && r.Rin() > maxRin) return -1;
      // Merged entries, with RIN 0, are stepped over, so the records on either side of one can
      // still form a pair.
      if (usable(r)) return p;
    }
    return -1;
  };
  MergeWorkRecord first;
  std::int32_t at = position < 0 ? (direction < 0 ? 0 : nextLive(0, first))
                                 : nextLive(position + direction, first);
  // Backward without a position has nothing before record 0, so the result is 0.
  if (position < 0 && direction < 0 && !(ReadAt(0, first) && usable(first))) return 0;
  while (at >= 0) {
    MergeWorkRecord second;
    const std::int32_t next = nextLive(at + direction, second);
    if (next < 0) return 0;
    if (SameMergeKey(first, second, mode)) {
      out = first;
      return 1;
    }
    first = second;
    at = next;
  }
  return 0;
}

// Here n counts from 0, the direct neighbour: from position 10, forward with n = 2 reads 11, 12
// and 13 and returns the RIN at 13. Every record on the way must share the key; otherwise the
// result is -1 and record stays unchanged.
std::int32_t CMergeWorkFile::GetGroupMember(int direction, MergeWorkRecord& record, int mode, int n,
                                            std::int32_t start) const {
  const MergeWorkRecord key = record;
  std::int32_t p = start < 0 ? key.Position() : start;
  for (int i = 0; i <= n; ++i) {
    p += direction;
    MergeWorkRecord member;
    if (!ReadAt(p, member) || !SameMergeKey(key, member, mode)) return -1;
    if (i == n) {
      record = member;
      return member.Rin();
    }
  }
  return -1;
}

// Returns the RIN of the first group member beyond start that passes all tests, with its record in
// out, or 0. A negative start means the primary's own position; passing the last duplicate's
// position finds the next one.
std::int32_t CMergeWorkFile::FindDuplicate(const MergeWorkRecord& primaryRecord, int direction,
                                           int mode, std::int32_t start, bool rebuild,
                                           const MatchOptions& options, MergeWorkRecord& out) {
  if (rebuild && Build(mode) != 1) return 0;
  const std::int32_t primaryRin = primaryRecord.Rin();
  CIndividualRecord primary;
  if (primaryRin <= 0 || DbGetIndividualRecord(primaryRin, primary, 3) != 1) return 0;
  const std::int32_t from = start >= 0 ? start : primaryRecord.Position();
  if (!options.mrgSurname && primary.surname.empty()) return 0;
  // The group's members one after another from start, each read once.
  for (std::int32_t p = from + direction;; p += direction) {
    MergeWorkRecord member;
    if (!ReadAt(p, member) || !SameMergeKey(primaryRecord, member, mode)) return 0;
    const std::int32_t rin = member.Rin();
    if (rin <= 0) return 0;  // end of group or file, or a merged entry
    // The walk can cross the primary when start lies on its other side.
    if (rin == primaryRin) continue;
    const std::int32_t pos = member.Position();
    if (direction < 0 ? pos >= from : pos <= from) continue;
    CIndividualRecord candidate;
    if (DbGetIndividualRecord(rin, candidate, 3) != 1) continue;
    if (SexLetterKey(static_cast<std::uint8_t>(candidate.sex)) !=
        SexLetterKey(static_cast<std::uint8_t>(primary.sex)))
      continue;
    if (IsAncestorOrDescendantByRIN(primaryRin, rin)) continue;
    if (!options.mrgSurname && candidate.surname.empty()) continue;
    const bool bothDated = HasBirthDate(primary) && HasBirthDate(candidate);
    // With mrgDOB off both must have a birth date; with it on, a missing date passes and the years
    // are not compared.
    if (!options.mrgDOB && !bothDated) continue;
    // With mrgYears at 2, births in 1850 and 1852 pass, while 1850 and 1853 do not.
    if (bothDated && std::abs(static_cast<int>(primary.birth.date.year) -
                              static_cast<int>(candidate.birth.date.year)) > options.mrgYears)
      continue;
    // Only two SBNs that are both present and differ rule a candidate out.
    if (options.mrgIds && !primary.texts1[1].empty() && !candidate.texts1[1].empty() &&
        primary.texts1[1] != candidate.texts1[1])
      continue;
    if (options.mrgMiddles) {
      bool differ = false;
      // Middle names are compared slot by slot, and an empty one on either side is ignored.
      for (int g = 1; g <= 2; ++g)
        if (!primary.givenNames[g].empty() && !candidate.givenNames[g].empty() &&
            CodeOf(primary.givenNames[g]) != CodeOf(candidate.givenNames[g]))
          differ = true;
      if (differ) continue;
    }
    if (options.mrgParents && !ParentsAgree(primaryRin, rin)) continue;
    out = member;
    return rin;
  }
}

// The file is ordered by key and not by RIN, so this has to read from the front. Returns -1 when
// no entry holds the RIN.
std::int32_t CMergeWorkFile::FindEntry(std::int32_t rin, int mode, bool rebuild) {
  if (rebuild && Build(mode) != 1) return -1;
  MergeWorkRecord r;
  for (std::int32_t p = 0; p < count_; ++p)
    if (ReadAt(p, r) && r.Rin() == rin) return p;
  return -1;
}

int CMergeWorkFile::MarkMerged(std::int32_t position) {
  MergeWorkRecord r;
  if (!ReadAt(position, r)) return 0;
  // The key stays as it was, so the file remains sorted and the group unbroken.
  r.SetRin(0);
  return WriteAt(position, r) ? 1 : 0;
}

bool CMatchCursor::Start() {
  havePrimary_ = false;
  pairPosition_ = -1;
  return work_.Build(mode_) == 1;
}

// Gives each primary's duplicates one by one, then moves to the next primary. Start must have
// succeeded first. Since the walk goes forward only, the primary is the one that lies earlier in
// the file.
bool CMatchCursor::Next(std::int32_t& primary, std::int32_t& duplicate) {
  if (!work_.IsOpen()) return false;
  MergeWorkRecord found;
  // A further duplicate of the same primary, beyond the last one.
  if (havePrimary_ &&
      work_.FindDuplicate(primary_, 1, mode_, duplicate_.Position(), false, options_, found) > 0) {
    duplicate_ = found;
    primary = primary_.Rin();
    duplicate = found.Rin();
    return true;
  }
  // The next primary that has a duplicate.
  MergeWorkRecord candidate;
  std::int32_t from = havePrimary_ ? primary_.Position() : pairPosition_;
  while (work_.FindNextPair(from, 1, mode_, false, candidate) == 1) {
    from = candidate.Position();
    // FindNextPair has only shown that a neighbour shares the key; the match options are applied
    // here, and a candidate without a match is passed over.
    if (work_.FindDuplicate(candidate, 1, mode_, -1, false, options_, found) > 0) {
      primary_ = candidate;
      duplicate_ = found;
      havePrimary_ = true;
      primary = candidate.Rin();
      duplicate = found.Rin();
      return true;
    }
  }
  return false;
}
