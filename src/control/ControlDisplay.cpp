#include "control/ControlDisplay.h"

#include <QTimer>

#include "control/ControlWindow.h"

ControlDisplay::ControlDisplay() = default;

ControlDisplay::~ControlDisplay() = default;

void ControlDisplay::PutSpoolResult(int pages, const CString& error) {
    std::lock_guard<std::mutex> lock(m_spoolResultLock);
    m_spoolResult = {pages, error};
}

std::optional<std::pair<int, CString>> ControlDisplay::TakeSpoolResult() {
    std::optional<std::pair<int, CString>> result;
    std::lock_guard<std::mutex> lock(m_spoolResultLock);
    result.swap(m_spoolResult);
    return result;
}
