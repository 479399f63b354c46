// How fast is a long HTML value laid out, and how much memory does it
// take? One render of a 1,000-row table and 200 paragraphs, measured on the
// measuring device context; the peak resident size is printed at the end.
//
//   build/release/bench/HtmlTextRenderBench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "html/HtmlTextRenderer.h"
#include "platform/CDC.h"

namespace {

CString LongFragment() {
    std::u16string html = u"<style>.num { color: #204080 } td { padding: 2px }</style><h1>Ledger</h1>";
    for (int i = 0; i < 200; ++i)
        html += u"<p>Paragraph " + CString::FromUtf8(std::to_string(i)).Str() +
                u": sales <b>rose</b> in <span class=num>every</span> region, costs <i>fell</i> and the "
                u"ledger closed on time with nothing left open.</p>";
    html += u"<table border=1><tr><td>No</td><td>Item</td><td>Amount</td></tr>";
    for (int i = 0; i < 1000; ++i) {
        const std::u16string n = CString::FromUtf8(std::to_string(i)).Str();
        html += u"<tr><td>" + n + u"</td><td>Item " + n + u"</td><td bgcolor=#eeeeee>" + n + u"00</td></tr>";
    }
    html += u"</table>";
    return CString(html);
}

void BM_RenderLongFragment(benchmark::State& state) {
    const CString fragment = LongFragment();
    CDC dc;
    size_t runs = 0;
    for (auto _ : state) {
        HtmlTextRenderer renderer;
        HtmlRenderRequest request;
        request.text = fragment;
        request.width = 560;
        request.height = 100000;
        request.fontName = CString(u"NanumGothic");
        request.fontSize = 10;
        renderer.RenderHtmlText(&dc, request);
        runs = renderer.GetRuns().size() + renderer.GetTables().at(0).rows.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["bytes"] = static_cast<double>(fragment.ToUtf8().size());
    state.counters["runs+rows"] = static_cast<double>(runs);
}
BENCHMARK(BM_RenderLongFragment)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
