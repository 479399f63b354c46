#include "output/PictureHelpers.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct Resources {
    std::mutex mutex;
    std::map<int, std::vector<uint8_t>> png;
};

Resources& Res() {
    static Resources r;
    return r;
}

bool IsWhite(const RGBQUAD& c) {
    return c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
}

} // namespace

void RegisterPngResource(int id, std::vector<uint8_t> png) {
    Resources& r = Res();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.png[id] = std::move(png);
}

std::unique_ptr<CxImage> LoadPngResource(int id) {
    std::vector<uint8_t> bytes;
    {
        Resources& r = Res();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.png.find(id);
        if (it == r.png.end())
            return nullptr;
        bytes = it->second;
    }
    auto picture = std::make_unique<CxImage>();
    if (!picture->Decode(bytes.data(), bytes.size(), CXIMAGE_FORMAT_PNG))
        return nullptr;
    return picture;
}

int IsMonochromeBmp(const CxImage& picture) {
    return picture.GetType() == CXIMAGE_FORMAT_BMP && picture.GetNumColors() == 2 &&
                   picture.GetPaletteSize() == 8
               ? 1
               : 0;
}

void MakeWhiteTransparent(CxImage& picture) {
    if (!picture.IsValid())
        return;
    // A palette picture has one transparent entry at most, and entry 0 need
    // not be white: it is turned into a true-colour picture with alpha so
    // that exactly its white pixels go.
    if (picture.GetNumColors() > 0)
        picture.AlphaCreate();
    picture.SetTransIndex(0);
    picture.SetTransColor(RGBQUAD{255, 255, 255, 0});
    const bool alpha = picture.AlphaIsValid();
    const long w = static_cast<long>(picture.GetWidth()), h = static_cast<long>(picture.GetHeight());
    for (long y = h - 1; y >= 0; --y) {
        for (long x = 0; x < w; ++x) {
            RGBQUAD c = picture.GetPixelColor(x, y, true);
            if (IsWhite(c) && alpha)
                picture.SetPixelColor(x, y, RGBQUAD{255, 255, 255, 0}, true);
        }
    }
}

std::unique_ptr<CxImage> CreateTintedImage(const CxImage& source, int tint) {
    auto copy = std::make_unique<CxImage>(source, true, true, true);
    if (tint == 0 || !source.IsValid())
        return copy;
    const bool palette = source.GetNumColors() > 0;
    // Tinted colours are not in the palette: the copy is made true-colour
    // (transparent entries become alpha) rather than snapped back to it.
    if (palette)
        copy->AlphaCreate();
    const long trans = source.GetTransIndex();
    const bool keyed = trans >= 0 && !source.AlphaIsValid();
    const RGBQUAD key = source.GetTransColor();
    const long w = static_cast<long>(source.GetWidth()), h = static_cast<long>(source.GetHeight());
    auto shift = [tint](BYTE c) {
        int64_t v = c + (static_cast<int64_t>(255 - c) * tint) / 50;
        return static_cast<BYTE>(std::clamp<int64_t>(v, 0, 255));
    };
    for (long x = 0; x < w; ++x) {
        for (long y = 0; y < h; ++y) {
            RGBQUAD c = source.GetPixelColor(x, y, true);
            if (IsWhite(c))
                continue;
            // Only a palette picture has pixel indexes; a true-colour one
            // reads 0 everywhere and would otherwise never be tinted.
            if (palette && static_cast<long>(source.GetPixelIndex(x, y)) == trans)
                continue;
            // A transparent colour keeps its colour, or it would show.
            if (!palette && keyed && c.rgbRed == key.rgbRed && c.rgbGreen == key.rgbGreen &&
                c.rgbBlue == key.rgbBlue)
                continue;
            RGBQUAD t = c;
            t.rgbRed = shift(c.rgbRed);
            t.rgbGreen = shift(c.rgbGreen);
            t.rgbBlue = shift(c.rgbBlue);
            copy->SetPixelColor(x, y, t, false);
        }
    }
    return copy;
}
