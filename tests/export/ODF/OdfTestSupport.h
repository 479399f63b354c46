#pragma once
// What the OpenDocument writer tests read of a part: the XML parsed
// (pugixml, prefixes kept in the names), a table's rows as the kinds of
// their slots, and a package's entries in archive order.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/grid/PageCellGrid.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"
#include "platform/CString.h"
#include "platform/CxImage.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace odftest {

inline pugi::xml_document Parse(const std::string& xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(xml.c_str());
    EXPECT_TRUE(parsed) << parsed.description() << "\n" << xml;
    return document;
}

// Each row of the table as its slots: "c" a cell, "c2x3" a cell spanning
// two columns and three rows, "v" a covered cell, "e" an empty cell; with
// the cell's text after a colon when it has any ("c:A").
inline std::vector<std::string> RowsOf(const pugi::xml_node& table) {
    std::vector<std::string> rows;
    for (const pugi::xml_node& row : table.children("table:table-row")) {
        std::string slots;
        for (const pugi::xml_node& slot : row.children()) {
            if (!slots.empty())
                slots += " ";
            if (std::string(slot.name()) == "table:covered-table-cell") {
                slots += "v";
                continue;
            }
            if (!slot.first_child() && !slot.first_attribute()) {
                slots += "e";
                continue;
            }
            const int across = slot.attribute("table:number-columns-spanned").as_int(1);
            const int down = slot.attribute("table:number-rows-spanned").as_int(1);
            std::string content;
            for (const pugi::xpath_node& span : slot.select_nodes(".//text:span"))
                content += span.node().text().get();
            slots += "c";
            if (across > 1 || down > 1)
                slots += std::to_string(across) + "x" + std::to_string(down);
            if (!content.empty())
                slots += ":" + content;
        }
        rows.push_back(slots);
    }
    return rows;
}

// The style of that name, as XML text; empty when there is none.
inline std::string StyleText(const pugi::xml_document& part, const std::string& name) {
    const pugi::xml_node style =
        part.select_node(("//style:style[@style:name='" + name + "']").c_str()).node();
    std::ostringstream out;
    style.print(out, "", pugi::format_raw);
    return out.str();
}

// A writer with its work folder open and its one device context.
template <class Writer> class WriterTest : public testing::Test {
protected:
    explicit WriterTest(const typename Writer::Setup& setup) : writer(&reference, setup) {}
    void SetUp() override {
        CString error;
        ASSERT_TRUE(writer.TryOpen(error)) << error.ToUtf8();
        device = writer.CreateDC();
    }
    void Text(double x, double y, double width, double height, const CString& text) {
        device->AddText(x, y, width, height, text, EntryMargins{});
    }
    pugi::xml_document Content() { return Parse(writer.GetDocument().BuildContent()); }
    static std::string Style(const pugi::xml_document& content, const std::string& name) {
        return StyleText(content, name);
    }

    CDC reference;
    Writer writer;
    std::unique_ptr<typename Writer::Device> device;
};

// Tables of text cells (x, y, width, height; the text is the cell's index)
// and the rows their full grids have (RowsOf).
struct GridCase {
    const char* what;
    std::vector<std::array<int, 4>> cells;
    std::vector<std::string> rows;
    // The table's width and height.
    int size = 60;
};

inline std::vector<GridCase> GridCases() {
    return {
        {"spans across and down",
         {{0, 0, 40, 40}, {40, 0, 20, 20}, {40, 20, 20, 20}, {0, 40, 20, 20}, {20, 40, 40, 20}},
         {"c2x2:0 v c:1", "v v c:2", "c:3 c2x1:4 v"}},
        {"empty slots", {{0, 0, 20, 20}, {20, 0, 20, 40}, {0, 20, 10, 20}}, {"c2x1:0 v c1x2:1", "c:2 e v"}},
        {"a cell drawn over another", {{0, 0, 40, 20}, {20, 0, 40, 20}}, {"c:0 c2x1:1 v"}},
        {"a cell outside the table is left out", {{0, 0, 20, 20}, {10, 10, 40, 40}}, {"c:0"}, 20},
    };
}

// Hands every case's table straight to the document, as the page cell
// grid could cut it; `styled` gives each cell its styles. The cells live in
// `cells` until the document is written.
template <class Cell, class Document, class Styled>
void AddGridCaseTables(Document& document, std::vector<std::vector<Cell>>& cells, Styled styled) {
    for (const GridCase& c : GridCases()) {
        std::vector<Cell>& table = cells.emplace_back();
        for (size_t i = 0; i < c.cells.size(); ++i) {
            Cell& cell = table.emplace_back();
            cell.x = c.cells[i][0];
            cell.y = c.cells[i][1];
            cell.width = c.cells[i][2];
            cell.height = c.cells[i][3];
            cell.text = CString::FromUtf8(std::to_string(i));
            styled(cell);
        }
        GridTable grid;
        for (Cell& cell : table)
            grid.cells.push_back(&cell);
        grid.width = grid.height = c.size;
        document.AddTable(grid);
    }
}

// The written tables, in case order, have the cases' rows and a column
// element (found by `columnPath` from the table) for every column.
inline void ExpectGridCaseTables(const pugi::xpath_node_set& tables, const char* columnPath) {
    const std::vector<GridCase> cases = GridCases();
    ASSERT_EQ(tables.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const GridCase& c = cases[i];
        EXPECT_EQ(RowsOf(tables[i].node()), c.rows) << c.what;
        const size_t columns = static_cast<size_t>(std::count(c.rows[0].begin(), c.rows[0].end(), ' ') + 1);
        EXPECT_EQ(tables[i].node().select_nodes(columnPath).size(), columns) << c.what;
    }
}

inline CxImage PictureOf(int width, int height) {
    CxImage picture;
    picture.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24);
    return picture;
}

// The package's entry names in archive order (unzip -Z1).
inline std::vector<std::string> EntriesOf(const std::vector<uint8_t>& package) {
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("package.zip");
    zeltest::WriteTextFile(path, std::string(package.begin(), package.end()));
    const zeltest::ProcessResult listed = zeltest::RunShell("unzip -Z1 " + zeltest::ShellQuote(path));
    EXPECT_EQ(listed.status, 0) << listed.output;
    std::vector<std::string> entries;
    size_t start = 0;
    while (start < listed.output.size()) {
        const size_t end = listed.output.find('\n', start);
        entries.push_back(listed.output.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

// The text of one entry (unzip -p).
inline std::string EntryText(const std::vector<uint8_t>& package, const std::string& entry) {
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("package.zip");
    zeltest::WriteTextFile(path, std::string(package.begin(), package.end()));
    return zeltest::RunShell("unzip -p " + zeltest::ShellQuote(path) + " " + zeltest::ShellQuote(entry))
        .output;
}

// The full paths the package's manifest lists, in its order.
inline std::vector<std::string> ManifestPaths(const std::vector<uint8_t>& package) {
    const pugi::xml_document manifest = Parse(EntryText(package, "META-INF/manifest.xml"));
    std::vector<std::string> listed;
    for (const pugi::xpath_node& entry : manifest.select_nodes("//manifest:file-entry"))
        listed.emplace_back(entry.node().attribute("manifest:full-path").value());
    return listed;
}

} // namespace odftest
