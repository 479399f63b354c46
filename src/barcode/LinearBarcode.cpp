#include "barcode/LinearBarcode.h"
#include "platform/CheckedCast.h"

#include <cmath>
#include <cstring>

namespace {

// One width scale for every linear symbol of the process; the owners set it
// immediately before each drawing.
double g_widthScale = 1.0;

CString SampleText(int subtype) {
    switch (subtype) {
    case LinearBarcode::kEan8:
        return CString("12345678");
    case LinearBarcode::kEan13:
        return CString("1234567890123");
    case LinearBarcode::kGs1128:
        return CString("12345678901234567890123456789012345678901234");
    case LinearBarcode::kUpcA:
    case LinearBarcode::kUpcE:
        return CString("12345678901234");
    default:
        return CString("12345678901");
    }
}

bool IsLinearDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool AllDigits(const CString& text) {
    for (char16_t c : text.View()) {
        if (!IsLinearDigit(c)) {
            return false;
        }
    }
    return true;
}

// "'x' (U+0078)": the character as the user typed it and its code, so that
// an invisible control character can be told apart too.
CString DescribeChar(char16_t c) {
    CString text;
    if (c >= 0x20 && c != 0x7F) {
        text.Format(u"'%c' (U+%04X)", c, static_cast<unsigned>(c));
    } else {
        text.Format(u"U+%04X", static_cast<unsigned>(c));
    }
    return text;
}

CString BadCharError(const char* symbology, char16_t c) {
    return FormatString(u"%s cannot encode the character %s", symbology, DescribeChar(c));
}

// The first character of text outside the set, or 0xFFFF when there is none
// (the set is ASCII).
char16_t FirstOutside(const CString& text, const char* set) {
    for (char16_t c : text.View()) {
        if (c > 0x7F || c == 0 || std::strchr(set, static_cast<char>(c)) == nullptr) {
            return c;
        }
    }
    return 0xFFFF;
}

char16_t FirstAbove(const CString& text, char16_t limit) {
    for (char16_t c : text.View()) {
        if (c > limit) {
            return c;
        }
    }
    return 0xFFFF;
}

constexpr const char* kDigits = "0123456789";
// The data characters of Code 39 and Code 93 ('*' is Code 39's start/stop).
constexpr const char* kCode39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr const char* kCodabarDataSet = "0123456789-$:/.+";

const char* SubtypeName(int subtype) {
    static const char* const kNames[] = {"Code 39",
                                         "Code 39 Full ASCII",
                                         "Code 11",
                                         "Code 93",
                                         "Code 93 Full ASCII",
                                         "Code 128",
                                         "Codabar",
                                         "Industrial 2 of 5",
                                         "Interleaved 2 of 5",
                                         "Matrix 2 of 5",
                                         "EAN-8",
                                         "EAN-13",
                                         "GS1-128",
                                         "UPC-A",
                                         "UPC-E",
                                         "MSI",
                                         "POSTNET",
                                         "PLANET"};
    return subtype >= 0 && subtype <= 17 ? kNames[subtype] : "Barcode";
}

CString DigitsError(const char* symbology, const CString& text) {
    char16_t bad = FirstOutside(text, kDigits);
    return BadCharError(symbology, bad);
}

// Why a UPC-A number c1 ... c12 has no UPC-E form, or empty when it has one.
// A UPC-E symbol stands for the UPC-A number that its six digits expand to,
// so the digits that zero suppression drops must really be zeros.
CString UpcECompressionError(const CString& t) {
    auto c = [&](int i) { return t.GetAt(i - 1); };
    if (c(1) != u'0' && c(1) != u'1') {
        return CString("UPC-E needs the number system 0 or 1");
    }
    auto zeros = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            if (c(i) != u'0') {
                return false;
            }
        }
        return true;
    };
    bool ok;
    if (c(5) == u'0' && c(6) == u'0') {
        // Manufacturer code ending in 000, 100 or 200 keeps three product
        // digits; 300 to 900 keeps two.
        ok = c(4) <= u'2' ? zeros(7, 8) : zeros(7, 9);
    } else if (c(6) == u'0') {
        ok = zeros(7, 10);
    } else {
        ok = zeros(7, 10) && c(11) >= u'5';
    }
    if (!ok) {
        return FormatString(u"The UPC-A number %s has no UPC-E form", t.Left(11));
    }
    return CString();
}

} // namespace

// --- construction -----------------------------------------------------------------

LinearBarcode::LinearBarcode(int subtype, const CString& codeSetName, COLORREF barColor, COLORREF textColor,
                             const CString& fontFace, int fontStyle, int fontSize, int horizontalAlign,
                             int verticalAlign, int width, int height, const CString& dataText,
                             int textVisible) {
    Construct(subtype, codeSetName, barColor, textColor, fontFace, fontStyle, fontSize, horizontalAlign,
              verticalAlign, width, height, dataText, textVisible);
}

LinearBarcode::LinearBarcode(int subtype, const CString& codeSetName, COLORREF barColor, COLORREF textColor,
                             const CString& fontFace, int fontStyle, int fontSize, int horizontalAlign,
                             int verticalAlign, int width, int height, const CString& dataText,
                             int textVisible, char codabarStart, char codabarStop, int codabarCheck) {
    m_codabarStart = codabarStart;
    m_codabarStop = codabarStop;
    m_codabarCheck = codabarCheck;
    Construct(subtype, codeSetName, barColor, textColor, fontFace, fontStyle, fontSize, horizontalAlign,
              verticalAlign, width, height, dataText, textVisible);
}

void LinearBarcode::Construct(int subtype, const CString& codeSetName, COLORREF barColor, COLORREF textColor,
                              const CString& fontFace, int fontStyle, int fontSize, int horizontalAlign,
                              int verticalAlign, int width, int height, const CString& dataText,
                              int textVisible) {
    m_subtype = subtype > 17 ? 0 : subtype;
    m_checkCharacter = m_subtype == kInterleaved2of5 ? 0 : 1;
    m_barColor = barColor;
    m_textColor = textColor;
    m_fontFace = fontFace;
    m_fontStyle = fontStyle;
    m_fontSize = fontSize;
    m_alignment = horizontalAlign + 3 * verticalAlign;
    m_width = width;
    m_height = height;
    m_dataText = dataText;
    m_textVisible = textVisible;
    SetCodeSet(codeSetName);
}

std::unique_ptr<LinearBarcode> LinearBarcode::Clone() const {
    return std::make_unique<LinearBarcode>(*this);
}

// --- setters ------------------------------------------------------------------------

void LinearBarcode::SetText(const CString& text) {
    m_dataText = text;
    Encode();
}

void LinearBarcode::SetSubtype(int subtype) {
    if (subtype != m_subtype) {
        m_subtype = subtype;
        Encode();
    }
}

void LinearBarcode::SetCodeSet(const CString& name) {
    CString previous = m_dataText;
    if (m_subtype == kCode128) {
        m_codeSet = name == "Auto" ? '0' : static_cast<char>(name.GetAt(0));
        m_dataText = SampleText(m_subtype);
    }
    Encode();
    // The owners set the real text right after; the sample stays encoded
    // until they do.
    m_dataText = previous;
}

void LinearBarcode::SetBarHeightOption(int option) {
    m_barHeightOption = option;
    m_margin = option == 1 ? 1 : 3;
}

void LinearBarcode::SetWidthScale(double scale) {
    g_widthScale = scale;
}

double LinearBarcode::GetWidthScale() {
    return g_widthScale;
}

CString LinearBarcode::GetCodeSetName() const {
    if (m_subtype != kCode128) {
        return CString("Default");
    }
    if (m_codeSet == '0') {
        return CString("Auto");
    }
    return CString(static_cast<char16_t>(static_cast<unsigned char>(m_codeSet)));
}

std::vector<int> LinearBarcode::GetBackgroundRgb() const {
    return {255, 255, 255};
}

int LinearBarcode::GetTextGroupPosition(int index) const {
    return index >= 1 && index <= 5 ? m_textGroups[index - 1] : 0;
}

// --- encoding -----------------------------------------------------------------------

void LinearBarcode::Encode() {
    m_textHeight = m_textVisible ? m_fontSize : 0;
    if (m_dataText.IsEmpty()) {
        return;
    }
    m_barHeight = platform::SaturatingCast<int>(m_heightUnit * m_barHeightFactor);
    m_narrowWidth = 1;
    m_wideWidth = 2;
    m_totalWidth = 0.0;
    m_symbolHeight = 0;
    m_colorString.clear();
    m_widthString.clear();
    for (int& g : m_textGroups) {
        g = 0;
    }
    m_encodeError = CheckEncodable();
    if (!m_encodeError.IsEmpty()) {
        return;
    }

    switch (m_subtype) {
    case kCode39:
        EncodeCode39();
        break;
    case kCode39FullAscii:
        EncodeCode39FullAscii();
        break;
    case kCode11:
        EncodeCode11();
        break;
    case kCode93:
        EncodeCode93();
        break;
    case kCode93FullAscii:
        EncodeCode93FullAscii();
        break;
    case kCode128:
        if (m_gs1) {
            EncodeGs1128();
        } else {
            EncodeCode128();
        }
        break;
    case kCodabar:
        EncodeCodabar();
        break;
    case kIndustrial2of5:
        EncodeIndustrial2of5();
        break;
    case kInterleaved2of5:
        EncodeInterleaved2of5();
        break;
    case kMatrix2of5:
        EncodeMatrix2of5();
        break;
    case kEan8:
        EncodeEan8();
        break;
    case kEan13:
        EncodeEan13();
        break;
    case kGs1128:
        EncodeGs1128();
        break;
    case kUpcA:
        EncodeUpcA();
        break;
    case kUpcE:
        EncodeUpcE();
        break;
    case kMsi:
        EncodeMsi();
        break;
    case kPostnet:
        EncodePostnet();
        break;
    case kPlanet:
        EncodePlanet();
        break;
    default:
        break;
    }
}

CString LinearBarcode::CheckEncodable() const {
    const CString& t = m_dataText;
    const char* name = SubtypeName(m_subtype);
    const int n = t.GetLength();
    switch (m_subtype) {
    case kCode39:
    case kCode93: {
        char16_t bad = FirstOutside(t, kCode39Set);
        return bad == 0xFFFF ? CString() : BadCharError(name, bad);
    }
    case kCode39FullAscii:
    case kCode93FullAscii:
    case kGs1128: {
        char16_t bad = FirstAbove(t, 0x7F);
        return bad == 0xFFFF ? CString() : BadCharError(name, bad);
    }
    case kCode128: {
        if (m_gs1 || (m_codeSet != 'A' && m_codeSet != 'B' && m_codeSet != 'C')) {
            char16_t bad = FirstAbove(t, 0x7F);
            return bad == 0xFFFF ? CString() : BadCharError(m_gs1 ? "GS1-128" : name, bad);
        }
        if (m_codeSet == 'A') {
            char16_t bad = FirstAbove(t, 0x5F);
            return bad == 0xFFFF ? CString() : BadCharError("Code 128 code set A", bad);
        }
        if (m_codeSet == 'B') {
            char16_t bad = FirstAbove(t, 0x7F);
            return bad == 0xFFFF ? CString() : BadCharError("Code 128 code set B", bad);
        }
        // Code set C: digit pairs, and control characters through code set A.
        // A lone digit can only be padded with a leading zero when the text
        // is nothing but digits.
        if (AllDigits(t)) {
            return CString();
        }
        int run = 0;
        for (int i = 0; i <= n; ++i) {
            char16_t c = i < n ? t.GetAt(i) : 0;
            if (i < n && IsLinearDigit(c)) {
                ++run;
                continue;
            }
            if (run % 2 != 0) {
                return CString("Code 128 code set C cannot encode an odd number of digits "
                               "next to control characters");
            }
            run = 0;
            if (i < n && c >= 0x20) {
                return BadCharError("Code 128 code set C", c);
            }
        }
        return CString();
    }
    case kCodabar: {
        char16_t bad = FirstOutside(t, kCodabarDataSet);
        if (bad != 0xFFFF) {
            return BadCharError(name, bad);
        }
        for (char c : {m_codabarStart, m_codabarStop}) {
            if (std::strchr("ABCDabcd", c) == nullptr || c == 0) {
                return FormatString(u"Codabar start and stop characters are A to D, not %s",
                                    DescribeChar(static_cast<unsigned char>(c)));
            }
        }
        return CString();
    }
    case kCode11: {
        char16_t bad = FirstOutside(t, "0123456789-");
        return bad == 0xFFFF ? CString() : BadCharError(name, bad);
    }
    case kIndustrial2of5:
    case kInterleaved2of5:
    case kMatrix2of5:
    case kMsi:
    case kPostnet:
    case kPlanet:
        return AllDigits(t) ? CString() : DigitsError(name, t);
    case kEan8:
    case kEan13:
    case kUpcA:
    case kUpcE: {
        if (!AllDigits(t)) {
            return DigitsError(name, t);
        }
        int full = m_subtype == kEan8 ? 8 : m_subtype == kEan13 ? 13 : 12;
        bool addsCheck = n == full - 1 && (m_subtype == kUpcA || m_checkCharacter);
        if (n != full && !addsCheck) {
            if (n == full - 1) {
                return FormatString(u"%s needs %d digits, or %d with the check digit added", name, full,
                                    full - 1);
            }
            return FormatString(u"%s needs %d digits, not %d", name, full, n);
        }
        if (m_subtype == kUpcE) {
            return UpcECompressionError(t);
        }
        return CString();
    }
    default:
        return m_subtype >= 0 && m_subtype <= 17 ? CString() : CString("Unknown linear barcode type");
    }
}

void LinearBarcode::FinishLinear() {
    TotalModuleWidth(m_widthString);
    m_symbolHeight = m_barHeight + m_textHeight + m_margin;
}

// --- shared helpers -----------------------------------------------------------------

namespace {

double ElementModules(char w, int narrow, int wide) {
    switch (w) {
    case '1':
    case 'n':
        return narrow;
    case '2':
        return 2.0 * narrow;
    case '3':
        return 3.0 * narrow;
    case '4':
        return 4.0 * narrow;
    case 'w':
        return wide;
    default:
        return 0.0;
    }
}

} // namespace

void LinearBarcode::TotalModuleWidth(const std::string& widthString) {
    double total = 0.0;
    for (char w : widthString) {
        total += ElementModules(w, m_narrowWidth, m_wideWidth);
    }
    if (m_digitGrouping) {
        if (m_subtype == kEan13 || m_subtype == kUpcA || m_subtype == kUpcE) {
            total += m_textHeight;
        }
        if (m_subtype == kUpcA || m_subtype == kUpcE) {
            total += m_textHeight;
        }
    }
    m_totalWidth = total;
}

int LinearBarcode::CountModules(const std::string& widthString) const {
    double total = 0.0;
    for (char w : widthString) {
        total += ElementModules(w, m_narrowWidth, m_wideWidth);
    }
    return platform::SaturatingCast<int>(total);
}

void LinearBarcode::PostalTotalWidth(const std::string& widthString) {
    const double bars = static_cast<double>(widthString.size());
    m_totalWidth = bars * m_narrowWidth + (bars > 0 ? (bars - 1) * m_wideWidth : 0.0);
}

int FindPairByChar(const char* const* table, char16_t ch, int count) {
    const char low = static_cast<char>(ch & 0xFF);
    for (int i = 0; i + 1 < count; i += 2) {
        if (table[i][0] == low) {
            return i / 2;
        }
    }
    return 0;
}

int FindPairByString(const char* const* table, const std::string& key, int count) {
    for (int i = 0; i + 1 < count; i += 2) {
        if (key == table[i]) {
            return i / 2;
        }
    }
    return 0;
}

int FindString(const char* const* table, const std::string& key, int count) {
    for (int i = 0; i < count; ++i) {
        if (key == table[i]) {
            return i;
        }
    }
    return 0;
}

CString UpcCheckDigit(const CString& digits) {
    int sum = 0;
    int weight = 3;
    for (int i = digits.GetLength() - 1; i >= 0; --i) {
        char16_t c = digits.GetAt(i);
        int value = IsLinearDigit(c) ? c - u'0' : 0;
        sum += value * weight;
        weight = weight == 3 ? 1 : 3;
    }
    int check = (10 - sum % 10) % 10;
    return CString(static_cast<char16_t>(u'0' + check));
}

std::string BarcodeCharKey(char16_t c) {
    return std::string(1, static_cast<char>(c & 0xFF));
}

bool IsDigitRun(const CString& text, int start, int count) {
    if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > text.GetLength()) {
        return false;
    }
    for (int i = start; i < start + count; ++i) {
        if (!IsLinearDigit(text.GetAt(i))) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> PackDigitPairs(const CString& text, int start, int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i + 1 < count; i += 2) {
        int first = text.GetAt(start + i) - u'0';
        int second = text.GetAt(start + i + 1) - u'0';
        out.push_back(static_cast<uint8_t>(10 * first + second));
    }
    return out;
}

double FloorMod(double a, double b) {
    return a - b * std::floor(a / b);
}
