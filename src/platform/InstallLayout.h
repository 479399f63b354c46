#pragma once
// Where the project's own files are found at run time. The build tree lays
// them out as an install does (bin/, lib/ and share/zelviewer/ side by side),
// so the same search finds them in both, and no path of the machine that
// built the code is compiled in.

#include <string>
#include <vector>

namespace platform {

// The folder of the loaded file (program or shared library) that holds the
// code at `address`; empty when it cannot be told.
std::string FolderOfLoadedCode(const void* address);

// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder();

// The folders the project's shared data is looked for in, first first:
// share/zelviewer beside the lib folder of the platform library, then
// beside the folder of the running program.
std::vector<std::string> SharedDataFolders();

// The first readable file `relative` (such as "fonts/zelviewer-fonts.conf")
// under SharedDataFolders(); empty when there is none.
std::string FindSharedDataFile(const std::string& relative);

// The executable `name` in a folder of PATH; only absolute entries count,
// so that the folder a process happens to run in never supplies a program.
// Empty when there is none.
std::string FindProgramOnPath(const std::string& name);

} // namespace platform
