// Feeds arbitrary bytes to the report-definition loader as a definition
// file is read: definitions arrive from the report server and from files the
// host names, packed (one zlib stream, a ".jrf" file) or as plain XML.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ChartDefinitionReader.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"
#include "supporter/DefinitionText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20)
        return 0;
    CReportForm form;
    XMLManager loader;
    loader.SetChartDefinitionReader([](const platform::XmlNode& element, int width, int height,
                                       CStringArray& warnings) -> std::unique_ptr<IChartModel> {
        return ReadChartDefinition(element, width, height, &warnings);
    });
    // Packed input inflates within a small bound, so that a stream made to
    // inflate out of all proportion is refused rather than followed.
    CString text, reason;
    if (!DefinitionTextOfBytes(std::vector<uint8_t>(data, data + size), text, reason, uint64_t{8} << 20))
        return 0;
    loader.LoadReportDefinition(form, text);
    return 0;
}
