// Writes a family file of 100,000 individuals and 40,000 marriages record by
// record through the engine, reopens it and reads every record back; then
// inserts 100,000 individuals into the name tree in random and in sorted name
// order and walks both orders. First of all it builds the same family
// through the record calls (individuals with names, a birth and notes
// fields; marriages with spouses and children), reopens it and walks every
// individual in name order. Before that, the first adds after opening a
// large family: through the record calls, and along the program's road of
// Add Individual with the new individual's place in name order asked after
// it. Prints the times and peak memory. engine_bench --rows [N ...] prints
// instead the steps a user waits on, on a realistic family (see RunRows), and
// engine_bench --edits [N ...] the Adds and Deletes through the screens'
// roads and the idle slices over long delete chains (see RunEdits), and
// engine_bench --touched [N ...] the open after another program touched the
// file (see TouchedChild), and engine_bench --full [N] an import that meets
// the size limit and the Adds and Deletes on the family past 2 GiB it leaves
// (see RunFull).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>

#include "AddParents.h"
#include "AddRelatives.h"
#include "AlphaNameRecord.h"
#include "CitationEditing.h"
#include "Clock.h"
#include "CustomEventTable.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "EditSessions.h"
#include "FamilyDatabase.h"
#include "FileSystem.h"
#include "GedcomImporter.h"
#include "IndividualDelete.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempleTable.h"

namespace {

constexpr int kIndividuals = 100000;
constexpr int kMarriages = 40000;
constexpr int kUnbatched = 1000;

// Removes a family file the bench wrote; with KORVANE_BENCH_KEEP naming a
// folder, moves it there as label.orv instead, so that the bytes the engine
// writes can be compared between builds.
void Finish(const std::string& path, const std::string& label) {
  if (const char* keep = std::getenv("KORVANE_BENCH_KEEP")) {
    std::error_code ec;
    std::filesystem::rename(path, std::filesystem::path(keep) / (label + ".orv"), ec);
    if (!ec) return;
  }
  plat::DeleteFile(path);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The CPU time of the process (user and system) so far.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Bytes the process has handed to write calls so far (every file).
long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

// The load averages of the machine, which is shared: CPU figures grow
// with it.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The walks that read every record of a kind in the open family file so
// far, by kind (RecordStore::WholeWalks); zeros while none is open.
using KindWalks = std::array<std::uint64_t, std::size(orv::kEveryRecordKind)>;
KindWalks WholeKindWalks() {
  KindWalks walks{};
  if (CurrentDatabase && CurrentDatabase->engine)
    for (std::size_t k = 0; k < walks.size(); ++k)
      walks[k] = CurrentDatabase->engine->Records().WholeWalks(orv::kEveryRecordKind[k]);
  return walks;
}

// The time this process has waited for a core so far (its run queue delay,
// in seconds): on a loaded machine a step's wall time less its CPU is mostly
// that; what is left is the step waiting on the disk.
double WaitedForACore() {
  std::ifstream in("/proc/self/schedstat");
  unsigned long long running = 0, waiting = 0;
  in >> running >> waiting;
  return static_cast<double>(waiting) / 1e9;
}

// What one step cost: CPU and wall time, the wall time it neither ran nor
// waited for a core (on the disk, mostly), bytes written, and the kinds it
// read whole (by their place in orv::kEveryRecordKind).
struct Cost {
  double cpu = 0, wall = 0;
  long long bytes = 0;
  KindWalks walks{};
  double blocked = 0;
};

template <class Step>
Cost Measure(const Step& step) {
  const KindWalks walks = WholeKindWalks();
  const long long bytes = BytesWritten();
  const double waited = WaitedForACore();
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  step();
  Cost cost{CpuSeconds() - cpu, Seconds(start), BytesWritten() - bytes};
  cost.blocked = std::max(0.0, cost.wall - cost.cpu - (WaitedForACore() - waited));
  const KindWalks after = WholeKindWalks();
  for (std::size_t k = 0; k < walks.size(); ++k) cost.walks[k] = after[k] - walks[k];
  return cost;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void FillIndividual(std::int32_t r, std::uint8_t* rec) {
  orv::IndividualRec p;
  p.Decode(rec);
  p.sex = (r & 1) ? 'M' : 'F';
  p.names[0] = r * 16;
  p.birth.date.bytes = {static_cast<std::uint8_t>(r), 0x3A, 0x40, 0x50, 0, 0};
  p.created = 1700000000 + r;
  p.updated = p.created;
  p.Encode(rec);
}

void FillMarriage(std::int32_t r, std::uint8_t* rec) {
  orv::MarriageRec m;
  m.Decode(rec);
  m.husband = 2 * r - 1;
  m.wife = 2 * r;
  m.Encode(rec);
}

// A fixed-width name whose byte order is its collation order: a capital
// and lower-case letters spelling n in base 20.
std::string NameOf(int n, int width) {
  std::string s(static_cast<std::size_t>(width), 'a');
  for (int i = width - 1; i >= 0; --i, n /= 20)
    s[static_cast<std::size_t>(i)] = static_cast<char>('a' + n % 20);
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

struct TreeFigures {
  double insertSeconds = 0, alphaWalkSeconds = 0, numberWalkSeconds = 0;
  std::size_t alphaCount = 0, numberCount = 0;
  bool ordered = false;
};

// Puts surnames and given names (NameOf) into the name store, the surnames
// in an order shuffled by seed, so that the store's own (unbalanced) tree
// does not become a list; their references by name number.
void FillNames(ORV3& engine, int surnames, int givens, unsigned seed,
               std::vector<std::int32_t>& surnameRef, std::vector<std::int32_t>& givenRef) {
  surnameRef.assign(static_cast<std::size_t>(surnames), 0);
  givenRef.assign(static_cast<std::size_t>(givens), 0);
  std::vector<int> fill(static_cast<std::size_t>(surnames));
  std::iota(fill.begin(), fill.end(), 0);
  std::shuffle(fill.begin(), fill.end(), std::mt19937(seed));
  for (int i : fill) surnameRef[i] = engine.Strings().FindOrAddString(NameOf(i, 4), 0);
  for (int g = 0; g < givens; ++g) givenRef[g] = engine.Strings().FindOrAddString(NameOf(g, 3), 0);
}

// Creates individuals with the names of `order` (indexes into the sorted
// name list) in that order, as an import would, inserting each into the name
// tree; then walks the tree in name order and the records in number order.
bool NameTreeRun(const std::string& path, const char* label, const std::vector<int>& order,
                 TreeFigures& out) {
  constexpr int kSurnames = 5000;
  constexpr int kGivens = 20;
  auto host = std::make_unique<EngineHost>();
  if (host->file.Create(path) != 0) return false;
  auto engine = std::make_unique<ORV3>(host.get());
  engine->Create(path);
  engine->Blocks().BeginBatch();
  std::vector<std::int32_t> surnameRef, givenRef;
  FillNames(*engine, kSurnames, kGivens, 7, surnameRef, givenRef);

  auto start = std::chrono::steady_clock::now();
  std::vector<std::int32_t> rinOfName(order.size());
  for (int name : order) {
    const std::int32_t rin = engine->Records().NewRecord(
        orv::RecordKind::Individual, false, [&](std::int32_t, std::uint8_t* rec) {
          orv::PutI32(rec + 1, surnameRef[name / kGivens]);
          orv::PutI32(rec + 5, givenRef[name % kGivens]);
        });
    if (rin == 0 || !engine->Trees().InsertInTree(orv::RecordKind::Individual, rin)) return false;
    rinOfName[name] = rin;
  }
  if (!engine->Blocks().EndBatch()) return false;
  out.insertSeconds = Seconds(start);

  start = std::chrono::steady_clock::now();
  const std::vector<std::int32_t> alpha = engine->Trees().TreeInOrder(orv::RecordKind::Individual);
  out.alphaWalkSeconds = Seconds(start);
  out.alphaCount = alpha.size();
  out.ordered = alpha == rinOfName;

  start = std::chrono::steady_clock::now();
  out.numberCount = 0;
  for (std::int32_t r =
           engine->Trees().WalkByNumber(orv::RecordKind::Individual, 0, db::kWalkNextOrSame);
       r != 0; r = engine->Trees().WalkByNumber(orv::RecordKind::Individual, r, db::kWalkNext))
    ++out.numberCount;
  out.numberWalkSeconds = Seconds(start);
  engine.reset();
  host.reset();
  Finish(path, std::string("name-tree-") + label);
  return true;
}

// A family file made in this run gets no note of a clean close: as in the
// program, its first session that writes notes it. The family is opened
// again, written to (one byte of its block area written again as it
// stands), and closed as the program closes a file it wrote.
bool CloseAfterAWritingSession(const std::string& path) {
  auto host = std::make_unique<EngineHost>();
  host->path = path;
  if (host->file.Open(path, plat::FileHandle::Access::ReadWrite) != 0) return false;
  auto engine = std::make_unique<ORV3>(host.get());
  if (engine->Open(false) != 1) return false;
  // The file's time moves in ticks of a few milliseconds: a write in the
  // tick of the open's own would not show as a change.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  plat::FileHandle writer;
  std::uint8_t byte = 0;
  return writer.Open(path, plat::FileHandle::Access::ReadWrite) == 0 &&
         writer.ReadAt(orv::kBlocksOffset, &byte, 1) && writer.WriteAt(orv::kBlocksOffset, &byte, 1) &&
         engine->NoteCleanClose() == 1;
}

// The family through the record calls: AddRecord of individuals and of
// marriages naming their spouses, children through the relation call.
// Marriage i joins individuals 2i-1 and 2i; the husband of marriage i is a
// child of marriage i/2, and individual 80000+i a child of marriage i.
bool RecordCallRun(const std::string& path) {
  auto host = std::make_unique<EngineHost>();
  if (host->file.Create(path) != 0) return false;
  auto engine = std::make_unique<ORV3>(host.get());
  engine->Create(path);
  std::vector<int> surnames(5000);
  std::iota(surnames.begin(), surnames.end(), 0);
  std::shuffle(surnames.begin(), surnames.end(), std::mt19937(3));

  auto start = std::chrono::steady_clock::now();
  engine->Blocks().BeginBatch();
  CIndividualRecord person;
  for (int i = 1; i <= kIndividuals; ++i) {
    person.Clear();
    person.surname = NameOf(surnames[static_cast<std::size_t>(i) % surnames.size()], 4);
    person.givenNames[0] = NameOf(i % 97, 3);
    person.sex = (i & 1) ? 'M' : 'F';
    person.birth.date.year = static_cast<std::uint16_t>(1800 + i % 200);
    person.birth.place[0] = NameOf(i % 300, 5);
    if (engine->Calls().AddRecord(db::kIndividual, false, &person) != i) return false;
  }
  const double individualSeconds = Seconds(start);
  std::printf("record calls: %d individuals added: %.3f s, peak %ld KB\n", kIndividuals,
              individualSeconds, PeakKilobytes());

  start = std::chrono::steady_clock::now();
  long children = 0;
  CMarriageRecord marriage;
  for (int i = 1; i <= kMarriages; ++i) {
    marriage.Clear();
    marriage.husband = 2 * i - 1;
    marriage.wife = 2 * i;
    marriage.marriage.date.year = static_cast<std::uint16_t>(1820 + i % 180);
    if (engine->Calls().AddRecord(db::kMarriage, false, &marriage) != i) return false;
    if (i >= 2) {
      if (engine->Families().DLLSETORV3RELATION(2 * i - 1, 0, db::kRelParents, i / 2) <= 0)
        return false;
      ++children;
    }
    if (2 * kMarriages + i <= kIndividuals) {
      if (engine->Families().DLLSETORV3RELATION(2 * kMarriages + i, 0, db::kRelParents, i) <= 0)
        return false;
      ++children;
    }
  }
  if (!engine->Blocks().EndBatch()) return false;
  std::printf("record calls: %d marriages with %ld children: %.3f s, peak %ld KB\n", kMarriages,
              children, Seconds(start), PeakKilobytes());
  engine.reset();
  host.reset();
  if (!CloseAfterAWritingSession(path)) return false;

  // The open of the family as that close left it, and of the same family
  // changed since by another program (one byte written again as it was),
  // which the open judges by a walk of every record.
  double openSeconds = 0;
  for (const bool changed : {false, true}) {
    if (changed) {
      plat::FileHandle other;
      std::uint8_t byte = 0;
      if (other.Open(path, plat::FileHandle::Access::ReadWrite) != 0 ||
          !other.ReadAt(orv::kBlocksOffset, &byte, 1) ||
          !other.WriteAt(orv::kBlocksOffset, &byte, 1))
        return false;
    }
    engine.reset();
    host = std::make_unique<EngineHost>();
    host->path = path;
    const Cost open = Measure([&] {
      if (host->file.Open(path, plat::FileHandle::Access::ReadWrite) != 0) return;
      engine = std::make_unique<ORV3>(host.get());
      if (engine->Open(false) != 1) engine.reset();
    });
    if (!engine) return false;
    constexpr double kLimitMs = 50;
    openSeconds = std::max(openSeconds, open.wall);
    std::printf(
        "record calls: open %s: CPU %.1f ms%s, wall %.4f s (%s a second); load %s\n",
        changed ? "after a change by another program" : "as its clean close left it",
        open.cpu * 1000,
        changed ? ""
                : (open.cpu * 1000 <= kLimitMs ? " (limit 50 ms: within)" : " (limit 50 ms: OVER)"),
        open.wall, open.wall < 1.0 ? "under" : "NOT under", LoadAverage().c_str());
  }

  start = std::chrono::steady_clock::now();
  CAlphaNameRecord entry;
  long walked = 0, outOfOrder = 0;
  std::string last;
  for (std::int32_t pos = engine->Calls().GetRIN(0, db::kQueryNamePositions, db::kWalkNextOrSame);
       pos != 0; pos = engine->Calls().GetRIN(pos, db::kQueryNamePositions, db::kWalkNext)) {
    if (engine->Calls().O3_GetRecord(pos, db::kAlphaName, &entry, 0, db::kWalkExact) != 1)
      return false;
    const std::string key = entry.surname + "," + entry.givenNames[0];
    if (key < last) ++outOfOrder;
    last = key;
    ++walked;
  }
  std::printf(
      "record calls: walk in name order %.3f s (%ld individuals, %ld out of order), "
      "peak %ld KB\n",
      Seconds(start), walked, outOfOrder, PeakKilobytes());
  engine.reset();
  host.reset();
  Finish(path, "record-calls");
  plat::DeleteFile(AlphaIndexFile::PathFor(path, 'a'));
  return walked == kIndividuals && outOfOrder == 0 && openSeconds < 1.0;
}

constexpr int kFirstAddSurnames = 20000;
constexpr int kFirstAddGivens = 50;

// A large family for the first adds: people individuals made in a batch with
// their extension records, as an import makes them.
bool MakeLargeFamily(const std::string& path, int people) {
  constexpr int kSurnames = kFirstAddSurnames;
  constexpr int kGivens = kFirstAddGivens;
  {
    auto host = std::make_unique<EngineHost>();
    if (host->file.Create(path) != 0) return false;
    auto engine = std::make_unique<ORV3>(host.get());
    engine->Create(path);
    engine->Blocks().BeginBatch();
    std::vector<std::int32_t> surnameRef, givenRef;
    FillNames(*engine, kSurnames, kGivens, 11, surnameRef, givenRef);
    std::mt19937 pick(5);
    for (int i = 1; i <= people; ++i) {
      const int surname = static_cast<int>(pick() % kSurnames);
      const int given = static_cast<int>(pick() % kGivens);
      const std::int32_t rin = engine->Records().NewRecord(
          orv::RecordKind::Individual, false, [&](std::int32_t, std::uint8_t* rec) {
            orv::PutI32(rec + 1, surnameRef[surname]);
            orv::PutI32(rec + 5, givenRef[given]);
            // Each individual the program adds has its creation stamp.
            orv::PutI32(rec + orv::IndividualRec::kCreatedOffset, 1700000000 + i);
          });
      if (rin != i || !engine->Trees().InsertInTree(orv::RecordKind::Individual, rin))
        return false;
      // Each individual an import adds has its extension record.
      orv::IndividualExtRec ext;
      if (engine->Records().ReadIndividualExt(rin, ext) != 1) return false;
    }
    if (!engine->Blocks().EndBatch()) return false;
  }
  return CloseAfterAWritingSession(path);
}

// The record calls' first adds of individuals after opening a large family:
// each add descends the name tree, whose nodes the open has not read yet.
bool FirstAddsRun(const std::string& path, int people) {
  constexpr int kSurnames = kFirstAddSurnames;
  constexpr int kGivens = kFirstAddGivens;
  if (!MakeLargeFamily(path, people)) return false;
  auto host = std::make_unique<EngineHost>();
  host->path = path;
  if (host->file.Open(path, plat::FileHandle::Access::ReadWrite) != 0) return false;
  auto engine = std::make_unique<ORV3>(host.get());
  auto start = std::chrono::steady_clock::now();
  if (engine->Open(false) != 1) return false;
  const double openSeconds = Seconds(start);
  CIndividualRecord person;
  double first = 0, slowest = 0, total = 0;
  constexpr int kAdds = 20;
  for (int i = 0; i < kAdds; ++i) {
    person.Clear();
    person.surname = NameOf((i * 7919) % kSurnames, 4);
    person.givenNames[0] = NameOf(i % kGivens, 3);
    start = std::chrono::steady_clock::now();
    if (engine->Calls().AddRecord(db::kIndividual, false, &person) != people + 1 + i) return false;
    const double seconds = Seconds(start);
    if (i == 0) first = seconds;
    slowest = std::max(slowest, seconds);
    total += seconds;
  }
  std::printf(
      "first adds after opening %d individuals: open %.3f s; first add %.1f ms, slowest "
      "%.1f ms, %d adds %.1f ms; peak %ld KB\n",
      people, openSeconds, first * 1000, slowest * 1000, kAdds, total * 1000, PeakKilobytes());
  engine.reset();
  host.reset();
  Finish(path, "first-adds");
  plat::DeleteFile(AlphaIndexFile::PathFor(path, 'a'));
  return true;
}

// The program's open of a large family and its road of Add Individual
// after that open, the name index current (a first session built it and
// the close stamped it): the edit screen's Save adds the record with its
// names and stores the rest of it, as one change, the add flushes; then the
// Individual List asks the new individual's place in name order and reads
// the entry there. The open is repeated, each add round opens the family
// again; medians are printed, with the limits the figures are held to.
bool ProgramRun(const std::string& path, int people, double openLimitMs) {
  if (!MakeLargeFamily(path, people)) return false;
  CAlphaNameRecord entry;
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  const Cost build = Measure([&] { (void)DbGetRecord(1, db::kAlphaNameOfRin, &entry); });
  DbClose();

  constexpr int kOpens = 5;
  std::vector<double> openCpu, openWall;
  bool ok = true;
  for (int i = 0; i < kOpens && ok; ++i) {
    const Cost open = Measure([&] { ok = DbOpen(path, CFamilyDatabase::kCurrentFormat) == 1; });
    openCpu.push_back(open.cpu * 1000);
    openWall.push_back(open.wall * 1000);
    DbClose();
  }
  if (!ok) return false;
  const double openMs = Median(openCpu);
  std::printf(
      "program open of %d individuals: CPU %.1f ms (limit %.0f ms: %s), wall %.1f ms, medians "
      "of %d; index build %.3f s; load %s\n",
      people, openMs, openLimitMs, openMs <= openLimitMs ? "within" : "OVER", Median(openWall),
      kOpens, build.wall, LoadAverage().c_str());

  constexpr int kRounds = 3;
  constexpr int kAdds = 10;
  constexpr double kAddLimitMs = 100;
  constexpr long long kAddBytesLimit = 256 * 1024;
  std::vector<double> firstCpu, firstWall, bytes, closeCpu;
  double slowestBoth = 0;
  long long mostBytes = 0;
  std::int32_t next = people + 1;
  for (int round = 0; round < kRounds && ok; ++round) {
    if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
    for (int i = 0; i < kAdds && ok; ++i, ++next) {
      CIndividualRecord person;
      person.surname = NameOf((next * 7919) % kFirstAddSurnames, 4);
      person.givenNames[0] = NameOf(next % kFirstAddGivens, 3);
      std::int32_t rin = 0;
      const Cost add = Measure([&] {
        DbWholeChange change;
        rin = DbAddRecord(db::kIndividual, 1, &person);
        ok = rin == next && DbUpdateRecord(rin, db::kIndividual, &person, 0) == 1;
        ok = change.End() && ok;
        DbFlush();
      });
      // The new individual's place in name order, and the entry read there.
      const Cost lookup = Measure([&] {
        ok = ok && DbGetRecord(rin, db::kAlphaNameOfRin, &entry) == 1 && entry.rin == rin &&
             entry.surname == person.surname;
        const std::int32_t position = entry.secondNumber;
        ok = ok && DbGetRecord(position, db::kAlphaName, &entry) == 1 && entry.rin == rin;
      });
      if (i == 0) {
        firstCpu.push_back(add.cpu * 1000);
        firstWall.push_back(add.wall * 1000);
      }
      bytes.push_back(static_cast<double>(add.bytes));
      mostBytes = std::max(mostBytes, add.bytes);
      slowestBoth = std::max(slowestBoth, (add.wall + lookup.wall) * 1000);
    }
    // The close of a session that wrote walks the records once to note the
    // file clean.
    const Cost close = Measure([] { DbClose(); });
    closeCpu.push_back(close.cpu * 1000);
  }
  const double firstMs = Median(firstCpu);
  std::printf(
      "program Add Individual after opening %d individuals: first add CPU %.1f ms (limit %.0f "
      "ms: %s), wall %.1f ms, medians of %d opens; bytes written per add: median %.0f, most "
      "%lld (limit %lld: %s); slowest add with its lookup %.1f ms; close after the adds CPU "
      "%.1f ms; peak %ld KB; load %s\n",
      people, firstMs, kAddLimitMs, firstMs <= kAddLimitMs ? "within" : "OVER", Median(firstWall),
      kRounds, Median(bytes), mostBytes, kAddBytesLimit,
      mostBytes <= kAddBytesLimit ? "within" : "OVER", slowestBoth, Median(closeCpu),
      PeakKilobytes(), LoadAverage().c_str());
  for (const char letter : {'a', 'x'}) plat::DeleteFile(AlphaIndexFile::PathFor(path, letter));
  Finish(path, "program-" + std::to_string(people));
  return ok;
}

// ---- the rows a user waits on, on a realistic family -------------------------
//
// engine_bench --rows [N ...] (100,000 and 1,000,000 when none is given):
// for the realistic family of N people (gen_gedcom.py --people N --seed 1,
// imported once into a family file kept for the run in a folder of its own)
// and for the bench family of names of the same size, each row is measured
// in a freshly started process and again in the same process (warm):
//   close:   the close after one Add Individual (CPU), and the bytes the add
//            and the close wrote together (the family file and its index);
//   add:     the first Add Individual after the open (CPU), and the one
//            after it in the same session;
//   touched: the open after another program touched the file (its time
//            changed, its bytes the same), CPU and wall, and the same with
//            the file out of the page cache (cold);
//   idle:    what an open and close with nothing written, and a read-only
//            open, write (bytes, and whether the file's time moved).
// KORVANE_GEN_GEDCOM names the generator (/work/shared/tools/gen_gedcom.py
// by default); KORVANE_BENCH_GEDCOM_FOLDER a folder whose realistic-N.ged,
// generated already (the generator is slow at large sizes), is taken as it
// stands and left there.

// The folder of this run's families: each run of --rows, --edits or
// --touched makes its families in a folder named by its process and
// removes it at its end, so that runs side by side share no file. A child
// process is handed a family of it and works beside it (on a copy). With
// KORVANE_BENCH_FAMILY_FOLDER naming a folder, the families are made there
// once and kept, so that builds can be compared on the same families.
class RunFolder {
 public:
  RunFolder()
      : kept_(std::getenv("KORVANE_BENCH_FAMILY_FOLDER") != nullptr),
        path_(kept_ ? std::string(std::getenv("KORVANE_BENCH_FAMILY_FOLDER")) + "/"
                    : plat::TempFolder() + "korvane-engine-bench-families-" +
                          std::to_string(getpid()) + "/"),
        made_(plat::MakeDirectory(path_) || std::filesystem::is_directory(path_)) {}
  ~RunFolder() {
    if (kept_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  bool Made() const { return made_; }
  std::string Family(const char* kind, int people) const {
    return path_ + kind + "-" + std::to_string(people) + ".orv";
  }

 private:
  bool kept_;
  std::string path_;
  bool made_;
};

// A work file of this process beside the kept family.
std::string WorkBeside(const std::string& kept, const char* what) {
  return (std::filesystem::path(kept).parent_path() /
          (std::string(what) + "-" + std::to_string(getpid()) + ".orv"))
      .string();
}

std::int64_t ModifiedOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0
             ? std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec
             : 0;
}

// Copies from to to with its time of last change, as a copy that keeps
// times does.
bool CopyKeepingTime(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // On the disk before the rows are measured: the first flush of a session
  // would otherwise write out the whole copy.
  const int fd = ::open(to.c_str(), O_RDWR);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  struct stat st {};
  if (!synced || ::stat(from.c_str(), &st) != 0) return false;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  return ::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

// Drops the file's pages from the page cache.
void DropFromCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  (void)::fdatasync(fd);
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// Stamps the file with the time now, its bytes untouched (as touch does).
bool Touch(const std::string& path) { return ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0; }

// After the family's first session: one more session that writes the file
// (a byte written again as it stands) and closes it clean, and one that
// builds the name index, so that the family stands as one the program has
// worked on.
bool SettleFamily(const std::string& path) {
  if (!CloseAfterAWritingSession(path)) return false;
  CAlphaNameRecord entry;
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  const bool built = DbGetRecord(1, db::kAlphaNameOfRin, &entry) == 1;
  DbClose();
  return built;
}

// Imports the realistic family of people into path, in a process of its own.
bool ImportRealistic(const std::string& path, int people) {
  const char* env = std::getenv("KORVANE_GEN_GEDCOM");
  const std::string generator = env ? env : "/work/shared/tools/gen_gedcom.py";
  const char* given = std::getenv("KORVANE_BENCH_GEDCOM_FOLDER");
  const std::string generated =
      given ? std::string(given) + "/realistic-" + std::to_string(people) + ".ged" : std::string();
  const bool taken = given && plat::FileSize(generated) > 0;
  const std::string gedcom = taken ? generated : path + ".ged";
  const std::string command = "python3 '" + generator + "' --people " + std::to_string(people) +
                              " --seed 1 > '" + gedcom + "'";
  if (!taken && std::system(command.c_str()) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    LoadCustomEventTable();
    plat::DeleteFile(path);
    bool ok = DbCreate(path, CFamilyDatabase::kCurrentFormat) == 1 &&
              DbOpen(path, CFamilyDatabase::kCurrentFormat) == 1;
    if (ok) {
      (void)DbBeginUndoableBatch();
      gedcom::CGedcomImporter importer(gedcom, path + ".lst", {});
      ok = importer.Import() == 1;
      ok = DbEndBatch() == 1 && ok;
      DbClose();
    }
    std::_Exit(ok ? 0 : 1);
  }
  int status = 0;
  const bool imported = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
  if (!taken) plat::DeleteFile(gedcom);
  plat::DeleteFile(path + ".lst");
  return imported;
}

// The family file of the kind at people, made once in the run's folder.
bool EnsureFamily(const RunFolder& folder, const char* kind, int people, std::string& path) {
  path = folder.Family(kind, people);
  if (!folder.Made()) return false;
  if (plat::FileSize(path) > 0 && plat::FileSize(AlphaIndexFile::PathFor(path, 'a')) > 0)
    return true;
  const std::string making = path + ".making.orv";
  const bool made = std::string(kind) == "realistic" ? ImportRealistic(making, people)
                                                     : MakeLargeFamily(making, people);
  if (!made || !SettleFamily(making)) return false;
  std::error_code ec;
  std::filesystem::rename(making, path, ec);
  std::filesystem::rename(AlphaIndexFile::PathFor(making, 'a'), AlphaIndexFile::PathFor(path, 'a'),
                          ec);
  return !ec;
}

// A work copy of the kept family and its index, times kept.
bool WorkCopy(const std::string& kept, const std::string& work) {
  return CopyKeepingTime(kept, work) &&
         CopyKeepingTime(AlphaIndexFile::PathFor(kept, 'a'), AlphaIndexFile::PathFor(work, 'a'));
}

// One Add Individual as the program's edit screen makes it; its cost.
Cost AddOneIndividual(int serial, bool& ok) {
  CIndividualRecord person;
  person.surname = "Rowbench" + NameOf(serial % 400, 3);
  person.givenNames[0] = NameOf(serial % 50, 3);
  person.sex = 'F';
  return Measure([&] {
    DbWholeChange change;
    const std::int32_t rin = DbAddRecord(db::kIndividual, 1, &person);
    ok = rin > 0 && DbUpdateRecord(rin, db::kIndividual, &person, 0) == 1;
    ok = change.End() && ok;
    DbFlush();
  });
}

// The rows of one family in this process: each done twice, the first being
// the process's first (fresh), the second warm. Prints one line a row.
int RowsChild(const std::string& kind, const std::string& kept, int people) {
  LoadCustomEventTable();  // as the program does at its start
  const std::string work = WorkBeside(kept, "rows-work");
  const std::string ora = AlphaIndexFile::PathFor(work, 'a');
  bool ok = true;
  const char* labels[] = {"fresh", "warm"};
  // The close after one add, and the add's own CPU.
  double addCpu[2] = {}, closeCpu[2] = {};
  long long bytes[2] = {};
  for (int pass = 0; pass < 2 && ok; ++pass) {
    ok = WorkCopy(kept, work) && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (!ok) break;
    const Cost add = AddOneIndividual(people + pass, ok);
    const Cost close = Measure([] { DbClose(); });
    addCpu[pass] = add.cpu * 1000;
    closeCpu[pass] = close.cpu * 1000;
    bytes[pass] = add.bytes + close.bytes;
  }
  // The add after the first in one session: the first reads what names the
  // record numbers, which later adds judge from.
  double nextAddCpu = 0;
  if (ok) {
    ok = WorkCopy(kept, work) && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (ok) {
      (void)AddOneIndividual(people, ok);
      if (ok) nextAddCpu = AddOneIndividual(people + 1, ok).cpu * 1000;
      DbClose();
    }
  }
  // The first add after the program's idle time read ahead what it judges
  // by, in slices of 4 ms as the program's idle handling asks for them.
  double aheadAddCpu = 0, longestSlice = 0, aheadCpu = 0;
  int slices = 0;
  if (ok) {
    ok = WorkCopy(kept, work) && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (ok) {
      for (bool more = true; more; ++slices) {
        const Cost slice = Measure([&] { more = DbReadAhead(4000) == 1; });
        longestSlice = std::max(longestSlice, slice.wall * 1000);
        aheadCpu += slice.cpu * 1000;
      }
      aheadAddCpu = AddOneIndividual(people, ok).cpu * 1000;
      DbClose();
    }
  }
  // The open after another program touched the file: warm, then cold.
  double touchedCpu[2] = {}, touchedWall[2] = {}, coldCpu = 0, coldWall = 0;
  for (int pass = 0; pass < 3 && ok; ++pass) {
    ok = WorkCopy(kept, work) && Touch(work);
    if (pass == 2) {
      DropFromCache(work);
      DropFromCache(ora);
    }
    const Cost open =
        Measure([&] { ok = ok && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1; });
    DbClose();
    if (pass < 2) {
      touchedCpu[pass] = open.cpu * 1000;
      touchedWall[pass] = open.wall * 1000;
    } else {
      coldCpu = open.cpu * 1000;
      coldWall = open.wall * 1000;
    }
  }
  // A session that writes nothing, and a read-only one.
  long long idleBytes = 0;
  bool idleTimesKept = true;
  if (ok && WorkCopy(kept, work)) {
    const std::int64_t familyTime = ModifiedOf(work), indexTime = ModifiedOf(ora);
    idleBytes += Measure([&] {
                   ok = DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
                   CIndividualRecord person;
                   ok = ok && DbGetIndividualRecord(1, person, 1) > 0;
                   DbClose();
                 }).bytes;
    idleBytes += Measure([&] {
                   CFamilyDatabase check;
                   ok = ok && check.OpenForCheck(work, false) == 1;
                   check.Close();
                 }).bytes;
    idleTimesKept = ModifiedOf(work) == familyTime && ModifiedOf(ora) == indexTime;
  }
  plat::DeleteFile(work);
  plat::DeleteFile(ora);
  plat::DeleteFile(AlphaIndexFile::PathFor(work, 'x'));
  if (!ok) {
    std::printf("%s %d: FAILED\n", kind.c_str(), people);
    return 1;
  }
  for (int pass = 0; pass < 2; ++pass)
    std::printf(
        "%-9s %8d %-5s | close after one add %6.1f ms CPU | first add %6.1f ms CPU | add and close "
        "wrote %7lld bytes | open after touch %6.1f ms CPU, %7.1f ms wall\n",
        kind.c_str(), people, labels[pass], closeCpu[pass], addCpu[pass], bytes[pass],
        touchedCpu[pass], touchedWall[pass]);
  std::printf("%-9s %8d next  | the add after the first in a session %6.1f ms CPU\n",
              kind.c_str(), people, nextAddCpu);
  std::printf(
      "%-9s %8d idle  | read ahead in %d slices, the longest %.1f ms wall, all %.1f ms CPU | "
      "first add after it %6.1f ms CPU\n",
      kind.c_str(), people, slices, longestSlice, aheadCpu, aheadAddCpu);
  std::printf(
      "%-9s %8d cold  | open after touch, out of the page cache: %.1f ms CPU, %.1f ms wall | "
      "nothing written and read-only: %lld bytes written, times %s | load %s\n",
      kind.c_str(), people, coldCpu, coldWall, idleBytes, idleTimesKept ? "kept" : "MOVED",
      LoadAverage().c_str());
  return 0;
}

// ---- Add and Delete through the screens' roads, and the idle slices ----------
//
// engine_bench --edits [N ...] (100,000 when none is given): on the realistic
// family of N people (as --rows makes it), in a freshly started process:
//   each road a user takes to add or delete, 20 times on people (or
//   marriages) spread over the family, each step after the idle reading
//   ahead ran to its end (as the program does while it waits for the
//   user): the first's CPU, the median, the 90th percentile and the kinds
//   the steps read whole (RecordStore::WholeWalks):
//     add      the Save of a new individual on the Edit Individual screen;
//     event    a user event added to a person on that screen, and Save;
//     spouse   Add Spouse, a new one (the Save links him in its change);
//     father   Add Father, a new one, to a person without one;
//     child    Add Child, a new one, into the parent's first marriage;
//     parents  Add Parents to a person without parents: the father's Save
//              with his new marriage, the mother's Save with her place in
//              it, and OK linking the child; the longest of the three;
//     citation a new citation of a person on the Sources for screen;
//     delsrc   Delete Source on the Select Source screen (its citations
//              go with it);
//     delmarr  Delete Marriage on the Marriage screen;
//     delete   Delete Individual's road (the record and its links as one
//              change, then the families it left empty);
//     movechild Move Child from his first parent family to another
//              marriage;
//     unlinkch the unlink of a child from his first parent family;
//     delchild the delete of a child's first family link (the parents
//              list's Delete);
//   idle:   the slices of the reading ahead (4 ms each, as the program asks
//           for them): of the family as it stands, after an open with the
//           file out of the page cache (cold) and in it (warm); after an
//           open of the family with 30,000 user events deleted, spread over
//           the file (one delete chain of 30,000 records in as many blocks
//           as the file gives them), and again after an add: their count
//           and the longest, in CPU and wall time; then the same with 3,000
//           deleted.

// The nearest-rank percentile of values (0 < p <= 1).
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The reading ahead in slices of 4 ms until it is done; apart, the slices
// of the judgement of the trees an open left owed (ORV3::TreesOwed).
// longestBlocked: the longest wait of a slice on the disk (Cost::blocked).
struct Slices {
  int count = 0;
  double longestCpu = 0, longestWall = 0, longestBlocked = 0;
  int treeSlices = 0;
  double longestTreeCpu = 0, longestTreeWall = 0;
};
Slices ReadAheadToTheEnd() {
  Slices s;
  for (bool more = true; more; ++s.count) {
    const bool trees = CurrentDatabase && CurrentDatabase->engine &&
                       CurrentDatabase->engine->TreesOwed();
    const Cost slice = Measure([&] { more = DbReadAhead(4000) == 1; });
    s.longestCpu = std::max(s.longestCpu, slice.cpu * 1000);
    s.longestWall = std::max(s.longestWall, slice.wall * 1000);
    s.longestBlocked = std::max(s.longestBlocked, slice.blocked * 1000);
    if (!trees) continue;
    ++s.treeSlices;
    s.longestTreeCpu = std::max(s.longestTreeCpu, slice.cpu * 1000);
    s.longestTreeWall = std::max(s.longestTreeWall, slice.wall * 1000);
  }
  return s;
}

// One Save of a new individual through the edit screen's session; join,
// when set, links him as the relative in the Save's change (as Add Spouse,
// Father and Child do). rin gets his number.
Cost SaveNewIndividual(int serial, bool& ok, char sex = 0,
                       std::function<bool(std::int32_t)> join = {}, std::int32_t* rin = nullptr) {
  return Measure([&] {
    CIndividualEditSession session(nullptr, nullptr, 1);
    if (join) session.JoinOnSave(std::move(join));
    CIndividualEditModel& model = session.Model();
    ok = model.SetSurname("Editbench" + NameOf(serial % 400, 3), 0) >= 0 &&
         model.SetGivenName(NameOf(serial % 50, 3), 0) >= 0;
    model.SetSex(sex != 0 ? sex : (serial & 1) ? 'M' : 'F');
    session.SetChanged();
    ok = session.Save(EditSessionHooks{}) == editsession::kIdOk && session.GetRin() > 0 && ok;
    if (rin) *rin = session.GetRin();
    DbFlush();
  });
}

// The i-th of steps numbers spread evenly over 1..count, then the first
// from there on that is a live record of type and fits; 0 when none does.
std::int32_t SpreadLive(int i, int steps, int type, const std::function<bool(std::int32_t)>& fits) {
  const std::int32_t count = DbGetRecordCount(type);
  for (std::int32_t n = 1 + static_cast<std::int32_t>(
                                (static_cast<long long>(count) * (2 * i + 1)) / (2 * steps));
       n <= count; ++n)
    if (DbIsRecordDeleted(type, n) == 0 && fits(n)) return n;
  return 0;
}

bool KnownSex(std::int32_t rin) {
  const int sex = DbGetSex(rin);
  return sex == 'M' || sex == 'F';
}

// Add Parents to child through the dialog's model: each step the user waits
// on (a parent's Save with what it links, then OK): the longest, with the
// kinds all three read whole.
Cost AddParentsThroughTheDialog(std::int32_t child, int serial, bool& ok) {
  addparents::CAddParentsModel parents(child);
  Cost longest;
  const auto take = [&](const Cost& step) {
    longest.cpu = std::max(longest.cpu, step.cpu);
    for (std::size_t k = 0; k < step.walks.size(); ++k) longest.walks[k] += step.walks[k];
  };
  for (const bool father : {true, false}) {
    (void)ReadAheadToTheEnd();
    std::int32_t rin = 0;
    Cost step = SaveNewIndividual(serial, ok, father ? 'M' : 'F', {}, &rin);
    const Cost link = Measure([&] {
      parents.TakeParent(rin, father, addparents::Hooks{});
      DbFlush();
    });
    step.cpu += link.cpu;
    for (std::size_t k = 0; k < step.walks.size(); ++k) step.walks[k] += link.walks[k];
    ok = ok && (father ? parents.Husband() : parents.Wife()) == rin;
    take(step);
  }
  (void)ReadAheadToTheEnd();
  take(Measure([&] {
    ok = parents.Finish() > 0 && ok;
    DbFlush();
  }));
  return longest;
}

// A user event of eventType added to individual rin on his Edit Individual
// screen, then Save (the screen opened before).
Cost AddEventOnTheScreen(std::int32_t rin, std::int32_t eventType, bool& ok) {
  CIndividualRecord record;
  ok = family::Read(record, rin) == 1 && ok;
  std::vector<std::int32_t> before, after;
  (void)DbGetRinList(before, db::kUserEvent, rin, db::kOwnerIndividual);
  CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
  node->AddRef();
  Cost cost;
  {
    CIndividualEditSession session(node, nullptr, 0);
    cost = Measure([&] {
      ok = session.AddUserEvent(eventType, EditSessionHooks{}) != nullptr && ok;
      ok = session.Save(EditSessionHooks{}) == editsession::kIdOk && ok;
      DbFlush();
    });
  }
  node->Release();
  (void)DbGetRinList(after, db::kUserEvent, rin, db::kOwnerIndividual);
  ok = ok && after.size() == before.size() + 1;
  return cost;
}

// A new citation of individual rin on the Sources for screen: New (when he
// has citations), the source chosen, OK.
Cost NewCitation(std::int32_t rin, std::int32_t source, bool& ok) {
  const notes::EditGate granted{[] { return false; }, [] { return true; }};
  return Measure([&] {
    sources::CSourcesForModel model(0, rin, 'I', 0);
    const int before = model.Open() ? model.Count() : 0;
    ok = before == 0 || model.BeginNew(granted);
    model.ChooseSource(source, false);
    model.Shown().pageText = "Editbench";
    ok = ok && model.Ok(granted) && model.Count() == before + 1;
    DbFlush();
  });
}

// Delete Marriage on the Marriage screen: unlinked and deleted as one
// change.
Cost DeleteMarriageOnItsScreen(std::int32_t mrin, bool& ok) {
  return Measure([&] {
    DbWholeChange change;
    const bool deleted =
        DbUnlinkRIN(mrin, db::kMarriage) != 0 && DbDeleteRecord(mrin, db::kMarriage) == 1;
    ok = change.End() && deleted && ok;
    DbFlush();
  });
}

// Delete Individual as the program's command makes it: the record and its
// links as one change, then each family it left empty.
Cost DeleteThroughTheRoad(std::int32_t rin, bool& ok) {
  return Measure([&] {
    for (const std::int32_t mrin : shell::DeleteIndividualRecord(rin)) {
      std::vector<std::int32_t> spouses;
      if (DbGetRelation(mrin, db::kRelSpouses, 2, spouses) <= 0) continue;
      if (std::any_of(spouses.begin(), spouses.end(), [](std::int32_t r) { return r != 0; }) ||
          DbHasChildren(mrin, db::kMarriage))
        continue;
      (void)DbDeleteRecord(mrin, db::kMarriage);
    }
    DbFlush();
    ok = DbIsRecordDeleted(db::kIndividual, rin) == 1;
  });
}

// walks: the whole-kind reads of all the steps, by kind.
void PrintSteps(const char* what, int people, const std::vector<double>& cpu,
                const KindWalks& walks = {}) {
  std::string whole;
  for (std::size_t k = 0; k < walks.size(); ++k)
    if (walks[k] > 0)
      whole += " kind " + std::to_string(k) + " x" + std::to_string(walks[k]);
  const auto most = std::max_element(cpu.begin(), cpu.end());
  std::printf(
      "realistic %8d %-8s | %zu, each after the idle reading: first %6.1f ms CPU, median %6.1f, "
      "90th percentile %6.1f, most %6.1f (step %td) | kinds read whole:%s | load %s\n",
      people, what, cpu.size(), cpu.empty() ? 0 : cpu.front(), Median(cpu),
      Percentile(cpu, 0.9), most == cpu.end() ? 0 : *most, most - cpu.begin() + 1,
      whole.empty() ? " none" : whole.c_str(), LoadAverage().c_str());
}

int EditsChild(const std::string& kept, int people) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  LoadCustomEventTable();
  LoadTempleTable();
  const std::string work = WorkBeside(kept, "edits-work");
  constexpr int kSteps = 20;
  // The reading ahead of the family as it stands, before any change: out of
  // the page cache (its reads then wait on the disk and cost the system's
  // reading), then in it.
  Slices opened[2];
  bool ok = true;
  for (int warm = 0; warm < 2 && ok; ++warm) {
    ok = WorkCopy(kept, work);
    if (!warm) {
      DropFromCache(work);
      DropFromCache(AlphaIndexFile::PathFor(work, 'a'));
    }
    ok = ok && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (ok) opened[warm] = ReadAheadToTheEnd();
    if (!warm) DbClose();
  }
  // Each road's steps, on records spread over the family; a record one road
  // changed is passed over by the next.
  struct Road {
    const char* name;
    std::vector<double> cpu;
    KindWalks walks{};
  };
  std::vector<Road> roads;
  const auto road = [&](const char* name, const std::function<Cost(int)>& step) {
    Road r{name, {}, {}};
    for (int i = 0; i < kSteps && ok; ++i) {
      (void)ReadAheadToTheEnd();
      const Cost cost = step(i);
      r.cpu.push_back(cost.cpu * 1000);
      for (std::size_t k = 0; k < r.walks.size(); ++k) r.walks[k] += cost.walks[k];
    }
    if (!ok) std::printf("realistic %d %s: FAILED at step %zu\n", people, name, r.cpu.size());
    roads.push_back(std::move(r));
  };
  std::vector<std::int32_t> changed;
  const auto unchanged = [&](std::int32_t rin) {
    return std::find(changed.begin(), changed.end(), rin) == changed.end();
  };
  // The one that fits, marked as changed; a failed run when none does.
  const auto pick = [&](int i, int type, const std::function<bool(std::int32_t)>& fits) {
    const std::int32_t rin = SpreadLive(i, kSteps, type, [&](std::int32_t n) {
      return (type != db::kIndividual || unchanged(n)) && fits(n);
    });
    ok = ok && rin > 0;
    if (type == db::kIndividual) changed.push_back(rin);
    return rin;
  };
  road("add", [&](int i) { return SaveNewIndividual(i, ok); });
  CEventTypeRecord occupation;
  const std::int32_t eventType = DbFindEventType("Occupation", occupation);
  road("event", [&](int i) {
    return AddEventOnTheScreen(pick(i, db::kIndividual, [](std::int32_t) { return true; }),
                               eventType, ok);
  });
  road("spouse", [&](int i) {
    const std::int32_t rin = pick(i, db::kIndividual, KnownSex);
    return SaveNewIndividual(i, ok, DbGetSex(rin) == 'M' ? 'F' : 'M', [rin](std::int32_t added) {
             return addrelative::LinkSpouse(rin, added, 0).ok();
           });
  });
  road("father", [&](int i) {
    const std::int32_t child = pick(i, db::kIndividual, [](std::int32_t n) {
      return addrelative::CanAddParent(n, 0, true);
    });
    return SaveNewIndividual(i, ok, 'M', [child](std::int32_t added) {
             return addrelative::LinkParent(child, 0, added, true).ok();
           });
  });
  road("child", [&](int i) {
    const std::int32_t parent = pick(i, db::kIndividual, [](std::int32_t n) {
      return KnownSex(n) && !DbGetRelationChain(n, db::kRelMarriages).empty();
    });
    const std::vector<std::int32_t> marriages = DbGetRelationChain(parent, db::kRelMarriages);
    const std::int32_t marriage = marriages.empty() ? 0 : marriages.front();
    return SaveNewIndividual(i, ok, 0, [parent, marriage](std::int32_t added) {
             return addrelative::LinkChild(parent, marriage, added).ok();
           });
  });
  road("parents", [&](int i) {
    const std::int32_t child = pick(i, db::kIndividual, [](std::int32_t n) {
      return DbGetRelationChain(n, db::kRelParents).empty();
    });
    return AddParentsThroughTheDialog(child, i, ok);
  });
  const std::int32_t source = SpreadLive(0, 1, db::kSource, [](std::int32_t) { return true; });
  road("citation", [&](int i) {
    const std::int32_t rin = pick(i, db::kIndividual, [](std::int32_t) { return true; });
    return NewCitation(rin, source, ok);
  });
  road("delsrc", [&](int i) {
    const std::int32_t gone = pick(i, db::kSource, [source](std::int32_t n) { return n != source; });
    return Measure([&] {
      ok = DbDeleteRecord(gone, db::kSource) == 1 && ok;
      DbFlush();
    });
  });
  road("delmarr", [&](int i) {
    return DeleteMarriageOnItsScreen(pick(i, db::kMarriage, [](std::int32_t) { return true; }), ok);
  });
  road("delete", [&](int i) {
    return DeleteThroughTheRoad(pick(i, db::kIndividual, [](std::int32_t) { return true; }), ok);
  });
  const auto aChild = [&](int i) {
    return pick(i, db::kIndividual,
                [](std::int32_t n) { return !DbGetRelationChain(n, db::kRelParents).empty(); });
  };
  road("movechild", [&](int i) {
    const std::int32_t child = aChild(i);
    const std::vector<std::int32_t> parents = DbGetRelationChain(child, db::kRelParents);
    const std::int32_t from = parents.empty() ? 0 : parents.front();
    const std::int32_t to = SpreadLive(i, kSteps, db::kMarriage, [&](std::int32_t m) {
      return std::find(parents.begin(), parents.end(), m) == parents.end();
    });
    return Measure([&] {
      ok = DbMoveChildLink(child, from, to) == 1 && ok;
      DbFlush();
    });
  });
  road("unlinkch", [&](int i) {
    const std::int32_t child = aChild(i);
    const std::vector<std::int32_t> parents = DbGetRelationChain(child, db::kRelParents);
    return Measure([&] {
      ok = !parents.empty() && DbUnSetRelation(parents.front(), child, db::kRelChildren) == 1 && ok;
      DbFlush();
    });
  });
  road("delchild", [&](int i) {
    std::vector<std::int32_t> links;
    (void)DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, aChild(i), 0);
    return Measure([&] {
      ok = !links.empty() && DbDeleteRecord(links.front(), db::kFamilyLink) == 1 && ok;
      DbFlush();
    });
  });
  DbClose();
  if (ok) {
    for (int warm = 0; warm < 2; ++warm)
      std::printf(
          "realistic %8d idle     | reading ahead after the open (%s) in %d slices of 4 ms, the "
          "longest %6.1f ms CPU, %6.1f ms wall, %6.1f ms waiting on the disk\n",
          people, warm ? "warm" : "cold", opened[warm].count, opened[warm].longestCpu,
          opened[warm].longestWall, opened[warm].longestBlocked);
    for (const Road& r : roads) PrintSteps(r.name, people, r.cpu, r.walks);
  }
  // The idle slices over a family with a long delete chain: 30,000, then
  // 3,000 user events deleted in a batch (spread evenly over the file, as
  // many as it holds up to that), the file closed and opened again.
  struct Chain {
    int deleted = 0;
    Slices afterOpen, afterAdd;
  };
  std::vector<Chain> chains;
  for (const int wanted : {30000, 3000}) {
    if (!ok) break;
    Chain c;
    ok = WorkCopy(kept, work) && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (!ok) break;
    DbBeginBatch();
    const std::int32_t events = DbGetRecordCount(db::kUserEvent);
    const std::int32_t step = std::max(1, events / wanted);
    for (std::int32_t e = 1; e <= events && c.deleted < wanted; e += step)
      if (DbIsRecordDeleted(db::kUserEvent, e) == 0 && DbDeleteRecord(e, db::kUserEvent) != 0)
        ++c.deleted;
    ok = DbEndBatch() == 1 && c.deleted > 0;
    DbClose();
    ok = ok && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (ok) {
      c.afterOpen = ReadAheadToTheEnd();
      (void)SaveNewIndividual(kSteps, ok);
      c.afterAdd = ReadAheadToTheEnd();
      DbClose();
    }
    chains.push_back(c);
  }
  plat::DeleteFile(work);
  for (const char letter : {'a', 'x'}) plat::DeleteFile(AlphaIndexFile::PathFor(work, letter));
  if (!ok) {
    std::printf("realistic %d edits: FAILED\n", people);
    return 1;
  }
  for (const Chain& c : chains)
    for (const auto& [when, s] : {std::pair{"after the open", c.afterOpen},
                                  std::pair{"after an add", c.afterAdd}})
      std::printf(
          "realistic %8d idle     | %d user events deleted: reading ahead %s in %d slices of 4 ms, "
          "the longest %6.1f ms CPU, %6.1f ms wall, %6.1f ms waiting on the disk\n",
          people, c.deleted, when, s.count, s.longestCpu, s.longestWall, s.longestBlocked);
  return 0;
}

// Runs this program with args in a process started for them; whether it
// ended with 0.
bool RunFresh(const std::vector<std::string>& args) {
  const std::string self = plat::ProgramPath();
  std::vector<char*> argv{const_cast<char*>(self.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(self.c_str(), argv.data());
    std::_Exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// ---- the open after another program touched the file -------------------------
//
// engine_bench --touched [N ...] (1,000,000 when none is given): on the
// realistic family of N people (as --rows makes it), in a freshly started
// process, the open of a copy whose time another program changed (its bytes
// the same) seven times over, the file in the page cache (warm), and seven
// times with the file and its index dropped from the page cache first
// (cold): the CPU (user and system) of each and their median, against the
// 150 ms it is held to at 1,000,000, and the cold opens' wall time; after
// each open the reading ahead to its end in slices of 4 ms (the judgement
// of the trees such an open leaves owed, then the number index), its
// longest slice; and an Add Individual made at once after a touched open,
// before any reading ahead (it makes the owed judgement first).
int TouchedChild(const std::string& kept, int people) {
  LoadCustomEventTable();
  const std::string work = WorkBeside(kept, "touched-work");
  constexpr int kOpens = 7;
  std::vector<double> cpu[2], wall[2], sliceCpu[2], sliceWall[2], sliceBlocked[2], treeCpu[2],
      treeWall[2];
  std::vector<int> slices[2], treeSlices[2];
  bool ok = true;
  for (int cold = 0; cold < 2; ++cold)
    for (int i = 0; i < kOpens && ok; ++i) {
      ok = WorkCopy(kept, work) && Touch(work);
      if (cold) {
        DropFromCache(work);
        DropFromCache(AlphaIndexFile::PathFor(work, 'a'));
      }
      const Cost open =
          Measure([&] { ok = ok && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1; });
      const Slices ahead = ok ? ReadAheadToTheEnd() : Slices{};
      DbClose();
      cpu[cold].push_back(open.cpu * 1000);
      wall[cold].push_back(open.wall * 1000);
      slices[cold].push_back(ahead.count);
      sliceCpu[cold].push_back(ahead.longestCpu);
      sliceWall[cold].push_back(ahead.longestWall);
      sliceBlocked[cold].push_back(ahead.longestBlocked);
      treeSlices[cold].push_back(ahead.treeSlices);
      treeCpu[cold].push_back(ahead.longestTreeCpu);
      treeWall[cold].push_back(ahead.longestTreeWall);
    }
  // An import's start (its undoable batch, which holds the number index
  // for the batch) at once after an open, before any reading ahead: after
  // an open the clean close spares, and after a touched open (which makes
  // the owed judgement of the trees first); warm.
  double importCpu[2] = {};
  for (int touched = 0; touched < 2 && ok; ++touched) {
    ok = WorkCopy(kept, work) && (!touched || Touch(work)) &&
         DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
    if (ok) {
      importCpu[touched] = Measure([&] { ok = DbBeginUndoableBatch() == 1; }).cpu * 1000;
      ok = DbEndBatch() == 1 && ok;
    }
    DbClose();
  }
  // An add at once after the touched open, warm and cold; then the same
  // with the owed judgement of the trees made first, apart (what is left
  // is the add's own reading).
  double addCpu[2] = {}, addWall[2] = {}, treesCpu[2] = {}, treesWall[2] = {}, restCpu[2] = {},
         restWall[2] = {};
  for (int apart = 0; apart < 2 && ok; ++apart)
    for (int cold = 0; cold < 2 && ok; ++cold) {
      ok = WorkCopy(kept, work) && Touch(work);
      if (cold) {
        DropFromCache(work);
        DropFromCache(AlphaIndexFile::PathFor(work, 'a'));
      }
      ok = ok && DbOpen(work, CFamilyDatabase::kCurrentFormat) == 1;
      if (ok && !apart) {
        const Cost add = AddOneIndividual(1, ok);
        addCpu[cold] = add.cpu * 1000;
        addWall[cold] = add.wall * 1000;
      } else if (ok) {
        const Cost trees = Measure([] { CurrentDatabase->engine->JudgeOwedTrees(-1); });
        treesCpu[cold] = trees.cpu * 1000;
        treesWall[cold] = trees.wall * 1000;
        const Cost rest = AddOneIndividual(1, ok);
        restCpu[cold] = rest.cpu * 1000;
        restWall[cold] = rest.wall * 1000;
      }
      DbClose();
    }
  plat::DeleteFile(work);
  for (const char letter : {'a', 'x'}) plat::DeleteFile(AlphaIndexFile::PathFor(work, letter));
  if (!ok) {
    std::printf("realistic %d touched: FAILED\n", people);
    return 1;
  }
  std::printf(
      "realistic %8d import   | the start of an import (its batch holding the number index) at "
      "once after the open, warm: %6.1f ms CPU after an untouched open, %6.1f after a touched "
      "one\n",
      people, importCpu[0], importCpu[1]);
  for (int cold = 0; cold < 2; ++cold) {
    std::string each;
    for (const double ms : cpu[cold])
      each += " " + std::to_string(static_cast<int>(std::lround(ms)));
    std::printf(
        "realistic %8d touched | open after touch (%s), %d times: median %6.1f ms CPU, least "
        "%6.1f, most %6.1f (each:%s), wall median %6.1f ms | load %s\n",
        people, cold ? "cold" : "warm", kOpens, Median(cpu[cold]),
        *std::min_element(cpu[cold].begin(), cpu[cold].end()),
        *std::max_element(cpu[cold].begin(), cpu[cold].end()), each.c_str(), Median(wall[cold]),
        LoadAverage().c_str());
    std::printf(
        "realistic %8d touched | reading ahead after it (%s): %d slices of 4 ms (median), the "
        "longest %6.1f ms CPU (median of the opens; most %6.1f), %6.1f ms wall (median; most "
        "%6.1f), %6.1f ms waiting on the disk (median; most %6.1f); of them the trees' "
        "judgement %d slices, the longest %6.1f ms CPU (median; most %6.1f), %6.1f ms wall "
        "(median; most %6.1f)\n",
        people, cold ? "cold" : "warm",
        static_cast<int>(Median(std::vector<double>(slices[cold].begin(), slices[cold].end()))),
        Median(sliceCpu[cold]), *std::max_element(sliceCpu[cold].begin(), sliceCpu[cold].end()),
        Median(sliceWall[cold]), *std::max_element(sliceWall[cold].begin(), sliceWall[cold].end()),
        Median(sliceBlocked[cold]),
        *std::max_element(sliceBlocked[cold].begin(), sliceBlocked[cold].end()),
        static_cast<int>(
            Median(std::vector<double>(treeSlices[cold].begin(), treeSlices[cold].end()))),
        Median(treeCpu[cold]), *std::max_element(treeCpu[cold].begin(), treeCpu[cold].end()),
        Median(treeWall[cold]), *std::max_element(treeWall[cold].begin(), treeWall[cold].end()));
    std::printf(
        "realistic %8d touched | an add at once after it (%s), before any reading ahead: "
        "%6.1f ms CPU, %6.1f ms wall; apart, the owed judgement of the trees %6.1f ms CPU, "
        "%6.1f ms wall, then the add %6.1f ms CPU, %6.1f ms wall\n",
        people, cold ? "cold" : "warm", addCpu[cold], addWall[cold], treesCpu[cold],
        treesWall[cold], restCpu[cold], restWall[cold]);
  }
  return 0;
}

// ---- an import that meets the size limit, and the family it leaves ----------

// engine_bench --full [N] (2,400 when none is given): a GEDCOM file of N
// people, each with a birth place of his own and a note of about 900,000
// characters, then N/2 FAM records naming them as spouses (individuals
// first, as most files are written), imported into a new family file
// through the import's road (an undoable batch) in a freshly started
// process; the family file fills before the last person. Printed: the
// import's CPU and wall time, the size the file reached, how often it read
// every note block, the longest wait between two questions for Cancel, the
// take-out's statuses and the records the box says were not stored. Then,
// in another fresh process, on the family past 2 GiB the import left: the
// reading ahead after the open (its slices), Add Individual's Save (refused
// whole, with the file-full box: its CPU, the boxes, the bytes the file
// grew), an import of one more person and his family (its log's count of
// errors, the highest numbers before and after it) and Delete Individual
// through the screens' road (each after the idle reading: first, median,
// 90th percentile of 20).

constexpr long kFullNoteCharacters = 900000;
constexpr int kFullNoteLine = 240;

bool WriteFullGedcom(const std::string& path, int people) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fputs("0 HEAD\n1 SOUR BENCH\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n", f);
  std::mt19937 random(1871);
  std::string line(kFullNoteLine, ' ');
  for (int i = 1; i <= people; ++i) {
    // A birth place of his own: a new text for each person, so that the
    // texts' store takes new blocks as the notes grow the file.
    std::fprintf(f,
                 "0 @I%d@ INDI\n1 NAME %s /%s/\n1 SEX %c\n1 BIRT\n2 PLAC %s gard, %s socken\n"
                 "1 FAMS @F%d@\n",
                 i, NameOf(i % 50, 3).c_str(), NameOf(i, 4).c_str(), i % 2 ? 'M' : 'F',
                 NameOf(i, 12).c_str(), NameOf(i * 7, 16).c_str(), (i + 1) / 2);
    for (long written = 0, n = 0; written < kFullNoteCharacters; written += kFullNoteLine, ++n) {
      // Words of letters, a space after each: no two lines alike.
      for (int c = 0; c < kFullNoteLine; ++c)
        line[static_cast<std::size_t>(c)] =
            random() % 7 == 0 ? ' ' : static_cast<char>('a' + random() % 26);
      line.front() = line.back() = 'x';
      std::fprintf(f, "%s %s\n", n == 0 ? "1 NOTE" : "2 CONC", line.c_str());
    }
  }
  for (int fam = 1; fam <= people / 2; ++fam)
    std::fprintf(f, "0 @F%d@ FAM\n1 HUSB @I%d@\n1 WIFE @I%d@\n", fam, 2 * fam - 1, 2 * fam);
  std::fputs("0 TRLR\n", f);
  return std::fclose(f) == 0;
}

// What the import's window is told and asked: the longest wait between two
// questions for Cancel (or new statuses), and the take-out's statuses.
class FullImportWatch : public gedcom::ImportProgress {
 public:
  void SetStatus(const std::string& text) override {
    Asked();
    if (text.rfind(takingOut_, 0) == 0) {
      ++takeOutStatuses;
      lastTakeOut = text;
    }
  }
  bool CancelRequested() override {
    Asked();
    return false;
  }
  double longestGap = 0;  // seconds
  int takeOutStatuses = 0;
  std::string lastTakeOut;

 private:
  void Asked() {
    const auto now = std::chrono::steady_clock::now();
    longestGap = std::max(longestGap, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  const std::string takingOut_ =
      res::FormatString(res::kIdsImportTakingOut, {"", ""}).substr(0, 20);
};

// Counts the boxes and keeps the last one's text.
class CountingBoxes : public plat::MessageBoxPort {
 public:
  int Show(const std::string& text, const std::string&, unsigned flags) override {
    ++shown;
    last = text;
    return plat::DefaultAnswer(flags);
  }
  int shown = 0;
  std::string last;
};

int FullImportChild(const std::string& gedcom, const std::string& family) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  LoadCustomEventTable();
  CountingBoxes boxes;
  plat::SetMessageBoxPort(&boxes);
  plat::DeleteFile(family);
  if (DbCreate(family, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(family, CFamilyDatabase::kCurrentFormat) != 1)
    return 1;
  FullImportWatch watch;
  std::uint64_t noteWalks = 0;
  int result = 0;
  const Cost cost = Measure([&] {
    (void)DbBeginUndoableBatch();
    gedcom::CGedcomImporter importer(gedcom, family + ".lst", {}, &watch);
    result = importer.Import();
    noteWalks = CurrentDatabase->engine->Records().WholeWalks(orv::RecordKind::NoteBlock);
    (void)DbEndBatch();
  });
  const std::int32_t individuals = DbGetRecordCount(db::kIndividual);
  const std::int32_t marriages = DbGetRecordCount(db::kMarriage);
  DbClose();
  plat::DeleteFile(family + ".lst");
  const std::size_t cut = boxes.last.find("\n\n");
  const std::size_t end = cut == std::string::npos ? cut : boxes.last.find('.', cut + 2);
  std::printf(
      "full import | %.1f s CPU, %.1f s wall | file %lld bytes | note blocks read whole %llu "
      "times | longest wait between two questions for Cancel %.2f s | %d take-out statuses, the "
      "last \"%s\" | answer %d, %d boxes: \"%s\" | highest individual %d, marriage %d | load %s\n",
      cost.cpu, cost.wall, static_cast<long long>(plat::FileSize(family)),
      static_cast<unsigned long long>(noteWalks), watch.longestGap, watch.takeOutStatuses,
      watch.lastTakeOut.c_str(), result, boxes.shown,
      end == std::string::npos ? boxes.last.c_str() : boxes.last.substr(cut + 2, end - cut - 1).c_str(),
      individuals, marriages, LoadAverage().c_str());
  return 0;
}

int FullRowsChild(const std::string& family) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  LoadCustomEventTable();
  LoadTempleTable();
  CountingBoxes boxes;
  plat::SetMessageBoxPort(&boxes);
  if (DbOpen(family, CFamilyDatabase::kCurrentFormat) != 1) {
    std::printf("full rows   | the open failed: \"%s\"\n", boxes.last.c_str());
    return 1;
  }
  const Slices opened = ReadAheadToTheEnd();
  std::printf(
      "full rows   | %lld bytes: reading ahead after the open in %d slices of 4 ms, the longest "
      "%.1f ms CPU, %.1f ms wall | load %s\n",
      static_cast<long long>(plat::FileSize(family)), opened.count, opened.longestCpu,
      opened.longestWall, LoadAverage().c_str());
  constexpr int kSteps = 20;
  std::vector<double> add, del;
  long long grew = 0;
  int refused = 0;
  for (int i = 0; i < kSteps; ++i) {
    (void)ReadAheadToTheEnd();
    const int before = boxes.shown;
    const long long size = plat::FileSize(family);
    bool ok = true;
    add.push_back(SaveNewIndividual(i, ok).cpu * 1000);
    grew += plat::FileSize(family) - size;
    refused += !ok && boxes.shown == before + 1;
  }
  std::printf("full rows   | add: %d of %d refused with one box, the file grew %lld bytes; "
              "the box: \"%.60s...\"\n",
              refused, kSteps, grew, boxes.last.c_str());
  PrintSteps("full-add", DbGetRecordCount(db::kIndividual), add);
  // An import into the full family of a person with a name of his own and
  // his family: refused at its first record, said in the log's header, the
  // highest numbers as before.
  {
    const std::string gedcom = family + ".more.ged";
    const std::string log = family + ".more.lst";
    std::FILE* f = std::fopen(gedcom.c_str(), "wb");
    if (!f) return 1;
    std::fputs(
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Gustav /Efterkommare/\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n",
        f);
    std::fclose(f);
    const std::int32_t individuals = DbGetRecordCount(db::kIndividual);
    const std::int32_t marriages = DbGetRecordCount(db::kMarriage);
    (void)DbBeginUndoableBatch();
    gedcom::CGedcomImporter importer(gedcom, log, {});
    const int answer = importer.Import();
    (void)DbEndBatch();
    std::ifstream in(log);
    std::string line, errors = "(no Errors line)";
    while (std::getline(in, line))
      if (line.find("Errors:") != std::string::npos) {
        errors = line;
        break;
      }
    std::printf(
        "full rows   | an import into it: answer %d, log \"%s\", highest individual %d -> %d, "
        "marriage %d -> %d\n",
        answer, errors.c_str(), individuals, DbGetRecordCount(db::kIndividual), marriages,
        DbGetRecordCount(db::kMarriage));
    plat::DeleteFile(gedcom);
    plat::DeleteFile(log);
  }
  bool ok = true;
  for (int i = 0; i < kSteps && ok; ++i) {
    (void)ReadAheadToTheEnd();
    const std::int32_t rin =
        SpreadLive(i, kSteps, db::kIndividual, [](std::int32_t) { return true; });
    ok = rin > 0;
    if (ok) del.push_back(DeleteThroughTheRoad(rin, ok).cpu * 1000);
  }
  if (!ok) std::printf("full rows   | delete: FAILED at step %zu\n", del.size() + 1);
  PrintSteps("full-del", DbGetRecordCount(db::kIndividual), del);
  DbClose();
  return ok ? 0 : 1;
}

int RunFull(int people) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const RunFolder folder;
  const std::string family = folder.Family("full", people);
  const std::string gedcom = family + ".ged";
  if (!folder.Made() || !WriteFullGedcom(gedcom, people)) {
    std::printf("full %d: the GEDCOM file could not be written\n", people);
    return 1;
  }
  const bool imported = RunFresh({"--full-import", gedcom, family});
  plat::DeleteFile(gedcom);
  const bool rows = imported && RunFresh({"--full-rows", family});
  return imported && rows ? 0 : 1;
}

// Runs EditsChild (or TouchedChild) for each size in a process started for it.
int RunEdits(const std::vector<int>& sizes, const char* child = "--edits-child") {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  LoadCustomEventTable();
  int result = 0;
  const RunFolder folder;
  for (const int people : sizes) {
    std::string kept;
    if (!EnsureFamily(folder, "realistic", people, kept)) {
      std::printf("realistic %d: the family could not be made\n", people);
      result = 1;
      continue;
    }
    if (!RunFresh({child, kept, std::to_string(people)})) result = 1;
  }
  return result;
}

int RunRows(const std::vector<int>& sizes) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // As in the program: a family's first open adds the default event types.
  LoadCustomEventTable();
  int result = 0;
  const RunFolder folder;
  for (const int people : sizes)
    for (const char* kind : {"realistic", "bench"}) {
      std::string kept;
      if (!EnsureFamily(folder, kind, people, kept)) {
        std::printf("%s %d: the family could not be made\n", kind, people);
        result = 1;
        continue;
      }
      // Each family's rows in a process started for them.
      if (!RunFresh({"--rows-child", kind, kept, std::to_string(people)})) result = 1;
    }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--rows") {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    return RunRows(sizes);
  }
  if (argc == 5 && std::string(argv[1]) == "--rows-child")
    return RowsChild(argv[2], argv[3], std::atoi(argv[4]));
  if (argc > 1 && std::string(argv[1]) == "--edits") {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100000};
    return RunEdits(sizes);
  }
  if (argc == 4 && std::string(argv[1]) == "--edits-child")
    return EditsChild(argv[2], std::atoi(argv[3]));
  if (argc > 1 && std::string(argv[1]) == "--touched") {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000000};
    return RunEdits(sizes, "--touched-child");
  }
  if (argc == 4 && std::string(argv[1]) == "--touched-child")
    return TouchedChild(argv[2], std::atoi(argv[3]));
  if (argc > 1 && std::string(argv[1]) == "--full")
    return RunFull(argc > 2 ? std::atoi(argv[2]) : 2400);
  if (argc == 4 && std::string(argv[1]) == "--full-import")
    return FullImportChild(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--full-rows") return FullRowsChild(argv[2]);
  // One file name per run, so that runs side by side do not share a file.
  const std::string path =
      argc > 1 ? argv[1]
               : plat::TempFolder() + "korvane-engine-bench-" + std::to_string(getpid()) + ".orv";
  // Kept files are compared byte for byte between builds: stamp a fixed time.
  if (std::getenv("KORVANE_BENCH_KEEP")) plat::SetFixedTime(1700000000);
  // The program's open and Add Individual at 100,000 and 1,000,000 people;
  // KORVANE_BENCH_PROGRAM=n runs only these rows, at n people (the open's
  // limit then that of 1,000,000).
  bool programAddOk = true;
  const char* programPeople = std::getenv("KORVANE_BENCH_PROGRAM");
  for (const auto& [people, openLimitMs] :
       programPeople ? std::vector<std::pair<int, double>>{{std::atoi(programPeople), 250.0}}
                     : std::vector<std::pair<int, double>>{{100000, 50.0}, {1000000, 250.0}})
    if (!ProgramRun(path, people, openLimitMs)) {
      std::printf("program open and add of %d individuals: FAILED\n", people);
      programAddOk = false;
    }
  if (programPeople) return programAddOk ? 0 : 4;
  // KORVANE_BENCH_FIRST_ADDS sets the family's size for the first adds
  // (1,000,000 by default).
  const char* firstAddPeople = std::getenv("KORVANE_BENCH_FIRST_ADDS");
  const bool firstAddsOk =
      FirstAddsRun(path, firstAddPeople ? std::atoi(firstAddPeople) : 1000000);
  if (!firstAddsOk) std::printf("first adds: FAILED\n");
  const bool recordCallsOk = RecordCallRun(path) && firstAddsOk && programAddOk;
  if (!recordCallsOk) std::printf("record calls: FAILED\n");
  auto host = std::make_unique<EngineHost>();
  if (host->file.Create(path) != 0) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    return 1;
  }
  auto engine = std::make_unique<ORV3>(host.get());
  engine->Create(path);

  auto start = std::chrono::steady_clock::now();
  engine->Blocks().BeginBatch();
  for (int i = 1; i <= kIndividuals; ++i)
    if (engine->Records().NewRecord(orv::RecordKind::Individual, false, FillIndividual) != i)
      return 2;
  for (int i = 1; i <= kMarriages; ++i)
    if (engine->Records().NewRecord(orv::RecordKind::Marriage, false, FillMarriage) != i) return 2;
  if (!engine->Blocks().EndBatch()) return 2;
  const double writeSeconds = Seconds(start);

  // Outside batch mode every new record flushes the file to disk.
  start = std::chrono::steady_clock::now();
  for (int i = 1; i <= kUnbatched; ++i)
    if (engine->Records().NewRecord(orv::RecordKind::Marriage, false, FillMarriage) !=
        kMarriages + i)
      return 2;
  const double unbatchedSeconds = Seconds(start);

  engine.reset();
  host->file.Close();
  const long long size = plat::FileSize(path);

  start = std::chrono::steady_clock::now();
  host = std::make_unique<EngineHost>();
  if (host->file.Open(path, plat::FileHandle::Access::ReadWrite) != 0) return 3;
  engine = std::make_unique<ORV3>(host.get());
  if (engine->OpenStructures() != 1) return 3;
  const double openSeconds = Seconds(start);

  start = std::chrono::steady_clock::now();
  long bad = 0;
  for (int i = 1; i <= kIndividuals; ++i) {
    orv::IndividualRec p;
    if (!engine->Records().Read(i, p) || p.names[0] != i * 16 || p.created != 1700000000 + i) ++bad;
  }
  for (int i = 1; i <= kMarriages; ++i) {
    orv::MarriageRec m;
    if (!engine->Records().Read(i, m) || m.husband != 2 * i - 1 || m.wife != 2 * i) ++bad;
  }
  const double readSeconds = Seconds(start);
  engine.reset();
  host.reset();
  Finish(path, "records");

  const double records = kIndividuals + kMarriages;
  std::printf("family file: %d individuals, %d marriages, %lld bytes\n", kIndividuals, kMarriages,
              size);
  std::printf("write (batch mode): %.3f s, %.0f records/s\n", writeSeconds, records / writeSeconds);
  std::printf("write (no batch, flush per record): %d records, %.3f s, %.0f records/s\n",
              kUnbatched, unbatchedSeconds, kUnbatched / unbatchedSeconds);
  std::printf("open: %.4f s\n", openSeconds);
  std::printf("read back: %.3f s, %.0f records/s, %ld mismatches\n", readSeconds,
              records / readSeconds, bad);

  std::vector<int> sorted(kIndividuals);
  std::iota(sorted.begin(), sorted.end(), 0);
  std::vector<int> shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
  bool treesOk = true;
  for (const auto& [label, order] :
       {std::pair<const char*, const std::vector<int>*>{"random", &shuffled},
        std::pair<const char*, const std::vector<int>*>{"sorted", &sorted}}) {
    TreeFigures f;
    if (!NameTreeRun(path, label, *order, f)) {
      std::printf("name tree (%s order): failed\n", label);
      treesOk = false;
      continue;
    }
    treesOk = treesOk && f.ordered && f.alphaCount == static_cast<std::size_t>(kIndividuals) &&
              f.numberCount == static_cast<std::size_t>(kIndividuals);
    std::printf(
        "name tree, %d individuals in %s name order: insert %.3f s; walk in name order "
        "%.3f s (%zu, %s); walk in number order %.3f s (%zu)\n",
        kIndividuals, label, f.insertSeconds, f.alphaWalkSeconds, f.alphaCount,
        f.ordered ? "in order" : "OUT OF ORDER", f.numberWalkSeconds, f.numberCount);
  }
  std::printf("peak memory: %ld KB\n", PeakKilobytes());
  return bad == 0 && treesOk && recordCallsOk ? 0 : 4;
}
