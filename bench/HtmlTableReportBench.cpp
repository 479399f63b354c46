// How fast is a report generated from a long HTML table? The table of
// 10,000 records of four cells is read (parse, styles, text measuring,
// records) and built into a loaded template: header and data tables and
// the data text of SQL1.
//
//   build/release/bench/HtmlTableReportBench

#include <benchmark/benchmark.h>

#include <string>

#include "engine/HtmlTableReportBuilder.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"

namespace {

// Times the whole path from HTML text to finished report, with the template loaded anew into an
// empty form on each iteration so that no build starts from the result of the last. The input
// table is generated once before the loop, and its size and that of the resulting data text are
// reported as counters.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0"><General oscharset="UTF-8"/><ReportInfo title="T"/>
<PageInfo pagesize="A4" orientation="Portrait" dwidth="595.3" dheight="841.9"/>
<BC type="BC" id="ROOT"><Band id="MP" title="Main" top="0" height="700">
<Comp type="MDC" id="COMP1" rx="0" ry="0" rwidth="560" rheight="700" ly="0">
<Band id="DH" title="h" top="0" height="20"/><Band id="DA" title="d" top="20" height="20" iteration="true"/>
</Comp></Band></BC></ZelReport>)";

// Cell texts derive from the row index, so the input is the same on every run: row 7 holds 7, Item
// 7, Region 7 and 700.
CString LongTable(int rows) {
    std::u16string html = u"<table class=grid><thead><tr><th>No</th><th>Item</th><th>Region</th>"
                          u"<th>Amount</th></tr></thead><tbody>";
    for (int i = 0; i < rows; ++i) {
        const std::u16string n = CString::FromUtf8(std::to_string(i)).Str();
        html += u"<tr><td>" + n + u"</td><td>Item " + n + u"</td><td>Region " + n + u"</td><td>" + n +
                u"00</td></tr>";
    }
    html += u"</tbody></table>";
    return CString(html);
}

void BM_BuildFromTable(benchmark::State& state) {
    HtmlTableReportRequest request;
    request.html = LongTable(static_cast<int>(state.range(0)));
    size_t textSize = 0;
    for (auto _ : state) {
        CReportForm form;
        XMLManager().LoadReportDefinition(form, CString(kTemplate));
        HtmlTableReportBuilder builder(request);
        CString error;
        // SkipWithError does not leave the loop body, so the lines below still run once before the
        // loop ends.
        if (!builder.Build(form, error))
            state.SkipWithError(error.ToUtf8().c_str());
        // The UTF-8 conversion is part of the measured time.
        textSize = builder.GetDatasetText().ToUtf8().size();
        benchmark::DoNotOptimize(textSize);
    }
    state.counters["html bytes"] = static_cast<double>(request.html.ToUtf8().size());
    state.counters["data bytes"] = static_cast<double>(textSize);
}
// The argument reaches the benchmark as state.range(0), the number of body rows; the header row
// comes on top.
BENCHMARK(BM_BuildFromTable)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
