#pragma once
// Splits a text at once into its tokens.
//
// Splitting mode: at every occurrence of the delimiter string. Empty tokens
// between delimiters and at the start are kept, a trailing delimiter gives
// no empty last token, and a CR in front of the delimiter is left out of the
// token (so CR LF lines split at LF come out clean).
//
// Character-set mode: every character of the delimiter separates, runs of
// separators count as one, and empty tokens never appear.

#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"

class StringSplit {
public:
    StringSplit(const CString& text, const CString& delimiter, bool characterSetMode);

    int GetCount() const { return static_cast<int>(m_tokens.size()); }
    // The tokens in text order, owned by this object (GetCount() of them).
    const CString* GetTokens() const { return m_tokens.data(); }
    // The token at index, or an empty text outside 0..GetCount()-1.
    CString GetToken(int index) const;

private:
    void SplitAtDelimiter();
    void SplitAtCharacters();

    CString m_text;
    CString m_delimiter;
    bool m_characterSetMode;
    std::vector<CString> m_tokens;
};

// The "#"-separated name/value text of arguments and data sources: a leading
// "#" is dropped, the rest split at every "#" and taken in pairs, a last name
// without value getting the empty value. A later pair replaces an earlier
// one of the same name.
CMap<CString, CString> ParseHashPairs(const CString& text);

// The comma-separated arguments of a script call text, each stripped of its
// quote characters and of the blanks around it; none for an empty text.
std::vector<CString> SplitCallArguments(const CString& text);
