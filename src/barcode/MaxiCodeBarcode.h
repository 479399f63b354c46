#pragma once
// MaxiCode symbols for the structured carrier messages of parcel labels: 144
// six-bit codewords on 33 rows of 30 hexagonal modules around a bull's-eye.
// Only a text that begins with the message header "[)>" is painted. Modes 2
// and 3 take postal code, country code and class of service from the text;
// modes 4, 5 and 6 encode the whole text.
//
// The symbol is painted at 300 dpi into an off-screen bitmap (bull's-eye
// rings, then one pixel mask per dark hexagon) that is stretched into the
// target rectangle.
//
// The encoding state and the drawing geometry are shared by all objects of
// the process, as the symbol's fixed geometry allows: two symbols must never
// be painted at the same time.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

class MaxiCodeBarcode {
public:
    static constexpr int kColumns = 30;
    static constexpr int kRows = 33;
    static constexpr int kCodewords = 144;

    MaxiCodeBarcode(int horizontalAlign, int verticalAlign, int width, int height, COLORREF color,
                    const CString& text);
    MaxiCodeBarcode(const MaxiCodeBarcode&) = default;
    MaxiCodeBarcode& operator=(const MaxiCodeBarcode&) = default;

    void SetText(const CString& text) { m_text = text; }
    // Any integer; MaxiCode defines modes 2 to 6.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void SetHAlign(int code) { m_hAlign = code; }
    void SetVAlign(int code) { m_vAlign = code; }

    // Paints into the rectangle at (x, y) of width x scale by height x scale
    // device units.
    void Draw(CDC* dc, int x, int y, double scale, int width, int height);
    // Why the last drawing painted no symbol; empty when it painted one.
    const CString& GetEncodeError() const { return m_encodeError; }
    // The error report the person is to be shown for the last drawing
    // (a carrier message too short to read its fields); empty for none.
    const CString& GetEncodeReport() const { return m_encodeReport; }

    // --- encoding ----------------------------------------------------------------
    // Whether the text is a structured message: "[)>" first, and every
    // "~"-separated piece after it begins with the escape of GS, FS, RS or EOT.
    static bool IsStructuredText(const CString& text);
    // The 144 codewords of the shared data text in the object's mode (which
    // may change from 2 to 3). False, with a reason, when the text has no
    // symbol: too short for the carrier fields, fields that do not fit, or
    // more data than the mode holds.
    bool EncodeSymbol(int mode, std::array<uint8_t, kCodewords>& codewords, CString& error);
    // Module map: -1 fixed dark, 0 always light, else the bit number 1-864
    // (6 x codeword + bit + 1, bit 0 the most significant) of a data module;
    // indexed [row][column].
    static std::vector<std::array<int, kColumns>> BuildModuleMap();
    // The dark modules of a codeword sequence by the map.
    static bool IsDarkModule(const std::vector<std::array<int, kColumns>>& map,
                             const std::array<uint8_t, kCodewords>& codewords, int row, int column);

    // The text that the next encoding uses (every drawing sets it).
    static void SetDataText(const CString& text);
    static const CString& GetDataText();
    // The primary-message fields of the last encoding in mode 2 or 3.
    static const std::string& GetPostalCode();
    static const std::string& GetCountryCode();
    static const std::string& GetClassOfService();

    // "~" escapes: "~~" is "~", "~" and three digits the character of that
    // code (at most 255); every character is cut to its low 8 bits. False
    // for a character above 255, which a symbol cannot carry.
    static bool ExpandEscapes(const CString& text, std::string& out);
    // The secondary message of modes 2 and 3 (header and everything after
    // the third GS); fills the primary-message fields.
    static bool SplitStructuredHeader(const std::string& text, std::string& out, CString& error);
    // Codewords of the code sets A-E with numeric shifts; `count` is how many
    // the text needs (the end-of-data 63 included), which may exceed 144.
    static std::vector<uint8_t> EncodeCodeSets(const std::string& text, int& count);
    static std::array<uint8_t, 5> EncodeNumericShift(const std::string& nineDigits);
    bool BuildPrimaryMessage(std::array<uint8_t, 10>& primary, CString& error);
    static void AddErrorCorrection(std::array<uint8_t, kCodewords>& codewords, int mode);

    // --- drawing geometry (shared) --------------------------------------------------
    struct Geometry {
        int pixelsPerMm = 0;
        int radius[6] = {0, 0, 0, 0, 0, 0};
        int hexWidth = 0;
        int hexHeight = 0;
        int rowPitch = 0;
        int gap = 0;
        int centerX = 0;
        int centerY = 0;
        int surfaceWidth = 0;
        int surfaceHeight = 0;
    };
    static bool ComputeGeometry(double symbolWidthMm);
    static const Geometry& GetGeometry();
    static void SetResolution(int dpi);
    static int GetResolution();
    // The pixel mask of one hexagon for the current geometry ([row][column]).
    static std::vector<std::vector<int>> BuildHexagonMask();

private:
    // False when the text has no symbol (nothing is painted then).
    bool Paint(CDC* surface);
    void PaintHexagon(CDC* dc, const std::vector<std::vector<int>>& mask, int x, int y);

    CString m_text;
    COLORREF m_moduleColor = 0;
    COLORREF m_backgroundColor = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    double m_scale = 1.0;
    int m_vAlign = 0;
    int m_hAlign = 0;
    int m_codeSetTableSize = 277;
    int m_mode = 2;
    CString m_encodeError;
    CString m_encodeReport;
};
