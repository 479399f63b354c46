#include "output/TextSupporter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "output/CellBorders.h"
#include "output/LineBreaking.h"
#include "output/OutputDevice.h"
#include "output/ScriptFontTable.h"
#include "output/TextCharClasses.h"
#include "output/TextDrawTarget.h"
#include "platform/CheckedCast.h"
#include "platform/TextShaping.h"
#include "supporter/Rounding.h"

namespace {

bool IsArabic(char16_t c) {
    return c >= 0x0600 && c <= 0x06FF;
}
bool StartsPair(char16_t c) {
    return c >= 0xD800 && c <= 0xDB7F;
}

// The measuring buffers of the thread, reached through a call that is not
// inlined: in a shared library the compiler would otherwise ask the loader
// for a thread variable's address again at each use, in every loop turn.
struct MeasureBuffers {
    std::vector<int> raw;
    std::vector<int> advances;
    // The last font metrics scaled to a size and rounded: texts one after
    // the other mostly measure in the same font at the same size.
    struct ScaledMetrics {
        LONG ascent = 0;
        LONG descent = 0;
        float size = 0;
        float wholeAscent = 0;
        float wholeDescent = 0;
        bool made = false;
    } metrics;
};
[[gnu::noinline]] MeasureBuffers& ThreadMeasureBuffers() {
    thread_local MeasureBuffers buffers;
    return buffers;
}

float Whole(float v) {
    return static_cast<float>(RoundDecimal(v, 0));
}

// A temporary font of another face with the current font's height, weight
// (700 when bold, else 400) and italic flag.
class TemporaryFace {
public:
    TemporaryFace(CDC* dc, int kind, const CString& face) : m_dc(dc), m_kind(kind) {
        LOGFONTW lf;
        CFont* current = dc->GetCurrentFont();
        LOGFONTW cur;
        if (current && current->GetLogFont(&cur)) {
            lf.lfHeight = cur.lfHeight;
            lf.lfWeight = cur.lfWeight == FW_BOLD ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = cur.lfItalic;
            lf.lfEscapement = cur.lfEscapement;
        }
        int n = std::min(face.GetLength(), LF_FACESIZE - 1);
        for (int i = 0; i < n; ++i)
            lf.lfFaceName[i] = face.GetAt(i);
        m_font.CreateFontIndirect(&lf);
        m_old = DeviceSelectFont(dc, kind, &m_font);
    }
    ~TemporaryFace() {
        if (m_old)
            DeviceSelectFont(m_dc, m_kind, m_old);
    }

private:
    CDC* m_dc;
    int m_kind;
    CFont m_font;
    CFont* m_old = nullptr;
};

} // namespace

TextSupporter::TextSupporter(const char16_t* t, int lineSpacingValue, int letterSpacingValue,
                             int excludeDescentValue, int plainOutputValue)
    : TextSupporter(t, -1, lineSpacingValue, letterSpacingValue, excludeDescentValue, plainOutputValue) {}

TextSupporter::TextSupporter(const char16_t* t, int len, int lineSpacingValue, int letterSpacingValue,
                             int excludeDescentValue, int plainOutputValue)
    : ZelTextSupporter(t, len) {
    lineSpacing = lineSpacingValue;
    letterSpacing = letterSpacingValue;
    excludeDescent = excludeDescentValue;
    plainOutput = plainOutputValue;
}

// ---------------------------------------------------------------------------
// Measuring

void TextSupporter::MeasureCharWidths(CDC* memory, std::vector<int>& raw) {
    std::vector<int>& adv = ThreadMeasureBuffers().advances;
    adv.resize(static_cast<size_t>(length));
    if (length > 0)
        memory->GetTextAdvances(text, length, adv.data());
    bool previousStartedKhmer = false;
    for (int i = 0; i < length;) {
        const char16_t c = text[i];
        const size_t at = static_cast<size_t>(i);
        if (IsArabic(c))
            hasArabic = 1;
        if (c == u'\n') {
            raw[at] = 0;
            unitFlags[at] = 1;
            previousStartedKhmer = false;
            ++i;
            continue;
        }
        if (!IsKhmer(c)) {
            raw[at] = adv[at];
            unitFlags[at] = 1;
            // The Lao and Thai AM sign joins the character before it.
            if (i >= 1 && (c == 0x0EB3 || c == 0x0E33)) {
                raw[at - 1] += raw[at];
                raw[at] = 0;
            }
            previousStartedKhmer = false;
            ++i;
            continue;
        }
        if (IsKhmerDependent(c)) {
            if (!previousStartedKhmer) {
                raw[at] = adv[at];
                unitFlags[at] = 1;
            } else {
                raw[at] = 0;
                unitFlags[at] = 0;
            }
            ++i;
            continue;
        }
        // A Khmer cluster: the base, its signs, and after each coeng the next character.
        int j = i + 1;
        while (j < length && (IsKhmerDependent(text[j]) || text[j] == 0x17D2)) {
            if (text[j] == 0x17D2 && j + 1 < length)
                j += 2;
            else
                ++j;
        }
        if (j - i >= 2) {
            raw[at] = memory->GetTextExtent(text + i, j - i).cx;
            for (int k = i + 1; k < j; ++k)
                raw[static_cast<size_t>(k)] = 0;
        } else {
            raw[at] = adv[at];
        }
        for (int k = i; k < j; ++k)
            unitFlags[static_cast<size_t>(k)] = 1;
        previousStartedKhmer = true;
        i = j;
    }
}

int TextSupporter::Measure(CDC* dc, CFont* font, float sz) {
    if (!dc || !dc->GetSafeHdc() || !std::isfinite(sz))
        return 0;
    CFont* source = (font && font->IsCreated()) ? font : dc->GetCurrentFont();
    LOGFONTW lf;
    if (!source || !source->GetLogFont(&lf))
        return 0;
    const bool hasWidth = lf.lfWidth != 0;
    CDC& memory = MeasuringDevice(dc, lf);
    hasArabic = 0;
    // The raw advances are read just below; the buffer stays with the thread.
    MeasureBuffers& buffers = ThreadMeasureBuffers();
    std::vector<int>& raw = buffers.raw;
    raw.assign(static_cast<size_t>(length), 0);
    MeasureCharWidths(&memory, raw);
    TEXTMETRICW tm;
    if (!memory.GetTextMetrics(&tm))
        return 0;

    size = sz;
    height = std::floor(tm.tmHeight * sz / 72.0f);
    MeasureBuffers::ScaledMetrics& scaled = buffers.metrics;
    if (!scaled.made || scaled.ascent != tm.tmAscent || scaled.descent != tm.tmDescent || scaled.size != sz) {
        scaled.ascent = tm.tmAscent;
        scaled.descent = tm.tmDescent;
        scaled.size = sz;
        scaled.wholeAscent = Whole(tm.tmAscent * sz / 72.0f);
        scaled.wholeDescent = Whole(tm.tmDescent * sz / 72.0f);
        scaled.made = true;
    }
    ascent = scaled.wholeAscent;
    descent = scaled.wholeDescent;
    if (superscript || subscript) {
        height = height * 1.25f;
        if (superscript)
            ascent = ascent * 0.5f;
        else
            ascent = ascent * 1.5f;
    }
    lineBox = std::max(height, static_cast<float>(minLineHeight));
    pitch = lineSpacing + lineBox;
    for (int i = 0; i < length; ++i) {
        float w = raw[static_cast<size_t>(i)] * sz / 72.0f + letterSpacing;
        if (superscript || subscript)
            w = w * 0.5f;
        if (hasWidth)
            w = w * widthPercent / 100.0f;
        widths[static_cast<size_t>(i)] = w;
    }
    baseWidths = widths;
    MakeSearchMarks();
    return 1;
}

// ---------------------------------------------------------------------------
// Layout

int TextSupporter::Wrap(CDC* dc, const CRect& rect, CFont* font, int countAll, int justify, int distribute,
                        int wordWrap) {
    (void)font;
    m_storedLines = 0;
    if (!text || length == 0 || !(height > 0))
        return 0;
    RestoreMeasuredWidths();
    const int64_t boxH64 = static_cast<int64_t>(rect.bottom) - rect.top;
    const int64_t boxW64 = static_cast<int64_t>(rect.right) - rect.left;
    const int boxH = static_cast<int>(std::clamp<int64_t>(boxH64, INT32_MIN, INT32_MAX));
    const float boxW = static_cast<float>(boxW64);

    const int64_t lineCount = PitchLineCount(boxH, static_cast<int64_t>(length) + 1);
    // Every line is one pitch below the last; a line fits when its glyphs
    // (without the descent where that is asked for) end inside the box.
    return BreakLines(dc, boxW, boxH, lineCount, countAll, justify, distribute, wordWrap,
                      [this](int, int, float y) {
                          const float bottom = y + height - (excludeDescent ? std::ceil(descent) : 0.0f);
                          return LineStep{bottom, pitch};
                      });
}

// ---------------------------------------------------------------------------
// Drawing

int TextSupporter::DrawRun(CDC* dc, float x, float top, int start, int end, int underline, int strikeOut,
                           float scale, int modelUnits) {
    if (!dc)
        return 1;
    ClampRange(start, end);
    const TextDrawTarget out = DrawTarget(dc);
    const int kind = out.kind;
    const bool pdf = out.pdf;
    const bool pdf2 = dynamic_cast<PDFCDC2*>(dc) != nullptr;

    float X = x, T = top;
    OriginToDevice(X, T, scale, modelUnits);
    if (lineBox > height)
        T += (lineBox - height) * 0.5f * scale;
    const UINT oldAlign = dc->SetTextAlign(TA_BASELINE);
    const float as = ascent * scale;
    const int asWhole = platform::SaturatingCast<int>(as);
    const int Xi = platform::SaturatingCast<int>(X), Ti = platform::SaturatingCast<int>(T);

    if (plainOutput) {
        out.Out(Xi, platform::SaturatingCast<int>(T + as), text + start, end - start, 0);
        dc->SetTextAlign(oldAlign);
        return 1;
    }

    if (!transparent && highlightColour != 0) {
        double sum = 0;
        for (int i = start; i < end; ++i)
            sum += widths[static_cast<size_t>(i)];
        int rw = RoundedUnits(sum * scale);
        int hs = platform::SaturatingCast<int>(height * scale);
        int s1 = platform::SaturatingCast<int>(scale);
        CRect r;
        switch (orientation) {
        case 2:
            r = CRect(Xi - s1, Ti + 2, Xi + hs - s1, Ti + rw);
            break;
        case 3:
            r = CRect(Xi, Ti, Xi - rw, platform::SaturatingCast<int>(T - (2 + ascent) * scale));
            break;
        case 4:
            r = CRect(Xi + s1, Ti, Xi + hs + s1, Ti - rw);
            break;
        default:
            r = CRect(Xi, Ti, Xi + rw, platform::SaturatingCast<int>(T + as + 2 * scale));
            break;
        }
        out.Fill(r, highlightColour);
    }

    // A PDF run goes out at the font's own advances, so with letter spacing
    // each character is placed on its own where the spacing puts it.
    const bool mergeRuns = letterSpacing == 0;
    const int g = platform::SaturatingCast<int>(RoundDecimal((height - ascent) * scale, 0));
    const int hsc = platform::SaturatingCast<int>(height * scale);
    double sum = 0;
    int o = 0;
    for (int i = start; i < end;) {
        const char16_t c = text[i];
        if (unitFlags[static_cast<size_t>(i)] == 1 && IsBreakControl(c)) {
            sum += widths[static_cast<size_t>(i)];
            o = RoundedUnits(sum * scale);
            ++i;
            continue;
        }
        int j = i + 1;
        CString fallback;
        bool pair = false;
        if (StartsPair(c)) {
            j = std::min(i + 2, end);
            pair = true;
        } else if (pdf2 && scriptFonts) {
            bool has = HasGlyph(dc, c) != 0;
            if (!has)
                fallback = FindFallbackFace(*scriptFonts, dc, c);
            while (mergeRuns && j < end && !IsBreakControl(text[j]) && !StartsPair(text[j]) &&
                   widths[static_cast<size_t>(j)] == baseWidths[static_cast<size_t>(j)]) {
                bool nextHas = HasGlyph(dc, text[j]) != 0;
                if (has != nextHas)
                    break;
                if (!has && FindFallbackFace(*scriptFonts, dc, text[j]) != fallback)
                    break;
                ++j;
            }
        } else if (pdf2) {
            while (mergeRuns && j < end && !IsBreakControl(text[j]) && !StartsPair(text[j]) &&
                   widths[static_cast<size_t>(j)] == baseWidths[static_cast<size_t>(j)])
                ++j;
        } else {
            while (j < end && widths[static_cast<size_t>(j)] == 0 && !IsBreakControl(text[j]))
                ++j;
        }

        int n = j - i;
        if (!pdf) {
            n = 0;
            for (int k = i; k < j; ++k)
                n += unitFlags[static_cast<size_t>(k)] == 1 ? 1 : 0;
        }
        {
            std::unique_ptr<TemporaryFace> face;
            if (pdf && pair)
                face = std::make_unique<TemporaryFace>(dc, kind, CString("MingLiU-ExtB"));
            else if (pdf2 && !fallback.IsEmpty())
                face = std::make_unique<TemporaryFace>(dc, kind, fallback);
            switch (orientation) {
            case 2:
                out.Out(Xi + g, Ti + o, text + i, n, 2);
                break;
            case 3:
                if (pdf)
                    out.Out(Xi - o, platform::SaturatingCast<int>(T - height * scale - as), text + i, n, 3);
                else
                    out.Out(Xi - o, platform::SaturatingCast<int>(T - as), text + i, n, 3);
                break;
            case 4:
                out.Out(Xi + hsc, Ti - o, text + i, n, 4);
                break;
            default:
                if (pdf)
                    out.Out(Xi + o, Ti, text + i, n, 0);
                else
                    out.Out(Xi + o, platform::SaturatingCast<int>(T + as), text + i, n, 0);
                break;
            }
        }
        if (pdf2) {
            for (int k = i; k < j; ++k)
                sum += widths[static_cast<size_t>(k)];
        } else {
            sum += widths[static_cast<size_t>(i)];
        }
        o = RoundedUnits(sum * scale);
        i = j;
    }

    const COLORREF textColor = dc->GetTextColor();
    if (underline) {
        COLORREF col = underlineColour ? underlineColour : textColor;
        switch (orientation) {
        case 2:
            out.Line(Xi - platform::SaturatingCast<int>(scale), Ti + 2,
                     Xi - platform::SaturatingCast<int>(scale), Ti + o, col);
            break;
        case 3: {
            int yy = platform::SaturatingCast<int>(T - (2 * scale + as));
            out.Line(Xi, yy, Xi - o, yy, col);
            break;
        }
        case 4: {
            int xx = platform::SaturatingCast<int>(X + height * scale + scale);
            out.Line(xx, Ti, xx, Ti - o, col);
            break;
        }
        default: {
            int yy = pdf ? platform::SaturatingCast<int>(T + 2 * scale)
                         : platform::SaturatingCast<int>(T + as + 2 * scale);
            out.Line(Xi, yy, Xi + o, yy, col);
            break;
        }
        }
    }
    if (strikeOut) {
        COLORREF col = strikeColour ? strikeColour : textColor;
        switch (orientation) {
        case 2: {
            int xx = platform::SaturatingCast<int>(X + asWhole / 2 + 2 * scale);
            out.Line(xx, Ti + 2, xx, Ti + o, col);
            break;
        }
        case 3: {
            int yy = platform::SaturatingCast<int>(T - (asWhole / 2 + 2 * scale));
            out.Line(Xi, yy, Xi - o, yy, col);
            break;
        }
        case 4: {
            int xx = platform::SaturatingCast<int>(X + height * 0.5f * scale + scale);
            out.Line(xx, Ti, xx, Ti - o, col);
            break;
        }
        default: {
            int yy = pdf ? Ti - asWhole / 2 : platform::SaturatingCast<int>(T + asWhole / 2 + 2 * scale);
            out.Line(Xi, yy, Xi + o, yy, col);
            break;
        }
        }
    }

    if (searchOn && !hitIndex.empty()) {
        double run = 0;
        for (int i = start; i < end; ++i) {
            int off = RoundedUnits(run * scale);
            float w = widths[static_cast<size_t>(i)];
            if (hitIndex[static_cast<size_t>(i)] >= 0) {
                int left = Xi + off;
                AddHitRect(i, CRect(left, Ti, left + platform::SaturatingCast<int>(w * scale),
                                    Ti + platform::SaturatingCast<int>(height * scale)));
            }
            run += w;
        }
    }
    dc->SetTextAlign(oldAlign);
    return 1;
}

void TextSupporter::DrawRtlLine(CDC* dc, float x, float top, float lineWidth, int start, int end,
                                int underline, int strikeOut, float scale, int modelUnits) {
    const TextDrawTarget out = DrawTarget(dc);
    const bool pdf = out.pdf;
    float X = x, T = top;
    OriginToDevice(X, T, scale, modelUnits);
    const UINT oldAlign = dc->SetTextAlign(TA_RTLREADING | TA_BASELINE);
    const float as = ascent * scale;
    const int asWhole = platform::SaturatingCast<int>(as);
    const int Xi = platform::SaturatingCast<int>(X), Ti = platform::SaturatingCast<int>(T);
    const int lw = platform::SaturatingCast<int>(lineWidth * scale);
    if (!transparent && highlightColour != 0)
        out.Fill(CRect(Xi, Ti, Xi + lw, platform::SaturatingCast<int>(T + (ascent + 2) * scale)),
                 highlightColour);
    if (plainOutput || !pdf)
        out.Out(Xi, platform::SaturatingCast<int>(T + as), text + start, end - start, 0);
    else
        out.Out(Xi, Ti, text + start, end - start, 0);
    if (!plainOutput) {
        const COLORREF textColor = dc->GetTextColor();
        if (underline) {
            int yy = pdf ? platform::SaturatingCast<int>(T + 2 * scale)
                         : platform::SaturatingCast<int>(T + as + 2 * scale);
            out.Line(Xi, yy, Xi + lw, yy, underlineColour ? underlineColour : textColor);
        }
        if (strikeOut) {
            int yy = pdf ? Ti - asWhole / 2 : platform::SaturatingCast<int>(T + asWhole / 2 + 2 * scale);
            out.Line(Xi, yy, Xi + lw, yy, strikeColour ? strikeColour : textColor);
        }
    }
    dc->SetTextAlign(oldAlign);
}

int TextSupporter::DrawInRect(CDC* dc, const CRect& rect, CFont* font, int hAlign, int vAlign, int underline,
                              int strikeOut, float scale, int modelUnits, int wordWrap) {
    if (!dc || !(height > 0) || !text || length == 0)
        return 0;
    // A zero (or broken) scale has nothing to draw at.
    if (!(scale > 0) || !std::isfinite(scale))
        return 0;
    CFont* source = (font && font->IsCreated()) ? font : dc->GetCurrentFont();
    LOGFONTW lf;
    if (!source || !source->GetLogFont(&lf))
        return 0;
    const float fontScale = scale * ((superscript || subscript) ? 0.5f : 1.0f);
    lf.lfHeight = TruncUnit(lf.lfHeight * static_cast<double>(fontScale));
    lf.lfWidth = TruncUnit(lf.lfWidth * static_cast<double>(fontScale));
    CRect layout = rect;
    switch (orientation) {
    case 0:
        break;
    case 1:
        break;
    case 3:
        lf.lfEscapement = 1800;
        break;
    case 2:
        lf.lfEscapement = -900;
        layout = CRect(rect.top, rect.left, rect.bottom, rect.right);
        break;
    case 4:
        lf.lfEscapement = 900;
        layout = CRect(rect.top, rect.left, rect.bottom, rect.right);
        break;
    default:
        return 0;
    }
    CFont drawing;
    drawing.CreateFontIndirect(&lf);

    if (orientation == 1) {
        DrawVertical(dc, rect, &drawing, hAlign, vAlign, underline, strikeOut, scale, wordWrap);
        return 0;
    }

    const bool turned = orientation == 2 || orientation == 4;
    const int textH = Wrap(dc, layout, font, 0, turned ? vAlign == 3 : hAlign == 3,
                           turned ? vAlign == 4 : hAlign == 4, wordWrap);
    CFont* oldFont = dc->SelectObject(&drawing);
    const int boxW = rect.Width(), boxH = rect.Height();
    const float unit = modelUnits ? 1.0f : scale;
    // Hebrew is not joined but reads right to left as Arabic does: its line
    // is drawn as a whole too, so that the device shows it in bidi order.
    auto lineHasArabic = [&](int s, int e) {
        return RangeHasArabic(s, e) || platform::HasRightToLeft(text + s, e - s);
    };
    // Only a line with Arabic is drawn by the device as a whole; any other
    // is as wide as it was laid out.
    auto lineWidthOf = [&](int j, int s, int e) {
        float lw = static_cast<float>(lineWidths[static_cast<size_t>(j)]);
        if (hasArabic && (hAlign == 1 || hAlign == 2) && lineHasArabic(s, e))
            lw = dc->GetTextExtent(text + s, e - s).cx / scale;
        return lw;
    };

    if (orientation == 0) {
        float y = static_cast<float>(rect.top);
        if (vAlign == 1 && textH < boxH)
            y += ((boxH - textH) / 2) * unit;
        if (vAlign == 2 && textH < boxH)
            y += (boxH - textH) * unit;
        if (pdfDevice)
            y += height - descent;
        for (int j = 0; j < m_storedLines; ++j) {
            float below = excludeDescent ? std::ceil(descent) : (pdfDevice ? descent : 0.0f);
            if (!(j * pitch + height - below - 0.001f < boxH))
                break;
            auto [s, e] = lines[static_cast<size_t>(j)];
            float lw = lineWidthOf(j, s, e);
            float x = static_cast<float>(rect.left);
            if (hAlign == 1)
                x = rect.left + platform::SaturatingCast<int>(boxW - lw * unit) / 2;
            else if (hAlign == 2)
                x = rect.left + boxW - lw * unit;
            float yj = y + j * pitch * unit;
            if (lineHasArabic(s, e))
                DrawRtlLine(dc, x, yj, lw, s, e, underline, strikeOut, scale, modelUnits);
            else
                DrawRun(dc, x, yj, s, e, underline, strikeOut, scale, modelUnits);
        }
    } else if (orientation == 3) {
        float y;
        if (vAlign == 2)
            y = static_cast<float>(rect.top + boxH);
        else if (textH < boxH)
            y = vAlign == 1 ? rect.top + textH + (boxH - textH) / 2 : rect.top + textH;
        else
            y = static_cast<float>(rect.top + boxH);
        if (pdfDevice)
            y += height - descent;
        for (int j = 0; j < m_storedLines && y >= 0; ++j) {
            auto [s, e] = lines[static_cast<size_t>(j)];
            int lw = platform::SaturatingCast<int>(lineWidthOf(j, s, e));
            float x;
            if (hAlign == 1)
                x = static_cast<float>(rect.left + lw + (boxW - lw) / 2);
            else if (hAlign == 0)
                x = static_cast<float>(rect.left + lw);
            else
                x = static_cast<float>(rect.left + boxW);
            if (lineHasArabic(s, e))
                DrawRtlLine(dc, x, y, static_cast<float>(lw), s, e, underline, strikeOut, scale, 1);
            else
                DrawRun(dc, x, y, s, e, underline, strikeOut, scale, 1);
            y -= pitch;
        }
    } else {
        const float H = static_cast<float>(boxH);
        float x;
        if (orientation == 2) {
            if (hAlign == 2)
                x = static_cast<float>(rect.left + boxW);
            else if (textH < boxW)
                x = hAlign == 1 ? rect.left + (boxW + textH) / 2.0f : static_cast<float>(rect.left + textH);
            else
                x = static_cast<float>(rect.left + boxW);
            x -= height;
        } else {
            if (hAlign == 0)
                x = static_cast<float>(rect.left);
            else if (hAlign == 1)
                x = rect.left + (boxW - textH) / 2.0f;
            else
                x = static_cast<float>(rect.left + boxW - textH);
        }
        for (int j = 0; j < m_storedLines && x - 0.001f >= 0; ++j) {
            auto [s, e] = lines[static_cast<size_t>(j)];
            if (!lineHasArabic(s, e)) {
                float w = static_cast<float>(lineWidths[static_cast<size_t>(j)]);
                float ys;
                if (orientation == 2) {
                    if (w >= H || vAlign == 0)
                        ys = static_cast<float>(rect.top);
                    else if (vAlign == 1)
                        ys = rect.top + (H - w) / 2;
                    else
                        ys = rect.top + H - w;
                } else {
                    if (w >= H || vAlign == 2)
                        ys = rect.top + H;
                    else if (vAlign == 1)
                        ys = rect.top + H - (H - w) / 2;
                    else
                        ys = rect.top + w;
                }
                DrawRun(dc, x, ys, s, e, underline, strikeOut, scale, 1);
            }
            x += orientation == 2 ? -pitch : pitch;
        }
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    return 0;
}

// ---------------------------------------------------------------------------
// Vertical writing

void TextSupporter::DrawVertical(CDC* dc, const CRect& rect, CFont* drawing, int hAlign, int vAlign,
                                 int underline, int strikeOut, float scale, int wordWrap) {
    RestoreMeasuredWidths();
    LOGFONTW lf;
    if (!drawing->GetLogFont(&lf))
        return;
    lf.lfEscapement = -900;
    CFont turned;
    turned.CreateFontIndirect(&lf);

    const float boxW = static_cast<float>(rect.Width()), boxH = static_cast<float>(rect.Height());
    const int64_t maxColumns = height > 0 ? static_cast<int64_t>(std::floor(boxW / height)) : 0;
    const bool justifyColumn = vAlign == 3;
    auto advance = [&](int k) { return IsFullWidthChar(text[k]) ? height : widths[static_cast<size_t>(k)]; };

    struct Column {
        int start, end;
    };
    std::vector<Column> columns;
    int colStart = 0;
    auto close = [&](int endIndex) {
        columns.push_back({colStart, endIndex});
        colStart = endIndex;
        if (justifyColumn)
            while (colStart < length && text[colStart] == u' ')
                ++colStart;
    };
    float len = 0;
    int i = 0;
    while (i < length && static_cast<int64_t>(columns.size()) < maxColumns) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r') {
            close(i + 1);
            i = colStart;
            len = 0;
            continue;
        }
        if (c == u'\t')
            ExpandTab(colStart, i);
        float a = advance(i);
        if (len + a > boxH && i > colStart) {
            close(FindLineEnd(text, length, colStart, i, wordWrap != 0));
            i = colStart;
            len = 0;
            continue;
        }
        len += a;
        ++i;
    }
    if (colStart < length && static_cast<int64_t>(columns.size()) < maxColumns)
        close(length);

    const int count = static_cast<int>(columns.size());
    const float W = count * pitch - lineSpacing;
    float x;
    if (hAlign == 2)
        x = rect.left + boxW;
    else if (W < boxW)
        x = hAlign == 1 ? rect.left + (W + boxW) / 2 : rect.left + W;
    else
        x = rect.left + boxW;

    CFont* oldFont = dc->SelectObject(drawing);
    for (int k = 0; k < count; ++k) {
        const Column& col = columns[static_cast<size_t>(k)];
        // The column's advances; trailing blanks do not count with vAlign 3.
        std::vector<float> adv(static_cast<size_t>(length), 0.0f);
        int lastInk = col.end - 1;
        if (justifyColumn)
            while (lastInk >= col.start &&
                   (text[lastInk] == u' ' || text[lastInk] == u'\n' || text[lastInk] == u'\r'))
                --lastInk;
        float L = 0, ink = 0;
        int spaces = 0;
        for (int m = col.start; m < col.end; ++m) {
            char16_t c = text[m];
            float a = (c == u'\n' || c == u'\r') ? 0.0f : advance(m);
            adv[static_cast<size_t>(m)] = a;
            if (justifyColumn && m > lastInk)
                continue;
            L += a;
            if (c == u' ')
                ++spaces;
            else
                ink += a;
        }
        if (justifyColumn && spaces > 0 && boxH > ink) {
            float each = (boxH - ink) / spaces;
            for (int m = col.start; m <= lastInk; ++m)
                if (text[m] == u' ')
                    adv[static_cast<size_t>(m)] = each;
            L = boxH;
        }
        float y = static_cast<float>(rect.top);
        if (vAlign == 1)
            y = rect.top + (boxH - L) / 2;
        else if (vAlign == 2)
            y = rect.top + boxH - L;
        float colX = x - height - k * pitch;
        DrawVerticalColumn(dc, drawing, &turned, colX, y, L, col.start, col.end, underline, strikeOut, scale,
                           adv);
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

void TextSupporter::DrawVerticalColumn(CDC* dc, CFont* upright, CFont* turned, float x, float y,
                                       float columnLength, int start, int end, int underline, int strikeOut,
                                       float scale, const std::vector<float>& advances) {
    const TextDrawTarget out = DrawTarget(dc);
    const int X = RoundedUnits(x * static_cast<double>(scale));
    const int Y = RoundedUnits(y * static_cast<double>(scale));
    const int lengthUnits = RoundedUnits(columnLength * static_cast<double>(scale));
    if (!transparent && highlightColour != 0)
        out.Fill(CRect(X, Y, X + platform::SaturatingCast<int>(ascent * scale), Y + lengthUnits),
                 highlightColour);
    const UINT oldAlign = dc->SetTextAlign(TA_BASELINE);
    const int turnedX = X + platform::SaturatingCast<int>(RoundDecimal(height - ascent, 0) * scale);
    CFont* before = dc->GetCurrentFont();
    double sum = 0;
    for (int k = start; k < end; ++k) {
        const char16_t c = text[k];
        const int o = RoundedUnits(sum * scale);
        const float a = advances[static_cast<size_t>(k)];
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u' ') {
            sum += a;
            continue;
        }
        if (IsFullWidthChar(c)) {
            dc->SelectObject(upright);
            out.Out(X, Y + o + platform::SaturatingCast<int>(ascent * scale), text + k, 1, 0);
        } else {
            dc->SelectObject(turned);
            out.Out(turnedX, Y + o, text + k, 1, 2);
        }
        sum += a;
    }
    if (before)
        dc->SelectObject(before);
    const COLORREF textColor = dc->GetTextColor();
    if (underline) {
        int xx = X + platform::SaturatingCast<int>(ascent * 0.5f * scale);
        out.Line(xx, Y + 2, xx, Y + lengthUnits, underlineColour ? underlineColour : textColor);
    }
    if (strikeOut)
        out.Line(X, Y + 2, X, Y + lengthUnits, strikeColour ? strikeColour : textColor);
    dc->SetTextAlign(oldAlign);
}
