/*
 * Measures, wraps and draws chart labels: horizontal, stacked in columns, rotated, and scaled by a
 * zoom factor. Measuring and drawing share one model of pen advances and tab stops, so a change to
 * MeasureTextWidth needs its match in DrawTabbedText. The box functions count the lines first to
 * place the block, then take line after line off a copy of the text, shorten it to fit and draw
 * it. Fonts made for a call are selected through a scope guard, which must go before the fonts do.
 * A list of face names, filled on first use, decides how bold text is spaced.
 */
#include "chart/csupporter/ChartTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "chart/ChartRounding.h"
#include "chart/csupporter/ChartToolkit.h"
#include "output/OutputDevice.h"
#include "platform/CheckedCast.h"
#include "platform/FontEngine.h"

namespace {

constexpr char16_t kLabelTab = u'\t';
constexpr char16_t kLabelNewline = u'\n';
// The syllable that names the system's fixed-pitch Korean faces.
constexpr char16_t kFixedPitchMark = u'\uCCB4';

// One list for the whole program, created empty at the first call. InitBoldFaceNames appends to
// it, so callers test for empty first to avoid duplicates.
std::vector<CString>& BoldFaceNames() {
    static std::vector<CString> names;
    return names;
}

// The LOGFONT of the device's current font, read through the output-device
// facade when `viaDevice`, else from the device context itself.
LOGFONTW CurrentLabelLogFont(CDC* dc, bool viaDevice) {
    LOGFONTW lf{};
    CFont* font = viaDevice ? DeviceGetCurrentFont(dc, GetDeviceKind(dc)) : dc->GetCurrentFont();
    if (font && font->GetLogFont(&lf))
        return lf;
    // The fallback when the device has no font object or its description cannot be read. The
    // device itself must not be null.
    return dc->CurrentFontInstance()->logFont;
}

TEXTMETRICW CurrentLabelMetrics(CDC* dc, bool viaDevice) {
    TEXTMETRICW tm{};
    if (viaDevice)
        DeviceGetTextMetrics(dc, GetDeviceKind(dc), &tm);
    else
        dc->GetTextMetrics(&tm);
    return tm;
}

CString LabelFaceOf(const LOGFONTW& lf) {
    return CString(lf.lfFaceName);
}

// LOGFONT uses a negative height for the character height, so the sign is dropped. The result also
// serves as the line spacing.
int LineHeightOf(const LOGFONTW& lf) {
    return std::abs(static_cast<int>(lf.lfHeight));
}

// The added half makes the conversion round to the nearest unit: 11 at scale 1.25 is 13.75, then
// 14.25, which gives 14.
int ScaledHeight(int h, double scale) {
    return platform::SaturatingCast<int>(h * scale + (scale != 1.0 ? 0.5 : 0.0));
}

// No half is added here, unlike in ScaledHeight, so positions and heights do not round alike.
int ScaledCoord(int v, double scale, int offset) {
    return platform::SaturatingCast<int>(v * scale + offset);
}

// The mark counts only after the first character of the face name; position 0 gives false.
bool HasFixedPitchMark(const CString& face) {
    return face.Find(kFixedPitchMark) > 0;
}

// The text up to its first "\n" (excluding it).
CString FirstLabelLine(const CString& text) {
    // A text that starts with a newline gives an empty line, which the loops treat as a blank line
    // and not as the end.
    const int nl = text.Find(kLabelNewline);
    return nl < 0 ? text : text.Left(nl);
}

// Removes the line from the front of the text, and one "\n" after it.
void ConsumeLabelLine(CString& text, int length) {
    // Taking "ab" off "ab\ncd" leaves "cd", but taking "a" leaves "b\ncd", so a shortened line
    // goes on in the next one. For a blank line the length is 0 and the newline alone goes, which
    // keeps the loops moving.
    text = text.Mid(length);
    if (!text.IsEmpty() && text[0] == kLabelNewline)
        text = text.Mid(1);
}

// The line shortened one character at a time while it is wider than the
// limit.
template <typename Measure> CString ShortenToFit(CString line, int limit, Measure measure) {
    // Gives an empty line when not even the first character fits. Callers must stop then, because
    // nothing would be taken off the text and their loops would not end.
    while (!line.IsEmpty() && measure(line) > limit)
        line = line.Left(line.GetLength() - 1);
    return line;
}

// The tab stop after pen; when that move would be shorter than a space,
// the one after it.
int NextTabStop(int pen, int stop, int space) {
    // stop must be at least 1, as it divides. With stop 40 and space 5, pen 12 moves to 40, while
    // pen 37 would move by just 3 and goes to 80.
    int t = stop * (pen / stop + 1);
    if (t - pen < space)
        t += stop;
    return t;
}

// The line breaking that counts lines for wrapping and fitting.
template <typename Measure> int BreakIntoLines(CString text, int width, Measure measure) {
    const int space = measure(CString(u" "));
    // A first cut in characters, as many as spaces fit in the width, so that a long line is not
    // measured from its full length down. Width 50 and a space of 5 give 10.
    const int cut = space > 0 ? width / space : width;
    if (text.IsEmpty() || measure(text.Left(1)) > width)
        return 1;
    int count = 0;
    for (;;) {
        // The remainder fits and has no newline: it is the last line, and is added to the count
        // after the loop.
        if (text.Find(kLabelNewline) < 0 && measure(text) <= width)
            break;
        CString line = FirstLabelLine(text);
        if (measure(line) > width) {
            line = line.Left(std::max(0, std::min(cut, line.GetLength())));
            line = ShortenToFit(line, width, measure);
            // A later character wider than the width ends the counting with 2, whatever was
            // counted before.
            if (line.IsEmpty())
                return 2;
        }
        ConsumeLabelLine(text, line.GetLength());
        ++count;
        if (text.IsEmpty())
            break;
    }
    // Text left over is one more line. "ab\ncd" counts 1 for "ab" and 1 for the rest, while "ab\n"
    // is used up and stays at 1.
    const int result = text.IsEmpty() ? count : count + 1;
    return result == 0 ? 1 : result;
}

// Selects a font for the time of a scope.
class ScopedLabelFont {
public:
    ScopedLabelFont(CDC* dc, CFont* font, bool viaDevice) : m_dc(dc), m_viaDevice(viaDevice) {
        m_old = Select(font);
    }
    // Puts back the font found at construction, however often Select was called in between, and by
    // the same route it was selected.
    ~ScopedLabelFont() {
        if (m_old)
            Select(m_old);
    }
    // Also used in the middle of a scope to change between the layout and the drawing font; the
    // returned font is then dropped, as m_old already holds the one to restore.
    CFont* Select(CFont* font) {
        return m_viaDevice ? DeviceSelectFont(m_dc, GetDeviceKind(m_dc), font) : m_dc->SelectObject(font);
    }
    ScopedLabelFont(const ScopedLabelFont&) = delete;
    ScopedLabelFont& operator=(const ScopedLabelFont&) = delete;

private:
    CDC* m_dc;
    bool m_viaDevice;
    CFont* m_old = nullptr;
};

} // namespace

void InitBoldFaceNames() {
    // In upper case, because IsUnlistedFace compares upper-cased names. One literal is split
    // before its B, which would otherwise be read as part of the hexadecimal escape in front of
    // it.
    static const char* const kNames[] = {"ANTIQUE OLIVE",
                                         "ARIAL",
                                         "SANSSERIF",
                                         "ARIAL NARROW",
                                         "BOOK ANTIQUA",
                                         "BOOKMAN OLD STYLE",
                                         "GARAMOND",
                                         "GEORGIA",
                                         "PALATINO LINOTYPE",
                                         "TAHOMA",
                                         "TIMES NEW ROMAN",
                                         "TREBUCHET MS",
                                         "VERDANA",
                                         "COMIC SANS MS",
                                         "COURIER NEW",
                                         "HY\xEA\xB6\x81\xEC\x84\x9C"
                                         "B",
                                         "LUCIDA SANS UNICODE"};
    for (const char* name : kNames)
        BoldFaceNames().push_back(CString::FromUtf8(name));
}

// The case of the face does not matter: "Arial" becomes "ARIAL", is found and gives false.
bool IsUnlistedFace(const CString& face) {
    if (BoldFaceNames().empty())
        InitBoldFaceNames();
    CString upper = face;
    upper.MakeUpper();
    for (const CString& name : BoldFaceNames())
        if (name == upper)
            return false;
    return true;
}

int GetTextWidth(CDC* dc, const CString& text) {
    if (!dc || text.IsEmpty())
        return 0;
    return dc->GetTextExtent(text).cx;
}

// Measures with the font selected in the device, so the caller must select it first. The face and
// height merely choose between character-by-character and whole-segment measuring.
int MeasureTextWidth(CDC* dc, CFont* font, const CString& face, int height, const CString& text) {
    (void)font;
    if (!dc)
        return 0;
    // Tab stops lie eight spaces apart in the current font, counted from the start of the line.
    const int space = GetTextWidth(dc, CString(u" "));
    // A font without a space width still needs a stop to move to.
    const int stop = std::max(1, 8 * space);
    int pen = 0;
    // For marked faces of odd height, characters above 0x90 advance one unit less than their
    // width: three of width 13 take 36, not 39. DrawTabbedText places them by the same rule.
    if (HasFixedPitchMark(face) && height % 2 != 0) {
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t c = text[i];
            if (c == kLabelTab)
                pen = NextTabStop(pen, stop, space);
            else
                pen += GetTextWidth(dc, CString(c)) - (c > 0x90 ? 1 : 0);
        }
        return pen;
    }
    int start = 0;
    // Text between tabs is measured as a whole. With stop 40, a first segment of width 12 puts the
    // next one at 40.
    for (int tab = text.Find(kLabelTab); tab >= 0; tab = text.Find(kLabelTab, start)) {
        pen = NextTabStop(pen + GetTextWidth(dc, text.Mid(start, tab - start)), stop, space);
        start = tab + 1;
    }
    return pen + GetTextWidth(dc, text.Mid(start));
}

// Breaks at newlines and never wraps. The rectangle starts at (0, 0) and its height is the line
// count times the font height.
std::unique_ptr<CRect> MeasureTextBlock(CDC* dc, const CString& text) {
    if (!dc || text.IsEmpty())
        return std::make_unique<CRect>(0, 0, 0, 0);
    const LOGFONTW lf = CurrentLabelLogFont(dc, true);
    const int h = LineHeightOf(lf);
    const CString face = LabelFaceOf(lf);
    int widest = 0, lines = 1, start = 0;
    for (;;) {
        const int nl = text.Find(kLabelNewline, start);
        const CString line = nl < 0 ? text.Mid(start) : text.Mid(start, nl - start);
        widest = std::max(widest, MeasureTextWidth(dc, nullptr, face, h, line));
        if (nl < 0)
            break;
        // Counted at the newline itself, so a trailing newline adds an empty line to the height;
        // BreakIntoLines does not count that one.
        ++lines;
        start = nl + 1;
    }
    return std::make_unique<CRect>(0, 0, widest, h * lines);
}

// Measures plain extents in the current font, without the tab stops that FitTextToWidth takes into
// account.
int CountWrappedLines(CDC* dc, const CString& text, int width) {
    if (!dc)
        return 1;
    return BreakIntoLines(text, width, [dc](const CString& t) { return GetTextWidth(dc, t); });
}

int FitTextToWidth(CDC* dc, const CString& text, CFont* font, const CString& face, int height, int width) {
    if (!dc)
        return 1;
    // MeasureTextWidth ignores its font argument and relies on this selection, which ends with the
    // function.
    ScopedLabelFont selected(dc, font, false);
    return BreakIntoLines(text, width,
                          [&](const CString& t) { return MeasureTextWidth(dc, font, face, height, t); });
}

int CountTextColumns(CDC* dc, const CString& text, int height) {
    if (!dc)
        return 0;
    const int h = LineHeightOf(CurrentLabelLogFont(dc, false));
    // A font as tall as the box, or without height, has no columns. The test also keeps the
    // division below from dividing by zero.
    if (text.IsEmpty() || h >= height || h <= 0)
        return 0;
    CString rest = text;
    int count = 0;
    while (!rest.IsEmpty()) {
        CString column = FirstLabelLine(rest);
        if (column.GetLength() * h > height) {
            // A column holds height / h characters: with h = 12 and height 40 that is 3, so seven
            // characters without a newline take three columns.
            column = column.Left(height / h);
            if (column.IsEmpty())
                return 1;
        }
        ConsumeLabelLine(rest, column.GetLength());
        ++count;
    }
    return count;
}

// x is the left edge and y the baseline; the ascent is subtracted because the text is placed by
// its top. Tabs move the pen and draw nothing.
void DrawTabbedText(CDC* dc, const CString& text, int x, int y) {
    if (!dc || text.IsEmpty())
        return;
    if (BoldFaceNames().empty())
        InitBoldFaceNames();
    const LOGFONTW lf = CurrentLabelLogFont(dc, false);
    const TEXTMETRICW tm = CurrentLabelMetrics(dc, false);
    const CString face = LabelFaceOf(lf);
    const int top = y - tm.tmAscent;
    CFont* entry = dc->GetCurrentFont();
    // Applies to weight 700, not italic, in a face that is not on the list. The other cases draw
    // and advance with the selected font alone.
    if (entry && lf.lfWeight == 700 && lf.lfItalic != 1 && IsUnlistedFace(face)) {
        // Bold glyphs at the advances of the regular weight.
        auto twin = CreateChartFont(face, 0, std::abs(static_cast<int>(tm.tmHeight)));
        // The regular font is selected for measuring, so that the space, the tab stops and the
        // advances come from it; the bold one is selected for the moment of drawing.
        dc->SelectObject(twin.get());
        const int space = GetTextWidth(dc, CString(u" "));
        const int stop = std::max(1, 8 * space);
        const bool narrow = LineHeightOf(lf) % 2 != 0 && face.Find(kFixedPitchMark) >= 0;
        int pen = 0;
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t c = text[i];
            if (c == kLabelTab) {
                pen = NextTabStop(pen, stop, space);
                continue;
            }
            dc->SelectObject(entry);
            dc->TextOut(x + pen, top, CString(c));
            dc->SelectObject(twin.get());
            // 145 is the first value above 0x90, so this is the same threshold as in the regular
            // path.
            pen += GetTextWidth(dc, CString(c)) - (narrow && c >= 145 ? 1 : 0);
        }
        // The regular font is destroyed on return and must not stay selected.
        dc->SelectObject(entry);
        return;
    }
    const int space = GetTextWidth(dc, CString(u" "));
    const int stop = std::max(1, 8 * space);
    // The same case and the same advances as in MeasureTextWidth, so a line ends where it was
    // measured to end.
    if (HasFixedPitchMark(face) && LineHeightOf(lf) % 2 != 0) {
        int pen = 0;
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t c = text[i];
            if (c == kLabelTab) {
                pen = NextTabStop(pen, stop, space);
                continue;
            }
            dc->TextOut(x + pen, top, CString(c));
            pen += GetTextWidth(dc, CString(c)) - (c > 0x90 ? 1 : 0);
        }
        return;
    }
    int pen = 0, start = 0;
    for (int tab = text.Find(kLabelTab); tab >= 0; tab = text.Find(kLabelTab, start)) {
        const CString segment = text.Mid(start, tab - start);
        // Two tabs in a row, or one at the start, leave an empty segment: nothing is drawn but the
        // pen still moves on.
        if (!segment.IsEmpty())
            dc->TextOut(x + pen, top, segment);
        pen = NextTabStop(pen + GetTextWidth(dc, segment), stop, space);
        start = tab + 1;
    }
    const CString last = text.Mid(start);
    if (!last.IsEmpty())
        dc->TextOut(x + pen, top, last);
}

// The turn comes from the font the caller has selected, not from angle. The text goes out in one
// call, so tabs are not expanded.
void DrawRotatedTabbedText(CDC* dc, const CString& text, int x, int y, int angle) {
    (void)angle;
    if (!dc || text.IsEmpty())
        return;
    const TEXTMETRICW tm = CurrentLabelMetrics(dc, false);
    dc->TextOut(x, y - tm.tmAscent, text);
}

void DrawTextInBox(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode) {
    if (!dc || text.IsEmpty())
        return;
    const int h = LineHeightOf(CurrentLabelLogFont(dc, true));
    // When the first character is as wide as the box or wider, nothing is drawn at all.
    if (GetTextWidth(dc, text.Left(1)) >= width)
        return;
    const int n = CountWrappedLines(dc, text, width);
    if (n < 1)
        return;
    // b is the baseline of the current line, from the top of the box. With h = 10, height 50 and
    // three lines, vcode 1 starts at 20, vcode 2 at 30 so that the last line ends at 50, and other
    // codes at 10.
    int b = vcode == 1 ? h + (height - h * n) / 2 : vcode == 2 ? height + (1 - n) * h : h;
    // A block taller than the box would start above it; it starts at the first line instead and
    // loses lines at the bottom.
    b = std::max(b, h);
    CString rest = text;
    auto measure = [dc](const CString& t) { return GetTextWidth(dc, t); };
    while (!rest.IsEmpty()) {
        const CString whole = FirstLabelLine(rest);
        const CString line = ShortenToFit(whole, width, measure);
        // A line that cannot hold its first character ends the drawing.
        if (line.IsEmpty() && !whole.IsEmpty())
            return;
        ConsumeLabelLine(rest, line.GetLength());
        const int w = GetTextWidth(dc, line);
        // Never negative, so a line stays at or right of the box's left edge.
        const int offset = std::max(0, hcode == 1 ? (width - w) / 2 : hcode == 2 ? width - w : 0);
        if (h <= b && b <= height)
            DrawTabbedText(dc, line, x + offset, y + b);
        b += h;
    }
}

void DrawCenteredText(CDC* dc, const CString& text, int x, int y, int width, int height) {
    DrawTextInBox(dc, text, x, y, width, height, 1, 1);
}

// Line breaks are decided with a font of the unscaled height against the unscaled width, and the
// lines are then drawn with a scaled font. A label thus breaks at the same places at every zoom.
void DrawLabelText(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode,
                   int ox, int oy, double scale) {
    if (!dc || width < 1 || height < 1)
        return;
    const LOGFONTW lf = CurrentLabelLogFont(dc, true);
    const TEXTMETRICW tm = CurrentLabelMetrics(dc, true);
    const int h = LineHeightOf(lf);
    const CString face = LabelFaceOf(lf);
    const int S = ScaledHeight(h, scale);
    const int X0 = ScaledCoord(x, scale, ox);
    // Raised by the descent, so that the baseline of a line at the bottom leaves room for its
    // descenders.
    const int Y0 = platform::SaturatingCast<int>((y - tm.tmDescent) * scale + oy);
    const int W = platform::SaturatingCast<int>(width * scale),
              H = platform::SaturatingCast<int>(height * scale);
    auto layoutFont = CreateChartFontByWeight(face, lf.lfWeight, lf.lfItalic, h);
    auto drawingFont = CreateChartFontByWeight(face, lf.lfWeight, lf.lfItalic, S);
    if (text.IsEmpty())
        return;
    const int n = FitTextToWidth(dc, text, layoutFont.get(), face, h, width);
    if (n < 1)
        return;
    int b, yS;
    // b is the baseline in layout units and yS the same in device units; they must be changed
    // together. With h = 10, two lines, height 50 and scale 2, b is 25 and yS is 20 + (100 - 40) /
    // 2 = 50.
    if (vcode == 1) {
        b = h + (height - n * h) / 2;
        yS = S + (H - n * S) / 2;
    } else if (vcode == 2) {
        b = height + (1 - n) * h;
        yS = H + (1 - n) * S;
    } else {
        b = h;
        yS = S;
    }
    if (b < h) {
        b = h;
        yS = S;
    }
    int cy = Y0 + yS;
    // Declared after both fonts, so it is destroyed before them and the device does not keep a
    // font that is gone.
    ScopedLabelFont selected(dc, layoutFont.get(), true);
    auto measure = [&](const CString& t) { return MeasureTextWidth(dc, layoutFont.get(), face, h, t); };
    CString rest = text;
    while (!rest.IsEmpty()) {
        const CString whole = FirstLabelLine(rest);
        const CString line = ShortenToFit(whole, width, measure);
        if (line.IsEmpty() && !whole.IsEmpty())
            return;
        ConsumeLabelLine(rest, line.GetLength());
        // The width for the alignment is measured with the font that draws, as the scaled width is
        // not an exact multiple of the layout width.
        selected.Select(drawingFont.get());
        const int N = MeasureTextWidth(dc, drawingFont.get(), face, S, line);
        const int offset = std::max(0, hcode == 1 ? (W - N) / 2 : hcode == 2 ? W - N : 0);
        // Tested in layout units, so which lines are shown does not depend on the rounding of the
        // scaled heights.
        if (h <= b && b <= height)
            DrawTabbedText(dc, line, X0 + offset, cy);
        cy += S;
        b += h;
        // The next line is shortened with the layout font again; without this its break would
        // follow the scaled font.
        selected.Select(layoutFont.get());
    }
}

// Draws the text as one line without wrapping; (x, y) is the unscaled start of the baseline.
void DrawScaledText(CDC* dc, const CString& text, int x, int y, int ox, int oy, double scale) {
    if (!dc)
        return;
    const LOGFONTW lf = CurrentLabelLogFont(dc, true);
    auto font = CreateChartFontByWeight(LabelFaceOf(lf), lf.lfWeight, lf.lfItalic,
                                        ScaledHeight(LineHeightOf(lf), scale));
    ScopedLabelFont selected(dc, font.get(), true);
    DrawTabbedText(dc, text, ScaledCoord(x, scale, ox), ScaledCoord(y, scale, oy));
}

// Writes characters one below the other, in columns that follow each other from right to left.
void DrawStackedText(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode,
                     int vcode) {
    if (!dc || text.IsEmpty())
        return;
    const int h = LineHeightOf(CurrentLabelLogFont(dc, false));
    // The pitch from one column to the next, 1.3 font heights. The box must be wider than one
    // pitch and taller than one character.
    const int P = platform::SaturatingCast<int>(h * 1.3);
    if (P >= width || h >= height || h <= 0)
        return;
    const int e = CountTextColumns(dc, text, height);
    // The offset of the first, rightmost column. With a pitch of 13, two columns and width 100,
    // hcode 0 gives 13 and then 0, hcode 1 gives 50 and 37, and hcode 2 gives 87 and 74.
    int cx = hcode == 0 ? (e - 1) * P : hcode == 1 ? (width + e * P) / 2 - P : hcode == 2 ? width - P : 0;
    cx = std::min(cx, width - P);
    CString rest = text;
    while (!rest.IsEmpty()) {
        CString column = FirstLabelLine(rest);
        // Ends with at least one character of a non-empty column, since h is below height here, so
        // the outer loop moves on.
        while (column.GetLength() * h > height)
            column = column.Left(column.GetLength() - 1);
        ConsumeLabelLine(rest, column.GetLength());
        const int len = column.GetLength();
        // The baseline of the column's first character. It is worked out per column, so columns of
        // different length are centred or bottom-aligned on their own.
        const int f = vcode == 0   ? h
                      : vcode == 1 ? h + (height - len * h) / 2
                      : vcode == 2 ? height + (1 - len) * h
                                   : 0;
        // Columns outside the box are skipped, but their text is still used up.
        if (0 <= cx && cx <= width - P)
            for (int k = 0; k < len; ++k) {
                const CString c(column[k]);
                // Each character is centred on x + cx + P by half its own width.
                DrawTabbedText(dc, c, x + cx + P - GetTextWidth(dc, c) / 2, y + f + k * h);
            }
        cx -= P;
    }
}

// The font, the position and the box are scaled first and the layout is done at that size, so
// column breaks can change with the zoom, unlike line breaks in DrawLabelText.
void DrawVerticalText(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode,
                      int ox, int oy, double scale) {
    if (!dc)
        return;
    const LOGFONTW lf = CurrentLabelLogFont(dc, false);
    auto font = CreateChartFontByWeight(LabelFaceOf(lf), lf.lfWeight, lf.lfItalic,
                                        platform::SaturatingCast<int>(LineHeightOf(lf) * scale));
    ScopedLabelFont selected(dc, font.get(), false);
    DrawStackedText(dc, text, ScaledCoord(x, scale, ox), ScaledCoord(y, scale, oy),
                    platform::SaturatingCast<int>(width * scale),
                    platform::SaturatingCast<int>(height * scale), hcode, vcode);
}

// The lines run along the height of the box and are stacked across its width, so the height limits
// the length of a line and the width the number of lines.
void DrawRotatedLabelText(CDC* dc, const CString& text, int x, int y, int width, int height, int ox, int oy,
                          double scale, int angle, int referenceLength) {
    if (!dc)
        return;
    const LOGFONTW lf = CurrentLabelLogFont(dc, false);
    const TEXTMETRICW tm = CurrentLabelMetrics(dc, false);
    const int h = LineHeightOf(lf);
    const CString face = LabelFaceOf(lf);
    const int T = tm.tmAscent + tm.tmDescent;
    const int S = ScaledHeight(h, scale);
    const int X0 = ScaledCoord(x, scale, ox), Y0 = ScaledCoord(y, scale, oy);
    const int W = platform::SaturatingCast<int>(width * scale);
    auto layoutFont = CreateChartFontByWeight(face, lf.lfWeight, lf.lfItalic, h);
    // A LOGFONT angle is in tenths of a degree and anticlockwise, hence the factor and the sign.
    auto drawingFont = CreateRotatedChartFont(face, lf.lfWeight, lf.lfItalic, S, -10.0 * angle);
    if (text.IsEmpty())
        return;
    // Counted with the caller's font, as the layout font is not selected until further down.
    const int count = CountWrappedLines(dc, text, height);
    if (count < 1)
        return;
    // A font without height or a reference length of 0 must not divide.
    const int n = std::min(count, std::max(1, width / std::max(1, T)));
    // A number of characters, not a width. Lines are placed relative to a line of this many
    // characters.
    const int g = referenceLength;
    const int gd = g == 0 ? 1 : g;
    const int L = text.GetLength();
    ScopedLabelFont selected(dc, layoutFont.get(), false);
    auto measure = [dc](const CString& t) { return GetTextWidth(dc, t); };
    CString rest = text;
    int K = 0;
    for (int i = 0; !rest.IsEmpty(); ++i) {
        const CString whole = FirstLabelLine(rest);
        const CString line = ShortenToFit(whole, height, measure);
        if (line.IsEmpty() && !whole.IsEmpty())
            return;
        ConsumeLabelLine(rest, line.GetLength());
        selected.Select(drawingFont.get());
        const int lw = GetTextWidth(dc, line);
        const int len = line.GetLength();
        // K remembers the drawn width of the latest line of reference length; until one has been
        // met it is 0.
        if (len == g)
            K = lw;
        // Estimates the line's width as its share of K and centres the difference: K = 60, g = 10
        // and 6 characters give (60 - 36) / 2 = 12.
        const int centring = (K - len * K / gd) / 2;
        int px, py;
        if (angle == 90) {
            const int d = g >= L ? 0 : len == g - 1 ? S / gd : centring;
            // At 90 degrees later lines move left. With two lines, S = 10, W = 40 and X0 = 0 they
            // are at 32 and 22.
            px = X0 + (n - i - 1) * S - ((n - 2) * S) / 2 + W / 2 + 2;
            py = Y0 + S + d;
        } else {
            const int e = (g >= L || len == g) ? 0 : len == g - 1 ? lw / gd : centring;
            // For the other angles later lines move right: the same numbers with g below L give 12
            // and 22.
            px = X0 + ((n - 2) * S) / 2 - (n - i - 1) * S + W / 2 + (g < L ? 2 : 0);
            // The drawing font turns positive angles clockwise, so such a line
            // runs downwards and starts at the top of the box. A line turned
            // the other way runs upwards: it starts as low as its rise, so that
            // its end reaches the top and it stays in the box above the title.
            const double turn = static_cast<double>(angle) * std::numbers::pi / 180.0;
            // At -90 degrees the sine is -1 and the rise is the whole drawn width; for angles from
            // 0 to 180 it is 0.
            const int rise = std::sin(turn) < 0 ? platform::SaturatingCast<int>(-lw * std::sin(turn)) : 0;
            py = Y0 + S + rise + e;
        }
        // Unturned text can use tab stops, which are horizontal; turned text goes out whole.
        if (angle == 0)
            DrawTabbedText(dc, line, px, py);
        else
            DrawRotatedTabbedText(dc, line, px, py, angle);
        selected.Select(layoutFont.get());
    }
}

CString NumberToLabelText(double value) {
    // Text in exponent form is returned without stripping, since taking zeros off the end would
    // change the exponent.
    if (ChartDoubleToString(value).Find(u'E') >= 0)
        return ChartDoubleToString(RoundHalfUp(value, 7));
    CString t = ChartDoubleToString(RoundHalfUp(value, 7));
    // A whole number without a point keeps its zeros; stripping would turn 100 into 1.
    if (t.Find(u'.') < 0)
        return t;
    int end = t.GetLength();
    // Stops at the point at the latest, so zeros before it are kept: 100.0 becomes "100." here and
    // "100" after the next step, while 2.50 becomes "2.5".
    while (end > 0 && t[end - 1] == u'0')
        --end;
    if (end > 0 && t[end - 1] == u'.')
        --end;
    return t.Left(end);
}
