#include "barcode/DataMatrixBarcode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "barcode/BarcodeText.h"
#include "barcode/GaloisField.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "supporter/ValueConvert.h"

namespace {

// The ECC 200 sizes: the squares from small to large, then the rectangles.
const DataMatrixSize kDataMatrixSymbolSizes[] = {
    {10, 10, 8, 8, 8, 8, 1, 3, 5, 3, 5, 1},
    {12, 12, 10, 10, 10, 10, 1, 5, 7, 5, 7, 1},
    {14, 14, 12, 12, 12, 12, 1, 8, 10, 8, 10, 1},
    {16, 16, 14, 14, 14, 14, 1, 12, 12, 12, 12, 1},
    {18, 18, 16, 16, 16, 16, 1, 18, 14, 18, 14, 1},
    {20, 20, 18, 18, 18, 18, 1, 22, 18, 22, 18, 1},
    {22, 22, 20, 20, 20, 20, 1, 30, 20, 30, 20, 1},
    {24, 24, 22, 22, 22, 22, 1, 36, 24, 36, 24, 1},
    {26, 26, 24, 24, 24, 24, 1, 44, 28, 44, 28, 1},
    {32, 32, 14, 14, 28, 28, 4, 62, 36, 62, 36, 1},
    {36, 36, 16, 16, 32, 32, 4, 86, 42, 86, 42, 1},
    {40, 40, 18, 18, 36, 36, 4, 114, 48, 114, 48, 1},
    {44, 44, 20, 20, 40, 40, 4, 144, 56, 144, 56, 1},
    {48, 48, 22, 22, 44, 44, 4, 174, 68, 174, 68, 1},
    {52, 52, 24, 24, 48, 48, 4, 204, 84, 102, 42, 2},
    {64, 64, 14, 14, 56, 56, 16, 280, 112, 140, 56, 2},
    {72, 72, 16, 16, 64, 64, 16, 368, 144, 92, 36, 4},
    {80, 80, 18, 18, 72, 72, 16, 456, 192, 114, 48, 4},
    {88, 88, 20, 20, 80, 80, 16, 576, 224, 144, 56, 4},
    {96, 96, 22, 22, 88, 88, 16, 696, 272, 174, 68, 4},
    {104, 104, 24, 24, 96, 96, 16, 816, 336, 136, 56, 6},
    {120, 120, 18, 18, 108, 108, 36, 1050, 408, 175, 68, 6},
    {132, 132, 20, 20, 120, 120, 36, 1304, 496, 163, 62, 8},
    {144, 144, 22, 22, 132, 132, 36, 1558, 620, 156, 62, 10},
    {8, 18, 6, 16, 6, 16, 1, 5, 7, 5, 7, 1},
    {8, 32, 6, 14, 6, 28, 2, 10, 11, 10, 11, 1},
    {12, 26, 10, 24, 10, 24, 1, 16, 14, 16, 14, 1},
    {12, 36, 10, 16, 10, 32, 2, 22, 18, 22, 18, 1},
    {16, 36, 14, 16, 14, 32, 2, 32, 24, 32, 24, 1},
    {16, 48, 14, 22, 14, 44, 2, 49, 28, 49, 28, 1},
};
constexpr int kMaxDataCodewords = 1558;

// GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1.
const GaloisField& Field() {
    static const GaloisField field(256, 0x12D);
    return field;
}

// The generator polynomial for n check words; a count that no symbol uses
// takes the one of 68.
const std::vector<int>& Generator(int n) {
    static std::mutex lock;
    static std::map<int, std::vector<int>> cache;
    static const int kLengths[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
    if (std::find(std::begin(kLengths), std::end(kLengths), n) == std::end(kLengths)) {
        n = 68;
    }
    std::lock_guard<std::mutex> guard(lock);
    auto found = cache.find(n);
    if (found != cache.end()) {
        return found->second;
    }
    return cache.emplace(n, Field().Generator(n)).first->second;
}

bool IsDigitValue(const DataMatrixBarcode::Value& v) {
    return !v.function && v.value >= '0' && v.value <= '9';
}

} // namespace

int Randomize255(int codeword, int position) {
    const int r = ((149 * position) % 255) + 1;
    const int t = codeword + r;
    return t <= 255 ? t : t - 256;
}

int Randomize253(int codeword, int position) {
    const int r = ((149 * position) % 253) + 1;
    const int t = codeword + r;
    return t <= 254 ? t : t - 254;
}

// --- Reed-Solomon -------------------------------------------------------------------

std::vector<uint8_t> DataMatrixReedSolomon::Encode(const std::vector<uint8_t>& data, int errorCount) const {
    const std::vector<int> r = Field().CheckWords(data, Generator(errorCount));
    return std::vector<uint8_t>(r.begin(), r.end());
}

// --- placement ------------------------------------------------------------------------

DataMatrixPlacement::DataMatrixPlacement(int rows, int cols)
    : m_rows(rows), m_cols(cols), m_cells(static_cast<size_t>(rows) * cols, 0) {
    Place();
}

void DataMatrixPlacement::Module(int row, int col, int codeword, int bit) {
    // Bits that fall off one edge wrap around to the opposite one.
    if (row < 0) {
        row += m_rows;
        col += 4 - ((m_rows + 4) % 8);
    }
    if (col < 0) {
        col += m_cols;
        row += 4 - ((m_cols + 4) % 8);
    }
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) {
        return;
    }
    m_cells[static_cast<size_t>(row) * m_cols + col] = 10 * codeword + bit;
}

// The standard eight-module shape of one codeword, its last bit at (row, col).
void DataMatrixPlacement::Utah(int row, int col, int codeword) {
    Module(row - 2, col - 2, codeword, 1);
    Module(row - 2, col - 1, codeword, 2);
    Module(row - 1, col - 2, codeword, 3);
    Module(row - 1, col - 1, codeword, 4);
    Module(row - 1, col, codeword, 5);
    Module(row, col - 2, codeword, 6);
    Module(row, col - 1, codeword, 7);
    Module(row, col, codeword, 8);
}

void DataMatrixPlacement::Corner1(int codeword) {
    Module(m_rows - 1, 0, codeword, 1);
    Module(m_rows - 1, 1, codeword, 2);
    Module(m_rows - 1, 2, codeword, 3);
    Module(0, m_cols - 2, codeword, 4);
    Module(0, m_cols - 1, codeword, 5);
    Module(1, m_cols - 1, codeword, 6);
    Module(2, m_cols - 1, codeword, 7);
    Module(3, m_cols - 1, codeword, 8);
}

void DataMatrixPlacement::Corner2(int codeword) {
    Module(m_rows - 3, 0, codeword, 1);
    Module(m_rows - 2, 0, codeword, 2);
    Module(m_rows - 1, 0, codeword, 3);
    Module(0, m_cols - 4, codeword, 4);
    Module(0, m_cols - 3, codeword, 5);
    Module(0, m_cols - 2, codeword, 6);
    Module(0, m_cols - 1, codeword, 7);
    Module(1, m_cols - 1, codeword, 8);
}

void DataMatrixPlacement::Corner3(int codeword) {
    Module(m_rows - 3, 0, codeword, 1);
    Module(m_rows - 2, 0, codeword, 2);
    Module(m_rows - 1, 0, codeword, 3);
    Module(0, m_cols - 2, codeword, 4);
    Module(0, m_cols - 1, codeword, 5);
    Module(1, m_cols - 1, codeword, 6);
    Module(2, m_cols - 1, codeword, 7);
    Module(3, m_cols - 1, codeword, 8);
}

void DataMatrixPlacement::Corner4(int codeword) {
    Module(m_rows - 1, 0, codeword, 1);
    Module(m_rows - 1, m_cols - 1, codeword, 2);
    Module(0, m_cols - 3, codeword, 3);
    Module(0, m_cols - 2, codeword, 4);
    Module(0, m_cols - 1, codeword, 5);
    Module(1, m_cols - 3, codeword, 6);
    Module(1, m_cols - 2, codeword, 7);
    Module(1, m_cols - 1, codeword, 8);
}

void DataMatrixPlacement::Place() {
    auto empty = [&](int row, int col) { return m_cells[static_cast<size_t>(row) * m_cols + col] == 0; };
    int codeword = 1;
    int row = 4;
    int col = 0;
    do {
        if (row == m_rows && col == 0) {
            Corner1(codeword++);
        }
        if (row == m_rows - 2 && col == 0 && m_cols % 4 != 0) {
            Corner2(codeword++);
        }
        if (row == m_rows - 2 && col == 0 && m_cols % 8 == 4) {
            Corner3(codeword++);
        }
        if (row == m_rows + 4 && col == 2 && m_cols % 8 == 0) {
            Corner4(codeword++);
        }
        // Sweep up and to the right ...
        do {
            if (row < m_rows && col >= 0 && empty(row, col)) {
                Utah(row, col, codeword++);
            }
            row -= 2;
            col += 2;
        } while (row >= 0 && col < m_cols);
        row += 1;
        col += 3;
        // ... then down and to the left.
        do {
            if (row >= 0 && col < m_cols && empty(row, col)) {
                Utah(row, col, codeword++);
            }
            row += 2;
            col -= 2;
        } while (row < m_rows && col >= 0);
        row += 3;
        col += 1;
    } while (row < m_rows || col < m_cols);
    // The lower right corner, when no codeword reached it.
    if (empty(m_rows - 1, m_cols - 1)) {
        m_cells[static_cast<size_t>(m_rows) * m_cols - 1] = 1;
        m_cells[static_cast<size_t>(m_rows - 1) * m_cols - 2] = 1;
    }
}

// --- the object -------------------------------------------------------------------------

DataMatrixBarcode::DataMatrixBarcode(COLORREF color, int horizontalAlign, int verticalAlign, int width,
                                     int height, const CString& text)
    : m_text(text), m_color(color), m_width(width), m_height(height),
      m_alignment(horizontalAlign + 3 * verticalAlign) {}

DataMatrixBarcode::DataMatrixBarcode(const DataMatrixBarcode& other)
    : m_text(other.m_text), m_color(other.m_color), m_moduleSize(other.m_moduleSize), m_gs1(other.m_gs1),
      m_encodation(other.m_encodation), m_reencode(1), m_autoScale(other.m_autoScale),
      m_quietMargin(other.m_quietMargin), m_width(other.m_width), m_height(other.m_height),
      m_originX(other.m_originX), m_originY(other.m_originY), m_scale(other.m_scale),
      m_alignment(other.m_alignment), m_encodingName(other.m_encodingName), m_cellSize(other.m_cellSize) {}

void DataMatrixBarcode::SetText(const CString& text) {
    m_text = text;
    m_reencode = 1;
}

void DataMatrixBarcode::SetGs1(int gs1) {
    m_gs1 = gs1;
    m_encodation = gs1 ? Encodation::Ascii : Encodation::Base256;
    m_reencode = 1;
}

bool DataMatrixBarcode::IsDark(int column, int row) const {
    if (column < 0 || row < 0 || column >= static_cast<int>(m_modules.size())) {
        return false;
    }
    const std::vector<int>& col = m_modules[static_cast<size_t>(column)];
    return row < static_cast<int>(col.size()) && col[static_cast<size_t>(row)] != 0;
}

bool DataMatrixBarcode::EnsureEncoded() {
    if (m_text.IsEmpty()) {
        return false;
    }
    if (m_modules.empty() || m_reencode) {
        Encode();
    }
    return !m_modules.empty();
}

void DataMatrixBarcode::Encode() {
    m_reencode = 0;
    m_encodeError.Empty();
    m_modules.clear();
    m_dataCodewords.clear();
    m_codewords.clear();

    std::vector<Value> values;
    std::string bytes;
    if (m_gs1) {
        if (!barcode::TryAnsiBytes(m_text, bytes, m_encodeError)) {
            return;
        }
        values = PrepareGs1Text(bytes);
    } else {
        if (!barcode::TryTextBytes(m_text, m_encodingName, bytes, m_encodeError)) {
            return;
        }
        for (char b : bytes) {
            values.push_back(Value{static_cast<uint8_t>(b), false, {}});
        }
    }
    // A text that yields nothing (a GS1 text of a lone "~") has no symbol;
    // the symbol of the previous text must not stay in its place.
    if (values.empty()) {
        m_encodeError = CString("The text gives no data");
        return;
    }
    if (!BuildSymbol(values)) {
        m_modules.clear();
    }
}

std::vector<DataMatrixBarcode::Value> DataMatrixBarcode::PrepareGs1Text(const std::string& ansiText) {
    std::string text = ansiText;
    // "(AI)" marks an application identifier: a first one at the very start
    // (or after one character) of 2 to 8 characters becomes FNC1 + AI; after
    // that, when any "(" comes before the first ")", all of them do.
    size_t a = text.find('(');
    size_t b = text.find(')');
    bool keep = false;
    if (a == 0 || a == 1) {
        if (b != std::string::npos && b > a && b - a >= 3 && b - a <= 9) {
            text.erase(b, 1);
            text.replace(a, 1, "~1");
        } else {
            keep = true;
        }
    }
    if (!keep) {
        a = text.find('(');
        b = text.find(')');
        if (a != std::string::npos && b != std::string::npos && b > a) {
            std::string out;
            for (char c : text) {
                if (c == '(') {
                    out += "~1";
                } else if (c != ')') {
                    out += c;
                }
            }
            text = out;
        }
    }

    std::vector<Value> values;
    const size_t n = text.size();
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    auto data = [&](int v) { values.push_back(Value{v, false, {}}); };
    auto function = [&](int v, std::vector<int> attachment = {}) {
        values.push_back(Value{v, true, std::move(attachment)});
    };
    size_t i = 0;
    while (i < n) {
        const uint8_t c = byteAt(i);
        if (c != '~') {
            data(c);
            ++i;
            continue;
        }
        if (i + 1 == n) {
            break; // a "~" at the end stands for nothing
        }
        const uint8_t next = byteAt(i + 1);
        const size_t rest = n - i - 2; // bytes after the two-byte escape
        if (next >= 64 && next <= 90) {
            data(next - 64);
            i += 2;
        } else if (next == '~') {
            data('~');
            i += 2;
        } else if (next == '1') {
            function(232);
            i += 2;
        } else if (next == '2' && rest >= 3) {
            function(233, {byteAt(i + 2), byteAt(i + 3), byteAt(i + 4)});
            i += 5;
        } else if ((next == '3' || next == '5' || next == '6') && values.empty()) {
            function(next == '3' ? 234 : next == '5' ? 236 : 237);
            i += 2;
        } else if (next == '7' && rest >= 6) {
            const double x = std::floor(StringToDouble(CString::FromUtf8(text.substr(i + 2, 6))));
            std::vector<int> attachment;
            if (x <= 126) {
                attachment = {platform::SaturatingCast<int>(std::max(0.0, x)) + 1};
            } else if (x <= 16382) {
                const int v = platform::SaturatingCast<int>(x) - 127;
                attachment = {v / 254 + 128, v % 254 + 1};
            } else {
                const int v = platform::SaturatingCast<int>(x) - 16383;
                attachment = {v / 64516 + 192, (v / 254) % 254 + 1, v % 254 + 1};
            }
            function(241, attachment);
            i += 8;
        } else if (next == 'd' && rest >= 2) {
            const size_t count = std::min<size_t>(3, rest);
            int v = StringToInt(CString::FromUtf8(text.substr(i + 2, count)));
            v = std::clamp(v, 0, 255);
            // An escaped function value acts as that function character.
            const bool isFunction = v == 232 || v == 233 || v == 234 || v == 236 || v == 237 || v == 241;
            values.push_back(Value{v, isFunction, {}});
            i += 2 + count;
        } else {
            data('~');
            ++i;
        }
    }
    return values;
}

std::vector<uint8_t> DataMatrixBarcode::EncodeAscii(const std::vector<Value>& values) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        if (i + 1 < values.size() && IsDigitValue(v) && IsDigitValue(values[i + 1])) {
            out.push_back(static_cast<uint8_t>(130 + 10 * (v.value - '0') + (values[i + 1].value - '0')));
            ++i;
        } else if (v.function) {
            out.push_back(static_cast<uint8_t>(v.value));
            for (int a : v.attachment) {
                out.push_back(static_cast<uint8_t>(a));
            }
        } else if (v.value < 128) {
            out.push_back(static_cast<uint8_t>(v.value + 1));
        } else {
            out.push_back(235);
            out.push_back(static_cast<uint8_t>(v.value - 127));
        }
    }
    return out;
}

std::vector<uint8_t> DataMatrixBarcode::EncodeBase256(const std::vector<Value>& values) {
    const int n = static_cast<int>(values.size());
    std::vector<int> raw{231};
    if (n < 250) {
        raw.push_back(n);
    } else {
        raw.push_back(n / 250 + 249);
        raw.push_back(n % 250);
    }
    for (const Value& v : values) {
        raw.push_back(v.value);
    }
    std::vector<uint8_t> out;
    out.push_back(231);
    for (size_t i = 1; i < raw.size(); ++i) {
        out.push_back(static_cast<uint8_t>(Randomize255(raw[i], static_cast<int>(i) + 1)));
    }
    return out;
}

bool DataMatrixBarcode::BuildSymbol(const std::vector<Value>& values) {
    // One encodation for the whole symbol. Plain text is always Base 256:
    // its bytes are data, and a byte that happens to equal FNC1 (a Korean or
    // Chinese character's first or second byte) must stay a byte.
    std::vector<uint8_t> codewords =
        m_encodation == Encodation::Ascii ? EncodeAscii(values) : EncodeBase256(values);
    const int n = static_cast<int>(codewords.size());
    const DataMatrixSize* size = nullptr;
    for (const DataMatrixSize& s : kDataMatrixSymbolSizes) {
        if (s.dataCodewords >= n) {
            size = &s;
            break;
        }
    }
    if (size == nullptr || n > kMaxDataCodewords) {
        m_encodeError = FormatString(u"The text needs %d codewords; a Data Matrix symbol holds at most %d", n,
                                     kMaxDataCodewords);
        return false;
    }
    m_size = *size;

    // Padding: 129, then randomised pads.
    const int total = m_size.dataCodewords;
    if (n < total) {
        codewords.push_back(129);
        for (int p = n + 2; p <= total; ++p) {
            codewords.push_back(static_cast<uint8_t>(Randomize253(129, p)));
        }
    }
    m_dataCodewords = codewords;

    // Interleaved blocks: data codeword i goes to block i mod B.
    const int blocks = m_size.blocks;
    std::vector<std::vector<uint8_t>> blockData(static_cast<size_t>(blocks));
    for (int i = 0; i < total; ++i) {
        blockData[static_cast<size_t>(i % blocks)].push_back(codewords[static_cast<size_t>(i)]);
    }
    DataMatrixReedSolomon rs;
    std::vector<std::vector<uint8_t>> blockAll(static_cast<size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
        std::vector<uint8_t> ec = rs.Encode(blockData[static_cast<size_t>(b)], m_size.blockError);
        blockAll[static_cast<size_t>(b)] = blockData[static_cast<size_t>(b)];
        blockAll[static_cast<size_t>(b)].insert(blockAll[static_cast<size_t>(b)].end(), ec.begin(), ec.end());
    }
    m_codewords.clear();
    const size_t longest = blockAll[0].size();
    for (size_t p = 0; p < longest; ++p) {
        for (const auto& block : blockAll) {
            if (block.size() > p) {
                m_codewords.push_back(block[p]);
            }
        }
    }
    BuildModuleMatrix();
    return true;
}

void DataMatrixBarcode::BuildModuleMatrix() {
    const DataMatrixSize& s = m_size;
    m_modules.assign(static_cast<size_t>(s.symbolCols),
                     std::vector<int>(static_cast<size_t>(s.symbolRows), 0));
    auto set = [&](int col, int row, int v) {
        if (col >= 0 && col < s.symbolCols && row >= 0 && row < s.symbolRows) {
            m_modules[static_cast<size_t>(col)][static_cast<size_t>(row)] = v;
        }
    };

    // Finder (left and bottom) and clock (top and right) patterns around each
    // data region.
    const int blockW = s.regionCols + 2;
    const int blockH = s.regionRows + 2;
    int across = 1;
    int down = 1;
    if (s.regions == 2) {
        across = 2;
    } else {
        across = down = static_cast<int>(std::lround(std::sqrt(static_cast<double>(s.regions))));
    }
    for (int bi = 0; bi < across; ++bi) {
        for (int bj = 0; bj < down; ++bj) {
            const int left = bi * blockW;
            const int top = bj * blockH;
            for (int r = 0; r < blockH; ++r) {
                set(left, top + r, 1);
                set(left + blockW - 1, top + r, r % 2 == 1 ? 1 : 0);
            }
            for (int c = 0; c < blockW; ++c) {
                set(left + c, top + blockH - 1, 1);
                set(left + c, top, c % 2 == 0 ? 1 : 0);
            }
        }
    }

    DataMatrixPlacement placement(s.mappingRows, s.mappingCols);
    for (int r = 0; r < s.mappingRows; ++r) {
        for (int c = 0; c < s.mappingCols; ++c) {
            const int cell = placement.Cell(r, c);
            bool dark = false;
            if (cell == 1) {
                dark = true;
            } else if (cell >= 10) {
                const int k = cell / 10;
                const int bit = cell % 10;
                if (k >= 1 && k <= static_cast<int>(m_codewords.size())) {
                    dark = ((m_codewords[static_cast<size_t>(k - 1)] >> (8 - bit)) & 1) != 0;
                }
            }
            set(1 + c + 2 * (c / s.regionCols), 1 + r + 2 * (r / s.regionRows), dark ? 1 : 0);
        }
    }
}

// --- painting ---------------------------------------------------------------------------

void DataMatrixBarcode::Draw(CDC* dc, int x, int y, double scale, int width, int height) {
    m_originX = x;
    m_originY = y;
    m_scale = scale;
    m_width = width;
    m_height = height;
    Paint(dc);
}

void DataMatrixBarcode::Paint(CDC* dc) {
    float m = static_cast<float>(m_cellSize);
    if (m < 1) {
        m = 1;
    }
    if (m_autoScale) {
        m = 1;
    }
    m_moduleSize = m;
    if (m_text.IsEmpty()) {
        return;
    }
    if (!EnsureEncoded() || dc == nullptr) {
        return;
    }
    if (m > 1 && m_size.symbolCols > 26) {
        m = m * 0.5f;
    }
    m_moduleSize = m;
    const int q = m_quietMargin;
    const int W = m_width;
    const int H = m_height;
    double f;
    if (m_autoScale) {
        const double across = std::trunc(m_size.symbolCols * static_cast<double>(m));
        const double down = std::trunc(m_size.symbolRows * static_cast<double>(m));
        f = std::min((W - 2 * q) / across, (H - 2 * q) / down);
        m_symbolWidth = platform::SaturatingCast<int>(std::trunc(m_size.symbolCols * m * f));
        m_symbolHeight = platform::SaturatingCast<int>(std::trunc(m_size.symbolRows * m * f));
    } else {
        f = m;
        m_symbolWidth = platform::SaturatingCast<int>(std::trunc(m_size.symbolCols * static_cast<double>(m)));
        m_symbolHeight =
            platform::SaturatingCast<int>(std::trunc(m_size.symbolRows * static_cast<double>(m)));
    }
    const int h = m_alignment % 3;
    const int v = m_alignment / 3;
    if (h != 0 && W > m_symbolWidth + 2 * q) {
        m_hOffset = h == 1 ? (W - m_symbolWidth) / 2 : W - m_symbolWidth - q;
    } else {
        m_hOffset = q;
    }
    if (v != 0 && H > m_symbolHeight + 2 * q) {
        m_vOffset = v == 1 ? (H - m_symbolHeight) / 2 : H - m_symbolHeight - q;
    } else {
        m_vOffset = q;
    }
    m_vOffset = std::max(m_vOffset, 0);

    const int kind = GetDeviceKind(dc);
    CBrush brush(m_color);
    CBrush* previous = DeviceSelectBrush(dc, kind, &brush);
    for (int i = 0; i < m_size.symbolRows; ++i) {
        if (std::trunc((i + 1) * f + m_vOffset) > H - q) {
            break;
        }
        for (int j = 0; j < m_size.symbolCols; ++j) {
            if (std::trunc((j + 1) * f + m_hOffset) > W - q) {
                break;
            }
            if (IsDark(j, i)) {
                DeviceFillRect(dc, (j * f + m_hOffset) * m_scale + m_originX,
                               (i * f + m_vOffset) * m_scale + m_originY, f * m_scale, f * m_scale, &brush);
            }
        }
    }
    if (previous != nullptr) {
        DeviceSelectBrush(dc, kind, previous);
    }
}
