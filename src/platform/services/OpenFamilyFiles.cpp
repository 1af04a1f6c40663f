/*
 * Decides whether a path may be written by comparing it with names collected from registered
 * callbacks, and by probing the holds on files. The callbacks live in one mutex-guarded map; a
 * query copies them out, calls them afresh and compares resolved locations, so no list of open
 * files is stored here. The two refusing functions add a message box to their test.
 */
#include "OpenFamilyFiles.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "FileSystem.h"
#include "Ports.h"
#include "ReplaceFile.h"
#include "StringIds.h"
#include "StringTable.h"

namespace plat {
namespace {

struct Sources {
  std::mutex lock;
  std::map<int, OpenFilesSource> byKey;
  int next = 1;
};

Sources& Registry() {
  static Sources sources;
  return sources;
}

// The place a path names once its links are followed, "." and ".." resolved.
std::string Place(const std::string& path) {
  std::string target = WholeFileTarget(path);
  // An empty target means that the chain of links was too long to follow; the path itself then
  // stands in.
  if (target.empty()) target = path;
  std::error_code error;
  // weakly_canonical also accepts a path whose last parts do not exist yet, such as a new file's
  // name.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(target, error);
  return error ? target : canonical.string();
}

}  // namespace

int AddOpenFilesSource(OpenFilesSource source) {
  Sources& sources = Registry();
  std::lock_guard<std::mutex> guard(sources.lock);
  // Keys count up from 1 and are not handed out again after a removal, so an old key does not
  // remove a later source.
  const int key = sources.next++;
  sources.byKey.emplace(key, std::move(source));
  return key;
}

void RemoveOpenFilesSource(int key) {
  Sources& sources = Registry();
  std::lock_guard<std::mutex> guard(sources.lock);
  sources.byKey.erase(key);
}

namespace {

// Copies the callbacks so that they run after the lock is released. A source that itself adds or
// removes one would otherwise block on the mutex its own thread holds.
std::vector<OpenFilesSource> SourcesNow() {
  std::vector<OpenFilesSource> asked;
  Sources& sources = Registry();
  std::lock_guard<std::mutex> guard(sources.lock);
  for (const auto& [key, source] : sources.byKey) asked.push_back(source);
  return asked;
}

}  // namespace

std::string OpenFamilyFileUnder(const std::string& folder) {
  if (folder.empty()) return {};
  std::string inside = Place(folder);
  // The closing slash keeps /data/fam from matching a file in /data/family.
  if (inside.empty() || inside.back() != '/') inside += '/';
  for (const OpenFilesSource& source : SourcesNow())
    for (const std::string& open : source())
      if (!open.empty() && Place(open).rfind(inside, 0) == 0) return open;
  return {};
}

bool IsOpenFamilyFile(const std::string& path) {
  if (path.empty()) return false;
  const std::vector<OpenFilesSource> asked = SourcesNow();
  const std::string place = Place(path);
  const bool exists = FileExists(place);
  for (const OpenFilesSource& source : asked) {
    for (const std::string& open : source()) {
      if (open.empty()) continue;
      const std::string openPlace = Place(open);
      // Equal places settle it even for a file not yet on the disk; the next test is for one file
      // under two names, such as hard links.
      if (openPlace == place) return true;
      if (exists && FileExists(openPlace) && IsSameFile(openPlace, place)) return true;
    }
  }
  return false;
}

bool RefuseOpenFamilyFile(const std::string& path) {
  if (!IsOpenFamilyFile(path)) return false;
  MessageBox(res::FormatString(res::kIdsFileAlreadyOpen, {PathText(path)}),
             res::LoadString(res::kIdsAppName), kMbOk | kMbIconExclamation);
  return true;
}

std::string HeldFileUnder(const std::string& folder) {
  std::error_code error;
  // With its default options the iterator does not enter folders reached through symbolic links.
  std::filesystem::recursive_directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && HoldOf(it->path().string()) != FileHold::None)
      return it->path().string();
  }
  return {};
}

bool RefuseHeldFile(const std::string& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error) ||
      HoldOf(path) == FileHold::None)
    return false;
  MessageBox(res::FormatString(res::kIdsSaveAsHeld, {PathText(path)}),
             res::LoadString(res::kIdsAppName), kMbOk | kMbIconExclamation);
  return true;
}

}  // namespace plat
