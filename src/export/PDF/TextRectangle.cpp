#include "export/PDF/TextRectangle.h"

#include <utility>

CString TextRectangle::Describe() const {
    return FormatString("Rectangle: %fx%f (rot: %d degrees)", static_cast<double>(Width()),
                        static_cast<double>(Height()), m_rotation);
}

void TextRectangle::SetGrayFill(float g) {
    if (g >= 0 && g <= 1)
        m_grayFill = g;
}

bool TextRectangle::HasBorder(int sides) const {
    return m_border != UNDEFINED && (m_border & sides) == sides;
}

bool TextRectangle::HasBorders() const {
    return m_border > 0 && (m_borderWidth > 0 || m_borderWidthLeft > 0 || m_borderWidthRight > 0 ||
                            m_borderWidthTop > 0 || m_borderWidthBottom > 0);
}

void TextRectangle::EnableBorderSide(int sides) {
    if (m_border == UNDEFINED)
        m_border = 0;
    m_border |= sides;
}

void TextRectangle::DisableBorderSide(int sides) {
    if (m_border == UNDEFINED)
        m_border = 0;
    m_border &= ~sides;
}

void TextRectangle::SetVariableBorderWidth(int sides, float w) {
    m_useVariableBorders = 1;
    if (w > 0)
        EnableBorderSide(sides);
    else
        DisableBorderSide(sides);
}

void TextRectangle::SetBorderWidthLeft(float w) {
    m_borderWidthLeft = w;
    SetVariableBorderWidth(LEFT, w);
}

void TextRectangle::SetBorderWidthRight(float w) {
    m_borderWidthRight = w;
    SetVariableBorderWidth(RIGHT, w);
}

void TextRectangle::SetBorderWidthTop(float w) {
    m_borderWidthTop = w;
    SetVariableBorderWidth(TOP, w);
}

void TextRectangle::SetBorderWidthBottom(float w) {
    m_borderWidthBottom = w;
    SetVariableBorderWidth(BOTTOM, w);
}

float TextRectangle::SideWidth(int side, float own) const {
    if (m_border != UNDEFINED && (m_border & side) == 0)
        return 0;
    return own != UNDEFINED ? own : m_borderWidth;
}

void TextRectangle::Normalize() {
    if (m_llx > m_urx)
        std::swap(m_llx, m_urx);
    if (m_lly > m_ury)
        std::swap(m_lly, m_ury);
}

TextRectangle TextRectangle::Rotate() const {
    TextRectangle r(m_lly, m_llx, m_ury, m_urx);
    r.m_rotation = (m_rotation + 90) % 360;
    return r;
}

TextRectangle TextRectangle::ClipVertically(float top, float bottom) const {
    TextRectangle r(*this);
    if (m_ury > top) {
        r.m_ury = top;
        r.DisableBorderSide(TOP);
    }
    if (m_lly < bottom) {
        r.m_lly = bottom;
        r.DisableBorderSide(BOTTOM);
    }
    return r;
}

void TextRectangle::MergeAttributes(const TextRectangle& o) {
    if (o.m_rotation != 0)
        m_rotation = o.m_rotation;
    if (o.m_border != UNDEFINED)
        m_border = o.m_border;
    if (o.m_borderWidth != UNDEFINED)
        m_borderWidth = o.m_borderWidth;
    if (o.m_borderWidthLeft != UNDEFINED)
        m_borderWidthLeft = o.m_borderWidthLeft;
    if (o.m_borderWidthRight != UNDEFINED)
        m_borderWidthRight = o.m_borderWidthRight;
    if (o.m_borderWidthTop != UNDEFINED)
        m_borderWidthTop = o.m_borderWidthTop;
    if (o.m_borderWidthBottom != UNDEFINED)
        m_borderWidthBottom = o.m_borderWidthBottom;
    if (o.m_borderColor != 0)
        m_borderColor = o.m_borderColor;
    if (o.m_borderColorLeft != 0)
        m_borderColorLeft = o.m_borderColorLeft;
    if (o.m_borderColorRight != 0)
        m_borderColorRight = o.m_borderColorRight;
    if (o.m_borderColorTop != 0)
        m_borderColorTop = o.m_borderColorTop;
    if (o.m_borderColorBottom != 0)
        m_borderColorBottom = o.m_borderColorBottom;
    if (o.m_backgroundColor != 0)
        m_backgroundColor = o.m_backgroundColor;
    if (o.m_grayFill != 0)
        m_grayFill = o.m_grayFill;
    if (o.m_useVariableBorders != 0)
        m_useVariableBorders = o.m_useVariableBorders;
}
