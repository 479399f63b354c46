// Spool mode of the preview: the run's pages recorded into a page spool
// while they are laid out, and each page shown drawn back from the spool.

#include <algorithm>

#include "engine/EngineDocumentService.h"
#include "engine/IReportPageRun.h"
#include "engine/PageLoop.h"
#include "platform/CheckedCast.h"
#include "platform/Notifier.h"
#include "preview/CPreview.h"
#include "preview/PreviewDocument.h"
#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/PageOrientationText.h"
#include "supporter/TempFileManager.h"

namespace {

// "C:\reports\sales.jrf" and "/reports/sales.jrf" give "sales".
CString SpoolBaseName(const CString& reportFileName) {
    const int slash = std::max(reportFileName.ReverseFind(u'\\'), reportFileName.ReverseFind(u'/'));
    CString name = reportFileName.Mid(slash + 1);
    const int dot = name.ReverseFind(u'.');
    if (dot >= 0)
        name = name.Left(dot);
    return name;
}

} // namespace

ZelDocument* CPreview::GetSpoolDocument() const {
    return m_spool.get();
}

bool CPreview::SpoolPages(const CString& reportFileName, const std::function<bool(int page)>& onPage,
                          CString& error) {
    if (!BeginSpool(reportFileName, error))
        return false;
    const int pages = RecordSpool(onPage, error);
    EndSpool(pages);
    return pages >= 0 && error.IsEmpty();
}

bool CPreview::BeginSpool(const CString& reportFileName, CString& error) {
    IReportPageRun* run = Run();
    CReportForm* form = run ? &run->GetForm() : nullptr;
    const CPageInfo* info = form ? form->GetPageInfo() : nullptr;
    if (!info || !form->GetRootComponent()) {
        error = CString("There is no report to spool.");
        return false;
    }
    m_picture.reset();
    m_spool.reset();
    m_pageCount = 1;
    m_currentPage = 1;
    CString failure;
    const CString path = MakeTempFilePath(SpoolBaseName(reportFileName), CString("zrf"), &failure);
    if (path.IsEmpty()) {
        AfxMessageBox(failure, MB_OK);
        error = CString("The spool file could not be made.");
        return false;
    }
    const bool portrait = IsPortraitOrientation(info->GetOrientation());
    const int width = portrait ? info->GetWidth() : info->GetHeight();
    const int height = portrait ? info->GetHeight() : info->GetWidth();
    if (!m_spoolMeasuring)
        m_spoolMeasuring = std::make_unique<CDC>();
    try {
        m_spool = std::make_unique<PreviewDocument>(
            m_spoolMeasuring.get(), path, width, height,
            width - info->GetLeftMargin() - info->GetRightMargin(),
            height - info->GetTopMargin() - info->GetBottomMargin(), info->GetLeftMargin(),
            info->GetTopMargin(), info->GetPageSize(), info->GetOrientation(), info->GetLanguage());
        m_spool->SetRepeatRanges(info->GetRepeatPages());
    } catch (const CException& e) {
        m_spool.reset();
        error = CString("The spool file could not be made: ") + e.GetErrorMessage();
        return false;
    }
    m_spoolContinue = true;
    m_spoolRun = run;
    return true;
}

int CPreview::RecordSpool(const std::function<bool(int page)>& onPage, CString& error) {
    // Only the spool and the run's form are touched here: a worker may
    // record while the window shows the pages already appended.
    IReportPageRun* run = m_spoolRun;
    if (!run || !m_spool) {
        error = CString("There is no spool to record into.");
        return -1;
    }
    CReportForm& form = run->GetForm();
    int pages = 0;
    try {
        const CDCBand* groupBand = form.GetRootComponent()->FindBand(CString("MP"));
        PagePass pass(form, ExportMode::Screen(), 1.0);
        while (!pass.IsDone() && m_spoolContinue.load()) {
            const int group = groupBand ? groupBand->GetGroupIndex() : 0;
            m_spool->NewPage();
            std::unique_ptr<ZelRecordingCDC> dc = m_spool->CreatePageDC();
            form.RestoreCarryValues(pages + 1);
            if (!pass.LayoutNext(*dc, true, error)) {
                m_spool->AbandonPage();
                break;
            }
            dc.reset();
            m_spool->AppendPage(group);
            ++pages;
            if (onPage && !onPage(pages))
                break;
        }
        m_spool->FinishSpool();
    } catch (const CException& e) {
        m_spool->AbandonPage();
        error = CString("The spool file could not be written: ") + e.GetErrorMessage();
        return -1;
    }
    return pages;
}

void CPreview::EndSpool(int pages) {
    if (pages < 0) {
        // A spool that could not be written is not shown in part.
        m_spool.reset();
        m_pageCount = 1;
        return;
    }
    m_pageCount = std::max(1, pages);
    if (CReportForm* form = RunForm())
        form->m_totalPages = pages;
}

ZelDocument* CPreview::ShownPageDocument() const {
    if (m_spool && m_owner && m_owner->IsSpoolRun())
        return m_spool.get();
    auto* loaded = dynamic_cast<EngineZelDocument*>(m_document);
    return loaded ? &loaded->GetDocument() : nullptr;
}

void CPreview::RenderDocumentPage(ZelDocument& document, int page) {
    ZelPageSetup setup;
    if (!document.GetOutputPageSetup(page, setup) || setup.width <= 0 || setup.height <= 0) {
        setup.width = document.GetWidth();
        setup.height = document.GetHeight();
        setup.innerWidth = document.GetInnerWidth();
        setup.innerHeight = document.GetInnerHeight();
        setup.originX = document.GetMarginLeft();
        setup.originY = document.GetMarginTop();
    }
    double scale = ComputeFitScale(setup.width, setup.height);
    if (scale <= 0)
        scale = 1.0;
    m_scale = scale;
    m_geo.pageWidth = platform::SaturatingCast<int>(setup.width * scale);
    m_geo.pageHeight = platform::SaturatingCast<int>(setup.height * scale);
    m_geo.pictureWidth = platform::SaturatingCast<int>(setup.innerWidth * scale) + 1;
    m_geo.pictureHeight = platform::SaturatingCast<int>(setup.innerHeight * scale) + 1;
    m_geo.leftOffset = platform::SaturatingCast<int>(setup.originX * scale);
    m_geo.topOffset = platform::SaturatingCast<int>(setup.originY * scale);
    SetViewSize(m_geo.pageWidth, m_geo.pageHeight);
    NotifyPreviewPage();
    m_picture = std::make_unique<RasterDC>(std::max(1, m_geo.pictureWidth), std::max(1, m_geo.pictureHeight));
    m_picture->SetBkMode(TRANSPARENT);
    m_hitList.reset();
    m_lastError.Empty();
    // A loaded document marks the search's matches as it draws them.
    const bool highlight = &document != m_spool.get() && m_owner && m_owner->IsSearchHighlightOn() &&
                           !m_findRequest.text.IsEmpty();
    std::vector<std::vector<CRect>> hits;
    bool busy = false;
    const bool drawn = highlight
                           ? document.RenderPage(m_picture.get(), scale, page, m_findRequest.text, &hits)
                       : &document == m_spool.get() ? m_spool->TryDrawPage(m_picture.get(), scale, page, busy)
                                                    : document.RenderOutputPage(m_picture.get(), scale, page);
    if (busy) {
        // The spool's worker is recording a page: the window does not wait
        // for it but draws this page again in a moment.
        m_spoolRetry.start();
        m_spoolRetryPage = page;
    } else if (!drawn)
        m_lastError = FormatString(CString("The page %d could not be read from the page document."), page);
    // What the page asked of its document and did not find, told once it
    // is drawn rather than in the middle of drawing.
    for (const CString& failure : document.TakeLookupFailures())
        AfxMessageBox(failure, MB_OK);
    if (highlight) {
        m_hitList = std::make_unique<FindHitList>();
        for (const std::vector<CRect>& match : hits) {
            RectArray rects;
            for (const CRect& rect : match)
                rects.Add(rect);
            m_hitList->AppendHit(std::move(rects));
        }
    }
    m_currentPage = page;
    if (m_owner)
        m_owner->SetCurrentPage(page);
}
