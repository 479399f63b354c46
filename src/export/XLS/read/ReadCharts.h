#pragma once
// The charts of a read sheet: an embedded chart is the MSODRAWING and OBJ
// records before it and its own chart substream (BOF to EOF); a chart sheet
// is one chart, its whole substream. The chart records are kept as bytes,
// checked record by record when read, so that a chart can be written again
// and its font and number-format references renumbered.

#include "export/XLS/read/RFile.h"

#include <cstdint>
#include <vector>

class IndexMapping;

class XChart {
public:
    // The chart substream from the BOF's header at start to the end of its
    // EOF at end; drawing is the body of the MSODRAWING record before it and
    // object its OBJ record (none for a chart sheet). Raises
    // XlsReadException when the substream is not inside the stream, a record
    // of the chart does not hold the index that renumbering rewrites, or the
    // OBJ lacks its type and id.
    XChart(const RFile& file, size_t start, size_t end, std::vector<uint8_t> drawing,
           const RawRecord* object);

    // The chart's own records, BOF to EOF, as read.
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    // The body of the MSODRAWING record of its shape.
    const std::vector<uint8_t>& GetStreamData() const { return m_drawing; }
    const std::vector<uint8_t>& GetObjRecord() const { return m_object; }
    // From the OBJ record; -1 for a chart sheet's chart.
    int GetObjectId() const { return m_objectId; }
    // Where the chart's BOF record lies in the workbook stream.
    size_t GetStreamOffset() const { return m_start; }
    // The FONTX and FBI font indexes and IFMT number-format indexes of the
    // chart through the workbook's renumbering.
    void RenumberFormats(const IndexMapping& fontMapping, const IndexMapping& formatMapping);

private:
    size_t m_start;
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_drawing;
    std::vector<uint8_t> m_object;
    int m_objectId = -1;
};
