/*
 * Turns a whole picture entry into at most one AddImage call, trying the path reference (record
 * mode 2 only), then the picture data, then the reference for a missing picture.
 */
#include "document/ZelPictureEntries.h"

#include "document/ZelRecordingCDC.h"
#include "output/ImageOutput.h"

void WritePictureEntry(ZelCDC& zel, const PagePictureEntry& entry) {
    if (!entry.wholeItem)
        return;
    ZelItemRecord record = entry.item;
    if (zel.GetRecordMode() == 2 && entry.byPath) {
        record.pictureName = entry.pathReference;
        zel.AddImage(record, nullptr);
    } else if (entry.image) {
        // The page document gets its own copy, and only of valid data.
        if (!entry.image->IsValid())
            return;
        // The number is taken after the validity check, so a rejected picture uses none up.
        record.pictureName = NumberPictureName(entry.copyName, zel.NextPictureNumber());
        zel.AddImage(record, std::make_shared<const CxImage>(*entry.image));
    } else if (!entry.missingReference.IsEmpty()) {
        record.pictureName = entry.missingReference;
        zel.AddImage(record, nullptr);
    }
}

void ZelRecordingCDC::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
}
