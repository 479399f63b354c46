#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "export/PDF/PdfOutputBuffer.h"
#include "support/TestProcess.h"

namespace {

std::string Appended(double value) {
    PdfOutputBuffer buffer;
    buffer.AppendDouble(value);
    return std::string(reinterpret_cast<const char*>(buffer.Bytes()), static_cast<size_t>(buffer.Size()));
}

struct NumberCase {
    double value;
    const char* text;
};

TEST(PdfOutputBufferTest, NumbersTakeTheCompactForm) {
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.00001, "0"},
        {0.000015, "0.00002"},
        {0.5, "0.5"},
        {0.125, "0.125"},
        {0.12345678, "0.12346"},
        {0.999994, "0.99999"},
        {0.999995, "1"},
        {-0.999995, "-1"},
        {1, "1"},
        {1.5, "1.5"},
        {1.005, "1"},
        {2.675, "2.68"},
        {12.345, "12.35"},
        {595.2756, "595.28"},
        {-1.25, "-1.25"},
        {32767, "32767"},
        {32767.5, "32768"},
        {40000.5, "40001"},
        {0.001, "0.001"},
        {1.05, "1.05"},
        {2.0, "2"},
        {-0.5, "-0.5"},
        {40000.4, "40000"},
        {1e12, "2147483647"},
        {-1e12, "-2147483647"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Appended(c.value), c.text) << c.value;
        EXPECT_EQ(PdfOutputBuffer::FormatNumberText(c.value).ToUtf8(), c.text) << c.value;
    }
    EXPECT_EQ(Appended(std::nan("")), "0");
    EXPECT_EQ(Appended(HUGE_VAL), "2147483647");
}

// What a reader takes from the number as it is written, as the page
// device keeps it to place text relative to the line start.
float ReadBack(double value) {
    return std::strtof(Appended(value).c_str(), nullptr);
}

TEST(PdfOutputBufferTest, WrittenValueIsWhatTheWrittenTextReadsAs) {
    for (const double v :
         {0.0,   -0.0,   0.00001, 0.000015, 0.12345678, 0.999995, -0.999995, 1.005, 2.675, 12.345, 595.2756,
          841.9, -380.0, 32767.0, 32767.5,  40000.4,    1e12,     -1e12,     0.1,   0.7,   1e-7})
        EXPECT_EQ(PdfOutputBuffer::WrittenValue(v), ReadBack(v)) << v;
    EXPECT_EQ(PdfOutputBuffer::WrittenValue(std::nan("")), 0.0f);
    EXPECT_EQ(PdfOutputBuffer::WrittenValue(HUGE_VAL), ReadBack(HUGE_VAL));
    // Floats as the page device has them, over the range of page
    // coordinates and the fractions in between.
    int differ = 0;
    for (int i = -2000000; i <= 2000000; i += 97) {
        for (const float v : {static_cast<float>(i) / 1000.0f, static_cast<float>(i) / 37.0f})
            differ += PdfOutputBuffer::WrittenValue(v) != ReadBack(v);
    }
    EXPECT_EQ(differ, 0);
}

TEST(PdfOutputBufferTest, NumbersIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    ZEL_REQUIRE_CHECKER(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")
                            ? ""
                            : "no locale with a decimal comma (scripts/setup makes de_DE.UTF-8)");
    EXPECT_EQ(Appended(595.2756), "595.28");
    EXPECT_EQ(Appended(0.5), "0.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PdfOutputBufferTest, FloatsIntsAndHex) {
    PdfOutputBuffer buffer;
    buffer.AppendFloat(0.1f).AppendByte(' ').AppendInt(7).AppendByte(' ').AppendInt(100000).AppendByte(' ');
    buffer.AppendHex(0x0A).AppendHex(0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Bytes())), "0.1 7 100000 0aff");
}

TEST(PdfOutputBufferTest, GrowsByDoublingAndKeepsATerminator) {
    PdfOutputBuffer buffer;
    EXPECT_EQ(buffer.Capacity(), 128);
    for (int i = 0; i < 129; ++i)
        buffer.AppendByte(uint8_t('a'));
    EXPECT_EQ(buffer.Capacity(), 256);
    EXPECT_EQ(buffer.Size(), 129);
    EXPECT_EQ(buffer.Bytes()[129], 0);
    // Reaching the capacity exactly grows too: the terminator needs a place.
    PdfOutputBuffer small(4);
    small.AppendAscii("abcd");
    EXPECT_EQ(small.Capacity(), 8);
    EXPECT_EQ(small.Bytes()[4], 0);
    EXPECT_EQ(PdfOutputBuffer(0).Capacity(), 128);
}

TEST(PdfOutputBufferTest, EmptyAppendsAndArrays) {
    PdfOutputBuffer buffer;
    const uint8_t byte = 'x';
    buffer.AppendBytes(&byte, 0).AppendBytes(&byte, -3).AppendText(CString());
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_TRUE(buffer.ToByteArray().empty());
    buffer.AppendText(CString(u"A\u00e9\u20ac"));
    const std::vector<uint8_t> bytes = buffer.ToByteArray();
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'A', 0xE9, 0xAC, 0}));
    buffer.Reset();
    EXPECT_EQ(buffer.Size(), 0);
    buffer.AppendBuffer(buffer);
    EXPECT_EQ(buffer.Size(), 0);
}

} // namespace
