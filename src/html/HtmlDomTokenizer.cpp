#include "html/HtmlDomTokenizer.h"

#include <string>

#include "platform/HtmlDom.h"
#include "supporter/ValueConvert.h"

namespace dom_tokens {

bool IsAsciiBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsBlankText(const CString& text) {
    for (char16_t c : text.Str())
        if (!IsAsciiBlank(c))
            return false;
    return true;
}

// Text and the elements that run within a line of text.
bool IsInlineNode(const platform::HtmlNode& node) {
    static const char16_t* const kInline[] = {
        u"a",      u"abbr",   u"b",   u"big",  u"cite", u"code", u"del",  u"em",    u"font",
        u"i",      u"ins",    u"kbd", u"mark", u"q",    u"s",    u"samp", u"small", u"span",
        u"strike", u"strong", u"sub", u"sup",  u"tt",   u"u",    u"var"};
    if (node.IsText())
        return true;
    const std::u16string& tag = node.element->GetTagName().Str();
    for (const char16_t* name : kInline)
        if (tag == name)
            return true;
    return false;
}

CString TokenTrimmed(CString text) {
    text.Trim();
    return text;
}

void Append(HtmlTokenPayload& pair, const CString& name, const CString& value) {
    if (value.IsEmpty())
        return;
    pair.names.push_back(name);
    pair.values.push_back(value);
}

// A point size of an inline "font-size": "pt" as it is, "px" at 72/96;
// false for other units.
bool TryPoints(const CString& value, int& points) {
    const int pt = value.Find(u"pt");
    if (pt >= 0) {
        points = StringToInt(TokenTrimmed(value.Left(pt)));
        return true;
    }
    const int px = value.Find(u"px");
    if (px >= 0) {
        points =
            static_cast<int>(static_cast<long long>(StringToInt(TokenTrimmed(value.Left(px)))) * 72 / 96);
        return true;
    }
    return false;
}

CString IntText(int value) {
    return CString::FromUtf8(std::to_string(value));
}

} // namespace dom_tokens
using namespace dom_tokens;

HtmlTokenList HtmlDomTokenizer::Tokenize(const CString& html, CString* error, size_t maxBytes) {
    HtmlTokenList tokens;
    m_elements = 0;
    m_stopped = false;
    if (html.IsEmpty())
        return tokens;
    // The first style block's rules; the block stays in the text as well.
    CString styleText;
    const int start = html.Find(u"<style>");
    if (start >= 0) {
        const int end = html.Find(u"</style>", start);
        if (end >= 0)
            styleText = html.Mid(start + 7, end - start - 7);
    }
    HtmlStyleSheet sheet(styleText, true);
    sheet.ParseText(styleText);
    m_rules = sheet.GetRules();

    platform::HtmlDocument document;
    CString reason;
    if (document.TryParse(html, reason, maxBytes) && document.GetBody())
        WalkElement(tokens, *document.GetBody());
    else if (error)
        *error = reason;
    m_rules = nullptr;
    if (m_stopped) {
        tokens = HtmlTokenList();
        if (error)
            *error = CString(u"The reading of the HTML text was stopped: the run was cancelled or its time "
                             u"limit passed.");
    }
    return tokens;
}

void HtmlDomTokenizer::AddContentToken(HtmlTokenList& tokens, const CString& text) {
    if (IsBlankText(text))
        return;
    CString cleaned = text;
    cleaned.Replace(u'\u00A0', u' ');
    cleaned.Remove(u'\r');
    cleaned.Remove(u'\n');
    AddTextToken(tokens, cleaned);
}

void HtmlDomTokenizer::AddTextToken(HtmlTokenList& tokens, const CString& cleaned) {
    tokens.kinds.emplace_back(u"content");
    tokens.names.emplace_back();
    HtmlTokenPayload payload;
    payload.text = cleaned;
    tokens.payloads.push_back(std::move(payload));
}

void HtmlDomTokenizer::WalkElement(HtmlTokenList& tokens, const platform::HtmlElement& element) {
    // A few hundred elements take well under a millisecond.
    constexpr uint64_t kElementsBetweenChecks = 256;
    if (!m_stopped && m_cancelled && m_elements++ % kElementsBetweenChecks == 0 && m_cancelled())
        m_stopped = true;
    if (m_stopped)
        return;
    const CString tag = element.GetTagName();
    HtmlTokenPayload head;
    head.isAttributePair = true;
    AddAttributes(element, tag, head);
    tokens.kinds.emplace_back(u"tag_head");
    tokens.payloads.push_back(std::move(head));
    tokens.names.push_back(tag);
    const auto& nodes = element.GetNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const platform::HtmlNode& node = nodes[i];
        if (node.IsText()) {
            // Blanks between two pieces of running text (text or inline
            // elements such as b and i) are the space between two words.
            if (IsBlankText(node.text) && i > 0 && i + 1 < nodes.size() && IsInlineNode(nodes[i - 1]) &&
                IsInlineNode(nodes[i + 1]))
                AddTextToken(tokens, CString(u" "));
            else
                AddContentToken(tokens, node.text);
        } else if (node.element->GetTagName().Str() == u"br") {
            tokens.kinds.emplace_back(u"tag_head");
            HtmlTokenPayload enclosing;
            enclosing.text = tag;
            tokens.payloads.push_back(std::move(enclosing));
            tokens.names.emplace_back(u"br");
        } else {
            WalkElement(tokens, *node.element);
        }
    }
    tokens.kinds.emplace_back(u"tag_tail");
    HtmlTokenPayload tail;
    tail.text = tag;
    tokens.payloads.push_back(std::move(tail));
    tokens.names.push_back(tag);
}

void HtmlDomTokenizer::AddAttributes(const platform::HtmlElement& element, const CString& tag,
                                     HtmlTokenPayload& pair) const {
    struct Read {
        const char16_t* name;
        int conversion; // 0 as is, 1 colour, 2 font size
    };
    auto read = [&](std::initializer_list<Read> reads) {
        for (const Read& entry : reads) {
            CString value;
            if (!element.TryGetAttribute(entry.name, value) || value.IsEmpty())
                continue;
            Append(pair, entry.name,
                   entry.conversion == 1   ? ColorText(value)
                   : entry.conversion == 2 ? FontSizePoints(value)
                                           : value);
        }
    };
    const std::u16string& t = tag.Str();
    if (t == u"body")
        read({{u"bgcolor", 1}, {u"text", 1}});
    else if (t == u"p")
        read({{u"align", 0}});
    else if (t == u"div" || t == u"td")
        read({{u"bgcolor", 1}});
    else if (t == u"font")
        read({{u"color", 1}, {u"background", 1}, {u"face", 0}, {u"size", 2}});
    else if (t == u"table")
        read({{u"border", 0}, {u"cellspacing", 0}, {u"cellpadding", 0}, {u"bgcolor", 1}});
    else if (t == u"span" || t == u"li" || t == u"ul")
        AddRuleStyle(tag, element, pair);
    AddInlineStyle(element, pair);
}

void HtmlDomTokenizer::AddRuleStyle(const CString& tag, const platform::HtmlElement& element,
                                    HtmlTokenPayload& pair) const {
    if (!m_rules)
        return;
    CString className = element.GetClassName();
    if (!className.IsEmpty()) {
        const int blank = className.Find(u' ');
        if (blank >= 0)
            className = className.Left(blank);
        auto rule = m_rules->find(CString(u".") + TokenTrimmed(className));
        if (rule != m_rules->end()) {
            Append(pair, u"color", RgbText(rule->second.GetColor()));
            Append(pair, u"background-color", RgbText(rule->second.GetBackgroundColor()));
        }
    }
    auto rule = m_rules->find(tag);
    if (rule != m_rules->end()) {
        Append(pair, u"list-style", rule->second.GetListStyle());
        Append(pair, u"left-padding", IntText(rule->second.GetPaddingLeft()));
    }
}

void HtmlDomTokenizer::AddInlineStyle(const platform::HtmlElement& element, HtmlTokenPayload& pair) {
    const platform::HtmlInlineStyle& style = element.GetStyle();
    Append(pair, u"font-family", TokenTrimmed(style.GetFontFamily()));
    int points = 0;
    if (TryPoints(style.GetFontSize(), points))
        Append(pair, u"font-size", IntText(points));
    Append(pair, u"font-style", style.GetFontStyle());
    Append(pair, u"font-weight", style.GetFontWeight());
    for (const char16_t* side : {u"left", u"right", u"top", u"bottom"}) {
        const std::u16string prefix = std::u16string(u"border") + side;
        const CString color = style.GetBorderColor(side);
        Append(pair, CString(prefix + u"color"), color.IsEmpty() ? CString() : ColorText(color));
        const CString lineStyle = style.GetBorderStyle(side);
        Append(pair, CString(prefix + u"style"),
               lineStyle.IsEmpty() ? CString() : BorderStyleCode(lineStyle));
        Append(pair, CString(prefix + u"width"), StripPx(style.GetBorderWidth(side)));
    }
}

CString HtmlDomTokenizer::ColorText(const CString& value) {
    CString rgb;
    if (HtmlStyleSheet::FindColorKeyword(value, rgb))
        return rgb;
    CString hex = value;
    hex.Remove(u'#');
    const int red = HtmlStyleSheet::ReadHexNumber(hex.GetLength() > 0 ? hex.Mid(0, 2) : CString());
    const int green = HtmlStyleSheet::ReadHexNumber(hex.GetLength() > 2 ? hex.Mid(2, 2) : CString());
    const int blue = HtmlStyleSheet::ReadHexNumber(hex.GetLength() > 4 ? hex.Mid(4, 2) : CString());
    return CString::FromUtf8(std::to_string(red) + "." + std::to_string(green) + "." + std::to_string(blue));
}

CString HtmlDomTokenizer::BorderStyleCode(const CString& value) {
    if (value.Str() == u"dotted")
        return CString(u"1");
    if (value.Str() == u"dashed")
        return CString(u"2");
    return CString(u"0");
}

CString HtmlDomTokenizer::StripPx(const CString& value) {
    const int px = value.Find(u"px");
    return px > 0 ? value.Left(px) : value;
}

CString HtmlDomTokenizer::FontSizePoints(const CString& value) {
    const int n = StringToInt(value);
    static const char16_t* const kSizes[] = {u"10", u"12", u"15", u"18", u"25", u"32", u"46"};
    return CString(kSizes[n <= 1 ? 0 : n >= 7 ? 6 : n - 1]);
}

CString HtmlDomTokenizer::RgbText(int color) {
    return CString::FromUtf8(std::to_string(color & 0xFF) + "." + std::to_string((color >> 8) & 0xFF) + "." +
                             std::to_string((color >> 16) & 0xFF));
}
