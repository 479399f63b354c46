// MaxiCode drawing: the symbol at 300 dpi on a work surface (bull's-eye
// rings, then one pixel mask per dark hexagon), stretched into the target.

#include <algorithm>
#include <cmath>

#include "barcode/BarcodeDevice.h"
#include "barcode/MaxiCodeBarcode.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"
#include "platform/Exceptions.h"
#include "supporter/ErrorText.h"
#include "supporter/Rounding.h"

namespace {

struct DrawingState {
    int resolution = 200;
    double symbolWidth = 25.5;
    MaxiCodeBarcode::Geometry geometry;
};

DrawingState& Drawing() {
    static DrawingState state;
    return state;
}

// The constant hexagon masks: for each size (W x H), each row's first and
// last painted column (-1 for none).
struct ConstantMask {
    int width;
    int height;
    int rows[24][2];
};
const ConstantMask kMasks[] = {
    {7, 8, {{-1, -1}, {3, 4}, {2, 5}, {1, 6}, {1, 6}, {1, 6}, {2, 5}, {3, 4}}},
    {10,
     12,
     {{-1, -1}, {4, 6}, {3, 7}, {2, 8}, {1, 9}, {1, 9}, {1, 9}, {1, 9}, {2, 8}, {3, 7}, {4, 6}, {-1, -1}}},
    {14,
     16,
     {{-1, -1},
      {-1, -1},
      {7, 8},
      {5, 10},
      {3, 12},
      {2, 13},
      {2, 13},
      {2, 13},
      {2, 13},
      {2, 13},
      {2, 13},
      {2, 13},
      {2, 13},
      {3, 12},
      {5, 10},
      {7, 8}}},
    {17, 20, {{-1, -1}, {-1, -1}, {-1, -1}, {9, 10}, {7, 12}, {6, 13}, {4, 15}, {3, 16}, {3, 16}, {3, 16},
              {3, 16},  {3, 16},  {3, 16},  {3, 16}, {3, 16}, {3, 16}, {4, 15}, {6, 13}, {7, 12}, {9, 10}}},
    {20, 24, {{-1, -1}, {-1, -1}, {-1, -1}, {10, 12}, {9, 13}, {7, 15}, {5, 17}, {3, 19},
              {3, 19},  {3, 19},  {3, 19},  {3, 19},  {3, 19}, {3, 19}, {3, 19}, {3, 19},
              {3, 19},  {3, 19},  {3, 19},  {3, 19},  {5, 17}, {7, 15}, {9, 13}, {10, 12}}},
};

} // namespace

MaxiCodeBarcode::MaxiCodeBarcode(int horizontalAlign, int verticalAlign, int width, int height,
                                 COLORREF color, const CString& text)
    : m_text(text), m_moduleColor(color), m_width(width), m_height(height), m_vAlign(verticalAlign),
      m_hAlign(horizontalAlign) {
    ComputeGeometry(Drawing().symbolWidth);
}

void MaxiCodeBarcode::SetResolution(int dpi) {
    Drawing().resolution = dpi;
}
int MaxiCodeBarcode::GetResolution() {
    return Drawing().resolution;
}
const MaxiCodeBarcode::Geometry& MaxiCodeBarcode::GetGeometry() {
    return Drawing().geometry;
}

bool MaxiCodeBarcode::ComputeGeometry(double symbolWidthMm) {
    Geometry& g = Drawing().geometry;
    const int ppm = Drawing().resolution / 25;
    g.pixelsPerMm = ppm;
    const double radii[6] = {0.51, 1.18, 1.86, 2.53, 3.20, 3.87};
    for (int i = 0; i < 6; ++i) {
        g.radius[i] = platform::SaturatingCast<int>(RoundDecimal(ppm * radii[i], 0));
    }
    const int widthPx = platform::SaturatingCast<int>(std::trunc(ppm * symbolWidthMm));
    int w = widthPx / 29;
    bool accepted = false;
    for (int attempt = 0; attempt < 2 && !accepted; ++attempt) {
        if (attempt == 1) {
            ++w;
        }
        g.hexWidth = w;
        g.hexHeight = platform::SaturatingCast<int>(RoundDecimal(w * 2 / std::sqrt(3.0), 0));
        g.rowPitch = platform::SaturatingCast<int>(RoundDecimal(w * 1.5 / std::sqrt(3.0), 0));
        if (ppm > 0) {
            const double width = w * 29.0 / ppm;
            const double height = 32.0 * g.rowPitch / ppm;
            accepted = width >= 24 && width <= 27 && height >= 22.9 && height <= 25.8;
        }
    }
    if (!accepted) {
        return false;
    }
    g.gap = platform::SaturatingCast<int>(RoundDecimal(0.12 * ppm, 0));
    g.centerX = 14 * g.hexWidth + g.hexWidth / 2;
    g.centerY = 16 * g.rowPitch + g.hexHeight / 2;
    g.surfaceWidth = 30 * g.hexWidth;
    g.surfaceHeight = 32 * g.rowPitch + g.hexHeight;
    return true;
}

std::vector<std::vector<int>> MaxiCodeBarcode::BuildHexagonMask() {
    const Geometry& g = Drawing().geometry;
    const int W = g.hexWidth;
    const int H = g.hexHeight;
    std::vector<std::vector<int>> mask(static_cast<size_t>(std::max(H, 0)),
                                       std::vector<int>(std::max(W, 0), 0));
    for (const ConstantMask& m : kMasks) {
        if (m.width == W && m.height == H) {
            for (int j = 0; j < H; ++j) {
                for (int i = m.rows[j][0]; i >= 0 && i <= m.rows[j][1]; ++i) {
                    mask[static_cast<size_t>(j)][static_cast<size_t>(i)] = 1;
                }
            }
            return mask;
        }
    }
    // Other sizes: a rectangle inside the gap with its four corners cut in steps.
    const int G = g.gap;
    const int iw = W - G;
    const int ih = H - G;
    if (iw <= 0 || ih <= 0) {
        return mask;
    }
    std::vector<std::vector<int>> inner(static_cast<size_t>(ih),
                                        std::vector<int>(static_cast<size_t>(iw), 1));
    const int d = iw / 3;
    const int k = (iw - d) / 2;
    auto clear = [&](int row, int col) {
        if (row >= 0 && row < ih && col >= 0 && col < iw) {
            inner[static_cast<size_t>(row)][static_cast<size_t>(col)] = 0;
        }
    };
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k - i; ++j) {
            clear(j, i);
            clear(j, iw - 1 - i);
            clear(ih - 1 - j, i);
            clear(ih - 1 - j, iw - 1 - i);
        }
    }
    for (int j = 0; j < ih; ++j) {
        for (int i = 0; i < iw; ++i) {
            mask[static_cast<size_t>(j + G)][static_cast<size_t>(i + G)] =
                inner[static_cast<size_t>(j)][static_cast<size_t>(i)];
        }
    }
    return mask;
}

void MaxiCodeBarcode::Draw(CDC* dc, int x, int y, double scale, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_scale = scale;
    m_moduleColor = RGB(0, 0, 0);
    m_backgroundColor = RGB(255, 255, 255);
    m_encodeError.Empty();
    m_encodeReport.Empty();
    if (m_text.IsEmpty()) {
        m_mode = 4;
        SetDataText(CString("NO DATA ENTERED"));
    } else {
        SetDataText(m_text);
        SetResolution(300);
        ComputeGeometry(25.5);
    }
    if (dc == nullptr) {
        return;
    }
    // A text that is not a structured message has no symbol. The work
    // surface is not stretched then: a bitmap nothing was painted on would
    // cover the rectangle with black.
    if (!IsStructuredText(m_text)) {
        m_encodeError = CString("The text is not a structured carrier message beginning with \"[)>\"");
        return;
    }

    const Geometry& g = GetGeometry();
    CDC surface;
    surface.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&surface, g.surfaceWidth + 1, g.surfaceHeight)) {
        return;
    }
    CBitmap* oldBitmap = surface.SelectObject(&bitmap);
    const bool painted = Paint(&surface);
    surface.SelectObject(oldBitmap);
    if (!painted) {
        return;
    }
    CxImage image;
    if (!image.CreateFromBitmap(bitmap)) {
        return;
    }

    const int wa = platform::SaturatingCast<int>(std::trunc(width * scale));
    const int ha = platform::SaturatingCast<int>(std::trunc(height * scale));
    const int ws = static_cast<int>(image.GetWidth());
    const int hs = static_cast<int>(image.GetHeight());
    const double ratio = std::min(static_cast<double>(wa) / ws, static_cast<double>(ha) / hs);
    const int wd = platform::SaturatingCast<int>(std::trunc(ws * ratio));
    const int hd = platform::SaturatingCast<int>(std::trunc(hs * ratio));
    // Alignment codes other than 0, 1 and 2 place the symbol as 0 does.
    int left = m_hAlign == 1 ? x + (wa - wd) / 2 : m_hAlign == 2 ? x + wa - wd : x;
    const int top = m_vAlign == 1 ? y + (ha - hd) / 2 : m_vAlign == 2 ? y + ha - hd : y;
    left -= 1;
    dc->SetStretchBltMode(COLORONCOLOR);
    image.Stretch(dc, CRect(left, top, left + wd, top + hd));
}

bool MaxiCodeBarcode::Paint(CDC* surface) {
    const Geometry& g = GetGeometry();
    std::array<uint8_t, kCodewords> codewords{};
    CString error;
    if (!EncodeSymbol(m_mode, codewords, error)) {
        m_encodeError = error;
        if (error == CString("A structured carrier message needs at least six characters")) {
            // The carrier fields cannot be read from so short a text: the
            // user is told, as for any failure of the carrier message.
            m_encodeReport = FormatHResultError(CString("MaxiCode"), 2715, CInvalidArgException());
        }
        return false;
    }
    const auto map = BuildModuleMap();
    const auto mask = BuildHexagonMask();

    const int kind = GetDeviceKind(surface);
    CBrush* background = DeviceGetCurrentBrush(surface, kind);
    DeviceFillRect(surface, CRect(0, 0, g.surfaceWidth + 1, g.surfaceHeight), background);

    // The bull's-eye: dark and light discs, the largest first.
    CPen* currentPen = DeviceGetCurrentPen(surface, kind);
    LOGPEN logPen{};
    if (currentPen != nullptr) {
        currentPen->GetLogPen(&logPen);
    }
    for (int i = 5; i >= 0; --i) {
        const int r = g.radius[i];
        const bool dark = i % 2 == 1;
        if (dark) {
            CBrush brush(m_moduleColor);
            CBrush* old = DeviceSelectBrush(surface, kind, &brush);
            barcode::DevicePie(surface, g.centerX - r, g.centerY - r, 2 * r, 2 * r, 0, 360);
            DeviceSelectBrush(surface, kind, old);
        } else {
            const COLORREF outline =
                barcode::BrighterColorDefault(barcode::BrighterColorDefault(m_backgroundColor));
            CPen pen(logPen.lopnStyle, std::max<LONG>(logPen.lopnWidth.x, 1), outline);
            CPen* old = DeviceSelectPen(surface, kind, &pen);
            barcode::DevicePie(surface, g.centerX - r, g.centerY - r, 2 * r, 2 * r, 0, 360);
            DeviceSelectPen(surface, kind, old);
        }
    }

    for (int row = 0; row < kRows; ++row) {
        const int y = row * g.rowPitch;
        const int x0 = row % 2 == 0 ? 0 : g.hexWidth / 2;
        for (int col = 0; col < kColumns; ++col) {
            if (IsDarkModule(map, codewords, row, col)) {
                PaintHexagon(surface, mask, x0 + col * g.hexWidth, y);
            }
        }
    }
    return true;
}

void MaxiCodeBarcode::PaintHexagon(CDC* surface, const std::vector<std::vector<int>>& mask, int x, int y) {
    for (size_t j = 0; j < mask.size(); ++j) {
        for (size_t i = 0; i < mask[j].size(); ++i) {
            if (mask[j][i]) {
                surface->SetPixel(x + static_cast<int>(i) + 1, y + static_cast<int>(j) + 1, m_moduleColor);
            }
        }
    }
}
