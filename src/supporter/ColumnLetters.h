#pragma once
// The letters of a spreadsheet column: A to Z, then AA, AB, ... (column 0
// is A). Cell references of every worksheet writer are built from here.

#include <string>

// Letters of the zero-based `column`; empty for a negative one, which names
// no column. Worked in 64 bits, so that the largest int still has letters.
template <class Char = char> std::basic_string<Char> ColumnLetters(int column) {
    Char letters[8]; // 26^7 > INT_MAX + 1: seven letters always do
    int at = 8;
    for (long long n = static_cast<long long>(column) + 1; n > 0; n = (n - 1) / 26)
        letters[--at] = static_cast<Char>('A' + (n - 1) % 26);
    return std::basic_string<Char>(letters + at, letters + 8);
}
