// The picture-format helpers of the image export: the extension of a
// path, the format code of an extension, the save dialog's filter table and
// what each TIFF compression name does to a page picture.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ExportImage.h"
#include "platform/CxImage.h"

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

} // namespace
