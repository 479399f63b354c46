#include "output/LineBreaking.h"

bool IsLineBreakSeparator(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool IsCharacterBreakLetter(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || // Hangul Jamo
           (c >= 0x3040 && c <= 0x30FF) || // hiragana, katakana
           (c >= 0x3130 && c <= 0x318F) || // Hangul compatibility Jamo
           (c >= 0x3400 && c <= 0x4DBF) || // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // CJK unified ideographs
           (c >= 0xAC00 && c <= 0xD7A3) || // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF);   // CJK compatibility ideographs
}

namespace {

bool IsLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || IsCharacterBreakLetter(c);
}

// A line broken by character may end before a Korean or CJK letter, and
// after one when a letter or digit follows (never before punctuation, which
// stays with the word it closes).
bool IsCharacterBreak(const char16_t* text, int i) {
    return IsCharacterBreakLetter(text[i]) ||
           (IsCharacterBreakLetter(text[i - 1]) && IsLetterOrDigit(text[i]));
}

} // namespace

int FindLineEnd(const char16_t* text, int length, int start, int limit, bool wordWrap, const int* units) {
    if (!text || limit <= start || limit > length)
        return limit;
    // The first position after the line's leading blanks: a line ends after
    // some content, never after blanks alone.
    int content = start;
    while (content < limit && IsLineBreakSeparator(text[content]))
        ++content;
    if (limit < length && IsLineBreakSeparator(text[limit]) && content < limit)
        return limit;
    for (int i = limit; i > content; --i) {
        if (units && units[i] == 0 && i < length)
            continue;
        if (IsLineBreakSeparator(text[i - 1]) || (!wordWrap && i < length && IsCharacterBreak(text, i)))
            return i;
    }
    return limit;
}
