#pragma once
// The viewer service the control module registers: the engine's preview
// run, with printing added, which needs the control's windows, settings
// and threads and so lives above the engine.

#include "engine/EngineServices.h"

class ControlViewerService final : public IViewerService {
public:
    explicit ControlViewerService(IViewerService& engine) : m_engine(engine) {}

    bool IsAvailable() const override { return true; }
    // The engine's run; in spool mode its pages are then recorded into the
    // view's spool, which the view shows and the printer prints from.
    bool RunReportPreview(IEngineContext& context, IReportForm& form, CString& error) override;
    // The shown report (a form with a run) prints as the preview shows it;
    // a form loaded for the job is queried and paged first. True once the
    // print ran, whatever its status; false when it could not start.
    bool PrintReport(IEngineContext& context, IReportForm& form, int page, const CString& paperName,
                     bool withDialog, CString& error) override;
    CString GetDefaultPrinterName() override;
    bool IsNoPageExportable(IEngineContext& context) override { return m_engine.IsNoPageExportable(context); }
    void EnumeratePrinterNames(CStringArray& names) override;
    void RunSearchDialog(IEngineContext& context) override { m_engine.RunSearchDialog(context); }

private:
    IViewerService& m_engine;
};

// The engine library's services with the control's viewer service.
EngineServices GetControlLibraryServices();
