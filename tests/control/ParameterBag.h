#pragma once
// A host's parameter bag for the control's tests: names and values, as an
// object element of a page writes them.

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "control/ZelViewerXApi.h"

namespace zeltest {

class ParameterBag : public IPropertyBag {
public:
    ParameterBag() = default;
    // Texts by name.
    ParameterBag(std::initializer_list<std::pair<const char*, const char*>> texts) {
        for (auto& [k, v] : texts)
            values[k] = Variant(CString(v));
    }
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Read(const CString& name, Variant* value) override {
        auto it = values.find(name.ToUtf8());
        if (it == values.end())
            return E_INVALIDARG;
        *value = it->second;
        return S_OK;
    }
    HRESULT Write(const CString& name, const Variant& value) override {
        values[name.ToUtf8()] = value;
        return S_OK;
    }
    bool Has(const char* name) const { return values.count(name) != 0; }

    std::map<std::string, Variant> values;
};

} // namespace zeltest
