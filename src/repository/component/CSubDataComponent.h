#pragma once
// The detail data component ("SDC"): repeats its bands over the rows of its
// data set that match the current master row on the linking columns.

#include "repository/component/CDataComponent.h"

class CSubDataComponent : public CDataComponent {
public:
    CSubDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                      const CString& sqlid, BandList bands, CStringArray mdcColumns, CStringArray sdcColumns,
                      const DataRepetition& repetition)
        : CDataComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands), repetition),
          m_mdcColumns(std::move(mdcColumns)), m_sdcColumns(std::move(sdcColumns)) {}
    CSubDataComponent(const CSubDataComponent&) = default;
    const char* GetKindName() const override { return "CSubDataComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CSubDataComponent>(*this);
    }

    // Columns of the master band and of this component that tie them.
    const CStringArray& GetMdcColumns() const { return m_mdcColumns; }
    const CStringArray& GetSdcColumns() const { return m_sdcColumns; }

private:
    CStringArray m_mdcColumns;
    CStringArray m_sdcColumns;
};
