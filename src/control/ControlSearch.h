#pragma once
// The text search over the pages of the control's searchable document,
// driven by the search window's buttons: each step goes on from the last
// hit of the same request, or starts over for a new one.

#include "engine/EngineServices.h"

class ControlDisplay;
class IControlRunSite;
class IEngineContext;
class ILocalizedTexts;

class ControlSearch {
public:
    // It searches the display's document and pages its preview; the
    // toolbar follows the page found through the site. All outlive it.
    ControlSearch(const ControlDisplay& display, const ILocalizedTexts& texts, IControlRunSite& site)
        : m_display(display), m_texts(texts), m_site(site) {}
    ControlSearch(const ControlSearch&) = delete;
    ControlSearch& operator=(const ControlSearch&) = delete;

    // One step of the search window's "다음" or "이전".
    void FindText(FindRequest request);
    // Runs the search window; the open flag is set while it runs. A host
    // without widgets has the viewer run it in the context instead.
    void RunDialog(IEngineContext& context, IViewerService& viewer);
    bool IsWindowOpen() const { return m_bWindowOpen != 0; }
    // The request of the previous search step.
    const FindRequest& GetLastRequest() const { return m_lastSearch; }

private:
    const ControlDisplay& m_display;
    const ILocalizedTexts& m_texts;
    IControlRunSite& m_site;
    FindRequest m_lastSearch;
    BOOL m_bWindowOpen = 0;
};
