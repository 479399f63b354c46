// The bars and spaces of the linear encoders against independent tools:
// zbarimg reads pictures of the symbols it knows; for the symbologies no
// reader on the system knows, the runs are compared with zint's.

#include <gtest/gtest.h>

#include "BarcodeTestSupport.h"
#include "barcode/LinearBarcode.h"
#include "support/ScratchFolder.h"

namespace {

// The text goes in twice: through the constructor, and again through SetText once the check option
// is in place, so the last text set meets the option already chosen. Callers then read the error,
// colour and width strings straight away, with no further call in between.
LinearBarcode MakeSymbol(int subtype, const CString& text, int check, const CString& codeSet = "Default") {
    LinearBarcode b(subtype, codeSet, 0, 0, "Arial", 0, 10, 1, 1, 300, 80, text, 1);
    b.SetCheckCharacterOption(check);
    b.SetText(text);
    return b;
}

// Turns runs into one character each, so that a mismatch shows as two short strings: B and D are a
// narrow and a wide bar, a dot and an underscore a narrow and a wide space. Narrow bar, wide
// space, wide bar gives "B_D". A width code other than 'n' counts as wide.
std::string RunsText(const bctest::Runs& runs) {
    std::string out;
    for (auto& [c, w] : runs) {
        out += c == 'b' ? (w == 'n' ? 'B' : 'D') : (w == 'n' ? '.' : '_');
    }
    return out;
}

} // namespace

TEST(LinearBarcodeReaders, ZbarReadsTheSymbols) {
    struct Case {
        int subtype;
        const char* codeSet;
        int check;
        const char* text;
        const char* expected; // zbarimg's "TYPE:data"
    };
    // The expected data shows what the encoder adds. UPC-A gets its check digit even with option
    // 0: 3 x 14 + 16 = 58, so 2. UPC-E squeezes out zeros: 0 12100 00045 becomes 12, 045 and 1,
    // then check digit 3. Code 128 set C and interleaved 2 of 5 need an even number of digits:
    // "12345" gets a leading 0, and "1234" with check digit 8 becomes "012348".
    const Case cases[] = {
        {11, "Default", 1, "880123456789", "EAN-13:8801234567893"},
        {11, "Default", 0, "4006381333931", "EAN-13:4006381333931"},
        {10, "Default", 1, "9638507", "EAN-8:96385074"},
        {13, "Default", 0, "03600029145", "UPC-A:036000291452"},
        {14, "Default", 1, "01210000045", "UPC-E:01204513"},
        {14, "Default", 1, "04210000526", "UPC-E:04252614"},
        {14, "Default", 1, "06397000004", "UPC-E:06397443"},
        {5, "Auto", 1, "Zel Viewer 2024-01-15 #42", "CODE-128:Zel Viewer 2024-01-15 #42"},
        {5, "Auto", 1, "12ABab1234567x", "CODE-128:12ABab1234567x"},
        {5, "A", 1, "CODE SET A 123", "CODE-128:CODE SET A 123"},
        {5, "B", 0, "set b, no option", "CODE-128:set b, no option"},
        {5, "C", 1, "12345", "CODE-128:012345"},
        {5, "C", 1, "9876543210", "CODE-128:9876543210"},
        {12, "Default", 1, "0109501101530003", "CODE-128:0109501101530003"},
        {0, "Default", 1, "CODE 39-$/+%.", "CODE-39:CODE 39-$/+%."},
        // zbarimg shows Full ASCII Code 39 as the plain characters it is made of.
        {1, "Default", 1, "Full ascii", "CODE-39:F+U+L+L +A+S+C+I+I"},
        {3, "Default", 1, "TEST93", "CODE-93:TEST93"},
        {3, "Default", 0, "CODE 93 $/+%", "CODE-93:CODE 93 $/+%"},
        {4, "Default", 1, "Lower case & {}", "CODE-93:Lower case & {}"},
        {8, "Default", 0, "1234567890", "I2/5:1234567890"},
        {8, "Default", 0, "123", "I2/5:0123"},
        {8, "Default", 1, "1234", "I2/5:012348"},
    };
    zeltest::ScratchFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        LinearBarcode b = MakeSymbol(c.subtype, c.text, c.check, c.codeSet);
        // ASSERT leaves the whole test at the first text that fails to encode, while the EXPECT
        // below lets the remaining symbols run.
        ASSERT_TRUE(b.GetEncodeError().IsEmpty()) << c.text << ": " << b.GetEncodeError().ToUtf8();
        const std::string path = folder / ("linear" + std::to_string(n++) + ".pgm");
        ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderLinear(b.GetColorString(), b.GetWidthString())));
        // The expected string is the complete output with its line end, so an empty result or a
        // second line fails the case too.
        EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), std::string(c.expected) + "\n")
            << "subtype " << c.subtype << " " << c.text;
    }
}

TEST(LinearBarcodeReaders, ZxingReadsUpcEOfNumberSystem1) {
    // zbarimg reads UPC-E of number system 0 only.
    zeltest::ScratchFolder folder;
    // Number system 1, maker 23450, product 00006: one trailing zero in the maker part gives 2345,
    // 6 and the marker 4. The check digit comes from the long form, 3 x 15 + 6 = 51, so 9, and the
    // symbol reads 1 234564 9.
    LinearBarcode b = MakeSymbol(14, "12345000006", 1);
    ASSERT_TRUE(b.GetEncodeError().IsEmpty());
    const std::string path = folder / "upce1.pgm";
    ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderLinear(b.GetColorString(), b.GetWidthString())));
    bctest::ZxingResult r = bctest::ZxingRead(path);
    EXPECT_EQ(r.format, "UPC-E");
    // The quotation marks belong to the text field as ZxingRead returns it, so they must be in the
    // expected string.
    EXPECT_EQ(r.text, "\"12345649\"");
}

TEST(LinearBarcodeReaders, ZbarReadsCodabar) {
    zeltest::ScratchFolder folder;
    // Built without MakeSymbol, which has no parameters for the last three arguments: start
    // character, stop character and check character flag.
    LinearBarcode b(6, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "40156", 1, 'A', 'D', 0);
    b.SetText("40156");
    const std::string path = folder / "codabar.pgm";
    ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderLinear(b.GetColorString(), b.GetWidthString())));
    EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), "Codabar:A40156D\n");
    // Lower-case start and stop characters, every punctuation character and
    // the check character.
    LinearBarcode c(6, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "1234", 1, 'c', 'b', 1);
    // The constructor got "1234", so reading this other text back shows that the symbol follows
    // SetText. The picture overwrites the first one, which has already been read.
    c.SetText("1-2$3:4/5.6+");
    ASSERT_TRUE(bctest::WritePgm(path, bctest::RenderLinear(c.GetColorString(), c.GetWidthString())));
    // 18 + 17 + 96 = 131, 131 mod 16 = 3: the check character is "/" (13).
    EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), "Codabar:C1-2$3:4/5.6+/B\n");
}

TEST(LinearBarcodeReaders, RunsMatchZint) {
    struct Case {
        int subtype;
        int check;
        const char* text;
        const char* zintType;
        const char* zintOptions;
    };
    // The options must ask zint for the same number of check characters as our side adds. For Code
    // 11 with option 1, the six-character text is matched with --vers=1 (one check digit) and the
    // twelve-character text with zint's default of two.
    const Case cases[] = {
        {2, 0, "123-45", "CODE11", "--vers=2"},
        {2, 1, "123-45", "CODE11", "--vers=1"},
        {2, 1, "0123456789-1", "CODE11", ""},
        {15, 0, "1234567", "MSI_PLESSEY", ""},
        {15, 1, "1234567", "MSI_PLESSEY", "--vers=1"},
        {15, 1, "80523", "MSI_PLESSEY", "--vers=1"},
        {7, 0, "1234567890", "C25IND", ""},
        {7, 1, "123", "C25IND", "--vers=1"},
        {9, 0, "1234567890", "C25MATRIX", ""},
        {8, 0, "1234567890", "C25INTER", ""},
        {8, 1, "1234", "C25INTER", "--vers=1"},
        {0, 0, "CODE 39", "CODE39", ""},
        {3, 1, "TEST93", "CODE93", ""},
        {5, 1, "Zel Viewer", "CODE128", ""},
    };
    for (const Case& c : cases) {
        LinearBarcode b = MakeSymbol(c.subtype, c.text, c.check);
        ASSERT_TRUE(b.GetEncodeError().IsEmpty());
        const bctest::Runs ours = bctest::RunsOfPattern(b.GetColorString(), b.GetWidthString());
        const bctest::Runs theirs = bctest::ZintRuns(c.zintType, c.text, c.zintOptions);
        // Two empty run lists would compare as equal, so a zint call that yields nothing has to
        // fail here.
        ASSERT_FALSE(theirs.empty()) << c.zintType;
        EXPECT_EQ(RunsText(ours), RunsText(theirs)) << c.zintType << " " << c.text;
    }
}

// For the postal symbologies the width string holds one character per bar, '1' for tall and '0'
// for short. The texts have the 5, 9 and 11 digits of the ZIP code forms.
TEST(LinearBarcodeReaders, PostalBarsMatchZint) {
    for (auto [subtype, type] : {std::pair<int, const char*>{16, "POSTNET"}, {17, "PLANET"}}) {
        for (const char* text : {"12345", "123456789", "55501234567"}) {
            LinearBarcode b = MakeSymbol(subtype, text, 1);
            auto rows = bctest::ZintDump(type, text);
            // Both rows are indexed below, so a dump of another shape must end the test first.
            ASSERT_EQ(rows.size(), 2u) << type;
            // zint's top row has the tall bars, the bottom row every bar.
            std::string theirs;
            // A column set in the bottom row is a bar and one clear there is a gap, which adds
            // nothing. Bottom 10101 with top 10001 gives "101".
            for (size_t x = 0; x < rows[1].size(); ++x) {
                if (rows[1][x]) {
                    theirs += rows[0][x] ? '1' : '0';
                }
            }
            EXPECT_EQ(b.GetWidthString(), theirs) << type << " " << text;
        }
    }
}
