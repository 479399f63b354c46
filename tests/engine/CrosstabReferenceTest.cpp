// What a crosstab answers to the expressions evaluated with it as their
// owner: cell and index keywords, header labels, data-set columns, items,
// arguments and the aggregate built-ins.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "platform/Exceptions.h"

namespace crosstab_reference_test {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;
using zeltest::CrosstabReportText;
using zeltest::FindCrosstab;
using zeltest::LayoutRun;
using A = CrosstabBuildAccess;

using zeltest::Texts;
CrosstabDefinition ReferenceReport() {
    CrosstabDefinition d;
    d.columns = {"R1", "ROWID", "COLUMN", "COLUMN_NAME", "V"};
    d.items = CrosstabItem("TEXT", "T1", 0, 0, 10, 10, "", "1+2") +
              // Items whose values lead back to themselves.
              CrosstabItem("TEXT", "T2", 0, 0, 10, 10, "", ":[I]T2") +
              CrosstabItem("TEXT", "T3", 0, 0, 10, 10, "", ":[I]T4") +
              CrosstabItem("TEXT", "T4", 0, 0, 10, 10, "", ":[I]T3") +
              // An item whose value names a data-set column.
              CrosstabItem("TEXT", "T5", 0, 0, 10, 10, "", "V");
    return d;
}

class CrosstabReference : public ::testing::Test {
protected:
    CrosstabReference() : run(CrosstabReportText(ReferenceReport())), x(FindCrosstab(run)) {}

    void SetUp() override {
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        ASSERT_NE(x, nullptr);
        // The run hands the crosstab its form before any expression asks it.
        x->SetForm(&run.form);
        auto info = std::make_unique<CCrossTabInfo>();
        info->GetColumnFields()[0]->SetValues(Texts({"C", "A", "B"}));
        info->GetColumnFields()[0]->BuildDistinctValues();
        info->GetRowFields()[0]->SetValues(Texts({"y", "x"}));
        info->GetRowFields()[0]->BuildDistinctValues();
        info->SetDataHorizontal(1);
        x->SetCrossTabInfo(std::move(info));
        A::ColumnLevelCount(*x) = 1;
        A::RowLevelCount(*x) = 1;
        A::DataFieldCount(*x) = 1;

        // A run start, then two data rows.
        RowInfoArray& rows = A::RowList(*x);
        rows.push_back(ROWDATAINFO{RowInfoKind::LinkRunStart, 0, nullptr});
        rows.push_back(ROWDATAINFO{RowInfoKind::DataRow, 0, Row({"a", "id1", "c1", "n1", "7"})});
        rows.push_back(ROWDATAINFO{RowInfoKind::DataRow, 0, Row({"b", "id2", "c2", "n2", "8"})});
    }

    static DatasetRowPtr Row(const std::vector<std::string>& cells) {
        std::vector<CString> texts;
        for (const std::string& c : cells)
            texts.push_back(CString::FromUtf8(c));
        return MakeDatasetRow(texts);
    }

    std::string Resolve(const char* reference) {
        return x->ResolveReference(&run.form, CString::FromUtf8(reference)).ToUtf8();
    }

    std::string Evaluate(const char* expression) {
        ILayoutServices* services = run.form.GetLayoutServices();
        auto parsed = services->ParseExpression(CString::FromUtf8(expression));
        return parsed ? services->EvaluateFormExpression(x, parsed->GetRoot()).ToUtf8() : std::string("?");
    }

    LayoutRun run;
    CCrossTabComponent* x;
};

TEST_F(CrosstabReference, CellAndIndexKeywords) {
    A::Cells(*x) = {{CString("a"), CString("b"), CString("c")}, {CString("d"), CString("e"), CString("f")}};
    x->SetCurrentCell(1, 2);
    x->SetLineCursor(5);
    EXPECT_EQ(Resolve("DATA"), "f");
    EXPECT_EQ(Resolve("CINDEX"), "2");
    // The layout's row cursor, not the current cell's row.
    EXPECT_EQ(Resolve("RINDEX"), "5");
    // Keywords are exact and case-sensitive: "data" is a (missing) column.
    EXPECT_EQ(Resolve("data"), "");

    x->SetCurrentCell(2, 0);
    EXPECT_EQ(Resolve("DATA"), "");
    x->SetCurrentCell(0, -1);
    EXPECT_EQ(Resolve("DATA"), "");

    // While a tree-mode total is evaluated the current cell is not read.
    x->SetCurrentCell(0, 0);
    A::EvaluatingSubtotal(*x) = true;
    EXPECT_EQ(Resolve("DATA"), "");
    A::EvaluatingSubtotal(*x) = false;
    EXPECT_EQ(Resolve("DATA"), "a");
}

TEST_F(CrosstabReference, PositionsWithoutTheDataFieldRepetition) {
    // Two data fields across four columns; two row lines.
    A::DataFieldCount(*x) = 2;
    A::ColumnDataIndex(*x) = {0, 1, 0, 1};
    A::RowDataIndex(*x) = {0, 0};
    A::RowCount(*x) = 2;
    A::ColumnCount(*x) = 4;
    struct Case {
        int column, line;
        const char* reference;
        std::string expected;
    };
    const Case cases[] = {
        {3, 0, "CDINDEX", "1"},
        {2, 0, "CDINDEX", "1"},
        {1, 0, "CDINDEX", "0"},
        {4, 0, "CDINDEX", ""},
        {-1, 0, "CDINDEX", ""},
        {0, 1, "RDINDEX", "1"},
        // The footer line: the cursor stands on rowCount.
        {0, 2, "RDINDEX", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " " + std::to_string(c.column) + "/" +
                     std::to_string(c.line));
        x->SetCurrentCell(0, c.column);
        x->SetLineCursor(c.line);
        EXPECT_EQ(Resolve(c.reference), c.expected);
    }
}

TEST_F(CrosstabReference, HeaderLabels) {
    // Column values A, B, C; row values x, y.
    A::ColumnLabels(*x) = {{CString("0C0"), CString("4C0"), CString("H0")}};
    A::ColumnDataIndex(*x) = {0, 0, 0};
    A::RowLabels(*x) = {{CString("1R0"), CString("H0")}};
    A::RowDataIndex(*x) = {0, 0};
    A::RowCount(*x) = 2;
    struct Case {
        int column, line;
        const char* reference;
        std::string expected;
    };
    const Case cases[] = {
        {0, 0, "COLUMN1", "A"},
        // 4 modulo 3 values.
        {1, 0, "COLUMN1", "B"},
        // A total column.
        {2, 0, "COLUMN1", ""},
        // Outside the columns, and a level without a field.
        {3, 0, "COLUMN1", ""},
        {1, 0, "COLUMN2", ""},
        {1, 0, "COLUMN0", ""},
        {0, 0, "ROW1", "y"},
        {0, 1, "ROW1", ""},
        // The footer line.
        {0, 2, "ROW1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " " + std::to_string(c.column) + "/" +
                     std::to_string(c.line));
        x->SetCurrentCell(0, c.column);
        x->SetLineCursor(c.line);
        EXPECT_EQ(Resolve(c.reference), c.expected);
    }
}

TEST_F(CrosstabReference, DataSetColumns) {
    struct Case {
        int line, rowIndex;
        const char* reference;
        std::string expected;
    };
    const Case cases[] = {
        // The cursor on the run start reads the next data row.
        {0, -1, "R1", "a"},
        {0, -1, "V", "7"},
        // "ROW" and "COLUMN" with anything but a level number are columns.
        {0, -1, "ROWID", "id1"},
        {0, -1, "COLUMN", "c1"},
        {0, -1, "COLUMN_NAME", "n1"},
        {2, -1, "ROWID", "id2"},
        // Past the last data row, and a name that is no column.
        {3, -1, "V", ""},
        {1, -1, "NOPE", ""},
        // The row being evaluated wins over the cursor.
        {0, 2, "V", "8"},
        {0, 0, "V", ""},
        {0, 7, "V", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " " + std::to_string(c.line) + "/" +
                     std::to_string(c.rowIndex));
        x->SetLineCursor(c.line);
        run.form.m_rowIndex = c.rowIndex;
        EXPECT_EQ(Resolve(c.reference), c.expected);
    }
    run.form.m_rowIndex = -1;
    A::RowList(*x).clear();
    x->SetLineCursor(0);
    EXPECT_EQ(Resolve("V"), "");
}

TEST_F(CrosstabReference, ItemsAndArguments) {
    x->SetLineCursor(2);
    // The value text is evaluated.
    EXPECT_EQ(Resolve("[I]T1"), "3");
    // Cycles through one item or two end empty instead of recursing.
    EXPECT_EQ(Resolve("[I]T2"), "");
    EXPECT_EQ(Resolve("[I]T3"), "");
    EXPECT_EQ(Evaluate(":[I]T4"), "");
    // A value naming a data-set column reads that column.
    EXPECT_EQ(Resolve("[I]T5"), "8");
    EXPECT_EQ(Resolve("[I]NOITEM"), "");

    EXPECT_EQ(Resolve("[A]nobody"), "");
    // No common value was set by the host.
    EXPECT_EQ(Resolve("[CT]key"), "");
}

TEST_F(CrosstabReference, AggregateBuiltIns) {
    EXPECT_EQ(x->AggregateOfText(&run.form, CString("12"), AggregateKind::Sum).ToUtf8(), "12.000000000000");
    EXPECT_EQ(x->AggregateOfText(&run.form, CString("''"), AggregateKind::Count).ToUtf8(), "0.000000000000");
    EXPECT_EQ(x->AggregateOfText(&run.form, CString("5"), AggregateKind::Count).ToUtf8(), "1.000000000000");
    EXPECT_EQ(x->AggregateOfText(&run.form, CString("5"), AggregateKind::RunningSum).ToUtf8(), "");

    // Through the expression engine: one row's value.
    x->SetLineCursor(1);
    EXPECT_EQ(Evaluate("sum(:V)"), "7");
    EXPECT_EQ(Evaluate("count(:NOPE)"), "0");
    A::Cells(*x) = {{CString("4")}};
    x->SetCurrentCell(0, 0);
    EXPECT_EQ(Evaluate("max(:DATA)"), "4");

    // While a tree-mode total is evaluated: the collected child values.
    A::SubtotalValues(*x) = {CString("1"), CString("2")};
    A::EvaluatingSubtotal(*x) = true;
    EXPECT_EQ(x->AggregateOfTree(&run.form, nullptr, AggregateKind::Sum).ToUtf8(), "3.000000000000");
    EXPECT_EQ(Evaluate("sum(:DATA)"), "3");
    A::EvaluatingSubtotal(*x) = false;
}

TEST_F(CrosstabReference, LabelOrdinalsAndValueIndexes) {
    EXPECT_EQ(CCrossTabComponent::LabelOrdinal(CString("12C3")), 12);
    EXPECT_EQ(CCrossTabComponent::LabelOrdinal(CString("4R0")), 4);
    EXPECT_EQ(CCrossTabComponent::LabelOrdinal(CString("H2")), 0);
    // Column field: A, B, C; row field: x, y.
    EXPECT_EQ(x->LabelValueIndex(CString("4C0"), 0), 1);
    EXPECT_EQ(x->LabelValueIndex(CString("7R0"), 0), 1);
    EXPECT_EQ(x->LabelValueIndex(CString("H0"), 0), 0);
    EXPECT_THROW(x->LabelValueIndex(CString("1C1"), 1), CInvalidArgException);
    EXPECT_EQ(x->LineOfPosition(2, 1), 3);
    A::DataFieldCount(*x) = 2;
    EXPECT_EQ(x->LineOfPosition(2, 1), 5);
    // Without a "CRDATA" item the crosstab counts as one data field.
    A::DataFieldCount(*x) = 0;
    EXPECT_EQ(x->LineOfPosition(2, 0), 2);
}

} // namespace crosstab_reference_test
