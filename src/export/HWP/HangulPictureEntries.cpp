/*
 * Turns one picture entry of a page into calls on the HWP or the HML writer. Both overloads handle
 * a bare picture first and return; otherwise they draw the picture if the entry shows one and, for
 * an entry that is a whole item, reset the writer to its empty-entry state and may add the item's
 * frame as a cell without text. The writers keep state between calls, so fonts, alignment and
 * borders are set before the call that adds the element. The page devices' methods only forward to
 * these functions.
 */
#include "export/HWP/HangulPictureEntries.h"

#include "export/HWP/HmlPageDevice.h"
#include "export/HWP/HwpPageDevice.h"
#include "output/ImageOutput.h"
#include "supporter/Base64Codec.h"

void WritePictureEntry(HwpCDC& hwp, const PagePictureEntry& entry) {
    if (entry.bare) {
        const PicturePlacement p = PlacementOf(entry);
        // Encoded before any writer state is touched, so a bare picture that yields no bytes
        // leaves the writer as it was.
        std::vector<uint8_t> jpeg = EncodePicture(BarePicture(entry), CXIMAGE_FORMAT_JPG);
        if (jpeg.empty()) {
            // A missing or invalid picture is passed over silently; only a valid one that could
            // not be encoded is reported.
            if (entry.image && entry.image->IsValid())
                ReportPictureNotWritten(entry);
            return;
        }
        ResetPictureTextState(hwp);
        hwp.SetLineSpace(0);
        hwp.AddImage(p.x, p.y, p.w, p.h, std::move(jpeg));
        return;
    }
    if (ShowsPicture(entry)) {
        const PicturePlacement p = PlacementOf(entry);
        ResetPictureTextState(hwp);
        hwp.SetLineSpace(0);
        if (entry.asIs) {
            hwp.AddImage(p.x, p.y, p.w, p.h, EncodePicture(entry.image.get(), CXIMAGE_FORMAT_JPG));
        } else {
            // The composed picture fills the entry's whole box, so it is placed with the box size
            // and not with the shown size p.w by p.h.
            auto composed = ComposeEntryPicture(entry);
            hwp.AddImage(p.x, p.y, p.boxW, p.boxH, EncodePicture(composed.get(), CXIMAGE_FORMAT_JPG));
        }
    }
    if (!entry.wholeItem)
        return;
    // The item's frame: an empty bordered cell over the picture.
    ResetEmptyEntryState(hwp, entry.item.borders, false);
    hwp.AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString(), CString(),
                entry.frameMargins);
}

namespace {

void WriteHmlPicture(HmlCDC& hml, const PagePictureEntry& entry) {
    const CxImage* picture = entry.image.get();
    const PicturePlacement p = PlacementOf(entry);
    hml.SetFontColor(0);
    hml.SetFont(CString(), -1, -1);
    hml.SetHAlign(entry.item.hAlign);
    hml.SetVAlign(entry.item.vAlign);
    hml.SetLineSpace(0);
    std::vector<uint8_t> bytes;
    if (entry.asIs) {
        bytes = EncodePicture(picture, CXIMAGE_FORMAT_JPG);
    } else if (picture->IsValid()) {
        // The picture at its shown size, without the rest of the box.
        auto shown = ComposePicture(*picture, p.w, p.h, 0, 0, p.w, p.h);
        bytes = EncodePicture(shown.get(), CXIMAGE_FORMAT_JPG);
    }
    if (bytes.empty()) {
        if (entry.bare)
            ReportPictureNotWritten(entry);
        return;
    }
    std::vector<uint8_t> text;
    Base64Codec().Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), text);
    CString base64 = CString::FromUtf8(reinterpret_cast<const char*>(text.data()));
    // A composed picture holds only the shown part, so its offset inside the box is added here: x
    // 100 with offset 5 is placed at 105.
    const int px = entry.asIs ? p.x : p.x + p.offX, py = entry.asIs ? p.y : p.y + p.offY;
    int id = hml.AddImageData(px, py, p.w, p.h, entry.inCell, base64, 0, entry.pictureNumber);
    // The data has to be added first, because the object in the cell refers to it by id. A
    // negative id means there is no data to refer to.
    if (entry.inCell && id >= 0) {
        hml.ClearTextLines();
        hml.SetBorder(entry.item.borders);
        hml.AddImageObject(p.x, p.y, p.boxW, p.boxH, id, CString(), entry.pictureNumber);
    }
}

} // namespace

void WritePictureEntry(HmlCDC& hml, const PagePictureEntry& entry) {
    if (entry.bare) {
        if (BarePicture(entry))
            WriteHmlPicture(hml, entry);
        return;
    }
    if (ShowsPicture(entry))
        WriteHmlPicture(hml, entry);
    if (!entry.wholeItem)
        return;
    // The neutral state of an empty entry after the item, framed by its
    // borders.
    ResetEmptyEntryState(hml, entry.item.borders, true);
    // A picture in a cell has the cell's frame; one on the page gets the
    // item's frame as an empty bordered cell without a fill over it.
    if (entry.inCell || !entry.item.borders)
        return;
    BorderSideLines sides;
    entry.item.borders->FindBorderSides(sides);
    bool framed = false;
    // One visible side is enough for a frame: it must be found, have a type of 0 or more and a
    // thickness above 0.
    for (size_t side = 0; side < sides.lines.size(); ++side)
        framed =
            framed || (sides.found[side] && sides.lines[side].type >= 0 && sides.lines[side].thickness > 0);
    if (!framed)
        return;
    // This also resets the back colour to none, so the frame cell does not cover the picture.
    hml.ClearTextLines();
    const ZelItemRecord& item = entry.item;
    hml.AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString(), CString(),
                nullptr, 0, entry.frameMargins, 0, 0, item.hAlign, item.vAlign, item.bandPlacement);
}

void HwpPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
}

void HmlPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
}
