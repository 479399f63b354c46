#pragma once
// Helpers for the control's tests: calls by name through the dispatch
// interface, a report engine stand-in whose runs can be held open, and the
// surroundings of a control that reads local files.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "control/ControlEngineContext.h"
#include "control/ZelViewerXCtrl.h"
#include "engine/EngineServices.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "support/EngineServiceDoubles.h"
#include "support/FakeDispatch.h"
#include "support/ScratchFolder.h"

namespace zeltest {

inline DISPID IdOf(IDispatch* d, const char* name) {
    CString n(name);
    DISPID id = DISPID_UNKNOWN;
    d->GetIDsOfNames(&n, 1, 0, &id);
    return id;
}

inline Variant Call(IDispatch* d, const char* name, std::vector<Variant> args = {},
                    HRESULT* hrOut = nullptr) {
    DISPPARAMS p{std::move(args)};
    Variant r;
    HRESULT hr = d->Invoke(IdOf(d, name), 0, DISPATCH_METHOD, p, &r, nullptr);
    if (hrOut)
        *hrOut = hr;
    return r;
}

inline Variant Get(IDispatch* d, const char* name) {
    DISPPARAMS p;
    Variant r;
    d->Invoke(IdOf(d, name), 0, DISPATCH_PROPERTYGET, p, &r, nullptr);
    return r;
}

inline HRESULT Put(IDispatch* d, const char* name, Variant v) {
    DISPPARAMS p{{std::move(v)}};
    return d->Invoke(IdOf(d, name), 0, DISPATCH_PROPERTYPUT, p, nullptr, nullptr);
}

// The control behind the context the control hands its services.
inline CZelViewerXCtrl& ControlOf(IEngineContext& context) {
    return dynamic_cast<CZelViewerXCtrl&>(static_cast<ControlEngineContext&>(context).Site());
}

class FakeForm : public IReportForm {
public:
    int GetPageCount() const override { return 1; }
    bool HasArgInfo() const override { return true; }
    const CMap<CString, CString>* GetResourcePictures() const override { return nullptr; }
    void ForgetResourcePictures() override {}
};

// A report engine whose runs record their thread and can be held until
// released (or until the control cancels its jobs).
class HoldingEngine : public zeltest::NoRuntimeBuildingModel, public IViewerService {
public:
    bool IsAvailable() const override { return true; }
    std::unique_ptr<IReportForm> CreateReportForm() override { return std::make_unique<FakeForm>(); }
    bool LoadReportFile(IEngineContext& context, IReportForm& form, const CString&, CString& error) override {
        return LoadReportDefinition(context, form, CString(), error);
    }
    bool LoadReportDefinition(IEngineContext& context, IReportForm&, const CString&,
                              CString& error) override {
        CZelViewerXCtrl* ctrl = &ControlOf(context);
        {
            std::unique_lock<std::mutex> lock(mutex);
            runThread = std::this_thread::get_id();
            ++runs;
            running = true;
            cv.notify_all();
        }
        if (onRun)
            onRun(ctrl);
        std::unique_lock<std::mutex> lock(mutex);
        while (hold && !ctrl->GetJobs().IsCancelled())
            cv.wait_for(lock, std::chrono::milliseconds(5));
        cancelled = ctrl->GetJobs().IsCancelled();
        running = false;
        finishedAt = std::chrono::steady_clock::now();
        error = CString("stopped");
        return !cancelled;
    }
    bool RunReportPreview(IEngineContext&, IReportForm&, CString&) override { return true; }
    bool PrintReport(IEngineContext&, IReportForm&, int, const CString&, bool, CString&) override {
        return true;
    }
    CString GetDefaultPrinterName() override { return CString(); }
    bool IsNoPageExportable(IEngineContext&) override { return true; }
    void EnumeratePrinterNames(CStringArray&) override {}
    void RunSearchDialog(IEngineContext& context) override {
        if (onSearchDialog)
            onSearchDialog(&ControlOf(context));
    }

    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        cv.notify_all();
    }
    bool WaitRunning(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, timeout, [&] { return running; });
    }

    std::mutex mutex;
    std::condition_variable cv;
    bool hold = false;
    bool running = false;
    bool cancelled = false;
    int runs = 0;
    std::thread::id runThread;
    std::chrono::steady_clock::time_point finishedAt;
    std::function<void(CZelViewerXCtrl*)> onRun;
    std::function<void(CZelViewerXCtrl*)> onSearchDialog;
};

// A host's script that records every call and answers by function name.
class RecordingHostScript : public IHostScript {
public:
    struct CallRecord {
        CString name;
        std::vector<CString> args;
    };
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IHostScript)
            return E_NOINTERFACE;
        *object = static_cast<IHostScript*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CallFunction(const CString& name, const std::vector<Variant>& args, Variant* result) override {
        CallRecord call{name, {}};
        for (const Variant& a : args)
            call.args.push_back(a.Text());
        calls.push_back(call);
        if (onCall)
            onCall(name);
        if (name == CString("throws"))
            throw std::runtime_error("script error");
        auto it = answers.find(name);
        if (it == answers.end())
            return DISP_E_UNKNOWNNAME;
        *result = it->second;
        return S_OK;
    }
    std::vector<CString> Names() const {
        std::vector<CString> names;
        for (const CallRecord& c : calls)
            names.push_back(c.name);
        return names;
    }
    std::map<CString, Variant> answers;
    std::vector<CallRecord> calls;
    // Told of each call as it comes, before it is answered.
    std::function<void(const CString&)> onCall;
    std::atomic<ULONG> refs{1};
};

// An event sink that records the events it receives with their arguments.
class EventRecorder : public FakeDispatch {
public:
    // Connects to the control's events; false when that fails.
    bool Connect(IUnknown* control) {
        void* p = nullptr;
        if (FAILED(control->QueryInterface(IID_IConnectionPoint, &p)))
            return false;
        point = static_cast<IConnectionPoint*>(p);
        return SUCCEEDED(point->Advise(this, &cookie));
    }
    void Disconnect() {
        if (point) {
            point->Unadvise(cookie);
            point->Release();
            point = nullptr;
        }
    }
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
};

// The services of a control whose model and viewer are the engine stand-in.
inline EngineServices ServicesOf(HoldingEngine& e) {
    EngineServices s;
    s.model = &e;
    s.viewer = &e;
    return WithDoubles(s);
}

// What a control that reads local files runs in: the application, the
// message boxes recorded, and a scratch folder (`root`) that is the one
// folder the control may read.
struct LocalFilesScene {
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    ScratchFolder scratch;
    std::string root = std::filesystem::canonical(scratch.Path()).string();
    std::unique_ptr<ScopedEnv> config = AllowOnlyFolder(root);
};

} // namespace zeltest
