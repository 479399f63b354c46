#pragma once
// Cuts delimited data into fields at a delimiter string matched as a whole.
// Two delimiters in a row give an empty field between them; a text that
// ends with the delimiter gives no empty last field; an empty text gives no
// field.

#include "platform/CString.h"

class CharTokenizer {
public:
    CharTokenizer(const CString& text, const CString& delimiter);

    // True and the next field in token, or false (token empty) when the text
    // is used up. With an empty delimiter the rest of the text is one field.
    bool NextToken(CString& token);

private:
    bool DelimiterAt(int index) const;

    CString m_text;
    CString m_delimiter;
    int m_position = 0;
    int m_delimiterLength = 0;
};
