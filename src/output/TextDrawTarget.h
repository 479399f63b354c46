#pragma once
// Internal to the text supporters: where their text, lines and fills go.
// The PDF device takes them through the drawing facade; every other device
// (screen, printer, the recording device of page documents) through its own
// operations.

#include "output/CellBorders.h"
#include "output/OutputDevice.h"

// Where a run goes: the PDF device through the facade, every other device
// (screen, printer, recording device) through its own text output.
struct TextDrawTarget {
    CDC* dc;
    int kind;
    bool pdf;

    void Out(int x, int y, const char16_t* s, int n, int code) const {
        if (n <= 0)
            return;
        if (pdf) {
            CString t(s, n);
            if (code == 0)
                DeviceTextOut(dc, kind, x, y, t);
            else
                DeviceTextOutRotated(dc, kind, x, y, t, code);
        } else {
            dc->TextOut(x, y, s, n);
        }
    }

    // A one-unit line in the colour.
    void Line(int x1, int y1, int x2, int y2, COLORREF color) const {
        CPen pen(PS_SOLID, 1, color);
        if (pdf) {
            CPen* old = DeviceSelectPen(dc, kind, &pen);
            DeviceDrawLine(dc, x2, y2, x1, y1);
            if (old)
                DeviceSelectPen(dc, kind, old);
        } else {
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(x1, y1);
            dc->LineTo(x2, y2);
            if (old)
                dc->SelectObject(old);
        }
    }

    void Fill(CRect r, COLORREF color) const {
        r.NormalizeRect();
        CBrush brush(color);
        if (pdf) {
            CBrush* old = DeviceSelectBrush(dc, kind, &brush);
            DeviceFillRect(dc, r, &brush, kind);
            if (old)
                DeviceSelectBrush(dc, kind, old);
        } else {
            dc->FillRect(r, &brush);
        }
    }
};
