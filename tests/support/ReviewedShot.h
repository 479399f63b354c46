#pragma once
// Screen shots of windows (QWidget::grab) compared with reviewed pictures
// under tests/data: the same size, and at most one pixel in 500 off by more
// than anti-aliasing moves it. A shot that differs is left for review
// (ReviewedFile.h) and the test fails.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ReviewedFile.h"

namespace zeltest {

// `reviewed` is the picture's path below tests/data.
inline void ExpectShotAsReviewed(const QImage& grabbed, const std::string& reviewed) {
    const QImage shot = grabbed.convertToFormat(QImage::Format_RGB32);
    const std::string path = std::string(ZEL_TEST_DATA_DIR) + "/" + reviewed;
    const std::string copy = ReviewCopyPath(path);
    auto leave = [&] {
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
        return shot.save(QString::fromStdString(copy)) ? ReviewHint(copy, path)
                                                       : "the shot could not be left at " + copy;
    };
    const QImage expected(QString::fromStdString(path));
    ASSERT_FALSE(expected.isNull()) << "no reviewed picture " << path << "; " << leave();
    ASSERT_EQ(shot.size(), expected.size()) << "the shot has another size than " << path << "; " << leave();
    int off = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb a = shot.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) >
                96)
                ++off;
        }
    if (off > shot.width() * shot.height() / 500)
        ADD_FAILURE() << off << " pixels differ from " << path << "; " << leave();
    else if (LeavesEveryResultForReview())
        leave();
}

} // namespace zeltest
