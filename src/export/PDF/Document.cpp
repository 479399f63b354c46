#include "export/PDF/Document.h"

#include <algorithm>

#include "platform/Exceptions.h"

Document::Document()
    : m_ownedPageSize(std::make_unique<TextRectangle>(595, 842)), m_pageSize(m_ownedPageSize.get()),
      m_marginLeft(36), m_marginRight(36), m_marginTop(36), m_marginBottom(36) {}

Document::Document(const TextRectangle& pageSize, float left, float right, float top, float bottom)
    : m_ownedPageSize(std::make_unique<TextRectangle>(pageSize)), m_pageSize(m_ownedPageSize.get()),
      m_marginLeft(left), m_marginRight(right), m_marginTop(top), m_marginBottom(bottom) {}

Document::~Document() {
    // Listeners go first: they may still look at the document while they end.
    while (!m_listeners.empty())
        m_listeners.pop_back();
}

void Document::AddListener(std::unique_ptr<DocListener> listener) {
    if (listener)
        m_listeners.push_back(std::move(listener));
}

std::unique_ptr<DocListener> Document::RemoveListener(DocListener* listener) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const std::unique_ptr<DocListener>& l) { return l.get() == listener; });
    if (it == m_listeners.end())
        throw CInvalidArgException();
    std::unique_ptr<DocListener> removed = std::move(*it);
    m_listeners.erase(it);
    return removed;
}

bool Document::AddHeader(const CString&, const CString&) {
    return true;
}
bool Document::AddTitle(const CString&) {
    return true;
}
bool Document::AddSubject(const CString&) {
    return true;
}
bool Document::AddKeywords(const CString&) {
    return true;
}
bool Document::AddAuthor(const CString&) {
    return true;
}
bool Document::AddCreator(const CString&) {
    return true;
}
bool Document::AddProducer() {
    return true;
}
bool Document::AddCreationDate() {
    return true;
}

CString Document::VersionText() {
    return CString("ZelReport v4.0");
}

bool Document::Add(const Element& element) {
    if (m_closed)
        return false;
    const int32_t kind = element.Kind();
    bool accepted;
    if (m_open)
        accepted = (kind >= 10 && kind <= 17) || kind == 22 || kind == 23 || kind == 29 || kind == 30 ||
                   kind == 32 || kind == 34 || kind == 35 || kind == 39 || kind == 40;
    else
        accepted = kind >= 0 && kind <= 7;
    if (!accepted)
        return false;
    bool result = false;
    for (auto& l : m_listeners)
        result = l->Add(element) || result;
    return result;
}

void Document::Open() {
    if (!m_closed)
        m_open = 1;
    for (auto& l : m_listeners) {
        l->SetPageSize(*m_pageSize);
        l->SetMargins(m_marginLeft, m_marginRight, m_marginTop, m_marginBottom);
        l->Open();
    }
}

bool Document::SetPageSize(const TextRectangle& pageSize) {
    // A copy: callers hand in rectangles that do not outlive the call.
    m_ownedPageSize = std::make_unique<TextRectangle>(pageSize);
    m_pageSize = m_ownedPageSize.get();
    for (auto& l : m_listeners)
        l->SetPageSize(pageSize);
    return true;
}

void Document::ReservedNotice1() {
    for (auto& l : m_listeners)
        l->ReservedNotice1();
}

bool Document::SetMargins(float left, float right, float top, float bottom) {
    m_marginLeft = left;
    m_marginRight = right;
    m_marginTop = top;
    m_marginBottom = bottom;
    for (auto& l : m_listeners)
        l->SetMargins(left, right, top, bottom);
    return true;
}

bool Document::SetMarginMirroring(bool on) {
    m_marginMirroring = on ? 1 : 0;
    for (auto& l : m_listeners)
        l->SetMarginMirroring(on);
    return true;
}

bool Document::NewPage() {
    if (!m_open || m_closed)
        return false;
    for (auto& l : m_listeners)
        l->NewPage();
    return true;
}

void Document::ReservedNotice2() {
    for (auto& l : m_listeners)
        l->ReservedNotice2();
}

void Document::ReservedNotice3() {
    for (auto& l : m_listeners)
        l->ReservedNotice3();
}

void Document::ResetPageCount() {
    m_pageNumber = 0;
    for (auto& l : m_listeners)
        l->ResetPageCount();
}

void Document::SetPageCount(int32_t pageNumber) {
    m_pageNumber = pageNumber;
    for (auto& l : m_listeners)
        l->SetPageCount(pageNumber);
}

void Document::ReservedOpenNotice() {
    if (!m_open || m_closed)
        return;
    for (auto& l : m_listeners)
        l->ReservedOpenNotice();
}

void Document::Close() {
    if (!m_closed) {
        m_open = 0;
        m_closed = 1;
    }
    for (auto& l : m_listeners)
        l->Close();
}
