#include "repository/CTableInfo.h"

#include <utility>

CTableInfo::CTableInfo(const CString& alias, const CString& owner, const CString& name,
                       const CString& comment, const CString& displayName, CStringArray columnIndexes,
                       CStringArray columnNames, CStringArray columnTypes, CStringArray columnAliases,
                       CStringArray columnComments, CStringArray columnNamesCopy,
                       CStringArray selectedColumns, int x, int y)
    : m_alias(alias), m_name(name), m_owner(owner), m_comment(comment), m_displayName(displayName),
      m_columnNamesCopy(std::move(columnNamesCopy)), m_columnIndexes(std::move(columnIndexes)),
      m_columnNames(std::move(columnNames)), m_columnTypes(std::move(columnTypes)),
      m_columnAliases(std::move(columnAliases)), m_columnComments(std::move(columnComments)),
      m_selectedColumns(std::move(selectedColumns)), m_x(x), m_y(y) {}
