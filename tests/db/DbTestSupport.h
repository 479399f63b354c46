#pragma once
// Small report forms and helpers shared by the data-layer tests.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/RowBuffer.h"
#include "repository/CArgInfo.h"
#include "repository/CReportForm.h"

namespace dbtest {

struct SqlDef {
    std::string id;
    std::vector<std::string> columns; // "NAME" or "NAME:TYPE"
    std::string sql;
};

inline std::unique_ptr<CReportForm> MakeForm(const std::vector<SqlDef>& defs) {
    auto form = std::make_unique<CReportForm>();
    auto map = std::make_unique<SqlInfoMap>();
    for (const SqlDef& def : defs) {
        auto columns = std::make_unique<ColumnInfoList>();
        int index = 0;
        for (const std::string& c : def.columns) {
            std::string name = c, type = "STRING";
            size_t colon = c.find(':');
            if (colon != std::string::npos) {
                name = c.substr(0, colon);
                type = c.substr(colon + 1);
            }
            columns->push_back(std::make_unique<CColumnInfo>(CString::FromUtf8(std::to_string(index++)),
                                                             CString::FromUtf8(name), CString::FromUtf8(type),
                                                             CString(), CString()));
        }
        CString id = CString::FromUtf8(def.id);
        (*map)[id] =
            std::make_unique<CSQLInfo>(id, CString("db"), CString("DB1"), CString::FromUtf8(def.sql),
                                       CString(), CString(), CString(), nullptr, std::move(columns), 0, 0);
    }
    form->SetSqlInfos(std::move(map));
    return form;
}

// The rows of a data set as UTF-8 texts.
inline std::vector<std::vector<std::string>> Rows(const DATASET_DATAINFO& record) {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < record.rowCount; ++r) {
        std::vector<std::string> row;
        const DatasetRow& cells = *record.rows.GetAt(r);
        for (const CString& c : cells)
            row.push_back(c.ToUtf8());
        out.push_back(std::move(row));
    }
    return out;
}

using Table = std::vector<std::vector<std::string>>;

// The report's arguments, each as name, type and value.
inline void SetArgs(CReportForm& form, std::vector<std::array<std::string, 3>> args) {
    auto info = std::make_unique<CArgInfo>();
    auto names = std::make_unique<CStringArray>();
    auto types = std::make_unique<CStringArray>();
    auto values = std::make_unique<CStringArray>();
    for (auto& [n, t, v] : args) {
        names->Add(CString::FromUtf8(n));
        types->Add(CString::FromUtf8(t));
        values->Add(CString::FromUtf8(v));
    }
    info->SetArgNames(std::move(names));
    info->SetArgTypes(std::move(types));
    info->SetArgValues(std::move(values));
    form.SetArgInfo(std::move(info));
}

// Bytes from the hex text the python readers print.
inline std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Stream records in the reply format, for tests that need exact bytes.
inline void PutLength(std::string& s, int32_t n) {
    uint32_t u = static_cast<uint32_t>(n);
    s.push_back(static_cast<char>(u >> 24));
    s.push_back(static_cast<char>(u >> 16));
    s.push_back(static_cast<char>(u >> 8));
    s.push_back(static_cast<char>(u));
}
inline std::string Rec(char tag, const std::string& body) {
    std::string s(1, tag);
    PutLength(s, static_cast<int32_t>(body.size()));
    return s + body;
}
inline std::string Start(const std::string& name) {
    return Rec('P', name);
}
inline std::string Row(const std::string& text) {
    return Rec('\x01', text);
}
inline std::string Pic(const std::string& bytes) {
    return Rec('\x02', bytes);
}
inline std::string End() {
    return std::string(1, '\0');
}

} // namespace dbtest
