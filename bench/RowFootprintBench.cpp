// How many bytes does a row of five short cells cost once the record stream
// reader has stored it, and how fast are three display masks per row
// formatted next to snprintf doing comparable work on the same values?
//
//   RowFootprintBench [rows]      (1,000,000 rows by default)
//
// Memory: every heap allocation of the process goes through the operator new
// below, which keeps the bytes glibc really reserved for it (its usable size
// plus the 8-byte chunk header) and the number of live blocks. The data set's
// figures are the live heap after reading minus the live heap before, with
// the input stream already built and kept alive, divided by the rows. The
// resident-memory figure is the growth of VmRSS over the same span, and the
// process's peak resident memory (ru_maxrss) is printed as well.
//
// Formatting: every row's amount through "#,##0.00" (NUMBER), its date
// through "YYYY-MM-DD" (DATE) and its name (mostly Korean) as plain text
// (VARCHAR2, no mask), through FormatValue, which returns a new text per
// cell, and through AppendFormattedValue into one reused buffer. The peer is snprintf
// on the same values as UTF-8 ("%.2f" of strtod of the amount with the
// thousands inserted by hand, "%.4s-%.2s-%.2s" for the date, "%s" for the
// name). Each is timed as the best of three passes over all rows.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "BenchSupport.h"
#include "db/DataStream.h"
#include "output/ValueFormat.h"
#include "repository/CReportForm.h"

namespace {

std::atomic<int64_t> g_liveBytes{0};
std::atomic<int64_t> g_liveBlocks{0};

// glibc keeps an 8-byte size word in front of every chunk it hands out.
constexpr int64_t kChunkHeader = 8;

void* CountedAlloc(size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr) {
        g_liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)) + kChunkHeader,
                              std::memory_order_relaxed);
        g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    return p;
}

void CountedFree(void* p) {
    if (p == nullptr)
        return;
    g_liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)) + kChunkHeader,
                          std::memory_order_relaxed);
    g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

} // namespace

void* operator new(size_t n) {
    if (void* p = CountedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = CountedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return CountedAlloc(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return CountedAlloc(n);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}

namespace {

constexpr int kColumns = bench::kDatasetColumns;

struct Input {
    std::string stream;
    // The same cells as UTF-8, for the snprintf peer.
    std::vector<std::string> amount, date, name;
};

Input MakeInput(int rows) {
    Input in;
    in.stream += 'P';
    bench::PutLength(in.stream, 2);
    in.stream += "Q1";
    std::string cells[kColumns];
    in.amount.reserve(static_cast<size_t>(rows));
    in.date.reserve(static_cast<size_t>(rows));
    in.name.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        bench::DatasetRowCells(i, cells);
        std::string row;
        for (int c = 0; c < kColumns; ++c) {
            if (c > 0)
                row += "^t";
            row += cells[c];
        }
        in.stream += '\x01';
        bench::PutLength(in.stream, row.size());
        in.stream += row;
        in.name.push_back(cells[1]);
        in.amount.push_back(cells[2]);
        in.date.push_back(cells[3]);
    }
    in.stream += '\0';
    return in;
}

template <class F> double BestSeconds(F&& pass) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// "1234567.89" as "1,234,567.89", as the number mask writes it.
int SnprintfAmount(char* out, size_t size, const std::string& value) {
    char digits[64];
    const int n = std::snprintf(digits, sizeof digits, "%.2f", std::strtod(value.c_str(), nullptr));
    const int integer = n - 3;
    int w = 0;
    for (int k = 0; k < n && static_cast<size_t>(w) + 2 < size; ++k) {
        if (k > 0 && k < integer && (integer - k) % 3 == 0)
            out[w++] = ',';
        out[w++] = digits[k];
    }
    out[w] = '\0';
    return w;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const Input in = MakeInput(rows);
    const auto form = bench::MakeDatasetForm();
    CPictureStore pictures(CString("/tmp"));
    DataContext context(pictures);

    DatasetMap target;
    const int64_t bytesBefore = g_liveBytes.load();
    const int64_t blocksBefore = g_liveBlocks.load();
    const long rssBefore = bench::CurrentRssKb();
    CString error;
    const auto readStart = std::chrono::steady_clock::now();
    if (!ParseDatasetStream(context, *form, target, reinterpret_cast<const uint8_t*>(in.stream.data()),
                            in.stream.size(), false, error)) {
        std::fprintf(stderr, "stream rejected: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    const double readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - readStart).count();
    const double heapPerRow = static_cast<double>(g_liveBytes.load() - bytesBefore) / rows;
    const double blocksPerRow = static_cast<double>(g_liveBlocks.load() - blocksBefore) / rows;
    const double rssPerRow = static_cast<double>(bench::CurrentRssKb() - rssBefore) * 1024.0 / rows;
    std::shared_ptr<DATASET_DATAINFO> data;
    if (!target.Lookup(CString("Q1"), data) || data->rowCount != rows) {
        std::fprintf(stderr, "wrong row count\n");
        return 1;
    }

    const CString amountMask("#,##0.00"), dateMask("YYYY-MM-DD"), noMask;
    const CString number("NUMBER"), date("DATE"), text("VARCHAR2");
    size_t checksum = 0;
    const double perCell = BestSeconds([&] {
        size_t length = 0;
        for (const auto& row : data->rows) {
            length += static_cast<size_t>(FormatValue(row->GetAt(2), amountMask, number).GetLength());
            length += static_cast<size_t>(FormatValue(row->GetAt(3), dateMask, date).GetLength());
            length += static_cast<size_t>(FormatValue(row->GetAt(1), noMask, text).GetLength());
        }
        checksum = length;
    });
    size_t bufferChecksum = 0;
    const double intoBuffer = BestSeconds([&] {
        size_t length = 0;
        std::u16string out;
        for (const auto& row : data->rows) {
            out.clear();
            AppendFormattedValue(out, row->GetAt(2), amountMask, number);
            AppendFormattedValue(out, row->GetAt(3), dateMask, date);
            AppendFormattedValue(out, row->GetAt(1), noMask, text);
            length += out.size();
        }
        bufferChecksum = length;
    });
    size_t peerChecksum = 0;
    const double peer = BestSeconds([&] {
        size_t length = 0;
        char out[128];
        for (size_t r = 0; r < in.amount.size(); ++r) {
            length += static_cast<size_t>(SnprintfAmount(out, sizeof out, in.amount[r]));
            const std::string& d = in.date[r];
            length += static_cast<size_t>(
                std::snprintf(out, sizeof out, "%.4s-%.2s-%.2s", d.c_str(), d.c_str() + 4, d.c_str() + 6));
            length += static_cast<size_t>(std::snprintf(out, sizeof out, "%s", in.name[r].c_str()));
        }
        peerChecksum = length;
    });

    std::printf("rows                     %d\n", rows);
    std::printf("read (record stream)     %.1f ms\n", readSeconds * 1000);
    std::printf("heap bytes per row       %.1f\n", heapPerRow);
    std::printf("heap blocks per row      %.2f\n", blocksPerRow);
    std::printf("resident bytes per row   %.1f\n", rssPerRow);
    std::printf("peak resident            %.1f MB\n", bench::PeakRssMb());
    std::printf("format, text per cell    %.1f ms  %.1f ns/row  (%zu units)\n", perCell * 1000,
                perCell * 1e9 / rows, checksum);
    std::printf("format, one buffer       %.1f ms  %.1f ns/row  (%zu units)\n", intoBuffer * 1000,
                intoBuffer * 1e9 / rows, bufferChecksum);
    std::printf("peer snprintf            %.1f ms  %.1f ns/row  (%zu bytes)\n", peer * 1000,
                peer * 1e9 / rows, peerChecksum);
    std::printf("ratio to snprintf        %.2f (text per cell), %.2f (one buffer)\n", perCell / peer,
                intoBuffer / peer);
    return 0;
}
