#pragma once
// The content of an ODT export: one paragraph per report page, and on it
// the page's text tables (in text-box frames), pictures and shapes, placed
// by absolute positions from the paragraph's corner. Styles are shared by
// the whole document and found again by their properties, so a style name
// once handed out never changes. Lengths are held in points and written
// in millimetres.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/ODF/OdfContent.h"
#include "export/ODF/OdfPackage.h"
#include "export/grid/PageCellGrid.h"
#include "output/MarkupTextBlocks.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "supporter/XmlSpool.h"

class CxImage;

using OdtCellBorder = OdfBorderLine;
using OdtShape = OdfShape;

// The shared font with the text's width and spacing.
struct OdtTextStyleKey : OdfTextStyle {
    int textWidth = 100;
    int textSpace = 0;
    friend bool operator==(const OdtTextStyleKey&, const OdtTextStyleKey&) = default;
};

struct OdtCellStyleKey {
    int vAlign = 0;
    COLORREF backColor = 0xFFFFFF;
    int transparent = 1;
    double paddingTop = 0;
    double paddingLeft = 0;
    double paddingRight = 0;
    double paddingBottom = 0;
    // T, B, L, R.
    std::array<OdtCellBorder, 4> borders{};
    // The item's text direction (see OdfWritingMode).
    int textDirection = 0;
    friend bool operator==(const OdtCellStyleKey&, const OdtCellStyleKey&) = default;
};

struct OdtParagraphStyleKey {
    int hAlign = 0;
    int lineSpace = 0;
    int fontSize = 0;
    // A fixed height of each line, in points; 0 for the font's own.
    int lineHeight = 0;
    // The space above the paragraph, in points.
    int spaceBefore = 0;
    friend bool operator==(const OdtParagraphStyleKey&, const OdtParagraphStyleKey&) = default;
};

// A text cell of a page, as the grid sees it.
struct OdtTextCell : GridCell {
    CString text;
    CString textStyle;
    CString cellStyle;
    CString paragraphStyle;
    // The style of the lines after the first; empty for paragraphStyle.
    CString laterParagraphStyle;
    // A style for each line, where the lines are not all alike; empty for
    // the two above.
    std::vector<CString> lineParagraphStyles;
    // The spans of each line (text and text style) where the runs of a line
    // differ in look; empty for one span a line in textStyle.
    std::vector<std::vector<std::pair<CString, CString>>> lineSpans;
    // Marked-up text holding a table: the lines (by number) and tables in
    // their order, each table a table of the cell's own; empty for the
    // lines alone.
    std::vector<MarkupTextBlock> markupBlocks;
};

struct OdtPageSetup : OdfPageSetup {};

class OdtDocument {
public:
    explicit OdtDocument(const OdtPageSetup& setup);

    // Makes the work folder; false with the reason.
    bool TryOpen(CString& error);
    void NewPage();

    CString GetTextStyle(const OdtTextStyleKey& key);
    CString GetCellStyle(const OdtCellStyleKey& key);
    CString GetParagraphStyle(const OdtParagraphStyleKey& key);

    // A picture that cannot be saved gets no frame; the first such failure
    // is kept and fails the save.
    void AddImage(int x, int y, int width, int height, const CxImage& picture);
    void AddShape(const OdtShape& shape);
    // Takes the table's cells that lie wholly inside its rectangle: their
    // texts and style names are moved out of the caller's cells.
    void AddTable(const GridTable& table);

    // The content part as a whole text (empty after a failure).
    std::string BuildContent();
    // The content part into `xml`: the pages spooled, then those still
    // held. After it the document takes no more pages. False with the
    // reason.
    bool WriteContent(XmlText& xml, CString& error);
    std::string BuildStyles() const;
    std::string BuildMeta() const;
    std::string BuildSettings() const;
    // The whole package; false with the reason.
    bool TrySave(const OdfPackage::Output& out, CString& error);

    // The stored margins: top and bottom 10 points in, never below 0.
    const OdtPageSetup& GetPageSetup() const { return m_setup; }
    int GetPageCount() const { return static_cast<int>(m_spooledPages + m_pages.size()); }

private:
    struct Table {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<OdtTextCell> cells;
        std::vector<int> columnEdges;
        std::vector<int> rowEdges;
        CString styleName;
        CString frameStyleName;
    };
    struct ImageFrame {
        CString name;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Page {
        std::vector<Table> tables;
        std::vector<ImageFrame> images;
        std::vector<OdtShape> shapes;
    };
    Page& CurrentPage();
    // The declaration, the font faces and the styles the pages share.
    void AppendContentHead(XmlText& xml) const;
    // The styles of page `p` (0-based), which names its tables' styles.
    void AppendPageStyles(XmlText& xml, size_t p, Page& page);
    void AppendPageBody(XmlText& xml, size_t p, const Page& page) const;
    // Moves the pages held into the spools (when the document has them).
    void SpoolPages();

    OdtPageSetup m_setup;
    OdfPackage m_package;
    std::vector<OdtTextStyleKey> m_textStyles;
    std::vector<CString> m_fontFaces;
    std::vector<OdtCellStyleKey> m_cellStyles;
    std::vector<OdtParagraphStyleKey> m_paragraphStyles;
    size_t m_lastTextStyle = 0;
    size_t m_lastCellStyle = 0;
    size_t m_lastParagraphStyle = 0;
    OdfStyleNames m_textStyleNames{"T", 1};
    OdfStyleNames m_cellStyleNames{"TableCell", 1};
    // P1 and P2 are the pages' own paragraphs.
    OdfStyleNames m_paragraphStyleNames{"P", 3};
    // The pages not spooled yet; the first is page m_spooledPages.
    std::vector<Page> m_pages;
    size_t m_spooledPages = 0;
    // Made by TryOpen: the spooled pages' automatic styles and bodies.
    std::unique_ptr<XmlSpool> m_styleSpool;
    std::unique_ptr<XmlSpool> m_bodySpool;
    CString m_spoolError;
    // Room for what CommitOdfSpool moves.
    std::string m_spoolScratch;
    int m_pictureCount = 0;
    int m_shapeCount = 0;
    CString m_pictureError;
};
