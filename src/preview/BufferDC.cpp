#include "preview/BufferDC.h"

#include <QPaintDevice>

namespace {

QRect CoveredRect(const QPainter& target, const QRect& rect) {
    if (!rect.isEmpty())
        return rect;
    if (target.hasClipping())
        return target.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

} // namespace

CBufferDC::CBufferDC(QPainter& target, const QRect& rect)
    : m_target(target), m_rect(CoveredRect(target, rect)) {
    const QPaintDevice* device = target.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const QSize size = m_rect.isEmpty() ? QSize(1, 1) : m_rect.size();
    m_image = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::transparent);
    m_painter.emplace(&m_image);
    m_painter->translate(-m_rect.topLeft());
    m_painter->setClipRect(m_rect);
    m_painter->setFont(target.font());
}

CBufferDC::~CBufferDC() {
    m_painter.reset();
    if (!m_rect.isEmpty())
        m_target.drawImage(m_rect.topLeft(), m_image);
}
