#pragma once
// Test side of tests/fixtures/report_server.py: starts a private server for
// the calling test process, scripts its replies, reads back the requests it
// got, and stops it. Each test process has its own server on its own free
// port, so tests may run in parallel without sharing any state.
//
//   zeltest::ReportServerFixture server;
//   ASSERT_TRUE(server.Start()) << server.LastError();
//   server.Script("/form", R"({"form": {"ok": true, "first": "A", "second": ""}})");
//   ... request server.Url("/form") ...
//   auto got = server.Requests();
//
// A test that must see its client give up before the server answers holds
// the reply ({"hold": "late"}) and releases it after, server.Release("late"),
// rather than racing a delay of the server against the client's clock.
//
// The reply keys are described at the top of report_server.py.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeltest {

struct RecordedRequest {
    std::string head; // request line and header lines, CRLF-separated, no blank line
    std::string body;
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // in order, as sent

    // The value of the first header of that name (any case); empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // The header names in the order they were sent.
    std::vector<std::string> HeaderNames() const;
};

class ReportServerFixture {
public:
    struct Options {
        std::string certFile; // with keyFile: serve over TLS
        std::string keyFile;
        std::string scriptFile; // a JSON script to load at start
        bool ipv6 = false;      // listen on ::1 in place of 127.0.0.1
    };

    ReportServerFixture() = default;
    ~ReportServerFixture();
    ReportServerFixture(const ReportServerFixture&) = delete;
    ReportServerFixture& operator=(const ReportServerFixture&) = delete;

    bool Start() { return Start(Options()); }
    bool Start(const Options& options);
    void Stop();
    bool Running() const { return m_pid > 0; }

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" ("http://[::1]:<port>" on IPv6) or, over
    // TLS, "https://localhost:<port>" (the name the test certificates carry).
    std::string BaseUrl() const;
    std::string Url(std::string_view path) const { return BaseUrl() + std::string(path); }

    // Scripts replies: a JSON object mapping paths to a reply or a list.
    bool Script(std::string_view json);
    // One path, one reply (or a JSON list of replies).
    bool Script(std::string_view path, std::string_view replyJson);
    std::vector<RecordedRequest> Requests();
    // Forgets the script, the requests and the releases.
    bool Clear();
    // Lets the replies held at `name` (one word, as the "hold" reply keys
    // give it) go on, and those that reach it later at once.
    bool Release(std::string_view name);

    const std::string& LastError() const { return m_error; }

private:
    bool Command(const std::string& line, std::string_view payload, std::string& answerLine);
    // Waits until the deadline for the server's next bytes and buffers them;
    // false on time-out or when the server has closed its side.
    bool ReadMore(std::chrono::steady_clock::time_point deadline);
    bool ReadLine(std::string& line, int timeoutMs);
    bool ReadBytes(std::string& out, size_t count, int timeoutMs);

    int m_pid = -1;
    int m_toServer = -1;
    int m_fromServer = -1;
    int m_port = 0;
    bool m_tls = false;
    bool m_ipv6 = false;
    std::string m_buffered;
    std::string m_error;
};

struct TestCertificates {
    std::string caCert;     // the CA the client is told to trust
    std::string serverCert; // signed by the CA
    std::string serverKey;
    std::string selfSignedCert; // the same names, signed by nobody the client trusts
    std::string selfSignedKey;
};

// Makes a test CA and certificates with the openssl program. The server
// certificates name localhost, 127.0.0.1 and the extra names given.
bool MakeTestCertificates(const std::string& dir, const std::vector<std::string>& extraNames,
                          TestCertificates& out, std::string& error);

// JSON text of a UTF-8 string, quotes included.
std::string JsonQuote(std::string_view utf8);
std::string Base64Encode(std::string_view bytes);

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

} // namespace zeltest
