#pragma once
// Small types shared by the report model.

#include <climits>
#include <cmath>
#include <map>
#include <memory>

#include "platform/CString.h"
#include "platform/CheckedCast.h"

// The page-description document a form built for a ZRF file renders from;
// borrowed, never owned by the model.
class ZelDocument;

// A corner of an item, in points.
struct ItemPoint {
    int x = 0;
    int y = 0;
};

// Model maps keyed by id and owning their values. Ordered, so that a walk
// over a map gives the same order on every run.
template <class T> using OwnedMap = std::map<CString, std::unique_ptr<T>>;

// The integer part of a scaled coordinate, kept inside the int range: a
// hostile factor or size must not make the conversion undefined.
inline int TruncateToInt(double v) {
    return platform::SaturatingCast<int>(v);
}

inline int ScaleCoordinate(int v, double factor) {
    return TruncateToInt(static_cast<double>(v) * factor);
}
