#include "platform/WindowPainting.h"

#include "platform/CDC.h"
#include "platform/QtSupport.h"

namespace platform {

LentPainter::LentPainter(CDC& dc, QPainter& painter) : m_dc(dc) {
    PaintTarget::Attach(dc, &painter);
}

LentPainter::~LentPainter() {
    PaintTarget::Detach(m_dc);
}

} // namespace platform
