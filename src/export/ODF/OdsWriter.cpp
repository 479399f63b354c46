#include "export/ODF/OdsWriter.h"

std::unique_ptr<OdsPageDevice> OdsWriter::CreateDCSameSheet(std::vector<int>* columns) {
    m_nextRow = 0;
    return std::make_unique<OdsPageDevice>(m_measuring, m_document, m_rowGridEnd, columns);
}

std::unique_ptr<OdsPageDevice> OdsWriter::CreateDC(std::vector<int>* columns) {
    m_nextRow = 0;
    m_document.AddSheet();
    return std::make_unique<OdsPageDevice>(m_measuring, m_document, m_rowGridEnd, columns);
}

bool OdsWriter::EndPage(OdsPageDevice& device) {
    const int moved = device.GetPagesMoved();
    const bool written = device.EndOfPage();
    m_pagesMoved += device.GetPagesMoved() - moved;
    m_nextRow = device.GetNextFreeRow();
    return written;
}

std::vector<CString> OdsWriter::GetWarnings() const {
    std::vector<CString> warnings;
    if (m_pagesMoved > 0)
        warnings.push_back(FormatString(
            CString("%d page(s) continued on a new sheet at the sheet's last row."), m_pagesMoved));
    if (m_document.GetItemsLeftOut() > 0)
        warnings.push_back(
            FormatString(CString("%d cell(s) outside the sheet's rows and columns were left out."),
                         m_document.GetItemsLeftOut()));
    return warnings;
}
