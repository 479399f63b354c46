// Columns of binary types hold pictures: the value names the picture, which
// the owner fetches, and the item draws it into its box.

#include <algorithm>
#include <memory>

#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/ColumnItemImageView.h"
#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemWriterState.h"

CString CountedPictureName(const CString& name, int number) {
    const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
    const int dot = name.ReverseFind(u'.');
    CString counted;
    if (dot > slash + 1)
        counted.Format(CString("%s_%d%s"), name.Left(dot), number, name.Mid(dot));
    else
        counted.Format(CString("%s_%d"), name, number);
    return counted;
}

void CColumnItem::LoadPicture(double scale) {
    // The item holds its share of the picture only: the owner's image cache
    // may hold it too, and evicting it there leaves this share valid.
    SetPicture(nullptr);
    SetTintedPicture(nullptr);
    SetPictureSize(0, 0);
    SetPictureFileName(GetValue());
    SetImageSource(GetValue());
    std::shared_ptr<CxImage> picture;
    if (!GetValue().IsEmpty())
        picture = GetOwner().LoadColumnPicture(GetValue());
    if (picture && (!picture->IsValid() || picture->GetWidth() == 0 || picture->GetHeight() == 0))
        picture.reset();
    SetPicture(std::move(picture));
    FitPictureToItem(scale);
}

void CColumnItem::DrawPictureColumn(CDC* dc, int kind, double x, double y, double scale,
                                    const ItemDeviceBox& box) {
    if (kind == kDeviceText)
        return;
    LoadPicture(scale);
    if (kind == kDevicePptx)
        static_cast<PptxCDC*>(dc)->SetItemText(GetValue());

    const std::shared_ptr<CxImage> tinted = GetTintedPicture();
    const bool drawable = tinted && tinted->IsValid();
    if (drawable && box.width > 0 && box.height > 0) {
        ColumnItemImageView view(*this);
        const double dx = PictureOffsetInBox(box.width, GetPictureWidth(), GetHAlign());
        const double dy = PictureOffsetInBox(box.height, GetPictureHeight(), GetVAlign());
        DrawImageItem(GetOwner().GetOutputControl(), dc, &view, tinted.get(), TruncUnit(box.left),
                      TruncUnit(box.top), TruncUnit(box.width), TruncUnit(box.height), TruncUnit(dx),
                      TruncUnit(dy), GetPictureWidth(), GetPictureHeight(), scale, GetPageBandMarker(),
                      nullptr, CString());
    }

    switch (kind) {
    case kDeviceHwp: {
        auto* hwp = static_cast<HwpCDC*>(dc);
        ResetColumnPictureState(hwp, GetBorderLines(), false);
        AddColumnEntry(*this, hwp, kind, box, CString());
        return;
    }
    case kDeviceHml:
        ResetColumnPictureState(static_cast<HmlCDC*>(dc), GetBorderLines(), true);
        return;
    case kDevicePptx: {
        auto* pptx = static_cast<PptxCDC*>(dc);
        ResetColumnPictureState(pptx, GetBorderLines(), true);
        AddColumnEntry(*this, pptx, kind, box, CString());
        return;
    }
    case kDeviceZrf: {
        // The page document gets its own copy, and only of valid data.
        if (!drawable)
            return;
        ZelItemRecord record;
        FillItemRecord(record, *this, x, y);
        auto* zel = static_cast<ZelCDC*>(dc);
        record.pictureName = CountedPictureName(GetValue(), zel->NextPictureNumber());
        record.originalSize = GetOriginalSize();
        record.fixedRate = GetFixedRate();
        zel->AddImage(record, std::make_shared<const CxImage>(*tinted));
        return;
    }
    case kDevicePdf:
    case kDeviceScreen: {
        DrawColumnFrame(*this, dc, kind, box, scale, true);
        return;
    }
    default:
        return;
    }
}
