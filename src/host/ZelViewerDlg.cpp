#include "host/ZelViewerDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/CommandLineInputs.h"
#include "host/ControlCalls.h"
#include "host/HostProtocol.h"
#include "host/ViewerDataFiles.h"
#include "platform/ConfinedPath.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "platform/PathConfinement.h"
#include "supporter/Compression.h"
#include "supporter/HttpURLUtil.h"

namespace {

// A reply is read as a text of fields on one line.
CString OneLine(CString text) {
    text.Replace(CString("\r\n"), CString(" "));
    text.Replace(CString("\n"), CString(" "));
    return text;
}

enum HostCode : uint64_t {
    SETVIEWER = 0,
    SETJRFFILEDIR = 1,
    SETJRFFILENAME = 2,
    SETDATASET = 4,
    SETISDRM = 5,
    SETZELSERVERURL = 6,
    SETDOCNAME = 7,
    RETRIEVE = 8,
    SETRESIZE = 9,
    SETFONTREVISION = 10,
    SETPRINTCOPIES = 11,
    EXPORTFILE = 12,
    EXPORTSET = 13,
    PRINT = 14,
    PRINTSET = 15,
    DIRECTPRINT = 16,
    PRINTREPORT = 17,
    PRINTSETREPORT = 18,
    PRINTREPORTRESIZING = 19,
    EXPORTREPORT = 20,
    EXPORTSETREPORT = 21,
    LOADTEMPLET = 23,
    RETRIEVEBIND = 24,
    RETRIEVEZRF = 25,
    PRINTHTMLZRF = 26,
    EXPORTHTMLZRF = 27,
    SETVISIBLETBBUTTON = 88,
    SETPROGRESS = 89,
    FIRSTPAGE = 90,
    PREVIOUSPAGE = 91,
    NEXTPAGE = 92,
    LASTPAGE = 93,
    SETPAGE = 94,
    ZOOMIN = 95,
    ZOOMOUT = 96,
    REFRESH = 97,
    SETVARIABLE = 98,
    REPORTINFO = 200,
    ABOUTBOX = 300,
};

constexpr uint64_t kRetrieveEnd = 100;
constexpr uint64_t kExportResult = 101;
constexpr uint64_t kPrintResult = 102;

bool Is(const CString& key, const char* name) {
    return key.CompareNoCase(CString(name)) == 0;
}

// The value of a key of the result table, keys compared without case; empty when absent.
const CString* Find(const std::map<CString, CString>& table, const char* key) {
    for (const auto& [k, v] : table)
        if (Is(k, key))
            return &v;
    return nullptr;
}

CString ValueOf(const std::map<CString, CString>& table, const char* key) {
    const CString* v = Find(table, key);
    return v ? *v : CString();
}

struct KeyRow {
    const char* key;
    const char* target; // dispatch name, or null for the special rows
    bool decode;
    bool property;
};

// Rows in the order they are tested; the special rows ("reqtype", "resize",
// "IsEncrypt", "IsEncrypt64", "isDRM") are handled before the table.
const KeyRow kKeyRows[] = {
    {"fileUrl", "setFileURL", true, false},
    {"zelserverUrl", "ZelServerUrl", true, true},
    {"jrfFileDir", "setJrfFileDir", true, false},
    {"jrfFileName", "setJrfFileName", true, false},
    {"dataSource", "setDatasource", true, false},
    {"scale", "setPageScale", false, false},
    {"resource", "resource", false, true},
    {"invisibletoolbar", "invisibletoolbar", false, true},
    {"rowdim", "rowdim", false, true},
    {"coldim", "coldim", false, true},
    {"toolbar", "toolbar", false, true},
    {"progress", "setProgress", false, false},
    {"isLocalFile", "isLocalFile", false, true},
    {"isLocalData", "isLocalData", false, true},
    {"popupmenu", "popupmenu", false, true},
    {"servletRootUrl", "setServletRootURL", true, false},
    {"exportFileName", "exportFileName", false, true},
    {"exportDS", "exportDS", false, true},
    {"invisibleexporttypes", "invisibleexporttypes", false, true},
    {"IsZRF", "IsZRF", false, true},
    {"printCopies", "printcopies", false, true},
    {"printleftmargin", "printleftmargin", false, true},
    {"printtopmargin", "printtopmargin", false, true},
    {"BarcodePosition", "BarcodePosition", false, true},
    {"CDPosition", "CDPosition", false, true},
    {"DocName", "DocName", false, true},
    {"PageNames", "PageNames", false, true},
    {"ReportID", "ReportID", false, true},
    {"PrintMarginRevision", "PrintMarginRevision", false, true},
    {"printsetmode", "printsetmode", false, true},
    {"printpapersize", "printpapersize", false, true},
    {"ReportTitle", "ReportTitle", false, true},
    {"fontElement", "fontElement", false, true},
    {"PrintAutoFit", "PrintAutoFit", false, true},
    {"fontRevision", "FontRevision", false, true},
    {"exportsetmode", "exportsetmode", false, true},
    {"isMultiReport", "IsMultiReport", false, true},
    {"multiCount", "MultiCount", false, true},
    {"arg", "setArg", true, false},
};

} // namespace

CZelViewerDlg::CZelViewerDlg(IHostWindow& window, IControlSite& site, HostReplySender reply)
    : m_window(window), m_site(site), m_reply(std::move(reply)) {}

void CZelViewerDlg::OnInitDialog(const CString& commandLine) {
    m_window.ShowMinimized();
    if (!commandLine.IsEmpty()) {
        OnInsertcontrol();
        setExecType(CString("TYPE4"));
        SetReportInfos(commandLine);
    }
}

bool CZelViewerDlg::OpenFile(const CString& path, bool zrf) {
    // A window of a usable size first, so that the page is laid out for it.
    const int screenHeight = m_window.GetScreenHeight();
    m_window.RestoreAt(0, 0, 900, std::max(200, screenHeight - 35));
    OnInsertcontrol();
    IDispatch* control = m_site.GetControl();
    if (!control)
        return false;
    Variant ignored;
    // The file is this machine's and goes by its full path.
    PutControlProperty(control, CString("isLocalFile"), {Variant::Bool(true)});
    // So are the data files it names; the allowed folders still decide.
    PutControlProperty(control, CString("isLocalData"), {Variant::Bool(true)});
    PutControlProperty(control, CString("toolbar"), {Variant::Bool(true)});
    // The wheel and the arrow keys go on to the next page at a page's end.
    InvokeControlMethod(control, CString("SetVariable"), {Variant("ScrollPage"), Variant("true")}, &ignored);
    // The pages are kept as a document, so that a person can search them
    // (the toolbar's search button and Ctrl+G).
    InvokeControlMethod(control, CString("SetVariable"), {Variant("Preview.IsSearchable"), Variant("true")},
                        &ignored);
    InvokeControlMethod(control, CString("setJrfFileDir"), {Variant(CString())}, &ignored);
    // What a person saves of what they see keeps its pictures, as a page
    // document written from the command line does.
    InvokeControlMethod(control, CString("SetVariable"), {Variant("includeImage"), Variant("true")},
                        &ignored);
    // The results of the person's prints and exports are theirs to see in
    // the window: no other program waits for them.
    m_openedByPerson = true;
    if (zrf) {
        PutControlProperty(control, CString("IsZRF"), {Variant(CString("true"))});
        InvokeControlMethod(control, CString("RetrieveZrf"), {Variant(path)}, &ignored);
        // A document opened as it is was searchable from the start.
        InvokeControlMethod(control, CString("SetVisibleTbButton"), {Variant("SEARCH"), Variant::Bool(true)},
                            &ignored);
    } else {
        InvokeControlMethod(control, CString("setJrfFileName"), {Variant(path)}, &ignored);
        HandOverDataFiles(control, path);
        InvokeControlMethod(control, CString("Retrieve"), {}, &ignored);
    }
    // The window takes the page's size, within the screen.
    int width = 0, height = 0;
    if (m_site.GetPreferredSize(width, height) && width > 0 && height > 0)
        m_window.RestoreAt(0, 0, width, std::min(height, std::max(200, screenHeight - 35)));
    m_placementApplied = true;
    return true;
}

void CZelViewerDlg::HandOverDataFiles(IDispatch* control, const CString& path) {
    const ViewerDataFiles data = FindViewerDataFiles(path);
    // A file that cannot be read is told here, once, and not handed on.
    auto open = [](const CString& file, std::vector<uint8_t>* bytes) {
        platform::ConfinedPath opened;
        CString reason;
        if (platform::PathConfinement::ForCurrentUser().TryOpen(file, platform::PathAccess::Read, opened,
                                                                reason)) {
            try {
                if (bytes)
                    *bytes = opened.ReadWholeFile(kMaxLoadedTextBytes);
            } catch (const CException& e) {
                reason = e.GetErrorMessage();
            }
        }
        if (!reason.IsEmpty())
            ShowRunWarning(CString("The data file \"") + file + CString("\" cannot be read: ") + reason +
                           CString("."));
        return reason.IsEmpty();
    };
    CString datasource;
    for (const auto& [source, file] : data.delimitedFiles)
        if (open(file, nullptr))
            datasource += source + CString("#\"LRfile:") + file + CString("\"#");
    Variant ignored;
    if (!datasource.IsEmpty())
        InvokeControlMethod(control, CString("setDatasource"), {Variant(datasource)}, &ignored);
    for (const auto& [query, file] : data.xmlFiles) {
        std::vector<uint8_t> bytes;
        if (!open(file, &bytes))
            continue;
        Variant kept;
        InvokeControlMethod(
            control, CString("SetDatasetXML"),
            {Variant(query),
             Variant(CString::FromUtf8(host_cli::XmlDatasetText(std::string(bytes.begin(), bytes.end()))))},
            &kept);
        if (!kept.Bool())
            ShowRunWarning(CString("The data file \"") + file + CString("\" of the query ") + query +
                           CString(" is not an XML data set: it does not read as an XML document."));
    }
    for (const CString& warning : data.withoutRows)
        ShowRunWarning(warning);
}

void CZelViewerDlg::OnInsertcontrol() {
    OnDestroycontrol();
    // A new control has no export file of its own.
    m_exportFileName.Empty();
    if (!m_site.CreateControl())
        MessageBoxWithCaption(CString("ERROR!!"), CString("Could not place control"), MB_OK);
}

void CZelViewerDlg::OnDestroycontrol() {
    m_site.DestroyControl();
}

void CZelViewerDlg::OnClose() {
    OnDestroycontrol();
}

void CZelViewerDlg::OnSize(int width, int height) {
    if (m_site.GetControl())
        m_site.ResizeControl(width, height);
}

void CZelViewerDlg::setResize(const CString& top, const CString& left, const CString& right,
                              const CString& bottom) {
    bool hidden = false;
    if (top.CompareNoCase(CString("max")) == 0) {
        m_window.ShowMaximized();
    } else if (top.CompareNoCase(CString("min")) == 0) {
        m_window.ShowMinimized();
    } else if (top.CompareNoCase(CString("hide")) == 0) {
        m_window.Hide();
        m_window.PostShowWindowHide();
        hidden = true;
    } else {
        const long width = ReadDecimal(right);
        const long height = ReadDecimal(bottom);
        if (width == 0 && height == 0) {
            m_window.ShowMinimized();
            m_window.PostShowWindowHide();
            hidden = true;
        } else {
            m_window.RestoreAt(static_cast<int>(ReadDecimal(left)), static_cast<int>(ReadDecimal(top)),
                               static_cast<int>(width), static_cast<int>(height));
        }
    }
    m_hidden = hidden;
    m_placementApplied = true;
}

void CZelViewerDlg::SendToRequester(uint64_t code, const CString& text) {
    if (m_requester.IsEmpty()) {
        // A host the bridge started has lost the requester it was to answer.
        if (!m_openedByPerson)
            AfxMessageBox(CString("error!!"), MB_OK);
        return;
    }
    // Four bytes per character: the text and its NUL, as the receiver expects.
    if (!m_reply(m_requester, code, MakeWidePayload(text, 4 * static_cast<size_t>(text.GetLength())))) {
        std::fprintf(stderr, "ZelViewer4: the requester \"%s\" has gone; result %d \"%s\" not delivered\n",
                     m_requester.ToUtf8().c_str(), static_cast<int>(code), text.ToUtf8().c_str());
        m_requester.Empty();
    }
}

void CZelViewerDlg::SendPrintStatus() {
    ++m_printEnds;
    const int status = getPrintStatus();
    CString text = CString::FromUtf8(std::to_string(status));
    // A failed print says why, where the control knows, after the status
    // pages look for.
    if (status == 1)
        if (const CString why = PrintFailure(); !why.IsEmpty())
            text += CString("#") + why;
    SendToRequester(kPrintResult, text);
}

void CZelViewerDlg::SendExportStatus() {
    ++m_exportEnds;
    CString path = getExportFilePath();
    if (path.IsEmpty())
        path = ExportFailureText();
    SendToRequester(kExportResult, path);
}

CString CZelViewerDlg::ExportFailureText() {
    Variant error;
    CString reason;
    if (Method("GetVariable", std::vector<Variant>{Variant(CString("exportError"))}, &error) &&
        error.Type() == VT_BSTR)
        reason = OneLine(CString::FromUtf8(host_cli::ExplainRefusedWrite(error.Text().ToUtf8())));
    return reason.IsEmpty() ? CString("0") : CString("0#") + reason;
}

void CZelViewerDlg::RunResultCommand(bool print, const std::function<void()>& call, const CString& reason) {
    const int before = print ? m_printEnds : m_exportEnds;
    if (call)
        call();
    // The control's calls end their run before they return; without its
    // event the sender would wait for a result that never comes.
    if ((print ? m_printEnds : m_exportEnds) != before)
        return;
    if (print) {
        const CString why = reason.IsEmpty() ? PrintFailure() : reason;
        SendToRequester(kPrintResult, why.IsEmpty() ? CString("1") : CString("1#") + why);
    } else {
        SendToRequester(kExportResult, reason.IsEmpty() ? ExportFailureText() : CString("0#") + reason);
    }
}

CString CZelViewerDlg::PrintFailure() {
    Variant why;
    if (!Method("GetVariable", std::vector<Variant>{Variant(CString("printError"))}, &why) ||
        why.Type() != VT_BSTR)
        return CString();
    return OneLine(why.Text());
}

CString CZelViewerDlg::WhyNoExportFile() const {
    if (!m_hidden || !m_exportFileName.IsEmpty())
        return CString();
    return CString("No file to export to is given: the request's exportFileName is empty, and the hidden "
                   "viewer shows no dialog to choose one.");
}

bool CZelViewerDlg::RetrieveSucceeded(uint64_t code, const CString& argument, CString* detail) {
    const bool decoded = !m_decodeFailed;
    m_decodeFailed = false;
    Variant result;
    bool called = false;
    if (code == RETRIEVE)
        called = Method("Retrieve");
    else if (code == RETRIEVEBIND)
        called = Method("RetrieveBind", {}, &result);
    else
        called = Method("RetrieveZrf", std::vector<Variant>{Variant(argument)});
    auto variable = [&](const char* name) {
        Variant value;
        return Method("GetVariable", std::vector<Variant>{Variant(CString(name))}, &value) &&
                       value.Type() == VT_BSTR
                   ? value.Text()
                   : CString();
    };
    bool succeeded = false;
    CString reason;
    if (!called) {
        reason = CString("The viewer's report control did not take the retrieve.");
    } else if (!decoded) {
        reason = CString("A value of the request could not be decoded as its IsEncrypt or IsEncrypt64 "
                         "record says, so the report was not retrieved.");
    } else {
        succeeded = code == RETRIEVEBIND ? result.Bool() : variable("retrieveStatus") == CString("0");
        if (!succeeded)
            reason = variable("retrieveError");
        if (!succeeded && reason.IsEmpty())
            reason = CString("The viewer shows no report: the control gave no reason.");
    }
    if (detail) {
        *detail = reason;
        if (called) {
            const CString warnings = variable("retrieveWarnings");
            if (!warnings.IsEmpty())
                *detail += (detail->IsEmpty() ? CString() : CString("\n")) + warnings;
        }
    }
    return succeeded;
}

bool CZelViewerDlg::Method(const char* name, std::vector<Variant> args, Variant* result) {
    IDispatch* control = m_site.GetControl();
    if (!control)
        return false;
    Variant ignored;
    // A name the control does not know, or a failing call, is passed over
    // by the commands; only the retrieves report it.
    return SUCCEEDED(
        InvokeControlMethod(control, CString(name), std::move(args), result ? result : &ignored));
}

void CZelViewerDlg::PutProperty(const char* name, const CString& value) {
    IDispatch* control = m_site.GetControl();
    if (!control)
        return;
    PutControlProperty(control, CString(name), {Variant(value)});
}

void CZelViewerDlg::setIsDRM(const CString& v) {
    if (v.CompareNoCase(CString("true")) == 0)
        DrmStart();
}

void CZelViewerDlg::printHtmlZrf(int16_t type, bool streaming, int32_t total, int32_t current,
                                 const CString& url) {
    Method("printHtmlZrf",
           {Variant(type), Variant::Bool(streaming), Variant(total), Variant(current), Variant(url)});
}

void CZelViewerDlg::exportHtmlZrf(int16_t type, bool streaming, int32_t total, int32_t current,
                                  const CString& url) {
    Method("exportHtmlZrf",
           {Variant(type), Variant::Bool(streaming), Variant(total), Variant(current), Variant(url)});
}

int CZelViewerDlg::getPrintStatus() {
    IDispatch* control = m_site.GetControl();
    if (!control)
        return 0;
    Variant result;
    if (FAILED(InvokeControlMethod(control, CString("getPrintStatus"), {}, &result)))
        return 0;
    return result.I4();
}

CString CZelViewerDlg::getExportFilePath() {
    IDispatch* control = m_site.GetControl();
    if (!control)
        return CString();
    Variant result;
    if (FAILED(InvokeControlMethod(control, CString("getVariable"), {Variant("exportFilePath")}, &result)))
        return CString();
    return result.Type() == VT_BSTR ? result.Text() : CString();
}

CString CZelViewerDlg::Decode(const CString& value) {
    bool ok = true;
    CString decoded = value;
    if (m_escapedDeflate)
        ok = TryInflateEscapedText(value, decoded);
    else if (m_hexBase64)
        ok = TryDecodeTransferText(value, decoded);
    // The empty value still goes to the control, as before; the request
    // that carried it is reported as failed at its retrieve.
    if (!ok)
        m_decodeFailed = true;
    return decoded;
}

void CZelViewerDlg::ApplyResizeList(const CString& value) {
    CString parts[4];
    int found = 0;
    int start = 0;
    for (;;) {
        int hash = value.Find(u'#', start);
        if (hash < 0)
            break;
        if (found < 4) {
            CString part = value.Mid(start, hash - start);
            // A value ending in a carriage return stays empty but keeps its place.
            if (!part.IsEmpty() && part[part.GetLength() - 1] == u'\r')
                part = CString();
            parts[found] = part;
        }
        ++found;
        start = hash + 1;
    }
    if (found == 1) {
        parts[1] = CString("0");
        parts[2] = CString("0");
        parts[3] = CString("0");
    }
    setResize(parts[0], parts[1], parts[2], parts[3]);
}

void CZelViewerDlg::ApplyRecord(const CString& key, const CString& value) {
    if (value.IsEmpty() && !Is(key, "exportFileName"))
        return;
    if (Is(key, "reqtype"))
        return;
    if (Is(key, "resize")) {
        ApplyResizeList(value);
        return;
    }
    if (Is(key, "IsEncrypt")) {
        m_escapedDeflate = value.CompareNoCase(CString("TRUE")) == 0;
        PutProperty("IsEncrypt", value);
        return;
    }
    if (Is(key, "IsEncrypt64")) {
        if (value.CompareNoCase(CString("TRUE")) == 0) {
            m_hexBase64 = true;
            m_escapedDeflate = false;
        } else {
            m_hexBase64 = false;
        }
        SetVariable(key, value);
        return;
    }
    if (Is(key, "isDRM")) {
        setIsDRM(value);
        return;
    }
    for (const auto& row : kKeyRows) {
        if (!Is(key, row.key))
            continue;
        CString v = row.decode ? Decode(value) : value;
        if (Is(key, "exportFileName"))
            m_exportFileName = v;
        if (row.property)
            PutProperty(row.target, v);
        else
            Method(row.target, v);
        return;
    }
    SetVariable(key, value);
}

std::map<CString, CString> CZelViewerDlg::SetReportInfos(const CString& request) {
    std::map<CString, CString> table;
    for (const auto& [key, value] : SplitRequestRecords(request)) {
        table[key] = value;
        ApplyRecord(key, value);
    }
    return table;
}

void CZelViewerDlg::DefaultPlacementIfNeeded() {
    if (m_placementApplied)
        return;
    CString height = CString::FromUtf8(std::to_string(m_window.GetScreenHeight() - 35));
    setResize(CString("0"), CString("0"), CString("900"), height);
}

void CZelViewerDlg::RememberRequester(const CString& sender) {
    if (m_requester.IsEmpty() && !sender.IsEmpty())
        m_requester = sender;
}

void CZelViewerDlg::HtmlZrf(uint64_t code, const std::vector<uint8_t>& payload, const CString& sender) {
    auto table = SetReportInfos(ReadWideText(payload));
    RememberRequester(sender);
    const bool print = code == PRINTHTMLZRF;
    int16_t type = print ? 1 : 11;
    if (const CString* v = Find(table, print ? "isprintsetup" : "exporttype"); v && !v->IsEmpty())
        type = static_cast<int16_t>(ReadDecimal(*v));
    bool streaming = true;
    if (const CString* v = Find(table, "isstreaming"))
        streaming = v->CompareNoCase(CString("true")) == 0;
    const auto total = static_cast<int32_t>(ReadDecimal(ValueOf(table, "TOTALPAGE")));
    const auto current = static_cast<int32_t>(ReadDecimal(ValueOf(table, "CURRENTPAGE")));
    const CString url = ValueOf(table, "ZRFURL");
    // The control runs nothing, and raises no event, for a call without its
    // pages: the sender still gets the result, with what was missing.
    CString missing;
    if (url.IsEmpty())
        missing = CString("No page address is given: the request's ZRFURL is empty.");
    else if (total < 1 || current < 1)
        missing =
            FormatString(CString("The pages are not given: TOTALPAGE is %d and CURRENTPAGE %d, and both "
                                 "must be 1 or more."),
                         static_cast<int>(total), static_cast<int>(current));
    RunResultCommand(
        print,
        [&] {
            if (print)
                printHtmlZrf(type, streaming, total, current, url);
            else
                exportHtmlZrf(type, streaming, total, current, url);
        },
        missing);
}

intptr_t CZelViewerDlg::OnCopyData(const CString& sender, uint64_t code,
                                   const std::vector<uint8_t>& payload) {
    auto narrow = [&] { return ReadNarrowText(payload); };
    auto wide = [&] { return ReadWideText(payload); };
    auto replyRetrieveEnd = [&](bool success, const CString& detail) {
        if (sender.IsEmpty())
            return;
        CString text(success ? kRetrieveEndText : kRetrieveFailText);
        if (!detail.IsEmpty())
            text += CString("#") + detail;
        m_reply(sender, kRetrieveEnd, MakeWidePayload(text));
    };
    switch (code) {
    case SETVIEWER:
        OnInsertcontrol();
        setExecType(CString("TYPE4"));
        break;
    case kNewPageCode:
        // Another page of the same sender: nothing of the last page's run stays.
        OnInsertcontrol();
        setExecType(CString("TYPE4"));
        m_placementApplied = false;
        m_escapedDeflate = false;
        m_hexBase64 = false;
        m_decodeFailed = false;
        break;
    case SETJRFFILEDIR:
        setJrfFileDir(narrow());
        break;
    case SETJRFFILENAME:
        setJrfFileName(narrow());
        break;
    case SETDATASET: {
        auto [name, value] = SplitSubCommand(wide());
        // With packed values on, the control unpacks the id and the data;
        // what does not unpack would give an empty report, so the retrieve
        // that follows fails instead.
        CString unpacked;
        if (m_hexBase64 && (!TryDecodeTransferText(name, unpacked) ||
                            (!value.IsEmpty() && !TryDecodeTransferText(value, unpacked))))
            m_decodeFailed = true;
        setDataSet(name, value);
        break;
    }
    case SETISDRM:
        setIsDRM(narrow());
        break;
    case SETZELSERVERURL:
        PutProperty("ZelServerUrl", narrow());
        break;
    case SETDOCNAME:
        PutProperty("DocName", narrow());
        break;
    case RETRIEVE:
    case RETRIEVEBIND:
    case RETRIEVEZRF: {
        DefaultPlacementIfNeeded();
        CString detail;
        const bool success = RetrieveSucceeded(code, code == RETRIEVEZRF ? wide() : CString(), &detail);
        RememberRequester(sender);
        m_placementApplied = false;
        replyRetrieveEnd(success, detail);
        break;
    }
    case SETRESIZE: {
        auto list = ReadStringList(payload);
        list.resize(4);
        setResize(list[0], list[1], list[2], list[3]);
        break;
    }
    case SETFONTREVISION:
        PutProperty("FontRevision", narrow());
        break;
    case SETPRINTCOPIES:
        PutProperty("printcopies", narrow());
        break;
    case EXPORTFILE:
        if (const CString why = WhyNoExportFile(); !why.IsEmpty())
            RunResultCommand(false, nullptr, why);
        else
            RunResultCommand(false, [&] { exportFile(wide()); });
        break;
    case EXPORTSET:
        RunResultCommand(false, [&] { exportset(); });
        break;
    case PRINT:
        RunResultCommand(true, [&] { print(); });
        break;
    case PRINTSET:
        RunResultCommand(true, [&] { printset(); });
        break;
    case DIRECTPRINT:
        RunResultCommand(true, [&] { directPrint(); });
        break;
    case PRINTREPORT:
    case PRINTSETREPORT:
    case PRINTREPORTRESIZING:
    case EXPORTREPORT:
    case EXPORTSETREPORT: {
        auto table = SetReportInfos(wide());
        const CString file = ValueOf(table, "jrfFileName");
        const CString args = ValueOf(table, "args");
        RunResultCommand(code <= PRINTREPORTRESIZING, [&] {
            if (code == PRINTREPORT)
                printReport(file, args);
            else if (code == PRINTSETREPORT)
                printSetReport(file, args, ValueOf(table, "pagenum"));
            else if (code == PRINTREPORTRESIZING)
                printReportResizing(file, args, ValueOf(table, "papersize"));
            else if (code == EXPORTREPORT)
                exportReport(file, args, ValueOf(table, "exporttype"));
            else
                exportSetReport(file, args, ValueOf(table, "exporttype"));
        });
        break;
    }
    case LOADTEMPLET:
        setJrfFileDir(CString());
        loadTemplet(wide());
        break;
    case PRINTHTMLZRF:
    case EXPORTHTMLZRF:
        HtmlZrf(code, payload, sender);
        break;
    case SETVISIBLETBBUTTON: {
        auto [id, value] = SplitPairText(wide());
        setVisibleTbButton(id, value);
        break;
    }
    case SETPROGRESS:
        setProgress(wide());
        break;
    case FIRSTPAGE:
        firstPage();
        break;
    case PREVIOUSPAGE:
        previousPage();
        break;
    case NEXTPAGE:
        nextPage();
        break;
    case LASTPAGE:
        lastPage();
        break;
    case SETPAGE:
        setPage(wide());
        break;
    case ZOOMIN:
        zoomIn();
        break;
    case ZOOMOUT:
        zoomOut();
        break;
    case REFRESH:
        refresh();
        break;
    case SETVARIABLE: {
        auto [name, value] = SplitSubCommand(wide());
        SetVariable(name, value);
        break;
    }
    case REPORTINFO:
        SetReportInfos(wide());
        break;
    case ABOUTBOX:
        aboutBox();
        break;
    default:
        break;
    }
    return 0;
}
