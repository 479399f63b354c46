#pragma once
// Where a line of text may end when it has to be broken for width. Every
// engine that wraps text asks here, so that the preview, the PDF, the
// pictures and the writers that receive wrapped lines break alike.
//
// A line may end after a space, a tab or a line feed. With word wrap off
// it may also end between two letters of Korean, Chinese or Japanese
// script (such text is broken by character, not by word); a Latin word
// stays whole either way. Only a word that is longer than the line by
// itself is cut where the line is full.

// A space, a tab or a line feed.
bool IsLineBreakSeparator(char16_t c);

// Korean syllables and letters, Chinese characters, hiragana and katakana:
// letters between which a line broken by character may end.
bool IsCharacterBreakLetter(char16_t c);

// The end of a line that must not go beyond `limit`, which is what fits of
// text[start ..]: the last break opportunity in start + 1 .. limit, or
// `limit` itself when there is none (a single word that fills the line,
// which is then cut). A line never ends after blanks alone. `units`, when
// given, marks with 0 the positions inside a character cluster, where a
// line cannot end.
int FindLineEnd(const char16_t* text, int length, int start, int limit, bool wordWrap,
                const int* units = nullptr);
