#include "export/OOXML/docx/DocxDocument.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "export/OOXML/OoxmlPackage.h"
#include "output/ImageOutput.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CxImage.h"
#include "platform/SerialWorker.h"
#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Far above any picture number a document reaches.
constexpr long long kDrawingIdStep = 1000000;
// Finished pages handed to the page writer and not yet being written: the
// layout waits beyond them, which keeps memory flat when the writer is
// slower. The writer is woken for a few pages at a time: every wake costs
// both threads time.
constexpr size_t kPagesWaiting = 8;
constexpr size_t kPagesTogether = 4;
constexpr std::string_view kWordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
// The body's level: its text is the package's bulk (some kilobytes a row,
// the same cell markup over and over), and deflating it cost more than
// laying the pages out. The fastest level takes half the instructions of
// the package's usual one (whose next levels down are no faster) for a
// file about a third larger, still some fifty times smaller than its text.
constexpr int kBodyLevel = 1;

std::string ReadFileBytes(const CString& path) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Drawing ids are unique across the package: a part that is not the first
// of its kind moves the ids of its pictures by a step of its own.
std::string WithDrawingIdsMoved(const std::string& xml, long long step) {
    if (step == 0)
        return xml;
    constexpr std::string_view kMark = "<wp:docPr id=\"";
    std::string out;
    out.reserve(xml.size() + 64);
    size_t from = 0;
    for (size_t at = xml.find(kMark); at != std::string::npos; at = xml.find(kMark, from)) {
        const size_t digits = at + kMark.size();
        size_t end = digits;
        while (end < xml.size() && xml[end] >= '0' && xml[end] <= '9')
            ++end;
        out.append(xml, from, digits - from);
        out += std::to_string(std::stoll(xml.substr(digits, end - digits)) + step);
        from = end;
    }
    out.append(xml, from, std::string::npos);
    return out;
}

// The text with the numbers of the VML shape ids left out.
std::string WithoutShapeIds(const std::string& xml) {
    constexpr std::string_view kMark = "id=\"_x0000_s";
    std::string out;
    out.reserve(xml.size());
    size_t from = 0;
    for (size_t at = xml.find(kMark); at != std::string::npos; at = xml.find(kMark, from)) {
        size_t end = at + kMark.size();
        out.append(xml, from, end - from);
        while (end < xml.size() && xml[end] >= '0' && xml[end] <= '9')
            ++end;
        from = end;
    }
    out.append(xml, from, std::string::npos);
    return out;
}

// The text with the cached results of its fields left out: a part that
// differs from another only in the numbers its fields show is the same part.
std::string WithoutFieldResults(std::string xml) {
    constexpr std::string_view kResult = "<w:t>";
    constexpr std::string_view kResultEnd = "</w:t>";
    size_t from = 0;
    for (size_t at = xml.find(kDocxFieldSeparate); at != std::string::npos;
         at = xml.find(kDocxFieldSeparate, from)) {
        const size_t open = xml.find(kResult, at);
        const size_t close = open == std::string::npos ? open : xml.find(kResultEnd, open);
        if (close == std::string::npos)
            break;
        xml.erase(open + kResult.size(), close - open - kResult.size());
        from = open + kResult.size();
    }
    return xml;
}

// FNV-1a taken eight bytes at a time, beside the standard library's hash:
// together they tell parts apart without keeping their texts. Every page's
// bands pass here; a byte at a time it cost more than making them.
uint64_t Fnv1a(std::string_view text) {
    uint64_t hash = 1469598103934665603ULL;
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        hash ^= word;
        hash *= 1099511628211ULL;
        // The product's high bits fold back, so that every byte of a word
        // reaches the whole hash.
        hash ^= hash >> 29;
    }
    for (; at < text.size(); ++at) {
        hash ^= static_cast<unsigned char>(text[at]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string WithoutByteOrderMark(std::string text) {
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        text.erase(0, kByteOrderMark.size());
    return text;
}

bool WriteTextFile(const CString& path, std::string_view head, std::string_view text) {
    std::ofstream file(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    file.write(head.data(), static_cast<std::streamsize>(head.size()));
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file.flush());
}

CString PictureName(int number) {
    return CString("media/image") + CString::FromUtf8(std::to_string(number)) + CString(".png");
}

void AppendRelationship(XmlText& xml, int id, const char* type, const CString& target) {
    xml.Raw("<Relationship Id=\"rId").Int(id).Raw("\" Type=\"").Raw(kOoxmlRelationshipType).Raw(type);
    xml.Raw("\" Target=\"").Text(target).Raw("\"/>");
}

void AppendOverride(XmlText& xml, const char* part, std::string_view typePrefix, const char* type) {
    xml.Raw("<Override PartName=\"").Raw(part).Raw("\" ContentType=\"").Raw(typePrefix).Raw(type).Raw("\"/>");
}

} // namespace

DocxDocument::DocxDocument(const DocxPageSetup& setup)
    // The page's margins are the report's: the page header starts at the
    // top margin and the page tail ends at the bottom margin, where the
    // PDF has them.
    : m_setup(setup), m_topOffset(std::max(setup.topMargin, 0)), m_leftOffset(std::max(setup.leftMargin, 0)),
      m_rightMargin(std::max(setup.pageWidth - setup.printableWidth - setup.leftMargin, 0)),
      m_bottomMargin(std::max(setup.pageHeight - setup.printableHeight - setup.topMargin, 0)),
      m_headerHeight(setup.headerHeight), m_footerHeight(setup.footerHeight),
      m_hasHeader(setup.headerHeight > 0), m_hasFooter(setup.footerHeight > 0),
      m_body(*this, m_hasHeader, m_hasFooter) {
    m_body.SetRightToLeft(setup.rightToLeft);
    m_body.SetTableFixed(setup.tableFixed);
    m_workFolder = platform::WorkFolder::TryCreate(CString("zelreport_docx"), m_workFolderError);
}

DocxDocument::~DocxDocument() {
    // The page writer ends before the spool and the work folder it writes to.
    m_pageWriter.reset();
}

CString DocxDocument::GetWorkFolderPath() const {
    return m_workFolder ? m_workFolder->GetPath() : CString();
}

int DocxDocument::AddPicture(const CxImage& picture, int area) {
    // A picture for a page the document does not have would be dropped with
    // its drawing; it is not stored at all, so no part names it.
    if (!m_body.FindPage(area))
        return 0;
    if (!m_workFolder) {
        ++m_missingPictures;
        return 0;
    }
    const uint64_t content = area == kDocxAreaBody ? PictureContentHash(picture) : 0;
    if (area == kDocxAreaBody) {
        if (const auto known = m_bodyPictureByContent.find(content); known != m_bodyPictureByContent.end())
            return known->second;
    }
    const int number = m_pictureCount + 1;
    const CString name = PictureName(number);
    const CString entry = CString("word/") + name;
    if (m_workFolder->TryMakeFoldersFor(entry) != 0 ||
        !picture.Save(m_workFolder->PathOf(entry), CXIMAGE_FORMAT_PNG)) {
        ++m_missingPictures;
        return 0;
    }
    if (area != kDocxAreaBody) {
        // The page bands are laid out again on every page: a picture the
        // header or footer had on an earlier page is stored once, so that
        // the pages' parts stay alike where their content is.
        std::string bytes = ReadFileBytes(m_workFolder->PathOf(entry));
        for (const BandPicture& earlier : m_bandPictures) {
            if (earlier.bytes == bytes && !bytes.empty()) {
                std::error_code ignored;
                std::filesystem::remove(m_workFolder->PathOf(entry).ToUtf8(), ignored);
                m_body.FindPage(area)->AddPictureName(PictureName(earlier.number));
                return earlier.number;
            }
        }
        m_bandPictures.push_back(BandPicture{number, std::move(bytes)});
    }
    m_pictureCount = number;
    m_pictures.push_back(Picture{number, area});
    if (area == kDocxAreaBody) {
        m_bodyPictures.push_back(name);
        m_bodyPictureByContent.emplace(content, number);
    } else
        m_body.FindPage(area)->AddPictureName(name);
    return number;
}

int DocxDocument::GetAreaTop(int area) const {
    const int top = std::max(m_setup.topMargin, 0);
    switch (area) {
    case kDocxAreaHeader:
        return top;
    case kDocxAreaFooter:
        return top + m_setup.printableHeight - m_footerHeight;
    default:
        return top + (m_hasHeader ? m_headerHeight : 0);
    }
}

// --- header and footer parts --------------------------------------------------------

bool DocxDocument::AddPageBands(BandParts& parts, BandKeys& keys, const DocxPage* header,
                                const DocxPage* footer, CString& error) const {
    // Pages whose band content is the same share one part; the shapes'
    // own ids, new on every page, and the numbers page fields show do not
    // tell parts apart. Parts are found again by the hashes of that key.
    auto partOf = [](std::vector<BandKey>& hashes, std::vector<std::string>& xmls,
                     std::vector<std::string>& rels, std::string xml, std::string rel) {
        const std::string key = WithoutFieldResults(WithoutShapeIds(xml)) + rel;
        const BandKey hash{std::hash<std::string>{}(key), Fnv1a(key)};
        for (size_t i = 0; i < hashes.size(); ++i)
            if (hashes[i] == hash)
                return static_cast<int>(i);
        hashes.push_back(hash);
        xmls.push_back(std::move(xml));
        rels.push_back(std::move(rel));
        return static_cast<int>(xmls.size()) - 1;
    };
    // One band of one page: its part, a new one or an earlier alike.
    auto addBand = [&](const DocxPage* band, bool header, std::vector<BandKey>& hashes,
                       std::vector<std::string>& xmls, std::vector<std::string>& rels, int& part) {
        if (!band)
            return true;
        XmlText xml;
        if (!BuildBandXml(xml, band, header, error))
            return false;
        const std::vector<CString>& names = band->GetPictureNames();
        part = partOf(hashes, xmls, rels, xml.Str(), names.empty() ? std::string() : BuildAreaRelsXml(names));
        return true;
    };
    DocxSectionParts page;
    if (!addBand(header, true, keys.headers, parts.headers, parts.headerRels, page.header) ||
        !addBand(footer, false, keys.footers, parts.footers, parts.footerRels, page.footer))
        return false;
    parts.pages.push_back(page);
    return true;
}

namespace {

CString BandPartName(const char* kind, size_t index) {
    return CString(kind) + CString::FromUtf8(std::to_string(index + 1)) + CString(".xml");
}

// Where a header or footer part (or its relationships) waits for the archive.
CString SpooledPartEntry(const char* kind, size_t index, bool rels) {
    const CString name = BandPartName(kind, index);
    return rels ? CString("parts/word/_rels/") + name + CString(".rels") : CString("parts/word/") + name;
}

} // namespace

bool DocxDocument::BuildBandParts(BandParts& parts, CString& error) const {
    // The page writer takes the finished pages' bands.
    if (!SettlePages(error))
        return false;
    parts = m_bandParts;
    // The parts in the work folder, read back.
    const auto readBack = [&](const char* kind, std::vector<std::string>& xmls,
                              std::vector<std::string>& rels, const std::vector<bool>& hasRels) {
        for (size_t i = 0; i < hasRels.size(); ++i) {
            xmls[i] =
                WithoutByteOrderMark(ReadFileBytes(m_workFolder->PathOf(SpooledPartEntry(kind, i, false))));
            if (hasRels[i])
                rels[i] = WithoutByteOrderMark(
                    ReadFileBytes(m_workFolder->PathOf(SpooledPartEntry(kind, i, true))));
        }
    };
    if (m_workFolder) {
        readBack("header", parts.headers, parts.headerRels, m_spooledBands.headerRels);
        readBack("footer", parts.footers, parts.footerRels, m_spooledBands.footerRels);
    }
    BandKeys keys = m_bandKeys;
    for (int i = static_cast<int>(m_bandParts.pages.size()); i < m_body.GetPageCount(); ++i)
        if (!AddPageBands(parts, keys, m_body.GetHeaderPage(i), m_body.GetFooterPage(i), error))
            return false;
    return true;
}

bool DocxDocument::SpoolBandParts(CString& error) {
    // A report whose header differs on every page has a part per page: each
    // goes to the work folder as it is made, and only its key's hashes stay.
    const auto spool = [&](const char* kind, std::vector<std::string>& xmls, std::vector<std::string>& rels,
                           std::vector<bool>& hasRels) {
        for (size_t i = hasRels.size(); i < xmls.size(); ++i) {
            const bool withRels = !rels[i].empty();
            for (const bool relsPart : {false, true}) {
                if (relsPart && !withRels)
                    continue;
                const CString entry = SpooledPartEntry(kind, i, relsPart);
                if (m_workFolder->TryMakeFoldersFor(entry) != 0 ||
                    !WriteTextFile(m_workFolder->PathOf(entry), kByteOrderMark,
                                   relsPart ? rels[i] : xmls[i])) {
                    error = CString("The part ") + entry.Mid(6) + CString(" could not be written");
                    return false;
                }
            }
            std::string().swap(xmls[i]);
            std::string().swap(rels[i]);
            hasRels.push_back(withRels);
        }
        return true;
    };
    return spool("header", m_bandParts.headers, m_bandParts.headerRels, m_spooledBands.headerRels) &&
           spool("footer", m_bandParts.footers, m_bandParts.footerRels, m_spooledBands.footerRels);
}

bool DocxDocument::TakeBands(int pages, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    for (int i = static_cast<int>(m_bandParts.pages.size()); i < pages; ++i)
        if (!AddPageBands(m_bandParts, m_bandKeys, m_body.GetHeaderPage(i), m_body.GetFooterPage(i), error) ||
            !SpoolBandParts(error))
            return false;
    return true;
}

bool DocxDocument::TakeFinishedBands(const DocxBody::FinishedPages& finished, CString& error) {
    const auto at = [](const std::vector<std::unique_ptr<DocxPage>>& bands, size_t i) {
        return i < bands.size() ? bands[i].get() : nullptr;
    };
    for (size_t i = 0; i < finished.pages.size(); ++i)
        if (!AddPageBands(m_bandParts, m_bandKeys, at(finished.headers, i), at(finished.footers, i), error) ||
            !SpoolBandParts(error))
            return false;
    return true;
}

void DocxDocument::SetPageNumbers(int number, int count, bool countField) {
    const int position = GetCurrentPageIndex();
    if (position == 0)
        m_firstPageNumber = number;
    // Word numbers the pages on from the first one's number: a page whose
    // number does not follow from it keeps its numbers as text.
    m_fieldPageNumber =
        number > 0 && m_firstPageNumber > 0 && number == m_firstPageNumber + position ? number : -1;
    // The count is told apart from the number even where it stays text.
    m_fieldPageCount = count > position ? count : -1;
    m_countField = countField && m_fieldPageCount > 0;
}

std::vector<DocxPageField> DocxDocument::FindPageFields(const CString& text) {
    std::vector<DocxPageField> fields;
    if (m_fieldPageNumber < 0 && !m_countField)
        return fields;
    const auto digitsOf = [](int value) {
        return value < 0 ? std::u16string() : std::u16string(CString::FromUtf8(std::to_string(value)).View());
    };
    const std::u16string number = digitsOf(m_fieldPageNumber);
    const std::u16string count = digitsOf(m_fieldPageCount);
    const std::u16string_view view = text.View();
    const auto isDigit = [](char16_t ch) { return ch >= u'0' && ch <= u'9'; };
    for (size_t at = 0; at < view.size();) {
        if (!isDigit(view[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < view.size() && isDigit(view[end]))
            ++end;
        const std::u16string_view digits = view.substr(at, end - at);
        if (!number.empty() && digits == number)
            fields.push_back(DocxPageField{static_cast<int>(at), static_cast<int>(end - at), false});
        else if (!count.empty() && digits == count)
            fields.push_back(DocxPageField{static_cast<int>(at), static_cast<int>(end - at), true});
        at = end;
    }
    // On the last page the number and the count are the same: the last of
    // several is taken as the count ("page 9 / 9"), as on the other pages.
    if (number == count && fields.size() > 1)
        fields.back().pageCount = true;
    // A count Word cannot compute stays text.
    if (!m_countField)
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const DocxPageField& field) { return field.pageCount; }),
                     fields.end());
    if (!fields.empty())
        m_pageFieldsUsed = true;
    return fields;
}

void DocxDocument::NewPage() {
    // The finished page takes nothing more: its header and footer go into
    // their parts and its body into the work file, so that a long report is
    // never held whole.
    m_body.NewPage();
    if (!m_workFolder || !m_spoolError.IsEmpty())
        return;
    if (!m_bodySpool) {
        // Deflated as the part is, beside the layout, so that the save takes
        // the finished pages into the part as they are.
        m_bodySpool = std::make_unique<XmlSpool>(kBodyLevel, XmlSpool::Deflate::OnWorker);
        if (!m_bodySpool->Open(m_workFolder->PathOf(CString("body.xml")), m_spoolError))
            m_bodySpool.reset();
    }
    if (!m_bodySpool)
        return;
    // The finished pages' header and footer parts and their body text are
    // made, and the text deflated, on the page writer's thread while the
    // next page is laid out; the spool, its splices, the band parts and
    // the writer's error are the writer's until it has settled.
    const int first = m_body.GetFirstHeldPage();
    if (!m_pageWriter)
        m_pageWriter = std::make_unique<platform::SerialWorker>(kPagesWaiting, kPagesTogether);
    // Shared: a task is copyable, the pages are not.
    auto pages = std::make_shared<DocxBody::FinishedPages>(m_body.TakeFinishedPages());
    m_pageWriter->Post([this, first, pages = std::move(pages)] {
        if (!m_pageWriteError.IsEmpty())
            return;
        try {
            if (TakeFinishedBands(*pages, m_pageWriteError))
                DocxBody::SpoolPages(pages->pages, first, *m_bodySpool, m_bodySplices, m_cellLooks,
                                     m_pageWriteError);
        } catch (const std::bad_alloc&) {
            m_pageWriteError = CString("The pages of the document are too large to be written.");
        }
    });
}

bool DocxDocument::SettlePages(CString& error) const {
    // A writer stopped by what a page threw has dropped the pages after it:
    // the document lacks them, which must not be saved as a success.
    if (m_pageWriter && !m_pageWriter->Settle()) {
        error = CString("The pages of the document could not be written.");
        return false;
    }
    if (m_pageWriteError.IsEmpty())
        return true;
    error = m_pageWriteError;
    return false;
}

// --- relationships ----------------------------------------------------------------

int DocxDocument::GetHeaderRelationshipId(int part) const {
    if (!m_hasHeader || part < 0)
        return -1;
    return 3 + static_cast<int>(m_bodyPictures.size()) + 3 + part;
}

int DocxDocument::GetFooterRelationshipId(int part, int headers) const {
    if (!m_hasFooter || part < 0)
        return -1;
    return 3 + static_cast<int>(m_bodyPictures.size()) + 3 + (m_hasHeader ? headers : 0) + part;
}

std::string DocxDocument::BuildDocumentRelsXml() const {
    BandParts parts;
    CString error;
    BuildBandParts(parts, error);
    return BuildDocumentRelsXml(parts);
}

std::string DocxDocument::BuildDocumentRelsXml(const BandParts& parts) const {
    XmlText xml;
    xml.Raw(kDocxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    AppendRelationship(xml, 1, "styles", CString("styles.xml"));
    AppendRelationship(xml, 2, "settings", CString("settings.xml"));
    AppendRelationship(xml, 3, "webSettings", CString("webSettings.xml"));
    int id = 3;
    for (const CString& name : m_bodyPictures)
        AppendRelationship(xml, ++id, "image", name);
    if (m_hasHeader || m_hasFooter) {
        AppendRelationship(xml, ++id, "footnotes", CString("footnotes.xml"));
        AppendRelationship(xml, ++id, "endnotes", CString("endnotes.xml"));
    }
    for (size_t i = 0; i < parts.headers.size(); ++i)
        AppendRelationship(xml, ++id, "header", BandPartName("header", i));
    for (size_t i = 0; i < parts.footers.size(); ++i)
        AppendRelationship(xml, ++id, "footer", BandPartName("footer", i));
    AppendRelationship(xml, ++id, "fontTable", CString("fontTable.xml"));
    AppendRelationship(xml, ++id, "theme", CString("theme/theme1.xml"));
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string DocxDocument::BuildAreaRelsXml(const std::vector<CString>& names) const {
    XmlText xml;
    xml.Raw(kDocxXmlDeclaration).Raw(kOoxmlRelationshipsOpening);
    for (size_t i = 0; i < names.size(); ++i)
        AppendRelationship(xml, static_cast<int>(i) + 1, "image", names[i]);
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string DocxDocument::BuildContentTypesXml() const {
    BandParts parts;
    CString error;
    BuildBandParts(parts, error);
    return BuildContentTypesXml(parts);
}

std::string DocxDocument::BuildContentTypesXml(const BandParts& parts) const {
    XmlText xml;
    xml.Raw(kDocxXmlDeclaration);
    xml.Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">");
    xml.Raw("<Default Extension=\"png\" ContentType=\"image/png\"/>");
    xml.Raw("<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>");
    xml.Raw("<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    AppendOverride(xml, "/word/document.xml", kWordType, "document.main+xml");
    AppendOverride(xml, "/word/styles.xml", kWordType, "styles+xml");
    AppendOverride(xml, "/word/settings.xml", kWordType, "settings+xml");
    AppendOverride(xml, "/word/webSettings.xml", kWordType, "webSettings+xml");
    if (m_hasHeader || m_hasFooter) {
        AppendOverride(xml, "/word/footnotes.xml", kWordType, "footnotes+xml");
        AppendOverride(xml, "/word/endnotes.xml", kWordType, "endnotes+xml");
    }
    for (size_t i = 0; i < parts.headers.size(); ++i)
        AppendOverride(xml, ("/word/" + BandPartName("header", i).ToUtf8()).c_str(), kWordType, "header+xml");
    for (size_t i = 0; i < parts.footers.size(); ++i)
        AppendOverride(xml, ("/word/" + BandPartName("footer", i).ToUtf8()).c_str(), kWordType, "footer+xml");
    AppendOverride(xml, "/word/fontTable.xml", kWordType, "fontTable+xml");
    AppendOverride(xml, "/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.",
                   "theme+xml");
    AppendOverride(xml, "/docProps/core.xml", "application/vnd.openxmlformats-package.",
                   "core-properties+xml");
    AppendOverride(xml, "/docProps/app.xml", "application/vnd.openxmlformats-officedocument.",
                   "extended-properties+xml");
    xml.Raw("</Types>");
    return xml.Str();
}

// --- the body, header and footer parts -------------------------------------------

bool DocxDocument::BuildDocumentXml(XmlText& xml, CString& error) const {
    BandParts parts;
    return BuildBandParts(parts, error) && BuildDocumentXml(xml, parts, error);
}

bool DocxDocument::BuildDocumentXml(XmlText& xml, const BandParts& parts, CString& error) const {
    xml.Raw(kDocxXmlDeclaration).Raw("<w:document").Raw(kDocxNamespaces).Raw("<w:body>");
    const int headers = static_cast<int>(parts.headers.size());
    // One section for the whole document while every page has the same
    // header and footer; else one per page, each naming its page's parts.
    const bool sections = parts.headers.size() > 1 || parts.footers.size() > 1;
    std::function<void(XmlText&, int)> section;
    if (sections)
        section = [&](XmlText& out, int page) {
            AppendSectionXml(out, parts.pages[static_cast<size_t>(page)], headers, page == 0);
        };
    if (!SettlePages(error))
        return false;
    if (m_bodySpool && !AppendSpooledBodyXml(xml, section, error))
        return false;
    if (!m_body.AppendBodyXml(xml, section, error))
        return false;
    AppendSectionXml(xml, parts.pages.empty() ? DocxSectionParts{} : parts.pages.back(), headers,
                     !sections || parts.pages.size() <= 1);
    xml.Raw("</w:body></w:document>");
    return true;
}

bool DocxDocument::AppendSpooledBodyXml(XmlText& xml, const std::function<void(XmlText&, int)>& section,
                                        CString& error) const {
    // The spooled pages end with page breaks: what a document without
    // sections has, taken into the part as deflated.
    if (!section && xml.GetDeflater() != nullptr)
        return m_bodySpool->JoinInto(xml, error);
    // Else the text is read back with each page's end in place of its break.
    size_t next = 0;
    uint64_t at = 0;
    uint64_t skip = 0;
    return m_bodySpool->ReadBack(
        [&](std::string_view text, CString& why) {
            while (!text.empty()) {
                if (skip > 0) {
                    const size_t n = static_cast<size_t>(std::min<uint64_t>(skip, text.size()));
                    text.remove_prefix(n);
                    at += n;
                    skip -= n;
                } else if (next < m_bodySplices.size() && m_bodySplices[next] < at + text.size()) {
                    const size_t cut = static_cast<size_t>(m_bodySplices[next] - at);
                    xml.Raw(text.substr(0, cut));
                    text.remove_prefix(cut);
                    at += cut;
                    const bool afterShapes = next % 2 == 1;
                    DocxBody::AppendPageEndXml(xml, afterShapes, static_cast<int>(next / 2), section);
                    skip = DocxBody::GetPageBreakEndSize(afterShapes);
                    ++next;
                } else {
                    xml.Raw(text);
                    at += text.size();
                    text = {};
                }
            }
            return xml.FlushIfFull(why);
        },
        error);
}

void DocxDocument::AppendSectionXml(XmlText& xml, const DocxSectionParts& page, int headers,
                                    bool first) const {
    xml.Raw("<w:sectPr>");
    if (m_hasHeader && page.header >= 0)
        xml.Raw("<w:headerReference w:type=\"default\" r:id=\"rId")
            .Int(GetHeaderRelationshipId(page.header))
            .Raw("\"/>");
    if (m_hasFooter && page.footer >= 0)
        xml.Raw("<w:footerReference w:type=\"default\" r:id=\"rId")
            .Int(GetFooterRelationshipId(page.footer, headers))
            .Raw("\"/>");
    xml.Raw("<w:pgSz w:w=\"").Int(PointsToTwips(m_setup.pageWidth)).Raw("\" w:h=\"");
    xml.Int(PointsToTwips(m_setup.pageHeight))
        .Raw(m_setup.landscape ? "\" w:orient=\"landscape\"/>" : "\"/>");
    // The body starts below the page header and ends above the page tail,
    // so that text flowing in it (tables that do not float) clears both;
    // the header and the footer stand at the page's own margins.
    xml.Raw("<w:pgMar w:top=\"").Int(PointsToTwips(GetBodyMarginTop())).Raw("\" w:right=\"");
    xml.Int(PointsToTwips(m_rightMargin)).Raw("\" w:bottom=\"").Int(PointsToTwips(GetBodyMarginBottom()));
    xml.Raw("\" w:left=\"")
        .Int(PointsToTwips(m_leftOffset))
        .Raw("\" w:header=\"")
        .Int(PointsToTwips(m_topOffset));
    xml.Raw("\" w:footer=\"").Int(PointsToTwips(m_bottomMargin)).Raw("\" w:gutter=\"0\"/>");
    // Page fields count from the first exported page's number.
    if (first && m_pageFieldsUsed && m_firstPageNumber > 1)
        xml.Raw("<w:pgNumType w:start=\"").Int(m_firstPageNumber).Raw("\"/>");
    xml.Raw("<w:cols w:space=\"425\"/>");
    if (m_setup.rightToLeft)
        xml.Raw("<w:rtlGutter/>");
    xml.Raw("</w:sectPr>");
}

std::string DocxDocument::BuildDocumentXml() const {
    XmlText xml;
    CString error;
    return BuildDocumentXml(xml, error) ? xml.Str() : std::string();
}

bool DocxDocument::BuildHeaderXml(XmlText& xml, CString& error, int index) const {
    return BuildBandXml(xml, m_body.GetHeaderPage(index), true, error);
}

bool DocxDocument::BuildFooterXml(XmlText& xml, CString& error, int index) const {
    return BuildBandXml(xml, m_body.GetFooterPage(index), false, error);
}

bool DocxDocument::BuildBandXml(XmlText& xml, const DocxPage* band, bool header, CString& error) const {
    xml.Raw(kDocxXmlDeclaration).Raw(header ? "<w:hdr" : "<w:ftr").Raw(kDocxNamespaces);
    if (!(header ? DocxBody::AppendHeaderPageXml(xml, band, m_headerHeight, error)
                 : DocxBody::AppendFooterPageXml(xml, band, m_footerHeight, error)))
        return false;
    xml.Raw(header ? "</w:hdr>" : "</w:ftr>");
    return true;
}

// --- the package -------------------------------------------------------------------

namespace {

bool AddPartWithMark(platform::ZipArchive& archive, const char* name, const std::string& text,
                     CString& error) {
    std::string part;
    part.reserve(text.size() + kByteOrderMark.size());
    part.append(kByteOrderMark).append(text);
    return AddOoxmlPart(archive, CString(name), part, error);
}

// A part whose text is made in pieces straight into the deflater.
bool AddBuiltPart(platform::ZipArchive& archive, const char* name,
                  const std::function<bool(XmlText&, CString&)>& build, CString& error) {
    return archive.AddStreamed(
        CString(name), kBodyLevel,
        [&](platform::ZipDeflater& out, CString& why) {
            XmlText xml(&out);
            xml.Raw(kByteOrderMark);
            return build(xml, why) && xml.Flush(why);
        },
        error);
}

} // namespace

bool DocxDocument::AddParts(platform::ZipArchive& archive, const BandParts& parts, CString& error) const {
    std::vector<Picture> pictures = m_pictures;
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.number < b.number; });
    for (const Picture& picture : pictures) {
        const CString entry = CString("word/") + PictureName(picture.number);
        // PNG data is deflated already.
        if (!archive.AddFile(entry, m_workFolder->PathOf(entry), platform::ZipStorage::Stored, error))
            return false;
    }
    const bool band = m_hasHeader || m_hasFooter;
    // The header and footer parts wait in the work folder, not in the
    // archive's memory, until the archive is written.
    const auto addBandParts = [&](const char* kind, const std::vector<bool>& hasRels) {
        const bool header = std::string_view(kind) == "header";
        for (size_t i = 0; i < hasRels.size(); ++i) {
            const std::string name = BandPartName(kind, i).ToUtf8();
            const CString spooled = m_workFolder->PathOf(SpooledPartEntry(kind, i, false));
            if (hasRels[i] && !archive.AddFile(CString::FromUtf8("word/_rels/" + name + ".rels"),
                                               m_workFolder->PathOf(SpooledPartEntry(kind, i, true)),
                                               platform::ZipStorage::Deflated, error))
                return false;
            // Ids stay as they are in the first header part; the other
            // parts each have a range of their own. Only parts with
            // pictures (and so relationships) have drawing ids.
            const long long part = static_cast<long long>(i);
            const long long step = header ? kDrawingIdStep * 2 * part : kDrawingIdStep * (2 * part + 1);
            CString path = spooled;
            if (hasRels[i] && step != 0) {
                const CString moved = CString("parts/moved/word/") + BandPartName(kind, i);
                path = m_workFolder->PathOf(moved);
                const std::string text = WithoutByteOrderMark(ReadFileBytes(spooled));
                if (m_workFolder->TryMakeFoldersFor(moved) != 0 ||
                    !WriteTextFile(path, kByteOrderMark, WithDrawingIdsMoved(text, step))) {
                    error = CString("The part word/") + CString::FromUtf8(name) +
                            CString(" could not be written");
                    return false;
                }
            }
            if (!archive.AddFile(CString::FromUtf8("word/" + name), path, platform::ZipStorage::Deflated,
                                 error))
                return false;
        }
        return true;
    };
    return AddPartWithMark(archive, "[Content_Types].xml", BuildContentTypesXml(parts), error) &&
           AddPartWithMark(archive, "docProps/app.xml", BuildAppXml(), error) &&
           AddPartWithMark(archive, "docProps/core.xml", BuildCoreXml(), error) &&
           AddPartWithMark(archive, "word/_rels/document.xml.rels", BuildDocumentRelsXml(parts), error) &&
           AddPartWithMark(archive, "word/theme/theme1.xml", BuildThemeXml(), error) &&
           (!band || (AddPartWithMark(archive, "word/footnotes.xml", BuildFootnotesXml(), error) &&
                      AddPartWithMark(archive, "word/endnotes.xml", BuildEndnotesXml(), error))) &&
           addBandParts("header", m_spooledBands.headerRels) &&
           addBandParts("footer", m_spooledBands.footerRels) &&
           AddBuiltPart(
               archive, "word/document.xml",
               [this, &parts](XmlText& xml, CString& why) { return BuildDocumentXml(xml, parts, why); },
               error) &&
           AddPartWithMark(archive, "word/fontTable.xml", BuildFontTableXml(), error) &&
           AddPartWithMark(archive, "word/settings.xml", BuildSettingsXml(), error) &&
           AddPartWithMark(archive, "word/styles.xml", BuildStylesXml(), error) &&
           AddPartWithMark(archive, "word/webSettings.xml", BuildWebSettingsXml(), error) &&
           AddPartWithMark(archive, "_rels/.rels", BuildPackageRelsXml(), error);
}

bool DocxDocument::SaveTo(const CString& path, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    if (!m_spoolError.IsEmpty()) {
        error = m_spoolError;
        return false;
    }
    if (!SettlePages(error))
        return false;
    platform::ZipArchive archive;
    return TakeBands(m_body.GetPageCount(), error) && archive.Create(path, error) &&
           AddParts(archive, m_bandParts, error) && archive.Close(error);
}

bool DocxDocument::Save(platform::AtomicFileWriter& out, CString& error) {
    if (!m_workFolder) {
        error = m_workFolderError;
        return false;
    }
    const CString package = m_workFolder->PathOf(CString("package.docx"));
    return SaveTo(package, error) && CopyPackageInto(package, out, "document", error);
}
