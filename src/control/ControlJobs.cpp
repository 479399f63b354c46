#include "control/ControlJobs.h"

#include <algorithm>
#include <system_error>

#include "platform/MessageWindow.h"

namespace {

// The order in which all jobs are waited for.
constexpr JobSlotIndex kWaitOrder[] = {
    SlotRetrieve,      SlotSpool,   SlotRetrievePlugin, SlotHtmlZrfDownload,
    SlotHtmlPageBuild, SlotRefresh, SlotRefreshFrame,   SlotExportReport,
    SlotPrintReport,   SlotPrint,   SlotExportFile,
};

} // namespace

// ---- waiting ----

void ControlJobs::WaitForAll() {
    // The preview's own paging jobs join this wait when the preview arrives.
    for (JobSlotIndex slot : kWaitOrder)
        WaitFor(slot);
}

void ControlJobs::WaitFor(JobSlotIndex slot) {
    std::shared_ptr<JobThread> job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        job = m_slots[slot].job;
    }
    if (!job)
        return;
    // On a job's own thread: never wait for itself, nor for a job that is
    // waiting for this one (that would never end).
    JobThread* current = JobThread::Current();
    if (current) {
        if (job.get() == current || job->waitingOn.load() == current)
            return;
        current->waitingOn = job.get();
    }
    platform::WaitPumping([&](std::chrono::milliseconds t) { return job->WaitFor(t); });
    if (current)
        current->waitingOn = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_slots[slot].job == job)
            m_slots[slot].job.reset();
    }
    job->Join();
}

void ControlJobs::StopAll() {
    // Teardown: every running job is asked to stop and its thread joined.
    // The wait keeps handling messages, so a job that is handing an event
    // or a message to the window thread gets its answer and can end.
    m_bCancel = true;
    std::vector<std::shared_ptr<JobThread>> jobs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (JobSlotIndex slot : kWaitOrder) {
            if (m_slots[slot].job)
                jobs.push_back(std::move(m_slots[slot].job));
            m_slots[slot].job.reset();
        }
    }
    JobThread* current = JobThread::Current();
    for (auto& job : jobs) {
        if (job.get() == current)
            continue;
        platform::WaitPumping([&](std::chrono::milliseconds t) { return job->WaitFor(t); });
        job->Join();
    }
    m_bCancel = false;
}

bool ControlJobs::Start(JobSlotIndex slot, std::function<void()> body) {
    try {
        // The thread starts inside the lock, so its body cannot look at the
        // slot (or wait for it) before the job is stored there.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slots[slot].job = std::make_shared<JobThread>(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool ControlJobs::IsBusy(JobSlotIndex slot) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots[slot].job != nullptr;
}

namespace {

int64_t SteadyMs() {
    // Never 0, which stands for "no job running".
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           1;
}

} // namespace

bool ControlJobs::IsOutOfTime() const {
    const int64_t limit = m_timeLimitMs.load();
    const int64_t start = m_runStartMs.load();
    return limit > 0 && start != 0 && SteadyMs() - start >= limit;
}

std::optional<std::chrono::milliseconds> ControlJobs::TimeLeft() const {
    const int64_t limit = m_timeLimitMs.load();
    const int64_t start = m_runStartMs.load();
    if (limit <= 0 || start == 0)
        return std::nullopt;
    return std::chrono::milliseconds(std::max<int64_t>(limit - (SteadyMs() - start), 0));
}

ControlJobs::RunClock::RunClock(ControlJobs& jobs) : m_jobs(jobs) {
    int64_t none = 0;
    m_outer = m_jobs.m_runStartMs.compare_exchange_strong(none, SteadyMs());
}

ControlJobs::RunClock::~RunClock() {
    if (m_outer)
        m_jobs.m_runStartMs = 0;
}

ControlJobs::ControlJobs() {
    static const char* const kSlotNames[JobSlotCount] = {
        "retrieve",          "retrieve (plug-in)", "refresh", "refreshFrame",
        "exportReport",      "printReport",        "print",   "ExportFile",
        "HTML-ZRF download", "HTML page build"};
    for (int i = 0; i < JobSlotCount; ++i)
        m_slots[i].name = kSlotNames[i];
}

long ControlJobs::WaitLimitMs(long capMs) const {
    const auto left = TimeLeft();
    if (!left)
        return std::max(capMs, 0L);
    const long leftMs = std::max<long>(static_cast<long>(left->count()), 1);
    return capMs > 0 ? std::min(capMs, leftMs) : leftMs;
}
