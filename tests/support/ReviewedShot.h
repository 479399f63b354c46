#pragma once
// Screen shots of windows (QWidget::grab) compared with reviewed pictures
// under tests/data: the same size, and at most one pixel in 500 off by more
// than anti-aliasing moves it. A shot that differs is saved beside the
// build (the folder the test program started in) for a look;
// ZEL_UPDATE_VIEWER_PICTURES=1 takes the shots over as the reviewed
// pictures, to be looked at before they are kept.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zeltest {

inline const std::string& ShotStartFolder() {
    static const std::string folder = std::filesystem::current_path().string();
    return folder;
}

// `reviewed` is the picture's path below tests/data.
inline void ExpectShotAsReviewed(const QImage& grabbed, const std::string& reviewed) {
    const QImage shot = grabbed.convertToFormat(QImage::Format_RGB32);
    const std::string path = std::string(ZEL_TEST_DATA_DIR) + "/" + reviewed;
    if (std::getenv("ZEL_UPDATE_VIEWER_PICTURES")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(shot.save(QString::fromStdString(path)));
        return;
    }
    const QImage expected(QString::fromStdString(path));
    ASSERT_FALSE(expected.isNull()) << "no reviewed picture " << path;
    const std::string seen = ShotStartFolder() + "/seen-" + std::filesystem::path(path).filename().string();
    ASSERT_EQ(shot.size(), expected.size()) << "the shot, saved as " << seen << ", has another size than "
                                            << path << (shot.save(QString::fromStdString(seen)), "");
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
    EXPECT_LE(off, shot.width() * shot.height() / 500)
        << off << " pixels differ from " << path << "; the shot is saved as " << seen
        << (shot.save(QString::fromStdString(seen)), "");
}

} // namespace zeltest
