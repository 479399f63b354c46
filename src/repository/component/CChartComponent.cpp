#include "repository/component/CChartComponent.h"

#include <algorithm>
#include <cmath>

#include "repository/BandContent.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/LayoutServices.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/ChartExpressionForm.h"
#include "repository/component/LinkedRows.h"
#include "repository/component/ReferenceTags.h"
#include "repository/item/CReportItem.h"

namespace {

// How deep chart references may nest (items of charts that refer to each
// other's items); deeper ones resolve empty instead of recursing on.
constexpr int kMaxChartReferenceDepth = 16;

thread_local int g_chartReferenceDepth = 0;

class ChartReferenceDepth {
public:
    ChartReferenceDepth() { ++g_chartReferenceDepth; }
    ~ChartReferenceDepth() { --g_chartReferenceDepth; }
    ChartReferenceDepth(const ChartReferenceDepth&) = delete;
    ChartReferenceDepth& operator=(const ChartReferenceDepth&) = delete;
    bool TooDeep() const { return g_chartReferenceDepth > kMaxChartReferenceDepth; }
};

// The components whose own resolution answers for the items they hold.
bool ChartHandsOverItems(const CReportComponent& holder) {
    const CString& type = holder.GetType();
    return type == CString("MDC") || type == CString("SDC") || type == CString("TABLE") ||
           type == CString("CROSSTAB") || type == CString("CHART") || type == CString("BC");
}

bool ChartStartsWith(const CString& text, const char16_t* prefix) {
    const CString p(prefix);
    return text.GetLength() >= p.GetLength() && text.Left(p.GetLength()) == p;
}

// Text `index` of a row entry: empty outside the data set's columns, for an
// entry without a row and for a cell the row lacks.
CString ChartRowText(const ROWDATAINFO& entry, int index, int columnCount) {
    if (index < 0 || index >= columnCount)
        return {};
    return LinkedRowCell(entry.row, index);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

CChartBase::CChartBase(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight,
                       int ly, const CString& sqlid, ChartColumns columns, std::unique_ptr<IChartModel> chart,
                       ItemList items, ChartLink link, ChartLink xlink)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid), m_columns(std::move(columns)),
      m_chart(std::move(chart)), m_items(std::move(items)), m_link(std::move(link)),
      m_xlink(std::move(xlink)) {}

CChartBase::CChartBase(std::unique_ptr<IChartModel> chart)
    : CReportComponent(CString("CHART"), CString(), 0, 0, 0, 0, 0, CString()), m_chart(std::move(chart)) {}

CChartBase::CChartBase(const CChartBase& other)
    : CReportComponent(other), m_columns(other.m_columns),
      m_chart(other.m_chart ? other.m_chart->Clone() : nullptr),
      m_items(band_content::CloneItems(other.m_items)), m_link(other.m_link), m_xlink(other.m_xlink),
      m_yColumnName(other.m_yColumnName), m_sharedRows(other.m_sharedRows),
      m_collectedRows(other.m_collectedRows ? std::make_unique<RowInfoArray>(*other.m_collectedRows)
                                            : nullptr),
      m_pristineItems(band_content::CloneItems(other.m_pristineItems)) {
    // The copy works in the run of the component it was made from.
    SetForm(other.GetForm());
}

CChartComponent::CChartComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                 int rheight, int ly, const CString& sqlid, ChartColumns columns,
                                 std::unique_ptr<IChartModel> chart, ItemList items, ChartLink link,
                                 ChartLink xlink)
    : CChartBase(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(columns), std::move(chart),
                 std::move(items), std::move(link), std::move(xlink)) {
    if (GetChart() && (!GetSeriesColumnName().IsEmpty() || GetValueColumnNames().GetSize() >= 2))
        GetChart()->SetSeriesBound(1);
}

// ---------------------------------------------------------------------------
// Virtual operations

CReportItem* CChartBase::FindItem(const CString& id) const {
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}

int CChartBase::GetAbsoluteX() const {
    const CReportComponent* parent = GetParent();
    if (parent) {
        const CString& type = parent->GetType();
        if (type == CString("MDC") || type == CString("SDC") || type == CString("CROSSTAB")) {
            if (const auto* base = dynamic_cast<const CBaseComponent*>(parent))
                return base->GetAbsoluteX() + GetRx();
        }
    }
    return GetRx();
}

int CChartBase::GetAbsoluteY() const {
    const CReportComponent* parent = GetParent();
    if (parent) {
        const CString& type = parent->GetType();
        if (type == CString("MDC") || type == CString("SDC") || type == CString("CROSSTAB")) {
            if (const auto* base = dynamic_cast<const CBaseComponent*>(parent))
                return base->GetAbsoluteY() + GetRy();
        }
    }
    return GetRy();
}

int CChartBase::ResolveMetaColumns(CReportForm* form) {
    if (form)
        SetForm(form);
    std::vector<int> linkColumns;
    for (const CString& name : m_columns.sdcColumns)
        linkColumns.push_back(FindColumnIndex(form, name));
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    // A copy still drawing from the rows of an earlier run keeps them; this
    // component reads the new ones.
    m_sharedRows = LoadLinkedRows(services, GetId(), GetSqlId(), linkColumns).rows;
    return 1;
}

int CChartBase::Layout(const LayoutParams& params) {
    if (params.draw != 1)
        return 0;
    // Inside a master band the chart shows the rows of the master's current
    // row: the master's values of the link columns, in list order.
    CStringArray values;
    bool linked = false;
    if (!m_columns.sdcColumns.IsEmpty()) {
        if (auto* master = dynamic_cast<CDataComponent*>(GetParent())) {
            linked = true;
            for (const CString& column : m_columns.mdcColumns)
                values.Add(master->ResolveReference(params.form, column));
        }
    }
    // Every drawing works on a fresh copy; this component keeps its state.
    std::unique_ptr<CReportComponent> copy = Clone();
    static_cast<CChartBase&>(*copy).OutputChart(params.form, params.dc, params.offsetY, 1,
                                                linked ? &values : nullptr, params.scale, params.originX);
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing

void CChartBase::OutputChart(CReportForm* form, CDC* dc, int yBase, int output,
                             const CStringArray* masterValues, double scale, int xBase) {
    if (output)
        DrawChart(form, dc, scale, xBase, yBase, masterValues);
}

void CChartBase::DrawChart(CReportForm* form, CDC* dc, double scale, int xBase, int yBase,
                           const CStringArray* masterValues) {
    if (form)
        SetForm(form);
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    ChartExpressionFormScope expressionForm(services ? &services->GetExpressionContext() : nullptr);

    // The items start from their untouched copies at every drawing.
    if (m_pristineItems.empty())
        m_pristineItems = band_content::CloneItems(m_items);
    else
        m_items = band_content::CloneItems(m_pristineItems);

    m_collectedRows = std::make_unique<RowInfoArray>(CollectRows(form, masterValues));
    if (!m_chart)
        return;
    // A chart with neither value columns nor a series column has nothing to
    // show: it is neither filled nor drawn.
    if (m_columns.valueColumnNames.IsEmpty() && m_columns.seriesColumnName.IsEmpty())
        return;
    {
        const ChartDataRows rows = BuildChartRows(form, *m_collectedRows);
        if (m_columns.valueColumnNames.GetSize() >= 2)
            m_chart->SortData(rows, m_columns.valueColumnAliases);
        else
            m_chart->SetData(rows);
    }
    const int x = static_cast<int>(std::trunc((GetAbsoluteX() + xBase) * scale));
    const int y = static_cast<int>(std::trunc((GetLy() + yBase) * scale));
    m_chart->Draw(dc, x, y, scale);
}

// ---------------------------------------------------------------------------
// Data rows

int CChartBase::FindColumnIndex(CReportForm* form, const CString& name) const {
    const CSQLInfo* info = form ? form->FindSqlInfo(GetSqlId()) : nullptr;
    if (!info || name.IsEmpty())
        return -1;
    return info->FindColumnIndex(name);
}

int CChartBase::GetColumnCount(CReportForm* form) const {
    const CSQLInfo* info = form ? form->FindSqlInfo(GetSqlId()) : nullptr;
    return info ? info->GetColumnCount() : 0;
}

RowInfoArray CChartBase::CollectRows(CReportForm* form, const CStringArray* masterValues) const {
    RowInfoArray result;
    if (!m_sharedRows)
        return result;
    const RowInfoArray& all = *m_sharedRows;
    if (!masterValues) {
        result = all;
        return result;
    }
    if (masterValues->IsEmpty())
        return result;
    std::vector<int> columns;
    for (const CString& name : m_columns.sdcColumns)
        columns.push_back(FindColumnIndex(form, name));
    // Only values with a link column to compare with take part.
    const size_t compared = std::min(columns.size(), static_cast<size_t>(masterValues->GetSize()));
    const int columnCount = GetColumnCount(form);

    bool matched = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const ROWDATAINFO& entry = all[i];
        if (entry.kind != RowInfoKind::LinkRunStart) {
            if (matched)
                result.push_back(entry);
            continue;
        }
        if (matched)
            break;
        auto first = std::find_if(all.begin() + static_cast<long>(i), all.end(),
                                  [](const ROWDATAINFO& e) { return e.row != nullptr; });
        if (first == all.end())
            break;
        matched = true;
        for (size_t k = 0; k < compared; ++k) {
            if (ChartRowText(*first, columns[k], columnCount) != (*masterValues)[k]) {
                matched = false;
                break;
            }
        }
    }
    return result;
}

ChartDataRows CChartBase::BuildChartRows(CReportForm* form, const RowInfoArray& rows) const {
    ChartDataRows result;
    const int a = FindColumnIndex(form, m_columns.categoryColumnName);
    std::vector<int> v;
    for (const CString& name : m_columns.valueColumnNames)
        v.push_back(FindColumnIndex(form, name));
    const int s = FindColumnIndex(form, m_columns.seriesColumnName);
    const int g = FindColumnIndex(form, m_columns.mseriesColumnName);
    const int y = FindColumnIndex(form, m_yColumnName);
    const int n = GetColumnCount(form);
    const int valueCount = static_cast<int>(v.size());
    if (valueCount < 2 && s == -1 && valueCount == 0)
        return result;

    for (const ROWDATAINFO& entry : rows) {
        if (entry.kind != RowInfoKind::DataRow)
            continue;
        auto text = [&](int index) { return ChartRowText(entry, index, n); };
        CStringArray row;
        if (valueCount >= 2) {
            row.Add(text(a));
            for (int column : v)
                row.Add(text(column));
        } else {
            const CString value = valueCount == 1 ? text(v[0]) : CString();
            row.Add(text(a));
            row.Add(text(s));
            if (y == -1) {
                row.Add(value);
                row.Add(text(g));
                row.Add(CString());
            } else {
                row.Add(text(y));
                row.Add(text(g));
                row.Add(value);
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

// ---------------------------------------------------------------------------
// References and chart functions

CString CChartBase::ResolveReference(CReportForm* form, const CString& reference) {
    ChartReferenceDepth depth;
    if (depth.TooDeep())
        return {};
    try {
        return ResolveReferenceAt(form, reference);
    } catch (...) {
        return {};
    }
}

CString CChartBase::ResolveReferenceAt(CReportForm* form, const CString& reference) {
    if (form)
        SetForm(form);
    CString text = reference;
    if (IsItemTag(text)) {
        if (!form)
            return {};
        CString answer;
        if (ResolveItemReference(
                form, this, text, ChartHandsOverItems,
                [&](const CString& value) { return FindColumnIndex(form, value) >= 0; }, answer))
            return answer;
        text = answer;
    }
    // A data-set reference that never closes names nothing.
    if (ChartStartsWith(text, u"[M:") && text.Find(u']') <= 3)
        return {};
    CString value;
    if (ResolveTaggedReference(form, text, value))
        return value;

    const int index = FindColumnIndex(form, text);
    if (index < 0 || !m_collectedRows)
        return {};
    const int columnCount = GetColumnCount(form);
    for (const ROWDATAINFO& entry : *m_collectedRows) {
        if (entry.kind == RowInfoKind::DataRow)
            return ChartRowText(entry, index, columnCount);
    }
    return {};
}

bool CChartBase::GetChartValue(const CString& name, CString& value) {
    value.Empty();
    if (!m_chart)
        return false;
    return m_chart->GetPointFunctionValue(name, m_linkCategory, m_linkSeries, value);
}
