#include "output/ColorNames.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/HexDigits.h"
#include "supporter/StringSplit.h"

namespace {

struct NamedColor {
    const char* name;
    int r, g, b;
};

constexpr NamedColor kColors[] = {
    {"white", 255, 255, 255},      {"black", 0, 0, 0},
    {"orange", 255, 200, 0},       {"magenta", 255, 0, 255},
    {"lightgray", 211, 211, 211},  {"darkgray", 64, 64, 64},
    {"silver", 192, 192, 192},     {"gray", 80, 80, 80},
    {"maroon", 80, 0, 0},          {"red", 255, 0, 0},
    {"purple", 80, 0, 80},         {"fuchsia", 255, 0, 255},
    {"pink", 255, 192, 203},       {"green", 0, 80, 0},
    {"lime", 0, 255, 0},           {"olive", 80, 80, 0},
    {"yellow", 255, 255, 0},       {"navy", 0, 0, 80},
    {"blue", 0, 0, 255},           {"teal", 0, 80, 80},
    {"aqua", 0, 255, 255},         {"ivory", 255, 255, 240},
    {"cyan", 0, 255, 255},         {"gold", 255, 215, 0},
    {"darkslategray", 47, 79, 79}, {"lightslategray", 77, 88, 99},
    {"darkblue", 0, 0, 139},       {"mediumblue", 0, 0, 205},
    {"lightblue", 173, 216, 230},  {"darkcyan", 0, 139, 139},
    {"darkgreen", 0, 64, 0},       {"lightyellow", 255, 255, 224},
    {"darkorange", 255, 140, 0},   {"darkred", 139, 0, 0},
    {"brown", 165, 42, 42},        {"lightpink", 255, 182, 193},
    {"chocolate", 210, 105, 30},   {"tan", 210, 180, 140},
    {"violet", 238, 130, 238},     {"tomato", 255, 99, 71},
};

// The component table (three decimal texts per row) and the map from a name
// to the position of its first component.
struct ColorTable {
    std::vector<CString> components;
    std::map<CString, int> names;
};

ColorTable& Table() {
    static ColorTable table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const NamedColor& c : kColors) {
            table.names[CString(c.name)] = static_cast<int>(table.components.size());
            for (int v : {c.r, c.g, c.b})
                table.components.push_back(FormatString(CString("%d"), v));
        }
    });
    return table;
}

} // namespace

void BuildColorNameTable() {
    Table();
}

int GetColorNameCount() {
    return static_cast<int>(Table().names.size());
}

bool LookupColorName(const CString& name, CString& red, CString& green, CString& blue) {
    CString key = name;
    key.MakeLower();
    const ColorTable& t = Table();
    auto it = t.names.find(key);
    if (it == t.names.end())
        return false;
    size_t k = static_cast<size_t>(it->second);
    red = t.components[k];
    green = t.components[k + 1];
    blue = t.components[k + 2];
    return true;
}

bool ColorFromName(const CString& text, CString& red, CString& green, CString& blue) {
    CString lower = text;
    lower.MakeLower();
    int hash = lower.Find(u'#');
    if (hash < 0) {
        if (LookupColorName(lower, red, green, blue))
            return true;
        if (lower.Find(u',') < 0)
            return false;
        StringSplit parts(text, CString(","), false);
        if (parts.GetCount() != 3)
            return false;
        CString p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = parts.GetToken(i);
            p[i].Trim();
        }
        red = p[0];
        green = p[1];
        blue = p[2];
        return true;
    }
    CString hex = lower.Mid(hash + 1);
    hex.Trim();
    if (hex.GetLength() != 6)
        return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        int hi = platform::HexDigitValue(hex.GetAt(2 * i)),
            lo = platform::HexDigitValue(hex.GetAt(2 * i + 1));
        if (hi < 0 || lo < 0)
            return false;
        v[i] = hi * 16 + lo;
    }
    red = FormatString(CString("%d"), v[0]);
    green = FormatString(CString("%d"), v[1]);
    blue = FormatString(CString("%d"), v[2]);
    return true;
}
