// The page printing loop: where pages land on the sheet, one or several to
// a sheet, the range, the progress and the failures, checked on the PDF file
// the printer stands in for.

#include <QImage>
#include <algorithm>

#include "PrintTestSupport.h"
#include "print/PrintGeometry.h"
#include "print/ZelPrintExe.h"
#include "support/ScratchFolder.h"

namespace zeltest {
namespace {

TEST(PrintGeometryTest, SheetOrientationAndGridFollowThePagesPerSheet) {
    struct Case {
        int n;
        const char16_t* page;
        bool rotation;
        int sheet;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {2, u"Portrait", false, 2, 2, 1},
        {4, u"Portrait", false, 1, 2, 2},
        {6, u"Portrait", false, 2, 3, 2},
        {8, u"Portrait", false, 2, 4, 2},
        {2, u"Landscape", false, 1, 1, 2},
        {4, u"Landscape", false, 2, 2, 2},
        {6, u"Landscape", false, 1, 2, 3},
        // Turned sheets keep the grid the unturned sheet would have.
        {2, u"Portrait", true, 1, 2, 1},
        {8, u"Landscape", true, 2, 2, 4},
    };
    for (const Case& c : cases) {
        const int sheet = SheetOrientation(c.n, c.page, c.rotation, 1);
        EXPECT_EQ(sheet, c.sheet) << c.n;
        const bool landscape = c.rotation ? sheet == 1 : sheet == 2;
        int columns = 0;
        int rows = 0;
        PagesPerSheetGrid(c.n, landscape, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.n;
        EXPECT_EQ(rows, c.rows) << c.n;
    }
    // One page per sheet keeps the sheet as the settings say.
    EXPECT_EQ(SheetOrientation(1, u"Portrait", true, 2), 2);
    for (int n : {0, 3, 5, 7, 9, -1})
        EXPECT_FALSE(IsValidPagesPerSheet(n)) << n;
}

TEST(PrintGeometryTest, CellsFillRowsAcrossAndColumnsDown) {
    std::vector<std::pair<int, int>> across;
    std::vector<std::pair<int, int>> down;
    for (int j = 0; j < 6; ++j) {
        int column = 0;
        int row = 0;
        CellOfPage(j, 3, 2, 0, column, row);
        across.emplace_back(column, row);
        CellOfPage(j, 3, 2, 1, column, row);
        down.emplace_back(column, row);
    }
    EXPECT_EQ(across, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(down, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

// An A4 sheet at 600 dots per inch whose printer cannot print the outer
// 100 dots (12 points).
PrinterDeviceValues A4Printer() {
    PrinterDeviceValues d;
    d.logPixelsX = d.logPixelsY = 600;
    d.physicalWidth = 4960;
    d.physicalHeight = 7015;
    d.physicalOffsetX = d.physicalOffsetY = 100;
    d.horzRes = d.physicalWidth - 200;
    d.vertRes = d.physicalHeight - 200;
    return d;
}

PrintGeometryInput A4Page() {
    PrintGeometryInput in;
    in.pageWidth = 595.3;
    in.pageHeight = 841.9;
    in.printableWidth = 535.3;
    in.printableHeight = 781.9;
    in.originX = in.originY = 30;
    return in;
}

TEST(PrintGeometryTest, PagesAreDrawnAtTwoUnitsPerPointAndMappedOntoTheSheet) {
    const PrintGeometry g = ComputePrintGeometry(A4Page(), A4Printer());
    EXPECT_EQ(g.scale, 2);
    EXPECT_GT(g.scaleUnclamped, 8);
    EXPECT_EQ(g.windowWidth, 1191);
    EXPECT_EQ(g.windowHeight, 1684);
    // The page's window covers the sheet, not more.
    EXPECT_LE(g.windowWidth * g.ratio, 4960 + 1e-6);
    EXPECT_GT(g.windowWidth * g.ratio, 4960 - 5);
    // The page's own margin of 30 points, less the 12 the printer cannot
    // reach, at 2 units per point: (60 - 12 - 1) units.
    EXPECT_EQ(g.offsetX, static_cast<int>(47 * 4960.0 / 1191));

    // The user's offset of 10 millimetres replaces the page's margin.
    PrintGeometryInput withMargin = A4Page();
    withMargin.leftMargin = 10;
    const PrintGeometry m = ComputePrintGeometry(withMargin, A4Printer());
    EXPECT_EQ(m.offsetX, static_cast<int>(static_cast<int>(10 * 72 / 25.4 * 2 - 12 - 1) * 4960.0 / 1191));

    // Four to a sheet: each page takes a quarter of the sheet.
    PrintGeometryInput four = A4Page();
    four.pagesPerSheet = 4;
    const PrintGeometry q = ComputePrintGeometry(four, A4Printer());
    EXPECT_EQ(q.columns, 2);
    EXPECT_EQ(q.rows, 2);
    EXPECT_EQ(q.cellWidth, 2480);
    EXPECT_LE(q.windowWidth * q.ratio, 2480 + 1e-6);
}

// The share of the rectangle's pixels that are not white.
double Ink(const QImage& image, int x, int y, int width, int height) {
    int dark = 0;
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            if (qGray(image.pixel(i, j)) < 200)
                ++dark;
    return static_cast<double>(dark) / (width * height);
}

class PrintLoopTest : public PrintFixture {
protected:
    void Print(const PrintSettings& settings) {
        ZelPrintExe exe(owner);
        exe.PrintReport(settings, Run());
    }
    // Sheet `page` of the file at 30 dots per inch.
    QImage Sheet(int page) {
        const std::string base = scratch.File("sheet");
        RunCommand("pdftoppm -r 30 -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
                   " -singlefile " + ShellQuote(pdf) + " " + ShellQuote(base));
        return QImage(QString::fromStdString(base + ".png"));
    }
    // Ink in the four quarters of a sheet: top left, top right, bottom left,
    // bottom right.
    std::vector<bool> Quarters(const QImage& sheet) {
        const int w = sheet.width() / 2;
        const int h = sheet.height() / 2;
        return {Ink(sheet, 0, 0, w, h) > 0.002, Ink(sheet, w, 0, w, h) > 0.002,
                Ink(sheet, 0, h, w, h) > 0.002, Ink(sheet, w, h, w, h) > 0.002};
    }
};

TEST_F(PrintLoopTest, EveryPageGoesOnASheetOfItsPaperWithItsText) {
    if (!HaveChecker("pdfinfo"))
        return;
    ASSERT_EQ(PageCount(), 8);
    Print(Settings(1, 8));
    EXPECT_EQ(owner.status, 0);
    EXPECT_TRUE(messages.Texts().empty())
        << (messages.Texts().empty() ? std::string() : messages.Texts()[0].ToUtf8());
    EXPECT_EQ(PdfPages(), 8);
    EXPECT_EQ(PdfPageSize(1).substr(0, 9), "595 x 842");
    EXPECT_NE(PdfText(1).find("East"), std::string::npos) << PdfText(1);
    ASSERT_FALSE(owner.progress.empty());
    EXPECT_EQ(owner.progress.front(), "0 Printing Start..");
    EXPECT_EQ(owner.progress.back(), "100 Printing finished..");
    EXPECT_FALSE(owner.progressShown);
}

TEST_F(PrintLoopTest, PagesBeforeTheRangeAreLaidOutButNotPrinted) {
    if (!HaveChecker("pdftotext"))
        return;
    Print(Settings(1, 8));
    const std::string third = PdfText(3);
    owner.progress.clear();
    Print(Settings(3, 5));
    EXPECT_EQ(owner.status, 0);
    EXPECT_EQ(PdfPages(), 3);
    // The first sheet shows the report's third page, with its data and page
    // number.
    EXPECT_EQ(PdfText(1), third);
    const std::vector<std::string> expected = {"0 Printing Start..", "33 Printing  : Page 1 / 3",
                                               "66 Printing  : Page 2 / 3", "100 Printing  : Page 3 / 3",
                                               "100 Printing finished.."};
    EXPECT_EQ(owner.progress, expected);
}

TEST_F(PrintLoopTest, FivePagesFourToASheetTakeTwoSheets) {
    if (!HaveChecker("pdftoppm"))
        return;
    Print(Settings(1, 5, 4));
    EXPECT_EQ(owner.status, 0);
    ASSERT_EQ(PdfPages(), 2);
    // A portrait page goes four to a portrait sheet.
    EXPECT_EQ(PdfPageSize(1).substr(0, 9), "595 x 842");
    EXPECT_EQ(Quarters(Sheet(1)), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Quarters(Sheet(2)), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PrintLoopTest, PagesFillTheSheetAcrossOrDown) {
    if (!HaveChecker("pdftoppm"))
        return;
    PrintSettings across = Settings(1, 2, 4);
    Print(across);
    EXPECT_EQ(Quarters(Sheet(1)), (std::vector<bool>{true, true, false, false}));
    PrintSettings down = Settings(1, 2, 4);
    down.pageOrder = 1;
    Print(down);
    EXPECT_EQ(Quarters(Sheet(1)), (std::vector<bool>{true, false, true, false}));
    // Two to a sheet: a landscape sheet, one page on each half.
    Print(Settings(1, 2, 2));
    EXPECT_EQ(PdfPageSize(1).substr(0, 9), "842 x 595");
}

TEST_F(PrintLoopTest, RunsThatCannotPrintFailWithTheirReason) {
    struct Case {
        const char* what;
        int first;
        int last;
        int pagesPerSheet;
        int copies;
        const char* message;
    };
    const Case cases[] = {
        {"three to a sheet", 1, 2, 3, 1, "모아찍기 페이지수 입력이 잘못되었습니다.\n[입력값=3]"},
        {"no copies", 1, 2, 1, 0, "0 copies cannot be printed."},
        {"page 0", 0, 2, 1, 1, "The pages 0 to 2 are not a page range of the report (8 pages)."},
        {"past the end", 7, 9, 1, 1, "The pages 7 to 9 are not a page range of the report (8 pages)."},
        {"backwards", 5, 4, 1, 1, "The pages 5 to 4 are not a page range of the report (8 pages)."},
    };
    for (const Case& c : cases) {
        messages.Clear();
        owner.status = 0;
        PrintSettings settings = Settings(c.first, c.last, c.pagesPerSheet);
        settings.copies = c.copies;
        Print(settings);
        EXPECT_EQ(owner.status, 1) << c.what;
        ASSERT_EQ(messages.Texts().size(), 1u) << c.what;
        EXPECT_EQ(messages.Texts()[0].ToUtf8().rfind(c.message, 0), 0u) << messages.Texts()[0].ToUtf8();
        EXPECT_FALSE(std::filesystem::exists(pdf)) << c.what;
    }
}

TEST_F(PrintLoopTest, AnUnknownPrinterFailsBeforeAnyPage) {
    // No print service answers at this address.
    ScopedEnv server("CUPS_SERVER", scratch.File("no-server.sock"));
    PrintSettings settings = Settings(1, 2);
    settings.printerName = CString("no such printer");
    settings.outputFile.Empty();
    Print(settings);
    EXPECT_EQ(owner.status, 1);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], CString("DEVMODE is NULL"));
}

} // namespace
} // namespace zeltest
