#include "helper/HtmlPicture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/AtomicFileWriter.h"
#include "platform/ExternalProgram.h"
#include "platform/HexDigits.h"
#include "platform/WorkFolder.h"
#include "supporter/StrUtil.h"

extern char** environ;

namespace helper {

const char* const kPictureSaveFailure = "Gdiplus Save Fail!";

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The largest message the browser may send (a screenshot of a long page).
constexpr size_t kMaxMessageBytes = size_t{256} << 20;
// The largest picture side in device pixels the renderer asks for.
constexpr int kMaxPictureSide = 16384;

std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            url.push_back(static_cast<char>(c));
        else {
            url.push_back('%');
            url.push_back(platform::kUpperHexDigits[c >> 4]);
            url.push_back(platform::kUpperHexDigits[c & 15]);
        }
    }
    return url;
}

// The browser process and the two ends of its pipe.
class Browser {
public:
    ~Browser() { Stop(); }

    bool Start(const std::string& program, const std::string& profile, std::string& reason) {
        int commands[2];
        int replies[2];
        if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) {
            reason = std::string("no pipe for the browser: ") + std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The DevTools pipe: the browser reads on 3 and writes on 4.
        posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
        posix_spawn_file_actions_adddup2(&actions, replies[1], 4);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<std::string> args = {program,
                                         "--headless=new",
                                         "--remote-debugging-pipe",
                                         "--user-data-dir=" + profile,
                                         "--no-first-run",
                                         "--no-default-browser-check",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-default-apps",
                                         "--disable-extensions",
                                         "--disable-sync",
                                         "--disable-gpu",
                                         "--hide-scrollbars",
                                         "--mute-audio",
                                         "about:blank"};
        // The browser's own sandbox does not start for root.
        if (geteuid() == 0)
            args.insert(args.begin() + 1, "--no-sandbox");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(commands[0]);
        close(replies[1]);
        m_write = commands[1];
        m_read = replies[0];
        if (spawned != 0) {
            m_pid = -1;
            reason = program + " could not be started: " + std::strerror(spawned);
            return false;
        }
        return true;
    }

    // Sends a command and waits for its answer; events that come before it
    // go to `onEvent`. Empty on a time-out, a closed pipe or an error answer.
    std::optional<Json> Call(const std::string& method, Json params, const std::string& session,
                             Clock::time_point deadline, std::string& reason,
                             const std::function<void(const Json&)>& onEvent = {}) {
        const int id = ++m_lastId;
        Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
        if (!session.empty())
            message["sessionId"] = session;
        if (!Send(message, reason))
            return std::nullopt;
        for (;;) {
            std::optional<Json> got = Receive(deadline, reason);
            if (!got)
                return std::nullopt;
            if (got->contains("id") && (*got)["id"] == id) {
                if (got->contains("error")) {
                    reason = method + " failed: " + (*got)["error"].value("message", std::string("?"));
                    return std::nullopt;
                }
                return got->value("result", Json::object());
            }
            if (got->contains("method") && onEvent)
                onEvent(*got);
        }
    }

    // Waits for an event that `done` accepts; other events go to `onEvent`.
    bool WaitFor(const std::function<bool(const Json&)>& done, Clock::time_point deadline,
                 std::string& reason, const std::function<void(const Json&)>& onEvent) {
        for (;;) {
            std::optional<Json> got = Receive(deadline, reason);
            if (!got)
                return false;
            if (!got->contains("method"))
                continue;
            if (done(*got))
                return true;
            onEvent(*got);
        }
    }

    bool Send(const Json& message, std::string& reason) {
        std::string text = message.dump();
        text.push_back('\0');
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t put = write(m_write, text.data() + done, text.size() - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                reason = "the browser closed its pipe";
                return false;
            }
            done += static_cast<size_t>(put);
        }
        return true;
    }

    void Stop() {
        if (m_write >= 0)
            close(m_write);
        if (m_read >= 0)
            close(m_read);
        m_write = m_read = -1;
        if (m_pid > 0) {
            // Given a moment to end by itself once its pipe closed, then
            // stopped with every process it started.
            const auto until = Clock::now() + std::chrono::seconds(2);
            int status = 0;
            while (waitpid(m_pid, &status, WNOHANG) == 0) {
                if (Clock::now() > until) {
                    kill(-m_pid, SIGKILL);
                    waitpid(m_pid, &status, 0);
                    break;
                }
                usleep(20000);
            }
            kill(-m_pid, SIGKILL);
            m_pid = -1;
        }
    }

private:
    std::optional<Json> Receive(Clock::time_point deadline, std::string& reason) {
        for (;;) {
            const size_t end = m_buffer.find('\0');
            if (end != std::string::npos) {
                std::string text = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                Json message = Json::parse(text, nullptr, false);
                if (message.is_discarded()) {
                    reason = "the browser sent a malformed message";
                    return std::nullopt;
                }
                return message;
            }
            if (m_buffer.size() > kMaxMessageBytes) {
                reason = "the browser sent a message that is too large";
                return std::nullopt;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                reason = "the page did not finish in time";
                return std::nullopt;
            }
            pollfd readable{m_read, POLLIN, 0};
            const int ready = poll(&readable, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
            if (ready < 0 && errno != EINTR) {
                reason = "the browser's pipe failed";
                return std::nullopt;
            }
            if (ready <= 0)
                continue;
            char chunk[65536];
            const ssize_t got = read(m_read, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                reason = "the browser ended before the picture was made";
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<size_t>(got));
        }
    }

    pid_t m_pid = -1;
    int m_write = -1;
    int m_read = -1;
    int m_lastId = 0;
    std::string m_buffer;
};

// Whether a URL the page asks for is a local file beneath `folder`.
bool IsAllowedUrl(const std::string& url, const std::string& folderUrl) {
    if (url.rfind(folderUrl, 0) != 0)
        return false;
    // No way back up out of the folder.
    return url.find("/../") == std::string::npos && url.find("%2e%2e") == std::string::npos &&
           url.find("%2E%2E") == std::string::npos;
}

bool CheckSource(const std::string& source, std::string& resolved, std::string& reason) {
    if (source.empty() || source.front() != '/') {
        reason = "the page must be a local file given by its absolute path, not " + source;
        return false;
    }
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "the page " + source + " is not a regular file";
        return false;
    }
    char* real = realpath(source.c_str(), nullptr);
    if (!real) {
        reason = "the page " + source + " cannot be found";
        return false;
    }
    resolved = real;
    std::free(real);
    return true;
}

} // namespace

bool RenderHtmlPicture(const std::string& browserName, const HtmlPictureRequest& request,
                       std::string& reason) {
    std::string page;
    if (!CheckSource(request.source, page, reason))
        return false;
    if (request.width < 1 || request.height < 1 || request.width > kMaxPictureSide / 2 ||
        request.height > kMaxPictureSide / 2) {
        reason = "the picture size is out of range";
        return false;
    }
    const std::string program = platform::FindProgramPath(browserName);
    if (program.empty()) {
        reason = "the browser " + browserName + " was not found";
        return false;
    }
    CString workError;
    std::unique_ptr<platform::WorkFolder> work = platform::WorkFolder::TryCreate(CString("page-"), workError);
    if (!work) {
        reason = "no work folder: " + workError.ToUtf8();
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
    Browser browser;
    if (!browser.Start(program, work->GetPath().ToUtf8() + "/profile", reason))
        return false;

    std::optional<Json> target =
        browser.Call("Target.createTarget", {{"url", "about:blank"}}, std::string(), deadline, reason);
    if (!target)
        return false;
    std::optional<Json> attached = browser.Call(
        "Target.attachToTarget", {{"targetId", target->value("targetId", "")}, {"flatten", true}},
        std::string(), deadline, reason);
    if (!attached)
        return false;
    const std::string session = attached->value("sessionId", "");

    const std::string folderUrl = FileUrl(page.substr(0, page.rfind('/') + 1));
    // Every request of the page stops here first: files of its own folder
    // go on, anything else is refused.
    std::string failure;
    auto onEvent = [&](const Json& event) {
        if (event.value("method", "") != "Fetch.requestPaused")
            return;
        const Json& params = event["params"];
        const std::string url = params["request"].value("url", "");
        const std::string requestId = params.value("requestId", "");
        Json message =
            IsAllowedUrl(url, folderUrl)
                ? Json{{"id", 0}, {"method", "Fetch.continueRequest"}, {"params", {{"requestId", requestId}}}}
                : Json{{"id", 0},
                       {"method", "Fetch.failRequest"},
                       {"params", {{"requestId", requestId}, {"errorReason", "AccessDenied"}}}};
        message["sessionId"] = session;
        browser.Send(message, failure);
    };
    const int cssWidth = request.width;
    const int cssHeight = request.height;
    if (!browser.Call("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*"}}})}}, session, deadline,
                      reason, onEvent) ||
        !browser.Call(
            "Emulation.setDeviceMetricsOverride",
            {{"width", cssWidth}, {"height", cssHeight}, {"deviceScaleFactor", 2}, {"mobile", false}},
            session, deadline, reason, onEvent) ||
        !browser.Call("Emulation.setDefaultBackgroundColorOverride",
                      {{"color", {{"r", 255}, {"g", 255}, {"b", 255}, {"a", 1}}}}, session, deadline, reason,
                      onEvent) ||
        !browser.Call("Page.enable", Json::object(), session, deadline, reason, onEvent))
        return false;
    if (!browser.Call("Page.navigate", {{"url", FileUrl(page)}}, session, deadline, reason, onEvent))
        return false;
    if (!browser.WaitFor([](const Json& event) { return event.value("method", "") == "Page.loadEventFired"; },
                         deadline, reason, onEvent))
        return false;

    // Measured in a window one pixel high, so that a page shorter than the
    // window gives its own height rather than the window's.
    if (!browser.Call("Emulation.setDeviceMetricsOverride",
                      {{"width", cssWidth}, {"height", 1}, {"deviceScaleFactor", 2}, {"mobile", false}},
                      session, deadline, reason, onEvent))
        return false;
    std::optional<Json> measured = browser.Call(
        "Runtime.evaluate",
        {{"expression", "document.body ? [document.body.scrollWidth, document.body.scrollHeight] : null"},
         {"returnByValue", true}},
        session, deadline, reason, onEvent);
    if (!measured)
        return false;
    const Json value = (*measured)["result"].value("value", Json());
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        reason = "the page has no body to draw";
        return false;
    }
    const int contentWidth = std::max(1, value[0].get<int>());
    const int contentHeight = std::max(1, value[1].get<int>());
    const int pictureWidth = std::min(request.contentWidth ? contentWidth : cssWidth, kMaxPictureSide / 2);
    const int pictureHeight = std::min(contentHeight, kMaxPictureSide / 2);
    // The viewport takes the page's whole height (and with the content
    // rule its width), so the capture holds the page and nothing beside it.
    if (!browser.Call(
            "Emulation.setDeviceMetricsOverride",
            {{"width", pictureWidth}, {"height", pictureHeight}, {"deviceScaleFactor", 2}, {"mobile", false}},
            session, deadline, reason, onEvent))
        return false;
    std::optional<Json> shot = browser.Call(
        "Page.captureScreenshot",
        {{"format", "png"},
         {"clip", {{"x", 0}, {"y", 0}, {"width", pictureWidth}, {"height", pictureHeight}, {"scale", 1}}}},
        session, deadline, reason, onEvent);
    if (!shot)
        return false;
    int count = 0;
    const std::vector<uint8_t> png = Base64DecodeBytes(CString::FromUtf8(shot->value("data", "")), count);
    browser.Send({{"id", 0}, {"method", "Browser.close"}, {"params", Json::object()}}, failure);
    browser.Stop();
    if (count <= 0) {
        reason = std::string(kPictureSaveFailure) + " (the browser made no picture)";
        return false;
    }
    if (const int err = platform::TryWriteFileAtomically(CString::FromUtf8(request.destination), png.data(),
                                                         static_cast<size_t>(count), 0644)) {
        reason =
            std::string(kPictureSaveFailure) + " (" + request.destination + ": " + std::strerror(err) + ")";
        return false;
    }
    return true;
}

} // namespace helper
