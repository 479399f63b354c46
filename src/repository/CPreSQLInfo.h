#pragma once
// A statement that runs on a data source before the report's queries.

#include "platform/Collections.h"

class CPreSQLInfo : public CObject {
public:
    CPreSQLInfo(const CString& id, const CString& dbid, const CString& sql)
        : m_id(id), m_dbid(dbid), m_sql(sql) {}
    CPreSQLInfo(const CPreSQLInfo&) = default;
    const char* GetKindName() const override { return "CPreSQLInfo"; }

    const CString& GetId() const { return m_id; }
    const CString& GetDbId() const { return m_dbid; }
    const CString& GetSql() const { return m_sql; }
    void SetId(const CString& v) { m_id = v; }
    void SetDbId(const CString& v) { m_dbid = v; }
    void SetSql(const CString& v) { m_sql = v; }

private:
    CString m_id;
    CString m_dbid;
    CString m_sql;
};
