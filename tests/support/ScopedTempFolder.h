#pragma once
// Points the program's temporary folder (TMPDIR) at a folder of the test's
// own while one lives, and back afterwards.

#include <cstdlib>
#include <string>

class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& folder) {
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTempFolder() {
    if (had_)
      ::setenv("TMPDIR", old_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};
