#pragma once
// A shape entry as the text and presentation documents keep it, which their
// devices add and the test doubles of the two writer classes record.
#include <optional>

#include "export/ODF/OdfContent.h"
#include "output/PageEntries.h"

// The shape drawn as the page draws it: the pen in the item's colour, style
// and drawn width, the fill unless transparent, a rounded rectangle's corner,
// an ellipse with its thin solid outline. Nothing for a polygon.
std::optional<OdfShape> MakeOdfEntryShape(const PageShapeEntry& entry);
