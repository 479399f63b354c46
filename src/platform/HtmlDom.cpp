#include "platform/HtmlDom.h"

#include <gumbo.h>

#include <cstdlib>
#include <cstring>

#include "platform/HtmlNestingGuard.h"

namespace platform {

namespace html_dom {}
using namespace html_dom;

namespace html_dom {

bool IsAsciiSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

CString TrimAscii(const CString& text) {
    const std::u16string& s = text.Str();
    size_t first = 0;
    size_t last = s.size();
    while (first < last && IsAsciiSpace(s[first]))
        ++first;
    while (last > first && IsAsciiSpace(s[last - 1]))
        --last;
    return CString(s.substr(first, last - first));
}

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

void* Allocate(void*, size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block)
        std::abort();
    return block;
}

void Release(void*, void* block) {
    std::free(block);
}

// The parser frees its tree recursively: before it does, every node below
// a fixed depth is moved up to the document, so that freeing a hostile,
// deeply nested text needs little stack.
void FlattenForRelease(GumboNode* document) {
    constexpr int kReleaseDepth = 64;
    std::vector<GumboNode*> lifted;
    std::vector<std::pair<GumboNode*, int>> work{{document, 0}};
    while (!work.empty()) {
        auto [node, depth] = work.back();
        work.pop_back();
        GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT)
            children = &node->v.document.children;
        else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            children = &node->v.element.children;
        if (!children)
            continue;
        if (depth >= kReleaseDepth) {
            for (unsigned i = 0; i < children->length; ++i) {
                lifted.push_back(static_cast<GumboNode*>(children->data[i]));
                work.emplace_back(static_cast<GumboNode*>(children->data[i]), 1);
            }
            children->length = 0;
        } else {
            for (unsigned i = 0; i < children->length; ++i)
                work.emplace_back(static_cast<GumboNode*>(children->data[i]), depth + 1);
        }
    }
    if (lifted.empty())
        return;
    GumboVector& top = document->v.document.children;
    void** data = static_cast<void**>(Allocate(nullptr, sizeof(void*) * (top.length + lifted.size())));
    if (top.length)
        std::memcpy(data, top.data, sizeof(void*) * top.length);
    for (size_t i = 0; i < lifted.size(); ++i)
        data[top.length + i] = lifted[i];
    Release(nullptr, top.data);
    top.data = data;
    top.length += static_cast<unsigned>(lifted.size());
    top.capacity = top.length;
}

CString TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return CString(gumbo_normalized_tagname(element.tag));
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return CString::FromUtf8(std::string_view(piece.data ? piece.data : "", piece.length));
}

void AppendText(std::vector<HtmlNode>& nodes, const CString& text) {
    if (!nodes.empty() && nodes.back().IsText())
        nodes.back().text += text;
    else
        nodes.push_back(HtmlNode{text, nullptr});
}

// Gumbo's text of every text node under the node, in document order, with
// no markup (what a too deep element keeps of its content).
CString PlainTextOf(const GumboNode* root) {
    CString text;
    std::vector<const GumboNode*> work{root};
    while (!work.empty()) {
        const GumboNode* node = work.back();
        work.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            text += CString::FromUtf8(node->v.text.text);
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i > 0; --i)
                work.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
    return text;
}

bool IsBlockTag(const CString& tag) {
    static const char16_t* const kBlocks[] = {
        u"p",       u"div",    u"h1",      u"h2",      u"h3",     u"h4",     u"h5",
        u"h6",      u"ul",     u"ol",      u"li",      u"table",  u"tr",     u"blockquote",
        u"pre",     u"center", u"address", u"article", u"aside",  u"footer", u"header",
        u"section", u"nav",    u"dl",      u"dt",      u"dd",     u"form",   u"hr",
        u"caption", u"thead",  u"tbody",   u"tfoot",   u"figure", u"main",   u"fieldset"};
    for (const char16_t* block : kBlocks)
        if (tag.Str() == block)
            return true;
    return false;
}

bool IsHiddenTag(const CString& tag) {
    return tag.Str() == u"script" || tag.Str() == u"style" || tag.Str() == u"title" ||
           tag.Str() == u"template" || tag.Str() == u"head" || tag.Str() == u"noscript";
}

// Builds the inner text: texts with collapsed blanks, and line breaks that
// fold together when several meet.
class InnerTextBuilder {
public:
    void Text(const CString& text, bool preformatted) {
        for (char16_t c : text.Str()) {
            if (!preformatted && IsAsciiSpace(c)) {
                m_pendingSpace = true;
                continue;
            }
            if (preformatted && c == u'\n') {
                HardBreak();
                continue;
            }
            if (m_pendingBreak && !m_text.empty()) {
                m_text.push_back(u'\n');
                m_pendingSpace = false;
                m_pendingTab = false;
            }
            m_pendingBreak = false;
            if (m_pendingTab && !m_text.empty() && m_text.back() != u'\n') {
                m_text.push_back(u'\t');
                m_pendingSpace = false;
            }
            m_pendingTab = false;
            if (m_pendingSpace && !m_text.empty() && m_text.back() != u'\n' && m_text.back() != u'\t')
                m_text.push_back(u' ');
            m_pendingSpace = false;
            m_text.push_back(c);
        }
    }
    void HardBreak() {
        if (m_pendingBreak && !m_text.empty())
            m_text.push_back(u'\n');
        m_pendingBreak = false;
        m_pendingSpace = false;
        m_pendingTab = false;
        m_text.push_back(u'\n');
    }
    void SoftBreak() {
        m_pendingSpace = false;
        m_pendingTab = false;
        if (!m_text.empty() && m_text.back() != u'\n')
            m_pendingBreak = true;
    }
    // Between cells: written only when another cell's text follows on the line.
    void Tab() {
        m_pendingSpace = false;
        m_pendingTab = true;
    }
    CString Result() const { return CString(m_text); }

private:
    std::u16string m_text;
    bool m_pendingSpace = false;
    bool m_pendingBreak = false;
    bool m_pendingTab = false;
};

void CollectInnerText(const HtmlElement& element, InnerTextBuilder& out, bool preformatted) {
    for (const HtmlNode& node : element.GetNodes()) {
        if (node.IsText()) {
            out.Text(node.text, preformatted);
            continue;
        }
        const HtmlElement& child = *node.element;
        const CString& tag = child.GetTagName();
        if (IsHiddenTag(tag))
            continue;
        if (tag.Str() == u"br") {
            out.HardBreak();
            continue;
        }
        const bool block = IsBlockTag(tag);
        if (block)
            out.SoftBreak();
        CollectInnerText(child, out, preformatted || tag.Str() == u"pre" || tag.Str() == u"textarea");
        if (block)
            out.SoftBreak();
        if (tag.Str() == u"td" || tag.Str() == u"th")
            out.Tab();
    }
}

} // namespace html_dom

// --- inline style ------------------------------------------------------------

HtmlInlineStyle::HtmlInlineStyle(const CString& styleText) {
    const std::u16string& s = styleText.Str();
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find(u';', start);
        if (end == std::u16string::npos)
            end = s.size();
        const std::u16string declaration = s.substr(start, end - start);
        start = end + 1;
        const size_t colon = declaration.find(u':');
        if (colon == std::u16string::npos)
            continue;
        CString name = Lower(TrimAscii(CString(declaration.substr(0, colon))));
        CString value = TrimAscii(CString(declaration.substr(colon + 1)));
        // "!important" changes nothing in a single inline style.
        const int important = Lower(value).Find(CString(u"!important"));
        if (important >= 0)
            value = TrimAscii(value.Left(important));
        if (name.IsEmpty())
            continue;
        const std::u16string& n = name.Str();
        if (n == u"border")
            SetBorder(u"left right top bottom", value);
        else if (n == u"border-left" || n == u"border-right" || n == u"border-top" || n == u"border-bottom")
            SetBorder(CString(n.substr(7)), value);
        else if (n == u"border-color" || n == u"border-style" || n == u"border-width")
            SetBorderPart(CString(n.substr(7)), value);
        else
            Set(name, value);
    }
}

CString HtmlInlineStyle::Get(const CString& property) const {
    for (const auto& [name, value] : m_values)
        if (name.Str() == property.Str())
            return value;
    return CString();
}

void HtmlInlineStyle::Set(const CString& property, const CString& value) {
    for (auto& entry : m_values) {
        if (entry.first.Str() == property.Str()) {
            entry.second = value;
            return;
        }
    }
    m_values.emplace_back(property, value);
}

namespace html_dom {

std::vector<CString> SplitBlanks(const CString& value) {
    std::vector<CString> parts;
    std::u16string current;
    int depth = 0;
    for (char16_t c : value.Str()) {
        if (c == u'(')
            ++depth;
        if (c == u')' && depth > 0)
            --depth;
        if (IsAsciiSpace(c) && depth == 0) {
            if (!current.empty())
                parts.emplace_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        parts.emplace_back(current);
    return parts;
}

bool IsBorderStyleWord(const CString& word) {
    static const char16_t* const kStyles[] = {u"none",   u"hidden", u"dotted", u"dashed", u"solid",
                                              u"double", u"groove", u"ridge",  u"inset",  u"outset"};
    const CString lower = Lower(word);
    for (const char16_t* style : kStyles)
        if (lower.Str() == style)
            return true;
    return false;
}

bool IsBorderWidthWord(const CString& word) {
    const CString lower = Lower(word);
    if (lower.Str() == u"thin" || lower.Str() == u"medium" || lower.Str() == u"thick")
        return true;
    const char16_t first = word.IsEmpty() ? 0 : word[0];
    return (first >= u'0' && first <= u'9') || first == u'.';
}

} // namespace html_dom

// A border shorthand names width, style and colour in any order; each goes
// to the sides named.
void HtmlInlineStyle::SetBorder(const CString& sides, const CString& value) {
    CString width, style, color;
    for (const CString& part : SplitBlanks(value)) {
        if (IsBorderStyleWord(part))
            style = part;
        else if (IsBorderWidthWord(part))
            width = part;
        else
            color = part;
    }
    for (const CString& side : SplitBlanks(sides)) {
        Set(u"border-" + side.Str() + u"-width", width);
        Set(u"border-" + side.Str() + u"-style", style);
        Set(u"border-" + side.Str() + u"-color", color);
    }
}

// "border-color" and its kin take one to four values: top, right, bottom,
// left, as the padding shorthand does.
void HtmlInlineStyle::SetBorderPart(const CString& part, const CString& value) {
    const std::vector<CString> values = SplitBlanks(value);
    if (values.empty())
        return;
    const CString& top = values[0];
    const CString& right = values.size() > 1 ? values[1] : top;
    const CString& bottom = values.size() > 2 ? values[2] : top;
    const CString& left = values.size() > 3 ? values[3] : right;
    Set(u"border-top-" + part.Str(), top);
    Set(u"border-right-" + part.Str(), right);
    Set(u"border-bottom-" + part.Str(), bottom);
    Set(u"border-left-" + part.Str(), left);
}

// --- elements ------------------------------------------------------------------

bool HtmlElement::TryGetAttribute(const CString& name, CString& value) const {
    for (const auto& [attribute, text] : m_attributes) {
        if (attribute.Str() == name.Str()) {
            value = text;
            return true;
        }
    }
    value = CString();
    return false;
}

CString HtmlElement::GetAttribute(const CString& name) const {
    CString value;
    TryGetAttribute(name, value);
    return value;
}

int HtmlElement::ReadSpan(const CString& name) const {
    CString value;
    if (!TryGetAttribute(name, value))
        return 1;
    const std::u16string text = TrimAscii(value).Str();
    long long number = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = number * 10 + (text[i] - u'0');
        if (number > 1000)
            number = 1000;
    }
    // Browsers clamp spans; a table reader needs no more.
    return i == 0 || number < 1 ? 1 : static_cast<int>(number);
}

std::vector<const HtmlElement*> HtmlElement::GetChildren() const {
    std::vector<const HtmlElement*> children;
    for (const HtmlNode& node : m_nodes)
        if (!node.IsText())
            children.push_back(node.element.get());
    return children;
}

CString HtmlElement::GetInnerText() const {
    InnerTextBuilder builder;
    CollectInnerText(*this, builder, m_tagName.Str() == u"pre");
    return builder.Result();
}

// --- document ----------------------------------------------------------------

HtmlDocument::HtmlDocument() = default;
HtmlDocument::~HtmlDocument() = default;

bool HtmlDocument::TryParse(const CString& text, CString& error, size_t maxBytes) {
    m_body.reset();
    const std::string utf8 = text.ToUtf8();
    if (utf8.size() > maxBytes) {
        error = CString::FromUtf8("The HTML text is " + std::to_string(utf8.size()) +
                                  " bytes long; at most " + std::to_string(maxBytes) + " are read.");
        return false;
    }
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = Allocate;
    options.deallocator = Release;
    // The parse errors are not read; recording them costs time and memory
    // that grows with the nesting.
    options.max_errors = 0;
    // Past a bounded nesting the parser's time would grow with its square.
    std::string limited;
    const std::string& parsed = HtmlNestingGuard::TryLimit(utf8, limited) ? limited : utf8;
    GumboOutput* output = gumbo_parse_with_options(&options, parsed.data(), parsed.size());
    if (!output || !output->root) {
        if (output)
            gumbo_destroy_output(&options, output);
        error = CString(u"The HTML text could not be parsed.");
        return false;
    }
    // The body is a child of the root html element.
    const GumboNode* bodyNode = nullptr;
    const GumboVector& rootChildren = output->root->v.element.children;
    for (unsigned i = 0; i < rootChildren.length; ++i) {
        const GumboNode* child = static_cast<const GumboNode*>(rootChildren.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            bodyNode = child;
    }
    if (bodyNode) {
        // Our tree is built without recursion; each element carries its depth.
        struct Pending {
            const GumboNode* source;
            HtmlElement* target;
            int depth;
        };
        auto body = std::make_unique<HtmlElement>();
        std::vector<Pending> work{{bodyNode, body.get(), 0}};
        while (!work.empty()) {
            Pending item = work.back();
            work.pop_back();
            const GumboElement& source = item.source->v.element;
            HtmlElement& target = *item.target;
            target.m_tagName = TagName(source);
            for (unsigned i = 0; i < source.attributes.length; ++i) {
                const GumboAttribute* attribute =
                    static_cast<const GumboAttribute*>(source.attributes.data[i]);
                target.m_attributes.emplace_back(CString::FromUtf8(attribute->name),
                                                 CString::FromUtf8(attribute->value));
            }
            target.m_style = HtmlInlineStyle(target.GetAttribute(u"style"));
            std::vector<Pending> children;
            for (unsigned i = 0; i < source.children.length; ++i) {
                const GumboNode* child = static_cast<const GumboNode*>(source.children.data[i]);
                switch (child->type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                case GUMBO_NODE_CDATA:
                    AppendText(target.m_nodes, CString::FromUtf8(child->v.text.text));
                    break;
                case GUMBO_NODE_ELEMENT:
                case GUMBO_NODE_TEMPLATE:
                    if (item.depth + 1 >= kMaxDepth) {
                        AppendText(target.m_nodes, PlainTextOf(child));
                    } else {
                        HtmlNode node;
                        node.element = std::make_unique<HtmlElement>();
                        node.element->m_parent = &target;
                        children.push_back({child, node.element.get(), item.depth + 1});
                        target.m_nodes.push_back(std::move(node));
                    }
                    break;
                default:
                    break;
                }
            }
            // Children in reverse, so the walk handles them in document order.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                work.push_back(*it);
        }
        m_body = std::move(body);
    }
    FlattenForRelease(output->document);
    gumbo_destroy_output(&options, output);
    if (!m_body) {
        error = CString(u"The HTML text has no body.");
        return false;
    }
    return true;
}

} // namespace platform
