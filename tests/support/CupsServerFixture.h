#pragma once
// A private print server (cupsd) for one test process: its configuration,
// spool and logs in a scratch folder, reachable only over a Unix socket in
// that folder, stopped and removed with the fixture. While it runs,
// CUPS_SERVER names its socket, so libcups, the lp programs and Qt's print
// support in this process and its children all talk to it.
//
// Queues on the cups-pdf backend turn each job into a PDF file in the job
// user's home folder ("~/PDF", from the password file). That backend runs
// only under a server started by root, so elsewhere the queues send their
// jobs to /dev/null, PdfQueuesAvailable() is false and a test leaves out
// what needs the files.
//
// libcups settles on a server once per thread and keeps it for the thread's
// life, so a test program that talks to the server itself (our printer
// layer, Qt's print support) has the fixture make the thread look again
// whenever CUPS_SERVER changes: ZEL_START_CUPS_SERVER hands it the printer
// layer's reconnect. Without that, the second test of a program would still
// talk to the first test's server, long gone.
//
//   zeltest::CupsServerFixture cups;
//   ZEL_START_CUPS_SERVER(cups);   // skips, or fails under CI, without the programs
//   ZEL_REQUIRE_PDF_QUEUES(cups);  // where the test needs the PDF files
//   ASSERT_TRUE(cups.AddPdfQueue("ZelPdf")) << cups.LastError();
//   ... print with the title "zel-hello-<pid>" ...
//   std::string pdf = cups.WaitForPdf("zel-hello-<pid>", std::chrono::seconds(30));

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestProcess.h"

namespace zeltest {

class ScratchFolder;
class ScopedEnv;

class CupsServerFixture {
public:
    CupsServerFixture();
    ~CupsServerFixture();
    CupsServerFixture(const CupsServerFixture&) = delete;
    CupsServerFixture& operator=(const CupsServerFixture&) = delete;

    // Empty when cupsd and the lp programs are installed; else what a test
    // should report.
    static std::string MissingPrograms();

    // Writes the configuration, starts the server and waits until it
    // answers; then sets CUPS_SERVER (put back by Stop). False with
    // LastError() saying which step failed and what the server logged.
    bool Start();
    // Stops the server, removes the PDF files its jobs made and puts
    // CUPS_SERVER back; the destructor does this too.
    void Stop();
    bool Running() const { return m_pid > 0; }
    // Called on the caller's thread each time CUPS_SERVER changes (Start
    // sets it, Stop puts it back).
    void OnServerChange(std::function<void()> changed) { m_onServerChange = std::move(changed); }
    const std::string& LastError() const { return m_error; }
    // The server's socket, the value of CUPS_SERVER while it runs.
    std::string Socket() const;

    // True when jobs of a cups-pdf queue really produce files (the server
    // runs as root and the backend is installed); else why not in
    // LastError().
    bool PdfQueuesAvailable();

    // Adds an enabled queue on the cups-pdf backend with its driver file
    // (see PdfQueuesAvailable).
    bool AddPdfQueue(const std::string& name);
    // Adds an enabled queue with a driver the server makes itself
    // ("drv:///sample.drv/laserjet.ppd"); its jobs go to the cups-pdf
    // backend too.
    // With `device` the queue's jobs go there instead ("raw" as the model
    // makes a queue without a driver, which passes them on unchanged).
    bool AddQueue(const std::string& name, const std::string& model, const std::string& device = {});
    bool SetDefault(const std::string& name);
    // Stops a queue (the printer is then paused) or starts it again.
    bool Pause(const std::string& name);
    bool Resume(const std::string& name);

    // Runs an lp program (lp, lpstat, lpadmin, ...) against the server.
    ProcessResult Run(const std::vector<std::string>& argv) const;
    // The IPP address of a queue of the server (its socket in the host part).
    std::string PrinterUri(const std::string& queue) const;
    // The values of a keyword attribute of a queue ("media-supported") as
    // ipptool reads them from the server; empty when it has none.
    std::vector<std::string> PrinterKeywords(const std::string& queue, const std::string& attribute);

    // Waits for the PDF file of a finished job whose file name holds
    // `title` (a text only that job's title has), until every job of the
    // server is done and the file no longer grows. Its path, or empty with
    // LastError() when none came within `limit`. Stop removes the file.
    std::string WaitForPdf(const std::string& title, std::chrono::milliseconds limit);

private:
    bool Admin(const std::vector<std::string>& argv, const char* step);
    std::string ServerLog() const;
    // Puts CUPS_SERVER back and tells the caller's thread.
    void ForgetServerEnvironment();

    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<ScopedEnv> m_serverEnv;
    std::vector<std::string> m_pdfs;
    std::function<void()> m_onServerChange;
    std::string m_error;
    int m_pid = -1;
};

} // namespace zeltest

// Starts the print server of a test: a skip on a developer's machine without
// the server programs, a failure under CI (where scripts/setup installs
// them), and a failure with the server's own words when it does not start.
// The test file includes "platform/PrinterSystem.h" for the reconnect.
#define ZEL_START_CUPS_SERVER(server)                                                                        \
    do {                                                                                                     \
        ZEL_REQUIRE_CHECKER(::zeltest::CupsServerFixture::MissingPrograms());                                \
        (server).OnServerChange(&::platform::ReconnectPrintService);                                         \
        ASSERT_TRUE((server).Start()) << (server).LastError();                                               \
    } while (0)

// Ends a test that needs the PDF files of cups-pdf queues where they cannot
// be made. The backend runs only under a server started by root: elsewhere
// a skip; as root the backend is a missing checker, which fails under CI.
#define ZEL_REQUIRE_PDF_QUEUES(server)                                                                       \
    do {                                                                                                     \
        if (!(server).PdfQueuesAvailable()) {                                                                \
            if (::geteuid() == 0)                                                                            \
                ZEL_REQUIRE_CHECKER((server).LastError());                                                   \
            GTEST_SKIP() << (server).LastError();                                                            \
        }                                                                                                    \
    } while (0)
