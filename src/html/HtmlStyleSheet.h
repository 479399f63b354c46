#pragma once
// A CSS style sheet, read from a location (an http(s) address or a local
// file) or from the text of a style block, turned into one CCSSInfo per
// selector key. A key is a selector trimmed, with each blank turned into
// ".": "td", ".title", "table.td"; a selector list gives a key per piece.
//
// Only the subset of CSS that report items use is read (IsKnownProperty);
// nested blocks (media rules) give no keys. The value parsers never fail:
// what cannot be read gives its fallback.

#include <map>

#include "html/CCSSInfo.h"
#include "platform/CString.h"

using HtmlStyleRules = std::map<CString, CCSSInfo>;
using HtmlDeclarations = std::map<CString, CString>;

class HtmlStyleSheet {
public:
    // The largest sheet read from a location, in bytes.
    static constexpr uint64_t kMaxSheetBytes = 1024 * 1024;

    // A sheet at a location.
    explicit HtmlStyleSheet(const CString& source) : m_source(source) {}
    // `isInline`: the source is the CSS text itself.
    HtmlStyleSheet(const CString& source, bool isInline) : m_source(source), m_inline(isInline) {}

    // What a caller shows when a sheet's location cannot be read.
    static constexpr const char16_t* kUnreadableMessage = u"Error : CSS파일을 불러 올 수 없습니다.";

    // Reads the sheet and builds its rules. A location that cannot be read
    // leaves the sheet without rules and gives false with `message` set to
    // kUnreadableMessage, for the caller to show. An http(s) address is
    // fetched with TLS verified, time-outs and a size cap; a local path must
    // lie in the folders the user allows pages to read.
    bool Load(CString& message);
    // The rules; null until Load has built them.
    const HtmlStyleRules* GetRules() const { return m_loaded ? &m_rules : nullptr; }
    // The rules of a CSS text, as Load builds them.
    void ParseText(const CString& css);

    static HtmlDeclarations ParseDeclarations(const CString& block);
    static bool IsKnownProperty(const CString& name);

    void ApplyRule(const CString& key, const HtmlDeclarations& declarations);
    static void SetBorderSide(CssBorderMap& borders, const CString& side, const CString& value);
    static std::optional<BorderLine> ParseBorder(const CString& value);
    static int ParseBorderWidth(const CString& token);
    static int ParseBorderStyle(const CString& token);
    // "r.g.b" in decimal.
    static CString ParseColor(const CString& value);
    static CString ParseFontFamily(const CString& value);
    static int ParseFontSize(const CString& value);
    static int ParseFontStyle(const CString& fontStyle, const CString& fontWeight);
    static int ParseTextAlign(const CString& value);
    static int ParseVerticalAlign(const CString& value);
    static int ParseTextDecoration(const CString& value);
    static int ParseLength(const CString& value);
    // Top, right, bottom, left.
    static void ParsePadding(const CString& value, int sides[4]);
    static int ParseLineHeight(const CString& value);

    // The colour keywords the sheet and the HTML attributes know ("red",
    // "navy", ...): false for any other text (the compare is exact).
    static bool FindColorKeyword(const CString& value, CString& rgbText);
    // The number in the text's leading hex digits; 0 when there are none.
    static int ReadHexNumber(const CString& digits);

private:
    bool TryReadSource(CString& text);

    CString m_source;
    bool m_inline = false;
    bool m_loaded = false;
    HtmlStyleRules m_rules;
};
