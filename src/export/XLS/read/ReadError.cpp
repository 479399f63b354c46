/*
 * Turns a failed bounds check into an exception naming the record, its place in the stream and the
 * field being read. The typed reads U8 to F64 each go through Need, which passes a range outside
 * the body to Fail; Fail words the message with RecordName and throws through ThrowReadError. A
 * read therefore gives a value that lay wholly inside the body, or does not return.
 */
#include "export/XLS/read/ReadError.h"

#include <cstdio>
#include <cstring>

void ThrowReadError(const std::string& message) {
    throw XlsReadException(message);
}

// The table only serves messages: a code absent from it is still a valid argument and comes back
// as a number, so 0x00EC gives "0x00EC". Two codes may share a name, as 0x007E and 0x027E do.
std::string RecordName(int code) {
    static const struct {
        int code;
        const char* name;
    } names[] = {
        {0x0006, "FORMULA"},
        {0x000A, "EOF"},
        {0x0012, "PROTECT"},
        {0x0013, "PASSWORD"},
        {0x0014, "HEADER"},
        {0x0015, "FOOTER"},
        {0x0017, "EXTERNSHEET"},
        {0x0018, "NAME"},
        {0x001B, "HORIZONTALPAGEBREAKS"},
        {0x0022, "DATEMODE"},
        {0x0026, "LEFTMARGIN"},
        {0x0027, "RIGHTMARGIN"},
        {0x0028, "TOPMARGIN"},
        {0x0029, "BOTTOMMARGIN"},
        {0x002F, "FILEPASS"},
        {0x0031, "FONT"},
        {0x003C, "CONTINUE"},
        {0x0041, "PANE"},
        {0x0042, "CODEPAGE"},
        {0x0055, "DEFCOLWIDTH"},
        {0x005D, "OBJ"},
        {0x007D, "COLINFO"},
        {0x007E, "RK"},
        {0x0085, "BOUNDSHEET"},
        {0x0092, "PALETTE"},
        {0x00A0, "SCL"},
        {0x00A1, "SETUP"},
        {0x00BD, "MULRK"},
        {0x00BE, "MULBLANK"},
        {0x00D6, "RSTRING"},
        {0x00E0, "XF"},
        {0x00E5, "MERGEDCELLS"},
        {0x00FC, "SST"},
        {0x00FD, "LABELSST"},
        {0x01AE, "SUPBOOK"},
        {0x01B8, "HLINK"},
        {0x0200, "DIMENSIONS"},
        {0x0201, "BLANK"},
        {0x0203, "NUMBER"},
        {0x0204, "LABEL"},
        {0x0205, "BOOLERR"},
        {0x0207, "STRING"},
        {0x0208, "ROW"},
        {0x0225, "DEFAULTROWHEIGHT"},
        {0x023E, "WINDOW2"},
        {0x027E, "RK"},
        {0x0406, "FORMULA"},
        {0x1026, "FONTX"},
        {0x104E, "IFMT"},
        {0x1060, "FBI"},
        {0x041E, "FORMAT"},
        {0x04BC, "SHRFMLA"},
        {0x0809, "BOF"},
    };
    for (const auto& n : names)
        if (n.code == code)
            return n.name;
    // Room for "0x", the eight hex digits a 32-bit code can need, and the NUL.
    char buf[16];
    snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(code));
    return buf;
}

void BodyReader::Fail(const std::string& what) const {
    char where[64];
    // The offset is that of the record's header, not of the field that failed.
    snprintf(where, sizeof where, " at stream offset %zu", m_offset);
    ThrowReadError(RecordName(m_code) + " record" + where + ": " + what);
}

void BodyReader::Need(size_t position, size_t count, const char* what) const {
    // The position is tested first so that the subtraction cannot wrap, and position + count is
    // not formed because it could. With a length of 10, four bytes from 8 fail (4 > 2), while no
    // bytes from 10 pass.
    if (position > m_length || count > m_length - position)
        Fail(std::string("the record ends inside ") + what);
}

uint8_t BodyReader::U8(size_t position, const char* what) const {
    Need(position, 1, what);
    return m_data[position];
}

uint16_t BodyReader::U16(size_t position, const char* what) const {
    Need(position, 2, what);
    // Low byte first: 0x34 0x12 gives 0x1234.
    return static_cast<uint16_t>(m_data[position] | m_data[position + 1] << 8);
}

uint32_t BodyReader::U32(size_t position, const char* what) const {
    Need(position, 4, what);
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(m_data[position]) | static_cast<uint32_t>(m_data[position + 1]) << 8 |
           static_cast<uint32_t>(m_data[position + 2]) << 16 |
           static_cast<uint32_t>(m_data[position + 3]) << 24;
}

double BodyReader::F64(size_t position, const char* what) const {
    Need(position, 8, what);
    double d;
    // Copied rather than read through a cast pointer, as a field may start at an address not
    // aligned for a double.
    std::memcpy(&d, m_data + position, sizeof d);
    return d;
}
