#pragma once
// Putting finished export files into place for the control, with the
// caller's rights or, from the elevated half, with raised ones. Raised
// rights move only the invoking user's own regular files, and only into
// the configured target folders: every source is opened without following
// a link and checked on the opened file, every destination is resolved
// beneath a target folder without links and without "..", and a file is
// replaced by a rename of a synced copy, so a failure leaves the old
// destination and the source as they were.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"

namespace helper {

// The pieces of `text` between the occurrences of `delimiter`, empty pieces
// included; no pieces when the delimiter does not occur.
std::vector<std::string> SplitList(const std::string& text, char delimiter);

// The text before the last `separator`; empty when there is none.
std::string GetFolderPart(const std::string& path, char separator);

// The file listing the folders raised rights may write into, one absolute
// path a line ("#" starts a comment). Root owns it.
extern const char* const kTargetFoldersFile;

// Whom the moves are for and where they may go.
struct MoveRules {
    // The owner every source must have.
    uid_t owner = 0;
    // When the moves run as root: the group a new file is given.
    gid_t group = 0;
    // Resolved absolute folders, without a trailing "/".
    std::vector<std::string> targetFolders;
};

// Reads the target folders of `path`. With `requireRootOwned` the file must
// belong to root and be writable by nobody else. False with the reason.
bool ReadTargetFolders(const std::string& path, bool requireRootOwned, std::vector<std::string>& folders,
                       std::string& reason);

struct MoveOutcome {
    HRESULT status = S_OK;
    // One line for each pair that was refused or failed, and for the stop
    // at a missing destination entry.
    std::vector<std::string> problems;
    std::string Reason() const;
};

// Moves the files of `sources` to those of `destinations`, both lists of
// paths separated by line feeds and paired by position. A source list
// without a line feed is one path. Empty source entries are skipped; a
// source without a destination entry stops the request (E_INVALIDARG).
// A refused or failed pair is reported and the next one is tried.
MoveOutcome MoveFileList(const std::string& sources, const std::string& destinations, const MoveRules& rules);

} // namespace helper
