// The progress window: its template layout in pixels, the bar following the
// percentage, updates from a job thread reaching the widgets only on the
// window's thread, dragging, and close requests that leave it open.

#include "preview/ProgressDlg.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <cstdlib>

#include "WidgetTestSupport.h"

namespace {

QLabel* ProgressCaption(CProgressDlg& dialog) {
    // The label is found by its object name, so the dialog must keep giving it this name;
    // findChild() returns null for a name it does not know.
    return dialog.findChild<QLabel*>(QStringLiteral("213"));
}

QProgressBar* ProgressBarOf(CProgressDlg& dialog) {
    return dialog.findChild<QProgressBar*>(QStringLiteral("215"));
}

// The pixels of the bar's groove drawn in the highlight colour.
int FilledPixels(const QImage& image, const QRect& bar) {
    // The colour is read from the palette in use, so the count holds under any theme. A hue within
    // 20 accepts shaded variants of it, the saturation limit drops greys, and the 2 pixels cut
    // from each side leave out the groove's border.
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    return zeltest::CountPixels(image, bar.adjusted(2, 2, -2, -2), [&](QColor c) {
        return std::abs(c.hue() - highlight.hue()) < 20 && c.saturation() > 80;
    });
}

} // namespace

TEST(ProgressDlgTest, LayoutFollowsTheTemplateInDialogUnits) {
    CProgressDlg dialog;
    const preview::DialogUnits& units = dialog.GetUnits();
    EXPECT_GT(units.BaseWidth(), 3);
    EXPECT_GT(units.BaseHeight(), 8);
    // Sizes are compared through the dialog's own units and not as fixed pixels, because the pixel
    // size follows the base width and height.
    EXPECT_EQ(dialog.size(), units.ToPixels(191, 38));
    EXPECT_EQ(ProgressBarOf(dialog)->geometry(), units.ToPixels(7, 7, 177, 11));
    EXPECT_EQ(ProgressCaption(dialog)->geometry(), units.ToPixels(7, 21, 177, 10));
    EXPECT_EQ(ProgressCaption(dialog)->text(), QStringLiteral("Loading ..."));
    EXPECT_EQ(ProgressBarOf(dialog)->minimum(), 0);
    EXPECT_EQ(ProgressBarOf(dialog)->maximum(), 100);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.IsVisible());
}

TEST(ProgressDlgTest, BarShowsThePercentageInThePicture) {
    CProgressDlg dialog;
    const QRect bar = ProgressBarOf(dialog)->geometry();
    dialog.SetProgress(0, CString("Start Report.."));
    // The bar at 0 and at 100 gives the two ends of the scale against which the half-filled
    // picture is measured.
    const int empty = FilledPixels(zeltest::GrabAndSave(dialog, "progress-0"), bar);
    dialog.SetProgress(50, CString("Make ZRF Document.."));
    const QImage half = zeltest::GrabAndSave(dialog, "progress-dialog");
    dialog.SetProgress(100, CString("Complete"));
    const int full = FilledPixels(zeltest::GrabAndSave(dialog, "progress-100"), bar);

    EXPECT_EQ(empty, 0);
    // More than three full rows of the bar's width must be coloured, so a few stray pixels cannot
    // pass for a filled bar.
    EXPECT_GT(full, bar.width() * 3);
    const int halfFilled = FilledPixels(half, bar);
    // A share is compared rather than a pixel count, so the bar's size does not matter: with 2000
    // pixels when full, 800 to 1200 pass for half.
    EXPECT_NEAR(static_cast<double>(halfFilled) / full, 0.5, 0.1);
    // The caption is written in the label's area.
    EXPECT_GT(zeltest::CountPixels(half, ProgressCaption(dialog)->geometry(), zeltest::IsDark), 20);
    EXPECT_EQ(ProgressCaption(dialog)->text(), QStringLiteral("Complete"));
}

TEST(ProgressDlgTest, PercentagesAreClampedAndCaptionsKept) {
    CProgressDlg dialog;
    const struct {
        int percent;
        int shown;
    } cases[] = {{-5, 0}, {0, 0}, {37, 37}, {100, 100}, {250, 100}};
    for (const auto& c : cases) {
        dialog.SetProgress(c.percent, CString("step"));
        // On the window's own thread the stored percentage and the widget agree at once, with no
        // events processed in between.
        EXPECT_EQ(dialog.GetPercent(), c.shown) << c.percent;
        EXPECT_EQ(ProgressBarOf(dialog)->value(), c.shown) << c.percent;
    }
    dialog.SetCaption(CString(u"보고서 작성 중"));
    // The last percentage given was 250, held as 100; a new caption alone must not reset it.
    EXPECT_EQ(dialog.GetPercent(), 100);
    EXPECT_EQ(ProgressCaption(dialog)->text(), QStringLiteral("보고서 작성 중"));
}

TEST(ProgressDlgTest, UpdatesFromAJobThreadArriveOnTheWindowThread) {
    CProgressDlg dialog;
    bool visibleSeenByJob = false;
    // The checks after this call read what the job wrote, so they depend on the job having ended
    // when it returns.
    zeltest::RunOnJobThread([&] {
        dialog.Show();
        visibleSeenByJob = dialog.IsVisible();
        for (int page = 1; page <= 40; ++page)
            dialog.SetProgress(page, FormatString(CString("page %d"), page));
        dialog.SetCaption(CString("Receiving Report Form.."));
    });
    // The lock answers at once; the widgets have not been touched yet.
    EXPECT_TRUE(visibleSeenByJob);
    // IsVisible() is the dialog's own record, which the job thread may ask; isVisible() further
    // down is Qt's state of the widget. Until the events are processed the two differ.
    EXPECT_TRUE(dialog.IsVisible());
    EXPECT_EQ(dialog.GetPercent(), 40);
    EXPECT_EQ(dialog.GetCaption(), CString("Receiving Report Form.."));
    EXPECT_EQ(ProgressCaption(dialog)->text(), QStringLiteral("Loading ..."));
    EXPECT_EQ(ProgressBarOf(dialog)->value(), 0);
    EXPECT_FALSE(dialog.isVisible());

    // The updates wait in the window thread's event queue, and this call carries them out. After
    // forty of them the widgets show the last values only.
    QApplication::processEvents();
    EXPECT_EQ(ProgressCaption(dialog)->text(), QStringLiteral("Receiving Report Form.."));
    EXPECT_EQ(ProgressBarOf(dialog)->value(), 40);
    EXPECT_TRUE(dialog.isVisible());

    // Hiding takes the same path: the record changes at once, the widget when the events are
    // processed.
    zeltest::RunOnJobThread([&] { dialog.Hide(); });
    EXPECT_FALSE(dialog.IsVisible());
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ProgressDlgTest, ShowCentresAndDraggingMovesTheWindow) {
    CProgressDlg dialog;
    dialog.Show();
    ASSERT_TRUE(dialog.isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Halving odd widths and heights in whole pixels can shift a centre by one, hence the
    // tolerance.
    EXPECT_LE(std::abs(dialog.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(dialog.geometry().center().y() - screen.center().y()), 1);

    const QPoint start = dialog.pos();
    zeltest::SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    zeltest::SendMouse(&dialog, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton);
    // The pointer went from (10, 10) to (30, 25) inside the window, so the window follows by (20,
    // 15).
    EXPECT_EQ(dialog.pos(), start + QPoint(20, 15));
    EXPECT_EQ(dialog.size(), dialog.GetUnits().ToPixels(191, 38));
    zeltest::SendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    // A move with no button held must not drag; if the release had been missed, the window would
    // move on from here.
    zeltest::SendMouse(&dialog, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(20, 15));
    dialog.Hide();
}

TEST(ProgressDlgTest, CloseRequestsAndEscapeLeaveItOpen) {
    CProgressDlg dialog;
    dialog.Show();
    // close() returns false when the close event is ignored. Escape arrives as a key press
    // instead, so it is tried separately.
    EXPECT_FALSE(dialog.close());
    zeltest::SendKey(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsVisible());
    // Refusing those requests must not block Hide(), which still takes the window down.
    dialog.Hide();
    EXPECT_FALSE(dialog.isVisible());
}
