#include "export/OOXML/docx/DocxXml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/CheckedCast.h"
#include "platform/UnicodeText.h"
#include "supporter/ValueConvert.h"

namespace {

// An unpaired surrogate becomes U+FFFD, so that the reader sees that a
// character was there; the XML writer drops the rest of what XML forbids.
CString WithReplacedSurrogates(const CString& text) {
    if (!platform::HasLoneSurrogate(text.View()))
        return text;
    std::u16string out(text.View());
    platform::ReplaceLoneSurrogates(out);
    return CString(std::move(out));
}

} // namespace

CString EscapeXmlText(const CString& text) {
    return EscapeXml(WithReplacedSurrogates(text));
}

void AppendXmlText(XmlText& xml, const CString& text) {
    xml.Text(WithReplacedSurrogates(text));
}

std::string ColorToHex(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    return text;
}

int PointsToTwips(int points) {
    return platform::SaturatingCast<int>(points * 20.0);
}

int PointsToTableTwips(int points) {
    return platform::SaturatingCast<int>(points * 19.5);
}

long long PointsToEmu(int points) {
    // Exact: a point is 12700 EMU; whole millimetres would move pictures by
    // up to a point and a half.
    return static_cast<long long>(points) * 12700;
}

int FindEdgeIndex(const std::vector<int>& edges, int value) {
    auto it = std::lower_bound(edges.begin(), edges.end(), value);
    return it != edges.end() && *it == value ? static_cast<int>(it - edges.begin()) : -1;
}

int TruncatePoints(double value) {
    return platform::SaturatingCast<int>(value);
}
