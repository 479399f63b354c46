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
    if (kind == kDeviceScreen || kind == kDevicePdf)
        DrawRowOnPage(dc, kind, x, y, draw, scale, box);
    else
        DrawRowOnWriter(dc, kind, x, y, draw, scale, box);
}

void CColumnItem::DrawRowOnWriter(CDC* dc, int kind, double x, double y, int draw, double scale,
                                  const ItemDeviceBox& box) {
    auto* writer = static_cast<ExportCDC*>(dc);
    auto rowText = [&](bool htmlFont) {
        return GetHtmlCodeProc() ? RowHtmlText(dc, x, y, scale, draw, htmlFont)
                                 : RowPlainText(dc, x, y, scale, draw);
    };
    switch (kind) {
    case kDeviceText: {
        const CString text = GetHtmlCodeProc() ? JoinedHtmlRunText(*this) : GetValue();
        if (draw)
            AddColumnEntry(*this, writer, kind, box, text);
        return;
    }
    case kDeviceZrf: {
        auto* zel = static_cast<ZelCDC*>(dc);
        if (GetHtmlCodeProc()) {
            if (draw) {
                ZelItemRecord record;
                FillItemRecord(record, *this, x, y);
                zel->AddHtml(record);
            }
            zel->AppendNote(RowHtmlText(dc, x, y, scale, draw, true));
            return;
        }
        const CString text = RowPlainText(dc, x, y, scale, draw);
        if (draw) {
            ZelItemRecord record;
            FillTextRecord(record, x, y, text);
            zel->AddText(record);
        }
        return;
    }
    case kDevicePptx:
    case kDeviceXls:
    case kDeviceXlsx: {
        // The cell state goes to these writers even while only laying out;
        // the mask is the one the kind decision left.
        const CString valueKind = GetValueKind();
        LoadColumnEntryState(*this, writer, kind, valueKind, GetFormat());
        const CString text = rowText(kind == kDeviceXlsx);
        if (!draw)
            return;
        // No date test here: the row's cell shows the lines laid out.
        const bool number = kind != kDevicePptx && IsNumberKind(GetValueKind());
        AddColumnEntry(*this, writer, kind, box,
                       number ? GetDisplayText(text, GetFormat(), GetColumnType()) : text);
        return;
    }
    case kDeviceOds: {
        writer->ClearTextLines();
        CString text;
        if (GetHtmlCodeProc()) {
            text = RowHtmlText(dc, x, y, scale, draw, true);
        } else {
            const CString bound = GetValue();
            const CString valueKind = GetValueKind();
            writer->SetCellType(valueKind);
            if (IsNumberKind(valueKind))
                writer->SetCellValue(bound);
            // The cell shows the lines laid out for this page, as the page
            // form does: the row keeps its text.
            text = RowPlainText(dc, x, y, scale, draw);
        }
        if (!draw)
            return;
        LoadColumnEntryState(*this, writer, kind, CString(), CString());
        writer->SetCellFormat(GetFormat());
        AddColumnEntry(*this, writer, kind, box, text);
        return;
    }
    case kDeviceHwp:
    case kDeviceHml:
    case kDeviceDocx:
    case kDeviceOdp:
    case kDeviceOdt:
    case kDeviceRtf: {
        writer->ClearTextLines();
        const CString text = rowText(true);
        if (!draw)
            return;
        LoadColumnEntryState(*this, writer, kind, CString(), CString());
        AddColumnEntry(*this, writer, kind, box, text);
        return;
    }
    default:
        return;
    }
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
