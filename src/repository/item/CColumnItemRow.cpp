// A column item as a data row draws it: the value is laid out with the row
// forms of the text output, which keep the part that did not fit as the
// item's value for the next page; with `draw` 0 nothing is emitted.

#include <optional>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemWriterState.h"

CString CColumnItem::RowHtmlText(CDC* dc, double x, double y, double scale, int draw, bool makeFont) {
    FontSelection font;
    if (makeFont)
        BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
    TakeHtmlText(*this);
    LayOutPendingHtml(*this, dc, x, y, scale);
    DrawHtmlRow(dc, x + GetLeft(), y + GetTop(), scale, draw);
    const CString text = TakeHtmlText(*this);
    FontSelectionRestore(font);
    return text;
}

CString CColumnItem::RowPlainText(CDC* dc, double x, double y, double scale, int draw) {
    FontSelection font;
    BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
    DrawTextKeepRest(dc, x + GetLeft(), y + GetTop(), scale, draw);
    FontSelectionRestore(font);
    const auto* writer = dynamic_cast<const ExportCDC*>(dc);
    return writer ? writer->GetTextLines() : CString();
}

void CColumnItem::DrawRow(CDC* dc, double x, double y, int draw, double scale) {
    // Rows are laid out whatever the device: only the item's own flag hides it.
    if (!dc || !GetVisible())
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);
    if (IsDrawnDevice(dc))
        DrawRowOnPage(dc, kind, x, y, draw, scale, box);
    else
        DrawRowOnWriter(dc, kind, x, y, draw, scale, box);
}

void CColumnItem::DrawRowOnWriter(CDC* dc, int kind, double x, double y, int draw, double scale,
                                  const ItemDeviceBox& box) {
    (void)kind;
    ExportCDC* writer = DeviceWriter(dc);
    PageTextEntry entry = MakeTextEntry(x, y, box, writer->GetEntryDetail());
    entry.fitting = true;
    switch (writer->GetTextEntryLayout(entry)) {
    case TextEntryLayout::None:
        if (entry.markup)
            entry.text = JoinedHtmlRunText(*this);
        break;
    case TextEntryLayout::Text:
    case TextEntryLayout::ShownText:
        // The cell shows the lines laid out for this page: the row keeps
        // the rest.
        writer->ClearTextLines();
        entry.lines =
            entry.markup ? RowHtmlText(dc, x, y, scale, draw, true) : RowPlainText(dc, x, y, scale, draw);
        break;
    case TextEntryLayout::Markup:
        // The markup item is opened only for what is put out: a layout pass
        // must not touch the item recorded last.
        if (draw)
            DeviceOpenMarkupEntry(dc, entry);
        entry.lines = RowHtmlText(dc, x, y, scale, draw, true);
        break;
    }
    if (draw)
        writer->AddTextEntry(entry);
}

void CColumnItem::DrawRowOnPage(CDC* dc, int kind, double x, double y, int draw, double scale,
                                const ItemDeviceBox& box) {
    // The preview learns where a link is even while the row is only laid out.
    if (kind == kDeviceScreen)
        ReportColumnLinkRect(*this, box);
    // Background and borders come first here, and only when emitting.
    std::optional<ColumnBackground> background;
    if (draw) {
        background.emplace(dc, kind, *this, box);
        DrawColumnFrame(*this, dc, kind, box, scale, false);
        DeviceSetTextColor(dc, kind, GetForeColor());
    }
    if (GetHtmlCodeProc())
        RowHtmlText(dc, x, y, scale, draw, true);
    else
        RowPlainText(dc, x, y, scale, draw);
}
