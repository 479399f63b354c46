#pragma once
// The facade the HWP export drives: it owns the document, takes the page
// setup and the merge mode, makes one device context per page and writes
// the file at the end.
//
//   HwpWriter writer(measuring, geometry); writer.Open(target);
//   for each page: writer.NewPage(); auto dc = writer.CreateDC();
//                  draw the page into *dc; dc->FlushPage();
//   writer.TrySave();

#include <algorithm>
#include <memory>

#include "export/HWP/HwpDocument.h"
#include "export/HWP/HwpPageDevice.h"

struct HwpWriterGeometry {
    int pageWidth = 595;
    int pageHeight = 842;
    int bodyWidth = 425;
    int bodyHeight = 744;
    int leftMargin = 85;
    int topMargin = 56;
};

class HwpWriter {
public:
    HwpWriter(CDC* measuring, const HwpWriterGeometry& g) : m_measuring(measuring) {
        HwpDocument::PageSetup& setup = m_document.GetPageSetup();
        setup.paperWidth = g.pageWidth;
        setup.paperLength = g.pageHeight;
        // A report without margins has a body a point larger than its page:
        // no margin there, never a negative one.
        setup.topMargin = std::max(0, g.topMargin);
        setup.bottomMargin = std::max(0, g.pageHeight - g.bodyHeight - g.topMargin);
        setup.leftMargin = std::max(0, g.leftMargin);
        setup.rightMargin = std::max(0, g.pageWidth - g.bodyWidth - g.leftMargin);
    }

    bool TryOpen(CString& error) { return m_document.TryOpen(error); }
    // The pages go straight into the target (HwpDocument::Open).
    void Open(HwpDocument::Target target) { m_document.Open(std::move(target)); }
    void SetMergeMode(bool merge) { m_merge = merge; }
    void NewPage() { m_document.NewPage(); }
    std::unique_ptr<HwpPageDevice> CreateDC() {
        if (m_merge)
            return std::make_unique<HwpPageDevice>(m_measuring, m_document, m_mergeCells);
        return std::make_unique<HwpPageDevice>(m_measuring, m_document, false);
    }
    int TrySave(const HwpStream::Sink& sink) { return m_document.TrySave(sink); }
    int TrySave() { return m_document.TrySave(); }

    HwpDocument& GetDocument() { return m_document; }
    const std::vector<CString>& GetWarnings() const { return m_document.GetWarnings(); }

private:
    CDC* m_measuring;
    HwpDocument m_document;
    bool m_merge = false;
    // The merge mode's page cells, reused by every page's device.
    HwpMergeCells m_mergeCells;
};
