#pragma once
// QR Code symbols: libqrencode makes the symbol (version, mask, error
// correction) from the text's bytes in one 8-bit segment; this class places
// the module matrix in a rectangle and fills the dark modules.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

class QrCodeBarcode {
public:
    QrCodeBarcode(COLORREF color, int horizontalAlign, int verticalAlign, int width, int height,
                  const CString& text);
    // Level, encoding name and cell size start at their defaults; the
    // creator of the copy sets them again.
    QrCodeBarcode(const QrCodeBarcode& other);
    QrCodeBarcode& operator=(const QrCodeBarcode&) = delete;

    void SetText(const CString& text) { m_text = text; }
    void SetColor(COLORREF color) { m_color = color; }
    void SetHAlign(int code) { m_hAlign = code; }
    void SetVAlign(int code) { m_vAlign = code; }
    // Module side in drawing units when neither auto-fit nor the module size applies.
    void SetCellSize(int cellSize) { m_cellSize = cellSize; }
    int GetCellSize() const { return m_cellSize; }
    // Thousandths of an inch; above 0 selects the module side in millimetres.
    void SetModuleSize(double size) { m_moduleSize = size; }
    // "L", "M", "Q" or "H".
    void SetLevel(const CString& level) { m_level = level; }
    // "UTF-8" for UTF-8 bytes, anything else for the ANSI code page.
    void SetEncoding(const CString& name) { m_encoding = name; }
    // Non-zero: the symbol fills the rectangle.
    void SetAutoFit(int autoFit) { m_autoFit = autoFit; }

    void Draw(CDC* dc, int x, int y, double scale, int width, int height);

    // "L" 0, "M" 1, "Q" 2, "H" 3 (exactly); anything else 1.
    int ErrorCorrectionLevel() const;

    // The symbol of the text: modules row by row from the top left (1 dark),
    // its side in `width`. False, with a reason, when there is none.
    bool Encode(std::vector<uint8_t>& modules, int& width, CString& error) const;
    // Why the last drawing drew nothing; empty when it drew a symbol.
    const CString& GetEncodeError() const { return m_encodeError; }
    // The last drawing drew nothing because the encoding library failed
    // (out of memory, input refused), not because of the text: the owner
    // tells the person so.
    bool EncoderFailed() const;
    // The reasons of the library's failures.
    static constexpr const char* kAllocationFailure = "[QRCode] Memory allocation error.\n";
    static constexpr const char* kInputRefused = "[QRCode] Encoding the input string";
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    double GetScale() const { return m_scale; }

private:
    void Paint(CDC* dc);

    CString m_text;
    COLORREF m_color = 0;
    int m_vAlign = 0;
    int m_hAlign = 0;
    int m_cellSize = 2;
    double m_moduleSize = 0.0;
    CString m_level{"M"};
    CString m_encoding{"UTF-8"};
    int m_autoFit = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    double m_scale = 1.0;
    CString m_encodeError;
};
