// The view's mouse, keys and wheel: the regions of the shown page, links,
// the in-place edit, the item selection and the data tip.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QWheelEvent>

#include "chart/CChart.h"
#include "engine/EngineReportForm.h"
#include "engine/IReportPageRun.h"
#include "platform/CheckedCast.h"
#include "preview/CPreview.h"
#include "preview/DataTip.h"
#include "preview/EditItem.h"
#include "preview/PreviewLinks.h"
#include "repository/CReportForm.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"

namespace {

constexpr UINT kZoomInCommand = 32776;
constexpr UINT kZoomOutCommand = 32775;

class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) {
        if (QGuiApplication::instance())
            QGuiApplication::setOverrideCursor(shape);
    }
    ~OverrideCursor() {
        if (QGuiApplication::instance())
            QGuiApplication::restoreOverrideCursor();
    }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

// The run's parser as the expression map of an item takes it.
class RunExpressionParser final : public IExpressionParser {
public:
    explicit RunExpressionParser(ILayoutServices& services) : m_services(services) {}
    std::unique_ptr<IParsedExpression> Parse(const CString& text) const override {
        return m_services.ParseExpression(text);
    }

private:
    ILayoutServices& m_services;
};

bool Contains(const CRect& r, const QPoint& sheetOrigin, const QPoint& p) {
    return r.left + sheetOrigin.x() <= p.x() && p.x() <= r.right + sheetOrigin.x() &&
           r.top + sheetOrigin.y() <= p.y() && p.y() <= r.bottom + sheetOrigin.y();
}

bool InChartArea(const CRect& area, const QPoint& p) {
    return area.left <= p.x() && p.x() <= area.right && area.top <= p.y() && p.y() <= area.bottom;
}

bool HasEntries(const CStringArray* list) {
    return list && list->GetSize() > 0;
}

// What a point of the chart needs for its link or its tip: values, and
// category names (and series names when `withSeries`).
bool HasPointData(const CChart& chart, bool withSeries) {
    const ChartValueTable* values = chart.GetValueTable();
    return values && !values->empty() && HasEntries(chart.GetCategoryNames()) &&
           (!withSeries || HasEntries(chart.GetSeriesNames()));
}

// A link text of a chart as an expression of the chart's component (so
// that it reads the point under the mouse); a text that parses to nothing
// stays as it is.
CString EvaluateChartLinkText(ILayoutServices* services, CChartBase& component, const CString& text) {
    if (!services || text.IsEmpty())
        return text;
    std::unique_ptr<IParsedExpression> parsed = services->ParseExpression(text);
    if (!parsed || !parsed->GetRoot())
        return text;
    return services->EvaluateFormExpression(&component, parsed->GetRoot());
}

// A Qt key as the control's key event reports it: a virtual key code.
int VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return key & 0xFFFF;
    }
}

} // namespace

// --- regions ---------------------------------------------------------------

void CPreview::ClearHitLists() {
    if (m_owner)
        m_owner->SetDrawingShownPage(true);
    m_hoverItem = nullptr;
    m_hoverKind.Empty();
    m_editedItem = nullptr;
    // The chart pointers go with the copies they point into.
    m_hoverChart = nullptr;
    m_selectedChart = nullptr;
    m_selectedChartId.Empty();
    m_chartSelection.reset();
    m_linkItems.clear();
    m_editItems.clear();
    m_charts.clear();
    m_linkDuplicates.clear();
    m_editDuplicates.clear();
}

CPoint CPreview::GetPreviewOrigin() const {
    return CPoint(m_geo.leftOffset, m_geo.topOffset);
}

void CPreview::AddHitItem(std::vector<HitItem>& list, std::map<CString, int>& duplicates,
                          std::unique_ptr<CReportItem> item) {
    if (!item)
        return;
    const CString id = item->GetId();
    const bool earlier =
        std::any_of(list.begin(), list.end(), [&id](const HitItem& hit) { return hit.item->GetId() == id; });
    if (earlier)
        ++duplicates[id];
    list.push_back(HitItem{std::move(item), std::nullopt});
}

void CPreview::AddLinkItem(std::unique_ptr<CReportItem> item) {
    AddHitItem(m_linkItems, m_linkDuplicates, std::move(item));
}

void CPreview::AddChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) {
    if (chart)
        m_charts.push_back(HitChart{std::move(chart), rect});
}

void CPreview::AddEditItem(std::unique_ptr<CReportItem> item) {
    AddHitItem(m_editItems, m_editDuplicates, std::move(item));
}

void CPreview::SetHitRect(std::vector<HitItem>& list, const std::map<CString, int>& duplicates,
                          const CString& id, const CRect& rect) {
    const auto counted = duplicates.find(id);
    int n = counted == duplicates.end() ? 0 : counted->second;
    for (HitItem& hit : list) {
        if (hit.item->GetId() != id)
            continue;
        if (n-- == 0) {
            hit.rect = rect;
            return;
        }
    }
}

void CPreview::FindEditedValue(const CString& id, const CRect& rect) {
    SetHitRect(m_linkItems, m_linkDuplicates, id, rect);
}

void CPreview::SetEditItemRect(const CString& id, const CRect& rect) {
    SetHitRect(m_editItems, m_editDuplicates, id, rect);
}

QPoint CPreview::ContentPoint(const QPoint& viewPoint) const {
    return viewPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// --- mouse -----------------------------------------------------------------

void CPreview::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = ContentPoint(event->position().toPoint());
    const QPoint sheet = GetSheetOrigin();
    m_hoverItem = nullptr;
    m_hoverKind.Empty();
    for (const HitItem& hit : m_linkItems) {
        if (hit.rect && Contains(*hit.rect, sheet, p)) {
            m_hoverItem = hit.item.get();
            m_hoverKind = CString("LINK");
            break;
        }
    }
    // An editable item wins over a link at the same place.
    for (const HitItem& hit : m_editItems) {
        if (hit.rect && Contains(*hit.rect, sheet, p)) {
            m_hoverItem = hit.item.get();
            m_hoverKind = CString("TEXTEDIT");
            break;
        }
    }
    HoverCharts(p, event->position().toPoint());
    if (m_hoverKind == CString("LINK") || m_hoverChart)
        viewport()->setCursor(Qt::PointingHandCursor);
    else if (m_hoverKind.IsEmpty())
        viewport()->unsetCursor();
    QAbstractScrollArea::mouseMoveEvent(event);
}

CChart* CPreview::ChartOf(const HitChart& hit) {
    const auto* component = dynamic_cast<const CChartBase*>(hit.chart.get());
    return component ? dynamic_cast<CChart*>(component->GetChart()) : nullptr;
}

CRect CPreview::ChartArea(const HitChart& hit) const {
    // The chart is drawn where its rectangle lies on the sheet: the area
    // tested and the point handed to the chart share that one origin.
    const QPoint sheet = GetSheetOrigin();
    CRect area = hit.rect;
    area.OffsetRect(sheet.x(), sheet.y());
    return area;
}

void CPreview::HoverCharts(const QPoint& contentPoint, const QPoint& viewPoint) {
    m_hoverChart = nullptr;
    for (HitChart& hit : m_charts) {
        auto* component = dynamic_cast<CChartBase*>(hit.chart.get());
        CChart* chart = ChartOf(hit);
        const CRect area = ChartArea(hit);
        if (!chart || !InChartArea(area, contentPoint))
            continue;
        const POINT p{contentPoint.x() - area.left, contentPoint.y() - area.top};
        if (component->HasDataLink() && HasPointData(*chart, true)) {
            const auto [series, category] = chart->HitTest(p, m_scale);
            if (series != -1) {
                m_hoverChart = component;
                component->SetLinkCategory(category);
                component->SetLinkSeries(series);
                break;
            }
        }
        if (component->HasCategoryLink() && HasPointData(*chart, false)) {
            const int category = chart->HitTestCategory(p, m_scale).first;
            if (category != -1) {
                m_hoverChart = component;
                component->SetLinkCategory(category);
                break;
            }
        }
    }
    // The data tip of the first chart with tips under the mouse.
    for (HitChart& hit : m_charts) {
        CChart* chart = ChartOf(hit);
        const CRect area = ChartArea(hit);
        if (!chart || !chart->GetToolTip() || !InChartArea(area, contentPoint) || !HasPointData(*chart, true))
            continue;
        const POINT p{contentPoint.x() - area.left, contentPoint.y() - area.top};
        if (m_dataTip && chart->HitTest(p, m_scale).first != -1) {
            CString text;
            chart->GetToolTipText(text, p, m_scale);
            m_dataTip->SetArmed(true);
            m_dataTip->SetTip(viewport()->mapTo(this, viewPoint), text);
            m_dataTip->SetArmed(false);
        }
        break;
    }
}

bool CPreview::SelectChartAt(const QPoint& contentPoint) {
    m_itemSelection.reset();
    m_chartSelection.reset();
    m_selectedChart = nullptr;
    m_selectedChartId.Empty();
    for (const HitChart& hit : m_charts) {
        CChart* chart = ChartOf(hit);
        const CRect area = ChartArea(hit);
        if (!chart || !chart->GetViewerControl() || !HasEntries(chart->GetCategoryNames()) ||
            !InChartArea(area, contentPoint))
            continue;
        m_itemSelection = area;
        m_chartSelection = area;
        m_selectedChart = chart;
        m_selectedChartId = hit.chart->GetId();
        m_selectedChartRect = hit.rect;
        return true;
    }
    return false;
}

bool CPreview::FollowChartLinks() {
    if (!m_hoverChart)
        return false;
    // Following a link may show another page, which drops the registered
    // copies: the links are read before the first one is followed.
    CChartBase& component = *m_hoverChart;
    IReportPageRun* run = Run();
    ILayoutServices* services = run ? &run->GetLayoutServices() : nullptr;
    struct Link {
        CString target, kind;
        CMapStringToString arguments;
    };
    std::vector<Link> links;
    auto evaluated = [&](const CString& target, const CString& kind, const CMapStringToString& arguments) {
        Link link{EvaluateChartLinkText(services, component, target), kind, arguments};
        for (auto& [name, value] : link.arguments)
            value = EvaluateChartLinkText(services, component, value);
        links.push_back(std::move(link));
    };
    if (component.HasDataLink())
        evaluated(component.GetDataLinkTarget(), component.GetDataLinkType(), component.GetDataLinkArgs());
    if (component.HasCategoryLink())
        evaluated(component.GetCategoryLinkTarget(), component.GetCategoryLinkType(),
                  component.GetCategoryLinkArgs());
    m_hoverChart = nullptr;
    for (const Link& link : links)
        FollowLink(link.target, link.kind, link.arguments);
    return true;
}

void CPreview::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && (!m_hoverItem || m_hoverItem != m_editedItem)) {
        SelectChartAt(ContentPoint(event->position().toPoint()));
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_hoverItem && FollowChartLinks())
        return;
    if (event->button() != Qt::LeftButton || !m_hoverItem) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    if (m_hoverKind == CString("TEXTEDIT")) {
        SelectHoveredEditItem();
    } else if (m_hoverKind == CString("LINK")) {
        // The item goes with the page the link may show: follow a copy.
        const CString target = m_hoverItem->GetLinkFileName();
        const CString kind = m_hoverItem->GetLinkStyle();
        const CMapStringToString arguments = m_hoverItem->GetLinkArgs();
        FollowLink(target, kind, arguments);
    }
}

void CPreview::SelectHoveredEditItem() {
    const QPoint sheet = GetSheetOrigin();
    for (const HitItem& hit : m_editItems)
        if (hit.item.get() == m_hoverItem && hit.rect)
            m_itemSelection = CRect(hit.rect->left + sheet.x(), hit.rect->top + sheet.y(),
                                    hit.rect->right + sheet.x(), hit.rect->bottom + sheet.y());
    viewport()->update();
}

void CPreview::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click cleared the selection the first
    // click made: the double click selects the item again.
    if (event->button() == Qt::LeftButton && m_hoverKind == CString("TEXTEDIT"))
        SelectHoveredEditItem();
    if (event->button() == Qt::LeftButton && m_hoverKind == CString("TEXTEDIT") && m_itemSelection) {
        const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        m_editRect = QRect(QPoint(m_itemSelection->left + 1, m_itemSelection->top + 1) - scroll,
                           QPoint(m_itemSelection->right, m_itemSelection->bottom) - scroll);
        StartTextEdit();
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CPreview::PaintSelection(QPainter& painter) const {
    // The item selection in blue; a chart selection alone in white.
    const std::optional<CRect>& shown = m_itemSelection ? m_itemSelection : m_chartSelection;
    if (!shown)
        return;
    const QColor color = m_itemSelection ? QColor(0, 0, 255) : QColor(255, 255, 255);
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect r =
        QRect(QPoint(shown->left, shown->top), QPoint(shown->right, shown->bottom)).translated(-scroll);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // Handles at the corners and the middles of the edges.
    const int hx[3] = {r.left(), r.center().x(), r.right()};
    const int hy[3] = {r.top(), r.center().y(), r.bottom()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                painter.fillRect(QRect(hx[i] - 2, hy[j] - 2, 5, 5), color);
}

void CPreview::ShowItemRect(const CRect& rect) {
    m_chartSelection.reset();
    // The printable area's corner on the sheet, and the sheet's place in the
    // view as the other selections have it, so that the frame lies on the
    // item however the page is centred.
    const QPoint sheet = GetSheetOrigin();
    const int left = sheet.x() + m_geo.leftOffset;
    const int top = sheet.y() + m_geo.topOffset;
    m_itemSelection = CRect(platform::SaturatingCast<int>(rect.left * m_scale + left),
                            platform::SaturatingCast<int>(rect.top * m_scale + top),
                            platform::SaturatingCast<int>(rect.right * m_scale + left),
                            platform::SaturatingCast<int>(rect.bottom * m_scale + top));
    viewport()->update();
}

// --- links -----------------------------------------------------------------

void CPreview::FollowLink(const CString& target, const CString& kind, const CMapStringToString& arguments) {
    if (!m_owner)
        return;
    if (kind == CString("REPORT")) {
        const CString argument = LinkArgumentText(arguments);
        m_owner->RaiseLinkButtonDown(target, argument);
        OverrideCursor wait(Qt::WaitCursor);
        CString fileName = target;
        CString lower = target;
        lower.MakeLower();
        if (!fileName.IsEmpty() && lower.Find(CString(".jrf")) < 0)
            fileName += CString(".jrf");
        m_owner->OpenLinkedReport(fileName, argument);
    } else if (kind == CString("WEBPAGE")) {
        const CString query = LinkQueryText(arguments);
        CString url;
        if (!MakeWebLinkUrl(target, query, url))
            return; // not a web or mail address: nothing opens
        if (m_owner->GetPluginWebPage().CompareNoCase(CString("TRUE")) == 0) {
            m_owner->SetPluginWebPage(url);
            m_owner->RaiseLinkButtonDown(url, query);
        } else {
            m_owner->OpenWebPage(url);
        }
    } else if (kind == CString("SCRIPT")) {
        const CString query = LinkQueryText(arguments);
        ExecuteLinkScript(target, query);
        m_owner->RaiseLinkButtonDown(target, query);
    }
}

void CPreview::ExecuteLinkScript(const CString& call, const CString& query) {
    CString function;
    CStringArray values;
    if (m_owner && SplitLinkScript(call, query, function, values))
        m_owner->CallHostFunction(function, values);
}

// --- in-place edit -----------------------------------------------------------

CEditItem* CPreview::GetEditBox() const {
    return m_editBox;
}

void CPreview::StartTextEdit() {
    m_editedItem = m_hoverItem;
    if (m_editBox) {
        CEditItem* old = m_editBox;
        m_editBox = nullptr;
        old->Detach();
        old->hide();
        old->deleteLater();
    }
    if (!m_editedItem)
        return;
    m_editedId = m_editedItem->GetId();
    auto* box = new CEditItem(viewport(), [this] { CommitTextEdit(); });
    box->setObjectName("EditItem100");
    box->setGeometry(m_editRect);
    QFont font(QString::fromStdString(m_editedItem->GetFaceName().ToUtf8()));
    font.setPixelSize(std::max(1, platform::SaturatingCast<int>(m_editedItem->GetFontSize() * m_scale)));
    const int style = m_editedItem->GetFontStyle();
    font.setBold(style & 1);
    font.setItalic(style & 2);
    box->setFont(font);
    box->SetBkColor(m_editedItem->GetBackColor());
    box->SetTextColor(m_editedItem->GetForeColor());
    CString text = m_editedItem->GetValue();
    box->setPlainText(QString::fromStdString(text.ToUtf8()));
    box->selectAll();
    box->ensureCursorVisible();
    box->setEnabled(true);
    box->show();
    box->setFocus(Qt::OtherFocusReason);
    m_editBox = box;
}

void CPreview::CommitTextEdit() {
    const bool open = m_editBox != nullptr;
    if (open) {
        CEditItem* box = m_editBox;
        m_editBox = nullptr;
        EngineReportForm* engineForm =
            m_owner ? EngineReportForm::FromInterface(m_owner->GetReportForm()) : nullptr;
        CReportForm* controlForm = engineForm ? &engineForm->GetForm() : nullptr;
        CReportForm* runForm = RunForm();
        CReportItem* controlItem = controlForm ? controlForm->FindItem(m_editedId) : nullptr;
        if (controlItem) {
            CString text = CString::FromUtf8(box->toPlainText().toStdString());
            text.Replace(CString("\r\n"), CString("\n"));
            IReportPageRun* run = Run();
            CReportItem* runItem = runForm ? runForm->FindItem(m_editedId) : nullptr;
            for (CReportItem* item : {controlItem, runItem}) {
                if (!item)
                    continue;
                item->SetValue(text);
                // Later layouts keep the edited text: the value expression
                // becomes "this()", the value as it stands.
                ExpressionMap& expressions = item->GetExpressions();
                expressions.erase(CString("0"));
                if (run) {
                    RunExpressionParser parser(run->GetLayoutServices());
                    expressions.insert_or_assign(CString("0"), ExpressionTree(CString("this()"), &parser));
                }
            }
        }
        box->Detach();
        box->hide();
        box->deleteLater();
    }
    m_editedItem = nullptr;
    m_editedId.Empty();
    m_hoverItem = nullptr;
    m_hoverKind.Empty();
    m_editRect = QRect();
    m_itemSelection.reset();
    if (open) {
        if (m_owner && (m_owner->IsZrfShown() || m_owner->IsSpoolRun()))
            ShowDocumentPage(m_currentPage);
        else if (RunForm())
            ShowPage(std::max(1, m_currentPage));
    }
    viewport()->update();
}

// --- data tip ------------------------------------------------------------------

void CPreview::SetDataTip(std::unique_ptr<TFXDataTip> tip) {
    m_dataTip = std::move(tip);
    if (m_dataTip)
        m_dataTip->Create(this);
}

// --- keys and wheel -----------------------------------------------------------

void CPreview::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (m_owner)
        m_owner->HandleKeyDown(VirtualKeyOf(*event), mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                               mods & Qt::AltModifier);
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // A screen at a time through the page, then on to the next page's
        // top (or the previous page's end), as document viewers turn pages.
        TurnScreen(event->key() == Qt::Key_PageDown);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Line steps go through the scroll bar's actions, which turn the
        // page at either end when "ScrollPage" asks for it.
        bar->triggerAction(event->key() == Qt::Key_Down ? QAbstractSlider::SliderSingleStepAdd
                                                        : QAbstractSlider::SliderSingleStepSub);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CPreview::TurnScreen(bool forward) {
    QScrollBar* bar = verticalScrollBar();
    if (forward ? bar->value() < bar->maximum() : bar->value() > 0) {
        bar->triggerAction(forward ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        return;
    }
    if (forward && m_currentPage < m_pageCount)
        NextPageFromScroll();
    else if (!forward && m_currentPage > 1)
        PreviousPageFromScroll();
}

void CPreview::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() == Qt::ControlModifier) {
        if (m_owner)
            m_owner->RunCommand(delta >= 0 ? kZoomInCommand : kZoomOutCommand);
        event->accept();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() > 0) {
        const int lines = QApplication::wheelScrollLines();
        const int n = delta * lines / 120;
        const int page = m_currentPage;
        // A step that turns the page ends the notch: the new page shows
        // from its top (or its end), not some lines into it.
        for (int i = 0; i < std::abs(n) && m_currentPage == page; ++i)
            bar->triggerAction(n > 0 ? QAbstractSlider::SliderSingleStepSub
                                     : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    }
    if (m_owner && m_owner->GetScrollPageSetting() == 1 && horizontalScrollBar()->maximum() == 0) {
        if (delta < 0 && m_currentPage < m_pageCount)
            NextPageFromScroll();
        else if (delta > 0 && m_currentPage > 1)
            PreviousPageFromScroll();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
