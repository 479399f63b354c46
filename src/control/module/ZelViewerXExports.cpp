// The entry points of the control library. Everything else in the library
// stays local to it: a host reaches the control only through these.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "control/ZelViewerXCtrl.h"
#include "control/ZelViewerXModule.h"

namespace {

// The names as C texts, with their count. `names` lives as long as the
// library (the control's lists are built once), and so do the texts: each
// list is asked for by one entry point, which keeps its pointers for good.
const char* const* NameTexts(const std::vector<std::string>& names, size_t* count) {
    static std::mutex mutex;
    static std::map<const std::vector<std::string>*, std::vector<const char*>> texts;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<const char*>& list = texts[&names];
    if (list.empty())
        for (const std::string& name : names)
            list.push_back(name.c_str());
    if (count)
        *count = list.size();
    return list.data();
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object) {
    if (!clsid || !iid)
        return E_POINTER;
    return ZelViewerXGetClassObject(*clsid, *iid, object);
}

HRESULT DllCanUnloadNow() {
    return ZelViewerXCanUnloadNow();
}

HRESULT DllRegisterServer() {
    return ZelViewerXRegisterServer();
}

HRESULT DllUnregisterServer() {
    return ZelViewerXUnregisterServer();
}

const char* const* ZelViewerX_GetSettableNames(size_t* count) {
    return NameTexts(CZelViewerXCtrl::GetSettableNames(), count);
}

const char* const* ZelViewerX_GetFlagNames(size_t* count) {
    return NameTexts(CZelViewerXCtrl::GetFlagNames(), count);
}

} // extern "C"

namespace {

// Module start and exit: the library's load and unload. Each control the
// factory makes is handed the engine's services.
__attribute__((constructor)) void ModuleLoad() {
    CZelViewerXApp::Instance().InitInstance();
}
__attribute__((destructor)) void ModuleUnload() {
    CZelViewerXApp::Instance().ExitInstance();
}

} // namespace
