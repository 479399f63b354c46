/*
 * Copies lines and chart pointer but no computed geometry, and looks lines up without throwing.
 */
#include "chart/CVLineController.h"

CVLineController::CVLineController(const CVLineController& other)
    : CObject(other), lines(CopyReferenceLines(other.lines)), chart(other.chart) {}

void CVLineController::SetChart(CChart* owner) {
    chart = owner;
    SetReferenceLinesChart(lines, owner);
}

CVerticalLine* CVLineController::GetLine(int index) const {
    const int count = static_cast<int>(lines.size());
    if (count == 0 || index < 0)
        return nullptr;
    if (index >= count)
        index = 0;
    // An empty slot comes back as null too, so callers must test the result.
    return lines[static_cast<size_t>(index)].get();
}
