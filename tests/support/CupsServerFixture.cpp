#include "support/CupsServerFixture.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <thread>

#include "support/ScratchFolder.h"

namespace zeltest {
namespace {

constexpr const char* kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";

// The print programs live partly in sbin, which a user's PATH often lacks.
std::string ProgramPath(const std::string& name) {
    if (MissingProgram(name).empty())
        return name;
    for (const char* dir : {"/usr/sbin/", "/sbin/"})
        if (access((dir + name).c_str(), X_OK) == 0)
            return dir + name;
    return std::string();
}

std::string Tail(const std::string& text, size_t length) {
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

// The cups-pdf backend is root's alone (mode 0700); a server of another
// user refuses queues on it.
bool PdfBackendRuns() {
    return geteuid() == 0 && access(kPdfBackend, X_OK) == 0;
}

// The device of the test queues: cups-pdf where it runs, else a file device
// that swallows the jobs.
std::string QueueDevice() {
    return PdfBackendRuns() ? "cups-pdf:/" : "file:///dev/null";
}

// Where cups-pdf puts the jobs of this process's user: "PDF" in the home
// folder the password file gives (not $HOME, which the backend never sees).
std::string PdfFolder() {
    const passwd* user = getpwuid(geteuid());
    return std::string(user && user->pw_dir ? user->pw_dir : "") + "/PDF";
}

} // namespace

CupsServerFixture::CupsServerFixture() = default;

CupsServerFixture::~CupsServerFixture() {
    Stop();
}

std::string CupsServerFixture::MissingPrograms() {
    for (const char* program : {"cupsd", "lpadmin", "lpstat", "lp", "cupsdisable", "cupsenable", "ipptool"})
        if (ProgramPath(program).empty())
            return std::string(program) +
                   " is not installed (scripts/setup installs cups-daemon and cups-client)";
    if (access(kPdfDriver, R_OK) != 0)
        return std::string(kPdfDriver) + " is missing (scripts/setup installs printer-driver-cups-pdf)";
    return std::string();
}

std::string CupsServerFixture::Socket() const {
    return m_folder ? m_folder->File("cups.sock") : std::string();
}

ProcessResult CupsServerFixture::Run(const std::vector<std::string>& argv) const {
    std::vector<std::string> command = argv;
    if (!command.empty()) {
        const std::string path = ProgramPath(command[0]);
        if (!path.empty())
            command[0] = path;
    }
    return RunProgram(command);
}

std::string CupsServerFixture::PrinterUri(const std::string& queue) const {
    std::string uri = "ipp://";
    for (char c : Socket()) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_') {
            uri += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        }
    }
    return uri + "/printers/" + queue;
}

std::vector<std::string> CupsServerFixture::PrinterKeywords(const std::string& queue,
                                                            const std::string& attribute) {
    const std::string request = m_folder->File("keywords.test");
    WriteTextFile(request, "{\n  OPERATION Get-Printer-Attributes\n  GROUP operation-attributes-tag\n"
                           "  ATTR charset attributes-charset utf-8\n"
                           "  ATTR naturalLanguage attributes-natural-language en\n"
                           "  ATTR uri printer-uri $uri\n  ATTR keyword requested-attributes " +
                               attribute + "\n  STATUS successful-ok\n  DISPLAY " + attribute + "\n}\n");
    // With -c ipptool prints a heading line and then the values as one
    // quoted, comma-separated field.
    const ProcessResult result = Run({"ipptool", "-c", PrinterUri(queue), request});
    std::vector<std::string> values;
    const size_t lineEnd = result.output.find('\n');
    if (result.status != 0 || lineEnd == std::string::npos) {
        m_error =
            "ipptool failed (status " + std::to_string(result.status) + "): " + result.output + result.errors;
        return values;
    }
    std::string line = TrimmedOutput(result.output.substr(lineEnd + 1));
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    size_t start = 0;
    while (start < line.size()) {
        const size_t comma = line.find(',', start);
        values.push_back(line.substr(start, comma - start));
        start = comma == std::string::npos ? line.size() : comma + 1;
    }
    return values;
}

std::string CupsServerFixture::ServerLog() const {
    if (!m_folder)
        return std::string();
    return "\nserver output:\n" + Tail(ReadTextFile(m_folder->File("cupsd.stderr")), 2000) +
           "\nserver log:\n" + Tail(ReadTextFile(m_folder->File("error_log")), 6000);
}

bool CupsServerFixture::Admin(const std::vector<std::string>& argv, const char* step) {
    const ProcessResult result = Run(argv);
    if (result.status == 0)
        return true;
    m_error = std::string("print test server: ") + step + " failed (status " + std::to_string(result.status) +
              "): " + TrimmedOutput(result.errors + result.output) + ServerLog();
    return false;
}

bool CupsServerFixture::Start() {
    if (Running())
        return true;
    m_error = MissingPrograms();
    if (!m_error.empty())
        return false;
    m_folder = std::make_unique<ScratchFolder>();
    const std::string dir = m_folder->Path();
    // The filters run as the server's unprivileged user (lp under root) and
    // must reach the spool and temp folders inside; the temp folder is the
    // server's and that user's only, as in a system installation.
    chmod(dir.c_str(), 0755);
    const std::string temp = m_folder->File("tmp");
    std::filesystem::create_directory(temp);
    chmod(temp.c_str(), 01770);
    std::string userLines;
    if (geteuid() == 0) {
        if (const group* lp = getgrnam("lp"); lp == nullptr || chown(temp.c_str(), 0, lp->gr_gid) != 0) {
            m_error = "print test server: cannot give " + temp + " to the group lp";
            return false;
        }
    } else {
        // A server of an ordinary user runs its filters as that user.
        const passwd* user = getpwuid(geteuid());
        const group* own = getgrgid(getegid());
        if (user && own)
            userLines = std::string("User ") + user->pw_name + "\nGroup " + own->gr_name + "\n";
    }
    const std::string socket = Socket();
    const std::string policy = "  Order allow,deny\n  Allow all\n";
    WriteTextFile(m_folder->File("cupsd.conf"),
                  "Listen " + socket + "\nLogLevel debug\nMaxLogSize 0\nWebInterface No\nBrowsing Off\n" +
                      "<Location />\n" + policy + "</Location>\n<Location /admin>\n" + policy +
                      "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n");
    // Logs and paths belong in the files configuration; the server writes
    // nothing outside the folder.
    WriteTextFile(m_folder->File("cups-files.conf"),
                  "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
                      "/cache\nStateDir " + dir + "/state\nTempDir " + temp +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n" + "Printcap " + dir +
                      "/printcap\nErrorLog " + dir + "/error_log\nAccessLog " + dir +
                      "/access_log\nPageLog " + dir + "/page_log\nFileDevice Yes\n" + userLines);
    // In the foreground, so that Stop can end exactly this server.
    m_pid = StartProgram({ProgramPath("cupsd"), "-f", "-c", m_folder->File("cupsd.conf"), "-s",
                          m_folder->File("cups-files.conf")},
                         m_folder->File("cupsd.stderr"));
    if (m_pid <= 0) {
        m_pid = -1;
        m_error = "print test server: cupsd could not be started";
        return false;
    }
    m_serverEnv = std::make_unique<ScopedEnv>("CUPS_SERVER", socket);
    if (m_onServerChange)
        m_onServerChange();
    // A server starting on a loaded machine under the sanitizers may take a
    // while; one that has ended is seen at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "print test server: cupsd ended at once (status " + std::to_string(status) + ")" +
                      ServerLog();
            ForgetServerEnvironment();
            return false;
        }
        if (Exists(socket) && Run({"lpstat", "-r"}).output.find("is running") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_error = "print test server: cupsd did not answer within 60 s" + ServerLog();
    Stop();
    return false;
}

void CupsServerFixture::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        WaitProgram(m_pid, std::chrono::seconds(15));
        m_pid = -1;
    }
    for (const std::string& pdf : m_pdfs)
        std::filesystem::remove(pdf);
    m_pdfs.clear();
    ForgetServerEnvironment();
    m_folder.reset();
}

void CupsServerFixture::ForgetServerEnvironment() {
    if (!m_serverEnv)
        return;
    m_serverEnv.reset();
    if (m_onServerChange)
        m_onServerChange();
}

bool CupsServerFixture::PdfQueuesAvailable() {
    if (geteuid() != 0)
        m_error = "cups-pdf makes files only under a print server started by root";
    else if (!PdfBackendRuns())
        m_error = std::string(kPdfBackend) + " is missing (scripts/setup installs printer-driver-cups-pdf)";
    return PdfBackendRuns();
}

bool CupsServerFixture::AddPdfQueue(const std::string& name) {
    // The queue turns a job into PostScript with pdftocairo: with the
    // default (Ghostscript) the final file keeps the glyphs but not their
    // characters, and a test could not read its text back.
    return Admin({"lpadmin", "-p", name, "-E", "-v", QueueDevice(), "-P", kPdfDriver, "-o",
                  "pdftops-renderer-default=pdftocairo"},
                 "adding a cups-pdf queue");
}

bool CupsServerFixture::AddQueue(const std::string& name, const std::string& model,
                                 const std::string& device) {
    return Admin({"lpadmin", "-p", name, "-E", "-v", device.empty() ? QueueDevice() : device, "-m", model},
                 "adding a queue");
}

bool CupsServerFixture::SetDefault(const std::string& name) {
    return Admin({"lpadmin", "-d", name}, "setting the default queue");
}

bool CupsServerFixture::Pause(const std::string& name) {
    return Admin({"cupsdisable", name}, "stopping a queue");
}

bool CupsServerFixture::Resume(const std::string& name) {
    return Admin({"cupsenable", name}, "starting a queue");
}

std::string CupsServerFixture::WaitForPdf(const std::string& title, std::chrono::milliseconds limit) {
    const std::string folder = PdfFolder();
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string candidate;
    std::uintmax_t lastSize = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(ec) && name.find(title) != std::string::npos &&
                name.ends_with(".pdf")) {
                found = entry.path().string();
                break;
            }
        }
        if (!found.empty()) {
            // The backend writes the file before the job is done: the file
            // is whole once no job is left and its size stays put.
            const std::uintmax_t size = std::filesystem::file_size(found, ec);
            const bool jobsDone = Run({"lpstat", "-o"}).output.empty();
            if (found == candidate && !ec && size > 0 && size == lastSize && jobsDone) {
                m_pdfs.push_back(found);
                return found;
            }
            candidate = found;
            lastSize = ec ? 0 : size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    m_error = "print test server: no finished PDF named with \"" + title + "\" in " + folder + " within " +
              std::to_string(limit.count()) + " ms; jobs:\n" + Run({"lpstat", "-W", "all", "-o"}).output +
              ServerLog();
    if (!candidate.empty())
        m_pdfs.push_back(candidate);
    return std::string();
}

} // namespace zeltest
