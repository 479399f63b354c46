// The entry points of the control library. Everything else in the library
// stays local to it: a host reaches the control only through these.

#include "control/ControlViewerService.h"
#include "control/ZelViewerXModule.h"
#include "engine/EngineLibrary.h"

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

void ZelViewerX_SetMessageSink(IMessageSink* sink) {
    platform::SetMessageSink(sink);
}

void ZelViewerX_SetProgressSink(IProgressSink* sink) {
    platform::SetProgressSink(sink);
}

} // extern "C"

namespace {

// Module start and exit: the library's load and unload. The engine's
// services are registered here, before a host can create a control.
__attribute__((constructor)) void ModuleLoad() {
    SetEngineServices(GetControlLibraryServices());
    CZelViewerXApp::Instance().InitInstance();
}
__attribute__((destructor)) void ModuleUnload() {
    CZelViewerXApp::Instance().ExitInstance();
}

} // namespace
