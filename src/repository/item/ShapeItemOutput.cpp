#include "repository/item/ShapeItemOutput.h"

#include <algorithm>
#include <cmath>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/GdiObjects.h"
#include "repository/item/ItemWriterState.h"

namespace {
constexpr double kShapeLimit = 1 << 29;
}

ItemDeviceBox BoundedDrawBox(const ItemDeviceBox& box) {
    auto bound = [](double v) { return std::isfinite(v) ? std::clamp(v, -kShapeLimit, kShapeLimit) : 0.0; };
    return ItemDeviceBox{bound(box.left), bound(box.top), bound(box.width), bound(box.height)};
}

int ItemXlsThickness(int thickness) {
    if (thickness == 1)
        return 1;
    if (thickness == 2)
        return 4;
    if (thickness >= 3)
        return 6;
    return thickness;
}

std::vector<uint8_t> RenderItemPng(int width, int height, const std::function<void(CDC&)>& draw) {
    std::vector<uint8_t> png;
    if (width <= 0 || height <= 0 || !platform::BitmapSizeAllowed(width, height))
        return png;
    CDC screen;
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen))
        return png;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, width, height))
        return png;
    memory.SelectObject(&bitmap);
    CBrush white(RGB(255, 255, 255));
    DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(width), static_cast<double>(height), &white);
    draw(memory);
    CxImage picture;
    if (picture.CreateFromBitmap(bitmap) && picture.IsValid())
        picture.Encode(png, CXIMAGE_FORMAT_PNG);
    memory.DeleteDC();
    return png;
}

void AddXlsItemPicture(XLSCDC* xls, const CString& cellType, int x, int y, int width, int height,
                       std::vector<uint8_t> png) {
    if (!xls || png.empty() || width <= 0 || height <= 0)
        return;
    xls->SetFontColor(0);
    xls->SetFont(CString(), -1, -1);
    xls->SetHAlign(0);
    xls->SetVAlign(0);
    xls->SetCellType(cellType);
    xls->SetCellFormat(CString());
    xls->AddPicture(x, y, width, height, std::move(png));
}

void CaptureItemLinkRect(const CReportItem& item, const ItemDeviceBox& box) {
    if (!item.Settings().linkCaptureMode || !item.GetLinked())
        return;
    IItemOwner& owner = item.GetOwner();
    const CPoint origin = owner.GetPreviewOrigin();
    const int left = TruncUnit(origin.x + box.left), top = TruncUnit(origin.y + box.top);
    const int right = TruncUnit(left + box.width), bottom = TruncUnit(top + box.height);
    owner.SetLinkItemRect(item.GetId(), CRect(left, top, right, bottom));
}

EntryMargins ItemEntryMargins(const CReportItem& item) {
    return EntryMargins{static_cast<double>(item.GetLeftMargin()), static_cast<double>(item.GetRightMargin()),
                        static_cast<double>(item.GetTopMargin()),
                        static_cast<double>(item.GetBottomMargin())};
}

void LoadPptxItemState(CReportItem& item, PptxCDC* pptx) {
    pptx->SetFontColor(item.GetForeColor());
    pptx->SetUnderline(item.GetUnderline() != 0);
    pptx->SetFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize());
    pptx->SetHAlign(item.GetHAlign());
    pptx->SetVAlign(item.GetVAlign());
    pptx->SetCellType(item.GetValueKind());
    pptx->SetCellFormat(item.GetFormat());
    pptx->SetTransparent(item.GetTransparent() != 0);
    pptx->SetBackColor(item.GetBackColor());
    pptx->SetBorder(item.GetBorderLines());
}

void SetShapeColors(ExportCDC* writer, const CReportItem& item) {
    writer->SetFontColor(item.GetForeColor());
    if (!item.GetTransparent())
        writer->SetBackColor(item.GetBackColor());
}

void AddPptxShape(CReportItem& item, PptxCDC* pptx, const ItemDeviceBox& box, const CString& kind) {
    LoadPptxItemState(item, pptx);
    // Lines a text item left in the buffer are not the shape's text.
    pptx->ClearTextLines();
    pptx->AddText(box.left, box.top, box.width, box.height, pptx->GetTextLines(), kind,
                  ItemEntryMargins(item));
}

void AddHmlShapeCell(const CReportItem& item, HmlCDC* hml, const ItemDeviceBox& box, const CString& kind) {
    hml->AddCell(box.left, box.top, box.width, box.height, item.GetValue(), kind, nullptr,
                 item.GetLineSpace(), ItemEntryMargins(item), item.GetTextOrientation(), item.GetWordWrap(),
                 item.GetHAlign(), item.GetVAlign(), item.GetPageBandMarker());
}

ZelItemRecord MakeItemRecord(const CReportItem& item, double x, double y) {
    ZelItemRecord record;
    FillItemRecord(record, item, x, y);
    return record;
}

PageShapeEntry MakeShapeEntry(const CReportItem& item, PageShapeKind kind, double x, double y, double scale) {
    PageShapeEntry entry;
    entry.kind = kind;
    FillItemRecord(entry.item, item, x, y);
    entry.item.valueKind = item.PeekValueKind();
    const ItemDeviceBox box = item.GetDeviceBox(x, y, scale);
    entry.box = EntryBox{box.left, box.top, box.width, box.height};
    entry.scale = scale;
    entry.text = item.GetValue();
    entry.tableEdge = item.GetTableEdgeItem();
    entry.linesAsPictures = item.Settings().excelExportLineItem;
    return entry;
}

void AddItemShape(const CReportItem& item, CDC* dc, const PageShapeEntry& entry) {
    if (!DeviceWriter(dc))
        CaptureItemLinkRect(item,
                            ItemDeviceBox{entry.box.left, entry.box.top, entry.box.width, entry.box.height});
    DeviceAddShape(dc, GetDeviceKind(dc), entry);
}
