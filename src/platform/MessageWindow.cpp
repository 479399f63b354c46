#include "platform/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>

namespace platform {

namespace {

const char* const kQuitCodeProperty = "zelviewer.quitCode";

int g_argc = 1;
char g_arg0[] = "zelviewer";
char* g_argv[] = {g_arg0, nullptr};

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::User + 0x2A1);
const QEvent::Type kSentMessage = static_cast<QEvent::Type>(QEvent::User + 0x2A2);

struct SendState {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
};

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(kPostedMessage), message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class SendEvent : public QEvent {
public:
    explicit SendEvent(std::shared_ptr<SendState> s) : QEvent(kSentMessage), state(std::move(s)) {}
    std::shared_ptr<SendState> state;
};

} // namespace

// The Qt object that receives the queued messages, and the state shared
// with posting threads. The mutex keeps a post from racing the window's
// destruction.
struct MessageWindow::Impl {
    class Receiver : public QObject {
    public:
        explicit Receiver(Impl* owner) : m_owner(owner) {}
        bool event(QEvent* e) override {
            if (e->type() == kPostedMessage) {
                auto* m = static_cast<MessageEvent*>(e);
                m_owner->Dispatch(m->message, m->wParam, m->lParam);
                return true;
            }
            if (e->type() == kSentMessage) {
                auto state = static_cast<SendEvent*>(e)->state;
                LRESULT r = m_owner->Dispatch(state->message, state->wParam, state->lParam);
                m_owner->Complete(state, r);
                return true;
            }
            return QObject::event(e);
        }

    private:
        Impl* m_owner;
    };

    Handler handler;
    std::mutex mutex;
    std::condition_variable sendDone;
    bool alive = true;
    std::list<std::shared_ptr<SendState>> pendingSends;
    std::unique_ptr<Receiver> receiver;
    Qt::HANDLE ownerThread = nullptr;

    LRESULT Dispatch(UINT m, WPARAM w, LPARAM l) {
        Handler h;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!alive)
                return 0;
            h = handler;
        }
        return h ? h(m, w, l) : 0;
    }

    void Complete(const std::shared_ptr<SendState>& state, LRESULT r) {
        std::lock_guard<std::mutex> lock(mutex);
        state->result = r;
        state->done = true;
        pendingSends.remove(state);
        sendDone.notify_all();
    }
};

MessageWindow::MessageWindow(Handler handler) : m_impl(std::make_shared<Impl>()) {
    m_impl->handler = std::move(handler);
    m_impl->receiver = std::make_unique<Impl::Receiver>(m_impl.get());
    m_impl->ownerThread = QThread::currentThreadId();
}

MessageWindow::~MessageWindow() {
    std::unique_ptr<Impl::Receiver> receiver;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->alive = false;
        m_impl->handler = nullptr;
        for (auto& s : m_impl->pendingSends)
            s->done = true; // result stays 0
        m_impl->pendingSends.clear();
        m_impl->sendDone.notify_all();
        receiver = std::move(m_impl->receiver);
    }
    // Deleting the receiver drops the events still queued for it.
    receiver.reset();
}

bool MessageWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (!m_impl->alive || !m_impl->receiver)
        return false;
    QCoreApplication::postEvent(m_impl->receiver.get(), new MessageEvent(message, wParam, lParam));
    return true;
}

LRESULT MessageWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWindowThread())
        return m_impl->Dispatch(message, wParam, lParam);
    auto state = std::make_shared<SendState>();
    state->message = message;
    state->wParam = wParam;
    state->lParam = lParam;
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (!m_impl->alive || !m_impl->receiver)
        return 0;
    m_impl->pendingSends.push_back(state);
    QCoreApplication::postEvent(m_impl->receiver.get(), new SendEvent(state));
    // Keep the shared state alive past the window's destruction.
    auto impl = m_impl;
    impl->sendDone.wait(lock, [&] { return state->done; });
    return state->result;
}

bool MessageWindow::IsWindowThread() const {
    return QThread::currentThreadId() == m_impl->ownerThread;
}

ApplicationScope::ApplicationScope() {
    if (!QCoreApplication::instance()) {
        // A GUI application, since text is shaped and drawn through Qt's font
        // database, which exists only beside one; offscreen, since a headless
        // process opens no window and must not fail on a display it cannot
        // reach.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(g_argc, g_argv);
        m_created = true;
    }
}

ApplicationScope::~ApplicationScope() {
    if (m_created)
        delete QCoreApplication::instance();
}

bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

bool HasApplication() {
    return QCoreApplication::instance() != nullptr;
}

bool IsApplicationThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PumpPendingMessages() {
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PumpPendingWindowUpdates() {
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitPumping(const std::function<bool(std::chrono::milliseconds)>& waitDone) {
    using namespace std::chrono_literals;
    const bool pump = IsApplicationThread() || QThread::currentThread()->loopLevel() > 0;
    for (;;) {
        bool done = waitDone(10ms);
        if (pump)
            PumpPendingMessages();
        if (done)
            break;
    }
}

void PostQuitMessage(int exitCode) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [exitCode] {
            auto* a = QCoreApplication::instance();
            // Remembered for a loop that starts later; a running loop ends now.
            a->setProperty(kQuitCodeProperty, exitCode);
            QCoreApplication::exit(exitCode);
        },
        Qt::QueuedConnection);
}

int RunMessageLoop() {
    auto* app = QCoreApplication::instance();
    if (!app)
        return -1;
    // A quit handled while no loop ran (inside a wait, say) ends this one at once.
    PumpPendingMessages();
    QVariant pending = app->property(kQuitCodeProperty);
    if (pending.isValid()) {
        app->setProperty(kQuitCodeProperty, QVariant());
        return pending.toInt();
    }
    int code = QCoreApplication::exec();
    app->setProperty(kQuitCodeProperty, QVariant());
    return code;
}

void PostTask(std::function<void()> task) {
    auto* app = QCoreApplication::instance();
    if (!app || !task)
        return;
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace platform
