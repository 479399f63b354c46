#pragma once
// What a host sees of the control library: the identities, the interfaces
// besides the dispatch interface, and the entry points the library exports.
// A host loads the library with dlopen, gets the class object through
// DllGetClassObject, creates the control and then drives it only through
// these interfaces.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Notifier.h"

class QWidget;

// Identities of the module.
inline constexpr CLSID CLSID_ZelViewerX = platform::MakeGuid("{90BC401C-CCA2-4634-BCEF-7FEACF4416D8}");
inline constexpr IID IID_DZelViewerX = platform::MakeGuid("{45989A97-4820-4542-A7C2-036B12256C66}");
inline constexpr IID IID_DZelViewerXEvents = platform::MakeGuid("{4C8C3E5F-125C-479E-B7E1-200CE08A8B6F}");
inline constexpr GUID LIBID_ZELVIEWERXLib4 = platform::MakeGuid("{C57F362E-DB04-4DD8-B210-469ACF55151C}");
inline constexpr CLSID CLSID_ZelViewerXPropPage =
    platform::MakeGuid("{A33F091B-23A1-434A-A535-86B85CD760D9}");
inline constexpr CLSID CLSID_AdvancePropPage = platform::MakeGuid("{160D700C-834D-41EC-A3FD-427E3FB5FC37}");
// The interface through which a host activates the control and closes it.
inline constexpr IID IID_IOleObject = platform::MakeGuid("{00000112-0000-0000-C000-000000000046}");

constexpr const char* kZelViewerXProgID = "ZELVIEWERX4.ZelViewerX4Ctrl.1";

constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
// A design-time host's request for the control's property pages.
constexpr LONG OLEIVERB_PROPERTIES = -7;

// The aspect of the control's extent: its content.
constexpr DWORD DVASPECT_CONTENT = 1;

// A size in HIMETRIC units (hundredths of a millimetre).
struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};

constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;

// Activation: the verbs that show the control create its window; Close
// destroys it (running jobs are stopped first). A host embeds the window
// (GetWindow) and sizes it through the extent, in HIMETRIC units of the
// screen; Update repaints it.
class IOleObject : public IUnknown {
public:
    virtual HRESULT DoVerb(LONG verb) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    virtual HRESULT GetMiscStatus(DWORD* status) = 0;
    virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
    virtual HRESULT SetExtent(DWORD drawAspect, const SIZEL* size) = 0;
    virtual HRESULT GetExtent(DWORD drawAspect, SIZEL* size) = 0;
    virtual HRESULT Update() = 0;
    // The control's window, E_FAIL while it has none (also in a host without
    // a widget application). The control keeps owning it: a host that
    // re-parents it gives it back before Close.
    virtual HRESULT GetWindow(QWidget** window) = 0;

protected:
    ~IOleObject() = default;
};

// The host's parameter bag: named values, read as text.
class IPropertyBag : public IUnknown {
public:
    // S_OK with the value, E_INVALIDARG when the bag has no such name.
    virtual HRESULT Read(const CString& name, Variant* value) = 0;
    virtual HRESULT Write(const CString& name, const Variant& value) = 0;

protected:
    ~IPropertyBag() = default;
};

class IPersistPropertyBag : public IUnknown {
public:
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag) = 0;
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) = 0;

protected:
    ~IPersistPropertyBag() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The host's own script, standing in for the script of a hosting web page:
// the control calls its functions by name. The names it calls are
// "zelPrintFunc" (printing), "finishLoad" (the window is ready), "getArg"
// (the argument text of a run) and the functions that item scripts of a
// report name in their call texts; only names made of letters, digits, '_'
// and '$', in parts joined by '.', ever reach the host. Calls come from the
// thread that drives the control (the argument text also from a run's job
// thread), one at a time per control.
inline constexpr IID IID_IHostScript = platform::MakeGuid("{B27C7B07-E3E2-4851-B519-9AAA7D1F391A}");
class IHostScript : public IUnknown {
public:
    // Calls the function with the arguments in the order written. S_OK with
    // its result in `result` (VT_EMPTY for none); DISP_E_UNKNOWNNAME for a
    // name the host has no function of; any other failure for a call that
    // failed.
    virtual HRESULT CallFunction(const CString& name, const std::vector<Variant>& args, Variant* result) = 0;

protected:
    ~IHostScript() = default;
};

// Answered by the control: the host hands over its script, which the control
// keeps (with a reference) until another one or null is set.
inline constexpr IID IID_IHostScriptSite = platform::MakeGuid("{6C62B629-45A9-44F5-9AC8-75E1C07C0D7A}");
class IHostScriptSite : public IUnknown {
public:
    virtual HRESULT SetHostScript(IHostScript* script) = 0;

protected:
    ~IHostScriptSite() = default;
};

// The data-set interface of a host application's object, which the object
// answers for IID_HostDataSetInterface (SetDatasetFromApp). Every call answers
// a status, negative for a failure of the host; a load reads it as
// IHostDataset (db/HostDataset.h, which declares HostValue) says.
struct HostValue;
class IHostAppDataset : public IUnknown {
public:
    virtual int32_t MoveToRow(int32_t row) = 0;
    virtual int32_t GetValue(int32_t row, const CString& column, HostValue& value) = 0;
    virtual int32_t Close() = 0;

protected:
    ~IHostAppDataset() = default;
};

// Entry points of the library, looked up by name with dlsym.
extern "C" {
using PFN_DllGetClassObject = HRESULT (*)(const CLSID* clsid, const IID* iid, void** object);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
// The names a host may set on a control, properties and page parameters
// first, then the runtime settings; `count` receives how many. The texts
// live as long as the library is loaded.
using PFN_ZelViewerX_GetSettableNames = const char* const* (*)(size_t* count);
// Those of the names whose value is a flag: a property of type Bool, or a
// runtime setting that reads its text as one ("true" in any case is on,
// every other text off).
using PFN_ZelViewerX_GetFlagNames = const char* const* (*)(size_t* count);
}
