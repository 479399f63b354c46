// The viewer host: a window holding the report control that other programs
// drive by command messages, or, with options, a command-line run of one
// report into an export file.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "host/CommandLineInputs.h"
#include "host/CommandLineReport.h"
#include "host/ControlLibrary.h"
#include "host/HostProtocol.h"
#include "host/HostWindow.h"
#include "host/WidgetMessageSink.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/Folders.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "platform/PathConfinement.h"

namespace {

// `ZelViewer4 FILE`: one argument that is no request text (requests hold
// record separators) names a report file for a person to look at.
bool IsViewerFile(int argc, char** argv) {
    return argc == 2 && argv[1][0] != '\0' && !std::strchr(argv[1], static_cast<char>(kRecordSeparator)) &&
           !std::strchr(argv[1], static_cast<char>(kUnitSeparator));
}

// The file the person named, with its folder for the pictures and data it
// names by relative path, is readable for this run whatever the allowed
// folders say; relative paths start from that folder. Empty when the file
// can be shown, else why not.
std::string PrepareViewerFile(const char* given, std::string& path, bool& zrf) {
    host_cli::DefinitionKind kind = host_cli::DefinitionKind::Report;
    if (std::string problem = host_cli::CheckDefinition(given, kind); !problem.empty())
        return problem;
    zrf = kind == host_cli::DefinitionKind::Zrf;
    path = std::filesystem::absolute(given).lexically_normal().string();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string readable = path + "\n" + folder + "/\n";
    ::setenv(platform::PathConfinement::kRunReadableVariable, readable.c_str(), 1);
    if (::chdir(folder.c_str()) != 0)
        return "cannot enter the folder " + folder + " of " + given + ": " + std::strerror(errno);
    return {};
}

// The control's message boxes go where they went before (standard error);
// the last one since the command began is kept, so that a failed export can
// tell its sender why.
class ReasonSink final : public IMessageSink {
public:
    explicit ReasonSink(IMessageSink* next) : m_next(next) {}
    int Show(const CString& text, const CString& caption, unsigned type) override {
        // A refused export file is told with why and which file decides.
        const CString explained = CString::FromUtf8(host_cli::ExplainRefusedWrite(text.ToUtf8()));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_last = explained.IsEmpty() ? caption : explained;
        }
        return m_next ? m_next->Show(explained, caption, type) : platform::DefaultButton(type);
    }
    void Warn(const CString& text) override {
        if (m_next)
            m_next->Warn(text);
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last.Empty();
    }
    CString Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        CString last = m_last;
        m_last.Empty();
        return last;
    }

private:
    IMessageSink* m_next;
    std::mutex m_mutex;
    CString m_last;
};

// An export result of "0" (nothing written) and a print status of "1" (not
// printed) carry the reason after a '#' when the control gave one: the
// sender's page reads the same failure first.
std::vector<uint8_t> WithReason(uint64_t code, const std::vector<uint8_t>& bytes, ReasonSink& reasons) {
    constexpr uint64_t kExportResult = 101;
    constexpr uint64_t kPrintResult = 102;
    const CString failed(code == kExportResult ? "0" : "1");
    if ((code != kExportResult && code != kPrintResult) || ReadWideText(bytes) != failed)
        return bytes;
    CString reason = reasons.Take();
    if (reason.IsEmpty())
        return bytes;
    reason.Replace(CString("\r\n"), CString(" "));
    reason.Replace(CString("\n"), CString(" "));
    const CString text = failed + CString("#") + reason;
    return MakeWidePayload(text, 4 * static_cast<size_t>(text.GetLength()));
}

// How long a host whose bridge has gone may take to finish the command it
// is in before it ends without finishing.
constexpr int kOrphanExitWaitMs = 10000;

// The life line of a bridge that started this host, taken from the
// environment (so that the programs the host starts know nothing of it):
// once the bridge has gone the host ends, as its window would on WM_CLOSE.
// A host nobody reaches any more only stands in the way of the next
// bridge's own.
void WatchBridgeLifeline() {
    const char* named = std::getenv(kBridgeLifelineVariable);
    if (!named)
        return;
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    ::unsetenv(kBridgeLifelineVariable);
    if (end == named || *end != '\0' || fd < 3 || fd > 1 << 20 ||
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0)
        return;
    std::thread([fd] {
        pollfd watched{static_cast<int>(fd), POLLIN, 0};
        char byte = 0;
        // The bridge writes nothing: anything but waiting means it has gone.
        for (;;) {
            const int r = ::poll(&watched, 1, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r > 0 && (watched.revents & POLLIN) && ::read(static_cast<int>(fd), &byte, 1) > 0)
                continue;
            break;
        }
        std::fprintf(stderr, "ZelViewer4: the bridge that started this host has gone; the host ends\n");
        platform::PostQuitMessage(0);
        // A command that holds the window thread past the wait is not waited for.
        std::this_thread::sleep_for(std::chrono::milliseconds(kOrphanExitWaitMs));
        std::fprintf(stderr, "ZelViewer4: the host did not end within %d ms of its bridge; it ends now\n",
                     kOrphanExitWaitMs);
        ::_exit(1);
    }).detach();
}

int RunHostWindow(int argc, char** argv) {
    WatchBridgeLifeline();
    std::string viewerFile;
    bool viewerZrf = false;
    const bool viewer = IsViewerFile(argc, argv);
    if (viewer) {
        if (const std::string problem = PrepareViewerFile(argv[1], viewerFile, viewerZrf); !problem.empty()) {
            std::fprintf(stderr, "ZelViewer4: %s\n", problem.c_str());
            return 1;
        }
    }
    CZelViewerDlg* dialog = nullptr;
    bool closing = false;
    auto close = [&] {
        if (closing)
            return;
        closing = true;
        dialog->OnClose();
        platform::PostQuitMessage(0);
    };
    CHostWindow window({[&](int width, int height) {
                            if (dialog)
                                dialog->OnSize(width, height);
                        },
                        close});
    window.setWindowTitle(QString::fromUtf8(kZelViewerHostTitle));
    ControlLibrary library;
    if (!library.IsLoaded())
        std::fprintf(stderr, "ZelViewer4: %s\n", library.GetError().c_str());
    // A person who opened a file reads the control's messages in boxes over
    // the window; a window driven by other programs keeps them on standard
    // error, where they went before.
    WidgetMessageSink boxes(&window, CString("ZelViewer"), platform::GetMessageSink());
    ReasonSink reasons(viewer ? static_cast<IMessageSink*>(&boxes) : platform::GetMessageSink());
    library.SetMessageSink(&reasons);
    HostControlSite site(library, [&](DISPID id) {
        if (!dialog)
            return;
        if (id == 1)
            dialog->SendPrintStatus();
        else if (id == 5)
            dialog->SendExportStatus();
    });
    site.SetContainer(&window);
    const CString title(kZelViewerHostTitle);
    CZelViewerDlg dlg(window, site, [&](const CString& to, uint64_t code, const std::vector<uint8_t>& bytes) {
        return platform::SendCopyData(to, title, platform::WM_COPYDATA, code,
                                      WithReason(code, bytes, reasons));
    });
    dialog = &dlg;
    platform::CopyDataWindow endpoint(title, [&](const platform::CopyDataMessage& m) -> LRESULT {
        // What an earlier command said is no reason for this one's failure.
        reasons.Clear();
        return DispatchHostMessage(m, dlg, window, close);
    });
    // A host that senders cannot reach would only stand in the way of the one they do reach.
    if (!endpoint.IsListening() && !viewer) {
        std::fprintf(stderr,
                     "ZelViewer4: senders cannot reach this window (%s); is another viewer host running?\n",
                     endpoint.GetError().ToUtf8().c_str());
        return 1;
    }
    if (viewer) {
        dlg.OnInitDialog(CString());
        if (!dlg.OpenFile(CString::FromUtf8(viewerFile), viewerZrf))
            return 1;
        int code = platform::RunMessageLoop();
        dlg.OnDestroycontrol();
        return code;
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
    // Qt and the control's sockets want a private runtime folder; without
    // one Qt warns on every run, also a quiet one.
    platform::PinRuntimeFolder();
    // Any option, known or not, means a command-line run: it needs no display
    // and never opens the window, so help, the version and a usage error work
    // on a machine without one.
    if (IsCommandLineRun(argc, argv))
        return RunCommandLineReport(argc, argv);
    // Qt keeps the references for the application's life.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    // Qt aborts the process when it reaches no display; a person who started
    // the viewer from a text console reads why instead.
    if (!platform::HasDisplay()) {
        std::fprintf(stderr, "ZelViewer4: there is no display to open the viewer window on (DISPLAY, "
                             "WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset); to run a report without a "
                             "window give it with --report and --out (ZelViewer4 --help)\n");
        return 1;
    }
    QApplication app(qtArgc, qtArgv);
    // The program ends through WM_CLOSE or its close box, not when its last window hides.
    app.setQuitOnLastWindowClosed(false);
    return RunHostWindow(argc, argv);
}
