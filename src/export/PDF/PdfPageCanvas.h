#pragma once
// The content of one page as PDF operators, each followed by a line feed.
// The writer keeps the page's direct content in one; the document body
// keeps its text layer in another. The page devices draw through it: paths,
// colours, line styles, text in the document's fonts and pictures (PNG files
// or samples handed over).
//
// Numbers take the output buffer's compact form, which never depends on the
// process locale. Fonts and pictures are named in the current page's
// resources on their first use on the page.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/PDF/PdfOutputBuffer.h"
#include "platform/CString.h"

class BaseFont;
class PdfFontUsage;
class PdfIndirectReference;
class PdfPageResourceTable;
class PdfPngReader;
class PdfWriter;
class TextRectangle;

class PdfPageCanvas {
public:
    explicit PdfPageCanvas(PdfWriter* writer);
    PdfPageCanvas(const PdfPageCanvas&) = delete;
    PdfPageCanvas& operator=(const PdfPageCanvas&) = delete;

    // Empties the content and the text state; the font, the picture names
    // and the picture counter remain.
    void Reset();

    // Graphics state.
    void SaveState();
    void RestoreState();
    void ConcatCTM(float a, float b, float c, float d, float e, float f);
    void SetLineWidth(float width);
    // Values outside 0..2 write nothing.
    void SetLineCap(int style);
    void SetLineJoin(int style);
    // Only above 1.
    void SetMiterLimit(float limit);
    // Only from 0 to 100.
    void SetFlatness(float flatness);
    void SetLineDash(float phase);
    void SetLineDash(float on, float phase);
    void SetLineDash(float on, float off, float phase);
    // The first n values of the array; a negative n counts as 0.
    void SetLineDash(const float* array, int n, float phase);

    // Paths.
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // The first control point is the current point ("v").
    void CurveTo(float x2, float y2, float x3, float y3);
    // The second control point is the end point ("y").
    void CurveToY(float x1, float y1, float x3, float y3);
    void Rectangle(float x, float y, float w, float h);
    void ClosePath();
    void NewPath();
    void Stroke();
    void ClosePathStroke();
    void Fill();
    void EoFill();
    void FillStroke();
    void EoFillStroke();
    void ClosePathFillStroke();
    void ClosePathEoFillStroke();
    void Clip();
    void EoClip();
    void EndMarkedContent();

    // Colours: bytes are masked to eight bits and divided by 255, reals are
    // clamped to 0..1.
    void SetRGBColorFill(int r, int g, int b);
    void SetRGBColorFill(float r, float g, float b);
    void SetRGBColorStroke(int r, int g, int b);
    void SetRGBColorStroke(float r, float g, float b);
    void SetRGBStrokeColor(float r, float g, float b) { SetRGBColorStroke(r, g, b); }
    void SetCMYKColorFill(int c, int m, int y, int k);
    void SetCMYKColorFill(float c, float m, float y, float k);
    void SetCMYKColorStroke(int c, int m, int y, int k);
    void SetCMYKColorStroke(float c, float m, float y, float k);
    void SetGrayFill(float gray);
    void SetGrayStroke(float gray);
    void ResetRGBColorFill();
    void ResetRGBColorStroke();
    void ResetGrayFill();
    void ResetGrayStroke();
    void ResetCMYKColorFill();
    void ResetCMYKColorStroke();

    // Text.
    void BeginText();
    void EndText();
    // The writer's record of the font becomes the current font and is named
    // in the page's resources. False, and nothing written, without a writer,
    // a page or a font.
    bool SetFontAndSize(const std::shared_ptr<BaseFont>& font, float size);
    void MoveText(float x, float y);
    void MoveTextWithLeading(float x, float y);
    void SetTextMatrix(float a, float b, float c, float d, float x, float y);
    void SetTextMatrix(float x, float y) { SetTextMatrix(1, 0, 0, 1, x, y); }
    void NewlineText();
    // An empty text writes nothing and succeeds. Without a current font a
    // message box says so and nothing is written: false. False too when the
    // font cannot encode the text.
    bool ShowText(const CString& text);
    // Glyphs of the current Identity font by number, as one "TJ": each is
    // moved right by `shift` (1/1000 em) from where the one before it
    // ends. False, and nothing written, when the font cannot name them.
    struct PlacedGlyph {
        int glyph = 0;
        std::u16string text; // the characters it stands for
        float shift = 0;
    };
    bool ShowGlyphs(const std::vector<PlacedGlyph>& glyphs);
    bool NewlineShowText(const CString& text);
    bool NewlineShowText(float wordSpacing, float charSpacing, const CString& text);
    void SetLeading(float leading);
    void SetCharacterSpacing(float spacing);
    void SetWordSpacing(float spacing);
    void SetHorizontalScaling(float scale);
    void SetTextRise(float rise);
    void SetTextRenderingMode(int mode);

    PdfFontUsage* GetCurrentFont() const { return m_font; }
    float GetFontSize() const { return m_fontSize; }
    float GetLeading() const { return m_leading; }
    float GetXTLM() const { return m_xTLM; }
    float GetYTLM() const { return m_yTLM; }

    // Pictures. A new name "img<n>" for the key, n counting the pictures of
    // the whole file (two canvases of one writer never hand out one name).
    CString AddImageName(const CString& key);
    // The name recorded for the key (here, or for a picture handed over as
    // samples anywhere in the file), or empty.
    CString GetImageName(const CString& key) const;
    // Places the PNG file through the matrix (a b c d e f). An empty name
    // takes a new one for the key. The picture and its soft mask are written
    // once per name; with the name of a picture written before, the path is
    // not read. False, and nothing drawn, when there is no picture.
    bool AddImage(const CString& name, const CString& key, const CString& path, float a, float b, float c,
                  float d, float e, float f);
    // The same with a fresh name when `name` is empty.
    bool AddImage(const CString& path, const CString& name, float a, float b, float c, float d, float e,
                  float f);
    // Places a picture handed over as its samples, through the matrix. The
    // key names its content: a picture with a key placed before anywhere in
    // the file is placed again without calling `samples`. False, and
    // nothing drawn, when `samples` gives no picture.
    bool AddImage(const CString& key, const std::function<std::unique_ptr<PdfPngReader>()>& samples, float a,
                  float b, float c, float d, float e, float f);

    // Shapes and frames.
    void Circle(float x, float y, float r);
    void RoundRectangle(float x, float y, float w, float h, float r);
    void DrawRectangle(const TextRectangle& rectangle);
    void DrawVariableBorders(const TextRectangle& rectangle);
    void DrawTextField(float llx, float lly, float urx, float ury);
    void DrawRadioField(float llx, float lly, float urx, float ury, bool on);

    // The bytes as a PDF literal string, parentheses included.
    static std::vector<uint8_t> EscapeString(const uint8_t* bytes, int n);
    // The same literal appended to `out`.
    static void AppendEscaped(const uint8_t* bytes, size_t n, std::vector<uint8_t>& out);

    int Size() const { return m_buffer.Size(); }
    PdfOutputBuffer& GetBuffer() { return m_buffer; }
    const PdfOutputBuffer& GetBuffer() const { return m_buffer; }
    PdfWriter* GetWriter() const { return m_writer; }
    bool InText() const { return m_inText; }
    // How often the canvas was emptied: a new value means a new page.
    int GetResetCount() const { return m_resetCount; }

private:
    PdfOutputBuffer& Number(float v);
    void Numbers(std::initializer_list<float> values);
    void Operator(std::string_view op);
    void AppendName(const CString& name);
    std::optional<std::vector<uint8_t>> TextLiteral(const CString& text);
    // Writes the picture (and its soft mask) under the name; null when the
    // reader holds no picture.
    const PdfIndirectReference* EmbedImage(std::unique_ptr<PdfPngReader> reader, const CString& name,
                                           PdfPageResourceTable& resources);
    void PlaceImage(const CString& name, float a, float b, float c, float d, float e, float f);
    void AppendBytes(const std::vector<uint8_t>& bytes);

    PdfWriter* m_writer;
    PdfOutputBuffer m_buffer;
    bool m_inText = false;
    int m_resetCount = 0;
    PdfFontUsage* m_font = nullptr;
    float m_fontSize = 0;
    float m_xTLM = 0, m_yTLM = 0;
    float m_leading = 0;
    std::map<CString, CString> m_imageNames;
    int m_imageCounter = 0; // without a writer
    // ShowText's bytes and literal, kept from text to text.
    std::vector<uint8_t> m_textBytes, m_literal;
};
