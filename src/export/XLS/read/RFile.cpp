/*
 * Takes the workbook stream out of a compound document and steps through its records, each a
 * 4-byte header (code, then length) and a body. A RawRecord holds no bytes, only a pointer to its
 * RFile and an offset, so the RFile must stay in place and uncleared while its records are used.
 */
#include "export/XLS/read/RFile.h"

#include "export/XLS/read/RCompoundFile.h"

const uint8_t* RawRecord::GetData() const {
    return m_file ? m_file->GetStream().data() + m_position : nullptr;
}

BodyReader RawRecord::Reader() const {
    return BodyReader(GetData(), m_file ? m_length : 0, m_code, m_position >= 4 ? m_position - 4 : 0);
}

RFile::RFile(std::vector<uint8_t> fileBytes) {
    RCompoundFile document(std::move(fileBytes));
    if (document.FindEntry(u"workbook"))
        m_data = document.GetStreamData(u"workbook");
    else if (document.FindEntry(u"book"))
        m_data = document.GetStreamData(u"book");
    else
        ThrowReadError("compound file: no workbook stream");
}

RawRecord RFile::NextRecord() {
    if (m_position + 4 > m_data.size())
        ThrowReadError("record header at stream offset " + std::to_string(m_position) +
                       " runs past the end of the stream");
    const int code = m_data[m_position] | m_data[m_position + 1] << 8;
    const size_t length = m_data[m_position + 2] | m_data[m_position + 3] << 8;
    // The header check above ensures that this subtraction cannot wrap.
    if (length > m_data.size() - m_position - 4)
        ThrowReadError(RecordName(code) + " record at stream offset " + std::to_string(m_position) +
                       ": its body of " + std::to_string(length) + " bytes runs past the end of the stream");
    RawRecord r(this, code, length, m_position + 4);
    m_position += 4 + length;
    return r;
}

// Restores the position by hand rather than through SetPosition, which would overwrite
// m_remembered.
RawRecord RFile::PeekRecord() {
    const size_t at = m_position;
    RawRecord r = NextRecord();
    m_position = at;
    return r;
}

void RFile::Skip(size_t count) {
    m_position = count > m_data.size() - m_position ? m_data.size() : m_position + count;
}

// Only one position is remembered: a second call before RestorePosition replaces the first.
void RFile::SetPosition(size_t position) {
    m_remembered = m_position;
    m_position = position > m_data.size() ? m_data.size() : position;
}

void RFile::SkipSubstream() {
    // Starts at 1 for the BOF already read; a nested BOF raises it to 2, so two EOFs are then
    // needed.
    for (int level = 1; level > 0;) {
        if (!HasMoreRecords())
            ThrowReadError("a substream has no EOF record");
        const int code = NextRecord().GetCode();
        level += code == kBOF ? 1 : code == kEOF ? -1 : 0;
    }
}
