// The viewer host: a window holding the report control that other programs
// drive by command messages, or, with options, a command-line run of one
// report into an export file.

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "host/CommandLineReport.h"
#include "host/ControlLibrary.h"
#include "host/HostProtocol.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/MessageWindow.h"
#include "platform/TopLevelWindow.h"

namespace {

class WindowPlacement final : public IHostWindow {
public:
    explicit WindowPlacement(platform::TopLevelWindow& window) : m_window(window) {}
    void ShowMaximized() override {
        m_window.ShowMaximized();
        m_window.BringToFront();
    }
    void ShowMinimized() override { m_window.ShowMinimized(); }
    void Hide() override { m_window.Hide(); }
    void PostShowWindowHide() override {
        platform::PostTask([w = &m_window] { w->Hide(); });
    }
    void RestoreAt(int left, int top, int width, int height) override {
        m_window.RestoreAt(left, top, width, height);
        m_window.BringToFront();
    }
    int GetScreenHeight() override { return platform::TopLevelWindow::GetScreenHeight(); }

private:
    platform::TopLevelWindow& m_window;
};

int RunHostWindow(int argc, char** argv) {
    platform::TopLevelWindow window;
    window.SetTitle(CString(kZelViewerHostTitle));
    WindowPlacement placement(window);
    ControlLibrary library;
    if (!library.IsLoaded())
        std::fprintf(stderr, "ZelViewer4: %s\n", library.GetError().c_str());
    CZelViewerDlg* dialog = nullptr;
    HostControlSite site(library, [&](DISPID id) {
        if (!dialog)
            return;
        if (id == 1)
            dialog->SendPrintStatus();
        else if (id == 5)
            dialog->SendExportStatus();
    });
    const CString title(kZelViewerHostTitle);
    CZelViewerDlg dlg(placement, site,
                      [&](const CString& to, uint64_t code, const std::vector<uint8_t>& bytes) {
                          return platform::SendCopyData(to, title, platform::WM_COPYDATA, code, bytes);
                      });
    dialog = &dlg;
    platform::CopyDataWindow endpoint(title, [&](const platform::CopyDataMessage& m) -> LRESULT {
        if (m.message == platform::WM_CLOSE) {
            dlg.OnClose();
            platform::PostQuitMessage(0);
            return 0;
        }
        if (m.message == platform::WM_COPYDATA && m.code == kBringViewerToTopCode) {
            window.BringToFront();
            return 0;
        }
        if (m.message == platform::WM_COPYDATA)
            return dlg.OnCopyData(m.sender, m.code, m.bytes);
        return 0;
    });
    // A host that senders cannot reach would only stand in the way of the one they do reach.
    if (!endpoint.IsListening()) {
        std::fprintf(stderr,
                     "ZelViewer4: senders cannot reach this window (%s); is another viewer host running?\n",
                     endpoint.GetError().ToUtf8().c_str());
        return 1;
    }
    // The command line after the program name is one request text.
    std::string request;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            request += ' ';
        request += argv[i];
    }
    dlg.OnInitDialog(CString::FromUtf8(request));
    int code = platform::RunMessageLoop();
    dlg.OnDestroycontrol();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Any option, known or not, means a command-line run: it needs no display
    // and never opens the window, so help, the version and a usage error work
    // on a machine without one.
    if (IsCommandLineRun(argc, argv))
        return RunCommandLineReport(argc, argv);
    platform::GuiApplicationScope app(argc, argv);
    return RunHostWindow(argc, argv);
}
