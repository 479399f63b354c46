// The viewer host's window on the offscreen platform: its title, icon and
// About box, the placements of setResize read back through Qt, the real
// control's window filling the client area and following its size, and the
// raise request over the host's socket.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "control/ZelViewerXApi.h"
#include "host/CommandLineInputs.h"
#include "host/ControlCalls.h"
#include "host/ControlLibrary.h"
#include "host/HostProtocol.h"
#include "host/HostWindow.h"
#include "host/WidgetMessageSink.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/Notifier.h"
#include "support/EventPump.h"
#include "support/ReviewedShot.h"
#include "support/ScratchFolder.h"
#include "support/WidgetApplication.h"
#include "supporter/Compression.h"

using namespace std::chrono_literals;

namespace {

const auto* const kApp =
    ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("test_host_window"));

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The host's window with the real control library behind its site.
struct HostUnderTest {
    HostUnderTest()
        : window({[this](int w, int h) {
                      if (dlg)
                          dlg->OnSize(w, h);
                  },
                  [this] { ++closes; }}),
          site(library, nullptr) {
        window.setWindowTitle(QString::fromUtf8(kZelViewerHostTitle));
        site.SetContainer(&window);
        dlg = std::make_unique<CZelViewerDlg>(
            window, site, [](const CString&, uint64_t, const std::vector<uint8_t>&) { return true; });
    }
    ~HostUnderTest() { dlg->OnDestroycontrol(); }

    QWidget* ControlWindow() {
        IDispatch* control = site.GetControl();
        if (!control)
            return nullptr;
        void* p = nullptr;
        if (FAILED(control->QueryInterface(IID_IOleObject, &p)))
            return nullptr;
        auto* ole = static_cast<IOleObject*>(p);
        QWidget* widget = nullptr;
        ole->GetWindow(&widget);
        ole->Release();
        return widget;
    }
    SIZEL Extent() {
        void* p = nullptr;
        SIZEL size;
        if (site.GetControl() && SUCCEEDED(site.GetControl()->QueryInterface(IID_IOleObject, &p))) {
            static_cast<IOleObject*>(p)->GetExtent(DVASPECT_CONTENT, &size);
            static_cast<IOleObject*>(p)->Release();
        }
        return size;
    }

    CHostWindow window;
    ControlLibrary library;
    HostControlSite site;
    std::unique_ptr<CZelViewerDlg> dlg;
    int closes = 0;
};

LONG ToHimetric(int pixels, double dpi) {
    return static_cast<LONG>(pixels * 2540.0 / dpi + 0.5);
}

} // namespace

TEST(HostWindowTest, OpensMinimisedWithTitleIconAndNoControl) {
    HostUnderTest host;
    host.dlg->OnInitDialog(CString());
    Pump();
    EXPECT_EQ(host.window.windowTitle().toStdString(), "ZelViewer Client 4.0");
    EXPECT_TRUE(host.window.isMinimized());
    EXPECT_FALSE(host.window.windowIcon().isNull());
    EXPECT_EQ(host.site.GetControl(), nullptr);
    // Minimised, the window paints its icon: the centre of a grab is not the background.
    const QImage picture = host.window.grab().toImage();
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2),
              host.window.palette().color(QPalette::Window));
}

TEST(HostWindowTest, SetResizeMapsToShowStatesAndGeometry) {
    HostUnderTest host;
    host.dlg->OnInitDialog(CString());
    Pump();
    struct Case {
        const char *top, *left, *right, *bottom;
        Qt::WindowState state;
        bool visible;
    };
    const Case cases[] = {
        {"0", "0", "900", "700", Qt::WindowNoState, true},
        {"MAX", "", "", "", Qt::WindowMaximized, true},
        {"min", "", "", "", Qt::WindowMinimized, true},
        {"20", "10", "640", "480", Qt::WindowNoState, true},
        {"hide", "", "", "", Qt::WindowNoState, false},
        {"5", "5", "0", "0", Qt::WindowMinimized, false},
        {"max", "0", "0", "0", Qt::WindowMaximized, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + "," + c.left + "," + c.right + "," + c.bottom);
        host.dlg->setResize(CString(c.top), CString(c.left), CString(c.right), CString(c.bottom));
        Pump();
        EXPECT_EQ(host.window.isVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(host.window.isMinimized(), c.state == Qt::WindowMinimized);
            if (c.state != Qt::WindowMinimized) {
                EXPECT_EQ(host.window.isMaximized(), c.state == Qt::WindowMaximized);
            }
        }
        if (c.visible && c.state == Qt::WindowNoState) {
            EXPECT_EQ(host.window.frameGeometry().topLeft(), QPoint(std::atoi(c.left), std::atoi(c.top)));
            EXPECT_EQ(host.window.size(), QSize(std::atoi(c.right), std::atoi(c.bottom)));
        }
        EXPECT_TRUE(host.dlg->IsPlacementApplied());
    }
}

TEST(HostWindowTest, RetrieveWithoutPlacementUsesTheScreenHeight) {
    HostUnderTest host;
    host.dlg->OnInitDialog(CString());
    host.dlg->OnCopyData(CString("sender"), 8, {});
    Pump();
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    ASSERT_GT(screenHeight, 35);
    EXPECT_EQ(host.window.GetScreenHeight(), screenHeight);
    EXPECT_EQ(host.window.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(host.window.size(), QSize(900, screenHeight - 35));
}

TEST(HostWindowTest, ControlFillsTheClientAreaAndTakesItsSizeAsExtent) {
    HostUnderTest host;
    ASSERT_TRUE(host.library.IsLoaded()) << host.library.GetError();
    host.dlg->OnInitDialog(CString());
    host.dlg->setResize(CString("0"), CString("0"), CString("900"), CString("700"));
    host.dlg->OnCopyData(CString("sender"), 0, {});
    Pump();
    QWidget* control = host.ControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &host.window);
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->geometry(), QRect(QPoint(0, 0), host.window.size()));
    EXPECT_EQ(control->size(), QSize(900, 700));

    const double dpiX = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const double dpiY = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    host.window.resize(1000, 760);
    Pump();
    EXPECT_EQ(host.Extent().cx, ToHimetric(1000, dpiX));
    EXPECT_EQ(host.Extent().cy, ToHimetric(760, dpiY));
    EXPECT_EQ(control->size(), QSize(1000, 760));
    host.window.resize(400, 300);
    Pump();
    EXPECT_EQ(control->size(), QSize(400, 300));

    // A second code 0 gives a new control in the same place; the old window is gone from the host.
    host.dlg->OnCopyData(CString("sender"), 0, {});
    Pump();
    QWidget* second = host.ControlWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parentWidget(), &host.window);
    EXPECT_EQ(second->size(), QSize(400, 300));
    EXPECT_EQ(host.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Closing hands the control's window back before the control deletes it.
    host.dlg->OnClose();
    EXPECT_EQ(host.site.GetControl(), nullptr);
    EXPECT_TRUE(host.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(HostWindowTest, AboutEntryOpensTheAboutBox) {
    HostUnderTest host;
    host.dlg->OnInitDialog(CString());
    QAction* about = host.window.GetAboutAction();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text().toStdString(), "ZelViewer 정보(&A)...");
    EXPECT_TRUE(host.window.actions().contains(about));
    EXPECT_EQ(host.window.contextMenuPolicy(), Qt::ActionsContextMenu);

    std::string title, text, button;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle().toStdString();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("version")))
            text = label->text().toStdString();
        if (auto* ok = box->findChild<QPushButton*>()) {
            button = ok->text().toStdString();
            ok->click();
            closed = true;
        }
    });
    about->trigger(); // modal: returns once the box is closed
    EXPECT_TRUE(closed);
    EXPECT_EQ(title, "ZelViewer 정보");
    EXPECT_EQ(text, "ZelViewer 버전 4.0");
    EXPECT_EQ(button, "확인");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(HostWindowTest, RaiseRequestAndCloseOverTheSocket) {
    zeltest::ScratchFolder runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    HostUnderTest host;
    host.dlg->OnInitDialog(CString());
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(zeltest::PumpEventsUntil([&] { return QApplication::activeWindow() == &other; }));

    const CString title("HostWindowTest host");
    bool closed = false;
    platform::CopyDataWindow endpoint(title, [&](const platform::CopyDataMessage& m) -> LRESULT {
        return DispatchHostMessage(m, *host.dlg, host.window, [&] { closed = true; });
    });
    ASSERT_TRUE(endpoint.IsListening()) << endpoint.GetError().ToUtf8();
    auto send = [&](UINT message, uint64_t code) {
        std::atomic<bool> done{false};
        bool sent = false;
        std::thread sender([&] {
            sent = platform::SendCopyData(title, CString("bridge"), message, code, {}, nullptr, 5000);
            done = true;
        });
        EXPECT_TRUE(zeltest::PumpEventsUntil([&] { return done.load(); }));
        sender.join();
        return sent;
    };
    ASSERT_TRUE(send(platform::WM_COPYDATA, kBringViewerToTopCode));
    EXPECT_TRUE(zeltest::PumpEventsUntil([&] { return QApplication::activeWindow() == &host.window; }));
    EXPECT_FALSE(closed);
    ASSERT_TRUE(send(platform::WM_CLOSE, 0));
    EXPECT_TRUE(closed);
}

// The host's site starts a control as a page without parameters does: every
// property and setting has the default of the page parameters, the text
// engine of styled runs among them.
TEST(HostWindowTest, TheSiteStartsTheControlWithThePageDefaults) {
    ControlLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << library.GetError();
    HostControlSite site(library, nullptr);
    ASSERT_TRUE(site.CreateControl());
    IDispatch* control = site.GetControl();
    auto get = [&](const char* name) {
        const CString key(name);
        DISPID id = DISPID_UNKNOWN;
        Variant value;
        if (SUCCEEDED(control->GetIDsOfNames(&key, 1, 0x400, &id))) {
            DISPPARAMS none;
            EXPECT_EQ(control->Invoke(id, 0x800, DISPATCH_PROPERTYGET, none, &value, nullptr), S_OK) << name;
        }
        return value;
    };
    auto setting = [&](const char* key) {
        const CString name("GetVariable");
        DISPID id = DISPID_UNKNOWN;
        Variant value;
        if (SUCCEEDED(control->GetIDsOfNames(&name, 1, 0x400, &id))) {
            DISPPARAMS args{{Variant(CString(key))}};
            EXPECT_EQ(control->Invoke(id, 0x800, DISPATCH_METHOD, args, &value, nullptr), S_OK) << key;
        }
        return value.Text().ToUtf8();
    };
    for (const char* flag : {"FontRevision", "BarcodeTransparent", "toolbar", "progress", "margin",
                             "PrintMarginRevision", "PrintAutoFit", "IsTableMerge"})
        EXPECT_TRUE(get(flag).Bool()) << flag;
    EXPECT_EQ(get("scale").Text().ToUtf8(), "120");
    EXPECT_EQ(get("execType").Text().ToUtf8(), "TYPE0");
    EXPECT_EQ(get("rowdim").Text().ToUtf8(), "^n");
    EXPECT_EQ(get("coldim").Text().ToUtf8(), "^t");
    EXPECT_EQ(get("background").Text().ToUtf8(), "255,255,255");
    EXPECT_EQ(get("PrintDataType").Text().ToUtf8(), "Default");
    EXPECT_EQ(get("exportDS").R8(), -1.0);
    EXPECT_EQ(get("initPage").I4(), 1);
    EXPECT_EQ(get("MultiCount").I4(), 1);
    EXPECT_EQ(get("exportsetmode").I4(), 1);
    EXPECT_EQ(setting("DefHangulFontName"), "굴림체");
    EXPECT_EQ(setting("scaleUnit"), "20");
    site.DestroyControl();
}

namespace {

// A report of 80 numbered rows read from a CSV file beside it, named by a
// relative path: several A4 pages.
// A scratch folder the control may read files from, through a config of its own.
struct ReadableFolder {
    ReadableFolder()
        : root(std::filesystem::canonical(scratch.Path()).string()),
          config("XDG_CONFIG_HOME", root + "/cfg") {
        std::filesystem::create_directories(root + "/cfg/ZelViewer");
        const std::string allowed = root + "/cfg/ZelViewer/allowed-folders.conf";
        zeltest::WriteTextFile(allowed, "@defaults\n" + root + "\n");
        ::chmod(allowed.c_str(), 0600);
    }
    zeltest::ScratchFolder scratch;
    const std::string root;
    zeltest::ScopedEnv config;
};

void WriteRowsReport(const std::string& folder) {
    std::string rows;
    for (int i = 1; i <= 80; ++i)
        rows += "R" + std::to_string(i) + ",Row number " + std::to_string(i) + "\n";
    zeltest::WriteTextFile(folder + "/rows.csv", rows);
    zeltest::WriteTextFile(folder + "/rows.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER" fileurl="rows.csv"/>
  <SQLInfo id="ROWS" type="db" dbid="DB1">
    <Sql>SELECT id, label FROM rows</Sql>
    <ColumnInfo index="1" name="ID" type="VARCHAR"/>
    <ColumnInfo index="2" name="LABEL" type="VARCHAR"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="700">
    <Band id="MP" title="Main" top="0" height="700">
      <Comp type="MDC" id="M" sqlid="ROWS" rx="10" ry="0" rwidth="400" rheight="700" ly="0">
        <Band id="DA" title="Row" top="0" height="30">
          <Item id="C_ID" type="COLUMN" x1="0" y1="0" x2="60" y2="20" font="0" border="0" colname="ID"><ItemValue/></Item>
          <Item id="C_LABEL" type="COLUMN" x1="60" y1="0" x2="300" y2="20" font="0" border="0" colname="LABEL"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>
)");
}

int DarkPixels(const QImage& image, const QRect& rect) {
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++dark;
    return dark;
}

void ExpectLooksAsReviewed(const QImage& shot, const std::string& name) {
    zeltest::ExpectShotAsReviewed(shot, "host/window/" + name);
}

// A scratch folder the viewer may read, with the test in it while it lives.
struct ViewerFolder {
    ViewerFolder() {
        std::filesystem::create_directories(root + "/cfg/ZelViewer");
        const std::string allowed = root + "/cfg/ZelViewer/allowed-folders.conf";
        zeltest::WriteTextFile(allowed, "@defaults\n" + root + "\n");
        ::chmod(allowed.c_str(), 0600);
        std::filesystem::current_path(root);
    }
    ~ViewerFolder() { std::filesystem::current_path(previous); }

    zeltest::ScratchFolder scratch;
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    zeltest::ScopedEnv config{"XDG_CONFIG_HOME", root + "/cfg"};
    const std::string previous = std::filesystem::current_path().string();
};

} // namespace

// `ZelViewer4 FILE`: what a person sees of a report opened from a file,
// and the keys, wheel and zoom steps they use on it.
TEST(HostWindowTest, AReportFileOpensRetrievedWithTheToolbarAndTurnsAndZooms) {
    ViewerFolder folder;
    const std::string& root = folder.root;
    WriteRowsReport(root);

    HostUnderTest host;
    ASSERT_TRUE(host.library.IsLoaded()) << host.library.GetError();
    host.dlg->OnInitDialog(CString());
    IDispatch* control = nullptr;
    auto call = [&](const char* name, std::vector<Variant> args = {}) {
        Variant result;
        EXPECT_EQ(InvokeControlMethod(control, CString(name), std::move(args), &result), S_OK) << name;
        return result;
    };
    // The report saved as a page document, which the viewer then opens.
    ASSERT_TRUE(host.site.CreateControl());
    control = host.site.GetControl();
    PutControlProperty(control, CString("isLocalFile"), {Variant::Bool(true)});
    PutControlProperty(control, CString("isLocalData"), {Variant::Bool(true)});
    call("setJrfFileDir", {Variant(CString())});
    call("setJrfFileName", {Variant(CString::FromUtf8(root + "/rows.xml"))});
    call("setDatasource", {Variant(CString::FromUtf8("ROWS#\"LRfile:" + root + "/rows.csv\""))});
    call("Retrieve");
    ASSERT_GE(call("getTotalPage").I4(), 3);
    PutControlProperty(control, CString("exportFileName"), {Variant(CString::FromUtf8(root + "/rows.zrf"))});
    call("ExportFile", {Variant("Zrf")});
    ASSERT_TRUE(std::filesystem::exists(root + "/rows.zrf"));

    ASSERT_TRUE(host.dlg->OpenFile(CString::FromUtf8(root + "/rows.zrf"), true));
    Pump();
    control = host.site.GetControl();
    EXPECT_TRUE(host.window.isVisible());
    EXPECT_FALSE(host.window.isMinimized());
    ASSERT_GE(call("getTotalPage").I4(), 3);
    EXPECT_EQ(call("getCurrPage").I4(), 1);

    QWidget* window = host.ControlWindow();
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    // The toolbar is the window's strip above the view.
    EXPECT_GE(view->geometry().top(), 40);
    // The window is sized to the page: as wide as the sheet with its gaps.
    EXPECT_EQ(host.window.width(), window->sizeHint().width());
    EXPECT_LE(view->horizontalScrollBar()->maximum(), 0);
    // The page's rows are on the screen.
    const QImage first = window->grab().toImage();
    EXPECT_GT(DarkPixels(first, view->geometry().adjusted(0, 0, 0, -20)), 200);
    ExpectLooksAsReviewed(first, "viewer-open-page1.png");

    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(view, &down);
        Pump();
    };
    // Page Down goes through the page a screen at a time, then to the next page's top.
    for (int i = 0; i < 10 && call("getCurrPage").I4() == 1; ++i)
        press(Qt::Key_PageDown);
    EXPECT_EQ(call("getCurrPage").I4(), 2);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    press(Qt::Key_PageUp);
    EXPECT_EQ(call("getCurrPage").I4(), 1);
    // The previous page shows its end.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    // "Whole Page" fits the sheet into the view: nothing to scroll.
    call("setPageScale", {Variant(-9999)});
    Pump();
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    ExpectLooksAsReviewed(window->grab().toImage(), "viewer-whole-page.png");
    // With the whole page shown, a wheel notch down turns the page.
    auto wheel = [&](int delta) {
        const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
        Pump();
    };
    wheel(-120);
    EXPECT_EQ(call("getCurrPage").I4(), 2);
    wheel(120);
    EXPECT_EQ(call("getCurrPage").I4(), 1);

    // The first zoom in from the opening zoom makes the page larger.
    call("setPageScale", {Variant(100)});
    Pump();
    const int before = view->sizeHint().width();
    const int scale = call("getPageScale").I4();
    call("zoomIn");
    Pump();
    EXPECT_GT(call("getPageScale").I4(), scale);
    EXPECT_GT(view->sizeHint().width(), before);
}

// A report definition opened as a file is kept as a searchable document:
// its page shows with the search button in the toolbar.
TEST(HostWindowTest, AReportDefinitionOpensSearchableWithTheSearchButton) {
    ViewerFolder folder;
    const std::string& root = folder.root;
    std::filesystem::copy_file(std::string(ZEL_TEST_DATA_DIR) + "/host/styled_text.xml",
                               root + "/styled.xml");
    {
        HostUnderTest host;
        ASSERT_TRUE(host.library.IsLoaded()) << host.library.GetError();
        host.dlg->OnInitDialog(CString());
        ASSERT_TRUE(host.dlg->OpenFile(CString::FromUtf8(root + "/styled.xml"), false));
        Pump();
        Variant pages;
        ASSERT_EQ(InvokeControlMethod(host.site.GetControl(), CString("getTotalPage"), {}, &pages), S_OK);
        EXPECT_EQ(pages.I4(), 1);
        QWidget* window = host.ControlWindow();
        ASSERT_NE(window, nullptr);
        auto* view = window->findChild<QAbstractScrollArea*>();
        ASSERT_NE(view, nullptr);
        const QImage shot = window->grab().toImage();
        EXPECT_GT(DarkPixels(shot, view->geometry().adjusted(0, 0, 0, -20)), 200);
        ExpectLooksAsReviewed(shot, "viewer-report-searchable.png");
    }
}

// The control's boxes over the viewer's window: on the window thread a
// modal box answers with the button the person chose (or the one that
// changes nothing when they close it); from a job thread the job goes on
// with the default button and the box shows when the window thread runs.
TEST(HostWindowTest, TheViewersMessageBoxesAnswerWithTheButtonChosen) {
    RecordingMessageSink log;
    QWidget parent;
    WidgetMessageSink boxes(&parent, CString("ZelViewer"), &log);
    struct Case {
        unsigned type;
        QMessageBox::StandardButton click; // NoButton: closed by Escape
        int answer;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
        {MB_YESNO, QMessageBox::Yes, IDYES},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::NoButton, IDCANCEL},
        {MB_YESNOCANCEL, QMessageBox::NoButton, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.click)->click();
        });
        EXPECT_EQ(boxes.Show(CString("Saved."), CString(), c.type), c.answer);
        EXPECT_EQ(title, QStringLiteral("ZelViewer"));
        EXPECT_EQ(text, QStringLiteral("Saved."));
        const unsigned kind = c.type & 0xF0;
        EXPECT_EQ(icon, kind == MB_ICONQUESTION  ? QMessageBox::Question
                        : kind == MB_ICONWARNING ? QMessageBox::Warning
                                                 : QMessageBox::NoIcon);
    }
    // Every box also went to the next sink, the log line.
    EXPECT_EQ(log.Texts().size(), std::size(cases));

    int answer = 0;
    std::thread job(
        [&] { answer = boxes.Show(CString("From the job."), CString("Job"), MB_YESNO | MB_DEFBUTTON2); });
    job.join();
    EXPECT_EQ(answer, IDNO);
    QMessageBox* shown = nullptr;
    ASSERT_TRUE(zeltest::PumpEventsUntil([&] {
        for (QMessageBox* box : parent.findChildren<QMessageBox*>())
            if (box->isVisible())
                shown = box;
        return shown != nullptr;
    }));
    EXPECT_EQ(shown->text(), QStringLiteral("From the job."));
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Job"));
    shown->close();
}

// `ZelViewer4 FILE` on a packed definition (one zlib stream of the XML):
// the file is taken as the definition it holds, not as a page document, and
// the viewer shows its page.
TEST(HostWindowTest, APackedDefinitionFileOpensAsItsReport) {
    ReadableFolder folder;
    const std::string& root = folder.root;
    std::string items;
    for (int i = 0; i < 20; ++i)
        items += "<Item id=\"T" + std::to_string(i) + "\" type=\"TEXT\" x1=\"10\" y1=\"" +
                 std::to_string(20 * i) + "\" x2=\"400\" y2=\"" + std::to_string(20 * i + 20) +
                 "\" font=\"0\" border=\"0\"><ItemValue>WWWWWWWWWWWWWWWWWWWW</ItemValue></Item>";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZelReport VERSION=\"4.0\">"
        "<General oscharset=\"UTF-8\"/><PageInfo pagesize=\"A4\" orientation=\"Portrait\"/>"
        "<FontInfos><FontInfo name=\"Arial\" size=\"16\" style=\"1\"/></FontInfos>"
        "<BorderInfos><BorderInfo/></BorderInfos>"
        "<BC type=\"BC\" id=\"ROOT\" rx=\"0\" ry=\"0\" rwidth=\"500\" rheight=\"700\">"
        "<Band id=\"MP\" title=\"Main\" top=\"0\" height=\"700\">" +
        items + "</Band></BC></ZelReport>";
    int length = 0;
    const std::vector<uint8_t> packed =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int>(xml.size()), length);
    zeltest::WriteTextFile(root + "/words.jrf", std::string(packed.begin(), packed.begin() + length));

    host_cli::DefinitionKind kind = host_cli::DefinitionKind::Zrf;
    EXPECT_EQ(host_cli::CheckDefinition(root + "/words.jrf", kind), "");
    EXPECT_EQ(kind, host_cli::DefinitionKind::Report);
    HostUnderTest host;
    ASSERT_TRUE(host.library.IsLoaded()) << host.library.GetError();
    host.dlg->OnInitDialog(CString());
    ASSERT_TRUE(
        host.dlg->OpenFile(CString::FromUtf8(root + "/words.jrf"), kind == host_cli::DefinitionKind::Zrf));
    Pump();
    Variant pages;
    EXPECT_EQ(InvokeControlMethod(host.site.GetControl(), CString("getTotalPage"), {}, &pages), S_OK);
    EXPECT_EQ(pages.I4(), 1);
    QWidget* window = host.ControlWindow();
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(DarkPixels(window->grab().toImage(), view->geometry()), 2000);
}

// `ZelViewer4 FILE` on a definition whose file data source names its data
// file: the viewer reads that file as the report server would, delimited or
// an XML data set. A file it cannot read, and a query it has no rows for,
// are told in a box naming the file, never a blank page alone.
TEST(HostWindowTest, ADefinitionsOwnDataFilesGiveItsRowsOrAreToldWhyNot) {
    ViewerFolder folder;
    const std::string& root = folder.root;
    WriteRowsReport(root);
    const std::string definition = zeltest::ReadTextFile(root + "/rows.xml");
    const std::string csvSource =
        R"(filetype="CSV" columndelimiter="," rowdelimiter="ENTER" fileurl="rows.csv")";
    ASSERT_NE(definition.find(csvSource), std::string::npos);
    std::string xmlRows = "<Dataset><Rows>";
    for (int i = 1; i <= 80; ++i)
        xmlRows += "<Row><Col id='ID'>X" + std::to_string(i) + "</Col><Col id='LABEL'>Row " +
                   std::to_string(i) + "</Col></Row>";
    std::filesystem::create_directories(root + "/data");
    zeltest::WriteTextFile(root + "/data/rows.xml",
                           "<?xml version=\"1.0\"?>\n" + xmlRows + "</Rows></Dataset>");

    const struct {
        const char* name;
        std::string source;
        bool rows;
        std::string message; // a part of the one box shown; empty: none
    } cases[] = {
        {"a delimited file beside it", csvSource, true, ""},
        {"an XML data set in a folder below", R"(filetype="XML" fileurl="data/rows.xml")", true, ""},
        {"a file that is not there", R"(filetype="CSV" fileurl="gone.csv")", false,
         "The data file \"" + root + "/gone.csv\" cannot be read"},
        {"no file named", R"(filetype="CSV" columndelimiter=",")", false,
         "rows.xml: the query ROWS shows no rows: its data source DB1 names no data file (fileurl)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = definition;
        text.replace(text.find(csvSource), csvSource.size(), c.source);
        zeltest::WriteTextFile(root + "/rows.xml", text);
        RecordingMessageSink boxes;
        platform::ScopedMessageSink scoped(&boxes);
        HostUnderTest host;
        ASSERT_TRUE(host.library.IsLoaded()) << host.library.GetError();
        host.dlg->OnInitDialog(CString());
        ASSERT_TRUE(host.dlg->OpenFile(CString::FromUtf8(root + "/rows.xml"), false));
        Pump();
        Variant pages;
        ASSERT_EQ(InvokeControlMethod(host.site.GetControl(), CString("getTotalPage"), {}, &pages), S_OK);
        // 80 rows of 30 points are four pages; no rows leave the one empty page.
        EXPECT_EQ(pages.I4(), c.rows ? 4 : 1);
        std::string shown;
        for (const CString& t : boxes.Texts())
            shown += t.ToUtf8() + "\n";
        if (c.message.empty()) {
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_EQ(boxes.Texts().size(), 1u) << shown;
            EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        }
    }
}

// `ZelViewer4 FILE`: what a person exports from the viewer's export dialog
// is saved where they name it in the save-as dialog, Text and Data as the
// filter they chose says (the CSV filter gives comma-separated data), and a
// page document with the page's pictures; an export that worked shows no
// box.
TEST(HostWindowTest, TheViewersExportsAskForANameAndShowNoBoxWhenTheyWork) {
    ViewerFolder folder;
    const std::string& root = folder.root;
    WriteRowsReport(root);
    // The picture beside the definition and in its picture folder, so the
    // item finds it by either rule.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    std::filesystem::create_directories(root + "/work/images");
    ASSERT_TRUE(picture.save(QString::fromStdString(root + "/pic.png")));
    ASSERT_TRUE(picture.save(QString::fromStdString(root + "/work/images/pic.png")));
    std::string definition = zeltest::ReadTextFile(root + "/rows.xml");
    const std::string rowEnd = "</Band>\n      </Comp>";
    ASSERT_NE(definition.find(rowEnd), std::string::npos);
    definition.insert(definition.find(rowEnd),
                      "<Item id=\"PIC\" type=\"IMAGE\" x1=\"310\" y1=\"0\" x2=\"350\" "
                      "y2=\"20\" border=\"0\"><ItemValue>pic.png</ItemValue></Item>\n");
    zeltest::WriteTextFile(root + "/rows.xml", definition);

    RecordingMessageSink boxes;
    platform::ScopedMessageSink scoped(&boxes);
    HostUnderTest host;
    ASSERT_TRUE(host.library.IsLoaded()) << host.library.GetError();
    host.dlg->OnInitDialog(CString());
    ASSERT_TRUE(host.dlg->OpenFile(CString::FromUtf8(root + "/rows.xml"), false));
    Pump();
    IDispatch* control = host.site.GetControl();
    ASSERT_NE(control, nullptr);
    auto set = [&](const char* key, const char* value) {
        Variant ignored;
        EXPECT_EQ(
            InvokeControlMethod(control, CString("SetVariable"), {Variant(key), Variant(value)}, &ignored),
            S_OK);
    };

    const struct {
        const char* type;
        const char* filter; // chosen in the save-as dialog; null: as it comes
        std::string name;   // typed there
        std::string file;   // written
        std::string begins;
    } cases[] = {
        {"Text", "Text Files(*.txt)", root + "/pages", root + "/pages.txt", std::string("\xFF\xFE", 2)},
        {"Data", "CSV Files(*.csv)", root + "/data.csv", root + "/data.csv",
         "\xEF\xBB\xBFID,LABEL\r\nR1,Row number 1\r\n"},
        {"Zrf", nullptr, root + "/seen.zrf", root + "/seen.zrf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::string asked;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                asked = files->windowTitle().toStdString() + "|" +
                        files->nameFilters().join(QStringLiteral(";;")).toStdString();
                if (c.filter)
                    files->selectNameFilter(QString::fromUtf8(c.filter));
                files->selectFile(QString::fromStdString(c.name));
                static_cast<QDialog*>(files)->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // The export dialog, its format preselected: OK.
                dialog->findChildren<QPushButton*>()[0]->click();
            }
        });
        answer.start();
        set("Export.Type", c.type);
        // What the toolbar's export button does.
        set("PluginAPIExportSet", "");
        EXPECT_TRUE(zeltest::PumpEventsUntil(
            [&] { return std::filesystem::exists(c.file) && QApplication::activeModalWidget() == nullptr; }));
        answer.stop();
        Pump();
        if (std::string(c.type) != "Zrf")
            EXPECT_EQ(asked, "Save data file|All Files(*.*);;Text Files(*.txt);;Excel Files(*.xlsx);;CSV "
                             "Files(*.csv)");
        const std::string written = zeltest::ReadTextFile(c.file);
        EXPECT_EQ(written.substr(0, c.begins.size()), c.begins);
    }
    // The page document keeps the picture the page shows.
    const std::string packed = zeltest::ReadTextFile(root + "/seen.zrf");
    std::vector<uint8_t> inflated;
    ASSERT_TRUE(InflateToBuffer(reinterpret_cast<const uint8_t*>(packed.data()),
                                static_cast<int>(packed.size()), inflated));
    const std::string xml(inflated.begin(), inflated.end());
    EXPECT_NE(xml.find("<Imageobj"), std::string::npos);
    EXPECT_NE(xml.find("<src>iVBOR"), std::string::npos);
    std::string shown;
    for (const CString& t : boxes.Texts())
        shown += t.ToUtf8() + "\n";
    EXPECT_EQ(shown, "");
}
