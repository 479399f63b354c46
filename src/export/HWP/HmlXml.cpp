#include "export/HWP/HmlXml.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "platform/UnicodeText.h"

namespace hml {

namespace {

void AppendCharRef(std::string& out, unsigned char c) {
    char digits[4];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(c)).ptr;
    out += "&#";
    out.append(digits, end);
    out += ';';
}

// The escapes of the page document's saved text: in text "&amp;", "&lt;",
// "&gt;", a line feed as carriage return and line feed, a tab as itself; in
// an attribute value "&amp;", "&lt;", "&quot;", U+0000 left out. Other
// controls are character references in both. These are not XmlText's rules
// (which drop the controls and keep a line feed as it is) on purpose: an HML
// reader reads the file as the page document's saver writes it. It differs
// from the DOM's serialiser (platform/XmlSerialise.cpp) only in leaving a
// U+0000 in an attribute out.
void AppendEscaped(std::string& out, std::string_view s, bool text) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (text && ch == '>')
            out += "&gt;";
        else if (!text && ch == '"')
            out += "&quot;";
        else if (text && ch == '\n')
            out += "\r\n";
        else if ((text && ch == '\t') || c >= 0x20)
            out += ch;
        else if (text || c != 0)
            AppendCharRef(out, c);
    }
}

} // namespace

void XmlOut::CloseTo(size_t depth) {
    if (m_open.size() <= depth)
        return;
    // The end tags of a cell's five elements and more go in one append.
    char piece[256];
    size_t used = 0;
    if (m_startOpen) {
        piece[used++] = '/';
        piece[used++] = '>';
        m_startOpen = false;
        m_open.pop_back();
    }
    while (m_open.size() > depth) {
        const std::string_view tag = m_open.back();
        if (used + tag.size() + 3 > sizeof piece) {
            m_out.append(piece, used);
            used = 0;
        }
        if (tag.size() + 3 > sizeof piece) {
            m_out += "</";
            m_out += tag;
            m_out += '>';
        } else {
            piece[used++] = '<';
            piece[used++] = '/';
            std::memcpy(piece + used, tag.data(), tag.size());
            used += tag.size();
            piece[used++] = '>';
        }
        m_open.pop_back();
    }
    m_out.append(piece, used);
}

Element XmlOut::Open(const Element& parent, const char* name) {
    if (parent.out != this || parent.depth > m_open.size())
        throw std::logic_error("HML body: an element opened in one that is closed");
    CloseTo(parent.depth);
    const std::string_view tag(name);
    char piece[64];
    if (tag.size() + 2 <= sizeof piece) {
        // One append for the start of the tag.
        size_t used = 0;
        if (m_startOpen)
            piece[used++] = '>';
        piece[used++] = '<';
        std::memcpy(piece + used, tag.data(), tag.size());
        m_out.append(piece, used + tag.size());
    } else {
        if (m_startOpen)
            m_out += '>';
        m_out += '<';
        m_out += tag;
    }
    m_open.push_back(tag);
    m_startOpen = true;
    return Element{this, m_open.size()};
}

void XmlOut::Attribute(const Element& node, const char* name, std::string_view value) {
    if (node.out != this || node.depth != m_open.size() || !m_startOpen)
        throw std::logic_error("HML body: an attribute after the element's children");
    const std::string_view key(name);
    // Numbers and words, nearly every value, need no escape: the whole
    // attribute goes in one append.
    const bool plain = std::all_of(value.begin(), value.end(), [](char ch) {
        return static_cast<unsigned char>(ch) >= 0x20 && ch != '&' && ch != '<' && ch != '"';
    });
    char piece[128];
    if (plain && key.size() + value.size() + 4 <= sizeof piece) {
        piece[0] = ' ';
        std::memcpy(piece + 1, key.data(), key.size());
        size_t used = 1 + key.size();
        piece[used++] = '=';
        piece[used++] = '"';
        std::memcpy(piece + used, value.data(), value.size());
        used += value.size();
        piece[used++] = '"';
        m_out.append(piece, used);
        return;
    }
    m_out += ' ';
    m_out += key;
    m_out += "=\"";
    AppendEscaped(m_out, value, false);
    m_out += '"';
}

void XmlOut::Attribute(const Element& node, const char* name, int value) {
    const std::string_view key(name);
    char piece[96];
    if (key.size() + 16 > sizeof piece) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Attribute(node, name, std::string_view(digits, static_cast<size_t>(end - digits)));
        return;
    }
    if (node.out != this || node.depth != m_open.size() || !m_startOpen)
        throw std::logic_error("HML body: an attribute after the element's children");
    // Most of a page's attributes are numbers: the digits go straight
    // into the piece appended.
    piece[0] = ' ';
    std::memcpy(piece + 1, key.data(), key.size());
    size_t used = 1 + key.size();
    piece[used++] = '=';
    piece[used++] = '"';
    char* const end = std::to_chars(piece + used, piece + sizeof piece - 1, value).ptr;
    used = static_cast<size_t>(end - piece);
    piece[used++] = '"';
    m_out.append(piece, used);
}

Element XmlOut::Continue(const Element& node, std::initializer_list<std::string_view> xml,
                         std::initializer_list<std::string_view> opened) {
    if (node.out != this || node.depth != m_open.size() || !m_startOpen || opened.size() == 0)
        throw std::logic_error("HML body: prepared XML after the element's children");
    for (const std::string_view piece : xml)
        m_out.append(piece);
    for (const std::string_view name : opened)
        m_open.push_back(name);
    return Element{this, m_open.size()};
}

size_t PlainUtf8(std::u16string_view text, char* out, size_t room) {
    if (text.size() > room / 3)
        return std::string_view::npos;
    char* p = out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            if (c < 0x20 || c == u'&' || c == u'<' || c == u'>')
                return std::string_view::npos;
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
                return std::string_view::npos;
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<size_t>(p - out);
}

void XmlOut::Write(const Element& parent, std::initializer_list<std::string_view> xml) {
    if (parent.out != this || parent.depth > m_open.size())
        throw std::logic_error("HML body: an element written in one that is closed");
    CloseTo(parent.depth);
    if (m_startOpen) {
        m_out += '>';
        m_startOpen = false;
    }
    for (const std::string_view piece : xml)
        m_out.append(piece);
}

void XmlOut::Text(const Element& node, std::u16string_view text) {
    if (node.out != this || node.depth > m_open.size() || node.depth == 0)
        throw std::logic_error("HML body: text in an element that is closed");
    CloseTo(node.depth);
    if (m_startOpen) {
        m_out += '>';
        m_startOpen = false;
    }
    // A cell's text is nearly always plain: no character to leave out,
    // replace or escape, and no surrogate; it goes to the piece as UTF-8
    // straight, a short one encoded on the stack and appended once.
    char buffer[384];
    if (const size_t length = PlainUtf8(text, buffer, sizeof buffer); length != std::string_view::npos) {
        m_out.append(buffer, length);
        return;
    }
    const bool plain = std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && (c < 0xD800 || c > 0xDFFF) &&
               c != 0xFFFE && c != 0xFFFF;
    });
    if (plain) {
        platform::AppendUtf8(m_out, text);
        return;
    }
    m_safe.assign(text);
    platform::ReplaceLoneSurrogates(m_safe);
    std::erase_if(m_safe, [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
    });
    m_utf8.clear();
    platform::AppendUtf8(m_utf8, m_safe);
    AppendEscaped(m_out, m_utf8, true);
}

void Set(const Element& node, const char* name, const CString& value) {
    node.out->Attribute(node, name, value.ToUtf8());
}

} // namespace hml
