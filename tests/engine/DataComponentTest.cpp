// A data component over the rows of a CSV fixture, grouped by region and by
// category, with its expressions evaluated by the real expression engine
// through EngineLayoutServices: column reads by the current-row rule,
// aggregates, running sums, group counts and references. The aggregates of
// every entry of the row list are checked against python3 over the same
// CSV.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "db/DelimitedDataset.h"
#include "engine/EngineLayoutServices.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/CGroupMgr.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/ValueConvert.h"

namespace {

const std::string kData = std::string(ZEL_TEST_DATA_DIR) + "/component/";

// The host's common values, as a control page would set them.
class CommonValueContext final : public ExpressionContext {
public:
    bool GetCommonValue(const CString& name, CString& value) override {
        auto found = common.find(name);
        if (found == common.end())
            return false;
        value = found->second;
        return true;
    }
    std::map<CString, CString> common;
};

// Entries as a master builds them from rows sorted by the group keys: a
// change of a key closes the groups from the innermost to its level and
// opens them again down to the innermost.
std::shared_ptr<RowInfoArray> GroupRows(const DATASET_DATAINFO& data, const std::vector<int>& keys) {
    auto rows = std::make_shared<RowInfoArray>();
    const int levels = static_cast<int>(keys.size());
    const DatasetRow* previous = nullptr;
    for (const DatasetRowPtr& row : data.rows) {
        int change = 0;
        for (int k = 0; k < levels && previous; ++k) {
            if ((*previous)[static_cast<size_t>(keys[k])] != (*row)[static_cast<size_t>(keys[k])]) {
                change = k + 1;
                break;
            }
        }
        if (!previous)
            change = 1;
        if (change) {
            for (int level = previous ? levels : 0; level >= change; --level)
                rows->push_back({RowInfoKind::GroupFooter, level, nullptr});
            for (int level = change; level <= levels; ++level)
                rows->push_back({RowInfoKind::GroupHeader, level, nullptr});
        }
        rows->push_back({RowInfoKind::DataRow, 0, row});
        previous = row.get();
    }
    for (int level = levels; level >= 1 && previous; --level)
        rows->push_back({RowInfoKind::GroupFooter, level, nullptr});
    return rows;
}

class DataComponentTest : public testing::Test {
protected:
    void SetUp() override {
        ExprTreeParser parser;
        XMLManager loader(nullptr, &parser);
        ReportLoadStatus status = loader.LoadReportDefinition(
            *form, CString::FromUtf8(zeltest::ReadTextFile(kData + "grouped_sales.xml")));
        ASSERT_TRUE(status.Ok()) << status.message.ToUtf8();
        CPictureStore pictures(CString::FromUtf8(scratch.Path()));
        DataContext dataContext(pictures);
        std::shared_ptr<DATASET_DATAINFO> sales =
            ReadQuotedCsvDataset(dataContext, *form, CString("SALES"),
                                 CString::FromUtf8(zeltest::ReadTextFile(kData + "grouped_sales.csv")));
        ASSERT_TRUE(sales);
        std::shared_ptr<DATASET_DATAINFO> managers = ReadQuotedCsvDataset(
            dataContext, *form, CString("MANAGERS"), CString::FromUtf8("Kim Min-ji\nLee\nPark\n"));
        ASSERT_TRUE(managers);
        SetDataset(maps.primary, CString("SALES"), sales);
        SetDataset(maps.primary, CString("MANAGERS"), managers);

        services = std::make_unique<EngineLayoutServices>(*form, context, maps, false);
        form->SetLayoutServices(services.get());
        context.arguments = form->GetArgInfo();

        component = dynamic_cast<CDataComponent*>(form->FindComponent(CString("SALES_MDC")));
        ASSERT_NE(component, nullptr);
        component->BuildRowList(form.get());
        component->MakeGroupManagers();
        component->SetDataset(sales);
        rows = GroupRows(*sales, {0, 1});
        component->SetAllRows(rows);
        component->SetVisibleRows(rows);

        other = dynamic_cast<CDataComponent*>(form->FindComponent(CString("MANAGER_MDC")));
        ASSERT_NE(other, nullptr);
        other->BuildRowList(form.get());
        other->SetDataset(managers);
        other->SetVisibleRows(GroupRows(*managers, {}));
        form->GetRootComponent()->SetForm(form.get());
    }

    // The component's cursor on the entry, with the row context a layout
    // sets while it outputs that entry.
    void At(int entry) {
        component->SetRowCursor(entry);
        const bool inside = entry >= 0 && entry < static_cast<int>(rows->size());
        form->m_rowIndex = -1;
        form->m_rowKind = inside ? (*rows)[static_cast<size_t>(entry)].kind : 0;
        form->m_rowLevel = inside ? (*rows)[static_cast<size_t>(entry)].group : 0;
    }

    CString Eval(IExpressionComponent* owner, const std::string& text) {
        std::unique_ptr<IParsedExpression> parsed = services->ParseExpression(CString::FromUtf8(text));
        EXPECT_TRUE(parsed) << text;
        return parsed ? services->EvaluateFormExpression(owner, parsed->GetRoot()) : CString();
    }
    std::string Eval(const std::string& text) { return Eval(component, text).ToUtf8(); }
    std::string EvalText(const std::string& text) {
        return services->EvaluateExpressionText(component, CString::FromUtf8(text)).ToUtf8();
    }

    zeltest::ScratchFolder scratch;
    std::unique_ptr<CReportForm> form = std::make_unique<CReportForm>();
    CommonValueContext context;
    DatasetMaps maps;
    std::unique_ptr<EngineLayoutServices> services;
    CDataComponent* component = nullptr;
    CDataComponent* other = nullptr;
    std::shared_ptr<RowInfoArray> rows;
};

// The same row list built by python3 from the CSV, and for every entry the
// value each expression must have there, numbers computed with the decimal
// module.
const char* kOracle = R"PY(
import csv, sys
from decimal import Decimal, ROUND_HALF_UP
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
num = lambda s: Decimal(s) if s.strip() else Decimal(0)

def text(d):
    s = format(Decimal(d).quantize(Decimal("1e-12"), rounding=ROUND_HALF_UP), "f").rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s
entries, prev = [], None
for i, r in enumerate(rows):
    key = (r[0], r[1])
    change = 1 if prev is None or prev[0] != key[0] else (2 if prev[1] != key[1] else 0)
    if change:
        if prev is not None:
            entries += [(6, lv, None) for lv in range(2, change - 1, -1)]
        entries += [(5, lv, None) for lv in range(change, 3)]
    entries.append((4, 0, i))
    prev = key
entries += [(6, 2, None), (6, 1, None)]
hdr = lambda j, lv: entries[j][0] == 5 and entries[j][1] == lv
ftr = lambda j, lv: entries[j][0] == 6 and entries[j][1] == lv
data = lambda js: [entries[j][2] for j in js if entries[j][2] is not None]

def group(e):
    k, lv, _ = entries[e]
    if k == 4:
        j = e
        while j > 0 and entries[j - 1][0] != 5:
            j -= 1
        return data(range(j, e + 1))
    if k == 6:
        j = e - 1
        while not hdr(j, lv):
            j -= 1
        return data(range(j + 1, e))
    j = e + 1
    while not ftr(j, lv):
        j += 1
    return data(range(e + 1, j))

def running(e, column=3):
    k, lv, _ = entries[e]
    end = e
    if k == 6:
        end = e - 1
    elif k == 5:
        end = next(j for j in range(e + 1, len(entries)) if ftr(j, lv)) - 1
    return sum(num(rows[i][column]) for i in data(range(0, end + 1)))

def within_region(e):
    total, j = Decimal(0), e
    while j >= 0:
        if entries[j][2] is not None:
            total += num(rows[entries[j][2]][3])
        if hdr(j, 1):
            break
        j -= 1
    return total

def count(e, lv, total):
    n, j = 0, e
    while j >= 0 and not hdr(j, lv - 1):
        n += hdr(j, lv)
        j -= 1
    j = e + 1
    while total and j < len(entries) and not ftr(j, lv - 1):
        n += hdr(j, lv)
        j += 1
    return n

def near(e):
    k = entries[e][0]
    step = -1 if k == 6 else 1
    j = e
    while 0 <= j < len(entries) and entries[j][2] is None:
        j += step
    return rows[entries[j][2]][2]

def offset(e, n):
    j, seen = e, 0
    while seen != n:
        j += 1 if n > 0 else -1
        if j < 0 or j >= len(entries):
            return ""
        seen += (1 if n > 0 else -1) if entries[j][0] == 4 else 0
    return rows[entries[j][2]][2]

for e, (k, lv, ri) in enumerate(entries):
    g = group(e)
    q = [num(rows[i][3]) for i in g]
    p = [num(rows[i][4]) for i in g]
    out = {"sum(:QTY)": sum(q), "sum(:PRICE)": sum(p), "count(:ITEM)": len(g),
           "accumsum(:QTY)": running(e), "accumsum(:PRICE)": running(e, 4), "groupaccumsum('C', :QTY)": within_region(e),
           "groupcount('R')": count(e, 1, False), "grouptotalcount('R')": count(e, 1, True),
           "groupcount('C')": count(e, 2, False), "grouptotalcount('C')": count(e, 2, True),
           ":ITEM": near(e)}
    if g:
        out.update({"avg(:PRICE)": sum(p) / len(p), "max(:PRICE)": max(p), "min(:QTY)": min(q),
                    "firstValue(:ITEM)": rows[g[0]][2]})
    if k == 4:
        out.update({"getValue('ITEM', 1)": offset(e, 1), "getValue('ITEM', -1)": offset(e, -1)})
    for expr, value in out.items():
        print("%d\t%d\t%s\t%s" % (e, k, expr, value if isinstance(value, str) else text(value)))
)PY";

TEST_F(DataComponentTest, EveryEntryAgreesWithPythonOverTheSameCsv) {
    std::ofstream(scratch.File("oracle.py")) << kOracle;
    int status = 0;
    const std::string expected = zeltest::RunCommand(
        "python3 " + scratch.File("oracle.py") + " " + kData + "grouped_sales.csv", &status);
    ASSERT_EQ(status, 0) << expected;
    // 12 rows, 3 regions, 7 categories: 12 + 2 * (3 + 7) entries.
    ASSERT_EQ(rows->size(), 32u);
    std::istringstream lines(expected);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string entry, kind, expr, value;
        std::getline(fields, entry, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, expr, '\t');
        std::getline(fields, value);
        const int e = std::stoi(entry);
        ASSERT_EQ((*rows)[static_cast<size_t>(e)].kind, std::stoi(kind)) << line;
        At(e);
        // Numbers as the decimal module writes them: exact sums, averages
        // rounded at twelve decimals, no trailing zeros.
        EXPECT_EQ(Eval(expr), value) << "entry " << e << ": " << expr;
        // The text-level path sums the same rows.
        if (expr == "sum(:QTY)" || expr == "sum(:PRICE)") {
            EXPECT_EQ(EvalText(expr), value) << "entry " << e << " text path";
        }
        ++checked;
    }
    EXPECT_GT(checked, 32 * 10);
}

// A running total on every row of a long list: each row adds its own value
// to the sum of the row before, and going back to the start (the drawing
// pass after the pagination pass) sums again.
TEST_F(DataComponentTest, RunningTotalsOverManyRowsInOrder) {
    constexpr int kRows = 20000;
    auto many = std::make_shared<RowInfoArray>();
    for (int i = 0; i < kRows; ++i) {
        auto row = std::make_shared<DatasetRow>(
            DatasetRow{CString("R"), CString("A"), CString("x"), IntToString(i % 7), CString("1")});
        many->push_back({RowInfoKind::DataRow, 0, row});
    }
    component->SetVisibleRows(many);
    rows = many;
    std::unique_ptr<IParsedExpression> parsed = services->ParseExpression(CString("accumsum(:QTY)"));
    for (int pass = 0; pass < 2; ++pass) {
        long long expected = 0;
        for (int i = 0; i < kRows; ++i) {
            expected += i % 7;
            At(i);
            const CString value = services->EvaluateFormExpression(component, parsed->GetRoot());
            if (value != IntToString(static_cast<int>(expected))) {
                ADD_FAILURE() << "pass " << pass << " row " << i << ": " << value.ToUtf8();
                return;
            }
        }
    }
    // Back in the middle of the list.
    long long half = 0;
    for (int i = 0; i <= kRows / 2; ++i)
        half += i % 7;
    At(kRows / 2);
    EXPECT_EQ(Eval("accumsum(:QTY)"), std::to_string(half));
}

TEST_F(DataComponentTest, ReadsOutsideTheListAndOnFillersGiveEmptyTexts) {
    // The cursor one past the end reads the last row, as after the last band.
    At(static_cast<int>(rows->size()));
    EXPECT_EQ(Eval(":ITEM"), "Stamp");
    At(-1);
    EXPECT_EQ(Eval(":ITEM"), "");
    EXPECT_EQ(Eval("sum(:QTY)"), "0");
    EXPECT_EQ(Eval("groupcount('R')"), "0");
    At(3);
    EXPECT_EQ(Eval(":NOSUCH"), "");
    // The form's row index wins over the cursor; a header there has no cells.
    form->m_rowIndex = 0;
    EXPECT_EQ(Eval(":ITEM"), "");
    form->m_rowIndex = 2;
    EXPECT_EQ(Eval(":ITEM"), "Pen");
    EXPECT_EQ(Eval("getValue('ITEM', 1)"), "");
    form->m_rowIndex = 99;
    EXPECT_EQ(Eval(":ITEM"), "");

    // Fillers count as data rows for the count only; an empty group has no
    // average and a sum of 0.
    auto small = std::make_shared<RowInfoArray>(RowInfoArray{
        {RowInfoKind::GroupHeader, 1, nullptr},
        {RowInfoKind::DataRow, 0,
         std::make_shared<DatasetRow>(
             DatasetRow{CString("E"), CString("A"), CString("a"), CString("1"), CString("")})},
        {RowInfoKind::DataRow, 0,
         std::make_shared<DatasetRow>(
             DatasetRow{CString("E"), CString("A"), CString("b"), CString("2"), CString("")})},
        {RowInfoKind::DataRow, 0,
         std::make_shared<DatasetRow>(
             DatasetRow{CString("E"), CString("A"), CString("c"), CString(""), CString("")})},
        {RowInfoKind::DataRow, 0, nullptr},
        {RowInfoKind::GroupFooter, 1, nullptr},
        {RowInfoKind::GroupHeader, 1, nullptr},
        {RowInfoKind::GroupFooter, 1, nullptr},
    });
    component->SetVisibleRows(small);
    rows = small;
    At(5);
    EXPECT_EQ(component->GetGroupAggregate(form.get(), nullptr, AggregateKind::Count, 0),
              CString("3.000000000000"));
    EXPECT_EQ(Eval("sum(:QTY)"), "3");
    EXPECT_EQ(Eval("avg(:QTY)"), "1");
    EXPECT_EQ(Eval("lastValue(:ITEM)"), "c");
    At(4);
    EXPECT_EQ(Eval("count(:ITEM)"), "4");
    // The total runs to the group's footer, where fillers do not count.
    EXPECT_EQ(Eval("totalcount()"), "3");
    At(7);
    EXPECT_EQ(component->GetGroupAggregateText(form.get(), CString(":QTY"), AggregateKind::Avg, 0),
              CString());
    EXPECT_EQ(Eval("sum(:QTY)"), "0");
    EXPECT_EQ(Eval("groupcount(1)"), "2");
    EXPECT_EQ(Eval("grouptotalcount(1)"), "2");
    EXPECT_EQ(Eval("groupcount2(1)"), "1");
}

TEST_F(DataComponentTest, AnAggregateLeavesTheRowContextAndOwnerAsTheyWere) {
    At(7);
    form->m_rowKind = RowInfoKind::GroupFooter;
    form->m_rowLevel = 2;
    // The outer evaluation reads the owner again after the aggregate.
    EXPECT_EQ(Eval("sum(:QTY) + ':' + :ITEM"), "9:Clip, small");
    EXPECT_EQ(form->m_rowIndex, -1);
    EXPECT_EQ(form->m_rowKind, RowInfoKind::GroupFooter);
    EXPECT_EQ(form->m_rowLevel, 2);
    EXPECT_EQ(context.component, component);
}

TEST_F(DataComponentTest, GroupLevelsPagesAndRowCounter) {
    struct Case {
        const char* reference;
        int level;
    } cases[] = {{"R", 1}, {"C", 2}, {"DA", 3}, {"5", 5}, {"X", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(component->GetGroupLevel(CString(c.reference)), c.level) << c.reference;
    EXPECT_EQ(component->GetGroupLevelOf(CString("5")), 5);

    // The second region runs from entry 10 to entry 18, on pages 3 to 5.
    component->GetGroupIndexInfo() = {GroupIndexList{{0, 9, 1, 2}, {10, 18, 3, 5}}, GroupIndexList{}};
    form->m_currentPage = 4;
    At(13);
    EXPECT_EQ(Eval("grouppage('R')"), "2");
    EXPECT_EQ(Eval("grouptotalpage('R')"), "3");
    EXPECT_EQ(Eval("grouppage('C')"), "0");
    EXPECT_EQ(Eval("grouppage(0)"), "0");
    At(25);
    EXPECT_EQ(Eval("grouppage(1)"), "0");

    component->SetOutputRowCount(7);
    EXPECT_EQ(Eval("pagerow()"), "7");
    EXPECT_EQ(component->GetPageRow(), CString("7"));
}

TEST_F(DataComponentTest, PageSumGoesBackToTheGroupHeaderOrThePageStart) {
    At(7); // the second row of EAST/B: Clip, small (7) after Pad (2)
    EXPECT_EQ(Eval("pagesum(:QTY)"), "9");
    component->SetPageFirstEntry(7);
    EXPECT_EQ(Eval("pagesum(:QTY)"), "7");
}

TEST_F(DataComponentTest, ReferencesOfItemsArgumentsCommonAndFirstRowValues) {
    form->GetArgInfo()->SetArgValue(CString("TITLE"), CString("Q3"));
    context.common[CString("COMPANY")] = CString("ACME");
    At(3); // EAST/A, Ink, 10
    struct Case {
        const char* reference;
        const char* value;
    } cases[] = {
        {"[A]TITLE", "Q3"},
        {"[A]NOPE", ""},
        {"[CT]COMPANY", "ACME"},
        {"[CT]UNSET", ""},
        {"QTY", "10"},
        {"qty", "10"},
        {"[I]D_NOTE", "10"},         // a text item whose value is a column name
        {"[I]D_EXPR", "3"},          // a text item whose value is an expression
        {"[I]M_NAME", "Kim Min-ji"}, // held by the other component, read at its row
        {"[M:MANAGERS]NAME", "Kim Min-ji"},
        {"[M:MANAGERS", ""},
        {"[M:]NAME", ""},
        {"NOSUCH", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(component->ResolveReference(form.get(), CString::FromUtf8(c.reference)).ToUtf8(), c.value)
            << c.reference;
    other->SetRowCursor(2);
    EXPECT_EQ(component->ResolveReference(form.get(), CString("[I]M_NAME")), CString("Park"));

    // Column references relative to the current row skip group entries.
    At(2); // the first data row
    EXPECT_EQ(component->ResolveColumnReference(form.get(), CString("ITEM"), -1), CString());
    At(3);
    EXPECT_EQ(component->ResolveColumnReference(form.get(), CString("ITEM"), 1), CString("Pad"));
    EXPECT_EQ(component->ResolveColumnReference(form.get(), CString("ITEM"), 0), CString("Ink"));

    // The root evaluates what is not a tagged reference; an item whose
    // value refers to itself ends empty instead of recursing.
    CBaseComponent* root = form->GetRootComponent();
    EXPECT_EQ(root->ResolveReference(form.get(), CString("1 + 2")), CString("3"));
    EXPECT_EQ(root->ResolveReference(form.get(), CString("[I]P_TITLE")), CString("Q3"));
    EXPECT_EQ(root->ResolveReference(form.get(), CString("[I]P_SELF")), CString());
    EXPECT_EQ(Eval(root, ":[I]P_SELF + 1"), CString("1"));
}

TEST_F(DataComponentTest, ARepeatedValueIsBlankedWhileTheColumnsBeforeItRepeatToo) {
    auto show = [&](const char* column, const char* value) {
        CString text(value);
        component->SuppressRepeatedValue(CString(column), text);
        return text.ToUtf8();
    };
    EXPECT_EQ(show("REGION", "A"), "A");
    EXPECT_EQ(show("REGION", "A"), "");
    EXPECT_EQ(show("REGION", "B"), "B");
    // Not a suppressed column: always shown.
    EXPECT_EQ(show("ITEM", "x"), "x");
    EXPECT_EQ(show("ITEM", "x"), "x");

    component->BuildRowList(form.get());
    const char* rowsOfTwo[][2] = {{"X", "1"}, {"X", "1"}, {"Y", "1"}};
    const char* shown[][2] = {{"X", "1"}, {"", ""}, {"Y", "1"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(show("REGION", rowsOfTwo[r][0]), shown[r][0]) << r;
        EXPECT_EQ(show("CAT", rowsOfTwo[r][1]), shown[r][1]) << r;
    }
    // After a restart the first column shows its value again, and so does
    // the next.
    component->SetSuppressRestart(1);
    EXPECT_EQ(show("REGION", "Y"), "Y");
    EXPECT_EQ(show("CAT", "1"), "1");
    EXPECT_EQ(component->GetSuppressRestart(), 0);
}

TEST_F(DataComponentTest, AGroupFooterReadsItsLastRowAndAnEmptyGroupTheKeptRow) {
    const DatasetRowPtr pen = (*rows)[2].row;
    component->SetGroupOpen(1);
    component->SetNextRowData(pen);
    At(8); // the footer of EAST/B
    EXPECT_EQ(Eval(":ITEM"), "Clip, small");
    At(9); // the footer of EAST
    EXPECT_EQ(Eval(":ITEM"), "Clip, small");
    At(7); // a data row
    EXPECT_EQ(Eval(":ITEM"), "Clip, small");

    // A region without rows between two others.
    auto withEmpty = std::make_shared<RowInfoArray>(RowInfoArray(rows->begin(), rows->begin() + 10));
    withEmpty->push_back({RowInfoKind::GroupHeader, 1, nullptr});
    withEmpty->push_back({RowInfoKind::GroupFooter, 1, nullptr});
    component->SetVisibleRows(withEmpty);
    rows = withEmpty;
    At(11);
    EXPECT_EQ(Eval(":ITEM"), "Pen");
    component->SetNextRowData(nullptr);
    EXPECT_EQ(Eval(":ITEM"), "");
    component->SetGroupOpen(0);
    EXPECT_EQ(Eval(":ITEM"), "Clip, small");
}

TEST_F(DataComponentTest, GroupKeysComeFromTheSortColumnsThenTheGroupColumns) {
    auto keys = [](const CGroupMgr& m) {
        std::string s;
        for (const auto& key : m.GetKeys())
            s += key->GetColumn().ToUtf8() + " " + key->GetDir().ToUtf8() + ";";
        return s;
    };
    ASSERT_EQ(component->GetGroupLevelCount(), 2);
    const CGroupMgr& region = *component->GetGroupManagers()[0];
    const CGroupMgr& category = *component->GetGroupManagers()[1];
    EXPECT_EQ(keys(region), "REGION ASC;");
    EXPECT_EQ(region.GetBandHeight(), 20);
    // GH2 groups by CAT, REGION and sorts REGION descending.
    EXPECT_EQ(keys(category), "REGION DESC;CAT ASC;");
    ASSERT_EQ(category.GetGroupColumns().GetSize(), 1);
    EXPECT_EQ(category.GetGroupColumns()[0], CString("CAT"));
    // The band keeps its lists, so a second manager gets the same keys.
    EXPECT_EQ(component->FindBand(CString("GH2"))->GetGroupColumns().GetSize(), 2);
    EXPECT_EQ(keys(CGroupMgr(component, CString("GH2"))), "REGION DESC;CAT ASC;");
    EXPECT_EQ(keys(CGroupMgr(category)), "REGION DESC;CAT ASC;");
    EXPECT_EQ(CGroupMgr(component, CString("DA")).GetKeyCount(), 0);
    EXPECT_EQ(CGroupMgr(component, CString("NOPE")).GetKeyCount(), 0);
    // A grid's group entry: one ascending key per key column.
    const CGroupMgr grid(CString("GF1"), CStringArray({CString("B"), CString("A")}));
    EXPECT_EQ(keys(grid), "B ASC;A ASC;");
    EXPECT_EQ(keys(CGroupMgr(grid)), "B ASC;A ASC;");
}

TEST_F(DataComponentTest, ACopyHasItsOwnManagersBandsAndNoRows) {
    component->GetGroupIndexInfo() = {GroupIndexList{{0, 10, 1, 2}}, GroupIndexList{}};
    ItemList kept;
    kept.push_back(component->FindItem(CString("D_ITEM"))->Clone());
    component->SetNamedObjects(CString("T1"), &kept);
    std::unique_ptr<CReportComponent> copy = component->Clone();
    auto* data = dynamic_cast<CDataComponent*>(copy.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetType(), CString("MDC"));
    ASSERT_EQ(data->GetGroupLevelCount(), 2);
    EXPECT_EQ(data->GetGroupManagers()[1]->GetOwner(), data);
    EXPECT_EQ(data->GetDataBand(), data->FindBand(CString("DA")));
    EXPECT_EQ(data->GetGroupHeaderBand(2), data->FindBand(CString("GH2")));
    EXPECT_EQ(data->GetGroupFooterBand(1), data->FindBand(CString("GF1")));
    EXPECT_EQ(data->GetGroupHeaderBand(3), nullptr);
    EXPECT_EQ(data->GetRowCount(), 0);
    EXPECT_EQ(data->GetForm(), nullptr);
    EXPECT_EQ(data->CopyGroupPages()[0][0].lastPage, 2);
    ASSERT_NE(data->FindNamedObjects(CString("T1")), nullptr);
    EXPECT_NE((*data->FindNamedObjects(CString("T1")))[0].get(), kept[0].get());
    EXPECT_EQ(data->FindNamedObjects(CString("T2")), nullptr);
    component->SetNamedObjects(CString("T1"), nullptr);
    EXPECT_TRUE(component->FindNamedObjects(CString("T1"))->empty());
    copy.reset();
    EXPECT_EQ(component->GetGroupManagers()[1]->GetOwner(), component);
}

TEST_F(DataComponentTest, LanesAndLayoutMode) {
    // Plain bands: rows with group headers, and rows alone.
    for (CDataComponent* c : {component, other}) {
        for (const auto& band : c->GetBands())
            band->UpdateFastMode();
        c->UpdateFastMode();
    }
    EXPECT_EQ(component->GetLayoutMode(), 2);
    EXPECT_EQ(other->GetLayoutMode(), 1);
    // A repeated group header takes the positioned layout and is counted in
    // the height kept for repeated headers.
    component->FindBand(CString("GH1"))->SetIteration(1);
    component->FindBand(CString("GF2"))->SetIteration(1);
    component->ClassifyBands();
    EXPECT_EQ(component->GetLayoutMode(), 29);
    EXPECT_EQ(component->GetRepeatedHeaderHeight(), 20);
    EXPECT_EQ(component->GetRepeatedFooterHeight(), 20);
    component->SetNupLines(3); // 400 wide: lanes of 133 at x 10, 143, 276
    EXPECT_TRUE(component->HasNextLane(275, 0));
    EXPECT_FALSE(component->HasNextLane(276, 0));
    EXPECT_TRUE(component->HasNextLane(280, 5));
    EXPECT_EQ(component->NextLaneIndex(), 1);
    EXPECT_EQ(component->NextLaneIndex(), 1);
    EXPECT_EQ(component->GetLaneIndex(), 2);
    EXPECT_EQ(component->NextLaneIndex(), 1);
    EXPECT_EQ(component->GetLaneIndex(), 0);
    component->SetNupLines(0);
    EXPECT_EQ(component->GetNupLines(), 1);
    EXPECT_FALSE(component->HasNextLane(0, 0));
    EXPECT_EQ(component->NextLaneIndex(), 0);
}

} // namespace
