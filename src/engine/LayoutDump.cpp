#include "engine/LayoutDump.h"

namespace {

std::string Quoted(const CString& text) {
    std::string out = "\"";
    for (char c : text.ToUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::string LayoutDump::Line(const PlacedItem& item) {
    return std::to_string(item.page) + " " + item.band.ToUtf8() + " " + item.kind.ToUtf8() + " " +
           item.id.ToUtf8() + " " + std::to_string(item.x) + " " + std::to_string(item.y) + " " +
           std::to_string(item.width) + " " + std::to_string(item.height) + " " + Quoted(item.text) +
           (item.line >= 0 ? " @" + std::to_string(item.line) + "," + std::to_string(item.column)
                           : std::string());
}

std::string LayoutDump::Text() const {
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    return text;
}
