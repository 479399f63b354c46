#pragma once
// The control's job slots: one worker thread per kind of job at most, the
// message-pumping waits that keep two jobs of one control from running at
// once, and the stop that ends every job when the control goes away.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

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
    // Set while the jobs are being stopped; long job bodies poll it.
    bool IsCancelled() const { return m_bCancel.load(); }
    void ClearCancel() { m_bCancel = false; }

    // Runs the body inline, or after the other jobs on the slot's thread,
    // waiting for it to end.
    template <class Body> void Run(JobSlotIndex slot, bool threaded, Body body) {
        if (!threaded) {
            body();
            return;
        }
        WaitForAll();
        if (Start(slot, std::move(body)))
            WaitFor(slot);
    }

private:
    std::array<JobSlot, JobSlotCount> m_slots;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_bCancel{false};
};
