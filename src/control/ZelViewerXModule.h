#pragma once
// The control module: the class factory, the module's registration, the
// count of live objects that decides whether the module may be unloaded
// and the module's exit. The module makes controls; the controls know
// nothing of it (each counts itself, ZelViewerXCtrl.h).

#include <functional>

#include "control/ZelViewerXApi.h"

struct EngineServices;

constexpr const char* kZelViewerXUserTypeName = "ZelViewerX4.0 Control";

// The objects of the module alive in this process: the controls.
long ModuleObjectCount();

// One class object serves every creation of the control.
class CZelViewerXCtrlFactory final : public IClassFactory {
public:
    static CZelViewerXCtrlFactory& Instance();

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // A control with the engine's services (GetControlLibraryServices).
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;
    // A control made with the services given (a test's doubles), answering
    // the interface as CreateInstance does.
    static HRESULT CreateControl(const EngineServices& services, const IID& iid, void** object);

    // Writes (or removes) the control's class entry and its ProgID.
    BOOL UpdateRegistry(BOOL registering);
    long LockCount() const;
};

// The folder registration writes into: $XDG_CONFIG_HOME/ZelViewer (or
// ~/.config/ZelViewer).
CString GetRegistrationFolder();

HRESULT ZelViewerXGetClassObject(const CLSID& clsid, const IID& iid, void** object);
HRESULT ZelViewerXCanUnloadNow();
// S_OK, SELFREG_E_TYPELIB or SELFREG_E_CLASS, whatever happens inside.
HRESULT ZelViewerXRegisterServer();
HRESULT ZelViewerXUnregisterServer();

// The module object: start and exit of the module.
class CZelViewerXApp {
public:
    static CZelViewerXApp& Instance();
    BOOL InitInstance();
    // Releases the module-wide objects of the other subsystems in the order
    // they registered their release (spreadsheet tables, then PDF caches).
    int ExitInstance();
    void AddExitStep(std::function<void()> step);

private:
    std::vector<std::function<void()>> m_exitSteps;
};
