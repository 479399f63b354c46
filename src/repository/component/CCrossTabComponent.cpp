#include "repository/component/CCrossTabComponent.h"

#include <algorithm>

#include "repository/CDCBand.h"
#include "repository/ModelTypes.h"

CCrossTabComponent::CCrossTabComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                       int rheight, int ly, const CString& sqlid, BandList bands,
                                       CStringArray mdcColumns, CStringArray sdcColumns)
    : CBaseComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands)),
      m_masterColumns(std::move(mdcColumns)), m_detailColumns(std::move(sdcColumns)) {}

// The clone starts without a current instance (no matrix, labels or sizes:
// the next page pass restores or builds it) but keeps every finished
// instance. The cache holds its matrices by value, so copying the map is a
// deep copy; the definitions in it are shared read-only. The row buffer is
// shared: it lives until its last user is gone.
CCrossTabComponent::CCrossTabComponent(const CCrossTabComponent& other)
    : CBaseComponent(other), m_masterColumns(other.m_masterColumns), m_detailColumns(other.m_detailColumns),
      m_filteredData(other.m_filteredData),
      m_crossTabInfo(other.m_crossTabInfo ? std::make_unique<CCrossTabInfo>(*other.m_crossTabInfo) : nullptr),
      m_columnLevelCount(other.m_columnLevelCount), m_rowLevelCount(other.m_rowLevelCount),
      m_dataFieldCount(other.m_dataFieldCount), m_masterKey(other.m_masterKey),
      m_currentRowIndex(other.m_currentRowIndex), m_currentColumnIndex(other.m_currentColumnIndex),
      m_droppedPositionCount(other.m_droppedPositionCount), m_columnTotalLines(other.m_columnTotalLines),
      m_rowTotalLines(other.m_rowTotalLines), m_columnLevelSpans(other.m_columnLevelSpans),
      m_rowLevelSpans(other.m_rowLevelSpans), m_sharedRows(other.m_sharedRows),
      m_runStarts(other.m_runStarts), m_rowList(other.m_rowList), m_instances(other.m_instances) {}

CCrossTabComponent::~CCrossTabComponent() = default;

std::unique_ptr<CReportComponent> CCrossTabComponent::Clone() const {
    return std::make_unique<CCrossTabComponent>(*this);
}

int CCrossTabComponent::ResolveMetaColumns(CReportForm* form) {
    LoadRows(form);
    return CBaseComponent::ResolveMetaColumns(form);
}

void CCrossTabComponent::ResetLayout(CReportForm* form) {
    m_lineCursor = 0;
    m_nextColumn = 0;
    m_savedLine = 0;
    m_hasMore = 0;
    m_started = 0;
    m_headerPlaced = 0;
    m_completed = 0;
    SetPageCursor(0);
    // The crosstab lays itself out through its parent's page pass, so only
    // its bands and children have layout state of their own to clear.
    ResetBandChildren(form);
}

namespace {

void ScaleValues(std::vector<int>& values, size_t count, double factor) {
    count = std::min(count, values.size());
    for (size_t i = 0; i < count; ++i)
        values[i] = ScaleCoordinate(values[i], factor);
}

} // namespace

int CCrossTabComponent::ApplyScale(double factor) {
    for (const auto& band : GetBands())
        band->ScaleItems(factor);
    // Each instance is scaled by its own counts; an instance that was never
    // measured has nothing to scale. The current instance's arrays take the
    // scaled sizes when it is restored next.
    for (auto& [key, instance] : m_instances) {
        (void)key;
        if (!instance.hasSize)
            continue;
        ScaleValues(instance.columnWidths, static_cast<size_t>(std::max(instance.columnCount, 0)), factor);
        ScaleValues(instance.rowHeights, static_cast<size_t>(std::max(instance.rowCount, 0)), factor);
        ScaleValues(instance.rowHeaderWidths, instance.rowLabels.size(), factor);
        ScaleValues(instance.columnHeaderHeights, instance.columnLabels.size(), factor);
        instance.dataTitleWidth = ScaleCoordinate(instance.dataTitleWidth, factor);
        instance.dataTitleHeight = ScaleCoordinate(instance.dataTitleHeight, factor);
    }
    return 1;
}

void CCrossTabComponent::PrepareFieldOrders() {
    if (!m_crossTabInfo)
        return;
    for (const auto& field : m_crossTabInfo->GetColumnFields())
        field->BuildDistinctValues();
    for (const auto& field : m_crossTabInfo->GetRowFields())
        field->BuildDistinctValues();
}
