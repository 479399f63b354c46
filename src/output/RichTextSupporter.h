#pragma once
// A text whose styled runs change face, style, size, colour, underline,
// strike-out, highlight, superscript and subscript: measured, broken into
// lines (each as tall as its tallest character) and drawn horizontally.
// The line breaker, width queries and search marks are the root's.

#include "output/RichTextStyle.h"
#include "output/ZelTextSupporter.h"

class RichTextSupporter : public ZelTextSupporter {
public:
    // The style is not owned and must outlive the supporter; null: no runs.
    RichTextSupporter(const char16_t* text, int lineSpacing, int letterSpacing, const IRichTextStyle* style);
    RichTextSupporter(const char16_t* text, int length, int lineSpacing, int letterSpacing,
                      const IRichTextStyle* style);

    int Measure(CDC* dc, CFont* font, float size) override;
    int DrawRun(CDC* dc, float x, float y, int start, int end, int underline, int strikeOut, float scale,
                int modelUnits) override;
    int DrawInRect(CDC* dc, const CRect& rect, CFont* font, int hAlign, int vAlign, int underline,
                   int strikeOut, float scale, int modelUnits, int wordWrap) override;
    int Wrap(CDC* dc, const CRect& rect, CFont* font, int countAll, int justify, int distribute,
             int wordWrap) override;

    // The tallest character's height plus a quarter of the tallest
    // superscript and of the tallest subscript; `tallest` gets its index.
    float LineHeight(int start, int end, int* tallest = nullptr) const;
    float MaxCharHeight(int start, int end, int* tallest = nullptr) const;

    // Per character (read after Measure).
    std::vector<float> charHeight;
    std::vector<float> charAscent;
    std::vector<int> fontIndex;
    std::vector<int> colourIndex;
    std::vector<int> underlineFlags; // -1 inherit, 0 off, 1 on
    std::vector<int> strikeFlags;
    std::vector<int> highlightIndex; // -1 none
    std::vector<int> noHighlight;
    std::vector<int> superscripts;
    std::vector<int> subscripts;
    std::vector<LOGFONTW> fontTable;
    std::vector<COLORREF> colourTable;

private:
    int AssignRunRange(CDC* dc, int start, int end, int font, int colour, int underline, int strikeOut,
                       int highlight, int noHighlightValue, int superscriptValue, int subscriptValue);
    int ColourIndex(COLORREF color);

    const IRichTextStyle* m_style;
};
