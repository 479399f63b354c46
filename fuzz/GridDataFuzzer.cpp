// Feeds arbitrary grid data texts (UTF-8) through the reader of the grid's
// data records, for a layout of three body cells: every row has exactly
// one text per body cell.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/GridLayoutReportBuilder.h"
#include "output/DatasetRow.h"
#include "output/RowBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CString layout(u"d\x1EN\x1Ftype:STRING\x1Fcol:INT\x1E"
                                u"N\x1F"
                                u"body\x1F"
                                u"0\x1EN\x1F"
                                u"body\x1F"
                                u"1\x1EN\x1F"
                                u"body\x1F"
                                u"2\x1E");
    GridLayoutReportBuilder builder;
    if (!builder.ReadLayout(layout))
        __builtin_trap();
    const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    std::shared_ptr<DATASET_DATAINFO> rows = builder.ReadData(text);
    if (!rows || rows->columnCount != 3 || rows->rowCount != static_cast<int>(rows->rows.size()))
        __builtin_trap();
    for (const auto& row : rows->rows)
        if (!row || row->size() != 3)
            __builtin_trap();
    return 0;
}
