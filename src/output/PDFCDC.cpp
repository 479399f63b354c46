#include "output/WriterDeviceContexts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "output/CellBorders.h"
#include "output/DeviceShapes.h"
#include "output/ImageOutput.h"
#include "output/PictureHelpers.h"
#include "platform/CheckedCast.h"
#include "platform/CodePage.h"
#include "supporter/TempFileManager.h"

PDFCDC::PDFCDC(CDC* reference) : ExportCDC(reference) {
    CDC::SetBkMode(TRANSPARENT);
    CDC::SetTextColor(RGB(0, 0, 0));
}

CGdiObject* PDFCDC::SelectStockObject(int index) {
    m_brushMode = index;
    return nullptr;
}

COLORREF PDFCDC::SetTextColor(COLORREF color) {
    CDC::SetTextColor(color);
    return color;
}

CPen* PDFCDC::GetCurrentPen() const {
    return GetReferenceDC() ? GetReferenceDC()->GetCurrentPen() : CDC::GetCurrentPen();
}

CBrush* PDFCDC::GetCurrentBrush() const {
    return GetReferenceDC() ? GetReferenceDC()->GetCurrentBrush() : CDC::GetCurrentBrush();
}

CString PDFCDC::AddImageName(const CString&) {
    return CString();
}

void PDFCDC::FillPie(int, int, int, int, int, int) {}

void PDFCDC::Arc(int, int, int, int, int, int) {}

void PDFCDC::DrawRGBImage(int, int, int, int, const std::vector<BYTE>&) {}

void PDFCDC::DrawBitmap(CDC*, CBitmap*, int, int, int, int) {}

// The PDF device draws a shape with its own operations: its styled lines,
// outlines and fills.
void PDFCDC::AddShapeEntry(const PageShapeEntry& entry) {
    DrawShapeEntry(this, kDevicePdf, entry);
}

void PDFCDC::AddPictureEntry(const PagePictureEntry& entry) {
    if (entry.bare) {
        const CxImage* bare = BarePicture(entry);
        if (!bare)
            return;
        const PicturePlacement p = PlacementOf(entry);
        // A symbol repeated (or a chart drawn again) is one picture.
        CString key;
        key.Format(CString("bare-%016llx"), static_cast<unsigned long long>(PictureContentHash(*bare)));
        if (!DrawPicture(p.x, p.y, p.w, p.h, entry.whiteTransparent, *bare, key))
            ReportPictureNotWritten(entry);
        return;
    }
    const CxImage* picture = entry.image.get();
    if (!ShowsPicture(entry))
        return;
    const auto [x, y, boxW, boxH, offX, offY, w1, h1] = PlacementOf(entry);
    int w = std::min(boxW, w1), h = std::min(boxH, h1);
    int cw = w, ch = h;
    bool cropped = false;
    if (!entry.asIs && (w1 > boxW || h1 > boxH)) {
        cropped = true;
        cw = platform::SaturatingCast<int>(picture->GetXDPI() * static_cast<double>(w) / 72.0);
        ch = platform::SaturatingCast<int>(picture->GetYDPI() * static_cast<double>(h) / 72.0);
        if (cw > boxW)
            w = boxW;
        if (ch > boxH)
            h = boxH;
    }
    // Two pictures with the same source text (or none) must not share an
    // embedded picture: the content is part of the key.
    CString key;
    key.Format(CString("%s-%d-%d"), entry.resourceKey, cw, ch);
    key.AppendFormat(CString("-%016llx"), static_cast<unsigned long long>(PictureContentHash(*picture)));
    CString found = FindImage(key);
    if (!found.IsEmpty()) {
        DrawImage(x + offX, y + offY, w, h, 1, std::string(), found, key);
        return;
    }
    const bool resample = !entry.asIs && !entry.sourcePicture;
    std::unique_ptr<CxImage> prepared;
    const CxImage* source = picture;
    std::unique_ptr<CxImage> crop;
    if (cropped) {
        crop = std::make_unique<CxImage>();
        if (picture->Crop(0, 0, cw, ch, crop.get()))
            source = crop.get();
    }
    if (resample) {
        int rw = TruncUnit(w * entry.resampleFactor), rh = TruncUnit(h * entry.resampleFactor);
        if (picture->GetTransIndex() >= 0) {
            prepared = ComposePicture(*source, rw, rh, 0, 0, rw, rh);
            if (prepared)
                MakeWhiteTransparent(*prepared);
        } else {
            prepared = std::make_unique<CxImage>(*source);
            if (!prepared->Resample2(rw, rh, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT))
                prepared.reset();
        }
    }
    const CxImage* out = prepared ? prepared.get() : source;
    if (!out->IsValid())
        return;
    if (!DrawPicture(x + offX, y + offY, w, h, 1, *out, key))
        ReportPictureNotWritten(entry);
}

bool PDFCDC::DrawPicture(int x, int y, int width, int height, int flags, const CxImage& picture,
                         const CString& key) {
    CString failure;
    const CString path = MakeTempFilePath(CString(PictureMarker::Pdf), CString("png"), &failure);
    if (path.IsEmpty())
        AddWarning(failure);
    if (path.IsEmpty() || !picture.Save(path, CXIMAGE_FORMAT_PNG)) {
        if (!path.IsEmpty())
            DeleteTempFile(path);
        return false;
    }
    DrawImage(x, y, width, height, flags, platform::WideToAnsiBytes(path.View()), CString(), key);
    std::error_code ec;
    std::filesystem::remove(path.ToUtf8(), ec);
    return true;
}
