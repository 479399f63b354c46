// Painting of linear symbols: the bars at four times their size into a
// memory bitmap that is rotated and stretched onto the device, the postal
// bars, Code 128 at an exact module width, and the human-readable line.

#include <algorithm>
#include <cmath>

#include "barcode/BarcodeDevice.h"
#include "barcode/LinearBarcode.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"
#include "supporter/ValueConvert.h"

namespace {

int Int(double v) {
    return TruncUnit(v);
}

} // namespace

int LinearBarcode::PaintedBarHeight() const {
    const int m = m_margin;
    const int th = m_textHeight;
    int hb;
    if (m_barHeightOption == 1) {
        hb = m_height - 3 * m - th;
    } else if (m_explicitBarHeight >= 0) {
        hb = m_explicitBarHeight;
    } else {
        hb = m_barHeight + 3 * m + th < m_height ? m_barHeight : m_height - 3 * m - th;
        hb = std::max(hb, 0);
    }
    if (m_subtype == kEan8 || m_subtype == kEan13 || m_subtype == kUpcA || m_subtype == kUpcE) {
        hb += th / 2;
    }
    return hb;
}

void LinearBarcode::Draw(CDC* dc, int x, int y, double scale, int width, int height) {
    if (m_dataText.IsEmpty() || dc == nullptr) {
        return;
    }
    m_originX = x;
    m_originY = y;
    m_drawScale = scale;
    if (m_rotation != 0) {
        m_width = height;
        m_height = width;
    } else {
        m_width = width;
        m_height = height;
    }

    m_humanReadableText.Empty();
    // No bars: the text could not be encoded (GetEncodeError says why).
    if (m_widthString.empty()) {
        return;
    }
    const int W = m_width;
    const int H = m_height;
    const int m = m_margin;
    if (W < 2 * m || H < 2 * m) {
        return;
    }
    if (m_subtype == kCode128 && m_baseObjectWidth > 0 && m_rotation == 0) {
        DrawFixedWidthCode128(dc);
        return;
    }

    const int th = m_textHeight;
    const int T = m_symbolHeight;
    const int h = m_alignment % 3;
    const int v = m_alignment / 3;
    const double s = m_drawScale;
    const int X = m_originX;
    const int Y = m_originY;

    // Placement in drawing units relative to the area.
    const double extra =
        (m_digitGrouping && (m_subtype == kEan13 || m_subtype == kUpcA || m_subtype == kUpcE)) ? th : 0;
    const double L = GetWidthScale() * m_totalWidth;
    if (h == 1 && 2 * m + L < W) {
        m_penX = (W - L) * 0.5 + extra;
    } else if (h == 2 && 2 * m + L < W) {
        m_penX = W + extra - L - m;
    } else {
        m_penX = m + extra;
    }
    if ((v == 1 || v == 2) && m_barHeightOption == 0 && H > T + 2 * m) {
        m_penY = v == 1 ? (H - T) / 2 : H - T - m;
    } else {
        m_penY = m;
    }
    m_penY = std::max(m_penY, 0.0);
    m_textGroups[4] = 0;

    // The bar height of the symbologies with a fixed bar height.
    if (m_subtype <= kCode93FullAscii || (m_subtype == kCode128 && !m_gs1)) {
        m_explicitBarHeight = th + 3 * m + m_barHeight >= H ? H - 3 * m - th : m_barHeight;
        m_explicitBarHeight = std::max(m_explicitBarHeight, 0);
    } else {
        m_explicitBarHeight = -1;
    }
    const int hb = PaintedBarHeight();

    // Paint at four times the size into a white bitmap.
    const int bitmapW = Int(4 * m_totalWidth);
    const int bitmapH = Int(4.0 * hb);
    CxImage image;
    if (bitmapW > 0 && bitmapH > 0) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        if (!bitmap.CreateCompatibleBitmap(&memory, bitmapW, bitmapH)) {
            return;
        }
        CBitmap* oldBitmap = memory.SelectObject(&bitmap);
        memory.FillSolidRect(CRect(0, 0, Int(4 * m_totalWidth + 1), Int(4.0 * hb + 1)), RGB(255, 255, 255));
        const double penX = m_penX;
        const double penY = m_penY;
        m_originX = 0;
        m_originY = 0;
        m_drawScale = 4;
        m_penX = 0;
        m_penY = 0;
        if (m_subtype == kPostnet || m_subtype == kPlanet) {
            PaintPostal(&memory);
        } else {
            PaintElements(&memory);
        }
        m_originX = X;
        m_originY = Y;
        m_drawScale = s;
        m_penX = penX;
        m_penY = penY;
        memory.SelectObject(oldBitmap);
        if (!image.CreateFromBitmap(bitmap)) {
            return;
        }
    }

    if (image.IsValid()) {
        if (m_rotation != 0) {
            image.Rotate(m_rotation);
        }
        if (m_transparent == 1) {
            image.SetTransColor(RGBQUAD{255, 255, 255, 0});
            image.SetTransIndex(0);
        }
        dc->SetStretchBltMode(HALFTONE);

        double ld = GetWidthScale() * m_totalWidth * s;
        int hd = Int(hb * s);
        CRect dest;
        if (m_rotation == 0) {
            int left = Int(s * m_penX + X);
            const int top = Int(s * m_penY + Y);
            if (ld > (W - 2 * m) * s) {
                ld = (W - 2 * m) * s;
                left = Int(m * s + X);
            }
            dest = CRect(left, top, left + Int(ld), top + hd);
        } else {
            int left;
            int top;
            if (m_rotation == 90) {
                const double t = v == 0 ? H - m - hb : v == 1 ? (H - T) / 2 + m_fontSize + m : m_fontSize + m;
                left = Int(t * s + X);
                top = Int(s * m_penX + Y);
            } else {
                left = Int(s * m_penY + X);
                top = h == 0 ? Int((H - T - m) * s + Y) : h == 1 ? Int(s * m_penX + Y) : Int(m * s + Y);
            }
            if (hd > (W - 2 * m) * s) {
                hd = Int((W - 2 * m) * s);
                left = Int(m * s + X);
            }
            dest = CRect(left, top, left + hd, Int(top + ld));
        }
        image.Draw(dc, dest, nullptr, true);
    }

    if (m_textVisible) {
        if (m_textGroups[4] == 0) {
            m_textGroups[4] = CountModules(m_widthString);
        }
        if (m_humanReadableText.IsEmpty()) {
            m_humanReadableText = HumanReadableSource();
        }
        DrawText(dc, X, Y, s, m_rotation);
    }
}

void LinearBarcode::PaintElements(CDC* dc) {
    const int W = m_width;
    (void)W;
    const int H = m_height;
    const int m = m_margin;
    const int th = m_textHeight;
    const double s = m_drawScale;
    CBrush brush(m_barColor);
    dc->SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < m_widthString.size() && i < m_colorString.size(); ++i) {
        const char c = m_colorString[i];
        const bool bar = c == 'b' || c == 'B';
        const bool guard = c == 'B' || c == 'W';
        double units;
        switch (m_widthString[i]) {
        case '1':
        case 'n':
            units = m_narrowWidth;
            break;
        case '2':
        case '3':
        case '4':
            units = (m_widthString[i] - '0') * static_cast<double>(m_narrowWidth);
            break;
        case 'w':
            units = m_wideWidth;
            break;
        default:
            continue;
        }
        int height;
        if (m_barHeightOption == 1) {
            height = H - 3 * m - th;
        } else if (m_explicitBarHeight >= 0) {
            height = m_explicitBarHeight;
        } else if (m_subtype == kGs1128) {
            height = Int(m_barHeight + th + 3 * m) >= H ? H - 3 * m - th : m_barHeight;
        } else {
            const int g = guard ? th / 2 : 0;
            height = m_barHeight + 3 * m + th + g >= H ? H - 3 * m - th : m_barHeight + g;
        }
        height = std::max(height, 0);
        if (bar) {
            DeviceFillRect(dc, Int(s * m_penX + m_originX), Int(s * m_penY + m_originY), s * units,
                           s * height, &brush);
        }
        m_penX += units;
    }
}

void LinearBarcode::PaintPostal(CDC* dc) {
    const int W = m_width;
    const int H = m_height;
    const int m = m_margin;
    const int th = m_textHeight;
    const double s = m_drawScale;
    const int tall = platform::SaturatingCast<int>(m_heightUnit * m_tallBarFactor);
    const int shortBar = platform::SaturatingCast<int>(m_heightUnit * m_shortBarFactor);
    CBrush brush(m_barColor);
    for (char c : m_widthString) {
        if (m_penX + m_narrowWidth > W - m) {
            break;
        }
        int height;
        if (m_fontSize + m_tallBarFactor >= H) {
            height = H - 3 * m - th;
        } else {
            height = c == '0' ? shortBar : tall;
        }
        const int offset = c == '0' ? tall : shortBar;
        if (c == '0' || c == '1') {
            DeviceFillRect(dc, s * m_penX + m_originX, s * (offset + m_penY) + m_originY, s * m_narrowWidth,
                           s * height, &brush);
        }
        m_penX += m_narrowWidth + m_wideWidth;
    }
}

void LinearBarcode::DrawFixedWidthCode128(CDC* dc) {
    const int W = m_width;
    const int H = m_height;
    const int m = m_margin;
    const int T = m_symbolHeight;
    const int h = m_alignment % 3;
    const int v = m_alignment / 3;
    const double s = m_drawScale;

    // The module width in hundredths of a millimetre, rounded to two decimals.
    const double a = std::floor(m_baseObjectWidth / 1000.0 * 25.4 * 100 * 100 + 0.5) / 100;
    double sum = 0;
    for (char w : m_widthString) {
        if (w >= '1' && w <= '4') {
            sum += a * (w - '0') / 100;
        }
    }
    const double total = MmToPixels(sum);
    m_totalWidth = total;
    if (h == 1) {
        m_penX = (W - total) * 0.5;
    } else if (h == 2) {
        m_penX = W - total - m;
    } else {
        m_penX = m;
    }
    if ((v == 1 || v == 2) && m_barHeightOption == 0 && H > T + 2 * m) {
        m_penY = v == 1 ? (H - T) / 2 : H - T - m;
    } else {
        m_penY = m;
    }
    m_penY = std::max(m_penY, 0.0);
    m_explicitBarHeight = m_textHeight + 3 * m + m_barHeight >= H ? H - 3 * m - m_textHeight : m_barHeight;
    m_explicitBarHeight = std::max(m_explicitBarHeight, 0);
    const int hb = PaintedBarHeight();

    double x = m_originX / s + m_penX;
    double y = m_originY / s + m_penY;
    double moduleWidth;
    double barHeight;
    // On a printer the bars are laid out in hundredths of a millimetre so
    // that every module has the same printed width.
    const bool printing = dc->IsPrinting();
    double unit = 1.0; // device units per layout unit
    if (printing) {
        x = Int(PixelsToMm(x) * 100);
        y = Int(PixelsToMm(y) * 100);
        barHeight = PixelsToMm(hb) * 100;
        moduleWidth = a;
        unit = barcode::DeviceUnitsPerHundredthMm(s);
    } else {
        moduleWidth = MmToPixels(a / 100) * s;
        x = x * s;
        y = y * s;
        barHeight = hb * s;
    }

    const int kind = GetDeviceKind(dc);
    CBrush brush(m_barColor);
    dc->SetBkMode(TRANSPARENT);
    CBrush* previous = DeviceSelectBrush(dc, kind, &brush);
    for (size_t i = 0; i < m_colorString.size() && i < m_widthString.size(); ++i) {
        const char w = m_widthString[i];
        const int d = (w >= '1' && w <= '4') ? w - '0' : 0;
        const double next = x + d * moduleWidth;
        const char c = m_colorString[i];
        if (c == 'b' || c == 'B') {
            const CRect r(Int(x), Int(y), Int(next), Int(y + barHeight));
            if (printing) {
                DeviceFillRect(dc,
                               CRect(barcode::Round(r.left * unit), barcode::Round(r.top * unit),
                                     barcode::Round(r.right * unit), barcode::Round(r.bottom * unit)),
                               &brush);
            } else {
                DeviceFillRect(dc, r, &brush);
            }
        }
        x = next;
    }
    if (previous != nullptr) {
        DeviceSelectBrush(dc, kind, previous);
    }

    if (m_textVisible) {
        m_humanReadableText = HumanReadableSource();
        DrawText(dc, m_originX, m_originY, s, m_rotation);
    }
}

const CString& LinearBarcode::HumanReadableSource() const {
    return m_subtype == kUpcE && !m_upcEText.IsEmpty() ? m_upcEText : m_dataText;
}

void LinearBarcode::DrawText(CDC* dc, int x, int y, double scale, int angle) {
    if (dc == nullptr) {
        return;
    }
    std::unique_ptr<CFont> font = CreateReportFont(m_fontFace, m_fontStyle, m_fontSize, -angle);
    if (!font || !font->IsCreated()) {
        return;
    }
    const int W = m_width;
    const int H = m_height;
    const int m = m_margin;
    const int T = m_symbolHeight;
    const int th = m_textHeight;
    const int fs = m_fontSize;
    const int h = m_alignment % 3;
    const int v = m_alignment / 3;
    const double s = scale;
    const int X = x;
    const int Y = y;
    dc->SetBkMode(TRANSPARENT);

    const bool fixedWidth = m_subtype == kCode128 && m_baseObjectWidth > 0 && m_rotation == 0;
    const int w = fixedWidth ? Int(m_totalWidth) : Int(GetWidthScale() * m_totalWidth);
    const int px0 = Int(m_penX);
    const CString& text = m_humanReadableText;
    const int tw = MeasureStringWidth(dc, m_fontFace, m_fontStyle, m_fontSize, text);

    m_scaledFontSize = Int(fs * s);
    if (m_scaledFontSize != fs) {
        font = CreateReportFont(m_fontFace, m_fontStyle, m_scaledFontSize, -angle);
        if (!font || !font->IsCreated()) {
            return;
        }
    }
    CFont* previous = dc->SelectObject(font.get());
    dc->SetTextColor(m_textColor);

    int across;
    if (h != 0 && W > w + 2 * m) {
        across = h == 1 ? (W - w) / 2 : (angle == 90 ? W - m - w : m);
    } else {
        across = angle == 90 ? m : W - m - w;
    }
    int along;
    if (v != 0 && H > T + 2 * m) {
        along = v == 1 ? (H - T) / 2 : (angle == 90 ? m : H - T - m);
    } else {
        along = angle == 90 ? H - T - m : m;
    }

    double tx;
    double ty;
    if (angle == 90) {
        const int d = m_barHeightOption == 1 ? m : along;
        tx = d + fs;
        ty = across + (w - tw) / 2;
        m_scaledFontSize = 0;
    } else if (angle == -90) {
        tx = m_barHeightOption == 0 ? along + T - fs : H - m - fs;
        ty = across - (w - tw) / 2 + w;
        m_scaledFontSize = 0;
    } else {
        tx = px0 + (w - tw) / 2;
        if (m_barHeightOption == 0 && H >= T + 3 * m) {
            ty = m_penY + T;
        } else if (m_barHeightOption == 1 || (m_barHeightOption == 0 && H < T + 3 * m)) {
            ty = H - m;
        } else {
            ty = m_penY;
        }
    }

    // Every piece's anchor is its bottom left: the device point less the
    // scaled font size.
    auto put = [&](double px, double py, const CString& piece) {
        dc->TextOut(Int(px * s + X), Int(platform::SaturatingCast<int>(py) * s + Y) - m_scaledFontSize,
                    piece);
    };
    auto pieceWidth = [&](const CString& piece) { return dc->GetTextExtent(piece).cx / (s > 0 ? s : 1.0); };
    auto centred = [&](int from, int to, const CString& piece) {
        return px0 + from + std::max(0.0, (to - from - pieceWidth(piece)) / 2);
    };
    const int* g = m_textGroups;
    const int n = text.GetLength();
    if (m_subtype == kEan13 && m_digitGrouping && n >= 13) {
        put(px0 - th, ty, text.Mid(0, 1));
        put(centred(g[0], g[1], text.Mid(1, 6)), ty, text.Mid(1, 6));
        put(centred(g[2], g[3], text.Mid(7, 6)), ty, text.Mid(7, 6));
    } else if (m_subtype == kUpcA && m_digitGrouping && n >= 12) {
        put(px0 - th, ty, text.Mid(0, 1));
        put(centred(g[0], g[1], text.Mid(1, 5)), ty, text.Mid(1, 5));
        put(centred(g[2], g[3], text.Mid(6, 5)), ty, text.Mid(6, 5));
        put(px0 + g[4] + 3, ty, text.Mid(11, 1));
    } else if (m_subtype == kEan8 && m_digitGrouping && n >= 8) {
        put(centred(g[0], g[1], text.Mid(0, 4)), ty, text.Mid(0, 4));
        put(centred(g[2], g[3], text.Mid(4, 4)), ty, text.Mid(4, 4));
    } else if (m_subtype == kUpcE && m_digitGrouping) {
        put(px0 - th, ty, text.Mid(0, 1));
        put(centred(g[0], g[3], text.Mid(1, 6)), ty, text.Mid(1, 6));
        put(px0 + g[4] + 3, ty, text.Mid(7, 1));
    } else if (tw < W) {
        put(tx, ty, text);
    }
    dc->SelectObject(previous);
}
