#pragma once
// Test helpers: a scratch folder removed afterwards, environment variables set
// for one test, and a function run in a child process (optionally as an
// unprivileged user, since permission checks mean nothing to root).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltest {

inline constexpr uid_t kNobody = 65534;

// A fresh folder under the temp folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zeltest-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // Folders a test made unwritable are opened up first.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                chmod(it->path().c_str(), 0700);
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(std::string_view name) const { return m_path + "/" + std::string(name); }
    std::string operator/(std::string_view name) const { return File(name); }

private:
    std::string m_path;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The control reads local files only from the folders its config file
// allows: a config folder under `root` that allows `root` alone, in force
// while the result lives.
inline std::unique_ptr<ScopedEnv> AllowOnlyFolder(const std::string& root) {
    auto config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
    std::filesystem::create_directories(root + "/cfg/ZelViewer");
    const std::string file = root + "/cfg/ZelViewer/allowed-folders.conf";
    WriteTextFile(file, root + "\n");
    chmod(file.c_str(), 0600);
    return config;
}

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

inline mode_t ModeOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Starts `fn` in a child process (which leaves with its result) and returns
// the child's id; WaitChild gives the result, or -1 when it did not exit.
inline pid_t StartChild(const std::function<int()>& fn, bool unprivileged = false) {
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 100;
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(101);
        try {
            rc = fn();
        } catch (...) {
            rc = 102;
        }
        _exit(rc);
    }
    return pid;
}

inline int WaitChild(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline int RunInChild(const std::function<int()>& fn, bool unprivileged = false) {
    return WaitChild(StartChild(fn, unprivileged));
}

// Root passes every permission check, so such tests run as nobody; the
// folder they work in must then belong to nobody.
inline void GiveToUnprivileged(const std::string& path) {
    if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0)
        ADD_FAILURE() << "chown " << path;
}

} // namespace zeltest
