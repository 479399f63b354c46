// Code 128, GS1-128, UPC-A and UPC-E encoders of LinearBarcode.

#include "barcode/LinearBarcode.h"

namespace {

// Symbol characters 0-105: module widths of bar, space, bar, space, bar,
// space (eleven modules each).
const char* const kCode128Patterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr const char* kCode128Stop = "2331112";

constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kCodeA = 101;
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;

// EAN/UPC digit sets: set A (odd parity, L) and set B (even parity, G).
const char* const kUpcOdd[] = {"0", "3211", "1", "2221", "2", "2122", "3", "1411", "4", "1132",
                               "5", "1231", "6", "1114", "7", "1312", "8", "1213", "9", "3112"};
const char* const kUpcEven[] = {"0", "1123", "1", "1222", "2", "2212", "3", "1141", "4", "2311",
                                "5", "1321", "6", "4111", "7", "2131", "8", "3121", "9", "2113"};
// UPC-E parity by check digit ('E' even, 'O' odd), number systems 0 and 1.
const char* const kUpcEParity0[] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                    "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
const char* const kUpcEParity1[] = {"OOOEEE", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                    "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::string AlternatingColors(size_t count) {
    std::string colors;
    colors.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        colors.push_back(i % 2 == 0 ? 'b' : 'w');
    }
    return colors;
}

} // namespace

std::optional<std::vector<uint8_t>> BuildCode128Values(const CString& text, bool withFnc1) {
    const int n = text.GetLength();
    for (char16_t c : text.View()) {
        if (c > 127) {
            return std::nullopt;
        }
    }
    std::vector<uint8_t> values;
    values.reserve(static_cast<size_t>(n) + 8);
    auto put = [&](int v) { values.push_back(static_cast<uint8_t>(v)); };
    auto pair = [&](int at) { return 10 * (text.GetAt(at) - u'0') + (text.GetAt(at + 1) - u'0'); };

    char set;
    int pos;
    if (IsDigitRun(text, 0, 2)) {
        put(kStartC);
        if (withFnc1) {
            put(kFnc1);
        }
        put(pair(0));
        pos = 2;
        set = 'C';
    } else if (n > 0 && text.GetAt(0) < 32) {
        put(kStartA);
        if (withFnc1) {
            put(kFnc1);
        }
        put(text.GetAt(0) + 64);
        pos = 1;
        set = 'A';
    } else {
        put(kStartB);
        if (withFnc1) {
            put(kFnc1);
        }
        if (n > 0) {
            put(text.GetAt(0) - 32);
        }
        pos = 1;
        set = 'B';
    }

    while (pos < n) {
        const int c = text.GetAt(pos);
        if (set == 'C') {
            if (IsDigitRun(text, pos, 2)) {
                put(pair(pos));
                pos += 2;
                continue;
            }
            if (c < 32) {
                put(kCodeA);
                put(c + 64);
                set = 'A';
            } else {
                put(kCodeB);
                put(c - 32);
                set = 'B';
            }
            ++pos;
            continue;
        }
        if (IsDigitRun(text, pos, 4)) {
            put(kCodeC);
            put(pair(pos));
            put(pair(pos + 2));
            pos += 4;
            set = 'C';
            continue;
        }
        if (set == 'B') {
            if (c < 32) {
                put(kCodeA);
                put(c + 64);
                set = 'A';
            } else {
                put(c - 32);
            }
        } else {
            if (c > 95) {
                put(kCodeB);
                put(c - 32);
                set = 'B';
            } else if (c < 32) {
                put(c + 64);
            } else {
                put(c - 32);
            }
        }
        ++pos;
    }
    return values;
}

std::string Code128ValuesToWidths(std::vector<uint8_t> values) {
    if (values.empty()) {
        return std::string();
    }
    int sum = values[0];
    for (size_t i = 1; i < values.size(); ++i) {
        sum = (sum + static_cast<int>(i % 103) * values[i]) % 103;
    }
    values.push_back(static_cast<uint8_t>(sum % 103));
    std::string widths;
    widths.reserve(values.size() * 6 + 7);
    for (uint8_t v : values) {
        widths += kCode128Patterns[v < 106 ? v : 0];
    }
    widths += kCode128Stop;
    return widths;
}

void LinearBarcode::EncodeCode128() {
    if (m_codeSet != 'A' && m_codeSet != 'B' && m_codeSet != 'C') {
        // Automatic choice; also for a code-set name that names no code set,
        // where a fixed set would leave the symbol without a start character.
        auto values = BuildCode128Values(m_dataText, false);
        if (!values) {
            return;
        }
        m_widthString = Code128ValuesToWidths(std::move(*values));
        m_colorString = AlternatingColors(m_widthString.size());
        FinishLinear();
        return;
    }

    const CString& t = m_dataText;
    const int n = t.GetLength();
    std::vector<int> values;
    if (m_codeSet == 'A') {
        // Control characters take the set-A values 64-95.
        for (char16_t c : t.View()) {
            values.push_back(c < 32 ? c + 64 : c - 32);
        }
    } else if (m_codeSet == 'B') {
        // Control characters go through code set A, at most two at a time.
        for (int i = 0; i < n; ++i) {
            const int c = t.GetAt(i);
            if (c >= 32) {
                values.push_back(c - 32);
                continue;
            }
            values.push_back(kCodeA);
            values.push_back(c + 64);
            if (i + 1 < n && t.GetAt(i + 1) < 32) {
                values.push_back(t.GetAt(i + 1) + 64);
                ++i;
            }
            values.push_back(kCodeB);
        }
    } else {
        // Digit pairs; control characters through code set A and back. An
        // odd count of digits (a text of digits only) gets a leading zero.
        CString digits = t;
        bool allDigits = true;
        for (char16_t c : t.View()) {
            allDigits = allDigits && IsDigit(c);
        }
        if (allDigits && n % 2 != 0) {
            digits = CString("0") + t;
        }
        const int m = digits.GetLength();
        for (int i = 0; i < m;) {
            const int c = digits.GetAt(i);
            if (c < 32) {
                values.push_back(kCodeA);
                values.push_back(c + 64);
                if (i + 1 < m && digits.GetAt(i + 1) < 32) {
                    values.push_back(digits.GetAt(i + 1) + 64);
                    ++i;
                }
                values.push_back(kCodeC);
                ++i;
                continue;
            }
            values.push_back(10 * (c - u'0') + (digits.GetAt(i + 1) - u'0'));
            i += 2;
        }
    }

    const int start = m_codeSet == 'A' ? kStartA : m_codeSet == 'B' ? kStartB : kStartC;
    m_colorString = "bwbwbw";
    m_widthString = kCode128Patterns[start];
    int sum = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const int v = values[i] >= 0 && values[i] < 106 ? values[i] : 0;
        m_colorString += "bwbwbw";
        m_widthString += kCode128Patterns[v];
        sum = (sum + static_cast<int>((i + 1) % 103) * v) % 103;
    }
    // The check character is part of every Code 128 symbol: readers take
    // the last character before the stop as the check, so a symbol without
    // it does not read (or reads one character short).
    const int check = static_cast<int>(FloorMod(start + sum, 103));
    m_colorString += "bwbwbw";
    m_widthString += kCode128Patterns[check];
    m_colorString += "bwbwbwb";
    m_widthString += kCode128Stop;
    FinishLinear();
}

void LinearBarcode::EncodeGs1128() {
    CString text = m_dataText;
    if (m_subtype == kCode128) {
        // Application identifiers may be written in parentheses.
        text.Remove(u'(');
        text.Remove(u')');
    }
    auto values = BuildCode128Values(text, true);
    if (!values) {
        return;
    }
    m_widthString = Code128ValuesToWidths(std::move(*values));
    m_colorString = AlternatingColors(m_widthString.size());
    FinishLinear();
}

void LinearBarcode::EncodeUpcA() {
    if (m_dataText.GetLength() == 11) {
        m_dataText += UpcCheckDigit(m_dataText);
    }
    if (m_dataText.GetLength() != 12) {
        return;
    }
    m_colorString = "BWB";
    m_widthString = "nnn";
    m_textGroups[0] = CountModules(m_widthString);
    for (int i = 0; i < 6; ++i) {
        m_colorString += "wbwb";
        m_widthString += kUpcOdd[2 * FindPairByChar(kUpcOdd, m_dataText.GetAt(i), 20) + 1];
    }
    m_textGroups[1] = CountModules(m_widthString);
    m_colorString += "WBWBW";
    m_widthString += "nnnnn";
    m_textGroups[2] = CountModules(m_widthString);
    for (int i = 6; i < 12; ++i) {
        m_colorString += "bwbw";
        m_widthString += kUpcOdd[2 * FindPairByChar(kUpcOdd, m_dataText.GetAt(i), 20) + 1];
    }
    m_textGroups[3] = CountModules(m_widthString);
    m_colorString += "BWB";
    m_widthString += "nnn";
    m_textGroups[4] = CountModules(m_widthString);
    FinishLinear();
}

void LinearBarcode::EncodeUpcE() {
    m_upcEText.Empty();
    if (m_dataText.GetLength() == 11 && m_checkCharacter) {
        m_dataText += UpcCheckDigit(m_dataText);
    }
    if (m_dataText.GetLength() < 12) {
        return;
    }
    const CString& t = m_dataText;
    auto c = [&](int i) { return t.GetAt(i - 1); };
    auto same = [&](int i, const char* digits) {
        for (int k = 0; digits[k] != 0; ++k) {
            if (c(i + k) != static_cast<char16_t>(digits[k])) {
                return false;
            }
        }
        return true;
    };
    const int checkDigit = IsDigit(c(12)) ? c(12) - u'0' : 0;

    CString body;
    auto build = [&](std::initializer_list<int> positions, char16_t last) {
        CString b;
        for (int p : positions) {
            b += c(p);
        }
        if (last != 0) {
            b += last;
        }
        return b;
    };
    if (same(4, "000") || same(4, "100") || same(4, "200")) {
        body = build({2, 3, 9, 10, 11, 4}, 0);
    }
    for (const char* code : {"300", "400", "500", "600", "700", "800", "900"}) {
        if (same(4, code)) {
            body = build({2, 3, 4, 10, 11}, u'3');
        }
    }
    for (const char* code : {"10", "20", "30", "40", "50", "60", "70", "80", "90"}) {
        if (same(5, code)) {
            body = build({2, 3, 4, 5, 11}, u'4');
        }
    }
    if (c(6) != u'0') {
        body = build({2, 3, 4, 5, 6, 11}, 0);
    }

    // The parity carries the number system, so it must be that of the data:
    // a symbol drawn with the other system's parity reads as another number.
    const char* parity = c(1) == u'1' ? kUpcEParity1[checkDigit] : kUpcEParity0[checkDigit];
    if (body.GetLength() == 6)
        m_upcEText = CString(c(1) == u'1' ? u"1" : u"0") + body + CString(c(12));

    m_colorString = "BWB";
    m_widthString = "nnn";
    m_textGroups[0] = CountModules(m_widthString);
    for (int i = 0; i < body.GetLength() && i < 6; ++i) {
        const std::string key = BarcodeCharKey(body.GetAt(i));
        m_colorString += "wbwb";
        if (parity[i] == 'E') {
            m_widthString += kUpcEven[2 * FindPairByString(kUpcEven, key, 20) + 1];
        } else {
            m_widthString += kUpcOdd[2 * FindPairByString(kUpcOdd, key, 20) + 1];
        }
    }
    m_textGroups[3] = CountModules(m_widthString);
    m_colorString += "WBWBWB";
    m_widthString += "nnnnnn";
    m_textGroups[4] = CountModules(m_widthString);
    FinishLinear();
}
