#pragma once
// The preview's run sequence as the control calls it: the form is copied,
// its data are queried, its pages are counted and the first page to show
// is chosen, with progress reported through the control. The run stays
// with the form for the pages shown, printed or exported afterwards. The
// preview window itself draws nothing here yet; printing is not built.

#include "engine/EngineServices.h"

class EngineViewerService final : public IViewerService {
public:
    bool IsAvailable() const override { return true; }
    bool RunReportPreview(IEngineContext& context, IReportForm& form, CString& error) override;
    bool PrintReport(IEngineContext& context, IReportForm& form, int firstPage, bool withDialog,
                     CString& error) override;
    CString GetDefaultPrinterName() override { return CString(); }
    bool IsNoPageExportable(IEngineContext& context) override;
    void EnumeratePrinterNames(CStringArray& names) override { names.RemoveAll(); }
    void RunSearchDialog(IEngineContext&) override {}
};
