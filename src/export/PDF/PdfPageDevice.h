#pragma once
// The PDF page device of the export over the document library (the
// control's usePDF2 option, on by default): every drawing operation of a
// report page becomes content operators on the page canvas of the writer.
// Curved and closed shapes are built from ZelShape outlines in device space
// and flipped onto the page; fonts come from the font registry and are
// embedded as subsets; bold and italic are simulated (a stroked outline and
// a shear) only where the family has no bold or italic face of its own.
//
// One device per page: the exporter makes it on the canvas of the current
// page, sets the margin origin with SetViewportOrg, lets the report paint
// and deletes it before the page is turned.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/WriterDeviceContexts.h"
#include "platform/CString.h"

class BaseFont;
class PdfFontRegistry;
class PdfPageCanvas;
class ShapeOutline;
class TrueTypeFont;
namespace platform {
class FontFace;
}

// The dash array (page units) of a line type drawn with the pen width;
// empty for a solid line.
std::vector<float> LineDashPattern(int lineType, double penWidth);

class PdfPageDevice final : public PDFCDC2 {
public:
    // Writes a 0.5 point line width and opens a saved state on the canvas.
    PdfPageDevice(CDC* reference, PdfPageCanvas* canvas, float pageWidth, float pageHeight,
                  PdfFontRegistry* registry);
    // Closes the saved state of the constructor while the canvas still
    // holds this page's content.
    ~PdfPageDevice() override;

    // Keeps face, size, weight, italic and escapement for the text
    // operations; the font also goes to the reference, whose result is
    // returned. A null font changes nothing.
    CFont* SelectObject(CFont* font) override;
    using PDFCDC2::SelectObject;
    // Also the fill colour; returns the previous text colour.
    COLORREF SetTextColor(COLORREF color) override;

    CBrush* SelectBrush(CBrush* brush) override;
    CPen* SelectPen(CPen* pen) override;
    CPoint MoveTo(int x, int y) override;
    // A line from the point of the last MoveTo; that point stays.
    BOOL LineTo(int x, int y) override;
    BOOL Polygon(const CPoint* points, int count) override;
    // The brush's colour stays the fill colour. A hollow brush fills nothing.
    void FillRect(const CRect& rect, CBrush* brush) override;
    void FillEllipse(int left, int top, int right, int bottom) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    int SetBkMode(int mode) override;
    // FALSE, and no text written, when no font can be found for the face or
    // the canvas has no page to name it on. The text object stays open, so
    // that the next text in the same font, style and colour (the report
    // sets text a character at a time) only moves and shows its glyphs;
    // any other drawing ends it first.
    BOOL TextOut(int x, int y, const char16_t* text, int count) override;
    // Ends the text object TextOut left open ("ET", and its "Q" when it
    // has one); nothing when none is open.
    void EndTextRun();
    using CDC::TextOut;
    // Turned clockwise on the page by the angle in degrees.
    void TextOutRotated(int x, int y, const CString& text, int angle) override;
    // The picture's top-left corner lands on (x, y); the transparency flag
    // is not used (PNG alpha becomes a soft mask).
    void DrawImage(int x, int y, int width, int height, int flags, const std::string& ansiPath,
                   const CString& embeddedName, const CString& key) override;
    void DrawImage(int x, int y, int width, int height, const CString& path);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight, int penWidth,
                   int penStyle) override;
    using CDC::RoundRect;
    void FillRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    CString FindImage(const CString& key) const override;
    CString AddImageName(const CString& key) override;
    // The picture's samples go to the canvas as they are, without a file.
    bool DrawPicture(int x, int y, int width, int height, int flags, const CxImage& picture,
                     const CString& key) override;
    void FillPie(int x, int y, int width, int height, int start, int extent) override;
    void Arc(int x, int y, int width, int height, int start, int extent) override;

    // Stroke and fill colour at once.
    void SetColor(COLORREF color) override;
    // The line type (0 solid, 1 dotted, 2 dashed, 3 dash-dot) becomes a dash
    // pattern scaled by the pen width, as the screen cuts the line.
    void DrawStyledLine(double x1, double y1, double x2, double y2, int penWidth, int penStyle) override;
    void DrawStyledRect(double x, double y, double width, double height, int penWidth, int penStyle) override;

    float ToPdfX(float x) const;
    float ToPdfY(float y) const;
    PdfPageCanvas* GetCanvas() const { return m_canvas; }

private:
    enum class Paint { Fill, Stroke, Clip };
    void FollowOutline(ShapeOutline& outline, Paint paint);
    void PlaceImage(int x, int y, int width, int height, const CString& path, const CString& name,
                    const CString& key);
    void SetPenWidth(double width);
    // Writes the dash pattern of the line type when it differs from the one
    // in force; a solid line writes "[] 0 d" once after a patterned one.
    void SetLineDash(int lineType, double penWidth);
    void SetLineWidthDirect(float width);
    std::shared_ptr<BaseFont> GetFont();
    // Shows the text in the current font, and each character that font
    // lacks in the face fallback gives for it (embedded as its own subset,
    // with its own ToUnicode map); the current font is set on the canvas.
    bool ShowTextRuns(const CString& text);
    // Right-to-left text as the screen shows it: shaped in the face the
    // screen shapes it in (the font's own, or fallback's for the first
    // character it lacks), in bidi order, each glyph mapped back to its
    // characters. False, and nothing written, when it cannot be shaped.
    bool ShowShapedText(const char16_t* text, int count);
    std::shared_ptr<BaseFont> FallbackFont(const platform::FontFace& face);
    // The horizontal scaling (percent) that fits the text into the width the
    // reference measures for it; 100 when it fits already.
    float MeasuredScaling(const char16_t* text, int count) const;
    // Bold asked for in a font that is not bold itself: the glyphs are
    // stroked as well as filled.
    bool SimulatesBold() const;
    // The shear and fake bold of the style; true when fake bold was used.
    bool WriteStyle(float a, float b, float c, float d, float x, float y);
    // Colours are written only when they differ from the one in force
    // outside the text objects; a write ends an open text object first.
    void WriteStrokeColor(COLORREF color);
    void WriteFillColor(COLORREF color);
    // Writes the fill colour last asked for when it is not the one in force.
    void ApplyFillColor();
    // Starts a text object for TextOut: "BT", the font, the style; for
    // simulated bold first "q", the text colour as stroke colour and the
    // line width. False (and the object ended again) when the font cannot
    // be named on the page.
    bool BeginTextRun(float px, float py);
    // Whether the open text object was begun with the font, size, style and
    // colour in force now.
    bool ContinuesTextRun() const;
    // The value a reader takes from the number as it is written.
    static float Written(float v);

    PdfPageCanvas* m_canvas;
    float m_pageWidth;
    float m_pageHeight;
    PdfFontRegistry* m_registry;
    std::map<CString, std::shared_ptr<BaseFont>> m_fontCache;
    // Fallback fonts by file and member index; null for one that failed.
    std::map<std::pair<std::string, int>, std::shared_ptr<BaseFont>> m_fallbackFonts;
    std::shared_ptr<BaseFont> m_currentFont;
    // m_currentFont as a TrueType font (null when it is none), for the font
    // it was taken of.
    std::shared_ptr<BaseFont> m_primaryOf;
    const TrueTypeFont* m_primary = nullptr;
    // The face selected last and the one before it, each with its font
    // record's name field as selected.
    struct FaceSlot {
        std::array<char16_t, LF_FACESIZE> field{};
        CString name;
    };
    std::array<FaceSlot, 2> m_faces;
    int m_face = 0; // the slot of the face selected last
    const CString& FaceName() const { return m_faces[static_cast<size_t>(m_face)].name; }
    float m_fontSize = 0;
    int m_style = 0;
    int m_escapement = 0;
    double m_penWidth = 1;
    // The width of the pen last selected, which outlines without a width
    // of their own are stroked with.
    int m_selectedPenWidth = 1;
    // The current font is the family's italic face: no shear.
    bool m_italicFace = false;
    std::vector<float> m_dashPattern; // in force on the page; empty: solid
    int m_lastX = 0, m_lastY = 0;
    bool m_pathOpen = false; // a MoveTo began a path that no paint ended yet
    COLORREF m_strokeColor = 0;
    COLORREF m_fillColor = 0;
    int m_pageMark = 0; // the canvas's reset count when the "q" was written
    // The colours in force outside the text objects; none until written.
    std::optional<COLORREF> m_strokeInForce, m_fillInForce;
    std::optional<COLORREF> m_fillWanted; // the brush's or text colour set last
    // The text object TextOut left open, and what it was begun with.
    struct TextRun {
        bool open = false;
        std::shared_ptr<BaseFont> font;  // the face's font it was begun in
        std::shared_ptr<BaseFont> shown; // the font last set on the canvas
        float size = 0;
        int style = 0;
        int escapement = 0;
        COLORREF color = 0;
        bool fakeBold = false;
        float scaling = 100;        // the horizontal scaling in force
        float lineX = 0, lineY = 0; // the line start as a reader has it
        double penWidth = 1;        // the pen width cache before the "q"
        bool saved = false;         // begun with a "q" (simulated bold)
    } m_run;
};
