// The viewer host: a window holding the report control that other programs
// drive by command messages, or, with options, a command-line run of one
// report into an export file.

#include <sys/stat.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "host/CommandLineReport.h"
#include "host/ControlLibrary.h"
#include "host/HostProtocol.h"
#include "host/HostWindow.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/MessageWindow.h"

namespace {

int RunHostWindow(int argc, char** argv) {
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
        return platform::SendCopyData(to, title, platform::WM_COPYDATA, code, bytes);
    });
    dialog = &dlg;
    platform::CopyDataWindow endpoint(title, [&](const platform::CopyDataMessage& m) -> LRESULT {
        return DispatchHostMessage(m, dlg, window, close);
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
    // Qt keeps the references for the application's life.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    // The program ends through WM_CLOSE or its close box, not when its last window hides.
    app.setQuitOnLastWindowClosed(false);
    return RunHostWindow(argc, argv);
}
