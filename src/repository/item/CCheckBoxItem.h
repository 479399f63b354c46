#pragma once
// A check box: checked when the bound value equals its check value.

#include "repository/item/CReportItem.h"

class CCheckBoxItem : public ReportItemOf<CCheckBoxItem> {
public:
    explicit CCheckBoxItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCheckBoxItem"; }

    const CString& GetCheckValue() const { return m_checkValue; }
    void SetCheckValue(const CString& v) { m_checkValue = v; }

private:
    CString m_checkValue;
};
