#include "repository/component/CCrossTabComponent.h"

int CCrossTabComponent::ComputeGridAxis(const CString&) { return 0; }
int CCrossTabComponent::GridLineOfRow(const CString&, int) { return -1; }
int CCrossTabComponent::GridLineOfRowAndData(const CString&, int, int) { return -1; }
void CCrossTabComponent::BuildGridLabels() {}
void CCrossTabComponent::BuildFullGrid(CReportForm*) {}
