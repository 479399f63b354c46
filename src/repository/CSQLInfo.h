#pragma once
// One query of a report: the data source it runs on, its statement texts,
// the designer's tables and the result columns.

#include <memory>

#include "platform/Collections.h"
#include "repository/CColumnInfo.h"
#include "repository/CTableInfo.h"

using TableInfoList = CTypedOwnerArray<CTableInfo>;
using ColumnInfoList = CTypedOwnerArray<CColumnInfo>;

class CSQLInfo : public CObject {
public:
    CSQLInfo(const CString& id, const CString& type, const CString& dbid, const CString& sql,
             const CString& udssql, const CString& presql, const CString& comments,
             std::unique_ptr<TableInfoList> tables, std::unique_ptr<ColumnInfoList> columns, int textflag,
             int ismeta);
    CSQLInfo(const CSQLInfo& other);
    CSQLInfo& operator=(const CSQLInfo&) = delete;
    const char* GetKindName() const override { return "CSQLInfo"; }

    const CString& GetId() const { return m_id; }
    const CString& GetType() const { return m_type; }
    const CString& GetDbId() const { return m_dbid; }
    const CString& GetSql() const { return m_sql; }
    const CString& GetUdsSql() const { return m_udssql; }
    const CString& GetPreSql() const { return m_presql; }
    const CString& GetComments() const { return m_comments; }
    // Null when absent.
    const TableInfoList* GetTables() const { return m_tables.get(); }
    const ColumnInfoList* GetColumns() const { return m_columns.get(); }
    ColumnInfoList* GetColumns() { return m_columns.get(); }
    int GetTextFlag() const { return m_textflag; }
    int GetIsMeta() const { return m_ismeta; }
    const CString& GetDataSourceBinding() const { return m_binding; }
    void SetId(const CString& v) { m_id = v; }
    void SetType(const CString& v) { m_type = v; }
    void SetDbId(const CString& v) { m_dbid = v; }
    void SetSql(const CString& v) { m_sql = v; }
    void SetUdsSql(const CString& v) { m_udssql = v; }
    void SetPreSql(const CString& v) { m_presql = v; }
    void SetComments(const CString& v) { m_comments = v; }
    void SetIsMeta(int v) { m_ismeta = v; }
    void SetDataSourceBinding(const CString& v) { m_binding = v; }
    // The rows the page handed over for this query, read instead of asking
    // the server (empty until set). The text can be as large as the data
    // set itself, so copies of the definition (a run's own copy of the form)
    // and the queries of one data source share it instead of copying it; it
    // is never changed in place, only replaced.
    const CString& GetDataText() const;
    void SetDataText(const CString& v);
    void SetDataText(std::shared_ptr<const CString> text) { m_dataText = std::move(text); }
    // The shared text itself (null when none was set), for a reader that
    // lets this definition's hold go while it reads.
    const std::shared_ptr<const CString>& ShareDataText() const { return m_dataText; }
    // This definition no longer holds the text; it is freed with its last
    // holder.
    void ReleaseDataText() { m_dataText.reset(); }
    // The file the data text was read from, as the page named it (empty
    // for a text handed over as it is), so that what is wrong with the data
    // can name the person's own file.
    const CString& GetDataFileName() const { return m_dataFile; }
    void SetDataFileName(const CString& v) { m_dataFile = v; }
    // Each frees the list it replaces.
    void SetTables(std::unique_ptr<TableInfoList> tables) { m_tables = std::move(tables); }
    void SetColumns(std::unique_ptr<ColumnInfoList> columns) { m_columns = std::move(columns); }

    // sql for the type "db" (exactly), otherwise udssql.
    const CString& GetQueryText() const;
    int GetColumnCount() const { return m_columns ? static_cast<int>(m_columns->size()) : 0; }
    // Position of the first column whose name equals the given one in upper
    // case; -1 when none does.
    int FindColumnIndex(const CString& name) const;

private:
    CString m_id;
    CString m_type;
    CString m_dbid;
    CString m_sql;
    CString m_udssql;
    CString m_presql;
    CString m_comments;
    std::unique_ptr<TableInfoList> m_tables;
    std::unique_ptr<ColumnInfoList> m_columns;
    int m_textflag;
    int m_ismeta;
    CString m_binding;
    std::shared_ptr<const CString> m_dataText;
    CString m_dataFile;
};
