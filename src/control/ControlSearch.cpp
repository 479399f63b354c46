#include "control/ControlSearch.h"

#include <QApplication>

#include "preview/SearchDialog.h"

#include "control/ControlDisplay.h"
#include "control/ControlSite.h"
#include "control/ControlWindow.h"
#include "platform/Notifier.h"

namespace {

constexpr int kLastMatchLabel = 40009;
constexpr int kNotFoundLabel = 40008;
const char16_t* const kLastMatchText = u"That was the last match we found.";
const char16_t* const kNotFoundText = u"We couldn\u2019t find what you were looking for.";

bool IsSameSearch(const FindRequest& a, const FindRequest& b) {
    return a.matchCase == b.matchCase && a.wholeWord == b.wholeWord && a.text == b.text;
}

} // namespace

void ControlSearch::FindText(FindRequest request) {
    // The search window can be opened by its key before a searchable
    // retrieve has made a document: then there is nothing to search.
    IZelDocument* document = m_display.ZrfDocument().get();
    if (!document)
        return;
    IPreview* preview = m_display.Preview().get();
    int page = preview ? preview->GetCurrentPage() : m_display.CurrentPage();
    bool continued = false;
    if (IsSameSearch(request, m_lastSearch)) {
        // The same text again: the next hit of the page shown, else the
        // search goes on from the page next to it.
        if (FindHitList* hits = preview ? preview->GetHitList() : nullptr) {
            if (request.forward ? hits->MoveNext() : hits->MovePrev()) {
                preview->Invalidate();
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
        if (preview)
            preview->Invalidate();
    }

    int found = document->FindFromPage(request, page);
    if (found > 0) {
        if (preview)
            preview->SetFindRequest(request);
        // The page found is drawn with its matches marked.
        m_lastSearch = request;
        m_site.UpdateToolbarPage(found);
    } else if (continued) {
        AfxMessageBox(m_texts.Label(kLastMatchLabel, CString(kLastMatchText)), MB_OK | MB_ICONINFORMATION);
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
            AfxMessageBox(m_texts.Label(kLastMatchLabel, CString(kLastMatchText)),
                          MB_OK | MB_ICONINFORMATION);
        else
            AfxMessageBox(m_texts.Label(kNotFoundLabel, CString(kNotFoundText)), MB_OK | MB_ICONINFORMATION);
        ResetFindRequest(request);
        if (preview)
            preview->SetFindRequest(request);
    }
    m_lastSearch = request;
}

void ControlSearch::RunDialog(IEngineContext& context, IViewerService& viewer) {
    m_bWindowOpen = TRUE;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The search window needs no viewer of the control's own: it is a
        // window of its own over the control's window, or over none before
        // that window is made; its buttons step this search.
        SearchDialog dialog(m_display.ControlWindow().get(), &m_texts,
                            [this](const FindRequest& r) { FindText(r); });
        dialog.DoModal();
    } else {
        // A host without widgets has no window to show: the viewer service
        // it was given runs the search its own way.
        viewer.RunSearchDialog(context);
    }
    m_bWindowOpen = FALSE;
}
