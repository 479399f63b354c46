#include "host/CommandLineReport.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "host/ControlCalls.h"
#include "host/ControlLibrary.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
// A report that neither ends nor fails within this time counts as failed.
constexpr auto kReportTimeLimit = std::chrono::minutes(10);

void Usage() {
    std::fprintf(stderr, "usage: ZelViewer4 --report <definition> --out <file> [--format <type>] "
                         "[--data <source>] [--arg <arguments>]\n");
}

// The control's message boxes during a run: each one is a failure of the run.
class FailureSink final : public IMessageSink {
public:
    int Show(const CString& text, const CString& caption, unsigned) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_first.IsEmpty())
            m_first = text.IsEmpty() ? caption : text;
        m_count++;
        return IDOK;
    }
    bool Failed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count > 0;
    }
    CString First() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_first;
    }

private:
    std::mutex m_mutex;
    CString m_first;
    int m_count = 0;
};

// What a file looked like, so that a run that leaves an older file in place
// is not taken for one that wrote it.
struct FileState {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileState& o) const {
        return exists == o.exists && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileState StateOf(const std::string& path) {
    FileState f;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        f.exists = true;
        f.inode = st.st_ino;
        f.size = st.st_size;
        f.modified = st.st_mtim;
    }
    return f;
}

} // namespace

int RunCommandLineReport(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--help") {
            Usage();
            return 0;
        }
        if (name != "--report" && name != "--out" && name != "--format" && name != "--data" &&
            name != "--arg") {
            std::fprintf(stderr, "ZelViewer4: unknown option %s\n", argv[i]);
            Usage();
            return kExitUsage;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "ZelViewer4: %s needs a value\n", argv[i]);
            return kExitUsage;
        }
        options[name] = argv[++i];
    }
    if (options["--report"].empty() || options["--out"].empty()) {
        Usage();
        return kExitUsage;
    }
    const std::string out = options["--out"];
    const CString format = CString::FromUtf8(options.count("--format") ? options["--format"] : "pdf");
    const FileState before = StateOf(out);

    platform::ApplicationScope app;
    ControlLibrary library;
    if (!library.IsLoaded()) {
        std::fprintf(stderr, "ZelViewer4: cannot load the report control: %s\n", library.GetError().c_str());
        return kExitFailed;
    }
    FailureSink sink;
    library.SetMessageSink(&sink);
    std::atomic<bool> exportEnded{false};
    int result = kExitFailed;
    {
        HostControlSite site(library, [&](DISPID id) {
            if (id == 5)
                exportEnded = true;
        });
        if (!site.CreateControl()) {
            std::fprintf(stderr, "ZelViewer4: the report control could not be created\n");
            library.SetMessageSink(nullptr);
            return kExitFailed;
        }
        IDispatch* control = site.GetControl();
        Variant ignored;
        InvokeControlMethod(control, CString("setExecType"), {Variant("TYPE4")}, &ignored);
        if (options.count("--data"))
            InvokeControlMethod(control, CString("setDatasource"),
                                {Variant(CString::FromUtf8(options["--data"]))}, &ignored);
        PutControlProperty(control, CString("exportFileName"), {Variant(CString::FromUtf8(out))});
        HRESULT hr = InvokeControlMethod(control, CString("exportReport"),
                                         {Variant(CString::FromUtf8(options["--report"])),
                                          Variant(CString::FromUtf8(options["--arg"])), Variant(format)},
                                         &ignored);
        if (FAILED(hr)) {
            std::fprintf(stderr, "ZelViewer4: the control refused the export (0x%08X)\n",
                         static_cast<unsigned>(hr));
        } else {
            const auto deadline = std::chrono::steady_clock::now() + kReportTimeLimit;
            platform::WaitPumping([&](std::chrono::milliseconds) {
                return exportEnded.load() || sink.Failed() || std::chrono::steady_clock::now() > deadline;
            });
            if (sink.Failed())
                std::fprintf(stderr, "ZelViewer4: %s\n", sink.First().ToUtf8().c_str());
            else if (const FileState after = StateOf(out); !after.exists || after == before)
                std::fprintf(stderr, "ZelViewer4: the report produced no file %s\n", out.c_str());
            else
                result = 0;
        }
        site.DestroyControl();
    }
    library.SetMessageSink(nullptr);
    return result;
}
