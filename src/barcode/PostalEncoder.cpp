// POSTNET and PLANET encoders of LinearBarcode: bars of one width, tall
// ('1') or short ('0'); the width string alone carries the symbol.

#include "barcode/LinearBarcode.h"
#include "platform/CheckedCast.h"

namespace {

const char* const kPostnetPatterns[] = {"0", "11000", "1", "00011", "2", "00101", "3", "00110", "4", "01001",
                                        "5", "01010", "6", "01100", "7", "10001", "8", "10010", "9", "10100"};
const char* const kPlanetPatterns[] = {"0", "00111", "1", "11100", "2", "11010", "3", "11001", "4", "10110",
                                       "5", "10101", "6", "10011", "7", "01110", "8", "01101", "9", "01011"};

} // namespace

void LinearBarcode::EncodePostnet() {
    EncodePostal(kPostnetPatterns);
}

void LinearBarcode::EncodePlanet() {
    EncodePostal(kPlanetPatterns);
}

void LinearBarcode::EncodePostal(const char* const* table) {
    m_widthString = "1";
    int sum = 0;
    for (char16_t c : m_dataText.View()) {
        sum += FindPairByChar(table, c, 20);
    }
    const int r = sum % 10;
    CString text = m_dataText;
    if (m_checkCharacter) {
        text += static_cast<char16_t>(u'0' + (r == 0 ? 0 : 10 - r));
    }
    for (char16_t c : text.View()) {
        m_widthString += table[2 * FindPairByChar(table, c, 20) + 1];
    }
    m_widthString += "1";
    PostalTotalWidth(m_widthString);
    m_symbolHeight = platform::SaturatingCast<int>(m_heightUnit * m_tallBarFactor + 1.2 * m_textHeight + 1);
}
