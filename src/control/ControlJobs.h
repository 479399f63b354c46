#pragma once
// The control's job slots: one worker thread per kind of job at most, the
// message-pumping waits that keep two jobs of one control from running at
// once, and the stop that ends every job when the control goes away.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "control/JobThread.h"

enum JobSlotIndex : int {
    SlotRetrieve,
    // A spooled preview's pages recorded after the retrieve has returned.
    SlotSpool,
    SlotRetrievePlugin,
    SlotRefresh,
    SlotRefreshFrame,
    SlotExportReport,
    SlotPrintReport,
    // The pages of a print, while the print's caller waits.
    SlotPrint,
    SlotExportFile,
    SlotHtmlZrfDownload,
    SlotHtmlPageBuild,
    JobSlotCount
};

class ControlJobs {
public:
    ControlJobs();
    ControlJobs(const ControlJobs&) = delete;
    ControlJobs& operator=(const ControlJobs&) = delete;

    // Waits, handling messages, for every running job in turn.
    void WaitForAll();
    // Waits, handling messages, for the job of the slot. On a job's own
    // thread it never waits for itself, nor for a job that waits for it.
    void WaitFor(JobSlotIndex slot);
    // Asks every running job to end and joins their threads.
    void StopAll();
    // Starts the body on a worker thread in the slot; false when the thread
    // could not be started.
    bool Start(JobSlotIndex slot, std::function<void()> body);
    bool IsBusy(JobSlotIndex slot) const;
    // Set while the jobs are being stopped, or once the running report job
    // has taken longer than the time limit; long job bodies poll it.
    bool IsCancelled() const { return m_bCancel.load() || IsOutOfTime(); }
    void ClearCancel() { m_bCancel = false; }
    // The longest a report job started through Run may take before it is
    // asked to stop as if cancelled; 0 for no limit.
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimitMs = limit.count(); }
    // True while a job runs past the time limit.
    bool IsOutOfTime() const;
    // What is left of the running job's time limit (0 once it has passed);
    // empty when no limit is in force.
    std::optional<std::chrono::milliseconds> TimeLeft() const;
    // The longest one outside wait of the running job (a picture request, a
    // converter) may take: what is left of the job's time limit, within
    // `capMs` when that is above 0. 0 when neither limits it; at least 1 once
    // the time is up, so that the wait ends at once.
    long WaitLimitMs(long capMs) const;

    // Runs the body inline, or after the other jobs on the slot's thread,
    // waiting for it to end. The time limit counts from here.
    template <class Body> void Run(JobSlotIndex slot, bool threaded, Body body) {
        RunClock clock(*this);
        if (!threaded) {
            body();
            return;
        }
        WaitForAll();
        if (Start(slot, std::move(body)))
            WaitFor(slot);
    }

private:
    // Starts the time limit's clock for the outermost Run and stops it after.
    class RunClock {
    public:
        explicit RunClock(ControlJobs& jobs);
        ~RunClock();
        RunClock(const RunClock&) = delete;
        RunClock& operator=(const RunClock&) = delete;

    private:
        ControlJobs& m_jobs;
        bool m_outer;
    };

    std::atomic<int64_t> m_timeLimitMs{0};
    // Steady-clock milliseconds at which the outermost Run began; 0 when none runs.
    std::atomic<int64_t> m_runStartMs{0};
    std::array<JobSlot, JobSlotCount> m_slots;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_bCancel{false};
};
