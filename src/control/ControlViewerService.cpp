#include "control/ControlViewerService.h"

#include "control/ControlEngineContext.h"
#include "control/ControlHelperService.h"
#include "control/ControlSite.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/IReportPageRun.h"
#include "platform/PrinterSystem.h"
#include "print/ZelPrint.h"

bool ControlViewerService::RunReportPreview(IEngineContext& context, IReportForm& form, CString& error) {
    auto* control = dynamic_cast<ControlEngineContext*>(&context);
    if (control)
        control->Site().LeavePreviewModeForDocuments();
    if (!m_engine.RunReportPreview(context, form, error))
        return false;
    return !control || control->Site().SpoolShownRun(error);
}

bool ControlViewerService::PrintReport(IEngineContext& context, IReportForm& form, int page,
                                       const CString& paperName, bool withDialog, CString& error) {
    auto* control = dynamic_cast<ControlEngineContext*>(&context);
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!control || !own) {
        error = CString("Printing needs a report form of the report engine and its control.");
        return false;
    }
    IPrintOwner& owner = control->Site().GetPrintOwner();
    ZelPrint job(owner);
    ZelDocument* document =
        owner.GetPrintSource() != PrintSource::Report ? owner.GetPrintDocument() : nullptr;
    if (IReportPageRun* shown = own->GetPageRun())
        job.StartPrint(own, page, shown->GetPageCount(), withDialog);
    else if (document)
        // A page document prints its own pages, as they are set up; no
        // report runs for it.
        job.StartDocumentPrint(*document, page, withDialog);
    else
        job.PrintReportFile(*own, page, paperName, withDialog);
    return true;
}

CString ControlViewerService::GetDefaultPrinterName() {
    return platform::GetPrinterSystem().GetDefaultPrinterName();
}

void ControlViewerService::EnumeratePrinterNames(CStringArray& names) {
    names.RemoveAll();
    platform::GetPrinterSystem().EnumPrinterNames(names);
}

EngineServices GetControlLibraryServices() {
    EngineServices services = GetEngineLibraryServices();
    static ControlViewerService viewer(*services.viewer);
    services.viewer = &viewer;
    static ControlHelperService helper;
    services.helper = &helper;
    return services;
}
