#include "preview/ComboBoxTB.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {

const QColor kFieldColour(0xF1, 0xF1, 0xF1);
const QColor kBorderColour(0xBD, 0xBD, 0xBD);
const QColor kTextColour(0x33, 0x33, 0x33);
const QColor kDisabledTextColour(0xA8, 0xA8, 0xA8);
const QColor kArrowColour(0x23, 0x72, 0xB9);

} // namespace

CComboBoxTB::CComboBoxTB() {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, [this](int index) { OnActivated(index); });
}

bool CComboBoxTB::Create(const QRect& rect, QWidget* parent, UINT command) {
    if (m_created || parent == nullptr)
        return false;
    m_command = command;
    setParent(parent);
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    setFixedHeight(kHeight);
    setGeometry(rect.x(), rect.y(), rect.width(), kHeight);

    // The dropped list matches the field.
    QPalette listPalette = view()->palette();
    listPalette.setColor(QPalette::Base, kFieldColour);
    listPalette.setColor(QPalette::Window, kFieldColour);
    listPalette.setColor(QPalette::Text, kTextColour);
    listPalette.setColor(QPalette::WindowText, kTextColour);
    listPalette.setColor(QPalette::Highlight, kArrowColour);
    listPalette.setColor(QPalette::HighlightedText, Qt::white);
    view()->setPalette(listPalette);
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_created = true;
    return true;
}

int CComboBoxTB::ArrowStripWidth() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void CComboBoxTB::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, kFieldColour);
    painter.setPen(kBorderColour);
    painter.drawRect(client.adjusted(0, 0, -1, -1));

    const int strip = ArrowStripWidth();
    painter.setPen(isEnabled() ? kTextColour : kDisabledTextColour);
    painter.setFont(font());
    const QRect textRect(QPoint(client.left() + 2, client.top() + 8),
                         QPoint(client.right() - strip, client.bottom()));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, currentText());

    // Four rows 7, 5, 3 and 1 pixels long make the arrow.
    const int x = client.right() - strip + strip / 2;
    const int y = client.top() + client.height() / 2 + 2;
    painter.setPen(QPen(isEnabled() ? kArrowColour : kDisabledTextColour, 1));
    for (int row = 0; row < 4; ++row) {
        const int half = 3 - row;
        painter.drawLine(x - half, y - 3 + row, x + half, y - 3 + row);
    }
}

void CComboBoxTB::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    if (height() != kHeight)
        resize(width(), kHeight);
}

void CComboBoxTB::showPopup() {
    m_indexBeforeUser = currentIndex();
    QComboBox::showPopup();
}

void CComboBoxTB::keyPressEvent(QKeyEvent* event) {
    m_indexBeforeUser = currentIndex();
    QComboBox::keyPressEvent(event);
}

void CComboBoxTB::wheelEvent(QWheelEvent* event) {
    m_indexBeforeUser = currentIndex();
    QComboBox::wheelEvent(event);
}

void CComboBoxTB::OnActivated(int index) {
    // Picking the entry that was already selected is no change.
    if (index == m_indexBeforeUser)
        return;
    m_indexBeforeUser = index;
    if (auto* target = dynamic_cast<ICommandTarget*>(parentWidget()))
        target->OnCommand(m_command);
}
