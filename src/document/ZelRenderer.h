#pragma once
// The page renderer's working state for one page: the device and its kind,
// the scale, the caches of brushes and pens by colour id, and the lookups of
// resources with their safe substitutes. Internal to the page document.

#include <map>
#include <memory>

#include "document/ZelDoc.h"
#include "document/ZelRender.h"
#include "output/BorderLines.h"
#include "output/PageEntries.h"

class ZelItem;
class ZelTextItem;
class ZelHtmlItem;
class ZelShapeItem;
class ZelLineItem;
class ZelRectangleItem;
class ZelCircleItem;
class ZelImageItem;
class ZelBarcodeItem;
class ZelChartComponent;

// A font resource's values, or the substitute for a missing one.
struct ZelFontValues {
    CString face = CString("Arial");
    int style = 0;
    int size = 10;
};

// A line style's values; `found` is false for a missing style (no line).
struct ZelLineValues {
    bool found = false;
    int type = -1;
    int thickness = 0;
    CString colorId;
    COLORREF color = 0;
};

// What every entry of a recorded item carries of it: its id, its box in
// report units, its transparent flag and its band.
void FillItemRecord(ZelItemRecord& record, const ZelItem& item);

class ZelPageRenderer {
public:
    ZelPageRenderer(ZelDoc& doc, CDC* dc, double scale, const ZelRenderOptions& options);

    void RenderItems(const ZelPage& page);

    // Preview items on the screen and on the writers that follow the
    // preview flag; print items on printers and the other writers.
    bool IsItemVisible(const ZelItem& item) const;
    // A drawing device: not a format device context, or the PDF device.
    bool IsDrawingDevice() const;
    // The item's scaled top edge, moved into its band area for the writers
    // that place items by band.
    double BandShiftedY(const ZelItem& item, double y) const;

    // Colour value of the id; `fallback` for an empty or missing id.
    COLORREF ColorOf(const CString& id, COLORREF fallback) const;
    ZelFontValues FontOf(const CString& id) const;
    ZelLineValues LineOf(const CString& id) const;
    // The border's side lines, or null for no border (an empty or missing id).
    const IBorderLines* BorderOf(const CString& id);
    // Cached solid brush of the colour id; null for an empty or missing id.
    CBrush* GetBrush(const CString& colorId);
    // Cached solid pen of width 1; black for an empty or missing id.
    CPen* GetPen(const CString& colorId);

    // Item borders as drawn lines on drawing devices; the writers take an
    // item's borders with its entry.
    void DrawBorder(double x, double y, double w, double h, const CString& borderId);
    void FillRect(double x, double y, double w, double h, CBrush* brush);

    void RenderTextItem(const ZelTextItem& item);
    void RenderHtmlItem(const ZelHtmlItem& item);
    void RenderLineItem(const ZelLineItem& item);
    void RenderRectangleItem(const ZelRectangleItem& item);
    void RenderCircleItem(const ZelCircleItem& item);
    void RenderImageItem(const ZelImageItem& item);
    void RenderBarcodeItem(const ZelBarcodeItem& item);
    void RenderItem(const ZelItem& item);
    void RenderChartComponent(const ZelChartComponent& component);

    // Draws a text in the box on a drawing device (text supporter layout
    // with the root's font revision on, one line per line feed otherwise).
    struct TextBox {
        double left = 0, top = 0, width = 0, height = 0;
        CString text;
        int hAlign = 0, vAlign = 0;
        ZelFontValues font;
        COLORREF color = 0;
        int underline = 0, strike = 0;
        COLORREF underlineColor = 0, strikeColor = 0;
        int lineSpace = 0, textSpace = 0, textWidth = 100, wordWrap = 0;
        int direction = 0, noHighlight = 1;
        COLORREF highlight = 0;
        int superscript = 0, subscript = 0, lineHeight = 0, indent = 0;
        const IRichTextStyle* runs = nullptr;
        bool marks = false;
    };
    void RenderTextBox(const TextBox& box);
    // The text entry of a recorded text or markup item: its box on the
    // device, its colours, font, borders and flags; the caller adds what its
    // kind records.
    PageTextEntry TextEntryOf(const ZelItem& item, const CString& fontId, const CString& borderId,
                              const EntryBox& box);

    ZelDoc& doc;
    CDC* dc;
    int kind;
    double scale;
    const ZelRenderOptions& options;

private:
    void RenderTextBoxLines(const TextBox& box);
    // The face a PDF device draws the box's text in.
    CString PdfFaceOf(const TextBox& box) const;

    std::map<CString, std::unique_ptr<CBrush>> m_brushes;
    std::map<CString, std::unique_ptr<CPen>> m_pens;
    std::map<CString, std::unique_ptr<BorderLineMap>> m_borders;
};
