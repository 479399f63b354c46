#include <gtest/gtest.h>

#include "output/PictureHelpers.h"

namespace {

CxImage Loaded(const char* name) {
    CxImage img;
    img.Load(CString::FromUtf8(std::string(ZEL_TEST_DATA_DIR) + "/output/" + name));
    return img;
}

} // namespace

TEST(PictureHelpers, PngResources) {
    EXPECT_EQ(LoadPngResource(4711), nullptr);
    CxImage img;
    img.Create(3, 2);
    std::vector<uint8_t> png;
    ASSERT_TRUE(img.Encode(png, CXIMAGE_FORMAT_PNG));
    RegisterPngResource(4712, png);
    auto loaded = LoadPngResource(4712);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 3u);
    RegisterPngResource(4713, {1, 2, 3});
    EXPECT_EQ(LoadPngResource(4713), nullptr);
}

TEST(PictureHelpers, MonochromeBmpIsOnlyATwoColourBmp) {
    CxImage gif = Loaded("two-colour.gif");
    ASSERT_TRUE(gif.IsValid());
    EXPECT_EQ(gif.GetType(), CXIMAGE_FORMAT_GIF);
    EXPECT_EQ(IsMonochromeBmp(gif), 0);
    CxImage sixteen = Loaded("sixteen-colour.bmp");
    ASSERT_TRUE(sixteen.IsValid());
    EXPECT_EQ(sixteen.GetType(), CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(IsMonochromeBmp(sixteen), 0);
    CxImage two;
    two.Create(4, 4, 1, CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(IsMonochromeBmp(two), 1);
    std::vector<uint8_t> png;
    ASSERT_TRUE(two.Encode(png, CXIMAGE_FORMAT_PNG));
    CxImage twoPng;
    ASSERT_TRUE(twoPng.Decode(png.data(), png.size()));
    EXPECT_EQ(IsMonochromeBmp(twoPng), 0);
}

TEST(PictureHelpers, WhiteBecomesTransparentExactly) {
    CxImage img;
    img.Create(2, 1);
    img.SetPixelColor(0, 0, RGBQUAD{255, 255, 255, 0});
    img.SetPixelColor(1, 0, RGBQUAD{254, 255, 255, 0}); // blue 254
    img.AlphaCreate();
    MakeWhiteTransparent(img);
    EXPECT_EQ(img.GetPixelColor(0, 0).rgbReserved, 0);
    EXPECT_EQ(img.GetPixelColor(1, 0).rgbReserved, 255);
    // A palette picture whose entry 0 is black: black stays, white goes.
    CxImage palette;
    palette.Create(2, 1, 1);
    palette.SetPixelColor(0, 0, RGBQUAD{255, 255, 255, 0});
    MakeWhiteTransparent(palette);
    std::vector<uint32_t> px = palette.GetArgbPixels();
    EXPECT_EQ(px[0] >> 24, 0u);   // white
    EXPECT_EQ(px[1] >> 24, 255u); // black
    // Without an alpha channel the white colour is keyed out.
    CxImage rgb;
    rgb.Create(1, 1);
    rgb.SetPixelColor(0, 0, RGBQUAD{255, 255, 255, 0});
    MakeWhiteTransparent(rgb);
    EXPECT_EQ(rgb.GetArgbPixels()[0] >> 24, 0u);
}

TEST(PictureHelpers, TintMovesComponentsAndKeepsWhiteAndTransparency) {
    CxImage img;
    img.Create(3, 1);
    img.SetPixelColor(0, 0, RGBQUAD{55, 55, 55, 0});
    img.SetPixelColor(1, 0, RGBQUAD{255, 255, 255, 0});
    img.SetPixelColor(2, 0, RGBQUAD{0, 100, 255, 0});
    auto same = CreateTintedImage(img, 0);
    EXPECT_EQ(same->GetPixelColor(0, 0, false), img.GetPixelColor(0, 0, false));
    auto light = CreateTintedImage(img, 25);
    EXPECT_EQ(light->GetPixelColor(0, 0, false), (RGBQUAD{155, 155, 155, 0}));
    EXPECT_EQ(light->GetPixelColor(1, 0, false), (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(light->GetPixelColor(2, 0, false), (RGBQUAD{127, 177, 255, 0}));
    auto white = CreateTintedImage(img, 50);
    EXPECT_EQ(white->GetPixelColor(0, 0, false), (RGBQUAD{255, 255, 255, 0}));
    auto dark = CreateTintedImage(img, -50);
    EXPECT_EQ(dark->GetPixelColor(2, 0, false), (RGBQUAD{0, 0, 255, 0}));
    // The source is unchanged.
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{55, 55, 55, 0}));
    // Transparent palette pixels stay as they are; the others take the tint.
    CxImage gif;
    gif.Create(2, 1, 1);
    gif.SetPaletteColor(0, RGBQUAD{0, 0, 0, 0});
    gif.SetPaletteColor(1, RGBQUAD{55, 55, 55, 0});
    gif.SetPixelColor(0, 0, RGBQUAD{0, 0, 0, 0});
    gif.SetPixelColor(1, 0, RGBQUAD{55, 55, 55, 0});
    gif.SetTransIndex(0);
    auto tinted = CreateTintedImage(gif, 25);
    EXPECT_EQ(tinted->GetArgbPixels()[0] >> 24, 0u);
    EXPECT_EQ(tinted->GetPixelColor(1, 0, false), (RGBQUAD{155, 155, 155, 0}));
    // A keyed true-colour picture (transparent index 0) is still tinted.
    CxImage keyed;
    keyed.Create(1, 1);
    keyed.SetPixelColor(0, 0, RGBQUAD{55, 55, 55, 0});
    keyed.SetTransIndex(0);
    EXPECT_EQ(CreateTintedImage(keyed, 25)->GetPixelColor(0, 0, false), (RGBQUAD{155, 155, 155, 0}));
}
