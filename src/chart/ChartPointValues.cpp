// What expressions read of a chart while it draws: the point being drawn
// (its value, category, series and the totals of its graph) and the point
// the user picked in the preview.

#include <exception>
#include <initializer_list>

#include "chart/CChart.h"
#include "chart/csupporter/CGraph.h"

namespace {

// Text `index` of a list; empty without the list or outside it.
CString ChartPointListText(const CStringArray* list, int index) {
    if (!list || index < 0 || index >= list->GetSize())
        return CString();
    return list->GetAt(index);
}

// Entry `category` of value list `row`; empty outside the table.
CString ChartPointTableText(const ChartValueTable* table, int row, int category) {
    if (!table || row < 0 || static_cast<size_t>(row) >= table->size())
        return CString();
    return ChartPointListText(&(*table)[static_cast<size_t>(row)], category);
}

bool ChartPointNameIs(const CString& name, std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names) {
        if (name == CString(n))
            return true;
    }
    return false;
}

} // namespace

CString CChart::GetCurrentValueText() const {
    const CGraph* graph = FindGraph(currentpointmajor ? 0 : 1);
    if (!graph)
        return CString();
    try {
        return graph->GetAccumValueText(currentcategory);
    } catch (const std::exception&) {
        return CString();
    }
}

CString CChart::GetCurrentSecondValueText() const {
    const CGraph* graph = FindGraph(currentpointmajor ? 0 : 1);
    if (!graph)
        return CString();
    try {
        return graph->GetSecondAccumValueText(currentpointmajor ? currentseries : 0);
    } catch (const std::exception&) {
        return CString();
    }
}

bool CChart::GetPointFunctionValue(const CString& name, int linkCategory, int linkSeries,
                                   CString& value) const {
    value.Empty();
    if (ChartPointNameIs(name, {u"linkValue", u"chartLinkValue", u"chartvalue"})) {
        value = ChartPointTableText(valuetable.get(), linkSeries, linkCategory);
        return true;
    }
    if (ChartPointNameIs(name, {u"linkCategory", u"chartLinkCategory", u"chartcategory"})) {
        value = GetCategoryName(linkCategory);
        return true;
    }
    if (ChartPointNameIs(name, {u"linkSeries", u"chartLinkSeries", u"chartseries"})) {
        const int count = GetSeriesCount();
        // A negative index (no point picked yet) names no series.
        if (count > 0 && linkSeries >= 0)
            value = ChartPointListText(seriesnames.get(), linkSeries % count);
        return true;
    }
    if (name == CString(u"thisValue")) {
        if (currentseries == -1) {
            value = GetCategoryName(currentcategory);
            return true;
        }
        const int groups = seriesgroupnames ? seriesgroupnames->GetSize() : 0;
        // The row index is computed in 64 bits: no index from the drawing
        // can overflow into another row.
        long long row = currentseries;
        if (groups > 1)
            row += static_cast<long long>(GetSeriesCount()) * currentgroup;
        if (row >= 0 && row <= 0x7fffffffLL)
            value = ChartPointTableText(valuetable.get(), static_cast<int>(row), currentcategory);
        return true;
    }
    if (name == CString(u"thisCategory")) {
        value = GetCategoryName(currentcategory);
        return true;
    }
    if (name == CString(u"thisSeries")) {
        if (currentseries != -1)
            value = ChartPointListText(seriesnames.get(), currentseries);
        return true;
    }
    if (name == CString(u"sumSeries")) {
        if (currentseries != -1)
            value = GetCurrentSecondValueText();
        return true;
    }
    if (name == CString(u"sumCategory")) {
        value = GetCurrentValueText();
        return true;
    }
    return false;
}
