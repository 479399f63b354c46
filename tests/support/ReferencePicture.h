#pragma once
// Drawn pictures compared with reviewed reference pictures under tests/data.
// Smoothed glyph and shape edges vary a little between renderer builds, so
// a comparison allows a few pixels whose channels differ by more than a
// tolerance.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "support/ReviewedFile.h"

namespace zeltest {

// How far two pictures differ: the number of pixels whose colour channels
// differ by more than `channelTolerance`; -1 when their sizes differ.
inline long CountDifferentPixels(const CxImage& a, const CxImage& b, int channelTolerance) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return -1;
    long different = 0;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y, false);
            const RGBQUAD q = b.GetPixelColor(x, y, false);
            if (std::abs(p.rgbRed - q.rgbRed) > channelTolerance ||
                std::abs(p.rgbGreen - q.rgbGreen) > channelTolerance ||
                std::abs(p.rgbBlue - q.rgbBlue) > channelTolerance)
                ++different;
        }
    return different;
}

// Compares the picture left for review at `copy` with the reference at
// `path`: at most `allowedPixels` pixels may differ by more than
// `channelTolerance`. The copy stays for a look when it differs (and the
// test fails) or when every result is left for review.
inline void ExpectLeftPictureAsReviewed(const std::string& copy, const std::string& path, long allowedPixels,
                                        int channelTolerance) {
    const std::string hint = ReviewHint(copy, path);
    CxImage expected;
    ASSERT_TRUE(expected.Load(CString::FromUtf8(path), CXIMAGE_FORMAT_PNG))
        << "no reference picture " << path << "; " << hint;
    CxImage actual;
    ASSERT_TRUE(actual.Load(CString::FromUtf8(copy), CXIMAGE_FORMAT_PNG)) << copy;
    const long different = CountDifferentPixels(actual, expected, channelTolerance);
    EXPECT_GE(different, 0) << path << ": the size differs from the reference; " << hint;
    EXPECT_LE(different, allowedPixels) << path << ": " << different << " pixels differ; " << hint;
    if (different >= 0 && different <= allowedPixels && !LeavesEveryResultForReview())
        std::filesystem::remove(copy);
}

// The same for a picture drawn on a raster device.
inline void ExpectReferencePicture(const RasterDC& drawn, const std::string& path, long allowedPixels,
                                   int channelTolerance) {
    const std::string copy = ReviewCopyPath(path);
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    ASSERT_TRUE(drawn.SavePng(CString::FromUtf8(copy))) << copy;
    ExpectLeftPictureAsReviewed(copy, path, allowedPixels, channelTolerance);
}

// The same for a PNG file a program wrote.
inline void ExpectPictureFileAsReviewed(const std::string& drawnFile, const std::string& path,
                                        long allowedPixels, int channelTolerance) {
    const std::string copy = ReviewCopyPath(path);
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    std::filesystem::copy_file(drawnFile, copy, std::filesystem::copy_options::overwrite_existing);
    ExpectLeftPictureAsReviewed(copy, path, allowedPixels, channelTolerance);
}

} // namespace zeltest
