#include "repository/CSQLInfo.h"

#include <algorithm>
#include <utility>

CSQLInfo::CSQLInfo(const CString& id, const CString& type, const CString& dbid, const CString& sql,
                   const CString& udssql, const CString& presql, const CString& comments,
                   std::unique_ptr<TableInfoList> tables, std::unique_ptr<ColumnInfoList> columns,
                   int textflag, int ismeta)
    : m_id(id), m_type(type), m_dbid(dbid), m_sql(sql), m_udssql(udssql), m_presql(presql),
      m_comments(comments), m_tables(std::move(tables)), m_columns(std::move(columns)), m_textflag(textflag),
      m_ismeta(ismeta) {}

CSQLInfo::CSQLInfo(const CSQLInfo& other)
    : CObject(other), m_id(other.m_id), m_type(other.m_type), m_dbid(other.m_dbid), m_sql(other.m_sql),
      m_udssql(other.m_udssql), m_presql(other.m_presql), m_comments(other.m_comments),
      m_textflag(other.m_textflag), m_ismeta(other.m_ismeta), m_binding(other.m_binding),
      m_dataText(other.m_dataText), m_dataFile(other.m_dataFile) {
    if (other.m_tables) {
        m_tables = std::make_unique<TableInfoList>();
        for (const auto& t : *other.m_tables)
            m_tables->push_back(std::make_unique<CTableInfo>(*t));
    }
    if (other.m_columns) {
        m_columns = std::make_unique<ColumnInfoList>();
        for (const auto& c : *other.m_columns)
            m_columns->push_back(std::make_unique<CColumnInfo>(*c));
    }
}

const CString& CSQLInfo::GetDataText() const {
    static const CString kNoText;
    return m_dataText ? *m_dataText : kNoText;
}

void CSQLInfo::SetDataText(const CString& v) {
    // The binding hands the same rows over once per kind of data source:
    // the text already held stays, rather than a second copy of it.
    if (m_dataText && *m_dataText == v)
        return;
    m_dataText = v.IsEmpty() ? nullptr : std::make_shared<const CString>(v);
}

const CString& CSQLInfo::GetQueryText() const {
    return m_type == CString("db") ? m_sql : m_udssql;
}

int CSQLInfo::FindColumnIndex(const CString& name) const {
    if (!m_columns)
        return -1;
    // Compared unit by unit in upper case: every bound item asks on every
    // row, so no upper-case copies are made.
    const std::u16string_view wanted = name.View();
    for (size_t i = 0; i < m_columns->size(); ++i) {
        const std::u16string_view candidate = (*m_columns)[i]->GetName().View();
        if (candidate.size() == wanted.size() &&
            std::equal(candidate.begin(), candidate.end(), wanted.begin(), [](char16_t a, char16_t b) {
                return platform::ToUpperUnit(a) == platform::ToUpperUnit(b);
            }))
            return static_cast<int>(i);
    }
    return -1;
}
