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

// A grouped master report over the rows of MakeGroupedRows: a page header,
// a data header, an iterated group header, the rows, a group footer with
// the group's sum, and an empty page tail.
inline const char* const kGroupedDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos>
    <FontInfo name="Arial" size="10" style="0"/>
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
      <Item id="TITLE" type="TEXT" x1="0" y1="0" x2="300" y2="30" font="0" border="0"><ItemValue>Sales</ItemValue></Item>
    </Band>
    <Band id="MP" title="Main" top="30" height="760">
      <Comp type="MDC" id="M" sqlid="SALES" rx="0" ry="0" rwidth="530" rheight="760" ly="0">
        <Band id="DH" title="Data header" top="0" height="20">
          <Item id="H_NAME" type="TEXT" x1="0" y1="0" x2="200" y2="20" font="0" border="0"><ItemValue>Name</ItemValue></Item>
        </Band>
        <Band id="GH1" title="Dept header" groupid="G1" top="20" height="20" iteration="true">
          <GroupColumn>DEPT</GroupColumn>
          <Item id="G_DEPT" type="COLUMN" x1="0" y1="0" x2="200" y2="20" border="0" colname="DEPT"><ItemValue/></Item>
        </Band>
        <Band id="DA" title="Data" top="40" height="16">
          <Item id="D_DEPT" type="COLUMN" x1="0" y1="0" x2="100" y2="16" border="0" colname="DEPT"><ItemValue/></Item>
          <Item id="D_NAME" type="COLUMN" x1="100" y1="0" x2="350" y2="16" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="D_AMOUNT" type="COLUMN" x1="350" y1="0" x2="450" y2="16" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
        <Band id="GF1" title="Dept footer" groupid="G1" top="56" height="20">
          <Item id="F_SUM" type="USERCOLUMN" x1="350" y1="0" x2="450" y2="20" font="0" border="0">
            <ItemExpr prop="0">sum(:AMOUNT)</ItemExpr><ItemValue/>
          </Item>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="790" height="20"/>
  </BC>
</ZelReport>)";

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
