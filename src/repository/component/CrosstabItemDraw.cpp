#include "repository/component/CrosstabItemDraw.h"

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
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

// The cell's text entry: the whole state of the item with the cell's own
// corner (in report units, wherever the template was designed in its band),
// the value as bound and, for a number, as shown through its mask.
PageTextEntry MakeCrosstabEntry(const CrosstabCell& cell, double x, double y) {
    CReportItem& item = cell.item;
    PageTextEntry entry;
    FillItemRecord(entry.item, item, x, y);
    entry.item.x = x;
    entry.item.y = y;
    entry.item.bandPlacement = -1;
    entry.item.checkBox = 0;
    entry.item.checkState = 0;
    entry.item.textFlagA = 0;
    entry.item.textFlagB = 0;
    entry.box = EntryBox{cell.box.left, cell.box.top, cell.box.width, cell.box.height};
    entry.margins = ColumnEntryMargins(item);
    entry.text = item.GetValue();
    entry.tableCell = true;
    entry.insetFree = cell.plainPresentationText;
    return entry;
}

// A writer's cell: laid out through the writer's measuring where it asks.
void DrawCrosstabOnWriter(const CrosstabCell& cell, double x, double y) {
    CReportItem& item = cell.item;
    ExportCDC* writer = DeviceWriter(cell.dc);
    PageTextEntry entry = MakeCrosstabEntry(cell, x, y);
    const TextEntryLayout layout = writer->GetTextEntryLayout(entry);
    if (layout != TextEntryLayout::None) {
        LayOutCrosstabText(cell);
        entry.lines = writer->GetTextLines();
    }
    // The kind decision's digits and mask go with the entry, and the number
    // as shown through them; the item keeps its value as bound.
    entry.item.valueKind = item.PeekValueKind();
    if (IsNumberKind(entry.item.valueKind)) {
        const bool normalised = item.PeekNormalisedValue(entry.cellValue, entry.cellFormat);
        entry.shownText = FormatValue(normalised ? entry.cellValue : entry.text,
                                      normalised ? entry.cellFormat : item.GetFormat(), item.GetColumnType());
    }
    writer->AddTextEntry(entry);
    // The kind decision settles the value and mask once the entry is out.
    item.GetValueKind();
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
    if (IsDrawnDevice(dc))
        DrawCrosstabOnPage(cell);
    else
        DrawCrosstabOnWriter(cell, x, y);
}
