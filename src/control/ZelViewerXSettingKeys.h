#pragma once
// The keys of SetVariable and GetVariable, and the page parameters of those
// that carry a page default. A key acts on the control as a whole: many
// settings start work of its other parts; the keys reach it as the target
// of the settings (ControlSettingTarget.h), which the control is.

#include <string>
#include <vector>

#include "platform/Collections.h"

class CPropExchange;
class IControlSettingTarget;
// A key of the runtime settings (ZelViewerXSettingKeys.cpp).
struct ControlSettingKey;

class ZelViewerXSettingKeys {
public:
    static const std::vector<ControlSettingKey>& Keys();
    // The key of the name (any letter case) that can set or get; null for none.
    static const ControlSettingKey* FindKey(const CString& name, bool forSet);
    // The keys with a setter, in table order.
    static std::vector<std::string> SettableKeyNames();
    // The keys with a setter that reads its value as a flag, in table order.
    static std::vector<std::string> FlagKeyNames();
    // An unknown key is ignored.
    static void SetKey(IControlSettingTarget& control, const CString& key, const CString& value);
    // "NULL" for an unknown key.
    static CString GetKey(IControlSettingTarget& control, const CString& key);
    // The page parameters of the settings whose keys carry a page default.
    static void ExchangeKeys(IControlSettingTarget& control, CPropExchange& px);

private:
    static std::vector<ControlSettingKey> BuildKeys();
};

// The viewer's border style code of a "Viewer.Border.Style" value: "none" 0,
// "static" 2, anything else (bevel) 1.
int ViewerBorderStyleCode(const CString& value);
