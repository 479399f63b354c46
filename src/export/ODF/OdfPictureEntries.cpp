#include "export/ODF/OdfPictureEntries.h"

#include "export/ODF/OdpPageDevice.h"
#include "export/ODF/OdsPageDevice.h"
#include "export/ODF/OdtPageDevice.h"
#include "output/ImageOutput.h"

namespace {

// The font and alignment a picture entry starts from (the colour stays).
void ResetFontAndAlignment(ExportCDC& writer) {
    writer.SetFont(CString(), -1, -1);
    writer.SetHAlign(0);
    writer.SetVAlign(0);
}

} // namespace

void WritePictureEntry(OdtCDC& odt, const PagePictureEntry& entry) {
    if (entry.bare ? !BarePicture(entry) : !ShowsPicture(entry))
        return;
    ResetFontAndAlignment(odt);
    odt.SetLineSpace(0);
    WithShownPicture(entry, [&](int x, int y, int w, int h, const CxImage& picture) {
        odt.AddImage(x, y, w, h, picture);
    });
}

void WritePictureEntry(OdsCDC& ods, const PagePictureEntry& entry) {
    if (entry.bare ? !BarePicture(entry) : !ShowsPicture(entry))
        return;
    ResetFontAndAlignment(ods);
    WithShownPicture(entry, [&](int x, int y, int w, int h, const CxImage& picture) {
        ods.AddImage(x, y, w, h, picture);
    });
}

void WritePictureEntry(OdpCDC& odp, const PagePictureEntry& entry) {
    if (entry.bare ? !BarePicture(entry) : !ShowsPicture(entry))
        return;
    ResetFontAndAlignment(odp);
    WithShownPicture(entry, [&](int x, int y, int w, int h, const CxImage& picture) {
        odp.AddImage(x, y, w, h, picture, 0);
    });
}

// The page draws a picture item's frame around its box; so does the document.
void OdtPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
    for (const OdfShape& line : MakeFrameLines(entry))
        m_document.AddShape(line);
}

void OdsPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
}

void OdpPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
    for (const OdfShape& line : MakeFrameLines(entry))
        m_document.AddShape(line);
}
