// The status popup and the status bar: template layouts, captions from a
// paging thread reaching the widgets on the window thread, showing, hiding
// and placing, the popup's stop button and the bar's transparency.

#include "preview/StatusWindows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "WidgetTestSupport.h"

TEST(StatusWindowsTest, PopupLayoutFollowsItsTemplate) {
    int stops = 0;
    CStatusDialog popup(nullptr, [&stops] { ++stops; });
    const preview::DialogUnits& units = popup.GetUnits();
    EXPECT_EQ(popup.size(), units.ToPixels(149, 25));
    EXPECT_EQ(popup.GetWindowSize(), units.ToPixels(149, 25));
    EXPECT_EQ(popup.GetCaptionControl()->geometry(), units.ToPixels(8, 6, 126, 15));
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("235"))->geometry(), QRect(0, 0, 242, 50));
    EXPECT_EQ(popup.GetCloseButton()->geometry(), QRect(units.ToPixelsX(139), 0, 17, 16));

    popup.SetCaption(FormatString(CString("Page Calculating.. : page %d"), 7));
    EXPECT_EQ(popup.GetCaptionControl()->text(), QStringLiteral("Page Calculating.. : page 7"));
    const QImage picture = zeltest::GrabAndSave(popup, "status-dialog");
    const QRect caption = popup.GetCaptionControl()->geometry();
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_GT(zeltest::CountPixels(picture, caption, [&](QColor c) { return c == silver; }),
              caption.width() * caption.height() / 2);
    EXPECT_GT(zeltest::CountPixels(picture, caption, zeltest::IsDark), 30);
    EXPECT_GT(zeltest::CountPixels(picture, popup.GetCloseButton()->geometry(), zeltest::IsDark), 8);

    popup.GetCloseButton()->click();
    EXPECT_EQ(stops, 1);
}

TEST(StatusWindowsTest, StatusBarIsATranslucentStrip) {
    CStatusBarDialog bar(nullptr);
    const preview::DialogUnits& units = bar.GetUnits();
    EXPECT_EQ(bar.size(), units.ToPixels(149, 25));
    EXPECT_EQ(bar.GetCaptionControl()->geometry(), units.ToPixels(8, 6, 137, 15));
    EXPECT_NEAR(bar.windowOpacity(), 230.0 / 255.0, 0.01);
    EXPECT_FALSE(bar.GetCaptionControl()->autoFillBackground());
    bar.SetCaption(FormatString(CString("Generating Report : page %d"), 12));
    const QImage picture = zeltest::GrabAndSave(bar, "status-bar");
    EXPECT_GT(zeltest::CountPixels(picture, bar.GetCaptionControl()->geometry(), zeltest::IsDark), 30);
}

TEST(StatusWindowsTest, CaptionsFromAPagingThreadArriveOnTheWindowThread) {
    CStatusDialog popup(nullptr, nullptr);
    CStatusBarDialog bar(nullptr);
    for (CStatusWindowBase* window : std::initializer_list<CStatusWindowBase*>{&popup, &bar}) {
        zeltest::RunOnJobThread([window] {
            window->MoveTo(40, 30);
            window->Show();
            for (int page = 1; page <= 25; ++page)
                window->SetCaption(FormatString(CString("Page Calculating.. : page %d"), page));
        });
        EXPECT_TRUE(window->IsVisible());
        EXPECT_EQ(window->GetCaption(), CString("Page Calculating.. : page 25"));
        EXPECT_EQ(window->GetCaptionControl()->text(), QString());
        EXPECT_FALSE(window->isVisible());

        QApplication::processEvents();
        EXPECT_EQ(window->GetCaptionControl()->text(), QStringLiteral("Page Calculating.. : page 25"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->pos(), QPoint(40, 30));

        // The control hides the popup and minimises it when paging ends.
        zeltest::RunOnJobThread([window] {
            window->Hide();
            window->Minimize();
        });
        QApplication::processEvents();
        EXPECT_FALSE(window->IsVisible());
        EXPECT_TRUE(window->IsMinimized());
        EXPECT_FALSE(window->isVisible());

        window->Show();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->IsMinimized());
        // A close request only hides it.
        window->close();
        EXPECT_FALSE(window->IsVisible());
        EXPECT_FALSE(window->isVisible());
    }
}
