/*
 * Carries one DOCX document from page to page: the text direction is settled before the document
 * is built, EndPage readies the device and the body for the next page, and GetWarnings reports
 * pictures that were lost.
 */
#include "export/OOXML/docx/DocxWriter.h"

#include "supporter/ValueConvert.h"

DocxPageSetup DocxWriter::WithLanguage(DocxPageSetup setup, const CString& language) {
    setup.rightToLeft = language == CString(u"Arabic") ? 1 : 0;
    return setup;
}

DocxWriter::DocxWriter(CDC* measuring, int wordVersion, const CString& language, DocxPageSetup setup)
    : m_measuring(measuring), m_tableFixed(setup.tableFixed), m_document(WithLanguage(setup, language)) {
    // Only the Word 2007 form of the parts is written.
    (void)wordVersion;
}

void DocxWriter::EndPage(DocxPageDevice& device, int pageNumber, int pageCount, bool everyPage) {
    ++m_pageCount;
    device.ResetPage();
    // The counter is raised first, so three calls start two new body pages.
    if (m_pageCount > 1)
        m_document.NewPage();
    m_document.SetPageNumbers(pageNumber, pageCount, everyPage);
}

std::vector<CString> DocxWriter::GetWarnings() const {
    std::vector<CString> lines;
    // With no picture missing the list stays empty.
    if (const int pictures = m_document.GetMissingPictureCount())
        lines.push_back(
            FormatString(CString("%d picture(s) could not be stored and were left out."), pictures));
    return lines;
}
