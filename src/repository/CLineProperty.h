#pragma once
// The style of one line: type (-1 none, 0 solid, 1 dotted, 2 dashed,
// 3 dash-dot; other values pass through), thickness in points, colour
// 0x00BBGGRR.

#include <map>
#include <memory>

#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CLineProperty : public CObject {
public:
    CLineProperty() = default;
    explicit CLineProperty(int type) : m_type(type) {}
    CLineProperty(int type, int thickness, COLORREF color)
        : m_type(type), m_thickness(thickness), m_color(color) {}
    CLineProperty(const CLineProperty&) = default;
    CLineProperty& operator=(const CLineProperty&) = default;
    const char* GetKindName() const override { return "CLineProperty"; }

    int GetType() const { return m_type; }
    int GetThickness() const { return m_thickness; }
    COLORREF GetColor() const { return m_color; }
    void SetType(int v) { m_type = v; }
    void SetThickness(int v) { m_thickness = v; }
    void SetColor(COLORREF v) { m_color = v; }

    bool IsEqual(CLineProperty other) const {
        return m_type == other.m_type && m_thickness == other.m_thickness && m_color == other.m_color;
    }

private:
    int m_type = -1;
    int m_thickness = 1;
    COLORREF m_color = 0;
};

inline std::unique_ptr<CLineProperty> CopyLineProperty(const CLineProperty& source) {
    return std::make_unique<CLineProperty>(source);
}

// Border sides ("T", "B", "L", "R", "DU", "DD") to their line; each owner
// keeps its own copies.
using LinePropertyMap = std::map<CString, CLineProperty>;
