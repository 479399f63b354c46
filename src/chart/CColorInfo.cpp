#include "chart/CColorInfo.h"

namespace {

std::unique_ptr<CStringArray> CopyConditionList(const std::unique_ptr<CStringArray>& list) {
    return list ? std::make_unique<CStringArray>(*list) : nullptr;
}

} // namespace

CColorInfo::CColorInfo(const CColorInfo& other)
    : CObject(other), condcolor(CopyConditionList(other.condcolor)),
      expression(CopyConditionList(other.expression)) {}

CString CColorInfo::GetConditionColor(int index) const {
    if (condcolor && index >= 0 && index < condcolor->GetSize())
        return condcolor->GetAt(index);
    // The readers make both lists the same length, so no condition of a
    // definition or a page file lacks its colour.
    return CString();
}

CString CColorInfo::GetConditionExpression(int index) const {
    if (expression && index >= 0 && index < expression->GetSize())
        return expression->GetAt(index);
    return CString();
}

int CColorInfo::GetConditionCount() const {
    if (!expression || expression->IsEmpty())
        return 0;
    // Only the first fifteen conditions are checked for being unset; the
    // graphs test the leading conditions, so a definition lists its used
    // ones first.
    constexpr int kInspected = 15;
    const int size = expression->GetSize();
    int count = size;
    for (int i = 0; i < size && i < kInspected; ++i) {
        if (expression->GetAt(i).IsEmpty())
            --count;
    }
    return count;
}
