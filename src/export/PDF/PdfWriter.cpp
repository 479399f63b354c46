#include "export/PDF/PdfWriter.h"

#include "export/PDF/Document.h"
#include "export/PDF/PdfCatalog.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfImage.h"
#include "export/PDF/PdfInfo.h"
#include "export/PDF/PdfLiteral.h"
#include "export/PDF/PdfPage.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfTrailer.h"

PdfWriter::PdfWriter(PdfDocument* document, std::unique_ptr<PdfStreamBase> stream)
    : DocWriter(document, std::move(stream)), m_pageTree(this),
      m_directContent(std::make_unique<PdfPageCanvas>(this)),
      m_directContentUnder(std::make_unique<PdfPageCanvas>(this)) {}

PdfWriter::~PdfWriter() = default;

PdfWriter* PdfWriter::Create(Document& document, std::unique_ptr<PdfStreamBase> stream) {
    auto body = std::make_unique<PdfDocument>();
    PdfDocument* bodyPointer = body.get();
    document.AddListener(std::move(body));
    auto writer = std::make_unique<PdfWriter>(bodyPointer, std::move(stream));
    PdfWriter* writerPointer = writer.get();
    bodyPointer->AttachWriter(std::move(writer));
    return writerPointer;
}

bool PdfWriter::SetEncryption(const CString& userPassword, const CString& ownerPassword, int permissions,
                              PdfEncryption kind) {
    if ((m_document != nullptr && m_document->IsOpen()) || m_open)
        return false;
    auto handler = std::make_unique<PdfSecurityHandler>(kind);
    handler->SetupAllKeys(userPassword, ownerPassword, permissions);
    m_securityHandler = std::move(handler);
    return true;
}

PdfPageCanvas* PdfWriter::GetDirectContent() {
    return m_open ? m_directContent.get() : nullptr;
}

PdfPageCanvas* PdfWriter::GetDirectContentUnder() {
    return m_open ? m_directContentUnder.get() : nullptr;
}

std::vector<uint8_t> PdfWriter::HeaderBytes() const {
    // AES-256 belongs to PDF 1.7 with Adobe's extension level 8.
    const bool aes256 = m_securityHandler && m_securityHandler->GetKind() == PdfEncryption::Aes256Revision6;
    const char* version = aes256 ? "%PDF-1.7\n" : "%PDF-1.4\n";
    std::vector<uint8_t> header(version, version + 9);
    for (uint8_t b :
         {uint8_t('%'), uint8_t(0xE2), uint8_t(0xE3), uint8_t(0xCF), uint8_t(0xD3), uint8_t('\n')})
        header.push_back(b);
    return header;
}

void PdfWriter::Open() {
    if (m_open || !m_stream)
        return;
    // Open only once the header is out: a writer whose file could not be
    // started has nothing to close.
    const std::vector<uint8_t> header = HeaderBytes();
    m_stream->Write(header.data(), static_cast<int>(header.size()));
    m_body = std::make_unique<PdfFileBody>(this, *m_stream);
    DocWriter::Open();
}

std::unique_ptr<PdfIndirectReference> PdfWriter::AddToBody(std::unique_ptr<PdfObject> object, int number) {
    if (!m_body)
        throw PdfException(PdfException::kIncomplete, "ERROR: the document is not open.");
    return m_body->Add(std::move(object), number);
}

std::unique_ptr<PdfIndirectReference> PdfWriter::NewReference() {
    if (!m_body)
        throw PdfException(PdfException::kIncomplete, "ERROR: the document is not open.");
    return m_body->NewReference();
}

PdfIndirectReference* PdfWriter::GetPageReference(int n) {
    if (n < 1)
        return nullptr;
    const size_t index = static_cast<size_t>(n) - 1;
    if (index >= m_pageReferences.size())
        m_pageReferences.resize(index + 1);
    if (!m_pageReferences[index])
        m_pageReferences[index] = NewReference();
    return m_pageReferences[index].get();
}

void PdfWriter::AddPage(std::unique_ptr<PdfPage> page, std::unique_ptr<PdfContents> contents) {
    if (!m_open || !page || !contents)
        return;
    if (!m_body)
        throw PdfException(PdfException::kIncomplete, "ERROR: the document is not open.");
    std::unique_ptr<PdfIndirectReference> contentsReference = m_body->AddBorrowed(*contents);
    contents->ReturnBuffer(m_contentsWorkspace);
    page->Put("Contents", contentsReference->Clone());
    m_pageTree.AddPage(std::move(page));
    ++m_currentPageNumber;
}

PdfFontUsage* PdfWriter::AddFont(const void* font,
                                 const std::function<std::unique_ptr<PdfFontUsage>()>& create) {
    if (const auto found = m_fontMap.find(font); found != m_fontMap.end())
        return found->second;
    if (!m_body || !create)
        return nullptr;
    std::unique_ptr<PdfFontUsage> usage = create();
    if (!usage)
        return nullptr;
    usage->m_resourceName = FormatString("F%d", m_fontNumber++);
    usage->m_reference = NewReference();
    PdfFontUsage* result = usage.get();
    m_fonts.push_back(std::move(usage));
    m_fontMap[font] = result;
    return result;
}

const PdfIndirectReference* PdfWriter::FindImage(const CString& name) const {
    return dynamic_cast<const PdfIndirectReference*>(m_imageDictionary.Get(name));
}

CString PdfWriter::FindImageKey(const CString& key) const {
    const auto it = m_imageKeys.find(key);
    return it == m_imageKeys.end() ? CString() : it->second;
}

const PdfIndirectReference* PdfWriter::AddImageOnce(std::unique_ptr<PdfImage> image) {
    if (!image)
        return nullptr;
    const CString name = image->GetName();
    if (const PdfIndirectReference* known = FindImage(name))
        return known;
    std::unique_ptr<PdfIndirectReference> reference = AddToBody(std::move(image));
    m_imageDictionary.Put(name, std::move(reference));
    return FindImage(name);
}

void PdfWriter::WriteFonts() {
    for (auto& usage : m_fonts)
        usage->WriteFont(*this);
}

void PdfWriter::ResetContent() {
    m_directContent->Reset();
    m_directContentUnder->Reset();
}

void PdfWriter::Close() {
    if (!m_open || m_closing)
        return;
    m_closing = true;
    try {
        // A page whose reference was handed out but never written would be
        // a dangling reference in the file.
        if (m_currentPageNumber - 1 != static_cast<int>(m_pageReferences.size()))
            throw PdfException(PdfException::kIncomplete,
                               "ERROR: the document has pages that were never written.");
        // Reached from the body's own Close this returns at once; called on
        // the writer first, it lets the body finish its last page.
        if (m_document != nullptr)
            m_document->Close();
        CloseFile();
    } catch (...) {
        // Nothing of a failed file is kept.
        m_open = 0;
        m_stream.reset();
        m_closing = false;
        throw;
    }
    m_closing = false;
}

void PdfWriter::CloseFile() {
    WriteFonts();
    std::unique_ptr<PdfIndirectReference> pages = m_pageTree.WritePageTree();
    std::unique_ptr<PdfCatalog> catalog = m_document->GetCatalog(pages.get());
    if (m_securityHandler && m_securityHandler->GetKind() == PdfEncryption::Aes256Revision6)
        catalog->Put("Extensions",
                     std::make_unique<PdfLiteral>("<</ADBE <</BaseVersion/1.7/ExtensionLevel 8>>>>"));
    std::unique_ptr<PdfIndirectReference> root = AddToBody(std::move(catalog));
    std::unique_ptr<PdfIndirectReference> info = AddToBody(m_document->GetInfo().Clone());
    m_body->FlushObjectStream();
    std::unique_ptr<PdfIndirectReference> encryption;
    std::unique_ptr<PdfObject> fileId;
    if (m_securityHandler) {
        encryption = AddToBody(m_securityHandler->GetEncryptionDictionary());
        fileId = m_securityHandler->GetFileId();
    } else {
        fileId = PdfSecurityHandler::CreateInfoId(PdfSecurityHandler::CreateDocumentId());
    }
    m_body->WriteXrefTable();
    PdfTrailer trailer(m_body->Size(), m_body->Offset(), root.get(), info.get(), encryption.get(),
                       std::move(fileId), m_previousXref);
    trailer.WriteTo(this, *m_stream);
    m_stream->Close();
    DocWriter::Close();
}
