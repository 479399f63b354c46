#include "repository/component/CDataComponent.h"

void CDataComponent::UpdateFastMode() {
    int fast = 1;
    int groupHeaders = 0;
    for (const auto& band : GetBands()) {
        if (band->GetBandKind() == 5)
            ++groupHeaders;
        if (band->GetFastFlag() == 0 || band->IsExpandable() || band->GetPageBreak() ||
            (band->GetIteration() && groupHeaders > 1)) {
            fast = 0;
            break;
        }
    }
    SetFastFlag(fast);
}
