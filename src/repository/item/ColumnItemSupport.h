#pragma once
// What the column item's output files share: the writer state each export
// device takes with a column entry, and the text the HTML output leaves.

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

// The plain text the last HTML output put out, emptied for the next one.
CString TakeHtmlText(CReportItem& item);

// The four inner margins as the writers take them.
EntryMargins ColumnEntryMargins(const CReportItem& item);

// The state of one text entry, in the order each writer takes it.
void LoadHwpColumnState(const CReportItem& item, HwpCDC* hwp);
void LoadHmlColumnState(const CReportItem& item, HmlCDC* hml);
void LoadRtfColumnState(const CReportItem& item, RtfCDC* rtf);
// `format` is the mask the entry's cell gets.
void LoadPptxColumnState(const CReportItem& item, PptxCDC* pptx, const CString& kind, const CString& format);
// Font, colours and alignments of a spreadsheet cell, then its type and
// mask, then its background and borders.
void LoadSheetColumnState(const CReportItem& item, ExportCDC* sheet, bool xlsx, const CString& kind,
                          const CString& format);

// While the preview collects click areas, hands a linked item's page
// rectangle (its device box moved by the preview's page origin) to it.
void ReportColumnLinkRect(const CReportItem& item, const ItemDeviceBox& box);

// The head of a page-document record: id, box in report units, colours,
// link, visibility, placement, borders, font and alignments.
void FillColumnRecordHead(const CReportItem& item, ZelItemRecord& record, double x, double y);

// Where a drawn size sits in a box by the alignment (0 start, 1 centre,
// 2 end); 0 when it fills or exceeds the box.
inline double PictureOffsetInBox(double box, int drawn, int align) {
    if (box <= drawn)
        return 0;
    if (align == 1)
        return (box - drawn) * 0.5;
    if (align == 2)
        return box - drawn;
    return 0;
}

// The neutral state of an empty entry over a picture.
template <class Writer> void ResetColumnPictureState(Writer* w, const IBorderLines* borders, bool strike) {
    w->SetFontColor(0);
    w->SetFont(CString(), -1, -1);
    w->SetUnderline(0);
    if (strike)
        w->SetStrikeOut(0);
    w->SetHAlign(0);
    w->SetVAlign(0);
    if (borders)
        w->SetBorder(borders);
    w->SetLineSpace(0);
}

void AddHwpColumnEntry(const CReportItem& item, HwpCDC* hwp, const ItemDeviceBox& box, const CString& text);
void AddHmlColumnEntry(const CReportItem& item, HmlCDC* hml, const ItemDeviceBox& box, const CString& text);
void AddRtfColumnEntry(const CReportItem& item, RtfCDC* rtf, const ItemDeviceBox& box, const CString& text);
void AddDocxColumnEntry(const CReportItem& item, DocxCDC* docx, const ItemDeviceBox& box,
                        const CString& text);
void AddPptxColumnEntry(const CReportItem& item, PptxCDC* pptx, const ItemDeviceBox& box,
                        const CString& text);
void AddOdtColumnEntry(const CReportItem& item, OdtCDC* odt, const ItemDeviceBox& box, const CString& text);
void AddOdpColumnEntry(const CReportItem& item, OdpCDC* odp, const ItemDeviceBox& box, const CString& text);
