/*
 * Draws a text item on the device it is given, by one of two routes. Draw first offers the item's
 * value to DrawTextToWriter, which builds a page entry for a writer and has LayOutText produce the
 * wrapped lines when the writer asks for them. When that returns false, Draw paints background,
 * borders and text itself. Fonts selected here are local objects, so both routes put the previous
 * font back before returning.
 */
#include "repository/item/CTextItem.h"

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "output/WriterDeviceContexts.h"
#include "repository/item/ItemDeviceObjects.h"
#include "repository/item/ItemWriterState.h"

namespace {

EntryMargins ItemMargins(const CReportItem& item) {
    return EntryMargins{static_cast<double>(item.GetLeftMargin()), static_cast<double>(item.GetRightMargin()),
                        static_cast<double>(item.GetTopMargin()),
                        static_cast<double>(item.GetBottomMargin())};
}

} // namespace

void CTextItem::LayOutText(CDC* dc, double x, double y, const CString& text, double scale) {
    const int kind = GetDeviceKind(dc);
    // The plain text engine measures with a font it selects itself: the
    // device's own font is made only for the layouts that read it.
    if (!TextLayoutReadsDeviceFont() && kind != kDevicePdf) {
        DrawText(dc, x, y, text, scale);
        return;
    }
    std::unique_ptr<CFont> font = CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0);
    // The font is deleted when this function returns, so it must be deselected first, which
    // RestoreItemFont does even when previous is null.
    CFont* previous = DeviceSelectFont(dc, kind, font.get());
    DrawText(dc, x, y, text, scale);
    RestoreItemFont(dc, kind, previous);
}

bool CTextItem::DrawTextToWriter(CDC* dc, int kind, double x, double y, double scale,
                                 const TextEntry& entry) {
    (void)kind;
    // Returning before anything is filled in or drawn lets Draw carry on with its own painting.
    if (IsDrawnDevice(dc))
        return false;
    ExportCDC* writer = DeviceWriter(dc);
    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    PageTextEntry text;
    FillItemRecord(text.item, *this, x, y);
    text.item.valueKind = PeekValueKind();
    text.item.checkBox = entry.checkBox ? 1 : 0;
    text.item.checkState = entry.checkBox ? entry.checkState : 0;
    text.box = EntryBox{b.left, b.top, b.width, b.height};
    text.margins = ItemMargins(*this);
    text.text = entry.text;
    text.authored = true;
    // DrawText takes the report-unit origin of the item's box.
    const double ox = b.left / scale;
    // The box is in device units, so the scale is divided out again: a top of 150 at scale 1.5
    // gives 100.
    const double oy = b.top / scale;
    switch (writer->GetTextEntryLayout(text)) {
    // Nothing is laid out here, but the entry is still added below, without lines.
    case TextEntryLayout::None:
        break;
    case TextEntryLayout::Text:
    case TextEntryLayout::Markup:
        LayOutText(dc, ox, oy, entry.text, scale);
        // The lines exist only after the layout, so they are read after LayOutText and before the
        // entry is added.
        text.lines = writer->GetTextLines();
        break;
    case TextEntryLayout::ShownText: {
        // A number cell keeps its raw value; the lines show it formatted.
        CString shown = entry.text;
        if (text.item.valueKind.CompareNoCase(CString(u"Number")) == 0)
            shown = FormatValue(entry.text, GetFormat(), GetColumnType());
        LayOutText(dc, ox, oy, shown, scale);
        text.lines = writer->GetTextLines();
        break;
    }
    }
    writer->AddTextEntry(text);
    return true;
}

void CTextItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!IsVisibleOn(dc))
        return;
    const int kind = GetDeviceKind(dc);
    const TextEntry entry{GetValue()};
    if (DrawTextToWriter(dc, kind, x, y, scale, entry))
        return;

    // PDF, the screen and a printer draw the box themselves.
    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    // Writers have already returned, so this is true for a printer as well as the screen.
    const bool screen = kind != kDevicePdf;
    std::unique_ptr<CFont> font = CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0);
    DeviceSetBkMode(dc, kind, TRANSPARENT);
    // Must stay a named local: its destructor restores the previous brush, so the item's brush
    // stays selected through the borders and text.
    const ItemBackground background(dc, kind, GetTransparent() != 0, GetBackColor(), b.left, b.top, b.width,
                                    b.height);
    if (screen)
        CaptureLinkAndEditRects(dc, b, scale);
    DrawCellBorders(dc, b.left, b.top, b.width, b.height, scale, GetBorderLines(), 1);
    if (screen) {
        RaiseOwnerExtentB(b.top + b.height);
        RaiseOwnerExtentA(b.left + b.width);
    }
    DeviceSetTextColor(dc, kind, GetForeColor());
    CFont* previousFont = DeviceSelectFont(dc, kind, font.get());
    DrawText(dc, b.left / scale, b.top / scale, GetValue(), scale);
    RestoreItemFont(dc, kind, previousFont);
}
