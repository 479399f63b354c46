// The commands of the viewer's toolbar and menus. The toolbar, the context
// menu, the view's forwarders, a few dispatch methods and the command timers
// all end here, so a command behaves the same whichever way it came.

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QString>

#include "control/ControlEngineContext.h"
#include "control/ControlWindow.h"
#include "control/ZelViewerXCtrl.h"
#include "engine/EngineDocumentService.h"
#include "platform/ExternalProgram.h"
#include "platform/Notifier.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"
#include "preview/PreviewFrame.h"
#include "preview/ReportTree.h"
#include "supporter/StringSplit.h"
#include "supporter/TempFileManager.h"

namespace {

// The formats of the export-and-open buttons.
struct OpenedExport {
    UINT command;
    const char* extension;
    const char* tempPrefix;
    const char* format;
};

constexpr OpenedExport kOpenedExports[] = {
    {32842, "docx", "__$$docx$$__", "Docx"}, {32839, "xlsx", "__$$excel$$__", "Xlsx"},
    {32841, "pdf", "__$$pdf$$__", "Pdf"},    {32844, "pptx", "__$$pptx$$__", "Pptx"},
    {32845, "hml", "__$$hwp$$__", "Hwpml"},
};

const OpenedExport* FindOpenedExport(UINT command) {
    for (const OpenedExport& entry : kOpenedExports)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

// Hands the file to the desktop's program for its type (xdg-open). The
// path goes in as an argument, never through a shell, so no part of it is
// ever read as a command. The export has succeeded whatever happens next;
// an opener that is missing or finds no program for the type is told in a
// box, since otherwise the person sees nothing happen.
void OpenWithDesktop(const CString& path) {
    const QString local = QString::fromUtf16(path.GetString(), path.GetLength());
    const std::string opener = platform::FindProgramPath("xdg-open");
    if (opener.empty()) {
        AfxMessageBox(CString("The file ") + path +
                          CString(" was written, but it cannot be opened: the program xdg-open, which "
                                  "opens files with the desktop's program for their type, is not installed."),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [app, path, local, opener] {
        auto* process = new QProcess(app);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(process, &QProcess::finished, process,
                         [process, path](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (status == QProcess::NormalExit && code == 0)
                                 return;
                             AfxMessageBox(CString("No program opened the file ") + path +
                                               FormatString(CString(": xdg-open ended with status %d (is a "
                                                                    "program for this type of file "
                                                                    "installed?)."),
                                                            code),
                                           MB_OK | MB_ICONWARNING);
                         });
        QObject::connect(
            process, &QProcess::errorOccurred, process, [process, path](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart)
                    return;
                process->deleteLater();
                AfxMessageBox(CString("The file ") + path +
                                  CString(" was written, but xdg-open could not be started to open it."),
                              MB_OK | MB_ICONWARNING);
            });
        process->start(QString::fromStdString(opener), {local});
    });
}

} // namespace

void CZelViewerXCtrl::OnCommand(UINT command) {
    // An open in-place edit is stored before a command of the toolbar's
    // first group runs; navigation stores it only when it can move.
    const bool navigation = command >= 32771 && command <= 32776;
    if (command >= 32768 && command <= 32780 && m_display.Preview() && (!navigation || HasViewablePages()))
        m_display.Preview()->CommitTextEdit();
    if (const OpenedExport* opened = FindOpenedExport(command)) {
        ExportAndOpen(command, CString(opened->extension), CString(opened->tempPrefix),
                      CString(opened->format));
        return;
    }
    IPreviewToolBar* toolBar = m_display.ToolBar().get();
    const bool pages = HasViewablePages();
    switch (command) {
    case 32768:
        OnExport();
        break;
    case 32769:
        OnPrint();
        break;
    case 32770:
        OnPrintSet();
        break;
    case 32771:
        if (toolBar && pages)
            toolBar->FirstPage();
        break;
    case 32772:
        if (toolBar && pages)
            toolBar->PreviousPage();
        break;
    case 32773:
        if (toolBar && pages)
            toolBar->NextPage();
        break;
    case 32774:
        if (toolBar && pages)
            toolBar->LastPage();
        break;
    case 32775:
        if (toolBar && pages)
            m_settings.RunValues().scale = toolBar->ZoomOut();
        break;
    case 32776:
        if (toolBar && pages)
            m_settings.RunValues().scale = toolBar->ZoomIn();
        break;
    case 32777:
        OnFullScreen();
        break;
    case 32778:
        OnMargin();
        break;
    case 32779:
        OnRefresh();
        break;
    case 32780:
        OnExit();
        break;
    case 32837:
    case 32838: {
        const int zoom = command == 32837 ? kZoomPageWidth : kZoomWholePage;
        if (toolBar)
            toolBar->SelectZoomEntry(zoom);
        if (m_display.Preview())
            m_display.Preview()->SetZoom(zoom);
        break;
    }
    case 32846:
        OnListView();
        break;
    case 32847:
        OnSearch();
        break;
    default:
        // 32783 and 32784 (the zoom box and the page box) are applied by the
        // toolbar itself when their selection changes.
        break;
    }
}

void CZelViewerXCtrl::OnPrint() {
    PrintDirect();
}

void CZelViewerXCtrl::OnPrintSet() {
    PrintWithDialog();
}

void CZelViewerXCtrl::PrintDirect() {
    m_jobs.WaitForAll();
    // Without a document or a report nothing is printed and no event raised.
    if (m_settings.RunValues().IsZRF ? !m_display.ZrfDocument() : !m_pReportForm)
        return;
    RunPrint(false);
}

void CZelViewerXCtrl::PrintWithDialog() {
    m_jobs.WaitForAll();
    if (m_settings.RunValues().IsZRF && !m_display.ZrfDocument()) {
        AfxMessageBox(CString("[ZelViewer]Document is NULL"), MB_OK);
        return;
    }
    if (!m_settings.RunValues().IsZRF && !m_pReportForm) {
        AfxMessageBox(CString("[ZelViewer]ReportForm is NULL"), MB_OK);
        return;
    }
    RunPrint(true);
}

void CZelViewerXCtrl::RunPrint(bool withDialog) {
    CString error;
    ControlEngineContext context(EngineParts());
    if (m_pReportForm && Services().viewer->PrintReport(context, *m_pReportForm, m_display.CurrentPage(),
                                                        CString(), withDialog, error))
        FirePrintEnd();
    else if (!error.IsEmpty())
        AfxMessageBox(error, MB_OK);
}

void CZelViewerXCtrl::OnExport() {
    m_jobs.WaitForAll();
    BeginExportJob();
    if (const CString nothing = NothingShownToExport(); !nothing.IsEmpty()) {
        FailExportJob(nothing, false);
        return;
    }
    m_settings.RunValues().exportFilePath.Empty();
    CString error;
    ControlEngineContext context(EngineParts());
    // A cancelled dialog is a failure without a reason: nothing to show.
    const bool exported = ExportShown(context, CString(), true, error);
    EndExportJob(exported, error, CString(), {.withDialog = true});
}

void CZelViewerXCtrl::ExportAndOpen(UINT command, CString extension, const CString& tempPrefix,
                                    const CString& format) {
    m_jobs.WaitForAll();
    BeginExportJob();
    if (!CheckViewerCreated()) {
        FailExportJob(CString("The control's window is not created yet."), false);
        return;
    }
    const CString nothing =
        m_pReportForm ? NothingShownToExport() : CString("No report is loaded to export.");
    if (!nothing.IsEmpty()) {
        FailExportJob(nothing, false);
        return;
    }
    if (command == 32845 && m_settings.Settings().ExportHMLDefaultExtension == CString("hwp"))
        extension = CString("hwp");
    m_settings.RunValues().exportFilePath.Empty();
    const CString remembered = m_settings.RunValues().exportFileName;
    // The file is the control's own temp file, not a name the page gave:
    // it is written by its path, outside the page's folders.
    m_runData.ExportTarget().Close();
    CString tempFailure;
    m_settings.RunValues().exportFileName = MakeTempFilePath(tempPrefix, extension, &tempFailure);
    if (m_settings.RunValues().exportFileName.IsEmpty())
        AfxMessageBox(tempFailure, MB_OK);
    CString error;
    ControlEngineContext context(EngineParts());
    const bool exported = ExportShown(context, format, false, error);
    const CString written = m_settings.RunValues().exportFilePath.IsEmpty()
                                ? m_settings.RunValues().exportFileName
                                : m_settings.RunValues().exportFilePath;
    m_settings.RunValues().exportFileName = remembered;
    // A failed export has no file to open: its reason is shown instead,
    // and no ExportEnd says it was written.
    if (exported)
        OpenWithDesktop(written);
    EndExportJob(exported, error, format, {});
}

void CZelViewerXCtrl::OnFullScreen() {
    // A window of its own that takes the view and the toolbar over, showing
    // the page shown; a frame opened before stays open.
    const int page = m_display.CurrentPage() > 0 ? m_display.CurrentPage() : 1;
    if (!CreatePreviewFrame(false) || !m_display.PreviewFrame()) {
        AfxMessageBox(CString("MainFrame Load Fail"), MB_OK);
        return;
    }
    m_display.PreviewFrame()->show();
    if (m_pReportForm && m_display.TotalPage() > 0) {
        if (m_display.Preview())
            m_display.Preview()->OnReportRun();
        if (m_display.ToolBar())
            m_display.ToolBar()->SetPageCount(m_display.TotalPage());
        UpdateToolbarPage(page);
    }
}

void CZelViewerXCtrl::OnExit() {
    // The frame is hidden and keeps its windows; the control lets go of them.
    if (!m_display.PreviewFrame())
        return;
    m_display.PreviewFrame()->hide();
    (void)m_display.Preview().release();
    (void)m_display.ToolBar().release();
}

void CZelViewerXCtrl::OnMargin() {
    m_display.MarginMarks() = m_display.MarginMarks() ? 0 : 1;
    if (auto* view = dynamic_cast<CPreview*>(m_display.Preview().get()))
        view->SetMarginMarks(m_display.MarginMarks() != 0);
    if (m_display.Preview())
        m_display.Preview()->Invalidate();
}

void CZelViewerXCtrl::OnRefresh() {
    if (!m_settings.Settings().isPluginAsync) {
        RefreshReport();
        return;
    }
    m_jobs.Run(SlotRefresh, true, [this] { RefreshReport(); });
}

void CZelViewerXCtrl::RefreshReport() {
    m_jobs.WaitForAll();
    if (!m_pReportForm)
        return;
    if (!(m_settings.Settings().ClientType == CString("nexacro") &&
          !m_settings.Settings().NexacroRuntimeData.IsEmpty()))
        ClearAllRunData();
    const int kind = ClassifyReportFile();
    if (kind != 0 || !m_settings.RunValues().IsMultiReport) {
        m_settings.RunValues().IsMultiReport = 0;
        if (kind != 2) {
            if (RunFormIntoPreview())
                RunOnWindowThread([this] {
                    if (m_display.ToolBar())
                        m_display.ToolBar()->UpdateNavigationButtons();
                });
            return;
        }
    }
    // Several definitions, or one while IsMultiReport is on: the report
    // list is run again into a new merged document. The view lets go of
    // the old document before it is deleted, so that no paint meanwhile
    // reaches it.
    RunOnWindowThread([this] {
        if (m_display.Preview())
            m_display.Preview()->ShowZelDocument(nullptr);
    });
    m_display.ZrfDocument().reset();
    m_settings.RunValues().IsZRF = 0;
    std::unique_ptr<ZelDocument> merged = BuildReportListDocument(2);
    if (!merged)
        return;
    m_display.ZrfDocument() = std::make_unique<EngineZelDocument>(std::move(merged));
    m_settings.RunValues().IsZRF = 1;
    // The document's own form replaces the one the refresh started from.
    ReleaseReportForm();
    BuildZrfDocument();
    RunOnWindowThread([this] {
        if (m_display.ToolBar())
            m_display.ToolBar()->UpdateNavigationButtons();
    });
}

void CZelViewerXCtrl::OnListView() {
    RunOnWindowThread([this] {
        auto layOut = [this] {
            if (m_display.ControlWindow())
                m_display.ControlWindow()->LayoutChildren();
        };
        // Only a page document of several reports has a list of them.
        if (!m_settings.RunValues().IsZRF || !m_display.ZrfDocument() ||
            m_display.ZrfDocument()->GetDocumentCount() < 2) {
            if (m_display.ToolBar()) {
                m_display.ToolBar()->SetCommandChecked(32846, false);
                if (auto* bar = dynamic_cast<CPreviewToolBar*>(m_display.ToolBar().get()))
                    bar->SetCommandVisible(32846, false);
                layOut();
            }
            return;
        }
        auto* tree = dynamic_cast<ReportTree*>(m_display.ReportTree());
        if (tree)
            tree->clear();
        layOut();
        if (!tree || !m_display.ToolBar() || !m_display.ToolBar()->IsCommandChecked(32846))
            return;
        const CStringArray titles = SplitDocTitles(m_settings.RunValues().DocTitle);
        const int count = m_display.ZrfDocument()->GetDocumentCount();
        for (int i = 0; i < count; ++i)
            tree->AddReport(ReportListItemText(titles, i));
        tree->SelectPageReport(m_display.CurrentPage() > 0 ? m_display.CurrentPage() : 1);
    });
}

CStringArray CZelViewerXCtrl::SplitDocTitles(const CString& docTitle) {
    CStringArray titles;
    if (docTitle.IsEmpty())
        return titles;
    // "\," is a comma inside a title; it hides behind a marker while the
    // text is split at the other commas.
    const CString marker = CString(u"\bcomma\b");
    CString text = docTitle;
    text.Replace(CString("\\,"), marker);
    if (text.Left(1) == CString(","))
        text = text.Mid(1);
    StringSplit split(text, CString(","), false);
    for (int i = 0; i < split.GetCount(); ++i) {
        CString title = split.GetToken(i);
        title.Replace(marker, CString(","));
        titles.Add(title);
    }
    return titles;
}

CString CZelViewerXCtrl::ReportListItemText(const CStringArray& titles, int index) {
    if (index < titles.GetSize() && !titles[index].IsEmpty())
        return titles[index];
    return FormatString(CString(u"제목없음 %d"), index + 1);
}
