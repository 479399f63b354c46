// Industrial, Interleaved and Matrix 2 of 5 encoders of LinearBarcode.

#include "barcode/LinearBarcode.h"

namespace {

// Two wide elements out of five (weights 1, 2, 4, 7 and parity).
const char* const kTwoOfFivePatterns[] = {"0",     "nnwwn", "1",     "wnnnw", "2",     "nwnnw", "3",
                                          "wwnnn", "4",     "nnwnw", "5",     "wnwnn", "6",     "nwwnn",
                                          "7",     "nnnww", "8",     "wnnwn", "9",     "nwnwn"};

const char* DigitPattern(char16_t c) {
    return kTwoOfFivePatterns[2 * FindPairByChar(kTwoOfFivePatterns, c, 20) + 1];
}

// Weights 3, 1, 3, ... from the last digit.
char16_t Modulo10Check(const CString& digits) {
    int sum = 0;
    int weight = 3;
    for (int i = digits.GetLength() - 1; i >= 0; --i) {
        sum += FindPairByChar(kTwoOfFivePatterns, digits.GetAt(i), 20) * weight;
        weight = weight == 3 ? 1 : 3;
    }
    const int r = sum % 10;
    return static_cast<char16_t>(u'0' + (r == 0 ? 0 : 10 - r));
}

} // namespace

void LinearBarcode::EncodeIndustrial2of5() {
    // The bars carry the digits; every space is narrow. Start: wide, wide and
    // narrow bar; stop: wide, narrow and wide bar.
    m_colorString = "bwbwbw";
    m_widthString = "wnwnnn";
    CString text = m_dataText;
    if (m_checkCharacter) {
        text += Modulo10Check(text);
    }
    for (char16_t c : text.View()) {
        const char* pattern = DigitPattern(c);
        for (int i = 0; i < 5; ++i) {
            m_colorString += "bw";
            m_widthString += pattern[i];
            m_widthString += 'n';
        }
    }
    m_colorString += "bwbwb";
    m_widthString += "wnnnw";
    FinishLinear();
}

void LinearBarcode::EncodeInterleaved2of5() {
    m_colorString = "bwbw";
    m_widthString = "nnnn";
    CString text = m_dataText;
    const bool even = text.GetLength() % 2 == 0;
    // The digits go in pairs; a leading zero makes the count even.
    if (even == (m_checkCharacter != 0)) {
        text = CString("0") + text;
    }
    if (m_checkCharacter) {
        text += Modulo10Check(text);
    }
    for (int p = 0; p + 1 < text.GetLength(); p += 2) {
        const char* first = DigitPattern(text.GetAt(p));
        const char* second = DigitPattern(text.GetAt(p + 1));
        for (int i = 0; i < 5; ++i) {
            m_colorString += "bw";
            m_widthString += first[i];
            m_widthString += second[i];
        }
    }
    m_colorString += "bwb";
    m_widthString += "wnn";
    FinishLinear();
}

void LinearBarcode::EncodeMatrix2of5() {
    m_colorString = "bwbwbw";
    m_widthString = "wnnnnn";
    for (char16_t c : m_dataText.View()) {
        const int row = FindPairByString(kTwoOfFivePatterns, std::string(1, static_cast<char>(c & 0xFF)), 20);
        m_colorString += "bwbwbw";
        m_widthString += kTwoOfFivePatterns[2 * row + 1];
        m_widthString += 'n';
    }
    m_colorString += "bwbwbw";
    m_widthString += "wnnnnn";
    FinishLinear();
}
