#include "barcode/QrCodeBarcode.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "barcode/BarcodeDevice.h"
#include "barcode/BarcodeText.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "supporter/ValueConvert.h"

QrCodeBarcode::QrCodeBarcode(COLORREF color, int horizontalAlign, int verticalAlign, int width, int height,
                             const CString& text)
    : m_text(text), m_color(color), m_vAlign(verticalAlign), m_hAlign(horizontalAlign), m_width(width),
      m_height(height) {}

QrCodeBarcode::QrCodeBarcode(const QrCodeBarcode& other)
    : m_text(other.m_text), m_color(other.m_color), m_vAlign(other.m_vAlign), m_hAlign(other.m_hAlign),
      m_moduleSize(other.m_moduleSize), m_autoFit(other.m_autoFit), m_width(other.m_width),
      m_height(other.m_height) {}

int QrCodeBarcode::ErrorCorrectionLevel() const {
    if (m_level == "L") {
        return 0;
    }
    if (m_level == "Q") {
        return 2;
    }
    if (m_level == "H") {
        return 3;
    }
    return 1;
}

bool QrCodeBarcode::EncoderFailed() const {
    return m_encodeError == CString(kAllocationFailure) || m_encodeError == CString(kInputRefused);
}

bool QrCodeBarcode::Encode(std::vector<uint8_t>& modules, int& width, CString& error) const {
    modules.clear();
    width = 0;
    std::string bytes;
    if (!barcode::TryTextBytes(m_text, m_encoding, bytes, error)) {
        return false;
    }
    if (bytes.empty()) {
        error = CString("The text is empty");
        return false;
    }
    const QRecLevel level = static_cast<QRecLevel>(ErrorCorrectionLevel());
    std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(1, level), &QRinput_free);
    if (!input) {
        error = CString(kAllocationFailure);
        return false;
    }
    if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.data())) < 0) {
        error = CString(kInputRefused);
        return false;
    }
    // Version 1 is a minimum: the library raises it until the data fit.
    QRinput_setVersion(input.get(), 1);
    QRinput_setErrorCorrectionLevel(input.get(), level);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()), &QRcode_free);
    if (!code) {
        // Too much data for the largest symbol at this level.
        error = CString("The text does not fit a QR Code symbol at this error-correction level");
        return false;
    }
    width = code->width;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(width);
    modules.resize(count);
    for (size_t i = 0; i < count; ++i) {
        modules[i] = code->data[i] & 1;
    }
    return true;
}

void QrCodeBarcode::Draw(CDC* dc, int x, int y, double scale, int width, int height) {
    m_x = x;
    m_y = y;
    m_scale = scale;
    m_width = width;
    m_height = height;
    Paint(dc);
}

void QrCodeBarcode::Paint(CDC* dc) {
    m_encodeError.Empty();
    std::vector<uint8_t> modules;
    int w = 0;
    if (!Encode(modules, w, m_encodeError) || dc == nullptr) {
        return;
    }

    const bool metric = m_moduleSize > 0;
    double f;
    double g;
    if (metric) {
        // The module side in hundredths of a millimetre, rounded to two decimals.
        const double l = std::floor(m_moduleSize / 1000 * 25.4 * 100 * 100 + 0.5) / 100;
        g = MmToPixels(w * l / 100);
        f = std::trunc(l);
        m_cellSize = platform::SaturatingCast<int>(std::trunc(l));
    } else if (m_autoFit) {
        f = std::min(static_cast<double>(m_width) / w, static_cast<double>(m_height) / w);
        g = w * f;
    } else {
        f = m_cellSize;
        g = static_cast<double>(m_cellSize) * w;
    }

    double X = m_x;
    double Y = m_y;
    if (m_hAlign == 1) {
        X += std::trunc((m_width - g) * m_scale * 0.5);
    } else if (m_hAlign == 2) {
        X += std::trunc((m_width - g) * m_scale);
    }
    if (m_vAlign == 1) {
        Y += std::trunc((m_height - g) * m_scale * 0.5);
    } else if (m_vAlign == 2) {
        Y += std::trunc((m_height - g) * m_scale);
    }

    const int kind = GetDeviceKind(dc);
    CBrush brush(m_color);
    CBrush* previous = DeviceSelectBrush(dc, kind, &brush);
    // Metric modules: on a printer they are laid out in hundredths of a
    // millimetre from the origin rounded to whole millimetres; on other
    // devices the module side in millimetres becomes device units.
    double unit = 1.0;
    double side = f * m_scale;
    if (metric) {
        if (dc->IsPrinting()) {
            unit = barcode::DeviceUnitsPerHundredthMm(m_scale);
            X = PixelsToMmRounded(platform::SaturatingCast<int>(std::trunc(X / m_scale))) * 100;
            Y = PixelsToMmRounded(platform::SaturatingCast<int>(std::trunc(Y / m_scale))) * 100;
            m_scale = 1.0;
            side = f;
        } else {
            side = MmToPixels(f / 100) * m_scale;
        }
    }
    for (int r = 0; r < w; ++r) {
        for (int c = 0; c < w; ++c) {
            if (!modules[static_cast<size_t>(r) * w + c]) {
                continue;
            }
            const double left = c * side + X;
            const double top = r * side + Y;
            CRect rect(platform::SaturatingCast<int>(std::trunc(left)),
                       platform::SaturatingCast<int>(std::trunc(top)),
                       platform::SaturatingCast<int>(std::trunc(side + left)),
                       platform::SaturatingCast<int>(std::trunc(side + top)));
            if (unit != 1.0) {
                rect = CRect(barcode::Round(rect.left * unit), barcode::Round(rect.top * unit),
                             barcode::Round(rect.right * unit), barcode::Round(rect.bottom * unit));
            }
            DeviceFillRect(dc, rect, &brush);
        }
    }
    if (previous != nullptr) {
        DeviceSelectBrush(dc, kind, previous);
    }
}
