#pragma once
// A check box: a small square, ticked when the bound value is "true" (in
// any letter case), followed by its caption. The caption is the item text
// of the definition, which the loader keeps as the check value; the value
// the layouts bind decides the tick row by row. Writers other than PDF and
// page documents get the caption only.

#include "repository/item/CTextItem.h"

class CCheckBoxItem : public ReportItemOf<CCheckBoxItem, CTextItem> {
public:
    explicit CCheckBoxItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCheckBoxItem"; }

    // The caption (the definition's item text).
    const CString& GetCheckValue() const { return m_checkValue; }
    void SetCheckValue(const CString& v) { m_checkValue = v; }
    // 1 when the value ticks the box.
    int GetCheckState() const;

    void Draw(CDC* dc, double x, double y, double scale) override;

private:
    CString m_checkValue;
};
