// A column item handed to the export writers and the recording device
// context: each gets the item's text and its state in the order its format
// takes them, then one entry.

#include "output/DateMask.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemWriterState.h"

namespace {

int AsFlag(int v) {
    return v ? 1 : 0;
}

} // namespace

EntryMargins ColumnEntryMargins(const CReportItem& item) {
    return EntryMargins{static_cast<double>(item.GetLeftMargin()), static_cast<double>(item.GetRightMargin()),
                        static_cast<double>(item.GetTopMargin()),
                        static_cast<double>(item.GetBottomMargin())};
}

void LoadColumnEntryState(const CReportItem& item, ExportCDC* dc, int kind, const CString& valueKind,
                          const CString& format) {
    LoadWriterItemState(dc, item);
    switch (kind) {
    case kDevicePptx:
        dc->SetTransparent(AsFlag(item.GetTransparent()));
        dc->SetBackColor(item.GetBackColor());
        dc->SetCellType(valueKind);
        dc->SetCellFormat(format);
        return;
    case kDeviceOdp:
    case kDeviceOds:
        // These formats take the colour together with the transparent flag.
        dc->SetBackColor(item.GetBackColor());
        dc->SetTransparent(AsFlag(item.GetTransparent()));
        return;
    case kDeviceOdt:
        dc->SetTextSpace(item.GetTextSpace());
        return;
    case kDeviceXls:
    case kDeviceXlsx:
        dc->SetCellType(valueKind);
        dc->SetCellFormat(format);
        return;
    default:
        return;
    }
}

void AddColumnEntry(const CReportItem& item, ExportCDC* dc, int kind, const ItemDeviceBox& box,
                    const CString& text) {
    const double x = box.left, y = box.top, w = box.width, h = box.height;
    switch (kind) {
    case kDeviceText:
        static_cast<TextCDC*>(dc)->AddTextItem(x, y, w, h, text);
        return;
    case kDeviceHwp:
        static_cast<HwpCDC*>(dc)->AddText(x, y, w, h, text, CString(), ColumnEntryMargins(item));
        return;
    case kDeviceHml:
        static_cast<HmlCDC*>(dc)->AddCell(x, y, w, h, text, CString(), item.GetRichTextStyle(),
                                          item.GetLineSpace(), ColumnEntryMargins(item),
                                          item.GetTextOrientation(), item.GetWordWrap(), item.GetHAlign(),
                                          item.GetVAlign(), item.GetPageBandMarker());
        return;
    case kDevicePptx:
        static_cast<PptxCDC*>(dc)->AddText(x, y, w, h, text, CString(), ColumnEntryMargins(item));
        return;
    case kDeviceDocx:
        static_cast<DocxCDC*>(dc)->AddCell(x, y, w, h, text, CString(), item.GetLineSpace(),
                                           ColumnEntryMargins(item), item.GetTextOrientation(),
                                           item.GetPageBandMarker());
        return;
    case kDeviceOdp:
        static_cast<OdpCDC*>(dc)->AddText(x, y, w, h, text, ColumnEntryMargins(item));
        return;
    case kDeviceOdt:
        static_cast<OdtCDC*>(dc)->AddText(x, y, w, h, text, ColumnEntryMargins(item));
        return;
    case kDeviceOds:
        static_cast<OdsCDC*>(dc)->AddText(x, y, w, h, text);
        return;
    case kDeviceRtf:
        static_cast<RtfCDC*>(dc)->AddText(x, y, w, h, text, item.GetRichTextStyle(),
                                          ColumnEntryMargins(item));
        return;
    case kDeviceXls:
        static_cast<XLSCDC*>(dc)->AddText(x, y, w, h, text);
        return;
    case kDeviceXlsx:
        static_cast<XLSXCDC*>(dc)->AddText(x, y, w, h, text);
        return;
    default:
        return;
    }
}

CString CColumnItem::ProduceText(CDC* dc, double x, double y, double scale, const HtmlPicture* html) {
    if (html) {
        OutputHtmlPicture(dc, *html, scale);
        return CString();
    }
    if (GetHtmlCodeProc())
        return OutputHtmlRuns(dc, x, y, scale, nullptr, false);
    auto* writer = static_cast<ExportCDC*>(dc);
    LayoutWriterText(writer, *this, x, y, scale);
    return writer->GetTextLines();
}

void CColumnItem::DrawOnWriter(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box,
                               const HtmlPicture* html) {
    auto* writer = static_cast<ExportCDC*>(dc);
    switch (kind) {
    case kDeviceText: {
        // Text export always takes the text of the runs, never a picture.
        const CString text = GetHtmlCodeProc() ? JoinedHtmlRunText(*this) : GetValue();
        AddColumnEntry(*this, writer, kind, box, text);
        return;
    }
    case kDeviceZrf:
        DrawOnRecording(static_cast<ZelCDC*>(dc), x, y, scale, html);
        return;
    case kDeviceXls:
    case kDeviceXlsx:
        DrawOnSpreadsheet(writer, kind, x, y, scale, box, html);
        return;
    case kDeviceHwp:
    case kDeviceHml:
    case kDevicePptx:
    case kDeviceDocx:
    case kDeviceOdp:
    case kDeviceOdt:
    case kDeviceOds:
    case kDeviceRtf:
        break;
    default:
        return;
    }
    const CString format = GetFormat();
    CString text;
    if (html && kind == kDeviceHml)
        writer->ClearTextLines();
    if (html && kind == kDevicePptx)
        static_cast<PptxCDC*>(dc)->SetItemText(html->name);
    if (kind == kDeviceOds && !html && !GetHtmlCodeProc())
        text = ProduceOdsText(static_cast<OdsCDC*>(dc), x, y, scale);
    else
        text = ProduceText(dc, x, y, scale, html);
    // These formats take the picture alone.
    if (html && (kind == kDeviceDocx || kind == kDeviceOdp || kind == kDeviceOdt || kind == kDeviceOds))
        return;
    LoadColumnEntryState(*this, writer, kind, kind == kDevicePptx ? GetValueKind() : CString(), format);
    if (kind == kDeviceOds)
        writer->SetCellFormat(GetFormat());
    AddColumnEntry(*this, writer, kind, box, text);
}

CString CColumnItem::ProduceOdsText(OdsCDC* ods, double x, double y, double scale) {
    FontSelection font;
    BeginFontSelection(font, ods, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
    ods->ClearTextLines();
    CString shown = GetValue();
    const CString kind = GetValueKind();
    ods->SetCellType(kind);
    // The cell keeps the value as bound; the text shown is the value as the
    // kind decision left it, formatted.
    if (IsNumberKind(kind)) {
        ods->SetCellValue(shown);
        shown = FormatValue(GetValue(), GetFormat(), GetColumnType());
    }
    DrawText(ods, x + GetLeft(), y + GetTop(), shown, scale);
    FontSelectionRestore(font);
    return ods->GetTextLines();
}

void CColumnItem::DrawOnSpreadsheet(ExportCDC* dc, int kind, double x, double y, double scale,
                                    const ItemDeviceBox& box, const HtmlPicture* html) {
    const CString format = GetFormat();
    LoadColumnEntryState(*this, dc, kind, GetValueKind(), format);
    if (IsNumberKind(GetValueKind())) {
        // A number becomes a date text only under a real date mask and when
        // it reads as a date: a mask such as "USD #,##0" keeps it a number.
        if (IsDateCell(format, GetValue())) {
            dc->SetCellType(CString("String"));
            dc->SetCellFormat(CString());
            AddColumnEntry(*this, dc, kind, box, FormatDateValue(GetValue(), format));
        } else {
            AddColumnEntry(*this, dc, kind, box, GetDisplayText(GetValue(), format, GetColumnType()));
        }
        return;
    }
    // XLS takes the value as it is; XLSX the lines laid out.
    const bool laidOut = kind == kDeviceXlsx || html || GetHtmlCodeProc();
    AddColumnEntry(*this, dc, kind, box, laidOut ? ProduceText(dc, x, y, scale, html) : GetValue());
}

void CColumnItem::FillTextRecord(ZelItemRecord& record, double x, double y, const CString& text) {
    // The kind decision may normalise the value and the format first.
    const CString kind = GetValueKind();
    FillItemRecord(record, *this, x, y);
    record.textLines = text;
    record.valueKind = kind;
    record.checkBox = 0;
    record.checkState = 0;
}

void CColumnItem::DrawOnRecording(ZelCDC* dc, double x, double y, double scale, const HtmlPicture* html) {
    if (html) {
        // Only valid picture data is handed to the page document, as a copy
        // the document owns.
        if (!html->picture || !html->picture->IsValid())
            return;
        ZelItemRecord record;
        FillItemRecord(record, *this, x, y);
        record.pictureName.Format(CString("%x"), dc->NextPictureNumber());
        record.hAlign = 0;
        record.vAlign = 0;
        record.originalSize = 0;
        record.fixedRate = 1;
        dc->AddImage(record, std::make_shared<const CxImage>(*html->picture));
        return;
    }
    if (GetHtmlCodeProc()) {
        ZelItemRecord record;
        FillItemRecord(record, *this, x, y);
        dc->AddHtml(record);
        FontSelection font;
        BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
        OutputHtmlRuns(dc, x, y, scale, dc, true);
        FontSelectionRestore(font);
        return;
    }
    CString text;
    if (Settings().jrfReportMode) {
        text = GetValue();
    } else {
        LayoutWriterText(dc, *this, x, y, scale);
        text = dc->GetTextLines();
    }
    ZelItemRecord record;
    FillTextRecord(record, x, y, text);
    dc->AddText(record);
}
