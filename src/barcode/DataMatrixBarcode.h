#pragma once
// Data Matrix ECC 200 symbols: the text becomes codewords (Base 256 for plain
// text, ASCII with function characters for GS1 text), the smallest square
// size that holds them is chosen, Reed-Solomon error correction is added
// and the modules are placed; the dark modules are filled on any device
// context. The symbol is encoded at the first drawing and kept until the
// text or the GS1 option changes.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

// The attributes of one ECC 200 symbol size.
struct DataMatrixSize {
    int symbolRows;
    int symbolCols;
    int regionRows; // data region, without its finder and clock pattern
    int regionCols;
    int mappingRows;
    int mappingCols;
    int regions;
    int dataCodewords;
    int errorCodewords;
    int blockData;
    int blockError;
    int blocks;
};

// Reed-Solomon over GF(256) with the prime polynomial 0x12D.
class DataMatrixReedSolomon {
public:
    // The error-correction codewords of one block's data.
    // The generator polynomial is chosen by the error-correction count.
    std::vector<uint8_t> Encode(const std::vector<uint8_t>& data, int errorCount) const;
};

// The ECC 200 placement of codeword bits in the mapping matrix: each cell
// holds 10 x codeword + bit (codewords from 1, bit 1 the most significant),
// 1 for the fixed corner modules, or 0.
class DataMatrixPlacement {
public:
    DataMatrixPlacement(int rows, int cols);
    int Cell(int row, int col) const { return m_cells[static_cast<size_t>(row) * m_cols + col]; }

private:
    void Place();
    void Module(int row, int col, int codeword, int bit);
    void Utah(int row, int col, int codeword);
    void Corner1(int codeword);
    void Corner2(int codeword);
    void Corner3(int codeword);
    void Corner4(int codeword);

    int m_rows;
    int m_cols;
    std::vector<int> m_cells;
};

class DataMatrixBarcode {
public:
    DataMatrixBarcode(COLORREF color, int horizontalAlign, int verticalAlign, int width, int height,
                      const CString& text);
    // A copy encodes at its first drawing.
    DataMatrixBarcode(const DataMatrixBarcode& other);
    DataMatrixBarcode& operator=(const DataMatrixBarcode&) = delete;

    void SetText(const CString& text);
    // On: ASCII encodation with "(AI)" and "~" escapes; off: Base 256.
    void SetGs1(int gs1);
    // "UTF-8" (exactly) for UTF-8 bytes, anything else for the ANSI code page.
    void SetEncoding(const CString& name) { m_encodingName = name; }
    void SetBarColor(COLORREF color) { m_color = color; }
    void SetAlignment(int code) { m_alignment = code; }
    void SetCellSize(int cellSize) { m_cellSize = cellSize; }
    void SetAutoScale(int autoScale) { m_autoScale = autoScale; }

    // (x, y) the rectangle's top-left corner in device units, scale device
    // units per model unit, width and height in model units.
    void Draw(CDC* dc, int x, int y, double scale, int width, int height);

    // Encodes now when the text or GS1 option changed (the drawing does the
    // same); false when there is no symbol.
    bool EnsureEncoded();
    bool HasSymbol() const { return !m_modules.empty(); }
    // Why the last encoding gave no symbol; empty when it gave one.
    const CString& GetEncodeError() const { return m_encodeError; }
    // The data codewords of the symbol (padding included, before error
    // correction) and the final codeword stream.
    const std::vector<uint8_t>& GetDataCodewords() const { return m_dataCodewords; }
    const std::vector<uint8_t>& GetCodewords() const { return m_codewords; }
    int GetSymbolRows() const { return m_size.symbolRows; }
    int GetSymbolCols() const { return m_size.symbolCols; }
    // Module (column, row), row 0 at the top; non-zero is dark.
    bool IsDark(int column, int row) const;
    // Geometry of the last drawing, in model units.
    int GetSymbolWidth() const { return m_symbolWidth; }
    int GetSymbolHeight() const { return m_symbolHeight; }
    int GetHorizontalOffset() const { return m_hOffset; }
    int GetVerticalOffset() const { return m_vOffset; }

    // One value of the stream that becomes codewords: a byte of data, or a
    // function character (FNC1, structured append, reader programming,
    // macros, ECI) with the codewords that follow it.
    struct Value {
        int value = 0;
        bool function = false;
        std::vector<int> attachment;
    };
    // The GS1 text as values: "(AI)" becomes FNC1 + AI, "~" escapes become
    // their values. The bytes are those of the text in the ANSI code page.
    static std::vector<Value> PrepareGs1Text(const std::string& ansiText);

private:
    enum class Encodation : uint8_t { Ascii, Base256 };

    void Paint(CDC* dc);
    void Encode();
    static std::vector<uint8_t> EncodeAscii(const std::vector<Value>& values);
    static std::vector<uint8_t> EncodeBase256(const std::vector<Value>& values);
    bool BuildSymbol(const std::vector<Value>& values);
    void BuildModuleMatrix();

    CString m_text;
    COLORREF m_color = 0;
    float m_moduleSize = 3.0f;
    int m_gs1 = 0;
    Encodation m_encodation = Encodation::Base256;
    int m_reencode = 1;
    int m_autoScale = 0;
    int m_quietMargin = 3;
    int m_width = 0;
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;
    double m_scale = 1.0;
    int m_alignment = 0;
    int m_symbolWidth = 0;
    int m_symbolHeight = 0;
    // Columns of module rows, row 0 at the top; empty without a symbol.
    std::vector<std::vector<int>> m_modules;
    DataMatrixSize m_size{};
    int m_hOffset = 0;
    int m_vOffset = 0;
    CString m_encodingName;
    int m_cellSize = 3;
    std::vector<uint8_t> m_dataCodewords;
    std::vector<uint8_t> m_codewords;
    CString m_encodeError;
};

// Base 256 and pad randomisation of the codeword at a 1-based position.
int Randomize255(int codeword, int position);
int Randomize253(int codeword, int position);
