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

// The showcase report, loaded with its data and what the host gives it.
class ShowcaseRun : public zeltest::LayoutRun {
public:
    ShowcaseRun() : LayoutRun(ShowcaseFile("items_showcase.xml")) {
        AddCsvText("ITEMS", ShowcaseFile("items_showcase.csv"));
        if (status.Ok())
            SetArgument("REGION", "서울 지역");
        EngineItemOwner& owner = services->GetEngineItemOwner();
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
};

class ItemsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        platform::EnsureGuiApplication();
        folder = fs::path(::testing::TempDir()) / ("items-e2e-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (!HasFailure())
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

    static void ExpectShowcaseTexts(const std::string& text, const char* output) {
        for (const char* expected : {"품목 보고서 Items report", "서울 지역", "젤 주식회사", "품명",
                                     "사과 Apple", "포도 Grape", "3,600", "5,000", "4,000", "결제",
                                     "표 셀 Table cell", "합계 Total", "끝 The end", "ZEL-128-42"})
            EXPECT_NE(text.find(expected), std::string::npos) << output << " lacks \"" << expected << "\":\n"
                                                              << text;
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

    // Every item of the definition was placed, and each drew something.
    std::string placed = run.dump.Text();
    for (const char* id :
         {"TITLE", "REGION_ARG", "COMPANY", "LOGO", "CODE128", "QR", "RULE", "D_NAME", "D_QTY", "D_AMOUNT",
          "D_PAID", "D_PIC", "T_LABEL", "T_VALUE", "BOX", "RING", "END"})
        EXPECT_NE(placed.find(std::string(" ") + id + " "), std::string::npos) << id << "\n" << placed;

    if (!zeltest::HaveChecker("zbarimg"))
        return;
    const zeltest::ProcessResult codes = zeltest::RunProgram({"zbarimg", "--quiet", png});
    EXPECT_NE(codes.output.find("QR-Code:ZEL-QR-0001"), std::string::npos) << codes.output << codes.errors;
    EXPECT_NE(codes.output.find("CODE-128:ZEL-128-42"), std::string::npos) << codes.output << codes.errors;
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
        Document document;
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
}

} // namespace
