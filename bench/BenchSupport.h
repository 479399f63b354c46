#pragma once
// Small measuring helpers the benchmark programs share.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "repository/CReportForm.h"

namespace bench {

// The process's peak resident memory so far, in MB.
inline double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The process's resident memory now, in kB (0 when /proc cannot be read).
inline long CurrentRssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        std::getline(status, key);
    }
    return 0;
}

// A record length of the report server's record stream (4 bytes, big-endian).
inline void PutLength(std::string& s, size_t n) {
    const uint32_t u = static_cast<uint32_t>(n);
    s.push_back(static_cast<char>(u >> 24));
    s.push_back(static_cast<char>(u >> 16));
    s.push_back(static_cast<char>(u >> 8));
    s.push_back(static_cast<char>(u));
}

// The rows the data-set benchmarks read: id, a Korean or Latin name, an
// amount, a date (YYYYMMDD) and a note that is empty in every tenth row.
constexpr int kDatasetColumns = 5;

inline void DatasetRowCells(int i, std::string cells[kDatasetColumns]) {
    static const char* const names[] = {"홍길동", "김철수", "이영희", "Park Jisoo", "최민호"};
    char buf[64];
    cells[0] = std::to_string(i);
    cells[1] = names[i % 5];
    std::snprintf(buf, sizeof buf, "%d.%02d", static_cast<int>((int64_t{i} * 7919) % 1000000), i % 100);
    cells[2] = buf;
    std::snprintf(buf, sizeof buf, "2024%02d%02d", 1 + i % 12, 1 + i % 28);
    cells[3] = buf;
    cells[4] = (i % 10 == 0) ? std::string() : "note " + std::to_string(i % 977);
}

// A form whose SQL definition "Q1" has those five text columns.
inline std::unique_ptr<CReportForm> MakeDatasetForm() {
    auto form = std::make_unique<CReportForm>();
    auto map = std::make_unique<SqlInfoMap>();
    auto columns = std::make_unique<ColumnInfoList>();
    for (const char* name : {"ID", "NAME", "AMOUNT", "DAY", "NOTE"})
        columns->push_back(
            std::make_unique<CColumnInfo>(CString(), CString(name), CString("STRING"), CString(), CString()));
    (*map)[CString("Q1")] =
        std::make_unique<CSQLInfo>(CString("Q1"), CString("db"), CString("DB1"), CString(), CString(),
                                   CString(), CString(), nullptr, std::move(columns), 0, 0);
    form->SetSqlInfos(std::move(map));
    return form;
}

} // namespace bench
