#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/HelperChannel.h"
#include "platform/HelperProcess.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::ComPtr;
using platform::HelperProcess;

const std::string kProgram = ZEL_HELPER_PROGRAM;
const std::string kElevators = std::string(ZEL_TEST_DATA_DIR) + "/helper";

// A started helper, a source folder and a configured target folder.
class HelperProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = scratch.Path() + "/source";
        fs::create_directories(source);
        fs::create_directories(scratch.Path() + "/target");
        target = fs::canonical(scratch.Path() + "/target").string();
        zeltest::WriteTextFile(scratch.Path() + "/targets.conf", target + "\n");
        // Under root the stand-in elevator runs the elevated half as nobody,
        // who must be able to reach and change these folders.
        if (getuid() == 0) {
            chmod(scratch.Path().c_str(), 0755);
            chown(source.c_str(), zeltest::kNobody, zeltest::kNobody);
            chown(target.c_str(), zeltest::kNobody, zeltest::kNobody);
        }
    }
    ComPtr<HelperProcess> Start() {
        CString reason;
        ComPtr<HelperProcess> helper = HelperProcess::Start(kProgram, reason);
        EXPECT_TRUE(helper) << reason.ToUtf8();
        return helper;
    }
    // Calls `method` by name; the helper's reason in `reason`.
    HRESULT Call(HelperProcess& helper, const char* method, std::vector<Variant> args,
                 std::string* reason = nullptr) {
        const CString name(method);
        DISPID id = DISPID_UNKNOWN;
        HRESULT status = helper.GetIDsOfNames(&name, 1, 0, &id);
        if (FAILED(status))
            return status;
        DISPPARAMS params{std::move(args)};
        status = helper.Invoke(id, 0, DISPATCH_METHOD, params, nullptr, nullptr);
        if (reason)
            *reason = helper.GetLastReason().ToUtf8();
        return status;
    }
    // A file of the user the moves are for: the stand-in elevator's when
    // `elevated`, else this process's.
    std::string MakeSource(const std::string& name, const std::string& text, bool elevated = false) {
        const std::string path = source + "/" + name;
        zeltest::WriteTextFile(path, text);
        if (elevated && getuid() == 0)
            chown(path.c_str(), zeltest::kNobody, zeltest::kNobody);
        return path;
    }

    zeltest::ScratchFolder scratch;
    std::string source;
    std::string target;
    zeltest::ScopedEnv targets{"ZELVIEWER_HELPER_TARGETS", scratch.Path() + "/targets.conf"};
    zeltest::ScopedEnv elevator{"ZELVIEWER_ELEVATOR", kElevators + "/stand-in-elevator"};
};

TEST_F(HelperProgramTest, StartedByHandItEndsAtOnceWithItsUsage) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{kProgram}, {kProgram, "--channel=3"}, {kProgram, "--serve"}}) {
        const zeltest::ProcessResult run = zeltest::RunProgram(argv);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find("usage: ZelViewerXVista"), std::string::npos) << run.errors;
    }
}

TEST_F(HelperProgramTest, ItServesOnlyItsChannelAndEndsWhenTheChannelCloses) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    std::string path = kProgram;
    std::string channel = "--channel=3";
    char* argv[] = {path.data(), channel.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    ASSERT_EQ(platform::WriteHelperRecord(ends[0], {Variant(int32_t{1}), Variant("0123456789abcdef_XY")}), 0);
    std::vector<Variant> answer;
    ASSERT_EQ(platform::ReadHelperRecord(ends[0], answer, 10000), 0);

    // Its only socket is the channel: nothing it holds is listening.
    std::string listening;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code ec;
        const std::string link = fs::read_symlink(entry.path(), ec).string();
        if (link.rfind("socket:[", 0) != 0)
            continue;
        const std::string inode = link.substr(8, link.size() - 9);
        std::ifstream table("/proc/net/unix");
        for (std::string line; std::getline(table, line);) {
            // Num RefCount Protocol Flags Type St Inode Path; flag 0x10000 is listening.
            char flags[32] = {};
            unsigned long lineInode = 0;
            if (std::sscanf(line.c_str(), "%*s %*s %*s %31s %*s %*s %lu", flags, &lineInode) == 2 &&
                std::to_string(lineInode) == inode && (std::stoul(flags, nullptr, 16) & 0x10000))
                listening += line + "\n";
        }
    }
    EXPECT_EQ(listening, "");
    close(ends[0]);
    EXPECT_EQ(zeltest::WaitProgram(pid, std::chrono::seconds(60)), 0);
}

TEST_F(HelperProgramTest, NamesOutsideTheSixAreUnknownAndAWrongTokenDoesNothing) {
    ComPtr<HelperProcess> helper = Start();
    ASSERT_TRUE(helper);
    const struct {
        const char* name;
        DISPID id;
    } names[] = {{"FileMove", 1},
                 {"fileMoveUac", 2},
                 {"HtmlToImage", 3},
                 {"HtmlToImage4", 4},
                 {"ConvertRtfToDoc", 5},
                 {"ConvertRtfToDocUAC", 6},
                 {"GetDnsQueryIp", DISPID_UNKNOWN}};
    for (const auto& n : names) {
        const CString name(n.name);
        DISPID id = 0;
        EXPECT_EQ(helper->GetIDsOfNames(&name, 1, 0, &id), n.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK)
            << n.name;
        EXPECT_EQ(id, n.id) << n.name;
    }
    zeltest::WriteTextFile(target + "/r.pdf", "old");
    const std::string file = MakeSource("export.bin", "new");
    for (const char* method : {"FileMove", "FileMoveUAC", "ConvertRtfToDoc", "ConvertRtfToDocUAC"}) {
        std::string reason;
        for (const Variant& key :
             {Variant("ZelViewerXVista4"), Variant(), Variant(helper->GetToken() + "x")}) {
            EXPECT_EQ(Call(*helper.Get(), method,
                           {key, Variant(file.c_str()), Variant((target + "/r.pdf").c_str())}, &reason),
                      E_ACCESSDENIED)
                << method;
            EXPECT_NE(reason.find("token"), std::string::npos) << reason;
        }
    }
    EXPECT_EQ(zeltest::ReadTextFile(target + "/r.pdf"), "old");
    EXPECT_TRUE(fs::exists(file));
    // Wrong argument counts and types are the call's own errors.
    EXPECT_EQ(Call(*helper.Get(), "FileMove", {Variant(helper->GetToken())}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(
        Call(*helper.Get(), "HtmlToImage", {Variant("a"), Variant("b"), Variant("400"), Variant(int32_t{1})}),
        DISP_E_TYPEMISMATCH);
}

TEST_F(HelperProgramTest, FileMoveRaisesRightsForTheMoveAndReportsEveryRefusal) {
    ComPtr<HelperProcess> helper = Start();
    ASSERT_TRUE(helper);
    zeltest::WriteTextFile(target + "/r.pdf", "old");
    const Variant token(helper->GetToken());
    std::string reason;

    const std::string file = MakeSource("export.bin", "new", true);
    EXPECT_EQ(Call(*helper.Get(), "FileMove",
                   {token, Variant(file.c_str()), Variant((target + "/r.pdf").c_str())}, &reason),
              S_OK)
        << reason;
    EXPECT_EQ(zeltest::ReadTextFile(target + "/r.pdf"), "new");
    EXPECT_FALSE(fs::exists(file));

    // A refused pair comes back with its reason, from the elevated half.
    fs::create_symlink(MakeSource("real.bin", "x", true), source + "/link.bin");
    EXPECT_EQ(Call(*helper.Get(), "FileMove",
                   {token, Variant((source + "/link.bin").c_str()), Variant((target + "/r.pdf").c_str())},
                   &reason),
              E_ACCESSDENIED);
    EXPECT_NE(reason.find("symbolic link"), std::string::npos) << reason;
    EXPECT_EQ(Call(*helper.Get(), "FileMove", {token, Variant((source + "/real.bin\n").c_str()), Variant("")},
                   &reason),
              E_INVALIDARG);
    EXPECT_NE(reason.find("no destination entry"), std::string::npos) << reason;
    EXPECT_EQ(zeltest::ReadTextFile(target + "/r.pdf"), "new");
}

TEST_F(HelperProgramTest, ADismissedOrMissingElevationIsAnErrorAndMovesNothing) {
    const std::string file = MakeSource("export.bin", "new");
    zeltest::WriteTextFile(target + "/r.pdf", "old");
    const struct {
        std::string elevator;
        const char* reason;
    } cases[] = {
        {kElevators + "/dismissing-elevator", "dismissed"},
        {scratch.Path() + "/no-such-elevator", "was not found"},
    };
    for (const auto& c : cases) {
        zeltest::ScopedEnv chosen("ZELVIEWER_ELEVATOR", c.elevator);
        ComPtr<HelperProcess> helper = Start();
        ASSERT_TRUE(helper);
        std::string reason;
        EXPECT_EQ(
            Call(*helper.Get(), "FileMove",
                 {Variant(helper->GetToken()), Variant(file.c_str()), Variant((target + "/r.pdf").c_str())},
                 &reason),
            E_ACCESSDENIED);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(zeltest::ReadTextFile(target + "/r.pdf"), "old");
        EXPECT_TRUE(fs::exists(file));
    }
}

TEST_F(HelperProgramTest, AnRtfFileBecomesAWordDocumentInPlace) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PYTHON_MODULE("olefile");
    ComPtr<HelperProcess> helper = Start();
    ASSERT_TRUE(helper);
    const std::string rtf = MakeSource("report.rtf", "{\\rtf1\\ansi Quarterly helper report\\par}");
    const std::string doc = target + "/out/report.doc";
    std::string reason;
    ASSERT_EQ(Call(*helper.Get(), "ConvertRtfToDocUAC",
                   {Variant(helper->GetToken()), Variant(rtf.c_str()), Variant(doc.c_str())}, &reason),
              S_OK)
        << reason;
    EXPECT_FALSE(fs::exists(rtf));
    EXPECT_FALSE(fs::exists(rtf + ".doc"));
    const zeltest::ProcessResult streams = zeltest::RunProgram(
        {zeltest::PythonProgram(), "-c",
         "import olefile,sys; print(olefile.OleFileIO(sys.argv[1]).exists('WordDocument'))", doc});
    EXPECT_EQ(zeltest::TrimmedOutput(streams.output), "True") << streams.errors;
    const std::string back = scratch.Path() + "/back";
    const zeltest::ProcessResult text = zeltest::RunProgram(
        {"soffice", "--headless", "-env:UserInstallation=file://" + scratch.Path() + "/profile",
         "--convert-to", "txt:Text", "--outdir", back, doc});
    EXPECT_NE(zeltest::ReadTextFile(back + "/report.txt").find("Quarterly helper report"), std::string::npos)
        << text.output << text.errors;
}

TEST_F(HelperProgramTest, WithoutTheOfficeSuiteTheConversionFailsAndTouchesNothing) {
    zeltest::ScopedEnv converter("ZELVIEWER_DOC_CONVERTER", scratch.Path() + "/no-office");
    ComPtr<HelperProcess> helper = Start();
    ASSERT_TRUE(helper);
    const std::string rtf = MakeSource("report.rtf", "{\\rtf1\\ansi Text\\par}");
    zeltest::WriteTextFile(target + "/report.doc", "old");
    std::string reason;
    EXPECT_EQ(
        Call(*helper.Get(), "ConvertRtfToDoc",
             {Variant(helper->GetToken()), Variant(rtf.c_str()), Variant((target + "/report.doc").c_str())},
             &reason),
        E_FAIL);
    EXPECT_NE(reason.find("no converter"), std::string::npos) << reason;
    EXPECT_TRUE(fs::exists(rtf));
    EXPECT_EQ(zeltest::ReadTextFile(target + "/report.doc"), "old");
}

} // namespace

namespace helper_program_test {

// What the real elevation needs: the helper's polkit action and a polkit
// daemon on the system bus. A desktop machine has the daemon; a CI machine
// runs as root in a container without an init system, where nothing starts
// the bus or the daemon, and the action is installed only with the package.
// As root the session brings up what is missing, the action naming the
// helper built here, and takes the action and the daemon down again. A bus
// it started stays for the rest of the machine's run: stopping it would cut
// off every program connected to it meanwhile, such as the browser another
// test has the helper start, and that browser ends when its bus goes.
class PolkitSession {
public:
    PolkitSession() = default;
    PolkitSession(const PolkitSession&) = delete;
    PolkitSession& operator=(const PolkitSession&) = delete;
    ~PolkitSession() {
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
            zeltest::WaitProgram(m_daemon, std::chrono::seconds(30));
        }
        if (!m_stagedAction.empty())
            fs::remove(m_stagedAction);
    }

    // Empty when pkexec has an action and a daemon to ask, else what is
    // missing.
    std::string Prepare() {
        const bool root = geteuid() == 0;
        if (!fs::exists(kAction)) {
            if (!root)
                return "the helper's polkit action is not installed here (" + kAction + ")";
            std::string policy = zeltest::ReadTextFile(kActionSource);
            const std::string mark = "@ZEL_HELPER_INSTALLED_PATH@";
            const size_t at = policy.find(mark);
            if (at == std::string::npos)
                return "the action's source " + kActionSource + " cannot be read";
            policy.replace(at, mark.size(), fs::canonical(kProgram).string());
            // Whole or not at all: the daemon reads new action files as they come.
            const std::string part = kAction + ".part";
            zeltest::WriteTextFile(part, policy);
            fs::rename(part, kAction);
            m_stagedAction = kAction;
        }
        for (const char* program : {"dbus-send", "pkaction"})
            if (const std::string absent = zeltest::MissingProgram(program); !absent.empty())
                return absent + " (scripts/setup installs pkexec, which brings it)";
        if (!Succeeds(kAskBus + "GetId")) {
            if (!root)
                return "no system bus runs here";
            if (const std::string absent = zeltest::MissingProgram("dbus-daemon"); !absent.empty())
                return absent + " (scripts/setup installs pkexec, which brings it)";
            // What a bus that is gone left behind would stop the new one.
            std::error_code ignored;
            fs::create_directories("/run/dbus", ignored);
            fs::remove(kBusSocket, ignored);
            fs::remove("/run/dbus/pid", ignored);
            // Forking, so that it outlives this test.
            if (zeltest::RunProgram({"dbus-daemon", "--system", "--fork"}).status != 0)
                return "the system bus (dbus-daemon) cannot be started";
            if (!WaitFor(kAskBus + "GetId"))
                return "the system bus does not answer within 60 s";
        }
        if (!Succeeds(kAskBus + "NameHasOwner string:org.freedesktop.PolicyKit1 | grep -q 'boolean true'")) {
            // A desktop's bus starts the daemon when it is first asked for.
            if (!root)
                return Succeeds(kAskAction) ? std::string() : "no polkit daemon runs here";
            const std::string daemon = PolkitDaemon();
            if (daemon.empty())
                return "polkitd is not installed (scripts/setup installs pkexec, which brings it)";
            m_daemon = zeltest::StartProgram({daemon, "--no-debug"});
            if (m_daemon <= 0)
                return daemon + " cannot be started";
            // Asked for before this one holds its name, the bus would start
            // a second daemon of its own.
            if (!WaitFor(kAskBus + "NameHasOwner string:org.freedesktop.PolicyKit1 | grep -q 'boolean true'"))
                return daemon + " did not take its name on the system bus within 60 s";
        }
        // Ready once the daemon answers for the helper's action.
        if (!WaitFor(kAskAction))
            return "the polkit daemon does not know the helper's action within 60 s";
        return std::string();
    }

private:
    static bool Succeeds(const std::string& command) { return zeltest::RunShell(command).status == 0; }
    // Until the shell command succeeds, at most 60 s.
    static bool WaitFor(const std::string& command) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Succeeds(command)) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    static std::string PolkitDaemon() {
        for (const char* path : {"/usr/lib/polkit-1/polkitd", "/usr/libexec/polkitd"})
            if (::access(path, X_OK) == 0)
                return path;
        return std::string();
    }

    inline static const std::string kAction = "/usr/share/polkit-1/actions/org.zelviewer.helper.policy";
    inline static const std::string kActionSource =
        std::string(ZEL_TEST_DATA_DIR) + "/../../data/polkit/org.zelviewer.helper.policy.in";
    inline static const std::string kBusSocket = "/run/dbus/system_bus_socket";
    inline static const std::string kAskBus =
        "dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.";
    inline static const std::string kAskAction =
        "pkaction --action-id org.zelviewer.helper.move-export >/dev/null 2>&1";
    std::string m_stagedAction;
    int m_daemon = -1;
};

// The real pkexec, with the helper's action and a polkit daemon to ask.
TEST(RealElevationTest, TheInstalledActionRaisesRightsThroughPkexec) {
    ZEL_REQUIRE_PROGRAM("pkexec");
    PolkitSession polkit;
    const std::string missing = polkit.Prepare();
    if (!missing.empty()) {
        // Only root can bring the action and the daemon up; CI runs as root.
        if (geteuid() == 0)
            ZEL_REQUIRE_CHECKER(missing);
        GTEST_SKIP() << missing;
    }
    // pkexec asks the daemon whether this user may run the elevated half.
    // Without an agent to answer for a user the answer is a refusal, which
    // the helper reports as such; root is granted it, and the elevated half
    // then refuses to move a file that is not there.
    zeltest::ScopedEnv elevator("ZELVIEWER_ELEVATOR", std::string("pkexec"));
    CString reason;
    platform::ComPtr<platform::HelperProcess> helper =
        platform::HelperProcess::Start(ZEL_HELPER_PROGRAM, reason);
    ASSERT_TRUE(helper) << reason.ToUtf8();
    const CString name("FileMove");
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(helper->GetIDsOfNames(&name, 1, 0, &id), S_OK);
    DISPPARAMS params{{Variant(helper->GetToken()), Variant("/nonexistent/a"), Variant("/nonexistent/b")}};
    const HRESULT status = helper->Invoke(id, 0, DISPATCH_METHOD, params, nullptr, nullptr);
    EXPECT_TRUE(FAILED(status));
    const std::string said = helper->GetLastReason().ToUtf8();
    EXPECT_FALSE(said.empty());
    if (geteuid() == 0) {
        // The words are the elevated half's, not pkexec's nor the helper's about it.
        for (const char* notThere : {"raises rights", "the elevation was", "gave no outcome"})
            EXPECT_EQ(said.find(notThere), std::string::npos) << said;
    }
}

} // namespace helper_program_test

namespace helper_registration_test {

TEST(HelperRegistrationTest, RegisterWritesTheEntriesTheControlFindsItByAndUnregisterRemovesThem) {
    zeltest::ScratchFolder scratch;
    zeltest::ScopedEnv config("XDG_CONFIG_HOME", scratch.Path());
    const std::string program = std::filesystem::canonical(ZEL_HELPER_PROGRAM).string();
    ASSERT_EQ(zeltest::RunProgram({program, "--register"}).status, 0);
    const std::string root = scratch.Path() + "/ZelViewer";
    const std::string entry =
        zeltest::ReadTextFile(root + "/classes/{0D2EC04C-33F7-45BB-9F46-49ED19D8BCEE}.conf");
    EXPECT_NE(entry.find("program=" + program + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("appid={008A8EEE-5C7C-4BCA-9674-8DA80848575E}"), std::string::npos) << entry;
    for (const char* progId : {"ZelViewerXVista.ZelViewerXVistaCtl", "ZelViewerXVista.ZelViewerXVistaCtl.1"})
        EXPECT_EQ(platform::FindHelperProgram(progId, "", ""), program) << progId;
    // A configured path comes first, and names only an executable file.
    EXPECT_EQ(platform::FindHelperProgram("ZelViewerXVista.ZelViewerXVistaCtl", "/nonexistent/helper", ""),
              "");

    ASSERT_EQ(zeltest::RunProgram({program, "--unregister"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(root + "/progids/ZelViewerXVista.ZelViewerXVistaCtl"));
    EXPECT_FALSE(std::filesystem::exists(root + "/classes/{0D2EC04C-33F7-45BB-9F46-49ED19D8BCEE}.conf"));
    EXPECT_EQ(platform::FindHelperProgram("ZelViewerXVista.ZelViewerXVistaCtl", "", ""), "");
}

} // namespace helper_registration_test
