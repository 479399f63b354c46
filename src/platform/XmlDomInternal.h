#pragma once
// What the files of the XML layer share: the tree behind a document, the
// parser's options, the small node helpers, and the text and serialisation
// steps the node and document classes call. Only the XML layer includes this
// header; it is the one place outside those files that sees pugixml.

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/XmlDom.h"

namespace platform {

// The parsed tree. Besides the document's own nodes it holds one hidden element
// at the top level, the orphanage, where nodes live while they are detached
// (created and not yet inserted, or removed): handles to them must stay valid,
// and a tree node cannot exist outside a tree. White space that the load drops
// is marked by processing instructions without a name, which no parsed
// document can contain; both kinds of node are invisible through XmlNode.
struct XmlTree {
    pugi::xml_document doc;
    pugi::xml_node_struct* orphanage = nullptr;

    pugi::xml_node Orphanage() {
        if (!orphanage) {
            pugi::xml_node n = doc.append_child(pugi::node_element);
            if (!n || !n.set_name("orphans"))
                throw ComError(E_OUTOFMEMORY);
            orphanage = n.internal_object();
        }
        return pugi::xml_node(orphanage);
    }
};

struct XmlDocumentState {
    std::shared_ptr<XmlTree> tree = std::make_shared<XmlTree>();
    CString url;
    XmlParseError error;

    bool LoadUtf8(std::string_view utf8, bool offsetsInUtf16);
    void Fail(const CString& reason, int64_t offset) {
        tree = std::make_shared<XmlTree>();
        url.Empty();
        error.reason = reason;
        error.offset = offset;
    }
};

namespace xmldom {

using pugi::xml_node;

constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                   pugi::parse_eol | pugi::parse_pi | pugi::parse_comments |
                                   pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata |
                                   pugi::parse_fragment;

// Larger inputs are refused before they are read: texts count in int.
constexpr uint64_t kMaxInputBytes = 1ull << 30;

inline xml_node Node(void* p) {
    return xml_node(static_cast<pugi::xml_node_struct*>(p));
}

inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool AllSpace(std::string_view s) {
    for (char c : s)
        if (!IsXmlSpace(c))
            return false;
    return true;
}

inline bool IsFlag(xml_node n) {
    return n.type() == pugi::node_pi && n.name()[0] == 0;
}

inline bool IsHidden(const XmlTree& t, xml_node n) {
    return IsFlag(n) || n.internal_object() == t.orphanage;
}

inline bool IsDetached(const XmlTree& t, xml_node n) {
    xml_node p = n.parent();
    return p && p.internal_object() == t.orphanage;
}

inline xml_node VisibleFrom(const XmlTree& t, xml_node n) {
    while (n && IsHidden(t, n))
        n = n.next_sibling();
    return n;
}

inline xml_node VisibleBackFrom(const XmlTree& t, xml_node n) {
    while (n && IsHidden(t, n))
        n = n.previous_sibling();
    return n;
}

inline CString Str(const char* utf8) {
    return CString::FromUtf8(utf8 ? std::string_view(utf8) : std::string_view());
}

// U+0000 cannot be written in XML; a text that carries one loses it rather
// than being cut short at it.
inline std::string Utf8Of(const CString& s) {
    std::string u = s.ToUtf8();
    std::erase(u, '\0');
    return u;
}

inline bool IsNameStart(char16_t c) {
    return c == u':' || c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0xD800 && c <= 0xDBFF);
}

inline bool IsNameChar(char16_t c) {
    return IsNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040) || (c >= 0xDC00 && c <= 0xDFFF);
}

inline bool IsXmlName(const CString& name) {
    std::u16string_view v = name.View();
    if (v.empty() || !IsNameStart(v[0]))
        return false;
    for (char16_t c : v.substr(1))
        if (!IsNameChar(c))
            return false;
    return true;
}

// IsXmlName for a name in UTF-8 that is all ASCII; false for any other.
// Writers check every attribute name they set, so the ASCII classes are
// tested directly rather than through the full ranges.
// What an ASCII character may be in a name: 1 its first character, 2 any
// other. Looked up, since the text writer checks every attribute's name.
inline constexpr std::array<uint8_t, 128> kAsciiNameChars = [] {
    std::array<uint8_t, 128> kinds{};
    for (int c = 'a'; c <= 'z'; ++c)
        kinds[static_cast<size_t>(c)] = kinds[static_cast<size_t>(c - 'a' + 'A')] = 3;
    kinds['_'] = kinds[':'] = 3;
    for (int c = '0'; c <= '9'; ++c)
        kinds[static_cast<size_t>(c)] = 2;
    kinds['-'] = kinds['.'] = 2;
    return kinds;
}();

inline bool IsAsciiXmlName(std::string_view name) {
    const auto kind = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 ? kAsciiNameChars[u] : uint8_t{0};
    };
    if (name.empty() || (kind(name.front()) & 1) == 0)
        return false;
    for (char c : name.substr(1))
        if (kind(c) == 0)
            return false;
    return true;
}

inline void NeedName(const CString& name) {
    if (!IsXmlName(name))
        throw ComError(E_FAIL);
}

// xml:space of the nearest element that says it.
inline bool InPreserveScope(xml_node n) {
    for (xml_node e = n; e; e = e.parent()) {
        if (e.type() != pugi::node_element)
            continue;
        if (pugi::xml_attribute a = e.attribute("xml:space"))
            return std::strcmp(a.value(), "preserve") == 0;
    }
    return false;
}

// Pre-order step to the node after `cur` within `root`, not entering `cur`.
inline xml_node NextSkippingChildren(xml_node cur, xml_node root) {
    while (cur != root && !cur.next_sibling())
        cur = cur.parent();
    if (cur == root)
        return xml_node();
    return cur.next_sibling();
}

// A copy of `source` (of any tree) under `into` (XmlNode.cpp).
xml_node CopyInto(xml_node into, xml_node source, bool deep);

// ---- Text (XmlText.cpp) --------------------------------------------------

std::string DeclarationValue(xml_node decl);

std::string NodeText(const XmlTree& t, xml_node n);

// ---- Serialisation (XmlSerialise.cpp) -----------------------------------

void AppendDeclaration(std::string& out, xml_node decl, const char* encoding);

void WriteDocumentChildren(const XmlTree& t, std::string& out, bool skipDeclaration);

std::string NodeXml(const XmlTree& t, xml_node n);

} // namespace xmldom

} // namespace platform
