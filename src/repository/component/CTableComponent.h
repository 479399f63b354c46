#pragma once
// A table: fixed cells, optional edge rows (BItems before, FItems after) and
// conditional line rules. It has no bands and no data set of its own.

#include <memory>

#include "repository/CBandPage.h"
#include "repository/CTableLineProperty.h"
#include "repository/component/CReportComponent.h"

using TableLinePropertyList = CTypedOwnerArray<CTableLineProperty>;

class CTableComponent : public CReportComponent {
public:
    CTableComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly);
    CTableComponent(const CTableComponent& other);
    const char* GetKindName() const override { return "CTableComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CTableComponent>(*this);
    }
    CReportItem* FindItem(const CString& id) const override;
    // Appends the item to the cells.
    void AddItem(std::unique_ptr<CReportItem> item) override;
    // Fast only without band-size control, line rules and autosize items.
    void UpdateFastMode() override;
    // Outputs the table once where it stands: the back edge items, the
    // cells and the front edge items, each through the layouts' item
    // placement. Rows, line rules and growing cells are not laid out here.
    int Layout(const LayoutParams& params) override;

    void AddBItem(std::unique_ptr<CReportItem> item);
    void AddFItem(std::unique_ptr<CReportItem> item);
    const ItemList& GetCells() const { return m_cells; }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    // Index out of range: CInvalidArgException.
    CReportItem* GetCell(int index) const;
    CReportItem* GetBItem(int index) const;
    int GetBItemCount() const { return static_cast<int>(m_bItems.size()); }
    CReportItem* GetFItem(int index) const;
    int GetFItemCount() const { return static_cast<int>(m_fItems.size()); }
    const ItemList& GetBItems() const { return m_bItems; }
    const ItemList& GetFItems() const { return m_fItems; }

    // Appends the rule. When no equal rule is held yet, the new rule's item
    // ids are first taken out of the rules already held, so each item
    // follows its latest rule.
    void AddLineProperty(std::unique_ptr<CTableLineProperty> property);
    // Frees the rule at the index; nothing for an index out of range.
    void RemoveLineProperty(int index);
    const TableLinePropertyList& GetLineProperties() const { return m_lineProperties; }

    int GetBandSizeControl() const { return m_bandSizeControl; }
    void SetBandSizeControl(int v) { m_bandSizeControl = v; }
    int GetSkipRow() const { return m_skipRow; }
    void SetSkipRow(int v) { m_skipRow = v; }
    int GetLinesCoverCells() const { return m_linesCoverCells; }
    void SetLinesCoverCells(int v) { m_linesCoverCells = v; }
    // -1 when never set, 0 on a page header band, 1 on a page footer band.
    int GetPageBandMarker() const { return m_pageBandMarker; }
    void SetPageBandMarker(int v) { m_pageBandMarker = v; }

private:
    ItemList m_cells;
    ItemList m_bItems;
    ItemList m_fItems;
    TableLinePropertyList m_lineProperties;
    int m_bandSizeControl = 0;
    int m_skipRow = 0;
    int m_linesCoverCells = 0;
    int m_pageBandMarker = -1;
};
