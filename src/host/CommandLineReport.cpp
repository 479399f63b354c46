#include "host/CommandLineReport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "host/ControlCalls.h"
#include "host/ControlLibrary.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
// A report that neither ends nor fails within this time counts as failed.
constexpr auto kReportTimeLimit = std::chrono::minutes(10);
// The largest definition or written file the command line copies.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;
// Until pages can be laid out, the loaded model as text is what a run writes.
constexpr const char* kDefaultFormat = "model";

void Usage() {
    std::fprintf(stderr, "usage: ZelViewer4 --report <definition> --out <file> [--format <type>] "
                         "[--data <source>] [--arg <arguments>]\n"
                         "  --format model (the default) writes the model the definition builds; other\n"
                         "  formats need page layout and fail until it exists\n");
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

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The control reads and writes only files inside the folders the user allows
// pages to reach. The files of a command line are the user's own, so the run
// works on copies in a private folder of the temp path: the definition goes
// in, and only a file the run really wrote goes out to --out, replacing an
// earlier one whole.
class StagingFolder {
public:
    StagingFolder() {
        const std::string temp = platform::GetSystemTempPath().ToUtf8();
        if (temp.empty())
            return;
        std::string pattern = temp + "cmdline-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~StagingFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool IsReady() const { return !m_path.empty(); }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Copies a whole file; false with the reason.
bool CopyFileWhole(const std::string& from, const std::string& to, std::string& error) {
    try {
        std::vector<uint8_t> bytes = platform::ReadWholeFile(CString::FromUtf8(from), kMaxFileBytes);
        platform::WriteFileAtomically(CString::FromUtf8(to), bytes.data(), bytes.size());
        return true;
    } catch (const CException& e) {
        error = e.GetErrorMessage().ToUtf8();
        return false;
    }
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
    const CString format =
        CString::FromUtf8(options.count("--format") ? options["--format"] : kDefaultFormat);
    StagingFolder staging;
    if (!staging.IsReady()) {
        std::fprintf(stderr, "ZelViewer4: no private temp folder could be made for the run\n");
        return kExitFailed;
    }
    const std::string report = options["--report"];
    const std::string stagedReport = staging.PathOf(report.substr(report.find_last_of('/') + 1));
    const std::string stagedOut = staging.PathOf("export");
    std::string copyError;
    if (!CopyFileWhole(report, stagedReport, copyError)) {
        std::fprintf(stderr, "ZelViewer4: cannot read the report definition %s: %s\n", report.c_str(),
                     copyError.c_str());
        return kExitFailed;
    }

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
        // The definition is a file of this machine, not a report server's.
        PutControlProperty(control, CString("isLocalFile"), {Variant::Bool(true)});
        PutControlProperty(control, CString("exportFileName"), {Variant(CString::FromUtf8(stagedOut))});
        HRESULT hr = InvokeControlMethod(control, CString("exportReport"),
                                         {Variant(CString::FromUtf8(stagedReport)),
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
            else if (!IsRegularFile(stagedOut))
                std::fprintf(stderr, "ZelViewer4: the report produced no file %s\n", out.c_str());
            else if (!CopyFileWhole(stagedOut, out, copyError))
                std::fprintf(stderr, "ZelViewer4: cannot write %s: %s\n", out.c_str(), copyError.c_str());
            else
                result = 0;
        }
        site.DestroyControl();
    }
    library.SetMessageSink(nullptr);
    return result;
}
