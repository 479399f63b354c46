// Data Matrix: codewords of the encodations and escapes, sizes, and symbols
// read back by ZXingReader and dmtxread.

#include <gtest/gtest.h>

#include "BarcodeTestSupport.h"
#include "barcode/DataMatrixBarcode.h"
#include "support/ScratchFolder.h"

namespace {

DataMatrixBarcode Make(const CString& text, int gs1 = 0, const CString& encoding = "UTF-8") {
    DataMatrixBarcode b(0, 0, 0, 400, 400, text);
    b.SetGs1(gs1);
    b.SetEncoding(encoding);
    b.EnsureEncoded();
    return b;
}

std::vector<int> Ints(const std::vector<uint8_t>& v) {
    return std::vector<int>(v.begin(), v.end());
}

std::vector<std::vector<int>> Rows(const DataMatrixBarcode& b) {
    std::vector<std::vector<int>> rows(static_cast<size_t>(b.GetSymbolRows()),
                                       std::vector<int>(static_cast<size_t>(b.GetSymbolCols())));
    for (int r = 0; r < b.GetSymbolRows(); ++r) {
        for (int c = 0; c < b.GetSymbolCols(); ++c) {
            rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = b.IsDark(c, r) ? 1 : 0;
        }
    }
    return rows;
}

// The codewords of the GS1 values in ASCII encodation, without padding.
std::vector<int> Gs1Codewords(const std::string& text, size_t count) {
    DataMatrixBarcode b = Make(CString::FromUtf8(text), 1);
    std::vector<int> all = Ints(b.GetDataCodewords());
    all.resize(std::min(all.size(), count));
    return all;
}

std::string Repeat(const std::string& unit, size_t length) {
    std::string out;
    while (out.size() < length) {
        out += unit;
    }
    out.resize(length);
    return out;
}

} // namespace

TEST(DataMatrixCodewords, Base256AndGs1) {
    DataMatrixBarcode abc = Make("abc", 0, "anything");
    EXPECT_EQ(Ints(abc.GetDataCodewords()), (std::vector<int>{231, 47, 34, 185, 79}));
    EXPECT_EQ(abc.GetSymbolRows(), 12);

    DataMatrixBarcode gs1 = Make("(10)ABCDEFG", 1);
    EXPECT_EQ(Ints(gs1.GetDataCodewords()),
              (std::vector<int>{232, 140, 66, 67, 68, 69, 70, 71, 72, 129, 251, 147}));
    EXPECT_EQ(gs1.GetSymbolRows(), 16);
}

TEST(DataMatrixCodewords, PlainTextIsAlwaysBase256) {
    // U+805E is E8 81 9E in UTF-8: its first byte equals FNC1 and must stay
    // a data byte.
    DataMatrixBarcode b = Make(u"\u805e");
    ASSERT_TRUE(b.HasSymbol());
    EXPECT_EQ(b.GetDataCodewords()[0], 231);
    EXPECT_EQ(b.GetDataCodewords()[1], Randomize255(3, 2));
}

TEST(DataMatrixCodewords, CapacityOf144x144) {
    // Latch, two length codewords and 1555 bytes fill 1558 codewords.
    DataMatrixBarcode full = Make(CString(Repeat("x", 1555).c_str()));
    ASSERT_TRUE(full.HasSymbol());
    EXPECT_EQ(full.GetSymbolRows(), 144);
    EXPECT_EQ(full.GetDataCodewords().size(), 1558u);
    EXPECT_EQ(full.GetCodewords().size(), 1558u + 620u);
    DataMatrixBarcode over = Make(CString(Repeat("x", 1556).c_str()));
    EXPECT_FALSE(over.HasSymbol());
    EXPECT_FALSE(over.GetEncodeError().IsEmpty());
}

TEST(DataMatrixCodewords, EncodingNameIsCaseSensitive) {
    // Two Hangul syllables: 6 bytes in UTF-8, 4 in CP949.
    EXPECT_EQ(Make(u"\ud55c\uae00", 0, "UTF-8").GetDataCodewords()[1], Randomize255(6, 2));
    EXPECT_EQ(Make(u"\ud55c\uae00", 0, "utf-8").GetDataCodewords()[1], Randomize255(4, 2));
}

TEST(DataMatrixCodewords, CharactersWithoutBytesGiveNoSymbol) {
    DataMatrixBarcode emoji = Make(u"A\U0001F600", 0, "ANSI");
    EXPECT_FALSE(emoji.HasSymbol());
    EXPECT_FALSE(emoji.GetEncodeError().IsEmpty());
    DataMatrixBarcode lone = Make(u"A\xD800", 0, "UTF-8");
    EXPECT_FALSE(lone.HasSymbol());
    // GS1 text is always taken in the ANSI code page.
    EXPECT_FALSE(Make(u"(01)\U0001F600", 1).HasSymbol());
}

TEST(DataMatrixCodewords, ANewTextWithoutDataLeavesNoOldSymbol) {
    DataMatrixBarcode b = Make("ABC", 1);
    ASSERT_TRUE(b.HasSymbol());
    b.SetText("~");
    EXPECT_FALSE(b.EnsureEncoded());
    EXPECT_FALSE(b.HasSymbol());
}

TEST(DataMatrixCodewords, CopiesEncodeAgain) {
    DataMatrixBarcode b = Make("ABC");
    DataMatrixBarcode copy(b);
    EXPECT_FALSE(copy.HasSymbol());
    EXPECT_TRUE(copy.EnsureEncoded());
    EXPECT_EQ(copy.GetCodewords(), b.GetCodewords());
}

TEST(DataMatrixGs1, ParenthesesAndEscapes) {
    const int F = 232;
    struct Case {
        const char* text;
        std::vector<int> codewords;
    };
    const Case cases[] = {
        {"(01)AB(10)CD", {F, 131, 66, 67, F, 140, 68, 69}},
        {"A(10)B", {66, F, 140, 67}},
        // More than 8 characters in the first parentheses: all are kept.
        {"(123456789)X", {41, 142, 164, 186, 208, 58, 42, 89}},
        {"AB~", {66, 67}},
        {"A~3", {66, 127, 52}},
        {"~3A", {234, 66}},
        {"~2AB", {127, 51, 66, 67}},
        {"~2ABC", {233, 65, 66, 67}},
        {"~7000003", {241, 4}},
        {"~7000127", {241, 128, 1}},
        {"~7016383", {241, 192, 1, 1}},
        {"~@~A~Z", {1, 2, 27}},
        {"~~", {127}},
        {"~d065", {66}},
        {"~d300", {235, 128}},
        {"~d232B", {F, 67}},
        {"~d12", {13}},
        {"~x", {127, 121}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gs1Codewords(c.text, c.codewords.size()), c.codewords) << c.text;
    }
}

TEST(DataMatrixGs1, FunctionCharactersComeOnlyFromEscapes) {
    // In GS1 text, a byte of the value 232 that the text itself holds is data
    // (upper shift); only the escape makes it FNC1.
    std::vector<DataMatrixBarcode::Value> values = DataMatrixBarcode::PrepareGs1Text("\xE8~1");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FALSE(values[0].function);
    EXPECT_TRUE(values[1].function);
}

TEST(DataMatrixReaders, EverySquareSizeReadsBack) {
    zeltest::ScratchFolder folder;
    const int capacities[] = {3,   5,   8,   12,  18,  22,  30,  36,  44,  62,   86,   114,
                              144, 174, 204, 280, 368, 456, 576, 696, 816, 1050, 1304, 1558};
    int index = 0;
    for (int capacity : capacities) {
        const int bytes = capacity - 1 - (capacity - 2 < 250 ? 1 : 2);
        const std::string text = Repeat("Zel Viewer 0123456789 ", static_cast<size_t>(bytes));
        DataMatrixBarcode b = Make(CString(text.c_str()));
        ASSERT_TRUE(b.HasSymbol()) << capacity;
        EXPECT_EQ(static_cast<int>(b.GetDataCodewords().size()), capacity);
        const std::string path = folder / ("dm" + std::to_string(index++) + ".pgm");
        ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderMatrix(Rows(b), 3, 2)));
        bctest::ZxingResult r = bctest::ZxingRead(path, "-format DataMatrix");
        EXPECT_EQ(r.format, "DataMatrix") << b.GetSymbolRows();
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), text) << b.GetSymbolRows();
        // libdmtx lays out the error correction of 144 x 144 without the
        // standard's block order and reads no such symbol, zint's neither.
        if (b.GetSymbolRows() != 144) {
            EXPECT_EQ(bctest::DmtxRead(path), text) << b.GetSymbolRows();
        }
    }
}

TEST(DataMatrixReaders, KoreanTextInUtf8AndTheCodePage) {
    zeltest::ScratchFolder folder;
    const CString text(u"바코드 리포트 한글 테스트 1234");
    for (const char* encoding : {"UTF-8", "ANSI"}) {
        DataMatrixBarcode b = Make(text, 0, encoding);
        ASSERT_TRUE(b.HasSymbol());
        const std::string path = folder / "korean.pgm";
        ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderMatrix(Rows(b))));
        const std::string expected =
            std::string(encoding) == "UTF-8" ? text.ToUtf8() : std::string("\xB9\xD9\xC4\xDA\xB5\xE5");
        bctest::ZxingResult r = bctest::ZxingRead(path);
        EXPECT_EQ(r.format, "DataMatrix");
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()).substr(0, expected.size()), expected)
            << encoding;
        EXPECT_EQ(bctest::DmtxRead(path).substr(0, expected.size()), expected) << encoding;
    }
}

TEST(DataMatrixReaders, Gs1ElementStrings) {
    zeltest::ScratchFolder folder;
    DataMatrixBarcode b = Make("(01)09501101530003(17)140704(10)AB-123", 1);
    ASSERT_TRUE(b.HasSymbol());
    const std::string path = folder / "gs1.pgm";
    ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderMatrix(Rows(b))));
    bctest::ZxingResult r = bctest::ZxingRead(path);
    EXPECT_EQ(r.format, "DataMatrix");
    EXPECT_EQ(r.identifier, "]d2");
    // FNC1 between element strings reads as GS.
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "0109501101530003\x1d"
                                                           "17140704\x1d"
                                                           "10AB-123");
}
