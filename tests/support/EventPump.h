#pragma once
// Runs the Qt event loop of a test's thread until a condition holds or a
// time limit passes, for work that other threads or the platform deliver.
// The limit only bounds a wait that never ends: a met condition returns at
// once, so it is generous for a loaded machine under the sanitizers.

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

namespace zeltest {

inline bool PumpEventsUntil(const std::function<bool()>& done,
                            std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace zeltest
