#pragma once
// A picture. An embedded picture's value is the path of the temp file the
// loader wrote from the definition's resources.

#include "repository/item/CReportItem.h"

class CImageItem : public ReportItemOf<CImageItem> {
public:
    explicit CImageItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CImageItem"; }

    int GetEmbedded() const { return m_embedded; }
    void SetEmbedded(int v) { m_embedded = v; }

private:
    int m_embedded = 0;
};
