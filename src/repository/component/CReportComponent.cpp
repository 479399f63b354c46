/*
 * Gives the base answers of a report component: it finds no items, matches only its own id and
 * lists only its own data-set id. Kinds that hold children or cells can override these. The static
 * tag tests sort operand texts by their opening characters.
 */
#include "repository/component/CReportComponent.h"

#include "repository/item/CReportItem.h"

CReportComponent::CReportComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                   int rheight, int ly, const CString& sqlid)
    : m_type(type), m_id(id), m_rx(rx), m_ry(ry), m_rwidth(rwidth), m_rheight(rheight), m_ly(ly),
      m_sqlid(sqlid) {}

// The group height sums are not in this list, so a copy has them at 0; a new field must be added
// here by hand or copies lose it.
CReportComponent::CReportComponent(const CReportComponent& other)
    : CObject(other), m_type(other.m_type), m_id(other.m_id), m_rx(other.m_rx), m_ry(other.m_ry),
      m_rwidth(other.m_rwidth), m_rheight(other.m_rheight), m_ly(other.m_ly), m_sqlid(other.m_sqlid),
      m_caption(other.m_caption), m_parent(other.m_parent), m_groupPageUse(other.m_groupPageUse),
      m_fastFlag(other.m_fastFlag), m_continued(other.m_continued), m_firstPart(other.m_firstPart),
      m_fastModeKind(other.m_fastModeKind) {}

CReportItem* CReportComponent::FindItem(const CString&) const {
    return nullptr;
}

CReportComponent* CReportComponent::FindComponent(const CString& id) {
    return m_id == id ? this : nullptr;
}

// The item is taken by value, so it is destroyed on return.
void CReportComponent::AddItem(std::unique_ptr<CReportItem>) {}

void CReportComponent::CollectSqlIds(CStringArray& list) const {
    if (m_sqlid.IsEmpty())
        return;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list[i] == m_sqlid)
            return;
    }
    list.Add(m_sqlid);
}

namespace {

bool StartsWith(const CString& text, const char16_t* prefix, int length) {
    // The length has to be the prefix's own character count; any other makes the comparison fail.
    return text.GetLength() >= length && text.Left(length) == CString(prefix);
}

} // namespace

bool CReportComponent::IsArgumentTag(const CString& text) {
    return StartsWith(text, u"[A]", 3);
}

bool CReportComponent::IsCrosstabTag(const CString& text) {
    return StartsWith(text, u"[CT]", 4);
}

bool CReportComponent::IsItemTag(const CString& text) {
    return StartsWith(text, u"[I]", 3);
}

bool CReportComponent::IsMetaTag(const CString& text) {
    // The first closing bracket must stand at index 4 or later: "[M:a]" has it at 4 and passes,
    // "[M:]" at 3 and fails.
    return StartsWith(text, u"[M:", 3) && text.Find(u']') >= 4;
}
