#pragma once
// The objects an HML body places on a page, in a header or in a footer
// (lines, ellipses, rectangles, pictures, tables and the paragraphs of a
// table cell), the containers that hold them, and the body that writes the
// section, the embedded pictures and their list. Every object writes its
// own HWPML element with the shape-object description (position, size,
// wrapping) and, for drawn shapes, the drawing-object description.
//
// Instance numbers run through the whole document; the per-kind numbers
// (the "Id" of a shape object, for pictures also the number of their
// embedded data) start at 1 in every document and belong to it.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/grid/PageCellGrid.h"
#include "output/MarkupTextBlocks.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CXmlNodeWrapper;
class HmlDocument;
class HmlImage;
namespace hml {
struct Element;
}

// One styled run of a cell's text: characters [start, end).
struct HmlRun {
    int start = 0;
    int end = 0;
    // The character shape the run was registered with while drawing.
    int charShapeId = 0;
};

// Marked-up lines that hold a table, set out as the page has them: each
// line block names a line of the cell's text, each table block a table
// nested in the cell's text; the lines' heights in points, and the border
// fill of the nested tables' cells (lined, or none).
struct HmlMarkupLayout {
    std::vector<MarkupTextBlock> blocks;
    std::vector<int> lineHeights;
    int linedBorderFillId = 1;
    int plainBorderFillId = 1;
};

// A text box of a page as the device context collects it.
struct HmlTextCell : GridCell {
    CString text;
    int vAlign = 0; // 2 centre, 3 bottom, else top
    int textDirection = 0;
    int borderFillId = 1;
    int paraShapeId = 0;
    // The item's inner top and bottom margins, in points.
    int marginTop = 0;
    int marginBottom = 0;
    int firstColumn = 0;
    int firstRow = 0;
    int emptyRowsBefore = 0;
    int emptyColumnsBefore = 0;
    // The last of the page's passes over the grid slots that took the cell
    // (0: none yet), so a cell spanning many slots is taken once a pass.
    int takenInPass = 0;
    std::vector<HmlRun> runs;
    int pictureInstance = -1;
    // Null unless the text is marked-up lines holding a table.
    std::shared_ptr<const HmlMarkupLayout> markup;
};

// What a line, ellipse or rectangle item hands the body.
struct HmlShapeItem {
    int kind = 0; // 1 line, 2 ellipse, 3 rectangle
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    COLORREF backColor = static_cast<COLORREF>(-1);
    COLORREF fontColor = 0;
    int reverse = 0;
    int cornerRadius = 0;
    int lineStyle = 0;
    int lineThickness = 0;
    int headStyle = 0;
    int tailStyle = 0;
};

enum class HmlObjectKind { Table = 10, Picture = 11, Ellipse = 13, Line = 14, Rectangle = 15 };

class HmlObject {
public:
    explicit HmlObject(HmlObjectKind kind) : kind(kind) {}
    virtual ~HmlObject() = default;
    virtual void Write(const hml::Element& parent) const = 0;

    HmlObjectKind kind;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int instance = 0;
    // The kind's own number: the shape object's "Id".
    int number = 0;
};

class HmlLine final : public HmlObject {
public:
    HmlLine() : HmlObject(HmlObjectKind::Line) {}
    void Write(const hml::Element& parent) const override;
    int lineType = 1;
    double lineWidth = 0;
    COLORREF lineColor = 0;
    int reverse = 0;
    int headStyle = 0;
    int tailStyle = 0;
};

class HmlEllipse final : public HmlObject {
public:
    HmlEllipse() : HmlObject(HmlObjectKind::Ellipse) {}
    void Write(const hml::Element& parent) const override;
    int lineType = 1;
    double lineWidth = 1.0;
    COLORREF lineColor = 0;
    COLORREF fillColor = static_cast<COLORREF>(-1);
};

class HmlRectangle final : public HmlObject {
public:
    HmlRectangle() : HmlObject(HmlObjectKind::Rectangle) {}
    void Write(const hml::Element& parent) const override;
    int lineType = 1;
    double lineWidth = 0;
    COLORREF lineColor = 0;
    COLORREF fillColor = static_cast<COLORREF>(-1);
    int ratio = 0;
};

class HmlImage final : public HmlObject {
public:
    HmlImage() : HmlObject(HmlObjectKind::Picture) {}
    void Write(const hml::Element& parent) const override;
    // The PNG file's bytes as Base64 text.
    CString base64;
    int lineType = 0;
    double lineWidth = 1.0;
    COLORREF lineColor = 0;
    bool inText = false;
    int align = 0;
};

struct HmlTableCell {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    int columnAddress = 0;
    int rowAddress = 0;
    int emptyRowsBefore = 0;
    int emptyColumnsBefore = 0;
    // The cell's text and runs in its table's (HmlTable::text, ::runs).
    size_t textStart = 0;
    size_t textLength = 0;
    size_t firstRun = 0;
    size_t runCount = 0;
    int borderFillId = 1;
    int paraShapeId = 0;
    int vAlign = 0;
    int textDirection = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int pictureInstance = -1;
    std::shared_ptr<const HmlMarkupLayout> markup;
    // That picture, found when the table is made: the page may be written
    // on another thread while later pictures are placed.
    const HmlImage* picture = nullptr;
};

// Where the table puts a cell: its addresses and spans in the table.
struct HmlCellPlace {
    int columnAddress = 0;
    int rowAddress = 0;
    int columnSpan = 1;
    int rowSpan = 1;
};

class HmlTable final : public HmlObject {
public:
    explicit HmlTable(const HmlDocument& document) : HmlObject(HmlObjectKind::Table), m_document(document) {}
    void Write(const hml::Element& parent) const override;
    // The grid's first column and row of the table, which addresses count
    // from.
    int firstColumn = 0;
    int firstRow = 0;
    std::vector<HmlTableCell> cells;
    // The cells' texts and runs one after the other: two blocks a table
    // rather than two a cell.
    std::u16string text;
    std::vector<HmlRun> runs;

private:
    const HmlDocument& m_document;
};

// A page, a header or a footer and what is placed in it.
struct HmlContainer {
    enum class Kind { Page, Header, Footer } kind = Kind::Page;
    std::vector<std::unique_ptr<HmlObject>> objects;
};

// Containers taken out of the body to be written out (HmlBody::TakeSpill,
// WriteSpill); `first` is the document's index of the first of them.
struct HmlSpill {
    size_t first = 0;
    std::vector<std::unique_ptr<HmlContainer>> containers;
};

class HmlBody {
public:
    explicit HmlBody(HmlDocument& document) : m_document(document) {}

    void NewPage();
    void NewHeader();
    void NewFooter();
    // The area's container (-1 page, 0 header, 1 footer); null when it
    // does not exist yet (or the area is none of these).
    HmlContainer* ContainerOf(int area);
    // Numbers the object and places it.
    HmlObject& Place(HmlContainer& container, std::unique_ptr<HmlObject> object);

    // The picture of that instance number; null when none.
    const HmlImage* FindPicture(int instance) const;

    // The containers placed so far as the section's paragraphs, in the
    // compact XML the whole document would hold them in, appended to `out`.
    void WriteContainers(std::string& out) const;
    // The containers placed so far, taken out of the body, so a long
    // document holds one page at a time; the next object goes into the
    // next NewPage's containers.
    HmlSpill TakeSpill();
    // The spill's containers as WriteContainers writes them, appended to
    // `out`; then they are dropped (a picture stays for the list and the
    // tail). It reads nothing the drawing of later pages changes, so it
    // may run on another thread while they are drawn, one spill at a time
    // and in their order; the tail and the list wait for the last.
    void WriteSpill(HmlSpill& spill, std::string& out);
    // Containers taken out by TakeSpill.
    size_t GetSpilledCount() const { return m_spilled; }
    void WriteTail(const CXmlNodeWrapper& root) const;
    void WriteBinDataList(const CXmlNodeWrapper& mappingTable) const;

    const std::vector<std::unique_ptr<HmlContainer>>& GetContainers() const { return m_containers; }
    int GetPictureCount() const { return m_pictures; }

private:
    void WriteTableCell(const hml::Element& row, const HmlTable& table, const HmlTableCell& cell,
                        const HmlCellPlace& place) const;
    // The paragraph of the container that is the document's `index`th.
    void WriteContainer(const hml::Element& section, size_t index, const HmlContainer& container) const;
    friend class HmlTable;

    HmlDocument& m_document;
    std::vector<std::unique_ptr<HmlContainer>> m_containers;
    HmlContainer* m_page = nullptr;
    HmlContainer* m_header = nullptr;
    HmlContainer* m_footer = nullptr;
    // The document's object counters.
    int m_objects = 0;
    int m_tables = 0;
    int m_pictures = 0;
    int m_ellipses = 0;
    int m_lines = 0;
    int m_rectangles = 0;
    // Pictures by number, for the embedded data and its list.
    std::vector<const HmlImage*> m_pictureList;
    std::map<int, const HmlImage*> m_byInstance;
    size_t m_spilled = 0;
    // The pictures of the containers written out (WriteSpill's).
    std::vector<std::unique_ptr<HmlObject>> m_keptPictures;
    // A cell's lines and their pieces while it is written, their room kept
    // from cell to cell.
    mutable std::vector<std::u16string_view> m_cellLines, m_linePieces;
    // A table's column and row edges while it is written.
    mutable std::vector<int> m_columnEdges, m_rowEdges;
    // The part of a cell's XML that only its look decides (border fill, top
    // and bottom margins, text direction, vertical alignment), from after
    // its height to its first paragraph's name, made once per look: a page
    // has hundreds of cells and few looks.
    using CellLookKey = std::array<int, 5>;
    struct CellLookHash {
        size_t operator()(const CellLookKey& key) const;
    };
    const std::string& CellLook(const HmlTableCell& cell) const;
    mutable std::unordered_map<CellLookKey, std::string, CellLookHash> m_cellLooks;
    mutable const std::pair<const CellLookKey, std::string>* m_lastLook = nullptr;
};

// --- helpers shared by the writers of the file ------------------------------

// -1 stays -1; any other colour keeps its low 24 bits, in decimal.
CString HmlColorText(COLORREF color);
// Line kinds 0-4; a larger kind writes "Solid", a negative one "None".
CString HmlLineTypeName(int type);
// Alignment codes 0-5; others write "Justify".
CString HmlAlignName(int code);
// The text without the characters XML 1.0 forbids (C0 controls other than
// tab, line feed and carriage return, U+FFFE, U+FFFF); an unpaired surrogate
// becomes U+FFFD, as in the other document formats.
CString HmlXmlSafeText(const CString& text);
