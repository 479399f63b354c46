#pragma once
// The few ways the HML writer sets attributes and appends elements: through
// the page document's XML wrappers for the document's head, and straight as
// text for the body (Element), every value as its decimal or word text.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "document/CXmlNodeWrapper.h"

namespace hml {

inline CString Int(int value) {
    return FormatString(CString("%d"), value);
}

inline void Set(const CXmlNodeWrapper& node, const char* name, const CString& value) {
    node.SetAttributeText(CString(name), value);
}

// A document sets hundreds of thousands of these: names, words and numbers
// go to the tree in UTF-8 without a round trip through CString.
inline void Set(const CXmlNodeWrapper& node, const char* name, const char* value) {
    node.SetAttributeUtf8(name, value);
}

inline void Set(const CXmlNodeWrapper& node, const char* name, int value) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    node.SetAttributeUtf8(name, std::string_view(digits, static_cast<size_t>(length)));
}

inline CXmlNodeWrapper Add(const CXmlNodeWrapper& parent, const char* name) {
    return parent.InsertNodeUtf8(name);
}

// Prepared XML made in a buffer large enough: a literal's characters
// (without its terminating zero) and a number's digits, each returning
// where the next goes.
template <size_t N> char* Put(char* at, const char (&literal)[N]) {
    std::memcpy(at, literal, N - 1);
    return at + N - 1;
}

inline char* PutNumber(char* at, int value) {
    // At most a sign and ten digits.
    return std::to_chars(at, at + 11, value).ptr;
}

// The text as UTF-8 in `out` (room for `room` bytes) when Text would write
// it as it is: no character to leave out, replace or escape (controls, "&",
// "<", ">", surrogates, U+FFFE, U+FFFF). Its length, or npos when it is not
// plain or might not fit.
size_t PlainUtf8(std::u16string_view text, char* out, size_t room);

class XmlOut;

// An element the body writer has opened: its attributes follow while it has
// no child yet, its children while none of its later siblings is open.
struct Element {
    XmlOut* out = nullptr;
    size_t depth = 0;
};

// The body's pages written as the XML text the page document would save for
// the same elements (no indentation, attributes in their order, "<name/>"
// for an element without children, the same escapes), with no tree kept: a
// page of tables is hundreds of thousands of attributes, and building nodes
// only to print them was most of the export's time. Element and attribute
// names are literals that outlive the writer.
class XmlOut {
public:
    explicit XmlOut(std::string& out) : m_out(out) {}
    XmlOut(const XmlOut&) = delete;
    XmlOut& operator=(const XmlOut&) = delete;

    // Where the top-level elements go.
    Element Top() { return Element{this, 0}; }
    // Closes what is open below `parent` and opens `name` in it.
    Element Open(const Element& parent, const char* name);
    // An attribute of `node`, which must be the element opened last and be
    // still without children; the value is escaped.
    void Attribute(const Element& node, const char* name, std::string_view value);
    // The same for a number, which needs no escape.
    void Attribute(const Element& node, const char* name, int value);
    // Prepared XML, the pieces one after the other, that goes on in
    // `node`'s start tag (which must be open, `node` the element opened
    // last): its attributes, maybe the tag's end and finished children,
    // and last the start tags of `opened`, outermost first, each inside
    // the one before and the last one left open for its attributes. The
    // fixed parts of elements written over and over are made once this way
    // and copied. Returns the last of `opened`.
    Element Continue(const Element& node, std::initializer_list<std::string_view> xml,
                     std::initializer_list<std::string_view> opened);
    // Finished elements in `parent`, as prepared XML, the pieces one after
    // the other; what is open below `parent` is closed first.
    void Write(const Element& parent, std::initializer_list<std::string_view> xml);
    // Text in `node`: the characters XML 1.0 forbids are left out, an
    // unpaired surrogate becomes U+FFFD (as HmlXmlSafeText).
    void Text(const Element& node, std::u16string_view text);
    // Closes every open element.
    void Finish() { CloseTo(0); }

private:
    void CloseTo(size_t depth);

    std::string& m_out;
    std::vector<std::string_view> m_open;
    // The start tag of the last opened element still lacks its '>'.
    bool m_startOpen = false;
    std::u16string m_safe;
    std::string m_utf8;
};

void Set(const Element& node, const char* name, const CString& value);

inline void Set(const Element& node, const char* name, const char* value) {
    node.out->Attribute(node, name, value);
}

inline void Set(const Element& node, const char* name, int value) {
    node.out->Attribute(node, name, value);
}

inline Element Add(const Element& parent, const char* name) {
    return parent.out->Open(parent, name);
}

} // namespace hml
