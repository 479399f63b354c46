#include "host/ControlLibrary.h"
#include "platform/CheckedCast.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <filesystem>

#include "platform/Notifier.h"

namespace {

constexpr const char* kControlLibraryName = "libZelViewerX.so";

std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// The folder of the shared platform library this process runs with; empty
// when it cannot be told.
std::string PlatformLibraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&platform::SetMessageSink), &info) == 0 || !info.dli_fname)
        return std::string();
    std::error_code ec;
    const auto path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string() : path.parent_path().string();
}

template <class T> T* QueryAs(IUnknown* u, const IID& iid) {
    void* p = nullptr;
    return u && SUCCEEDED(u->QueryInterface(iid, &p)) ? static_cast<T*>(p) : nullptr;
}

// Pixels of the primary screen to HIMETRIC units (hundredths of a millimetre).
LONG PixelsToHimetric(int pixels, bool vertical) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi =
        screen ? (vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX()) : 96.0;
    return platform::SaturatingCast<LONG>(static_cast<double>(pixels) * 2540.0 / dpi + 0.5);
}

} // namespace

ControlLibrary::ControlLibrary() {
    // Beside the program, then in the lib folder next to its folder (the
    // build tree and an install both lay the files out so), then beside the
    // platform library this program runs with (an install into the system's
    // own lib folder), then wherever the dynamic loader looks for a library
    // by name (LD_LIBRARY_PATH, the system's folders).
    const std::string folder = ProgramFolder();
    std::vector<std::string> candidates;
    if (!folder.empty()) {
        candidates.push_back(folder + "/" + kControlLibraryName);
        candidates.push_back(folder + "/../lib/" + kControlLibraryName);
    }
    const std::string platformFolder = PlatformLibraryFolder();
    if (!platformFolder.empty())
        candidates.push_back(platformFolder + "/" + kControlLibraryName);
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), R_OK) == 0) {
            Load(candidate);
            return;
        }
    }
    Load(kControlLibraryName);
    if (!m_handle)
        m_error =
            std::string(kControlLibraryName) +
            " was not found beside the program, in the lib folder next to it, beside the platform library or "
            "on the library path (" +
            m_error + ")";
}

ControlLibrary::ControlLibrary(const std::string& path) {
    Load(path);
}

void ControlLibrary::Load(const std::string& path) {
    // The library stays mapped after it is closed: its font and picture
    // caches and the exit handlers of the libraries under it live in its
    // memory until the process ends.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_handle) {
        const char* e = ::dlerror();
        m_error = e ? e : "dlopen failed";
        return;
    }
    m_getClassObject = reinterpret_cast<PFN_DllGetClassObject>(::dlsym(m_handle, "DllGetClassObject"));
    m_getSettableNames =
        reinterpret_cast<PFN_ZelViewerX_GetSettableNames>(::dlsym(m_handle, "ZelViewerX_GetSettableNames"));
    m_getFlagNames =
        reinterpret_cast<PFN_ZelViewerX_GetFlagNames>(::dlsym(m_handle, "ZelViewerX_GetFlagNames"));
    if (!m_getClassObject) {
        m_error = "the library has no DllGetClassObject";
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

ControlLibrary::~ControlLibrary() {
    if (m_handle)
        ::dlclose(m_handle);
}

IDispatch* ControlLibrary::CreateControl() {
    if (!m_getClassObject)
        return nullptr;
    void* f = nullptr;
    if (FAILED(m_getClassObject(&CLSID_ZelViewerX, &IID_IClassFactory, &f)) || !f)
        return nullptr;
    auto* factory = static_cast<IClassFactory*>(f);
    void* d = nullptr;
    HRESULT hr = factory->CreateInstance(nullptr, IID_IDispatch, &d);
    factory->Release();
    return SUCCEEDED(hr) ? static_cast<IDispatch*>(d) : nullptr;
}

void ControlLibrary::SetMessageSink(IMessageSink* sink) {
    platform::SetMessageSink(sink);
}

void ControlLibrary::SetProgressSink(IProgressSink* sink) {
    platform::SetProgressSink(sink);
}

namespace {

std::vector<std::string> NamesOf(const char* const* (*query)(size_t*)) {
    std::vector<std::string> names;
    size_t count = 0;
    const char* const* texts = query ? query(&count) : nullptr;
    for (size_t i = 0; texts && i < count; ++i)
        names.emplace_back(texts[i]);
    return names;
}

} // namespace

std::vector<std::string> ControlLibrary::GetSettableNames() const {
    return NamesOf(m_getSettableNames);
}

std::vector<std::string> ControlLibrary::GetFlagNames() const {
    return NamesOf(m_getFlagNames);
}

// Receives the control's events; the site lives longer than its advice.
class HostControlSite::EventSink final : public IDispatch {
public:
    explicit EventSink(HostControlSite& site) : m_site(site) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_DZelViewerXEvents) {
            *object = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetIDsOfNames(const CString*, unsigned, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(LCID, const DispatchTable**) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, LCID, DISPFLAGS, DISPPARAMS&, Variant*, unsigned*) override {
        if (m_site.m_onEvent)
            m_site.m_onEvent(id);
        return S_OK;
    }

private:
    HostControlSite& m_site;
};

HostControlSite::HostControlSite(ControlLibrary& library, std::function<void(DISPID)> onEvent)
    : m_library(library), m_onEvent(std::move(onEvent)), m_sink(std::make_unique<EventSink>(*this)) {}

HostControlSite::~HostControlSite() {
    DestroyControl();
}

bool HostControlSite::CreateControl() {
    DestroyControl();
    IDispatch* control = m_library.CreateControl();
    if (!control)
        return false;
    // A page that embeds the control has it initialised before activation;
    // the control's properties only get their defaults in that step (a
    // bare control has the text engine, toolbar and progress off, among
    // others). The host has no saved state, so the control starts new.
    auto* persist = QueryAs<IPersistPropertyBag>(control, IID_IPersistPropertyBag);
    const HRESULT initialised = persist ? persist->InitNew() : E_NOINTERFACE;
    if (persist)
        persist->Release();
    if (FAILED(initialised)) {
        control->Release();
        return false;
    }
    auto* ole = QueryAs<IOleObject>(control, IID_IOleObject);
    if (!ole || FAILED(ole->DoVerb(OLEIVERB_INPLACEACTIVATE))) {
        if (ole)
            ole->Release();
        control->Release();
        return false;
    }
    QWidget* window = nullptr;
    if (m_container && SUCCEEDED(ole->GetWindow(&window)) && window) {
        // A visible child filling the container's client area.
        window->setParent(m_container);
        window->move(0, 0);
        window->show();
        m_embedded = window;
    }
    ole->Release();
    m_control = control;
    m_events = QueryAs<IConnectionPoint>(control, IID_IConnectionPoint);
    if (m_events && FAILED(m_events->Advise(m_sink.get(), &m_cookie))) {
        m_events->Release();
        m_events = nullptr;
    }
    if (m_container)
        ResizeControl(m_container->width(), m_container->height());
    return true;
}

void HostControlSite::ResizeControl(int width, int height) {
    auto* ole = QueryAs<IOleObject>(m_control, IID_IOleObject);
    if (!ole)
        return;
    SIZEL extent;
    extent.cx = PixelsToHimetric(width, false);
    extent.cy = PixelsToHimetric(height, true);
    ole->SetExtent(DVASPECT_CONTENT, &extent);
    ole->Update();
    ole->Release();
}

bool HostControlSite::GetPreferredSize(int& width, int& height) {
    if (!m_embedded)
        return false;
    const QSize hint = m_embedded->sizeHint();
    width = hint.width();
    height = hint.height();
    return hint.isValid();
}

void HostControlSite::DestroyControl() {
    if (!m_control)
        return;
    if (m_events) {
        m_events->Unadvise(m_cookie);
        m_events->Release();
        m_events = nullptr;
    }
    // The control deletes its own window: the container must no longer hold it.
    if (m_embedded) {
        m_embedded->hide();
        m_embedded->setParent(nullptr);
        m_embedded.clear();
    }
    if (auto* ole = QueryAs<IOleObject>(m_control, IID_IOleObject)) {
        ole->Close(OLECLOSE_NOSAVE);
        ole->Release();
    }
    m_control->Release();
    m_control = nullptr;
}
