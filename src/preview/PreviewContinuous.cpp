// The continuous preview mode: the report's pages laid out as one page as
// tall as all of them (less the margins between them), and as wide as the
// most sheets that stand side by side.

#include <algorithm>
#include <vector>

#include "engine/IReportPageRun.h"
#include "export/ExportOptions.h"
#include "platform/CheckedCast.h"
#include "platform/GdiObjects.h"
#include "preview/CPreview.h"
#include "preview/PreviewDocument.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

void CPreview::ShowWholeReport() {
    IReportPageRun* run = Run();
    CReportForm* form = RunForm();
    const CPageInfo* info = form ? form->GetPageInfo() : nullptr;
    if (!run || !info)
        return;
    int sheetWidth = 0, bodyHeight = 0;
    SheetSize(*form, sheetWidth, bodyHeight);
    const int left = info->GetLeftMargin(), right = info->GetRightMargin();
    const int top = info->GetTopMargin(), bottom = info->GetBottomMargin();
    // The pages follow one another without the margins between them.
    auto heightOfRows = [&](int rows) {
        return rows > 1 ? (bodyHeight - top - bottom) * (rows - 1) + bodyHeight : bodyHeight;
    };
    const std::vector<int> splits(form->m_groupPageRuns.begin(), form->m_groupPageRuns.end());
    const int across = MaxSheetsAcross(splits);
    int totalWidth = sheetWidth;
    int totalHeight = heightOfRows(form->m_totalPages);
    if (across > 1) {
        // Sheets side by side make one row of the page.
        totalWidth = (sheetWidth - left - right) * (across - 1) + sheetWidth;
        totalHeight = heightOfRows(ToLogicalPage(splits, form->m_totalPages));
    }

    m_geo.pageWidth = platform::SaturatingCast<int>(totalWidth * m_scale);
    m_geo.pageHeight = platform::SaturatingCast<int>(totalHeight * m_scale);
    m_geo.pictureWidth = platform::SaturatingCast<int>((totalWidth - left - right) * m_scale) + 1;
    m_geo.pictureHeight = platform::SaturatingCast<int>((totalHeight - top - bottom) * m_scale) + 1;
    m_geo.leftOffset = platform::SaturatingCast<int>(left * m_scale);
    m_geo.topOffset = platform::SaturatingCast<int>(top * m_scale);
    LimitPicture();
    SetViewSize(m_geo.pageWidth, m_geo.pageHeight);
    NotifyPreviewPage();

    // Crosstabs are widened in report units, so the zoom does not change
    // how many of their columns are shown.
    RenderWholeReport(*run, across > 1 ? sheetWidth * across : 0, totalHeight);

    // The sheet takes the extent the items drew once that passes a page.
    if (info->GetHeight() * m_scale < m_usedHeight || info->GetWidth() * m_scale < m_usedWidth) {
        // An extent no item raised leaves its side as it is.
        const int growHeight = m_usedHeight > 0 ? m_usedHeight - m_geo.pictureHeight : 0;
        const int growWidth = m_usedWidth > 0 ? m_usedWidth - m_geo.pictureWidth : 0;
        m_geo.pictureHeight += growHeight;
        m_geo.pageHeight += growHeight;
        m_geo.pictureWidth += growWidth;
        m_geo.pageWidth += growWidth;
        LimitPicture();
        SetViewSize(m_geo.pageWidth, m_geo.pageHeight);
        NotifyPreviewPage();
        const CSize drawn = m_picture->GetSize();
        if (m_geo.pictureWidth > drawn.cx || m_geo.pictureHeight > drawn.cy)
            RenderWholeReport(*run, across > 1 ? sheetWidth * across : 0, totalHeight);
    }
}

void CPreview::LimitPicture() {
    // A picture past the bitmap limits could not be made at all: the page
    // is cut at the limit instead, and the view says so.
    const int width = std::clamp(m_geo.pictureWidth, 1, platform::kMaxBitmapSide);
    const int64_t rowsAllowed = platform::kMaxBitmapPixels / width;
    const int height = static_cast<int>(std::clamp<int64_t>(
        m_geo.pictureHeight, 1, std::min<int64_t>(platform::kMaxBitmapSide, rowsAllowed)));
    m_geo.pageWidth -= m_geo.pictureWidth - width;
    m_geo.pageHeight -= m_geo.pictureHeight - height;
    m_pictureCut = width < m_geo.pictureWidth || height < m_geo.pictureHeight;
    m_geo.pictureWidth = width;
    m_geo.pictureHeight = height;
}

void CPreview::RenderWholeReport(IReportPageRun& run, int crosstabWidth, int totalHeight) {
    NewPagePicture();
    m_usedWidth = m_usedHeight = 0;
    run.DrawWholeReport(
        *m_picture, m_scale, crosstabWidth, totalHeight, [this, &run] { BeginShownPage(run, 1); },
        m_lastError);
    EndShownPage(run, 1);
    if (m_pictureCut && m_lastError.IsEmpty())
        m_lastError = CString("The report is too long to be shown as one page; it is cut at the end of the "
                              "picture.");
}
