/*
 * Keeps a short list of paths as numbered profile values, with no copy in memory: every read and
 * write goes to the profile port, and adding or removing a path shifts the stored values one slot
 * at a time.
 */
#include "RecentFileList.h"

#include "FileSystem.h"

namespace shell {

std::string RecentFileList::ValueName(int index) { return "File" + std::to_string(index + 1); }

std::string RecentFileList::Get(int index) const {
  if (index < 0 || index >= kSize) return {};
  return Profile().GetPath(kSection, ValueName(index), "");
}

void RecentFileList::Set(int index, const std::string& path) {
  Profile().SetPath(kSection, ValueName(index), path);
}

std::vector<std::string> RecentFileList::Entries() const {
  std::vector<std::string> out;
  for (int i = 0; i < kSize; ++i) {
    std::string path = Get(i);
    if (path.empty()) break;
    out.push_back(path);
  }
  return out;
}

bool RecentFileList::SamePath(const std::string& a, const std::string& b) {
  // Letters of another case name another file here; two names of one file
  // (links, "." and ".." steps) are the same.
  return a == b || (!a.empty() && !b.empty() && plat::IsSameFile(a, b));
}

void RecentFileList::Add(const std::string& path) {
  // Starts at the last slot, so a path not found above it replaces that one: with A, B, C, D
  // stored, adding C gives C, A, B, D and adding E gives E, A, B, C.
  int found = kSize - 1;
  for (int i = 0; i < kSize - 1; ++i)
    if (SamePath(Get(i), path)) {
      found = i;
      break;
    }
  // Runs from the bottom up so that each entry is copied down before its own slot is overwritten.
  for (int i = found; i > 0; --i) Set(i, Get(i - 1));
  Set(0, path);
}

void RecentFileList::Remove(const std::string& path) {
  if (path.empty()) return;
  for (int i = 0; i < kSize; ++i) {
    if (!SamePath(Get(i), path)) continue;
    for (int j = i; j < kSize - 1; ++j) Set(j, Get(j + 1));
    Set(kSize - 1, "");
    return;
  }
}

}  // namespace shell
