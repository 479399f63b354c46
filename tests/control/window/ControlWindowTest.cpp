// The control's own window on the offscreen platform, as a host embeds it:
// the viewer windows of each display type, their places in the window, and
// a retrieved report shown in the preview and looked at as a picture.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "control/ControlTestSupport.h"
#include "engine/EngineLibrary.h"
#include "preview/CPreview.h"
#include "preview/PreviewFrame.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

class WindowApplication : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[20] = "control-window-test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
const auto* const kWindowApplication = ::testing::AddGlobalTestEnvironment(new WindowApplication);

// Whether the rectangle holds pixels darker than light grey (text, lines).
int InkPixels(const QImage& image, const QRect& rect) {
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
    return ink;
}

class ControlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        fs::create_directories(root + "/cfg/ZelViewer");
        const std::string allowed = root + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(allowed, root + "\n");
        ::chmod(allowed.c_str(), 0600);
        SetEngineServices(GetEngineLibraryServices());
    }
    void TearDown() override {
        if (ctrl) {
            ctrl->OnDestroy();
            ctrl->Release();
        }
        SetEngineServices(EngineServices{});
    }

    // A control of the display type with its window made and shown at the
    // size a host page gives it.
    void Create(const char* type, bool toolbar = true) {
        ctrl = new CZelViewerXCtrl();
        Put(ctrl, "execType", Variant(type));
        Put(ctrl, "toolbar", Variant::Bool(toolbar));
        ASSERT_TRUE(ctrl->OnCreate());
        if (QWidget* window = ctrl->GetControlWindow()) {
            window->resize(1000, 760);
            window->show();
        }
    }

    // The orders report read from local files, with Korean customer names
    // in a Latin face (shown from a face that has Hangul) and the other
    // columns in a Korean face.
    void RetrieveOrders() {
        std::string definition =
            ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/control/retrieve_orders.xml");
        definition.replace(
            definition.find("<!--DATASOURCE-->"), 17,
            R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)");
        definition.replace(
            definition.find(R"(<FontInfo name="Arial" size="10" style="0"/>)"), 45,
            R"(<FontInfo name="Arial" size="10" style="0"/><FontInfo name="굴림" size="10" style="0"/>)");
        definition.insert(definition.find(R"(id="M_CUSTOMER")") + 15, R"( font="0")");
        for (const char* id : {"M_ID", "D_KIND", "D_LINE", "D_QTY"}) {
            const std::string item = std::string("id=\"") + id + "\"";
            const size_t at = definition.find(item);
            definition.insert(at + item.size(), " font=\"1\"");
        }
        WriteTextFile(root + "/orders.xml", definition);
        const std::string orders = ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/orders_ko.csv");
        const std::string lines = ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/layout/order_lines.csv");
        WriteTextFile(root + "/orders.csv", orders.substr(orders.find('\n') + 1));
        WriteTextFile(root + "/lines.csv", lines.substr(lines.find('\n') + 1));
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
        Put(ctrl, "jrfFileName", Variant("orders.xml"));
        Put(ctrl, "datasource",
            Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                      "/lines.csv\"")));
        Call(ctrl, "Retrieve");
    }

    CPreview* View() { return dynamic_cast<CPreview*>(ctrl->GetPreview()); }
    QImage Grab() { return ctrl->GetControlWindow()->grab().toImage(); }

    ScratchFolder scratch;
    std::string root;
    std::unique_ptr<ScopedEnv> config;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlWindowTest, EachDisplayTypeBuildsItsWindows) {
    struct Case {
        const char* type;
        bool preview;
        bool visible;
    };
    for (const Case& c :
         {Case{"TYPE0", true, true}, Case{"TYPE4", true, true}, Case{"TYPE3", true, false},
          Case{"TYPE5", true, false}, Case{"TYPE1", false, false}, Case{"type0", false, false}}) {
        SCOPED_TRACE(c.type);
        Create(c.type);
        ASSERT_NE(ctrl->GetControlWindow(), nullptr);
        EXPECT_EQ(View() != nullptr, c.preview);
        if (View()) {
            EXPECT_EQ(View()->isVisible(), c.visible);
            EXPECT_EQ(View()->isEnabled(), c.visible);
        }
        ctrl->OnDestroy();
        EXPECT_EQ(ctrl->GetControlWindow(), nullptr);
        ctrl->Release();
        ctrl = nullptr;
    }
}

TEST_F(ControlWindowTest, ThePreviewFillsTheWindowBelowTheToolbar) {
    Create("TYPE0");
    EXPECT_EQ(View()->geometry(), QRect(1, 46, 1000 - 2, 760 - 47));
    ctrl->OnDestroy();
    ctrl->Release();
    ctrl = nullptr;
    Create("TYPE0", false);
    EXPECT_EQ(View()->geometry(), QRect(1, 0, 1000 - 2, 760 - 1));
}

TEST_F(ControlWindowTest, ARetrievedReportShowsItsFirstPage) {
    Create("TYPE0");
    Put(ctrl, "margin", Variant::Bool(true));
    RetrieveOrders();
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();
    const QImage image = Grab();
    image.save("/tmp/control-window-page1.png");
    const QPoint origin = view->GetPictureOrigin() + view->geometry().topLeft();
    // The title and the first order's lines are on the page.
    EXPECT_GT(InkPixels(image, QRect(origin, QSize(200, 120))), 50);
    // The window's background round the sheet is the preview's grey.
    const QPoint corner = view->geometry().topLeft() + QPoint(3, 3);
    EXPECT_EQ(image.pixel(corner), qRgb(243, 243, 243));

    Call(ctrl, "setPage", {Variant(2)});
    EXPECT_EQ(view->GetCurrentPage(), 2);
    Grab().save("/tmp/control-window-page2.png");
}

TEST_F(ControlWindowTest, TheSeparateViewerShowsTheRunAndLetsGoWhenClosed) {
    Create("TYPE2");
    CPreviewFrame* frame = ctrl->GetPreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->window(), frame);
    ASSERT_NE(ctrl->GetToolBar(), nullptr);

    RetrieveOrders();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "ZelReport : orders.xml");
    EXPECT_EQ(View()->GetCurrentPage(), 1);
    EXPECT_EQ(ctrl->GetToolBar()->GetPageCount(), 7);
    frame->grab().save("/tmp/control-frame.png");

    // Closing the window leaves the control without a view or toolbar, and
    // the page methods find nothing to move.
    frame->close();
    EXPECT_EQ(ctrl->GetPreviewFrame(), nullptr);
    EXPECT_EQ(ctrl->GetPreview(), nullptr);
    EXPECT_EQ(ctrl->GetToolBar(), nullptr);
    Call(ctrl, "setPage", {Variant(2)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Full screen moves the viewer into a window of its own at the page shown;
// Exit hides that window and the control lets go of its viewer.
TEST_F(ControlWindowTest, FullScreenTakesTheViewerOverAndExitLetsItGo) {
    Create("TYPE0");
    RetrieveOrders();
    Call(ctrl, "setPage", {Variant(2)});
    ctrl->OnCommand(32777);
    CPreviewFrame* frame = ctrl->GetPreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->window(), frame);
    EXPECT_EQ(View()->GetCurrentPage(), 2);
    EXPECT_EQ(ctrl->GetToolBar()->GetPageCount(), 7);
    // The control's own window lost its viewer and still lays out.
    ctrl->GetControlWindow()->resize(800, 600);

    ctrl->OnCommand(32780);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(ctrl->GetPreview(), nullptr);
    EXPECT_EQ(ctrl->GetToolBar(), nullptr);
    ctrl->OnCommand(32773); // no viewer: nothing happens
}

} // namespace
