// Feeds arbitrary bytes to the picture decoder: pictures arrive in data
// sets, definitions and web addresses. A decoded picture is also resampled
// and encoded again, as the writers do.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CDC.h"
#include "platform/CxImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (platform::EnsureGuiApplication(), true);
    (void)ready;
    if (size > 1 << 20)
        return 0;
    CxImage image;
    if (!image.Decode(data, size) || !image.IsValid())
        return 0;
    if (image.GetWidth() <= 4096 && image.GetHeight() <= 4096) {
        image.Resample2(7, 5);
        std::vector<uint8_t> png;
        image.Encode(png, CXIMAGE_FORMAT_PNG);
    }
    return 0;
}
