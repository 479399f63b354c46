// A definition whose attributes cannot be read for lack of memory. Whichever
// attribute's value cannot be made into a text, the load fails as out of
// memory in its own words: no reader takes the attribute's default in place
// of what the file says, and the caller's form stays as it was.

#include <gtest/gtest.h>

#include <string>

#include "LoaderTestSupport.h"
#include "file/LoadCommonResources.h"
#include "platform/InjectedFaults.h"
#include "platform/Notifier.h"
#include "repository/component/CBaseComponent.h"

namespace {

using platform::InjectedFault;

// Disarms the fault however the test ends, so no later test meets it.
struct DisarmedAtEnd {
    ~DisarmedAtEnd() { platform::ArmInjectedFault(InjectedFault::XmlAttributeValue, 0); }
};

TEST(LoaderOutOfMemory, AnyAttributeThatCannotBeReadFailsTheLoad) {
    DisarmedAtEnd disarm;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
    // Groups, charts, queries and scripts, every read; then tables, grids,
    // cross tables and every band of a list, every fifth read (each load
    // costs a walk up to its failure).
    const struct {
        const char* name;
        int step;
    } cases[] = {{"sales_by_region.xml", 1}, {"layout_gallery.xml", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString text = CString::FromUtf8(ReadTextFile(std::string(ZEL_EXAMPLES_DIR) + "/" + c.name));
        FakeLoaderHost host;
        XMLManager loader(&host, nullptr);
        CReportForm form;
        const ReportLoadStatus first = loader.LoadReportDefinition(form, text);
        ASSERT_TRUE(first.Ok()) << U8(first.message);
        const CBaseComponent* root = form.GetRootComponent();
        const size_t queries = form.GetSqlInfos()->size();
        ASSERT_NE(root, nullptr);
        // The n-th attribute read fails, until the load reads fewer
        // attributes than that.
        int n = 1;
        for (;; n += c.step) {
            platform::ArmInjectedFault(InjectedFault::XmlAttributeValue, n);
            const ReportLoadStatus status = loader.LoadReportDefinition(form, text);
            if (platform::IsInjectedFaultPending(InjectedFault::XmlAttributeValue)) {
                platform::ArmInjectedFault(InjectedFault::XmlAttributeValue, 0);
                EXPECT_TRUE(status.Ok()) << U8(status.message);
                break;
            }
            ASSERT_EQ(status.error, ReportLoadError::OutOfMemory)
                << "read " << n << ": " << U8(status.message);
            ASSERT_EQ(U8(status.message), "Out of memory while reading the report definition.") << n;
            // The failure's one warning is its report: the memory status
            // and the class library's words.
            ASSERT_EQ(status.warnings.GetSize(), 1) << n;
            EXPECT_NE(U8(status.warnings[0]).find("[SCODE]\t: 8007000e"), std::string::npos)
                << U8(status.warnings[0]);
            EXPECT_NE(U8(status.warnings[0]).find("[MSG]\t: Out of memory."), std::string::npos)
                << U8(status.warnings[0]);
            ASSERT_EQ(form.GetRootComponent(), root) << n;
            ASSERT_EQ(form.GetSqlInfos()->size(), queries) << n;
        }
        // Far more reads than the root's: the whole definition was walked.
        EXPECT_GT(n, 300);
    }
    // Told to the caller alone, never shown on the way.
    EXPECT_TRUE(sink.Texts().empty());
}

// The common resources read with each attribute read failing in turn: the
// load says it ran out of memory instead of leaving the maps short of what
// the file has; with the fault past the last read, every entry is there.
TEST(LoaderOutOfMemory, CommonResourcesThatCannotBeReadFailTheirLoad) {
    DisarmedAtEnd disarm;
    const CString text =
        CString::FromUtf8(ReadTextFile(std::string(ZEL_EXAMPLES_DIR) + "/common_resources.xml"));
    FakeLoaderHost host;
    host.fontElement = CString("ko");
    int n = 1;
    for (;; ++n) {
        CMapStringToString values, images, fonts;
        CString failure;
        platform::ArmInjectedFault(InjectedFault::XmlAttributeValue, n);
        const bool loaded = LoadCommonResources(text, values, images, fonts, &host, failure);
        if (platform::IsInjectedFaultPending(InjectedFault::XmlAttributeValue)) {
            platform::ArmInjectedFault(InjectedFault::XmlAttributeValue, 0);
            EXPECT_TRUE(loaded) << U8(failure);
            EXPECT_EQ(values.size(), 2u);
            EXPECT_EQ(fonts.size(), 2u);
            break;
        }
        ASSERT_FALSE(loaded) << "read " << n;
        EXPECT_EQ(U8(failure), "Out of memory while reading the common resources.") << n;
    }
    // Every key of the file was read on the way.
    EXPECT_GT(n, 5);
}

} // namespace
