#include "platform/TopLevelWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <vector>

namespace platform {

struct GuiApplicationScope::Impl {
    int argc;
    std::vector<char*> argv;
    std::unique_ptr<QGuiApplication> app;
};

GuiApplicationScope::GuiApplicationScope(int argc, char** argv) : m_impl(std::make_unique<Impl>()) {
    m_impl->argc = argc > 0 ? 1 : 0;
    m_impl->argv.assign(argv, argv + m_impl->argc);
    m_impl->argv.push_back(nullptr);
    // Qt keeps the references for the application's life.
    m_impl->app = std::make_unique<QGuiApplication>(m_impl->argc, m_impl->argv.data());
}

GuiApplicationScope::~GuiApplicationScope() = default;

struct TopLevelWindow::Impl {
    QWindow window;
    // The state asked for last; a platform without a window manager (the
    // offscreen one) does not report it back.
    State state = State::Hidden;
    int left = 0, top = 0, width = 0, height = 0;
};

TopLevelWindow::TopLevelWindow() : m_impl(std::make_unique<Impl>()) {}
TopLevelWindow::~TopLevelWindow() = default;

void TopLevelWindow::SetTitle(const CString& title) {
    m_impl->window.setTitle(QString::fromStdString(title.ToUtf8()));
}

CString TopLevelWindow::GetTitle() const {
    return CString::FromUtf8(m_impl->window.title().toStdString());
}

void TopLevelWindow::ShowMinimized() {
    m_impl->window.showMinimized();
    m_impl->state = State::Minimized;
}

void TopLevelWindow::ShowMaximized() {
    m_impl->window.showMaximized();
    m_impl->state = State::Maximized;
}

void TopLevelWindow::Hide() {
    m_impl->window.hide();
    m_impl->state = State::Hidden;
}

void TopLevelWindow::RestoreAt(int left, int top, int width, int height) {
    m_impl->window.showNormal();
    m_impl->window.setGeometry(left, top, width, height);
    m_impl->state = State::Normal;
    m_impl->left = left;
    m_impl->top = top;
    m_impl->width = width;
    m_impl->height = height;
}

void TopLevelWindow::BringToFront() {
    m_impl->window.raise();
    m_impl->window.requestActivate();
}

TopLevelWindow::State TopLevelWindow::GetState() const {
    return m_impl->state;
}
int TopLevelWindow::GetLeft() const {
    return m_impl->left;
}
int TopLevelWindow::GetTop() const {
    return m_impl->top;
}
int TopLevelWindow::GetWidth() const {
    return m_impl->width;
}
int TopLevelWindow::GetHeight() const {
    return m_impl->height;
}

int TopLevelWindow::GetScreenHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

} // namespace platform
