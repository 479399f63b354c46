#include "output/BorderLines.h"

const CString& BorderSideKey(BorderSide side) {
    static const CString kKeys[kBorderSideCount] = {CString(u"T"), CString(u"B"),  CString(u"L"),
                                                    CString(u"R"), CString(u"DU"), CString(u"DD")};
    return kKeys[static_cast<size_t>(side)];
}

void IBorderLines::FindBorderSides(BorderSideLines& sides) const {
    for (int side = 0; side < kBorderSideCount; ++side) {
        BorderLine line;
        sides.found[side] = FindBorderLine(BorderSideKey(static_cast<BorderSide>(side)), line);
        sides.lines[side] = sides.found[side] ? line : BorderLine{};
    }
}
