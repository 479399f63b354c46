#include "supporter/StringSplit.h"

#include <algorithm>

StringSplit::StringSplit(const CString& text, const CString& delimiter, bool characterSetMode)
    : m_text(text), m_delimiter(delimiter), m_characterSetMode(characterSetMode) {
    if (m_characterSetMode)
        SplitAtCharacters();
    else
        SplitAtDelimiter();
}

CString StringSplit::GetToken(int index) const {
    if (index < 0 || index >= GetCount())
        return CString();
    return m_tokens[static_cast<size_t>(index)];
}

void StringSplit::SplitAtDelimiter() {
    const int length = m_text.GetLength();
    // An empty delimiter would match everywhere without moving on; the text
    // is then one token, as a text without the delimiter is.
    if (m_delimiter.IsEmpty()) {
        if (length > 0)
            m_tokens.push_back(m_text);
        return;
    }
    int b = 0;
    for (;;) {
        int f = m_text.Find(m_delimiter, b);
        if (f < 0)
            break;
        int count = f - b;
        if (f > b && m_text[f - 1] == u'\r')
            --count;
        m_tokens.push_back(m_text.Mid(b, count));
        b = f + m_delimiter.GetLength();
    }
    if (b < length)
        m_tokens.push_back(m_text.Mid(b));
}

namespace {

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

// Length in code units of the character starting at i: a surrogate pair is
// one character.
size_t CharLength(std::u16string_view s, size_t i) {
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]))
        return 2;
    return 1;
}

} // namespace

void StringSplit::SplitAtCharacters() {
    // Separators are whole characters of the delimiter, compared in UTF-16.
    // Cutting the code-page bytes instead would split double-byte characters
    // whose second byte equals a separator, and would turn characters the
    // code page lacks into '?' in the tokens.
    std::vector<std::u16string_view> separators;
    const std::u16string_view delim = m_delimiter.View();
    for (size_t i = 0; i < delim.size();) {
        size_t len = CharLength(delim, i);
        separators.push_back(delim.substr(i, len));
        i += len;
    }
    auto isSeparator = [&separators](std::u16string_view ch) {
        return std::find(separators.begin(), separators.end(), ch) != separators.end();
    };

    const std::u16string_view text = m_text.View();
    size_t tokenStart = 0;
    bool inToken = false;
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLength(text, i);
        bool separator = isSeparator(text.substr(i, len));
        if (separator && inToken) {
            m_tokens.emplace_back(text.substr(tokenStart, i - tokenStart));
            inToken = false;
        } else if (!separator && !inToken) {
            tokenStart = i;
            inToken = true;
        }
        i += len;
    }
    if (inToken)
        m_tokens.emplace_back(text.substr(tokenStart));
}

CMap<CString, CString> ParseHashPairs(const CString& text) {
    const CString body = text.Left(1) == CString("#") ? text.Mid(1) : text;
    StringSplit split(body, CString("#"), false);
    CMap<CString, CString> pairs;
    for (int i = 0; i < split.GetCount(); i += 2)
        pairs[split.GetToken(i)] = split.GetToken(i + 1);
    return pairs;
}

std::vector<CString> SplitCallArguments(const CString& text) {
    std::vector<CString> arguments;
    if (text.IsEmpty())
        return arguments;
    StringSplit split(text, CString(","), false);
    for (int i = 0; i < split.GetCount(); ++i) {
        CString piece = split.GetToken(i);
        piece.Remove(u'\'');
        piece.Remove(u'"');
        piece.Trim();
        arguments.push_back(piece);
    }
    return arguments;
}
