#include "print/ZelPrint.h"

#include <algorithm>

#include "document/ZelDocument.h"
#include "engine/EngineReportForm.h"
#include "engine/IReportPageRun.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "platform/PrinterSystem.h"
#include "print/ZelPrintDialog.h"
#include "print/ZelPrintExe.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/ErrorText.h"
#include "supporter/PageOrientationText.h"

namespace {

const CString kModule("print\\ZelPrint");

struct PaperName {
    const char* name;
    short code;
};
constexpr PaperName kPaperNames[] = {
    {"Default", 256},
    {"A3", 8},
    {"A4", 9},
    {"A5", 11},
    {"B3", 256},
    {"B4", 12},
    {"B5", 13},
    {"Letter", 1},
    {"Legal", 5},
    {"80C", 125},
    {"136C", 126},
    {"Fanfold 8 1/2 x 12 in.", 40},
    {"Fanfold 8 1/2 x 13 in.", 41},
};

CString ReportPaperName(IReportPageRun* run) {
    const CPageInfo* page = run ? run->GetForm().GetPageInfo() : nullptr;
    return page ? page->GetPageSize() : CString();
}

short ReportOrientation(IReportPageRun* run) {
    const CPageInfo* page = run ? run->GetForm().GetPageInfo() : nullptr;
    return page && IsPortraitOrientation(page->GetOrientation()) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

} // namespace

void RememberPrintSetup(const PrintSettings& settings, int pageCount, PrintSetupChoice& setup) {
    setup.chosen = true;
    setup.allPages = settings.firstPage <= 1 && settings.lastPage >= pageCount;
    setup.settings = settings;
    setup.settings.devMode = nullptr;
}

void ApplyPrintSetup(const PrintSetupChoice& setup, int pageCount, PrintSettings& settings) {
    const PrintSettings& chosen = setup.settings;
    settings.firstPage = setup.allPages ? 1 : std::clamp(chosen.firstPage, 1, std::max(pageCount, 1));
    settings.lastPage =
        setup.allPages ? pageCount : std::max(settings.firstPage, std::min(chosen.lastPage, pageCount));
    settings.copies = chosen.copies;
    settings.collate = chosen.collate;
    settings.leftMargin = chosen.leftMargin;
    settings.topMargin = chosen.topMargin;
    settings.pagesPerSheet = chosen.pagesPerSheet;
    settings.pageOrder = chosen.pageOrder;
}

ZelPrint::ZelPrint(IPrintOwner& owner) : m_owner(owner), m_values(owner.GetPrintValues()) {}

ZelPrint::~ZelPrint() = default;

short ZelPrint::PaperNameToCode(const CString& paperName) {
    for (const PaperName& entry : kPaperNames)
        if (paperName == CString(entry.name))
            return entry.code;
    return DMPAPER_USER;
}

short ZelPrint::FindPaperCode(const CString& printer, const CString& paperName) {
    const std::vector<platform::PrinterPaper> papers = platform::GetPrinterSystem().GetPapers(printer);
    auto firstPrefix = [&]() -> short {
        for (const platform::PrinterPaper& paper : papers)
            if (paper.name.Left(paperName.GetLength()) == paperName)
                return static_cast<short>(paper.code);
        return DMPAPER_USER;
    };
    for (const platform::PrinterPaper& paper : papers)
        if (paper.name == paperName)
            return paper.code == DMPAPER_USER ? firstPrefix() : static_cast<short>(paper.code);
    return firstPrefix();
}

void ZelPrint::Log(const char* text) {
    if (m_values.isLog)
        m_owner.WriteLog(CString(text));
}

void ZelPrint::StartPrint(EngineReportForm* form, int currentPage, int pageCount, bool withDialog) {
    if (!form || !form->GetPageRun()) {
        AfxMessageBox(CString("ReportForm is NULL"), MB_OK);
        return;
    }
    Log("startPrint START\n");
    CString error;
    m_run = form->CopyShownRun(m_owner.GetEngineContext(), error);
    if (!m_run) {
        AfxMessageBox(error, MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    SetupAndPrint(currentPage, pageCount, ReportPaperName(m_run.get()), withDialog);
    if (m_values.isLog) {
        m_owner.WriteLog(FormatString(CString("printStatus : %d\n"), m_owner.GetPrintStatus()));
        m_owner.WriteLog(CString("startPrint END\n"));
    }
}

void ZelPrint::PrintReportFile(EngineReportForm& form, int currentPage, const CString& paperName,
                               bool withDialog) {
    Log("startPrint START\n");
    try {
        CString error;
        IEngineContext& context = m_owner.GetEngineContext();
        m_run = form.QueryNewRun(context, error);
        if (!m_run) {
            m_owner.HideProgressWindow();
            AfxMessageBox(error, MB_OK);
            m_owner.SetPrintStatus(1);
            return;
        }
        m_owner.HideProgressWindow();
        const CString paper = paperName.IsEmpty() ? ReportPaperName(m_run.get()) : paperName;
        SetupAndPrint(currentPage, m_run->GetPageCount(), paper, withDialog);
    } catch (const CException& e) {
        AfxMessageBox(FormatHResultError(kModule, 0, e), MB_OK);
        m_owner.SetPrintStatus(1);
    }
    if (m_values.isLog) {
        m_owner.WriteLog(FormatString(CString("printStatus : %d\n"), m_owner.GetPrintStatus()));
        m_owner.WriteLog(CString("startPrint END\n"));
    }
}

void ZelPrint::StartDocumentPrint(ZelDocument& document, int currentPage, bool withDialog) {
    Log("startPrint START\n");
    m_run.reset();
    m_document = &document;
    try {
        SetupAndPrint(currentPage, document.GetPageCount(), document.GetPaperName(), withDialog);
    } catch (const CException& e) {
        AfxMessageBox(FormatHResultError(kModule, 0, e), MB_OK);
        m_owner.SetPrintStatus(1);
    }
    m_document = nullptr;
    if (m_values.isLog) {
        m_owner.WriteLog(FormatString(CString("printStatus : %d\n"), m_owner.GetPrintStatus()));
        m_owner.WriteLog(CString("startPrint END\n"));
    }
}

void ZelPrint::EndUnprinted() {
    m_owner.SetPrintStatus(-999);
    m_owner.ClearSecondaryRunData();
    m_run.reset();
}

void ZelPrint::SetupAndPrint(int currentPage, int pageCount, CString paperName, bool withDialog) {
    m_owner.SetPrintStatus(0);
    if (!m_values.printPaperSize.IsEmpty())
        paperName = m_values.printPaperSize;
    if (paperName.IsEmpty())
        paperName = ReportPaperName(m_run.get());
    short paperCode = PaperNameToCode(paperName);
    if (currentPage < 1)
        currentPage = 1;

    platform::IPrinterSystem& printers = platform::GetPrinterSystem();
    CStringArray printerList;
    printers.EnumPrinterNames(printerList);
    CString printer = printers.GetDefaultPrinterName();
    const bool toFile = !m_values.outputFile.IsEmpty();
    auto listed = [&printerList](const CString& name) {
        for (int i = 0; i < printerList.GetSize(); ++i)
            if (printerList[i] == name)
                return true;
        return false;
    };
    // The set-up the user confirmed last comes before the configured one,
    // as long as its printer is still there.
    const PrintSetupChoice& setup = m_owner.PrintSetup();
    const bool remembered = setup.chosen && (toFile || listed(setup.settings.printerName));
    if (remembered) {
        printer = setup.settings.printerName;
        paperName = setup.settings.paperName;
        paperCode = setup.settings.paperCode;
    } else if (!m_values.printName.IsEmpty()) {
        if (listed(m_values.printName) || toFile) {
            printer = m_values.printName;
        } else {
            if (m_values.printMsg)
                AfxMessageBox(CString("Cannot use a printservice[") + m_values.printName + CString("]"),
                              MB_OK);
            if (!withDialog) {
                EndUnprinted();
                return;
            }
        }
    }
    if (printer.IsEmpty() && !toFile) {
        AfxMessageBox(CString(u"설정된 프린터가 없습니다."), MB_OK);
        EndUnprinted();
        return;
    }
    const short orientation = m_run || !m_document ? ReportOrientation(m_run.get())
                              : IsPortraitOrientation(m_document->GetOrientation()) ? DMORIENT_PORTRAIT
                                                                                    : DMORIENT_LANDSCAPE;

    PrintSettings settings;
    if (withDialog) {
        if (!RunDialog(currentPage, pageCount, printer, paperName, paperCode, printerList, orientation,
                       settings))
            return;
    } else {
        if (m_values.scriptPrint) {
            m_owner.CallHostPrintFunc();
            return;
        }
        settings.printerName = printer;
        settings.paperName = paperName;
        settings.paperCode = paperCode;
        settings.orientation = orientation;
        if (remembered) {
            ApplyPrintSetup(setup, pageCount, settings);
        } else {
            settings.firstPage = m_values.fromIndex > 0 ? m_values.fromIndex : 1;
            settings.lastPage = m_values.toIndex > 0 ? m_values.toIndex : pageCount;
            settings.copies = m_values.printCopies;
            settings.leftMargin = m_values.printLeftMargin;
            settings.topMargin = m_values.printTopMargin;
            settings.collate = m_values.collate ? 1 : 0;
            settings.pagesPerSheet = m_values.pagesPerSheet;
            settings.pageOrder = m_values.printOrder;
        }
        platform::PrinterInformation info;
        if (!toFile && printers.GetPrinterInformation(printer, info)) {
            m_devMode = info.devMode;
            if (!m_values.printerTrayName.IsEmpty())
                SelectPaperSource(printers, printer, m_values.printerTrayName, m_devMode);
            settings.devMode = &m_devMode;
        }
        // A remembered paper is the printer's own entry already.
        if (!remembered && !toFile && !paperName.IsEmpty() && paperName != CString("D") &&
            paperName != CString("Default") && paperCode == DMPAPER_USER)
            settings.paperCode = FindPaperCode(printer, paperName);
        m_owner.SetCurrentPrinter(printer, paperName);
    }
    settings.outputFile = m_values.outputFile;
    RunPrintJob(settings);
}

bool ZelPrint::RunDialog(int currentPage, int pageCount, const CString& printer, const CString& paperName,
                         short paperCode, const CStringArray& printers, short orientation,
                         PrintSettings& settings) {
    int result = 0;
    // The dialog opens with the set-up confirmed last, else with the
    // control's settings.
    PrintSetupChoice& setup = m_owner.PrintSetup();
    PrintSettings initial = setup.settings;
    PrintDialogDefaults defaults = m_owner.GetPrintDialogDefaults();
    int rangeChoice = m_values.printSetMode == 1 ? 1 : 0;
    if (setup.chosen) {
        defaults.collate = initial.collate;
        // A range of its own is not preselected: the pages differ from
        // report to report.
        if (setup.allPages)
            rangeChoice = 1;
    } else {
        initial.copies = m_values.printCopies;
        initial.leftMargin = m_values.printLeftMargin;
        initial.topMargin = m_values.printTopMargin;
        initial.pagesPerSheet = m_values.pagesPerSheet;
        initial.pageOrder = m_values.printOrder;
    }
    m_owner.RunOnWindowThread([&]() {
        CZelPrintDialog dialog(nullptr, m_owner.GetTexts(), paperCode, currentPage, pageCount, initial.copies,
                               initial.leftMargin, initial.topMargin, printer, paperName, printers,
                               m_values.printerTrayName, defaults, rangeChoice,
                               m_values.usePrinterSet ? 1 : 0, initial.pagesPerSheet, initial.pageOrder,
                               platform::GetPrinterSystem());
        dialog.SetOrientationFromPage(orientation == DMORIENT_PORTRAIT ? CString("Portrait")
                                                                       : CString("Landscape"));
        result = dialog.DoModal() == IDOK ? 1 : 0;
        if (result) {
            settings = dialog.GetResult();
            if (settings.devMode) {
                m_devMode = *settings.devMode;
                settings.devMode = &m_devMode;
            }
        }
    });
    if (!result) {
        EndUnprinted();
        return false;
    }
    m_owner.SetCurrentPrinter(settings.printerName, settings.paperName);
    RememberPrintSetup(settings, pageCount, setup);
    if (m_values.scriptPrint) {
        m_owner.StoreDialogChoice(settings.printerName, settings.firstPage, settings.lastPage);
        m_owner.CallHostPrintFunc();
        return false;
    }
    return true;
}

void ZelPrint::RunPrintJob(const PrintSettings& settings) {
    if (!m_values.runThread) {
        ExecutePrint(settings);
        m_run.reset();
        return;
    }
    m_owner.EnableToolbar(false);
    if (!m_owner.RunOnPrintThread([this, settings]() { ExecutePrint(settings); })) {
        AfxMessageBox(CString("The print could not be started."), MB_OK);
        m_owner.SetPrintStatus(1);
        m_owner.ClearSecondaryRunData();
    }
    m_owner.EnableToolbar(true);
    m_run.reset();
}

void ZelPrint::ExecutePrint(const PrintSettings& settings) {
    {
        ZelPrintExe exe(m_owner);
        try {
            if (m_run)
                exe.PrintReport(settings, *m_run);
            else if (m_document)
                exe.PrintDocument(settings, *m_document);
            else
                m_owner.SetPrintStatus(1);
        } catch (const CException& e) {
            AfxMessageBox(FormatHResultError(CString("print\\ZelPrintExe"), 0, e), MB_OK);
            m_owner.SetPrintStatus(1);
        }
    }
    if (!m_run) {
        // A document without a report has no report script to run.
        m_owner.ClearSecondaryRunData();
        return;
    }
    // The script runs after a failed print too; its own failure fails the
    // print.
    int script = -1;
    try {
        script = m_run->RunReportScript(m_owner.GetEngineContext(), CString("sqlPrintEnd"),
                                        ScriptHookErrors::ShowAll);
    } catch (const CException& e) {
        AfxMessageBox(FormatHResultError(kModule, 0, e), MB_OK);
        script = 3;
    }
    if (script > 0)
        m_owner.SetPrintStatus(1);
    m_owner.ClearSecondaryRunData();
}
