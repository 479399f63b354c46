#pragma once
// Late-bound calls by name: the interface a host drives the control through,
// the table that describes its members, and the event connection a host
// subscribes to. Arguments travel in declaration order (first parameter
// first), and a property put carries the new value as its only argument.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/Variant.h"

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_REFRESH = -550;
constexpr DISPID DISPID_ABOUTBOX = -552;

using DISPFLAGS = uint16_t;
enum : DISPFLAGS {
    DISPATCH_METHOD = 0x1,
    DISPATCH_PROPERTYGET = 0x2,
    DISPATCH_PROPERTYPUT = 0x4,
};

struct DISPPARAMS {
    std::vector<Variant> args;
};

// The declared type of a member or parameter, as the type library names it.
enum class DispType : uint8_t { Void, I2, I4, R8, Bstr, Bool, Unknown, PictureDisp };

enum class DispKind : uint8_t { Property, Method };

struct DispParam {
    CString name;
    DispType type = DispType::Bstr;
};

struct DispEntry {
    DISPID id = DISPID_UNKNOWN;
    CString name;
    DispKind kind = DispKind::Method;
    DispType type = DispType::Void; // property type or method result
    std::vector<DispParam> params;
    // The spelling the type library gives; empty when the type library does
    // not list the member (it is then found only by a lookup with locale 0).
    CString typeLibName;
};

namespace platform {

// The variant type an argument of this declared type is converted to.
VARTYPE VarTypeOf(DispType type);
// "void", "I2", "I4", "R8", "BSTR", "BOOL", "IUnknown", "IPictureDisp".
const char* DispTypeName(DispType type);

} // namespace platform

class DispatchTable {
public:
    void Add(DispEntry entry);
    const std::vector<DispEntry>& Entries() const { return m_entries; }

    const DispEntry* FindById(DISPID id) const;
    // Case-insensitive. With `typeLibraryOnly` the members the type library
    // does not list are not found.
    const DispEntry* FindByName(const CString& name, bool typeLibraryOnly = false) const;

    // Names to identifiers as a dispatch interface answers them: the first
    // name is the member, further names its parameters (their index). A
    // lookup with locale 0 uses this table, any other locale the type library.
    HRESULT GetIDsOfNames(const CString* names, unsigned count, LCID lcid, DISPID* ids) const;

    // Checks a call against the entry and converts every argument to its
    // declared type. Text parameters take an empty or null argument as empty
    // text. On a conversion failure `argError` gets the argument's index.
    static HRESULT NormalizeArguments(const DispEntry& entry, DISPFLAGS flags, const DISPPARAMS& params,
                                      std::vector<Variant>& args, unsigned* argError);

private:
    std::vector<DispEntry> m_entries;
};

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetIDsOfNames(const CString* names, unsigned count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, LCID lcid, DISPFLAGS flags, DISPPARAMS& params, Variant* result,
                           unsigned* argError) = 0;
    // The description of the members; `lcid` 0 gives the dispatch table,
    // any other the type library view.
    virtual HRESULT GetTypeInfo(LCID lcid, const DispatchTable** table) = 0;

protected:
    ~IDispatch() = default;
};

// The event source of an object. Sinks are dispatch objects whose Invoke is
// called with the event's identifier and arguments.
class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    // The members of the event interface.
    virtual HRESULT GetEventTable(const DispatchTable** table) = 0;

protected:
    ~IConnectionPoint() = default;
};

namespace platform {

// The connected sinks of one event interface. Thread-safe; firing calls
// every sink in the order of connection, and a failing sink stops neither
// the others nor the caller.
class EventSinkList {
public:
    HRESULT Advise(IUnknown* sink, DWORD* cookie);
    HRESULT Unadvise(DWORD cookie);
    void UnadviseAll();
    int Count() const;
    void Fire(DISPID id, std::vector<Variant> args);

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<DWORD, ComPtr<IDispatch>>> m_sinks;
    DWORD m_nextCookie = 1;
};

} // namespace platform
