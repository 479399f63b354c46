#pragma once
// The Word document one DOCX export fills and saves: the body pages, the
// page header and page footer, the pictures (saved as PNG files in the
// export's private work folder as they arrive) and the page setup. Save
// writes the WordprocessingML package in the form Word 2007 writes: the
// pictures this document registered, in picture-number order, then every
// part, deflated into an archive in the work folder, which is then copied
// into the target. The work folder goes with the document, after a failure
// too.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/OOXML/docx/DocxBody.h"
#include "supporter/XmlSpool.h"

class CxImage;
namespace platform {
class AtomicFileWriter;
class SerialWorker;
class WorkFolder;
class ZipArchive;
} // namespace platform

// The page set-up in points, as the report lays its pages out.
struct DocxPageSetup {
    CString pageSizeName;
    int landscape = 0;
    int rightToLeft = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int leftMargin = 0;
    int topMargin = 0;
    int headerHeight = 0;
    int footerHeight = 0;
    int tableFixed = 1;
};

class DocxDocument {
public:
    // The distinct header and footer parts and which one each page uses.
    struct BandParts {
        std::vector<std::string> headers;
        std::vector<std::string> headerRels;
        std::vector<std::string> footers;
        std::vector<std::string> footerRels;
        std::vector<DocxSectionParts> pages;
    };
    explicit DocxDocument(const DocxPageSetup& setup);
    ~DocxDocument();
    DocxDocument(const DocxDocument&) = delete;
    DocxDocument& operator=(const DocxDocument&) = delete;

    // Saves the picture as media file imageN.png and files it for the area;
    // returns N, or 0 when it was not saved (the area names no page, or
    // the file could not be written: counted as a missing picture).
    int AddPicture(const CxImage& picture, int area);
    // `overlaps`: the table lies over others where the page has it.
    void AddTableToArea(int area, const DocxTableRegion& region, bool overlaps = false) {
        m_body.AddTable(area, region, overlaps);
    }
    void AddBodyTable(const DocxTableRegion& region) { m_body.AddTable(kDocxAreaBody, region); }
    DocxBody& GetBody() { return m_body; }
    const DocxBody& GetBody() const { return m_body; }
    int NextShapeId() { return ++m_shapeIds; }

    // Where an area's items start on the page, in points from its top: the
    // page header at the top margin, the body below the header, the page
    // footer at the bottom of the printable height.
    int GetAreaTop(int area) const;
    // The body's top margin (points): below the page header when there is one.
    int GetBodyMarginTop() const { return m_hasHeader ? GetAreaTop(kDocxAreaBody) : m_topOffset; }
    // The body's bottom margin (points): above the page footer when there is one.
    int GetBodyMarginBottom() const { return m_bottomMargin + (m_hasFooter ? m_footerHeight : 0); }
    int GetLeftOffset() const { return m_leftOffset; }
    int GetTopOffset() const { return m_topOffset; }
    int GetRightMargin() const { return m_rightMargin; }
    int GetBottomMargin() const { return m_bottomMargin; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetFooterHeight() const { return m_footerHeight; }
    bool HasHeader() const { return m_hasHeader; }
    bool HasFooter() const { return m_hasFooter; }
    int GetCurrentPageIndex() const { return m_body.GetPageBreakCount(); }
    // The numbers the engine shows on the page about to be drawn: its page
    // number and the page count (0: unknown), with `countField` when the
    // document gets exactly that many pages. Where Word's own numbering of
    // the pages gives the same, a header's or footer's numbers become fields.
    void SetPageNumbers(int number, int count, bool countField);
    // The numbers in a header's or footer's text that Word computes alike.
    std::vector<DocxPageField> FindPageFields(const CString& text);
    // Ends the current page and starts the next body page.
    void NewPage();
    int GetMissingPictureCount() const { return m_missingPictures; }
    // The private work folder; empty when it could not be made.
    CString GetWorkFolderPath() const;

    // Writes the package into `out` (not committed). False with the reason.
    bool Save(platform::AtomicFileWriter& out, CString& error);
    // The same into an archive at `path`.
    bool SaveTo(const CString& path, CString& error);

    // The parts' texts, each starting with the XML declaration.
    std::string BuildContentTypesXml() const;
    std::string BuildContentTypesXml(const BandParts& parts) const;
    std::string BuildAppXml() const;
    std::string BuildCoreXml() const;
    std::string BuildDocumentRelsXml() const;
    std::string BuildDocumentRelsXml(const BandParts& parts) const;
    // False when a table of a header or footer cannot be built.
    bool BuildBandParts(BandParts& parts, CString& error) const;
    std::string BuildFootnotesXml() const;
    std::string BuildEndnotesXml() const;
    // The header and footer part of body page `index` (the first by default).
    bool BuildHeaderXml(XmlText& xml, CString& error, int index = 0) const;
    bool BuildFooterXml(XmlText& xml, CString& error, int index = 0) const;
    bool BuildDocumentXml(XmlText& xml, CString& error) const;
    bool BuildDocumentXml(XmlText& xml, const BandParts& parts, CString& error) const;
    std::string BuildDocumentXml() const;
    static std::string BuildThemeXml();
    static std::string BuildFontTableXml();
    std::string BuildSettingsXml() const;
    static std::string BuildStylesXml();
    static std::string BuildWebSettingsXml();
    static std::string BuildPackageRelsXml();
    // The ids the relationships part gives headerN.xml and footerN.xml (N =
    // part + 1) when the document has `headers` header parts; -1 for a part
    // the document lacks.
    int GetHeaderRelationshipId(int part = 0) const;
    int GetFooterRelationshipId(int part = 0, int headers = 1) const;

private:
    struct Picture {
        int number;
        int area;
    };
    // The hashes of the band parts' keys, to find a part again: two
    // independent 64-bit hashes, so that the texts need not be kept to
    // tell parts apart.
    using BandKey = std::pair<uint64_t, uint64_t>;
    struct BandKeys {
        std::vector<BandKey> headers;
        std::vector<BandKey> footers;
    };
    // The parts already in the work folder: their texts are no longer held.
    struct SpooledBands {
        std::vector<bool> headerRels;
        std::vector<bool> footerRels;
    };
    std::string BuildAreaRelsXml(const std::vector<CString>& names) const;
    // Adds a page's header and footer (null for none) to the parts.
    bool AddPageBands(BandParts& parts, BandKeys& keys, const DocxPage* header, const DocxPage* footer,
                      CString& error) const;
    // Takes the bands of the pages before `pages` not yet in m_bandParts.
    bool TakeBands(int pages, CString& error);
    // Takes the bands of pages taken out of the body, the next ones after
    // those in m_bandParts.
    bool TakeFinishedBands(const DocxBody::FinishedPages& finished, CString& error);
    // A header (or footer) part of the band page; without a page, an empty one.
    bool BuildBandXml(XmlText& xml, const DocxPage* band, bool header, CString& error) const;
    bool AppendSpooledBodyXml(XmlText& xml, const std::function<void(XmlText&, int)>& section,
                              CString& error) const;
    bool AddParts(platform::ZipArchive& archive, const BandParts& parts, CString& error) const;
    // Waits until the page writer has written every finished page; false
    // with the reason when it could not.
    bool SettlePages(CString& error) const;
    // Writes the parts of m_bandParts not yet in the work folder there.
    bool SpoolBandParts(CString& error);
    // `first`: the document's first section, which starts the numbering.
    void AppendSectionXml(XmlText& xml, const DocxSectionParts& page, int headers, bool first) const;

    std::unique_ptr<platform::WorkFolder> m_workFolder;
    CString m_workFolderError;
    DocxPageSetup m_setup;
    int m_topOffset;
    int m_leftOffset;
    int m_rightMargin;
    int m_bottomMargin;
    int m_headerHeight;
    int m_footerHeight;
    bool m_hasHeader;
    bool m_hasFooter;
    DocxBody m_body;
    int m_pictureCount = 0;
    int m_missingPictures = 0;
    int m_shapeIds = 0;
    std::vector<Picture> m_pictures;
    // The pictures of the page header and footer, by their PNG bytes.
    struct BandPicture {
        int number;
        std::string bytes;
    };
    std::vector<BandPicture> m_bandPictures;
    std::vector<CString> m_bodyPictures;
    // The number of each body picture stored, by its pixels: a picture the
    // body places again (a symbol repeated on later rows) is stored once.
    std::unordered_map<uint64_t, int> m_bodyPictureByContent;
    // The header and footer parts of the pages so far (those before the
    // body's first held page at least).
    BandParts m_bandParts;
    BandKeys m_bandKeys;
    SpooledBands m_spooledBands;
    // The numbers page fields may stand for on the page being drawn (-1:
    // none), and the number of the document's first page.
    int m_fieldPageNumber = -1;
    int m_fieldPageCount = -1;
    bool m_countField = false;
    int m_firstPageNumber = -1;
    bool m_pageFieldsUsed = false;
    // The finished pages' body, and the places of their ends in its text.
    std::unique_ptr<XmlSpool> m_bodySpool;
    std::vector<uint64_t> m_bodySplices;
    // The looks of the body's cells, the page writer's.
    DocxCellXmlCache m_cellLooks;
    CString m_spoolError;
    // Writes the finished pages into m_bodySpool; what it failed with.
    // Declared last, so that it goes first.
    std::unique_ptr<platform::SerialWorker> m_pageWriter;
    CString m_pageWriteError;
};
