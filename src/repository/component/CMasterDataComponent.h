#pragma once
// The master data component ("MDC"): repeats its data bands over the rows
// of its data set.

#include "repository/component/CDataComponent.h"

class CMasterDataComponent : public CDataComponent {
public:
    CMasterDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight,
                         int ly, const CString& sqlid, BandList bands, const DataRepetition& repetition)
        : CDataComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands), repetition) {}
    CMasterDataComponent(const CMasterDataComponent&) = default;
    const char* GetKindName() const override { return "CMasterDataComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CMasterDataComponent>(*this);
    }

    // Set when a child component uses group page numbers.
    int GetChildGroupPageUse() const { return m_childGroupPageUse; }
    void SetChildGroupPageUse(int v) { m_childGroupPageUse = v; }

private:
    int m_childGroupPageUse = 0;
};
