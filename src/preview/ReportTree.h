#pragma once
// The "Show List" pane: one root item per report of a merged page document.
// Choosing a report moves the preview to its first page, and paging the
// preview selects the report of the page shown.

#include <QTreeWidget>
#include <vector>

#include "preview/ViewerInterfaces.h"

class ReportTree : public QTreeWidget, public IReportTree {
public:
    // The owner (may be null) is not owned and outlives the tree.
    explicit ReportTree(QWidget* parent, IReportTreeOwner* owner);
    ~ReportTree() override;
    ReportTree(const ReportTree&) = delete;
    ReportTree& operator=(const ReportTree&) = delete;

    // Appends a root item for the next report of the document.
    void AddReport(const CString& title);
    // Selects the root item of the report that holds the page, without
    // moving the preview; nothing without an owner or a page document.
    void SelectPageReport(int page) override;
    // The position of the selected root item, -1 with none.
    int GetSelectedReport() const;

private:
    void OnSelectionChanged();

    IReportTreeOwner* m_owner;
    // Off while the tree follows the preview, so that its own selection
    // does not move the preview again.
    bool m_notify = true;
};
