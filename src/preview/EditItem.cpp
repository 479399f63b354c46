#include "preview/EditItem.h"

#include <QFocusEvent>
#include <QPalette>
#include <QTimer>

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CEditItem::CEditItem(QWidget* parent, std::function<void()> onFocusLost)
    : QPlainTextEdit(parent), m_onFocusLost(std::move(onFocusLost)) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ApplyColors();
}

void CEditItem::SetBkColor(COLORREF color) {
    m_background = color;
    ApplyColors();
}

void CEditItem::SetTextColor(COLORREF color) {
    m_text = color;
    ApplyColors();
}

void CEditItem::ApplyColors() {
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ToQColor(m_background));
    colors.setColor(QPalette::Window, ToQColor(m_background));
    colors.setColor(QPalette::Text, ToQColor(m_text));
    setPalette(colors);
    viewport()->update();
}

void CEditItem::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A menu or another window of the application taking the focus for a
    // moment (a context menu of the box itself) does not end the edit.
    if (event->reason() == Qt::PopupFocusReason || !m_onFocusLost)
        return;
    // The owner deletes the box: not from inside its own event.
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() && m_onFocusLost)
            m_onFocusLost();
    });
}
