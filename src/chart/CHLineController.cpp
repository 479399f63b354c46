#include "chart/CHLineController.h"

#include "platform/Exceptions.h"

CHLineController::CHLineController(const CHLineController& other) : CObject(other), chart(other.chart) {
    lines.reserve(other.lines.size());
    for (const std::unique_ptr<CHorizontalLine>& line : other.lines)
        lines.push_back(line ? std::make_unique<CHorizontalLine>(*line) : nullptr);
}

void CHLineController::SetChart(CChart* owner) {
    chart = owner;
    for (const std::unique_ptr<CHorizontalLine>& line : lines) {
        if (line)
            line->SetChart(owner);
    }
}

CHorizontalLine* CHLineController::GetLine(int index) const {
    // The first three lines are the fixed reference lines every chart has.
    constexpr int kFixedLines = 3;
    const int count = static_cast<int>(lines.size());
    if (index < 0)
        throw CInvalidArgException();
    if (index >= kFixedLines && index >= count)
        index = 0;
    if (index >= count || !lines[static_cast<size_t>(index)])
        throw CInvalidArgException();
    return lines[static_cast<size_t>(index)].get();
}
