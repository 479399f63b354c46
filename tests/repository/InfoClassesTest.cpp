// Page, argument, data-source, query, font, border and line definitions.

#include <gtest/gtest.h>

#include "repository/CArgInfo.h"
#include "repository/CBorderInfo.h"
#include "repository/CPageInfo.h"
#include "repository/CSQLInfo.h"
#include "repository/CTableLineProperty.h"
#include "repository/CUDSInfo.h"

namespace {

std::string U8(const CString& s) {
    return s.ToUtf8();
}

TEST(CPageInfo, RoundingOfTheWrittenSizes) {
    struct Case {
        double v;
        int width;
        int top;
    } cases[] = {{595.5, 596, 597}, {595.4999995, 596, 597}, {595.4, 595, 596},        {20.0, 20, 21},
                 {-1.0, -1, 0},     {-2.5, -3, -2},          {1e300, INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        CPageInfo page(CString("Portrait"), c.v, 0, c.v, 0, 0, 0, CString("A4"));
        EXPECT_EQ(page.GetWidth(), c.width) << c.v;
        EXPECT_EQ(page.GetTopMargin(), c.top == INT_MAX ? INT_MAX : c.top) << c.v;
    }
}

TEST(CPageInfo, OrientedSizes) {
    CPageInfo page(CString("Landscape"), 595, 842, 20, 20, 20, 20, CString("A4"));
    page.SetLoadedOrientation(CString("Landscape"));
    EXPECT_EQ(page.GetPaperWidth(), 842);
    EXPECT_EQ(page.GetPaperHeight(), 595);
    EXPECT_EQ(page.GetPrintableWidth(), 801);
    EXPECT_EQ(page.GetPrintableHeight(), 554);
    // The orientation is read in any letter case and kept as the word
    // every reader of the page set-up compares with.
    page.SetOrientation(CString("portrait"));
    EXPECT_EQ(page.GetPaperWidth(), 595);
    EXPECT_EQ(U8(page.GetOrientation()), "Portrait");
    page.SetOrientation(CString("LANDSCAPE"));
    EXPECT_EQ(page.GetPaperWidth(), 842);
    EXPECT_EQ(U8(page.GetOrientation()), "Landscape");
    page.SetOrientation(CString("Portrait"));
    EXPECT_EQ(page.GetPrintableWidth(), 595 - 21 - 20);
    EXPECT_EQ(page.GetDWidth(), 595);
    EXPECT_EQ(U8(page.GetLoadedOrientation()), "Landscape");
}

TEST(CPageInfo, CopyOwnsItsRanges) {
    CPageInfo page(CString("Portrait"), 1, 1, 1, 1, 1, 1, CString("A4"));
    CPageInfo bare(page);
    EXPECT_EQ(bare.GetRepeatPages(), nullptr);
    page.SetRepeatPages(std::make_unique<RepeatPageList>(RepeatPageList{{2, 3}}));
    CPageInfo copy(page);
    ASSERT_NE(copy.GetRepeatPages(), nullptr);
    EXPECT_NE(copy.GetRepeatPages(), page.GetRepeatPages());
    EXPECT_EQ(*copy.GetRepeatPages(), *page.GetRepeatPages());
}

TEST(CArgInfo, LookupsAndValues) {
    CArgInfo empty;
    EXPECT_EQ(empty.GetArgCount(), 0);
    EXPECT_EQ(empty.IndexOfArg(CString("A")), -1);
    EXPECT_EQ(U8(empty.GetArgValueAt(0)), "");
    empty.SetArgValue(CString("A"), CString("1"));

    CArgInfo args;
    args.SetArgNames(std::make_unique<CStringArray>(CStringArray{CString("A"), CString("a"), CString("A")}));
    args.SetArgTypes(
        std::make_unique<CStringArray>(CStringArray{CString("String"), CString("Number"), CString("Date")}));
    args.SetArgValues(std::make_unique<CStringArray>(CStringArray{CString(), CString(), CString()}));
    args.SetArgValue(CString("A"), CString("first"));
    args.SetArgValue(CString("X"), CString("ignored"));
    EXPECT_EQ(U8(args.GetArgValueAt(0)), "first");
    EXPECT_EQ(U8(args.GetArgValueAt(2)), "") << "a later duplicate is never found by name";
    EXPECT_EQ(U8(args.GetArgType(CString("a"))), "Number");
    EXPECT_EQ(args.IndexOfArg(CString("a ")), -1);
    EXPECT_EQ(U8(args.GetArgTypeAt(-1)), "");
    EXPECT_EQ(U8(args.GetArgTypeAt(3)), "");

    CArgInfo copy(args);
    copy.SetArgValue(CString("A"), CString("changed"));
    EXPECT_EQ(U8(args.GetArgValue(CString("A"))), "first");
}

UdsFields ServletFields(const char* type) {
    UdsFields f;
    f.udstype = CString("Servlet");
    f.id = CString("S");
    f.servlettype = CString(type);
    f.servleturl = CString("http://h/app/");
    f.servletname = CString("/data");
    f.servletparam = CString("a=1");
    f.dbcharset = CString("UTF-8");
    f.rowdelimiter = CString("\n");
    f.columndelimiter = CString(",");
    f.datasetnode = CString("DS");
    return f;
}

TEST(CUDSInfo, ServletPaths) {
    struct Case {
        const char* url;
        const char* name;
        const char* path;
    } cases[] = {
        {"http://h/app/", "/data", "http://h/app/data?"},
        {"http://h/app", "data", "http://h/app/data?"},
        {"http://h/app?x=1", "", "http://h/app?x=1&"},
        {"?x", "", "?x?"},
        {"http://h/app", "", "http://h/app?"},
        {"http://h/a//", "//b", "http://h/a///b?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(CUDSInfo::ServletPath(CString(c.url), CString(c.name))), c.path)
            << c.url << " " << c.name;
}

TEST(CUDSInfo, KindNames) {
    EXPECT_EQ(U8(CUDSInfo::KindName(CString("0"))), "File");
    EXPECT_EQ(U8(CUDSInfo::KindName(CString("1"))), "Servlet");
    EXPECT_EQ(U8(CUDSInfo::KindName(CString("2"))), "EJB");
    EXPECT_EQ(U8(CUDSInfo::KindName(CString("3"))), "Stream");
    EXPECT_EQ(U8(CUDSInfo::KindName(CString("MiPlatform"))), "MiPlatform");
    UdsFields f = ServletFields("CSV");
    f.udstype = CString("1");
    CUDSInfo info(UdsForm::ServletDelimited, f);
    EXPECT_EQ(U8(info.GetUrl()),
              "jdbc:qmx:uds:Servlet;TYPE=CSV;PATH=http://h/app/data?a=1;RD=\n;CD=,;DH=;CHAR=UTF-8");
    EXPECT_EQ(U8(info.GetUdsType()), "1");
}

TEST(CUDSInfo, RecomposedServletTexts) {
    CUDSInfo xml(UdsForm::ServletXml, ServletFields("XML"),
                 std::make_unique<CStringArray>(CStringArray{CString("A"), CString("B"), CString("C")}));
    xml.SetParsingType(CString("2"));
    EXPECT_EQ(xml.GetUrl().Find(CString("PARSINGTYPE")), -1) << "not in the text composed at construction";
    EXPECT_EQ(U8(xml.GetColumnListSuffix()), ";COLUMNLIST=A,B,C");
    ASSERT_TRUE(xml.SetServletParam(CString("b=2")));
    EXPECT_EQ(U8(xml.GetUrl()),
              "jdbc:qmx:uds:Servlet;TYPE=XML;PATH=http://h/app/data?b=2;DSN=DS;RN=;CN=;DEFCOLUMN=;DH=;"
              "CHAR=UTF-8;PARSINGTYPE=2;COLUMNLIST=A,B,C");

    UdsFields f = ServletFields("CSV");
    f.url = CString("jdbc:given");
    CUDSInfo csv(UdsForm::ServletDelimited, f);
    EXPECT_EQ(U8(csv.GetUrl()), "jdbc:given") << "a written url stays";
    ASSERT_TRUE(csv.SetServletParam(CString("c=3")));
    EXPECT_EQ(U8(csv.GetUrl()),
              "jdbc:qmx:uds:Servlet;TYPE=CSV;PATH=http://h/app/data?c=3;RD=\n;CD=,;DH=;CHAR=UTF-8");
}

TEST(CUDSInfo, SemicolonsCannotAddKeys) {
    UdsFields f = ServletFields("CSV");
    f.servletparam = CString("x=1;PATH=file:///etc/passwd");
    CUDSInfo bad(UdsForm::ServletDelimited, f);
    EXPECT_EQ(U8(bad.GetUrl()), "");
    EXPECT_NE(bad.GetConnectionError().Find(CString("PATH")), -1);

    CUDSInfo good(UdsForm::ServletDelimited, ServletFields("CSV"));
    const CString before = good.GetUrl();
    EXPECT_FALSE(good.SetServletParam(CString("a;b")));
    EXPECT_EQ(good.GetUrl(), before);
    EXPECT_EQ(U8(good.GetServletParam()), "a=1");

    CUDSInfo named(UdsForm::ServletDelimited, ServletFields("CSV"),
                   std::make_unique<CStringArray>(CStringArray{CString("A;CHAR=x")}));
    EXPECT_FALSE(named.SetServletParam(CString("q")));

    UdsFields file;
    file.udstype = CString("File");
    file.filetype = CString("CSV");
    file.columndelimiter = CString(";");
    CUDSInfo semicolonColumns(UdsForm::FileDelimited, file);
    EXPECT_NE(semicolonColumns.GetConnectionError().Find(CString("CD")), -1);
}

TEST(CUDSInfo, StreamTestsAndClone) {
    UdsFields f;
    f.udstype = CString("Stream");
    f.autotrim = CString("yes");
    f.streamtype = CString("TR_DOCUMENT ");
    f.datasource = CString("dropped");
    CUDSInfo stream(UdsForm::Stream, f, std::make_unique<CStringArray>(CStringArray{CString("N")}),
                    std::make_unique<CStringArray>(CStringArray{CString("0")}),
                    std::make_unique<CStringArray>(CStringArray{CString("4")}));
    EXPECT_FALSE(stream.IsAutoTrim());
    EXPECT_FALSE(stream.IsTrDocument());
    EXPECT_EQ(U8(stream.GetDataSource()), "");
    EXPECT_EQ(U8(stream.GetUrl()), "");
    EXPECT_TRUE(stream.GetConnectionError().IsEmpty());

    std::unique_ptr<CDBInfo> clone = stream.Clone();
    auto* copy = dynamic_cast<CUDSInfo*>(clone.get());
    ASSERT_NE(copy, nullptr);
    copy->SetColumnNames(std::make_unique<CStringArray>(CStringArray{CString("X")}));
    copy->SetUrl(CString("changed"));
    EXPECT_EQ(U8(stream.GetColumnNames()->GetAt(0)), "N");
    EXPECT_EQ(U8(stream.GetUrl()), "");
    EXPECT_EQ(U8(copy->GetColumnLengths()->GetAt(0)), "4");
}

TEST(CSQLInfo, StatementAndColumns) {
    auto columns = std::make_unique<ColumnInfoList>();
    columns->push_back(
        std::make_unique<CColumnInfo>(CString("1"), CString("Name"), CString(), CString(), CString()));
    columns->push_back(
        std::make_unique<CColumnInfo>(CString("2"), CString("NAME"), CString(), CString(), CString()));
    CSQLInfo q(CString("Q"), CString("db"), CString("D"), CString("sql"), CString("uds"), CString(),
               CString(), nullptr, std::move(columns), 0, 0);
    EXPECT_EQ(U8(q.GetQueryText()), "sql");
    q.SetType(CString("DB"));
    EXPECT_EQ(U8(q.GetQueryText()), "uds");
    EXPECT_EQ(q.FindColumnIndex(CString("nAmE")), 0);
    EXPECT_EQ(q.FindColumnIndex(CString("AGE")), -1);
    EXPECT_EQ(q.GetTables(), nullptr);

    q.SetDataSourceBinding(CString("bound"));
    CSQLInfo copy(q);
    (*copy.GetColumns())[0]->SetName(CString("changed"));
    EXPECT_EQ(U8((*q.GetColumns())[0]->GetName()), "Name");
    EXPECT_EQ(U8(copy.GetDataSourceBinding()), "bound");

    CSQLInfo none(CString("N"), CString(), CString(), CString(), CString(), CString(), CString(), nullptr,
                  nullptr, 1, 0);
    EXPECT_EQ(none.GetColumnCount(), 0);
    EXPECT_EQ(none.FindColumnIndex(CString("A")), -1);
}

TEST(LineProperties, EqualityCopiesAndRules) {
    const CLineProperty none;
    EXPECT_EQ(none.GetType(), -1);
    EXPECT_EQ(none.GetThickness(), 1);
    EXPECT_EQ(none.GetColor(), 0u);
    const CLineProperty red(0, 1, RGB(255, 0, 0));
    EXPECT_TRUE(red.IsEqual(CLineProperty(0, 1, RGB(255, 0, 0))));
    EXPECT_FALSE(red.IsEqual(CLineProperty(0, 2, RGB(255, 0, 0))));
    std::unique_ptr<CLineProperty> copy = CopyLineProperty(red);
    copy->SetThickness(5);
    EXPECT_EQ(red.GetThickness(), 1);

    struct Case {
        const char* ids;
        CStringArray expected;
    } cases[] = {
        {"A,B", {CString("A"), CString("B")}},
        {"A,,B", {CString("A"), CString(), CString("B")}},
        {"A,", {CString("A")}},
        {"", {}},
        {" A , B", {CString(" A "), CString(" B")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTableLineProperty(CString("H"), CString("1"), CString(c.ids)).GetItemIds(), c.expected)
            << c.ids;

    CTableLineProperty rule(CString("Bottom"), CString("x > 1"), CString("A"));
    EXPECT_TRUE(rule.MatchesType(CString("Bottom")));
    EXPECT_FALSE(rule.MatchesType(CString("bottom")));
    EXPECT_TRUE(rule.IsEqual(CTableLineProperty(CString("Bottom"), CString("x > 1"), CString("A"))));
    EXPECT_FALSE(rule.IsEqual(CTableLineProperty(CString("Bottom"), CString("x > 2"), CString("A"))));
}

TEST(CBorderInfo, InnerLinesAreDropped) {
    LinePropertyMap lines;
    lines[CString("L")] = CLineProperty(0);
    lines[CString("V")] = CLineProperty(1);
    lines[CString("H")] = CLineProperty(2);
    CBorderInfo border(lines);
    ASSERT_EQ(border.GetLineProperties().size(), 1u);
    EXPECT_EQ(border.GetLineProperties().count(CString("L")), 1u);
    border.SetLineProperties(lines);
    EXPECT_EQ(border.GetLineProperties().size(), 1u);
    EXPECT_TRUE(CBorderInfo(LinePropertyMap()).GetLineProperties().empty());
}

} // namespace
