// Charts in the preview on a real run: the shown page registers the charts
// a user can act on, the mouse finds a bar under it (its link and its data
// tip), a click selects a chart that allows changes, the chart menu follows
// the chart's kind, and every chart command changes the selected chart and
// draws it again in the page picture.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "PreviewTestSupport.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/CLegend.h"
#include "platform/QtSupport.h"
#include "preview/DataTip.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewMenus.h"
#include "repository/component/CChartComponent.h"
#include "support/ReferencePicture.h"

namespace preview_chart_test {

using zeltest::LayoutRun;

// Two months by two products: with PRODUCT as the series column this gives two categories and two
// series, Coffee as series 0 and Tea as series 1. The tests count on both numbers.
const char* const kSales =
    "MONTH,PRODUCT,AMOUNT\n2026-01,Coffee,340\n2026-01,Tea,90\n2026-02,Coffee,410\n2026-02,Tea,120\n";

// A sheet with margins, an interactive chart of 300 x 200 units at (20, 20)
// of the main band with a black box item on it, and a chart with nothing to
// act on below it.
std::string ChartReport(const std::string& attributes, const std::string& series) {
    // Shared by both charts. Legend position 3 is the east entry of the chart menu: the menu test
    // expects command 32817 + 3 = 32820 to be checked.
    const std::string axes =
        R"(<Axis type="0" labelvisible="true" labelfontname="Arial" labelfontsize="8" labelcolor="0.0.0" thickness="1" color="0.0.0"><LabelExpression/><Title/></Axis>
        <Axis type="1" labelvisible="true" labelfontname="Arial" labelfontsize="8" labelcolor="0.0.0" thickness="1" color="0.0.0" automax="true" automin="true"><LabelExpression/><Title/></Axis>
        <Axis type="2"><LabelExpression/><Title/></Axis>
        <Axis type="3"><LabelExpression/><Title/></Axis>
        <ChartTitle visible="false"><Expression/></ChartTitle>
        <Label type="0" fontname="Arial" fontsize="8" fontcolor="0.0.0"><Expression/></Label>
        <Grid horizontalvisible="true"/>
        <Legend position="3" fontname="Arial" fontsize="8" fontcolor="0.0.0"><Expression/></Legend>)";
    // The line style 2 set here is what the Line command must leave in the chart after its first
    // drawing.
    const std::string graph =
        R"(<Graph type="1" subtype="0" linestyle="2" bargap="20" bargroupgap="0" linethickness="1" pointsize="4" pointstyle="0" filltype="0"/>)";
    // The raw literals break off inside the CHART tag so that the arguments land in it: series
    // goes between the quotes of seriescolumnname, and attributes must be whole name="value"
    // pairs. An empty series leaves seriescolumnname="", which makes a chart of one series.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait" dleftmargin="30" dtopmargin="30" drightmargin="30" dbottommargin="30"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="SALES" type="db" dbid="DB1">
    <Sql>SELECT month, product, amount FROM sales</Sql>
    <ColumnInfo index="1" name="MONTH" type="VARCHAR"/>
    <ColumnInfo index="2" name="PRODUCT" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="600">
    <Band id="MP" title="Main" top="0" height="600">
      <Comp type="CHART" id="SALES_CHART" sqlid="SALES" rx="20" ry="20" rwidth="300" rheight="200" ly="20"
            categorycolumnname="MONTH" seriescolumnname=")" +
           series + R"(" )" + attributes + R"(
            linked="true" linkstyle="REPORT" linkfilename="'detail'">
        <LinkArg name="p">'1'</LinkArg>
        <ValueColumn name="AMOUNT" alias="Amount"/>
        <Item id="ON_CHART" type="TEXT" x1="10" y1="10" x2="40" y2="25" font="0" border="0" bgcolor="0.0.0" transparent="false">
          <ItemValue>on the chart</ItemValue>
        </Item>
        )" +
           graph + axes + R"(
      </Comp>
      <Comp type="CHART" id="PLAIN_CHART" sqlid="SALES" rx="20" ry="300" rwidth="200" rheight="150" ly="300"
            categorycolumnname="MONTH" seriescolumnname="PRODUCT" majorgraphtype="1" dimension="2">
        <ValueColumn name="AMOUNT" alias="Amount"/>
        )" +
           graph + axes + R"(
      </Comp>
    </Band>
  </BC>
</ZelReport>)";
}

// Graph type 1 is the bar chart; viewercontrol lets a click select the chart and tooltip gives its
// bars a data tip.
const std::string kInteractive = R"(majorgraphtype="1" dimension="2" viewercontrol="true" tooltip="true")";

// The chart report run and shown in an offscreen preview at 100 %.
class ChartPreview {
public:
    // Loads the report, feeds it the CSV rows, calculates the pages and hands the run to the form
    // before the preview is made. The expectations here record a failure but do not stop the
    // constructor, so a test on a broken load still goes on to its own checks.
    explicit ChartPreview(const std::string& attributes = kInteractive, const std::string& series = "PRODUCT")
        : loaded(ChartReport(attributes, series)) {
        // The load status is checked first, with its message, so that a mistake in the attributes
        // shows up as such and not as a missing chart later.
        EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        loaded.AddCsvText("SALES", kSales);
        auto run = std::make_unique<ReportRun>(loaded.form, loaded.maps, false, CString("/nonexistent/"));
        CReportForm& runForm = run->GetForm();
        runForm.GetRootComponent()->ResolveMetaColumns(&runForm);
        EXPECT_TRUE(run->CalculatePages({}).ok);
        // The run moves into the form here; from now on it is reached through form.GetRun().
        form.SetRun(std::move(run));
        // The owner gets its form and tool bar before the preview is built on it, while its
        // preview pointer can follow just after, once the object exists.
        owner.form = &form;
        owner.toolBar = &toolBar;
        preview = std::make_unique<CPreview>(&owner);
        owner.preview = preview.get();
        preview->resize(900, 1000);
        preview->show();
        preview->OnReportRun();
        preview->ShowPage(1);
    }

    // Looks a chart up by its id among those registered for the shown page and gives null if it is
    // not there. The pointer leads into the preview's own list, so it must be fetched again after
    // ShowPage, which drops the chart copies.
    const CPreview::HitChart* Find(const char* id) const {
        for (const CPreview::HitChart& hit : preview->GetCharts())
            if (hit.chart->GetId() == CString(id))
                return &hit;
        return nullptr;
    }
    // The reference cast throws std::bad_cast if the component is no CChartBase; the outer pointer
    // cast gives null if its chart is not a CChart, which the callers can test.
    static CChart* ChartOf(const CPreview::HitChart& hit) {
        return dynamic_cast<CChart*>(dynamic_cast<const CChartBase&>(*hit.chart).GetChart());
    }
    // A point of the sheet rectangle in the viewport's coordinates.
    QPoint ViewPoint(int sheetX, int sheetY) const {
        // Adds the place of the sheet in the view and takes off what is scrolled away. With the
        // origin at (20, 10) and a scroll of (0, 30), sheet point (100, 50) becomes (120, 30).
        const QPoint scroll(preview->horizontalScrollBar()->value(), preview->verticalScrollBar()->value());
        return QPoint(sheetX, sheetY) + preview->GetSheetOrigin() - scroll;
    }
    // The chart's rectangle in the page picture.
    QRect PictureRect(const CPreview::HitChart& hit) const {
        // The hit rectangle counts from the sheet's corner while the picture starts at the
        // printable area, so the offsets come off: a chart at leftOffset + 20 has its left edge at
        // 20 here.
        const CPreview::Geometry& g = preview->GetGeometry();
        // QRect built from two points counts both corners in, so the chart of 300 x 200 becomes
        // 301 x 201 pixels. Bitmaps compared with this area take their size from it and not from
        // the hit rectangle.
        return QRect(QPoint(hit.rect.left - g.leftOffset, hit.rect.top - g.topOffset),
                     QPoint(hit.rect.right - g.leftOffset, hit.rect.bottom - g.topOffset));
    }
    // The copy has pixels of its own, so a picture taken before a command keeps its look whatever
    // the preview draws later.
    QImage Picture() const { return preview->GetPicture()->Bitmap().GetData()->image.copy(); }
    // The middle (sheet pixels) of the leftmost bar drawn in a blue (the
    // second series; the first is orange): the box of its light outline.
    std::optional<QPoint> FindBlueBar(const CPreview::HitChart& hit) const {
        // Works on the page picture, since the chart itself is not asked where its bars are. The
        // result is turned back into sheet pixels, the form ViewPoint expects.
        const QImage picture = Picture();
        const QRect r = PictureRect(hit);
        const CPreview::Geometry& g = preview->GetGeometry();
        // Blue must lead red by more than 20, which leaves out white, black and grey, where both
        // are equal, and orange, where red leads.
        const auto blue = [](QRgb c) { return qBlue(c) > qRed(c) + 20; };
        // The plot's left part: the legend stands at the right.
        QRect box;
        // Columns are walked from left to right, so the first blue pixel fixes box.left(). Later
        // pixels count within 30 columns of it: with a first one at x = 60, columns 60 to 89 join
        // the box and a bar further right stays out.
        for (int x = r.left() + 2; x < r.left() + r.width() * 2 / 3; ++x)
            for (int y = r.top() + 2; y < r.bottom() - 2; ++y)
                if (blue(picture.pixel(x, y)) && (box.isNull() || x < box.left() + 30))
                    box |= QRect(x, y, 1, 1);
        // A box under 5 pixels either way is taken for stray coloured pixels and not for a bar.
        if (box.width() < 5 || box.height() < 5)
            return std::nullopt;
        return box.center() + QPoint(g.leftOffset, g.topOffset);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // preview goes while the owner, tool bar and form it points to still exist, and the run in the
    // form goes before the loaded report it was made from.
    LayoutRun loaded;
    EngineReportForm form;
    FakePreviewOwner owner;
    zeltest::ZoomToolBar toolBar;
    std::unique_ptr<CPreview> preview;
};

TEST(PreviewCharts, TheShownPageRegistersOnlyChartsTheUserCanActOn) {
    ChartPreview view;
    ASSERT_EQ(view.preview->GetCharts().size(), 1u);
    const CPreview::HitChart* hit = view.Find("SALES_CHART");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(view.Find("PLAIN_CHART"), nullptr) << "no viewer control, tooltip or link";
    // 300 x 200 units at (20, 20) of the printable area, at 100 %.
    const CPreview::Geometry& g = view.preview->GetGeometry();
    // At 100 % one unit is one pixel, so the right edge is 20 + 300 = 320 and the bottom edge 20 +
    // 200 = 220 from the offsets.
    EXPECT_EQ(hit->rect, CRect(g.leftOffset + 20, g.topOffset + 20, g.leftOffset + 320, g.topOffset + 220));
    const CChart* chart = ChartPreview::ChartOf(*hit);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->GetCategoryNames(), nullptr);
    // The four data rows hold two different months, and each month is one category.
    EXPECT_EQ(chart->GetCategoryNames()->GetSize(), 2);

    // A tooltip alone registers the chart too.
    ChartPreview tipOnly(R"(majorgraphtype="1" dimension="2" tooltip="true")");
    EXPECT_NE(tipOnly.Find("SALES_CHART"), nullptr);
}

TEST(PreviewCharts, TheMouseOverABarFindsItsPointShowsTheTipAndAClickFollowsTheLink) {
    ChartPreview view;
    auto tip = std::make_unique<TFXDataTip>();
    TFXDataTip* shown = tip.get();
    // The preview takes ownership of the tip, so the raw pointer taken above is the way to read it
    // afterwards. It is installed before the first mouse move, which is what fills it.
    view.preview->SetDataTip(std::move(tip));
    const CPreview::HitChart* hit = view.Find("SALES_CHART");
    ASSERT_NE(hit, nullptr);
    CChart* chart = ChartPreview::ChartOf(*hit);
    // A bar of the second series (Tea).
    const std::optional<QPoint> bar = view.FindBlueBar(*hit);
    ASSERT_TRUE(bar) << "no bar of the second series in the picture";

    const QPoint at = view.ViewPoint(bar->x(), bar->y());
    QTest::mouseMove(view.preview->viewport(), at);
    auto* component = view.preview->GetHoverChart();
    ASSERT_NE(component, nullptr) << "the data-point link under the mouse";
    // Series count from 0, so 1 is Tea, the blue one.
    EXPECT_EQ(component->GetLinkSeries(), 1);
    EXPECT_EQ(view.preview->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The tip waits at the mouse point with the bar's own text.
    CString expected;
    // The chart takes points from its own top left corner: a bar at (150, 200) in a chart at (50,
    // 60) is asked for as (100, 140). The scale passed must be the one the page was drawn at.
    const POINT p{bar->x() - hit->rect.left, bar->y() - hit->rect.top};
    chart->GetToolTipText(expected, p, view.preview->GetScale());
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(shown->GetText(), expected);
    // The anchor is in screen coordinates, hence the mapping of the viewport point.
    EXPECT_EQ(shown->GetAnchor(), view.preview->viewport()->mapToGlobal(at));

    // The click follows the data link with its evaluated target and
    // arguments.
    QTest::mouseClick(view.preview->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(view.owner.openedReports.size(), 1u);
    // The link's file name is an expression, so the quoted 'detail' evaluates to the bare word and
    // arrives with the report extension added. The argument p with the value 1 arrives packed as
    // #p#1#.
    EXPECT_EQ(view.owner.openedReports[0].first, CString("detail.jrf"));
    EXPECT_EQ(view.owner.openedReports[0].second, CString("#p#1#"));

    // Outside every bar: no point, the arrow again, no tip anew.
    const QPoint outside = view.ViewPoint(hit->rect.left + 3, hit->rect.top + 3);
    // Three pixels in from the corner is still inside the chart's rectangle but on no bar, so this
    // checks the search for points and not just that for charts.
    QTest::mouseMove(view.preview->viewport(), outside);
    EXPECT_EQ(view.preview->GetHoverChart(), nullptr);
    EXPECT_NE(view.preview->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The anchor still being the bar's point shows that no new tip was set for the empty spot.
    EXPECT_EQ(shown->GetAnchor(), view.preview->viewport()->mapToGlobal(at));
}

TEST(PreviewCharts, AClickSelectsAChartThatAllowsChangesAndAnotherPageDropsIt) {
    ChartPreview view;
    const CPreview::HitChart* hit = view.Find("SALES_CHART");
    ASSERT_NE(hit, nullptr);
    // Near the lower left corner, inside the chart but away from its bars, so that the click
    // selects and has no data link to follow.
    const QPoint inside = view.ViewPoint(hit->rect.left + 5, hit->rect.bottom - 5);
    QTest::mouseClick(view.preview->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    // The selection is the very chart object of the page's list, not another copy of it.
    ASSERT_EQ(view.preview->GetSelectedChart(), ChartPreview::ChartOf(*hit));
    EXPECT_EQ(view.preview->GetSelectedChartId(), CString("SALES_CHART"));
    // Selection rectangles have the sheet's origin added but no scroll position taken off, unlike
    // the points ViewPoint gives to the mouse. SelectChartAt takes its point in the same
    // unscrolled form.
    const QPoint sheet = view.preview->GetSheetOrigin();
    CRect expected = hit->rect;
    expected.OffsetRect(sheet.x(), sheet.y());
    EXPECT_EQ(view.preview->GetItemSelection(), expected);
    EXPECT_EQ(view.preview->GetChartSelection(), expected);
    // The selection's frame is drawn in blue around the chart.
    const QImage shownImage = view.preview->viewport()->grab().toImage();
    const QPoint corner = view.ViewPoint(hit->rect.left, hit->rect.top);
    // The mask drops the alpha byte, so that the comparison is of the colour alone.
    EXPECT_EQ(shownImage.pixel(corner) & 0xFFFFFF, 0x0000FFu);

    // Outside the chart the selection goes.
    QTest::mouseClick(view.preview->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.ViewPoint(hit->rect.right + 20, hit->rect.bottom + 20));
    EXPECT_EQ(view.preview->GetSelectedChart(), nullptr);
    EXPECT_FALSE(view.preview->GetItemSelection());
    EXPECT_FALSE(view.preview->GetChartSelection());

    // Showing the page again drops the chart copies, and the selection
    // with them.
    view.preview->SelectChartAt(view.preview->GetSheetOrigin() +
                                QPoint(hit->rect.left + 5, hit->rect.top + 5));
    ASSERT_NE(view.preview->GetSelectedChart(), nullptr);
    // From here hit no longer leads to a live entry and must not be used again.
    view.preview->ShowPage(1);
    EXPECT_EQ(view.preview->GetSelectedChart(), nullptr);
    EXPECT_FALSE(view.preview->GetChartSelection());

    // A chart without viewer control is not selected.
    ChartPreview tipOnly(R"(majorgraphtype="1" dimension="2" tooltip="true")");
    const CPreview::HitChart* tipHit = tipOnly.Find("SALES_CHART");
    ASSERT_NE(tipHit, nullptr);
    EXPECT_FALSE(tipOnly.preview->SelectChartAt(tipOnly.preview->GetSheetOrigin() +
                                                QPoint(tipHit->rect.left + 5, tipHit->rect.top + 5)));
}

// The enabled and checked state of some items of a chart menu.
struct MenuFacts {
    // These three are the state of the top entries that open the submenus, not of the items inside
    // them.
    bool typesEnabled, dimensionsEnabled, legendEnabled;
    UINT checkedType; // 0: none
    // threeD is a checked state, while the two after it are enabled states of single graph types.
    bool threeD, radarEnabled, lineEnabled;
};

// Relies on the order of the top entries: graph types first, dimensions second, legend third. A
// change of that order in the menu has to be followed here.
MenuFacts FactsOf(const QMenu& menu) {
    const QList<QAction*> top = menu.actions();
    // The braces set each field to zero, so checkedType stays 0 when no type is checked.
    MenuFacts facts{};
    facts.typesEnabled = top[0]->isEnabled();
    facts.dimensionsEnabled = top[1]->isEnabled();
    facts.legendEnabled = top[2]->isEnabled();
    // An action carries its command number as its data, which is what is reported for the checked
    // type.
    for (QAction* action : top[0]->menu()->actions())
        if (action->isChecked())
            facts.checkedType = action->data().toUInt();
    facts.threeD = FindCommandAction(menu, 32816)->isChecked();
    facts.radarEnabled = FindCommandAction(menu, 32814)->isEnabled();
    facts.lineEnabled = FindCommandAction(menu, 32809)->isEnabled();
    return facts;
}

TEST(PreviewCharts, TheChartMenuFollowsTheKindOfTheSelectedChart) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string series;
        MenuFacts facts;
    };
    // The leading space keeps this apart from the attribute it is appended to.
    const std::string vc = R"( viewercontrol="true")";
    // The facts follow the order of MenuFacts. In the 3D bar row 32806 is the checked bar type,
    // the next true is the checked 3D item, and the false after it says that radar is not offered.
    // For the stock chart the three top entries are off, while the radar and line items below them
    // stay enabled themselves.
    const std::vector<Case> cases = {
        {"a 2D bar chart",
         R"(majorgraphtype="1" dimension="2")" + vc,
         "PRODUCT",
         {true, true, true, 32806, false, true, true}},
        {"a 3D bar chart",
         R"(majorgraphtype="1" dimension="3")" + vc,
         "PRODUCT",
         {true, true, true, 32806, true, false, true}},
        {"a radar chart",
         R"(majorgraphtype="9" dimension="2")" + vc,
         "PRODUCT",
         {true, false, true, 32814, false, true, true}},
        {"a line chart of one series with its legend",
         R"(majorgraphtype="4" dimension="2")" + vc,
         "",
         {true, true, false, 32809, false, false, false}},
        {"a stock chart",
         R"(majorgraphtype="8" dimension="2")" + vc,
         "PRODUCT",
         {false, false, false, 0, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartPreview view(c.attributes, c.series);
        const CPreview::HitChart* hit = view.Find("SALES_CHART");
        ASSERT_NE(hit, nullptr);
        // The menu state is read from the selected chart, which is null until a selection
        // succeeds, so a failure must end the test here.
        ASSERT_TRUE(view.preview->SelectChartAt(view.preview->GetSheetOrigin() +
                                                QPoint(hit->rect.left + 5, hit->rect.top + 5)));
        const std::unique_ptr<QMenu> menu =
            BuildChartMenu(ChartMenuStateOf(*view.preview->GetSelectedChart()));
        const MenuFacts facts = FactsOf(*menu);
        EXPECT_EQ(facts.typesEnabled, c.facts.typesEnabled);
        EXPECT_EQ(facts.dimensionsEnabled, c.facts.dimensionsEnabled);
        EXPECT_EQ(facts.legendEnabled, c.facts.legendEnabled);
        EXPECT_EQ(facts.checkedType, c.facts.checkedType);
        EXPECT_EQ(facts.threeD, c.facts.threeD);
        EXPECT_EQ(facts.radarEnabled, c.facts.radarEnabled);
        EXPECT_EQ(facts.lineEnabled, c.facts.lineEnabled);
        EXPECT_TRUE(FindCommandAction(*menu, 32820)->isChecked()) << "the legend stands east";
    }
}

TEST(PreviewCharts, ARightClickOnAChartOpensTheChartMenuAndRunsTheCommandChosen) {
    ChartPreview view;
    const CPreview::HitChart* hit = view.Find("SALES_CHART");
    ASSERT_NE(hit, nullptr);
    const QPoint at = view.ViewPoint(hit->rect.left + 5, hit->rect.top + 5);
    // Choose "Pie" in the menu once it is open.
    bool sawChartMenu = false;
    // Queued before the event is sent, because the open menu holds up sendEvent until it closes;
    // the timer fires from the menu's own event loop. Posted afterwards, it would come too late to
    // choose anything.
    QTimer::singleShot(0, [&sawChartMenu] {
        // With no menu open the callback just returns, and the flag left false fails the test
        // below.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Finding the Pie command is what tells the chart menu from any other menu.
        if (QAction* pie = FindCommandAction(*menu, 32811)) {
            sawChartMenu = true;
            pie->trigger();
        }
        // Closes the menu even when Pie is not in it; otherwise it would stay open and the test
        // would wait for ever.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.preview->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.preview->viewport(), &event);
    EXPECT_TRUE(sawChartMenu);
    // The right click has selected the chart as well, since the command needs one to work on.
    ASSERT_NE(view.preview->GetSelectedChart(), nullptr);
    // Graph type 6 is the pie.
    EXPECT_EQ(view.preview->GetSelectedChart()->GetMajorGraphType(), 6);
    EXPECT_TRUE(view.owner.commands.empty()) << "a chart command is the view's own";
}

// The chart region of the page picture, the item box on it excepted.
bool SameOutsideItem(const QImage& a, const QImage& b, const QRect& chart, const QRect& item) {
    // The first picture is the whole page and the second the chart alone, starting at (0, 0), so
    // the chart's corner comes off for the second. Both bounds are included because right() and
    // bottom() of a QRect are its last column and row. Alpha is masked away, as the two pictures
    // may differ in it without differing in colour.
    for (int y = chart.top(); y <= chart.bottom(); ++y)
        for (int x = chart.left(); x <= chart.right(); ++x)
            if (!item.contains(x, y) &&
                (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x - chart.left(), y - chart.top()) & 0xFFFFFF))
                return false;
    return true;
}

TEST(PreviewCharts, EachChartCommandChangesTheChartAndDrawsItAgainInThePagePicture) {
    struct Case {
        const char* what;
        UINT command;
        // Tells from the chart's own state whether the command took effect, apart from how it is
        // drawn.
        std::function<bool(const CChart&)> changed;
        // The look a type gets for its first drawing only.
        std::function<void(CChart&)> drawnWith;
    };
    std::vector<Case> cases = {
        {"Pie", 32811, [](const CChart& c) { return c.GetMajorGraphType() == 6; }, nullptr},
        {"Doughnut", 32831, [](const CChart& c) { return c.GetMajorGraphType() == 16; },
         [](CChart& c) { c.SetMajorGraphSetting(ChartGraphSetting::DoughnutThickness, 50); }},
        // The line style of the first line drawing goes back to the one defined.
        {"Line", 32809,
         [](const CChart& c) {
             // Type 4 is the line chart; the drawing used style 1, yet the chart must read 2 again
             // afterwards, so the copy for the comparison has to be given the 1 by hand.
             return c.GetMajorGraphType() == 4 && c.GetMajorGraphSetting(ChartGraphSetting::LineStyle) == 2;
         },
         [](CChart& c) { c.SetMajorGraphSetting(ChartGraphSetting::LineStyle, 1); }},
        {"3D", 32816, [](const CChart& c) { return c.GetDimension() == 3; }, nullptr},
        {"No Legend", 32817, [](const CChart& c) { return c.GetLegend()->GetPosition() == 0; }, nullptr},
        {"Show DataLabel", 32830, [](const CChart& c) { return c.GetDataLabel()->IsVisible() != 0; },
         nullptr},
    };
    // Every other legend position of the menu (the chart's own is East).
    for (UINT position : {1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u})
        cases.push_back({"legend position", 32817 + position,
                         [position](const CChart& c) {
                             // The position is captured by value, because the loop variable is
                             // gone when the check runs. The commands run from 32818 for position
                             // 1 to 32829 for position 12; 0 is the No Legend case above.
                             return c.GetLegend()->GetPosition() == static_cast<int>(position);
                         },
                         nullptr});
    // The redrawn chart areas side by side, for review.
    std::vector<QImage> redrawn;
    // Each case gets a fresh preview, so that the changes of one command do not add to those of
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartPreview view;
        const CPreview::HitChart* hit = view.Find("SALES_CHART");
        ASSERT_NE(hit, nullptr);
        ASSERT_TRUE(view.preview->SelectChartAt(view.preview->GetSheetOrigin() +
                                                QPoint(hit->rect.left + 5, hit->rect.top + 5)));
        // The command changes this object in place, so the reference taken now shows the new state
        // after it.
        CChart& chart = *view.preview->GetSelectedChart();
        const QImage before = view.Picture();
        const QRect region = view.PictureRect(*hit);
        // The item box lies at (10, 10)-(40, 25) units on the chart.
        const QRect item(region.left() + 10, region.top() + 10, 30, 15);

        view.preview->Commands().Run(c.command);
        EXPECT_TRUE(c.changed(chart));
        const QImage after = view.Picture();
        EXPECT_NE(before.copy(region), after.copy(region)) << "the chart area is drawn again";
        // Outside the chart nothing changed.
        // (The axis labels at the chart's edges reach a few pixels out.)
        const QRect around = region.adjusted(-8, -8, 8, 8);
        // Counted and checked once, so a failure gives one number and not a message for each
        // pixel.
        int changedOutside = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (!around.contains(x, y) && before.pixel(x, y) != after.pixel(x, y))
                    ++changedOutside;
        EXPECT_EQ(changedOutside, 0);
        // The chart's items are drawn again on top.
        EXPECT_EQ(after.pixel(item.center()) & 0xFFFFFF, 0u);
        // The area shows the changed chart exactly as it draws on its own.
        RasterDC alone(region.width(), region.height());
        alone.SetBkMode(TRANSPARENT);
        // White like the page under the chart, so that places the chart leaves unpainted compare
        // equal.
        alone.FillSolidRect(CRect(0, 0, region.width(), region.height()), RGB(255, 255, 255));
        // A clone is drawn, so neither the first-drawing look nor the drawing itself touches the
        // selected chart.
        std::unique_ptr<CChart> copy = CloneChart(chart);
        if (c.drawnWith)
            c.drawnWith(*copy);
        copy->Draw(&alone, 0, 0, view.preview->GetScale());
        EXPECT_TRUE(SameOutsideItem(after, alone.Bitmap().GetData()->image, region, item));
        EXPECT_TRUE(view.owner.commands.empty());
        // Gives every picture 32-bit pixels, which the sheet below reads as uint32_t values.
        redrawn.push_back(after.copy(region).convertToFormat(QImage::Format_ARGB32));
    }
    // The size of the first picture sets the grid, so there must be one.
    ASSERT_FALSE(redrawn.empty());
    const int w = redrawn.front().width(), h = redrawn.front().height(), columns = 4;
    // Rounds up to full rows: the 17 cases in 4 columns need (17 + 3) / 4 = 5 rows.
    const int rows = (static_cast<int>(redrawn.size()) + columns - 1) / columns;
    RasterDC sheet(w * columns, h * rows);
    sheet.FillSolidRect(CRect(0, 0, w * columns, h * rows), RGB(255, 255, 255));
    for (size_t i = 0; i < redrawn.size(); ++i) {
        const QImage& image = redrawn[i];
        // The grid has cells of one size, so a picture of another size would be read or placed
        // wrongly.
        ASSERT_EQ(image.size(), redrawn.front().size());
        // Picture 6, for example, goes to column 6 % 4 = 2 and row 6 / 4 = 1.
        const int x = static_cast<int>(i) % columns * w, y = static_cast<int>(i) / columns * h;
        // The row step is given in pixels, hence the bytes of a line divided by the 4 of each
        // pixel.
        sheet.DrawPixels(CRect(x, y, x + w, y + h), w, h,
                         reinterpret_cast<const uint32_t*>(image.constBits()),
                         static_cast<int>(image.bytesPerLine() / 4), nullptr, false);
    }
    zeltest::ExpectReferencePicture(sheet, std::string(ZEL_TEST_DATA_DIR) + "/chart/preview/chart_menu.png",
                                    60, 40);
}

TEST(PreviewCharts, NoLegendLeavesTheLegendAreaWithoutItsSwatches) {
    ChartPreview view;
    const CPreview::HitChart* hit = view.Find("SALES_CHART");
    ASSERT_NE(hit, nullptr);
    CChart* chart = ChartPreview::ChartOf(*hit);
    ASSERT_TRUE(view.preview->SelectChartAt(view.preview->GetSheetOrigin() +
                                            QPoint(hit->rect.left + 5, hit->rect.top + 5)));
    // A drawing as it stands lays the legend out.
    view.preview->RedrawSelectedChart();
    ASSERT_NE(chart->GetLegendRect(), nullptr);
    // Held by value: the command lays the chart out again and its legend rectangle shrinks to no
    // width, while the count below must go on looking at the old place.
    const CRect legend = *chart->GetLegendRect();
    ASSERT_GT(legend.Width(), 0);
    const QRect region = view.PictureRect(*hit);
    // Counts pixels with a grey value under 100 in the old legend area. The legend rectangle is
    // relative to the chart, so the chart's place in the picture is added. Black names count, the
    // white ground does not.
    auto darkPixels = [&](const QImage& image) {
        int n = 0;
        for (int y = legend.top; y < legend.bottom; ++y)
            for (int x = legend.left; x < legend.right; ++x)
                if (qGray(image.pixel(region.left() + x, region.top() + y)) < 100)
                    ++n;
        return n;
    };
    EXPECT_GT(darkPixels(view.Picture()), 0) << "the legend's names";
    view.preview->Commands().Run(32817);
    EXPECT_EQ(chart->GetLegend()->GetPosition(), 0);
    // The new layout gives the legend no room, beyond merely not drawing it.
    EXPECT_EQ(chart->GetLegendRect()->Width(), 0);
    EXPECT_EQ(darkPixels(view.Picture()), 0) << "the legend's names are gone";
}

TEST(PreviewCharts, WithPrintViewerControlTheChangedChartGoesIntoTheRunForm) {
    struct Owner : FakePreviewOwner {
        bool IsPrintViewerControlOn() const override { return printViewerControl; }
        bool printViewerControl = false;
    };
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "printViewerControl on" : "off");
        ChartPreview view;
        Owner owner;
        // The new owner starts with null pointers, so it gets the same form and tool bar before
        // the preview turns to it.
        owner.form = &view.form;
        owner.toolBar = &view.toolBar;
        owner.printViewerControl = on;
        view.preview->SetControl(&owner);
        const CPreview::HitChart* hit = view.Find("SALES_CHART");
        ASSERT_NE(hit, nullptr);
        ASSERT_TRUE(view.preview->SelectChartAt(view.preview->GetSheetOrigin() +
                                                QPoint(hit->rect.left + 5, hit->rect.top + 5)));
        view.preview->Commands().Run(32811);
        // Looks into the run's form, the source of each page drawing, and not at the chart copy
        // the preview shows.
        auto* inForm =
            dynamic_cast<CChartBase*>(view.form.GetRun()->GetForm().FindComponent(CString("SALES_CHART")));
        ASSERT_NE(inForm, nullptr);
        const auto* chart = dynamic_cast<const CChart*>(inForm->GetChart());
        ASSERT_NE(chart, nullptr);
        // With the setting on, the form's chart has become the pie, 6; with it off, it is still
        // the bar chart, 1.
        EXPECT_EQ(chart->GetMajorGraphType(), on ? 6 : 1);
        EXPECT_NE(chart, view.preview->GetSelectedChart()) << "the form holds a copy";
        // A page drawn again from the run form keeps the change.
        view.preview->ShowPage(1);
        const CPreview::HitChart* again = view.Find("SALES_CHART");
        ASSERT_NE(again, nullptr);
        // With the setting off, the new copy comes from the unchanged form, so the change made in
        // the view is gone and the type is 1 again.
        EXPECT_EQ(ChartPreview::ChartOf(*again)->GetMajorGraphType(), on ? 6 : 1);
        // The local owner is destroyed before the view, so the preview goes back to the view's own
        // owner and is not left pointing at a dead one.
        view.preview->SetControl(&view.owner);
    }
}

} // namespace preview_chart_test
