/*
 * Decodes the shared string table into m_strings, which GetString then serves by index. The
 * constructor joins the SST and CONTINUE bodies into one buffer and notes where each continuation
 * starts. It then walks the entries one after another, leaving the characters to ReadChars, which
 * alone deals with the option byte at a continuation's start.
 */
#include "export/XLS/read/RSSTRecord.h"

#include <algorithm>

void RSSTRecord::Fail(const std::string& what) const {
    ThrowReadError("SST record at stream offset " + std::to_string(m_offset) + ": " + what);
}

RSSTRecord::RSSTRecord(const RawRecord& sst, const std::vector<RawRecord>& continuations)
    : m_offset(sst.GetHeaderPosition()) {
    // The bytes are copied, so the table does not depend on the records or their file afterwards.
    m_buffer.assign(sst.GetData(), sst.GetData() + sst.GetLength());
    for (const RawRecord& c : continuations) {
        m_continuationStarts.push_back(m_buffer.size());
        m_buffer.insert(m_buffer.end(), c.GetData(), c.GetData() + c.GetLength());
    }
    if (sst.GetLength() < 8)
        Fail("the body is shorter than its counts");
    auto u16 = [this](size_t p) {
        if (p + 2 > m_buffer.size())
            Fail("string " + std::to_string(m_strings.size()) + " runs past the end of the table");
        return static_cast<size_t>(m_buffer[p] | m_buffer[p + 1] << 8);
    };
    auto u32 = [this, &u16](size_t p) { return u16(p) | u16(p + 2) << 16; };
    m_totalCount = static_cast<int>(u32(0));
    const size_t unique = u32(4);
    size_t p = 8;
    // The count comes from the file and is not used to reserve memory. Each entry takes at least 3
    // bytes, so an overstated count runs into Fail.
    for (size_t k = 0; k < unique; ++k) {
        const size_t n = u16(p);
        if (p + 2 >= m_buffer.size())
            Fail("string " + std::to_string(k) + " runs past the end of the table");
        const uint8_t flags = m_buffer[p + 2];
        size_t q = p + 3;
        size_t runs = 0, phonetic = 0;
        // Bit 0x08 announces a count of formatting runs and bit 0x04 the size of phonetic data.
        // Both fields stand before the characters, in this order, while their data follows the
        // characters.
        if (flags & 0x08) {
            runs = u16(q);
            q += 2;
        }
        if (flags & 0x04) {
            phonetic = u32(q);
            q += 4;
        }
        bool compressed = !(flags & 0x01);
        std::u16string text;
        q += ReadChars(q, n, compressed, text);
        // A run takes 4 bytes. This data is skipped, but its length must be counted to find the
        // next string.
        const size_t tail = 4 * runs + phonetic;
        if (q > m_buffer.size() || tail > m_buffer.size() - q)
            Fail("string " + std::to_string(k) + " of " + std::to_string(unique) +
                 " runs past the end of the table");
        p = q + tail;
        m_strings.emplace_back(std::move(text));
    }
}

// Gathers n characters from q; returns the bytes used, option bytes of
// continuations included.
size_t RSSTRecord::ReadChars(size_t q, size_t n, bool& compressed, std::u16string& out) {
    auto tooLong = [this]() {
        Fail("string " + std::to_string(m_strings.size()) + " runs past the end of the table");
    };
    if (q > m_buffer.size())
        tooLong();
    // The first continuation that starts inside the characters.
    size_t i = 0;
    const size_t size = compressed ? n : 2 * n;
    // A continuation starting exactly at q counts as inside: no characters are taken before it and
    // its option byte is read first.
    while (i < m_continuationStarts.size() && m_continuationStarts[i] < q)
        ++i;
    const size_t end = i < m_continuationStarts.size() ? m_continuationStarts[i] : m_buffer.size();
    size_t here = std::min(size, end - q);
    // Keeps only whole 16-bit characters. If a boundary splits one, q + consumed falls a byte
    // short of the continuation's start and the loop below raises.
    if (!compressed)
        here &= ~size_t{1};
    auto append = [&](size_t at, size_t count, bool wide) {
        for (size_t j = 0; j < count; ++j)
            out.push_back(wide ? static_cast<char16_t>(m_buffer[at + 2 * j] | m_buffer[at + 2 * j + 1] << 8)
                               : static_cast<char16_t>(m_buffer[at + j]));
    };
    const size_t first = compressed ? here : here / 2;
    append(q, first, !compressed);
    size_t consumed = here;
    size_t remaining = n - first;
    while (remaining > 0) {
        if (i >= m_continuationStarts.size() || m_continuationStarts[i] != q + consumed)
            tooLong();
        const size_t a = m_continuationStarts[i];
        const size_t limit =
            (i + 1 < m_continuationStarts.size() ? m_continuationStarts[i + 1] : m_buffer.size());
        if (a >= limit)
            tooLong();
        // 8-bit characters were Latin-1 all along, so widening the text held
        // so far changes no character.
        compressed = m_buffer[a] == 0;
        // One byte less for the option byte. Ten 8-bit characters at q = 100 with a continuation
        // at 104 give 4 characters, the option byte, then 6 from 105 on, so 11 bytes are consumed.
        const size_t available = limit - a - 1;
        const size_t k = std::min(remaining, compressed ? available : available / 2);
        if (k == 0)
            tooLong();
        append(a + 1, k, !compressed);
        consumed += 1 + (compressed ? k : 2 * k);
        remaining -= k;
        ++i;
    }
    return consumed;
}

const CString& RSSTRecord::GetString(uint32_t index) const {
    if (index >= m_strings.size())
        ThrowReadError("LABELSST: string index " + std::to_string(index) +
                       " lies outside the shared string table of " + std::to_string(m_strings.size()));
    return m_strings[index];
}
