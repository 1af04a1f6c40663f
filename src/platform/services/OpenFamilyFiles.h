#pragma once
// The files no writer of the program may replace: the family files it has
// open and their companion files (undo, name index, link and log files).
// Whoever keeps a family file open names its files here through a source the
// registry asks each time; every dialog that names a file to write refuses
// them with the words of File > Save As, and every whole-file writer refuses
// them as well.

#include <functional>
#include <string>
#include <vector>

namespace plat {

using OpenFilesSource = std::function<std::vector<std::string>()>;

// Adds a source; the key to remove it with.
int AddOpenFilesSource(OpenFilesSource source);
void RemoveOpenFilesSource(int key);

// True when path names one of the files of a source: the same file on the
// disk or the same place, followed through symbolic links.
bool IsOpenFamilyFile(const std::string& path);

// The first file of a source that lies in folder or below it (a folder a
// writer replaces whole); "" when none does.
std::string OpenFamilyFileUnder(const std::string& folder);

// Tells the user that path is open ("This file is already open.") and
// answers true when it is; false, without a word, when it is not.
bool RefuseOpenFamilyFile(const std::string& path);

// A file another running program holds open (its lock, as a family file
// open there has, FileHandle::Lock) is no writer's target either: replaced,
// it would be taken from under that program, which goes on writing to it.
// The first such file in folder or below it; "" when none is.
std::string HeldFileUnder(const std::string& folder);
// Tells the user that another program has path open, with the words of
// Save As, and answers true when it has; false, without a word, when not.
bool RefuseHeldFile(const std::string& path);

}  // namespace plat
