#pragma once
// Page documents (ZRF files) for the control: a file read into a page
// document, which the control keeps, searches and shows.

#include <memory>

#include "engine/EngineServices.h"

class ZelDocument;

class EngineDocumentService final : public IDocumentService {
public:
    bool IsAvailable() const override { return true; }
    // Null, with the format's message as the reason, when the file cannot
    // be read as a page document.
    std::unique_ptr<IZelDocument> LoadZrfFile(const CString& path, CString& error) override;
};

// The control's view of a page document the engine holds.
class EngineZelDocument final : public IZelDocument {
public:
    explicit EngineZelDocument(std::unique_ptr<ZelDocument> document);
    ~EngineZelDocument() override;

    int GetPageCount() const override;
    void ResetFind() override;
    int FindFromPage(const FindRequest& request, int startPage) override;
    bool HasMixedPageSetup() const override;
    // A document nothing was appended to is one document.
    int GetDocumentCount() const override;
    ZelDocument& GetDocument() { return *m_document; }

private:
    std::unique_ptr<ZelDocument> m_document;
};
