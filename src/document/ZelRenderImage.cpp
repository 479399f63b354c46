#include <algorithm>
#include <cmath>
#include <memory>

#include "barcode/DataMatrixBarcode.h"
#include "barcode/LinearBarcode.h"
#include "barcode/MaxiCodeBarcode.h"
#include "barcode/Pdf417Barcode.h"
#include "barcode/QrCodeBarcode.h"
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

char FirstByte(const CString& text, char fallback) {
    return text.IsEmpty() ? fallback : static_cast<char>(text[0] & 0xFF);
}

// Draws the item's symbol with its top-left corner at (x, y); false for a
// type no encoder has.
bool DrawBarcodeSymbol(const ZelBarcodeItem& item, CDC* target, int x, int y, double scale, COLORREF bars,
                       const ZelFontValues& font) {
    const int w = item.width, h = item.height;
    if (item.type >= 0 && item.type <= LinearBarcode::kPlanet) {
        LinearBarcode linear(item.type, item.subtype, bars, bars, font.face, font.style, font.size,
                             item.halign, item.valign, w, h, item.value, item.textvisible ? 1 : 0,
                             FirstByte(item.codabarstartchar, 'A'), FirstByte(item.codabarstopchar, 'B'),
                             item.codabarchecksum);
        linear.SetBarHeightOption(item.barheightoption);
        linear.SetCheckCharacterOption(item.checksum ? 1 : 0);
        linear.SetGs1Option(item.type == LinearBarcode::kCode128 && item.isgs1 ? 1 : 0);
        if (item.barwidthscale > 0)
            linear.SetWidthScale(item.barwidthscale);
        linear.SetRotation(item.rotate);
        linear.SetText(item.value);
        linear.Draw(target, x, y, scale, w, h);
        return true;
    }
    // Every two-dimensional encoder draws the same way once it is set up.
    auto draw = [&](auto& encoder) {
        encoder.Draw(target, x, y, scale, w, h);
        return true;
    };
    if (item.type == 18) {
        Pdf417Barcode pdf417(bars, item.halign, item.valign, w, h, item.value);
        pdf417.SetColumns(item.pdfcolumns);
        if (item.barheightscale > 0)
            pdf417.SetRowHeightFactor(item.barheightscale);
        return draw(pdf417);
    }
    // Settings a file leaves out keep the encoders' own defaults.
    if (item.type == 19) {
        DataMatrixBarcode matrix(bars, item.halign, item.valign, w, h, item.value);
        if (!item.encodemode.IsEmpty())
            matrix.SetEncoding(item.encodemode);
        matrix.SetGs1(item.isgs1 ? 1 : 0);
        if (item.datamatrixcellsize > 0)
            matrix.SetCellSize(item.datamatrixcellsize);
        matrix.SetAutoScale(item.isautoscale ? 1 : 0);
        return draw(matrix);
    }
    if (item.type == 20) {
        QrCodeBarcode qr(bars, item.halign, item.valign, w, h, item.value);
        if (!item.qrcodeerrorcorrection.IsEmpty())
            qr.SetLevel(item.qrcodeerrorcorrection);
        if (item.qrcodecellsize > 0)
            qr.SetCellSize(item.qrcodecellsize);
        if (!item.encodemode.IsEmpty())
            qr.SetEncoding(item.encodemode);
        qr.SetAutoFit(item.isautoscale ? 1 : 0);
        return draw(qr);
    }
    if (item.type == 21) {
        MaxiCodeBarcode maxi(item.halign, item.valign, w, h, bars, item.value);
        maxi.SetMode(item.maxicodemode);
        return draw(maxi);
    }
    return false;
}

// The picture as one entry of the page's device, with the text that goes
// with it; the caller keeps the picture for the call.
void AddPagePicture(CDC* dc, const CxImage* picture, int x, int y, int boxW, int boxH, int offX, int offY,
                    int imgW, int imgH, double scale, int band, const IBorderLines* border,
                    const CString& name, const CString& text) {
    if (!dc || scale == 0 || !std::isfinite(scale))
        return;
    std::shared_ptr<const CxImage> shared(std::shared_ptr<const CxImage>(), picture);
    PagePictureEntry entry = MakePictureEntry(nullptr, nullptr, std::move(shared), x, y, boxW, boxH, offX,
                                              offY, imgW, imgH, scale, band, border, name);
    entry.text = text;
    DeviceAddPicture(dc, -1, entry);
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
        const IBorderLines* border = nullptr;
        CString name;
        if (IsDrawingDevice() || !DeviceTakesPictures(dc))
            name.Format(CString("%s-%d"), resource->GetLocation(), resource->GetBrightness());
        else
            border = BorderOf(item.borderid);
        AddPagePicture(dc, picture, TruncUnit(X), TruncUnit(Y), TruncUnit(W), TruncUnit(H), TruncUnit(ox),
                       TruncUnit(oy), w, h, scale, item.bandtype, border, name, item.imageid);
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
    // A barcode made elsewhere comes as its picture.
    if (item.loadtype == 1) {
        if (const CxImage* picture = ValidPicture(item.picture.get())) {
            const bool named = IsDrawingDevice() || !DeviceTakesPictures(dc);
            AddPagePicture(dc, picture, TruncUnit(X), TruncUnit(Y), TruncUnit(W), TruncUnit(H), 0, 0,
                           TruncUnit(W), TruncUnit(H), scale, item.bandtype, nullptr,
                           named ? item.loadsrc : CString(), item.loadsrc);
        }
        DrawBorder(X, Y, W, H, item.borderid);
        return;
    }
    const COLORREF bars = ColorOf(item.fontcolorid, 0);
    const ZelFontValues font = FontOf(item.fontid);
    // The PDF devices place pictures, not the bar rectangles a symbol is
    // drawn with: they take the symbol as a picture, as the writers do.
    if ((IsDrawingDevice() && kind != kDevicePdf) || !DeviceTakesPictures(dc)) {
        DeviceSetBkMode(dc, kind, TRANSPARENT);
        DeviceSetTextColor(dc, kind, bars);
        if (!item.transparent)
            FillRect(TruncUnit(X), TruncUnit(Y), W, H, GetBrush(item.backcolorid));
        DrawBarcodeSymbol(item, dc, TruncUnit(X), TruncUnit(Y), scale, bars, font);
    } else {
        // The writers take pictures: the symbol is drawn at three times the
        // size into a picture of its own. The PDF devices get the picture
        // the report's barcode items give them, one unit larger each way and
        // shown in the item's box, so that a page drawn from its document
        // places the bars where the report did.
        const double pad = kind == kDevicePdf ? scale : 0;
        const int pw = TruncUnit(3 * (W + pad)), ph = TruncUnit(3 * (H + pad));
        if (pw > 0 && ph > 0 && platform::BitmapSizeAllowed(pw, ph)) {
            RasterDC target(pw, ph);
            if (!item.transparent)
                if (CBrush* brush = GetBrush(item.backcolorid))
                    DeviceFillRect(&target, 0.0, 0.0, pw, ph, brush);
            target.SetBkMode(TRANSPARENT);
            target.SetTextColor(bars);
            DrawBarcodeSymbol(item, &target, 0, 0, 3 * scale, bars, font);
            CxImage picture;
            if (picture.CreateFromBitmap(target.Bitmap())) {
                if (item.transparent)
                    MakeWhiteTransparent(picture);
                // Only a writer that frames the picture itself gets the borders.
                const ExportCDC* writer = DeviceWriter(dc);
                AddPagePicture(dc, &picture, TruncUnit(X), TruncUnit(Y), TruncUnit(W), TruncUnit(H), 0, 0,
                               TruncUnit(W), TruncUnit(H), scale, item.bandtype,
                               writer && writer->FramesBarcodePictures() ? BorderOf(item.borderid) : nullptr,
                               CString(), item.id);
            }
        }
    }
    DrawBorder(X, Y, W, H, item.borderid);
}
