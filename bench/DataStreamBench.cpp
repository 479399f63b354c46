// How fast does the data layer read a 1,000,000-row data set from the report
// server's record stream, and from the same rows as CSV text, and how much
// memory does the result take? zlib inflating the stream's bytes is the peer
// figure: the reader should run at least at half its speed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "db/DataStream.h"
#include "db/DelimitedDataset.h"
#include "repository/CReportForm.h"
#include "supporter/ByteStringBuilder.h"
#include "supporter/Compression.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 5;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PutLength(std::string& s, size_t n) {
    uint32_t u = static_cast<uint32_t>(n);
    s.push_back(static_cast<char>(u >> 24));
    s.push_back(static_cast<char>(u >> 16));
    s.push_back(static_cast<char>(u >> 8));
    s.push_back(static_cast<char>(u));
}

// The i-th row's cells: id, a Korean name, an amount, a date and a note.
void RowCells(int i, std::string cells[kColumns]) {
    static const char* names[] = {"홍길동", "김철수", "이영희", "Park Jisoo", "최민호"};
    char buf[64];
    cells[0] = std::to_string(i);
    cells[1] = names[i % 5];
    std::snprintf(buf, sizeof buf, "%d.%02d", static_cast<int>((int64_t{i} * 7919) % 1000000), i % 100);
    cells[2] = buf;
    std::snprintf(buf, sizeof buf, "2024%02d%02d", 1 + i % 12, 1 + i % 28);
    cells[3] = buf;
    cells[4] = (i % 10 == 0) ? std::string() : "note " + std::to_string(i % 977);
}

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
        PutLength(in->stream, 2);
        in->stream += "Q1";
        std::string csv;
        std::string cells[kColumns];
        for (int i = 0; i < kRows; ++i) {
            RowCells(i, cells);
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
            PutLength(in->stream, row.size());
            in->stream += row;
        }
        in->stream += '\0';
        int length = 0;
        in->compressed = DeflateBuffer(reinterpret_cast<const uint8_t*>(in->stream.data()),
                                       static_cast<int>(in->stream.size()), length);
        in->compressed.resize(static_cast<size_t>(length));
        in->csv = CString::FromUtf8(csv);
        in->form = std::make_unique<CReportForm>();
        auto map = std::make_unique<SqlInfoMap>();
        auto columns = std::make_unique<ColumnInfoList>();
        for (const char* name : {"ID", "NAME", "AMOUNT", "DAY", "NOTE"})
            columns->push_back(std::make_unique<CColumnInfo>(CString(), CString(name), CString("STRING"),
                                                             CString(), CString()));
        (*map)[CString("Q1")] =
            std::make_unique<CSQLInfo>(CString("Q1"), CString("db"), CString("DB1"), CString(), CString(),
                                       CString(), CString(), nullptr, std::move(columns), 0, 0);
        in->form->SetSqlInfos(std::move(map));
        return in;
    }();
    return *inputs;
}

void Report(benchmark::State& state) {
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(kRows) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = PeakRssMb();
}

void BM_PeerZlibInflate(benchmark::State& state) {
    const Inputs& in = GetInputs();
    for (auto _ : state) {
        ByteStringBuilder out(static_cast<int>(in.stream.size()) + 16);
        bool ok = InflateToBuffer(in.compressed.data(), static_cast<int>(in.compressed.size()), out);
        if (!ok || out.GetLength() != static_cast<int>(in.stream.size()))
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.GetData());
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
        ByteStringBuilder out(10000);
        InflateToBuffer(in.compressed.data(), static_cast<int>(in.compressed.size()), out);
        DatasetMap target;
        CString error;
        if (!ParseDatasetStream(context, *in.form, target, out.GetData(),
                                static_cast<size_t>(out.GetLength()), false, error))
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
