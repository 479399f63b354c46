// Symbols drawn through the raster device context at the sizes and
// rotations the items use, read back from the pictures by zbarimg,
// ZXingReader and dmtxread; and the placement rules of the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BarcodeTestSupport.h"
#include "barcode/DataMatrixBarcode.h"
#include "barcode/LinearBarcode.h"
#include "barcode/MaxiCodeBarcode.h"
#include "barcode/Pdf417Barcode.h"
#include "barcode/QrCodeBarcode.h"
#include "platform/CDC.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"

namespace {

class BarcodeDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::EnsureGuiApplication(); }

    std::string Save(RasterDC& dc, const std::string& name) {
        const std::string path = m_folder / (name + ".png");
        EXPECT_TRUE(dc.SavePng(CString::FromUtf8(path)));
        return path;
    }

    zeltest::ScratchFolder m_folder;
};

bool IsDark(RasterDC& dc, int x, int y) {
    const COLORREF c = dc.GetPixel(x, y);
    return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
}

// The bounding box of the dark pixels.
CRect DarkBox(RasterDC& dc) {
    const CSize size = dc.GetSize();
    CRect box(size.cx, size.cy, -1, -1);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            if (IsDark(dc, x, y)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box;
}

int CountDark(RasterDC& dc) {
    const CSize size = dc.GetSize();
    int n = 0;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            n += IsDark(dc, x, y) ? 1 : 0;
        }
    }
    return n;
}

LinearBarcode MakeLinear(int subtype, const CString& text, int check = 1, const CString& codeSet = "Auto") {
    LinearBarcode b(subtype, codeSet, RGB(0, 0, 0), RGB(0, 0, 0), "Arial", 0, 10, 1, 1, 300, 90, text, 1);
    b.SetCheckCharacterOption(check);
    b.SetText(text);
    return b;
}

} // namespace

TEST_F(BarcodeDraw, LinearSymbolsReadInEveryRotation) {
    struct Case {
        int subtype;
        const char* text;
        const char* expected;
        const char* codeSet;
        int check;
    };
    const Case cases[] = {
        {11, "880123456789", "EAN-13:8801234567893", "Default", 1},
        {10, "9638507", "EAN-8:96385074", "Default", 1},
        {13, "03600029145", "UPC-A:036000291452", "Default", 1},
        {14, "04210000526", "UPC-E:04252614", "Default", 1},
        {5, "Report 2024", "CODE-128:Report 2024", "Auto", 1},
        {12, "0109501101530003", "CODE-128:0109501101530003", "Default", 1},
        {0, "ZEL-39", "CODE-39:ZEL-39", "Default", 1},
        {3, "ZEL 93", "CODE-93:ZEL 93", "Default", 1},
        {6, "40156", "Codabar:A40156B", "Default", 0},
        {8, "12345678", "I2/5:12345678", "Default", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (int rotation : {0, 90, -90}) {
            LinearBarcode b = MakeLinear(c.subtype, c.text, c.check, c.codeSet);
            b.SetRotation(rotation);
            b.SetWidthScale(1.0);
            const int w = rotation == 0 ? 220 : 90;
            const int h = rotation == 0 ? 90 : 220;
            RasterDC dc(w * 3 + 40, h * 3 + 40);
            b.Draw(&dc, 20, 20, 3.0, w, h);
            const std::string path = Save(dc, "linear" + std::to_string(n++));
            EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), std::string(c.expected) + "\n")
                << "subtype " << c.subtype << " rotation " << rotation;
        }
    }
}

// A raster page that keeps the texts written on it, in order.
class TextKeepingDC : public RasterDC {
public:
    using RasterDC::RasterDC;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override {
        texts.emplace_back(CString(std::u16string_view(text, static_cast<size_t>(count))).ToUtf8());
        return RasterDC::TextOut(x, y, text, count);
    }
    std::vector<std::string> texts;
};

// The line under a UPC-E symbol gives the digits its bars encode (number
// system, the six digits of the body, check digit), as zbarimg reads them,
// not the UPC-A number they were made from.
TEST_F(BarcodeDraw, TheLineUnderUpcEReadsAsItsBars) {
    const struct {
        const char* value;
        std::vector<std::string> pieces;
    } cases[] = {
        {"042100005264", {"0", "425261", "4"}},
        {"04210000526", {"0", "425261", "4"}},
        {"01210000045", {"0", "120451", "3"}},
        {"06397000004", {"0", "639744", "3"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string digits;
        for (const std::string& piece : c.pieces)
            digits += piece;
        LinearBarcode b = MakeLinear(14, c.value);
        b.SetWidthScale(1.0);
        TextKeepingDC dc(700, 310);
        b.Draw(&dc, 20, 20, 3.0, 220, 90);
        EXPECT_EQ(bctest::Joined(bctest::ZbarRead(Save(dc, "upce" + std::to_string(n++)))),
                  "UPC-E:" + digits + "\n");
        EXPECT_EQ(dc.texts, c.pieces);
    }
}

TEST_F(BarcodeDraw, LinearPlacement) {
    // Centred in 200 units: the pen is at (W - L) / 2.
    LinearBarcode b = MakeLinear(0, "AB");
    b.SetWidthScale(1.0);
    RasterDC dc(700, 300);
    b.Draw(&dc, 0, 0, 1.0, 300, 90);
    EXPECT_DOUBLE_EQ(b.GetPenX(), (300 - b.GetTotalWidth()) * 0.5);
    // Width scale 2.5 makes it longer than the area less its margins: it is
    // squeezed between the margins.
    LinearBarcode wide = MakeLinear(0, "ABCDEFGH");
    wide.SetWidthScale(2.5);
    RasterDC dc2(700, 300);
    wide.Draw(&dc2, 0, 0, 2.0, 200, 90);
    // Code 39 begins with a narrow space: the first bar starts a squeezed
    // module after the margin; the stop character ends with a bar.
    const CRect box = DarkBox(dc2);
    EXPECT_GE(box.left, 3 * 2);
    EXPECT_LE(box.left, 3 * 2 + 4);
    EXPECT_NEAR(box.right, (200 - 3) * 2, 2);
    b.SetWidthScale(1.0);
}

// The height of the first bar, in drawing units, drawn at scale 1.
int FirstBarHeight(LinearBarcode& b, int width, int height) {
    RasterDC dc(width + 20, height + 20);
    b.Draw(&dc, 0, 0, 1.0, width, height);
    const CRect box = DarkBox(dc);
    int run = 0;
    for (int y = 0; y < height; ++y) {
        run += IsDark(dc, box.left, y) ? 1 : 0;
    }
    return run;
}

TEST_F(BarcodeDraw, LinearBarHeights) {
    // Margin 3, text 10 high: the symbol is 41 + 10 + 3 = 54 units; bars
    // keep 41 units while 41 + 9 + 10 < H, else shrink to H - 9 - 10.
    for (auto [height, bar] : {std::pair<int, int>{70, 41}, {60, 41}, {50, 31}}) {
        LinearBarcode b = MakeLinear(0, "AB");
        EXPECT_EQ(b.GetSymbolHeight(), 54);
        EXPECT_NEAR(FirstBarHeight(b, 300, height), bar, 1) << height;
    }
    // Bar-height option 1: margin 1 and bars H - 3 - 10.
    LinearBarcode fill = MakeLinear(0, "AB");
    fill.SetBarHeightOption(1);
    EXPECT_NEAR(FirstBarHeight(fill, 300, 80), 80 - 3 - 10, 1);
}

TEST_F(BarcodeDraw, LinearTransparency) {
    for (int transparent : {1, 0}) {
        LinearBarcode b = MakeLinear(5, "ABC", 1, "B");
        b.SetTextVisible(0);
        b.SetTransparency(transparent);
        RasterDC dc(400, 200, RGB(255, 0, 0));
        b.Draw(&dc, 0, 0, 1.0, 300, 90);
        // A space between two bars of the symbol: red shows through only
        // when white is transparent.
        const CRect box = DarkBox(dc);
        bool sawWhite = false;
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF c = dc.GetPixel(x, (box.top + box.bottom) / 2);
            sawWhite = sawWhite || (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200);
        }
        EXPECT_EQ(sawWhite, transparent == 0);
    }
}

TEST_F(BarcodeDraw, LinearTextAndGuards) {
    // EAN-13 with the digit groups: the first digit stands left of the bars,
    // and the guard bars reach lower than the others.
    LinearBarcode b = MakeLinear(11, "880123456789");
    RasterDC dc(900, 400);
    b.Draw(&dc, 0, 0, 3.0, 250, 100);
    const double scale = 3.0;
    const int barsLeft = static_cast<int>(scale * b.GetPenX());
    int leftOfBars = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < barsLeft - 2; ++x) {
            leftOfBars += IsDark(dc, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(leftOfBars, 10);
    // A guard bar is the first module; a data bar of the first digit group
    // ends higher.
    int guardBottom = 0;
    for (int y = 0; y < 400; ++y) {
        if (IsDark(dc, barsLeft + 1, y)) {
            guardBottom = y;
        }
    }
    EXPECT_GT(guardBottom, static_cast<int>(scale * (b.GetPenY() + 41)));
}

TEST_F(BarcodeDraw, UnencodableTextDrawsNothing) {
    LinearBarcode b = MakeLinear(11, "88012345678x");
    RasterDC dc(900, 400);
    b.Draw(&dc, 0, 0, 3.0, 250, 100);
    EXPECT_EQ(CountDark(dc), 0);
    EXPECT_FALSE(b.GetEncodeError().IsEmpty());
}

TEST_F(BarcodeDraw, PostalBars) {
    LinearBarcode b = MakeLinear(16, "12345");
    b.SetTextVisible(0);
    b.SetText("12345");
    RasterDC dc(1200, 300);
    const double s = 4.0;
    b.Draw(&dc, 0, 0, s, 280, 60);
    // 32 bars one unit wide at a pitch of three; tall bars 11 units, short
    // ones 4, all ending on one line.
    std::vector<int> heights;
    const int row = static_cast<int>(s * (b.GetPenY() + 14.5));
    bool inBar = false;
    for (int x = 0; x < 1200; ++x) {
        const bool dark = IsDark(dc, x, row);
        if (dark && !inBar) {
            int top = row;
            while (top > 0 && IsDark(dc, x + 1, top - 1)) {
                --top;
            }
            heights.push_back(row - top + 1);
        }
        inBar = dark;
    }
    ASSERT_EQ(heights.size(), 32u);
    const std::string& w = b.GetWidthString();
    for (size_t i = 0; i < heights.size(); ++i) {
        const double units = heights[i] / s;
        if (w[i] == '1') {
            EXPECT_NEAR(units, 11, 0.6) << i;
        } else {
            EXPECT_NEAR(units, 4, 0.6) << i;
        }
    }
}

TEST_F(BarcodeDraw, FixedWidthCode128OnAPrinter) {
    // 10 thousandths of an inch per module, on a 600 dpi device (scale 600/72).
    for (bool printing : {false, true}) {
        LinearBarcode b = MakeLinear(5, "PRINTED 128", 1, "Auto");
        b.SetBaseObjectWidth(10);
        const double scale = 600.0 / 72.0;
        RasterDC dc(2600, 900);
        dc.SetPrinting(printing);
        b.Draw(&dc, 100, 100, scale, 280, 90);
        const std::string path = Save(dc, printing ? "fixed-printer" : "fixed-screen");
        EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), "CODE-128:PRINTED 128\n") << printing;
        // The symbol is modules x 0.01 inch long: 6 dots a module.
        const int modules = static_cast<int>(b.GetWidthString().size()) > 0 ? [&] {
            int m = 0;
            for (char c : b.GetWidthString()) {
                m += c - '0';
            }
            return m;
        }()
                                                                              : 0;
        const CRect box = DarkBox(dc);
        EXPECT_NEAR(box.Width(), modules * 6, 3) << printing;
    }
}

TEST_F(BarcodeDraw, DataMatrixReads) {
    struct Case {
        const char16_t* text;
        int gs1;
        int cellSize;
        double scale;
    };
    const Case cases[] = {
        {u"DataMatrix 데이터 매트릭스", 0, 3, 2.0},
        {u"(01)09501101530003(17)140704", 1, 3, 2.0},
        {u"A long text that needs a symbol of more than twenty-six columns, 0123456789", 0, 3, 3.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        DataMatrixBarcode b(RGB(0, 0, 0), 1, 1, 160, 160, c.text);
        b.SetGs1(c.gs1);
        b.SetEncoding("UTF-8");
        b.SetCellSize(c.cellSize);
        RasterDC dc(static_cast<int>(160 * c.scale) + 20, static_cast<int>(160 * c.scale) + 20);
        b.Draw(&dc, 10, 10, c.scale, 160, 160);
        const std::string path = Save(dc, "dm" + std::to_string(n++));
        bctest::ZxingResult r = bctest::ZxingRead(path);
        EXPECT_EQ(r.format, "DataMatrix");
        if (c.gs1) {
            EXPECT_EQ(r.identifier, "]d2");
            EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "0109501101530003\x1d"
                                                                   "17140704");
        } else {
            EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), CString(c.text).ToUtf8());
            EXPECT_EQ(bctest::DmtxRead(path), CString(c.text).ToUtf8());
        }
    }
}

TEST_F(BarcodeDraw, DataMatrixGeometry) {
    // Auto-scale of a 16 x 16 symbol into 100 x 60, centred.
    DataMatrixBarcode b(RGB(0, 0, 0), 1, 1, 100, 60, "(10)ABCDEFG");
    b.SetGs1(1);
    b.SetAutoScale(1);
    RasterDC dc(300, 200);
    b.Draw(&dc, 0, 0, 1.0, 100, 60);
    EXPECT_EQ(b.GetSymbolRows(), 16);
    EXPECT_EQ(b.GetSymbolWidth(), 54);
    EXPECT_EQ(b.GetHorizontalOffset(), 23);
    // Cell size 3: 26 x 26 is 78 units, 32 x 32 is 48 (modules of 1.5).
    DataMatrixBarcode small(RGB(0, 0, 0), 0, 0, 200, 200, CString(std::string(40, 'x').c_str()));
    RasterDC dc2(300, 300);
    small.Draw(&dc2, 0, 0, 1.0, 200, 200);
    EXPECT_EQ(small.GetSymbolRows(), 26);
    EXPECT_EQ(small.GetSymbolWidth(), 78);
    DataMatrixBarcode large(RGB(0, 0, 0), 0, 0, 200, 200, CString(std::string(50, 'x').c_str()));
    large.Draw(&dc2, 0, 0, 1.0, 200, 200);
    EXPECT_EQ(large.GetSymbolRows(), 32);
    EXPECT_EQ(large.GetSymbolWidth(), 48);
    // Right and bottom alignment in too small a rectangle: at the margin.
    DataMatrixBarcode tight(RGB(0, 0, 0), 2, 2, 40, 40, CString(std::string(40, 'x').c_str()));
    tight.Draw(&dc2, 0, 0, 1.0, 40, 40);
    EXPECT_EQ(tight.GetHorizontalOffset(), 3);
    EXPECT_EQ(tight.GetVerticalOffset(), 3);
}

TEST_F(BarcodeDraw, DataMatrixCellSizeBelowOne) {
    for (int cellSize : {0, -2}) {
        DataMatrixBarcode b(RGB(0, 0, 0), 0, 0, 100, 100, "abc");
        b.SetCellSize(cellSize);
        RasterDC dc(200, 200);
        b.Draw(&dc, 0, 0, 1.0, 100, 100);
        EXPECT_EQ(b.GetSymbolWidth(), 12) << cellSize;
        EXPECT_EQ(DarkBox(dc).Width(), 12) << cellSize;
    }
}

TEST_F(BarcodeDraw, Pdf417Reads) {
    struct Case {
        std::string text;
        int columns;
    };
    std::string longText;
    for (int i = 0; i < 40; ++i) {
        longText += "PDF417 row " + std::to_string(i) + "; ";
    }
    const Case cases[] = {{"abc", 5}, {"PDF417 over the raster device", 3}, {longText, 6}, {"~065~066", 1}};
    int n = 0;
    for (const Case& c : cases) {
        Pdf417Barcode b(RGB(0, 0, 0), 1, 1, 400, 400, CString(c.text.c_str()));
        b.SetColumns(c.columns);
        RasterDC dc(1300, 1300);
        b.Draw(&dc, 10, 10, 3.0, 400, 400);
        const std::string path = Save(dc, "pdf" + std::to_string(n++));
        bctest::ZxingResult r = bctest::ZxingRead(path);
        EXPECT_EQ(r.format, "PDF417") << c.text;
        const std::string expected = c.text == "~065~066" ? "AB" : c.text;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), expected);
    }
}

TEST_F(BarcodeDraw, Pdf417Geometry) {
    Pdf417Barcode b(RGB(0, 0, 0), 1, 0, 200, 100, "abc");
    RasterDC dc(300, 200);
    b.Draw(&dc, 0, 0, 1.0, 200, 100);
    EXPECT_EQ(b.GetSymbolWidth(), 154);
    EXPECT_EQ(b.GetRowCount(), 3);
    EXPECT_EQ(b.GetRowHeight(), 3);
    const CRect box = DarkBox(dc);
    EXPECT_EQ(box.left, (200 - 154) / 2);
    // Eleven rows or more: rows one unit high.
    Pdf417Barcode tall(RGB(0, 0, 0), 0, 0, 400, 400, CString(std::string(100, 'x').c_str()));
    tall.Draw(&dc, 0, 0, 1.0, 400, 400);
    EXPECT_GT(tall.GetRowCount(), 10);
    EXPECT_EQ(tall.GetRowHeight(), 1);
}

TEST_F(BarcodeDraw, QrCodeKoreanAtEveryLevel) {
    const CString text(u"QR 코드 한글 텍스트: 보고서 뷰어");
    int n = 0;
    for (const char* level : {"L", "M", "Q", "H"}) {
        QrCodeBarcode b(RGB(0, 0, 0), 1, 1, 200, 200, text);
        b.SetLevel(level);
        b.SetCellSize(4);
        RasterDC dc(500, 500);
        b.Draw(&dc, 50, 50, 1.0, 200, 200);
        const std::string path = Save(dc, std::string("qr") + std::to_string(n++));
        EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), "QR-Code:" + text.ToUtf8() + "\n") << level;
        bctest::ZxingResult r = bctest::ZxingRead(path);
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), text.ToUtf8()) << level;
    }
}

TEST_F(BarcodeDraw, QrCodeLevelsAndSizes) {
    QrCodeBarcode b(RGB(0, 0, 0), 0, 0, 100, 60, "A");
    for (auto [letter, level] :
         {std::pair<const char*, int>{"L", 0}, {"M", 1}, {"Q", 2}, {"H", 3}, {"h", 1}, {"X", 1}}) {
        b.SetLevel(letter);
        EXPECT_EQ(b.ErrorCorrectionLevel(), level) << letter;
    }
    // Auto-fit: a 21-module symbol in 100 x 60 has modules of 60/21 units and
    // is centred across.
    QrCodeBarcode fit(RGB(0, 0, 0), 1, 0, 100, 60, "A");
    fit.SetAutoFit(1);
    RasterDC dc(400, 300);
    fit.Draw(&dc, 0, 0, 2.0, 100, 60);
    CRect box = DarkBox(dc);
    EXPECT_NEAR(box.Width(), 120, 2);
    EXPECT_NEAR(box.left, 40, 2);
    // Cell size 2, right and bottom: the symbol ends at the rectangle's edges.
    QrCodeBarcode corner(RGB(0, 0, 0), 2, 2, 100, 100, "A");
    RasterDC dc2(300, 300);
    corner.Draw(&dc2, 0, 0, 1.0, 100, 100);
    box = DarkBox(dc2);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 100);
    EXPECT_EQ(box.Width(), 42);
    // Metric modules of 10 thousandths of an inch: 25.4 hundredths of a
    // millimetre, the cell size becomes 25.
    QrCodeBarcode metric(RGB(0, 0, 0), 0, 0, 100, 100, "A");
    metric.SetModuleSize(10);
    RasterDC dc3(2000, 2000);
    dc3.SetPrinting(true);
    metric.Draw(&dc3, 0, 0, 600.0 / 72.0, 200, 200);
    EXPECT_EQ(metric.GetCellSize(), 25);
    const std::string path = Save(dc3, "qr-metric");
    EXPECT_EQ(bctest::Joined(bctest::ZbarRead(path)), "QR-Code:A\n");
}

TEST_F(BarcodeDraw, QrCodeTextWithoutBytesDrawsNothing) {
    QrCodeBarcode b(RGB(0, 0, 0), 0, 0, 100, 100, u"\U0001F600");
    b.SetEncoding("ANSI");
    RasterDC dc(200, 200);
    b.Draw(&dc, 0, 0, 1.0, 100, 100);
    EXPECT_EQ(CountDark(dc), 0);
    EXPECT_FALSE(b.GetEncodeError().IsEmpty());
    // Too much data for version 40 at level H: nothing, and no message.
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    QrCodeBarcode big(RGB(0, 0, 0), 0, 0, 100, 100, CString(std::string(3000, 'x').c_str()));
    big.SetLevel("H");
    big.Draw(&dc, 0, 0, 1.0, 100, 100);
    EXPECT_EQ(CountDark(dc), 0);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(BarcodeDraw, MaxiCodeReads) {
    MaxiCodeBarcode b(1, 1, 150, 150, RGB(0, 0, 0),
                      u"[)>~03001~02996152382802~029840~029001~0291Z00004951~029UPSN~030~004");
    b.SetMode(2);
    RasterDC dc(400, 400);
    b.Draw(&dc, 20, 20, 2.0, 150, 150);
    const std::string path = Save(dc, "maxi");
    bctest::ZxingResult r = bctest::ZxingRead(path);
    EXPECT_EQ(r.format, "MaxiCode");
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "[)>\x1e"
                                                           "01\x1d"
                                                           "96152382802\x1d"
                                                           "840\x1d"
                                                           "001\x1d"
                                                           "1Z00004951\x1dUPSN\x1e\x04");
}

TEST_F(BarcodeDraw, MaxiCodeGeometry) {
    MaxiCodeBarcode b(1, 0, 200, 100, RGB(0, 0, 0), "[)>~030 GEOMETRY");
    b.SetMode(4);
    RasterDC dc(400, 200);
    b.Draw(&dc, 10, 0, 1.0, 200, 100);
    const MaxiCodeBarcode::Geometry& g = MaxiCodeBarcode::GetGeometry();
    EXPECT_EQ(MaxiCodeBarcode::GetResolution(), 300);
    EXPECT_EQ(g.surfaceWidth, 300);
    EXPECT_EQ(g.surfaceHeight, 300);
    EXPECT_EQ(g.centerX, 145);
    EXPECT_EQ(g.centerY, 150);
    EXPECT_EQ(g.hexWidth, 10);
    EXPECT_EQ(g.hexHeight, 12);
    EXPECT_EQ(g.rowPitch, 9);
    const int radii[6] = {6, 14, 22, 30, 38, 46};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.radius[i], radii[i]);
    }
    // 301 x 300 into 200 x 100 at scale 1: ratio 100/300, about 100 x 100,
    // centred across: the left edge at 10 + (200 - 100) / 2 - 1.
    const CRect box = DarkBox(dc);
    EXPECT_NEAR(box.left, 10 + 49, 3);
    EXPECT_LE(box.right, 10 + 49 + 101);
    EXPECT_LE(box.bottom, 100);
    // The 10 x 12 mask: a dark module at row 0, column 0 covers x 2-10,
    // y 2-11 on the work surface.
    auto mask = MaxiCodeBarcode::BuildHexagonMask();
    ASSERT_EQ(mask.size(), 12u);
    int minX = 99;
    int maxX = -1;
    int minY = 99;
    int maxY = -1;
    for (int j = 0; j < 12; ++j) {
        for (int i = 0; i < 10; ++i) {
            if (mask[static_cast<size_t>(j)][static_cast<size_t>(i)]) {
                minX = std::min(minX, i + 1);
                maxX = std::max(maxX, i + 1);
                minY = std::min(minY, j + 1);
                maxY = std::max(maxY, j + 1);
            }
        }
    }
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(minY, 2);
    EXPECT_EQ(maxY, 11);
}

TEST_F(BarcodeDraw, MaxiCodeWithoutASymbolDrawsNothing) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    RasterDC dc(300, 300);
    // Empty text: mode 4 afterwards, nothing drawn.
    MaxiCodeBarcode empty(0, 0, 100, 100, RGB(0, 0, 0), "");
    empty.Draw(&dc, 0, 0, 1.0, 100, 100);
    EXPECT_EQ(empty.GetMode(), 4);
    // Not a structured message, and more data than mode 4 holds.
    MaxiCodeBarcode plain(0, 0, 100, 100, RGB(0, 0, 0), "HELLO");
    plain.SetMode(4);
    plain.Draw(&dc, 0, 0, 1.0, 100, 100);
    MaxiCodeBarcode full(0, 0, 100, 100, RGB(0, 0, 0), CString(("[)>" + std::string(100, 'A')).c_str()));
    full.SetMode(4);
    full.Draw(&dc, 0, 0, 1.0, 100, 100);
    EXPECT_FALSE(full.GetEncodeError().IsEmpty());
    EXPECT_EQ(CountDark(dc), 0);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_TRUE(full.GetEncodeReport().IsEmpty());
    // Too short for the carrier fields: the error report for the caller to
    // show, and nothing drawn.
    MaxiCodeBarcode shortText(0, 0, 100, 100, RGB(0, 0, 0), "[)>~030");
    shortText.SetMode(2);
    shortText.Draw(&dc, 0, 0, 1.0, 100, 100);
    EXPECT_EQ(CountDark(dc), 0);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_NE(shortText.GetEncodeReport().Find(CString("[FILE]\t: MaxiCode\n[LINE]\t: 2715")), -1);
}
