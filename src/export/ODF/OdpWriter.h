#pragma once
// The facade the ODP export drives: it owns the presentation and hands out
// the one device context every page is drawn into.
//
//   OdpWriter writer(measuring, setup); writer.TryOpen(error);
//   auto dc = writer.CreateDC();
//   for each page: writer.NewPage(); draw the page into *dc; dc->FlushPage();
//   writer.TrySave(out, error);

#include <memory>

#include "export/ODF/OdpDocument.h"
#include "export/ODF/OdpPageDevice.h"

class OdpWriter {
public:
    using Setup = OdpPageSetup;
    using Device = OdpPageDevice;

    OdpWriter(CDC* measuring, const OdpPageSetup& setup) : m_measuring(measuring), m_document(setup) {}

    bool TryOpen(CString& error) { return m_document.TryOpen(error); }
    std::unique_ptr<OdpPageDevice> CreateDC() {
        return std::make_unique<OdpPageDevice>(m_measuring, m_document);
    }
    // A new slide, which takes what the next page draws.
    void NewPage() { m_document.NewSlide(); }
    bool TrySave(const OdfPackage::Output& out, CString& error) { return m_document.TrySave(out, error); }
    OdpDocument& GetDocument() { return m_document; }

private:
    CDC* m_measuring;
    OdpDocument m_document;
};
