#include "platform/HexDigits.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::HexDigitValue;
using platform::TryParseHex;

// Only ASCII digits and letters count: the copies this replaced differed in
// whether capitals were taken (colour texts are lower-cased before they are
// read, so every caller now takes both) and none took a wide form.
TEST(HexDigits, DigitValues) {
    const struct {
        char32_t c;
        int value;
    } cases[] = {{U'0', 0},   {U'9', 9},  {U'a', 10}, {U'f', 15}, {U'A', 10},
                 {U'F', 15},  {U'g', -1}, {U'G', -1}, {U'/', -1}, {U':', -1},
                 {U'@', -1},  {U'`', -1}, {U' ', -1}, {0, -1},    {0xFF21, -1} /* full-width A */,
                 {0xFF10, -1} /* full-width 0 */};
    for (const auto& c : cases)
        EXPECT_EQ(HexDigitValue(c.c), c.value) << static_cast<uint32_t>(c.c);
    // A byte above 0x7F is no digit, whatever the sign of char.
    EXPECT_EQ(HexDigitValue(static_cast<char>(0xC1)), -1);
    EXPECT_EQ(HexDigitValue(static_cast<char>(0xE6)), -1);
    EXPECT_EQ(HexDigitValue(u'\u0661'), -1); // Arabic-Indic one
    static_assert(HexDigitValue('b') == 11);
}

TEST(HexDigits, WholeTexts) {
    const struct {
        const char* text;
        bool ok;
        unsigned value;
    } cases[] = {
        {"ff", true, 255}, {"FF", true, 255}, {"0a", true, 10}, {"00", true, 0},
        {"1F", true, 31},  {"", false, 0},    {"-1", false, 0}, {"+1", false, 0},
        {"0x1", false, 0}, {"1g", false, 0},  {" 1", false, 0}, {"100", false, 0} /* beyond a byte */,
    };
    for (const auto& c : cases) {
        uint8_t out = 7;
        EXPECT_EQ(TryParseHex(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 7u) << c.text;
    }
    uint32_t wide = 0;
    EXPECT_TRUE(TryParseHex("DEADbeef", wide));
    EXPECT_EQ(wide, 0xDEADBEEFu);
    EXPECT_FALSE(TryParseHex("100000000", wide));
}
