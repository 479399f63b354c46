#pragma once
// The logical document: page size, margins, open and closed state and the
// page number, passed on to the listeners it owns.

#include <memory>
#include <vector>

#include "export/PDF/DocListener.h"
#include "export/PDF/HeaderFooter.h"
#include "export/PDF/TextRectangle.h"
#include "platform/CString.h"

class Document : public DocListener {
public:
    // A4 portrait (595 x 842) of its own, margins of 36.
    Document();
    // The document keeps a copy of the page size.
    Document(const TextRectangle& pageSize, float left, float right, float top, float bottom);
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void AddListener(std::unique_ptr<DocListener> listener);
    // Hands the listener back; CInvalidArgException when it is not registered.
    std::unique_ptr<DocListener> RemoveListener(DocListener* listener);

    bool IsOpen() const { return m_open != 0; }
    bool IsClosed() const { return m_closed != 0; }
    int32_t PageNumber() const { return m_pageNumber; }
    float LeftMargin() const { return m_marginLeft; }
    float RightMargin() const { return m_marginRight; }
    float TopMargin() const { return m_marginTop; }
    float BottomMargin() const { return m_marginBottom; }
    const TextRectangle& GetPageSize() const { return *m_pageSize; }

    // Content-area edges.
    float Left(float offset = 0) const { return m_pageSize->Left() + m_marginLeft + offset; }
    float Right(float offset = 0) const { return m_pageSize->Right() - (m_marginRight + offset); }
    float Top(float offset = 0) const { return m_pageSize->Top() - (m_marginTop + offset); }
    float Bottom(float offset = 0) const { return m_pageSize->Bottom() + m_marginBottom + offset; }

    // Metadata is not kept by this library.
    bool AddHeader(const CString& name, const CString& content);
    bool AddTitle(const CString& title);
    bool AddSubject(const CString& subject);
    bool AddKeywords(const CString& keywords);
    bool AddAuthor(const CString& author);
    bool AddCreator(const CString& creator);
    bool AddProducer();
    bool AddCreationDate();

    const CString& GetJavaScriptOnLoad() const { return m_text1; }
    void SetJavaScriptOnLoad(const CString& t) { m_text1 = t; }
    const CString& GetJavaScriptOnUnload() const { return m_text2; }
    void SetJavaScriptOnUnload(const CString& t) { m_text2 = t; }
    const CString& GetHtmlStyleClass() const { return m_text3; }
    void SetHtmlStyleClass(const CString& t) { m_text3 = t; }

    // "ZelReport v4.0".
    static CString VersionText();

    // Listener operations.
    bool Add(const Element& element) override;
    void Open() override;
    bool SetPageSize(const TextRectangle& pageSize) override;
    void ReservedNotice1() override;
    bool SetMargins(float left, float right, float top, float bottom) override;
    bool SetMarginMirroring(bool on) override;
    bool NewPage() override;
    void ReservedNotice2() override;
    void ReservedNotice3() override;
    void ResetPageCount() override;
    void SetPageCount(int32_t pageNumber) override;
    void ReservedOpenNotice() override;
    void Close() override;

protected:
    std::unique_ptr<TextRectangle> m_ownedPageSize;
    std::vector<std::unique_ptr<DocListener>> m_listeners;
    int m_open = 0;
    int m_closed = 0;
    const TextRectangle* m_pageSize = nullptr;
    float m_marginLeft = 0;
    float m_marginRight = 0;
    float m_marginTop = 0;
    float m_marginBottom = 0;
    int m_marginMirroring = 0;
    int32_t m_pageNumber = 0;
    std::unique_ptr<HeaderFooter> m_header;
    std::unique_ptr<HeaderFooter> m_footer;
    CString m_text1, m_text2, m_text3;
};
