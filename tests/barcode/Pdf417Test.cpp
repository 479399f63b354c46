// PDF417: escapes, byte compaction, error correction, the symbol character
// table and the row geometry.

#include <gtest/gtest.h>

#include <set>

#include "barcode/Pdf417Barcode.h"

namespace {

std::vector<int> ByteCodewords(const std::string& bytes, int columns = 5, int* rows = nullptr) {
    Pdf417Barcode b(0, 0, 0, 400, 400, "");
    b.SetColumns(columns);
    std::vector<int> codewords;
    int r = 0;
    CString error;
    EXPECT_TRUE(b.EncodeBytes(bytes, codewords, r, error)) << error.ToUtf8();
    if (rows != nullptr) {
        *rows = r;
    }
    return codewords;
}

} // namespace

TEST(Pdf417Codewords, ByteCompactionAndErrorCorrection) {
    int rows = 0;
    EXPECT_EQ(ByteCodewords("abc", 5, &rows),
              (std::vector<int>{7, 901, 97, 98, 99, 900, 900, 646, 189, 295, 354, 269, 119, 233, 224}));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(ByteCodewords("abcdef"),
              (std::vector<int>{7, 924, 163, 179, 507, 603, 522, 876, 440, 448, 814, 246, 85, 693, 874}));
    EXPECT_EQ(ByteCodewords(""),
              (std::vector<int>{7, 924, 900, 900, 900, 900, 900, 130, 27, 357, 620, 605, 518, 70, 785}));
}

TEST(Pdf417Codewords, Capacity) {
    // Five columns hold at most 90 rows: 450 codewords, of which 442 carry
    // the descriptor, the latch and data.
    int rows = 0;
    const std::string fits(528, 'x'); // 88 groups of six: 440 codewords
    EXPECT_EQ(ByteCodewords(fits, 5, &rows).size(), 450u);
    EXPECT_EQ(rows, 90);
    Pdf417Barcode b(0, 0, 0, 400, 400, "");
    std::vector<int> codewords;
    CString error;
    EXPECT_FALSE(b.EncodeBytes(std::string(529, 'x'), codewords, rows, error));
    EXPECT_FALSE(error.IsEmpty());
    // Never more than 928 codewords, however many columns.
    b.SetColumns(30);
    EXPECT_FALSE(b.EncodeBytes(std::string(1200, 'x'), codewords, rows, error));
}

TEST(Pdf417Codewords, ColumnCountsOutsideTheRangeMeanOne) {
    for (int columns : {0, 31, -4}) {
        Pdf417Barcode b(0, 0, 0, 400, 400, "");
        b.SetColumns(columns);
        EXPECT_EQ(b.EffectiveColumns(), 1) << columns;
    }
    int rows = 0;
    ByteCodewords("abc", 0, &rows);
    EXPECT_EQ(rows, 13); // 13 codewords, one per row
}

TEST(Pdf417Escapes, BytesOfTheText) {
    struct Case {
        const char16_t* text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"~~", "~"},      {u"A~065B", "AAB"},      {u"x~12", "x12"},
        {u"~300", "\xff"}, {u"~200", "\xc8"},       // a byte above 127 goes in as itself
        {u"end~", "end"},  {u"\ud55c", "\xc7\xd1"}, // CP949
    };
    for (const Case& c : cases) {
        std::string bytes;
        CString error;
        ASSERT_TRUE(Pdf417Barcode::ExpandEscapes(c.text, bytes, error)) << CString(c.text).ToUtf8();
        EXPECT_EQ(bytes, c.bytes) << CString(c.text).ToUtf8();
    }
    std::string bytes;
    CString error;
    EXPECT_FALSE(Pdf417Barcode::ExpandEscapes(u"\U0001F600", bytes, error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(Pdf417Patterns, SymbolCharacters) {
    // Codeword 0 of cluster 0 is 0x1D5C0: widths 3, 1, 1, 1, 1, 1, 3, 6.
    EXPECT_EQ(Pdf417Barcode::SymbolPattern(0, 0), 0x1D5C0u);
    EXPECT_EQ(Pdf417Barcode::PatternWidths(0x1D5C0), "31111136");
    EXPECT_EQ(Pdf417Barcode::PatternWidths(130728), "81111113"); // start
    EXPECT_EQ(Pdf417Barcode::PatternWidths(Pdf417Barcode::SymbolPattern(1, 0)), "51111125");
    EXPECT_EQ(Pdf417Barcode::PatternWidths(Pdf417Barcode::SymbolPattern(2, 0)), "21111155");
    // Every character: four bars and four spaces of 1 to 6 modules, 17 in
    // all, in its cluster (b1 - b2 + b3 - b4 mod 9 is 0, 3 or 6), none
    // twice; each cluster's table runs in the order of the distances between
    // like edges of its second to seventh elements.
    std::set<uint32_t> seen;
    for (int table = 0; table < 3; ++table) {
        std::string previous;
        for (int cw = 0; cw < 929; ++cw) {
            const uint32_t pattern = Pdf417Barcode::SymbolPattern(table, cw);
            EXPECT_TRUE(seen.insert(pattern).second) << table << " " << cw;
            const std::string w = Pdf417Barcode::PatternWidths(pattern);
            ASSERT_EQ(w.size(), 8u) << table << " " << cw;
            int e[8];
            int sum = 0;
            for (int i = 0; i < 8; ++i) {
                e[i] = w[static_cast<size_t>(i)] - '0';
                EXPECT_GE(e[i], 1);
                EXPECT_LE(e[i], 6);
                sum += e[i];
            }
            EXPECT_EQ(sum, 17);
            EXPECT_EQ(((e[0] - e[2] + e[4] - e[6]) % 9 + 9) % 9, 3 * table) << table << " " << cw;
            std::string key;
            for (int i = 1; i < 6; ++i) {
                key.push_back(static_cast<char>('0' + e[i] + e[i + 1]));
            }
            EXPECT_GT(key, previous) << table << " " << cw;
            previous = key;
        }
    }
    EXPECT_EQ(Pdf417Barcode::SymbolPattern(3, 0), 0u);
    EXPECT_EQ(Pdf417Barcode::SymbolPattern(0, 929), 0u);
}
