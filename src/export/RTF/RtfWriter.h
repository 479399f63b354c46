#pragma once
// The facade the RTF export drives: it owns the document with its page
// set-up, hands out one device context per page and writes the file.
//
//   RtfWriter writer(...);
//   for each page: writer.NewPage(); auto dc = writer.CreateDC();
//                  draw the page into *dc; dc->FlushPage();
//   writer.TrySave(sink);

#include <memory>

#include "export/RTF/RtfDocument.h"
#include "export/RTF/RtfPageDevice.h"

struct RtfWriterGeometry {
    bool landscape = false;
    int pageWidth = 0;
    int pageHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int leftMargin = 0;
    int topMargin = 0;
};

class RtfWriter {
public:
    RtfWriter(CDC* measuring, const RtfWriterGeometry& geometry, const CString& language);

    // The first call starts the first page; each later one a new page.
    void NewPage();
    std::unique_ptr<RtfPageDevice> CreateDC();
    // Writes the file through the sink; 0 or the sink's errno value.
    int TrySave(const RtfOutputStream::Sink& sink) const;

    RtfDocument& GetDocument() { return m_document; }
    int GetPageCount() const { return m_pageCount; }

private:
    CDC* m_measuring;
    RtfDocument m_document;
    int m_pageCount = 0;
};
