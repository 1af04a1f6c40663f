// Builds a family of 100,000 individuals (or GEDCOM_BENCH_INDIVIDUALS; names,
// a birth with a place, a death for the older half) and two marriages for
// every five people with two children each through the database calls, then
// exports it all as standard GEDCOM 5.5 in ANSEL. Prints the CPU and wall
// time of the export, its size and the peak memory; then imports the file it
// wrote into a new family file, as the program imports, and prints the CPU
// per person of the export beside the import's.
// gedcom_export_bench FAMILY OUT exports a family file that exists (one kept
// by gedcom_bench, say) with its sources, pictures and addresses to OUT with
// the clock fixed, so that two builds'
// files can be compared byte for byte, and prints the export's CPU and wall.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Clock.h"
#include "CustomEventTable.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "GedcomExporter.h"
#include "GedcomImporter.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "RecordAccess.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// User and system CPU seconds of the process so far.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Everyone : gedcom::ExportFilterSet {
  bool Contains(std::int32_t) const override { return true; }
};

bool BuildFamily(const std::string& family, int individuals) {
  if (DbCreate(family, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(family, CFamilyDatabase::kCurrentFormat) != 1)
    return false;
  DbBeginBatch();
  for (int i = 1; i <= individuals; ++i) {
    CIndividualRecord p;
    p.surname = "Surname" + std::to_string(i % 997);
    p.givenNames[0] = "Given" + std::to_string(i % 311);
    p.sex = (i & 1) ? 'M' : 'F';
    p.birth.date.Parse(std::to_string(1700 + i % 300));
    p.birth.place[0] = "Town" + std::to_string(i % 500);
    if (i % 2 == 0) p.death.date.Parse(std::to_string(1790 + i % 200));
    if (family::Add(p, 0) <= 0) return false;
  }
  // Couples among the first four fifths, their children the last fifth.
  const int marriages = individuals / 5 * 2, children = individuals / 5;
  for (int m = 0; m < marriages && children > 0; ++m) {
    const std::int32_t husband = 2 * m + 1, wife = 2 * m + 2;
    const std::int32_t mrin = DbSetRelation(husband, wife, db::kRelHusband, 0);
    for (int c = 0; c < 2; ++c)
      if (DbSetRelation(marriages * 2 + 1 + (2 * m + c) % children, 0, db::kRelParents, mrin) <= 0)
        return false;
  }
  return DbEndBatch() == 1;
}

// Exports every individual of the open family to out, with their notes (and
// with everything, sources, pictures and addresses too); prints the time and
// returns the CPU seconds, or a negative number.
double ExportAll(const std::string& out, bool everything) {
  gedcom::SystemDrive drive;
  Everyone everyone;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  gedcom::CGedcomExporter exporter(drive);
  exporter.options.fullLiving = true;
  exporter.options.notesAndSources = everything ? 3 : 1;
  exporter.options.multimedia = exporter.options.contact = everything;
  if (!exporter.Open(out) || !exporter.Export(nullptr, &everyone)) {
    std::fprintf(stderr, "export failed\n");
    return -1;
  }
  exporter.Close();
  const double exportCpu = CpuSeconds() - cpu;
  std::printf("export: %.2f s, CPU %.2f s, %ld individuals, %ld marriages, %ju bytes\n",
              Seconds(start), exportCpu, exporter.IndividualsWritten(),
              exporter.MarriagesWritten(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(out)));
  return exportCpu;
}

// The export of a family file that exists, for comparing builds and programs.
int ExportFamily(const std::string& family, const std::string& out) {
  plat::SetFixedTime(1700000000);
  if (DbOpen(family, CFamilyDatabase::kCurrentFormat) != 1) {
    std::fprintf(stderr, "cannot open %s\n", family.c_str());
    return 1;
  }
  const double cpu = ExportAll(out, true);
  std::printf("peak memory: %ld KB\n", PeakKilobytes());
  DbCloseCurrent();
  return cpu < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return ExportFamily(argv[1], argv[2]);
  int individuals = 100000;
  if (const char* n = std::getenv("GEDCOM_BENCH_INDIVIDUALS")) individuals = std::atoi(n);
  if (individuals < 5) individuals = 5;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("korvane-gedcom-export-bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string family = (dir / "bench.orv").string();
  const std::string out = (dir / "bench.ged").string();
  auto start = std::chrono::steady_clock::now();
  if (!BuildFamily(family, individuals)) {
    std::fprintf(stderr, "cannot build %s\n", family.c_str());
    return 1;
  }
  std::printf("build: %.2f s\n", Seconds(start));

  const double exportCpu = ExportAll(out, false);
  if (exportCpu < 0) return 1;
  std::printf("peak memory: %ld KB\n", PeakKilobytes());
  DbCloseCurrent();

  // The file just written, imported into a new family as the program does.
  LoadCustomEventTable();
  const std::string copy = (dir / "import.orv").string();
  if (DbCreate(copy, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(copy, CFamilyDatabase::kCurrentFormat) != 1) {
    std::fprintf(stderr, "cannot create %s\n", copy.c_str());
    return 1;
  }
  start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  (void)DbBeginUndoableBatch();
  gedcom::CGedcomImporter importer(out, (dir / "import.lst").string(), {});
  const bool imported = importer.Import() == 1 && DbEndBatch() == 1;
  const double importCpu = CpuSeconds() - cpu;
  std::printf("import of it: %.2f s, CPU %.2f s%s\n", Seconds(start), importCpu,
              imported ? "" : " (the import FAILED)");
  DbCloseCurrent();
  std::printf("CPU per person: export %.1f us, import %.1f us (the import %.1fx the export)\n",
              exportCpu / individuals * 1e6, importCpu / individuals * 1e6,
              exportCpu > 0 ? importCpu / exportCpu : 0.0);
  std::filesystem::remove_all(dir);
  return imported ? 0 : 1;
}
