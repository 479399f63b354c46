#pragma once
// The per-user stand-in for the class registry: registering a deliverable
// writes small entry files under the user's config folder (classes by class
// id, ProgIDs naming their class, type libraries), and a client finds a
// class's program or module through them.

#include <string>

#include "platform/CString.h"
#include "platform/ComTypes.h"

namespace platform {

// The folder of the entries: the user's config folder, or a folder in the
// temp path when there is none.
CString GetRegistrationFolder();

// An entry's file below the registration folder ("classes/{...}.conf").
std::string RegistryEntryPath(const std::string& relative);
std::string ClassEntryPath(const CLSID& clsid);
std::string ProgIdEntryPath(const std::string& progId);

// Writes the whole entry or nothing, making its folder; a reader never sees
// half an entry.
bool WriteRegistryEntry(const std::string& path, const std::string& content);
// Removing an entry that is not there counts as done.
bool RemoveRegistryEntry(const std::string& path);

// The value of `key` ("module") in the class entry the ProgID names; empty
// when the ProgID, its class or the key is not registered.
std::string FindRegisteredClassValue(const std::string& progId, const std::string& key);

} // namespace platform
