#include "output/RichTextSupporter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/TextCharClasses.h"
#include "output/TextDrawTarget.h"
#include "platform/CheckedCast.h"
#include "supporter/Rounding.h"

// ---------------------------------------------------------------------------
// Style states

int RunFlagState(int runValue, int defaultValue) {
    if (runValue == defaultValue)
        return -1;
    return runValue != 0 ? 1 : 0;
}

bool RunHasOwnFont(const TextStyleRun& run) {
    return !run.fontname.IsEmpty() || run.fontstyle != -1 || run.fontsize != -1;
}

LOGFONTW RunStyleFont(const TextStyleRun& run, const TextStyleRun& defaults) {
    int size = run.fontsize != -1 ? run.fontsize : defaults.fontsize;
    CString face = !run.fontname.IsEmpty() ? run.fontname : defaults.fontname;
    int style = run.fontstyle != -1 ? run.fontstyle : defaults.fontstyle;
    LOGFONTW lf;
    FillLogFont(lf, -std::clamp(size, -100000, 100000), face, style);
    return lf;
}

namespace {

int Magnitude(LONG h) {
    return h == INT32_MIN ? INT32_MAX : (h < 0 ? -h : h);
}

} // namespace

RichTextSupporter::RichTextSupporter(const char16_t* t, int lineSpacingValue, int letterSpacingValue,
                                     const IRichTextStyle* style)
    : RichTextSupporter(t, -1, lineSpacingValue, letterSpacingValue, style) {}

RichTextSupporter::RichTextSupporter(const char16_t* t, int len, int lineSpacingValue, int letterSpacingValue,
                                     const IRichTextStyle* style)
    : ZelTextSupporter(t, len), m_style(style) {
    lineSpacing = lineSpacingValue;
    letterSpacing = letterSpacingValue;
    widthPercent = 100;
    size_t n = static_cast<size_t>(length);
    charHeight.assign(n, 0.0f);
    charAscent.assign(n, 0.0f);
    fontIndex.assign(n, 0);
    colourIndex.assign(n, 0);
    underlineFlags.assign(n, 0);
    strikeFlags.assign(n, 0);
    highlightIndex.assign(n, 0);
    noHighlight.assign(n, 0);
    superscripts.assign(n, 0);
    subscripts.assign(n, 0);
}

int RichTextSupporter::ColourIndex(COLORREF color) {
    for (size_t i = 0; i < colourTable.size(); ++i)
        if (colourTable[i] == color)
            return static_cast<int>(i);
    colourTable.push_back(color);
    return static_cast<int>(colourTable.size() - 1);
}

// ---------------------------------------------------------------------------
// Measuring

int RichTextSupporter::AssignRunRange(CDC* dc, int start, int end, int font, int colour, int underline,
                                      int strikeOut, int highlight, int noHighlightValue,
                                      int superscriptValue, int subscriptValue) {
    start = std::max(start, 0);
    end = std::min(end, length - 1);
    if (start > end || font < 0 || font >= static_cast<int>(fontTable.size()))
        return 1;
    LOGFONTW lf = fontTable[static_cast<size_t>(font)];
    const int u = Magnitude(lf.lfHeight);
    CDC& memory = MeasuringDevice(dc, lf);
    const int count = end - start + 1;
    std::vector<int> adv(static_cast<size_t>(count), 0);
    memory.GetTextAdvances(text + start, count, adv.data());
    std::vector<int> raw(static_cast<size_t>(count), 0);
    bool previousStartedKhmer = false;
    for (int k = 0; k < count;) {
        const int i = start + k;
        const char16_t c = text[i];
        if (c == u'\n') {
            raw[static_cast<size_t>(k)] = 0;
            unitFlags[static_cast<size_t>(i)] = 1;
            previousStartedKhmer = false;
            ++k;
            continue;
        }
        if (!IsKhmer(c)) {
            raw[static_cast<size_t>(k)] = adv[static_cast<size_t>(k)];
            unitFlags[static_cast<size_t>(i)] = 1;
            if (k >= 1 && c == 0x0EB3) {
                raw[static_cast<size_t>(k - 1)] += raw[static_cast<size_t>(k)];
                raw[static_cast<size_t>(k)] = 0;
            }
            previousStartedKhmer = false;
            ++k;
            continue;
        }
        if (IsKhmerDependent(c)) {
            raw[static_cast<size_t>(k)] = previousStartedKhmer ? 0 : adv[static_cast<size_t>(k)];
            unitFlags[static_cast<size_t>(i)] = previousStartedKhmer ? 0 : 1;
            ++k;
            continue;
        }
        int j = k + 1;
        while (j < count && (IsKhmerDependent(text[start + j]) || text[start + j] == 0x17D2))
            j += (text[start + j] == 0x17D2 && j + 1 < count) ? 2 : 1;
        if (j - k >= 2) {
            raw[static_cast<size_t>(k)] = memory.GetTextExtent(text + i, j - k).cx;
            for (int m = k + 1; m < j; ++m)
                raw[static_cast<size_t>(m)] = 0;
        } else {
            raw[static_cast<size_t>(k)] = adv[static_cast<size_t>(k)];
        }
        for (int m = k; m < j; ++m)
            unitFlags[static_cast<size_t>(start + m)] = 1;
        previousStartedKhmer = true;
        k = j;
    }
    TEXTMETRICW tm;
    if (!memory.GetTextMetrics(&tm))
        return 0;
    size = static_cast<float>(u);
    height = static_cast<float>(RoundDecimal(tm.tmHeight * static_cast<double>(u) / 72.0, 0));
    ascent = static_cast<float>(static_cast<int64_t>(u) * tm.tmAscent / 72);
    descent = static_cast<float>(static_cast<int64_t>(u) * tm.tmDescent / 72);
    pitch = lineSpacing + height;
    for (int k = 0; k < count; ++k) {
        const size_t i = static_cast<size_t>(start + k);
        float w = raw[static_cast<size_t>(k)] * static_cast<float>(u) / 72.0f;
        if (superscriptValue || subscriptValue)
            w *= 0.5f;
        w = widthPercent / 100.0f * w + letterSpacing;
        widths[i] = w;
        charHeight[i] = height;
        charAscent[i] = ascent;
        fontIndex[i] = font;
        colourIndex[i] = colour;
        underlineFlags[i] = underline;
        strikeFlags[i] = strikeOut;
        highlightIndex[i] = highlight;
        noHighlight[i] = noHighlightValue;
        superscripts[i] = superscriptValue;
        subscripts[i] = subscriptValue;
    }
    return 1;
}

int RichTextSupporter::Measure(CDC* dc, CFont* font, float sizeArg) {
    (void)sizeArg; // every character takes the size of its run's font
    if (!dc || !dc->GetSafeHdc())
        return 0;
    CFont* source = (font && font->IsCreated()) ? font : dc->GetCurrentFont();
    LOGFONTW given;
    if (!source || !source->GetLogFont(&given))
        return 0;
    LOGFONTW base;
    base.lfHeight = -Magnitude(given.lfHeight);
    base.lfWeight = given.lfWeight == FW_BOLD ? FW_BOLD : FW_NORMAL;
    base.lfItalic = given.lfItalic == 1 ? 1 : 0;
    base.lfCharSet = DEFAULT_CHARSET;
    std::copy(std::begin(given.lfFaceName), std::end(given.lfFaceName), base.lfFaceName);
    base.lfFaceName[LF_FACESIZE - 1] = 0;
    fontTable.assign(1, base);
    colourTable.assign(1, dc->GetTextColor());
    hitIndex.clear();
    if (length == 0)
        return 1;

    auto assignBase = [&](int from, int to) {
        return AssignRunRange(dc, from, to, 0, 0, -1, -1, -1, -1, 0, 0);
    };
    const int runs = m_style ? m_style->GetStyleCount() : 0;
    if (runs <= 0) {
        if (!assignBase(0, length - 1))
            return 0;
    } else {
        const TextStyleRun defaults = m_style->GetDefaults();
        int defaultHighlight = -1;
        int defaultNoHighlight;
        if (defaults.bgtransparent) {
            defaultNoHighlight = defaults.bgtransparent;
        } else if (defaults.bgcolor != 0) {
            defaultHighlight = ColourIndex(defaults.bgcolor);
            defaultNoHighlight = 0;
        } else {
            defaultNoHighlight = 1;
        }
        int previousEnd = -1;
        for (int r = 0; r < runs; ++r) {
            const TextStyleRun run = m_style->GetStyle(r);
            if (run.startindex - 1 >= previousEnd + 1 && !assignBase(previousEnd + 1, run.startindex - 1))
                return 0;
            int font = 0;
            if (RunHasOwnFont(run)) {
                fontTable.push_back(RunStyleFont(run, defaults));
                font = static_cast<int>(fontTable.size() - 1);
            }
            int colour = run.fontcolor != 0 ? ColourIndex(run.fontcolor) : 0;
            int highlight = run.bgcolor != 0 ? ColourIndex(run.bgcolor) : defaultHighlight;
            int underline = RunFlagState(run.underline, defaults.underline);
            int strike = RunFlagState(run.strike, defaults.strike);
            int noHl = run.bgtransparent != defaults.bgtransparent ? run.bgtransparent : defaultNoHighlight;
            if (!AssignRunRange(dc, run.startindex, std::min(run.endindex, length - 1), font, colour,
                                underline, strike, highlight, noHl, run.superscript, run.subscript))
                return 0;
            previousEnd = std::max(previousEnd, std::min(run.endindex, length - 1));
        }
        if (previousEnd + 1 <= length - 1 && !assignBase(previousEnd + 1, length - 1))
            return 0;
    }
    baseWidths = widths;
    MakeSearchMarks();
    return 1;
}

float RichTextSupporter::MaxCharHeight(int start, int end, int* tallest) const {
    ClampRange(start, end);
    float best = 0;
    int at = start;
    for (int i = start; i < end; ++i) {
        if (charHeight[static_cast<size_t>(i)] > best) {
            best = charHeight[static_cast<size_t>(i)];
            at = i;
        }
    }
    if (tallest)
        *tallest = at;
    return best;
}

float RichTextSupporter::LineHeight(int start, int end, int* tallest) const {
    float h = MaxCharHeight(start, end, tallest);
    ClampRange(start, end);
    float sup = 0, sub = 0;
    for (int i = start; i < end; ++i) {
        if (superscripts[static_cast<size_t>(i)])
            sup = std::max(sup, 0.25f * charHeight[static_cast<size_t>(i)]);
        if (subscripts[static_cast<size_t>(i)])
            sub = std::max(sub, 0.25f * charHeight[static_cast<size_t>(i)]);
    }
    return h + sup + sub;
}

// ---------------------------------------------------------------------------
// Layout

int RichTextSupporter::Wrap(CDC* dc, const CRect& rect, CFont* font, int countAll, int justify,
                            int distribute, int wordWrap) {
    m_storedLines = 0;
    if (!text || length == 0 || !(height > 0))
        return 0;
    RestoreMeasuredWidths();
    const int64_t boxH = static_cast<int64_t>(rect.bottom) - rect.top;
    const float boxW = static_cast<float>(static_cast<int64_t>(rect.right) - rect.left);
    const int64_t cap = static_cast<int64_t>(length) + 1;
    int64_t count = cap;
    if (fontTable.size() < 2) {
        count = PitchLineCount(boxH, cap);
    } else {
        int64_t m = INT64_MAX;
        LOGFONTW given;
        if (font && font->GetLogFont(&given))
            m = Magnitude(given.lfHeight);
        for (const LOGFONTW& lf : fontTable)
            m = std::min<int64_t>(m, Magnitude(lf.lfHeight));
        m += lineSpacing;
        if (m > 0) {
            count = std::clamp<int64_t>(boxH / m, 0, cap);
            if (boxH % m != 0)
                ++count;
        }
    }
    // Each line is as tall as its tallest character.
    return BreakLines(dc, boxW, boxH, count, countAll, justify, distribute, wordWrap,
                      [this](int s, int e, float y) {
                          const float h = LineHeight(s, e);
                          return LineStep{h + y, h + lineSpacing};
                      });
}

// ---------------------------------------------------------------------------
// Drawing

int RichTextSupporter::DrawInRect(CDC* dc, const CRect& rect, CFont* font, int hAlign, int vAlign,
                                  int underline, int strikeOut, float scale, int modelUnits, int wordWrap) {
    if (!dc || !(scale > 0) || !std::isfinite(scale))
        return 0;
    CFont* source = (font && font->IsCreated()) ? font : dc->GetCurrentFont();
    LOGFONTW lf;
    if (!source || !source->GetLogFont(&lf) || lf.lfHeight == 0)
        return 0;
    for (int i = 0; i < length; ++i) {
        if (underlineFlags[static_cast<size_t>(i)] == -1)
            underlineFlags[static_cast<size_t>(i)] = underline ? 1 : 0;
        if (strikeFlags[static_cast<size_t>(i)] == -1)
            strikeFlags[static_cast<size_t>(i)] = strikeOut ? 1 : 0;
    }
    lf.lfWidth = 0;
    lf.lfHeight = TruncUnit(lf.lfHeight * static_cast<double>(scale));
    // What no run colours takes the item's colour on the device drawn on:
    // a writer's text is measured on a device of its own, which does not
    // hold it.
    if (!colourTable.empty())
        colourTable[0] = dc->GetTextColor();
    CFont drawing;
    drawing.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&drawing);
    if (!text || length == 0) {
        if (oldFont)
            dc->SelectObject(oldFont);
        return 0;
    }
    const int textH = Wrap(dc, rect, font, 0, hAlign == 3, hAlign == 4, wordWrap);
    const int boxW = rect.Width(), boxH = rect.Height();
    float y = static_cast<float>(rect.top);
    if (textH < boxH) {
        if (vAlign == 1)
            y += (boxH - textH) / 2;
        else if (vAlign == 2)
            y += boxH - textH;
    }
    if (pdfDevice)
        y += height - descent;
    const float firstY = y;
    for (int j = 0; j < m_storedLines; ++j) {
        auto [s, e] = lines[static_cast<size_t>(j)];
        if (s == 0 && e == 0 && j > 0)
            break;
        const float h = LineHeight(s, e);
        if (h + (y - firstY) - 0.001f - (pdfDevice ? descent : 0.0f) >= boxH)
            break;
        const int lw = lineWidths[static_cast<size_t>(j)];
        float x = static_cast<float>(rect.left);
        if (hAlign == 1)
            x = static_cast<float>(rect.left + (boxW - lw) / 2);
        else if (hAlign == 2)
            x = static_cast<float>(rect.left + boxW - lw);
        if (j == 0 && indent != 0)
            x += indent;
        DrawRun(dc, x, y, s, e, underline, strikeOut, scale, modelUnits);
        y += h + lineSpacing;
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    return 0;
}

int RichTextSupporter::DrawRun(CDC* dc, float x, float top, int start, int end, int underline, int strikeOut,
                               float scale, int modelUnits) {
    (void)underline;
    (void)strikeOut;
    if (!dc || fontTable.empty())
        return 1;
    ClampRange(start, end);
    const TextDrawTarget out = DrawTarget(dc);
    const int kind = out.kind;
    const bool pdf = out.pdf;
    float X = x, T = top;
    OriginToDevice(X, T, scale, modelUnits);
    const int Xi = platform::SaturatingCast<int>(X);
    const UINT oldAlign = dc->SetTextAlign(TA_BASELINE);
    const COLORREF oldColor = dc->GetTextColor();
    const float f = LineHeight(start, end);
    int t = start;
    const float e = MaxCharHeight(start, end, &t);
    // The top of the line: a PDF line is placed by its baseline.
    const float lineTop = pdf ? T - charAscent[static_cast<size_t>(t)] * scale : T;
    const int lineTopI = platform::SaturatingCast<int>(lineTop);
    float o = 0, v = 0;
    for (int i = start; i < end; ++i) {
        if (superscripts[static_cast<size_t>(i)])
            o = std::max(o, 0.25f * charHeight[static_cast<size_t>(i)]);
        if (subscripts[static_cast<size_t>(i)])
            v = std::max(v, 0.25f * charHeight[static_cast<size_t>(i)]);
    }
    auto offsetOf = [&](int i) {
        double sum = 0;
        for (int k = start; k < i; ++k)
            sum += widths[static_cast<size_t>(k)];
        return sum;
    };

    // Highlights: runs of characters with the same background.
    for (int u = start; u < end;) {
        const size_t at = static_cast<size_t>(u);
        if (noHighlight[at] != 0 || highlightIndex[at] < 0) {
            ++u;
            continue;
        }
        int g = u;
        while (g + 1 < end && noHighlight[static_cast<size_t>(g + 1)] == 0 &&
               highlightIndex[static_cast<size_t>(g + 1)] == highlightIndex[at])
            ++g;
        double before = offsetOf(u), span = offsetOf(g + 1) - before;
        int left = Xi + RoundedUnits(before * scale);
        CRect r(left, lineTopI, left + RoundedUnits(span * scale) + 1,
                lineTopI + platform::SaturatingCast<int>(f * scale));
        out.Fill(r, colourTable[static_cast<size_t>(highlightIndex[at])]);
        u = g + 1;
    }

    // Text.
    std::unique_ptr<CFont> runFont;
    CFont* previousFont = nullptr;
    bool selected = false;
    int lastFont = -1, lastColour = -1;
    bool lastWasShifted = false;
    double sum = 0;
    for (int d = start; d < end;) {
        const size_t at = static_cast<size_t>(d);
        const char16_t c = text[d];
        const bool sup = superscripts[at] != 0, sub = subscripts[at] != 0;
        // A character after a raised or lowered one needs its full-size font
        // again even when both use the same table entry.
        if (fontIndex[at] != lastFont || sup || sub || lastWasShifted) {
            LOGFONTW lf = fontTable[static_cast<size_t>(fontIndex[at])];
            const double magnitude = Magnitude(lf.lfHeight);
            const double half = (sup || sub) ? 0.5 : 1.0;
            if (pdf) {
                lf.lfHeight = TruncUnit(magnitude * half);
                lf.lfWidth = widthPercent != 100 ? TruncUnit(widthPercent / 100.0 * lf.lfHeight * 0.5) : 0;
            } else {
                lf.lfHeight = -TruncUnit(magnitude * scale * half);
                // Scaled like the height, so that the width follows the zoom.
                lf.lfWidth = widthPercent != 100
                                 ? TruncUnit(widthPercent / 100.0 * magnitude * scale * half * 0.5)
                                 : 0;
            }
            auto next = std::make_unique<CFont>();
            next->CreateFontIndirect(&lf);
            CFont* prev = pdf ? DeviceSelectFont(dc, kind, next.get()) : dc->SelectObject(next.get());
            // The run font it replaces is released only now that it is deselected.
            runFont = std::move(next);
            if (!selected) {
                previousFont = prev;
                selected = true;
            }
            lastFont = fontIndex[at];
        }
        lastWasShifted = sup || sub;
        if (colourIndex[at] != lastColour) {
            COLORREF col = colourTable[static_cast<size_t>(colourIndex[at])];
            if (pdf)
                DeviceSetTextColor(dc, kind, col);
            else
                dc->SetTextColor(col);
            lastColour = colourIndex[at];
        }
        if (unitFlags[at] == 1 && IsBreakControl(c)) {
            sum += widths[at];
            ++d;
            continue;
        }
        int j = d + 1;
        while (j < end && widths[static_cast<size_t>(j)] == 0 && !IsBreakControl(text[j]) &&
               (superscripts[static_cast<size_t>(j)] != 0) == sup &&
               (subscripts[static_cast<size_t>(j)] != 0) == sub)
            ++j;
        // The baseline below the line's top; the PDF device is given the
        // baseline of the line's ordinary characters instead of its top, so
        // raised and lowered characters keep the same distance from it.
        const float ordinary = e - charHeight[at] + charAscent[at];
        const float offset = sup   ? f - charHeight[at] - 0.5f * o
                             : sub ? f - charHeight[at] + charAscent[at] + 0.5f * v
                                   : ordinary;
        const float baseline = pdf ? T + (offset - ordinary) * scale : T + offset * scale;
        const int px = Xi + RoundedUnits(sum * scale);
        int n = j - d;
        if (!pdf) {
            n = 0;
            for (int k = d; k < j; ++k)
                n += unitFlags[static_cast<size_t>(k)] == 1 ? 1 : 0;
        }
        out.Out(px, platform::SaturatingCast<int>(baseline), text + d, n, 0);
        sum += widths[at];
        d = j;
    }

    // Underline and strike-out, character by character.
    const float underlineY = lineTop + (e + 1) * scale;
    const float strikeY = lineTop + (e * 0.5f + 1) * scale;
    double run = 0;
    for (int i = start; i < end; ++i) {
        const size_t at = static_cast<size_t>(i);
        int x1 = Xi + RoundedUnits(run * scale);
        int x2 = x1 + RoundedUnits(widths[at] * static_cast<double>(scale));
        COLORREF own = colourTable[static_cast<size_t>(colourIndex[at])];
        if (underlineFlags[at] == 1)
            out.Line(x1, platform::SaturatingCast<int>(underlineY), x2,
                     platform::SaturatingCast<int>(underlineY), underlineColour ? underlineColour : own);
        if (strikeFlags[at] == 1)
            out.Line(x1, platform::SaturatingCast<int>(strikeY), x2, platform::SaturatingCast<int>(strikeY),
                     strikeColour ? strikeColour : own);
        if (searchOn && !hitIndex.empty() && hitIndex[at] >= 0)
            AddHitRect(i, CRect(x1, lineTopI, x1 + platform::SaturatingCast<int>(widths[at] * scale),
                                lineTopI + platform::SaturatingCast<int>(e * scale)));
        run += widths[at];
    }

    if (selected && previousFont) {
        if (pdf)
            DeviceSelectFont(dc, kind, previousFont);
        else
            dc->SelectObject(previousFont);
    }
    if (pdf)
        DeviceSetTextColor(dc, kind, oldColor);
    else
        dc->SetTextColor(oldColor);
    dc->SetTextAlign(oldAlign);
    return 1;
}
