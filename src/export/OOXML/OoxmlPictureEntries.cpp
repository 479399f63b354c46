#include "export/OOXML/OoxmlPictureEntries.h"

#include <algorithm>

#include "export/OOXML/PptxPageDevice.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/OOXML/docx/DocxPageDevice.h"
#include "output/ImageOutput.h"
#include "output/ShapeEntryHelpers.h"

namespace {

// The picture itself, cut to the box unless it goes out as it is, and the
// size it is shown at; null (with a report when it cannot be encoded) when
// there is nothing to write.
const CxImage* SourcePicture(const PagePictureEntry& entry, std::unique_ptr<CxImage>& cropped, int& w,
                             int& h) {
    const PicturePlacement p = PlacementOf(entry);
    w = std::min(p.boxW, p.w);
    h = std::min(p.boxH, p.h);
    if (!entry.asIs)
        cropped = CropPictureToBox(*entry.image, p.boxW, p.boxH, p.w, p.h, w, h);
    const CxImage* out = cropped ? cropped.get() : entry.image.get();
    if (!out->IsValid())
        return nullptr;
    if (EncodePicture(out, CXIMAGE_FORMAT_PNG).empty()) {
        ReportPictureNotWritten(entry);
        return nullptr;
    }
    return out;
}

// True when the map draws at least one side.
bool HasBorderLine(const IBorderLines* borders) {
    if (!borders)
        return false;
    BorderSideLines sides;
    borders->FindBorderSides(sides);
    for (size_t side = 0; side < sides.lines.size(); ++side)
        if (sides.found[side] && sides.lines[side].type != -1)
            return true;
    return false;
}

} // namespace

void WritePictureEntry(DocxCDC& docx, const PagePictureEntry& entry) {
    if (entry.bare ? BarePicture(entry) != nullptr : ShowsPicture(entry)) {
        ResetPictureTextState(docx);
        docx.SetLineSpace(0);
        WithShownPicture(entry, [&](int x, int y, int w, int h, const CxImage& picture) {
            docx.AddImage(x, y, w, h, picture, 0, entry.pictureNumber);
        });
    }
    // A picture of the document has no frame of its own: a whole item's
    // borders go out as an empty cell without a fill over the picture.
    if (!entry.wholeItem || !HasBorderLine(entry.item.borders))
        return;
    ResetEmptyEntryState(docx, entry.item.borders, true);
    docx.SetTransparent(1);
    docx.AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString(), CString(), 0,
                 entry.frameMargins, 0, entry.item.bandPlacement);
}

void WritePictureEntry(XLSXCDC& xlsx, const PagePictureEntry& entry) {
    const PicturePlacement p = PlacementOf(entry);
    if (entry.bare) {
        const CxImage* bare = BarePicture(entry);
        if (!bare)
            return;
        ResetPictureTextState(xlsx);
        xlsx.SetCellType(CString("Image"));
        xlsx.SetCellFormat(CString());
        xlsx.SetBorder(nullptr);
        xlsx.AddImage(p.x, p.y, p.w, p.h, *bare);
        return;
    }
    if (!ShowsPicture(entry))
        return;
    ResetPictureTextState(xlsx);
    xlsx.SetCellType(CString("Image"));
    xlsx.SetCellFormat(CString());
    xlsx.SetBorder(entry.item.borders);
    if (entry.sourcePicture) {
        int w = 0, h = 0;
        std::unique_ptr<CxImage> cropped;
        if (const CxImage* out = SourcePicture(entry, cropped, w, h))
            xlsx.AddImage(p.x + p.offX, p.y + p.offY, w, h, *out);
    } else if (auto composed = ComposeEntryPicture(entry)) {
        xlsx.AddImage(p.x, p.y, p.boxW, p.boxH, *composed);
    }
}

void WritePictureEntry(PptxCDC& pptx, const PagePictureEntry& entry) {
    if (entry.bare) {
        const PicturePlacement p = PlacementOf(entry);
        const CxImage* bare = BarePicture(entry);
        if (!bare)
            return;
        ResetPictureTextState(pptx);
        pptx.SetLineSpace(0);
        pptx.SetBorder(entry.frame);
        pptx.AddCell(p.x, p.y, p.w, p.h, CString(), CString("IMAGE"), CRect(0, 0, 0, 0), bare, entry.text);
        return;
    }
    if (ShowsPicture(entry)) {
        const PicturePlacement p = PlacementOf(entry);
        ResetPictureTextState(pptx);
        pptx.SetLineSpace(0);
        // A part of an item's drawing that names no text leaves the one set
        // for the picture.
        const CString text = entry.wholeItem || !entry.text.IsEmpty() ? entry.text : pptx.GetItemText();
        if (entry.sourcePicture || entry.asIs) {
            int w = 0, h = 0;
            std::unique_ptr<CxImage> cropped;
            if (const CxImage* out = SourcePicture(entry, cropped, w, h)) {
                pptx.SetBorder(entry.frame);
                pptx.AddCell(p.x + p.offX, p.y + p.offY, w, h, CString(), CString("IMAGE"), CRect(), out,
                             text);
            }
        } else if (auto composed = ComposeEntryPicture(entry)) {
            pptx.SetBorder(entry.item.borders);
            pptx.AddCell(p.x, p.y, p.boxW, p.boxH, CString(), CString("IMAGE"), CRect(), composed.get(),
                         text);
        }
    }
    if (!entry.wholeItem)
        return;
    // The neutral state of an empty entry after the item, its frame as an
    // empty bordered box over the picture where the entry asks for one.
    ResetEmptyEntryState(pptx, entry.item.borders, true);
    if (entry.frameBox)
        pptx.AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString(), CString(),
                     entry.frameMargins);
    pptx.SetBackColor(0);
    pptx.SetTransparent(entry.item.transparent != 0 ? 1 : 0);
}

void DocxPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
}

void XlsxPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
    // The drawing holds the picture without a frame: a whole item's borders
    // go out as an empty bordered cell under the picture's box.
    if (!entry.wholeItem || !HasBorderLine(entry.item.borders))
        return;
    ResetEmptyEntryState(*this, entry.item.borders, true);
    SetCellType(CString(u"Frame"));
    SetCellFormat(CString());
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString());
}

void PptxPageDevice::AddPictureEntry(const PagePictureEntry& entry) {
    WritePictureEntry(*this, entry);
    // The page draws a picture item's frame around its box; the slide draws
    // it as connectors, unless the frame went out as a bordered box.
    if (!entry.wholeItem || entry.frameBox)
        return;
    const COLORREF color = m_textColor;
    ForEachFrameSide(entry.item.borders, entry.box,
                     [&](const BorderLine& line, double x1, double y1, double x2, double y2) {
                         m_textColor = line.color;
                         AddLine(x1, y1, x2 - x1, y2 - y1, 0, line.type, line.thickness, 0, 0);
                     });
    m_textColor = color;
}
