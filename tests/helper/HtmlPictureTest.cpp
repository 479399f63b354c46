#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "helper/HtmlPicture.h"
#include "platform/HelperProcess.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

namespace fs = std::filesystem;
using helper::HtmlPictureRequest;
using helper::RenderHtmlPicture;

const char kBrowser[] = "chromium";

// A red block of 100 x 50 at the top left of a page 200 high.
const char kBlockPage[] = "<html><body style='margin:0'>"
                          "<div style='width:100px;height:50px;background:#ff0000'></div>"
                          "<div style='height:150px'></div></body></html>";

// Counts the connections made to a loopback port while it lives.
class CountingServer {
public:
    CountingServer() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 16);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd ready{m_fd, POLLIN, 0};
                if (poll(&ready, 1, 50) > 0) {
                    const int client = accept(m_fd, nullptr, nullptr);
                    if (client >= 0) {
                        ++m_connections;
                        close(client);
                    }
                }
            }
        });
    }
    ~CountingServer() {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    int Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

class HtmlPictureTest : public ::testing::Test {
protected:
    std::string Page(const std::string& name, const std::string& html) {
        const std::string path = scratch.Path() + "/" + name;
        zeltest::WriteTextFile(path, html);
        return path;
    }
    HtmlPictureRequest Request(const std::string& page, int width, int height, bool contentWidth) {
        HtmlPictureRequest request;
        request.source = page;
        request.destination = scratch.Path() + "/picture.png";
        request.width = width;
        request.height = height;
        request.contentWidth = contentWidth;
        return request;
    }
    zeltest::ScratchFolder scratch;
};

TEST_F(HtmlPictureTest, ThePageIsDrawnAtTwiceItsSizeOnWhite) {
    ZEL_REQUIRE_PROGRAM(kBrowser);
    ZEL_REQUIRE_PROGRAM("pngcheck");
    const std::string page = Page("page.html", kBlockPage);
    std::string reason;
    // The fixed-width rule: 2 x the width asked, 2 x the page's height,
    // whatever height was asked.
    HtmlPictureRequest request = Request(page, 400, 100, false);
    ASSERT_TRUE(RenderHtmlPicture(kBrowser, request, reason)) << reason;
    EXPECT_EQ(zeltest::RunProgram({"pngcheck", "-q", request.destination}).status, 0);
    QImage picture(QString::fromStdString(request.destination));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 800);
    EXPECT_EQ(picture.height(), 400);
    EXPECT_EQ(picture.pixelColor(100, 50).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(190, 90).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(210, 50).rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixelColor(100, 300).rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixelColor(799, 399).rgb(), qRgb(255, 255, 255));

    // The content-width rule: 2 x the page's own width.
    const std::string wide =
        Page("wide.html", "<html><body style='margin:0'>"
                          "<div style='width:700px;height:30px;background:#0000ff'></div>"
                          "</body></html>");
    request = Request(wide, 400, 100, true);
    ASSERT_TRUE(RenderHtmlPicture(kBrowser, request, reason)) << reason;
    picture = QImage(QString::fromStdString(request.destination));
    EXPECT_EQ(picture.width(), 1400);
    EXPECT_EQ(picture.height(), 60);
    EXPECT_EQ(picture.pixelColor(1390, 30).rgb(), qRgb(0, 0, 255));
}

TEST_F(HtmlPictureTest, OnlyLocalFilesBeneathThePageAreLoaded) {
    ZEL_REQUIRE_PROGRAM(kBrowser);
    CountingServer server;
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::string page = Page("remote.html", "<html><head><link rel='stylesheet' href='" + remote +
                                                     "/a.css'></head><body style='margin:0'>"
                                                     "<img src='" +
                                                     remote +
                                                     "/b.png' width='10' height='10'>"
                                                     "<script>fetch('" +
                                                     remote + "/c');</script></body></html>");
    std::string reason;
    HtmlPictureRequest request = Request(page, 200, 100, false);
    ASSERT_TRUE(RenderHtmlPicture(kBrowser, request, reason)) << reason;
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(fs::exists(request.destination));
}

TEST_F(HtmlPictureTest, BadRequestsAndPagesThatNeverLoadFail) {
    ZEL_REQUIRE_PROGRAM(kBrowser);
    const std::string page = Page("page.html", kBlockPage);
    const std::string fifo = scratch.Path() + "/pipe.html";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(page, scratch.Path() + "/link.html");
    const struct {
        const char* what;
        HtmlPictureRequest request;
        const char* reason;
    } cases[] = {
        {"a URL", Request("http://127.0.0.1/page.html", 400, 100, false), "absolute path"},
        {"a file URL", Request("file://" + page, 400, 100, false), "absolute path"},
        {"a folder", Request(scratch.Path(), 400, 100, false), "regular file"},
        {"a named pipe", Request(fifo, 400, 100, false), "regular file"},
        {"a link", Request(scratch.Path() + "/link.html", 400, 100, false), "regular file"},
        {"no width", Request(page, 0, 100, false), "size"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(RenderHtmlPicture(kBrowser, c.request, reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }

    // A page whose script never lets it finish loading ends at the time-out.
    HtmlPictureRequest hanging =
        Request(Page("hang.html", "<html><body><script>for(;;){}</script></body></html>"), 400, 100, false);
    hanging.timeoutMs = 3000;
    std::string reason;
    EXPECT_FALSE(RenderHtmlPicture(kBrowser, hanging, reason));
    EXPECT_NE(reason.find("in time"), std::string::npos) << reason;
    EXPECT_FALSE(fs::exists(hanging.destination));

    // A folder that does not exist: the save fails with its message.
    HtmlPictureRequest lost = Request(page, 400, 100, false);
    lost.destination = scratch.Path() + "/no/such/folder/picture.png";
    EXPECT_FALSE(RenderHtmlPicture(kBrowser, lost, reason));
    EXPECT_NE(reason.find(helper::kPictureSaveFailure), std::string::npos) << reason;
}

TEST_F(HtmlPictureTest, TheHelperProgramRendersWithBothWidthRules) {
    ZEL_REQUIRE_PROGRAM(kBrowser);
    CString why;
    platform::ComPtr<platform::HelperProcess> process =
        platform::HelperProcess::Start(ZEL_HELPER_PROGRAM, why);
    ASSERT_TRUE(process) << why.ToUtf8();
    const std::string page = Page("page.html", kBlockPage);
    const std::string jpg = scratch.Path() + "/picture.jpg";
    for (const char* method : {"HtmlToImage", "HtmlToImage4"}) {
        const CString name(method);
        DISPID id = DISPID_UNKNOWN;
        ASSERT_EQ(process->GetIDsOfNames(&name, 1, 0, &id), S_OK);
        DISPPARAMS params{
            {Variant(page.c_str()), Variant(jpg.c_str()), Variant(int32_t{400}), Variant(int32_t{100})}};
        ASSERT_EQ(process->Invoke(id, 0, DISPATCH_METHOD, params, nullptr, nullptr), S_OK)
            << process->GetLastReason().ToUtf8();
        // PNG data whatever the name says.
        QImage picture(QString::fromStdString(jpg), "PNG");
        ASSERT_FALSE(picture.isNull()) << method;
        // The page's own width is the window's, 400: both rules agree here.
        EXPECT_EQ(picture.width(), 800) << method;
        EXPECT_EQ(picture.height(), 400) << method;
    }
}

} // namespace
