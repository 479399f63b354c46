#pragma once
// The part of a page-document record that every item kind fills the same
// way: identity, place in report units, colours, flags, links, font and
// borders.

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

// (x, y) is the band origin the item is drawn at, in report units.
inline ZelItemRecord MakeItemRecordBase(const CReportItem& item, double x, double y) {
    ZelItemRecord r;
    r.id = item.GetId();
    r.x = x + item.GetLeft();
    r.y = y + item.GetTop();
    r.width = item.GetWidth();
    r.height = item.GetHeight();
    r.fgColor = item.GetForeColor();
    r.bgColor = item.GetBackColor();
    r.transparent = item.GetTransparent() ? 1 : 0;
    r.editable = item.GetEditable() ? 1 : 0;
    r.linked = item.GetLinked() ? 1 : 0;
    r.linkFileName = item.GetLinkFileName();
    r.linkArgs = &item.GetLinkArgs();
    r.linkStyle = item.GetLinkStyle();
    r.fontName = item.GetFaceName();
    r.fontStyle = item.GetFontStyle();
    r.fontSize = item.GetFontSize();
    r.hAlign = item.GetHAlign();
    r.vAlign = item.GetVAlign();
    r.borders = item.GetBorderLines();
    r.isPreview = item.GetPreviewVisible();
    r.isPrint = item.GetPrintVisible();
    r.bandPlacement = item.GetPageBandMarker();
    return r;
}
