#include "repository/item/CImageColumnItem.h"

#include <memory>

#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "repository/item/ColumnItemImageView.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemWriterState.h"

void CImageColumnItem::LoadPicture(double scale) {
    if (Settings().imageCache)
        SetPictureFile(GetValue(), scale);
    else
        ReloadPictureFile(GetValue(), scale);
}

namespace {

// What a page document records of the item: by reference when the document
// records pictures by path or the run loads none, else a copy of valid data.
void RecordImageColumn(CImageColumnItem& item, ZelCDC* zel, double x, double y) {
    ZelItemRecord record;
    FillItemRecord(record, item, x, y);
    record.pictureName = item.GetValue();
    record.originalSize = item.GetOriginalSize();
    record.fixedRate = item.GetFixedRate();
    const std::shared_ptr<CxImage>& tinted = item.GetTintedPicture();
    if (zel->GetRecordMode() == 2) {
        zel->AddImage(record, nullptr);
    } else if (tinted) {
        if (!tinted->IsValid())
            return;
        record.pictureName = CountedPictureName(item.GetValue(), zel->NextPictureNumber());
        zel->AddImage(record, std::make_shared<const CxImage>(*tinted));
    } else if (item.Settings().imagesByReference) {
        zel->AddImage(record, nullptr);
    }
}

} // namespace

void CImageColumnItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    const int kind = GetDeviceKind(dc);
    // Print-time pictures go to the control's list, which the print path
    // draws after the page's items.
    if (kind == kDeviceScreen && dc->IsPrinting() &&
        GetColumnName().CompareNoCase(CString("voiceyeImage")) == 0) {
        const CPoint origin = GetOwner().GetPreviewOrigin();
        GetOwner().AddPrintImage(TruncUnit(origin.x + GetLeft() + x), TruncUnit(origin.y + GetTop() + y),
                                 GetValue());
        return;
    }
    if (kind == kDeviceText)
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    if (!Settings().imagesByReference)
        LoadPicture(scale);
    if (kind == kDevicePptx)
        static_cast<PptxCDC*>(dc)->SetItemText(GetValue());

    const std::shared_ptr<CxImage> tinted = GetTintedPicture();
    if (tinted && tinted->IsValid() && box.width > 0 && box.height > 0) {
        ColumnItemImageView view(*this);
        DrawImageItem(GetOwner().GetOutputControl(), dc, &view, tinted.get(), TruncUnit(box.left),
                      TruncUnit(box.top), TruncUnit(box.width), TruncUnit(box.height),
                      TruncUnit(PictureOffsetInBox(box.width, GetPictureWidth(), GetHAlign())),
                      TruncUnit(PictureOffsetInBox(box.height, GetPictureHeight(), GetVAlign())),
                      GetPictureWidth(), GetPictureHeight(), scale, GetPageBandMarker(), nullptr, CString());
    }

    switch (kind) {
    case kDeviceHwp: {
        auto* hwp = static_cast<HwpCDC*>(dc);
        ResetColumnPictureState(hwp, GetBorderLines(), false);
        hwp->AddText(box.left, box.top, box.width, box.height, CString(), CString(), EntryMargins{});
        return;
    }
    case kDeviceHml:
        ResetColumnPictureState(static_cast<HmlCDC*>(dc), GetBorderLines(), false);
        return;
    case kDevicePptx: {
        auto* pptx = static_cast<PptxCDC*>(dc);
        pptx->SetBackColor(0);
        pptx->SetTransparent(GetTransparent() ? 1 : 0);
        ResetColumnPictureState(pptx, nullptr, false);
        return;
    }
    case kDeviceZrf:
        RecordImageColumn(*this, static_cast<ZelCDC*>(dc), x, y);
        return;
    case kDevicePdf:
    case kDeviceScreen: {
        if (kind == kDeviceScreen)
            ReportColumnLinkRect(*this, box);
        DrawColumnFrame(*this, dc, kind, box, scale, true);
        return;
    }
    default:
        return;
    }
}
