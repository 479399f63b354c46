#pragma once
// The crosstab component: column and row headers and summed data cells
// built from its data set. Its bands are CCRBand; it makes its crosstab
// definition itself from its cells when it lays out.

#include <memory>

#include "repository/CCrossTabInfo.h"
#include "repository/component/CBaseComponent.h"

class CCrossTabComponent : public CBaseComponent {
public:
    CCrossTabComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight,
                       int ly, const CString& sqlid, BandList bands, CStringArray mdcColumns,
                       CStringArray sdcColumns)
        : CBaseComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands)),
          m_mdcColumns(std::move(mdcColumns)), m_sdcColumns(std::move(sdcColumns)) {}
    CCrossTabComponent(const CCrossTabComponent& other)
        : CBaseComponent(other), m_mdcColumns(other.m_mdcColumns), m_sdcColumns(other.m_sdcColumns),
          m_filteredData(other.m_filteredData),
          m_crossTabInfo(other.m_crossTabInfo ? std::make_unique<CCrossTabInfo>(*other.m_crossTabInfo)
                                              : nullptr) {}
    const char* GetKindName() const override { return "CCrossTabComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CCrossTabComponent>(*this);
    }

    const CStringArray& GetMdcColumns() const { return m_mdcColumns; }
    const CStringArray& GetSdcColumns() const { return m_sdcColumns; }
    int GetFilteredData() const { return m_filteredData; }
    void SetFilteredData(int v) { m_filteredData = v; }
    // Null until the crosstab builds it; the setter frees the one it replaces.
    CCrossTabInfo* GetCrossTabInfo() const { return m_crossTabInfo.get(); }
    void SetCrossTabInfo(std::unique_ptr<CCrossTabInfo> info) { m_crossTabInfo = std::move(info); }

private:
    CStringArray m_mdcColumns;
    CStringArray m_sdcColumns;
    int m_filteredData = 1;
    std::unique_ptr<CCrossTabInfo> m_crossTabInfo;
};
