// Linked into every GoogleTest program: before main it points the temporary
// folder (TMPDIR) at a folder of the program's own, made fresh in the one it
// was given, and removes it at the program's end with whatever is left in
// it (a test's folder that a death test's copy of the program never
// removed, a report's work folder), so that a run of the tests leaves
// nothing in the temporary folder.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class OwnTempFolder {
 public:
  OwnTempFolder() : owner_(::getpid()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvane-run-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
      std::perror("no temporary folder of its own for the test program");
      std::exit(2);
    }
    folder_ = name.data();
    // Open to every user, as the temporary folder is: some tests write
    // there as an unprivileged user.
    ::chmod(folder_.c_str(), 01777);
    ::setenv("TMPDIR", folder_.c_str(), 1);
  }
  ~OwnTempFolder() {
    // A forked copy that ends normally leaves the folder to the program.
    if (::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  OwnTempFolder(const OwnTempFolder&) = delete;
  OwnTempFolder& operator=(const OwnTempFolder&) = delete;

 private:
  pid_t owner_;
  std::string folder_;
};

const OwnTempFolder folder;

}  // namespace
