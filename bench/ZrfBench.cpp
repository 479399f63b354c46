// How fast does a 1,000-page report become a page document, a ZRF file and
// a page document again, and how much memory and disk does it take? A
// grouped master report over generated rows (a group key, a Korean text and
// an amount; about 43 rows, a header and a page number to a page) is laid
// out by the real engine onto the document's recorder, page by page; the
// document is saved as one ZRF file (zlib-packed XML) and read back.
//
// Counters: pages_per_s (pages per second of wall time), pages, file_MB (the
// ZRF file), xml_MB (its XML inflated), peak_rss_MB (the process's peak
// resident memory so far).

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "db/DatasetLookup.h"
#include "document/ZelDocument.h"
#include "engine/EngineLayoutServices.h"
#include "engine/PageLoop.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "platform/CDC.h"
#include "repository/component/CBaseComponent.h"

namespace {

constexpr int kRows = 44500;

// The grouped report with a page number in its page tail.
std::string Definition() {
    std::string text = bench::kGroupedDefinition;
    const std::string tail = R"(<Band id="PT" title="Page tail" top="790" height="20"/>)";
    text.replace(text.find(tail), tail.size(), R"(<Band id="PT" title="Page tail" top="790" height="20">
      <Item id="PAGE_NO" type="USERCOLUMN" x1="400" y1="0" x2="530" y2="20" font="0" border="0">
        <ItemExpr prop="0">'Page ' + page() + ' / ' + totalpage()</ItemExpr><ItemValue/>
      </Item>
    </Band>)");
    return text;
}

// The report loaded, its data set made and its pages counted, once.
struct PagedReport {
    PagedReport() {
        static const ExprTreeParser parser;
        bench::BenchLoaderHost host;
        XMLManager loader(&host, &parser);
        ok = loader.LoadReportDefinition(form, CString::FromUtf8(Definition())).Ok();
        SetDataset(maps.primary, CString("SALES"), bench::MakeGroupedRows(kRows));
        services = std::make_unique<EngineLayoutServices>(form, context, maps, false);
        form.SetLayoutServices(services.get());
        form.GetRootComponent()->ResolveMetaColumns(&form);
        const PageLoopResult counted = PaginateForm(form, measuring, PageLoopOptions());
        ok = ok && counted.ok;
        pages = counted.pages;
    }
    // Every page recorded into a new document that saves to `path`.
    std::unique_ptr<ZelDocument> Record(const CString& path) {
        auto document = std::make_unique<ZelDocument>(&measuring, path, 595, 842, 535, 782, 30, 30,
                                                      CString("A4"), CString("Portrait"), CString("ko"));
        std::unique_ptr<ZelRecordingCDC> device = document->CreatePageDC();
        PagePass pass(form, ExportMode::FromCode(12), 1.0);
        CString error;
        while (!pass.IsDone()) {
            document->AddPage();
            if (!pass.LayoutNext(*device, true, error))
                return nullptr;
        }
        return document;
    }

    bool ok = false;
    int pages = 0;
    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    std::unique_ptr<EngineLayoutServices> services;
    CDC measuring;
};

PagedReport& Report() {
    static PagedReport report;
    return report;
}

CString ZrfPath() {
    static const std::string path = "/tmp/zrfbench-" + std::to_string(getpid()) + ".zrf";
    return CString::FromUtf8(path);
}

double FileMb(const CString& path) {
    struct stat st {};
    return stat(path.ToUtf8().c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0;
}

void SetCounters(benchmark::State& state, int pages) {
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = bench::PeakRssMb();
}

void BM_RecordPages(benchmark::State& state) {
    PagedReport& report = Report();
    if (!report.ok) {
        state.SkipWithError("the report did not load or page");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<ZelDocument> document = report.Record(CString());
        if (!document) {
            state.SkipWithError("a page did not lay out");
            return;
        }
        benchmark::DoNotOptimize(document->GetPageCount());
    }
    SetCounters(state, report.pages);
}

void BM_SaveZrf(benchmark::State& state) {
    PagedReport& report = Report();
    std::unique_ptr<ZelDocument> document = report.ok ? report.Record(ZrfPath()) : nullptr;
    if (!document) {
        state.SkipWithError("the document could not be recorded");
        return;
    }
    for (auto _ : state) {
        if (!document->Save()) {
            state.SkipWithError("the ZRF file could not be written");
            return;
        }
    }
    SetCounters(state, document->GetPageCount());
    state.counters["file_MB"] = FileMb(ZrfPath());
    state.counters["xml_MB"] =
        static_cast<double>(document->GetRoot()->SaveZrfXml().size()) / (1024.0 * 1024.0);
}

void BM_LoadZrf(benchmark::State& state) {
    PagedReport& report = Report();
    std::unique_ptr<ZelDocument> written = report.ok ? report.Record(ZrfPath()) : nullptr;
    if (!written || !written->Save()) {
        state.SkipWithError("the ZRF file could not be written");
        return;
    }
    const int pages = written->GetPageCount();
    written.reset();
    for (auto _ : state) {
        ZelDocument document(ZrfPath());
        if (!document.LoadZrfFile() || document.GetPageCount() != pages) {
            state.SkipWithError("the ZRF file did not read back");
            return;
        }
    }
    SetCounters(state, pages);
    state.counters["file_MB"] = FileMb(ZrfPath());
    std::remove(ZrfPath().ToUtf8().c_str());
}

BENCHMARK(BM_RecordPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveZrf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadZrf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
