#pragma once
// Root of the components of a report: the base component of a report and
// its data, table, grid, crosstab and chart components. This is the
// component as the loader builds it: its values, bands and children. The
// band layout, data binding and drawing come with the components' own code.

#include <memory>

#include "platform/Collections.h"
#include "repository/ExpressionContext.h"
#include "repository/ModelTypes.h"

class CReportForm;
class CReportItem;

// Every component is the owner of the expressions it holds: it answers
// references and aggregates for them (IExpressionComponent); a kind answers
// only what its type text says it can.
class CReportComponent : public CObject, public IExpressionComponent {
public:
    CReportComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                     const CString& sqlid);
    // A copy has no parent until its new owner gives it one.
    CReportComponent(const CReportComponent& other);
    CReportComponent& operator=(const CReportComponent&) = delete;
    const char* GetKindName() const override { return "CReportComponent"; }

    // A deep copy with its whole tree of bands, children and items.
    virtual std::unique_ptr<CReportComponent> Clone() const = 0;
    // Resets the layout counters before a page run.
    virtual void ResetLayout(CReportForm* /*form*/) {}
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
    const CString& GetCaption() const { return m_caption; }
    void SetCaption(const CString& v) { m_caption = v; }
    CReportComponent* GetParent() const { return m_parent; }
    void SetParent(CReportComponent* parent) { m_parent = parent; }
    int GetGroupPageUse() const { return m_groupPageUse; }
    void SetGroupPageUse(int v) { m_groupPageUse = v; }
    int GetFastFlag() const { return m_fastFlag; }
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
    CReportForm* m_form = nullptr;
};
