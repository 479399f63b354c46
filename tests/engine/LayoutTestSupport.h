#pragma once
// A layout run as the engine makes one: a definition read by the real
// loader with the expression parser, data sets in the run's maps, the
// engine's layout services, and the page loop drawing on a recording device.
// Every placed item goes to the layout dump; the dump is compared with a
// reviewed text in tests/data/layout.

#include <fstream>
#include <sstream>
#include <string>

#include "db/DatasetLookup.h"
#include "engine/EngineLayoutServices.h"
#include "engine/LayoutDump.h"
#include "engine/PageLoop.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "platform/RecordingDC.h"
#include "repository/CReportForm.h"

namespace zeltest {

inline std::string LayoutDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/layout/" + name;
}

inline std::string ReadLayoutFile(const std::string& name) {
    std::ifstream in(LayoutDataPath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LayoutRun {
public:
    // Loads the definition; the status says why when it fails.
    explicit LayoutRun(const std::string& definitionText) {
        static const ExprTreeParser parser;
        XMLManager loader(nullptr, &parser);
        status = loader.LoadReportDefinition(form, CString::FromUtf8(definitionText));
        context.arguments = form.GetArgInfo();
        services = std::make_unique<EngineLayoutServices>(form, context, maps, false);
        services->SetPlacementSink([this](const PlacedItem& item) { dump.Add(item); });
        form.SetLayoutServices(services.get());
    }
    static LayoutRun FromFile(const std::string& name) { return LayoutRun(ReadLayoutFile(name)); }
    LayoutRun(LayoutRun&&) = delete;

    void SetArgument(const char* name, const char* value) {
        form.GetArgInfo()->SetArgValue(CString(name), CString::FromUtf8(value));
    }

    // Both passes; each drawn page's device calls are counted and dropped,
    // as a page handed on to its output would be.
    PageLoopResult Run(PageLoopOptions options = PageLoopOptions()) {
        return RunPageLoop(form, dc, options, [this](int) {
            pageCalls.push_back(dc.Calls().size());
            dc.Clear();
            return true;
        });
    }

    ReportLoadStatus status;
    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    std::unique_ptr<EngineLayoutServices> services;
    LayoutDump dump;
    RecordingDC dc;
    std::vector<size_t> pageCalls;
};

} // namespace zeltest
