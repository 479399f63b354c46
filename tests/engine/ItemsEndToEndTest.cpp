// The whole chain on one report that uses every item kind: the loader, the
// data, the page loop's layout, the items drawing themselves on a raster
// page and on both PDF devices; independent readers (zbarimg, pdftotext)
// read the barcodes and the texts back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LayoutTestSupport.h"
#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfPageDevice.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TextRectangle.h"
#include "platform/CDC.h"
#include "support/TestProcess.h"
#include "supporter/Base64Codec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShowcaseWidth = 420;
constexpr int kShowcaseHeight = 595;

std::string ShowcaseFile(const char* name) {
    std::ifstream in(std::string(ZEL_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The host of the showcase also allows pictures from the examples' folder.
class ShowcaseControl : public IOutputControl {
public:
    std::vector<CString> GetAllowedPictureFolders() const override {
        std::vector<CString> folders = IOutputControl::GetAllowedPictureFolders();
        folders.push_back(CString::FromUtf8(ZEL_EXAMPLES_DIR));
        return folders;
    }
};

// The showcase report, loaded with its data and what the host gives it.
class ShowcaseRun : public zeltest::LayoutRun {
public:
    ShowcaseRun() : LayoutRun(ShowcaseFile("items_showcase.xml")) {
        AddCsvText("ITEMS", ShowcaseFile("items_showcase.csv"));
        if (status.Ok()) {
            SetArgument("REGION", "서울 지역");
            SetArgument("PICTURE_DIR", ZEL_EXAMPLES_DIR);
        }
        EngineItemOwner& owner = services->GetEngineItemOwner();
        owner.SetOutputControl(&m_control);
        CMapStringToString common;
        common[CString(u"COMPANY")] = CString(u"젤 주식회사");
        owner.SetCommonValues(&common);
        // The picture column's value names a picture of the host's map.
        const std::string png = ShowcaseFile("items_logo.png");
        std::vector<uint8_t> encoded;
        Base64Codec().Encode(reinterpret_cast<const uint8_t*>(png.data()), static_cast<uint32_t>(png.size()),
                             encoded);
        CMapStringToString pictures;
        pictures[CString(u"logo")] =
            CString(u"BASE64_") + CString::FromUtf8(reinterpret_cast<const char*>(encoded.data()));
        owner.SetColumnPictures(&pictures);
    }
    ShowcaseRun(const ShowcaseRun&) = delete;

    // Both passes on the device; the report fits one page.
    void RunOn(CDC& device, double scale) {
        PageLoopOptions options;
        options.scale = scale;
        int pages = 0;
        const PageLoopResult result = RunPageLoop(form, device, options, [&pages](int) {
            ++pages;
            return true;
        });
        ASSERT_TRUE(result.ok) << result.error.ToUtf8();
        EXPECT_EQ(pages, 1);
    }

private:
    ShowcaseControl m_control;
};

class ItemsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        platform::EnsureGuiApplication();
        folder = fs::path(::testing::TempDir()) / ("items-e2e-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Kept for a look when something failed or when asked to.
        if (!HasFailure() && !std::getenv("ZEL_KEEP_SHOWCASE_PAGE"))
            fs::remove_all(folder);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }

    // What pdftotext reads of the file, blanks and line breaks folded into
    // single spaces.
    static std::string PdfText(const std::string& pdf) {
        const zeltest::ProcessResult text = zeltest::RunProgram({"pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(text.status, 0) << text.errors;
        std::string folded;
        for (char c : text.output) {
            const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
            if (blank && (folded.empty() || folded.back() == ' '))
                continue;
            folded += blank ? ' ' : c;
        }
        return folded;
    }

    // The texts of the showcase, compared without blanks: a PDF path may
    // space the glyphs of a run so that pdftotext reads blanks into it.
    static void ExpectShowcaseTexts(std::string text, const char* output) {
        std::erase(text, ' ');
        for (std::string expected :
             {"품목 보고서 Items report", "서울 지역", "젤 주식회사", "품명", "사과 Apple", "포도 Grape",
              "3,600", "5,000", "4,000", "결제", "표 셀 Table cell", "합계 Total", "끝 The end"}) {
            std::erase(expected, ' ');
            EXPECT_NE(text.find(expected), std::string::npos) << output << " lacks \"" << expected << "\":\n"
                                                              << text;
        }
    }

    // zbarimg's reading of a picture: both barcodes of the showcase.
    static void ExpectShowcaseBarcodes(const std::string& png, const char* output) {
        const zeltest::ProcessResult codes = zeltest::RunProgram({"zbarimg", "--quiet", png});
        EXPECT_NE(codes.output.find("QR-Code:ZEL-QR-0001"), std::string::npos)
            << output << ": " << codes.output << codes.errors;
        EXPECT_NE(codes.output.find("CODE-128:ZEL-128-42"), std::string::npos)
            << output << ": " << codes.output << codes.errors;
    }

    // The PDF page rendered by poppler at 144 dpi, read by zbarimg.
    void ExpectPdfBarcodes(const std::string& pdf, const char* output) {
        if (!zeltest::HaveChecker("pdftoppm") || !zeltest::HaveChecker("zbarimg"))
            return;
        const std::string prefix = pdf + "-page";
        const zeltest::ProcessResult render =
            zeltest::RunProgram({"pdftoppm", "-r", "144", "-png", "-singlefile", pdf, prefix});
        ASSERT_EQ(render.status, 0) << render.errors;
        ExpectShowcaseBarcodes(prefix + ".png", output);
    }

    fs::path folder;
};

TEST_F(ItemsEndToEnd, TheRasterPageShowsEveryItemAndItsBarcodesRead) {
    ShowcaseRun run;
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    // Twice the report's size, so that the narrowest bars are two pixels.
    RasterDC page(kShowcaseWidth * 2, kShowcaseHeight * 2);
    run.RunOn(page, 2.0);
    const std::string png = Path("showcase.png");
    ASSERT_TRUE(page.SavePng(CString::FromUtf8(png)));
    if (const char* keep = std::getenv("ZEL_KEEP_SHOWCASE_PAGE"))
        fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

    // Every item of the definition was placed, and each drew something.
    std::string placed = run.dump.Text();
    for (const char* id :
         {"TITLE", "REGION_ARG", "COMPANY", "LOGO", "CODE128", "QR", "RULE", "D_NAME", "D_QTY", "D_AMOUNT",
          "D_PAID", "D_PIC", "T_LABEL", "T_VALUE", "BOX", "RING", "END"})
        EXPECT_NE(placed.find(std::string(" ") + id + " "), std::string::npos) << id << "\n" << placed;

    // The embedded picture and both picture columns of the first row show
    // the logo's blue half.
    auto blueInBox = [&page](int left, int top, int width, int height) {
        int blue = 0;
        for (int y = top * 2; y < (top + height) * 2; ++y)
            for (int x = left * 2; x < (left + width) * 2; ++x) {
                const COLORREF c = page.GetPixel(x, y);
                blue += GetBValue(c) > 150 && GetRValue(c) < 60 ? 1 : 0;
            }
        return blue;
    };
    EXPECT_GT(blueInBox(10, 56, 48, 32), 200) << "the embedded picture";
    EXPECT_GT(blueInBox(360, 182, 24, 24), 50) << "the binary column's picture";
    EXPECT_GT(blueInBox(386, 182, 24, 24), 50) << "the image column's picture";

    if (zeltest::HaveChecker("zbarimg"))
        ExpectShowcaseBarcodes(png, "the raster page");
}

TEST_F(ItemsEndToEnd, BothPdfDevicesCarryTheTextsKoreanIncluded) {
    if (!zeltest::HaveChecker("pdftotext"))
        return;
    InitPdfFontCaches();
    InitPdfEncodingMaps();
    BaseFont::InitPdfStandardFontNames();
    CDC reference;

    const std::string pagePdf = Path("showcase-page-device.pdf");
    {
        ShowcaseRun run;
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        PdfFontRegistry registry;
        Document document(TextRectangle(kShowcaseWidth, kShowcaseHeight), 0, 0, 0, 0);
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString::FromUtf8(pagePdf)));
        document.Open();
        {
            PdfPageDevice device(&reference, writer->GetDirectContent(), kShowcaseWidth, kShowcaseHeight,
                                 &registry);
            run.RunOn(device, 1.0);
        }
        document.Close();
    }
    ExpectShowcaseTexts(PdfText(pagePdf), "PdfPageDevice");
    ExpectPdfBarcodes(pagePdf, "PdfPageDevice");

    const std::string haruPdf = Path("showcase-haru.pdf");
    {
        ShowcaseRun run;
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        HaruPdfWriter writer(&reference, CString::FromUtf8(haruPdf), kShowcaseWidth, kShowcaseHeight);
        ASSERT_TRUE(writer.HasDocument());
        ASSERT_EQ(writer.NewPage(), 0);
        {
            std::unique_ptr<HaruPdfCDC> device = writer.CreateDC();
            run.RunOn(*device, 1.0);
        }
        ASSERT_TRUE(writer.Save());
    }
    ExpectShowcaseTexts(PdfText(haruPdf), "HaruPdfCDC");
    ExpectPdfBarcodes(haruPdf, "HaruPdfCDC");
}

} // namespace
