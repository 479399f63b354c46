#pragma once
// The work files and folders a process makes carry a mark of their owner:
// its pid and the time it started ("<pid>.<start>"). A later process tells
// from the mark alone that the owner is gone, even when the pid has been
// given to another process since, and sweeps what a killed run left: work
// files beside an output (".zeltmp-<mark>-<n>") and work folders in the
// per-user temp folder ("<prefix>.zw<mark>-XXXXXX"). What a live process
// owns, and any name not of these forms, is never touched.

#include <string>
#include <string_view>

namespace platform {

// This process's mark.
const std::string& OwnProcessMark();

// The mark at the start of `text` (digits, optionally "." and digits), up
// to the '-' that must follow it; empty when `text` does not start so.
std::string_view LeadingProcessMark(std::string_view text);

// True when the mark names a process that has ended: no process has its pid,
// or the one that has it started at another time. A mark without a start
// time is judged by the pid alone. Never true for this process's mark.
bool IsMarkOfEndedProcess(std::string_view mark);

// The prefix of a work file beside an output.
constexpr std::string_view kWorkFilePrefix = ".zeltmp-";
// A new work-file name: ".zeltmp-<mark>-<random>".
std::string NewWorkFileName();

// The infix between a work folder's prefix and its owner's mark.
constexpr std::string_view kWorkFolderInfix = ".zw";

// Removes the work files of ended processes from the folder (entries of
// this user only, regular files only).
void SweepEndedWorkFiles(const std::string& folder);
// The same for an open folder; once per folder per process when `once` is
// set, since a job writes many files into one folder.
void SweepEndedWorkFilesAt(int folderFd, bool once);
// Removes the work folders of ended processes from the per-user temp
// folder; once per process when `once` is set.
void SweepEndedWorkFolders(bool once = false);
// Removes this process's own work files from the folder.
void RemoveOwnWorkFiles(const std::string& folder);
// Removes this process's own work folders: for a process that is about to
// end without letting its jobs clean up (a signal, a hard deadline).
void RemoveOwnWorkFolders();

} // namespace platform
