#include "repository/CCRBand.h"

CCRBand::CCRBand(const CString& id, const CString& title, const CString& groupId, int top, int height,
                 CStringArray groupColumns, SortColumnList sortColumns, CStringArray suppColumns,
                 int pagebreak, int iteration, int expandable, int comppagebreak, int viteration,
                 int hiteration)
    : CDCBand(id, title, groupId, top, height, std::move(groupColumns), std::move(sortColumns),
              std::move(suppColumns), pagebreak, iteration, expandable, comppagebreak, 0, ExpressionMap()) {
    m_vIteration = viteration;
    m_hIteration = hiteration;
}
