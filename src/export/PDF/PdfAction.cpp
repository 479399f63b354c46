#include "export/PDF/PdfAction.h"

#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfName.h"

std::unique_ptr<PdfAction> PdfAction::GoToReference(const PdfIndirectReference& destination) {
    auto action = std::make_unique<PdfAction>();
    action->Put("S", std::make_unique<PdfName>("GoTo"));
    action->Put("D", destination.Clone());
    return action;
}
