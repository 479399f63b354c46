#pragma once
// The device contexts of the export writers, as far as the drawing layer
// uses them. Each writer subsystem derives its concrete device context from
// the class of its format here and implements the operations; the drawing
// layer only calls them.
//
// Every writer device context is made with a reference device context (the
// screen's, normally a measuring CDC) and measures on it: the font it
// selects goes to the reference as well, and its current font, text extents
// and text metrics are the reference's.

#include <cstdint>
#include <vector>

#include "output/BorderLines.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"

class ZelTextSupporter;

// Output-device kinds of the drawing facade.
enum OutputDeviceKind : int {
    kDeviceScreen = 0, // screen preview and printer
    kDeviceZrf = 1,    // recording device context of page documents
    kDeviceText = 2,
    kDeviceHwp = 3,
    kDeviceRtf = 4,
    kDeviceXls = 5,
    kDevicePdf = 6,
    kDevicePptx = 7,
    kDeviceHml = 8,
    kDeviceDocx = 9,
    kDeviceXlsx = 10,
    kDeviceOdt = 11,
    kDeviceOds = 12,
    kDeviceOdp = 13,
};

// Measuring through the reference device context, shared by every writer.
class ExportCDC : public CDC {
public:
    explicit ExportCDC(CDC* reference) : m_reference(reference) {}
    CDC* GetReferenceDC() const { return m_reference; }

    CFont* SelectObject(CFont* font) override;
    using CDC::SelectObject;
    CFont* GetCurrentFont() const override;
    CSize GetTextExtent(const char16_t* text, int count) const override;
    using CDC::GetTextExtent;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const override;

private:
    CDC* m_reference;
};

// Text settings of the next entry that most writers share; an empty face
// with style and size -1 means the default font.
class ExportTextSettings {
public:
    virtual ~ExportTextSettings() = default;
    virtual void SetFontColor(COLORREF color) = 0;
    virtual void SetFont(const CString& face, int style, int size) = 0;
    virtual void SetHAlign(int align) = 0;
    virtual void SetVAlign(int align) = 0;
};

class TextCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceText; }
};

class HwpCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceHwp; }
    virtual void SetLineSpace(int space) = 0;
    // A JPEG picture element; the document takes the bytes.
    virtual void AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) = 0;
};

class HmlCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceHml; }
    virtual void SetLineSpace(int space) = 0;
    // The id of the embedded picture data; negative when none was added.
    virtual int AddImageData(int x, int y, int width, int height, bool cell, const CString& base64, int flags,
                             int pictureNumber) = 0;
    virtual void ClearTextLines() = 0;
    virtual void SetBorder(const IBorderLines* border) = 0;
    virtual void AddImageObject(int x, int y, int width, int height, int dataId, const CString& text,
                                int pictureNumber) = 0;
};

class PptxCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDevicePptx; }
    virtual void SetLineSpace(int space) = 0;
    // Null clears the border.
    virtual void SetBorder(const IBorderLines* border) = 0;
    virtual CString GetItemText() const = 0;
    // One shape; the caller keeps the picture.
    virtual void AddCell(int x, int y, int width, int height, const CString& text, const CString& kind,
                         const CRect& margins, const CxImage* picture, const CString& itemText) = 0;
};

class DocxCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceDocx; }
    virtual void SetLineSpace(int space) = 0;
    // The caller keeps the picture; the number lets pictures share a media part.
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags,
                          int pictureNumber) = 0;
};

class RtfCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceRtf; }
    virtual void SetBorder(const IBorderLines* border) = 0;
    // A text frame; an empty text carries only the frame and its border.
    virtual void AddText(int x, int y, int width, int height, const CString& text) = 0;
    virtual void AddImage(int x, int y, int width, int height, const CString& extension,
                          std::vector<uint8_t> bytes) = 0;
};

// The recording device context of page documents (ZRF, HTML).
class ZelCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceZrf; }
    // One straight border line of the colour, in device units.
    virtual void AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) = 0;
};

class XLSCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceXls; }
    virtual void SetCellType(const CString& kind) = 0;
    virtual void SetCellFormat(const CString& format) = 0;
    virtual void SetBorder(const IBorderLines* border) = 0;
    // Nothing when width or height is 0; the sheet takes the bytes.
    virtual void AddPicture(int x, int y, int width, int height, std::vector<uint8_t> bytes) = 0;
};

class XLSXCDC : public ExportCDC, public ExportTextSettings {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceXlsx; }
    virtual void SetCellType(const CString& kind) = 0;
    virtual void SetCellFormat(const CString& format) = 0;
    virtual void SetBorder(const IBorderLines* border) = 0;
    // The caller keeps the picture.
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture) = 0;
};

class OdtCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceOdt; }
    virtual void SetFont(const CString& face, int style, int size) = 0;
    virtual void SetHAlign(int align) = 0;
    virtual void SetVAlign(int align) = 0;
    virtual void SetLineSpace(int space) = 0;
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture) = 0;
};

class OdsCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceOds; }
    virtual void SetFont(const CString& face, int style, int size) = 0;
    virtual void SetHAlign(int align) = 0;
    virtual void SetVAlign(int align) = 0;
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture) = 0;
};

class OdpCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceOdp; }
    virtual void SetFont(const CString& face, int style, int size) = 0;
    virtual void SetHAlign(int align) = 0;
    virtual void SetVAlign(int align) = 0;
    virtual void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags) = 0;
};

// Both PDF paths. The drawing operations the facade uses are the device's
// own; measuring is the reference's, like every writer's.
//
// A device coordinate is one PDF point; the device point (x, y) is the page
// point (origin.x + x, page height - origin.y - y), the origin being the
// viewport origin (the page margins). Colours reach the page as byte / 255.
// The operations below that are not pure draw nothing here; each PDF path
// overrides the ones it supports.
class PDFCDC : public ExportCDC {
public:
    // Background transparent, text black, closed shapes filled.
    explicit PDFCDC(CDC* reference);
    int GetOutputDeviceKind() const override { return kDevicePdf; }

    // Only the brush mode is kept: NULL_BRUSH makes closed shapes
    // outline-only, any other index filled. Nothing is selected; null.
    CGdiObject* SelectStockObject(int index) override;
    int GetBrushMode() const { return m_brushMode; }
    // Stores the colour and returns it; the PDF paths also make it the fill
    // colour and return the previous one.
    COLORREF SetTextColor(COLORREF color) override;
    // The reference's current objects.
    CPen* GetCurrentPen() const override;
    CBrush* GetCurrentBrush() const override;

    // Each makes the object's colour the fill (stroke) colour, selects it
    // into the reference as well and returns the object selected before.
    virtual CBrush* SelectBrush(CBrush* brush) = 0;
    virtual CPen* SelectPen(CPen* pen) = 0;
    CPoint MoveTo(int x, int y) override = 0;
    BOOL LineTo(int x, int y) override = 0;
    // Fills and strokes, or only strokes after the hollow stock brush.
    BOOL Polygon(const CPoint* points, int count) override = 0;
    void FillRect(const CRect& rect, CBrush* brush) override = 0;
    virtual void FillEllipse(int left, int top, int right, int bottom) = 0;
    BOOL Ellipse(int left, int top, int right, int bottom) override = 0;
    int SetBkMode(int mode) override = 0;
    // An empty text does nothing.
    virtual void TextOutRotated(int x, int y, const CString& text, int angle) = 0;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override = 0;
    using CDC::TextOut;
    // Places a picture: with a file path the PNG file is embedded and
    // registered under the key; with an empty path the picture embedded
    // under the name is placed again.
    virtual void DrawImage(int x, int y, int width, int height, int flags, const std::string& ansiPath,
                           const CString& embeddedName, const CString& key) = 0;
    using CDC::RoundRect;
    virtual void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                           int penWidth, int penStyle) = 0;
    virtual void FillRoundRect(int left, int top, int right, int bottom, int cornerWidth,
                               int cornerHeight) = 0;
    // The name of the picture embedded earlier under the key, or empty.
    virtual CString FindImage(const CString& key) const = 0;
    // Records the key for a picture about to be embedded; the name it will
    // have, or empty.
    virtual CString AddImageName(const CString& key);

    // The pie (FillPie) or the open arc (Arc) of the ellipse inscribed in the
    // box, from `start` degrees over `extent` degrees.
    virtual void FillPie(int x, int y, int width, int height, int start, int extent);
    virtual void Arc(int x, int y, int width, int height, int start, int extent);
    // width x height pixels of three bytes (R, G, B), rows top to bottom; a
    // buffer shorter than that draws nothing.
    virtual void DrawRGBImage(int x, int y, int width, int height, const std::vector<BYTE>& pixels);
    // width x height pixels read through the source device context, which
    // has the bitmap selected.
    virtual void DrawBitmap(CDC* source, CBitmap* bitmap, int x, int y, int width, int height);

protected:
    void SetBrushMode(int mode) { m_brushMode = mode; }

private:
    int m_brushMode = BLACK_BRUSH;
};

class PDFCDC1 : public PDFCDC {
public:
    using PDFCDC::PDFCDC;
};

class PDFCDC2 : public PDFCDC {
public:
    using PDFCDC::PDFCDC;
    virtual void SetColor(COLORREF color) = 0;
    virtual void DrawStyledLine(double x1, double y1, double x2, double y2, int width, int lineType) = 0;
    virtual void DrawStyledRect(double x, double y, double width, double height, int penWidth,
                                int lineType) = 0;
};
