#include "engine/EngineLibrary.h"

#include "engine/EngineDataService.h"
#include "engine/EngineDocumentService.h"
#include "engine/EngineExportService.h"
#include "engine/EngineViewerService.h"
#include "engine/ReportModelService.h"
#include "output/ScriptFontTable.h"

namespace {

// The control's language fonts as the settings change them, mirrored into
// the drawing layer's table with its built-in scripts, which the text of
// multi-language PDF output consults first.
class EngineScriptFontTable final : public BasicScriptFontTable {
public:
    EngineScriptFontTable() { BuildScriptFontTable(m_table); }
    bool SetFont(const CString& code, const CString& face) override {
        const bool recorded = BasicScriptFontTable::SetFont(code, face);
        return m_table.SetScriptFace(code, face) != 0 || recorded;
    }
    bool AddScript(const CString& code, const CString& face) override {
        m_table.AddScriptFace(code, face);
        return BasicScriptFontTable::AddScript(code, face);
    }
    bool AddRange(const CString& code, uint16_t first, uint16_t last) override {
        const bool recorded = BasicScriptFontTable::AddRange(code, first, last);
        return m_table.AddScriptRange(code, first, last) != 0 || recorded;
    }
    const ScriptFontTable* GetFallbackTable() const override { return &m_table; }

private:
    ScriptFontTable m_table;
};

class EngineTextLayer final : public ITextLayerService {
public:
    std::unique_ptr<IScriptFontTable> CreateScriptFontTable() override {
        return std::make_unique<EngineScriptFontTable>();
    }
};

} // namespace

EngineServices GetEngineLibraryServices() {
    // The services hold no state of their own: every call gets what it needs
    // from its context and its form.
    static ReportModelService model;
    static EngineDataService data;
    static EngineExportService exporter;
    static EngineViewerService viewer;
    static EngineDocumentService documents;
    static EngineTextLayer text;
    EngineServices services;
    services.text = &text;
    services.model = &model;
    services.data = &data;
    services.exporter = &exporter;
    services.viewer = &viewer;
    services.documents = &documents;
    return services;
}
