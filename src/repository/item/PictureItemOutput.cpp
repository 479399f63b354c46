#include "repository/item/PictureItemOutput.h"

#include <algorithm>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

int PictureAlignOffset(double boxSize, int pictureSize, int align) {
    if (!(boxSize > pictureSize))
        return 0;
    if (align == 1)
        return TruncUnit((boxSize - pictureSize) * 0.5);
    if (align == 2)
        return TruncUnit(boxSize - pictureSize);
    return 0;
}

CString NumberedPictureName(const CString& name, int number) {
    const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
    const int dot = name.ReverseFind(u'.');
    CString suffix;
    suffix.Format(CString("_%d"), number);
    if (dot > slash + 1)
        return name.Left(dot) + suffix + name.Mid(dot);
    return name + suffix;
}

namespace {

// Places and sizes beyond any page are held where the drawing layer's sums
// of them stay within int.
int PictureBounded(double v) {
    constexpr int kLimit = 1 << 29;
    return std::clamp(TruncUnit(v), -kLimit, kLimit);
}

void RecordPicture(CReportItem& item, ZelCDC* zel, double x, double y, const PictureRecordNames& names) {
    ZelItemRecord record = MakeItemRecord(item, x, y);
    const std::shared_ptr<CxImage>& tinted = item.GetTintedPicture();
    if (zel->GetRecordMode() == 2) {
        record.pictureName = names.referencePath;
        zel->AddImage(record, nullptr);
    } else if (tinted) {
        if (!tinted->IsValid())
            return;
        record.pictureName = NumberedPictureName(names.pictureName, zel->NextPictureNumber());
        zel->AddImage(record, std::make_shared<const CxImage>(*tinted));
    } else if (item.Settings().imagesByReference) {
        record.pictureName = names.byReferencePath;
        zel->AddImage(record, nullptr);
    }
}

void DrawPictureBorders(const CReportItem& item, CDC* dc, int kind, const ItemDeviceBox& box, double scale) {
    ItemPenScope pen(dc, kind, PS_SOLID, 1, item.GetForeColor());
    DrawCellBorders(dc, box.left, box.top, box.width, box.height, scale, item.GetBorderLines(), 1);
}

template <class Writer> void ResetPictureTextState(Writer* w) {
    w->SetFontColor(0);
    w->SetFont(CString(), -1, -1);
    w->SetUnderline(0);
    w->SetHAlign(0);
    w->SetVAlign(0);
}

} // namespace

void EmitItemPicture(CReportItem& item, CDC* dc, double x, double y, double scale,
                     const PictureRecordNames& names, const PictureOutputOptions& options) {
    const ItemDeviceBox box = item.GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);
    if (kind == kDevicePptx && options.pptxItemText)
        static_cast<PptxCDC*>(dc)->SetItemText(item.GetValue());

    // An invalid picture goes to no device: the writers would embed an
    // empty picture.
    const std::shared_ptr<CxImage>& picture = item.GetTintedPicture();
    if (picture && picture->IsValid() && box.width > 0 && box.height > 0) {
        const ItemPictureView view(item);
        const int w = PictureBounded(box.width), h = PictureBounded(box.height);
        const int pw = PictureBounded(item.GetPictureWidth()), ph = PictureBounded(item.GetPictureHeight());
        DrawImageItem(item.GetOwner().GetOutputControl(), dc, &view, picture.get(), PictureBounded(box.left),
                      PictureBounded(box.top), w, h, PictureAlignOffset(w, pw, item.GetHAlign()),
                      PictureAlignOffset(h, ph, item.GetVAlign()), pw, ph, scale, item.GetPageBandMarker(),
                      nullptr, CString());
    }

    switch (kind) {
    case kDeviceHwp: {
        auto* hwp = static_cast<HwpCDC*>(dc);
        ResetPictureTextState(hwp);
        hwp->SetBorder(item.GetBorderLines());
        hwp->SetLineSpace(0);
        hwp->AddText(box.left, box.top, box.width, box.height, CString(), CString(), EntryMargins{});
        return;
    }
    case kDeviceHml: {
        auto* hml = static_cast<HmlCDC*>(dc);
        ResetPictureTextState(hml);
        hml->SetBorder(item.GetBorderLines());
        hml->SetLineSpace(0);
        return;
    }
    case kDevicePptx: {
        auto* pptx = static_cast<PptxCDC*>(dc);
        if (options.pptxBackReset) {
            pptx->SetBackColor(0);
            pptx->SetTransparent(item.GetTransparent() != 0);
        }
        ResetPictureTextState(pptx);
        pptx->SetLineSpace(0);
        return;
    }
    case kDeviceZrf:
        RecordPicture(item, static_cast<ZelCDC*>(dc), x, y, names);
        return;
    case kDevicePdf:
        DrawPictureBorders(item, dc, kind, box, scale);
        return;
    case kDeviceScreen:
        CaptureItemLinkRect(item, box);
        DrawPictureBorders(item, dc, kind, box, scale);
        item.RaiseOwnerExtentA(box.left + box.width);
        item.RaiseOwnerExtentB(box.top + box.height);
        return;
    default:
        // The spreadsheets, DOCX, the OpenDocument formats and RTF take
        // nothing beyond the picture.
        return;
    }
}
