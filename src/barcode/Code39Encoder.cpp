// Code 39 and Code 93 encoders of LinearBarcode, with their Full ASCII forms.

#include "barcode/LinearBarcode.h"

namespace {

// A narrow inter-character space, then bar, space, ... bar of the character.
const char* const kCode39Patterns[] = {
    "0", "nnnnwwnwnn", "1", "nwnnwnnnnw", "2", "nnnwwnnnnw", "3", "nwnwwnnnnn", "4", "nnnnwwnnnw",
    "5", "nwnnwwnnnn", "6", "nnnwwwnnnn", "7", "nnnnwnnwnw", "8", "nwnnwnnwnn", "9", "nnnwwnnwnn",
    "A", "nwnnnnwnnw", "B", "nnnwnnwnnw", "C", "nwnwnnwnnn", "D", "nnnnnwwnnw", "E", "nwnnnwwnnn",
    "F", "nnnwnwwnnn", "G", "nnnnnnwwnw", "H", "nwnnnnwwnn", "I", "nnnwnnwwnn", "J", "nnnnnwwwnn",
    "K", "nwnnnnnnww", "L", "nnnwnnnnww", "M", "nwnwnnnnwn", "N", "nnnnnwnnww", "O", "nwnnnwnnwn",
    "P", "nnnwnwnnwn", "Q", "nnnnnnnwww", "R", "nwnnnnnwwn", "S", "nnnwnnnwwn", "T", "nnnnnwnwwn",
    "U", "nwwnnnnnnw", "V", "nnwwnnnnnw", "W", "nwwwnnnnnn", "X", "nnwnnwnnnw", "Y", "nwwnnwnnnn",
    "Z", "nnwwnwnnnn", "-", "nnwnnnnwnw", ".", "nwwnnnnwnn", " ", "nnwwnnnwnn", "$", "nnwnwnwnnn",
    "/", "nnwnwnnnwn", "+", "nnwnnnwnwn", "%", "nnnnwnwnwn", "*", "nnwnnwnwnn"};
constexpr int kCode39Count = sizeof(kCode39Patterns) / sizeof(kCode39Patterns[0]);

// Pairs 2c, 2c + 1: the Code 39 characters for the code c; a leading space
// means one character.
constexpr const char* kCode39FullAsciiMap =
    "%U$A$B$C$D$E$F$G$H$I$J$K$L$M$N$O$P$Q$R$S$T$U$V$W$X$Y$Z%A%B%C%D%E"
    "  /A/B/C/D/E/F/G/H/I/J/K/L - ./O 0 1 2 3 4 5 6 7 8 9/Z%F%G%H%I%J"
    "%V A B C D E F G H I J K L M N O P Q R S T U V W X Y Z%K%L%M%N%O"
    "%W+A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P+Q+R+S+T+U+V+W+X+Y+Z%P%Q%R%S%T";

// Module widths of bar, space, bar, space, bar, space; the row is the
// character's value. "_1"-"_4" are the shifts ($), (%), (/), (+).
const char* const kCode93Patterns[] = {
    "0", "131112", "1",  "111213", "2",  "111312", "3",  "111411", "4",  "121113", "5", "121212",
    "6", "121311", "7",  "111114", "8",  "131211", "9",  "141111", "A",  "211113", "B", "211212",
    "C", "211311", "D",  "221112", "E",  "221211", "F",  "231111", "G",  "112113", "H", "112212",
    "I", "112311", "J",  "122112", "K",  "132111", "L",  "111123", "M",  "111222", "N", "111321",
    "O", "121122", "P",  "131121", "Q",  "212112", "R",  "212211", "S",  "211122", "T", "211221",
    "U", "221121", "V",  "222111", "W",  "112122", "X",  "112221", "Y",  "122121", "Z", "123111",
    "-", "121131", ".",  "311112", " ",  "311211", "$",  "321111", "/",  "112131", "+", "113121",
    "%", "211131", "_1", "121221", "_2", "312111", "_3", "311121", "_4", "122211"};
constexpr int kCode93Count = sizeof(kCode93Patterns) / sizeof(kCode93Patterns[0]);

// Code 93 Full ASCII: one character, or a shift and a letter.
const char* const kCode93FullAsciiMap[128] = {
    "_2U", "_1A", "_1B", "_1C", "_1D", "_1E", "_1F", "_1G", "_1H", "_1I", "_1J", "_1K", "_1L", "_1M", "_1N",
    "_1O", "_1P", "_1Q", "_1R", "_1S", "_1T", "_1U", "_1V", "_1W", "_1X", "_1Y", "_1Z", "_2A", "_2B", "_2C",
    "_2D", "_2E", " ",   "_3A", "_3B", "_3C", "_3D", "_3E", "_3F", "_3G", "_3H", "_3I", "_3J", "_3K", "_3L",
    "-",   ".",   "_3O", "0",   "1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",   "9",   "_3Z", "_2F",
    "_2G", "_2H", "_2I", "_2J", "_2V", "A",   "B",   "C",   "D",   "E",   "F",   "G",   "H",   "I",   "J",
    "K",   "L",   "M",   "N",   "O",   "P",   "Q",   "R",   "S",   "T",   "U",   "V",   "W",   "X",   "Y",
    "Z",   "_2K", "_2L", "_2M", "_2N", "_2O", "_2W", "_4A", "_4B", "_4C", "_4D", "_4E", "_4F", "_4G", "_4H",
    "_4I", "_4J", "_4K", "_4L", "_4M", "_4N", "_4O", "_4P", "_4Q", "_4R", "_4S", "_4T", "_4U", "_4V", "_4W",
    "_4X", "_4Y", "_4Z", "_2P", "_2Q", "_2R", "_2S", "_2T"};

// The Code 93 check value over the values, last first, with weights 1 to
// maxWeight cycling; `first` is added with weight 1 before the data.
int Code93Check(const std::vector<int>& values, int maxWeight, int first, bool withFirst) {
    double sum = withFirst ? first : 0;
    int weight = withFirst ? 2 : 1;
    for (size_t i = values.size(); i-- > 0;) {
        sum += static_cast<double>(values[i]) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return static_cast<int>(FloorMod(sum, 47));
}

} // namespace

void LinearBarcode::EncodeCode39() {
    const std::string star = kCode39Patterns[2 * FindPairByString(kCode39Patterns, "*", kCode39Count) + 1];
    m_colorString = "wbwbwbwbwb";
    m_widthString = star;
    for (char16_t c : m_dataText.View()) {
        m_colorString += "wbwbwbwbwb";
        m_widthString +=
            kCode39Patterns[2 * FindPairByString(kCode39Patterns, BarcodeCharKey(c), kCode39Count) + 1];
    }
    m_colorString += "wbwbwbwbwb";
    m_widthString += star;
    FinishLinear();
}

void LinearBarcode::EncodeCode39FullAscii() {
    CString expanded;
    for (char16_t ch : m_dataText.View()) {
        const int c = ch & 0x7F; // checked to be 0-127 before encoding
        const char first = kCode39FullAsciiMap[2 * c];
        const char second = kCode39FullAsciiMap[2 * c + 1];
        if (first != ' ') {
            expanded += static_cast<char16_t>(first);
        }
        expanded += static_cast<char16_t>(second);
    }
    // The human-readable line keeps the data text; only the bars change.
    CString data = m_dataText;
    m_dataText = expanded;
    EncodeCode39();
    m_dataText = data;
}

void LinearBarcode::AppendCode93Symbols(const std::vector<int>& values) {
    m_colorString = "bwbwbw";
    m_widthString = "111141";
    for (int v : values) {
        m_colorString += "bwbwbw";
        m_widthString += kCode93Patterns[2 * v + 1];
    }
    // Both check symbols belong to every Code 93 symbol: readers verify them
    // and take them off, so a symbol without them does not read.
    const int c = Code93Check(values, 20, 0, false);
    const int k = Code93Check(values, 15, c, true);
    m_colorString += "bwbwbwbwbwbw";
    m_widthString += kCode93Patterns[2 * c + 1];
    m_widthString += kCode93Patterns[2 * k + 1];
    m_colorString += "bwbwbwb";
    m_widthString += "1111411";
    FinishLinear();
}

void LinearBarcode::EncodeCode93() {
    std::vector<int> values;
    for (char16_t c : m_dataText.View()) {
        values.push_back(FindPairByString(kCode93Patterns, BarcodeCharKey(c), kCode93Count));
    }
    AppendCode93Symbols(values);
}

void LinearBarcode::EncodeCode93FullAscii() {
    std::vector<int> values;
    for (char16_t ch : m_dataText.View()) {
        const std::string m = kCode93FullAsciiMap[ch & 0x7F]; // checked to be 0-127
        if (m.size() == 3) {
            values.push_back(FindPairByString(kCode93Patterns, m.substr(0, 2), kCode93Count));
            values.push_back(FindPairByString(kCode93Patterns, m.substr(2, 1), kCode93Count));
        } else {
            values.push_back(FindPairByString(kCode93Patterns, m, kCode93Count));
        }
    }
    AppendCode93Symbols(values);
}
