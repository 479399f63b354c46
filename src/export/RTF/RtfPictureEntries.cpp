/*
 * Draws one picture entry onto the RTF page as PNG. A bare entry becomes a single image at its
 * placement; any other gets the box fill, the image and the box borders, in that order, so the
 * borders lie over the picture. An entry with nothing to show returns before the text state is
 * reset.
 */
#include "export/RTF/RtfPictureEntries.h"

#include "export/RTF/RtfPageDevice.h"
#include "output/ImageOutput.h"

void WritePictureEntry(RtfCDC& rtf, const PagePictureEntry& entry) {
    if (entry.bare) {
        const PicturePlacement p = PlacementOf(entry);
        const CxImage* bare = BarePicture(entry);
        if (!bare)
            return;
        std::vector<uint8_t> png = EncodePicture(bare, CXIMAGE_FORMAT_PNG);
        if (png.empty()) {
            ReportPictureNotWritten(entry);
            return;
        }
        ResetPictureTextState(rtf);
        rtf.AddImage(p.x, p.y, p.w, p.h, CString("png"), std::move(png));
        return;
    }
    const CxImage* picture = entry.image.get();
    if (!ShowsPicture(entry))
        return;
    const PicturePlacement p = PlacementOf(entry);
    ResetPictureTextState(rtf);
    // A frame would hide the picture under it in readers: the item's box
    // is drawn with shapes instead, its borders over the picture.
    rtf.SetBorder(entry.item.borders);
    // The cropped image keeps its offset inside the box, with w and h as its drawn size; the
    // composed picture in the other branch covers the whole box.
    if (entry.sourcePicture) {
        int w = 0, h = 0;
        auto cropped = CropPictureToBox(*picture, p.boxW, p.boxH, p.w, p.h, w, h);
        // A null crop result means the whole picture is encoded.
        std::vector<uint8_t> bytes = EncodePicture(cropped ? cropped.get() : picture, CXIMAGE_FORMAT_PNG);
        rtf.AddBoxFill(p.x, p.y, p.boxW, p.boxH);
        rtf.AddImage(p.x + p.offX, p.y + p.offY, w, h, CString("png"), std::move(bytes));
        rtf.AddBoxBorders(p.x, p.y, p.boxW, p.boxH);
    } else {
        auto composed = ComposeEntryPicture(entry);
        rtf.AddBoxFill(p.x, p.y, p.boxW, p.boxH);
        rtf.AddImage(p.x, p.y, p.boxW, p.boxH, CString("png"),
                     EncodePicture(composed.get(), CXIMAGE_FORMAT_PNG));
        rtf.AddBoxBorders(p.x, p.y, p.boxW, p.boxH);
    }
}

void RtfPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
}
