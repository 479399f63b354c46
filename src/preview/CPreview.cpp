#include "preview/CPreview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "chart/CChart.h"
#include "engine/EngineReportForm.h"
#include "engine/IReportPageRun.h"
#include "platform/CheckedCast.h"
#include "platform/WindowPainting.h"
#include "preview/DataTip.h"
#include "preview/EditItem.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewDocument.h"
#include "preview/PreviewFrame.h"
#include "preview/PreviewMenus.h"
#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/ChartExpressionForm.h"
#include "repository/item/CReportItem.h"
#include "supporter/PageOrientationText.h"
#include "supporter/ValueConvert.h"

namespace {

constexpr int kLineStep = 20;
constexpr int kResizeQuietMs = 300;
constexpr int kSpoolRetryMs = 20;

// The scroll bar's width, as the fit computation adds it back to a client
// width that a shown bar has narrowed.
int ScrollBarExtent(const QWidget* widget) {
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

class WaitCursor {
public:
    WaitCursor() {
        if (QGuiApplication::instance())
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (QGuiApplication::instance())
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void CPreview::SheetSize(const CReportForm& form, int& width, int& height) {
    const CPageInfo* info = form.GetPageInfo();
    if (!info) {
        width = height = 0;
        return;
    }
    if (IsPortraitOrientation(info->GetOrientation())) {
        width = info->GetWidth();
        height = info->GetHeight();
    } else {
        width = info->GetHeight();
        height = info->GetWidth();
    }
    if (const CBaseComponent* root = form.GetRootComponent()) {
        for (const char* id : {"PH", "PT"})
            if (const CDCBand* band = root->FindBand(CString(id)))
                height -= band->GetHeight();
    }
}

CPreview::CPreview(IPreviewOwner* owner, QWidget* parent) : QAbstractScrollArea(parent), m_owner(owner) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnVerticalAction(action); });
    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(kResizeQuietMs);
    connect(&m_resizeTimer, &QTimer::timeout, this, [this] { RefitAfterResize(); });
    m_spoolRetry.setSingleShot(true);
    m_spoolRetry.setInterval(kSpoolRetryMs);
    connect(&m_spoolRetry, &QTimer::timeout, this, [this] {
        // Only while the page asked for is still the one shown.
        if (m_spool && m_currentPage == m_spoolRetryPage)
            ShowDocumentPage(m_spoolRetryPage);
    });
    viewport()->setMouseTracking(true);
}

CPreview::~CPreview() = default;

PreviewCommands& CPreview::Commands() {
    if (!m_commands) {
        m_commands = std::make_unique<PreviewCommands>(*this, *m_owner);
        m_contextMenu = std::make_unique<PreviewContextMenu>(*m_commands);
    }
    return *m_commands;
}

void CPreview::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_owner)
        return;
    Commands();
    if (!m_contextMenu->IsReady())
        return;
    // The event comes through the viewport, in its coordinates.
    const QPoint viewPoint = event->pos();
    if (ShowChartMenuAt(ContentPoint(viewPoint), event->globalPos()))
        return;
    viewport()->update();
    m_contextMenu->ShowPageMenu(*m_owner, RunForm(), this, event->globalPos(), m_owner->IsPopupMenuOn());
}

bool CPreview::ShowChartMenuAt(const QPoint& contentPoint, const QPoint& globalPos) {
    if (!SelectChartAt(contentPoint))
        return false;
    viewport()->update();
    m_contextMenu->ShowChartMenu(ChartMenuStateOf(*m_selectedChart), this, globalPos);
    return true;
}

void CPreview::RedrawSelectedChart() {
    if (!m_selectedChart)
        return;
    CChart& chart = *m_selectedChart;
    EngineReportForm* engineForm =
        m_owner ? EngineReportForm::FromInterface(m_owner->GetReportForm()) : nullptr;
    CReportForm* controlForm = engineForm ? &engineForm->GetForm() : nullptr;
    if (m_owner && m_owner->IsPrintViewerControlOn()) {
        // Printing and export show what the viewer changed.
        for (CReportForm* form : {controlForm, RunForm()}) {
            CReportComponent* found = form ? form->FindComponent(m_selectedChartId) : nullptr;
            if (auto* component = dynamic_cast<CChartBase*>(found);
                component && found->GetType() == CString("CHART"))
                component->SetChart(CloneChart(chart));
        }
    }
    const CChartBase* component = nullptr;
    for (const HitChart& hit : m_charts)
        if (ChartOf(hit) == m_selectedChart)
            component = dynamic_cast<const CChartBase*>(hit.chart.get());
    if (!m_picture || !component)
        return;
    // The chart's place in the page picture: its sheet rectangle less the
    // printable area's offsets.
    CRect r = m_selectedChartRect;
    r.OffsetRect(-m_geo.leftOffset, -m_geo.topOffset);
    // The chart's frame lies on its right and bottom edges too.
    m_picture->FillSolidRect(CRect(r.left, r.top, r.right + 1, r.bottom + 1), RGB(255, 255, 255));
    {
        IReportPageRun* run = Run();
        CReportForm* form = controlForm ? controlForm : RunForm();
        ILayoutServices* services =
            run ? &run->GetLayoutServices() : (form ? form->GetLayoutServices() : nullptr);
        ChartExpressionFormScope expressionForm(services ? &services->GetExpressionContext() : nullptr);
        chart.Draw(m_picture.get(), r.left, r.top, m_scale);
    }
    // The items lie on the chart in report units.
    const long x = std::lround(r.left / m_scale);
    const long y = std::lround(r.top / m_scale);
    for (const auto& item : component->GetItems())
        item->Draw(m_picture.get(), static_cast<double>(x), static_cast<double>(y), m_scale);
    if (m_previewPage)
        m_previewPage->SetPageImage(m_geo.pictureWidth, m_geo.pictureHeight, m_picture.get());
    if (m_chartSelection) {
        const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->update(QRect(QPoint(m_chartSelection->left, m_chartSelection->top) - scroll,
                                 QPoint(m_chartSelection->right, m_chartSelection->bottom) - scroll)
                               .adjusted(-4, -4, 4, 4));
    }
}

IReportPageRun* CPreview::Run() const {
    if (!m_owner)
        return nullptr;
    EngineReportForm* form = EngineReportForm::FromInterface(m_owner->GetReportForm());
    return form ? form->GetPageRun() : nullptr;
}

CReportForm* CPreview::RunForm() const {
    IReportPageRun* run = Run();
    return run ? &run->GetForm() : nullptr;
}

bool CPreview::InDocumentMode() const {
    return m_owner && (m_owner->IsZrfShown() || m_owner->IsSpoolRun());
}

int CPreview::Gap() const {
    return m_owner && !m_owner->IsMarginShown() ? 0 : 10;
}

void CPreview::ResetView() {
    m_geo = Geometry();
    m_geo.gap = 10;
    m_picture.reset();
    m_hitList.reset();
}

void CPreview::OnReportRun() {
    ResetView();
    CReportForm* form = RunForm();
    m_pageCount = form && form->m_totalPages > 0 ? form->m_totalPages : 1;
    m_currentPage = 1;
    ComputePageGeometry();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CPreview::ComputePageGeometry() {
    CReportForm* form = RunForm();
    if (!form || !form->GetPageInfo())
        return;
    const CPageInfo* info = form->GetPageInfo();
    int width = 0, height = 0;
    SheetSize(*form, width, height);
    const int printableWidth = width - info->GetLeftMargin() - info->GetRightMargin();
    const int printableHeight = height - info->GetTopMargin() - info->GetBottomMargin();
    m_scale = ComputeFitScale(width, height);
    m_geo.pageWidth = platform::SaturatingCast<int>(width * m_scale);
    m_geo.pageHeight = platform::SaturatingCast<int>(height * m_scale);
    m_geo.pictureWidth = platform::SaturatingCast<int>(printableWidth * m_scale) + 1;
    m_geo.pictureHeight = platform::SaturatingCast<int>(printableHeight * m_scale) + 1;
    m_geo.leftOffset = platform::SaturatingCast<int>(info->GetLeftMargin() * m_scale);
    m_geo.topOffset = platform::SaturatingCast<int>(info->GetTopMargin() * m_scale);
    SetViewSize(m_geo.pageWidth, m_geo.pageHeight);
    NotifyPreviewPage();
}

void CPreview::NotifyPreviewPage() {
    if (!m_previewPage)
        return;
    m_previewPage->SetPageSize(m_geo.pictureWidth, m_geo.pictureHeight);
    m_previewPage->SetScale(m_scale);
}

void CPreview::SetViewSize(int width, int height) {
    m_geo.gap = Gap();
    m_geo.pageWidth = width;
    m_geo.pageHeight = height;
    UpdateScrollBars();
}

void CPreview::UpdateScrollBars() {
    // The scrolled content: the sheet, its frame and shadow, and the gap on
    // both sides.
    const int contentWidth = m_geo.pageWidth + 3 + 2 * m_geo.gap;
    const int contentHeight = m_geo.pageHeight + 3 + 2 * m_geo.gap;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - client.width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - client.height()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
}

QSize CPreview::sizeHint() const {
    if (m_geo.pageWidth <= 0 || m_geo.pageHeight <= 0)
        return QAbstractScrollArea::sizeHint();
    const int gap = m_geo.gap;
    return {m_geo.pageWidth + 3 + 2 * gap + ScrollBarExtent(this), m_geo.pageHeight + 3 + 2 * gap};
}

double CPreview::ComputeFitScale(int pageWidth, int pageHeight) const {
    IPreviewToolBar* toolBar = m_owner ? m_owner->GetToolBar() : nullptr;
    if (!toolBar)
        return m_scale;
    const int zoom = toolBar->GetZoom();
    double s = m_scale;
    if (zoom == kZoomWholePage || zoom == kZoomPageWidth) {
        int cw = viewport()->width();
        const int ch = viewport()->height();
        if (cw <= 0 || ch <= 0 || pageWidth <= 0 || pageHeight <= 0)
            return 1.0;
        const int bar = ScrollBarExtent(this);
        if (verticalScrollBar()->isVisible())
            cw += bar;
        const int g = Gap();
        if (zoom == kZoomPageWidth) {
            s = static_cast<double>(cw - 2 * g) / pageWidth;
            if (pageHeight * s + 2 * g > ch)
                s = static_cast<double>(cw - 2 * g - bar) / pageWidth;
        } else if (m_scale == static_cast<double>(kZoomWholePage)) {
            // The sheet's frame and shadow (3 pixels) fit too: a page
            // that leaves them out scrolls by those pixels.
            s = std::min(static_cast<double>(cw - 2 * g - 3) / pageWidth,
                         static_cast<double>(ch - 2 * g - 3) / pageHeight);
        }
    }
    s = std::floor(s * 1000) / 1000;
    return s < 0 ? 1.0 : s;
}

void CPreview::GetPageSize(int& width, int& height) const {
    width = height = 0;
    if (InDocumentMode()) {
        // The shown page's own size, or the document's.
        if (const ZelDocument* document = ShownPageDocument()) {
            ZelPageSetup setup;
            const bool own =
                document->GetOutputPageSetup(std::max(1, m_currentPage), setup) && setup.width > 0;
            width = own ? setup.width : document->GetWidth();
            height = own ? setup.height : document->GetHeight();
        }
        return;
    }
    if (CReportForm* form = RunForm())
        SheetSize(*form, width, height);
}

// A zoom value's scale: a percentage, or a fit code held as the scale while
// the fit is computed.
static double ScaleOfZoom(int value, int& fitMode) {
    fitMode = CPreview::FitNone;
    if (value == kZoomWholePage) {
        fitMode = CPreview::FitWholePage;
        return kZoomWholePage;
    }
    if (value == kZoomPageWidth) {
        fitMode = CPreview::FitPageWidth;
        return kZoomPageWidth;
    }
    return value / 100.0;
}

void CPreview::SetZoom(int value) {
    if (InDocumentMode() ? !m_document : !RunForm())
        return;
    int fitMode = FitNone;
    const double scale = ScaleOfZoom(value, fitMode);
    m_fitMode = fitMode;
    if (scale == m_scale)
        return;
    ApplyScale(scale);
}

void CPreview::SetScaleValue(int value) {
    int fitMode = FitNone;
    m_scale = ScaleOfZoom(value, fitMode);
}

void CPreview::ApplyScale(double scale) {
    m_scale = scale;
    if (InDocumentMode()) {
        ShowDocumentPage(m_currentPage);
        return;
    }
    ComputePageGeometry();
    if (!(m_owner && m_owner->IsRetrieveRunning()))
        if (CReportForm* form = RunForm())
            ShowPage(std::max(1, form->m_currentPage));
}

void CPreview::ShowPage(int page) {
    if (m_owner && (m_owner->IsZrfShown() || m_owner->IsSpoolRun() || m_owner->IsSearchablePreview())) {
        ShowDocumentPage(page);
        return;
    }
    CReportForm* form = RunForm();
    if (!form || !form->GetRootComponent())
        return;
    WaitCursor wait;
    if (m_owner && m_owner->IsPreviewMode()) {
        // One continuous page shows the whole report, whatever page is asked.
        ShowWholeReport();
    } else {
        RenderReportPage(page);
    }
    if (m_previewPage)
        m_previewPage->SetPageImage(m_geo.pictureWidth, m_geo.pictureHeight, m_picture.get());
    viewport()->update();
}

void CPreview::NewPagePicture() {
    m_picture.reset();
    m_picture = std::make_unique<RasterDC>(std::max(1, m_geo.pictureWidth), std::max(1, m_geo.pictureHeight));
    m_picture->SetBkMode(TRANSPARENT);
    m_hitList.reset();
    m_lastError.Empty();
    m_itemSelection.reset();
    m_chartSelection.reset();
    m_selectedChart = nullptr;
    m_selectedChartId.Empty();
}

void CPreview::BeginShownPage(IReportPageRun& run, int page) {
    // The items of the shown page itself (not of the pages laid out before
    // it) register their regions with the view.
    if (m_owner) {
        m_owner->SetCurrentPage(page);
        m_owner->SetDrawingShownPage(true);
    }
    ClearHitLists();
    EngineItemOwner& items = run.GetItemOwner();
    items.SetPreviewSink(this);
    items.MutableSettings().linkCaptureMode = 1;
}

void CPreview::EndShownPage(IReportPageRun& run, int page) {
    EngineItemOwner& items = run.GetItemOwner();
    items.MutableSettings().linkCaptureMode = 0;
    items.SetPreviewSink(nullptr);
    if (m_owner)
        m_owner->SetDrawingShownPage(false);
    m_currentPage = page;
    if (m_owner)
        m_owner->SetCurrentPage(page);
}

void CPreview::RenderReportPage(int page) {
    NewPagePicture();
    IReportPageRun* run = Run();
    // A page that fails stays white; the reason is kept for the caller.
    run->DrawPage(
        *m_picture, page, m_scale, [this, run, page] { BeginShownPage(*run, page); }, m_lastError);
    EndShownPage(*run, page);
}

void CPreview::ShowDocumentPage(int page) {
    ZelDocument* document = ShownPageDocument();
    if (!document)
        return;
    WaitCursor wait;
    RenderDocumentPage(*document, page);
    if (m_previewPage)
        m_previewPage->SetPageImage(m_geo.pictureWidth, m_geo.pictureHeight, m_picture.get());
    viewport()->update();
}

void CPreview::ShowZelDocument(IZelDocument* document) {
    m_document = document;
    ResetView();
    m_pageCount = document ? std::max(1, document->GetPageCount()) : 1;
    if (document)
        ShowDocumentPage(1);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CPreview::SetFindRequest(const FindRequest& request) {
    m_findRequest = request;
}

void CPreview::TakeFocus() {
    setFocus(Qt::OtherFocusReason);
}

void CPreview::Invalidate() {
    viewport()->update();
}

void CPreview::SetBackgroundColor(const CString& text) {
    m_background = ParseRgbColor(text, u',');
    viewport()->update();
}

void CPreview::SetMarginMarks(bool on) {
    m_marginMarks = on;
    viewport()->update();
}

QPoint CPreview::GetSheetOrigin() const {
    const int g = m_geo.gap;
    const QSize client = viewport()->size();
    const int xoff =
        m_fitMode == FitPageWidth ? g : std::max(g, (client.width() - 2 * g - m_geo.pageWidth - 3) / 2);
    const int yoff = std::max(g, (client.height() - 2 * g - m_geo.pageHeight - 3) / 2);
    return QPoint(xoff, yoff);
}

QPoint CPreview::GetPictureOrigin() const {
    const QPoint sheet = GetSheetOrigin();
    return QPoint(sheet.x() + m_geo.leftOffset - horizontalScrollBar()->value(),
                  sheet.y() + m_geo.topOffset - verticalScrollBar()->value());
}

void CPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, QColor(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    CReportForm* form = RunForm();
    if (!form && !m_document && !m_spool)
        return;

    const QPoint sheet = GetSheetOrigin();
    const int xoff = sheet.x() - horizontalScrollBar()->value();
    const int yoff = sheet.y() - verticalScrollBar()->value();
    const int x0 = xoff + m_geo.leftOffset;
    const int y0 = yoff + m_geo.topOffset;
    const int W = m_geo.pageWidth, H = m_geo.pageHeight;
    const int w = m_geo.pictureWidth, h = m_geo.pictureHeight;

    CDC dc;
    platform::LentPainter lent(dc, painter);
    if (w > 0) {
        // A darker line under a lighter one makes the shadow at the right
        // and bottom edges.
        const COLORREF paper =
            form && form->GetPageInfo() ? form->GetPageInfo()->GetBgColor() : RGB(255, 255, 255);
        CPen shadow(PS_SOLID, 1, RGB(0xA0, 0xA0, 0xA0));
        CPen edge(PS_SOLID, 1, RGB(0xB0, 0xB0, 0xB0));
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        CPen* oldPen = dc.SelectObject(&shadow);
        dc.Rectangle(xoff + 1, yoff + 1, xoff + W + 3, yoff + H + 3);
        dc.SelectObject(&edge);
        dc.Rectangle(xoff, yoff, xoff + W + 2, yoff + H + 2);
        dc.SelectObject(oldPen);
        if (oldBrush)
            dc.SelectObject(oldBrush);
        dc.FillSolidRect(CRect(xoff + 1, yoff + 1, xoff + W + 1, yoff + H + 1), paper);
    }
    if (m_marginMarks && w > 0) {
        // Etched corner marks just outside the printable area.
        const int u = platform::SaturatingCast<int>(m_scale * 10);
        auto etched = [&painter](int x1, int y1, int x2, int y2) {
            painter.setPen(QColor(0xA0, 0xA0, 0xA0));
            painter.drawLine(x1, y1, x2, y2);
            painter.setPen(Qt::white);
            painter.drawLine(x1 + (y1 == y2 ? 0 : 1), y1 + (y1 == y2 ? 1 : 0), x2 + (y1 == y2 ? 0 : 1),
                             y2 + (y1 == y2 ? 1 : 0));
        };
        etched(x0 - u, y0 - 2, x0 - 1, y0 - 2);
        etched(x0 - 2, y0 - u, x0 - 2, y0 - 1);
        etched(x0 + w, y0 - 2, x0 + w + u, y0 - 2);
        etched(x0 + w, y0 - u, x0 + w, y0 - 1);
        etched(x0 - u, y0 + h, x0 - 1, y0 + h);
        etched(x0 - 2, y0 + h, x0 - 2, y0 + h + u);
        etched(x0 + w, y0 + h, x0 + w + u, y0 + h);
        etched(x0 + w, y0 + h, x0 + w, y0 + h + u);
    }
    if (m_picture)
        dc.BitBlt(x0, y0, w, h, m_picture.get(), 0, 0, SRCCOPY);

    if (m_owner && m_owner->IsSearchHighlightOn() && m_hitList) {
        const QColor all(0xFF, 0xFF, 0x00, 0x32), current(0xFF, 0x45, 0x00, 0x32);
        for (int hit = 0; hit < m_hitList->GetHitCount(); ++hit) {
            const RectArray* rects = m_hitList->GetHitRects(hit);
            if (!rects)
                continue;
            for (int i = 0; i < rects->GetSize(); ++i) {
                const RECT& r = (*rects)[i];
                painter.fillRect(QRect(x0 + r.left, y0 + r.top, r.right - r.left, r.bottom - r.top),
                                 hit == m_hitList->GetCurrentHit() ? current : all);
            }
        }
    }
    PaintSelection(painter);
}

void CPreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_geo.gap = Gap();
    UpdateScrollBars();
    IPreviewToolBar* toolBar = m_owner ? m_owner->GetToolBar() : nullptr;
    if (toolBar && (toolBar->GetZoom() == kZoomWholePage || toolBar->GetZoom() == kZoomPageWidth))
        m_resizeTimer.start();
}

void CPreview::RefitAfterResize() {
    IPreviewToolBar* toolBar = m_owner ? m_owner->GetToolBar() : nullptr;
    if (!toolBar)
        return;
    const int zoom = toolBar->GetZoom();
    int width = 0, height = 0;
    GetPageSize(width, height);
    const double fit = ComputeFitScale(width, height);
    if (width > 0 && height > 0 && fit != m_scale) {
        // The fit code goes through the scale so that the fit is computed
        // afresh for the new size.
        m_fitMode = FitNone;
        m_scale = 0;
        SetZoom(zoom);
    }
}

void CPreview::scrollContentsBy(int, int) {
    viewport()->update();
}

void CPreview::OnVerticalAction(int action) {
    QScrollBar* bar = verticalScrollBar();
    const int pos = bar->value();
    const bool down = action == QAbstractSlider::SliderSingleStepAdd;
    const bool up = action == QAbstractSlider::SliderSingleStepSub;
    const bool stuck = (down && pos >= bar->maximum()) || (up && pos <= 0);
    if (!m_owner || m_owner->GetScrollPageSetting() != 1 || !stuck) {
        m_lastScroll = -1;
        return;
    }
    // A line step that cannot move turns the page when it is asked for a
    // second time at the same limit: the first one only shows the user
    // that the page ends there.
    if (m_lastScroll != pos) {
        m_lastScroll = pos;
        return;
    }
    if (down && m_currentPage < m_pageCount)
        NextPageFromScroll();
    else if (up && m_currentPage > 1)
        PreviousPageFromScroll();
}

void CPreview::NextPageFromScroll() {
    if (m_owner)
        m_owner->RunCommand(32773);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_lastScroll = -1;
}

void CPreview::PreviousPageFromScroll() {
    if (m_owner)
        m_owner->RunCommand(32772);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_lastScroll = -1;
}
