#pragma once
// Shared set-up of the HTTP client and server request tests: a private report
// server, a private per-user folder, recorded message boxes, and time-outs
// that are short only where the server holds its reply back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Notifier.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace servertest {

// Bytes of a UTF-8 text in another encoding, as python3 encodes them.
inline std::string PythonEncode(const std::string& utf8, const std::string& encoding) {
    int status = 0;
    std::string out =
        zeltest::RunCommand("python3 -c 'import sys; sys.stdout.buffer.write(sys.argv[1].encode(\"" +
                                encoding + "\"))' '" + utf8 + "'",
                            &status);
    EXPECT_EQ(status, 0);
    return out;
}

// Files under a folder (recursively) whose name contains the text.
inline std::vector<std::string> FilesNamed(const std::string& folder, const std::string& part) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().filename().string().find(part) != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(home.Path().empty());
        m_oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        m_oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
        setenv("TMPDIR", home.File("tmp").c_str(), 1);
        std::filesystem::create_directories(home.File("tmp"));
        platform::SetHttpTimeoutCap(kPatientCapMs);
        ASSERT_TRUE(server.Start()) << server.LastError();
    }
    void TearDown() override {
        platform::SetHttpTimeoutCap(0);
        platform::SetHttpCaBundle("");
        RestoreEnv("XDG_DATA_HOME", m_oldData);
        RestoreEnv("TMPDIR", m_oldTmp);
    }
    static void RestoreEnv(const char* name, const std::string& value) {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    // Every file the code under test left in the per-user and system temp folders.
    std::vector<std::string> LeftFiles(const std::string& part) const {
        return FilesNamed(home.Path(), part);
    }
    std::vector<CString> Boxes() const { return sink.Texts(); }

    // A reply scripted to stall names the hold "stall" ({"hold": "stall"} or
    // "hold_body"): the server sends it only once the test lets it go.
    static bool Stalls(const std::string& reply) { return reply.find("\"stall\"") != std::string::npos; }
    // Runs the request; when the server stalls, with the client's time-outs
    // cut short so that it gives up soon, and lets the reply go after. No
    // clock of the server races the client's.
    template <class Request> auto Exchange(const std::string& reply, Request request) {
        const bool stalls = Stalls(reply);
        platform::SetHttpTimeoutCap(stalls ? kStalledCapMs : kPatientCapMs);
        auto result = request();
        if (stalls) {
            EXPECT_TRUE(server.Release("stall")) << server.LastError();
        }
        platform::SetHttpTimeoutCap(kPatientCapMs);
        return result;
    }

    // Every request's time-outs are cut to this, so a broken exchange ends
    // the test soon while a reply that is merely slow on a loaded machine
    // still comes.
    static constexpr int kPatientCapMs = 60000;
    static constexpr int kStalledCapMs = 1500;

    zeltest::ScratchFolder home;
    zeltest::ReportServerFixture server;
    RecordingMessageSink sink;
    platform::ScopedMessageSink sinkScope{&sink};

private:
    std::string m_oldData;
    std::string m_oldTmp;
};

} // namespace servertest
