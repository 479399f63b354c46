// The shared pieces of the preview's small windows: dialog units mapped as
// the system maps templates, texts crossing into Qt and back, and window
// state applied on the window's thread once per batch of job-thread changes.

#include "preview/DialogTemplate.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "WidgetTestSupport.h"

TEST(DialogTemplateTest, UnitsMapWithTheFontsAverageCharacter) {
    const preview::DialogUnits units(7, 16);
    const struct {
        int units;
        int x;
        int y;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {3, 5, 6}, {191, 334, 382}, {38, 67, 76}};
    for (const auto& c : cases) {
        EXPECT_EQ(units.ToPixelsX(c.units), c.x) << c.units;
        EXPECT_EQ(units.ToPixelsY(c.units), c.y) << c.units;
    }
    EXPECT_EQ(units.ToPixels(7, 21, 177, 10), QRect(12, 42, 310, 20));

    const QFont font = preview::MakeDialogFont(CString("Arial"), 9);
    const QFontMetrics metrics(font);
    const preview::DialogUnits fromFont(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(fromFont.BaseWidth(), (alphabet / 26 + 1) / 2);
    EXPECT_EQ(fromFont.BaseHeight(), metrics.height());
    // A larger template font gives larger units.
    const preview::DialogUnits larger(preview::MakeDialogFont(CString("Arial"), 14));
    EXPECT_GT(larger.BaseWidth(), fromFont.BaseWidth());
    EXPECT_GT(larger.BaseHeight(), fromFont.BaseHeight());
}

TEST(DialogTemplateTest, TemplateFacesResolveThroughTheFontTable) {
    // The Windows names of the templates reach installed faces, so Korean
    // labels are drawn with a face that has Hangul.
    const QFont gulim = preview::MakeDialogFont(CString(u"굴림"), 9);
    EXPECT_NE(gulim.family(), QStringLiteral("굴림"));
    EXPECT_EQ(gulim.pointSize(), 9);
    EXPECT_TRUE(QFontMetrics(gulim).inFont(QChar(0xD55C)));
}

TEST(DialogTemplateTest, TextsCrossIntoQtAndBackUnchanged) {
    for (const CString& text :
         {CString(), CString("Loading ..."), CString(u"배율(%):"), CString(u"\U0001F600 x")}) {
        const QString q = preview::ToQString(text);
        EXPECT_EQ(q.size(), text.GetLength());
        EXPECT_EQ(preview::FromQString(q), text);
    }
}

TEST(DialogTemplateTest, ChangesFromAJobThreadAreAppliedOnceOnTheWindowThread) {
    QWidget window;
    int applied = 0;
    bool onWindowThread = true;
    preview::WindowStateSync sync(&window, [&] {
        ++applied;
        onWindowThread = onWindowThread && QThread::currentThread() == window.thread();
    });
    zeltest::RunOnJobThread([&] {
        for (int i = 0; i < 100; ++i)
            sync.Request();
    });
    EXPECT_EQ(applied, 0);
    QApplication::processEvents();
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(onWindowThread);
    sync.Request();
    EXPECT_EQ(applied, 2);
}

TEST(DialogTemplateTest, RequestsForAWindowGoneFirstAreDropped) {
    int applied = 0;
    {
        QWidget window;
        preview::WindowStateSync sync(&window, [&] { ++applied; });
        zeltest::RunOnJobThread([&] { sync.Request(); });
    }
    QApplication::processEvents();
    EXPECT_EQ(applied, 0);
}

TEST(DialogTemplateTest, WindowsAskedForOnAJobThreadAreMadeOnTheApplicationThread) {
    std::unique_ptr<QWidget> window;
    std::atomic<bool> done{false};
    std::thread job([&] {
        window = preview::MakeOnApplicationThread<QWidget>(nullptr);
        done = true;
    });
    // The application thread serves the request while the job waits.
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    job.join();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->thread(), QApplication::instance()->thread());
}
