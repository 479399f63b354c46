// The PDF export of a list of order lines: every page as poppler renders it
// matches the same page drawn by the raster device (libHaru's pages have
// the report's size in whole points),
// the permissions the settings ask for are the ones a reader finds, and a
// file that cannot be written leaves the earlier one in place.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportPDF.h"
#include "engine/PageLoop.h"
#include "engine/ReportRun.h"
#include "platform/CDC.h"
#include "platform/InjectedFaults.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::LayoutRun;
using zeltest::ReadTextFile;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

// Pixels per report unit of the pictures compared (144 dpi).
constexpr int kZoom = 2;

// The order lines, ten to a page under a title with Korean in it, and a
// page number in the page tail.
const char* const kLinesDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/><FontInfo name="굴림" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="LINES" type="db" dbid="DB1">
    <Sql>SELECT order_id, line_id, kind, qty FROM order_lines</Sql>
    <ColumnInfo index="1" name="ORDER_ID" type="VARCHAR"/>
    <ColumnInfo index="2" name="LINE_ID" type="VARCHAR"/>
    <ColumnInfo index="3" name="KIND" type="VARCHAR"/>
    <ColumnInfo index="4" name="QTY" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="240">
    <Band id="PH" title="Page header" top="0" height="20">
      <Item id="TITLE" type="TEXT" x1="0" y1="0" x2="200" y2="20" font="1" border="0">
        <ItemValue>Order lines 주문 내역</ItemValue>
      </Item>
    </Band>
    <Band id="MP" title="Main" top="20" height="200">
      <Comp type="MDC" id="M" sqlid="LINES" rx="10" ry="0" rwidth="300" rheight="200" ly="0">
        <Band id="DA" title="Line" top="0" height="20">
          <Item id="C_ORDER" type="COLUMN" x1="0" y1="0" x2="60" y2="20" font="0" border="0" colname="ORDER_ID"><ItemValue/></Item>
          <Item id="C_LINE" type="COLUMN" x1="60" y1="0" x2="120" y2="20" font="0" border="0" colname="LINE_ID"><ItemValue/></Item>
          <Item id="C_KIND" type="COLUMN" x1="120" y1="0" x2="160" y2="20" font="0" border="0" colname="KIND"><ItemValue/></Item>
          <Item id="C_QTY" type="COLUMN" x1="160" y1="0" x2="200" y2="20" font="0" border="0" colname="QTY"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="220" height="20">
      <Item id="PAGE_NO" type="USERCOLUMN" x1="300" y1="0" x2="460" y2="20" font="0" border="0">
        <ItemExpr prop="0">'Page ' + page() + ' of ' + totalpage()</ItemExpr>
        <ItemValue/>
      </Item>
    </Band>
  </BC>
</ZelReport>)";

// A grey picture, one byte a pixel.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<int> grey;
    int At(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

// A binary PGM file as pdftoppm writes it; empty when it is not one.
GreyPicture ReadPgm(const std::string& path) {
    const std::string bytes = ReadTextFile(path);
    GreyPicture picture;
    int maxValue = 0;
    int consumed = 0;
    if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &picture.width, &picture.height, &maxValue, &consumed) !=
            3 ||
        maxValue != 255)
        return GreyPicture{};
    const size_t start = static_cast<size_t>(consumed) + 1;
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    if (bytes.size() < start + count)
        return GreyPicture{};
    for (size_t i = 0; i < count; ++i)
        picture.grey.push_back(static_cast<uint8_t>(bytes[start + i]));
    return picture;
}

GreyPicture FromRaster(const RasterDC& dc) {
    GreyPicture picture;
    picture.width = dc.GetSize().cx;
    picture.height = dc.GetSize().cy;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            picture.grey.push_back((GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000);
        }
    return picture;
}

// The picture averaged over 3 x 3 pixels.
GreyPicture Blurred(const GreyPicture& p) {
    GreyPicture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int sum = 0, n = 0;
            for (int py = std::max(y - 1, 0); py <= std::min(y + 1, p.height - 1); ++py)
                for (int px = std::max(x - 1, 0); px <= std::min(x + 1, p.width - 1); ++px) {
                    sum += p.At(px, py);
                    ++n;
                }
            out.grey[static_cast<size_t>(y) * p.width + x] = sum / n;
        }
    return out;
}

// The largest mean absolute grey difference over the 48 x 48 pixel tiles of
// the two pictures, each first blurred over 3 x 3 pixels (so that two
// rasterisers' anti-aliasing and hinting count little); the second picture
// is read `shiftX` pixels to the right. A word missing or a line moved by
// a point makes one tile differ by far more than rasterisers do. -1 when
// the sizes differ by more than the pixel a fractional page size rounds to.
double WorstTileDifference(const GreyPicture& a, const GreyPicture& b, int shiftX = 0) {
    if (std::abs(a.width - b.width) > kZoom || std::abs(a.height - b.height) > kZoom || a.width == 0 ||
        b.width == 0)
        return -1;
    const int width = std::min(a.width, b.width);
    const int height = std::min(a.height, b.height);
    const GreyPicture blurredA = Blurred(a), blurredB = Blurred(b);
    constexpr int kTile = 48;
    double worst = 0;
    for (int ty = 0; ty + kTile <= height; ty += kTile)
        for (int tx = 0; tx + kTile <= width; tx += kTile) {
            int sum = 0;
            for (int y = ty; y < ty + kTile; ++y)
                for (int x = tx; x < tx + kTile; ++x) {
                    const int bx = std::min(std::max(x + shiftX, 0), width - 1);
                    sum += std::abs(blurredA.At(x, y) - blurredB.At(bx, y));
                }
            worst = std::max(worst, static_cast<double>(sum) / (kTile * kTile));
        }
    return worst;
}

// A report exported to PDF and drawn on the raster device, page by page.
class PdfExportFixture : public testing::Test {
protected:
    explicit PdfExportFixture(const std::string& definition) : loaded(definition) {}
    void SetUp() override { ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8(); }
    std::unique_ptr<ReportRun> MakeRun() { return zeltest::MakeCountedRun(loaded); }
    // The PDF of a fresh run with the settings; its page count.
    int Export(const std::string& path, const ExportSettings& settings) {
        std::unique_ptr<ReportRun> run = MakeRun();
        context.exportFileName = CString::FromUtf8(path);
        context.settings = settings;
        ExportPDF exporter(*run, context);
        CString error;
        EXPECT_TRUE(exporter.Run(error)) << error.ToUtf8();
        EXPECT_EQ(context.exportFilePath.ToUtf8(), path);
        return run->GetPageCount();
    }
    // Every page of a fresh run on the raster device at the zoom, its
    // margins as the PDF devices place them.
    std::vector<GreyPicture> RasterPages() {
        std::unique_ptr<ReportRun> run = MakeRun();
        const ExportGeometry g = GeometryOfForm(run->GetForm(), 1.0);
        PagePass pass(run->GetForm(), ExportMode::Pagination(), kZoom);
        std::vector<GreyPicture> pages;
        for (int k = 0; k < 20 && !pass.IsDone(); ++k) {
            RasterDC dc(static_cast<int>(g.pageWidth) * kZoom, static_cast<int>(g.pageHeight) * kZoom);
            dc.SetViewportOrg(static_cast<int>(g.leftMargin) * kZoom, static_cast<int>(g.topMargin) * kZoom);
            CString error;
            EXPECT_TRUE(pass.LayoutNext(dc, true, error)) << error.ToUtf8();
            pages.push_back(FromRaster(dc));
        }
        return pages;
    }
    // Page `page` of the PDF as poppler renders it at the zoom.
    GreyPicture PopplerPage(const std::string& pdf, int page) {
        const std::string prefix = scratch / ("page" + std::to_string(page));
        const std::string n = std::to_string(page);
        const zeltest::ProcessResult r =
            zeltest::RunProgram({"pdftoppm", "-r", std::to_string(72 * kZoom), "-gray", "-f", n, "-l", n,
                                 "-singlefile", pdf, prefix});
        EXPECT_EQ(r.status, 0) << r.errors;
        return ReadPgm(prefix + ".pgm");
    }

    LayoutRun loaded;
    zeltest::EngineTestContext context;
    ScratchFolder scratch;
};

class PdfExportTest : public PdfExportFixture {
protected:
    PdfExportTest() : PdfExportFixture(kLinesDefinition) {}
    void SetUp() override {
        PdfExportFixture::SetUp();
        const std::string folder = std::string(ZEL_TEST_DATA_DIR);
        loaded.AddCsvText("LINES", ReadTextFile(folder + "/layout/order_lines.csv"));
    }
};

// Borders and lines of every line type.
class PdfDashTest : public PdfExportFixture {
protected:
    PdfDashTest() : PdfExportFixture(ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/pdf-dash/dashes.xml")) {}
};

TEST_F(PdfExportTest, EveryPageLooksAsTheRasterPage) {
    if (!zeltest::HaveChecker("pdftoppm") || !zeltest::HaveChecker("pdfinfo"))
        return;
    const std::vector<GreyPicture> raster = RasterPages();
    ASSERT_EQ(raster.size(), 3u);
    // Measured: the library's pages differ from the raster pages by 3.6 at
    // most; a neighbouring page differs by 15, the same page moved by one
    // point by 27.
    constexpr double kTolerance = 7;
    EXPECT_GT(WorstTileDifference(raster[0], raster[1]), 2 * kTolerance);
    EXPECT_GT(WorstTileDifference(raster[0], raster[0], kZoom), 2 * kTolerance);

    const std::string pdf = scratch / "library.pdf";
    ASSERT_EQ(Export(pdf, ExportSettings{}), static_cast<int>(raster.size()));
    EXPECT_NE(zeltest::RunProgram({"pdfinfo", pdf}).output.find("Pages:           3\n"), std::string::npos);
    for (size_t k = 0; k < raster.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const GreyPicture page = PopplerPage(pdf, static_cast<int>(k + 1));
        const double difference = WorstTileDifference(raster[k], page);
        EXPECT_GE(difference, 0) << "the page sizes differ: " << page.width << " x " << page.height;
        EXPECT_LT(difference, kTolerance);
    }

    // libHaru sets every face in a Korean font it does not embed, which the
    // reader replaces with one of its own, of other shapes and widths: its
    // pages differ from the raster ones by as much as a wrong page does, so
    // only their size and count are compared. The size is the report's in
    // whole points.
    ExportSettings haru;
    haru.usePdf2 = false;
    const std::string haruPdf = scratch / "haru.pdf";
    ASSERT_EQ(Export(haruPdf, haru), static_cast<int>(raster.size()));
    const std::string info = zeltest::RunProgram({"pdfinfo", "-f", "1", "-l", "3", haruPdf}).output;
    for (const char* line :
         {"Pages:           3\n", "Page    1 size:  595 x 841 pts", "Page    3 size:  595 x 841 pts"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
}

TEST_F(PdfExportTest, PermissionsAndPasswordsAsAReaderFindsThem) {
    if (!zeltest::HaveChecker("qpdf"))
        return;
    struct Case {
        bool usePdf2;
        const char* password;
        bool print, modify, copy;
        std::optional<int> value;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {true, "", true, true, true, std::nullopt, {"File is not encrypted"}},
        {true,
         "secret",
         true,
         true,
         true,
         0x81C,
         {"R = 6", "print high resolution: allowed", "extract for any purpose: allowed",
          "modify annotations: not allowed"}},
        {false,
         "",
         false,
         true,
         true,
         0x18,
         {"R = 3", "print low resolution: not allowed", "modify other: allowed",
          "extract for any purpose: allowed"}},
        {true,
         "",
         false,
         false,
         false,
         static_cast<int>(0xFFFFF7E3u),
         {"print low resolution: not allowed", "modify other: not allowed",
          "extract for any purpose: not allowed", "modify annotations: allowed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.usePdf2 ? "library " : "libHaru ") + c.password +
                     (c.print ? " print" : "") + (c.modify ? " modify" : "") + (c.copy ? " copy" : ""));
        ExportSettings settings;
        settings.usePdf2 = c.usePdf2;
        settings.pdfPassword = CString(c.password);
        settings.pdfAllowPrinting = c.print;
        settings.pdfAllowModify = c.modify;
        settings.pdfAllowCopy = c.copy;
        EXPECT_EQ(ExportPDF::GetPermissions(settings), c.value);
        const std::string pdf = scratch / "protected.pdf";
        Export(pdf, settings);
        const std::string password = std::string("--password=") + c.password;
        const zeltest::ProcessResult shown =
            zeltest::RunProgram({"qpdf", password, "--show-encryption", pdf});
        EXPECT_EQ(shown.status, 0) << shown.errors;
        for (const char* text : c.shown)
            EXPECT_NE(shown.output.find(text), std::string::npos) << text << "\n" << shown.output;
        EXPECT_EQ(zeltest::RunProgram({"qpdf", password, "--check", pdf}).status, 0);
        if (*c.password) {
            // Without the password the file does not open.
            EXPECT_NE(zeltest::RunProgram({"qpdf", "--check", pdf}).status, 0);
        }
    }
}

// A folder the user may not write to: neither writer replaces the file
// there, and the reason names it.
TEST_F(PdfExportTest, AnUnwritableFolderKeepsTheEarlierFile) {
    const std::string locked = scratch / "locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
    zeltest::GiveToUnprivileged(locked);
    WriteTextFile(locked + "/out.pdf", "earlier");
    zeltest::GiveToUnprivileged(locked + "/out.pdf");
    ::chmod(locked.c_str(), 0500);
    for (const bool usePdf2 : {true, false}) {
        SCOPED_TRACE(usePdf2);
        std::unique_ptr<ReportRun> run = MakeRun();
        context.exportFileName = CString::FromUtf8(locked + "/out");
        context.settings.usePdf2 = usePdf2;
        const int rc = zeltest::RunInChild(
            [&] {
                ExportPDF exporter(*run, context);
                CString error;
                const bool failed = !exporter.Run(error);
                const std::string expected = "The PDF file could not be written: " + locked + "/out.pdf (";
                if (!failed || error.ToUtf8().find(expected) != 0) {
                    std::fprintf(stderr, "%s\n", error.ToUtf8().c_str());
                    return 1;
                }
                return 0;
            },
            true);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ReadTextFile(locked + "/out.pdf"), "earlier");
    }
    ::chmod(locked.c_str(), 0700);
}

// The files in `folder`, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A page that cannot start for lack of memory (its resources, then its
// layers' buffers), the first page when the file opens, a next one as the
// page turns, or the one after the last page as Close writes it: each fails
// the export with the reason and leaves the earlier file as it was, and no
// work file beside it.
TEST_F(PdfExportTest, APageThatCannotStartFailsTheExportAndKeepsTheEarlierFile) {
    const std::string folder = scratch / "out";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string pdf = folder + "/lines.pdf";
    WriteTextFile(pdf, "earlier");
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<ReportRun> run = MakeRun();
        context.exportFileName = CString::FromUtf8(pdf);
        ExportPDF exporter(*run, context);
        CString error;
        platform::ArmInjectedFault(platform::InjectedFault::PdfPageStart, n);
        const bool written = exporter.Run(error);
        if (platform::IsInjectedFaultPending(platform::InjectedFault::PdfPageStart)) {
            platform::ArmInjectedFault(platform::InjectedFault::PdfPageStart, 0);
            EXPECT_TRUE(written) << error.ToUtf8();
            break;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error.ToUtf8(), "The PDF file could not be written: " + pdf + " (Out of memory.)");
        EXPECT_EQ(ReadTextFile(pdf), "earlier");
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"lines.pdf"});
        if (n > 20)
            break;
    }
    // Two checks for each of the three pages and for the one after them.
    EXPECT_EQ(n, 9);
    if (zeltest::HaveChecker("qpdf")) {
        EXPECT_EQ(zeltest::RunProgram({"qpdf", "--check", pdf}).status, 0);
    }
}

// A file system that stops taking the file (the kernel's file size limit,
// EFBIG), halfway or at its last byte as the file is closed: with either
// writer the export fails with the reason, and the earlier file stays byte
// for byte with no work file beside it.
TEST_F(PdfExportTest, AFileTheFileSystemStopsTakingFailsTheExportAndKeepsTheEarlierFile) {
    const std::string folder = scratch / "full";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string pdf = folder + "/lines.pdf";
    for (const bool usePdf2 : {true, false}) {
        SCOPED_TRACE(usePdf2);
        ExportSettings settings;
        settings.usePdf2 = usePdf2;
        Export(pdf, settings);
        const std::string earlier = ReadTextFile(pdf);
        ASSERT_GT(earlier.size(), 1000u);
        const std::string reason = usePdf2 ? "ERROR: cannot write to stream(27)." : std::strerror(EFBIG);
        for (const size_t limit : {earlier.size() / 2, earlier.size() - 1}) {
            SCOPED_TRACE(limit);
            std::unique_ptr<ReportRun> run = MakeRun();
            context.exportFileName = CString::FromUtf8(pdf);
            context.settings = settings;
            // In a child: the file size limit is the process's.
            const int rc = zeltest::RunInChild([&] {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit size{limit, limit};
                if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                    return 1;
                ExportPDF exporter(*run, context);
                CString error;
                if (exporter.Run(error))
                    return 2;
                if (error.ToUtf8() != "The PDF file could not be written: " + pdf + " (" + reason + ")") {
                    std::fprintf(stderr, "%s\n", error.ToUtf8().c_str());
                    return 3;
                }
                return 0;
            });
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(ReadTextFile(pdf) == earlier);
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"lines.pdf"});
        }
    }
}

TEST_F(PdfDashTest, PatternedLinesAreDashedAsOnTheRasterPage) {
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PROGRAM("qpdf");
    const std::vector<GreyPicture> raster = RasterPages();
    ASSERT_EQ(raster.size(), 1u);
    const std::string pdf = scratch / "dashes.pdf";
    ASSERT_EQ(Export(pdf, ExportSettings{}), 1);

    // A reader finds the file sound, and its page content holds the line
    // types as dash arrays in multiples of the pen width: dotted 1 point
    // [1 2], dashed 2 points [4 4], dotted 3 points [3 6], dash-dot 3 and
    // 2 points; the solid right side of the mixed border resets the pattern.
    const zeltest::ProcessResult check = zeltest::RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
    const std::string qdf = scratch / "dashes.qdf.pdf";
    const zeltest::ProcessResult expand =
        zeltest::RunProgram({"qpdf", "--qdf", "--object-streams=disable", pdf, qdf});
    ASSERT_EQ(expand.status, 0) << expand.errors;
    const std::string content = ReadTextFile(qdf);
    for (const char* dash :
         {"[1 2] 0 d", "[4 4] 0 d", "[3 6] 0 d", "[15 9 3 9] 0 d", "[10 6 2 6] 0 d", "[8 8] 0 d", "[] 0 d"})
        EXPECT_NE(content.find(dash), std::string::npos) << dash;

    // The page as poppler draws it is the raster page: a line drawn solid
    // where the screen cuts it would differ by far more than rasterisers
    // do (measured: 4.2 with the patterns, 10.7 with every line solid).
    constexpr double kTolerance = 7;
    const GreyPicture page = PopplerPage(pdf, 1);
    const double difference = WorstTileDifference(raster[0], page);
    EXPECT_GE(difference, 0) << "the page sizes differ: " << page.width << " x " << page.height;
    EXPECT_LT(difference, kTolerance);
}

} // namespace
