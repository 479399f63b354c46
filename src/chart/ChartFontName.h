#pragma once
// Face names of fonts kept in chart settings.

#include <array>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The face a chart stores for a font name: the two generic names some
// definitions carry ("Dialog", "DialogInput", exact case) become "Arial".
inline CString ChartFontFace(const CString& name) {
    if (name == CString("Dialog") || name == CString("DialogInput"))
        return CString("Arial");
    return name;
}

// {red, green, blue} of a colour; `whenZero` for the colour 0.
inline std::array<int, 3> ChartColorTriple(COLORREF color, const std::array<int, 3>& whenZero) {
    if (color == 0)
        return whenZero;
    return {static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
            static_cast<int>(GetBValue(color))};
}
