// The page scale and the separate frame's size, without windows: what the
// control hands the toolbar and the view, and the frame arithmetic.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"
#include "support/NullViewerWindows.h"

using namespace zeltest;

namespace {

// Records the calls in order, as "select 120", "scale 120", "zoom 120".
struct CallLog {
    std::vector<std::string> calls;
};

class LoggingToolBar : public NullPreviewToolBar {
public:
    explicit LoggingToolBar(CallLog& log) : m_log(log) {}
    void SelectZoomEntry(int value) override { m_log.calls.push_back("select " + std::to_string(value)); }

private:
    CallLog& m_log;
};

class LoggingPreview : public NullPreview {
public:
    explicit LoggingPreview(CallLog& log) : m_log(log) {}
    void SetZoom(int value) override { m_log.calls.push_back("zoom " + std::to_string(value)); }
    void SetScaleValue(int value) override { m_log.calls.push_back("scale " + std::to_string(value)); }

private:
    CallLog& m_log;
};

class ControlViewTest : public testing::Test {
protected:
    void SetUp() override { ctrl = new CZelViewerXCtrl(zeltest::WithDoubles()); }
    void TearDown() override { ctrl->Release(); }
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = nullptr;
    CallLog log;
};

TEST_F(ControlViewTest, APageScaleBeforeAnyRunWaitsInTheViewAndTheList) {
    ctrl->GetDisplay().Preview() = std::make_unique<LoggingPreview>(log);
    ctrl->SetPageScale(kZoomPageWidth);
    // No toolbar: the view keeps the fit code for the next run.
    EXPECT_EQ(log.calls, std::vector<std::string>{"scale -9998"});
    EXPECT_EQ(ctrl->getPageScale(), kZoomPageWidth);

    log.calls.clear();
    ctrl->GetDisplay().ToolBar() = std::make_unique<LoggingToolBar>(log);
    Call(ctrl, "setPageScale", {Variant(140)});
    // The list's entry first: the view's fit reads it.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"select 140", "scale 140"}));
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 140);

    // A zoom of nothing is kept as the page scale but never drawn with.
    log.calls.clear();
    ctrl->SetPageScale(0);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(ctrl->getPageScale(), 0);
}

TEST_F(ControlViewTest, ChangeScaleNeedsALoadedForm) {
    ctrl->GetDisplay().Preview() = std::make_unique<LoggingPreview>(log);
    ctrl->GetControlSettings().RunValues().scale = 100;
    Call(ctrl, "changeScale", {Variant(200)});
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 100);
    EXPECT_TRUE(log.calls.empty());
    ctrl->SetReportForm(std::make_unique<FakeForm>());
    Call(ctrl, "changeScale", {Variant(200)});
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 200);
    EXPECT_EQ(log.calls, std::vector<std::string>{"zoom 200"});
}

TEST_F(ControlViewTest, TheFrameFitsThePageAtTheScaleWithinTheScreen) {
    struct Case {
        int zoom, screenWidth, screenHeight, pageWidth, pageHeight;
        int frameWidth, frameHeight;
    };
    const Case cases[] = {
        // A4 at 100% on a full-HD screen: taller than the screen, so only the
        // scroll bar's room is added to the width.
        {100, 1920, 1080, 794, 1123, 844, 1050},
        // A short page keeps room for the side panes.
        {100, 1920, 1080, 600, 400, 890, 520},
        {150, 1920, 1080, 600, 400, 1190, 720},
        // Wider than the screen: the screen's width.
        {300, 1280, 1024, 794, 1123, 1280, 994},
        // The fit modes take 1.2 times the page, truncated.
        {kZoomWholePage, 1920, 1080, 794, 600, 1002, 840},
        {kZoomPageWidth, 1920, 1080, 794, 1123, 1002, 1050},
        // A page exactly 20 pixels shorter than the screen is not taller than it.
        {100, 1920, 1080, 500, 1060, 790, 1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << c.zoom << ", page " << c.pageWidth << "x" << c.pageHeight);
        ctrl->GetControlSettings().RunValues().scale = c.zoom;
        ctrl->GetDisplay().Sizes().screenWidth = c.screenWidth;
        ctrl->GetDisplay().Sizes().screenHeight = c.screenHeight;
        ctrl->FitWindowToPage(c.pageWidth, c.pageHeight);
        EXPECT_EQ(ctrl->GetDisplay().Sizes().frameWidth, c.frameWidth);
        EXPECT_EQ(ctrl->GetDisplay().Sizes().frameHeight, c.frameHeight);
    }
}

TEST_F(ControlViewTest, WithoutAWidgetApplicationThereIsNoClipboardNorScreen) {
    ctrl->ReadScreenSize();
    EXPECT_EQ(ctrl->GetDisplay().Sizes().screenWidth, 0);
    EXPECT_FALSE(Call(ctrl, "SaveClipBoardImage", {Variant("/tmp/x.png")}).Bool());
    EXPECT_FALSE(ctrl->ShowPropertyPages());
    // A design-time host's Properties verb is refused, not taken as shown.
    void* p = nullptr;
    ASSERT_EQ(ctrl->QueryInterface(IID_IOleObject, &p), S_OK);
    auto* ole = static_cast<IOleObject*>(p);
    EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES), E_FAIL);
    ole->Release();
}

class PagesDocument : public IZelDocument {
public:
    explicit PagesDocument(int pages) : m_pages(pages) {}
    int GetPageCount() const override { return m_pages; }
    void ResetFind() override {}
    int FindFromPage(const FindRequest&, int) override { return -1; }

private:
    int m_pages;
};

TEST_F(ControlViewTest, TheSearchWindowOpensOnlyOverASearchableDocument) {
    HoldingEngine engine;
    ctrl->Release();
    ctrl = new CZelViewerXCtrl(ServicesOf(engine));
    int opened = 0;
    bool openAgain = false;
    engine.onSearchDialog = [&](CZelViewerXCtrl* c) {
        ++opened;
        // While it is shown a second call does nothing.
        const int before = opened;
        Call(c, "showSearchWindow");
        openAgain = opened != before;
    };
    // A report alone (no page document): nothing.
    ctrl->SetReportForm(std::make_unique<FakeForm>());
    ctrl->GetControlSettings().Settings().PreviewIsSearchable = 1;
    Call(ctrl, "showSearchWindow");
    EXPECT_EQ(opened, 0);
    // A document without pages: nothing.
    ctrl->SetSearchDocument(std::make_unique<PagesDocument>(0));
    Call(ctrl, "showSearchWindow");
    EXPECT_EQ(opened, 0);
    ctrl->GetDisplay().ZrfDocument().reset();
    ctrl->SetSearchDocument(std::make_unique<PagesDocument>(2));
    // The setting off: nothing.
    ctrl->GetControlSettings().Settings().PreviewIsSearchable = 0;
    Call(ctrl, "showSearchWindow");
    EXPECT_EQ(opened, 0);
    ctrl->GetControlSettings().Settings().PreviewIsSearchable = 1;
    Call(ctrl, "showSearchWindow");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openAgain);
    EXPECT_FALSE(ctrl->Search().IsWindowOpen());
}

} // namespace
