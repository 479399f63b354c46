// How fast does the data layer read a 1,000,000-row data set from the report
// server's record stream, and from the same rows as CSV text, and how much
// memory does the result take? zlib inflating the stream's bytes is the peer
// figure: the reader should run at least at half its speed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "BenchSupport.h"
#include "db/DataStream.h"
#include "db/DelimitedDataset.h"
#include "repository/CReportForm.h"
#include "supporter/Compression.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = bench::kDatasetColumns;

struct Inputs {
    std::string stream;              // inflated record stream
    std::vector<uint8_t> compressed; // what arrives over the wire
    CString csv;
    std::unique_ptr<CReportForm> form;
};

const Inputs& GetInputs() {
    static Inputs* inputs = [] {
        auto in = new Inputs;
        in->stream += 'P';
        bench::PutLength(in->stream, 2);
        in->stream += "Q1";
        std::string csv;
        std::string cells[kColumns];
        for (int i = 0; i < kRows; ++i) {
            bench::DatasetRowCells(i, cells);
            std::string row;
            for (int c = 0; c < kColumns; ++c) {
                if (c) {
                    row += "^t";
                    csv += ',';
                }
                row += cells[c];
                csv += cells[c];
            }
            csv += "\r\n";
            in->stream += '\x01';
            bench::PutLength(in->stream, row.size());
            in->stream += row;
        }
        in->stream += '\0';
        int length = 0;
        in->compressed = DeflateBuffer(reinterpret_cast<const uint8_t*>(in->stream.data()),
                                       static_cast<int>(in->stream.size()), length);
        in->compressed.resize(static_cast<size_t>(length));
        in->csv = CString::FromUtf8(csv);
        in->form = bench::MakeDatasetForm();
        return in;
    }();
    return *inputs;
}

void Report(benchmark::State& state) {
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(kRows) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = bench::PeakRssMb();
}

void BM_PeerZlibInflate(benchmark::State& state) {
    const Inputs& in = GetInputs();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(in.stream.size() + 16);
        bool ok = InflateToBuffer(in.compressed.data(), static_cast<int>(in.compressed.size()), out);
        if (!ok || out.size() != in.stream.size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["stream_MB"] = static_cast<double>(in.stream.size()) / 1048576.0;
    state.counters["compressed_MB"] = static_cast<double>(in.compressed.size()) / 1048576.0;
    Report(state);
}

void BM_ParseDatasetStream(benchmark::State& state) {
    const Inputs& in = GetInputs();
    CPictureStore pictures(CString("/tmp"));
    DataContext context(pictures);
    for (auto _ : state) {
        DatasetMap target;
        CString error;
        if (!ParseDatasetStream(context, *in.form, target, reinterpret_cast<const uint8_t*>(in.stream.data()),
                                in.stream.size(), false, error))
            state.SkipWithError("stream rejected");
        std::shared_ptr<DATASET_DATAINFO> r;
        if (!target.Lookup(CString("Q1"), r) || r->rowCount != kRows)
            state.SkipWithError("wrong row count");
        // Releasing the rows is the report's end, not the reading.
        state.PauseTiming();
        r.reset();
        target.clear();
        state.ResumeTiming();
    }
    Report(state);
}

void BM_InflateAndParse(benchmark::State& state) {
    const Inputs& in = GetInputs();
    CPictureStore pictures(CString("/tmp"));
    DataContext context(pictures);
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(10000);
        InflateToBuffer(in.compressed.data(), static_cast<int>(in.compressed.size()), out);
        DatasetMap target;
        CString error;
        if (!ParseDatasetStream(context, *in.form, target, out.data(), out.size(), false, error))
            state.SkipWithError("stream rejected");
        state.PauseTiming();
        target.clear();
        state.ResumeTiming();
    }
    Report(state);
}

void BM_ReadQuotedCsv(benchmark::State& state) {
    const Inputs& in = GetInputs();
    CPictureStore pictures(CString("/tmp"));
    DataContext context(pictures);
    for (auto _ : state) {
        auto r = ReadQuotedCsvDataset(context, *in.form, CString("Q1"), in.csv);
        if (!r || r->rowCount != kRows)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    Report(state);
}

BENCHMARK(BM_PeerZlibInflate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ParseDatasetStream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InflateAndParse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadQuotedCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
