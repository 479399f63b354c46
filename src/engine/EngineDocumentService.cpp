#include "engine/EngineDocumentService.h"

#include "document/ZelDocument.h"

std::unique_ptr<IZelDocument> EngineDocumentService::LoadZrfFile(const CString& path, CString& error) {
    auto document = std::make_unique<ZelDocument>(path);
    if (path.IsEmpty()) {
        error = FormatString(u"[%s] File Not Found", path);
        return nullptr;
    }
    // The caller shows the failure once, with the document's own message.
    if (!document->LoadZrfFile() || !document->GetRoot()) {
        error = document->GetLoadMessage();
        if (error.IsEmpty())
            error = CString("ERROR:ZRF FILE LOAD FAIL");
        return nullptr;
    }
    return std::make_unique<EngineZelDocument>(std::move(document));
}

EngineZelDocument::EngineZelDocument(std::unique_ptr<ZelDocument> document)
    : m_document(std::move(document)) {}

EngineZelDocument::~EngineZelDocument() = default;

int EngineZelDocument::GetPageCount() const {
    return m_document->GetPageCount();
}

void EngineZelDocument::ResetFind() {
    m_document->ResetFind();
}

int EngineZelDocument::FindFromPage(const FindRequest& request, int startPage) {
    m_document->SetFindState(request);
    return m_document->FindNextPage(request, startPage);
}

bool EngineZelDocument::HasMixedPageSetup() const {
    return m_document->HasMixedPageSetup();
}

int EngineZelDocument::GetDocumentCount() const {
    const int count = m_document->GetDocumentCount();
    return count > 0 ? count : 1;
}
