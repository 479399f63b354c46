#pragma once
// Turns the library's objects into one classic PDF file: the header at open,
// every indirect object written as soon as it is handed over, and at close
// the fonts, the page tree, the catalog, the information dictionary, the
// encryption dictionary, the cross-reference table and the trailer.
//
// Failures throw PdfException (or the class library's exceptions) to the
// caller; the output stream then never puts a partial file in place.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "export/PDF/DocWriter.h"
#include "export/PDF/PdfContents.h"
#include "export/PDF/PdfDictionary.h"
#include "export/PDF/PdfFileBody.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfPageTree.h"
#include "export/PDF/PdfSecurityHandler.h"

class Document;
class PdfImage;
class PdfPage;
class PdfPageCanvas;

class PdfWriter : public DocWriter {
public:
    PdfWriter(PdfDocument* document, std::unique_ptr<PdfStreamBase> stream);
    ~PdfWriter() override;

    // Creates the document body, registers it with the document (which owns
    // it; the body owns the writer) and returns the writer.
    static PdfWriter* Create(Document& document, std::unique_ptr<PdfStreamBase> stream);

    // Only before the document opens; afterwards nothing changes and the
    // result is false (kEncryptionRefused says why). AES-256 unless the older
    // RC4 form is asked for; an empty owner password becomes 32 random bytes.
    [[nodiscard]] bool SetEncryption(const CString& userPassword, const CString& ownerPassword,
                                     int permissions, PdfEncryption kind = PdfEncryption::Aes256Revision6);

    // The canvases of the page being built; null while the writer is not open.
    PdfPageCanvas* GetDirectContent();
    PdfPageCanvas* GetDirectContentUnder();

    void Open() override;
    void Close() override;

    // Writes the object under the number (a new one when 0); its reference.
    std::unique_ptr<PdfIndirectReference> AddToBody(std::unique_ptr<PdfObject> object, int number = 0);
    std::unique_ptr<PdfIndirectReference> NewReference();
    // Page n (from 1), reserved on first request; null for n < 1.
    PdfIndirectReference* GetPageReference(int n);
    PdfIndirectReference* GetCurrentPage() { return GetPageReference(m_currentPageNumber); }
    int GetCurrentPageNumber() const { return m_currentPageNumber; }
    // Writes the contents and the page; nothing while the writer is not open.
    void AddPage(std::unique_ptr<PdfPage> page, std::unique_ptr<PdfContents> contents);
    // Where every page's content stream is assembled and compressed, kept
    // for the writer's life.
    PdfContentsWorkspace& GetContentsWorkspace() { return m_contentsWorkspace; }

    // The record of a font, created by `create` on its first use with the
    // next resource name "F<n>" and a reserved reference; written at close.
    // The font is known by its address, so it must outlive the writer.
    PdfFontUsage* AddFont(const void* font, const std::function<std::unique_ptr<PdfFontUsage>()>& create);
    // Writes an image once per resource name; the reference stays the writer's.
    const PdfIndirectReference* AddImageOnce(std::unique_ptr<PdfImage> image);
    const PdfIndirectReference* FindImage(const CString& name) const;
    // The name of the picture written under a key of its content, or empty;
    // one picture is written once however many pages place it.
    CString FindImageKey(const CString& key) const;
    void KeepImageKey(const CString& key, const CString& name) { m_imageKeys[key] = name; }
    // What the picture reader said of a picture it could not read whole (a
    // damaged PNG), once a picture, in order: the exporter hands each to
    // the control, which shows it in a box.
    void AddPictureMessage(const CString& text) { m_pictureMessages.push_back(text); }
    const std::vector<CString>& GetPictureMessages() const { return m_pictureMessages; }
    // The number of the next generated image name ("img<n>"), unique in the file.
    int NextImageNumber() { return m_imageNumber++; }
    void WriteFonts();
    void ResetContent();

    PdfStreamBase* GetOutputStream() { return m_stream.get(); }
    PdfSecurityHandler* GetSecurityHandler() { return m_securityHandler.get(); }
    PdfDocument* GetPdfDocument() { return m_document; }
    const PdfDictionary& GetDefaultColorSpace() const { return m_defaultColorSpace; }
    // Pages added so far.
    int GetPageCount() const { return m_pageTree.Size(); }

    static constexpr const char* kEncryptionRefused =
        "Encryption can only be added before opening the document.";

private:
    void CloseFile();
    std::vector<uint8_t> HeaderBytes() const;

    int64_t m_previousXref = 0;
    PdfPageTree m_pageTree;
    PdfDictionary m_imageDictionary;
    std::unordered_map<CString, CString> m_imageKeys;
    int m_fontNumber = 1;
    int m_imageNumber = 0;
    std::unique_ptr<PdfPageCanvas> m_directContent;
    std::unique_ptr<PdfPageCanvas> m_directContentUnder;
    std::vector<std::unique_ptr<PdfFontUsage>> m_fonts; // in order of first use
    std::unordered_map<const void*, PdfFontUsage*> m_fontMap;
    PdfDictionary m_defaultColorSpace;
    std::unique_ptr<PdfFileBody> m_body;
    std::vector<std::unique_ptr<PdfIndirectReference>> m_pageReferences;
    int m_currentPageNumber = 1;
    std::unique_ptr<PdfSecurityHandler> m_securityHandler;
    bool m_closing = false;
    PdfContentsWorkspace m_contentsWorkspace;
    std::vector<CString> m_pictureMessages;
};
