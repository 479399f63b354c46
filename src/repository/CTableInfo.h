#pragma once
// One table as the query designer placed it, with its columns. Kept with
// its query and copied with it; nothing else reads it.

#include "platform/Collections.h"

class CTableInfo : public CObject {
public:
    CTableInfo(const CString& alias, const CString& owner, const CString& name, const CString& comment,
               const CString& displayName, CStringArray columnIndexes, CStringArray columnNames,
               CStringArray columnTypes, CStringArray columnAliases, CStringArray columnComments,
               CStringArray columnNamesCopy, CStringArray selectedColumns, int x, int y);
    CTableInfo(const CTableInfo&) = default;
    const char* GetKindName() const override { return "CTableInfo"; }

    const CString& GetAlias() const { return m_alias; }
    const CString& GetName() const { return m_name; }
    const CString& GetOwner() const { return m_owner; }
    const CString& GetComment() const { return m_comment; }
    const CString& GetDisplayName() const { return m_displayName; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetAlias(const CString& v) { m_alias = v; }
    void SetName(const CString& v) { m_name = v; }
    void SetX(int v) { m_x = v; }
    void SetY(int v) { m_y = v; }

    const CStringArray& GetColumnIndexes() const { return m_columnIndexes; }
    const CStringArray& GetColumnNames() const { return m_columnNames; }
    const CStringArray& GetColumnTypes() const { return m_columnTypes; }
    const CStringArray& GetColumnAliases() const { return m_columnAliases; }
    const CStringArray& GetColumnComments() const { return m_columnComments; }
    const CStringArray& GetSelectedColumns() const { return m_selectedColumns; }
    void SetColumnIndexes(CStringArray v) { m_columnIndexes = std::move(v); }
    void SetColumnNames(CStringArray v) { m_columnNames = std::move(v); }
    void SetColumnTypes(CStringArray v) { m_columnTypes = std::move(v); }
    void SetColumnAliases(CStringArray v) { m_columnAliases = std::move(v); }
    void SetColumnComments(CStringArray v) { m_columnComments = std::move(v); }
    void SetSelectedColumns(CStringArray v) { m_selectedColumns = std::move(v); }

private:
    CString m_alias;
    CString m_name;
    CString m_owner;
    CString m_comment;
    CString m_displayName;
    CStringArray m_columnNamesCopy;
    CStringArray m_columnIndexes;
    CStringArray m_columnNames;
    CStringArray m_columnTypes;
    CStringArray m_columnAliases;
    CStringArray m_columnComments;
    CStringArray m_selectedColumns;
    int m_x;
    int m_y;
};
