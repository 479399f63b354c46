#pragma once
// The preview's run sequence as the control calls it: the form is copied,
// its data are queried, its pages are counted and the first page to show
// is chosen, with progress reported through the control. The run stays
// with the form for the pages shown, printed or exported afterwards.

#include "engine/EngineServices.h"

class EngineViewerService final : public IViewerService {
public:
    bool IsAvailable() const override { return true; }
    bool RunReportPreview(IEngineContext& context, IReportForm& form, CString& error) override;
    // Printing needs the control's windows and threads: the control module
    // registers a viewer service that prints.
    bool PrintReport(IEngineContext& context, IReportForm& form, int page, const CString& paperName,
                     bool withDialog, CString& error) override;
    CString GetDefaultPrinterName() override { return CString(); }
    bool IsNoPageExportable(IEngineContext& context) override;
    void EnumeratePrinterNames(CStringArray& names) override { names.RemoveAll(); }
    void RunSearchDialog(IEngineContext&) override {}
};
