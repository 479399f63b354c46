#include "html/HtmlStyleSheet.h"

#include <climits>

#include "output/StringOperations.h"
#include "platform/CodePage.h"
#include "platform/HexDigits.h"
#include "platform/HttpClient.h"
#include "platform/PathConfinement.h"
#include "supporter/StringSearch.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace css_sheet {

struct ColorKeyword {
    const char16_t* name;
    const char16_t* rgb;
};

constexpr ColorKeyword kColorKeywords[] = {
    {u"black", u"0.0.0"},       {u"silver", u"192.192.192"}, {u"gray", u"128.128.128"},
    {u"white", u"255.255.255"}, {u"maroon", u"128.0.0"},     {u"red", u"255.0.0"},
    {u"purple", u"128.0.128"},  {u"fuchsia", u"255.0.255"},  {u"pink", u"255.192.203"},
    {u"green", u"0.128.0"},     {u"lime", u"0.255.0"},       {u"olive", u"128.128.0"},
    {u"yellow", u"255.255.0"},  {u"navy", u"0.0.128"},       {u"blue", u"0.0.255"},
    {u"teal", u"0.128.128"},    {u"aqua", u"0.255.255"},
};

constexpr const char16_t* kKnownProperties[] = {
    u"font-family",   u"font-size",      u"font-style",  u"font-weight",     u"text-decoration",
    u"text-align",    u"vertical-align", u"width",       u"height",          u"color",
    u"background",    u"border",         u"border-left", u"border-right",    u"border-top",
    u"border-bottom", u"padding",        u"padding-top", u"padding-right",   u"padding-bottom",
    u"padding-left",  u"line-height",    u"list-style",  u"background-color"};

bool SameNoCase(const CString& a, const char16_t* b) {
    return a.CompareNoCase(CString(b)) == 0;
}

CString CssTrimmed(CString text) {
    text.Trim();
    return text;
}

// Text before the first occurrence of the unit, trimmed, as a whole number.
int NumberBefore(const CString& value, int unitAt) {
    return StringToInt(CssTrimmed(value.Left(unitAt)));
}

bool IsValidUtf8(const std::vector<uint8_t>& bytes, size_t start) {
    for (size_t i = start; i < bytes.size();) {
        const uint8_t c = bytes[i];
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (extra == 9 || i + extra >= bytes.size() + (extra ? 0 : 1))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// A sheet's bytes as text: UTF-8 or UTF-16 by their marks, UTF-8 when the
// bytes are valid UTF-8, otherwise the legacy code page.
CString DecodeSheet(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return CString::FromUtf8(
            std::string_view(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3));
    if (bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(
                static_cast<char16_t>(little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1]));
        return CString(std::move(text));
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return IsValidUtf8(bytes, 0) ? CString::FromUtf8(view) : platform::AnsiBytesToWide(view);
}

bool StartsWithNoCase(const CString& text, const char16_t* prefix) {
    const CString start(prefix);
    return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

} // namespace css_sheet
using namespace css_sheet;

int HtmlStyleSheet::ReadHexNumber(const CString& pair) {
    int value = 0;
    for (char16_t c : pair.Str()) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0)
            break;
        if (value > 0x7FFFFFF)
            break;
        value = value * 16 + digit;
    }
    return value;
}

bool HtmlStyleSheet::FindColorKeyword(const CString& value, CString& rgbText) {
    for (const ColorKeyword& keyword : kColorKeywords) {
        if (value.Str() == keyword.name) {
            rgbText = keyword.rgb;
            return true;
        }
    }
    return false;
}

bool HtmlStyleSheet::TryReadSource(CString& text) {
    if (StartsWithNoCase(m_source, u"http://") || StartsWithNoCase(m_source, u"https://")) {
        platform::HttpRequest request;
        request.verb = platform::HttpVerb::Get;
        request.url = m_source.ToUtf8();
        request.timeouts = platform::DefaultHttpTimeouts();
        platform::HttpBodyCollector body(kMaxSheetBytes, true);
        const platform::HttpReply reply = platform::SendHttpRequest(request, &body);
        if (!reply.Completed() || reply.status != 200 || body.overflow)
            return false;
        text = DecodeSheet(body.bytes);
        return true;
    }
    // Any other scheme (file:, ftp:, a share) is no location a sheet is read from.
    if (m_source.Find(u"://") >= 0)
        return false;
    platform::ConfinedPath file;
    CString reason;
    if (!platform::PathConfinement::ForCurrentUser().TryOpen(m_source, platform::PathAccess::Read, file,
                                                             reason))
        return false;
    const std::vector<uint8_t> bytes = file.ReadWholeFile(kMaxSheetBytes);
    if (bytes.empty())
        return false;
    text = DecodeSheet(bytes);
    return true;
}

bool HtmlStyleSheet::Load(CString& message) {
    CString css = m_source;
    if (!m_inline) {
        if (!TryReadSource(css)) {
            message = CString(kUnreadableMessage);
            return false;
        }
    }
    ParseText(css);
    return true;
}

void HtmlStyleSheet::ParseText(const CString& source) {
    m_rules.clear();
    m_loaded = true;
    CString css = source;
    for (const char16_t* marker : {u"<style>", u"</style>", u"<!--", u"-->", u"@charset \"utf-8\";"})
        css.Replace(CString(marker), CString());
    // Comments: each "/*" up to the next "*/". A "*/" without an opening
    // marker before it is dropped; an unterminated comment stays in the text
    // (and spoils at most the rule it stands in).
    for (int i = 0; i + 1 < css.GetLength();) {
        if (css[i] == u'/' && css[i + 1] == u'*') {
            const int end = css.Find(u"*/", i + 2);
            if (end < 0)
                break;
            css.Delete(i, end + 2 - i);
        } else if (css[i] == u'*' && css[i + 1] == u'/') {
            css.Delete(i, 2);
        } else {
            ++i;
        }
    }
    int position = 0;
    while (position < css.GetLength()) {
        const int close = css.Find(u'}', position);
        if (close < 0)
            break;
        const int open = css.Find(u'{', position);
        if (open < 0 || open > close) {
            position = close + 1;
            continue;
        }
        const CString selector = CssTrimmed(css.Mid(position, open - position));
        const CString body = CssTrimmed(css.Mid(open + 1, close - open - 1));
        position = close + 1;
        if (selector.IsEmpty() || body.IsEmpty())
            continue;
        const HtmlDeclarations declarations = ParseDeclarations(body);
        if (declarations.empty())
            continue;
        StringSplit pieces(selector, CString(u","), false);
        for (int i = 0; i < pieces.GetCount(); ++i) {
            CString key = CssTrimmed(pieces.GetToken(i));
            key.Replace(u' ', u'.');
            ApplyRule(key, declarations);
        }
    }
}

HtmlDeclarations HtmlStyleSheet::ParseDeclarations(const CString& block) {
    HtmlDeclarations declarations;
    auto take = [&](const CString& declaration) {
        const int colon = declaration.Find(u':');
        if (colon < 0)
            return;
        const CString name = CssTrimmed(declaration.Left(colon));
        if (!name.IsEmpty() && IsKnownProperty(name))
            declarations[name] = CssTrimmed(declaration.Mid(colon + 1));
    };
    int position = 0;
    for (int semicolon = block.Find(u';'); semicolon >= 0; semicolon = block.Find(u';', position)) {
        take(block.Mid(position, semicolon - position));
        position = semicolon + 1;
    }
    const CString rest = block.Mid(position);
    if (!CssTrimmed(rest).IsEmpty())
        take(rest);
    return declarations;
}

bool HtmlStyleSheet::IsKnownProperty(const CString& name) {
    for (const char16_t* known : kKnownProperties)
        if (SameNoCase(name, known))
            return true;
    return false;
}

void HtmlStyleSheet::ApplyRule(const CString& key, const HtmlDeclarations& declarations) {
    CCSSInfo& info = m_rules[key];
    CssBorderMap borders = info.GetBorders();
    CString fontFamily(u"돋움"), fontStyleText, fontWeightText, listStyle(u"none");
    int fontSize = 10, color = 0, background = 0xFFFFFF, textAlign = -1, verticalAlign = 1, decoration = 0;
    int padding[4] = {0, 0, 0, 0}; // top, right, bottom, left
    for (const auto& [name, value] : declarations) {
        if (SameNoCase(name, u"font-family")) {
            fontFamily = ParseFontFamily(ReplaceString(value, u"한양", u"HY"));
        } else if (SameNoCase(name, u"font-size")) {
            fontSize = ParseFontSize(value);
        } else if (SameNoCase(name, u"font-style")) {
            fontStyleText = value;
        } else if (SameNoCase(name, u"font-weight")) {
            fontWeightText = value;
        } else if (SameNoCase(name, u"text-decoration")) {
            decoration = ParseTextDecoration(value);
        } else if (SameNoCase(name, u"text-align")) {
            textAlign = ParseTextAlign(value);
        } else if (SameNoCase(name, u"vertical-align")) {
            verticalAlign = ParseVerticalAlign(value);
        } else if (SameNoCase(name, u"width") || SameNoCase(name, u"height")) {
            ParseLength(value);
        } else if (SameNoCase(name, u"color")) {
            color = static_cast<int>(ParseRgbColor(ParseColor(value)));
        } else if (SameNoCase(name, u"background") || SameNoCase(name, u"background-color")) {
            background = static_cast<int>(ParseRgbColor(ParseColor(value)));
        } else if (SameNoCase(name, u"border")) {
            for (const char16_t* side : {u"L", u"R", u"T", u"B"})
                SetBorderSide(borders, side, value);
        } else if (SameNoCase(name, u"border-left")) {
            SetBorderSide(borders, u"L", value);
        } else if (SameNoCase(name, u"border-right")) {
            SetBorderSide(borders, u"R", value);
        } else if (SameNoCase(name, u"border-top")) {
            SetBorderSide(borders, u"T", value);
        } else if (SameNoCase(name, u"border-bottom")) {
            SetBorderSide(borders, u"B", value);
        } else if (SameNoCase(name, u"padding")) {
            ParsePadding(value, padding);
        } else if (SameNoCase(name, u"padding-top")) {
            padding[0] = ParseLength(value);
        } else if (SameNoCase(name, u"padding-right")) {
            padding[1] = ParseLength(value);
        } else if (SameNoCase(name, u"padding-bottom")) {
            padding[2] = ParseLength(value);
        } else if (SameNoCase(name, u"padding-left")) {
            padding[3] = ParseLength(value);
        } else if (SameNoCase(name, u"line-height")) {
            ParseLineHeight(value);
        } else if (SameNoCase(name, u"list-style")) {
            listStyle = value;
        }
    }
    info.SetName(key);
    info.SetFontFamily(fontFamily);
    info.SetFontSize(fontSize);
    info.SetFontStyle(ParseFontStyle(fontStyleText, fontWeightText));
    info.SetColor(color);
    info.SetBackgroundColor(background);
    info.SetTextAlign(textAlign);
    info.SetVerticalAlign(verticalAlign);
    info.SetBorders(std::move(borders));
    info.SetTextDecoration(decoration);
    info.SetPaddingTop(padding[0]);
    info.SetPaddingRight(padding[1]);
    info.SetPaddingBottom(padding[2]);
    info.SetPaddingLeft(padding[3]);
    info.SetListStyle(listStyle);
}

void HtmlStyleSheet::SetBorderSide(CssBorderMap& borders, const CString& side, const CString& value) {
    borders[side] = ParseBorder(value);
}

std::optional<BorderLine> HtmlStyleSheet::ParseBorder(const CString& value) {
    StringSplit pieces(value, CString(u" "), false);
    if (pieces.GetCount() == 0)
        return BorderLine{-1, 0, 0};
    if (pieces.GetCount() == 1)
        return std::nullopt;
    BorderLine line;
    line.thickness = ParseBorderWidth(pieces.GetToken(0));
    line.type = ParseBorderStyle(pieces.GetToken(1));
    line.color = pieces.GetCount() > 2 ? ParseRgbColor(ParseColor(pieces.GetToken(2))) : 0;
    return line;
}

int HtmlStyleSheet::ParseBorderWidth(const CString& token) {
    const int px = token.Find(u"px");
    return px > 0 ? NumberBefore(token, px) : StringToInt(token);
}

int HtmlStyleSheet::ParseBorderStyle(const CString& token) {
    if (SameNoCase(token, u"solid"))
        return 0;
    if (SameNoCase(token, u"dotted"))
        return 1;
    if (SameNoCase(token, u"dashed"))
        return 2;
    return -1;
}

CString HtmlStyleSheet::ParseColor(const CString& value) {
    CString rgb;
    if (FindColorKeyword(value, rgb))
        return rgb;
    CString hex = value;
    const int hash = value.Find(u'#');
    if (hash >= 0) {
        const int blank = value.Find(u' ', hash);
        hex = blank < 0 ? value.Mid(hash) : value.Mid(hash, blank - hash);
    }
    hex.Remove(u'#');
    CString pairs[3];
    if (hex.GetLength() == 3) {
        for (int i = 0; i < 3; ++i)
            pairs[i] = CString(hex[i], 2);
    } else {
        for (int i = 0; i < 3; ++i)
            pairs[i] = hex.GetLength() > 2 * i ? hex.Mid(2 * i, 2) : CString();
    }
    return CString::FromUtf8(std::to_string(ReadHexNumber(pairs[0])) + "." +
                             std::to_string(ReadHexNumber(pairs[1])) + "." +
                             std::to_string(ReadHexNumber(pairs[2])));
}

CString HtmlStyleSheet::ParseFontFamily(const CString& value) {
    if (value.IsEmpty())
        return CString();
    StringSplit pieces(value, CString(u","), false);
    CString face = pieces.GetToken(0);
    face.Remove(u'"');
    return face;
}

int HtmlStyleSheet::ParseFontSize(const CString& value) {
    const int pt = value.Find(u"pt");
    if (pt >= 0)
        return NumberBefore(value, pt);
    const int px = value.Find(u"px");
    if (px >= 0)
        return static_cast<int>(static_cast<long long>(NumberBefore(value, px)) * 72 / 96);
    return 0;
}

int HtmlStyleSheet::ParseFontStyle(const CString& fontStyle, const CString& fontWeight) {
    int style = SameNoCase(fontStyle, u"italic") ? 2 : 0;
    if (SameNoCase(fontWeight, u"bold") || SameNoCase(fontWeight, u"bolder"))
        style += 1;
    return style;
}

int HtmlStyleSheet::ParseTextAlign(const CString& value) {
    if (SameNoCase(value, u"left") || SameNoCase(value, u"justify"))
        return 0;
    if (SameNoCase(value, u"center"))
        return 1;
    if (SameNoCase(value, u"right"))
        return 2;
    return -1;
}

int HtmlStyleSheet::ParseVerticalAlign(const CString& value) {
    if (SameNoCase(value, u"middle"))
        return 1;
    if (SameNoCase(value, u"bottom"))
        return 2;
    return 0;
}

int HtmlStyleSheet::ParseTextDecoration(const CString& value) {
    return SameNoCase(value, u"underline") ? 1 : 0;
}

int HtmlStyleSheet::ParseLength(const CString& value) {
    CString number = value;
    if (value.Find(u"px") >= 0) {
        number.Replace(CString(u"px"), CString());
        return StringToInt(number);
    }
    if (value.Find(u"pt") >= 0) {
        number.Replace(CString(u"pt"), CString());
        return static_cast<int>(static_cast<long long>(StringToInt(number)) * 96 / 72);
    }
    if (value.Find(u'%') >= 0) {
        number.Remove(u'%');
        const int percent = StringToInt(number);
        return percent == INT_MIN ? INT_MAX : -percent;
    }
    return 0;
}

void HtmlStyleSheet::ParsePadding(const CString& value, int sides[4]) {
    StringSplit pieces(value, CString(u" "), false);
    for (int i = 0; i < 4; ++i)
        sides[i] = 0;
    for (int i = 0; i < pieces.GetCount() && i < 4; ++i) {
        const int length = ParseLength(CssTrimmed(pieces.GetToken(i)));
        switch (i) {
        case 0:
            sides[0] = sides[1] = sides[2] = sides[3] = length;
            break;
        case 1:
            sides[1] = sides[3] = length;
            break;
        case 2:
            sides[2] = length;
            break;
        default:
            sides[3] = length;
            break;
        }
    }
}

int HtmlStyleSheet::ParseLineHeight(const CString&) {
    return 0;
}
