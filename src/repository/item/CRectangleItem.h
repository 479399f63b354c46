#pragma once
// A rectangle, with square or rounded edges.

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

class CRectangleItem : public ReportItemOf<CRectangleItem> {
public:
    explicit CRectangleItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CRectangleItem"; }

    void Draw(CDC* dc, double x, double y, double scale) override;

    int GetEdgeType() const { return m_edgeType; }
    int GetEdgeWidth() const { return m_edgeWidth; }
    void SetEdgeType(int v) { m_edgeType = v; }
    void SetEdgeWidth(int v) { m_edgeWidth = v; }

private:
    int m_edgeType = 0;
    int m_edgeWidth = 0;
};
