#include "platform/Dispatch.h"

namespace platform {

VARTYPE VarTypeOf(DispType type) {
    switch (type) {
    case DispType::Void:
        return VT_EMPTY;
    case DispType::I2:
        return VT_I2;
    case DispType::I4:
        return VT_I4;
    case DispType::R8:
        return VT_R8;
    case DispType::Bstr:
        return VT_BSTR;
    case DispType::Bool:
        return VT_BOOL;
    case DispType::Unknown:
        return VT_UNKNOWN;
    case DispType::PictureDisp:
        return VT_DISPATCH;
    }
    return VT_EMPTY;
}

const char* DispTypeName(DispType type) {
    switch (type) {
    case DispType::Void:
        return "void";
    case DispType::I2:
        return "I2";
    case DispType::I4:
        return "I4";
    case DispType::R8:
        return "R8";
    case DispType::Bstr:
        return "BSTR";
    case DispType::Bool:
        return "BOOL";
    case DispType::Unknown:
        return "IUnknown";
    case DispType::PictureDisp:
        return "IPictureDisp";
    }
    return "?";
}

} // namespace platform

void DispatchTable::Add(DispEntry entry) {
    m_entries.push_back(std::move(entry));
}

const DispEntry* DispatchTable::FindById(DISPID id) const {
    for (const auto& e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

const DispEntry* DispatchTable::FindByName(const CString& name, bool typeLibraryOnly) const {
    for (const auto& e : m_entries) {
        if (typeLibraryOnly && e.typeLibName.IsEmpty())
            continue;
        if (e.name.CompareNoCase(name) == 0 ||
            (!e.typeLibName.IsEmpty() && e.typeLibName.CompareNoCase(name) == 0))
            return &e;
    }
    return nullptr;
}

HRESULT DispatchTable::GetIDsOfNames(const CString* names, unsigned count, LCID lcid, DISPID* ids) const {
    if (count == 0)
        return S_OK;
    if (!names || !ids)
        return E_POINTER;
    const DispEntry* entry = FindByName(names[0], lcid != 0);
    ids[0] = entry ? entry->id : DISPID_UNKNOWN;
    HRESULT hr = entry ? S_OK : DISP_E_UNKNOWNNAME;
    for (unsigned i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (entry) {
            for (size_t p = 0; p < entry->params.size(); ++p)
                if (entry->params[p].name.CompareNoCase(names[i]) == 0)
                    ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchTable::NormalizeArguments(const DispEntry& entry, DISPFLAGS flags, const DISPPARAMS& params,
                                          std::vector<Variant>& args, unsigned* argError) {
    args.clear();
    std::vector<DispParam> expected;
    if (entry.kind == DispKind::Property) {
        if (flags & DISPATCH_PROPERTYPUT) {
            expected.push_back({CString("value"), entry.type});
        } else if (!(flags & DISPATCH_PROPERTYGET)) {
            return DISP_E_MEMBERNOTFOUND;
        }
    } else {
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
            return DISP_E_MEMBERNOTFOUND;
        expected = entry.params;
    }
    if (params.args.size() != expected.size())
        return DISP_E_BADPARAMCOUNT;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Variant& in = params.args[i];
        if (in.Type() == VT_ERROR && in.Scode() == DISP_E_PARAMNOTFOUND) {
            if (argError)
                *argError = static_cast<unsigned>(i);
            return DISP_E_PARAMNOTFOUND;
        }
        VARTYPE vt = platform::VarTypeOf(expected[i].type);
        Variant out;
        HRESULT hr;
        if (vt == VT_BSTR && (in.IsEmpty() || in.IsNull())) {
            out = Variant(CString());
            hr = S_OK;
        } else {
            hr = in.ChangeType(vt, out);
        }
        if (FAILED(hr)) {
            if (argError)
                *argError = static_cast<unsigned>(i);
            return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        }
        args.push_back(std::move(out));
    }
    return S_OK;
}

namespace platform {

HRESULT EventSinkList::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    void* p = nullptr;
    if (FAILED(sink->QueryInterface(IID_IDispatch, &p)) || !p)
        return CONNECT_E_CANNOTCONNECT;
    auto disp = ComPtr<IDispatch>::Attach(static_cast<IDispatch*>(p));
    std::lock_guard<std::mutex> lock(m_mutex);
    *cookie = m_nextCookie++;
    m_sinks.emplace_back(*cookie, std::move(disp));
    return S_OK;
}

HRESULT EventSinkList::Unadvise(DWORD cookie) {
    ComPtr<IDispatch> released; // released outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->first == cookie) {
            released = std::move(it->second);
            m_sinks.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void EventSinkList::UnadviseAll() {
    std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sinks.swap(m_sinks);
    }
}

int EventSinkList::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_sinks.size());
}

void EventSinkList::Fire(DISPID id, std::vector<Variant> args) {
    std::vector<ComPtr<IDispatch>> sinks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& s : m_sinks)
            sinks.push_back(s.second);
    }
    // A sink may unadvise itself or throw; neither reaches the caller.
    for (auto& sink : sinks) {
        DISPPARAMS params{args};
        try {
            sink->Invoke(id, 0, DISPATCH_METHOD, params, nullptr, nullptr);
        } catch (...) {
        }
    }
}

} // namespace platform
