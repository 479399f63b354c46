#include "export/OOXML/docx/DocxXml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/CheckedCast.h"
#include "platform/HexDigits.h"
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
    // Every run's text and font go through here: the text is copied only
    // when it has a surrogate to replace.
    if (!platform::HasLoneSurrogate(text.View())) {
        xml.Text(text.View());
        return;
    }
    xml.Text(WithReplacedSurrogates(text));
}

std::string ColorToHex(COLORREF color) {
    // Written for every run and border: without the formatting of printf.
    std::string text(6, '0');
    for (int i = 0; i < 3; ++i) {
        const unsigned byte = (color >> (8 * i)) & 0xFF;
        text[static_cast<size_t>(2 * i)] = platform::kLowerHexDigits[byte >> 4];
        text[static_cast<size_t>(2 * i + 1)] = platform::kLowerHexDigits[byte & 0xF];
    }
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
