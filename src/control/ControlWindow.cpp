#include "control/ControlWindow.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "control/ControlSettings.h"
#include "preview/ViewerInterfaces.h"

namespace {

constexpr UINT kListCommand = 32846;

} // namespace

CControlWindow::CControlWindow(const ControlSettings& settings,
                               const std::unique_ptr<IPreviewToolBar>& toolBar, COLORREF background)
    : m_settings(settings), m_toolBarSlot(toolBar), m_background(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void CControlWindow::SetChildren(QWidget* toolBar, QWidget* reportTree, QWidget* preview) {
    m_toolBar = toolBar;
    m_reportTree = reportTree;
    m_preview = preview;
    LayoutChildren();
}

void CControlWindow::LayoutChildren() {
    const CString& type = m_settings.RunValues().execType;
    const int cx = width(), cy = height();
    if (type != CString("TYPE0") && type != CString("TYPE4")) {
        if (m_preview)
            m_preview->setGeometry(0, 0, cx, cy);
        return;
    }
    IPreviewToolBar* toolBar = m_toolBarSlot.get();
    const bool listShown = toolBar && toolBar->IsCommandChecked(kListCommand);
    if (m_reportTree && !listShown)
        m_reportTree->setGeometry(0, 0, 0, 0);
    if (m_settings.RunValues().toolbar) {
        if (m_toolBar) {
            m_toolBar->setGeometry(1, 1, cx - 2, 44);
            m_toolBar->show();
        }
        int listWidth = 0;
        if (listShown && m_reportTree) {
            m_reportTree->setGeometry(1, 46, 200, cy - 46);
            listWidth = 205;
        }
        if (m_preview)
            m_preview->setGeometry(listWidth + 1, 46, cx - listWidth - 2, cy - 47);
    } else {
        if (m_toolBar)
            m_toolBar->setGeometry(0, 0, 0, 0);
        if (m_preview)
            m_preview->setGeometry(1, 0, cx - 2, cy - 1);
    }
}

void CControlWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(),
                     QColor(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
}

QSize CControlWindow::sizeHint() const {
    if (!m_preview)
        return QWidget::sizeHint();
    QSize size = m_preview->sizeHint() + QSize(2, 1);
    if (m_settings.RunValues().toolbar && m_toolBar) {
        size.rheight() += 46;
        size.setWidth(std::max(size.width(), m_toolBar->sizeHint().width() + 2));
    }
    return size;
}

void CControlWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void CControlWindow::closeEvent(QCloseEvent* event) {
    // A close request never destroys the control's window: the host does.
    event->ignore();
}

void CControlWindow::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
}
