#include "export/PDF/PdfFileBody.h"

#include <climits>
#include <cstdio>

#include "export/PDF/PdfException.h"
#include "export/PDF/PdfObjectWriter.h"
#include "export/PDF/PdfStreamBase.h"

namespace {
// The table's ten offset digits.
constexpr int64_t kLargestOffset = 9999999999LL;
} // namespace

void PdfXrefEntry::WriteTo(PdfStreamBase& stream) const {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%010lld %05d %c \n", static_cast<long long>(offset),
                                generation, generation == 65535 ? 'f' : 'n');
    stream.Write(reinterpret_cast<const uint8_t*>(line), n);
}

PdfFileBody::PdfFileBody(PdfWriter* writer, PdfStreamBase& stream)
    : m_writer(writer), m_stream(stream), m_position(stream.GetBytesWritten()) {
    m_entries.push_back(PdfXrefEntry{PdfXrefEntry::Free, 0, 0, 65535});
}

int PdfFileBody::AllocateNumber() {
    if (m_nextNumber == INT_MAX)
        throw PdfException(PdfException::kTooLarge, "ERROR: too many objects.");
    const int number = m_nextNumber++;
    m_entries.push_back(PdfXrefEntry{PdfXrefEntry::Free, 0, number, 65535});
    return number;
}

std::unique_ptr<PdfIndirectReference> PdfFileBody::NewReference() {
    return std::make_unique<PdfIndirectReference>(AllocateNumber(), 0);
}

void PdfFileBody::ReplaceEntry(const PdfXrefEntry& entry) {
    if (entry.number >= 0 && static_cast<size_t>(entry.number) < m_entries.size())
        m_entries[static_cast<size_t>(entry.number)] = entry;
    else
        m_entries.push_back(entry);
}

int PdfFileBody::NumberToWrite(int number) {
    if (number <= 0)
        number = AllocateNumber();
    if (number >= m_nextNumber)
        throw PdfException(PdfException::kIncomplete, "ERROR: object number was never allocated.");
    if (m_position > kLargestOffset)
        throw PdfException(PdfException::kTooLarge, "ERROR: the file is too large.");
    return number;
}

std::unique_ptr<PdfIndirectReference> PdfFileBody::Write(PdfObjectWriter& record) {
    ReplaceEntry(PdfXrefEntry{PdfXrefEntry::InUse, m_position, record.GetNumber(), 0});
    record.WriteTo(m_stream);
    m_position = m_stream.GetBytesWritten();
    return record.GetReference();
}

std::unique_ptr<PdfIndirectReference> PdfFileBody::Add(std::unique_ptr<PdfObject> object, int number) {
    if (!object)
        return nullptr;
    PdfObjectWriter record(NumberToWrite(number), std::move(object), m_writer);
    return Write(record);
}

std::unique_ptr<PdfIndirectReference> PdfFileBody::AddBorrowed(PdfObject& object, int number) {
    PdfObjectWriter record(NumberToWrite(number), object, m_writer);
    return Write(record);
}

void PdfFileBody::WriteXrefTable() {
    if (m_position > kLargestOffset)
        throw PdfException(PdfException::kTooLarge, "ERROR: the file is too large.");
    m_xrefOffset = m_position;
    // Numbers run from 0 without gaps: one subsection.
    m_stream.WriteAscii("xref\n0 " + std::to_string(Size()) + "\n");
    for (const PdfXrefEntry& entry : m_entries)
        entry.WriteTo(m_stream);
    m_position = m_stream.GetBytesWritten();
}
