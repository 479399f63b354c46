// What expressions read of a chart: the chart functions against a chart
// whose current point is set, the chart-point evaluation with "this", and
// the value formatting of chart texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CGraph.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/ChartExpressionForm.h"

namespace chart_point_expression_test {

// Checks what expressions can read of a chart, from the single chart function up to whole
// expressions and formatted values. The fixture loads a small report through the real loader,
// fills the chart's table and prepares its graph; the tests then choose a point and compare the
// texts that come back. A point is chosen in two separate ways: the current point is set on the
// chart, the linked point on the component. Expressions run either on their own or in the context
// of a drawing report, which a scope object installs and removes.
std::string U8(const CString& s) {
    return s.ToUtf8();
}

CStringArray Row(std::vector<const char*> cells) {
    CStringArray row;
    for (const char* c : cells)
        row.Add(CString::FromUtf8(c));
    return row;
}

// Returns the first match, or -1 both for a text that is not there and for a null list, which the
// loop condition checks before each use.
int IndexOf(const CStringArray* list, const char* text) {
    for (int i = 0; list && i < list->GetSize(); ++i) {
        if (list->GetAt(i) == CString::FromUtf8(text))
            return i;
    }
    return -1;
}

// A bar chart of two months and two products, loaded through the loader
// with the chart reader, its table filled and its major graph prepared as a
// drawing prepares it.
class ChartPoint : public ::testing::Test {
protected:
    // A failed ASSERT here ends the set-up, and the framework then does not run the test body, so
    // the tests may use the pointers and indexes without checking them again.
    void SetUp() override {
        XMLManager loader;
        // The lambda bridges two signatures: the loader hands over the warnings by reference, the
        // reader takes a pointer. The return type is spelled out so that the chart converts to the
        // interface pointer the loader expects.
        loader.SetChartDefinitionReader([](const platform::XmlNode& element, int width, int height,
                                           CStringArray& warnings) -> std::unique_ptr<IChartModel> {
            return ReadChartDefinition(element, width, height, &warnings);
        });
        const ReportLoadStatus status = loader.LoadReportDefinition(
            form,
            CString::FromUtf8("<R VERSION=\"4.0\"><General/><PageInfo/><BC type=\"BC\" id=\"ROOT\">"
                              "<Band id=\"MP\" height=\"50\"><Comp type=\"CHART\" id=\"C\" rwidth=\"320\" "
                              "rheight=\"240\" categorycolumnname=\"M\" seriescolumnname=\"P\">"
                              "<ValueColumn name=\"V\"/><Graph type=\"1\"/>"
                              "<ChartTitle><Expression>T</Expression></ChartTitle>"
                              "<Label><Expression>L</Expression></Label><Grid/>"
                              "<Legend><Expression>G</Expression></Legend></Comp></Band></BC></R>"));
        ASSERT_TRUE(status.Ok()) << U8(status.message);
        // The cast gives null both when no component has this id and when it is of another class,
        // so one check covers both.
        component = dynamic_cast<CChartComponent*>(form.FindComponent(CString("C")));
        ASSERT_NE(component, nullptr);
        chart = dynamic_cast<CChart*>(component->GetChart());
        ASSERT_NE(chart, nullptr);
        // The first three cells are category, series and value. The totals used below follow from
        // them: Tea 10 + 5 = 15, Coffee 20 + 7.5 = 27.5, Jan 10 + 20 = 30, Feb 5 + 7.5 = 12.5.
        chart->SetData({Row({"Jan", "Tea", "10", "", ""}), Row({"Jan", "Coffee", "20", "", ""}),
                        Row({"Feb", "Tea", "5", "", ""}), Row({"Feb", "Coffee", "7.5", "", ""})});
        // The graph is prepared after the table is set, so that it works on these rows.
        chart->GetMajorGraph()->PrepareData(1);
        // The positions are looked up, not assumed, so the tests do not depend on the order in
        // which the chart lists its categories and series.
        jan = IndexOf(chart->GetCategoryNames(), "Jan");
        feb = IndexOf(chart->GetCategoryNames(), "Feb");
        tea = IndexOf(chart->GetSeriesNames(), "Tea");
        coffee = IndexOf(chart->GetSeriesNames(), "Coffee");
        ASSERT_GE(jan, 0);
        ASSERT_GE(feb, 0);
        ASSERT_GE(tea, 0);
        ASSERT_GE(coffee, 0);
    }

    // The function's text as the component answers it; "<none>" when it is
    // no chart function.
    std::string Function(const char* name) {
        // The return value tells an unknown name from a known function whose text is empty, a
        // difference several cases rely on.
        CString value;
        if (!component->GetChartValue(CString(name), value))
            return "<none>";
        return U8(value);
    }

    // Sets the whole point each time, so that no index from an earlier case survives into the
    // next. The indexes are passed on unchecked, because the tests also use ones outside the
    // table.
    void SetPoint(int series, int category) {
        chart->SetCurrentPointGraph(1);
        chart->SetCurrentSeriesIndex(series);
        chart->SetCurrentCategoryIndex(category);
        chart->SetCurrentGroupIndex(0);
    }

    // The raw pointers below refer to objects reached through this form, so it has to live as long
    // as they are used.
    CReportForm form;
    CChartComponent* component = nullptr;
    CChart* chart = nullptr;
    int jan = -1;
    int feb = -1;
    int tea = -1;
    int coffee = -1;
};

TEST_F(ChartPoint, FunctionsOfTheCurrentPoint) {
    struct Case {
        const char* what;
        int series;
        int category;
        const char* name;
        std::string expected;
    };
    // A series of -1 means the point is the category itself: thisValue then gives the category's
    // name and the series functions give nothing. Indexes outside the table give empty texts, not
    // errors. Whole totals print plainly (15), others with twelve decimals (27.5 as
    // 27.500000000000). Names are case-sensitive, so "thisvalue" is no function.
    const std::vector<Case> cases = {
        {"value", coffee, feb, "thisValue", "7.5"},
        {"value", tea, jan, "thisValue", "10"},
        {"category", coffee, feb, "thisCategory", "Feb"},
        {"series", coffee, feb, "thisSeries", "Coffee"},
        // Totals in the graph's own text of a number.
        {"series total", coffee, feb, "sumSeries", "27.500000000000"},
        {"series total", tea, jan, "sumSeries", "15"},
        {"category total", coffee, feb, "sumCategory", "12.500000000000"},
        {"category total", tea, jan, "sumCategory", "30"},
        {"no series: the category", -1, jan, "thisValue", "Jan"},
        {"no series: no series name", -1, jan, "thisSeries", ""},
        {"no series: no series total", -1, jan, "sumSeries", ""},
        {"a category outside the table", tea, 99, "thisValue", ""},
        {"a category outside the table", tea, 99, "thisCategory", ""},
        {"a category outside the table", tea, 99, "sumCategory", ""},
        {"a series outside the table", 99, jan, "thisValue", ""},
        {"a series outside the table", 99, jan, "thisSeries", ""},
        {"a series outside the table", 99, jan, "sumSeries", ""},
        {"a negative category", tea, -5, "thisValue", ""},
        {"no such function", tea, jan, "thisvalue", "<none>"},
    };
    for (const Case& c : cases) {
        SetPoint(c.series, c.category);
        EXPECT_EQ(Function(c.name), c.expected) << c.what << ": " << c.name;
    }
}

TEST_F(ChartPoint, FunctionsOfTheLinkedPoint) {
    EXPECT_EQ(component->GetLinkCategory(), -1) << "no point picked yet";
    for (const char* name : {"linkValue", "chartLinkValue", "chartvalue", "linkCategory", "chartLinkCategory",
                             "chartcategory", "linkSeries", "chartLinkSeries", "chartseries"})
        EXPECT_EQ(Function(name), "") << name;

    // The linked point is kept on the component, apart from the chart's current point, which this
    // test never sets. January and Coffee meet in the row with 20.
    component->SetLinkCategory(jan);
    component->SetLinkSeries(coffee);
    for (const char* name : {"linkValue", "chartLinkValue", "chartvalue"})
        EXPECT_EQ(Function(name), "20") << name;
    for (const char* name : {"linkCategory", "chartLinkCategory", "chartcategory"})
        EXPECT_EQ(Function(name), "Jan") << name;
    for (const char* name : {"linkSeries", "chartLinkSeries", "chartseries"})
        EXPECT_EQ(Function(name), "Coffee") << name;
    // The series name wraps around the series; the value does not.
    component->SetLinkSeries(coffee + 2);
    EXPECT_EQ(Function("linkSeries"), "Coffee");
    EXPECT_EQ(Function("linkValue"), "");

    // A copy does not take the picked point over.
    CChartComponent copy(*component);
    CString value;
    // The function is still recognised on the copy, which shows that the chart came along while
    // the picked point did not.
    ASSERT_TRUE(copy.GetChartValue(CString("linkCategory"), value));
    EXPECT_EQ(U8(value), "");
    // Without a chart there are no chart functions.
    CChartComponent none(std::unique_ptr<IChartModel>{});
    // Even a known name is refused without a chart, so callers get false here and not an empty
    // text.
    EXPECT_FALSE(none.GetChartValue(CString("thisValue"), value));
    EXPECT_EQ(U8(none.GetType()), "CHART");
}

// Expressions of chart texts, with the chart's current point set.
TEST_F(ChartPoint, ChartExpressions) {
    SetPoint(coffee, feb);
    struct Case {
        const char* value;
        const char* expression;
        const char* kind;
        std::string expected;
    };
    // With an empty expression the value comes back untouched: "1+1" is not calculated and blanks
    // are kept. this() stands for the value passed in, so 12 gives 13, while thisValue() reads the
    // table and gives 7.5 although 5 was passed. The kind is accepted as "NUMBER" or "number". The
    // apostrophe row makes sure a quote inside the value does not break the expression.
    const std::vector<Case> cases = {
        {"1+1", "", "NUMBER", "1+1"},
        {"  x ", "", "String", "  x "},
        {"12", "this() + 1", "NUMBER", "13"},
        {"12", "this() + 1", "number", "13"},
        {"it's", "this()", "String", "it's"},
        {"5", "thisValue()", "NUMBER", "7.5"},
        {"5", "thisCategory() + '/' + thisSeries()", "String", "Feb/Coffee"},
        {"5", "sumSeries() + 1", "NUMBER", "28.500000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(EvaluateChartExpression(chart, CString::FromUtf8(c.value),
                                             CString::FromUtf8(c.expression), CString::FromUtf8(c.kind))),
                  c.expected)
            << c.expression;
    }
    // this() needs no chart, only the value, so 4 * 2 gives 8; a chart function in the same place
    // leaves an empty result.
    EXPECT_EQ(U8(EvaluateChartExpressionWithoutChart(CString("4"), CString("this() * 2"), CString("NUMBER"))),
              "8");
    EXPECT_EQ(
        U8(EvaluateChartExpressionWithoutChart(CString("4"), CString("thisValue()"), CString("NUMBER"))), "")
        << "no chart to read";
    // The chart stays the caller's.
    EXPECT_EQ(chart->GetMajorGraph()->GetChart(), chart);
}

// While a report draws its charts, their expressions run in its context,
// which gets its owner back afterwards.
TEST_F(ChartPoint, ExpressionsRunInTheContextOfTheDrawingReport) {
    ExpressionContext context;
    IExpressionComponent* owner = component;
    context.component = owner;
    // seq adds one to the stored number before answering, so 41 leads to 42 below.
    context.sequences[CString("n")] = CString("41");
    {
        // The context is in force only while this object lives, so the braces mark the stretch in
        // which a report would be drawing.
        ChartExpressionFormScope scope(&context);
        EXPECT_EQ(U8(EvaluateChartExpression(chart, CString("3"), CString("seq('n')"), CString("NUMBER"))),
                  "42");
        // The evaluation leaves its value and kind behind in the context; only the owner is put
        // back.
        EXPECT_EQ(U8(context.currentValue), "3");
        EXPECT_EQ(U8(context.currentValueType), "NUMBER");
        EXPECT_EQ(context.component, owner);
    }
    EXPECT_EQ(GetChartExpressionForm(), nullptr);
    // Without it the sequences of the report are not touched.
    EXPECT_EQ(U8(EvaluateChartExpression(chart, CString("3"), CString("seq('n')"), CString("NUMBER"))), "1");
    EXPECT_EQ(U8(context.sequences[CString("n")]), "42");
}

TEST(ChartValueFormat, MasksAndFlags) {
    struct Case {
        const char* value;
        const char* mask;
        std::string expected;
    };
    // An empty mask or value changes nothing, and a text that is no number passes through a number
    // mask as it is. Each @ takes one character, so the telephone number keeps its leading zero,
    // which it would lose if it were read as a number.
    const std::vector<Case> cases = {
        {"1234.5", "", "1234.5"},
        {"", "#,##0", ""},
        {"1234.5", "#,##0.00", "1,234.50"},
        {"abc", "#,##0", "abc"},
        {"01012345678", "@@@-@@@@-@@@@", "010-1234-5678"},
        {"2026-01-05", "YYYY/MM/DD", "2026/01/05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(FormatChartValue(CString::FromUtf8(c.value), CString::FromUtf8(c.mask))), c.expected)
            << c.value << " " << c.mask;
    // Any value other than 0 counts as true, negative ones included.
    EXPECT_EQ(U8(ChartBoolToString(2)), "true");
    EXPECT_EQ(U8(ChartBoolToString(-1)), "true");
    EXPECT_EQ(U8(ChartBoolToString(0)), "false");
}

} // namespace chart_point_expression_test
