#include "repository/CPageInfo.h"

#include "repository/ModelTypes.h"
#include "supporter/PageOrientationText.h"
#include "supporter/Rounding.h"

CPageInfo::CPageInfo(const CString& orientation, double dwidth, double dheight, double dtopmargin,
                     double dbottommargin, double dleftmargin, double drightmargin, const CString& pageSize)
    : m_orientation(OrientationName(orientation)), m_pageSize(pageSize), m_language("Korean") {
    SetDWidth(dwidth);
    SetDHeight(dheight);
    SetDTopMargin(dtopmargin);
    SetDBottomMargin(dbottommargin);
    SetDLeftMargin(dleftmargin);
    SetDRightMargin(drightmargin);
}

CPageInfo::CPageInfo(const CPageInfo& other)
    : CObject(other), m_orientation(other.m_orientation), m_loadedOrientation(other.m_loadedOrientation),
      m_width(other.m_width), m_height(other.m_height), m_topMargin(other.m_topMargin),
      m_bottomMargin(other.m_bottomMargin), m_leftMargin(other.m_leftMargin),
      m_rightMargin(other.m_rightMargin), m_pageSize(other.m_pageSize), m_dwidth(other.m_dwidth),
      m_dheight(other.m_dheight), m_dtopMargin(other.m_dtopMargin), m_dbottomMargin(other.m_dbottomMargin),
      m_dleftMargin(other.m_dleftMargin), m_drightMargin(other.m_drightMargin), m_bgColor(other.m_bgColor),
      m_repeatPages(other.m_repeatPages ? std::make_unique<RepeatPageList>(*other.m_repeatPages) : nullptr),
      m_language(other.m_language) {}

int CPageInfo::RoundPoints(double v) {
    return TruncateToInt(RoundDecimal(v, 0));
}

void CPageInfo::SetDWidth(double v) {
    m_dwidth = v;
    m_width = RoundPoints(v);
}

void CPageInfo::SetDHeight(double v) {
    m_dheight = v;
    m_height = RoundPoints(v);
}

// The extra point of the top and left margins keeps content off the very
// edge the way the print path has always placed it.
void CPageInfo::SetDTopMargin(double v) {
    m_dtopMargin = v;
    m_topMargin = TruncateToInt(static_cast<double>(RoundPoints(v)) + 1);
}

void CPageInfo::SetDBottomMargin(double v) {
    m_dbottomMargin = v;
    m_bottomMargin = RoundPoints(v);
}

void CPageInfo::SetDLeftMargin(double v) {
    m_dleftMargin = v;
    m_leftMargin = TruncateToInt(static_cast<double>(RoundPoints(v)) + 1);
}

void CPageInfo::SetDRightMargin(double v) {
    m_drightMargin = v;
    m_rightMargin = RoundPoints(v);
}

bool CPageInfo::IsPortrait() const {
    return IsPortraitOrientation(m_orientation);
}

int CPageInfo::GetPaperWidth() const {
    return IsPortrait() ? m_width : m_height;
}

int CPageInfo::GetPaperHeight() const {
    return IsPortrait() ? m_height : m_width;
}

int CPageInfo::GetPrintableWidth() const {
    return TruncateToInt(static_cast<double>(GetPaperWidth()) - m_leftMargin - m_rightMargin);
}

int CPageInfo::GetPrintableHeight() const {
    return TruncateToInt(static_cast<double>(GetPaperHeight()) - m_topMargin - m_bottomMargin);
}
