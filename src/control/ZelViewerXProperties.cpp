// Property gets and puts, the change handlers of the properties that do
// more than copy their value to the run value, the accessor methods and the simple methods of
// the dispatch interface; methods whose work belongs to parts of the system
// that are not built yet answer with their neutral result.

#include "control/ControlEngineContext.h"
#include "control/ControlPropertyTable.h"
#include "control/ControlTextHelpers.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/EngineDocumentService.h"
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
        return m_strStartupDir + value.Mid(1);
    if (value.GetAt(0) == u'\\')
        return m_strStartupDir + value;
    return m_strStartupDir + CString("/") + value;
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
            return Value::ToVariant(m_prop.*slot.value);
        },
        property.slot);
}

void CZelViewerXCtrl::PutProperty(const ControlProperty& property, const Variant& value) {
    std::visit(
        [&](const auto& slot) {
            using Value = typename std::decay_t<decltype(slot)>::ValueType;
            m_prop.*slot.value = Value::FromVariant(value);
            if (property.onChanged) {
                (this->*property.onChanged)();
            } else if (slot.run) {
                WaitForPendingThreads();
                m_run.*slot.run = m_prop.*slot.value;
                SetModifiedFlag();
            }
        },
        property.slot);
}

void CZelViewerXCtrl::OnJrfFileDirChanged() {
    WaitForPendingThreads();
    m_run.jrfFileDir =
        m_run.execType == CString("TYPE0") ? ResolveJrfFileDir(m_prop.jrfFileDir) : m_prop.jrfFileDir;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnScaleChanged() {
    WaitForPendingThreads();
    if (m_prop.scale.CompareNoCase(CString("pagewidth")) == 0)
        m_prop.scale = CString("-9998");
    else if (m_prop.scale.CompareNoCase(CString("wholepage")) == 0)
        m_prop.scale = CString("-9999");
    m_run.scale = StringToInt(m_prop.scale);
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnInvisibletoolbarChanged() {
    WaitForPendingThreads();
    m_run.invisibletoolbar = m_prop.invisibletoolbar;
    ApplyInvisibleToolbar(m_run.invisibletoolbar);
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnToolbarChanged() {
    WaitForPendingThreads();
    m_run.toolbar = m_prop.toolbar;
    // The layout of the window with or without toolbar comes with the window's children.
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnServletParamsChanged() {
    m_run.ServletParams = m_prop.ServletParams;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnCopyfontsChanged() {
    WaitForPendingThreads();
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnExportFileNameChanged() {
    m_run.exportFileName = m_prop.exportFileName;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnExportDSChanged() {
    WaitForPendingThreads();
    m_run.exportDS = m_prop.exportDS < 0 ? -1.0 : m_prop.exportDS;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnInitPageChanged() {
    WaitForPendingThreads();
    m_run.initPage = m_prop.initPage <= 0 ? 1 : m_prop.initPage;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnInvisibleexporttypesChanged() {
    m_run.invisibleexporttypes = m_prop.invisibleexporttypes;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnIsZRFChanged() {
    WaitForPendingThreads();
    m_prop.IsZRF = m_prop.IsZRF ? 1 : 0;
    m_run.IsZRF = m_prop.IsZRF;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnPrintcopiesChanged() {
    WaitForPendingThreads();
    m_run.printcopies = m_prop.printcopies == 0 ? 1 : m_prop.printcopies;
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnStoredOnlyChanged() {
    WaitForPendingThreads();
    SetModifiedFlag();
}

void CZelViewerXCtrl::OnFontRevisionChanged() {
    WaitForPendingThreads();
    m_run.FontRevision = m_prop.FontRevision ? 1 : 0;
    SetModifiedFlag();
}

void CZelViewerXCtrl::ApplyInvisibleToolbar(const CString& list) {
    m_hiddenToolbarButtons.RemoveAll();
    CStringArray names = SplitText(list, CString(","));
    if (m_set.isPlugin) {
        for (const auto& name : names)
            SetToolbarGroupVisible(name, FALSE);
    } else {
        for (const auto& name : names)
            m_hiddenToolbarButtons.Add(name);
    }
}

void CZelViewerXCtrl::SetToolbarGroupVisible(const CString& group, BOOL visible) {
    if (m_pToolBar)
        m_pToolBar->ShowButtonGroup(group, visible);
}

// ---- accessor methods ----

void CZelViewerXCtrl::setFileURL(const CString& v) {
    WaitForPendingThreads();
    m_run.fileURL = v;
}
CString CZelViewerXCtrl::getFileURL() {
    return m_run.fileURL;
}
void CZelViewerXCtrl::setServletURL1(const CString& v) {
    WaitForPendingThreads();
    m_run.servletURL1 = v;
}
CString CZelViewerXCtrl::getServletURL1() {
    return m_run.servletURL1;
}
void CZelViewerXCtrl::setServletURL2(const CString& v) {
    WaitForPendingThreads();
    m_run.servletURL2 = v;
}
CString CZelViewerXCtrl::getServletURL2() {
    return m_run.servletURL2;
}
void CZelViewerXCtrl::setJrfFileDir(const CString& v) {
    WaitForPendingThreads();
    m_run.jrfFileDir = v;
}
CString CZelViewerXCtrl::getJrfFileDir() {
    return m_run.jrfFileDir;
}
void CZelViewerXCtrl::setJrfFileName(const CString& v) {
    WaitForPendingThreads();
    m_run.jrfFileName = v;
}
CString CZelViewerXCtrl::getJrfFileName() {
    return m_run.jrfFileName;
}
void CZelViewerXCtrl::setDatasource(const CString& v) {
    WaitForPendingThreads();
    m_run.datasource = v;
}
CString CZelViewerXCtrl::getDatasource() {
    return m_run.datasource;
}
void CZelViewerXCtrl::setProgress(BOOL v) {
    WaitForPendingThreads();
    m_run.progress = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getProgress() {
    return m_run.progress;
}
void CZelViewerXCtrl::setMargin(BOOL v) {
    WaitForPendingThreads();
    m_run.margin = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getMargin() {
    return m_run.margin;
}
void CZelViewerXCtrl::setToolbar(BOOL v) {
    WaitForPendingThreads();
    m_run.toolbar = v ? 1 : 0;
    m_prop.toolbar = m_run.toolbar;
    if (m_pToolBar)
        OnToolbarChanged();
}
BOOL CZelViewerXCtrl::getToolbar() {
    return m_run.toolbar;
}
void CZelViewerXCtrl::setPageBackground(const CString& v) {
    WaitForPendingThreads();
    m_run.background = v;
}
CString CZelViewerXCtrl::getPageBackground() {
    return m_run.background;
}
void CZelViewerXCtrl::setExecType(const CString& v) {
    WaitForPendingThreads();
    m_run.execType = v;
}
CString CZelViewerXCtrl::getExecType() {
    return m_run.execType;
}
void CZelViewerXCtrl::setIsUnicode(BOOL v) {
    WaitForPendingThreads();
    m_run.IsUnicode = v ? 1 : 0;
}
BOOL CZelViewerXCtrl::getIsUnicode() {
    return m_run.IsUnicode;
}
void CZelViewerXCtrl::setInvisibletoolbar(const CString& v) {
    WaitForPendingThreads();
    ApplyInvisibleToolbar(v);
}
void CZelViewerXCtrl::setRowdim(const CString& v) {
    WaitForPendingThreads();
    m_run.rowdim = ExpandDelimiterWords(v);
}
CString CZelViewerXCtrl::getRowdim() {
    return m_run.rowdim;
}
void CZelViewerXCtrl::setColdim(const CString& v) {
    WaitForPendingThreads();
    m_run.coldim = ExpandDelimiterWords(v);
}
CString CZelViewerXCtrl::getColdim() {
    return m_run.coldim;
}
void CZelViewerXCtrl::setServletRootURL(const CString& v) {
    WaitForPendingThreads();
    m_run.servletRootURL = v;
}
CString CZelViewerXCtrl::getServletRootURL() {
    return m_run.servletRootURL;
}
void CZelViewerXCtrl::setCopyfonts(const CString& v) {
    WaitForPendingThreads();
    InstallReportFonts(v);
}
void CZelViewerXCtrl::setFontElement(const CString& v) {
    WaitForPendingThreads();
    m_run.fontElement = v;
}
CString CZelViewerXCtrl::getFontElement() {
    return m_run.fontElement;
}

CString CZelViewerXCtrl::getReportTitle() {
    return m_run.ReportTitle;
}
void CZelViewerXCtrl::setReportTitle(const CString& title) {
    WaitForPendingThreads();
    m_run.ReportTitle = title;
}
void CZelViewerXCtrl::setExportDS(double exportDS) {
    WaitForPendingThreads();
    m_run.exportDS = exportDS < 0 ? -1.0 : exportDS;
}
void CZelViewerXCtrl::setInVisibleExportTypes(const CString& types) {
    m_run.invisibleexporttypes = types;
}
void CZelViewerXCtrl::setApp(BOOL isapp) {
    m_run.isApp = isapp ? 1 : 0;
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
    if (!CheckViewerCreated())
        return;
    m_bExportDialog = 1;
    m_run.exportFilePath.Empty();
    if (!m_pReportForm || !m_pReportForm->HasArgInfo())
        return;
    CString error;
    ControlEngineContext context(*this);
    if (ExportShown(context, CString(), true, error))
        FireExportEnd();
    else
        AfxMessageBox(error, MB_OK);
}

void CZelViewerXCtrl::refresh() {
    WaitForPendingThreads();
    if (!m_pReportForm)
        return;
    ClearAllRunData();
    if (RunFormIntoPreview())
        UpdateToolbarPage(m_nCurrentPage > 0 ? m_nCurrentPage : 1);
}

void CZelViewerXCtrl::RetrieveZrf(const CString& filename) {
    WaitForPendingThreads();
    m_pZrfDocument.reset();
    m_run.retrieveStatus = 1;
    std::unique_ptr<ZelDocument> document = LoadWholeZrf(filename);
    if (!document)
        return;
    m_pZrfDocument = std::make_unique<EngineZelDocument>(std::move(document));
    BuildZrfDocument();
    m_run.retrieveStatus = m_pZrfDocument ? 0 : 1;
}

bool CZelViewerXCtrl::HasViewablePages() const {
    return (m_set.PreviewIsSearchable && m_pZrfDocument) ||
           ((m_pReportForm || m_run.IsZRF) && (m_pZrfDocument || !m_run.IsZRF));
}

int CZelViewerXCtrl::getPrintStatus() {
    return m_run.printStatus;
}

void CZelViewerXCtrl::SetVisibleTbButton(const CString& id, BOOL flag) {
    WaitForPendingThreads();
    if (m_pToolBar)
        SetToolbarGroupVisible(id, flag);
}

BOOL CZelViewerXCtrl::DrmStart() {
    return TRUE;
}

void CZelViewerXCtrl::showSearchWindow() {
    if (!m_set.PreviewIsSearchable || m_search.IsWindowOpen() || !m_pZrfDocument ||
        m_pZrfDocument->GetPageCount() < 1)
        return;
    OnSearch();
}

// The file-system methods are no longer offered to pages.
BOOL CZelViewerXCtrl::ExistDir(const CString&) {
    AfxMessageBox(CString("'ExistDir' is not supported anymore!"), MB_OK);
    return FALSE;
}
BOOL CZelViewerXCtrl::CreateDir(const CString&) {
    AfxMessageBox(CString("'CreateDir' is not supported anymore!"), MB_OK);
    return FALSE;
}
BOOL CZelViewerXCtrl::DeleteDir(const CString&) {
    AfxMessageBox(CString("'DeleteDir' is not supported anymore!"), MB_OK);
    return FALSE;
}
BOOL CZelViewerXCtrl::DeleteFile(const CString&) {
    AfxMessageBox(CString("'DeleteFile' is not supported anymore!"), MB_OK);
    return FALSE;
}
BOOL CZelViewerXCtrl::ExistFile(const CString&) {
    AfxMessageBox(CString("'ExistFile' is not supported anymore!"), MB_OK);
    return FALSE;
}

// ---- run-time report building ----

BOOL CZelViewerXCtrl::LoadTemplet(const CString& filename) {
    WaitForPendingThreads();
    if (filename.IsEmpty())
        return m_pReportForm ? TRUE : FALSE;
    // The name is cleared first, so the report already loaded loads again.
    m_run.jrfFileName.Empty();
    ReloadReportForm(filename);
    return m_pReportForm ? TRUE : FALSE;
}

bool CZelViewerXCtrl::HasRuntimeTarget(const CString& compid) {
    if (!m_pReportForm)
        return false;
    if (GetEngineServices().model->HasRuntimeComponent(*m_pReportForm, compid))
        return true;
    AfxMessageBox(CString(u"해당 컴포넌트를 찾을 수 없습니다.\nMaster DataComponent에만 컬럼을 추가할 수 "
                          u"있습니다.\nComponent ID를 확인하십시오."),
                  MB_OK);
    return false;
}

RuntimeItemSettings CZelViewerXCtrl::MakeRuntimeItemSettings() const {
    RuntimeItemSettings d;
    d.foreground = m_item.foreground;
    d.background = m_item.background;
    d.transparent = m_item.transparent;
    d.autofont = m_item.autofont;
    d.leftMargin = m_item.leftmargin;
    d.topMargin = m_item.topmargin;
    d.rightMargin = m_item.rightmargin;
    d.bottomMargin = m_item.bottommargin;
    d.lineSpace = m_item.linespace;
    d.merge = m_item.merge;
    d.borders = m_item.borderSettings;
    d.expressions = m_item.exprSettings;
    d.runtimeTable = m_set.isRuntimeTable != FALSE;
    d.tableSkipRow = m_set.IsTableSkipRow;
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
    GetEngineServices().model->AddRuntimeItem(*m_pReportForm, compid, false, item, MakeRuntimeItemSettings());
    return TRUE;
}

BOOL CZelViewerXCtrl::AddColumnItem(const CString& compid, const CString& bandid, const CString& colid,
                                    const CString& coltype, int x1, int y1, int x2, int y2, int halign,
                                    int valign, const CString& format, const CString& font, BOOL border,
                                    BOOL isSuppress) {
    WaitForPendingThreads();
    if (!HasRuntimeTarget(compid))
        return FALSE;
    m_pendingRuntimeColumns.push_back({colid, coltype});
    RuntimeItemRequest item =
        MakeRuntimeRequest(bandid, colid, coltype, x1, y1, x2, y2, halign, valign, font, border);
    item.format = format;
    item.suppress = isSuppress ? 1 : 0;
    GetEngineServices().model->AddRuntimeItem(*m_pReportForm, compid, true, item, MakeRuntimeItemSettings());
    return TRUE;
}

CString CZelViewerXCtrl::AddGroupBand(const CString& compid) {
    WaitForPendingThreads();
    if (!HasRuntimeTarget(compid))
        return CString();
    return GetEngineServices().model->AddRuntimeGroupBand(*m_pReportForm, compid);
}

BOOL CZelViewerXCtrl::MakeSqlBind(const CString& sqlid, const CString& compid) {
    WaitForPendingThreads();
    // The columns this control added since its last binding: another
    // control building a report at the same time keeps its own.
    if (!m_pReportForm || m_pendingRuntimeColumns.empty())
        return FALSE;
    const std::vector<RuntimeColumn> columns = std::move(m_pendingRuntimeColumns);
    m_pendingRuntimeColumns.clear();
    // The queries are replaced before the component is looked for, so a
    // missing component still leaves the form bound to the new query only.
    const bool bound = GetEngineServices().model->BindRuntimeColumns(*m_pReportForm, sqlid, compid, columns,
                                                                     m_set.isRuntimeTable != FALSE);
    if (!bound) {
        HasRuntimeTarget(compid);
        return FALSE;
    }
    if (m_set.useTobeCSV)
        m_csvCellGrid = GetEngineServices().model->BuildCsvCellGrid(*m_pReportForm, compid,
                                                                    m_set.isRuntimeTable != FALSE);
    return TRUE;
}

BOOL CZelViewerXCtrl::RetrieveBind() {
    WaitForPendingThreads();
    m_run.retrieveStatus = 1;
    // Reports made from an HTML table or a grid layout are built by the
    // HTML import, which this control does not have yet.
    if (m_set.IsRuntimeHtml)
        NotBuiltYet("RetrieveBind from an HTML table");
    if (!m_pReportForm)
        return FALSE;
    if (m_set.ClientType == CString("nexacro"))
        NotBuiltYet("RetrieveBind from a grid layout");
    ShowProgressWindow();
    UpdateProgress(10, CString("Start Report.."));
    GetEngineServices().data->SetServletParameters(m_pReportForm.get(), m_pArgumentMap.get());
    m_pArgumentMap.reset();
    ControlEngineContext context(*this);
    CString error;
    if (!GetEngineServices().viewer->RunReportPreview(context, *m_pReportForm, error)) {
        HideProgressWindow();
        if (m_set.isLog)
            WriteLog(CString("RetrieveBind ERROR : ") + error + CString("\n"));
        AfxMessageBox(CString("MakePage ERROR!"), MB_OK);
        return FALSE;
    }
    m_run.retrieveStatus = 0;
    return TRUE;
}
