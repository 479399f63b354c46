#include "repository/component/CCrossTabComponent.h"

CString CCrossTabComponent::ResolveReference(CReportForm*, const CString&) { return {}; }
CString CCrossTabComponent::ResolveReference(const CString& name) { return ResolveReference(GetForm(), name); }
CString CCrossTabComponent::Aggregate(const ExprNode* tree, int kind, int) {
    return AggregateOfTree(GetForm(), tree, kind);
}
CString CCrossTabComponent::AggregateText(const CString& text, int kind, int) {
    return AggregateOfText(GetForm(), text, kind);
}
CString CCrossTabComponent::AggregateOfText(CReportForm*, const CString&, int) { return CString(u"0"); }
CString CCrossTabComponent::AggregateOfTree(CReportForm*, const ExprNode*, int) { return CString(u"0"); }
CString CCrossTabComponent::ComputeTotal(CReportForm*, const CString&, const CReportItem*, int, int, int, int, int) {
    return {};
}
CString CCrossTabComponent::ComputeTotalAt(CReportForm*, const CString&, int, int, int, int, int) { return {}; }
int CCrossTabComponent::GetDataColumnIndex(CReportForm*, const CString&) const { return -1; }
int CCrossTabComponent::LabelOrdinal(const CString&) { return 0; }
int CCrossTabComponent::LabelValueIndex(const CString&, int) const { return 0; }
int CCrossTabComponent::LineOfPosition(int position, int dataIndex) const { return position + dataIndex; }
