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
    if (!DeviceTakesPictures(dc))
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    if (!Settings().imagesByReference)
        LoadPicture(scale);
    const ColumnItemImageView view(*this);
    PagePictureEntry entry = MakePictureEntry(
        GetOwner().GetOutputControl(), &view, GetTintedPicture(), TruncUnit(box.left), TruncUnit(box.top),
        TruncUnit(box.width), TruncUnit(box.height),
        TruncUnit(PictureOffsetInBox(box.width, GetPictureWidth(), GetHAlign())),
        TruncUnit(PictureOffsetInBox(box.height, GetPictureHeight(), GetVAlign())), GetPictureWidth(),
        GetPictureHeight(), scale, GetPageBandMarker(), nullptr, CString());
    FillItemRecord(entry.item, *this, x, y);
    entry.item.pictureName = GetValue();
    entry.item.originalSize = GetOriginalSize();
    entry.item.fixedRate = GetFixedRate();
    entry.wholeItem = true;
    entry.text = GetValue();
    entry.pathReference = GetValue();
    entry.copyName = GetValue();
    if (Settings().imagesByReference)
        entry.missingReference = GetValue();
    DeviceAddPicture(dc, kind, entry);
    if (!DeviceDrawsFrames(kind))
        return;
    if (kind == kDeviceScreen)
        ReportColumnLinkRect(*this, box);
    DrawColumnFrame(*this, dc, kind, box, scale, true);
}
