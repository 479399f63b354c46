#pragma once
// Shared helpers of the drawing-layer tests: the fixed-metrics test faces,
// fonts by face and size, and laid-out lines as texts.

#include <string>
#include <vector>

#include "output/TextSupporter.h"
#include "platform/FontEngine.h"

namespace testsupport {

// "ZelTest Fixed": every character 500/1000 em wide, ascent 800, descent 200;
// at size 10 a character is 5 wide, the line 10 high, ascent 8, descent 2.
inline const char16_t* FixedFace() {
    static bool registered = [] {
        platform::FixedMetricsFont f;
        f.name = u"ZelTest Fixed";
        platform::RegisterFixedMetricsFont(f);
        return true;
    }();
    (void)registered;
    return u"ZelTest Fixed";
}

inline LOGFONTW LogFont(const char16_t* face, int height, int weight = 0) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

inline std::vector<std::string> LineTexts(const ZelTextSupporter& s) {
    std::vector<std::string> out;
    for (int j = 0; j < s.GetLineCount(); ++j) {
        auto [a, b] = s.lines[static_cast<size_t>(j)];
        out.push_back(CString(s.text + a, b - a).ToUtf8());
    }
    return out;
}

} // namespace testsupport
