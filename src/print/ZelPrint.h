#pragma once
// The print job of the control: it makes the run to print (a copy of the
// shown report, or a report file queried and paged for this job), picks the
// printer and the paper, shows the print dialog or takes the control's
// settings, prints on a worker thread or in place, runs the report's
// "sqlPrintEnd" script after every run, and leaves the result in the print
// status: 0 printed, 1 failed, -999 nothing printed (cancelled, no
// printer).

#include <memory>

#include "platform/CString.h"
#include "print/PrintOwner.h"
#include "print/PrintSettings.h"

class EngineReportForm;
class IReportPageRun;
class ZelDocument;

class ZelPrint {
public:
    explicit ZelPrint(IPrintOwner& owner);
    ~ZelPrint();
    ZelPrint(const ZelPrint&) = delete;
    ZelPrint& operator=(const ZelPrint&) = delete;

    // Prints the report the preview shows (its run must exist): the page
    // shown is the current page of the dialog's range.
    void StartPrint(EngineReportForm* form, int currentPage, int pageCount, bool withDialog);
    // Queries and pages a report form loaded for this job, then prints it;
    // an empty paper name takes the report's own.
    void PrintReportFile(EngineReportForm& form, int currentPage, const CString& paperName, bool withDialog);
    // Prints a page document the control shows without a report run (a
    // loaded or streamed document): its pages are printed as they are set
    // up, and no report script runs afterwards. The document must outlive
    // the print.
    void StartDocumentPrint(ZelDocument& document, int currentPage, bool withDialog);

    // The paper code of a paper name of the table reports use; 256 for any
    // other name.
    static short PaperNameToCode(const CString& paperName);
    // The code of the printer's paper of that name: an equal name first, a
    // name that begins with it next; 256 when none.
    static short FindPaperCode(const CString& printer, const CString& paperName);

private:
    void SetupAndPrint(int currentPage, int pageCount, CString paperName, bool withDialog);
    // Nothing printed: status -999, the job's data gone.
    void EndUnprinted();
    void RunPrintJob(const PrintSettings& settings);
    void ExecutePrint(const PrintSettings& settings);
    // False when the dialog was cancelled or only the host's script
    // printed; `settings` holds the dialog's choice otherwise.
    bool RunDialog(int currentPage, int pageCount, const CString& printer, const CString& paperName,
                   short paperCode, const CStringArray& printers, short orientation, PrintSettings& settings);
    void Log(const char* text);

    IPrintOwner& m_owner;
    PrintValues m_values;
    std::unique_ptr<IReportPageRun> m_run;
    // The document of a print without a run; not owned.
    ZelDocument* m_document = nullptr;
    // The printer's own settings when no dialog is shown.
    DEVMODE m_devMode;
};

// Keeps the dialog's confirmed choice for the prints after it; a range of
// every page of the report counts as "all pages".
void RememberPrintSetup(const PrintSettings& settings, int pageCount, PrintSetupChoice& setup);
// The remembered pages, copies, collation, offsets and pages per sheet for
// a report of `pageCount` pages: a range beyond its end is cut to its pages.
void ApplyPrintSetup(const PrintSetupChoice& setup, int pageCount, PrintSettings& settings);
