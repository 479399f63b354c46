#include "barcode/Pdf417Barcode.h"

#include <algorithm>
#include <cmath>

#include "barcode/BarcodeText.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "supporter/ValueConvert.h"

namespace {

// Generator coefficients of level 2 ((x - 3)(x - 3^2) ... (x - 3^8) mod 929),
// constant term first.
const int kPdf417EcCoefficients[8] = {237, 308, 436, 284, 646, 653, 428, 379};
constexpr uint32_t kPdf417StartPattern = 130728;
constexpr int kErrorCodewords = 8;
constexpr int kMaxRows = 90;
constexpr int kMaxCodewords = 928;

} // namespace

Pdf417Barcode::Pdf417Barcode(COLORREF color, int horizontalAlign, int verticalAlign, int width, int height,
                             const CString& text)
    : m_text(text), m_color(color), m_width(width), m_height(height),
      m_alignment(horizontalAlign + 3 * verticalAlign) {}

int Pdf417Barcode::EffectiveColumns() const {
    return m_columns >= 1 && m_columns <= 30 ? m_columns : 1;
}

bool Pdf417Barcode::ExpandEscapes(const CString& text, std::string& bytes, CString& error) {
    bytes.clear();
    const int n = text.GetLength();
    CString run; // characters outside escapes, converted together
    auto flush = [&]() {
        if (run.IsEmpty()) {
            return true;
        }
        std::string part;
        if (!barcode::TryAnsiBytes(run, part, error)) {
            return false;
        }
        bytes += part;
        run.Empty();
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.GetAt(i);
        if (c != u'~') {
            run += c;
            continue;
        }
        if (i == n - 1) {
            continue;
        }
        if (text.GetAt(i + 1) == u'~') {
            run += u'~';
            ++i;
            continue;
        }
        if (i + 3 < n) {
            // The escape names a byte: it goes in as that byte, not through
            // the code page (where bytes above 127 would change).
            if (!flush()) {
                return false;
            }
            const int v = std::clamp(StringToInt(text.Mid(i + 1, 3)), 0, 255);
            bytes.push_back(static_cast<char>(v));
            i += 3;
            continue;
        }
        // One or two characters after the "~": the "~" goes, they stay.
    }
    return flush();
}

std::vector<int> Pdf417Barcode::AppendErrorCorrection(const std::vector<int>& data) {
    const int e = kErrorCodewords;
    std::vector<int> r(e, 0);
    for (int d : data) {
        const int t = (d + r[e - 1]) % 929;
        for (int j = e - 1; j >= 1; --j) {
            r[j] = (r[j - 1] + 929 - (t * kPdf417EcCoefficients[j]) % 929) % 929;
        }
        r[0] = (929 - (t * kPdf417EcCoefficients[0]) % 929) % 929;
    }
    std::vector<int> out;
    for (int j = e - 1; j >= 0; --j) {
        out.push_back(r[j] != 0 ? 929 - r[j] : 0);
    }
    return out;
}

bool Pdf417Barcode::EncodeBytes(const std::string& bytes, std::vector<int>& codewords, int& rows,
                                CString& error) const {
    codewords.clear();
    const int c = EffectiveColumns();
    const int64_t n = static_cast<int64_t>(bytes.size());
    const int64_t k = (n % 6) + 5 * (n / 6) + 2 + kErrorCodewords;
    int64_t r = k / c + (k % c != 0 ? 1 : 0);
    r = std::max<int64_t>(r, 3);
    if (r > kMaxRows || r * c > kMaxCodewords) {
        error = FormatString(u"The text needs %d codewords; %d columns of PDF417 hold at most %d",
                             static_cast<int>(std::min<int64_t>(k, 1000000)), c,
                             std::min(kMaxRows * c, kMaxCodewords));
        return false;
    }
    rows = static_cast<int>(r);
    const int total = static_cast<int>(r) * c;
    const int dataCount = total - kErrorCodewords;
    codewords.push_back(dataCount);
    codewords.push_back(n % 6 == 0 ? 924 : 901);
    const int64_t groups = n / 6;
    for (int64_t g = 0; g < groups; ++g) {
        uint64_t value = 0;
        for (int b = 0; b < 6; ++b) {
            value = value * 256 + static_cast<uint8_t>(bytes[static_cast<size_t>(6 * g + b)]);
        }
        int digits[5];
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<int>(value % 900);
            value /= 900;
        }
        codewords.insert(codewords.end(), digits, digits + 5);
    }
    for (int64_t i = 6 * groups; i < n; ++i) {
        codewords.push_back(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
    }
    while (static_cast<int>(codewords.size()) < dataCount) {
        codewords.push_back(900);
    }
    std::vector<int> ec = AppendErrorCorrection(codewords);
    codewords.insert(codewords.end(), ec.begin(), ec.end());
    return true;
}

std::string Pdf417Barcode::PatternWidths(uint32_t pattern) {
    std::string widths;
    int run = 0;
    int last = -1;
    for (int bit = 16; bit >= 0; --bit) {
        const int v = (pattern >> bit) & 1;
        if (v == last) {
            ++run;
        } else {
            if (last >= 0) {
                widths.push_back(static_cast<char>('0' + run));
            }
            last = v;
            run = 1;
        }
    }
    widths.push_back(static_cast<char>('0' + run));
    return widths;
}

void Pdf417Barcode::Draw(CDC* dc, int x, int y, double scale, int width, int height) {
    m_originX = x;
    m_originY = y;
    m_scale = scale;
    m_width = width;
    m_height = height;
    Paint(dc);
}

void Pdf417Barcode::Paint(CDC* dc) {
    UpdateModuleSizes();
    Render(dc);
}

void Pdf417Barcode::UpdateModuleSizes() {
    m_moduleWidth = std::max(1, static_cast<int>(38 * 0.03));
    m_rowHeight =
        platform::SaturatingCast<int>(std::trunc(std::trunc(m_moduleWidth * 3.0) * m_rowHeightFactor));
}

void Pdf417Barcode::Render(CDC* dc) {
    if (m_rowHeight <= 0) {
        m_rowHeight = 1;
    }
    m_encodeError.Empty();
    std::string bytes;
    if (!ExpandEscapes(m_text, bytes, m_encodeError)) {
        return;
    }
    std::vector<int> codewords;
    int rows = 0;
    if (!EncodeBytes(bytes, codewords, rows, m_encodeError)) {
        return;
    }
    m_rows = rows;
    const int c = EffectiveColumns();
    const int X = m_moduleWidth;
    m_symbolWidth = (17 * (c + 4) + 1) * X;
    if (rows > 10) {
        m_rowHeight = std::max(1, m_rowHeight / 2);
    }
    m_symbolHeight = rows * m_rowHeight;
    const int q = m_quietMargin;
    const int W = m_width;
    const int H = m_height;
    const int h = m_alignment % 3;
    const int v = m_alignment / 3;
    int hOffset = (h != 0 && W > m_symbolWidth + 2 * q)
                      ? (h == 1 ? (W - m_symbolWidth) / 2 : W - q - m_symbolWidth)
                      : q;
    int vOffset = (v != 0 && H > m_symbolHeight + 2 * q)
                      ? (v == 1 ? (H - m_symbolHeight) / 2 : H - q - m_symbolHeight)
                      : q;
    vOffset = std::max(vOffset, 0);
    if (dc == nullptr) {
        return;
    }

    const int kind = GetDeviceKind(dc);
    CBrush brush(m_color);
    CBrush* previous = DeviceSelectBrush(dc, kind, &brush);
    const std::string start = PatternWidths(kPdf417StartPattern);
    const int r = rows;
    const int level = m_level;
    size_t next = 0;
    m_penY = vOffset;
    for (int i = 0; i < rows; ++i) {
        const int table = i % 3;
        const int base = 30 * (i / 3);
        int left;
        int right;
        if (table == 0) {
            left = base + (r - 1) / 3;
            right = base + c - 1;
        } else if (table == 1) {
            left = base + 3 * level + (r - 1) % 3;
            right = base + (r - 1) / 3;
        } else {
            left = base + c - 1;
            right = base + 3 * level + (r - 1) % 3;
        }
        m_penX = hOffset;
        DrawPattern(dc, "bwbwbwbw", start);
        DrawPattern(dc, "bwbwbwbw", PatternWidths(SymbolPattern(table, left)));
        for (int k = 0; k < c; ++k) {
            const int cw = next < codewords.size() ? codewords[next] : 900;
            ++next;
            DrawPattern(dc, "bwbwbwbw", PatternWidths(SymbolPattern(table, cw)));
        }
        DrawPattern(dc, "bwbwbwbw", PatternWidths(SymbolPattern(table, right)));
        DrawPattern(dc, "bwbwbwbwb", "711311121");
        m_penY += m_rowHeight;
    }
    if (previous != nullptr) {
        DeviceSelectBrush(dc, kind, previous);
    }
}

void Pdf417Barcode::DrawPattern(CDC* dc, const std::string& colors, const std::string& widths) {
    CBrush brush(m_color);
    const int q = m_quietMargin;
    for (size_t i = 0; i < widths.size() && i < colors.size(); ++i) {
        const int w = widths[i] - '0';
        if (w < 1 || w > 8) {
            continue;
        }
        if (colors[i] == 'b' && m_penX < m_width - q && m_penY < m_height - q) {
            DeviceFillRect(dc, m_penX * m_scale + m_originX, m_penY * m_scale + m_originY,
                           w * m_moduleWidth * m_scale, m_rowHeight * m_scale, &brush);
        }
        m_penX += w * m_moduleWidth;
    }
}
