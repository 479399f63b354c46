// Pivots 1,000,000 rows into a crosstab of 50 x 200 leaf cells (row keys
// 5 x 10, column keys 10 x 20, totals on every level), in tree mode and in
// full-grid mode, and prints the time of each step and the peak memory:
//
//   load     the rows read from SQLite through ODBC into a data set
//   rows     the crosstab's row buffer (its data set sorted for the links)
//   fields   every field evaluated on every row
//   build    the pivot built, its items measured, the instance cached
//   restore  the cached instance copied back, as a later pass does
//
//   CrosstabPivotBench [rows]
//
// The rows are written into a scratch SQLite database by
// bench/crosstab_rows.py before anything is timed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "db/AdoDataSource.h"
#include "db/AdoQueryRunner.h"
#include "db/DataContext.h"
#include "db/PictureStore.h"
#include "engine/EngineLayoutServices.h"
#include "engine/PageLoop.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "platform/RecordingDC.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CCrossTabComponent.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Item(const std::string& type, const std::string& id, int x1, int y1, int x2, int y2,
                 const std::string& attributes) {
    return "<Item id=\"" + id + "\" type=\"" + type + "\" x1=\"" + std::to_string(x1) + "\" y1=\"" +
           std::to_string(y1) + "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) +
           "\" font=\"0\" border=\"0\" " + attributes + "><ItemValue/></Item>";
}

// Two row levels and two column levels, each with a total after its
// groups, one sum data field, and a total template for every pair of
// header references.
std::string PivotReport(bool grid) {
    std::string items = Item("CRHEADER", "HEAD", 0, 0, 100, 40, "");
    items += Item("CRCOLUMN", "COL0", 100, 0, 160, 20, "colname=\":C1\" index=\"0\" sort=\"ASC\"");
    items += Item("CRCOLUMN", "COL1", 100, 20, 160, 40, "colname=\":C2\" index=\"1\" sort=\"ASC\"");
    items += Item("CRROW", "ROW0", 0, 40, 50, 60, "colname=\":R1\" index=\"0\" sort=\"ASC\"");
    items += Item("CRROW", "ROW1", 50, 40, 100, 60, "colname=\":R2\" index=\"1\" sort=\"ASC\"");
    for (int k = 0; k < 2; ++k) {
        items += Item("CRSUMHEADER", "CT" + std::to_string(k), 400 + k, 20 * k, 460 + k, 20 * k + 20,
                      "index=\"" + std::to_string(k) + "\" refitem=\"CRCOLUMN" + std::to_string(k) + "\"");
        items += Item("CRSUMHEADER", "RT" + std::to_string(k), 50 * k, 300 + k, 50 * k + 50, 320 + k,
                      "index=\"" + std::to_string(k) + "\" refitem=\"CRROW" + std::to_string(k) + "\"");
    }
    items += Item("CRDATA", "DATA", 100, 40, 160, 60,
                  "colname=\"sum(:V)\" index=\"0\" crefitem=\"CRCOLUMN1\" "
                  "rrefitem=\"CRROW1\"");
    const char* rowRefs[] = {"CRROW1", "CRSUMHEADER0", "CRSUMHEADER1"};
    const char* columnRefs[] = {"CRCOLUMN1", "CRSUMHEADER0", "CRSUMHEADER1"};
    int serial = 0;
    for (const char* r : rowRefs) {
        for (const char* c : columnRefs) {
            if (r == rowRefs[0] && c == columnRefs[0])
                continue;
            items += Item("CRSUM", "SUM" + std::to_string(serial++), 500, 500, 560, 520,
                          std::string("colname=\"sum(:DATA)\" index=\"0\" crefitem=\"") + c +
                              "\" rrefitem=\"" + r + "\"");
        }
    }
    return std::string(
               "<ZelReport VERSION=\"4.0\"><General/><PageInfo/><FontInfos><FontInfo name=\"Arial\" "
               "size=\"10\" style=\"0\"/></FontInfos><BorderInfos><BorderInfo/></BorderInfos>"
               "<SQLInfo id=\"Q\" type=\"db\"><Sql>SELECT R1, R2, C1, C2, V FROM pivot</Sql>"
               "<ColumnInfo index=\"1\" name=\"R1\" type=\"VARCHAR\"/><ColumnInfo index=\"2\" name=\"R2\" "
               "type=\"VARCHAR\"/><ColumnInfo index=\"3\" name=\"C1\" type=\"VARCHAR\"/><ColumnInfo "
               "index=\"4\" name=\"C2\" type=\"VARCHAR\"/><ColumnInfo index=\"5\" name=\"V\" "
               "type=\"NUMBER\"/></SQLInfo><BC type=\"BC\" id=\"ROOT\"><Band id=\"PH\" height=\"20\"/>"
               "<Band id=\"MP\" height=\"700\"><Comp type=\"CROSSTAB\" id=\"X\" sqlid=\"Q\" rx=\"0\" "
               "ry=\"0\" rwidth=\"500\" rheight=\"300\" ly=\"0\"") +
           (grid ? " filtereddata=\"false\"" : "") + "><Band id=\"CM\" top=\"0\" height=\"200\">" + items +
           "</Band></Comp></Band><Band id=\"PT\" height=\"20\"/></BC></ZelReport>";
}

// The report loaded with the rows as its data set and the engine's
// services.
struct PivotRun {
    PivotRun(bool grid, const std::shared_ptr<DATASET_DATAINFO>& rows) {
        static const ExprTreeParser parser;
        XMLManager loader(nullptr, &parser);
        const ReportLoadStatus status =
            loader.LoadReportDefinition(form, CString::FromUtf8(PivotReport(grid)));
        if (!status.Ok()) {
            std::fprintf(stderr, "report: %s\n", status.message.ToUtf8().c_str());
            std::exit(1);
        }
        SetDataset(maps.primary, CString("Q"), rows);
        services = std::make_unique<EngineLayoutServices>(form, context, maps, false);
        form.SetLayoutServices(services.get());
    }
    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    std::unique_ptr<EngineLayoutServices> services;
};

void RunMode(bool grid, const std::shared_ptr<DATASET_DATAINFO>& rows) {
    PivotRun run(grid, rows);
    CReportForm& form = run.form;
    auto* crosstab = dynamic_cast<CCrossTabComponent*>(form.FindComponent(CString("X")));

    auto start = Clock::now();
    crosstab->ResolveMetaColumns(&form);
    const double loadRows = Since(start);

    // A first pass builds the instance as a whole; its steps are then run
    // again one by one, each timed on its own.
    crosstab->PreparePass(&form, nullptr);
    start = Clock::now();
    crosstab->CollectFieldValues(&form);
    const double fields = Since(start);
    start = Clock::now();
    crosstab->PrepareFieldOrders();
    crosstab->BuildCrosstabTree(&form);
    const double build = Since(start);
    start = Clock::now();
    const bool restored = crosstab->RestoreInstance();
    const double restore = Since(start);

    std::printf(
        "%-9s rows %7.3f s  fields %7.3f s  build %7.3f s  restore %9.6f s  lines %d x %d%s  peak %.0f MB\n",
        grid ? "full grid" : "tree", loadRows, fields, build, restore, crosstab->GetRowCount(),
        crosstab->GetColumnCount(), restored ? "" : " (not restored)", bench::PeakRssMb());
}

// The whole report through the page loop: the pagination pass, then the
// drawing pass onto a device that records every call (dropped per page).
void RunPages(bool grid, const std::shared_ptr<DATASET_DATAINFO>& rows) {
    PivotRun run(grid, rows);
    CReportForm& form = run.form;
    form.GetRootComponent()->ResolveMetaColumns(&form);
    RecordingDC dc;
    PageLoopOptions options;
    const auto start = Clock::now();
    double paginated = 0;
    options.onPaginated = [&](int) { paginated = Since(start); };
    const PageLoopResult result = RunPageLoop(form, dc, options, [&](int) {
        dc.Clear();
        return true;
    });
    const double total = Since(start);
    const double drawing = total - paginated;
    std::printf(
        "%-9s pages %d: pagination %6.3f s (%.0f pages/s)  drawing %6.3f s (%.0f pages/s)  peak %.0f MB%s\n",
        grid ? "full grid" : "tree", result.pages, paginated, result.pages / std::max(paginated, 1e-9),
        drawing, result.pages / std::max(drawing, 1e-9), bench::PeakRssMb(),
        result.ok ? "" : (" failed: " + result.error.ToUtf8()).c_str());
}

} // namespace

int main(int argc, char** argv) {
    const long rowCount = argc > 1 ? std::atol(argv[1]) : 1000000;
    char folderTemplate[] = "/tmp/crosstab-bench-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder)
        return 1;
    const std::string database = std::string(folder) + "/pivot.sqlite";
    const std::string script = std::string(ZEL_BENCH_DIR) + "/crosstab_rows.py";
    if (std::system(("python3 " + script + " " + database + " " + std::to_string(rowCount)).c_str()) != 0)
        return 1;

    CPictureStore pictures(CString::FromUtf8(folder));
    DataContext context(pictures);
    CString failure;
    auto connection =
        AdoConnector(CString("SQLite3"), CString::FromUtf8(database), CString(), CString(), failure);
    if (!connection) {
        std::fprintf(stderr, "cannot open %s through ODBC: %s\n", database.c_str(), failure.ToUtf8().c_str());
        return 1;
    }
    DatasetMap target;
    CString error;
    const auto start = Clock::now();
    const bool ok = RunSqlIntoDataset(context, connection.get(), CString("Q"), 5,
                                      CString("SELECT R1, R2, C1, C2, V FROM pivot"), CStringArray(),
                                      CStringArray(), target, error);
    std::shared_ptr<DATASET_DATAINFO> rows;
    if (!ok || !target.Lookup(CString("Q"), rows) || !rows) {
        std::fprintf(stderr, "load failed: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    std::printf("load      %ld rows %7.3f s  peak %.0f MB\n", rowCount, Since(start), bench::PeakRssMb());
    RunMode(false, rows);
    RunMode(true, rows);
    RunPages(false, rows);
    RunPages(true, rows);
    std::system(("rm -rf " + std::string(folder)).c_str());
    return 0;
}
