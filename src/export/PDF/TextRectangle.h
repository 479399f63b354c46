#pragma once
// The library's rectangle: the page size of the document and its
// listeners, and a box with per-side borders and a background.

#include "export/PDF/Element.h"

class TextRectangle : public Element {
public:
    // Border sides.
    static constexpr int TOP = 1;
    static constexpr int BOTTOM = 2;
    static constexpr int LEFT = 4;
    static constexpr int RIGHT = 8;
    static constexpr int UNDEFINED = -1;

    TextRectangle(float urx, float ury) : TextRectangle(0, 0, urx, ury) {}
    TextRectangle(float llx, float lly, float urx, float ury)
        : m_llx(llx), m_lly(lly), m_urx(urx), m_ury(ury) {}
    TextRectangle(const TextRectangle&) = default;
    TextRectangle& operator=(const TextRectangle&) = default;

    int32_t Kind() const override { return KIND_RECTANGLE; }
    // "Rectangle: <width>x<height> (rot: <rotation> degrees)", six decimals.
    CString Describe() const override;

    float Width() const { return m_urx - m_llx; }
    float Height() const { return m_ury - m_lly; }
    float Left() const { return m_llx; }
    float Bottom() const { return m_lly; }
    float Right() const { return m_urx; }
    float Top() const { return m_ury; }
    void SetLeft(float v) { m_llx = v; }
    void SetBottom(float v) { m_lly = v; }
    void SetRight(float v) { m_urx = v; }
    void SetTop(float v) { m_ury = v; }

    int GetBorder() const { return m_border; }
    void SetBorder(int border) { m_border = border; }
    float GetBorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(float w) { m_borderWidth = w; }
    int GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(int c) { m_borderColor = c; }
    int GetBorderColorLeft() const { return m_borderColorLeft; }
    void SetBorderColorLeft(int c) { m_borderColorLeft = c; }
    int GetBorderColorRight() const { return m_borderColorRight; }
    void SetBorderColorRight(int c) { m_borderColorRight = c; }
    int GetBorderColorTop() const { return m_borderColorTop; }
    void SetBorderColorTop(int c) { m_borderColorTop = c; }
    int GetBorderColorBottom() const { return m_borderColorBottom; }
    void SetBorderColorBottom(int c) { m_borderColorBottom = c; }
    int GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(int c) { m_backgroundColor = c; }
    float GetGrayFill() const { return m_grayFill; }
    // Only values from 0 to 1 are taken.
    void SetGrayFill(float g);
    int GetRotation() const { return m_rotation; }
    void SetRotation(int r) { m_rotation = r; }
    bool IsUseVariableBorders() const { return m_useVariableBorders != 0; }
    void SetUseVariableBorders(bool on) { m_useVariableBorders = on ? 1 : 0; }

    // The border is defined and holds every bit of sides.
    bool HasBorder(int sides) const;
    // Some side is set and some width is positive.
    bool HasBorders() const;
    // An undefined border first becomes the empty set.
    void EnableBorderSide(int sides);
    void DisableBorderSide(int sides);

    void SetBorderWidthLeft(float w);
    void SetBorderWidthRight(float w);
    void SetBorderWidthTop(float w);
    void SetBorderWidthBottom(float w);
    // Sets only the variable-border flag and the sides by the sign of w.
    void SetVariableBorderWidth(int sides, float w);
    float BorderWidthLeft() const { return SideWidth(LEFT, m_borderWidthLeft); }
    float BorderWidthRight() const { return SideWidth(RIGHT, m_borderWidthRight); }
    float BorderWidthTop() const { return SideWidth(TOP, m_borderWidthTop); }
    float BorderWidthBottom() const { return SideWidth(BOTTOM, m_borderWidthBottom); }

    // Lower-left <= upper-right on both axes.
    void Normalize();
    // Axes exchanged, rotation + 90; the other members take their defaults.
    TextRectangle Rotate() const;
    // A copy cut to [bottom, top]; a cut side leaves the border.
    TextRectangle ClipVertically(float top, float bottom) const;
    // Takes every attribute that is set in the other rectangle; corners stay.
    void MergeAttributes(const TextRectangle& other);

private:
    float SideWidth(int side, float own) const;

    float m_llx, m_lly, m_urx, m_ury;
    int m_border = UNDEFINED;
    float m_borderWidth = UNDEFINED;
    int m_borderColor = 0;
    int m_borderColorLeft = 0;
    int m_borderColorRight = 0;
    int m_borderColorTop = 0;
    int m_borderColorBottom = 0;
    float m_borderWidthLeft = UNDEFINED;
    float m_borderWidthRight = UNDEFINED;
    float m_borderWidthTop = UNDEFINED;
    float m_borderWidthBottom = UNDEFINED;
    int m_useVariableBorders = 0;
    int m_backgroundColor = 0;
    float m_grayFill = 0;
    int m_rotation = 0;
};
