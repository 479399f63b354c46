#pragma once
// The per-user folders the system keeps its settings, data and scratch files
// in. Every call reads the environment again, so a folder that was deleted or
// a changed environment is picked up at once.

#include <string>

#include "platform/CString.h"

namespace platform {

// The user's home folder: $HOME when it is an absolute path, else the
// password database's entry; no trailing '/'. Empty when neither names one.
CString GetHomeFolder();

// $XDG_DATA_HOME/ZelViewer, or ~/.local/share/ZelViewer; no trailing '/'.
// Not created here. Empty only when no home folder can be found at all.
CString GetAppDataFolder();

// $XDG_CONFIG_HOME/ZelViewer, or ~/.config/ZelViewer; no trailing '/'.
// Not created here. Empty only when no home folder can be found at all.
CString GetConfigFolder();

// A private folder of the current user under the system temp folder:
// "${TMPDIR:-/tmp}/zelviewer-<uid>/", with its trailing '/'. It is created
// with mode 0700 when missing, and used only when it is a real directory (not
// a link) owned by this user that no one else can enter. Anyone may create
// names in /tmp, so another user could have made that folder first; then a
// line goes to standard error and a fresh folder made with mkdtemp
// ("zelviewer-<uid>-XXXXXX", mode 0700) serves instead, the same one for the
// rest of the process. Empty when not even that can be made.
CString GetSystemTempPath();

// Whether `path` is a folder (not a link) of this user that nobody else may
// enter: mode 0700 or stricter.
bool IsPrivateFolder(const std::string& path);

// $XDG_RUNTIME_DIR when it is an absolute path of a directory owned by this
// user, else the system temp path; no trailing '/'. Lock files and sockets
// live here.
CString GetRuntimeFolder();

// Makes the runtime folder this process uses the one every program it
// starts uses too: when $XDG_RUNTIME_DIR does not name a usable folder, the
// folder GetRuntimeFolder chose (a fresh private one, where another user
// holds the usual name) becomes $XDG_RUNTIME_DIR. Call before any thread
// starts. Empty when there is no private folder to be had.
CString PinRuntimeFolder();

} // namespace platform
