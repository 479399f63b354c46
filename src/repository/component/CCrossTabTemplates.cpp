#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRTitleItem.h"

void CCrossTabComponent::CollectColumnEdges(const ColumnEdgeParams&, std::vector<int>&) const {}
CReportItem* CCrossTabComponent::FindTemplateItem(const CString&, int) const { return nullptr; }
CReportItem* CCrossTabComponent::FindHeaderTemplate(const CString&, const CString&) const { return nullptr; }
CReportItem* CCrossTabComponent::FindCellTemplate(const CString&, const CString&, int) const { return nullptr; }
std::vector<CReportItem*> CCrossTabComponent::ListTemplateItems(const CString&) const { return {}; }
std::vector<CReportItem*> CCrossTabComponent::ListCellTemplates() const { return {}; }
int CCrossTabComponent::CountColumnTemplates() const { return 0; }
int CCrossTabComponent::CountRowTemplates() const { return 0; }
int CCrossTabComponent::CountDataTemplates() const { return 0; }
int CCrossTabComponent::LabelLevel(const CString&) { return 0; }
CString CCrossTabComponent::GetLabel(const CrosstabTextMatrix&, int, int) { return {}; }
CString CCrossTabComponent::GetCellText(int, int) { return CString(u"0"); }
int CCrossTabComponent::CellDataIndex(int, int) const { return 0; }
int CCrossTabComponent::PositionOfLine(int line, int) const { return line; }
int CCrossTabComponent::AxisPositionOfLine(int line, int, const CString&) const { return line; }
void CCrossTabComponent::GenerateDataTitles() {}
CCRTitleItem* CCrossTabComponent::FindTitleItem(const CString&, int) const { return nullptr; }
CCRSumHeaderItem* CCrossTabComponent::FindTotalHeader(const CString&) const { return nullptr; }
CCRSumHeaderItem* CCrossTabComponent::FindTotalHeaderOf(const CString&, int) const { return nullptr; }
std::vector<CCRSumHeaderItem*> CCrossTabComponent::ListTotalHeaders(const CString&) const { return {}; }
int CCrossTabComponent::SumColumnHeaderHeights(int) const { return 0; }
int CCrossTabComponent::SumRowHeaderWidths(int) const { return 0; }
void CCrossTabComponent::ShiftColumnItems(int) {}
void CCrossTabComponent::ShiftRowItems(int) {}
CString CCrossTabComponent::ReferenceNameOf(const CReportItem&) { return {}; }
bool CCrossTabComponent::HasEmptyHeaderFooterBands() const { return true; }
