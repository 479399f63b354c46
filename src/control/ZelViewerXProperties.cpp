// Property gets and puts, the change handlers of the properties that do
// more than copy their value to the run value, the accessor methods and the simple methods of
// the dispatch interface.

#include "control/ControlEngineContext.h"
#include "control/ControlPropertyTable.h"
#include "control/ControlTextHelpers.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/EngineDocumentService.h"
#include "engine/GridLayoutReportBuilder.h"
#include "engine/HtmlTableReportBuilder.h"
#include "output/ImageOutput.h"
#include "output/RowBuffer.h"
#include "platform/CxImage.h"
#include "platform/Notifier.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

// Splits at every occurrence of the whole delimiter.
CStringArray SplitText(const CString& text, const CString& delimiter) {
    StringSplit split(text, delimiter, false);
    CStringArray parts;
    for (int i = 0; i < split.GetCount(); ++i)
        parts.Add(split.GetToken(i));
    return parts;
}

} // namespace

CString CZelViewerXCtrl::ResolveJrfFileDir(const CString& value) const {
    if (!value.IsEmpty() &&
        ((value.GetAt(1) == u':' && (value.GetAt(2) == u'\\' || value.GetAt(2) == u'/')) ||
         value.GetAt(0) == u'/'))
        return value;
    if (value.GetAt(0) == u'.')
        return m_settings.StartupDir() + value.Mid(1);
    if (value.GetAt(0) == u'\\')
        return m_settings.StartupDir() + value;
    return m_settings.StartupDir() + CString("/") + value;
}

// ---- change handlers ----

const ControlProperty* CZelViewerXCtrl::FindProperty(DISPID id) {
    for (const ControlProperty& p : GetPropertyTable())
        if (p.id == id)
            return &p;
    return nullptr;
}

Variant CZelViewerXCtrl::GetProperty(const ControlProperty& property) const {
    return std::visit(
        [this](const auto& slot) {
            using Value = typename std::decay_t<decltype(slot)>::ValueType;
            return Value::ToVariant(Properties().*slot.value);
        },
        property.slot);
}

void CZelViewerXCtrl::PutProperty(const ControlProperty& property, const Variant& value) {
    std::visit(
        [&](const auto& slot) {
            using Value = typename std::decay_t<decltype(slot)>::ValueType;
            Properties().*slot.value = Value::FromVariant(value);
            if (property.onChanged) {
                (this->*property.onChanged)();
            } else if (slot.run) {
                WaitForPendingThreads();
                RunValues().*slot.run = Properties().*slot.value;
                SetModifiedFlag();
            }
        },
        property.slot);
}

void CZelViewerXCtrl::OnJrfFileDirChanged() {
    WaitForPendingThreads();
    RunValues().jrfFileDir = RunValues().execType == CString("TYPE0")
                                 ? ResolveJrfFileDir(Properties().jrfFileDir)
                                 : Properties().jrfFileDir;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnScaleChanged() {
    WaitForPendingThreads();
    if (Properties().scale.CompareNoCase(CString("pagewidth")) == 0)
        Properties().scale = CString("-9998");
    else if (Properties().scale.CompareNoCase(CString("wholepage")) == 0)
        Properties().scale = CString("-9999");
    RunValues().scale = StringToInt(Properties().scale);
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnInvisibletoolbarChanged() {
    WaitForPendingThreads();
    RunValues().invisibletoolbar = Properties().invisibletoolbar;
    ApplyInvisibleToolbar(RunValues().invisibletoolbar);
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnToolbarChanged() {
    WaitForPendingThreads();
    RunValues().toolbar = Properties().toolbar;
    // The layout of the window with or without toolbar comes with the window's children.
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnServletParamsChanged() {
    RunValues().ServletParams = Properties().ServletParams;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnCopyfontsChanged() {
    WaitForPendingThreads();
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnExportFileNameChanged() {
    RunValues().exportFileName = Properties().exportFileName;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnExportDSChanged() {
    WaitForPendingThreads();
    RunValues().exportDS = Properties().exportDS < 0 ? -1.0 : Properties().exportDS;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnInitPageChanged() {
    WaitForPendingThreads();
    RunValues().initPage = Properties().initPage <= 0 ? 1 : Properties().initPage;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnInvisibleexporttypesChanged() {
    RunValues().invisibleexporttypes = Properties().invisibleexporttypes;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnIsZRFChanged() {
    WaitForPendingThreads();
    Properties().IsZRF = Properties().IsZRF ? 1 : 0;
    RunValues().IsZRF = Properties().IsZRF;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnPrintcopiesChanged() {
    WaitForPendingThreads();
    RunValues().printcopies = Properties().printcopies == 0 ? 1 : Properties().printcopies;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnStoredOnlyChanged() {
    WaitForPendingThreads();
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnFontRevisionChanged() {
    WaitForPendingThreads();
    RunValues().FontRevision = Properties().FontRevision ? 1 : 0;
    SetModifiedFlag();
}

void CZelViewerXCtrl::ApplyInvisibleToolbar(const CString& list) {
    m_display.HiddenToolbarButtons().RemoveAll();
    CStringArray names = SplitText(list, CString(","));
    if (Settings().isPlugin) {
        for (const auto& name : names)
            SetToolbarGroupVisible(name, FALSE);
    } else {
        for (const auto& name : names)
            m_display.HiddenToolbarButtons().Add(name);
    }
}

void CZelViewerXCtrl::SetToolbarGroupVisible(const CString& group, BOOL visible) {
    if (m_display.ToolBar())
        m_display.ToolBar()->ShowButtonGroup(group, visible);
}

// ---- accessor methods ----

void CZelViewerXCtrl::setFileURL(const CString& v) {
    WaitForPendingThreads();
    RunValues().fileURL = v;
}
CString CZelViewerXCtrl::getFileURL() {
    return RunValues().fileURL;
}
void CZelViewerXCtrl::setServletURL1(const CString& v) {
    WaitForPendingThreads();
    RunValues().servletURL1 = v;
}
CString CZelViewerXCtrl::getServletURL1() {
    return RunValues().servletURL1;
}
void CZelViewerXCtrl::setServletURL2(const CString& v) {
    WaitForPendingThreads();
    RunValues().servletURL2 = v;
}
CString CZelViewerXCtrl::getServletURL2() {
    return RunValues().servletURL2;
}
void CZelViewerXCtrl::setJrfFileDir(const CString& v) {
    WaitForPendingThreads();
    RunValues().jrfFileDir = v;
}
CString CZelViewerXCtrl::getJrfFileDir() {
    return RunValues().jrfFileDir;
}
void CZelViewerXCtrl::setJrfFileName(const CString& v) {
    WaitForPendingThreads();
    RunValues().jrfFileName = v;
}
CString CZelViewerXCtrl::getJrfFileName() {
    return RunValues().jrfFileName;
}
void CZelViewerXCtrl::setDatasource(const CString& v) {
    WaitForPendingThreads();
    RunValues().datasource = v;
}
CString CZelViewerXCtrl::getDatasource() {
    return RunValues().datasource;
}
void CZelViewerXCtrl::setProgress(BOOL v) {
    WaitForPendingThreads();
    RunValues().progress = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getProgress() {
    return RunValues().progress;
}
void CZelViewerXCtrl::setMargin(BOOL v) {
    WaitForPendingThreads();
    RunValues().margin = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getMargin() {
    return RunValues().margin;
}
void CZelViewerXCtrl::setToolbar(BOOL v) {
    WaitForPendingThreads();
    RunValues().toolbar = v ? 1 : 0;
    Properties().toolbar = RunValues().toolbar;
    if (m_display.ToolBar())
        OnToolbarChanged();
}
BOOL CZelViewerXCtrl::getToolbar() {
    return RunValues().toolbar;
}
void CZelViewerXCtrl::setPageBackground(const CString& v) {
    WaitForPendingThreads();
    RunValues().background = v;
}
CString CZelViewerXCtrl::getPageBackground() {
    return RunValues().background;
}
void CZelViewerXCtrl::setExecType(const CString& v) {
    WaitForPendingThreads();
    RunValues().execType = v;
}
CString CZelViewerXCtrl::getExecType() {
    return RunValues().execType;
}
void CZelViewerXCtrl::setIsUnicode(BOOL v) {
    WaitForPendingThreads();
    RunValues().IsUnicode = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getIsUnicode() {
    return RunValues().IsUnicode;
}
void CZelViewerXCtrl::setInvisibletoolbar(const CString& v) {
    WaitForPendingThreads();
    ApplyInvisibleToolbar(v);
}
void CZelViewerXCtrl::setRowdim(const CString& v) {
    WaitForPendingThreads();
    RunValues().rowdim = ExpandDelimiterWords(v);
}
CString CZelViewerXCtrl::getRowdim() {
    return RunValues().rowdim;
}
void CZelViewerXCtrl::setColdim(const CString& v) {
    WaitForPendingThreads();
    RunValues().coldim = ExpandDelimiterWords(v);
}
CString CZelViewerXCtrl::getColdim() {
    return RunValues().coldim;
}
void CZelViewerXCtrl::setServletRootURL(const CString& v) {
    WaitForPendingThreads();
    RunValues().servletRootURL = v;
}
CString CZelViewerXCtrl::getServletRootURL() {
    return RunValues().servletRootURL;
}
void CZelViewerXCtrl::setCopyfonts(const CString& v) {
    WaitForPendingThreads();
    InstallReportFonts(v);
}
void CZelViewerXCtrl::setFontElement(const CString& v) {
    WaitForPendingThreads();
    RunValues().fontElement = v;
}
CString CZelViewerXCtrl::getFontElement() {
    return RunValues().fontElement;
}

CString CZelViewerXCtrl::getReportTitle() {
    return RunValues().ReportTitle;
}
void CZelViewerXCtrl::setReportTitle(const CString& title) {
    WaitForPendingThreads();
    RunValues().ReportTitle = title;
}
void CZelViewerXCtrl::setExportDS(double exportDS) {
    WaitForPendingThreads();
    RunValues().exportDS = exportDS < 0 ? -1.0 : exportDS;
}
void CZelViewerXCtrl::setInVisibleExportTypes(const CString& types) {
    RunValues().invisibleexporttypes = types;
}
void CZelViewerXCtrl::setApp(BOOL isapp) {
    RunValues().isApp = isapp ? 1 : 0;
}

// ---- print, export and view ----

void CZelViewerXCtrl::print() {
    directPrint();
}

void CZelViewerXCtrl::directPrint() {
    WaitForPendingThreads();
    if (CheckViewerCreated())
        PrintDirect();
}

void CZelViewerXCtrl::printset() {
    WaitForPendingThreads();
    if (CheckViewerCreated())
        PrintWithDialog();
}

void CZelViewerXCtrl::exportset() {
    WaitForPendingThreads();
    BeginExportJob();
    if (!CheckViewerCreated()) {
        FailExportJob(CString("The control's window is not created yet."), false);
        return;
    }
    RunValues().exportFilePath.Empty();
    if (!m_pReportForm || !m_pReportForm->HasArgInfo()) {
        FailExportJob(CString("No report is loaded to export."), false);
        return;
    }
    CString error;
    ControlEngineContext context(EngineParts());
    // A dialog the user closed is a failure without a reason.
    const bool exported = ExportShown(context, CString(), true, error);
    EndExportJob(exported, error, CString(), {.withDialog = true});
}

void CZelViewerXCtrl::refresh() {
    WaitForPendingThreads();
    if (!m_pReportForm)
        return;
    ClearAllRunData();
    if (RunFormIntoPreview())
        UpdateToolbarPage(m_display.CurrentPage() > 0 ? m_display.CurrentPage() : 1);
}

void CZelViewerXCtrl::RetrieveZrf(const CString& filename) {
    WaitForPendingThreads();
    m_display.ZrfDocument().reset();
    RunValues().retrieveStatus = 1;
    CString failure;
    std::unique_ptr<ZelDocument> document = LoadWholeZrf(filename, failure);
    if (!document) {
        if (!HasViewablePages())
            ForgetPageCounts();
        AfxMessageBox(failure, MB_OK);
        return;
    }
    m_display.ZrfDocument() = std::make_unique<EngineZelDocument>(std::move(document));
    BuildZrfDocument();
    RunValues().retrieveStatus = m_display.ZrfDocument() ? 0 : 1;
}

bool CZelViewerXCtrl::HasViewablePages() const {
    return (Settings().PreviewIsSearchable && m_display.ZrfDocument()) ||
           ((m_pReportForm || RunValues().IsZRF) && (m_display.ZrfDocument() || !RunValues().IsZRF));
}

int CZelViewerXCtrl::getPrintStatus() {
    return RunValues().printStatus;
}

void CZelViewerXCtrl::SetVisibleTbButton(const CString& id, BOOL flag) {
    WaitForPendingThreads();
    if (m_display.ToolBar())
        SetToolbarGroupVisible(id, flag);
}

BOOL CZelViewerXCtrl::DrmStart() {
    return TRUE;
}

void CZelViewerXCtrl::showSearchWindow() {
    if (!Settings().PreviewIsSearchable || m_search.IsWindowOpen() || !m_display.ZrfDocument() ||
        m_display.ZrfDocument()->GetPageCount() < 1)
        return;
    OnSearch();
}

// The file-system methods are no longer offered to pages.
BOOL CZelViewerXCtrl::ExistDir(const CString&) {
    AfxMessageBox(CString("'ExistDir' is not supported anymore!"), MB_OK | MB_ICONWARNING);
    return FALSE;
}
BOOL CZelViewerXCtrl::CreateDir(const CString&) {
    AfxMessageBox(CString("'CreateDir' is not supported anymore!"), MB_OK | MB_ICONWARNING);
    return FALSE;
}
BOOL CZelViewerXCtrl::DeleteDir(const CString&) {
    AfxMessageBox(CString("'DeleteDir' is not supported anymore!"), MB_OK | MB_ICONWARNING);
    return FALSE;
}
BOOL CZelViewerXCtrl::DeleteFile(const CString&) {
    AfxMessageBox(CString("'DeleteFile' is not supported anymore!"), MB_OK | MB_ICONWARNING);
    return FALSE;
}
BOOL CZelViewerXCtrl::ExistFile(const CString&) {
    AfxMessageBox(CString("'ExistFile' is not supported anymore!"), MB_OK | MB_ICONWARNING);
    return FALSE;
}

// ---- run-time report building ----

BOOL CZelViewerXCtrl::LoadTemplet(const CString& filename) {
    WaitForPendingThreads();
    if (filename.IsEmpty())
        return m_pReportForm ? TRUE : FALSE;
    // The name is cleared first, so the report already loaded loads again.
    RunValues().jrfFileName.Empty();
    ReloadReportForm(filename);
    return m_pReportForm ? TRUE : FALSE;
}

bool CZelViewerXCtrl::HasRuntimeTarget(const CString& compid) {
    if (!m_pReportForm)
        return false;
    if (Services().model->HasRuntimeComponent(*m_pReportForm, compid))
        return true;
    AfxMessageBox(CString(u"해당 컴포넌트를 찾을 수 없습니다.\nMaster DataComponent에만 컬럼을 추가할 수 "
                          u"있습니다.\nComponent ID를 확인하십시오."),
                  MB_OK);
    return false;
}

RuntimeItemSettings CZelViewerXCtrl::MakeRuntimeItemSettings() const {
    const ZelItemDefaults& item = ItemDefaults();
    RuntimeItemSettings d;
    d.foreground = item.foreground;
    d.background = item.background;
    d.transparent = item.transparent;
    d.autofont = item.autofont;
    d.leftMargin = item.leftmargin;
    d.topMargin = item.topmargin;
    d.rightMargin = item.rightmargin;
    d.bottomMargin = item.bottommargin;
    d.lineSpace = item.linespace;
    d.merge = item.merge;
    d.borders = item.borderSettings;
    d.expressions = item.exprSettings;
    d.runtimeTable = Settings().isRuntimeTable != FALSE;
    d.tableSkipRow = Settings().IsTableSkipRow;
    return d;
}

namespace {

RuntimeItemRequest MakeRuntimeRequest(const CString& bandid, const CString& value, const CString& valueType,
                                      int x1, int y1, int x2, int y2, int halign, int valign,
                                      const CString& font, BOOL border) {
    RuntimeItemRequest item;
    item.bandId = bandid;
    item.value = value;
    item.valueType = valueType;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.hAlign = halign;
    item.vAlign = valign;
    item.fontText = font;
    item.borderFlag = border ? 1 : 0;
    return item;
}

} // namespace

BOOL CZelViewerXCtrl::AddTextItem(const CString& compid, const CString& bandid, const CString& text, int x1,
                                  int y1, int x2, int y2, int halign, int valign, const CString& font,
                                  BOOL border) {
    WaitForPendingThreads();
    if (!HasRuntimeTarget(compid))
        return FALSE;
    const RuntimeItemRequest item =
        MakeRuntimeRequest(bandid, text, CString("String"), x1, y1, x2, y2, halign, valign, font, border);
    Services().model->AddRuntimeItem(*m_pReportForm, compid, false, item, MakeRuntimeItemSettings());
    return TRUE;
}

BOOL CZelViewerXCtrl::AddColumnItem(const CString& compid, const CString& bandid, const CString& colid,
                                    const CString& coltype, int x1, int y1, int x2, int y2, int halign,
                                    int valign, const CString& format, const CString& font, BOOL border,
                                    BOOL isSuppress) {
    WaitForPendingThreads();
    if (!HasRuntimeTarget(compid))
        return FALSE;
    m_runData.PendingRuntimeColumns().push_back({colid, coltype});
    RuntimeItemRequest item =
        MakeRuntimeRequest(bandid, colid, coltype, x1, y1, x2, y2, halign, valign, font, border);
    item.format = format;
    item.suppress = isSuppress ? 1 : 0;
    Services().model->AddRuntimeItem(*m_pReportForm, compid, true, item, MakeRuntimeItemSettings());
    return TRUE;
}

CString CZelViewerXCtrl::AddGroupBand(const CString& compid) {
    WaitForPendingThreads();
    if (!HasRuntimeTarget(compid))
        return CString();
    return Services().model->AddRuntimeGroupBand(*m_pReportForm, compid);
}

BOOL CZelViewerXCtrl::MakeSqlBind(const CString& sqlid, const CString& compid) {
    WaitForPendingThreads();
    // The columns this control added since its last binding: another
    // control building a report at the same time keeps its own.
    if (!m_pReportForm || m_runData.PendingRuntimeColumns().empty())
        return FALSE;
    const std::vector<RuntimeColumn> columns = std::move(m_runData.PendingRuntimeColumns());
    m_runData.PendingRuntimeColumns().clear();
    // The queries are replaced before the component is looked for, so a
    // missing component still leaves the form bound to the new query only.
    const bool bound = Services().model->BindRuntimeColumns(*m_pReportForm, sqlid, compid, columns,
                                                            Settings().isRuntimeTable != FALSE);
    if (!bound) {
        HasRuntimeTarget(compid);
        return FALSE;
    }
    if (Settings().useTobeCSV)
        m_runData.CsvGrid() =
            Services().model->BuildCsvCellGrid(*m_pReportForm, compid, Settings().isRuntimeTable != FALSE);
    return TRUE;
}

bool CZelViewerXCtrl::RunHtmlTableBuilder() {
    // Without a form there is nothing to build into.
    if (!m_pReportForm)
        return true;
    HtmlTableReportRequest request;
    request.styleSheet = Settings().HtmlCSS;
    request.html = Settings().HtmlCode;
    request.tableWidth = Settings().htmlTableWidth;
    request.imageScale = Settings().htmlImgScale;
    request.fileURL = RunValues().fileURL;
    request.tableSkipRow = Settings().IsTableSkipRow ? 1 : 0;
    // Cell pictures follow the rules of every location a page gives.
    request.loadImage = [this](const CString& source) -> std::unique_ptr<CxImage> {
        CString resolved;
        if (!ConfinePageSource(source, platform::PathAccess::Read, resolved))
            return nullptr;
        return LoadImageFromSource(resolved, CString());
    };
    CString datasetText, error;
    std::vector<CString> messages;
    bool built = false;
    try {
        built = Services().model->BuildHtmlTableReport(*m_pReportForm, request, datasetText, messages, error);
    } catch (const std::exception& e) {
        error = CString("The report cannot be generated from the HTML table: ") + CString::FromUtf8(e.what());
    }
    for (const CString& message : messages)
        AfxMessageBox(message, MB_OK);
    if (!built && !error.IsEmpty()) {
        if (Settings().isLog)
            WriteLog(CString("RetrieveBind ERROR : ") + error + CString("\n"));
        AfxMessageBox(error, MB_OK);
        return false;
    }
    // The generated data set replaces one of the same id.
    if (built && !datasetText.IsEmpty()) {
        if (!m_runData.DatasetTexts())
            m_runData.DatasetTexts() = std::make_unique<CMap<CString, CString>>();
        (*m_runData.DatasetTexts())[CString("SQL1")] = datasetText;
    }
    return true;
}

bool CZelViewerXCtrl::RunGridLayoutBuilder() {
    Settings().isRuntimeTable = TRUE;
    GridLayoutReportRequest request;
    request.layout = Settings().NexacroDesignData;
    request.data = Settings().NexacroDatasetInfos;
    request.fastMode = Settings().FastMode != FALSE;
    std::shared_ptr<DATASET_DATAINFO> dataset;
    CString error;
    bool built = false;
    try {
        built = Services().model->BuildGridLayoutReport(*m_pReportForm, request, dataset, error);
    } catch (const std::exception& e) {
        error =
            CString("The report cannot be generated from the grid layout: ") + CString::FromUtf8(e.what());
    }
    if (!built) {
        if (error.IsEmpty())
            return true;
        if (Settings().isLog)
            WriteLog(CString("RetrieveBind ERROR : ") + error + CString("\n"));
        AfxMessageBox(error, MB_OK);
        return false;
    }
    // The grid's rows replace every fetched data set of the last run.
    RunData().ClearPrimaryDatasets();
    if (dataset) {
        RunData().PrimaryDatasets()[dataset->name] = std::move(dataset);
        m_runData.GeneratedDatasets() = true;
    }
    return true;
}

BOOL CZelViewerXCtrl::RetrieveBind() {
    WaitForPendingThreads();
    RunValues().retrieveStatus = 1;
    m_runData.GeneratedDatasets() = false;
    if (Settings().IsRuntimeHtml && !RunHtmlTableBuilder())
        return FALSE;
    if (!m_pReportForm)
        return FALSE;
    if (Settings().ClientType == CString("nexacro") && !RunGridLayoutBuilder())
        return FALSE;
    m_progress.Show();
    m_progress.Update(10, CString("Start Report.."));
    Services().data->SetServletParameters(m_pReportForm.get(), m_runData.ArgumentMap().get());
    m_runData.ArgumentMap().reset();
    ControlEngineContext context(EngineParts());
    CString error;
    if (!Services().viewer->RunReportPreview(context, *m_pReportForm, error)) {
        m_progress.Hide();
        if (Settings().isLog)
            WriteLog(CString("RetrieveBind ERROR : ") + error + CString("\n"));
        AfxMessageBox(CString("MakePage ERROR!"), MB_OK);
        ForgetPageCounts();
        return FALSE;
    }
    RunValues().retrieveStatus = 0;
    return TRUE;
}
