#pragma once
// The facade the ODT export drives: it owns the document and hands out the
// one device context every page is drawn into.
//
//   OdtWriter writer(measuring, setup); writer.TryOpen(error);
//   auto dc = writer.CreateDC();
//   for each page: writer.NewPage(); draw the page into *dc; dc->FlushPage();
//   writer.TrySave(out, error);

#include <memory>

#include "export/ODF/OdtDocument.h"
#include "export/ODF/OdtPageDevice.h"

class OdtWriter {
public:
    using Setup = OdtPageSetup;
    using Device = OdtPageDevice;

    OdtWriter(CDC* measuring, const OdtPageSetup& setup) : m_measuring(measuring), m_document(setup) {}

    bool TryOpen(CString& error) { return m_document.TryOpen(error); }
    std::unique_ptr<OdtPageDevice> CreateDC() {
        return std::make_unique<OdtPageDevice>(m_measuring, m_document);
    }
    void NewPage() { m_document.NewPage(); }
    bool TrySave(const OdfPackage::Output& out, CString& error) { return m_document.TrySave(out, error); }
    OdtDocument& GetDocument() { return m_document; }

private:
    CDC* m_measuring;
    OdtDocument m_document;
};
