// How fast is text measured and broken into lines? Characters per second on
// a mixed Korean and Latin corpus, in the faces reports use most.
//
//   build/release/bench/TextLayoutBench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "output/ReportFont.h"
#include "output/TextSupporter.h"
#include "platform/CDC.h"

namespace {

// Paragraphs of Korean and Latin words, the way report texts mix them.
std::u16string Corpus(size_t chars) {
    static const char16_t* latin[] = {u"Report",  u"total",  u"2024", u"Q3",   u"invoice",
                                      u"ID-7731", u"amount", u"KRW",  u"page", u"summary"};
    std::mt19937 rng(7);
    std::u16string out;
    while (out.size() < chars) {
        if (rng() % 3 == 0) {
            out += latin[rng() % 10];
        } else {
            int n = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i)
                out += static_cast<char16_t>(0xAC00 + rng() % 11172);
        }
        out += (rng() % 25 == 0) ? u'\n' : u' ';
    }
    out.resize(chars);
    return out;
}

const std::u16string& Text() {
    static const std::u16string text = Corpus(20000);
    return text;
}

void Measure(benchmark::State& state, const char16_t* face) {
    CDC dc;
    auto font = CreateReportFont(CString(face), 0, 10, 0);
    for (auto _ : state) {
        TextSupporter s(Text().c_str(), static_cast<int>(Text().size()), 0, 0, 0, 0);
        benchmark::DoNotOptimize(s.Measure(&dc, font.get(), 10));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(Text().size()), benchmark::Counter::kIsIterationInvariantRate);
}

void MeasureAndWrap(benchmark::State& state, const char16_t* face) {
    CDC dc;
    auto font = CreateReportFont(CString(face), 0, 10, 0);
    const int width = static_cast<int>(state.range(0));
    int lines = 0;
    for (auto _ : state) {
        TextSupporter s(Text().c_str(), static_cast<int>(Text().size()), 0, 0, 0, 0);
        s.Measure(&dc, font.get(), 10);
        s.Wrap(&dc, CRect(0, 0, width, 1000000), font.get(), 0, 0, 0, 1);
        lines = s.GetLineCount();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(Text().size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Many short cell texts, each measured on its own, as a table's cells are.
void ShortCells(benchmark::State& state) {
    CDC dc;
    std::vector<CString> cells;
    for (size_t i = 0; i + 24 <= Text().size(); i += 24)
        cells.emplace_back(Text().substr(i, 24));
    size_t chars = 0;
    for (auto _ : state) {
        for (const CString& cell : cells)
            benchmark::DoNotOptimize(MeasureStringWidth(&dc, CString(u"굴림"), 0, 10, cell));
        chars += cells.size() * 24;
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(cells.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(chars), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Measure, Gulim, u"굴림")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, Arial, u"Arial")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeasureAndWrap, Gulim, u"굴림")->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeasureAndWrap, Batang, u"바탕")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ShortCells)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
