// The retrieve procedure's small decisions: what kind of report file a name
// is, and how argument texts become argument maps.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"
#include "supporter/StringSplit.h"

using namespace zeltest;

namespace {

std::map<std::string, std::string> AsStd(const CMap<CString, CString>& map) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : map)
        out[k.ToUtf8()] = v.ToUtf8();
    return out;
}

TEST(RetrieveProcedure, ReportFileKinds) {
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = new CZelViewerXCtrl(zeltest::WithDoubles());
    struct Case {
        const char* name;
        int kind;
    } cases[] = {
        {"sales.jrf", 0},   {"sales.zrf", 1},   {"SALES.ZRF", 1}, {".zrf", 0},
        {"a.jrf,b.jrf", 2}, {"a.jrf,b.zrf", 3}, {"x.zrfz", 0},    {"", 0},
    };
    for (const Case& c : cases) {
        ctrl->GetControlSettings().RunValues().jrfFileName = CString(c.name);
        EXPECT_EQ(ctrl->ClassifyReportFile(), c.kind) << c.name;
    }
    // The packed-set setting makes every name a packed set.
    ctrl->GetControlSettings().Settings().MaZrfPreview = 1;
    EXPECT_EQ(ctrl->ClassifyReportFile(), 4);
    ctrl->Release();
}

TEST(RetrieveProcedure, ArgumentTexts) {
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(AsStd(ParseHashPairs(CString("#a#1#b"))), (Map{{"a", "1"}, {"b", ""}}));
    EXPECT_EQ(AsStd(ParseHashPairs(CString("a#1#b#2"))), (Map{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(AsStd(ParseHashPairs(CString("a#1#a#2"))), (Map{{"a", "2"}}));
    EXPECT_EQ(AsStd(ParseHashPairs(CString(""))), (Map{}));

    // Indexed names belong to the report of their number (from 1); plain
    // names to every report; a name starting with "." is a plain name.
    const CString text("#x.1#10#x.2#20#y#3#.z#4");
    EXPECT_EQ(AsStd(*CZelViewerXCtrl::ParseIndexedHashPairs(text, 1)),
              (Map{{"x", "20"}, {"y", "3"}, {".z", "4"}}));
    EXPECT_EQ(AsStd(*CZelViewerXCtrl::ParseIndexedHashPairs(text, 0)),
              (Map{{"x", "10"}, {"y", "3"}, {".z", "4"}}));
}

} // namespace
