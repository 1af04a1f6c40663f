// Times Check and Check/Repair of a family file and prints the times, the
// problems found and peak memory.
//   checkrepair_bench               the engine bench's family file (100,000
//                                   individuals with names, a birth and a
//                                   place; 40,000 marriages with spouses and
//                                   children, built through the record calls):
//                                   engine_bench is run to write it
//   checkrepair_bench FAMILY        that family file (a copy is repaired)
//   checkrepair_bench --rows FAMILY the rows of a family file measured the
//                                   way a user meets them: FAMILY first (a
//                                   realistic family, imported once), then
//                                   the engine bench's family; each Check and
//                                   Check/Repair in a freshly started process
//                                   of its own, then both again in a process
//                                   that ran them once already (warm)
//   checkrepair_bench --spouse FAMILY a copy of FAMILY opened for editing:
//                                   the test that an individual without
//                                   marriages is named by no marriage (what
//                                   an Add Spouse to him runs), then the Add
//                                   Spouse itself that marries two such
//                                   individuals, and an Add Child that gives
//                                   them a third as their child; then the
//                                   test that no damaged link or headless
//                                   chain names the number a new individual
//                                   or marriage would take, an Add Individual, a citation
//                                   (of a new source) added to him and his
//                                   Delete
//   checkrepair_bench --settle FAMILY leaves FAMILY (a family a GEDCOM import
//                                   just wrote, say) as the program leaves a
//                                   family after a session that wrote it,
//                                   with its name index built: the next open
//                                   spares the walk of its records
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AlphaNameRecord.h"
#include "CitationRecord.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "IndividualRecord.h"
#include "NumberWitness.h"
#include "ORV3.h"
#include "Ports.h"
#include "SourceRecord.h"

namespace {

// CPU seconds (user and system) of this process so far.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The run's window, shown nowhere: notes the CPU seconds, page faults and
// peak memory at the start of each stage, so that each stage's share can be
// printed.
class StageClock : public CheckRepairDisplay {
 public:
  bool Open(const std::string&) override { return true; }
  void SetStage(const std::string& title) override {
    if (!title.empty()) marks_.push_back({title, CpuSeconds(), Faults(), PeakKilobytes()});
  }
  void SetCount(const std::string&) override {}
  void ResetStageBar() override {}
  void StepStageBar() override {}
  void SetTotalBar(int) override {}
  void SetErrorCount(const std::string&) override {}
  bool TakeCancel() override { return false; }
  void Close() override {}
  // One line: each stage's CPU seconds and page faults, from its start to
  // the next stage's (the last to end), and the peak memory at its end.
  void Print(const char* label, const char* run, double end) const {
    std::printf("%s%s stages (CPU s / page faults / peak MB):", label, run);
    const long endFaults = Faults();
    for (std::size_t i = 0; i < marks_.size(); ++i) {
      const bool last = i + 1 == marks_.size();
      std::printf(" %s %.2f/%ld/%ld", marks_[i].title.c_str(),
                  (last ? end : marks_[i + 1].cpu) - marks_[i].cpu,
                  (last ? endFaults : marks_[i + 1].faults) - marks_[i].faults,
                  (last ? PeakKilobytes() : marks_[i + 1].peak) / 1024);
    }
    std::printf("\n");
  }

 private:
  static long Faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
  }
  static long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  }
  struct Mark {
    std::string title;
    double cpu;
    long faults;
    long peak;
  };
  std::vector<Mark> marks_;
};

// Opens the family as the Check/Repair command does, runs it and closes;
// the open and the close are timed with the run. label names the row.
bool TimeCheck(const std::string& path, const std::string& report, int repair,
               const char* label = "") {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  // Opened as the Check/Repair command opens a file: a damaged one without
  // the open's question whether to go on.
  if (CurrentDatabase->OpenForCheck(path, repair != 0) != 1) return false;
  StageClock stages;
  CDatabaseChecker checker(path, report, *CurrentDatabase, repair, &stages);
  const int completed = checker.Run();
  checker.Finish();
  // How often the run read a kind whole in one walk, and the bytes it read
  // a run of records at a time.
  if (CurrentDatabase->engine) {
    static constexpr const char* kKinds[] = {
        "individual", "individual extension", "marriage",   "note block", "family link", "citation",
        "source",     "source extension",     "repository", "user event", "event type",  "contact",
        "multimedia"};
    auto& engine = *CurrentDatabase->engine;
    std::printf("%s%s whole walks:", label, repair ? "check/repair" : "check");
    for (const orv::RecordKind kind : orv::kEveryRecordKind)
      if (const std::uint64_t walks = engine.Records().WholeWalks(kind))
        std::printf(" %s %lu", kKinds[static_cast<std::size_t>(kind)],
                    static_cast<unsigned long>(walks));
    std::printf("; %.0f MB read in runs\n",
                static_cast<double>(engine.Blocks().RunBytesCopied()) / (1 << 20));
  }
  DbCloseCurrent();
  stages.Print(label, repair ? "check/repair" : "check", CpuSeconds());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuSeconds = CpuSeconds() - cpu;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%s%s: %.3f s, CPU %.3f s (user %.3f, system %.3f so far) (%s 1 s), %lu problems, %s, "
      "peak %ld KB, page faults %ld so far\n",
      label, repair ? "check/repair" : "check", seconds, cpuSeconds,
      static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6,
      static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6,
      cpuSeconds < 1.0 ? "under" : "NOT under", checker.ProblemCount(),
      completed ? "completed" : "STOPPED", usage.ru_maxrss, usage.ru_minflt + usage.ru_majflt);
  return completed == 1;
}

// Answers every box with its default button and shows nothing.
class SilentBoxes : public plat::MessageBoxPort {
 public:
  int Show(const std::string&, const std::string&, unsigned flags) override {
    return plat::DefaultAnswer(flags);
  }
};
class NoShell : public plat::ShellPort {
 public:
  bool Open(const std::string&) override { return true; }
  bool MoveToTrash(const std::string&) override { return true; }
  bool RegisterFileTypes(const std::string&) override { return true; }
};

void RemoveFamily(const std::string& path) {
  for (const char letter : {'a', 'x', 'l', 's', 'r'})
    plat::DeleteFile(SetExtensionLastCharStr(path, letter));
  plat::DeleteFile(path);
}

// Runs this bench again as a new process with args; true when it succeeded.
bool RunFresh(const char* self, const std::string& args) {
  const std::string command = std::string("'") + self + "' " + args;
  std::fflush(stdout);
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes the engine bench's family file in folder; its path, or "".
std::string EngineBenchFamily(const std::string& folder) {
  const std::string command = std::string("KORVANE_BENCH_KEEP='") + folder + "' '" +
                              ENGINE_BENCH + "' '" + folder + "/bench.orv' > /dev/null";
  if (std::system(command.c_str()) != 0) {
    std::printf("engine bench: FAILED\n");
    return "";
  }
  return folder + "/record-calls.orv";
}

// The highest-numbered live individuals of the open family without a
// marriage, at most count of them.
std::vector<std::int32_t> Unmarried(ORV3& engine, std::size_t count) {
  std::vector<std::int32_t> found;
  auto& records = engine.Records();
  for (std::int32_t r = records.Highest(orv::RecordKind::Individual);
       r >= 1 && found.size() < count; --r) {
    orv::IndividualRec person;
    if (records.IsLive(orv::RecordKind::Individual, r) == 1 && records.Read(r, person) &&
        person.firstMarriage == 0)
      found.push_back(r);
  }
  return found;
}

// Prints what step took, wall and CPU time; its answer.
template <class Step>
long Timed(const char* label, const Step& step) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  const long answer = step();
  std::printf("%s (%ld): %.1f ms, CPU %.1f ms\n", label, answer,
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count(),
              (CpuSeconds() - cpu) * 1000);
  return answer;
}

// The rows of a new number, each an edit a user waits on: the number's
// witness alone, an Add Individual, a citation added to him, his Delete.
bool TimeNewNumber(ORV3& engine) {
  bool ok = true;
  for (const auto& [kind, label] :
       {std::pair{orv::RecordKind::Individual, "no damaged link names the new individual's number"},
        std::pair{orv::RecordKind::Marriage, "no damaged link names the new marriage's number"}}) {
    const std::int32_t next = engine.Records().NextNumber(kind, true);
    ok = ok && Timed(label, [&] { return NewNumberFree(engine, kind, next) ? 1L : 0L; }) == 1;
  }
  CIndividualRecord person;
  person.surname = "Ström";
  person.givenNames[0] = "Åsa";
  person.sex = 'F';
  const std::int32_t rin =
      ok ? Timed("add individual", [&] { return DbAddRecord(db::kIndividual, 1, &person); }) : 0;
  ok = rin > 0;
  CSourceRecord source;
  source.title = "Husförhörslängd";
  const std::int32_t cited = ok ? DbAddRecord(db::kSource, 1, &source) : 0;
  ok = cited > 0;
  CCitationRecord citation;
  citation.sourceRin = cited;
  citation.ownerNumber = rin;
  citation.ownerLetter = db::kOwnerIndividual;
  ok = ok && Timed("add citation", [&] { return DbAddRecord(db::kCitation, 0, &citation); }) > 0;
  ok = ok && Timed("delete individual", [&] { return DbDeleteRecord(rin, db::kIndividual); }) == 1;
  return ok;
}

// The spouse rows of --spouse on a copy of family in folder.
bool TimeAddSpouse(const std::string& family, const std::string& folder) {
  const std::string copy = folder + "/spouse.orv";
  if (CopyFileRaw(family, copy, false) != 0) return false;
  SilentBoxes boxes;
  NoShell shell;
  plat::SetMessageBoxPort(&boxes);
  plat::SetShellPort(&shell);
  bool ok = DbOpen(copy, CFamilyDatabase::kCurrentFormat) == 1 && CurrentDatabase->engine;
  if (ok) {
    ORV3& engine = *CurrentDatabase->engine;
    const std::vector<std::int32_t> pair = Unmarried(engine, 3);
    ok = pair.size() == 3;
    for (int round = 0; ok && round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu = CpuSeconds();
      ok = engine.Families().NewSpousesPlaced(pair[0], 0);
      std::printf("spouse judge of individual %ld (%s): %.1f ms, CPU %.1f ms\n",
                  static_cast<long>(pair[0]), round == 0 ? "first" : "again",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            start)
                      .count(),
                  (CpuSeconds() - cpu) * 1000);
    }
    if (ok) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu = CpuSeconds();
      const std::int32_t marriage = DbSetRelation(pair[0], pair[1], db::kRelHusband, 0);
      ok = marriage > 0;
      std::printf("add spouse (marriage %ld): %.1f ms, CPU %.1f ms\n", static_cast<long>(marriage),
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            start)
                      .count(),
                  (CpuSeconds() - cpu) * 1000);
      // A child of the new marriage: both spouses' chains are judged whole.
      const auto childStart = std::chrono::steady_clock::now();
      const double childCpu = CpuSeconds();
      const std::int32_t link = DbSetRelation(pair[2], 0, db::kRelParents, marriage);
      ok = ok && link > 0;
      std::printf(
          "add child (family link %ld): %.1f ms, CPU %.1f ms\n", static_cast<long>(link),
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - childStart)
              .count(),
          (CpuSeconds() - childCpu) * 1000);
    }
    if (ok) ok = TimeNewNumber(engine);
  }
  DbCloseCurrent();
  plat::SetMessageBoxPort(nullptr);
  plat::SetShellPort(nullptr);
  RemoveFamily(copy);
  if (!ok) std::printf("add spouse: FAILED\n");
  return ok;
}

// A session that writes the family (one byte again as it stands) and
// closes it clean, then one that builds its name index.
bool Settle(const std::string& path) {
  {
    EngineHost host;
    host.path = path;
    if (host.file.Open(path, plat::FileHandle::Access::ReadWrite) != 0) return false;
    ORV3 engine(&host);
    if (engine.Open(false) != 1) return false;
    // The file's time moves in ticks of a few milliseconds: a write in the
    // tick of the open's own would not show as a change.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::FileHandle writer;
    std::uint8_t byte = 0;
    if (writer.Open(path, plat::FileHandle::Access::ReadWrite) != 0 ||
        !writer.ReadAt(orv::kBlocksOffset, &byte, 1) ||
        !writer.WriteAt(orv::kBlocksOffset, &byte, 1) || engine.NoteCleanClose() != 1)
      return false;
  }
  CAlphaNameRecord entry;
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  const bool built = DbGetRecord(1, db::kAlphaNameOfRin, &entry) == 1;
  DbClose();
  return built;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--one" && argc > 4) {
    // One run in this process: --one check|repair|warm FAMILY LABEL.
    SilentBoxes boxes;
    NoShell shell;
    plat::SetMessageBoxPort(&boxes);
    plat::SetShellPort(&shell);
    const std::string what = argv[2], family = argv[3];
    const std::string label = std::string(argv[4]) + ", ";
    const std::string report = family + ".rpt";
    bool ok = true;
    if (what == "warm") {
      // Each once unprinted, then each again.
      ok = TimeCheck(family, report, 0, "(first) ") && TimeCheck(family, report, 1, "(first) ") &&
           TimeCheck(family, report, 0, (label + "warm ").c_str()) &&
           TimeCheck(family, report, 1, (label + "warm ").c_str());
    } else {
      ok = TimeCheck(family, report, what == "repair" ? 1 : 0, (label + "fresh ").c_str());
    }
    plat::SetMessageBoxPort(nullptr);
    plat::SetShellPort(nullptr);
    plat::DeleteFile(report);
    return ok ? 0 : 2;
  }
  if (mode == "--settle" && argc > 2) {
    SilentBoxes boxes;
    NoShell shell;
    plat::SetMessageBoxPort(&boxes);
    plat::SetShellPort(&shell);
    const bool ok = Settle(argv[2]);
    plat::SetMessageBoxPort(nullptr);
    plat::SetShellPort(nullptr);
    std::printf("settle %s: %s\n", argv[2], ok ? "done" : "FAILED");
    return ok ? 0 : 2;
  }
  const std::string folder = plat::TempFolder() + "korvane-check-bench-" + std::to_string(getpid());
  if (!plat::MakeDirectory(folder)) return 1;
  if (mode == "--spouse" && argc > 2) {
    const bool ok = TimeAddSpouse(argv[2], folder);
    plat::RemoveDirectory(folder);
    return ok ? 0 : 2;
  }
  if (mode == "--rows" && argc > 2) {
    // The realistic family first, then the engine bench's.
    const std::string engineFamily = EngineBenchFamily(folder);
    bool ok = !engineFamily.empty();
    const std::pair<std::string, const char*> rows[] = {{argv[2], "realistic"},
                                                        {engineFamily, "bench family"}};
    for (const auto& [family, label] : rows) {
      if (!ok) break;
      const std::string copy = folder + "/checked.orv";
      ok = CopyFileRaw(family, copy, false) == 0;
      for (const char* what : {"check", "repair", "warm"})
        ok = ok && RunFresh(argv[0], std::string("--one ") + what + " '" + copy + "' '" + label + "'");
      RemoveFamily(copy);
    }
    for (const char* kept :
         {"first-adds", "record-calls", "records", "name-tree-random", "name-tree-sorted"})
      RemoveFamily(folder + "/" + kept + ".orv");
    plat::RemoveDirectory(folder);
    return ok ? 0 : 2;
  }
  std::string family;
  if (argc > 1) {
    family = argv[1];
  } else {
    family = EngineBenchFamily(folder);
    if (family.empty()) return 1;
  }
  const std::string copy = folder + "/checked.orv";
  const std::string report = folder + "/checkfix.rpt";
  if (CopyFileRaw(family, copy, false) != 0) {
    std::printf("cannot copy %s\n", family.c_str());
    return 1;
  }
  SilentBoxes boxes;
  NoShell shell;
  plat::SetMessageBoxPort(&boxes);
  plat::SetShellPort(&shell);
  const bool ok = TimeCheck(copy, report, 0) && TimeCheck(copy, report, 1);
  plat::SetMessageBoxPort(nullptr);
  plat::SetShellPort(nullptr);
  RemoveFamily(copy);
  if (argc <= 1)
    for (const char* kept :
         {"first-adds", "record-calls", "records", "name-tree-random", "name-tree-sorted"})
      RemoveFamily(folder + "/" + kept + ".orv");
  plat::DeleteFile(report);
  plat::RemoveDirectory(folder);
  return ok ? 0 : 2;
}
