#include "chart/CVLineController.h"

CVLineController::CVLineController(const CVLineController& other) : CObject(other), chart(other.chart) {
    lines.reserve(other.lines.size());
    for (const std::unique_ptr<CVerticalLine>& line : other.lines)
        lines.push_back(line ? std::make_unique<CVerticalLine>(*line) : nullptr);
}

void CVLineController::SetChart(CChart* owner) {
    chart = owner;
    for (const std::unique_ptr<CVerticalLine>& line : lines) {
        if (line)
            line->SetChart(owner);
    }
}

CVerticalLine* CVLineController::GetLine(int index) const {
    const int count = static_cast<int>(lines.size());
    if (count == 0 || index < 0)
        return nullptr;
    if (index >= count)
        index = 0;
    return lines[static_cast<size_t>(index)].get();
}
