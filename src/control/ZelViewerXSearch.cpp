// The text search over the pages of the searchable document, driven by the
// search window's buttons, and the events the preview raises through the
// control (keys and page moves).

#include "control/ControlEngineContext.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"

namespace {

constexpr int kLastMatchMessage = 40009;
constexpr int kNotFoundMessage = 40008;
const char16_t* const kLastMatchText = u"That was the last match we found.";
const char16_t* const kNotFoundText = u"We couldn\u2019t find what you were looking for.";

bool IsSameSearch(const FindRequest& a, const FindRequest& b) {
    return a.matchCase == b.matchCase && a.wholeWord == b.wholeWord && a.text == b.text;
}

} // namespace

void CZelViewerXCtrl::FindText(FindRequest request) {
    // The search window can be opened by its key before a searchable
    // retrieve has made a document: then there is nothing to search.
    IZelDocument* document = m_pZrfDocument.get();
    if (!document)
        return;
    int page = m_pPreview ? m_pPreview->GetCurrentPage() : m_nCurrentPage;
    bool continued = false;
    if (IsSameSearch(request, m_lastSearch)) {
        // The same text again: the next hit of the page shown, else the
        // search goes on from the page next to it.
        if (FindHitList* hits = m_pPreview ? m_pPreview->GetHitList() : nullptr) {
            if (request.forward ? hits->MoveNext() : hits->MovePrev()) {
                m_pPreview->Invalidate();
                return;
            }
            if (request.forward) {
                ++page;
            } else {
                request.fromEnd = 1;
                --page;
            }
            continued = true;
        }
    } else {
        document->ResetFind();
        if (m_pPreview)
            m_pPreview->Invalidate();
    }

    int found = document->FindFromPage(request, page);
    if (found > 0) {
        if (m_pPreview)
            m_pPreview->SetFindRequest(request);
        UpdateToolbarPage(found);
    } else if (continued) {
        AfxMessageBox(m_pLocalizedTexts->Message(kLastMatchMessage, CString(kLastMatchText)), MB_OK);
    } else {
        // Without wrap, a hit behind the start page means the search has
        // passed the last match rather than found none.
        bool behind = false;
        if (!request.wrap) {
            FindRequest back = request;
            back.forward = request.forward ? 0 : 1;
            behind = document->FindFromPage(back, request.forward ? page - 1 : page + 1) > 0;
        }
        if (behind)
            AfxMessageBox(m_pLocalizedTexts->Message(kLastMatchMessage, CString(kLastMatchText)), MB_OK);
        else
            AfxMessageBox(m_pLocalizedTexts->Message(kNotFoundMessage, CString(kNotFoundText)), MB_OK);
        ResetFindRequest(request);
        if (m_pPreview)
            m_pPreview->SetFindRequest(request);
    }
    m_lastSearch = request;
}

void CZelViewerXCtrl::SetSearchDocument(std::unique_ptr<IZelDocument> document) {
    IZelDocument* shown = document.get();
    // The first document set stays the searchable one; a later one is kept
    // alive here as long as the preview may show it.
    std::unique_ptr<IZelDocument> previous;
    if (!m_pZrfDocument)
        m_pZrfDocument = std::move(document);
    else if (document) {
        previous = std::move(m_pShownDocument);
        m_pShownDocument = std::move(document);
    }
    if (m_pPreview && shown)
        m_pPreview->ShowZelDocument(shown);
    previous.reset();
    if (m_pToolBar)
        m_pToolBar->ShowButtonGroup(CString("SEARCH"), TRUE);
    PlaceStatusBar();
}

void CZelViewerXCtrl::UpdateToolbarPage(int page) {
    if (m_pToolBar && page >= 1 && page <= m_pToolBar->GetPageCount())
        m_pToolBar->GoToPage(page);
}

void CZelViewerXCtrl::PlaceStatusBar() {
    // Its place at the lower right corner is the window layer's; here it is shown.
    if (m_pPreview && m_pStatusBar)
        m_pStatusBar->Show();
}

void CZelViewerXCtrl::OnSearch() {
    const EngineServices& services = GetEngineServices();
    if (!services.viewer->IsAvailable()) {
        NotBuiltYet("SearchDialog");
        return;
    }
    m_bSearchWindowOpen = TRUE;
    ControlEngineContext context(*this);
    services.viewer->RunSearchDialog(context);
    m_bSearchWindowOpen = FALSE;
}

void CZelViewerXCtrl::HandleKeyDown(int16_t nChar, BOOL shift, BOOL ctrl, BOOL alt) {
    if (m_set.PreviewIsSearchable == 1 && ctrl == 1 && (nChar == 0x47 || nChar == 0x66 || nChar == 0x67))
        OnSearch();
    FireOnKeyDown(nChar, shift, ctrl, alt);
}

void CZelViewerXCtrl::NotifyPageMove() {
    FireOnPageMove(m_nCurrentPage);
}
