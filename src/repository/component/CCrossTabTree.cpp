#include "repository/component/CCrossTabComponent.h"

void CCrossTabComponent::BuildCrosstabTree(CReportForm* form) {
    StoreAndMeasure(form);
}
void CCrossTabComponent::BuildDataIndexes() {}
