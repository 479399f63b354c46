#include "export/XLS/SpreadsheetRules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/NumberMask.h"

CString MakeValidSheetName(const CString& name, const std::function<bool(const CString&)>& taken) {
    std::u16string text;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']' ||
            c < 0x20)
            text.push_back(u'_');
        else
            text.push_back(c);
    }
    while (!text.empty() && text.front() == u'\'')
        text.erase(text.begin());
    while (!text.empty() && text.back() == u'\'')
        text.pop_back();
    if (text.empty())
        text = u"Sheet";
    if (text.size() > static_cast<size_t>(kMaxSheetNameLength))
        text.resize(static_cast<size_t>(kMaxSheetNameLength));
    CString candidate(text);
    for (int n = 2; taken && taken(candidate); ++n) {
        const CString suffix = FormatString(CString("(%d)"), n);
        std::u16string stem = text;
        const size_t room = static_cast<size_t>(kMaxSheetNameLength - suffix.GetLength());
        if (stem.size() > room)
            stem.resize(room);
        while (!stem.empty() && stem.back() == u'\'')
            stem.pop_back();
        candidate = CString(stem) + suffix;
    }
    return candidate;
}

bool IsNumberMask(const CString& mask) {
    if (mask.IsEmpty() || mask == CString(u"krnum") || mask.Find(u'^') >= 0)
        return false;
    return mask.Find(u'D') < 0 && mask.Find(u'M') < 0 && mask.Find(u'Y') < 0;
}

CString SpreadsheetNumberFormatCode(const CString& mask) {
    if (!IsNumberMask(mask))
        return CString();
    CString trimmed = mask;
    trimmed.TrimRight();
    const std::u16string_view text = trimmed.View();
    auto isPattern = [](char16_t c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; };
    // The digit pattern stays as it is; every run of other characters is the
    // report's literal text and becomes a quoted literal, so that a reader
    // shows it as written and never takes it for a format character (a bare
    // "%" would multiply by 100, letters such as "E" or "d" mean exponent
    // and day). A quote of the literal cannot sit inside quotes: it is
    // escaped by itself.
    std::u16string code;
    bool quoted = false;
    bool pattern = false;
    for (const char16_t c : text) {
        if (isPattern(c)) {
            if (quoted)
                code.push_back(u'"');
            quoted = false;
            pattern = true;
            code.push_back(c);
        } else if (c == u'"') {
            if (quoted)
                code.push_back(u'"');
            quoted = false;
            code += u"\\\"";
        } else {
            if (!quoted)
                code.push_back(u'"');
            quoted = true;
            code.push_back(c);
        }
    }
    if (quoted)
        code.push_back(u'"');
    // Literal text alone still shows the value after it.
    if (!pattern)
        code += u"General";
    return CString(code);
}

CString MarkedNumberFormatCode(const CString& mask) {
    const MaskSeparators split = SplitMaskSeparators(mask);
    if (!split.marked || split.group != CString(u".") || split.decimal != CString(u","))
        return CString();
    const CString code = SpreadsheetNumberFormatCode(split.pattern);
    return code.IsEmpty() ? code : CString(u"[$-407]") + code;
}

bool MaskShowsOnlyAsText(const CString& mask) {
    return SplitMaskSeparators(mask).marked && MarkedNumberFormatCode(mask).IsEmpty();
}

CString ShownDecimalsMask(const CString& value) {
    const std::u16string_view text = value.View();
    const size_t point = text.find(u'.');
    if (point == std::u16string_view::npos || point + 1 >= text.size())
        return CString();
    std::u16string mask = u"0.";
    for (size_t i = point + 1; i < text.size(); ++i) {
        // Only the digits of a plain decimal number: anything else (an
        // exponent) leaves the value to the General format.
        if (text[i] < u'0' || text[i] > u'9')
            return CString();
        mask.push_back(u'0');
    }
    return CString(mask);
}

CString CellSizedText(const CString& text, bool& cut) {
    cut = text.GetLength() > kMaxCellTextLength;
    if (!cut)
        return text;
    int length = kMaxCellTextLength;
    const char16_t last = text[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    return text.Left(length);
}

int SpreadsheetIndentLevels(int hAlign, double leftMargin, double rightMargin) {
    constexpr double kPointsPerLevel = 10;
    if (hAlign == 1)
        return 0;
    const double margin = hAlign == 2 ? rightMargin : leftMargin;
    const int levels = static_cast<int>(std::lround(margin / kPointsPerLevel));
    return std::clamp(levels, 0, 15);
}
