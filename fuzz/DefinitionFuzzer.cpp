// Feeds arbitrary texts to the report-definition loader: definitions arrive
// from the report server and from files the host names.

#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/ChartDefinitionReader.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20)
        return 0;
    CReportForm form;
    XMLManager loader;
    loader.SetChartDefinitionReader([](const platform::XmlNode& element, int width, int height,
                                       CStringArray& warnings) -> std::unique_ptr<IChartModel> {
        return ReadChartDefinition(element, width, height, &warnings);
    });
    loader.LoadReportDefinition(form,
                                CString::FromUtf8(std::string(reinterpret_cast<const char*>(data), size)));
    return 0;
}
