// How fast are the rows of a 1,000,000-row data set sorted by two keys and
// their values formatted through number, date and group masks, and how
// much memory does the data set take? GNU sort on the same rows, written as
// tab-separated text, is the peer figure.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "output/RowBuffer.h"
#include "output/RowSorter.h"
#include "output/ValueFormat.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 5; // id, category, amount, date, phone

// Built once, as a data-set reader would build it.
struct Fixture {
    std::unique_ptr<DATASET_DATAINFO> dataset;
    double datasetMb = 0;
    double buildSeconds = 0;
};

Fixture& GetFixture() {
    static Fixture fixture = [] {
        Fixture f;
        const long before = bench::CurrentRssKb();
        const auto start = std::chrono::steady_clock::now();
        std::mt19937_64 rng(12345);
        f.dataset = NewDataset();
        f.dataset->name = CString("bench");
        f.dataset->columnCount = kColumns;
        f.dataset->rows.reserve(kRows);
        char buf[64];
        std::vector<CString> cells(kColumns);
        for (int r = 0; r < kRows; ++r) {
            cells[0] = CString(std::to_string(r).c_str());
            std::snprintf(buf, sizeof buf, "DEPT-%03d", static_cast<int>(rng() % 500));
            cells[1] = CString(buf);
            std::snprintf(buf, sizeof buf, "%llu.%02d", static_cast<unsigned long long>(rng() % 10000000),
                          static_cast<int>(rng() % 100));
            cells[2] = CString(buf);
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", 1990 + static_cast<int>(rng() % 40),
                          1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
            cells[3] = CString(buf);
            std::snprintf(buf, sizeof buf, "010%08d", static_cast<int>(rng() % 100000000));
            cells[4] = CString(buf);
            f.dataset->rows.Add(MakeDatasetRow(cells));
            ++f.dataset->rowCount;
        }
        f.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.datasetMb = static_cast<double>(bench::CurrentRssKb() - before) / 1024.0;
        return f;
    }();
    return fixture;
}

SortKeyList ReportKeys() {
    // Category ascending (text), amount descending (numeric).
    SortKeyList keys;
    keys.Add(SortKey{CString("1"), CString("ASC")});
    keys.Add(SortKey{CString("2"), CString("DESC")});
    return keys;
}

// Rows per second of wall time (the library's rates are per CPU second of
// this thread, which says nothing for the peer run in a child process).
void SetCounters(benchmark::State& state, const Fixture& f, double wallSeconds) {
    const double rows = static_cast<double>(kRows) * static_cast<double>(state.iterations());
    state.counters["rows_per_s"] = wallSeconds > 0 ? rows / wallSeconds : 0.0;
    state.counters["dataset_MB"] = f.datasetMb;
    state.counters["peak_rss_MB"] = bench::PeakRssMb();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BuildDataset(benchmark::State& state) {
    Fixture& f = GetFixture();
    for (auto _ : state)
        state.SetIterationTime(f.buildSeconds);
    SetCounters(state, f, f.buildSeconds);
}

// The sorted view a data component gets: a shallow copy, sorted.
void BM_SortRows(benchmark::State& state) {
    Fixture& f = GetFixture();
    const SortKeyList keys = ReportKeys();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto view = CopyDataset(f.dataset.get(), 0);
        SortRows(view.get(), &keys);
        benchmark::DoNotOptimize(view->rows.data());
        seconds += SecondsSince(start);
    }
    SetCounters(state, f, seconds);
}

// Every row's amount, date and phone through their masks.
void BM_FormatRows(benchmark::State& state) {
    Fixture& f = GetFixture();
    const CString amountMask("#,##0.00"), dateMask("YYYY-MM-DD (DDDKR)"), phoneMask("@@@-@@@@-@@@@");
    const CString number("NUMBER"), date("DATE"), text("VARCHAR2");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        size_t length = 0;
        for (const auto& row : f.dataset->rows) {
            length += FormatValue((*row)[2], amountMask, number).GetLength();
            length += FormatValue((*row)[3], dateMask, date).GetLength();
            length += FormatValue((*row)[4], phoneMask, text).GetLength();
        }
        benchmark::DoNotOptimize(length);
        seconds += SecondsSince(start);
    }
    SetCounters(state, f, seconds);
}

// Both, as one report run does them.
void BM_SortAndFormatRows(benchmark::State& state) {
    Fixture& f = GetFixture();
    const SortKeyList keys = ReportKeys();
    const CString amountMask("#,##0.00"), dateMask("YYYY-MM-DD (DDDKR)");
    const CString number("NUMBER"), date("DATE");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto view = CopyDataset(f.dataset.get(), 0);
        SortRows(view.get(), &keys);
        size_t length = 0;
        for (const auto& row : view->rows) {
            length += FormatValue((*row)[2], amountMask, number).GetLength();
            length += FormatValue((*row)[3], dateMask, date).GetLength();
        }
        benchmark::DoNotOptimize(length);
        seconds += SecondsSince(start);
    }
    SetCounters(state, f, seconds);
}

// The peer: GNU sort, stable, on the same rows and keys as text. Its peak
// memory comes from /usr/bin/time where that is installed (a child forked
// from this process would report this process's memory as its own).
void BM_PeerGnuSort(benchmark::State& state) {
    Fixture& f = GetFixture();
    const std::string stem = "/tmp/zel_bench_rows." + std::to_string(getpid());
    const std::string path = stem + ".tsv";
    const std::string memoryPath = stem + ".mem";
    {
        std::ofstream out(path);
        for (const auto& row : f.dataset->rows) {
            for (int c = 0; c < kColumns; ++c)
                out << (*row)[c].ToUtf8() << (c + 1 < kColumns ? '\t' : '\n');
        }
    }
    const bool haveTime = access("/usr/bin/time", X_OK) == 0;
    const std::string command = std::string("LC_ALL=C ") +
                                (haveTime ? "/usr/bin/time -f %M -o '" + memoryPath + "' " : std::string()) +
                                "sort -s -t \"$(printf '\\t')\" -k2,2 -k3,3gr '" + path + "' > /dev/null";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sort failed");
        const double elapsed = SecondsSince(start);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    SetCounters(state, f, seconds);
    if (haveTime) {
        std::ifstream memory(memoryPath);
        double kb = 0;
        if (memory >> kb)
            state.counters["peer_peak_rss_MB"] = kb / 1024.0;
    }
    std::remove(path.c_str());
    std::remove(memoryPath.c_str());
}

} // namespace

BENCHMARK(BM_BuildDataset)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAndFormatRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerGnuSort)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
