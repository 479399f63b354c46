// The searchable document and the search command of the control, and the
// events the preview raises through the control (keys and page moves).

#include "control/ControlEngineContext.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"

void CZelViewerXCtrl::SetSearchDocument(std::unique_ptr<IZelDocument> document) {
    IZelDocument* shown = document.get();
    // The first document set stays the searchable one; a later one is kept
    // alive here as long as the preview may show it.
    std::unique_ptr<IZelDocument> previous;
    if (!m_display.ZrfDocument())
        m_display.ZrfDocument() = std::move(document);
    else if (document) {
        previous = std::move(m_display.ShownDocument());
        m_display.ShownDocument() = std::move(document);
    }
    // The widgets change on the window thread; a retrieve job calls this
    // from its own.
    RunOnWindowThread([this, shown] {
        if (m_display.Preview() && shown)
            m_display.Preview()->ShowZelDocument(shown);
        if (m_display.ToolBar())
            m_display.ToolBar()->ShowButtonGroup(CString("SEARCH"), TRUE);
        PlaceStatusBar();
    });
    previous.reset();
}

void CZelViewerXCtrl::UpdateToolbarPage(int page) {
    RunOnWindowThread([this, page] {
        if (m_display.ToolBar() && page >= 1 && page <= m_display.ToolBar()->GetPageCount())
            m_display.ToolBar()->GoToPage(page);
    });
}

void CZelViewerXCtrl::OnSearch() {
    ControlEngineContext context(EngineParts());
    m_search.RunDialog(context, *m_services.viewer);
}

void CZelViewerXCtrl::HandleKeyDown(int16_t nChar, BOOL shift, BOOL ctrl, BOOL alt) {
    // Ctrl+G and Ctrl with the keypad's 6 or 7 open the search window;
    // Ctrl+F is left to the host page, which gets every key as OnKeyDown.
    if (m_settings.Settings().PreviewIsSearchable == 1 && ctrl == 1 &&
        (nChar == 0x47 || nChar == 0x66 || nChar == 0x67))
        OnSearch();
    FireOnKeyDown(nChar, shift, ctrl, alt);
}

void CZelViewerXCtrl::NotifyPageMove() {
    FireOnPageMove(m_display.CurrentPage());
}
