#include "export/OOXML/XlsxWriter.h"

#include <algorithm>

#include "export/OOXML/XlsxDocument.h"
#include "supporter/PageOrientationText.h"
#include "supporter/ValueConvert.h"

namespace {

// The modes that leave the page height out of the row grid, so each page
// ends at its lowest item and the next follows at once.
bool IsNoPageHeightMode(const CString& mode) {
    for (const char16_t* name : {u"Xlsx_no", u"Xlsx_no_omit", u"EXCEL_NO", u"EXCEL_NO_OMIT"})
        if (mode.CompareNoCase(CString(name)) == 0)
            return true;
    return false;
}

int PaperSizeOf(const CString& paper) {
    if (paper == CString(u"A5"))
        return 11;
    if (paper == CString(u"A3"))
        return 8;
    if (paper == CString(u"Letter"))
        return 1;
    if (paper == CString(u"Legal"))
        return 5;
    // The B sizes the report's printing knows, as printers number them.
    if (paper == CString(u"B4"))
        return 12;
    if (paper == CString(u"B5"))
        return 13;
    return 9;
}

} // namespace

XlsxWriter::XlsxWriter(CDC* reference, const CString& baseSheetName, const XlsxPageSetupArgs& setup,
                       int pageWidth, int pageHeight, const CString& mode, bool fitToPage)
    : m_reference(reference), m_baseName(baseSheetName.IsEmpty() ? CString(u"Sheet") : baseSheetName),
      m_pageHeight(IsNoPageHeightMode(mode) ? 0 : pageHeight) {
    (void)pageWidth;
    XlsxPageSetup pageSetup;
    if (!IsPortraitOrientation(setup.orientation))
        pageSetup.orientation = CString(u"landscape");
    pageSetup.paperSize = PaperSizeOf(setup.paper);
    // A definition without margins gives -1 for each: no margin, never a
    // negative one, which readers take for a page with no room at all.
    pageSetup.leftMargin = PixelsToInches(std::max(0.0, setup.leftMargin));
    pageSetup.topMargin = PixelsToInches(std::max(0.0, setup.topMargin));
    pageSetup.rightMargin = PixelsToInches(std::max(0.0, setup.rightMargin));
    pageSetup.bottomMargin = PixelsToInches(std::max(0.0, setup.bottomMargin));
    m_document = std::make_unique<XlsxDocument>(m_baseName);
    m_document->SetPageSetup(pageSetup);
    m_document->SetFitToPage(fitToPage);
}

XlsxWriter::~XlsxWriter() = default;

int XlsxWriter::GetSheetCount() const {
    return m_document->GetSheetCount();
}

std::unique_ptr<XlsxPageDevice> XlsxWriter::MakeDevice(std::vector<int>* columns) {
    m_nextRow = 0;
    return std::make_unique<XlsxPageDevice>(m_reference, *m_document, m_document->CurrentSheet(),
                                            m_pageHeight, columns);
}

std::unique_ptr<XlsxPageDevice> XlsxWriter::CreateDC(std::vector<int>* columns) {
    m_document->AddSheet();
    return MakeDevice(columns);
}

std::unique_ptr<XlsxPageDevice> XlsxWriter::CreateDCNamed(const CString& name, std::vector<int>* columns) {
    m_document->AddNamedSheet(name);
    return MakeDevice(columns);
}

std::unique_ptr<XlsxPageDevice> XlsxWriter::CreateDCSameSheet(std::vector<int>* columns) {
    return MakeDevice(columns);
}

std::unique_ptr<XlsxPageDevice> XlsxWriter::CreateDCSameSheetNamed(const CString& name,
                                                                   std::vector<int>* columns) {
    m_document->RenameSheet(m_document->CurrentSheet(), name);
    return MakeDevice(columns);
}

void XlsxWriter::SetStartRow(XlsxPageDevice& device) {
    device.SetStartRow(m_nextRow);
}

void XlsxWriter::EndPage(XlsxPageDevice& device) {
    const long long rows = device.CountPageRows();
    if (device.GetStartRow() > 0 && device.GetStartRow() + rows > kXlsxMaxRows) {
        const CString name = m_overflowNamer ? m_overflowNamer() : CString();
        device.MoveToSheet(m_document->AddNamedSheet(name));
        ++m_pagesMovedAtRowLimit;
    }
    // Pages stack down the sheet: the rows above this page are final.
    m_document->SpoolRowsBefore(device.GetStartRow());
    const int leftOutBefore = device.GetItemsLeftOut();
    device.FlushPage();
    m_itemsLeftOut += device.GetItemsLeftOut() - leftOutBefore;
    m_nextRow = device.NextFreeRow();
}

bool XlsxWriter::Save(platform::AtomicFileWriter& out, CString& error) {
    return m_document->Save(out, error);
}

std::vector<CString> XlsxWriter::GetWarnings() const {
    std::vector<CString> lines;
    if (const int pictures = m_document->GetMissingPictureCount())
        lines.push_back(
            FormatString(CString("%d picture(s) could not be stored and were left out."), pictures));
    if (const int cut = m_document->GetCutTextCount())
        lines.push_back(
            FormatString(CString("%d text(s) were cut to the 32,767 characters a cell holds."), cut));
    if (m_pagesMovedAtRowLimit)
        lines.push_back(FormatString(
            CString("%d page(s) started a new sheet because their sheet reached its last row (%d)."),
            m_pagesMovedAtRowLimit, kXlsxMaxRows));
    if (m_itemsLeftOut)
        lines.push_back(
            FormatString(CString("%d item(s) were left out: they lie past the sheet's last row or column."),
                         m_itemsLeftOut));
    return lines;
}
