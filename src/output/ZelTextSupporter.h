#pragma once
// The root of the text supporters: one text, its per-character advances,
// the line table of the last layout, and the settings both supporters share.
//
// Widths are measured once with the font at a reference height of 72 and
// scaled to the size; drawing multiplies by a further scale from model units
// to device units, so a page lays out the same on every device. Running sums
// of advances are brought to whole device units at each character, so long
// lines do not drift.
//
// The caller's text is not copied and must outlive the supporter. A
// supporter is used by one thread at a time.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/CDC.h"
#include "platform/CString.h"

class PDFCDC;
class ScriptFontTable;

class ZelTextSupporter;
struct TextDrawTarget;

// The working record of one layout.
struct LineBreaker {
    const char16_t* text = nullptr;
    int position = 0; // next unread character
    int length = 0;
    const int* unitFlags = nullptr;
    bool justify = false;
    bool distribute = false;
    int lastLineEnded = 0;
    int wordWrap = 0;
    float lineWidth = 0;
    float lineHeight = 0;
};

class ZelTextSupporter {
public:
    // `length` -1 counts the text up to its terminating zero.
    ZelTextSupporter(const char16_t* text, int length = -1);
    virtual ~ZelTextSupporter();
    ZelTextSupporter(const ZelTextSupporter&) = delete;
    ZelTextSupporter& operator=(const ZelTextSupporter&) = delete;

    // 1, or 0 when the device cannot report the font's metrics.
    virtual int Measure(CDC* dc, CFont* font, float size);
    // Draws characters start .. end - 1 with their top at y.
    virtual int DrawRun(CDC* dc, float x, float y, int start, int end, int underline, int strikeOut,
                        float scale, int modelUnits);
    virtual int DrawInRect(CDC* dc, const CRect& rect, CFont* font, int hAlign, int vAlign, int underline,
                           int strikeOut, float scale, int modelUnits, int wordWrap);
    // The total height of the laid-out text in model units; the box height
    // when a line comes back empty; 0 when there is no text or height <= 0.
    virtual int Wrap(CDC* dc, const CRect& rect, CFont* font, int countAll, int justify, int distribute,
                     int wordWrap);

    // The sum of the widths, truncated.
    int GetTotalWidth() const;
    // i - 1 for the first i where the running sum of widths exceeds w; the
    // length when the whole text fits (so -1 when nothing fits).
    int GetIndexAtWidth(float w) const;
    void GetRangeExtent(int start, int end, float& width, float& lineHeight) const;
    // The width of the substring on the device, for joined (Arabic) text.
    void GetRangeDeviceExtent(CDC* dc, int start, int end, float& width, float& lineHeight) const;
    // True when start .. end - 1 holds an Arabic character (U+0600-U+06FF):
    // only such a range is drawn by the device as a whole, joined, and so
    // measured on it; any other range is drawn at the measured widths.
    bool RangeHasArabic(int start, int end) const;
    void SetCharWidth(int index, float w);
    // Widens a tab to the next multiple of eight times its measured width
    // counted from the line start.
    void ExpandTab(int lineStart, int index);
    static int IsFullWidthChar(char16_t ch);

    // Search marks are made by Measure.
    void SetSearchText(const CString& text, int matchCase, int wholeWord);
    int GetLineCount() const { return m_storedLines; }

    // --- state (set before Measure, read after Wrap) --------------------
    const char16_t* text = nullptr;
    int length = 0;
    std::vector<float> widths;
    std::vector<float> baseWidths;
    std::vector<int> unitFlags;
    float size = 0;
    float height = 0;
    float pitch = 0;
    float ascent = 0;
    float lineBox = 0;
    std::vector<std::pair<int, int>> lines; // (start, end) per line, end exclusive
    int maxLines = 0;
    int fittingLines = 0;
    std::vector<int> lineWidths;
    int firstOverflow = -1;
    int lineSpacing = 0;
    int letterSpacing = 0;
    int widthPercent = 100;
    COLORREF highlightColour = 0;
    int transparent = 1;
    int superscript = 0;
    int subscript = 0;
    int minLineHeight = 0;
    int indent = 0;
    COLORREF strikeColour = 0;
    COLORREF underlineColour = 0;
    int excludeDescent = 0;
    int plainOutput = 0;
    int hasArabic = 0;
    std::vector<int> lineEndFlags;
    PDFCDC* pdfDevice = nullptr;
    float descent = 0;
    int orientation = 0;
    const ScriptFontTable* scriptFonts = nullptr;
    int searchOn = 0;
    CString searchText;
    int matchCase = 0;
    int wholeWord = 0;
    // Per hit number, the rectangles of its characters (filled by DrawRun);
    // the caller takes them after drawing.
    std::vector<std::vector<CRect>> hitRects;
    std::vector<int> hitIndex;

protected:
    // The line breaker's steps. NextLine returns 0 when the text is used up.
    int NextLine(LineBreaker& b, float maxWidth, int& start, int& end, int lineIndex, CDC* dc);
    // The text is one line narrower than maxWidth, as NextLine would find
    // it: no control character, not only blanks, no Arabic; `width` is its
    // width.
    bool FitsOnOneLine(float maxWidth, float& width) const;
    int SkipBlanks(LineBreaker& b, int lineStart);
    void MakeSearchMarks();
    void AddHitRect(int index, const CRect& rect);
    void ResizeArrays();
    // Justification changes widths; every layout starts from the measured ones.
    void RestoreMeasuredWidths();

    // Keeps a character range inside the text: 0 <= start <= end <= length.
    void ClampRange(int& start, int& end) const;
    // Where this supporter's drawing on dc goes: the PDF device set for it, or
    // dc's own kind.
    TextDrawTarget DrawTarget(CDC* dc) const;
    // A drawing origin in device units: scaled and rounded when it is given
    // in model units, else as it is.
    static void OriginToDevice(float& x, float& y, float scale, int modelUnits);
    // The memory device context widths are measured on, with the font of lf
    // at the reference height of 72 selected; bold text takes the advances
    // of its regular weight. One device per thread serves every measure: the
    // font is made again when another is asked for, so the device is good
    // until the next call.
    static CDC& MeasuringDevice(CDC* dc, LOGFONTW lf);
    // Lines of the pitch a box boxH tall holds, a part line counted, at most cap.
    int64_t PitchLineCount(int64_t boxH, int64_t cap) const;
    // Where a broken line's bottom falls (for the fit test) and how far below
    // its top the next line starts.
    struct LineStep {
        float bottom;
        float advance;
    };
    // The layout both supporters share: sizes the line table for lineCount
    // lines (never more than the characters plus one), breaks the text for a
    // box boxW wide and boxH tall, and records each line's range, width and
    // end flag. `step` gives a line's placement from its range and its top y.
    // Returns the laid-out height, or the box height when a line comes back
    // empty.
    int BreakLines(CDC* dc, float boxW, int64_t boxH, int64_t lineCount, int countAll, int justify,
                   int distribute, int wordWrap, const std::function<LineStep(int, int, float)>& step);

    int m_storedLines = 0;

private:
    // The vectors came from the thread's spare set and go back to it.
    bool m_sparesTaken = false;
};

// Bounds the cumulative rounding: whole device units of a model sum.
inline int RoundedUnits(double v) {
    double r = v + 0.5;
    if (!(r > -2147483648.0))
        return INT32_MIN;
    if (r >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(r);
}
