// Times the web site writer on three families: 10,000 descendants (each
// person married, three children a couple), a 13-generation pedigree (8,191
// ancestors) and 10,000 selected people (couples with a child, and single
// people). Every person has notes and a cited birth, every tenth a picture.
// Prints each phase's time (the aim is under 10 s a phase) and each site's
// user and system CPU time. With a folder argument the families and sites
// are written into that empty folder and kept, to compare two builds; with a
// family file after it, only the site of everyone in that family is written
// there (to set beside other programs' sites of the same people).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CitationRecord.h"
#include "Clock.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "RecordAccess.h"
#include "SourceRecord.h"
#include "TempDir.h"
#include "WebSiteWriter.h"

namespace {

// The steady clock never jumps when the system time is changed, so the difference is true elapsed
// time.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// User and system CPU seconds of the process so far.
struct CpuTimes {
  double user = 0, system = 0;
};

// RUSAGE_SELF adds up every thread of this process but no child processes. The counters only grow,
// so Run calls this before and after a site and subtracts. A time of 2 s and 500,000 µs comes out
// as 2.5.
CpuTimes Cpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Record number of the one source that the open family's citations point to. OpenFamily sets it
// anew for each family, so it must run before AddPerson.
std::int32_t g_source = 0;

// Adds one person with death, notes, a cited birth and perhaps a picture, and returns the record
// number. It returns 0 at the first step that fails; what was stored before that stays in the
// file. Apart from sex and birth year everything follows from n, so each run builds the same
// people.
std::int32_t AddPerson(int n, char sex, int born) {
  CIndividualRecord person;
  // The unsigned product wraps and scatters neighbouring numbers over 0 to 17575, so people added
  // one after another get different surnames. Two base-26 digits of v pick the letters: n = 1
  // gives v = 2785, digits 3 and 3, surname "Ddsen".
  const unsigned v = (static_cast<unsigned>(n) * 2654435761u) % 17576u;
  person.surname = std::string(1, static_cast<char>('A' + v % 26)) +
                   static_cast<char>('a' + (v / 26) % 26) + "sen";
  person.givenNames[0] = "P" + std::to_string(n);
  person.sex = sex;
  person.birth.date.Set(born, 3, 9);
  person.birth.place[0] = "Ashbourne";
  person.death.date.Set(born + 70, 1, 2);
  const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
  if (rin <= 0) return 0;
  // Notes, citation and picture all hang on rin, so the person has to be stored first.
  if (DbSetNotes(rin,
                 "Notes of " + person.givenNames[0] +
                     ", told by a cousin and written down in the parish book.\r\n\r\n"
                     "~A confidential paragraph.\r\n\r\nA second paragraph of the notes.",
                 0, 0, db::kIndividual) <= 0)
    return 0;
  CCitationRecord c;
  c.sourceRin = g_source;
  c.ownerLetter = db::kOwnerBirth;
  c.ownerNumber = rin;
  // Page texts repeat after 400 numbers: n = 801 gives "folio 1" again.
  c.pageText = "folio " + std::to_string(n % 400);
  if (DbAddRecord(db::kCitation, 0, &c) <= 0) return 0;
  if (n % 10 == 0) {
    CMultimediaItem item;
    item.kind = CMultimediaItem::kPhoto;
    item.fileName = KORVANE_WEB_PICTURE;
    item.flags = CMultimediaItem::kFlagDefault | CMultimediaItem::kFlagScrapbook;
    item.caption = "Portrait";
    if (DbSaveMultimediaChain(rin, &item, db::kIndividual) != 1) return 0;
  }
  return rin;
}

// Creates and opens a family file in batch mode, which Run ends: the family
// is built without a flush after every record.
bool OpenFamily(const std::string& path) {
  // A result of 1 means success for both calls. The batch starts before the source is added, so
  // that record belongs to it too.
  if (DbCreate(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  if (DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1) return false;
  DbBeginBatch();
  CSourceRecord source;
  source.title = "Parish book";
  g_source = DbAddRecord(db::kSource, 0, &source);
  return true;
}

// Times one site of the family that is open now; the caller closes the family afterwards. Settings
// and request are copies, so the caller can go on changing its own for the next site.
void Run(const char* name, web::WebSettings settings, web::WebSiteRequest request) {
  // Ending the batch before the clocks start keeps the family's own writing out of the site's
  // figures.
  if (DbEndBatch() != 1) {
    std::fprintf(stderr, "%s: the family file could not be written\n", name);
    std::exit(1);
  }
  const auto whole = std::chrono::steady_clock::now();
  const CpuTimes cpu = Cpu();
  // The first phase shares its start with the whole run, so constructing the writer counts towards
  // "layout and folder".
  auto t = whole;
  web::CWebSiteWriter writer(settings, request);
  const int pages = writer.PrepareSitePages();
  std::printf("%s: %d pages\n  layout and folder %.2f s\n", name, pages, Seconds(t));
  // Without pages the later phases and the CPU line are skipped.
  if (pages <= 0) return;
  t = std::chrono::steady_clock::now();
  // A failed phase is only marked in the output and the next one still runs, so read the times
  // together with the "(failed)" marks.
  const bool ged = writer.WriteGedcomDownload();
  std::printf("  GEDCOM %.2f s%s\n", Seconds(t), ged ? "" : " (failed)");
  t = std::chrono::steady_clock::now();
  const bool toc = writer.WriteTableOfContents();
  std::printf("  start page %.2f s%s\n", Seconds(t), toc ? "" : " (failed)");
  t = std::chrono::steady_clock::now();
  const bool site = writer.WriteSitePages();
  std::printf("  generation pages %.2f s%s\n", Seconds(t), site ? "" : " (failed)");
  t = std::chrono::steady_clock::now();
  const bool index = writer.WriteNameIndex();
  std::printf("  name index %.2f s%s\n", Seconds(t), index ? "" : " (failed)");
  t = std::chrono::steady_clock::now();
  const bool published = writer.Publish();
  std::printf("  publish %.2f s%s\n", Seconds(t), published ? "" : " (failed)");
  const CpuTimes after = Cpu();
  const double user = after.user - cpu.user, system = after.system - cpu.system;
  // The comparison is strict: with 5.0 s of user time, 0.9 s of system time prints "under" and 1.0
  // s prints "NOT under".
  std::printf("  site %.2f s: user %.2f s, system %.2f s (%s a fifth of user)\n", Seconds(whole),
              user, system, system < user / 5 ? "under" : "NOT under");
}

}  // namespace

int main(int argc, char** argv) {
  TempDir temp;
  // File names are appended directly, so the folder must end in a separator: the argument "out"
  // gives "out/desc.orv".
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : temp.Path();
  // Sites kept to be compared carry the same time in their GEDCOM file.
  if (argc > 1) plat::SetFixedTime(1700000000);
  const auto file = [&](const char* name) { return folder + name; };
  // Each Scoped object is declared after the fake it points to and is therefore destroyed before
  // it. Keep these pairs in this order.
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
  plat::FakeProfile profile;
  plat::ScopedProfile scopedProfile{&profile};
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};

  // The blocks below share settings and request and overwrite only what differs, so a value set in
  // one block carries over to the next.
  web::WebSettings settings;
  settings.photos = 2;
  settings.maxGens = 999;
  web::WebSiteRequest request;
  request.webBase = folder + "docs";
  request.description = "Bench";
  request.title = "Bench family";
  request.today = "1 Jan 2001";

  if (argc > 2) {  // everyone in a family file that exists
    if (DbOpen(argv[2], CFamilyDatabase::kCurrentFormat) != 1) return 1;
    DbBeginBatch();
    // The selection is indexed by record number; slot 0 belongs to nobody.
    request.selection.assign(1, false);
    for (std::int32_t r = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext); r > 0;
         r = DbGetRIN(r, db::kQueryIndividuals, db::kWalkNext)) {
      // Record numbers may have gaps: if 5 follows 1, the vector grows to 6 and slots 2 to 4 stay
      // false.
      if (static_cast<std::size_t>(r) >= request.selection.size())
        request.selection.resize(static_cast<std::size_t>(r) + 1, false);
      request.selection[static_cast<std::size_t>(r)] = true;
    }
    settings.type = web::kSiteSelected;
    request.folderName = "family";
    request.familyPath = argv[2];
    Run("everyone in the family", settings, request);
    DbCloseCurrent();
    return 0;
  }
  {  // 10,000 descendants
    auto t = std::chrono::steady_clock::now();
    if (!OpenFamily(file("desc.orv"))) return 1;
    // The list doubles as a queue: person k marries and the children join its end, generation by
    // generation. Each couple adds three, so 3,333 couples turn 1 into 10,000 descendants; with
    // the spouses the file holds 13,333 people, and the later descendants stay unmarried.
    std::vector<std::int32_t> people{AddPerson(1, 'M', 1700)};
    for (std::size_t k = 0; people.size() < 10000 && k < people.size(); ++k) {
      // Numbers from 100000 keep the spouses' given names apart from the descendants', which use 1
      // to 10000.
      const std::int32_t spouse = AddPerson(100000 + static_cast<int>(k), 'F', 1700);
      const std::int32_t mrin = DbSetRelation(people[k], spouse, db::kRelHusband, 0);
      for (int c = 0; c < 3 && people.size() < 10000; ++c) {
        const std::int32_t child = AddPerson(static_cast<int>(people.size()) + 1, 'M', 1730);
        if (DbSetRelation(child, 0, db::kRelParents, mrin) <= 0) return 1;
        people.push_back(child);
      }
    }
    std::printf("family of %zu descendants built in %.1f s\n", people.size(), Seconds(t));
    settings.type = web::kSiteDescendants;
    request.startRin = people[0];
    request.folderName = "desc";
    request.familyPath = file("desc.orv");
    Run("descendants", settings, request);
    DbCloseCurrent();
  }
  {  // a 13-generation pedigree
    auto t = std::chrono::steady_clock::now();
    if (!OpenFamily(file("anc.orv"))) return 1;
    // People are numbered as in an ancestor table: the parents of n are 2n and 2n + 1. Slot 0 is
    // unused, and 1 to 8191 fill 13 generations.
    std::vector<std::int32_t> rins(8192, 0);
    for (int n = 1; n < 8192; ++n) {
      int generation = 0;
      // Halving down to 1 counts the steps from the root: 13, 6, 3, 1 is three steps, so person 13
      // is born in 1990 - 75 = 1915.
      for (int m = n; m > 1; m /= 2) ++generation;
      rins[n] = AddPerson(n, n == 1 || n % 2 == 0 ? 'M' : 'F', 1990 - 25 * generation);
    }
    // Linking waits until everyone is stored, because parents have higher numbers than their
    // child. The last n is 4095, with parents 8190 and 8191.
    for (int n = 1; 2 * n + 1 < 8192; ++n) {
      const std::int32_t mrin = DbSetRelation(rins[2 * n], rins[2 * n + 1], db::kRelHusband, 0);
      if (DbSetRelation(rins[n], 0, db::kRelParents, mrin) <= 0) return 1;
    }
    std::printf("pedigree of 8191 built in %.1f s\n", Seconds(t));
    settings.type = web::kSiteAncestors;
    // This limit also stays in force for the selected site below.
    settings.maxGens = 13;
    request.startRin = rins[1];
    request.folderName = "anc";
    request.familyPath = file("anc.orv");
    Run("ancestors", settings, request);
    DbCloseCurrent();
  }
  {  // 10,000 selected
    auto t = std::chrono::steady_clock::now();
    if (!OpenFamily(file("sel.orv"))) return 1;
    request.selection.assign(1, false);
    // Each pass uses four numbers, a couple, their child and a single person, so 2,500 passes make
    // exactly 10,000.
    for (int n = 0; n < 10000;) {
      const std::int32_t h = AddPerson(n++, 'M', 1800);
      const std::int32_t w = AddPerson(n++, 'F', 1802);
      const std::int32_t mrin = DbSetRelation(h, w, db::kRelHusband, 0);
      const std::int32_t c = AddPerson(n++, 'M', 1830);
      if (DbSetRelation(c, 0, db::kRelParents, mrin) <= 0) return 1;
      const std::int32_t single = AddPerson(n++, 'F', 1840);
      for (std::int32_t r : {h, w, c, single}) {
        if (static_cast<std::size_t>(r) >= request.selection.size())
          request.selection.resize(static_cast<std::size_t>(r) + 1, false);
        request.selection[static_cast<std::size_t>(r)] = true;
      }
    }
    std::printf("10000 selected built in %.1f s\n", Seconds(t));
    settings.type = web::kSiteSelected;
    request.folderName = "sel";
    request.familyPath = file("sel.orv");
    Run("selected", settings, request);
    DbCloseCurrent();
  }
  return 0;
}
