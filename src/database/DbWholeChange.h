#pragma once
// One user change made of several database calls (DbCalls.h).

#include <memory>
#include <string>

// While one lives, the writing calls made on the current family file reach
// it as one change: a kill or a failed write leaves the file with all of
// them or with none (nothing on the old format, nor in batch mode, whose
// mark covers its own calls). End answers false when they did not all
// reach the file (the engine has told the user); the calls' answers are
// then void.
class DbWholeChange {
 public:
  DbWholeChange();
  ~DbWholeChange();
  DbWholeChange(const DbWholeChange&) = delete;
  DbWholeChange& operator=(const DbWholeChange&) = delete;
  [[nodiscard]] bool End();
  // Ends the change without any of its writes: the file stays as it was
  // before it (for a change one of whose calls failed).
  void GiveUp();

 private:
  class Scope;
  std::unique_ptr<Scope> scope_;
};

// What a user change tells when it did not reach the file: one box for the
// failure, every time. The engine tells each kind of failure once per open
// file; a change met by a kind told before has its box shown again. Made
// before the change's first call.
class DbChangeTelling {
 public:
  DbChangeTelling();
  // After a change that failed: the engine's box when a write failed or the
  // change was refused for the file's damage and it showed none since this
  // was made, else ownText (when not empty) for a failure without either.
  void TellFailed(const std::string& ownText) const;

 private:
  int boxes_ = 0;
  int failures_ = 0;
  int refused_ = 0;
};
