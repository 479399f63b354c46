// Grouped master data bands laid out by the real page loop: the loader reads
// a small definition, the rows come from a CSV file, and every item the
// drawing pass places is compared with a reviewed layout dump. Group sums
// and running totals are checked against python3 over the same CSV.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportPDF.h"
#include "engine/ReportRun.h"
#include "repository/component/CMasterDataComponent.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::LayoutDataPath;
using zeltest::LayoutRun;
using zeltest::ReadLayoutFile;

// The CSV's rows (the header line left out) as a data set; the fixtures
// hold no quoted fields.
std::shared_ptr<DATASET_DATAINFO> ReadCsv(const std::string& path) {
    auto data = std::make_shared<DATASET_DATAINFO>();
    std::istringstream in(ReadLayoutFile(path));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        auto row = std::make_shared<DatasetRow>();
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ','))
            row->push_back(CString::FromUtf8(field));
        if (header) {
            data->columnCount = static_cast<int>(row->size());
            header = false;
            continue;
        }
        data->rows.push_back(row);
    }
    data->rowCount = static_cast<int>(data->rows.size());
    return data;
}

std::string Replace(std::string text, const std::map<std::string, std::string>& changes) {
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

std::unique_ptr<LayoutRun> RunReport(const std::string& definition, const std::string& csv,
                                     const PageLoopOptions& options = PageLoopOptions()) {
    auto run = std::make_unique<LayoutRun>(definition);
    EXPECT_TRUE(run->status.Ok()) << run->status.message.ToUtf8();
    SetDataset(run->maps.primary, CString("SALES"), ReadCsv(csv));
    const PageLoopResult result = run->Run(options);
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, run->form.m_totalPages) << "both passes make the same number of pages";
    return run;
}

CMasterDataComponent* MasterOf(LayoutRun& run) {
    return dynamic_cast<CMasterDataComponent*>(run.form.FindComponent(CString("M")));
}

// Compares the run's dump with its reviewed text (ReviewedFile.h).
void ExpectDump(const LayoutRun& run, const std::string& name) {
    zeltest::ExpectTextAsReviewed(run.dump.Text(), LayoutDataPath(name + ".dump"));
}

// The pages on which each item id appears, in order.
std::vector<int> PagesOf(const LayoutRun& run, const std::string& id) {
    std::vector<int> pages;
    for (const std::string& line : run.dump.Lines()) {
        std::istringstream fields(line);
        int page = 0;
        std::string band, kind, itemId;
        fields >> page >> band >> kind >> itemId;
        if (itemId == id)
            pages.push_back(page);
    }
    return pages;
}

// The pages on which the item id shows the text.
std::vector<int> PagesWithText(const LayoutRun& run, const std::string& id, const std::string& text) {
    std::vector<int> pages;
    const std::string tail = " \"" + text + "\"";
    for (const std::string& line : run.dump.Lines()) {
        std::istringstream fields(line);
        int page = 0;
        std::string band, kind, itemId;
        fields >> page >> band >> kind >> itemId;
        if (itemId == id && line.size() >= tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            pages.push_back(page);
    }
    return pages;
}

// The evaluated texts of an item id, in order.
std::vector<std::string> TextsOf(const LayoutRun& run, const std::string& id) {
    std::vector<std::string> texts;
    for (const std::string& line : run.dump.Lines()) {
        std::istringstream fields(line);
        std::string page, band, kind, itemId;
        fields >> page >> band >> kind >> itemId;
        if (itemId != id)
            continue;
        const size_t quote = line.find('"');
        texts.push_back(line.substr(quote + 1, line.size() - quote - 2));
    }
    return texts;
}

struct Variant {
    const char* name;
    std::map<std::string, std::string> changes;
};

class MasterLayout : public testing::TestWithParam<Variant> {};

TEST_P(MasterLayout, MatchesTheReviewedDump) {
    const Variant& v = GetParam();
    auto run = RunReport(Replace(ReadLayoutFile("master_grouped.xml"), v.changes), "master_sales.csv");
    ExpectDump(*run, std::string("master_") + v.name);
}

const Variant kVariants[] = {
    {"grouped", {}},
    {"pagebreak", {{"GHATTRS=\"\"", "pagebreak=\"true\""}}},
    {"iterated", {{"GHATTRS=\"\"", "iteration=\"true\""}, {"GFATTRS=\"\"", "iteration=\"true\""}}},
    {"nup_down", {{"MDCATTRS=\"\"", "nuplines=\"2\""}}},
    {"nup_across", {{"MDCATTRS=\"\"", "nuplines=\"2\" nupright=\"true\""}}},
    {"showfirstpage", {{"GFATTRS=\"\"", "showfirstpage=\"true\""}}},
    {"skipbandheight",
     {{"<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"20\">",
       "<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"20\" skipbandheight=\"50\">"}}},
};

INSTANTIATE_TEST_SUITE_P(Variants, MasterLayout, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

// Group sums and running totals as python3 computes them over the CSV, one
// "sum running" line per group in key order.
std::vector<std::pair<double, double>> PythonGroupTotals(const std::string& csv) {
    const std::string command = "python3 -c \"import csv,sys\n"
                                "rows=list(csv.DictReader(open(sys.argv[1])))\n"
                                "run=0.0\n"
                                "for d in sorted({r['DEPT'] for r in rows}):\n"
                                "  s=sum(float(r['AMOUNT']) for r in rows if r['DEPT']==d)\n"
                                "  run+=s\n"
                                "  print(repr(s),repr(run))\n\" " +
                                LayoutDataPath(csv);
    std::vector<std::pair<double, double>> totals;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return totals;
    double sum = 0;
    double running = 0;
    while (std::fscanf(pipe, "%lf %lf", &sum, &running) == 2)
        totals.emplace_back(sum, running);
    pclose(pipe);
    return totals;
}

TEST(MasterLayoutTotals, GroupSumsAndRunningTotalsMatchPython) {
    const auto expected = PythonGroupTotals("master_sales.csv");
    ASSERT_EQ(expected.size(), 3u) << "python3 printed the three groups";
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        auto run = RunReport(Replace(ReadLayoutFile("master_grouped.xml"), v.changes), "master_sales.csv");
        // Iterated footers repeat at page bottoms; the group's own footer is
        // the last one of each group, and the sums are the whole group's.
        const std::vector<std::string> sums = TextsOf(*run, "F_SUM");
        const std::vector<std::string> runs = TextsOf(*run, "F_RUNNING");
        ASSERT_EQ(sums.size(), runs.size());
        std::vector<std::pair<double, double>> actual;
        for (size_t i = 0; i < sums.size(); ++i)
            actual.emplace_back(std::stod(sums[i]), std::stod(runs[i]));
        // A footer repeated at a page bottom shows its whole group's totals
        // too, so each group gives one run of equal pairs.
        actual.erase(std::unique(actual.begin(), actual.end()), actual.end());
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << "group " << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << "group " << i;
        }
    }
}

// The group page records are made while paginating; the drawing pass must
// put every group's header and footer on exactly those pages.
TEST(MasterLayoutPasses, DrawingBreaksWhereThePaginationDid) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        auto run = RunReport(Replace(ReadLayoutFile("master_grouped.xml"), v.changes), "master_sales.csv");
        CMasterDataComponent* master = MasterOf(*run);
        ASSERT_NE(master, nullptr);
        ASSERT_EQ(master->GetGroupIndexInfo().size(), 1u);
        const GroupIndexList& records = master->GetGroupIndexInfo()[0];
        ASSERT_EQ(records.size(), 3u);
        const std::vector<int> headers = PagesOf(*run, "G_DEPT");
        const std::vector<int> footers = PagesOf(*run, "F_SUM");
        auto drawnOn = [](const std::vector<int>& pages, int first, int last) {
            return std::any_of(pages.begin(), pages.end(), [&](int p) { return p >= first && p <= last; });
        };
        for (size_t i = 0; i < records.size(); ++i) {
            const GroupIndexInfo& g = records[i];
            SCOPED_TRACE(i);
            EXPECT_TRUE(drawnOn(headers, g.firstPage, g.firstPage)) << "the header on the group's first page";
            EXPECT_TRUE(drawnOn(footers, g.firstPage, g.lastPage)) << "a footer within the group's pages";
            // Every row of the group is drawn within the pages the
            // pagination gave the group.
            const RowInfoArray& rows = master->GetRows();
            for (int r = g.firstRow; r <= g.lastRow; ++r) {
                if (!rows[static_cast<size_t>(r)].row)
                    continue;
                const std::string name = rows[static_cast<size_t>(r)].row->GetAt(1).ToUtf8();
                const std::vector<int> pages = PagesWithText(*run, "D_NAME", name);
                ASSERT_EQ(pages.size(), 1u) << name;
                EXPECT_TRUE(pages[0] >= g.firstPage && pages[0] <= g.lastPage) << name;
            }
            if (i > 0) {
                EXPECT_GE(g.firstPage, records[i - 1].lastPage);
                EXPECT_GT(g.firstRow, records[i - 1].lastRow);
            }
        }
        EXPECT_EQ(records.back().lastPage, run->form.m_totalPages);
    }
}

// A data band taller than the whole area is printed at the top of a page
// and cut there; it never waits for a page that could hold it.
TEST(MasterLayoutEdges, ABandTallerThanTheAreaTakesAPageOfItsOwn) {
    auto run = RunReport(Replace(ReadLayoutFile("master_grouped.xml"),
                                 {{"<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"20\">",
                                   "<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"260\">"}}),
                         "master_sales.csv");
    const std::vector<int> pages = PagesOf(*run, "D_NAME");
    ASSERT_EQ(pages.size(), 24u) << "every row is printed once";
    EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end()) << "one row per page";
    // Four pages more for the group bands that follow a cut row: the first
    // header, the two footers followed by the next header, the last footer.
    EXPECT_EQ(run->form.m_totalPages, 28);
}

TEST(MasterLayoutEdges, NoRows) {
    struct Case {
        const char* attributes;
        int masterItems;
    } cases[] = {{"skipcomp=\"true\"", 0}, {"skipcomp=\"false\"", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto run = RunReport(Replace(ReadLayoutFile("master_grouped.xml"), {{"MDCATTRS=\"\"", c.attributes}}),
                             "master_empty.csv");
        EXPECT_EQ(run->form.m_totalPages, 1);
        int masterItems = 0;
        for (const std::string& line : run->dump.Lines())
            masterItems += line.find(" M.") != std::string::npos ? 1 : 0;
        // Without skipcomp the empty group still shows its header, the data
        // header and its footer.
        EXPECT_EQ(masterItems, c.masterItems);
    }
}

// A DEPT column in the data band that suppresses repeated values shows the
// department on a group's first row and again on the first row of every
// page; the rows between show it empty.
TEST(MasterLayoutEdges, RepeatedValuesAreSuppressedUntilAGroupOrPageStarts) {
    const std::string dataBand = "<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"20\">";
    auto run =
        RunReport(Replace(ReadLayoutFile("master_grouped.xml"),
                          {{dataBand, dataBand + "<SuppColumn>DEPT</SuppColumn>"
                                                 "<Item id=\"D_DEPT\" type=\"COLUMN\" x1=\"200\" y1=\"0\" "
                                                 "x2=\"260\" y2=\"20\" font=\"0\" border=\"0\" "
                                                 "colname=\"DEPT\"><ItemValue/></Item>"}}),
                  "master_sales.csv");
    int page = 0;
    bool groupStarted = false;
    std::string dept;
    int shown = 0;
    int blank = 0;
    for (const std::string& line : run->dump.Lines()) {
        std::istringstream fields(line);
        int linePage = 0;
        std::string band, kind, id;
        fields >> linePage >> band >> kind >> id;
        const std::string text = line.substr(line.find('"') + 1, line.size() - line.find('"') - 2);
        if (id == "G_DEPT") {
            groupStarted = groupStarted || text != dept;
            dept = text;
        }
        if (id != "D_DEPT")
            continue;
        const bool firstOnPage = linePage != page;
        page = linePage;
        SCOPED_TRACE(line);
        EXPECT_EQ(text, firstOnPage || groupStarted ? dept : "");
        (text.empty() ? blank : shown) += 1;
        groupStarted = false;
    }
    EXPECT_EQ(shown + blank, 24);
    EXPECT_GT(blank, 0);
}

// --- The fast pagination path -------------------------------------------

// The control's "FastMode" setting as the loader sees it, with the log on:
// the loader writes each data component's decision there.
class FastModeLogHost : public ILoaderHost {
public:
    explicit FastModeLogHost(bool fastMode) : m_fastMode(fastMode) {}
    CString GetServletRootURL() const override { return CString(); }
    CString GetFileURL() const override { return CString(); }
    bool IsFastMode() const override { return m_fastMode; }
    bool IsLogOn() const override { return true; }
    void WriteLog(const CString& line) override { log += line.ToUtf8(); }
    const CMapStringToString* GetCommonFontMap() const override { return nullptr; }
    CString GetDefaultFontName() const override { return CString("Arial"); }
    CString GetFontElement() const override { return CString(); }
    std::string log;

private:
    bool m_fastMode;
};

// One run of a fixture: the drawn items, where the master stood after each
// paginated page, its group page records, how many entries the fast path
// measured, and the pages of its PDF export as a PDF reader sees them.
struct MasterWalk {
    std::string log;
    std::string dump;
    int pages = 0;
    int layoutMode = 0;
    int fastEntries = 0;
    std::vector<std::string> paginated;
    std::string pdfText;
    std::string pdfPages;
};

MasterWalk RunMasterWalk(const std::string& definition, bool fastMode, const std::string& pdfPath) {
    MasterWalk walk;
    FastModeLogHost host(fastMode);
    {
        LayoutRun run(definition, &host);
        EXPECT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        SetDataset(run.maps.primary, CString("SALES"), ReadCsv("master_sales.csv"));
        CMasterDataComponent* master = MasterOf(run);
        if (!master) {
            ADD_FAILURE() << "no master component";
            return walk;
        }
        PageLoopOptions options;
        options.pageCap = 80;
        options.onPaginated = [&](int page) {
            walk.paginated.push_back(zeltest::PaginatedState(page, *master));
            walk.fastEntries = std::max(walk.fastEntries, master->GetFastPathEntries());
        };
        const PageLoopResult result = run.Run(options);
        EXPECT_TRUE(result.ok) << result.error.ToUtf8();
        walk.pages = result.pages;
        walk.layoutMode = master->GetLayoutMode();
        walk.dump = run.dump.Text();
    }
    walk.log = host.log;

    // The same report through the exporters' run and the PDF writer.
    LayoutRun loaded(definition, &host);
    SetDataset(loaded.maps.primary, CString("SALES"), ReadCsv("master_sales.csv"));
    std::unique_ptr<ReportRun> report = zeltest::MakeCountedRun(loaded);
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(pdfPath);
    CString error;
    EXPECT_TRUE(ExportPDF(*report, context).Run(error)) << error.ToUtf8();
    walk.pdfText = zeltest::RunProgram({"pdftotext", "-layout", pdfPath, "-"}).output;
    const std::string info = zeltest::RunProgram({"pdfinfo", pdfPath}).output;
    const size_t at = info.find("Pages:");
    walk.pdfPages = at == std::string::npos ? std::string() : info.substr(at, info.find('\n', at) - at);
    return walk;
}

// With the control's fast mode on, the pagination pass of a master whose
// bands keep their designed heights measures most entries by those heights
// alone. It must break every page where the general walk breaks it: the
// drawn items, the group page records, the PDF pages and their texts are
// the same with the fast mode on and off.
TEST(MasterFastPath, MakesTheSamePagesAsTheGeneralWalk) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfinfo"));
    const std::string dataBand = "<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"20\">";
    auto dataBandWith = [&](const char* attributes) {
        return std::pair<const std::string, std::string>(
            dataBand,
            "<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"20\" " + std::string(attributes) + ">");
    };
    struct Case {
        const char* name;
        std::map<std::string, std::string> changes;
        int layoutMode;
        bool eligible; // the loader sets the fast flag
        bool measured; // the fast path measures entries
    };
    const Case cases[] = {
        {"rows without groups",
         {{"<Band id=\"GH1\"", "<Band id=\"XH1\""}, {"<Band id=\"GF1\"", "<Band id=\"XF1\""}},
         1,
         true,
         true},
        {"groups", {}, 2, true, true},
        {"groups with blank rows", {{"MDCATTRS=\"\"", "dummy=\"4\""}}, 2, true, true},
        {"repeated group bands at page edges",
         {{"GHATTRS=\"\"", "iteration=\"true\""}, {"GFATTRS=\"\"", "iteration=\"true\""}},
         29,
         true,
         true},
        {"footer shown on the first page", {{"GFATTRS=\"\"", "showfirstpage=\"true\""}}, 2, true, true},
        {"data header at a fixed position",
         {{"<Band id=\"DH\" title=\"Data header\" top=\"0\" height=\"20\">",
           "<Band id=\"DH\" title=\"Data header\" top=\"0\" height=\"20\" fixedposition=\"true\">"}},
         29,
         true,
         true},
        {"data band asking for room", {dataBandWith("skipbandheight=\"50\"")}, 2, true, true},
        // Every entry is the first of its page: the general walk takes them
        // all, the first one being printed even though it does not fit.
        {"data band taller than the area",
         {{dataBand, "<Band id=\"DA\" title=\"Data\" top=\"40\" height=\"260\">"}},
         2,
         true,
         false},
        // Not eligible: the fast flag stays off.
        {"page break after each group", {{"GHATTRS=\"\"", "pagebreak=\"true\""}}, 29, false, false},
        {"lanes", {{"MDCATTRS=\"\"", "nuplines=\"2\""}}, 0, false, false},
        {"data band with a height expression",
         {{dataBand, dataBand + "<BandExpr prop=\"3\">20</BandExpr>"}},
         0,
         false,
         false},
    };
    zeltest::ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string definition = Replace(ReadLayoutFile("master_grouped.xml"), c.changes);
        const MasterWalk general = RunMasterWalk(definition, false, scratch / "general.pdf");
        const MasterWalk fast = RunMasterWalk(definition, true, scratch / "fast.pdf");
        EXPECT_EQ(general.log.find("FastMode flag"), std::string::npos) << general.log;
        EXPECT_NE(fast.log.find(c.eligible ? "[M] FastMode flag : TRUE\n" : "[M] FastMode flag : FALSE\n"),
                  std::string::npos)
            << fast.log;
        EXPECT_EQ(general.fastEntries, 0);
        if (c.measured)
            EXPECT_GT(fast.fastEntries, 0) << "the fast path was not taken";
        else
            EXPECT_EQ(fast.fastEntries, 0);
        EXPECT_EQ(fast.layoutMode, c.layoutMode);
        EXPECT_GT(general.pages, 1);
        EXPECT_EQ(fast.pages, general.pages);
        EXPECT_EQ(fast.paginated, general.paginated);
        EXPECT_EQ(fast.dump, general.dump);
        EXPECT_EQ(fast.pdfPages, general.pdfPages);
        EXPECT_EQ(fast.pdfPages, "Pages:           " + std::to_string(general.pages));
        EXPECT_FALSE(general.pdfText.empty());
        EXPECT_EQ(fast.pdfText, general.pdfText);
    }
}

} // namespace
