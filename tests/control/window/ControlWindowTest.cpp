// The control's own window on the offscreen platform, as a host embeds it:
// the viewer windows of each display type, their places in the window, and
// a retrieved report shown in the preview and looked at as a picture.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "control/ControlPropertyPages.h"
#include "control/ControlTestSupport.h"
#include "control/ControlViewerService.h"
#include "control/HtmlZrfTestPages.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/ReportRun.h"
#include "host/WidgetMessageSink.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "platform/PrinterSystem.h"
#include "platform/QtSupport.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"
#include "preview/DataTip.h"
#include "preview/PreviewDocument.h"
#include "preview/PreviewFrame.h"
#include "preview/ReportTree.h"
#include "preview/SearchDialog.h"
#include "preview/StatusWindows.h"
#include "print/ZelPrintDialog.h"
#include "repository/component/CChartComponent.h"
#include "support/CupsServerFixture.h"
#include "support/EventPump.h"
#include "support/RawPrinterPort.h"
#include "support/ReviewedShot.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "support/WidgetApplication.h"

using namespace zeltest;

// Qt's print support keeps the print service's driver cache and
// fontconfig's state for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_ppdCacheCreateWithPPD\nleak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

const auto* const kWindowApplication =
    ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("control-window-test"));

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
    }
    void TearDown() override {
        if (ctrl) {
            ctrl->OnDestroy();
            ctrl->Release();
        }
    }

    // A control of the display type with its window made and shown at the
    // size a host page gives it.
    // `before` sets the control up as the host page's parameters would,
    // before the window is made.
    void Create(const char* type, bool toolbar = true, const std::function<void()>& before = {}) {
        ctrl = new CZelViewerXCtrl(GetControlLibraryServices());
        Put(ctrl, "execType", Variant(type));
        Put(ctrl, "toolbar", Variant::Bool(toolbar));
        if (before)
            before();
        ASSERT_TRUE(ctrl->OnCreate());
        if (QWidget* window = ctrl->GetControlWindow()) {
            window->resize(1000, 760);
            window->show();
        }
    }

    // The orders report read from local files, with Korean customer names
    // in a Latin face (shown from a face that has Hangul) and the other
    // columns in a Korean face.
    // `name` is the report file's name: a ".jrf" name retrieved as a page
    // document runs in spool mode.
    void RetrieveOrders(const std::string& name = "orders.xml") {
        PrepareOrders(name);
        Call(ctrl, "Retrieve");
    }
    // The same report and data named for the next run, without running it.
    void PrepareOrders(const std::string& name = "orders.xml") {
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
        WriteTextFile(root + "/" + name, definition);
        const std::string orders = ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/orders_ko.csv");
        const std::string lines = ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/layout/order_lines.csv");
        WriteTextFile(root + "/orders.csv", orders.substr(orders.find('\n') + 1));
        WriteTextFile(root + "/lines.csv", lines.substr(lines.find('\n') + 1));
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
        Put(ctrl, "jrfFileName", Variant(CString::FromUtf8(name)));
        Put(ctrl, "datasource",
            Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                      "/lines.csv\"")));
    }

    CPreview* View() { return dynamic_cast<CPreview*>(ctrl->GetDisplay().Preview().get()); }
    // A forward search for the text shows the page with one match marked.
    void ExpectFoundOnPage(const char* text, int page) {
        FindRequest request;
        ResetFindRequest(request);
        request.text = CString(text);
        request.forward = 1;
        ctrl->Search().FindText(request);
        EXPECT_EQ(View()->GetCurrentPage(), page);
        ASSERT_NE(View()->GetHitList(), nullptr);
        EXPECT_EQ(View()->GetHitList()->GetHitCount(), 1);
    }
    CPreviewToolBar* Bar() { return dynamic_cast<CPreviewToolBar*>(ctrl->GetDisplay().ToolBar().get()); }
    QImage Grab() { return ctrl->GetControlWindow()->grab().toImage(); }
    // The dark pixels at the top of the shown page picture in the grabbed
    // window: the title and the first lines of a page of the orders.
    int InkAtPageTop(const QImage& image) {
        const QPoint origin = View()->GetPictureOrigin() + View()->geometry().topLeft();
        return InkPixels(image, QRect(origin, QSize(200, 120)));
    }
    // The orders report retrieved and saved as a page document in the
    // scratch folder under the name.
    void SaveOrdersAsZrf(const std::string& name) {
        RetrieveOrders();
        ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
        Put(ctrl, "exportFileName", Variant(CString::FromUtf8(root + "/" + name)));
        Call(ctrl, "ExportFile", {Variant("Zrf")});
        ASSERT_TRUE(fs::exists(root + "/" + name));
    }
    // A new embedded viewer showing the orders from their page document
    // alone, saved with the newer text layout, which marks search matches.
    void ShowOrdersAsZrf() {
        Create("TYPE0");
        Put(ctrl, "FontRevision", Variant::Bool(true));
        ASSERT_NO_FATAL_FAILURE(SaveOrdersAsZrf("orders.zrf"));
        ctrl->OnDestroy();
        ctrl->Release();
        ctrl = nullptr;
        Create("TYPE0");
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root + "/")));
        Put(ctrl, "jrfFileName", Variant("orders.zrf"));
        Call(ctrl, "Retrieve");
    }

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
    // The title and the first order's lines are on the page.
    EXPECT_GT(InkAtPageTop(image), 50);
    // The window's background round the sheet is the preview's grey.
    const QPoint corner = view->geometry().topLeft() + QPoint(3, 3);
    EXPECT_EQ(image.pixel(corner), qRgb(243, 243, 243));

    Call(ctrl, "setPage", {Variant(2)});
    EXPECT_EQ(view->GetCurrentPage(), 2);
    Grab().save("/tmp/control-window-page2.png");

    // The page shown holds every row the count put on it: the first
    // order's last kind total ends page 1, on the screen as in print.
    EngineReportForm* form = EngineReportForm::FromInterface(ctrl->GetReportForm());
    ASSERT_TRUE(form && form->GetRun());
    std::vector<std::string> totals;
    form->GetRun()->GetServices().SetPlacementSink([&totals](const PlacedItem& placed) {
        if (placed.band.Find(CString("GF1")) >= 0 && !placed.text.IsEmpty())
            totals.push_back(placed.text.ToUtf8());
    });
    Call(ctrl, "setPage", {Variant(1)});
    form->GetRun()->GetServices().SetPlacementSink({});
    EXPECT_EQ(totals, (std::vector<std::string>{"12", "3"}));
}

TEST_F(ControlWindowTest, TheContinuousPreviewShowsEveryPageAsOneAndADocumentLeavesIt) {
    Create("TYPE0");
    Call(ctrl, "SetVariable", {Variant("isPreviewMode"), Variant("true")});
    RetrieveOrders();
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();
    EXPECT_EQ(view->GetCurrentPage(), 1);
    // The one page runs on past a page's height down to the last line
    // drawn, and no page can be turned to.
    int width = 0, height = 0;
    view->GetPageSize(width, height);
    const CPreview::Geometry& g = view->GetGeometry();
    EXPECT_GT(g.pageHeight, height * view->GetScale());
    for (UINT command : {32771u, 32772u, 32773u, 32774u})
        EXPECT_FALSE(Bar()->IsCommandEnabled(command)) << command;
    ASSERT_NE(view->GetPicture(), nullptr);
    const QImage picture =
        view->GetPicture()->Bitmap().GetData()->image.copy(0, 0, g.pictureWidth, g.pictureHeight);
    picture.save("/tmp/control-window-continuous.png");
    int lowest = picture.height() - 1;
    while (lowest > 0 && InkPixels(picture, QRect(0, lowest, picture.width(), 1)) == 0)
        --lowest;
    EXPECT_GT(lowest, picture.height() - 30);

    // A spooled run is a page document: the mode goes, with the message.
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    Put(ctrl, "IsZRF", Variant::Bool(true));
    RetrieveOrders("orders.jrf");
    ASSERT_TRUE(ctrl->GetDisplay().ZrfPreview());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].Left(6), CString(u"ZRF형식의"));
    EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("isPreviewMode")}).Text().ToUtf8(), "false");
    EXPECT_TRUE(Bar()->IsCommandEnabled(32773));
}

TEST_F(ControlWindowTest, ARetrievedZrfFileShowsItsPagesAndExportsThem) {
    ASSERT_NO_FATAL_FAILURE(ShowOrdersAsZrf());
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    EXPECT_NE(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();
    const QImage image = Grab();
    image.save("/tmp/control-window-zrf-page1.png");
    EXPECT_GT(InkAtPageTop(image), 50);
    Call(ctrl, "setPage", {Variant(7)});
    EXPECT_EQ(view->GetCurrentPage(), 7);
    EXPECT_EQ(Bar()->GetCurrentPage(), 7);

    // A PDF export draws the document's pages.
    const std::string pdf = root + "/fromzrf.pdf";
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(pdf)));
    Call(ctrl, "ExportFile", {Variant("PDF")});
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf) + " | grep '^Pages:' | tr -s ' '"), "Pages: 7\n");
    const std::string text = RunCommand("pdftotext " + ShellQuote(pdf) + " -");
    for (const char* expected : {"O1", "O6", "김철수", "L001", "L024"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    // A search goes to the page with the text and marks the match there;
    // searching again from page 1 finds it again.
    ExpectFoundOnPage("L024", 7);
    Call(ctrl, "setPage", {Variant(1)});
    ExpectFoundOnPage("L024", 7);
    ASSERT_NE(view->GetHitList(), nullptr);
    const RectArray* rects = view->GetHitList()->GetHitRects(0);
    ASSERT_TRUE(rects && rects->GetSize() >= 1);
    const QImage marked = Grab();
    marked.save("/tmp/control-window-zrf-search.png");
    const RECT& r = (*rects)[0];
    const QPoint at = view->GetPictureOrigin() + view->geometry().topLeft() +
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QColor mark = marked.pixelColor(at);
    EXPECT_GT(mark.red(), mark.blue() + 20) << "the match is marked in orange";

    // A file that is not there shows nothing.
    Call(ctrl, "RetrieveZrf", {Variant(CString::FromUtf8(root + "/missing.zrf"))});
    EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
}

TEST_F(ControlWindowTest, AReportListAndASearchableReportAreShownAsOnePageDocument) {
    Create("TYPE0");
    ASSERT_NO_FATAL_FAILURE(SaveOrdersAsZrf("saved.zrf"));

    struct Case {
        const char* name;
        std::string list;
        bool searchable;
        int pages;
    } cases[] = {
        {"two definitions", "orders.xml,orders.xml", false, 14},
        {"two ZRF files", "saved.zrf,saved.zrf", false, 14},
        {"one searchable definition", "orders.xml", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call(ctrl, "SetVariable",
             {Variant("Preview.IsSearchable"), Variant(c.searchable ? "true" : "false")});
        Put(ctrl, "jrfFileName", Variant(CString::FromUtf8(c.list)));
        Call(ctrl, "Retrieve");
        EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), c.pages);
        // The list is kept for the next run.
        EXPECT_EQ(Call(ctrl, "getJrfFileName").Text().ToUtf8(), c.list);
        ASSERT_NE(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
        EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get()->GetPageCount(), c.pages);
        CPreview* view = View();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();
        // The last page is the last report's last page.
        Call(ctrl, "setPage", {Variant(c.pages)});
        EXPECT_EQ(view->GetCurrentPage(), c.pages);
        const QImage image = Grab();
        EXPECT_GT(InkAtPageTop(image), 50);
        if (c.searchable) {
            // The status bar counted the pages while they were built.
            platform::PumpPendingMessages();
            auto* bar = dynamic_cast<CStatusWindowBase*>(ctrl->GetDisplay().StatusBar().get());
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->GetCaption().ToUtf8(), "Generating Report : page 7");
            // The searchable document finds the text and marks it.
            Call(ctrl, "setPage", {Variant(1)});
            ExpectFoundOnPage("L024", 7);
        }
    }
}

// A packed set: a 4-byte big-endian count, then each ZRF file after its
// 4-byte big-endian length.
std::string PackZrfFiles(const std::vector<std::string>& files) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string packed = be32(static_cast<uint32_t>(files.size()));
    for (const std::string& file : files)
        packed += be32(static_cast<uint32_t>(file.size())) + file;
    return packed;
}

TEST_F(ControlWindowTest, APackedZrfSetIsShownAsOneDocument) {
    Create("TYPE0");
    ASSERT_NO_FATAL_FAILURE(SaveOrdersAsZrf("saved.zrf"));
    const std::string zrf = ReadTextFile(root + "/saved.zrf");
    ASSERT_FALSE(zrf.empty());
    WriteTextFile(root + "/set.pack", PackZrfFiles({zrf, zrf, zrf}));
    // Cut inside its second block, and a count past the blocks there.
    const std::string whole = PackZrfFiles({zrf, zrf});
    WriteTextFile(root + "/cut.pack", whole.substr(0, whole.size() - 10));
    WriteTextFile(root + "/short.pack", PackZrfFiles({zrf}).replace(0, 4, std::string("\0\0\0\x03", 4)));

    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    Call(ctrl, "SetVariable", {Variant("MaZrfPreview"), Variant("true")});
    Put(ctrl, "jrfFileName", Variant("set.pack"));
    Call(ctrl, "Retrieve");
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 21);
    ASSERT_NE(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
    EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get()->GetPageCount(), 21);
    EXPECT_TRUE(fs::exists(root + "/set.pack"));
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    Call(ctrl, "setPage", {Variant(21)});
    EXPECT_EQ(view->GetCurrentPage(), 21);
    EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();
    EXPECT_GT(InkAtPageTop(Grab()), 50);

    for (const char* broken : {"cut.pack", "short.pack", "missing.pack"}) {
        SCOPED_TRACE(broken);
        messages.Clear();
        Put(ctrl, "jrfFileName", Variant(broken));
        Call(ctrl, "Retrieve");
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts()[0].Find(CString("] File Not Found")), -1);
        EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
    }
}

TEST_F(ControlWindowTest, TheShownReportAndAReportFilePrintOnTheNamedQueue) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelControlQueue")) << cups.LastError();
    Create("TYPE0");
    RetrieveOrders();
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    const std::string title = "zelcontrol-" + std::to_string(::getpid());
    Put(ctrl, "printname", Variant("ZelControlQueue"));
    Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title + "-shown")));
    Call(ctrl, "SetVariable", {Variant("Print.FromIndex"), Variant("2")});
    Call(ctrl, "SetVariable", {Variant("Print.ToIndex"), Variant("4")});
    Call(ctrl, "directPrint");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::string shown = cups.WaitForPdf(title + "-shown", std::chrono::seconds(60));
    ASSERT_FALSE(shown.empty()) << cups.LastError();
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(shown) + " | grep '^Pages:' | tr -s ' '"), "Pages: 3\n");
    // The printer's name and paper are left for the host.
    EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("Print.CurrentPrinterName")}).Text(),
              CString("ZelControlQueue"));

    // A report file the preview does not show is queried and paged for the
    // print alone; the shown report stays as it was.
    Call(ctrl, "SetVariable", {Variant("Print.FromIndex"), Variant("0")});
    Call(ctrl, "SetVariable", {Variant("Print.ToIndex"), Variant("0")});
    Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title + "-file")));
    Call(ctrl, "printReport", {Variant("orders.xml"), Variant("")});
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::string file = cups.WaitForPdf(title + "-file", std::chrono::seconds(60));
    ASSERT_FALSE(file.empty()) << cups.LastError();
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(file) + " | grep '^Pages:' | tr -s ' '"), "Pages: 7\n");
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);

    // A printer that is not there: nothing printed, and the status says so.
    Put(ctrl, "printname", Variant("NoSuchQueue"));
    Call(ctrl, "SetVariable", {Variant("printMsg"), Variant("0")});
    Call(ctrl, "directPrint");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), -999);
}

// Answers the print dialogs that open while it lives as a person would:
// `fill` sets the dialog's fields, then OK (or Cancel) is clicked. What the
// dialog showed when it opened is kept for the test.
class PrintDialogAnswer {
public:
    PrintDialogAnswer(bool ok, std::function<void(CZelPrintDialog&)> fill = {}) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, ok, fill] {
            auto* dialog = dynamic_cast<CZelPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++shown;
            printer = dialog->findChild<QComboBox*>(QString::number(CZelPrintDialog::IDC_PRINTER_LIST))
                          ->currentText()
                          .toStdString();
            copies = dialog->findChild<QLineEdit*>(QString::number(CZelPrintDialog::IDC_COPIES))
                         ->text()
                         .toStdString();
            if (fill)
                fill(*dialog);
            const int button = ok ? CZelPrintDialog::IDC_OK : CZelPrintDialog::IDC_CANCEL;
            dialog->findChild<QPushButton*>(QString::number(button))->click();
        });
        m_timer.start();
    }

    int shown = 0;
    std::string printer;
    std::string copies;

private:
    QTimer m_timer;
};

// The dialog's printer, a page range and copies, set in its fields.
std::function<void(CZelPrintDialog&)> ChoosePrinterPagesCopies(const char* printer, int from, int to,
                                                               int copies) {
    return [=](CZelPrintDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>(QString::number(CZelPrintDialog::IDC_PRINTER_LIST));
        list->setCurrentIndex(list->findText(QString::fromUtf8(printer)));
        dialog.findChild<QRadioButton*>(QString::number(CZelPrintDialog::IDC_RANGE_PAGES))->click();
        dialog.findChild<QLineEdit*>(QString::number(CZelPrintDialog::IDC_FROM))
            ->setText(QString::number(from));
        dialog.findChild<QLineEdit*>(QString::number(CZelPrintDialog::IDC_TO))->setText(QString::number(to));
        dialog.findChild<QLineEdit*>(QString::number(CZelPrintDialog::IDC_COPIES))
            ->setText(QString::number(copies));
    };
}

// The jobs a queue of the server has completed.
int CompletedJobs(const CupsServerFixture& cups, const std::string& queue) {
    const std::string jobs = cups.Run({"lpstat", "-W", "completed", "-o", queue}).output;
    return static_cast<int>(std::count(jobs.begin(), jobs.end(), '\n'));
}

std::string PdfPageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return RunCommand("pdftotext -f " + p + " -l " + p + " " + ShellQuote(pdf) + " -");
}

int PdfPageCount(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo " + ShellQuote(pdf));
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// Print Setup prints what the dialog was told, and the control keeps that
// set-up: the next print without the dialog goes to the same printer with
// the same pages and copies, and the dialog opens with them.
TEST_F(ControlWindowTest, PrintSetupPrintsTheChosenSetUpAndLaterPrintsKeepIt) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelSetupNamed")) << cups.LastError();
    ASSERT_TRUE(cups.AddPdfQueue("ZelSetupChosen")) << cups.LastError();
    Create("TYPE0");
    RetrieveOrders();
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    const std::string title = "zelsetup-" + std::to_string(::getpid());
    Put(ctrl, "printname", Variant("ZelSetupNamed"));
    Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title + "-dialog")));
    {
        PrintDialogAnswer answer(true, ChoosePrinterPagesCopies("ZelSetupChosen", 2, 3, 2));
        Call(ctrl, "printset");
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.printer, "ZelSetupNamed");
    }
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::string chosen = cups.WaitForPdf(title + "-dialog", std::chrono::seconds(60));
    ASSERT_FALSE(chosen.empty()) << cups.LastError();
    // Pages 2 and 3, twice over, on the printer the dialog chose.
    ASSERT_EQ(PdfPageCount(chosen), 4);
    for (int sheet = 1; sheet <= 4; ++sheet)
        WriteTextFile("/tmp/print-sheet-" + std::to_string(sheet) + ".txt", PdfPageText(chosen, sheet));
    EXPECT_EQ(CompletedJobs(cups, "ZelSetupChosen"), 1);
    EXPECT_EQ(CompletedJobs(cups, "ZelSetupNamed"), 0);
    EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("Print.CurrentPrinterName")}).Text(),
              CString("ZelSetupChosen"));

    // Print without the dialog: the same set-up.
    Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title + "-again")));
    Call(ctrl, "print");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::string again = cups.WaitForPdf(title + "-again", std::chrono::seconds(60));
    ASSERT_FALSE(again.empty()) << cups.LastError();
    EXPECT_EQ(PdfPageCount(again), 4);
    EXPECT_EQ(PdfPageText(again, 1), PdfPageText(chosen, 1));
    EXPECT_EQ(CompletedJobs(cups, "ZelSetupChosen"), 2);
    EXPECT_EQ(CompletedJobs(cups, "ZelSetupNamed"), 0);

    // The toolbar's Print-Set opens the dialog with the kept set-up; a
    // cancel prints nothing and says so.
    {
        PrintDialogAnswer answer(false);
        ctrl->OnCommand(32770);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.printer, "ZelSetupChosen");
        EXPECT_EQ(answer.copies, "2");
    }
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), -999);
    EXPECT_EQ(CompletedJobs(cups, "ZelSetupChosen") + CompletedJobs(cups, "ZelSetupNamed"), 2);
}

// Every print that asks first shows the dialog: a cancel prints nothing
// and leaves -999, OK prints the report's pages on the chosen printer.
TEST_F(ControlWindowTest, EachPrintThatAsksShowsTheDialogAndPrintsOnOk) {
    ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelAskQueue")) << cups.LastError();
    Create("TYPE0");
    RetrieveOrders();
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    Put(ctrl, "printname", Variant("ZelAskQueue"));
    const std::string url = server.Url("/pages");
    const auto streamed = [&] {
        ASSERT_TRUE(server.Script("/pages", PageStream(Pages(1, 3))));
        Call(ctrl, "printHtmlZrf",
             {Variant(static_cast<int16_t>(1)), Variant::Bool(true), Variant(3), Variant(1),
              Variant(CString::FromUtf8(url))});
    };
    struct Case {
        const char* name;
        std::function<void()> print;
        // The pages "All" prints, and a text of the first of them.
        int pages;
        std::string firstText;
    } cases[] = {
        {"printset", [&] { Call(ctrl, "printset"); }, 7, "L001"},
        {"Print-Set command", [&] { ctrl->OnCommand(32770); }, 7, "L001"},
        {"printsetReport",
         [&] {
             Call(ctrl, "printsetReport", {Variant("orders.xml"), Variant(""), Variant(1)});
         },
         7, "L001"},
        {"printHtmlZrf type 1", streamed, 3, PageName(1)},
    };
    const std::string title = "zelask-" + std::to_string(::getpid());
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PrintDialogAnswer answer(false);
            c.print();
            EXPECT_EQ(answer.shown, 1);
        }
        EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), -999);
        EXPECT_EQ(CompletedJobs(cups, "ZelAskQueue"), jobs);

        const std::string job = title + "-" + std::to_string(++jobs);
        Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(job)));
        {
            PrintDialogAnswer answer(true);
            c.print();
            EXPECT_EQ(answer.shown, 1);
        }
        EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
        const std::string pdf = cups.WaitForPdf(job, std::chrono::seconds(60));
        ASSERT_FALSE(pdf.empty()) << cups.LastError();
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        EXPECT_NE(PdfPageText(pdf, 1).find(c.firstText), std::string::npos) << PdfPageText(pdf, 1);
    }
}

// A queue without a driver (a raw queue) names no papers and no settings of
// its own: it hands the job's bytes (our PDF) to its printer unchanged. It
// still gets the job, on the report's paper, and the printer gets exactly
// the pages asked for. Nothing there makes copies, so the job holds them:
// the range repeated when collated, each page repeated when not.
TEST_F(ControlWindowTest, ARawQueuePrintsTheReportOnItsOwnPaper) {
    RawPrinterPort port;
    ASSERT_TRUE(port.Start()) << port.LastError();
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ASSERT_TRUE(cups.AddQueue("ZelRawQueue", "raw", port.DeviceUri())) << cups.LastError();
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    Create("TYPE0");
    RetrieveOrders();
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    Put(ctrl, "printname", Variant("ZelRawQueue"));
    Call(ctrl, "SetVariable", {Variant("Print.FromIndex"), Variant("2")});
    Call(ctrl, "SetVariable", {Variant("Print.ToIndex"), Variant("3")});
    // The first text of pages 2 and 3.
    const std::map<int, std::string> texts = {{2, "L004"}, {3, "L017"}};
    struct Case {
        const char* name;
        int copies;
        const char* collate;
        std::vector<int> pages;
    } cases[] = {
        {"one copy", 1, "true", {2, 3}},
        {"two copies collated", 2, "true", {2, 3, 2, 3}},
        {"two copies not collated", 2, "false", {2, 2, 3, 3}},
    };
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(ctrl, "printcopies", Variant(c.copies));
        Call(ctrl, "SetVariable", {Variant("Print.isCollate"), Variant(c.collate)});
        Call(ctrl, "directPrint");
        EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front().ToUtf8();
        const std::vector<std::string> sent = port.WaitForJob(std::chrono::seconds(60), [&] {
            return cups.Run({"lpstat", "-o"}).output.empty();
        });
        ASSERT_EQ(sent.size(), 1u) << port.LastError();
        const std::string pdf = root + "/raw.pdf";
        WriteTextFile(pdf, sent[0]);
        ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));
        EXPECT_NE(RunCommand("pdfinfo " + ShellQuote(pdf)).find("595 x 842"), std::string::npos);
        for (size_t i = 0; i < c.pages.size(); ++i) {
            const std::string text = PdfPageText(pdf, static_cast<int>(i) + 1);
            EXPECT_NE(text.find(texts.at(c.pages[i])), std::string::npos)
                << "sheet " << i + 1 << ": " << text;
        }
        EXPECT_EQ(CompletedJobs(cups, "ZelRawQueue"), ++jobs);
    }
}

// A queue with a driver makes the copies itself: the job holds the pages
// once and asks the print service for the copies.
TEST_F(ControlWindowTest, ADriverQueueMakesTheCopiesItself) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ASSERT_TRUE(cups.AddQueue("ZelCopiesQueue", "drv:///sample.drv/laserjet.ppd")) << cups.LastError();
    Create("TYPE0");
    RetrieveOrders();
    Put(ctrl, "printname", Variant("ZelCopiesQueue"));
    Put(ctrl, "printcopies", Variant(3));
    Call(ctrl, "SetVariable", {Variant("Print.FromIndex"), Variant("2")});
    Call(ctrl, "SetVariable", {Variant("Print.ToIndex"), Variant("3")});
    Call(ctrl, "directPrint");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    // The copies the job asked the server for, as the server kept them.
    const std::string request = root + "/copies.test";
    WriteTextFile(request, "{\n  OPERATION Get-Jobs\n  GROUP operation-attributes-tag\n"
                           "  ATTR charset attributes-charset utf-8\n"
                           "  ATTR naturalLanguage attributes-natural-language en\n"
                           "  ATTR uri printer-uri $uri\n  ATTR keyword which-jobs all\n"
                           "  ATTR keyword requested-attributes copies\n"
                           "  STATUS successful-ok\n  DISPLAY copies\n}\n");
    const auto jobs = cups.Run({"ipptool", "-c", cups.PrinterUri("ZelCopiesQueue"), request});
    ASSERT_EQ(jobs.status, 0) << jobs.output << jobs.errors;
    // One job, asking for three copies.
    EXPECT_EQ(jobs.output, "copies\n3\n");
}

// The status of each outcome: 0 after the pages were printed, 1 after a run
// that could not print what it was asked, -999 when no printer is there.
// The queue's driver sets its printer up for Letter: the report's A4 pages
// are still printed.
TEST_F(ControlWindowTest, ThePrintStatusTellsEachOutcome) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ASSERT_TRUE(cups.AddQueue("ZelStatusQueue", "drv:///sample.drv/laserjet.ppd")) << cups.LastError();
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    Create("TYPE0");
    RetrieveOrders();
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    Put(ctrl, "printname", Variant("ZelStatusQueue"));
    struct Case {
        const char* name;
        const char* from;
        const char* perSheet;
        const char* printer;
        int status;
    } cases[] = {
        {"printed", "2", "1", "ZelStatusQueue", 0},
        {"pages past the end", "9", "1", "ZelStatusQueue", 1},
        {"printed again", "1", "1", "ZelStatusQueue", 0},
        {"three pages per sheet", "1", "3", "ZelStatusQueue", 1},
        {"no such printer", "1", "1", "NoSuchQueue", -999},
    };
    Call(ctrl, "SetVariable", {Variant("printMsg"), Variant("0")});
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        Put(ctrl, "printname", Variant(c.printer));
        Call(ctrl, "SetVariable", {Variant("Print.FromIndex"), Variant(c.from)});
        Call(ctrl, "SetVariable", {Variant("Print.ToIndex"), Variant(c.from)});
        Call(ctrl, "SetVariable", {Variant("PrintPagesPerSheet"), Variant(c.perSheet)});
        Call(ctrl, "directPrint");
        EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), c.status);
        // A failure says why; the other outcomes say nothing.
        EXPECT_EQ(messages.Texts().empty(), c.status != 1);
        // Only the printed runs made a job.
        jobs += c.status == 0 ? 1 : 0;
        const std::string listed = cups.Run({"lpstat", "-W", "all", "-o", "ZelStatusQueue"}).output;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), jobs);
    }
}

// With "isPreviewThread" on, a spooled report is recorded by a worker after
// the retrieve has returned: the page list grows as pages arrive, page 1
// shows once it is there, and the stop button ends the recording early.
TEST_F(ControlWindowTest, AThreadedSpoolShowsItsPagesAsTheyAreRecorded) {
    Create("TYPE0");
    Call(ctrl, "SetVariable", {Variant("isPreviewThread"), Variant("true")});
    Put(ctrl, "IsZRF", Variant::Bool(true));
    RetrieveOrders("orders.jrf");
    ASSERT_TRUE(ctrl->GetDisplay().ZrfPreview());
    ctrl->GetJobs().WaitFor(CZelViewerXCtrl::SlotSpool);
    platform::PumpPendingMessages();
    EXPECT_FALSE(ctrl->GetJobs().IsBusy(CZelViewerXCtrl::SlotSpool));
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    EXPECT_EQ(Bar()->GetPageCount(), 7);
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSpool(), nullptr);
    EXPECT_EQ(view->GetSpool()->GetPageCount(), 7);
    EXPECT_EQ(view->GetPageCount(), 7);
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();
    const QImage image = Grab();
    image.save("/tmp/control-window-threaded-spool.png");
    EXPECT_GT(InkAtPageTop(image), 50);
    Call(ctrl, "setPage", {Variant(7)});
    EXPECT_EQ(view->GetCurrentPage(), 7);
    EXPECT_TRUE(view->GetLastError().IsEmpty()) << view->GetLastError().ToUtf8();

    // A recording stopped (the status popup's button) lays no further page
    // out; what it has recorded stands as the spool.
    CString error;
    ASSERT_TRUE(view->BeginSpool(CString("orders.jrf"), error)) << error.ToUtf8();
    view->StopSpooling();
    EXPECT_EQ(view->RecordSpool({}, error), 0);
    view->EndSpool(0);
    EXPECT_EQ(view->GetSpool()->GetPageCount(), 0);
}

// Only a ".jrf" report is spooled in ZRF mode; any other report name has no
// page document behind it, with "isPreviewThread" on as well: it runs as a
// report, and the host hears of the first page shown.
TEST_F(ControlWindowTest, AReportNotNamedJrfInZrfModeShowsItsPagesAsAReport) {
    EventRecorder events;
    Create("TYPE0", true, [&] { ASSERT_TRUE(events.Connect(ctrl)); });
    Call(ctrl, "SetVariable", {Variant("isPreviewThread"), Variant("true")});
    Put(ctrl, "IsZRF", Variant::Bool(true));
    RetrieveOrders("orders.xml");
    EXPECT_FALSE(ctrl->GetDisplay().ZrfPreview());
    const auto pageMoves = [&] {
        return std::count(events.events.begin(), events.events.end(), EVENTID_OnPageMove);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageMoves() > 0; }, 10000)) << "no page was shown";
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPageCount(), 7);
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_GT(InkAtPageTop(Grab()), 50);
    // Turning the page draws the report's page, not a missing document's.
    const auto moves = pageMoves();
    Call(ctrl, "setPage", {Variant(3)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageMoves() > moves; }, 10000));
    EXPECT_EQ(view->GetCurrentPage(), 3);
    EXPECT_GT(InkAtPageTop(Grab()), 50);
    events.Disconnect();
}

// A report retrieved as a page document is recorded into the preview's
// spool: the view shows its pages drawn back from the spool file, and a
// print takes them from there too.
TEST_F(ControlWindowTest, ASpooledReportShowsAndPrintsItsPagesFromTheSpool) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelSpoolQueue")) << cups.LastError();
    Create("TYPE0");
    Put(ctrl, "IsZRF", Variant::Bool(true));
    RetrieveOrders("orders.jrf");
    ASSERT_TRUE(ctrl->GetDisplay().ZrfPreview());
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSpool(), nullptr);
    EXPECT_EQ(view->GetSpool()->GetPageCount(), 7);
    EXPECT_EQ(ctrl->GetPrintOwner().GetPrintSource(), PrintSource::Spool);
    const QImage image = Grab();
    EXPECT_GT(InkAtPageTop(image), 50);

    const std::string title = "zelspool-" + std::to_string(::getpid());
    Put(ctrl, "printname", Variant("ZelSpoolQueue"));
    Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title)));
    Call(ctrl, "SetVariable", {Variant("Print.FromIndex"), Variant("2")});
    Call(ctrl, "SetVariable", {Variant("Print.ToIndex"), Variant("4")});
    Call(ctrl, "directPrint");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::string pdf = cups.WaitForPdf(title, std::chrono::seconds(60));
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf) + " | grep '^Pages:' | tr -s ' '"), "Pages: 3\n");
    EXPECT_NE(RunCommand("pdftotext -f 1 -l 1 " + ShellQuote(pdf) + " -"), "");

    // An HTML export writes the spooled pages as they are.
    const std::string html = root + "/spooled.html";
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(html)));
    Call(ctrl, "ExportFile", {Variant("Html")});
    const std::string written = ReadTextFile(html);
    EXPECT_NE(written.find("</html>"), std::string::npos);
    // Seven pages, with every order and line of the report.
    EXPECT_EQ(RunCommand("grep -o 'page-break-before' " + ShellQuote(html) + " | wc -l"), "6\n");
    for (const char* text : {"O1", "O4", "O6", "Alder", "김철수", "박영희", "L001", "L024"})
        EXPECT_NE(written.find(text), std::string::npos) << text;

    // A PDF export draws the spooled pages too; the report is not laid out
    // again for it.
    const std::string spooledPdf = root + "/spooled.pdf";
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(spooledPdf)));
    Call(ctrl, "ExportFile", {Variant("PDF")});
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(spooledPdf) + " | grep '^Pages:' | tr -s ' '"),
              "Pages: 7\n");
    const std::string pdfText = RunCommand("pdftotext " + ShellQuote(spooledPdf) + " -");
    for (const char* text : {"O1", "O6", "김철수", "L001", "L024"})
        EXPECT_NE(pdfText.find(text), std::string::npos) << text;
    // The text export is made from the report's layout, which the spooled
    // preview still has.
    const std::string spooledText = root + "/spooled.txt";
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(spooledText)));
    Call(ctrl, "ExportFile", {Variant("Text")});
    const std::string textWritten = RunCommand("iconv -f UTF-16 -t UTF-8 " + ShellQuote(spooledText));
    for (const char* text : {"O1", "O6", "L001", "L024"})
        EXPECT_NE(textWritten.find(text), std::string::npos) << text;
}

TEST_F(ControlWindowTest, AStreamedReportPrintsEveryPageOnTheNamedQueue) {
    ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    // Twelve pages, page 1 last, in small pieces: the print runs while they come.
    std::vector<int> order = Pages(2, 12);
    order.push_back(1);
    ASSERT_TRUE(server.Script("/pages", PageStream(order, ", \"chunk_size\": 500, \"chunk_delay_ms\": 5")));
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelStreamQueue")) << cups.LastError();
    Create("TYPE0");
    const std::string title = "zelstream-" + std::to_string(::getpid());
    Put(ctrl, "printname", Variant("ZelStreamQueue"));
    Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title)));
    const auto print = [&](const std::string& path) {
        Call(ctrl, "printHtmlZrf",
             {Variant(static_cast<int16_t>(0)), Variant::Bool(true), Variant(12), Variant(1),
              Variant(CString::FromUtf8(server.Url(path)))});
    };
    print("/pages");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::string pdf = cups.WaitForPdf(title, std::chrono::seconds(60));
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf) + " | grep '^Pages:' | tr -s ' '"), "Pages: 12\n");
    for (int page = 1; page <= 12; ++page) {
        const std::string text = RunCommand("pdftotext -f " + std::to_string(page) + " -l " +
                                            std::to_string(page) + " " + ShellQuote(pdf) + " -");
        EXPECT_NE(text.find(PageName(page)), std::string::npos) << page << ": " << text;
    }

    // A page that does not come stops the print with a failure.
    ASSERT_TRUE(server.Script("/short", PageStream(Pages(1, 5))));
    print("/short");
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 1);
}

TEST_F(ControlWindowTest, TheSeparateViewerShowsTheRunAndLetsGoWhenClosed) {
    Create("TYPE2");
    CPreviewFrame* frame = ctrl->GetDisplay().PreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->window(), frame);
    ASSERT_NE(ctrl->GetDisplay().ToolBar().get(), nullptr);

    Put(ctrl, "scale", Variant("120"));
    RetrieveOrders();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "ZelReport : orders.xml");
    // The window is as big as the report's A4 page at the zoom of 120 asks,
    // with room for the scroll bar (or the side panes when the page is
    // shorter than the screen), within the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int extra = 842 > screen.height() - 20 ? 50 : 290;
    EXPECT_EQ(frame->width(), std::min(screen.width(), static_cast<int>(1.2 * 595) + extra));
    EXPECT_EQ(frame->height(), std::min(screen.height() - 30, static_cast<int>(1.2 * 842) + 120));
    EXPECT_EQ(View()->GetCurrentPage(), 1);
    EXPECT_EQ(ctrl->GetDisplay().ToolBar().get()->GetPageCount(), 7);
    frame->grab().save("/tmp/control-frame.png");

    // Closing the window leaves the control without a view or toolbar, and
    // the page methods find nothing to move.
    frame->close();
    EXPECT_EQ(ctrl->GetDisplay().PreviewFrame(), nullptr);
    EXPECT_EQ(ctrl->GetDisplay().Preview().get(), nullptr);
    EXPECT_EQ(ctrl->GetDisplay().ToolBar().get(), nullptr);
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
    CPreviewFrame* frame = ctrl->GetDisplay().PreviewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->window(), frame);
    EXPECT_EQ(View()->GetCurrentPage(), 2);
    EXPECT_EQ(ctrl->GetDisplay().ToolBar().get()->GetPageCount(), 7);
    // The control's own window lost its viewer and still lays out.
    ctrl->GetControlWindow()->resize(800, 600);

    ctrl->OnCommand(32780);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(ctrl->GetDisplay().Preview().get(), nullptr);
    EXPECT_EQ(ctrl->GetDisplay().ToolBar().get(), nullptr);
    ctrl->OnCommand(32773); // no viewer: nothing happens
}

TEST_F(ControlWindowTest, ZoomMethodsStepTheListAndLayThePageOutAgain) {
    Create("TYPE0");
    RetrieveOrders();
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    const int widthAt100 = view->GetGeometry().pageWidth;
    ASSERT_GT(widthAt100, 0);

    Call(ctrl, "setPageScale", {Variant(160)});
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 160);
    EXPECT_EQ(Bar()->GetZoom(), 160);
    EXPECT_DOUBLE_EQ(view->GetScale(), 1.6);
    // The page on show is drawn again at the new size, not only stored.
    EXPECT_NEAR(view->GetGeometry().pageWidth, widthAt100 * 1.6, 2);

    // From the largest step on: page width, whole page, then no change.
    Call(ctrl, "setPageScale", {Variant(300)});
    const struct {
        int scale;
        int selected;
    } steps[] = {{kZoomPageWidth, kZoomPageWidth}, {kZoomWholePage, kZoomWholePage}, {300, kZoomWholePage}};
    for (const auto& step : steps) {
        Call(ctrl, "zoomIn");
        EXPECT_EQ(Call(ctrl, "getPageScale").I4(), step.scale);
        EXPECT_EQ(Bar()->GetZoom(), step.selected);
    }
    EXPECT_EQ(view->GetFitMode(), CPreview::FitWholePage);
    EXPECT_FALSE(Bar()->IsCommandEnabled(32776));

    Call(ctrl, "setPageScale", {Variant(kZoomPageWidth)});
    EXPECT_EQ(view->GetFitMode(), CPreview::FitPageWidth);
    // The sheet fills the view's width but for the gaps.
    EXPECT_GT(view->GetGeometry().pageWidth, view->viewport()->width() - 40);

    Call(ctrl, "setPageScale", {Variant(60)});
    Call(ctrl, "zoomOut");
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 60);
    EXPECT_EQ(Bar()->GetZoom(), 60);
    EXPECT_FALSE(Bar()->IsCommandEnabled(32775));
    // One step of the list ("scaleUnit") up.
    const int second = Bar()->GetZoomValue(1);
    Call(ctrl, "zoomIn");
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), second);
    EXPECT_DOUBLE_EQ(view->GetScale(), second / 100.0);

    // changeScale selects the entry and the toolbar applies it.
    Call(ctrl, "changeScale", {Variant(200)});
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 200);
    EXPECT_EQ(Bar()->GetZoom(), 200);
    EXPECT_DOUBLE_EQ(view->GetScale(), 2.0);
}

// "scaleUnit" 10 or 20 rebuilds the zoom list at once and keeps the zoom
// on show; any other step is kept for the next time the list is built.
TEST_F(ControlWindowTest, TheZoomStepRebuildsTheListAndKeepsTheZoom) {
    Create("TYPE0");
    Call(ctrl, "setPageScale", {Variant(120)});
    const struct {
        const char* step;
        int entries;
        int second;
    } cases[] = {{"10", 27, 70}, {"15", 27, 70}, {"20", 15, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Call(ctrl, "SetVariable", {Variant("scaleUnit"), Variant(c.step)});
        EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("scaleUnit")}).Text(), CString(c.step));
        EXPECT_EQ(Bar()->ZoomList().count(), c.entries);
        EXPECT_EQ(Bar()->GetZoomValue(1), c.second);
        EXPECT_EQ(Bar()->GetZoom(), 120);
    }
}

TEST_F(ControlWindowTest, AStartingScaleReachesTheListAndTheFirstRun) {
    ctrl = new CZelViewerXCtrl(GetControlLibraryServices());
    Put(ctrl, "execType", Variant("TYPE0"));
    Put(ctrl, "scale", Variant("wholepage"));
    ASSERT_TRUE(ctrl->OnCreate());
    ctrl->GetControlWindow()->resize(1000, 760);
    ctrl->GetControlWindow()->show();
    EXPECT_EQ(Bar()->GetZoom(), kZoomWholePage);
    RetrieveOrders();
    // The whole sheet fits the view.
    EXPECT_LE(View()->GetGeometry().pageHeight, View()->viewport()->height());
    EXPECT_GT(View()->GetGeometry().pageHeight, View()->viewport()->height() - 40);
}

TEST_F(ControlWindowTest, ZoomAndPagesBeforeTheWindowShowTheMessage) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    ctrl = new CZelViewerXCtrl(GetControlLibraryServices());
    Put(ctrl, "scale", Variant("120"));
    Call(ctrl, "zoomIn");
    EXPECT_EQ(Call(ctrl, "firstPage").I4(), 0);
    EXPECT_EQ(Call(ctrl, "getPageScale").I4(), 120);
    ASSERT_EQ(sink.Texts().size(), 2u);
    EXPECT_EQ(sink.Texts()[0], CString("ZelViewer의 생성이 완료되지 않았습니다."));
}

TEST_F(ControlWindowTest, ToolbarGroupsHideByIdInAnyCase) {
    Create("TYPE0");
    Call(ctrl, "SetVisibleTbButton", {Variant("zoom_pagewidth"), Variant::Bool(false)});
    EXPECT_FALSE(Bar()->IsCommandVisible(32837));
    EXPECT_TRUE(Bar()->IsCommandVisible(32838));
    Call(ctrl, "SetVisibleTbButton", {Variant("nosuchgroup"), Variant::Bool(false)});
    for (UINT command : {32768u, 32769u, 32770u, 32771u, 32775u, 32838u})
        EXPECT_TRUE(Bar()->IsCommandVisible(command)) << command;
    Call(ctrl, "SetVisibleTbButton", {Variant("ZOOM_PAGEWIDTH"), Variant::Bool(true)});
    EXPECT_TRUE(Bar()->IsCommandVisible(32837));
}

class MergedDocument : public IZelDocument {
public:
    int GetPageCount() const override { return 3; }
    void ResetFind() override {}
    int FindFromPage(const FindRequest&, int) override { return -1; }
    bool HasMixedPageSetup() const override { return mixed; }
    int GetDocumentCount() const override { return documents; }
    bool mixed = true;
    int documents = 2;
};

TEST_F(ControlWindowTest, ASearchableRetrieveTurnsTheExportButtonsOffAndOnAgain) {
    Create("TYPE0");
    CPreviewToolBar* bar = Bar();
    const UINT all[] = {32768, 32769, 32770, 32779, 32841, 32839, 32842, 32844, 32845};
    ctrl->DisableToolbarButtons();
    for (UINT command : all)
        EXPECT_FALSE(bar->IsCommandEnabled(command)) << command;
    // Without a document only Refresh comes back.
    ctrl->EnableToolbarAfterRetrieve();
    for (UINT command : all)
        EXPECT_EQ(bar->IsCommandEnabled(command), command == 32779) << command;
    EXPECT_FALSE(bar->IsCommandVisible(32846));

    // Two merged reports of different paper: PDF is the only export-and-open left.
    ctrl->DisableToolbarButtons();
    ctrl->SetSearchDocument(std::make_unique<MergedDocument>());
    ctrl->EnableToolbarAfterRetrieve();
    for (UINT command : all) {
        const bool on = command != 32839 && command != 32842 && command != 32844 && command != 32845;
        EXPECT_EQ(bar->IsCommandEnabled(command), on) << command;
    }
    EXPECT_TRUE(bar->IsCommandVisible(32846));
}

TEST_F(ControlWindowTest, TheStatusBarSitsAtTheLowerRightInsideTheScrollSteps) {
    Create("TYPE0");
    ctrl->PlaceStatusBar();
    auto* bar = dynamic_cast<CStatusWindowBase*>(ctrl->GetDisplay().StatusBar().get());
    auto* popup = dynamic_cast<CStatusWindowBase*>(ctrl->GetDisplay().StatusPopup().get());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    QApplication::processEvents();
    const QWidget* window = ctrl->GetControlWindow();
    const QPoint corner = window->mapToGlobal(QPoint(window->width(), window->height()));
    const int lx = View()->horizontalScrollBar()->singleStep();
    const int ly = View()->verticalScrollBar()->singleStep();
    const QSize size = bar->GetWindowSize();
    EXPECT_EQ(bar->pos(), corner - QPoint(lx + size.width() + 10, ly + size.height() + 5));
    ctrl->PlaceStatusPopup();
    QApplication::processEvents();
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->pos(),
              corner - QPoint(lx + popup->GetWindowSize().width(), ly + popup->GetWindowSize().height()));
}

TEST_F(ControlWindowTest, TheClipboardPictureIsSavedInTheFormatOfItsExtension) {
    Create("TYPE0");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 20, 30));
    for (int x = 0; x < 40; ++x)
        picture.setPixel(x, 10, qRgb(10, 40, 220));
    QGuiApplication::clipboard()->setImage(picture);

    const std::string png = root + "/clip.PNG";
    ASSERT_TRUE(Call(ctrl, "SaveClipBoardImage", {Variant(CString::FromUtf8(png))}).Bool());
    const std::string bytes = ReadTextFile(png);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    QImage back(QString::fromStdString(png));
    ASSERT_EQ(back.size(), QSize(40, 30));
    EXPECT_EQ(back.pixel(5, 5), qRgb(200, 20, 30));
    EXPECT_EQ(back.pixel(5, 10), qRgb(10, 40, 220));

    const std::string bmp = root + "/clip.bmp";
    ASSERT_TRUE(Call(ctrl, "SaveClipBoardImage", {Variant(CString::FromUtf8(bmp))}).Bool());
    EXPECT_EQ(ReadTextFile(bmp).substr(0, 2), "BM");

    struct Refused {
        std::string name;
        const char* why;
    };
    for (const Refused& r :
         {Refused{root + "/clip.txt", "no picture format"}, Refused{root + "/clip", "no extension"},
          Refused{"/tmp/zel-outside-clip.png", "outside the allowed folders"}}) {
        EXPECT_FALSE(Call(ctrl, "SaveClipBoardImage", {Variant(CString::FromUtf8(r.name))}).Bool()) << r.why;
        EXPECT_FALSE(fs::exists(r.name)) << r.why;
    }

    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Call(ctrl, "SaveClipBoardImage", {Variant(CString::FromUtf8(root + "/empty.bmp"))}).Bool());
    EXPECT_FALSE(fs::exists(root + "/empty.bmp"));
}

TEST_F(ControlWindowTest, TheAboutBoxIsAModalDialogOverTheControl) {
    Create("TYPE0");
    QString title;
    QStringList texts;
    bool openWhileShown = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        openWhileShown = ctrl->GetDisplay().AboutBoxOpen();
        title = dialog->windowTitle();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.append(label->text());
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            button->click();
    });
    Call(ctrl, "AboutBox");
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(ctrl->GetDisplay().AboutBoxOpen());
    EXPECT_EQ(title, QStringLiteral("About ZelViewerX Control"));
    EXPECT_TRUE(texts.contains(QStringLiteral("ZelViewerX4.0 Control")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Version 4, 0, 2312, 801")));
}

TEST_F(ControlWindowTest, ThePropertyPagesShowAndWriteTheControlsProperties) {
    Create("TYPE0");
    Put(ctrl, "fileURL", Variant("http://reports/"));
    Put(ctrl, "progress", Variant::Bool(true));
    Put(ctrl, "scale", Variant("pagewidth"));
    Put(ctrl, "coldim", Variant("TAB"));
    {
        ControlPropertySheet sheet(ctrl, ctrl->GetControlWindow());
        EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("일반"));
        EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("기타"));
        auto* general = sheet.GeneralPage();
        auto* advanced = sheet.AdvancedPage();
        EXPECT_EQ(qobject_cast<QLineEdit*>(general->FindField(201))->text(),
                  QStringLiteral("http://reports/"));
        EXPECT_EQ(qobject_cast<QComboBox*>(general->FindField(208))->currentText(), QStringLiteral("True"));
        EXPECT_EQ(qobject_cast<QComboBox*>(general->FindField(206))->currentText(), QStringLiteral("True"));
        EXPECT_EQ(qobject_cast<QComboBox*>(general->FindField(207))->currentText(), QStringLiteral("False"));
        // Page width is no entry of the list: nothing is selected.
        EXPECT_EQ(qobject_cast<QComboBox*>(general->FindField(205))->currentIndex(), -1);
        EXPECT_EQ(qobject_cast<QComboBox*>(advanced->FindField(217))->currentText(), QStringLiteral("TAB"));
        // An empty resource kind shows as the general one.
        EXPECT_EQ(qobject_cast<QComboBox*>(advanced->FindField(206))->currentText(),
                  QStringLiteral("general"));

        qobject_cast<QLineEdit*>(general->FindField(209))->setText(QStringLiteral("orders.jrf"));
        qobject_cast<QComboBox*>(general->FindField(207))->setCurrentIndex(1);
        qobject_cast<QComboBox*>(general->FindField(205))->setEditText(QStringLiteral("1"));
        qobject_cast<QComboBox*>(advanced->FindField(221))->setCurrentIndex(1);
        sheet.show();
        sheet.grab().save("/tmp/control-property-pages.png");
        sheet.Apply();
        // The refresh after the exchange: "1" selects the first entry beginning with it.
        EXPECT_EQ(qobject_cast<QComboBox*>(general->FindField(205))->currentText(), QStringLiteral("100"));
    }
    EXPECT_EQ(Get(ctrl, "jrfFileName").Text(), CString("orders.jrf"));
    EXPECT_TRUE(Get(ctrl, "margin").Bool());
    EXPECT_TRUE(Get(ctrl, "IsZRF").Bool());
    EXPECT_EQ(Get(ctrl, "scale").Text(), CString("1"));
    EXPECT_EQ(Get(ctrl, "resource").Text(), CString("general"));
    EXPECT_EQ(Get(ctrl, "fileURL").Text(), CString("http://reports/"));
}

class ControlDisplayTypeTest : public ControlWindowTest {
protected:
    void TearDown() override {
        events.Disconnect();
        if (ctrl)
            HandOver(nullptr);
        ControlWindowTest::TearDown();
    }
    void HandOver(IHostScript* script) {
        void* p = nullptr;
        ASSERT_EQ(ctrl->QueryInterface(IID_IHostScriptSite, &p), S_OK);
        auto* site = static_cast<IHostScriptSite*>(p);
        EXPECT_EQ(site->SetHostScript(script), S_OK);
        site->Release();
    }
    // A control of the type made for the orders report (`name`), with the
    // page's script, the events recorded, and `before` run last.
    void CreateFor(const char* type, const std::string& name = "orders.xml",
                   const std::function<void()>& before = {}) {
        Create(type, true, [&] {
            HandOver(&script);
            ASSERT_TRUE(events.Connect(ctrl));
            PrepareOrders();
            Put(ctrl, "jrfFileName", Variant(CString::FromUtf8(name)));
            if (before)
                before();
        });
    }
    void Destroy() {
        events.Disconnect();
        HandOver(nullptr);
        ctrl->OnDestroy();
        ctrl->Release();
        ctrl = nullptr;
        script.calls.clear();
        events.events.clear();
    }
    int Count(DISPID event) const {
        return static_cast<int>(std::count(events.events.begin(), events.events.end(), event));
    }
    int FinishLoads() const {
        const std::vector<CString> names = script.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), CString("finishLoad")));
    }

    RecordingHostScript script;
    EventRecorder events;
};

TEST_F(ControlDisplayTypeTest, EveryTypeButTheEmbeddedViewerRunsTheReportWhenItsWindowIsMade) {
    struct Case {
        const char* type;
        bool runs;
    } cases[] = {{"TYPE0", false}, {"TYPE1", true}, {"TYPE2", true}, {"TYPE4", true}, {"type0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CreateFor(c.type);
        EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), c.runs ? 7 : 0);
        if (View() && c.runs) {
            EXPECT_EQ(View()->GetCurrentPage(), 1);
        }
        // The page hears that the control is ready, unless it embeds the
        // viewer and runs the report itself.
        EXPECT_EQ(FinishLoads(), c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(script.calls.back().name, CString("finishLoad"));
        }
        EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[8], CString("Zoom Out"));
        if (std::string(c.type) == "TYPE2") {
            EXPECT_TRUE(ctrl->GetDisplay().PreviewFrame()->isVisible());
        }
        Destroy();
    }
}

TEST_F(ControlDisplayTypeTest, TheSeparateViewerOfAFailedRunIsShownWithADataTip) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    CreateFor("TYPE2", "missing.xml");
    EXPECT_FALSE(fs::exists(root + "/missing.xml"));
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 0);
    EXPECT_FALSE(messages.Texts().empty());
    ASSERT_NE(ctrl->GetDisplay().PreviewFrame(), nullptr);
    EXPECT_TRUE(ctrl->GetDisplay().PreviewFrame()->isVisible());
    ASSERT_NE(View(), nullptr);
    EXPECT_NE(View()->GetDataTip(), nullptr);
    EXPECT_EQ(FinishLoads(), 1);
    EXPECT_EQ(script.calls.back().name, CString("finishLoad"));
}

TEST_F(ControlDisplayTypeTest, TheDirectPrintTypePrintsTheReportAtOnceAndThenTellsThePage) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelTypeThree")) << cups.LastError();
    const std::string title = "zeltype3-" + std::to_string(::getpid());
    int printEndsAtFinishLoad = -1;
    script.onCall = [&](const CString& name) {
        if (name == CString("finishLoad"))
            printEndsAtFinishLoad = Count(EVENTID_PrintEnd);
    };
    CreateFor("TYPE3", "orders.xml", [&] {
        Put(ctrl, "printname", Variant("ZelTypeThree"));
        Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title)));
    });
    // The hidden, disabled view held the run; the print came before the
    // page heard of the control.
    ASSERT_NE(View(), nullptr);
    EXPECT_FALSE(View()->isVisible());
    EXPECT_EQ(ctrl->GetDisplay().ToolBar().get(), nullptr);
    EXPECT_EQ(printEndsAtFinishLoad, 1);
    EXPECT_EQ(FinishLoads(), 1);
    EXPECT_EQ(script.calls.back().name, CString("finishLoad"));
    const std::string pdf = cups.WaitForPdf(title, std::chrono::seconds(60));
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf) + " | grep '^Pages:' | tr -s ' '"), "Pages: 7\n");
}

TEST_F(ControlDisplayTypeTest, ThePrintDialogTypeAsksThroughThePrintDialogBeforeTellingThePage) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ASSERT_TRUE(cups.AddQueue("ZelTypeFive", "drv:///sample.drv/laserjet.ppd")) << cups.LastError();
    // The dialog is answered as a person would: it shows the report's
    // pages, and is cancelled.
    int dialogPages = -1;
    int finishLoadsAtDialog = -1;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CZelPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        finishLoadsAtDialog = FinishLoads();
        dialogPages = Call(ctrl, "getTotalPage").I4();
        dialog->findChild<QPushButton*>(QString::number(CZelPrintDialog::IDC_CANCEL))->click();
    });
    answer.start();
    CreateFor("TYPE5", "orders.xml", [&] { Put(ctrl, "printname", Variant("ZelTypeFive")); });
    answer.stop();
    EXPECT_EQ(dialogPages, 7);
    EXPECT_EQ(finishLoadsAtDialog, 0);
    EXPECT_EQ(FinishLoads(), 1);
    EXPECT_EQ(script.calls.back().name, CString("finishLoad"));
}

TEST_F(ControlDisplayTypeTest, TheReportListShowsEachMergedReportByItsTitle) {
    struct Case {
        const char* docTitle;
        std::string list;
        std::vector<std::string> items; // empty: no list
    } cases[] = {
        {"A\\,B", "orders.xml,orders.xml", {"A,B", "제목없음 2"}},
        {",X,,Z", "orders.xml,orders.xml,orders.xml", {"X", "제목없음 2", "Z"}},
        {"A", "orders.xml", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        CreateFor("TYPE4", c.list, [&] {
            Call(ctrl, "SetVariable", {Variant("DocTitle"), Variant(c.docTitle)});
            Call(ctrl, "SetVariable", {Variant("ShowDocList"), Variant("true")});
        });
        auto* tree = dynamic_cast<ReportTree*>(ctrl->GetDisplay().ReportTree());
        ASSERT_NE(tree, nullptr);
        std::vector<std::string> items;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            items.push_back(tree->topLevelItem(i)->text(0).toStdString());
        EXPECT_EQ(items, c.items);
        const bool listed = !c.items.empty();
        EXPECT_EQ(Bar()->IsCommandChecked(32846), listed);
        EXPECT_EQ(Bar()->IsCommandVisible(32846), listed);
        // The list takes the left of the window; the view moves over.
        EXPECT_EQ(View()->geometry().x(), listed ? 206 : 1);
        if (listed) {
            EXPECT_EQ(tree->geometry(), QRect(1, 46, 200, 760 - 46));
            EXPECT_EQ(tree->GetSelectedReport(), 0);
            // The last page belongs to the last report.
            Call(ctrl, "lastPage");
            EXPECT_EQ(tree->GetSelectedReport(), static_cast<int>(c.items.size()) - 1);
        }
        Destroy();
    }
}

TEST_F(ControlDisplayTypeTest, RefreshRunsAReportListAgainIntoANewMergedDocument) {
    CreateFor("TYPE0", "orders.xml,orders.xml");
    Call(ctrl, "Retrieve");
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 14);
    // Fewer orders now: the refreshed list has fewer pages.
    const std::string orders = ReadTextFile(root + "/orders.csv");
    WriteTextFile(root + "/orders.csv", orders.substr(0, orders.find('\n', orders.find('\n') + 1) + 1));
    ctrl->OnCommand(32779);
    const int pages = Call(ctrl, "getTotalPage").I4();
    EXPECT_GT(pages, 0);
    EXPECT_LT(pages, 14);
    EXPECT_EQ(pages % 2, 0);
    ASSERT_NE(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
    EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get()->GetPageCount(), pages);
    EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get()->GetDocumentCount(), 2);
    Call(ctrl, "setPage", {Variant(pages)});
    EXPECT_EQ(View()->GetCurrentPage(), pages);
    EXPECT_TRUE(View()->GetLastError().IsEmpty()) << View()->GetLastError().ToUtf8();
    EXPECT_GT(InkAtPageTop(Grab()), 50);
}

TEST_F(ControlDisplayTypeTest, CommandSettingsRunTheirCommandOnceFromTheWindowsTimer) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelTimerQueue")) << cups.LastError();
    const std::string title = "zeltimer-" + std::to_string(::getpid());
    CreateFor("TYPE4", "orders.xml,orders.xml", [&] {
        Put(ctrl, "printname", Variant("ZelTimerQueue"));
        Put(ctrl, "ReportTitle", Variant(CString::FromUtf8(title)));
    });
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 14);
    // Set twice before it fires: one print.
    Call(ctrl, "SetVariable", {Variant("PluginAPIDirectPrint"), Variant("")});
    Call(ctrl, "SetVariable", {Variant("PluginAPIDirectPrint"), Variant("")});
    EXPECT_EQ(Count(EVENTID_PrintEnd), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ctrl->IsCommandTimerPending(60002); }, 10000));
    EXPECT_EQ(Count(EVENTID_PrintEnd), 1);
    const std::string pdf = cups.WaitForPdf(title, std::chrono::seconds(60));
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf) + " | grep '^Pages:' | tr -s ' '"), "Pages: 14\n");

    // Refresh from its timer runs the report again on the new data.
    const std::string orders = ReadTextFile(root + "/orders.csv");
    WriteTextFile(root + "/orders.csv", orders.substr(0, orders.find('\n') + 1));
    Call(ctrl, "SetVariable", {Variant("PluginAPIRefresh"), Variant("")});
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 14);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ctrl->IsCommandTimerPending(60003); }, 10000));
    EXPECT_LT(Call(ctrl, "getTotalPage").I4(), 14);

    // A timer still pending when the window goes runs nothing.
    Call(ctrl, "SetVariable", {Variant("PluginAPIDirectPrint"), Variant("")});
    ctrl->OnDestroy();
    EXPECT_FALSE(ctrl->IsCommandTimerPending(60002));
    EXPECT_EQ(Count(EVENTID_PrintEnd), 1);
}

// Runs the event loop until the object has had a timer event of its own, or
// until the guard's time is up; whether it had one.
bool WaitForOwnTimerEvent(QObject* object, int guardMs) {
    struct Watch : QObject {
        QEventLoop loop;
        bool fired = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Timer && !fired) {
                fired = true;
                // The object handles its event first.
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
            }
            return false;
        }
    } watch;
    object->installEventFilter(&watch);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &watch.loop, &QEventLoop::quit);
    guard.start(guardMs);
    watch.loop.exec();
    object->removeEventFilter(&watch);
    return watch.fired;
}

TEST_F(ControlWindowTest, TheSeparateViewerShowsAChartValueInATipWhereThePointerRests) {
    WriteTextFile(root + "/sales.xml",
                  ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/control-tips/sales_chart.xml"));
    WriteTextFile(root + "/sales.csv",
                  "2026-01,Coffee,340\n2026-01,Tea,90\n2026-02,Coffee,410\n2026-02,Tea,120\n");
    Create("TYPE2", true, [&] {
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
        Put(ctrl, "jrfFileName", Variant("sales.xml"));
        // The separate viewer takes its size from the page at this zoom.
        Put(ctrl, "scale", Variant("100"));
        Put(ctrl, "datasource", Variant(CString::FromUtf8("SALES#\"LRfile:" + root + "/sales.csv\"")));
    });
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 1);
    ASSERT_NE(ctrl->GetDisplay().PreviewFrame(), nullptr);
    ASSERT_TRUE(ctrl->GetDisplay().PreviewFrame()->isVisible());
    CPreview* view = View();
    ASSERT_NE(view, nullptr);
    TFXDataTip* tip = view->GetDataTip();
    ASSERT_NE(tip, nullptr) << "the separate viewer's view has a data tip";
    ASSERT_EQ(view->GetCharts().size(), 1u);
    const CPreview::HitChart& hit = view->GetCharts()[0];
    auto* chart = dynamic_cast<CChart*>(dynamic_cast<const CChartBase&>(*hit.chart).GetChart());
    ASSERT_NE(chart, nullptr);

    // The middle of the first bar the chart's own hit test finds.
    const double scale = view->GetScale();
    std::optional<std::pair<int, int>> bar;
    QRect box;
    for (int y = hit.rect.top + 1; y < hit.rect.bottom; ++y)
        for (int x = hit.rect.left + 1; x < hit.rect.right; ++x) {
            const std::pair<int, int> found =
                chart->HitTest(POINT{x - hit.rect.left, y - hit.rect.top}, scale);
            if (found.first == -1 || (bar && found != *bar))
                continue;
            bar = found;
            box |= QRect(x, y, 1, 1);
        }
    ASSERT_TRUE(bar) << "no bar in the chart";
    const QPoint onBar = box.center();
    CString expected;
    chart->GetToolTipText(expected, POINT{onBar.x() - hit.rect.left, onBar.y() - hit.rect.top}, scale);
    ASSERT_FALSE(expected.IsEmpty());

    // The control's own window, empty for this type, stands where the
    // host page puts it; here it would lie over the viewer.
    ctrl->GetControlWindow()->hide();
    const QPoint scroll(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    const QPoint at = onBar + view->GetSheetOrigin() - scroll;
    QTest::mouseMove(view->viewport(), at);
    EXPECT_EQ(tip->GetText(), expected);
    EXPECT_FALSE(tip->IsShown()) << "only once the pointer has rested";
    ASSERT_TRUE(WaitForOwnTimerEvent(tip, 5000)) << "the rest timer never ran";
    ASSERT_TRUE(tip->IsShown());
    const QPoint anchor = view->viewport()->mapToGlobal(at);
    EXPECT_EQ(tip->geometry().topLeft(), anchor + QPoint(1, -17));

    // The tip's window: the tip colour with the value's text in it.
    const QImage picture = tip->grab().toImage();
    picture.save("/tmp/control-tips-chart-tip.png");
    const QColor base = tip->palette().color(QPalette::ToolTipBase);
    EXPECT_EQ(picture.pixelColor(2, picture.height() / 2), base);
    int ink = 0;
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x)
            if (qGray(picture.pixel(x, y)) < qGray(base.rgb()) - 80)
                ++ink;
    EXPECT_GT(ink, 10) << "the value's text is drawn";

    // A move off the point hides it.
    QTest::mouseMove(view->viewport(), at + QPoint(6, 6));
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(ControlWindowTest, SelectingAnItemShowsItsPageAndFramesItThere) {
    ASSERT_NO_FATAL_FAILURE(ShowOrdersAsZrf());
    ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    CPreview* view = View();
    ASSERT_NE(view, nullptr);

    EXPECT_FALSE(ctrl->SelectItem(CString("NO_SUCH_ITEM")));
    EXPECT_FALSE(view->GetItemSelection());
    // The title heads every page: the first one with it is shown.
    Call(ctrl, "setPage", {Variant(4)});
    ASSERT_TRUE(ctrl->SelectItem(CString("TITLE")));
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_EQ(Bar()->GetCurrentPage(), 1);
    ASSERT_TRUE(view->GetItemSelection());
    const CRect selected = *view->GetItemSelection();
    const QPoint scroll(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    const QRect frame = QRect(QPoint(selected.left, selected.top), QPoint(selected.right, selected.bottom))
                            .translated(-scroll);
    const QImage shown = view->viewport()->grab().toImage();
    shown.save("/tmp/control-tips-selected-item.png");
    EXPECT_EQ(shown.pixel(frame.left(), frame.center().y()) & 0xFFFFFF, 0x0000FFu) << "the frame is drawn";

    // Where the page draws the title's text, as the search marks it, lies
    // inside the frame.
    FindRequest request;
    ResetFindRequest(request);
    request.text = CString("Orders");
    request.forward = 1;
    ctrl->Search().FindText(request);
    ASSERT_EQ(view->GetCurrentPage(), 1);
    ASSERT_NE(view->GetHitList(), nullptr);
    const RectArray* rects = view->GetHitList()->GetHitRects(0);
    ASSERT_TRUE(rects && rects->GetSize() >= 1);
    const RECT& r = (*rects)[0];
    const QRect text =
        QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).translated(view->GetPictureOrigin());
    EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(text))
        << "text " << text.x() << "," << text.y() << " " << text.width() << "x" << text.height() << "; frame "
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

TEST_F(ControlWindowTest, ThePropertiesVerbOpensThePropertyPagesOverTheControl) {
    Create("TYPE0");
    Put(ctrl, "jrfFileName", Variant("before.jrf"));
    void* p = nullptr;
    ASSERT_EQ(ctrl->QueryInterface(IID_IOleObject, &p), S_OK);
    auto* ole = static_cast<IOleObject*>(p);
    QWidget* parent = nullptr;
    QString shownName;
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<ControlPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        parent = sheet->parentWidget();
        auto* name = qobject_cast<QLineEdit*>(sheet->GeneralPage()->FindField(209));
        ASSERT_NE(name, nullptr);
        shownName = name->text();
        name->setText(QStringLiteral("after.jrf"));
        sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES), S_OK);
    ole->Release();
    EXPECT_EQ(parent, ctrl->GetControlWindow());
    EXPECT_EQ(shownName, QStringLiteral("before.jrf"));
    EXPECT_EQ(Get(ctrl, "jrfFileName").Text(), CString("after.jrf"));
}

// Keeps the requests of the search; the text "hit" is found on page 2.
class RecordingSearchDocument : public IZelDocument {
public:
    int GetPageCount() const override { return 3; }
    void ResetFind() override {}
    int FindFromPage(const FindRequest& request, int) override {
        requests.push_back(request);
        return request.text == CString("hit") ? 2 : -1;
    }
    std::vector<FindRequest> requests;
};

TEST_F(ControlWindowTest, TheSearchWindowOpensBeforeTheControlHasAWindowAndStepsTheSearch) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    ctrl = new CZelViewerXCtrl(GetControlLibraryServices());
    ASSERT_EQ(ctrl->GetControlWindow(), nullptr);
    ctrl->GetControlSettings().Settings().PreviewIsSearchable = 1;
    auto owned = std::make_unique<RecordingSearchDocument>();
    RecordingSearchDocument* document = owned.get();
    ctrl->SetSearchDocument(std::move(owned));
    bool open = false;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        open = ctrl->Search().IsWindowOpen();
        title = dialog->windowTitle();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("222"));
        auto* next = dialog->findChild<QPushButton*>(QStringLiteral("223"));
        auto* previous = dialog->findChild<QPushButton*>(QStringLiteral("224"));
        ASSERT_TRUE(edit && next && previous);
        // Digits have no letter case: matched exactly whatever the box says.
        QTest::keyClicks(edit, QStringLiteral("2026"));
        next->click();
        edit->setText(QStringLiteral("hit"));
        previous->click();
        dialog->findChild<QPushButton*>(QStringLiteral("226"))->click();
    });
    Call(ctrl, "showSearchWindow");
    EXPECT_TRUE(open);
    EXPECT_FALSE(ctrl->Search().IsWindowOpen());
    EXPECT_EQ(title, QStringLiteral("Find"));
    ASSERT_GE(document->requests.size(), 2u);
    const FindRequest& first = document->requests.front();
    EXPECT_EQ(first.text, CString("2026"));
    EXPECT_EQ(first.matchCase, 1);
    EXPECT_EQ(first.wrap, 1);
    EXPECT_EQ(first.forward, 1);
    const FindRequest& last = document->requests.back();
    EXPECT_EQ(last.text, CString("hit"));
    EXPECT_EQ(last.matchCase, 0);
    EXPECT_EQ(last.forward, 0);
    // "2026" was found nowhere, and the user was told.
    EXPECT_FALSE(messages.Texts().empty());
}

// The modal windows that open while it lives: each is recorded (its kind,
// its picture and what `look` reads from it) and closed, as a person would
// close it, so that a test never waits on one.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget&)> look = {}) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, look] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            if (dynamic_cast<CZelPrintDialog*>(modal))
                kinds.push_back("print dialog");
            else if (dynamic_cast<SearchDialog*>(modal))
                kinds.push_back("search dialog");
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                kinds.push_back("message box");
                texts.push_back(box->text().toStdString());
            } else
                kinds.push_back(modal->metaObject()->className());
            if (look)
                look(*modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

    std::vector<std::string> kinds;
    std::vector<std::string> texts;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// The control as the viewer program sets it up for a file a person opened:
// its toolbar, its pages kept as a searchable document, its message boxes
// shown over the window.
class ViewerCasesTest : public ControlWindowTest {
protected:
    void OpenOrdersAsTheViewerDoes() {
        Create("TYPE0");
        Call(ctrl, "SetVariable", {Variant("Preview.IsSearchable"), Variant("true")});
        Call(ctrl, "SetVariable", {Variant("ScrollPage"), Variant("true")});
        RetrieveOrders();
        ASSERT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
        ASSERT_TRUE(PumpEventsUntil([&] { return Bar() && Bar()->IsCommandEnabled(32841); }));
    }
    void Click(UINT command) {
        ASSERT_TRUE(Bar()->IsCommandVisible(command)) << command;
        const QPoint centre = Bar()->GetCommandRect(command).center();
        QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    WidgetMessageSink boxes{nullptr, CString("ZelViewer"), nullptr};
    platform::ScopedMessageSink scopedBoxes{&boxes};
};

TEST_F(ViewerCasesTest, TheSearchButtonAndItsKeysOpenTheSearchWindow) {
    OpenOrdersAsTheViewerDoes();
    // The search button sits between the fit buttons and the export-and-open ones.
    EXPECT_GT(Bar()->GetCommandRect(32847).left(), Bar()->GetCommandRect(32838).right());
    EXPECT_LT(Bar()->GetCommandRect(32847).right(), Bar()->GetCommandRect(32841).left());
    ExpectShotAsReviewed(Bar()->grab().toImage(), "control/window/viewer-toolbar.png");
    struct Case {
        const char* name;
        std::function<void()> act;
        bool opens;
    } cases[] = {
        {"search button", [&] { Click(32847); }, true},
        {"Ctrl+G", [&] { QTest::keyClick(View(), Qt::Key_G, Qt::ControlModifier); }, true},
        {"Ctrl+F", [&] { QTest::keyClick(View(), Qt::Key_F, Qt::ControlModifier); }, false},
        {"G alone", [&] { QTest::keyClick(View(), Qt::Key_G); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalWatcher watcher;
        c.act();
        EXPECT_EQ(watcher.kinds,
                  c.opens ? std::vector<std::string>{"search dialog"} : std::vector<std::string>{});
    }
}

TEST_F(ViewerCasesTest, PrintingTellsAMissingPrinterAndPrintSetShowsTheDialogAsItOpens) {
    CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    OpenOrdersAsTheViewerDoes();
    Call(ctrl, "setPage", {Variant(3)});
    ASSERT_EQ(Call(ctrl, "getCurrPage").I4(), 3);
    {
        // No printer at all: the person is told in a box, for either button.
        for (UINT command : {32769u, 32770u}) {
            ModalWatcher watcher([](QWidget& box) {
                ExpectShotAsReviewed(box.grab().toImage(), "control/window/viewer-no-printer.png");
            });
            Click(command);
            EXPECT_EQ(watcher.kinds, std::vector<std::string>{"message box"}) << command;
            EXPECT_EQ(watcher.texts, std::vector<std::string>{"설정된 프린터가 없습니다."}) << command;
            EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), -999);
        }
    }

    RawPrinterPort port;
    ASSERT_TRUE(port.Start()) << port.LastError();
    ASSERT_TRUE(cups.AddQueue("ZelViewerQueue", "raw", port.DeviceUri())) << cups.LastError();
    ASSERT_TRUE(cups.SetDefault("ZelViewerQueue")) << cups.LastError();
    struct Seen {
        QString from, to, top, left;
        bool fromEnabled = true, toEnabled = true, labelsBefore = false;
    } seen;
    ModalWatcher watcher([&](QWidget& dialog) {
        const auto edit = [&](int id) { return dialog.findChild<QLineEdit*>(QString::number(id)); };
        const auto label = [&](int id) { return dialog.findChild<QLabel*>(QString::number(id)); };
        seen.from = edit(CZelPrintDialog::IDC_FROM)->text();
        seen.to = edit(CZelPrintDialog::IDC_TO)->text();
        seen.fromEnabled = edit(CZelPrintDialog::IDC_FROM)->isEnabled();
        seen.toEnabled = edit(CZelPrintDialog::IDC_TO)->isEnabled();
        seen.top = edit(CZelPrintDialog::IDC_TOP_OFFSET)->text();
        seen.left = edit(CZelPrintDialog::IDC_LEFT_OFFSET)->text();
        seen.labelsBefore =
            label(247)->geometry().right() < edit(CZelPrintDialog::IDC_FROM)->geometry().left() &&
            edit(CZelPrintDialog::IDC_FROM)->geometry().right() < label(248)->geometry().left() &&
            label(248)->geometry().right() < edit(CZelPrintDialog::IDC_TO)->geometry().left();
        // The queue's address names a port of this run: the picture shows a
        // fixed one.
        label(CZelPrintDialog::IDC_PORT)->setText(QStringLiteral("socket://127.0.0.1"));
        ExpectShotAsReviewed(dialog.grab().toImage(), "control/window/viewer-print-dialog.png");
    });
    Click(32770);
    EXPECT_EQ(watcher.kinds, std::vector<std::string>{"print dialog"});
    // From the page shown to the last, both boxes off until "Pages" is
    // chosen, each label before its box; no offsets set, none shown.
    EXPECT_EQ(seen.from, QStringLiteral("3"));
    EXPECT_EQ(seen.to, QStringLiteral("7"));
    EXPECT_FALSE(seen.fromEnabled);
    EXPECT_FALSE(seen.toEnabled);
    EXPECT_TRUE(seen.labelsBefore);
    EXPECT_EQ(seen.top, QString());
    EXPECT_EQ(seen.left, QString());
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), -999);

    // The toolbar's Print prints at once on the default printer, with no
    // dialog.
    Click(32769);
    EXPECT_EQ(watcher.kinds, std::vector<std::string>{"print dialog"});
    EXPECT_EQ(Call(ctrl, "getPrintStatus").I4(), 0);
    const std::vector<std::string> jobs = port.WaitForJob(std::chrono::seconds(60), [&] {
        return cups.Run({"lpstat", "-o"}).output.empty();
    });
    EXPECT_EQ(jobs.size(), 1u) << port.LastError();
}

TEST_F(ViewerCasesTest, AnOpenButtonWithNothingToOpenTheFileTellsThePerson) {
    OpenOrdersAsTheViewerDoes();
    const std::string bin = root + "/bin";
    fs::create_directories(bin);
    struct Case {
        const char* name;
        // The opener put on the path; none when empty.
        std::string opener;
        std::string told;
    } cases[] = {
        // xdg-open says 3 when no program takes the file's type.
        {"no program for the type", "#!/bin/sh\nexit 3\n", "xdg-open ended with status 3"},
        {"no opener installed", "", "xdg-open, which opens files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(bin + "/xdg-open");
        if (!c.opener.empty()) {
            WriteTextFile(bin + "/xdg-open", c.opener);
            fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
        }
        ScopedEnv path("PATH", bin);
        ModalWatcher watcher;
        Click(32841);
        ASSERT_TRUE(PumpEventsUntil([&] { return !watcher.kinds.empty(); }));
        EXPECT_EQ(watcher.kinds, std::vector<std::string>{"message box"});
        ASSERT_EQ(watcher.texts.size(), 1u);
        EXPECT_NE(watcher.texts[0].find(c.told), std::string::npos) << watcher.texts[0];
        EXPECT_NE(watcher.texts[0].find("__$$pdf$$__"), std::string::npos) << watcher.texts[0];
    }
}

} // namespace
