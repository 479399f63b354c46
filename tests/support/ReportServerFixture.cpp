#include "support/ReportServerFixture.h"
#include "support/TestProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace zeltest {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

uint32_t BigEndian32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

RecordedRequest ParseRequest(std::string head, std::string body) {
    RecordedRequest r;
    r.head = std::move(head);
    r.body = std::move(body);
    size_t lineEnd = r.head.find("\r\n");
    std::string requestLine = r.head.substr(0, lineEnd);
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    if (sp1 != std::string::npos) {
        r.method = requestLine.substr(0, sp1);
        r.target = requestLine.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
    }
    size_t pos = lineEnd == std::string::npos ? r.head.size() : lineEnd + 2;
    while (pos < r.head.size()) {
        size_t end = r.head.find("\r\n", pos);
        if (end == std::string::npos)
            end = r.head.size();
        std::string line = r.head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            size_t first = value.find_first_not_of(" \t");
            r.headers.emplace_back(line.substr(0, colon),
                                   first == std::string::npos ? std::string() : value.substr(first));
        }
        pos = end + 2;
    }
    return r;
}

} // namespace

std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (SameName(n, name))
            return v;
    }
    return std::string();
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& h : headers) {
        if (SameName(h.first, name))
            return true;
    }
    return false;
}

std::vector<std::string> RecordedRequest::HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& h : headers)
        names.push_back(h.first);
    return names;
}

ReportServerFixture::~ReportServerFixture() {
    Stop();
}

bool ReportServerFixture::Start(const Options& options) {
    Stop();
    m_error.clear();
    // A server that died leaves a broken pipe; its write must fail, not end the test.
    signal(SIGPIPE, SIG_IGN);
    // A proxy configured on the machine must not carry loopback requests.
    const char* noProxy = std::getenv("no_proxy");
    std::string bypass = std::string(noProxy ? noProxy : "");
    if (bypass.find("127.0.0.1") == std::string::npos) {
        bypass += std::string(bypass.empty() ? "" : ",") + "127.0.0.1,localhost,zel.test,::1";
        setenv("no_proxy", bypass.c_str(), 1);
    }

    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        m_error = "pipe failed";
        return false;
    }
    std::vector<std::string> args = {"python3", ZEL_REPORT_SERVER_SCRIPT};
    if (!options.certFile.empty()) {
        args.insert(args.end(), {"--cert", options.certFile, "--key", options.keyFile});
        m_tls = true;
    } else {
        m_tls = false;
    }
    if (!options.scriptFile.empty())
        args.insert(args.end(), {"--script", options.scriptFile});
    m_ipv6 = options.ipv6;
    if (m_ipv6)
        args.push_back("--ipv6");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        m_error = "cannot start python3";
        return false;
    }
    m_pid = pid;
    m_toServer = in[1];
    m_fromServer = out[0];
    m_buffered.clear();

    std::string line;
    if (!ReadLine(line, 20000) || line.rfind("PORT ", 0) != 0) {
        m_error = "the report server did not start: " + line;
        Stop();
        return false;
    }
    m_port = std::atoi(line.c_str() + 5);
    return m_port > 0;
}

void ReportServerFixture::Stop() {
    if (m_pid <= 0)
        return;
    if (m_toServer >= 0) {
        ssize_t ignored = write(m_toServer, "quit\n", 5);
        (void)ignored;
        close(m_toServer);
        m_toServer = -1;
    }
    // The server ends on "quit" or when its input closes; give it a moment,
    // then make sure.
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        usleep(20000);
    }
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_fromServer >= 0) {
        close(m_fromServer);
        m_fromServer = -1;
    }
    m_port = 0;
}

std::string ReportServerFixture::BaseUrl() const {
    return std::string(m_tls    ? "https://localhost:"
                       : m_ipv6 ? "http://[::1]:"
                                : "http://127.0.0.1:") +
           std::to_string(m_port);
}

bool ReportServerFixture::ReadMore(std::chrono::steady_clock::time_point deadline) {
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{m_fromServer, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        char buffer[65536];
        ssize_t got = read(m_fromServer, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_buffered.append(buffer, static_cast<size_t>(got));
        return true;
    }
}

bool ReportServerFixture::ReadBytes(std::string& out, size_t count, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_buffered.size() < count) {
        if (!ReadMore(deadline))
            return false;
    }
    out = m_buffered.substr(0, count);
    m_buffered.erase(0, count);
    return true;
}

bool ReportServerFixture::ReadLine(std::string& line, int timeoutMs) {
    line.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        size_t nl = m_buffered.find('\n');
        if (nl != std::string::npos) {
            line = m_buffered.substr(0, nl);
            m_buffered.erase(0, nl + 1);
            return true;
        }
        if (!ReadMore(deadline))
            return false;
    }
}

bool ReportServerFixture::Command(const std::string& line, std::string_view payload,
                                  std::string& answerLine) {
    if (m_pid <= 0) {
        m_error = "the report server is not running";
        return false;
    }
    std::string message = line + "\n" + std::string(payload);
    size_t sent = 0;
    while (sent < message.size()) {
        ssize_t n = write(m_toServer, message.data() + sent, message.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = "the report server is gone";
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    if (!ReadLine(answerLine, 20000)) {
        m_error = "the report server did not answer";
        return false;
    }
    return true;
}

bool ReportServerFixture::Script(std::string_view json) {
    std::string answer;
    if (!Command("script " + std::to_string(json.size()), json, answer))
        return false;
    if (answer != "ok") {
        m_error = answer;
        return false;
    }
    return true;
}

bool ReportServerFixture::Script(std::string_view path, std::string_view replyJson) {
    std::string json = "{" + JsonQuote(path) + ": " + std::string(replyJson) + "}";
    return Script(json);
}

std::vector<RecordedRequest> ReportServerFixture::Requests() {
    std::vector<RecordedRequest> result;
    std::string answer;
    if (!Command("requests", "", answer) || answer.rfind("requests ", 0) != 0)
        return result;
    size_t size = std::strtoul(answer.c_str() + 9, nullptr, 10);
    std::string payload;
    if (!ReadBytes(payload, size, 20000)) {
        m_error = "the request list was cut short";
        return result;
    }
    size_t pos = 0;
    while (pos + 4 <= payload.size()) {
        uint32_t headLength = BigEndian32(payload, pos);
        pos += 4;
        if (pos + headLength + 4 > payload.size())
            break;
        std::string head = payload.substr(pos, headLength);
        pos += headLength;
        uint32_t bodyLength = BigEndian32(payload, pos);
        pos += 4;
        if (pos + bodyLength > payload.size())
            break;
        std::string body = payload.substr(pos, bodyLength);
        pos += bodyLength;
        result.push_back(ParseRequest(std::move(head), std::move(body)));
    }
    return result;
}

bool ReportServerFixture::Clear() {
    std::string answer;
    return Command("clear", "", answer) && answer == "ok";
}

bool ReportServerFixture::Release(std::string_view name) {
    std::string answer;
    if (!Command("release " + std::string(name), "", answer))
        return false;
    if (answer != "ok") {
        m_error = answer;
        return false;
    }
    return true;
}

bool MakeTestCertificates(const std::string& dir, const std::vector<std::string>& extraNames,
                          TestCertificates& out, std::string& error) {
    std::string names = "DNS:localhost,IP:127.0.0.1";
    for (const auto& n : extraNames)
        names += ",DNS:" + n;
    {
        std::ofstream ext(dir + "/server.ext");
        ext << "subjectAltName=" << names << "\n"
            << "basicConstraints=CA:FALSE\n"
            << "keyUsage=digitalSignature,keyEncipherment\n"
            << "extendedKeyUsage=serverAuth\n";
    }
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string d = "'" + dir + "'";
    std::string script =
        "set -e; cd " + d + "; " + "openssl req -x509 " + key +
        " -keyout ca.key -out ca.pem -days 2 -subj '/CN=ZelViewer Test CA'"
        " -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'; " +
        "openssl req " + key + " -keyout server.key -out server.csr -subj '/CN=localhost'; " +
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
        " -extfile server.ext; " +
        "openssl req -x509 " + key + " -keyout self.key -out self.pem -days 2 -subj '/CN=localhost'" +
        " -addext 'subjectAltName=" + names + "'; " + "echo done";
    int status = 0;
    std::string output = RunCommand("( " + script + " ) 2>&1", &status);
    if (status != 0) {
        error = "openssl failed: " + output;
        return false;
    }
    out.caCert = dir + "/ca.pem";
    out.serverCert = dir + "/server.pem";
    out.serverKey = dir + "/server.key";
    out.selfSignedCert = dir + "/self.pem";
    out.selfSignedKey = dir + "/self.key";
    return true;
}

std::string JsonQuote(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    while (i + 3 <= bytes.size()) {
        uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                     static_cast<uint8_t>(bytes[i + 2]);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
        i += 3;
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace zeltest
