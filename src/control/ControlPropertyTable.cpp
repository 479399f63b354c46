// The conversions of the value types of the control's dispatch properties
// (the rows themselves are the control's: ZelViewerXPropertyRows.cpp).

#include "control/ControlPropertyTable.h"

#include "control/PropExchange.h"
#include "supporter/ValueConvert.h"

template <class T, DispType Kind> Variant PropertyValueKind<T, Kind>::ToVariant(const T& v) {
    if constexpr (Kind == DispType::Bool)
        return Variant::Bool(v != 0);
    else if constexpr (Kind == DispType::I4)
        return Variant(static_cast<int32_t>(v));
    else
        return Variant(v);
}

template <class T, DispType Kind> T PropertyValueKind<T, Kind>::FromVariant(const Variant& v) {
    if constexpr (Kind == DispType::Bstr)
        return v.Text();
    else if constexpr (Kind == DispType::Bool)
        return v.Bool() ? TRUE : FALSE;
    else if constexpr (Kind == DispType::I4)
        return v.I4();
    else
        return v.R8();
}

template <class T, DispType Kind> T PropertyValueKind<T, Kind>::FromSetting(const CString& text) {
    if constexpr (Kind == DispType::Bstr)
        return text;
    else if constexpr (Kind == DispType::Bool)
        return StringToBool(text) ? TRUE : FALSE;
    else if constexpr (Kind == DispType::I4)
        return StringToInt(text);
    else
        return StringToDouble(text);
}

template <class T, DispType Kind> CString PropertyValueKind<T, Kind>::ToSetting(const T& v) {
    if constexpr (Kind == DispType::Bstr)
        return v;
    else if constexpr (Kind == DispType::Bool)
        return BoolToString(v != 0);
    else if constexpr (Kind == DispType::I4)
        return IntToString(v);
    else
        return DoubleToString(v);
}

template <class T, DispType Kind>
void PropertyValueKind<T, Kind>::Exchange(CPropExchange& px, const char* key, T& member,
                                          const T& defaultValue, bool withDefault) {
    if constexpr (Kind == DispType::Bstr) {
        if (withDefault)
            px.Text(key, member, defaultValue);
        else
            px.TextNoDefault(key, member);
    } else if constexpr (Kind == DispType::Bool) {
        px.Bool(key, member, defaultValue);
    } else if constexpr (Kind == DispType::I4) {
        px.Int(key, member, defaultValue);
    } else {
        px.Double(key, member, defaultValue);
    }
}

template struct PropertyValueKind<CString, DispType::Bstr>;
template struct PropertyValueKind<BOOL, DispType::Bool>;
template struct PropertyValueKind<int, DispType::I4>;
template struct PropertyValueKind<double, DispType::R8>;
