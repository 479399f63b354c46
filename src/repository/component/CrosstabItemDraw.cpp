#include "repository/component/CrosstabItemDraw.h"

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemWriterState.h"
#include "repository/item/ShapeItemOutput.h"

namespace {

// One cell as the crosstab places it: the box in device units and the
// report-unit origin the text is laid out from.
struct CrosstabCell {
    CReportItem& item;
    CDC* dc;
    int kind;
    ItemDeviceBox box;
    double scale;
    bool plainPresentationText;

    double OriginX() const { return box.left / scale; }
    double OriginY() const { return box.top / scale; }
};

// Lays the value out in the item's font; a writer keeps the wrapped lines.
void LayOutCrosstabText(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    FontSelection font;
    BeginFontSelection(font, cell.dc,
                       CreateReportFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize(), 0));
    item.DrawText(cell.dc, cell.OriginX(), cell.OriginY(), item.GetValue(), cell.scale);
    FontSelectionRestore(font);
}

// The background of the formats that drop it for a transparent cell.
void SetCrosstabOpaqueBack(ExportCDC* w, const CReportItem& item) {
    if (!item.GetTransparent())
        w->SetBackColor(item.GetBackColor());
}

// What the document formats take first: colour, font, alignment, the
// background and the borders. Some formats take the colour always, with the
// transparent flag; the others only for an opaque cell.
void LoadCrosstabCellFrame(ExportCDC* w, const CReportItem& item, bool backWithFlag) {
    LoadWriterFontAndAlign(w, item);
    if (backWithFlag) {
        w->SetBackColor(item.GetBackColor());
        w->SetTransparent(item.GetTransparent());
    } else {
        SetCrosstabOpaqueBack(w, item);
    }
    w->SetBorder(item.GetBorderLines());
}

void DrawCrosstabOnHwp(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<HwpCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    LayOutCrosstabText(cell);
    w->SetFontColor(item.GetForeColor());
    w->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    w->SetUnderline(item.GetUnderline() != 0);
    w->SetHAlign(item.GetHAlign());
    w->SetVAlign(item.GetVAlign());
    SetCrosstabOpaqueBack(w, item);
    w->SetBorder(item.GetBorderLines());
    w->SetLineSpace(item.GetLineSpace());
    w->SetTextWidth(item.GetTextWidth());
    w->AddText(b.left, b.top, b.width, b.height, w->GetTextLines(), CString(), ColumnEntryMargins(item));
}

void DrawCrosstabOnHml(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<HmlCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    w->ClearTextLines();
    LayOutCrosstabText(cell);
    LoadCrosstabCellFrame(w, item, false);
    w->SetWordWrap(item.GetWordWrap());
    w->SetTextWidth(item.GetTextWidth());
    w->SetUnderline(item.GetUnderline());
    w->SetStrikeOut(item.GetStrike());
    w->SetUnderlineColor(item.GetUnderlineColor());
    w->SetStrikeColor(item.GetStrikeColor());
    w->SetHighlightColor(item.GetBackTransparent() ? -1 : static_cast<int>(item.GetHighlightColor()));
    w->SetSuperscript(item.GetSuperscript());
    w->SetSubscript(item.GetSubscript());
    // The empty kind makes a text cell; a crosstab cell belongs to the body.
    w->AddCell(b.left, b.top, b.width, b.height, w->GetTextLines(), CString(), nullptr, item.GetLineSpace(),
               ColumnEntryMargins(item), item.GetTextOrientation(), item.GetWordWrap(), item.GetHAlign(),
               item.GetVAlign(), -1);
}

void DrawCrosstabOnPptx(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<PptxCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    w->SetFontColor(item.GetForeColor());
    w->SetUnderline(item.GetUnderline() != 0);
    w->SetUnderlineColor(item.GetUnderlineColor());
    w->SetStrikeOut(item.GetStrike() != 0);
    w->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    w->SetHAlign(item.GetHAlign());
    w->SetVAlign(item.GetVAlign());
    w->SetCellType(item.GetValueKind());
    w->SetCellFormat(item.GetFormat());
    w->SetTransparent(item.GetTransparent() != 0);
    w->SetBackColor(item.GetBackColor());
    w->SetBorder(item.GetBorderLines());
    w->SetLineSpace(item.GetLineSpace());
    // The writer keeps word wrap from cell to cell: every cell sets its own.
    w->SetWordWrap(item.GetWordWrap());
    w->SetTextDirection(item.GetTextOrientation());
    if (cell.plainPresentationText)
        w->AddText(b.left, b.top, b.width, b.height, item.GetValue(), CString(), EntryMargins{});
    else
        w->AddText(b.left, b.top, b.width, b.height, item.GetValue(), CString(), ColumnEntryMargins(item));
}

void DrawCrosstabOnDocx(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<DocxCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    LoadCrosstabCellFrame(w, item, false);
    w->SetLineSpace(item.GetLineSpace());
    w->SetWordWrap(item.GetWordWrap());
    w->SetUnderline(item.GetUnderline());
    w->SetUnderlineColor(item.GetUnderlineColor());
    w->SetStrikeOut(item.GetStrike());
    // Crosstab cells always go into the document body (-1).
    w->AddCell(b.left, b.top, b.width, b.height, item.GetValue(), CString(), item.GetLineSpace(),
               ColumnEntryMargins(item), item.GetTextOrientation(), -1);
}

// The text documents and the presentations of OpenDocument.
void DrawCrosstabOnOpenDocument(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<ExportCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    const bool text = cell.kind == kDeviceOdt;
    // Presentations take the colour together with the transparent flag.
    LoadCrosstabCellFrame(w, item, !text);
    if (text) {
        w->SetLineSpace(item.GetLineSpace());
        w->SetTextWidth(item.GetTextWidth());
        w->SetTextSpace(item.GetTextSpace());
    }
    w->SetUnderline(item.GetUnderline());
    w->SetStrikeOut(item.GetStrike());
    if (text)
        static_cast<OdtCDC*>(w)->AddText(b.left, b.top, b.width, b.height, item.GetValue(),
                                         ColumnEntryMargins(item));
    else
        static_cast<OdpCDC*>(w)->AddText(b.left, b.top, b.width, b.height, item.GetValue(),
                                         ColumnEntryMargins(item));
}

void DrawCrosstabOnOds(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<OdsCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    w->ClearTextLines();
    CString text = item.GetValue();
    const CString valueKind = item.GetValueKind();
    w->SetCellType(valueKind);
    // A number cell keeps the value as bound; it shows the value as the kind
    // decision left it, masked.
    if (IsNumberKind(valueKind)) {
        w->SetCellValue(text);
        text = FormatValue(item.GetValue(), item.GetFormat(), item.GetColumnType());
    }
    LoadCrosstabCellFrame(w, item, true);
    w->SetUnderline(item.GetUnderline());
    w->SetStrikeOut(item.GetStrike());
    w->SetCellFormat(item.GetFormat());
    w->AddText(b.left, b.top, b.width, b.height, text);
}

void DrawCrosstabOnRtf(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<RtfCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    LoadCrosstabCellFrame(w, item, false);
    w->SetLineSpace(item.GetLineSpace());
    w->SetTextWidth(item.GetTextWidth());
    w->SetWordWrap(item.GetWordWrap());
    w->SetUnderline(item.GetUnderline());
    w->SetStrikeOut(item.GetStrike());
    w->AddText(b.left, b.top, b.width, b.height, item.GetValue(), item.GetRichTextStyle(),
               ColumnEntryMargins(item));
}

void DrawCrosstabOnRecording(const CrosstabCell& cell, double x, double y) {
    CReportItem& item = cell.item;
    auto* w = static_cast<ZelCDC*>(cell.dc);
    LayOutCrosstabText(cell);
    // The kind decision may normalise the value and the mask first.
    const CString valueKind = item.GetValueKind();
    ZelItemRecord record;
    FillItemRecord(record, item, x, y);
    // The cell's own corner, in report units, wherever the template was
    // designed in its band.
    record.x = x;
    record.y = y;
    record.textLines = w->GetTextLines();
    record.valueKind = valueKind;
    record.checkBox = 0;
    record.checkState = 0;
    record.textFlagA = 0;
    record.textFlagB = 0;
    record.bandPlacement = -1;
    w->AddText(record);
}

void DrawCrosstabOnSpreadsheet(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    auto* w = static_cast<ExportCDC*>(cell.dc);
    const ItemDeviceBox& b = cell.box;
    w->SetFontColor(item.GetForeColor());
    w->SetUnderline(item.GetUnderline());
    if (cell.kind == kDeviceXlsx)
        w->SetStrikeOut(item.GetStrike());
    w->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    w->SetHAlign(item.GetHAlign());
    w->SetVAlign(item.GetVAlign());
    w->SetTextDirection(item.GetTextOrientation());
    w->SetCellType(item.GetValueKind());
    w->SetCellFormat(item.GetFormat());
    SetCrosstabOpaqueBack(w, item);
    w->SetBorder(item.GetBorderLines());
    // The value goes out unmasked: the workbook applies the cell's mask.
    if (cell.kind == kDeviceXls)
        static_cast<XLSCDC*>(w)->AddText(b.left, b.top, b.width, b.height, item.GetValue());
    else
        static_cast<XLSXCDC*>(w)->AddText(b.left, b.top, b.width, b.height, item.GetValue());
}

// PDF, the screen and a printer: background, borders, then the text over a
// transparent background, whatever background mode earlier drawing left.
void DrawCrosstabOnPage(const CrosstabCell& cell) {
    CReportItem& item = cell.item;
    const bool screen = cell.kind == kDeviceScreen;
    if (screen)
        CaptureItemLinkRect(item, cell.box);
    const ColumnBackground background(cell.dc, cell.kind, item, cell.box);
    DrawColumnFrame(item, cell.dc, cell.kind, cell.box, cell.scale, false);
    DeviceSetTextColor(cell.dc, cell.kind, item.GetForeColor());
    LayOutCrosstabText(cell);
}

// The fitted font size for the length of one draw.
class CrosstabAutoFont {
public:
    CrosstabAutoFont(CReportItem& item, CDC* dc, bool enabled)
        : m_item(item), m_designed(item.GetFontSize()), m_active(enabled && item.GetAutoFont() > 0) {
        if (m_active)
            m_item.SetFontSize(m_item.CalcAutoFontSize(dc, m_item.GetAutoFont()));
    }
    ~CrosstabAutoFont() {
        if (m_active)
            m_item.SetFontSize(m_designed);
    }
    CrosstabAutoFont(const CrosstabAutoFont&) = delete;
    CrosstabAutoFont& operator=(const CrosstabAutoFont&) = delete;

private:
    CReportItem& m_item;
    int m_designed;
    bool m_active;
};

} // namespace

void DrawCrosstabCell(CReportItem& item, CDC* dc, double x, double y, double scale,
                      const CrosstabDrawOptions& options) {
    if (!dc || !item.IsVisibleOn(dc))
        return;
    const CrosstabAutoFont autoFont(item, dc, options.autoFont);
    const int kind = GetDeviceKind(dc);
    const ItemDeviceBox box{x * scale, y * scale, item.GetWidth() * scale, item.GetHeight() * scale};
    const CrosstabCell cell{item, dc, kind, box, scale, options.plainPresentationText};
    switch (kind) {
    case kDeviceText: {
        auto* w = static_cast<TextCDC*>(dc);
        w->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
        w->AddTextItem(box.left, box.top, box.width, box.height, item.GetValue());
        return;
    }
    case kDeviceHwp:
        DrawCrosstabOnHwp(cell);
        return;
    case kDeviceHml:
        DrawCrosstabOnHml(cell);
        return;
    case kDevicePptx:
        DrawCrosstabOnPptx(cell);
        return;
    case kDeviceDocx:
        DrawCrosstabOnDocx(cell);
        return;
    case kDeviceOdp:
    case kDeviceOdt:
        DrawCrosstabOnOpenDocument(cell);
        return;
    case kDeviceOds:
        DrawCrosstabOnOds(cell);
        return;
    case kDeviceRtf:
        DrawCrosstabOnRtf(cell);
        return;
    case kDeviceZrf:
        DrawCrosstabOnRecording(cell, x, y);
        return;
    case kDeviceXls:
    case kDeviceXlsx:
        DrawCrosstabOnSpreadsheet(cell);
        return;
    default:
        DrawCrosstabOnPage(cell);
        return;
    }
}
