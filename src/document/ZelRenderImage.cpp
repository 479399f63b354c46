#include <algorithm>
#include <memory>

#include "document/ZelBarcodeItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelRenderer.h"
#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "output/PictureHelpers.h"

namespace {

const CxImage* ValidPicture(const CxImage* picture) {
    return picture && picture->IsValid() && picture->GetWidth() > 0 && picture->GetHeight() > 0 ? picture
                                                                                                : nullptr;
}

} // namespace

void ZelPageRenderer::RenderImageItem(const ZelImageItem& item) {
    if (!IsItemVisible(item))
        return;
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;

    const ZelImageObject* resource = item.imageid.IsEmpty() ? nullptr : doc.FindImage(item.imageid);
    const CxImage* picture = resource ? ValidPicture(resource->GetPicture()) : nullptr;
    if (!picture && resource && !resource->GetLocation().IsEmpty()) {
        // A picture named by address is loaded once per document.
        auto& cache = doc.GetPictureCache();
        const CString& address = resource->GetLocation();
        auto cached = cache.find(address);
        if (cached == cache.end()) {
            std::shared_ptr<CxImage> loaded = LoadImageFromSource(address, CString());
            if (loaded)
                cached = cache.emplace(address, std::move(loaded)).first;
        }
        if (cached != cache.end())
            picture = ValidPicture(cached->second.get());
    }
    if (picture) {
        const double pw = picture->GetWidth(), ph = picture->GetHeight();
        int w = TruncUnit(W), h = TruncUnit(H);
        if (resource->GetOriginalSize()) {
            // Pixels at 96 per inch shown in points.
            w = TruncUnit(pw * 0.75 * scale);
            h = TruncUnit(ph * 0.75 * scale);
        } else if (resource->GetFixedRate()) {
            const double k = std::min(W / pw, H / ph);
            w = TruncUnit(k * pw);
            h = TruncUnit(k * ph);
        }
        std::unique_ptr<CxImage> tinted;
        if (resource->GetBrightness() != 0) {
            tinted = CreateTintedImage(*picture, resource->GetBrightness());
            if (ValidPicture(tinted.get()))
                picture = tinted.get();
        }
        double ox = 0, oy = 0;
        if (W > 0 && H > 0) {
            if (w < W)
                ox = item.halign == 1 ? (W - w) * 0.5 : item.halign == 2 ? W - w : 0;
            if (h < H)
                oy = item.valign == 1 ? (H - h) * 0.5 : item.valign == 2 ? H - h : 0;
        }
        if (auto* pptx = WriterAs<PptxCDC>(dc))
            pptx->SetItemText(item.imageid);
        const IBorderLines* border = nullptr;
        CString name;
        if (IsDrawingDevice() || kind == kDeviceText) {
            name.Format(CString("%s-%d"), resource->GetLocation(), resource->GetBrightness());
        } else {
            if (auto* hml = WriterAs<HmlCDC>(dc)) {
                hml->SetHAlign(item.halign);
                hml->SetVAlign(item.valign);
            }
            border = BorderOf(item.borderid);
        }
        DrawImageItem(nullptr, dc, nullptr, picture, TruncUnit(X), TruncUnit(Y), TruncUnit(W), TruncUnit(H),
                      TruncUnit(ox), TruncUnit(oy), w, h, scale, item.bandtype, border, name);
    }
    DrawBorder(X, Y, W, H, item.borderid);
}

void ZelPageRenderer::RenderBarcodeItem(const ZelBarcodeItem& item) {
    if (!IsItemVisible(item))
        return;
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;
    // A barcode made elsewhere comes as its picture; symbols are not drawn
    // again from their settings here.
    if (item.loadtype == 1) {
        if (const CxImage* picture = ValidPicture(item.picture.get())) {
            const bool named = IsDrawingDevice() || kind == kDeviceText;
            if (auto* pptx = WriterAs<PptxCDC>(dc))
                pptx->SetItemText(item.loadsrc);
            DrawImageItem(nullptr, dc, nullptr, picture, TruncUnit(X), TruncUnit(Y), TruncUnit(W),
                          TruncUnit(H), 0, 0, TruncUnit(W), TruncUnit(H), scale, item.bandtype, nullptr,
                          named ? item.loadsrc : CString());
        }
    }
    DrawBorder(X, Y, W, H, item.borderid);
}
