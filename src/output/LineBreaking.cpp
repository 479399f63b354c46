#include "output/LineBreaking.h"

bool IsLineBreakSeparator(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

int FindLineEnd(const char16_t* text, int length, int start, int limit, bool wordWrap, const int* units) {
    // Without word wrap the line is cut where it is full, inside a word too.
    if (!wordWrap || !text || limit <= start || limit > length)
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
        if (IsLineBreakSeparator(text[i - 1]))
            return i;
    }
    return limit;
}
