#include "export/XLS/SpreadsheetRules.h"

#include <string>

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
    CString code = mask;
    code.TrimRight();
    if (code.Find(u'%') >= 0)
        code.Replace(CString(u"%"), CString(u"\"%\""));
    return code;
}
