#pragma once
// The control's 57 dispatch properties as one table. A row gives everything
// the control knows of a property: its dispatch identity and type, the member
// that holds its value, the run value it feeds, its page parameter with the
// default, whether a runtime setting of the same name writes the run value,
// and what a change does. The dispatch interface, the page parameters and
// the runtime settings all read their properties from this table, so a
// property is spelled once.

#include <array>
#include <cstdint>
#include <variant>

#include "control/ControlValues.h"
#include "platform/Dispatch.h"

class CPropExchange;
class CZelViewerXCtrl;

// The conversions of one value type, kept together so that the table's type
// tag is looked at in one place: the dispatch type says how a value reads
// from and writes to a Variant, a setting's text and the page parameters.
template <class T, DispType Kind> struct PropertyValueKind {
    using Type = T;
    static constexpr DispType kDispType = Kind;
    static Variant ToVariant(const T& v);
    static T FromVariant(const Variant& v);
    static T FromSetting(const CString& text);
    static CString ToSetting(const T& v);
    // A text read without its default leaves the member as it was.
    static void Exchange(CPropExchange& px, const char* key, T& member, const T& defaultValue,
                         bool withDefault);
};

using TextValue = PropertyValueKind<CString, DispType::Bstr>;
using FlagValue = PropertyValueKind<BOOL, DispType::Bool>;
using IntValue = PropertyValueKind<int, DispType::I4>;
using RealValue = PropertyValueKind<double, DispType::R8>;
extern template struct PropertyValueKind<CString, DispType::Bstr>;
extern template struct PropertyValueKind<BOOL, DispType::Bool>;
extern template struct PropertyValueKind<int, DispType::I4>;
extern template struct PropertyValueKind<double, DispType::R8>;

// Where a property of one value type lives: its member among the property
// values, its default (what a page without the parameter, or a reset,
// gives), and the run value it feeds (none for a property that only stores).
template <class Value> struct PropertySlot {
    using ValueType = Value;
    using T = typename Value::Type;
    T ZelPropertyValues::*value;
    T defaultValue;
    T ZelRunValues::*run = nullptr;
};

using PropertySlotVariant = std::variant<PropertySlot<TextValue>, PropertySlot<FlagValue>,
                                         PropertySlot<IntValue>, PropertySlot<RealValue>>;

// What else a property takes part in besides the dispatch interface.
enum PropertyFlags : uint8_t {
    kPageParam = 0x0,          // a page parameter of its name, reset to the default
    kPageParamNoDefault = 0x1, // a page parameter that a missing key leaves as it was
    kNoPageParam = 0x2,        // not a page parameter
    kRuntimeSetting = 0x4,     // SetVariable of its name writes the run value
};

struct ControlProperty {
    DISPID id;
    const char* name; // dispatch name and page-parameter key
    PropertySlotVariant slot;
    // Called after a put; null: the run value takes the new value (after
    // the running jobs are waited for) and the control is marked modified.
    void (CZelViewerXCtrl::*onChanged)() = nullptr;
    uint8_t flags = kPageParam;
    // The type library's spelling where it differs from the dispatch name.
    const char* typeLibName = nullptr;

    bool HasFlag(PropertyFlags flag) const { return (flags & flag) != 0; }
    DispType GetDispType() const {
        return std::visit([](const auto& s) { return std::decay_t<decltype(s)>::ValueType::kDispType; },
                          slot);
    }
};

constexpr size_t kControlPropertyCount = 57;
using ControlPropertyTable = std::array<ControlProperty, kControlPropertyCount>;

// The control's dispatch properties, in dispatch order (their rows name the
// control's members: ZelViewerXPropertyRows.cpp).
const ControlPropertyTable& GetControlPropertyTable();
