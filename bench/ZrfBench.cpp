// How fast does a 1,000-page report become a page document, a ZRF file and
// a page document again, and how much memory and disk does it take? A
// grouped master report over generated rows (a group key, a Korean text and
// an amount; about 44 rows, a header and a page number to a page) is laid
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

const char* const kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos>
    <FontInfo name="Arial" size="10" style="0"/>
    <FontInfo name="굴림" size="9" style="0"/>
  </FontInfos>
  <BorderInfos>
    <BorderInfo/>
  </BorderInfos>
  <SQLInfo id="SALES" type="db">
    <Sql>SELECT dept, name, amount FROM sales</Sql>
    <ColumnInfo index="1" name="DEPT" type="VARCHAR"/>
    <ColumnInfo index="2" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="560" rheight="810">
    <Band id="PH" title="Page header" top="0" height="30">
      <Item id="TITLE" type="TEXT" x1="0" y1="0" x2="300" y2="30" font="0" border="0"><ItemValue>Sales by department</ItemValue></Item>
    </Band>
    <Band id="MP" title="Main" top="30" height="760">
      <Comp type="MDC" id="M" sqlid="SALES" rx="0" ry="0" rwidth="530" rheight="760" ly="0">
        <Band id="DH" title="Data header" top="0" height="20">
          <Item id="H_NAME" type="TEXT" x1="0" y1="0" x2="200" y2="20" font="0" border="0"><ItemValue>Name</ItemValue></Item>
        </Band>
        <Band id="GH1" title="Dept header" groupid="G1" top="20" height="20">
          <GroupColumn>DEPT</GroupColumn>
          <Item id="G_DEPT" type="COLUMN" x1="0" y1="0" x2="200" y2="20" border="0" colname="DEPT"><ItemValue/></Item>
        </Band>
        <Band id="DA" title="Data" top="40" height="16">
          <Item id="D_DEPT" type="COLUMN" x1="0" y1="0" x2="100" y2="16" border="0" colname="DEPT"><ItemValue/></Item>
          <Item id="D_NAME" type="COLUMN" x1="100" y1="0" x2="350" y2="16" font="1" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="D_AMOUNT" type="COLUMN" x1="350" y1="0" x2="450" y2="16" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
        <Band id="GF1" title="Dept footer" groupid="G1" top="56" height="20">
          <Item id="F_SUM" type="USERCOLUMN" x1="350" y1="0" x2="450" y2="20" font="0" border="0">
            <ItemExpr prop="0">sum(:AMOUNT)</ItemExpr><ItemValue/>
          </Item>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="790" height="20">
      <Item id="PAGE_NO" type="USERCOLUMN" x1="400" y1="0" x2="530" y2="20" font="0" border="0">
        <ItemExpr prop="0">'Page ' + page() + ' / ' + totalpage()</ItemExpr><ItemValue/>
      </Item>
    </Band>
  </BC>
</ZelReport>)";

// The report loaded, its data set made and its pages counted, once.
struct PagedReport {
    PagedReport() {
        static const ExprTreeParser parser;
        bench::BenchLoaderHost host;
        XMLManager loader(&host, &parser);
        ok = loader.LoadReportDefinition(form, CString::FromUtf8(kDefinition)).Ok();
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
        PagePass pass(form, 12, 1.0);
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
