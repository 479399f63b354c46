#include "control/ControlTextHelpers.h"

#include "supporter/StringSearch.h"
#include "supporter/ValueConvert.h"

CString ExpandDelimiterWords(const CString& text) {
    static const struct {
        const char* word;
        char16_t code;
    } kWords[] = {
        {"TAB", u'\t'},       {"ENTER", u'\n'}, {"BACKSPACE", u'\b'}, {"CARRIAGE-RETURN", u'\r'},
        {"FORM-FEED", u'\f'},
    };
    CString result = text;
    for (const auto& w : kWords) {
        CString word(w.word);
        if (result.Find(word) >= 0)
            result = ReplaceString(result, word, CString(w.code));
    }
    return result;
}

bool LookupBoolSetting(const CMapStringToString* map, const CString& key, bool defaultValue) {
    CString value;
    if (!map || !map->Lookup(key, value))
        return defaultValue;
    return StringToBool(value);
}

int LookupIntSetting(const CMapStringToString* map, const CString& key, int defaultValue) {
    CString value;
    if (!map || !map->Lookup(key, value))
        return defaultValue;
    return StringToInt(value);
}

CString LookupStringSetting(const CMapStringToString* map, const CString& key, const CString& defaultValue) {
    CString value;
    if (!map || !map->Lookup(key, value))
        return defaultValue;
    return value;
}
