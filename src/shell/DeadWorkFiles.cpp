/*
 * Sweeps the temporary folder once, then each distinct folder given, and adds up the deletions.
 */
#include "DeadWorkFiles.h"

#include <set>

#include "Backup.h"
#include "FileSystem.h"
#include "Orv2Converter.h"
#include "ReplaceFile.h"

namespace shell {

int RemoveDeadWorkFiles(const std::vector<std::string>& folders) {
  using backup::kVolumeHint;
  using backup::kWorkHint;
  int deleted = RemoveDeadTemps(plat::TempFolder(), kWorkHint);
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    // Paths are compared as plain text, so two spellings of one folder are swept twice; the second
    // pass finds only what the first left.
    if (folder.empty() || !seen.insert(folder).second) continue;
    deleted += RemoveDeadTemps(folder, kWorkHint);
    deleted += RemoveDeadTemps(folder, kVolumeHint);
    deleted += orv2::RemoveDeadConversions(folder);
  }
  return deleted;
}

}  // namespace shell
