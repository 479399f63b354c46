#pragma once
// The content of an ODP export: one slide per report page, and on it the
// page's text tables (table frames), pictures, lines (connectors) and
// rectangles (custom shapes). Text and cell styles are shared by the whole
// presentation and found again by their properties, so a style name once
// handed out never changes. Lengths are held in points and written in
// inches with five decimals.
//
// A slide is finished when the next one starts: its shape, column and row
// styles and its body then go, deflated, to work files of their own, and
// the slide is let go, so that a long report is never held whole. Only the
// shared styles and the pictures' names stay until the save, which writes
// content.xml with the shared styles and the spooled runs in their places.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/ODF/OdfContent.h"
#include "export/ODF/OdfPackage.h"
#include "export/grid/PageCellGrid.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "supporter/XmlSpool.h"

class CxImage;
class XmlText;

struct OdpCellStyle {
    int vAlign = 0;
    COLORREF backColor = 0xFFFFFF;
    int transparent = 1;
    double paddingTop = 0;
    double paddingLeft = 0;
    double paddingRight = 0;
    double paddingBottom = 0;
    OdfBorderLines lines{};
    // The item's text direction (see OdfWritingMode).
    int textDirection = 0;
    // The diagonals travel with the style but do not tell styles apart.
    bool SameAs(const OdpCellStyle& other) const;
};

// The shared font with the points added after every character.
struct OdpTextStyle : OdfTextStyle {
    int letterSpacing = 0;
    friend bool operator==(const OdpTextStyle&, const OdpTextStyle&) = default;
};

// A text box of a page, as the grid sees it; positions from the page's
// printable corner.
struct OdpTextCell : GridCell {
    CString text;
    int hAlign = 0;
    int textStyle = 0;
    CString cellStyle;
    // The paragraph style of a fixed line height; empty for the
    // alignment's own style.
    CString paragraphStyle;
    // The style of the lines after the first; empty for paragraphStyle.
    CString laterParagraphStyle;
    // A style for each line, where the lines are not all alike; empty for
    // the two above.
    std::vector<CString> lineParagraphStyles;
    // The spans of each line (text and text style) where the runs of a line
    // differ in look; empty for one span a line in textStyle.
    std::vector<std::vector<std::pair<CString, int>>> lineSpans;
};

using OdpPageSetup = OdfPageSetup;

class OdpDocument {
public:
    explicit OdpDocument(const OdpPageSetup& setup);

    // Makes the work folder and the slides' work files; false with the
    // reason. Without them (`spooled` false) every slide stays in memory
    // until the save, which writes the same content.
    bool TryOpen(CString& error, bool spooled = true);
    // Nothing is added to a slide once the next one starts: the slides held
    // go to the work files (when the document has them).
    void NewSlide();

    int GetTextStyle(const OdpTextStyle& style);
    CString GetCellStyle(const OdpCellStyle& style);
    // The paragraph style of an alignment with a fixed height of each line
    // and a space above the paragraph, in points.
    CString GetParagraphStyle(int hAlign, int lineHeight, int spaceBefore = 0);

    // Saves the picture and puts its frame on the current slide. A picture
    // that cannot be saved gets no frame; the first such failure is kept and
    // fails the save.
    void AddPicture(int x, int y, int width, int height, const CxImage& picture);
    // Positions from the page's printable corner; the name is given here.
    void AddShape(const OdfShape& shape);
    // Takes the table's cells that lie wholly inside its rectangle: their
    // texts and style names are moved out of the caller's cells.
    void AddTable(const GridTable& table);

    // The content part as a whole text (empty after a failure).
    std::string BuildContent();
    // The content part into `xml`: the slides spooled, then those still
    // held; slides added after it are held until the save. False with the
    // reason.
    bool WriteContent(XmlText& xml, CString& error);
    std::string BuildStyles() const;
    std::string BuildMeta() const;
    std::string BuildSettings() const;
    // The whole package; false with the reason.
    bool TrySave(const OdfPackage::Output& out, CString& error);

    // The stored setup: margins never below 0.
    const OdpPageSetup& GetPageSetup() const { return m_setup; }
    int GetSlideCount() const { return static_cast<int>(m_spooledSlides + m_slides.size()); }

private:
    struct TableFrame {
        CString name;
        CString frameName;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<OdpTextCell> cells;
        std::vector<int> columnEdges;
        std::vector<int> rowEdges;
    };
    struct PictureFrame {
        CString name;
        // Margins included.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Slide {
        std::vector<TableFrame> tables;
        std::vector<PictureFrame> pictures;
        std::vector<OdfShape> shapes;
    };
    // The runs of content.xml each slide adds to, in their order there.
    enum Run { ShapeStyles, ColumnStyles, RowStyles, Bodies, RunCount };

    Slide& CurrentSlide();
    void WriteTableFrame(XmlText& xml, const TableFrame& frame) const;
    // Slide `t`'s (0-based) share of a run.
    void AppendRun(XmlText& xml, Run run, size_t t, const Slide& slide) const;
    // A run: what the spool holds, then the slides still held; false with
    // the reason.
    bool WriteRun(XmlText& xml, Run run, CString& error);
    // Moves the slides held into the work files.
    void SpoolSlides();

    OdpPageSetup m_setup;
    OdfPackage m_package;
    std::vector<OdpTextStyle> m_textStyles;
    std::vector<OdpCellStyle> m_cellStyles;
    // Alignment, line height and space above of each paragraph style "pl<n>".
    std::vector<std::array<int, 3>> m_paragraphStyles;
    size_t m_lastTextStyle = 0;
    size_t m_lastCellStyle = 0;
    size_t m_lastParagraphStyle = 0;
    OdfStyleNames m_cellStyleNames{"c", 1};
    OdfStyleNames m_paragraphStyleNames{"pl", 1};
    // The slides not spooled yet; the first is slide m_spooledSlides.
    std::vector<Slide> m_slides;
    size_t m_spooledSlides = 0;
    // Made by TryOpen, one for each run.
    std::array<std::unique_ptr<XmlSpool>, RunCount> m_spools;
    CString m_spoolError;
    // Room for what CommitOdfSpool moves.
    std::string m_spoolScratch;
    int m_pictureCount = 0;
    CString m_pictureError;
};
