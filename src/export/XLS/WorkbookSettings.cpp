#include "export/XLS/WorkbookSettings.h"

const CellType CellType::BOOLEAN(u"Boolean"), CellType::BOOLEAN_FORMULA(u"Boolean Formula"),
    CellType::DATE(u"Date"), CellType::DATE_FORMULA(u"Date Formula"), CellType::ERROR_(u"Error"),
    CellType::EMPTY(u"Empty"), CellType::FORMULA_ERROR(u"Formula Error"), CellType::LABEL(u"Label"),
    CellType::NUMBER(u"Number"), CellType::NUMBER_FORMULA(u"Numerical Formula"),
    CellType::STRING_FORMULA(u"String Formula");

SheetSettings::SheetSettings(const SheetSettings& other)
    : m_orientation(other.m_orientation), m_paperSize(other.m_paperSize), m_protected(other.m_protected),
      m_hidden(other.m_hidden), m_headerMargin(other.m_headerMargin), m_footerMargin(other.m_footerMargin),
      m_scaleFactor(other.m_scaleFactor), m_zoomFactor(other.m_zoomFactor), m_pageStart(other.m_pageStart),
      m_fitWidth(other.m_fitWidth), m_fitHeight(other.m_fitHeight),
      m_horizontalPrintResolution(other.m_horizontalPrintResolution),
      m_verticalPrintResolution(other.m_verticalPrintResolution), m_leftMargin(other.m_leftMargin),
      m_rightMargin(other.m_rightMargin), m_topMargin(other.m_topMargin),
      m_bottomMargin(other.m_bottomMargin), m_fitToPages(other.m_fitToPages),
      m_displayZeroValues(other.m_displayZeroValues), m_showGridLines(other.m_showGridLines),
      m_password(other.m_password), m_passwordHash(other.m_passwordHash),
      m_defaultColumnWidth(other.m_defaultColumnWidth), m_defaultRowHeight(other.m_defaultRowHeight),
      m_horizontalFreeze(other.m_horizontalFreeze), m_verticalFreeze(other.m_verticalFreeze),
      m_copies(other.m_copies) {
    if (other.m_ownPaperSize) {
        SetPaperSize(other.m_paperSize);
    }
}

void SheetSettings::SetPaperSize(const PaperSize* p) {
    if (p == nullptr) {
        return;
    }
    // A size that is not one of the shared constants gets its own copy, so
    // the settings never point at an object that someone else frees.
    std::unique_ptr<PaperSize> made;
    const PaperSize* shared = PaperSize::GetPaperSize(p->GetValue(), made);
    m_ownPaperSize = std::move(made);
    m_paperSize = shared;
}
