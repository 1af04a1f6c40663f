/*
 * Answers whether the family file may be written now, from a process-wide gate function and
 * counters that live scopes raise and lower, and turns a refusal into a message box or an abort.
 */
#include "WriteGuard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace db {

namespace {

// Built on the first call, so a gate set during static initialization of another source file finds
// it ready.
std::function<bool()>& Gate() {
  static std::function<bool()> gate;
  return gate;
}

int programWrites = 0;
int newFiles = 0;  // of them, making a new family file

#ifdef KORVANE_LOUD_WRITE_GUARD
bool loudRefusals = true;
#else
bool loudRefusals = false;
#endif

}  // namespace

void SetWriteGate(std::function<bool()> mayWrite) { Gate() = std::move(mayWrite); }

// A live scope answers first and the gate is not called; an empty gate counts as open.
bool WritesOpen() { return programWrites > 0 || !Gate() || Gate()(); }

bool WriteAllowed(const char* what) {
  if (WritesOpen()) return true;
  if (loudRefusals) {
    std::fprintf(stderr,
                 "korvane: a write of the family file (%s) came from no command that passed the "
                 "edit password gate\n",
                 what);
    std::abort();
  }
  plat::MessageBox(res::LoadString(res::kIdsNotAuthorized), res::LoadString(res::kIdsAppName),
                   plat::kMbOk);
  return false;
}

bool SetLoudWriteRefusals(bool loud) { return std::exchange(loudRefusals, loud); }

ProgramWriteScope::ProgramWriteScope(ProgramWrite why) : why_(why) {
  ++programWrites;
  if (why_ == ProgramWrite::kNewFile) ++newFiles;
}

ProgramWriteScope::~ProgramWriteScope() {
  --programWrites;
  if (why_ == ProgramWrite::kNewFile) --newFiles;
}

bool MakingNewFile() { return newFiles > 0; }

}  // namespace db
