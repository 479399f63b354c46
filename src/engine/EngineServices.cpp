#include "engine/EngineServices.h"

#include <mutex>

#include "document/ZelDocument.h"

namespace {

class UnavailableModel : public IReportModelService {
public:
    bool IsAvailable() const override { return false; }
    std::unique_ptr<IReportForm> CreateReportForm() override { return nullptr; }
    bool LoadReportDefinition(IEngineContext&, IReportForm&, const CString&, CString& error) override {
        error = NotBuiltMessage("report engine");
        return false;
    }
    bool LoadReportFile(IEngineContext&, IReportForm&, const CString&, CString& error) override {
        error = NotBuiltMessage("report engine");
        return false;
    }
    bool HasRuntimeComponent(IReportForm&, const CString&) override { return false; }
    bool AddRuntimeItem(IReportForm&, const CString&, bool, const RuntimeItemRequest&,
                        const RuntimeItemSettings&) override {
        return false;
    }
    CString AddRuntimeGroupBand(IReportForm&, const CString&) override { return CString(); }
    bool BindRuntimeColumns(IReportForm&, const CString&, const CString&, const std::vector<RuntimeColumn>&,
                            bool) override {
        return false;
    }
};

class UnavailableText : public ITextLayerService {
public:
    std::unique_ptr<IScriptFontTable> CreateScriptFontTable() override {
        return std::make_unique<BasicScriptFontTable>();
    }
};

class UnavailableData : public IDataService {
public:
    bool IsAvailable() const override { return false; }
    void SetServletParameters(IReportForm*, const CMap<CString, CString>*) override {}
    void ApplySqlTexts(IReportForm*, const CMap<CString, CString>*) override {}
};

class UnavailableViewer : public IViewerService {
public:
    bool IsAvailable() const override { return false; }
    bool RunReportPreview(IEngineContext&, IReportForm&, CString& error) override {
        error = NotBuiltMessage("preview");
        return false;
    }
    bool PrintReport(IEngineContext&, IReportForm&, int, const CString&, bool, CString& error) override {
        error = NotBuiltMessage("printing");
        return false;
    }
    CString GetDefaultPrinterName() override { return CString(); }
    bool IsNoPageExportable(IEngineContext&) override { return false; }
    void EnumeratePrinterNames(CStringArray& names) override { names.RemoveAll(); }
    void RunSearchDialog(IEngineContext&) override {}
};

class UnavailableDocuments : public IDocumentService {
public:
    bool IsAvailable() const override { return false; }
    std::unique_ptr<IZelDocument> LoadZrfFile(const CString&, CString& error) override {
        error = NotBuiltMessage("page document reader");
        return nullptr;
    }
};

} // namespace

std::unique_ptr<ZelDocument> IExportService::MakeDocument(IEngineContext&, IReportForm*, int,
                                                          CString& error) {
    error = CString("Building a page document is not available.");
    return nullptr;
}

namespace {

class UnavailableExport : public IExportService {
public:
    bool IsAvailable() const override { return false; }
    bool Export(IEngineContext&, IReportForm*, const CString&, bool, CString& error) override {
        error = NotBuiltMessage("export framework");
        return false;
    }
};

class UnavailableHelper : public IElevatedHelperService {
public:
    bool IsAvailable() const override { return false; }
    bool HtmlToImage4(const CString&, const CString&, int, int, CString& error) override {
        error = NotBuiltMessage("elevated helper");
        return false;
    }
};

UnavailableModel g_model;
UnavailableText g_text;
UnavailableData g_data;
UnavailableViewer g_viewer;
UnavailableDocuments g_documents;
UnavailableExport g_export;
UnavailableHelper g_helper;

EngineServices g_services{&g_model, &g_text, &g_data, &g_viewer, &g_documents, &g_export, &g_helper};
std::mutex g_servicesMutex;

} // namespace

const EngineServices& GetEngineServices() {
    return g_services;
}

void SetEngineServices(const EngineServices& s) {
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    g_services.model = s.model ? s.model : &g_model;
    g_services.text = s.text ? s.text : &g_text;
    g_services.data = s.data ? s.data : &g_data;
    g_services.viewer = s.viewer ? s.viewer : &g_viewer;
    g_services.documents = s.documents ? s.documents : &g_documents;
    g_services.exporter = s.exporter ? s.exporter : &g_export;
    g_services.helper = s.helper ? s.helper : &g_helper;
}

CString NotBuiltMessage(const char* subsystem) {
    return CString("The ") + CString(subsystem) + CString(" is not built yet.");
}

bool BasicScriptFontTable::SetFont(const CString& code, const CString& face) {
    auto it = m_faces.find(code);
    if (it == m_faces.end())
        return false;
    it->second = face;
    return true;
}

bool BasicScriptFontTable::AddScript(const CString& code, const CString& face) {
    if (m_faces.find(code) == m_faces.end())
        m_codes.Add(code);
    m_faces[code] = face;
    return true;
}

bool BasicScriptFontTable::AddRange(const CString& code, uint16_t first, uint16_t last) {
    if (m_faces.find(code) == m_faces.end())
        return false;
    m_ranges[code].push_back(static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 16));
    return true;
}

CString BasicScriptFontTable::GetFace(const CString& code) const {
    auto it = m_faces.find(code);
    return it == m_faces.end() ? CString() : it->second;
}

std::vector<uint32_t> BasicScriptFontTable::GetRanges(const CString& code) const {
    auto it = m_ranges.find(code);
    return it == m_ranges.end() ? std::vector<uint32_t>() : it->second;
}
