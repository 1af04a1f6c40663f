// Family files of N individuals (20,000, 100,000 and 200,000, or the sizes
// given as arguments) with N / 20 repositories and N / 2 sources (in both
// every tenth a duplicate of its neighbour, each source in a repository) and
// ten citations on each individual over birth, death and the
// record itself, with a duplicate in every fifth individual. Times Merge
// Duplicate Sources and Citations over each, wall clock and CPU.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "RecordAccess.h"
#include "SourceEditing.h"
#include "TempDir.h"

namespace {

constexpr int kCitationsEach = 10;

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

bool Build(const std::string& path, int individuals) {
  const int sourceCount = individuals / 2;
  if (DbCreate(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  DbBeginBatch();
  const int repositoryCount = individuals / 20;
  std::vector<std::int32_t> repositories;
  for (int i = 0; i < repositoryCount; ++i) {
    CRepositoryRecord r;
    const int n = (i % 10 == 9) ? i - 1 : i;  // every tenth repeats the one before
    r.name = "Archive " + std::to_string(n);
    r.phone = std::to_string(n % 89);
    const std::int32_t rin = DbAddRecord(db::kRepository, 1, &r);
    if (rin <= 0) return false;
    repositories.push_back(rin);
  }
  std::vector<std::int32_t> sources;
  for (int i = 0; i < sourceCount; ++i) {
    CSourceRecord s;
    const int n = (i % 10 == 9) ? i - 1 : i;  // every tenth repeats the one before
    s.title = "Register " + std::to_string(n);
    s.author = "Parish " + std::to_string(n % 97);
    if (repositoryCount > 0)
      s.repositoryRin = repositories[static_cast<std::size_t>(n * 7 % repositoryCount)];
    const std::int32_t rin = DbAddRecord(db::kSource, 1, &s);
    if (rin <= 0) return false;
    sources.push_back(rin);
  }
  const char letters[] = {'B', 'D', 'I'};
  for (int p = 0; p < individuals; ++p) {
    CIndividualRecord person;
    person.surname = "Family" + std::to_string(p % 500);
    person.givenNames[0] = "P" + std::to_string(p);
    const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
    if (rin <= 0) return false;
    for (int c = 0; c < kCitationsEach; ++c) {
      CCitationRecord citation;
      citation.sourceRin = sources[(p * 7 + c) % sourceCount];
      citation.ownerLetter = letters[c % 3];
      citation.ownerNumber = rin;
      // In every fifth individual the last citation repeats the first.
      const int page = (p % 5 == 0 && c == kCitationsEach - 1) ? 0 : c;
      if (page == 0) citation.sourceRin = sources[(p * 7) % sourceCount];
      citation.ownerLetter = letters[page % 3];
      citation.pageText = "p. " + std::to_string(page);
      if (DbAddRecord(db::kCitation, 1, &citation) <= 0) return false;
    }
  }
  return DbEndBatch() == 1;
}

void Run(int people) {
  TempDir dir;
  const std::string path = dir.File("sources.orv");
  auto start = std::chrono::steady_clock::now();
  if (!Build(path, people)) {
    std::printf("building the family file of %d individuals failed\n", people);
    return;
  }
  std::printf("%d individuals: build of %d repositories, %d sources, %d citations in %.0f ms\n",
              people, people / 20, people / 2, people * kCitationsEach, Ms(start));
  start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  const sources::MergeCounts counts = sources::MergeDuplicateSources(false);
  std::printf(
      "%d individuals: merge duplicate sources and citations %.0f ms, %.2f s CPU "
      "(%lu repositories, %lu sources, %lu citations merged)\n",
      people, Ms(start), CpuSeconds() - cpu, counts.repositories, counts.sources,
      counts.citations);
  DbCloseCurrent();
  sources::CSourceListCache::Instance().Clear();
}

}  // namespace

int main(int argc, char** argv) {
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes(&boxes);
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump(&pump);
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress(&progress);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {20000, 100000, 200000};
  for (int people : sizes) Run(people);
  return 0;
}
