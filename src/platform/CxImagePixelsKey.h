#pragma once
// A number that names the pixels of a picture as they are now: two pictures
// have the same key only while they share the same pixels, and a picture's
// key changes whenever its pixels change. Keys are never reused within a
// process. Together with the transparency settings it lets a value computed
// from the pixels be kept rather than computed again for every copy of the
// picture drawn.

#include <cstdint>

class CxImage;

namespace platform {

uint64_t PixelsKey(const CxImage& picture);

} // namespace platform
