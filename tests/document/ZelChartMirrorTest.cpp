// Charts kept by a page document: a live chart captured while a page is
// recorded, saved in a ZRF file, read back and rebuilt must draw the same
// picture, keep its settings and name each shared resource once.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CGrid.h"
#include "chart/CLegend.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "document/ZelChart.h"
#include "document/ZelDoc.h"
#include "document/ZelPage.h"
#include "document/ZelRecordingCDC.h"
#include "document/ZelRender.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/XmlDom.h"
#include "support/ReferencePicture.h"

namespace zel_chart_mirror_test {

// Both sizes serve the definition reader, the recorded component and the drawing surface.
// DrawChart adds 60 and 80 to them, giving 460 by 340, so a chart placed at (30, 40) ends at 430
// by 300 and still fits.
constexpr int kWidth = 400;
constexpr int kHeight = 260;

// The leading space lets calls be chained straight after a tag name or another attribute:
// Attr("depth", 12) gives depth="12" with a space before it. Values are integers, so nothing needs
// XML escaping.
std::string Attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

// Text and border attributes shared by title, label and legend. Only the font size varies, 12, 8
// and 9 in MakeChart, so a size stored with the wrong element would differ from the original.
std::string Box(int fontsize) {
    return " fontname=\"Arial\" fontstyle=\"0\"" + Attr("fontsize", fontsize) +
           " fontcolor=\"0.0.128\" borderthickness=\"1\" bordercolor=\"0.0.0\" borderstyle=\"1\""
           " background=\"255.255.255\" transparent=\"false\"";
}

// A chart from its definition with two series over four categories.
std::unique_ptr<CChart> MakeChart(int major, bool withData = true) {
    // The chart comes from the definition reader, so what the tests record has passed through the
    // same XML attributes a chart definition uses. Tests change single settings afterwards through
    // setters.
    std::ostringstream xml;
    xml << "<Comp type=\"CHART\" id=\"c\"" << Attr("majorgraphtype", major) << Attr("minorgraphtype", -1)
        << Attr("minorgraphmatch", -1) << Attr("dimension", 2) << Attr("depth", 12)
        << " categorysort=\"2\" background=\"250.250.240\" bordercolor=\"0.0.0\" borderthickness=\"1\""
           " borderstyle=\"1\">"
        << "<Graph" << Attr("type", major) << Attr("subtype", 0) << Attr("bargap", 30)
        << Attr("linethickness", 2) << Attr("linestyle", 1) << Attr("pointsize", 5) << Attr("pointstyle", 2)
        << Attr("filltype", 1) << Attr("doughnutThickness", 40) << "/>";
    // Indexed by axis type. Types 2 and 3 have empty titles, matching the titlevisible value of
    // false written for them below.
    const char* titles[] = {"Region", "Amount", "", ""};
    for (int type = 0; type < 4; ++type)
        xml << "<Axis" << Attr("type", type)
            << " thickness=\"1\" color=\"0.0.0\" style=\"1\" labelvisible=\"true\" labelfontname=\"Arial\""
               " labelfontstyle=\"1\" labelfontsize=\"9\" labelcolor=\"64.0.0\" titlevisible=\""
            << (type < 2 ? "true" : "false")
            << "\" titlefontname=\"Arial\" titlefontstyle=\"0\" titlefontsize=\"10\" titlecolor=\"0.0.0\""
               " automax=\"true\" automin=\"true\" zerostart=\"true\" majormarktype=\"1\" minormarktype=\"3\""
               " onelinelabel=\"true\" autospace=\"true\"><LabelExpression/><Title>"
            << titles[type] << "</Title></Axis>";
    // The title's height is not the tenth of the chart's that a drawing
    // leaves in it: a second drawing that read it would show.
    xml << "<ChartTitle x=\"0\" y=\"0\"" << Attr("width", kWidth) << Attr("height", 20)
        << " visible=\"true\" halign=\"1\"" << Box(12) << "><Expression>Sales</Expression></ChartTitle>"
        << "<Label visible=\"true\"" << Box(8) << "><Expression/></Label>"
        << "<Grid verticalvisible=\"false\" horizontalvisible=\"true\" ismajor=\"true\" gridthickness=\"1\""
           " gridcolor=\"192.192.192\" gridstyle=\"1\"/>"
        << "<Legend position=\"3\"" << Box(9)
        << " numberperrow=\"1\" value=\"0\"><Expression/></Legend></Comp>";
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(xml.str()));
    CStringArray warnings;
    // The result can be null. It is then returned as it is, before any data is added, and each
    // test asserts on the chart before using it.
    std::unique_ptr<CChart> chart = ReadChartDefinition(doc.DocumentElement(), kWidth, kHeight, &warnings);
    if (!chart || !withData)
        return chart;
    // The data is three parallel lists: category names, series names and a table with one column
    // of values per series. Each column must hold one value per category, in category order.
    auto categories = std::make_unique<CStringArray>();
    for (const char* name : {"North", "East", "South", "West"})
        categories->Add(CString(name));
    auto series = std::make_unique<CStringArray>();
    auto values = std::make_unique<ChartValueTable>();
    for (int k = 0; k < 2; ++k) {
        series->Add(CString(k == 0 ? "Plan" : "Actual"));
        CStringArray column;
        // The eight values all differ: Plan gets 12, 21, 30, 39 and Actual 18, 27, 36, 45. Swapped
        // series or categories therefore change the picture instead of passing unnoticed.
        for (int c = 0; c < 4; ++c)
            column.Add(CString(std::to_string(12 + 9 * c + 6 * k).c_str()));
        values->push_back(column);
    }
    // The chart takes ownership of all three lists, so the local pointers are empty after this
    // call.
    chart->SetDataTable(std::move(categories), std::move(series), std::move(values));
    chart->SetMultiSeries(1);
    return chart;
}

// Records the chart as a chart component at (30, 40) on page 1.
void RecordChart(ZelDoc& root, const CChart& chart) {
    // Each call adds a page of its own, so recording twice into one document leaves it with two
    // pages.
    root.AddPage();
    ZelRecordingCDC dc(&root, nullptr);
    ZelChartRecord record;
    record.id = u"chart1";
    record.x = 30;
    record.y = 40;
    record.width = kWidth;
    record.height = kHeight;
    // The recorder gets its own clone. The caller's chart stays out of the document and can still
    // be drawn or read for comparison.
    dc.AddChart(record, chart.Clone());
    dc.EndChart();
}

std::unique_ptr<ZelDoc> SaveAndLoad(const ZelDoc& root, const std::string& name) {
    const CString path = CString::FromUtf8(::testing::TempDir() + name);
    // EXPECT is used because the fatal ASSERT macros need a function returning void. A failed save
    // or load is reported here, and the callers then stop on a null document.
    EXPECT_EQ(root.SaveZrf(path), ZrfStatus::Ok);
    ZrfLoadResult loaded = ZelDoc::LoadZrfFile(path);
    EXPECT_EQ(loaded.status, ZrfStatus::Ok);
    // The root is a member of the result, and a plain return does not move members implicitly, so
    // the move is needed to hand ownership to the caller.
    return std::move(loaded.root);
}

// The surface goes through a PNG file because comparisons work on CxImage. Expected and actual
// pictures both take this path, so the file format affects them alike.
CxImage Picture(const RasterDC& drawn, const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(drawn.SavePng(CString::FromUtf8(path)));
    CxImage image;
    EXPECT_TRUE(image.Load(CString::FromUtf8(path), CXIMAGE_FORMAT_PNG));
    return image;
}

// Draws on the chart it is given, not on a copy, and drawing can change that chart. Pass a clone
// when its settings or a later drawing still matter.
CxImage DrawChart(IChartModel& chart, const std::string& name, int x = 0, int y = 0) {
    RasterDC dc(kWidth + 60, kHeight + 80);
    chart.Draw(&dc, x, y, 1.0);
    return Picture(dc, name);
}

ZelChartComponent& FirstComponent(ZelDoc& root) {
    // The document must already hold a page with at least one chart. The reference points into
    // that document, which has to outlive it.
    return *root.GetPages().GetAt(0)->charts.GetAt(0);
}

// --- Drawing after a round trip --------------------------------------------

TEST(ZelChartMirror, SavedChartRebuildsToTheSamePicture) {
    // MakeChart writes no curve attribute, so the curved case switches it on through the major
    // graph before recording. That setting then has to survive the file as well.
    struct Case {
        const char* name;
        int major;
        bool curve;
    } cases[] = {{"bar", chart_type::kBar, false},
                 {"pie", chart_type::kPie, false},
                 {"curved-line", chart_type::kLine, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CChart> original = MakeChart(c.major);
        ASSERT_TRUE(original);
        if (c.curve)
            original->GetMajorGraph()->SetCurve(1);
        // A fresh document per case, so the first component found after loading belongs to the
        // chart under test.
        ZelDoc root;
        RecordChart(root, *original);
        std::unique_ptr<ZelDoc> loaded = SaveAndLoad(root, std::string("mirror-") + c.name + ".zrf");
        ASSERT_TRUE(loaded);
        ZelChartComponent& component = FirstComponent(*loaded);
        ASSERT_TRUE(component.liveChart) << "the read chart was not rebuilt";

        // A drawing leaves a tenth of the chart's height in the title, 26 for 260, while the
        // definition says 20. Drawing a clone keeps the original at 20 for the second clone taken
        // further down.
        std::unique_ptr<IChartModel> reference = original->Clone();
        const CxImage expected = DrawChart(*reference, std::string("mirror-ref-") + c.name + ".png");
        // A copy, as the page draws it: the document's chart stays undrawn.
        const CxImage rebuilt =
            DrawChart(*component.liveChart->Clone(), std::string("mirror-re-") + c.name + ".png");
        // Both charts are drawn by the same call at the same place and scale, so no differing
        // pixel is accepted.
        EXPECT_EQ(zeltest::CountDifferentPixels(expected, rebuilt, 8), 0);

        // The page replay draws the rebuilt chart at the component's place,
        // the same after the page went to another device first.
        RasterDC first(2 * (kWidth + 60), 2 * (kHeight + 80));
        // Nothing looks at this double-size picture. It is drawn first so that any state it left
        // in the document would show up in the page compared below.
        RenderZelPageItems(*loaded, *loaded->GetPages().GetAt(0), &first, 2.0);
        RasterDC page(kWidth + 60, kHeight + 80);
        RenderZelPageItems(*loaded, *loaded->GetPages().GetAt(0), &page, 1.0);
        // Drawn at (30, 40), the position RecordChart stores in the component, because the page
        // replay has to apply that offset by itself.
        std::unique_ptr<IChartModel> placed = original->Clone();
        const CxImage expectedPage =
            DrawChart(*placed, std::string("mirror-refpage-") + c.name + ".png", 30, 40);
        // The page replay takes another path than the direct drawing, and up to 4 differing pixels
        // are accepted here.
        EXPECT_LE(zeltest::CountDifferentPixels(expectedPage, Picture(page, "mirror-page.png"), 8), 4);
    }
}

TEST(ZelChartMirror, ChartWithoutDataListsDrawsAsAnEmptyChart) {
    // With withData false, SetDataTable is not called, so the chart has no lists at all, which is
    // not the same as having empty ones.
    std::unique_ptr<CChart> empty = MakeChart(chart_type::kBar, false);
    ASSERT_TRUE(empty);
    ZelDoc root;
    RecordChart(root, *empty);
    std::unique_ptr<ZelDoc> loaded = SaveAndLoad(root, "mirror-empty.zrf");
    ASSERT_TRUE(loaded);
    ZelChartComponent& component = FirstComponent(*loaded);
    ASSERT_TRUE(component.chart);
    // Missing lists must come back missing. An empty list in their place could change how the
    // rebuild marks the series.
    EXPECT_FALSE(component.chart->categoryNames);
    EXPECT_FALSE(component.chart->seriesNames);
    EXPECT_FALSE(component.chart->valueTable);
    ASSERT_TRUE(component.liveChart);
    // Without a series list the rebuild marks the chart as bound to several
    // series; the chart model draws its sample data for such a chart.
    empty->SetMultiSeries(1);
    const CxImage expected = DrawChart(*empty, "mirror-empty-ref.png");
    EXPECT_EQ(zeltest::CountDifferentPixels(expected, DrawChart(*component.liveChart, "mirror-empty.png"), 8),
              0);
}

// --- Settings -----------------------------------------------------------------

TEST(ZelChartMirror, SettingsSurviveTheRoundTrip) {
    std::unique_ptr<CChart> original = MakeChart(chart_type::kBar);
    ASSERT_TRUE(original);
    original->GetMajorGraph()->SetTrendLine(1);
    original->GetMajorGraph()->SetTrendLineColor(RGB(1, 2, 3));
    // The flag is set on axes 1 and 2 alike, but the table below expects it back only on axis 2.
    // Axis 1 must return to 0.
    original->GetAxisController()->GetAxis(2)->SetUsingMainZero(1);
    original->GetAxisController()->GetAxis(1)->SetUsingMainZero(1);
    auto colors = std::make_unique<CStringArray>();
    auto expressions = std::make_unique<CStringArray>();
    // Only one condition is given, yet the rebuilt chart has 15. The first must keep this
    // expression, and the checks on the count and on the colour at index 14 cover the filled-up
    // entries.
    colors->Add(CString("255"));
    expressions->Add(CString("thisValue > 20"));
    original->GetColorInfo()->SetConditionColors(std::move(colors));
    original->GetColorInfo()->SetConditionExpressions(std::move(expressions));
    ZelDoc root;
    RecordChart(root, *original);
    std::unique_ptr<ZelDoc> loaded = SaveAndLoad(root, "mirror-settings.zrf");
    ASSERT_TRUE(loaded);
    // The component holds its chart as an IChartModel, so the cast is needed to reach the getters
    // of CChart. It gives null for any other model or for no chart.
    auto* rebuilt = dynamic_cast<CChart*>(FirstComponent(*loaded).liveChart.get());
    ASSERT_TRUE(rebuilt);
    const CChart& o = *original;
    const CChart& r = *rebuilt;
    // The first value is what the rebuilt chart must show. It is mostly read from the original,
    // but four rows use a literal because the rule, not the original, decides: the two main zero
    // flags, the condition count and the multi-series mark.
    struct Setting {
        const char* name;
        long long original;
        long long rebuilt;
    } settings[] = {
        {"width", o.GetWidth(), r.GetWidth()},
        {"dimension", o.GetDimension(), r.GetDimension()},
        {"depth", o.GetDepth(), r.GetDepth()},
        {"major type", o.GetMajorGraphType(), r.GetMajorGraphType()},
        {"minor type", o.GetMinorGraphType(), r.GetMinorGraphType()},
        {"category sort", o.GetCategorySort(), r.GetCategorySort()},
        {"border colour", o.GetBorderColor(), r.GetBorderColor()},
        {"background", o.GetBackground(), r.GetBackground()},
        {"series colour 29", o.GetSeriesColors()[29], r.GetSeriesColors()[29]},
        {"bar gap", o.GetMajorGraph()->GetBarGap(), r.GetMajorGraph()->GetBarGap()},
        {"line thickness", o.GetMajorGraph()->GetLineThickness(), r.GetMajorGraph()->GetLineThickness()},
        {"doughnut thickness", o.GetMajorGraph()->GetDoughnutThickness(),
         r.GetMajorGraph()->GetDoughnutThickness()},
        {"trend line", o.GetMajorGraph()->GetTrendLine(), r.GetMajorGraph()->GetTrendLine()},
        {"trend colour", o.GetMajorGraph()->GetTrendLineColor(), r.GetMajorGraph()->GetTrendLineColor()},
        {"axes", o.GetAxisController()->GetAxisCount(), r.GetAxisController()->GetAxisCount()},
        {"label size", o.GetAxisController()->GetAxis(0)->GetLabelFontSize(),
         r.GetAxisController()->GetAxis(0)->GetLabelFontSize()},
        {"label style", o.GetAxisController()->GetAxis(0)->GetLabelFontStyle(),
         r.GetAxisController()->GetAxis(0)->GetLabelFontStyle()},
        {"label colour", o.GetAxisController()->GetAxis(0)->GetLabelColor(),
         r.GetAxisController()->GetAxis(0)->GetLabelColor()},
        {"secondary uses main zero", 1, r.GetAxisController()->GetAxis(2)->GetUsingMainZero()},
        {"value axis keeps default", 0, r.GetAxisController()->GetAxis(1)->GetUsingMainZero()},
        {"legend position", o.GetLegend()->GetPosition(), r.GetLegend()->GetPosition()},
        {"legend font colour", o.GetLegend()->GetFontColor(), r.GetLegend()->GetFontColor()},
        {"title height", o.GetChartTitle()->GetHeight(), r.GetChartTitle()->GetHeight()},
        {"grid colour", o.GetGrid()->GetGridColor(), r.GetGrid()->GetGridColor()},
        {"grid horizontal", o.GetGrid()->GetHorizontalVisible(), r.GetGrid()->GetHorizontalVisible()},
        {"conditions", 15, r.GetColorInfo()->GetConditionColors()->GetSize()},
        {"multi-series", 1, r.IsMultiSeries()},
        {"categories", o.GetCategoryNames()->GetSize(), r.GetCategoryNames()->GetSize()},
        {"series rows", static_cast<long long>(o.GetValueTable()->size()),
         static_cast<long long>(r.GetValueTable()->size())},
    };
    // Non-fatal checks with the setting's name let one run list every setting that was lost.
    for (const Setting& s : settings)
        EXPECT_EQ(s.original, s.rebuilt) << s.name;
    EXPECT_EQ(r.GetChartTitle()->GetExpression(), o.GetChartTitle()->GetExpression());
    // Last category of the second series: 12 + 9 * 3 + 6 gives 45. A table cut short or turned
    // round would not have it at this place.
    EXPECT_EQ(r.GetValueTable()->at(1).GetAt(3), o.GetValueTable()->at(1).GetAt(3));
    EXPECT_EQ(r.GetColorInfo()->GetConditionExpression(0), CString("thisValue > 20"));
    EXPECT_EQ(r.GetColorInfo()->GetConditionColor(14), CString("14255935"));
    // A rebuilt chart is a record: no run-time changes, tooltips or
    // print changes, whatever was recorded.
    EXPECT_EQ(r.GetViewerControl(), 0);
    EXPECT_EQ(r.GetToolTip(), 0);
    EXPECT_EQ(r.GetPrintModified(), 0);
}

TEST(ZelChartMirror, MultiSeriesMarkFollowsTheSeriesNames) {
    struct Case {
        const char* name;
        // No value means the chart has no series list, which must be told apart from a list
        // holding one empty name. The first is marked as multi-series, the second is not.
        std::optional<std::vector<CString>> series;
        int marked;
    } cases[] = {
        {"no list", std::nullopt, 1},
        {"one empty name", std::vector<CString>{CString()}, 0},
        {"one name", std::vector<CString>{CString("A")}, 1},
        {"two names", std::vector<CString>{CString("A"), CString("B")}, 1},
    };
    std::unique_ptr<CChart> live = MakeChart(chart_type::kBar);
    ASSERT_TRUE(live);
    ZelDoc root;
    root.AddPage();
    for (const Case& c : cases) {
        // The live chart is itself marked as multi-series, so the case expecting 0 shows that the
        // rebuild goes by the names and does not copy the mark.
        std::unique_ptr<ZelChart> mirror = ZelChart::Capture(&root, root.GetPages().GetAt(0), *live);
        mirror->seriesNames = c.series;
        std::unique_ptr<CChart> rebuilt = mirror->Rebuild();
        ASSERT_TRUE(rebuilt) << c.name;
        EXPECT_EQ(rebuilt->IsMultiSeries(), c.marked) << c.name;
    }
}

// --- Resources ----------------------------------------------------------------

TEST(ZelChartMirror, ResourcesAreRegisteredOnceAndListedOnThePage) {
    std::unique_ptr<CChart> chart = MakeChart(chart_type::kBar);
    ASSERT_TRUE(chart);
    ZelDoc root;
    RecordChart(root, *chart);
    // Counts after the first recording are the baseline. The second recording must look up equal
    // fonts, lines and colours instead of adding new entries.
    const int fonts = root.GetFonts().GetCount();
    const int lines = root.GetLines().GetCount();
    const int colors = root.GetColors().GetCount();
    // The same chart again adds no resource: every one is found.
    RecordChart(root, *chart);
    EXPECT_EQ(root.GetFonts().GetCount(), fonts);
    EXPECT_EQ(root.GetLines().GetCount(), lines);
    EXPECT_EQ(root.GetColors().GetCount(), colors);

    const ZelPage& page = *root.GetPages().GetAt(0);
    const ZelChart& mirror = *page.charts.GetAt(0)->chart;
    // One id for each of the chart's 30 series colours, although only two series have data. Equal
    // colours repeat their id here, while the page lists it once.
    ASSERT_EQ(mirror.seriesColorIds.size(), 30u);
    // Each id once on the page, and every id the chart names is listed.
    for (const auto* list : {&page.fontIds, &page.lineIds, &page.colorIds})
        for (size_t i = 0; i < list->size(); ++i)
            for (size_t j = i + 1; j < list->size(); ++j)
                EXPECT_NE((*list)[i], (*list)[j]);
    // Any kind other than Font or Line is looked up among the colours, so a new resource kind
    // would need its own branch here.
    mirror.VisitResources([&](ZelResourceKind kind, const CString& id) {
        const bool listed = kind == ZelResourceKind::Font   ? page.HasFontId(id)
                            : kind == ZelResourceKind::Line ? page.HasLineId(id)
                                                            : page.HasColorId(id);
        EXPECT_TRUE(listed) << id.ToUtf8();
    });
    // Checked directly as well, so the line id is covered even if the visit above did not report
    // it.
    EXPECT_TRUE(page.HasLineId(mirror.lineid));
}

TEST(ZelChartMirror, AllWhiteChartNamesOneColour) {
    std::unique_ptr<CChart> chart = MakeChart(chart_type::kBar);
    ASSERT_TRUE(chart);
    ChartColors white;
    white.fill(RGB(255, 255, 255));
    // Built through the constructor because MakeChart's definition brings in other colours, such
    // as its 250.250.240 background, and the count below would no longer be 1.
    CChart whiteChart(0, 0, kWidth, kHeight, 2, chart_type::kBar, -1, -1, 0, 0, 1, RGB(255, 255, 255), 0,
                      white, RGB(255, 255, 255), 0, 0, 0, 0, CString(), CString(), 0, 0, 0, CString(), 0);
    ZelDoc root;
    root.AddPage();
    std::unique_ptr<ZelChart> mirror = ZelChart::Capture(&root, root.GetPages().GetAt(0), whiteChart);
    // The background and all the series colours are the same white, so they must share a single
    // colour entry.
    EXPECT_EQ(root.GetColors().GetCount(), 1);
    for (const CString& id : mirror->seriesColorIds)
        EXPECT_EQ(id, mirror->backgroundid);
}

// --- Failures -------------------------------------------------------------------

TEST(ZelChartMirror, ChartWithoutGraphsKeepsNoLiveChartAndDrawsItsItems) {
    ZelDoc root;
    ZelChart mirror;
    mirror.SetDoc(&root);
    // A mirror that holds no graph gives null, which callers must expect from Rebuild.
    EXPECT_EQ(mirror.Rebuild(), nullptr);

    // The Chart element carries only its size and no graph, so reading succeeds while the rebuild
    // has nothing to work with.
    const std::string xml = "<Chartcomponent id=\"c\" x=\"5\" y=\"5\" width=\"50\" height=\"40\"><Chart "
                            "width=\"50\" height=\"40\"/>"
                            "</Chartcomponent>";
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(xml));
    std::unique_ptr<ZelChartComponent> component =
        ZelChartComponent::ReadXml(CXmlNodeWrapper(doc.DocumentElement()), &root);
    // The mirror is kept even though no live chart could be made, so a null liveChart does not
    // mean that the component has no chart data.
    ASSERT_TRUE(component->chart);
    EXPECT_FALSE(component->liveChart);
    ZelPage* page = root.AddPage();
    page->AddChartComponent(std::move(component));
    RasterDC dc(80, 80);
    // No picture is compared. The replay has to get through a component without a live chart and
    // return normally.
    RenderZelPageItems(root, *page, &dc, 1.0);
}

} // namespace zel_chart_mirror_test
