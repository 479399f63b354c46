#include "export/PDF/PdfEncodings.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/CodePage.h"

namespace {

// Bytes 128-159 of Windows-1252; undefined codes are U+FFFD.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes 128-160 of PDFDocEncoding; 159 is undefined.
constexpr char16_t kPdfDocHigh[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                      0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                      0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                      0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};

enum class Table { Cp1252, PdfDoc };

char16_t Decode(Table table, uint8_t b) {
    if (table == Table::Cp1252)
        return b >= 128 && b < 160 ? kCp1252High[b - 128] : b;
    return b >= 128 && b <= 160 ? kPdfDocHigh[b - 128] : b;
}

struct ReverseMaps {
    std::unordered_map<char16_t, uint8_t> cp1252;
    std::unordered_map<char16_t, uint8_t> pdfDoc;
    ReverseMaps() {
        for (int b = 128; b < 160; ++b)
            if (kCp1252High[b - 128] != 0xFFFD)
                cp1252[kCp1252High[b - 128]] = static_cast<uint8_t>(b);
        for (int b = 128; b <= 160; ++b)
            if (kPdfDocHigh[b - 128] != 0xFFFD)
                pdfDoc[kPdfDocHigh[b - 128]] = static_cast<uint8_t>(b);
    }
};

const ReverseMaps& Maps() {
    static const ReverseMaps maps; // built once, thread-safe
    return maps;
}

bool TableOf(const CString& encoding, Table& table) {
    if (encoding == "Cp1252") {
        table = Table::Cp1252;
        return true;
    }
    if (encoding == "PDF") {
        table = Table::PdfDoc;
        return true;
    }
    return false;
}

} // namespace

void InitPdfEncodingMaps() {
    Maps();
}

void FreePdfEncodingMaps() {}

std::vector<uint8_t> StringToIsoBytes(const CString& text) {
    std::vector<uint8_t> bytes(static_cast<size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(text.GetAt(i) & 0xFF);
    return bytes;
}

std::vector<uint8_t> PdfTextToBytes(const CString& text, const CString& encoding) {
    const ReverseMaps& maps = Maps();
    if (text.IsEmpty())
        return {};
    if (encoding.IsEmpty())
        return StringToIsoBytes(text);
    Table table;
    if (!TableOf(encoding, table))
        return {};
    const auto& reverse = table == Table::Cp1252 ? maps.cp1252 : maps.pdfDoc;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetAt(i);
        if (c == 0)
            break;
        if (c < 128 || (c >= 160 && c <= 255)) {
            bytes.push_back(static_cast<uint8_t>(c));
            continue;
        }
        const auto found = reverse.find(c);
        bytes.push_back(found != reverse.end() ? found->second : static_cast<uint8_t>('?'));
    }
    return bytes;
}

CString PdfBytesToText(const uint8_t* bytes, const CString& encoding, int count) {
    Maps();
    if (bytes == nullptr || count <= 0)
        return CString();
    const size_t length = strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    if (encoding.IsEmpty())
        return platform::AnsiBytesToWide(std::string_view(reinterpret_cast<const char*>(bytes), length));
    Table table;
    if (!TableOf(encoding, table))
        return CString();
    std::u16string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text.push_back(Decode(table, bytes[i]));
    return CString(std::move(text));
}

std::vector<uint8_t> EscapeLiteralString(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> out;
    out.reserve(count + count / 8 + 2);
    out.push_back('(');
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = bytes[i];
        switch (c) {
        case '\b':
            out.push_back('\\');
            out.push_back('b');
            break;
        case '\t':
            out.push_back('\\');
            out.push_back('t');
            break;
        case '\n':
            out.push_back('\\');
            out.push_back('n');
            break;
        case '\f':
            out.push_back('\\');
            out.push_back('f');
            break;
        case '\r':
            out.push_back('\\');
            out.push_back('r');
            break;
        case '(':
        case ')':
        case '\\':
            out.push_back('\\');
            out.push_back(c);
            break;
        default:
            out.push_back(c);
        }
    }
    out.push_back(')');
    return out;
}
