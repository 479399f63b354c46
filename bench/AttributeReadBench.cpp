// Does loading a definition take time in proportion to its attributes, also
// when one element carries very many of them?
//
// The definition is the smallest one that loads, with one text item that
// carries N extra attributes ("a0" to "aN-1") besides the ones the loader
// reads. Reading them by index once walked the list from its start for each
// one, so the time per attribute grew with N; now it should stay flat.
// Figures: the time per load and `per_attribute` (seconds per attribute).

#include <benchmark/benchmark.h>

#include <string>

#include "file/XMLManager.h"
#include "repository/CReportForm.h"

namespace {

std::string GenerateDefinition(int64_t attributes) {
    std::string text = "<R VERSION=\"4.0\"><General/><PageInfo/>"
                       "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"0\"/></FontInfos>"
                       "<BorderInfos><BorderInfo/></BorderInfos><BC type=\"BC\" id=\"ROOT\">"
                       "<Band id=\"MP\" height=\"100\"><Item id=\"WIDE\" type=\"TEXT\" x1=\"0\" y1=\"0\" "
                       "x2=\"10\" y2=\"10\" font=\"0\" border=\"0\"";
    text.reserve(text.size() + static_cast<size_t>(attributes) * 14 + 100);
    for (int64_t i = 0; i < attributes; ++i) {
        text += " a";
        text += std::to_string(i);
        text += "=\"1\"";
    }
    text += "><ItemValue>x</ItemValue></Item></Band></BC></R>";
    return text;
}

void BM_LoadDefinitionWithAttributes(benchmark::State& state) {
    const int64_t attributes = state.range(0);
    const CString text = CString::FromUtf8(GenerateDefinition(attributes));
    for (auto _ : state) {
        CReportForm form;
        XMLManager loader;
        const ReportLoadStatus status = loader.LoadReportDefinition(form, text);
        if (!status.Ok()) {
            state.SkipWithError(status.message.ToUtf8().c_str());
            return;
        }
        benchmark::DoNotOptimize(form.GetRootComponent());
    }
    state.counters["attributes"] = static_cast<double>(attributes);
    state.counters["per_attribute"] =
        benchmark::Counter(static_cast<double>(attributes),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadDefinitionWithAttributes)
    ->Arg(10'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
