#pragma once
// Small picture services: PNG pictures kept by the program under a numeric
// id (toolbar buttons), two-colour BMP recognition, white made transparent,
// and lightened or darkened copies.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CxImage.h"

// Keeps the PNG bytes under the id (the program's own pictures register
// themselves at start-up).
void RegisterPngResource(int id, std::vector<uint8_t> png);
// The picture under the id; null when there is none or it does not decode.
std::unique_ptr<CxImage> LoadPngResource(int id);
// 1 for a BMP picture with a two-colour (8-byte) palette, else 0.
int IsMonochromeBmp(const CxImage& picture);
// White pixels (255, 255, 255 exactly) become transparent.
void MakeWhiteTransparent(CxImage& picture);
// A copy whose pixels move toward white (tint > 0; 50 is white) or black
// (tint < 0) by (255 - c) * tint / 50; white and transparent pixels stay.
std::unique_ptr<CxImage> CreateTintedImage(const CxImage& source, int tint);
