// Feeds arbitrary HTML (UTF-8) through the reader of reports generated from
// an HTML table: sections, rows, spans, colgroups and images, then the
// widths fitted to a target. Every column has its width, and the header
// and record grids stay inside the bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/HtmlTableReportBuilder.h"
#include "platform/Notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    HtmlTableReportRequest request;
    request.tableWidth = size > 0 ? data[0] * 8 : 0;
    HtmlTableReportBuilder builder(request);
    CString error;
    const CString html = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (builder.ReadHtml(html, error) <= 0)
        return 0;
    builder.FinishWidths(size > 1 ? data[1] * 4 : 600);
    if (builder.GetColumnWidths().size() != static_cast<size_t>(builder.GetColumnCount()) ||
        builder.GetColumnCount() > HtmlTableReportBuilder::kMaxColumns)
        __builtin_trap();
    for (int width : builder.GetColumnWidths())
        if (width < 0)
            __builtin_trap();
    return 0;
}
