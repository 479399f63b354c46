#pragma once
// The viewer host's main window: it holds the report control, takes the
// command messages of other programs (code in dwData, payload in the bytes),
// forwards them to the control by dispatch name and sends print and export
// results back to the program that asked for them.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/CString.h"
#include "platform/Dispatch.h"

// The window's title, by which senders find the host.
inline const char* const kZelViewerHostTitle = "ZelViewer Client 4.0";

// Where the host's main window is placed and shown.
class IHostWindow {
public:
    virtual ~IHostWindow() = default;
    virtual void ShowMaximized() = 0; // and bring to the foreground
    virtual void ShowMinimized() = 0;
    virtual void Hide() = 0;
    // WM_SHOWWINDOW (wParam 0, lParam 4) posted to the window itself.
    virtual void PostShowWindowHide() = 0;
    virtual void RestoreAt(int left, int top, int width, int height) = 0; // and bring to the foreground
    virtual int GetScreenHeight() = 0;
};

// The control inside the window: created and destroyed on request.
class IControlSite {
public:
    virtual ~IControlSite() = default;
    // Destroys any control and creates a new one; false when it could not be created.
    virtual bool CreateControl() = 0;
    virtual void DestroyControl() = 0;
    // The control's dispatch interface, or null when there is none.
    virtual IDispatch* GetControl() = 0;
    // The client area has the new size in pixels: it becomes the control's
    // extent. A site without a window ignores it.
    virtual void ResizeControl(int /*width*/, int /*height*/) {}
    // The size in pixels the control's window asks for to show its page;
    // false when it has no window or no wish.
    virtual bool GetPreferredSize(int& /*width*/, int& /*height*/) { return false; }
};

// Sends a result message (code, payload) to the window with that title;
// false when that window did not take it.
using HostReplySender =
    std::function<bool(const CString& window, uint64_t code, const std::vector<uint8_t>& payload)>;

// The payloads of code 100: the retrieve job has ended, and how; after a
// '#', why it failed and the warnings it gave, a line each.
inline const char* const kRetrieveEndText = "RetrieveEnd";
inline const char* const kRetrieveFailText = "RetrieveFail";

class CZelViewerDlg {
public:
    CZelViewerDlg(IHostWindow& window, IControlSite& site, HostReplySender reply);

    // Opening the window: with a request on the command line the control is
    // created and the request applied at once.
    void OnInitDialog(const CString& commandLine);
    // Opening the window on a report file named on the command line (a
    // definition, or a ZRF page document when `zrf`): the viewer is shown
    // with the report retrieved, its toolbar on and the window sized to the
    // page. False when no control could be made.
    bool OpenFile(const CString& path, bool zrf);
    // One command message; `sender` is the sending window's title (empty when
    // it has none). Always 0.
    intptr_t OnCopyData(const CString& sender, uint64_t code, const std::vector<uint8_t>& payload);
    // WM_CLOSE: the control's window goes, then the window.
    void OnClose();
    // WM_SIZE: the client area's new size in pixels.
    void OnSize(int width, int height);

    void OnInsertcontrol();
    void OnDestroycontrol();
    void setResize(const CString& top, const CString& left, const CString& right, const CString& bottom);

    // The control's PrintEnd and ExportEnd events.
    void SendPrintStatus();
    void SendExportStatus();

    // Applies every record of the request and returns them by key (last value wins).
    std::map<CString, CString> SetReportInfos(const CString& request);

    // Forwarders: each sets one property or calls one method of the control by name.
    void setFileUrl(const CString& v) { Method("setFileURL", v); }
    void setJrfFileDir(const CString& v) { Method("setJrfFileDir", v); }
    void setJrfFileName(const CString& v) { Method("setJrfFileName", v); }
    void setDatasource(const CString& v) { Method("setDatasource", v); }
    void setScale(const CString& v) { Method("setPageScale", v); }
    void setProgress(const CString& v) { Method("setProgress", v); }
    void setServletRootUrl(const CString& v) { Method("setServletRootURL", v); }
    void setArg(const CString& v) { Method("setArg", v); }
    void setExecType(const CString& v) { Method("setExecType", v); }
    void exportFile(const CString& v) { Method("ExportFile", v); }
    void setPage(const CString& v) { Method("setPage", v); }
    void loadTemplet(const CString& v) { Method("LoadTemplet", v); }
    void retrieveZrf(const CString& v) { Method("RetrieveZrf", v); }
    void setIsDRM(const CString& v);

    void retrieve() { Method("Retrieve"); }
    void retrieveBind() { Method("RetrieveBind"); }
    // The retrieves as the code-100 reply reports them: true when the
    // control has a report or document to show afterwards, made from the
    // data it names. `detail`, when given, gets why it failed and the
    // warnings it gave, a line each (empty for neither).
    bool RetrieveSucceeded(uint64_t code, const CString& argument, CString* detail = nullptr);
    void DrmStart() { Method("DrmStart"); }
    void exportset() { Method("exportset"); }
    void print() { Method("print"); }
    void printset() { Method("printset"); }
    void directPrint() { Method("directPrint"); }
    void firstPage() { Method("firstPage"); }
    void previousPage() { Method("previousPage"); }
    void nextPage() { Method("nextPage"); }
    void lastPage() { Method("lastPage"); }
    void zoomIn() { Method("zoomIn"); }
    void zoomOut() { Method("zoomOut"); }
    void refresh() { Method("refresh"); }
    void aboutBox() { Method("aboutBox"); }

    void setVisibleTbButton(const CString& id, const CString& flag) {
        Method("SetVisibleTbButton", id, flag);
    }
    void setDataSet(const CString& id, const CString& data) { Method("SetDataset", id, data); }
    void SetVariable(const CString& name, const CString& value) { Method("SetVariable", name, value); }
    void printReport(const CString& file, const CString& args) { Method("printReport", file, args); }
    void printSetReport(const CString& file, const CString& args, const CString& page) {
        Method("printsetReport", file, args, page);
    }
    void printReportResizing(const CString& file, const CString& args, const CString& size) {
        Method("printReportResizing", file, args, size);
    }
    void exportReport(const CString& file, const CString& args, const CString& type) {
        Method("exportReport", file, args, type);
    }
    void exportSetReport(const CString& file, const CString& args, const CString& type) {
        Method("exportsetReport", file, args, type);
    }
    void printHtmlZrf(int16_t type, bool streaming, int32_t total, int32_t current, const CString& url);
    void exportHtmlZrf(int16_t type, bool streaming, int32_t total, int32_t current, const CString& url);

    int getPrintStatus();
    CString getExportFilePath();
    // The code-101 text of an export that wrote nothing: "0", and after a
    // '#' the reason the control kept for its status when it has one.
    CString ExportFailureText();

    // Property puts, by the name each passes.
    void PutProperty(const char* name, const CString& value);

    const CString& GetRequester() const { return m_requester; }
    bool IsPlacementApplied() const { return m_placementApplied; }
    bool IsEscapedDeflate() const { return m_escapedDeflate; }
    bool IsHexBase64() const { return m_hexBase64; }

private:
    // False when there is no control or the call failed.
    bool Method(const char* name, std::vector<Variant> args = {}, Variant* result = nullptr);
    bool Method(const char* name, const CString& a) { return Method(name, std::vector<Variant>{Variant(a)}); }
    void Method(const char* name, const CString& a, const CString& b) {
        Method(name, std::vector<Variant>{Variant(a), Variant(b)});
    }
    void Method(const char* name, const CString& a, const CString& b, const CString& c) {
        Method(name, std::vector<Variant>{Variant(a), Variant(b), Variant(c)});
    }
    CString Decode(const CString& value);
    void ApplyRecord(const CString& key, const CString& value);
    void ApplyResizeList(const CString& value);
    void DefaultPlacementIfNeeded();
    void RememberRequester(const CString& sender);
    // Sends a result to the requester; a requester that has gone is
    // forgotten, so that the next retrieve-type sender takes its place.
    void SendToRequester(uint64_t code, const CString& text);
    // Print and export commands whose run raised no end event still get
    // their result: a failed print status or no exported file, with
    // `reason` (else, for a print, the control's own) after a '#'.
    void RunResultCommand(bool print, const std::function<void()>& call, const CString& reason = CString());
    // Why the last print failed, as the control says; empty when it does not.
    CString PrintFailure();
    // Why a command cannot run in this window without asking someone (a
    // hidden window shows no dialog); empty when it can.
    CString WhyNoExportFile() const;
    void HtmlZrf(uint64_t code, const std::vector<uint8_t>& payload, const CString& sender);
    // The data files the definition at `path` names for itself go to the
    // control; each query left without rows is a warning naming the file.
    void HandOverDataFiles(IDispatch* control, const CString& path);

    IHostWindow& m_window;
    IControlSite& m_site;
    HostReplySender m_reply;
    CString m_requester;
    // The window shows a file a person opened (OpenFile), not a page's report.
    bool m_openedByPerson = false;
    bool m_placementApplied = false;
    // The last placement hid the window: nobody sees a dialog it would show.
    bool m_hidden = false;
    // The export file the requests last named.
    CString m_exportFileName;
    bool m_escapedDeflate = false;
    bool m_hexBase64 = false;
    // Set when a packed value of a request did not decode; the next
    // retrieve then reports failure.
    bool m_decodeFailed = false;
    int m_printEnds = 0;
    int m_exportEnds = 0;
};
