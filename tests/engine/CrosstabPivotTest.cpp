// Whole pivots against an independent computation: each fixture is a
// crosstab over a table of a small SQLite database (tests/data/crosstab),
// built by the real loader and expression engine. Its dump (per instance the
// header texts, labels, data index and size of every line and every cell
// text) is checked by tests/data/crosstab/check_pivot.py, which computes the
// same pivot with python's sqlite3 module, and compared with the reviewed
// dump kept next to it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "repository/component/CCRTitleItem.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;

std::string PivotDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/crosstab/" + name;
}

std::string JsonText(const CString& text) {
    std::string out = "\"";
    for (char ch : text.ToUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

template <class List, class Write> std::string JsonList(const List& list, Write write) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + write(list[i]);
    return out + "]";
}

std::string JsonInts(const std::vector<int>& values) {
    return JsonList(values, [](int v) { return std::to_string(v); });
}

// One line of an axis: its labels, and per level the header's value text
// (null on a total).
std::string AxisLine(CCrossTabComponent& c, bool rows, int line, int dataIndex) {
    const CrosstabTextMatrix& labels = rows ? c.GetRowLabels() : c.GetColumnLabels();
    const int position = c.AxisPositionOfLine(line, dataIndex, CString(rows ? u"ROW" : u"COLUMN"));
    std::vector<CString> texts;
    std::vector<std::string> headers;
    for (size_t level = 0; level < labels.size(); ++level) {
        const CString label = labels[level].at(static_cast<size_t>(position));
        texts.push_back(label);
        if (label.Find(u'H') >= 0) {
            headers.push_back("null");
            continue;
        }
        const CString kind = rows ? CString(u"CRROW") : CString(u"CRCOLUMN");
        const int index = c.LabelValueIndex(label, static_cast<int>(level));
        headers.push_back(JsonText(c.GetCrossTabInfo()->GetFieldValue(kind, static_cast<int>(level), index)));
    }
    return "\"data\": " + std::to_string(dataIndex) + ", \"labels\": " + JsonList(texts, JsonText) +
           ", \"headers\": " + JsonList(headers, [](const std::string& s) { return s; });
}

std::string DumpInstance(CCrossTabComponent& c, const char* master) {
    std::ostringstream out;
    out << "{\"instance\": " << JsonText(c.GetMasterKey())
        << ", \"master\": " << (master ? JsonText(CString::FromUtf8(master)) : std::string("null")) << "}\n";
    for (int col = 0; col < c.GetColumnCount(); ++col) {
        out << "{\"column\": " << col << ", "
            << AxisLine(c, false, col, c.GetColumnDataIndex().at(static_cast<size_t>(col)))
            << ", \"width\": " << c.GetColumnWidths().at(static_cast<size_t>(col)) << "}\n";
    }
    for (int row = 0; row < c.GetRowCount(); ++row) {
        out << "{\"row\": " << row << ", "
            << AxisLine(c, true, row, c.GetRowDataIndex().at(static_cast<size_t>(row)))
            << ", \"height\": " << c.GetRowHeights().at(static_cast<size_t>(row))
            << ", \"cells\": " << JsonList(c.GetCells().at(static_cast<size_t>(row)), JsonText) << "}\n";
    }
    out << "{\"sizes\": {\"rowHeaderWidths\": " << JsonInts(c.GetRowHeaderWidths())
        << ", \"columnHeaderHeights\": " << JsonInts(c.GetColumnHeaderHeights())
        << ", \"dataTitleWidth\": " << c.GetDataTitleWidth()
        << ", \"dataTitleHeight\": " << c.GetDataTitleHeight() << "}}\n";
    return out.str();
}

// The data titles of band "CM" as they stand after the passes.
std::string DumpTitles(CCrossTabComponent& c) {
    std::ostringstream out;
    for (const auto& item : c.FindBand(CString(u"CM"))->GetItems()) {
        const auto* title = dynamic_cast<const CCRTitleItem*>(item.get());
        if (!title)
            continue;
        out << "{\"title\": " << JsonText(title->GetId())
            << ", \"refitem\": " << JsonText(title->GetRefItem()) << ", \"index\": " << title->GetIndex()
            << ", \"box\": [" << title->GetLeft() << ", " << title->GetTop() << ", " << title->GetRight()
            << ", " << title->GetBottom() << "], \"value\": " << JsonText(title->GetValue()) << "}\n";
    }
    return out.str();
}

struct PivotFixture {
    const char* name;
    const char* table;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    std::vector<std::string> rowSort;
    std::vector<std::string> colSort;
    // Per level: "after", "first", "none" (no total header) or "hidden"
    // (the header item has no size).
    std::vector<std::string> rowTotals;
    std::vector<std::string> colTotals;
    // Aggregate and column of each data field.
    std::vector<std::pair<std::string, std::string>> data;
    bool down = false;
    bool grid = false;
    // The link column of a crosstab in a master band, and the master values
    // laid out.
    std::string master = {};
    std::vector<std::string> masters = {};
};

void PrintTo(const PivotFixture& f, std::ostream* os) {
    *os << f.name;
}

bool HasTotal(const std::string& setting) {
    return setting == "after" || setting == "first";
}

// Band "CM" of the fixture: headers stacked as a designer draws them, a
// total header before or after its field's header, one data template per
// field and a total template for every pair of header references.
std::string TemplateItems(const PivotFixture& f) {
    const int nr = static_cast<int>(f.rows.size());
    const int nc = static_cast<int>(f.cols.size());
    const int nd = static_cast<int>(f.data.size());
    std::string items = CrosstabItem("CRHEADER", "HEAD", 0, 0, 50 * nr, 20 * nc);
    std::vector<std::string> columnRefs{"CRCOLUMN" + std::to_string(nc - 1)};
    std::vector<std::string> rowRefs{"CRROW" + std::to_string(nr - 1)};
    for (int k = 0; k < nc; ++k) {
        const std::string& total = f.colTotals[static_cast<size_t>(k)];
        const int x = 50 * nr;
        items +=
            CrosstabItem("CRCOLUMN", "COL" + std::to_string(k), x, 20 * k, x + 60,
                         total == "hidden" ? 20 * k : 20 * k + 20,
                         "colname=\":" + f.cols[static_cast<size_t>(k)] + "\" index=\"" + std::to_string(k) +
                             "\" sort=\"" + f.colSort[static_cast<size_t>(k)] + "\"");
        if (HasTotal(total)) {
            const int left = total == "first" ? x - 5 - k : 400 + 10 * k;
            items += CrosstabItem(
                "CRSUMHEADER", "COLTOTAL" + std::to_string(k), left, 20 * k, left + 60, 20 * k + 20,
                "index=\"" + std::to_string(k) + "\" refitem=\"CRCOLUMN" + std::to_string(k) + "\"", "Total");
            columnRefs.push_back("CRSUMHEADER" + std::to_string(k));
        }
    }
    for (int k = 0; k < nr; ++k) {
        const std::string& total = f.rowTotals[static_cast<size_t>(k)];
        const int y = 20 * nc;
        items += CrosstabItem(
            "CRROW", "ROW" + std::to_string(k), 50 * k, y, total == "hidden" ? 50 * k : 50 * k + 50, y + 20,
            "colname=\":" + f.rows[static_cast<size_t>(k)] + "\" index=\"" + std::to_string(k) +
                "\" sort=\"" + f.rowSort[static_cast<size_t>(k)] + "\"");
        if (HasTotal(total)) {
            const int top = total == "first" ? y - 5 - k : 300 + 10 * k;
            items += CrosstabItem(
                "CRSUMHEADER", "ROWTOTAL" + std::to_string(k), 50 * k, top, 50 * k + 50, top + 20,
                "index=\"" + std::to_string(k) + "\" refitem=\"CRROW" + std::to_string(k) + "\"", "Total");
            rowRefs.push_back("CRSUMHEADER" + std::to_string(k));
        }
    }
    for (int d = 0; d < nd; ++d) {
        const int x = 50 * nr + (f.down ? 0 : 60 * d);
        const int y = 20 * nc + (f.down ? 20 * d : 0);
        const auto& [aggregate, column] = f.data[static_cast<size_t>(d)];
        items += CrosstabItem("CRDATA", "DATA" + std::to_string(d), x, y, x + 60, y + 20,
                              "colname=\"" + aggregate + "(:" + column + ")\" index=\"" + std::to_string(d) +
                                  "\" crefitem=\"" + columnRefs[0] + "\" rrefitem=\"" + rowRefs[0] + "\"");
        int serial = 0;
        for (const std::string& r : rowRefs) {
            for (const std::string& c : columnRefs) {
                if (r == rowRefs[0] && c == columnRefs[0])
                    continue;
                items += CrosstabItem("CRSUM", "SUM" + std::to_string(d) + "_" + std::to_string(serial++),
                                      500, 500, 560, 520,
                                      "colname=\"" + aggregate + "(:DATA)\" index=\"" + std::to_string(d) +
                                          "\" crefitem=\"" + c + "\" rrefitem=\"" + r + "\"");
            }
        }
    }
    return items;
}

std::string DescriptionJson(const PivotFixture& f) {
    auto texts = [](const std::vector<std::string>& list) {
        return JsonList(list, [](const std::string& s) { return JsonText(CString::FromUtf8(s)); });
    };
    std::string data = JsonList(f.data, [&](const std::pair<std::string, std::string>& d) {
        return "[" + JsonText(CString::FromUtf8(d.first)) + ", " + JsonText(CString::FromUtf8(d.second)) +
               "]";
    });
    return std::string("{\"table\": \"") + f.table + "\", \"rows\": " + texts(f.rows) +
           ", \"cols\": " + texts(f.cols) + ", \"rowSort\": " + texts(f.rowSort) +
           ", \"colSort\": " + texts(f.colSort) + ", \"rowTotals\": " + texts(f.rowTotals) +
           ", \"colTotals\": " + texts(f.colTotals) + ", \"data\": " + data +
           ", \"down\": " + (f.down ? "true" : "false") + ", \"grid\": " + (f.grid ? "true" : "false") +
           ", \"master\": " + (f.master.empty() ? "null" : JsonText(CString::FromUtf8(f.master))) +
           ", \"masters\": " + (f.masters.empty() ? "null" : texts(f.masters)) + "}";
}

std::string Unhex(const std::string& hex) {
    if (hex == "-")
        return {};
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

class CrosstabPivot : public ::testing::TestWithParam<PivotFixture> {
protected:
    static void SetUpTestSuite() {
        folder = new zeltest::ScratchFolder();
        database = folder->File("pivot.sqlite");
        int status = 0;
        const std::string out = zeltest::RunCommand("python3 " + PivotDataPath("check_pivot.py") + " make " +
                                                        database + " " + PivotDataPath("pivot.sql"),
                                                    &status);
        ASSERT_EQ(status, 0) << out;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // The table's rows as the data set of the SQL id, read by python.
    static void AddTable(zeltest::LayoutRun& run, const char* sqlid, const std::string& table) {
        int status = 0;
        const std::string out = zeltest::RunCommand(
            "python3 " + PivotDataPath("check_pivot.py") + " rows " + database + " " + table, &status);
        ASSERT_EQ(status, 0) << out;
        std::string csv;
        auto record = NewDataset();
        record->name = CString(sqlid);
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            auto row = std::make_shared<DatasetRow>();
            std::istringstream cells(line);
            std::string cell;
            while (cells >> cell)
                row->Add(CString::FromUtf8(Unhex(cell)));
            record->columnCount = row->GetSize();
            record->rows.Add(row);
        }
        record->rowCount = record->rows.GetSize();
        SetDataset(run.maps.primary, CString(sqlid), std::move(record));
    }

    static zeltest::ScratchFolder* folder;
    static std::string database;
};

zeltest::ScratchFolder* CrosstabPivot::folder = nullptr;
std::string CrosstabPivot::database;

TEST_P(CrosstabPivot, MatchesSqliteAndTheReviewedDump) {
    const PivotFixture& f = GetParam();
    CrosstabDefinition definition;
    definition.items = TemplateItems(f);
    definition.columns = f.columns;
    if (f.grid)
        definition.attributes = "filtereddata=\"false\"";
    if (!f.master.empty()) {
        definition.links = "<MdcColumn>" + f.master + "</MdcColumn><SdcColumn>" + f.master + "</SdcColumn>";
        definition.masterColumns = {f.master};
    }
    zeltest::LayoutRun run(zeltest::CrosstabReportText(definition));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    AddTable(run, "Q", f.table);
    if (!f.master.empty())
        AddTable(run, "MQ", "masters");
    run.form.GetRootComponent()->ResolveMetaColumns(&run.form);
    CCrossTabComponent* crosstab = zeltest::FindCrosstab(run);
    ASSERT_NE(crosstab, nullptr);

    std::string dump;
    if (f.masters.empty()) {
        crosstab->PreparePass(&run.form, nullptr);
        dump += DumpInstance(*crosstab, nullptr);
    }
    for (const std::string& master : f.masters) {
        CStringArray values{CString::FromUtf8(master)};
        crosstab->PreparePass(&run.form, &values);
        dump += DumpInstance(*crosstab, master.c_str());
    }
    const std::string dumpFile = folder->File(std::string(f.name) + ".dump");
    std::ofstream(dumpFile, std::ios::binary) << dump;
    int status = 0;
    const std::string checked =
        zeltest::RunCommand("python3 " + PivotDataPath("check_pivot.py") + " check " + database + " '" +
                                DescriptionJson(f) + "' " + dumpFile,
                            &status);
    EXPECT_EQ(status, 0) << checked << "\n" << dump;

    dump += DumpTitles(*crosstab);
    const std::string kept = PivotDataPath(std::string(f.name) + ".dump");
    const char* update = std::getenv("ZEL_UPDATE_LAYOUT_DUMPS");
    if (update && std::string(update) == "1") {
        std::ofstream(kept, std::ios::binary) << dump;
        return;
    }
    std::ifstream in(kept, std::ios::binary);
    std::ostringstream reviewed;
    reviewed << in.rdbuf();
    EXPECT_EQ(dump, reviewed.str()) << kept;
}

const std::vector<std::string> kSalesColumns = {"R1", "R2", "C1", "C2", "V", "W"};

const PivotFixture kFixtures[] = {
    {"example",
     "example",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}}},
    {"example_total_first",
     "example",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"first"},
     {"after"},
     {{"sum", "V"}}},
    {"example_grid",
     "example",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}},
     false,
     true},
    {"two_levels",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "DESC"},
     {"NONE", "ASC"},
     {"after", "first"},
     {"after", "none"},
     {{"sum", "V"}}},
    {"down_rows",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"DESC", "ASC"},
     {"ASC", "ASC"},
     {"first", "after"},
     {"first", "after"},
     {{"sum", "V"}, {"count", "W"}, {"avg", "V"}},
     true},
    {"across_columns",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "NONE"},
     {"DESC", "ASC"},
     {"after", "after"},
     {"after", "hidden"},
     {{"avg", "V"}, {"max", "V"}, {"min", "V"}}},
    {"down_rows_grid",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"DESC", "ASC"},
     {"ASC", "ASC"},
     {"first", "after"},
     {"after", "first"},
     {{"sum", "V"}, {"count", "W"}, {"avg", "V"}},
     true,
     true},
    {"across_columns_grid",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "ASC"},
     {"DESC", "ASC"},
     {"after", "none"},
     {"after", "after"},
     {{"avg", "V"}, {"max", "V"}, {"min", "V"}},
     false,
     true},
    {"odd_values",
     "odd",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"DESC"},
     {"after"},
     {"after"},
     {{"sum", "V"}, {"count", "V"}},
     false},
    {"odd_values_none",
     "odd",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"NONE"},
     {"NONE"},
     {"first"},
     {"first"},
     {{"avg", "V"}}},
    {"odd_values_grid",
     "odd",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"DESC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}, {"max", "V"}},
     true,
     true},
    {"master_band",
     "linked",
     {"MK", "R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}},
     false,
     false,
     "MK",
     {"A", "C", "B"}},
    {"random_1",
     "rnd1",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "ASC"},
     {"ASC", "DESC"},
     {"after", "after"},
     {"first", "after"},
     {{"sum", "V"}, {"avg", "V"}}},
    {"random_2",
     "rnd2",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"DESC", "ASC"},
     {"ASC", "ASC"},
     {"after", "first"},
     {"after", "after"},
     {{"count", "W"}, {"min", "V"}},
     true,
     true},
    {"random_3",
     "rnd3",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "DESC"},
     {"NONE", "ASC"},
     {"after", "none"},
     {"after", "after"},
     {{"max", "V"}, {"count", "V"}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, CrosstabPivot, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<PivotFixture>& info) { return info.param.name; });

} // namespace
