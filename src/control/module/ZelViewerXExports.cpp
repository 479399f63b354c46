// The entry points of the control library. Everything else in the library
// stays local to it: a host reaches the control only through these.

#include <string>
#include <vector>

#include "control/ZelViewerXCtrl.h"
#include "control/ZelViewerXModule.h"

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
    // Built once and kept for the library's life, so the texts stay valid.
    static const std::vector<const char*> texts = [] {
        std::vector<const char*> t;
        for (const std::string& name : CZelViewerXCtrl::GetSettableNames())
            t.push_back(name.c_str());
        return t;
    }();
    if (count)
        *count = texts.size();
    return texts.data();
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
