// The picture-format helpers of the image export: the extension of a
// path, the format code of an extension, the save dialog's filter table and
// what each TIFF compression name does to a page picture. Then the page
// files of an export that fails part-way: the pages before the failure in
// place, the ones after it as they were, no work file left.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "engine/ExportImage.h"
#include "engine/ExportManager.h"
#include "platform/CxImage.h"
#include "support/PageDocuments.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

TEST(ImageFormatHelpers, ExtensionsAndFormatCodes) {
    const struct {
        const char* path;
        const char* extension;
    } paths[] = {
        {"C:\\out\\report.png", "png"}, {"/out/report.PNG", "PNG"}, {"report", ""},
        {"/out.d/report", ""},          {"a.tar.gz", "gz"},         {"report.", ""},
    };
    for (const auto& p : paths)
        EXPECT_EQ(ExtensionOfPath(CString(p.path)).ToUtf8(), p.extension) << p.path;

    const struct {
        const char* extension;
        int code;
    } types[] = {{"bmp", 1}, {"gif", 2},  {"jpg", 3}, {"jpeg", 3}, {"png", 4}, {"ico", 5},
                 {"tif", 6}, {"tiff", 6}, {"PNG", 0}, {"tga", 0},  {"", 0},    {"cur", 0}};
    for (const auto& t : types)
        EXPECT_EQ(ImageTypeFromExtension(CString(t.extension)), t.code) << t.extension;
}

TEST(ImageFormatHelpers, TheDialogFilterTable) {
    EXPECT_EQ(ImageFilterPatternForType(3).ToUtf8(), "*.jpg;*.jpeg");
    EXPECT_EQ(ImageFilterPatternForType(5).ToUtf8(), "*.ico;*.cur");
    EXPECT_EQ(ImageFilterPatternForType(7).ToUtf8(), "");
    // The dialog's default extension is three characters of the patterns.
    EXPECT_EQ(ImageFilterPatternForType(3).Mid(2, 3).ToUtf8(), "jpg");
    EXPECT_EQ(ImageFilterPatternForType(6).Mid(2, 3).ToUtf8(), "tif");
    // "PNG files" is the fifth entry of the dialog's list.
    EXPECT_EQ(ImageFilterIndexOfType(4, false), 4);
    EXPECT_EQ(ImageFilterIndexOfType(-1, true), 0);
    EXPECT_EQ(ImageFilterIndexOfType(6, true), 6);
    EXPECT_EQ(ImageFilterIndexOfType(9, false), -1);
    const CString filter = BuildImageFilterString(false);
    const std::u16string& text = filter.Str();
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\0'), 14);
    EXPECT_EQ(text.substr(0, 22), std::u16string(u"Supported files\0*.bmp;", 22));
    EXPECT_NE(text.find(std::u16string(u"\0PNG files\0*.png\0", 17)), std::u16string::npos);
    EXPECT_EQ(text.substr(text.size() - 23), std::u16string(u"TIF files\0*.tif;*.tiff\0", 23));
}

TEST(ImageFormatHelpers, TiffCompressionNames) {
    struct Case {
        const char* name;
        uint32_t option;
        uint32_t bpp;
        long xDpi;
        long yDpi;
    };
    // Names are compared exactly; anything else gives grey pages with no
    // option chosen.
    const Case cases[] = {
        {"GROUP3", 3, 1, 204, 196},      {"GROUP4", 4, 1, 204, 196}, {"JPEG", 7, 24, 96, 96},
        {"PACKBITS", 32773, 24, 96, 96}, {"RLE", 2, 1, 96, 96},      {"LZW", 5, 8, 96, 96},
        {"NONE", 1, 24, 96, 96},         {"", 0, 8, 96, 96},         {"group4", 0, 8, 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage page;
        ASSERT_TRUE(page.Create(40, 30, 24));
        for (long x = 0; x < 40; ++x)
            page.SetPixelColor(x, 10, RGBQUAD{0, 0, 255, 0});
        SetTiffCompression(page, CString(c.name));
        EXPECT_EQ(page.GetCodecOption(CXIMAGE_FORMAT_TIF), c.option);
        EXPECT_EQ(TiffCompressionOfName(CString(c.name)), static_cast<int>(c.option));
        EXPECT_EQ(page.GetBpp(), c.bpp);
        EXPECT_EQ(page.GetXDPI(), c.xDpi);
        EXPECT_EQ(page.GetYDPI(), c.yDpi);
    }
}

// Small pages, "page 1" to "page <count>"; `texts` holds the texts.
std::vector<zeltest::PageSpec> SmallPages(int count, std::vector<std::string>& texts) {
    texts.clear();
    for (int p = 1; p <= count; ++p)
        texts.push_back("page " + std::to_string(p));
    std::vector<zeltest::PageSpec> pages;
    for (const std::string& text : texts)
        pages.push_back({text.c_str(), 200, 120, "A6", "Landscape"});
    return pages;
}

bool IsPng(const std::string& path) {
    return zeltest::ReadTextFile(path).starts_with("\x89PNG\r\n");
}

// More pages than a batch holds, so that batches go into place on their
// thread while later pages draw; the export then fails at one page, by a
// folder in the way of its file or by a streamed page that never comes.
// Every page before it is a new picture, the page files after it keep what
// they held, the error is the failure's own, and no work file is left.
TEST(ImageExportFailure, PagesBeforeAFailureAreInPlaceAndNothingAfterIt) {
    constexpr int kPages = static_cast<int>(ExportExe::FileBatch::kBatchFiles) + 8;
    struct Case {
        const char* name;
        int failing;
        bool folderInTheWay;
    } cases[] = {
        {"a folder in a later batch", kPages - 3, true},
        {"a folder in the first batch", 4, true},
        {"a page that never comes", kPages - 1, false},
    };
    CDC measuring;
    std::vector<std::string> texts;
    std::unique_ptr<ZelDocument> document =
        zeltest::MakeDocument(measuring, CString(), SmallPages(kPages, texts));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScratchFolder folder;
        const auto page = [&folder](int p) { return folder / ("pages_" + std::to_string(p) + ".png"); };
        // Earlier files of every page: the ones before the failure are
        // replaced, the rest are not.
        for (int p = 1; p <= kPages; ++p)
            if (p != c.failing || !c.folderInTheWay)
                zeltest::WriteTextFile(page(p), "earlier");
        if (c.folderInTheWay)
            std::filesystem::create_directory(page(c.failing));

        zeltest::EngineTestContext context;
        context.streaming = !c.folderInTheWay;
        context.missingPage = c.folderInTheWay ? 0 : c.failing;
        context.exportFileName = CString::FromUtf8(folder / "pages.png");
        ExportManager manager(context);
        CString error;
        EXPECT_FALSE(manager.ExportDocument(*document, kPages, CString("Image"), false, error));
        const std::string expected =
            c.folderInTheWay
                ? "The picture file could not be written: " + page(c.failing) + " (Is a directory)"
                : "The page " + std::to_string(c.failing) +
                      " could not be exported: it could not be downloaded.";
        EXPECT_EQ(error.ToUtf8(), expected);
        for (int p = 1; p < c.failing; ++p)
            EXPECT_TRUE(IsPng(page(p))) << "page " << p;
        for (int p = c.failing + (c.folderInTheWay ? 1 : 0); p <= kPages; ++p)
            EXPECT_EQ(zeltest::ReadTextFile(page(p)), "earlier") << "page " << p;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".zeltmp-")) << entry.path();
        EXPECT_TRUE(context.exportFilePath.IsEmpty());
    }
}

// The files waiting for their batch hold a descriptor each: a process that
// may open only a few more than it has open still writes every page, the
// batch going into place early when the descriptors run out.
TEST(ImageExportFailure, FewDescriptorsPutTheBatchInPlaceEarly) {
    constexpr int kPages = static_cast<int>(ExportExe::FileBatch::kBatchFiles) + 8;
    CDC measuring;
    std::vector<std::string> texts;
    std::unique_ptr<ZelDocument> document =
        zeltest::MakeDocument(measuring, CString(), SmallPages(kPages, texts));
    zeltest::ScratchFolder folder;
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(folder / "pages.png");
    const int rc = zeltest::RunInChild([&] {
        rlim_t open = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++open;
        const rlimit few{open + 12, open + 12};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0)
            return 1;
        ExportManager manager(context);
        CString error;
        if (!manager.ExportDocument(*document, kPages, CString("Image"), false, error)) {
            std::fprintf(stderr, "%s\n", error.ToUtf8().c_str());
            return 2;
        }
        return 0;
    });
    ASSERT_EQ(rc, 0);
    for (int p = 1; p <= kPages; ++p)
        EXPECT_TRUE(IsPng(folder / ("pages_" + std::to_string(p) + ".png"))) << "page " << p;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), kPages);
}

} // namespace
