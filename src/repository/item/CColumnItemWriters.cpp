// A column item handed to the export writers and the recording device
// context: one text entry, its text laid out as the writer asks.

#include "output/DateMask.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/ValueFormat.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemWriterState.h"

EntryMargins ColumnEntryMargins(const CReportItem& item) {
    return EntryMargins{static_cast<double>(item.GetLeftMargin()), static_cast<double>(item.GetRightMargin()),
                        static_cast<double>(item.GetTopMargin()),
                        static_cast<double>(item.GetBottomMargin())};
}

CString CColumnItem::ProduceText(CDC* dc, double x, double y, double scale, const HtmlPicture* html) {
    if (html) {
        OutputHtmlPicture(dc, *html, scale);
        return CString();
    }
    if (GetHtmlCodeProc())
        return OutputHtmlRuns(dc, x, y, scale, false);
    auto* writer = DeviceWriter(dc);
    LayoutWriterText(writer, *this, x, y, scale);
    return writer->GetTextLines();
}

PageTextEntry CColumnItem::MakeTextEntry(double x, double y, const ItemDeviceBox& box,
                                         EntryDetail detail) const {
    PageTextEntry entry;
    const bool withValueKind = detail == EntryDetail::Full;
    if (withValueKind)
        FillItemRecord(entry.item, *this, x, y);
    else
        FillItemPlacement(entry.item, *this, x, y);
    // The kind decision's digits and mask go with the entry; the item keeps
    // its value, which the other writers lay out as it is.
    if (withValueKind) {
        entry.item.valueKind = PeekValueKind();
        PeekNormalisedValue(entry.cellValue, entry.cellFormat);
    }
    entry.box = EntryBox{box.left, box.top, box.width, box.height};
    entry.margins = ColumnEntryMargins(*this);
    entry.text = GetValue();
    entry.markup = GetHtmlCodeProc() != 0;
    return entry;
}

void CColumnItem::DrawOnWriter(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box,
                               const HtmlPicture* html) {
    (void)kind;
    ExportCDC* writer = DeviceWriter(dc);
    const bool withValueKind = writer->GetEntryDetail() == EntryDetail::Full;
    PageTextEntry entry = MakeTextEntry(x, y, box, writer->GetEntryDetail());
    entry.asBound = Settings().jrfReportMode != 0;
    // A number becomes a date text only under a real date mask and when it
    // reads as a date: a mask such as "USD #,##0" keeps it a number.
    if (IsNumberKind(entry.item.valueKind)) {
        const bool normalised = !entry.cellValue.IsEmpty();
        const CString& value = normalised ? entry.cellValue : entry.text;
        const CString& mask = normalised ? entry.cellFormat : GetFormat();
        if (IsDateCell(mask, value))
            entry.dateText = FormatDateValue(value, mask);
    }
    const TextEntryLayout layout = writer->GetTextEntryLayout(entry);
    if (html && layout != TextEntryLayout::None && layout != TextEntryLayout::Markup) {
        // The picture takes the text's place; its writer names it after the
        // rendered file.
        writer->ClearTextLines();
        DeviceNameNextPicture(dc, html->name);
    }
    switch (layout) {
    case TextEntryLayout::None:
        // Never a picture here: the text of the runs.
        if (entry.markup)
            entry.text = JoinedHtmlRunText(*this);
        break;
    case TextEntryLayout::Text:
        entry.lines = ProduceText(dc, x, y, scale, html);
        break;
    case TextEntryLayout::ShownText:
        entry.lines = html || entry.markup ? ProduceText(dc, x, y, scale, html)
                                           : ProduceShownText(writer, entry, x, y, scale);
        break;
    case TextEntryLayout::Markup: {
        if (html)
            return RecordHtmlPicture(dc, x, y, *html);
        DeviceOpenMarkupEntry(dc, entry);
        FontSelection font;
        BeginFontSelection(font, dc, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
        entry.lines = OutputHtmlRuns(dc, x, y, scale, true);
        FontSelectionRestore(font);
        break;
    }
    }
    writer->AddTextEntry(entry);
    // The kind decision settles the item's value and mask once its entry is
    // out.
    if (withValueKind)
        GetValueKind();
}

CString CColumnItem::ProduceShownText(ExportCDC* writer, const PageTextEntry& entry, double x, double y,
                                      double scale) {
    FontSelection font;
    if (TextLayoutReadsDeviceFont())
        BeginFontSelection(font, writer, CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0));
    writer->ClearTextLines();
    CString shown = GetValue();
    // The cell keeps the value as bound; the text shown is the value as the
    // kind decision leaves it, formatted.
    if (IsNumberKind(entry.item.valueKind)) {
        const bool normalised = !entry.cellValue.IsEmpty();
        shown = FormatValue(normalised ? entry.cellValue : shown, normalised ? entry.cellFormat : GetFormat(),
                            GetColumnType());
    }
    DrawText(writer, x + GetLeft(), y + GetTop(), shown, scale);
    FontSelectionRestore(font);
    return writer->GetTextLines();
}

void CColumnItem::RecordHtmlPicture(CDC* dc, double x, double y, const HtmlPicture& html) {
    // Only valid picture data is handed to the page document, as a copy the
    // document owns.
    if (!html.picture || !html.picture->IsValid())
        return;
    ZelItemRecord record;
    FillItemRecord(record, *this, x, y);
    record.hAlign = 0;
    record.vAlign = 0;
    record.originalSize = 0;
    record.fixedRate = 1;
    DeviceRecordPicture(dc, record, html.picture.get(), true);
}
