// Feeds arbitrary grid layout texts (UTF-8, records cut at 0x1E and fields
// at 0x1F) through the grid layout reader and the width scaling.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/GridLayoutReportBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GridLayoutReportBuilder builder;
    const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!builder.ReadLayout(text))
        return 0;
    builder.ScaleWidths(size > 0 ? data[0] * 8 : 1000);
    if (builder.GetHeadRows() < 0 || builder.GetBodyRows() < 0 || builder.GetSummaryRows() < 0 ||
        builder.GetHeadRows() > GridLayoutReportBuilder::kMaxGridRows + GridLayoutReportBuilder::kMaxGridRows)
        __builtin_trap();
    return 0;
}
