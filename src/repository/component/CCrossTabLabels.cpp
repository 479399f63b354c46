#include "repository/component/CCrossTabComponent.h"

void CCrossTabComponent::AddToLevelList(CrosstabTextMatrix&, int, const CString&) {}
void CCrossTabComponent::SortLevelValues(CrosstabTextMatrix&, const CStringArray&) {}
CCrossTabComponent::TreeLabels CCrossTabComponent::BuildTreeLabels(const CString&, const CrosstabTextMatrix&,
                                                                   const CStringArray&, int, int,
                                                                   const std::vector<int>&,
                                                                   const CrossTabFieldList&) {
    return {};
}
std::vector<std::vector<int>> CCrossTabComponent::GroupFirstPositions(const std::vector<std::vector<int>>&, int) {
    return {};
}
