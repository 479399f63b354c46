#pragma once
// The PPTX writer of an export: one slide per page. The export asks for a
// new device context for every page, has the page drawn into it, flushes it
// into a slide and at the end saves the package.

#include <memory>
#include <vector>

#include "export/OOXML/PptxDocument.h"
#include "export/OOXML/PptxPageDevice.h"

class PptxWriter {
public:
    // `attributeDC` measures the text of every page.
    PptxWriter(CDC* attributeDC, const PptxPageSetup& setup);

    // Makes the work folder; false with the reason.
    bool TryOpen(CString& error) { return m_document.TryOpen(error); }
    void SetTableMode(int mode) { m_tableMode = mode; }
    // Every page starts a slide of its own when its device context is
    // flushed; nothing is needed before the page.
    void NewPage() {}
    std::unique_ptr<PptxPageDevice> CreateDC();
    bool Save(platform::AtomicFileWriter& out, CString& error) { return m_document.Save(out, error); }

    PptxDocument& GetDocument() { return m_document; }
    std::vector<CString> GetWarnings() const { return m_document.GetWarnings(); }

private:
    CDC* m_attributeDC;
    int m_tableMode = 0;
    PptxDocument m_document;
};
