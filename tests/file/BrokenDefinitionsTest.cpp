// Definitions that cannot be read whole: each gives its own error and a
// message that says what is wrong, leaves the caller's form as it was, and
// leaves no picture file behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "LoaderTestSupport.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "supporter/HttpURLUtil.h"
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
    {"nul_character.xml", ReportLoadError::NotXml,
     "not well-formed XML: it holds a NUL character (line 3, column 13)"},
    {"entity_expansion.xml", ReportLoadError::NotXml,
     "entities, and a document type declaration with an internal subset that declares them, are not allowed"},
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
        // The loader shows nothing: its caller shows the status's message.
        EXPECT_TRUE(sink.Texts().empty());
        if (c.file == std::string("version_20.xml")) {
            EXPECT_EQ(status.message.Find(
                          CString("ActiveX Version은 ZelReport v2.0으로 작성된 파일을 지원하지 않습니다.\n")),
                      0);
        }
    }
}

// The bytes of a file as the two readers of a definition turn them into
// text: as UTF-8 (the text a page hands over) and, unless `raw`, the control's
// reader of a definition file.
std::vector<CString> ReadAsText(const std::string& bytes, bool raw) {
    std::vector<CString> texts{CString::FromUtf8(bytes)};
    if (!raw) {
        zeltest::ScratchFolder dir;
        std::ofstream(dir.File("def.xml"), std::ios::binary) << bytes;
        texts.push_back(LoadTextFromUrlOrFile(CString::FromUtf8(dir.File("def.xml"))));
    }
    return texts;
}

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string Utf16(std::string_view ascii, bool bigEndian, bool mark) {
    std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) {
        bytes.push_back(bigEndian ? '\0' : c);
        bytes.push_back(bigEndian ? c : '\0');
    }
    return bytes;
}

// Texts the parser would answer with a true but useless reason: a position
// as a character count, stray text after a cut-off declaration, or the first
// character of something that is no text at all.
TEST(BrokenDefinitions, ReasonsSayWhatIsReallyWrong) {
    const std::string body = "<R VERSION=\"4.0\"><General/><PageInfo/><BC type=\"BC\" id=\"ROOT\"/></R>";
    // zlib.compress(body, level) from python3 at levels 1, 6 and 9.
    const std::string packed =
        "b3095208730d0af6f4f7b35532d13350b2b3714fcd4b2d4accd1b7b309484c4ff5cc4bcb07329d9"
        "c154a2a0b526d959c9c951432536c9582fcfd43948012fa4176008d751302";
    const struct {
        const char* name;
        std::string bytes;
        const char* messagePart;
        bool raw = false;
    } cases[] = {
        {"mismatched end tag on line 3", "<R VERSION=\"4.0\">\n<General/>\n  <PageInfo></R>",
         "(line 3, column 15)."},
        {"CR LF line ends", "<R VERSION=\"4.0\">\r\n<General/>\r\n  <PageInfo></R>", "(line 3, column 15)."},
        {"after a declaration that names its encoding",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n <a></b></R>", "(line 3, column 7)."},
        {"after a removed document type declaration",
         "<?xml version=\"1.0\"?><!DOCTYPE R SYSTEM \"r.dtd\">\n<R>\n <a></b></R>", "(line 3, column 7)."},
        {"columns count characters, not bytes", "<R>\n<a t=\"\xED\x95\x9C\xEA\xB8\x80\"></b></R>",
         "(line 2, column 13)."},
        {"internal subset without entities", "<!DOCTYPE R [ <!ELEMENT R ANY> ]>" + body,
         "a document type declaration with an internal subset that declares them, are not allowed"},
        {"UTF-16 LE with a byte-order mark", Utf16("<?xml version=\"1.0\"?>" + body, false, true),
         "The file is UTF-16 text;", true},
        {"UTF-16 BE with a byte-order mark", Utf16(body, true, true), "The file is UTF-16 text;", true},
        {"UTF-16 LE without a mark", Utf16("<?xml version=\"1.0\"?>" + body, false, false),
         "The file is UTF-16 text;", true},
        {"zlib level 1", FromHex("7801" + packed), "The file is compressed (zlib) data, not XML text"},
        {"zlib level 6", FromHex("789c" + packed), "The file is compressed (zlib) data, not XML text"},
        {"zlib level 9", FromHex("78da" + packed), "The file is compressed (zlib) data, not XML text"},
    };
    for (const auto& c : cases) {
        for (const CString& text : ReadAsText(c.bytes, c.raw)) {
            SCOPED_TRACE(c.name);
            LoadResult r = LoadText(text);
            EXPECT_EQ(r.status.error, ReportLoadError::NotXml);
            EXPECT_NE(r.status.message.Find(CString(c.messagePart)), -1) << r.status.message.ToUtf8();
            EXPECT_EQ(r.status.message.Find(CString("at character")), -1) << r.status.message.ToUtf8();
        }
    }
    // The control's reader takes a UTF-16 file with its mark for what it is.
    const std::string utf16 = Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, false, true);
    LoadResult ok = LoadText(ReadAsText(utf16, false)[1]);
    EXPECT_TRUE(ok.status.Ok()) << ok.status.message.ToUtf8();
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
