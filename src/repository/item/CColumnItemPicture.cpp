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
    if (!DeviceTakesPictures(dc))
        return;
    LoadPicture(scale);
    const ColumnItemImageView view(*this);
    const double dx = PictureOffsetInBox(box.width, GetPictureWidth(), GetHAlign());
    const double dy = PictureOffsetInBox(box.height, GetPictureHeight(), GetVAlign());
    PagePictureEntry entry = MakePictureEntry(
        GetOwner().GetOutputControl(), &view, GetTintedPicture(), TruncUnit(box.left), TruncUnit(box.top),
        TruncUnit(box.width), TruncUnit(box.height), TruncUnit(dx), TruncUnit(dy), GetPictureWidth(),
        GetPictureHeight(), scale, GetPageBandMarker(), nullptr, CString());
    FillItemRecord(entry.item, *this, x, y);
    entry.item.originalSize = GetOriginalSize();
    entry.item.fixedRate = GetFixedRate();
    entry.wholeItem = true;
    entry.text = GetValue();
    entry.frameMargins = ColumnEntryMargins(*this);
    entry.frameBox = true;
    // The value names data the owner fetches, not a path to refer to.
    entry.byPath = false;
    entry.copyName = GetValue();
    DeviceAddPicture(dc, kind, entry);
    if (DeviceDrawsFrames(kind))
        DrawColumnFrame(*this, dc, kind, box, scale, true);
}
