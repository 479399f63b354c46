// How fast does a big grouped master report lay out, and how much memory
// does it take? A generated data set (a group key, a Korean text column and
// an amount) goes through the real loader, the master's row list and the
// page loop's two passes (pagination, then drawing every page on a
// recording device that is emptied after each page, as a spool would take
// the page away). Each row count runs in a child process of its own, so
// the peak resident memory printed is that size's alone.
//
// The master-detail case ("detail:ROWS:MASTERS") puts ROWS order lines under
// MASTERS orders: each order's band is expandable and holds a detail
// component linked on the order number, so the detail rows are selected per
// master row and go on over page breaks. The fixed case ("fixed:ROWS:MASTERS")
// gives each order a band of fixed height that shows its first ten lines,
// with the control's fast mode on, so that the pagination pass measures the
// detail rows by their designed heights; "fixedgeneral:ROWS:MASTERS" is the
// same report with the fast mode off. "groupedfast:ROWS" is the grouped
// report with the fast mode on, so that the pagination pass measures the
// master's entries by their designed heights.
//
//   MasterLayoutBench [rows | groupedfast:rows | detail:rows:masters |
//                      fixed:rows:masters | fixedgeneral:rows:masters ...]
//                     (default: 10000 100000 detail:100000:5000)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "db/DatasetLookup.h"
#include "engine/EngineLayoutServices.h"
#include "engine/PageLoop.h"
#include "expression/ExprTreeParser.h"
#include "file/ILoaderHost.h"
#include "file/XMLManager.h"
#include "platform/RecordingDC.h"

namespace {

using bench::kGroupedDefinition;

const char* const kDetailDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos>
    <FontInfo name="Arial" size="10" style="0"/>
  </FontInfos>
  <BorderInfos>
    <BorderInfo/>
  </BorderInfos>
  <SQLInfo id="ORDERS" type="db">
    <Sql>SELECT order_id, customer FROM orders</Sql>
    <ColumnInfo index="1" name="ORDER_ID" type="VARCHAR"/>
    <ColumnInfo index="2" name="CUSTOMER" type="VARCHAR"/>
  </SQLInfo>
  <SQLInfo id="LINES" type="db">
    <Sql>SELECT order_id, name, amount FROM order_lines</Sql>
    <ColumnInfo index="1" name="ORDER_ID" type="VARCHAR"/>
    <ColumnInfo index="2" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="560" rheight="810">
    <Band id="PH" title="Page header" top="0" height="30">
      <Item id="TITLE" type="TEXT" x1="0" y1="0" x2="300" y2="30" font="0" border="0"><ItemValue>Orders</ItemValue></Item>
    </Band>
    <Band id="MP" title="Main" top="30" height="760">
      <Comp type="MDC" id="M" sqlid="ORDERS" rx="0" ry="0" rwidth="530" rheight="760" ly="0">
        <Band id="DA" title="Order" top="0" height="40" expandable="true">
          <Item id="M_ID" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="ORDER_ID"><ItemValue/></Item>
          <Item id="M_CUSTOMER" type="COLUMN" x1="100" y1="0" x2="350" y2="20" border="0" colname="CUSTOMER"><ItemValue/></Item>
          <Comp type="SDC" id="D" sqlid="LINES" rx="20" ry="20" rwidth="500" rheight="20" ly="20">
            <MdcColumn>ORDER_ID</MdcColumn>
            <SdcColumn>ORDER_ID</SdcColumn>
            <Band id="DH" title="Lines header" top="0" height="16">
              <Item id="D_HEAD" type="TEXT" x1="0" y1="0" x2="200" y2="16" font="0" border="0"><ItemValue>Line</ItemValue></Item>
            </Band>
            <Band id="DA" title="Line" top="16" height="16">
              <Item id="D_NAME" type="COLUMN" x1="0" y1="0" x2="250" y2="16" border="0" colname="NAME"><ItemValue/></Item>
              <Item id="D_AMOUNT" type="COLUMN" x1="250" y1="0" x2="350" y2="16" border="0" colname="AMOUNT"><ItemValue/></Item>
            </Band>
          </Comp>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="790" height="20"/>
  </BC>
</ZelReport>)";

using bench::BenchLoaderHost;

// The master-detail report with a fixed order band 200 high: the detail
// area holds its header and ten lines.
std::string FixedDetailDefinition() {
    std::string text = kDetailDefinition;
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    replace(R"(height="40" expandable="true")", R"(height="200")");
    replace(R"(rwidth="500" rheight="20" ly="20")", R"(rwidth="500" rheight="180" ly="20")");
    return text;
}

// Orders O00001 .. and their lines, the lines spread over the orders in turn
// (so the detail's sort brings each order's lines together).
std::shared_ptr<DATASET_DATAINFO> MakeOrders(int count) {
    auto data = std::make_shared<DATASET_DATAINFO>();
    data->columnCount = 2;
    for (int i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "O%05d", i + 1);
        auto row = std::make_shared<DatasetRow>();
        row->push_back(CString(id));
        row->push_back(CString::FromUtf8("고객 " + std::to_string(i + 1)));
        data->rows.push_back(row);
    }
    data->rowCount = count;
    return data;
}

std::shared_ptr<DATASET_DATAINFO> MakeLines(int count, int orders) {
    auto data = std::make_shared<DATASET_DATAINFO>();
    data->columnCount = 3;
    for (int i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "O%05d", i % orders + 1);
        auto row = std::make_shared<DatasetRow>();
        row->push_back(CString(id));
        row->push_back(CString::FromUtf8("품목 " + std::to_string(i)));
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d.%02d", (i * 7919) % 100000, i % 100);
        row->push_back(CString(amount));
        data->rows.push_back(row);
    }
    data->rowCount = count;
    return data;
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The kinds of report the benchmark lays out.
enum class Report { Grouped, GroupedFast, Detail, FixedFast, FixedGeneral };

int RunOnce(int rows, int masters, Report report) {
    const long startKb = PeakRssKb();
    CReportForm form;
    static const ExprTreeParser parser;
    const bool fixed = report == Report::FixedFast || report == Report::FixedGeneral;
    const bool grouped = report == Report::Grouped || report == Report::GroupedFast;
    BenchLoaderHost host(report == Report::FixedFast || report == Report::GroupedFast);
    XMLManager loader(&host, &parser);
    const std::string definition = fixed                      ? FixedDetailDefinition()
                                   : report == Report::Detail ? std::string(kDetailDefinition)
                                                              : std::string(kGroupedDefinition);
    if (!loader.LoadReportDefinition(form, CString::FromUtf8(definition)).Ok()) {
        std::fprintf(stderr, "the definition did not load\n");
        return 1;
    }
    DatasetMaps maps;
    if (!grouped) {
        SetDataset(maps.primary, CString("ORDERS"), MakeOrders(masters));
        SetDataset(maps.primary, CString("LINES"), MakeLines(rows, masters));
        std::printf("%s under %d masters: ",
                    report == Report::Detail      ? "detail"
                    : report == Report::FixedFast ? "fixed band, fast mode"
                                                  : "fixed band, general walk",
                    masters);
    } else {
        SetDataset(maps.primary, CString("SALES"), bench::MakeGroupedRows(rows));
        std::printf("grouped, fast mode %s: ", report == Report::GroupedFast ? "on" : "off");
    }
    const long dataKb = PeakRssKb();
    ExpressionContext context;
    EngineLayoutServices services(form, context, maps, false);
    long items = 0;
    services.SetPlacementSink([&items](const PlacedItem&) { ++items; });
    form.SetLayoutServices(&services);
    RecordingDC dc;

    const auto start = std::chrono::steady_clock::now();
    double paginationSeconds = 0;
    PageLoopOptions options;
    options.onPaginated = [&](int) {
        paginationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const PageLoopResult result = RunPageLoop(form, dc, options, [&dc](int) {
        dc.Clear();
        return true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.ToUtf8().c_str());
        return 1;
    }
    const long peakKb = PeakRssKb();
    std::printf("rows %8d  pages %6d  items %9ld  %.2f s (pagination %.2f s)  pages/s %9.1f  rows/s %10.0f  "
                "peak RSS %7.1f MB"
                "  data %6.1f MB (%.0f bytes/row)  layout %6.1f MB\n",
                rows, result.pages, items, seconds, paginationSeconds, result.pages / seconds, rows / seconds,
                peakKb / 1024.0, (dataKb - startKb) / 1024.0, (dataKb - startKb) * 1024.0 / rows,
                (peakKb - dataKb) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    struct Size {
        int rows;
        int masters;
        Report report;
    };
    std::vector<Size> sizes;
    const std::pair<const char*, Report> kinds[] = {{"detail:%d:%d", Report::Detail},
                                                    {"fixed:%d:%d", Report::FixedFast},
                                                    {"fixedgeneral:%d:%d", Report::FixedGeneral}};
    for (int i = 1; i < argc; ++i) {
        Size size{std::atoi(argv[i]), 0, Report::Grouped};
        if (int rows = 0; std::sscanf(argv[i], "groupedfast:%d", &rows) == 1)
            size = Size{rows, 0, Report::GroupedFast};
        for (const auto& [format, report] : kinds) {
            int rows = 0;
            int masters = 0;
            if (std::sscanf(argv[i], format, &rows, &masters) == 2 && masters > 0)
                size = Size{rows, masters, report};
        }
        sizes.push_back(size);
    }
    if (sizes.empty())
        sizes = {{10000, 0, Report::Grouped}, {100000, 0, Report::Grouped}, {100000, 5000, Report::Detail}};
    int failures = 0;
    for (const auto& [rows, masters, report] : sizes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int status = RunOnce(rows, masters, report);
            std::fflush(stdout);
            _exit(status);
        }
        int status = 0;
        waitpid(child, &status, 0);
        failures += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
