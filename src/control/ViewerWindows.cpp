#include "control/ViewerWindows.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/Notifier.h"

void HeadlessProgressWindow::SetProgress(int percent, const CString& caption) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_percent = std::clamp(percent, 0, 100);
        m_caption = caption;
        m_history.Add(caption);
    }
    if (IProgressSink* sink = platform::GetProgressSink())
        sink->Progress(std::clamp(percent, 0, 100), caption);
}

void HeadlessProgressWindow::SetCaption(const CString& caption) {
    int percent = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_caption = caption;
        m_history.Add(caption);
        percent = m_percent;
    }
    if (IProgressSink* sink = platform::GetProgressSink())
        sink->Progress(percent, caption);
}

void HeadlessProgressWindow::Show() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_visible = true;
}

void HeadlessProgressWindow::Hide() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_visible = false;
}

bool HeadlessProgressWindow::IsVisible() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_visible;
}

int HeadlessProgressWindow::GetPercent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_percent;
}

CString HeadlessProgressWindow::GetCaption() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_caption;
}

CStringArray HeadlessProgressWindow::GetCaptionHistory() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_history;
}

void HeadlessStatusWindow::SetCaption(const CString& caption) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caption = caption;
}

void HeadlessStatusWindow::Show() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_visible = true;
    m_minimized = false;
}

void HeadlessStatusWindow::Hide() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_visible = false;
}

void HeadlessStatusWindow::Minimize() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_minimized = true;
}

bool HeadlessStatusWindow::IsVisible() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_visible;
}

CString HeadlessStatusWindow::GetCaption() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_caption;
}

bool HeadlessStatusWindow::IsMinimized() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_minimized;
}
