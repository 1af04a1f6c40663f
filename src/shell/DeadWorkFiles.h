#pragma once
// The work files a killed run of the program leaves behind, found and
// deleted at the next start.

#include <string>
#include <vector>

namespace shell {

// Deletes what a killed Backup or Restore left in the temporary folder (its
// work files) and, in each of folders, what a killed Restore, backup or
// conversion left beside its target (the temporary family file, backup
// volume, or converted family file with its companions). Only files of the
// program's own names that no running program holds go. The number deleted.
int RemoveDeadWorkFiles(const std::vector<std::string>& folders);

}  // namespace shell
