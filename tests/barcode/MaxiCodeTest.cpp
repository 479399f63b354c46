// MaxiCode encoding: structured-text test, escapes, code sets, primary
// message, capacity and the module map; symbols read back by ZXingReader.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BarcodeTestSupport.h"
#include "barcode/MaxiCodeBarcode.h"
#include "support/ScratchFolder.h"

namespace {

using Codewords = std::array<uint8_t, MaxiCodeBarcode::kCodewords>;

// Widens the codewords to int so that they compare with plain number lists and print as numbers
// instead of characters. The count that EncodeCodeSets also reports is not used.
std::vector<int> CodeSets(const std::string& text) {
    int count = 0;
    std::vector<uint8_t> s = MaxiCodeBarcode::EncodeCodeSets(text, count);
    return std::vector<int>(s.begin(), s.end());
}

// SetDataText is static, so the data text belongs to the class and not to b. It is set right
// before encoding, and the text given to a constructor in these tests does not decide the result.
// The mode does come from b, and encoding may change it.
bool Encode(MaxiCodeBarcode& b, const CString& text, Codewords& c, CString& error) {
    MaxiCodeBarcode::SetDataText(text);
    return b.EncodeSymbol(b.GetMode(), c, error);
}

// The symbol as the drawing paints it at 300 dpi (10 x 12 pixel hexagons,
// rows 9 pixels apart, odd rows shifted by half a hexagon, the bull's-eye
// rings), with a white margin.
bctest::Raster RenderSymbol(const Codewords& c) {
    // First and last dark pixel of each of the twelve hexagon rows; -1 marks a row with none.
    static const int kMask[12][2] = {{-1, -1}, {4, 6}, {3, 7}, {2, 8}, {1, 9}, {1, 9},
                                     {1, 9},   {1, 9}, {2, 8}, {3, 7}, {4, 6}, {-1, -1}};
    const int margin = 30;
    bctest::Raster r;
    // The size follows from the grid: 30 columns of 10 pixels plus one, and 32 row steps of 9 plus
    // a hexagon height of 12, which is 300.
    r.width = 301 + 2 * margin;
    r.height = 300 + 2 * margin;
    r.pixels.assign(static_cast<size_t>(r.width) * r.height, 255);
    // Takes symbol coordinates and adds the margin itself; a point outside the picture is dropped.
    auto set = [&](int x, int y, uint8_t v) {
        x += margin;
        y += margin;
        if (x >= 0 && y >= 0 && x < r.width && y < r.height) {
            r.pixels[static_cast<size_t>(y) * r.width + x] = v;
        }
    };
    const int radii[6] = {46, 38, 30, 22, 14, 6};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 301; ++x) {
            const double d = std::hypot(x - 145.0, y - 150.0);
            // Each smaller disc paints over the larger one, so the order matters: with the largest
            // disc last, the whole eye would be dark. At distance 10 the last disc that applies is
            // radius 14, dark; at distance 0 it is radius 6, light.
            for (int k = 5; k >= 0; --k) {
                if (d <= radii[5 - k]) {
                    // Discs drawn largest first: dark, light, dark, ...
                    set(x, y, (5 - k) % 2 == 0 ? 0 : 255);
                }
            }
        }
    }
    auto map = MaxiCodeBarcode::BuildModuleMap();
    for (int row = 0; row < MaxiCodeBarcode::kRows; ++row) {
        for (int col = 0; col < MaxiCodeBarcode::kColumns; ++col) {
            if (!MaxiCodeBarcode::IsDarkModule(map, c, row, col)) {
                continue;
            }
            // Row 3, column 2 starts at x 25, y 27. Its mask row 4 then covers x 27 to 35 at y 32,
            // because of the extra pixel added in both directions.
            const int x0 = col * 10 + (row % 2 == 1 ? 5 : 0);
            const int y0 = row * 9;
            for (int j = 0; j < 12; ++j) {
                // The test i >= 0 is what skips the empty mask rows, whose start is -1.
                for (int i = kMask[j][0]; i >= 0 && i <= kMask[j][1]; ++i) {
                    set(x0 + i + 1, y0 + j + 1, 0);
                }
            }
        }
    }
    return r;
}

// Draws the codewords, has the picture decoded and returns the reader's raw bytes instead of its
// text, so that separators such as 0x1D and Latin-1 characters can be compared exactly.
std::string Read(const Codewords& c, const std::string& path) {
    bctest::WritePgm(path, RenderSymbol(c));
    bctest::ZxingResult result = bctest::ZxingRead(path, "-format MaxiCode");
    return std::string(result.bytes.begin(), result.bytes.end());
}

} // namespace

TEST(MaxiCodeText, StructuredTextTest) {
    EXPECT_TRUE(MaxiCodeBarcode::IsStructuredText("[)>"));
    EXPECT_TRUE(MaxiCodeBarcode::IsStructuredText("[)>~030"));
    // An escape is a tilde with three decimal digits, and digits after it are data: this text is
    // ~030, 01, ~029, 96, ~004.
    EXPECT_TRUE(MaxiCodeBarcode::IsStructuredText("[)>~03001~02996~004"));
    EXPECT_FALSE(MaxiCodeBarcode::IsStructuredText("[)>~032"));
    EXPECT_FALSE(MaxiCodeBarcode::IsStructuredText("[)"));
    EXPECT_FALSE(MaxiCodeBarcode::IsStructuredText("ABC"));
    EXPECT_FALSE(MaxiCodeBarcode::IsStructuredText(""));
    // "~~" ends the test with yes, whatever follows.
    EXPECT_TRUE(MaxiCodeBarcode::IsStructuredText("[)>~030~~x"));
}

TEST(MaxiCodeText, Escapes) {
    std::string out;
    // "~~" stands for one tilde, while a tilde without three digits after it is dropped and the
    // text behind it kept, so "~1~" leaves "1".
    ASSERT_TRUE(MaxiCodeBarcode::ExpandEscapes(u"A~029B~~C~1~", out));
    EXPECT_EQ(out, std::string("A\x1d"
                               "B~C1"));
    // An escape value above 255 is held at 255, hence 0xFF for ~300. Characters up to U+00FF
    // become one byte each.
    ASSERT_TRUE(MaxiCodeBarcode::ExpandEscapes(u"~300x\u00e9", out));
    EXPECT_EQ(out, std::string("\xff"
                               "x\xe9"));
    // A character above U+00FF has no MaxiCode form.
    EXPECT_FALSE(MaxiCodeBarcode::ExpandEscapes(u"A\u0141", out));
}

TEST(MaxiCodeCodeSets, ShiftsLatchesAndNumbers) {
    // 59 shifts to set B for a single character: 42 is "[", then ")" is 41 in set A again, and ">"
    // needs its own shift.
    EXPECT_EQ(CodeSets("[)>"), (std::vector<int>{59, 42, 41, 59, 40}));
    // Nine digits take six codewords: 31 announces a number, and five six-bit parts follow,
    // highest first. 7 x 64^4 + 22 x 64^3 + 60 x 64^2 + 52 x 64 + 21 = 123456789.
    EXPECT_EQ(CodeSets("123456789"), (std::vector<int>{31, 7, 22, 60, 52, 21}));
    // The two letters share the value 33 and differ only in the shift before it, 61 or 60.
    EXPECT_EQ(CodeSets("\xfc"), (std::vector<int>{61, 33}));
    EXPECT_EQ(CodeSets("\xdc"), (std::vector<int>{60, 33}));
    // Lower case latches to B; two set-A characters in B take 2 SHIFT A.
    EXPECT_EQ(CodeSets("abAB"), (std::vector<int>{63, 1, 2, 56, 1, 2}));
    // Four characters of set C lock it.
    EXPECT_EQ(CodeSets("\xc0\xc1\xc2\xc3"), (std::vector<int>{60, 60, 0, 1, 2, 3}));
}

TEST(MaxiCodeSymbol, Mode4PrimaryMessage) {
    MaxiCodeBarcode b(0, 0, 100, 100, 0, "[)>");
    b.SetMode(4);
    Codewords c{};
    CString error;
    ASSERT_TRUE(Encode(b, "[)>", c, error));
    // The first codeword is the mode and the next nine hold data. The text fills five of them; the
    // padding starts with 63, the latch to set B, and goes on with 33.
    EXPECT_EQ(std::vector<int>(c.begin(), c.begin() + 10),
              (std::vector<int>{4, 59, 42, 41, 59, 40, 63, 33, 33, 33}));
    // Codewords 20 to 103 are the secondary data, 84 in all. The ten skipped before them are the
    // error correction of the primary message.
    for (int k = 0; k < 42; ++k) {
        EXPECT_EQ(c[static_cast<size_t>(20 + 2 * k)], 33);
        EXPECT_EQ(c[static_cast<size_t>(21 + 2 * k)], 33);
    }
}

TEST(MaxiCodeSymbol, CarrierFields) {
    MaxiCodeBarcode b(0, 0, 100, 100, 0, "");
    Codewords c{};
    CString error;
    // Five characters are too few for the fields, six are not.
    EXPECT_FALSE(Encode(b, "12345", c, error));
    EXPECT_FALSE(error.IsEmpty());
    error.Empty();
    EXPECT_FALSE(Encode(b, "123456", c, error)); // no GS separators
    // Any message but the one about length shows that six characters passed the length test and
    // failed later, at the separators.
    EXPECT_NE(error, CString("A structured carrier message needs at least six characters"));

    // A postal code with letters switches the object to mode 3 for good.
    b.SetMode(2);
    // The postal code follows the "96" of the header; country and class of service are the next
    // two fields between ~029 separators.
    ASSERT_TRUE(Encode(b, u"[)>~03001~02996B1050~029124~029066~029rest", c, error)) << error.ToUtf8();
    EXPECT_EQ(b.GetMode(), 3);
    EXPECT_EQ(MaxiCodeBarcode::GetPostalCode(), "B1050");
    EXPECT_EQ(MaxiCodeBarcode::GetCountryCode(), "124");
    EXPECT_EQ(MaxiCodeBarcode::GetClassOfService(), "066");
    // The mode sits in the low four bits of the first codeword; the two bits above them already
    // belong to the postal code.
    EXPECT_EQ(c[0] & 0x0F, 3);

    // More than six characters cannot go into the primary message of mode 3,
    // and dropping some would send the parcel elsewhere.
    b.SetMode(2);
    EXPECT_FALSE(Encode(b, u"[)>~03001~0299612345ABCD~029840~029001~029x", c, error));
    // The switch to mode 3 happens even though encoding fails, which is why mode 2 is set again
    // before each further attempt.
    EXPECT_EQ(b.GetMode(), 3);
    // Country code and class of service are numbers of up to three digits.
    b.SetMode(2);
    // The nine-digit postal code is acceptable in mode 2, so the refusal here and in the next
    // attempt comes from the country field: letters first, then four digits.
    EXPECT_FALSE(Encode(b, u"[)>~03001~02996123456789~029US~029001~029x", c, error));
    b.SetMode(2);
    EXPECT_FALSE(Encode(b, u"[)>~03001~02996123456789~0291840~029001~029x", c, error));
}

TEST(MaxiCodeSymbol, Mode2PrimaryMessageBits) {
    MaxiCodeBarcode b(0, 0, 100, 100, 0, "");
    b.SetMode(2);
    Codewords c{};
    CString error;
    ASSERT_TRUE(Encode(b, u"[)>~03001~02996152382802~029840~029001~029x", c, error));
    // Class 001, country 840, length 9, postal 152382802, mode 2, as
    // sixty bits cut into codewords from the last one.
    uint64_t bits = 0;
    // The fields are pushed in from the top, so the mode, pushed last, ends up lowest. 10 + 10 + 6
    // + 30 + 4 bits fill ten codewords exactly. Codeword 0 holds the mode and the two lowest
    // postal bits: 2 x 16 + 2 = 34.
    bits = (bits << 10) | 1;
    bits = (bits << 10) | 840;
    bits = (bits << 6) | 9;
    bits = (bits << 30) | 152382802;
    bits = (bits << 4) | 2;
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(c[static_cast<size_t>(k)], (bits >> (6 * k)) & 0x3F) << k;
    }
}

TEST(MaxiCodeSymbol, DataBeyondTheModesRoomGivesNoSymbol) {
    MaxiCodeBarcode b(0, 0, 100, 100, 0, "");
    Codewords c{};
    CString error;
    b.SetMode(4);
    // An "A" costs one codeword, so the length is the room used: 9 in the primary message and 84
    // in the secondary make 93.
    EXPECT_TRUE(Encode(b, CString(std::string(93, 'A').c_str()), c, error));
    EXPECT_FALSE(Encode(b, CString(std::string(94, 'A').c_str()), c, error));
    EXPECT_FALSE(error.IsEmpty());
    b.SetMode(5);
    // Mode 5 spends more codewords on error correction, leaving 9 + 68 = 77 for data.
    EXPECT_TRUE(Encode(b, CString(std::string(77, 'A').c_str()), c, error));
    EXPECT_FALSE(Encode(b, CString(std::string(78, 'A').c_str()), c, error));
    b.SetMode(7);
    // One character would fit in any mode, so these last two refusals are about the mode number
    // and not the length.
    EXPECT_FALSE(Encode(b, "A", c, error));
    b.SetMode(1);
    EXPECT_FALSE(Encode(b, "A", c, error));
}

TEST(MaxiCodeModuleMap, EveryBitHasOneModule) {
    // In the map a positive value is the number of a codeword bit, -1 a module that is dark in
    // every symbol, and 0 a place without either.
    auto map = MaxiCodeBarcode::BuildModuleMap();
    ASSERT_EQ(map.size(), 33u);
    std::set<int> seen;
    int dark = 0;
    for (const auto& row : map) {
        for (int v : row) {
            if (v > 0) {
                EXPECT_TRUE(seen.insert(v).second) << v;
            } else if (v == -1) {
                ++dark;
            }
        }
    }
    // No repeats, 864 values, lowest 1 and highest 864 together prove that no bit is missing. 864
    // is 144 codewords of six bits.
    EXPECT_EQ(seen.size(), 864u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 864);
    EXPECT_EQ(dark, 13);
    EXPECT_EQ(map[0][28], -1);
    // Odd rows are shifted by half a hexagon and have 29 modules, so their last column stays
    // unused.
    for (int row = 1; row < 33; row += 2) {
        EXPECT_EQ(map[static_cast<size_t>(row)][29], 0);
    }
}

TEST(MaxiCodeReaders, ZxingReadsEveryMode) {
    zeltest::ScratchFolder folder;
    struct Case {
        int mode;
        const char16_t* text;
        std::string expected;
    };
    // The expected strings are split after many hex escapes because C++ lets such an escape
    // swallow every hex digit that follows: "\x1e01" would not be 0x1E and "01". In mode 3 the
    // postal code comes back filled with a space to six characters.
    const Case cases[] = {
        {4, u"[)>~030 MaxiCode 0123456789 Hello", "[)>\x1e MaxiCode 0123456789 Hello"},
        {5, u"[)>~030 enhanced ~123braces~125", "[)>\x1e enhanced {braces}"},
        {6, u"[)>~030PROGRAM", "[)>\x1ePROGRAM"},
        {4, u"[)>~030 \u00c6r\u00f8sk\u00f8bing \u00e0 la fa\u00e7on \u00bd\u00b1", ""},
        {2,
         u"[)>~03001~02996152382802~029840~029001~0291Z00004951~029UPSN~02906X610~029159~0291234567~0291/1"
         u"~029~029Y~029634 ALPHA DR~029PITTSBURGH~029PA~030~004",
         "[)>\x1e"
         "01\x1d"
         "96152382802\x1d"
         "840\x1d"
         "001\x1d"
         "1Z00004951\x1dUPSN\x1d"
         "06X610\x1d"
         "159\x1d"
         "1234567\x1d"
         "1/1\x1d\x1dY\x1d"
         "634 ALPHA DR\x1dPITTSBURGH\x1dPA\x1e\x04"},
        {3, u"[)>~03001~02996B1050~029124~029066~029tracking~030~004",
         "[)>\x1e"
         "01\x1d"
         "96B1050 \x1d"
         "124\x1d"
         "066\x1dtracking\x1e\x04"},
    };
    int n = 0;
    for (const Case& k : cases) {
        MaxiCodeBarcode b(0, 0, 100, 100, 0, k.text);
        b.SetMode(k.mode);
        Codewords c{};
        CString error;
        ASSERT_TRUE(Encode(b, k.text, c, error)) << k.mode << ": " << error.ToUtf8();
        std::string expected = k.expected;
        // An empty expectation stands for the text's own expansion, which spares writing the
        // Latin-1 bytes out by hand.
        if (expected.empty()) {
            std::string bytes;
            MaxiCodeBarcode::ExpandEscapes(k.text, bytes);
            expected = bytes;
        }
        // Both sides are compared as hex so that a failure shows the control characters, which
        // would not be visible in plain text.
        EXPECT_EQ(bctest::ToHex(std::vector<uint8_t>(expected.begin(), expected.end())),
                  [&] {
                      std::string read = Read(c, folder / ("maxi" + std::to_string(n++) + ".pgm"));
                      return bctest::ToHex(std::vector<uint8_t>(read.begin(), read.end()));
                  }())
            << "mode " << k.mode;
    }
}

TEST(MaxiCodeReaders, ZxingReadsAFullSymbol) {
    zeltest::ScratchFolder folder;
    MaxiCodeBarcode b(0, 0, 100, 100, 0, "");
    b.SetMode(4);
    Codewords c{};
    CString error;
    // The prefix costs five codewords for three characters because of its two shifts. The symbol
    // is then full, with no padding left to hide a misplaced codeword.
    const std::string text = "[)>" + std::string(88, 'Q'); // 5 + 88 = 93 codewords
    ASSERT_TRUE(Encode(b, CString(text.c_str()), c, error));
    EXPECT_EQ(Read(c, folder / "full.pgm"), text);
}
