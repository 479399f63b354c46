#pragma once
// Paths that a page hands the control (files to read, to delete or to write)
// are confined to a few folders, so that a page cannot make the control read
// the user's keys, overwrite the user's settings or delete files elsewhere.
//
// The folders come from the user's own config file and nowhere else: never
// from a page parameter or a runtime setting, so a page cannot widen its own
// limit. The config folder itself is never reachable, whatever the file says.

#include <cstdint>
#include <vector>

#include "platform/CString.h"

namespace platform {

enum class PathAccess : uint8_t {
    Read = 1,
    Write = 2,
    Delete = 3,
};

class PathConfinement {
public:
    // The given folders (absolute; "~" and "~/..." name the home folder).
    explicit PathConfinement(std::vector<CString> folders);

    // The folders of the user's config file (GetConfigFilePath) when it
    // exists; otherwise, or when the file is not the user's own or others may
    // change it, the default folders. The file holds one folder per line;
    // empty lines and lines starting with '#' are skipped, and a line
    // "@defaults" stands for the default folders. The file is read on every
    // call, so a change applies to the next path checked.
    static PathConfinement ForCurrentUser();

    // The per-user app-data folder, the private temp folder and the home folder.
    static std::vector<CString> GetDefaultFolders();

    // "<config folder>/allowed-folders.conf".
    static CString GetConfigFilePath();

    // True, with the path made absolute and every link resolved, when the
    // path names something inside one of the folders. Backslashes count as
    // '/' (pages written for Windows use them). Refused: empty paths and
    // paths holding a NUL; paths that do not resolve (to read or delete,
    // the entry must exist; to write, its folder must, and an existing
    // directory or a dangling link is refused); a path whose resolved form
    // leaves every folder (".." and links are followed first, so neither
    // can lead out); a name below the folder that starts with '.' (hidden
    // entries: keys, settings, caches); the folder itself, to write or
    // delete; and anything in the config folder. `reason` says why.
    bool TryResolve(const CString& path, PathAccess access, CString& resolved) const;
    bool TryResolve(const CString& path, PathAccess access, CString& resolved, CString& reason) const;

    const std::vector<CString>& GetFolders() const { return m_folders; }

private:
    std::vector<CString> m_folders;
};

} // namespace platform
