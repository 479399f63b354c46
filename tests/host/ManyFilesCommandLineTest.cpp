// A run that writes many files at once: a report of 600 tiny pages, one CSV
// row each, exported as a PNG file a page. The run replaces its --out files
// only when every one is whole, and must do so under a descriptor limit far
// below the number of files; a file that cannot be written leaves every
// earlier file as it was and no work file behind. pngcheck reads the
// pictures back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

constexpr int kPages = 600;

class ManyFilesCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        std::string rows;
        for (int i = 1; i <= kPages; ++i)
            rows += "row " + std::to_string(i) + "\n";
        zeltest::WriteTextFile(root + "/rows.csv", rows);
        std::filesystem::copy_file(std::string(ZEL_TEST_DATA_DIR) + "/host/many_pages.xml",
                                   root + "/rows.xml");
        std::filesystem::create_directory(pages);
    }
    zeltest::ProcessResult Run(const std::string& outs) const {
        return RunHost("--quiet --report " + zeltest::ShellQuote(root + "/rows.xml") + " --data " +
                       zeltest::ShellQuote(root + "/rows.csv") + outs);
    }
    std::string Page(int page) const { return pages + "/p_" + std::to_string(page) + ".png"; }
    // The names in a folder that a run left half-done.
    static std::vector<std::string> WorkFiles(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(".zeltmp-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    const std::string pages = scratch / "pages";
};

TEST_F(ManyFilesCommandLineTest, MoreFilesThanTheDescriptorLimitAreAllWritten) {
    ZEL_REQUIRE_PROGRAM("pngcheck");
    // Far fewer descriptors than files: a run must not hold one a file.
    runAs = "prlimit --nofile=256:256 ";
    const zeltest::ProcessResult r = Run(" --out " + zeltest::ShellQuote(pages + "/p.png"));
    ASSERT_EQ(r.status, 0) << r.errors;
    // Every page whole: its chunks, their checksums and the picture data.
    std::vector<std::string> check = {"pngcheck", "-q"};
    for (int page = 1; page <= kPages; ++page)
        check.push_back(Page(page));
    const zeltest::ProcessResult checked = zeltest::RunProgram(check);
    EXPECT_EQ(checked.status, 0) << checked.output << checked.errors;
    EXPECT_FALSE(zeltest::Exists(Page(kPages + 1)));
    EXPECT_TRUE(WorkFiles(pages).empty());
}

TEST_F(ManyFilesCommandLineTest, AFileThatCannotBeWrittenReplacesNone) {
    for (int page = 1; page <= kPages; ++page)
        zeltest::WriteTextFile(Page(page), "earlier");
    const std::string locked = scratch / "locked";
    std::filesystem::create_directory(locked);
    zeltest::WriteTextFile(locked + "/rows.txt", "earlier");
    if (::geteuid() == 0) {
        // Root writes into any folder: the host runs as nobody.
        zeltest::GiveToUnprivileged(root);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            zeltest::GiveToUnprivileged(entry.path().string());
        runAs = "setpriv --reuid=" + std::to_string(zeltest::kNobody) +
                " --regid=" + std::to_string(zeltest::kNobody) +
                " --clear-groups env HOME=" + zeltest::ShellQuote(root) + " ";
    }
    struct Case {
        const char* what;
        std::string outs;
        std::string failed;
    };
    const std::string fifo = Page(400);
    const Case cases[] = {
        // Found while the page files are copied beside their targets.
        {"a FIFO at one page's name", " --out " + zeltest::ShellQuote(pages + "/p.png"), fifo},
        // The last file of the run, after every page file is staged.
        {"a second output in a folder that may not be written",
         " --out " + zeltest::ShellQuote(pages + "/p.png") + " --out " +
             zeltest::ShellQuote(locked + "/rows.txt"),
         locked + "/rows.txt"},
    };
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ::chmod(locked.c_str(), 0555);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zeltest::ProcessResult r = Run(c.outs);
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: cannot write " + c.failed + ": "), std::string::npos)
            << r.errors;
        struct stat st {};
        for (int page = 1; page <= kPages; ++page) {
            if (::lstat(Page(page).c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
                ASSERT_EQ(zeltest::ReadTextFile(Page(page)), "earlier") << page;
            }
        }
        EXPECT_EQ(zeltest::ReadTextFile(locked + "/rows.txt"), "earlier");
        EXPECT_TRUE(WorkFiles(pages).empty());
        EXPECT_TRUE(WorkFiles(locked).empty());
        // The FIFO makes way for the second case.
        if (::lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
            ::unlink(fifo.c_str());
            zeltest::WriteTextFile(fifo, "earlier");
            zeltest::GiveToUnprivileged(fifo);
        }
    }
    ::chmod(locked.c_str(), 0755);
}

} // namespace
