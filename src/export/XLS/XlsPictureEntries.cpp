#include "export/XLS/XlsPictureEntries.h"

#include "export/XLS/XlsPageDevice.h"
#include "output/ImageOutput.h"
#include "output/PictureHelpers.h"

void WritePictureEntry(XLSCDC& xls, const PagePictureEntry& entry) {
    if (entry.bare) {
        // The sheet counts an entry without picture bytes among the
        // pictures it left out, which the export reports.
        const PicturePlacement p = PlacementOf(entry);
        ResetPictureTextState(xls);
        xls.SetCellType(CString("Image"));
        xls.SetCellFormat(CString());
        xls.SetBorder(nullptr);
        xls.AddPicture(p.x, p.y, p.w, p.h, EncodePicture(entry.image.get(), CXIMAGE_FORMAT_PNG));
        return;
    }
    const CxImage* picture = entry.image.get();
    if (!ShowsPicture(entry))
        return;
    const PicturePlacement p = PlacementOf(entry);
    ResetPictureTextState(xls);
    xls.SetCellType(CString("Image"));
    xls.SetCellFormat(CString());
    xls.SetBorder(entry.item.borders);
    if (entry.sourcePicture) {
        int w = 0, h = 0;
        auto cropped = CropPictureToBox(*picture, p.boxW, p.boxH, p.w, p.h, w, h);
        if (cropped && picture->GetTransIndex() >= 0)
            MakeWhiteTransparent(*cropped);
        xls.AddPicture(p.x + p.offX, p.y + p.offY, w, h,
                       EncodePicture(cropped ? cropped.get() : picture, CXIMAGE_FORMAT_PNG));
    } else {
        auto composed = ComposeEntryPicture(entry);
        xls.AddPicture(p.x, p.y, p.boxW, p.boxH, EncodePicture(composed.get(), CXIMAGE_FORMAT_PNG));
    }
}

void XlsPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
    // The drawing holds the picture without a frame: a whole item's borders
    // go out as an empty bordered cell over the picture's box.
    BorderSideLines sides;
    if (!entry.wholeItem || !entry.item.borders)
        return;
    entry.item.borders->FindBorderSides(sides);
    bool drawn = false;
    for (size_t side = 0; side < sides.lines.size(); ++side)
        drawn = drawn || (sides.found[side] && sides.lines[side].type != -1);
    if (!drawn)
        return;
    ResetEmptyEntryState(*this, entry.item.borders, true);
    SetCellType(kFrameKind);
    SetCellFormat(CString());
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString());
}
