#include "repository/component/CCrossTabComponent.h"

CString CCrossTabComponent::MakeMasterKey(const CStringArray*) { return CString(u"ALL"); }
void CCrossTabComponent::PreparePass(CReportForm*, const CStringArray*) {}
void CCrossTabComponent::LoadRows(CReportForm*) {}
void CCrossTabComponent::UpdateDefinition() {}
void CCrossTabComponent::BuildDefinition() {}
void CCrossTabComponent::SelectInstanceRows(CReportForm*, const CStringArray*) {}
void CCrossTabComponent::PrepareInstance(CReportForm*) {}
void CCrossTabComponent::CollectFieldValues(CReportForm*) {}
