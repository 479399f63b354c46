#pragma once
// Every export of a report goes through one manager: it makes a run of the
// form of its own (data queried, pages counted with the page-split list),
// takes the page geometry, gets the option and the page range (from the
// export dialog or the caller), prepares both for the option, and hands the
// exporter the layout mode of the option's export-mode code; the form itself
// carries no mode.

#include <memory>
#include <optional>

#include "engine/ExportExe.h"
#include "export/ExportOptions.h"
#include "platform/CString.h"

class CReportForm;
class EngineReportForm;
class IEngineContext;
class ReportRun;
class ZelDocument;

// The page geometry of a page document times the scale, as the document
// gives it (no turning for the orientation).
ExportGeometry GeometryOfDocument(const ZelDocument& document, double scale);

// Every crosstab under the form's "MP" band, in its band pages and in the
// bands of the master components there, made as wide as `width` from its
// place (a crosstab in a master's band page from the master's place): the
// sheets side by side become one wide page.
void WidenCrosstabs(CReportForm& form, double width);
class ExportManager {
public:
    explicit ExportManager(IEngineContext& context);
    ~ExportManager();
    ExportManager(const ExportManager&) = delete;
    ExportManager& operator=(const ExportManager&) = delete;

    // Exports a form that was just loaded: its run is queried and paged,
    // then exported with the option, or with what the export dialog gives
    // when `withDialog` is set. False with the reason when nothing was
    // written; a cancelled dialog is false with an empty reason.
    bool QueryAndExport(EngineReportForm& form, const CString& option, bool withDialog, CString& error);

    // Exports the pages of a page document (a loaded ZRF file, a spooled
    // preview, or pages the control streams in while the export runs) with
    // the option, or with what the export dialog gives when `withDialog`
    // is set; the page geometry is the document's. False with the reason
    // as QueryAndExport.
    bool ExportDocument(ZelDocument& document, int pageCount, const CString& option, bool withDialog,
                        CString& error);

    // The whole report as a page document in memory, for the control's
    // preview and printing: the form's run queried and paged, then every
    // page recorded. A quiet build shows no progress window. Null with the
    // reason when the data or a page failed; the caller owns the document.
    // `pageOffset` is the number of the pages before the first one, for a
    // document that will be appended to others.
    std::unique_ptr<ZelDocument> MakeZrfDocument(EngineReportForm& form, bool quiet, CString& error,
                                                 int pageOffset = 0);
    // The same over the adopted run, which must be paged.
    std::unique_ptr<ZelDocument> MakeZrfDocumentOfRun(CString& error, int pageOffset = 0);

    // Report-shape tests of the root's "MP" band: whether the report can be
    // exported as one page without paging, and whether its single crosstab
    // has no header and footer bands ("CH", "CF" empty).
    static bool CanExportWithoutPaging(const CReportForm& form);
    static bool IsFormulaCrosstab(const CReportForm& form);

    // The page range and geometry an exporter gets for a row, from the
    // range asked for and the run's geometry; the crosstabs of the run's
    // form are widened (or stretched to one page) on the way.
    struct Prepared {
        int fromPage = 0;
        int toPage = 0;
        ExportGeometry geometry;
    };
    Prepared Prepare(const ExportOptionRow& row, int fromPage, int toPage);

    // Set the number of pages to export without paging: "MP"'s single data
    // components stretched to the size; 1 + the band pages of "MP".
    int FitToSinglePage(double width, double height);

    // The run the manager works on (null before an entry).
    ReportRun* GetRun() { return m_run.get(); }
    // Takes a run made elsewhere (tests; the run must be paged).
    void AdoptRun(std::unique_ptr<ReportRun> run);
    // Runs the exporter for the option over the adopted run, pages
    // `fromPage` to `toPage`.
    bool ExportRun(const CString& option, int fromPage, int toPage, bool adjustPage, CString& error);

private:
    bool Execute(const CString& option, bool withDialog, CString& error);
    bool CreateExporter(const CString& option, int fromPage, int toPage, bool adjustPage, CString& error);

    IEngineContext& m_context;
    std::unique_ptr<ReportRun> m_run;
    int m_pageCount = 0;
    double m_scale = 1.0;
    ExportGeometry m_geometry;
    ExportSettings m_settings;
    // The document the pages come from; null: the run's layout.
    ZelDocument* m_document = nullptr;
};
