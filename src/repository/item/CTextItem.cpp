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

// -1 when the item's text has no highlight.
int HighlightOf(const CReportItem& item) {
    return item.GetBackTransparent() ? -1 : static_cast<int>(item.GetHighlightColor());
}

} // namespace

void CTextItem::LayOutText(CDC* dc, double x, double y, const CString& text, double scale) {
    const int kind = GetDeviceKind(dc);
    std::unique_ptr<CFont> font = CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0);
    CFont* previous = DeviceSelectFont(dc, kind, font.get());
    DrawText(dc, x, y, text, scale);
    RestoreItemFont(dc, kind, previous);
}

ZelItemRecord CTextItem::MakeTextRecord(ZelCDC* zel, double x, double y, const CTextItem::TextEntry& entry) {
    ZelItemRecord r;
    FillItemRecord(r, *this, x, y);
    r.textLines = zel->GetTextLines();
    r.underline = GetUnderline() ? 1 : 0;
    r.valueKind = GetValueKind();
    r.checkBox = entry.checkBox ? 1 : 0;
    r.checkState = entry.checkBox ? entry.checkState : 0;
    return r;
}

bool CTextItem::DrawTextToWriter(CDC* dc, int kind, double x, double y, double scale,
                                 const TextEntry& entry) {
    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    // DrawText takes the report-unit origin of the item's box.
    const double ox = b.left / scale;
    const double oy = b.top / scale;
    const CString& text = entry.text;
    const EntryMargins margins = ItemMargins(*this);
    const bool opaque = !GetTransparent();
    // The text of spreadsheet cells: a number as it is displayed.
    auto cellText = [&](const CString& kindText) {
        return kindText == "Number" ? GetDisplayText(text, GetFormat(), GetColumnType()) : text;
    };

    // The state every document writer gets first: colour, font, alignment,
    // background and borders. Some formats take the back colour always,
    // with the transparent flag; the others only for an opaque item.
    auto loadCommonState = [&](ExportCDC* w, bool backAlways) {
        LoadWriterFontAndAlign(w, *this);
        if (backAlways) {
            w->SetBackColor(GetBackColor());
            w->SetTransparent(GetTransparent());
        } else if (opaque) {
            w->SetBackColor(GetBackColor());
        }
        w->SetBorder(GetBorderLines());
    };

    switch (kind) {
    case kDeviceText: {
        auto* w = static_cast<TextCDC*>(dc);
        w->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        w->AddTextItem(b.left, b.top, b.width, b.height, text);
        return true;
    }
    case kDeviceHwp: {
        auto* w = static_cast<HwpCDC*>(dc);
        LayOutText(dc, ox, oy, text, scale);
        w->SetFontColor(GetForeColor());
        w->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        w->SetUnderline(GetUnderline() != 0);
        w->SetHAlign(GetHAlign());
        w->SetVAlign(GetVAlign());
        if (opaque)
            w->SetBackColor(GetBackColor());
        w->SetBorder(GetBorderLines());
        w->SetLineSpace(GetLineSpace());
        w->SetTextWidth(GetTextWidth());
        w->AddText(b.left, b.top, b.width, b.height, w->GetTextLines(), CString(), margins);
        return true;
    }
    case kDeviceHml: {
        auto* w = static_cast<HmlCDC*>(dc);
        if (!entry.checkBox)
            w->ClearTextLines();
        LayOutText(dc, ox, oy, text, scale);
        loadCommonState(w, false);
        if (entry.checkBox)
            w->SetLineSpace(GetLineSpace());
        w->SetWordWrap(GetWordWrap());
        w->SetTextWidth(GetTextWidth());
        w->SetUnderline(GetUnderline());
        w->SetStrikeOut(GetStrike());
        w->SetUnderlineColor(GetUnderlineColor());
        w->SetStrikeColor(GetStrikeColor());
        w->SetHighlightColor(HighlightOf(*this));
        w->SetSuperscript(GetSuperscript());
        w->SetSubscript(GetSubscript());
        w->AddCell(b.left, b.top, b.width, b.height, entry.checkBox ? w->GetTextLines() : text, CString(),
                   GetRichTextStyle(), GetLineSpace(), margins, GetTextOrientation(), GetWordWrap(),
                   GetHAlign(), GetVAlign(), GetPageBandMarker());
        return true;
    }
    case kDevicePptx: {
        auto* w = static_cast<PptxCDC*>(dc);
        w->SetFontColor(GetForeColor());
        w->SetUnderline(GetUnderline() != 0);
        w->SetUnderlineColor(GetUnderlineColor());
        w->SetStrikeOut(GetStrike() != 0);
        w->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        w->SetHAlign(GetHAlign());
        w->SetVAlign(GetVAlign());
        w->SetCellType(GetValueKind());
        w->SetCellFormat(GetFormat());
        w->SetTransparent(GetTransparent() != 0);
        w->SetBackColor(GetBackColor());
        w->SetBorder(GetBorderLines());
        w->SetLineSpace(GetLineSpace());
        w->SetTextDirection(GetTextOrientation());
        w->AddText(b.left, b.top, b.width, b.height, text, CString(), margins);
        return true;
    }
    case kDeviceDocx: {
        auto* w = static_cast<DocxCDC*>(dc);
        LayOutText(dc, ox, oy, text, scale);
        loadCommonState(w, false);
        w->SetLineSpace(GetLineSpace());
        w->SetWordWrap(GetWordWrap());
        w->SetUnderline(GetUnderline());
        w->SetUnderlineColor(GetUnderlineColor());
        w->SetStrikeOut(GetStrike());
        w->AddCell(b.left, b.top, b.width, b.height, text, CString(), GetLineSpace(), margins,
                   GetTextOrientation(), GetPageBandMarker());
        return true;
    }
    case kDeviceOdp: {
        auto* w = static_cast<OdpCDC*>(dc);
        LayOutText(dc, ox, oy, text, scale);
        loadCommonState(w, true);
        w->SetUnderline(GetUnderline());
        w->SetStrikeOut(GetStrike());
        w->AddText(b.left, b.top, b.width, b.height, text, margins);
        return true;
    }
    case kDeviceOdt: {
        auto* w = static_cast<OdtCDC*>(dc);
        LayOutText(dc, ox, oy, text, scale);
        loadCommonState(w, false);
        w->SetLineSpace(GetLineSpace());
        w->SetTextWidth(GetTextWidth());
        w->SetTextSpace(GetTextSpace());
        w->SetUnderline(GetUnderline());
        w->SetStrikeOut(GetStrike());
        w->AddText(b.left, b.top, b.width, b.height, text, margins);
        return true;
    }
    case kDeviceOds: {
        auto* w = static_cast<OdsCDC*>(dc);
        if (entry.checkBox) {
            LayOutText(dc, ox, oy, text, scale);
        } else {
            // A number cell keeps its raw value; the lines show it formatted.
            std::unique_ptr<CFont> font = CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0);
            CFont* previous = DeviceSelectFont(dc, kind, font.get());
            w->ClearTextLines();
            CString shown = text;
            const CString valueKind = GetValueKind();
            w->SetCellType(valueKind);
            if (valueKind == "Number") {
                w->SetCellValue(shown);
                shown = FormatValue(text, GetFormat(), GetColumnType());
            }
            DrawText(dc, ox, oy, shown, scale);
            RestoreItemFont(dc, kind, previous);
        }
        loadCommonState(w, true);
        w->SetUnderline(GetUnderline());
        w->SetStrikeOut(GetStrike());
        if (!entry.checkBox)
            w->SetCellFormat(GetFormat());
        w->AddText(b.left, b.top, b.width, b.height, entry.checkBox ? text : w->GetTextLines());
        return true;
    }
    case kDeviceRtf: {
        auto* w = static_cast<RtfCDC*>(dc);
        LayOutText(dc, ox, oy, text, scale);
        loadCommonState(w, false);
        w->SetLineSpace(GetLineSpace());
        if (!entry.checkBox)
            w->SetTextWidth(GetTextWidth());
        w->SetWordWrap(GetWordWrap());
        if (!entry.checkBox) {
            w->SetUnderline(GetUnderline());
            w->SetStrikeOut(GetStrike());
        }
        w->AddText(b.left, b.top, b.width, b.height, text, GetRichTextStyle(), margins);
        return true;
    }
    case kDeviceZrf: {
        auto* w = static_cast<ZelCDC*>(dc);
        LayOutText(dc, ox, oy, text, scale);
        w->AddText(MakeTextRecord(w, x, y, entry));
        return true;
    }
    case kDeviceXls:
    case kDeviceXlsx: {
        auto* w = static_cast<ExportCDC*>(dc);
        w->SetFontColor(GetForeColor());
        w->SetUnderline(GetUnderline());
        if (kind == kDeviceXlsx)
            w->SetStrikeOut(GetStrike());
        w->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        w->SetHAlign(GetHAlign());
        w->SetVAlign(GetVAlign());
        if (!entry.checkBox)
            w->SetTextDirection(GetTextOrientation());
        w->SetCellType(GetValueKind());
        w->SetCellFormat(GetFormat());
        if (opaque)
            w->SetBackColor(GetBackColor());
        w->SetBorder(GetBorderLines());
        const CString shown = cellText(GetValueKind());
        if (kind == kDeviceXls)
            static_cast<XLSCDC*>(dc)->AddText(b.left, b.top, b.width, b.height, shown);
        else
            static_cast<XLSXCDC*>(dc)->AddText(b.left, b.top, b.width, b.height, shown);
        return true;
    }
    default:
        return false;
    }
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
    const bool screen = kind != kDevicePdf;
    std::unique_ptr<CFont> font = CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0);
    DeviceSetBkMode(dc, kind, TRANSPARENT);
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
