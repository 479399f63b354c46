#include "control/CharTokenizer.h"

CharTokenizer::CharTokenizer(const CString& text, const CString& delimiter)
    : m_text(text), m_delimiter(delimiter), m_delimiterLength(delimiter.GetLength()) {}

bool CharTokenizer::DelimiterAt(int index) const {
    if (m_text.GetLength() - index < m_delimiterLength)
        return false;
    for (int k = 0; k < m_delimiterLength; ++k) {
        if (m_text[index + k] != m_delimiter[k])
            return false;
    }
    return true;
}

bool CharTokenizer::NextToken(CString& token) {
    token.Empty();
    const int length = m_text.GetLength();
    if (m_position >= length)
        return false;
    int end = m_position;
    // An empty delimiter matches nowhere, so the rest is one field and the
    // position still reaches the end.
    if (m_delimiterLength > 0) {
        while (end < length && !DelimiterAt(end))
            ++end;
    } else {
        end = length;
    }
    token = m_text.Mid(m_position, end - m_position);
    m_position = end + m_delimiterLength;
    return true;
}
