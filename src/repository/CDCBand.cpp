#include "repository/CDCBand.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/Exceptions.h"
#include "repository/BandContent.h"
#include "repository/ModelTypes.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

CDCBand::CDCBand(const CString& id, const CString& title, const CString& groupId, int top, int height,
                 CStringArray groupColumns, SortColumnList sortColumns, CStringArray suppColumns,
                 int pagebreak, int iteration, int expandable, int comppagebreak, int fixedposition,
                 ExpressionMap expressions)
    : m_id(id), m_title(title), m_groupId(groupId), m_top(top), m_height(height),
      m_groupColumns(std::move(groupColumns)), m_sortColumns(std::move(sortColumns)),
      m_suppColumns(std::move(suppColumns)), m_pageBreak(pagebreak), m_iteration(iteration),
      m_expandable(expandable), m_compPageBreak(comppagebreak), m_fixedPosition(fixedposition),
      m_expressions(std::move(expressions)) {
    ParseBandCode(m_id, m_kind, m_groupLevel);
}

CDCBand::CDCBand(const CString& id, const CString& title, int height)
    : m_id(id), m_title(title), m_height(height) {
    ParseBandCode(m_id, m_kind, m_groupLevel);
}

CDCBand::CDCBand(const CDCBand& other)
    : CObject(other), m_id(other.m_id), m_kind(other.m_kind), m_groupLevel(other.m_groupLevel),
      m_title(other.m_title), m_groupId(other.m_groupId), m_userTitle(other.m_userTitle), m_top(other.m_top),
      m_height(other.m_height), m_groupColumns(other.m_groupColumns), m_suppColumns(other.m_suppColumns),
      m_components(band_content::CloneComponents(other.m_components)),
      m_items(band_content::CloneItems(other.m_items)), m_curEditing(other.m_curEditing),
      m_groupIndex(other.m_groupIndex), m_pageBreak(other.m_pageBreak), m_iteration(other.m_iteration),
      m_expandable(other.m_expandable), m_compPageBreak(other.m_compPageBreak),
      m_vIteration(other.m_vIteration), m_hIteration(other.m_hIteration),
      m_fixedPosition(other.m_fixedPosition), m_showFirstPage(other.m_showFirstPage),
      m_footerState(other.m_footerState), m_originalHeight(other.m_originalHeight),
      m_expressions(other.m_expressions), m_backColor(other.m_backColor), m_fastFlag(other.m_fastFlag),
      m_heightExpressionFlag(other.m_heightExpressionFlag), m_skipBandHeight(other.m_skipBandHeight),
      m_skipState(0) {
    for (const auto& s : other.m_sortColumns)
        m_sortColumns.push_back(s->Clone());
    for (const auto& p : other.m_bandPages)
        m_bandPages.push_back(p->Clone());
}

CDCBand::~CDCBand() = default;

std::unique_ptr<CDCBand> CDCBand::Clone() const {
    return std::make_unique<CDCBand>(*this);
}

void CDCBand::ParseBandCode(const CString& id, int& kind, int& groupLevel) {
    kind = -1;
    groupLevel = 0;
    if (id.IsEmpty())
        return;
    if (id.GetLength() == 2) {
        static const char* const kCodes[] = {"PH", "PF", "MP", "DH", "DA"};
        for (int i = 0; i < 5; ++i) {
            if (id == CString(kCodes[i]))
                kind = i;
        }
        return;
    }
    if (id.GetLength() < 2)
        return;
    const CString head = id.Left(2);
    if (head == CString("GH"))
        kind = 5;
    else if (head == CString("GF"))
        kind = 6;
    groupLevel = StringToInt(id.Mid(2));
}

int CDCBand::GetBottom() const {
    return TruncateToInt(static_cast<double>(m_top) + m_height);
}

CReportComponent* CDCBand::GetComponent(int index) const {
    if (index < 0 || index >= GetComponentCount())
        throw CInvalidArgException();
    return m_components[static_cast<size_t>(index)].get();
}

int CDCBand::IndexOfComponent(const CReportComponent* component) const {
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i].get() == component)
            return static_cast<int>(i);
    }
    return -1;
}

void CDCBand::AddComponent(std::unique_ptr<CReportComponent> component) {
    if (component)
        m_components.push_back(std::move(component));
}

CReportItem* CDCBand::GetItem(int index) const {
    if (index < 0 || index >= GetItemCount())
        throw CInvalidArgException();
    return m_items[static_cast<size_t>(index)].get();
}

int CDCBand::IndexOfItem(const CReportItem* item) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

int CDCBand::GetMaxItemBottom() const {
    int bottom = 0;
    bool any = false;
    for (const auto& item : m_items) {
        const int y = item->GetBottomRight().y;
        bottom = any ? std::max(bottom, y) : y;
        any = true;
    }
    return bottom;
}

void CDCBand::AddItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_items.push_back(std::move(item));
}

CBandPage* CDCBand::GetBandPage(int index) const {
    if (index < 0 || index >= GetBandPageCount())
        return nullptr;
    return m_bandPages[static_cast<size_t>(index)].get();
}

int CDCBand::GetDataComponentCount() const {
    return band_content::CountDataComponents(m_components, true);
}

CReportComponent* CDCBand::GetDataComponent(int n) const {
    return band_content::RankedDataComponent(m_components, true, n);
}

int CDCBand::ScaleItems(double factor) {
    band_content::ScaleItems(m_items, factor);
    band_content::ScaleComponents(m_components, factor);
    for (auto& page : m_bandPages)
        page->ScaleItems(factor);
    m_originalHeight = ScaleCoordinate(m_originalHeight, factor);
    m_height = ScaleCoordinate(m_height, factor);
    return 1;
}

int CDCBand::SwitchOrientation(double a, double b) {
    int d = 0;
    int c = 0;
    bool first = true;
    for (const auto& comp : m_components) {
        const int bottom = TruncateToInt(static_cast<double>(comp->GetRy()) + comp->GetRHeight());
        d = first ? comp->GetRy() : std::max(d, comp->GetRy());
        c = first ? bottom : std::min(c, bottom);
        first = false;
    }
    for (auto& comp : m_components) {
        comp->SetRx(ScaleCoordinate(comp->GetRx(), a));
        comp->SetRy(ScaleCoordinate(comp->GetRy(), a));
        comp->SetLy(ScaleCoordinate(comp->GetLy(), a));
    }
    const int f = ScaleCoordinate(m_height, b);
    for (auto& item : m_items) {
        const double m = static_cast<double>(item->GetHeight()) * a;
        ItemPoint& q = item->GetTopLeft();
        ItemPoint& r = item->GetBottomRight();
        q.x = ScaleCoordinate(q.x, a);
        r.x = ScaleCoordinate(r.x, a);
        if (q.y > d) {
            if (r.y >= c) {
                r.y = TruncateToInt(f - (static_cast<double>(m_height) - r.y) * a);
                q.y = TruncateToInt(r.y - m);
            } else if (r.y == m_height) {
                r.y = ScaleCoordinate(r.y, b);
                q.y = TruncateToInt(r.y - m);
            } else {
                q.y = b <= 1 ? ScaleCoordinate(q.y, b) : TruncateToInt(m / 2 + static_cast<double>(q.y) * b);
                r.y = TruncateToInt(q.y + m);
            }
        } else {
            q.y = ScaleCoordinate(q.y, a);
            r.y = TruncateToInt(q.y + m);
        }
        item->SetFontSize(ScaleCoordinate(item->GetFontSize(), a));
    }
    m_originalHeight = ScaleCoordinate(m_originalHeight, a);
    m_height = f;
    return 1;
}

void CDCBand::ClearContent() {
    m_items.clear();
    m_components.clear();
    for (auto& page : m_bandPages)
        page->Reset(m_height);
}

void CDCBand::ExchangeWithBandPage(int a, int b) {
    const int positions = GetBandPageCount() + 1;
    if (a <= 0 || b <= 0 || a > positions || b > positions || a == b)
        return;
    if (a != 1 && b != 1) {
        RemoveBandPage(a - 2);
        return;
    }
    CBandPage& page = *m_bandPages[static_cast<size_t>((a == 1 ? b : a) - 2)];
    const int height = m_height;
    m_height = page.GetHeight();
    page.SetHeight(height);
    std::swap(m_items, page.GetItems());
    std::swap(m_components, page.GetComponents());
}

void CDCBand::RemoveBandPage(int index) {
    if (index < 0 || index >= GetBandPageCount())
        return;
    m_bandPages.erase(m_bandPages.begin() + index);
}

void CDCBand::RemoveComponents() {
    m_components.clear();
}

void CDCBand::UpdateFastMode() {
    m_fastFlag = 1;
    if (m_expandable || GetBandPageCount() > 1) {
        m_fastFlag = 0;
        return;
    }
    for (const auto& comp : m_components) {
        const CString& type = comp->GetType();
        if (type == CString("SDC") || type == CString("CROSSTAB")) {
            m_fastFlag = 0;
            return;
        }
        if (type == CString("TABLE")) {
            m_fastFlag = comp->GetFastFlag();
            if (m_fastFlag == 0)
                return;
        }
    }
    for (const auto& item : m_items) {
        if (item->GetAutoSize()) {
            m_fastFlag = 0;
            return;
        }
    }
    if (m_heightExpressionFlag)
        m_fastFlag = 0;
}
