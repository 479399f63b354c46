// MaxiCode encoding: escapes, the carrier fields of modes 2 and 3, the code
// sets A-E, Reed-Solomon over GF(64) and the module map.

#include <algorithm>

#include "barcode/BarcodeText.h"
#include "barcode/GaloisField.h"
#include "barcode/MaxiCodeBarcode.h"
#include "supporter/ValueConvert.h"

namespace {

// Encoding state shared by every MaxiCode object.
struct EncodingState {
    CString dataText{"NO DATA"};
    std::string postalCode;
    std::string countryCode;
    std::string classOfService;
};

EncodingState& State() {
    static EncodingState state;
    return state;
}

constexpr uint8_t kPad = 33;
constexpr uint8_t kNumericShift = 31;
constexpr char kGS = 29;
constexpr char kRS = 30;

// The code-set table: for each set, ranges of characters and the symbol
// value of the first one.
struct CodeSetRange {
    char set;
    int first;
    int last;
    int value;
};
const CodeSetRange kCodeSetRanges[] = {
    {'A', 13, 13, 0},    {'A', 28, 30, 28},   {'A', 32, 32, 32},   {'A', 34, 58, 34},   {'A', 65, 90, 1},
    {'B', 28, 30, 28},   {'B', 32, 32, 47},   {'B', 33, 33, 53},   {'B', 44, 44, 48},   {'B', 46, 47, 49},
    {'B', 58, 58, 51},   {'B', 59, 63, 37},   {'B', 64, 64, 52},   {'B', 91, 95, 42},   {'B', 96, 122, 0},
    {'B', 123, 123, 32}, {'B', 124, 124, 54}, {'B', 125, 127, 34}, {'C', 28, 30, 28},   {'C', 32, 32, 59},
    {'C', 128, 137, 48}, {'C', 170, 170, 37}, {'C', 172, 172, 38}, {'C', 177, 179, 39}, {'C', 181, 181, 42},
    {'C', 185, 186, 43}, {'C', 188, 190, 45}, {'C', 192, 218, 0},  {'C', 219, 223, 32}, {'D', 28, 30, 28},
    {'D', 32, 32, 59},   {'D', 138, 148, 47}, {'D', 161, 161, 37}, {'D', 166, 166, 42}, {'D', 168, 168, 38},
    {'D', 171, 171, 39}, {'D', 175, 176, 40}, {'D', 180, 180, 42}, {'D', 183, 184, 43}, {'D', 187, 187, 45},
    {'D', 191, 191, 46}, {'D', 224, 250, 0},  {'D', 251, 251, 32}, {'D', 252, 252, 33}, {'D', 253, 255, 34},
    {'E', 0, 26, 0},     {'E', 27, 27, 30},   {'E', 28, 28, 32},   {'E', 30, 31, 34},   {'E', 32, 32, 59},
    {'E', 149, 158, 48}, {'E', 159, 160, 36}, {'E', 162, 165, 38}, {'E', 167, 167, 43}, {'E', 169, 169, 44},
    {'E', 173, 174, 45}, {'E', 182, 182, 47},
};

// The value of the character in the set, or -1.
int SetValue(uint8_t c, char set) {
    for (const CodeSetRange& r : kCodeSetRanges) {
        if (r.set == set && c >= r.first && c <= r.last) {
            return r.value + (c - r.first);
        }
    }
    return -1;
}

bool InSet(uint8_t c, char set) {
    return SetValue(c, set) >= 0;
}

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return IsDigitChar(c); });
}

// GF(64) with the primitive polynomial x^6 + x + 1.
const GaloisField& MaxiCodeField() {
    static const GaloisField field(64, 0x43);
    return field;
}

// The check words of the data; counts other than 10, 20 and 28 use the
// generator of 10.
std::vector<int> ReedSolomon(const std::vector<int>& data, int e) {
    if (e != 10 && e != 20 && e != 28) {
        e = 10;
    }
    return MaxiCodeField().CheckWords(data, MaxiCodeField().Generator(e));
}

// The number of codewords the data of the mode may fill.
int DataCapacity(int mode) {
    if (mode == 2 || mode == 3) {
        return 84;
    }
    return mode == 5 ? 77 : 93;
}

} // namespace

void MaxiCodeBarcode::SetDataText(const CString& text) {
    State().dataText = text;
}
const CString& MaxiCodeBarcode::GetDataText() {
    return State().dataText;
}
const std::string& MaxiCodeBarcode::GetPostalCode() {
    return State().postalCode;
}
const std::string& MaxiCodeBarcode::GetCountryCode() {
    return State().countryCode;
}
const std::string& MaxiCodeBarcode::GetClassOfService() {
    return State().classOfService;
}

bool MaxiCodeBarcode::IsStructuredText(const CString& text) {
    if (text.Left(3) != CString("[)>")) {
        return false;
    }
    int start = 0;
    int piece = 0;
    const int n = text.GetLength();
    while (true) {
        const int tilde = text.Find(u'~', start);
        const int end = tilde < 0 ? n : tilde;
        if (piece >= 1) {
            const CString p = text.Mid(start, end - start);
            if (p.IsEmpty()) {
                return true;
            }
            const CString head = p.Left(3);
            if (head != CString("029") && head != CString("028") && head != CString("030") &&
                head != CString("004")) {
                return false;
            }
        }
        if (tilde < 0) {
            return true;
        }
        start = tilde + 1;
        ++piece;
    }
}

bool MaxiCodeBarcode::ExpandEscapes(const CString& text, std::string& out) {
    out.clear();
    const int n = text.GetLength();
    auto append = [&](int c) { out.push_back(static_cast<char>(c & 0xFF)); };
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.GetAt(i);
        if (c > 0xFF) {
            // Cutting it to its low byte would put another character in the symbol.
            return false;
        }
        if (c != u'~') {
            append(c);
            continue;
        }
        if (i == n - 1) {
            continue;
        }
        if ((text.GetAt(i + 1) & 0xFF) == u'~') {
            append('~');
            ++i;
            continue;
        }
        if (i < n - 3) {
            const int v = std::min(StringToInt(text.Mid(i + 1, 3)), 255);
            append(v);
            i += 3;
            continue;
        }
        // One or two characters after the "~": the "~" goes, they stay.
    }
    return true;
}

bool MaxiCodeBarcode::SplitStructuredHeader(const std::string& text, std::string& out, CString& error) {
    if (text.size() < 6) {
        error = CString("A structured carrier message needs at least six characters");
        return false;
    }
    EncodingState& state = State();
    size_t start = 0;
    size_t header = 0;
    if (text.compare(0, 7, std::string("[)>") + kRS + "01" + kGS) == 0) {
        start = 9;
        header = 9;
    }
    std::string fields[3];
    size_t pos = std::min(start, text.size());
    int found = 0;
    for (; found < 3; ++found) {
        const size_t gs = text.find(kGS, pos);
        if (gs == std::string::npos) {
            fields[found] = text.substr(pos);
            break;
        }
        fields[found] = text.substr(pos, gs - pos);
        pos = gs + 1;
    }
    state.postalCode = fields[0];
    state.countryCode = found >= 1 ? fields[1] : std::string();
    state.classOfService = found >= 2 ? fields[2] : std::string();
    if (found < 3) {
        // Without the three fields the primary message would carry made-up
        // values.
        error = CString("The carrier message lacks its postal code, country code or class of service");
        out = text.substr(0, header);
        return false;
    }
    out = text.substr(0, header) + text.substr(pos);
    return true;
}

std::array<uint8_t, 5> MaxiCodeBarcode::EncodeNumericShift(const std::string& nineDigits) {
    const int value = StringToInt(CString::FromUtf8(nineDigits));
    std::array<uint8_t, 5> out{};
    for (int k = 0; k < 5; ++k) {
        out[static_cast<size_t>(k)] = static_cast<uint8_t>((value >> (6 * (4 - k))) & 0x3F);
    }
    return out;
}

std::vector<uint8_t> MaxiCodeBarcode::EncodeCodeSets(const std::string& text, int& count) {
    std::vector<uint8_t> s;
    const int n = static_cast<int>(text.size());
    auto at = [&](int j) { return static_cast<uint8_t>(text[static_cast<size_t>(j)]); };
    auto allIn = [&](int j, int len, char set) {
        if (n - j < len) {
            return false;
        }
        for (int k = 0; k < len; ++k) {
            if (!InSet(at(j + k), set)) {
                return false;
            }
        }
        return true;
    };
    auto put = [&](int v) { s.push_back(static_cast<uint8_t>(v)); };
    char state = 'A';
    int j = 0;
    while (j < n) {
        const int remain = n - j;
        const uint8_t c = at(j);
        // 1. Nine digits in a row.
        if (remain >= 9) {
            bool digits = true;
            for (int k = 0; k < 9 && digits; ++k) {
                digits = IsDigitChar(static_cast<char>(at(j + k)));
            }
            if (digits) {
                put(kNumericShift);
                for (uint8_t v : EncodeNumericShift(text.substr(static_cast<size_t>(j), 9))) {
                    put(v);
                }
                j += 9;
                continue;
            }
        }
        if (state == 'B') {
            if (InSet(c, 'B')) {
                put(SetValue(c, 'B'));
                j += 1;
                continue;
            }
            if (allIn(j, 4, 'A')) {
                put(63);
                put(SetValue(c, 'A'));
                state = 'A';
                j += 1;
                continue;
            }
            if (allIn(j, 3, 'A')) {
                put(57);
                for (int k = 0; k < 3; ++k) {
                    put(SetValue(at(j + k), 'A'));
                }
                j += 3;
                continue;
            }
            if (allIn(j, 2, 'A')) {
                put(56);
                put(SetValue(c, 'A'));
                put(SetValue(at(j + 1), 'A'));
                j += 2;
                continue;
            }
            if (InSet(c, 'A')) {
                put(59);
                put(SetValue(c, 'A'));
                j += 1;
                continue;
            }
        } else if (state == 'A') {
            if (InSet(c, 'A')) {
                put(SetValue(c, 'A'));
                j += 1;
                continue;
            }
            if (remain >= 2 && InSet(c, 'B') && InSet(at(j + 1), 'B') && !InSet(at(j + 1), 'A')) {
                put(63);
                put(SetValue(c, 'B'));
                state = 'B';
                j += 1;
                continue;
            }
            if (InSet(c, 'B')) {
                put(59);
                put(SetValue(c, 'B'));
                j += 1;
                continue;
            }
        }
        if (state == 'A' || state == 'B') {
            bool locked = false;
            for (char set : {'C', 'D', 'E'}) {
                if (allIn(j, 4, set)) {
                    const int shift = 60 + (set - 'C');
                    put(shift);
                    put(shift);
                    put(SetValue(c, set));
                    state = set;
                    locked = true;
                    break;
                }
            }
            if (!locked) {
                for (char set : {'C', 'D', 'E'}) {
                    if (InSet(c, set)) {
                        put(60 + (set - 'C'));
                        put(SetValue(c, set));
                        break;
                    }
                }
            }
            j += 1;
            continue;
        }
        // States C, D and E.
        if (InSet(c, 'A')) {
            put(58);
            put(SetValue(c, 'A'));
            state = 'A';
            j += 1;
            continue;
        }
        if (InSet(c, 'B')) {
            put(63);
            put(SetValue(c, 'B'));
            state = 'B';
            j += 1;
            continue;
        }
        bool locked = false;
        for (char set : {'C', 'D', 'E'}) {
            if (remain >= 2 && InSet(c, set) && InSet(at(j + 1), set) && state != set) {
                const int shift = 60 + (set - 'C');
                put(shift);
                put(shift);
                put(SetValue(c, set));
                state = set;
                locked = true;
                break;
            }
        }
        if (!locked) {
            for (char set : {'C', 'D', 'E'}) {
                if (InSet(c, set)) {
                    if (state != set) {
                        put(60 + (set - 'C'));
                    }
                    put(SetValue(c, set));
                    break;
                }
            }
        }
        j += 1;
    }
    count = static_cast<int>(s.size());
    return s;
}

bool MaxiCodeBarcode::BuildPrimaryMessage(std::array<uint8_t, 10>& primary, CString& error) {
    const EncodingState& state = State();
    const std::string& postal = state.postalCode;
    if (!AllDigits(postal)) {
        m_mode = 3; // an alphanumeric postal code needs mode 3, for good
    }
    auto number = [&](const std::string& field, const char* name, int& value) {
        if (field.empty() || !AllDigits(field) || StringToInt(CString::FromUtf8(field)) > 999) {
            error = FormatString(u"The %s must be a number of up to three digits", name);
            return false;
        }
        value = StringToInt(CString::FromUtf8(field));
        return true;
    };
    int country = 0;
    int service = 0;
    if (!number(state.countryCode, "country code", country) ||
        !number(state.classOfService, "class of service", service)) {
        return false;
    }

    std::vector<int> bits; // most significant first
    auto write = [&](int64_t value, int count) {
        for (int k = count - 1; k >= 0; --k) {
            bits.push_back(static_cast<int>((value >> k) & 1));
        }
    };
    write(service, 10);
    write(country, 10);
    if (m_mode == 3) {
        // Six characters of code set A, padded with spaces.
        if (postal.size() > 6) {
            error = CString("A postal code of mode 3 has at most six characters");
            return false;
        }
        std::string padded = postal + std::string(6 - postal.size(), ' ');
        for (char c : padded) {
            const int v = SetValue(static_cast<uint8_t>(c), 'A');
            if (v < 0) {
                error = FormatString(u"The postal code character U+%04X has no code set A form",
                                     static_cast<unsigned>(static_cast<uint8_t>(c)));
                return false;
            }
            write(v, 6);
        }
    } else {
        if (postal.size() > 9) {
            error = CString("A postal code of mode 2 has at most nine digits");
            return false;
        }
        write(static_cast<int64_t>(postal.size()), 6);
        write(StringToInt(CString::FromUtf8(postal)), 30);
    }
    write(m_mode, 4);
    for (int k = 0; k < 10; ++k) {
        int v = 0;
        for (int b = 0; b < 6; ++b) {
            v = (v << 1) | bits[static_cast<size_t>(6 * k + b)];
        }
        primary[static_cast<size_t>(9 - k)] = static_cast<uint8_t>(v);
    }
    return true;
}

void MaxiCodeBarcode::AddErrorCorrection(std::array<uint8_t, kCodewords>& c, int mode) {
    std::vector<int> primary(c.begin(), c.begin() + 10);
    std::vector<int> check = ReedSolomon(primary, 10);
    for (int k = 0; k < 10; ++k) {
        c[static_cast<size_t>(10 + k)] = static_cast<uint8_t>(check[static_cast<size_t>(k)]);
    }
    const int d = mode == 5 ? 34 : 42;
    const int e = mode == 5 ? 28 : 20;
    for (int half = 0; half < 2; ++half) {
        std::vector<int> data;
        for (int k = 0; k < d; ++k) {
            data.push_back(c[static_cast<size_t>(20 + half + 2 * k)]);
        }
        std::vector<int> ec = ReedSolomon(data, e);
        for (int k = 0; k < e; ++k) {
            c[static_cast<size_t>(20 + half + 2 * (d + k))] =
                static_cast<uint8_t>(ec[static_cast<size_t>(k)]);
        }
    }
}

bool MaxiCodeBarcode::EncodeSymbol(int mode, std::array<uint8_t, kCodewords>& c, CString& error) {
    EncodingState& state = State();
    if (mode < 2 || mode > 6) {
        error = FormatString(u"MaxiCode has no mode %d", mode);
        return false;
    }
    std::string t;
    if (!ExpandEscapes(state.dataText, t)) {
        error = CString("MaxiCode carries characters up to U+00FF only");
        return false;
    }
    if (mode == 2 || mode == 3) {
        std::string secondary;
        if (!SplitStructuredHeader(t, secondary, error)) {
            return false;
        }
        t = secondary;
    }
    int count = 0;
    std::vector<uint8_t> s = EncodeCodeSets(t, count);
    // Data beyond the mode's room would be cut off and the symbol would read
    // as other data.
    const int capacity = DataCapacity(mode);
    if (count > capacity) {
        error =
            FormatString(u"The text needs %d MaxiCode codewords; mode %d holds %d", count, mode, capacity);
        return false;
    }
    // End of data: 63 (a latch in sets A and B) then PAD, when room is left.
    if (count < capacity) {
        s.push_back(63);
    }

    std::array<uint8_t, 10> p{};
    if (mode == 2 || mode == 3) {
        m_mode = mode;
        if (!BuildPrimaryMessage(p, error)) {
            return false;
        }
        mode = m_mode;
    } else {
        p[0] = static_cast<uint8_t>(mode);
        for (int k = 0; k < 9; ++k) {
            p[static_cast<size_t>(1 + k)] = k < static_cast<int>(s.size()) ? s[static_cast<size_t>(k)] : kPad;
        }
    }
    const size_t skip = (mode == 2 || mode == 3) ? 0 : 9;
    c.fill(kPad);
    std::copy(p.begin(), p.end(), c.begin());
    for (size_t k = skip; k < s.size() && 20 + (k - skip) < kCodewords; ++k) {
        c[20 + (k - skip)] = s[k];
    }
    AddErrorCorrection(c, mode);
    return true;
}

// --- module map ---------------------------------------------------------------------

std::vector<std::array<int, MaxiCodeBarcode::kColumns>> MaxiCodeBarcode::BuildModuleMap() {
    std::vector<std::array<int, kColumns>> map(kRows);
    for (auto& row : map) {
        row.fill(0);
    }
    // A codeword as a block of 2 columns x 3 rows, bits read right to left
    // and top to bottom.
    auto block = [&](int codeword, int top, int left) {
        for (int r = 0; r < 3; ++r) {
            map[static_cast<size_t>(top + r)][static_cast<size_t>(left)] = 6 * codeword + 2 * r + 2;
            map[static_cast<size_t>(top + r)][static_cast<size_t>(left + 1)] = 6 * codeword + 2 * r + 1;
        }
    };

    // Codewords 20-135 run along the eleven block rows, left to right on even
    // block rows and right to left on odd ones. Around the bull's-eye (block
    // rows 3 to 7) only the outer block columns carry them.
    int codeword = 20;
    for (int blockRow = 0; blockRow < 11; ++blockRow) {
        std::vector<int> columns; // left edges of the blocks, left to right
        if (blockRow <= 2 || blockRow >= 8) {
            for (int b = 0; b < 14; ++b) {
                columns.push_back(2 * b);
            }
        } else {
            const int leftBlocks = (blockRow == 3 || blockRow == 7) ? 4 : 3;
            for (int b = 0; b < leftBlocks; ++b) {
                columns.push_back(2 * b);
            }
            for (int b = 11; b < 14; ++b) {
                columns.push_back(2 * b);
            }
        }
        if (blockRow % 2 == 1) {
            std::reverse(columns.begin(), columns.end());
        }
        for (int left : columns) {
            block(codeword++, 3 * blockRow, left);
        }
    }

    // Codewords 9-19 (the last of the primary data and its check codewords)
    // as single blocks beside the bull's-eye: (codeword, top row, left column).
    static const int kInnerBlocks[][3] = {{9, 12, 8},  {10, 18, 8},  {11, 21, 18}, {12, 21, 8},
                                          {13, 9, 8},  {14, 12, 20}, {15, 18, 20}, {16, 18, 6},
                                          {17, 12, 6}, {18, 9, 20},  {19, 21, 20}};
    for (const auto& b : kInnerBlocks) {
        block(b[0], b[1], b[2]);
    }

    // The 54 bits of codewords 0-8 one by one around the bull's-eye: the
    // (row, column) of bit numbers 1 to 54.
    static const int kPrimaryBits[54][2] = {
        {15, 19}, {17, 19}, {9, 16},  {10, 16}, {11, 17}, {11, 16}, {22, 13}, {22, 12}, {23, 13},
        {23, 12}, {21, 17}, {22, 16}, {9, 13},  {9, 12},  {10, 13}, {10, 12}, {12, 10}, {20, 10},
        {20, 18}, {12, 19}, {12, 18}, {13, 19}, {13, 18}, {14, 19}, {23, 15}, {23, 14}, {18, 19},
        {19, 19}, {19, 18}, {20, 19}, {15, 8},  {17, 8},  {21, 10}, {23, 11}, {22, 15}, {22, 14},
        {9, 15},  {9, 14},  {10, 15}, {10, 14}, {10, 10}, {11, 10}, {17, 21}, {9, 19},  {9, 18},
        {10, 19}, {11, 19}, {11, 18}, {15, 6},  {16, 6},  {17, 7},  {17, 6},  {15, 21}, {15, 20}};
    for (int bit = 0; bit < 54; ++bit) {
        map[static_cast<size_t>(kPrimaryBits[bit][0])][static_cast<size_t>(kPrimaryBits[bit][1])] = bit + 1;
    }

    // Codewords 136-143 down columns 28 and 29 from row 1: one module on odd
    // rows (column 29 of an odd row is outside the symbol), two on even rows
    // (column 29 first).
    int bitNumber = 6 * 136 + 1;
    for (int row = 1; row < kRows; ++row) {
        if (row % 2 == 0) {
            map[static_cast<size_t>(row)][29] = bitNumber++;
        }
        map[static_cast<size_t>(row)][28] = bitNumber++;
    }

    // Fixed dark modules: the top right corner and the orientation marks.
    static const int kDark[][2] = {{0, 28},  {0, 29},  {9, 10},  {9, 11},  {10, 11}, {15, 7}, {16, 8},
                                   {16, 20}, {17, 20}, {22, 10}, {22, 17}, {23, 10}, {23, 17}};
    for (const auto& d : kDark) {
        map[static_cast<size_t>(d[0])][static_cast<size_t>(d[1])] = -1;
    }
    return map;
}

bool MaxiCodeBarcode::IsDarkModule(const std::vector<std::array<int, kColumns>>& map,
                                   const std::array<uint8_t, kCodewords>& codewords, int row, int column) {
    const int m = map[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (m == -1) {
        return true;
    }
    if (m < 1) {
        return false;
    }
    const int q = (m - 1) / 6;
    const int b = (m - 1) % 6;
    return ((codewords[static_cast<size_t>(q)] >> (5 - b)) & 1) != 0;
}
