#pragma once
// Where a line of text may end when it has to be broken for width. The
// text engines (plain and styled runs, vertical columns and the older item
// engine) ask here, so that the preview, the PDF, the pictures and the
// writers that receive wrapped lines break alike.
//
// With word wrap a line may end after a space, a tab or a line feed, and
// only a word that is longer than the line by itself is cut where the line
// is full. Without word wrap a line ends wherever it is full, between any
// two characters.

// A space, a tab or a line feed.
bool IsLineBreakSeparator(char16_t c);

// The end of a line that must not go beyond `limit`, which is what fits of
// text[start ..]. Without word wrap that is `limit` itself. With word
// wrap it is the last break opportunity in start + 1 .. limit, or `limit`
// when there is none (a single word that fills the line, which is then
// cut); a line never ends after blanks alone. `units`, when given, marks
// with 0 the positions inside a character cluster, where a line cannot end
// (`limit` itself is never inside one).
int FindLineEnd(const char16_t* text, int length, int start, int limit, bool wordWrap,
                const int* units = nullptr);
