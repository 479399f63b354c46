#pragma once
// A text in one font: measured, broken into lines for a box, and drawn on
// any output device, horizontal (0), in vertical columns (1), turned by -90
// (2), 180 (3) or +90 degrees (4), with character and line spacing,
// alignment (0 left, 1 centre, 2 right, 3 justify, 4 distribute; vertically
// 0 top, 1 middle, 2 bottom), superscript and subscript, underline,
// strike-out, highlight and the marks of a text search.

#include "output/ZelTextSupporter.h"

class TextSupporter : public ZelTextSupporter {
public:
    TextSupporter(const char16_t* text, int lineSpacing, int letterSpacing, int excludeDescent,
                  int plainOutput);
    TextSupporter(const char16_t* text, int length, int lineSpacing, int letterSpacing, int excludeDescent,
                  int plainOutput);

    int Measure(CDC* dc, CFont* font, float size) override;
    int DrawRun(CDC* dc, float x, float y, int start, int end, int underline, int strikeOut, float scale,
                int modelUnits) override;
    int DrawInRect(CDC* dc, const CRect& rect, CFont* font, int hAlign, int vAlign, int underline,
                   int strikeOut, float scale, int modelUnits, int wordWrap) override;
    int Wrap(CDC* dc, const CRect& rect, CFont* font, int countAll, int justify, int distribute,
             int wordWrap) override;

protected:
    // Raw advances at the measuring font; sets hasArabic and the unit flags.
    void MeasureCharWidths(CDC* memory, std::vector<int>& raw);
    void DrawRtlLine(CDC* dc, float x, float top, float lineWidth, int start, int end, int underline,
                     int strikeOut, float scale, int modelUnits);
    void DrawVerticalColumn(CDC* dc, CFont* upright, CFont* turned, float x, float y, float columnLength,
                            int start, int end, int underline, int strikeOut, float scale,
                            const std::vector<float>& advances);
    void DrawVertical(CDC* dc, const CRect& rect, CFont* drawing, int hAlign, int vAlign, int underline,
                      int strikeOut, float scale, int wordWrap);
};
