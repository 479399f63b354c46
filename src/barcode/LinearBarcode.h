#pragma once
// One-dimensional barcode symbols: the settings of one symbol, the encoders
// that turn its data text into bars and spaces, and the painting of the bars
// and the human-readable line into a rectangle of a device context.
//
// An encoding is two strings of equal length, one character per element from
// left to right: the colour string ('b' bar, 'w' space, 'B'/'W' the guard
// elements of EAN/UPC, drawn taller) and the width string ('n' narrow, 'w'
// wide, '1'-'4' that many narrow modules). POSTNET and PLANET fill only the
// width string, one character per bar: '1' tall, '0' short.
//
// A text that the symbology cannot carry as it stands (a letter in a digit
// symbology, a character outside Code 39's set, ...) gives no symbol at all:
// drawing one with a stand-in character would scan as other data.
// GetEncodeError tells the owner why nothing is drawn.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

class LinearBarcode {
public:
    // Subtypes: the barcode item's type codes 0-17.
    enum Subtype : int {
        kCode39 = 0,
        kCode39FullAscii = 1,
        kCode11 = 2,
        kCode93 = 3,
        kCode93FullAscii = 4,
        kCode128 = 5,
        kCodabar = 6,
        kIndustrial2of5 = 7,
        kInterleaved2of5 = 8,
        kMatrix2of5 = 9,
        kEan8 = 10,
        kEan13 = 11,
        kGs1128 = 12,
        kUpcA = 13,
        kUpcE = 14,
        kMsi = 15,
        kPostnet = 16,
        kPlanet = 17,
    };

    LinearBarcode(int subtype, const CString& codeSetName, COLORREF barColor, COLORREF textColor,
                  const CString& fontFace, int fontStyle, int fontSize, int horizontalAlign,
                  int verticalAlign, int width, int height, const CString& dataText, int textVisible);
    LinearBarcode(int subtype, const CString& codeSetName, COLORREF barColor, COLORREF textColor,
                  const CString& fontFace, int fontStyle, int fontSize, int horizontalAlign,
                  int verticalAlign, int width, int height, const CString& dataText, int textVisible,
                  char codabarStart, char codabarStop, int codabarCheck);
    LinearBarcode(const LinearBarcode&) = default;
    LinearBarcode& operator=(const LinearBarcode&) = default;
    std::unique_ptr<LinearBarcode> Clone() const;

    // --- setters that encode again ------------------------------------------
    void SetText(const CString& text);
    void SetSubtype(int subtype);
    // Subtype 5 only: "Auto" or a name beginning with the code-set letter.
    void SetCodeSet(const CString& name);

    // --- plain setters --------------------------------------------------------
    void SetBarColor(COLORREF color) { m_barColor = color; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    void SetTextVisible(int visible) { m_textVisible = visible; }
    void SetAlignment(int code) { m_alignment = code; }
    // 1: the bars fill the area (margin 1); 0: fixed bar height (margin 3).
    void SetBarHeightOption(int option);
    // The width scale is one setting for all linear symbols of the process.
    void SetWidthScale(double scale);
    static double GetWidthScale();
    // Thousandths of an inch; above 0 draws Code 128 with that module width.
    void SetBaseObjectWidth(double width) { m_baseObjectWidth = width; }
    void SetCodabarStart(char c) { m_codabarStart = c; }
    void SetCodabarStop(char c) { m_codabarStop = c; }
    void SetCodabarCheck(int check) { m_codabarCheck = check; }
    // The owners' direct settings; they take effect at the next encoding
    // (check characters, GS1) or drawing (rotation, transparency).
    void SetCheckCharacterOption(int option) { m_checkCharacter = option; }
    void SetGs1Option(int option) { m_gs1 = option; }
    void SetRotation(int degrees) { m_rotation = degrees; }
    void SetTransparency(int transparent) { m_transparent = transparent; }

    // --- getters --------------------------------------------------------------
    COLORREF GetTextColor() const { return m_textColor; }
    int GetTextVisible() const { return m_textVisible; }
    char GetCodabarStart() const { return m_codabarStart; }
    char GetCodabarStop() const { return m_codabarStop; }
    int GetCodabarCheck() const { return m_codabarCheck; }
    // "Default" but for subtype 5: "Auto" or the code-set letter.
    CString GetCodeSetName() const;
    // White, as three ints.
    std::vector<int> GetBackgroundRgb() const;

    int GetSubtype() const { return m_subtype; }
    const CString& GetText() const { return m_dataText; }
    const std::string& GetColorString() const { return m_colorString; }
    const std::string& GetWidthString() const { return m_widthString; }
    double GetTotalWidth() const { return m_totalWidth; }
    int GetSymbolHeight() const { return m_symbolHeight; }
    int GetTextHeight() const { return m_textHeight; }
    // Positions 1-5 (module offsets of the EAN/UPC digit groups).
    int GetTextGroupPosition(int index) const;
    // Why the last encoding gave no symbol; empty when it gave one.
    const CString& GetEncodeError() const { return m_encodeError; }
    // Pen position of the last drawing (drawing units, relative to the area).
    double GetPenX() const { return m_penX; }
    double GetPenY() const { return m_penY; }

    // --- drawing --------------------------------------------------------------
    // (x, y) the area's top-left corner in device units, scale device units
    // per drawing unit, width and height the area in drawing units.
    void Draw(CDC* dc, int x, int y, double scale, int width, int height);
    // The human-readable line; the owners call it directly after copying the
    // painted symbol themselves.
    void DrawText(CDC* dc, int x, int y, double scale, int angle);

    // --- helpers shared by the encoders ------------------------------------------
    // Sets the total width in modules from the width string (plus room for
    // the digits printed outside EAN-13 and UPC symbols).
    void TotalModuleWidth(const std::string& widthString);
    int CountModules(const std::string& widthString) const;
    // n bars and n - 1 gaps.
    void PostalTotalWidth(const std::string& widthString);

private:
    void Construct(int subtype, const CString& codeSetName, COLORREF barColor, COLORREF textColor,
                   const CString& fontFace, int fontStyle, int fontSize, int horizontalAlign,
                   int verticalAlign, int width, int height, const CString& dataText, int textVisible);
    void Encode();
    // The reason the data text cannot be drawn by this subtype; empty when it can.
    CString CheckEncodable() const;
    void FinishLinear();

    void EncodeCode39();
    void EncodeCode39FullAscii();
    void EncodeCode93();
    void EncodeCode93FullAscii();
    void AppendCode93Symbols(const std::vector<int>& values);
    void EncodeCode128();
    void EncodeGs1128();
    void EncodeUpcA();
    void EncodeUpcE();
    void EncodeIndustrial2of5();
    void EncodeInterleaved2of5();
    void EncodeMatrix2of5();
    void EncodeCodabar();
    void EncodeCode11();
    void EncodeMsi();
    void EncodeEan13();
    void EncodeEan8();
    void EncodePostnet();
    void EncodePlanet();
    void EncodePostal(const char* const* table);

    // Drawing steps.
    int PaintedBarHeight() const;
    void PaintElements(CDC* dc);
    void PaintPostal(CDC* dc);
    void DrawFixedWidthCode128(CDC* dc);
    // The text of the line under the symbol.
    const CString& HumanReadableSource() const;

    int m_checkCharacter = 1;
    double m_tallBarFactor = 0.3;
    double m_shortBarFactor = 0.125;
    int m_digitGrouping = 1;
    CString m_humanReadableText;
    // The digits a UPC-E symbol's bars give (number system, the six
    // digits of the body, check digit): its line shows these, not the
    // UPC-A number they were made from.
    CString m_upcEText;
    int m_heightUnit = 38;
    double m_barHeightFactor = 1.1;
    COLORREF m_textColor = 0;
    COLORREF m_barColor = 0;
    char m_codabarStart = 'A';
    char m_codabarStop = 'B';
    int m_codabarCheck = 0;
    char m_codeSet = '0';
    int m_rotation = 0;
    CString m_fontFace;
    int m_fontStyle = 0;
    int m_fontSize = 0;
    int m_scaledFontSize = 0;
    int m_textVisible = 0;
    int m_gs1 = 0;
    int m_margin = 3;
    int m_width = 0;
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;
    double m_drawScale = 1.0;
    int m_alignment = 0;
    double m_totalWidth = 0.0;
    int m_symbolHeight = 0;
    std::string m_colorString;
    std::string m_widthString;
    int m_subtype = 0;
    CString m_dataText;
    int m_textHeight = 0;
    int m_textGroups[5] = {0, 0, 0, 0, 0};
    double m_baseObjectWidth = 0.0;
    int m_explicitBarHeight = -1;
    int m_barHeightOption = 0;
    int m_transparent = 1;
    int m_narrowWidth = 1;
    int m_wideWidth = 2;
    int m_barHeight = 41;
    double m_penX = 0.0;
    double m_penY = 0.0;
    CString m_encodeError;
};

// --- table lookups shared by the encoders -------------------------------------
// A table of key/pattern pairs is a flat array of 2 x pairs strings; count is
// the number of strings. The result is the pair's index, 0 when the key is
// absent.
int FindPairByChar(const char* const* table, char16_t ch, int count);
int FindPairByString(const char* const* table, const std::string& key, int count);
// The same over a table of single strings.
int FindString(const char* const* table, const std::string& key, int count);

// The EAN/UPC modulo-10 check digit (weights 3, 1, 3, ... from the right;
// a character that is not a digit counts 0), as a one-digit text.
CString UpcCheckDigit(const CString& digits);
// False when start + count passes the end; else whether all count
// characters from start are '0'-'9'.
bool IsDigitRun(const CString& text, int start, int count);
// The key of a character in the encoders' tables: its low byte.
std::string BarcodeCharKey(char16_t c);
// count / 2 bytes, each 10 x first digit + second digit.
std::vector<uint8_t> PackDigitPairs(const CString& text, int start, int count);
// a - b x floor(a / b).
double FloorMod(double a, double b);

// Code 128 values (start value first) by the automatic choice of code sets,
// with FNC1 after the start when asked; none when a character is above 127.
std::optional<std::vector<uint8_t>> BuildCode128Values(const CString& text, bool withFnc1);
// The width string of the values, their check value and the stop pattern.
std::string Code128ValuesToWidths(std::vector<uint8_t> values);
