#pragma once
// Paths that a page hands the control (files to read, to delete or to write)
// are confined to a few folders, so that a page cannot make the control read
// the user's keys, overwrite the user's settings or delete files elsewhere.
//
// The folders come from the user's own config file and nowhere else: never
// from a page parameter or a runtime setting, so a page cannot widen its own
// limit. The config folder itself is never reachable, whatever the file says.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/ConfinedPath.h"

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
    // call, so a change applies to the next path checked. What the user's own
    // command names (kRunReadableVariable) is readable besides.
    static PathConfinement ForCurrentUser();

    // The environment variable through which a program started by the user
    // makes the files named on its command line readable for its own run:
    // one absolute path a line, a file exactly or, ending in '/', a folder
    // and what it holds, to read; a folder line starting with '+' (the
    // run's own work folder) also to write and delete in. Hidden names and
    // the config folder stay refused.
    static constexpr const char* kRunReadableVariable = "ZELVIEWER_RUN_READABLE";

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

    // TryResolve's check, then the entry's folder is opened by walking down
    // from the allowed folder without following any link, and `out` holds
    // it with the entry's name. Whatever is swapped on the way after the
    // check makes the open fail here, or (once opened) changes nothing: the
    // operations of ConfinedPath never look the folders up again. Also
    // refused: an allowed folder itself, even to read.
    bool TryOpen(const CString& path, PathAccess access, ConfinedPath& out, CString& reason) const;

    // The folders from which a page or its data may have files deleted: the
    // app-data folder and the private temp folder, whatever the config file
    // allows to read or write.
    static PathConfinement ForDeletion();

    const std::vector<CString>& GetFolders() const { return m_folders; }
    // The config file and the folders it allows, for a message that tells
    // the user where the rule comes from: "<file>, which allows <folders>".
    CString DescribeRule() const;

private:
    // TryResolve's rules: the resolved path and the allowed folder (resolved
    // as well) that holds it.
    bool Check(const CString& path, PathAccess access, std::string& real, std::string& root,
               CString& reason) const;

    std::vector<CString> m_folders;
    // The files and folders ("/" at the end) of kRunReadableVariable.
    std::vector<std::string> m_runReadable;
};

namespace confinement_detail {

// Opens `relative` (folder names below the open folder `rootFd`; empty: the
// folder itself) as an O_PATH folder without following any link and without
// leaving `rootFd`: with openat2 where the kernel has it and `tryOpenat2`,
// else one level at a time. Returns 0 with the descriptor in `fd`, or the
// errno (ELOOP or ENOTDIR where a link stands, ENOENT for a missing folder).
int TryOpenFolderBeneath(int rootFd, const std::string& relative, bool tryOpenat2, int& fd);

} // namespace confinement_detail

} // namespace platform
