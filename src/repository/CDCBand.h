#pragma once
// One horizontal section of a component: page header or footer, main page
// body, data header, data rows, group header or footer, or a band of the
// report's own naming. The band owns its items, child components, band
// pages, column lists and expressions.
//
// Kinds parsed from the id: 0 "PH", 1 "PF", 2 "MP", 3 "DH", 4 "DA",
// 5 "GH<n>", 6 "GF<n>" (n is the group level), -1 anything else.

#include <memory>

#include "platform/Collections.h"
#include "platform/WinTypes.h"
#include "repository/CBandPage.h"
#include "repository/CSortColumn.h"
#include "repository/ExpressionTree.h"

using SortColumnList = CTypedOwnerArray<CSortColumn>;
using BandPageList = CTypedOwnerArray<CBandPage>;

class CDCBand : public CObject {
public:
    CDCBand(const CString& id, const CString& title, const CString& groupId, int top, int height,
            CStringArray groupColumns, SortColumnList sortColumns, CStringArray suppColumns, int pagebreak,
            int iteration, int expandable, int comppagebreak, int fixedposition, ExpressionMap expressions);
    // The short form of the default page bands: no lists, no expressions;
    // the top is left for RestackBands.
    CDCBand(const CString& id, const CString& title, int height);
    CDCBand(const CDCBand& other);
    CDCBand& operator=(const CDCBand&) = delete;
    ~CDCBand() override;
    const char* GetKindName() const override { return "CDCBand"; }
    virtual std::unique_ptr<CDCBand> Clone() const;

    const CString& GetId() const { return m_id; }
    int GetBandKind() const { return m_kind; }
    int GetGroupLevel() const { return m_groupLevel; }
    CString GetTitle() const { return m_title; }
    const CString& GetGroupId() const { return m_groupId; }
    const CString& GetUserTitle() const { return m_userTitle; }
    void SetUserTitle(const CString& v) { m_userTitle = v; }

    int GetTop() const { return m_top; }
    int GetHeight() const { return m_height; }
    int GetBottom() const;
    void SetTop(int v) { m_top = v; }
    void SetHeight(int v) { m_height = v; }
    int GetOriginalHeight() const { return m_originalHeight; }
    void SetOriginalHeight(int v) { m_originalHeight = v; }

    const CStringArray& GetGroupColumns() const { return m_groupColumns; }
    const SortColumnList& GetSortColumns() const { return m_sortColumns; }
    const CStringArray& GetSuppColumns() const { return m_suppColumns; }
    void SetGroupColumns(CStringArray v) { m_groupColumns = std::move(v); }
    void SetSortColumns(SortColumnList v) { m_sortColumns = std::move(v); }
    void SetSuppColumns(CStringArray v) { m_suppColumns = std::move(v); }

    // Index out of range: CInvalidArgException.
    CReportComponent* GetComponent(int index) const;
    int GetComponentCount() const { return static_cast<int>(m_components.size()); }
    ComponentList& GetComponents() { return m_components; }
    const ComponentList& GetComponents() const { return m_components; }
    int IndexOfComponent(const CReportComponent* component) const;
    void AddComponent(std::unique_ptr<CReportComponent> component);
    void SetComponents(ComponentList components) { m_components = std::move(components); }

    CReportItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    ItemList& GetItems() { return m_items; }
    const ItemList& GetItems() const { return m_items; }
    int IndexOfItem(const CReportItem* item) const;
    // The largest bottom coordinate of the items; 0 without items.
    int GetMaxItemBottom() const;
    void AddItem(std::unique_ptr<CReportItem> item);
    void SetItems(ItemList items) { m_items = std::move(items); }

    // Null for an index out of range.
    CBandPage* GetBandPage(int index) const;
    int GetBandPageCount() const { return static_cast<int>(m_bandPages.size()); }
    const BandPageList& GetBandPages() const { return m_bandPages; }
    void SetBandPages(BandPageList pages) { m_bandPages = std::move(pages); }

    int GetCurEditing() const { return m_curEditing; }
    void SetCurEditing(int v) { m_curEditing = v; }
    int GetGroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int v) { m_groupIndex = v; }

    int GetPageBreak() const { return m_pageBreak; }
    int GetIteration() const { return m_iteration; }
    int IsExpandable() const { return m_expandable; }
    int GetCompPageBreak() const { return m_compPageBreak; }
    int GetVIteration() const { return m_vIteration; }
    int GetHIteration() const { return m_hIteration; }
    int GetFixedPosition() const { return m_fixedPosition; }
    int GetShowFirstPage() const { return m_showFirstPage; }
    int GetSkipBandHeight() const { return m_skipBandHeight; }
    void SetPageBreak(int v) { m_pageBreak = v; }
    void SetIteration(int v) { m_iteration = v; }
    void SetExpandable(int v) { m_expandable = v; }
    void SetCompPageBreak(int v) { m_compPageBreak = v; }
    void SetVIteration(int v) { m_vIteration = v; }
    void SetHIteration(int v) { m_hIteration = v; }
    void SetFixedPosition(int v) { m_fixedPosition = v; }
    void SetShowFirstPage(int v) { m_showFirstPage = v; }
    void SetSkipBandHeight(int v) { m_skipBandHeight = v; }

    COLORREF GetBackColor() const { return m_backColor; }
    void SetBackColor(COLORREF v) { m_backColor = v; }
    const ExpressionMap& GetExpressionMap() const { return m_expressions; }
    // Frees the old map and its trees.
    void SetExpressionMap(ExpressionMap expressions) { m_expressions = std::move(expressions); }
    int GetHeightExpressionFlag() const { return m_heightExpressionFlag; }
    void SetHeightExpressionFlag(int v) { m_heightExpressionFlag = v; }
    int GetFastFlag() const { return m_fastFlag; }
    int GetFooterState() const { return m_footerState; }
    void SetFooterState(int v) { m_footerState = v; }
    int GetSkipState() const { return m_skipState; }
    void SetSkipState(int v) { m_skipState = v; }

    // "MDC", "SDC", "CROSSTAB" and "GRID" children, ranked by ry, then rx.
    int GetDataComponentCount() const;
    CReportComponent* GetDataComponent(int n) const;

    int ScaleItems(double factor);
    // Re-places the content for a page turned to the other orientation: a
    // scales across and the content, b the band's own height.
    int SwitchOrientation(double a, double b);
    // Frees the items and components; band pages keep their place but lose
    // their content and take the band's height.
    void ClearContent();
    // Positions from 1: 1 is the band's own content, n >= 2 band page n-2.
    void ExchangeWithBandPage(int a, int b);
    void RemoveBandPage(int index);
    void RemoveComponents();
    // Whether the band can use the fast layout.
    void UpdateFastMode();

    // Kind and group level of a band id.
    static void ParseBandCode(const CString& id, int& kind, int& groupLevel);

private:
    CString m_id;
    int m_kind = -1;
    int m_groupLevel = 0;
    CString m_title;
    CString m_groupId;
    CString m_userTitle;
    int m_top = 0;
    int m_height = 0;
    CStringArray m_groupColumns;
    SortColumnList m_sortColumns;
    CStringArray m_suppColumns;
    ComponentList m_components;
    ItemList m_items;
    BandPageList m_bandPages;
    int m_curEditing = 1;
    int m_groupIndex = 0;
    int m_pageBreak = 0;
    int m_iteration = 0;
    int m_expandable = 0;
    int m_compPageBreak = 0;
    int m_vIteration = 1;
    int m_hIteration = 1;
    int m_fixedPosition = 0;
    int m_showFirstPage = 0;
    int m_footerState = 0;
    int m_originalHeight = 0;
    ExpressionMap m_expressions;
    // The default page bands never get a colour of their own: white like a
    // band read without bgcolor.
    COLORREF m_backColor = 0xFFFFFF;
    int m_fastFlag = 0;
    int m_heightExpressionFlag = 0;
    int m_skipBandHeight = 0;
    int m_skipState = 0;

    friend class CCRBand;
};
