#pragma once
// A straight line with optional arrow heads.

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

class CLineItem : public ReportItemOf<CLineItem> {
public:
    explicit CLineItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CLineItem"; }

    // Hands the line to the device as a shape entry: the screen, a printer
    // and PDF draw it, each writer puts it in its format (XLS as a picture
    // while the control exports line items there).
    void Draw(CDC* dc, double x, double y, double scale) override;

    int GetArrowStartType() const { return m_arrowStartType; }
    int GetArrowEndType() const { return m_arrowEndType; }
    void SetArrowStartType(int v) { m_arrowStartType = v; }
    void SetArrowEndType(int v) { m_arrowEndType = v; }
    int GetArrowSize() const { return m_arrowSize; }
    // Heads grow with the line: 8 below thickness 3, 10 up to 5, 12 up to 8,
    // 14 above.
    void UpdateArrowSize() {
        const int t = GetThickness();
        m_arrowSize = t < 3 ? 8 : t <= 5 ? 10 : t <= 8 ? 12 : 14;
    }

private:
    int m_arrowStartType = 0;
    int m_arrowEndType = 0;
    int m_arrowSize = 8;
};
