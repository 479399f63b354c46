#pragma once
// One print run: the printer's settings prepared, a job opened on the
// printer's device context, every report page placed on the sheet (whole,
// or in one cell of a grid of 2, 4, 6 or 8 pages per sheet), drawn by the
// same layout code as the preview, and the pages and the job closed, with
// every failure said in words and left in the print status (0 printed, 1
// failed).

#include <vector>

#include "engine/EngineItemOwner.h"
#include "platform/PrinterDC.h"
#include "print/PrintGeometry.h"
#include "print/PrintOwner.h"
#include "print/PrintSettings.h"

class CPageInfo;
class IReportPageRun;
class PagePass;
class ZelDocument;

// A page as the job prints it: its number, and whether its sheet ends
// after it (the range's last page, or a copy's last sheet).
struct JobPage {
    int number = 0;
    bool endsSheet = false;
};

class ZelPrintExe {
public:
    // Shows the progress window at 0 with "Printing Start..".
    explicit ZelPrintExe(IPrintOwner& owner);
    // Hides the progress window.
    ~ZelPrintExe();
    ZelPrintExe(const ZelPrintExe&) = delete;
    ZelPrintExe& operator=(const ZelPrintExe&) = delete;

    // Prints the pages settings.firstPage .. settings.lastPage of the run,
    // whose pages are counted: the pages before the range are laid out
    // without drawing, so the data and the counters reach the first page
    // printed.
    // With the owner's spool or loaded page document as the source, the
    // pages are drawn from it instead; a streamed document, or a loaded one
    // whose pages differ in their set-up, goes to PrintDocument.
    void PrintReport(PrintSettings settings, IReportPageRun& run);
    // Prints the pages settings.firstPage .. settings.lastPage of a page
    // document (the preview's spool, a loaded or a streamed document), each
    // on paper of its own size and orientation: the printer's settings
    // change wherever a page's set-up differs from the one before. Streamed
    // pages are waited for one by one; a page that does not arrive stops the
    // job (status 1) rather than printing a blank sheet.
    void PrintDocument(PrintSettings settings, ZelDocument& document);

    // The printer's settings for the report: the printer's own record (or
    // the settings' one) with the sheet's orientation, the paper (a size
    // given by width and height comes from the report's page), copies and
    // collation. False when the printer cannot be opened or refuses them.
    static bool PrepareDevMode(const PrintSettings& settings, const CPageInfo* page, bool rotation,
                               DEVMODE& devMode);
    // Whether the printer takes a size given by width and height.
    static bool PrinterHasCustomPaper(const PrintSettings& settings);

private:
    // The pages-per-sheet check, with the message; false: nothing printed.
    bool CheckPagesPerSheet(int pagesPerSheet);
    // The range and copies check against the page count, with the message.
    bool CheckRange(int pageCount);
    // The geometry of a page of the set-up on the device as it is now.
    void ComputeGeometry(const PrintGeometryInput& input);
    // The printer's settings record of the run: the settings' own, the
    // printer's, or an empty one for a file; false when the printer cannot
    // be opened.
    static bool TryGetBaseDevMode(const PrintSettings& settings, DEVMODE& devMode);
    // Opens the printer's device context with the settings; false (status
    // 1, said in words) when the printer cannot be reached.
    bool OpenPrinter(const DEVMODE& devMode);
    bool StartJob();
    // Ends the job: the status is 0 after a job handed over, 1 otherwise.
    void EndJob();
    // Draws page p of the document source onto the printer; false after the
    // message when the page cannot be had.
    bool DrawDocumentPage(ZelDocument& document, int p);
    // Draws print-time pictures the items of a page left with the run's
    // owner, at their own size.
    void DrawPrintImages(IReportPageRun& run, const std::vector<PrintImageRecord>& images);
    // Where the printer makes no copies of its own (a queue without a
    // driver hands the job's bytes on as they are), the job holds them: the
    // device is told one copy and the pages are repeated instead.
    void HoldCopiesInJob(DEVMODE& devMode);
    // The pages of the range in the order the job prints them, each copy of
    // the job's own included.
    std::vector<JobPage> PagesInJobOrder() const;
    // The layout pass of the report, a page at a time: once per copy the
    // job holds when collated; otherwise each page recorded once and drawn
    // once per copy. False after the message when a page failed.
    bool PrintLaidOutPages(IReportPageRun& run);
    // Lays out the pages first .. last of one sheet and prints them once
    // per copy the job holds, from a recording.
    bool PrintRecordedSheet(IReportPageRun& run, PagePass& pass, int first, int last, int& printed, int& cell,
                            CString& error);
    void ShowPrintProgress(int printed);
    // Ends the run as failed: the job dropped, status 1.
    void Fail();
    bool PlacePage(int cell);
    // False when the page end failed (the run is over then).
    bool FinishPage(int& cell, bool lastPage);

    IPrintOwner& m_owner;
    PrintValues m_values;
    PrintSettings m_settings;
    platform::PrinterDC m_dc;
    PrintGeometry m_geometry;
    PrintSource m_source = PrintSource::Report;
    // Copies the job itself holds (1: the printer makes them, if any).
    int m_jobCopies = 1;
};

// The message of a page end that failed with the result.
CString PageEndErrorText(int result);
