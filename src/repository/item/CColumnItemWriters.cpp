// A column item handed to the export writers and the recording device
// context: each gets the item's text and its state in the order its format
// takes them, then one entry.

#include "output/DateMask.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemSupport.h"

namespace {

int AsFlag(int v) {
    return v ? 1 : 0;
}

bool IsNumberKind(const CString& kind) {
    return kind.CompareNoCase(CString("Number")) == 0;
}

} // namespace

EntryMargins ColumnEntryMargins(const CReportItem& item) {
    return EntryMargins{static_cast<double>(item.GetLeftMargin()), static_cast<double>(item.GetRightMargin()),
                        static_cast<double>(item.GetTopMargin()),
                        static_cast<double>(item.GetBottomMargin())};
}

void LoadHwpColumnState(const CReportItem& item, HwpCDC* hwp) {
    hwp->SetFontColor(item.GetForeColor());
    hwp->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    hwp->SetUnderline(AsFlag(item.GetUnderline()));
    hwp->SetHAlign(item.GetHAlign());
    hwp->SetVAlign(item.GetVAlign());
    if (!item.GetTransparent())
        hwp->SetBackColor(item.GetBackColor());
    hwp->SetBorder(item.GetBorderLines());
    hwp->SetLineSpace(item.GetLineSpace());
    hwp->SetTextWidth(item.GetTextWidth());
}

void LoadHmlColumnState(const CReportItem& item, HmlCDC* hml) {
    hml->SetFontColor(item.GetForeColor());
    hml->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    hml->SetHAlign(item.GetHAlign());
    hml->SetVAlign(item.GetVAlign());
    if (!item.GetTransparent())
        hml->SetBackColor(item.GetBackColor());
    hml->SetBorder(item.GetBorderLines());
    hml->SetWordWrap(item.GetWordWrap());
    hml->SetTextWidth(item.GetTextWidth());
    hml->SetUnderline(item.GetUnderline());
    hml->SetStrikeOut(item.GetStrike());
    hml->SetUnderlineColor(item.GetUnderlineColor());
    hml->SetStrikeColor(item.GetStrikeColor());
    hml->SetHighlightColor(item.GetBackTransparent() ? -1 : static_cast<int>(item.GetHighlightColor()));
    hml->SetSuperscript(item.GetSuperscript());
    hml->SetSubscript(item.GetSubscript());
}

void LoadRtfColumnState(const CReportItem& item, RtfCDC* rtf) {
    rtf->SetFontColor(item.GetForeColor());
    rtf->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    rtf->SetHAlign(item.GetHAlign());
    rtf->SetVAlign(item.GetVAlign());
    if (!item.GetTransparent())
        rtf->SetBackColor(item.GetBackColor());
    rtf->SetBorder(item.GetBorderLines());
    rtf->SetLineSpace(item.GetLineSpace());
    rtf->SetTextWidth(item.GetTextWidth());
    rtf->SetWordWrap(item.GetWordWrap());
    rtf->SetUnderline(item.GetUnderline());
    rtf->SetStrikeOut(item.GetStrike());
}

void LoadPptxColumnState(const CReportItem& item, PptxCDC* pptx, const CString& kind, const CString& format) {
    pptx->SetFontColor(item.GetForeColor());
    pptx->SetUnderline(AsFlag(item.GetUnderline()));
    pptx->SetUnderlineColor(item.GetUnderlineColor());
    pptx->SetStrikeOut(AsFlag(item.GetStrike()));
    pptx->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    pptx->SetHAlign(item.GetHAlign());
    pptx->SetVAlign(item.GetVAlign());
    pptx->SetCellType(kind);
    pptx->SetCellFormat(format);
    pptx->SetTransparent(AsFlag(item.GetTransparent()));
    pptx->SetBackColor(item.GetBackColor());
    pptx->SetBorder(item.GetBorderLines());
    pptx->SetLineSpace(item.GetLineSpace());
    pptx->SetTextDirection(item.GetTextOrientation());
}

void LoadSheetColumnState(const CReportItem& item, ExportCDC* sheet, bool xlsx, const CString& kind,
                          const CString& format) {
    sheet->SetFontColor(item.GetForeColor());
    sheet->SetUnderline(item.GetUnderline());
    if (xlsx)
        sheet->SetStrikeOut(item.GetStrike());
    sheet->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    sheet->SetHAlign(item.GetHAlign());
    sheet->SetVAlign(item.GetVAlign());
    sheet->SetTextDirection(item.GetTextOrientation());
    sheet->SetCellType(kind);
    sheet->SetCellFormat(format);
    if (!item.GetTransparent())
        sheet->SetBackColor(item.GetBackColor());
    sheet->SetBorder(item.GetBorderLines());
}

void AddHwpColumnEntry(const CReportItem& item, HwpCDC* hwp, const ItemDeviceBox& box, const CString& text) {
    hwp->AddText(box.left, box.top, box.width, box.height, text, CString(), ColumnEntryMargins(item));
}

void AddHmlColumnEntry(const CReportItem& item, HmlCDC* hml, const ItemDeviceBox& box, const CString& text) {
    hml->AddCell(box.left, box.top, box.width, box.height, text, CString(), item.GetRichTextStyle(),
                 item.GetLineSpace(), ColumnEntryMargins(item), item.GetTextOrientation(), item.GetWordWrap(),
                 item.GetHAlign(), item.GetVAlign(), item.GetPageBandMarker());
}

void AddRtfColumnEntry(const CReportItem& item, RtfCDC* rtf, const ItemDeviceBox& box, const CString& text) {
    rtf->AddText(box.left, box.top, box.width, box.height, text, item.GetRichTextStyle(),
                 ColumnEntryMargins(item));
}

void AddDocxColumnEntry(const CReportItem& item, DocxCDC* docx, const ItemDeviceBox& box,
                        const CString& text) {
    docx->AddCell(box.left, box.top, box.width, box.height, text, CString(), item.GetLineSpace(),
                  ColumnEntryMargins(item), item.GetTextOrientation(), item.GetPageBandMarker());
}

void AddPptxColumnEntry(const CReportItem& item, PptxCDC* pptx, const ItemDeviceBox& box,
                        const CString& text) {
    pptx->AddText(box.left, box.top, box.width, box.height, text, CString(), ColumnEntryMargins(item));
}

void AddOdtColumnEntry(const CReportItem& item, OdtCDC* odt, const ItemDeviceBox& box, const CString& text) {
    odt->AddText(box.left, box.top, box.width, box.height, text, ColumnEntryMargins(item));
}

void AddOdpColumnEntry(const CReportItem& item, OdpCDC* odp, const ItemDeviceBox& box, const CString& text) {
    odp->AddText(box.left, box.top, box.width, box.height, text, ColumnEntryMargins(item));
}

CString CColumnItem::ProduceText(CDC* dc, double x, double y, double scale, const HtmlPicture* html) {
    if (html) {
        OutputHtmlPicture(dc, *html, scale);
        return CString();
    }
    if (GetHtmlCodeProc())
        return OutputHtmlRuns(dc, x, y, scale, nullptr, false);
    DrawPlainText(dc, x, y, GetValue(), scale);
    return static_cast<ExportCDC*>(dc)->GetTextLines();
}

void CColumnItem::DrawOnWriter(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box,
                               const HtmlPicture* html) {
    switch (kind) {
    case kDeviceText: {
        // Text export always takes the text of the runs, never a picture.
        const CString text = GetHtmlCodeProc() ? OutputHtmlRuns(dc, x, y, scale, nullptr, false) : GetValue();
        static_cast<TextCDC*>(dc)->AddTextItem(box.left, box.top, box.width, box.height, text);
        return;
    }
    case kDeviceHwp: {
        auto* hwp = static_cast<HwpCDC*>(dc);
        const CString text = ProduceText(dc, x, y, scale, html);
        LoadHwpColumnState(*this, hwp);
        AddHwpColumnEntry(*this, hwp, box, text);
        return;
    }
    case kDeviceHml: {
        auto* hml = static_cast<HmlCDC*>(dc);
        if (html)
            hml->ClearTextLines();
        const CString text = ProduceText(dc, x, y, scale, html);
        LoadHmlColumnState(*this, hml);
        AddHmlColumnEntry(*this, hml, box, text);
        return;
    }
    case kDevicePptx: {
        auto* pptx = static_cast<PptxCDC*>(dc);
        const CString format = GetFormat();
        if (html)
            pptx->SetItemText(html->name);
        const CString text = ProduceText(dc, x, y, scale, html);
        LoadPptxColumnState(*this, pptx, GetValueKind(), format);
        AddPptxColumnEntry(*this, pptx, box, text);
        return;
    }
    case kDeviceDocx: {
        auto* docx = static_cast<DocxCDC*>(dc);
        const CString text = ProduceText(dc, x, y, scale, html);
        if (html)
            return;
        docx->SetFontColor(GetForeColor());
        docx->SetUnderline(GetUnderline());
        docx->SetUnderlineColor(GetUnderlineColor());
        docx->SetStrikeOut(GetStrike());
        docx->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        docx->SetHAlign(GetHAlign());
        docx->SetVAlign(GetVAlign());
        if (!GetTransparent())
            docx->SetBackColor(GetBackColor());
        docx->SetWordWrap(GetWordWrap());
        docx->SetBorder(GetBorderLines());
        AddDocxColumnEntry(*this, docx, box, text);
        return;
    }
    case kDeviceOdp: {
        auto* odp = static_cast<OdpCDC*>(dc);
        const CString text = ProduceText(dc, x, y, scale, html);
        if (html)
            return;
        odp->SetFontColor(GetForeColor());
        odp->SetUnderline(GetUnderline());
        odp->SetStrikeOut(GetStrike());
        odp->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        odp->SetHAlign(GetHAlign());
        odp->SetVAlign(GetVAlign());
        odp->SetBackColor(GetBackColor());
        odp->SetTransparent(GetTransparent());
        odp->SetBorder(GetBorderLines());
        AddOdpColumnEntry(*this, odp, box, text);
        return;
    }
    case kDeviceOdt: {
        auto* odt = static_cast<OdtCDC*>(dc);
        const CString text = ProduceText(dc, x, y, scale, html);
        if (html)
            return;
        odt->SetFontColor(GetForeColor());
        odt->SetUnderline(GetUnderline());
        odt->SetStrikeOut(GetStrike());
        odt->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        odt->SetHAlign(GetHAlign());
        odt->SetVAlign(GetVAlign());
        odt->SetLineSpace(GetLineSpace());
        odt->SetTextWidth(GetTextWidth());
        odt->SetTextSpace(GetTextSpace());
        if (!GetTransparent())
            odt->SetBackColor(GetBackColor());
        odt->SetBorder(GetBorderLines());
        AddOdtColumnEntry(*this, odt, box, text);
        return;
    }
    case kDeviceOds: {
        auto* ods = static_cast<OdsCDC*>(dc);
        CString text;
        if (html) {
            OutputHtmlPicture(dc, *html, scale);
            return;
        }
        if (GetHtmlCodeProc()) {
            text = OutputHtmlRuns(dc, x, y, scale, nullptr, false);
        } else {
            FontSelection font;
            BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
            ods->ClearTextLines();
            CString shown = GetValue();
            const CString kind = GetValueKind();
            ods->SetCellType(kind);
            // The cell keeps the value as bound; the text shown is the
            // value as the kind decision left it, formatted.
            if (IsNumberKind(kind)) {
                ods->SetCellValue(shown);
                shown = FormatValue(GetValue(), GetFormat(), GetColumnType());
            }
            DrawText(dc, x + GetLeft(), y + GetTop(), shown, scale);
            FontSelectionRestore(font);
            text = ods->GetTextLines();
        }
        ods->SetFontColor(GetForeColor());
        ods->SetUnderline(GetUnderline());
        ods->SetStrikeOut(GetStrike());
        ods->SetFont(GetFaceName(), GetFontStyle(), GetFontSize());
        ods->SetHAlign(GetHAlign());
        ods->SetVAlign(GetVAlign());
        ods->SetBackColor(GetBackColor());
        ods->SetTransparent(GetTransparent());
        ods->SetBorder(GetBorderLines());
        ods->SetCellFormat(GetFormat());
        ods->AddText(box.left, box.top, box.width, box.height, text);
        return;
    }
    case kDeviceRtf: {
        auto* rtf = static_cast<RtfCDC*>(dc);
        const CString text = ProduceText(dc, x, y, scale, html);
        LoadRtfColumnState(*this, rtf);
        AddRtfColumnEntry(*this, rtf, box, text);
        return;
    }
    case kDeviceZrf:
        DrawOnRecording(static_cast<ZelCDC*>(dc), x, y, scale, html);
        return;
    case kDeviceXls:
    case kDeviceXlsx:
        DrawOnSpreadsheet(static_cast<ExportCDC*>(dc), kind == kDeviceXlsx, x, y, scale, box, html);
        return;
    default:
        return;
    }
}

void CColumnItem::DrawOnSpreadsheet(ExportCDC* dc, bool xlsx, double x, double y, double scale,
                                    const ItemDeviceBox& box, const HtmlPicture* html) {
    auto addText = [&](const CString& text) {
        if (xlsx)
            static_cast<XLSXCDC*>(dc)->AddText(box.left, box.top, box.width, box.height, text);
        else
            static_cast<XLSCDC*>(dc)->AddText(box.left, box.top, box.width, box.height, text);
    };
    const CString format = GetFormat();
    LoadSheetColumnState(*this, dc, xlsx, GetValueKind(), format);
    if (IsNumberKind(GetValueKind())) {
        // A number becomes a date text only under a real date mask and when
        // it reads as a date: a mask such as "USD #,##0" keeps it a number.
        if (IsDateCell(format, GetValue())) {
            dc->SetCellType(CString("String"));
            dc->SetCellFormat(CString());
            addText(FormatDateValue(GetValue(), format));
        } else {
            addText(GetDisplayText(GetValue(), format, GetColumnType()));
        }
        return;
    }
    CString text;
    if (xlsx || html || GetHtmlCodeProc())
        text = ProduceText(dc, x, y, scale, html);
    else
        text = GetValue();
    addText(text);
}

void FillColumnRecordHead(const CReportItem& item, ZelItemRecord& record, double x, double y) {
    record.id = item.GetId();
    record.x = x + item.GetLeft();
    record.y = y + item.GetTop();
    record.width = item.GetWidth();
    record.height = item.GetHeight();
    record.fgColor = item.GetForeColor();
    record.bgColor = item.GetBackColor();
    record.transparent = item.GetTransparent();
    record.editable = item.GetEditable();
    record.linked = item.GetLinked();
    record.linkFileName = item.GetLinkFileName();
    record.linkArgs = &item.GetLinkArgs();
    record.linkStyle = item.GetLinkStyle();
    record.isPreview = item.GetPreviewVisible();
    record.isPrint = item.GetPrintVisible();
    record.bandPlacement = item.GetPageBandMarker();
    record.borders = item.GetBorderLines();
    record.fontName = item.GetFaceName();
    record.fontStyle = item.GetFontStyle();
    record.fontSize = item.GetFontSize();
    record.hAlign = item.GetHAlign();
    record.vAlign = item.GetVAlign();
}

void CColumnItem::FillTextRecord(ZelItemRecord& record, double x, double y, const CString& text) {
    FillColumnRecordHead(*this, record, x, y);
    record.textLines = text;
    record.underline = GetUnderline();
    record.underlineColor = GetUnderlineColor();
    record.strike = GetStrike();
    record.strikeColor = GetStrikeColor();
    record.textDirectionText = GetTextDirection();
    record.leftMargin = GetLeftMargin();
    record.rightMargin = GetRightMargin();
    record.topMargin = GetTopMargin();
    record.bottomMargin = GetBottomMargin();
    record.lineSpace = GetLineSpace();
    record.textSpace = GetTextSpace();
    record.textWidth = GetTextWidth();
    record.wordWrap = GetWordWrap();
    record.textDirection = GetTextOrientation();
    record.richTextStyle = GetRichTextStyle();
    record.valueKind = GetValueKind();
    record.format = GetFormat();
    record.metaText = GetMetaText();
    record.columnType = GetColumnType();
    record.checkBox = 0;
    record.checkState = 0;
    record.highlightNone = GetBackTransparent();
    record.highlightColor = GetHighlightColor();
    record.superscript = GetSuperscript();
    record.subscript = GetSubscript();
    record.textFlagA = GetTextFlagA();
    record.textFlagB = GetTextFlagB();
}

void CColumnItem::DrawOnRecording(ZelCDC* dc, double x, double y, double scale, const HtmlPicture* html) {
    if (html) {
        // Only valid picture data is handed to the page document, as a copy
        // the document owns.
        if (!html->picture || !html->picture->IsValid())
            return;
        ZelItemRecord record;
        FillColumnRecordHead(*this, record, x, y);
        record.pictureName = html->name;
        record.hAlign = 0;
        record.vAlign = 0;
        record.originalSize = 0;
        record.fixedRate = 1;
        dc->AddImage(record, std::make_shared<const CxImage>(*html->picture));
        return;
    }
    if (GetHtmlCodeProc()) {
        ZelItemRecord record;
        FillColumnRecordHead(*this, record, x, y);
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
        DrawPlainText(dc, x, y, GetValue(), scale);
        text = dc->GetTextLines();
    }
    ZelItemRecord record;
    FillTextRecord(record, x, y, text);
    dc->AddText(record);
}
