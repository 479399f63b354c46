#include "export/PDF/DocListener.h"

bool DocListener::Add(const Element&) {
    return true;
}

bool DocListener::SetPageSize(const TextRectangle&) {
    return true;
}

bool DocListener::SetMargins(float, float, float, float) {
    return true;
}

bool DocListener::SetMarginMirroring(bool) {
    return true;
}

void DocListener::SetPageCount(int32_t) {}
