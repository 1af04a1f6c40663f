/*
 * Opens an old-format family folder and answers the program's record, relation, notes and
 * multimedia queries from its files. Open must succeed first: it opens the file slots and sets the
 * counts in db.host, against which the later reads check their numbers. Records pass from ReadAt
 * through the byte readers to Validate, which zeroes pointers past their target's highest number,
 * and then to the chain walks and the record fillers. Damage met on the way is remembered in
 * db.oldFormatReported, and db.oldLiveOverride can reverse a record's deleted mark. The data files
 * are opened read-only; what gets written is family.ini, with the counts saved for the next open.
 */
#include "Orv2Reader.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <new>
#include <set>
#include <unordered_set>

#include "DateValue.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FamilyLinkRecord.h"
#include "FileSystem.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "Orv2Layout.h"
#include "Ports.h"
#include "PreparerRecord.h"
#include "PrivateProfile.h"
#include "StringIds.h"
#include "StringTable.h"

namespace orv2 {
namespace {

using Slot = CFamilyDatabase::FileSlot;
constexpr const char* kProgramCaption = "Korvane";
constexpr const char* kYo = "Yo";

void Box(const std::string& text, const std::string& caption) {
  plat::MessageBox(text, caption, plat::kMbOk);
}

// Exactly size bytes at pos of a data file; false on a short read.
bool ReadAt(CFamilyDatabase& db, Slot slot, std::uint64_t pos, void* out, std::size_t size) {
  plat::FileHandle& f = db.files[slot];
  // Open lets the two multimedia files be absent, so a closed slot has to read as a plain failure
  // here instead of being an error.
  if (!f.IsOpen()) return false;
  return f.ReadSomeAt(pos, out, size) == static_cast<long long>(size);
}

using IndivBytes = std::array<std::uint8_t, kIndivSize>;
using MarrBytes = std::array<std::uint8_t, kMarrSize>;

bool ReadIndivBytes(CFamilyDatabase& db, std::int32_t rin, IndivBytes& b) {
  // Number 0 is refused because the header lies there. The bytes come back as stored, with
  // pointers that may lead past their files; ReadValidIndividual is the variant that clears those.
  if (rin < 1 || rin > db.host.highestIndividual) return false;
  return ReadAt(db, CFamilyDatabase::kIndiv2File, std::uint64_t(rin) * kIndivSize, b.data(),
                b.size());
}

bool ReadMarrBytes(CFamilyDatabase& db, std::int32_t mrin, MarrBytes& b) {
  if (mrin < 1 || mrin > db.host.highestMarriage) return false;
  return ReadAt(db, CFamilyDatabase::kMarr2File, std::uint64_t(mrin) * kMarrSize, b.data(),
                b.size());
}

// The status byte of an individual (sex) or marriage; -1 when unreadable.
int StatusByte(CFamilyDatabase& db, int type, std::int32_t n) {
  std::uint8_t c = 0;
  if (type == db::kMarriage) {
    if (n < 1 || n > db.host.highestMarriage) return -1;
    if (!ReadAt(db, CFamilyDatabase::kMarr2File, std::uint64_t(n) * kMarrSize + marr::kStatus, &c,
                1))
      return -1;
  } else {
    if (n < 1 || n > db.host.highestIndividual) return -1;
    if (!ReadAt(db, CFamilyDatabase::kIndiv2File, std::uint64_t(n) * kIndivSize + indiv::kSex, &c,
                1))
      return -1;
  }
  return c;
}

// Whether record n of type (individual or marriage), whose status byte is
// c, counts as deleted: its mark, unless the converter settled otherwise.
bool CountsDeleted(const CFamilyDatabase& db, int type, std::int32_t n, std::uint8_t c) {
  // The override map holds the settled state as true for live, hence the negation. A record marked
  // 'D' with an override of true counts as live, and an unmarked one with false counts as deleted.
  const auto& overrides = db.oldLiveOverride[type == db::kMarriage ? 1 : 0];
  if (const auto it = overrides.find(n); it != overrides.end()) return !it->second;
  return c == 'D';
}

bool IsLive(CFamilyDatabase& db, int type, std::int32_t n) {
  // An unreadable record is not live, but IsDeleted does not call it deleted either, so the two
  // answers are not opposites.
  const int c = StatusByte(db, type, n);
  return c >= 0 && !CountsDeleted(db, type, n, static_cast<std::uint8_t>(c));
}

// A set of visited numbers that tells when a walk meets one again.
class Visited {
 public:
  // False means the number was entered before. The chain walks rely on this to end on a damaged
  // chain that leads back into itself.
  bool Enter(std::int64_t n) { return seen_.insert(n).second; }

 private:
  std::unordered_set<std::int64_t> seen_;
};

// True the first time a damage is met since the open: it is reported once.
bool FirstReport(CFamilyDatabase& db, const std::string& key) {
  return db.oldFormatReported.insert(key).second;
}

// A damage met for the first time: its box, unless the caller (the
// converter) gathers the damage into one summary of its own.
void DamageBox(CFamilyDatabase& db, const std::string& key, const std::string& text) {
  // FirstReport stands first so that the key is recorded in quiet mode too; with the two tests
  // swapped, a quiet run would leave no trace of the damage in oldFormatReported.
  if (FirstReport(db, key) && !db.oldFormatQuiet) Box(text, kProgramCaption);
}

// The damage of a delete chain met by the count of the open.
constexpr const char* kIndividualChainKey = "deleted individuals chain";
constexpr const char* kMarriageChainKey = "deleted marriages chain";

void LoopMessage(CFamilyDatabase& db, const char* chain, std::int64_t start) {
  // The chain's name and its start make up the key, so a loop in the children of marriage 12 is
  // told once while one in marriage 13 still gets its own box.
  DamageBox(db, std::string(chain) + std::to_string(start), res::LoadString(res::kIdsEndlessLoop));
}

// ---- pointer validation ----

constexpr std::array<PointerField, 28> kIndivPointers{{
    {indiv::kSurname, 'n'},         {indiv::kGiven1, 'n'},
    {indiv::kGiven2, 'n'},          {indiv::kGiven3, 'n'},
    {indiv::kTitle, 'n'},           {indiv::kParents, 'm'},
    {indiv::kNotes, 'o'},           {indiv::kBirthPlace, 'n'},
    {indiv::kBirthPlace + 2, 'n'},  {indiv::kBirthPlace + 4, 'n'},
    {indiv::kBirthPlace + 6, 'n'},  {indiv::kChrPlace, 'n'},
    {indiv::kChrPlace + 2, 'n'},    {indiv::kChrPlace + 4, 'n'},
    {indiv::kChrPlace + 6, 'n'},    {indiv::kDeathPlace, 'n'},
    {indiv::kDeathPlace + 2, 'n'},  {indiv::kDeathPlace + 4, 'n'},
    {indiv::kDeathPlace + 6, 'n'},  {indiv::kBurialPlace, 'n'},
    {indiv::kBurialPlace + 2, 'n'}, {indiv::kBurialPlace + 4, 'n'},
    {indiv::kBurialPlace + 6, 'n'}, {indiv::kBaptismTemple, 'n'},
    {indiv::kEndowTemple, 'n'},     {indiv::kSealParentsTemple, 'n'},
    {indiv::kOlderSibling, 'i'},    {indiv::kFirstMarriage, 'm'},
}};

constexpr std::array<PointerField, 10> kMarrPointers{{
    {marr::kHusband, 'i'},
    {marr::kWife, 'i'},
    {marr::kYoungestChild, 'i'},
    {marr::kPlace, 'n'},
    {marr::kPlace + 2, 'n'},
    {marr::kPlace + 4, 'n'},
    {marr::kPlace + 6, 'n'},
    {marr::kSealTemple, 'n'},
    {marr::kHusbandNext, 'm'},
    {marr::kWifeNext, 'm'},
}};

std::int32_t HighestOf(const CFamilyDatabase& db, char target) {
  // The letters are those of the PointerField tables. Whatever is not 'n', 'm' or 'i' falls to the
  // note blocks, which the tables write as 'o'.
  switch (target) {
    case 'n':
      return db.host.nameEntries;
    case 'm':
      return db.host.highestMarriage;
    case 'i':
      return db.host.highestIndividual;
    default:
      return db.host.noteBlocks;
  }
}

// Clears every pointer above its target's highest number. The first one
// found is reported once ("RIN:"/"MRIN:" and the advice to run Check/Repair).
template <std::size_t N, std::size_t M>
void Validate(CFamilyDatabase& db, std::array<std::uint8_t, N>& bytes,
              const std::array<PointerField, M>& fields, const char* label, std::int32_t number) {
  bool reported = false;
  for (const PointerField& f : fields) {
    // The highest number itself is still valid, and 0 passes as "none". With 120 individuals a
    // link to 120 stays and a link to 121 becomes 0.
    if (U16(&bytes[f.at]) <= HighestOf(db, f.target)) continue;
    // The pointer is cleared in the caller's buffer; the file keeps its damaged value, which
    // RawRecord still shows. In a chain the 0 then reads as the end.
    bytes[f.at] = 0;
    bytes[f.at + 1] = 0;
    if (!reported) {
      reported = true;
      const std::string text = std::string(label) + std::to_string(number);
      // The key is the label with the record number, so reading the same damaged record again
      // shows no second box.
      DamageBox(db, text, text + res::LoadString(res::kIdsInvalidPointers));
    }
  }
}

// The deleted mark is not looked at here. In a deleted record the first two bytes hold the link to
// the next deleted one, not a surname, so callers that want live data test CountsDeleted
// themselves.
bool ReadValidIndividual(CFamilyDatabase& db, std::int32_t rin, IndivBytes& b) {
  if (!ReadIndivBytes(db, rin, b)) return false;
  Validate(db, b, kIndivPointers, "RIN: ", rin);
  return true;
}

bool ReadValidMarriage(CFamilyDatabase& db, std::int32_t mrin, MarrBytes& b) {
  if (!ReadMarrBytes(db, mrin, b)) return false;
  Validate(db, b, kMarrPointers, "MRIN: ", mrin);
  return true;
}

// ---- chains ----

// The marriages of a live individual, in chain order; false when the
// individual is not live or the chain leaves the file or loops (the loop
// shows its message). A man's chain runs through the husbands' links, a
// woman's through the wives'; one of unknown sex goes on through the link of
// the side each marriage names him on, the wife's when it names him as
// neither.
bool MarriagesOf(CFamilyDatabase& db, std::int32_t rin, std::vector<std::int32_t>& out) {
  out.clear();
  IndivBytes b;
  if (!ReadValidIndividual(db, rin, b) ||
      CountsDeleted(db, db::kIndividual, rin, b[indiv::kSex]))
    return false;
  const std::uint8_t sex = b[indiv::kSex];
  Visited visited;
  std::int32_t m = U16(&b[indiv::kFirstMarriage]);
  while (m != 0) {
    if (m > db.host.highestMarriage) return false;
    // The number is entered before it joins the list, so a repeated marriage is not listed twice.
    // On false, out keeps the part gathered so far, and callers must go by the result. A link past
    // the highest marriage was already zeroed by Validate and ends the list as a normal end does.
    if (!visited.Enter(m)) {
      LoopMessage(db, "spouses of ", rin);
      return false;
    }
    out.push_back(m);
    MarrBytes mb;
    if (!ReadValidMarriage(db, m, mb)) return false;
    // For individual 7 of unknown sex, a marriage with husband 7 and wife 9 is left through the
    // husband's link. With 7 on both sides, or on neither, the wife's link is taken.
    const bool husband = sex == 'M' || (sex != 'F' && U16(&mb[marr::kHusband]) == rin &&
                                        U16(&mb[marr::kWife]) != rin);
    m = U16(&mb[husband ? marr::kHusbandNext : marr::kWifeNext]);
  }
  return true;
}

// The children of a marriage, youngest first.
bool ChildrenOf(CFamilyDatabase& db, std::int32_t mrin, std::vector<std::int32_t>& out) {
  out.clear();
  MarrBytes mb;
  // A deleted marriage gives false, which callers can tell from a live marriage without children:
  // that one gives true and an empty list.
  if (!ReadValidMarriage(db, mrin, mb) || CountsDeleted(db, db::kMarriage, mrin, mb[marr::kStatus])) return false;
  Visited visited;
  std::int32_t c = U16(&mb[marr::kYoungestChild]);
  while (c != 0) {
    if (c > db.host.highestIndividual) return false;
    if (!visited.Enter(c)) {
      LoopMessage(db, "children of ", mrin);
      return false;
    }
    out.push_back(c);
    IndivBytes b;
    if (!ReadValidIndividual(db, c, b)) return false;
    // A child's own record holds the link to the next older one, so the walk must read each child
    // to go on. The children's deleted marks are not tested, and a child marked deleted stays in
    // the list.
    c = U16(&b[indiv::kOlderSibling]);
  }
  return true;
}

// ---- record fields ----

void ReadPlace(CFamilyDatabase& db, const std::uint8_t* p, std::string (&place)[4]) {
  // A place is four name numbers of 2 bytes in a row: the birth place at 15 takes bytes 15 to 22,
  // and the christening date begins at 23.
  for (int i = 0; i < 4; ++i) place[i] = NameEntry(db, U16(p + 2 * i));
}

void ReadEvent(CFamilyDatabase& db, const std::uint8_t* b, std::size_t dateAt, std::size_t placeAt,
               CEventValue& out) {
  DecodeDate(b + dateAt, false, out.date);
  ReadPlace(db, b + placeAt, out.place);
}

void ReadOrdinance(CFamilyDatabase& db, const std::uint8_t* b, std::size_t dateAt,
                   std::size_t templeAt, char kind, COrdinanceValue& out) {
  // Ordinance dates are stored in three bytes, and the fourth already belongs to the temple's
  // number: the baptism date fills bytes 59 to 61 and its temple starts at 62. Passing false here
  // would mix temple bits into the date.
  DecodeDate(b + dateAt, true, out.date);
  out.templeCode = NameEntry(db, U16(b + templeAt));
  out.kind = kind;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// ---- dates of the ordinance states ----

// Old status codes (the month field above 12).
enum OldCode : int {
  kSeeNotes = 13,
  kSubmitted = 14,
  kCleared = 15,
  kUncleared = 16,
  kCompleted = 17,
  kCancelled = 18,
  kStillborn = 19,
  kInfant = 20,
  kDnsCan = 21,
  kDns = 22,
  kBic = 23,
  kChild = 24,
  kDone = 25,
  kPre1970 = 29,
};

bool ChildOrdinancePasses(const PackedDate& d, bool sealing) {
  // The status codes decide before the year is looked at. kBic passes for a sealing alone, kDns
  // and kDnsCan for the other ordinances alone. The default covers ordinary months and unlisted
  // codes, which need a year: month 5 with year 0 fails.
  switch (d.code) {
    case kSeeNotes:
    case kSubmitted:
    case kCleared:
    case kUncleared:
    case kCancelled:
      return false;
    case kDnsCan:
    case kDns:
      return !sealing;
    case kCompleted:
    case kStillborn:
    case kInfant:
    case kChild:
    case kDone:
    case kPre1970:
      return true;
    case kBic:
      return sealing;
    default:
      return d.year != 0;
  }
}

bool SpouseSealingPasses(const PackedDate& d) {
  // Looser than the child's test: a year passes whatever the code is, and a month without a year
  // is enough. Code 5 with year 0 passes here but fails in ChildOrdinancePasses.
  return d.year != 0 || (d.code >= 1 && d.code < 13) || d.code == kCompleted || d.code == kDone ||
         d.code == kPre1970;
}

// The name is appended without a separator, so db.folder has to end in one.
std::string FolderFile(const CFamilyDatabase& db, const char* name) { return db.folder + name; }

}  // namespace

// ---- open ----

RecountSchedule PlanRecount(int openCnt, int openCntSet) {
  RecountSchedule s;
  // A value out of range becomes 1, which leaves no opens and so forces a recount now: a damaged
  // family.ini costs one count and does not put it off.
  if (openCnt < 1 || openCnt > 10) openCnt = 1;
  if (openCntSet < 1 || openCntSet > 11) openCntSet = 1;
  s.opensLeft = openCnt - 1;
  s.interval = openCntSet;
  // 11 is outside the usable intervals and marks a family whose interval was not settled yet; Open
  // passes it when family.ini has no entry. Saved 1 and 11 give a recount now, interval 5 and 5
  // opens left; saved 3 and 5 give no recount and 2 opens left.
  if (s.interval == 11) {
    s.firstSetting = true;
    s.interval = 5;
  }
  if (s.opensLeft == 0) {
    s.recount = true;
    s.opensLeft = s.interval;
  }
  return s;
}

void AfterRecount(RecountSchedule& s, bool countsMatched) {
  if (countsMatched) {
    // Matching counts lengthen the interval from 5 to 10, or from 4 to 8 and then to 10. The cap
    // keeps it below the marker 11 that PlanRecount treats specially. opensLeft is untouched, so
    // the longer interval takes hold after the next recount.
    s.interval *= 2;
    if (s.interval > 8) s.interval = 10;
  } else if (!s.firstSetting) {
    // Counts that differ halve the interval, with 1 as the floor, and bring the next recount
    // nearer: 10 with 7 opens left becomes 5 with 5. A first setting is spared, since its interval
    // has just been chosen.
    s.interval = std::max(1, s.interval / 2);
    s.opensLeft = std::min(s.opensLeft, s.interval);
  }
}

std::string FileTimeText(const std::string& path) {
  // The text has whole seconds in local time, so a changed time zone also makes a saved text
  // differ; that merely leads to a recount. Failure gives an empty text.
  const auto times = plat::GetFileTimes(path);
  if (!times) return {};
  std::tm local{};
  const std::time_t t = times->modified;
  if (localtime_r(&t, &local) == nullptr) return {};
  char buf[32];
  if (std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &local) == 0) return {};
  return buf;
}

std::string FileStampText(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return {};
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return {};
  constexpr long long kPerSecond = 1000000000;
  const long long ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
  // The part of the second and the size reveal a change made within the same second, which
  // FileTimeText cannot show. The count since the clock's epoch may be negative, so the remainder
  // is brought into range: -250000000 becomes 750000000.
  return std::to_string((ns % kPerSecond + kPerSecond) % kPerSecond) + " " + std::to_string(size);
}

namespace {

// The counting window of the open: shown from the first deleted record on,
// its counter moved every tenth step; its Cancel ends the count.
class CountWindow {
 public:
  // Ending the window in the destructor covers a finished count, a cancelled one and a damaged
  // chain alike.
  ~CountWindow() {
    if (shown_) plat::Progress().End();
  }
  // False when the user cancelled.
  bool Step(std::int32_t done, std::int32_t range) {
    // Begin waits for the first step, so a family without deleted records shows no window. Open
    // uses one window for both counts, and its range is that of the count that first takes a step.
    if (!shown_) {
      shown_ = true;
      plat::Progress().Begin(kProgramCaption, range);
    }
    if (done % 10 == 0) plat::Progress().SetPosition(done);
    return !plat::Progress().CancelRequested();
  }

 private:
  bool shown_ = false;
};

std::int32_t CountLiveShown(CFamilyDatabase& db, int type, CountWindow* window);

}  // namespace

std::int32_t CountLive(CFamilyDatabase& db, int type) { return CountLiveShown(db, type, nullptr); }

bool DeleteChainDamaged(const CFamilyDatabase& db) {
  // Open returns -2 both for a damaged chain and for a cancelled count. This tells the two apart
  // afterwards, because the keys stay in the set until the next Open clears it.
  return db.oldFormatReported.count(kIndividualChainKey) > 0 ||
         db.oldFormatReported.count(kMarriageChainKey) > 0;
}

namespace {

// The live count is the highest number less the length of the delete chain, so the records
// themselves need not be scanned. With 120 records and the chain 7, 3, 0 the answer is 118. -1
// means a damaged chain or, when there is a window, a cancel.
std::int32_t CountLiveShown(CFamilyDatabase& db, int type, CountWindow* window) {
  const bool marriages = type == db::kMarriage;
  const std::int32_t highest = marriages ? db.host.highestMarriage : db.host.highestIndividual;
  const Slot slot = marriages ? CFamilyDatabase::kMarr2File : CFamilyDatabase::kIndiv2File;
  const std::size_t size = marriages ? kMarrSize : kIndivSize;
  std::uint8_t header[kHeaderDeletedAt + kHeaderFieldWidth] = {};
  // Without a readable header there is no chain to follow, and the records count as live.
  if (!ReadAt(db, slot, 0, header, sizeof header)) return highest;
  std::int32_t deleted = 0;
  std::vector<bool> seen(static_cast<std::size_t>(highest) + 1);
  std::int32_t n = HeaderNumber(header, kHeaderDeletedAt);
  std::uint8_t link[2];
  while (n != 0) {
    // The range tests must come before seen is indexed, because the header's number can be as
    // large as 0x7FFFFFFF. A number met twice is a loop, which would otherwise keep the count from
    // ending.
    if (n < 0 || n > highest || seen[static_cast<std::size_t>(n)] ||
        !ReadAt(db, slot, std::uint64_t(n) * size, link, 2)) {
      // Noted, so that the open's refusal can say why (DeleteChainDamaged).
      FirstReport(db, marriages ? kMarriageChainKey : kIndividualChainKey);
      return -1;
    }
    seen[static_cast<std::size_t>(n)] = true;
    ++deleted;
    if (window && !window->Step(deleted, highest)) return -1;
    n = U16(link);
  }
  return highest - deleted;
}

}  // namespace

// Returns 1 when the family is open, 0 when a required file could not be opened (oldFormatMissing
// names it), and -2 when the live count failed or was cancelled. In both failures the data files
// are closed again, but the other members of db keep what was set until then.
int Open(CFamilyDatabase& db, const std::string& path) {
  using Access = plat::FileHandle::Access;
  db.type = CFamilyDatabase::kOldFormat;
  // -1 stands for a count not yet known. It survives to the counting step unless family.ini
  // supplies a count that can still be used.
  db.host.liveIndividuals = -1;
  db.host.liveMarriages = -1;
  db.indexStale = 1;
  db.mergeStale = 1;
  db.alphaMaintained = 1;
  db.oldFormatReported.clear();
  db.oldFormatMissing.clear();
  // Overrides belong to one open, so the converter has to set its own after this call.
  for (auto& overrides : db.oldLiveOverride) overrides.clear();
  db.SplitPath(path, CFamilyDatabase::kOldFormat);
  const std::string indivPath = FolderFile(db, kIndivFile);
  db.host.readOnly = !plat::IsWritable(indivPath);

  const std::string iniPath = FolderFile(db, kIniFile);
  CPrivateProfile ini;
  ini.Load(iniPath);
  // The saved counts hold while the file shows the time and the stamp they
  // were saved with; a family.ini saved with the time alone is not trusted.
  auto savedTimeValid = [&](const char* name, const char* stampName, const char* file) {
    // The time and the stamp must both be there and both match. The tests for empty text matter
    // because a file that cannot be examined also yields empty text, which would equal a missing
    // entry.
    const std::string saved = ini.GetString("StartUp", name, "");
    const std::string stamp = ini.GetString("StartUp", stampName, "");
    const std::string path = FolderFile(db, file);
    return !saved.empty() && saved == FileTimeText(path) && !stamp.empty() &&
           stamp == FileStampText(path);
  };
  const bool indivValid = savedTimeValid("IndivDate", "IndivStamp", kIndivFile);
  const bool marrValid = savedTimeValid("MarrDate", "MarrStamp", kMarrFile);
  db.alphaMaintained = ini.GetInt("Family", "AlphaMnt", 1);
  db.host.logChanges = ini.GetInt("Family", "Log", 1) != 0;
  db.displayName = ini.GetString("Family", "FamilyName", "");
  const int savedIndiv = ini.GetInt("StartUp", "IndivCnt", -1);
  const int savedMarr = ini.GetInt("StartUp", "MarrCnt", -1);
  if (indivValid) db.host.liveIndividuals = savedIndiv;
  if (marrValid) db.host.liveMarriages = savedMarr;

  RecountSchedule schedule =
      PlanRecount(ini.GetInt("StartUp", "OpenCnt", 1), ini.GetInt("StartUp", "OpenCntSet", 11));
  // When a recount is due, even counts with a matching time and stamp are dropped, which checks
  // from time to time that the saved numbers agree with the delete chains.
  if (schedule.recount) {
    db.host.liveIndividuals = -1;
    db.host.liveMarriages = -1;
  }

  // The data files, read-only.
  db.CloseDataFiles();
  // The result is ignored on purpose: a family may have no multimedia, and its reads then fail one
  // by one in ReadAt.
  db.files[CFamilyDatabase::kMultim2File].Open(FolderFile(db, kMultimFile), Access::ReadOnly);
  const std::pair<Slot, const char*> required[] = {{CFamilyDatabase::kIndiv2File, kIndivFile},
                                                   {CFamilyDatabase::kName2File, kNameFile},
                                                   {CFamilyDatabase::kMarr2File, kMarrFile},
                                                   {CFamilyDatabase::kNotes2File, kNotesFile}};
  for (const auto& [slot, name] : required) {
    if (db.files[slot].Open(FolderFile(db, name), Access::ReadOnly) != plat::kFileOk) {
      db.oldFormatMissing = FolderFile(db, name);
      db.CloseDataFiles();
      return 0;
    }
    db.files[slot].EnableCache(16384, 64);
  }
  db.files[CFamilyDatabase::kIndivex2File].Open(FolderFile(db, kIndivexFile), Access::ReadOnly);

  // The header counts, each limited to the records its file holds. A header
  // that counts fewer records than its file holds past it (a damaged count)
  // gives way to the file's length, up to the last record that holds
  // anything: the records are there to be read.
  auto headerCount = [&](Slot slot, std::size_t size) -> std::int32_t {
    std::uint8_t header[kHeaderThirdAt + kHeaderFieldWidth] = {};
    // Name and marriage records, of 21 and 28 bytes, are shorter than this header buffer, so no
    // more than one record is read. The count field ends at byte 10 and fits in either.
    if (!ReadAt(db, slot, 0, header, std::min<std::size_t>(size, sizeof header))) return 0;
    const std::int32_t stated = HeaderNumber(header, kHeaderCountAt);
    const long long bytes = db.files[slot].Size();
    // Record 0 is the header and is taken off: 9292 bytes of 92-byte records make 101, so 100 are
    // held. A part of a record at the end is dropped by the division.
    const long long held = bytes > 0 ? bytes / static_cast<long long>(size) - 1 : 0;
    // Records are numbered in 16 bits.
    const long long reachable = std::min<long long>(held, 0xFFFF);
    if (stated < reachable) {
      std::vector<std::uint8_t> record(size);
      // The search runs down from the end, so zeroed space after the last record is not counted.
      // With 80 stated, 100 held and 96 to 100 zeroed, the result is 95. If everything past 80 is
      // zero, the stated 80 stands.
      for (long long n = reachable; n > std::max(stated, 0); --n)
        if (ReadAt(db, slot, std::uint64_t(n) * size, record.data(), size) &&
            std::any_of(record.begin(), record.end(), [](std::uint8_t b) { return b != 0; }))
          return static_cast<std::int32_t>(n);
    }
    // A count larger than the file is cut to what it holds: 150 stated and 100 held give 100. The
    // result is not negative, which the pointer checks and the size of the array in CountLiveShown
    // depend on.
    return static_cast<std::int32_t>(std::clamp<long long>(stated, 0, std::max(0LL, held)));
  };
  db.host.highestIndividual = headerCount(CFamilyDatabase::kIndiv2File, kIndivSize);
  db.host.highestMarriage = headerCount(CFamilyDatabase::kMarr2File, kMarrSize);
  db.host.nameEntries = headerCount(CFamilyDatabase::kName2File, kNameSize);
  db.host.noteBlocks = headerCount(CFamilyDatabase::kNotes2File, kNoteBlockSize);

  // The name cache: the start of name2.dat, as much as can be had up to 63 KB.
  db.nameCache.clear();
  db.nameCacheEntries = 0;
  // The header's entry is counted in, so an entry's number is also its place in the cache and
  // NameEntry needs no shift.
  const std::size_t wanted =
      std::min<std::size_t>(std::size_t(db.host.nameEntries + 1) * kNameSize, 63 * 1024);
  for (std::size_t kb : {63, 48, 32, 24, 20, 16, 12, 10, 8, 6, 4, 2, 1}) {
    // Rounded down to whole entries so that none is cached in part. The full 63 KB are 64512
    // bytes, exactly 3072 entries of 21 bytes, numbered 0 to 3071.
    const std::size_t bytes = std::min(wanted, kb * 1024) / kNameSize * kNameSize;
    try {
      db.nameCache.resize(bytes);
    } catch (const std::bad_alloc&) {
      // A failed allocation moves on to the next smaller size. A failed read does not: the cache
      // is then left empty, and NameEntry takes each name from the file.
      continue;
    }
    if (bytes == 0 || !ReadAt(db, CFamilyDatabase::kName2File, 0, db.nameCache.data(), bytes)) {
      db.nameCache.clear();
    }
    break;
  }
  db.nameCacheBytes = static_cast<std::int32_t>(db.nameCache.size());
  db.nameCacheEntries = static_cast<std::int32_t>(db.nameCache.size() / kNameSize);

  // Unknown live counts are counted along the delete chains.
  if (db.host.liveIndividuals < 0 || db.host.liveMarriages < 0) {
    std::int32_t individuals, marriages;
    {
      // The inner block closes the window before the result is judged and the files are closed.
      CountWindow window;
      individuals = CountLiveShown(db, db::kIndividual, &window);
      // A failed or cancelled first count skips the second, so a cancel is not followed by more
      // counting.
      marriages = individuals < 0 ? -1 : CountLiveShown(db, db::kMarriage, &window);
    }
    if (individuals < 0 || marriages < 0) {
      db.CloseDataFiles();
      return -2;
    }
    db.host.liveIndividuals = individuals;
    db.host.liveMarriages = marriages;
    // This also runs when a changed file, not the schedule, caused the count. The saved numbers
    // are compared even if their time no longer matched; a missing entry is -1 and cannot match.
    AfterRecount(schedule, individuals == savedIndiv && marriages == savedMarr);
    // The counts are saved with the files' times, so that the next opens
    // find them valid until the schedule asks for a recount.
    ini.SetString("StartUp", "IndivDate", FileTimeText(indivPath));
    ini.SetString("StartUp", "MarrDate", FileTimeText(FolderFile(db, kMarrFile)));
    ini.SetString("StartUp", "IndivStamp", FileStampText(indivPath));
    ini.SetString("StartUp", "MarrStamp", FileStampText(FolderFile(db, kMarrFile)));
    ini.SetInt("StartUp", "IndivCnt", individuals);
    ini.SetInt("StartUp", "MarrCnt", marriages);
  }
  // The remaining opens are stored at each successful open, which is how the schedule steps down;
  // PlanRecount takes one off next time.
  ini.SetInt("StartUp", "OpenCnt", schedule.opensLeft);
  ini.SetInt("StartUp", "OpenCntSet", schedule.interval);
  // For a read-only family nothing is stored, so neither the counts nor the schedule move on
  // between opens.
  if (!db.host.readOnly) ini.SaveForFamily(iniPath, indivPath);
  return 1;
}

// ---- records ----

std::int32_t GetRIN(CFamilyDatabase& db, std::int32_t number, int kind, int mode) {
  int type = 0;
  // The four kinds fall into two groups. The live kinds go on to the mode switch below and respect
  // the converter's overrides through IsLive. The deleted kinds return inside this switch, follow
  // the stored chain and do not use mode.
  switch (kind) {
    case db::kQueryIndividuals:
      type = db::kIndividual;
      break;
    case db::kQueryMarriages:
      type = db::kMarriage;
      break;
    case db::kQueryDeletedMarriages:
    case db::kQueryDeletedIndividuals: {
      const bool marriages = kind == db::kQueryDeletedMarriages;
      const Slot slot = marriages ? CFamilyDatabase::kMarr2File : CFamilyDatabase::kIndiv2File;
      const std::int32_t highest = marriages ? db.host.highestMarriage : db.host.highestIndividual;
      // Number 0 asks for the head of the delete chain, and another number asks for the one after
      // it. Since one call makes one step, a loop has to be caught by the caller, as DeletedChain
      // does.
      if (number == 0) {
        std::uint8_t header[kHeaderDeletedAt + kHeaderFieldWidth] = {};
        if (!ReadAt(db, slot, 0, header, sizeof header)) return 0;
        const std::int32_t head = HeaderNumber(header, kHeaderDeletedAt);
        return head <= highest ? head : 0;
      }
      if (number < 0 || number > highest) return 0;
      std::uint8_t link[2];
      if (!ReadAt(db, slot, std::uint64_t(number) * (marriages ? kMarrSize : kIndivSize), link, 2))
        return 0;
      // In a deleted record the first two bytes are the link to the next one. A link past the
      // highest number is returned as 0 and so ends the chain.
      const std::int32_t next = U16(link);
      return next <= highest ? next : 0;
    }
    default:
      Box("Invalid Type", "DllGetRIN");
      return 0;
  }
  const std::int32_t highest =
      type == db::kMarriage ? db.host.highestMarriage : db.host.highestIndividual;
  // The walks cut their start to the valid range, so a next walk may begin at 0 and a previous
  // walk past the end. With records 1 and 3 live and 2 deleted, next from 1 gives 3 and
  // previous-or-same from 2 gives 1. 0 means nothing was found.
  switch (mode) {
    case db::kWalkNextOrSame:
      for (std::int32_t n = std::max(number, 1); n <= highest; ++n)
        if (IsLive(db, type, n)) return n;
      return 0;
    case db::kWalkPreviousOrSame:
      for (std::int32_t n = std::min(number, highest); n >= 1; --n)
        if (IsLive(db, type, n)) return n;
      return 0;
    case db::kWalkExact:
      return IsLive(db, type, number) ? number : 0;
    case db::kWalkNext:
      for (std::int32_t n = std::max(number + 1, 1); n <= highest; ++n)
        if (IsLive(db, type, n)) return n;
      return 0;
    case db::kWalkPrevious:
      for (std::int32_t n = std::min(number - 1, highest); n >= 1; --n)
        if (IsLive(db, type, n)) return n;
      return 0;
    default:
      Box("Invalid Option", "DllGetRIN");
      return 0;
  }
}

std::string NameEntry(CFamilyDatabase& db, std::int32_t n) {
  // Number 0 means no name and gives an empty text, so the record fillers can pass unused pointers
  // without testing them.
  if (n <= 0 || n > db.host.nameEntries) return {};
  if (n < db.nameCacheEntries)
    return FixedText(db.nameCache.data() + std::size_t(n) * kNameSize + kNameTextAt, kNameTextSize);
  std::uint8_t entry[kNameSize];
  if (!ReadAt(db, CFamilyDatabase::kName2File, std::uint64_t(n) * kNameSize, entry, kNameSize))
    return {};
  return FixedText(entry + kNameTextAt, kNameTextSize);
}

// Does not test the deleted mark itself; GetRecord comes here with numbers GetRIN found live. On 0
// the record has been cleared and holds nothing of its former content.
int ReadIndividual(CFamilyDatabase& db, std::int32_t rin, CIndividualRecord& out, int detail) {
  out.Clear();
  IndivBytes b;
  if (!ReadValidIndividual(db, rin, b)) return 0;
  const std::uint8_t* p = b.data();
  out.numbers[CIndividualRecord::kRin] = rin;
  out.numbers[CIndividualRecord::kParentsMrin] = U16(p + indiv::kParents);
  out.numbers[2] = U16(p + indiv::kFirstMarriage);
  out.numbers[CIndividualRecord::kFirstNote] = U16(p + indiv::kNotes);
  out.texts1[0] = TrimRight(FixedText(p + indiv::kIdentifier, indiv::kIdentifierSize));
  out.surname = NameEntry(db, U16(p + indiv::kSurname));
  out.givenNames[0] = NameEntry(db, U16(p + indiv::kGiven1));
  out.givenNames[1] = NameEntry(db, U16(p + indiv::kGiven2));
  out.givenNames[2] = NameEntry(db, U16(p + indiv::kGiven3));
  out.title = NameEntry(db, U16(p + indiv::kTitle));
  const char sex = static_cast<char>(p[indiv::kSex]);
  // 'D' is kept so that a caller reading a deleted record can recognise it. Stored values other
  // than 'M', 'F' and 'D' become 'U'.
  out.sex = sex == 'M' || sex == 'F' || sex == 'D' ? sex : 'U';
  if (detail) {
    std::vector<std::int32_t> marriages;
    // Counting walks the whole marriage chain, so it is done on request. A broken chain counts as
    // 0, while -1 below means that nobody counted.
    out.marriageCount =
        static_cast<std::int16_t>(MarriagesOf(db, rin, marriages) ? marriages.size() : 0);
  } else {
    out.marriageCount = -1;
  }
  ReadEvent(db, p, indiv::kBirthDate, indiv::kBirthPlace, out.birth);
  ReadEvent(db, p, indiv::kChrDate, indiv::kChrPlace, out.christening);
  ReadEvent(db, p, indiv::kDeathDate, indiv::kDeathPlace, out.death);
  ReadEvent(db, p, indiv::kBurialDate, indiv::kBurialPlace, out.burial);
  ReadOrdinance(db, p, indiv::kBaptismDate, indiv::kBaptismTemple, 'B', out.baptism);
  ReadOrdinance(db, p, indiv::kEndowDate, indiv::kEndowTemple, 'E', out.endowment);
  ReadOrdinance(db, p, indiv::kSealParentsDate, indiv::kSealParentsTemple, 'P',
                out.sealingToParents);
  return 1;
}

int ReadMarriage(CFamilyDatabase& db, std::int32_t mrin, CMarriageRecord& out) {
  out.Clear();
  MarrBytes b;
  if (!ReadValidMarriage(db, mrin, b)) return 0;
  const std::uint8_t* p = b.data();
  out.numbers[CMarriageRecord::kMrin] = mrin;
  const char status = static_cast<char>(p[marr::kStatus]);
  // The letters change meaning on the way: a 'D' in the result comes from a stored 'Y', whereas a
  // stored 'D' is the deleted mark and comes out as '0', like other values.
  out.status = status == 'N' ? 'M' : status == 'Y' ? 'D' : '0';
  out.husband = U16(p + marr::kHusband);
  out.wife = U16(p + marr::kWife);
  std::vector<std::int32_t> children;
  out.childCount = static_cast<std::int16_t>(ChildrenOf(db, mrin, children) ? children.size() : 0);
  out.numbers[1] = U16(p + marr::kYoungestChild);
  DecodeDate(p + marr::kDate, false, out.marriage.date);
  ReadPlace(db, p + marr::kPlace, out.marriage.place);
  ReadOrdinance(db, p, marr::kSealDate, marr::kSealTemple, 'S', out.sealingToSpouse);
  return 1;
}

int ReadPreparer(CFamilyDatabase& db, CPreparerRecord& out) {
  out = CPreparerRecord{};
  // The block starts out zeroed, so a missing file yields empty fields and still the result 1. A
  // short read is zeroed as well, which keeps half a block from being taken for data.
  std::array<std::uint8_t, kPreparerSize + 1> block{};
  plat::FileHandle f;
  if (f.Open(FolderFile(db, kPreparerFile), plat::FileHandle::Access::ReadOnly) == plat::kFileOk &&
      f.ReadSomeAt(kPreparerAt, block.data(), kPreparerSize) !=
          static_cast<long long>(kPreparerSize))
    block.fill(0);
  auto text = [&](std::size_t at, std::size_t end) {
    return FixedText(block.data() + at, end - at);
  };
  const std::string name = text(kPreparerName, kPreparerAddress1);
  // The last blank divides the name: "A B C" gives the given names "A B" and the surname "C".
  // Without a blank the whole text is the surname.
  const std::size_t blank = name.rfind(' ');
  if (blank == std::string::npos) {
    out.surname = name;
  } else {
    out.givenNames = name.substr(0, blank);
    out.surname = name.substr(blank + 1);
  }
  out.address1 = text(kPreparerAddress1, kPreparerAddress2);
  out.address2 = text(kPreparerAddress2, kPreparerAddress3);
  out.address3 = text(kPreparerAddress3, kPreparerPhone);
  out.phone = text(kPreparerPhone, kPreparerSize);
  return 1;
}

int ReadFamilyLink(CFamilyDatabase& db, std::int32_t rin, CFamilyLinkRecord& out) {
  out.Reset();
  IndivBytes b;
  if (!ReadValidIndividual(db, rin, b)) return 0;
  const std::int32_t parents = U16(&b[indiv::kParents]);
  out.mrin = parents;
  // The children of a marriage are presented as a ring, and a child alone in it points to itself.
  // That value also stays when the parents' chain is broken or does not contain this individual.
  out.nextInMarriage = rin;
  std::vector<std::int32_t> children;
  if (parents != 0 && ChildrenOf(db, parents, children)) {
    // The list runs from youngest to oldest, and the oldest leads back to the youngest. With
    // children 9, 5, 2 the next of 5 is 2 and the next of 2 is 9.
    const auto at = std::find(children.begin(), children.end(), rin);
    if (at != children.end())
      out.nextInMarriage = std::next(at) == children.end() ? children[0] : *std::next(at);
  }
  // An old record has room for one set of parents, so the ring of parent links consists of this
  // link alone, which carries the individual's own number.
  out.nextInParents = rin;
  out.child = rin;
  out.linkNumber = rin;
  COrdinanceValue sealing;
  ReadOrdinance(db, b.data(), indiv::kSealParentsDate, indiv::kSealParentsTemple, 'P', sealing);
  out.SetSealingEvent(std::make_unique<COrdinanceObject>(&sealing, 'S'));
  return 1;
}

int GetRecord(CFamilyDatabase& db, std::int32_t number, int type, RecordRef record, int detail,
              int mode) {
  // get_if gives null when the reference holds another record kind, so a type that does not fit
  // its record ends in 0, as a null record pointer does.
  switch (type) {
    case db::kIndividual: {
      auto* r = std::get_if<CIndividualRecord*>(&record);
      if (!r || !*r) return 0;
      // With a walking mode the record found may have another number than the one asked for; the
      // caller learns it from the record's own number.
      const std::int32_t rin = GetRIN(db, number, db::kQueryIndividuals, mode);
      return rin != 0 && ReadIndividual(db, rin, **r, detail) == 1 ? 1 : 0;
    }
    case db::kMarriage: {
      auto* r = std::get_if<CMarriageRecord*>(&record);
      if (!r || !*r) return 0;
      const std::int32_t mrin = GetRIN(db, number, db::kQueryMarriages, mode);
      return mrin != 0 && ReadMarriage(db, mrin, **r) == 1 ? 1 : 0;
    }
    case db::kPreparer: {
      auto* r = std::get_if<CPreparerRecord*>(&record);
      return r && *r ? ReadPreparer(db, **r) : 0;
    }
    case db::kFamilyLink: {
      auto* r = std::get_if<CFamilyLinkRecord*>(&record);
      // mode plays no part for a family link: the number must itself be a live individual. The
      // preparer above needs neither number nor mode.
      if (!r || !*r || !IsLive(db, db::kIndividual, number)) return 0;
      return ReadFamilyLink(db, number, **r);
    }
    default:
      Box("Bad Type", "DllGetRecord");
      return 0;
  }
}

// ---- relations ----

int RelationCount(CFamilyDatabase& db, std::int32_t number, int relation, int isIndividual) {
  std::vector<std::int32_t> list;
  // -1 means the question could not be answered, because of an unreadable or deleted record or a
  // broken chain; 0 means there are none. Callers should keep the two apart.
  switch (relation) {
    case db::kRelSpouses:
    case db::kRelMarriages:
      return MarriagesOf(db, number, list) ? static_cast<int>(list.size()) : -1;
    case db::kRelFather:
    case db::kRelMother: {
      IndivBytes b;
      if (!ReadValidIndividual(db, number, b) || CountsDeleted(db, db::kIndividual, number, b[indiv::kSex])) return -1;
      const std::int32_t parents = U16(&b[indiv::kParents]);
      if (parents == 0) return 0;
      MarrBytes mb;
      if (!ReadValidMarriage(db, parents, mb)) return -1;
      return U16(&mb[relation == db::kRelFather ? marr::kHusband : marr::kWife]) != 0 ? 1 : 0;
    }
    case db::kRelChildren: {
      if (!isIndividual) return ChildrenOf(db, number, list) ? static_cast<int>(list.size()) : -1;
      std::vector<std::int32_t> marriages;
      // The children of an individual are summed over the marriages: 3 from one and 2 from another
      // make 5. One broken children chain makes the whole answer -1, not a partial sum.
      if (!MarriagesOf(db, number, marriages)) return -1;
      int total = 0;
      for (std::int32_t m : marriages) {
        if (!ChildrenOf(db, m, list)) return -1;
        total += static_cast<int>(list.size());
      }
      return total;
    }
    default:
      Box("Bad Relation Type", "DllGetRelationCount");
      return -1;
  }
}

int Relation(CFamilyDatabase& db, std::int32_t number, int relation, int count,
             std::vector<std::int32_t>& out) {
  out.clear();
  // What number means depends on the relation. kRelSpouses and kRelChildren take a marriage here,
  // while RelationCount takes an individual for kRelSpouses; the other relations here take an
  // individual.
  switch (relation) {
    case db::kRelSpouses: {
      MarrBytes mb;
      if (!ReadValidMarriage(db, number, mb) || CountsDeleted(db, db::kMarriage, number, mb[marr::kStatus])) return 0;
      out = {U16(&mb[marr::kHusband]), U16(&mb[marr::kWife])};
      return 1;
    }
    case db::kRelMarriages:
    case db::kRelChildren: {
      std::vector<std::int32_t> list;
      const bool ok = relation == db::kRelMarriages ? MarriagesOf(db, number, list)
                                                    : ChildrenOf(db, number, list);
      if (!ok) return 0;
      // A negative count sets no limit. Otherwise the front of the chain is kept: the first
      // marriages, or the youngest children.
      if (count >= 0 && list.size() > static_cast<std::size_t>(count)) list.resize(count);
      out = std::move(list);
      return 1;
    }
    case db::kRelParents: {
      IndivBytes b;
      if (!ReadValidIndividual(db, number, b) || CountsDeleted(db, db::kIndividual, number, b[indiv::kSex])) return 0;
      const std::int32_t parents = U16(&b[indiv::kParents]);
      // The answer has three places: the parents' marriage, the husband, the wife. An individual
      // without parents gives three zeros and 1, so success alone does not prove that there are
      // parents.
      out = {0, 0, 0};
      if (parents == 0) return 1;
      MarrBytes mb;
      if (!ReadValidMarriage(db, parents, mb)) return 0;
      out = {parents, U16(&mb[marr::kHusband]), U16(&mb[marr::kWife])};
      return 1;
    }
    case db::kRelPreviousSibling: {
      IndivBytes b;
      if (!ReadValidIndividual(db, number, b) || CountsDeleted(db, db::kIndividual, number, b[indiv::kSex])) return 0;
      // The chain links to the older sibling, so for the oldest child the answer is 0, still with
      // the result 1.
      out = {U16(&b[indiv::kOlderSibling])};
      return 1;
    }
    default:
      Box("Bad Relation", "DllGetRelation");
      return 0;
  }
}

int HasParents(CFamilyDatabase& db, std::int32_t rin) {
  IndivBytes b;
  return ReadValidIndividual(db, rin, b) && U16(&b[indiv::kParents]) != 0 ? 1 : 0;
}

int HasChildren(CFamilyDatabase& db, std::int32_t number, int type) {
  if (type == db::kMarriage) {
    MarrBytes mb;
    // Testing the first link is enough and spares the walk. Neither this nor HasParents tests the
    // deleted mark of the record asked about.
    return ReadValidMarriage(db, number, mb) && U16(&mb[marr::kYoungestChild]) != 0 ? 1 : 0;
  }
  std::vector<std::int32_t> marriages;
  if (!MarriagesOf(db, number, marriages)) return 0;
  for (std::int32_t m : marriages)
    if (HasChildren(db, m, db::kMarriage)) return 1;
  return 0;
}

std::int32_t FindChildWithChildren(CFamilyDatabase& db, std::int32_t rin, std::int32_t preferred) {
  std::vector<std::int32_t> marriages;
  if (!MarriagesOf(db, rin, marriages)) return 0;
  const auto at = std::find(marriages.begin(), marriages.end(), preferred);
  // Brings the preferred marriage to the front and leaves the others in their order: 4, 7, 9 with
  // 9 preferred becomes 9, 4, 7. A preferred number that is not in the list changes nothing.
  if (at != marriages.end()) std::rotate(marriages.begin(), at, std::next(at));
  std::vector<std::int32_t> children;
  std::int32_t last = 0;
  for (std::int32_t m : marriages) {
    if (!ChildrenOf(db, m, children)) continue;
    // The list is youngest first, so going backwards tries the oldest child first. If no child has
    // children, last holds the youngest child of the last marriage that had some, or 0 when there
    // were no children.
    for (auto c = children.rbegin(); c != children.rend(); ++c) {
      last = *c;
      if (HasChildren(db, *c, db::kIndividual)) return *c;
    }
  }
  return last;
}

int Sex(CFamilyDatabase& db, std::int32_t rin) {
  const int c = StatusByte(db, db::kIndividual, rin);
  // 'E' covers both an unreadable record and a zero byte. Other bytes are returned as stored,
  // including the deleted mark 'D', which callers must expect.
  return c <= 0 ? 'E' : c;
}

int SealingStatus(CFamilyDatabase& db, std::int32_t number, int type) {
  std::int32_t mrin = number;
  if (type == db::kIndividual) {
    IndivBytes b;
    if (!ReadValidIndividual(db, number, b) || CountsDeleted(db, db::kIndividual, number, b[indiv::kSex])) return 0;
    // An individual is judged by the first marriage alone. Without one the number is 0, which the
    // marriage read refuses, and the status is 0.
    mrin = U16(&b[indiv::kFirstMarriage]);
  }
  MarrBytes mb;
  if (!ReadValidMarriage(db, mrin, mb) || CountsDeleted(db, db::kMarriage, mrin, mb[marr::kStatus])) return 0;
  const PackedDate d = UnpackDate(&mb[marr::kSealDate], true);
  // A year or one of the three done codes gives 1 and is tested first, so a submitted code with a
  // year still counts as 1. A month without a year gives 0, unlike in SpouseSealingPasses.
  if (d.year != 0 || d.code == kCompleted || d.code == kDone || d.code == kPre1970) return 1;
  if (d.code == kSubmitted || d.code == kCleared) return 2;
  return 0;
}

int ChildrenOrdinanceStatus(CFamilyDatabase& db, std::int32_t number, int type) {
  std::int32_t mrin = number;
  if (type == db::kIndividual) {
    IndivBytes b;
    if (!ReadValidIndividual(db, number, b) || CountsDeleted(db, db::kIndividual, number, b[indiv::kSex])) return 0;
    mrin = U16(&b[indiv::kFirstMarriage]);
  }
  std::vector<std::int32_t> children;
  // A marriage without children gives 0: the answer 1 needs at least one child whose tests were
  // passed.
  if (!ChildrenOf(db, mrin, children) || children.empty()) return 0;
  for (std::int32_t c : children) {
    IndivBytes b;
    if (!ReadValidIndividual(db, c, b)) return 0;
    if (!ChildOrdinancePasses(UnpackDate(&b[indiv::kBaptismDate], true), false) ||
        !ChildOrdinancePasses(UnpackDate(&b[indiv::kEndowDate], true), false) ||
        !ChildOrdinancePasses(UnpackDate(&b[indiv::kSealParentsDate], true), true))
      return 0;
    std::vector<std::int32_t> marriages;
    // A child passes when its own three ordinances do and the sealing of each of its marriages
    // does too; a child without marriages has nothing more to show. A child marked deleted fails
    // here, as MarriagesOf refuses it.
    if (!MarriagesOf(db, c, marriages)) return 0;
    for (std::int32_t m : marriages) {
      MarrBytes mb;
      if (!ReadValidMarriage(db, m, mb) ||
          !SpouseSealingPasses(UnpackDate(&mb[marr::kSealDate], true)))
        return 0;
    }
  }
  return 1;
}

std::int32_t RecordCount(CFamilyDatabase& db, int type) {
  // For individuals and marriages this is the highest number, deleted records included, and serves
  // as a loop limit; live counts are in db.host. Kinds the old format does not store give 0
  // without a message.
  switch (type) {
    case db::kIndividual:
    case db::kFamilyLink:
      return db.host.highestIndividual;
    case db::kMarriage:
      return db.host.highestMarriage;
    case db::kSource:
    case db::kRepository:
    case db::kCitation:
    case db::kUserEvent:
    case db::kEventType:
      return 0;
    default:
      Box("Bad type in K3_GetRecordCount", kYo);
      return 0;
  }
}

std::int32_t StatedCount(CFamilyDatabase& db, int type) {
  return StatedCountOf(db, type == db::kMarriage ? 'm' : 'i');
}

// The count as the header states it, before Open fits it to the file's length, so it can differ
// from HighestNumberOf. Unknown letters mean individuals here but note blocks in HighestNumberOf.
std::int32_t StatedCountOf(CFamilyDatabase& db, char file) {
  const Slot slot = file == 'm'   ? CFamilyDatabase::kMarr2File
                    : file == 'n' ? CFamilyDatabase::kName2File
                    : file == 'o' ? CFamilyDatabase::kNotes2File
                                  : CFamilyDatabase::kIndiv2File;
  std::uint8_t header[kHeaderCountAt + kHeaderFieldWidth] = {};
  if (!ReadAt(db, slot, 0, header, sizeof header)) return 0;
  return HeaderNumber(header, kHeaderCountAt);
}

std::int32_t HighestNumberOf(const CFamilyDatabase& db, char file) { return HighestOf(db, file); }

std::int32_t RecordsPastHighest(CFamilyDatabase& db, int type) {
  const bool marriages = type == db::kMarriage;
  const Slot slot = marriages ? CFamilyDatabase::kMarr2File : CFamilyDatabase::kIndiv2File;
  const std::size_t size = marriages ? kMarrSize : kIndivSize;
  const std::uint64_t status = marriages ? marr::kStatus : indiv::kSex;
  const std::int32_t highest = marriages ? db.host.highestMarriage : db.host.highestIndividual;
  const long long bytes = db.files[slot].Size();
  const long long held = bytes > 0 ? bytes / static_cast<long long>(size) - 1 : 0;
  std::int32_t count = 0;
  // Looks at the whole records the file holds beyond the number Open settled on, as there can be
  // when the file holds more than the 65535 records a 16-bit number reaches.
  for (long long n = std::max<long long>(highest, 0) + 1; n <= held; ++n) {
    std::uint8_t c = 0;
    // A status byte of 0 or 'D' is no record a live count would hold.
    if (ReadAt(db, slot, std::uint64_t(n) * size + status, &c, 1) && c != 0 && c != 'D') ++count;
  }
  return count;
}

int IsDeleted(CFamilyDatabase& db, int type, std::int32_t number) {
  switch (type) {
    case db::kIndividual:
    case db::kFamilyLink:
    case db::kMarriage: {
      const int kind = type == db::kMarriage ? db::kMarriage : db::kIndividual;
      const int c = StatusByte(db, kind, number);
      return c >= 0 && CountsDeleted(db, kind, number, static_cast<std::uint8_t>(c)) ? 1 : 0;
    }
    default:
      Box("Bad type in O2_IsRecordDeleted", kYo);
      return 0;
  }
}

bool RawRecord(CFamilyDatabase& db, int type, std::int32_t n, std::vector<std::uint8_t>& out) {
  if (type == db::kMarriage) {
    MarrBytes b;
    // Read without Validate, so the caller sees the stored pointers even where they lead past
    // their files. out is left as it was when the read fails.
    if (!ReadMarrBytes(db, n, b)) return false;
    out.assign(b.begin(), b.end());
  } else {
    IndivBytes b;
    if (!ReadIndivBytes(db, n, b)) return false;
    out.assign(b.begin(), b.end());
  }
  return true;
}

std::size_t StatusAt(int type) { return type == db::kMarriage ? marr::kStatus : indiv::kSex; }

std::vector<std::int32_t> DeletedChain(CFamilyDatabase& db, int type) {
  const int kind =
      type == db::kMarriage ? db::kQueryDeletedMarriages : db::kQueryDeletedIndividuals;
  std::vector<std::int32_t> chain;
  Visited visited;
  // A loop or a link past the end finishes the list without a message, and what was collected
  // until then is returned. CountLive answers -1 for the same chain.
  for (std::int32_t n = GetRIN(db, 0, kind, 0); n > 0 && visited.Enter(n);
       n = GetRIN(db, n, kind, 0))
    chain.push_back(n);
  return chain;
}

std::vector<PointerField> PointerFields(int type) {
  if (type == db::kMarriage) return {kMarrPointers.begin(), kMarrPointers.end()};
  return {kIndivPointers.begin(), kIndivPointers.end()};
}

std::vector<LinkField> LinkFields(CFamilyDatabase& db) {
  std::vector<LinkField> fields;
  // The header is record 0: its fields end where record 1 begins.
  struct File {
    const char* name;
    int handle;
    std::size_t record;
    const char* label;
    const char* head;
  };
  const File files[] = {
      {kIndivFile, CFamilyDatabase::kIndiv2File, kIndivSize, "indiv2", "deleted chain head"},
      {kMarrFile, CFamilyDatabase::kMarr2File, kMarrSize, "marr2", "deleted chain head"},
      {kNameFile, CFamilyDatabase::kName2File, kNameSize, "name2", "second count"},
      {kNotesFile, CFamilyDatabase::kNotes2File, kNoteBlockSize, "notes2", "free chain head"},
      {kMultimFile, CFamilyDatabase::kMultim2File, mm::kHeaderSize, "multim2", "second count"},
  };
  for (const File& f : files) {
    plat::FileHandle& handle = db.files[f.handle];
    if (!handle.IsOpen()) continue;
    const std::string label = std::string(f.label) + " header ";
    const std::pair<std::size_t, std::string> parts[] = {
        {kHeaderCountAt, "count"}, {kHeaderDeletedAt, f.head}, {kHeaderThirdAt, "third count"}};
    // A field is listed when it fits into both the record and the file. In name2, with records of
    // 21 bytes, the second field ends exactly at 21 and is kept, while the third would run into
    // record 1 and is left out.
    for (const auto& [at, what] : parts)
      if (at + kHeaderFieldWidth <= f.record &&
          handle.Size() >= static_cast<long long>(at + kHeaderFieldWidth))
        fields.push_back({f.name, at, kHeaderFieldWidth, label + what});
  }
  const auto target = [](char t) {
    return t == 'n' ? "name entry" : t == 'm' ? "marriage" : t == 'i' ? "individual" : "note block";
  };
  for (const int type : {db::kIndividual, db::kMarriage}) {
    const bool marriage = type == db::kMarriage;
    const char* file = marriage ? kMarrFile : kIndivFile;
    const std::size_t size = marriage ? kMarrSize : kIndivSize;
    const std::string label = marriage ? "marr2 " : "indiv2 ";
    const char owner = marriage ? 'm' : 'i';
    std::vector<std::uint8_t> bytes;
    for (std::int32_t n = 1; n <= RecordCount(db, type); ++n) {
      if (!RawRecord(db, type, n, bytes)) continue;
      const std::uint64_t base = static_cast<std::uint64_t>(n) * size;
      const std::size_t status = StatusAt(type);
      // The stored mark counts here, not the converter's override, because the mark tells how the
      // bytes were written: in a deleted record the first two are a chain link, and the pointer
      // fields mean nothing.
      if (bytes[status] == 'D') {
        fields.push_back({file, base, 2, label + "deleted chain link", owner, n});
      } else {
        for (const PointerField& p : PointerFields(type))
          fields.push_back(
              {file, base + p.at, 2, label + "to " + target(p.target), owner, n, p.target == 'n'});
      }
      fields.push_back({file, base + status, 1, label + (marriage ? "status" : "sex") + " mark",
                        owner, n, false, true});
    }
  }
  for (std::int32_t b = 1; b <= db.host.noteBlocks; ++b)
    fields.push_back(
        {kNotesFile, static_cast<std::uint64_t>(b) * kNoteBlockSize, 2, "notes2 next block"});
  if (db.files[CFamilyDatabase::kIndivex2File].IsOpen()) {
    // Shared by all individuals, so an entry that two chains reach is listed once, under the
    // first. It also stops a chain that loops.
    std::set<std::uint32_t> entries;
    for (std::int32_t n = 1; n <= RecordCount(db, db::kIndividual); ++n) {
      // This file has no header record: the entry of individual 1 lies at 0 and that of individual
      // 3 at 16.
      fields.push_back({kIndivexFile, static_cast<std::uint64_t>(n - 1) * kIndivexSize, 4,
                        "indivex2 multimedia offset", 'i', n});
      MultimediaEntry e;
      for (std::uint32_t at = MultimediaOffsetOf(db, n);
           at != 0 && entries.insert(at).second && ReadMultimediaEntry(db, at, e); at = e.next) {
        fields.push_back({kMultimFile, at + mm::kInUse, 2, "multim2 in use", 'i', n});
        fields.push_back({kMultimFile, at + mm::kNext, 4, "multim2 next", 'i', n});
        fields.push_back({kMultimFile, at + mm::kKind, 1, "multim2 kind letter", 'i', n});
      }
    }
  }
  return fields;
}

// ---- notes ----

std::int32_t FirstNoteBlock(CFamilyDatabase& db, std::int32_t rin) {
  IndivBytes b;
  // Reads the plain bytes, not the validated record, so a damaged notes pointer gives 0 without a
  // message box. RawNoteBlock returns the same pointer unchecked.
  if (!ReadIndivBytes(db, rin, b)) return 0;
  const std::int32_t block = U16(&b[indiv::kNotes]);
  return block <= db.host.noteBlocks ? block : 0;
}

std::int32_t NextNoteBlock(CFamilyDatabase& db, std::int32_t block) {
  std::uint8_t next[2];
  if (block <= 0 ||
      !ReadAt(db, CFamilyDatabase::kNotes2File, std::uint64_t(block) * kNoteBlockSize, next, 2))
    return 0;
  // The stored link is returned without a range check, so the caller must test it before following
  // it.
  return U16(next);
}

std::vector<std::int32_t> NoteBlockChain(CFamilyDatabase& db, std::int32_t block) {
  std::vector<std::int32_t> chain;
  Visited visited;
  // A link past the last block or back into the chain ends it without a message. A block whose
  // link cannot be read is still listed as the last one.
  while (block > 0 && block <= db.host.noteBlocks && visited.Enter(block)) {
    chain.push_back(block);
    std::uint8_t next[2];
    if (!ReadAt(db, CFamilyDatabase::kNotes2File, std::uint64_t(block) * kNoteBlockSize, next, 2))
      break;
    block = U16(next);
  }
  return chain;
}

std::int32_t RawNoteBlock(CFamilyDatabase& db, std::int32_t rin) {
  IndivBytes b;
  return ReadIndivBytes(db, rin, b) ? U16(&b[indiv::kNotes]) : 0;
}

std::int32_t FreeNoteBlocks(CFamilyDatabase& db) {
  std::uint8_t header[kHeaderDeletedAt + kHeaderFieldWidth] = {};
  if (!ReadAt(db, CFamilyDatabase::kNotes2File, 0, header, sizeof header)) return 0;
  // The same header field that heads the delete chain in the record files; LinkFields labels it
  // the free chain head for notes2. The number is not checked against the blocks held.
  return HeaderNumber(header, kHeaderDeletedAt);
}

std::string FreeNoteBlocksField(CFamilyDatabase& db) {
  std::uint8_t header[kHeaderDeletedAt + kHeaderFieldWidth] = {};
  if (!ReadAt(db, CFamilyDatabase::kNotes2File, 0, header, sizeof header)) return {};
  // Keeps the ten characters as they stand, including blanks and strays that HeaderNumber would
  // skip or stop at.
  return std::string(reinterpret_cast<const char*>(header) + kHeaderDeletedAt, kHeaderFieldWidth);
}

// Rebuilds CR LF text from stored lines. With wrap, a line break that looks like the work of line
// wrapping becomes a blank, and other breaks stay. An empty element is a paragraph break and adds
// an empty line to the text.
std::string JoinStoredLines(const std::vector<std::string>& lines, bool wrap) {
  constexpr std::size_t kWidth = 79;
  std::string out;
  out.reserve(4096);
  std::string current;
  bool pending = false;
  const std::string* previous = nullptr;  // the stored line before the break
  for (const std::string& line : lines) {
    if (line.empty()) {  // a paragraph break
      if (pending) out += current + "\r\n";
      out += "\r\n";
      pending = false;
      previous = nullptr;
      continue;
    }
    // A line that starts with a blank is taken as deliberately set and keeps its break. After a
    // paragraph break previous is null, so paragraphs are not run together.
    if (pending && wrap && previous && line.front() != ' ') {
      const std::size_t firstWord = std::min(line.find(' '), line.size());
      const std::string& p = *previous;
      const bool ends = !p.empty() && p.back() == '.';
      // The break counts as wrapping if the next word would not have fitted, or if the line is
      // over 49 long without a closing period. A line of 75 with a period is joined to a next word
      // of 6 (82 is over 79) but not to one of 3 (exactly 79). A line of 40 before a word of 5
      // keeps its break.
      if (p.size() + 1 + firstWord > kWidth || (p.size() > 49 && !ends) ||
          (p.size() == kWidth && ends)) {
        current += ' ';
        current += line;
        // The next test measures the stored line just added, not the joined text, whose length
        // says nothing about where a line was wrapped.
        previous = &line;
        continue;
      }
    }
    if (pending) out += current + "\r\n";
    current = line;
    pending = true;
    previous = &line;
  }
  if (pending) out += current + "\r\n";
  return out;
}

namespace {

// Adds the lines of one note block's text to lines (line: the line begun
// before it); false when the file does not hold the block.
bool BlockLines(CFamilyDatabase& db, std::int32_t block, std::vector<std::string>& lines,
                std::string& line, std::int32_t* next) {
  std::uint8_t b[kNoteBlockSize];
  if (!ReadAt(db, CFamilyDatabase::kNotes2File, std::uint64_t(block) * kNoteBlockSize, b,
              kNoteBlockSize))
    return false;
  for (std::size_t i = kNoteTextAt; i < kNoteBlockSize; ++i) {
    const char c = static_cast<char>(b[i]);
    if (c == kNoteLineEnd) {
      // An empty line end is padding (or the end after a full line).
      if (!line.empty()) lines.push_back(std::move(line));
      // After the move the string's content is unspecified, so it must be cleared before
      // characters are added again.
      line.clear();
    } else if (c == kNoteParagraphEnd) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      // The empty element is what JoinStoredLines reads as a paragraph break.
      lines.emplace_back();
    } else {
      line += c;
      // A line of 84 characters is complete without an end byte. If a line end follows anyway,
      // line is empty by then and nothing is added.
      if (line.size() == kNoteLineMax) {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (next) *next = U16(b);
  return true;
}

std::string FinishNotes(CFamilyDatabase& db, std::vector<std::string>& lines, std::string& line) {
  // The last line may lack an end byte and is still open at this point. After it is added, closing
  // paragraph breaks are dropped so that the notes do not end in empty lines.
  if (!line.empty()) lines.push_back(std::move(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return JoinStoredLines(lines, db.oldNotesWrap);
}

}  // namespace

std::string NotesText(CFamilyDatabase& db, std::int32_t rinOrBlock, bool isBlock) {
  std::int32_t block = isBlock ? rinOrBlock : FirstNoteBlock(db, rinOrBlock);
  std::vector<std::string> lines;
  std::string line;
  Visited visited;
  while (block != 0) {
    if (block < 0 || block > db.host.noteBlocks) {
      DamageBox(db, "note block " + std::to_string(block),
                res::LoadString(res::kIdsInvalidPointer));
      break;
    }
    if (!visited.Enter(block)) {
      // Doubling the number and adding 1 for blocks keeps the two kinds of start apart in the
      // report's key: individual 5 gives 10, block 5 gives 11.
      LoopMessage(db, "notes from ", rinOrBlock * 2 + (isBlock ? 1 : 0));
      break;
    }
    // block is passed by value for the read and by address for the next link, so it moves on by
    // itself. When a block cannot be read, the text of the blocks before it is still returned.
    if (!BlockLines(db, block, lines, line, &block)) break;
  }
  return FinishNotes(db, lines, line);
}

std::string NotesOfBlocks(CFamilyDatabase& db, const std::vector<std::int32_t>& blocks) {
  // The caller sets the order of the blocks, and their stored links are ignored. The numbers are
  // not checked, so the caller must leave out 0, which would read the header as text. The first
  // unreadable block ends the text.
  std::vector<std::string> lines;
  std::string line;
  for (const std::int32_t block : blocks)
    if (!BlockLines(db, block, lines, line, nullptr)) break;
  return FinishNotes(db, lines, line);
}

bool NoteBlockPadded(CFamilyDatabase& db, std::int32_t block) {
  // Starts from nonzero bytes and looks at the last two of the block; for block 3 these are bytes
  // 1022 and 1023 of the file. True when both are zero.
  std::uint8_t tail[2] = {1, 1};
  return ReadAt(db, CFamilyDatabase::kNotes2File, std::uint64_t(block + 1) * kNoteBlockSize - 2,
                tail, 2) &&
         tail[0] == 0 && tail[1] == 0;
}

std::string NoteBlockBytes(CFamilyDatabase& db, std::int32_t block) {
  // The whole text area comes back with its line and paragraph end bytes, so the string contains
  // NULs and must be handled by its length. A failed read gives an empty string.
  std::string text(kNoteTextSize, '\0');
  if (block <= 0 || !ReadAt(db, CFamilyDatabase::kNotes2File,
                            std::uint64_t(block) * kNoteBlockSize + kNoteTextAt, text.data(),
                            text.size()))
    return {};
  return text;
}

// ---- multimedia ----

namespace {

bool MultimediaOffset(CFamilyDatabase& db, std::int32_t rin, std::uint32_t& offset) {
  offset = 0;
  if (rin < 1 || rin > db.host.highestIndividual) return false;
  std::uint8_t entry[4];
  if (!ReadAt(db, CFamilyDatabase::kIndivex2File, std::uint64_t(rin - 1) * kIndivexSize, entry, 4))
    return false;
  offset = U32(entry);
  // Offset 0 is the header of the multimedia file and means that the individual has no items.
  return offset != 0;
}

}  // namespace

std::int32_t MultimediaHead(CFamilyDatabase& db, std::int32_t rin, int type) {
  if (type != db::kIndividual) {
    Box("Case Not implemented yet", kYo);
    return 0;
  }
  std::uint32_t offset;
  // The individual's own number serves as the handle of the list, and 0 says that there is none.
  return MultimediaOffset(db, rin, offset) ? rin : 0;
}

bool ReadMultimediaEntry(CFamilyDatabase& db, std::uint32_t offset, MultimediaEntry& out,
                         char asKind) {
  out = MultimediaEntry{};
  plat::FileHandle& f = db.files[CFamilyDatabase::kMultim2File];
  const long long size = f.IsOpen() ? f.Size() : 0;
  std::uint8_t h[mm::kHeaderSize];
  // The whole entry header must lie inside the file before it is read, because the offset comes
  // from stored data that may be damaged.
  if (offset == 0 || offset + mm::kHeaderSize > static_cast<unsigned long long>(size) ||
      !ReadAt(db, CFamilyDatabase::kMultim2File, offset, h, sizeof h))
    return false;
  std::uint64_t at = offset + mm::kHeaderSize;
  out.next = U32(h + mm::kNext);
  out.storedKind = static_cast<char>(h[mm::kKind]);
  out.inUse = U16(h + mm::kInUse) != 0;
  out.live = out.inUse && out.storedKind != 'D';
  // The kind decides whether the extra photo bytes are expected. A deleted entry stores 'D' in
  // that place, so asKind lets the caller say how the entry is to be read.
  const char kind = asKind ? asKind : out.storedKind;
  auto item = std::make_unique<CMultimediaItem>();
  item->kind = kind;
  if (h[mm::kFlags]) item->flags |= 0x01;
  if (h[mm::kFlags + 1]) item->flags |= 0x02;
  if (h[mm::kFlags + 2]) item->flags |= 0x04;
  if (kind == CMultimediaItem::kPhoto) {
    std::uint8_t x[mm::kPhotoExtra];
    // On this or a later failure out already has next and the state flags, but its item is still
    // null, as it is handed over at the very end.
    if (!ReadAt(db, CFamilyDatabase::kMultim2File, at, x, sizeof x)) return false;
    item->cropTop = U16(x);
    item->cropBottom = U16(x + 2);
    item->cropLeft = U16(x + 4);
    item->cropRight = U16(x + 6);
    item->flags |= static_cast<std::uint16_t>((x[8] & 3) << CMultimediaItem::kRotationShift);
    item->flags |= static_cast<std::uint16_t>((x[10] & 3) << CMultimediaItem::kFlipShift);
    item->width = U16(x + 14);
    item->height = U16(x + 16);
    // The texts follow the photo bytes directly; without this step the crop values would be read
    // as the first length.
    at += mm::kPhotoExtra;
  }
  std::string* texts[] = {&item->fileName, &item->caption, &item->description, &item->soundFile};
  for (std::string* t : texts) {
    std::uint8_t len[2];
    if (!ReadAt(db, CFamilyDatabase::kMultim2File, at, len, 2)) return false;
    at += 2;
    // The texts lie one after another, each behind a 2-byte length. Lengths 12, 0, 0, 0 take 20
    // bytes in all. An empty text has its length and nothing more, so the read is skipped.
    t->resize(U16(len));
    if (!t->empty() && !ReadAt(db, CFamilyDatabase::kMultim2File, at, t->data(), t->size()))
      return false;
    at += t->size();
  }
  out.end = at;
  out.item = std::move(item);
  return true;
}

std::uint32_t MultimediaOffsetOf(CFamilyDatabase& db, std::int32_t rin) {
  std::uint32_t offset;
  return MultimediaOffset(db, rin, offset) ? offset : 0;
}

CMultimediaList MultimediaList(CFamilyDatabase& db, std::int32_t rin) {
  CMultimediaList first;
  CMultimediaItem* last = nullptr;
  std::uint32_t offset;
  if (!MultimediaOffset(db, rin, offset)) return first;
  std::unordered_set<std::uint32_t> visited;
  while (offset != 0) {
    // The offset is checked before the entry is read, so a chain that leads back ends with the
    // items found until then and one message.
    if (!visited.insert(offset).second) {
      LoopMessage(db, "multimedia of ", rin);
      break;
    }
    MultimediaEntry entry;
    if (!ReadMultimediaEntry(db, offset, entry)) {
      DamageBox(db, "multimedia of " + std::to_string(rin),
                res::LoadString(res::kIdsMultimediaProblem));
      break;
    }
    // Taken before the test for live entries, so the walk goes on through deleted ones to the
    // items behind them.
    offset = entry.next;
    if (!entry.live) continue;
    entry.item->ownerNumber = rin;
    // Each item owns the next, and first owns the head. The plain pointer is fetched before the
    // move and stays valid, because moving ownership does not move the item; it marks the end of
    // the list, where the next item is hung.
    CMultimediaItem* raw = entry.item.get();
    if (last)
      last->next = std::move(entry.item);
    else
      first = std::move(entry.item);
    last = raw;
  }
  return first;
}

}  // namespace orv2
