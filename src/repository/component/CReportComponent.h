#pragma once
// Root of the components of a report: the base component of a report and
// its data, table, grid, crosstab and chart components. This is the
// component as the loader builds it: its values, bands and children. The
// band layout, data binding and drawing come with the components' own code.

#include <memory>
#include <vector>

#include "platform/Collections.h"
#include "repository/ExportMode.h"
#include "repository/ExpressionContext.h"
#include "repository/ModelTypes.h"

class CDC;
class CReportForm;
class CReportItem;

// What one layout call of a component gets: the form, the device it measures
// or draws on, where its holding band sits and how to draw.
struct LayoutParams {
    CReportForm* form = nullptr;
    CDC* dc = nullptr;
    // Page position of the band that holds the component. The root computes
    // one per band for its children and ignores its own.
    int offsetY = 0;
    // 0 paginates (measures and moves the cursors), 1 also draws.
    int draw = 0;
    double scale = 1.0;
    // Page x of the holding band's origin; 0 for children of the root.
    int originX = 0;
    // 0 in a normal pass; in a nested pass of the same page the position
    // below which the component continues (-1 when none). Items are drawn
    // only when it is 0.
    int startPosition = 0;
    // What the pass lays the page out for (the screen, the printer, the
    // counting pass or an export).
    ExportMode mode = ExportMode::Screen();
};

// What the spreadsheet exporters' column grid pass needs of the run.
struct ColumnEdgeParams {
    CReportForm* form = nullptr;
    // -1 every band and band page, 1 the bands' own lists, k+2 band page k.
    int pageSelector = 1;
    int xOffset = 0;
    // Line items count only when the exporter asks for them.
    bool lineItems = false;
    // The export the grid is made for.
    ExportMode mode = ExportMode::Screen();
};

// Every component is the owner of the expressions it holds: it answers
// references and aggregates for them (IExpressionComponent); a kind answers
// only what its type text says it can.
class CReportComponent : public CObject, public IExpressionComponent {
public:
    CReportComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                     const CString& sqlid);
    // A copy keeps the parent (not owned) until its new owner gives it one,
    // so a clone laid out for one output still finds its origin; its page
    // cursor starts at 0.
    CReportComponent(const CReportComponent& other);
    CReportComponent& operator=(const CReportComponent&) = delete;
    const char* GetKindName() const override { return "CReportComponent"; }

    // A deep copy with its whole tree of bands, children and items.
    virtual std::unique_ptr<CReportComponent> Clone() const = 0;
    // Fills the meta-column items from the first rows of their data sets.
    virtual int ResolveMetaColumns(CReportForm* /*form*/) { return 0; }
    // Resets the layout counters before a page run.
    virtual void ResetLayout(CReportForm* /*form*/) {}
    // Drops output kept for the page being made.
    virtual void ClearOutput() {}
    // Lays out one page of the component; the height it reached on the page
    // below its top (0 when it placed nothing).
    virtual int Layout(const LayoutParams& /*params*/) { return 0; }
    // 1 once a data component has laid out all its rows; parents set it back
    // to 0 before they lay a child out again.
    virtual void SetPageCursor(int v) { m_pageCursor = v; }
    virtual int GetPageCursor() const { return m_pageCursor; }
    // Where a data component stopped on the page; 0 for other kinds.
    virtual int GetRowPosition() const { return 0; }
    virtual void SetRowPosition(int /*position*/) {}
    // Set while output of the component goes on on a page of its own: a
    // crosstab with columns left, a master data component whose crosstab
    // child has, a grid with cells left. On such a continuation page the
    // band layout draws only the components that continue.
    virtual bool IsContinuingComponent() const { return false; }
    // A crosstab that resumes a column block on the next page.
    virtual bool HasResumeFlag() const { return false; }
    // Adds the own data-set id when it is not empty and not yet listed.
    virtual void CollectSqlIds(CStringArray& list) const;
    // The same for the whole tree below, in order of first use.
    virtual void CollectSqlIdsRecursive(CStringArray& list) const { CollectSqlIds(list); }
    // Appends the x coordinates of the items' edges for the spreadsheet
    // column grid.
    virtual void CollectColumnEdges(const ColumnEdgeParams& /*params*/, std::vector<int>& /*edges*/) const {}
    // The item with the id, searched through the whole tree; null when none.
    virtual CReportItem* FindItem(const CString& id) const;
    // This component or one below it with the id; null when none.
    virtual CReportComponent* FindComponent(const CString& id);
    // The component's own scaling of its content after the band scaled its
    // position and size.
    virtual int ApplyScale(double /*factor*/) { return 1; }
    // A table keeps the item as a cell; other kinds have no use for it.
    virtual void AddItem(std::unique_ptr<CReportItem> item);
    // Decides the fast flag; the base kind never uses the fast layout.
    virtual void UpdateFastMode() { m_fastFlag = 0; }

    CString GetType() const override { return m_type; }
    const CString& GetId() const { return m_id; }
    int GetRx() const { return m_rx; }
    int GetRy() const { return m_ry; }
    int GetRWidth() const { return m_rwidth; }
    int GetRHeight() const { return m_rheight; }
    int GetLy() const { return m_ly; }
    void SetRx(int v) { m_rx = v; }
    void SetRy(int v) { m_ry = v; }
    void SetRWidth(int v) { m_rwidth = v; }
    void SetRHeight(int v) { m_rheight = v; }
    void SetLy(int v) { m_ly = v; }
    const CString& GetSqlId() const { return m_sqlid; }
    // The host binds a run-time report to its own query.
    void SetSqlId(const CString& v) { m_sqlid = v; }
    const CString& GetCaption() const { return m_caption; }
    void SetCaption(const CString& v) { m_caption = v; }
    CReportComponent* GetParent() const { return m_parent; }
    void SetParent(CReportComponent* parent) { m_parent = parent; }
    int GetGroupPageUse() const { return m_groupPageUse; }
    void SetGroupPageUse(int v) { m_groupPageUse = v; }
    int GetFastFlag() const { return m_fastFlag; }
    // Set while a component cut at the end of a page goes on on the next.
    int IsContinued() const { return m_continued; }
    void SetContinued(int v) { m_continued = v; }
    // Set while the first part of the component is laid out.
    int IsFirstPart() const { return m_firstPart; }
    void SetFirstPart(int v) { m_firstPart = v; }
    int GetFastModeKind() const { return m_fastModeKind; }
    void SetFastModeKind(int v) { m_fastModeKind = v; }
    int GetGroupHeaderHeightSum() const { return m_groupHeaderHeightSum; }
    void SetGroupHeaderHeightSum(int v) { m_groupHeaderHeightSum = v; }
    int GetGroupFooterHeightSum() const { return m_groupFooterHeightSum; }
    void SetGroupFooterHeightSum(int v) { m_groupFooterHeightSum = v; }

    // Which kind of reference an operand text is: "[A]" argument, "[CT]"
    // crosstab, "[I]" item, "[M:name]" meta value (a name of at least one
    // character).
    static bool IsArgumentTag(const CString& text);
    static bool IsCrosstabTag(const CString& text);
    static bool IsItemTag(const CString& text);
    static bool IsMetaTag(const CString& text);
    // The form the component is laid out for, through which it reaches the
    // run's services; set when a run starts, not owned. A copy has none
    // until its run sets it.
    CReportForm* GetForm() const { return m_form; }
    void SetForm(CReportForm* form) { m_form = form; }

protected:
    void SetFastFlag(int v) { m_fastFlag = v; }

private:
    CString m_type;
    CString m_id;
    int m_rx;
    int m_ry;
    int m_rwidth;
    int m_rheight;
    int m_ly;
    CString m_sqlid;
    CString m_caption;
    CReportComponent* m_parent = nullptr;
    int m_groupPageUse = 0;
    int m_fastFlag = 0;
    int m_continued = 0;
    int m_firstPart = 1;
    int m_pageCursor = 0;
    int m_fastModeKind = 0;
    int m_groupHeaderHeightSum = 0;
    int m_groupFooterHeightSum = 0;
    CReportForm* m_form = nullptr;
};
