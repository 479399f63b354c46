#include "supporter/StringTokenizer.h"

#include <cstdint>
#include <string>

namespace {

int LengthOf(const char16_t* s) {
    if (!s)
        return 0;
    size_t n = std::char_traits<char16_t>::length(s);
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

} // namespace

StringTokenizer::StringTokenizer(const char16_t* text_, const char16_t* delimiter_)
    : text(text_ ? text_ : u""), delimiter(delimiter_), delimiterLength(LengthOf(delimiter_)),
      maxPosition(LengthOf(text_)) {
    for (int i = 0; i < delimiterLength; ++i) {
        if (delimiter[i] > maxDelimChar)
            maxDelimChar = delimiter[i];
    }
}

bool StringTokenizer::DelimiterAt(int position) const {
    if (delimiterLength == 0 || position < 0 || maxPosition - position < delimiterLength)
        return false;
    for (int k = 0; k < delimiterLength; ++k) {
        if (text[position + k] != delimiter[k])
            return false;
    }
    return true;
}

int StringTokenizer::skipDelimiters(int position) {
    if (!delimiter) {
        error = CString("[skipDelimiters]NullPointerException");
        return position;
    }
    if (position >= maxPosition || !DelimiterAt(position))
        return position;
    return position + delimiterLength;
}

int StringTokenizer::scanToken(int position) const {
    // Without a delimiter nothing can split the text: the rest is one field.
    if (delimiterLength == 0)
        return maxPosition;
    const char16_t first = delimiter[0];
    for (int i = position < 0 ? 0 : position; i < maxPosition; ++i) {
        // A code unit above the largest delimiter unit can start no delimiter.
        const char16_t c = text[i];
        if (c > maxDelimChar || c != first)
            continue;
        if (DelimiterAt(i))
            return i;
    }
    return maxPosition;
}

bool StringTokenizer::hasMoreTokens() {
    int q = skipDelimiters(currentPosition);
    newPosition = q;
    // A text that begins with the delimiter yields an empty first field.
    if (hasMoreCount == 0 && q == delimiterLength)
        newPosition = currentPosition;
    ++hasMoreCount;
    return newPosition < maxPosition;
}

CString StringTokenizer::nextToken() {
    int p = newPosition >= 0 ? newPosition : skipDelimiters(currentPosition);
    currentPosition = p;
    newPosition = -1;
    if (p >= maxPosition) {
        error = CString("[nextToken]NoSuchElementException");
        return CString();
    }
    int e = scanToken(p);
    currentPosition = e;
    return CString(text + p, e - p);
}
