// The control object: construction with its defaults, the interfaces it
// answers besides the dispatch interface, its window, its events and the
// order in which it releases everything.

#include "control/ZelViewerXCtrl.h"

#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "control/ControlEngineContext.h"
#include "control/ControlWindow.h"
#include "control/HtmlZrfPageStream.h"
#include "document/ZelDocument.h"
#include "platform/Folders.h"
#include "platform/Notifier.h"
#include "preview/LocalizedTexts.h"
#include "preview/PreviewFrame.h"
#include "preview/StatusWindows.h"
#include "supporter/TempFileManager.h"

namespace {

// The standard COM code for a call from the wrong thread. Its top bit is set, which is what marks
// an HRESULT as a failure.
constexpr HRESULT RPC_E_WRONG_THREAD = MakeHResult(0x8001010Eu);

// Goes up in the constructor and down in the last statement of the destructor, so a control that
// is still tearing down counts as live.
std::atomic<long> g_liveControls{0};
// Not atomic and not per control: one activation at a time per process.
int g_inPlaceActivating = 0;

// Runs the activation unless one is already running in this process; a
// re-entered activation answers S_OK without activating a second time.
HRESULT InPlaceActivate(const std::function<HRESULT()>& activate) {
    if (g_inPlaceActivating)
        return S_OK;
    // Set before the call, because activate() can lead back into DoVerb on the same thread while
    // the first activation is still creating windows.
    g_inPlaceActivating = 1;
    HRESULT hr = E_FAIL;
    // Any exception becomes E_FAIL here, so the flag below is cleared on each way out. If it
    // stayed at 1, later activations in this process would answer S_OK and create nothing.
    try {
        hr = activate();
    } catch (...) {
        hr = E_FAIL;
    }
    g_inPlaceActivating = 0;
    return hr;
}

} // namespace

long LiveControlCount() {
    return g_liveControls.load();
}

// ---- nested interface parts ----

class CZelViewerXCtrl::XConnectionPoint final : public IConnectionPoint {
public:
    // The back pointer takes no reference. The control owns this part through a unique_ptr, so a
    // counted reference would form a cycle and the control's count could never reach zero.
    explicit XConnectionPoint(CZelViewerXCtrl* owner) : m_owner(owner) {}
    // Questions go to the control's own QueryInterface, so a host reaches the same set of
    // interfaces whichever part it starts from.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        return m_owner->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_owner->AddRef(); }
    // The parts have no count of their own. The last Release through a part deletes the control
    // and this part with it, so nothing of the part may be touched after the call.
    ULONG Release() override { return m_owner->Release(); }
    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid)
            return E_POINTER;
        *iid = IID_DZelViewerXEvents;
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        return m_owner->m_eventSinks.Advise(sink, cookie);
    }
    HRESULT Unadvise(DWORD cookie) override { return m_owner->m_eventSinks.Unadvise(cookie); }
    HRESULT GetEventTable(const DispatchTable** table) override {
        if (!table)
            return E_POINTER;
        *table = &CZelViewerXCtrl::GetEventTable();
        return S_OK;
    }

private:
    CZelViewerXCtrl* m_owner;
};

class CZelViewerXCtrl::XOleObject final : public IOleObject {
public:
    explicit XOleObject(CZelViewerXCtrl* owner) : m_owner(owner) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        return m_owner->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }

    // The properties verb stays outside the activation guard. The other four accepted verbs all
    // end in OnCreate, which returns true at once when the window exists, so showing an active
    // control again changes nothing.
    HRESULT DoVerb(LONG verb) override {
        if (verb == OLEIVERB_PROPERTIES)
            return m_owner->ShowPropertyPages() ? S_OK : E_FAIL;
        if (verb != OLEIVERB_PRIMARY && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE &&
            verb != OLEIVERB_INPLACEACTIVATE)
            return E_NOTIMPL;
        return InPlaceActivate([this] { return m_owner->OnCreate() ? S_OK : E_FAIL; });
    }
    // Ends the window but not the object, which lives on until its last reference goes. OnDestroy
    // leaves m_pWindow empty, so a later DoVerb can build a new window. The save option is
    // ignored.
    HRESULT Close(DWORD) override {
        m_owner->OnDestroy();
        return S_OK;
    }
    HRESULT GetMiscStatus(DWORD* status) override {
        if (!status)
            return E_POINTER;
        *status = kZelViewerXMiscStatus;
        return S_OK;
    }
    HRESULT GetUserClassID(CLSID* clsid) override {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_ZelViewerX;
        return S_OK;
    }
    HRESULT SetExtent(DWORD drawAspect, const SIZEL* size) override {
        if (!size)
            return E_POINTER;
        // Only the content aspect has a size. Zero is accepted and negative values are refused: 0
        // by 0 passes, -1 by 100 gives E_INVALIDARG.
        if (drawAspect != DVASPECT_CONTENT || size->cx < 0 || size->cy < 0)
            return E_INVALIDARG;
        m_owner->SetExtent(*size);
        return S_OK;
    }
    HRESULT GetExtent(DWORD drawAspect, SIZEL* size) override {
        if (!size)
            return E_POINTER;
        if (drawAspect != DVASPECT_CONTENT)
            return E_INVALIDARG;
        *size = m_owner->GetDisplay().Extent();
        return S_OK;
    }
    // Without a window there is nothing to repaint, and that still counts as success.
    HRESULT Update() override {
        if (QWidget* window = m_owner->GetControlWindow())
            window->update();
        return S_OK;
    }
    // Before creation, or after Close, the caller gets a null pointer together with E_FAIL.
    HRESULT GetWindow(QWidget** window) override {
        if (!window)
            return E_POINTER;
        *window = m_owner->GetControlWindow();
        return *window ? S_OK : E_FAIL;
    }

private:
    CZelViewerXCtrl* m_owner;
};

class CZelViewerXCtrl::XPersistPropertyBag final : public IPersistPropertyBag {
public:
    explicit XPersistPropertyBag(CZelViewerXCtrl* owner) : m_owner(owner) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        return m_owner->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }

    // The one exchange that runs without a bag. Load and Save refuse a null bag before they reach
    // Exchange, so only Reset mode is ever paired with nullptr.
    HRESULT InitNew() override { return Exchange(nullptr, CPropExchange::Mode::Reset); }
    HRESULT Load(IPropertyBag* bag) override {
        if (!bag)
            return E_POINTER;
        return Exchange(bag, CPropExchange::Mode::Load);
    }
    // Both flags are ignored: each call runs the whole exchange in Save mode.
    HRESULT Save(IPropertyBag* bag, BOOL, BOOL) override {
        if (!bag)
            return E_POINTER;
        return Exchange(bag, CPropExchange::Mode::Save);
    }

private:
    // Reset, load and save share the one property list in DoPropExchange, so a property added
    // there takes part in all three. Exceptions end here as E_FAIL and never cross the interface.
    HRESULT Exchange(IPropertyBag* bag, CPropExchange::Mode mode) {
        try {
            CPropExchange px(bag, mode);
            m_owner->DoPropExchange(px);
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }
    CZelViewerXCtrl* m_owner;
};

// ---- construction and teardown ----

CZelViewerXCtrl::CZelViewerXCtrl(const EngineServices& services)
    : m_services(services), m_xConnectionPoint(std::make_unique<XConnectionPoint>(this)),
      m_xOleObject(std::make_unique<XOleObject>(this)),
      m_xPersistPropertyBag(std::make_unique<XPersistPropertyBag>(this)),
      m_pLocalizedTexts(std::make_unique<LocalizedTexts>()),
      m_pScriptFonts(services.text->CreateScriptFontTable()) {
    // Counted in the body, after the members are built: if building a member throws, no destructor
    // runs and the count must not have gone up.
    ++g_liveControls;
    // The constructing thread becomes the window thread. CheckCallerThread and FireEvent compare
    // against it, so the control has to be made on the thread that will run its window.
    m_ownerThread = std::this_thread::get_id();
    InitTempBase();
}

// The values are matched by position, so their order has to follow the declaration of
// ControlEngineParts.
ControlEngineParts CZelViewerXCtrl::EngineParts() {
    return {m_services,      m_settings,        m_runData,  m_display, m_jobs,
            m_log,           m_pageJob,         m_progress, m_search,  *m_pLocalizedTexts,
            *m_pScriptFonts, m_pictureSettings, *this};
}

CString CZelViewerXCtrl::NoReportFormMessage() {
    return CString("The report engine could not make a report form.");
}

void CZelViewerXCtrl::InitTempBase() {
    // The per-user data folder, whose temp folder is created when missing;
    // without it the system temp path is the base.
    CString appData = platform::GetAppDataFolder();
    if (!appData.IsEmpty()) {
        // With a data folder of /home/u/data, the base becomes /home/u/data/ and the folder tested
        // is /home/u/data/ZelReport/ZelViewer4/temp/. TempBase receives the base, not the tested
        // folder.
        CString base = appData + CString("/");
        CString temp = base + CString("ZelReport/ZelViewer4/temp/");
        std::error_code ec;
        CString failure;
        // The overload taking an error code makes is_directory answer false instead of throwing,
        // so a disk error leads to the fallback below.
        if (EnsureFolderExists(temp, &failure) && std::filesystem::is_directory(temp.ToUtf8(), ec)) {
            m_settings.TempBase() = base;
            return;
        }
        // The person is told why the folder could not be made, and construction still goes on with
        // the system temp path.
        if (!failure.IsEmpty())
            AfxMessageBox(failure, MB_OK);
    }
    m_settings.TempBase() = platform::GetSystemTempPath();
}

CZelViewerXCtrl::~CZelViewerXCtrl() {
    // No job may outlive the control: stop and join whatever still runs
    // (normally the window's destruction has done so already).
    OnDestroy();
    m_pageJob.EndStream();
    m_pageJob.EndDocument();
    CloseServerConnection();
    m_display.Preview().reset();
    m_runData.DatasetTexts().reset();
    m_runData.ArgumentMap().reset();
    m_runData.SqlMap().reset();
    if (m_pReportForm)
        ReleaseReportForm();
    ClearAllRunData();
    m_runData.CommonValues().reset();
    if (m_runData.CommonImages()) {
        // The map holds only paths, so the files must be deleted before it is dropped. The result
        // of remove is ignored; a file that is already gone does no harm.
        for (const auto& [id, path] : *m_runData.CommonImages())
            std::remove(path.ToUtf8().c_str());
        m_runData.CommonImages().reset();
    }
    m_runData.CommonFonts().reset();
    m_display.ToolBar().reset();
    m_runData.ReleaseAppDatasets();
    m_runData.ReleaseXmlDatasets();
    m_display.ZrfDocument().reset();
    m_display.ShownDocument().reset();
    m_runData.ForgetSharedRowCounts();
    m_display.StatusPopup().reset();
    m_display.StatusBar().reset();
    m_runData.MetaData().clear();
    for (const auto& path : m_runData.TempFiles())
        std::remove(path.ToUtf8().c_str());
    m_runData.TempFiles().RemoveAll();
    // The log file stays on disk.
    m_log.Close();
    m_display.ProgressWindow().reset();
    // The sinks stay connected through the steps above, so an event raised there on the owner
    // thread can still be delivered.
    m_eventSinks.UnadviseAll();
    --g_liveControls;
}

// ---- IUnknown ----

HRESULT CZelViewerXCtrl::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is answered with the same pointer as IDispatch, since COM compares IUnknown
    // pointers to tell whether two interfaces belong to one object. The casts matter: a void
    // pointer keeps no type, so each branch must first convert to exactly the interface asked for.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_DZelViewerX)
        *object = static_cast<IDispatch*>(this);
    else if (iid == IID_IConnectionPoint)
        *object = static_cast<IConnectionPoint*>(m_xConnectionPoint.get());
    else if (iid == IID_IPersistPropertyBag)
        *object = static_cast<IPersistPropertyBag*>(m_xPersistPropertyBag.get());
    else if (iid == IID_IOleObject)
        *object = static_cast<IOleObject*>(m_xOleObject.get());
    else if (iid == IID_IHostScriptSite)
        *object = static_cast<IHostScriptSite*>(&m_xHostScriptSite);
    else
        return E_NOINTERFACE;
    // Reached only when an interface was found. A refused request leaves the count alone and the
    // out pointer null.
    AddRef();
    return S_OK;
}

ULONG CZelViewerXCtrl::AddRef() {
    return ++m_refCount;
}

ULONG CZelViewerXCtrl::Release() {
    // The new count is kept in a local, because m_refCount no longer exists once the object has
    // deleted itself.
    ULONG n = --m_refCount;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CZelViewerXCtrl::CheckCallerThread() const {
    return std::this_thread::get_id() == m_ownerThread ? S_OK : RPC_E_WRONG_THREAD;
}

// ---- window ----

bool CZelViewerXCtrl::OnCreate() {
    // m_pWindow is set early in creation, so a call that arrives while a report below is still
    // running returns here and starts no second creation.
    if (m_pWindow)
        return true;
    if (!platform::HasApplication())
        return false;
    // Lifts a cancel left from the end of an earlier window, before this one starts any work.
    m_jobs.ClearCancel();
    // Made before the viewer windows and before any report runs, because threads hand their events
    // and messages over through it.
    m_pWindow = std::make_unique<platform::MessageWindow>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); });
    if (m_settings.RunValues().execType.IsEmpty())
        m_settings.RunValues().execType = CString("TYPE0");
    ReadScreenSize();
    const bool built = CreateViewerWindows();
    if (m_display.ControlWindow()) {
        // Page captions over the preview: a popup the user may close, and a
        // see-through bar for the searchable preview.
        m_display.StatusPopup() = std::make_unique<CStatusDialog>(GetControlWindow(), [this] {
            if (m_display.Preview())
                m_display.Preview()->StopSpooling();
            HideStatusPopup();
        });
        m_display.StatusBar() = std::make_unique<CStatusBarDialog>(GetControlWindow());
    } else {
        m_display.StatusPopup() = std::make_unique<HeadlessStatusWindow>();
        m_display.StatusBar() = std::make_unique<HeadlessStatusWindow>();
    }
    // This path returns before a report is run, and the host gets no finish-load call.
    if (!built) {
        // The commands that check for a finished creation find it finished;
        // the host has no usable window all the same.
        m_display.ViewerCreated() = TRUE;
        return false;
    }
    // Copied before RunReport, so the choices below follow the type as it was at creation. TYPE0
    // skips the run; a result of 0 shows the frame for TYPE2 only.
    const CString type = m_settings.RunValues().execType;
    // Every display type but the embedded viewer shows (or prints) the
    // report the page named as soon as the window is there.
    if (type != CString("TYPE0") && RunReport() == 0 && type == CString("TYPE2"))
        ShowFrameAfterFailedRun();
    // Set before the two printing types start, so a creation check they meet on the way passes.
    m_display.ViewerCreated() = TRUE;
    if (type == CString("TYPE3")) {
        directPrint();
    } else if (type == CString("TYPE5")) {
        printset();
    } else {
        LoadToolbarTexts();
        if (type != CString("TYPE0"))
            CallHostFinishLoad();
        // The button is checked first because OnListView fills the list only when it finds 32846
        // checked. With fewer than two reports it unchecks and hides the button again.
        if (m_settings.RunValues().ShowDocList) {
            if (m_display.ToolBar())
                m_display.ToolBar()->SetCommandChecked(32846, true);
            OnListView();
        }
        return true;
    }
    // Only TYPE3 and TYPE5 get here: the host hears of the finished load after the print call has
    // returned, and the toolbar texts are not loaded.
    CallHostFinishLoad();
    return true;
}

// May run more than once, as when Close is followed by the destructor. Pointers are tested or
// simply reset, so a second pass finds nothing left to delete.
void CZelViewerXCtrl::OnDestroy() {
    // Jobs first: they post to the window and read the state it shows. A
    // streamed job's waits end at once, so its threads can be joined.
    m_pageJob.Store().Cancel();
    if (m_display.Preview())
        m_display.Preview()->StopSpooling();
    // Must come before the resets below, since a running job may still use the preview, the
    // toolbar or the progress window.
    m_jobs.StopAll();
    // A command still waiting for its timer goes with the window.
    m_display.CommandTimers().clear();
    // The viewer windows are children of the control's window: they go
    // first, so that the window does not delete them a second time.
    CloseFrames();
    m_display.Preview().reset();
    m_display.ToolBar().reset();
    // Cleared before the control window goes, so that OnListView finds no tree instead of a
    // deleted one.
    m_display.ReportTree() = nullptr;
    m_display.StatusPopup().reset();
    m_display.StatusBar().reset();
    m_display.ProgressWindow().reset();
    m_display.ControlWindow().reset();
    // From here on PostMessage answers false, and an event raised on another thread is dropped.
    m_pWindow.reset();
    m_display.ViewerCreated() = FALSE;
}

// False means that nothing was queued, so a caller that passed ownership of something in lParam
// still holds it.
bool CZelViewerXCtrl::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_pWindow && m_pWindow->PostMessage(message, wParam, lParam);
}

LRESULT CZelViewerXCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_WORKER_PROGRESS:
        return OnWorkerProgress(wParam, lParam);
    case WM_DATA_READY:
        return OnDataReady(wParam, lParam);
    case WM_JOB_COMPLETE:
        return OnJobComplete(wParam, lParam);
    // lParam points to a pair on the stack of the waiting FireEvent call. It is borrowed: it must
    // not be deleted here or kept after the return.
    case WM_FIRE_EVENT: {
        // An event raised off the window thread, carried here to be fired.
        auto* ev = reinterpret_cast<std::pair<DISPID, std::vector<Variant>>*>(lParam);
        if (ev)
            m_eventSinks.Fire(ev->first, ev->second);
        return 0;
    }
    case WM_RUN_ON_WINDOW:
        // The function object is borrowed from the sender too, so it has to stay alive until this
        // call returns.
        if (auto* work = reinterpret_cast<const std::function<void()>*>(lParam))
            (*work)();
        return 0;
    default:
        return 0;
    }
}

void CZelViewerXCtrl::PumpPendingMessages() {
    platform::PumpPendingMessages();
}

void CZelViewerXCtrl::EnableToolbar(bool enable) {
    if (m_display.ToolBar())
        m_display.ToolBar()->EnableWindow(enable);
}

void CZelViewerXCtrl::HideStatusPopup() {
    if (m_display.StatusPopup()) {
        m_display.StatusPopup()->Hide();
        m_display.StatusPopup()->Minimize();
    }
}

void CZelViewerXCtrl::HideStatusBar() {
    if (m_display.StatusBar())
        m_display.StatusBar()->Hide();
}

// Shows the message itself, so a caller only has to stop when it gets FALSE. After OnDestroy it
// refuses again until the next creation.
BOOL CZelViewerXCtrl::CheckViewerCreated() {
    if (m_display.ViewerCreated())
        return TRUE;
    AfxMessageBox(CString("ZelViewer의 생성이 완료되지 않았습니다."), MB_OK);
    return FALSE;
}

// ---- events ----

void CZelViewerXCtrl::FireEvent(DISPID id, std::vector<Variant> args) {
    // On the owner thread the event fires directly, with or without a window. On another thread it
    // is sent through the window, and without a window it is dropped, since sinks must not be
    // called there.
    if (std::this_thread::get_id() == m_ownerThread || !m_pWindow) {
        if (std::this_thread::get_id() == m_ownerThread)
            m_eventSinks.Fire(id, std::move(args));
        return;
    }
    // Sinks are called on the window thread only; a job thread hands the
    // event over and waits until it has been delivered (or the window is gone).
    std::pair<DISPID, std::vector<Variant>> ev{id, std::move(args)};
    // The event travels by address, so this has to be the waiting SendMessage. A posted message
    // would be handled after ev had left the stack.
    m_pWindow->SendMessage(WM_FIRE_EVENT, 0, reinterpret_cast<LPARAM>(&ev));
}

void CZelViewerXCtrl::FirePrintEnd() {
    FireEvent(EVENTID_PrintEnd, {});
}

void CZelViewerXCtrl::FireLinkButtonDown(const CString& fileName, const CString& argument) {
    FireEvent(EVENTID_LinkButtonDown, {Variant(fileName), Variant(argument)});
}

void CZelViewerXCtrl::FireOnKeyDown(int16_t nChar, BOOL shift, BOOL ctrl, BOOL alt) {
    // Comparing with 0 turns any nonzero BOOL into a plain true, and Variant::Bool passes the keys
    // as booleans, not as numbers.
    FireEvent(EVENTID_OnKeyDown,
              {Variant(nChar), Variant::Bool(shift != 0), Variant::Bool(ctrl != 0), Variant::Bool(alt != 0)});
}

void CZelViewerXCtrl::FireOnPageMove(int page) {
    // An exception while the event is delivered ends here, so the page move that raised it carries
    // on.
    try {
        FireEvent(EVENTID_OnPageMove, {Variant(static_cast<int32_t>(page))});
    } catch (...) {
    }
}

void CZelViewerXCtrl::FireExportEnd() {
    FireEvent(EVENTID_ExportEnd, {});
}
