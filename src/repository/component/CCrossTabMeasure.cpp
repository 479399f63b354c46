// The last steps of every crosstab build: the instance goes into the cache
// of its master key, then its header, cell and title templates are bound to
// every text they will show and measured, so that the layout knows the size
// of every row and column before it places anything. A later pass of the
// same key restores all of it instead of building again.

#include <algorithm>

#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRDataItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRSumItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

// The label at the position of the last level; empty outside the matrix.
CString InnermostLabel(const CrosstabTextMatrix& labels, int position) {
    if (labels.empty() || position < 0 || position >= static_cast<int>(labels.back().size()))
        return {};
    return labels.back()[static_cast<size_t>(position)];
}

template <class Item> int CrosstabItemIndex(const CReportItem& item) {
    const auto* typed = dynamic_cast<const Item*>(&item);
    return typed ? typed->GetIndex() : -1;
}

} // namespace

void CCrossTabComponent::StoreAndMeasure(CReportForm* form) {
    CrosstabInstanceCache& entry = m_instances[m_masterKey];
    entry = CrosstabInstanceCache();
    if (m_crossTabInfo) {
        // The instance keeps its fields' header values, not every row's
        // value: nothing reads those once the pivot is built.
        std::vector<std::pair<CCrossTabSubInfo*, CStringArray>> values;
        for (CrossTabFieldList* fields : {&m_crossTabInfo->GetColumnFields(), &m_crossTabInfo->GetRowFields(),
                                          &m_crossTabInfo->GetDataFields()}) {
            for (const auto& field : *fields)
                values.emplace_back(field.get(), field->TakeValues());
        }
        entry.definition = std::make_shared<const CCrossTabInfo>(*m_crossTabInfo);
        for (auto& [field, list] : values)
            field->SetValues(std::move(list));
    }
    entry.cells = m_cellText;
    entry.columnLabels = m_columnLabels;
    entry.rowLabels = m_rowLabels;
    entry.columnDataIndex = m_columnDataIndex;
    entry.rowDataIndex = m_rowDataIndex;
    entry.hasSize = m_rowCount >= 1 && m_columnCount >= 1;
    entry.rowCount = entry.hasSize ? m_rowCount : 0;
    entry.columnCount = entry.hasSize ? m_columnCount : 0;

    m_columnWidths.clear();
    m_rowHeights.clear();
    m_rowHeaderWidths.clear();
    m_columnHeaderHeights.clear();
    m_dataTitleWidth = 0;
    m_dataTitleHeight = 0;

    // Header sizes: a label repeated over adjacent positions (one header
    // spanning several lines) is bound and measured once; totals ("H") are
    // sized by the layout, not here.
    auto measureHeaders = [&](const CrosstabTextMatrix& labels, bool columns, std::vector<int>& sizes) {
        const CString letter = columns ? CString(u"C") : CString(u"R");
        const CString kind = columns ? CString(u"CRCOLUMN") : CString(u"CRROW");
        sizes.assign(labels.size(), 0);
        for (int level = static_cast<int>(labels.size()) - 1; level >= 0; --level) {
            CString last;
            const auto& row = labels[static_cast<size_t>(level)];
            for (int position = 0; position < static_cast<int>(row.size()); ++position) {
                const CString& label = row[static_cast<size_t>(position)];
                if (label == last)
                    continue;
                last = label;
                if (columns)
                    m_currentColumnIndex = position;
                else
                    m_currentRowIndex = position;
                if (label.Find(letter) < 0)
                    continue;
                CReportItem* item = FindTemplateItem(kind, LabelLevel(label));
                if (!item)
                    continue;
                const int field =
                    columns ? CrosstabItemIndex<CCRColumnItem>(*item) : CrosstabItemIndex<CCRRowItem>(*item);
                const int count = m_crossTabInfo ? m_crossTabInfo->GetDistinctValueCount(kind, field) : 0;
                const int value = count > 0 ? LabelOrdinal(label) % count : 0;
                item->SetValue(m_crossTabInfo ? m_crossTabInfo->GetFieldValue(kind, field, value)
                                              : CString());
                BindItemValueDefault(form, this, *item);
                int& size = sizes[static_cast<size_t>(level)];
                size = std::max(size, columns ? item->GetHeight() : item->GetWidth());
            }
        }
    };
    measureHeaders(m_columnLabels, true, m_columnHeaderHeights);
    measureHeaders(m_rowLabels, false, m_rowHeaderWidths);

    const bool hasCells = m_rowCount >= 1 && m_columnCount >= 1 &&
                          static_cast<int>(m_cellText.size()) >= m_rowCount &&
                          static_cast<int>(m_rowDataIndex.size()) >= m_rowCount &&
                          static_cast<int>(m_columnDataIndex.size()) >= m_columnCount;
    if (hasCells) {
        m_columnWidths.assign(static_cast<size_t>(m_columnCount), 0);
        m_rowHeights.assign(static_cast<size_t>(m_rowCount), 0);
        const bool titles = m_crossTabInfo && m_crossTabInfo->HasDataTitle();
        const bool down = m_crossTabInfo && m_crossTabInfo->IsDataVertical();
        const bool across = m_crossTabInfo && !down && m_crossTabInfo->IsDataHorizontal();
        try {
            for (int r = 0; r < m_rowCount; ++r) {
                const int rowData = m_rowDataIndex[static_cast<size_t>(r)];
                const CString rowLabel =
                    InnermostLabel(m_rowLabels, AxisPositionOfLine(r, rowData, CString(u"ROW")));
                const auto& cells = m_cellText[static_cast<size_t>(r)];
                for (int c = 0; c < m_columnCount && c < static_cast<int>(cells.size()); ++c) {
                    const int columnData = m_columnDataIndex[static_cast<size_t>(c)];
                    const CString columnLabel =
                        InnermostLabel(m_columnLabels, AxisPositionOfLine(c, columnData, CString(u"COLUMN")));
                    CReportItem* cell = FindCellTemplate(rowLabel, columnLabel, CellDataIndex(r, c));
                    if (!cell)
                        continue;
                    cell->SetValue(cells[static_cast<size_t>(c)]);
                    SetCurrentCell(r, c);
                    BindItemValueDefault(form, this, *cell);
                    int& width = m_columnWidths[static_cast<size_t>(c)];
                    int& height = m_rowHeights[static_cast<size_t>(r)];
                    width = std::max(width, cell->GetWidth());
                    height = std::max(height, cell->GetHeight());

                    if (titles && across && r == 0) {
                        CString reference;
                        if (const auto* data = dynamic_cast<const CCRDataItem*>(cell))
                            reference = data->GetCRefItem();
                        else if (const auto* sum = dynamic_cast<const CCRSumItem*>(cell))
                            reference = sum->GetCRefItem() + CString(u"CRCOLUMN0");
                        if (CCRTitleItem* title =
                                reference.IsEmpty() ? nullptr : FindTitleItem(reference, columnData)) {
                            BindItemValueDefault(form, this, *title);
                            m_dataTitleHeight = std::max(m_dataTitleHeight, title->GetHeight());
                        }
                    }
                }
                if (titles && down) {
                    const CReportItem* header = FindHeaderTemplate(CString(u"CRROW"), rowLabel);
                    CString reference;
                    if (header && header->GetType() == u"CRROW") {
                        reference = header->GetType() + IntToString(CrosstabItemIndex<CCRRowItem>(*header));
                    } else if (header && header->GetType() == u"CRSUMHEADER") {
                        const auto* total = dynamic_cast<const CCRSumHeaderItem*>(header);
                        reference = header->GetType() + IntToString(total->GetIndex()) + total->GetRefItem();
                    }
                    if (CCRTitleItem* title =
                            reference.IsEmpty() ? nullptr : FindTitleItem(reference, rowData)) {
                        BindItemValueDefault(form, this, *title);
                        m_dataTitleWidth = std::max(m_dataTitleWidth, title->GetWidth());
                    }
                }
            }
        } catch (const CException&) {
            // Measuring ends here; what was measured so far is kept.
        }
    }

    entry.columnHeaderHeights = m_columnHeaderHeights;
    entry.rowHeaderWidths = m_rowHeaderWidths;
    entry.columnWidths = m_columnWidths;
    entry.rowHeights = m_rowHeights;
    entry.dataTitleWidth = m_dataTitleWidth;
    entry.dataTitleHeight = m_dataTitleHeight;
}

bool CCrossTabComponent::RestoreInstance() {
    auto it = m_instances.find(m_masterKey);
    if (it == m_instances.end())
        return false;
    const CrosstabInstanceCache& entry = it->second;
    m_crossTabInfo = entry.definition ? std::make_unique<CCrossTabInfo>(*entry.definition) : nullptr;
    m_rowCount = entry.hasSize ? entry.rowCount : 0;
    m_columnCount = entry.hasSize ? entry.columnCount : 0;
    m_cellText = entry.cells;
    m_rowDataIndex = entry.rowDataIndex;
    m_columnDataIndex = entry.columnDataIndex;
    m_rowLabels = entry.rowLabels;
    m_columnLabels = entry.columnLabels;
    m_columnWidths = entry.columnWidths;
    m_rowHeights = entry.rowHeights;
    m_rowHeaderWidths = entry.rowHeaderWidths;
    m_columnHeaderHeights = entry.columnHeaderHeights;
    m_dataTitleWidth = entry.dataTitleWidth;
    m_dataTitleHeight = entry.dataTitleHeight;
    return true;
}
