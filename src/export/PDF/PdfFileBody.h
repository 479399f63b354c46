#pragma once
// The body of the file being written: object numbers, the offset of every
// object written, and the cross-reference table.

#include <cstdint>
#include <memory>
#include <vector>

#include "export/PDF/PdfIndirectReference.h"

class PdfObject;
class PdfObjectWriter;

struct PdfXrefEntry {
    enum Kind : int { Free = 0, InUse = 1, Compressed = 2 };
    int kind = Free;
    int64_t offset = 0;
    int number = 0;
    int generation = 65535;

    // Exactly 20 bytes: ten-digit offset, five-digit generation, "f" or "n".
    void WriteTo(PdfStreamBase& stream) const;
    bool operator==(const PdfXrefEntry& other) const { return number == other.number; }
};

class PdfFileBody {
public:
    // Starts at the stream's current byte count, with object 0 reserved.
    PdfFileBody(PdfWriter* writer, PdfStreamBase& stream);
    PdfFileBody(const PdfFileBody&) = delete;
    PdfFileBody& operator=(const PdfFileBody&) = delete;

    // The next object number, reserved (listed free until written).
    int AllocateNumber();
    std::unique_ptr<PdfIndirectReference> NewReference();
    // Writes the object under the number (a new one when 0) and returns its
    // reference; a null object writes nothing and gives null.
    std::unique_ptr<PdfIndirectReference> Add(std::unique_ptr<PdfObject> object, int number = 0);
    // The same for an object that stays the caller's, such as a stream
    // whose buffer is taken back for the next one.
    std::unique_ptr<PdfIndirectReference> AddBorrowed(PdfObject& object, int number = 0);
    void ReplaceEntry(const PdfXrefEntry& entry);
    int Size() const { return m_nextNumber; }
    // The offset of the cross-reference table once written.
    int64_t Offset() const { return m_xrefOffset; }
    int64_t Position() const { return m_position; }
    void WriteXrefTable();
    // Object streams are never used: nothing is pending.
    void FlushObjectStream() {}
    const std::vector<PdfXrefEntry>& Entries() const { return m_entries; }

private:
    // The number to write under (a new one for 0), checked with the offset.
    int NumberToWrite(int number);
    std::unique_ptr<PdfIndirectReference> Write(PdfObjectWriter& record);

    PdfWriter* m_writer;
    PdfStreamBase& m_stream;
    std::vector<PdfXrefEntry> m_entries;
    int m_nextNumber = 1;
    int64_t m_position = 0;
    int64_t m_xrefOffset = 0;
};
