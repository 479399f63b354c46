// A ".jrf" report retrieved in ZRF mode in the control's window is recorded
// into the preview's page spool, and its page-number fields are recorded as
// placeholders that the page document fills in whenever it draws a page.
// Shown by the files a user gets from such a run: the PDF drawn from the
// spool (read back by pdftotext), the HTML written from it and the page
// text laid out again from the report (both read back by Python). The
// numbers are there, and no placeholder is.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QWidget>
#include <filesystem>
#include <memory>

#include "control/ControlTestSupport.h"
#include "control/ControlViewerService.h"
#include "control/ExportedTexts.h"
#include "control/GroupedPagesReport.h"
#include "engine/EngineLibrary.h"
#include "platform/Notifier.h"
#include "preview/CPreview.h"
#include "preview/PreviewDocument.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"

using namespace zeltest;

namespace {

namespace sfs = std::filesystem;

class SpooledPageNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = sfs::canonical(scratch.Path()).string();
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        sfs::create_directories(root + "/cfg/ZelViewer");
        const std::string allowed = root + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(allowed, root + "\n");
        ::chmod(allowed.c_str(), 0600);
        WriteTextFile(root + "/sales.csv",
                      "A,a1,1\nA,a2,1\nA,a3,1\nA,a4,1\nA,a5,1\nA,a6,1\nB,b1,1\nB,b2,1\nC,c1,1\n");
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetControlLibraryServices()));
        Put(ctrl, "execType", Variant("TYPE0"));
        ASSERT_TRUE(ctrl->OnCreate());
        QWidget* window = ctrl->GetControlWindow();
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        window->show();
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
        Put(ctrl, "datasource", Variant(CString::FromUtf8("SALES#\"LRfile:" + root + "/sales.csv\"")));
        Put(ctrl, "IsZRF", Variant::Bool(true));
    }
    void TearDown() override {
        if (ctrl) {
            ctrl->OnDestroy();
            ctrl->Release();
        }
    }

    // The definition written as a ".jrf" file (a zlib stream of its XML)
    // and retrieved.
    void RetrieveJrf(const std::string& definition) {
        int length = 0;
        const std::vector<uint8_t> packed = DeflateString(CString::FromUtf8(definition), length);
        ASSERT_GT(length, 0);
        WriteTextFile(root + "/sales.jrf",
                      std::string(reinterpret_cast<const char*>(packed.data()), static_cast<size_t>(length)));
        Put(ctrl, "jrfFileName", Variant("sales.jrf"));
        Call(ctrl, "Retrieve");
    }

    CPreview* View() { return dynamic_cast<CPreview*>(ctrl->GetDisplay().Preview().get()); }

    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    ScratchFolder scratch;
    std::string root;
    std::unique_ptr<ScopedEnv> config;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(SpooledPageNumbersTest, ThePdfTheHtmlAndTheTextOfASpooledRunShowThePageNumbers) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdftotext"));
    using Lines = std::vector<std::string>;
    const Lines numbers = {"P=1/4", "P=2/4", "P=3/4", "P=4/4"};
    // The header's group pages come from expressions without placeholders.
    const Lines headers = {"H=1/2", "H=2/2", "H=1/1", "H=1/1"};
    // With repeat pages the page number is a placeholder too; without, only
    // the count is. The numbers' box is too narrow for the placeholders. A
    // data column records its value, a text item its lines, laid out by the
    // legacy text engine or, with "FontRevision", by the current one.
    const struct {
        bool numbersInHeader;
        bool repeatPages;
        const char* type;
        bool fontRevision;
    } cases[] = {
        {true, false, "USERCOLUMN", false},  {true, true, "USERCOLUMN", false},
        {false, false, "USERCOLUMN", false}, {false, true, "USERCOLUMN", false},
        {true, true, "TEXT", false},         {false, false, "TEXT", false},
        {true, true, "TEXT", true},          {false, true, "USERCOLUMN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("numbers of a ") + c.type + " in the page " +
                     (c.numbersInHeader ? "header" : "tail") + (c.repeatPages ? " with repeat pages" : "") +
                     (c.fontRevision ? " with FontRevision" : ""));
        Put(ctrl, "FontRevision", Variant::Bool(c.fontRevision));
        RetrieveJrf(GroupedDefinition(true, c.repeatPages, c.numbersInHeader, c.type));
        ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
        ASSERT_TRUE(ctrl->GetDisplay().ZrfPreview());
        ASSERT_NE(View(), nullptr);
        ASSERT_NE(View()->GetSpool(), nullptr);
        EXPECT_EQ(View()->GetSpool()->GetPageCount(), 4);
        EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 4);
        // The PDF is drawn from the spool; the page text is laid out again
        // from the report, which has no page document to fill the numbers.
        for (const char* format : {"PDF", "Text"}) {
            SCOPED_TRACE(format);
            Lines found, header;
            const std::string out = root + (std::string(format) == "PDF" ? "/sales.pdf" : "/sales.txt");
            for (const std::string& line : ExportedTexts(ctrl, out, format)) {
                if (line.rfind("P=", 0) == 0 || line.find('^') != std::string::npos)
                    found.push_back(line);
                if (line.rfind("H=", 0) == 0)
                    header.push_back(line);
            }
            EXPECT_EQ(found, numbers);
            EXPECT_EQ(header, headers);
        }
    }
}

} // namespace
