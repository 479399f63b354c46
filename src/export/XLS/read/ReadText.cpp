/*
 * Decodes workbook texts into CString from a bounded record body. ReadUnicodeString walks the
 * BIFF8 layout and leaves the characters to ReadChars; ReadByteString checks its range and leaves
 * the bytes to DecodeCodePage, which does no bounds check of its own.
 */
#include "export/XLS/read/ReadText.h"

#include <string>
#include <string_view>

#include "platform/CodePage.h"

namespace xlsread {

CString ReadChars(const BodyReader& body, size_t position, size_t n, bool sixteenBit) {
    // n counts characters, so the 16-bit form needs twice as many bytes.
    body.Need(position, sixteenBit ? 2 * n : n, "the text");
    const uint8_t* p = body.Data() + position;
    std::u16string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i)
        s.push_back(sixteenBit ? static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8)
                               : static_cast<char16_t>(p[i]));
    return CString(std::move(s));
}

CString ReadUnicodeString(const BodyReader& body, size_t position, int countBytes, size_t* consumed) {
    const size_t n =
        countBytes == 1 ? body.U8(position, "the text length") : body.U16(position, "the text length");
    // q walks the fields in stored order; both optional sizes stand before the characters, the
    // data they measure after them.
    size_t q = position + static_cast<size_t>(countBytes);
    const uint8_t flags = body.U8(q++, "the text options");
    size_t runs = 0, phonetic = 0;
    if (flags & 0x08) {
        runs = body.U16(q, "the text's run count");
        q += 2;
    }
    if (flags & 0x04) {
        phonetic = body.U32(q, "the text's phonetic size");
        q += 4;
    }
    const bool wide = flags & 0x01;
    CString text = ReadChars(body, q, n, wide);
    q += wide ? 2 * n : n;
    // A formatting run takes four bytes. Runs and phonetic data are checked though unused, since
    // consumed counts them.
    body.Need(q, 4 * runs, "the text's formatting runs");
    q += 4 * runs;
    body.Need(q, phonetic, "the text's phonetic data");
    q += phonetic;
    // Counted from the length field: three 8-bit characters with a two-byte count and no extras
    // give 2 + 1 + 3 = 6.
    if (consumed)
        *consumed = q - position;
    return text;
}

CString DecodeCodePage(const uint8_t* bytes, size_t n, int codePage) {
    std::string name;
    switch (codePage) {
    case 0:
    case 1200: // a BIFF8 file's mark; 8-bit texts then are Latin-1
    case 32769:
        name = codePage == 1200 ? "ISO-8859-1" : "CP1252";
        break;
    case 367:
        name = "ASCII";
        break;
    case 10000:
    case 32768:
        name = "MACINTOSH";
        break;
    // Other numbers form the name directly, so 1251 becomes "CP1251".
    default:
        name = "CP" + std::to_string(codePage);
    }
    // A number without a known code page falls back instead of failing the read.
    if (!platform::IsKnownCodePage(name))
        name = "CP1252";
    return platform::CodePageBytesToWide(std::string_view(reinterpret_cast<const char*>(bytes), n), name);
}

CString ReadByteString(const BodyReader& body, size_t position, size_t n, int codePage) {
    body.Need(position, n, "the text");
    return DecodeCodePage(body.Data() + position, n, codePage);
}

} // namespace xlsread
