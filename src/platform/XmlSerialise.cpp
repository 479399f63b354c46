// Writing nodes back as XML text: escaping of text and attribute values,
// CDATA sections, the declaration, and an iterative walk over the subtree.
#include "platform/XmlDomInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/UnicodeText.h"
#include "platform/XmlTextWriter.h"

namespace platform::xmldom {

static void AppendCharRef(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(c));
    out += buf;
}

// The rules of a saved page document, kept apart from the writers' XmlText
// (supporter, above this layer) on purpose: a line feed goes out as a
// carriage return and a line feed, and a control character as a character
// reference rather than being dropped, so that a document read back has the
// text it was saved with. The HML writer (export/HWP/HmlXml.cpp) follows the
// same rules.
static void AppendEscapedText(std::string& out, std::string_view s) {
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\n':
            out += "\r\n";
            break;
        case '\t':
            out += ch;
            break;
        default:
            // A carriage return written as itself would come back as a line
            // feed; other controls are not characters XML can carry raw.
            if (c < 0x20)
                AppendCharRef(out, c);
            else
                out += ch;
        }
    }
}

static void AppendEscapedAttribute(std::string& out, std::string_view s) {
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Tab, line feed and carriage return would be read back as blanks.
            if (c < 0x20)
                AppendCharRef(out, c);
            else
                out += ch;
        }
    }
}

static void AppendCData(std::string& out, std::string_view s) {
    out += "<![CDATA[";
    size_t pos;
    while ((pos = s.find("]]>")) != std::string_view::npos) {
        out.append(s.substr(0, pos + 2));
        out += "]]><![CDATA[";
        s.remove_prefix(pos + 2);
    }
    out.append(s);
    out += "]]>";
}

void AppendDeclaration(std::string& out, xml_node decl, const char* encoding) {
    out += "<?xml";
    bool hasVersion = false;
    for (pugi::xml_attribute a : decl.attributes())
        hasVersion = hasVersion || std::strcmp(a.name(), "version") == 0;
    if (!hasVersion)
        out += " version=\"1.0\"";
    for (pugi::xml_attribute a : decl.attributes()) {
        if (strcasecmp(a.name(), "encoding") == 0)
            continue;
        if (encoding && std::strcmp(a.name(), "standalone") == 0) {
            out += " encoding=\"";
            out += encoding;
            out += '"';
            encoding = nullptr;
        }
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscapedAttribute(out, a.value());
        out += '"';
    }
    if (encoding) {
        out += " encoding=\"";
        out += encoding;
        out += '"';
    }
    out += "?>";
}

// Writes the start of a node, or all of it when it has no children; true when
// an element was opened and its children follow.
static bool WriteOpen(xml_node n, std::string& out) {
    switch (n.type()) {
    case pugi::node_element: {
        out += '<';
        out += n.name();
        for (pugi::xml_attribute a : n.attributes()) {
            out += ' ';
            out += a.name();
            out += "=\"";
            AppendEscapedAttribute(out, a.value());
            out += '"';
        }
        if (n.first_child()) {
            out += '>';
            return true;
        }
        out += "/>";
        return false;
    }
    case pugi::node_pcdata:
        AppendEscapedText(out, n.value());
        return false;
    case pugi::node_cdata:
        AppendCData(out, n.value());
        return false;
    case pugi::node_comment:
        out += "<!--";
        out += n.value();
        out += "-->";
        return false;
    case pugi::node_pi:
        if (IsFlag(n)) {
            out += "\r\n";
            return false;
        }
        out += "<?";
        out += n.name();
        if (*n.value()) {
            out += ' ';
            out += n.value();
        }
        out += "?>";
        return false;
    case pugi::node_declaration:
        AppendDeclaration(out, n, nullptr);
        return false;
    case pugi::node_doctype:
        out += "<!DOCTYPE ";
        out += n.value();
        out += '>';
        return false;
    default:
        return false;
    }
}

static void WriteClose(xml_node n, std::string& out) {
    out += "</";
    out += n.name();
    out += '>';
}

// Iterative, so that a deeply nested document cannot exhaust the stack.
static void WriteSubtree(xml_node root, std::string& out) {
    xml_node cur = root;
    for (;;) {
        if (WriteOpen(cur, out)) {
            cur = cur.first_child();
            continue;
        }
        while (cur != root && !cur.next_sibling()) {
            cur = cur.parent();
            WriteClose(cur, out);
        }
        if (cur == root)
            break;
        cur = cur.next_sibling();
    }
}

void WriteDocumentChildren(const XmlTree& t, std::string& out, bool skipDeclaration) {
    for (xml_node c = VisibleFrom(t, t.doc.first_child()); c; c = VisibleFrom(t, c.next_sibling())) {
        if (skipDeclaration && c.type() == pugi::node_declaration)
            continue;
        WriteSubtree(c, out);
        out += "\r\n";
    }
}

std::string NodeXml(const XmlTree& t, xml_node n) {
    std::string out;
    if (n.type() == pugi::node_document)
        WriteDocumentChildren(t, out, false);
    else
        WriteSubtree(n, out);
    return out;
}

} // namespace platform::xmldom

namespace platform {

using xmldom::AppendEscapedAttribute;
using xmldom::AppendEscapedText;
using xmldom::IsAsciiXmlName;

namespace {

// Text from `from` on, as the DOM holds it (without U+0000) and escaped as
// the serialiser writes it; most values need neither and stay as they are.
// `needs` is a type of its own, so that the scan of every value inlines it.
template <class Needs, class Escape>
void EscapeTail(std::string& out, size_t from, Needs needs, Escape escape) {
    const auto first = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), needs);
    if (first == out.end())
        return;
    const size_t at = static_cast<size_t>(first - out.begin());
    std::string rest = out.substr(at);
    out.resize(at);
    std::erase(rest, '\0');
    escape(out, rest);
}

struct AttributeNeedsEscape {
    bool operator()(char ch) const {
        return ch == '&' || ch == '<' || ch == '"' || static_cast<unsigned char>(ch) < 0x20;
    }
};

struct TextNeedsEscape {
    bool operator()(char ch) const {
        return ch == '&' || ch == '<' || ch == '>' || (static_cast<unsigned char>(ch) < 0x20 && ch != '\t');
    }
};

// The longest ` name="value"` put together on the stack before it is
// appended: about every attribute of a page is shorter.
constexpr size_t kAttributeBuffer = 160;

// Writes ` name="value"` to `to` (room for name, value and 4 characters),
// the value's characters as they are; false, with `to` left part-written,
// at a character that needs an escape or, in UTF-16, is not ASCII.
template <class Char>
bool FillPlainAttribute(char* to, std::string_view name, std::basic_string_view<Char> value) {
    *to++ = ' ';
    std::memcpy(to, name.data(), name.size());
    to += name.size();
    *to++ = '=';
    *to++ = '"';
    for (const Char c : value) {
        const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
        if constexpr (sizeof(Char) > 1)
            if (unit >= 0x80)
                return false;
        if (AttributeNeedsEscape{}(static_cast<char>(unit)))
            return false;
        *to++ = static_cast<char>(unit);
    }
    *to = '"';
    return true;
}

} // namespace

template <class Char>
bool XmlTextWriter::AppendPlainAttribute(std::string_view name, std::basic_string_view<Char> value) {
    const size_t size = name.size() + value.size() + 4;
    const size_t at = m_out.size();
    if (size <= kAttributeBuffer) {
        // One append of the whole: a page sets some hundred thousand.
        char buffer[kAttributeBuffer];
        if (!FillPlainAttribute(buffer, name, value))
            return false;
        m_out.append(buffer, size);
    } else {
        m_out.resize(at + size);
        if (!FillPlainAttribute(m_out.data() + at, name, value)) {
            m_out.resize(at);
            return false;
        }
    }
    m_attributes.emplace_back(at + 1, name.size());
    return true;
}

XmlTextWriter::Open* XmlTextWriter::Reach(Element element) {
    if (m_failed)
        return nullptr;
    if (!m_open.empty() && m_open.back().id == element)
        return &m_open.back();
    auto it = std::find_if(m_open.rbegin(), m_open.rend(), [&](const Open& o) { return o.id == element; });
    if (it == m_open.rend()) {
        m_failed = true;
        return nullptr;
    }
    while (m_open.back().id != element)
        End();
    return &m_open.back();
}

void XmlTextWriter::End() {
    const Open open = m_open.back();
    m_open.pop_back();
    const size_t name = m_names.size() - open.nameLength;
    if (open.startOpen) {
        m_out += "/>";
    } else {
        m_out += "</";
        m_out.append(m_names, name, open.nameLength);
        m_out += '>';
    }
    m_names.resize(name);
    m_attributes.clear();
}

void XmlTextWriter::BeginContent(Open& open) {
    if (!open.startOpen)
        return;
    m_out += '>';
    open.startOpen = false;
    m_attributes.clear();
}

XmlTextWriter::Element XmlTextWriter::AppendElement(Element parent, std::string_view name) {
    if (m_failed)
        return 0;
    if (!IsAsciiXmlName(name)) {
        m_failed = true;
        return 0;
    }
    if (parent == kParent) {
        if (m_parentHasChild) {
            m_failed = true;
            return 0;
        }
        m_parentHasChild = true;
    } else {
        Open* open = Reach(parent);
        if (!open)
            return 0;
        BeginContent(*open);
    }
    m_out += '<';
    m_out += name;
    m_names += name;
    m_attributes.clear();
    m_open.push_back(Open{m_next, name.size(), true});
    return m_next++;
}

bool XmlTextWriter::CheckAttribute(Element element, std::string_view name) {
    // Nearly always the innermost element: found without a call.
    Open* open = !m_failed && !m_open.empty() && m_open.back().id == element ? &m_open.back()
                 : element == kParent                                        ? nullptr
                                                                             : Reach(element);
    if (!open || !open->startOpen || !IsAsciiXmlName(name)) {
        m_failed = true;
        return false;
    }
    // The names are short and few to an element: compared in place.
    const char* text = m_out.data();
    for (const auto& [at, length] : m_attributes)
        if (length == name.size() && std::memcmp(text + at, name.data(), length) == 0) {
            m_failed = true;
            return false;
        }
    return true;
}

char* XmlTextWriter::AppendAttribute(std::string_view name, size_t valueSize) {
    // One resize for the pieces: a page sets some hundred thousand.
    const size_t at = m_out.size();
    m_out.resize(at + name.size() + valueSize + 4);
    char* p = m_out.data() + at;
    *p++ = ' ';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '=';
    *p++ = '"';
    p[valueSize] = '"';
    m_attributes.emplace_back(at + 1, name.size());
    return p;
}

void XmlTextWriter::SetAttribute(Element element, std::string_view name, std::string_view value) {
    if (!CheckAttribute(element, name) || AppendPlainAttribute(name, value))
        return;
    const auto from = static_cast<size_t>(AppendAttribute(name, 0) - m_out.data());
    m_out.resize(from);
    m_out.append(value.data(), value.size());
    EscapeTail(m_out, from, AttributeNeedsEscape{}, AppendEscapedAttribute);
    m_out.push_back('"');
}

void XmlTextWriter::SetAttribute(Element element, std::string_view name, std::u16string_view value) {
    // Most values are ASCII that needs no escape: written as they are.
    if (!CheckAttribute(element, name) || AppendPlainAttribute(name, value))
        return;
    const auto from = static_cast<size_t>(AppendAttribute(name, 0) - m_out.data());
    m_out.resize(from);
    AppendUtf8(m_out, value);
    EscapeTail(m_out, from, AttributeNeedsEscape{}, AppendEscapedAttribute);
    m_out += '"';
}

void XmlTextWriter::SetText(Element element, std::u16string_view text) {
    Open* open = element == kParent ? nullptr : Reach(element);
    if (!open || !open->startOpen) {
        m_failed = true;
        return;
    }
    // The DOM makes no text node of a text that is empty without U+0000.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c == 0; }))
        return;
    BeginContent(*open);
    const size_t from = m_out.size();
    AppendUtf8(m_out, text);
    EscapeTail(m_out, from, TextNeedsEscape{}, AppendEscapedText);
}

bool XmlTextWriter::Finish() {
    if (m_failed)
        return false;
    while (!m_open.empty())
        End();
    return true;
}

} // namespace platform
