#pragma once
// Folder access check, recursive folder delete, directory test and the
// folder part of a path.

#include <cstdint>

#include "platform/CString.h"

// Generic access bits of a desired-access mask.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t GENERIC_EXECUTE = 0x20000000u;
constexpr uint32_t GENERIC_ALL = 0x10000000u;

// True when the current user (effective ids) is granted the access to the
// path. Read asks for read permission, write for write permission (and, on a
// folder, for search permission too, without which no file can be made in
// it), execute for execute or search permission, all for all three. The file
// rights read-data/write-data/append/execute (0x1, 0x2, 0x4, 0x20) count as
// well. False for a path that does not exist.
bool IsFolderWritable(const CString& path, uint32_t desiredAccess);

// Deletes the folder and everything in it; non-zero when the folder itself
// was removed. Links inside are removed as links, never followed, and a link
// given as the folder is removed itself. A file that cannot be deleted stops
// the walk of its folder, which then stays (result 0). An empty path, or one
// that names nothing or no folder, gives 0.
int DeleteFolderRecursive(const CString& folder);

// True when the path names an existing directory (a trailing '/' is fine).
bool IsDirectory(const CString& path);

// The path up to and including its last '\' or '/', or empty text when that
// separator is missing or is the first character.
CString GetFolderOfPath(const CString& path);
