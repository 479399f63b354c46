#include "repository/item/ItemWriterState.h"

#include "output/ReportFont.h"
#include "repository/item/CReportItem.h"

void LoadWriterFontAndAlign(ExportCDC* dc, const CReportItem& item) {
    dc->SetFontColor(item.GetForeColor());
    dc->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    dc->SetHAlign(item.GetHAlign());
    dc->SetVAlign(item.GetVAlign());
}

void LoadWriterItemState(ExportCDC* dc, const CReportItem& item) {
    if (!dc)
        return;
    LoadWriterFontAndAlign(dc, item);
    if (item.GetTransparent())
        dc->SetTransparent(1);
    else
        dc->SetBackColor(item.GetBackColor());
    dc->SetBorder(item.GetBorderLines());
    dc->SetLineSpace(item.GetLineSpace());
    dc->SetTextWidth(item.GetTextWidth());
    dc->SetWordWrap(item.GetWordWrap());
    dc->SetUnderline(item.GetUnderline());
    dc->SetUnderlineColor(item.GetUnderlineColor());
    dc->SetStrikeOut(item.GetStrike());
    dc->SetStrikeColor(item.GetStrikeColor());
    dc->SetHighlightColor(item.GetBackTransparent() ? -1 : static_cast<int>(item.GetHighlightColor()));
    dc->SetSuperscript(item.GetSuperscript());
    dc->SetSubscript(item.GetSubscript());
    dc->SetTextDirection(item.GetTextOrientation());
}

int LayoutWriterText(ExportCDC* dc, CReportItem& item, double x, double y, double scale) {
    if (!dc)
        return -1;
    // The text engine measures with a font it selects itself; the writer's
    // own font is made only for the layouts that read it.
    FontSelection font;
    if (item.TextLayoutReadsDeviceFont())
        BeginFontSelection(font, dc,
                           CreateReportFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize(), 0));
    return item.DrawText(dc, x + item.GetLeft(), y + item.GetTop(), item.GetValue(), scale);
}

void FillItemPlacement(ZelItemRecord& record, const CReportItem& item, double x, double y) {
    record.x = x + item.GetLeft();
    record.y = y + item.GetTop();
    record.width = item.GetWidth();
    record.height = item.GetHeight();
    record.fgColor = item.GetForeColor();
    record.bgColor = item.GetBackColor();
    record.transparent = item.GetTransparent();
    record.isPreview = item.GetPreviewVisible();
    record.isPrint = item.GetPrintVisible();
    record.bandPlacement = item.GetPageBandMarker();
    record.fontStyle = item.GetFontStyle();
    record.fontSize = item.GetFontSize();
    record.hAlign = item.GetHAlign();
    record.vAlign = item.GetVAlign();
    record.wordWrap = item.GetWordWrap();
}

void FillItemRecord(ZelItemRecord& record, const CReportItem& item, double x, double y) {
    FillItemPlacement(record, item, x, y);
    record.id = item.GetId();
    record.editable = item.GetEditable();
    record.linked = item.GetLinked();
    record.linkFileName = item.GetLinkFileName();
    record.linkArgs = &item.GetLinkArgs();
    record.linkStyle = item.GetLinkStyle();
    record.borders = item.GetBorderLines();
    record.fontName = item.GetFaceName();
    record.underline = item.GetUnderline();
    record.underlineColor = item.GetUnderlineColor();
    record.strike = item.GetStrike();
    record.strikeColor = item.GetStrikeColor();
    record.textDirectionText = item.GetTextDirection();
    record.leftMargin = item.GetLeftMargin();
    record.rightMargin = item.GetRightMargin();
    record.topMargin = item.GetTopMargin();
    record.bottomMargin = item.GetBottomMargin();
    record.lineSpace = item.GetLineSpace();
    record.textSpace = item.GetTextSpace();
    record.textWidth = item.GetTextWidth();
    record.textDirection = item.GetTextOrientation();
    record.richTextStyle = item.GetRichTextStyle();
    record.format = item.GetFormat();
    record.metaText = item.GetMetaText();
    record.columnType = item.GetColumnType();
    record.highlightNone = item.GetBackTransparent();
    record.highlightColor = item.GetHighlightColor();
    record.superscript = item.GetSuperscript();
    record.subscript = item.GetSubscript();
    record.textFlagA = item.GetTextFlagA();
    record.textFlagB = item.GetTextFlagB();
    record.originalSize = item.GetOriginalSize();
    record.fixedRate = item.GetFixedRate();
    record.lineType = item.GetLineType();
    record.thickness = item.GetThickness();
    record.direction = item.GetLineDir();
}
