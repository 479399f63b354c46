#include "export/PDF/PdfPageDevice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "export/PDF/BaseFont.h"
#include "export/PDF/Font.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfOutputBuffer.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfPngReader.h"
#include "export/PDF/ShapeOutlines.h"
#include "export/PDF/TrueTypeFont.h"
#include "platform/CodePage.h"
#include "platform/CxImage.h"
#include "platform/FontEngine.h"
#include "platform/TextShaping.h"

namespace {

COLORREF BrushColor(const CBrush* brush) {
    LOGBRUSH lb{};
    brush->GetLogBrush(&lb);
    return lb.lbColor;
}

bool IsHollow(const CBrush* brush) {
    LOGBRUSH lb{};
    return brush->GetLogBrush(&lb) != 0 && lb.lbStyle == BS_NULL;
}

} // namespace

PdfPageDevice::PdfPageDevice(CDC* reference, PdfPageCanvas* canvas, float pageWidth, float pageHeight,
                             PdfFontRegistry* registry)
    : PDFCDC2(reference), m_canvas(canvas), m_pageWidth(pageWidth), m_pageHeight(pageHeight),
      m_registry(registry) {
    SetBrushMode(BLACK_BRUSH);
    if (m_canvas != nullptr) {
        m_canvas->SetLineWidth(0.5f);
        m_canvas->SaveState();
        m_pageMark = m_canvas->GetResetCount();
    }
}

PdfPageDevice::~PdfPageDevice() {
    // A canvas that was emptied meanwhile holds the next page, which never
    // saw the "q".
    if (m_canvas == nullptr || m_canvas->GetResetCount() != m_pageMark)
        return;
    EndTextRun();
    if (!m_canvas->InText())
        m_canvas->RestoreState();
}

float PdfPageDevice::ToPdfX(float x) const {
    return static_cast<float>(GetViewportOrg().x) + x;
}

float PdfPageDevice::ToPdfY(float y) const {
    return m_pageHeight - static_cast<float>(GetViewportOrg().y) - y;
}

void PdfPageDevice::WriteStrokeColor(COLORREF color) {
    if (m_strokeInForce == color)
        return;
    EndTextRun();
    m_strokeInForce = color;
    m_canvas->SetRGBColorStroke(static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                                static_cast<int>(GetBValue(color)));
}

void PdfPageDevice::WriteFillColor(COLORREF color) {
    // Brushes and text colours are set far more often than anything is
    // filled (every report field selects its background brush and then its
    // text colour): the colour is written when a fill or a text needs it.
    m_fillWanted = color;
}

void PdfPageDevice::ApplyFillColor() {
    if (!m_fillWanted || m_fillInForce == m_fillWanted)
        return;
    EndTextRun();
    const COLORREF color = *m_fillWanted;
    m_fillInForce = color;
    m_canvas->SetRGBColorFill(static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                              static_cast<int>(GetBValue(color)));
}

CFont* PdfPageDevice::SelectObject(CFont* font) {
    if (font == nullptr)
        return nullptr;
    LOGFONTW lf{};
    if (font->GetLogFont(&lf) == 0)
        return nullptr; // a font never created selects nothing anywhere
    // abs(INT_MIN) would overflow.
    m_fontSize = std::fabs(static_cast<float>(lf.lfHeight));
    // Every text selects its font and then the one before again: the face
    // is mostly one of the last two, known by the record's name field.
    if (std::memcmp(lf.lfFaceName, m_faces[static_cast<size_t>(m_face)].field.data(), sizeof lf.lfFaceName) !=
        0) {
        m_face = 1 - m_face;
        FaceSlot& slot = m_faces[static_cast<size_t>(m_face)];
        if (std::memcmp(lf.lfFaceName, slot.field.data(), sizeof lf.lfFaceName) != 0) {
            std::memcpy(slot.field.data(), lf.lfFaceName, sizeof lf.lfFaceName);
            std::u16string_view face(lf.lfFaceName, LF_FACESIZE);
            face = face.substr(0, face.find(u'\0'));
            slot.name = CString(face.data(), static_cast<int>(face.size()));
        }
    }
    m_style = lf.lfItalic == 1 ? Font::ITALIC : Font::NORMAL;
    if (lf.lfWeight == FW_BOLD)
        m_style |= Font::BOLD;
    m_escapement = lf.lfEscapement;
    return PDFCDC2::SelectObject(font);
}

COLORREF PdfPageDevice::SetTextColor(COLORREF color) {
    const COLORREF previous = GetTextColor();
    CDC::SetTextColor(color);
    if (m_canvas != nullptr)
        WriteFillColor(color);
    return previous;
}

CBrush* PdfPageDevice::SelectBrush(CBrush* brush) {
    if (brush == nullptr)
        return nullptr;
    m_fillColor = BrushColor(brush);
    SetBrushMode(BLACK_BRUSH);
    if (m_canvas != nullptr)
        WriteFillColor(m_fillColor);
    CDC* ref = GetReferenceDC();
    return ref ? ref->SelectObject(brush) : nullptr;
}

CPen* PdfPageDevice::SelectPen(CPen* pen) {
    if (pen == nullptr)
        return nullptr;
    LOGPEN lp{};
    pen->GetLogPen(&lp);
    m_strokeColor = lp.lopnColor;
    m_selectedPenWidth = std::max(1, static_cast<int>(lp.lopnWidth.x));
    if (m_canvas != nullptr)
        WriteStrokeColor(m_strokeColor);
    CDC* ref = GetReferenceDC();
    return ref ? ref->SelectObject(pen) : nullptr;
}

int PdfPageDevice::SetBkMode(int mode) {
    return CDC::SetBkMode(mode);
}

CPoint PdfPageDevice::MoveTo(int x, int y) {
    m_lastX = x;
    m_lastY = y;
    if (m_canvas != nullptr) {
        EndTextRun();
        m_canvas->MoveTo(ToPdfX(static_cast<float>(x)), ToPdfY(static_cast<float>(y)));
        m_pathOpen = true;
    }
    return CPoint(x, y);
}

BOOL PdfPageDevice::LineTo(int x, int y) {
    if (m_canvas == nullptr)
        return FALSE;
    EndTextRun();
    SetLineDash(0, 0);
    // After a stroke the page has no current point: start again from the
    // remembered one, so that a second line from the same point is a path.
    if (!m_pathOpen)
        m_canvas->MoveTo(ToPdfX(static_cast<float>(m_lastX)), ToPdfY(static_cast<float>(m_lastY)));
    m_canvas->LineTo(ToPdfX(static_cast<float>(x)), ToPdfY(static_cast<float>(y)));
    m_canvas->Stroke();
    m_pathOpen = false;
    return TRUE;
}

void PdfPageDevice::FollowOutline(ShapeOutline& outline, Paint paint) {
    if (m_canvas == nullptr)
        return;
    EndTextRun();
    if (paint == Paint::Fill)
        ApplyFillColor();
    // A MoveTo whose path no LineTo ended is abandoned by the new shape.
    m_pathOpen = false;
    int segments = 0;
    double coords[6];
    for (; !outline.IsDone(); outline.Next()) {
        const int type = outline.CurrentSegment(coords);
        float p[6];
        for (int i = 0; i < 6; i += 2) {
            p[i] = ToPdfX(static_cast<float>(coords[i]));
            p[i + 1] = ToPdfY(static_cast<float>(coords[i + 1]));
        }
        switch (type) {
        case SEG_MOVETO:
            m_canvas->MoveTo(p[0], p[1]);
            break;
        case SEG_LINETO:
            m_canvas->LineTo(p[0], p[1]);
            break;
        case SEG_QUADTO:
            m_canvas->CurveTo(p[0], p[1], p[2], p[3]);
            break;
        case SEG_CUBICTO:
            m_canvas->CurveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case SEG_CLOSE:
            m_canvas->ClosePath();
            break;
        default:
            continue; // no segment: nothing written, nothing counted
        }
        ++segments;
    }
    switch (paint) {
    case Paint::Fill:
        if (segments > 0)
            m_canvas->Fill();
        break;
    case Paint::Stroke:
        if (segments > 0)
            m_canvas->Stroke();
        break;
    case Paint::Clip:
        if (segments == 0)
            m_canvas->Rectangle(0, 0, 0, 0);
        m_canvas->Clip();
        m_canvas->NewPath();
        break;
    }
}

BOOL PdfPageDevice::Polygon(const CPoint* points, int count) {
    if (points == nullptr || count <= 0)
        return FALSE;
    ZelPolygon outline(points, count);
    if (GetBrushMode() == NULL_BRUSH)
        SetLineDash(0, 0);
    FollowOutline(outline, GetBrushMode() == NULL_BRUSH ? Paint::Stroke : Paint::Fill);
    return TRUE;
}

void PdfPageDevice::FillRect(const CRect& rect, CBrush* brush) {
    if (brush == nullptr || m_canvas == nullptr || IsHollow(brush))
        return;
    m_fillColor = BrushColor(brush);
    WriteFillColor(m_fillColor);
    ZelRectangle outline(rect.left, rect.top, static_cast<double>(rect.right) - rect.left,
                         static_cast<double>(rect.bottom) - rect.top);
    FollowOutline(outline, Paint::Fill);
}

void PdfPageDevice::FillEllipse(int left, int top, int right, int bottom) {
    ZelArc outline(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top, 0, 360,
                   ARC_OPEN);
    FollowOutline(outline, Paint::Fill);
}

BOOL PdfPageDevice::Ellipse(int left, int top, int right, int bottom) {
    ZelArc outline(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top, 0, 360,
                   ARC_OPEN);
    // Stroked with the selected pen, as the screen strokes it, not with the
    // width some line before it left.
    SetPenWidth(m_selectedPenWidth);
    SetLineDash(0, 0);
    FollowOutline(outline, Paint::Stroke);
    return TRUE;
}

void PdfPageDevice::FillPie(int x, int y, int width, int height, int start, int extent) {
    ZelArc outline(x, y, width, height, start, extent, ARC_PIE);
    FollowOutline(outline, Paint::Fill);
}

void PdfPageDevice::Arc(int x, int y, int width, int height, int start, int extent) {
    ZelArc outline(x, y, width, height, start, extent, ARC_OPEN);
    SetLineDash(0, 0);
    FollowOutline(outline, Paint::Stroke);
}

void PdfPageDevice::SetPenWidth(double width) {
    if (m_canvas == nullptr)
        return;
    // First: the "Q" of an open text object brings back the width cached
    // before it.
    EndTextRun();
    if (width == m_penWidth)
        return;
    m_canvas->SetLineWidth(static_cast<float>(width * 0.5));
    m_penWidth = width;
}

std::vector<float> LineDashPattern(int lineType, double penWidth) {
    // The screen cuts a patterned line into pieces whose lengths are
    // multiples of the pen width: dotted w on and 2w off, dashed 2w on and
    // 2w off, dash-dot 5w, 3w off, a w dot and 3w off. Anything else is solid.
    const auto w = static_cast<float>(penWidth);
    if (!(w > 0) || !std::isfinite(w))
        return {};
    switch (lineType) {
    case 1:
        return {w, 2 * w};
    case 2:
        return {2 * w, 2 * w};
    case 3:
        return {5 * w, 3 * w, w, 3 * w};
    default:
        return {};
    }
}

void PdfPageDevice::SetLineDash(int lineType, double penWidth) {
    if (m_canvas == nullptr)
        return;
    std::vector<float> pattern = LineDashPattern(lineType, penWidth);
    if (pattern == m_dashPattern)
        return;
    EndTextRun();
    if (pattern.empty())
        m_canvas->SetLineDash(0.0f);
    else
        m_canvas->SetLineDash(pattern.data(), static_cast<int>(pattern.size()), 0.0f);
    m_dashPattern = std::move(pattern);
}

void PdfPageDevice::SetLineWidthDirect(float width) {
    if (width == static_cast<float>(m_penWidth * 0.5) || m_canvas == nullptr)
        return;
    m_canvas->SetLineWidth(width);
    m_penWidth = 2.0 * width;
}

void PdfPageDevice::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                              int penWidth, int penStyle) {
    SetPenWidth(penWidth);
    double x = left, y = top, w = static_cast<double>(right) - left, h = static_cast<double>(bottom) - top;
    if (penWidth > 1) {
        const double d = (penWidth * 0.5 - 0.5) * 0.5;
        x += d;
        y += d;
        w -= 2 * d;
        h -= 2 * d;
    }
    ZelRoundRectangle outline(x, y, w, h, cornerWidth, cornerHeight);
    // The pattern of the square box's lines, as the screen's pen has it.
    SetLineDash(penStyle, penWidth);
    FollowOutline(outline, Paint::Stroke);
}

void PdfPageDevice::FillRoundRect(int left, int top, int right, int bottom, int cornerWidth,
                                  int cornerHeight) {
    ZelRoundRectangle outline(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top,
                              cornerWidth, cornerHeight);
    FollowOutline(outline, Paint::Fill);
}

void PdfPageDevice::SetColor(COLORREF color) {
    if (m_canvas == nullptr)
        return;
    m_strokeColor = color;
    m_fillColor = color;
    WriteStrokeColor(color);
    WriteFillColor(color);
}

void PdfPageDevice::DrawStyledLine(double x1, double y1, double x2, double y2, int penWidth, int penStyle) {
    if (m_canvas == nullptr)
        return;
    SetPenWidth(penWidth);
    SetLineDash(penStyle, penWidth);
    if (penWidth * 0.5 > 1) {
        // A thick horizontal or vertical line is moved by half its growth
        // so that it keeps to the cell edge it belongs to; a sloped line is
        // drawn where it is.
        const double d = (penWidth * 0.5 - 0.5) * 0.5;
        if (x1 != x2 && y1 == y2) {
            y1 += d;
            y2 = y1;
        } else if (x1 == x2) {
            x1 += d;
            x2 = x1;
        }
    }
    EndTextRun();
    m_pathOpen = false;
    m_canvas->MoveTo(ToPdfX(static_cast<float>(x1)), ToPdfY(static_cast<float>(y1)));
    m_canvas->LineTo(ToPdfX(static_cast<float>(x2)), ToPdfY(static_cast<float>(y2)));
    m_canvas->Stroke();
}

void PdfPageDevice::DrawStyledRect(double x, double y, double width, double height, int penWidth,
                                   int penStyle) {
    SetPenWidth(penWidth);
    SetLineDash(penStyle, penWidth);
    if (penWidth > 1) {
        const double d = (penWidth * 0.5 - 0.5) * 0.5;
        x += d;
        y += d;
        width -= 2 * d;
        height -= 2 * d;
    }
    if (m_canvas != nullptr && !m_dashPattern.empty()) {
        // The screen draws a patterned box as four lines, each starting its
        // pattern at its own first corner (top and left from the top-left,
        // right and bottom from their top and left ends); one closed path
        // would carry the pattern on round the corners instead.
        const float left = ToPdfX(static_cast<float>(x)), right = ToPdfX(static_cast<float>(x + width));
        const float top = ToPdfY(static_cast<float>(y)), bottom = ToPdfY(static_cast<float>(y + height));
        EndTextRun();
        m_pathOpen = false;
        for (const auto& [x1, y1, x2, y2] :
             {std::array<float, 4>{left, top, right, top}, std::array<float, 4>{left, top, left, bottom},
              std::array<float, 4>{right, top, right, bottom},
              std::array<float, 4>{left, bottom, right, bottom}}) {
            m_canvas->MoveTo(x1, y1);
            m_canvas->LineTo(x2, y2);
        }
        m_canvas->Stroke();
        return;
    }
    ZelRectangle outline(x, y, width, height);
    FollowOutline(outline, Paint::Stroke);
}

std::shared_ptr<BaseFont> PdfPageDevice::GetFont() {
    m_italicFace = false;
    const bool bold = m_style == Font::BOLD || m_style == Font::BOLDITALIC;
    const bool italic = m_style == Font::ITALIC || m_style == Font::BOLDITALIC;
    if ((bold || italic) && m_registry != nullptr && m_registry->GetPlatformLookup()) {
        // The family's own bold or italic face, where it has one, as the
        // screen draws it; only the style no face of the family has is
        // simulated.
        const platform::ResolvedFace styled =
            platform::ResolveFontFace(FaceName().Str(), bold ? FW_BOLD : FW_NORMAL, italic);
        const bool realBold = bold && !styled.syntheticBold, realItalic = italic && !styled.syntheticItalic;
        if (styled.face && (realBold || realItalic) && styled.face->HasTrueTypeOutlines()) {
            if (std::shared_ptr<BaseFont> font = FallbackFont(*styled.face)) {
                m_italicFace = realItalic;
                return font;
            }
        }
    }
    auto it = m_fontCache.find(FaceName());
    if (it != m_fontCache.end() && it->second)
        return it->second;
    std::shared_ptr<BaseFont> font = m_registry ? m_registry->CreateFontForFace(FaceName()) : nullptr;
    m_fontCache[FaceName()] = font;
    return font;
}

std::shared_ptr<BaseFont> PdfPageDevice::FallbackFont(const platform::FontFace& face) {
    const auto key = std::make_pair(face.FilePath(), face.FaceIndex());
    auto it = m_fallbackFonts.find(key);
    if (it == m_fallbackFonts.end())
        it = m_fallbackFonts
                 .emplace(key, m_registry ? m_registry->CreateFontForFile(key.first, key.second) : nullptr)
                 .first;
    return it->second;
}

bool PdfPageDevice::ShowTextRuns(const CString& text) {
    if (m_currentFont != m_primaryOf) {
        m_primaryOf = m_currentFont;
        m_primary = dynamic_cast<const TrueTypeFont*>(m_primaryOf.get());
    }
    const TrueTypeFont* primary = m_primary;
    if (primary == nullptr) {
        if (m_run.shown != m_currentFont) {
            if (!m_canvas->SetFontAndSize(m_currentFont, m_fontSize))
                return false;
            m_run.shown = m_currentFont;
        }
        return m_canvas->ShowText(text);
    }
    // Most texts have every character in the font: shown as they are.
    const char16_t* units = text.GetString();
    const int length = text.GetLength();
    bool inPrimary = true;
    for (int i = 0; i < length && inPrimary; ++i) {
        const char16_t unit = units[i];
        inPrimary = !(unit >= 0xD800 && unit <= 0xDFFF) && (unit < 0x20 || primary->GetMetrics(unit));
    }
    if (inPrimary) {
        if (m_run.shown != m_currentFont) {
            m_run.shown = m_currentFont;
            if (!m_canvas->SetFontAndSize(m_currentFont, m_fontSize))
                return false; // bytes in another font would be other glyphs
        }
        return m_canvas->ShowText(text);
    }
    const bool bold = m_style == Font::BOLD || m_style == Font::BOLDITALIC;
    std::shared_ptr<const platform::FontFace> like;
    std::shared_ptr<BaseFont> runFont = m_currentFont, shownFont = m_run.shown;
    std::u16string run;
    bool shown = true;
    auto flush = [&] {
        if (run.empty())
            return;
        if (runFont != shownFont) {
            shownFont = runFont;
            m_run.shown = runFont;
            if (!m_canvas->SetFontAndSize(runFont, m_fontSize)) {
                // Bytes of this run in another font would be other glyphs.
                shown = false;
                run.clear();
                return;
            }
        }
        shown = m_canvas->ShowText(CString(run)) && shown;
        run.clear();
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const int units = IsSurrogatePairAt(text, i) ? 2 : 1;
        const char32_t cp = static_cast<char32_t>(units == 2 ? CodePointAt(text, i) : text[i]);
        std::shared_ptr<BaseFont> wanted = m_currentFont;
        char32_t drawn = cp;
        if (cp >= 0x20 && !primary->GetMetrics(static_cast<int>(cp))) {
            if (!like)
                like = platform::ResolveFontFace(FaceName().Str(), bold ? FW_BOLD : FW_NORMAL,
                                                 m_style == Font::ITALIC || m_style == Font::BOLDITALIC)
                           .face;
            const platform::FallbackGlyph fallback = platform::FindFallbackGlyph(cp, bold, like.get(), true);
            if (fallback.codePoint == 0) {
                i += units - 1;
                continue; // an invisible formatting character
            }
            if (fallback.face) {
                if (std::shared_ptr<BaseFont> font = FallbackFont(*fallback.face)) {
                    wanted = font;
                    drawn = fallback.codePoint;
                }
            }
        }
        if (wanted != runFont) {
            flush();
            runFont = wanted;
        }
        platform::AppendCodePoint(run, drawn);
        i += units - 1;
    }
    flush();
    return shown;
}

float PdfPageDevice::MeasuredScaling(const char16_t* text, int count) const {
    CDC* ref = GetReferenceDC();
    // Unshaped text measures exactly the sum of its advances: nothing to fit.
    if (ref == nullptr || count <= 0 || !platform::NeedsShaping(text, count))
        return 100.0f;
    // Text the layout measures shaped (Arabic, joined and narrower) is
    // written here in its nominal glyphs; it is narrowed to the measured
    // width, so that it stays inside the box laid out for it.
    const LONG measured = ref->GetTextExtent(text, count).cx;
    std::vector<int> advances(static_cast<size_t>(count));
    if (measured <= 0 || !ref->GetTextAdvances(text, count, advances.data()))
        return 100.0f;
    int64_t nominal = 0;
    for (int a : advances)
        nominal += a;
    return nominal > measured ? static_cast<float>(100.0 * measured / static_cast<double>(nominal)) : 100.0f;
}

bool PdfPageDevice::SimulatesBold() const {
    if (m_style != Font::BOLD && m_style != Font::BOLDITALIC)
        return false;
    CString name = m_currentFont->PostScriptName();
    name.MakeLower();
    return name.Find(CString("bold"), 1) < 0; // else the font itself is bold
}

bool PdfPageDevice::WriteStyle(float a, float b, float c, float d, float x, float y) {
    m_canvas->SetTextMatrix(a, b, c, d, x, y);
    if (!SimulatesBold())
        return false;
    m_canvas->SetTextRenderingMode(2);
    SetLineWidthDirect(0.3f);
    return true;
}

float PdfPageDevice::Written(float v) {
    return PdfOutputBuffer::WrittenValue(v);
}

bool PdfPageDevice::ContinuesTextRun() const {
    return m_run.open && m_run.font == m_currentFont && m_run.size == m_fontSize && m_run.style == m_style &&
           m_run.escapement == m_escapement && m_run.color == GetTextColor() &&
           m_canvas->GetResetCount() == m_pageMark && m_canvas->InText();
}

bool PdfPageDevice::BeginTextRun(float px, float py) {
    EndTextRun();
    const double penWidth = m_penWidth;
    // Only simulated bold strokes the glyphs: inside a saved state the text
    // colour strokes them without changing the stroke colour and width of
    // the lines around it. Filled glyphs need neither.
    const bool saved = SimulatesBold();
    if (saved) {
        m_canvas->SaveState();
        if (m_strokeInForce != GetTextColor())
            m_canvas->SetRGBColorStroke(static_cast<int>(GetRValue(GetTextColor())),
                                        static_cast<int>(GetGValue(GetTextColor())),
                                        static_cast<int>(GetBValue(GetTextColor())));
        SetLineWidthDirect(1.0f);
    }
    m_canvas->BeginText();
    if (!m_canvas->SetFontAndSize(m_currentFont, m_fontSize)) {
        // Without a page to name the font on, the text would be shown in
        // whatever font the canvas last had.
        m_canvas->EndText();
        if (saved)
            m_canvas->RestoreState();
        m_penWidth = penWidth;
        return false;
    }
    m_run = TextRun{};
    m_run.open = true;
    m_run.font = m_currentFont;
    m_run.shown = m_currentFont;
    m_run.size = m_fontSize;
    m_run.style = m_style;
    m_run.escapement = m_escapement;
    m_run.color = GetTextColor();
    m_run.penWidth = penWidth;
    m_run.saved = saved;
    if (m_style <= 0) {
        m_canvas->MoveText(px, py);
        m_run.lineX = Written(px);
        m_run.lineY = Written(py);
    } else {
        float shear = 0;
        if ((m_style == Font::ITALIC || m_style == Font::BOLDITALIC) && !m_italicFace)
            shear = static_cast<float>(m_escapement == 0 ? 20 : -m_escapement) / 100.0f;
        m_run.fakeBold = WriteStyle(1, 0, shear, 1, px, py);
    }
    return true;
}

void PdfPageDevice::EndTextRun() {
    if (!m_run.open)
        return;
    m_run.open = false;
    m_run.font.reset();
    m_run.shown.reset();
    if (m_canvas == nullptr || m_canvas->GetResetCount() != m_pageMark || !m_canvas->InText())
        return; // the page it was on is gone
    if (m_run.fakeBold)
        m_canvas->SetTextRenderingMode(0);
    // The scaling is text state, which outlives the text object: without a
    // "Q" to bring it back the next text would be narrowed too.
    if (!m_run.saved && m_run.scaling != 100)
        m_canvas->SetHorizontalScaling(100);
    m_canvas->EndText();
    if (!m_run.saved)
        return;
    m_canvas->RestoreState();
    // The "Q" brought back the line width from before the text.
    m_penWidth = m_run.penWidth;
}

BOOL PdfPageDevice::TextOut(int x, int y, const char16_t* text, int count) {
    if (text == nullptr || count <= 0)
        return TRUE;
    if (m_canvas == nullptr)
        return FALSE;
    m_currentFont = GetFont();
    if (!m_currentFont)
        return FALSE;
    const CString value(std::u16string_view(text, static_cast<size_t>(count)));
    const float px = ToPdfX(static_cast<float>(x)), py = ToPdfY(static_cast<float>(y));
    ApplyFillColor(); // the glyphs' colour
    if (!ContinuesTextRun()) {
        if (!BeginTextRun(px, py))
            return FALSE;
    } else if (m_style <= 0) {
        // Relative to the line start as the reader has it, so that rounding
        // never adds up along the line.
        const float dx = px - m_run.lineX, dy = py - m_run.lineY;
        m_canvas->MoveText(dx, dy);
        m_run.lineX += Written(dx);
        m_run.lineY += Written(dy);
    } else {
        // The same style as the text before: only the matrix moves.
        float shear = 0;
        if ((m_style == Font::ITALIC || m_style == Font::BOLDITALIC) && !m_italicFace)
            shear = static_cast<float>(m_escapement == 0 ? 20 : -m_escapement) / 100.0f;
        m_canvas->SetTextMatrix(1, 0, shear, 1, px, py);
    }
    const bool rightToLeft = m_escapement == 0 && platform::HasRightToLeft(text, count);
    // Shaped text is as wide as the screen measures it: nothing to fit.
    const float scaling = rightToLeft ? 100.0f : MeasuredScaling(text, count);
    if (scaling != m_run.scaling) {
        m_canvas->SetHorizontalScaling(scaling);
        m_run.scaling = scaling;
    }
    if (rightToLeft && ShowShapedText(text, count))
        return TRUE;
    return ShowTextRuns(value) ? TRUE : FALSE;
}

bool PdfPageDevice::ShowShapedText(const char16_t* text, int count) {
    const bool bold = m_style == Font::BOLD || m_style == Font::BOLDITALIC;
    std::shared_ptr<const platform::FontFace> face =
        platform::ResolveFontFace(FaceName().Str(), bold ? FW_BOLD : FW_NORMAL,
                                  m_style == Font::ITALIC || m_style == Font::BOLDITALIC)
            .face;
    if (!face)
        return false;
    const bool rtl = (GetTextAlign() & TA_RTLREADING) != 0;
    // One face where one shows the whole line; else each run of the line in
    // the face the unshaped text would be drawn in (Hangul beside Arabic).
    std::vector<platform::ShapedRun> runs;
    if (std::shared_ptr<const platform::FontFace> single =
            platform::SingleShapingFace(face, bold, true, text, count)) {
        std::vector<platform::ShapedGlyph> glyphs;
        if (single->UnitsPerEm() <= 0 ||
            !platform::ShapeText(single->FilePath(), single->FaceIndex(), text, count, rtl, glyphs))
            return false;
        runs.push_back(platform::ShapedRun{std::move(single), std::move(glyphs)});
    } else if (!platform::ShapeTextInFaces(face, bold, true, text, count, rtl, runs)) {
        return false;
    }
    std::vector<std::shared_ptr<BaseFont>> fonts;
    for (const platform::ShapedRun& run : runs) {
        std::shared_ptr<BaseFont> font = FallbackFont(*run.face);
        if (dynamic_cast<const TrueTypeFont*>(font.get()) == nullptr)
            return false;
        fonts.push_back(std::move(font));
    }
    // Where the glyph before ends, against where the shaping puts the
    // next one (its pen position plus its offset), in 1/1000 em: the text
    // position runs on across a change of font.
    double drawnEnd = 0, pen = 0;
    bool written = false;
    for (size_t r = 0; r < runs.size(); ++r) {
        const auto* trueType = static_cast<const TrueTypeFont*>(fonts[r].get());
        const double toThousandths = 1000.0 / runs[r].face->UnitsPerEm();
        std::vector<PdfPageCanvas::PlacedGlyph> placed;
        placed.reserve(runs[r].glyphs.size());
        for (const platform::ShapedGlyph& g : runs[r].glyphs) {
            const double at = pen + g.xOffset * toThousandths;
            PdfPageCanvas::PlacedGlyph p;
            p.glyph = static_cast<int>(g.glyph);
            if (g.clusterLength > 0) {
                p.text.assign(text + g.cluster, static_cast<size_t>(g.clusterLength));
                // Readers share a glyph's width among its characters from left
                // to right and then read a right-to-left line from the right.
                if (g.rightToLeft)
                    std::reverse(p.text.begin(), p.text.end());
            }
            p.shift = static_cast<float>(at - drawnEnd);
            drawnEnd = at + trueType->AdvanceOfGlyph(p.glyph);
            pen += g.advance * toThousandths;
            placed.push_back(std::move(p));
        }
        if (m_run.shown != fonts[r]) {
            if (!m_canvas->SetFontAndSize(fonts[r], m_fontSize))
                return written;
            m_run.shown = fonts[r];
        }
        // Once a run is on the page, the line is not written a second time
        // in the unshaped glyphs.
        if (!m_canvas->ShowGlyphs(placed))
            return written;
        written = true;
    }
    return written;
}

void PdfPageDevice::TextOutRotated(int x, int y, const CString& text, int angle) {
    if (text.IsEmpty() || m_canvas == nullptr)
        return;
    m_currentFont = GetFont();
    if (!m_currentFont)
        return;
    EndTextRun();
    ApplyFillColor();
    WriteStrokeColor(GetTextColor());
    const double penWidth = m_penWidth;
    m_canvas->SaveState();
    m_canvas->BeginText();
    m_run.shown.reset();
    if (!m_canvas->SetFontAndSize(m_currentFont, m_fontSize)) {
        m_canvas->EndText();
        m_canvas->RestoreState();
        return;
    }
    m_run.shown = m_currentFont;
    const float px = ToPdfX(static_cast<float>(x)), py = ToPdfY(static_cast<float>(y));
    bool fakeBold = false;
    if (m_style <= 0 && angle <= 0) {
        m_canvas->MoveText(px, py);
    } else {
        float k = 0;
        if ((m_style == Font::ITALIC || m_style == Font::BOLDITALIC) && !m_italicFace)
            k = static_cast<float>(m_escapement == 0 ? 20 : -m_escapement) +
                m_currentFont->MetricValue(4, 1000);
        if (angle > 0) {
            const float c = -k / 100.0f;
            const float theta = static_cast<float>(angle) * 3.141592f / 180.0f;
            const float cs = std::cos(theta), sn = std::sin(theta);
            fakeBold = WriteStyle(cs, c * cs - sn, sn, c * sn + cs, px, py);
        } else {
            fakeBold = WriteStyle(1, 0, k / 100.0f, 1, px, py);
        }
    }
    if (const float scaling = MeasuredScaling(text.GetString(), text.GetLength()); scaling < 100.0f)
        m_canvas->SetHorizontalScaling(scaling);
    ShowTextRuns(text);
    m_run.shown.reset();
    if (fakeBold)
        m_canvas->SetTextRenderingMode(0);
    m_canvas->EndText();
    m_canvas->RestoreState();
    m_penWidth = penWidth; // the "Q" brought back the line width
}

void PdfPageDevice::DrawImage(int x, int y, int width, int height, int, const std::string& ansiPath,
                              const CString& embeddedName, const CString& key) {
    PlaceImage(x, y, width, height, platform::AnsiBytesToWide(ansiPath), embeddedName, key);
}

void PdfPageDevice::DrawImage(int x, int y, int width, int height, const CString& path) {
    // The path stays wide: a detour through the legacy code page would lose
    // the characters it lacks.
    PlaceImage(x, y, width, height, path, CString(), CString());
}

void PdfPageDevice::PlaceImage(int x, int y, int width, int height, const CString& path, const CString& name,
                               const CString& key) {
    if (m_canvas == nullptr)
        return;
    EndTextRun();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    m_canvas->AddImage(name, key, path, w, 0, 0, h, ToPdfX(static_cast<float>(x)),
                       ToPdfY(static_cast<float>(y)) - h);
}

bool PdfPageDevice::DrawPicture(int x, int y, int width, int height, int, const CxImage& picture,
                                const CString& key) {
    if (m_canvas == nullptr)
        return true;
    EndTextRun();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const auto samples = [&picture] {
        return PdfPngReader::FromArgbPixels(static_cast<int>(picture.GetWidth()),
                                            static_cast<int>(picture.GetHeight()), picture.GetArgbPixels());
    };
    return m_canvas->AddImage(key, samples, w, 0, 0, h, ToPdfX(static_cast<float>(x)),
                              ToPdfY(static_cast<float>(y)) - h);
}

CString PdfPageDevice::FindImage(const CString& key) const {
    return m_canvas ? m_canvas->GetImageName(key) : CString();
}

CString PdfPageDevice::AddImageName(const CString& key) {
    return m_canvas ? m_canvas->AddImageName(key) : CString();
}
