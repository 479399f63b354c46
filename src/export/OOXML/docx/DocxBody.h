#pragma once
// The pages of the document: one body page per exported report page, each
// with its own page header and page footer page (the bands are laid out
// again on every page, so their items, a page number for one, differ from
// page to page). Each page keeps its floating shapes and pictures and its
// tables; the body part is assembled page by page, with a page-break
// paragraph between pages, or a section break where the pages' headers or
// footers differ.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "export/OOXML/docx/DocxShape.h"
#include "export/OOXML/docx/DocxTable.h"
#include "export/OOXML/docx/DocxTableRegion.h"

class DocxDocument;
class XmlSpool;

class DocxPage {
public:
    // A picture takes the next number of `pictureCounter` (its area's) as
    // its picture index.
    void AddShape(std::unique_ptr<DocxShape> shape, int& pictureCounter);
    void AddTable(std::unique_ptr<DocxTable> table) { m_tables.push_back(std::move(table)); }
    // Lines, rectangles and ellipses marked for it move into the table cell
    // under their top-left point, their position then relative to the cell.
    // Their y lacks the document's top offset, which the cells' y has.
    void AnchorShapesInCells(int topOffset);

    // `looks`: the cell properties shared with earlier pages (see DocxTable).
    bool AppendTablesXml(XmlText& xml, CString& error, DocxCellXmlCache* looks = nullptr) const;
    void AppendShapesXml(XmlText& xml) const;

    // The media names of the pictures on the page, in picture-index order
    // (kept for the header and footer pages, whose parts list them).
    void AddPictureName(const CString& name) { m_pictureNames.push_back(name); }
    const std::vector<CString>& GetPictureNames() const { return m_pictureNames; }

    size_t GetTableCount() const { return m_tables.size(); }
    DocxTable& GetTable(size_t index) { return *m_tables[index]; }
    // Shapes still on the page (not moved into a cell).
    size_t GetShapeCount() const;
    int& PictureCounter() { return m_pictureCounter; }

private:
    std::vector<std::unique_ptr<DocxShape>> m_shapes;
    std::vector<std::unique_ptr<DocxTable>> m_tables;
    std::vector<CString> m_pictureNames;
    int m_pictureCounter = 0;
};

// What sets a section apart: the header and footer parts of its pages
// (-1 for none).
struct DocxSectionParts {
    int header = -1;
    int footer = -1;
};

class DocxBody {
public:
    DocxBody(DocxDocument& document, bool hasHeader, bool hasFooter);

    void AddEllipse(int x, int y, int width, int height, int lineStyle, int lineWidth, COLORREF lineColor,
                    int noFill, COLORREF fillColor, int cellAnchor, int area);
    void AddImage(int pictureNumber, int x, int y, int width, int height, int cellAnchor, int area);
    void AddLine(int x, int y, int width, int height, int flip, int lineStyle, int lineWidth,
                 COLORREF lineColor, int startArrow, int endArrow, int cellAnchor, int area);
    void AddRect(int x, int y, int width, int height, int lineStyle, int lineWidth, COLORREF lineColor,
                 int noFill, COLORREF fillColor, int cellAnchor, int area, int cornerRadius = 0);
    // A table of the region's cells that lie wholly inside its rectangle.
    void AddTable(int area, const DocxTableRegion& region, bool overlaps = false);
    void NewPage();

    DocxPage& GetCurrentPage() { return *m_pages.back(); }
    // The header or footer page of body page `index`; null without the band.
    const DocxPage* GetHeaderPage(int index) const;
    const DocxPage* GetFooterPage(int index) const;
    // The page of an area; null for an area that names none.
    DocxPage* FindPage(int area);
    int GetPageBreakCount() const { return m_pageBreaks; }
    int GetPageCount() const { return m_firstPage + static_cast<int>(m_pages.size()); }
    // The first page still held: those before it are spooled.
    int GetFirstHeldPage() const { return m_firstPage; }
    void SetRightToLeft(int rightToLeft) { m_rightToLeft = rightToLeft; }
    void SetTableFixed(int tableFixed) { m_tableFixed = tableFixed; }

    // The content of w:body before the last section's properties, of w:hdr
    // and of w:ftr (of body page `index`). False when a table cannot be
    // built. With `sections`, every page but the last ends its own section,
    // whose properties `section` writes for the page's index.
    bool AppendBodyXml(XmlText& xml, CString& error) const;
    bool AppendBodyXml(XmlText& xml, const std::function<void(XmlText&, int)>& section, CString& error) const;
    // Every page but the current one, taken out of the body with its header
    // and footer pages (none without the band).
    struct FinishedPages {
        std::vector<std::unique_ptr<DocxPage>> pages;
        std::vector<std::unique_ptr<DocxPage>> headers;
        std::vector<std::unique_ptr<DocxPage>> footers;
    };
    FinishedPages TakeFinishedPages();
    // Writes the bodies of taken pages, the first of them page `first`, into
    // `spool`. Each page ends with a page break, in two halves before and
    // after its shapes, and leaves in `splices` the places where the halves
    // start.
    static bool SpoolPages(const std::vector<std::unique_ptr<DocxPage>>& pages, int first, XmlSpool& spool,
                           std::vector<uint64_t>& splices, DocxCellXmlCache& looks, CString& error);
    // The length of a page break's half (AppendPageEndXml without a section).
    static size_t GetPageBreakEndSize(bool afterShapes);
    // A page's end but the last's: with `section` the paragraph that ends
    // its section, else a page break; the half before its shapes or after.
    static void AppendPageEndXml(XmlText& xml, bool afterShapes, int index,
                                 const std::function<void(XmlText&, int)>& section);
    // The same of a header or footer page itself (nothing for none).
    static bool AppendHeaderPageXml(XmlText& xml, const DocxPage* header, int headerHeight, CString& error);
    static bool AppendFooterPageXml(XmlText& xml, const DocxPage* footer, int footerHeight, CString& error);

private:
    void AddShape(std::unique_ptr<DocxShape> shape, int area);

    DocxDocument& m_document;
    std::vector<std::unique_ptr<DocxPage>> m_pages;
    // One per body page when the document has the band.
    std::vector<std::unique_ptr<DocxPage>> m_headers;
    std::vector<std::unique_ptr<DocxPage>> m_footers;
    bool m_hasHeader;
    bool m_hasFooter;
    // The page m_pages[0] is (and m_headers[0] and m_footers[0] are for).
    int m_firstPage = 0;
    int m_pageBreaks = 0;
    int m_rightToLeft = 0;
    int m_tableFixed = 1;
    int m_objectIndex = 0;
    int m_bodyPictures = 0;
};
