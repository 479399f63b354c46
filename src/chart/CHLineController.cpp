/*
 * Copies lines and chart pointer but no computed geometry, passes a new chart down to the lines,
 * and looks lines up by index.
 */
#include "chart/CHLineController.h"

#include "platform/Exceptions.h"

CHLineController::CHLineController(const CHLineController& other)
    : CObject(other), lines(CopyReferenceLines(other.lines)), chart(other.chart) {}

void CHLineController::SetChart(CChart* owner) {
    chart = owner;
    SetReferenceLinesChart(lines, owner);
}

CHorizontalLine* CHLineController::GetLine(int index) const {
    // The first three lines are the fixed reference lines every chart has.
    constexpr int kFixedLines = 3;
    const int count = static_cast<int>(lines.size());
    if (index < 0)
        throw CInvalidArgException();
    // With four lines, index 7 becomes 0; with two, index 2 stays as it is and throws below.
    if (index >= kFixedLines && index >= count)
        index = 0;
    if (index >= count || !lines[static_cast<size_t>(index)])
        throw CInvalidArgException();
    return lines[static_cast<size_t>(index)].get();
}
