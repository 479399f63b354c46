#pragma once
// Scoped device state for the axis, grid and reference-line drawing: a pen
// of the device's current pen style and width in another colour, a font
// made for one use, and the text colour. Each puts back what the device
// had and deletes what it made.

#include <memory>

#include "platform/CDC.h"
#include "platform/CString.h"

class ChartColorPenScope {
public:
    ChartColorPenScope(CDC* dc, COLORREF color) : dc(dc) {
        int style = PS_SOLID;
        int width = 1;
        if (CPen* current = dc ? dc->GetCurrentPen() : nullptr) {
            LOGPEN lp{};
            if (current->GetLogPen(&lp)) {
                style = static_cast<int>(lp.lopnStyle);
                width = lp.lopnWidth.x;
            }
        }
        pen.CreatePen(style, width, color);
        if (dc)
            previous = dc->SelectObject(&pen);
    }
    ~ChartColorPenScope() {
        if (dc && previous)
            dc->SelectObject(previous);
        pen.DeleteObject();
    }
    ChartColorPenScope(const ChartColorPenScope&) = delete;
    ChartColorPenScope& operator=(const ChartColorPenScope&) = delete;

private:
    CDC* dc;
    CPen pen;
    CPen* previous = nullptr;
};

class ChartFontScope {
public:
    ChartFontScope(CDC* dc, std::unique_ptr<CFont> made) : dc(dc), font(std::move(made)) {
        if (dc && font)
            previous = dc->SelectObject(font.get());
    }
    ~ChartFontScope() {
        if (dc && previous)
            dc->SelectObject(previous);
        if (font)
            font->DeleteObject();
    }
    ChartFontScope(const ChartFontScope&) = delete;
    ChartFontScope& operator=(const ChartFontScope&) = delete;
    CFont* Get() const { return font.get(); }

private:
    CDC* dc;
    std::unique_ptr<CFont> font;
    CFont* previous = nullptr;
};

class ChartTextColorScope {
public:
    ChartTextColorScope(CDC* dc, COLORREF color) : dc(dc) {
        if (dc)
            previous = dc->SetTextColor(color);
    }
    ~ChartTextColorScope() {
        if (dc)
            dc->SetTextColor(previous);
    }
    ChartTextColorScope(const ChartTextColorScope&) = delete;
    ChartTextColorScope& operator=(const ChartTextColorScope&) = delete;

private:
    CDC* dc;
    COLORREF previous = 0;
};
