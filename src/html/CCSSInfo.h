#pragma once
// One CSS rule's resolved values: the properties the system reads of a
// style sheet, as the report items use them (colours 0x00BBGGRR, sizes in
// points, paddings in pixels with a percentage stored as its negative).

#include <map>
#include <optional>

#include "output/BorderLines.h"
#include "platform/CString.h"

// Side letter "L", "R", "T" or "B" to its line; a side given as "none" or
// with a single word holds no line.
using CssBorderMap = std::map<CString, std::optional<BorderLine>>;

class CCSSInfo {
public:
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetFontFamily() const { return m_fontFamily; }
    void SetFontFamily(const CString& face) { m_fontFamily = face; }
    int GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(int style) { m_fontStyle = style; }
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    const CssBorderMap& GetBorders() const { return m_borders; }
    CssBorderMap& GetBorders() { return m_borders; }
    void SetBorders(CssBorderMap borders) { m_borders = std::move(borders); }
    int GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(int color) { m_backgroundColor = color; }
    int GetColor() const { return m_color; }
    void SetColor(int color) { m_color = color; }
    int GetTextAlign() const { return m_textAlign; }
    void SetTextAlign(int align) { m_textAlign = align; }
    int GetVerticalAlign() const { return m_verticalAlign; }
    void SetVerticalAlign(int align) { m_verticalAlign = align; }
    int GetPaddingLeft() const { return m_paddingLeft; }
    void SetPaddingLeft(int padding) { m_paddingLeft = padding; }
    int GetPaddingRight() const { return m_paddingRight; }
    void SetPaddingRight(int padding) { m_paddingRight = padding; }
    int GetPaddingTop() const { return m_paddingTop; }
    void SetPaddingTop(int padding) { m_paddingTop = padding; }
    int GetPaddingBottom() const { return m_paddingBottom; }
    void SetPaddingBottom(int padding) { m_paddingBottom = padding; }
    int GetTextDecoration() const { return m_textDecoration; }
    void SetTextDecoration(int decoration) { m_textDecoration = decoration; }
    const CString& GetListStyle() const { return m_listStyle; }
    void SetListStyle(const CString& style) { m_listStyle = style; }

private:
    CString m_name;
    CString m_fontFamily;
    int m_fontStyle = 0;
    int m_fontSize = 10;
    CssBorderMap m_borders;
    int m_backgroundColor = 0xFFFFFF;
    int m_color = 0;
    int m_textAlign = -1;
    int m_verticalAlign = 1;
    int m_paddingLeft = 0;
    int m_paddingRight = 0;
    int m_paddingTop = 0;
    int m_paddingBottom = 0;
    int m_textDecoration = 0;
    CString m_listStyle;
};
