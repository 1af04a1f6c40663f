#pragma once
// The desktop's registration of family and GEDCOM files with the program.

#include <string>

// Registers ".orv" and ".ged" with the desktop for the program at
// programPath and records its location; 1, or 0 when a registration failed
// or was not made. A program inside a build tree (a folder at or above it
// holds CMakeCache.txt) is not registered: the desktop would open family
// files with a binary the next build replaces or a clean removes, in place
// of the installed program. RegisterFileTypes() registers the running one.
int RegisterFileTypesOf(const std::string& programPath);
