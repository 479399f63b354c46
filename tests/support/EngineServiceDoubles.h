#pragma once
// Stand-ins for the engine's services, for tests that make a control of
// their own: each refuses every call with a reason, so a test hands the
// control only the services it is about and WithDoubles fills the rest.

#include "engine/EngineServices.h"

namespace zeltest {

inline const CString kNoEngineInTheTest("The test gave the control no such service.");

// A model that builds nothing at run time: every run-time building call
// finds no component.
class NoRuntimeBuildingModel : public IReportModelService {
public:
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

class RefusingModel final : public NoRuntimeBuildingModel {
public:
    bool IsAvailable() const override { return false; }
    std::unique_ptr<IReportForm> CreateReportForm() override { return nullptr; }
    bool LoadReportDefinition(IEngineContext&, IReportForm&, const CString&, CString& error) override {
        error = kNoEngineInTheTest;
        return false;
    }
    bool LoadReportFile(IEngineContext&, IReportForm&, const CString&, CString& error) override {
        error = kNoEngineInTheTest;
        return false;
    }
};

class PlainTextLayer final : public ITextLayerService {
public:
    std::unique_ptr<IScriptFontTable> CreateScriptFontTable() override {
        return std::make_unique<BasicScriptFontTable>();
    }
};

class RefusingData final : public IDataService {
public:
    bool IsAvailable() const override { return false; }
    void SetServletParameters(IReportForm*, const CMap<CString, CString>*) override {}
    void ApplySqlTexts(IReportForm*, const CMap<CString, CString>*) override {}
};

class RefusingViewer final : public IViewerService {
public:
    bool IsAvailable() const override { return false; }
    bool RunReportPreview(IEngineContext&, IReportForm&, CString& error) override {
        error = kNoEngineInTheTest;
        return false;
    }
    bool PrintReport(IEngineContext&, IReportForm&, int, const CString&, bool, CString& error) override {
        error = kNoEngineInTheTest;
        return false;
    }
    CString GetDefaultPrinterName() override { return CString(); }
    bool IsNoPageExportable(IEngineContext&) override { return false; }
    void EnumeratePrinterNames(CStringArray& names) override { names.RemoveAll(); }
    void RunSearchDialog(IEngineContext&) override {}
};

class RefusingDocuments final : public IDocumentService {
public:
    bool IsAvailable() const override { return false; }
    std::unique_ptr<IZelDocument> LoadZrfFile(const CString&, CString& error) override {
        error = kNoEngineInTheTest;
        return nullptr;
    }
};

class RefusingExport final : public IExportService {
public:
    bool IsAvailable() const override { return false; }
    bool Export(IEngineContext&, IReportForm*, const CString&, bool, CString& error) override {
        error = kNoEngineInTheTest;
        return false;
    }
};

// The services given, the unset ones (but the helper, which may be absent)
// filled with the refusing stand-ins.
inline EngineServices WithDoubles(EngineServices s = {}) {
    static RefusingModel model;
    static PlainTextLayer text;
    static RefusingData data;
    static RefusingViewer viewer;
    static RefusingDocuments documents;
    static RefusingExport exporter;
    const auto fill = [](auto*& entry, auto* stand_in) {
        if (!entry)
            entry = stand_in;
    };
    fill(s.model, &model);
    fill(s.text, &text);
    fill(s.data, &data);
    fill(s.viewer, &viewer);
    fill(s.documents, &documents);
    fill(s.exporter, &exporter);
    return s;
}

} // namespace zeltest
