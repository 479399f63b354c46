#include "file/DefinitionLimits.h"

#include <charconv>
#include <string>

#include "file/LoaderReading.h"
#include "platform/CheckedCast.h"

using platform::XmlNode;

namespace loader {

namespace {

// The value as written, cut short and kept on one line for the message.
CString Shown(const CString& text) {
    CString shown = text.Left(32);
    shown.Replace(u'\n', u' ');
    shown.Replace(u'\r', u' ');
    return shown;
}

[[noreturn]] void FailOutside(const CString& where, const char* name, const CString& text,
                              const char* limits) {
    Fail(ReportLoadError::BadValue, where + CString(": ") + CString(name) + CString(" \"") + Shown(text) +
                                        CString("\" is not ") + CString(limits) + CString("."));
}

[[noreturn]] void FailOutside(const XmlNode& e, const char* name, const CString& text, const char* limits) {
    FailOutside(Where(e), name, text, limits);
}

// The number the int reading takes from the text (the digits it starts
// with, after blanks and a minus sign) lies in [low, high], read here in 64
// bits so that a value the reading would hold at the int range is seen. A
// decimal part or an exponent would be cut off by the reading, so a text
// going on with one ("20.5", "1e11") is refused; other trailing text
// ("12px") is ignored, as the reading ignores it.
bool IsWholeWithin(const CString& text, int low, int high) {
    const std::string utf8 = text.ToUtf8();
    const size_t start = utf8.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return false;
    long long parsed = 0;
    const char* end = utf8.data() + utf8.size();
    const auto [stop, error] = std::from_chars(utf8.data() + start, end, parsed);
    if (error != std::errc())
        return false;
    if (stop != end && (*stop == '.' || *stop == 'e' || *stop == 'E'))
        return false;
    const std::optional<int> value = platform::TryCheckedCast<int>(parsed);
    return value && *value >= low && *value <= high;
}

void CheckWhole(const XmlNode& e, const char* name, const CString* text, int low, const char* limits) {
    if (text && !text->IsEmpty() && !IsWholeWithin(*text, low, kMaxCoordinate))
        FailOutside(e, name, *text, limits);
}

const char* const kCoordinateLimits = "a whole number of points from -14400 to 14400";
const char* const kSizeLimits = "a whole number of points from 0 to 14400";
const char* const kFontSizeLimits = "a whole number of points from 1 to 3000";
const char* const kRunFontSizeLimits =
    "a whole number of points from 1 to 3000 (or -1 for the item's own size)";

std::optional<CString> Given(const XmlNode& e, const char* name) {
    std::optional<CString> text = e.GetAttribute(CString(name));
    if (text && text->IsEmpty())
        return std::nullopt;
    return text;
}

} // namespace

void CheckPageSide(const XmlNode& e, const char* name, double value) {
    if (!(value > 0 && value <= kMaxPageSide))
        FailOutside(e, name, Given(e, name).value_or(CString("(missing)")),
                    "a number of points above 0 and at most 14400 (200 inches)");
}

void CheckPageMargin(const XmlNode& e, const char* name, double value) {
    const std::optional<CString> text = Given(e, name);
    if (text && !(value >= 0 && value <= kMaxPageSide))
        FailOutside(e, name, *text, "a number of points from 0 to 14400");
}

void CheckCoordinate(const XmlNode& e, const char* name) {
    const std::optional<CString> text = Given(e, name);
    CheckWhole(e, name, text ? &*text : nullptr, -kMaxCoordinate, kCoordinateLimits);
}

void CheckSize(const XmlNode& e, const char* name) {
    const std::optional<CString> text = Given(e, name);
    CheckWhole(e, name, text ? &*text : nullptr, 0, kSizeLimits);
}

void CheckCoordinate(const AttributeSet& a, const char* name) {
    CheckWhole(a.Element(), name, a.Find(name), -kMaxCoordinate, kCoordinateLimits);
}

void CheckSize(const AttributeSet& a, const char* name) {
    CheckWhole(a.Element(), name, a.Find(name), 0, kSizeLimits);
}

void CheckListedSize(const XmlNode& list, const CString& text) {
    // An empty entry reads as 0, which is a size.
    CString trimmed = text;
    trimmed.Trim();
    if (!trimmed.IsEmpty() && !IsWholeWithin(text, 0, kMaxCoordinate))
        Fail(ReportLoadError::BadValue, Where(list) + CString(": the size \"") + Shown(text) +
                                            CString("\" is not ") + CString(kSizeLimits) + CString("."));
}

void CheckFontSize(const XmlNode& font, int index) {
    const std::optional<CString> text = Given(font, "size");
    if (text && !IsWholeWithin(*text, 1, kMaxFontSize))
        FailOutside(Where(font) + FormatString(CString(" (font %d)"), index), "size", *text, kFontSizeLimits);
}

void CheckRunFontSize(const XmlNode& style, const XmlNode& item) {
    const std::optional<CString> text = Given(style, "fontsize");
    if (text && !IsWholeWithin(*text, -1, -1) && !IsWholeWithin(*text, 1, kMaxFontSize))
        FailOutside(Where(item) + CString(" ") + Where(style), "fontsize", *text, kRunFontSizeLimits);
}

} // namespace loader
