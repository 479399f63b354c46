#pragma once
// Small measuring helpers the benchmark programs share.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "db/DatasetLookup.h"
#include "file/ILoaderHost.h"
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

// What the loader asks of the control: only the fast mode is chosen.
class BenchLoaderHost : public ILoaderHost {
public:
    explicit BenchLoaderHost(bool fastMode = false) : m_fastMode(fastMode) {}
    CString GetServletRootURL() const override { return CString(); }
    CString GetFileURL() const override { return CString(); }
    bool IsFastMode() const override { return m_fastMode; }
    bool IsLogOn() const override { return false; }
    void WriteLog(const CString&) override {}
    const CMapStringToString* GetCommonFontMap() const override { return nullptr; }
    CString GetDefaultFontName() const override { return CString("Arial"); }
    CString GetFontElement() const override { return CString(); }

private:
    bool m_fastMode;
};

// Rows of a grouped report (DEPT, NAME, AMOUNT) in groups of 50 to 150, the
// Korean names repeating with a number.
inline std::shared_ptr<DATASET_DATAINFO> MakeGroupedRows(int count) {
    static const char* const names[] = {"김민준 서울 지점", "이서연 부산 영업소", "박지훈 대구 물류센터",
                                        "최수아 인천 본사", "정예준 광주 사무소"};
    auto data = std::make_shared<DATASET_DATAINFO>();
    data->columnCount = 3;
    int group = 0;
    int left = 0;
    for (int i = 0; i < count; ++i) {
        if (left == 0) {
            ++group;
            left = 50 + (group * 37) % 101;
        }
        --left;
        auto row = std::make_shared<DatasetRow>();
        char dept[16];
        std::snprintf(dept, sizeof dept, "D%05d", group);
        row->push_back(CString(dept));
        row->push_back(CString::FromUtf8(std::string(names[i % 5]) + " " + std::to_string(i)));
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d.%02d", (i * 7919) % 100000, i % 100);
        row->push_back(CString(amount));
        data->rows.push_back(row);
    }
    data->rowCount = count;
    return data;
}

} // namespace bench
