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
    for (const ControlProperty& p : GetControlPropertyTable())
        if (p.id == id)
            return &p;
    return nullptr;
}

Variant CZelViewerXCtrl::GetProperty(const ControlProperty& property) const {
    return std::visit(
        [this](const auto& slot) {
            using Value = typename std::decay_t<decltype(slot)>::ValueType;
            return Value::ToVariant(m_settings.Properties().*slot.value);
        },
        property.slot);
}

void CZelViewerXCtrl::PutProperty(const ControlProperty& property, const Variant& value) {
    std::visit(
        [&](const auto& slot) {
            using Value = typename std::decay_t<decltype(slot)>::ValueType;
            m_settings.Properties().*slot.value = Value::FromVariant(value);
            if (property.onChanged) {
                (this->*property.onChanged)();
            } else if (slot.run) {
                m_jobs.WaitForAll();
                m_settings.RunValues().*slot.run = m_settings.Properties().*slot.value;
                m_settings.SetModified(TRUE);
            }
        },
        property.slot);
}

void CZelViewerXCtrl::OnJrfFileDirChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().jrfFileDir = m_settings.RunValues().execType == CString("TYPE0")
                                            ? ResolveJrfFileDir(m_settings.Properties().jrfFileDir)
                                            : m_settings.Properties().jrfFileDir;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnScaleChanged() {
    m_jobs.WaitForAll();
    if (m_settings.Properties().scale.CompareNoCase(CString("pagewidth")) == 0)
        m_settings.Properties().scale = CString("-9998");
    else if (m_settings.Properties().scale.CompareNoCase(CString("wholepage")) == 0)
        m_settings.Properties().scale = CString("-9999");
    m_settings.RunValues().scale = StringToInt(m_settings.Properties().scale);
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnInvisibletoolbarChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().invisibletoolbar = m_settings.Properties().invisibletoolbar;
    ApplyInvisibleToolbar(m_settings.RunValues().invisibletoolbar);
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnToolbarChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().toolbar = m_settings.Properties().toolbar;
    // The layout of the window with or without toolbar comes with the window's children.
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnServletParamsChanged() {
    m_settings.RunValues().ServletParams = m_settings.Properties().ServletParams;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnCopyfontsChanged() {
    m_jobs.WaitForAll();
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnExportFileNameChanged() {
    m_settings.RunValues().exportFileName = m_settings.Properties().exportFileName;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnExportDSChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().exportDS =
        m_settings.Properties().exportDS < 0 ? -1.0 : m_settings.Properties().exportDS;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnInitPageChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().initPage =
        m_settings.Properties().initPage <= 0 ? 1 : m_settings.Properties().initPage;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnInvisibleexporttypesChanged() {
    m_settings.RunValues().invisibleexporttypes = m_settings.Properties().invisibleexporttypes;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnIsZRFChanged() {
    m_jobs.WaitForAll();
    m_settings.Properties().IsZRF = m_settings.Properties().IsZRF ? 1 : 0;
    m_settings.RunValues().IsZRF = m_settings.Properties().IsZRF;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnPrintcopiesChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().printcopies =
        m_settings.Properties().printcopies == 0 ? 1 : m_settings.Properties().printcopies;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnStoredOnlyChanged() {
    m_jobs.WaitForAll();
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::OnFontRevisionChanged() {
    m_jobs.WaitForAll();
    m_settings.RunValues().FontRevision = m_settings.Properties().FontRevision ? 1 : 0;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::ApplyInvisibleToolbar(const CString& list) {
    m_display.HiddenToolbarButtons().RemoveAll();
    CStringArray names = SplitText(list, CString(","));
    if (m_settings.Settings().isPlugin) {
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
    m_jobs.WaitForAll();
    m_settings.RunValues().fileURL = v;
}
CString CZelViewerXCtrl::getFileURL() {
    return m_settings.RunValues().fileURL;
}
void CZelViewerXCtrl::setServletURL1(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().servletURL1 = v;
}
CString CZelViewerXCtrl::getServletURL1() {
    return m_settings.RunValues().servletURL1;
}
void CZelViewerXCtrl::setServletURL2(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().servletURL2 = v;
}
CString CZelViewerXCtrl::getServletURL2() {
    return m_settings.RunValues().servletURL2;
}
void CZelViewerXCtrl::setJrfFileDir(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().jrfFileDir = v;
}
CString CZelViewerXCtrl::getJrfFileDir() {
    return m_settings.RunValues().jrfFileDir;
}
void CZelViewerXCtrl::setJrfFileName(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().jrfFileName = v;
}
CString CZelViewerXCtrl::getJrfFileName() {
    return m_settings.RunValues().jrfFileName;
}
void CZelViewerXCtrl::setDatasource(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().datasource = v;
}
CString CZelViewerXCtrl::getDatasource() {
    return m_settings.RunValues().datasource;
}
void CZelViewerXCtrl::setProgress(BOOL v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().progress = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getProgress() {
    return m_settings.RunValues().progress;
}
void CZelViewerXCtrl::setMargin(BOOL v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().margin = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getMargin() {
    return m_settings.RunValues().margin;
}
void CZelViewerXCtrl::setToolbar(BOOL v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().toolbar = v ? 1 : 0;
    m_settings.Properties().toolbar = m_settings.RunValues().toolbar;
    if (m_display.ToolBar())
        OnToolbarChanged();
}
BOOL CZelViewerXCtrl::getToolbar() {
    return m_settings.RunValues().toolbar;
}
void CZelViewerXCtrl::setPageBackground(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().background = v;
}
CString CZelViewerXCtrl::getPageBackground() {
    return m_settings.RunValues().background;
}
void CZelViewerXCtrl::setExecType(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().execType = v;
}
CString CZelViewerXCtrl::getExecType() {
    return m_settings.RunValues().execType;
}
void CZelViewerXCtrl::setIsUnicode(BOOL v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().IsUnicode = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getIsUnicode() {
    return m_settings.RunValues().IsUnicode;
}
void CZelViewerXCtrl::setInvisibletoolbar(const CString& v) {
    m_jobs.WaitForAll();
    ApplyInvisibleToolbar(v);
}
void CZelViewerXCtrl::setRowdim(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().rowdim = ExpandDelimiterWords(v);
}
CString CZelViewerXCtrl::getRowdim() {
    return m_settings.RunValues().rowdim;
}
void CZelViewerXCtrl::setColdim(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().coldim = ExpandDelimiterWords(v);
}
CString CZelViewerXCtrl::getColdim() {
    return m_settings.RunValues().coldim;
}
void CZelViewerXCtrl::setServletRootURL(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().servletRootURL = v;
}
CString CZelViewerXCtrl::getServletRootURL() {
    return m_settings.RunValues().servletRootURL;
}
void CZelViewerXCtrl::setCopyfonts(const CString& v) {
    m_jobs.WaitForAll();
    InstallReportFonts(v);
}
void CZelViewerXCtrl::setFontElement(const CString& v) {
    m_jobs.WaitForAll();
    m_settings.RunValues().fontElement = v;
}
CString CZelViewerXCtrl::getFontElement() {
    return m_settings.RunValues().fontElement;
}

CString CZelViewerXCtrl::getReportTitle() {
    return m_settings.RunValues().ReportTitle;
}
void CZelViewerXCtrl::setReportTitle(const CString& title) {
    m_jobs.WaitForAll();
    m_settings.RunValues().ReportTitle = title;
}
void CZelViewerXCtrl::setExportDS(double exportDS) {
    m_jobs.WaitForAll();
    m_settings.RunValues().exportDS = exportDS < 0 ? -1.0 : exportDS;
}
void CZelViewerXCtrl::setInVisibleExportTypes(const CString& types) {
    m_settings.RunValues().invisibleexporttypes = types;
}
void CZelViewerXCtrl::setApp(BOOL isapp) {
    m_settings.RunValues().isApp = isapp ? 1 : 0;
}

// ---- print, export and view ----

void CZelViewerXCtrl::print() {
    directPrint();
}

void CZelViewerXCtrl::directPrint() {
    m_jobs.WaitForAll();
    if (CheckViewerCreated())
        PrintDirect();
}

void CZelViewerXCtrl::printset() {
    m_jobs.WaitForAll();
    if (CheckViewerCreated())
        PrintWithDialog();
}

void CZelViewerXCtrl::exportset() {
    m_jobs.WaitForAll();
    BeginExportJob();
    if (!CheckViewerCreated()) {
        FailExportJob(CString("The control's window is not created yet."), false);
        return;
    }
    m_settings.RunValues().exportFilePath.Empty();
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
    m_jobs.WaitForAll();
    if (!m_pReportForm)
        return;
    ClearAllRunData();
    if (RunFormIntoPreview())
        UpdateToolbarPage(m_display.CurrentPage() > 0 ? m_display.CurrentPage() : 1);
}

void CZelViewerXCtrl::RetrieveZrf(const CString& filename) {
    m_jobs.WaitForAll();
    RetrieveOutcome::Recording recording(m_runData.LastRetrieve());
    m_display.ZrfDocument().reset();
    m_settings.RunValues().retrieveStatus = 1;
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
    m_settings.RunValues().retrieveStatus = m_display.ZrfDocument() ? 0 : 1;
}

bool CZelViewerXCtrl::HasViewablePages() const {
    return (m_settings.Settings().PreviewIsSearchable && m_display.ZrfDocument()) ||
           ((m_pReportForm || m_settings.RunValues().IsZRF) &&
            (m_display.ZrfDocument() || !m_settings.RunValues().IsZRF));
}

int CZelViewerXCtrl::getPrintStatus() {
    return m_settings.RunValues().printStatus;
}

void CZelViewerXCtrl::SetVisibleTbButton(const CString& id, BOOL flag) {
    m_jobs.WaitForAll();
    if (m_display.ToolBar())
        SetToolbarGroupVisible(id, flag);
}

BOOL CZelViewerXCtrl::DrmStart() {
    return TRUE;
}

void CZelViewerXCtrl::showSearchWindow() {
    if (!m_settings.Settings().PreviewIsSearchable || m_search.IsWindowOpen() || !m_display.ZrfDocument() ||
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
    m_jobs.WaitForAll();
    if (filename.IsEmpty())
        return m_pReportForm ? TRUE : FALSE;
    // The name is cleared first, so the report already loaded loads again.
    m_settings.RunValues().jrfFileName.Empty();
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
    const ZelItemDefaults& item = m_settings.ItemDefaults();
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
    d.runtimeTable = m_settings.Settings().isRuntimeTable != FALSE;
    d.tableSkipRow = m_settings.Settings().IsTableSkipRow;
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
    m_jobs.WaitForAll();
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
    m_jobs.WaitForAll();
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
    m_jobs.WaitForAll();
    if (!HasRuntimeTarget(compid))
        return CString();
    return Services().model->AddRuntimeGroupBand(*m_pReportForm, compid);
}

BOOL CZelViewerXCtrl::MakeSqlBind(const CString& sqlid, const CString& compid) {
    m_jobs.WaitForAll();
    // The columns this control added since its last binding: another
    // control building a report at the same time keeps its own.
    if (!m_pReportForm || m_runData.PendingRuntimeColumns().empty())
        return FALSE;
    const std::vector<RuntimeColumn> columns = std::move(m_runData.PendingRuntimeColumns());
    m_runData.PendingRuntimeColumns().clear();
    // The queries are replaced before the component is looked for, so a
    // missing component still leaves the form bound to the new query only.
    const bool bound = Services().model->BindRuntimeColumns(*m_pReportForm, sqlid, compid, columns,
                                                            m_settings.Settings().isRuntimeTable != FALSE);
    if (!bound) {
        HasRuntimeTarget(compid);
        return FALSE;
    }
    if (m_settings.Settings().useTobeCSV)
        m_runData.CsvGrid() = Services().model->BuildCsvCellGrid(
            *m_pReportForm, compid, m_settings.Settings().isRuntimeTable != FALSE);
    return TRUE;
}

bool CZelViewerXCtrl::RunHtmlTableBuilder() {
    // Without a form there is nothing to build into.
    if (!m_pReportForm)
        return true;
    HtmlTableReportRequest request;
    request.styleSheet = m_settings.Settings().HtmlCSS;
    request.html = m_settings.Settings().HtmlCode;
    request.tableWidth = m_settings.Settings().htmlTableWidth;
    request.imageScale = m_settings.Settings().htmlImgScale;
    request.fileURL = m_settings.RunValues().fileURL;
    request.tableSkipRow = m_settings.Settings().IsTableSkipRow ? 1 : 0;
    // Cell pictures follow the rules of every location a page gives.
    request.loadImage = [this](const CString& source) -> std::unique_ptr<CxImage> {
        CString resolved;
        if (!ConfinePageSource(source, platform::PathAccess::Read, resolved))
            return nullptr;
        return LoadImageFromSource(resolved, CString());
    };
    // What the build leaves out is a warning of the run.
    request.warn = [this](const CString& text) { m_log.WarnOfRun(text, m_settings.Settings().isLog != 0); };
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
        if (m_settings.Settings().isLog)
            m_log.Write(CString("RetrieveBind ERROR : ") + error + CString("\n"));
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
    m_settings.Settings().isRuntimeTable = TRUE;
    GridLayoutReportRequest request;
    request.layout = m_settings.Settings().NexacroDesignData;
    request.data = m_settings.Settings().NexacroDatasetInfos;
    request.fastMode = m_settings.Settings().FastMode != FALSE;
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
        if (m_settings.Settings().isLog)
            m_log.Write(CString("RetrieveBind ERROR : ") + error + CString("\n"));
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
    m_jobs.WaitForAll();
    RetrieveOutcome::Recording recording(m_runData.LastRetrieve());
    m_settings.RunValues().retrieveStatus = 1;
    m_runData.GeneratedDatasets() = false;
    if (m_settings.Settings().IsRuntimeHtml && !RunHtmlTableBuilder())
        return FALSE;
    if (!m_pReportForm)
        return FALSE;
    if (m_settings.Settings().ClientType == CString("nexacro") && !RunGridLayoutBuilder())
        return FALSE;
    m_progress.Show();
    m_progress.Update(10, CString("Start Report.."));
    Services().data->SetServletParameters(m_pReportForm.get(), m_runData.ArgumentMap().get());
    m_runData.ArgumentMap().reset();
    ControlEngineContext context(EngineParts());
    CString error;
    if (!Services().viewer->RunReportPreview(context, *m_pReportForm, error)) {
        m_progress.Hide();
        if (m_settings.Settings().isLog)
            m_log.Write(CString("RetrieveBind ERROR : ") + error + CString("\n"));
        AfxMessageBox(CString("MakePage ERROR!"), MB_OK);
        ForgetPageCounts();
        return FALSE;
    }
    if (m_runData.LastRetrieve().DataFailed())
        return FALSE;
    m_settings.RunValues().retrieveStatus = 0;
    return TRUE;
}
