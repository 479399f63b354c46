/*
 * Copies a chart's records out of the workbook stream and rewrites the font and number-format
 * indexes inside them. The constructor checks the framing and the presence of each index, and
 * RenumberFormats later walks the same bytes relying on that.
 */
#include "export/XLS/read/ReadCharts.h"

#include "export/XLS/FormattingRecords.h"

namespace {

constexpr int kFontX = 0x1026, kFbi = 0x1060, kIfmt = 0x104E;

// Where the 16-bit index a chart record refers to lies in its body; 0 for a
// record without one.
size_t IndexOffset(int code) {
    // An FBI record has its font index after 8 bytes of other fields; FONTX and IFMT start with
    // theirs.
    return code == kFbi ? 8 : 0;
}

bool HasIndex(int code) {
    return code == kFontX || code == kFbi || code == kIfmt;
}

} // namespace

XChart::XChart(const RFile& file, size_t start, size_t end, std::vector<uint8_t> drawing,
               const RawRecord* object)
    : m_start(start), m_drawing(std::move(drawing)) {
    const std::vector<uint8_t>& stream = file.GetStream();
    if (start > end || end > stream.size())
        ThrowReadError("chart at stream offset " + std::to_string(start) +
                       " runs past the end of the stream");
    m_bytes.assign(stream.begin() + static_cast<std::ptrdiff_t>(start),
                   stream.begin() + static_cast<std::ptrdiff_t>(end));
    if (object) {
        const BodyReader obj = object->Reader();
        // The value is dropped; the read is there to raise when the OBJ body is too short.
        obj.U16(4, "the object type");
        m_objectId = obj.U16(6, "the object id");
        m_object.assign(object->GetData(), object->GetData() + object->GetLength());
    }
    // The records were framed by the record stream; what is checked here is
    // that each record this chart's renumbering writes into holds its index.
    for (size_t p = 0; p + 4 <= m_bytes.size();) {
        const int code = m_bytes[p] | m_bytes[p + 1] << 8;
        const size_t length = m_bytes[p + 2] | m_bytes[p + 3] << 8;
        if (length > m_bytes.size() - p - 4)
            ThrowReadError("chart at stream offset " + std::to_string(start) + ": the record at offset " +
                           std::to_string(start + p) + " runs past the chart's end");
        // Here too only the check matters, so that a short record raises on reading rather than
        // being passed over in renumbering.
        if (HasIndex(code))
            BodyReader(m_bytes.data() + p + 4, length, code, start + p).U16(IndexOffset(code), "the index");
        p += 4 + length;
    }
}

// Overwrites two bytes with two, so record lengths and offsets stay valid. A second call would map
// the already renumbered indexes again.
void XChart::RenumberFormats(const IndexMapping& fontMapping, const IndexMapping& formatMapping) {
    for (size_t p = 0; p + 4 <= m_bytes.size();) {
        const int code = m_bytes[p] | m_bytes[p + 1] << 8;
        const size_t length = m_bytes[p + 2] | m_bytes[p + 3] << 8;
        if (HasIndex(code) && IndexOffset(code) + 2 <= length) {
            uint8_t* at = m_bytes.data() + p + 4 + IndexOffset(code);
            const int old = at[0] | at[1] << 8;
            const int now = code == kIfmt ? formatMapping.GetNewIndex(old) : fontMapping.GetNewIndex(old);
            // Low byte first: a new index of 300 (0x012C) is stored as 2C 01.
            at[0] = static_cast<uint8_t>(now & 0xFF);
            at[1] = static_cast<uint8_t>((now >> 8) & 0xFF);
        }
        p += 4 + length;
    }
}
