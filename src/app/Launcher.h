#pragma once
// Starts an outside program from a stored command line (an add-on or a
// companion program) in a start folder, on its own: no shell is involved,
// and the program runs on after the call returns.

#include <string>
#include <vector>

// -1 for a command line without a program, 0 when the program was started,
// else 2 (the program could not be started). The program gets the command
// line's parameters, then each of arguments whole, byte for byte.
int LaunchCommandLine(const std::string& commandLine, const std::string& startFolder,
                      const std::vector<std::string>& arguments = {});
