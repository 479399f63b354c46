/*
 * Builds text entries from the class and application ids and writes or removes them through the
 * platform registry functions. The class entry carries the details, while both ProgID entries hold
 * just the class id.
 */
#include "helper/HelperRegistration.h"

#include "platform/ClassRegistry.h"

namespace helper {

const char* const kHelperProgId = "ZelViewerXVista.ZelViewerXVistaCtl";
const char* const kHelperVersionedProgId = "ZelViewerXVista.ZelViewerXVistaCtl.1";

bool RegisterHelper(const std::string& programPath) {
    const std::string clsid = platform::GuidToString(CLSID_ZelViewerXVistaCtl).ToUtf8();
    const std::string entry = "[class]\nclsid=" + clsid + "\nprogid=" + kHelperVersionedProgId +
                              "\nversionindependentprogid=" + kHelperProgId +
                              "\nname=ZelViewerXVistaCtl Class\nprogram=" + programPath +
                              "\nappid=" + platform::GuidToString(APPID_ZelViewerXVista).ToUtf8() +
                              "\nelevation=1\nelevationname=ZelViewerX UAC File Export\n";
    bool ok = platform::WriteRegistryEntry(platform::ClassEntryPath(CLSID_ZelViewerXVistaCtl), entry);
    // The call stands before `&& ok` so that it runs even after an earlier failure; swapped,
    // short-circuiting would skip the remaining entries.
    ok = platform::WriteRegistryEntry(platform::ProgIdEntryPath(kHelperVersionedProgId), clsid + "\n") && ok;
    ok = platform::WriteRegistryEntry(platform::ProgIdEntryPath(kHelperProgId), clsid + "\n") && ok;
    return ok;
}

// Removes the ProgIDs before the class entry they refer to, and attempts all three whatever fails.
bool UnregisterHelper() {
    bool ok = platform::RemoveRegistryEntry(platform::ProgIdEntryPath(kHelperProgId));
    ok = platform::RemoveRegistryEntry(platform::ProgIdEntryPath(kHelperVersionedProgId)) && ok;
    ok = platform::RemoveRegistryEntry(platform::ClassEntryPath(CLSID_ZelViewerXVistaCtl)) && ok;
    return ok;
}

} // namespace helper
