// A column item as a data row draws it: the value is laid out with the row
// forms of the text output, which keep the part that did not fit as the
// item's value for the next page; with `draw` 0 nothing is emitted.

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemSupport.h"

CString CColumnItem::RowHtmlText(CDC* dc, double x, double y, double scale, int draw, bool makeFont) {
    FontSelection font;
    if (makeFont)
        BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
    TakeHtmlText(*this);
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
        CString text = GetValue();
        if (GetHtmlCodeProc())
            text = OutputHtmlRuns(dc, x, y, scale, nullptr, false);
        if (draw)
            static_cast<TextCDC*>(dc)->AddTextItem(box.left, box.top, box.width, box.height, text);
        return;
    }
    case kDeviceHwp: {
        auto* hwp = static_cast<HwpCDC*>(dc);
        hwp->ClearTextLines();
        const CString text = rowText(true);
        if (draw) {
            LoadHwpColumnState(*this, hwp);
            AddHwpColumnEntry(*this, hwp, box, text);
        }
        return;
    }
    case kDeviceHml: {
        auto* hml = static_cast<HmlCDC*>(dc);
        hml->ClearTextLines();
        const CString text = rowText(true);
        if (draw) {
            LoadHmlColumnState(*this, hml);
            AddHmlColumnEntry(*this, hml, box, text);
        }
        return;
    }
    case kDevicePptx: {
        auto* pptx = static_cast<PptxCDC*>(dc);
        const CString kindText = GetValueKind();
        LoadPptxColumnState(*this, pptx, kindText, GetFormat());
        const CString text = rowText(false);
        if (draw)
            AddPptxColumnEntry(*this, pptx, box, text);
        return;
    }
    case kDeviceDocx: {
        auto* docx = static_cast<DocxCDC*>(dc);
        docx->ClearTextLines();
        const CString text = rowText(true);
        if (!draw)
            return;
        docx->SetFontColor(GetForeColor());
        docx->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        docx->SetHAlign(GetHAlign());
        docx->SetVAlign(GetVAlign());
        if (!GetTransparent())
            docx->SetBackColor(GetBackColor());
        docx->SetBorder(GetBorderLines());
        docx->SetLineSpace(GetLineSpace());
        docx->SetWordWrap(GetWordWrap());
        docx->SetUnderline(GetUnderline());
        docx->SetUnderlineColor(GetUnderlineColor());
        docx->SetStrikeOut(GetStrike());
        AddDocxColumnEntry(*this, docx, box, text);
        return;
    }
    case kDeviceOdp: {
        auto* odp = static_cast<OdpCDC*>(dc);
        odp->ClearTextLines();
        const CString text = rowText(true);
        if (!draw)
            return;
        odp->SetFontColor(GetForeColor());
        odp->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        odp->SetHAlign(GetHAlign());
        odp->SetVAlign(GetVAlign());
        odp->SetBackColor(GetBackColor());
        odp->SetTransparent(GetTransparent());
        odp->SetBorder(GetBorderLines());
        odp->SetUnderline(GetUnderline());
        odp->SetStrikeOut(GetStrike());
        AddOdpColumnEntry(*this, odp, box, text);
        return;
    }
    case kDeviceOdt: {
        auto* odt = static_cast<OdtCDC*>(dc);
        odt->ClearTextLines();
        const CString text = rowText(true);
        if (!draw)
            return;
        odt->SetFontColor(GetForeColor());
        odt->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        odt->SetHAlign(GetHAlign());
        odt->SetVAlign(GetVAlign());
        if (!GetTransparent())
            odt->SetBackColor(GetBackColor());
        odt->SetBorder(GetBorderLines());
        odt->SetLineSpace(GetLineSpace());
        odt->SetTextWidth(GetTextWidth());
        odt->SetTextSpace(GetTextSpace());
        odt->SetUnderline(GetUnderline());
        odt->SetStrikeOut(GetStrike());
        AddOdtColumnEntry(*this, odt, box, text);
        return;
    }
    case kDeviceOds: {
        auto* ods = static_cast<OdsCDC*>(dc);
        ods->ClearTextLines();
        CString text;
        if (GetHtmlCodeProc()) {
            text = RowHtmlText(dc, x, y, scale, draw, true);
        } else {
            const CString bound = GetValue();
            const CString kindText = GetValueKind();
            ods->SetCellType(kindText);
            if (kindText.CompareNoCase(CString("Number")) == 0)
                ods->SetCellValue(bound);
            // The cell shows the lines laid out for this page, as the
            // page form does; the row does not lose its text.
            text = RowPlainText(dc, x, y, scale, draw);
        }
        if (!draw)
            return;
        ods->SetFontColor(GetForeColor());
        ods->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        ods->SetHAlign(GetHAlign());
        ods->SetVAlign(GetVAlign());
        ods->SetBackColor(GetBackColor());
        ods->SetTransparent(GetTransparent());
        ods->SetBorder(GetBorderLines());
        ods->SetUnderline(GetUnderline());
        ods->SetStrikeOut(GetStrike());
        ods->SetCellFormat(GetFormat());
        ods->AddText(box.left, box.top, box.width, box.height, text);
        return;
    }
    case kDeviceRtf: {
        auto* rtf = static_cast<RtfCDC*>(dc);
        rtf->ClearTextLines();
        const CString text = rowText(true);
        if (draw) {
            LoadRtfColumnState(*this, rtf);
            AddRtfColumnEntry(*this, rtf, box, text);
        }
        return;
    }
    case kDeviceZrf: {
        auto* zel = static_cast<ZelCDC*>(dc);
        if (GetHtmlCodeProc()) {
            if (draw) {
                ZelItemRecord record;
                FillColumnRecordHead(*this, record, x, y);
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
    case kDeviceXls:
    case kDeviceXlsx: {
        const bool xlsx = kind == kDeviceXlsx;
        // The cell state goes to the sheet even while only laying out.
        const CString kindText = GetValueKind();
        LoadSheetColumnState(*this, writer, xlsx, kindText, GetFormat());
        const CString text = rowText(xlsx);
        if (!draw)
            return;
        // No date test here: the row's cell shows the lines laid out.
        const CString shown = GetValueKind().CompareNoCase(CString("Number")) == 0
                                  ? GetDisplayText(text, GetFormat(), GetColumnType())
                                  : text;
        if (xlsx)
            static_cast<XLSXCDC*>(dc)->AddText(box.left, box.top, box.width, box.height, shown);
        else
            static_cast<XLSCDC*>(dc)->AddText(box.left, box.top, box.width, box.height, shown);
        return;
    }
    default:
        return;
    }
}

void CColumnItem::DrawRowOnPage(CDC* dc, int kind, double x, double y, int draw, double scale,
                                const ItemDeviceBox& box) {
    const bool screen = kind == kDeviceScreen;
    // The preview learns where a link is even while the row is only laid out.
    if (screen)
        ReportColumnLinkRect(*this, box);
    CBrush fill;
    CBrush* previousBrush = nullptr;
    if (draw) {
        DeviceSetBkMode(dc, kind, TRANSPARENT);
        if (GetTransparent()) {
            DeviceSelectStockObject(dc, kind, NULL_BRUSH);
        } else {
            fill.CreateSolidBrush(GetBackColor());
            previousBrush = DeviceSelectBrush(dc, kind, &fill);
            DeviceFillRect(dc, box.left, box.top, box.width, box.height, &fill);
        }
        DrawCellBorders(dc, box.left, box.top, box.width, box.height, scale, GetBorderLines(), 1);
        if (screen) {
            RaiseOwnerExtentB(box.top + box.height);
            RaiseOwnerExtentA(box.left + box.width);
        }
        DeviceSetTextColor(dc, kind, GetForeColor());
    }
    if (GetHtmlCodeProc())
        RowHtmlText(dc, x, y, scale, draw, true);
    else
        RowPlainText(dc, x, y, scale, draw);
    if (previousBrush)
        DeviceSelectBrush(dc, kind, previousBrush);
}
