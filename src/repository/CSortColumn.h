#pragma once
// One sort key of a band: a column name and the direction text as written
// (the consumers read it; "ASC" where grouping adds keys of its own).

#include <memory>

#include "platform/Collections.h"

class CSortColumn : public CObject {
public:
    CSortColumn(const CString& column, const CString& dir) : m_column(column), m_dir(dir) {}
    CSortColumn(const CSortColumn&) = default;
    const char* GetKindName() const override { return "CSortColumn"; }
    std::unique_ptr<CSortColumn> Clone() const { return std::make_unique<CSortColumn>(*this); }

    const CString& GetColumn() const { return m_column; }
    const CString& GetDir() const { return m_dir; }
    void SetColumn(const CString& v) { m_column = v; }
    void SetDir(const CString& v) { m_dir = v; }

private:
    CString m_column;
    CString m_dir;
};
