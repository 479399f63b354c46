#pragma once
// The content of an ODP export: one slide per report page, and on it the
// page's text tables (table frames), pictures, lines (connectors) and
// rectangles (custom shapes). Text and cell styles are shared by the whole
// presentation and found again by their properties, so a style name once
// handed out never changes. Lengths are held in points and written in
// inches with five decimals.

#include <string>
#include <utility>
#include <vector>

#include "export/ODF/OdfContent.h"
#include "export/ODF/OdfPackage.h"
#include "export/grid/PageCellGrid.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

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
    // The paragraph style of a fixed line distance; empty for the
    // alignment's own style.
    CString paragraphStyle;
};

using OdpPageSetup = OdfPageSetup;

class OdpDocument {
public:
    explicit OdpDocument(const OdpPageSetup& setup);

    // Makes the work folder; false with the reason.
    bool TryOpen(CString& error);
    void NewSlide();

    int GetTextStyle(const OdpTextStyle& style);
    CString GetCellStyle(const OdpCellStyle& style);
    // The paragraph style of an alignment with a fixed distance from line to
    // line, in points.
    CString GetParagraphStyle(int hAlign, int lineHeight);

    // Saves the picture and puts its frame on the current slide. A picture
    // that cannot be saved gets no frame; the first such failure is kept and
    // fails the save.
    void AddPicture(int x, int y, int width, int height, const CxImage& picture);
    // Positions from the page's printable corner; the name is given here.
    void AddShape(const OdfShape& shape);
    // Copies the table's cells that lie wholly inside its rectangle.
    void AddTable(const GridTable& table);

    std::string BuildContent() const;
    std::string BuildStyles() const;
    std::string BuildMeta() const;
    std::string BuildSettings() const;
    // The whole package; false with the reason.
    bool TrySave(const OdfPackage::Output& out, CString& error);

    // The stored setup: margins never below 0.
    const OdpPageSetup& GetPageSetup() const { return m_setup; }
    int GetSlideCount() const { return static_cast<int>(m_slides.size()); }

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
    Slide& CurrentSlide();
    void WriteTableFrame(XmlText& xml, const TableFrame& frame) const;

    OdpPageSetup m_setup;
    OdfPackage m_package;
    std::vector<OdpTextStyle> m_textStyles;
    std::vector<OdpCellStyle> m_cellStyles;
    // Alignment and line distance of each paragraph style "pl<n>".
    std::vector<std::pair<int, int>> m_paragraphStyles;
    std::vector<Slide> m_slides;
    int m_pictureCount = 0;
    CString m_pictureError;
};
