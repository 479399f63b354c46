#include "repository/component/CCrossTabComponent.h"

void CCrossTabComponent::StoreAndMeasure(CReportForm*) {}
bool CCrossTabComponent::RestoreInstance() { return false; }
