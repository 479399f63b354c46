#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "support/PictureHeaders.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

CxImage Gradient(int w, int h) {
    CxImage img;
    img.Create(w, h, 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(y * 10), 0, static_cast<BYTE>(x * 10), 0});
    return img;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CxImage, SavesAndLoadsEachFormatFindingTheTypeFromTheContent) {
    zeltest::ScratchFolder dir;
    CxImage img = Gradient(8, 6);
    struct Case {
        uint32_t type;
        bool lossless;
    };
    for (Case c :
         {Case{CXIMAGE_FORMAT_PNG, true}, Case{CXIMAGE_FORMAT_BMP, true}, Case{CXIMAGE_FORMAT_JPG, false}}) {
        // A misleading extension does not matter.
        std::string path = dir.Path() + "/picture" + std::to_string(c.type) + ".img";
        ASSERT_TRUE(img.Save(CString::FromUtf8(path), c.type));
        CxImage back;
        ASSERT_TRUE(back.Load(CString::FromUtf8(path)));
        EXPECT_EQ(back.GetType(), c.type);
        EXPECT_EQ(back.GetWidth(), 8u);
        EXPECT_EQ(back.GetHeight(), 6u);
        if (c.lossless) {
            EXPECT_EQ(back.GetPixelColor(3, 4, false), img.GetPixelColor(3, 4, false));
        }
        std::vector<uint8_t> bytes = ReadAll(path), encoded;
        ASSERT_TRUE(img.Encode(encoded, c.type));
        CxImage fromMemory;
        ASSERT_TRUE(fromMemory.Decode(bytes.data(), bytes.size()));
        EXPECT_EQ(fromMemory.GetType(), c.type);
    }
    // PNG output passes an independent checker.
    std::string png = dir.Path() + "/check.png";
    ASSERT_TRUE(img.Save(CString::FromUtf8(png), CXIMAGE_FORMAT_PNG));
    ZEL_REQUIRE_PROGRAM("pngcheck");
    const zeltest::ProcessResult check = zeltest::RunProgram({"pngcheck", "-q", png});
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(CxImage, RefusesWhatIsNotAPictureAndHugeDeclaredSizes) {
    CxImage img;
    const uint8_t junk[] = "not a picture at all";
    EXPECT_FALSE(img.Decode(junk, sizeof junk));
    EXPECT_FALSE(img.IsValid());
    EXPECT_FALSE(img.Decode(nullptr, 0));
    // A BMP header that claims 100000 x 100000 pixels.
    uint8_t bmp[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, 54 + 4);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    bmp[26] = 1;
    bmp[28] = 24;
    EXPECT_FALSE(img.Decode(bmp, sizeof bmp));
    zeltest::ScratchFolder dir;
    EXPECT_FALSE(img.Save(CString::FromUtf8(dir.Path() + "/x.png"), CXIMAGE_FORMAT_PNG)); // no pixels
    EXPECT_FALSE(
        Gradient(2, 2).Save(CString::FromUtf8(dir.Path() + "/no/such/folder/x.png"), CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(Gradient(2, 2).Save(CString::FromUtf8(dir.Path() + "/x.tga"), CXIMAGE_FORMAT_UNKNOWN));
}

namespace {

using zeltest::Crc32;

void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

std::vector<uint8_t> Blob(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 1 x 1 uncompressed grey TIFF, written by hand so no encoder is needed.
std::vector<uint8_t> TinyTiff() {
    std::vector<uint8_t> t = {'I', 'I', 42, 0};
    PutLittleEndian(t, 8, 4);
    const uint32_t entries[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1},
                                   {262, 3, 1}, {273, 4, 0}, {278, 3, 1}, {279, 4, 1}};
    const uint32_t pixelAt = 8 + 2 + 12 * 8 + 4;
    PutLittleEndian(t, 8, 2);
    for (const auto& e : entries) {
        PutLittleEndian(t, e[0], 2);
        PutLittleEndian(t, e[1], 2);
        PutLittleEndian(t, 1, 4);
        PutLittleEndian(t, e[0] == 273 ? pixelAt : e[2], 4);
    }
    PutLittleEndian(t, 0, 4); // no next directory
    t.push_back(0x80);
    return t;
}

// A 1 x 1 icon holding a 32-bit bitmap and its mask.
std::vector<uint8_t> TinyIco() {
    std::vector<uint8_t> i = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0};
    PutLittleEndian(i, 40 + 4 + 4, 4); // bitmap size
    PutLittleEndian(i, 22, 4);         // bitmap offset
    for (uint32_t v : {40u, 1u, 2u})   // header size, width, height of picture and mask
        PutLittleEndian(i, v, 4);
    PutLittleEndian(i, 1, 2);  // planes
    PutLittleEndian(i, 32, 2); // bits per pixel
    for (int k = 0; k < 6; ++k)
        PutLittleEndian(i, 0, 4);
    PutLittleEndian(i, 0xFF2040C0u, 4); // the pixel
    PutLittleEndian(i, 0, 4);           // the mask row
    return i;
}

} // namespace

TEST(CxImage, ReadsOnlyTheFormatsPicturesComeInAndOnlyWithAKnownSize) {
    using namespace std::string_view_literals;
    std::vector<uint8_t> png, jpeg, bmp;
    ASSERT_TRUE(Gradient(4, 3).Encode(png, CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(Gradient(4, 3).Encode(jpeg, CXIMAGE_FORMAT_JPG));
    ASSERT_TRUE(Gradient(4, 3).Encode(bmp, CXIMAGE_FORMAT_BMP));
    // The same PNG declaring 100000 x 100000 pixels, its header checksum
    // right, so only the size check can refuse it.
    std::vector<uint8_t> hugePng = png;
    PutBigEndian32(hugePng, 16, 100000);
    PutBigEndian32(hugePng, 20, 100000);
    PutBigEndian32(hugePng, 29, Crc32(hugePng.data() + 12, 17));
    // A PNG cut inside its header: no size can be read.
    std::vector<uint8_t> cutPng(png.begin(), png.begin() + 20);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t type; // CXIMAGE_FORMAT_UNKNOWN: refused
    };
    const Case cases[] = {
        {"png", png, CXIMAGE_FORMAT_PNG},
        {"jpeg", jpeg, CXIMAGE_FORMAT_JPG},
        {"bmp", bmp, CXIMAGE_FORMAT_BMP},
        {"gif",
         Blob("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
              "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"sv),
         CXIMAGE_FORMAT_GIF},
        {"tiff", TinyTiff(), CXIMAGE_FORMAT_TIF},
        {"ico", TinyIco(), CXIMAGE_FORMAT_ICO},
        {"png of a huge declared size", hugePng, CXIMAGE_FORMAT_UNKNOWN},
        {"png cut in its header", cutPng, CXIMAGE_FORMAT_UNKNOWN},
        {"tiny mng",
         Blob("\x8aMNG\r\n\x1a\n\x00\x00\x00\x1cMHDR\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01"
              "\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00MEND"sv),
         CXIMAGE_FORMAT_UNKNOWN},
        {"svg text",
         Blob(
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)"),
         CXIMAGE_FORMAT_UNKNOWN},
        {"xpm text", Blob("/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n"),
         CXIMAGE_FORMAT_UNKNOWN},
        {"pbm text", Blob("P1\n1 1\n1\n"), CXIMAGE_FORMAT_UNKNOWN},
        {"webp header",
         Blob(
             "RIFF\x1a\x00\x00\x00WEBPVP8L\x0d\x00\x00\x00\x2f\x00\x00\x00\x10\x07\x10\x11\x11\x88\x88\xfe\x07\x00"sv),
         CXIMAGE_FORMAT_UNKNOWN},
        {"png magic then junk", Blob("\x89PNG\r\n\x1a\njunkjunkjunkjunk"sv), CXIMAGE_FORMAT_UNKNOWN},
    };
    zeltest::ScratchFolder dir;
    for (const Case& c : cases) {
        CxImage fromMemory;
        EXPECT_EQ(fromMemory.Decode(c.bytes.data(), c.bytes.size()), c.type != CXIMAGE_FORMAT_UNKNOWN)
            << c.name;
        EXPECT_EQ(fromMemory.GetType(), c.type) << c.name;
        // A file gives the same answer as its bytes.
        const std::string path = dir.Path() + "/picture.img";
        zeltest::WriteTextFile(path, std::string(c.bytes.begin(), c.bytes.end()));
        CxImage fromFile;
        EXPECT_EQ(fromFile.Load(CString::FromUtf8(path)), c.type != CXIMAGE_FORMAT_UNKNOWN) << c.name;
        EXPECT_EQ(fromFile.GetType(), c.type) << c.name;
    }
}

TEST(CxImage, CropResampleAndRotate) {
    CxImage img = Gradient(10, 8);
    CxImage part;
    ASSERT_TRUE(img.Crop(2, 3, 6, 8, &part));
    EXPECT_EQ(part.GetWidth(), 4u);
    EXPECT_EQ(part.GetHeight(), 5u);
    EXPECT_EQ(part.GetPixelColor(0, 0, false), img.GetPixelColor(2, 3, false));
    EXPECT_FALSE(img.Crop(5, 5, 5, 6, &part)); // empty
    // A flat picture stays flat; a ramp stays a ramp (bicubic, edges repeated).
    CxImage flat;
    flat.Create(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            flat.SetPixelColor(x, y, RGBQUAD{40, 80, 120, 0});
    ASSERT_TRUE(flat.Resample2(13, 7));
    EXPECT_EQ(flat.GetPixelColor(12, 6, false), (RGBQUAD{40, 80, 120, 0}));
    CxImage ramp = Gradient(10, 1);
    ASSERT_TRUE(ramp.Resample2(20, 1));
    for (int x = 1; x < 20; ++x)
        EXPECT_GE(ramp.GetPixelColor(x, 0).rgbBlue, ramp.GetPixelColor(x - 1, 0).rgbBlue);
    EXPECT_FALSE(ramp.Resample2(0, 5));
    CxImage r = Gradient(4, 2);
    ASSERT_TRUE(r.RotateRight());
    EXPECT_EQ(r.GetWidth(), 2u);
    EXPECT_EQ(r.GetHeight(), 4u);
}

TEST(CxImage, TransparentColourAndAlpha) {
    CxImage img = Gradient(4, 4);
    img.SetPixelColor(1, 1, RGBQUAD{255, 255, 255, 0});
    EXPECT_FALSE(img.IsTransparent());
    img.SetTransColor(RGBQUAD{255, 255, 255, 0});
    img.SetTransIndex(0);
    EXPECT_TRUE(img.IsTransparent());
    std::vector<uint32_t> px = img.GetArgbPixels();
    EXPECT_EQ(px[1 * 4 + 1] >> 24, 0u);
    EXPECT_EQ(px[0] >> 24, 255u);
    // Saved as PNG the key colour becomes alpha.
    std::vector<uint8_t> png;
    ASSERT_TRUE(img.Encode(png, CXIMAGE_FORMAT_PNG));
    CxImage back;
    ASSERT_TRUE(back.Decode(png.data(), png.size()));
    EXPECT_TRUE(back.AlphaIsValid());
    EXPECT_EQ(back.GetPixelColor(1, 1).rgbReserved, 0);
    // Stripping alpha blends with the transparent colour.
    back.SetTransColor(RGBQUAD{0, 0, 255, 0});
    back.AlphaStrip();
    EXPECT_FALSE(back.AlphaIsValid());
    EXPECT_EQ(back.GetPixelColor(1, 1, false), (RGBQUAD{0, 0, 255, 0}));
}

TEST(CxImage, MonochromeBitmapKeepsItsPalette) {
    // A 2 x 2 one-bit BMP written by hand: file header, info header, two
    // palette entries, two rows of four bytes.
    std::vector<uint8_t> bmp;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    bmp = {'B', 'M'};
    put(70, 4), put(0, 4), put(62, 4);
    put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(1, 2), put(0, 4), put(8, 4), put(0, 4), put(0, 4),
        put(2, 4), put(0, 4);
    put(0x000000, 4), put(0xFFFFFF, 4);
    put(0x80, 4), put(0x40, 4);
    CxImage img;
    ASSERT_TRUE(img.Decode(bmp.data(), bmp.size()));
    EXPECT_EQ(img.GetType(), CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(img.GetNumColors(), 2u);
    EXPECT_EQ(img.GetPaletteSize(), 8u);
    EXPECT_EQ(img.GetBpp(), 1u);
}

TEST(CxImage, DrawsWithTransparencyAndStretchesWithout) {
    CxImage img;
    img.Create(2, 1);
    img.SetPixelColor(0, 0, RGBQUAD{0, 0, 255, 0});
    img.SetPixelColor(1, 0, RGBQUAD{0, 255, 0, 0});
    img.SetTransColor(RGBQUAD{0, 255, 0, 0});
    img.SetTransIndex(0);
    RasterDC dc(20, 10);
    ASSERT_TRUE(img.Draw(&dc, CRect(0, 0, 20, 10)));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(15, 5), RGB(255, 255, 255));
    ASSERT_TRUE(img.Stretch(&dc, CRect(0, 0, 20, 10)));
    EXPECT_EQ(dc.GetPixel(15, 5), RGB(0, 255, 0));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(3, 3));
    CxImage copy;
    ASSERT_TRUE(copy.CreateFromBitmap(bmp));
    EXPECT_EQ(copy.GetWidth(), 3u);
}

namespace {

// A picture of noise: the LZW string table of a GIF fills and starts over
// many times, and no run of a fax row is long.
CxImage Noise(int w, int h, uint32_t bpp) {
    CxImage img;
    img.Create(w, h, 24, CXIMAGE_FORMAT_BMP);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const auto v = static_cast<BYTE>(bpp == 1 ? ((seed >> 16) & 1) * 255 : (seed >> 16) & 0xFF);
            img.SetPixelColor(x, y, RGBQUAD{v, static_cast<BYTE>(bpp == 1 ? v : x), v, 0});
        }
    if (bpp == 1)
        img.DecreaseBpp(1, false);
    return img;
}

// The count of pixels whose colour differs by more than `tolerance` in a
// primary.
int DifferentPixels(const CxImage& a, const CxImage& b, int tolerance) {
    int differ = 0;
    for (uint32_t y = 0; y < a.GetHeight(); ++y)
        for (uint32_t x = 0; x < a.GetWidth(); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
            if (std::abs(p.rgbRed - q.rgbRed) > tolerance || std::abs(p.rgbGreen - q.rgbGreen) > tolerance ||
                std::abs(p.rgbBlue - q.rgbBlue) > tolerance)
                ++differ;
        }
    return differ;
}

} // namespace

// GIF and TIFF files as readers of those formats decode them (Qt's GIF
// reader, libtiff behind Qt's TIFF reader): every compression gives back
// the pixels, a 1-bit picture stays black where it was black.
TEST(CxImage, GifAndTiffDecodeToThePixelsWritten) {
    CxImage colours = Noise(300, 200, 24);
    ASSERT_TRUE(colours.QuantizeColours(256));
    std::vector<uint8_t> gif;
    ASSERT_TRUE(colours.Encode(gif, CXIMAGE_FORMAT_GIF));
    CxImage back;
    ASSERT_TRUE(back.Decode(gif.data(), gif.size()));
    EXPECT_EQ(back.GetType(), CXIMAGE_FORMAT_GIF);
    EXPECT_EQ(DifferentPixels(colours, back, 0), 0);

    const CxImage bilevel = Noise(203, 61, 1);
    ASSERT_EQ(bilevel.GetBpp(), 1u);
    for (uint32_t compression : {1u, 2u, 3u, 4u, 5u, 32773u}) {
        SCOPED_TRACE(compression);
        CxImage page(bilevel);
        page.SetCodecOption(compression, CXIMAGE_FORMAT_TIF);
        std::vector<uint8_t> tiff;
        ASSERT_TRUE(page.Encode(tiff, CXIMAGE_FORMAT_TIF));
        ASSERT_TRUE(back.Decode(tiff.data(), tiff.size()));
        EXPECT_EQ(back.GetType(), CXIMAGE_FORMAT_TIF);
        EXPECT_EQ(DifferentPixels(bilevel, back, 0), 0);
    }
    // Colour pages: LZW, PackBits and none exact, JPEG readable (noise is
    // JPEG's worst case); fax needs black and white.
    CxImage colour = Noise(64, 48, 24);
    for (uint32_t compression : {1u, 5u, 7u, 32773u}) {
        SCOPED_TRACE(compression);
        colour.SetCodecOption(compression, CXIMAGE_FORMAT_TIF);
        std::vector<uint8_t> tiff;
        ASSERT_TRUE(colour.Encode(tiff, CXIMAGE_FORMAT_TIF));
        ASSERT_TRUE(back.Decode(tiff.data(), tiff.size()));
        EXPECT_EQ(back.GetWidth(), 64u);
        if (compression != 7) {
            EXPECT_EQ(DifferentPixels(colour, back, 0), 0);
        }
    }
    colour.SetCodecOption(4, CXIMAGE_FORMAT_TIF);
    std::vector<uint8_t> refused;
    EXPECT_FALSE(colour.Encode(refused, CXIMAGE_FORMAT_TIF));

    // Grey keeps its levels; resolution goes with each page.
    CxImage grey = Noise(40, 30, 24);
    ASSERT_TRUE(grey.GrayScale());
    grey.SetXDPI(204);
    grey.SetYDPI(196);
    std::vector<uint8_t> tiff;
    ASSERT_TRUE(CxImage::EncodeMultipageTiff({&grey, &bilevel}, tiff));
    ASSERT_TRUE(back.Decode(tiff.data(), tiff.size()));
    EXPECT_EQ(DifferentPixels(grey, back, 0), 0);
    EXPECT_EQ(back.GetXDPI(), 204);
    EXPECT_EQ(back.GetYDPI(), 196);
}

// A multi-page TIFF made a page at a time through its temp file is the file
// made of all the pages at once; a run that added fewer pages than it
// announced has page numbers counting the pages there, as libtiff's
// tiffinfo reads them.
TEST(CxImage, MultipageTiffMadeAPageAtATime) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("tiffinfo"));
    CxImage grey = Noise(40, 30, 24);
    ASSERT_TRUE(grey.GrayScale());
    CxImage bilevel = Noise(203, 61, 1);
    bilevel.SetCodecOption(4, CXIMAGE_FORMAT_TIF);
    CxImage colour = Noise(64, 48, 24);
    colour.SetCodecOption(32773, CXIMAGE_FORMAT_TIF);
    const std::vector<const CxImage*> pages = {&grey, &bilevel, &colour};
    std::vector<uint8_t> whole;
    ASSERT_TRUE(CxImage::EncodeMultipageTiff(pages, whole));

    auto madeByPage = [&](uint32_t announced, size_t added, std::vector<uint8_t>& out) {
        CxMultipageTiff file(announced);
        for (size_t i = 0; i < added; ++i)
            if (!file.Add(*pages[i]))
                return false;
        out.clear();
        return file.FinishTo([&out](const uint8_t* bytes, size_t count) {
            out.insert(out.end(), bytes, bytes + count);
            return true;
        });
    };
    std::vector<uint8_t> streamed;
    ASSERT_TRUE(madeByPage(3, 3, streamed));
    EXPECT_TRUE(streamed == whole);

    ScratchFolder scratch;
    const struct {
        size_t added;
        std::vector<std::string> numbers;
    } cases[] = {{3, {"0-3", "1-3", "2-3"}}, {2, {"0-2", "1-2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(madeByPage(3, c.added, bytes));
        const std::string path = scratch / "pages.tif";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const zeltest::ProcessResult info = zeltest::RunProgram({"tiffinfo", path});
        std::vector<std::string> numbers;
        for (size_t at = info.output.find("Page Number: "); at != std::string::npos;
             at = info.output.find("Page Number: ", at + 1))
            numbers.push_back(info.output.substr(at + 13, info.output.find('\n', at) - at - 13));
        EXPECT_EQ(numbers, c.numbers) << info.output;
    }

    // Nothing added, or a page without pixels: no file.
    std::vector<uint8_t> none;
    EXPECT_FALSE(madeByPage(2, 0, none));
    CxMultipageTiff broken(2);
    EXPECT_TRUE(broken.Add(grey));
    EXPECT_FALSE(broken.Add(CxImage()));
    EXPECT_FALSE(broken.FinishTo([](const uint8_t*, size_t) { return true; }));
}

namespace {

// A page as the picture export draws it: white, with `colours` different
// colours in one-pixel strips (grey levels when `grey`), on a 32-bit bitmap.
CxImage DrawnPage(int colours, bool grey) {
    RasterDC canvas(420, 300);
    for (int i = 0; i < colours; ++i) {
        const int v = i % 256;
        const COLORREF c = grey ? RGB(v, v, v) : RGB(v, (i / 256) * 40 + 7, 255 - v);
        canvas.FillSolidRect(CRect(10 + i % 400, 20 + i / 400 * 30, 11 + i % 400, 45 + i / 400 * 30), c);
    }
    canvas.FillSolidRect(CRect(30, 200, 380, 210), grey ? RGB(0, 0, 0) : RGB(200, 30, 30));
    CxImage page;
    EXPECT_TRUE(page.CreateFromBitmap(canvas.Bitmap()));
    return page;
}

// The PNG colour type of the file's header: 0 grey, 2 RGB, 3 palette.
int PngColourType(const std::vector<uint8_t>& png) {
    return png.size() > 25 ? png[25] : -1;
}

// The components of a JPEG's frame: 1 grey, 3 colour.
int JpegComponents(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2))
            return jpeg[i + 9];
    return -1;
}

} // namespace

// Pages go to their files in the narrowest form that gives the drawn pixels
// back: PNG as grey, palette or RGB by the colours the page holds, exactly;
// JPEG as one grey component when every pixel is grey, decoding to what the
// colour JPEG of the same page decodes to, within JPEG's own error. One
// encoder takes the pages one after another, of any form and size.
TEST(CxImage, PagesEncodeInTheirNarrowestFormToTheDrawnPixels) {
    CxPageEncoder encoder;
    const struct {
        int colours;
        bool grey;
        int pngType;
        int jpegComponents;
    } cases[] = {
        {256, true, 0, 1},  // every grey level: grey, not a palette
        {40, false, 3, 3},  // a few colours: a palette
        {254, false, 3, 3}, // with white and the bar, the 256 a palette holds
        {255, false, 2, 3}, // one more: RGB
        {900, false, 2, 3}, {3, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << (c.grey ? " greys" : " colours"));
        const CxImage page = DrawnPage(c.colours, c.grey);
        ASSERT_TRUE(page.IsValid());
        std::vector<uint8_t> png;
        ASSERT_TRUE(encoder.Encode(page, png, CXIMAGE_FORMAT_PNG));
        EXPECT_EQ(PngColourType(png), c.pngType);
        CxImage back;
        ASSERT_TRUE(back.Decode(png.data(), png.size()));
        EXPECT_EQ(back.GetType(), CXIMAGE_FORMAT_PNG);
        ASSERT_EQ(back.GetWidth(), page.GetWidth());
        ASSERT_EQ(back.GetHeight(), page.GetHeight());
        EXPECT_EQ(DifferentPixels(page, back, 0), 0);
        EXPECT_EQ(back.GetXDPI(), page.GetXDPI());

        std::vector<uint8_t> jpeg, colourJpeg;
        ASSERT_TRUE(encoder.Encode(page, jpeg, CXIMAGE_FORMAT_JPG));
        ASSERT_TRUE(page.Encode(colourJpeg, CXIMAGE_FORMAT_JPG));
        EXPECT_EQ(JpegComponents(jpeg), c.jpegComponents);
        CxImage colourBack;
        ASSERT_TRUE(back.Decode(jpeg.data(), jpeg.size()));
        ASSERT_TRUE(colourBack.Decode(colourJpeg.data(), colourJpeg.size()));
        EXPECT_EQ(DifferentPixels(colourBack, back, 2), 0);
        // Thin strips of colour lose to the colour JPEG's halved chroma; a
        // grey page has none to lose.
        if (c.grey) {
            EXPECT_EQ(DifferentPixels(page, back, 40), 0);
        }
    }
    // Other formats, and pictures that are not a drawn page, as Encode
    // writes them.
    const CxImage page = DrawnPage(40, false);
    std::vector<uint8_t> bmp, expected;
    ASSERT_TRUE(encoder.Encode(page, bmp, CXIMAGE_FORMAT_BMP));
    ASSERT_TRUE(page.Encode(expected, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(bmp, expected);
    CxImage transparent = Noise(30, 20, 24);
    transparent.SetTransIndex(0);
    std::vector<uint8_t> png;
    ASSERT_TRUE(encoder.Encode(transparent, png, CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(transparent.Encode(expected, CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(png, expected);
}
