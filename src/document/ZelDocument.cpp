#include "document/ZelDocument.h"

#include <algorithm>
#include <utility>

#include "document/HtmlItemPainter.h"
#include "document/ZelChartComponent.h"
#include "document/ZelRender.h"
#include "document/ZelTextItem.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"

namespace {

template <class T> const T& EntryAt(const std::vector<T>& entries, int i) {
    if (i < 0 || static_cast<size_t>(i) >= entries.size())
        throw CInvalidArgException();
    return entries[static_cast<size_t>(i)];
}

// Blanks and control characters end a word.
bool EndsWord(char16_t c) {
    return c < 33;
}

bool TextMatches(const CString& itemText, const CString& wanted, bool wholeWord) {
    if (!wholeWord)
        return itemText.Find(wanted) >= 0;
    if (wanted.IsEmpty())
        return false;
    for (int at = itemText.Find(wanted); at >= 0; at = itemText.Find(wanted, at + 1)) {
        const int after = at + wanted.GetLength();
        if ((at == 0 || EndsWord(itemText[at - 1])) &&
            (after >= itemText.GetLength() || EndsWord(itemText[after])))
            return true;
    }
    return false;
}

} // namespace

ZelDocument::ZelDocument(CDC* measuring, const CString& path, int width, int height, int innerWidth,
                         int innerHeight, int marginLeft, int marginTop, const CString& paperName,
                         const CString& orientation, const CString& language)
    : m_width(width), m_height(height), m_innerWidth(innerWidth), m_innerHeight(innerHeight),
      m_marginLeft(marginLeft), m_marginTop(marginTop), m_path(path), m_root(std::make_unique<ZelDoc>()),
      m_measuring(measuring), m_paperName(paperName), m_orientation(orientation) {
    m_root->SetWidth(width);
    m_root->SetHeight(height);
    // A report without margins has a printable area a point larger than
    // its page: the page set-up records no margin there, never a negative
    // one.
    m_root->SetMarginTop(std::max(0, marginTop));
    m_root->SetMarginBottom(std::max(0, height - innerHeight - marginTop));
    m_root->SetMarginLeft(std::max(0, marginLeft));
    m_root->SetMarginRight(std::max(0, width - innerWidth - marginLeft));
    m_root->SetPaperName(paperName);
    m_root->SetOrientation(orientation);
    m_root->SetLanguage(language);
    ResetFindOptions(m_find);
}

ZelDocument::ZelDocument(const CString& path) : m_path(path) {
    ResetFindOptions(m_find);
}

ZelDocument::~ZelDocument() = default;

// ---- recording ----

void ZelDocument::AddPage() {
    if (m_root)
        m_root->AddPage();
}

void ZelDocument::AddPage(int masterFlag, const CString& masterTitle) {
    if (m_root)
        m_root->AddPage(masterFlag, masterTitle);
}

std::unique_ptr<ZelRecordingCDC> ZelDocument::CreatePageDC() {
    if (!m_root)
        return nullptr;
    auto dc = std::make_unique<ZelRecordingCDC>(m_root.get(), m_measuring);
    dc->SetRecordPictures(m_recordPictures);
    return dc;
}

void ZelDocument::SetRefValue(const CString& key, const CString& value) {
    if (m_root)
        m_root->SetRefValue(key, value);
}

void ZelDocument::SetPictureFolder(const CString& folder) {
    m_pictureFolder = folder;
    if (m_root) {
        ZrfReadOptions options;
        options.imageRequestPrefix = m_root->GetImageRequestPrefix();
        options.imageBase = folder;
        options.pictureSource = m_root->GetPictureSource();
        m_root->SetReadOptions(options);
    }
}

void ZelDocument::SetBackColor(COLORREF color) {
    if (m_root)
        m_root->GetProperty().bgcolor = color;
}

void ZelDocument::SetDWidth(double width) {
    if (m_root)
        m_root->GetProperty().dwidth = width;
}

void ZelDocument::SetDHeight(double height) {
    if (m_root)
        m_root->GetProperty().dheight = height;
}

void ZelDocument::SetMarginHeader(int margin) {
    if (m_root)
        m_root->GetProperty().marginheader = margin;
}

void ZelDocument::SetMarginFooter(int margin) {
    if (m_root)
        m_root->GetProperty().marginfooter = margin;
}

// ---- the document's set-up ----

int ZelDocument::GetPageCount() const {
    return m_root ? m_root->GetPageCount() : 0;
}

int ZelDocument::GetMarginLeft() const {
    return m_root ? m_root->GetMarginLeft() : 0;
}
int ZelDocument::GetMarginTop() const {
    return m_root ? m_root->GetMarginTop() : 0;
}
int ZelDocument::GetMarginRight() const {
    return m_root ? m_root->GetMarginRight() : 0;
}
int ZelDocument::GetMarginBottom() const {
    return m_root ? m_root->GetMarginBottom() : 0;
}
int ZelDocument::GetMarginHeader() const {
    return m_root ? m_root->GetMarginHeader() : 0;
}
int ZelDocument::GetMarginFooter() const {
    return m_root ? m_root->GetMarginFooter() : 0;
}
double ZelDocument::GetDWidth() const {
    return m_root ? m_root->GetProperty().dwidth : 0;
}
double ZelDocument::GetDHeight() const {
    return m_root ? m_root->GetProperty().dheight : 0;
}
CString ZelDocument::GetLanguage() const {
    return m_root ? m_root->GetLanguage() : CString();
}
CString ZelDocument::GetRefValue(const CString& key) const {
    return m_root ? m_root->GetRefValue(key) : CString();
}

// ---- each page's set-up ----

// The page's field, or the default with the page's failure noted.
template <class T, class Get> T ZelDocument::FromPage(int n, T fallback, Get get) const {
    if (!m_root) {
        NoteLookupFailure(ZelDoc::PageNotFoundMessage(n));
        return fallback;
    }
    const ZelPage* page = m_root->GetPage(n);
    return page ? get(*page) : fallback;
}

void ZelDocument::NoteLookupFailure(const CString& message) const {
    if (std::find(m_lookupFailures.begin(), m_lookupFailures.end(), message) == m_lookupFailures.end())
        m_lookupFailures.push_back(message);
}

std::vector<CString> ZelDocument::TakeLookupFailures() {
    std::vector<CString> failures = std::exchange(m_lookupFailures, {});
    if (m_root)
        for (CString& failure : m_root->TakeLookupFailures())
            if (std::find(failures.begin(), failures.end(), failure) == failures.end())
                failures.push_back(std::move(failure));
    return failures;
}

int ZelDocument::GetPageWidth(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.width; });
}
int ZelDocument::GetPageHeight(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.height; });
}
int ZelDocument::GetPageInnerWidth(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.iwidth; });
}
int ZelDocument::GetPageInnerHeight(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.iheight; });
}
int ZelDocument::GetPageOriginX(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.x; });
}
int ZelDocument::GetPageOriginY(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.y; });
}
CString ZelDocument::GetPagePaperName(int n) const {
    return FromPage(n, CString(), [](const ZelPage& p) { return p.pagesize; });
}
CString ZelDocument::GetPageOrientation(int n) const {
    return FromPage(n, CString(), [](const ZelPage& p) { return p.orientation; });
}
int ZelDocument::GetPageMasterFlag(int n) const {
    return FromPage(n, 0, [](const ZelPage& p) { return p.masterflag ? 1 : 0; });
}
CString ZelDocument::GetPageMasterTitle(int n) const {
    return FromPage(n, CString(), [](const ZelPage& p) { return p.mastertitle; });
}

PageSetupDifference ZelDocument::ComparePageSetup(int a, int b) const {
    PageSetupDifference difference;
    const ZelPage* first = m_root ? m_root->GetPage(a) : nullptr;
    const ZelPage* second = m_root ? m_root->GetPage(b) : nullptr;
    if (!first || !second)
        return difference;
    difference.paper = first->pagesize != second->pagesize;
    difference.area = first->x != second->x || first->y != second->y || first->iwidth != second->iwidth ||
                      first->iheight != second->iheight;
    difference.orientation = first->orientation != second->orientation;
    return difference;
}

// ---- files ----

void ZelDocument::TakeGeometryFromRoot() {
    m_width = m_root->GetWidth();
    m_height = m_root->GetHeight();
    m_fontRevision = m_root->GetFontRevision();
    m_marginLeft = m_root->GetMarginLeft();
    m_marginTop = m_root->GetMarginTop();
    m_innerWidth = m_width - m_marginLeft - m_root->GetMarginRight();
    m_innerHeight = m_height - m_marginTop - m_root->GetMarginBottom();
    m_paperName = m_root->GetPaperName();
    m_orientation = m_root->GetOrientation();
}

bool ZelDocument::ReportLoadFailure(const CString& message) {
    m_loadMessage = message;
    return false;
}

bool ZelDocument::LoadZrfFile() {
    if (m_root || m_path.IsEmpty())
        return true;
    ZrfLoadResult loaded = ZelDoc::LoadZrfFile(m_path, m_readOptions);
    m_loadStatus = loaded.status;
    if (!loaded)
        return ReportLoadFailure(loaded.message);
    m_root = std::move(loaded.root);
    TakeGeometryFromRoot();
    return true;
}

int ZelDocument::LoadZrfText(const CString& xml) {
    ZrfReadOptions options = m_readOptions;
    options.imageBase = m_pictureFolder;
    ZrfLoadResult loaded = ZelDoc::LoadZrfText(xml, options);
    m_loadStatus = loaded.status;
    if (!loaded) {
        ReportLoadFailure(loaded.message);
        return 0;
    }
    m_root = std::move(loaded.root);
    TakeGeometryFromRoot();
    return 1;
}

bool ZelDocument::SaveZrf() {
    if (!m_root || m_path.IsEmpty())
        return false;
    const std::vector<uint8_t> packed = PackZrf();
    return !packed.empty() && platform::TryWriteFileAtomically(m_path, packed.data(), packed.size()) == 0;
}

std::vector<uint8_t> ZelDocument::PackZrf() {
    if (!m_root)
        return {};
    m_root->SetFontRevision(m_fontRevision);
    m_root->SetIncludeImages(m_recordPictures);
    return m_root->PackZrf();
}

// ---- merging and streamed pages ----

bool ZelDocument::SetupDiffers(const ZelDocument& other) const {
    return other.m_width != m_width || other.m_height != m_height || other.m_innerWidth != m_innerWidth ||
           other.m_innerHeight != m_innerHeight || other.m_marginLeft != m_marginLeft ||
           other.m_marginTop != m_marginTop || other.m_paperName != m_paperName ||
           other.m_orientation != m_orientation;
}

bool ZelDocument::AppendDocument(ZelDocument& other) {
    // Without both roots there is nothing to move: the failed load has shown
    // its message, and the bookkeeping must not count a document that is not
    // there.
    if (!m_root || &other == this || !other.LoadZrfFile() || !other.m_root)
        return false;
    m_merged = true;
    const int firstPages = m_root->GetPageCount();
    if (m_startPages.empty()) {
        m_startPages.push_back(1);
        m_pageCounts.push_back(firstPages);
    }
    const int otherPages = other.m_root->GetPageCount();
    m_root->AppendDocument(*other.m_root);
    m_startPages.push_back(firstPages + 1);
    m_pageCounts.push_back(otherPages);
    m_mergedNames.push_back(other.m_documentName);
    if (!m_mixedPageSetup && SetupDiffers(other))
        m_mixedPageSetup = true;
    return true;
}

bool ZelDocument::AppendZrfFile(const CString& path) {
    ZelDocument other(path);
    other.SetReadOptions(m_readOptions);
    if (AppendDocument(other))
        return true;
    m_loadMessage = other.GetLoadMessage();
    return false;
}

bool ZelDocument::InsertPageDocument(int n, ZelDocument& other) {
    if (!m_root || !other.m_root || !m_root->InsertPageDocument(n, *other.m_root))
        return false;
    const ZelPage* page = PageInSlot(n);
    if (page && !m_mixedPageSetup &&
        (page->width != m_width || page->height != m_height || page->iwidth != m_innerWidth ||
         page->iheight != m_innerHeight || page->x != m_marginLeft || page->y != m_marginTop ||
         page->pagesize != m_paperName || page->orientation != m_orientation))
        m_mixedPageSetup = true;
    return true;
}

void ZelDocument::SetPageSlots(int count) {
    if (m_root)
        m_root->EnsurePageSlots(count);
}

bool ZelDocument::ReleasePage(int n) {
    return m_root && m_root->ReleasePage(n);
}

int ZelDocument::GetDocumentStartPage(int i) const {
    return EntryAt(m_startPages, i);
}

int ZelDocument::GetDocumentPageCount(int i) const {
    return EntryAt(m_pageCounts, i);
}

CString ZelDocument::GetMergedDocumentName(int i) const {
    return EntryAt(m_mergedNames, i);
}

// ---- finding text ----

ZelPage* ZelDocument::PageInSlot(int n) const {
    if (!m_root || n < 1 || n > m_root->GetPages().GetCount())
        return nullptr;
    return m_root->GetPages().GetAt(n - 1);
}

bool ZelDocument::PageHasMatch(const FindOptions& request, int n) const {
    if (n < 1 || n > GetPageCount())
        return false;
    const ZelPage* page = PageInSlot(n);
    if (!page)
        return false;
    CString wanted = request.text;
    if (!request.matchCase)
        wanted.MakeLower();
    for (const auto& item : page->items) {
        if (!item || item->GetTypeName() != "ZelTextItem")
            continue;
        CString text = static_cast<const ZelTextItem&>(*item).text;
        if (!request.matchCase)
            text.MakeLower();
        if (TextMatches(text, wanted, request.wholeWord != 0))
            return true;
    }
    return false;
}

int ZelDocument::FindNextPage(const FindOptions& request, int start) const {
    const int count = GetPageCount();
    if (request.forward == 1) {
        for (int n = start; n <= count; ++n)
            if (PageHasMatch(request, n))
                return n;
        if (request.wrap)
            for (int n = 1; n < start; ++n)
                if (PageHasMatch(request, n))
                    return n;
    } else {
        for (int n = start; n >= 1; --n)
            if (PageHasMatch(request, n))
                return n;
        if (request.wrap)
            for (int n = count; n > start; --n)
                if (PageHasMatch(request, n))
                    return n;
    }
    return -1;
}

void ZelDocument::ResetFind() {
    ResetFindOptions(m_find);
}

CString ZelDocument::NotFoundMessage(const CString& text) {
    return FormatString(u"Cannot find string \"%s\"", text);
}

ZelTextItem* ZelDocument::FindItem(const CString& text, int direction, int& pageNumber, int startPage) {
    const int count = GetPageCount();
    for (int n = startPage > 0 ? startPage : count; n >= 1 && n <= count; n += direction == 1 ? 1 : -1) {
        ZelPage* page = PageInSlot(n);
        if (!page)
            continue;
        if (ZelTextItem* item = page->FindText(text, direction)) {
            pageNumber = n;
            return item;
        }
    }
    return nullptr;
}

std::vector<int> ZelDocument::CollectItemEdges(int documentIndex) const {
    int first = 1;
    int count = GetPageCount();
    if (documentIndex >= 0) {
        first = GetDocumentStartPage(documentIndex);
        count = GetDocumentPageCount(documentIndex);
    }
    std::vector<int> edges;
    for (int n = first; n < first + count; ++n)
        AddPageItemEdges(n, edges);
    return edges;
}

std::vector<int> ZelDocument::CollectPageItemEdges(int n) const {
    std::vector<int> edges;
    AddPageItemEdges(n, edges);
    return edges;
}

void ZelDocument::AddPageItemEdges(int n, std::vector<int>& edges) const {
    // Through the output page, so that a document keeping its pages outside
    // the root (a spool) gives the edges of the pages it writes out.
    std::unique_ptr<ZelPage> loaded;
    const ZelPage* page = GetPageForOutput(n, loaded);
    if (!page)
        return;
    for (const auto& chart : page->charts) {
        if (!chart)
            continue;
        edges.push_back(chart->x);
        edges.push_back(chart->x + chart->width);
    }
    for (const auto& item : page->items) {
        if (!item)
            continue;
        const CString& kind = item->GetTypeName();
        if (kind == "ZelCircleItem" || kind == "ZelLineItem" || kind == "ZelRectangleItem")
            continue;
        edges.push_back(item->x);
        edges.push_back(item->x + item->width);
    }
}

bool ZelDocument::RenderPage(CDC* dc, double scale, int n, const CString& findText,
                             std::vector<std::vector<CRect>>* findHits) {
    if (!m_root)
        return false;
    ZelRenderOptions options;
    options.pageCount = GetPageCount();
    options.complete = m_complete;
    options.findText = findText;
    options.findHits = findHits;
    return RenderZelPage(*m_root, n, dc, scale, options);
}

HtmlWriteStatus ZelDocument::WriteHtml(const CString& path, int first, int last) const {
    return WriteHtml(path, first, last, GetIncludeImage());
}

HtmlWriteStatus ZelDocument::WriteHtml(const CString& path, int first, int last, bool includeImages,
                                       CString* failure) const {
    if (!m_root)
        return HtmlWriteStatus::WriteFailed;
    // Charts and barcodes reach the file drawn as the preview draws them.
    HtmlItemPainter painter(*m_root);
    return WriteHtmlDocument(
        *m_root, path, first, last, includeImages, &painter,
        [this](int n, std::unique_ptr<ZelPage>& loaded) { return GetPageForOutput(n, loaded); }, failure);
}

bool ZelDocument::GetOutputPageSetup(int n, ZelPageSetup& setup) const {
    const ZelPage* page = m_root ? m_root->GetPage(n) : nullptr;
    if (!page)
        return false;
    setup.width = page->width;
    setup.height = page->height;
    setup.innerWidth = page->iwidth;
    setup.innerHeight = page->iheight;
    setup.originX = page->x;
    setup.originY = page->y;
    setup.paperName = page->pagesize;
    setup.orientation = page->orientation;
    return true;
}

bool ZelDocument::RenderOutputPage(CDC* dc, double scale, int n) {
    std::unique_ptr<ZelPage> loaded;
    const ZelPage* page = GetPageForOutput(n, loaded);
    if (!page || !dc || !m_root)
        return false;
    ZelRenderOptions options;
    options.pageNumber = n;
    options.pageCount = GetPageCount();
    options.complete = m_complete;
    RenderZelPageItems(*m_root, *page, dc, scale, options);
    return true;
}

const ZelPage* ZelDocument::GetPageForOutput(int n, std::unique_ptr<ZelPage>& loaded) const {
    loaded.reset();
    if (!m_root || n < 1)
        return nullptr;
    const ZelList<ZelPage>& pages = m_root->GetPages();
    return n <= pages.GetCount() ? pages.GetAt(n - 1) : nullptr;
}
