#pragma once
// The report control's shared library, loaded at run time, and the control
// objects a host creates from it. The control is reached only through its
// dispatch interface, its activation interface and its event source.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/ZelViewerXApi.h"
#include "host/ZelViewerDlg.h"

class ControlLibrary {
public:
    // Loads the library: the file beside the running program first, then the
    // one in the lib folder next to the program's folder, then the one the
    // dynamic loader finds by name. `GetError` says why when it fails.
    ControlLibrary();
    explicit ControlLibrary(const std::string& path);
    ~ControlLibrary();
    ControlLibrary(const ControlLibrary&) = delete;
    ControlLibrary& operator=(const ControlLibrary&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    const std::string& GetError() const { return m_error; }
    // A new control by its class identifier; null on failure. The caller releases it.
    IDispatch* CreateControl();
    // Message boxes of the control go to the sink (null: the log sink). The
    // host and the control share one platform layer, so this is the
    // process's sink, the one platform::SetMessageSink sets.
    void SetMessageSink(IMessageSink* sink);
    // Progress of the control's runs goes to the sink (null: nowhere).
    void SetProgressSink(IProgressSink* sink);
    // The names the control takes as a property, page parameter or runtime
    // setting (empty for a library without the query).
    std::vector<std::string> GetSettableNames() const;
    // Those of them whose value is a flag (empty for a library without the query).
    std::vector<std::string> GetFlagNames() const;

private:
    void Load(const std::string& path);
    void* m_handle = nullptr;
    PFN_DllGetClassObject m_getClassObject = nullptr;
    PFN_ZelViewerX_GetSettableNames m_getSettableNames = nullptr;
    PFN_ZelViewerX_GetFlagNames m_getFlagNames = nullptr;
    std::string m_error;
};

// The host window's control site: one activated control at a time, with its
// PrintEnd and ExportEnd events handed to the callback.
class HostControlSite final : public IControlSite {
public:
    HostControlSite(ControlLibrary& library, std::function<void(DISPID)> onEvent);
    ~HostControlSite() override;
    // The widget whose client area the control's window fills; without one
    // the control's window stays where the control keeps it.
    void SetContainer(QWidget* container) { m_container = container; }
    bool CreateControl() override;
    void DestroyControl() override;
    IDispatch* GetControl() override { return m_control; }
    // The size, in pixels, becomes the control's extent in HIMETRIC units of the screen.
    void ResizeControl(int width, int height) override;
    // The control window's size hint.
    bool GetPreferredSize(int& width, int& height) override;

private:
    class EventSink;
    ControlLibrary& m_library;
    std::function<void(DISPID)> m_onEvent;
    IDispatch* m_control = nullptr;
    IConnectionPoint* m_events = nullptr;
    DWORD m_cookie = 0;
    std::unique_ptr<EventSink> m_sink;
    QWidget* m_container = nullptr;
    // The control's window while it sits in the container.
    QPointer<QWidget> m_embedded;
};
