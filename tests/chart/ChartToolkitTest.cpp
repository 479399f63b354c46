// The chart toolkit's colours, number texts, text tables, fonts and 3D
// vector: the parsers as tables of texts, the number texts against the C
// library in the "C" locale and under a decimal-comma locale, and the box
// rotation against numpy.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/ChartNumbers.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"
#include "platform/GdiObjects.h"
#include "support/TestProcess.h"

namespace chart_toolkit_test {

// Works by fixed examples first, then by properties over random colours. Brightening divides a
// channel by the factor and cuts off the fraction, darkening multiplies by it, and both keep the
// result within one byte.
TEST(ChartToolkit, BrighterAndDarkerColors) {
    struct Case {
        COLORREF color;
        double factor;
        COLORREF brighter;
    };
    // The expected values come from division: 100 / 0.7 = 142.86 gives 142, and 200 / 0.7 = 285
    // stops at 255. Black cannot grow by division, so it becomes 1 / (1 - factor): 3 for 0.7 and
    // 14 for 0.93. Small channels beside others start from 3, so 1 and 2 both give 3 / 0.7 = 4,
    // while a 0 in a colour that is not black stays 0.
    const Case brighter[] = {
        {RGB(0, 0, 0), 0.7, RGB(3, 3, 3)},
        {RGB(0, 0, 0), 0.93, RGB(14, 14, 14)},
        {RGB(1, 100, 200), 0.7, RGB(4, 142, 255)},
        {RGB(0, 0, 2), 0.7, RGB(0, 0, 4)},
        {RGB(255, 255, 255), 0.7, RGB(255, 255, 255)},
        {RGB(200, 3, 0), 0.7, RGB(255, 4, 0)},
    };
    for (const Case& c : brighter)
        EXPECT_EQ(BrighterColor(c.color, c.factor), c.brighter) << std::hex << c.color << " " << c.factor;
    EXPECT_EQ(BrighterColorDefault(RGB(1, 100, 200)), RGB(4, 142, 255));

    // Fractions are cut, not rounded: 255 * 0.7 = 178.5 gives 178. A factor of 1.0 must change
    // nothing.
    EXPECT_EQ(DarkerColor(RGB(10, 100, 255), 0.7), RGB(7, 70, 178));
    EXPECT_EQ(DarkerColorDefault(RGB(10, 100, 255)), RGB(7, 70, 178));
    EXPECT_EQ(DarkerColor(RGB(10, 100, 255), 1.0), RGB(10, 100, 255));
    // Only the three low bytes are read.
    EXPECT_EQ(DarkerColor(0xFF000000u | RGB(10, 20, 30), 1.0), RGB(10, 20, 30));

    // No channel ever leaves 0..255, whatever the colour.
    std::mt19937 rng(7);
    // The fixed seed keeps a failure repeatable. Blue is the highest colour byte of a COLORREF, so
    // a blue that overflowed would show in the top byte. A red that wrapped, such as 200 / 0.7 =
    // 285 turning into 29, would come out darker than it went in.
    for (int i = 0; i < 2000; ++i) {
        COLORREF color = rng() & 0x00FFFFFF;
        for (double factor : {0.3, 0.7, 0.93, 0.99}) {
            COLORREF b = BrighterColor(color, factor);
            COLORREF d = DarkerColor(color, factor);
            EXPECT_EQ(b & 0xFF000000u, 0u);
            EXPECT_EQ(d & 0xFF000000u, 0u);
            EXPECT_GE(GetRValue(b), GetRValue(color));
            EXPECT_LE(GetBValue(d), GetBValue(color));
        }
    }
}

// A COLORREF keeps red in its lowest byte, while the numbers here are written 0xRRGGBB, so the
// conversion has to swap red and blue. 16711680 is 0xFF0000 and must come out as 0x000000FF.
TEST(ChartToolkit, ColorsFromNumbersAndTexts) {
    EXPECT_EQ(RgbToColorRef(0x0000FF), RGB(0, 0, 255));
    EXPECT_EQ(RgbToColorRef(0xFF0000), RGB(255, 0, 0));
    EXPECT_EQ(RgbToColorRef(0x123456), RGB(0x12, 0x34, 0x56));
    // As an int this number is negative. Its top byte must be dropped and must not leak into the
    // colour through sign extension.
    EXPECT_EQ(RgbToColorRef(static_cast<int>(0xAB123456u)), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(HexRgbToColor(16711680), 0x000000FFu);

    struct Case {
        const char* text;
        COLORREF color;
    };
    // Red is the first field and blue the last one read, up to the third, so "200" alone is blue
    // and "10.20" has no green. Numbers are cut to a byte: 300 becomes 300 - 256 = 44 and -1
    // becomes 255. A field that does not start with a number, such as "x8", counts as 0.
    const Case dotted[] = {
        {"255.128.0", RGB(255, 128, 0)}, {"1.2.3.4", RGB(1, 2, 3)}, {"10.20", RGB(10, 0, 20)},
        {"200", RGB(0, 0, 200)},         {"", RGB(0, 0, 0)},        {"300.0.0", RGB(44, 0, 0)},
        {"-1.0.0", RGB(255, 0, 0)},      {"a.b.c", RGB(0, 0, 0)},   {" 7.x8.9", RGB(7, 0, 9)},
    };
    // Both functions have to agree on every text, so a change to one of them needs the same change
    // in the other.
    for (const Case& c : dotted) {
        EXPECT_EQ(ParseDottedColor(CString(c.text)), c.color) << c.text;
        EXPECT_EQ(ChartStringToColor(CString(c.text)), c.color) << c.text;
    }
}

TEST(ChartToolkit, ParseDoubleReadsOnlyWholeFiniteNumbers) {
    struct Case {
        const char16_t* text;
        bool number;
        double value;
    };
    // White space is accepted before a number but not after it, and the whole text must be used
    // up. Hexadecimal, infinity and NaN spellings are refused although the C library's strtod
    // reads them. A value too large for a double is refused, but one too small for it, such as
    // 1e-400, is a valid 0.
    const Case cases[] = {
        {u"12.5", true, 12.5},
        {u" 12.5", true, 12.5},
        {u"\t\n\v\f\r12.5", true, 12.5},
        {u"12.5 ", false, 0},
        {u"12,5", false, 0},
        {u"", false, 0},
        {u" ", false, 0},
        {u"-7", true, -7},
        {u"+3", true, 3},
        {u"+", false, 0},
        {u"-", false, 0},
        {u"+-1", false, 0},
        {u"--1", false, 0},
        {u"1e3", true, 1000},
        {u"-2.5E-2", true, -0.025},
        {u".5", true, 0.5},
        {u"5.", true, 5},
        {u"1e", false, 0},
        {u"0x10", false, 0},
        {u"abc", false, 0},
        {u"12abc", false, 0},
        {u"inf", false, 0},
        {u"-Infinity", false, 0},
        {u"nan", false, 0},
        {u"NAN(1)", false, 0},
        {u"1e999", false, 0},
        {u"-1e999", false, 0},
        {u"1e-400", true, 0},
        {u"1.7976931348623157e308", true, DBL_MAX},
        {u"\uFF11\uFF12", false, 0}, // full-width digits
        {u"1\u00A0", false, 0},
        {u"0.000000000001", true, 1e-12},
        {u"007", true, 7},
    };
    for (const Case& c : cases) {
        const CString text(c.text);
        // Starting at -1 shows that a refused text sets the result to 0 and does not leave the
        // caller's old value in place.
        double value = -1;
        EXPECT_EQ(TryParseDouble(text, value), c.number) << text.ToUtf8();
        EXPECT_EQ(value, c.number ? c.value : 0.0) << text.ToUtf8();
        EXPECT_EQ(ParseDouble(text), c.value) << text.ToUtf8();
    }
}

TEST(ChartToolkit, ParseIntAndParseBool) {
    struct Case {
        const char* text;
        int value;
    };
    // Unlike ParseDouble, this reads the longest leading integer and ignores what follows, so
    // "1.9" gives 1 and "0x1F" gives 0. Values outside the int range stop at INT_MAX or INT_MIN
    // instead of wrapping. A sign must touch its digits, which is why "- 5" is 0.
    const Case ints[] = {
        {"42abc", 42},
        {"abc", 0},
        {"-7", -7},
        {" +8", 8},
        {"", 0},
        {"1.9", 1},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"- 5", 0},
        {"\t12", 12},
        {"0x1F", 0},
    };
    for (const Case& c : ints)
        EXPECT_EQ(ParseInt(CString(c.text)), c.value) << c.text;

    // Only the word "true" counts, in any mix of cases. Nothing is trimmed, so a trailing blank
    // makes it false, and other words such as "yes" are false too.
    EXPECT_EQ(ParseBool(CString("TRUE")), 1);
    EXPECT_EQ(ParseBool(CString("true")), 1);
    EXPECT_EQ(ParseBool(CString("tRuE")), 1);
    EXPECT_EQ(ParseBool(CString("yes")), 0);
    EXPECT_EQ(ParseBool(CString("")), 0);
    EXPECT_EQ(ParseBool(CString("true ")), 0);
    EXPECT_EQ(ChartStringToBool(CString("True")), 1);
}

// The C library's "%.12f" in the "C" locale is the reference for the texts.
std::string CFixed12(double v) {
    // The longest text is that of -DBL_MAX: a sign, 309 digits, a point, 12 decimals and the
    // terminator make 324 characters, which fit into 400.
    char buffer[400];
    // snprintf takes its decimal point from LC_NUMERIC, so the reference text has a point only
    // while that category is "C" or a similar locale.
    std::snprintf(buffer, sizeof buffer, "%.12f", v);
    return buffer;
}

TEST(ChartToolkit, NumberTexts) {
    EXPECT_EQ(ChartDoubleToString(0), CString("0.000000000000"));
    EXPECT_EQ(ChartDoubleToString(-2.25), CString("-2.250000000000"));
    EXPECT_EQ(ChartDoubleToString(1.5), CString("1.500000000000"));
    // 1e20 is exactly representable as a double, so all 21 digits before the point must be right.
    // A conversion that went through a 64-bit integer would overflow here.
    EXPECT_EQ(ChartDoubleToString(1e20), CString("100000000000000000000.000000000000"));
    EXPECT_EQ(ChartDoubleToString(0.1), CString("0.100000000000"));
    EXPECT_EQ(ChartDoubleToString(-DBL_MAX).ToUtf8(), CFixed12(-DBL_MAX));
    // A sum past the largest double stays the largest of its sign; a NaN is 0.
    EXPECT_EQ(ChartDoubleToString(AddValueTexts(CString("1e308"), CString("1e308"))).ToUtf8(),
              CFixed12(DBL_MAX));
    // -HUGE_VAL is minus infinity. It is written as the most negative finite double, so the text
    // stays one that ParseDouble can read back.
    EXPECT_EQ(ChartDoubleToString(-HUGE_VAL).ToUtf8(), CFixed12(-DBL_MAX));
    EXPECT_EQ(ChartDoubleToString(std::nan("")), CString("0.000000000000"));
    EXPECT_EQ(ChartIntToString(0), CString("0"));
    EXPECT_EQ(ChartIntToString(-42), CString("-42"));
    // INT_MIN has no positive counterpart in an int, so a conversion that negates the number
    // before writing its digits would overflow.
    EXPECT_EQ(ChartIntToString(INT_MIN), CString("-2147483648"));

    // The reference texts come from the "C" locale; an earlier test (a Qt
    // application, say) may have switched the process to another.
    const std::string savedLocale = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-15, 20);
    for (int i = 0; i < 5000; ++i) {
        // The exponents run from 2^-45 to 2^60, so the values reach from far below the last of the
        // 12 decimals up to about 1e18. Tiny negative values matter as well: printf writes them as
        // "-0.000000000000", and the toolkit's text must keep that sign.
        const double v = std::ldexp(mantissa(rng), exponent(rng) * 3);
        const std::string expected = CFixed12(v);
        const CString text = ChartDoubleToString(v);
        ASSERT_EQ(text.ToUtf8(), expected) << v;
        // Reading the text back gives what the C library reads from it.
        ASSERT_EQ(ParseDouble(text), std::strtod(expected.c_str(), nullptr)) << expected;
    }
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
}

TEST(ChartToolkit, NumbersIgnoreADecimalCommaLocale) {
    // The name is copied into a string because a later setlocale call may overwrite the buffer
    // that the returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null if the locale is not installed. Without it the rest would run under
    // the old locale and show nothing about decimal commas.
    ZEL_REQUIRE_CHECKER(
        std::setlocale(LC_ALL, "de_DE.UTF-8") ? "" : "de_DE.UTF-8 is not generated (scripts/setup makes it)");
    EXPECT_EQ(ChartDoubleToString(1.5), CString("1.500000000000"));
    EXPECT_EQ(ChartDoubleToString(-1234567.25), CString("-1234567.250000000000"));
    EXPECT_EQ(ParseDouble(CString("3.25")), 3.25);
    // The German locale's own strtod would read this as 3.25. Here the comma must still end the
    // number, and the text is refused because it is not used up.
    EXPECT_EQ(ParseDouble(CString("3,25")), 0.0);
    EXPECT_EQ(ParseDouble(CString("1e-400")), 0.0);
    EXPECT_EQ(ParseDouble(CString("1,5e999")), 0.0);
    double value = 0;
    // ParseDouble gives 0 both for a refused text and for one that is too small, so only the
    // result of TryParseDouble tells the two apart: 1e-400 is a number, 1e999 is not.
    EXPECT_TRUE(TryParseDouble(CString("1e-400"), value));
    EXPECT_FALSE(TryParseDouble(CString("1e999"), value));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ChartToolkit, TableCells) {
    // The rows differ in length on purpose, two cells and one, so that a column has to be checked
    // against its own row. The first index is the row, the second the column.
    std::vector<CStringArray> table(2);
    table[0].Add(CString("a"));
    table[0].Add(CString("b"));
    table[1].Add(CString("c"));
    EXPECT_EQ(GetTableCell(table, 0, 1), CString("b"));
    EXPECT_EQ(GetTableCell(table, 1, 0), CString("c"));
    SetTableCell(table, 1, 0, CString("z"));
    EXPECT_EQ(table[1].GetAt(0), CString("z"));

    // The pair {1, 1} would exist in row 0 but not in row 1. The others are one past the end,
    // negative, or far too large.
    const int outside[][2] = {{0, 2}, {1, 1}, {2, 0}, {-1, 0}, {0, -1}, {INT_MAX, 0}};
    for (const auto& at : outside) {
        EXPECT_THROW(GetTableCell(table, at[0], at[1]), CInvalidArgException) << at[0] << "," << at[1];
        EXPECT_THROW(SetTableCell(table, at[0], at[1], CString("x")), CInvalidArgException);
    }
    // The refused writes must have left the table as it was, with no row grown and no cell
    // replaced.
    EXPECT_EQ(table[0].GetSize(), 2);
    EXPECT_EQ(table[1].GetSize(), 1);
    EXPECT_EQ(table[1].GetAt(0), CString("z"));
}

// The checks are EXPECT because the ASSERT macros of gtest return without a value and so cannot be
// used in a function that returns one.
LOGFONTW LogFontOf(const std::unique_ptr<CFont>& font) {
    LOGFONTW lf;
    EXPECT_TRUE(font);
    if (font) {
        EXPECT_NE(font->GetLogFont(&lf), 0);
    }
    return lf;
}

TEST(ChartToolkit, ChartFonts) {
    struct Case {
        const char* name;
        std::unique_ptr<CFont> font;
        const char16_t* face;
        int height;
        int escapement;
        int weight;
        int italic;
    };
    // Style 1 is bold, 2 italic and 3 both, but 5 gives a plain font although its lowest bit is
    // set, so styles are not read as bit flags. "sansserif" becomes Arial in any case. In a
    // LOGFONT a negative height is the character height and a positive one the cell height, which
    // separates the ByHeight functions from the rest. Angles lose their fraction towards zero:
    // 450.9 gives 450 and -900.5 gives -900.
    Case cases[] = {
        {"sansserif bold italic", CreateChartFont(CString("sansserif"), 3, 12), u"Arial", -12, 0, 700, 1},
        {"plain", CreateChartFont(CString("Gulim"), 0, 10), u"Gulim", -10, 0, 0, 0},
        {"unknown style", CreateChartFont(CString("Gulim"), 5, 10), u"Gulim", -10, 0, 0, 0},
        {"bold", CreateChartFont(CString("Gulim"), 1, 8), u"Gulim", -8, 0, 700, 0},
        {"cell height italic", CreateChartFontByHeight(CString("SANSSERIF"), 2, 15), u"Arial", 15, 0, 0, 1},
        {"weight", CreateChartFontByWeight(CString("Batang"), 400, 0x101, 9), u"Batang", -9, 0, 400, 1},
        {"rotated", CreateRotatedChartFont(CString("Batang"), 700, 0, 11, 450.9), u"Batang", -11, 450, 700,
         0},
        {"rotated back", CreateRotatedChartFont(CString("Batang"), 0, 1, 11, -900.5), u"Batang", -11, -900, 0,
         1},
        {"weight height", CreateChartFontByWeightHeight(CString("Dotum"), 300, 1, 20), u"Dotum", 20, 0, 300,
         1},
    };
    // Taken by reference, since a Case owns its font through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONTW lf = LogFontOf(c.font);
        EXPECT_EQ(CString(lf.lfFaceName), CString(c.face));
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, c.escapement);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfUnderline, 0);
        EXPECT_EQ(lf.lfStrikeOut, 0);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    }
}

TEST(ChartToolkit, VectorOperations) {
    // The numbers are chosen to be exact in binary, so EXPECT_EQ is enough. The vector goes to
    // (1.5, 0, 4), then to (0, 0, 3) with length 3, and 3, 4, 12 has length 13. The copy must keep
    // its z of 3 when the original is set anew.
    CCVector v(1, 2, 3);
    v.Add(CCVector(0.5, -2, 1));
    EXPECT_EQ(v.x, 1.5);
    EXPECT_EQ(v.y, 0.0);
    EXPECT_EQ(v.z, 4.0);
    v.Subtract(CCVector(1.5, 0, 1));
    EXPECT_EQ(v.Length(), 3.0);
    CCVector copy(v);
    v.Set(3, 4, 12);
    EXPECT_EQ(v.Length(), 13.0);
    EXPECT_EQ(copy.z, 3.0);
    EXPECT_EQ(CCVector().Length(), 0.0);

    // The turn uses 3.14159265 for pi, so a quarter turn is not exact.
    const double a = 90 * 3.14159265 / 180;
    // Turning by +90 degrees takes the x axis to the y axis. With this pi the remaining x is about
    // 1.8e-9, and the exact comparison fails if the toolkit's constant or its formula changes.
    CCVector turned(1, 0, 0);
    turned.RotateZ(90);
    EXPECT_EQ(turned.x, std::cos(a));
    EXPECT_EQ(turned.y, std::sin(a));
    EXPECT_NE(turned.x, 0.0);
    EXPECT_EQ(turned.z, 0.0);
}

// The eight corners of a plot box, turned about its centre as the chart does,
// agree with numpy's rotation matrices built on the same approximation of pi.
TEST(ChartToolkit, BoxCornersTurnLikeNumpyRotations) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    const double w = 300, h = 200, d = 40;
    const CCVector centre(w / 2, h / 2, d / 2);
    std::ostringstream turned;
    // 17 significant digits carry a double through text without loss, so the comparison in Python
    // sees the very values computed here.
    turned.precision(17);
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of the corner number pick the far side in x, y and z: corner 5 has bits 0 and 2
        // set and is (300, 0, 40).
        CCVector v((corner & 1) ? w : 0, (corner & 2) ? h : 0, (corner & 4) ? d : 0);
        v.Subtract(centre);
        // Rotations do not commute, so the order X, Y, Z is part of what is tested. The script's
        // product rz @ ry @ rx applies the x turn first as well.
        v.RotateX(144);
        v.RotateY(110);
        v.RotateZ(145);
        v.Add(centre);
        turned << v.x << " " << v.y << " " << v.z << "\n";
    }
    // The tolerance is an absolute 1e-9. With a full-precision pi the x turn by 144 degrees would
    // differ by about 2.9e-9 radians, which moves a corner 102 away from that axis by some 3e-7,
    // so both sides have to use the same short constant.
    const std::string script = "import sys\n"
                               "import numpy as np\n"
                               "k = 3.14159265 / 180\n"
                               "def rx(t):\n"
                               "    c, s = np.cos(t * k), np.sin(t * k)\n"
                               "    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])\n"
                               "def ry(t):\n"
                               "    c, s = np.cos(t * k), np.sin(t * k)\n"
                               "    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])\n"
                               "def rz(t):\n"
                               "    c, s = np.cos(t * k), np.sin(t * k)\n"
                               "    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])\n"
                               "w, h, d = 300.0, 200.0, 40.0\n"
                               "centre = np.array([w / 2, h / 2, d / 2])\n"
                               "got = [list(map(float, l.split())) for l in sys.stdin if l.strip()]\n"
                               "bad = 0\n"
                               "for i in range(8):\n"
                               "    p = np.array([w if i & 1 else 0, h if i & 2 else 0, d if i & 4 else 0])\n"
                               "    q = rz(145) @ ry(110) @ rx(144) @ (p - centre) + centre\n"
                               "    if not np.allclose(q, got[i], rtol=0, atol=1e-9):\n"
                               "        bad += 1\n"
                               "        print('corner', i, got[i], 'expected', q.tolist())\n"
                               "print('corners', len(got), 'mismatches', bad)\n";
    const std::string python = zeltest::PythonProgram();
    const zeltest::ProcessResult result = zeltest::RunProgram({python, "-c", script}, turned.str());
    ASSERT_EQ(result.status, 0) << result.errors;
    // The count is compared along with the mismatches, so lost output lines cannot pass as
    // agreement.
    EXPECT_EQ(zeltest::TrimmedOutput(result.output), "corners 8 mismatches 0");
}

} // namespace chart_toolkit_test
