/*
 * Turns a loaded picture into one device entry: the item's box is scaled to device units, the
 * picture is aligned inside it, and the record names are attached before the entry is handed over.
 * Devices that do not draw frames are finished at that point. The others get the border lines
 * next, and the screen also gets a link rectangle and the owner's extents.
 */
#include "repository/item/PictureItemOutput.h"

#include <algorithm>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

int PictureAlignOffset(double boxSize, int pictureSize, int align) {
    // Written as a negation so that a NaN box size also gives 0, as an equal or larger picture
    // does.
    if (!(boxSize > pictureSize))
        return 0;
    // A box of 200 with a picture of 120 gives 40 here and 80 at alignment 2.
    if (align == 1)
        return TruncUnit((boxSize - pictureSize) * 0.5);
    if (align == 2)
        return TruncUnit(boxSize - pictureSize);
    return 0;
}

CString NumberedPictureName(const CString& name, int number) {
    return NumberPictureName(name, number);
}

namespace {

// Places and sizes beyond any page are held where the drawing layer's sums
// of them stay within int.
int PictureBounded(double v) {
    // Three such values still add up within int (3 * 2^29 = 1610612736); four would overflow.
    constexpr int kLimit = 1 << 29;
    return std::clamp(TruncUnit(v), -kLimit, kLimit);
}

void DrawPictureBorders(const CReportItem& item, CDC* dc, int kind, const ItemDeviceBox& box, double scale) {
    ItemPenScope pen(dc, kind, PS_SOLID, 1, item.GetForeColor());
    DrawCellBorders(dc, box.left, box.top, box.width, box.height, scale, item.GetBorderLines(), 1);
}

} // namespace

void EmitItemPicture(CReportItem& item, CDC* dc, double x, double y, double scale,
                     const PictureRecordNames& names, const PictureOutputOptions& options) {
    const ItemDeviceBox box = item.GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);
    const ItemPictureView view(item);
    const int w = PictureBounded(box.width), h = PictureBounded(box.height);
    const int pw = PictureBounded(item.GetPictureWidth()), ph = PictureBounded(item.GetPictureHeight());
    PagePictureEntry entry = MakePictureEntry(
        item.GetOwner().GetOutputControl(), &view, item.GetTintedPicture(), PictureBounded(box.left),
        PictureBounded(box.top), w, h, PictureAlignOffset(w, pw, item.GetHAlign()),
        PictureAlignOffset(h, ph, item.GetVAlign()), pw, ph, scale, item.GetPageBandMarker(), nullptr,
        CString());
    entry.item = MakeItemRecord(item, x, y);
    entry.wholeItem = true;
    if (options.itemText)
        entry.text = item.GetValue();
    entry.pathReference = names.referencePath;
    entry.copyName = names.pictureName;
    if (item.Settings().imagesByReference)
        entry.missingReference = names.byReferencePath;
    DeviceAddPicture(dc, kind, entry);

    // The screen and the PDF device draw the item's frame themselves.
    if (!DeviceDrawsFrames(kind))
        return;
    if (kind == kDeviceScreen)
        CaptureItemLinkRect(item, box);
    // Comes after the picture is added, so the lines are not painted over by it.
    DrawPictureBorders(item, dc, kind, box, scale);
    if (kind == kDeviceScreen) {
        item.RaiseOwnerExtentA(box.left + box.width);
        item.RaiseOwnerExtentB(box.top + box.height);
    }
}
