#pragma once
// A small HTML document model for the code that reads HTML values: a whole
// text parsed as a browser parses it into a document with a body, elements
// with their attributes, text nodes in document order, the inner text a
// browser shows and the declarations of an element's inline style.
//
// The parse itself is the HTML parser library's; no other file includes
// its headers. Nothing is fetched and nothing is run: the document is the
// text alone.
//
// Nesting is bounded: an element deeper than kMaxDepth keeps its content
// as one text node (its inner text), so walks over the tree cannot run out
// of stack however hostile the text is.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/CString.h"

namespace platform {

// The declarations of a "style" attribute: property names in lower case,
// values trimmed and as written. The border shorthands ("border",
// "border-left", "border-color", "border-style", "border-width", ...) are
// expanded into the per-side colour, style and width values; a later
// declaration overrides an earlier one.
class HtmlInlineStyle {
public:
    HtmlInlineStyle() = default;
    explicit HtmlInlineStyle(const CString& styleText);

    // The value of the property, or an empty text when the style does not set it.
    CString Get(const CString& property) const;

    CString GetFontFamily() const { return Get(u"font-family"); }
    CString GetFontSize() const { return Get(u"font-size"); }
    CString GetFontStyle() const { return Get(u"font-style"); }
    CString GetFontWeight() const { return Get(u"font-weight"); }
    // side: "left", "right", "top" or "bottom".
    CString GetBorderColor(const CString& side) const { return Get(u"border-" + side.Str() + u"-color"); }
    CString GetBorderStyle(const CString& side) const { return Get(u"border-" + side.Str() + u"-style"); }
    CString GetBorderWidth(const CString& side) const { return Get(u"border-" + side.Str() + u"-width"); }

private:
    void Set(const CString& property, const CString& value);
    void SetBorder(const CString& sides, const CString& value);
    void SetBorderPart(const CString& part, const CString& value);

    std::vector<std::pair<CString, CString>> m_values;
};

class HtmlElement;

// One child of an element: a text node (the text with its character
// references decoded) or an element.
struct HtmlNode {
    CString text;
    std::unique_ptr<HtmlElement> element;
    bool IsText() const { return !element; }
};

class HtmlElement {
public:
    // Tag names are lower case; a tag the parser does not know keeps the
    // name as it was written.
    const CString& GetTagName() const { return m_tagName; }
    // The attributes in the order written (names in lower case, as the
    // parser gives them).
    const std::vector<std::pair<CString, CString>>& GetAttributes() const { return m_attributes; }
    // False, with `value` empty, when the element has no such attribute.
    bool TryGetAttribute(const CString& name, CString& value) const;
    CString GetAttribute(const CString& name) const;
    // The "class" attribute; empty when absent.
    CString GetClassName() const { return GetAttribute(u"class"); }
    // The spans of a table cell: the attribute as a whole number of at
    // least 1; 1 when absent or not a positive number.
    int GetColSpan() const { return ReadSpan(u"colspan"); }
    int GetRowSpan() const { return ReadSpan(u"rowspan"); }
    const HtmlInlineStyle& GetStyle() const { return m_style; }

    // Text nodes and elements in document order (comments are left out;
    // adjacent text nodes are merged).
    const std::vector<HtmlNode>& GetNodes() const { return m_nodes; }
    // The element children alone, in document order.
    std::vector<const HtmlElement*> GetChildren() const;
    const HtmlElement* GetParent() const { return m_parent; }

    // The text as a browser shows it: references decoded, white space
    // collapsed, "\n" for line breaks and between block elements, "\t"
    // between table cells.
    CString GetInnerText() const;

private:
    friend class HtmlDocument;
    int ReadSpan(const CString& name) const;

    CString m_tagName;
    std::vector<std::pair<CString, CString>> m_attributes;
    HtmlInlineStyle m_style;
    std::vector<HtmlNode> m_nodes;
    const HtmlElement* m_parent = nullptr;
};

class HtmlDocument {
public:
    // Elements below this depth are kept as the text of their content.
    static constexpr int kMaxDepth = 128;
    // The default cap on the size of a text, in UTF-8 bytes.
    static constexpr size_t kDefaultMaxBytes = 4 * 1024 * 1024;

    HtmlDocument();
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Parses the whole text as a document. False, with the reason, when the
    // text is larger than `maxBytes` or the parser fails; the document is
    // then empty.
    bool TryParse(const CString& text, CString& error, size_t maxBytes = kDefaultMaxBytes);

    // The body element; null before a successful parse.
    const HtmlElement* GetBody() const { return m_body.get(); }

private:
    std::unique_ptr<HtmlElement> m_body;
};

} // namespace platform
