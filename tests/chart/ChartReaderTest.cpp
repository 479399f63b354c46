// The chart definition reader: every fixture of tests/data/chart/reader read
// and dumped, compared with its reviewed dump; the edge cases that matter
// most checked by name as well; and a broken chart definition failing the
// whole report load with a message that names the chart.

#include <gtest/gtest.h>

#include <string>

#include "ChartDumpSupport.h"
#include "chart/ChartAttributeReaders.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"
#include "repository/component/CChartComponent.h"

namespace chart_reader_test {

using chart_dump::ChartDumper;

// Reads chart definitions at two levels and pins the outcome. The first level parses a fixture,
// hands its root element to the reader and compares a text dump of the chart, its warnings or its
// error with a stored dump; selected values are also checked directly. The second level wraps a
// chart body in a report and loads it through the loader, which shows how warnings and errors
// reach the caller with the chart's id. Each load works on a fresh form or document, so the cases
// do not influence one another.
std::string U8(const CString& s) {
    return s.ToUtf8();
}

// The parse check is not fatal, because a function that returns a value cannot use the fatal kind.
// A document that failed to parse is therefore still returned, and callers have to expect a null
// one.
platform::XmlDocument LoadFixture(const std::string& name) {
    const std::string text = chart_dump::ReadChartDataFile("reader/" + name + ".xml");
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(text));
    EXPECT_FALSE(doc.IsNull()) << name;
    return doc;
}

// Errors of the reader are not caught here, so a fixture it rejects fails the test that asked for
// it. The document goes out of scope on return while the chart is still used, so the chart must
// not depend on that variable. The size is the same 400 by 300 as for the dumps.
std::unique_ptr<CChart> ReadFixture(const std::string& name, CStringArray* warnings = nullptr) {
    platform::XmlDocument doc = LoadFixture(name);
    return ReadChartDefinition(doc.DocumentElement(), 400, 300, warnings);
}

// The chart's dump followed by the warnings, or the error the reader raised.
std::string DumpFixture(const std::string& name) {
    platform::XmlDocument doc = LoadFixture(name);
    // The parse failure is already reported, so an empty text is enough to end here without
    // reading a null document.
    if (doc.IsNull())
        return std::string();
    CStringArray warnings;
    try {
        // The warnings are numbered as they are dumped, so a lost, added or reordered warning
        // changes the text just as a changed chart value does.
        std::unique_ptr<CChart> chart = ReadChartDefinition(doc.DocumentElement(), 400, 300, &warnings);
        ChartDumper d;
        for (int i = 0; i < warnings.GetSize(); ++i)
            d.Str("warning." + std::to_string(i), warnings.GetAt(i));
        return chart_dump::DumpChart(*chart) + d.Text();
    } catch (const ChartDefinitionError& e) {
        // An error becomes a dump of its own, so rejected definitions are compared in the same way
        // as accepted ones, by status and message.
        ChartDumper d;
        d.Color("error.status", static_cast<COLORREF>(e.GetStatus()));
        d.Str("error.message", e.GetErrorMessage());
        return d.Text();
    }
}

class ChartReaderFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(ChartReaderFixtures, DumpMatchesTheReviewedDump) {
    const std::string name = GetParam();
    // One name picks both the definition and its dump, so a new fixture needs an .xml and a .dump
    // file of that name besides its entry in the list below.
    chart_dump::ExpectChartDump(DumpFixture(name), "reader/" + name + ".dump");
}

INSTANTIATE_TEST_SUITE_P(Reader, ChartReaderFixtures,
                         ::testing::Values("minimal", "full", "empty-attributes", "malformed",
                                           "foreground-31", "graph-types", "nested", "escapes",
                                           "missing-charttitle", "missing-label", "missing-grid",
                                           "missing-legend", "missing-title-expression",
                                           "missing-label-expression", "missing-legend-expression",
                                           "missing-categorylabel-expression", "axis-missing-title",
                                           "axis-missing-labelexpression", "bad-escape", "bad-escape-text"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "foreground-31" becomes "foreground_31". Two fixtures must not
                             // differ only in a dash and an underscore, as test names have to be
                             // unique.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// The cases the dumps must never lose, by name, so that a careless dump
// update cannot hide them.
TEST(ChartReader, EdgeCasesOfTheDefinitionFormat) {
    std::unique_ptr<CChart> minimal = ReadFixture("minimal");
    // Colours are stored with red in the lowest byte, so 0x003F87D9 is red D9, green 87, blue 3F.
    // Anyone comparing with RRGGBB notation has to swap the outer bytes.
    EXPECT_EQ(minimal->GetSeriesColors()[0], 0x003F87D9u);
    EXPECT_EQ(minimal->GetSeriesColors(), DefaultChartSeriesColors());
    ASSERT_EQ(minimal->GetGraphs().size(), 1u) << "a chart without Graph gets a default bar graph";
    EXPECT_STREQ(minimal->GetMajorGraph()->GetKindName(), "CBarGraph");
    // The defaults are uneven: a chart that defines no lines gets three horizontal ones but no
    // vertical ones.
    EXPECT_EQ(minimal->GetHLineController()->GetLines().size(), 3u);
    EXPECT_EQ(minimal->GetVLineController()->GetLines().size(), 0u);
    EXPECT_EQ(minimal->GetCategoryLabel()->IsVisible(), 1);
    EXPECT_EQ(minimal->GetCategoryLabel()->GetBackground(), 0x00C8C8C8u);
    EXPECT_EQ(minimal->GetSecondaryAxisUse(), 1);
    EXPECT_EQ(minimal->GetChartTitle()->GetHAlign(), 1);
    EXPECT_EQ(minimal->GetDataLabel()->GetHAlign(), 0);

    std::unique_ptr<CChart> full = ReadFixture("full");
    EXPECT_EQ(full->GetSeriesColors()[0], 0x000000FFu);
    EXPECT_EQ(full->GetSeriesColors()[1], 0x00FF0000u);
    EXPECT_EQ(full->GetSeriesColors()[2], 0x0000FF00u);
    EXPECT_EQ(full->GetSeriesColors()[3], 0x00000000u);
    // The fixture sets the colours before this position; from here on the default palette shows
    // through, so giving some colours does not clear the rest.
    EXPECT_EQ(full->GetSeriesColors()[4], DefaultChartSeriesColors()[4]);
    EXPECT_EQ(full->GetDataLabel()->GetLabelPosition(), 1) << "labelPosition wins over labelposition";
    EXPECT_EQ(full->GetAxisController()->GetAxis(1)->GetLegendVisible(), 0) << "legend fields on kind 0 only";
    EXPECT_EQ(full->GetAxisController()->GetAxis(1)->GetUsingMainZero(), 0) << "usingmainzero on kind 2 only";
    EXPECT_EQ(full->GetAxisController()->GetAxis(2)->GetUsingMainZero(), 1);

    std::unique_ptr<CChart> malformed = ReadFixture("malformed");
    // Malformed values are not an error: the reader must get through this fixture without throwing
    // and settle on the numbers below. In the stored byte order, 0x0014000A is red 10, green 0 and
    // blue 20.
    EXPECT_EQ(malformed->GetDimension(), 12);
    EXPECT_EQ(malformed->GetMajorGraphType(), 0);
    EXPECT_EQ(malformed->GetCategorySort(), 0);
    EXPECT_EQ(malformed->GetDataLabel()->GetLabelPosition(), 2);
    EXPECT_EQ(malformed->GetBorderColor(), 0x000000FFu);
    EXPECT_EQ(malformed->GetGradationEndColor(), 0x0014000Au);
    EXPECT_EQ(malformed->GetMajorGraph()->GetAccumValueFontColor(), 0x0000002Cu);

    std::unique_ptr<CChart> types = ReadFixture("graph-types");
    // This is a reference into the chart's own list, so the chart has to stay alive while g is
    // used.
    const ChartGraphList& g = types->GetGraphs();
    // Fatal on purpose, because indexes up to 22 are read below.
    ASSERT_GE(g.size(), 23u);
    EXPECT_STREQ(g[20]->GetKindName(), "CLineGraph");
    EXPECT_EQ(g[20]->GetType(), 21);
    EXPECT_EQ(g[20]->GetCurve(), 1);
    // An unknown type still yields a bar graph, yet the graph keeps the number it was given: it
    // reports 99 and not the type of an ordinary bar graph.
    EXPECT_STREQ(g[21]->GetKindName(), "CBarGraph");
    EXPECT_EQ(g[21]->GetType(), 99);
    EXPECT_EQ(g[22]->GetType(), -1);
    EXPECT_EQ(g[5]->GetDefinedSubType(), 0) << "a pie graph is built with subtype 0";
    EXPECT_EQ(g[0]->GetAutoSumFunc(), CString("None"));
    EXPECT_EQ(g[0]->GetExplodingModeExpr(), CString("true"));
    EXPECT_EQ(g[0]->GetSeriesGap(), 1);
    EXPECT_EQ(g[0]->GetAutoSum(), 1);

    std::unique_ptr<CChart> escapes = ReadFixture("escapes");
    // The expected text holds a real line break, a real tab and one accented letter, so the
    // escapes must have been turned into characters and not kept as written.
    EXPECT_EQ(escapes->GetToolTipFormat(), CString(u"line1\nline2\t\u00e9"));
    // The doubled backslash belongs to the C++ literal; the font name itself has one.
    EXPECT_EQ(escapes->GetMajorGraph()->GetAccumValueFontName(), CString("C:\\fonts"));
    EXPECT_EQ(escapes->GetAxisController()->GetAxis(0)->GetLabelFontName(), CString("Arial"));
    EXPECT_EQ(escapes->GetAxisController()->GetAxis(1)->GetLabelFontName(), CString("dialog"));

    std::unique_ptr<CChart> nested = ReadFixture("nested");
    ASSERT_EQ(nested->GetGraphs().size(), 2u);
    EXPECT_EQ(nested->GetGraphs()[0]->GetBarGap(), 1);
    EXPECT_EQ(nested->GetGraphs()[1]->GetBarGap(), 3);
    EXPECT_EQ(nested->GetChartTitle()->GetExpression(), CString("first"));
    EXPECT_EQ(nested->GetHLineController()->GetLines().size(), 0u)
        << "a nested HorizontalLine adds neither a line nor the default lines";
}

TEST(ChartReader, ThirtyOneForegroundColoursKeepThirtyAndWarn) {
    CStringArray warnings;
    std::unique_ptr<CChart> chart = ReadFixture("foreground-31", &warnings);
    // The expected colours are 1, 2, 3 and so on, no two alike, so the loop shows that the first
    // thirty stay in order and that the extra one pushes none of them out.
    for (int i = 0; i < kChartSeriesColorCount; ++i)
        EXPECT_EQ(chart->GetSeriesColors()[static_cast<size_t>(i)], HexRgbToColor(i + 1)) << i;
    // Fatal because the texts are read by index below; only the first warning is looked at more
    // closely here.
    ASSERT_EQ(warnings.GetSize(), 2);
    EXPECT_NE(U8(warnings.GetAt(0)).find("31 Foreground colours"), std::string::npos)
        << U8(warnings.GetAt(0));
    EXPECT_NE(U8(warnings.GetAt(0)).find("<Comp id=\"c1\">"), std::string::npos);
}

TEST(ChartAttributeReaders, ChildLookupIsByIdentityAmongDirectChildren) {
    // The first T in document order sits inside X, ahead of the one wanted, so a lookup that went
    // through all descendants would answer "deep" instead of "1".
    platform::XmlDocument doc = platform::XmlDocument::Parse(
        CString("<C><X><T n=\"deep\"/></X><T n=\"1\"/><T n=\"2\"/><U><T n=\"3\"/></U></C>"));
    const platform::XmlNode root = doc.DocumentElement();
    const CXMLSupporter xml;
    EXPECT_EQ(U8(xml.GetString(CXMLSupporter::FindChild(root, "T"), "n")), "1");
    // U exists in the document, but beside X and not in it; the lookup must not leave the element
    // it was given.
    EXPECT_TRUE(CXMLSupporter::FindChild(CXMLSupporter::FindChild(root, "X"), "U").IsNull());
    EXPECT_TRUE(CXMLSupporter::FindChild(root, "V").IsNull());
    // The two sides come from different calls, so this checks that they are recognised as the same
    // node although they were reached by different ways.
    EXPECT_TRUE(CXMLSupporter::IsSameNode(root, CXMLSupporter::FindChild(root, "T").ParentNode()));
    // Reading an attribute of a child that is not there is an error, not
    // the default.
    EXPECT_THROW(xml.GetInt(CXMLSupporter::FindChild(root, "V"), "n", 5), ComError);
}

// A report definition with one chart component whose chart element holds
// `chartBody`.
CString ReportWithChart(const std::string& chartBody) {
    // The body is pasted in as it is, so it must be well-formed XML. The id "sales" appears in the
    // expected messages, the size and the series column are checked on the loaded chart.
    return CString::FromUtf8("<R VERSION=\"4.0\"><General/><PageInfo/><BC type=\"BC\" id=\"ROOT\">"
                             "<Band id=\"MP\" height=\"50\"><Comp type=\"CHART\" id=\"sales\" rwidth=\"320\" "
                             "rheight=\"240\" seriescolumnname=\"S\">" +
                             chartBody + "</Comp></Band></BC></R>");
}

// The loader lives only for this call, so what the tests examine afterwards must be held by the
// form and the returned status.
ReportLoadStatus LoadWithCharts(CReportForm& form, const CString& definition) {
    XMLManager loader;
    // The reader has to be registered before the load, as the loader reaches the chart code only
    // through this function.
    loader.SetChartDefinitionReader([](const platform::XmlNode& element, int width, int height,
                                       CStringArray& warnings) -> std::unique_ptr<IChartModel> {
        return ReadChartDefinition(element, width, height, &warnings);
    });
    return loader.LoadReportDefinition(form, definition);
}

// The parts a chart needs besides its graphs. A body without them fails the load, so tests about
// something else add this text to get past those checks.
const char* const kRequiredParts = "<ChartTitle><Expression>T</Expression></ChartTitle>"
                                   "<Label><Expression>L</Expression></Label><Grid/>"
                                   "<Legend><Expression>G</Expression></Legend>";

TEST(ChartReaderInTheLoader, AChartComponentGetsItsChart) {
    CReportForm form;
    // The body names a graph and has a single colour, which avoids both warnings provoked in the
    // next test and lets the count of 0 below hold.
    const ReportLoadStatus status =
        LoadWithCharts(form, ReportWithChart(std::string("<Graph type=\"4\"/>") + kRequiredParts +
                                             "<Foreground>1</Foreground>"));
    ASSERT_TRUE(status.Ok()) << U8(status.message);
    EXPECT_EQ(status.warnings.GetSize(), 0);
    auto* component = dynamic_cast<CChartComponent*>(form.FindComponent(CString("sales")));
    ASSERT_NE(component, nullptr);
    auto* chart = dynamic_cast<CChart*>(component->GetChart());
    ASSERT_NE(chart, nullptr);
    // Width and height come from rwidth and rheight of the component element and pass through the
    // loader's reader function.
    EXPECT_EQ(chart->GetWidth(), 320);
    EXPECT_EQ(chart->GetHeight(), 240);
    EXPECT_EQ(chart->IsMultiSeries(), 1) << "bound to a series column";
    EXPECT_EQ(chart->GetMajorGraph()->GetType(), 4);
}

TEST(ChartReaderInTheLoader, DoubtfulChartsLoadWithWarnings) {
    CReportForm form;
    std::string colours;
    // One colour more than is used. The body also leaves out Graph, so a single load raises two
    // separate warnings.
    for (int i = 0; i < 31; ++i)
        colours += "<Foreground>1</Foreground>";
    const ReportLoadStatus status = LoadWithCharts(form, ReportWithChart(colours + kRequiredParts));
    ASSERT_TRUE(status.Ok()) << U8(status.message);
    // The order is pinned too: the warning about colours comes before the one about the missing
    // graph. Neither stops the load.
    ASSERT_EQ(status.warnings.GetSize(), 2);
    EXPECT_EQ(U8(status.warnings.GetAt(0)),
              "<Comp id=\"sales\">: 31 Foreground colours; only the first 30 are used.");
    EXPECT_EQ(U8(status.warnings.GetAt(1)),
              "<Comp id=\"sales\">: the chart has no Graph element; a bar graph is used.");
}

TEST(ChartReaderInTheLoader, BrokenChartDefinitionsFailTheLoadNamingTheChart) {
    struct Case {
        std::string body;
        ReportLoadError error;
        const char* message;
    };
    // The parts are kept separate here so that each case can leave out or spoil one of them while
    // the others stay valid; otherwise another error could come first and hide the one meant.
    const std::string title = "<ChartTitle><Expression>T</Expression></ChartTitle>";
    const std::string label = "<Label><Expression>L</Expression></Label>";
    const std::string legend = "<Legend><Expression>G</Expression></Legend>";
    const Case cases[] = {
        {title + label + "<Grid/>", ReportLoadError::MissingElement,
         "<Comp id=\"sales\">: the chart definition cannot be read: the chart has no Legend element."},
        {label + "<Grid/>" + legend, ReportLoadError::MissingElement,
         "<Comp id=\"sales\">: the chart definition cannot be read: the chart has no ChartTitle element."},
        {title + "<Label/><Grid/>" + legend, ReportLoadError::MissingElement,
         "<Comp id=\"sales\">: the chart definition cannot be read: the Label element has no Expression "
         "element."},
        {"<Axis><LabelExpression/></Axis>" + title + label + "<Grid/>" + legend,
         ReportLoadError::MissingElement,
         "<Comp id=\"sales\">: the chart definition cannot be read: Axis element 1 has no Title element."},
        {"<TypeExpression>\\u12</TypeExpression>" + title + label + "<Grid/>" + legend,
         ReportLoadError::BadValue,
         "<Comp id=\"sales\">: the chart definition cannot be read: the TypeExpression element ends in an "
         "incomplete \\u escape (four hexadecimal digits expected)."},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that the check for an empty root below speaks of this load
        // and not of an earlier one.
        CReportForm form;
        const ReportLoadStatus status = LoadWithCharts(form, ReportWithChart(c.body));
        EXPECT_EQ(status.error, c.error) << c.body;
        // The whole message is compared, so a change to the wording in the reader or to the
        // loader's prefix has to be made here as well.
        EXPECT_EQ(U8(status.message), c.message) << c.body;
        EXPECT_EQ(form.GetRootComponent(), nullptr) << "the caller's form stays as it was";
    }
}

} // namespace chart_reader_test
