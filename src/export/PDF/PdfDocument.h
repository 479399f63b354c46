#pragma once
// Turns the document's events into PDF pages: keeps the page being built,
// decides when a page is worth writing, assembles its dictionary and content
// stream from the writer's canvases, and supplies the catalog and the
// information dictionary at close.

#include <map>
#include <memory>

#include "export/PDF/Document.h"
#include "export/PDF/PdfAcroForm.h"
#include "export/PDF/PdfCatalog.h"
#include "export/PDF/PdfInfo.h"
#include "export/PDF/PdfOutline.h"
#include "export/PDF/PdfPageResourceTable.h"
#include "export/PDF/PdfRectangle.h"

class PdfPageCanvas;
class PdfWriter;

class PdfDocument : public Document {
public:
    PdfDocument();
    ~PdfDocument() override;

    // Binds the writer once (the body owns it) and makes the form dictionary.
    void AttachWriter(std::unique_ptr<PdfWriter> writer);
    PdfWriter* GetWriter() const { return m_writer.get(); }

    bool Add(const Element& element) override;
    void Open() override;
    bool SetPageSize(const TextRectangle& pageSize) override;
    void ReservedNotice1() override {}
    bool SetMargins(float left, float right, float top, float bottom) override;
    bool SetMarginMirroring(bool on) override;
    // Writes the page when something was drawn on it and starts the next.
    bool NewPage() override;
    void ReservedNotice2() override;
    void ReservedNotice3() override;
    void ResetPageCount() override;
    void SetPageCount(int32_t pageNumber) override;
    // Finishes the last page (a document without pages gets one blank page),
    // then the writer writes the rest of the file and puts it in place.
    void Close() override;

    void InitPage();
    void ApplyNextPageSetup();
    std::unique_ptr<PdfCatalog> GetCatalog(const PdfIndirectReference* pages);
    const PdfInfo& GetInfo() const { return m_info; }
    // The resources of the page being built; null before the first page starts.
    PdfPageResourceTable* GetPageResources() const { return m_pageResources.get(); }
    PdfAcroForm* GetAcroForm() const { return m_acroForm.get(); }
    const TextRectangle* GetCurrentPageRectangle() const { return m_currentPage.get(); }

private:
    void WritePage();
    bool Paused() const;

    std::unique_ptr<PdfWriter> m_writer;
    PdfInfo m_info;
    std::unique_ptr<PdfPageCanvas> m_textLayer;
    std::unique_ptr<PdfPageCanvas> m_graphicsLayer;
    int m_textEmptySize = 0;
    bool m_pageEmpty = false;
    std::unique_ptr<PdfAcroForm> m_acroForm;
    std::unique_ptr<PdfOutline> m_rootOutline;
    PdfOutline* m_currentOutline = nullptr;
    TextRectangle m_nextPageSize{595, 842};
    float m_nextMarginLeft = 36, m_nextMarginRight = 36, m_nextMarginTop = 36, m_nextMarginBottom = 36;
    std::map<CString, PdfRectangle> m_pageBoxes;
    std::unique_ptr<PdfPageResourceTable> m_pageResources;
    std::unique_ptr<TextRectangle> m_currentPage;
    int m_lastElementKind = -1;
};
