#include "export/PDF/PdfDocument.h"

#include <new>

#include "export/PDF/PdfContents.h"
#include "export/PDF/PdfPage.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfWriter.h"
#include "platform/Exceptions.h"
#include "platform/InjectedFaults.h"

PdfDocument::PdfDocument() : m_currentPage(std::make_unique<TextRectangle>(595, 842)) {
    AddProducer();
    AddCreationDate();
}

PdfDocument::~PdfDocument() {
    // The writer refers back to this body; it goes first.
    m_writer.reset();
}

void PdfDocument::AttachWriter(std::unique_ptr<PdfWriter> writer) {
    if (m_writer || !writer)
        return;
    m_writer = std::move(writer);
    m_acroForm = std::make_unique<PdfAcroForm>(m_writer.get());
}

bool PdfDocument::Paused() const {
    return m_writer && m_writer->IsPaused();
}

bool PdfDocument::Add(const Element&) {
    return true;
}

bool PdfDocument::SetPageSize(const TextRectangle& pageSize) {
    if (Paused())
        return false;
    m_nextPageSize = pageSize;
    return true;
}

bool PdfDocument::SetMargins(float left, float right, float top, float bottom) {
    if (Paused())
        return false;
    m_nextMarginLeft = left;
    m_nextMarginRight = right;
    m_nextMarginTop = top;
    m_nextMarginBottom = bottom;
    return true;
}

bool PdfDocument::SetMarginMirroring(bool) {
    return true;
}

void PdfDocument::ReservedNotice2() {
    if (!Paused())
        Document::ReservedNotice2();
}

void PdfDocument::ReservedNotice3() {
    if (!Paused())
        Document::ReservedNotice3();
}

void PdfDocument::ResetPageCount() {
    if (!Paused())
        m_pageNumber = 0;
}

void PdfDocument::SetPageCount(int32_t pageNumber) {
    if (!Paused())
        m_pageNumber = pageNumber;
}

void PdfDocument::Open() {
    if (!m_writer)
        return;
    if (!m_open) {
        Document::Open();
        m_writer->Open();
        m_rootOutline = std::make_unique<PdfOutline>();
        m_currentOutline = m_rootOutline.get();
    }
    // A page that cannot start ends the file: the failure is the caller's.
    InitPage();
}

void PdfDocument::ApplyNextPageSetup() {
    m_currentPage = std::make_unique<TextRectangle>(m_nextPageSize);
    m_pageSize = m_currentPage.get();
    if (m_marginMirroring && m_pageNumber % 2 == 0) {
        m_marginLeft = m_nextMarginRight;
        m_marginRight = m_nextMarginLeft;
    } else {
        m_marginLeft = m_nextMarginLeft;
        m_marginRight = m_nextMarginRight;
    }
    m_marginTop = m_nextMarginTop;
    m_marginBottom = m_nextMarginBottom;
}

void PdfDocument::InitPage() {
    if (platform::InjectedFaultDue(platform::InjectedFault::PdfPageStart))
        throw std::bad_alloc();
    ++m_pageNumber;
    m_pageResources = std::make_unique<PdfPageResourceTable>();
    if (platform::InjectedFaultDue(platform::InjectedFault::PdfPageStart))
        throw CMemoryException();
    m_writer->ResetContent();
    // The layers are made once and emptied for every page, so that their
    // buffers keep the room the pages before them needed. Only this body
    // draws on them, and never with a font or a picture.
    if (!m_textLayer) {
        m_graphicsLayer = std::make_unique<PdfPageCanvas>(m_writer.get());
        m_textLayer = std::make_unique<PdfPageCanvas>(m_writer.get());
    }
    m_graphicsLayer->Reset();
    m_textLayer->Reset();
    m_textLayer->BeginText();
    ApplyNextPageSetup();
    m_pageBoxes.clear();
    // The page rectangle's own decoration is never drawn, and no header or
    // footer is ever set: only the text position goes to the margin corner.
    m_textLayer->MoveText(m_currentPage->Left() + m_marginLeft, m_currentPage->Top() - m_marginTop);
    // A layer that shows nothing more than its position is left out of the
    // page.
    m_textEmptySize = m_textLayer->Size();
    m_pageEmpty = true;
}

bool PdfDocument::NewPage() {
    m_lastElementKind = -1;
    const PdfPageCanvas* direct = m_writer ? m_writer->GetDirectContent() : nullptr;
    const PdfPageCanvas* under = m_writer ? m_writer->GetDirectContentUnder() : nullptr;
    const bool nothingDrawn =
        (direct == nullptr || direct->Size() == 0) && (under == nullptr || under->Size() == 0);
    // A writer that is not open (never started, or closed) has no page to finish.
    if (!m_writer || !m_writer->IsOpen() || !m_pageResources ||
        (nothingDrawn && (m_pageEmpty || m_writer->IsPaused()))) {
        ApplyNextPageSetup();
        return false;
    }
    if (!m_open || m_closed)
        return false;
    WritePage();
    return true;
}

void PdfDocument::WritePage() {
    Document::NewPage();
    const int rotation = m_currentPage->GetRotation();
    m_pageResources->AddDefaultColorSpaces(m_writer->GetDefaultColorSpace());
    std::unique_ptr<PdfResources> resources = m_pageResources->GetResources();
    auto page = std::make_unique<PdfPage>(std::make_unique<PdfRectangle>(*m_currentPage, rotation),
                                          m_pageBoxes, std::move(resources), rotation);
    const PdfPageCanvas* text = nullptr;
    if (m_textLayer->Size() > m_textEmptySize) {
        m_textLayer->EndText();
        text = m_textLayer.get();
    }
    auto contents = std::make_unique<PdfContents>(m_writer->GetDirectContentUnder(), m_graphicsLayer.get(),
                                                  text, m_writer->GetDirectContent(), *m_currentPage,
                                                  m_writer->GetContentsWorkspace());
    m_writer->AddPage(std::move(page), std::move(contents));
    InitPage();
}

void PdfDocument::Close() {
    if (m_closed)
        return;
    // A last page that cannot be written ends the file (the caller's
    // failure): a file without it must not be put in place.
    NewPage();
    // A file needs a page tree with at least one page.
    if (m_writer && m_writer->IsOpen() && m_open && m_pageResources && m_writer->GetPageCount() == 0)
        WritePage();
    Document::Close();
    if (m_writer)
        m_writer->Close();
}

std::unique_ptr<PdfCatalog> PdfDocument::GetCatalog(const PdfIndirectReference* pages) {
    auto catalog = std::make_unique<PdfCatalog>(pages, m_writer.get());
    if (m_acroForm && m_acroForm->HasFields()) {
        std::unique_ptr<PdfIndirectReference> form = m_writer->AddToBody(m_acroForm->Clone());
        catalog->SetAcroForm(*form);
    }
    return catalog;
}
