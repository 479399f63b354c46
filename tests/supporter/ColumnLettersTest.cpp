#include "supporter/ColumnLetters.h"

#include <gtest/gtest.h>

#include <climits>

// The writers' copies agreed on every column from 0 up; for a negative one,
// three gave no letters and one never returned, and near INT_MAX two
// overflowed an int. No letters for a negative column is what the
// references around them expect (they are never written then).
TEST(ColumnLetters, ZeroBasedColumns) {
    const struct {
        int column;
        const char* letters;
    } cases[] = {{0, "A"},       {1, "B"},       {25, "Z"},       {26, "AA"},           {27, "AB"},
                 {51, "AZ"},     {52, "BA"},     {255, "IV"},     {701, "ZZ"},          {702, "AAA"},
                 {16383, "XFD"}, {18277, "ZZZ"}, {18278, "AAAA"}, {INT_MAX, "FXSHRXX"}, {-1, ""},
                 {-26, ""},      {INT_MIN, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnLetters(c.column), c.letters) << c.column;
        const std::string wide(ColumnLetters(c.column));
        EXPECT_EQ(ColumnLetters<char16_t>(c.column), std::u16string(wide.begin(), wide.end())) << c.column;
    }
}
