#pragma once
// The facade the DOCX export drives: it owns the document, hands out the one
// device context every page is drawn into, and starts a new body page for
// every page after the first.
//
//   DocxWriter writer(measuring, 2007, language, setup);
//   auto dc = writer.CreateDC();
//   for each page: writer.EndPage(*dc); draw the page into *dc; dc->FlushPage(error);
//   writer.Save(file, error);

#include <memory>
#include <vector>

#include "export/OOXML/docx/DocxDocument.h"
#include "export/OOXML/docx/DocxPageDevice.h"

class DocxWriter {
public:
    // Text runs right to left for the language "Arabic" exactly.
    DocxWriter(CDC* measuring, int wordVersion, const CString& language, DocxPageSetup setup);

    std::unique_ptr<DocxPageDevice> CreateDC() {
        return std::make_unique<DocxPageDevice>(m_measuring, m_document, m_tableFixed);
    }
    // Called before each page is drawn, with the numbers the engine shows
    // on it: its page number and the page count (0: unknown), and whether
    // the document gets exactly that many pages.
    void EndPage(DocxPageDevice& device, int pageNumber = 0, int pageCount = 0, bool everyPage = false);
    bool Save(platform::AtomicFileWriter& out, CString& error) { return m_document.Save(out, error); }
    DocxDocument& GetDocument() { return m_document; }
    int GetPageCount() const { return m_pageCount; }
    std::vector<CString> GetWarnings() const;

    static DocxPageSetup WithLanguage(DocxPageSetup setup, const CString& language);

private:
    CDC* m_measuring;
    int m_tableFixed;
    DocxDocument m_document;
    int m_pageCount = 0;
};
