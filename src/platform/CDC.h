#pragma once
// The device context: the one interface through which the engine draws and
// measures. It keeps GDI's state (selected font, pen, brush and bitmap, text
// colour, background mode and colour, text alignment, current position,
// viewport origin) and performs GDI's operations on whatever is behind it:
//
// - a plain CDC draws nothing and measures: the measuring device context
//   that layout and every export writer use as their reference;
// - a memory device context (CreateCompatibleDC) draws into the bitmap
//   selected into it;
// - RasterDC (below) owns a bitmap and draws into it;
// - the window and printer code attach a painter of their own.
//
// Text is measured the same on every backend (FontEngine's GDI metrics), so
// a page lays out identically on screen, printer and export. Lines, shapes
// and pictures are drawn without anti-aliasing, as GDI draws them, unless
// the caller switches it on (the operations that use GDI+); text is drawn
// smoothed, as GDI's default quality shows it.
//
// Export writers derive their own device contexts from this class and
// override the virtual operations; GetOutputDeviceKind tells them apart.
//
// A device context is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"

namespace platform {
struct PaintTarget;
class FontInstance;
} // namespace platform
class GraphicsPath;
struct PathPen;
struct PathBrush;

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The output-device kind of this device context; writer device contexts
    // override it (0: screen, printer, memory and measuring devices).
    virtual int GetOutputDeviceKind() const { return 0; }

    // Makes this a memory device context that draws into the bitmap
    // selected into it. The reference may be null (the screen).
    BOOL CreateCompatibleDC(CDC* reference);
    BOOL DeleteDC();
    // Non-null while the device context can be used.
    const void* GetSafeHdc() const;
    // True when drawing reaches pixels (a bitmap or an attached painter).
    bool HasOutput() const;

    // --- objects --------------------------------------------------------
    // Each returns the object selected before (null for none). Selecting an
    // object that has not been created changes nothing and returns null.
    virtual CFont* SelectObject(CFont* font);
    virtual CPen* SelectObject(CPen* pen);
    virtual CBrush* SelectObject(CBrush* brush);
    virtual CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    virtual CGdiObject* SelectStockObject(int index);
    virtual CFont* GetCurrentFont() const;
    virtual CPen* GetCurrentPen() const;
    virtual CBrush* GetCurrentBrush() const;

    virtual COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    virtual COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    virtual int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_textAlign; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_polyFillMode; }

    // --- text -----------------------------------------------------------
    // Writes the text with the selected font at (x, y) as the text alignment
    // places it, turned by the font's escapement.
    virtual BOOL TextOut(int x, int y, const char16_t* text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    // The sum of the advances (no kerning) and the font's height.
    virtual CSize GetTextExtent(const char16_t* text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    virtual BOOL GetTextMetrics(TEXTMETRICW* metrics) const;
    // The advance of each UTF-16 unit of the text: a surrogate pair's goes to
    // its high unit, its low unit gets 0.
    BOOL GetTextAdvances(const char16_t* text, int count, int* advances) const;
    // The code units the selected font covers; returns the number of runs,
    // 0 when no font coverage can be read.
    DWORD GetFontUnicodeRanges(std::vector<WCRANGE>* ranges) const;
    // The family of the font file the selected font resolved to (UTF-8).
    std::string GetResolvedFontFamily() const;

    // --- lines and shapes -------------------------------------------------
    virtual CPoint MoveTo(int x, int y);
    CPoint GetCurrentPosition() const { return m_position; }
    virtual BOOL LineTo(int x, int y);
    virtual BOOL Polyline(const CPoint* points, int count);
    virtual BOOL Polygon(const CPoint* points, int count);
    virtual BOOL Rectangle(int left, int top, int right, int bottom);
    virtual BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    virtual BOOL Ellipse(int left, int top, int right, int bottom);
    // Fills left .. right - 1, top .. bottom - 1; a null or hollow brush fills nothing.
    virtual void FillRect(const CRect& rect, CBrush* brush);
    void FillSolidRect(const CRect& rect, COLORREF color);
    // GDI's pie: the ellipse in the box from the ray through (x1, y1)
    // anticlockwise to the ray through (x2, y2), filled with the current
    // brush and outlined with the current pen; equal rays give the whole
    // ellipse.
    virtual BOOL Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

    // --- GDI+'s half: paths, pens and brushes of GraphicsPath.h -----------
    // Smoothed when `antialias`, else each pixel whose centre lies inside.
    // Devices without pixels (the measuring device, the export writers'
    // devices) draw nothing and answer TRUE, as their other shapes do.
    virtual BOOL FillPath(const GraphicsPath& path, const PathBrush& brush, bool antialias);
    virtual BOOL StrokePath(const GraphicsPath& path, const PathPen& pen, bool antialias);

    // --- pixels -------------------------------------------------------------
    // Copies from another device context's bitmap.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    DWORD rop);
    // Draws width x height pixels (0xAARRGGBB, not premultiplied, `stride`
    // pixels per row) stretched into dest, cut to clip when given. Smooth
    // filtering when `smooth`, else nearest pixels.
    virtual BOOL DrawPixels(const CRect& dest, int width, int height, const uint32_t* argb, int stride,
                            const CRect* clip, bool smooth);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF color);

    // --- coordinates and device -------------------------------------------
    CPoint SetViewportOrg(int x, int y);
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    BOOL IsPrinting() const { return m_printing ? TRUE : FALSE; }
    // The printer backend sets it; tests use it to take the printer path.
    void SetPrinting(bool printing) { m_printing = printing; }

    // Anti-aliasing of lines, shapes and pictures (off, as GDI draws) and of
    // text (on).
    void SetShapeAntialiasing(bool on) { m_shapeAntialiasing = on; }
    bool GetShapeAntialiasing() const { return m_shapeAntialiasing; }
    void SetTextAntialiasing(bool on) { m_textAntialiasing = on; }
    bool GetTextAntialiasing() const { return m_textAntialiasing; }

    // The selected font's instance (never null: the stock GUI font stands in).
    std::shared_ptr<const platform::FontInstance> CurrentFontInstance() const;

protected:
    friend struct platform::PaintTarget;
    std::shared_ptr<platform::PaintTarget> m_target; // null: nothing to draw on

private:
    bool m_deleted = false;
    bool m_memoryDC = false;

    CFont* m_font = nullptr;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CBitmap* m_bitmap = nullptr;
    std::shared_ptr<const platform::FontInstance> m_fontHandle;
    std::shared_ptr<const CPen::Handle> m_penHandle;
    std::shared_ptr<const CBrush::Handle> m_brushHandle;

    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    UINT m_textAlign = TA_TOP | TA_LEFT;
    int m_stretchMode = BLACKONWHITE;
    int m_polyFillMode = ALTERNATE;
    CPoint m_position;
    CPoint m_viewportOrg;
    bool m_printing = false;
    bool m_shapeAntialiasing = false;
    bool m_textAntialiasing = true;
};

// A device context that owns a bitmap of a fixed size and draws into it: the
// raster backend (pictures of pages, composed images, the tests' pictures).
class RasterDC : public CDC {
public:
    // A bitmap filled with the background colour. A size out of the bitmap
    // bounds gives a device context without output.
    RasterDC(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~RasterDC() override;

    CBitmap& Bitmap() { return m_bitmap; }
    const CBitmap& Bitmap() const { return m_bitmap; }
    CSize GetSize() const { return m_bitmap.GetSize(); }
    // Writes the picture as a PNG file; false when it cannot be written.
    bool SavePng(const CString& path) const;

private:
    CBitmap m_bitmap;
};

namespace platform {

// Creates the Qt application object when the process has none yet, so that
// Qt's fonts, image plugins and painting work in a host without a window
// (a command-line export, the tests). Without a display it uses Qt's
// offscreen platform. Call it from the main thread before other threads use
// Qt; it does nothing when an application object exists.
void EnsureGuiApplication();

// Adds a font file to Qt's font database, so that widgets asking Qt for its
// family find it too; only when the process has a GUI application (none is
// made here). False when there is none or Qt cannot read the file.
bool AddApplicationFontFile(const std::string& file);

} // namespace platform
