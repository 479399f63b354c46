// Codabar, Code 11 and MSI encoders of LinearBarcode.

#include "barcode/LinearBarcode.h"

namespace {

// Four bars and three spaces, bar first; the row is the check-sum value.
const char* const kCodabarPatterns[] = {"0", "nnnnnww", "1", "nnnnwwn", "2", "nnnwnnw", "3", "wwnnnnn",
                                        "4", "nnwnnwn", "5", "wnnnnwn", "6", "nwnnnnw", "7", "nwnnwnn",
                                        "8", "nwwnnnn", "9", "wnnwnnn", "-", "nnnwwnn", "$", "nnwwnnn",
                                        ":", "wnnnwnw", "/", "wnwnnnw", ".", "wnwnwnn", "+", "nnwnwnw",
                                        "A", "nnwwnwn", "B", "nwnwnnw", "C", "nnnwnww", "D", "nnnwwwn"};
constexpr int kCodabarCount = sizeof(kCodabarPatterns) / sizeof(kCodabarPatterns[0]);

// Three bars and two spaces; "-" is the value 10.
const char* const kCode11Patterns[] = {"0", "nnnnw", "1", "wnnnw", "2", "nwnnw", "3", "wwnnn",
                                       "4", "nnwnw", "5", "wnwnn", "6", "nwwnn", "7", "nnnww",
                                       "8", "wnnwn", "9", "wnnnn", "-", "nnwnn"};
constexpr int kCode11Count = sizeof(kCode11Patterns) / sizeof(kCode11Patterns[0]);

// The digit's four bits, most significant first: "nw" a 0 bit, "wn" a 1 bit.
const char* const kMsiPatterns[] = {"0", "nwnwnwnw", "1", "nwnwnwwn", "2", "nwnwwnnw", "3", "nwnwwnwn",
                                    "4", "nwwnnwnw", "5", "nwwnnwwn", "6", "nwwnwnnw", "7", "nwwnwnwn",
                                    "8", "wnnwnwnw", "9", "wnnwnwwn"};
constexpr int kMsiCount = sizeof(kMsiPatterns) / sizeof(kMsiPatterns[0]);

char UpperStartStop(char c) {
    return c >= 'a' && c <= 'd' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

void LinearBarcode::EncodeCodabar() {
    const std::string start(1, UpperStartStop(m_codabarStart));
    const std::string stop(1, UpperStartStop(m_codabarStop));
    const int startRow = FindPairByString(kCodabarPatterns, start, kCodabarCount);
    const int stopRow = FindPairByString(kCodabarPatterns, stop, kCodabarCount);

    m_colorString = "bwbwbwbw";
    m_widthString = std::string(kCodabarPatterns[2 * startRow + 1]) + "n";
    int sum = startRow + stopRow;
    for (char16_t c : m_dataText.View()) {
        const int row = FindPairByString(kCodabarPatterns, BarcodeCharKey(c), kCodabarCount);
        sum += row;
        m_colorString += "bwbwbwbw";
        m_widthString += kCodabarPatterns[2 * row + 1];
        m_widthString += 'n';
    }
    if (m_codabarCheck == 1 && m_checkCharacter) {
        const int r = static_cast<int>(FloorMod(sum, 16));
        const int check = r == 0 ? 0 : 16 - r;
        m_colorString += "bwbwbwbw";
        m_widthString += kCodabarPatterns[2 * check + 1];
        m_widthString += 'n';
    }
    m_colorString += "bwbwbwb";
    m_widthString += kCodabarPatterns[2 * stopRow + 1];
    FinishLinear();
}

void LinearBarcode::EncodeCode11() {
    std::vector<int> values;
    for (char16_t c : m_dataText.View()) {
        values.push_back(FindPairByString(kCode11Patterns, BarcodeCharKey(c), kCode11Count));
    }
    double sumC = 0;
    int weight = 1;
    for (size_t i = values.size(); i-- > 0;) {
        sumC += static_cast<double>(values[i]) * weight;
        weight = weight == 10 ? 1 : weight + 1;
    }
    const int c = static_cast<int>(FloorMod(sumC, 11));
    double sumK = c;
    weight = 2;
    for (size_t i = values.size(); i-- > 0;) {
        sumK += static_cast<double>(values[i]) * weight;
        weight = weight == 9 ? 1 : weight + 1;
    }
    const int k = static_cast<int>(FloorMod(sumK, 11));

    m_colorString = "bwbwbw";
    m_widthString = "nnwwnn";
    for (int v : values) {
        m_colorString += "bwbwbw";
        m_widthString += kCode11Patterns[2 * v + 1];
        m_widthString += 'n';
    }
    if (m_checkCharacter) {
        m_colorString += "bwbwbw";
        m_widthString += kCode11Patterns[2 * c + 1];
        m_widthString += 'n';
        if (values.size() > 10) {
            m_colorString += "bwbwbw";
            m_widthString += kCode11Patterns[2 * k + 1];
            m_widthString += 'n';
        }
    }
    m_colorString += "bwbwbw";
    m_widthString += "nnwwnn";
    FinishLinear();
}

void LinearBarcode::EncodeMsi() {
    // Check digit (Luhn): the digits in odd places from the right form a
    // number that is doubled; the digits of the product and the other digits
    // are summed. The doubling is done digit by digit so that any length is
    // exact.
    const CString& t = m_dataText;
    const int n = t.GetLength();
    std::string odd;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const int value = FindPairByChar(kMsiPatterns, t.GetAt(i), kMsiCount);
        if ((n - i) % 2 == 1) {
            odd.push_back(static_cast<char>('0' + value));
        } else {
            sum += value;
        }
    }
    int carry = 0;
    for (size_t i = odd.size(); i-- > 0;) {
        const int d = 2 * (odd[i] - '0') + carry;
        sum += d % 10;
        carry = d / 10;
    }
    sum += carry;
    const int r = sum % 10;
    const int check = r == 0 ? 0 : 10 - r;

    m_colorString = "bw";
    m_widthString = "wn";
    for (char16_t c : t.View()) {
        m_colorString += "bwbwbwbw";
        m_widthString += kMsiPatterns[2 * FindPairByChar(kMsiPatterns, c, kMsiCount) + 1];
    }
    if (m_checkCharacter) {
        m_colorString += "bwbwbwbw";
        m_widthString += kMsiPatterns[2 * check + 1];
    }
    // Stop: narrow bar, wide space, narrow bar, right after the last digit's
    // closing space.
    m_colorString += "bwb";
    m_widthString += "nwn";
    FinishLinear();
}
