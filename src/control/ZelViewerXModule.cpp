#include "control/ZelViewerXModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "control/ControlViewerService.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ClassRegistry.h"
#include "platform/Folders.h"

namespace {

std::atomic<long> g_lockCount{0};

namespace fs = std::filesystem;

std::string ModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) && info.dli_fname)
        return info.dli_fname;
    return std::string();
}

fs::path RegistrationRoot() {
    return fs::path(platform::GetRegistrationFolder().ToUtf8());
}

bool WriteFileAtomically(const fs::path& path, const std::string& content) {
    return platform::WriteRegistryEntry(path.string(), content);
}

bool RemoveEntry(const fs::path& path) {
    return platform::RemoveRegistryEntry(path.string());
}

fs::path TypeLibPath() {
    return RegistrationRoot() / "typelib" /
           (platform::GuidToString(LIBID_ZELVIEWERXLib4).ToUtf8() + ".typelib");
}
fs::path ClassPath(const CLSID& clsid) {
    return RegistrationRoot() / "classes" / (platform::GuidToString(clsid).ToUtf8() + ".conf");
}
fs::path ProgIdPath() {
    return RegistrationRoot() / "progids" / kZelViewerXProgID;
}

std::string DescribeTable(const DispatchTable& table, bool events) {
    std::string out;
    for (const auto& e : table.Entries()) {
        if (e.typeLibName.IsEmpty())
            continue; // in the dispatch table only
        out += events ? "event " : (e.kind == DispKind::Property ? "property " : "method ");
        out += std::to_string(e.id) + " " + e.typeLibName.ToUtf8() + " " + platform::DispTypeName(e.type);
        for (const auto& p : e.params)
            out += std::string(" ") + platform::DispTypeName(p.type) + ":" + p.name.ToUtf8();
        out += "\n";
    }
    return out;
}

bool RegisterTypeLib() {
    std::string text;
    text += "[typelib]\n";
    text += "name=ZELVIEWERXLib4\n";
    text += "id=" + platform::GuidToString(LIBID_ZELVIEWERXLib4).ToUtf8() + "\n";
    text += "version=1.0\nlocale=1033\n";
    text += "help=ZelViewerX 4.0 ActiveX Control module\n";
    text += "module=" + ModulePath() + "\n";
    text += "[coclass ZelViewerX " + platform::GuidToString(CLSID_ZelViewerX).ToUtf8() + "]\n";
    text += "help=ZelViewerX Control\nflags=creatable,control\n";
    text += "[dispinterface _DZelViewerX " + platform::GuidToString(IID_DZelViewerX).ToUtf8() + "]\n";
    text += DescribeTable(CZelViewerXCtrl::GetDispatchTable(), false);
    text +=
        "[dispinterface _DZelViewerXEvents " + platform::GuidToString(IID_DZelViewerXEvents).ToUtf8() + "]\n";
    text += DescribeTable(CZelViewerXCtrl::GetEventTable(), true);
    return WriteFileAtomically(TypeLibPath(), text);
}

bool RegisterPropertyPage(const CLSID& clsid, const char* name, BOOL registering) {
    if (!registering)
        return RemoveEntry(ClassPath(clsid));
    std::string text = "[class]\nclsid=" + platform::GuidToString(clsid).ToUtf8() + "\nname=" + name +
                       "\nmodule=" + ModulePath() + "\nthreading=apartment\n";
    return WriteFileAtomically(ClassPath(clsid), text);
}

} // namespace

long ModuleObjectCount() {
    return LiveControlCount();
}

CZelViewerXCtrlFactory& CZelViewerXCtrlFactory::Instance() {
    static CZelViewerXCtrlFactory factory;
    return factory;
}

HRESULT CZelViewerXCtrlFactory::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory)
        return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

// The class object lives as long as the module; its count only keeps the
// module loaded while a host holds it.
ULONG CZelViewerXCtrlFactory::AddRef() {
    return static_cast<ULONG>(++g_lockCount);
}
ULONG CZelViewerXCtrlFactory::Release() {
    return static_cast<ULONG>(--g_lockCount);
}

HRESULT CZelViewerXCtrlFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return CreateControl(GetControlLibraryServices(), iid, object);
}

HRESULT CZelViewerXCtrlFactory::CreateControl(const EngineServices& services, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CZelViewerXCtrl* ctrl = nullptr;
    try {
        ctrl = new CZelViewerXCtrl(services);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = ctrl->QueryInterface(iid, object);
    ctrl->Release(); // the caller's reference (if any) keeps it
    return hr;
}

HRESULT CZelViewerXCtrlFactory::LockServer(BOOL lock) {
    if (lock)
        ++g_lockCount;
    else
        --g_lockCount;
    return S_OK;
}

long CZelViewerXCtrlFactory::LockCount() const {
    return g_lockCount.load();
}

BOOL CZelViewerXCtrlFactory::UpdateRegistry(BOOL registering) {
    if (!registering) {
        bool a = RemoveEntry(ClassPath(CLSID_ZelViewerX));
        bool b = RemoveEntry(ProgIdPath());
        return a && b;
    }
    std::string clsid = platform::GuidToString(CLSID_ZelViewerX).ToUtf8();
    char misc[16];
    std::snprintf(misc, sizeof misc, "0x%X", static_cast<unsigned>(kZelViewerXMiscStatus));
    std::string text = "[class]\nclsid=" + clsid + "\nprogid=" + kZelViewerXProgID +
                       "\nname=" + kZelViewerXUserTypeName + "\nmodule=" + ModulePath() +
                       "\nthreading=apartment\ninsertable=0\ncontrol=1\ntoolboxbitmap=1\nmiscstatus=" + misc +
                       "\ntypelib=" + platform::GuidToString(LIBID_ZELVIEWERXLib4).ToUtf8() +
                       "\nversion=1.0\n";
    return WriteFileAtomically(ClassPath(CLSID_ZelViewerX), text) &&
           WriteFileAtomically(ProgIdPath(), clsid + "\n");
}

CString GetRegistrationFolder() {
    return platform::GetRegistrationFolder();
}

HRESULT ZelViewerXGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_ZelViewerX)
        return CLASS_E_CLASSNOTAVAILABLE;
    return CZelViewerXCtrlFactory::Instance().QueryInterface(iid, object);
}

HRESULT ZelViewerXCanUnloadNow() {
    return (ModuleObjectCount() == 0 && CZelViewerXCtrlFactory::Instance().LockCount() == 0) ? S_OK : S_FALSE;
}

HRESULT ZelViewerXRegisterServer() {
    try {
        if (!RegisterTypeLib())
            return SELFREG_E_TYPELIB;
        bool ok = CZelViewerXCtrlFactory::Instance().UpdateRegistry(TRUE) != FALSE;
        ok = RegisterPropertyPage(CLSID_ZelViewerXPropPage, "CZelViewerXPropPage", TRUE) && ok;
        ok = RegisterPropertyPage(CLSID_AdvancePropPage, "CAdvancePropPage", TRUE) && ok;
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

HRESULT ZelViewerXUnregisterServer() {
    try {
        if (!RemoveEntry(TypeLibPath()))
            return SELFREG_E_TYPELIB;
        bool ok = CZelViewerXCtrlFactory::Instance().UpdateRegistry(FALSE) != FALSE;
        ok = RegisterPropertyPage(CLSID_ZelViewerXPropPage, "CZelViewerXPropPage", FALSE) && ok;
        ok = RegisterPropertyPage(CLSID_AdvancePropPage, "CAdvancePropPage", FALSE) && ok;
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

CZelViewerXApp& CZelViewerXApp::Instance() {
    static CZelViewerXApp app;
    return app;
}

BOOL CZelViewerXApp::InitInstance() {
    return TRUE;
}

int CZelViewerXApp::ExitInstance() {
    for (auto& step : m_exitSteps) {
        try {
            step();
        } catch (...) {
        }
    }
    m_exitSteps.clear();
    return 0;
}

void CZelViewerXApp::AddExitStep(std::function<void()> step) {
    m_exitSteps.push_back(std::move(step));
}
