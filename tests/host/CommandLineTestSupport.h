#pragma once
// What the tests of the host's command line share: a scratch folder that the
// control may read local data files from, the host program run with its
// config there, and python3 as the independent reader of what it wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace host_test {

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(scratch.Path()).string();
        std::filesystem::create_directories(root + "/cfg/ZelViewer");
        const std::string conf = root + "/cfg/ZelViewer/allowed-folders.conf";
        zeltest::WriteTextFile(conf, "@defaults\n" + root + "\n");
        ::chmod(conf.c_str(), 0600);
    }
    // The host program with these options (each already quoted for the shell).
    zeltest::ProcessResult RunHost(const std::string& options) const {
        return zeltest::RunShell(
            runAs + "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + zeltest::ShellQuote(root) +
            " XDG_CONFIG_HOME=" + zeltest::ShellQuote(root + "/cfg") + " timeout 120 " +
            zeltest::ShellQuote(ZEL_HOST_PROGRAM) + " " + options);
    }
    // Root writes into any folder: a test of a folder that may not be
    // written runs the host as nobody, with the scratch folder its own.
    void RunAsUnprivileged() {
        if (::geteuid() != 0)
            return;
        zeltest::GiveToUnprivileged(root);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            zeltest::GiveToUnprivileged(entry.path().string());
        runAs = "setpriv --reuid=" + std::to_string(zeltest::kNobody) +
                " --regid=" + std::to_string(zeltest::kNobody) +
                " --clear-groups env HOME=" + zeltest::ShellQuote(root) +
                " XDG_DATA_HOME=" + zeltest::ShellQuote(root + "/data") + " ";
    }
    // What a python3 script prints, its complaints after it.
    static std::string Python(const char* script, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {zeltest::PythonProgram(), "-c", script};
        argv.insert(argv.end(), args.begin(), args.end());
        const zeltest::ProcessResult r = zeltest::RunProgram(argv);
        return r.output + r.errors;
    }

    zeltest::ScratchFolder scratch;
    std::string root;
    // Put before the host's command: whom it runs as.
    std::string runAs;
};

} // namespace host_test
