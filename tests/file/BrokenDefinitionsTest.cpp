// Definitions that cannot be read whole: each gives its own error and a
// message that says what is wrong, leaves the caller's form as it was, and
// leaves no picture file behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "LoaderTestSupport.h"
#include "platform/Notifier.h"
#include "supporter/TempFileManager.h"

namespace {

struct BrokenCase {
    const char* file;
    ReportLoadError error;
    const char* messagePart;
};

const BrokenCase kCases[] = {
    {"not_xml.xml", ReportLoadError::NotXml, "not well-formed XML"},
    {"truncated.xml", ReportLoadError::NotXml, "not well-formed XML"},
    {"doctype_unterminated.xml", ReportLoadError::NotXml, "not well-formed XML"},
    {"entity_expansion.xml", ReportLoadError::NotXml, "not well-formed XML"},
    {"version_30.xml", ReportLoadError::UnsupportedVersion, "VERSION \"3.0\" is not supported"},
    {"version_20.xml", ReportLoadError::UnsupportedVersion, "VERSION 2.0"},
    {"no_version.xml", ReportLoadError::UnsupportedVersion, "VERSION \"\" is not supported"},
    {"missing_general.xml", ReportLoadError::MissingElement, "no General element"},
    {"missing_pageinfo.xml", ReportLoadError::MissingElement, "no PageInfo element"},
    {"missing_bc.xml", ReportLoadError::MissingElement, "no BC element"},
    {"missing_itemvalue.xml", ReportLoadError::MissingElement,
     "<Item id=\"NOVALUE\">: the item has no ItemValue"},
    {"border_out_of_range.xml", ReportLoadError::BadIndex, "<Item id=\"FAR\">: border 3 is out of range"},
    {"no_border.xml", ReportLoadError::BadIndex, "<Item id=\"NOBORDER\">: border -1 is out of range"},
    {"font_out_of_range.xml", ReportLoadError::BadIndex,
     "font 2 is out of range (the definition declares 1 fonts)"},
    {"font_negative.xml", ReportLoadError::BadIndex, "font -2 is out of range"},
    {"bad_escape.xml", ReportLoadError::BadValue,
     "<Item id=\"ESC\">: a value ends in an incomplete \\u escape"},
    {"bad_escape_value.xml", ReportLoadError::BadValue,
     "<ItemValue>: a value ends in an incomplete \\u escape"},
    {"uds_semicolon.xml", ReportLoadError::BadValue,
     "<UDSInfo id=\"U1\">: the connection text cannot be built: "
     "the value of PATH holds \";\""},
    {"bc_not_banded.xml", ReportLoadError::BadValue, "type \"BC\"), not \"TABLE\""},
    {"bc_no_component.xml", ReportLoadError::BadValue, "not \"\""},
};

int CountResourceFiles(const char* idPart) {
    int count = 0;
    const std::string folder = GetTempFolder().ToUtf8();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("__$$resourceimg$$__", 0) == 0 && name.find(idPart) != std::string::npos)
            ++count;
    }
    return count;
}

TEST(BrokenDefinitions, EachGivesItsErrorAndLeavesTheFormAlone) {
    for (const BrokenCase& c : kCases) {
        SCOPED_TRACE(c.file);
        RecordingMessageSink sink;
        platform::ScopedMessageSink scope(&sink);
        const int picturesBefore = CountResourceFiles("broken");

        FakeLoaderHost host;
        CReportForm form;
        form.SetReportInfo(std::make_unique<CReportInfo>(CString("before")));
        XMLManager loader(&host);
        const ReportLoadStatus status = loader.LoadReportDefinition(
            form, CString::FromUtf8(ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/file/" + c.file)));

        EXPECT_EQ(status.error, c.error);
        EXPECT_FALSE(status.Ok());
        EXPECT_NE(status.message.Find(CString(c.messagePart)), -1) << status.message.ToUtf8();
        EXPECT_EQ(status.message.Find(CString("TopSecret")), -1) << "the password never reaches a message";
        EXPECT_EQ(form.GetReportInfo()->GetTitle(), CString("before"));
        EXPECT_EQ(form.GetPageInfo(), nullptr);
        EXPECT_EQ(form.GetRootComponent(), nullptr);
        EXPECT_EQ(CountResourceFiles("broken"), picturesBefore) << "a failed load keeps no picture";
        EXPECT_TRUE(host.log.empty());
        if (c.file == std::string("version_20.xml")) {
            ASSERT_EQ(sink.Texts().size(), 1u);
            EXPECT_EQ(sink.Texts()[0],
                      CString("ActiveX Version은 ZelReport v2.0으로 작성된 파일을 지원하지 않습니다."));
        } else {
            EXPECT_TRUE(sink.Texts().empty());
        }
    }
}

TEST(BrokenDefinitions, EmptyText) {
    LoadResult r = LoadText(CString());
    EXPECT_EQ(r.status.error, ReportLoadError::EmptyText);
    EXPECT_EQ(r.form->GetReportInfo(), nullptr);
}

TEST(BrokenDefinitions, ComponentsNestedBeyondAnyReport) {
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += "<Band id=\"MP\"><Comp type=\"MDC\" id=\"C" + std::to_string(i) + "\">";
    for (int i = 0; i < 200; ++i)
        body += "</Comp></Band>";
    LoadResult r = LoadText(Definition(body));
    EXPECT_EQ(r.status.error, ReportLoadError::TooDeep);
    EXPECT_NE(r.status.message.Find(CString("nested more than 64 deep")), -1);

    std::string shallow;
    for (int i = 0; i < 30; ++i)
        shallow += "<Band id=\"MP\"><Comp type=\"MDC\" id=\"C" + std::to_string(i) + "\">";
    for (int i = 0; i < 30; ++i)
        shallow += "</Comp></Band>";
    LoadResult ok = LoadText(Definition(shallow));
    ASSERT_TRUE(ok.status.Ok()) << ok.status.message.ToUtf8();
    EXPECT_NE(ok.form->FindComponent(CString("C29")), nullptr);
}

} // namespace
