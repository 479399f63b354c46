#pragma once
// The text search over the pages of the control's searchable document,
// driven by the search window's buttons: each step goes on from the last
// hit of the same request, or starts over for a new one.

#include "engine/EngineServices.h"

class CZelViewerXCtrl;

class ControlSearch {
public:
    // The control outlives its search; the search only reads and pages it.
    explicit ControlSearch(CZelViewerXCtrl& ctrl) : m_ctrl(ctrl) {}
    ControlSearch(const ControlSearch&) = delete;
    ControlSearch& operator=(const ControlSearch&) = delete;

    // One step of the search window's "다음" or "이전".
    void FindText(FindRequest request);
    // Runs the search window; the open flag is set while it runs.
    void RunDialog();
    bool IsWindowOpen() const { return m_bWindowOpen != 0; }
    // The request of the previous search step.
    const FindRequest& GetLastRequest() const { return m_lastSearch; }

private:
    CZelViewerXCtrl& m_ctrl;
    FindRequest m_lastSearch;
    BOOL m_bWindowOpen = 0;
};
