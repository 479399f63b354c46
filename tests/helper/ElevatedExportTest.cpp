// An export into a folder its user cannot write: the exporter writes a temp
// file, and the helper program puts it in place through the stand-in
// elevator. The export runs in a child process whose real user (the one the
// folder check asks about) cannot write the folder while its effective user,
// which the stand-in keeps, can: the two halves of a raised move without
// root rights.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/ControlHelperService.h"
#include "engine/EngineServices.h"
#include "engine/EngineTestContext.h"
#include "engine/ExportRtf.h"
#include "engine/LayoutTestSupport.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace elevated_export_test {

namespace fs = std::filesystem;

constexpr uid_t kControlUser = zeltest::kNobody - 1;
const std::string kElevators = std::string(ZEL_TEST_DATA_DIR) + "/helper";

class ElevatedExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to give the export a user that cannot write its folder";
        chmod(scratch.Path().c_str(), 0755);
        target = fs::canonical(scratch.Path()).string() + "/reports";
        fs::create_directories(target);
        fs::create_directories(scratch.Path() + "/tmp");
        zeltest::WriteTextFile(target + "/out.rtf", "old");
        zeltest::WriteTextFile(scratch.Path() + "/targets.conf", target + "\n");
        for (const std::string& path : {target, target + "/out.rtf", scratch.Path() + "/tmp"})
            chown(path.c_str(), zeltest::kNobody, zeltest::kNobody);
        std::string csv = "NAME,QTY\n";
        for (int i = 1; i <= 20; ++i)
            csv += "Item" + std::to_string(i) + "," + std::to_string(i * 3) + "\n";
        loaded.AddCsvText("T", csv);
        run = zeltest::MakeCountedRun(loaded);
    }

    // Exports the report as RTF to `path` in a child with the control's user
    // for its real id and nobody for its effective one; its error, empty
    // when the export succeeded.
    // (The office suite cannot convert a Word document in such a child: its
    // start script drops the effective user, so that road is checked with
    // the helper's own conversion.)
    std::string ExportAsControl(const std::string& path, const std::string& elevator,
                                const char* option = "Rtf") {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return "no pipe";
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            setenv("ZELVIEWER_HELPER", ZEL_HELPER_PROGRAM, 1);
            setenv("ZELVIEWER_ELEVATOR", elevator.c_str(), 1);
            setenv("ZELVIEWER_HELPER_TARGETS", (scratch.Path() + "/targets.conf").c_str(), 1);
            setenv("TMPDIR", (scratch.Path() + "/tmp").c_str(), 1);
            // The leak checker cannot stop the world of a process whose
            // real and effective users differ.
            setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
            std::string message;
            if (setgroups(0, nullptr) != 0 ||
                setresgid(zeltest::kNobody, zeltest::kNobody, zeltest::kNobody) != 0 ||
                setresuid(kControlUser, zeltest::kNobody, zeltest::kNobody) != 0) {
                message = "the ids could not be set";
            } else {
                ControlHelperService helper;
                zeltest::EngineTestContext context;
                context.helper = &helper;
                context.exportFileName = CString::FromUtf8(path);
                ExportRtf exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0),
                                   1.0, CString(option));
                CString error;
                bool ok = exporter.Run(error);
                ok = exporter.FinishElevatedOutput(ok, error);
                if (!ok)
                    message = error.IsEmpty() ? "failed without a reason" : error.ToUtf8();
                else if (context.exportFilePath != CString::FromUtf8(path))
                    message = "the export names " + context.exportFilePath.ToUtf8();
            }
            (void)!write(pipeFds[1], message.data(), message.size());
            _exit(0);
        }
        close(pipeFds[1]);
        std::string message;
        char buffer[4096];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, static_cast<size_t>(got));
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return message;
    }

    // What the export left in its temp folder (the process lock aside).
    std::string LeftInTemp() const {
        std::string left;
        for (const auto& entry : fs::recursive_directory_iterator(scratch.Path() + "/tmp"))
            if (entry.is_regular_file() && entry.path().extension() != ".lock")
                left += entry.path().string() + "\n";
        return left;
    }

    zeltest::ScratchFolder scratch;
    std::string target;
    zeltest::LayoutRun loaded{
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml")};
    std::unique_ptr<ReportRun> run;
};

TEST_F(ElevatedExportTest, TheFileLandsThroughTheElevatorAndReplacesTheOldOne) {
    EXPECT_EQ(ExportAsControl(target + "/out.rtf", kElevators + "/stand-in-elevator"), "");
    const std::string text = zeltest::ReadTextFile(target + "/out.rtf");
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("Item20"), std::string::npos);
    EXPECT_EQ(fs::status(target + "/out.rtf").permissions() & fs::perms::others_write, fs::perms::none);
    EXPECT_EQ(LeftInTemp(), "");
    // A folder still to be made is made beneath the target folder.
    EXPECT_EQ(ExportAsControl(target + "/2026/out.rtf", kElevators + "/stand-in-elevator"), "");
    EXPECT_TRUE(fs::exists(target + "/2026/out.rtf"));
}

TEST_F(ElevatedExportTest, ARefusedMoveFailsTheExportAndKeepsTheOldFile) {
    const struct {
        const char* what;
        std::string path;
        std::string elevator;
        const char* reason;
    } cases[] = {
        {"a dismissed elevation", target + "/out.rtf", kElevators + "/dismissing-elevator", "dismissed"},
        {"a folder outside the configured ones", fs::canonical(scratch.Path()).string() + "/other/out.rtf",
         kElevators + "/stand-in-elevator", "not in a configured target folder"},
    };
    fs::create_directories(scratch.Path() + "/other");
    chown((scratch.Path() + "/other").c_str(), 0, 0);
    for (const auto& c : cases) {
        const std::string error = ExportAsControl(c.path, c.elevator);
        EXPECT_NE(error.find("The export could not be put in place"), std::string::npos)
            << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(LeftInTemp(), "") << c.what;
    }
    EXPECT_EQ(zeltest::ReadTextFile(target + "/out.rtf"), "old");
    EXPECT_FALSE(fs::exists(scratch.Path() + "/other/out.rtf"));
}

} // namespace elevated_export_test
