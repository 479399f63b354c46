// EAN-13 and EAN-8 encoders of LinearBarcode.

#include "barcode/LinearBarcode.h"

namespace {

// Number sets A and C hold the same widths (space first on the left, bar
// first on the right); set B holds them reversed.
const char* const kEanSetA[] = {"0", "3211", "1", "2221", "2", "2122", "3", "1411", "4", "1132",
                                "5", "1231", "6", "1114", "7", "1312", "8", "1213", "9", "3112"};
const char* const kEanSetB[] = {"0", "1123", "1", "1222", "2", "2212", "3", "1141", "4", "2311",
                                "5", "1321", "6", "4111", "7", "2131", "8", "3121", "9", "2113"};
const char* const kEanSetC[] = {"0", "3211", "1", "2221", "2", "2122", "3", "1411", "4", "1132",
                                "5", "1231", "6", "1114", "7", "1312", "8", "1213", "9", "3112"};
// Sets for the third to seventh digits, by the first digit.
const char* const kEan13Parity[] = {"AAAAA", "ABABB", "ABBAB", "ABBBA", "BAABB",
                                    "BBAAB", "BBBAA", "BABAB", "BABBA", "BBABA"};

const char* Pattern(const char* const* set, char16_t c) {
    return set[2 * FindPairByChar(set, c, 20) + 1];
}

} // namespace

void LinearBarcode::EncodeEan13() {
    if (m_dataText.GetLength() == 12 && m_checkCharacter) {
        m_dataText += UpcCheckDigit(m_dataText);
    }
    const CString& t = m_dataText;
    if (t.GetLength() < 12) {
        return;
    }
    m_colorString = "BWB";
    m_widthString = "nnn";
    m_textGroups[0] = CountModules(m_widthString);
    const char16_t first = t.GetAt(0);
    const char* parity = kEan13Parity[first >= u'0' && first <= u'9' ? first - u'0' : 0];
    m_colorString += "wbwb";
    m_widthString += Pattern(kEanSetA, t.GetAt(1));
    for (int i = 2; i < 7; ++i) {
        m_colorString += "wbwb";
        m_widthString += Pattern(parity[i - 2] == 'B' ? kEanSetB : kEanSetA, t.GetAt(i));
    }
    m_textGroups[1] = CountModules(m_widthString);
    m_colorString += "WBWBW";
    m_widthString += "nnnnn";
    m_textGroups[2] = CountModules(m_widthString);
    for (int i = 7; i < 13; ++i) {
        m_colorString += "bwbw";
        m_widthString += Pattern(kEanSetC, t.GetAt(i));
    }
    m_textGroups[3] = CountModules(m_widthString);
    m_colorString += "BWB";
    m_widthString += "nnn";
    m_textGroups[4] = CountModules(m_widthString);
    FinishLinear();
}

void LinearBarcode::EncodeEan8() {
    if (m_dataText.GetLength() == 7 && m_checkCharacter) {
        m_dataText += UpcCheckDigit(m_dataText);
    }
    const CString& t = m_dataText;
    if (t.GetLength() <= 7) {
        return;
    }
    m_colorString = "BWB";
    m_widthString = "nnn";
    m_textGroups[0] = CountModules(m_widthString);
    for (int i = 0; i < 4; ++i) {
        m_colorString += "wbwb";
        m_widthString += Pattern(kEanSetA, t.GetAt(i));
    }
    m_textGroups[1] = CountModules(m_widthString);
    m_colorString += "WBWBW";
    m_widthString += "nnnnn";
    m_textGroups[2] = CountModules(m_widthString);
    for (int i = 4; i < 8; ++i) {
        m_colorString += "bwbw";
        m_widthString += Pattern(kEanSetC, t.GetAt(i));
    }
    m_textGroups[3] = CountModules(m_widthString);
    m_colorString += "BWB";
    m_widthString += "nnn";
    m_textGroups[4] = CountModules(m_widthString);
    FinishLinear();
}
