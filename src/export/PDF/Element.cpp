#include "export/PDF/Element.h"

bool Element::AddElement(const Element&) {
    return true;
}
