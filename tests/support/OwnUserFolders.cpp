// Linked into every Qt test program: before main it gives the program
// settings, data, cache, runtime and temporary (TMPDIR) folders of its own,
// made fresh in the temporary folder and removed at its end with what is in
// them (the cache takes what libraries keep there, as the media framework's
// plugin registry; the temporary folder takes the fixtures' files and the
// reports' work folders). A test that starts the application then never hands
// its start-up over to a Korvane the user has open (whose single-instance
// socket lies in the user's runtime folder), never reads or writes the user's
// settings, and leaves nothing in the temporary folder, however the test
// program is started.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class OwnUserFolders {
 public:
  OwnUserFolders() : owner_(::getpid()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvane-qtest-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
      std::perror("no folder of its own for the test program");
      std::exit(2);
    }
    root_ = name.data();
    // Settings and data readable by the unprivileged user some tests switch
    // to; the runtime folder private, as a session's is.
    ::chmod(root_.c_str(), 0755);
    Use("XDG_CONFIG_HOME", "config", 0755);
    Use("XDG_DATA_HOME", "data", 0755);
    Use("XDG_CACHE_HOME", "cache", 0755);
    Use("XDG_RUNTIME_DIR", "runtime", 0700);
    // Open to every user, as the temporary folder is.
    Use("TMPDIR", "tmp", 01777);
  }
  ~OwnUserFolders() {
    // A forked copy that ends normally leaves the folders to the program.
    if (::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  OwnUserFolders(const OwnUserFolders&) = delete;
  OwnUserFolders& operator=(const OwnUserFolders&) = delete;

 private:
  void Use(const char* variable, const char* folder, mode_t mode) {
    const std::string path = root_ + "/" + folder;
    if (::mkdir(path.c_str(), mode) != 0 || ::chmod(path.c_str(), mode) != 0) {
      std::perror(path.c_str());
      std::exit(2);
    }
    ::setenv(variable, path.c_str(), 1);
  }

  pid_t owner_;
  std::string root_;
};

const OwnUserFolders folders;

}  // namespace
