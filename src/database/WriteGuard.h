#pragma once
// The write guard of the family file. While the edit password is set and not
// given, the file takes no write that does not come from a command that
// passed the edit password gate: each command still asks the gate itself,
// with its own question where it has one; the guard only catches a road that
// forgets to. The application tells the guard whether the gate is open
// (SetWriteGate); without a gate (the tools, the tests of the engine) every
// write is allowed.
//
// A write refused by the guard reaches nothing: the engine's change is given
// up whole (the file and what the engine keeps in memory stay as they were),
// and the user is told "You are not authorized to perform this function.".
// In the build we work and test in (KORVANE_LOUD_WRITE_GUARD, see the top
// CMakeLists.txt) a refused write stops the program instead, naming the write,
// so that a forgotten road fails its test loudly.

#include <functional>

namespace db {

// The writes the program makes on its own, with no command behind them:
// allowed whatever the gate says, each for the reason given.
enum class ProgramWrite {
  // Opening a family file puts right what a program killed during a change
  // left on it (the edit journal, a batch and its undo file, a record tree
  // being changed) and the header fields it finds damaged: the file is then
  // as it was before that change or after it, as the change's own command
  // (which passed the gate) would have left it. Nothing the user asked for
  // is written.
  kOpenRecovery,
  // A family file without event types gets the default ones at its first
  // open, so that its screens can offer them; a file that has any is left
  // alone.
  kDefaultEventTypes,
  // Individuals written without a creation stamp (an older or imported
  // file) get one at the open, their extensions the same, so that every
  // later read finds the extension its own: the records' data is unchanged.
  kCreationStamps,
  // File > New, and the conversion of an old-format family folder, make a new
  // family file: no data the password protects is changed.
  kNewFile,
  // The close of a file it wrote notes that its record trees were found
  // whole, so that the next open need not read every record again: no data
  // the password protects is changed.
  kCleanClose,
};

// The gate: true while writes are allowed (no password, or the password was
// given). An empty function removes the gate.
void SetWriteGate(std::function<bool()> mayWrite);

// true when writes are allowed now, without telling anything.
bool WritesOpen();

// true when a write of the family file may be made now: the gate is open, or
// a ProgramWriteScope lives. Otherwise the refusal is told (or, in the loud
// build, the program stops with what names the write) and false.
bool WriteAllowed(const char* what);

// Refused writes stop the program (the loud build's default) or are told to
// the user; the previous setting. For the tests of the refusal itself.
bool SetLoudWriteRefusals(bool loud);

// While one lives, the writes of the family file are the program's own.
class ProgramWriteScope {
 public:
  explicit ProgramWriteScope(ProgramWrite why);
  ~ProgramWriteScope();
  ProgramWriteScope(const ProgramWriteScope&) = delete;
  ProgramWriteScope& operator=(const ProgramWriteScope&) = delete;

 private:
  ProgramWrite why_;
};

// true while a new family file is being made (File > New, a conversion): a
// failed write then leaves no family file to check or repair.
bool MakingNewFile();

}  // namespace db
