#pragma once
// The helper's registration: the class entry that names this program and
// the two ProgIDs the control creates it by.

#include <string>

#include "platform/ComTypes.h"

namespace helper {

inline constexpr CLSID CLSID_ZelViewerXVistaCtl =
    platform::MakeGuid("{0D2EC04C-33F7-45BB-9F46-49ED19D8BCEE}");
inline constexpr GUID APPID_ZelViewerXVista = platform::MakeGuid("{008A8EEE-5C7C-4BCA-9674-8DA80848575E}");
extern const char* const kHelperProgId;
extern const char* const kHelperVersionedProgId;

// Writes the entries for the program at `programPath`; false when one
// cannot be written.
bool RegisterHelper(const std::string& programPath);
// Removes them; removing what is not there counts as done.
bool UnregisterHelper();

} // namespace helper
