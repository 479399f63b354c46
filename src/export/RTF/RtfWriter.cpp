#include "export/RTF/RtfWriter.h"

#include <algorithm>

RtfWriter::RtfWriter(CDC* measuring, const RtfWriterGeometry& geometry, const CString& language)
    : m_measuring(measuring) {
    RtfPageSetup& setup = m_document.GetPageSetup();
    setup.landscape = geometry.landscape ? 1 : 0;
    setup.paperWidth = geometry.pageWidth;
    setup.paperHeight = geometry.pageHeight;
    setup.leftMargin = std::max(0, geometry.leftMargin);
    setup.rightMargin = std::max(0, geometry.pageWidth - geometry.printableWidth - geometry.leftMargin);
    // The margins the printable area implies, and the items placed from
    // them where the page has them: the items stand in frames placed on the
    // page, which leave the text flow a single empty paragraph, so no slack
    // is needed to keep a full page from spilling onto the next one.
    setup.topMargin = std::max(0, geometry.topMargin);
    setup.bottomMargin = std::max(0, geometry.pageHeight - geometry.printableHeight - geometry.topMargin);
    m_document.SetLanguage(language);
}

void RtfWriter::NewPage() {
    if (++m_pageCount > 1)
        m_document.NewPage();
}

std::unique_ptr<RtfPageDevice> RtfWriter::CreateDC() {
    return std::make_unique<RtfPageDevice>(m_measuring, m_document);
}

int RtfWriter::TrySave(const RtfOutputStream::Sink& sink) const {
    try {
        RtfOutputStream out(sink);
        m_document.Write(out);
        return 0;
    } catch (const RtfException& e) {
        return e.GetErrno();
    }
}
