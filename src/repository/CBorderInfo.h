#pragma once
// A border definition of a report: a line per outer side, selected by items
// by position. Inner lines ("V", "H") have no place in an item's border and
// are dropped when the map is taken over.

#include "platform/Collections.h"
#include "repository/CLineProperty.h"

class CBorderInfo : public CObject {
public:
    explicit CBorderInfo(LinePropertyMap lines) { SetLineProperties(std::move(lines)); }
    CBorderInfo(const CBorderInfo&) = default;
    const char* GetKindName() const override { return "CBorderInfo"; }

    const LinePropertyMap& GetLineProperties() const { return m_lines; }
    void SetLineProperties(LinePropertyMap lines) {
        lines.erase(CString("V"));
        lines.erase(CString("H"));
        m_lines = std::move(lines);
    }

private:
    LinePropertyMap m_lines;
};
