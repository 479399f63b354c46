#pragma once
// PDF417 symbols: the text (with "~" escapes) becomes bytes in byte
// compaction with error-correction level 2; the rows follow from the data
// and the column count. The symbol is drawn at one model unit per module
// and rebuilt at every drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

class Pdf417Barcode {
public:
    Pdf417Barcode(COLORREF color, int horizontalAlign, int verticalAlign, int width, int height,
                  const CString& text);
    Pdf417Barcode(const Pdf417Barcode&) = default;
    Pdf417Barcode& operator=(const Pdf417Barcode&) = default;

    void SetText(const CString& text) { m_text = text; }
    void SetBarColor(COLORREF color) { m_color = color; }
    void SetAlignment(int code) { m_alignment = code; }
    // Data columns per row; values outside 1-30 stand for 1.
    void SetColumns(int columns) { m_columns = columns; }
    // Row height in units of three modules (0 is taken as 1 module).
    void SetRowHeightFactor(double factor) { m_rowHeightFactor = factor; }

    void Draw(CDC* dc, int x, int y, double scale, int width, int height);

    // The codeword stream of the text (length descriptor, compaction latch,
    // data, padding, error correction) and its rows; false, with a reason,
    // when the text has no symbol.
    bool EncodeBytes(const std::string& bytes, std::vector<int>& codewords, int& rows, CString& error) const;
    // The bytes of the text: "~~" is "~", "~" and three characters the byte
    // of that number (at most 255); the rest in the ANSI code page.
    static bool ExpandEscapes(const CString& text, std::string& bytes, CString& error);
    // The level-2 error-correction codewords of the data codewords.
    static std::vector<int> AppendErrorCorrection(const std::vector<int>& data);
    // The eight run lengths of a 17-module pattern, bar first, as digits.
    static std::string PatternWidths(uint32_t pattern);
    // The 17-module pattern of a codeword in cluster table 0, 1 or 2
    // (clusters 0, 3 and 6).
    static uint32_t SymbolPattern(int table, int codeword);
    // Columns after the 1-30 rule.
    int EffectiveColumns() const;

    int GetRowCount() const { return m_rows; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetSymbolWidth() const { return m_symbolWidth; }
    int GetSymbolHeight() const { return m_symbolHeight; }
    int GetPenX() const { return m_penX; }
    int GetPenY() const { return m_penY; }
    const CString& GetEncodeError() const { return m_encodeError; }

private:
    void Paint(CDC* dc);
    void UpdateModuleSizes();
    void Render(CDC* dc);
    void DrawPattern(CDC* dc, const std::string& colors, const std::string& widths);

    CString m_text;
    COLORREF m_color = 0;
    int m_columns = 5;
    int m_level = 2;
    int m_quietMargin = 3;
    int m_width = 0;
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;
    double m_scale = 1.0;
    int m_alignment = 0;
    int m_symbolWidth = 0;
    int m_symbolHeight = 0;
    int m_rows = 0;
    double m_rowHeightFactor = 1.0;
    int m_moduleWidth = 1;
    int m_rowHeight = 3;
    int m_penX = 0;
    int m_penY = 0;
    CString m_encodeError;
};
