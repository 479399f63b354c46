// The programs installed into a prefix of their own (cmake --install), away
// from the build tree: the host finds the control in the lib folder next to
// its own, both load the one platform library installed there, and a report
// run through the installed host writes what the build tree's host writes.

#include <filesystem>
#include <string>

#include "CommandLineTestSupport.h"

namespace {

class InstalledLayoutTest : public host_test::CommandLineTest {
protected:
    // The report on the example orders, to page text, by the host program given.
    zeltest::ProcessResult RunReport(const std::string& program, const std::string& out) const {
        return zeltest::RunShell(
            "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + zeltest::ShellQuote(root) +
            " XDG_CONFIG_HOME=" + zeltest::ShellQuote(root + "/cfg") + " timeout 120 " +
            zeltest::ShellQuote(program) + " --quiet --report " +
            zeltest::ShellQuote(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.xml") +
            " --set isLocalData=true --set " +
            zeltest::ShellQuote("datasource=ORDERS#\"LRfile:" + root + "/orders.csv\"") +
            " --format Text --out " + zeltest::ShellQuote(out));
    }
};

TEST_F(InstalledLayoutTest, TheInstalledHostRunsAReportWithTheInstalledControl) {
    const std::string prefix = root + "/prefix";
    const zeltest::ProcessResult install =
        zeltest::RunProgram({ZEL_CMAKE_COMMAND, "--install", ZEL_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.status, 0) << install.output << install.errors;

    // The file names the install chose, whatever the system calls its lib folder.
    std::string host;
    std::string control;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix)) {
        if (entry.path().filename() == "ZelViewer4")
            host = entry.path().string();
        if (entry.path().filename() == "libZelViewerX.so")
            control = entry.path().string();
    }
    ASSERT_FALSE(host.empty());
    ASSERT_FALSE(control.empty());
    const std::string platform =
        std::filesystem::path(control).parent_path().string() + "/libZelViewerPlatform.so";
    ASSERT_TRUE(std::filesystem::exists(platform));
    const std::string supporter =
        std::filesystem::path(control).parent_path().string() + "/libZelViewerSupporter.so";
    ASSERT_TRUE(std::filesystem::exists(supporter));
    // The font configuration and the helper program are where the installed
    // libraries look for them, not in the tree that built them.
    const std::string lib = std::filesystem::path(control).parent_path().string();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(lib).parent_path() /
                                                 "share/zelviewer/fonts/zelviewer-fonts.conf"));
    EXPECT_TRUE(std::filesystem::is_regular_file(lib + "/zelviewer/ZelViewerXVista"));

    // The host and the control each resolve the shared libraries to the
    // installed files, not the build tree's, and neither carries a copy.
    struct Shared {
        std::string file;
        std::string path;
        std::string symbol;
    };
    const Shared libraries[] = {{"libZelViewerPlatform.so", platform, "platform::SetMessageSink"},
                                {"libZelViewerSupporter.so", supporter, "tempfile_detail::NameCounter"}};
    for (const std::string& binary : {host, control}) {
        const std::string ldd = zeltest::RunCommand("ldd " + zeltest::ShellQuote(binary));
        for (const Shared& library : libraries) {
            const std::string arrow = library.file + " => ";
            const size_t at = ldd.find(arrow);
            ASSERT_NE(at, std::string::npos) << binary << "\n" << ldd;
            const size_t start = at + arrow.size();
            const std::string resolved = ldd.substr(start, ldd.find(' ', start) - start);
            EXPECT_EQ(std::filesystem::canonical(resolved), std::filesystem::canonical(library.path))
                << binary;
            const std::string defined =
                zeltest::RunCommand("nm -C --defined-only " + zeltest::ShellQuote(binary) + " | grep -c '" +
                                    library.symbol + "'");
            EXPECT_EQ(defined, "0\n") << binary << " " << library.symbol;
        }
    }

    std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.csv", root + "/orders.csv");
    // Away from the build tree and its run paths: nothing in the environment
    // points to the build.
    const zeltest::ProcessResult installed = RunReport(host, root + "/installed.txt");
    ASSERT_EQ(installed.status, 0) << installed.output << installed.errors;
    const zeltest::ProcessResult built = RunReport(ZEL_HOST_PROGRAM, root + "/built.txt");
    ASSERT_EQ(built.status, 0) << built.output << built.errors;
    const std::string pages = zeltest::ReadTextFile(root + "/installed.txt");
    EXPECT_GT(pages.size(), 1000u);
    EXPECT_EQ(pages, zeltest::ReadTextFile(root + "/built.txt"));
    // The install is as large as the libraries; it goes with the test.
    std::filesystem::remove_all(prefix);
}

} // namespace
