#include "support/PgServerFixture.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "support/ScratchFolder.h"

namespace zeltest {
namespace {

bool IsExecutable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

bool HasServerPrograms(const std::string& dir) {
    return !dir.empty() && IsExecutable(dir + "/initdb") && IsExecutable(dir + "/pg_ctl") &&
           IsExecutable(dir + "/psql");
}

// The folder of the server programs: where the initdb on PATH really lives
// (Debian links only some of them into PATH, and its psql there is a
// wrapper), else the newest /usr/lib/postgresql/<version>/bin. Empty when
// none holds initdb, pg_ctl and psql together.
std::string FindServerPrograms() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        char real[PATH_MAX];
        if (!dir.empty() && realpath((dir + "/initdb").c_str(), real) != nullptr) {
            std::string found = std::filesystem::path(real).parent_path().string();
            if (HasServerPrograms(found))
                return found;
        }
    }
    std::error_code ec;
    int bestVersion = -1;
    std::string best;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string dir = entry.path().string() + "/bin";
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && HasServerPrograms(dir)) {
            bestVersion = version;
            best = dir;
        }
    }
    return best;
}

} // namespace

PgServerFixture::PgServerFixture() = default;

PgServerFixture::~PgServerFixture() {
    Stop();
}

std::string PgServerFixture::MissingPrograms() {
    return FindServerPrograms().empty()
               ? "no PostgreSQL server programs (initdb, pg_ctl, psql; scripts/setup installs them)"
               : std::string();
}

const std::string& PgServerFixture::SocketFolder() const {
    static const std::string none;
    return m_folder ? m_folder->Path() : none;
}

bool PgServerFixture::RunAsServer(const std::vector<std::string>& argv, const char* step) {
    std::vector<std::string> command;
    if (m_asNobody)
        command = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                   "--clear-groups"};
    command.insert(command.end(), argv.begin(), argv.end());
    ProcessResult result = RunProgram(command);
    if (result.status == 0)
        return true;
    m_error = std::string("PostgreSQL test server: ") + step + " failed (status " +
              std::to_string(result.status) + "): " + TrimmedOutput(result.errors + result.output);
    return false;
}

bool PgServerFixture::Start() {
    if (m_running)
        return true;
    m_error.clear();
    m_bin = FindServerPrograms();
    if (m_bin.empty()) {
        m_error = MissingPrograms();
        return false;
    }
    m_folder = std::make_unique<ScratchFolder>();
    // The server will not run as root: the cluster then belongs to nobody,
    // and the folder it lives in with it.
    m_asNobody = geteuid() == 0;
    if (m_asNobody) {
        if (!MissingProgram("setpriv").empty()) {
            m_error = "PostgreSQL test server: running as root needs setpriv to start the server as nobody";
            return false;
        }
        if (chown(m_folder->Path().c_str(), kNobody, kNobody) != 0) {
            m_error = "PostgreSQL test server: cannot give " + m_folder->Path() + " to nobody";
            return false;
        }
    }
    // The server listens on no network address, only on its socket in the
    // private folder, so the port merely names that socket and no other
    // server can be in the way.
    m_port = std::to_string(40000 + getpid() % 20000);
    const std::string data = m_folder->File("data");
    if (!RunAsServer({m_bin + "/initdb", "-D", data, "-U", User(), "--auth=trust", "-E", "UTF8", "--locale=C",
                      "--no-sync"},
                     "initdb"))
        return false;
    // A throwaway cluster needs no durability; without fsync loading the
    // rows of a benchmark is not bound by the disk.
    const std::string options = "-k " + m_folder->Path() + " -p " + m_port +
                                " -c listen_addresses='' -c fsync=off -c full_page_writes=off";
    const std::string log = m_folder->File("server.log");
    if (!RunAsServer({m_bin + "/pg_ctl", "-D", data, "-l", log, "-w", "-t", "60", "-o", options, "start"},
                     "pg_ctl start")) {
        const std::string error = m_error + "\nserver log:\n" + ReadTextFile(log);
        // A server that came up too late for the wait is not left behind.
        RunAsServer({m_bin + "/pg_ctl", "-D", data, "-m", "immediate", "stop"}, "pg_ctl stop");
        m_error = error;
        return false;
    }
    m_running = true;
    return true;
}

void PgServerFixture::Stop() {
    if (m_running) {
        const std::string error = m_error;
        RunAsServer({m_bin + "/pg_ctl", "-D", m_folder->File("data"), "-m", "immediate", "-w", "stop"},
                    "pg_ctl stop");
        m_error = error;
        m_running = false;
    }
    m_folder.reset();
}

std::string PgServerFixture::DataSource(const std::string& database) const {
    return "Server=" + SocketFolder() + ";Port=" + m_port + ";Database=" + database;
}

std::string PgServerFixture::ConnectionString(const std::string& database,
                                              const std::string& password) const {
    return "Provider=PostgreSQL;Data Source={" + DataSource(database) + "};User ID=" + User() +
           ";Password=" + password;
}

std::vector<std::string> PgServerFixture::PsqlCommand() const {
    return {m_bin + "/psql", "-X", "-h", SocketFolder(), "-p", m_port, "-U", User(), "-d", "postgres"};
}

ProcessResult PgServerFixture::Psql(const std::string& sql) const {
    std::vector<std::string> argv = PsqlCommand();
    argv.insert(argv.end(), {"-q", "-A", "-t", "-F", "|", "-v", "ON_ERROR_STOP=1", "-c", sql});
    return RunProgram(argv);
}

bool PgServerFixture::CreateTable(const std::string& table, const std::string& columns,
                                  const std::vector<PgRow>& rows) {
    std::vector<std::string> argv = PsqlCommand();
    argv.insert(argv.end(),
                {"-q", "-v", "ON_ERROR_STOP=1", "-c", "CREATE TABLE " + table + " (" + columns + ")", "-c",
                 "COPY " + table + " FROM STDIN"});
    ProcessResult result = RunProgram(argv, PgCopyText(rows));
    if (result.status == 0)
        return true;
    m_error = "PostgreSQL test server: table " + table + " not made (status " +
              std::to_string(result.status) + "): " + TrimmedOutput(result.errors);
    return false;
}

std::string PgCopyText(const std::vector<PgRow>& rows) {
    std::string text;
    for (const PgRow& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += '\t';
            if (!row[i]) {
                text += "\\N";
                continue;
            }
            for (char c : *row[i]) {
                switch (c) {
                case '\\':
                    text += "\\\\";
                    break;
                case '\t':
                    text += "\\t";
                    break;
                case '\n':
                    text += "\\n";
                    break;
                case '\r':
                    text += "\\r";
                    break;
                default:
                    text += c;
                }
            }
        }
        text += '\n';
    }
    return text;
}

} // namespace zeltest
